/*
 * Holds the project's internal variables at run time, restores them from a file on construction
 * and saves them on destruction. Initialisieren matches the objects to the configured variables;
 * writes then change an object and put its pointer into m_pending, from which LiefereWerte builds
 * the value lists for m_pfnRoad. m_objects owns the objects, while m_pending only refers to them.
 * m_lock guards the queue and the value changes made by Poke and SetzeWert. Around a reload,
 * clones carry values and use counts across.
 */
#include "vynor/Sy_Ma32/InternVarVerw.h"
#include "vynor/Sy_Ma32/SysMathNet.h"

#include <memory>

#include "qvtools/DrvCmdInit.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/ReLoadSysMath.h"
#include "vynor/Sy_Ma32/RemanentFile.h"
#include "vynor/Sy_Ma32/SysMathDelivery.h"
#include "vynor/Sy_Ma32/SysVar.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/MathVariable.h"

namespace {
constexpr UINT kHashSize = 17;
constexpr INT_PTR kBlockSize = 10;
}  // namespace

CInternVarVerw::CInternVarVerw(CProjektRT* pProjekt, SysMathValueRoad pfnRoad)
    : m_pProjekt(pProjekt), m_pfnRoad(pfnRoad ? pfnRoad : &DeliverValueLists), m_objects(kBlockSize) {
  m_objects.InitHashTable(kHashSize);
  Laden();
}

CInternVarVerw::~CInternVarVerw() {
  // Saving needs the objects and the queue still points to them, so both steps come before the
  // delete.
  Speichern(nullptr);
  m_pending.clear();
  DeleteInternVarObjects(m_objects);
}

CInternVarOb* CInternVarVerw::GetObjekt(DWORD dwVarId) const {
  CInternVarOb* pOb = nullptr;
  return m_objects.Lookup(dwVarId, pOb) ? pOb : nullptr;
}

CString CInternVarVerw::GetDateiPfad(LPCWSTR pszFolder) const {
  CString strPath;
  if (pszFolder != nullptr) {
    strPath = pszFolder;
  } else if (m_pProjekt != nullptr) {
    CProjektRT::GetDataPath(m_pProjekt, FALSE, strPath, FALSE);
  }
  // No separator is added, so a passed folder must end with its own; without folder and project
  // the bare file name remains.
  return strPath + kFileName;
}

int CInternVarVerw::Speichern(LPCWSTR pszFolder) {
  return SaveRemanentFile(GetDateiPfad(pszFolder), [this](CArchive& ar) { SchreibeAbbild(ar, 0); }) ? 1 : 0;
}

int CInternVarVerw::Laden() {
  return LoadRemanentFile(GetDateiPfad(nullptr), [this](CArchive& ar) { LeseAbbild(ar, 0); }) ==
                 RemanentLoad::kLoaded
             ? 1
             : 0;
}

// Unknown ids and variables of another type than CInterneVariableRT count as not local here,
// whereas IsLocal further down takes such another type as local.
bool CInternVarVerw::IsLocalVariable(DWORD dwVarId) const {
  CVarVerw* pVarVerw = m_pProjekt ? m_pProjekt->GetVarVerw() : nullptr;
  const auto* pVariable = pVarVerw ? dynamic_cast<CInterneVariableRT*>(pVarVerw->GetVariableById(dwVarId)) : nullptr;
  return pVariable != nullptr && pVariable->IsLocal();
}

void CInternVarVerw::SchreibeAbbild(CArchive& ar, int nCause) {
  QV_CSerialize context(&ar, m_pProjekt, m_pProjekt ? m_pProjekt->GetGuid() : QV_CSerialize::NilUuid,
                        m_pProjekt ? m_pProjekt->GetVersion() : 0);
  if (nCause != kCauseLocalOnly) {
    SerializeInternVarMap(ar, m_objects);
    return;
  }
  CInternVarMap local(kBlockSize);  // not owning
  local.InitHashTable(kHashSize);
  for (POSITION pos = m_objects.GetStartPosition(); pos != nullptr;) {
    DWORD dwId = 0;
    CInternVarOb* pOb = nullptr;
    m_objects.GetNextAssoc(pos, dwId, pOb);
    if (IsLocalVariable(dwId)) local[dwId] = pOb;
  }
  SerializeInternVarMap(ar, local);
}

// Takes over pLoaded. An object that already exists is overwritten in place instead of being
// exchanged, so pointers to it, such as those in m_pending, stay valid.
void CInternVarVerw::Take(DWORD dwVarId, CInternVarOb* pLoaded) {
  CInternVarOb* pExisting = GetObjekt(dwVarId);
  if (pExisting == nullptr) {
    m_objects[dwVarId] = pLoaded;
    return;
  }
  pExisting->Assign(*pLoaded);
  delete pLoaded;
}

// Merges the image into m_objects; objects whose id is absent from it remain as they are. After
// the loop the pointers left in the loaded map no longer belong to it, so it must not go through
// DeleteInternVarObjects.
void CInternVarVerw::LeseAbbild(CArchive& ar, int nCause) {
  QV_CSerialize context(&ar, m_pProjekt, m_pProjekt ? m_pProjekt->GetGuid() : QV_CSerialize::NilUuid,
                        m_pProjekt ? m_pProjekt->GetVersion() : 0);
  CInternVarMap loaded(kBlockSize);
  loaded.InitHashTable(kHashSize);
  SerializeInternVarMap(ar, loaded);  // a damaged stream throws before anything is taken
  for (POSITION pos = loaded.GetStartPosition(); pos != nullptr;) {
    DWORD dwId = 0;
    CInternVarOb* pOb = nullptr;
    loaded.GetNextAssoc(pos, dwId, pOb);
    if (nCause == kCauseLocalOnly && !IsLocalVariable(dwId)) {
      delete pOb;
      continue;
    }
    Take(dwId, pOb);
  }
}

// --- Reload ---

void CInternVarVerw::BeforeSyMaReload(CReLoadSysMath& reload) {
  CVarVerw* pVarVerw = m_pProjekt ? m_pProjekt->GetVarVerw() : nullptr;
  for (POSITION pos = m_objects.GetStartPosition(); pos != nullptr;) {
    DWORD dwId = 0;
    CInternVarOb* pOb = nullptr;
    m_objects.GetNextAssoc(pos, dwId, pOb);
    // Cloning sets the original's use count to 0, so LiefereWerte skips it until AfterSyMaReload
    // or a new use raises the count. Where the variable cannot be found, the unique_ptr frees the
    // clone again.
    std::unique_ptr<CInternVarOb> pClone(pOb->Clone());
    const CVariableRT* pVariable = pVarVerw ? pVarVerw->FindVariableRT(dwId) : nullptr;
    if (pVariable != nullptr) reload.AddInternVar(pClone.release(), pVariable->IsAdvisedForGood() != FALSE);
  }
}

void CInternVarVerw::AfterSyMaReload(CReLoadSysMath& reload,
                                     const CMap<DWORD, DWORD, CVariableRT*, CVariableRT*>* pChanged,
                                     const CMap<DWORD, DWORD, CVariableRT*, CVariableRT*>* pRemoved) {
  if (pRemoved != nullptr)
    for (POSITION pos = pRemoved->GetStartPosition(); pos != nullptr;) {
      DWORD dwId = 0;
      CVariableRT* pVariable = nullptr;
      pRemoved->GetNextAssoc(pos, dwId, pVariable);
      reload.RemoveInternVar(dwId);
    }
  CInternVarMap& clones = reload.GetInternVars();
  for (POSITION pos = clones.GetStartPosition(); pos != nullptr;) {
    DWORD dwId = 0;
    CInternVarOb* pClone = nullptr;
    clones.GetNextAssoc(pos, dwId, pClone);
    CInternVarOb* pOb = GetObjekt(dwId);
    if (pOb == nullptr) continue;
    CSingleLock lock(&m_lock, TRUE);
    pOb->Assign(*pClone);
    CVariableRT* pChangedVariable = nullptr;
    // One use is taken back where the reload reports the variable as advised before and its
    // changed version is no longer advised for good: a restored count of 2 becomes 1.
    if (reload.WarAdvised(dwId) && pChanged != nullptr && pChanged->Lookup(dwId, pChangedVariable) &&
        pChangedVariable != nullptr && !pChangedVariable->IsAdvisedForGood())
      pOb->Advise(false);
    std::erase(m_pending, pOb);
  }
}

// --- Values ---

namespace {

constexpr DWORD kCommandKeepTime = 0x100;

bool IsLocal(const CVariableRT& variable) {
  const auto* pIntern = dynamic_cast<const CInterneVariableRT*>(&variable);
  return pIntern == nullptr || pIntern->IsLocal();
}

}  // namespace

CVariableRT* CInternVarVerw::FindVariable(DWORD dwVarId) const {
  CVarVerw* pVarVerw = m_pProjekt ? m_pProjekt->GetVarVerw() : nullptr;
  return pVarVerw ? dynamic_cast<CVariableRT*>(pVarVerw->GetVariableById(dwVarId)) : nullptr;
}

bool CInternVarVerw::IsActingServer() const { return m_pProjekt == nullptr || m_pProjekt->IsServerOrAlone(); }

bool CInternVarVerw::IsStandby() const { return m_pProjekt != nullptr && m_pProjekt->IsStandbyServer(); }

// The same object may be queued twice; each entry then delivers the value current at delivery, not
// the one at queueing time.
void CInternVarVerw::Queue(CInternVarOb* pOb) {
  CSingleLock lock(&m_lock, TRUE);
  m_pending.push_back(pOb);
}

QV_CVariant CInternVarVerw::InitialValue(const CVariableRT& variable) const {
  const auto* pIntern = dynamic_cast<const CInterneVariableRT*>(&variable);
  const bool bConfigured = pIntern != nullptr && pIntern->GetMode() == 1;
  QV_CVariant value;
  if (variable.IsStringValue()) {
    value = bConfigured ? pIntern->GetText() : CString();
  } else if (bConfigured) {
    value = static_cast<double>(pIntern->GetNumber());
  } else {
    // The variable's default: its configured initial value text, 0 without one.
    QV_CVariant text;
    text = variable.GetInitialValue();
    value = c_funktionVariantToDouble(&text);
  }
  return value;
}

int CInternVarVerw::Initialisieren() {
  CVarVerw* pVarVerw = m_pProjekt ? m_pProjekt->GetVarVerw() : nullptr;
  if (pVarVerw == nullptr) return 1;
  for (POSITION pos = m_objects.GetStartPosition(); pos != nullptr;) {
    DWORD dwId = 0;
    CInternVarOb* pOb = nullptr;
    m_objects.GetNextAssoc(pos, dwId, pOb);
    const CVariableRT* pVariable = FindVariable(dwId);
    const CTrb* pTrb = pVariable ? pVarVerw->GetTrb(pVariable->GetTrbId()) : nullptr;
    if (pTrb != nullptr && pTrb->IsInternalDriver()) continue;
    delete pOb;
    // GetNextAssoc has already moved pos on, so removing the entry just returned does not disturb
    // the walk.
    m_objects.RemoveKey(dwId);
  }
  const bool bKeepsAll = IsActingServer() || IsStandby();
  for (int nTrb = 0; nTrb < pVarVerw->GetTrbCount(); ++nTrb) {
    const CTrb* pTrb = pVarVerw->GetTrbAt(nTrb);
    if (pTrb == nullptr || !pTrb->IsInternalDriver()) continue;
    POSITION pos = nullptr;
    for (CVariableRT* pVariable = pTrb->GetFirstVariable(pos); pVariable; pVariable = pTrb->GetNextVariable(pos)) {
      if (IsLocal(*pVariable) && IsWatchedByMatrix(*pVariable)) pVariable->SetAdvised(TRUE);
      if (!IsLocal(*pVariable) && !bKeepsAll) continue;
      CInternVarOb* pOb = GetObjekt(pVariable->GetId());
      const bool bNew = pOb == nullptr;
      if (bNew) {
        pOb = new CInternVarOb(pVariable->GetId());
        m_objects[pVariable->GetId()] = pOb;
      }
      const auto* pIntern = dynamic_cast<const CInterneVariableRT*>(pVariable);
      // Mode 2 and above keep the value of an object that already exists, for example 37.5 loaded
      // from the file, while mode 1 with the number 5 goes back to 5 on every call.
      if (bNew || pIntern == nullptr || pIntern->GetMode() < 2) {
        pOb->SetWert(InitialValue(*pVariable));
        pOb->SetStatus(SYSVAR_STATUS_SPONT);
      }
      Queue(pOb);
    }
  }
  return 1;
}

bool CInternVarVerw::InternAdvise(CVariableRT* pVariable, bool bOn) {
  CInternVarOb* pOb = pVariable ? GetObjekt(pVariable->GetId()) : nullptr;
  if (pOb == nullptr) return false;
  pOb->Advise(bOn);
  // Just the step from 0 to 1 delivers; a second use returns false. pOb must not be touched after
  // LiefereWerte, which can delete it.
  if (!bOn || pOb->m_dwUseCount != 1) return false;
  Queue(pOb);
  LiefereWerte();
  return true;
}

int CInternVarVerw::Poke(CDrvCmdPokeValue& cmd) {
  const QV_CWPArray& values = cmd.GetData();
  for (INT_PTR i = 0; i < values.GetSize(); ++i) {
    WP* pWrite = values.GetAt(i);
    CInternVarOb* pOb = pWrite ? GetObjekt(pWrite->GetKanalNummer()) : nullptr;
    if (pOb == nullptr || pWrite->GetWert().vt == VT_EMPTY) continue;
    CSingleLock lock(&m_lock, TRUE);
    if (!pOb->SetWert(pWrite->GetWert())) continue;
    const bool bKeepTime = (pWrite->GetSetCommand() & kCommandKeepTime) != 0;
    // Zero seconds mean no stored time; FillWS then stamps the value with the time of delivery.
    pOb->m_dwSeconds = bKeepTime ? pWrite->GetTimeSek() : 0;
    pOb->m_wMilliseconds = bKeepTime ? pWrite->GetTimeMilliSek() : 0;
    m_pending.push_back(pOb);
  }
  cmd.SetResult(CCmdDrv::ERR_OK);
  // In other threads or during a reload the values wait in m_pending for a later LiefereWerte.
  if (IsMainThread(nullptr) && m_pProjekt && !m_pProjekt->IsReloading()) LiefereWerte();
  return 1;
}

bool CInternVarVerw::FillWS(DWORD dwVarId, WS& value) {
  CInternVarOb* pOb = GetObjekt(dwVarId);
  if (pOb == nullptr) return false;
  _timeb now{};
  dos_Zeit_ftime(&now);
  CSingleLock lock(&m_lock, TRUE);
  if (pOb->m_dwSeconds != 0) {
    now.time = pOb->m_dwSeconds;
    now.millitm = pOb->m_wMilliseconds;
  }
  value.GetSetWert() = pOb->m_value;
  value.SetTimeSek(now.time);
  value.SetTimeMilliSek(now.millitm);
  value.SetTelegrNr(pOb->NextTelegram());
  ULONGLONG ullStatus = pOb->m_ullStatus;
  if (IsActingServer()) ullStatus &= ~static_cast<ULONGLONG>(SYSVAR_STATUS_N_UPDATE);
  if (now.dstflag)
    ullStatus &= ~static_cast<ULONGLONG>(SYSVAR_STATUS_T_STD);
  else
    ullStatus |= SYSVAR_STATUS_T_STD;
  value.SetStatus(ullStatus);
  return true;
}

void CInternVarVerw::LiefereWerte() {
  SL normal, standby;
  const bool bActingServer = IsActingServer();
  const bool bStandby = IsStandby();
  for (;;) {
    CInternVarOb* pOb = nullptr;
    {
      // The lock covers just the removal from the queue, so lookups and delivery run outside this
      // block and other threads can queue meanwhile.
      CSingleLock lock(&m_lock, TRUE);
      if (m_pending.empty()) break;
      pOb = m_pending.front();
      m_pending.pop_front();
    }
    // Entries without a use are dropped, not kept; InternAdvise queues the object anew at its
    // first use.
    if (pOb->m_dwUseCount == 0) continue;
    const CVariableRT* pVariable = FindVariable(pOb->m_dwVarId);
    if (pVariable == nullptr) {
      m_objects.RemoveKey(pOb->m_dwVarId);
      {
        CSingleLock lock(&m_lock, TRUE);
        // Further entries of the object have to go before the delete, or a later round would read
        // freed memory.
        std::erase(m_pending, pOb);
      }
      delete pOb;
      continue;
    }
    const bool bStandbyValue = pVariable->GetFlag(VARPAR_STANDBY) != 0;
    // Local values pass on every machine, others on the acting server, or on the standby server
    // when the variable carries VARPAR_STANDBY.
    if (!IsLocal(*pVariable) && !bActingServer && !(bStandby && bStandbyValue)) continue;
    auto pValue = std::make_unique<WS>(pVariable->GetDataType(), pVariable->GetId(), &pVariable->GetAddressInfo(),
                                       pVariable->GetIdDriverTyp(), 1);
    if (!FillWS(pOb->m_dwVarId, *pValue)) continue;
    (bStandby && bStandbyValue ? standby : normal).AddTail(pValue.release());
  }
  if (m_pProjekt != nullptr && (!normal.IsEmpty() || !standby.IsEmpty())) m_pfnRoad(*m_pProjekt, normal, standby);
}

// A null pointer leaves value or status as it is. Unlike Poke, this queues a used object even when
// nothing changed.
int CInternVarVerw::SetzeWert(DWORD dwVarId, const QV_CVariant* pValue, const DWORD* pdwStatus) {
  CInternVarOb* pOb = GetObjekt(dwVarId);
  if (pOb == nullptr || FindVariable(dwVarId) == nullptr) return 0;
  {
    CSingleLock lock(&m_lock, TRUE);
    if (pValue != nullptr) pOb->SetWert(*pValue);
    // The DWORD replaces all 64 status bits, so the upper half becomes 0.
    if (pdwStatus != nullptr) pOb->SetStatus(*pdwStatus);
  }
  if (pOb->m_dwUseCount > 0) Queue(pOb);
  return 1;
}

bool CInternVarVerw::SammleWerte(QV_CObList& records) const {
  // One lock over the whole walk keeps Poke and SetzeWert from changing values between two
  // records.
  CSingleLock lock(&m_lock, TRUE);
  for (POSITION pos = m_objects.GetStartPosition(); pos != nullptr;) {
    DWORD dwVarId = 0;
    CInternVarOb* pOb = nullptr;
    m_objects.GetNextAssoc(pos, dwVarId, pOb);
    if (pOb == nullptr || IsLocalVariable(dwVarId)) continue;
    records.AddTail(new QV_CSystemVarWert(dwVarId, pOb->m_value, pOb->m_ullStatus, pOb->m_dwSeconds, pOb->m_wMilliseconds));
  }
  return true;
}
