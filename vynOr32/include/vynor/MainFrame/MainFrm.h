// CMainFrame: the runtime's one top-level window (class "vynOrRT"). Its 100 ms timer drives the
// projects' cyclic work; its messages are the protocol through which threads, modules and other
// programs hand work to the user-interface thread; closing it runs the stop sequence, which
// waits while the runtime is busy, at most RTENDDELAY milliseconds.
#pragma once

#include <memory>

#include "platform/afx_view.h"
#include "platform/framework.h"

class CProgress;
struct VYN_STARTUPINFO;

// The main window's protocol.
inline constexpr UINT WM_MAINFRM_FOCUSFRAME = WM_USER;               // 1024
inline constexpr UINT WM_MAINFRM_FIND_WINDOW = WM_USER + 119;        // 1143
inline constexpr UINT WM_MAINFRM_BROADCAST_FIRST = WM_USER + 236;    // 1260
inline constexpr UINT WM_MAINFRM_LANGUAGE_CHANGED = WM_USER + 238;   // 1262
inline constexpr UINT WM_MAINFRM_GET_FOCUSFRAME = WM_USER + 239;     // 1263
inline constexpr UINT WM_MAINFRM_GET_PROJEKT = WM_USER + 240;        // 1264
inline constexpr UINT WM_MAINFRM_RELOAD_REQUEST = WM_USER + 242;     // 1266
inline constexpr UINT WM_MAINFRM_WAIT = WM_USER + 243;               // 1267
inline constexpr UINT WM_MAINFRM_CREATE_CLIENT = WM_USER + 245;      // 1269
inline constexpr UINT WM_MAINFRM_FOCUS_REQUEST = WM_USER + 246;      // 1270
inline constexpr UINT WM_MAINFRM_RELOAD = WM_USER + 247;             // 1271
inline constexpr UINT WM_MAINFRM_OPEN_BILD = WM_USER + 249;          // 1273
inline constexpr UINT WM_MAINFRM_CLOSE_BILD = WM_USER + 250;         // 1274
inline constexpr UINT WM_MAINFRM_VALUES = WM_USER + 252;             // 1276
inline constexpr UINT WM_MAINFRM_DRIVER_DATA = WM_USER + 253;        // 1277
inline constexpr UINT WM_MAINFRM_SHOW_HELP_PAGE = WM_USER + 266;     // 1290
inline constexpr UINT WM_MAINFRM_FUNCTION_QUEUE = WM_USER + 271;     // 1295
inline constexpr UINT WM_MAINFRM_SYSTEM_EVENT = WM_USER + 274;       // 1298
inline constexpr UINT WM_MAINFRM_FIND_OPEN_SCREENS = WM_USER + 279;  // 1303
// Commands of screen-switch functions and keyboard operation of screens.
inline constexpr UINT ID_MAINFRM_OPEN_BILD = 4017;
inline constexpr UINT ID_MAINFRM_CLOSE_BILD = 4018;
inline constexpr UINT ID_MAINFRM_CLOSE_FRAME = 4019;
inline constexpr UINT ID_MAINFRM_FOCUS_FRAME = 4021;
inline constexpr UINT ID_MAINFRM_FOCUS_MOVE = 4022;
inline constexpr UINT ID_MAINFRM_FOCUS_OPERATE = 4023;
inline constexpr UINT ID_MAINFRM_VIRTUAL_SCREEN = 4025;
// The blink broadcast to the screens, every fifth tick, and the timer's identifier.
inline constexpr UINT WM_MAINFRM_BLINK = 1125;
inline constexpr UINT_PTR kMainFrameTimer = 1125;
inline constexpr UINT kMainFrameTimerPeriod = 100;

// The record of a wait with a progress window (message 1267), made with new by the sender.
struct CMainFrameWait {
  CString strText;
  CString strTitleFormat;  // one %s: the remaining time as "%H:%M:%S"
  DWORD dwDuration = 0;    // seconds
  const DWORD* pStop = nullptr;  // the wait ends when it points to non-zero
  const DWORD* pKeep = nullptr;  // the wait ends when it points to 0
};

// The client window that holds the screen frames; it fills its background with COLOR_3DLIGHT.
class CMainClientWnd : public CWnd {
 public:
  // The client window of the running program, or null.
  static CMainClientWnd* Get();
  ~CMainClientWnd() override;

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  LRESULT OnEraseBkgnd(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

class CMainFrame : public CFrameWnd {
  DECLARE_DYNAMIC(CMainFrame)

 public:
  CMainFrame();
  ~CMainFrame() override;

  // The application hands its start-up info record over before the frame is created.
  virtual void SetStartupInfo(VYN_STARTUPINFO* pStartupInfo) { m_pStartupInfo = pStartupInfo; }

  // Forwards the message (its low 16 bits) to the screens of all open frames.
  void BroadcastMessage(UINT nMessage, WPARAM wParam, LPARAM lParam);

  // One tick of the 100 ms timer.
  void OnCycleTimer();

  DWORD GetClientStyle() const { return m_dwClientStyle; }
  // The start has finished: from now on a stop request waits for a busy runtime.
  void SetStarted() { m_bStarted = TRUE; }
  // A stop was requested while a message box of the start held it: the start ends as soon as
  // the boxes, closed at once, let it.
  BOOL IsStopPending() const { return m_bStopPending; }
  BOOL IsStopWaiting() const { return m_bStopWaiting; }
  BOOL IsStopping() const { return m_bStopping; }
  DWORD GetStopDelay() const { return m_dwStopDelay; }
  const CProgress* GetStopProgress() const { return m_pStopProgress.get(); }
  CMainClientWnd* GetClientWnd() const { return m_pClient.get(); }
  BOOL GetBlinkFlag() const { return m_bBlink; }
  DWORD GetTickCounter() const { return m_dwTicks; }

  // The runtime is busy while the global lock counter is held.
  static BOOL IsRuntimeBusy();

  // Posts a message whose lParam is a payload made with new, which the handler takes over, to
  // the main frame that takes payloads: the last one created, from its creation until it deletes
  // the payloads still queued as it goes. A post and the start of that drain exclude each other
  // under one lock, so that a post is either queued before the drain or refused. FALSE when
  // refused (no such frame, or the post failed): the payload stays the caller's.
  static BOOL PostPayload(UINT nMessage, WPARAM wParam, LPARAM lParam);
  // The same for a payload the caller owns: released once posted, deleted when refused.
  template <class T>
  static BOOL PostPayload(UINT nMessage, WPARAM wParam, std::unique_ptr<T> pPayload) {
    if (!PostPayload(nMessage, wParam, reinterpret_cast<LPARAM>(pPayload.get()))) return FALSE;
    pPayload.release();
    return TRUE;
  }

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The frame is made with new and goes with its window.
  void PostNcDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The screen-switch and keyboard-operation commands; others go to the framework.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnClose();
  void OnDestroy();
  void OnTimer(UINT_PTR nIDEvent);
  LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnWindowPosChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnFocusFrame(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetFocusFrame(WPARAM wParam, LPARAM lParam);
  // A named screen of the project ("DIALOGKBD": its on-screen keyboard screen) opens in its
  // frame on monitor 0 (the frame, or 0), or closes (1).
  LRESULT OnOpenBild(WPARAM wParam, LPARAM lParam);
  LRESULT OnCloseBild(WPARAM wParam, LPARAM lParam);
  // A page (lParam, a text) in the project's (wParam) help screen: the frame, or 0 when the
  // project has no help screen or it does not open.
  LRESULT OnShowHelpPage(WPARAM wParam, LPARAM lParam);
  LRESULT OnFindWindow(WPARAM wParam, LPARAM lParam);
  LRESULT OnBroadcastFirst(WPARAM wParam, LPARAM lParam);
  LRESULT OnFocusRequest(WPARAM wParam, LPARAM lParam);
  LRESULT OnFindOpenScreens(WPARAM wParam, LPARAM lParam);
  LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetProjekt(WPARAM wParam, LPARAM lParam);
  LRESULT OnReloadRequest(WPARAM wParam, LPARAM lParam);
  // The project's reload trigger, level 2 for a non-zero first parameter, else 1.
  LRESULT OnReload(WPARAM wParam, LPARAM lParam);
  // A project's reload begins, takes its lists over or has ended: the screens hear of it.
  LRESULT OnProjektReload(WPARAM wParam, LPARAM lParam);
  // A standby project compares its online data with its server.
  LRESULT OnOnlineDataCompare(WPARAM wParam, LPARAM lParam);
  LRESULT OnWait(WPARAM wParam, LPARAM lParam);
  // The client window over the desktop, at least the main-frame size.
  LRESULT OnCreateClient(WPARAM wParam, LPARAM lParam);
  // A nested size message during the layout is ignored.
  void OnSize(UINT nType, int cx, int cy);
  LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);
  LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);
  LRESULT OnValues(WPARAM wParam, LPARAM lParam);
  // A driver's record, sent by its thread: the driver connection's answer.
  LRESULT OnDriverData(WPARAM wParam, LPARAM lParam);
  LRESULT OnSystemEvent(WPARAM wParam, LPARAM lParam);
  // The end of each tick: the function queue of every loaded project.
  LRESULT OnFunctionQueue(WPARAM wParam, LPARAM lParam);
  // A modal loop of the frame's boxes is idle: a box shown while a stop is pending closes.
  LRESULT OnEnterIdle(WPARAM wParam, LPARAM lParam);
  // The spooler's job count goes into the info block and to the print-job supervision.
  LRESULT OnSpoolerStatus(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void BeginStopWaiting();
  // Moves the bar for the scroll code and the client window with it.
  void ScrollClient(int nBar, UINT nCode, int nThumb);
  // The payloads of the messages still queued for the frame when it goes; from then on the
  // frame takes no posted payloads.
  void DeleteQueuedPayloads();

  DWORD m_dwClientStyle = 0x12000000;  // visible, clip children
  VYN_STARTUPINFO* m_pStartupInfo = nullptr;
  std::unique_ptr<CMainClientWnd> m_pClient;
  BOOL m_bLayoutBusy = FALSE;
  BOOL m_bStopping = FALSE;
  BOOL m_bStarted = FALSE;
  BOOL m_bStopPending = FALSE;
  DWORD m_dwStopDelay;
  // Waiting for the busy runtime: the deadline, a tick count compared as a signed difference.
  BOOL m_bStopWaiting = FALSE;
  DWORD m_dwStopDeadline = 0;
  std::unique_ptr<CProgress> m_pStopProgress;
  // The timer: the guarded part of a tick runs once at a time.
  BOOL m_bCycleRunning = FALSE;
  DWORD m_dwDivider = 0;
  DWORD m_dwTicks = 0;
  BOOL m_bBlink = FALSE;
  // Set while the payloads of queued messages are deleted: their handlers do nothing else.
  BOOL m_bDiscarding = FALSE;
};
