/*
 * Models a network as nodes joined by edges, whose objects load from and store to an archive.
 * Nodes collect line states sorted by priority, while edges read a switch position and track which
 * ends a traversal has entered them from. Fault values reach an edge through OnFaultValue, which
 * derives rules from the configured type and links and passes them to separate ground and short
 * indications. Assign copies configuration but drops pointers and traversal results that belong to
 * the source's network. The order of the fields in each Serialize is the stream format, guarded by
 * a version tag written first.
 */
#include "vynor/Energy/ALCTopology.h"

#include <algorithm>
#include <iterator>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Variablen/VariableRT.h"

// The schema number stays 0; nodes and edges carry their own version through Tag instead.
IMPLEMENT_SERIAL(CALCNode, QV_VBABaseCmdTarget, 0)
IMPLEMENT_SERIAL(CALCEdge, QV_VBABaseCmdTarget, 0)
IMPLEMENT_SERIAL(CALCElem, CObject, 0)
IMPLEMENT_SERIAL(CALCLine, CObject, 0)

namespace {

constexpr WORD kNodeSubVersion = 2;
// Ahead of the node's number because the edge's fault configuration came with sub version 3, which
// nodes do not have.
constexpr WORD kEdgeSubVersion = 3;
// The versions that brought the element references and the fault configuration.
constexpr WORD kRefsVersion = 6500;
constexpr WORD kRefsSubVersion = 2;
constexpr WORD kFaultSubVersion = 3;

// The project an object belongs to: a loading archive's context names it.
CProjekt* TakeProjekt(CArchive& ar, CProjekt* pProjekt) {
  // When storing, the object's own project counts; when loading, it is the fallback for an archive
  // without a context.
  if (ar.IsStoring()) return pProjekt;
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  return pContext != nullptr ? pContext->GetProjekt() : pProjekt;
}

// One call serves both directions, so the tag has to stand at the same place in the stream for
// storing and loading, ahead of every field whose presence depends on it.
QV_CVersion Tag(CArchive& ar, WORD wSubVersion, CProjekt* pProjekt) {
  QV_CVersion version(wSubVersion, pProjekt != nullptr ? pProjekt->GetVersion() : QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  return version;
}

}  // namespace

// --- Line states ---

void CALCLineStateList::Insert(const CALCLineState& state) {
  // Searches for a strictly greater priority, so entries of equal priority keep their order of
  // arrival. With priorities 1, 3, 3, 5 a new 3 goes in before the 5, behind the two older ones.
  const auto greater = std::find_if(m_states.begin(), m_states.end(),
                                    [&](const CALCLineState& entry) { return entry.nPriority > state.nPriority; });
  m_states.insert(greater, state);
}

// Looks at the source number alone; priority and edge play no part.
BOOL CALCLineStateList::HasSource(SHORT nSource) const {
  return std::any_of(begin(), end(), [&](const CALCLineState& entry) { return entry.nSource == nSource; });
}

// --- Nodes ---

void CALCNode::Assign(const CALCNode& other) {
  m_pProjekt = other.m_pProjekt;
  m_dwId = other.m_dwId;
  m_dwLinkId = other.m_dwLinkId;
  m_pictures.Copy(other.m_pictures);
  m_elementIds.Copy(other.m_elementIds);
  m_elementRefs.Copy(other.m_elementRefs);
  // Line states hold edge pointers from the other node's network, so the copy starts without links
  // or states and has to be connected anew.
  m_edges.RemoveAll();
  m_lineStates.RemoveAll();
  // Clears the latched flags as well, which Reset leaves standing.
  m_bVisiting = m_bInGroundFaultArea = m_bGroundFaultLatched = m_bShortFaultReached = m_bShortFaultLatched = FALSE;
}

void CALCNode::Serialize(CArchive& ar) {
  // The project has to be known before Tag, which takes the version from it.
  m_pProjekt = TakeProjekt(ar, m_pProjekt);
  const QV_CVersion version = Tag(ar, kNodeSubVersion, m_pProjekt);
  if (ar.IsStoring())
    ar << m_dwId << m_dwLinkId;
  else
    ar >> m_dwId >> m_dwLinkId;
  m_pictures.Serialize(ar);
  m_elementIds.Serialize(ar);
  // For an archive without references the array is left untouched, so its count can differ from
  // that of m_elementIds.
  if (version.IstVersion(kRefsVersion, kRefsSubVersion)) m_elementRefs.Serialize(ar);
}

// The three arrays run in parallel: one index gives picture, id and reference of the same element,
// so they must grow together.
void CALCNode::AddElement(const CString& picture, DWORD dwElementId, const CString& reference) {
  m_pictures.Add(picture);
  m_elementIds.Add(dwElementId);
  m_elementRefs.Add(reference);
}

void CALCNode::AddLineState(SHORT nSource, SHORT nPriority, CALCEdge* pEdge) {
  m_lineStates.Insert(CALCLineState{nSource, nPriority, pEdge});
}

void CALCNode::Reset() {
  m_lineStates.RemoveAll();
  // The two latched fault flags are left out on purpose of a latch: they outlast the reset between
  // traversals.
  m_bVisiting = m_bInGroundFaultArea = m_bShortFaultReached = FALSE;
}

BOOL CALCNode::HasSameLineStates(const CALCNode& other) const {
  // Lengths must match too, and the order counts: sources 1, 2 equal 1, 2 even with other
  // priorities or edges, but not 2, 1.
  return std::equal(m_lineStates.begin(), m_lineStates.end(), other.m_lineStates.begin(), other.m_lineStates.end(),
                    [](const CALCLineState& a, const CALCLineState& b) { return a.nSource == b.nSource; });
}

// Counts the leading run of entries that share the first source. Sources 4, 4, 7, 4 give 2, since
// the search stops at the 7; an empty list gives 0.
int CALCNode::GetParallelCount() const {
  if (m_lineStates.IsEmpty()) return 0;
  const SHORT nFirst = m_lineStates.GetHead().nSource;
  const auto other = std::find_if(m_lineStates.begin(), m_lineStates.end(),
                                  [&](const CALCLineState& entry) { return entry.nSource != nFirst; });
  return static_cast<int>(std::distance(m_lineStates.begin(), other));
}

// --- Edges ---

void CALCEdge::Assign(const CALCEdge& other) {
  m_pProjekt = other.m_pProjekt;
  m_dwId = other.m_dwId;
  m_strPicture = other.m_strPicture;
  m_dwElementID = other.m_dwElementID;
  m_strElementRef = other.m_strElementRef;
  m_nType = other.m_nType;
  m_nSourceID = other.m_nSourceID;
  m_nReverseSourceID = other.m_nReverseSourceID;
  m_variable = other.m_variable;
  m_nGroundFaultType = other.m_nGroundFaultType;
  m_groundFaultVarTrg = other.m_groundFaultVarTrg;
  m_groundFaultVarFwd = other.m_groundFaultVarFwd;
  m_groundFaultVarRev = other.m_groundFaultVarRev;
  m_groundFaultVarDisp = other.m_groundFaultVarDisp;
  m_nShortFaultType = other.m_nShortFaultType;
  m_shortFaultVarTrg = other.m_shortFaultVarTrg;
  m_shortFaultVarFwd = other.m_shortFaultVarFwd;
  m_shortFaultVarRev = other.m_shortFaultVarRev;
  m_shortFaultVarDisp = other.m_shortFaultVarDisp;
  m_dwNode1 = other.m_dwNode1;
  m_dwNode2 = other.m_dwNode2;
  // The last switch position is carried over, unlike the traversal and fault results below.
  m_nSwitchState = other.m_nSwitchState;
  // The pointers lead into the other network; the ids in m_dwNode1 and m_dwNode2 remain to find
  // the matching nodes of the new one.
  m_pNode1 = m_pNode2 = nullptr;
  ClearTraversal();
  m_groundFault = CALCFaultIndication();
  m_shortFault = CALCFaultIndication();
  m_bSearchSuppressed = FALSE;
}

void CALCEdge::Serialize(CArchive& ar) {
  m_pProjekt = TakeProjekt(ar, m_pProjekt);
  const QV_CVersion version = Tag(ar, kEdgeSubVersion, m_pProjekt);
  // Both tests steer storing and loading alike, so a field is read exactly when the tagged version
  // says it was written.
  const BOOL bRefs = version.IstVersion(kRefsVersion, kRefsSubVersion);
  const BOOL bFaults = version.IstVersion(kRefsVersion, kFaultSubVersion);
  if (ar.IsStoring()) {
    ar << m_dwId << m_strPicture << m_dwElementID;
    if (bRefs) ar << m_strElementRef;
    // The signed source travels as a WORD and is cast back on loading: -1 is stored as 65535 and
    // becomes -1 again.
    ar << m_nType << static_cast<WORD>(m_nSourceID);
    if (bFaults) ar << static_cast<WORD>(m_nReverseSourceID) << m_nGroundFaultType << m_nShortFaultType;
    ar << m_dwNode1 << m_dwNode2;
  } else {
    WORD wSource = 0;
    ar >> m_dwId >> m_strPicture >> m_dwElementID;
    if (bRefs) ar >> m_strElementRef;
    ar >> m_nType >> wSource;
    m_nSourceID = static_cast<SHORT>(wSource);
    if (bFaults) {
      ar >> wSource >> m_nGroundFaultType >> m_nShortFaultType;
      m_nReverseSourceID = static_cast<SHORT>(wSource);
    }
    // Node ids are stored, not pointers, so a loaded edge still has to be linked to its nodes.
    ar >> m_dwNode1 >> m_dwNode2;
  }
  m_variable.Serialize(ar);
  // Archives before the fault configuration end here; the eight links then keep the values they
  // had.
  if (!bFaults) return;
  // The sequence of this list is part of the stream format and must not be rearranged.
  for (CProjektVariable* pLink : {&m_groundFaultVarTrg, &m_groundFaultVarFwd, &m_groundFaultVarRev,
                                  &m_groundFaultVarDisp, &m_shortFaultVarTrg, &m_shortFaultVarFwd,
                                  &m_shortFaultVarRev, &m_shortFaultVarDisp})
    pLink->Serialize(ar);
}

// Returns whether a position could be determined. An edge without a runtime variable counts as
// open and succeeds; a failed read returns FALSE and leaves the previous position in place.
BOOL CALCEdge::ReadSwitchState() {
  auto* pVariable = dynamic_cast<CVariableRT*>(m_variable.GetVariable());
  if (pVariable == nullptr) {
    m_nSwitchState = ALC_SWITCH_OPEN;
    return TRUE;
  }
  double dValue = 0;
  ULONGLONG ullStatus = 0;
  if (!pVariable->GetScaledValueAndStatus(dValue, ullStatus, 0)) return FALSE;
  // An invalid status overrides the value. Otherwise the fraction is cut and the lowest two bits
  // are the position: 2.0 gives 2 and 5.0 gives 1.
  m_nSwitchState = (ullStatus & ALC_STATUS_INVALID) != 0 ? ALC_SWITCH_UNDEFINED
                                                          : static_cast<SHORT>(static_cast<LONG>(dValue) & 3);
  return TRUE;
}

BOOL CALCEdge::Cross(const CALCNode* pNode) {
  // pNode is the node being entered, so arriving at node 2 means coming from node 1. Each
  // direction has its own flag and is granted once, which ends a traversal that runs round a loop.
  BYTE& bReached = pNode == m_pNode2 ? m_bReachedFrom1 : m_bReachedFrom2;
  if (bReached) return FALSE;
  bReached = TRUE;
  return TRUE;
}

// --- Fault indications ---

namespace {

// Ground faults: an advancing type's trigger and a lagging type's inputs complete the
// evaluation; close rises are filtered and both inputs leave the direction undetermined.
CALCFaultRules GroundRules(LONG nType, const CALCFaultLinks& links) {
  // The first two flags say whether the trigger and whether the direction inputs complete the
  // evaluation. With one kind of link missing, the other has to complete it whatever the type
  // says.
  return {nType == tpALCGroundFaultTypeTransAdv || nType == tpALCGroundFaultTypePermAdv || !links.HasDirectionLinks(),
          nType == tpALCGroundFaultTypeTransLag || nType == tpALCGroundFaultTypePermLag || links.trigger.IsEmpty(),
          TRUE, TRUE};
}

CALCFaultRules ShortRules(LONG nType, const CALCFaultLinks& links) {
  // Short faults know no transient types here, and both filter flags are off.
  return {nType == tpALCShortFaultTypePermAdv || !links.HasDirectionLinks(),
          nType == tpALCShortFaultTypePermLag || links.trigger.IsEmpty(), FALSE, FALSE};
}

}  // namespace

BOOL CALCEdge::HasGroundFaultConfig() const {
  // Ground faults are evaluated on switch edges alone; the short fault test below accepts an edge
  // of any type.
  return m_nType == tpALCTypeSwitch && m_nGroundFaultType != tpALCGroundFaultTypeNone && GroundFaultLinks().IsComplete();
}

BOOL CALCEdge::HasShortFaultConfig() const {
  return m_nShortFaultType != tpALCShortFaultTypeNone && ShortFaultLinks().IsComplete();
}

BOOL CALCEdge::HasTransientGroundFault() const {
  // Judges by type only and does not ask whether the links are complete.
  return m_nType == tpALCTypeSwitch &&
         (m_nGroundFaultType == tpALCGroundFaultTypeTransAdv || m_nGroundFaultType == tpALCGroundFaultTypeTransLag);
}

// Offers the value to both evaluations, since one variable may be linked to either; the result
// tells whether at least one indication changed.
BOOL CALCEdge::OnFaultValue(const CProjektVariable& v, BOOL b, DWORD dwTime, DWORD dwTick) {
  BOOL bChanged = FALSE;
  if (HasGroundFaultConfig()) {
    const CALCFaultLinks links = GroundFaultLinks();
    // The search suppression applies to ground faults; the short fault call passes FALSE in its
    // place.
    bChanged |= m_groundFault.OnValue(links, GroundRules(m_nGroundFaultType, links), v, b, dwTime, dwTick,
                                      m_bSearchSuppressed);
  }
  if (HasShortFaultConfig()) {
    const CALCFaultLinks links = ShortFaultLinks();
    bChanged |= m_shortFault.OnValue(links, ShortRules(m_nShortFaultType, links), v, b, dwTime, dwTick, FALSE);
  }
  return bChanged;
}

BOOL CALCEdge::CheckFaultTimeout(DWORD dwTick) {
  // Both results are fetched before they are combined; calling them inside the || would skip the
  // short fault's timeout whenever the ground fault had changed.
  const BOOL bGround = m_groundFault.CheckTimeout(dwTick);
  const BOOL bShort = m_shortFault.CheckTimeout(dwTick);
  return bGround || bShort;
}

// Acknowledges the requested kinds, and of these just the ones whose links include v.
BOOL CALCEdge::AckFault(BOOL bGround, BOOL bShort, const CProjektVariable& v) {
  BOOL bChanged = FALSE;
  if (bGround && GroundFaultLinks().Concerns(v)) bChanged |= m_groundFault.Acknowledge();
  if (bShort && ShortFaultLinks().Concerns(v)) bChanged |= m_shortFault.Acknowledge();
  return bChanged;
}

// --- Build records ---

CALCElem::CALCElem(const CRect& rect, BOOL bTurned) {
  CRect r = rect;
  // Brings swapped corners into order, so that the thirds below are not negative.
  r.NormalizeRect();
  const int nThirdW = r.Width() / 3;
  const int nThirdH = r.Height() / 3;
  // Each terminal straddles its side, reaching at most 10 units in and out, and covers the middle
  // third along it. For (0, 0, 60, 30) both reaches are 10 and the left terminal is (-10, 10, 10,
  // 20).
  const int w = std::min(nThirdW, 10);
  const int h = std::min(nThirdH, 10);
  const CRect left(r.left - w, r.top + nThirdH, r.left + w, r.bottom - nThirdH);
  const CRect top(r.left + nThirdW, r.top - h, r.right - nThirdW, r.top + h);
  const CRect right(r.right - w, r.top + nThirdH, r.right + w, r.bottom - nThirdH);
  const CRect bottom(r.left + nThirdW, r.bottom - h, r.right - nThirdW, r.bottom + h);
  // Turning exchanges opposite sides: terminal 0 is the left one normally and the right one when
  // turned.
  const CRect order[2][4] = {{left, top, right, bottom}, {right, bottom, left, top}};
  std::copy(std::begin(order[bTurned ? 1 : 0]), std::end(order[bTurned ? 1 : 0]), std::begin(m_terminals));
}
