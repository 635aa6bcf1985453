// The five-state button: its range and state rules, the click cycle, the double click told to
// the parent as a click, and the box drawn from the bitmap "IDB_5STATEBUT" (state s at image 2s,
// greyed at 2s + 1) on its background by look.
#include <gtest/gtest.h>

#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "platform/ui.h"
#include "vynor/MainFrame/5StateButt.h"

namespace {

TEST(FiveStateButton, TheRangeKeepsTheStateAndAClickCyclesThroughIt) {
  C5StateButt button;
  EXPECT_EQ(button.GetCheck(), 0);
  EXPECT_EQ(button.GetMax(), 2);
  struct Fall {
    int nMin, nMax, nState;
    int nWantMin, nWantMax, nWantState;
  } cases[] = {{-3, 4, -1, 0, 4, 0}, {3, 1, 0, 3, 3, 3}, {0, 2, 9, 0, 2, 2}, {1, 5, -1, 1, 5, 2}};
  for (const Fall& c : cases) {
    button.SetRange(c.nMin, c.nMax, c.nState);
    EXPECT_EQ(button.GetMin(), c.nWantMin);
    EXPECT_EQ(button.GetMax(), c.nWantMax);
    EXPECT_EQ(button.GetCheck(), c.nWantState);
  }
  button.SetRange(0, 2, 0);
  button.SetCheck(9);
  EXPECT_EQ(button.GetCheck(), 2);
  button.SetCheck(-1);
  EXPECT_EQ(button.GetCheck(), 0);
}

std::vector<WPARAM>& ParentCommands() {
  static std::vector<WPARAM> commands;
  return commands;
}

class Parent : public CWnd {
 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    ParentCommands().push_back(wParam);
    return CWnd::OnCommand(wParam, lParam);
  }
};

TEST(FiveStateButton, ClicksAdvanceTheStateAndADoubleClickOnlyTellsTheParent) {
  projekt_test::Display display;
  ParentCommands().clear();
  Parent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
  C5StateButt button;
  ASSERT_TRUE(button.Create(u"Bit 1", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 100, 16), &parent, 7));
  button.SetEqual(FALSE);
  std::vector<int> states;
  for (int n = 0; n < 3; ++n) {
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), reinterpret_cast<LPARAM>(button.GetSafeHwnd()));
    states.push_back(button.GetCheck());
  }
  EXPECT_EQ(states, (std::vector<int>{1, 2, 0}));
  EXPECT_TRUE(button.IsEqual());
  EXPECT_EQ(ParentCommands().size(), 3u);
  // The double click reaches the parent as one click of its own.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(7, BN_DOUBLECLICKED), reinterpret_cast<LPARAM>(button.GetSafeHwnd()));
  EXPECT_EQ(button.GetCheck(), 1);  // the click it sent
  EXPECT_EQ(ParentCommands().back(), MAKEWPARAM(7, BN_CLICKED));
  EXPECT_EQ(ParentCommands().size(), 5u);  // the double click itself, then the click it sent
  EXPECT_NE(button.GetStyle() & BS_OWNERDRAW, 0u);
}

TEST(FiveStateButton, TheBoxShowsTheStatesImageOnTheBackgroundOfItsLook) {
  projekt_test::Display display;
  C5StateButt button;
  ASSERT_NE(button.GetImageList()->GetSafeHandle(), nullptr);
  EXPECT_EQ(button.GetImageList()->GetImageCount(), 19);
  struct Fall {
    BOOL bEqual;
    UINT nItemState;
    COLORREF back;   // a pixel inside the box, outside the picture
    COLORREF glyph;  // a pixel of the digit 0 (state 1)
  } cases[] = {{TRUE, 0, 0xFFFFFF, 0x000000},
               {TRUE, ODS_DISABLED, 0xFFFFFF, 0x808080},
               {TRUE, ODS_SELECTED, 0xC0C0C0, 0x000000},
               {FALSE, 0, 0xA0A0FF, 0x000000}};
  for (const Fall& c : cases) {
    SCOPED_TRACE(c.nItemState);
    button.SetCheck(1);
    button.SetEqual(c.bEqual);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(60, 16, 1, 32, nullptr);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 60, 16, 0x123456);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.itemAction = ODA_SELECT;
    item.itemState = c.nItemState;
    item.hDC = dc.GetSafeHdc();
    item.rcItem = RECT{0, 0, 60, 16};
    button.DrawItem(&item);
    EXPECT_EQ(dc.GetPixel(3, 3), c.back);
    EXPECT_EQ(dc.GetPixel(5, 7), c.glyph);
    dc.SelectObject(pOld);
  }
}

}  // namespace
