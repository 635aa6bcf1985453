/*
 * Decides whether a switching operation may go ahead, running one interlocking test after another
 * and answering with free, locked or unlockable. Check finds the switch for the requested
 * variable, reads the list of tests to skip from the request and asks FailedTest for the first
 * other one that fails. The grounding and undefined tests need only the present state and come
 * before a simulated copy of the engine is built for the others. Report adds the failing number to
 * the list in the result, so a request carrying that list back moves on to the next test.
 */
#include "vynor/Energy/ALCTopCheck.h"

#include <memory>

#include "vynor/Energy/ALCEngine.h"
#include "vynor/Energy/ALCSettings.h"
#include "vynor/Energy/EnergyTexts.h"
#include "vynor/Verrieg/VerriegCheck.h"

namespace {

// The closed sinks whose node (node 1, else node 2) is fed and not grounded.
int SuppliedSinks(CALCEngine& engine) {
  int nCount = 0;
  for (POSITION pos = engine.GetEdges().GetHeadPosition(); pos != nullptr;) {
    const CALCEdge* pEdge = engine.GetEdges().GetNext(pos);
    if (pEdge->m_nType != tpALCTypeSink || !pEdge->IsClosed()) continue;
    const CALCNode* pNode = pEdge->m_pNode1 != nullptr ? pEdge->m_pNode1 : pEdge->m_pNode2;
    if (pNode != nullptr && !pNode->IsDead() && !pNode->IsGrounded()) ++nCount;
  }
  return nCount;
}

CALCEdge* SwitchOf(CALCEngine& engine, const CProjektVariable& variable) {
  for (POSITION pos = engine.GetEdges().GetHeadPosition(); pos != nullptr;) {
    CALCEdge* pEdge = engine.GetEdges().GetNext(pos);
    if (pEdge->IsSwitch() && pEdge->m_variable.IsEqual(variable)) return pEdge;
  }
  return nullptr;
}

BOOL Contains(const CWordArray& passed, WORD wNumber) {
  for (INT_PTR i = 0; i < passed.GetSize(); ++i)
    if (passed[i] == wNumber) return TRUE;
  return FALSE;
}

}  // namespace

void CALCTopCheck::GetText(WORD wNumber, CString& text) {
  UINT nId = IDS_ALC_TOP_UNKNOWN;
  switch (wNumber) {
    case ALC_INTERLOCK_VOLTAGE_TO_GROUND: nId = IDS_ALC_TOP_VOLTAGE_TO_GROUND; break;
    case ALC_INTERLOCK_UNDEFINED_AREA: nId = IDS_ALC_TOP_UNDEFINED_AREA; break;
    case ALC_INTERLOCK_DISCONNECTOR: nId = IDS_ALC_TOP_DISCONNECTOR; break;
    case ALC_INTERLOCK_NOT_SUPPLIED: nId = IDS_ALC_TOP_NOT_SUPPLIED; break;
    case ALC_INTERLOCK_UNDEFINED_GROWS: nId = IDS_ALC_TOP_UNDEFINED_GROWS; break;
    case ALC_INTERLOCK_ISLAND: nId = IDS_ALC_TOP_ISLAND; break;
    default: break;
  }
  text.LoadString(nId);
}

void CALCTopCheck::WritePassedList(const CWordArray& passed, CTopVerCheck& result) {
  CMemFile file;
  {
    // The inner scope ends the archive first, because its destructor flushes the buffered data;
    // without that, GetLength below could miss it.
    CArchive ar(&file, CArchive::store);
    const_cast<CWordArray&>(passed).Serialize(ar);
  }
  const UINT nSize = static_cast<UINT>(file.GetLength());
  std::unique_ptr<BYTE[]> bytes(new BYTE[nSize]);
  file.SeekToBegin();
  file.Read(bytes.get(), nSize);
  result.SetData(bytes.get(), nSize);
}

void CALCTopCheck::ReadPassedList(const CTopVerCheck& request, CWordArray& passed) {
  passed.RemoveAll();
  DWORD dwSize = 0;
  const BYTE* pData = request.GetData(dwSize);
  if (pData == nullptr || dwSize == 0) return;
  try {
    CMemFile file(const_cast<BYTE*>(pData), dwSize);
    CArchive ar(&file, CArchive::load);
    passed.Serialize(ar);
  } catch (CException* e) {
    e->Delete();
    // Damaged data may have filled part of the list; emptying it lets every active test run again.
    passed.RemoveAll();
  }
}

CALCEdge* CALCTopCheck::FindSwitch(DWORD dwVariable) const {
  if (m_pEngine == nullptr) return nullptr;
  return SwitchOf(*m_pEngine, CProjektVariable(m_pEngine->GetProjekt(), dwVariable, nullptr));
}

BOOL CALCTopCheck::Runs(WORD wNumber, const CWordArray& passed) const {
  return m_pSettings != nullptr && m_pSettings->IsInterlockingActive(wNumber) && !Contains(passed, wNumber);
}

BOOL CALCTopCheck::Check(const CTopVerCheck& request, CTopVerCheck*& pResult) const {
  // The answer starts as a copy of the request and is handed out on every path; nothing here
  // deletes it, so that falls to the caller.
  pResult = new CTopVerCheck(request);
  CALCEdge* pEdge = FindSwitch(request.m_dwElement);
  if (pEdge == nullptr || pEdge->m_pNode1 == nullptr || pEdge->m_pNode2 == nullptr) {
    pResult->m_dwResult = TOPCHECK_NOT_IN_TOPOLOGY;
    return TRUE;
  }
  CWordArray passed;
  ReadPassedList(request, passed);
  // FindSwitch returned an edge, so m_pEngine is set, and both nodes were checked above;
  // FailedTest relies on all three.
  const WORD wFailed = FailedTest(*pEdge, request.m_dwDirection, passed);
  if (wFailed != 0)
    Report(wFailed, passed, *pResult);
  else
    pResult->m_dwResult = TOPCHECK_FREE;
  return TRUE;
}

WORD CALCTopCheck::FailedTest(CALCEdge& edge, DWORD dwValue, const CWordArray& passed) const {
  // Any other value is neither closing nor opening and leaves only the undefined area test able to
  // fail.
  const BOOL bClose = dwValue == 1;
  const BOOL bOpen = dwValue == 0;
  const CALCNode& n1 = *edge.m_pNode1;
  const CALCNode& n2 = *edge.m_pNode2;
  // With exactly one side grounded and the other not dead, closing would connect voltage to
  // ground.
  if (bClose && Runs(ALC_INTERLOCK_VOLTAGE_TO_GROUND, passed) && n1.IsGrounded() != n2.IsGrounded() &&
      !(n1.IsGrounded() ? n2 : n1).IsDead())
    return ALC_INTERLOCK_VOLTAGE_TO_GROUND;
  if (Runs(ALC_INTERLOCK_UNDEFINED_AREA, passed) && n1.IsUndefined() && n2.IsUndefined())
    return ALC_INTERLOCK_UNDEFINED_AREA;
  if (bClose && Runs(ALC_INTERLOCK_UNDEFINED_GROWS, passed) && n1.IsUndefined() != n2.IsUndefined())
    return ALC_INTERLOCK_UNDEFINED_GROWS;

  // The step is tried on a copy, so the live engine keeps its switch state. The switch is looked
  // up again there because edge belongs to the live engine.
  CALCEngine simulation(m_pEngine->GetProjekt(), m_pSettings);
  simulation.CopyForSimulation(*m_pEngine);
  CALCEdge* pSimulated = SwitchOf(simulation, edge.m_variable);
  if (pSimulated != nullptr) pSimulated->SetSwitchState(static_cast<SHORT>(dwValue));
  simulation.Recolour();

  if (edge.m_nType == tpALCTypeDisconnector && Runs(ALC_INTERLOCK_DISCONNECTOR, passed)) {
    // Closing compares the two sides as they are now, opening compares them as the simulation
    // leaves them.
    if (bClose && !n1.HasSameLineStates(n2)) return ALC_INTERLOCK_DISCONNECTOR;
    if (bOpen && pSimulated != nullptr && !pSimulated->m_pNode1->HasSameLineStates(*pSimulated->m_pNode2))
      return ALC_INTERLOCK_DISCONNECTOR;
  }
  // Five supplied sinks now and four in the simulation fail the test; five and five pass.
  if (bOpen && Runs(ALC_INTERLOCK_NOT_SUPPLIED, passed) && SuppliedSinks(*m_pEngine) > SuppliedSinks(simulation))
    return ALC_INTERLOCK_NOT_SUPPLIED;
  return 0;
}

void CALCTopCheck::Report(WORD wNumber, CWordArray& passed, CTopVerCheck& result) const {
  WORD wMode = ALC_INTERLOCK_MODE_OFF;
  // A failing test must have passed Runs, so m_pSettings is set and the mode found here is not
  // off.
  m_pSettings->GetInterlockingMode(wNumber, wMode);
  result.m_wRule = wNumber;
  result.m_dwResult = wMode != ALC_INTERLOCK_MODE_LOCKED ? TOPCHECK_UNLOCKABLE : TOPCHECK_LOCKED;
  passed.Add(wNumber);
  WritePassedList(passed, result);
}
