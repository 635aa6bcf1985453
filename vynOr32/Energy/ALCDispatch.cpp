// The automation objects of the line colouring: the engine (IALCEngine), its nodes (IALCNode)
// and its edges (IALCEdge).
#include <functional>

#include "platform/com.h"
#include "vynor/Energy/ALCEngine.h"
#include "vynor/Variablen/PropEntryVariable.h"
#include "vynor/Variablen/VariableBase.h"

BEGIN_DISPATCH_MAP_IID(CALCEngine, QV_VBABaseCmdTarget, IID_IALCEngine)
  DISP_PROPERTY_EX_ID(CALCEngine, "Parent", DISPID_ALCENGINE_PARENT, DispParent, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CALCEngine, "NodeCount", DISPID_ALCENGINE_NODECOUNT, DispNodeCount, SetNotSupported, VT_I4)
  DISP_FUNCTION_ID(CALCEngine, "NodeItem", DISPID_ALCENGINE_NODEITEM, DispNodeItem, VT_DISPATCH, VTS_I4)
  DISP_PROPERTY_EX_ID(CALCEngine, "EdgeCount", DISPID_ALCENGINE_EDGECOUNT, DispEdgeCount, SetNotSupported, VT_I4)
  DISP_FUNCTION_ID(CALCEngine, "EdgeItem", DISPID_ALCENGINE_EDGEITEM, DispEdgeItem, VT_DISPATCH, VTS_I4)
  DISP_FUNCTION_ID(CALCEngine, "FindNode", DISPID_ALCENGINE_FINDNODE, DispFindNode, VT_DISPATCH, VTS_BSTR VTS_I4)
  DISP_FUNCTION_ID(CALCEngine, "FindEdge", DISPID_ALCENGINE_FINDEDGE, DispFindEdge, VT_DISPATCH, VTS_BSTR VTS_I4)
  DISP_FUNCTION_ID(CALCEngine, "FindNodeByRef", DISPID_ALCENGINE_FINDNODEBYREF, DispFindNodeByRef, VT_DISPATCH,
                   VTS_BSTR)
  DISP_FUNCTION_ID(CALCEngine, "FindEdgeByRef", DISPID_ALCENGINE_FINDEDGEBYREF, DispFindEdgeByRef, VT_DISPATCH,
                   VTS_BSTR)
  DISP_FUNCTION_ID(CALCEngine, "AckGroundFault", DISPID_ALCENGINE_ACKGROUNDFAULT, DispAckGroundFault, VT_EMPTY,
                   VTS_DISPATCH)
  DISP_FUNCTION_ID(CALCEngine, "AckShortFault", DISPID_ALCENGINE_ACKSHORTFAULT, DispAckShortFault, VT_EMPTY,
                   VTS_DISPATCH)
  DISP_PROPERTY_EX_ID(CALCEngine, "GroundFaultMode", DISPID_ALCENGINE_GROUNDFAULTMODE, DispGetGroundFaultMode,
                      DispSetGroundFaultMode, VT_I4)
END_DISPATCH_MAP_IID()

BEGIN_DISPATCH_MAP_IID(CALCNode, QV_VBABaseCmdTarget, IID_IALCNode)
  DISP_PROPERTY_EX_ID(CALCNode, "EdgeCount", DISPID_ALCNODE_EDGECOUNT, DispEdgeCount, SetNotSupported, VT_I4)
  DISP_FUNCTION_ID(CALCNode, "EdgeItem", DISPID_ALCNODE_EDGEITEM, DispEdgeItem, VT_DISPATCH, VTS_I4)
  DISP_PROPERTY_EX_ID(CALCNode, "LineStates", DISPID_ALCNODE_LINESTATES, DispLineStates, SetNotSupported, VT_VARIANT)
  DISP_PROPERTY_EX_ID(CALCNode, "LinkID", DISPID_ALCNODE_LINKID, DispLinkID, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX_ID(CALCNode, "Pictures", DISPID_ALCNODE_PICTURES, DispPictures, SetNotSupported, VT_VARIANT)
  DISP_PROPERTY_EX_ID(CALCNode, "ElementIDs", DISPID_ALCNODE_ELEMENTIDS, DispElementIDs, SetNotSupported, VT_VARIANT)
  DISP_PROPERTY_EX_ID(CALCNode, "ElementRefs", DISPID_ALCNODE_ELEMENTREFS, DispElementRefs, SetNotSupported,
                      VT_VARIANT)
END_DISPATCH_MAP_IID()

BEGIN_DISPATCH_MAP_IID(CALCEdge, QV_VBABaseCmdTarget, IID_IALCEdge)
  DISP_PROPERTY_EX_ID(CALCEdge, "Node1", DISPID_ALCEDGE_NODE1, DispNode1, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CALCEdge, "Node2", DISPID_ALCEDGE_NODE2, DispNode2, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CALCEdge, "Type", DISPID_ALCEDGE_TYPE, DispType, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX_ID(CALCEdge, "SourceID", DISPID_ALCEDGE_SOURCEID, DispSourceID, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX_ID(CALCEdge, "Variable", DISPID_ALCEDGE_VARIABLE, DispVariable, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CALCEdge, "Picture", DISPID_ALCEDGE_PICTURE, DispPicture, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(CALCEdge, "ElementID", DISPID_ALCEDGE_ELEMENTID, DispElementID, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX_ID(CALCEdge, "ElementRef", DISPID_ALCEDGE_ELEMENTREF, DispElementRef, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(CALCEdge, "ReverseSourceID", DISPID_ALCEDGE_REVERSESOURCEID, DispReverseSourceID,
                      SetNotSupported, VT_I4)
  DISP_PROPERTY_EX_ID(CALCEdge, "GroundFaultType", DISPID_ALCEDGE_GROUNDFAULTTYPE, DispGroundFaultType,
                      SetNotSupported, VT_I4)
  DISP_PROPERTY_EX_ID(CALCEdge, "GroundFaultVarTrg", DISPID_ALCEDGE_GROUNDFAULTVARTRG, DispGroundFaultVarTrg,
                      SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CALCEdge, "GroundFaultVarFwd", DISPID_ALCEDGE_GROUNDFAULTVARFWD, DispGroundFaultVarFwd,
                      SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CALCEdge, "GroundFaultVarRev", DISPID_ALCEDGE_GROUNDFAULTVARREV, DispGroundFaultVarRev,
                      SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CALCEdge, "GroundFaultVarDisp", DISPID_ALCEDGE_GROUNDFAULTVARDISP, DispGroundFaultVarDisp,
                      SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CALCEdge, "ShortFaultType", DISPID_ALCEDGE_SHORTFAULTTYPE, DispShortFaultType,
                      SetNotSupported, VT_I4)
  DISP_PROPERTY_EX_ID(CALCEdge, "ShortFaultVarTrg", DISPID_ALCEDGE_SHORTFAULTVARTRG, DispShortFaultVarTrg,
                      SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CALCEdge, "ShortFaultVarFwd", DISPID_ALCEDGE_SHORTFAULTVARFWD, DispShortFaultVarFwd,
                      SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CALCEdge, "ShortFaultVarRev", DISPID_ALCEDGE_SHORTFAULTVARREV, DispShortFaultVarRev,
                      SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CALCEdge, "ShortFaultVarDisp", DISPID_ALCEDGE_SHORTFAULTVARDISP, DispShortFaultVarDisp,
                      SetNotSupported, VT_DISPATCH)
END_DISPATCH_MAP_IID()

namespace {

// The automation object of a node or edge, with a reference for the caller; null for none.
LPDISPATCH Dispatch(CCmdTarget* pObject) { return pObject != nullptr ? pObject->GetIDispatch(TRUE) : nullptr; }

template <class List>
LPDISPATCH ItemDispatch(List& list, LONG nIndex) {
  if (nIndex < 0 || nIndex >= list.GetCount()) return nullptr;
  return Dispatch(list.GetAt(list.FindIndex(nIndex)));
}

// An array of nCount elements of the type, filled by put; empty without elements. A failed
// array is "Out of Memory", a failed element the member's unexpected failure.
VARIANT MakeArray(VARTYPE vt, INT_PTR nCount, const char16_t* pszMember,
                  const std::function<HRESULT(SAFEARRAY*, LONG)>& put) {
  VARIANT result;
  VariantInit(&result);
  if (nCount == 0) return result;
  SAFEARRAY* pArray = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(nCount));
  if (pArray == nullptr) AfxThrowOleDispatchException(ALC_ERR_OUT_OF_MEMORY, u"Out of Memory");
  for (LONG i = 0; i < nCount; ++i) {
    if (FAILED(put(pArray, i))) {
      SafeArrayDestroy(pArray);
      AfxThrowOleDispatchException(ALC_ERR_UNEXPECTED, CString(u"Unexpected Failure in ") + pszMember + u" method");
    }
  }
  result.vt = static_cast<VARTYPE>(VT_ARRAY | vt);
  result.parray = pArray;
  return result;
}

VARIANT LongArray(INT_PTR nCount, const char16_t* pszMember, const std::function<LONG(LONG)>& value) {
  return MakeArray(VT_I4, nCount, pszMember, [&](SAFEARRAY* pArray, LONG i) {
    LONG nValue = value(i);
    return SafeArrayPutElement(pArray, &i, &nValue);
  });
}

VARIANT TextArray(const CStringArray& texts, const char16_t* pszMember) {
  return MakeArray(VT_BSTR, texts.GetSize(), pszMember, [&](SAFEARRAY* pArray, LONG i) {
    BSTR bstr = texts[i].AllocSysString();
    const HRESULT hr = SafeArrayPutElement(pArray, &i, bstr);
    SysFreeString(bstr);
    return hr;
  });
}

}  // namespace

// --- Engine ---

LPDISPATCH CALCEngine::DispNodeItem(LONG nIndex) { return ItemDispatch(m_nodes, nIndex); }

LPDISPATCH CALCEngine::DispEdgeItem(LONG nIndex) { return ItemDispatch(m_edges, nIndex); }

LPDISPATCH CALCEngine::DispFindNode(LPCTSTR pszPicture, LONG nElementId) {
  return Dispatch(FindNode(pszPicture, static_cast<DWORD>(nElementId)));
}

LPDISPATCH CALCEngine::DispFindEdge(LPCTSTR pszPicture, LONG nElementId) {
  return Dispatch(FindEdge(pszPicture, static_cast<DWORD>(nElementId)));
}

LPDISPATCH CALCEngine::DispFindNodeByRef(LPCTSTR pszReference) { return Dispatch(FindNodeByRef(pszReference)); }

LPDISPATCH CALCEngine::DispFindEdgeByRef(LPCTSTR pszReference) { return Dispatch(FindEdgeByRef(pszReference)); }

CProjektVariable CALCEngine::LinkOf(LPDISPATCH pVariable) const {
  CProjektVariable link;
  if (GetProjekt() == nullptr || pVariable == nullptr ||
      !CProjektVariableLinkTraits::FromDispatch(GetProjekt(), pVariable, link))
    return CProjektVariable();
  return link;
}

void CALCEngine::DispAckGroundFault(LPDISPATCH pVariable) { AckFaults(TRUE, FALSE, LinkOf(pVariable)); }

void CALCEngine::DispAckShortFault(LPDISPATCH pVariable) { AckFaults(FALSE, TRUE, LinkOf(pVariable)); }

// --- Nodes ---

LPDISPATCH CALCNode::DispEdgeItem(LONG nIndex) { return ItemDispatch(m_edges, nIndex); }

VARIANT CALCNode::DispLineStates() {
  std::vector<LONG> sources;
  for (const CALCLineState& state : m_lineStates) sources.push_back(state.nSource);
  return LongArray(static_cast<INT_PTR>(sources.size()), u"vba_GetLineStates",
                   [&](LONG i) { return sources[static_cast<size_t>(i)]; });
}

VARIANT CALCNode::DispPictures() { return TextArray(m_pictures, u"vba_GetPictures"); }

VARIANT CALCNode::DispElementIDs() {
  return LongArray(m_elementIds.GetSize(), u"vba_GetElementIDs",
                   [&](LONG i) { return static_cast<LONG>(m_elementIds[i]); });
}

VARIANT CALCNode::DispElementRefs() { return TextArray(m_elementRefs, u"vba_GetElementRefs"); }

// --- Edges ---

LPDISPATCH CALCEdge::DispNode1() { return Dispatch(m_pNode1); }

LPDISPATCH CALCEdge::DispNode2() { return Dispatch(m_pNode2); }

BSTR CALCEdge::DispPicture() { return m_strPicture.AllocSysString(); }

BSTR CALCEdge::DispElementRef() { return m_strElementRef.AllocSysString(); }

LPDISPATCH CALCEdge::VariableDispatch(const CProjektVariable& link) {
  CVariableBase* pVariable = link.IsEmpty() ? nullptr : link.GetVariable();
  return pVariable != nullptr ? pVariable->GetIDispatch(TRUE) : nullptr;
}
