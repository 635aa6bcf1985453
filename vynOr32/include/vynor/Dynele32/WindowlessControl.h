// Hosting of ActiveX controls on a screen window, windowed and windowless. A windowless control
// has no window of its own: it draws into the screen window when the screen's drawing thread
// asks (always on the user-interface thread, through the paint request message), and it gets
// the screen window's keyboard and mouse messages through its site, which also keeps its
// style, visibility, focus and capture in place of a window.
//
//   CWindowlessControl     the element's window object for one control; creates it and owns
//                          its site
//   COleControlContainerEx the container of a screen window: routes the window's messages to
//                          windowless controls and serves the paint requests
//   COleControlSiteEx      the site of one control, with the windowless in-place site
//   COccManagerEx          makes containers and sites of these two classes
#pragma once

#include <atomic>

#include "platform/afx_gdi.h"
#include "platform/afx_occ.h"

// The paint request: wParam the site, lParam the CDC to draw into. Only ever sent.
inline constexpr UINT WM_WINDOWLESS_PAINT = WM_USER + 260;

class COleControlSiteEx;

class COccManagerEx : public COccManager {
 public:
  COccManagerEx(CRuntimeClass* pClassContainer, CRuntimeClass* pClassSite)
      : m_pClassContainer(pClassContainer), m_pClassSite(pClassSite) {}

  // An object of the container class (the framework's container without one) for the window.
  COleControlContainer* CreateContainer(CWnd* pWnd) override;
  // An object of the site class (the framework's site without one) for the container.
  COleControlSite* CreateSite(COleControlContainer* pCtrlCont) override;

  // The process's one manager, for COleControlContainerEx and COleControlSiteEx.
  static COccManagerEx& Instance();

 private:
  CRuntimeClass* m_pClassContainer;
  CRuntimeClass* m_pClassSite;
};

class COleControlContainerEx : public COleControlContainer {
  DECLARE_DYNCREATE(COleControlContainerEx)

 public:
  COleControlContainerEx() = default;

  // Sites through COccManagerEx; the window is subclassed with the first windowless control.
  BOOL CreateControl(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect, UINT nID,
                     CFile* pPersist, BOOL bStorage, BSTR bstrLicKey, COleControlSite** ppNewSite) override;
  virtual void BroadcastAmbientChange(DISPID dispid);
  // Every visible windowless control draws into the device context.
  virtual void PaintWindowlessControls(CDC* pDC);
  // Hands a message of the container window to the windowless control it is for; TRUE when
  // that control handled it (the result is then valid).
  virtual BOOL HandleWindowlessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* plResult);
  // The first visible windowless site whose rectangle holds the point (unzoomed client
  // coordinates), or null.
  virtual COleControlSiteEx* FindWindowlessSite(CPoint point);

  // The procedure installed on the container window.
  static LRESULT WindowlessWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

  bool IsClosing() const { return m_bClosing.load(); }
  // The site loses the capture and the focus it held.
  void ForgetSite(COleControlSiteEx* pSite);

  BOOL m_bWindowlessActivation = TRUE;
  COleControlSiteEx* m_pSiteCapture = nullptr;
  COleControlSiteEx* m_pSiteFocus = nullptr;

 protected:
  // A site of the class COccManagerEx makes (nullptr when it cannot make one).
  COleControlSite* CreateSite() override;

 private:
  COleControlSiteEx* TargetOf(UINT message);
  static void DrawWindowlessSite(COleControlSiteEx* pSite, CDC* pDC);
  // Lets the paint requests that drawing threads are sending arrive before the window goes.
  void DrainPaintRequests();

  // Read by drawing threads without a lock.
  std::atomic<bool> m_bClosing{false};
  WNDPROC m_pfnPrevWndProc = nullptr;
};

class COleControlSiteEx : public COleControlSite {
  DECLARE_DYNCREATE(COleControlSiteEx)

 public:
  COleControlSiteEx() = default;
  // Leaves the container's focus and capture and releases the windowless object.
  ~COleControlSiteEx() override;

  HRESULT CreateControl(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                        UINT nID, CFile* pPersist, BOOL bStorage, BSTR bstrLicKey) override;

  BOOL IsWindowless() const { return (m_dwActivationFlags & ACTIVATE_WINDOWLESS) != 0; }
  COleControlContainerEx* GetContainerEx() const;

  // The site's style with the control's Enabled and BorderStyle properties as WS_DISABLED and
  // WS_BORDER; a windowed control adds its window's visibility.
  DWORD GetStyle() const;
  // WS_DISABLED and WS_BORDER go to the control's properties; the rest to the site's style
  // and, for a windowed control, to its window.
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags);
  // The window's extended style (none for a windowless control) with the control's Appearance
  // property as WS_EX_CLIENTEDGE.
  DWORD GetExStyle() const;
  // WS_EX_CLIENTEDGE goes to the Appearance property, the rest to a windowed control's window.
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags);
  // Hides, moves and sizes, and shows the control as the flags say; a windowed control's
  // window then gets the z-order change.
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  // The visibility before the call; SW_HIDE hides the control, SW_SHOW, SW_SHOWNORMAL and
  // SW_SHOWNOACTIVATE show it.
  BOOL ShowWindow(int nCmdShow);
  CWnd* SetFocus();

  // IOleInPlaceObjectWindowless::OnWindowMessage of a windowless control; TRUE when handled.
  BOOL OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult);
  void OnAmbientPropertyChange(DISPID dispid);
  // Asks the container window, from any thread, to draw this windowless control into the DC.
  void RequestPaint(CDC* pDC);
  HDC GetDC(LPCRECT pRect, DWORD grfFlags);
  void ReleaseDC(HDC hDC);
  // The site rectangle (cut to the rectangle, when given) is repainted with the screen.
  void InvalidateRect(LPCRECT pRect, BOOL bErase);
  void InvalidateRgn(HRGN hRgn, BOOL bErase);
  void ScrollRect(int dx, int dy, LPCRECT pRectScroll, LPCRECT pRectClip);
  BOOL OnDefWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult);

  DWORD m_dwActivationFlags = 0;
  IOleInPlaceObjectWindowless* m_pWindowless = nullptr;

 protected:
  DECLARE_INTERFACE_MAP()
  BEGIN_INTERFACE_PART(WindowlessSite, IOleInPlaceSiteWindowless)
  STDMETHOD(GetWindow)(HWND* phwnd) override;
  STDMETHOD(ContextSensitiveHelp)(BOOL) override { return E_NOTIMPL; }
  STDMETHOD(CanInPlaceActivate)() override { return S_OK; }
  STDMETHOD(OnInPlaceActivate)() override { return OnInPlaceActivateEx(nullptr, 0); }
  STDMETHOD(OnUIActivate)() override;
  STDMETHOD(GetWindowContext)(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                              LPRECT lprcClipRect, OLEINPLACEFRAMEINFO* lpFrameInfo) override;
  STDMETHOD(Scroll)(SIZE) override { return S_FALSE; }
  STDMETHOD(OnUIDeactivate)(BOOL fUndoable) override;
  STDMETHOD(OnInPlaceDeactivate)() override { return OnInPlaceDeactivateEx(TRUE); }
  STDMETHOD(DiscardUndoState)() override { return S_OK; }
  STDMETHOD(DeactivateAndUndo)() override;
  STDMETHOD(OnPosRectChange)(LPCRECT lprcPosRect) override;
  STDMETHOD(OnInPlaceActivateEx)(BOOL* pfNoRedraw, DWORD dwFlags) override;
  STDMETHOD(OnInPlaceDeactivateEx)(BOOL fNoRedraw) override;
  STDMETHOD(RequestUIActivate)() override { return S_OK; }
  STDMETHOD(CanWindowlessActivate)() override;
  STDMETHOD(GetCapture)() override;
  STDMETHOD(SetCapture)(BOOL fCapture) override;
  STDMETHOD(GetFocus)() override;
  STDMETHOD(SetFocus)(BOOL fFocus) override;
  STDMETHOD(GetDC)(LPCRECT pRect, DWORD grfFlags, HDC* phDC) override;
  STDMETHOD(ReleaseDC)(HDC hDC) override;
  STDMETHOD(InvalidateRect)(LPCRECT pRect, BOOL fErase) override;
  STDMETHOD(InvalidateRgn)(HRGN hRGN, BOOL fErase) override;
  STDMETHOD(ScrollRect)(INT dx, INT dy, LPCRECT pRectScroll, LPCRECT pRectClip) override;
  STDMETHOD(AdjustRect)(LPRECT) override { return S_OK; }
  STDMETHOD(OnDefWindowMessage)(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult) override;
  END_INTERFACE_PART(WindowlessSite)

 private:
  CWnd* ContainerWindow() const;
  // Whether the control or the container window holds what the getter reports (capture or
  // focus), as IOleInPlaceSiteWindowless::GetCapture and GetFocus answer.
  BOOL Holds(HWND hWndHolder, const COleControlSiteEx* pHolderSite) const;
  // Runs a property access; a failing one (an exception from the control) is ignored.
  template <class Access>
  static bool TryProperty(Access access);
  // A style bit that is to change goes to the control's property (nWhenAdded when it is
  // added, else nOtherwise); once the property is set, the bit leaves both masks.
  void PassToProperty(DWORD dwBit, DISPID dispid, VARTYPE vt, int nWhenAdded, int nOtherwise, DWORD& dwRemove,
                      DWORD& dwAdd);
  void ActivateInvisible();
  void SetWindowlessFocus(BOOL bFocus);
};

// The element's window object of one control: it creates the control through the parent's
// container and owns the site.
class CWindowlessControl : public CWnd {
 public:
  CWindowlessControl() = default;
  // Deletes the site, which closes the control.
  ~CWindowlessControl() override;

  BOOL CreateControl(REFCLSID clsid, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID, CFile* pPersist = nullptr, BOOL bStorage = FALSE, BSTR bstrLicKey = nullptr);
  // The class id of the programmatic id; FALSE when it is not known.
  BOOL CreateControl(LPCTSTR pszProgId, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID, CFile* pPersist = nullptr, BOOL bStorage = FALSE, BSTR bstrLicKey = nullptr);

  // The control's object, without a new reference; null without a control.
  IUnknown* GetControlUnknown() const;
  COleControlSite* GetSite() const { return m_pSite; }
  // The site as the windowless-capable one, or null.
  COleControlSiteEx* GetSiteEx() const;
  // A windowed control's window, or the windowless site's visibility.
  BOOL ShowWindow(int nCmdShow);

 private:
  COleControlSite* m_pSite = nullptr;
  CWnd* m_pParent = nullptr;
};
