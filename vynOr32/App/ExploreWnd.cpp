/*
 * Opens top-level windows that each show a page in an HTML pane, and keeps track of them so that
 * they can be counted, found by project and closed together. Constructor and destructor enter and
 * remove the object in a shared set, which has no lock and therefore belongs to the user-interface
 * thread.
 */
#include "vynor/App/ExploreWnd.h"

#include <set>
#include <vector>

#include "platform/ui.h"
#include "vynor/App/HtmlWnd.h"

namespace {

constexpr UINT kPaneId = 1;

// The open windows of this program; they live on the user-interface thread.
std::set<CExploreWnd*>& OpenWindows() {
  static std::set<CExploreWnd*> windows;
  return windows;
}

BOOL RegisterExploreClass() {
  WNDCLASS wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = ::GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = kExploreClassName;
  // Registering fails from the second window on because the class already exists; GetClassInfo
  // then confirms that it can be used.
  return ::RegisterClass(&wc) != 0 || ::GetClassInfo(wc.hInstance, kExploreClassName, &wc);
}

}  // namespace

CExploreWnd::CExploreWnd(CProjekt* pProjekt) : m_pProjekt(pProjekt) { OpenWindows().insert(this); }

CExploreWnd::~CExploreWnd() { OpenWindows().erase(this); }

void CExploreWnd::CloseAll(CProjekt* pProjekt) {
  // The handles are collected first: closing a window may destroy its object, whose destructor
  // changes the set and would invalidate the iteration. A null project selects every window.
  std::vector<HWND> windows;
  for (CExploreWnd* pWnd : OpenWindows())
    if (pProjekt == nullptr || pWnd->m_pProjekt == pProjekt) windows.push_back(pWnd->GetSafeHwnd());
  for (HWND hWnd : windows)
    if (::IsWindow(hWnd)) ::SendMessage(hWnd, WM_CLOSE, 0, 0);
}

std::size_t CExploreWnd::GetCount() { return OpenWindows().size(); }

CExploreWnd* CExploreWnd::FindOf(CProjekt* pProjekt) {
  // The set is ordered by address, so with several windows of one project the one found need not
  // be the oldest.
  for (CExploreWnd* pWnd : OpenWindows())
    if (pWnd->m_pProjekt == pProjekt) return pWnd;
  return nullptr;
}

BOOL CExploreWnd::Open(CProjekt* pProjekt, const CString& page) {
  if (!RegisterExploreClass()) return FALSE;
  auto* pWnd = new CExploreWnd(pProjekt);
  // Centred with an eighth of the screen free on each side: 1920 x 1080 gives 1440 x 810 at 240,
  // 135.
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  if (!pWnd->CreateEx(0, kExploreClassName, page, WS_OVERLAPPEDWINDOW | WS_VISIBLE, cx / 8, cy / 8, cx * 3 / 4,
                      cy * 3 / 4, nullptr, nullptr)) {
    // No window exists yet, so the object is deleted directly; once it has been created, failure
    // goes through DestroyWindow instead.
    delete pWnd;
    return FALSE;
  }
  pWnd->m_bCreated = TRUE;
  CRect client;
  pWnd->GetClientRect(&client);
  if (!pWnd->m_pane.Create(WS_CHILD | WS_VISIBLE, client, pWnd, kPaneId)) {
    pWnd->DestroyWindow();
    return FALSE;
  }
  CStringArray roots;
  HtmlPaneRoots(pProjekt, roots);
  pWnd->m_pane.SetRoots(roots);
  pWnd->m_pane.Navigate2(page);
  return TRUE;
}

LRESULT CExploreWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_SIZE can arrive while CreateEx is still running, before the pane exists.
  if (message == WM_SIZE && m_pane.GetSafeHwnd() != nullptr)
    m_pane.MoveWindow(0, 0, LOWORD(lParam), HIWORD(lParam));
  return CWnd::WindowProc(message, wParam, lParam);
}
