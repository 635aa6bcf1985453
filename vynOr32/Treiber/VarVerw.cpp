/*
 * Holds a project's variables, data types and drivers, loads them from the variable list and
 * brings them to life. Serialize reads drivers before types and variables, because a variable is
 * accepted only if its driver is already known. AddVariable and RemoveVariable keep several
 * indexes over the same objects in step: the id map, the running variables, the names, the standby
 * variables and the driver's own list. Start then links matrices, connects variables, renews the
 * history, and starts the drivers and the polling. Objects leave in two steps, first out of the
 * indexes and then through ReleaseModule, since scripts may still hold them.
 */
#include "vynor/Treiber/VarVerw.h"

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/exact_cast.h"
#include "platform/kernel.h"
#include "qvtools/QV_Array.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/HDNet.h"
#include "vynor/Treiber/HDWerte.h"
#include "vynor/Treiber/StatusBits.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/ValueWrite.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/ReaMa/ReaMap.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/Units.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Treiber/TreiberMaps.h"

namespace {

// The pause that gives the plug-ins' threads time to settle between drivers.
constexpr DWORD kDriverPauseMs = 10;

// The value under the key, or null.
template <class MAP>
auto Found(const MAP& map, DWORD dwKey) {
  MapValue<MAP> pValue = nullptr;
  return map.Lookup(dwKey, pValue) ? pValue : nullptr;
}

// Calls fn(id, variable) for every running variable in walk order: those of their own map, or
// without one, every variable.
template <class FN>
void ForEachVariableRT(const CIdMap<CVariableBase*>& all, const CIdMap<CVariableRT*>& own, bool bOwn, FN fn) {
  // The cast in the second branch holds because AddVariable calls MakeOwnRTMap before the first
  // variable that is not a CVariableRT enters the common map.
  if (bOwn)
    ForEachAssoc(own, fn);
  else
    ForEachAssoc(all, [&](DWORD dwId, CVariableBase* pVariable) { fn(dwId, static_cast<CVariableRT*>(pVariable)); });
}

// "name[i]": the name and i; FALSE for any other form.
BOOL SplitIndexedName(const CString& text, CString& name, int& nIndex) {
  const int nOpen = text.Find(u'[');
  // nOpen <= 0 rejects a missing bracket as well as an empty name, and nOpen + 3 leaves room for
  // one digit and the closing bracket. For "ab[12]" nOpen is 2 and the length 6, so the digits are
  // the 6 - 2 - 2 = 2 characters from position 3.
  if (nOpen <= 0 || text.GetLength() < nOpen + 3 || text[text.GetLength() - 1] != u']') return FALSE;
  const CString digits = text.Mid(nOpen + 1, text.GetLength() - nOpen - 2);
  for (int i = 0; i < digits.GetLength(); ++i)
    if (digits[i] < u'0' || digits[i] > u'9') return FALSE;
  name = text.Left(nOpen);
  nIndex = 0;
  for (int i = 0; i < digits.GetLength(); ++i) {
    nIndex = nIndex * 10 + (digits[i] - u'0');
    // Checked after each digit, so the next step computes at most 0x7FFFFFF * 10 + 9 = 1342177279,
    // which still fits an int. The name is already written by now, so callers may use the results
    // only after TRUE.
    if (nIndex > 0x7FFFFFF) return FALSE;
  }
  return TRUE;
}

}  // namespace

CVarVerw::CVarVerw(CProjekt* pProjekt, BOOL bTemporary)
    : m_pProjekt(pProjekt),
      m_bTemporary(bTemporary),
      m_pUnits(std::make_unique<CUnitMgr>(pProjekt)),
      m_pReaMap(new CReaMap(pProjekt)) {
  InitAutomation(0, nullptr);
  m_pVbaDrivers->SetOwner(this);
  m_pVbaTypes->SetOwner(this);
  if (pProjekt != nullptr && GetProjektModules().counterGroups.pfnCreate)
    m_pCounterGroups = GetProjektModules().counterGroups.pfnCreate(*pProjekt);
  // The cast also gives null for a null project. A history is created only for a running project
  // whose manager is not temporary, and it exists before the module is registered.
  auto* pProjektRT = dynamic_cast<CProjektRT*>(pProjekt);
  if (pProjektRT != nullptr && !bTemporary &&
      (CHDWerteMap::LoadsLocally(*pProjektRT) || pProjektRT->IsStandbyServer()))
    m_pHistory = std::make_unique<CHDWerteMap>(pProjektRT);
  // The result is kept so that DetachModule unregisters only what was registered here.
  m_bHistoryModule = pProjektRT != nullptr && !bTemporary && hd_net::RegisterModule(*this);
}

CVarVerw::~CVarVerw() { CVarVerw::DetachModule(); }

// Can run ahead of the destructor, which calls it again: the flag is cleared, the pointers are
// reset and the counter groups are exchanged for null, so the second pass finds nothing left to
// release.
void CVarVerw::DetachModule() {
  // Only a registered module touches the project, which a manager without one may outlive.
  if (m_bHistoryModule) hd_net::UnregisterModule(*this);
  m_bHistoryModule = false;
  m_pHistory.reset();
  Clear();
  m_pVbaDrivers.reset();
  m_pVbaTypes.reset();
  if (m_pCounterGroups != nullptr)
    GetProjektModules().counterGroups.pfnDelete(std::exchange(m_pCounterGroups, nullptr));
}

// Goes from the users to what they use: the counter groups, whose poll thread reads drivers and
// variables, then the history, the variables, the types, the drivers and last the matrices.
void CVarVerw::Clear() {
  if (m_pCounterGroups != nullptr) GetProjektModules().counterGroups.pfnRemoveAll(*m_pCounterGroups);
  if (m_pHistory) m_pHistory->RemoveAll();
  m_dwCurrentTrb = 0xFFFFFFFF;
  m_standby.RemoveAll();
  // The drivers forget their variables before the loop below releases them.
  for (int i = 0; i < GetTrbCount(); ++i) GetTrbAt(i)->RemoveAllVariables();
  POSITION pos = nullptr;
  // A script may hold a variable: it outlives the manager as a variable without module.
  for (CVariableBase* pVariable = GetFirstVariable(pos); pVariable != nullptr; pVariable = GetNextVariable(pos))
    pVariable->ReleaseModule();
  // The map is emptied only after the walk, because pos steps through its nodes; the released
  // variables themselves are not touched again.
  m_variables.RemoveAll();
  // m_bOwnRTMap keeps its value, so a manager that has once split its maps goes on filling both.
  m_variablesRT.RemoveAll();
  m_variablesRTById.clear();
  m_names.Clear();
  // A script may hold a type (or its member): it outlives the manager as one without module.
  for (CBaseType* pType = GetFirstType(pos); pType != nullptr; pType = GetNextType(pos)) pType->ReleaseModule();
  m_types.RemoveAll();
  m_typeNames.RemoveAll();
  m_typeOrder.RemoveAll();
  for (CVariableBase* pVariable : m_parkedVariables) pVariable->ReleaseModule();
  m_parkedVariables.clear();
  for (CBaseType* pType : m_parkedTypes) pType->ReleaseModule();
  m_parkedTypes.clear();
  DeleteTrbs();
  // A script may hold a driver too.
  for (CTrb* pTrb : m_parkedTrbs) {
    pTrb->ReleaseModule();
    Sleep(1);
  }
  m_parkedTrbs.clear();
  m_pReaMap->DeleteAll();
}

void CVarVerw::DeleteTrbs() {
  // Takes index 0 each time because Remove shortens the table. The id and name are read before
  // ReleaseModule, after which the driver may no longer exist.
  while (GetTrbCount() > 0) {
    CTrb* pTrb = GetTrbAt(0);
    m_trbs.Remove(pTrb->GetDriverId(), pTrb->GetName());
    pTrb->ReleaseModule();
    Sleep(1);
  }
  m_dwCurrentTrb = 0xFFFFFFFF;
}

// Takes the variable out of the indexes but does not release it; that is left to the caller, as in
// RemoveAllVariablesOfTrb. A different object that merely carries the same id is ignored.
void CVarVerw::RemoveVariable(CVariableBase* pVariable) {
  if (pVariable == nullptr || GetVariableById(pVariable->GetId()) != pVariable) return;
  const DWORD dwId = pVariable->GetId();
  m_variables.RemoveKey(dwId);
  RemoveVariableRT(dwId);
  m_standby.RemoveKey(dwId);
  m_names.Remove(pVariable);
  if (CTrb* pTrb = GetTrb(pVariable->GetTrbId()); pTrb != nullptr) pTrb->RemoveVariable(dwId);
}

void CVarVerw::RemoveAllVariablesOfTrb(CTrb* pTrb) {
  // Collected first, because RemoveVariable changes the map that the walk steps through.
  std::vector<CVariableBase*> variables;
  POSITION pos = nullptr;
  for (CVariableBase* pVariable = GetFirstVariable(pos); pVariable != nullptr; pVariable = GetNextVariable(pos))
    if (pVariable->GetTrbId() == pTrb->GetDriverId()) variables.push_back(pVariable);
  for (CVariableBase* pVariable : variables) {
    RemoveVariable(pVariable);
    pVariable->ReleaseModule();
  }
  // RemoveVariable has already taken out the ids it handled; this also clears entries the driver
  // holds without a matching variable here.
  pTrb->RemoveAllVariables();
}

void CVarVerw::RemoveTrb(CTrb* pTrb) {
  if (pTrb == nullptr || GetTrb(pTrb->GetDriverId()) != pTrb) return;
  RemoveAllVariablesOfTrb(pTrb);
  // The driver must be out of the table before the current one is chosen anew: SetCurrentTrb
  // without names picks the first entry, which could otherwise be the driver about to be released.
  m_trbs.Remove(pTrb->GetDriverId(), pTrb->GetName());
  if (pTrb->GetDriverId() == m_dwCurrentTrb) SetCurrentTrb(nullptr, nullptr);
  pTrb->ReleaseModule();
}

BOOL CVarVerw::RemoveTrbById(DWORD dwId) {
  CTrb* pTrb = GetTrb(dwId);
  if (pTrb == nullptr) return FALSE;
  RemoveTrb(pTrb);
  return TRUE;
}

// Without both names the first driver in the table becomes current. With a name given, a search
// that finds nothing sets 0xFFFFFFFF, so the former choice is lost as well.
DWORD CVarVerw::SetCurrentTrb(LPCWSTR pszFileName, LPCWSTR pszName) {
  if (pszFileName == nullptr && pszName == nullptr)
    m_dwCurrentTrb = GetTrbCount() > 0 ? GetTrbAt(0)->GetDriverId() : 0xFFFFFFFF;
  else
    m_dwCurrentTrb = FindTrbId(pszFileName, pszName);
  return m_dwCurrentTrb;
}

void CVarVerw::AddVariable(CVariableBase* pVariable) {
  AddVariable(pVariable, CVarNameIndex::HashOf(pVariable->GetName()));
}

// Enters the variable under its id; a different variable with that id is taken out of the indexes
// and released. nNameHash must be HashOf the variable's own name, since the name index files it
// under that value.
void CVarVerw::AddVariable(CVariableBase* pVariable, UINT nNameHash) {
  CVariableBase* pOld = nullptr;
  const BOOL bReplaces = m_variables.Lookup(pVariable->GetId(), pOld) && pOld != pVariable;
  auto* pRuntime = vyn::ExactOrDynamicCast<CVariableRT>(pVariable);
  // The split has to come before the common map changes, as MakeOwnRTMap casts its entries to
  // CVariableRT. A replacement splits too: SetAt on the common map reuses the old node in place,
  // while the running variables lose the old entry and gain a new one, so the two walk orders can
  // part from here on.
  if (!m_bOwnRTMap && (bReplaces || pRuntime == nullptr)) MakeOwnRTMap();
  if (bReplaces) {
    // Everything that needs pOld's name, id or driver comes before ReleaseModule, which may end
    // the object.
    m_names.Remove(pOld);
    RemoveVariableRT(pOld->GetId());
    m_standby.RemoveKey(pOld->GetId());
    if (CTrb* pTrb = GetTrb(pOld->GetTrbId()); pTrb != nullptr) pTrb->RemoveVariable(pOld->GetId());
    pOld->ReleaseModule();
  }
  m_variables.SetAt(pVariable->GetId(), pVariable);
  m_names.Set(pVariable, nNameHash);
  GrowHashTable(m_variables);
  // A variable that is not a running one enters neither the running nor the standby indexes, yet
  // its driver still learns its id, with a null pointer beside it.
  if (pRuntime != nullptr) {
    SetVariableRT(pVariable->GetId(), pRuntime);
    if (pVariable->GetFlag(VARPAR_STANDBY)) m_standby.SetAt(pVariable->GetId(), pRuntime);
  }
  if (CTrb* pTrb = GetTrb(pVariable->GetTrbId()); pTrb != nullptr) pTrb->AddVariable(pVariable->GetId(), pRuntime);
}

CVariableRT* CVarVerw::FindVariableRTInMap(DWORD dwId) const {
  return m_bOwnRTMap ? Found(m_variablesRT, dwId) : static_cast<CVariableRT*>(Found(m_variables, dwId));
}

// Without a map of its own the variable must already be in m_variables, because GrowIndex fills
// the new slots from there.
void CVarVerw::SetVariableRT(DWORD dwId, CVariableRT* pVariable) {
  if (m_bOwnRTMap) {
    m_variablesRT.SetAt(dwId, pVariable);
    GrowHashTable(m_variablesRT);
  }
  if (dwId < m_variablesRTById.size()) {
    m_variablesRTById[dwId] = pVariable;
    return;
  }
  // The index grows to ids up to twice the count; an id beyond stays in the map alone.
  const std::size_t nLimit = IndexLimit(0);
  // The slot is not written directly: GrowIndex walks the map, which already holds this variable.
  // With a count of 100 the limit is 2 * 100 + 1024 = 1224, so id 1000 gets a slot and id 5000
  // does not.
  if (dwId < nLimit) GrowIndex(nLimit);
}

// nMore counts variables about to be added, so that LoadVariables can size the index before they
// arrive. The limit ties the array's memory to the number of variables, not to the largest id.
std::size_t CVarVerw::IndexLimit(INT_PTR nMore) const {
  return 2 * static_cast<std::size_t>(GetVariableRTCount() + nMore) + 1024;
}

void CVarVerw::GrowIndex(std::size_t nSize) {
  const std::size_t nOld = m_variablesRTById.size();
  if (nSize <= nOld) return;
  m_variablesRTById.resize(nSize, nullptr);
  // Slots below nOld are kept current by SetVariableRT and RemoveVariableRT, so just the new ones
  // are filled. Ids past the end are left out and have to be looked up in the map.
  ForEachVariableRT(m_variables, m_variablesRT, m_bOwnRTMap, [&](DWORD dwKey, CVariableRT* pEntry) {
    if (dwKey >= nOld && dwKey < m_variablesRTById.size()) m_variablesRTById[dwKey] = pEntry;
  });
}

// Copies the running variables out of the common map while its entries are still all CVariableRT,
// and keeps their walk order.
void CVarVerw::MakeOwnRTMap() {
  std::vector<std::pair<DWORD, CVariableRT*>> walk;
  walk.reserve(static_cast<std::size_t>(m_variables.GetCount()));
  ForEachVariableRT(m_variables, m_variablesRT, false,
                    [&](DWORD dwId, CVariableRT* pVariable) { walk.emplace_back(dwId, pVariable); });
  m_variablesRT.RemoveAll();
  // The same table size sends each id to the same bucket as in the common map; entering the walk
  // in reverse restores the order only under that condition.
  m_variablesRT.InitHashTable(m_variables.GetHashTableSize(), FALSE);
  // A bucket walks from its newest entry to its oldest, so entering them last walked first
  // gives every bucket its order again.
  for (auto it = walk.rbegin(); it != walk.rend(); ++it) m_variablesRT.SetAt(it->first, it->second);
  // Set last, so that the walk above and the lookups read the common map until the copy is
  // complete.
  m_bOwnRTMap = true;
}

// Without an own map only the index slot is cleared here; taking the entry out of m_variables is
// the caller's part.
void CVarVerw::RemoveVariableRT(DWORD dwId) {
  if (m_bOwnRTMap) m_variablesRT.RemoveKey(dwId);
  if (dwId < m_variablesRTById.size()) m_variablesRTById[dwId] = nullptr;
}

// pos belongs to the map that m_bOwnRTMap selects, so AddVariable must not split the maps while
// such a walk is under way.
CVariableRT* CVarVerw::GetFirstVariableRT(POSITION& pos) const {
  pos = m_bOwnRTMap ? m_variablesRT.GetStartPosition() : m_variables.GetStartPosition();
  return GetNextVariableRT(pos);
}

CVariableRT* CVarVerw::GetNextVariableRT(POSITION& pos) const {
  // Without a map of their own every variable is a running one.
  return m_bOwnRTMap ? NextAssoc(m_variablesRT, pos) : static_cast<CVariableRT*>(NextAssoc(m_variables, pos));
}

CVariableRT* CVarVerw::GetFirstStandbyVariable(POSITION& pos) const {
  pos = m_standby.GetStartPosition();
  return GetNextStandbyVariable(pos);
}

CVariableRT* CVarVerw::GetNextStandbyVariable(POSITION& pos) const {
  return NextAssoc(m_standby, pos);
}

// ---- drivers ----

DWORD CVarVerw::AddTrb(CTrb* pTrb, BOOL* pbAdded) {
  if (pbAdded != nullptr) *pbAdded = FALSE;
  if (pTrb == nullptr || GetTrb(pTrb->GetDriverId()) != nullptr) return 0xFFFFFFFF;
  const DWORD dwId = pTrb->GetDriverId();
  m_trbs.Add(dwId, pTrb->GetName(), pTrb);
  m_dwCurrentTrb = dwId;
  if (pbAdded != nullptr) *pbAdded = TRUE;
  return dwId;
}

CTrb* CVarVerw::GetTrb(DWORD dwId) const {
  CTrb* pTrb = nullptr;
  return m_trbs.Lookup(dwId, pTrb) ? pTrb : nullptr;
}

// The driver name must match exactly, the file name without regard to case. A null argument stands
// for an empty string, not for "any".
CTrb* CVarVerw::FindTrb(LPCWSTR pszFileName, LPCWSTR pszName) const {
  const CString name(pszName ? pszName : u""), fileName(pszFileName ? pszFileName : u"");
  for (int i = 0; i < GetTrbCount(); ++i) {
    CTrb* pTrb = GetTrbAt(i);
    if (pTrb->GetName() == name && pTrb->GetFileName().CompareNoCase(fileName) == 0) return pTrb;
  }
  return nullptr;
}

DWORD CVarVerw::FindTrbId(LPCWSTR pszFileName, LPCWSTR pszName) const {
  const CTrb* pTrb = FindTrb(pszFileName, pszName);
  return pTrb != nullptr ? pTrb->GetDriverId() : 0xFFFFFFFF;
}

CTrb* CVarVerw::FindTrbByName(LPCWSTR pszName) const {
  const CString name(pszName ? pszName : u"");
  CTrb* pFound = nullptr;
  for (int i = 0; i < GetTrbCount(); ++i) {
    CTrb* pTrb = GetTrbAt(i);
    // Several drivers may share a name under different files; the lowest id wins, whatever the
    // order of the table.
    if (pTrb->GetName() == name && (pFound == nullptr || pTrb->GetDriverId() < pFound->GetDriverId())) pFound = pTrb;
  }
  return pFound;
}

CTrb* CVarVerw::GetTrbAt(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetTrbCount()) return nullptr;
  return const_cast<CIndexedObArray<DWORD, CString, CTrb>&>(m_trbs).GetAt(nIndex);
}

// The matrix links come first, so the variables already carry their advised and dependents flags
// when they join the connection. With bRestart the drivers are not started here.
BOOL CVarVerw::Start(BOOL bRestart) {
  CVerbindungsListe* pListe = GetVerbindungsListe();
  CVerbindung* pConnection = CVerbindung::CreateVerbindung(pListe, VERB_KIND_SYSTEM, u"", 0, nullptr, nullptr);
  LinkMatrixDependencies();
  int nCount = 0;
  POSITION pos = nullptr;
  for (CVariableRT* pVariable = GetFirstVariableRT(pos); pVariable != nullptr; pVariable = GetNextVariableRT(pos)) {
    if (pListe != nullptr) pListe->ConnectVariable(pVariable, pConnection);
    if (++nCount % kVariablesPerStep != 0) continue;
    // The other threads get time while many variables join their connections; within a reload
    // the drivers' threads get the answers to what they sent instead.
    if (bRestart)
      AnswerPendingSends();
    else
      Sleep(1);
  }
  if (m_pHistory) {
    // SaveAll has to precede RemoveAll, which would leave it nothing to save. Init then sets the
    // history up again on the new connection; a result of 0 drops it, and GetHistoryValues answers
    // FALSE from then on.
    m_pHistory->SaveAll();
    m_pHistory->RemoveAll();
    if (m_pHistory->Init(pConnection) == 0) m_pHistory.reset();
  }
  if (!bRestart) StartDrivers();
  // The polling starts after the drivers because its thread queries them.
  if (m_pCounterGroups != nullptr) GetProjektModules().counterGroups.pfnStartPolling(*m_pCounterGroups);
  return TRUE;
}

// The limit variables of the matrices get their dependents; the variables that state texts
// show are advised with the others.
void CVarVerw::LinkMatrixDependencies() {
  CArray<CVariableRT*, CVariableRT*> textVariables;
  POSITION pos = nullptr;
  for (CVariableRT* pVariable = GetFirstVariableRT(pos); pVariable != nullptr; pVariable = GetNextVariableRT(pos)) {
    CVarMatrixState* pState = pVariable->GetMatrixState();
    if (pState != nullptr) pState->AdviseTextVariables(textVariables);
    const CMatrix* pMatrix = pState != nullptr ? pState->GetMatrix() : nullptr;
    for (int i = 0; pMatrix != nullptr && i < pMatrix->GetStateCount(); ++i) {
      const CZustand* pZustand = pMatrix->GetStateAt(i);
      const CProjektVariable* pLink = pZustand != nullptr ? pZustand->GetLimitVariableLink() : nullptr;
      auto* pLinked = pLink != nullptr ? dynamic_cast<CVariableRT*>(pLink->GetVariable()) : nullptr;
      // Passes over states without a limit variable, links that lead to no variable and variables
      // that are not running ones.
      if (pLinked == nullptr) continue;
      // The link runs from the limit to its user: pLinked supplies the limit, and pVariable is the
      // one whose matrix state depends on it.
      pLinked->GetDependents().Add(pVariable);
      pLinked->SetAdvised(TRUE);
      pLinked->SetRunFlag(VARRT_HAS_DEPENDENTS, TRUE);
    }
  }
}

// TRUE means that a request went to the server and the listener is still waiting. FALSE means that
// nothing is outstanding, which includes the local case, where the listener has been answered
// before the return. Without a local history the listener is not called.
BOOL CVarVerw::QueryHistory(CProjektListener* pListener, CVariableBase* pVariable, DWORD dwFrom, DWORD dwTo) {
  if (pListener == nullptr) return FALSE;
  auto* pProjekt = dynamic_cast<CProjektRT*>(m_pProjekt);
  if (pProjekt != nullptr && pVariable != nullptr && pProjekt->IsNetClientSide())
    return AskServerForHistory(*pProjekt, *pListener, *pVariable, dwFrom, dwTo);
  if (!m_pHistory) return FALSE;
  CHistoryValues values(true);
  GetHistoryValues(pVariable, values, dwFrom, dwTo);
  pListener->OnHistoryValues(values, pVariable != nullptr ? pVariable->GetId() : 0);
  // The local answer is complete, so a listener owned by the registry ends here; the caller must
  // not use it after this call.
  if (pListener->IsOwnedByRegistry()) delete pListener;
  return FALSE;
}

void CVarVerw::DeleteHistory() { m_pHistory.reset(); }

BOOL CVarVerw::AskServerForHistory(CProjektRT& projekt, CProjektListener& listener, CVariableBase& variable,
                                   DWORD dwFrom, DWORD dwTo) {
  // The listener is registered before sending because the request carries the number given here.
  // Without a number nothing is sent.
  const WORD wAnfrage = listener.AddProjekt(&projekt);
  if (wAnfrage == 0) return FALSE;
  QV_CEintragHDAnfordern request(&projekt, wAnfrage, variable.GetId(), dwFrom, dwTo);
  if (projekt.SendeAnServer(NETMODULE_DRIVER, &request, 1, TRUE, 0)) return TRUE;
  // Nothing will answer: the listener is not kept waiting.
  listener.RemoveProjekt(&projekt, wAnfrage);
  return FALSE;
}

BOOL CVarVerw::GetHistoryValues(CVariableBase* pVariable, CHistoryValues& values, DWORD dwFrom, DWORD dwTo) const {
  // A variable that is not a running one reaches GetValues as null, just as no variable does.
  return m_pHistory && m_pHistory->GetValues(dynamic_cast<CVariableRT*>(pVariable), values, dwFrom, dwTo);
}

BOOL CVarVerw::StartDrivers() {
  // The drivers start in ascending id order with a pause after each, independent of their order in
  // the table.
  for (CTrb* pTrb : TrbsInIdOrder()) {
    pTrb->Start(CCmdDrv::RUN_STATE_DEFAULT);
    Sleep(kDriverPauseMs);
  }
  auto* pProjekt = dynamic_cast<CProjektRT*>(m_pProjekt);
  // Outside redundant data servers, a server passes TRUE, and a standby server for which IsServer
  // is false passes FALSE. For other projects the call is left out.
  if (pProjekt != nullptr && !pProjekt->IsRedundantDataServer() &&
      (pProjekt->IsStandbyServer() || pProjekt->IsServer()))
    CVerbindung::SetSollwertebene(pProjekt, pProjekt->IsServer());
  return TRUE;
}

void CVarVerw::StopAllDrivers() {
  // The poll thread queries the drivers and reads the project's variables, which go after this.
  if (m_pCounterGroups != nullptr) GetProjektModules().counterGroups.pfnRemoveAll(*m_pCounterGroups);
  for (CTrb* pTrb : TrbsInIdOrder()) {
    // Drivers that are not connected or not of the external kind are passed over. For the others
    // the image is saved while the driver still runs; the drivers stay in the table until Clear or
    // RemoveTrb.
    if (!pTrb->IsConnected() || !pTrb->IsExternalKind()) continue;
    pTrb->SaveImage();
    pTrb->StopDriver();
    Sleep(kDriverPauseMs);
  }
}

// Returns a sorted copy of the pointers, so the table keeps its own order. A driver must not be
// released while a caller still walks the copy.
std::vector<CTrb*> CVarVerw::TrbsInIdOrder() const {
  std::vector<CTrb*> trbs;
  for (int i = 0; i < GetTrbCount(); ++i) trbs.push_back(GetTrbAt(i));
  std::sort(trbs.begin(), trbs.end(), [](const CTrb* a, const CTrb* b) { return a->GetDriverId() < b->GetDriverId(); });
  return trbs;
}

// ---- the variable list ----

CVarVerw::CVariablesFile::CVariablesFile(CVarVerw& verw)
    : CDateiCompile(verw.GetProjekt(), u"variables.cmp"), m_verw(verw) {}

BOOL CVarVerw::CVariablesFile::Compile(BOOL bStore) { return CompileDatei(bStore, DATEI_COMPILE_SYSTEM_DIR, TRUE); }

// Ties the file to the manager: the archive goes on to CVarVerw::Serialize. TRUE comes back even
// if empty entries were skipped there.
BOOL CVarVerw::CVariablesFile::SerializeDatei(CArchive& ar) {
  m_verw.Serialize(ar);
  return TRUE;
}

BOOL CVarVerw::LoadFile(int nMode) {
  if (m_pProjekt == nullptr) return FALSE;
  // The counter groups come first: each variable joins its group while it is set up. A group
  // file that does not load leaves no groups and the variables load all the same.
  if (nMode == 0 && m_pCounterGroups != nullptr) GetProjektModules().counterGroups.pfnLoad(*m_pCounterGroups);
  // The variables attach to their shared matrices as they load; a temporary manager's
  // variables attach when they move into the running one.
  if (nMode == 0 && !m_bTemporary) m_pReaMap->LoadFile(0);
  return m_file.Compile(nMode != 0);
}

void CVarVerw::Serialize(CArchive& ar) {
  // A project named by the archive's context replaces m_pProjekt before the version header is
  // built from it.
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar); pContext && pContext->GetProjekt())
    m_pProjekt = pContext->GetProjekt();
  QV_CVersion version(VARVERW_SUBVERSION, m_pProjekt != nullptr ? m_pProjekt->GetVersion() : 0);
  version.Serialize(ar);
  if (ar.IsStoring()) return;
  // The order is that of the archive. Drivers have to be in place before the variables, as
  // AcceptsVariable refuses a variable whose driver is unknown.
  INT_PTR nSkipped = LoadTrbs(ar);
  nSkipped += LoadTypes(ar);
  nSkipped += LoadVariables(ar);
  // The unit block is present only under this condition; reading it from another list would ask
  // for data that is not there.
  if (version.IstVersion(6500, 3)) {
    m_pUnits->Serialize(ar);
    nSkipped += m_pUnits->GetSkippedEntries();
  }
  // Counts the null entries of the tables and the units' own skipped ones; drivers, types and
  // variables refused as duplicates are not included.
  if (nSkipped > 0) {
    CString text;
    text.Format(u"%s: %d empty entries skipped", static_cast<LPCWSTR>(m_file.GetFileName()), static_cast<int>(nSkipped));
    qv_ErrorLog(u"VarVerw", __LINE__, text);
  }
  // A Standby variable shows that no server delivers it until one does.
  if (CVerbindungsListe* pListe = GetVerbindungsListe();
      pListe != nullptr && !m_bTemporary && CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_RUNTIME)
    pListe->MarkAllVariablesNoServer();
}

INT_PTR CVarVerw::LoadTrbs(CArchive& ar) {
  // The local table owns the drivers while it reads. Those that AddTrb accepts pass to m_trbs, the
  // refused ones are released at once, and only then does the table give up ownership.
  CIndexedObArray<DWORD, CString, CTrb> table(true);
  table.Serialize(ar);
  INT_PTR nEmpty = 0;
  for (INT_PTR i = 0; i < table.GetSize(); ++i) {
    CTrb* pTrb = table.GetAt(static_cast<int>(i));
    if (pTrb == nullptr) {
      ++nEmpty;
      continue;
    }
    BOOL bAdded = FALSE;
    AddTrb(pTrb, &bAdded);
    if (!bAdded) pTrb->ReleaseModule();
  }
  // Otherwise the table's destructor would destroy the drivers that m_trbs now holds.
  table.SetOwner(false);
  return nEmpty;
}

INT_PTR CVarVerw::LoadTypes(CArchive& ar) {
  CIndexedObArray<DWORD, CString, CBaseType> table(true, 10, RUNTIME_CLASS(CSimpleType));
  table.Serialize(ar);
  INT_PTR nEmpty = 0;
  for (INT_PTR i = 0; i < table.GetSize(); ++i) {
    CBaseType* pType = table.GetAt(static_cast<int>(i));
    if (pType == nullptr)
      ++nEmpty;
    else if (!AddType(pType))
      pType->ReleaseModule();
  }
  table.SetOwner(false);
  return nEmpty;
}

INT_PTR CVarVerw::LoadVariables(CArchive& ar) {
  QV_CArray<CVariableBase*, CVariableBase*, CVariableBase> variables(true, RUNTIME_CLASS(CVariableRT));
  variables.Serialize(ar);
  SizeHashTable(m_variables, variables.GetSize());
  if (m_bOwnRTMap) SizeHashTable(m_variablesRT, variables.GetSize());
  // The index takes its room for the list's ids at once instead of growing as they come.
  const std::size_t nLimit = IndexLimit(variables.GetSize());
  // Finds the largest id below the limit. With nothing loaded yet, a list with the ids 7, 40 and
  // 90000 has the limit 2 * 3 + 1024 = 1030, so the index gets 41 slots and 90000 is reached
  // through the map alone.
  std::size_t nIndex = 0;
  for (INT_PTR i = 0; i < variables.GetSize(); ++i)
    if (const CVariableBase* pVariable = variables.GetAt(i); pVariable != nullptr && pVariable->GetId() < nLimit)
      nIndex = std::max<std::size_t>(nIndex, pVariable->GetId() + std::size_t{1});
  GrowIndex(nIndex);
  m_names.Reserve(static_cast<std::size_t>(variables.GetSize()));
  INT_PTR nEmpty = 0;
  for (INT_PTR i = 0; i < variables.GetSize(); ++i) {
    CVariableBase* pVariable = variables.GetAt(i);
    if (pVariable == nullptr) {
      ++nEmpty;
      continue;
    }
    // Hashed once, for both the duplicate check and the name index.
    const UINT nNameHash = CVarNameIndex::HashOf(pVariable->GetName());
    if (AcceptsVariable(pVariable, nNameHash))
      AddVariable(pVariable, nNameHash);
    else
      delete pVariable;
  }
  variables.SetOwner(false);
  return nEmpty;
}

// A variable needs a known driver and a free id, so loading never makes AddVariable replace one.
// At run time the name must be free too, and FindVariableFast also resolves element names: once a
// simple "a" is loaded, "a[3]" is refused.
BOOL CVarVerw::AcceptsVariable(const CVariableBase* pVariable, UINT nNameHash) const {
  const bool bRunTime = CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_RUNTIME;
  if (bRunTime && FindVariableFast(pVariable->GetName(), nNameHash, nullptr) != nullptr) return FALSE;
  if (GetTrb(pVariable->GetTrbId()) == nullptr) return FALSE;
  return GetVariableById(pVariable->GetId()) == nullptr;
}

CVariableBase* CVarVerw::GetVariableById(DWORD dwId) const { return Found(m_variables, dwId); }

CVariableBase* CVarVerw::GetFirstVariable(POSITION& pos) const {
  pos = m_variables.GetStartPosition();
  return GetNextVariable(pos);
}

CVariableBase* CVarVerw::GetNextVariable(POSITION& pos) const {
  return NextAssoc(m_variables, pos);
}

CVariableBase* CVarVerw::FindVariable(LPCWSTR pszName, int* pnIndex, BOOL bFast) const {
  if (pnIndex != nullptr) *pnIndex = -1;
  if (pszName == nullptr) pszName = u"";
  // The slow way compares names without regard to case, takes the first match of the walk and does
  // not resolve "name[i]", so the index stays -1.
  if (!bFast) {
    POSITION pos = nullptr;
    for (CVariableBase* pVariable = GetFirstVariable(pos); pVariable != nullptr; pVariable = GetNextVariable(pos))
      if (pVariable->GetName().CompareNoCase(pszName) == 0) return pVariable;
    return nullptr;
  }
  return FindVariableFast(pszName, CVarNameIndex::HashOf(pszName), pnIndex);
}

// pnIndex is written only when an array element is found; the caller sets it to -1 beforehand, as
// FindVariable does.
CVariableBase* CVarVerw::FindVariableFast(LPCWSTR pszName, UINT nNameHash, int* pnIndex) const {
  // Looked up by the caller's text itself: a found name costs no copy, nor does a missing one
  // that cannot be "name[i]".
  if (CVariableBase* pVariable = m_names.Find(pszName, nNameHash)) return pVariable;
  if (std::u16string_view(pszName).find(u'[') == std::u16string_view::npos) return nullptr;
  const CString name(pszName);
  CString baseName;
  int nIndex = -1;
  CVariableBase* pVariable = nullptr;
  // The full text was tried first, so a variable actually named "a[3]" goes before element 3 of
  // "a". A base of complex type does not count as an array here.
  if (!SplitIndexedName(name, baseName, nIndex) || (pVariable = m_names.Find(baseName)) == nullptr) return nullptr;
  if (pVariable->GetDataTyp() != nullptr && pVariable->GetDataTyp()->IsComplex()) return nullptr;
  if (pnIndex != nullptr) *pnIndex = nIndex;
  return pVariable;
}

// Walks the variables once. For "T[4]" a variable with exactly that tag name wins wherever it
// stands, so the first variable tagged "T" is only remembered and returned with index 4 if the
// walk ends without an exact match.
CVariableBase* CVarVerw::FindVariableByTagName(LPCWSTR pszTagName, int* pnIndex) const {
  if (pnIndex != nullptr) *pnIndex = -1;
  const CString tagName(pszTagName != nullptr ? pszTagName : u"");
  CString baseName;
  int nIndex = -1;
  const BOOL bIndexed = SplitIndexedName(tagName, baseName, nIndex);
  CVariableBase* pElementOf = nullptr;
  POSITION pos = nullptr;
  for (CVariableBase* pVariable = GetFirstVariable(pos); pVariable != nullptr; pVariable = GetNextVariable(pos)) {
    if (pVariable->GetTagname() == tagName) return pVariable;
    if (bIndexed && pElementOf == nullptr && pVariable->GetTagname() == baseName &&
        (pVariable->GetDataTyp() == nullptr || !pVariable->GetDataTyp()->IsComplex()))
      pElementOf = pVariable;
  }
  if (pElementOf != nullptr && pnIndex != nullptr) *pnIndex = nIndex;
  return pElementOf;
}

// Id and name must both be unused, because each is a key of its own map. On FALSE the type stays
// with the caller.
BOOL CVarVerw::AddType(CBaseType* pType) {
  if (pType == nullptr || GetType(pType->GetId()) != nullptr || FindTypeByName(pType->GetName()) != nullptr)
    return FALSE;
  m_types.SetAt(pType->GetId(), pType);
  m_typeNames.SetAt(pType->GetName(), pType);
  m_typeOrder.Add(pType);
  return TRUE;
}

void CVarVerw::RemoveType(CBaseType* pType) {
  m_types.RemoveKey(pType->GetId());
  m_typeNames.RemoveKey(pType->GetName());
  // Runs backwards so that RemoveAt does not move entries still to be visited. The type itself is
  // not released here.
  for (INT_PTR i = m_typeOrder.GetSize() - 1; i >= 0; --i)
    if (m_typeOrder.GetAt(i) == pType) m_typeOrder.RemoveAt(i);
}

CBaseType* CVarVerw::FindTypeByName(LPCWSTR pszName) const {
  CBaseType* pType = nullptr;
  return m_typeNames.Lookup(pszName != nullptr ? pszName : u"", pType) ? pType : nullptr;
}

CBaseType* CVarVerw::GetTypeAt(int nIndex) const {
  return nIndex >= 0 && nIndex < GetTypeCount() ? m_typeOrder.GetAt(nIndex) : nullptr;
}

CBaseType* CVarVerw::GetType(DWORD dwId) const { return Found(m_types, dwId); }

CBaseType* CVarVerw::GetFirstType(POSITION& pos) const {
  pos = m_types.GetStartPosition();
  return GetNextType(pos);
}

CBaseType* CVarVerw::GetNextType(POSITION& pos) const { return NextAssoc(m_types, pos); }

CSimpleType* CVarVerw::FindSimpleType(BYTE byDataType, BOOL bSystemOnly) const {
  POSITION pos = nullptr;
  for (CBaseType* pType = GetFirstType(pos); pType != nullptr; pType = GetNextType(pos)) {
    auto* pSimple = dynamic_cast<CSimpleType*>(pType);
    if (pSimple == nullptr || pSimple->GetDataType() != byDataType) continue;
    // With bSystemOnly the walk goes on past types that match but are invisible or not system
    // types.
    if (!bSystemOnly || (pSimple->IsSystemType() && !pSimple->GetInvisible())) return pSimple;
  }
  return nullptr;
}

void CVarVerw::ApplySecondaryUnits() {
  POSITION pos = nullptr;
  for (CVariableBase* pVariable = GetFirstVariable(pos); pVariable != nullptr; pVariable = GetNextVariable(pos)) {
    auto* pRuntime = dynamic_cast<CVariableRT*>(pVariable);
    if (pRuntime == nullptr) continue;
    const CPrimaryUnit* pPrimary = m_pUnits->FindPrimaryUnit(pVariable->GetUnit());
    // A unit without a primary unit sets null, which also clears a secondary unit set earlier.
    pRuntime->SetSecondaryUnit(pPrimary != nullptr ? pPrimary->GetCurrentSecondaryUnit() : nullptr);
  }
}

// Null when the project is missing or not a running one, so callers have to allow for that.
CVerbindungsListe* CVarVerw::GetVerbindungsListe() const {
  auto* pProjekt = dynamic_cast<CProjektRT*>(m_pProjekt);
  return pProjekt != nullptr ? pProjekt->GetVerbindungsListe() : nullptr;
}

BOOL CVarVerw::ReadVariableValue(W& value, CVariableBase* pVariable) {
  auto* pRuntime = dynamic_cast<CVariableRT*>(pVariable);
  // The leading :: is needed: inside the class the plain name would find this member instead of
  // the free function.
  return pRuntime != nullptr && ::ReadVariableValue(value, *pRuntime);
}

BOOL CVarVerw::WriteValueList(SL& values) { return ::WriteValueList(GetVerbindungsListe(), values); }

CMatrix* CVarVerw::FindReactionMatrix(DWORD dwRema) { return m_pReaMap->GetById(dwRema); }

BOOL CVarVerw::WriteVariableText(int nKind, LPCWSTR pszText, CVariableBase* pVariable, DWORD dwStatusLow,
                                 DWORD dwStatusHigh, DWORD dwSeconds, WORD wMilliseconds, BOOL bWithStatus,
                                 BOOL bWithTime) {
  auto* pRuntime = dynamic_cast<CVariableRT*>(pVariable);
  if (pRuntime == nullptr) return FALSE;
  // Widened before the shift, because shifting a 32-bit value by 32 is undefined. High 1 and low
  // 0x80000000 give 0x180000000.
  const ULONGLONG ullStatus = static_cast<ULONGLONG>(dwStatusHigh) << 32 | dwStatusLow;
  return WriteValueFromText(nKind, pszText, *pRuntime, ullStatus, dwSeconds, wMilliseconds, bWithStatus, bWithTime);
}

// A null project falls back to the manager's own. The result tells whether any text came out.
BOOL CVarVerw::GetStatusText(CProjekt* pProjekt, ULONGLONG ullStatus, CString& text, int nWithValues) {
  FormatStatusBits(pProjekt != nullptr ? pProjekt : m_pProjekt, ullStatus, text, nWithValues != 0);
  return !text.IsEmpty();
}
