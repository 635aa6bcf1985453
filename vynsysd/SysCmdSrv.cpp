/*
 * Serves the system commands of remote partners: state, start and close of the runtime, file
 * lists, settings, restore, reset and update. OnServer lets command 1 through to anyone, as it
 * carries the login, and asks IsAuthorised before the others. Logins are remembered per connection
 * until ConnectionClosed forgets them. Commands that touch files check each path against the
 * device root and the program folder and log what they refuse. Answers travel back on the
 * connection of the request.
 */
#include "vynsysd/SysCmdSrv.h"

#include <algorithm>
#include <vector>

#include "platform/kernel.h"
#include "platform/net.h"
#include "qvtools/QV_BackupFile.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_Profile.h"
#include "qvtools/QV_String.h"
#include "vynsysd/QV_SysSystem_Data.h"
#include "vynsysd/SysCmdTools.h"
#include "vynsysd/TransportTcpIp.h"

namespace {

constexpr DWORD kProjectVersion = 6500;
constexpr int kSettingChars = 260;
constexpr DWORD kFailedLoginPauseMs = 1000;  // a connection's next login after a failed one waits this long
constexpr char16_t kRuntimeExe[] = u"VYNRUN.exe";
constexpr char16_t kNoProject[] = u"GAR_NIX";

CString Repaired(CString strText) {
  c_ReinUmlaut(strText.GetBuffer());
  // The text was edited in place, so the string has to take its length anew from the terminator.
  strText.ReleaseBuffer();
  return strText;
}

CString WithoutTrailingBackslash(CString strPath) {
  // Stops at one character, so a lone root separator stays.
  while (strPath.GetLength() > 1 && (strPath.Right(1) == u"\\" || strPath.Right(1) == u"/"))
    strPath = strPath.Left(strPath.GetLength() - 1);
  return strPath;
}

CString WithTrailingBackslash(const CString& strPath) {
  // An empty path stays empty; a lone backslash would turn it into the root.
  return strPath.IsEmpty() || strPath.Right(1) == u"\\" ? strPath : strPath + u"\\";
}

// A single file name: not empty, no folder separator, no drive, not "." or "..".
bool IsPlainName(const CString& strName) {
  return !strName.IsEmpty() && strName.FindOneOf(u"\\/:") < 0 && strName != u"." && strName != u"..";
}

// The entries of an object list that are backup files, in order.
std::vector<QV_CBackupFile*> BackupEntries(QV_CObList& list) {
  std::vector<QV_CBackupFile*> entries;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    if (auto* pEntry = dynamic_cast<QV_CBackupFile*>(list.GetNext(pos))) entries.push_back(pEntry);
  }
  return entries;
}

// The same objects in a (not owning) framework object list, as the check-list operations take.
void Borrow(QV_CObList& from, CObList& to) {
  for (POSITION pos = from.GetHeadPosition(); pos != nullptr;) to.AddTail(from.GetNext(pos));
}

// The folder a listing source names: the source without a final wildcard component.
CString ListedFolder(const CString& strSource) {
  // "D:\Log\*.txt" gives "D:\Log", while "D:\Log" has no wildcard in its last part and is returned
  // whole.
  const int nCut = std::max(strSource.ReverseFind(u'\\'), strSource.ReverseFind(u'/'));
  if (nCut >= 0 && strSource.Mid(nCut + 1).FindOneOf(u"*?") >= 0) return strSource.Left(nCut);
  return strSource;
}

// Settings that decide what a partner may do: command 6 never writes them. The whole
// TRANSPASS section, code run by restores, and in SYS_REMOTE the transport's init string (its
// listen address) and the bounds the service sets on its partners.
bool IsGuardedSetting(const CString& strSection, const CString& strKey) {
  // Compared without regard to case, as names in settings files are; otherwise a different
  // spelling would pass the check and still reach the same setting.
  if (strSection.CompareNoCase(u"TRANSPASS") == 0) return true;
  if (strSection.CompareNoCase(u"BACKUP") == 0) return strKey.CompareNoCase(u"RESTORE_ACTIONS") == 0;
  if (strSection.CompareNoCase(u"SYS_REMOTE") != 0) return false;
  for (const char16_t* pszGuarded :
       {u"CONFIG", u"LOGMaxMessageBytes", u"LOGMaxSendQueueBytes", u"LOGMaxConnections", u"LOGIdleSeconds"})
    if (strKey.CompareNoCase(pszGuarded) == 0) return true;
  return false;
}

// Returns the low 32 bits and hands the full count out in qwFree: 5368709120 free bytes return
// 1073741824. Both are 0 when the volume cannot be read.
DWORD FreeBytesLow(const CString& strFolder, ULONGLONG& qwFree) {
  ULARGE_INTEGER free{};
  qwFree = GetDiskFreeSpaceExW(strFolder, &free, nullptr, nullptr) ? free.QuadPart : 0;
  return static_cast<DWORD>(qwFree);
}

}  // namespace

CSysCmdSrv::CSysCmdSrv(QV_CSysAdviseSink& sink, const CString& strProgramFolder, HWND hMainWnd)
    : QV_CSysCliSrv(&sink, kSystemKind),
      m_strProgramFolder(WithTrailingBackslash(strProgramFolder)),
      m_hMainWnd(hMainWnd),
      m_transPass(GetIniFile()) {}

CSysCmdSrv::~CSysCmdSrv() = default;

CString CSysCmdSrv::Setting(LPCTSTR pszSection, LPCTSTR pszKey, LPCTSTR pszDefault) const {
  char16_t szValue[kSettingChars + 1] = {};
  QV_GetPrivateProfileString(pszSection, pszKey, pszDefault, szValue, kSettingChars + 1, GetIniFile());
  return CString(szValue);
}

// ---------------------------------------------------------------------------------------
// Authorisation

BOOL CSysCmdSrv::IsLocal(QV_CTcpIpConnection* pConnection) {
  if (pConnection == nullptr) return TRUE;  // the serial line
  return (ntohl(pConnection->GetAddress().sin_addr.s_addr) >> 24) == 127 ? TRUE : FALSE;
}

BOOL CSysCmdSrv::IsAuthorised(QV_CTcpIpConnection* pConnection) {
  {
    CSingleLock lock(&m_csPass, TRUE);
    // Read again for every command, so a changed password applies without a restart. With no
    // password set, being local is enough; with one, the connection must have logged in.
    m_transPass.Read();
    if (m_transPass.IsEmpty()) return IsLocal(pConnection);
  }
  CSingleLock lock(&m_csAuthorised, TRUE);
  return m_authorised.count(pConnection) != 0 ? TRUE : FALSE;
}

void CSysCmdSrv::Authorise(QV_CTcpIpConnection* pConnection) {
  CSingleLock lock(&m_csAuthorised, TRUE);
  m_authorised.insert(pConnection);
}

void CSysCmdSrv::ConnectionClosed(QV_CTcpIpConnection* pConnection) {
  CSingleLock lock(&m_csAuthorised, TRUE);
  // Both tables use the connection's address as key. An entry left behind would pass the login on
  // to a later connection that happens to get the same address.
  m_authorised.erase(pConnection);
  m_failedLogins.erase(pConnection);
}

void CSysCmdSrv::WaitAfterFailedLogin(QV_CTcpIpConnection* pConnection) {
  DWORD dwWait = 0;
  {
    CSingleLock lock(&m_csAuthorised, TRUE);
    const auto it = m_failedLogins.find(pConnection);
    if (it == m_failedLogins.end()) return;
    // The unsigned difference also holds across the wrap of the tick count. A failure 300 ms ago
    // leaves 700 ms to wait.
    const DWORD dwSince = GetTickCount() - it->second;
    dwWait = dwSince < kFailedLoginPauseMs ? kFailedLoginPauseMs - dwSince : 0;
  }
  // On the connection's own worker: only that partner waits.
  if (dwWait > 0) Sleep(dwWait);
}

// A success clears the earlier failure, a new failure restarts the pause from now.
void CSysCmdSrv::NoteLogin(QV_CTcpIpConnection* pConnection, BOOL bOk) {
  CSingleLock lock(&m_csAuthorised, TRUE);
  if (bOk)
    m_failedLogins.erase(pConnection);
  else
    m_failedLogins[pConnection] = GetTickCount();
}

BOOL CSysCmdSrv::CheckPassword(const QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection) {
  // Both values 0 mean that no login was asked for. TRUE then says only that nothing failed; the
  // connection is not authorised by it.
  if (request.m_dwValue1 == 0 && request.m_dwValue2 == 0) return TRUE;
  // The pause comes before the next check, so the answer to a failed login itself is not delayed.
  // No lock is held while waiting.
  WaitAfterFailedLogin(pConnection);
  const BOOL bOk = CheckPasswordNow(request, pConnection);
  NoteLogin(pConnection, bOk);
  return bOk;
}

BOOL CSysCmdSrv::CheckPasswordNow(const QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection) {
  // Held across read, comparison and write, so two partners cannot both act on the same old
  // password.
  CSingleLock lock(&m_csPass, TRUE);
  m_transPass.Read();
  BOOL bOk = TRUE;
  // A change carries the old password in m_strText5 and the new one in m_strText6; a plain login
  // has its password in m_strText6.
  if (request.m_dwValue1 != 0) {
    // Without a password only a local partner may set the first one.
    bOk = (m_transPass.IsEmpty() ? IsLocal(pConnection) : TRUE) && m_transPass.Matches(request.m_strText5);
    if (bOk && !CTransPass::IsStorable(request.m_strText6)) {
      c_toolsLogSysError(u"SysSrv New transport password refused: more than 49 characters, or characters other "
                         u"than ASCII, which the settings file would not read back the same");
      bOk = FALSE;
    }
    // Written only after the old password matched and the new one proved storable; a failed write
    // counts as a failed login.
    if (bOk) bOk = m_transPass.Write(request.m_strText6);
  } else {
    bOk = m_transPass.IsEmpty() ? IsLocal(pConnection) : m_transPass.Matches(request.m_strText6);
  }
  // Takes m_csAuthorised while m_csPass is held. Code that needs both must keep this order, or two
  // threads could block each other.
  if (bOk) Authorise(pConnection);
  return bOk;
}

// ---------------------------------------------------------------------------------------
// Dispatch

int CSysCmdSrv::OnServer(CObject* pObject, BOOL&, QV_CTcpIpConnection* pConnection) {
  auto* pRequest = dynamic_cast<QV_CSysSystem_Data*>(pObject);
  if (pRequest == nullptr) return 0;
  const DWORD dwCommand = pRequest->m_dwCommand;
  // Handled ahead of the authorisation check, because the login itself arrives with this command.
  if (dwCommand == 1) {
    CmdState(*pRequest, pConnection);
    return 1;
  }
  // Numbers without a command are dropped with 0 before authorisation is asked, so they leave no
  // log entry.
  if (dwCommand < 2 || dwCommand > 13 || dwCommand == 11) return 0;
  if (!IsAuthorised(pConnection)) {
    CString strText;
    strText.Format(u"SysSrv Error command %u of an unauthorised partner dropped", dwCommand);
    c_toolsLogSysError(strText);
    return 0;
  }
  switch (dwCommand) {
    case 2: CmdStartRuntime(*pRequest, pConnection); break;
    case 3: CmdCloseRuntime(*pRequest, pConnection); break;
    case 4: CmdReload(*pRequest, pConnection); break;
    case 5: CmdListFiles(*pRequest, pConnection); break;
    case 6: CmdSettings(*pRequest, pConnection); break;
    case 7: CmdReset(*pRequest, pConnection); break;
    case 8: CmdCheckList(*pRequest, pConnection); break;
    case 9: CmdRestore(*pRequest, pConnection); break;
    case 10: CmdEcho(*pRequest, pConnection); break;
    case 12: CmdDeviceInfo(*pRequest, pConnection); break;
    case 13: CmdUpdate(); break;
    default: break;
  }
  return 1;
}

// Answers go to the partner on the connection that carried the request (on the serial line
// to the name it gave), so that no partner can have answers sent to another.
void CSysCmdSrv::Answer(QV_CTcpIpConnection* pConnection, const QV_CSysSystem_Data& request,
                        QV_CSysSystem_Data& answer) {
  const CString strTo = pConnection != nullptr ? pConnection->GetName() : request.m_strText0;
  GetOwner()->SendToClient(strTo, kSystemKind, &answer);
}

// The result is FALSE on every call, which lets callers log and fail in one expression.
BOOL CSysCmdSrv::Refuse(const CString& strWhat, const CString& strPath) const {
  CString strText;
  strText.Format(u"SysSrv Error %s refused: '%s' lies outside the device root and the program folder", strWhat.GetString(),
                 strPath.GetString());
  c_toolsLogSysError(strText);
  return FALSE;
}

// ---------------------------------------------------------------------------------------
// Commands

void CSysCmdSrv::CmdState(QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection) {
  // Comes first, since it may authorise the connection. The state is answered either way, with the
  // outcome in m_strText6.
  const BOOL bPassword = CheckPassword(request, pConnection);
  QV_CSysSystem_Data answer;
  answer.m_dwCommand = 1;
  DWORD dwProcessId = 0;
  answer.m_dwResult = FindProcessByName(kRuntimeExe, dwProcessId) ? 1 : 2;
  GlobalMemoryStatus(&answer.m_MemStatus);
  answer.m_strText1 = Repaired(Setting(u"DEFAULT", u"DEFANWENDUNG30", u""));
  answer.m_strText2 = Repaired(Setting(u"PATH", u"VBF30", u""));
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExW(&version);
  if (version.dwPlatformId < 2)
    answer.m_strText3 = version.szCSDVersion;
  else
    answer.m_strText3.Format(u"Version %d.%d %s", version.dwMajorVersion, version.dwMinorVersion, version.szCSDVersion);
  answer.m_strText4 = c_toolsGetComputername();
  answer.m_strText5 = m_strProgramFolder;
  answer.m_strText6 = bPassword ? u"TRUE" : u"FALSE";
  answer.m_dwValue1 = kProjectVersion;
  answer.m_dwValue3 = version.dwPlatformId;
  ULONGLONG qwFree = 0;
  FreeBytesLow(m_strProgramFolder, qwFree);
  // The two arrays run in parallel: entry 0 is the program folder with its free megabytes,
  // followed by the version parts by name.
  answer.m_astrNames.Add(m_strProgramFolder);
  answer.m_adwValues.Add(static_cast<DWORD>(qwFree / 1048576));
  const std::pair<const char16_t*, DWORD> versions[] = {{u"MAJOR", 6}, {u"MINOR", 50}, {u"SPACK", 0}};
  for (const auto& [pszName, dwValue] : versions) {
    answer.m_astrNames.Add(pszName);
    answer.m_adwValues.Add(dwValue);
  }
  Answer(pConnection, request, answer);
}

void CSysCmdSrv::CmdStartRuntime(QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection) {
  QV_CSysSystem_Data answer;
  answer.m_dwCommand = 2;
  DWORD dwProcessId = 0;
  // When the runtime is already running, no second one is started and the answer keeps its initial
  // result.
  if (!FindProcessByName(kRuntimeExe, dwProcessId)) {
    const CString strFolder = Setting(u"PATH", u"EXE", u"");
    const CString strPath = strFolder.IsEmpty() ? CString(kRuntimeExe) : WithTrailingBackslash(strFolder) + kRuntimeExe;
    answer.m_strText3 = strPath;
    if (StartProgram(strPath)) {
      answer.m_dwResult = 1;
    } else {
      answer.m_dwResult = 2;
      // Fetched right after the failed start, before another call can replace the error code.
      answer.m_dwValue3 = GetLastError();
    }
  }
  Answer(pConnection, request, answer);
}

void CSysCmdSrv::CmdCloseRuntime(QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection) {
  QV_CSysSystem_Data answer;
  answer.m_dwCommand = 3;
  if (HWND hRuntime = FindRuntimeWindow()) {
    PostMessage(hRuntime, WM_CLOSE, 0, 0);
    // Says that a window was found and asked to close; PostMessage does not wait until it has.
    answer.m_dwResult = 2;
  }
  // 1 deletes the project data in any case, 3 only when the start project differs from the one
  // named in the request. Other values delete nothing.
  if (request.m_dwValue1 == 1) {
    DeleteProjectData();
  } else if (request.m_dwValue1 == 3) {
    const CString strStart = Repaired(Setting(u"DEFAULT", u"DEFANWENDUNG30", kNoProject));
    if (request.m_strText1.CompareNoCase(strStart) != 0) DeleteProjectData();
  }
  Answer(pConnection, request, answer);
}

// The folder must lie inside the device root or the program folder, yet be neither of them nor
// contain one. With root /dev and program /dev/prog, /dev/prog/Data passes, while /dev/prog and
// /dev are refused.
bool CSysCmdSrv::IsDeletableFolder(const CString& strFolder) const {
  const std::string real = RealPathOf(strFolder);
  const std::string root = RealPathOf(CString(vyn::Utf8ToUtf16(vyn::DeviceRoot()).c_str()));
  const std::string program = RealPathOf(m_strProgramFolder);
  if (!IsAtOrBelow(real, root) && !IsAtOrBelow(real, program)) return false;
  return !IsAtOrBelow(root, real) && !IsAtOrBelow(program, real);
}

void CSysCmdSrv::DeleteProjectData() {
  const CString strProject = Setting(u"PATH", u"VBF30", m_strProgramFolder + u"Data");
  // If the project has a folder of its own, the whole tree goes. If it shares the program folder,
  // only the start project's subfolder and INI file may be deleted.
  if (WithoutTrailingBackslash(strProject).CompareNoCase(WithoutTrailingBackslash(m_strProgramFolder)) != 0) {
    if (!IsDeletableFolder(WithoutTrailingBackslash(strProject))) {
      Refuse(u"deleting the project folder", strProject);
      return;
    }
    DeleteFolderTree(WithoutTrailingBackslash(strProject));
    return;
  }
  const CString strStart = Setting(u"DEFAULT", u"DEFANWENDUNG30", kNoProject);
  // An empty name would make the path below the program folder itself, and one with separators or
  // ".." could lead out of it.
  if (!IsPlainName(strStart)) {
    Refuse(u"deleting the start project", strStart);
    return;
  }
  DeleteFolderTree(m_strProgramFolder + strStart);
  DeleteFileW(m_strProgramFolder + strStart + u".INI");
}

void CSysCmdSrv::CmdReload(QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection) {
  QV_CSysSystem_Data answer;
  answer.m_dwCommand = 4;
  if (HWND hRuntime = FindRuntimeWindow()) {
    // Written before the message is posted, so the value is in place when the window handles it.
    // Without a runtime window nothing is written.
    QV_WritePrivateProfileString(u"DEFAULT", u"STRING", request.m_strText1, GetIniFile());
    PostMessage(hRuntime, kReloadMessage, 0, 0);
    answer.m_dwResult = 1;
    answer.m_strText1 = request.m_strText1;
  }
  Answer(pConnection, request, answer);
}

void CSysCmdSrv::CmdListFiles(QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection) {
  QV_CSysSystem_Data answer;
  answer.m_dwCommand = 5;
  answer.m_strText0 = GetName();
  for (QV_CBackupFile* pItem : BackupEntries(request.m_lstItems)) {
    // Checks the folder the request names before it is read; the entries found are checked one by
    // one afterwards.
    if (!IsInsideDeviceOrProgram(ListedFolder(pItem->GetSourcePath()), m_strProgramFolder)) {
      Refuse(u"listing", pItem->GetSourcePath());
      continue;
    }
    CObList found;
    QV_CBackupFile::InsertDirInCheckList(nullptr, pItem->GetSourcePath(), pItem->GetTargetPath(), found, 1,
                                         pItem->GetKind(), pItem->GetExtraText(), u"*.*", nullptr, false, nullptr);
    // A subfolder may be a link out of the device: what lies outside is not handed out.
    for (POSITION pos = found.GetHeadPosition(); pos != nullptr;) {
      // The local list does not own its objects, so each one has to go into the answer or be
      // deleted here.
      auto* pFound = static_cast<QV_CBackupFile*>(found.GetNext(pos));
      if (IsInsideDeviceOrProgram(pFound->GetSourcePath(), m_strProgramFolder)) {
        answer.m_lstItems.AddTail(pFound);
      } else {
        Refuse(u"listing", pFound->GetSourcePath());
        delete pFound;
      }
    }
  }
  Answer(pConnection, request, answer);
}

void CSysCmdSrv::CmdSettings(QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection) {
  QV_CSysSystem_Data answer;
  answer.m_dwCommand = 6;
  answer.m_strText1 = Repaired(request.m_strText1);
  answer.m_strText2 = Repaired(request.m_strText2);
  CString strIni = GetIniFile();
  bool bAllowed = true;
  if (request.m_dwValue1 != 0) {
    // The name is appended as it is, so the folder must come with its separator: "D:\Proj\" gives
    // "D:\Proj\VYNOR6.INI".
    strIni = request.m_strText4 + u"VYNOR6.INI";
    bAllowed = IsInsideDeviceOrProgram(strIni, m_strProgramFolder) || Refuse(u"settings file", strIni);
  }
  // Any text but EXTRADIENST is the new start project, with its path in m_strText2; EXTRADIENST
  // makes m_strText2 a single free setting.
  if (bAllowed && answer.m_strText1 != u"EXTRADIENST") {
    QV_WritePrivateProfileString(u"DEFAULT", u"DEFANWENDUNG30", answer.m_strText1, strIni);
    QV_WritePrivateProfileString(u"PATH", u"VBF30", answer.m_strText2, strIni);
  } else if (bAllowed) {
    // section$key$value; the settings that guard the device are never set this way.
    const CString& strSpec = answer.m_strText2;
    // "PATH$EXE$D:\Run" has its separators at 4 and 8, giving section PATH, key EXE and value
    // D:\Run. Later $ signs belong to the value; with fewer than two, nothing is written.
    const int nFirst = strSpec.Find(u'$');
    const int nSecond = nFirst >= 0 ? strSpec.Find(u'$', nFirst + 1) : -1;
    const CString strSection = nFirst >= 0 ? strSpec.Left(nFirst) : CString();
    const CString strKey = nSecond > nFirst ? strSpec.Mid(nFirst + 1, nSecond - nFirst - 1) : CString();
    if (nSecond > nFirst && IsGuardedSetting(strSection, strKey)) {
      CString strText;
      strText.Format(u"SysSrv Error setting %s$%s refused: it guards the device", strSection.GetString(), strKey.GetString());
      c_toolsLogSysError(strText);
    } else if (nSecond > nFirst) {
      QV_WritePrivateProfileString(strSection, strKey, strSpec.Mid(nSecond + 1), strIni);
    }
  }
  Answer(pConnection, request, answer);
}

void CSysCmdSrv::CmdReset(QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection) {
  SetSystemPowerState(nullptr, POWER_STATE_RESET, 0);
  QV_CSysSystem_Data answer;
  answer.m_dwCommand = 7;
  answer.m_strText0 = GetName();
  Answer(pConnection, request, answer);
}

void CSysCmdSrv::CmdCheckList(QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection) {
  // All targets are checked before any work starts; a single one outside drops the whole list,
  // without an answer.
  for (QV_CBackupFile* pItem : BackupEntries(request.m_lstItems)) {
    if (!IsInsideDeviceOrProgram(pItem->GetTargetPath(), m_strProgramFolder)) {
      Refuse(u"check list", pItem->GetTargetPath());
      return;
    }
  }
  CObList list;
  Borrow(request.m_lstItems, list);
  if (QV_CBackupFile::UpdateBilder(&list) != 0) return;
  QV_CBackupFile::CheckCheckList(list, kProjectVersion);
  // The check worked on the request's own objects through the borrowed list, so the request goes
  // back as the answer.
  Answer(pConnection, request, request);
}

void CSysCmdSrv::CmdRestore(QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection) {
  QV_CSysSystem_Data answer;
  answer.m_dwRef = request.m_dwRef;
  answer.m_dwCommand = request.m_dwCommand;
  for (QV_CBackupFile* pItem : BackupEntries(request.m_lstItems)) {
    // Repaired before the check, so that the path examined is the one the restore then uses.
    pItem->RepairPathUmlauts();
    // Each entry overwrites these fields and the result, so the answer describes the last entry of
    // the list.
    answer.m_strText3 = pItem->GetSourcePath();
    answer.m_strText4 = pItem->GetTargetPath();
    if (!IsInsideDeviceOrProgram(pItem->GetTargetPath(), m_strProgramFolder)) {
      answer.m_dwResult = Refuse(u"restoring", pItem->GetTargetPath());
    } else if (pItem->RunsCodeOnRestore() && !QV_CBackupFile::RestoreActionsAllowed()) {
      c_toolsLogSysError(u"SysSrv Error restoring an entry that runs code is not allowed on this device (RESTORE_ACTIONS)");
      answer.m_dwResult = FALSE;
    } else {
      answer.m_dwResult = static_cast<DWORD>(pItem->RestoreFile(nullptr));
    }
  }
  Answer(pConnection, request, answer);
}

void CSysCmdSrv::CmdEcho(QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection) {
  QV_CSysSystem_Data answer;
  answer.m_dwCommand = request.m_dwCommand;
  answer.m_strText0 = GetName();
  Answer(pConnection, request, answer);
}

void CSysCmdSrv::CmdDeviceInfo(QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection) {
  QV_CSysSystem_Data answer;
  answer.m_dwCommand = 12;
  DWORD dwProcessId = 0;
  answer.m_dwResult = FindProcessByName(kRuntimeExe, dwProcessId) ? 1 : 2;
  GlobalMemoryStatus(&answer.m_MemStatus);
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExW(&version);
  answer.m_strText3.Format(u"Linux Ver. %d.%d", version.dwMajorVersion, version.dwMinorVersion);
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  // The four processor values have no names, so their position in the array is what tells them
  // apart.
  answer.m_adwValues.Add(info.wProcessorArchitecture);
  answer.m_adwValues.Add(info.dwProcessorType);
  answer.m_adwValues.Add(info.wProcessorLevel);
  answer.m_adwValues.Add(info.wProcessorRevision);
  answer.m_dwValue1 = kProjectVersion;
  answer.m_strText5 = WithoutTrailingBackslash(m_strProgramFolder);
  ULONGLONG qwFree = 0;
  // Only the low 32 bits of the free bytes are sent here, unlike CmdState, which reports
  // megabytes.
  answer.m_dwValue2 = FreeBytesLow(answer.m_strText5, qwFree);
  answer.m_dwValue3 = version.dwPlatformId;
  Answer(pConnection, request, answer);
}

void CSysCmdSrv::CmdUpdate() {
  // Posted rather than sent, so the connection's worker does not wait for the update. The partner
  // gets no answer, and without a main window nothing happens.
  if (m_hMainWnd != nullptr) PostMessage(m_hMainWnd, kUpdateRequestMessage, 0, 0);
}
