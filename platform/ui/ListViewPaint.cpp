// The list-view control: row geometry, scrolling, hit testing and painting (default, custom
// drawn through NM_CUSTOMDRAW, or owner drawn through WM_DRAWITEM).
#include <algorithm>

#include "ListViewPrivate.h"
#include "platform/ui_display.h"
#include "platform/ui_rect.h"

namespace vyn {

namespace {

// Used twice in column 0: as the gap before the state image in ReportParts, and as the padding on
// both sides of the text in PaintCell.
constexpr int kLabelMargin = 2;
constexpr int kSubItemMargin = 6;

// CLR_NONE and CLR_DEFAULT are markers rather than colors, so they must not reach a brush or the
// text color.
bool isColor(COLORREF c) { return c != CLR_NONE && c != CLR_DEFAULT; }

int imageWidth(HIMAGELIST list) { return itemview::ImageSize(list).cx; }
int imageHeight(HIMAGELIST list) { return itemview::ImageSize(list).cy; }

}  // namespace

// ---- geometry ----

int ListView::HeaderHeight() const {
  // A hidden header takes no space, and the rows then start at the top of the client area.
  if (!m_header || !IsWindowVisible(m_header)) return 0;
  RECT r;
  GetWindowRect(m_header, &r);
  return r.bottom - r.top;
}

void ListView::Layout() {
  if (!m_header) return;
  RECT client;
  GetClientRect(Handle(), &client);
  WINDOWPOS pos{};
  RECT area = client;
  HDLAYOUT layout{&area, &pos};
  // The header fills in pos with the place and height it wants within the client area.
  SendMessage(m_header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
  const bool visible = (Style() & LVS_TYPEMASK) == LVS_REPORT && !(Style() & LVS_NOCOLUMNHEADER);
  // The header is shifted left by the scroll offset and widened by the same amount, so that it
  // still reaches the right edge. With a client width of 300, offset 50 and columns totalling 400,
  // it sits at -50 and is 400 wide; with columns totalling 200 it is 350 wide.
  SetWindowPos(m_header, nullptr, -m_scrollX, pos.y, std::max<int>(pos.cx + m_scrollX, TotalWidth()),
               visible ? pos.cy : 0, SWP_NOZORDER | SWP_NOACTIVATE | (visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

int ListView::CountPerPage() const {
  RECT client;
  GetClientRect(Handle(), &client);
  // The icon views show all items; the list view as many as its whole columns hold.
  if (ViewType() == LVS_ICON || ViewType() == LVS_SMALLICON) return Count();
  if (ViewType() == LVS_LIST)
    return PerColumn() * std::max(1, static_cast<int>(client.right) / std::max(1, static_cast<int>(SmallSpacing().cx)));
  // Counts whole rows only: with 205 pixels, a 20 pixel header and 18 pixel rows, 185 / 18 gives
  // 10. The result can be 0 in a tiny window, which is why callers that page or scroll raise it to
  // 1.
  const int height = client.bottom - HeaderHeight();
  return RowHeight() > 0 ? std::max(0, height / RowHeight()) : 0;
}

void ListView::MeasureRows(bool askOwner) {
  const int line = itemview::LineHeight(m_font);
  if (Style() & LVS_OWNERDRAWFIXED) {
    // The parent is asked for the row height once; later calls keep its answer unless askOwner is
    // set.
    if (!askOwner && m_ownerMeasured) return;
    // The default height is filled in beforehand, so it stands if the parent leaves the structure
    // alone.
    MEASUREITEMSTRUCT mis{ODT_LISTVIEW, static_cast<UINT>(Id()), 0, 0, static_cast<UINT>(line + 3), 0};
    if (HWND parent = Parent()) SendMessage(parent, WM_MEASUREITEM, static_cast<WPARAM>(Id()), reinterpret_cast<LPARAM>(&mis));
    // At least 1, since the row height is used as a divisor and as a step.
    m_rowHeight = std::max(1, static_cast<int>(mis.itemHeight));
    m_ownerMeasured = true;
    return;
  }
  // The tallest of text, small image and state image decides. A 16 pixel line gives 19, and 32
  // pixel small images raise that to 33.
  int height = line + 3;
  height = std::max(height, imageHeight(m_images[LVSIL_SMALL]) + 1);
  height = std::max(height, imageHeight(m_images[LVSIL_STATE]) + 1);
  m_rowHeight = height;
}

int ListView::TotalWidth() const {
  int total = 0;
  for (int c = 0; c < ColumnCount(); ++c) total += ColumnWidth(c);
  return total;
}

// Walks the columns in display order, not by index. With widths 100, 50 and 80 for columns 0, 1
// and 2, order 2, 0, 1 and scroll offset 10, column 1 starts at -10 + 80 + 100 = 170. A column
// that is not in the order gets the right edge of the last one.
int ListView::ColumnLeft(int column) const {
  int x = -m_scrollX;
  for (int c : ColumnOrder()) {
    if (c == column) return x;
    x += ColumnWidth(c);
  }
  return x;
}

ListView::RowParts ListView::Parts(int index) const {
  switch (ViewType()) {
    case LVS_ICON: return IconParts(index);
    case LVS_SMALLICON:
    case LVS_LIST: return SmallParts(index);
    default: return ReportParts(index);
  }
}

ListView::RowParts ListView::ReportParts(int index) const {
  RowParts p{};
  // Rows are placed relative to the first visible one. With a 20 pixel header, 18 pixel rows and
  // m_top 5, row 7 starts at 20 + 2 * 18 = 56.
  const int top = HeaderHeight() + (index - m_top) * RowHeight();
  const int bottom = top + RowHeight();
  p.bounds = RECT{-m_scrollX, top, TotalWidth() - m_scrollX, bottom};
  // State image, icon and label all belong to column 0, wherever the user has dragged it, while
  // the bounds span all columns.
  const int left = ColumnLeft(0);
  const int right = left + ColumnWidth(0);
  int x = left + kLabelMargin;
  // One step of indent is as wide as a small image.
  if (Valid(index)) x += m_items[index].indent * imageWidth(m_images[LVSIL_SMALL]);
  const int stateWidth = m_images[LVSIL_STATE] ? std::max(imageWidth(m_images[LVSIL_STATE]), 0) : 0;
  p.stateIcon = RECT{x, top, x + stateWidth, bottom};
  x += stateWidth;
  const int iconWidth = imageWidth(m_images[LVSIL_SMALL]);
  p.icon = RECT{x, top, x + iconWidth, bottom};
  x += iconWidth;
  // In a column too narrow for its images, the label shrinks to an empty rectangle at the right
  // edge instead of getting a negative width.
  p.label = RECT{std::min(x, right), top, right, bottom};
  return p;
}

bool ListView::ItemRect(int index, int code, RECT* r) const {
  if (!Valid(index)) return false;
  const RowParts p = Parts(index);
  switch (code) {
    case LVIR_BOUNDS: *r = p.bounds; return true;
    case LVIR_ICON: *r = p.icon; return true;
    case LVIR_LABEL: *r = p.label; return true;
    case LVIR_SELECTBOUNDS:
      // The comma discards the result of UnionRect, which is FALSE for two empty rectangles, so
      // the call still succeeds.
      if (!IsReport()) return UnionRect(r, &p.icon, &p.label), true;
      *r = (m_exStyle & LVS_EX_FULLROWSELECT) ? RECT{p.icon.left, p.bounds.top, p.bounds.right, p.bounds.bottom}
                                              : RECT{p.icon.left, p.bounds.top, p.label.right, p.bounds.bottom};
      return true;
    default: return false;
  }
}

bool ListView::SubItemRect(int index, int sub, int code, RECT* r) const {
  if (!Valid(index) || sub < 0 || (sub > 0 && (sub >= ColumnCount() || !IsReport()))) return false;
  // Subitem 0 is answered like the item itself, so its LVIR_BOUNDS is the entire row and not just
  // the first cell.
  if (sub == 0) return ItemRect(index, code == LVIR_BOUNDS ? LVIR_BOUNDS : code, r);
  const RowParts p = Parts(index);
  const int left = ColumnLeft(sub);
  RECT cell{left, p.bounds.top, left + ColumnWidth(sub), p.bounds.bottom};
  const int icon = (m_exStyle & LVS_EX_SUBITEMIMAGES) ? imageWidth(m_images[LVSIL_SMALL]) : 0;
  switch (code) {
    case LVIR_BOUNDS: *r = cell; return true;
    // Without LVS_EX_SUBITEMIMAGES the icon part has no width and the label takes the whole cell.
    // Both parts are cut off at the cell's right edge.
    case LVIR_ICON: *r = RECT{cell.left, cell.top, std::min(cell.left + icon, cell.right), cell.bottom}; return true;
    case LVIR_LABEL: *r = RECT{std::min(cell.left + icon, cell.right), cell.top, cell.right, cell.bottom}; return true;
    default: return false;
  }
}

// Resets the result and returns true when the point lies outside the client area. The flags can
// combine: (-1,-3) gives LVHT_ABOVE and LVHT_TOLEFT.
bool ListView::StartHitTest(LVHITTESTINFO* info) const {
  RECT client;
  GetClientRect(Handle(), &client);
  const POINT pt = info->pt;
  info->flags = 0;
  info->iItem = -1;
  info->iSubItem = 0;
  if (pt.y < 0) info->flags |= LVHT_ABOVE;
  if (pt.y >= client.bottom) info->flags |= LVHT_BELOW;
  if (pt.x < 0) info->flags |= LVHT_TOLEFT;
  if (pt.x >= client.right) info->flags |= LVHT_TORIGHT;
  return info->flags != 0;
}

// Returns the row and fills in info. With subItems, a hit in any later column counts and is
// reported in iSubItem; without it, such a hit counts only under full row select, and iSubItem is
// 0.
int ListView::HitTest(LVHITTESTINFO* info, bool subItems) const {
  if (!IsReport()) return HitTestView(info);
  if (StartHitTest(info)) return -1;
  const POINT pt = info->pt;
  const int y = pt.y - HeaderHeight();
  // The test for y < 0 is needed because integer division rounds towards zero: a point 5 pixels up
  // in the header would give -5 / 18 = 0 and hit the first visible row.
  const int row = y < 0 || RowHeight() <= 0 ? -1 : m_top + y / RowHeight();
  if (!Valid(row)) {
    info->flags = LVHT_NOWHERE;
    return -1;
  }
  int column = -1;
  for (int c = 0; c < ColumnCount(); ++c) {
    const int left = ColumnLeft(c);
    // The right edge is exclusive, so neighbouring columns do not overlap and a column of width 0
    // is never hit.
    if (pt.x >= left && pt.x < left + ColumnWidth(c)) column = c;
  }
  const RowParts p = Parts(row);
  if (column == 0 && PtInRect(&p.stateIcon, pt)) info->flags = LVHT_ONITEMSTATEICON;
  else if (column == 0 && PtInRect(&p.icon, pt)) info->flags = LVHT_ONITEMICON;
  else if (column == 0 && PtInRect(&p.label, pt)) info->flags = LVHT_ONITEMLABEL;
  else if (column > 0 && (subItems || (m_exStyle & LVS_EX_FULLROWSELECT))) info->flags = LVHT_ONITEMLABEL;
  else info->flags = LVHT_NOWHERE;
  if (column == 0 && info->flags == 0) info->flags = LVHT_ONITEMLABEL;
  if (info->flags == LVHT_NOWHERE) return -1;
  info->iItem = row;
  info->iSubItem = subItems ? column : 0;
  return row;
}

// Scrolls as little as possible: a row above the page becomes the first one, and a row below it
// becomes the last whole one. With 10 rows per page and top 0, row 12 gives top 3.
bool ListView::EnsureVisible(int index, bool partialOk) {
  if (!Valid(index)) return false;
  if (!IsReport()) return EnsureVisibleInView(index);
  const int per = std::max(1, CountPerPage());
  int top = m_top;
  if (index < m_top) top = index;
  else if (index >= m_top + per) {
    RECT client;
    GetClientRect(Handle(), &client);
    // Only the row right after the last whole one can be partly shown, and only if some pixels
    // remain below the whole rows.
    const bool partlyShown = index == m_top + per && HeaderHeight() + per * RowHeight() < client.bottom;
    if (!(partialOk && partlyShown)) top = index - per + 1;
  }
  ScrollTo(top, m_scrollX);
  return true;
}

void ListView::ScrollTo(int top, int x) {
  RECT client;
  GetClientRect(Handle(), &client);
  // Stops where the last page is full: 50 rows at 10 per page allow a top of at most 40. A list
  // shorter than a page stays at 0.
  top = std::clamp(top, 0, std::max(0, Count() - std::max(1, CountPerPage())));
  x = std::clamp(x, 0, std::max(0, TotalWidth() - static_cast<int>(client.right)));
  if (top == m_top && x == m_scrollX) return;
  m_top = top;
  m_scrollX = x;
  // The header is a window of its own and has to be moved along with the horizontal offset.
  Layout();
  Invalidate();
}

void ListView::Invalidate() {
  if (m_redraw) InvalidateRect(Handle(), nullptr, TRUE);
}

// In report view the strip covers the full client width, even beyond the last column. The other
// views add one pixel around the item.
void ListView::InvalidateItem(int index) {
  if (!m_redraw || !Valid(index)) return;
  RECT client;
  GetClientRect(Handle(), &client);
  RECT r = Parts(index).bounds;
  if (IsReport()) r.left = 0, r.right = client.right;
  else InflateRect(&r, 1, 1);
  InvalidateRect(Handle(), &r, TRUE);
}

// ---- painting ----

void ListView::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Handle(), &ps);
  RECT client;
  GetClientRect(Handle(), &client);
  if (isColor(m_bkColor)) {
    HBRUSH brush = CreateSolidBrush(m_bkColor);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
  }
  HGDIOBJ oldFont = SelectObject(dc, itemview::FontOr(m_font));
  SetBkMode(dc, TRANSPARENT);
  NMLVCUSTOMDRAW cd{};
  cd.nmcd.dwDrawStage = CDDS_PREPAINT;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = client;
  // Owner-drawn lists send no custom draw notifications; a prepaint of 0 makes all the later
  // checks for requested stages fail.
  const DWORD prepaint = (Style() & LVS_OWNERDRAWFIXED) ? 0 : static_cast<DWORD>(Notify(cd.nmcd.hdr, NM_CUSTOMDRAW));
  if (!(prepaint & CDRF_SKIPDEFAULT) && !IsReport()) {
    for (int i = 0; i < Count(); ++i) {
      RECT visible;
      const RECT bounds = Parts(i).bounds;
      if (IntersectRect(&visible, &bounds, &client)) PaintViewItem(dc, i, prepaint);
    }
  } else if (!(prepaint & CDRF_SKIPDEFAULT)) {
    // Includes a last row that is only partly visible. Count() is read again on each pass, because
    // the parent can remove rows while it handles the drawing notifications.
    for (int i = m_top; i < Count() && HeaderHeight() + (i - m_top) * RowHeight() < client.bottom; ++i)
      PaintItem(dc, i, prepaint);
    if (m_exStyle & LVS_EX_GRIDLINES) {
      HBRUSH grid = GetSysColorBrush(COLOR_BTNFACE);
      const int top = HeaderHeight();
      for (int c = 0; c < ColumnCount(); ++c) {
        // Grid lines take the last pixel of each column and row and are drawn over the rows. With
        // a 20 pixel header and 18 pixel rows, the horizontal ones lie at 37, 55 and so on, down
        // past the last item.
        const int x = ColumnLeft(c) + ColumnWidth(c) - 1;
        RECT line{x, top, x + 1, client.bottom};
        FillRect(dc, &line, grid);
      }
      // The height check keeps a step of 0 from looping forever.
      for (int y = top + RowHeight() - 1; RowHeight() > 0 && y < client.bottom; y += RowHeight()) {
        RECT line{-m_scrollX, y, TotalWidth() - m_scrollX, y + 1};
        FillRect(dc, &line, grid);
      }
    }
  }
  if (prepaint & CDRF_NOTIFYPOSTPAINT) {
    cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
    Notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
  }
  SelectObject(dc, oldFont);
  EndPaint(Handle(), &ps);
}

void ListView::PaintItem(HDC dc, int index, DWORD prepaint) {
  const RowParts p = Parts(index);
  const UINT state = m_items[index].state;
  const bool hasFocus = GetFocus() == Handle();
  // Without the focus, a selection is painted only if LVS_SHOWSELALWAYS is set. An owner that
  // draws the row itself still gets the real selected state.
  const bool selected = (state & LVIS_SELECTED) && (hasFocus || (Style() & LVS_SHOWSELALWAYS));
  if (Style() & LVS_OWNERDRAWFIXED) {
    DRAWITEMSTRUCT dis{ODT_LISTVIEW, static_cast<UINT>(Id()), static_cast<UINT>(index), ODA_DRAWENTIRE,
                       static_cast<UINT>(((state & LVIS_SELECTED) ? ODS_SELECTED : 0) |
                                         ((state & LVIS_FOCUSED) && hasFocus ? ODS_FOCUS : 0)),
                       Handle(), dc, p.bounds, static_cast<ULONG_PTR>(m_items[index].lParam)};
    if (HWND parent = Parent()) SendMessage(parent, WM_DRAWITEM, static_cast<WPARAM>(Id()), reinterpret_cast<LPARAM>(&dis));
    return;
  }
  NMLVCUSTOMDRAW cd = ItemCustomDraw(dc, index, p.bounds);
  DWORD itemResult = 0;
  if (prepaint & CDRF_NOTIFYITEMDRAW) {
    cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    itemResult = static_cast<DWORD>(Notify(cd.nmcd.hdr, NM_CUSTOMDRAW));
    // The row may have been removed by the parent's handler, so the index is checked again after
    // notifications in this method before the item is used.
    if ((itemResult & CDRF_SKIPDEFAULT) || !Valid(index)) return;
  }
  // The colors the parent chose for the whole row. Each subitem starts from them again, so a color
  // set for one column does not carry over to the next.
  const COLORREF itemText = cd.clrText, itemBack = cd.clrTextBk;
  for (int column : ColumnOrder()) {
    RECT cell = Parts(index).bounds;
    cell.left = ColumnLeft(column);
    cell.right = cell.left + ColumnWidth(column);
    COLORREF text = itemText, back = itemBack;
    DWORD subResult = 0;
    if (itemResult & CDRF_NOTIFYSUBITEMDRAW) {
      cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
      cd.iSubItem = column;
      cd.clrText = itemText;
      cd.clrTextBk = itemBack;
      subResult = static_cast<DWORD>(Notify(cd.nmcd.hdr, NM_CUSTOMDRAW));
      if (!Valid(index)) return;
      text = cd.clrText;
      back = cd.clrTextBk;
    }
    // Without full row select, only column 0 shows the selection.
    if (!(subResult & CDRF_SKIPDEFAULT))
      PaintCell(dc, index, column, cell, text, back, selected && (column == 0 || (m_exStyle & LVS_EX_FULLROWSELECT)));
    if (subResult & CDRF_NOTIFYPOSTPAINT) {
      cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT | CDDS_SUBITEM;
      Notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
    }
    if (!Valid(index)) return;
  }
  if (m_focus == index && hasFocus) {
    const RowParts now = Parts(index);
    RECT focus = (m_exStyle & LVS_EX_FULLROWSELECT) ? RECT{now.label.left, now.bounds.top, now.bounds.right, now.bounds.bottom}
                                                    : now.label;
    DrawFocusRect(dc, &focus);
  }
  if (itemResult & CDRF_NOTIFYPOSTPAINT) {
    cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
    cd.iSubItem = 0;
    Notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
  }
}

// The index must be valid, as it is not checked here. The selected flag reflects the item's state
// even when the list lacks the focus and paints no highlight.
NMLVCUSTOMDRAW ListView::ItemCustomDraw(HDC dc, int index, const RECT& bounds) const {
  const UINT state = m_items[index].state;
  NMLVCUSTOMDRAW cd{};
  cd.nmcd.hdc = dc;
  cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(index);
  cd.nmcd.uItemState = ((state & LVIS_SELECTED) ? CDIS_SELECTED : 0) | ((state & LVIS_FOCUSED) ? CDIS_FOCUS : 0);
  cd.nmcd.lItemlParam = m_items[index].lParam;
  cd.nmcd.rc = bounds;
  cd.clrText = m_textColor;
  cd.clrTextBk = m_textBkColor;
  return cd;
}

void ListView::PaintCell(HDC dc, int index, int column, const RECT& cell, COLORREF text, COLORREF back,
                         bool highlight) {
  const bool hasFocus = GetFocus() == Handle();
  SaveDC(dc);
  // Keeps images and text that are wider than the column out of the neighbouring cells.
  IntersectClipRect(dc, cell.left, cell.top, cell.right, cell.bottom);
  RECT textRect = cell;
  HIMAGELIST small = m_images[LVSIL_SMALL];
  const int iconTop = cell.top + (cell.bottom - cell.top - imageHeight(small)) / 2;
  if (column == 0) {
    const RowParts p = Parts(index);
    const UINT state = m_items[index].state;
    // State images are numbered from 1, with 0 meaning none, while the image list counts from 0;
    // hence the subtraction when drawing.
    const int stateImage = static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12);
    if (HIMAGELIST states = m_images[LVSIL_STATE]; states && stateImage > 0)
      ImageList_Draw(states, stateImage - 1, dc, p.stateIcon.left,
                     cell.top + (cell.bottom - cell.top - imageHeight(states)) / 2, ILD_TRANSPARENT);
    if (small) {
      const int image = ItemImage(index);
      if (!Valid(index)) return;
      if (image >= 0)
        ImageList_Draw(small, image, dc, p.icon.left, iconTop,
                       ILD_TRANSPARENT | (state & LVIS_OVERLAYMASK) | (highlight && hasFocus ? ILD_SELECTED : 0));
    }
    textRect = p.label;
  } else if ((m_exStyle & LVS_EX_SUBITEMIMAGES) && small) {
    const Item& item = m_items[index];
    // A row may hold fewer subitem entries than there are columns; the rest have no image.
    const int image = column < static_cast<int>(item.sub.size()) ? item.sub[column].image : I_IMAGENONE;
    if (image >= 0) ImageList_Draw(small, image, dc, cell.left, iconTop, ILD_TRANSPARENT);
    // The image's width is reserved even when this cell has none, so that the texts in a column
    // line up.
    textRect.left += imageWidth(small);
  }
  if (highlight) {
    RECT fill = (m_exStyle & LVS_EX_FULLROWSELECT) ? RECT{column == 0 ? textRect.left : cell.left, cell.top, cell.right, cell.bottom}
                                                   : textRect;
    FillRect(dc, &fill, GetSysColorBrush(hasFocus ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    // The highlight replaces any text color chosen through custom draw, to stay readable on the
    // system colors.
    text = GetSysColor(hasFocus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  } else if (isColor(back) && back != m_bkColor) {
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &textRect, brush);
    DeleteObject(brush);
  }
  const std::u16string label = CellText(index, column);
  UINT align = DT_LEFT;
  // Column 0 stays left aligned whatever its format says.
  if (column > 0 && (m_columns[column].fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) align = DT_RIGHT;
  if (column > 0 && (m_columns[column].fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) align = DT_CENTER;
  const int margin = column == 0 ? kLabelMargin : kSubItemMargin;
  textRect.left += margin;
  textRect.right -= margin;
  SetTextColor(dc, isColor(text) ? text : GetSysColor(COLOR_WINDOWTEXT));
  // DT_NOPREFIX draws an ampersand as it is instead of underlining the next letter.
  DrawText(dc, label.c_str(), static_cast<int>(label.size()), &textRect,
           align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  RestoreDC(dc, -1);
}

// The check box list is created once and reused. A state image list that is already set is left in
// place.
void ListView::MakeCheckBoxImages() {
  if (!m_checkImages) m_checkImages = itemview::CreateCheckBoxImages();
  if (!m_images[LVSIL_STATE]) m_images[LVSIL_STATE] = m_checkImages;
}

// Returns a new image list that this class does not keep, so releasing it is up to the caller. pt
// may be null; otherwise it receives the icon's left and the item's top, in client coordinates.
HIMAGELIST ListView::CreateDragImage(int index, POINT* pt) {
  if (!Valid(index)) return nullptr;
  const RowParts p = Parts(index);
  HIMAGELIST images = m_images[ViewType() == LVS_ICON ? LVSIL_NORMAL : LVSIL_SMALL];
  const int image = images ? ItemImage(index) : I_IMAGENONE;
  if (!Valid(index)) return nullptr;
  const int height = ViewType() == LVS_ICON ? std::max(RowHeight(), imageHeight(images)) : RowHeight();
  HIMAGELIST list = itemview::MakeDragImage(images, image, CellText(index, 0), m_font, m_textColor, height);
  if (pt) *pt = POINT{p.icon.left, p.bounds.top};
  return list;
}

}  // namespace vyn
