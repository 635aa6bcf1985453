// The header control "SysHeader32": a row of column captions that the user clicks, resizes by
// dragging a divider and, with HDS_DRAGDROP, reorders by dragging.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Control.h"
#include "ListViewCommon.h"
#include "platform/ui_display.h"
#include "platform/ui_input.h"
#include "platform/ui_listview.h"
#include "platform/ui_rect.h"

namespace {

namespace iv = vyn::itemview;

constexpr int kDividerGrip = 4;  // pixels either side of a divider that start tracking
// Tested with >=, so a horizontal move of 4 pixels is still a click and one of 5 asks to start a
// drag.
constexpr int kDragStart = 5;    // pixels the pointer moves before a click becomes a drag

class Header : public vyn::PaintedControl {
 public:
  explicit Header(HWND hwnd) : PaintedControl(hwnd) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Item {
    int cxy = 0;
    std::u16string text;
    HBITMAP hbm = nullptr;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM lParam = 0;
    int iImage = 0;
  };
  // What the held left button is doing: pressing an item, moving a divider or reordering.
  // OnButtonDown enters Press or Track, OnMouseMove can turn Press into Drag, and EndMode or a
  // lost capture goes back to None.
  enum class Mode { None, Press, Track, Drag };

  int Count() const { return static_cast<int>(m_items.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  int OrderOf(int index) const;
  RECT ItemRect(int index) const;
  // The item under a client point and what part of it.
  int HitTest(POINT pt, UINT* flags) const;
  // The display position a dragged item would take when dropped at x.
  int DropOrder(int x) const;

  int Insert(int index, const HDITEMW& item);
  bool Delete(int index);
  bool Get(int index, HDITEMW* item) const;
  // Applies a change with HDN_ITEMCHANGING/HDN_ITEMCHANGED around it; false when refused.
  bool Set(int index, const HDITEMW& item);
  void Apply(int index, const HDITEMW& item);
  LRESULT NotifyItem(UINT code, int index, HDITEMW* item, int button = 0);
  bool SetOrder(const int* order, int count);

  void Paint() override;
  void PaintItem(HDC dc, int index);
  void OnButtonDown(POINT pt);
  void OnMouseMove(POINT pt);
  void OnButtonUp(POINT pt);
  void OnDoubleClick(POINT pt);
  void EndMode();
  int Height() const { return iv::LineHeight(m_font) + 8; }

  std::vector<Item> m_items;
  // A permutation of the item indexes, of the same length as m_items. Insert and Delete must
  // renumber it, since painting, hit testing and rectangles all walk it from left to right.
  std::vector<int> m_order;  // display position -> item index
  HIMAGELIST m_images = nullptr;
  Mode m_mode = Mode::None;
  // Counts only while m_mode is not None; EndMode leaves the old value in place, so test the mode
  // first.
  int m_active = -1;  // the item pressed, tracked or dragged
  // Whether the pressed item looks sunken and would report a click on release. It becomes true
  // only with HDS_BUTTONS.
  bool m_pressedInside = false;
  POINT m_down{0, 0};
  // The width when tracking began. Each move works from it and m_down, so clamping at zero does
  // not build up an error.
  int m_startWidth = 0;
  int m_trackWidth = 0;
  // The display position under the dragged item, or -1 when there is no drag.
  int m_dropOrder = -1;
};

const vyn::SystemClass kHeaderClass(WC_HEADER, vyn::ControlProc<Header>);

int Header::OrderOf(int index) const {
  auto it = std::find(m_order.begin(), m_order.end(), index);
  return it == m_order.end() ? -1 : static_cast<int>(it - m_order.begin());
}

// Adds up the widths in display order until the item is reached, so the cost grows with its
// position. An index that is not in the order gives an empty rectangle at the origin.
RECT Header::ItemRect(int index) const {
  RECT client;
  GetClientRect(Handle(), &client);
  int x = 0;
  for (int i : m_order) {
    if (i == index) return RECT{x, 0, x + m_items[i].cxy, client.bottom};
    x += m_items[i].cxy;
  }
  return RECT{0, 0, 0, 0};
}

int Header::HitTest(POINT pt, UINT* flags) const {
  RECT client;
  GetClientRect(Handle(), &client);
  *flags = 0;
  if (pt.y < 0) *flags |= HHT_ABOVE;
  if (pt.y >= client.bottom) *flags |= HHT_BELOW;
  if (pt.x < 0) *flags |= HHT_TOLEFT;
  if (pt.x >= client.right) *flags |= HHT_TORIGHT;
  // Outside the client area the flags tell the sides, two at once at a corner, and no item is
  // looked for.
  if (*flags) return -1;
  // A divider wins over the item it bounds; the rightmost divider at a point is taken so that
  // a zero-width item can still be widened.
  int x = 0, divider = -1;
  for (int i : m_order) {
    x += m_items[i].cxy;
    // There is no break, so a later match replaces an earlier one. With widths 100 and 0 both
    // dividers lie at x = 100, and a point at 98 yields the second item, which can then be dragged
    // open.
    if (pt.x >= x - kDividerGrip && pt.x < x + kDividerGrip) divider = i;
  }
  if (divider >= 0) {
    *flags = HHT_ONDIVIDER;
    return divider;
  }
  x = 0;
  for (int i : m_order) {
    if (pt.x >= x && pt.x < x + m_items[i].cxy) {
      *flags = HHT_ONHEADER;
      return i;
    }
    x += m_items[i].cxy;
  }
  *flags = HHT_NOWHERE;
  return -1;
}

int Header::DropOrder(int x) const {
  int left = 0, position = 0;
  for (int i : m_order) {
    // The middle of each item is the boundary. With three items 100 wide, x = 120 passes the first
    // middle at 50 but not the second at 150 and gives position 1; x = 260 passes all three and
    // gives the last position, 2.
    if (x < left + m_items[i].cxy / 2) return position;
    left += m_items[i].cxy;
    ++position;
  }
  return Count() - 1;
}

// The index is clamped, so one past the end appends. No change notifications are sent, unlike in
// Set.
int Header::Insert(int index, const HDITEMW& in) {
  index = std::clamp(index, 0, Count());
  // Items from the insertion point on move up by one, so their entries do too. Inserting at 1 into
  // the order 2, 0, 1 first gives 3, 0, 2, and then 3, 1, 0, 2 with the new item in place.
  for (int& i : m_order)
    if (i >= index) ++i;
  m_items.insert(m_items.begin() + index, Item{});
  int position = index;
  // Count() already includes the new item here, so the last allowed position is the current end of
  // m_order.
  if ((in.mask & HDI_ORDER) && in.iOrder >= 0) position = std::min(in.iOrder, Count() - 1);
  m_order.insert(m_order.begin() + std::min(position, static_cast<int>(m_order.size())), index);
  Apply(index, in);
  InvalidateRect(Handle(), nullptr, TRUE);
  return index;
}

bool Header::Delete(int index) {
  if (!Valid(index)) return false;
  // The entry is taken out before the higher indexes close up. Deleting item 0 from the order 2,
  // 0, 1 leaves 2, 1, which becomes 1, 0.
  m_order.erase(m_order.begin() + OrderOf(index));
  for (int& i : m_order)
    if (i > index) --i;
  m_items.erase(m_items.begin() + index);
  InvalidateRect(Handle(), nullptr, TRUE);
  return true;
}

// Fills only the fields that the caller's mask asks for and leaves the rest untouched. For text
// the caller must supply the buffer and its size.
bool Header::Get(int index, HDITEMW* out) const {
  if (!Valid(index) || !out) return false;
  const Item& item = m_items[index];
  if (out->mask & HDI_WIDTH) out->cxy = item.cxy;
  if (out->mask & HDI_TEXT) iv::CopyText(item.text, out->pszText, out->cchTextMax);
  if (out->mask & HDI_FORMAT) out->fmt = item.fmt;
  if (out->mask & HDI_LPARAM) out->lParam = item.lParam;
  if (out->mask & HDI_BITMAP) out->hbm = item.hbm;
  if (out->mask & HDI_IMAGE) out->iImage = item.iImage;
  if (out->mask & HDI_ORDER) out->iOrder = OrderOf(index);
  return true;
}

// Copies the masked fields without notifying or repainting; callers do both where wanted. The
// index must be valid. A negative width becomes 0.
void Header::Apply(int index, const HDITEMW& in) {
  Item& item = m_items[index];
  if (in.mask & HDI_WIDTH) item.cxy = std::max(0, in.cxy);
  if (in.mask & HDI_TEXT) item.text = iv::TextOf(in.pszText);
  if (in.mask & HDI_FORMAT) item.fmt = in.fmt;
  if (in.mask & HDI_LPARAM) item.lParam = in.lParam;
  if (in.mask & HDI_BITMAP) item.hbm = in.hbm;
  if (in.mask & HDI_IMAGE) item.iImage = in.iImage;
  // A position out of range is ignored. The item is removed first, so the position counts in the
  // order without it: moving item 0 to position 2 in 0, 1, 2 gives 1, 2, 0.
  if ((in.mask & HDI_ORDER) && in.iOrder >= 0 && in.iOrder < Count()) {
    m_order.erase(m_order.begin() + OrderOf(index));
    m_order.insert(m_order.begin() + in.iOrder, index);
  }
}

LRESULT Header::NotifyItem(UINT code, int index, HDITEMW* item, int button) {
  NMHEADERW nm{};
  nm.iItem = index;
  nm.iButton = button;
  nm.pitem = item;
  return Notify(nm.hdr, code);
}

bool Header::Set(int index, const HDITEMW& in) {
  if (!Valid(index)) return false;
  // The parent gets a copy through a writable pointer, so whatever it changes there does not reach
  // Apply, which uses the caller's data.
  HDITEMW change = in;
  // A nonzero answer refuses the change, and nothing has been altered by then.
  if (NotifyItem(HDN_ITEMCHANGINGW, index, &change)) return false;
  Apply(index, in);
  change = in;
  NotifyItem(HDN_ITEMCHANGEDW, index, &change);
  InvalidateRect(Handle(), nullptr, TRUE);
  return true;
}

bool Header::SetOrder(const int* order, int count) {
  if (!order || count != Count()) return false;
  std::vector<int> sorted(order, order + count);
  // Sorted, a valid order must read 0, 1, 2 and so on. The order 2, 0, 1 passes; 0, 0, 2 fails at
  // the second place. This keeps duplicates and bad indexes out of m_order, whose entries are used
  // as indexes without a check.
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < count; ++i)
    if (sorted[i] != i) return false;
  m_order.assign(order, order + count);
  InvalidateRect(Handle(), nullptr, TRUE);
  return true;
}

void Header::PaintItem(HDC dc, int index) {
  const Item& item = m_items[index];
  RECT r = ItemRect(index);
  if (item.fmt & HDF_OWNERDRAW) {
    DRAWITEMSTRUCT dis{ODT_HEADER, static_cast<UINT>(Id()), static_cast<UINT>(index), ODA_DRAWENTIRE,
                       (m_mode == Mode::Press && m_active == index && m_pressedInside) ? UINT{ODS_SELECTED} : 0u,
                       Handle(), dc, r, static_cast<ULONG_PTR>(item.lParam)};
    // The parent draws the whole item, edge included, and finds the item's lParam in itemData.
    // Nothing below runs for it.
    SendMessage(Parent(), WM_DRAWITEM, static_cast<WPARAM>(Id()), reinterpret_cast<LPARAM>(&dis));
    return;
  }
  const bool pressed = m_mode == Mode::Press && m_active == index && m_pressedInside;
  RECT edge = r;
  DrawEdge(dc, &edge, pressed ? BDR_SUNKENOUTER : (BDR_RAISEDINNER | BDR_RAISEDOUTER), BF_RECT | BF_MIDDLE | BF_SOFT);
  // The room left for the content. Each picture below cuts its share from it, so the order of the
  // steps decides the layout and the text gets what remains. An item from 0 to 100 starts with 6
  // to 94, or 7 to 94 when pressed.
  RECT inner{r.left + 6 + (pressed ? 1 : 0), r.top + (pressed ? 1 : 0), r.right - 6, r.bottom};
  // Pictures: image-list image on the left, bitmap on the left or right, sort arrow right.
  if ((item.fmt & HDF_IMAGE) && m_images) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(m_images, &cx, &cy);
    ImageList_Draw(m_images, item.iImage, dc, inner.left, inner.top + (r.bottom - r.top - cy) / 2, ILD_TRANSPARENT);
    inner.left += cx + 4;
  }
  if ((item.fmt & HDF_BITMAP) && item.hbm) {
    BITMAP bm{};
    GetObjectW(item.hbm, sizeof(bm), &bm);
    // The bitmap is cut to the room left and never stretched; with no room left the width is 0.
    const int w = std::min<int>(bm.bmWidth, std::max<LONG>(0, inner.right - inner.left));
    const int x = (item.fmt & HDF_BITMAP_ON_RIGHT) ? inner.right - w : inner.left;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, item.hbm);
    BitBlt(dc, x, r.top + (r.bottom - r.top - bm.bmHeight) / 2, w, bm.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    if (item.fmt & HDF_BITMAP_ON_RIGHT) inner.right -= w + 4;
    else inner.left += w + 4;
  }
  if (item.fmt & (HDF_SORTUP | HDF_SORTDOWN)) {
    // The arrow is 8 wide and 4 high against the right end of the room. With that end at 94 it
    // spans 86 to 94, and the text must then stop at 82.
    const int cx = inner.right - 4, cy = (r.top + r.bottom) / 2;
    const bool up = (item.fmt & HDF_SORTUP) != 0;
    POINT tri[3] = {{cx - 4, up ? cy + 2 : cy - 2}, {cx + 4, up ? cy + 2 : cy - 2}, {cx, up ? cy - 2 : cy + 2}};
    HBRUSH brush = GetSysColorBrush(COLOR_BTNSHADOW);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, tri, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    inner.right -= 12;
  }
  // The caption is also drawn when the format names neither text nor a picture, so an item with
  // just an alignment still shows its text.
  if ((item.fmt & HDF_STRING) || !(item.fmt & (HDF_BITMAP | HDF_IMAGE))) {
    UINT align = DT_LEFT;
    if ((item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER) align = DT_CENTER;
    if ((item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT) align = DT_RIGHT;
    SetTextColor(dc, GetSysColor(IsWindowEnabled(Handle()) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawText(dc, item.text.c_str(), static_cast<int>(item.text.size()), &inner,
             align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
}

void Header::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Handle(), &ps);
  RECT client;
  GetClientRect(Handle(), &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ oldFont = SelectObject(dc, iv::FontOr(m_font));
  SetBkMode(dc, TRANSPARENT);
  for (int i : m_order) PaintItem(dc, i);
  // The mark comes after the items, which would otherwise paint over it. It is two pixels wide
  // around the edge, or one at the left end of the window, where it is cut at 0.
  if (m_mode == Mode::Drag && m_dropOrder >= 0) {
    // The place where the dragged item would land.
    const int x = m_dropOrder < Count() ? ItemRect(m_order[m_dropOrder]).left : ItemRect(m_order.back()).right;
    RECT mark{std::max(0, x - 1), 0, x + 1, client.bottom};
    FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  SelectObject(dc, oldFont);
  EndPaint(Handle(), &ps);
}

void Header::OnButtonDown(POINT pt) {
  UINT flags = 0;
  const int index = HitTest(pt, &flags);
  if (index < 0) return;
  m_down = pt;
  m_active = index;
  if (flags & HHT_ONDIVIDER) {
    HDITEMW item{};
    item.mask = HDI_WIDTH;
    item.cxy = m_items[index].cxy;
    // The refusal comes before the mode and the capture are set, so there is nothing to undo.
    if (NotifyItem(HDN_BEGINTRACKW, index, &item)) return;  // the parent refused
    m_mode = Mode::Track;
    m_startWidth = m_trackWidth = m_items[index].cxy;
  } else if (Style() & (HDS_BUTTONS | HDS_DRAGDROP)) {
    m_mode = Mode::Press;
    m_pressedInside = (Style() & HDS_BUTTONS) != 0;
  } else {
    return;
  }
  // With the capture, moves and the release still arrive when the pointer leaves the header, and
  // the mode can end properly.
  SetCapture(Handle());
  InvalidateRect(Handle(), nullptr, TRUE);
}

void Header::OnMouseMove(POINT pt) {
  if (m_mode == Mode::Track) {
    // With a start width of 80, a move 30 to the left gives 50, and one 90 to the left stops at 0
    // instead of going negative.
    m_trackWidth = std::max(0, static_cast<int>(m_startWidth + pt.x - m_down.x));
    HDITEMW item{};
    item.mask = HDI_WIDTH;
    item.cxy = m_trackWidth;
    if (NotifyItem(HDN_TRACKW, m_active, &item)) {
      EndMode();
      return;
    }
    // With HDS_FULLDRAG the item follows the pointer, with the change notifications on each move.
    // Without it the width waits in m_trackWidth until the button is released.
    if (Style() & HDS_FULLDRAG) Set(m_active, item);
  } else if (m_mode == Mode::Press) {
    if ((Style() & HDS_DRAGDROP) && std::abs(pt.x - m_down.x) >= kDragStart) {
      // A refusal leaves the mode at Press, so the next move past the threshold asks again.
      if (!NotifyItem(HDN_BEGINDRAG, m_active, nullptr)) {
        m_mode = Mode::Drag;
        m_dropOrder = DropOrder(pt.x);
        InvalidateRect(Handle(), nullptr, TRUE);
      }
      return;
    }
    const RECT r = ItemRect(m_active);
    const bool inside = (Style() & HDS_BUTTONS) && PtInRect(&r, pt);
    // Repaints only when the pointer crosses the edge of the pressed item, not on every move.
    if (inside != m_pressedInside) {
      m_pressedInside = inside;
      InvalidateRect(Handle(), nullptr, TRUE);
    }
  } else if (m_mode == Mode::Drag) {
    const int order = DropOrder(pt.x);
    if (order != m_dropOrder) {
      m_dropOrder = order;
      InvalidateRect(Handle(), nullptr, TRUE);
    }
  }
}

void Header::OnButtonUp(POINT pt) {
  // Copied before EndMode, which resets the mode and the drop position. Ending the mode first also
  // means the parent's handlers run with the header idle and the capture released.
  const Mode mode = m_mode;
  const int index = m_active;
  const int drop = m_dropOrder;
  const RECT r = ItemRect(index);
  const bool inside = m_pressedInside && PtInRect(&r, pt);
  EndMode();
  if (!Valid(index)) return;
  if (mode == Mode::Track) {
    HDITEMW item{};
    item.mask = HDI_WIDTH;
    item.cxy = m_trackWidth;
    if (!NotifyItem(HDN_ENDTRACKW, index, &item)) {
      // The parent may have written into the item during the notification, so the tracked width is
      // put back before it is applied.
      item.mask = HDI_WIDTH;
      item.cxy = m_trackWidth;
      Set(index, item);
    }
  } else if (mode == Mode::Press && inside) {
    NotifyItem(HDN_ITEMCLICKW, index, nullptr);
  } else if (mode == Mode::Drag) {
    HDITEMW item{};
    item.mask = HDI_ORDER;
    item.iOrder = drop;
    // Only an accepted drop changes the order. Apply removes the item and puts it in at the new
    // position, without the item change notifications of Set.
    if (!NotifyItem(HDN_ENDDRAG, index, &item) && drop >= 0) {
      Apply(index, item);
      InvalidateRect(Handle(), nullptr, TRUE);
      // The owner (a list view) repaints its columns in the new order.
      if (HWND parent = Parent()) InvalidateRect(parent, nullptr, TRUE);
    }
  }
}

void Header::OnDoubleClick(POINT pt) {
  UINT flags = 0;
  const int index = HitTest(pt, &flags);
  if (index < 0) return;
  // Starts no mode, so the button release that follows finds None and reports no click.
  NotifyItem((flags & HHT_ONDIVIDER) ? HDN_DIVIDERDBLCLICKW : HDN_ITEMDBLCLICKW, index, nullptr);
}

void Header::EndMode() {
  const bool had = m_mode != Mode::None;
  // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED
  // straight back into WindowProc.
  m_mode = Mode::None;
  m_dropOrder = -1;
  if (had) {
    if (GetCapture() == Handle()) ReleaseCapture();
    InvalidateRect(Handle(), nullptr, TRUE);
  }
}

LRESULT Header::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Read as signed values, since a captured pointer left of or above the header gives negative
  // coordinates. It has a meaning only for the mouse messages.
  const POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  switch (message) {
    case HDM_GETITEMCOUNT:
      return Count();
    case HDM_INSERTITEMW:
      return lParam ? Insert(static_cast<int>(wParam), *reinterpret_cast<const HDITEMW*>(lParam)) : -1;
    case HDM_DELETEITEM:
      return Delete(static_cast<int>(wParam));
    case HDM_GETITEMW:
      return Get(static_cast<int>(wParam), reinterpret_cast<HDITEMW*>(lParam));
    case HDM_SETITEMW:
      return lParam && Set(static_cast<int>(wParam), *reinterpret_cast<const HDITEMW*>(lParam));
    case HDM_LAYOUT: {
      auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
      if (!layout || !layout->prc || !layout->pwpos) return FALSE;
      // A hidden header takes no height. Otherwise it gets the top strip and the caller's
      // rectangle shrinks to the rest: a height of 24 in a rectangle from 0 to 200 leaves 24 to
      // 200.
      const int height = (Style() & HDS_HIDDEN) ? 0 : Height();
      RECT& r = *layout->prc;
      *layout->pwpos = WINDOWPOS{Handle(), nullptr, r.left, r.top, r.right - r.left, height, SWP_NOZORDER};
      r.top += height;
      return TRUE;
    }
    case HDM_HITTEST: {
      auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
      if (!info) return -1;
      info->iItem = HitTest(info->pt, &info->flags);
      return info->iItem;
    }
    case HDM_GETITEMRECT:
      if (!Valid(static_cast<int>(wParam)) || !lParam) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = ItemRect(static_cast<int>(wParam));
      return TRUE;
    case HDM_SETIMAGELIST: {
      HIMAGELIST old = m_images;
      m_images = reinterpret_cast<HIMAGELIST>(lParam);
      InvalidateRect(Handle(), nullptr, TRUE);
      // The previous list goes back to the caller; the header does not destroy it.
      return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(m_images);
    case HDM_ORDERTOINDEX:
      // A position past the end comes back unchanged instead of as an error.
      return wParam < m_order.size() ? m_order[wParam] : static_cast<LRESULT>(wParam);
    case HDM_GETORDERARRAY:
      // wParam is the room in the caller's array. Too little copies nothing; otherwise exactly
      // Count() entries are written.
      if (!lParam || static_cast<int>(wParam) < Count()) return FALSE;
      std::copy(m_order.begin(), m_order.end(), reinterpret_cast<int*>(lParam));
      return TRUE;
    case HDM_SETORDERARRAY:
      return SetOrder(reinterpret_cast<const int*>(lParam), static_cast<int>(wParam));
    case WM_LBUTTONDOWN:
      OnButtonDown(pt);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(pt);
      return 0;
    case WM_LBUTTONUP:
      OnButtonUp(pt);
      return 0;
    case WM_LBUTTONDBLCLK:
      OnDoubleClick(pt);
      return 0;
    case WM_RBUTTONUP: {
      NMHDR nm{};
      Notify(nm, NM_RCLICK);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window took the capture or it was released, so the action is dropped without
      // applying a width or an order. EndMode is not needed, as there is no capture left to
      // release.
      if (reinterpret_cast<HWND>(lParam) != Handle()) {
        m_mode = Mode::None;
        m_dropOrder = -1;
        InvalidateRect(Handle(), nullptr, TRUE);
      }
      return 0;
    default:
      return PaintedDefault(message, wParam, lParam);
  }
}

}  // namespace
