// The check list: its list view styles with and without owner, its item height, and its items
// drawn enabled, selected without the focus and disabled, in the owner's colours.
#include "vynor/Dynele32/CheckListCtrl.h"

#include <gtest/gtest.h>

#include "PictureTesting.h"
#include "ProcessTesting.h"
#include "platform/ui.h"
#include "vynor/Dynele32/EleFenst.h"

using namespace dynele_test;

namespace {

// A bare popup as the parent; the list 120 x 80 pixels in it.
class CheckListTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    hParent = CreateWindowEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 120, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hParent, nullptr);
    owner.SetDocument(&doc);
    owner.m_dwWindowStyle = WS_CHILD | WS_VISIBLE;
    owner.SetForeColor(kRed);
    owner.SetBackColor(kBlue);
  }
  void TearDown() override {
    for (CCheckListCtrl* pList : {&plain, &owned})
      if (pList->GetSafeHwnd() != nullptr) pList->DestroyWindow();
    DestroyWindow(hParent);
    ProcessTest::TearDown();
  }
  // Draws item 0 into a picture of 100 x 20 pixels with that state.
  void DrawFirst(CCheckListCtrl& list, Picture& picture, UINT nState) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTVIEW;
    item.itemID = 0;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = nState;
    item.hwndItem = list.GetSafeHwnd();
    item.hDC = picture.dc()->GetSafeHdc();
    item.rcItem = RECT{0, 0, 100, 20};
    list.DrawItem(&item);
  }

  HWND hParent = nullptr;
  CEleFenst owner;
  CCheckListCtrl plain;
  CCheckListCtrl owned{&owner};
};

}  // namespace

TEST_F(CheckListTest, AListWithoutOwnerTakesTheDefaultStyleAndEveryListHasCheckBoxesAndOneColumn) {
  ASSERT_TRUE(plain.Create(CRect(0, 0, 120, 80), CWnd::FromHandle(hParent), 10024));
  EXPECT_EQ(plain.GetStyle() & 0x54810000u, 0x54810000u);
  EXPECT_EQ(plain.GetStyle() & 0x441Du, 0x441Du);
  EXPECT_EQ(plain.GetExtendedStyle() & 0x24u, 0x24u);
  EXPECT_EQ(plain.GetItemTextColor(), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(plain.GetItemBackColor(), GetSysColor(COLOR_WINDOW));
  ASSERT_TRUE(owned.Create(CRect(0, 0, 120, 80), CWnd::FromHandle(hParent), 10025));
  EXPECT_EQ(owned.GetStyle() & WS_BORDER, 0u);  // the owner's style
  EXPECT_EQ(owned.GetItemTextColor(), kRed);
  EXPECT_EQ(owned.GetItemBackColor(), kBlue);
  // The items are as high as the font plus 4 pixels.
  MEASUREITEMSTRUCT measure{};
  owned.MeasureItem(&measure);
  CClientDC dc(&owned);
  TEXTMETRIC metrics{};
  dc.SelectObject(CFont::FromHandle(reinterpret_cast<HFONT>(owned.SendMessage(WM_GETFONT))));
  dc.GetTextMetrics(&metrics);
  EXPECT_EQ(measure.itemHeight, static_cast<UINT>(metrics.tmHeight + 4));
}

TEST_F(CheckListTest, ItemsAreDrawnEnabledSelectedAndDisabledWithAFramedCheckBox) {
  ASSERT_TRUE(owned.Create(CRect(0, 0, 120, 80), CWnd::FromHandle(hParent), 10024));
  ASSERT_EQ(owned.InsertItem(0, u"Pump"), 0);
  owned.SetCheck(0, TRUE);
  Picture picture(100, 20);
  // Enabled: the owner's background; the check box from x 2, 16 pixels square.
  DrawFirst(owned, picture, 0);
  EXPECT_EQ(picture.dc()->GetPixel(95, 10), kBlue);
  EXPECT_EQ(picture.dc()->GetPixel(2, 2), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(picture.dc()->GetPixel(1, 10), kBlue);
  // Selected without the focus: the button face behind the owner's text colour.
  DrawFirst(owned, picture, ODS_SELECTED);
  EXPECT_EQ(picture.dc()->GetPixel(95, 10), GetSysColor(COLOR_BTNFACE));
  // Disabled: grey on the button face, the check box inactive.
  owned.EnableWindow(FALSE);
  DrawFirst(owned, picture, 0);
  EXPECT_EQ(picture.dc()->GetPixel(95, 10), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(picture.dc()->GetPixel(5, 16), GetSysColor(COLOR_3DFACE));
  int nGrey = 0;
  for (int x = 22; x < 100; ++x)
    for (int y = 0; y < 20; ++y) nGrey += picture.dc()->GetPixel(x, y) == GetSysColor(COLOR_GRAYTEXT);
  EXPECT_GT(nGrey, 0);
  // The background erases in the button face while disabled.
  CClientDC dc(&owned);
  EXPECT_TRUE(owned.OnEraseBkgnd(&dc));
}
