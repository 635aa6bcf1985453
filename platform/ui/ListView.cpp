// The list-view control: its messages, items, sub-items and columns.
#include <algorithm>

#include "ListViewPrivate.h"
#include "platform/ui_display.h"
#include "platform/ui_input.h"
#include "platform/ui_rect.h"
#include "platform/wstring.h"

namespace vyn {

namespace {

// Keeps the rows and columns of a list-view control and answers its window and LVM_ messages.
// WindowProc unpacks a message's parameters and calls the method that does the work. Rows sit in
// m_items by position, so m_focus and m_mark are plain indexes that have to be moved when rows are
// inserted, deleted or sorted. Widths, titles and display order of columns are held by the header
// child window, while m_columns runs parallel to it with the rest. Notifications run the parent's
// code before they return, and it may change the list, which is why methods test an index with
// Valid again afterwards.
const SystemClass kListViewClass(WC_LISTVIEW, ControlProc<ListView>);

// In characters: the size of the buffer offered to the parent for callback text, and also the most
// that is read back from whatever pointer it returns.
constexpr int kCallbackTextSize = 260;

// With prefix set, b has to be the beginning of a: "Report" matches "rep", and an empty b matches
// everything. Without it the lengths must be equal first, so comparing b.size() characters covers
// both strings.
bool textEqualNoCase(const std::u16string& a, const std::u16string& b, bool prefix) {
  if (prefix ? a.size() < b.size() : a.size() != b.size()) return false;
  return _wcsnicmp(a.c_str(), b.c_str(), b.size()) == 0;
}

}  // namespace

// Only the check box images are destroyed here. Lists given to SetImageList are left alone.
ListView::~ListView() {
  if (m_checkImages) ImageList_Destroy(m_checkImages);
}

// ---- notifications ----

LRESULT ListView::NotifyItem(UINT code, int index, int sub, UINT newState, UINT oldState, UINT changed, POINT pt) {
  NMLISTVIEW nm{};
  nm.iItem = index;
  nm.iSubItem = sub;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = changed;
  nm.ptAction = pt;
  // An index outside the list, such as the -1 sent with LVN_DELETEALLITEMS, goes out with lParam
  // 0.
  nm.lParam = Valid(index) ? m_items[index].lParam : 0;
  return Notify(nm.hdr, code);
}

// Returns stored text directly, or asks the parent with LVN_GETDISPINFO when the cell was set to
// LPSTR_TEXTCALLBACK. The call can therefore run parent code, and callers must not rely on the
// item still being there when it returns.
std::u16string ListView::CellText(int index, int sub) {
  if (!Valid(index) || sub < 0) return {};
  Item& item = m_items[index];
  if (sub >= static_cast<int>(item.sub.size())) return {};
  if (!item.sub[sub].textCallback) return item.sub[sub].text;
  char16_t buffer[kCallbackTextSize] = {};
  NMLVDISPINFOW info{};
  info.item.mask = LVIF_TEXT;
  info.item.iItem = index;
  info.item.iSubItem = sub;
  info.item.pszText = buffer;
  info.item.cchTextMax = kCallbackTextSize;
  info.item.lParam = item.lParam;
  Notify(info.hdr, LVN_GETDISPINFOW);
  if (!Valid(index)) return {};  // the parent deleted the item meanwhile
  // The parent may fill the buffer or point pszText at a string of its own, so the pointer is read
  // back rather than the buffer. A null pointer or the callback marker itself counts as empty
  // text.
  std::u16string text = (info.item.pszText && info.item.pszText != LPSTR_TEXTCALLBACKW)
                            ? std::u16string(info.item.pszText, wcsnlen(info.item.pszText, kCallbackTextSize))
                            : std::u16string();
  // LVIF_DI_SETITEM asks the control to keep the answer: the cell turns into ordinary text, its
  // image is carried over, and later calls no longer ask the parent.
  if (info.item.mask & LVIF_DI_SETITEM) m_items[index].sub[sub] = SubItem{text, false, m_items[index].sub[sub].image};
  return text;
}

// Works like CellText for the item's image: a stored index is returned at once, a callback image
// is asked from the parent and kept only if it sets LVIF_DI_SETITEM. I_IMAGENONE stands for an
// item that does not exist or was deleted during the question.
int ListView::ItemImage(int index) {
  if (!Valid(index)) return I_IMAGENONE;
  if (!m_items[index].imageCallback) return m_items[index].image;
  NMLVDISPINFOW info{};
  info.item.mask = LVIF_IMAGE;
  info.item.iItem = index;
  info.item.lParam = m_items[index].lParam;
  Notify(info.hdr, LVN_GETDISPINFOW);
  if (!Valid(index)) return I_IMAGENONE;
  if (info.item.mask & LVIF_DI_SETITEM) m_items[index].image = info.item.iImage, m_items[index].imageCallback = false;
  return info.item.iImage;
}

// ---- items ----

void ListView::OffsetIndex(int& index, int at, int delta) {
  if (index < 0) return;
  if (delta < 0 && index == at) index = -1;
  else if (index > at || (delta > 0 && index == at)) index += delta;
}

// Builds the item completely before it enters m_items, then repairs the indexes, places it and
// only then tells the parent, so a parent that calls back from LVN_INSERTITEM finds the new row in
// the list. Returns the final position, which can differ from the one asked for, or -1 for a
// sub-item or a negative index.
int ListView::InsertItem(const LVITEMW& in) {
  if (in.iSubItem != 0 || in.iItem < 0) return -1;
  Item item;
  item.serial = m_nextSerial++;
  if (in.mask & LVIF_TEXT) {
    item.sub[0].textCallback = in.pszText == LPSTR_TEXTCALLBACKW;
    if (!item.sub[0].textCallback) item.sub[0].text = itemview::TextOf(in.pszText);
  }
  if (in.mask & LVIF_IMAGE) {
    item.imageCallback = in.iImage == I_IMAGECALLBACK;
    item.image = in.iImage;
  }
  if (in.mask & LVIF_PARAM) item.lParam = in.lParam;
  if (in.mask & LVIF_INDENT) item.indent = in.iIndent;
  // Focus and selection are held back here, because setting them directly would skip the change
  // notifications and leave m_focus and m_mark behind.
  if (in.mask & LVIF_STATE) item.state = in.state & in.stateMask & ~static_cast<UINT>(LVIS_FOCUSED | LVIS_SELECTED);
  // With check boxes on, a row that brings no state image gets number 1, the same one
  // SetExtendedStyle gives to existing rows.
  if ((m_exStyle & LVS_EX_CHECKBOXES) && !(item.state & LVIS_STATEIMAGEMASK)) item.state |= INDEXTOSTATEIMAGEMASK(1);

  // An index past the end appends: 1000 in a list of 5 becomes 5.
  int index = std::min(in.iItem, Count());
  const DWORD sort = Style() & (LVS_SORTASCENDING | LVS_SORTDESCENDING);
  // A sort style overrides the requested index. Callback text is not known at this point, so such
  // an item stays where the caller put it.
  if (sort && !item.sub[0].textCallback) {
    index = 0;
    while (index < Count()) {
      const int c = _wcsicmp(item.sub[0].text.c_str(), m_items[index].sub[0].text.c_str());
      // The comparison is strict, so a new item goes behind those with equal text: "b" added to
      // "a", "b", "c" in ascending order lands at index 2.
      if ((sort & LVS_SORTASCENDING) ? c < 0 : c > 0) break;
      ++index;
    }
  }
  m_items.insert(m_items.begin() + index, std::move(item));
  OffsetIndex(m_focus, index, 1);
  OffsetIndex(m_mark, index, 1);
  LabelsChanged();
  PlaceItem(index);
  NotifyItem(LVN_INSERTITEM, index);
  // Focus and selection given at insertion go through the notified path.
  if ((in.mask & LVIF_STATE) && Valid(index) && (in.state & in.stateMask & (LVIS_FOCUSED | LVIS_SELECTED)))
    SetItemState(index, in.state, in.stateMask & (LVIS_FOCUSED | LVIS_SELECTED));
  Invalidate();
  return index;
}

bool ListView::DeleteItem(int index) {
  if (!Valid(index)) return false;
  // The edit is ended while the index still refers to the row being edited.
  if (m_editItem == index) m_editor.End(false);
  // Sent while the item still exists, so the notification can carry its lParam and the parent can
  // release what belongs to it.
  NotifyItem(LVN_DELETEITEM, index);
  if (!Valid(index)) return false;
  m_items.erase(m_items.begin() + index);
  // Must follow the erase with the same index: focus or mark on the deleted row becomes -1, and
  // those on later rows move up by one.
  OffsetIndex(m_focus, index, -1);
  OffsetIndex(m_mark, index, -1);
  OffsetIndex(m_editItem, index, -1);
  // Keeps the top row inside the shorter list: with 10 rows and m_top 9, deleting one gives 8. An
  // empty list gives 0.
  m_top = std::clamp(m_top, 0, std::max(0, Count() - 1));
  LabelsChanged();
  if (Style() & LVS_AUTOARRANGE) Arrange(LVA_DEFAULT);
  Invalidate();
  return true;
}

bool ListView::DeleteAllItems() {
  m_editor.End(false);
  // A parent that answers TRUE to LVN_DELETEALLITEMS does not want one LVN_DELETEITEM per item.
  const bool quiet = NotifyItem(LVN_DELETEALLITEMS, -1) != 0;
  // Goes from the end and tests each index, because the parent may delete rows itself while it
  // handles the notifications.
  if (!quiet)
    for (int i = Count() - 1; i >= 0; --i)
      if (Valid(i)) NotifyItem(LVN_DELETEITEM, i);
  m_items.clear();
  // No index may outlive the rows it points to; the scroll position goes back to the start for the
  // same reason.
  m_focus = m_mark = m_editItem = -1;
  m_top = 0;
  m_origin = POINT{0, 0};
  LabelsChanged();
  Invalidate();
  return true;
}

// Fills only the fields named in the caller's mask. Both the text and the image can come from the
// parent through a notification, so the index is tested again after each of them before the item
// is read.
bool ListView::GetItem(LVITEMW* out) {
  if (!out || !Valid(out->iItem) || out->iSubItem < 0) return false;
  const int index = out->iItem;
  if (out->mask & LVIF_TEXT) itemview::CopyText(CellText(index, out->iSubItem), out->pszText, out->cchTextMax);
  if (!Valid(index)) return false;
  // Taken only after the text has been fetched, since a reference from before the notification
  // could point into storage that has moved.
  const Item& item = m_items[index];
  if (out->mask & LVIF_IMAGE) {
    if (out->iSubItem == 0) out->iImage = ItemImage(index);
    else out->iImage = out->iSubItem < static_cast<int>(item.sub.size()) ? item.sub[out->iSubItem].image : I_IMAGENONE;
  }
  if (!Valid(index)) return false;
  if (out->mask & LVIF_PARAM) out->lParam = m_items[index].lParam;
  // Only the bits the caller named in stateMask are reported.
  if (out->mask & LVIF_STATE) out->state = m_items[index].state & out->stateMask;
  if (out->mask & LVIF_INDENT) out->iIndent = m_items[index].indent;
  return true;
}

bool ListView::SetItem(const LVITEMW& in) {
  // Sub-item 0 is the item's own label and can be set even when there are no columns; higher ones
  // need an existing column.
  if (!Valid(in.iItem) || in.iSubItem < 0 || (in.iSubItem > 0 && in.iSubItem >= std::max(1, ColumnCount())))
    return false;
  const int index = in.iItem;
  const UINT changed = in.mask & (LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT);
  if (changed) {
    // A nonzero answer to LVN_ITEMCHANGING refuses the change. Nothing has been written at this
    // point, and the state part further down is not reached either.
    if (NotifyItem(LVN_ITEMCHANGING, index, in.iSubItem, 0, 0, changed)) return false;
    if (!Valid(index)) return false;
    Item& item = m_items[index];
    // Items store only as many sub-items as were ever set, so the vector grows on demand. This has
    // to come before the reference below, because growing can move the elements.
    if (static_cast<int>(item.sub.size()) <= in.iSubItem) item.sub.resize(in.iSubItem + 1);
    SubItem& sub = item.sub[in.iSubItem];
    if (in.mask & LVIF_TEXT) {
      sub.textCallback = in.pszText == LPSTR_TEXTCALLBACKW;
      sub.text = sub.textCallback ? std::u16string() : itemview::TextOf(in.pszText);
      LabelsChanged();
    }
    if (in.mask & LVIF_IMAGE) {
      // The image of column 0 belongs to the item and may be a callback; other columns keep a
      // plain index in their sub-item.
      if (in.iSubItem == 0) item.image = in.iImage, item.imageCallback = in.iImage == I_IMAGECALLBACK;
      else sub.image = in.iImage;
    }
    if (in.iSubItem == 0 && (in.mask & LVIF_PARAM)) item.lParam = in.lParam;
    if (in.iSubItem == 0 && (in.mask & LVIF_INDENT)) item.indent = in.iIndent;
    NotifyItem(LVN_ITEMCHANGED, index, in.iSubItem, 0, 0, changed);
    InvalidateItem(index);
  }
  // State has its own pair of notifications and its own rules for focus and selection, so it goes
  // through SetItemState and not with the fields above.
  if ((in.mask & LVIF_STATE) && in.iSubItem == 0) return SetItemState(index, in.state, in.stateMask);
  return true;
}

// Replaces only the masked bits of one item: old state 3 with state 0 and mask 1 gives 2. The
// parent is asked first and may refuse, which gives false. An unchanged state succeeds without a
// notification. It does not touch m_focus or m_mark, which is the work of SetItemState.
bool ListView::SetOneState(int index, UINT state, UINT mask) {
  if (!Valid(index)) return false;
  const UINT old = m_items[index].state;
  const UINT now = (old & ~mask) | (state & mask);
  if (now == old) return true;
  if (NotifyItem(LVN_ITEMCHANGING, index, 0, now, old, LVIF_STATE)) return false;
  if (!Valid(index)) return false;
  m_items[index].state = now;
  NotifyItem(LVN_ITEMCHANGED, index, 0, now, old, LVIF_STATE);
  InvalidateItem(index);
  return true;
}

// Applies the rules that concern several rows, one focus and, with LVS_SINGLESEL, one selection,
// and leaves the writing to SetOneState. Index -1 means every item.
bool ListView::SetItemState(int index, UINT state, UINT mask) {
  if (index == -1) {
    // Every item; focus cannot be given to all of them at once.
    for (int i = 0; i < Count(); ++i) SetOneState(i, state, mask & ~static_cast<UINT>(state & LVIS_FOCUSED ? LVIS_FOCUSED : 0));
    if ((mask & LVIS_FOCUSED) && !(state & LVIS_FOCUSED)) m_focus = -1;
    return true;
  }
  if (!Valid(index)) return false;
  // One focused item; with LVS_SINGLESEL one selected item: the others lose theirs first.
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED) && m_focus != index && Valid(m_focus))
    SetOneState(m_focus, 0, LVIS_FOCUSED);
  if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (Style() & LVS_SINGLESEL))
    for (int i = 0; i < Count(); ++i)
      if (i != index && (m_items[i].state & LVIS_SELECTED)) SetOneState(i, 0, LVIS_SELECTED);
  // Taking focus or selection from other rows has notified the parent, so the index is tested
  // again. If the parent refuses the change, m_focus and m_mark keep their values.
  if (!Valid(index) || !SetOneState(index, state, mask)) return false;
  if (mask & LVIS_FOCUSED) {
    if (m_items[index].state & LVIS_FOCUSED) m_focus = index;
    else if (m_focus == index) m_focus = -1;
  }
  // The last row selected this way becomes the selection mark.
  if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED)) m_mark = index;
  return true;
}

// Looks for the next item after start that has all the wanted state bits; with none wanted, every
// item matches. A start of -1 begins at the first row, and the start item itself is not looked at
// in the row-order searches.
int ListView::GetNextItem(int start, UINT flags) const {
  const UINT want = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
  auto matches = [&](int i) { return (m_items[i].state & want) == want; };
  if (!IsReport() && (flags & (LVNI_ABOVE | LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT))) {
    // The nearest item in that direction that has the wanted state.
    const UINT vk = (flags & LVNI_ABOVE) ? VK_UP : (flags & LVNI_BELOW) ? VK_DOWN : (flags & LVNI_TOLEFT) ? VK_LEFT : VK_RIGHT;
    for (int i = Nearest(start, vk); i >= 0; i = Nearest(i, vk))
      if (matches(i)) return i;
    return -1;
  }
  if (flags & (LVNI_TOLEFT | LVNI_TORIGHT)) return -1;  // rows have nothing beside them
  if (flags & LVNI_ABOVE) {
    // A start beyond the end is cut to the count first: 20 in a list of 10 begins at row 9.
    for (int i = std::min(start, Count()) - 1; i >= 0; --i)
      if (matches(i)) return i;
    return -1;
  }
  for (int i = std::max(start + 1, 0); i < Count(); ++i)
    if (matches(i)) return i;
  return -1;
}

// Searches the rows after start, or from the first row when start is negative. Matching is by
// lParam or by the label without regard to case; with neither kind of flag the result is -1.
int ListView::FindItem(int start, const LVFINDINFOW& find) {
  const int n = Count();
  if (n == 0) return -1;
  const int first = start < 0 ? 0 : start + 1;
  // With 5 rows and start 2, first is 3: without wrapping 2 steps look at 3 and 4, with wrapping 5
  // steps look at 3, 4, 0, 1 and 2, so the start row comes last.
  const int steps = (find.flags & LVFI_WRAP) ? n : n - std::min(first, n);
  const std::u16string wanted = itemview::TextOf(find.psz);
  for (int k = 0; k < steps; ++k) {
    const int i = (first + k) % n;
    if (find.flags & LVFI_PARAM) {
      if (m_items[i].lParam == find.lParam) return i;
    } else if (find.flags & (LVFI_STRING | LVFI_PARTIAL)) {
      if (textEqualNoCase(CellText(i, 0), wanted, (find.flags & LVFI_PARTIAL) != 0)) return i;
    }
  }
  return -1;
}

// Sorts by the caller's function, which sees only the lParam values of two items. Rows that
// compare equal keep their order.
bool ListView::SortItems(PFNLVCOMPARE compare, LPARAM data) {
  if (!compare) return false;
  m_editor.End(false);
  // The mark leaves no trace in the item's state, so it is followed by the item's serial number; 0
  // means there was no mark.
  const uint64_t mark = Valid(m_mark) ? m_items[m_mark].serial : 0;
  std::stable_sort(m_items.begin(), m_items.end(),
                   [&](const Item& a, const Item& b) { return compare(a.lParam, b.lParam, data) < 0; });
  // Both indexes are stale after the sort. Focus is found again by the state bit, the mark by the
  // serial number.
  m_focus = m_mark = -1;
  for (int i = 0; i < Count(); ++i) {
    if (m_items[i].state & LVIS_FOCUSED) m_focus = i;
    if (mark && m_items[i].serial == mark) m_mark = i;
  }
  if (Style() & LVS_AUTOARRANGE) Arrange(LVA_DEFAULT);
  Invalidate();
  return true;
}

// ---- columns ----

int ListView::InsertColumn(int index, const LVCOLUMNW& in) {
  if (index < 0 || !m_header) return -1;
  index = std::min(index, ColumnCount());
  HDITEMW h{};
  h.mask = HDI_FORMAT | HDI_WIDTH;
  // The header gets only the alignment bits; the full format is kept in the Column entry, from
  // which GetColumn returns it.
  h.fmt = HDF_STRING | ((in.mask & LVCF_FMT) ? (in.fmt & LVCFMT_JUSTIFYMASK) : 0);
  h.cxy = (in.mask & LVCF_WIDTH) ? in.cx : 0;
  if (in.mask & LVCF_TEXT) h.mask |= HDI_TEXT, h.pszText = in.pszText;
  if (in.mask & LVCF_ORDER) h.mask |= HDI_ORDER, h.iOrder = in.iOrder;
  if (SendMessage(m_header, HDM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&h)) < 0)
    return -1;
  Column column;
  if (in.mask & LVCF_FMT) column.fmt = in.fmt;
  // Without LVCF_SUBITEM the column takes its own position as sub-item number.
  column.subItem = (in.mask & LVCF_SUBITEM) ? in.iSubItem : index;
  if (in.mask & LVCF_IMAGE) column.image = in.iImage;
  m_columns.insert(m_columns.begin() + index, column);
  // Sub-items follow their columns; the label stays the item's own text in column 0.
  const size_t at = static_cast<size_t>(std::max(index, 1));
  for (Item& item : m_items)
    if (item.sub.size() >= at && ColumnCount() > 1) item.sub.insert(item.sub.begin() + static_cast<ptrdiff_t>(at), SubItem{});
  Invalidate();
  return index;
}

bool ListView::DeleteColumn(int index) {
  if (index < 0 || index >= ColumnCount()) return false;
  SendMessage(m_header, HDM_DELETEITEM, static_cast<WPARAM>(index), 0);
  m_columns.erase(m_columns.begin() + index);
  for (Item& item : m_items) {
    // Short rows may have nothing stored for this column. Deleting column 0 makes the next
    // sub-item the label.
    if (index < static_cast<int>(item.sub.size())) item.sub.erase(item.sub.begin() + index);
    // Other methods read sub[0] without a test, so an item always keeps at least one sub-item.
    if (item.sub.empty()) item.sub.emplace_back();
  }
  Invalidate();
  return true;
}

// Joins two sources: width, order and title come from the header, while format, sub-item number
// and image come from m_columns. The mask in the caller's structure chooses the fields.
bool ListView::GetColumn(int index, LVCOLUMNW* out) const {
  if (!out || index < 0 || index >= ColumnCount()) return false;
  HDITEMW h{};
  h.mask = HDI_WIDTH | HDI_ORDER | ((out->mask & LVCF_TEXT) ? HDI_TEXT : 0);
  // The header writes the title straight into the caller's buffer.
  h.pszText = out->pszText;
  h.cchTextMax = out->cchTextMax;
  SendMessage(m_header, HDM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&h));
  const Column& c = m_columns[index];
  if (out->mask & LVCF_FMT) out->fmt = c.fmt;
  if (out->mask & LVCF_WIDTH) out->cx = h.cxy;
  if (out->mask & LVCF_SUBITEM) out->iSubItem = c.subItem;
  if (out->mask & LVCF_IMAGE) out->iImage = c.image;
  if (out->mask & LVCF_ORDER) out->iOrder = h.iOrder;
  return true;
}

// Splits the change the same way: format, sub-item and image are recorded in m_columns, and what
// the header shows is collected in h.
bool ListView::SetColumn(int index, const LVCOLUMNW& in) {
  if (index < 0 || index >= ColumnCount()) return false;
  Column& c = m_columns[index];
  HDITEMW h{};
  if (in.mask & LVCF_FMT) {
    c.fmt = in.fmt;
    h.mask |= HDI_FORMAT;
    h.fmt = HDF_STRING | (in.fmt & LVCFMT_JUSTIFYMASK);
  }
  if (in.mask & LVCF_WIDTH) h.mask |= HDI_WIDTH, h.cxy = in.cx;
  if (in.mask & LVCF_TEXT) h.mask |= HDI_TEXT, h.pszText = in.pszText;
  if (in.mask & LVCF_ORDER) h.mask |= HDI_ORDER, h.iOrder = in.iOrder;
  if (in.mask & LVCF_SUBITEM) c.subItem = in.iSubItem;
  if (in.mask & LVCF_IMAGE) c.image = in.iImage;
  // A change of sub-item or image alone gives the header nothing to do.
  if (h.mask) SendMessage(m_header, HDM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&h));
  Invalidate();
  return true;
}

int ListView::ColumnWidth(int index) const {
  if (index < 0 || index >= ColumnCount()) return 0;
  HDITEMW h{};
  h.mask = HDI_WIDTH;
  SendMessage(m_header, HDM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&h));
  return h.cxy;
}

// Sets a width in pixels or works one out for the two LVSCW_AUTOSIZE values. The header stores the
// result, and negative widths become 0.
bool ListView::SetColumnWidth(int index, int width) {
  if (index < 0 || index >= ColumnCount()) return false;
  if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
    // The widest cell (the first column with its check box and image), plus the margins.
    int widest = 0;
    for (int i = 0; i < Count(); ++i) {
      // Text 80 pixels wide asks for 92. CellText may have to ask the parent for every row with
      // callback text.
      int w = itemview::TextWidth(m_font, CellText(i, index)) + 12;
      if (index == 0) w += Parts(i).label.left - Parts(i).bounds.left;
      widest = std::max(widest, w);
    }
    // This variant also makes room for the column title with its own margin, so the wider of title
    // and cells wins.
    if (width == LVSCW_AUTOSIZE_USEHEADER) {
      char16_t text[260] = {};
      HDITEMW h{};
      h.mask = HDI_TEXT;
      h.pszText = text;
      h.cchTextMax = 260;
      SendMessage(m_header, HDM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&h));
      widest = std::max(widest, itemview::TextWidth(m_font, text) + 16);
    }
    width = widest;
  }
  HDITEMW h{};
  h.mask = HDI_WIDTH;
  h.cxy = std::max(0, width);
  SendMessage(m_header, HDM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&h));
  Invalidate();
  return true;
}

// Column indexes from left to right as displayed: {2, 0, 1} means that column 2 is drawn first.
// With no columns the header is not asked.
std::vector<int> ListView::ColumnOrder() const {
  std::vector<int> order(static_cast<size_t>(ColumnCount()));
  if (!order.empty()) SendMessage(m_header, HDM_GETORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data()));
  return order;
}

// Changes only the bits in mask, where a mask of 0 stands for all of them, and returns the
// previous style. Work for check boxes and header dragging is done only when the bit really
// changes.
DWORD ListView::SetExtendedStyle(DWORD mask, DWORD style) {
  const DWORD old = m_exStyle;
  if (mask == 0) mask = 0xFFFFFFFFu;
  m_exStyle = (m_exStyle & ~mask) | (style & mask);
  if ((m_exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES)) {
    MakeCheckBoxImages();
    for (Item& item : m_items)
      if (!(item.state & LVIS_STATEIMAGEMASK)) item.state |= INDEXTOSTATEIMAGEMASK(1);
  }
  if (!(m_exStyle & LVS_EX_CHECKBOXES) && (old & LVS_EX_CHECKBOXES)) {
    // Removes the state image of every row, including one that was set by the program and not by a
    // check box.
    for (Item& item : m_items) item.state &= ~static_cast<UINT>(LVIS_STATEIMAGEMASK);
    // Only the control's own check box list is taken out; a state list the program has set stays
    // in place.
    if (m_images[LVSIL_STATE] == m_checkImages) m_images[LVSIL_STATE] = nullptr;
  }
  if ((m_exStyle ^ old) & LVS_EX_HEADERDRAGDROP) {
    const LONG headerStyle = GetWindowLong(m_header, GWL_STYLE);
    SetWindowLong(m_header, GWL_STYLE, (m_exStyle & LVS_EX_HEADERDRAGDROP) ? (headerStyle | HDS_DRAGDROP)
                                                                           : (headerStyle & ~HDS_DRAGDROP));
  }
  MeasureRows();
  Invalidate();
  return old;
}

// Puts a list in one of the slots from LVSIL_NORMAL to LVSIL_STATE and returns the previous one
// without destroying it. Image sizes affect labels and row heights, so both are worked out again
// before arranging.
HIMAGELIST ListView::SetImageList(int which, HIMAGELIST list) {
  if (which < LVSIL_NORMAL || which > LVSIL_STATE) return nullptr;
  HIMAGELIST old = m_images[which];
  m_images[which] = list;
  LabelsChanged();
  MeasureRows();
  if (Style() & LVS_AUTOARRANGE) Arrange(LVA_DEFAULT);
  Invalidate();
  return old;
}

// ---- messages ----

LRESULT ListView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Decoded once for all messages, though only some carry a point or an index. The casts through
  // SHORT keep coordinates negative when the mouse is captured and left of or above the window.
  const POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  const int index = static_cast<int>(wParam);
  switch (message) {
    case WM_CREATE: {
      m_bkColor = m_textBkColor = GetSysColor(COLOR_WINDOW);
      m_textColor = GetSysColor(COLOR_WINDOWTEXT);
      const DWORD style = Style();
      const bool visibleHeader = (style & LVS_TYPEMASK) == LVS_REPORT && !(style & LVS_NOCOLUMNHEADER);
      // The header is created in every view, hidden where it is not shown, because the column
      // methods store widths and titles in it.
      m_header = CreateWindowEx(0, WC_HEADER, u"",
                                WS_CHILD | HDS_HORZ | HDS_FULLDRAG | ((style & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS) |
                                    (visibleHeader ? WS_VISIBLE : HDS_HIDDEN),
                                0, 0, 0, 0, Handle(), nullptr, nullptr, nullptr);
      // Returning -1 from WM_CREATE makes the window creation fail.
      if (!m_header) return -1;
      MeasureRows(true);
      Layout();
      return 0;
    }
    case WM_SIZE:
      Layout();
      if (Style() & LVS_AUTOARRANGE) Arrange(LVA_DEFAULT);
      else ScrollViewTo(m_origin);
      return 0;
    case WM_STYLECHANGED:
      if (static_cast<int>(wParam) == GWL_STYLE && lParam) OnStyleChanged(reinterpret_cast<const STYLESTRUCT*>(lParam)->styleOld);
      return 0;
    case WM_SETFONT:
      m_font = reinterpret_cast<HFONT>(wParam);
      LabelsChanged();
      SendMessage(m_header, WM_SETFONT, wParam, lParam);
      // The new font changes the row height, so rows are measured before the layout that depends
      // on them.
      MeasureRows(true);
      Layout();
      if (lParam) Invalidate();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(m_font);
    case WM_SETREDRAW:
      m_redraw = wParam != 0;
      if (m_redraw) Invalidate();
      return 0;
    // Claims the background as erased, which leaves all drawing to WM_PAINT.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    // The header is a child of this window, so its notifications arrive here.
    case WM_NOTIFY:
      return OnHeaderNotify(reinterpret_cast<NMHDR*>(lParam));
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      NMHDR nm{};
      Notify(nm, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      Invalidate();
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      OnButtonDown(pt, static_cast<UINT>(wParam), message == WM_RBUTTONDOWN);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      OnButtonUp(pt, message == WM_RBUTTONUP);
      return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      OnDoubleClick(pt, message == WM_RBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(pt, static_cast<UINT>(wParam));
      return 0;
    case WM_CAPTURECHANGED:
      // When another window takes the capture, the button release will not arrive here, so the
      // press is given up.
      if (reinterpret_cast<HWND>(lParam) != Handle()) m_pressed = false;
      return 0;
    case WM_MOUSEWHEEL: {
      // One notch is 120. Turning towards the user gives a negative value, so -120 in report view
      // moves the top row 3 down.
      const int notches = static_cast<SHORT>(HIWORD(wParam)) / 120;
      if (IsReport()) ScrollTo(m_top - notches * 3, m_scrollX);
      else if (ViewType() == LVS_LIST) ScrollView(-notches, 0);
      else ScrollView(0, -notches * Spacing().cy);
      return 0;
    }
    case WM_KEYDOWN:
      OnKeyDown(static_cast<UINT>(wParam));
      return 0;

    case LVM_GETBKCOLOR:
      return static_cast<LRESULT>(m_bkColor);
    case LVM_SETBKCOLOR:
      m_bkColor = static_cast<COLORREF>(lParam);
      Invalidate();
      return TRUE;
    case LVM_GETTEXTCOLOR:
      return static_cast<LRESULT>(m_textColor);
    case LVM_SETTEXTCOLOR:
      m_textColor = static_cast<COLORREF>(lParam);
      Invalidate();
      return TRUE;
    case LVM_GETTEXTBKCOLOR:
      return static_cast<LRESULT>(m_textBkColor);
    case LVM_SETTEXTBKCOLOR:
      m_textBkColor = static_cast<COLORREF>(lParam);
      Invalidate();
      return TRUE;
    case LVM_GETIMAGELIST:
      return index >= LVSIL_NORMAL && index <= LVSIL_STATE ? reinterpret_cast<LRESULT>(m_images[index]) : 0;
    case LVM_SETIMAGELIST:
      return reinterpret_cast<LRESULT>(SetImageList(index, reinterpret_cast<HIMAGELIST>(lParam)));
    case LVM_GETITEMCOUNT:
      return Count();
    // Only a hint: it reserves memory and adds no rows.
    case LVM_SETITEMCOUNT:
      m_items.reserve(wParam);
      return TRUE;
    case LVM_INSERTITEMW:
      return lParam ? InsertItem(*reinterpret_cast<const LVITEMW*>(lParam)) : -1;
    case LVM_DELETEITEM:
      return DeleteItem(index);
    case LVM_DELETEALLITEMS:
      return DeleteAllItems();
    case LVM_GETITEMW:
      return GetItem(reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMW:
      return lParam && SetItem(*reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_GETITEMTEXTW: {
      auto* item = reinterpret_cast<LVITEMW*>(lParam);
      if (!item || !Valid(index)) return 0;
      return itemview::CopyText(CellText(index, item->iSubItem), item->pszText, item->cchTextMax);
    }
    // The index comes from wParam and the mask is set here, so only the sub-item and text of the
    // caller's structure are used.
    case LVM_SETITEMTEXTW: {
      auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      if (!item) return FALSE;
      LVITEMW change{};
      change.mask = LVIF_TEXT;
      change.iItem = index;
      change.iSubItem = item->iSubItem;
      change.pszText = item->pszText;
      return SetItem(change);
    }
    case LVM_GETITEMSTATE:
      return Valid(index) ? static_cast<LRESULT>(m_items[index].state & static_cast<UINT>(lParam)) : 0;
    // wParam may be -1 here, which SetItemState takes as every item.
    case LVM_SETITEMSTATE: {
      auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      return item && SetItemState(static_cast<int>(static_cast<INT_PTR>(wParam)), item->state, item->stateMask);
    }
    case LVM_GETNEXTITEM:
      return GetNextItem(static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<UINT>(lParam));
    case LVM_FINDITEMW:
      return lParam ? FindItem(static_cast<int>(static_cast<INT_PTR>(wParam)), *reinterpret_cast<LVFINDINFOW*>(lParam))
                    : -1;
    case LVM_SORTITEMS:
      return SortItems(reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam));
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(m_items.begin(), m_items.end(), [](const Item& i) { return (i.state & LVIS_SELECTED) != 0; });
    case LVM_GETSELECTIONMARK:
      return m_mark;
    case LVM_SETSELECTIONMARK: {
      const int old = m_mark;
      // -1 clears the mark; an index outside the list leaves it as it was. The old mark is
      // returned in both cases.
      m_mark = static_cast<int>(lParam) >= -1 && static_cast<int>(lParam) < Count() ? static_cast<int>(lParam) : m_mark;
      return old;
    }
    case LVM_INSERTCOLUMNW:
      return lParam ? InsertColumn(index, *reinterpret_cast<const LVCOLUMNW*>(lParam)) : -1;
    case LVM_DELETECOLUMN:
      return DeleteColumn(index);
    case LVM_GETCOLUMNW:
      return GetColumn(index, reinterpret_cast<LVCOLUMNW*>(lParam));
    case LVM_SETCOLUMNW:
      return lParam && SetColumn(index, *reinterpret_cast<const LVCOLUMNW*>(lParam));
    case LVM_GETCOLUMNWIDTH:
      return ViewType() == LVS_LIST ? SmallSpacing().cx : ColumnWidth(index);
    case LVM_SETCOLUMNWIDTH:
      if (ViewType() == LVS_LIST) {
        // The list view's one column width; the autosize values go back to the widest label.
        if (index != 0) return FALSE;
        // The autosize values are negative and therefore end up as 0.
        m_listColumnWidth = std::max(0, static_cast<int>(static_cast<SHORT>(LOWORD(lParam))));
        ScrollViewTo(m_origin);
        Invalidate();
        return TRUE;
      }
      // The cast through SHORT keeps the negative autosize values recognizable to SetColumnWidth.
      return SetColumnWidth(index, static_cast<SHORT>(LOWORD(lParam)));
    case LVM_SETCOLUMNORDERARRAY: {
      const BOOL ok = static_cast<BOOL>(SendMessage(m_header, HDM_SETORDERARRAY, wParam, lParam));
      Invalidate();
      return ok;
    }
    case LVM_GETCOLUMNORDERARRAY:
      return SendMessage(m_header, HDM_GETORDERARRAY, wParam, lParam);
    case LVM_GETHEADER:
      return reinterpret_cast<LRESULT>(m_header);
    case LVM_SETEXTENDEDLISTVIEWSTYLE:
      return static_cast<LRESULT>(SetExtendedStyle(static_cast<DWORD>(wParam), static_cast<DWORD>(lParam)));
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return static_cast<LRESULT>(m_exStyle);
    case LVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      // On input the left field says which part of the item is wanted; it is read before the
      // rectangle is overwritten.
      return r && ItemRect(index, r->left, r);
    }
    case LVM_GETSUBITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      // Here top carries the sub-item and left the wanted part.
      return r && SubItemRect(index, r->top, r->left, r);
    }
    case LVM_HITTEST:
      return lParam ? HitTest(reinterpret_cast<LVHITTESTINFO*>(lParam), false) : -1;
    case LVM_SUBITEMHITTEST:
      return lParam ? HitTest(reinterpret_cast<LVHITTESTINFO*>(lParam), true) : -1;
    case LVM_ENSUREVISIBLE:
      return EnsureVisible(index, lParam != 0);
    case LVM_SCROLL:
      if (!IsReport()) return ScrollView(static_cast<int>(wParam), static_cast<int>(lParam)), TRUE;
      // Report view scrolls by whole rows while the message gives pixels: 40 with rows of 17 moves
      // 2 rows. A row height of 0 moves none.
      ScrollTo(m_top + (RowHeight() ? static_cast<int>(lParam) / RowHeight() : 0), m_scrollX + static_cast<int>(wParam));
      return TRUE;
    case LVM_GETTOPINDEX:
      // Whole columns scrolled off times the rows in each: an origin of 240 with columns 120 wide
      // and 10 rows per column gives item 20.
      if (ViewType() == LVS_LIST) return std::min(Count(), m_origin.x / std::max<int>(1, SmallSpacing().cx) * PerColumn());
      return Count() && IsReport() ? m_top : 0;
    case LVM_GETITEMPOSITION: {
      auto* pt = reinterpret_cast<POINT*>(lParam);
      if (!pt || !Valid(index)) return FALSE;
      *pt = ViewPosition(index);
      return TRUE;
    }
    case LVM_SETITEMPOSITION:
      return SetItemPosition(index, POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
    case LVM_SETITEMPOSITION32:
      return lParam && SetItemPosition(index, *reinterpret_cast<const POINT*>(lParam));
    case LVM_ARRANGE:
      if (ViewType() != LVS_ICON && ViewType() != LVS_SMALLICON) return FALSE;
      Arrange(static_cast<UINT>(wParam));
      return TRUE;
    case LVM_GETORIGIN: {
      auto* pt = reinterpret_cast<POINT*>(lParam);
      if (!pt) return FALSE;
      *pt = Origin();
      return ViewType() == LVS_ICON || ViewType() == LVS_SMALLICON;
    }
    case LVM_GETVIEWRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || (ViewType() != LVS_ICON && ViewType() != LVS_SMALLICON)) return FALSE;
      *r = ViewExtent();
      // The extent is in view coordinates; taking off the scroll origin turns it into client
      // coordinates.
      OffsetRect(r, -m_origin.x, -m_origin.y);
      return TRUE;
    }
    case LVM_GETITEMSPACING: {
      const SIZE spacing = wParam ? SmallSpacing() : IconSpacing();
      return MAKELONG(spacing.cx, spacing.cy);
    }
    case LVM_GETCOUNTPERPAGE:
      return CountPerPage();
    case LVM_REDRAWITEMS:
      // Both ends are cut to existing rows, so a range that is too large costs nothing extra.
      for (int i = std::max(0, index); i <= std::min(static_cast<int>(lParam), Count() - 1); ++i) InvalidateItem(i);
      return TRUE;
    case LVM_UPDATE:
      InvalidateItem(index);
      // Repaints at once instead of waiting for the next WM_PAINT from the queue.
      UpdateWindow(Handle());
      return Valid(index);
    case LVM_GETSTRINGWIDTHW:
      return itemview::TextWidth(m_font, itemview::TextOf(reinterpret_cast<LPCWSTR>(lParam)));
    case LVM_EDITLABELW:
      return reinterpret_cast<LRESULT>(EditLabel(index));
    case LVM_GETEDITCONTROL:
      return reinterpret_cast<LRESULT>(m_editor.Window());
    case LVM_CREATEDRAGIMAGE:
      return reinterpret_cast<LRESULT>(CreateDragImage(index, reinterpret_cast<POINT*>(lParam)));
    // Runs while the window still exists, so the parent gets the delete notifications and can
    // release its item data.
    case WM_DESTROY:
      m_editor.End(false);
      DeleteAllItems();
      return Default(message, wParam, lParam);
    default:
      return Default(message, wParam, lParam);
  }
}

}  // namespace vyn
