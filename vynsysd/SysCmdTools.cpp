#include "vynsysd/SysCmdTools.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel.h"
#include "platform/kernel_paths.h"
#include "platform/text.h"
#include "qvtools/QV_DirManager.h"

namespace {

// The name without a final ".exe" (any case).
CString WithoutExe(const CString& strName) {
  if (strName.GetLength() > 4 && strName.Right(4).CompareNoCase(u".exe") == 0) return strName.Left(strName.GetLength() - 4);
  return strName;
}

struct MainWindowSearch {
  DWORD dwProcessId;
  HWND hFound;
};

BOOL CALLBACK TakeMainWindow(HWND hWnd, LPARAM lParam) {
  auto* pSearch = reinterpret_cast<MainWindowSearch*>(lParam);
  DWORD dwProcessId = 0;
  GetWindowThreadProcessId(hWnd, &dwProcessId);
  if (dwProcessId != pSearch->dwProcessId || GetParent(hWnd) != nullptr) return TRUE;
  if ((static_cast<DWORD>(GetWindowLong(hWnd, GWL_STYLE)) & WS_POPUP) != 0) return TRUE;
  pSearch->hFound = hWnd;
  return FALSE;
}

bool IsSymbolicLink(const CString& strPath) {
  struct stat st;
  const std::string linuxPath = vyn::MapPath(strPath.View());
  return !linuxPath.empty() && lstat(linuxPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

const CString& GetProgramPaths() {
  static const CString strFolder = QV_DirManager::GetManager()->GetExePath();
  return strFolder;
}

BOOL FindProcessByName(LPCTSTR pszExeName, DWORD& dwProcessId) {
  const CString strWanted = WithoutExe(pszExeName);
  HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (hSnapshot == INVALID_HANDLE_VALUE) return FALSE;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  BOOL bFound = FALSE;
  for (BOOL bMore = Process32First(hSnapshot, &entry); bMore && !bFound; bMore = Process32Next(hSnapshot, &entry)) {
    if (WithoutExe(entry.szExeFile).CompareNoCase(strWanted) != 0) continue;
    dwProcessId = entry.th32ProcessID;
    bFound = TRUE;
  }
  CloseToolhelp32Snapshot(hSnapshot);
  return bFound;
}

HWND FindProcessMainWindow(DWORD dwProcessId) {
  MainWindowSearch search{dwProcessId, nullptr};
  EnumWindows(&TakeMainWindow, reinterpret_cast<LPARAM>(&search));
  return search.hFound;
}

HWND FindRuntimeWindow() {
  DWORD dwProcessId = 0;
  return FindProcessByName(u"VYNRUN.exe", dwProcessId) ? FindProcessMainWindow(dwProcessId) : nullptr;
}

BOOL StartProgram(const CString& strPath, DWORD dwCreationFlags) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(strPath, nullptr, nullptr, nullptr, FALSE, dwCreationFlags, nullptr, nullptr, &startup, &process))
    return FALSE;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return TRUE;
}

const std::vector<CString>& RuntimeWindowTitles() {
  static const std::vector<CString> titles = {u"vynOr"};
  return titles;
}

HWND FindRuntimeWindowByTitle() {
  for (const CString& strTitle : RuntimeWindowTitles()) {
    if (HWND hWnd = FindWindow(nullptr, strTitle)) return hWnd;
  }
  return nullptr;
}

void DeleteFolderTree(const CString& strFolder) {
  if (IsSymbolicLink(strFolder)) {
    unlink(vyn::MapPath(strFolder.View()).c_str());
    return;
  }
  WIN32_FIND_DATAW data{};
  HANDLE hFind = FindFirstFileW(strFolder + u"\\*.*", &data);
  if (hFind != INVALID_HANDLE_VALUE) {
    do {
      const CString strName(data.cFileName);
      if (strName == u"." || strName == u"..") continue;
      const CString strPath = strFolder + u"\\" + strName;
      if (IsSymbolicLink(strPath)) {
        unlink(vyn::MapPath(strPath.View()).c_str());
      } else if (IsFolderAttribute(data.dwFileAttributes)) {
        DeleteFolderTree(strPath);
      } else {
        DeleteFileW(strPath);
      }
    } while (FindNextFileW(hFind, &data));
    FindClose(hFind);
  }
  RemoveDirectoryW(strFolder);
}

std::string RealPathOf(const CString& strPath) { return vyn::RealMappedPath(strPath.View()); }

bool IsAtOrBelow(const std::string& strReal, const std::string& strFolderReal) {
  if (strReal.empty() || strFolderReal.empty()) return false;
  if (strFolderReal == "/") return true;
  return strReal.compare(0, strFolderReal.size(), strFolderReal) == 0 &&
         (strReal.size() == strFolderReal.size() || strReal[strFolderReal.size()] == '/');
}

bool IsInsideDeviceOrProgram(const CString& strPath, const CString& strProgramFolder) {
  const std::string real = RealPathOf(strPath);
  const std::string root = RealPathOf(CString(vyn::Utf8ToUtf16(vyn::DeviceRoot()).c_str()));
  return IsAtOrBelow(real, root) || IsAtOrBelow(real, RealPathOf(strProgramFolder));
}
