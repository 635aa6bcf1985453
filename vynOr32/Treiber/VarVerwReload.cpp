// The reload of a changed variable list: a temporary manager reads the new list and its drivers,
// types and variables are merged into the running manager, so that what did not change keeps
// its identity, its value and its connections. The long steps pause every few variables to answer
// what the drivers sent the main thread, so that the values go on flowing meanwhile.
#include <memory>
#include <set>
#include <vector>

#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/ReaMap.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Treiber/ReloadedVariables.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarValueSnapshot.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/Units.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// The project type whose reload only takes the new file stamp.
constexpr INT kProjectTypeNoMerge = 2;

bool IsNoMergeProject(CProjekt& projekt) {
  return projekt.GetProfileInt(u"DEFAULT", u"PROTYP", 0, FALSE) == kProjectTypeNoMerge;
}

template <class ITEM, class FIRST, class NEXT>
std::vector<ITEM*> Collect(FIRST first, NEXT next) {
  std::vector<ITEM*> items;
  POSITION pos = nullptr;
  for (ITEM* pItem = first(pos); pItem != nullptr; pItem = next(pos)) items.push_back(pItem);
  return items;
}

void Enter(CReloadedVariables::ByDriver& map, DWORD dwTrbId, CVariableRT& variable) {
  map[dwTrbId].SetAt(variable.GetId(), &variable);
}

// The system and math driver of a project whose variables reload: stopped and deleted before
// the merge with its states in a reload record, set up again from the merged variables, which
// takes the states back, and started once the connections have advised again.
class CSysMathReload {
 public:
  explicit CSysMathReload(CProjekt* pProjekt) : m_pProjekt(dynamic_cast<CProjektRT*>(pProjekt)) {
    CSysMathGlobal* pGlobal = m_pProjekt != nullptr ? m_pProjekt->GetSysMath() : nullptr;
    if (pGlobal == nullptr || !Entry().pfnBeforeReload) return;
    m_pRecord = Entry().pfnBeforeReload(*pGlobal);
    m_pProjekt->DeleteSysMath(FALSE);
  }
  ~CSysMathReload() {
    if (m_pRecord != nullptr && Entry().pfnDeleteReloadRecord) Entry().pfnDeleteReloadRecord(m_pRecord);
  }
  CSysMathReload(const CSysMathReload&) = delete;
  CSysMathReload& operator=(const CSysMathReload&) = delete;

  void SetUp(const CReloadedVariables& variables) {
    if (m_pRecord == nullptr) return;
    m_pProjekt->CreateSysMath(FALSE);
    if (CSysMathGlobal* pGlobal = m_pProjekt->GetSysMath(); pGlobal != nullptr && Entry().pfnAfterReload)
      Entry().pfnAfterReload(*pGlobal, *m_pRecord, variables);
  }
  void Go() {
    CSysMathGlobal* pGlobal = m_pRecord != nullptr ? m_pProjekt->GetSysMath() : nullptr;
    if (pGlobal != nullptr && Entry().pfnGo) Entry().pfnGo(*pGlobal);
  }

 private:
  static const CSysMathEntry& Entry() { return GetProjektModules().sysMath; }

  CProjektRT* m_pProjekt;
  CReLoadSysMath* m_pRecord = nullptr;
};

}  // namespace

BOOL CVarVerw::IsChanged() {
  return m_pProjekt != nullptr && (m_file.IsFileChanged(DATEI_COMPILE_SYSTEM_DIR) || m_pReaMap->IsFileChanged());
}

BOOL CVarVerw::IsVariablesFileChanged() { return m_pProjekt != nullptr && m_file.IsFileChanged(DATEI_COMPILE_SYSTEM_DIR); }

void CVarVerw::MergeRema() {
  if (!m_pReaMap->IsFileChanged()) return;
  ModuleObjectPtr<CReaMap> pFresh(new CReaMap(m_pProjekt));
  pFresh->LoadFile(0);
  if (!pFresh->StampDiffers(*m_pReaMap)) return;
  pFresh->TakeOverStates(*m_pReaMap);
  // The old matrices go only once no holder refers to them any more; a script may still hold
  // them, or the old manager, as objects without module.
  ModuleObjectPtr<CReaMap> pOld = std::move(m_pReaMap);
  m_pReaMap = std::move(pFresh);
  auto attach = [](CVariableRT* pVariable) {
    if (CVarMatrixState* pState = pVariable != nullptr ? pVariable->GetMatrixState() : nullptr)
      pState->AttachMatrix(pVariable);
  };
  POSITION pos = nullptr;
  for (CVariableRT* pVariable = GetFirstVariableRT(pos); pVariable != nullptr; pVariable = GetNextVariableRT(pos))
    attach(pVariable);
  // Parked variables may still be evaluated by those who hold them.
  for (CVariableBase* pParked : m_parkedVariables) attach(dynamic_cast<CVariableRT*>(pParked));
}

BOOL CVarVerw::Reload(BOOL& bChanged, CReloadContext* pContext) {
  bChanged = FALSE;
  if (m_pProjekt == nullptr) return TRUE;
  MergeRema();
  if (!m_file.IsFileChanged(DATEI_COMPILE_SYSTEM_DIR)) {
    MergeCounters(nullptr);
    return TRUE;
  }
  CVarVerw temp(m_pProjekt, TRUE);
  BOOL bResult = temp.LoadFile(0);
  if (IsNoMergeProject(*m_pProjekt)) {
    m_file.CopyStamp(temp.m_file);
    return bResult;
  }
  if (!bResult) return FALSE;
  CSysMathReload sysMath(m_pProjekt);
  // Within the project's reload the values are written back once every list has reloaded, and
  // handed to the connections at its end; else right after the merge.
  auto pSnapshot = std::make_unique<CVarValueSnapshot>(*this, pContext != nullptr ? &pContext->GetReAdviseValues() : nullptr);
  AnswerPendingSends();
  CReloadedVariables reloaded;
  std::set<DWORD> newDrivers;
  std::set<DWORD> newTypes;
  std::set<DWORD> typeChanges;
  bResult = MergeNewDrivers(temp, newDrivers) && MergeNewTypes(temp, newTypes, typeChanges) &&
            MergeVariables(temp, reloaded, bChanged) && MergeChangedTypes(temp, newTypes, typeChanges) &&
            MergeDrivers(temp, reloaded, newDrivers, typeChanges);
  // The variables of a new or replaced type refer to the type that is here now.
  AdoptOwnTypes();
  if (bResult) {
    MergeCounters(&temp);
    m_file.CopyStamp(temp.m_file);
  }
  m_pUnits->CopyFrom(*temp.m_pUnits);
  ApplySecondaryUnits();
  if (pContext != nullptr)
    pContext->AddStep(pSnapshot.release());
  else
    pSnapshot->Execute();
  Start(TRUE);
  sysMath.SetUp(reloaded);
  if (CVerbindungsListe* pListe = GetVerbindungsListe()) {
    pListe->RebuildSBVerbindung();
    pListe->AdvisePending(TRUE, FALSE);
  }
  sysMath.Go();
  RefreshAllocations();
  RefreshArchives();
  return bResult;
}

void CVarVerw::MergeCounters(CVarVerw* pTemp) {
  const CCounterGroupsEntry& counters = GetProjektModules().counterGroups;
  if (m_pCounterGroups == nullptr || !counters.pfnTakeOver || IsNoMergeProject(*m_pProjekt)) return;
  std::unique_ptr<CZWRemaMap, void (*)(CZWRemaMap*)> pLoaded(nullptr, counters.pfnDelete);
  CZWRemaMap* pFresh = pTemp != nullptr ? pTemp->m_pCounterGroups : nullptr;
  if (pTemp == nullptr && counters.pfnIsFileChanged(*m_pCounterGroups)) {
    pLoaded.reset(counters.pfnCreate(*m_pProjekt));
    counters.pfnLoad(*pLoaded);
    pFresh = pLoaded.get();
  }
  if (pFresh == nullptr || !counters.pfnTakeOver(*pFresh, *m_pCounterGroups)) return;
  // The running groups stop polling at once and go with the temporary manager or here.
  counters.pfnRemoveAll(*m_pCounterGroups);
  if (pTemp != nullptr) {
    std::swap(m_pCounterGroups, pTemp->m_pCounterGroups);
  } else {
    counters.pfnDelete(m_pCounterGroups);
    m_pCounterGroups = pLoaded.release();
  }
  POSITION pos = nullptr;
  for (CVariableRT* pVariable = GetFirstVariableRT(pos); pVariable != nullptr; pVariable = GetNextVariableRT(pos)) {
    if (pVariable->GetCounterGroup() != 0 && counters.pfnRegisterVariable(*m_pCounterGroups, *pVariable))
      pVariable->SetAdvised(TRUE);
  }
  if (pTemp == nullptr) counters.pfnStartPolling(*m_pCounterGroups);
}

void CVarVerw::RefreshAllocations() {
  const CAllocationsEntry& allocations = GetProjektModules().allocations;
  if (CZuweisListe* pList = m_pProjekt->GetAllocationModule(); pList != nullptr && allocations.pfnReload)
    allocations.pfnReload(*pList);
}

void CVarVerw::RefreshArchives() {
  const CArchivesEntry& archives = GetProjektModules().archives;
  if (CArchivVerw* pVerw = m_pProjekt->GetArchivVerw(); pVerw != nullptr && archives.pfnRefreshVariableLinks)
    archives.pfnRefreshVariableLinks(*pVerw);
}

// A driver new to the list moves here and starts; its variables follow with the variables.
BOOL CVarVerw::MergeNewDrivers(CVarVerw& temp, std::set<DWORD>& newDrivers) {
  BOOL bResult = TRUE;
  for (CTrb* pTrb : temp.TrbsInIdOrder()) {
    if (GetTrb(pTrb->GetDriverId()) != nullptr) continue;
    BOOL bAdded = FALSE;
    AddTrb(pTrb, &bAdded);
    if (!bAdded) {
      bResult = FALSE;
      continue;
    }
    newDrivers.insert(pTrb->GetDriverId());
    // A placeholder of the same id stays in the temporary manager, which releases it.
    temp.m_trbs.Remove(pTrb->GetDriverId(), pTrb->GetName());
    pTrb->RemoveAllVariables();
    auto* pPlaceholder = new CTrb(pTrb->GetProjekt(), pTrb->GetFileName(), pTrb->GetName());
    pPlaceholder->SetDriverId(pTrb->GetDriverId());
    temp.m_trbs.Add(pPlaceholder->GetDriverId(), pPlaceholder->GetName(), pPlaceholder);
    if (pTrb->IsExternalKind() && !pTrb->Start(CCmdDrv::RUN_STATE_DEFAULT)) bResult = FALSE;
  }
  return bResult;
}

BOOL CVarVerw::TakeType(CVarVerw& temp, CBaseType* pType) {
  temp.RemoveType(pType);
  if (AddType(pType)) return TRUE;
  temp.AddType(pType);
  return FALSE;
}

// A type new to the list moves here, and the drivers of its variables hear of new types; a type
// of a known id is left to MergeChangedTypes.
BOOL CVarVerw::MergeNewTypes(CVarVerw& temp, std::set<DWORD>& added, std::set<DWORD>& typeChanges) {
  for (CBaseType* pType : Collect<CBaseType>([&](POSITION& pos) { return temp.GetFirstType(pos); },
                                             [&](POSITION& pos) { return temp.GetNextType(pos); })) {
    if (GetType(pType->GetId()) != nullptr) continue;
    if (!TakeType(temp, pType)) return FALSE;
    added.insert(pType->GetId());
  }
  // The new list's variables looked their types up here while they were read, before the new
  // types moved in: their type ids tell.
  POSITION pos = nullptr;
  for (CVariableRT* pVariable = temp.GetFirstVariableRT(pos); pVariable != nullptr && !added.empty();
       pVariable = temp.GetNextVariableRT(pos)) {
    if (added.count(pVariable->GetTypeRef().GetTypeId()) != 0) typeChanges.insert(pVariable->GetTrbId());
  }
  return TRUE;
}

// A type the new list replaces or lacks is parked; the replacing one moves here. Any such change
// reaches every driver.
BOOL CVarVerw::MergeChangedTypes(CVarVerw& temp, const std::set<DWORD>& newTypes, std::set<DWORD>& typeChanges) {
  BOOL bResult = TRUE;
  BOOL bChanged = FALSE;
  for (CBaseType* pType : Collect<CBaseType>([&](POSITION& pos) { return GetFirstType(pos); },
                                             [&](POSITION& pos) { return GetNextType(pos); })) {
    if (newTypes.count(pType->GetId()) != 0) continue;
    CBaseType* pFresh = temp.GetType(pType->GetId());
    if (pFresh != nullptr && !pType->IsReplacedBy(*pFresh)) continue;
    RemoveType(pType);
    pType->LeaveModule();
    m_parkedTypes.push_back(pType);
    bChanged = TRUE;
    if (pFresh != nullptr && !TakeType(temp, pFresh)) bResult = FALSE;
  }
  if (bChanged)
    for (CTrb* pTrb : TrbsInIdOrder()) typeChanges.insert(pTrb->GetDriverId());
  return bResult;
}

// The new list's variables resolved their types in the running manager while they were read;
// their type ids name the types of the new list.
BOOL CVarVerw::TypeReplaced(const CVarVerw& temp, const CVariableRT& current, const CVariableRT& fresh) {
  const DWORD dwTypeId = fresh.GetTypeRef().GetTypeId();
  if (current.GetTypeRef().GetTypeId() != dwTypeId) return TRUE;
  const CBaseType* pCurrent = current.GetDataTyp();
  const CBaseType* pFresh = temp.GetType(dwTypeId);
  return pCurrent != nullptr && pFresh != nullptr && pCurrent->IsReplacedBy(*pFresh);
}

void CVarVerw::AdoptOwnTypes() {
  POSITION pos = nullptr;
  for (CVariableRT* pVariable = GetFirstVariableRT(pos); pVariable != nullptr; pVariable = GetNextVariableRT(pos)) {
    CBaseType* pOwn = GetType(pVariable->GetTypeRef().GetTypeId());
    if (pOwn != nullptr && pOwn != pVariable->GetDataTyp()) pVariable->SetDataTyp(pOwn);
  }
}

BOOL CVarVerw::MergeVariables(CVarVerw& temp, CReloadedVariables& reloaded, BOOL& bChanged) {
  CVerbindungsListe* pListe = GetVerbindungsListe();
  CVarRTMap removed;
  for (CVariableRT* pVariable : Collect<CVariableRT>([&](POSITION& pos) { return GetFirstVariableRT(pos); },
                                                      [&](POSITION& pos) { return GetNextVariableRT(pos); })) {
    if (temp.FindVariableRT(pVariable->GetId()) != nullptr) continue;
    pVariable->SetOffWithAlternateValue(&temp);
    removed.SetAt(pVariable->GetId(), pVariable);
    Enter(reloaded.removed, pVariable->GetTrbId(), *pVariable);
    RemoveVariable(pVariable);
    Park(pVariable);
    if (pListe != nullptr) pListe->ReplaceVariableAll(pVariable, nullptr, TRUE);
    bChanged = TRUE;
  }
  int nCompared = 0;
  for (CVariableRT* pFresh : Collect<CVariableRT>([&](POSITION& pos) { return temp.GetFirstVariableRT(pos); },
                                                   [&](POSITION& pos) { return temp.GetNextVariableRT(pos); })) {
    if (++nCompared % kVariablesPerStep == 0) AnswerPendingSends();
    CVariableRT* pCurrent = FindVariableRT(pFresh->GetId());
    if (pCurrent == nullptr) {
      TakeVariable(temp, *pFresh);
      if (CVarMatrixState* pState = pFresh->GetMatrixState()) pState->AttachMatrix(pFresh);
      pFresh->UpdateAdviseNeed();
      Enter(reloaded.added, pFresh->GetTrbId(), *pFresh);
      bChanged = TRUE;
    } else if (TypeReplaced(temp, *pCurrent, *pFresh) || pFresh->PropertiesDiffer(*pCurrent)) {
      MergeVariable(temp, *pCurrent, *pFresh, removed, reloaded, bChanged);
    }
  }
  if (pListe != nullptr && !removed.IsEmpty()) pListe->UnadviseVariables(removed, TRUE, TRUE);
  return TRUE;
}

// The current variable decides whether the new object replaces it; a replaced one is parked,
// and the new one takes over its state, its value users and the matrices that refer to it. A
// variable that moved to another driver is unadvised at its old one.
void CVarVerw::MergeVariable(CVarVerw& temp, CVariableRT& current, CVariableRT& fresh, CVarRTMap& removed,
                             CReloadedVariables& reloaded, BOOL& bChanged) {
  if (!current.ReloadFrom(&temp, fresh)) {
    Enter(reloaded.changed, current.GetTrbId(), current);
    return;
  }
  if (current.GetTrbId() != fresh.GetTrbId()) {
    removed.SetAt(current.GetId(), &current);
    Enter(reloaded.removed, current.GetTrbId(), current);
    Enter(reloaded.added, fresh.GetTrbId(), fresh);
  } else {
    Enter(reloaded.changed, fresh.GetTrbId(), fresh);
  }
  if (CVerbindungsListe* pListe = GetVerbindungsListe()) pListe->ReplaceVariableAll(&current, &fresh, TRUE);
  RemoveVariable(&current);
  Park(&current);
  TakeVariable(temp, fresh);
  fresh.TakeValueUsers(current);
  CVariableRT::RelinkReferences(fresh, current);
  bChanged = TRUE;
}

void CVarVerw::TakeVariable(CVarVerw& temp, CVariableRT& fresh) {
  temp.RemoveVariable(&fresh);
  if (CBaseType* pOwn = GetType(fresh.GetTypeRef().GetTypeId()); pOwn != nullptr && pOwn != fresh.GetDataTyp())
    fresh.SetDataTyp(pOwn);
  AddVariable(&fresh);
}

// A driver the new list lacks stops, is parked, and leaves every connection. A driver both
// lists hold takes changed settings, and its plug-in hears what changed for it.
BOOL CVarVerw::MergeDrivers(CVarVerw& temp, const CReloadedVariables& reloaded, const std::set<DWORD>& newDrivers,
                            const std::set<DWORD>& typeChanges) {
  BOOL bResult = TRUE;
  CVerbindungsListe* pListe = GetVerbindungsListe();
  for (CTrb* pTrb : TrbsInIdOrder()) {
    const DWORD dwId = pTrb->GetDriverId();
    if (temp.GetTrb(dwId) != nullptr) continue;
    if (dwId == m_dwCurrentTrb) m_dwCurrentTrb = TRB_ID_NONE;
    if (!pTrb->Stop()) bResult = FALSE;
    m_trbs.Remove(dwId, pTrb->GetName());
    m_parkedTrbs.push_back(pTrb);
    if (pListe != nullptr) pListe->ForAllSetDriver(dwId, nullptr);
  }
  for (CTrb* pFresh : temp.TrbsInIdOrder()) {
    const DWORD dwId = pFresh->GetDriverId();
    CTrb* pTrb = GetTrb(dwId);
    if (pTrb == nullptr || newDrivers.count(dwId) != 0) continue;
    AnswerPendingSends();
    const BOOL bNewSettings = pFresh->IsChangedSince(pTrb);
    if (bNewSettings) pTrb->CopySettings(*pFresh);
    const BOOL bNewTypes = typeChanges.count(dwId) != 0;
    if (bNewTypes) pTrb->TakeTypeInfo(*pFresh);
    CStringList files;
    pTrb->GetChangedDriverFiles(files);
    if (!pTrb->IsConnected()) continue;
    pTrb->ReloadDriver(bNewSettings, bNewTypes, CReloadedVariables::Of(reloaded.changed, dwId),
                       CReloadedVariables::Of(reloaded.removed, dwId), CReloadedVariables::Of(reloaded.added, dwId),
                       files);
    pTrb->UpdateDriverFileTimes();
  }
  return bResult;
}

void CVarVerw::Park(CVariableBase* pVariable) { m_parkedVariables.push_back(pVariable); }

void CVarVerw::AnswerPendingSends() {
  MSG msg;
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
}
