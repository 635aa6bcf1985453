// The "LISTBOX" class: item rectangles, hit testing and drawing.
#include <algorithm>

#include "ListBox.h"

namespace vyn {

// Lays out, hit-tests and draws the rows of a list box. Row positions are not stored: ItemRect and
// ItemAt both add up ItemHeight starting from m_top, so a click lands on the row that Paint put
// there, and rows above m_top get negative y values. Paint fills the background, then hands rows
// from m_top down to the bottom edge to DrawItem, which either sends WM_DRAWITEM or draws the
// string itself through DrawText and TabStops.
RECT ListBox::ItemRect(int index) const {
  const RECT client = ClientRect();
  int y = 0;
  if (index >= m_top) {
    for (int i = m_top; i < index; ++i) y += ItemHeight(i);
  } else {
    for (int i = index; i < m_top; ++i) y -= ItemHeight(i);
  }
  return RECT{0, y, client.right, y + ItemHeight(index)};
}

// A point that misses still gives an item: m_top for one above the client area, the last item for
// one below the rows. Only an empty list gives -1; the outside flag tells a miss from a hit.
int ListBox::ItemAt(POINT pt, bool* outside) const {
  const RECT client = ClientRect();
  if (outside) *outside = !PtInRect(&client, pt);
  if (Count() == 0) return -1;
  if (pt.y < 0) return m_top;
  int y = 0;
  for (int i = m_top; i < Count(); ++i) {
    y += ItemHeight(i);
    if (pt.y < y) return i;
  }
  if (outside) *outside = true;  // below the last item
  return Count() - 1;
}

std::vector<int> ListBox::TabStops(HDC hdc) const {
  // Tab stops are in dialog units: a quarter of the font's average character width.
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  const int unit = std::max<int>(1, static_cast<int>(tm.tmAveCharWidth));
  std::vector<int> stops;
  // With an average width of 6, a stop at 32 units lands at 32 * 6 / 4 = 48 pixels.
  for (int s : m_tabStops) stops.push_back(s * unit / 4);
  // No stop or a single one means a repeating distance: with a width of 8 and no stops, 64, 128
  // and so on. The minimum of 1 keeps the loop below moving.
  if (stops.size() <= 1) {
    const int every = stops.empty() ? 32 * unit / 4 : std::max(1, stops[0]);
    stops.clear();
    for (int x = every; x < 4096; x += every) stops.push_back(x);
  }
  return stops;
}

void ListBox::DrawText(HDC hdc, const std::u16string& text, RECT rc) const {
  const bool tabs = (Style() & LBS_USETABSTOPS) != 0 && text.find(u'\t') != std::u16string::npos;
  if (!tabs) {
    ::DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    return;
  }
  const std::vector<int> stops = TabStops(hdc);
  const int left = rc.left;
  size_t from = 0;
  while (from <= text.size()) {
    size_t tab = text.find(u'\t', from);
    const size_t end = tab == std::u16string::npos ? text.size() : tab;
    RECT part = rc;
    ::DrawText(hdc, text.c_str() + from, static_cast<int>(end - from), &part, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (tab == std::u16string::npos) break;
    SIZE size{};
    GetTextExtentPoint32(hdc, text.c_str() + from, static_cast<int>(end - from), &size);
    const int reached = rc.left + size.cx - left;
    // The stop must lie strictly beyond the text: with stops 48 and 96, text ending at 48 goes on
    // at 96. Past the last stop the next part follows directly.
    auto next = std::upper_bound(stops.begin(), stops.end(), reached);
    rc.left = left + (next == stops.end() ? reached : *next);
    from = end + 1;
  }
}

void ListBox::DrawItem(HDC hdc, int index, const RECT& rc, UINT action) {
  const Item& item = m_items[static_cast<size_t>(index)];
  const bool focus = index == m_caret && Focused() && !m_hover;
  if (OwnerDrawn()) {
    UINT state = (item.selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (Enabled() ? 0 : ODS_DISABLED);
    DRAWITEMSTRUCT dis{static_cast<UINT>(m_ctlType), ItemId(), static_cast<UINT>(index), action, state,
                       ItemWindow(), hdc, rc, item.data};
    SendMessage(DrawTarget(), WM_DRAWITEM, ItemId(), reinterpret_cast<LPARAM>(&dis));
    return;
  }
  const COLORREF text = GetTextColor(hdc);
  if (item.selected) {
    FillRect(hdc, &rc, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  if (!Enabled()) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  RECT textRect = rc;
  textRect.left += 2;
  DrawText(hdc, item.text, textRect);
  // The DC is shared by the rows that follow, so the colour has to be put back.
  SetTextColor(hdc, text);
  if (focus) DrawFocusRect(hdc, &rc);
}

void ListBox::Paint() {
  ControlPaint paint(Handle(), Font());
  HDC hdc = paint.Dc();
  if (!hdc) return;
  const RECT client = ClientRect();
  HBRUSH background = CtlColor(hdc, WM_CTLCOLORLISTBOX);
  FillRect(hdc, &client, background);
  SetBkMode(hdc, TRANSPARENT);
  for (int i = m_top; i < Count(); ++i) {
    RECT rc = ItemRect(i);
    if (rc.top >= client.bottom) break;
    DrawItem(hdc, i, rc, ODA_DRAWENTIRE);
  }
}

const SystemClass kListBoxClass(u"LISTBOX", ControlProc<ListBox>);

}  // namespace vyn
