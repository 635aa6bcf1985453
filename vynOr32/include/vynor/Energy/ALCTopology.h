// The topology the line colouring works on: nodes (one electrical potential, drawn on one or
// more screens) and edges (source, switch, sink, transformer or link between two nodes), the
// line states a colouring leaves at each node, and the two build records of the topology.
#pragma once

#include <list>

#include "platform/afx_gdi.h"
#include "platform/framework.h"
#include "qvtools/QV_List.h"
#include "vynor/Energy/ALCFault.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/RiDira32/VynorIids.h"

class CProjekt;
class CALCEdge;
class CALCNode;

// What a screen element holds of the topology: the node or the edge it draws.
class CALCTopologyLink {
 public:
  virtual ~CALCTopologyLink() = default;
};

// The edge types.
inline constexpr LONG tpALCTypeNone = 0;
inline constexpr LONG tpALCTypeSource = 1;
inline constexpr LONG tpALCTypeSwitch = 2;
inline constexpr LONG tpALCTypeSink = 3;
inline constexpr LONG tpALCTypeTrafo = 4;
inline constexpr LONG tpALCTypeLink = 5;
inline constexpr LONG tpALCTypeSource2 = 6;
inline constexpr LONG tpALCTypeDisconnector = 7;

// The ground-fault indicator types: transient or permanent, with the direction known before
// (advancing) or after (lagging) the trigger.
inline constexpr LONG tpALCGroundFaultTypeNone = 0;
inline constexpr LONG tpALCGroundFaultTypeTransAdv = 1;
inline constexpr LONG tpALCGroundFaultTypeTransLag = 2;
inline constexpr LONG tpALCGroundFaultTypePermAdv = 3;
inline constexpr LONG tpALCGroundFaultTypePermLag = 4;

// The short-circuit indicator types.
inline constexpr LONG tpALCShortFaultTypeNone = 0;
inline constexpr LONG tpALCShortFaultTypePermAdv = 1;
inline constexpr LONG tpALCShortFaultTypePermLag = 2;

// The switch states read from an edge's variable.
inline constexpr SHORT ALC_SWITCH_OPEN = 0;
inline constexpr SHORT ALC_SWITCH_CLOSED = 1;
inline constexpr SHORT ALC_SWITCH_UNDEFINED = 2;

// The variable status bit that makes a switch's position undefined.
inline constexpr ULONGLONG ALC_STATUS_INVALID = 0x40000;

// The automation errors of the array properties.
inline constexpr WORD ALC_ERR_UNEXPECTED = 1003;
inline constexpr WORD ALC_ERR_OUT_OF_MEMORY = 1004;

using CALCNodeList = QV_CList<CALCNode*, CALCNode*, CALCNode>;
using CALCEdgeList = QV_CList<CALCEdge*, CALCEdge*, CALCEdge>;

// One source that reached a node: its number, the low 16 bits of its priority when it came,
// and the edge it came through (null for states added by fault processing).
struct CALCLineState {
  SHORT nSource = 0;
  SHORT nPriority = 0;
  CALCEdge* pEdge = nullptr;
};

// The line states of a node in ascending priority; equal priorities keep their arrival order,
// so the head is the node's winning state.
class CALCLineStateList {
 public:
  // Inserts before the first entry with a strictly greater priority, else at the tail.
  void Insert(const CALCLineState& state);
  BOOL HasSource(SHORT nSource) const;
  void RemoveAll() { m_states.clear(); }
  BOOL IsEmpty() const { return m_states.empty(); }
  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_states.size()); }
  const CALCLineState& GetHead() const { return m_states.front(); }
  std::list<CALCLineState>::const_iterator begin() const { return m_states.begin(); }
  std::list<CALCLineState>::const_iterator end() const { return m_states.end(); }

 private:
  std::list<CALCLineState> m_states;
};

class CALCNode : public QV_VBABaseCmdTarget, public CALCTopologyLink {
  DECLARE_SERIAL(CALCNode)

 public:
  CALCNode() { InitAutomation(0, nullptr); }
  explicit CALCNode(CProjekt* pProjekt) : m_pProjekt(pProjekt) { InitAutomation(0, nullptr); }
  ~CALCNode() override = default;

  // IALCNode, read only.
  enum : DISPID {
    DISPID_ALCNODE_EDGECOUNT = 1,
    DISPID_ALCNODE_EDGEITEM,
    DISPID_ALCNODE_LINESTATES,
    DISPID_ALCNODE_LINKID,
    DISPID_ALCNODE_PICTURES,
    DISPID_ALCNODE_ELEMENTIDS,
    DISPID_ALCNODE_ELEMENTREFS,
  };

  // Id, link id and the three arrays; edges, line states and the flags start cleared.
  void Assign(const CALCNode& other);
  // Tag (sub-version 2), id, link id, pictures, element ids and, from (6500, 2), references.
  void Serialize(CArchive& ar) override;

  void AddLineState(SHORT nSource, SHORT nPriority, CALCEdge* pEdge);
  // Empties the line states and clears the visiting, ground-fault-area and short-fault-reached
  // flags; the two latches stay.
  void Reset();
  BOOL IsGrounded() const { return m_lineStates.HasSource(3); }
  BOOL IsUndefined() const { return m_lineStates.HasSource(0); }
  BOOL IsDead() const { return m_lineStates.IsEmpty(); }
  // The same number of states with the same sources in the same order.
  BOOL HasSameLineStates(const CALCNode& other) const;
  // How many leading states carry the winning state's source; 0 without states.
  int GetParallelCount() const;

  CProjekt* GetProjekt() const { return m_pProjekt; }
  DWORD GetId() const { return m_dwId; }
  void SetId(DWORD dwId) { m_dwId = dwId; }
  DWORD GetLinkId() const { return m_dwLinkId; }
  void SetLinkId(DWORD dwLinkId) { m_dwLinkId = dwLinkId; }
  // Adds a drawing of the node: screen, element id and reference (may be empty).
  void AddElement(const CString& picture, DWORD dwElementId, const CString& reference);
  const CStringArray& GetPictures() const { return m_pictures; }
  const CDWordArray& GetElementIds() const { return m_elementIds; }
  const CStringArray& GetElementRefs() const { return m_elementRefs; }
  CALCEdgeList& GetEdges() { return m_edges; }
  const CALCLineStateList& GetLineStates() const { return m_lineStates; }

  // The guard of the graph searches.
  BYTE m_bVisiting = FALSE;
  // What the fault processing found: the node lies in a ground-fault area or is reached by a
  // short circuit, and the indications it keeps until a project source feeds it again.
  BYTE m_bInGroundFaultArea = FALSE;
  BYTE m_bGroundFaultLatched = FALSE;
  BYTE m_bShortFaultReached = FALSE;
  BYTE m_bShortFaultLatched = FALSE;

 private:
  CProjekt* m_pProjekt = nullptr;
  DWORD m_dwId = 0;
  CStringArray m_pictures;
  CDWordArray m_elementIds;
  CStringArray m_elementRefs;
  DWORD m_dwLinkId = 0;
  CALCEdgeList m_edges{false};
  CALCLineStateList m_lineStates;

 protected:
  DECLARE_DISPATCH_MAP()
  LONG DispEdgeCount() { return static_cast<LONG>(m_edges.GetCount()); }
  // The edge at the 0-based position; null outside the list.
  LPDISPATCH DispEdgeItem(LONG nIndex);
  // Arrays of the line states' sources, the pictures, element ids and references; empty
  // without entries.
  VARIANT DispLineStates();
  LONG DispLinkID() { return static_cast<LONG>(m_dwLinkId); }
  VARIANT DispPictures();
  VARIANT DispElementIDs();
  VARIANT DispElementRefs();
};

class CALCEdge : public QV_VBABaseCmdTarget, public CALCTopologyLink {
  DECLARE_SERIAL(CALCEdge)

 public:
  CALCEdge() { InitAutomation(0, nullptr); }
  explicit CALCEdge(CProjekt* pProjekt) : m_pProjekt(pProjekt) { InitAutomation(0, nullptr); }
  ~CALCEdge() override = default;

  // IALCEdge, read only.
  enum : DISPID {
    DISPID_ALCEDGE_NODE1 = 1,
    DISPID_ALCEDGE_NODE2,
    DISPID_ALCEDGE_TYPE,
    DISPID_ALCEDGE_SOURCEID,
    DISPID_ALCEDGE_VARIABLE,
    DISPID_ALCEDGE_PICTURE,
    DISPID_ALCEDGE_ELEMENTID,
    DISPID_ALCEDGE_ELEMENTREF,
    DISPID_ALCEDGE_REVERSESOURCEID,
    DISPID_ALCEDGE_GROUNDFAULTTYPE,
    DISPID_ALCEDGE_GROUNDFAULTVARTRG,
    DISPID_ALCEDGE_GROUNDFAULTVARFWD,
    DISPID_ALCEDGE_GROUNDFAULTVARREV,
    DISPID_ALCEDGE_GROUNDFAULTVARDISP,
    DISPID_ALCEDGE_SHORTFAULTTYPE,
    DISPID_ALCEDGE_SHORTFAULTVARTRG,
    DISPID_ALCEDGE_SHORTFAULTVARFWD,
    DISPID_ALCEDGE_SHORTFAULTVARREV,
    DISPID_ALCEDGE_SHORTFAULTVARDISP,
  };

  // The configuration and the switch state; node pointers, traversal flags and the fault state
  // start cleared.
  void Assign(const CALCEdge& other);
  // Tag (sub-version 3) and the configuration; the fields added at (6500, 2) and (6500, 3)
  // only from those versions on.
  void Serialize(CArchive& ar) override;

  // The switch state from the variable: 0 without variable, 2 while the value's invalid bit is
  // set, else the value's low two bits. FALSE (state unchanged) when the value cannot be read.
  BOOL ReadSwitchState();
  BOOL IsClosed() const { return m_nSwitchState == ALC_SWITCH_CLOSED; }
  BOOL IsUndefinedState() const { return m_nSwitchState > ALC_SWITCH_CLOSED; }
  BOOL IsSource() const { return m_nType == tpALCTypeSource || m_nType == tpALCTypeSource2; }
  BOOL IsSwitch() const { return m_nType == tpALCTypeSwitch || m_nType == tpALCTypeDisconnector; }
  // The node at the other end, seen from pNode.
  CALCNode* OtherNode(const CALCNode* pNode) const { return pNode == m_pNode1 ? m_pNode2 : m_pNode1; }
  // Marks the crossing towards pNode; FALSE when it was crossed in that direction already.
  BOOL Cross(const CALCNode* pNode);
  void ClearTraversal() { m_bReachedFrom1 = m_bReachedFrom2 = FALSE; }

  // A switch with a ground-fault type and at least one of its indicator's inputs linked.
  BOOL HasGroundFaultConfig() const;
  // Any edge with a short-fault type and at least one of its indicator's inputs linked.
  BOOL HasShortFaultConfig() const;
  CALCFaultLinks GroundFaultLinks() const { return {m_groundFaultVarTrg, m_groundFaultVarFwd, m_groundFaultVarRev}; }
  CALCFaultLinks ShortFaultLinks() const { return {m_shortFaultVarTrg, m_shortFaultVarFwd, m_shortFaultVarRev}; }
  // A switch whose ground-fault indication is transient, which an earth-fault search keeps
  // from starting evaluations.
  BOOL HasTransientGroundFault() const;
  // The found direction of the ground fault (short circuit) points towards pNode.
  BOOL GroundFaultPointsTowards(const CALCNode* pNode) const { return PointsTowards(m_groundFault, pNode); }
  BOOL ShortFaultPointsTowards(const CALCNode* pNode) const { return PointsTowards(m_shortFault, pNode); }
  // Closed, or a short-circuit direction found.
  BOOL PassesShortFault() const { return IsClosed() || m_shortFault.m_bForward || m_shortFault.m_bReverse; }
  // The new value b of the indicator input v (time stamp in seconds, tick count): TRUE when an
  // indication changed.
  BOOL OnFaultValue(const CProjektVariable& v, BOOL b, DWORD dwTime, DWORD dwTick);
  // Pending evaluations that waited too long take both directions; TRUE when one did.
  BOOL CheckFaultTimeout(DWORD dwTick);
  // Acknowledges the ground fault and/or short circuit when v is empty or one of its inputs;
  // TRUE when an indication was cleared.
  BOOL AckFault(BOOL bGround, BOOL bShort, const CProjektVariable& v);
  const CALCFaultIndication& GetGroundFault() const { return m_groundFault; }
  const CALCFaultIndication& GetShortFault() const { return m_shortFault; }
  BOOL IsSearchSuppressed() const { return m_bSearchSuppressed; }
  void SetSearchSuppressed(BOOL bSuppressed) { m_bSearchSuppressed = bSuppressed ? TRUE : FALSE; }

  CProjekt* GetProjekt() const { return m_pProjekt; }
  SHORT GetSwitchState() const { return m_nSwitchState; }
  void SetSwitchState(SHORT nState) { m_nSwitchState = nState; }

  DWORD m_dwId = 0;
  CString m_strPicture;
  DWORD m_dwElementID = 0;
  CString m_strElementRef;
  LONG m_nType = tpALCTypeNone;
  SHORT m_nSourceID = 0;
  SHORT m_nReverseSourceID = 0;
  CProjektVariable m_variable;
  LONG m_nGroundFaultType = 0;
  CProjektVariable m_groundFaultVarTrg;
  CProjektVariable m_groundFaultVarFwd;
  CProjektVariable m_groundFaultVarRev;
  CProjektVariable m_groundFaultVarDisp;
  LONG m_nShortFaultType = 0;
  CProjektVariable m_shortFaultVarTrg;
  CProjektVariable m_shortFaultVarFwd;
  CProjektVariable m_shortFaultVarRev;
  CProjektVariable m_shortFaultVarDisp;
  DWORD m_dwNode1 = 0;
  DWORD m_dwNode2 = 0;

  CALCNode* m_pNode1 = nullptr;
  CALCNode* m_pNode2 = nullptr;

 private:
  BOOL PointsTowards(const CALCFaultIndication& fault, const CALCNode* pNode) const {
    return (pNode == m_pNode2 && fault.m_bForward) || (pNode == m_pNode1 && fault.m_bReverse);
  }

  CProjekt* m_pProjekt = nullptr;
  CALCFaultIndication m_groundFault;
  CALCFaultIndication m_shortFault;
  BYTE m_bSearchSuppressed = FALSE;
  BYTE m_bReachedFrom1 = FALSE;
  BYTE m_bReachedFrom2 = FALSE;
  SHORT m_nSwitchState = ALC_SWITCH_OPEN;

 protected:
  DECLARE_DISPATCH_MAP()
  LPDISPATCH DispNode1();
  LPDISPATCH DispNode2();
  LONG DispType() { return m_nType; }
  LONG DispSourceID() { return m_nSourceID; }
  // The automation objects of the linked variables; null when a link does not resolve.
  LPDISPATCH DispVariable() { return VariableDispatch(m_variable); }
  BSTR DispPicture();
  LONG DispElementID() { return static_cast<LONG>(m_dwElementID); }
  BSTR DispElementRef();
  LONG DispReverseSourceID() { return m_nReverseSourceID; }
  LONG DispGroundFaultType() { return m_nGroundFaultType; }
  LPDISPATCH DispGroundFaultVarTrg() { return VariableDispatch(m_groundFaultVarTrg); }
  LPDISPATCH DispGroundFaultVarFwd() { return VariableDispatch(m_groundFaultVarFwd); }
  LPDISPATCH DispGroundFaultVarRev() { return VariableDispatch(m_groundFaultVarRev); }
  LPDISPATCH DispGroundFaultVarDisp() { return VariableDispatch(m_groundFaultVarDisp); }
  LONG DispShortFaultType() { return m_nShortFaultType; }
  LPDISPATCH DispShortFaultVarTrg() { return VariableDispatch(m_shortFaultVarTrg); }
  LPDISPATCH DispShortFaultVarFwd() { return VariableDispatch(m_shortFaultVarFwd); }
  LPDISPATCH DispShortFaultVarRev() { return VariableDispatch(m_shortFaultVarRev); }
  LPDISPATCH DispShortFaultVarDisp() { return VariableDispatch(m_shortFaultVarDisp); }

 private:
  static LPDISPATCH VariableDispatch(const CProjektVariable& link);
};

// A build record of the topology: an element with its four terminal rectangles. The runtime
// knows the class but stores nothing of it.
class CALCElem : public CObject {
  DECLARE_SERIAL(CALCElem)

 public:
  CALCElem() = default;
  // The terminals at the middle of each side of the normalised rectangle: left, top, right,
  // bottom, or for a turned element right, bottom, left, top.
  CALCElem(const CRect& rect, BOOL bTurned);
  void Serialize(CArchive&) override {}

  DWORD m_dwId = 0;
  CRect m_terminals[4];
  LONG m_nType = tpALCTypeNone;
  SHORT m_nSourceID = 0;
  SHORT m_nReverseSourceID = 0;
  CProjektVariable m_variable;
  CString m_strPicture;
  LONG m_nGroundFaultType = 0;
  CProjektVariable m_groundFaultLinks[4];
  LONG m_nShortFaultType = 0;
  CProjektVariable m_shortFaultLinks[4];
  DWORD m_dwExtra = 0;
};

// A build record of the topology: a line between two points on a screen.
class CALCLine : public CObject {
  DECLARE_SERIAL(CALCLine)

 public:
  CALCLine() = default;
  void Serialize(CArchive&) override {}

  DWORD m_dwId = 0;
  CPoint m_points[2];
  CString m_strPicture;
  DWORD m_dwExtra = 0;
};
