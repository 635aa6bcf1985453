// The screen and element automation objects ("IDynPictures", "IDynPicture", "IElements",
// "IElement") called through IDispatch by name as scripts call them: the loaded project's
// screens collection, a screen window opened in a frame with two elements, and what its
// objects answer while the screen is open, after it closed and after an element went.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "../../Dynele32/tests/PictureTesting.h"
#include "../../Projekt/tests/ProjektRTTesting.h"
#include "../../Screens/tests/BildViewTesting.h"
#include "../../Treiber/tests/DispTesting.h"
#include "DispatchIdentity.h"
#include "platform/com.h"
#include "vynor/Dynele32/EleShapes.h"
#include "vynor/RiDira32/VBDraw.h"
#include "vynor/RiDira32/VBDynElements.h"
#include "vynor/RiDira32/VBDynPictures.h"
#include "vynor/RiDira32/VBProject.h"
#include "vynor/Screens/BildFilter.h"

struct DDynPictureEvents : public IDispatch {};
VYN_INTERFACE_IID(DDynPictureEvents, IDispatch, DIID_DDynPictureEvents)

namespace {

using treiber_test::CallByName;
using treiber_test::DispResult;

QV_CVariant Answer(IDispatch* pDispatch, const char16_t* pszName, const std::vector<QV_CVariant>& args = {}) {
  DispResult result;
  CallByName(pDispatch, pszName, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, result);
  EXPECT_EQ(result.hr, S_OK) << vyn::Utf16ToUtf8(pszName);
  return QV_CVariant(result.value);
}

void Put(IDispatch* pDispatch, const char16_t* pszName, const QV_CVariant& value) {
  DispResult result;
  CallByName(pDispatch, pszName, DISPATCH_PROPERTYPUT, {value}, result);
  EXPECT_EQ(result.hr, S_OK) << vyn::Utf16ToUtf8(pszName);
}

LONG Number(IDispatch* pDispatch, const char16_t* pszName) { return Answer(pDispatch, pszName).lVal; }

bool Flag(IDispatch* pDispatch, const char16_t* pszName) { return Answer(pDispatch, pszName).boolVal != VARIANT_FALSE; }

std::u16string Text(IDispatch* pDispatch, const char16_t* pszName) {
  const QV_CVariant value = Answer(pDispatch, pszName);
  return value.vt == VT_BSTR ? std::u16string(value.bstrVal) : u"<not a text>";
}

// The object a member answers (null for none), compared by identity.
IDispatch* Object(IDispatch* pDispatch, const char16_t* pszName, const std::vector<QV_CVariant>& args = {}) {
  const QV_CVariant value = Answer(pDispatch, pszName, args);
  return value.vt == VT_DISPATCH ? value.pdispVal : nullptr;
}

QV_CVariant Words(const char16_t* psz) { return QV_CVariant(psz); }

QV_CVariant Bool(bool b) { return QV_CVariant(static_cast<SHORT>(b ? VARIANT_TRUE : VARIANT_FALSE), VT_BOOL); }

IDispatch* DispatchOf(CCmdTarget* pTarget) { return pTarget != nullptr ? pTarget->GetIDispatch(FALSE) : nullptr; }

constexpr COLORREF kBox = dynele_test::kRed;

// Records the events of a picture object, and the arguments of the last Draw.
class PictureSink : public vyn::ComObject<PictureSink, vyn::DispatchImpl<PictureSink, DDynPictureEvents>> {
 public:
  static const vyn::DispInterface& DispatchTable() {
    static const vyn::DispInterface table(DIID_DDynPictureEvents, u"DDynPictureEvents",
                                          {Event(DISPID_DYNPICTUREEVENT_OPEN, u"Open", {}),
                                           Event(DISPID_DYNPICTUREEVENT_CLOSE, u"Close", {}),
                                           Event(DISPID_DYNPICTUREEVENT_DRAW, u"Draw",
                                                 {{u"hdc", VT_I4}, {u"Left", VT_I4}, {u"Top", VT_I4},
                                                  {u"Right", VT_I4}, {u"Bottom", VT_I4}}),
                                           Event(DISPID_DYNPICTUREEVENT_TIMER, u"Timer", {})});
    return table;
  }
  // The drawing thread's events arrive on that thread.
  std::vector<DISPID> Calls() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return calls;
  }
  std::vector<DISPID> calls;
  std::vector<LONG> drawn;
  std::mutex m_mutex;

 private:
  static vyn::DispMember Event(DISPID dispid, const char16_t* pszName, std::vector<vyn::DispParam> params) {
    const size_t nParams = params.size();
    return {dispid, pszName, DISPATCH_METHOD, VT_EMPTY, std::move(params),
            [dispid, nParams](void* pObject, vyn::DispCall& call) {
              auto* pSink = static_cast<PictureSink*>(pObject);
              std::lock_guard<std::mutex> lock(pSink->m_mutex);
              pSink->calls.push_back(dispid);
              if (nParams > 0) pSink->drawn.clear();
              for (size_t i = 0; i < nParams; ++i) pSink->drawn.push_back(call.Arg(static_cast<UINT>(i)).lVal);
              return S_OK;
            }};
  }
};

DWORD Advise(IDispatch* pObject, IUnknown* pSink) {
  IConnectionPointContainer* pContainer = nullptr;
  if (FAILED(pObject->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&pContainer)))) return 0;
  IConnectionPoint* pPoint = nullptr;
  DWORD dwCookie = 0;
  if (SUCCEEDED(pContainer->FindConnectionPoint(DIID_DDynPictureEvents, &pPoint))) {
    pPoint->Advise(pSink, &dwCookie);
    pPoint->Release();
  }
  pContainer->Release();
  return dwCookie;
}

// A screen window whose screen shows under a filter.
class FilteredView : public screens_test::TestView {
 public:
  using TestView::TestView;
  CObject* GetFilter() override { return &m_filter; }
  CBildFilter m_filter;
};

// The demo project "P1" loaded as the application loads it (its screens "B1" "Overview" and
// "DIALOGKBD" "Keyboard"), and a frame in which its screen B1 opens with the elements "Box"
// and "Shape".
class ScreenObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(projekt_test::LoadAsApplication(*m_pProjekt));
    m_pProject = dynamic_cast<CVB_CProject*>(m_pProjekt->GetScriptProject());
    ASSERT_NE(m_pProject, nullptr);
    ASSERT_TRUE(m_frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 10, 20, 400, 300, nullptr, nullptr));
  }
  void TearDown() override {
    Close();
    m_frame.DestroyWindow();
  }

  IDispatch* Pictures() const { return Object(DispatchOf(m_pProject), u"DynPictures"); }
  IDispatch* Overview() const { return Object(Pictures(), u"Item", {Words(u"Overview")}); }

  // Opens B1 with its elements, as the screen window does after loading the file.
  void Open(bool bFiltered = false) {
    const CRect rect(0, 0, 300, 200);
    m_pView = bFiltered ? new FilteredView(m_frame, m_bDeleted, rect, m_pProjekt.get())
                        : new screens_test::TestView(m_frame, m_bDeleted, rect, m_pProjekt.get());
    CBildDoc& doc = *m_pView->GetDoc();
    std::copy_n(u"B1", 3, doc.m_ScreenRecord.szName);
    std::copy_n(u"_Main", 6, doc.m_ScreenRecord.szFourthName);
    doc.m_ScreenRecord.dwWordE = 3;
    m_pBox = new screens_test::PaintElement(CRect(10, 10, 50, 40), kBox);
    m_pBox->m_strName = u"Box";
    m_pShape = new CEleRndRect;
    m_pShape->m_strName = u"Shape";
    m_pShape->m_rect = CRect(60, 60, 80, 80);
    for (CEleObj* pElement : {static_cast<CEleObj*>(m_pBox), static_cast<CEleObj*>(m_pShape)}) {
      pElement->SetDocument(&doc);
      doc.m_EleList.AddTail(pElement);
    }
    doc.InitAfterCreate();
  }
  void Close() {
    if (m_pView != nullptr && !m_bDeleted) m_pView->DestroyWindow();
    m_pView = nullptr;
  }
  static IDispatch* ObjectOf(CEleObj* pElement) { return DispatchOf(pElement->GetAutomationObject()); }
  // The area of the screen window waiting to be repainted; empty after Validate.
  CRect Pending() const {
    CRect rect;
    m_pView->GetUpdateRect(&rect, FALSE);
    return rect;
  }
  void Validate() const { m_pView->ValidateRect(nullptr); }

  projekt_test::RTRoot m_root;
  projekt_test::Display m_display;
  projekt_test::RTRoot::ProjektRT m_pProjekt = m_root.Make(projekt_test::RTRoot::Demo());
  CVB_CProject* m_pProject = nullptr;
  screens_test::NoticeFrame m_frame;
  screens_test::TestView* m_pView = nullptr;
  bool m_bDeleted = false;
  screens_test::PaintElement* m_pBox = nullptr;
  CEleRndRect* m_pShape = nullptr;
};

}  // namespace

TEST_F(ScreenObjects, TheObjectsNameTheirInterfacesAndAnswerTheLibrarysDispIds) {
  Open();
  IDispatch* pElements = Object(Overview(), u"Elements");
  const struct {
    IDispatch* pDispatch;
    const IID& iid;
    const char* what;
  } objects[] = {{Pictures(), IID_IDynPictures, "IDynPictures"},
                 {Overview(), IID_IDynPicture, "IDynPicture"},
                 {pElements, IID_IElements, "IElements"},
                 {ObjectOf(m_pBox), IID_IElement, "IElement"}};
  for (const auto& o : objects) {
    ridira_test::ExpectDispatchInterface(o.pDispatch, o.iid, o.what);
    ridira_test::ExpectLibraryDispIds(o.pDispatch, o.what);
  }
  EXPECT_EQ(Object(Pictures(), u"Parent"), DispatchOf(m_pProject));
}

TEST_F(ScreenObjects, TheCollectionGivesEachScreenOfTheListOneObjectByNameOrPosition) {
  EXPECT_EQ(Number(Pictures(), u"Count"), 2);
  IDispatch* pOverview = Overview();
  ASSERT_NE(pOverview, nullptr);
  EXPECT_EQ(Overview(), pOverview) << "asked twice, the same object";
  EXPECT_EQ(Text(pOverview, u"Name"), u"Overview");
  EXPECT_EQ(Object(pOverview, u"Parent"), Pictures());
  IDispatch* pFirst = Object(Pictures(), u"Item", {QV_CVariant(0)});
  IDispatch* pSecond = Object(Pictures(), u"Item", {QV_CVariant(1.7)});
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pSecond, nullptr);
  EXPECT_NE(pFirst, pSecond);
  EXPECT_TRUE(pFirst == pOverview || pSecond == pOverview);
  for (const QV_CVariant& missing : {QV_CVariant(2), QV_CVariant(-1), Words(u"B1"), Words(u"Nowhere")})
    EXPECT_EQ(Object(Pictures(), u"Item", {missing}), nullptr);
  EXPECT_EQ(Object(Pictures(), u"Create", {Words(u"New"), Words(u"_Main"), QV_CVariant(0)}), nullptr);
  EXPECT_EQ(Answer(Pictures(), u"Delete", {Words(u"Overview")}).boolVal, VARIANT_FALSE);
}

TEST_F(ScreenObjects, AClosedScreenAnswersNeutralValuesAndIgnoresWrites) {
  IDispatch* pPicture = Overview();
  EXPECT_FALSE(Flag(pPicture, u"Online"));
  EXPECT_TRUE(Flag(pPicture, u"Hide"));
  EXPECT_FALSE(Flag(pPicture, u"Enable"));
  EXPECT_EQ(Number(pPicture, u"Type"), 0);
  EXPECT_EQ(Number(pPicture, u"Left"), 0);
  EXPECT_EQ(Text(pPicture, u"Template"), u"");
  EXPECT_EQ(Number(Object(pPicture, u"Elements"), u"Count"), 0);
  EXPECT_EQ(Object(Object(pPicture, u"Elements"), u"Item", {QV_CVariant(0)}), nullptr);
  Put(pPicture, u"Hide", Bool(false));
  EXPECT_TRUE(Flag(pPicture, u"Hide"));
  EXPECT_EQ(Object(pPicture, u"DrawApi"), DispatchOf(m_pProject->GetDraw()));
}

TEST_F(ScreenObjects, AnOpenScreenActsOnItsWindowAndFrame) {
  IDispatch* pPicture = Overview();
  Open();
  EXPECT_TRUE(Flag(pPicture, u"Online"));
  EXPECT_EQ(Number(pPicture, u"Type"), 3);
  EXPECT_EQ(Text(pPicture, u"Template"), u"_Main");
  EXPECT_EQ(Number(pPicture, u"Left"), 10);
  EXPECT_EQ(Number(pPicture, u"Top"), 20);
  EXPECT_EQ(Number(pPicture, u"Width"), 400);
  EXPECT_EQ(Number(pPicture, u"Height"), 300);
  EXPECT_FALSE(Flag(pPicture, u"Hide"));
  Put(pPicture, u"Hide", Bool(true));
  EXPECT_FALSE(m_frame.IsWindowVisible());
  EXPECT_TRUE(Flag(pPicture, u"Hide"));
  Put(pPicture, u"Hide", Bool(false));
  EXPECT_TRUE(m_frame.IsWindowVisible());
  Put(pPicture, u"Enable", Bool(false));
  EXPECT_FALSE(m_frame.IsWindowEnabled());
  Put(pPicture, u"Enable", Bool(true));

  Put(pPicture, u"BackColor", QV_CVariant(static_cast<LONG>(RGB(1, 2, 3))));
  EXPECT_EQ(m_pView->GetDoc()->m_ScreenRecord.backgroundColor, RGB(1, 2, 3));
  EXPECT_EQ(static_cast<COLORREF>(Answer(pPicture, u"BackColor").ulVal), RGB(1, 2, 3));

  Validate();
  Answer(pPicture, u"Update", {QV_CVariant(10), QV_CVariant(20), QV_CVariant(30), QV_CVariant(40)});
  EXPECT_EQ(Pending(), CRect(10, 20, 30, 40));
  Answer(pPicture, u"Move", {QV_CVariant(5), QV_CVariant(6), QV_CVariant(200), QV_CVariant(100)});
  EXPECT_EQ(Number(pPicture, u"Width"), 200);
  EXPECT_EQ(Number(pPicture, u"Left"), 5);

  Close();
  EXPECT_FALSE(Flag(pPicture, u"Online"));
  EXPECT_EQ(Number(pPicture, u"Type"), 0);
  EXPECT_EQ(Number(pPicture, u"Left"), 0);
}

TEST_F(ScreenObjects, TheElementCollectionsListTheScreensElementsAndItsSelection) {
  Open();
  IDispatch* pElements = Object(Overview(), u"Elements");
  IDispatch* pSelected = Object(Overview(), u"SelElements");
  EXPECT_EQ(Object(pElements, u"Parent"), Overview());
  EXPECT_EQ(Number(pElements, u"Count"), 2);
  EXPECT_EQ(Object(pElements, u"Item", {QV_CVariant(0)}), ObjectOf(m_pBox));
  EXPECT_EQ(Object(pElements, u"Item", {Words(u"Shape")}), ObjectOf(m_pShape));
  for (const QV_CVariant& missing : {QV_CVariant(-1), QV_CVariant(2), Words(u"Nothing")})
    EXPECT_EQ(Object(pElements, u"Item", {missing}), nullptr);
  EXPECT_EQ(Object(ObjectOf(m_pBox), u"Parent"), pElements);

  EXPECT_EQ(Number(pSelected, u"Count"), 0);
  m_pView->GetDoc()->m_Selection.AddTail(m_pShape);
  EXPECT_EQ(Number(pSelected, u"Count"), 1);
  EXPECT_EQ(Object(pSelected, u"Item", {Words(u"Shape")}), ObjectOf(m_pShape));
  EXPECT_EQ(Object(pSelected, u"Item", {Words(u"Box")}), nullptr);
  Answer(Overview(), u"DeselectElements");
  EXPECT_EQ(Number(pSelected, u"Count"), 0);
}

TEST_F(ScreenObjects, AnElementAnswersItsStateAndTakesScriptChanges) {
  Open();
  IDispatch* pBox = ObjectOf(m_pBox);
  EXPECT_EQ(Text(pBox, u"Name"), u"Box");
  EXPECT_EQ(Number(pBox, u"Type"), 0);
  EXPECT_EQ(Number(pBox, u"Left"), 10);
  EXPECT_EQ(Number(pBox, u"Top"), 10);
  EXPECT_EQ(Number(pBox, u"Right"), 50);
  EXPECT_EQ(Number(pBox, u"Bottom"), 40);
  EXPECT_EQ(Number(pBox, u"ID"), 0) << "the base element has no id of its own";
  EXPECT_TRUE(Flag(pBox, u"Enable"));
  Put(pBox, u"Enable", Bool(false));
  EXPECT_FALSE(m_pBox->IsOperable());
  EXPECT_FALSE(Flag(pBox, u"Hide"));
  Put(pBox, u"Hide", Bool(true));
  EXPECT_FALSE(m_pBox->IsVisible());
  EXPECT_TRUE(Flag(pBox, u"Hide"));
  EXPECT_EQ(Object(pBox, u"DrawApi"), DispatchOf(m_pProject->GetDraw()));
  EXPECT_EQ(Number(pBox, u"CountVariable"), 0);
  EXPECT_EQ(Object(pBox, u"ItemVariable", {QV_CVariant(0)}), nullptr);
  EXPECT_EQ(Object(pBox, u"AktiveX"), nullptr);

  IDispatch* pShape = ObjectOf(m_pShape);
  Put(pShape, u"BackColor", QV_CVariant(static_cast<LONG>(RGB(9, 8, 7))));
  EXPECT_EQ(m_pShape->GetBackColor(), RGB(9, 8, 7));
  EXPECT_EQ(static_cast<COLORREF>(Answer(pShape, u"BackColor").ulVal), RGB(9, 8, 7));
}

TEST_F(ScreenObjects, MoveToASmallerRectangleRepaintsTheOldAreaToo) {
  Open();
  Validate();
  Answer(ObjectOf(m_pBox), u"Move", {QV_CVariant(20), QV_CVariant(15), QV_CVariant(30), QV_CVariant(25)});
  EXPECT_EQ(m_pBox->m_rect, CRect(20, 15, 30, 25));
  EXPECT_EQ(Pending(), CRect(10, 10, 50, 40));
  Validate();
  Answer(ObjectOf(m_pShape), u"Update");
  EXPECT_EQ(Pending(), CRect(60, 60, 80, 80));
}

TEST_F(ScreenObjects, DrawPaintsTheElementIntoTheContextOfTheHandle) {
  Open();
  dynele_test::Picture picture(60, 60);
  const auto hdc = static_cast<LONG>(HandleToULong(picture.dc()->GetSafeHdc()));
  Answer(ObjectOf(m_pBox), u"Draw", {QV_CVariant(hdc)});
  EXPECT_EQ(picture.Row(20, 12), "..........rr");
  Answer(ObjectOf(m_pBox), u"Draw", {QV_CVariant(0)});
  Answer(ObjectOf(m_pBox), u"Draw", {QV_CVariant(12345)});
  EXPECT_EQ(m_pBox->m_nDraws, 1) << "a handle that is no device context draws nothing";
}

TEST_F(ScreenObjects, AnElementThatWentAnswersNeutralValues) {
  Open();
  IDispatch* pBox = ObjectOf(m_pBox);
  pBox->AddRef();
  CBildDoc& doc = *m_pView->GetDoc();
  doc.m_EleList.RemoveAt(doc.m_EleList.Find(m_pBox));
  delete m_pBox;
  EXPECT_TRUE(Flag(pBox, u"Hide"));
  Put(pBox, u"Hide", Bool(false));
  EXPECT_TRUE(Flag(pBox, u"Hide"));
  EXPECT_FALSE(Flag(pBox, u"Enable"));
  EXPECT_EQ(Text(pBox, u"Name"), u"");
  EXPECT_EQ(Number(pBox, u"Left"), 0);
  EXPECT_EQ(Object(pBox, u"Parent"), nullptr);
  EXPECT_EQ(Object(pBox, u"DrawApi"), nullptr);
  Answer(pBox, u"Move", {QV_CVariant(1), QV_CVariant(1), QV_CVariant(2), QV_CVariant(2)});
  Answer(pBox, u"LeftClickDown");
  pBox->Release();
}

TEST_F(ScreenObjects, TheScreenRaisesDrawWithItsContextAndClipTimerAtTheBlinkAndCloseWhenItGoes) {
  auto* pSink = new PictureSink;
  ASSERT_NE(Advise(Overview(), pSink), 0u);
  Open();
  dynele_test::Picture picture(60, 60);
  const CRect clip(5, 6, 40, 30);
  m_pView->GetDoc()->DrawAll(nullptr, picture.dc(), &clip);
  ASSERT_EQ(pSink->calls, std::vector<DISPID>{DISPID_DYNPICTUREEVENT_DRAW});
  EXPECT_EQ(pSink->drawn, (std::vector<LONG>{static_cast<LONG>(HandleToULong(picture.dc()->GetSafeHdc())), 5, 6, 40, 30}));
  m_pView->GetDoc()->OnBlinkPhase(nullptr);
  EXPECT_EQ(pSink->calls.back(), DISPID_DYNPICTUREEVENT_TIMER);
  Close();
  EXPECT_EQ(pSink->calls.back(), DISPID_DYNPICTUREEVENT_CLOSE);
  EXPECT_FALSE(Flag(Overview(), u"Online"));
  pSink->Release();
}

TEST_F(ScreenObjects, OpeningTheScreenFromItsFileAttachesItsPictureObjectAndRaisesOpen) {
  auto* pSink = new PictureSink;
  ASSERT_NE(Advise(Overview(), pSink), 0u);
  CBildDoc header(m_pProjekt.get(), nullptr, nullptr);
  header.SetFileName(u"B1.ZPP");
  ASSERT_TRUE(header.LoadBild(TRUE));
  auto* pView = new CBildView(m_pProjekt.get());
  ASSERT_TRUE(pView->CreateBild(&m_frame, header.m_ScreenRecord, nullptr));
  EXPECT_TRUE(Flag(Overview(), u"Online"));
  ASSERT_FALSE(pSink->Calls().empty());
  EXPECT_EQ(pSink->Calls().front(), DISPID_DYNPICTUREEVENT_OPEN);
  pView->DestroyWindow();
  EXPECT_FALSE(Flag(Overview(), u"Online"));
  EXPECT_EQ(pSink->Calls().back(), DISPID_DYNPICTUREEVENT_CLOSE);
  pSink->Release();
}

TEST_F(ScreenObjects, PictureFilterHandsTheCallerItsOwnCopyOfTheScreensFilter) {
  Open();
  EXPECT_EQ(Object(Overview(), u"PictureFilter"), nullptr) << "a screen without filter";
  Close();
  Open(true);
  const QV_CVariant first = Answer(Overview(), u"PictureFilter");
  ASSERT_EQ(first.vt, VT_DISPATCH);
  ASSERT_NE(first.pdispVal, nullptr);
  ridira_test::ExpectDispatchInterface(first.pdispVal, IID_IPictureFilter, "IPictureFilter");
  EXPECT_EQ(Answer(first.pdispVal, u"DynProperties", {Words(u"Dummy")}).vt, VT_UI4) << "the filter's property";
  const QV_CVariant second = Answer(Overview(), u"PictureFilter");
  EXPECT_NE(second.pdispVal, first.pdispVal) << "each call copies anew";
  // The answered variants hold the objects' only references: they go with them.
  first.pdispVal->AddRef();
  EXPECT_EQ(first.pdispVal->Release(), 1u);
}

TEST(ScreenObjectBases, OnTheirOwnTheyAnswerNeutralValues) {
  auto* pElement = new CVB_CDynElementBase;
  IDispatch* pDispatch = pElement->GetIDispatch(FALSE);
  EXPECT_EQ(Text(pDispatch, u"Name"), u"Error");
  EXPECT_EQ(Text(pDispatch, u"StationName"), u"Error");
  EXPECT_EQ(Text(pDispatch, u"ToolTip"), u"");
  EXPECT_FALSE(Flag(pDispatch, u"Hide"));
  EXPECT_EQ(Number(pDispatch, u"Left"), 0);
  EXPECT_EQ(Answer(pDispatch, u"WPFProperty", {Words(u"a"), Words(u"b")}).vt, VT_EMPTY);
  pElement->ExternalRelease();

  auto* pPicture = new CVB_CDynPictureBase(nullptr, u"B1", u"Overview");
  EXPECT_EQ(Text(pPicture->GetIDispatch(FALSE), u"Name"), u"csError");
  EXPECT_FALSE(Flag(pPicture->GetIDispatch(FALSE), u"Online"));
  pPicture->ExternalRelease();
}
