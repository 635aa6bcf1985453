/*
 * Tests the header control through raw HDM_ messages and simulated mouse input. The fixture's
 * helpers wrap the message structures, and a ParentWindow plays the owner: it records
 * notifications in seen, Of picks them out by code, and its answer callback supplies the reply, by
 * which a change can be refused. An item's index and its display position are separate numbers
 * here, and much of the first test checks how they map to each other. Pixel positions in both
 * tests follow from the item widths and the current order, so changing an early width or drag
 * shifts the later coordinates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uictl_lv_util.h"

using uictl_lv::ParentWindow;
using uictl_lv::Seen;

namespace {

class UiCtlLvHeader : public uictl_lv::HeadlessDisplay {
 protected:
  // The control id 3 is what the click test expects back in a notification. A failed creation is
  // reported but doesn't stop the caller, since EXPECT_NE goes on.
  HWND Make(ParentWindow& parent, DWORD style) {
    HWND h = CreateWindowEx(0, WC_HEADER, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 300, 24, parent.hwnd(),
                            reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(3)), nullptr, nullptr);
    EXPECT_NE(h, nullptr);
    return h;
  }
  // Returns the index the item really got, which differs from the one asked for when that lies
  // past the end: 99 with two items gives 2.
  static int Insert(HWND h, int index, const char16_t* text, int width) {
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.pszText = const_cast<LPWSTR>(text);
    item.cxy = width;
    item.fmt = HDF_STRING | HDF_LEFT;
    return static_cast<int>(SendMessage(h, HDM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
  }
  // Stays empty if the message fails, as the buffer starts zeroed; texts are limited to 63
  // characters plus the terminator.
  static std::u16string Text(HWND h, int index) {
    char16_t buffer[64] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = buffer;
    item.cchTextMax = 64;
    SendMessage(h, HDM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return buffer;
  }
  // Element i is the index of the item shown at position i, so {2, 0, 1} means that item 2 stands
  // leftmost. The item count sizes the vector first, because the message fills exactly as many
  // entries as it is told.
  static std::vector<int> Order(HWND h) {
    std::vector<int> order(static_cast<size_t>(SendMessage(h, HDM_GETITEMCOUNT, 0, 0)));
    SendMessage(h, HDM_GETORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data()));
    return order;
  }
  static int Width(HWND h, int index) {
    HDITEMW item{};
    item.mask = HDI_WIDTH;
    SendMessage(h, HDM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return item.cxy;
  }
};

TEST_F(UiCtlLvHeader, ItemsOrderRectanglesAndHitTestsThroughMessages) {
  ParentWindow parent;
  HWND h = Make(parent, HDS_BUTTONS);
  EXPECT_EQ(Insert(h, 0, u"B", 50), 0);
  EXPECT_EQ(Insert(h, 0, u"A", 40), 0);   // in front
  EXPECT_EQ(Insert(h, 99, u"C", 60), 2);  // past the end: appended
  EXPECT_EQ(SendMessage(h, HDM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(Text(h, 0), u"A");
  EXPECT_EQ(Text(h, 1), u"B");
  EXPECT_EQ(Order(h), (std::vector<int>{0, 1, 2}));

  RECT r{};
  // Item 0 is 40 wide and item 1 is 50, so item 1 spans 40 to 90. Index 3 fails below because the
  // valid ones are 0 to 2.
  ASSERT_TRUE(SendMessage(h, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)));
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.right, 90);
  EXPECT_FALSE(SendMessage(h, HDM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r)));

  // Display order C, A, B.
  int order[3] = {2, 0, 1};
  ASSERT_TRUE(SendMessage(h, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(order)));
  EXPECT_EQ(Order(h), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(SendMessage(h, HDM_ORDERTOINDEX, 0, 0), 2);
  // Rectangles go by index but follow the display order: item 0 now stands behind C, which is 60
  // wide.
  SendMessage(h, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 60);
  // An order must name every item once. Here 0 comes twice and 2 is absent; the next call passes a
  // valid array with the wrong count.
  int bad[3] = {0, 0, 1};
  EXPECT_FALSE(SendMessage(h, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(bad)));
  EXPECT_FALSE(SendMessage(h, HDM_SETORDERARRAY, 2, reinterpret_cast<LPARAM>(order)));
  HDITEMW withOrder{};
  withOrder.mask = HDI_ORDER;
  SendMessage(h, HDM_GETITEMW, 1, reinterpret_cast<LPARAM>(&withOrder));
  EXPECT_EQ(withOrder.iOrder, 2);

  struct Hit {
    int x, y;
    int item;
    UINT flags;
  } hits[] = {
      {10, 5, 2, HHT_ONHEADER},     // C spans 0..60
      {59, 5, 2, HHT_ONDIVIDER},    // C's right divider
      {80, 5, 0, HHT_ONHEADER},     // A spans 60..100
      {140, 5, 1, HHT_ONHEADER},    // B spans 100..150
      {200, 5, -1, HHT_NOWHERE},    // right of the items
      {-3, 5, -1, HHT_TOLEFT},
      {10, 40, -1, HHT_BELOW},
  };
  for (const Hit& hit : hits) {
    HDHITTESTINFO info{};
    info.pt = {hit.x, hit.y};
    EXPECT_EQ(SendMessage(h, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), hit.item) << hit.x;
    EXPECT_EQ(info.flags, hit.flags) << hit.x;
  }

  // Deleting keeps the others' order.
  ASSERT_TRUE(SendMessage(h, HDM_DELETEITEM, 0, 0));
  // Removing index 0 from {2, 0, 1} leaves {2, 1}, and the indexes above 0 drop by one, giving {1,
  // 0}.
  EXPECT_EQ(Order(h), (std::vector<int>{1, 0}));
  EXPECT_EQ(Text(h, 0), u"B");

  // The layout puts the header on top and gives the rest to the owner.
  RECT area{0, 0, 300, 200};
  WINDOWPOS pos{};
  HDLAYOUT layout{&area, &pos};
  ASSERT_TRUE(SendMessage(h, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout)));
  EXPECT_GT(pos.cy, 10);
  EXPECT_EQ(area.top, pos.cy);
  EXPECT_EQ(pos.cx, 300);

  // A change the parent refuses does not happen.
  parent.answer = [](NMHDR* nm) -> LRESULT { return nm->code == HDN_ITEMCHANGINGW; };
  HDITEMW wide{};
  wide.mask = HDI_WIDTH;
  wide.cxy = 99;
  EXPECT_FALSE(SendMessage(h, HDM_SETITEMW, 0, reinterpret_cast<LPARAM>(&wide)));
  EXPECT_EQ(Width(h, 0), 50);
  parent.answer = nullptr;
  EXPECT_TRUE(SendMessage(h, HDM_SETITEMW, 0, reinterpret_cast<LPARAM>(&wide)));
  EXPECT_EQ(Width(h, 0), 99);
  // A single entry shows that the refused attempt sent no HDN_ITEMCHANGED; just the second,
  // accepted one did.
  auto changed = parent.Of(HDN_ITEMCHANGEDW);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].width, 99);
}

TEST_F(UiCtlLvHeader, ClickingTrackingAndDraggingNotifyTheParent) {
  ParentWindow parent;
  HWND h = Make(parent, HDS_BUTTONS | HDS_DRAGDROP | HDS_FULLDRAG);
  Insert(h, 0, u"One", 80);
  Insert(h, 1, u"Two", 80);
  Insert(h, 2, u"Three", 80);
  uiwin_test::Drain();

  // The items span 0 to 80, 80 to 160 and 160 to 240, so x = 100 is on item 1.
  uictl_lv::Click(h, 100, 10);
  auto clicks = parent.Of(HDN_ITEMCLICKW);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].item, 1);
  EXPECT_EQ(clicks[0].id, 3u);

  // The divider of "One" at x = 80 dragged to x = 110: 30 pixels wider.
  parent.seen.clear();
  uictl_lv::Drag(h, {80, 10}, {110, 10});
  ASSERT_EQ(parent.Of(HDN_BEGINTRACKW).size(), 1u);
  EXPECT_FALSE(parent.Of(HDN_TRACKW).empty());
  auto ended = parent.Of(HDN_ENDTRACKW);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].item, 0);
  EXPECT_EQ(ended[0].width, 110);
  EXPECT_EQ(Width(h, 0), 110);
  EXPECT_TRUE(parent.Of(HDN_ITEMCLICKW).empty());

  // A parent that refuses the tracking keeps the width.
  parent.answer = [](NMHDR* nm) -> LRESULT { return nm->code == HDN_BEGINTRACKW; };
  // "One" is 110 wide after the first drag, so its divider is now gripped at x = 110.
  uictl_lv::Drag(h, {110, 10}, {150, 10});
  EXPECT_EQ(Width(h, 0), 110);
  parent.answer = nullptr;

  // "Three" (at 190..270) dragged to the left end becomes the first.
  parent.seen.clear();
  uictl_lv::Drag(h, {230, 10}, {5, 10});
  EXPECT_EQ(parent.Of(HDN_BEGINDRAG).size(), 1u);
  ASSERT_EQ(parent.Of(HDN_ENDDRAG).size(), 1u);
  EXPECT_EQ(Order(h), (std::vector<int>{2, 0, 1}));
  EXPECT_TRUE(parent.Of(HDN_ITEMCLICKW).empty());

  // A parent that answers TRUE to the end of the drag places the item itself.
  parent.answer = [](NMHDR* nm) -> LRESULT { return nm->code == HDN_ENDDRAG; };
  // "Three" now spans 0 to 80, so x = 30 picks it up. Without the parent's TRUE a drop at 260
  // would move it; the unchanged order shows that the header left the placing to the parent.
  uictl_lv::Drag(h, {30, 10}, {260, 10});
  EXPECT_EQ(Order(h), (std::vector<int>{2, 0, 1}));
  DestroyWindow(h);
}

}  // namespace
