// The "EDIT" class: messages, keyboard and mouse editing, undo and notifications.
#include "Edit.h"

#include <algorithm>

#include "platform/kernel_memory.h"
#include "platform/ui_clipboard.h"
#include "platform/wstring.h"

namespace vyn {

namespace {

// Implements a text edit control on one UTF-16 string, with the selection held as an anchor and a
// caret index into it. WindowProc receives the messages and hands keys to OnChar and OnKeyDown.
// Typing, deleting, pasting and EM_REPLACESEL meet in ReplaceSelection, which filters and limits
// the new text, saves the undo state and notifies the parent; SetText replaces everything and
// starts afresh. Caret moves go through SetSelection. Code that changes the text, font, size or
// margins must clear m_layoutValid before it asks for lines or positions again.
bool IsWordChar(char16_t c) { return c != u' ' && c != u'\t' && c != u'\r' && c != u'\n'; }

// The high bit of GetKeyState says that the key is down; the low bit is the toggle state.
bool ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
bool ControlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

// Line breaks of a single-line edit's new text end it.
std::u16string FirstLine(const std::u16string& text) {
  // "ab\r\ncd" gives "ab"; a text that starts with a break gives an empty one.
  size_t end = text.find_first_of(u"\r\n");
  return end == std::u16string::npos ? text : text.substr(0, end);
}

// Lone "\n" or "\r" become "\r\n", the break an edit stores.
std::u16string NormalizeBreaks(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\r') {
      out += u"\r\n";
      // Skips the second half of an existing pair, which would otherwise become a second break.
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else if (c == u'\n') {
      out += u"\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

Edit::Edit(HWND hwnd) : StdControl(hwnd) {}

LRESULT Edit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (cs && cs->lpszName) SetText(std::u16string(cs->lpszName));
      return TRUE;
    }
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      auto* msg = reinterpret_cast<const MSG*>(lParam);
      // The dialog manager passes the key message it is asking about. Enter is claimed just for a
      // multi-line edit with ES_WANTRETURN; otherwise the dialog may use it for its default
      // button.
      if (Multiline() && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && (Style() & ES_WANTRETURN))
        code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETTEXT: {
      auto text = reinterpret_cast<LPCTSTR>(lParam);
      SetText(text ? std::u16string(text) : std::u16string());
      // SetText itself sends no notification, so a multi-line edit stays silent here.
      if (!Multiline()) NotifyChange();
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPTSTR>(lParam);
      int max = static_cast<int>(wParam);
      if (!buffer || max <= 0) return 0;
      // The size given includes the terminator: a buffer of 5 receives "Hell" from "Hello", and 4
      // is returned.
      int n = std::min(Length(), max - 1);
      std::copy_n(m_text.data(), n, buffer);
      buffer[n] = 0;
      return n;
    }
    case WM_GETTEXTLENGTH:
      return Length();
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SIZE:
      m_layoutValid = false;
      if (!m_hasRect) ScrollToCaret();
      Redraw();
      return 0;
    case WM_SETFONT: {
      // The base class handles the font first, before LineHeight is asked for the caret's height.
      // A caret keeps the height it was created with, so a focused edit needs a new one.
      LRESULT r = StdControl::WindowProc(message, wParam, lParam);
      m_layoutValid = false;
      if (Focused()) {
        CreateCaret(Handle(), nullptr, 1, LineHeight());
        PlaceCaret();
        ShowCaret(Handle());
      }
      return r;
    }
    case WM_SETFOCUS:
      CreateCaret(Handle(), nullptr, 1, LineHeight());
      PlaceCaret();
      ShowCaret(Handle());
      Redraw();
      NotifyCommand(EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Ends a mouse selection in progress, so later mouse moves no longer change the selection.
      m_tracking = false;
      DestroyCaret();
      Redraw();
      NotifyCommand(EN_KILLFOCUS);
      return 0;
    case WM_CREATE: {
      TCHAR cls[16] = {};
      HWND parent = Parent();
      // Remembers a combo box parent, compared without regard to case, so that ForwardToCombo can
      // pass it the keys that work its list.
      if (parent && GetClassName(parent, cls, 16) && lstrcmpi(cls, u"COMBOBOX") == 0) m_combo = parent;
      return 0;
    }
    case WM_SYSKEYDOWN:
      if (ForwardToCombo(message, static_cast<UINT>(wParam))) return 0;
      return Default(message, wParam, lParam);
    case WM_COPY:
      Copy();
      return 0;
    case WM_CUT:
      if (ReadOnly()) return 0;
      Copy();
      // Copy refuses to copy from a password edit, so the text is kept here too; otherwise a cut
      // would lose it.
      if (SelMin() != SelMax() && !(Style() & ES_PASSWORD)) ReplaceSelection(std::u16string(), false, true, true);
      return 0;
    case WM_PASTE:
      if (!ReadOnly()) Paste();
      return 0;
    case WM_DESTROY:
      // The caret may by now belong to another window, which must not lose it.
      if (CurrentCaret().owner == Handle()) DestroyCaret();
      return 0;
    case WM_CHAR:
      return OnChar(static_cast<char16_t>(wParam));
    case WM_KEYDOWN:
      return OnKeyDown(static_cast<UINT>(wParam));
    case WM_LBUTTONDOWN: {
      SetFocus(Handle());
      int at = CharFromPos(MousePoint(lParam));
      // With Shift the old anchor stays and the selection stretches to the click; without it both
      // ends go there.
      if (wParam & MK_SHIFT)
        SetSelection(m_anchor, at);
      else
        SetSelection(at, at);
      m_tracking = true;
      // Capture keeps the mouse messages coming when the drag leaves the control.
      SetCapture(Handle());
      return 0;
    }
    case WM_MOUSEMOVE:
      if (m_tracking) SetSelection(m_anchor, CharFromPos(MousePoint(lParam)));
      return 0;
    case WM_LBUTTONUP:
      if (m_tracking) {
        m_tracking = false;
        // Checked first, so that a capture since taken by another window is left alone.
        if (GetCapture() == Handle()) ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      int at = CharFromPos(MousePoint(lParam));
      // Spreads from the click to the nearest blank or line break on both sides: in "foo bar" a
      // click at 5 selects 4 to 7. Between two blanks the selection is empty.
      int start = at, end = at;
      while (start > 0 && IsWordChar(m_text[start - 1])) --start;
      while (end < Length() && IsWordChar(m_text[end])) ++end;
      SetSelection(start, end);
      return 0;
    }
    case WM_CAPTURECHANGED:
      m_tracking = false;
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      return OnScroll(message, wParam);
    case EM_GETSEL: {
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelMin());
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelMax());
      // Each half of the result holds 16 bits, so larger positions are reported as 0xFFFF; the two
      // pointers receive the full values.
      return MAKELRESULT(std::min(SelMin(), 0xFFFF), std::min(SelMax(), 0xFFFF));
    }
    case EM_SETSEL: {
      // (0, -1) selects everything; a start of -1 removes the selection.
      int start = static_cast<int>(static_cast<INT>(wParam));
      int end = static_cast<int>(static_cast<INT>(lParam));
      if (start < 0) {
        SetSelection(m_caret, m_caret);
        return 0;
      }
      if (end < 0) end = Length();
      // Start becomes the anchor and end the caret. They are not sorted, so a start beyond the end
      // leaves the caret at the lower side.
      SetSelection(std::clamp(start, 0, Length()), std::clamp(end, 0, Length()));
      return 0;
    }
    case EM_REPLACESEL: {
      auto text = reinterpret_cast<LPCTSTR>(lParam);
      // The text does not count as typed, so the digit filter and the fit test are skipped; wParam
      // decides whether it can be undone.
      ReplaceSelection(text ? std::u16string(text) : std::u16string(), false, true, wParam != 0);
      return 0;
    }
    case EM_GETMODIFY:
      return m_modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      m_modified = wParam != 0;
      return 0;
    case EM_LIMITTEXT: {
      UINT limit = static_cast<UINT>(wParam);
      // A limit of 0 stands for the largest one. Text already longer than the new limit is not
      // cut.
      m_limit = limit ? limit : (Multiline() ? 0xFFFFFFFFu : 0x7FFFFFFEu);
      return 0;
    }
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(m_limit);
    case EM_CANUNDO:
      return m_canUndo ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
      if (!m_canUndo || ReadOnly()) return FALSE;
      Undo();
      return TRUE;
    case EM_EMPTYUNDOBUFFER:
      m_canUndo = false;
      m_undoText.clear();
      return 0;
    case EM_SETREADONLY: {
      // The read-only state lives in the window style, from which ReadOnly's callers and
      // GetWindowLong users alike can learn it.
      DWORD style = wParam ? Style() | ES_READONLY : Style() & ~static_cast<DWORD>(ES_READONLY);
      SetWindowLong(Handle(), GWL_STYLE, static_cast<LONG>(style));
      Redraw();
      return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
      if (Multiline()) return 0;
      m_passwordChar = static_cast<char16_t>(wParam);
      // A character of 0 turns the password style off. The layout is dropped as well, since the
      // characters shown, and so their widths, change.
      DWORD style = m_passwordChar ? Style() | ES_PASSWORD : Style() & ~static_cast<DWORD>(ES_PASSWORD);
      SetWindowLong(Handle(), GWL_STYLE, static_cast<LONG>(style));
      m_layoutValid = false;
      PlaceCaret();
      Redraw();
      return 0;
    }
    case EM_GETPASSWORDCHAR:
      return (Style() & ES_PASSWORD) ? m_passwordChar : 0;
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(Lines().size());
    case EM_LINEINDEX: {
      int line = static_cast<int>(static_cast<INT>(wParam));
      // A negative line means the one with the caret; a line past the end answers -1.
      if (line < 0) line = LineOf(m_caret);
      if (line >= static_cast<int>(Lines().size())) return -1;
      return Lines()[static_cast<size_t>(line)].start;
    }
    case EM_LINELENGTH:
      return LineLengthAt(static_cast<int>(static_cast<INT>(wParam)));
    case EM_LINEFROMCHAR: {
      int index = static_cast<int>(static_cast<INT>(wParam));
      return LineOf(index < 0 ? SelMin() : std::min(index, Length()));
    }
    case EM_GETLINE:
      return GetLine(static_cast<int>(wParam), reinterpret_cast<LPTSTR>(lParam));
    case EM_GETFIRSTVISIBLELINE:
      // A multi-line edit answers a line number, a single-line one the index of the first
      // character visible at the left edge.
      return Multiline() ? m_firstLine : CharAtX(0, FormatRect().left);
    case EM_LINESCROLL:
      if (!Multiline()) return FALSE;
      // The message carries the line count in lParam and the horizontal count in wParam, so the
      // two change places here.
      ScrollLines(static_cast<int>(static_cast<LONG>(lParam)), static_cast<int>(static_cast<INT>(wParam)));
      return TRUE;
    case EM_SCROLL: {
      if (!Multiline()) return FALSE;
      int before = m_firstLine;
      OnScroll(WM_VSCROLL, wParam);
      // The low word is the number of lines really scrolled, which is 0 at either end of the text;
      // scrolling up one line gives 0xFFFF, -1 as a signed word.
      return MAKELRESULT(static_cast<WORD>(m_firstLine - before), TRUE);
    }
    case EM_SCROLLCARET:
      ScrollToCaret();
      return TRUE;
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = FormatRect();
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      // A null rectangle drops the one set earlier.
      if (lParam) {
        m_rect = *reinterpret_cast<const RECT*>(lParam);
        m_hasRect = true;
      } else {
        m_hasRect = false;
      }
      m_layoutValid = false;
      if (message == EM_SETRECT) Redraw();
      return 0;
    case EM_SETMARGINS:
      // Each margin changes only if its flag is set; EC_USEFONTINFO gives a fixed margin of 1.
      if (wParam & EC_LEFTMARGIN) m_leftMargin = LOWORD(lParam) == EC_USEFONTINFO ? 1 : LOWORD(lParam);
      if (wParam & EC_RIGHTMARGIN) m_rightMargin = HIWORD(lParam) == EC_USEFONTINFO ? 1 : HIWORD(lParam);
      m_layoutValid = false;
      Redraw();
      return 0;
    case EM_GETMARGINS:
      return MAKELRESULT(m_leftMargin, m_rightMargin);
    case EM_POSFROMCHAR: {
      int index = static_cast<int>(wParam);
      // The position just past the last character is valid, as the caret can stand there.
      if (index < 0 || index > Length()) return -1;
      POINT pt = PosFromChar(index);
      return MAKELRESULT(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
    }
    case EM_CHARFROMPOS: {
      POINT pt = MousePoint(lParam);
      int index = CharFromPos(pt);
      return MAKELRESULT(static_cast<WORD>(index), static_cast<WORD>(LineOf(index)));
    }
    case WM_CLEAR:
      // Unlike a cut, this leaves the clipboard alone and also works in a password edit.
      if (!ReadOnly() && SelMin() != SelMax()) ReplaceSelection(std::u16string(), false, true, true);
      return 0;
    default:
      return StdControl::WindowProc(message, wParam, lParam);
  }
}

LRESULT Edit::OnChar(char16_t ch) {
  if (ch == 3 || ch == 22 || ch == 24) {  // Ctrl+C, Ctrl+V, Ctrl+X
    // Sent as messages instead of calling Copy or Paste directly, so that they pass through the
    // window procedure like a request from outside.
    SendMessage(Handle(), ch == 3 ? WM_COPY : ch == 22 ? WM_PASTE : WM_CUT, 0, 0);
    return 0;
  }
  if (ch == 1) {  // Ctrl+A
    SetSelection(0, Length());
    return 0;
  }
  if (ch == 26) {  // Ctrl+Z
    SendMessage(Handle(), EM_UNDO, 0, 0);
    return 0;
  }
  // Comes after copy and select all, which must work in a read-only edit; cut, paste and undo make
  // this test in their own handlers.
  if (ReadOnly()) return 0;
  if (ch == 8) {  // backspace
    if (SelMin() == SelMax()) {
      if (m_caret == 0) return 0;
      // With nothing selected, the anchor moves back over the previous character to select it, and
      // over both halves of a line break: in "a\r\n" with the caret at 3 it goes to 1.
      int from = m_caret - 1;
      if (from > 0 && m_text[from] == u'\n' && m_text[from - 1] == u'\r') --from;
      m_anchor = from;
    }
    ReplaceSelection(std::u16string(), true, true, true);
    return 0;
  }
  if (ch == u'\r' || ch == u'\n') {
    if (Multiline()) ReplaceSelection(u"\r\n", true, true, true);
    return 0;
  }
  if (ch == u'\t') {
    if (Multiline()) ReplaceSelection(u"\t", true, true, true);
    return 0;
  }
  // The remaining control characters and DEL are never inserted as text.
  if (ch < 0x20 || ch == 0x7F) return 0;
  ReplaceSelection(std::u16string(1, ch), true, true, true);
  return 0;
}

// Gives the combo box the keys that work its list and returns true when it did, in which case the
// edit ignores the key. Enter and Escape are passed on while the list is open; with the list
// closed they stay with the edit.
bool Edit::ForwardToCombo(UINT message, UINT vk) const {
  if (!m_combo) return false;
  const bool dropped = SendMessage(m_combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
  const bool comboKey = vk == VK_F4 || vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT ||
                        (dropped && (vk == VK_RETURN || vk == VK_ESCAPE));
  // With Alt held, only Up and Down go to the combo box. Alt+F4 in particular must reach the
  // default handling, which closes the window.
  if (!comboKey || (message == WM_SYSKEYDOWN && vk != VK_UP && vk != VK_DOWN)) return false;
  SendMessage(m_combo, message, vk, 0);
  return true;
}

void Edit::Copy() const {
  if (SelMin() == SelMax() || (Style() & ES_PASSWORD)) return;
  const std::u16string text = m_text.substr(static_cast<size_t>(SelMin()), static_cast<size_t>(SelMax() - SelMin()));
  // One more character for the terminator, so "abc" takes 8 bytes. The clipboard requires a
  // movable block.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
  if (!block) return;
  auto* out = static_cast<char16_t*>(GlobalLock(block));
  std::copy(text.begin(), text.end(), out);
  out[text.size()] = 0;
  GlobalUnlock(block);
  if (!OpenClipboard(Handle())) {
    GlobalFree(block);
    return;
  }
  EmptyClipboard();
  // Once SetClipboardData succeeds the system owns the block, so it may be freed here just after a
  // failure.
  if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
  CloseClipboard();
}

void Edit::Paste() {
  if (!OpenClipboard(Handle())) return;
  std::u16string text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (auto* in = static_cast<const char16_t*>(GlobalLock(data))) {
      text = in;
      GlobalUnlock(data);
    }
  }
  // Closed before the text is changed: ReplaceSelection notifies the parent, whose handler may
  // want to open the clipboard itself.
  CloseClipboard();
  if (!text.empty()) ReplaceSelection(text, false, true, true);
}

LRESULT Edit::OnKeyDown(UINT vk) {
  if (ForwardToCombo(WM_KEYDOWN, vk)) return 0;
  const bool shift = ShiftDown(), control = ControlDown();
  const std::vector<Line>& lines = Lines();
  const int line = LineOf(m_caret);
  auto vertical = [&](int delta) {
    if (!Multiline()) return;
    // Up and Down aim for the x position where the vertical movement began; -1 means none is
    // stored. MoveCaret resets it through SetSelection, so it is put back afterwards. A caret at x
    // = 120 thus returns to 120 after crossing a short line.
    if (m_caretX < 0) m_caretX = PosFromChar(m_caret).x;
    int keep = m_caretX;
    int target = std::clamp(line + delta, 0, static_cast<int>(lines.size()) - 1);
    MoveCaret(CharAtX(target, keep), shift);
    m_caretX = keep;
  };
  switch (vk) {
    case VK_LEFT:
      // Without Shift, a selection collapses to its left end instead of moving one character.
      // Otherwise a line break is one step: in "a\r\nb" the caret goes from 3 to 1, never between
      // the two halves.
      if (!shift && SelMin() != SelMax())
        MoveCaret(SelMin(), false);
      else
        MoveCaret(control ? WordLeft(m_caret)
                          : m_caret > 1 && m_text[m_caret - 1] == u'\n' && m_text[m_caret - 2] == u'\r'
                                ? m_caret - 2
                                : std::max(0, m_caret - 1),
                  shift);
      break;
    case VK_RIGHT:
      if (!shift && SelMin() != SelMax())
        MoveCaret(SelMax(), false);
      else
        MoveCaret(control ? WordRight(m_caret)
                          : m_caret + 1 < Length() && m_text[m_caret] == u'\r' && m_text[m_caret + 1] == u'\n'
                                ? m_caret + 2
                                : std::min(Length(), m_caret + 1),
                  shift);
      break;
    case VK_UP:
      vertical(-1);
      break;
    case VK_DOWN:
      vertical(1);
      break;
    case VK_PRIOR:
      // A page is the number of visible lines, but at least one, so the key still moves the caret
      // in a very low control.
      vertical(-std::max(1, VisibleLines()));
      break;
    case VK_NEXT:
      vertical(std::max(1, VisibleLines()));
      break;
    case VK_HOME:
      MoveCaret(control ? 0 : lines[static_cast<size_t>(line)].start, shift);
      break;
    case VK_END: {
      const Line& l = lines[static_cast<size_t>(line)];
      MoveCaret(control ? Length() : l.start + l.length, shift);
      break;
    }
    case VK_INSERT:
      if (control) SendMessage(Handle(), WM_COPY, 0, 0);
      if (shift) SendMessage(Handle(), WM_PASTE, 0, 0);
      break;
    case VK_DELETE:
      if (shift) {
        SendMessage(Handle(), WM_CUT, 0, 0);
        break;
      }
      if (ReadOnly()) break;
      if (SelMin() == SelMax()) {
        if (m_caret >= Length()) break;
        // With nothing selected, the anchor moves forward over the next character or the whole
        // line break, and the selection so made is deleted.
        int to = m_caret + 1;
        if (m_text[m_caret] == u'\r' && to < Length() && m_text[to] == u'\n') ++to;
        m_anchor = to;
      }
      ReplaceSelection(std::u16string(), false, true, true);
      break;
    default:
      break;
  }
  return 0;
}

void Edit::MoveCaret(int to, bool extend) {
  // Cleared here as well, because SetSelection returns early when nothing moves: pressing Home at
  // the start of a line still ends the run of typing for undo.
  m_typing = false;
  SetSelection(extend ? m_anchor : to, to);
}

void Edit::SetSelection(int anchor, int caret, bool scroll) {
  // Forgets the x position kept for Up and Down, even when the selection stays the same.
  m_caretX = -1;
  if (anchor == m_anchor && caret == m_caret) {
    if (scroll) ScrollToCaret();
    return;
  }
  m_anchor = anchor;
  m_caret = caret;
  m_typing = false;
  if (scroll) ScrollToCaret();
  PlaceCaret();
  Redraw();
}

// Skips blanks and line breaks, then the word before them: in "foo  bar" it goes from 8 to 5, and
// from 5 to 0.
int Edit::WordLeft(int pos) const {
  while (pos > 0 && !IsWordChar(m_text[pos - 1])) --pos;
  while (pos > 0 && IsWordChar(m_text[pos - 1])) --pos;
  return pos;
}

// Leaves the current word, then skips the blanks after it, so it stops at the start of a word: in
// "foo  bar" it goes from 0 to 5.
int Edit::WordRight(int pos) const {
  while (pos < Length() && IsWordChar(m_text[pos])) ++pos;
  while (pos < Length() && !IsWordChar(m_text[pos])) ++pos;
  return pos;
}

// Keeps a single step: each call overwrites the state saved before. It must run before the text or
// selection changes.
void Edit::SaveUndo() {
  m_undoText = m_text;
  m_undoAnchor = m_anchor;
  m_undoCaret = m_caret;
  m_canUndo = true;
}

// Undo swaps the text with the saved one, so a second undo redoes.
void Edit::Undo() {
  std::swap(m_text, m_undoText);
  // Taken out before the fields receive the current selection for a later redo.
  int anchor = m_undoAnchor, caret = m_undoCaret;
  m_undoAnchor = m_anchor;
  m_undoCaret = m_caret;
  m_anchor = std::min(anchor, Length());
  m_caret = std::min(caret, Length());
  m_typing = false;
  m_modified = true;
  m_layoutValid = false;
  ScrollToCaret();
  PlaceCaret();
  NotifyChange();
}

// Replaces the selection, or inserts at the caret when it is empty, and returns false when the
// edit is refused. `typed` marks keyboard input, which gets extra checks; `notify` controls the
// messages to the parent; `canUndo` allows the old state to be saved. All tests come before the
// first change, so a refused edit leaves text, selection and undo state as they were.
bool Edit::ReplaceSelection(std::u16string text, bool typed, bool notify, bool canUndo) {
  const DWORD style = Style();
  text = Multiline() ? NormalizeBreaks(text) : FirstLine(text);
  if (typed && (style & ES_NUMBER)) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char16_t c) { return c < u'0' || c > u'9'; }), text.end());
    // Backspace arrives as empty typed text with a selection, so it passes this test; a rejected
    // character with nothing selected ends here.
    if (text.empty() && typed && SelMin() == SelMax()) return false;
  }
  if (style & ES_UPPERCASE)
    for (char16_t& c : text) c = towupper(c);
  else if (style & ES_LOWERCASE)
    for (char16_t& c : text) c = towlower(c);
  const int start = SelMin(), end = SelMax();
  const size_t kept = m_text.size() - static_cast<size_t>(end - start);
  bool truncated = false;
  // The selected text makes room: with a limit of 10, a full text and 3 characters selected, 7 are
  // kept and 3 of 5 new ones fit.
  if (kept + text.size() > m_limit) {
    // The comparison keeps the unsigned subtraction from wrapping when the text already exceeds a
    // limit set later.
    size_t room = m_limit > kept ? m_limit - kept : 0;
    if (room > 0 && room < text.size() && text[room - 1] == u'\r') --room;  // never half a line break
    text.resize(std::min(text.size(), room));
    truncated = true;
  }
  std::u16string result = m_text.substr(0, static_cast<size_t>(start)) + text + m_text.substr(static_cast<size_t>(end));
  // Without automatic scrolling the text must fit the control.
  if (typed && !Fits(result)) {
    if (notify) NotifyCommand(EN_MAXTEXT);
    return false;
  }
  // Nothing fits and nothing is selected, so nothing would change. With a selection the edit goes
  // on and removes it.
  if (truncated && text.empty() && start == end) {
    if (notify) NotifyCommand(EN_MAXTEXT);
    return false;
  }
  // Characters typed in a row share one saved state: after typing "abc" the state from before "a"
  // is restored by one undo. Moving the caret, or an edit of another kind, starts a new step.
  if (canUndo && !(typed && m_typing && text.size() == 1)) SaveUndo();
  m_text = std::move(result);
  m_anchor = m_caret = start + static_cast<int>(text.size());
  m_typing = typed && text.size() == 1;
  m_modified = true;
  m_caretX = -1;
  m_layoutValid = false;
  ScrollToCaret();
  PlaceCaret();
  // NotifyChange also redraws, so just the silent path needs its own call.
  if (notify) NotifyChange();
  else Redraw();
  if (truncated && notify) NotifyCommand(EN_MAXTEXT);
  return true;
}

// Starts over with new text: caret at the beginning, not scrolled, not modified, and undo refused.
// It sends no notification, so callers that need one call NotifyChange themselves.
void Edit::SetText(const std::u16string& text) {
  m_text = Multiline() ? NormalizeBreaks(text) : FirstLine(text);
  m_anchor = m_caret = 0;
  m_firstLine = 0;
  m_xOffset = 0;
  m_modified = false;
  m_canUndo = false;
  m_typing = false;
  m_layoutValid = false;
  PlaceCaret();
  Redraw();
}

// EN_UPDATE goes out before the redraw is requested and EN_CHANGE after it. Both handlers run
// inside the edit's own call and already see the new text.
void Edit::NotifyChange() {
  NotifyCommand(EN_UPDATE);
  Redraw();
  NotifyCommand(EN_CHANGE);
}

LRESULT Edit::GetLine(int line, LPTSTR buffer) const {
  if (!buffer) return 0;
  // The caller puts the buffer's size in its first word; it must be read before the text
  // overwrites it.
  const int max = *reinterpret_cast<const WORD*>(buffer);
  if (!Multiline()) line = 0;
  if (line < 0 || line >= static_cast<int>(Lines().size())) return 0;
  const Line& l = Lines()[static_cast<size_t>(line)];
  int n = std::min(l.length, max);
  std::copy_n(m_text.data() + l.start, n, buffer);
  // A line that fills the buffer gets no terminator, so callers must rely on the returned count.
  if (n < max) buffer[n] = 0;
  return n;
}

// Takes a character index, not a line number, and answers the length of the line that holds it.
int Edit::LineLengthAt(int index) const {
  const std::vector<Line>& lines = Lines();
  if (index < 0) {
    // The characters of the selection's lines that are not selected.
    const Line& first = lines[static_cast<size_t>(LineOf(SelMin()))];
    const Line& last = lines[static_cast<size_t>(LineOf(SelMax()))];
    // Adds what lies before the selection on its first line to what lies after it on its last. In
    // "Hello\r\nWorld" with 2 to 9 selected that is 2 + 3 = 5. The minimum keeps the second part
    // from going negative when the selection ends inside a line break.
    return (SelMin() - first.start) + (last.start + last.length - std::min(SelMax(), last.start + last.length));
  }
  return lines[static_cast<size_t>(LineOf(std::min(index, Length())))].length;
}

}  // namespace vyn
