// The line colouring's automation objects called through IDispatch as scripts call them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Variablen/tests/VariablenTesting.h"
#include "ALCTesting.h"
#include "vynor/Energy/ALCEngine.h"
#include "vynor/Treiber/VarVerw.h"

namespace {

using alc_test::kClosed;
using alc_test::SetValue;

// One call's result, cleared when it goes.
struct Result {
  // The variant starts as VT_EMPTY, so the destructor can clear it even when a call wrote no
  // result.
  Result() { VariantInit(&value); }
  ~Result() { VariantClear(&value); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  // The pointer is borrowed: the reference goes with this Result. Null means either another type
  // or an empty object, which is why GetObject checks the type separately.
  CCmdTarget* Object() const {
    return value.vt == VT_DISPATCH && value.pdispVal != nullptr ? CCmdTarget::FromIDispatch(value.pdispVal) : nullptr;
  }
  std::vector<LONG> Longs() const {
    std::vector<LONG> values;
    // Another type, VT_EMPTY included, gives an empty vector, so a comparison with expected values
    // fails without touching parray.
    if (value.vt != (VT_ARRAY | VT_I4)) return values;
    // Indices run from 0 to cElements - 1 of the first dimension, which presumes a one-dimensional
    // array with lower bound 0.
    for (LONG i = 0; i < static_cast<LONG>(value.parray->rgsabound[0].cElements); ++i) {
      LONG n = 0;
      SafeArrayGetElement(value.parray, &i, &n);
      values.push_back(n);
    }
    return values;
  }
  std::vector<std::u16string> Texts() const {
    std::vector<std::u16string> values;
    if (value.vt != (VT_ARRAY | VT_BSTR)) return values;
    for (LONG i = 0; i < static_cast<LONG>(value.parray->rgsabound[0].cElements); ++i) {
      BSTR bstr = nullptr;
      // The element arrives as a copy of the string that belongs to the caller, hence the
      // SysFreeString below.
      SafeArrayGetElement(value.parray, &i, &bstr);
      // A null BSTR counts as an empty text.
      values.emplace_back(bstr != nullptr ? bstr : u"");
      SysFreeString(bstr);
    }
    return values;
  }
  VARIANT value;
};

VARIANT Long(LONG n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

// The string is allocated here and freed by Invoke after the call; a caller that passes it
// elsewhere has to free it.
VARIANT Text(const char16_t* psz) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(psz);
  return v;
}

VARIANT Object(CCmdTarget& target) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  // FALSE takes no reference. Invoke therefore leaves object arguments uncleared, since clearing
  // one would release a reference that was never added.
  v.pdispVal = target.GetIDispatch(FALSE);
  return v;
}

// Get sends a call through Invoke and expects S_OK; GetLong, GetObject and GetText unpack its
// result. A test that expects a refusal calls Invoke itself and looks at the HRESULT.
class ALCAutomationTest : public alc_test::ALCNetTest {
 protected:
  // A method call or property read; its arguments' texts are freed.
  HRESULT Invoke(CCmdTarget& target, DISPID id, WORD wFlags, std::vector<VARIANT> args, Result& result) {
    const HRESULT hr = variablen_test::Call(target.GetIDispatch(FALSE), id, wFlags, args, &result.value);
    for (VARIANT& arg : args)
      if (arg.vt == VT_BSTR) VariantClear(&arg);
    return hr;
  }
  void Get(CCmdTarget& target, DISPID id, Result& result, std::vector<VARIANT> args = {}) {
    // A call without arguments reads a property; one with arguments, such as an indexed item, goes
    // out as a method call.
    const WORD wFlags = args.empty() ? DISPATCH_PROPERTYGET : DISPATCH_METHOD;
    EXPECT_EQ(Invoke(target, id, wFlags, std::move(args), result), S_OK) << id;
  }
  LONG GetLong(CCmdTarget& target, DISPID id) {
    Result result;
    Get(target, id, result);
    // A wrong type is reported but does not stop the test.
    EXPECT_EQ(result.value.vt, VT_I4) << id;
    return result.value.lVal;
  }
  CCmdTarget* GetObject(CCmdTarget& target, DISPID id, std::vector<VARIANT> args = {}) {
    Result result;
    Get(target, id, result, std::move(args));
    // A missing object is still VT_DISPATCH, with a null pointer. The returned address outlives
    // the Result because the object belongs to the net or the variable manager, not to the
    // variant.
    EXPECT_EQ(result.value.vt, VT_DISPATCH) << id;
    return result.Object();
  }
  std::u16string GetText(CCmdTarget& target, DISPID id) {
    Result result;
    Get(target, id, result);
    // The question mark makes a missing text or a wrong type differ from an empty text.
    return result.value.vt == VT_BSTR && result.value.bstrVal != nullptr ? result.value.bstrVal : u"?";
  }
};

}  // namespace

TEST_F(ALCAutomationTest, TheEngineCountsListsAndFindsItsNodesAndEdges) {
  CALCNode& bus = Node(1);
  // The arguments are the picture, the element id and the reference; the searches below use the
  // first two together or the third alone.
  bus.AddElement(u"Start", 5, u"Bus");
  CALCNode& line = Node(2);
  CALCEdge& feeder = Feeder(1, 10);
  feeder.m_strPicture = u"Start";
  feeder.m_dwElementID = 8;
  feeder.m_strElementRef = u"Feed";
  CALCEdge& breaker = Switch(1, 2, kClosed);
  Colour();
  using E = CALCEngine;
  EXPECT_EQ(GetObject(engine, E::DISPID_ALCENGINE_PARENT), nullptr);
  EXPECT_EQ(GetLong(engine, E::DISPID_ALCENGINE_NODECOUNT), 2);
  EXPECT_EQ(GetLong(engine, E::DISPID_ALCENGINE_EDGECOUNT), 2);
  // Indices count from 0 in the order of adding, so 1 is the second node and, in the next line,
  // the second edge.
  EXPECT_EQ(GetObject(engine, E::DISPID_ALCENGINE_NODEITEM, {Long(1)}), &line);
  EXPECT_EQ(GetObject(engine, E::DISPID_ALCENGINE_EDGEITEM, {Long(1)}), &breaker);
  // With two entries the valid indices are 0 and 1; the values just outside give a null object and
  // still S_OK.
  for (LONG nOutside : {-1, 2}) {
    EXPECT_EQ(GetObject(engine, E::DISPID_ALCENGINE_NODEITEM, {Long(nOutside)}), nullptr);
    EXPECT_EQ(GetObject(engine, E::DISPID_ALCENGINE_EDGEITEM, {Long(nOutside)}), nullptr);
  }
  EXPECT_EQ(GetObject(engine, E::DISPID_ALCENGINE_FINDNODE, {Text(u"Start"), Long(5)}), &bus);
  // Picture and element id must both match: the picture exists, but not with id 6.
  EXPECT_EQ(GetObject(engine, E::DISPID_ALCENGINE_FINDNODE, {Text(u"Start"), Long(6)}), nullptr);
  EXPECT_EQ(GetObject(engine, E::DISPID_ALCENGINE_FINDEDGE, {Text(u"Start"), Long(8)}), &feeder);
  EXPECT_EQ(GetObject(engine, E::DISPID_ALCENGINE_FINDNODEBYREF, {Text(u"Bus")}), &bus);
  EXPECT_EQ(GetObject(engine, E::DISPID_ALCENGINE_FINDEDGEBYREF, {Text(u"Feed")}), &feeder);
  // "Bus" is the reference of a node, and the search for edges does not look there.
  EXPECT_EQ(GetObject(engine, E::DISPID_ALCENGINE_FINDEDGEBYREF, {Text(u"Bus")}), nullptr);

  // The ground-fault mode is the one property a script may write; the others refuse it.
  EXPECT_EQ(GetLong(engine, E::DISPID_ALCENGINE_GROUNDFAULTMODE), tpALCGroundFaultModePart);
  Result ignored;
  EXPECT_EQ(Invoke(engine, E::DISPID_ALCENGINE_GROUNDFAULTMODE, DISPATCH_PROPERTYPUT, {Long(1)}, ignored), S_OK);
  EXPECT_EQ(engine.GetGroundFaultMode(), tpALCGroundFaultModeFull);
  // Writing the mode also asks for a new colouring.
  EXPECT_TRUE(engine.IsDirty());
  EXPECT_NE(Invoke(engine, E::DISPID_ALCENGINE_NODECOUNT, DISPATCH_PROPERTYPUT, {Long(1)}, ignored), S_OK);
}

TEST_F(ALCAutomationTest, ANodeGivesItsEdgesLineStatesAndDrawingsAsArrays) {
  CALCNode& bus = Node(1);
  bus.AddElement(u"Start", 5, u"Bus");
  // The empty reference keeps its place in the array, so index 1 means the same drawing in all
  // three arrays.
  bus.AddElement(u"Lines", 9, u"");
  bus.SetLinkId(77);
  CALCNode& line = Node(2);
  Feeder(1, 10);
  Feeder(1, 11);
  CALCEdge& breaker = Switch(1, 2, kClosed);
  Colour();
  using N = CALCNode;
  // Feeders count as edges of their node: two feeders and the switch make 3, with the switch at
  // index 2.
  EXPECT_EQ(GetLong(bus, N::DISPID_ALCNODE_EDGECOUNT), 3);
  EXPECT_EQ(GetObject(bus, N::DISPID_ALCNODE_EDGEITEM, {Long(2)}), &breaker);
  EXPECT_EQ(GetObject(bus, N::DISPID_ALCNODE_EDGEITEM, {Long(3)}), nullptr);
  EXPECT_EQ(GetLong(bus, N::DISPID_ALCNODE_LINKID), 77);
  Result states, pictures, ids, refs;
  Get(bus, N::DISPID_ALCNODE_LINESTATES, states);
  Get(bus, N::DISPID_ALCNODE_PICTURES, pictures);
  Get(bus, N::DISPID_ALCNODE_ELEMENTIDS, ids);
  Get(bus, N::DISPID_ALCNODE_ELEMENTREFS, refs);
  // A node's line states are the numbers of the sources that reach it, here those of its two
  // feeders.
  EXPECT_EQ(states.Longs(), (std::vector<LONG>{10, 11}));
  EXPECT_EQ(pictures.Texts(), (std::vector<std::u16string>{u"Start", u"Lines"}));
  EXPECT_EQ(ids.Longs(), (std::vector<LONG>{5, 9}));
  EXPECT_EQ(refs.Texts(), (std::vector<std::u16string>{u"Bus", u""}));
  // Empty arrays are empty variants.
  for (DISPID id : {N::DISPID_ALCNODE_PICTURES, N::DISPID_ALCNODE_ELEMENTIDS, N::DISPID_ALCNODE_ELEMENTREFS}) {
    Result empty;
    Get(line, id, empty);
    EXPECT_EQ(empty.value.vt, VT_EMPTY) << id;
  }
}

TEST_F(ALCAutomationTest, AnEdgeGivesItsNodesConfigurationAndTheObjectsOfItsVariables) {
  CALCNode& bus = Node(1);
  CALCNode& line = Node(2);
  CALCEdge& breaker = Switch(1, 2, kClosed);
  breaker.m_strPicture = u"Start";
  breaker.m_dwElementID = 4;
  breaker.m_strElementRef = u"Breaker";
  breaker.m_nReverseSourceID = 12;
  breaker.m_nGroundFaultType = tpALCGroundFaultTypePermLag;
  breaker.m_nShortFaultType = tpALCShortFaultTypePermAdv;
  breaker.m_groundFaultVarFwd = CProjektVariable(plant.get(), kClosed, nullptr);
  breaker.m_shortFaultVarDisp = CProjektVariable(plant.get(), 99, nullptr);  // no such variable
  CALCEdge& feeder = Feeder(1, 10);
  Colour();
  using D = CALCEdge;
  // The edge must hand out the variable manager's own object, so addresses are compared.
  CCmdTarget* pVariable = plant->GetVarVerw()->GetVariableById(kClosed);
  EXPECT_EQ(GetObject(breaker, D::DISPID_ALCEDGE_NODE1), &bus);
  EXPECT_EQ(GetObject(breaker, D::DISPID_ALCEDGE_NODE2), &line);
  // A feeder is connected at one end.
  EXPECT_EQ(GetObject(feeder, D::DISPID_ALCEDGE_NODE2), nullptr);
  EXPECT_EQ(GetObject(breaker, D::DISPID_ALCEDGE_VARIABLE), pVariable);
  EXPECT_EQ(GetText(breaker, D::DISPID_ALCEDGE_PICTURE), u"Start");
  EXPECT_EQ(GetText(breaker, D::DISPID_ALCEDGE_ELEMENTREF), u"Breaker");
  const std::pair<DISPID, LONG> numbers[] = {
      {D::DISPID_ALCEDGE_TYPE, tpALCTypeSwitch},
      {D::DISPID_ALCEDGE_ELEMENTID, 4},
      {D::DISPID_ALCEDGE_REVERSESOURCEID, 12},
      {D::DISPID_ALCEDGE_GROUNDFAULTTYPE, tpALCGroundFaultTypePermLag},
      {D::DISPID_ALCEDGE_SHORTFAULTTYPE, tpALCShortFaultTypePermAdv},
  };
  for (const auto& [id, nValue] : numbers) EXPECT_EQ(GetLong(breaker, id), nValue) << id;
  EXPECT_EQ(GetLong(feeder, D::DISPID_ALCEDGE_SOURCEID), 10);
  // The loop relies on consecutive dispatch ids. The short-fault type lies inside the range and is
  // skipped because it is a number, not an object. Of the links, just the forward ground-fault one
  // names an existing variable; unset links and the one with id 99 both give null.
  for (DISPID id = D::DISPID_ALCEDGE_GROUNDFAULTVARTRG; id <= D::DISPID_ALCEDGE_SHORTFAULTVARDISP; ++id) {
    if (id == D::DISPID_ALCEDGE_SHORTFAULTTYPE) continue;
    EXPECT_EQ(GetObject(breaker, id), id == D::DISPID_ALCEDGE_GROUNDFAULTVARFWD ? pVariable : nullptr) << id;
  }
  Result ignored;
  EXPECT_NE(Invoke(breaker, D::DISPID_ALCEDGE_TYPE, DISPATCH_PROPERTYPUT, {Long(3)}, ignored), S_OK);
  // The refused write must leave the type as it was.
  EXPECT_EQ(breaker.m_nType, tpALCTypeSwitch);
}

TEST_F(ALCAutomationTest, AScriptAcknowledgesTheIndicatorsOfAVariableOrWithAnyOtherObjectAll) {
  constexpr DWORD kFirst = 31, kSecond = 32;
  for (DWORD dwId : {kFirst, kSecond}) SetValue(Variable(dwId, u"T", u""), 1.0);
  Node(1);
  Node(2);
  // Two parallel switches, each with its own trigger variable, show whether an acknowledgement
  // reaches one edge or both.
  for (DWORD dwId : {kFirst, kSecond}) {
    CALCEdge& edge = Switch(1, 2, kClosed);
    edge.m_nGroundFaultType = tpALCGroundFaultTypeTransAdv;
    edge.m_groundFaultVarTrg = CProjektVariable(plant.get(), dwId, nullptr);
    edge.m_nShortFaultType = tpALCShortFaultTypePermAdv;
    // One trigger drives both kinds of indicator, so that acknowledging one kind can be seen to
    // leave the other.
    edge.m_shortFaultVarTrg = edge.m_groundFaultVarTrg;
  }
  Colour();
  auto* pFirst = static_cast<CVariableRT*>(plant->GetVarVerw()->GetVariableById(kFirst));
  auto* pSecond = static_cast<CVariableRT*>(plant->GetVarVerw()->GetVariableById(kSecond));
  for (CVariableRT* pVariable : {pFirst, pSecond}) {
    engine.OnFaultValue(pVariable);  // rises: both directions
    // The trigger falls back to 0, yet the indicators keep showing 3 until they are acknowledged.
    SetValue(*pVariable, 0.0);
    engine.OnFaultValue(pVariable);
  }
  // The switches are the net's sole edges, so head and tail are the first and second one made
  // above.
  CALCEdge& first = *engine.GetEdges().GetHead();
  CALCEdge& second = *engine.GetEdges().GetTail();
  Result ignored;
  EXPECT_EQ(Invoke(engine, CALCEngine::DISPID_ALCENGINE_ACKGROUNDFAULT, DISPATCH_METHOD, {Object(*pFirst)}, ignored),
            S_OK);
  EXPECT_EQ(first.GetGroundFault().GetDisplayValue(), 0u);
  // The other trigger's edge keeps its indicator, and so does the other fault kind on the
  // acknowledged edge.
  EXPECT_EQ(second.GetGroundFault().GetDisplayValue(), 3u);
  EXPECT_EQ(first.GetShortFault().GetDisplayValue(), 3u);
  // The engine's own object is no project variable: every edge is acknowledged.
  EXPECT_EQ(Invoke(engine, CALCEngine::DISPID_ALCENGINE_ACKSHORTFAULT, DISPATCH_METHOD, {Object(engine)}, ignored),
            S_OK);
  EXPECT_EQ(first.GetShortFault().GetDisplayValue(), 0u);
  EXPECT_EQ(second.GetShortFault().GetDisplayValue(), 0u);
  // Acknowledging all short faults does not touch ground faults.
  EXPECT_EQ(second.GetGroundFault().GetDisplayValue(), 3u);
}
