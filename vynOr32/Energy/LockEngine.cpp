#include "vynor/Energy/LockEngine.h"

#include <memory>
#include <vector>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_NetTimeout.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_Version.h"
#include "vynor/Energy/EnergyTexts.h"
#include "vynor/Energy/LockEngineNet.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/RemanentFile.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/BefPara.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegCheck.h"

IMPLEMENT_SERIAL(CLockObj, CObject, 0)
IMPLEMENT_SERIAL(CLockEngine, CObject, 0)

namespace {

constexpr WORD kSubVersion = 1;
constexpr BYTE kPriority = 1;
constexpr DWORD kWaitStepMs = 50;
// The smallest records: a lock (tag word, three empty strings), a variable (empty name, count).
constexpr ULONGLONG kMinLockBytes = 5;
constexpr ULONGLONG kMinVariableBytes = 3;

WORD VersionOf(const CProjekt* pProjekt) { return pProjekt != nullptr ? pProjekt->GetVersion() : 0; }

// The project of the archive's context (a message's receiver), else the given one.
WORD ArchiveVersion(const CArchive& ar, const CProjekt* pProjekt) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  return pContext != nullptr && pContext->GetProjekt() != nullptr ? pContext->GetProjekt()->GetVersion()
                                                                  : VersionOf(pProjekt);
}

CVariableRT* RunningVariable(CProjektRT& projekt, const CString& name) {
  CVarVerw* pVerw = projekt.GetVarVerw();
  return pVerw != nullptr ? dynamic_cast<CVariableRT*>(pVerw->FindVariable(name, nullptr, TRUE)) : nullptr;
}

}  // namespace

// ---- CLockObj ----

void CLockObj::Serialize(CArchive& ar) {
  QV_CVersion version(kSubVersion, ArchiveVersion(ar, nullptr));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_strUser << CString() << m_strComment;
  } else {
    CString reserved;
    ar >> m_strUser >> reserved >> m_strComment;
  }
}

// ---- CLockList ----

CLockList::~CLockList() {
  while (!IsEmpty()) delete RemoveHead();
}

void CLockList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) GetNext(pos)->Serialize(ar);
    return;
  }
  while (!IsEmpty()) delete RemoveHead();
  const DWORD_PTR nCount = ar.ReadCount();
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * kMinLockBytes);
  for (DWORD_PTR n = 0; n < nCount; ++n) {
    auto pLock = std::make_unique<CLockObj>();
    pLock->Serialize(ar);
    AddTail(pLock.release());
  }
}

CLockObj* CLockList::Find(const CString& user) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CLockObj* pLock = GetNext(pos);
    if (pLock->m_strUser == user) return pLock;
  }
  return nullptr;
}

BOOL CLockList::Remove(const CString& user) {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    CLockObj* pLock = GetNext(pos);
    if (pLock->m_strUser != user) continue;
    RemoveAt(at);
    delete pLock;
    return TRUE;
  }
  return FALSE;
}

// ---- CLockMap ----

void CLockMap::DeleteAll() {
  for (POSITION pos = GetStartPosition(); pos != nullptr;) {
    CString name;
    CLockList* pList = nullptr;
    GetNextAssoc(pos, name, pList);
    delete pList;
  }
  RemoveAll();
}

// ---- CLockEngine: the map ----

CProjektRT* CLockEngine::RunningProject() const { return dynamic_cast<CProjektRT*>(m_pProjekt.GetProjekt()); }

CLockList* CLockEngine::GetLockList(const CString& variable) const {
  CLockList* pList = nullptr;
  return m_map.Lookup(variable, pList) ? pList : nullptr;
}

CLockList* CLockEngine::GetLockList(const CVariableRT& variable) const { return GetLockList(variable.GetName()); }

BOOL CLockEngine::IsLocked(const CVariableRT& variable) const {
  const CLockList* pList = GetLockList(variable);
  return pList != nullptr && !pList->IsEmpty();
}

CLockObj* CLockEngine::FindLock(const CVariableRT& variable, const CString& user) const {
  const CLockList* pList = GetLockList(variable);
  return pList != nullptr ? pList->Find(user) : nullptr;
}

BOOL CLockEngine::RemoveLock(const CVariableRT& variable, const CString& user) {
  CLockList* pList = GetLockList(variable);
  if (pList == nullptr || !pList->Remove(user)) return FALSE;
  if (pList->IsEmpty()) {
    m_map.RemoveKey(variable.GetName());
    delete pList;
  }
  return TRUE;
}

void CLockEngine::Serialize(CArchive& ar) {
  QV_CVersion version(kSubVersion, ArchiveVersion(ar, GetProjekt()));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_map.GetCount()));
    for (POSITION pos = m_map.GetStartPosition(); pos != nullptr;) {
      CString name;
      CLockList* pList = nullptr;
      m_map.GetNextAssoc(pos, name, pList);
      ar << name;
      pList->Serialize(ar);
    }
    return;
  }
  RemoveAll();
  const DWORD_PTR nCount = ar.ReadCount();
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * kMinVariableBytes);
  for (DWORD_PTR n = 0; n < nCount; ++n) {
    CString name;
    ar >> name;
    auto pList = std::make_unique<CLockList>();
    pList->Serialize(ar);
    // A name written twice is a damaged map; an empty list is never kept.
    if (GetLockList(name) != nullptr) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    if (!pList->IsEmpty()) m_map.SetAt(name, pList.release());
  }
}

BOOL CLockEngine::CopyFrom(CLockEngine& source) {
  CProjektRT* pProjekt = RunningProject();
  if (pProjekt == nullptr) return FALSE;
  RemoveAll();
  QV_CSerialize context(pProjekt, pProjekt->GetGuid(), pProjekt->GetVersion());
  return c_funktionKopiereObjectDirekt(&source, this, &context);
}

void CLockEngine::TakeAnswer(CLockEngine& received, DWORD dwCounter) {
  if (dwCounter != m_dwRequestCounter) return;
  if (CopyFrom(received)) m_bValid = TRUE;
}

BOOL CLockEngine::TakeWritten(CLockEngine& received) { return CopyFrom(received) && SaveMap(); }

// ---- CLockEngine: the file ----

CString CLockEngine::FilePath(LPCWSTR pszName) const {
  CString folder;
  CProjektRT::GetDataPath(RunningProject(), FALSE, folder, FALSE);
  return folder + pszName;
}

BOOL CLockEngine::LoadMap() {
  CProjektRT* pProjekt = RunningProject();
  if (pProjekt == nullptr) return FALSE;
  const CString path = FilePath(u"LOCKS.BIN");
  if (!QV_FileSystem::FileExists(path)) return SaveMap();
  CLockEngine loaded(pProjekt);
  const RemanentLoad result = LoadRemanentFile(path, [&](CArchive& ar) {
    QV_CSerialize context(&ar, pProjekt, pProjekt->GetGuid(), pProjekt->GetVersion());
    loaded.Serialize(ar);
  });
  if (result != RemanentLoad::kLoaded) return FALSE;
  RemoveAll();
  for (POSITION pos = loaded.m_map.GetStartPosition(); pos != nullptr;) {
    CString name;
    CLockList* pList = nullptr;
    loaded.m_map.GetNextAssoc(pos, name, pList);
    m_map.SetAt(name, pList);
  }
  loaded.m_map.RemoveAll();
  return TRUE;
}

BOOL CLockEngine::SaveMap() {
  CProjektRT* pProjekt = RunningProject();
  if (pProjekt == nullptr) return FALSE;
  const CString temp = FilePath(u"LOCKS.TMP");
  return SaveRemanentFile(
      FilePath(u"LOCKS.BIN"),
      [&](CArchive& ar) {
        QV_CSerialize context(&ar, pProjekt, pProjekt->GetGuid(), pProjekt->GetVersion());
        Serialize(ar);
      },
      temp);
}

// ---- CLockEngine: keeping the computers alike ----

BOOL CLockEngine::RequestMap() {
  CProjektRT* pProjekt = RunningProject();
  if (pProjekt == nullptr) return FALSE;
  if (!pProjekt->IsNetClientSide()) {
    m_bValid = LoadMap();
    return m_bValid;
  }
  m_bValid = FALSE;
  const DWORD dwCounter = ++m_dwRequestCounter;
  QV_CLockEngineRequest request(pProjekt, c_toolsGetHostname(nullptr, FALSE), dwCounter);
  pProjekt->SendeAnServer(NETMODULE_PROJEKT, &request, kPriority, TRUE, 0);
  if (!WaitForAnswer(*pProjekt)) return FALSE;
  // The standby keeps a current file for the day it takes over.
  if (m_bValid && pProjekt->IsStandbyServer() && dwCounter == m_dwRequestCounter) SaveMap();
  return m_bValid;
}

// Pumps the messages, through which the answer arrives, until it has come, the network is no
// longer ready or the network module time-out has passed. FALSE when the application ends or
// the engine went meanwhile.
BOOL CLockEngine::WaitForAnswer(CProjektRT& projekt) {
  const DWORD dwDeadline = GetTickCount() + c_toolsNetModulTimeout();
  CDeleteBool deleted(&m_deleteWatch, this);
  while (projekt.IsNetStateReady() && !m_bValid && static_cast<LONG>(dwDeadline - GetTickCount()) > 0) {
    if (!c_qvtoolsMultitasking(0, 0)) return FALSE;
    Sleep(kWaitStepMs);
    if (deleted) return FALSE;
  }
  return TRUE;
}

void CLockEngine::SendWrite(CProjektRT& projekt, BOOL bToPartner) {
  QV_CLockEngineWrite message(&projekt, this);
  if (bToPartner)
    projekt.SendeAnPartner(NETMODULE_PROJEKT, &message, kPriority, 0);
  else
    projekt.SendeAnServer(NETMODULE_PROJEKT, &message, kPriority, TRUE, 0);
}

BOOL CLockEngine::DistributeMap() {
  CProjektRT* pProjekt = RunningProject();
  if (pProjekt == nullptr) return FALSE;
  if (pProjekt->IsNetClientSide()) {
    if (!pProjekt->IsNetStateReady()) return FALSE;
    SendWrite(*pProjekt, FALSE);
    return TRUE;
  }
  // A map that could not be read never replaces the file.
  if (!m_bValid) return FALSE;
  const BOOL bSaved = SaveMap();
  if (pProjekt->IsServer() && pProjekt->IsRedundant()) SendWrite(*pProjekt, TRUE);
  return bSaved;
}

// ---- CLockEngine: locking ----

BOOL CLockEngine::Lock(CProjektRT* pProjekt, CVariableRT& variable, const CString& user, const CString& lockCode,
                       const CString& comment) {
  if (RunningProject() == nullptr) return FALSE;
  RequestMap();
  if (pProjekt == nullptr || pProjekt->GetUserListe() == nullptr ||
      !pProjekt->GetUserListe()->CheckLockCode(user, lockCode))
    return FALSE;
  if (FindLock(variable, user) != nullptr) {
    CString format, text;
    format.LoadString(IDS_LOCK_ALREADY_SET);
    text.Format(format.GetString(), user.GetString());
    QV_MessageBox(pProjekt, text, MB_ICONSTOP);
    return FALSE;
  }
  CLockList* pList = GetLockList(variable);
  if (pList == nullptr) {
    pList = new CLockList;
    m_map.SetAt(variable.GetName(), pList);
  }
  pList->AddTail(new CLockObj(user, comment));
  DistributeMap();
  return TRUE;
}

BOOL CLockEngine::Unlock(CProjektRT* pProjekt, CVariableRT& variable, const CString& user, const CString& lockCode) {
  if (RunningProject() == nullptr) return FALSE;
  RequestMap();
  if (pProjekt == nullptr || pProjekt->GetUserListe() == nullptr ||
      !pProjekt->GetUserListe()->CheckLockCode(user, lockCode))
    return FALSE;
  if (FindLock(variable, user) == nullptr) {
    QV_MessageBox(pProjekt, IDS_LOCK_DOES_NOT_EXIST, MB_ICONINFORMATION);
    return FALSE;
  }
  RemoveLock(variable, user);
  if (!IsLocked(variable)) CVerriegCheck::WriteStatusBits(&variable, LOCK_STATUS_BIT, 0);
  DistributeMap();
  return TRUE;
}

BOOL CLockEngine::IsUserLocking(const CString& user) {
  if (RunningProject() == nullptr || user.IsEmpty()) return FALSE;
  RequestMap();
  for (POSITION pos = m_map.GetStartPosition(); pos != nullptr;) {
    CString name;
    CLockList* pList = nullptr;
    m_map.GetNextAssoc(pos, name, pList);
    if (pList->Find(user) != nullptr) return TRUE;
  }
  return FALSE;
}

// ---- CLockEngine: start-up and reload ----

BOOL CLockEngine::IsLockKept(CProjektRT& projekt, CVariableRT* pVariable, const CString& user) const {
  if (pVariable == nullptr) return FALSE;
  CUserListe* pUsers = projekt.GetUserListe();
  if (pUsers == nullptr || pUsers->FindUser(user, TRUE) == nullptr) return FALSE;
  const CVerrieg* pGroup = pVariable->GetInterlock();
  return pGroup != nullptr && pGroup->FindActionFor(nullptr, BEF_LOCK, 1, FALSE) != nullptr;
}

BOOL CLockEngine::CheckLocks() {
  CProjektRT* pProjekt = RunningProject();
  if (pProjekt == nullptr) return FALSE;
  std::vector<CString> emptied;
  for (POSITION pos = m_map.GetStartPosition(); pos != nullptr;) {
    CString name;
    CLockList* pList = nullptr;
    m_map.GetNextAssoc(pos, name, pList);
    CVariableRT* pVariable = RunningVariable(*pProjekt, name);
    for (POSITION at = pList->GetHeadPosition(); at != nullptr;) {
      const POSITION here = at;
      CLockObj* pLock = pList->GetNext(at);
      if (IsLockKept(*pProjekt, pVariable, pLock->m_strUser)) continue;
      pList->RemoveAt(here);
      delete pLock;
    }
    if (pList->IsEmpty()) emptied.push_back(name);
  }
  for (const CString& name : emptied) {
    delete GetLockList(name);
    m_map.RemoveKey(name);
    if (CVariableRT* pVariable = RunningVariable(*pProjekt, name))
      CVerriegCheck::WriteStatusBits(pVariable, LOCK_STATUS_BIT, 0);
  }
  SaveMap();
  return TRUE;
}

BOOL CLockEngine::SetLockStates() {
  CProjektRT* pProjekt = RunningProject();
  if (pProjekt == nullptr) return FALSE;
  for (POSITION pos = m_map.GetStartPosition(); pos != nullptr;) {
    CString name;
    CLockList* pList = nullptr;
    m_map.GetNextAssoc(pos, name, pList);
    if (CVariableRT* pVariable = RunningVariable(*pProjekt, name))
      CVerriegCheck::WriteStatusBits(pVariable, LOCK_STATUS_BIT, LOCK_STATUS_BIT);
  }
  return TRUE;
}

void CLockEngine::Start() {
  if (!RequestMap()) return;
  CProjektRT* pProjekt = RunningProject();
  if (pProjekt == nullptr || !pProjekt->IsServerOrAlone()) return;
  CheckLocks();
  SetLockStates();
}

BOOL CLockEngine::Reload() {
  CProjektRT* pProjekt = RunningProject();
  if (pProjekt == nullptr) return FALSE;
  if (pProjekt->IsServerOrAlone()) Start();
  return TRUE;
}

// ---- the module ----

namespace {

const CProjektModuleRegistrar kRegistrar([](CProjektModules& modules) {
  CLockEngineEntry& entry = modules.lockEngine;
  entry.pfnCreate = [](CProjektRT& projekt) { return new CLockEngine(&projekt); };
  entry.pfnDelete = [](CLockEngine* pEngine) { delete pEngine; };
  entry.pfnStart = [](CProjektRT&, CLockEngine& engine) { engine.Start(); };
  entry.pfnLockVariable = [](CLockEngine& engine, CProjektRT* pProjekt, CVariableRT& variable, const CString& user,
                             const CString& lockCode, const CString& comment) {
    return engine.Lock(pProjekt, variable, user, lockCode, comment);
  };
  entry.pfnUnlockVariable = [](CLockEngine& engine, CProjektRT* pProjekt, CVariableRT& variable, const CString& user,
                               const CString& lockCode) { return engine.Unlock(pProjekt, variable, user, lockCode); };
  entry.pfnHasLocksOfUser = [](CLockEngine& engine, const CString& user) { return engine.IsUserLocking(user); };
  entry.pfnIsLocked = [](CLockEngine& engine, const CVariableRT& variable) { return engine.IsLocked(variable); };
  entry.pfnReload = [](CLockEngine& engine) { return engine.Reload(); };
  entry.pfnSaveMap = [](CLockEngine& engine) { return engine.SaveMap(); };
});

}  // namespace
