// The log server's execution of the diagnosis commands that arrive from the network.
#include <algorithm>
#include <filesystem>

#include "vynsysd/LogSrv.h"
#include "diagclient/LogSink.h"
#include "platform/kernel.h"
#include "platform/kernel_paths.h"
#include "platform/text.h"
#include "qvtools/QV_BackupFile.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Profile.h"

namespace {

constexpr BYTE kTraceLevel = LOG_DEBUG;
constexpr WORD kFieldConnection = 26;
constexpr WORD kFieldSourceFile = 3;
constexpr WORD kFieldLine = 4;
constexpr WORD kFieldPlatform = 7;
constexpr WORD kFieldGet = 1024;
constexpr DWORD kSrvParamLine = 2123;

const char* SuccessText(BOOL bSuccess) { return bSuccess ? "successful" : "failed"; }

// A Linux folder with every link resolved (the part that does not exist yet as written).
std::filesystem::path Resolved(const std::string& folder) {
  std::error_code ec;
  return std::filesystem::weakly_canonical(folder, ec);
}

// Whether the folder is the base or lies below it.
bool IsWithin(const std::filesystem::path& folder, const std::filesystem::path& base) {
  return std::mismatch(base.begin(), base.end(), folder.begin(), folder.end()).first == base.end();
}

// The real path of a file the partner asked for (every link resolved), as a path the file
// calls take; empty when it does not exist or lies outside the device root.
CString ConfinedFile(const CString& strPath) {
  const std::string mapped = vyn::MapPath(strPath.View());
  if (mapped.empty()) return CString();
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(mapped, ec);
  if (ec || !IsWithin(real, Resolved(vyn::DeviceRoot()))) return CString();
  return CString(vyn::Utf8ToUtf16(real.string()).c_str());
}

}  // namespace

BOOL CLogSrv::Execute(CLogCmd* pCmd, CLogSrvConnection* pConnection) {
  if (pCmd == nullptr || pConnection == nullptr) return FALSE;
  if (auto* p = dynamic_cast<CLogCliConnect*>(pCmd)) return ExecCliConnect(*p, pConnection);
  if (auto* p = dynamic_cast<CLogCliParam*>(pCmd)) return ExecCliParam(*p, pConnection);
  if (auto* p = dynamic_cast<CLogCliEnd*>(pCmd)) return ExecCliEnd(*p, pConnection);
  if (auto* p = dynamic_cast<CLogDaten*>(pCmd)) return ExecDaten(*p, pConnection);
  if (auto* p = dynamic_cast<CLogOnlinelog*>(pCmd)) return ExecOnlinelog(*p, pConnection);
  if (auto* p = dynamic_cast<CLogGetCliList*>(pCmd)) return ExecGetCliList(*p, pConnection);
  if (auto* p = dynamic_cast<CLogModulNames*>(pCmd)) return ExecModulNames(*p, pConnection);
  if (auto* p = dynamic_cast<CLogGetFileInfo*>(pCmd)) return ExecGetFileInfo(*p, pConnection);
  if (auto* p = dynamic_cast<CLogGetFile*>(pCmd)) return ExecGetFile(*p, pConnection);
  if (auto* p = dynamic_cast<CLogSrvParam*>(pCmd)) return ExecSrvParam(*p, pConnection);
  return FALSE;  // the base command, and online data, which only travels to clients
}

// --- Trace records ---

CLogRec* CLogSrv::NewTrace(const CLogCmd& cmd, const CString* pConnectionName) const {
  if (!IsLevel(kModulLog, kTraceLevel)) return nullptr;
  CLogRec* pRec = NewOwnRecord(kModulLog, kTraceLevel, LOGREC_LOG);
  if (pRec == nullptr) return nullptr;
  if (pConnectionName != nullptr) pRec->AddField(new CLogField(kFieldConnection, *pConnectionName, BYTE{0}));
  pRec->AddField(new CLogField(WORD{LOGFIELD_CMDCLASS}, cmd.GetRuntimeClass()->m_lpszClassName, BYTE{0}));
  return pRec;
}

void CLogSrv::AddTrace(CLogRec* pTrace, WORD wID, const CString& strText) {
  if (pTrace == nullptr) return;
  pTrace->AddField(new CLogField(wID, CStringA(strText).GetString(), BYTE{0}));
  AddDirect(pTrace);
}

void CLogSrv::Answer(const CLogCmd& cmd, CLogSrvConnection* pConnection) {
  if (m_pAdvise != nullptr) m_pAdvise->SendTo(pConnection->GetName(), kLogDataKind, &cmd);
}

void CLogSrv::Relay(const CLogCmd& cmd, const CString& strTarget) {
  if (m_pAdvise != nullptr) m_pAdvise->SendTo(strTarget, kLogDataKind, &cmd);
}

// --- Executions ---

BOOL CLogSrv::ExecCliConnect(CLogCliConnect& cmd, CLogSrvConnection* pConnection) {
  const CString strName = pConnection->GetName();
  CString strText;
  strText.Format(u"Client %s Process:%X LogSink-ID: %X connected", cmd.m_strClientName.GetString(), cmd.m_dwProcID,
                 cmd.m_dwSinkID);
  AddTrace(NewTrace(cmd, &strName), WORD{LOGFIELD_TEXT}, strText);
  AddClient(pConnection, std::make_unique<CLogClientData>(cmd.m_strClientName, cmd.m_dwSinkID, cmd.m_dwProcID, strName));
  return TRUE;
}

BOOL CLogSrv::ExecCliParam(CLogCliParam& cmd, CLogSrvConnection* pConnection) {
  cmd.m_strText2 = pConnection->GetName();
  CLogRec* pTrace = NewTrace(cmd, nullptr);
  if (pTrace != nullptr) {
    pTrace->AddField(new CLogField(WORD{LOGFIELD_CMDTEXT2}, cmd.m_strText2, BYTE{0}));
    pTrace->AddField(new CLogField(WORD{LOGFIELD_CMDTEXT1}, cmd.m_strText1, BYTE{0}));
    AddDirect(pTrace);
  }
  Relay(cmd, cmd.m_strText1);
  return TRUE;
}

BOOL CLogSrv::ExecCliEnd(CLogCliEnd& cmd, CLogSrvConnection* pConnection) {
  const CString strName = pConnection->GetName();
  CString strText;
  strText.Format(u"Process:%X LogSink-ID: %X disconnected", cmd.m_dwProcID, cmd.m_dwSinkID);
  AddTrace(NewTrace(cmd, &strName), WORD{LOGFIELD_TEXT}, strText);
  RemoveOnlineClient(pConnection, cmd.m_dwProcID, cmd.m_dwSinkID);
  RemoveClient(pConnection, cmd.m_dwProcID, cmd.m_dwSinkID);
  return TRUE;
}

BOOL CLogSrv::ExecDaten(CLogDaten& cmd, CLogSrvConnection* pConnection) {
  const CString strName = pConnection->GetName();
  AddTrace(NewTrace(cmd, &strName), WORD{LOGFIELD_TEXT}, u"New log. record");
  // The list gives its records up one by one, in order.
  while (!cmd.m_listRecs.IsEmpty()) {
    CLogRec* pRec = cmd.m_listRecs.RemoveHead();
    AddDirect(pRec);
  }
  return TRUE;
}

BOOL CLogSrv::ExecOnlinelog(CLogOnlinelog& cmd, CLogSrvConnection* pConnection) {
  const CString strName = pConnection->GetName();
  AddTrace(NewTrace(cmd, &strName), WORD{LOGFIELD_TEXT}, cmd.m_bOn ? u"Onlinelog:On" : u"Onlinelog:Off");
  if (cmd.m_bOn)
    AddOnlineClient(pConnection, cmd.m_dwProcID, cmd.m_dwSinkID);
  else
    RemoveOnlineClient(pConnection, cmd.m_dwProcID, cmd.m_dwSinkID);
  return TRUE;
}

BOOL CLogSrv::ExecGetCliList(CLogGetCliList& cmd, CLogSrvConnection* pConnection) {
  const CString strName = pConnection->GetName();
  CLogRec* pTrace = NewTrace(cmd, &strName);
  if (pTrace != nullptr) AddDirect(pTrace);
  GetClientList(cmd.m_arrClients);
  Answer(cmd, pConnection);
  return TRUE;
}

BOOL CLogSrv::ExecModulNames(CLogModulNames& cmd, CLogSrvConnection* pConnection) {
  cmd.m_strText2 = pConnection->GetName();
  Relay(cmd, cmd.m_strText1);
  return TRUE;
}

BOOL CLogSrv::ExecGetFileInfo(CLogGetFileInfo& cmd, CLogSrvConnection* pConnection) {
  cmd.m_listFiles.Freigeben();
  cmd.m_bSuccess = GetLogFileList(cmd.m_listFiles) != FALSE;
  const CString strName = pConnection->GetName();
  CString strText;
  strText.Format(u"Create filelist %s.", CString(SuccessText(cmd.m_bSuccess)).GetString());
  AddTrace(NewTrace(cmd, &strName), WORD{LOGFIELD_TEXT}, strText);
  Answer(cmd, pConnection);
  return TRUE;
}

bool CLogSrv::IsLogFolderName(const CString& strName) {
  if (strName.IsEmpty() || strName == u"." || strName == u"..") return false;
  return strName.FindOneOf(u"\\/:") < 0;
}

bool CLogSrv::IsAllowedLogDir(const CString& strDir) {
  const std::string mapped = vyn::MapPath(strDir.View());
  if (mapped.empty()) return false;  // it would leave the device
  const std::filesystem::path folder = Resolved(mapped);
  return !folder.empty() && IsWithin(folder, Resolved(vyn::DeviceRoot())) &&
         !IsWithin(Resolved(vyn::ProgramFolder()), folder);
}

BOOL CLogSrv::ExecGetFile(CLogGetFile& cmd, CLogSrvConnection* pConnection) {
  const CString strPath = GetLogDir() + u"\\" + cmd.m_strFileName;
  auto* pEntry = dynamic_cast<QV_CBackupFile*>(cmd.GetFileEntry());
  // Only a file of the log folder is given out, and only when it really lies in the device
  // root: the file that is read is the one the real path names, so a link that leads out of
  // the device (or one replaced meanwhile) is never followed. Any other name fails like a
  // missing file.
  const CString strReal = IsLogFolderName(cmd.m_strFileName) ? ConfinedFile(strPath) : CString();
  CFileStatus status;
  cmd.m_bSuccess = pEntry != nullptr && !strReal.IsEmpty() && CFile::GetStatus(strReal, status) &&
                   pEntry->BackupFile(strPath, nullptr, 1, QV_CBackupFile::kindNone, nullptr, &status) != FALSE;
  if (!cmd.m_bSuccess && pEntry != nullptr) pEntry->InitBackup();  // nothing of a failed load goes out
  const CString strName = pConnection->GetName();
  CString strText;
  strText.Format(u"Transfer file %s %s.", strPath.GetString(), CString(SuccessText(cmd.m_bSuccess)).GetString());
  AddTrace(NewTrace(cmd, &strName), WORD{LOGFIELD_TEXT}, strText);
  Answer(cmd, pConnection);
  return TRUE;
}

BOOL CLogSrv::ExecSrvParam(CLogSrvParam& cmd, CLogSrvConnection* pConnection) {
  const CString strName = pConnection->GetName();
  CLogRec* pTrace = NewTrace(cmd, &strName);
  if (pTrace != nullptr) {
    pTrace->AddField(new CLogField(kFieldGet, cmd.m_bGet, BYTE{0}));
    pTrace->AddField(new CLogField(kFieldSourceFile, __FILE__, BYTE{0}));
    pTrace->AddField(new CLogField(kFieldPlatform, "CE", BYTE{0}));
    pTrace->AddField(new CLogField(kFieldLine, kSrvParamLine, CLogField::attrDecimal));
    AddDirect(pTrace);
  }
  if (cmd.m_bGet) {
    GetSrvParam(cmd.m_param);
    Answer(cmd, pConnection);
    return TRUE;
  }
  CString strNewDir;
  cmd.m_param.GetLogDir(strNewDir);
  if (!strNewDir.IsEmpty() && !IsAllowedLogDir(strNewDir)) {
    CString strText;
    strText.Format(u"SysSrv Log directory '%s' refused", strNewDir.GetString());
    c_toolsLogSysError(strText);
    return FALSE;
  }
  if (!QV_ProfileReadsBackSame(strNewDir)) {
    CString strText;
    strText.Format(u"SysSrv Log directory '%s' refused: it holds characters other than ASCII, which the settings file "
                   u"would not read back the same",
                   strNewDir.GetString());
    c_toolsLogSysError(strText);
    return FALSE;
  }
  SetSrvParam(cmd.m_param);
  CSrvParam stored;
  GetSrvParam(stored);
  stored.WriteINI();
  CString strDir;
  stored.GetLogDir(strDir);
  CreateDirectory(strDir, nullptr);
  return TRUE;
}
