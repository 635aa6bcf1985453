// ShellExecuteEx: programs start themselves, other files go to the device's opener.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "../kernel/HookCommand.h"
#include "platform/kernel_paths.h"
#include "platform/kernel_process.h"
#include "platform/text.h"
#include "platform/ui_shell.h"
#include "platform/winerror.h"
#include "platform/wstring.h"

namespace {

// Opens a file by running it or by handing it to a configured opener command. ShellExecuteExW
// checks the request, maps the device path to a Linux path and chooses between the two; both ways
// end in Start, which creates the process. Failed checks go through Fail, which sets the last
// error and returns FALSE.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

bool IsProgram(const std::string& linuxPath) {
  struct stat st;
  // Directories usually carry the execute bit too, so the regular-file test is needed.
  return stat(linuxPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(linuxPath.c_str(), X_OK) == 0;
}

std::u16string Quoted(const std::u16string& word) { return u"\"" + word + u"\""; }

// line is taken by value because CreateProcessW needs a writable command line.
BOOL Start(LPCWSTR application, std::u16string line, LPCWSTR directory, LPSHELLEXECUTEINFOW info) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(application, line.data(), nullptr, nullptr, FALSE, 0, nullptr, directory, &startup, &process))
    return FALSE;
  CloseHandle(process.hThread);
  // With this flag the caller owns the process handle and must close it.
  if (info->fMask & SEE_MASK_NOCLOSEPROCESS)
    info->hProcess = process.hProcess;
  else
    CloseHandle(process.hProcess);
  return TRUE;
}

}  // namespace

BOOL ShellExecuteExW(LPSHELLEXECUTEINFOW lpExecInfo) {
  if (!lpExecInfo || lpExecInfo->cbSize < sizeof(SHELLEXECUTEINFOW) || !lpExecInfo->lpFile)
    return Fail(ERROR_INVALID_PARAMETER);
  // Cleared early, so a failed call leaves no stale handle.
  lpExecInfo->hProcess = nullptr;
  if (lpExecInfo->lpVerb && *lpExecInfo->lpVerb && _wcsicmp(lpExecInfo->lpVerb, u"open") != 0)
    return Fail(ERROR_NO_ASSOCIATION);
  const std::string linuxPath = vyn::MapPath(lpExecInfo->lpFile);
  if (linuxPath.empty() || access(linuxPath.c_str(), F_OK) != 0) return Fail(ERROR_FILE_NOT_FOUND);
  if (IsProgram(linuxPath)) {
    // Quotes keep a path with spaces one word; the parameters follow unchanged.
    std::u16string line = Quoted(lpExecInfo->lpFile);
    if (lpExecInfo->lpParameters && *lpExecInfo->lpParameters) line += u" " + std::u16string(lpExecInfo->lpParameters);
    return Start(lpExecInfo->lpFile, line, lpExecInfo->lpDirectory, lpExecInfo);
  }
  const std::u16string opener = vyn::HookCommand("VYN_SHELL_OPEN", u"Software\\vyn\\Shell", u"Open");
  if (opener.empty()) return Fail(ERROR_NO_ASSOCIATION);
  // With no application name, the program is taken from the opener's command line.
  return Start(nullptr, opener + u" " + Quoted(vyn::Utf8ToUtf16(linuxPath)), lpExecInfo->lpDirectory, lpExecInfo);
}
