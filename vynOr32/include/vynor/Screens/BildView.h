// CBildView: the window that shows one screen, a child of its frame window. It owns the screen
// document. Element actions may close the screen from inside its own handlers, so the window
// counts the handlers that run (AddBusy, CBildViewBusyGuard) and defers its destruction until
// the last one returns. Callers that run a modal step for the screen learn through a cell
// whether the window went away meanwhile.
#pragma once

#include "platform/framework.h"

#include "platform/afx_wnd.h"
#include "vynor/Projekt/ProjektBase.h"

class CBildDoc;

// Sent to the frame window: wParam 5 when the screen closes.
inline constexpr UINT WM_FRAME_VIEW_NOTIFY = WM_USER + 255;
inline constexpr WPARAM FRAME_VIEW_CLOSING = 5;

class CBildView : public CWnd {
 public:
  explicit CBildView(CProjekt* pProjekt);
  ~CBildView() override;
  CBildView(const CBildView&) = delete;
  CBildView& operator=(const CBildView&) = delete;

  // While busy, hides and detaches the window at once and destroys it when the last busy hold
  // ends; FALSE then, and FALSE for every further call until that happens.
  BOOL DestroyWindow() override;

  CProjekt* GetProjekt() const { return m_Projekt.GetProjekt(); }
  CBildDoc* GetDoc() const { return m_pDoc; }
  CWnd* GetFrameWnd() const { return m_pFrameWnd; }

  // The zoom factors; TRUE when either differs from 1.0.
  BOOL GetZoom(float& fX, float& fY) const;
  // Screen coordinates to window coordinates (times the factors, truncated) and back.
  void ZoomPoint(POINT& pt) const;
  void ZoomRect(RECT& rect) const;
  void UnzoomPoint(POINT& pt) const;

  // The drawing thread's timing, from the blink setting (units of 100 ms; below one unit counts
  // as one) and the tick count in ms: how long it waits for its next pass (100 ms in millisecond
  // mode, else up to 500 ms, waking at the next blink boundary but never sooner than 100 ms),
  // and the blink phase (0 or 1) at that tick.
  static DWORD DrawingWait(LONG nBlinkCount, DWORD dwNow, BOOL bMilliSek);
  static int BlinkPhase(LONG nBlinkCount, DWORD dwNow);

  // Sends WM_CLOSE to the frame window, when there is one.
  void CloseFrame();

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

 protected:
  void PostNcDestroy() override;
  void OnDestroy();
  void NotifyFrameClosing();

  CProjektPtr m_Projekt;
  CBildDoc* m_pDoc = nullptr;
  CWnd* m_pFrameWnd = nullptr;
  float m_fZoomX = 1.0F;
  float m_fZoomY = 1.0F;

 private:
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
