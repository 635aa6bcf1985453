// CDesktopOverviewWnd: the whole desktop (the area of all screen frames) scaled down to the
// window: the frames outlined, the part the main window shows as a filled view rectangle.
// Dragging the view with the right button scrolls the main window; a left click on a frame
// scrolls to that frame. The main frame opens, toggles and closes overviews (command 4024) and
// tells them the part of the desktop it shows. FrameRectByFill outlines a rectangle one pixel wide.
#pragma once

#include <vector>

#include "platform/afx_gdi.h"
#include "platform/afx_wnd.h"
#include "platform/framework.h"

inline constexpr UINT ID_MAINFRM_DESKTOP_OVERVIEW = 4024;

// The parameter block of command 4024 (at lParam), in the order of the function's record.
struct DESKTOP_OVERVIEW_PARAMS {
  DWORD dwStoredRects = 0;  // 0: the frame windows as they are; else the project's frame rectangles
  DWORD dwMode = 0;         // 0 new alone, 1 toggle, 2 close all, other: one more
  DWORD dwStyle = 0;        // added to child, visible and clip siblings
  COLORREF background = 0;
  COLORREF view = 0;
  COLORREF frame = 0;
  COLORREF highlight = 0;
  RECT rect{0, 0, 0, 0};
};

// Four one-pixel strips filled with the brush: top, right, bottom, left; 0 at the first failing
// fill, else the last one's result.
int FrameRectByFill(HDC hDC, const RECT* pRect, HBRUSH hBrush);

class CDesktopOverviewWnd : public CWnd {
 public:
  CDesktopOverviewWnd() = default;

  // Command 4024 by its mode; 1 when done, 0 when a window could not be made.
  static LRESULT Command(const DESKTOP_OVERVIEW_PARAMS& params, CWnd* pMainFrame, CWnd* pClient);
  // The part of the desktop the main window shows (desktop coordinates).
  static void VisiblePartChanged(const CRect& visible);
  static const CRect& GetVisiblePart();
  // The overview windows, the newest first.
  static const std::vector<CDesktopOverviewWnd*>& GetOverviews();

  const CRect& GetViewRect() const { return m_rcView; }
  const CRect& GetHighlight() const { return m_rcHighlight; }
  BOOL IsLive() const { return m_bLive; }

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  LRESULT OnEraseBkgnd(WPARAM wParam, LPARAM lParam);
  void OnPaint();
  LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);
  void OnSize(UINT nType, int cx, int cy);
  void OnRButtonDown(UINT nFlags, POINT point);
  void OnRButtonUp(UINT nFlags, POINT point);
  void OnLButtonDown(UINT nFlags, POINT point);
  void OnLButtonUp(UINT nFlags, POINT point);
  void OnMouseMove(UINT nFlags, POINT point);
  void PostNcDestroy() override;

 private:
  static CDesktopOverviewWnd* Open(const DESKTOP_OVERVIEW_PARAMS& params, CWnd* pMainFrame, CWnd* pClient);
  static void CloseAll();
  // FALSE while the desktop or the client area has no width or no height: nothing scales then.
  BOOL CanScale() const;
  CRect Scaled(const CRect& desktop) const;
  void UpdateViewRect();
  // The frames as painting takes them: stored, or the client window's children in z-order.
  std::vector<CRect> Frames() const;
  // The first frame whose scaled rectangle holds the point; empty for none.
  CRect HitTest(POINT point) const;
  // How far the main window can scroll each way.
  void ComputeRanges();
  void ScrollMainFrame(int x, int y);

  CRect m_rcDesktop{0, 0, 0, 0};
  CRect m_rcView{0, 0, 0, 0};
  CWnd* m_pClient = nullptr;
  CWnd* m_pMainFrame = nullptr;
  BOOL m_bRightDrag = FALSE;
  BOOL m_bLeftDrag = FALSE;
  CPoint m_ptStart{0, 0};
  CPoint m_ptOrigin{0, 0};
  int m_nRangeX = 0;
  int m_nRangeY = 0;
  std::vector<CRect> m_frames;
  CRect m_rcHighlight{0, 0, 0, 0};
  BOOL m_bLive = TRUE;
  COLORREF m_background = 0;
  COLORREF m_view = 0;
  COLORREF m_frame = 0;
  COLORREF m_highlight = 0;
  // The window was created: the object deletes itself when the window goes.
  BOOL m_bCreated = FALSE;

  DECLARE_MESSAGE_MAP()
};
