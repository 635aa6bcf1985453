#include "qvtools/QV_SysOpProcess.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/ui_window.h"
#include "qvtools/QV_Serialize.h"

IMPLEMENT_SERIAL(CProcessItem, CObject, 0)
IMPLEMENT_SERIAL(CAF_CreateProcess, CAdminFunctionClient, 0)
IMPLEMENT_SERIAL(CAF_TerminateProcess, CAdminFunctionClient, 0)
IMPLEMENT_SERIAL(CAF_GetAllProcesses, CAdminFunctionClient, 0)

namespace {

constexpr DWORD kProcessWaitMs = 20000;

// Starts a command line; the process information, or null handles when it did not start.
PROCESS_INFORMATION StartCommandLine(const CString& strCommandLine) {
  std::u16string line(strCommandLine.GetString());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    info = {};
  return info;
}

// Posts WM_CLOSE to every top-level window of the process and waits up to the time-out for it
// to end; true when it ended so.
bool ClosePolitely(DWORD dwProcessID, DWORD dwTimeout) {
  HANDLE hProcess = OpenProcess(SYNCHRONIZE, FALSE, dwProcessID);
  if (!hProcess) return false;
  struct Windows {
    DWORD dwProcessID;
    int nFound;
  } windows{dwProcessID, 0};
  EnumWindows(
      [](HWND hWnd, LPARAM lParam) -> BOOL {
        auto* pWindows = reinterpret_cast<Windows*>(lParam);
        DWORD dwOwner = 0;
        GetWindowThreadProcessId(hWnd, &dwOwner);
        if (dwOwner == pWindows->dwProcessID) {
          PostMessage(hWnd, WM_CLOSE, 0, 0);
          ++pWindows->nFound;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  const bool bEnded = windows.nFound > 0 && WaitForSingleObject(hProcess, dwTimeout) == WAIT_OBJECT_0;
  CloseHandle(hProcess);
  return bEnded;
}

void CloseProcessHandles(const PROCESS_INFORMATION& info) {
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}

}  // namespace

// --- CProcessItem

CProcessItem& CProcessItem::operator=(const CProcessItem& other) {
  Assign(&other);
  return *this;
}

void CProcessItem::Assign(const CProcessItem* pSource) {
  if (!pSource || pSource == this) return;
  m_strName = pSource->m_strName;
  m_strPath = pSource->m_strPath;
  m_dwProcessID = pSource->m_dwProcessID;
  m_dwParentProcessID = pSource->m_dwParentProcessID;
  m_dwThreads = pSource->m_dwThreads;
  m_lPriClassBase = pSource->m_lPriClassBase;
  m_strUser = pSource->m_strUser;
}

void CProcessItem::Serialize(CArchive& ar) {
  vyn::SerializeTag(ar, 1);
  vyn::SerializeField(ar, m_strName);
  vyn::SerializeField(ar, m_strPath);
  vyn::SerializeField(ar, m_dwProcessID);
  vyn::SerializeField(ar, m_dwParentProcessID);
  vyn::SerializeField(ar, m_dwThreads);
  vyn::SerializeField(ar, m_lPriClassBase);
  vyn::SerializeField(ar, m_strUser);
}

// --- CAF_CreateProcess

CAF_CreateProcess& CAF_CreateProcess::operator=(const CAF_CreateProcess& other) {
  Assign(&other);
  return *this;
}

void CAF_CreateProcess::Assign(const CAdminFunctionClient* pSource) {
  const auto* pOther = dynamic_cast<const CAF_CreateProcess*>(pSource);
  if (!pOther || pOther == this) return;
  m_strCommandLine = pOther->m_strCommandLine;
  m_strSecond = pOther->m_strSecond;
  m_bWait = pOther->m_bWait;
  m_eResult = pOther->m_eResult;
}

CAF_CreateProcess::EResult CAF_CreateProcess::CreateProcessW(const CString& strCommandLine, const CString& strSecond,
                                                             bool bWait) {
  m_strCommandLine = strCommandLine;
  m_strSecond = strSecond;
  m_bWait = bWait;
  if (!Execute(false)) m_eResult = eNotExecuted;
  return m_eResult;
}

void CAF_CreateProcess::DoExecute() {
  const PROCESS_INFORMATION info = StartCommandLine(m_strCommandLine);
  if (!info.hProcess) {
    m_eResult = eNotStarted;
    return;
  }
  if (m_bWait) {
    if (WaitForSingleObject(info.hProcess, kProcessWaitMs) != WAIT_OBJECT_0) m_eResult = eTimeout;
  } else {
    Sleep(1000);
  }
  CloseProcessHandles(info);
}

void CAF_CreateProcess::Serialize(CArchive& ar) {
  vyn::SerializeTag(ar, 1);
  vyn::SerializeField(ar, m_strCommandLine);
  vyn::SerializeField(ar, m_strSecond);
  vyn::SerializeField(ar, m_bWait);
  DWORD result = m_eResult;
  vyn::SerializeField(ar, result);
  m_eResult = static_cast<EResult>(result);
}

// --- CAF_TerminateProcess

CAF_TerminateProcess& CAF_TerminateProcess::operator=(const CAF_TerminateProcess& other) {
  Assign(&other);
  return *this;
}

void CAF_TerminateProcess::Assign(const CAdminFunctionClient* pSource) {
  const auto* pOther = dynamic_cast<const CAF_TerminateProcess*>(pSource);
  if (!pOther || pOther == this) return;
  m_strServiceName = pOther->m_strServiceName;
  m_bResult = pOther->m_bResult;
  m_dwProcessID = pOther->m_dwProcessID;
  m_uExitCode = pOther->m_uExitCode;
}

BOOL CAF_TerminateProcess::TerminateProcess(DWORD dwProcessID, UINT uExitCode, DWORD dwTimeout) {
  m_dwProcessID = dwProcessID;
  m_uExitCode = uExitCode;
  if (ClosePolitely(dwProcessID, dwTimeout)) {
    m_bResult = TRUE;
    return m_bResult;
  }
  Execute(false);
  return m_bResult;
}

void CAF_TerminateProcess::DoExecute() {
  m_bResult = FALSE;
  HANDLE hProcess = OpenProcess(PROCESS_TERMINATE, FALSE, m_dwProcessID);
  if (!hProcess) return;
  const BOOL bTerminated = ::TerminateProcess(hProcess, m_uExitCode);
  CloseHandle(hProcess);
  if (!bTerminated) return;
  hProcess = OpenProcess(SYNCHRONIZE, FALSE, m_dwProcessID);
  if (!hProcess) {
    m_bResult = TRUE;  // gone already
    return;
  }
  m_bResult = WaitForSingleObject(hProcess, kProcessWaitMs) == WAIT_OBJECT_0;
  CloseHandle(hProcess);
}

void CAF_TerminateProcess::Serialize(CArchive& ar) {
  vyn::SerializeTag(ar, 1);
  vyn::SerializeField(ar, m_strServiceName);
  vyn::SerializeField(ar, m_dwProcessID);
  vyn::SerializeField(ar, m_uExitCode);
  vyn::SerializeField(ar, m_bResult);
}

// --- CAF_GetAllProcesses

CAF_GetAllProcesses& CAF_GetAllProcesses::operator=(const CAF_GetAllProcesses& other) {
  Assign(&other);
  return *this;
}

void CAF_GetAllProcesses::Assign(const CAdminFunctionClient* pSource) {
  const auto* pOther = dynamic_cast<const CAF_GetAllProcesses*>(pSource);
  if (!pOther || pOther == this) return;
  m_list = pOther->m_list;
  m_bResult = pOther->m_bResult;
}

bool CAF_GetAllProcesses::GetAllProcesses(CProcessItemList& list) {
  Execute(false);
  list = m_list;
  return m_bResult;
}

bool CAF_GetAllProcesses::GetFirstProcess(const CString& strName, CProcessItem& item) {
  CProcessItemList list(true, 10);
  if (!GetAllProcesses(list)) return false;
  const DWORD dwSelf = GetCurrentProcessId();
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    const CProcessItem* pItem = list.GetNext(pos);
    if (pItem->GetProcessID() != dwSelf && pItem->GetName().CompareNoCase(strName) == 0) {
      item = *pItem;
      return true;
    }
  }
  return false;
}

void CAF_GetAllProcesses::DoExecute() {
  m_bResult = false;
  HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (hSnapshot == INVALID_HANDLE_VALUE) return;
  m_list.RemoveAll();
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  m_bResult = Process32FirstW(hSnapshot, &entry) != FALSE;
  for (BOOL bMore = m_bResult; bMore; bMore = Process32NextW(hSnapshot, &entry)) {
    if (entry.th32ProcessID == 0) continue;
    HANDLE hProcess = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, entry.th32ProcessID);
    if (!hProcess && GetLastError() == static_cast<DWORD>(ERROR_ACCESS_DENIED)) continue;
    auto* pItem = new CProcessItem();
    pItem->SetProcessID(entry.th32ProcessID);
    pItem->SetParentProcessID(entry.th32ParentProcessID);
    pItem->SetPriClassBase(entry.pcPriClassBase);
    pItem->SetThreads(entry.cntThreads);
    pItem->SetName(entry.szExeFile);
    MODULEENTRY32W module{};
    if (GetProcessModule(entry.th32ProcessID, entry.szExeFile, &module, sizeof module)) pItem->SetPath(module.szExePath);
    m_list.AddTail(pItem);
    if (hProcess) CloseHandle(hProcess);
  }
  CloseHandle(hSnapshot);
}

bool CAF_GetAllProcesses::GetProcessModule(DWORD dwProcessID, LPCWSTR pszModuleName, MODULEENTRY32W* pModule,
                                           DWORD dwSize) {
  const size_t nLength = pszModuleName ? wcslen(pszModuleName) : 0;
  if (nLength == 0 || !pModule) return false;
  HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, dwProcessID);
  if (hSnapshot == INVALID_HANDLE_VALUE) return false;
  MODULEENTRY32W entry{};
  entry.dwSize = sizeof entry;
  bool bFound = false;
  for (BOOL bMore = Module32FirstW(hSnapshot, &entry); bMore && !bFound; bMore = Module32NextW(hSnapshot, &entry)) {
    if (_wcsnicmp(entry.szModule, pszModuleName, nLength) == 0) {
      std::memcpy(pModule, &entry, std::min<size_t>(dwSize, sizeof entry));
      bFound = true;
    }
  }
  CloseHandle(hSnapshot);
  return bFound;
}

void CAF_GetAllProcesses::Serialize(CArchive& ar) {
  vyn::SerializeTag(ar, 1);
  vyn::SerializeField(ar, m_bResult);
  if (!ar.IsStoring()) m_list.RemoveAll();
  m_list.Serialize(ar);
}
