// The tree-view control: rows, hit testing, scrolling, painting and input.
#include <algorithm>
#include <cstdlib>

#include "TreeViewPrivate.h"
#include "platform/ui_display.h"
#include "platform/ui_input.h"
#include "platform/ui_rect.h"

namespace vyn {

namespace {

constexpr int kDragDistance = 4;
constexpr int kButtonReach = 5;

SIZE imageSize(HIMAGELIST list) {
  int cx = 0, cy = 0;
  if (!list || !ImageList_GetIconSize(list, &cx, &cy)) return SIZE{0, 0};
  return SIZE{cx, cy};
}

// The dotted lines that join items to their parents.
void dottedLine(HDC dc, int x1, int y1, int x2, int y2) {
  const COLORREF color = GetSysColor(COLOR_GRAYTEXT);
  if (y1 == y2) {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
      if ((x + y1) % 2 == 0) SetPixel(dc, x, y1, color);
  } else {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
      if ((x1 + y) % 2 == 0) SetPixel(dc, x1, y, color);
  }
}

}  // namespace

// ---- rows ----

std::vector<HTREEITEM> TreeView::VisibleItems() const {
  std::vector<HTREEITEM> rows;
  std::vector<HTREEITEM> pending(m_roots.rbegin(), m_roots.rend());
  while (!pending.empty()) {
    const HTREEITEM h = pending.back();
    pending.pop_back();
    const Node* node = Find(h);
    if (!node) continue;
    rows.push_back(h);
    if (node->state & TVIS_EXPANDED) pending.insert(pending.end(), node->children.rbegin(), node->children.rend());
  }
  return rows;
}

int TreeView::Level(HTREEITEM handle) const {
  int level = 0;
  for (const Node* node = Find(handle); node && node->parent; node = Find(node->parent)) ++level;
  return level;
}

int TreeView::RowHeight() const {
  if (m_itemHeight > 0) return m_itemHeight;
  int height = itemview::LineHeight(m_font) + 3;
  height = std::max<int>(height, imageSize(m_images[TVSIL_NORMAL]).cy + 1);
  height = std::max<int>(height, imageSize(m_images[TVSIL_STATE]).cy + 1);
  return height;
}

int TreeView::VisibleCount() const {
  RECT client;
  GetClientRect(Handle(), &client);
  return std::max(0, static_cast<int>(client.bottom) / RowHeight());
}

int TreeView::RowOf(HTREEITEM handle) const {
  const std::vector<HTREEITEM> rows = VisibleItems();
  auto it = std::find(rows.begin(), rows.end(), handle);
  return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

TreeView::RowParts TreeView::Parts(HTREEITEM handle, int row) {
  RECT client;
  GetClientRect(Handle(), &client);
  const int height = RowHeight();
  const int top = (row - m_top) * height;
  const bool rootSpace = (Style() & TVS_LINESATROOT) && (Style() & (TVS_HASLINES | TVS_HASBUTTONS));
  const int depth = Level(handle) + (rootSpace ? 1 : 0);
  int x = depth * m_indent + 2;
  RowParts p{};
  p.line = RECT{0, top, client.right, top + height};
  p.button = POINT{x - 2 - m_indent / 2, top + height / 2};
  const SIZE state = imageSize(m_images[TVSIL_STATE]);
  p.stateIcon = RECT{x, top, x + state.cx, top + height};
  x += state.cx;
  const SIZE icon = imageSize(m_images[TVSIL_NORMAL]);
  p.icon = RECT{x, top, x + icon.cx, top + height};
  x += icon.cx + (icon.cx ? 2 : 0);
  p.label = RECT{x, top, x + itemview::TextWidth(m_font, Text(handle)) + 4, top + height};
  return p;
}

HTREEITEM TreeView::HitTest(TVHITTESTINFO* info) {
  RECT client;
  GetClientRect(Handle(), &client);
  const POINT pt = info->pt;
  info->flags = 0;
  info->hItem = nullptr;
  if (pt.y < 0) info->flags |= TVHT_ABOVE;
  if (pt.y >= client.bottom) info->flags |= TVHT_BELOW;
  if (pt.x < 0) info->flags |= TVHT_TOLEFT;
  if (pt.x >= client.right) info->flags |= TVHT_TORIGHT;
  if (info->flags) return nullptr;
  const std::vector<HTREEITEM> rows = VisibleItems();
  const int row = m_top + pt.y / RowHeight();
  if (row >= static_cast<int>(rows.size())) {
    info->flags = TVHT_NOWHERE;
    return nullptr;
  }
  const HTREEITEM handle = rows[static_cast<size_t>(row)];
  const RowParts p = Parts(handle, row);
  const bool button = (Style() & TVS_HASBUTTONS) && p.button.x > 0 && HasChildren(handle);
  if (button && std::abs(pt.x - p.button.x) <= kButtonReach) info->flags = TVHT_ONITEMBUTTON;
  else if (pt.x < p.stateIcon.left) info->flags = TVHT_ONITEMINDENT;
  else if (PtInRect(&p.stateIcon, pt)) info->flags = TVHT_ONITEMSTATEICON;
  else if (PtInRect(&p.icon, pt)) info->flags = TVHT_ONITEMICON;
  else if (PtInRect(&p.label, pt)) info->flags = TVHT_ONITEMLABEL;
  else info->flags = TVHT_ONITEMRIGHT;
  info->hItem = handle;
  return handle;
}

void TreeView::ScrollTo(int top) {
  const int rows = static_cast<int>(VisibleItems().size());
  top = std::clamp(top, 0, std::max(0, rows - std::max(1, VisibleCount())));
  if (top == m_top) return;
  m_top = top;
  Invalidate();
}

void TreeView::Invalidate() {
  if (m_redraw) InvalidateRect(Handle(), nullptr, TRUE);
}

// ---- painting ----

void TreeView::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Handle(), &ps);
  RECT client;
  GetClientRect(Handle(), &client);
  HBRUSH background = CreateSolidBrush(m_bkColor == CLR_NONE ? GetSysColor(COLOR_WINDOW) : m_bkColor);
  FillRect(dc, &client, background);
  DeleteObject(background);
  HGDIOBJ oldFont = SelectObject(dc, itemview::FontOr(m_font));
  SetBkMode(dc, TRANSPARENT);
  NMTVCUSTOMDRAW cd{};
  cd.nmcd.dwDrawStage = CDDS_PREPAINT;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = client;
  const DWORD prepaint = static_cast<DWORD>(Notify(cd.nmcd.hdr, NM_CUSTOMDRAW));
  if (!(prepaint & CDRF_SKIPDEFAULT)) {
    const std::vector<HTREEITEM> rows = VisibleItems();
    for (int row = m_top; row < static_cast<int>(rows.size()) && (row - m_top) * RowHeight() < client.bottom; ++row)
      if (Find(rows[static_cast<size_t>(row)])) PaintItem(dc, rows[static_cast<size_t>(row)], row, prepaint);
  }
  if (prepaint & CDRF_NOTIFYPOSTPAINT) {
    cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
    Notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
  }
  SelectObject(dc, oldFont);
  EndPaint(Handle(), &ps);
}

void TreeView::PaintItem(HDC dc, HTREEITEM handle, int row, DWORD prepaint) {
  const RowParts p = Parts(handle, row);
  Node* node = Find(handle);
  if (!node) return;
  const bool hasFocus = GetFocus() == Handle();
  const bool selected = handle == m_caret && (hasFocus || (Style() & TVS_SHOWSELALWAYS));
  const bool highlighted = selected || (node->state & TVIS_DROPHILITED);
  COLORREF text = m_textColor == CLR_NONE ? GetSysColor(COLOR_WINDOWTEXT) : m_textColor;
  COLORREF back = CLR_NONE;
  if (prepaint & CDRF_NOTIFYITEMDRAW) {
    NMTVCUSTOMDRAW cd{};
    cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = p.line;
    cd.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(handle);
    cd.nmcd.uItemState = (handle == m_caret ? CDIS_SELECTED : 0) | (handle == m_caret && hasFocus ? CDIS_FOCUS : 0);
    cd.nmcd.lItemlParam = node->lParam;
    cd.clrText = text;
    cd.clrTextBk = back;
    cd.iLevel = Level(handle);
    if (Notify(cd.nmcd.hdr, NM_CUSTOMDRAW) & CDRF_SKIPDEFAULT) return;
    text = cd.clrText;
    back = cd.clrTextBk;
    if (!(node = Find(handle))) return;
  }
  // Lines to the parent and on to the next sibling, and the ancestors' lines passing by.
  const int mid = (p.line.top + p.line.bottom) / 2;
  const bool rootSpace = (Style() & TVS_LINESATROOT) != 0;
  if ((Style() & TVS_HASLINES) && (node->parent || rootSpace)) {
    auto hasNextSibling = [&](HTREEITEM h) {
      const Node* n = Find(h);
      const std::vector<HTREEITEM>& siblings = n->parent ? Find(n->parent)->children : m_roots;
      return !siblings.empty() && siblings.back() != h;
    };
    const auto& siblings = node->parent ? Find(node->parent)->children : m_roots;
    const bool first = !siblings.empty() && siblings.front() == handle && !node->parent;
    dottedLine(dc, p.button.x, first ? mid : p.line.top, p.button.x, hasNextSibling(handle) ? p.line.bottom : mid);
    dottedLine(dc, p.button.x, mid, p.stateIcon.left - 1, mid);
    int x = p.button.x - m_indent;
    for (HTREEITEM up = node->parent; up && (Find(up)->parent || rootSpace); up = Find(up)->parent, x -= m_indent)
      if (hasNextSibling(up)) dottedLine(dc, x, p.line.top, x, p.line.bottom);
  }
  if ((Style() & TVS_HASBUTTONS) && p.button.x > 0 && HasChildren(handle) && (node = Find(handle)))
    itemview::DrawExpandButton(dc, p.button, (node->state & TVIS_EXPANDED) != 0);
  if (!(node = Find(handle))) return;
  const int stateImage = static_cast<int>((node->state & TVIS_STATEIMAGEMASK) >> 12);
  if (m_images[TVSIL_STATE] && stateImage > 0)
    ImageList_Draw(m_images[TVSIL_STATE], stateImage - 1, dc, p.stateIcon.left,
                   mid - imageSize(m_images[TVSIL_STATE]).cy / 2, ILD_TRANSPARENT);
  if (m_images[TVSIL_NORMAL]) {
    const UINT overlay = node->state & TVIS_OVERLAYMASK;
    const int image = Image(handle, handle == m_caret);
    if (image >= 0)
      ImageList_Draw(m_images[TVSIL_NORMAL], image, dc, p.icon.left, mid - imageSize(m_images[TVSIL_NORMAL]).cy / 2,
                     ILD_TRANSPARENT | overlay);
  }
  RECT label = p.label;
  if (highlighted) {
    const bool strong = hasFocus || (node->state & TVIS_DROPHILITED);
    FillRect(dc, &label, GetSysColorBrush(strong ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    text = GetSysColor(strong ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  } else if (back != CLR_NONE && back != CLR_DEFAULT) {
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &label, brush);
    DeleteObject(brush);
  }
  const std::u16string caption = Text(handle);
  SetTextColor(dc, text);
  RECT textRect{label.left + 2, label.top, label.right, label.bottom};
  DrawText(dc, caption.c_str(), static_cast<int>(caption.size()), &textRect,
           DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (handle == m_caret && hasFocus) DrawFocusRect(dc, &label);
}

void TreeView::MakeCheckBoxImages() {
  if (!m_checkImages) m_checkImages = itemview::CreateCheckBoxImages();
  if (!m_images[TVSIL_STATE]) m_images[TVSIL_STATE] = m_checkImages;
}

// ---- input ----

void TreeView::ToggleCheck(HTREEITEM handle) {
  Node* node = Find(handle);
  if (!node) return;
  const UINT image = (node->state & TVIS_STATEIMAGEMASK) >> 12;
  node->state = (node->state & ~static_cast<UINT>(TVIS_STATEIMAGEMASK)) | INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2);
  Invalidate();
}

void TreeView::OnButtonDown(POINT pt, bool right) {
  const bool hadFocus = GetFocus() == Handle();
  if (!hadFocus) SetFocus(Handle());
  TVHITTESTINFO hit{};
  hit.pt = pt;
  const HTREEITEM item = HitTest(&hit);
  m_editOnRelease = false;
  m_pressItem = nullptr;
  if (!right && item && (hit.flags & TVHT_ONITEMBUTTON)) {
    Expand(item, TVE_TOGGLE, true);
    return;
  }
  if (!right && item && (hit.flags & TVHT_ONITEMSTATEICON) && (Style() & TVS_CHECKBOXES)) {
    ToggleCheck(item);
    return;
  }
  const bool onItem = item && ((hit.flags & TVHT_ONITEM) || (Style() & TVS_FULLROWSELECT));
  if (onItem && !right) {
    m_editOnRelease = hadFocus && item == m_caret && (Style() & TVS_EDITLABELS) && (hit.flags & TVHT_ONITEMLABEL);
    Select(item, TVC_BYMOUSE);
  }
  m_pressItem = onItem ? item : nullptr;
  m_pressPoint = pt;
  m_pressed = true;
  m_pressRight = right;
  SetCapture(Handle());
}

void TreeView::OnMouseMove(POINT pt, UINT keys) {
  if (!m_pressed || !Find(m_pressItem) || !(keys & (MK_LBUTTON | MK_RBUTTON))) return;
  if (std::abs(pt.x - m_pressPoint.x) < kDragDistance && std::abs(pt.y - m_pressPoint.y) < kDragDistance) return;
  m_pressed = false;
  m_editOnRelease = false;
  if (GetCapture() == Handle()) ReleaseCapture();
  if (!(Style() & TVS_DISABLEDRAGDROP))
    NotifyTree(m_pressRight ? TVN_BEGINRDRAGW : TVN_BEGINDRAGW, 0, nullptr, m_pressItem, m_pressPoint);
}

void TreeView::OnButtonUp(POINT, bool right) {
  if (!m_pressed || m_pressRight != right) return;
  m_pressed = false;
  if (GetCapture() == Handle()) ReleaseCapture();
  NMHDR nm{};
  Notify(nm, right ? NM_RCLICK : NM_CLICK);
  if (m_editOnRelease && Find(m_pressItem) && m_pressItem == m_caret) EditLabel(m_pressItem);
  m_editOnRelease = false;
}

void TreeView::OnDoubleClick(POINT pt) {
  TVHITTESTINFO hit{};
  hit.pt = pt;
  const HTREEITEM item = HitTest(&hit);
  if (item && (hit.flags & TVHT_ONITEMBUTTON)) {
    Expand(item, TVE_TOGGLE, true);
    return;
  }
  NMHDR nm{};
  // A parent that answers non-zero keeps the item from expanding or collapsing.
  if (!Notify(nm, NM_DBLCLK) && item && (hit.flags & TVHT_ONITEM) && Find(item)) Expand(item, TVE_TOGGLE, true);
}

void TreeView::OnKeyDown(UINT vk) {
  NMTVKEYDOWN nm{};
  nm.wVKey = static_cast<WORD>(vk);
  Notify(nm.hdr, TVN_KEYDOWN);
  if (!IsWindow(Handle())) return;
  const std::vector<HTREEITEM> rows = VisibleItems();
  if (rows.empty()) return;
  const int last = static_cast<int>(rows.size()) - 1;
  const int current = RowOf(m_caret);
  const int per = std::max(1, VisibleCount());
  Node* node = Find(m_caret);
  int target = -1;
  switch (vk) {
    case VK_UP: target = current < 0 ? 0 : std::max(0, current - 1); break;
    case VK_DOWN: target = std::min(last, current + 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = last; break;
    case VK_PRIOR: target = std::max(0, current - (per - 1)); break;
    case VK_NEXT: target = std::min(last, std::max(current, 0) + (per - 1)); break;
    case VK_LEFT:
      if (!node) return;
      if (node->state & TVIS_EXPANDED) Expand(m_caret, TVE_COLLAPSE, true);
      else if (node->parent) Select(node->parent, TVC_BYKEYBOARD);
      return;
    case VK_RIGHT:
      if (!node) return;
      if (!(node->state & TVIS_EXPANDED)) Expand(m_caret, TVE_EXPAND, true);
      else if (!node->children.empty()) Select(node->children.front(), TVC_BYKEYBOARD);
      return;
    case VK_ADD:
    case VK_SUBTRACT:
      if (node) Expand(m_caret, vk == VK_ADD ? TVE_EXPAND : TVE_COLLAPSE, true);
      return;
    case VK_SPACE:
      if ((Style() & TVS_CHECKBOXES) && node) ToggleCheck(m_caret);
      return;
    case VK_RETURN: {
      NMHDR header{};
      Notify(header, NM_RETURN);
      return;
    }
    case VK_F2:
      if ((Style() & TVS_EDITLABELS) && node) EditLabel(m_caret);
      return;
    default:
      return;
  }
  if (target >= 0) Select(rows[static_cast<size_t>(target)], TVC_BYKEYBOARD);
}

}  // namespace vyn
