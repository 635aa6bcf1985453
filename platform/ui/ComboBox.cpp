// The "COMBOBOX" class: an edit field (or a drawn field for drop-down lists) and a list box,
// always shown below (simple) or dropped as a pop-up. The list and the edit are the layer's own
// "LISTBOX" and "EDIT" windows.
#include <algorithm>
#include <string>

#include "ListBox.h"
#include "ScrollBars.h"
#include "StdControl.h"

namespace vyn {

namespace {

// Joins a list box and, except for drop-down lists, an edit into one control. The list holds the
// items and the selection, so most CB_ messages are passed to it as their LB_ counterparts, and
// ShowSelection copies the selection into the field afterwards. Both children report by
// WM_COMMAND, which OnListNotify and OnEditNotify turn into CBN_ codes. Drop and CloseUp bracket
// the time the pop-up list is open: Drop remembers the selection, and CloseUp either confirms the
// new one or puts the old one back.
constexpr int kListId = 1000;
constexpr int kEditId = 1001;

class ComboBox : public StdControl {
 public:
  using StdControl::StdControl;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The three kinds are the values 1, 2 and 3 in the low two bits, so they have to be compared as
  // a number and not tested bit by bit.
  UINT Kind() const { return Style() & 3; }
  bool Simple() const { return Kind() == CBS_SIMPLE; }
  bool DropList() const { return Kind() == CBS_DROPDOWNLIST; }
  // The 6 pixels are the room around one line of text: a line height of 16 gives a field of 22.
  // Until CB_SETITEMHEIGHT sets a height, it follows the font.
  int FieldHeight() const { return m_fieldHeight > 0 ? m_fieldHeight : LineHeight() + 6; }
  RECT ButtonRect() const;
  LRESULT List(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return SendMessage(m_list, message, wParam, lParam); }
  int CurSel() const { return static_cast<int>(List(LB_GETCURSEL)); }
  std::u16string ItemText(int index) const;

  void Create(const CREATESTRUCT& cs);
  void Layout();
  // Shows the selected item in the field (the edit's text, or the drawn field).
  void ShowSelection();
  void Select(int index);
  void Drop();
  void CloseUp(bool accept);
  void OnListNotify(WORD code);
  void OnEditNotify(WORD code);
  bool OnKey(UINT vk, bool alt);
  void Paint();

  HWND m_list = nullptr;
  HWND m_edit = nullptr;
  bool m_dropped = false;
  // Restored when the list is cancelled, and compared on acceptance to decide whether
  // CBN_SELCHANGE is due.
  int m_selBeforeDrop = -1;
  // The height of the pop-up list alone, without the field.
  int m_dropHeight = 100;
  // A minimum: the list is never dropped narrower than the combo box.
  int m_droppedWidth = 0;
  int m_fieldHeight = 0;
};

RECT ComboBox::ButtonRect() const {
  RECT rc = ClientRect();
  // The empty rectangle contains no point, so the hit test in WM_LBUTTONDOWN needs no case for the
  // simple style.
  if (Simple()) return RECT{};
  const int inset = 2;
  // In a client area 100 wide with a 16 pixel scroll bar and a field height of 22, the button
  // spans 82 to 98 and 2 to 20.
  return RECT{rc.right - inset - GetSystemMetrics(SM_CXVSCROLL), inset, rc.right - inset, FieldHeight() - inset};
}

std::u16string ComboBox::ItemText(int index) const {
  LRESULT n = List(LB_GETTEXTLEN, static_cast<WPARAM>(index));
  // Owner-drawn items without CBS_HASSTRINGS are values and not strings, so no text is fetched for
  // them.
  if (n == LB_ERR || !(!(Style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) || (Style() & CBS_HASSTRINGS)))
    return std::u16string();
  // LB_GETTEXT also writes a terminator, which the resize below takes off again.
  std::u16string s(static_cast<size_t>(n) + 1, u'\0');
  List(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<size_t>(n));
  return s;
}

void ComboBox::Create(const CREATESTRUCT& cs) {
  const DWORD style = Style();
  DWORD listStyle = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT;
  if (style & CBS_SORT) listStyle |= LBS_SORT;
  if (style & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
  if (style & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
  if (style & CBS_HASSTRINGS) listStyle |= LBS_HASSTRINGS;
  if (style & CBS_DISABLENOSCROLL) listStyle |= LBS_DISABLENOSCROLL;
  // The list knows its combo box from its creation parameter.
  LPVOID self = Handle();
  // The simple style's list is a child below the field. The others get a pop-up, which can reach
  // beyond the combo box's own rectangle; it lacks WS_VISIBLE and stays hidden until Drop.
  if (Simple())
    m_list = CreateWindowEx(0, u"LISTBOX", u"", WS_CHILD | WS_VISIBLE | listStyle, 0, FieldHeight(), cs.cx,
                            std::max(0, cs.cy - FieldHeight()), Handle(),
                            reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(kListId)), nullptr, self);
  else
    m_list = CreateWindowEx(WS_EX_TOOLWINDOW, u"LISTBOX", u"", WS_POPUP | listStyle, 0, 0, cs.cx, 10, Handle(),
                            reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(kListId)), nullptr, self);
  if (!DropList()) {
    DWORD editStyle = WS_CHILD | WS_VISIBLE | (style & CBS_AUTOHSCROLL ? ES_AUTOHSCROLL : 0);
    if (style & CBS_UPPERCASE) editStyle |= ES_UPPERCASE;
    if (style & CBS_LOWERCASE) editStyle |= ES_LOWERCASE;
    // The size given here is provisional; Layout sets the real one.
    m_edit = CreateWindowEx(0, u"EDIT", cs.lpszName ? cs.lpszName : u"", editStyle, 0, 0, 10, 10, Handle(),
                            reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(kEditId)), nullptr, self);
  }
  if (!Simple()) {
    // The height given at creation includes the dropped list.
    m_dropHeight = std::max(LineHeight() + 2, cs.cy - FieldHeight());
    // The window shrinks to the field. Created 120 high with a field of 22, it keeps 22 and leaves
    // 98 for the dropped list.
    SetWindowPos(Handle(), nullptr, 0, 0, cs.cx, FieldHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Layout();
}

void ComboBox::Layout() {
  RECT rc = ClientRect();
  if (m_edit) {
    // The edit stops at the button or, without one, 2 pixels before the border. With the button at
    // 82 it starts at 3 and is 79 wide.
    const int right = Simple() ? rc.right - 2 : ButtonRect().left;
    MoveWindow(m_edit, 3, 3, std::max(0, right - 3), std::max(0, FieldHeight() - 6), TRUE);
  }
  // A pop-up list is not placed here, since Drop positions it in screen coordinates each time.
  if (Simple() && m_list) MoveWindow(m_list, 0, FieldHeight(), rc.right, std::max<LONG>(0, rc.bottom - FieldHeight()), TRUE);
}

void ComboBox::ShowSelection() {
  const int sel = CurSel();
  if (m_edit) {
    // The temporary string lives until the end of this statement, so its pointer is valid during
    // the call. Without a selection the edit is emptied.
    SetWindowText(m_edit, sel >= 0 ? ItemText(sel).c_str() : u"");
    // Selects the whole text, so typing replaces it.
    SendMessage(m_edit, EM_SETSEL, 0, -1);
  }
  Redraw();
}

void ComboBox::Select(int index) {
  List(LB_SETCURSEL, static_cast<WPARAM>(index));
  ShowSelection();
}

void ComboBox::Drop() {
  if (m_dropped || Simple()) return;
  // Sent before anything is read from the list, so a parent may fill or change the list in its
  // handler.
  NotifyCommand(CBN_DROPDOWN);
  RECT wr;
  GetWindowRect(Handle(), &wr);
  const int width = std::max<int>(wr.right - wr.left, m_droppedWidth);
  m_selBeforeDrop = CurSel();
  // SWP_NOACTIVATE leaves the focus with the edit or the combo box; losing it would close the list
  // again.
  SetWindowPos(m_list, HWND_TOPMOST, wr.left, wr.bottom, width, m_dropHeight, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // Brings the selected item to the top; with no selection, -1 becomes 0.
  SendMessage(m_list, LB_SETTOPINDEX, static_cast<WPARAM>(std::max(0, m_selBeforeDrop)), 0);
  m_dropped = true;
  if (auto list = ControlAs<ListBox>(m_list)) list->SetTrackHover(true);
  // With the capture, the list also gets the clicks made outside it.
  SetCapture(m_list);
  Redraw();
}

void ComboBox::CloseUp(bool accept) {
  if (!m_dropped) return;
  // Cleared first, because releasing the capture and hiding the list can send messages that lead
  // back here; such a call then returns at the test above.
  m_dropped = false;
  if (auto list = ControlAs<ListBox>(m_list)) list->SetTrackHover(false);
  if (GetCapture() == m_list) ReleaseCapture();
  ShowWindow(m_list, SW_HIDE);
  const int sel = CurSel();
  if (accept) {
    ShowSelection();
    NotifyCommand(CBN_SELENDOK);
    NotifyCommand(CBN_CLOSEUP);
    // Opened at item 2 and accepted at item 2, the list gives CBN_SELENDOK and CBN_CLOSEUP but no
    // CBN_SELCHANGE.
    if (sel != m_selBeforeDrop) NotifyCommand(CBN_SELCHANGE);
  } else {
    // The arrow keys move the selection while the list is open, so cancelling has to put it back;
    // -1 restores "nothing selected".
    List(LB_SETCURSEL, static_cast<WPARAM>(m_selBeforeDrop));
    ShowSelection();
    NotifyCommand(CBN_SELENDCANCEL);
    NotifyCommand(CBN_CLOSEUP);
  }
  Redraw();
}

void ComboBox::OnListNotify(WORD code) {
  switch (code) {
    case LBN_SELCHANGE:
      // A choice in a dropped list also closes it, and CloseUp sends the notifications. The list
      // of a simple combo box stays open, so there they are sent here.
      if (m_dropped) {
        CloseUp(true);
      } else {
        ShowSelection();
        NotifyCommand(CBN_SELCHANGE);
      }
      break;
    case LBN_SELCANCEL:
      CloseUp(false);
      break;
    case LBN_DBLCLK:
      if (Simple()) NotifyCommand(CBN_DBLCLK);
      break;
    default:
      break;
  }
}

void ComboBox::OnEditNotify(WORD code) {
  switch (code) {
    case EN_CHANGE: NotifyCommand(CBN_EDITCHANGE); break;
    case EN_UPDATE: NotifyCommand(CBN_EDITUPDATE); break;
    case EN_SETFOCUS: NotifyCommand(CBN_SETFOCUS); break;
    case EN_KILLFOCUS:
      // The list is cancelled before CBN_KILLFOCUS, so the parent gets the closing codes first.
      if (m_dropped) CloseUp(false);
      NotifyCommand(CBN_KILLFOCUS);
      break;
    default: break;
  }
}

// The combo box's own keys: F4 and Alt+arrow open and close, arrows choose, Enter and Escape
// end a dropped list. True when the key was the combo box's.
bool ComboBox::OnKey(UINT vk, bool alt) {
  if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
    // A simple combo box has nothing to open or close, so the key is reported as unused.
    if (Simple()) return false;
    if (m_dropped)
      CloseUp(true);
    else
      Drop();
    return true;
  }
  if (m_dropped && (vk == VK_RETURN || vk == VK_ESCAPE)) {
    CloseUp(vk == VK_RETURN);
    return true;
  }
  // Home and End choose items only in a drop-down list; where there is an edit they are not taken.
  if (vk != VK_UP && vk != VK_DOWN && vk != VK_PRIOR && vk != VK_NEXT && !(DropList() && (vk == VK_HOME || vk == VK_END)))
    return false;
  const int count = static_cast<int>(List(LB_GETCOUNT));
  // The key counts as used even though there is nothing to choose. This also keeps the clamp below
  // valid, whose upper bound would be -1.
  if (count == 0) return true;
  const int sel = CurSel();
  int target = sel;
  switch (vk) {
    // With no selection (-1) both arrows lead to item 0. The page keys move by 8 and rely on the
    // clamp: from item 5, page up gives -3 and so item 0.
    case VK_UP: target = sel < 0 ? 0 : sel - 1; break;
    case VK_DOWN: target = sel + 1; break;
    case VK_PRIOR: target = sel - 8; break;
    case VK_NEXT: target = sel + 8; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    default: break;
  }
  target = std::clamp(target, 0, count - 1);
  // At either end of the list nothing changes, so nothing is sent.
  if (target == sel) return true;
  Select(target);
  // While the list is open the choice is not final; CBN_SELENDOK then waits for CloseUp.
  if (!m_dropped) NotifyCommand(CBN_SELENDOK);
  NotifyCommand(CBN_SELCHANGE);
  return true;
}

LRESULT ComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      Create(*reinterpret_cast<const CREATESTRUCT*>(lParam));
      return 0;
    case WM_DESTROY:
      // A pop-up is not a child window, so it is destroyed explicitly; the simple style's list
      // goes with its parent.
      if (m_list && !Simple()) DestroyWindow(m_list);
      m_list = nullptr;
      return 0;
    case WM_SIZE:
      Layout();
      Redraw();
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SETFONT:
      if (m_edit) SendMessage(m_edit, WM_SETFONT, wParam, lParam);
      if (m_list) SendMessage(m_list, WM_SETFONT, wParam, lParam);
      return StdControl::WindowProc(message, wParam, lParam);
    case WM_ENABLE:
      if (m_edit) EnableWindow(m_edit, wParam != 0);
      if (m_list) EnableWindow(m_list, wParam != 0);
      return StdControl::WindowProc(message, wParam, lParam);
    case WM_SETTEXT:
      if (m_edit) return SetWindowText(m_edit, reinterpret_cast<LPCTSTR>(lParam));
      {
        // Without an edit, setting the text means selecting the item with exactly that text. The
        // start index -1 searches from the first item, and an unknown text gives CB_ERR and leaves
        // the selection alone.
        LRESULT found = List(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
        if (found == LB_ERR) return CB_ERR;
        Select(static_cast<int>(found));
        return TRUE;
      }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      if (m_edit) return SendMessage(m_edit, message, wParam, lParam);
      const std::u16string text = CurSel() >= 0 ? ItemText(CurSel()) : std::u16string();
      if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
      auto* buffer = reinterpret_cast<LPTSTR>(lParam);
      const int max = static_cast<int>(wParam);
      if (!buffer || max <= 0) return 0;
      // The buffer size includes the terminator: "Hello" into a buffer of 5 gives "Hell" and
      // returns 4.
      const int n = std::min(static_cast<int>(text.size()), max - 1);
      std::copy_n(text.data(), n, buffer);
      buffer[n] = 0;
      return n;
    }
    case WM_SETFOCUS:
      // With an edit the focus is passed on, and CBN_SETFOCUS comes from its EN_SETFOCUS; sending
      // it here as well would report it twice.
      if (m_edit) {
        SetFocus(m_edit);
      } else {
        Redraw();
        NotifyCommand(CBN_SETFOCUS);
      }
      return 0;
    case WM_KILLFOCUS:
      // With an edit, its EN_KILLFOCUS does this work.
      if (!m_edit) {
        if (m_dropped) CloseUp(false);
        Redraw();
        NotifyCommand(CBN_KILLFOCUS);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(m_edit ? m_edit : Handle());
      RECT button = ButtonRect();
      // A drop-down list opens from anywhere on the field; with an edit only the button does,
      // since clicks in the text belong to the edit.
      if (DropList() || PtInRect(&button, MousePoint(lParam))) {
        if (m_dropped)
          CloseUp(true);
        else
          Drop();
      }
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (OnKey(static_cast<UINT>(wParam), message == WM_SYSKEYDOWN)) return 0;
      // Unused system keys go on to the default handling, so that other Alt combinations keep
      // working.
      return message == WM_SYSKEYDOWN ? Default(message, wParam, lParam) : 0;
    case WM_CHAR:
      // Leaves out control characters such as Enter, Tab and Escape.
      if (DropList() && wParam >= 0x20) {
        const std::u16string prefix(1, static_cast<char16_t>(wParam));
        // Starting from the current selection lets a repeated letter move on to another item that
        // begins with it.
        LRESULT found = List(LB_FINDSTRING, static_cast<WPARAM>(CurSel()), reinterpret_cast<LPARAM>(prefix.c_str()));
        if (found != LB_ERR && found != CurSel()) {
          Select(static_cast<int>(found));
          if (!m_dropped) NotifyCommand(CBN_SELENDOK);
          NotifyCommand(CBN_SELCHANGE);
        }
      }
      return 0;
    case WM_COMMAND:
      // The sender is identified by its window and not by its id. The null tests matter because a
      // drop-down list has no m_edit, and a command with a null lParam would otherwise match it.
      if (reinterpret_cast<HWND>(lParam) == m_list && m_list)
        OnListNotify(HIWORD(wParam));
      else if (reinterpret_cast<HWND>(lParam) == m_edit && m_edit)
        OnEditNotify(HIWORD(wParam));
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
      // Passed up, so the parent colours the inner edit and list as if they were its own children.
      return Parent() ? SendMessage(Parent(), message, wParam, lParam) : 0;
    case CB_ADDSTRING: return List(LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING: return List(LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: return List(LB_DELETESTRING, wParam, lParam);
    case CB_GETCOUNT: return List(LB_GETCOUNT);
    case CB_GETLBTEXT: return List(LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return List(LB_GETTEXTLEN, wParam);
    case CB_FINDSTRING: return List(LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return List(LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SETITEMDATA: return List(LB_SETITEMDATA, wParam, lParam);
    case CB_GETITEMDATA: return List(LB_GETITEMDATA, wParam);
    case CB_GETTOPINDEX: return List(LB_GETTOPINDEX);
    case CB_SETTOPINDEX: return List(LB_SETTOPINDEX, wParam);
    case CB_GETCURSEL: return CurSel();
    case CB_RESETCONTENT:
      List(LB_RESETCONTENT);
      // The edit keeps its own text, which emptying the list does not touch.
      if (m_edit) SetWindowText(m_edit, u"");
      Redraw();
      return CB_OKAY;
    case CB_SETCURSEL: {
      const int index = static_cast<int>(static_cast<INT>(wParam));
      LRESULT r = List(LB_SETCURSEL, wParam);
      ShowSelection();
      // Setting -1 clears the selection and the field, yet returns CB_ERR.
      return index < 0 ? CB_ERR : r;
    }
    case CB_SELECTSTRING: {
      LRESULT found = List(LB_SELECTSTRING, wParam, lParam);
      // When nothing matches, the field keeps what it shows.
      if (found != LB_ERR) ShowSelection();
      return found;
    }
    case CB_SHOWDROPDOWN:
      // Closing by message counts as a cancel, so the selection from before the drop comes back.
      if (wParam)
        Drop();
      else
        CloseUp(false);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return m_dropped ? TRUE : FALSE;
    case CB_SETDROPPEDWIDTH:
      // Only stored; it takes effect at the next Drop.
      m_droppedWidth = static_cast<int>(wParam);
      return m_droppedWidth;
    case CB_GETDROPPEDWIDTH: {
      RECT wr;
      GetWindowRect(Handle(), &wr);
      return std::max<int>(m_droppedWidth, wr.right - wr.left);
    }
    case CB_GETDROPPEDCONTROLRECT: {
      if (!lParam) return CB_ERR;
      RECT rc;
      GetWindowRect(Handle(), &rc);
      // The simple style's window already contains its list; for the others the drop height is
      // added below the field.
      if (!Simple()) rc.bottom += m_dropHeight;
      *reinterpret_cast<RECT*>(lParam) = rc;
      return TRUE;
    }
    case CB_SETITEMHEIGHT:
      // Index -1 means the field, any other an item of the list. A height of 20 is stored as 26,
      // and CB_GETITEMHEIGHT takes the same 6 off again.
      if (static_cast<INT>(wParam) == -1) {
        m_fieldHeight = LOWORD(lParam) + 6;
        if (!Simple()) {
          RECT wr;
          GetWindowRect(Handle(), &wr);
          SetWindowPos(Handle(), nullptr, 0, 0, wr.right - wr.left, FieldHeight(), SWP_NOMOVE | SWP_NOZORDER);
        }
        Layout();
        return CB_OKAY;
      }
      return List(LB_SETITEMHEIGHT, wParam, lParam);
    case CB_GETITEMHEIGHT:
      return static_cast<INT>(wParam) == -1 ? FieldHeight() - 6 : List(LB_GETITEMHEIGHT, wParam);
    case CB_LIMITTEXT:
      if (!m_edit) return CB_ERR;
      SendMessage(m_edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_SETEDITSEL:
      if (!m_edit) return CB_ERR;
      // Each half is widened with its sign, so 0xFFFF arrives as -1: start 0 and end -1 select the
      // whole text.
      SendMessage(m_edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                  static_cast<SHORT>(HIWORD(lParam)));
      return TRUE;
    case CB_GETEDITSEL:
      if (!m_edit) return CB_ERR;
      return SendMessage(m_edit, EM_GETSEL, wParam, lParam);
    default:
      return StdControl::WindowProc(message, wParam, lParam);
  }
}

void ComboBox::Paint() {
  ControlPaint paint(Handle(), Font());
  HDC hdc = paint.Dc();
  if (!hdc) return;
  RECT rc = ClientRect();
  HBRUSH face = CtlColor(hdc, DropList() ? WM_CTLCOLOREDIT : WM_CTLCOLOREDIT);
  // Only the field is painted here; the list and the edit are windows that paint themselves.
  RECT field{0, 0, rc.right, FieldHeight()};
  FillRect(hdc, &field, face);
  RECT edge = field;
  DrawEdge(hdc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if (!Simple()) {
    RECT button = ButtonRect();
    DrawScrollArrow(hdc, button, true, false, m_dropped, !Enabled());
    // Keeps the item's text and highlight clear of the button.
    edge.right = button.left;
  }
  if (!DropList()) return;
  const int sel = CurSel();
  // While the list is open the highlight is shown there and not in the field.
  const bool focused = Focused() && !m_dropped;
  RECT text = edge;
  InflateRect(&text, -1, -1);
  if (Style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
    UINT state = ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0) | (Enabled() ? 0 : ODS_DISABLED);
    // Without a selection the parent still gets a draw request, with item number (UINT)-1 and data
    // 0, so it can draw an empty field.
    const ULONG_PTR data = sel >= 0 ? static_cast<ULONG_PTR>(List(LB_GETITEMDATA, static_cast<WPARAM>(sel))) : 0;
    DrawItemByParent(hdc, ODT_COMBOBOX, static_cast<UINT>(sel), ODA_DRAWENTIRE, state, text, data);
    return;
  }
  if (focused) {
    FillRect(hdc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else if (!Enabled()) {
    SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  }
  SetBkMode(hdc, TRANSPARENT);
  if (sel >= 0) {
    std::u16string s = ItemText(sel);
    RECT inner = text;
    inner.left += 2;
    // DT_NOPREFIX shows an & in an item as it is, where a button caption would underline the next
    // letter.
    DrawText(hdc, s.c_str(), static_cast<int>(s.size()), &inner, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if (focused) DrawFocusRect(hdc, &text);
}

}  // namespace

const SystemClass kComboBoxClass(u"COMBOBOX", ControlProc<ComboBox>);

}  // namespace vyn
