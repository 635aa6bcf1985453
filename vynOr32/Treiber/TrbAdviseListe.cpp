/*
 * Keeps, for one connection and one driver, which variables are advised and which wait to be
 * advised or unadvised. Marking only moves ids between the waiting maps; Advise and UnAdvise then
 * carry the change out in two steps, first at the variables' connection lists, then in the maps
 * and at the driver. System, math and internal drivers are served through the project's SysMath
 * entry points, while for the others the variables are gathered into one command. Calls into the
 * owner may delete it together with this list, hence the delete watches.
 */
#include "qvtools/DrvCmdInit.h"
#include "qvtools/DrvVariable.h"
#include "qvtools/QV_ErrorLog.h"
#include "vynor/Treiber/TreiberMaps.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/TrbAdviseRequest.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VarPar.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// Diagnosis module 19, level 128: the advise commands name their connection.
constexpr BYTE kDiagModuleAdvise = 19;
constexpr BYTE kDiagLevelConnectionNames = 128;

BOOL NamesConnections() {
  // Asking for a log record is the test itself: one is returned only when this module and level
  // are to be logged. It is discarded unused, and deleting null does no harm.
  CLogRec* pRecord = qv_NewLogRecord(kDiagModuleAdvise, kDiagLevelConnectionNames);
  delete pRecord;
  return pRecord != nullptr;
}

BOOL IsStandbyVariable(const CVariableRT& variable) { return variable.GetFlag(VARPAR_STANDBY) != 0; }

BOOL Contains(const CVarRTIdMap& map, DWORD dwId) {
  CVariableRT* pVariable = nullptr;
  return map.Lookup(dwId, pVariable);
}

}  // namespace

CTrbAdviseListe::CTrbAdviseListe(CVerbindung* pOwner, CTrb* pTrb) : m_pOwner(pOwner), m_pTrb(pTrb) {}

CProjektRT* CTrbAdviseListe::GetProjekt() const { return m_pOwner->GetProjekt(); }

BOOL CTrbAdviseListe::IsAdvised(DWORD dwId) const { return Contains(*this, dwId); }
BOOL CTrbAdviseListe::IsWaitingForAdvise(DWORD dwId) const { return Contains(m_toAdvise, dwId); }
BOOL CTrbAdviseListe::IsWaitingForUnadvise(DWORD dwId) const { return Contains(m_toUnadvise, dwId); }

// Returns FALSE for a variable that is already advised. Otherwise it enters the to-advise map and
// leaves the to-unadvise map, so that an id never waits for both.
BOOL CTrbAdviseListe::MarkAdvise(CVariableRT* pVariable) {
  const DWORD dwId = pVariable->GetId();
  if (IsAdvised(dwId)) return FALSE;
  m_toAdvise.SetAt(dwId, pVariable);
  GrowHashTable(m_toAdvise);
  m_toUnadvise.RemoveKey(dwId);
  return TRUE;
}

// The counterpart of MarkAdvise: only an advised variable can be marked, and the mark takes back a
// waiting advise.
BOOL CTrbAdviseListe::MarkUnadvise(CVariableRT* pVariable) {
  const DWORD dwId = pVariable->GetId();
  if (!IsAdvised(dwId)) return FALSE;
  m_toUnadvise.SetAt(dwId, pVariable);
  GrowHashTable(m_toUnadvise);
  m_toAdvise.RemoveKey(dwId);
  return TRUE;
}

void CTrbAdviseListe::ReplaceObject(CVariableRT* pOld, CVariableRT* pNew) {
  const DWORD dwId = pOld->GetId();
  // Only ids that are present are overwritten, so no map gains an entry. The lookup uses the old
  // object's id, under which the new one is stored too.
  for (CVarRTIdMap* pMap : {static_cast<CVarRTIdMap*>(this), &m_toAdvise, &m_toUnadvise})
    if (Contains(*pMap, dwId)) pMap->SetAt(dwId, pNew);
}

// Marks the given variables of this driver, then advises whatever waits, including what was marked
// earlier. Null for pVariables means just the waiting ones; an empty waiting map is success. With
// bToDriver off the maps and connections change, but no command is sent.
BOOL CTrbAdviseListe::Advise(BOOL bToDriver, const CVarRTArray* pVariables) {
  CDeleteBool deleted(&m_deleteWatch, this);
  // Without a driver object the list takes the variables whose driver id is TRB_ID_NONE.
  const DWORD dwTrbId = m_pTrb != nullptr ? m_pTrb->GetDriverId() : TRB_ID_NONE;
  for (INT_PTR i = 0; pVariables != nullptr && i < pVariables->GetSize(); ++i)
    if (CVariableRT* pVariable = pVariables->GetAt(i); pVariable != nullptr && pVariable->GetTrbId() == dwTrbId)
      MarkAdvise(pVariable);
  if (m_toAdvise.IsEmpty()) return TRUE;
  if (!AttachConnection()) return FALSE;
  // Attaching runs foreign code, so this object may be gone by now, and its members must not be
  // touched before the check.
  if (deleted) return FALSE;
  CTrbAdviseRequest cmd(m_pTrb);
  BOOL bResult = CommitAdvise(bToDriver, cmd);
  if (m_pTrb != nullptr && m_pTrb->IsExternalKind() && bToDriver && cmd.HasVariables()) {
    if (NamesConnections()) cmd.SetVerbName(m_pOwner->GetName());
    // The command stands before the && so that it is sent whatever the commit returned.
    bResult = m_pTrb->ExecCmd(cmd) && bResult;
  }
  return deleted ? FALSE : bResult;
}

// Enters the owner in the connection list of each waiting variable. The waiting map is left alone;
// CommitAdvise empties it.
BOOL CTrbAdviseListe::AttachConnection() {
  CDeleteBool ownerDeleted(&m_pOwner->GetDeleteWatch(), m_pOwner);
  BOOL bResult = TRUE;
  ForEachAssoc(m_toAdvise, [&](DWORD, CVariableRT* pVariable) {
    if (ownerDeleted || !bResult) return;
    // A variable that already has a value delivers it at once, since the connection would
    // otherwise wait for the next change. Either call may delete the owner, so the watch is asked
    // again before going on.
    if (pVariable->HasValue()) {
      m_pOwner->OnNewValue(pVariable);
      if (ownerDeleted) return;
      pVariable->CallConnectedObjectsOp20();
    }
    if (pVariable->GetAdviseList() == nullptr) pVariable->SetAdviseList(new CVarAdviseList);
    CVarAdviseList& connections = *pVariable->GetAdviseList();
    const CVarAdviseList::Hold lock(connections);
    // The search keeps the owner from being entered twice, for instance when a variable waits
    // again after an unadvise that was not final.
    if (connections.Find(m_pOwner) == nullptr) connections.AddTail(m_pOwner);
    pVariable->SetHasConnections(TRUE);
  });
  return bResult && !ownerDeleted;
}

BOOL CTrbAdviseListe::CommitAdvise(BOOL bToDriver, CTrbAdviseRequest& cmd) {
  CProjektRT* pProjekt = GetProjekt();
  CSysMathGlobal* pSysMath = pProjekt != nullptr ? pProjekt->GetSysMath() : nullptr;
  const CSysMathEntry& sysMath = GetProjektModules().sysMath;
  const BOOL bStandby = pProjekt != nullptr && pProjekt->IsStandbyServer();
  // The map gets its size up front from the number of waiting variables, which spares repeated
  // rebuilding in the loop.
  SizeHashTable(*this, m_toAdvise.GetCount());
  // The command's list takes its room for every waiting variable at once instead of growing
  // and moving step by step.
  cmd.Reserve(static_cast<std::size_t>(m_toAdvise.GetCount()));
  ForEachAssoc(m_toAdvise, [&](DWORD dwId, CVariableRT* pVariable) {
    SetAt(dwId, pVariable);
    GrowHashTable(*this);
    // The variable counts as advised from here on, but a standby variable is passed to the driver
    // only on the standby server.
    if (IsStandbyVariable(*pVariable) && !bStandby) return;
    if (m_pTrb == nullptr) return;
    if (m_pTrb->IsSystemDriver()) {
      if (bToDriver && pSysMath && sysMath.pfnSystemAdvise) sysMath.pfnSystemAdvise(*pSysMath, *pVariable, TRUE);
    } else if (m_pTrb->IsMathDriver()) {
      // Unlike the system and internal drivers, the math driver is told even when bToDriver is
      // off.
      if (pSysMath && sysMath.pfnMathAdvise) sysMath.pfnMathAdvise(*pSysMath, *pVariable, TRUE);
    } else if (m_pTrb->IsInternalDriver()) {
      if (bToDriver && pSysMath && sysMath.pfnInternAdvise) sysMath.pfnInternAdvise(*pSysMath, *pVariable, TRUE);
    } else {
      cmd.AddVariable(*pVariable);
    }
  });
  m_toAdvise.RemoveAll();
  return TRUE;
}

BOOL CTrbAdviseListe::UnAdvise(BOOL bFinal, BOOL bToDriver, const CVarRTArray* pVariables) {
  CDeleteBool deleted(&m_deleteWatch, this);
  const DWORD dwTrbId = m_pTrb != nullptr ? m_pTrb->GetDriverId() : TRB_ID_NONE;
  CDrvCmdUnAdviseVar cmd;
  // True when there is no driver object or when it is neither the system nor the internal driver;
  // only then may the shortcut for the whole list be taken.
  const BOOL bServedOutside = m_pTrb == nullptr || (!m_pTrb->IsSystemDriver() && !m_pTrb->IsInternalDriver());
  // Nothing named and nothing marked means everything advised. UnadviseEvery does this without
  // first filling the to-unadvise map, which would hold a second entry for every variable.
  if (pVariables == nullptr && m_toUnadvise.IsEmpty() && bServedOutside) {
    if (IsEmpty()) return TRUE;
    UnadviseEvery(bFinal, bToDriver, cmd);
  } else {
    if (pVariables != nullptr) {
      for (INT_PTR i = 0; i < pVariables->GetSize(); ++i)
        if (CVariableRT* pVariable = pVariables->GetAt(i); pVariable != nullptr && pVariable->GetTrbId() == dwTrbId)
          MarkUnadvise(pVariable);
    } else {
      ForEachAssoc(*this, [&](DWORD, CVariableRT* pVariable) { MarkUnadvise(pVariable); });
    }
    if (m_toUnadvise.IsEmpty()) return TRUE;
    const auto walk = [this](auto fn) { ForEachAssoc(m_toUnadvise, fn); };
    // Both steps walk the to-unadvise map, which therefore is emptied only after them.
    // CommitUnadvise may take entries out of the advised map meanwhile, because that is not the
    // one being walked.
    DetachConnection(walk);
    CommitUnadvise(walk, m_toUnadvise.GetCount(), bFinal, bToDriver, cmd);
    m_toUnadvise.RemoveAll();
  }
  // The deletion check comes first because the rest reads members. With no ids gathered or no
  // connected plug-in there is nobody to tell, and that counts as success.
  if (deleted || cmd.GetArrVar().GetSize() == 0 || m_pTrb == nullptr || !m_pTrb->IsConnected()) return TRUE;
  if (NamesConnections()) cmd.SetVerbName(m_pOwner->GetName());
  return m_pTrb->ExecCmd(cmd);
}

// The ids are put into the order the to-unadvise map would take, had MarkUnadvise entered them;
// the variables come from the advised map, which still holds every one until CommitUnadvise
// takes it out. The map is left with the table size it would have reached.
void CTrbAdviseListe::UnadviseEvery(BOOL bFinal, BOOL bToDriver, CDrvCmdUnAdviseVar& cmd) {
  CVarIdArray order;
  order.SetSize(GetCount());
  INT_PTR nIds = 0;
  ForEachAssoc(*this, [&](DWORD dwId, CVariableRT*) {
    order.SetAt(nIds++, dwId);
    // MarkUnadvise would have taken back a waiting advise, so this path does the same.
    m_toAdvise.RemoveKey(dwId);
  });
  const UINT nTableSize =
      SortAsGrownMap(order.GetData(), static_cast<std::size_t>(nIds), m_toUnadvise.GetHashTableSize());
  const auto walk = [&](auto fn) {
    // The walk follows the array of ids and not the map, so CommitUnadvise can remove each entry
    // while it runs.
    for (INT_PTR i = 0; i < nIds; ++i) {
      const DWORD dwId = order.GetAt(i);
      CVariableRT* pVariable = nullptr;
      // Every id is still in the map: nothing on this path runs code that could take one out.
      if (Lookup(dwId, pVariable)) fn(dwId, pVariable);
    }
  };
  DetachConnection(walk);
  CommitUnadvise(walk, nIds, bFinal, bToDriver, cmd);
  // FALSE sets the size without allocating the table, which is built only when the first entry
  // comes in.
  m_toUnadvise.InitHashTable(nTableSize, FALSE);
}

template <class WALK>
void CTrbAdviseListe::DetachConnection(const WALK& walk) {
  walk([&](DWORD, CVariableRT* pVariable) { DetachFrom(*pVariable); });
}

void CTrbAdviseListe::DetachFrom(CVariableRT& variable) {
  CVarAdviseList* pConnections = variable.GetAdviseList();
  if (pConnections == nullptr) return;
  const CVarAdviseList::Hold lock(*pConnections);
  if (POSITION pos = pConnections->Find(m_pOwner); pos != nullptr) {
    // While the list is in use the entry is only set to null, so that positions held by a running
    // walk stay valid; the pending flag notes that a null entry is left to be purged. An unused
    // list loses the entry at once.
    if (variable.GetUsageCounter().IsUsed()) {
      pConnections->SetAt(pos, nullptr);
      variable.SetPurgePending(TRUE);
    } else {
      pConnections->RemoveAt(pos);
    }
  }
  if (variable.IsAdvisedForGood() || m_pOwner->GetKind() == VERB_KIND_SYSTEM) return;
  // One entry that is not null means another connection still needs the variable, and its value
  // stays as it is. With entries null, X, null the walk returns at X.
  for (POSITION pos = pConnections->GetHeadPosition(); pos != nullptr;)
    if (pConnections->GetNext(pos) != nullptr) return;
  // With the last connection gone nobody refreshes the value. It keeps its content but gets time
  // 0, and the evaluation and blink states that were derived from it are reset.
  W invalid(variable.GetStoredValue());
  invalid.SetTimeSek(0);
  variable.SetValueW(&invalid);
  if (CVarMatrixState* pState = variable.GetMatrixState()) pState->ResetEvaluation();
  variable.SetRemaBlink(FALSE);
  variable.SetBlinkAckFlag(FALSE);
  variable.SetBlinking(FALSE);
  variable.SetHasConnections(FALSE);
}

// Without final, what was advised waits again, so that the next advise pass restores it.
template <class WALK>
void CTrbAdviseListe::CommitUnadvise(const WALK& walk, INT_PTR nVariables, BOOL bFinal, BOOL bToDriver,
                                     CDrvCmdUnAdviseVar& cmd) {
  CProjektRT* pProjekt = GetProjekt();
  CSysMathGlobal* pSysMath = pProjekt != nullptr ? pProjekt->GetSysMath() : nullptr;
  const CSysMathEntry& sysMath = GetProjektModules().sysMath;
  const BOOL bStandby = pProjekt != nullptr && pProjekt->IsStandbyServer();
  const BOOL bSB = m_pOwner->GetKind() == VERB_KIND_SB;
  // The command's ids take their room once, not step by step while the variables are all alive.
  if (bToDriver) cmd.GetArrVar().SetSize(0, nVariables);
  walk([&](DWORD dwId, CVariableRT* pVariable) {
    // Standby variables are reported only by the standby server or by a connection of kind
    // VERB_KIND_SB; the others are reported whenever bToDriver is set.
    if (bToDriver && (!IsStandbyVariable(*pVariable) || bStandby || bSB)) {
      if (m_pTrb != nullptr && m_pTrb->IsSystemDriver() && pSysMath && sysMath.pfnSystemAdvise)
        sysMath.pfnSystemAdvise(*pSysMath, *pVariable, FALSE);
      else if (m_pTrb != nullptr && m_pTrb->IsInternalDriver() && pSysMath && sysMath.pfnInternAdvise)
        sysMath.pfnInternAdvise(*pSysMath, *pVariable, FALSE);
      cmd.GetArrVar().Add(dwId);
    }
    // Leaves the advised map whether or not the driver is told.
    RemoveKey(dwId);
    if (!bFinal) m_toAdvise.SetAt(dwId, pVariable);
    if (!bFinal) GrowHashTable(m_toAdvise);
  });
}
