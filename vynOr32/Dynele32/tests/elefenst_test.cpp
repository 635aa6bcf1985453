// The window element and its skin settings: both records at every gate from hand-laid bytes,
// the window it creates on the screen window, its visibility, its text, keyboard activation,
// its id and the item height of an owner-drawn list box.
#include "vynor/Dynele32/EleFenst.h"

#include <gtest/gtest.h>

#include "ProcessTesting.h"
#include "vynor/Energy/Torvbutton.h"
#include "vynor/Screens/BildView.h"

using namespace dynele_test;
using namespace screens_test;

namespace {

// The skin fields after the tag, in file order, for a record with every field set.
Bytes SkinFields() {
  return Word(3) + Word(14) + Word(15) + Dword(0x112233) + Dword(0x445566) + Wide(u"a") + Wide(u"") + Wide(u"cc") +
         Wide(u"d") + Word(21) + Word(0xFFFF) + Word(7) + Dword(0x80000001) + Word(0xBEEF) + Dword(9);
}
// The skin record with the defaults as written without project.
Bytes DefaultSkin() {
  return Word(6500) + Word(1) + Word(2) + Word(12) + Word(12) + Dword(0xC0C0C0) + Dword(0xFFFFFF) + Wide(u"") +
         Wide(u"") + Wide(u"") + Wide(u"") + Word(20) + Word(0) + Word(0) + Dword(0) + Word(0) + Dword(0);
}

void ExpectDefaultSkin(const CSkinSettings& skin) {
  EXPECT_EQ(skin.m_nMode, 2);
  EXPECT_EQ(skin.m_nSize1, 12);
  EXPECT_EQ(skin.m_nSize2, 12);
  EXPECT_EQ(skin.m_nSize3, 20);
  EXPECT_EQ(skin.m_color1, RGB(192, 192, 192));
  EXPECT_EQ(skin.m_color2, RGB(255, 255, 255));
  for (const CString& text : skin.m_strText) EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(skin.m_nValueA, 0);
  EXPECT_EQ(skin.m_nValueC, 0);
  EXPECT_EQ(skin.m_dwValueE, 0u);
}

}  // namespace

TEST(SkinSettingsRecord, FieldsFollowATagOf6500Point1WithTheThirdSizeAfterTheTexts) {
  const Bytes record = Word(6500) + Word(1) + SkinFields();
  CSkinSettings skin;
  LoadRecord(skin, record, 6500);
  EXPECT_EQ(skin.m_nMode, 3);
  EXPECT_EQ(skin.m_nSize1, 14);
  EXPECT_EQ(skin.m_nSize2, 15);
  EXPECT_EQ(skin.m_nSize3, 21);
  EXPECT_EQ(skin.m_color1, 0x112233u);
  EXPECT_EQ(skin.m_color2, 0x445566u);
  EXPECT_EQ(skin.m_strText[2], CString(u"cc"));
  EXPECT_EQ(skin.m_strText[3], CString(u"d"));
  EXPECT_EQ(skin.m_nValueA, -1);
  EXPECT_EQ(skin.m_nValueB, 7);
  EXPECT_EQ(skin.m_nValueC, static_cast<LONG>(0x80000001));
  EXPECT_EQ(skin.m_wValueD, 0xBEEF);
  EXPECT_EQ(skin.m_dwValueE, 9u);
  EXPECT_EQ(StoreRecord(skin, 6500), record);
  // A copy holds every field.
  CSkinSettings copy(skin);
  EXPECT_EQ(StoreRecord(copy, 6500), record);
  ExpectEveryCutOf<CSkinSettings>(record, 6500);
  // Without project the record is written for the current version, with every field.
  CSkinSettings fresh;
  EXPECT_EQ(StoreRecord(fresh, 5212), DefaultSkin());
}

TEST(SkinSettingsRecord, AnOlderTagIsAllThereIsAndTheDefaultsStay) {
  for (const auto& [wVersion, wSub] : {std::pair<WORD, WORD>{6500, 0}, {6400, 3}, {6220, 9}}) {
    SCOPED_TRACE(wVersion * 100 + wSub);
    CSkinSettings skin;
    LoadRecord(skin, Word(wVersion) + Word(wSub), wVersion);
    ExpectDefaultSkin(skin);
  }
}

TEST(SkinSettingsRecord, AProjectOfAnOlderVersionWritesTheTagAlone) {
  projekt_test::ProjektRoot root;
  auto old = root.Make("Old", projekt_test::kGuidTextA, 6400);
  CSkinSettings skin(old.get());
  EXPECT_EQ(StoreRecord(skin, 6400), Word(6400) + Word(1));
}

namespace {

Bytes FenstFields(const std::u16string& text) {
  return Word(0x71) + Dword(0x50010000) + Dword(0x200) + Dword(0xABCD) + Dword(4) + Wide(text);
}

}  // namespace

TEST(EleFenstRecord, TheTagLeadsTheBaseRecordAndOptionsAndSkinsFollowFrom6500Point7) {
  const Bytes options = Bytes{5} + DefaultSkin() + (Word(6500) + Word(1) + SkinFields()) + DefaultSkin() + Bytes{6} +
                        Word(2) + Word(3) + Dword(10) + Dword(11) + Dword(12) + Dword(13);
  const Bytes record = Word(6500) + Word(7) + DynBaseRecord(6500) + FenstFields(u"Start") + options;
  CEleFenst element;
  LoadRecord(element, record, 6500);
  EXPECT_EQ(element.m_wHotkeyCode, 0x71);
  EXPECT_EQ(element.m_dwWindowStyle, 0x50010000u);
  EXPECT_EQ(element.m_dwExStyle, 0x200u);
  EXPECT_EQ(element.m_dwReserved, 0xABCDu);
  EXPECT_EQ(element.m_dwHotkeyModifiers, 4u);
  EXPECT_EQ(element.m_strWindowText, CString(u"Start"));
  EXPECT_TRUE(element.IsWindowShown());
  EXPECT_EQ(element.m_byOption1, 5);
  EXPECT_EQ(element.m_byOption2, 6);
  EXPECT_EQ(element.m_wOption1, 2);
  EXPECT_EQ(element.m_wOption2, 3);
  EXPECT_EQ(element.m_dwOption[3], 13u);
  EXPECT_EQ(element.m_skin[1].m_nSize3, 21);
  ExpectDefaultSkin(element.m_skin[2]);
  EXPECT_EQ(StoreRecord(element, 6500), record);
  ExpectEveryCutOf<CEleFenst>(record, 6500);
}

TEST(EleFenstRecord, AnOlderRecordEndsAtTheTextAndResetsTheOptions) {
  CEleFenst element;
  element.m_wOption1 = 9;
  element.m_dwOption[0] = 9;
  element.m_skin[0].m_nMode = 9;
  const Bytes base = DynBaseRecord(6500);
  Bytes hidden = FenstFields(u"");
  hidden[2 + 3] = 0x40;  // the style without WS_VISIBLE
  for (const auto& [wVersion, wSub] : {std::pair<WORD, WORD>{6500, 6}, {6220, 7}}) {
    SCOPED_TRACE(wVersion * 100 + wSub);
    LoadRecord(element, Word(wVersion) + Word(wSub) + base + hidden, 6500);
    EXPECT_EQ(element.m_dwWindowStyle, 0x40010000u);
    EXPECT_FALSE(element.IsWindowShown());
    EXPECT_EQ(element.m_wOption1, 1);
    EXPECT_EQ(element.m_wOption2, 1);
    EXPECT_EQ(element.m_dwOption[0], 0u);
    EXPECT_EQ(element.m_byOption1, 0);
    ExpectDefaultSkin(element.m_skin[0]);
  }
}

namespace {

// A screen window (a bare popup standing in for the screen) whose document holds the element.
class EleFenstTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    ASSERT_TRUE(view.Attach(CreateWindowEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                           nullptr, nullptr, nullptr)));
    element.SetDocument(&screen);
    element.m_rect = CRect(10, 20, 110, 60);
    element.m_dwWordC = 4711;
    element.m_dwWindowStyle = WS_VISIBLE | WS_TABSTOP;
  }
  void TearDown() override {
    if (element.GetWindowHandle() != nullptr) DestroyWindow(element.GetWindowHandle());
    DestroyWindow(view.Detach());
    ProcessTest::TearDown();
  }
  CString WindowText() {
    CString text;
    CWnd::FromHandle(element.GetWindowHandle())->GetWindowText(text);
    return text;
  }

  CBildView view{plant.get()};
  CBildDoc screen{plant.get(), &view, nullptr};
  CEleFenst element;
};

}  // namespace

TEST_F(EleFenstTest, ConnectingCreatesTheWindowOfTheClassAsAChildOfTheScreenWindow) {
  element.m_nShortF = 3;  // an edit field
  element.m_strWindowText = u"Pump 1";
  ASSERT_TRUE(element.ConnectVariables());
  const HWND hWnd = element.GetWindowHandle();
  ASSERT_TRUE(IsWindow(hWnd));
  EXPECT_EQ(GetParent(hWnd), view.GetSafeHwnd());
  EXPECT_EQ(GetDlgCtrlID(hWnd), 4711);
  EXPECT_EQ(WindowText(), CString(u"Pump 1"));
  CRect rect;
  GetWindowRect(hWnd, &rect);
  view.ScreenToClient(&rect);
  EXPECT_EQ(rect, CRect(10, 20, 111, 61));
  EXPECT_TRUE(element.OwnsWindow(hWnd));
  EXPECT_FALSE(element.OwnsWindow(view.GetSafeHwnd()));
  EXPECT_NE(element.GetCursor(), nullptr);
  // The edit field shows a new text; the element keeps its own.
  element.SetText(u"Pump 2");
  EXPECT_EQ(WindowText(), CString(u"Pump 2"));
  EXPECT_EQ(element.m_strWindowText, CString(u"Pump 1"));
  EXPECT_EQ(element.GetId(), 4711u);
  element.m_dwControlId = 12;
  EXPECT_EQ(element.GetId(), 12u);
}

TEST_F(EleFenstTest, AStaticWindowTakesTheTextAndAWindowClassOutsideTheTableCreatesNothing) {
  element.m_nShortF = 0;
  ASSERT_TRUE(element.ConnectVariables());
  EXPECT_EQ(WindowText(), CString(u"Success is your future"));
  EXPECT_EQ(element.GetCursor(), nullptr);  // a static window takes no input
  element.SetText(u"Level");
  EXPECT_EQ(WindowText(), CString(u"Level"));
  EXPECT_EQ(element.m_strWindowText, CString(u"Level"));

  for (const SHORT nClass : {SHORT{9}, SHORT{-1}, SHORT{0x7FFF}}) {
    CEleFenst unknown;
    unknown.SetDocument(&screen);
    unknown.m_nShortF = nClass;
    EXPECT_FALSE(unknown.ConnectVariables()) << nClass;
    EXPECT_EQ(unknown.GetWindowHandle(), nullptr);
    unknown.SetText(u"x");  // without a window nothing happens
    EXPECT_FALSE(unknown.ActivateByKey());
  }
}

TEST_F(EleFenstTest, AHiddenWindowIsShownWithTheElementAndIgnoresKeysWhileHiddenOrDisabled) {
  element.m_nShortF = 1;
  element.m_dwWindowStyle = WS_TABSTOP;
  element.m_bVisible = FALSE;
  ASSERT_TRUE(element.ConnectVariables());
  const HWND hWnd = element.GetWindowHandle();
  EXPECT_FALSE(IsWindowVisible(hWnd));
  EXPECT_FALSE(element.ActivateByKey());
  element.OnVisibleChanged();  // the element is still hidden: no change
  EXPECT_FALSE(IsWindowVisible(hWnd));
  element.m_bVisible = TRUE;
  element.OnVisibleChanged();
  EXPECT_TRUE(IsWindowVisible(hWnd));
  EXPECT_TRUE(element.IsWindowShown());
  EXPECT_TRUE(element.ActivateByKey());
  EXPECT_TRUE(element.ReleaseByKey());
  EnableWindow(hWnd, FALSE);
  EXPECT_FALSE(element.ActivateByKey());
  EXPECT_FALSE(element.ReleaseByKey());
  EXPECT_EQ(element.GetCursor(), nullptr);
}

TEST_F(EleFenstTest, AnOwnerDrawnListBoxGetsItemsOfTheTextHeightPlusThree) {
  element.m_nShortF = 2;
  element.m_dwWindowStyle = WS_VISIBLE | LBS_OWNERDRAWFIXED;
  element.m_wFontNumber = 77;  // not in the font list: the window's own font is measured
  ASSERT_TRUE(element.ConnectVariables());
  const HWND hWnd = element.GetWindowHandle();
  const HDC hDC = GetDC(hWnd);
  TEXTMETRIC metrics{};
  GetTextMetrics(hDC, &metrics);
  ReleaseDC(hWnd, hDC);
  EXPECT_EQ(SendMessage(hWnd, LB_GETITEMHEIGHT, 0, 0), metrics.tmHeight + 3);
  // A list box that draws its own items keeps its own height.
  CEleFenst plain;
  plain.SetDocument(&screen);
  plain.m_nShortF = 2;
  plain.m_wFontNumber = 77;
  ASSERT_TRUE(plain.ConnectVariables());
  EXPECT_NE(SendMessage(plain.GetWindowHandle(), LB_GETITEMHEIGHT, 0, 0), metrics.tmHeight + 3);
  DestroyWindow(plain.GetWindowHandle());
}

TEST_F(EleFenstTest, TheWindowColoursAreTheElementsOwn) {
  element.m_foreColor = 0x0000FF;
  element.m_backColor = 0x00FF00;
  COLORREF text = 0, back = 0;
  element.GetWindowColors(text, back);
  EXPECT_EQ(text, 0x0000FFu);
  EXPECT_EQ(back, 0x00FF00u);
}

TEST_F(EleFenstTest, TheOwnButtonClassIsTheRuntimesButtonAndPaintsInTheElementsColours) {
  ASSERT_TRUE(RegisterTorvbutton(AfxGetInstanceHandle()));
  element.m_nShortF = ELEFENST_OWN_BUTTON;
  element.m_strWindowText = u"MMMM";
  element.m_foreColor = RGB(0, 0, 255);
  element.m_backColor = RGB(0, 200, 0);
  ASSERT_TRUE(element.ConnectVariables());
  const HWND hWnd = element.GetWindowHandle();
  char16_t name[32] = {};
  GetClassName(hWnd, name, 32);
  EXPECT_EQ(CString(name).CompareNoCase(u"TORVBUTTON"), 0);
  EXPECT_EQ(SendMessage(hWnd, TORVBUTTON_QUERY, 0, 0), 1);
  UpdateWindow(hWnd);
  const HDC hDC = GetDC(hWnd);
  EXPECT_EQ(GetPixel(hDC, 4, 4), RGB(0, 200, 0));
  int nText = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x) nText += GetPixel(hDC, x, y) == RGB(0, 0, 255);
  ReleaseDC(hWnd, hDC);
  EXPECT_GT(nText, 0);
}
