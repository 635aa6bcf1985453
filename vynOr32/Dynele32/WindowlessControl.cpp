/*
 * Hosts ActiveX controls in an MFC window, including windowless ones, which have no HWND and
 * receive input and paint calls through their container's window. Creation runs from
 * CWindowlessControl through the container and the manager to a COleControlSiteEx, which activates
 * the control. With the first windowless control the container subclasses its window, and
 * WindowlessWndProc then routes messages to the site that has the focus or capture or lies under
 * the cursor. The container keeps the focus and capture pointers, which the sites set and which
 * are cleared when a site dies. The nested WindowlessSite interface passes the control's own
 * requests back to its site.
 */
#include "vynor/Dynele32/WindowlessControl.h"

#include "platform/afx_exception.h"
#include "platform/kernel_threads.h"
#include "platform/ui_region.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"

// The manager creates containers and sites through their runtime classes, which needs the dynamic
// creation these macros provide.
IMPLEMENT_DYNCREATE(COleControlContainerEx, COleControlContainer)
IMPLEMENT_DYNCREATE(COleControlSiteEx, COleControlSite)

namespace {

// The pseudo window handle of a windowless site: its address with bit 0 set, which no real
// window handle has.
HWND PseudoHandleOf(const COleControlSiteEx* pSite) {
  // Objects that hold pointers lie at even addresses, so the bit is free: a site at 0x1000 gets
  // the handle 0x1001.
  return reinterpret_cast<HWND>(reinterpret_cast<UINT_PTR>(pSite) | 1u);
}

// The container's loops use this to pick the windowless entries of the site map before casting to
// COleControlSiteEx.
bool IsPseudoHandle(HWND hWnd) { return (reinterpret_cast<UINT_PTR>(hWnd) & 1u) != 0; }

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEFIRST && message <= 0x20D; }

bool IsKeyMessage(UINT message) { return message >= WM_KEYFIRST && message <= 0x10F; }

// Offscreen position of a control activated while hidden.
constexpr int kOffscreen = 32000;

}  // namespace

// ---- Manager ------------------------------------------------------------------------------

COccManagerEx& COccManagerEx::Instance() {
  // Created on first use and shared by all callers.
  static COccManagerEx manager(RUNTIME_CLASS(COleControlContainerEx), RUNTIME_CLASS(COleControlSiteEx));
  return manager;
}

COleControlContainer* COccManagerEx::CreateContainer(CWnd* pWnd) {
  // Without a registered class the base manager creates the container.
  if (m_pClassContainer == nullptr) return COccManager::CreateContainer(pWnd);
  auto* pContainer = static_cast<COleControlContainer*>(m_pClassContainer->CreateObject());
  // Binds the container to its window; a failed creation is passed on as null.
  if (pContainer != nullptr) pContainer->m_pWnd = pWnd;
  return pContainer;
}

COleControlSite* COccManagerEx::CreateSite(COleControlContainer* pCtrlCont) {
  if (m_pClassSite == nullptr) return COccManager::CreateSite(pCtrlCont);
  auto* pSite = static_cast<COleControlSite*>(m_pClassSite->CreateObject());
  if (pSite != nullptr) pSite->m_pCtrlCont = pCtrlCont;
  return pSite;
}

// ---- Container ----------------------------------------------------------------------------

BOOL COleControlContainerEx::CreateControl(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR pszWindowName, DWORD dwStyle,
                                           const RECT& rect, UINT nID, CFile* pPersist, BOOL bStorage,
                                           BSTR bstrLicKey, COleControlSite** ppNewSite) {
  // A local pointer, because the site is needed below even when the caller passes no ppNewSite.
  COleControlSite* pSite = nullptr;
  if (!COleControlContainer::CreateControl(pWndCtrl, clsid, pszWindowName, dwStyle, rect, nID, pPersist, bStorage,
                                           bstrLicKey, &pSite))
    return FALSE;
  if (ppNewSite != nullptr) *ppNewSite = pSite;
  auto* pSiteEx = dynamic_cast<COleControlSiteEx*>(pSite);
  // The window is subclassed once, for the first windowless control; a stored previous procedure
  // marks it as done.
  if (pSiteEx != nullptr && pSiteEx->IsWindowless() && m_pfnPrevWndProc == nullptr && m_pWnd != nullptr) {
    m_pfnPrevWndProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(m_pWnd->GetSafeHwnd(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowlessWndProc)));
  }
  return TRUE;
}

COleControlSite* COleControlContainerEx::CreateSite() {
  try {
    return COccManagerEx::Instance().CreateSite(this);
  } catch (CException* e) {
    // MFC exceptions are thrown as pointers and must be freed with Delete. The caller sees a
    // failure as null.
    e->Delete();
    return nullptr;
  }
}

void COleControlContainerEx::BroadcastAmbientChange(DISPID dispid) {
  // Sites of the base class are passed over.
  for (auto& [hWnd, pSite] : m_siteMap)
    if (auto* pSiteEx = dynamic_cast<COleControlSiteEx*>(pSite)) pSiteEx->OnAmbientPropertyChange(dispid);
}

void COleControlContainerEx::PaintWindowlessControls(CDC* pDC) {
  for (auto& [hWnd, pSite] : m_siteMap) {
    // A windowless control has no window to ask, so the WS_VISIBLE bit in the site's style tells
    // whether it is shown.
    if (!IsPseudoHandle(hWnd) || (pSite->m_dwStyle & WS_VISIBLE) == 0) continue;
    // Takes the way through the window: RequestPaint sends WM_WINDOWLESS_PAINT, which comes back
    // to DrawWindowlessSite.
    static_cast<COleControlSiteEx*>(pSite)->RequestPaint(pDC);
  }
}

// The point must be in unzoomed client coordinates, like the sites' rectangles. Where controls
// overlap, the first in map order wins.
COleControlSiteEx* COleControlContainerEx::FindWindowlessSite(CPoint point) {
  for (auto& [hWnd, pSite] : m_siteMap) {
    if (!IsPseudoHandle(hWnd) || (pSite->m_dwStyle & WS_VISIBLE) == 0) continue;
    if (pSite->m_rect.PtInRect(point)) return static_cast<COleControlSiteEx*>(pSite);
  }
  return nullptr;
}

// Called by the site's destructor; otherwise messages would go on to a deleted site.
void COleControlContainerEx::ForgetSite(COleControlSiteEx* pSite) {
  if (m_pSiteCapture == pSite) m_pSiteCapture = nullptr;
  if (m_pSiteFocus == pSite) m_pSiteFocus = nullptr;
}

// Chooses the receiver: keys, help and cancel go to the focus site, mouse and cursor messages to
// the capture site or else to the one under the cursor. Null means the message concerns the window
// alone.
COleControlSiteEx* COleControlContainerEx::TargetOf(UINT message) {
  if (IsKeyMessage(message) || message == WM_HELP || message == WM_CANCELMODE) return m_pSiteFocus;
  if (!IsMouseMessage(message) && message != WM_SETCURSOR) return nullptr;
  if (m_pSiteCapture != nullptr) return m_pSiteCapture;
  POINT cursor{};
  // The position is read from the system, since WM_SETCURSOR carries no coordinates.
  GetCursorPos(&cursor);
  m_pWnd->ScreenToClient(&cursor);
  // A zoomed view shows the controls at other places than their rectangles say, so the point is
  // converted back before the search.
  if (auto* pView = dynamic_cast<CBildView*>(m_pWnd)) pView->UnzoomPoint(cursor);
  return FindWindowlessSite(CPoint(cursor.x, cursor.y));
}

// TRUE means the message is done and *plResult is the answer; FALSE lets it go on to the previous
// window procedure.
BOOL COleControlContainerEx::HandleWindowlessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* plResult) {
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (m_pSiteFocus != nullptr) m_pSiteFocus->OnWindowMessage(message, 0, 0, plResult);
      // The control is told, but the window must still do its own focus handling.
      return FALSE;
    case WM_WINDOWLESS_PAINT:
      // The parameters are raw pointers. They stay valid because RequestPaint uses SendMessage,
      // which waits for the drawing to end.
      DrawWindowlessSite(reinterpret_cast<COleControlSiteEx*>(wParam), reinterpret_cast<CDC*>(lParam));
      return TRUE;
    case WM_DESTROY:
      // Set before draining, so that RequestPaint sends no further requests.
      m_bClosing = true;
      DrainPaintRequests();
      return FALSE;
    default:
      break;
  }
  COleControlSiteEx* pTarget = TargetOf(message);
  return pTarget != nullptr && pTarget->OnWindowMessage(message, wParam, lParam, plResult);
}

// PeekMessage also delivers messages sent by other threads, so a thread waiting in SendMessage for
// a paint gets its answer before the window goes. WM_QUIT comes through any filter and must end
// the loop.
void COleControlContainerEx::DrainPaintRequests() {
  MSG msg{};
  do {
    Sleep(1);
  } while (PeekMessage(&msg, nullptr, WM_WINDOWLESS_PAINT, WM_WINDOWLESS_PAINT, PM_NOREMOVE) && msg.message != WM_QUIT);
}

void COleControlContainerEx::DrawWindowlessSite(COleControlSiteEx* pSite, CDC* pDC) {
  IViewObject* pView = nullptr;
  // A successful QueryInterface adds a reference, which the Release after drawing gives back.
  if (pSite == nullptr || pSite->m_pObject == nullptr ||
      FAILED(pSite->m_pObject->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&pView))))
    return;
  const RECTL bounds = pSite->m_rect;
  const RECTL windowBounds{0, 0, 1, 1};
  pView->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, pDC->GetSafeHdc(), &bounds, &windowBounds, nullptr, 0);
  pView->Release();
}

// The subclassed window's procedure. It offers the message to the windowless controls first and
// passes it to the previous procedure if none handles it.
LRESULT COleControlContainerEx::WindowlessWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  auto* pContainer = pWnd != nullptr ? dynamic_cast<COleControlContainerEx*>(pWnd->m_pCtrlCont) : nullptr;
  // Without a container of this class the previous procedure is unknown, so MFC's general one
  // takes over.
  if (pContainer == nullptr) return AfxWndProc(hWnd, message, wParam, lParam);
  LPARAM lUnzoomed = lParam;
  if (IsMouseMessage(message)) {
    // The casts to SHORT keep the sign: during capture the cursor can be left of or above the
    // window, and 0xFFFB must become -5.
    POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    if (auto* pView = dynamic_cast<CBildView*>(pWnd)) pView->UnzoomPoint(point);
    lUnzoomed = MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
  }
  // The previous procedure stays reachable after a WM_DESTROY that takes the window away.
  const WNDPROC pfnPrev = pContainer->m_pfnPrevWndProc;
  LRESULT lResult = 0;
  if (pContainer->HandleWindowlessMessage(message, wParam, lUnzoomed, &lResult)) return lResult;
  // The previous procedure gets the original lParam; the unzoomed one is for the controls.
  return CallWindowProc(pfnPrev, hWnd, message, wParam, lParam);
}

// ---- Site ---------------------------------------------------------------------------------

BEGIN_INTERFACE_MAP(COleControlSiteEx, COleControlSite)
INTERFACE_PART(COleControlSiteEx, IID_IOleInPlaceSite, WindowlessSite)
INTERFACE_PART(COleControlSiteEx, IID_IOleInPlaceSiteEx, WindowlessSite)
INTERFACE_PART(COleControlSiteEx, IID_IOleInPlaceSiteWindowless, WindowlessSite)
END_INTERFACE_MAP()

COleControlSiteEx::~COleControlSiteEx() {
  // First, so that no message reaches this site while it is being taken down.
  if (COleControlContainerEx* pContainer = GetContainerEx()) pContainer->ForgetSite(this);
  if (m_pWindowless != nullptr) m_pWindowless->Release();
  m_pWindowless = nullptr;
  // The control is closed while this site still answers its deactivation.
  DetachWindow();
  ReleaseControl();
}

COleControlContainerEx* COleControlSiteEx::GetContainerEx() const {
  // Null when there is no container or when it is of the base class; callers have to check.
  return dynamic_cast<COleControlContainerEx*>(m_pCtrlCont);
}

CWnd* COleControlSiteEx::ContainerWindow() const { return m_pCtrlCont != nullptr ? m_pCtrlCont->m_pWnd : nullptr; }

// Creates the control, activates it in place and gives a windowless one its pseudo handle. After a
// failed activation the control is released again and the error is returned.
HRESULT COleControlSiteEx::CreateControl(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR pszWindowName, DWORD dwStyle,
                                         const RECT& rect, UINT nID, CFile* pPersist, BOOL bStorage, BSTR bstrLicKey) {
  // OLE must be initialised on each thread that creates controls; the flag spares repeated calls.
  thread_local bool bOleReady = false;
  if (!bOleReady) {
    if (FAILED(OleInitialize(nullptr))) return E_FAIL;
    bOleReady = true;
  }
  HRESULT hr = CreateAndPlace(pWndCtrl, clsid, rect, nID, pPersist, bStorage, bstrLicKey);
  if (FAILED(hr)) return hr;
  // The mask lists the style bits this site stores itself in m_dwStyle.
  m_dwStyleMask = WS_GROUP | WS_TABSTOP;
  if (m_dwMiscStatus & OLEMISC_ACTSLIKEBUTTON) m_dwStyleMask |= BS_DEFPUSHBUTTON;
  if (m_dwMiscStatus & OLEMISC_INVISIBLEATRUNTIME) dwStyle &= ~WS_VISIBLE;
  m_dwStyle = dwStyle & m_dwStyleMask;
  if (dwStyle & WS_VISIBLE) {
    hr = DoVerb(OLEIVERB_INPLACEACTIVATE);
  } else {
    // A hidden control still has to be activated once. Off screen this does not flash; it is then
    // hidden and its true rectangle restored, so left 10 goes to -31990 and back.
    m_rect.OffsetRect(-kOffscreen, -kOffscreen);
    hr = DoVerb(OLEIVERB_INPLACEACTIVATE);
    if (SUCCEEDED(hr)) hr = DoVerb(OLEIVERB_HIDE);
    // Undone before the result is examined, so m_rect is right after a failure too.
    m_rect.OffsetRect(kOffscreen, kOffscreen);
    if (SUCCEEDED(hr) && m_pInPlaceObject != nullptr) hr = m_pInPlaceObject->SetObjectRects(&m_rect, &m_rect);
  }
  if (FAILED(hr)) {
    // The windowless interface holds its own reference and is released apart from the control.
    if (m_pWindowless != nullptr) m_pWindowless->Release();
    m_pWindowless = nullptr;
    ReleaseControl();
    return hr;
  }
  GetControlInfo();
  // In-place activation has decided by now whether the control runs without a window.
  if (m_hWnd == nullptr && IsWindowless()) {
    m_hWnd = PseudoHandleOf(this);
    // No real window keeps the visibility of such a control, so the bit joins those stored here.
    m_dwStyleMask |= WS_VISIBLE;
    m_dwStyle |= dwStyle & WS_VISIBLE;
    // Input reaches the control through this interface; while it is null, OnWindowMessage answers
    // FALSE.
    m_pObject->QueryInterface(IID_IOleInPlaceObjectWindowless, reinterpret_cast<void**>(&m_pWindowless));
  }
  AttachWindow();
  if (pszWindowName != nullptr && m_pWndCtrl != nullptr && !IsWindowless()) m_pWndCtrl->SetWindowText(pszWindowName);
  // Hands disabled state and border to the control's properties, or to its window where a property
  // is not accepted.
  ModifyStyle(0, m_dwStyle | (dwStyle & (WS_DISABLED | WS_BORDER)), 0);
  return hr;
}

// Runs one property access and turns an MFC exception, such as the one for a missing property,
// into false. The caller's default value then stands.
template <class Access>
bool COleControlSiteEx::TryProperty(Access access) {
  try {
    access();
    return true;
  } catch (CException* e) {
    e->Delete();
    return false;
  }
}

// Puts the style together from the stored bits, the real window's visibility and the control's
// properties. A control without an enabled or border property counts as enabled and without
// border.
DWORD COleControlSiteEx::GetStyle() const {
  DWORD dwStyle = m_dwStyle;
  if (!IsWindowless() && m_hWnd != nullptr) dwStyle |= static_cast<DWORD>(GetWindowLongPtr(m_hWnd, GWL_STYLE)) & WS_VISIBLE;
  BOOL bEnabled = TRUE;
  if (TryProperty([&] { GetProperty(DISPID_ENABLED, VT_BOOL, &bEnabled); }) && !bEnabled) dwStyle |= WS_DISABLED;
  SHORT nBorder = 0;
  if (TryProperty([&] { GetProperty(DISPID_BORDERSTYLE, VT_I2, &nBorder); }) && nBorder == 1) dwStyle |= WS_BORDER;
  return dwStyle;
}

// Sets a style bit through a property and, if the control accepts it, removes the bit from both
// masks so that the window is not changed as well. Adding WS_DISABLED sets the enabled property to
// FALSE, removing it sets TRUE. If a bit is in both masks, adding wins.
void COleControlSiteEx::PassToProperty(DWORD dwBit, DISPID dispid, VARTYPE vt, int nWhenAdded, int nOtherwise,
                                       DWORD& dwRemove, DWORD& dwAdd) {
  if (((dwRemove | dwAdd) & dwBit) == 0) return;
  const int nValue = (dwAdd & dwBit) != 0 ? nWhenAdded : nOtherwise;
  if (!TryProperty([&] { SetProperty(dispid, vt, nValue); })) return;
  dwRemove &= ~dwBit;
  dwAdd &= ~dwBit;
}

BOOL COleControlSiteEx::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  // Has to come before the properties, since PassToProperty takes bits out of the two masks.
  m_dwStyle = ((m_dwStyle & ~dwRemove) | dwAdd) & m_dwStyleMask;
  PassToProperty(WS_DISABLED, DISPID_ENABLED, VT_BOOL, FALSE, TRUE, dwRemove, dwAdd);
  PassToProperty(WS_BORDER, DISPID_BORDERSTYLE, VT_I2, 1, 0, dwRemove, dwAdd);
  // A windowless control has no window style left to change, which counts as success.
  if (IsWindowless() || m_pWndCtrl == nullptr || m_hWnd == nullptr) return TRUE;
  return m_pWndCtrl->ModifyStyle(dwRemove, dwAdd, nFlags);
}

DWORD COleControlSiteEx::GetExStyle() const {
  DWORD dwExStyle = IsWindowless() || m_hWnd == nullptr ? 0 : static_cast<DWORD>(GetWindowLongPtr(m_hWnd, GWL_EXSTYLE));
  SHORT nAppearance = 0;
  // Appearance 1 is reported as a sunken client edge; without that property the window's own bits
  // stand.
  if (TryProperty([&] { GetProperty(DISPID_APPEARANCE, VT_I2, &nAppearance); }) && nAppearance == 1)
    dwExStyle |= WS_EX_CLIENTEDGE;
  return dwExStyle;
}

BOOL COleControlSiteEx::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  PassToProperty(WS_EX_CLIENTEDGE, DISPID_APPEARANCE, VT_I2, 1, 0, dwRemove, dwAdd);
  if (IsWindowless() || m_pWndCtrl == nullptr || m_hWnd == nullptr) return TRUE;
  return m_pWndCtrl->ModifyStyleEx(dwRemove, dwAdd, nFlags);
}

// Splits the request into hiding, moving and showing, then leaves the rest, such as the z-order,
// to the real window. Hiding comes before and showing after the move, so the move happens out of
// sight.
BOOL COleControlSiteEx::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  if (nFlags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
  // With both flags set there is nothing to move; with one of them the missing pair is filled from
  // the current rectangle.
  if ((nFlags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE)) {
    if (nFlags & SWP_NOMOVE) {
      x = m_rect.left;
      y = m_rect.top;
    }
    if (nFlags & SWP_NOSIZE) {
      cx = m_rect.Width();
      cy = m_rect.Height();
    }
    MoveWindow(x, y, cx, cy);
  }
  if (nFlags & SWP_SHOWWINDOW) ShowWindow(SW_SHOW);
  if (IsWindowless() || m_pWndCtrl == nullptr || m_hWnd == nullptr) return TRUE;
  // Position and visibility are already settled, so the window must not apply the zero coordinates
  // or the show flags.
  const UINT nZOrderOnly = (nFlags & ~(SWP_SHOWWINDOW | SWP_HIDEWINDOW)) | SWP_NOSIZE | SWP_NOMOVE;
  return m_pWndCtrl->SetWindowPos(pWndInsertAfter, 0, 0, 0, 0, nZOrderOnly);
}

BOOL COleControlSiteEx::ShowWindow(int nCmdShow) {
  // As with the Windows function, the result is the visibility before the call.
  const BOOL bWasVisible = IsWindowless() ? (m_dwStyle & WS_VISIBLE) != 0
                                          : m_hWnd != nullptr && ::IsWindowVisible(m_hWnd);
  switch (nCmdShow) {
    case SW_HIDE:
      DoVerb(OLEIVERB_HIDE);
      // For a windowless control this bit decides whether it is painted and hit by the mouse.
      if (IsWindowless()) m_dwStyle &= ~WS_VISIBLE;
      break;
    case SW_SHOWNORMAL:
    case SW_SHOWNOACTIVATE:
    case SW_SHOW:
      DoVerb(OLEIVERB_SHOW);
      if (IsWindowless()) m_dwStyle |= WS_VISIBLE;
      break;
    // Other commands change nothing.
    default:
      break;
  }
  return bWasVisible;
}

CWnd* COleControlSiteEx::SetFocus() {
  // Read before the focus moves, because it is the return value.
  CWnd* pPrevious = CWnd::GetFocus();
  // A control that asks not to be UI activated gets the plain window focus; the others, and
  // windowless ones, take the focus by UI activation.
  if (!IsWindowless() && m_pWndCtrl != nullptr && m_hWnd != nullptr && (m_dwMiscStatus & OLEMISC_NOUIACTIVATE))
    m_pWndCtrl->SetFocus();
  else
    DoVerb(OLEIVERB_UIACTIVATE);
  return pPrevious;
}

BOOL COleControlSiteEx::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult) {
  if (m_pWindowless == nullptr) return FALSE;
  // Only S_OK counts as handled. S_FALSE is a success code as well, but means the container should
  // go on with the message.
  return m_pWindowless->OnWindowMessage(msg, wParam, lParam, plResult) == S_OK;
}

void COleControlSiteEx::OnAmbientPropertyChange(DISPID dispid) {
  IOleControl* pControl = nullptr;
  if (m_pObject == nullptr || FAILED(m_pObject->QueryInterface(IID_IOleControl, reinterpret_cast<void**>(&pControl))))
    return;
  pControl->OnAmbientPropertyChange(dispid);
  pControl->Release();
}

// Asks the container's window to draw this control. The call returns after the drawing, so pDC has
// to last no longer than that.
void COleControlSiteEx::RequestPaint(CDC* pDC) {
  COleControlContainerEx* pContainer = GetContainerEx();
  if (!IsWindowless() || (m_dwStyle & WS_VISIBLE) == 0 || pContainer == nullptr || pContainer->IsClosing()) return;
  CWnd* pWnd = pContainer->m_pWnd;
  if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr) return;
  ::SendMessage(pWnd->GetSafeHwnd(), WM_WINDOWLESS_PAINT, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(pDC));
}

// Lends the control a device context of the container's window, to be given back with ReleaseDC. A
// null result makes the interface method report E_FAIL.
HDC COleControlSiteEx::GetDC(LPCRECT pRect, DWORD grfFlags) {
  CWnd* pWnd = ContainerWindow();
  if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr) return nullptr;
  // The control promises not to draw, so no clipping is needed.
  if (grfFlags & OLEDC_NODRAW) return ::GetDC(pWnd->GetSafeHwnd());
  // Offscreen drawing is not offered.
  if (grfFlags & OLEDC_OFFSCREEN) return nullptr;
  HDC hDC = ::GetDC(pWnd->GetSafeHwnd());
  if (hDC == nullptr) return nullptr;
  CRect clip = m_rect;
  if (pRect != nullptr) clip.IntersectRect(&clip, pRect);
  // Keeps the control from drawing outside its own rectangle and the part it asked for.
  IntersectClipRect(hDC, clip.left, clip.top, clip.right, clip.bottom);
  // Sent after clipping, so the window erases no more than the control's area.
  if (grfFlags & OLEDC_PAINTBKGND) pWnd->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(hDC), 0);
  return hDC;
}

void COleControlSiteEx::ReleaseDC(HDC hDC) {
  if (CWnd* pWnd = ContainerWindow()) ::ReleaseDC(pWnd->GetSafeHwnd(), hDC);
}

// Reports the area to the picture's document instead of invalidating the window, so a container
// window other than a CBildView ignores it. A null rectangle stands for the whole control.
void COleControlSiteEx::InvalidateRect(LPCRECT pRect, BOOL /*bErase*/) {
  auto* pView = dynamic_cast<CBildView*>(ContainerWindow());
  if (pView == nullptr || pView->GetDoc() == nullptr) return;
  CRect area = m_rect;
  if (pRect != nullptr) area.IntersectRect(&area, pRect);
  pView->GetDoc()->AddUpdateRect(area);
}

void COleControlSiteEx::InvalidateRgn(HRGN hRgn, BOOL bErase) {
  CWnd* pWnd = ContainerWindow();
  if (pWnd == nullptr) return;
  CRect area = m_rect;
  if (hRgn != nullptr) {
    CRect box;
    // The region is reduced to its bounding box, so more than the region may be repainted.
    GetRgnBox(hRgn, &box);
    area.IntersectRect(&area, &box);
  }
  pWnd->InvalidateRect(&area, bErase);
}

// Moves no pixels: the area is invalidated and an update follows, so the distances and the clip
// rectangle are not needed.
void COleControlSiteEx::ScrollRect(int, int, LPCRECT pRectScroll, LPCRECT) {
  InvalidateRect(pRectScroll, TRUE);
  if (CWnd* pWnd = ContainerWindow()) pWnd->UpdateWindow();
}

// Default handling for messages the control leaves over. TRUE means handled here; FALSE hands the
// message back to the container.
BOOL COleControlSiteEx::OnDefWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult) {
  switch (msg) {
    case WM_SETCURSOR:
    case WM_HELP:
      return FALSE;
    case WM_LBUTTONDOWN:
      // A click that the control did not use gives it the focus.
      SetFocus();
      return TRUE;
    default:
      break;
  }
  CWnd* pWnd = ContainerWindow();
  *plResult = pWnd != nullptr ? pWnd->DefWindowProc(msg, wParam, lParam) : 0;
  return TRUE;
}

// Tells whether this control has the focus or capture that hWndHolder has. A control with a window
// compares handles; a windowless one needs the container's window to be the holder and the
// container's record to name this site.
BOOL COleControlSiteEx::Holds(HWND hWndHolder, const COleControlSiteEx* pHolderSite) const {
  if (hWndHolder == nullptr) return FALSE;
  if (!IsWindowless()) return m_hWnd != nullptr && hWndHolder == m_hWnd;
  CWnd* pWnd = ContainerWindow();
  return pWnd != nullptr && hWndHolder == pWnd->GetSafeHwnd() && pHolderSite == this;
}

void COleControlSiteEx::SetWindowlessFocus(BOOL bFocus) {
  COleControlContainerEx* pContainer = GetContainerEx();
  CWnd* pWnd = ContainerWindow();
  if (pContainer == nullptr || pWnd == nullptr) return;
  LRESULT lIgnored = 0;
  if (bFocus) {
    // The control losing the focus hears of it first, while it is still recorded.
    if (pContainer->m_pSiteFocus != nullptr) pContainer->m_pSiteFocus->OnWindowMessage(WM_KILLFOCUS, 0, 0, &lIgnored);
    // Cleared before the window takes the focus, because HandleWindowlessMessage forwards
    // WM_SETFOCUS to the recorded site. The new site would otherwise not be the one told.
    pContainer->m_pSiteFocus = nullptr;
    pWnd->SetFocus();
    pContainer->m_pSiteFocus = this;
    // Sent by hand, since Windows sends nothing when the window already had the focus.
    OnWindowMessage(WM_SETFOCUS, 0, 0, &lIgnored);
  } else if (Holds(::GetFocus(), pContainer->m_pSiteFocus)) {
    // Reached only if this control really holds the focus, so another control's focus is left
    // alone.
    OnWindowMessage(WM_KILLFOCUS, 0, 0, &lIgnored);
    pContainer->m_pSiteFocus = nullptr;
  }
}

// ---- The windowless in-place site ---------------------------------------------------------

STDMETHODIMP_(ULONG) COleControlSiteEx::XWindowlessSite::AddRef() {
  // The macro finds the outer site from this nested object. Counting on the site ties the lifetime
  // of the interface to it.
  METHOD_PROLOGUE(COleControlSiteEx, WindowlessSite)
  return pThis->ExternalAddRef();
}

STDMETHODIMP_(ULONG) COleControlSiteEx::XWindowlessSite::Release() {
  METHOD_PROLOGUE(COleControlSiteEx, WindowlessSite)
  return pThis->ExternalRelease();
}

STDMETHODIMP COleControlSiteEx::XWindowlessSite::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  METHOD_PROLOGUE(COleControlSiteEx, WindowlessSite)
  return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));
}

STDMETHODIMP COleControlSiteEx::XWindowlessSite::GetWindow(HWND* phwnd) {
  // The answer is the container's real window, since a windowless control draws and takes input
  // there; the pseudo handle is not given out.
  METHOD_PROLOGUE(COleControlSiteEx, WindowlessSite)
  CWnd* pWnd = pThis->ContainerWindow();
  *phwnd = pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr;
  return *phwnd != nullptr ? S_OK : E_FAIL;
}

STDMETHODIMP COleControlSiteEx::XWindowlessSite::OnUIActivate() {
  METHOD_PROLOGUE(COleControlSiteEx, WindowlessSite)
  if (pThis->m_pCtrlCont != nullptr) pThis->m_pCtrlCont->OnUIActivate(pThis);
  return S_OK;
}

STDMETHODIMP COleControlSiteEx::XWindowlessSite::GetWindowContext(IOleInPlaceFrame** ppFrame,
                                                                  IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                                                  LPRECT lprcClipRect,
                                                                  OLEINPLACEFRAMEINFO* lpFrameInfo) {
  // Frame and position data come from the base class's own in-place site.
  METHOD_PROLOGUE(COleControlSiteEx, WindowlessSite)
  return pThis->m_xOleIPSite.GetWindowContext(ppFrame, ppDoc, lprcPosRect, lprcClipRect, lpFrameInfo);
}

STDMETHODIMP COleControlSiteEx::XWindowlessSite::OnUIDeactivate(BOOL) {
  METHOD_PROLOGUE(COleControlSiteEx, WindowlessSite)
  if (pThis->m_pCtrlCont != nullptr) pThis->m_pCtrlCont->OnUIDeactivate(pThis);
  return S_OK;
}

STDMETHODIMP COleControlSiteEx::XWindowlessSite::DeactivateAndUndo() {
  // Ends the UI active state and does no more; no undo is carried out.
  METHOD_PROLOGUE(COleControlSiteEx, WindowlessSite)
  if (pThis->m_pInPlaceObject != nullptr) pThis->m_pInPlaceObject->UIDeactivate();
  return S_OK;
}

// Accepts the rectangle the control asks for unchanged and confirms it, with the window's client
// area as clipping limit.
STDMETHODIMP COleControlSiteEx::XWindowlessSite::OnPosRectChange(LPCRECT lprcPosRect) {
  METHOD_PROLOGUE(COleControlSiteEx, WindowlessSite)
  pThis->m_rect = *lprcPosRect;
  CRect client;
  if (CWnd* pWnd = pThis->ContainerWindow()) pWnd->GetClientRect(&client);
  return pThis->m_pInPlaceObject != nullptr ? pThis->m_pInPlaceObject->SetObjectRects(lprcPosRect, &client) : E_FAIL;
}

STDMETHODIMP COleControlSiteEx::XWindowlessSite::OnInPlaceActivateEx(BOOL* pfNoRedraw, DWORD dwFlags) {
  METHOD_PROLOGUE(COleControlSiteEx, WindowlessSite)
  pThis->m_dwActivationFlags = dwFlags;
  // FALSE tells the control that it has to redraw itself after activation.
  if (pfNoRedraw != nullptr) *pfNoRedraw = FALSE;
  return S_OK;
}

STDMETHODIMP COleControlSiteEx::XWindowlessSite::OnInPlaceDeactivateEx(BOOL) {
  METHOD_PROLOGUE(COleControlSiteEx, WindowlessSite)
  pThis->DetachWindow();
  // Cleared after detaching, so the site no longer carries the state of an activation that has
  // ended.
  pThis->m_dwActivationFlags = 0;
  return S_OK;
}

STDMETHODIMP COleControlSiteEx::XWindowlessSite::CanWindowlessActivate() {
  METHOD_PROLOGUE(COleControlSiteEx, WindowlessSite)
  COleControlContainerEx* pContainer = pThis->GetContainerEx();
  // Refusing here makes a control that can do both fall back to a window of its own.
  return pContainer != nullptr && pContainer->m_bWindowlessActivation ? S_OK : E_FAIL;
}

STDMETHODIMP COleControlSiteEx::XWindowlessSite::GetCapture() {
  METHOD_PROLOGUE(COleControlSiteEx, WindowlessSite)
  COleControlContainerEx* pContainer = pThis->GetContainerEx();
  return pThis->Holds(::GetCapture(), pContainer != nullptr ? pContainer->m_pSiteCapture : nullptr) ? S_OK : S_FALSE;
}

// Windows knows only the container's window as capture holder; m_pSiteCapture records which
// windowless control it stands for.
STDMETHODIMP COleControlSiteEx::XWindowlessSite::SetCapture(BOOL fCapture) {
  METHOD_PROLOGUE(COleControlSiteEx, WindowlessSite)
  COleControlContainerEx* pContainer = pThis->GetContainerEx();
  if (fCapture) {
    if (!pThis->IsWindowless()) {
      if (pThis->m_hWnd != nullptr) ::SetCapture(pThis->m_hWnd);
    } else if (pContainer != nullptr && pContainer->m_pWnd != nullptr) {
      // Recorded before the capture is taken, so the next mouse message already finds its
      // receiver.
      pContainer->m_pSiteCapture = pThis;
      pContainer->m_pWnd->SetCapture();
    }
    return S_OK;
  }
  // This is the interface's own GetCapture, so a capture held by another window or control is not
  // released.
  if (GetCapture() == S_OK) ::ReleaseCapture();
  if (pContainer != nullptr) pContainer->m_pSiteCapture = nullptr;
  return S_OK;
}

STDMETHODIMP COleControlSiteEx::XWindowlessSite::GetFocus() {
  METHOD_PROLOGUE(COleControlSiteEx, WindowlessSite)
  COleControlContainerEx* pContainer = pThis->GetContainerEx();
  return pThis->Holds(::GetFocus(), pContainer != nullptr ? pContainer->m_pSiteFocus : nullptr) ? S_OK : S_FALSE;
}

// A windowless control changes the container's focus record; one with a window uses the Windows
// focus and gives it up only while it holds it.
STDMETHODIMP COleControlSiteEx::XWindowlessSite::SetFocus(BOOL fFocus) {
  METHOD_PROLOGUE(COleControlSiteEx, WindowlessSite)
  if (pThis->IsWindowless()) {
    pThis->SetWindowlessFocus(fFocus);
  } else if (fFocus) {
    if (pThis->m_hWnd != nullptr) ::SetFocus(pThis->m_hWnd);
  } else if (pThis->m_hWnd != nullptr && ::GetFocus() == pThis->m_hWnd) {
    ::SetFocus(nullptr);
  }
  return S_OK;
}

STDMETHODIMP COleControlSiteEx::XWindowlessSite::GetDC(LPCRECT pRect, DWORD grfFlags, HDC* phDC) {
  METHOD_PROLOGUE(COleControlSiteEx, WindowlessSite)
  *phDC = pThis->GetDC(pRect, grfFlags);
  return *phDC != nullptr ? S_OK : E_FAIL;
}

STDMETHODIMP COleControlSiteEx::XWindowlessSite::ReleaseDC(HDC hDC) {
  METHOD_PROLOGUE(COleControlSiteEx, WindowlessSite)
  pThis->ReleaseDC(hDC);
  return S_OK;
}

STDMETHODIMP COleControlSiteEx::XWindowlessSite::InvalidateRect(LPCRECT pRect, BOOL fErase) {
  METHOD_PROLOGUE(COleControlSiteEx, WindowlessSite)
  pThis->InvalidateRect(pRect, fErase);
  return S_OK;
}

STDMETHODIMP COleControlSiteEx::XWindowlessSite::InvalidateRgn(HRGN hRGN, BOOL fErase) {
  METHOD_PROLOGUE(COleControlSiteEx, WindowlessSite)
  pThis->InvalidateRgn(hRGN, fErase);
  return S_OK;
}

STDMETHODIMP COleControlSiteEx::XWindowlessSite::ScrollRect(INT dx, INT dy, LPCRECT pRectScroll, LPCRECT pRectClip) {
  METHOD_PROLOGUE(COleControlSiteEx, WindowlessSite)
  pThis->ScrollRect(dx, dy, pRectScroll, pRectClip);
  return S_OK;
}

STDMETHODIMP COleControlSiteEx::XWindowlessSite::OnDefWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam,
                                                                    LRESULT* plResult) {
  // S_FALSE tells the control that its message was not handled here.
  METHOD_PROLOGUE(COleControlSiteEx, WindowlessSite)
  return pThis->OnDefWindowMessage(msg, wParam, lParam, plResult) ? S_OK : S_FALSE;
}

// ---- The element's control window ---------------------------------------------------------

CWindowlessControl::~CWindowlessControl() {
  // The site's destructor detaches and releases the control; deleting a null site does nothing.
  delete m_pSite;
  m_pSite = nullptr;
}

// Creates the control under the parent's container and stores the new site in m_pSite. FALSE comes
// back without a parent, without a container or when the control cannot be created.
BOOL CWindowlessControl::CreateControl(REFCLSID clsid, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                                       CWnd* pParentWnd, UINT nID, CFile* pPersist, BOOL bStorage, BSTR bstrLicKey) {
  if (pParentWnd == nullptr) return FALSE;
  m_pParent = pParentWnd;
  // The first control makes the container; later ones under the same parent share it.
  if (pParentWnd->m_pCtrlCont == nullptr) {
    try {
      pParentWnd->m_pCtrlCont = COccManagerEx::Instance().CreateContainer(pParentWnd);
    } catch (CException* e) {
      // The container pointer stays null and the check below returns FALSE.
      e->Delete();
    }
  }
  COleControlContainer* pContainer = pParentWnd->m_pCtrlCont;
  if (pContainer == nullptr) return FALSE;
  return pContainer->CreateControl(this, clsid, pszWindowName, dwStyle, rect, nID, pPersist, bStorage, bstrLicKey,
                                   &m_pSite);
}

// Looks up the class id of the ProgID and goes on as above; an unregistered name returns FALSE.
BOOL CWindowlessControl::CreateControl(LPCTSTR pszProgId, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                                       CWnd* pParentWnd, UINT nID, CFile* pPersist, BOOL bStorage, BSTR bstrLicKey) {
  CLSID clsid{};
  if (FAILED(CLSIDFromProgID(pszProgId, &clsid))) return FALSE;
  return CreateControl(clsid, pszWindowName, dwStyle, rect, pParentWnd, nID, pPersist, bStorage, bstrLicKey);
}

IUnknown* CWindowlessControl::GetControlUnknown() const {
  // No reference is added, so a caller that keeps the pointer must call AddRef itself.
  return m_pSite != nullptr ? static_cast<IUnknown*>(m_pSite->m_pObject) : nullptr;
}

COleControlSiteEx* CWindowlessControl::GetSiteEx() const { return dynamic_cast<COleControlSiteEx*>(m_pSite); }

BOOL CWindowlessControl::ShowWindow(int nCmdShow) {
  // The site also handles windowless controls, for which CWnd has no real window to show.
  if (COleControlSiteEx* pSite = GetSiteEx()) return pSite->ShowWindow(nCmdShow);
  return CWnd::ShowWindow(nCmdShow);
}
