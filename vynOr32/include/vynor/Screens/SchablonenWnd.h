// CSchablonenWnd: the window a frame puts on a monitor, showing exactly one screen window. It
// places itself from the frame definition, the monitor and the screen-switch placement, creates
// the screen window through the screen-type registry, fills what the screen leaves uncovered in
// the frame's background colour, keeps a larger screen inside it, tells the frame listeners
// about its life and can become modal. A use counter refuses its destruction while an operation
// that must not see it go is running.
#pragma once

#include "platform/afx_gdi.h"
#include "platform/afx_wnd.h"
#include "platform/framework.h"
#include "vynor/Bilder/UsageCounter.h"

class CBildDoc;
class CBildView;
class CMonitorRT;
class CProjekt;
class CSchablonenPrototyp;
class CFktBase;
class QV_CBildumschaltung;

// The frame window's protocol (wParam codes of WM_SCHABLONEN_NOTIFY: 1 register the window in
// lParam as listener, 2 unregister it, 3 frame opened or closed, 4 frame or screen moved, 5 the
// screen is closing).
inline constexpr UINT WM_SCHABLONEN_NOTIFY = WM_USER + 255;
inline constexpr UINT WM_SCHABLONEN_MONITOR = WM_USER + 237;
inline constexpr UINT WM_SCHABLONEN_MODAL = WM_USER + 223;
inline constexpr WPARAM SCHABLONEN_ADD_LISTENER = 1;
inline constexpr WPARAM SCHABLONEN_REMOVE_LISTENER = 2;
inline constexpr WPARAM SCHABLONEN_OPENED_CLOSED = 3;
inline constexpr WPARAM SCHABLONEN_MOVED = 4;
// Sent to the screen window: focus moves and requests, operating the focused element.
inline constexpr UINT WM_BILD_FOCUS_MOVE = WM_USER + 232;
inline constexpr UINT WM_BILD_FOCUS_OPERATE = WM_USER + 233;
inline constexpr UINT WM_BILD_FOCUS_REQUEST = WM_USER + 246;

class CSchablonenWnd : public CWnd {
  DECLARE_DYNAMIC(CSchablonenWnd)

 public:
  explicit CSchablonenWnd(CSchablonenPrototyp* pPrototyp);
  ~CSchablonenWnd() override;
  CSchablonenWnd(const CSchablonenWnd&) = delete;
  CSchablonenWnd& operator=(const CSchablonenWnd&) = delete;

  // Shows the screen whose header the document holds: creates or moves the window, replaces a
  // screen shown so far, registers with the monitor. The placement point and reference
  // rectangle position frames placed relative to the caller (none: the standard position); a
  // screen-switch function brings its own.
  // This frame window, or null when it could not be made (the object is then gone when it had
  // no window yet) or the screen type is unknown (the frame window is destroyed).
  CSchablonenWnd* OpenBild(const CBildDoc& header, CMonitorRT* pMonitor, CProjekt* pProjekt,
                           QV_CBildumschaltung* pParams, CFktBase* pFunction, const POINT* pPoint,
                           const RECT* pReference);

  // Refused (FALSE, nothing happens) while the use counter is used.
  BOOL DestroyWindow() override;

  // Sends to the screen window; 0 without one.
  LRESULT SendToView(UINT message, WPARAM wParam, LPARAM lParam);
  void EnableFrame(BOOL bEnable);
  void SendFocusCode(LPARAM nCode) { SendToView(WM_BILD_FOCUS_MOVE, 0, nCode); }
  void SendFocusRequest(LPARAM nRequest) { SendToView(WM_BILD_FOCUS_REQUEST, 0, nRequest); }
  void OperateFocus() { SendToView(WM_BILD_FOCUS_OPERATE, 0, 0); }

  CSchablonenPrototyp* GetPrototyp() const { return m_pPrototyp; }
  CBildView* GetView() const { return m_pView; }
  CMonitorRT* GetMonitor() const { return m_pMonitor; }
  // The monitor's identifier; 0 before the first screen opened.
  SHORT GetMonitorId() const;
  DWORD GetBildTyp() const { return m_nBildTyp; }
  // The frame's stored name (beginning with "_").
  CString GetFrameName() const;

  CUsageCounter m_UseCounter;

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // Forgets the frame window at its monitor and deletes the object.
  void PostNcDestroy() override;

  void OnClose();
  LRESULT OnFrameNotify(WPARAM wParam, LPARAM lParam);
  LRESULT OnMonitorRequest(WPARAM wParam, LPARAM lParam);
  LRESULT OnModal(WPARAM wParam, LPARAM lParam);
  LRESULT OnEraseBkgnd(WPARAM wParam, LPARAM lParam);
  void OnSize(UINT nType, int cx, int cy);
  LRESULT OnWindowPosChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // The frame rectangle in frame-parent pixels, placed relative to the caller when asked.
  CRect PlaceRect(const POINT* pPoint, const RECT* pReference) const;
  BOOL CreateFrameWindow(const CRect& rect);
  // Destroys the screen shown, holding one use so that the frame cannot go meanwhile.
  void DestroyView();
  // Unless actions are suppressed: the open function of the screen just shown.
  void RunOpenActions();
  // Puts the window in the z order the foreground frames ask for.
  void PlaceInZOrder();
  // Invalidates the client strips right of and below the screen window.
  void InvalidateUncovered();
  // Tells the listeners the code with the frame's stored name.
  void Notify(WPARAM nCode);

  CMonitorRT* m_pMonitor = nullptr;
  CSchablonenPrototyp* m_pPrototyp;
  CBildView* m_pView = nullptr;
  DWORD m_nBildTyp = 0;
};
