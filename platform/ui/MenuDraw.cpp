// Measuring and drawing menu items.
#include "MenuDraw.h"

#include <algorithm>

#include "platform/ui_dc.h"
#include "platform/ui_dc_draw.h"
#include "platform/ui_dc_text.h"
#include "platform/ui_display.h"
#include "platform/ui_gdiobj.h"
#include "platform/ui_rect.h"
#include "platform/ui_window.h"

namespace vyn {
namespace {

// Turns a menu's items into rectangles and then into pixels, for pop-ups and for the bar. A caller
// takes a copy of the items with MenuSnapshot, passes it to LayoutPopup or LayoutBar, and later
// hands an item and the rectangle of the same index to DrawPopupItem or DrawBarItem, so copy and
// layout must stay together. Both halves rely on the same margins and on DEFAULT_GUI_FONT;
// changing one half alone makes text miss its rectangle. Owner-drawn items leave this path for a
// message to the owner, then an optional hook. The hooks are the one state kept between calls.
constexpr int kCheckMargin = 18;    // room for the check mark in front of the text
constexpr int kArrowMargin = 16;    // room for a pop-up's arrow behind the text
constexpr int kAccelGap = 16;       // between the text and its accelerator
constexpr int kSeparatorHeight = 8;
constexpr int kBarPadding = 8;      // each side of a menu bar item's text
constexpr int kOwnerDrawExtra = 12;  // added to an owner-drawn item's measured width

std::mutex g_hooksLock;
MenuOwnerDrawHooks g_hooks;

// Hands out a copy so that a hook runs after the lock is released. A hook that called
// SetMenuOwnerDrawHooks with the lock still held would block, as std::mutex is not recursive.
MenuOwnerDrawHooks Hooks() {
  std::lock_guard<std::mutex> guard(g_hooksLock);
  return g_hooks;
}

// A context for measuring, with the menu font selected.
class MeasureDc {
 public:
  // m_dc has to stay declared before m_old: members are initialized in declaration order, and
  // selecting the font needs the context.
  MeasureDc() : m_dc(GetDC(nullptr)), m_old(SelectObject(m_dc, GetStockObject(DEFAULT_GUI_FONT))) {}
  ~MeasureDc() {
    SelectObject(m_dc, m_old);
    ReleaseDC(nullptr, m_dc);
  }
  MeasureDc(const MeasureDc&) = delete;
  MeasureDc& operator=(const MeasureDc&) = delete;
  SIZE Extent(const std::u16string& text) const {
    SIZE s{0, 0};
    // Empty text is measured as one space, so the height is still that of the font; the width is
    // then set back to 0.
    GetTextExtentPoint32(m_dc, text.empty() ? u" " : text.c_str(), text.empty() ? 1 : static_cast<int>(text.size()), &s);
    if (text.empty()) s.cx = 0;
    return s;
  }

 private:
  HDC m_dc;
  HGDIOBJ m_old;
};

void Fill(HDC dc, const RECT& r, int colorIndex) { FillRect(dc, &r, GetSysColorBrush(colorIndex)); }

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  // The pen has to leave the context before it is deleted, because GDI does not delete an object
  // that is still selected.
  SelectObject(dc, old);
  DeleteObject(pen);
}

// For an ellipse, points[0] and points[1] are the corners of its bounding box and count is not
// used. Pen and brush share the colour, so the outline is part of the filled shape.
void Shape(HDC dc, COLORREF color, const POINT* points, int count, bool ellipse) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HBRUSH brush = CreateSolidBrush(color);
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
  if (ellipse)
    Ellipse(dc, points[0].x, points[0].y, points[1].x, points[1].y);
  else
    Polygon(dc, points, count);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

// The check mark (a tick, or a dot for a radio item) centred in the check margin.
void DrawCheck(HDC dc, const RECT& r, bool radio, COLORREF color) {
  const int cx = r.left + kCheckMargin / 2, cy = (r.top + r.bottom) / 2;
  if (radio) {
    // Ellipse leaves out the right and bottom edge of its box, so -3 to +4 gives a dot of 7 pixels
    // centred on cx, cy.
    const POINT box[2] = {{cx - 3, cy - 3}, {cx + 4, cy + 4}};
    Shape(dc, color, box, 2, true);
    return;
  }
  // The second pass repeats the tick one pixel lower to make it thicker. LineTo omits its end
  // pixel; the second stroke starts there and fills the corner.
  for (int d = 0; d < 2; ++d) {
    Line(dc, cx - 4, cy - 1 + d, cx - 1, cy + 2 + d, color);
    Line(dc, cx - 1, cy + 2 + d, cx + 5, cy - 4 + d, color);
  }
}

// The rectangle is taken by value because the API wants a writable one. DT_VCENTER takes effect
// only together with DT_SINGLELINE, so both are added here for all callers.
void DrawText(HDC dc, const std::u16string& text, RECT r, UINT format, COLORREF color) {
  SetTextColor(dc, color);
  ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_SINGLELINE | DT_VCENTER);
}

// Grey wins over the highlight colour, so an unavailable item still looks unavailable while it is
// hot.
COLORREF TextColor(const MenuItem& item, bool hot) {
  if (item.state & MFS_GRAYED) return GetSysColor(COLOR_GRAYTEXT);
  return GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
}

}  // namespace

void SetMenuOwnerDrawHooks(const MenuOwnerDrawHooks& hooks) {
  std::lock_guard<std::mutex> guard(g_hooksLock);
  g_hooks = hooks;
}

// The copy lets callers measure and draw without the menu lock while messages go to the owner. An
// invalid handle gives an empty list.
std::vector<MenuItem> MenuSnapshot(HMENU menu) {
  std::lock_guard<std::recursive_mutex> guard(MenuLock());
  MenuPtr m = LookupMenu(menu);
  return m ? m->items : std::vector<MenuItem>();
}

void MeasureOwnerDrawn(HWND owner, HMENU menu, const MenuItem& item, UINT* width, UINT* height) {
  // Width and height start at 0, so an item that neither the owner nor a hook measures comes out
  // as 0 by 0.
  MEASUREITEMSTRUCT mis{ODT_MENU, 0, item.id, 0, 0, item.data};
  if (!SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis)))
    if (auto hook = Hooks().measure) hook(menu, &mis);
  *width = mis.itemWidth;
  *height = mis.itemHeight;
}

void DrawOwnerDrawn(HWND owner, HMENU menu, const MenuItem& item, HDC dc, const RECT& r, bool hot) {
  UINT state = 0;
  if (hot) state |= ODS_SELECTED;
  if (item.state & MF_GRAYED) state |= ODS_GRAYED;
  if (item.state & MF_DISABLED) state |= ODS_DISABLED;
  if (item.state & MFS_CHECKED) state |= ODS_CHECKED;
  if (item.state & MFS_DEFAULT) state |= ODS_DEFAULT;
  // For a menu the window field of the structure carries the menu handle, hence the cast.
  DRAWITEMSTRUCT dis{ODT_MENU, 0, item.id, ODA_DRAWENTIRE, state, reinterpret_cast<HWND>(menu), dc, r, item.data};
  // The owner may leave its own font, colours or clipping in the context; restoring the saved
  // state keeps them from reaching the next item.
  const int saved = SaveDC(dc);
  if (!SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)))
    if (auto hook = Hooks().draw) hook(menu, &dis);
  RestoreDC(dc, saved);
}

// Texts and accelerators form two columns, each as wide as its widest entry. With texts of 60 and
// 40 and one accelerator of 30, the width is 18 + 60 + 16 + 30 + 16 = 140, and the client area is
// 144 wide with its borders. A wider owner-drawn item stretches all rows.
PopupLayout LayoutPopup(HWND owner, HMENU menu, const std::vector<MenuItem>& items) {
  MeasureDc measure;
  const int rowHeight = std::max<int>(measure.Extent(u"Xg").cy + 8, 20);
  int textWidth = 0, accelWidth = 0;
  std::vector<SIZE> sizes(items.size(), SIZE{0, 0});
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    if (item.Separator()) {
      sizes[i] = {0, kSeparatorHeight};
    } else if (item.type & MFT_OWNERDRAW) {
      UINT w = 0, h = 0;
      MeasureOwnerDrawn(owner, menu, item, &w, &h);
      sizes[i] = {static_cast<LONG>(w) + kOwnerDrawExtra, static_cast<LONG>(h)};
    } else {
      const MenuLabel label = ParseMenuLabel(item.text);
      textWidth = std::max<int>(textWidth, measure.Extent(label.text).cx);
      if (!label.accelerator.empty()) accelWidth = std::max<int>(accelWidth, measure.Extent(label.accelerator).cx);
      sizes[i] = {0, rowHeight};
    }
  }
  const int border = 2;
  int width = kCheckMargin + textWidth + (accelWidth ? kAccelGap + accelWidth : 0) + kArrowMargin;
  for (const SIZE& s : sizes) width = std::max<int>(width, s.cx);
  PopupLayout layout;
  int y = border;
  for (const SIZE& s : sizes) {
    layout.items.push_back(RECT{border, y, border + width, y + s.cy});
    y += s.cy;
  }
  layout.size = {width + 2 * border, y + border};
  return layout;
}

// An item that does not fit still gets a rectangle, so indexes match the items, and x stays put
// for the next one. In a bar from 0 to 100, widths 46, 56 and 36 give 0-46, an empty rectangle (46
// + 56 = 102), then 46-82.
std::vector<RECT> LayoutBar(HWND owner, HMENU menu, const std::vector<MenuItem>& items, const RECT& bar) {
  MeasureDc measure;
  std::vector<RECT> rects;
  int x = bar.left;
  for (const MenuItem& item : items) {
    int w = 0;
    if (item.type & MFT_OWNERDRAW) {
      UINT width = 0, height = 0;
      MeasureOwnerDrawn(owner, menu, item, &width, &height);
      w = static_cast<int>(width);
    } else if (!item.Separator()) {
      w = measure.Extent(ParseMenuLabel(item.text).text).cx + 2 * kBarPadding;
    }
    if (x + w > bar.right) {
      rects.push_back(RECT{0, 0, 0, 0});
      continue;
    }
    rects.push_back(RECT{x, bar.top, x + w, bar.bottom});
    x += w;
  }
  return rects;
}

void DrawPopupItem(HDC dc, HWND owner, HMENU menu, const MenuItem& item, const RECT& r, bool hot) {
  if (item.type & MFT_OWNERDRAW) {
    DrawOwnerDrawn(owner, menu, item, dc, r, hot);
    return;
  }
  Fill(dc, r, hot && !item.Separator() ? COLOR_HIGHLIGHT : COLOR_MENU);
  if (item.Separator()) {
    // A dark line directly above a light one looks like a groove. A separator from 2 to 10 has y =
    // 6, so the lines lie at 5 and 6.
    const int y = (r.top + r.bottom) / 2;
    Line(dc, r.left + 1, y - 1, r.right - 1, y - 1, GetSysColor(COLOR_BTNSHADOW));
    Line(dc, r.left + 1, y, r.right - 1, y, GetSysColor(COLOR_BTNHIGHLIGHT));
    return;
  }
  const COLORREF color = TextColor(item, hot);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  if (item.state & MFS_CHECKED) DrawCheck(dc, r, item.type & MFT_RADIOCHECK, color);
  // The raw text is drawn, since DrawText itself turns '&' into an underline. The accelerator is
  // drawn with DT_NOPREFIX, which shows an '&' as it is. Without a tab, substr(0, npos) is the
  // whole text.
  const std::size_t tab = item.text.find(u'\t');
  RECT text{r.left + kCheckMargin, r.top, r.right - kArrowMargin, r.bottom};
  DrawText(dc, item.text.substr(0, tab), text, DT_LEFT, color);
  if (tab != std::u16string::npos) DrawText(dc, item.text.substr(tab + 1), text, DT_RIGHT | DT_NOPREFIX, color);
  if (item.sub) {
    const int cx = r.right - kArrowMargin / 2, cy = (r.top + r.bottom) / 2;
    const POINT arrow[3] = {{cx - 2, cy - 4}, {cx + 2, cy}, {cx - 2, cy + 4}};
    Shape(dc, color, arrow, 3, false);
  }
  SelectObject(dc, oldFont);
}

void DrawBarItem(HDC dc, HWND owner, HMENU menu, const MenuItem& item, const RECT& r, bool hot) {
  // Covers items that LayoutBar could not fit and separators of zero width. The test comes before
  // the owner-draw branch, so the owner is not asked to draw them either.
  if (IsRectEmpty(&r)) return;
  if (item.type & MFT_OWNERDRAW) {
    DrawOwnerDrawn(owner, menu, item, dc, r, hot);
    return;
  }
  Fill(dc, r, hot ? COLOR_HIGHLIGHT : COLOR_MENU);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  DrawText(dc, item.text.substr(0, item.text.find(u'\t')), r, DT_CENTER, TextColor(item, hot));
  SelectObject(dc, oldFont);
}

}  // namespace vyn
