// The list-view control: mouse, keyboard, the column header's notifications and label editing.
#include <algorithm>
#include <cstdlib>

#include "ListViewPrivate.h"
#include "platform/ui_input.h"

namespace vyn {

namespace {

// A press turns into a drag once the pointer has moved this many pixels on either axis. From a
// press at (10,10), a move to (13,13) is still a click, while (14,10) starts a drag.
constexpr int kDragDistance = 4;

// GetKeyState returns a SHORT whose high bit means "down", so a held key reads as negative.
UINT keyFlags() {
  return (GetKeyState(VK_MENU) < 0 ? LVKF_ALT : 0) | (GetKeyState(VK_CONTROL) < 0 ? LVKF_CONTROL : 0) |
         (GetKeyState(VK_SHIFT) < 0 ? LVKF_SHIFT : 0);
}

}  // namespace

// An index that is not valid, such as -1 for a click on empty space, is still reported, with
// lParam 0.
void ListView::NotifyActivate(UINT code, int index, int sub, POINT pt) {
  NMITEMACTIVATE nm{};
  nm.iItem = index;
  nm.iSubItem = sub;
  nm.ptAction = pt;
  nm.lParam = Valid(index) ? m_items[index].lParam : 0;
  nm.uKeyFlags = keyFlags();
  Notify(nm.hdr, code);
}

// Other rows are deselected before this one is selected. With an index that is not valid, the loop
// deselects every row and nothing is selected in return.
void ListView::SelectOnly(int index) {
  for (int i = 0; i < Count(); ++i)
    if (i != index && (m_items[i].state & LVIS_SELECTED)) SetOneState(i, 0, LVIS_SELECTED);
  if (Valid(index)) SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void ListView::ToggleCheck(int index) {
  if (!Valid(index)) return;
  // The state image number sits in bits 12 to 15: 1 is unchecked, 2 is checked. State 0x2000 gives
  // 2 and becomes 1, while 1 or 0 (no image yet) becomes 2.
  const UINT image = (m_items[index].state & LVIS_STATEIMAGEMASK) >> 12;
  SetItemState(index, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

// Moves the focus for the keyboard and for Shift+click. keepSelection wins over extend, so
// Ctrl+Shift with an arrow key only moves the focus rectangle. Without a valid mark, extending
// falls back to selecting the target alone.
void ListView::MoveFocus(int target, bool extend, bool keepSelection) {
  if (!Valid(target)) return;
  if (keepSelection) {
    SetItemState(target, LVIS_FOCUSED, LVIS_FOCUSED);
  } else if (extend && !(Style() & LVS_SINGLESEL) && Valid(m_mark)) {
    // The mark is the fixed end of a Shift range. It is kept here and put back below, so that the
    // next Shift move measures from the same row whatever the state changes do to m_mark. With
    // mark 5, target 8 selects 5 to 8, and then target 3 selects 3 to 5.
    const int mark = m_mark;
    const int low = std::min(mark, target), high = std::max(mark, target);
    for (int i = 0; i < Count(); ++i) SetOneState(i, (i >= low && i <= high) ? LVIS_SELECTED : 0, LVIS_SELECTED);
    SetItemState(target, LVIS_FOCUSED, LVIS_FOCUSED);
    m_mark = mark;
  } else {
    SelectOnly(target);
  }
  EnsureVisible(target, false);
}

void ListView::OnButtonDown(POINT pt, UINT keys, bool right) {
  // Read before SetFocus, because a click that only brings the focus to the list must not open the
  // label editor on release.
  const bool hadFocus = GetFocus() == Handle();
  if (!hadFocus) SetFocus(Handle());
  LVHITTESTINFO hit{};
  hit.pt = pt;
  const int item = HitTest(&hit, false);
  const bool ctrl = (keys & MK_CONTROL) != 0, shift = (keys & MK_SHIFT) != 0;
  const bool single = (Style() & LVS_SINGLESEL) != 0;
  m_editOnRelease = false;
  m_deferSelect = false;
  m_pressCheck = false;
  if (item >= 0 && !right && hit.flags == LVHT_ONITEMSTATEICON && (m_exStyle & LVS_EX_CHECKBOXES)) {
    ToggleCheck(item);
    m_pressCheck = true;
  } else if (item >= 0) {
    const bool selected = (m_items[item].state & LVIS_SELECTED) != 0;
    const LRESULT selectedCount = std::count_if(m_items.begin(), m_items.end(),
                                                [](const Item& i) { return (i.state & LVIS_SELECTED) != 0; });
    // Worked out before the selection changes below: the row must already have been the only
    // selected one and have had the focus when the button went down. OnButtonUp acts on it.
    m_editOnRelease = !right && hadFocus && item == m_focus && selected && selectedCount == 1 &&
                      (Style() & LVS_EDITLABELS) && !ctrl && !shift && hit.flags == LVHT_ONITEMLABEL;
    if (right) {
      // A right click on a selected row keeps the whole selection, so that a context menu can
      // apply to all of it.
      if (!selected) SelectOnly(item);
      else SetItemState(item, LVIS_FOCUSED, LVIS_FOCUSED);
    } else if (ctrl && !single) {
      SetItemState(item, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
      SetItemState(item, LVIS_FOCUSED, LVIS_FOCUSED);
      m_mark = item;
    } else if (shift && !single && Valid(m_mark)) {
      MoveFocus(item, true, false);
    } else if (selected && !single) {
      // Several selected rows stay selected until the button comes up, so that they can be
      // dragged together.
      SetItemState(item, LVIS_FOCUSED, LVIS_FOCUSED);
      // OnButtonUp reduces the selection to this row; OnMouseMove clears the flag when a drag
      // starts instead.
      m_deferSelect = true;
    } else {
      SelectOnly(item);
    }
  } else if (!ctrl && !shift) {
    SetItemState(-1, 0, LVIS_SELECTED);
  }
  // Recorded for presses on empty space too (item is -1), since OnButtonUp still reports those as
  // clicks. OnMouseMove refuses to drag them.
  m_pressItem = item;
  m_pressPoint = pt;
  m_pressed = true;
  m_pressRight = right;
  SetCapture(Handle());
}

void ListView::OnMouseMove(POINT pt, UINT keys) {
  if (!m_pressed || !Valid(m_pressItem) || m_pressCheck || !(keys & (MK_LBUTTON | MK_RBUTTON))) return;
  if (std::abs(pt.x - m_pressPoint.x) < kDragDistance && std::abs(pt.y - m_pressPoint.y) < kDragDistance) return;
  // Clearing the press before notifying makes OnButtonUp ignore the release that ends the drag, so
  // no click, selection change or label edit follows it.
  m_pressed = false;
  m_deferSelect = false;
  m_editOnRelease = false;
  if (GetCapture() == Handle()) ReleaseCapture();
  // The parent gets the point of the press, not the current one, so that the drag starts from
  // where the row was grabbed.
  NotifyItem(m_pressRight ? LVN_BEGINRDRAG : LVN_BEGINDRAG, m_pressItem, 0, 0, 0, 0, m_pressPoint);
}

void ListView::OnButtonUp(POINT pt, bool right) {
  // Ignores a release whose press became a drag, or that belongs to the other button.
  if (!m_pressed || m_pressRight != right) return;
  m_pressed = false;
  if (GetCapture() == Handle()) ReleaseCapture();
  if (m_deferSelect && Valid(m_pressItem)) SelectOnly(m_pressItem);
  m_deferSelect = false;
  LVHITTESTINFO hit{};
  hit.pt = pt;
  const int item = HitTest(&hit, true);
  NotifyActivate(right ? NM_RCLICK : NM_CLICK, item, hit.iSubItem, pt);
  // The parent has just handled the click and may have removed rows, so the item is checked again
  // before it is edited.
  if (m_editOnRelease && item == m_pressItem && Valid(item)) EditLabel(item);
  m_editOnRelease = false;
}

void ListView::OnDoubleClick(POINT pt, bool right) {
  LVHITTESTINFO hit{};
  hit.pt = pt;
  const int item = HitTest(&hit, true);
  // The second press of a double click arrives as its own message rather than as a button down, so
  // the check box is toggled here as well; otherwise quick clicks would lose every second toggle.
  if (!right && item >= 0 && hit.flags == LVHT_ONITEMSTATEICON && (m_exStyle & LVS_EX_CHECKBOXES)) ToggleCheck(item);
  NotifyActivate(right ? NM_RDBLCLK : NM_DBLCLK, item, hit.iSubItem, pt);
  if (!right && Valid(item) && IsWindow(Handle())) NotifyActivate(LVN_ITEMACTIVATE, item, hit.iSubItem, pt);
}

void ListView::OnKeyDown(UINT vk) {
  NMLVKEYDOWN nm{};
  nm.wVKey = static_cast<WORD>(vk);
  Notify(nm.hdr, LVN_KEYDOWN);
  // The parent sees the key first and may destroy the list or empty it in response.
  if (!IsWindow(Handle()) || Count() == 0) return;
  const int last = Count() - 1;
  // With no focused row, current is -1, and both Up and Down then lead to row 0.
  const int current = Valid(m_focus) ? m_focus : -1;
  const int per = std::max(1, CountPerPage());
  const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  // The other views work out their own target; a negative answer leaves the key to the switch
  // below.
  int target = IsReport() ? -1 : ViewKeyTarget(current, vk);
  if (target >= 0) return MoveFocus(target, shift, ctrl);
  switch (vk) {
    case VK_UP: target = std::max(0, current - 1); break;
    case VK_DOWN: target = std::min(last, current + 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = last; break;
    // The first press goes to the top visible row, and further ones go back a page less one row.
    // With 10 rows per page, top 20 and focus 25, the target is 20 and then 11. VK_NEXT mirrors
    // this at the bottom.
    case VK_PRIOR: target = current != m_top ? m_top : std::max(0, current - (per - 1)); break;
    case VK_NEXT: {
      const int bottom = std::min(last, m_top + per - 1);
      target = current != bottom ? bottom : std::min(last, current + (per - 1));
      break;
    }
    case VK_SPACE:
      // With check boxes, Space toggles the check, even with Ctrl held. Without them, only
      // Ctrl+Space changes the selection.
      if ((m_exStyle & LVS_EX_CHECKBOXES) && Valid(current)) ToggleCheck(current);
      else if (ctrl && Valid(current))
        SetItemState(current, (m_items[current].state & LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
      return;
    case VK_RETURN: {
      NMHDR header{};
      Notify(header, NM_RETURN);
      if (Valid(current)) NotifyActivate(LVN_ITEMACTIVATE, current, 0, POINT{0, 0});
      return;
    }
    case VK_F2:
      if ((Style() & LVS_EDITLABELS) && Valid(current)) EditLabel(current);
      return;
    default:
      return;
  }
  MoveFocus(target, shift, ctrl);
}

LRESULT ListView::OnHeaderNotify(NMHDR* header) {
  if (!header || header->hwndFrom != m_header) return 0;
  // The list's parent hears what the header says, as from a child of its own.
  auto forward = [&]() -> LRESULT {
    HWND parent = Parent();
    return parent ? SendMessage(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header)) : 0;
  };
  auto* nm = reinterpret_cast<NMHEADERW*>(header);
  switch (header->code) {
    case HDN_ITEMCHANGEDW: {
      const LRESULT result = forward();
      Layout();
      Invalidate();
      return result;
    }
    case HDN_ITEMCLICKW: {
      // The column is copied before the parent is called, so the notification is not read again
      // after its handler has run.
      const int column = nm->iItem;
      const LRESULT result = forward();
      if (!(Style() & LVS_NOSORTHEADER) && IsWindow(Handle())) NotifyItem(LVN_COLUMNCLICK, -1, column);
      return result;
    }
    case HDN_BEGINDRAG:
      // Answering TRUE to HDN_BEGINDRAG stops the header from moving the column.
      if (!(m_exStyle & LVS_EX_HEADERDRAGDROP)) return TRUE;
      return forward();
    case HDN_DIVIDERDBLCLICKW: {
      const int column = nm->iItem;
      const LRESULT result = forward();
      if (IsWindow(Handle())) SetColumnWidth(column, LVSCW_AUTOSIZE);
      return result;
    }
    default:
      return forward();
  }
}

// Opens the editor on a label, or ends a running edit when the index is not valid. Returns null
// when no edit starts, including when the parent refuses by answering nonzero to
// LVN_BEGINLABELEDIT.
HWND ListView::EditLabel(int index) {
  if (index == -1 || !Valid(index)) {
    m_editor.End(false);
    return nullptr;
  }
  // Ending the previous edit can run its callback below, which notifies the parent, so the index
  // is checked again afterwards.
  m_editor.End(true);
  if (!Valid(index)) return nullptr;
  if (GetFocus() != Handle()) SetFocus(Handle());
  // Scrolling must come before the label rectangle is computed, because Parts depends on the
  // scroll position.
  EnsureVisible(index, false);
  std::u16string text = CellText(index, 0);
  NMLVDISPINFOW info{};
  info.item.mask = LVIF_TEXT | LVIF_PARAM;
  info.item.iItem = index;
  info.item.pszText = text.data();
  info.item.cchTextMax = static_cast<int>(text.size()) + 1;
  info.item.lParam = m_items[index].lParam;
  if (Notify(info.hdr, LVN_BEGINLABELEDITW) || !Valid(index)) return nullptr;
  RECT client;
  GetClientRect(Handle(), &client);
  RECT r = Parts(index).label;
  // Widens the editor to the text plus 16 pixels, but not past the client area. A label from 20 to
  // 60 with text 90 wide gives a right edge of 126, or 100 if the client ends there.
  r.right = std::min<LONG>(std::max<LONG>(r.right, r.left + itemview::TextWidth(m_font, text) + 16), client.right);
  m_editItem = index;
  return m_editor.Begin(Handle(), r, CellText(index, 0), m_font, [this](const std::u16string* edited) {
    // The row is read from m_editItem when the edit ends, not captured when it began. The member
    // is cleared before the parent is notified, so an edit started from that notification keeps
    // its own value.
    const int item = m_editItem;
    m_editItem = -1;
    if (!Valid(item)) return;
    std::u16string value = edited ? *edited : std::u16string();
    NMLVDISPINFOW done{};
    done.item.mask = LVIF_TEXT;
    done.item.iItem = item;
    // A null text tells the parent that the edit was cancelled.
    done.item.pszText = edited ? value.data() : nullptr;
    done.item.cchTextMax = static_cast<int>(value.size()) + 1;
    done.item.lParam = m_items[item].lParam;
    // The parent accepts the new label by answering TRUE.
    if (Notify(done.hdr, LVN_ENDLABELEDITW) && edited && Valid(item)) {
      LVITEMW change{};
      change.mask = LVIF_TEXT;
      change.iItem = item;
      change.pszText = value.data();
      SetItem(change);
    }
  });
}

}  // namespace vyn
