/*
 * Creates the frame window and the client window that hosts the screen frames, routes the frame's
 * messages, and takes the program down in order. OnCreate registers the frame as target for posted
 * payloads and driver data, and OnDestroy takes both registrations back after emptying the queue.
 * OnClose may run several times for one stop: while the runtime is busy it only starts a wait, and
 * the cycle timer calls it again until the lock is free or the deadline has passed. The payload
 * lock lets other threads post without racing against the frame's end.
 */
#include "vynor/MainFrame/MainFrm.h"

#include <mutex>

#include "platform/afx_resource.h"
#include "platform/ui.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Progress.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/App/AppTexts.h"
#include "vynor/App/Vynor.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Projekt/ProjektReload.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Treiber/DrvAdviseSink.h"

IMPLEMENT_DYNAMIC(CMainFrame, CFrameWnd)

namespace {

constexpr char16_t kMainFrameClass[] = u"vynOrRT";
// Filled once the window class is registered.
char16_t g_szFrameClass[16] = {};
// Not an owner: OnCreate of the client window sets it and the destructor clears it, so Get()
// returns null outside that span.
CMainClientWnd* g_pClientWnd = nullptr;

// The frame that takes posted payloads, and the lock that makes a post and the frame's end of
// taking them exclusive.
std::mutex g_payloadLock;
HWND g_hPayloadFrame = nullptr;

void TakePayloads(HWND hFrame) {
  std::lock_guard<std::mutex> lock(g_payloadLock);
  g_hPayloadFrame = hFrame;
}

// A post that holds the lock has queued its message before this returns; any later is refused.
void StopTakingPayloads(HWND hFrame) {
  std::lock_guard<std::mutex> lock(g_payloadLock);
  // The comparison keeps a frame that is going away from cancelling the registration of another
  // frame that has registered since.
  if (g_hPayloadFrame == hFrame) g_hPayloadFrame = nullptr;
}

}  // namespace

// --- The client window ---

BEGIN_MESSAGE_MAP(CMainClientWnd, CWnd)
ON_WM_CREATE()
ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
END_MESSAGE_MAP()

CMainClientWnd* CMainClientWnd::Get() { return g_pClientWnd; }

CMainClientWnd::~CMainClientWnd() {
  if (g_pClientWnd == this) g_pClientWnd = nullptr;
  // The monitor table would otherwise keep a pointer to a destroyed window as the parent for new
  // screen frames.
  if (GetMonitorRTMap().GetFrameParent() == this) GetMonitorRTMap().SetFrameParent(nullptr);
}

// A return of -1 makes the window creation fail. The registrations below come after the base call,
// so nobody gets a client window that failed to be created.
int CMainClientWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  g_pClientWnd = this;
  // The screen frames open in this window.
  GetMonitorRTMap().SetFrameParent(this);
  return 0;
}

LRESULT CMainClientWnd::OnEraseBkgnd(WPARAM wParam, LPARAM) {
  RECT rect;
  GetClientRect(&rect);
  // The brush belongs to this call: without the DeleteObject below, each erase would leave a GDI
  // object behind.
  HBRUSH hBrush = CreateSolidBrush(GetSysColor(COLOR_3DLIGHT));
  FillRect(reinterpret_cast<HDC>(wParam), &rect, hBrush);
  DeleteObject(hBrush);
  // TRUE tells Windows that the background is done, so no further erasing follows.
  return TRUE;
}

// --- The frame ---

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_SIZE()
ON_MESSAGE(WM_HSCROLL, OnHScroll)
ON_MESSAGE(WM_VSCROLL, OnVScroll)
ON_MESSAGE(WM_SYSCOMMAND, OnSysCommand)
ON_MESSAGE(WM_WINDOWPOSCHANGED, OnWindowPosChanged)
ON_MESSAGE(WM_MAINFRM_FOCUSFRAME, OnFocusFrame)
ON_MESSAGE(WM_MAINFRM_GET_FOCUSFRAME, OnGetFocusFrame)
ON_MESSAGE(WM_MAINFRM_OPEN_BILD, OnOpenBild)
ON_MESSAGE(WM_MAINFRM_CLOSE_BILD, OnCloseBild)
ON_MESSAGE(WM_MAINFRM_SHOW_HELP_PAGE, OnShowHelpPage)
ON_MESSAGE(WM_MAINFRM_FIND_WINDOW, OnFindWindow)
ON_MESSAGE(WM_MAINFRM_BROADCAST_FIRST, OnBroadcastFirst)
ON_MESSAGE(WM_MAINFRM_FOCUS_REQUEST, OnFocusRequest)
ON_MESSAGE(WM_MAINFRM_FIND_OPEN_SCREENS, OnFindOpenScreens)
ON_MESSAGE(WM_MAINFRM_LANGUAGE_CHANGED, OnLanguageChanged)
ON_MESSAGE(WM_MAINFRM_GET_PROJEKT, OnGetProjekt)
ON_MESSAGE(WM_MAINFRM_RELOAD_REQUEST, OnReloadRequest)
ON_MESSAGE(WM_MAINFRM_RELOAD, OnReload)
ON_MESSAGE(WM_PROJEKT_RELOAD, OnProjektReload)
ON_MESSAGE(WM_PROJEKT_SB_ABGLEICHSTART, OnOnlineDataCompare)
ON_MESSAGE(WM_MAINFRM_WAIT, OnWait)
ON_MESSAGE(WM_MAINFRM_CREATE_CLIENT, OnCreateClient)
ON_MESSAGE(WM_MAINFRM_VALUES, OnValues)
ON_MESSAGE(WM_MAINFRM_DRIVER_DATA, OnDriverData)
ON_MESSAGE(WM_MAINFRM_SYSTEM_EVENT, OnSystemEvent)
ON_MESSAGE(WM_MAINFRM_FUNCTION_QUEUE, OnFunctionQueue)
ON_MESSAGE(WM_ENTERIDLE, OnEnterIdle)
ON_MESSAGE(WM_SPOOLERSTATUS, OnSpoolerStatus)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
    : m_pClient(std::make_unique<CMainClientWnd>()),
      m_dwStopDelay(static_cast<DWORD>(CVynor::GetIniInt(u"DEFAULT", u"RTENDDELAY", 30000))) {
  // Neither resource library carries this table: the frame runs without accelerators.
  LoadAccelTable(u"IDR_HAUPTTASTEN");
}

// Defined here, where CProgress is a complete type, as deleting m_pStopProgress requires.
CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  // The filled name marks the class as registered, so a later frame skips this block.
  if (!g_szFrameClass[0]) {
    WNDCLASS wc{};
    // The class may already exist in this module although the name is still empty; registering it
    // again would fail and throw.
    if (!GetClassInfo(AfxGetInstanceHandle(), kMainFrameClass, &wc)) {
      wc.style = CS_DBLCLKS;
      wc.lpfnWndProc = ::DefWindowProc;
      wc.hInstance = AfxGetInstanceHandle();
      wc.hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDI_OEM_PROGRAM) : nullptr;
      wc.lpszClassName = kMainFrameClass;
      if (!RegisterClass(&wc)) AfxThrowResourceException();
    }
    // std::size counts the terminating null, so 8 characters go into the 16 available.
    std::char_traits<char16_t>::copy(g_szFrameClass, kMainFrameClass, std::size(kMainFrameClass));
  }
  cs.lpszClass = g_szFrameClass;
  return CFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // The handle is valid only after the base call has succeeded. Until this line, PostPayload
  // refuses every post.
  TakePayloads(m_hWnd);
  CDrvAdviseSink::SetMainWindow(m_hWnd);
  return 0;
}

// Busy means that the global lock counter is held; OnClose and OnCycleTimer use the same test to
// decide whether a stop may go on.
BOOL CMainFrame::IsRuntimeBusy() { return QV_CGlobalLockCounter::IsLocked(); }

// May be called from other threads. The lock spans the PostMessage as well as the test: otherwise
// a message could enter the queue after DeleteQueuedPayloads had emptied it. On FALSE no handler
// will see the message, so a payload behind lParam still belongs to the caller.
BOOL CMainFrame::PostPayload(UINT nMessage, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> lock(g_payloadLock);
  return g_hPayloadFrame != nullptr && ::PostMessage(g_hPayloadFrame, nMessage, wParam, lParam);
}

// Messages that go unchanged to the screens.
LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_USER + 114:
    case WM_USER + 115:
    case WM_USER + 117:
    case WM_USER + 230:
    case WM_USER + 241:
    case WM_USER + 244:
    case WM_USER + 254:
    case WM_USER + 278:
    case WM_USER + 280:
    case WM_USER + 283:
      // Handled ahead of the message map and answered with 0, so neither the map nor the base
      // class sees these numbers.
      BroadcastMessage(message, wParam, lParam);
      return 0;
    default:
      return CFrameWnd::WindowProc(message, wParam, lParam);
  }
}

// --- Stop sequence ---

void CMainFrame::BeginStopWaiting() {
  m_bStopWaiting = TRUE;
  // The tick count is in milliseconds and wraps after about 49.7 days, so the deadline may be
  // numerically smaller than the current tick. Compare the two only through their signed
  // difference.
  m_dwStopDeadline = GetTickCount() + m_dwStopDelay;
  CString text;
  text.LoadString(IDS_STOP_BUSY);
  m_pStopProgress = std::make_unique<CProgress>(true, AfxGetAppName(), text.GetString(), 0,
                                                static_cast<int>(m_dwStopDelay));
  // A disabled window takes no mouse or keyboard input but still gets its timer messages, which
  // OnCycleTimer needs to drive the wait.
  EnableWindow(FALSE);
}

// Leads from a close request to the end in stages. A busy runtime that has started gets a waiting
// period first; OnCycleTimer then calls this again, and the steps after the wait run once, either
// when the lock is free or when the deadline has passed.
void CMainFrame::OnClose() {
  if (!m_bStarted && IsRuntimeBusy()) {
    // The start waits on a message box: it closes, and the start ends behind it.
    m_bStopPending = TRUE;
    // Dialogs that open after this are closed by OnEnterIdle as long as m_bStopPending is set.
    CloseAllDialogs();
    return;
  }
  if (IsRuntimeBusy()) {
    if (!m_bStopWaiting) {
      BeginStopWaiting();
      return;
    }
    // The signed difference survives the wrap: with a deadline of 0x10 and a tick count of
    // 0xFFFFFFF0 it is 32, so 32 ms are left.
    if (static_cast<LONG>(m_dwStopDeadline - GetTickCount()) > 0) return;
    CString text;
    text.LoadString(IDS_STOP_FORCED);
    // From here the stop goes on although the runtime is still busy, and the log keeps a record of
    // that.
    qv_ErrorLog(u"MAINFRM", 838, text);
  }
  m_pStopProgress.reset();
  m_bStopWaiting = FALSE;
  // The steps below can let further messages in; a second close request must not report the stop
  // to the projects and network clients again.
  if (m_bStopping) return;
  m_bStopping = TRUE;
  for (CProjektRT* pProjekt : CVynor::RunningProjects())
    CCelSystem(pProjekt, IDS_SYSTEM_STOPPED, nullptr, nullptr).Post(FALSE, TRUE);
  // A server tells its clients that it stops, waiting for them as its settings ask.
  for (CProjektRT* pProjekt : CVynor::RunningProjects())
    if (pProjekt->IsServer() && pProjekt->GetNetSystem() && GetProjektModules().network.pfnServerClosing)
      GetProjektModules().network.pfnServerClosing(*pProjekt->GetNetSystem());
  // The screen frames go while their parent windows still exist; the base call afterwards takes
  // down the frame itself.
  GetMonitorRTMap().CloseAllFrames();
  CFrameWnd::OnClose();
}

// Windows sends this to the owner while a modal dialog is idle, which gives a pending stop the
// chance to close a dialog that came up after OnClose.
LRESULT CMainFrame::OnEnterIdle(WPARAM, LPARAM) {
  if (m_bStopPending) CloseAllDialogs();
  return 0;
}

void CMainFrame::OnDestroy() {
  ::SetMenu(m_hWnd, nullptr);
  CVynor* pApp = CVynor::Get();
  // The scripts run before posts are cut off, so a payload they post is still accepted and is then
  // drained by DeleteQueuedPayloads.
  if (CProjektRT* pProjekt = pApp ? pApp->GetMainMember() : nullptr) pProjekt->RunAutoScripts(FALSE, TRUE);
  KillTimer(kMainFrameTimer);
  // Must come before the window is gone: Windows drops messages still queued for a destroyed
  // window, and the objects behind them would leak.
  DeleteQueuedPayloads();
  CFrameWnd::OnDestroy();
  CDrvAdviseSink::ForgetMainWindow(m_hWnd);
}

void CMainFrame::DeleteQueuedPayloads() {
  // Once no post is taken any more, the queue holds every payload posted to the frame; its
  // handlers may post again, so the lock is not held while they run.
  StopTakingPayloads(m_hWnd);
  // OnReloadRequest and OnWait still free their payload under this flag but skip the work.
  // OnValues does not test it and still writes lists for projects that are running.
  m_bDiscarding = TRUE;
  MSG msg;
  // Dispatching instead of deleting here leaves each handler to free its own payload type. Any new
  // message that carries an owned object has to join this list.
  for (UINT nMessage : {WM_MAINFRM_RELOAD_REQUEST, WM_MAINFRM_WAIT, WM_MAINFRM_VALUES, WM_MAINFRM_SYSTEM_EVENT})
    while (::PeekMessage(&msg, m_hWnd, nMessage, nMessage, PM_REMOVE)) ::DispatchMessage(&msg);
  m_bDiscarding = FALSE;
}

// --- System commands and placement ---

LRESULT CMainFrame::OnSysCommand(WPARAM wParam, LPARAM) {
  // Windows uses the low four bits of the command internally: 0xF063 becomes 0xF060, which is
  // SC_CLOSE.
  const UINT nCommand = static_cast<UINT>(wParam) & 0xFFF0;
  if (nCommand == SC_KEYMENU || nCommand == SC_MOUSEMENU) return Default();
  CVynor* pApp = CVynor::Get();
  CProjektRT* pProjekt = pApp ? pApp->GetMainMember() : nullptr;
  if (nCommand == SC_RESTORE) {
    const INT nRelease = pProjekt ? pProjekt->GetProfileInt(u"DEFAULT", u"RELEASE", 0, FALSE) : 0;
    // Restoring is decided by RELEASE alone, and SYSKEY is not consulted: 4 and 6 block it, other
    // values allow it.
    return nRelease == 4 || nRelease == 6 ? 0 : Default();
  }
  const INT nSysKey = pProjekt ? pProjekt->GetProfileInt(u"DEFAULT", u"SYSKEY", 0, FALSE) : 0;
  // An open modal screen frame blocks closing even when SYSKEY is 0. Any other SYSKEY value
  // swallows all the commands that get this far, such as moving and minimizing.
  if (nCommand == SC_CLOSE && GetMonitorRTMap().HasModalFrame()) return 0;
  return nSysKey != 0 ? 0 : Default();
}

LRESULT CMainFrame::OnWindowPosChanged(WPARAM, LPARAM lParam) {
  // The default handling comes first because it produces WM_SIZE; without it OnSize would not run.
  const LRESULT result = Default();
  const auto* pPos = reinterpret_cast<const WINDOWPOS*>(lParam);
  // A change in the stacking order may have covered the progress windows, so they are raised
  // again.
  if (pPos && !(pPos->flags & SWP_NOZORDER)) CProgress::BringOnTop();
  return result;
}

// The frame frees itself after its last message, so it must be created with new and not be touched
// once its window is destroyed.
void CMainFrame::PostNcDestroy() { delete this; }
