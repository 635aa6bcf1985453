#include <gtest/gtest.h>

#include "uictl_std_util.h"

using namespace uictl_std;

namespace {

struct Sel {
  DWORD start, end;
  bool operator==(const Sel&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Sel& s) { return os << "(" << s.start << "," << s.end << ")"; }

Sel GetSel(HWND edit) {
  Sel s{};
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s.start), reinterpret_cast<LPARAM>(&s.end));
  return s;
}

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

constexpr RECT kEditRect{10, 10, 210, 34};

TEST(StdEdit, TypingInsertsTextAndNotifiesEachChange) {
  Host host;
  HWND e = host.Add(u"EDIT", u"", ES_AUTOHSCROLL, kEditRect, 5, WS_EX_CLIENTEDGE);
  SetFocus(e);
  uiwin_test::Drain();
  EXPECT_EQ(host.Codes(e), std::vector<int>{EN_SETFOCUS});
  host.Clear();
  Type(u"Ab1");
  EXPECT_EQ(Text(e), u"Ab1");
  EXPECT_EQ(host.Codes(e), (std::vector<int>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(GetSel(e), (Sel{3, 3}));
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
  SendMessage(e, EM_SETMODIFY, FALSE, 0);
  EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
  host.Clear();
  SetFocus(host.hwnd);
  uiwin_test::Drain();
  EXPECT_EQ(host.Codes(e), std::vector<int>{EN_KILLFOCUS});
}

TEST(StdEdit, KeysMoveTheCaretSelectAndDelete) {
  Host host;
  HWND e = host.Add(u"EDIT", u"", ES_AUTOHSCROLL, kEditRect, 1);
  SetFocus(e);
  struct Stroke {
    BYTE vk;
    bool shift, control;
  };
  struct Case {
    const char16_t* text;
    Sel start;
    std::vector<Stroke> keys;
    const char16_t* typed;
    const char16_t* result;
    Sel sel;
  } cases[] = {
      {u"hello world", {5, 5}, {{VK_HOME, false, false}}, u"", u"hello world", {0, 0}},
      {u"hello world", {0, 0}, {{VK_END, false, false}}, u"", u"hello world", {11, 11}},
      {u"hello world", {5, 5}, {{VK_HOME, true, false}}, u"", u"hello world", {0, 5}},
      {u"hello world", {0, 0}, {{VK_RIGHT, true, false}, {VK_RIGHT, true, false}}, u"", u"hello world", {0, 2}},
      {u"hello world", {2, 6}, {{VK_LEFT, false, false}}, u"", u"hello world", {2, 2}},
      {u"hello world", {2, 6}, {{VK_RIGHT, false, false}}, u"", u"hello world", {6, 6}},
      {u"hello world", {11, 11}, {{VK_LEFT, false, true}}, u"", u"hello world", {6, 6}},
      {u"hello world", {0, 0}, {{VK_RIGHT, false, true}}, u"", u"hello world", {6, 6}},
      {u"hello world", {5, 5}, {{VK_BACK, false, false}}, u"", u"hell world", {4, 4}},
      {u"hello world", {0, 0}, {{VK_BACK, false, false}}, u"", u"hello world", {0, 0}},
      {u"hello world", {5, 5}, {{VK_DELETE, false, false}}, u"", u"helloworld", {5, 5}},
      {u"hello world", {0, 5}, {{VK_DELETE, false, false}}, u"", u" world", {0, 0}},
      {u"hello world", {6, 6}, {{VK_END, true, false}}, u"there", u"hello there", {11, 11}},
      {u"abc", {1, 1}, {}, u"X", u"aXbc", {2, 2}},
  };
  for (const Case& c : cases) {
    SetWindowText(e, c.text);
    SendMessage(e, EM_SETSEL, c.start.start, c.start.end);
    for (const Stroke& k : c.keys) Chord(k.vk, k.shift, k.control);
    Type(c.typed);
    EXPECT_EQ(Narrow(Text(e)), Narrow(c.result)) << Narrow(c.text) << " key " << (c.keys.empty() ? 0 : c.keys[0].vk);
    EXPECT_EQ(GetSel(e), c.sel) << Narrow(c.text) << " key " << (c.keys.empty() ? 0 : c.keys[0].vk);
  }
}

TEST(StdEdit, StylesFilterWhatIsTyped) {
  Host host;
  struct Case {
    DWORD style;
    const char16_t* typed;
    const char16_t* result;
  } cases[] = {
      {ES_NUMBER, u"a1b2", u"12"},
      {ES_UPPERCASE, u"abC", u"ABC"},
      {ES_LOWERCASE, u"AbC", u"abc"},
      {ES_READONLY, u"abc", u""},
      {ES_PASSWORD, u"secret", u"secret"},
  };
  for (const Case& c : cases) {
    HWND e = host.Add(u"EDIT", u"", c.style | ES_AUTOHSCROLL, kEditRect, 1);
    SetFocus(e);
    Type(c.typed);
    EXPECT_EQ(Narrow(Text(e)), Narrow(c.result)) << c.style;
    DestroyWindow(e);
  }
}

TEST(StdEdit, PasswordsShowThePasswordCharacter) {
  Host host;
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  HWND e = host.Add(u"EDIT", u"iiiiiiii", ES_PASSWORD, kEditRect, 1);
  EXPECT_EQ(SendMessage(e, EM_GETPASSWORDCHAR, 0, 0), u'*');
  RECT stars = InkBox(e, window);
  SendMessage(e, EM_SETPASSWORDCHAR, 0, 0);
  EXPECT_FALSE(GetWindowLong(e, GWL_STYLE) & ES_PASSWORD);
  RECT plain = InkBox(e, window);
  EXPECT_NE(stars.right - stars.left, plain.right - plain.left);
  EXPECT_EQ(Text(e), u"iiiiiiii");
  SendMessage(e, EM_SETPASSWORDCHAR, u'#', 0);
  EXPECT_EQ(SendMessage(e, EM_GETPASSWORDCHAR, 0, 0), u'#');
}

TEST(StdEdit, ReadOnlyCanBeSwitchedAndChangesTheColourRequest) {
  Host host;
  HWND e = host.Add(u"EDIT", u"", ES_AUTOHSCROLL, kEditRect, 1);
  uiwin_test::Drain();
  ASSERT_FALSE(host.colorRequests.empty());
  EXPECT_EQ(host.colorRequests.back().first, static_cast<UINT>(WM_CTLCOLOREDIT));
  EXPECT_EQ(PixelAt(e, POINT{150, 10}), GetSysColor(COLOR_WINDOW));
  EXPECT_TRUE(SendMessage(e, EM_SETREADONLY, TRUE, 0));
  EXPECT_TRUE(GetWindowLong(e, GWL_STYLE) & ES_READONLY);
  host.Clear();
  uiwin_test::Drain();
  ASSERT_FALSE(host.colorRequests.empty());
  EXPECT_EQ(host.colorRequests.back().first, static_cast<UINT>(WM_CTLCOLORSTATIC));
  EXPECT_EQ(PixelAt(e, POINT{150, 10}), GetSysColor(COLOR_3DFACE));
  SetFocus(e);
  Type(u"x");
  EXPECT_EQ(Text(e), u"");
  SendMessage(e, EM_SETREADONLY, FALSE, 0);
  Type(u"x");
  EXPECT_EQ(Text(e), u"x");
  EnableWindow(e, FALSE);
  host.Clear();
  uiwin_test::Drain();
  ASSERT_FALSE(host.colorRequests.empty());
  EXPECT_EQ(host.colorRequests.back().first, static_cast<UINT>(WM_CTLCOLORSTATIC));
}

TEST(StdEdit, TheLimitStopsTypingAndReplacing) {
  Host host;
  HWND e = host.Add(u"EDIT", u"", ES_AUTOHSCROLL, kEditRect, 2);
  EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 0x7FFF);
  SendMessage(e, EM_LIMITTEXT, 3, 0);
  EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 3);
  SetFocus(e);
  host.Clear();
  Type(u"abcd");
  EXPECT_EQ(Text(e), u"abc");
  EXPECT_EQ(host.Codes(e).back(), EN_MAXTEXT);
  SendMessage(e, EM_SETSEL, 1, 1);
  SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"XYZ"));
  EXPECT_EQ(Text(e), u"abc");
  SendMessage(e, EM_SETSEL, 1, 2);
  SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"XYZ"));
  EXPECT_EQ(Text(e), u"aXc");
  // The limit is the user's: the program's own text may be longer.
  SetWindowText(e, u"longer text");
  EXPECT_EQ(Text(e), u"longer text");
  SendMessage(e, EM_SETLIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

TEST(StdEdit, WithoutAutomaticScrollingTheTextMustFit) {
  Host host;
  HWND e = host.Add(u"EDIT", u"", 0, {10, 10, 40, 34}, 2);
  SetFocus(e);
  host.Clear();
  Type(u"wwwwwwwwwwww");
  EXPECT_LT(Text(e).size(), 12u);
  EXPECT_GT(Text(e).size(), 0u);
  EXPECT_EQ(host.Codes(e).back(), EN_MAXTEXT);
}

TEST(StdEdit, SetSelectionAndReplaceIt) {
  Host host;
  HWND e = host.Add(u"EDIT", u"0123456789", ES_AUTOHSCROLL, kEditRect, 2);
  struct Case {
    INT start, end;
    Sel sel;
  } cases[] = {{2, 5, {2, 5}}, {5, 2, {2, 5}}, {0, -1, {0, 10}}, {3, 99, {3, 10}}, {-1, 0, {10, 10}}};
  for (const Case& c : cases) {
    SendMessage(e, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
    EXPECT_EQ(GetSel(e), c.sel) << c.start << "," << c.end;
  }
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELRESULT(10, 10));
  SendMessage(e, EM_SETSEL, 2, 5);
  host.Clear();
  SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"ab"));
  EXPECT_EQ(Text(e), u"01ab56789");
  EXPECT_EQ(GetSel(e), (Sel{4, 4}));
  EXPECT_EQ(host.Codes(e), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  SendMessage(e, EM_SETSEL, 0, 2);
  SendMessage(e, WM_CLEAR, 0, 0);
  EXPECT_EQ(Text(e), u"ab56789");
}

TEST(StdEdit, SettingTheTextResetsTheModifyFlagAndNotifiesOnSingleLines) {
  Host host;
  HWND single = host.Add(u"EDIT", u"", ES_AUTOHSCROLL, kEditRect, 1);
  HWND multi = host.Add(u"EDIT", u"", ES_MULTILINE, {10, 40, 210, 100}, 2);
  for (HWND e : {single, multi}) {
    SendMessage(e, EM_SETMODIFY, TRUE, 0);
    SetWindowText(e, u"new");
    EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
    EXPECT_EQ(Text(e), u"new");
    EXPECT_EQ(SendMessage(e, WM_GETTEXTLENGTH, 0, 0), 3);
  }
  EXPECT_EQ(host.Codes(single), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  EXPECT_TRUE(host.Codes(multi).empty());
  TCHAR small[3];
  EXPECT_EQ(GetWindowText(single, small, 3), 2);
  EXPECT_EQ(std::u16string(small), u"ne");
}

TEST(StdEdit, UndoSwapsWithTheTextBeforeTheLastEdit) {
  Host host;
  HWND e = host.Add(u"EDIT", u"", ES_AUTOHSCROLL, kEditRect, 1);
  SetFocus(e);
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
  Type(u"abc");
  EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
  EXPECT_TRUE(SendMessage(e, EM_UNDO, 0, 0));
  EXPECT_EQ(Text(e), u"");  // the typed run goes at once
  EXPECT_TRUE(SendMessage(e, EM_UNDO, 0, 0));
  EXPECT_EQ(Text(e), u"abc");  // and comes back
  Chord(VK_LEFT, false);
  Key(VK_BACK);
  EXPECT_EQ(Text(e), u"ac");
  Chord('Z', false, true);  // Ctrl+Z
  EXPECT_EQ(Text(e), u"abc");
  SendMessage(e, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
  EXPECT_FALSE(SendMessage(e, EM_UNDO, 0, 0));
}

TEST(StdEdit, MultilineTextIsAnsweredLineByLine) {
  Host host;
  HWND e = host.Add(u"EDIT", u"first\r\nsecond line\r\n\r\nlast", ES_MULTILINE | ES_AUTOHSCROLL,
                    {10, 10, 210, 110}, 1);
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 4);
  struct Case {
    int line;
    LRESULT index;
    LRESULT length;
    const char16_t* text;
  } cases[] = {{0, 0, 5, u"first"}, {1, 7, 11, u"second line"}, {2, 20, 0, u""}, {3, 22, 4, u"last"}};
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, c.line, 0), c.index) << c.line;
    EXPECT_EQ(SendMessage(e, EM_LINELENGTH, static_cast<WPARAM>(c.index), 0), c.length) << c.line;
    EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, static_cast<WPARAM>(c.index), 0), c.line);
    TCHAR buffer[32] = {};
    buffer[0] = 31;
    LRESULT n = SendMessage(e, EM_GETLINE, c.line, reinterpret_cast<LPARAM>(buffer));
    EXPECT_EQ(std::u16string(buffer, static_cast<size_t>(n)), c.text);
  }
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 4, 0), -1);
  TCHAR tiny[4] = {};
  tiny[0] = 3;
  EXPECT_EQ(SendMessage(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(tiny)), 3);
  EXPECT_EQ(std::u16string(tiny, 3), u"sec");
  SendMessage(e, EM_SETSEL, 9, 9);
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, static_cast<WPARAM>(-1), 0), 7);
  EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 1);
  SendMessage(e, EM_SETSEL, 2, 9);
  EXPECT_EQ(SendMessage(e, EM_LINELENGTH, static_cast<WPARAM>(-1), 0), 2 + 9);
}

TEST(StdEdit, MultilineEditsWrapWordsAndTakeReturnsAndArrows) {
  Host host;
  HWND e = host.Add(u"EDIT", u"", ES_MULTILINE, {10, 10, 90, 200}, 1);
  SetFocus(e);
  Type(u"alpha beta gamma delta");
  EXPECT_GT(SendMessage(e, EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(Text(e), u"alpha beta gamma delta");  // wrapping inserts nothing
  SetWindowText(e, u"");
  Type(u"ab");
  Key(VK_RETURN);
  Type(u"cd");
  EXPECT_EQ(Text(e), u"ab\r\ncd");
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 2);
  Key(VK_UP);
  EXPECT_EQ(GetSel(e), (Sel{2, 2}));
  Key(VK_HOME);
  Key(VK_DOWN);
  EXPECT_EQ(GetSel(e), (Sel{4, 4}));
  Key(VK_LEFT);  // over the line break at once
  EXPECT_EQ(GetSel(e), (Sel{2, 2}));
  Key(VK_DELETE);
  EXPECT_EQ(Text(e), u"abcd");
  EXPECT_EQ(SendMessage(e, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

TEST(StdEdit, ReturnIsWantedFromTheDialogManagerWithWantReturnOnly) {
  Host host;
  HWND plain = host.Add(u"EDIT", u"", ES_MULTILINE, {10, 10, 90, 60}, 1);
  HWND wants = host.Add(u"EDIT", u"", ES_MULTILINE | ES_WANTRETURN, {10, 70, 90, 120}, 2);
  MSG enter{nullptr, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_FALSE(SendMessage(plain, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTALLKEYS);
  EXPECT_TRUE(SendMessage(wants, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTALLKEYS);
}

TEST(StdEdit, ScrollingKeepsTheCaretInSight) {
  Host host;
  HWND e = host.Add(u"EDIT", u"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9", ES_MULTILINE | ES_AUTOVSCROLL,
                    {10, 10, 110, 50}, 1);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SendMessage(e, EM_LINESCROLL, 0, 3);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
  SendMessage(e, EM_SETSEL, 0, 0);
  SendMessage(e, EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SetFocus(e);
  Chord(VK_END, false, true);
  EXPECT_GT(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 5);
  EXPECT_EQ(LOWORD(SendMessage(e, EM_SCROLL, SB_LINEUP, 0)), static_cast<WORD>(-1));

  HWND single = host.Add(u"EDIT", u"", ES_AUTOHSCROLL, {10, 60, 60, 84}, 2);
  SetFocus(single);
  Type(u"a long line of text that scrolls");
  EXPECT_GT(SendMessage(single, EM_GETFIRSTVISIBLELINE, 0, 0), 0);  // the first visible character
  POINT caret;
  ASSERT_TRUE(GetCaretPos(&caret));
  EXPECT_LE(caret.x, 50);
  Key(VK_HOME);
  EXPECT_EQ(SendMessage(single, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST(StdEdit, TheMouseSetsTheCaretAndDragsTheSelection) {
  Host host;
  HWND e = host.Add(u"EDIT", u"hello world", ES_AUTOHSCROLL, kEditRect, 1);
  LRESULT pos = SendMessage(e, EM_POSFROMCHAR, 6, 0);
  const POINT w{static_cast<SHORT>(LOWORD(pos)), static_cast<SHORT>(HIWORD(pos)) + 4};
  pos = SendMessage(e, EM_POSFROMCHAR, 11, 0);
  const POINT end{static_cast<SHORT>(LOWORD(pos)) + 20, w.y};
  EXPECT_EQ(LOWORD(SendMessage(e, EM_CHARFROMPOS, 0, MAKELPARAM(w.x, w.y))), 6);
  Press(e, POINT{w.x + 1, w.y});
  EXPECT_EQ(GetFocus(), e);
  EXPECT_EQ(GetSel(e), (Sel{6, 6}));
  MoveTo(e, end);
  Release(e, end);
  EXPECT_EQ(GetSel(e), (Sel{6, 11}));
  Type(u"there");
  EXPECT_EQ(Text(e), u"hello there");
  // A double click selects the word.
  Click(e, POINT{3, w.y});
  Click(e, POINT{3, w.y});
  EXPECT_EQ(GetSel(e), (Sel{0, 5}));
}

TEST(StdEdit, TheCaretFollowsTheTextWhileFocused) {
  Host host;
  HWND e = host.Add(u"EDIT", u"", ES_AUTOHSCROLL, kEditRect, 1);
  EXPECT_EQ(vyn::CurrentCaret().owner, nullptr);
  SetFocus(e);
  vyn::CaretState caret = vyn::CurrentCaret();
  EXPECT_EQ(caret.owner, e);
  EXPECT_EQ(caret.hidden, 0);
  EXPECT_EQ(caret.size.cx, 1);
  const LONG start = caret.pos.x;
  Type(u"abc");
  EXPECT_GT(vyn::CurrentCaret().pos.x, start);
  LRESULT pos = SendMessage(e, EM_POSFROMCHAR, 3, 0);
  EXPECT_EQ(vyn::CurrentCaret().pos.x, LOWORD(pos));
  SetFocus(host.hwnd);
  EXPECT_EQ(vyn::CurrentCaret().owner, nullptr);
}

TEST(StdEdit, TheSelectionIsHighlightedWhileFocused) {
  Host host;
  HWND e = host.Add(u"EDIT", u"selected text", ES_AUTOHSCROLL, kEditRect, 1);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const RECT all{0, 0, 200, 24};
  SendMessage(e, EM_SETSEL, 0, 8);
  EXPECT_EQ(CountPixels(e, all, highlight), 0);  // hidden without the focus
  SetFocus(e);
  const int some = CountPixels(e, all, highlight, 30);
  EXPECT_GT(some, 50);
  SendMessage(e, EM_SETSEL, 0, -1);
  EXPECT_GT(CountPixels(e, all, highlight, 30), some);
}

TEST(StdEdit, CentredAndRightAlignedText) {
  Host host;
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  HWND left = host.Add(u"EDIT", u"text", ES_LEFT, {10, 10, 210, 34}, 1);
  HWND centre = host.Add(u"EDIT", u"text", ES_CENTER, {10, 40, 210, 64}, 2);
  HWND right = host.Add(u"EDIT", u"text", ES_RIGHT, {10, 70, 210, 94}, 3);
  EXPECT_LT(InkBox(left, window).left, 5);
  RECT c = InkBox(centre, window);
  EXPECT_NEAR((c.left + c.right) / 2, 100, 4);
  EXPECT_GT(InkBox(right, window).right, 195);
}

}  // namespace
