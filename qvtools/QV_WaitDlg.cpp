/*
 * Runs the wait window of a progress engine on a thread with its own message loop. A thread timer
 * looks about every 100 ms for the progress that is due and creates or destroys the dialog's
 * window to match; the dialog's own timer then copies changed fields into the controls. Window and
 * engine share the CProgress objects, which are read here under the engine's m_cs, and m_bCancel,
 * which the Cancel button sets. Start sets the thread going, and deleting the thread object ends
 * it.
 */
#include "qvtools/QV_WaitDlg.h"

#include "platform/afx_resource.h"
#include "platform/kernel_threads.h"
#include "platform/ui_bitmap.h"
#include "platform/ui_cursor.h"
#include "platform/ui_dc.h"
#include "platform/ui_dc_blit.h"
#include "platform/ui_dc_draw.h"
#include "platform/ui_display.h"
#include "platform/ui_gdiobj.h"
#include "platform/ui_resource.h"
#include "platform/ui_window.h"
#include "qvtools/QV_ProgressIds.h"

namespace {

// The framework's idle kick: nothing for this loop to do.
constexpr UINT kKickIdle = 0x036A;
constexpr UINT_PTR kDialogTimer = 1;
constexpr int kBlockWidth = 15;
constexpr int kBlockGap = 2;
constexpr int kAnimationStep = 6;

// The thread timers' ids to their progress threads. Never destroyed: the progress registry
// ends the last progress threads when the library unloads, after the statics made later.
CMapPtrToPtr& TimerMap() {
  static auto* map = new CMapPtrToPtr;
  return *map;
}
CCriticalSection& TimerMapLock() {
  static auto* cs = new CCriticalSection;
  return *cs;
}
void* TimerKey(UINT_PTR id) { return reinterpret_cast<void*>(id); }

// Going topmost and straight back leaves the window above the other normal windows, without taking
// the focus from the one the user works in.
void Raise(HWND hwnd) {
  constexpr UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  ::SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, flags);
  ::SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
}

}  // namespace

// ---- CWaitDlg ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWaitDlg, CDialog)

BEGIN_MESSAGE_MAP(CWaitDlg, CDialog)
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_BN_CLICKED(IDC_QV_WAIT_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CWaitDlg::CWaitDlg(CProgressEngine* pEngine) : CDialog(IDD_QV_WAIT), m_pEngine(pEngine) {}

CWaitDlg::~CWaitDlg() = default;

BOOL CWaitDlg::CreateWaitWindow() {
  HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(IDD_QV_WAIT), RT_DIALOG);
  HRSRC info = FindResourceW(module, MAKEINTRESOURCE(IDD_QV_WAIT), RT_DIALOG);
  if (!info) return FALSE;
  auto* tmpl = static_cast<LPCDLGTEMPLATE>(LockResource(LoadResource(module, info)));
  return tmpl && CreateDlgIndirect(tmpl, nullptr, module, SizeofResource(module, info));
}

void CWaitDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_QV_WAIT_PROGRESS, m_progress);
  DDX_Control(pDX, IDC_QV_WAIT_SUBPROGRESS, m_subProgress);
}

BOOL CWaitDlg::OnInitDialog() {
  // Attaches m_progress and m_subProgress through DoDataExchange, so it must come before their
  // first use below.
  CDialog::OnInitDialog();
  GetProgressMap().PlaceWindow(this);
  m_nTimer = 0;
  m_bEndless = true;
  SendDlgItemMessage(IDC_QV_WAIT_ICON, STM_SETICON, reinterpret_cast<WPARAM>(::LoadIcon(nullptr, IDI_INFORMATION)));
  CSingleLock lock(&m_pEngine->m_cs, TRUE);
  CProgress* progress = m_nProgressID < 0 ? nullptr : m_pEngine->FindProgress(static_cast<DWORD>(m_nProgressID));
  // The progress can have ended between OnTick's choice and this lock; the window then shrinks to
  // nothing and gets no timer, until a later tick destroys it.
  if (!progress) {
    MoveWindow(0, 0, 0, 0);
    return TRUE;
  }
  // A range of 0 to 0 selects the running animation instead of the bar, and the choice holds for
  // the life of this window.
  m_bEndless = progress->m_nLower == 0 && progress->m_nUpper == 0;
  GetDlgItem(IDC_QV_WAIT_CANCEL)->ShowWindow(SW_HIDE);
  if (!progress->m_strWndTitle.IsEmpty()) SetWindowText(progress->m_strWndTitle);
  if (!progress->m_strTitle.IsEmpty()) SetDlgItemText(IDC_QV_WAIT_TITLE, progress->m_strTitle);
  if (!progress->m_strSubTitle.IsEmpty()) SetDlgItemText(IDC_QV_WAIT_SUBTITLE, progress->m_strSubTitle);
  bool details = false;
  if (!m_bEndless) {
    m_progress.SetRange32(progress->m_nLower, progress->m_nUpper);
    m_progress.SetStep(progress->m_nStep);
    m_progress.SetPos(progress->m_nPos);
    details = !progress->m_strSubTitle.IsEmpty() && (progress->m_nSubLower != 0 || progress->m_nSubUpper != 0);
    if (details) {
      m_subProgress.SetRange32(progress->m_nSubLower, progress->m_nSubUpper);
      m_subProgress.SetStep(progress->m_nSubStep);
      m_subProgress.SetPos(progress->m_nSubPos);
    }
  } else {
    m_nOffset = 0;
    m_progress.GetWindowRect(&m_rcAnimation);
    ScreenToClient(&m_rcAnimation);
    m_progress.ShowWindow(SW_HIDE);
  }
  // Started before ShowCancelButton, which calls OnCancelButton when a cancel is already pending,
  // and that has to find the timer to stop it.
  m_nTimer = SetTimer(kDialogTimer, 100, nullptr);
  // The cut comes before the Cancel button is added, because ShowCancelButton extends the dialog
  // from the size it finds.
  if (!details) HideDetails();
  if (progress->m_nStyle & (QV_PROGRESS_CANCEL | QV_PROGRESS_CANCEL_NESTED)) ShowCancelButton(*progress);
  return TRUE;
}

// Hides the details and cuts the dialog off at the top of their text.
void CWaitDlg::HideDetails() {
  CWnd* subTitle = GetDlgItem(IDC_QV_WAIT_SUBTITLE);
  subTitle->ShowWindow(SW_HIDE);
  m_subProgress.ShowWindow(SW_HIDE);
  CRect rcDlg, rcText;
  GetWindowRect(&rcDlg);
  subTitle->GetWindowRect(&rcText);
  SetWindowPos(nullptr, 0, 0, rcDlg.Width(), rcText.top - rcDlg.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Makes room below the present client area: a button 23 pixels high makes the dialog 37 higher.
// The button moves down by the old client height, so with a height of 80 a button whose top was at
// 5 lands at 85.
void CWaitDlg::ShowCancelButton(const CProgress& progress) {
  CWnd* button = GetDlgItem(IDC_QV_WAIT_CANCEL);
  CRect rcButton, rcDlg, rcClient;
  button->GetWindowRect(&rcButton);
  ScreenToClient(&rcButton);
  GetWindowRect(&rcDlg);
  GetClientRect(&rcClient);
  SetWindowPos(nullptr, 0, 0, rcDlg.Width(), rcDlg.Height() + rcButton.Height() + 14,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  rcButton.OffsetRect(0, rcClient.Height());
  button->MoveWindow(&rcButton);
  if (!progress.m_strCancel.IsEmpty()) button->SetWindowText(progress.m_strCancel);
  button->ShowWindow(SW_SHOW);
  if (m_pEngine->m_bCancel) OnCancelButton();
}

// Records the cancel and freezes the window: with the timer gone, Apply no longer runs and cannot
// overwrite the new caption. The window stays until OnTick finds another progress due, or none.
void CWaitDlg::OnCancelButton() {
  {
    CSingleLock lock(&m_pEngine->m_cs, TRUE);
    m_pEngine->m_bCancel = true;
  }
  GetDlgItem(IDC_QV_WAIT_CANCEL)->EnableWindow(FALSE);
  if (m_nTimer) KillTimer(m_nTimer);
  m_nTimer = 0;
  CString stopped;
  stopped.LoadString(IDS_QV_WAIT_STOPPED);
  SetWindowText(stopped);
}

void CWaitDlg::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  // A wait dialog is never maximised.
  if (nType == SIZE_MAXIMIZED) ShowWindow(SW_RESTORE);
}

void CWaitDlg::OnDestroy() {
  if (m_nTimer) KillTimer(m_nTimer);
  m_nTimer = 0;
  CDialog::OnDestroy();
}

void CWaitDlg::OnTimer(UINT_PTR) {
  if (GetProgressMap().IsSuspended()) {
    if (IsWindowVisible()) ShowWindow(SW_HIDE);
  } else if (!IsWindowVisible()) {
    ShowWindow(SW_SHOWNOACTIVATE);
  }
  if (m_bEndless) DrawAnimation();
  CSingleLock lock(&m_pEngine->m_cs, TRUE);
  if (CProgress* progress = m_nProgressID < 0 ? nullptr : m_pEngine->FindProgress(static_cast<DWORD>(m_nProgressID)))
    Apply(*progress);
}

// Shows the changed fields of the progress and clears their flags (under the engine's lock).
void CWaitDlg::Apply(CProgress& p) {
  if (p.m_bWndTitleChanged) SetWindowText(p.m_strWndTitle);
  if (p.m_bTitleChanged) SetDlgItemText(IDC_QV_WAIT_TITLE, p.m_strTitle);
  p.m_bWndTitleChanged = p.m_bTitleChanged = false;
  // An endless window has no bar or details to update; the flags of those fields stay set.
  if (m_bEndless) return;
  if (p.m_bSubTitleChanged) SetDlgItemText(IDC_QV_WAIT_SUBTITLE, p.m_strSubTitle);
  if (p.m_bRangeChanged) m_progress.SetRange32(p.m_nLower, p.m_nUpper);
  if (p.m_bSubRangeChanged) m_subProgress.SetRange32(p.m_nSubLower, p.m_nSubUpper);
  if (p.m_bStepChanged) m_progress.SetStep(p.m_nStep);
  if (p.m_bSubStepChanged) m_subProgress.SetStep(p.m_nSubStep);
  if (p.m_bPosChanged) m_progress.SetPos(p.m_nPos);
  if (p.m_bSubPosChanged) m_subProgress.SetPos(p.m_nSubPos);
  p.m_bSubTitleChanged = p.m_bRangeChanged = p.m_bSubRangeChanged = false;
  p.m_bStepChanged = p.m_bSubStepChanged = p.m_bPosChanged = p.m_bSubPosChanged = false;
}

// One frame of the endless bar: two blue blocks running from left to right.
void CWaitDlg::DrawAnimation() {
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return;
  CRect rc = m_rcAnimation;
  DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT | BF_SOFT);
  rc.DeflateRect(2, 2);
  const int w = rc.Width(), h = rc.Height();
  // The strip is 34 pixels wider than the bar, room for two blocks with their gaps at its right
  // end, so that they can run fully out of view.
  const int stripWidth = w + 2 * (kBlockWidth + kBlockGap);
  if (w > 0 && h > 0) {
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, stripWidth, h);
    HGDIOBJ old = SelectObject(mem, bitmap);
    const RECT strip = {0, 0, stripWidth, h};
    FillRect(mem, &strip, GetSysColorBrush(COLOR_BTNFACE));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    const RECT block1 = {stripWidth - kBlockWidth - kBlockGap, 0, stripWidth - kBlockGap, h};
    const RECT block2 = {stripWidth - 2 * (kBlockWidth + kBlockGap), 0, stripWidth - kBlockWidth - 2 * kBlockGap, h};
    FillRect(mem, &block1, blue);
    FillRect(mem, &block2, blue);
    // The section copied from the strip slides left, which moves the blocks right. With w = 200
    // the strip is 234 wide: offset 36 gives source 198 and puts block2 2 pixels from the left
    // edge, offset 234 gives source 0 with both blocks past the right edge, and offset 240 gives
    // -6, which restarts the run at 0.
    const int source = stripWidth - m_nOffset;
    m_nOffset = source < 0 ? 0 : m_nOffset + kAnimationStep;
    BitBlt(dc, rc.left, rc.top, w, h, mem, source, 0, SRCCOPY);
    DeleteObject(blue);
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
  }
  ::ReleaseDC(m_hWnd, dc);
}

// ---- CProgressThread -----------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CProgressThread, CWinThread)

CProgressThread::CProgressThread() { m_bAutoDelete = FALSE; }

// The object must outlive its thread, because the destructor still needs m_hThread to wait on.
CProgressThread::CProgressThread(CProgressEngine* pEngine) : m_pEngine(pEngine) { m_bAutoDelete = FALSE; }

// WM_QUIT makes PumpMessage return FALSE, and the thread leaves through ExitInstance. The caller
// must be another thread and must not hold the engine's m_cs: a tick waiting for that lock would
// keep the thread from ending, and this wait would last forever.
CProgressThread::~CProgressThread() {
  if (m_hThread) {
    PostThreadMessage(WM_QUIT, 0, 0);
    WaitForSingleObject(m_hThread, INFINITE);
  }
  Release();
}

BOOL CProgressThread::InitInstance() {
  m_pMainWnd = nullptr;
  // The thread's queue exists from here on, so the quit message cannot be lost.
  MSG peek;
  ::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE);
  m_pDlg = new CWaitDlg(m_pEngine);
  GetProgressMap().AddWindow(m_pDlg);
  CSingleLock lock(&TimerMapLock(), TRUE);
  m_nTimer = ::SetTimer(nullptr, 0, 100, &CProgressThread::TimerProc);
  TimerMap().SetAt(TimerKey(m_nTimer), this);
  m_started.SetEvent();
  return TRUE;
}

// The thread's timer has no window, so it is DispatchMessage that calls TimerProc.
BOOL CProgressThread::PumpMessage() {
  MSG msg;
  if (!::GetMessage(&msg, nullptr, 0, 0)) return FALSE;
  if (msg.message == kKickIdle) return TRUE;
  m_msgCur = msg;
  if (!PreTranslateMessage(&msg)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return TRUE;
}

BOOL CProgressThread::Start() {
  if (!CreateThread()) return FALSE;
  ::WaitForSingleObject(m_started.m_hObject, INFINITE);
  return TRUE;
}

// A window can be destroyed only by the thread that created it, so the release has to happen here
// and not just in the destructor.
int CProgressThread::ExitInstance() {
  Release();
  return CWinThread::ExitInstance();
}

// Ends the timer, the dialog's window and the dialog; once only.
void CProgressThread::Release() {
  {
    // The timer leaves the map first, so no tick can find this thread while its dialog is being
    // deleted.
    CSingleLock lock(&TimerMapLock(), TRUE);
    if (m_nTimer) {
      TimerMap().RemoveKey(TimerKey(m_nTimer));
      ::KillTimer(nullptr, m_nTimer);
      m_nTimer = 0;
    }
  }
  if (!m_pDlg) return;
  if (m_pDlg->GetSafeHwnd()) m_pDlg->DestroyWindow();
  GetProgressMap().RemoveWindow(m_pDlg);
  delete m_pDlg;
  m_pDlg = nullptr;
}

void CALLBACK CProgressThread::TimerProc(HWND, UINT, UINT_PTR nIDEvent, DWORD) {
  void* value = nullptr;
  {
    CSingleLock lock(&TimerMapLock(), TRUE);
    // KillTimer does not remove a WM_TIMER already in the queue; such a late one finds no entry
    // and is dropped.
    if (!TimerMap().Lookup(TimerKey(nIDEvent), value)) return;
  }
  static_cast<CProgressThread*>(value)->OnTick();
}

void CProgressThread::OnTick() {
  bool create = false;
  {
    CSingleLock lock(&m_pEngine->m_cs, TRUE);
    CProgress* due = m_pEngine->DueProgress();
    const LONG dueID = due ? static_cast<LONG>(due->GetProgressID()) : -1;
    // An ID of -1 stands for no progress due. When another one becomes due, its window is built
    // anew, so that OnInitDialog lays it out afresh.
    if (!due || dueID != m_nShownID) {
      if (m_pDlg->GetSafeHwnd()) m_pDlg->DestroyWindow();
      m_nShownID = dueID;
      m_pDlg->SetProgressID(dueID);
    }
    // Can also be true for an unchanged progress, when a suspension held its window back on
    // earlier ticks.
    create = !GetProgressMap().IsSuspended() && due && !m_pDlg->GetSafeHwnd();
  }
  if (create && m_pDlg->CreateWaitWindow()) Raise(m_pDlg->m_hWnd);
}
