// The list box with item tips: a tip over an item that needs more room, nothing for the same
// point again, hidden when the content changes, kept on the screen when it is too wide.
#include "vynor/App/TipListBox.h"

#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "platform/ui.h"

namespace {

// Items need their rectangle widened by m_nExtra pixels; 0 gives no tips.
class CWideTips : public CTipListBox {
 public:
  int m_nExtra = 150;
  void GetItemNeededRect(int nItem, CRect& rect) override {
    GetItemRect(nItem, &rect);
    rect.right += m_nExtra;
  }
};

struct TipListBoxTest : ::testing::Test {
  projekt_test::Display display;
  CWnd parent;
  CWideTips list;

  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), u"tips", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                nullptr));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(10, 10, 110, 200), &parent, 100));
    for (const char16_t* text : {u"Pump station north", u"Valve 12 of the cooling circuit", u"Tank"})
      list.AddString(text);
  }
  void TearDown() override { parent.DestroyWindow(); }

  CPoint InItem(int nItem) {
    CRect item;
    list.GetItemRect(nItem, &item);
    return item.CenterPoint();
  }
  void MoveTo(CPoint point) { list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y)); }
  bool TipShown() { return list.GetTip().GetSafeHwnd() != nullptr && ::IsWindowVisible(list.GetTip().GetSafeHwnd()); }
};

}  // namespace

TEST_F(TipListBoxTest, AnItemThatNeedsMoreRoomShowsWholeOverItself) {
  MoveTo(InItem(1));
  ASSERT_TRUE(TipShown());
  EXPECT_EQ(list.GetTip().GetItem(), 1);
  CRect needed;
  list.GetItemNeededRect(1, needed);
  list.ClientToScreen(&needed);
  CRect shown;
  ::GetWindowRect(list.GetTip().GetSafeHwnd(), &shown);
  EXPECT_EQ(shown, needed);

  // The same point again changes nothing, even when the tip went meanwhile.
  ::ShowWindow(list.GetTip().GetSafeHwnd(), SW_HIDE);
  MoveTo(InItem(1));
  EXPECT_FALSE(TipShown());
  MoveTo(InItem(0));
  EXPECT_TRUE(TipShown());
  EXPECT_EQ(list.GetTip().GetItem(), 0);

  // A change of the content hides it at once.
  list.AddString(u"Mixer");
  EXPECT_FALSE(TipShown());
}

TEST_F(TipListBoxTest, ItemsThatFitGetNoTipAndATooWideTipStartsAtTheScreensLeftEdge) {
  list.m_nExtra = 0;
  MoveTo(InItem(2));
  EXPECT_FALSE(TipShown());
  list.m_nExtra = 5000;
  MoveTo(InItem(1));
  ASSERT_TRUE(TipShown());
  CRect shown;
  ::GetWindowRect(list.GetTip().GetSafeHwnd(), &shown);
  EXPECT_EQ(shown.left, 0);
}
