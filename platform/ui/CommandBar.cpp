// The command bar: a strip at the top of its parent that shows the parent's menu bar and opens
// its pop-ups through the menu loop, with the parent as the menu's owner.
#include "platform/ui_commandbar.h"

#include <vector>

#include "CommonControls.h"
#include "Control.h"
#include "MenuDraw.h"
#include "MenuTrack.h"
#include "platform/ui_resource.h"

namespace vyn {
namespace {

// Turns the public calls into work on the bar's window, where a control object holds the menu and
// whether the bar must destroy it. Apart from creation, the public functions first check that the
// handle belongs to a bar, then send a private message or act on the window directly. Item
// rectangles are not stored: painting and hit testing each lay out the menu afresh in the same
// area, so they agree. Clicks and the keyboard both end in TrackMenuBar with the bar's view.
constexpr const char16_t* kCommandBarClass = u"VynCommandBar";
constexpr UINT CBM_SETMENU = WM_USER + 1;  // wParam: the menu; lParam: non-zero when the bar owns it
constexpr UINT CBM_GETMENU = WM_USER + 2;

class CommandBar : public PaintedControl {
 public:
  using PaintedControl::PaintedControl;
  // Installing null destroys a menu the bar owns; one supplied by the caller is left alone.
  ~CommandBar() override { Install(nullptr, false); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The bar's row of items on the screen, as the menu loop drives it.
  MenuBarView View() const;

 private:
  void Install(HMENU menu, bool owned);
  // The items' area in client coordinates: all but the line under the bar.
  RECT ItemsRect() const;
  int ItemAt(POINT p) const;
  void Paint() override;

  HMENU m_menu = nullptr;
  bool m_ownsMenu = false;  // loaded from a resource by the bar
};

void CommandBar::Install(HMENU menu, bool owned) {
  // The comparison keeps a handle alive when it is installed again; only its ownership then
  // changes.
  if (m_ownsMenu && m_menu != menu) DestroyMenu(m_menu);
  m_menu = menu;
  m_ownsMenu = owned;
}

RECT CommandBar::ItemsRect() const {
  RECT r;
  GetClientRect(Handle(), &r);
  // The bottom row belongs to the line Paint draws: a client height of 24 leaves rows 0 to 22 for
  // items and row 23 for the line.
  r.bottom -= 1;
  return r;
}

MenuBarView CommandBar::View() const {
  RECT screen = ItemsRect();
  MapWindowPoints(Handle(), nullptr, reinterpret_cast<POINT*>(&screen), 2);
  return MenuBarView{Parent(), Handle(), m_menu, screen, [](HWND window) {
                       // UpdateWindow paints at once instead of waiting for the message queue to
                       // run empty.
                       InvalidateRect(window, nullptr, FALSE);
                       UpdateWindow(window);
                     }};
}

int CommandBar::ItemAt(POINT p) const {
  const std::vector<RECT> rects = LayoutBar(Parent(), m_menu, MenuSnapshot(m_menu), ItemsRect());
  // PtInRect leaves out the right and bottom edges, so a point on the border between two touching
  // items matches just the second.
  for (std::size_t i = 0; i < rects.size(); ++i)
    if (PtInRect(&rects[i], p)) return static_cast<int>(i);
  return -1;
}

void CommandBar::Paint() {
  cc::PaintScope paint(Handle());
  HDC dc = paint.Dc();
  RECT client;
  GetClientRect(Handle(), &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  RECT line{client.left, client.bottom - 1, client.right, client.bottom};
  FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
  const std::vector<MenuItem> items = MenuSnapshot(m_menu);
  // The layout uses the same snapshot as the drawing loop, which pairs items and rectangles by
  // index.
  const std::vector<RECT> rects = LayoutBar(Parent(), m_menu, items, ItemsRect());
  const int hot = MenuBarHotItem(Handle());
  for (std::size_t i = 0; i < items.size(); ++i)
    DrawBarItem(dc, Parent(), m_menu, items[i], rects[i], static_cast<int>(i) == hot);
}

LRESULT CommandBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CBM_SETMENU:
      Install(reinterpret_cast<HMENU>(wParam), lParam != 0);
      InvalidateRect(Handle(), nullptr, TRUE);
      return TRUE;
    case CBM_GETMENU:
      return reinterpret_cast<LRESULT>(m_menu);
    case WM_LBUTTONDOWN:
      // The menu loop takes the rest of the click: the button's release chooses a command item.
      if (const int item = ItemAt(cc::PointOf(lParam)); item >= 0) TrackMenuBar(View(), item, false);
      return 0;
    default:
      return PaintedDefault(message, wParam, lParam);
  }
}

// The redraw styles repaint the whole bar on a resize, as the layout depends on its width. They
// replace the default CS_DBLCLKS, so the second press of a double click arrives as another
// WM_LBUTTONDOWN.
const SystemClass kCommandBarClassReg(kCommandBarClass, ControlProc<CommandBar>, CS_HREDRAW | CS_VREDRAW);

std::shared_ptr<CommandBar> CommandBarOf(HWND hwnd) { return ControlAs<CommandBar>(hwnd); }

BOOL InstallMenu(HWND hwndCB, HMENU menu, bool owned) {
  return static_cast<BOOL>(
      SendMessage(hwndCB, CBM_SETMENU, reinterpret_cast<WPARAM>(menu), owned ? 1 : 0));
}

}  // namespace

bool TrackCommandBarKeys(HWND parent) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    // This reference keeps the control object alive if the bar is destroyed during the menu loop.
    std::shared_ptr<CommandBar> bar = CommandBarOf(child);
    if (!bar || !IsWindowVisible(child)) continue;
    const MenuBarView view = bar->View();
    // The first visible bar decides: without a menu the search ends here, even if another bar
    // follows.
    if (!view.menu) return false;
    TrackMenuBar(view, 0, true);
    return true;
  }
  return false;
}

}  // namespace vyn

HWND CommandBar_Create(HINSTANCE hInst, HWND hwndParent, int idCmdBar) {
  RECT client{};
  if (!GetClientRect(hwndParent, &client)) return nullptr;
  // For a child window the menu argument carries the control identifier.
  return CreateWindowEx(0, vyn::kCommandBarClass, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, client.right,
                        CMDBAR_HEIGHT, hwndParent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(idCmdBar)), hInst,
                        nullptr);
}

BOOL CommandBar_InsertMenubarEx(HWND hwndCB, HINSTANCE hInst, LPTSTR pszMenu, WORD iButton) {
  // The menu can only go at position 0.
  if (!vyn::CommandBarOf(hwndCB) || iButton != 0) return FALSE;
  if (hInst) {
    HMENU loaded = LoadMenu(hInst, pszMenu);
    return loaded && vyn::InstallMenu(hwndCB, loaded, true);
  }
  auto menu = reinterpret_cast<HMENU>(pszMenu);
  // Without hInst, pszMenu is itself a menu handle, which stays the caller's to destroy. Null is
  // accepted and empties the bar.
  if (menu && !IsMenu(menu)) return FALSE;
  return vyn::InstallMenu(hwndCB, menu, false);
}

BOOL CommandBar_InsertMenubar(HWND hwndCB, HINSTANCE hInst, WORD idMenu, WORD iButton) {
  return CommandBar_InsertMenubarEx(hwndCB, hInst, const_cast<LPTSTR>(MAKEINTRESOURCE(idMenu)), iButton);
}

BOOL CommandBar_DrawMenuBar(HWND hwndCB, WORD iButton) {
  if (!vyn::CommandBarOf(hwndCB) || iButton != 0) return FALSE;
  // Invalidating is enough to show changed items, because Paint reads the menu again each time.
  return InvalidateRect(hwndCB, nullptr, TRUE);
}

HMENU CommandBar_GetMenu(HWND hwndCB, WORD iButton) {
  if (!vyn::CommandBarOf(hwndCB) || iButton != 0) return nullptr;
  // Ownership does not move: a menu loaded by the bar is still destroyed when it is replaced or
  // the bar goes away.
  return reinterpret_cast<HMENU>(SendMessage(hwndCB, vyn::CBM_GETMENU, 0, 0));
}

int CommandBar_Height(HWND hwndCB) {
  RECT r{};
  return vyn::CommandBarOf(hwndCB) && GetWindowRect(hwndCB, &r) ? static_cast<int>(r.bottom - r.top) : 0;
}

BOOL CommandBar_Show(HWND hwndCB, BOOL fShow) {
  if (!vyn::CommandBarOf(hwndCB)) return FALSE;
  ShowWindow(hwndCB, fShow ? SW_SHOW : SW_HIDE);
  return TRUE;
}

// IsWindowVisible also looks at the ancestors, so a shown bar in a hidden parent counts as not
// visible.
BOOL CommandBar_IsVisible(HWND hwndCB) { return vyn::CommandBarOf(hwndCB) && IsWindowVisible(hwndCB); }

void CommandBar_Destroy(HWND hwndCB) {
  if (vyn::CommandBarOf(hwndCB)) DestroyWindow(hwndCB);
}
