// What the system commands, the device browser and the update tool share: the program
// folder, finding the runtime's process and windows, deleting folder trees, and the guard that
// keeps paths a partner names inside the device root or the program folder.
#pragma once

#include <string>
#include <vector>

#include "platform/framework.h"
#include "platform/ui.h"

// The folder of the running program file with a trailing backslash (built once).
const CString& GetProgramPaths();

// The first process whose executable name matches (case-insensitively; a final ".exe" of
// either name does not count, as programs have no extension here).
BOOL FindProcessByName(LPCTSTR pszExeName, DWORD& dwProcessId);
// The first top-level window of the process without parent and without WS_POPUP, in
// EnumWindows order; null when there is none.
HWND FindProcessMainWindow(DWORD dwProcessId);
// FindProcessMainWindow of the process "VYNRUN.exe".
HWND FindRuntimeWindow();

// Starts the program without arguments (with the process creation flags); FALSE with the
// last error set when it could not be started.
BOOL StartProgram(const CString& strPath, DWORD dwCreationFlags = 0);

// The titles of the runtime's main window in its editions.
const std::vector<CString>& RuntimeWindowTitles();
// The first top-level window with one of the runtime's titles, tried one after the other.
HWND FindRuntimeWindowByTitle();

// The entry attributes that mark a folder: exactly directory, or directory and temporary (as
// mounted storage shows). Any other attribute set counts as a file.
inline BOOL IsFolderAttribute(DWORD dwAttributes) { return dwAttributes == 16 || dwAttributes == 272; }
// Deletes everything the folder holds and then the folder. A symbolic link is removed as it
// is, never followed. Failures are not reported.
void DeleteFolderTree(const CString& strFolder);

// The real Linux path of a path (symbolic links resolved, also for an entry still to be made
// below an existing folder: vyn::RealMappedPath); empty when it cannot be mapped.
std::string RealPathOf(const CString& strPath);
// Whether the real path lies at or below the folder's real path.
bool IsAtOrBelow(const std::string& strReal, const std::string& strFolderReal);
// Whether the path lies inside the device root or the program folder, links resolved.
bool IsInsideDeviceOrProgram(const CString& strPath, const CString& strProgramFolder);
