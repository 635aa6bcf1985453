// The list control "HList" on the headless display: definition texts, items and selections
// with their index shifts, layout and scrolling, painting, keys and the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "uictl_std_util.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/XtWinLib/HCtlBase.h"
#include "vynor/XtWinLib/HDraw.h"
#include "vynor/XtWinLib/HList.h"

namespace {

using uictl_std::Host;

// Holds one host window and one current list per test. Make destroys the previous list, so a test
// can build several in turn, but a handle or HListInfo pointer taken from the earlier list must
// not be used afterwards.
class HListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<Host>();
    HWidgetStartup();
  }
  // Undoes SetUp in reverse. The list is destroyed while the widgets and its host still exist, and
  // the messages this leaves in the queue are handled before HWidgetShutdown.
  void TearDown() override {
    if (list) DestroyWindow(list);
    uiwin_test::Drain();
    HWidgetShutdown();
    host.reset();
  }

  HWND Make(LPCWSTR text, DWORD style = 0, RECT r = {10, 10, 210, 210}) {
    if (list) DestroyWindow(list);
    list = host->Add(u"HList", text, style, r, 7);
    return list;
  }
  // A string list holding the items.
  HWND MakeWith(const std::vector<std::u16string>& items, DWORD style = 0, RECT r = {10, 10, 210, 210}) {
    Make(u"%ss", style, r);
    for (const std::u16string& item : items) HLAddItem(list, item.c_str());
    return list;
  }
  // The message returns the address of the list's record as an integer. It is asked for anew on
  // each call, so the helpers follow `list` when Make replaces it.
  HListInfo* Info() const { return reinterpret_cast<HListInfo*>(SendMessage(list, HCM_GETINFO, 0, 0)); }
  std::vector<std::u16string> Items() const {
    std::vector<std::u16string> out;
    for (int i = 0; i < HLItemCount(Info()); ++i) out.emplace_back(static_cast<LPCWSTR>(HDLItemPtr(&Info()->dl, i)));
    return out;
  }
  // Room for 64 indexes is offered and then cut to the count the list reports. A single selection
  // list reports 0 here, so its selection has to be read through Caret().
  std::vector<int> Selected() const {
    std::vector<int> out(64);
    out.resize(static_cast<size_t>(SendMessage(list, HLM_GETSELITEMS, 64, reinterpret_cast<LPARAM>(out.data()))));
    return out;
  }
  // The result is -1 when the list has no current item.
  int Caret() const { return static_cast<int>(SendMessage(list, HLM_GETCARET, 0, 0)); }
  std::vector<int> Codes() const { return host->Codes(list); }
  // The point is in the list's client coordinates; pointer events need it converted with
  // ScreenPoint first.
  POINT ItemCentre(int index) const {
    RECT r{};
    HLItemRect(Info(), index, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // A click: press and release are queued together, so the list's drag loop meets the release.
  void Click(int index) {
    const POINT at = uictl_std::ScreenPoint(list, ItemCentre(index));
    vyn::InjectPointer(at, MOUSEEVENTF_LEFTDOWN);
    vyn::InjectPointer(at, MOUSEEVENTF_LEFTUP);
    uiwin_test::Drain();
  }

  std::unique_ptr<Host> host;
  HWND list = nullptr;
};

// Each text equals its starting index, so after deletions and insertions the texts still tell
// which items survived.
const std::vector<std::u16string> kTen = {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"};

TEST_F(HListTest, TheDefinitionTextGivesItemAndDataTypesAndTheFormat) {
  struct Case {
    const char16_t* text;
    WCHAR cls1, sub1, cls2, sub2;
    // What remains after the accepted type pairs is the format. In "%ni%xx0.0" only "%ni" is a
    // valid pair, so "%xx0.0" stays whole; "plain" has no pair at all and becomes a string list
    // with the entire text as its format.
    const char16_t* format;
  } cases[] = {
      {u"%ss", u's', u's', 0, 0, u""},
      {u"%ni%xx0.0", u'n', u'i', 0, 0, u"%xx0.0"},  // an invalid second pair: no item data
      {u"%nd%ss0.00", u'n', u'd', u's', u's', u"0.00"},
      {u"plain", u's', u's', 0, 0, u"plain"},
  };
  for (const Case& c : cases) {
    Make(c.text);
    const HDList& dl = Info()->dl;
    EXPECT_EQ(dl.class1, c.cls1) << std::string(c.text, c.text + 3);
    EXPECT_EQ(dl.sub1, c.sub1);
    EXPECT_EQ(dl.class2, c.cls2);
    EXPECT_EQ(dl.sub2, c.sub2);
    EXPECT_EQ((dl.flags & kHDListSecond) != 0, c.cls2 != 0);
    WCHAR format[32] = {};
    SendMessage(list, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(format));
    EXPECT_EQ(std::u16string(format), c.format);
  }
  // Creation falls back to strings for a text without a type pair, but WM_SETTEXT refuses such a
  // text: it answers 0 and the item class stays as it was.
  EXPECT_EQ(SendMessage(list, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"no prefix")), 0);
  EXPECT_EQ(Info()->dl.class1, u's');
  EXPECT_EQ(SendMessage(list, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"%ni")), 1);
  EXPECT_EQ(Info()->dl.class1, u'n');
}

TEST_F(HListTest, ConflictingStylesResolveAsTheControlDefinesThem) {
  // With both styles requested, extended selection wins. Either way the list needs lpSel, its
  // storage for more than one selected item.
  Make(u"%ss", kHListExtendedSel | kHListMultiSel);
  EXPECT_EQ(Info()->style & (kHListExtendedSel | kHListMultiSel), kHListExtendedSel);
  EXPECT_NE(Info()->lpSel, nullptr);
  EXPECT_EQ(Info()->flags & kHListSingleSel, 0);

  // A single-item list drops all these styles and the scroll bar as well. It therefore ends up
  // with single selection and no lpSel, although both multiple selection styles were requested.
  const DWORD dropped = kHListFocusColour | kHListPartialRow | kHListMultiSel | kHListExtendedSel | kHListMultiColumn;
  Make(u"%ss", kHListSingleItem | dropped | WS_VSCROLL);
  EXPECT_EQ(Info()->style & (dropped | WS_VSCROLL), 0u);
  EXPECT_NE(Info()->flags & kHListSingleSel, 0);
  EXPECT_EQ(Info()->lpSel, nullptr);
  EXPECT_EQ(Caret(), -1);
}

TEST_F(HListTest, IndexShiftsKeepTheSelectedItems) {
  MakeWith(kTen, kHListMultiSel);
  HLSetSel(list, 3, kHListSelect);
  HLSetSel(list, 7, kHListSelect);
  SendMessage(list, HLM_SETCARET, 7, 0);
  // Removing an item below the selection moves the selected indexes and the caret down by one: 3
  // and 7 become 2 and 6.
  EXPECT_EQ(HLDeleteItem(list, 1), 1);  // unselected, below both
  EXPECT_EQ(Selected(), (std::vector<int>{2, 6}));
  EXPECT_EQ(Caret(), 6);
  // Deleting a selected item takes it out of the selection, and the other one moves from 6 to 5.
  // The insertion at 0 then moves it up to 6, where the text must still be "7".
  EXPECT_EQ(HLDeleteItem(list, 2), 1);  // the selected "3"
  EXPECT_EQ(Selected(), std::vector<int>{5});
  EXPECT_EQ(HLInsertItem(list, 0, u"new"), 0);
  EXPECT_EQ(Selected(), std::vector<int>{6});
  EXPECT_EQ(Items()[6], u"7");
  // An index past the end deletes nothing and answers 0.
  EXPECT_EQ(HLDeleteItem(list, 99), 0);
}

TEST_F(HListTest, DeletingByIndexesNamesTheItemsAsTheyStoodBeforeTheCall) {
  MakeWith(kTen);
  const int indexes[] = {2, 5, 7};
  // Deleting one by one without correcting the indexes would remove "2", "6" and "9", since each
  // deletion moves the later items down.
  EXPECT_EQ(HLDeleteItems(list, kHListByIndex, 3, indexes), 3);
  EXPECT_EQ(Items(), (std::vector<std::u16string>{u"0", u"1", u"3", u"4", u"6", u"8", u"9"}));
}

TEST_F(HListTest, DeletingTheSelectedItemsSkipsNone) {
  MakeWith(kTen, kHListExtendedSel);
  // The neighbours 1, 2 and 3 matter here: a loop that steps on after each deletion would miss the
  // item that has just moved into the freed index.
  for (int i : {1, 2, 3, 5, 9}) HLSetSel(list, i, kHListSelect);
  EXPECT_EQ(HLDeleteItems(list, kHListSelected, 0, nullptr), 5);
  EXPECT_EQ(Items(), (std::vector<std::u16string>{u"0", u"4", u"6", u"7", u"8"}));
  EXPECT_TRUE(Selected().empty());
  LPCWSTR keys[] = {u"6", u"missing", u"8"};
  // A key that matches no item is passed over and not counted, so three keys give 2.
  EXPECT_EQ(HLDeleteItems(list, kHListByValue, 3, keys), 2);
  EXPECT_EQ(Items(), (std::vector<std::u16string>{u"0", u"4", u"7"}));
}

TEST_F(HListTest, ASingleSelectionListUsesOnlyTheFirstKey) {
  MakeWith(kTen);
  LPCWSTR keys[] = {u"2", u"4"};
  // The count is 1 and not 2, because the second key is ignored.
  EXPECT_EQ(HLSetSelItems(list, kHListSelect, kHListByValue, 2, keys), 1);
  // `keys` only lends its memory as an output buffer here; its texts are not used again.
  EXPECT_EQ(SendMessage(list, HLM_GETSELITEMS, 8, reinterpret_cast<LPARAM>(keys)), 0) << "single selection";
  EXPECT_EQ(HLSelectItem(list, u"4", kHListSelect), 1);
  EXPECT_EQ(Caret(), 4);
  EXPECT_EQ(SendMessage(list, HLM_GETSELCOUNT, 0, 0), 1);
  // Selecting a value that is not in the list also clears the current item, so the caret goes from
  // 4 to -1.
  EXPECT_EQ(HLSelectItem(list, u"none", kHListSelect), 0);
  EXPECT_EQ(Caret(), -1);
  EXPECT_TRUE(Codes().empty()) << "selecting by value does not notify";
}

TEST_F(HListTest, ABorrowedDataListOutlivesTheBorrower) {
  MakeWith({u"a", u"b"});
  HWND borrower = host->Add(u"HList", u"%ss", 0, {220, 10, 300, 100}, 8);
  // The borrower works on the first list's table and is marked with kHListBorrowed. The lending
  // list still owns the table, so the borrower is destroyed first and must leave the items in
  // place.
  EXPECT_EQ(HListShareTable(borrower, HListGetTable(list)), 1);
  EXPECT_NE(reinterpret_cast<HListInfo*>(SendMessage(borrower, HCM_GETINFO, 0, 0))->flags & kHListBorrowed, 0);
  EXPECT_EQ(SendMessage(borrower, HLM_GETCOUNT, 0, 0), 2);
  DestroyWindow(borrower);
  EXPECT_EQ(Items(), (std::vector<std::u16string>{u"a", u"b"}));
  // Without a table to share, the call answers 0.
  EXPECT_EQ(HListShareTable(list, nullptr), 0);
}

TEST_F(HListTest, SortedListsPlaceItemsAndDatasByOrderAndTextsAreParsed) {
  Make(u"%ni%ss", kHListSorted);
  // Number items are passed by address, hence the named variables.
  const int five = 5, two = 2, nine = 9;
  EXPECT_EQ(HLAddItemData(list, &five, u"five"), 0);
  EXPECT_EQ(HLAddItemData(list, &nine, u"nine"), 1);
  EXPECT_EQ(HLAddItemData(list, &two, u"two"), 0);
  // The text "7" is converted to the list's number type before it is placed. The order is then 2,
  // 5, 7, 9, which gives index 2 here and index 3 for "nine" below.
  EXPECT_EQ(HListAddTextPair(list, -1, u"7", u"seven"), 2);
  WCHAR data[16] = {};
  EXPECT_EQ(HLGetItemData(list, 2, data), 1);
  EXPECT_EQ(std::u16string(data), u"seven");
  EXPECT_EQ(HLFindData(list, 0, u"nine"), 3);
  EXPECT_EQ(HLFindItem(list, 0, &two), 0);
  WCHAR text[kHListTextSize] = {};
  EXPECT_EQ(SendMessage(list, HLM_GETTEXT, 3, reinterpret_cast<LPARAM>(text)), 1);
  EXPECT_EQ(std::u16string(text), u"9");

  // The sort style needs a data column, which "%ss" does not define, so adding is refused with -1
  // and the list stays empty.
  Make(u"%ss", kHListSortedByData);
  EXPECT_EQ(HLAddItem(list, u"x"), -1) << "sorted by a data column the list does not have";
  EXPECT_EQ(HLItemCount(Info()), 0);
}

TEST_F(HListTest, BoundBuffersFollowTheCurrentItem) {
  Make(u"%ni%ss");
  const int values[] = {10, 20, 30};
  LPCWSTR datas[] = {u"ten", u"twenty", u"thirty"};
  EXPECT_EQ(HListAddPairs(list, 3, values, datas), 3);
  int bound = 20;
  WCHAR boundData[16] = {};
  EXPECT_EQ(HLBindData(list, boundData, FALSE), 1);
  EXPECT_EQ(std::u16string(boundData), u"thirty") << "without a current item the last one";
  // TRUE lets the value already in the buffer choose the current item: 20 is found at index 1. The
  // data buffer bound before follows at once and changes from "thirty" to "twenty".
  EXPECT_EQ(HLBindItem(list, &bound, TRUE), 1);
  EXPECT_EQ(Caret(), 1);
  EXPECT_EQ(std::u16string(boundData), u"twenty");
  // Moving the caret writes the new current item back into the bound variable.
  SendMessage(list, HLM_SETCARET, 0, 0);
  EXPECT_EQ(bound, 10);
  int copied[3] = {};
  const int indexes[] = {2, 0};
  // The values arrive in the order of the index list and not in list order, so indexes 2 and 0
  // give 30 and then 10.
  EXPECT_EQ(HLGetItems(list, 2, kHListCopyValue, copied, kHListByIndex, indexes), 2);
  EXPECT_EQ(copied[0], 30);
  EXPECT_EQ(copied[1], 10);
}

TEST_F(HListTest, APartialRowCountsOnlyWithItsStyleAndScrollingToTheEndShowsTheLastItemWhole) {
  MakeWith(kTen, 0, {10, 10, 110, 60});
  // The client height is 50. With an item height of 16, for example, 3 rows fit whole and the
  // partial row style makes nRows 4.
  const int h = Info()->nItemHeight;
  ASSERT_GT(h, 0);
  ASSERT_NE(50 % h, 0) << "the test needs a client height that is no multiple of the item height";
  EXPECT_EQ(Info()->nRows, 50 / h);
  MakeWith(kTen, kHListPartialRow, {10, 10, 110, 60});
  EXPECT_EQ(Info()->nRows, 50 / h + 1);
  // The scroll is limited by the whole rows and not by nRows. With a height of 16 it stops after
  // 10 - 3 = 7 items, so item 9 ends at 48; stopping after 6 would cut it off at the lower edge.
  const int applied = HLScroll(Info(), 1000);
  EXPECT_EQ(applied, 10 - 50 / h);
  RECT last{};
  ASSERT_EQ(HLItemRect(Info(), 9, &last), 1);
  EXPECT_LE(last.bottom, 50);
  // HLScroll returns the distance really moved, so scrolling back far too much gives the same
  // number with a minus sign.
  EXPECT_EQ(HLScroll(Info(), -1000), -applied);
}

TEST_F(HListTest, AMultiColumnListTooWideForTwoColumnsGetsOneAndClicksBelowHitTheColumnsLast) {
  MakeWith({u"a rather long item text", u"b"}, kHListMultiColumn, {10, 10, 110, 110});
  // The column takes the full client width of 100, because the long text leaves no room for a
  // second one.
  EXPECT_EQ(Info()->nColWidth, 100);
  EXPECT_EQ(Info()->nCols, 1);
  MakeWith(kTen, kHListMultiColumn, {10, 10, 210, 110});
  const HListInfo* info = Info();
  ASSERT_GT(info->nCols, 1);
  const int rows = info->nRows;
  // Items run down each column, so a point below the second column's rows gives that column's last
  // item. With 4 rows that is 7; with 6 rows it would be 11 and is limited to the last item, 9.
  EXPECT_EQ(HLHitTest(Info(), info->nColWidth + 2, 99), std::min(2 * rows - 1, 9));
  EXPECT_EQ(HLHitTest(Info(), 2, 99), rows - 1);
}

TEST_F(HListTest, OwnerDrawingMeasuresDrawsAndToldOfDeletes) {
  Make(u"%ss%nW", kHListOwnerDraw);
  EXPECT_EQ(Info()->nItemHeight, static_cast<int>(HIWORD(HFontCharSize(nullptr)))) << "unanswered measure";
  // The hook is set before a new list is made, because the height is asked for while the list is
  // set up.
  host->measureItem = [](MEASUREITEMSTRUCT& m) { m.itemHeight = 30; };
  Make(u"%ss%nW", kHListOwnerDraw);
  EXPECT_EQ(Info()->nItemHeight, 30);
  const DWORD data = 0xBEEF;
  // The DWORD is passed by address, but the owner receives its value, 0xBEEF, in itemData when
  // drawing and when the item is deleted.
  HLAddItemData(list, u"x", &data);
  host->Clear();
  UpdateWindow(list);
  ASSERT_FALSE(host->drawn.empty());
  EXPECT_EQ(host->drawn.back().itemData, 0xBEEFu);
  EXPECT_EQ(host->drawn.back().CtlType, static_cast<UINT>(ODT_LISTBOX));
  std::vector<DELETEITEMSTRUCT> deleted;
  // This hook replaces the host's default handling, so each message it sees must still go on to
  // DefWindowProc.
  host->extra = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_DELETEITEM) deleted.push_back(*reinterpret_cast<DELETEITEMSTRUCT*>(lp));
    return DefWindowProc(h, m, wp, lp);
  };
  HLDeleteItem(list, 0);
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0].itemData, 0xBEEFu);
  // The lambda refers to the local vector `deleted`, so it must not stay installed after the test
  // returns, when TearDown destroys the list.
  host->extra = nullptr;

  Make(u"%ss", kHListSingleItem | kHListOwnerDraw, {10, 10, 110, 30});
  HLAddItem(list, u"x");
  host->Clear();
  UpdateWindow(list);
  ASSERT_FALSE(host->drawn.empty());
  // The owner is asked to draw even without a current item. itemID is unsigned, so the cast is
  // needed to compare it with -1.
  EXPECT_EQ(static_cast<int>(host->drawn.back().itemID), -1) << "no current item";
}

TEST_F(HListTest, CellDrawingFindsTheItemByValueDataOrIndexAndAnOwnerSeesNoCurrentItemForNull) {
  Make(u"%ss%ni", kHListOwnerDraw);
  const int one = 1, two = 2;
  HLAddItemData(list, u"a", &one);
  HLAddItemData(list, u"b", &two);
  std::vector<std::pair<int, LRESULT>> seen;  // item and HCM_GETSTATEBIT while drawing
  host->drawItem = [&](DRAWITEMSTRUCT& d) {
    seen.push_back({static_cast<int>(d.itemID), SendMessage(d.hwndItem, HCM_GETSTATEBIT, 0, 0)});
  };
  // With a current item set, HCM_GETSTATEBIT normally answers 0. The 1 seen for the null value can
  // then only come from the cell drawing, and it must be gone after the loop.
  SendMessage(list, HLM_SETCARET, 0, 0);
  HDC dc = GetDC(host->hwnd);
  const int index = 1;
  struct Case {
    const void* value;
    // Says how `value` is read: 1 looks for an item with this value, 2 for an item with this data,
    // and 0 takes it as an index.
    int which;
    int item;
    LRESULT noCurrent;
  } cases[] = {{u"b", 1, 1, 0}, {&one, 2, 0, 0}, {&index, 0, 1, 0}, {nullptr, 1, -1, 1}};
  for (const Case& c : cases) {
    seen.clear();
    // HListCellDraw shrinks the caller's rectangle by 2 on each side, so every pass starts with a
    // new one.
    RECT cell{0, 220, 80, 240};
    EXPECT_EQ(HListCellDraw(Info(), dc, &cell, c.value, c.which), 1);
    EXPECT_EQ(cell.left, 2);
    EXPECT_EQ(cell.bottom, 238);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, c.item);
    EXPECT_EQ(seen[0].second, c.noCurrent);
  }
  ReleaseDC(host->hwnd, dc);
  EXPECT_EQ(SendMessage(list, HCM_GETSTATEBIT, 0, 0), 0) << "the list's own state comes back";
}

TEST_F(HListTest, TheHighlightedItemIsPaintedInTheHighlightColour) {
  MakeWith({u"one", u"two", u"three"}, WS_BORDER);
  // A white background keeps the highlight colour out of the rows that are not highlighted, so the
  // pixel counts tell them apart.
  host->ctlColor = [](UINT, HDC, HWND) { return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH)); };
  SendMessage(list, HLM_SETCARET, 1, 1);
  UpdateWindow(list);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  RECT second{}, first{};
  HLItemRect(Info(), 1, &second);
  HLItemRect(Info(), 0, &first);
  const int area = (second.right - second.left) * (second.bottom - second.top);
  // More than half the area is enough, because the text covers part of the row in another colour.
  EXPECT_GT(uictl_std::CountPixels(list, second, highlight), area / 2);
  EXPECT_EQ(uictl_std::CountPixels(list, first, highlight), 0);
  SendMessage(list, HLM_SETCARET, static_cast<WPARAM>(-1), 1);
  UpdateWindow(list);
  EXPECT_EQ(uictl_std::CountPixels(list, second, highlight), 0);
}

TEST_F(HListTest, RedrawOffPaintsNothingUntilItIsOnAgain) {
  MakeWith({u"one", u"two"});
  host->ctlColor = [](UINT, HDC, HWND) { return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH)); };
  // Painting once while redraw is still on leaves the caret change as the only update to come.
  UpdateWindow(list);
  EXPECT_EQ(SendMessage(list, HLM_SETREDRAW, 0, 0), 1);
  SendMessage(list, HLM_SETCARET, 0, 1);
  RECT first{};
  HLItemRect(Info(), 0, &first);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  uiwin_test::Drain();  // an update left pending while redraw is off must not keep coming back
  EXPECT_EQ(uictl_std::CountPixels(list, first, highlight), 0);
  // No UpdateWindow or Drain follows, so switching redraw on with an lParam of 1 has to bring the
  // held-back highlight to the screen itself.
  SendMessage(list, HLM_SETREDRAW, 1, 1);
  EXPECT_GT(uictl_std::CountPixels(list, first, highlight), 0);
}

TEST_F(HListTest, ATypedLetterMovesToTheNextItemWithItWrappingToTheTop) {
  MakeWith({u"apple", u"banana", u"Avocado", u"cherry", u"apricot"});
  // Typed keys go to the window with the focus, so the list must have it first.
  SetFocus(list);
  uiwin_test::Drain();
  std::vector<int> carets;
  for (int i = 0; i < 4; ++i) {
    // The search starts after the current item and ignores case: without a current item it finds
    // 0, then "Avocado" at 2, then 4, and then wraps to 0. Each of the four moves notifies once.
    uictl_std::Type(u"a");
    carets.push_back(Caret());
  }
  EXPECT_EQ(carets, (std::vector<int>{0, 2, 4, 0}));
  const std::vector<int> codes = Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), HLN_SELCHANGE), 4);
  // A letter that starts no item leaves the caret where it is.
  uictl_std::Type(u"z");
  EXPECT_EQ(Caret(), 0);
}

TEST_F(HListTest, NavigationKeysMoveByTheirSteps) {
  struct Case {
    DWORD style;
    RECT rect;
    int start;
    BYTE key;
    int expected;
  };
  // This list only supplies the item height from which the table's rectangles are built.
  MakeWith(kTen);
  const int h = Info()->nItemHeight;
  // A page is two items less than the visible rows: 3 rows move by 1 and 10 rows by 8, so VK_PRIOR
  // goes from 9 to 1. A single-item list has no such page and moves by 5.
  const Case cases[] = {
      {0, {0, 0, 100, 3 * h}, 0, VK_NEXT, 1},
      {0, {0, 0, 100, 10 * h}, 0, VK_NEXT, 8},
      {0, {0, 0, 100, 10 * h}, 9, VK_PRIOR, 1},
      {0, {0, 0, 100, 3 * h}, 4, VK_END, 9},
      {0, {0, 0, 100, 3 * h}, 4, VK_HOME, 0},
      {0, {0, 0, 100, 3 * h}, 9, VK_DOWN, 9},
      {kHListSingleItem, {0, 0, 100, h}, 0, VK_NEXT, 5},
      {kHListSingleItem, {0, 0, 100, h}, 7, VK_PRIOR, 2},
  };
  for (const Case& c : cases) {
    MakeWith(kTen, c.style, c.rect);
    SendMessage(list, HLM_SETCARET, static_cast<WPARAM>(c.start), 0);
    // Drops what the setup may have sent, so the codes below come from the key alone. A key that
    // cannot move the caret, such as VK_DOWN on item 9, must send nothing.
    host->Clear();
    SendMessage(list, WM_KEYDOWN, c.key, 0);
    EXPECT_EQ(Caret(), c.expected) << "key " << int(c.key) << " from " << c.start;
    EXPECT_EQ(Codes(), c.expected != c.start ? std::vector<int>{HLN_SELCHANGE} : std::vector<int>{});
  }
  MakeWith(kTen, kHListSingleItem, {0, 0, 100, h});
  SendMessage(list, HLM_SETCARET, 3, 0);
  host->Clear();
  // In a single-item list a scroll bar page is one item, unlike VK_NEXT, which moves by five.
  SendMessage(list, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(Caret(), 4);
  SendMessage(list, WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(Caret(), 3);
  EXPECT_EQ(Codes(), (std::vector<int>{HLN_SELCHANGE, HLN_SELCHANGE}));
}

TEST_F(HListTest, ShiftClickSelectsFromTheAnchorAndControlClickTogglesOne) {
  MakeWith(kTen, kHListExtendedSel);
  Click(2);
  EXPECT_EQ(Selected(), std::vector<int>{2});
  // The key stays down across the whole click, which drains the queue, so the list still sees
  // Shift when it handles the press.
  uictl_std::KeyDown(VK_SHIFT);
  Click(5);
  uictl_std::KeyUp(VK_SHIFT);
  EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4, 5}));
  uictl_std::KeyDown(VK_CONTROL);
  // Item 3 was selected and is toggled off, item 8 is toggled on, and the rest of the selection
  // stays.
  Click(3);
  Click(8);
  uictl_std::KeyUp(VK_CONTROL);
  EXPECT_EQ(Selected(), (std::vector<int>{2, 4, 5, 8}));
  Click(0);
  EXPECT_EQ(Selected(), std::vector<int>{0});
  // A range the keyboard selected after a deselecting Ctrl+click goes with the next plain click.
  uictl_std::KeyDown(VK_CONTROL);
  Click(3);
  Click(0);
  uictl_std::KeyUp(VK_CONTROL);
  EXPECT_EQ(Selected(), std::vector<int>{3});
  SetFocus(list);
  // The last Ctrl+click deselected item 0 but still made it the anchor. Extending one item down
  // selects 0 and 1 and drops item 3.
  uictl_std::Chord(VK_DOWN, true);
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
  Click(5);
  EXPECT_EQ(Selected(), std::vector<int>{5});
}

TEST_F(HListTest, DraggingFromTwoToSixAndBackToFourLeavesTwoToFourSelected) {
  MakeWith(kTen, kHListExtendedSel);
  // Item 8 lies outside the drag, so it shows that a plain drag replaces the earlier selection.
  HLSetSel(list, 8, kHListSelect);
  // Each step moves on once the list has followed the previous one.
  int step = 0;
  std::vector<int> heldCodes;
  std::vector<bool> sixSelectedWhileHeld;
  const UINT_PTR timer = 77;
  // While the button is held the list runs its own drag loop, so the moves have to be injected
  // from a timer message that this loop dispatches. The steps are: at item 2 move to 6, at 6 move
  // to 4, at 4 release.
  host->extra = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m != WM_TIMER || wp != timer) return DefWindowProc(h, m, wp, lp);
    const int target = step == 0 ? 2 : step == 1 ? 6 : 4;
    // The list has not followed the last move yet, so wait for the next tick without advancing the
    // step.
    if (Caret() != target) return 0;
    // Reads item 5, which lies inside the range from 2 to 6 and is outside the final one.
    if (step == 1) sixSelectedWhileHeld.push_back(HLGetSel(list, 5) != 0);
    const POINT next = uictl_std::ScreenPoint(list, ItemCentre(step == 0 ? 6 : 4));
    if (step < 2) {
      vyn::InjectPointer(next, MOUSEEVENTF_MOVE);
    } else {
      // The codes are taken before the release is queued, so they cover only the time with the
      // button down.
      heldCodes = Codes();
      vyn::InjectPointer(next, MOUSEEVENTF_LEFTUP);
      // Without this the timer would keep running after the last step and inject more releases.
      KillTimer(host->hwnd, timer);
    }
    ++step;
    return 0;
  };
  SetTimer(host->hwnd, timer, 10, nullptr);
  host->Clear();
  vyn::InjectPointer(uictl_std::ScreenPoint(list, ItemCentre(2)), MOUSEEVENTF_LEFTDOWN);
  uiwin_test::Drain();
  host->extra = nullptr;
  EXPECT_EQ(step, 3);
  EXPECT_EQ(sixSelectedWhileHeld, std::vector<bool>{true}) << "the dragged range shows as selected";
  EXPECT_TRUE(heldCodes.empty()) << "no notification while the button is held";
  EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4}));
  // The whole drag gives a single notification, sent after the release.
  EXPECT_EQ(Codes(), std::vector<int>{HLN_SELCHANGE});
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(HListTest, CompatibilityNumbersAndSmallMessagesAnswerAsDefined) {
  MakeWith({u"a"});
  EXPECT_EQ(SendMessage(list, WM_USER + 0, 0, reinterpret_cast<LPARAM>(u"b")), 1);
  EXPECT_EQ(Items(), (std::vector<std::u16string>{u"a", u"b"}));
  EXPECT_EQ(SendMessage(list, WM_USER + 33, 0, 0), Info()->nItemHeight);
  EXPECT_EQ(SendMessage(list, 0x1A1, 0, 0), Info()->nItemHeight);
  // This number is not served: the answer is 0 and "c" is not added.
  EXPECT_EQ(SendMessage(list, WM_USER + 1, 0, reinterpret_cast<LPARAM>(u"c")), 0);
  EXPECT_EQ(HLItemCount(Info()), 2);
  EXPECT_EQ(SendMessage(list, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
  // The search starts behind item 1, the last one, goes on at the top and finds "a" for "A", so it
  // ignores case as well.
  EXPECT_EQ(SendMessage(list, HLM_FINDSTRING, 1, reinterpret_cast<LPARAM>(u"A")), 0) << "wraps past the last";
  EXPECT_EQ(SendMessage(list, HLM_SELECTRANGE, 1, MAKELPARAM(0, 1)), -4) << "single selection changes nothing";
  WCHAR current[4] = {};
  SendMessage(list, HLM_SETCARET, 1, 0);
  EXPECT_EQ(SendMessage(list, HLM_GETCURITEM, 4, reinterpret_cast<LPARAM>(current)), 1);
  EXPECT_EQ(std::u16string(current), u"b");
  SendMessage(list, HLM_FILLSAMPLE, 0, 0);
  // The sample adds 25 lines behind the 2 items already there, so its first line is at index 2.
  EXPECT_EQ(HLItemCount(Info()), 27);
  EXPECT_EQ(Items()[2], u"Line 1");
  EXPECT_EQ(SendMessage(list, HLM_RESETCONTENT, 0, 0), 1);
  EXPECT_EQ(HLItemCount(Info()), 0);
}

// A project whose translations come from a small table.
class TranslatingProjekt : public CProjekt {
 public:
  TranslatingProjekt() : CProjekt(nullptr, nullptr, FALSE) {}
  // Only "@open" has a translation; other texts come back unchanged.
  void TranslateText(LPCWSTR pszText, CString& result) override {
    result = std::u16string(pszText) == u"@open" ? CString(u"Offen") : CString(pszText);
  }
};

TEST_F(HListTest, ItemTextsAreTranslatedOnlyThroughALoadedProjectInTheNotifyWindowsWord) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  // Makes room for two 8-byte values; the project pointer goes into the second, at offset 8, where
  // the list looks for it in its notify window.
  wc.cbWndExtra = 16;
  wc.lpszClassName = u"HListTranslatingOwner";
  RegisterClass(&wc);
  HWND owner = CreateWindowEx(0, u"HListTranslatingOwner", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
  MakeWith({u"@open"});
  // The list now takes its project from `owner` and no longer from the host.
  SendMessage(list, HCM_SETNOTIFY, reinterpret_cast<WPARAM>(owner), 0);
  auto measured = [this] {
    WCHAR text[kHListTextSize] = {};
    HDC dc = GetDC(list);
    // HLMeasureItem also writes the text it measured into the buffer, which shows whether the item
    // was translated.
    HLMeasureItem(Info(), dc, 0, text, kHListTextSize);
    ReleaseDC(list, dc);
    return std::u16string(text);
  };
  TranslatingProjekt project;
  SetWindowLongPtr(owner, 8, reinterpret_cast<LONG_PTR>(&project));
  // The pointer in the window is not enough: the project must also be in CProjektListe before the
  // list uses it.
  EXPECT_EQ(measured(), u"@open") << "a project that is not loaded";
  CProjektListe::Get().AddProjekt(&project);
  EXPECT_EQ(measured(), u"Offen");
  // `project` is a local object, so it leaves the global list before it is destroyed. The notify
  // window is reset before `owner` goes, so the list keeps no handle to a dead window.
  CProjektListe::Get().RemoveProjekt(&project);
  SendMessage(list, HCM_SETNOTIFY, 0, 0);
  DestroyWindow(owner);
  UnregisterClass(u"HListTranslatingOwner", nullptr);
}

}  // namespace
