// The command bar: a strip at the top of its parent that shows the parent's menu bar and opens
// its pop-ups.
#include <vector>

#include "CommonControls.h"
#include "Control.h"
#include "MenuDraw.h"
#include "platform/ui_menu.h"

namespace vyn {
namespace {

constexpr const char16_t* kCommandBarClass = u"VynCommandBar";
constexpr UINT CBM_SETMENU = WM_USER + 1;  // wParam: the menu
constexpr UINT CBM_GETMENU = WM_USER + 2;

class CommandBar : public Control {
 public:
  using Control::Control;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  RECT BarRect() const;
  int ItemAt(POINT p) const;
  void Open(int index);
  void Paint();

  HMENU m_menu = nullptr;
  int m_hot = -1;  // the item whose pop-up is open
};

RECT CommandBar::BarRect() const {
  RECT r;
  GetClientRect(Handle(), &r);
  r.bottom -= 1;  // the line under the bar
  return r;
}

int CommandBar::ItemAt(POINT p) const {
  const std::vector<RECT> rects = LayoutBar(MenuSnapshot(m_menu), BarRect());
  for (size_t i = 0; i < rects.size(); ++i)
    if (PtInRect(&rects[i], p)) return static_cast<int>(i);
  return -1;
}

void CommandBar::Open(int index) {
  const std::vector<MenuItem> items = MenuSnapshot(m_menu);
  if (index < 0 || index >= static_cast<int>(items.size())) return;
  const MenuItem& item = items[index];
  if (item.Separator() || (item.state & MFS_GRAYED)) return;
  HWND parent = Parent();
  if (!item.sub) {
    PostMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(item.id), 0), 0);
    return;
  }
  const RECT r = LayoutBar(items, BarRect())[index];
  POINT below{r.left, r.bottom};
  ClientToScreen(Handle(), &below);
  m_hot = index;
  InvalidateRect(Handle(), nullptr, FALSE);
  UpdateWindow(Handle());
  const HWND self = Handle();
  TrackPopupMenu(item.sub, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, below.x, below.y, 0, parent, nullptr);
  if (!IsWindow(self)) return;  // the command destroyed the bar
  m_hot = -1;
  InvalidateRect(Handle(), nullptr, FALSE);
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
  const std::vector<RECT> rects = LayoutBar(items, BarRect());
  for (size_t i = 0; i < items.size(); ++i)
    DrawBarItem(dc, Parent(), m_menu, items[i], rects[i], static_cast<int>(i) == m_hot);
}

LRESULT CommandBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CBM_SETMENU:
      m_menu = reinterpret_cast<HMENU>(wParam);
      InvalidateRect(Handle(), nullptr, TRUE);
      return TRUE;
    case CBM_GETMENU:
      return reinterpret_cast<LRESULT>(m_menu);
    case WM_LBUTTONDOWN:
      Open(ItemAt(cc::PointOf(lParam)));
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    default:
      return Default(message, wParam, lParam);
  }
}

const SystemClass kCommandBarClassReg(kCommandBarClass, ControlProc<CommandBar>, CS_HREDRAW | CS_VREDRAW);

bool IsCommandBar(HWND hwnd) { return ControlAs<CommandBar>(hwnd) != nullptr; }

}  // namespace
}  // namespace vyn

HWND CommandBar_Create(HINSTANCE hInst, HWND hwndParent, int idCmdBar) {
  RECT client{};
  if (!GetClientRect(hwndParent, &client)) return nullptr;
  return CreateWindowEx(0, vyn::kCommandBarClass, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, client.right,
                        CMDBAR_HEIGHT, hwndParent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(idCmdBar)), hInst,
                        nullptr);
}

BOOL CommandBar_InsertMenubarEx(HWND hwndCB, HINSTANCE hInst, LPTSTR pszMenu, WORD iButton) {
  // A menu from a module's resources is not supported here: the bar takes the menu's handle.
  if (!vyn::IsCommandBar(hwndCB) || hInst || iButton != 0) return FALSE;
  auto menu = reinterpret_cast<HMENU>(pszMenu);
  if (menu && !IsMenu(menu)) return FALSE;
  return static_cast<BOOL>(SendMessage(hwndCB, vyn::CBM_SETMENU, reinterpret_cast<WPARAM>(menu), 0));
}

BOOL CommandBar_DrawMenuBar(HWND hwndCB, WORD iButton) {
  if (!vyn::IsCommandBar(hwndCB) || iButton != 0) return FALSE;
  return InvalidateRect(hwndCB, nullptr, TRUE);
}

HMENU CommandBar_GetMenu(HWND hwndCB, WORD iButton) {
  if (!vyn::IsCommandBar(hwndCB) || iButton != 0) return nullptr;
  return reinterpret_cast<HMENU>(SendMessage(hwndCB, vyn::CBM_GETMENU, 0, 0));
}

int CommandBar_Height(HWND hwndCB) {
  RECT r{};
  return vyn::IsCommandBar(hwndCB) && GetWindowRect(hwndCB, &r) ? static_cast<int>(r.bottom - r.top) : 0;
}

BOOL CommandBar_Show(HWND hwndCB, BOOL fShow) {
  if (!vyn::IsCommandBar(hwndCB)) return FALSE;
  ShowWindow(hwndCB, fShow ? SW_SHOW : SW_HIDE);
  return TRUE;
}

BOOL CommandBar_IsVisible(HWND hwndCB) { return vyn::IsCommandBar(hwndCB) && IsWindowVisible(hwndCB); }

void CommandBar_Destroy(HWND hwndCB) {
  if (vyn::IsCommandBar(hwndCB)) DestroyWindow(hwndCB);
}
