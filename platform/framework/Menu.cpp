// The framework's menus: ownership, temporary wrappers, and owner drawing of menu items.
#include "GdiHandleMap.h"
#include "platform/afx_menu.h"
#include "platform/afx_resource.h"
#include "platform/ui_resource.h"

// Ties framework menu objects to menu handles. Attach enters an object in a shared map as the
// handle's permanent owner, and FromHandle can also make a temporary wrapper for other handles.
// Owner-draw requests from the layer below arrive through hooks, are matched to a permanent menu
// and end in its overridable MeasureItem or DrawItem.
IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {

vyn::HandleMap<CMenu, HMENU>& menuMap() {
  static vyn::HandleMap<CMenu, HMENU> map;
  return map;
}

CMenu* permanentFor(HMENU menu) { return menu ? menuMap().Permanent(menu) : nullptr; }

BOOL measureItem(HMENU menu, MEASUREITEMSTRUCT* item) {
  CMenu* m = permanentFor(menu);
  // FALSE tells the layer that no framework menu answers for this handle; temporary wrappers are
  // not considered, since they have no overrides of their own.
  if (!m) return FALSE;
  m->MeasureItem(item);
  return TRUE;
}

BOOL drawItem(HMENU menu, DRAWITEMSTRUCT* item) {
  CMenu* m = permanentFor(menu);
  if (!m) return FALSE;
  m->DrawItem(item);
  return TRUE;
}

// The menus of the layer hand unanswered owner-draw requests to the framework's menus.
const bool g_hooked = [] {
  // Installed while the program's static objects are set up, so no explicit start call is needed.
  vyn::SetMenuOwnerDrawHooks({measureItem, drawItem});
  return true;
}();

}  // namespace

CMenu::~CMenu() { DestroyMenu(); }

CMenu* CMenu::FromHandle(HMENU hMenu) {
  return menuMap().Find(
      hMenu,
      [](HMENU h) {
        auto w = std::make_unique<CMenu>();
        w->m_hMenu = h;  // not registered: the wrapper does not own the handle
        return w;
      },
      [](HMENU h) { return ::IsMenu(h) != FALSE; });
}

CMenu* CMenu::FromHandlePermanent(HMENU hMenu) { return permanentFor(hMenu); }

BOOL CMenu::Attach(HMENU hMenu) {
  // A null handle is refused, so LoadMenu reports a missing resource as FALSE.
  if (!hMenu || m_hMenu) return FALSE;
  m_hMenu = hMenu;
  menuMap().Add(hMenu, this);
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  if (h) menuMap().Remove(h);
  m_hMenu = nullptr;
  return h;
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) {
  return Attach(::LoadMenu(AfxFindResourceHandle(lpszResourceName, RT_MENU), lpszResourceName));
}

BOOL CMenu::LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCE(nIDResource)); }

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Detaching first takes the handle out of the map before the system can reuse its value.
  return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  // The first call, without a buffer, asks for the length; the extra character is for the
  // terminator.
  const int length = ::GetMenuString(m_hMenu, nIDItem, nullptr, 0, nFlags);
  LPTSTR buffer = rString.GetBuffer(length + 1);
  const int copied = ::GetMenuString(m_hMenu, nIDItem, buffer, length + 1, nFlags);
  rString.ReleaseBuffer(copied);
  return copied;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->GetSafeHwnd() : nullptr, lpRect);
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}
