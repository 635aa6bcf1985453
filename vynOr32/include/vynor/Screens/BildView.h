// CBildView: the window that shows one screen, a child of its frame window. It owns the screen
// document, hands pointer, focus and broadcast messages to it, and has a drawing thread of its
// own that does all painting: WM_PAINT only records the invalid area and wakes the thread.
// Element actions may close the screen from inside its own handlers, so the window counts the
// handlers that run (AddBusy, CBildViewBusyGuard) and defers its destruction until the last one
// returns. Callers that run a modal step for the screen learn through a cell whether the window
// went away meanwhile. CBildView is also the base of the other run-time windows; the virtual
// operations after DestroyWindow are what they override.
#pragma once

#include <atomic>

#include "platform/framework.h"

#include "platform/afx_wnd.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Screens/SchablonenPrototyp.h"

class CBildDoc;
class CDC;
class CEleObj;
class CFktBase;

// Sent to the frame window: wParam 4 when the screen moved, 5 when it closes.
inline constexpr UINT WM_FRAME_VIEW_NOTIFY = WM_USER + 255;
inline constexpr WPARAM FRAME_VIEW_MOVED = 4;
inline constexpr WPARAM FRAME_VIEW_CLOSING = 5;
// Sent to the frame window: its monitor identifier.
inline constexpr UINT WM_FRAME_GET_MONITOR = WM_USER + 237;
// Posted (TRUE) or sent (FALSE) to the frame window: it makes itself modal or ends its modality.
inline constexpr UINT WM_FRAME_SET_MODAL = WM_USER + 223;

// The messages a screen window answers, beyond the standard ones.
inline constexpr UINT WM_BILD_NOTIFY = WM_USER + 114;
inline constexpr UINT WM_BILD_USER_CHANGED = WM_USER + 115;
inline constexpr UINT WM_BILD_SET_FILTER = WM_USER + 118;
inline constexpr UINT WM_BILD_BLINK_ACK = WM_USER + 220;
inline constexpr UINT WM_BILD_POSTED_FILTER = WM_USER + 222;
inline constexpr UINT WM_BILD_REPAINT = WM_USER + 228;
inline constexpr UINT WM_BILD_RELOAD = WM_USER + 230;
inline constexpr UINT WM_BILD_MOVE_FOCUS = WM_USER + 232;
inline constexpr UINT WM_BILD_ACTIVATE_FOCUS = WM_USER + 233;
inline constexpr UINT WM_BILD_LANGUAGE = WM_USER + 238;
inline constexpr UINT WM_BILD_PROJECT_NOTIFY = WM_USER + 244;
inline constexpr UINT WM_BILD_NAVIGATE_FOCUS = WM_USER + 246;
inline constexpr UINT WM_BILD_UNITS = WM_USER + 278;
inline constexpr UINT WM_BILD_REDRAW_ALL = WM_USER + 283;

// The style bits of a screen header that shape its window.
inline constexpr DWORD BILD_STYLE_TITLE = WS_DLGFRAME;
inline constexpr DWORD BILD_STYLE_BORDER = WS_BORDER;
inline constexpr DWORD BILD_STYLE_SIZING = WS_THICKFRAME;
// Option bit of the screen header: the frame becomes modal.
inline constexpr WORD BILD_OPTION_MODAL = 0x0001;

class CBildView : public CWnd {
  DECLARE_DYNAMIC(CBildView)

 public:
  explicit CBildView(CProjekt* pProjekt);
  ~CBildView() override;
  CBildView(const CBildView&) = delete;
  CBildView& operator=(const CBildView&) = delete;

  // Loads the screen the header names (from its binary image or its screen file), creates the
  // window in the frame, connects the screen's variables and starts the drawing thread. FALSE
  // when the screen cannot be loaded; no window exists then.
  BOOL CreateBild(CWnd* pFrameWnd, const TemplateRecord& header, CFktBase* pFunction);

  // While busy, hides and detaches the window at once and destroys it when the last busy hold
  // ends; FALSE then, and FALSE for every further call until that happens.
  BOOL DestroyWindow() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  // Derived windows: a child control for a window element (base: none).
  virtual CWnd* CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect);
  // Fills the screen-switch parameters of the function with this screen (base: TRUE).
  virtual BOOL GetBildFkt(CFktBase* pFunction);
  // TRUE when the screen shows that project.
  virtual BOOL IsOfProject(CProjekt* pProjekt);
  // The screen filter and the key text of its kind (base: none).
  virtual CObject* GetFilter() { return nullptr; }
  virtual LPCWSTR GetFilterKey() { return nullptr; }
  // Runs on the drawing thread: TRUE when the window painted the background itself.
  virtual BOOL DrawBackground(QV_CThread* pThread, CDC* pDC);
  // Runs on the drawing thread, after the elements.
  virtual void DrawOverlay(QV_CThread* pThread, CDC* pDC);
  virtual BOOL IsElementLocked(CEleObj* pElement);
  // A filter that a screen switch carries, and the current filter into an object of its kind.
  virtual BOOL SetFilter(CObject* pFilter);
  virtual BOOL GetFilterInto(CObject* pFilter);

  CProjekt* GetProjekt() const { return m_Projekt.GetProjekt(); }
  CBildDoc* GetDoc() const { return m_pDoc; }
  CWnd* GetFrameWnd() const { return m_pFrameWnd; }
  SHORT GetMonitor() const { return m_nMonitor; }

  // The zoom factors; TRUE when either differs from 1.0.
  BOOL GetZoom(float& fX, float& fY) const;
  // Screen coordinates to window coordinates (times the factors, truncated) and back.
  void ZoomPoint(POINT& pt) const;
  void ZoomRect(RECT& rect) const;
  void UnzoomPoint(POINT& pt) const;
  // Factors (0, 0: from the step), a zoom step (-1: none), a focus point or null, and how the
  // point is meant (1 zoomed, 2 zoomed centre, 3 top-left in the frame, else unzoomed). The
  // window never gets smaller than its frame and never shows a gap right of or below it.
  void SetZoom(float fX, float fY, SHORT nStep, const POINT* pPoint, int nMode);
  SHORT GetZoomStep() const { return m_nZoomStep; }

  // The drawing thread's timing, from the blink setting (units of 100 ms; below one unit counts
  // as one) and the tick count in ms: how long it waits for its next pass (100 ms in millisecond
  // mode, else up to 500 ms, waking at the next blink boundary but never sooner than 100 ms),
  // and the blink phase (0 or 1) at that tick.
  static DWORD DrawingWait(LONG nBlinkCount, DWORD dwNow, BOOL bMilliSek);
  static int BlinkPhase(LONG nBlinkCount, DWORD dwNow);

  // The drawing thread: wake it for a pass at once, or end it (waiting as long as it runs,
  // unless the application is quitting).
  void WakeDrawingThread();
  void StopDrawingThread();
  BOOL IsDrawingThreadRunning() const { return m_bThreadRunning.load(); }
  // The thread's procedure; 255 without a thread object.
  static UINT GdiThreadProc(LPVOID pThread);
  // One paint pass: the pending invalid area through the full path, then what changed.
  void PaintPending(QV_CThread* pThread);
  // The blink phase last seen by the drawing thread.
  int GetBlinkPhaseSeen() const { return m_nBlinkPhase.load(); }

  // Sends WM_CLOSE to the frame window, when there is one.
  void CloseFrame();
  void SetFrameModal(BOOL bModal);
  // Removes the screen's variable connection.
  void ReleaseVerbindung();
  // The connection's name: the screen name and the monitor as four digits.
  static CString ConnectionName(const CString& bildName, SHORT nMonitor);

  void AddBusy() { ++m_nBusy; }
  void ReleaseBusy();
  BOOL IsBusy() const { return m_nBusy > 0; }
  BOOL IsDestroyPending() const { return m_bDestroyPending; }

  // After a modal step run for this window with m_bInModal set: TRUE when the application is
  // ending or the window was destroyed during the step (the cell is freed then and the caller
  // must not touch the window again); FALSE otherwise.
  static BOOL WasDestroyedDuringModal(DWORD* pCell);

  // Set to 1 when the window object goes away during a modal step (m_bInModal); the caller of
  // the step frees it through WasDestroyedDuringModal.
  DWORD* m_pDestroyedCell;
  BOOL m_bInModal = FALSE;
  // Shown over the screen when set.
  HCURSOR m_hCursor = nullptr;
  // Owned by the window; derived windows may attach one.
  CObject* m_pOwnedObject = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
  void NotifyFrameClosing();

  void OnPaint();
  void OnDestroy();
  void OnTimer(UINT_PTR nIDEvent);
  void OnMouseMove(UINT nFlags, POINT point);
  void OnLButtonDown(UINT nFlags, POINT point);
  void OnLButtonUp(UINT nFlags, POINT point);
  void OnLButtonDblClk(UINT nFlags, POINT point);
  void OnRButtonDown(UINT nFlags, POINT point);
  void OnRButtonUp(UINT nFlags, POINT point);
  void OnRButtonDblClk(UINT nFlags, POINT point);
  void OnMButtonDown(UINT nFlags, POINT point);
  void OnMButtonUp(UINT nFlags, POINT point);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  CProjektPtr m_Projekt;
  CBildDoc* m_pDoc = nullptr;
  CWnd* m_pFrameWnd = nullptr;
  // Read by the drawing thread.
  std::atomic<float> m_fZoomX{1.0F};
  std::atomic<float> m_fZoomY{1.0F};
  std::atomic<SHORT> m_nZoomStep{0};
  float m_fFocusX = 0.0F;
  float m_fFocusY = 0.0F;
  SHORT m_nMonitor = 0;
  // The blink phase last seen by the drawing thread.
  std::atomic<int> m_nBlinkPhase{1};

 private:
  // The screen messages beyond the standard ones; FALSE for a message that is none of them.
  BOOL OnBildMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // A message that carries an address of this program, coming from another one.
  static BOOL CarriesAddress(UINT message);
  void OnLanguageSwitch(WPARAM wParam, LPARAM lParam);
  // A reload of the project: the screen offers its document (0) and, when its document is
  // among those that changed, closes its frame and asks to be opened again afterwards (1).
  void OnProjektReload(WPARAM wParam, LPARAM lParam);
  // The screen-switch function that opens this screen again as it is opened now.
  CFktBase* MakeReopenFunction();
  void AddClientToUpdate();
  // The loaded document for the header: from its image, else from its screen file.
  BOOL LoadDocument(const TemplateRecord& header, CFktBase* pFunction);
  void CreateConnection();
  // The window rectangle without the frame's border allowance for the header's style.
  CRect WindowRect(DWORD dwStyle) const;
  void SetTitleFromDocument();
  // System value 87 when the frame is one of the project's back-navigation frames.
  void RecordBackFrame();
  // The point in screen coordinates and whether the press may take the capture.
  CPoint Unzoomed(POINT point) const;
  void CaptureButton(BOOL& bFlag);
  void ReleaseButton(BOOL& bFlag);
  void ReleaseAllCaptures();
  // Deletes the document, or leaves it to delete itself when its work ends.
  void ReleaseDocument();
  void DetachAutomation();
  // The frame's client area and the window's rectangle in it; (0, 0, 1000, 1000) each without
  // a window.
  void ZoomAreas(CRect& parent, CRect& own) const;
  void MoveToFocus(BOOL bFactorsChanged);
  // Adds the invalid box under the pending lock.
  void AddPending(const CRect& box);
  BOOL TakePending(CRect& box);
  void RunDrawingThread(QV_CThread& thread);
  void AdvanceBlink(QV_CThread& thread, LONG nBlinkCount);

  BOOL m_bLButtonCapture = FALSE;
  BOOL m_bRButtonCapture = FALSE;
  BOOL m_bPanCapture = FALSE;
  CPoint m_ptPanStart{0, 0};
  QV_CThread m_GdiThread;
  BOOL m_bPending = FALSE;
  std::atomic<bool> m_bPaintedOnce{false};
  CRect m_rcPending{0, 0, 0, 0};
  CCriticalSection m_csPending;
  std::atomic<bool> m_bThreadRunning{false};
  int m_nBusy = 0;
  BOOL m_bDestroyPending = FALSE;

  DECLARE_MESSAGE_MAP()
};

// Holds a screen window busy for its lifetime.
class CBildViewBusyGuard {
 public:
  explicit CBildViewBusyGuard(CBildView& view) : m_view(view) { m_view.AddBusy(); }
  ~CBildViewBusyGuard() { m_view.ReleaseBusy(); }
  CBildViewBusyGuard(const CBildViewBusyGuard&) = delete;
  CBildViewBusyGuard& operator=(const CBildViewBusyGuard&) = delete;

 private:
  CBildView& m_view;
};

// A screen view just made by a screen type's factory: shown and updated when its window was
// created, else destroyed (or deleted when it has no window); null then.
CBildView* ShowCreatedView(CBildView* pView, BOOL bCreated);
