// The list-view control's icon, small-icon and list views: where items lie, their arrangement
// on a grid, scrolling, hit testing, moving between items and painting.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "ListViewPrivate.h"
#include "platform/ui_display.h"
#include "platform/ui_input.h"
#include "platform/ui_rect.h"

namespace vyn {

namespace {

// Places items in view coordinates, from their stored pos in the icon and small-icon views and
// from their index in the list view, then subtracts m_origin to reach client coordinates. Hit
// testing, scroll limits and painting all work from the part rectangles built on those places, so
// they agree with one another. Arranging and placing write the positions, while scrolling requests
// pass through ScrollViewTo, which clamps the origin to the content. Texts may be fetched from the
// parent window, and painting checks the item index again after such calls.
constexpr int kIconPad = 4;      // around the icon in its cell
constexpr int kLabelMargin = 2;  // around the text of a label
constexpr int kMinIconSpacing = 75;
constexpr int kLabelLines = 2;   // lines a label under an icon wraps to

// CLR_NONE and CLR_DEFAULT are markers rather than colours, so painting must not create a brush or
// set a text colour from them.
bool isColor(COLORREF c) { return c != CLR_NONE && c != CLR_DEFAULT; }

// The width and height a label takes in `width` pixels, wrapped at words or on one line.
SIZE measureLabel(HFONT font, const std::u16string& text, int width, bool wrap) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, itemview::FontOr(font));
  // DT_CALCRECT draws nothing and rewrites this rectangle. A single line, or one word too long to
  // wrap, can come out wider than the width asked for, so the caller has to limit it.
  RECT r{0, 0, std::max(1, width), 0};
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r,
           DT_CALCRECT | DT_NOPREFIX | (wrap ? DT_WORDBREAK | DT_CENTER : DT_SINGLELINE));
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// The n-th cell of a grid filled row by row (or column by column) across the client area.
POINT gridCell(int n, SIZE cell, const RECT& client, bool columnMajor) {
  if (columnMajor) {
    // Only whole cells count, and there is at least one per column, which also keeps the divisor
    // from being zero. With a height of 300 and cells of 100, three fit, so n = 4 lands in column
    // 1, row 1.
    const int per = std::max(1, static_cast<int>(client.bottom) / std::max(1, static_cast<int>(cell.cy)));
    return POINT{(n / per) * cell.cx, (n % per) * cell.cy};
  }
  const int per = std::max(1, static_cast<int>(client.right) / std::max(1, static_cast<int>(cell.cx)));
  return POINT{(n % per) * cell.cx, (n / per) * cell.cy};
}

// Rounds to the nearest multiple, with halves handled alike on both sides of zero. For step 75, 40
// becomes (40 + 37) / 75 * 75 = 75 and -40 becomes -75; a step of zero or less leaves the value
// alone.
int roundTo(int value, int step) {
  if (step <= 0) return value;
  const int half = value >= 0 ? step / 2 : -step / 2;
  return (value + half) / step * step;
}

RECT clientOf(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return r;
}

}  // namespace

// ---- geometry ----

std::u16string ListView::LabelText(int index) const {
  // Callback texts come from the parent; what it answers is cached as CellText does.
  return const_cast<ListView*>(this)->CellText(index, 0);
}

// Room for two label lines is reserved whatever the labels hold, so all cells are equal. A
// 32-pixel icon with 13-pixel lines gives max(75, 48) = 75 wide and 32 + 12 + 26 + 4 = 74 high.
SIZE ListView::IconSpacing() const {
  SIZE icon = itemview::ImageSize(m_images[LVSIL_NORMAL]);
  if (!m_images[LVSIL_NORMAL]) icon = SIZE{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
  const int line = itemview::LineHeight(m_font);
  return SIZE{std::max<int>(kMinIconSpacing, icon.cx + 4 * kIconPad),
              icon.cy + 3 * kIconPad + kLabelLines * line + 2 * kLabelMargin};
}

SIZE ListView::SmallSpacing() const {
  if (ViewType() == LVS_LIST && m_listColumnWidth > 0) return SIZE{m_listColumnWidth, RowHeight()};
  // A negative value means the labels have not been measured. Measuring asks for every item's
  // text, so the result is kept; an empty view stores 0, which counts as measured.
  if (m_widestLabel < 0) {
    int widest = 0;
    for (int i = 0; i < Count(); ++i) widest = std::max(widest, itemview::TextWidth(m_font, LabelText(i)));
    m_widestLabel = widest;
  }
  const int images = itemview::ImageSize(m_images[LVSIL_STATE]).cx + itemview::ImageSize(m_images[LVSIL_SMALL]).cx;
  // The padding is wider than what SmallParts uses. With 16 pixels of images and a widest label of
  // 50 the cell is 80, while that label ends at 2 + 16 + 50 + 4 + 2 = 74, leaving a gap before the
  // next column.
  return SIZE{images + m_widestLabel + 4 * kLabelMargin + 2 + kIconPad, RowHeight()};
}

// Rows only partly in view do not count. The result is used as a divisor, so it must stay at least
// 1 however low the window is.
int ListView::PerColumn() const { return std::max(1, static_cast<int>(clientOf(Handle()).bottom) / std::max(1, RowHeight())); }

POINT ListView::Origin() const { return IsReport() ? POINT{0, 0} : m_origin; }

// The index must be valid, as it is not checked here. List positions are worked out on each call
// and so follow the window's height: with five rows per column, item 7 is in column 1, row 2.
POINT ListView::ViewPosition(int index) const {
  switch (ViewType()) {
    case LVS_ICON:
    case LVS_SMALLICON: return m_items[index].pos;
    case LVS_LIST: {
      const SIZE cell = SmallSpacing();
      return POINT{(index / PerColumn()) * cell.cx, (index % PerColumn()) * cell.cy};
    }
    default: {
      const RECT r = ReportParts(index).bounds;
      return POINT{r.left, r.top};
    }
  }
}

ListView::RowParts ListView::IconParts(int index) const {
  const POINT origin = Origin();
  POINT p = ViewPosition(index);
  p.x -= origin.x;
  p.y -= origin.y;
  const SIZE cell = IconSpacing();
  SIZE icon = itemview::ImageSize(m_images[LVSIL_NORMAL]);
  if (!m_images[LVSIL_NORMAL]) icon = SIZE{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
  RowParts r{};
  // The icon part spans the whole cell width, so a click beside the picture but within the cell
  // still hits the icon.
  r.icon = RECT{p.x, p.y, p.x + cell.cx, p.y + icon.cy + 2 * kIconPad};
  // The state image stands at the bottom left of the icon.
  const int iconLeft = p.x + (cell.cx - icon.cx) / 2;
  const SIZE state = itemview::ImageSize(m_images[LVSIL_STATE]);
  r.stateIcon = RECT{iconLeft - state.cx, r.icon.bottom - kIconPad - state.cy, iconLeft, r.icon.bottom - kIconPad};
  // The label under the icon, centred, wrapped to at most two lines unless LVS_NOLABELWRAP.
  const int room = cell.cx - 2 * kLabelMargin;
  const int line = itemview::LineHeight(m_font);
  const SIZE text = measureLabel(m_font, LabelText(index), room, !(Style() & LVS_NOLABELWRAP));
  // Text that needs three lines is counted as two and an empty label as one, so the label never
  // outgrows the space IconSpacing reserved.
  const int lines = std::clamp(static_cast<int>(text.cy) / std::max(1, line), 1, kLabelLines);
  // In a 75-pixel cell the room is 71; text 50 wide makes a label of 54, which starts (75 - 54) /
  // 2 = 10 pixels into the cell.
  const int width = std::min<int>(text.cx, room) + 2 * kLabelMargin;
  const int left = p.x + (cell.cx - width) / 2;
  r.label = RECT{left, r.icon.bottom, left + width, r.icon.bottom + lines * line + 2 * kLabelMargin};
  r.bounds = RECT{p.x, p.y, p.x + cell.cx, r.label.bottom};
  return r;
}

ListView::RowParts ListView::SmallParts(int index) const {
  const POINT origin = Origin();
  POINT p = ViewPosition(index);
  p.x -= origin.x;
  p.y -= origin.y;
  const int bottom = p.y + RowHeight();
  const SIZE cell = SmallSpacing();
  RowParts r{};
  // The parts are laid from left to right, each starting where the last one ended. A missing image
  // list gives a part of zero width, which no point can hit.
  int x = p.x + kLabelMargin;
  const int stateWidth = itemview::ImageSize(m_images[LVSIL_STATE]).cx;
  r.stateIcon = RECT{x, p.y, x + stateWidth, bottom};
  x += stateWidth;
  r.icon = RECT{x, p.y, x + itemview::ImageSize(m_images[LVSIL_SMALL]).cx, bottom};
  x = r.icon.right;
  // Text measured whole may come out a pixel wider when drawn: two to spare keep it whole.
  const int right = std::min<int>(x + itemview::TextWidth(m_font, LabelText(index)) + 2 * kLabelMargin + 2, p.x + cell.cx);
  // A column width set narrower than the images would put the right edge before the left; the
  // maximum makes the label empty instead.
  r.label = RECT{x, p.y, std::max(x, right), bottom};
  r.bounds = RECT{p.x, p.y, r.label.right, bottom};
  return r;
}

RECT ListView::ViewExtent() const {
  RECT extent{0, 0, 0, 0};
  const POINT origin = Origin();
  for (int i = 0; i < Count(); ++i) {
    RECT r = Parts(i).bounds;
    // Parts are in client coordinates, so adding the origin back makes the extent independent of
    // the current scroll position.
    OffsetRect(&r, origin.x, origin.y);
    UnionRect(&extent, &extent, &r);
  }
  return extent;
}

// ---- arrangement ----

void ListView::Arrange(UINT how) {
  const DWORD view = ViewType();
  if (view != LVS_ICON && view != LVS_SMALLICON) return;
  const SIZE cell = Spacing();
  if (how == LVA_SNAPTOGRID) {
    // Snapping moves each item from where it stands to the nearest grid corner. The other modes
    // ignore old positions and fill the grid in index order.
    for (Item& item : m_items) item.pos = POINT{roundTo(item.pos.x, cell.cx), roundTo(item.pos.y, cell.cy)};
  } else {
    const bool columnMajor = how == LVA_ALIGNLEFT || (how == LVA_DEFAULT && (Style() & LVS_ALIGNMASK) == LVS_ALIGNLEFT);
    const RECT client = clientOf(Handle());
    for (int i = 0; i < Count(); ++i) m_items[i].pos = gridCell(i, cell, client, columnMajor);
  }
  // The origin is passed in unchanged to be clamped again, because the new layout may be smaller.
  // That call returns early when nothing moves, so the view is invalidated separately.
  ScrollViewTo(m_origin);
  Invalidate();
}

// Without auto-arrange only this item's position is written; the view is neither repainted nor
// scrolled here. With it, every item is laid out again.
void ListView::PlaceItem(int index) {
  const DWORD view = ViewType();
  if (view != LVS_ICON && view != LVS_SMALLICON) return;
  if (Style() & LVS_AUTOARRANGE) return Arrange(LVA_DEFAULT);
  // The first cell of the grid that no other item covers. An item covers the up to four
  // cells its rectangle overlaps; they are gathered once, so placing costs one pass.
  const SIZE cell = Spacing();
  const RECT client = clientOf(Handle());
  const bool columnMajor = (Style() & LVS_ALIGNMASK) == LVS_ALIGNLEFT;
  // The divisions and remainders below use the cell size, so a zero size has to be dealt with
  // first.
  if (cell.cx <= 0 || cell.cy <= 0) {  // empty cells cover nothing
    m_items[index].pos = gridCell(0, cell, client, columnMajor);
    return;
  }
  const int cx = static_cast<int>(cell.cx), cy = static_cast<int>(cell.cy);
  // Plain division rounds towards zero and would put -10 in cell 0. This rounds down: with d = 75,
  // -10 gives -((10 + 74) / 75) = -1.
  auto floorDiv = [](int v, int d) { return v >= 0 ? v / d : -((-v + d - 1) / d); };
  std::set<std::pair<int, int>> covered;
  for (int i = 0; i < Count(); ++i) {
    if (i == index) continue;
    const POINT p = m_items[i].pos;
    const int column = floorDiv(p.x, cx), row = floorDiv(p.y, cy);
    // A position on a grid line covers one column, any other straddles two. With cells 75 wide, x
    // = 80 covers columns 1 and 2.
    const int columns = p.x % cx != 0 ? 2 : 1, rows = p.y % cy != 0 ? 2 : 1;
    for (int c = 0; c < columns; ++c)
      for (int r = 0; r < rows; ++r) covered.insert({column + c, row + r});
  }
  // The search ends because finitely many cells are covered and each n gives a different cell.
  for (int n = 0;; ++n) {
    const POINT at = gridCell(n, cell, client, columnMajor);
    if (!covered.count({floorDiv(at.x, cx), floorDiv(at.y, cy)})) {
      m_items[index].pos = at;
      return;
    }
  }
}

bool ListView::SetItemPosition(int index, POINT pt) {
  const DWORD view = ViewType();
  if (!Valid(index) || (view != LVS_ICON && view != LVS_SMALLICON)) return false;
  // The point is in view coordinates and is stored as given. Under LVS_AUTOARRANGE it does not
  // last, since Arrange puts every item back in the cell of its index.
  m_items[index].pos = pt;
  if (Style() & LVS_AUTOARRANGE) Arrange(LVA_DEFAULT);
  Invalidate();
  return true;
}

// ---- scrolling ----

void ListView::ScrollViewTo(POINT origin) {
  if (IsReport()) return;
  const RECT client = clientOf(Handle());
  if (ViewType() == LVS_LIST) {
    // The list view scrolls by whole columns, until its last column is in full view.
    const int step = std::max(1, static_cast<int>(SmallSpacing().cx));
    // Rounds up so that a partly filled column counts: 12 items at five per column make 3. If two
    // whole columns fit in the window, the last permitted first column is 3 - 2 = 1.
    const int columns = (Count() + PerColumn() - 1) / PerColumn();
    const int last = std::max(0, columns - std::max(1, static_cast<int>(client.right) / step));
    // Dividing and multiplying back aligns the origin to a column start: with columns of 100, 170
    // becomes 100.
    origin = POINT{std::clamp(origin.x / step, 0, last) * step, 0};
  } else {
    const RECT extent = ViewExtent();
    // Items may lie at negative positions, so the lower limit can be below zero. Content from -40
    // to 500 in a window of 300 scrolls from -40 to 200. The inner maximum keeps the upper limit
    // from falling below the lower one when everything fits, as clamp requires.
    const LONG lowX = std::min<LONG>(0, extent.left), lowY = std::min<LONG>(0, extent.top);
    origin.x = std::clamp<LONG>(origin.x, lowX, std::max<LONG>(lowX, extent.right - client.right));
    origin.y = std::clamp<LONG>(origin.y, lowY, std::max<LONG>(lowY, extent.bottom - client.bottom));
  }
  if (origin.x == m_origin.x && origin.y == m_origin.y) return;
  // The edit window stays at fixed client coordinates and would no longer cover its label, so a
  // running edit is accepted before the items move.
  m_editor.End(true);
  m_origin = origin;
  Invalidate();
}

void ListView::ScrollView(int dx, int dy) {
  // In the list view the horizontal amount counts columns.
  if (ViewType() == LVS_LIST) dx *= SmallSpacing().cx, dy = 0;
  // Callers may pass amounts that overshoot either end, since ScrollViewTo clamps the sum.
  ScrollViewTo(POINT{m_origin.x + dx, m_origin.y + dy});
}

bool ListView::EnsureVisibleInView(int index) {
  if (!Valid(index)) return false;
  const RECT client = clientOf(Handle());
  if (ViewType() == LVS_LIST) {
    const int step = std::max(1, static_cast<int>(SmallSpacing().cx));
    const int column = index / PerColumn(), first = m_origin.x / step;
    const int shown = std::max(1, static_cast<int>(client.right) / step);
    // Scrolls no further than needed: a column to the left becomes the first, one to the right
    // becomes the last shown. With first = 2 and three shown, column 6 gives 6 - 3 + 1 = 4.
    const int wanted = column < first ? column : column >= first + shown ? column - shown + 1 : first;
    ScrollViewTo(POINT{wanted * step, 0});
    return true;
  }
  const RECT b = Parts(index).bounds;
  auto delta = [](LONG low, LONG high, LONG size) -> LONG {
    if (low < 0) return low;
    // An item larger than the window keeps its leading edge in view: from 50 to 400 in 300 pixels
    // the move is min(100, 50) = 50.
    if (high > size) return std::min(high - size, low);
    return 0;
  };
  ScrollViewTo(POINT{m_origin.x + delta(b.left, b.right, client.right), m_origin.y + delta(b.top, b.bottom, client.bottom)});
  return true;
}

// ---- moving between items ----

int ListView::Nearest(int from, UINT vk) const {
  if (!Valid(from)) return -1;
  const POINT a = ViewPosition(from);
  int best = -1;
  LONG bestScore = INT32_MAX;
  for (int i = 0; i < Count(); ++i) {
    if (i == from) continue;
    const POINT b = ViewPosition(i);
    const LONG dx = b.x - a.x, dy = b.y - a.y;
    LONG along = 0, across = 0;
    switch (vk) {
      case VK_LEFT: along = -dx, across = dy; break;
      case VK_RIGHT: along = dx, across = dy; break;
      case VK_UP: along = -dy, across = dx; break;
      case VK_DOWN: along = dy, across = dx; break;
      default: return -1;
    }
    // Items level with the start or behind it are no candidates, so the search can return -1 at
    // the edge of the layout.
    if (along <= 0) continue;
    // Straight ahead wins over nearer items off to the side.
    const LONG score = along + 3 * std::abs(across);
    if (score < bestScore) best = i, bestScore = score;
  }
  return best;
}

int ListView::ViewKeyTarget(int current, UINT vk) const {
  const int last = Count() - 1;
  const bool list = ViewType() == LVS_LIST;
  switch (vk) {
    case VK_HOME: return 0;
    case VK_END: return last;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      if (!Valid(current)) return 0;
      // Up and Down follow the index here, so Down at the foot of a column continues at the top of
      // the next, where Nearest would find nothing below.
      if (list && vk == VK_UP) return std::max(0, current - 1);
      if (list && vk == VK_DOWN) return std::min(last, current + 1);
      const int next = Nearest(current, vk);
      return next >= 0 ? next : current;
    }
    case VK_PRIOR:
    case VK_NEXT: {
      if (!Valid(current)) return 0;
      // A page less one cell, in the direction the view scrolls.
      const RECT client = clientOf(Handle());
      const SIZE cell = Spacing();
      const int pageCells = list ? static_cast<int>(client.right / std::max<LONG>(1, cell.cx))
                                 : static_cast<int>(client.bottom / std::max<LONG>(1, cell.cy));
      const UINT step = list ? (vk == VK_PRIOR ? VK_LEFT : VK_RIGHT) : (vk == VK_PRIOR ? VK_UP : VK_DOWN);
      int target = current;
      // One cell of the old page stays in sight: four cells across give three steps, and there is
      // always at least one. At the edge the last item reached is kept.
      for (int k = 0; k < std::max(1, pageCells - 1); ++k) {
        const int next = Nearest(target, step);
        if (next < 0) break;
        target = next;
      }
      // With no further column in that direction, the page key goes to the very first or last item
      // instead of doing nothing.
      if (list && target == current) target = vk == VK_PRIOR ? 0 : last;
      return target;
    }
    default: return -1;
  }
}

// ---- hit testing ----

int ListView::HitTestView(LVHITTESTINFO* info) const {
  if (StartHitTest(info)) return -1;
  const POINT pt = info->pt;
  // Later items are drawn over earlier ones, so they are asked first.
  for (int i = Count() - 1; i >= 0; --i) {
    const RowParts p = Parts(i);
    UINT flags = 0;
    // The state image is tested before the icon because in the icon view the icon part spans the
    // cell and covers it; the other way round, clicks on a check box would count as icon hits.
    if (m_images[LVSIL_STATE] && PtInRect(&p.stateIcon, pt)) flags = LVHT_ONITEMSTATEICON;
    else if (PtInRect(&p.icon, pt)) flags = LVHT_ONITEMICON;
    else if (PtInRect(&p.label, pt)) flags = LVHT_ONITEMLABEL;
    if (flags) {
      info->flags = flags;
      info->iItem = i;
      return i;
    }
  }
  info->flags = LVHT_NOWHERE;
  return -1;
}

// ---- painting ----

void ListView::PaintViewItem(HDC dc, int index, DWORD prepaint) {
  const RowParts p = Parts(index);
  // The state is copied before the parent is notified, so a state change made in its draw handler
  // does not alter the rest of this pass.
  const UINT state = m_items[index].state;
  const bool hasFocus = GetFocus() == Handle();
  // Without focus a selection is shown only under LVS_SHOWSELALWAYS, and then in the button-face
  // colour rather than the highlight.
  const bool selected = (state & LVIS_SELECTED) && (hasFocus || (Style() & LVS_SHOWSELALWAYS));
  const bool icons = ViewType() == LVS_ICON;
  NMLVCUSTOMDRAW cd = ItemCustomDraw(dc, index, p.bounds);
  DWORD itemResult = 0;
  if (prepaint & CDRF_NOTIFYITEMDRAW) {
    cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    itemResult = static_cast<DWORD>(Notify(cd.nmcd.hdr, NM_CUSTOMDRAW));
    // The parent's handler may delete items, so the index is checked again before the item is
    // used.
    if ((itemResult & CDRF_SKIPDEFAULT) || !Valid(index)) return;
  }
  // State images count from 1 and 0 means none: bits of 0x2000 shift down to 2, which draws image
  // 1 of the list.
  const int stateImage = static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12);
  if (HIMAGELIST states = m_images[LVSIL_STATE]; states && stateImage > 0) {
    const int y = icons ? p.stateIcon.top : p.stateIcon.top + (RowHeight() - itemview::ImageSize(states).cy) / 2;
    ImageList_Draw(states, stateImage - 1, dc, p.stateIcon.left, y, ILD_TRANSPARENT);
  }
  if (HIMAGELIST images = m_images[icons ? LVSIL_NORMAL : LVSIL_SMALL]) {
    const int image = ItemImage(index);
    if (!Valid(index)) return;
    const SIZE size = itemview::ImageSize(images);
    const int x = icons ? p.icon.left + (p.icon.right - p.icon.left - size.cx) / 2 : p.icon.left;
    const int y = icons ? p.icon.top + kIconPad : p.icon.top + (p.icon.bottom - p.icon.top - size.cy) / 2;
    // A negative image index draws no icon. The overlay bits of the item state sit where the image
    // list's draw flags expect them, so they are passed on unshifted.
    if (image >= 0)
      ImageList_Draw(images, image, dc, x, y,
                     ILD_TRANSPARENT | (state & LVIS_OVERLAYMASK) | (selected && hasFocus ? ILD_SELECTED : 0));
  }
  // Read after the notification so that colours set by the parent take effect; a selected item
  // then overrides them with the system colours.
  COLORREF text = cd.clrText;
  if (selected) {
    FillRect(dc, &p.label, GetSysColorBrush(hasFocus ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    text = GetSysColor(hasFocus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  } else if (isColor(cd.clrTextBk) && cd.clrTextBk != m_bkColor) {
    HBRUSH brush = CreateSolidBrush(cd.clrTextBk);
    FillRect(dc, &p.label, brush);
    DeleteObject(brush);
  }
  const std::u16string label = CellText(index, 0);
  // Fetching the text can call the parent, which may have removed the item in the meantime.
  if (!Valid(index)) return;
  RECT textRect = p.label;
  InflateRect(&textRect, -kLabelMargin, -kLabelMargin);
  SetTextColor(dc, isColor(text) ? text : GetSysColor(COLOR_WINDOWTEXT));
  const UINT format = !icons                        ? DT_LEFT | DT_SINGLELINE | DT_VCENTER
                      : (Style() & LVS_NOLABELWRAP) ? DT_CENTER | DT_SINGLELINE
                                                    : DT_CENTER | DT_WORDBREAK;
  DrawText(dc, label.c_str(), static_cast<int>(label.size()), &textRect, format | DT_NOPREFIX | DT_END_ELLIPSIS);
  // Drawn after the fill and the text, which would otherwise paint over it.
  if (m_focus == index && hasFocus) DrawFocusRect(dc, &p.label);
  // The closing notification is sent only if the parent asked for it in its answer to this item's
  // first one.
  if (itemResult & CDRF_NOTIFYPOSTPAINT) {
    cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
    Notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
  }
}

// ---- switching views ----

void ListView::OnStyleChanged(DWORD oldStyle) {
  const DWORD changed = oldStyle ^ Style();
  // A new view type discards scroll positions and places set by hand. The origin is reset before
  // Arrange, which clamps whatever origin it finds, and rows are measured before the layout is
  // built. For the list and report views Arrange returns at once.
  if (changed & LVS_TYPEMASK) {
    m_editor.End(true);
    m_top = 0;
    m_scrollX = 0;
    m_origin = POINT{0, 0};
    LabelsChanged();
    MeasureRows();
    Layout();
    Arrange(LVA_DEFAULT);
  } else {
    Layout();
    // Items are rearranged only while auto-arrange is on; turning it off leaves them where they
    // stand.
    if ((changed & (LVS_AUTOARRANGE | LVS_ALIGNMASK)) && (Style() & LVS_AUTOARRANGE)) Arrange(LVA_DEFAULT);
  }
  Invalidate();
}

}  // namespace vyn
