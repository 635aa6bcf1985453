// The combo control "HComb" on the headless display: the combo-box messages on its list, the
// edit part and the list kept in step both ways, a drop list, the drop button, and where the
// dropped list opens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "uictl_std_util.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/XtWinLib/HComb.h"
#include "vynor/XtWinLib/HCtlBase.h"
#include "vynor/XtWinLib/HEdit.h"
#include "vynor/XtWinLib/HList.h"

namespace {

using uictl_std::Host;

// Holds one combo at a time in a 640 by 480 host. Tests send messages to the combo and then look
// at its record, its notification codes or the composed screen.
class HCombTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<Host>(RECT{0, 0, 640, 480});
    HWidgetStartup();
  }
  // The combo is destroyed and the queue drained before the library shuts down; the host, which
  // receives the notifications, goes last.
  void TearDown() override {
    if (combo) DestroyWindow(combo);
    uiwin_test::Drain();
    HWidgetShutdown();
    host.reset();
  }

  // Replaces the former combo, so one test can go through several styles. The control id 9 is the
  // one the owner-draw test expects back.
  HWND Make(LPCWSTR text, DWORD style, RECT r = {10, 10, 160, 34}) {
    if (combo) DestroyWindow(combo);
    combo = host->Add(u"HComb", text, style, r, 9);
    uiwin_test::Drain();
    return combo;
  }
  // Passes each item as a string pointer, so it suits combos with string items; number lists take
  // the address of a value instead.
  HWND MakeWith(LPCWSTR text, DWORD style, const std::vector<std::u16string>& items, RECT r = {10, 10, 160, 34}) {
    Make(text, style, r);
    for (const std::u16string& item : items) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    return combo;
  }
  // The control's own record. The pointer ends with the combo, so it is fetched anew on each use
  // and not kept across Make.
  HCombInfo* Info() const { return reinterpret_cast<HCombInfo*>(SendMessage(combo, HCM_GETINFO, 0, 0)); }
  int Current() const { return static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0)); }
  bool Dropped() const { return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }
  std::u16string Text() const { return uictl_std::Text(combo); }
  std::vector<int> Codes() const { return host->Codes(combo); }
  RECT ListRect() const {
    RECT r{};
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // The drop button is a strip as wide as a vertical scroll bar at the right edge of the client
  // area.
  POINT ButtonCentre() const {
    RECT client{};
    GetClientRect(combo, &client);
    return {client.right - GetSystemMetrics(SM_CXVSCROLL) / 2, client.bottom / 2};
  }
  // The composed pixels of the drop button's strip.
  std::vector<COLORREF> ButtonPixels() const {
    // Painting is finished first, and all pixels come from one frame, so two results differ only
    // if the button looks different.
    uiwin_test::Drain();
    RECT client{};
    GetClientRect(combo, &client);
    vyn::SurfacePtr frame = vyn::ComposeFrame();
    std::vector<COLORREF> pixels;
    for (int y = 0; y < client.bottom; ++y)
      for (int x = client.right - GetSystemMetrics(SM_CXVSCROLL); x < client.right; ++x) {
        const POINT p = uictl_std::ScreenPoint(combo, POINT{x, y});
        pixels.push_back(frame->GetPixel(p.x, p.y));
      }
    return pixels;
  }

  std::unique_ptr<Host> host;
  HWND combo = nullptr;
};

// "two" is also the beginning of "twofold", so prefix and exact searches give different answers.
const std::vector<std::u16string> kItems = {u"one", u"two", u"twofold", u"three"};

TEST_F(HCombTest, ComboBoxMessagesWorkOnTheList) {
  MakeWith(u"%ss", kHCombEditable | kHCombDropDown, kItems);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 4);
  // Inserting at 0 moves the rest down: the list is now zero, one, two, twofold, three, and the
  // indexes below count from there.
  EXPECT_EQ(SendMessage(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"zero")), 0);
  WCHAR text[32] = {};
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text)), 3);
  EXPECT_EQ(std::u16string(text), u"two");
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 3, 0), 7);
  // CB_FINDSTRING is content with a beginning, so "tw" finds "two" at 2; the exact search needs
  // the whole text and gives -1 for "tw".
  EXPECT_EQ(SendMessage(combo, CB_FINDSTRING, 0, reinterpret_cast<LPARAM>(u"tw")), 2);
  EXPECT_EQ(SendMessage(combo, CB_FINDSTRINGEXACT, 0, reinterpret_cast<LPARAM>(u"twofold")), 3);
  EXPECT_EQ(SendMessage(combo, CB_FINDSTRINGEXACT, 0, reinterpret_cast<LPARAM>(u"tw")), -1);
  EXPECT_EQ(Current(), -1);

  // Selecting through the list brings the edit part in step, without notification.
  host->Clear();
  SendMessage(combo, CB_SETCURSEL, 4, 0);
  EXPECT_EQ(Current(), 4);
  EXPECT_EQ(Text(), u"three");
  // "on" is completed to "one" at index 1, and the edit part receives the whole item, not the
  // search text.
  SendMessage(combo, CB_SELECTSTRING, 0, reinterpret_cast<LPARAM>(u"on"));
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(Text(), u"one");
  EXPECT_EQ(SendMessage(combo, WM_GETTEXTLENGTH, 0, 0), 3);
  EXPECT_TRUE(Codes().empty());
  // The renumbered form 0x400 + n of message 0x140 + n.
  EXPECT_EQ(SendMessage(combo, 0x407, 0, 0), 1);
  // 0x406 stands for 0x146, CB_GETCOUNT, which counts the five items.
  EXPECT_EQ(SendMessage(combo, 0x406, 0, 0), 5);

  // Answers 1 for success, where a standard combo box would give the number of items left, here 4.
  EXPECT_EQ(SendMessage(combo, CB_DELETESTRING, 0, 0), 1);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessage(combo, 0x159, 0, 0), -1);  // CB_SETLOCALE
  EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Text(), u"one");  // the edit keeps its text

  // With style 0x0080 a Tab ends the text copied into the edit.
  MakeWith(u"%ss", kHCombEditable | kHCombDropDown | kHCombTabEnds, {u"key\tcomment"});
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(Text(), u"key");
  // Selecting -1 empties the edit, unlike CB_RESETCONTENT above, which leaves its text alone.
  SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(Text(), u"");
}

TEST_F(HCombTest, ItemDataAndTheEditsOwnTypeSpec) {
  // The first spec types the edit, the second the list's item data.
  MakeWith(u"%ss%nl", kHCombEditable, {u"a", u"b"}, RECT{10, 10, 160, 150});
  EXPECT_EQ(static_cast<HEditInfo*>(Info()->lpEditInfo)->cType, u's');
  EXPECT_EQ(Info()->lpListInfo->dl.class2, u'n');
  // Item data goes to the second value of a list row. Index 7 is beyond the two items and reads as
  // -1.
  EXPECT_EQ(SendMessage(combo, CB_SETITEMDATA, 1, 4711), 1);
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 1, 0), 4711);
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 7, 0), -1);
}

// After each key the list looks for an item equal to the whole typed text. "tw" selects nothing,
// "two" selects index 1, "twof" clears the selection, and deleting the f brings it back.
TEST_F(HCombTest, TypingSelectsTheItemWithExactlyThatText) {
  MakeWith(u"%ss", kHCombEditable | kHCombDropDown, kItems);
  // The focus codes are cleared away before typing, so that the codes checked later come from the
  // keys.
  SetFocus(Info()->hEdit);
  uiwin_test::Drain();
  host->Clear();
  uictl_std::Type(u"tw");
  EXPECT_EQ(Current(), -1);  // "two" and "twofold" only begin with it
  uictl_std::Type(u"o");
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(Codes().back(), HCBN_SELCHANGE);
  uictl_std::Type(u"f");
  EXPECT_EQ(Current(), -1);
  uictl_std::Key(VK_BACK);
  EXPECT_EQ(Current(), 1);
  const std::vector<int> codes = Codes();
  EXPECT_NE(std::find(codes.begin(), codes.end(), HCBN_EDITUPDATE), codes.end());
  EXPECT_NE(std::find(codes.begin(), codes.end(), HCBN_EDITCHANGE), codes.end());
  uictl_std::Key(VK_DOWN);  // the list moves and the edit follows
  EXPECT_EQ(Current(), 2);
  EXPECT_EQ(Text(), u"twofold");
}

TEST_F(HCombTest, ATypedEditAndTheListFollowEachOther) {
  Make(u"%nl", kHCombEditable | kHCombDropDown);
  // For a number list the message parameter is the address of the value, not a string.
  for (LONG v : {10, 20, 30}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&v));
  SendMessage(combo, CB_SETCURSEL, 1, 0);
  LONG value = 0;
  SendMessage(combo, HEM_GETDATA, sizeof value, reinterpret_cast<LPARAM>(&value));
  EXPECT_EQ(value, 20);
  const LONG thirty = 30, missing = 25;
  // Data set in the edit moves the list: 30 selects index 2, while 25 is not in the list and
  // leaves no selection.
  SendMessage(combo, HEM_SETDATA, 0, reinterpret_cast<LPARAM>(&thirty));
  EXPECT_EQ(Current(), 2);
  SendMessage(combo, HEM_SETDATA, 0, reinterpret_cast<LPARAM>(&missing));
  EXPECT_EQ(Current(), -1);
  SendMessage(combo, HEM_SETDATA, 0, 0);  // the null value
  EXPECT_EQ(Current(), -1);
  EXPECT_EQ(HCombFind(combo, 0, &thirty), 2);
  const LONG five = 5;
  // A pair without a second value is accepted. 5 is added at index 3, behind 30, so this list is
  // not sorted by value.
  EXPECT_EQ(HCombAddPair(combo, &five, nullptr), 3);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(HCombFind(nullptr, 0, &thirty), -1);
}

// Without kHCombEditable the upper part is itself a list showing one line. It shares the item
// table with the dropped list, so the two parts need to agree only on the caret, not on the items.
TEST_F(HCombTest, ADropListShowsTheListsItemInItsOneLinePart) {
  MakeWith(u"%ss", kHCombDropDown, kItems);
  HWND line = Info()->hEdit;
  EXPECT_EQ(GetDlgCtrlID(line), kHCombLineId);
  EXPECT_EQ(HListGetTable(line)->list1, HCombGetList(combo)->list1);  // one item table for both
  SendMessage(combo, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(SendMessage(line, HLM_GETCARET, 0, 0), 1);
  EXPECT_EQ(Text(), u"two");
  WCHAR cut[3] = {};
  // The size 3 includes the terminator, so two characters are copied and 2 is the answer.
  EXPECT_EQ(SendMessage(combo, WM_GETTEXT, 3, reinterpret_cast<LPARAM>(cut)), 2);
  EXPECT_EQ(std::u16string(cut), u"tw");

  // A key in the one-line part moves the list with it.
  SetFocus(combo);
  uiwin_test::Drain();
  EXPECT_EQ(GetFocus(), line);
  host->Clear();
  uictl_std::Key(VK_DOWN);
  EXPECT_EQ(Current(), 2);
  EXPECT_EQ(Text(), u"twofold");
  // Moving both parts must still be reported once, not once for each part.
  EXPECT_EQ(Codes(), std::vector<int>{HCBN_SELCHANGE});

  // A table lent to the combo shows in both parts and stays the lender's.
  HDList table{};
  // The table is set up here and lent, so it has to outlive the combo. The count of 1 after
  // DestroyWindow shows that the combo did not empty it, and the test destroys it itself.
  HDLInit(&table, kHDListUnsorted, u's', u's', 0, 0, u"");
  HDLInsert(&table, -1, u"lent", nullptr);
  EXPECT_EQ(HCombSetList(combo, &table), 1);
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(Text(), u"lent");
  DestroyWindow(combo);
  // Keeps TearDown from destroying the window a second time.
  combo = nullptr;
  EXPECT_EQ(table.list1->count, 1);
  HDLDestroy(&table);
}

TEST_F(HCombTest, TheDroppedListOpensWhereItFitsOnTheScreen) {
  // The list is 100 high, from the "%100%" in the window text, and as wide as the combo. In the
  // second case 464 + 100 would pass the bottom at 480, so it opens above, from 440 - 100 = 340.
  // In the third, 550 + 150 would pass the right edge at 640, so it moves left to 490.
  struct Case {
    RECT combo;
    RECT list;
  } cases[] = {
      {{10, 40, 160, 64}, {10, 64, 160, 164}},      // below the combo
      {{10, 440, 160, 464}, {10, 340, 160, 440}},   // near the bottom: above it
      {{550, 40, 700, 64}, {490, 64, 640, 164}},    // shifted into the screen
      {{10, 200, 160, 224}, {10, 224, 160, 324}},   // fits below
  };
  for (const Case& c : cases) {
    Make(u"%100%ss", kHCombDropDown, c.combo);
    host->Clear();
    SendMessage(combo, CB_SHOWDROPDOWN, 1, 0);
    EXPECT_TRUE(Dropped());
    EXPECT_TRUE(IsWindowVisible(Info()->hList));
    const RECT r = ListRect();
    EXPECT_EQ(r.left, c.list.left) << c.combo.top;
    EXPECT_EQ(r.top, c.list.top) << c.combo.top;
    EXPECT_EQ(r.right, c.list.right) << c.combo.top;
    EXPECT_EQ(r.bottom, c.list.bottom) << c.combo.top;
    // Opening gives a single HCBN_DROPDOWN; the codes from creation were cleared before it.
    EXPECT_EQ(Codes(), std::vector<int>{HCBN_DROPDOWN});
    SendMessage(combo, CB_SHOWDROPDOWN, 0, 0);
    EXPECT_FALSE(Dropped());
    EXPECT_FALSE(IsWindowVisible(Info()->hList));
  }
  // Width and height set by message; a simple combo never drops.
  Make(u"%ss", kHCombDropDown, {10, 40, 160, 52});
  EXPECT_EQ(SendMessage(combo, HCBM_GETLISTHEIGHT, 0, 0), 100);  // 3 × 12 is too low
  Make(u"%ss", kHCombDropDown, {10, 40, 160, 64});
  // Without a height in the text the list gets three times the combo's height: 3 × 24 = 72.
  EXPECT_EQ(SendMessage(combo, HCBM_GETLISTHEIGHT, 0, 0), 72);
  EXPECT_EQ(SendMessage(combo, HCBM_SETLISTHEIGHT, 60, 0), 1);
  EXPECT_EQ(SendMessage(combo, HCBM_SETLISTWIDTH, 200, 0), 1);
  SendMessage(combo, CB_SHOWDROPDOWN, 1, 0);
  const RECT r = ListRect();
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_EQ(r.bottom - r.top, 60);
  EnableWindow(combo, FALSE);  // a disabled combo stays closed
  // The list is still open from above, so it is closed first; the next message then tests whether
  // a disabled combo can be opened.
  SendMessage(combo, CB_SHOWDROPDOWN, 0, 0);
  SendMessage(combo, CB_SHOWDROPDOWN, 1, 0);
  EXPECT_FALSE(Dropped());
  // Without kHCombDropDown the list is always on view, so setting a drop width is refused with 0
  // and dropping has no effect.
  Make(u"%ss", kHCombEditable, {10, 40, 160, 200});
  EXPECT_EQ(SendMessage(combo, HCBM_SETLISTWIDTH, 200, 0), 0);
  SendMessage(combo, CB_SHOWDROPDOWN, 1, 0);
  EXPECT_FALSE(Dropped());
  EXPECT_TRUE(IsWindowVisible(Info()->hList));
}

TEST_F(HCombTest, TheDropButtonTogglesTheListAndShowsItsPress) {
  MakeWith(u"%ss", kHCombDropDown, kItems, {10, 40, 160, 64});
  // The look of the button at rest, compared with later to see that the press shows and disappears
  // again.
  const std::vector<COLORREF> up = ButtonPixels();
  EXPECT_NE(std::count(up.begin(), up.end(), GetSysColor(COLOR_BTNTEXT)), 0);  // the arrow
  // The list opens on the press, not on the release. The release only clears the two button flags
  // and leaves the list open; it takes a second click to close it.
  uictl_std::Press(combo, ButtonCentre());
  EXPECT_TRUE(Dropped());
  EXPECT_NE(Info()->flags & kHCombButtonPressed, 0);
  EXPECT_NE(ButtonPixels(), up);
  uictl_std::Release(combo, ButtonCentre());
  EXPECT_EQ(Info()->flags & (kHCombButtonPressed | kHCombButtonDown), 0);
  EXPECT_EQ(ButtonPixels(), up);
  EXPECT_TRUE(Dropped());
  uictl_std::Click(combo, ButtonCentre());
  EXPECT_FALSE(Dropped());

  // F4 and Escape from the keyboard.
  SetFocus(combo);
  uiwin_test::Drain();
  uictl_std::Key(VK_F4);
  EXPECT_TRUE(Dropped());
  uictl_std::Key(VK_ESCAPE);
  EXPECT_FALSE(Dropped());
}

// The press on the button goes over into a selection in the list without the mouse button being
// released. The release over item 2 selects it, closes the list and also ends the button's pressed
// state.
TEST_F(HCombTest, DraggingFromTheDropButtonIntoTheListSelectsAndCloses) {
  MakeWith(u"%ss", kHCombDropDown, kItems, {10, 40, 160, 64});
  uictl_std::Press(combo, ButtonCentre());
  ASSERT_TRUE(Dropped());
  HWND list = Info()->hList;
  RECT item{};
  SendMessage(list, HLM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
  // The item rectangle is in the list's client coordinates, while injected pointer events need
  // screen coordinates.
  const POINT at = uictl_std::ScreenPoint(list, POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
  host->Clear();
  // Move and release are queued together, so the list's drag loop meets the release.
  vyn::InjectPointer(at, MOUSEEVENTF_MOVE);
  vyn::InjectPointer(at, MOUSEEVENTF_LEFTUP);
  uiwin_test::Drain();
  EXPECT_EQ(Current(), 2);
  EXPECT_EQ(Text(), u"twofold");
  EXPECT_FALSE(Dropped());
  EXPECT_EQ(Codes(), std::vector<int>{HCBN_SELCHANGE});
  EXPECT_EQ(Info()->flags & (kHCombButtonPressed | kHCombButtonDown), 0);
}

// In a simple combo the list is a child of the combo and fills the space below the edit down to
// the bottom edge. It is set in by 7 pixels on the left and reaches the right edge.
TEST_F(HCombTest, ASimpleComboShowsItsListUnderTheEdit) {
  MakeWith(u"%ss", kHCombEditable, kItems, RECT{10, 10, 160, 150});
  RECT edit{}, list{}, box{};
  GetWindowRect(Info()->hEdit, &edit);
  GetWindowRect(Info()->hList, &list);
  GetWindowRect(combo, &box);
  EXPECT_TRUE(IsWindowVisible(Info()->hList));
  EXPECT_EQ(GetParent(Info()->hList), combo);
  EXPECT_EQ(edit.right - edit.left, 150);
  EXPECT_EQ(list.left, box.left + 7);
  EXPECT_EQ(list.right, box.right);
  EXPECT_EQ(list.top, edit.bottom - 1);  // one pixel overlap
  EXPECT_EQ(list.bottom, box.bottom);
  EXPECT_EQ(SendMessage(combo, HCBM_GETLISTHEIGHT, 0, 0), list.bottom - list.top);
  // DLGC_WANTCHARS, DLGC_HASSETSEL and DLGC_WANTARROWS, so Tab and Return are left to the dialog.
  EXPECT_EQ(SendMessage(combo, WM_GETDLGCODE, 0, 0), 0x89);
}

TEST_F(HCombTest, FocusAndTheKeysThatLeaveTheControl) {
  // With kHCombWantAllKeys the combo keeps the keys a dialog would use and reports each by its own
  // code, with Shift turning Tab into HCBN_BACKTAB. Without the style Return is not reported.
  struct Case {
    DWORD style;
    BYTE key;
    bool shift;
    std::vector<int> codes;
  } cases[] = {
      {kHCombWantAllKeys, VK_TAB, false, {HCBN_TAB}},
      {kHCombWantAllKeys, VK_TAB, true, {HCBN_BACKTAB}},
      {kHCombWantAllKeys, VK_RETURN, false, {HCBN_RETURN}},
      {kHCombWantAllKeys, VK_ESCAPE, false, {HCBN_ESCAPE}},
      {0, VK_RETURN, false, {}},
  };
  for (const Case& c : cases) {
    MakeWith(u"%ss", kHCombEditable | kHCombDropDown | c.style, kItems);
    host->Clear();
    SetFocus(combo);
    uiwin_test::Drain();
    // The focus set on the combo is handed to its edit part, and that step gives the parent just
    // one HCBN_SETFOCUS.
    EXPECT_EQ(GetFocus(), Info()->hEdit);
    EXPECT_EQ(Codes(), std::vector<int>{HCBN_SETFOCUS});
    host->Clear();
    uictl_std::Chord(c.key, c.shift);
    EXPECT_EQ(Codes(), c.codes) << static_cast<int>(c.key);
    // 0x0C is DLGC_WANTALLKEYS with DLGC_HASSETSEL; without the style the answer is the same as
    // for a simple combo.
    EXPECT_EQ(SendMessage(combo, WM_GETDLGCODE, 0, 0), c.style ? 0x0C : 0x89);
    host->Clear();
    SetFocus(host->hwnd);
    uiwin_test::Drain();
    EXPECT_EQ(Codes(), std::vector<int>{HCBN_KILLFOCUS});
  }
  // Return closes a dropped list instead of being reported.
  SetFocus(combo);
  SendMessage(combo, CB_SHOWDROPDOWN, 1, 0);
  host->Clear();
  uictl_std::Key(VK_RETURN);
  EXPECT_FALSE(Dropped());
  EXPECT_TRUE(Codes().empty());
  // Losing the focus closes it too.
  SendMessage(combo, CB_SHOWDROPDOWN, 1, 0);
  SetFocus(host->hwnd);
  uiwin_test::Drain();
  EXPECT_FALSE(Dropped());
}

// The items are drawn in the inner list, but the request names the combo: type, id 9 and window
// are the combo's. The parent can thus use the same drawing code as for a standard combo box.
TEST_F(HCombTest, OwnerDrawingIsAskedAsForAComboBox) {
  MakeWith(u"%ss", kHCombEditable | kHListOwnerDraw, {u"a", u"b"}, RECT{10, 10, 160, 150});
  host->drawn.clear();
  InvalidateRect(Info()->hList, nullptr, TRUE);
  uiwin_test::Drain();
  // Without this check the loop below would pass on an empty list.
  ASSERT_FALSE(host->drawn.empty());
  for (const DRAWITEMSTRUCT& item : host->drawn) {
    EXPECT_EQ(item.CtlType, static_cast<UINT>(ODT_COMBOBOX));
    EXPECT_EQ(item.CtlID, 9u);
    EXPECT_EQ(item.hwndItem, combo);
  }
}

TEST_F(HCombTest, TheWindowTextSetsTheListHeightAndTheTypes) {
  Make(u"%ss", kHCombDropDown | kHCombEditable, RECT{10, 40, 160, 64});
  // A new window text sets everything up anew: %80% is the list height, %nl types the edit and the
  // first value of the list, and %ss the second value.
  EXPECT_EQ(SendMessage(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"%80%nl%ss")), 1);
  EXPECT_EQ(SendMessage(combo, HCBM_GETLISTHEIGHT, 0, 0), 80);
  EXPECT_EQ(Info()->lpListInfo->dl.class1, u'n');
  EXPECT_EQ(Info()->lpListInfo->dl.class2, u's');
  EXPECT_EQ(static_cast<HEditInfo*>(Info()->lpEditInfo)->cType, u'n');
  // A drop list's one-line part takes the new table with the list.
  Make(u"%ss", kHCombDropDown);
  SendMessage(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"%nl"));
  const LONG seven = 7;
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&seven));
  // The one-line part has to move to the new table as well, or it would look up the selected index
  // in the old one.
  EXPECT_EQ(HListGetTable(Info()->hEdit)->list1, HCombGetList(combo)->list1);
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(Text(), u"7");
}

// Records the modes the key tool windows are opened in, and makes a real popup for each.
class RecordingKeyTools : public CKeyToolWindows {
 public:
  // The caller takes over the released window. WS_EX_NOACTIVATE keeps the popup from taking the
  // activation, and with it the focus, from the edit. The mode is recorded even if the window
  // cannot be made.
  CWnd* Create(CProjekt*, CWnd*, const CRect&, DWORD mode, float) override {
    modes.push_back(mode);
    auto window = std::make_unique<CWnd>();
    if (!window->CreateEx(WS_EX_NOACTIVATE, nullptr, u"keys", WS_POPUP, 0, 0, 40, 20, nullptr, nullptr)) return nullptr;
    return window.release();
  }
  std::vector<DWORD> modes;
};

TEST_F(HCombTest, OnATouchPanelTheEditPartOpensTheFullKeyboard) {
  projekt_test::RTRoot root;
  RecordingKeyTools tools;
  // The recorder is a local object, so Restore takes it out again on every way out, including a
  // failed ASSERT.
  CKeyToolWindows::Set(&tools);
  struct Restore {
    ~Restore() { CKeyToolWindows::Set(nullptr); }
  } restore;
  {
    projekt_test::RTRoot::ProjektRT projekt = root.Make(projekt_test::RTRoot::Demo({{u"RT", u"TOUCHSCREEN", u"1"}}));
    ASSERT_TRUE(projekt_test::LoadAsApplication(*projekt));
    CProjektListe& app = CProjektListe::Get();
    // Kind and current project belong to the whole application. They are saved here and put back
    // before the block ends, since projekt is destroyed there and must not remain the current one.
    const auto kind = app.GetApplicationKind();
    CProjekt* current = app.GetCurrentProjekt();
    app.SetApplicationKind(APPLICATION_KIND_RUNTIME);
    app.SetCurrentProjekt(projekt.get());
    // A typed edit alone opens the numeric keys; the same edit in a combo the full keyboard.
    HWND edit = host->Add(u"HEdit", u"%nl", 0, RECT{10, 100, 160, 124}, 5);
    SetFocus(edit);
    uiwin_test::Drain();
    MakeWith(u"%nl", kHCombEditable | kHCombDropDown, {});
    SetFocus(combo);
    uiwin_test::Drain();
    // Two openings in this order: 0x4001 for the plain edit and 0x4000 for the combo, although
    // both have the type %nl.
    EXPECT_EQ(tools.modes, (std::vector<DWORD>{0x4001, 0x4000}));
    SetFocus(host->hwnd);
    uiwin_test::Drain();
    SetFocus(combo);  // the first one was closed with the focus
    uiwin_test::Drain();
    // The third opening shows that returning to the combo makes a new window, as the earlier one
    // went with the focus.
    EXPECT_EQ(tools.modes.size(), 3u);
    SetFocus(host->hwnd);
    uiwin_test::Drain();
    DestroyWindow(edit);
    app.SetCurrentProjekt(current);
    app.SetApplicationKind(kind);
  }
}

}  // namespace
