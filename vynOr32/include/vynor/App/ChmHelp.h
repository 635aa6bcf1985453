// The help files of a project (compiled HTML help, ".chm"): their context tables, which map a
// context id to a page, and their unpacking into a folder of the project's own below
// "\Temp\vynOr Help\", from where the pages are shown. Nothing of a help file is written
// outside that folder.
#pragma once

#include <vector>

#include "platform/afx_map.h"
#include "platform/framework.h"

// The temporary root of the unpacked help files.
inline constexpr char16_t kHelpTempRoot[] = u"\\Temp\\vynOr Help\\";

// The context tables "/#IVB" (a 32-bit length, then pairs of a 32-bit context id and a 32-bit
// offset into "/#STRINGS") and "/#STRINGS" (zero-terminated texts) into the map, keyed "%u".
// A pair whose offset lies outside "/#STRINGS" is skipped; a text ends at the end of the table.
void ReadChmContextTables(const std::vector<BYTE>& ivb, const std::vector<BYTE>& strings, CMapStringToString& map);

// Where an object of the help file ("/folder/page.htm") goes below the unpack folder: its
// folder and its file name. FALSE for a path without "/", one with a ".." part, a drive or a
// second root: such an object is skipped.
BOOL ChmObjectTarget(const CString& unpackFolder, const CString& objectPath, CString& folder, CString& file);

// The unpack folder of a project's help viewer: the temporary root and the project's name.
CString ChmProjectFolder(LPCWSTR pszProjectName);

// Unpacks every file object of the help file into the folder and reads its context tables;
// FALSE when the file cannot be opened or an object cannot be written. Objects whose path is
// refused, or that claim more bytes than the help file holds, are skipped. An unpacking that
// would write more than 16 times the help file's size, or 256 MB, stops there, logged, with
// FALSE. bStop is polled.
BOOL UnpackChmFile(const CString& helpFile, const CString& unpackFolder, CMapStringToString& contexts,
                   const volatile bool* pStop = nullptr);
