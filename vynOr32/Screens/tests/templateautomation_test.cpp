// Frames and the frame list as automation objects, driven through IDispatch: their members and
// dispatch ids, lookups by name and by position across the global project's frames, creating,
// adding, deleting and copying frames, and frames held by a client beyond their list.
#include <gtest/gtest.h>

#include <vector>

#include "ScreensTesting.h"
#include "VariantTesting.h"
#include "platform/com_olevariant.h"
#include "qvtools/QV_Variant.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Screens/TemplateList.h"

using namespace projekt_test;
using namespace screens_test;

namespace {

// One call through IDispatch, by name; arguments in their natural order, texts freed after it.
struct Invoker {
  // Keeps the bare interface pointer without a reference, so the object must live as long as calls
  // are made. The destructor does not touch it.
  explicit Invoker(IDispatch* pDispatch) : pDispatch(pDispatch) {}
  IDispatch* pDispatch;
  QV_CVariant result;
  EXCEPINFO excep{};

  // Looks up the id first and returns that error if the name is unknown, otherwise the result of
  // Invoke. The answer and the exception texts stay in the members until the next call.
  HRESULT operator()(const char16_t* pszName, WORD wFlags, std::vector<VARIANT> args = {}) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR name = const_cast<LPOLESTR>(pszName);
    if (HRESULT hr = pDispatch->GetIDsOfNames(IID_NULL, &name, 1, 0, &id); FAILED(hr)) return hr;
    // DISPPARAMS takes the last argument first. The copies are shallow: a text's BSTR is shared
    // with args and is freed once, through args.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // A property put must pass its new value as an argument named DISPID_PROPERTYPUT; methods and
    // property gets have no named arguments.
    DISPID named = DISPID_PROPERTYPUT;
    const bool bPut = wFlags == DISPATCH_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), bPut ? &named : nullptr, static_cast<UINT>(reversed.size()), bPut ? 1u : 0u};
    // Gives back the reference or text of the previous call, which Invoke would otherwise
    // overwrite. SysFreeString accepts null, so the first call needs no special case.
    result.Clear();
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    excep = EXCEPINFO{};
    const HRESULT hr = pDispatch->Invoke(id, IID_NULL, 0, wFlags, &params, &result, &excep, nullptr);
    // The texts made for the call go with it; other arguments hold no reference of their own.
    for (VARIANT& arg : args)
      if (arg.vt == VT_BSTR) SysFreeString(arg.bstrVal);
    return hr;
  }
  ~Invoker() {
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
  }
  // The result as the frame it stands for (the reference it carries stays with the result).
  CSchablonenPrototyp* Frame() const {
    // Null covers three cases: a result that is no object, an empty object pointer, and an object
    // that is not a frame.
    if (result.vt != VT_DISPATCH || result.pdispVal == nullptr) return nullptr;
    return dynamic_cast<CSchablonenPrototyp*>(CCmdTarget::FromIDispatch(result.pdispVal));
  }
};

// The HRESULT is not needed: an unknown name leaves DISPID_UNKNOWN in id, which the tests compare
// directly.
DISPID IdOf(IDispatch* pDispatch, const char16_t* pszName) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR name = const_cast<LPOLESTR>(pszName);
  pDispatch->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
  return id;
}

// Allocates a BSTR that the Invoker frees after the call, so each value made here serves for one
// call.
VARIANT Text(const char16_t* pszText) { return Raw(VT_BSTR, &VARIANT::bstrVal, SysAllocString(pszText)); }
VARIANT Number(double d) { return Raw(VT_R8, &VARIANT::dblVal, d); }
// Takes no reference; whoever passes the pointer keeps the object alive during the call.
VARIANT Dispatch(IDispatch* pDispatch) { return Raw(VT_DISPATCH, &VARIANT::pdispVal, pDispatch); }
// Automation's true is VARIANT_TRUE, which is -1, not 1.
VARIANT Bool(bool b) { return Raw(VT_BOOL, &VARIANT::boolVal, b ? VARIANT_TRUE : VARIANT_FALSE); }

// Joins a project and its frame list as a running project has them; a test that needs the global
// project calls MakeGlobal first.
class FrameAutomation : public ::testing::Test {
 protected:
  FrameAutomation() : m_projekt(MakeProject(m_root)), m_list(m_projekt.get()) { m_projekt->SetTemplateList(&m_list); }
  // The members die in reverse order, the lists before their projects, so the projects and the
  // global project list must let go of their pointers here first.
  ~FrameAutomation() override {
    CProjektListe::Get().SetGlobalProjekt(nullptr);
    if (m_global) m_global->SetTemplateList(nullptr);
    m_projekt->SetTemplateList(nullptr);
  }

  // A frame of the list's project entered under the stored name.
  static CSchablonenPrototyp* Add(CTemplateList& list, CProjekt* pProjekt, const char16_t* pszName) {
    // The list takes the new frame over; no test deletes one itself.
    auto* pFrame = new CSchablonenPrototyp(pProjekt);
    pFrame->SetName(pszName, FALSE);
    EXPECT_TRUE(list.AddFrame(pszName, pFrame, TRUE));
    return pFrame;
  }
  // A global project with frames "_G1" and "_G2".
  void MakeGlobal() {
    m_global = m_root.Make(RTRoot::Demo(), false);
    m_globalList = std::make_unique<CTemplateList>(m_global.get());
    m_global->SetTemplateList(m_globalList.get());
    // Entered in reverse, so that finding "_G1" at the first position shows an order by name and
    // not by entry.
    Add(*m_globalList, m_global.get(), u"_G2");
    Add(*m_globalList, m_global.get(), u"_G1");
    CProjektListe::Get().SetGlobalProjekt(m_global.get());
  }
  // FALSE asks for the interface without a new reference, so callers must not release it.
  IDispatch* ListDispatch() { return m_list.GetIDispatch(FALSE); }

  MainSizeScope m_size;
  RTRoot m_root;
  RTRoot::ProjektRT m_projekt;
  CTemplateList m_list;
  RTRoot::ProjektRT m_global;
  std::unique_ptr<CTemplateList> m_globalList;
};

}  // namespace

// The ids are written out as numbers because a client may keep an id instead of the name; a
// shifted id would then call another member.
TEST_F(FrameAutomation, MembersAnswerUnderTheirDispatchIds) {
  CSchablonenPrototyp* pFrame = Add(m_list, m_projekt.get(), u"_Main");
  IDispatch* pFrameDispatch = pFrame->GetIDispatch(FALSE);
  const struct {
    const char16_t* name;
    DISPID id;
  } frameMembers[] = {{u"Parent", 1}, {u"Copy", 17}, {u"Save", 18}, {u"Import", 21}, {u"Export", 22}},
    listMembers[] = {{u"Parent", 1}, {u"Count", 2},   {u"Item", 3},    {u"Create", 4},  {u"Add", 5},
                     {u"Delete", 6}, {u"Import", 9},  {u"Export", 10}, {u"Sort", 11},   {u"Restrict", 12}};
  for (const auto& member : frameMembers) EXPECT_EQ(IdOf(pFrameDispatch, member.name), member.id) << Utf8(member.name);
  for (const auto& member : listMembers) EXPECT_EQ(IdOf(ListDispatch(), member.name), member.id) << Utf8(member.name);
  // Members of the engineering side are not there at run time.
  for (const char16_t* pszName : {u"Name", u"CheckOut", u"IsLocked", u"BackgroundImage"})
    EXPECT_EQ(IdOf(pFrameDispatch, pszName), DISPID_UNKNOWN) << Utf8(pszName);
  // The frame's settings are reached by their property names.
  pFrame->SetFrameRect(CRect(10, 20, 30, 40));
  COleVariant value;
  EXPECT_EQ(pFrame->GetPropertyByName(u"PosLeft", &value), PROP_OK);
  EXPECT_EQ(value.lVal, 10);

  // Doing nothing: the list's import, export, sort and restrict, the frame's import and export.
  Invoker list{ListDispatch()};
  // The calls must succeed and answer false, so a script that uses these members goes on without
  // an error.
  for (const char16_t* pszName : {u"Import", u"Export", u"Restrict"}) {
    ASSERT_EQ(list(pszName, DISPATCH_METHOD, {Text(u"x")}), S_OK) << Utf8(pszName);
    EXPECT_EQ(list.result.vt, VT_BOOL);
    EXPECT_EQ(list.result.boolVal, VARIANT_FALSE);
  }
  ASSERT_EQ(list(u"Sort", DISPATCH_METHOD, {Text(u"x"), Bool(true)}), S_OK);
  EXPECT_EQ(list.result.boolVal, VARIANT_FALSE);
  Invoker frame{pFrameDispatch};
  for (const char16_t* pszName : {u"Import", u"Export"}) {
    ASSERT_EQ(frame(pszName, DISPATCH_METHOD, {Text(u"x")}), S_OK);
    // The frame's two members answer with a number, the list's members of the same names with a
    // truth value.
    EXPECT_EQ(frame.result.vt, VT_I4);
    EXPECT_EQ(frame.result.lVal, 0);
  }
}

TEST_F(FrameAutomation, ParentsAreTheListAndNone) {
  CSchablonenPrototyp* pFrame = Add(m_list, m_projekt.get(), u"_Main");
  Invoker frame{pFrame->GetIDispatch(FALSE)};
  ASSERT_EQ(frame(u"Parent", DISPATCH_PROPERTYGET), S_OK);
  ASSERT_EQ(frame.result.vt, VT_DISPATCH);
  // Equal pointers show that Parent hands out the list's one interface, not a wrapper made for the
  // call.
  EXPECT_EQ(frame.result.pdispVal, ListDispatch());
  // Parent can be read but not set.
  EXPECT_TRUE(FAILED(frame(u"Parent", DISPATCH_PROPERTYPUT, {Dispatch(ListDispatch())})));

  // Made without a project, so there is no list to answer with; the call still succeeds and its
  // object pointer is null.
  CSchablonenPrototyp orphan;
  Invoker noList{orphan.GetIDispatch(FALSE)};
  ASSERT_EQ(noList(u"Parent", DISPATCH_PROPERTYGET), S_OK);
  EXPECT_EQ(noList.result.pdispVal, nullptr);
  Invoker list{ListDispatch()};
  ASSERT_EQ(list(u"Parent", DISPATCH_PROPERTYGET), S_OK);
  EXPECT_EQ(list.result.pdispVal, nullptr);
}

TEST_F(FrameAutomation, ItemsByNameAndPositionReachTheGlobalFrames) {
  MakeGlobal();
  Invoker list{ListDispatch()};
  ASSERT_EQ(list(u"Count", DISPATCH_PROPERTYGET), S_OK);
  // Count adds the global project's frames to the list's own: 0 + 2 here, 2 + 2 after the two
  // frames added below.
  EXPECT_EQ(list.result.lVal, 2);
  // With an empty own list the first position is the global project's first frame by name.
  ASSERT_EQ(list(u"Item", DISPATCH_METHOD, {Number(0)}), S_OK);
  ASSERT_NE(list.Frame(), nullptr);
  EXPECT_EQ(Utf8(list.Frame()->GetName()), "_G1");

  Add(m_list, m_projekt.get(), u"_Main");
  Add(m_list, m_projekt.get(), u"_Alpha");
  ASSERT_EQ(list(u"Count", DISPATCH_PROPERTYGET), S_OK);
  EXPECT_EQ(list.result.lVal, 4);
  // Own frames come first by name, then the global ones: position 2 is past the two own frames and
  // gives "_G1". 3.7 is cut to 3, as rounding to 4 would find nothing. A text is the name without
  // its underscore, so "Main" finds "_Main" and "_Main" finds nothing.
  const struct {
    VARIANT index;
    const char* name;
  } cases[] = {
      {Number(0), "_Alpha"}, {Number(1), "_Main"},   {Number(2), "_G1"},     {Number(3.7), "_G2"},
      {Number(4), nullptr},  {Number(-1), nullptr},  {Text(u"Main"), "_Main"}, {Text(u"G2"), "_G2"},
      {Text(u"_Main"), nullptr}, {Text(u"None"), nullptr},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(list(u"Item", DISPATCH_METHOD, {c.index}), S_OK);
    if (c.name == nullptr) {
      // A position or name that matches nothing is no error: the call succeeds without a frame.
      EXPECT_EQ(list.Frame(), nullptr);
    } else {
      ASSERT_NE(list.Frame(), nullptr) << c.name;
      EXPECT_EQ(Utf8(list.Frame()->GetName()), c.name);
    }
  }
  // A text by reference.
  BSTR name = SysAllocString(u"Alpha");
  // The type is not plain VT_BSTR, so the Invoker leaves this text alone and the test frees it
  // below.
  ASSERT_EQ(list(u"Item", DISPATCH_METHOD, {Raw(VT_BSTR | VT_BYREF, &VARIANT::pbstrVal, &name)}), S_OK);
  ASSERT_NE(list.Frame(), nullptr);
  EXPECT_EQ(Utf8(list.Frame()->GetName()), "_Alpha");
  SysFreeString(name);
}

TEST_F(FrameAutomation, CreateNamesANewFrameUnlessAnyListHasTheName) {
  MakeGlobal();
  Add(m_list, m_projekt.get(), u"_Main");
  Invoker list{ListDispatch()};
  ASSERT_EQ(list(u"Create", DISPATCH_METHOD, {Text(u"Popup"), Bool(false)}), S_OK);
  CSchablonenPrototyp* pNew = list.Frame();
  ASSERT_NE(pNew, nullptr);
  EXPECT_EQ(Utf8(pNew->GetName()), "_Popup");
  CSchablonenPrototyp* pFound = nullptr;
  EXPECT_TRUE(m_list.Lookup(u"_Popup", pFound));
  EXPECT_EQ(pFound, pNew);
  // A created frame counts as changed from the start, unlike one entered through AddFrame, which
  // the copy test finds unmodified.
  EXPECT_TRUE(pNew->IsModified());
  EXPECT_EQ(m_list.FindByDispatch(pNew->GetIDispatch(FALSE)), pNew);

  for (const char16_t* pszName : {u"Main", u"_Main", u"G1"}) {
    // "Main" is taken in the own list and "G1" in the global project's; "_Main" shows that writing
    // the underscore does not get round the check.
    EXPECT_EQ(list(u"Create", DISPATCH_METHOD, {Text(pszName), Bool(false)}), DISP_E_EXCEPTION) << Utf8(pszName);
    EXPECT_EQ(list.excep.wCode, 1000);
    EXPECT_EQ(Utf8(CString(list.excep.bstrDescription)), "Object already exists");
  }
  // "_Main" and "_Popup": the refused calls entered nothing, and GetCount leaves out the global
  // frames that the Count property includes.
  EXPECT_EQ(m_list.GetCount(), 2);
}

TEST_F(FrameAutomation, AFrameHeldByAClientOutlivesItsDeletion) {
  Add(m_list, m_projekt.get(), u"_Main");
  Invoker list{ListDispatch()};
  ASSERT_EQ(list(u"Item", DISPATCH_METHOD, {Text(u"Main")}), S_OK);
  IDispatch* pHeld = list.result.pdispVal;
  // The result carries the one reference given to the client, and Clear drops it. AddRef has to
  // come first, so that pHeld has a reference of its own.
  pHeld->AddRef();
  list.result.Clear();

  ASSERT_EQ(list(u"Delete", DISPATCH_METHOD, {Text(u"Main")}), S_OK);
  EXPECT_EQ(list.result.boolVal, VARIANT_TRUE);
  EXPECT_EQ(m_list.GetCount(), 0);
  // Once out of the list the frame can no longer be found by its interface, although the object
  // still lives.
  EXPECT_EQ(m_list.FindByDispatch(pHeld), nullptr);
  // Deleting a name that is gone is answered with false, not with an exception as in Create.
  ASSERT_EQ(list(u"Delete", DISPATCH_METHOD, {Text(u"Main")}), S_OK);
  EXPECT_EQ(list.result.boolVal, VARIANT_FALSE);

  // The client still reaches its frame, which goes with the client's last reference.
  Invoker held{pHeld};
  ASSERT_EQ(held(u"Save", DISPATCH_METHOD), S_OK);
  EXPECT_EQ(held.result.boolVal, VARIANT_FALSE);
  // A count of 0 proves that the list kept no reference. The frame is gone after this line, so
  // held must not be called again.
  EXPECT_EQ(pHeld->Release(), 0u);
}

TEST_F(FrameAutomation, CopyTakesTheSettingsOfAFrameOfTheOwnListOnly) {
  CSchablonenPrototyp* pTarget = Add(m_list, m_projekt.get(), u"_Target");
  // Differs from the source's 9, so the test can tell that Copy leaves the owner value alone.
  pTarget->SetOwnerValue(7);
  CSchablonenPrototyp* pSource = Add(m_list, m_projekt.get(), u"_Source");
  pSource->SetFrameRect(CRect(1, 2, 300, 400));
  pSource->SetBackgroundColor(0x00123456);
  pSource->SetOwnerValue(9);
  Invoker target{pTarget->GetIDispatch(FALSE)};
  // Save answers false as long as the frame has no change; after the successful copy below it
  // answers true.
  ASSERT_EQ(target(u"Save", DISPATCH_METHOD), S_OK);
  EXPECT_EQ(target.result.boolVal, VARIANT_FALSE);

  // A frame of another project's list is unknown here.
  CTemplateList otherList(m_projekt.get());
  // otherList is made with the same project, so what sets this frame apart is the list that holds
  // it. Copy must refuse it before it changes any setting.
  CSchablonenPrototyp* pForeign = Add(otherList, m_projekt.get(), u"_Foreign");
  pForeign->SetBackgroundColor(0x00ABCDEF);
  ASSERT_EQ(target(u"Copy", DISPATCH_METHOD, {Dispatch(pForeign->GetIDispatch(FALSE))}), S_OK);
  EXPECT_EQ(target.result.boolVal, VARIANT_FALSE);
  EXPECT_NE(pTarget->GetBackgroundColor(), 0x00ABCDEFu);
  EXPECT_FALSE(pTarget->IsModified());

  const DWORD dwModCount = pTarget->GetModCount();
  ASSERT_EQ(target(u"Copy", DISPATCH_METHOD, {Dispatch(pSource->GetIDispatch(FALSE))}), S_OK);
  EXPECT_EQ(target.result.boolVal, VARIANT_TRUE);
  EXPECT_EQ(pTarget->GetFrameRect(), CRect(1, 2, 300, 400));
  EXPECT_EQ(pTarget->GetBackgroundColor(), 0x00123456u);
  EXPECT_EQ(Utf8(pTarget->GetName()), "_Target");
  EXPECT_EQ(pTarget->GetOwnerValue(), 7u);
  // All the copied settings together count as one modification.
  EXPECT_EQ(pTarget->GetModCount(), dwModCount + 1);
  ASSERT_EQ(target(u"Save", DISPATCH_METHOD), S_OK);
  EXPECT_EQ(target.result.boolVal, VARIANT_TRUE);
}

TEST_F(FrameAutomation, AddEntersAKnownFrameUnderANameNoListHolds) {
  CSchablonenPrototyp* pFrame = Add(m_list, m_projekt.get(), u"_Main");
  Invoker list{ListDispatch()};
  // Known, but its name is held (by itself).
  ASSERT_EQ(list(u"Add", DISPATCH_METHOD, {Dispatch(pFrame->GetIDispatch(FALSE))}), S_OK);
  // A refused Add reports false in its result while the call itself succeeds.
  EXPECT_EQ(list.result.boolVal, VARIANT_FALSE);
  // Renamed without the list: entered under its new name, no longer under the old one, so that
  // the list holds it once.
  pFrame->SetName(u"_Renamed", FALSE);
  // Add finds the frame by its interface, not by its name, and moves it from the key "_Main" to
  // "_Renamed".
  ASSERT_EQ(list(u"Add", DISPATCH_METHOD, {Dispatch(pFrame->GetIDispatch(FALSE))}), S_OK);
  EXPECT_EQ(list.result.boolVal, VARIANT_TRUE);
  CSchablonenPrototyp* pFound = nullptr;
  EXPECT_TRUE(m_list.Lookup(u"_Renamed", pFound));
  EXPECT_EQ(pFound, pFrame);
  EXPECT_FALSE(m_list.Lookup(u"_Main", pFound));
  EXPECT_EQ(m_list.GetCount(), 1);
  EXPECT_EQ(m_list.FindByDispatch(pFrame->GetIDispatch(FALSE)), pFrame);
  // A frame the list does not know.
  CTemplateList otherList(m_projekt.get());
  // The name "_Foreign" is free in m_list, so the refusal comes from the frame being unknown and
  // not from its name.
  CSchablonenPrototyp* pForeign = Add(otherList, m_projekt.get(), u"_Foreign");
  ASSERT_EQ(list(u"Add", DISPATCH_METHOD, {Dispatch(pForeign->GetIDispatch(FALSE))}), S_OK);
  EXPECT_EQ(list.result.boolVal, VARIANT_FALSE);
}

TEST(FramePlacement, WindowsArePlacedAgainstThePointOrTheElement) {
  // Fixes the display at 800 x 480, the bounds that the expected positions are worked out against.
  MainSizeScope size(800, 480);
  struct Case {
    const char* what;
    // Type 2 places against the element, 1 against the point, and 0 leaves the window alone. In
    // the first row side 1 gives x = 100 + 2 and y = 80 + 2, with the gap of 2 from the new
    // frame's own settings. Reference 1 puts the window's far edge there: 300 - 2 - 200 = 98 and
    // 300 - 2 - 100 = 198.
    SHORT nPosType, nPosHorz, nPosVert, nRefHorz, nRefVert;
    // Used when the first choice leaves the display: 700 + 2 + 200 = 902 is past 800, so the
    // window goes left of the element, to 600 - 2 - 200 = 398.
    SHORT nAltPosHorz, nAltPosVert, nAltRefHorz, nAltRefVert;
    CRect element;
    // Reference 2 centres the window: 790 - 100 = 690 and 470 - 50 = 420. No gap is added, and the
    // window stays there though it reaches past 800 and 480.
    POINT point;
    BOOL bResult;
    CPoint topLeft;
  } cases[] = {
      {"right of the element, fits", 2, 1, 1, 0, 0, 0, 0, 0, 0, CRect(50, 60, 100, 80), {5, 5}, TRUE, {102, 82}},
      {"reversed element rectangle", 2, 1, 1, 0, 0, 0, 0, 0, 0, CRect(100, 80, 50, 60), {5, 5}, TRUE, {102, 82}},
      {"left of and above, far edges", 2, 0, 0, 1, 1, 0, 0, 0, 0, CRect(300, 300, 350, 320), {0, 0}, TRUE, {98, 198}},
      {"other sides keep the point", 2, 5, 5, 0, 0, 0, 0, 0, 0, CRect(300, 300, 350, 320), {7, 9}, TRUE, {7, 9}},
      // Off the display on the right: the alternative, left of the element, from the primary's x.
      {"alternative when leaving the display", 2, 1, 1, 0, 0, 0, 1, 1, 0, CRect(600, 60, 700, 80), {0, 0}, TRUE,
       {398, 84}},
      // The alternative is used even when it does not fit either.
      {"alternative that does not fit", 2, 1, 1, 0, 0, 0, 0, 0, 0, CRect(700, 10, 790, 20), {0, 0}, TRUE,
       {698, 6}},
      {"centred on the point", 1, 1, 1, 2, 2, 0, 0, 0, 0, CRect(0, 0, 1, 1), {790, 470}, TRUE, {690, 420}},
      {"standard position", 0, 1, 1, 0, 0, 0, 0, 0, 0, CRect(0, 0, 1, 1), {0, 0}, FALSE, {1000, 1000}},
  };
  for (const Case& c : cases) {
    CSchablonenPrototyp frame;
    frame.m_nPosType = c.nPosType;
    frame.m_nPosHorz = c.nPosHorz;
    frame.m_nPosVert = c.nPosVert;
    frame.m_nRefHorz = c.nRefHorz;
    frame.m_nRefVert = c.nRefVert;
    frame.m_nAltPosHorz = c.nAltPosHorz;
    frame.m_nAltPosVert = c.nAltPosVert;
    frame.m_nAltRefHorz = c.nAltRefHorz;
    frame.m_nAltRefVert = c.nAltRefVert;
    // Differs from the first choice's gap of 2, so y shows which one was used: 80 + 4 = 84 below
    // the element, 10 - 4 = 6 above it.
    frame.m_nAltPixelVert = 4;
    // Starts off the display, so a window that was not moved is recognised by 1000, 1000, as in
    // the standard position row.
    CRect window(1000, 1000, 1200, 1100);  // 200 x 100
    EXPECT_EQ(frame.PlaceWindow(window, &c.point, &c.element), c.bResult) << c.what;
    EXPECT_EQ(window.TopLeft(), c.topLeft) << c.what;
    // Placing moves the window and must keep its size.
    EXPECT_EQ(window.Size(), CSize(200, 100)) << c.what;
  }
  CSchablonenPrototyp frame;
  frame.m_nPosType = 1;
  CRect window(0, 0, 10, 10);
  const POINT point{5, 5};
  const RECT element{0, 0, 1, 1};
  // Both pointers are required: even type 1, which places against the point, is refused without an
  // element, and the window stays unchanged.
  EXPECT_FALSE(frame.PlaceWindow(window, nullptr, &element));
  EXPECT_FALSE(frame.PlaceWindow(window, &point, nullptr));
  EXPECT_EQ(window, CRect(0, 0, 10, 10));
}
