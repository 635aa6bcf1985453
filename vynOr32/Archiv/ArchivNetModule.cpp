/*
 * Connects the archive administration to the network and brings a standby's archive files up to
 * the server's. RegisterModule installs three callbacks: two execute received messages on the
 * CArchivVerw, the third follows the standby's status. The status for the file comparison leads to
 * CompareArchiveFiles, which fetches the server's files, repeats this for files renamed meanwhile
 * and then waits for the states of the running archives. While the module's compare state is 1,
 * both the comparison and the ready mark are held back.
 */
#include "vynor/Archiv/ArchivNetModule.h"

#include "ArchivLog.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_NetTimeout.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/ArvBackupFile.h"
#include "vynor/Archiv/QV_ArvNet.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Netz/NetSystem.h"
#include "vynor/Netz/NetzTexts.h"
#include "vynor/Projekt/ProjektRT.h"

namespace archiv_net {

namespace {

constexpr WORD kModule = NETMODULE_HISTORIAN;
// The envelope priority of the standby's priority messages and of the file fetch's answers.
constexpr int kPriorityCompare = 2;
// The two values frame a comparison: 2 goes to the server when it begins, 1 when it is over.
constexpr BYTE kPartnerNormal = 1;
constexpr BYTE kPartnerComparing = 2;
constexpr BYTE kLevelState = 64;

DWORD NowSeconds() { return static_cast<DWORD>(CTime::GetCurrentTime().GetTime()); }

// pOwner comes as void* and is cast unchecked, so it must be the CArchivVerw that RegisterModule
// entered. The message is checked by dynamic_cast; null means there is nothing to execute. The
// message gets the receiver's project before it runs.
QV_CArvNet* Received(void* pOwner, CObject* pMessage, CArchivVerw*& pVerw) {
  pVerw = static_cast<CArchivVerw*>(pOwner);
  auto* pNet = dynamic_cast<QV_CArvNet*>(pMessage);
  if (pVerw == nullptr || pNet == nullptr) return nullptr;
  pNet->SetProjekt(pVerw->GetProjektRT());
  return pNet;
}

void SendPriority(CProjektRT& projekt, BYTE nPriority) {
  QV_CDateiAbgleichArv message(&projekt, nPriority);
  projekt.SendeAnServer(kModule, &message, kPriorityCompare, TRUE, 0);
}

void LogState(const CProjektRT* pProjekt, const QV_CNetStatus& status) {
  CString strText;
  strText.Format(u"SB state: %s(%u)", QV_CNetStatus::GetNetStatusName(status.GetStatus()), status.GetStatus());
  archiv_log::RecordText(pProjekt, strText, "Archiv\\archiv_net", __LINE__, kLevelState);
}

// RegisterModule sets the state to 1 for an administration with its own project and at least one
// archive. Without a module entry nothing is waited for.
BOOL IsWaitingForArchives(const CArchivVerw& verw) {
  const CNetModuleInfo* pModule = verw.GetNetModule();
  return pModule != nullptr && pModule->m_dwCompareState == 1;
}

// The server's archive files of those patterns fetched into the standby's own folder.
BOOL FetchArchiveFiles(CProjektRT& projekt, const std::vector<CString>& patterns) {
  QV_CNetSystem* pNetSystem = projekt.GetNetSystem();
  if (pNetSystem == nullptr) return FALSE;
  const CString strFolder =
      ComparisonFolder(projekt.GetAlternateDataPath(), projekt.GetName() != nullptr ? projekt.GetName() : u"");
  // The patterns are first collected and then loaded together by the one call below.
  for (const CString& strPattern : patterns) pNetSystem->AddLoadFile(strPattern, strFolder, RUNTIME_CLASS(CArvBackupFile));
  return pNetSystem->LoadFilesFromServer(kModule, TRUE, TRUE, FALSE);
}

// The running archives' states from the server; FALSE when the application ends meanwhile.
BOOL WaitForArchiveStates(CArchivVerw& verw, CProjektRT& projekt) {
  QV_CInitObjektAnfordern request(&projekt);
  projekt.SendeAnServer(kModule, &request, 1, TRUE, 0);
  // The timeout is in milliseconds, the deadline in whole seconds: 30000 gives now + 30.
  verw.SetStandbyWaitDeadline(NowSeconds() + c_toolsNetModulTimeout() / 1000);
  // The answer, run while messages are handled, sets the deadline to 0.
  while (NowSeconds() < verw.GetStandbyWaitDeadline())
    if (!c_qvtoolsMultitasking(0, 0)) return FALSE;
  // Reached after the answer and after the timeout alike, so a silent server delays the comparison
  // but does not make it fail.
  return TRUE;
}

}  // namespace

CString ComparisonFolder(const CString& strDataPath, const CString& strProjekt) {
  return strDataPath + u"%COMPUTERNAME%\\" + strProjekt;
}

void RegisterModule(CArchivVerw& verw) {
  CProjektRT* pProjekt = verw.GetProjektRT();
  if (pProjekt == nullptr) return;
  // The earlier entry and the administration's pointer to it go first, so the function can be
  // called again and verw keeps no pointer to an entry that was taken out.
  pProjekt->UnregisterNetModule(kModule);
  verw.SetNetModule(nullptr);
  CString strName;
  strName.LoadString(IDS_NETZ_MODULE_HISTORIAN);
  // The entry is filled completely before it is registered, since its callbacks can be used from
  // then on. If the project refuses it, it is still owned here and is deleted.
  auto* pInfo = new CNetModuleInfo(kModule, strName, TRUE, &verw, RUNTIME_CLASS(QV_CArvNet));
  pInfo->m_pfnServer = ServerHandler;
  pInfo->m_pfnClient = ClientHandler;
  pInfo->m_pfnStatusStandby = StandbyStatus;
  pInfo->m_dwCompareState = verw.UsesOwnProjekt() && !verw.IsEmpty() ? 1 : 0;
  if (!pProjekt->RegisterNetModule(pInfo)) {
    delete pInfo;
    return;
  }
  verw.SetNetModule(pInfo);
}

int ServerHandler(void* pOwner, CObject* pMessage, int& bDelete) {
  CArchivVerw* pVerw = nullptr;
  QV_CArvNet* pNet = Received(pOwner, pMessage, pVerw);
  if (pNet == nullptr) return TRUE;
  // The message gets the address of the caller's bDelete before it executes; ClientHandler leaves
  // that flag alone.
  pNet->KeepHook(&bDelete);
  pNet->Execute(*pVerw);
  return TRUE;
}

int ClientHandler(void* pOwner, CObject* pMessage, int& /*bDelete*/) {
  CArchivVerw* pVerw = nullptr;
  if (QV_CArvNet* pNet = Received(pOwner, pMessage, pVerw)) pNet->Execute(*pVerw);
  return TRUE;
}

// The ready mark is withdrawn when the server begins its transfer and set again at the end of the
// comparison. The result is TRUE for every status, also when CompareArchiveFiles returns FALSE.
int StandbyStatus(void* pOwner, QV_CNetStatus& status) {
  auto* pVerw = static_cast<CArchivVerw*>(pOwner);
  if (pVerw == nullptr) return TRUE;
  CProjektRT* pProjekt = pVerw->GetProjektRT();
  LogState(pProjekt, status);
  switch (status.GetStatus()) {
    case Status_ServerToSb_Beginn:
      pVerw->SetStandbyReady(FALSE);
      break;
    case Status_SBDateiAbgleich:
      if (!IsWaitingForArchives(*pVerw)) CompareArchiveFiles(*pVerw);
      break;
    case Status_SBDateiAbgleichEnde:
      if (pProjekt != nullptr) SendPriority(*pProjekt, kPartnerNormal);
      break;
    case Status_SBDateiVergleichEnde:
      if (!IsWaitingForArchives(*pVerw)) pVerw->SetStandbyReady(TRUE);
      break;
    default:
      break;
  }
  return TRUE;
}

// Returns FALSE when the comparison can't start, or when the application ends while the archive
// states are awaited. A failed fetch is logged and the sequence goes on.
BOOL CompareArchiveFiles(CArchivVerw& verw) {
  CProjektRT* pProjekt = verw.GetProjektRT();
  if (pProjekt == nullptr || !pProjekt->HasNetwork() || !pProjekt->IsNetStateReady() ||
      pProjekt->IsRedundantDataServer())
    return FALSE;
  SendPriority(*pProjekt, kPartnerComparing);
  // Switched on before the fetch begins and off after the archive states are in, so it covers the
  // whole time in which the files may still change.
  verw.SetStandbyCompareRunning(TRUE);
  // The result is dropped: names noted before this point belong to files that the full *.ARX fetch
  // below brings anyway.
  verw.TakeRenamedFiles();
  if (!FetchArchiveFiles(*pProjekt, {u"*.ARX"})) c_toolsLogNetError(u"Fehler beim Archiv Datei-Abgleich!");
  // Files the server closed during a fetch are fetched again under their closed names.
  for (std::vector<CString> renamed = verw.TakeRenamedFiles(); !renamed.empty(); renamed = verw.TakeRenamedFiles())
    if (!FetchArchiveFiles(*pProjekt, renamed)) c_toolsLogNetError(u"Fehler beim zweiten Archiv Datei-Abgleich!");
  // The archive states are asked for after the last fetch, and on a standby alone.
  if (pProjekt->IsNetStandby() && !WaitForArchiveStates(verw, *pProjekt)) return FALSE;
  verw.SetStandbyCompareRunning(FALSE);
  SendPriority(*pProjekt, kPartnerNormal);
  return TRUE;
}

}  // namespace archiv_net
