/*
 * Shows a screen document in a child window and splits the work between the window's thread and a
 * drawing thread. CreateBild loads the document, registers its connection, creates the window and
 * starts the thread. OnPaint merely notes the dirty area and wakes that thread, which draws, runs
 * the document's cycle and switches the blink phase. Pointer input and screen messages are passed
 * on to the document, with points converted back from the zoom. Both threads use the document, so
 * the drawing thread has to end before the document is released. A busy window defers its
 * destruction until the last hold is gone.
 */
#include "vynor/Screens/BildView.h"

#include <algorithm>

#include "platform/kernel_exception.h"
#include "platform/objbase.h"
#include "platform/ui.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_ExceptionHandler.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Projekt/ProjektReload.h"
#include "vynor/RiDira32/VBDynPictures.h"
#include "vynor/Screens/BildBinaer.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Screens/SchablonenWnd.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktRecords.h"
#include "vynor/VynMenus/MenuActions.h"
#include "vynor/VynMenus/VynMenuItemBase.h"
#include "vynor/VynMenus/VynMenuStorage.h"

IMPLEMENT_DYNAMIC(CBildView, CWnd)

#define ON_BILD_MOUSE(message, memberFxn) AFX_MOUSE_HANDLER(message, memberFxn)

BEGIN_MESSAGE_MAP(CBildView, CWnd)
ON_WM_PAINT()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_BILD_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
ON_BILD_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
ON_BILD_MOUSE(WM_MBUTTONUP, OnMButtonUp)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

// The connection kind of screens.
constexpr BYTE kScreenConnectionKind = 1;
constexpr UINT_PTR kRightHoldTimer = 1;
// Bounds in milliseconds for one wait of the drawing thread, see DrawingWait. The lower one also
// spaces the document's cycles.
constexpr DWORD kMinDrawingWait = 100;
constexpr DWORD kMaxDrawingWait = 500;
constexpr DWORD kStopTimeout = 5000;
// System value that names the screen to go back to.
constexpr DWORD kSystemValueBackScreen = 87;

// The cast cuts off the fraction, so a round trip can lose a pixel: 7 at factor 1.5 becomes 10,
// and Unscaled turns 10 into 6.
LONG Scaled(LONG v, float fFactor) { return static_cast<LONG>(static_cast<float>(v) * fFactor); }
LONG Unscaled(LONG v, float fFactor) { return static_cast<LONG>(static_cast<float>(v) / fFactor); }

// Length of one blink phase in milliseconds, so a count of 5 gives 500. Raising the count to at
// least 1 keeps the divisions in DrawingWait and BlinkPhase from dividing by zero.
DWORD BlinkPeriod(LONG nBlinkCount) { return static_cast<DWORD>(std::max<LONG>(nBlinkCount, 1)) * 100; }

// One brush for the child controls of every screen window, replaced when another colour is
// asked for.
HBRUSH ControlBrush(COLORREF color) {
  static HBRUSH hBrush = nullptr;
  static COLORREF brushColor = 0;
  // The brush stays owned by this function. A caller must neither delete it nor keep it, since a
  // request for another colour deletes it.
  if (hBrush != nullptr && brushColor == color) return hBrush;
  if (hBrush != nullptr) DeleteObject(hBrush);
  hBrush = CreateSolidBrush(color);
  brushColor = color;
  return hBrush;
}

// The context is the document's address as handed over in CreateConnection, so the connection has
// to be removed before the document is deleted.
void DocConnectionCallback(DWORD_PTR dwContext, CVariableRT* pVariable) {
  reinterpret_cast<CBildDoc*>(dwContext)->OnNewValue(pVariable);
}

}  // namespace

// No window exists yet, so ZoomAreas reports equal areas, the smallest factor is 1 and the zoom
// starts at 1.
CBildView::CBildView(CProjekt* pProjekt) : m_pDestroyedCell(new DWORD(0)), m_Projekt(pProjekt) {
  SetZoom(1.0F, 1.0F, -1, nullptr, 0);
}

CBildView::~CBildView() {
  if (m_pDestroyedCell) {
    // The caller of a running modal step holds the cell and frees it.
    if (m_bInModal)
      *m_pDestroyedCell = 1;
    else
      delete m_pDestroyedCell;
  }
  // The thread draws through m_pDoc, so it must have ended before the document is released or cut
  // loose below.
  StopDrawingThread();
  // Once the application object is gone the document is not deleted, it just loses its pointer to
  // this view.
  if (AfxGetApp() != nullptr)
    ReleaseDocument();
  else if (m_pDoc != nullptr)
    m_pDoc->m_pView = nullptr;
  m_pDoc = nullptr;
  delete m_pOwnedObject;
  m_pOwnedObject = nullptr;
}

// ---- creation ----

BOOL CBildView::CreateBild(CWnd* pFrameWnd, const TemplateRecord& header, CFktBase* pFunction) {
  // While this is set, the destructor marks the cell instead of freeing it, so a caller can still
  // find out that the view has gone.
  m_bInModal = TRUE;
  if (!LoadDocument(header, pFunction)) {
    m_bInModal = FALSE;
    return FALSE;
  }
  if (const auto* pSwitch = dynamic_cast<const CFktBild*>(pFunction))
    m_pDoc->ApplySwitchParams(&pSwitch->GetBildumschaltung());
  // The monitor has to be known before CreateConnection, because it is part of the connection's
  // name.
  m_nMonitor = pFrameWnd != nullptr ? static_cast<SHORT>(pFrameWnd->SendMessage(WM_FRAME_GET_MONITOR)) : 0;
  CreateConnection();
  // SetTitleFromDocument does nothing without a frame, so the frame is stored first.
  m_pFrameWnd = pFrameWnd;
  if ((header.dwStyle & BILD_STYLE_TITLE) != 0) SetTitleFromDocument();
  const CRect rect = WindowRect(header.dwStyle);
  Create(nullptr, RecordText(header.szName), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, pFrameWnd, 0);
  m_pDoc->InitAfterCreate();
  m_pDoc->ReloadBackgroundPicture();
  if ((header.wOptions & BILD_OPTION_MODAL) != 0) SetFrameModal(TRUE);
  m_bThreadRunning = true;
  // A failed start leaves the flag false. Otherwise StopDrawingThread would wait for a thread that
  // never ran to clear it.
  m_bThreadRunning = m_GdiThread.BeginThread(&CBildView::GdiThreadProc, 1, this) != FALSE;
  if (m_pDoc->m_pConnection != nullptr) m_pDoc->m_pConnection->Advise(nullptr, TRUE);
  m_bInModal = FALSE;
  m_pDoc->FireAutomationEvent(DISPID_DYNPICTUREEVENT_OPEN);
  RecordBackFrame();
  return TRUE;
}

// Tries the binary form first. If there is none, the document is loaded from its .ZPP file and
// saved as binary for the next time. When that load fails too, m_pDoc stays set and is released
// together with the view.
BOOL CBildView::LoadDocument(const TemplateRecord& header, CFktBase* pFunction) {
  m_pDoc = CBildBinaer::LoadDocBinaer(GetProjekt(), header, pFunction);
  if (m_pDoc != nullptr) {
    m_pDoc->m_pView = this;
    return TRUE;
  }
  m_pDoc = new CBildDoc(GetProjekt(), this, pFunction);
  m_pDoc->SetFileName(RecordText(header.szName) + u".ZPP");
  if (!m_pDoc->LoadBild(FALSE)) return FALSE;
  m_pDoc->m_ScreenRecord.wWordC = 0;
  CBildBinaer::SaveDocBinaer(GetProjekt(), *m_pDoc);
  return TRUE;
}

// Builds the key under which a screen is connected: screen "Pump" on monitor 2 gives "Pump0002".
// Creating and removing must arrive at the same name, so the monitor number may not change in
// between.
CString CBildView::ConnectionName(const CString& bildName, SHORT nMonitor) {
  CString name;
  name.Format(u"%s%04i", bildName.GetString(), static_cast<int>(nMonitor));
  return name;
}

void CBildView::CreateConnection() {
  auto* pRT = dynamic_cast<CProjektRT*>(GetProjekt());
  // Without a runtime project and its connection list the screen simply has no connection, and
  // m_pConnection keeps its value.
  if (pRT == nullptr || pRT->GetVerbindungsListe() == nullptr) return;
  m_pDoc->m_pConnection = CVerbindung::CreateVerbindung(
      pRT->GetVerbindungsListe(), kScreenConnectionKind, ConnectionName(m_pDoc->GetBildName(), m_nMonitor),
      reinterpret_cast<DWORD_PTR>(m_pDoc), &DocConnectionCallback, nullptr);
}

void CBildView::ReleaseVerbindung() {
  // Clearing the pointer makes a second call harmless, which is needed because a deferred
  // destruction comes through here twice. It has to run while the document still exists, as the
  // name is taken from it.
  if (m_pDoc == nullptr || m_pDoc->m_pConnection == nullptr) return;
  m_pDoc->m_pConnection = nullptr;
  auto* pRT = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pRT != nullptr && pRT->GetVerbindungsListe() != nullptr)
    CVerbindung::RemoveVerbindung(pRT->GetVerbindungsListe(), kScreenConnectionKind,
                                  ConnectionName(m_pDoc->GetBildName(), m_nMonitor));
}

// Moves the document's frame rectangle to the origin and, for a bordered style, takes off what the
// frame itself uses. A rectangle of 400 by 300 with border and title, a caption of 23 and an edge
// of 2 pixels leaves 396 by 273. The sizing style decides the border width before the title does.
CRect CBildView::WindowRect(DWORD dwStyle) const {
  CRect rect(m_pDoc->m_ScreenRecord.rcFrame);
  rect.OffsetRect(-rect.left, -rect.top);
  if ((dwStyle & BILD_STYLE_BORDER) == 0) return rect;
  const BOOL bTitle = (dwStyle & BILD_STYLE_TITLE) != 0;
  if (bTitle) rect.bottom -= GetSystemMetrics(SM_CYCAPTION);
  if ((dwStyle & BILD_STYLE_SIZING) != 0) {
    rect.right -= 2 * GetSystemMetrics(SM_CXDLGFRAME);
    rect.bottom -= 2 * GetSystemMetrics(SM_CYDLGFRAME);
  } else if (bTitle) {
    rect.right -= 2 * GetSystemMetrics(SM_CXEDGE);
    rect.bottom -= 2 * GetSystemMetrics(SM_CYEDGE);
  } else {
    rect.right -= 2 * GetSystemMetrics(SM_CXBORDER);
    rect.bottom -= 2 * GetSystemMetrics(SM_CYBORDER);
  }
  return rect;
}

void CBildView::SetTitleFromDocument() {
  if (m_pFrameWnd == nullptr || m_pDoc == nullptr) return;
  CProjekt* pProjekt = GetProjekt();
  m_pFrameWnd->SetWindowText(pProjekt != nullptr ? pProjekt->Translate(m_pDoc->m_strTitle) : m_pDoc->m_strTitle);
}

void CBildView::RecordBackFrame() {
  auto* pRT = dynamic_cast<CProjektRT*>(GetProjekt());
  // The screen to go back to is recorded at runtime only, not in other kinds of application.
  if (pRT == nullptr || CProjektListe::Get().GetApplicationKind() != APPLICATION_KIND_RUNTIME) return;
  CString frameName = RecordText(m_pDoc->m_ScreenRecord.szFourthName);
  if (frameName.IsEmpty()) return;
  // The list of frames comes from the start project if there is one, otherwise from the screen's
  // own project.
  CProjekt* pCurrent = CProjektListe::Get().GetStartProjekt();
  CString frames;
  (pCurrent != nullptr ? pCurrent : pRT)->GetProfileString(frames, u"FUNKTIONEN", u"ZURUECK_SCHABLONEN", u"", FALSE);
  // The leading underscore is not part of the name as it is looked up in the list.
  if (frameName.Left(1) == u"_") frameName = frameName.Mid(1);
  if (frames.IsEmpty() || frames.Find(frameName) < 0) return;
  COleVariant title(pRT->Translate(m_pDoc->m_strTitle));
  pRT->SystemWertSetzen(kSystemValueBackScreen, title);
}

BOOL CBildView::PreCreateWindow(CREATESTRUCT& cs) {
  static CString className;
  WNDCLASS wc{};
  // The class is registered once and its name kept for later windows. It is registered again if
  // the instance no longer knows it. CS_DBLCLKS is required, because without it Windows sends no
  // double-click messages to the handlers here.
  if (className.IsEmpty() || !GetClassInfo(AfxGetInstanceHandle(), className, &wc))
    className = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS);
  cs.lpszClass = className;
  return TRUE;
}

// ---- the virtual operations' base behaviour ----

CWnd* CBildView::CreateElementWnd(DWORD, CEleObj*, const CRect&) { return nullptr; }

BOOL CBildView::GetBildFkt(CFktBase*) {
  // The screen-switch function's parameters come with the functions; nothing to fill yet.
  return TRUE;
}

BOOL CBildView::IsOfProject(CProjekt* pProjekt) {
  if (pProjekt == nullptr) return FALSE;
  return GetProjekt() == pProjekt ? TRUE : FALSE;
}

BOOL CBildView::DrawBackground(QV_CThread*, CDC*) { return FALSE; }

void CBildView::DrawOverlay(QV_CThread*, CDC*) {}

BOOL CBildView::IsElementLocked(CEleObj*) { return FALSE; }

BOOL CBildView::SetFilter(CObject*) { return FALSE; }

BOOL CBildView::GetFilterInto(CObject*) { return FALSE; }

// ---- zoom ----

BOOL CBildView::GetZoom(float& fX, float& fY) const {
  fX = m_fZoomX;
  fY = m_fZoomY;
  return m_fZoomX != 1.0F || m_fZoomY != 1.0F;
}

void CBildView::ZoomPoint(POINT& pt) const {
  pt.x = Scaled(pt.x, m_fZoomX);
  pt.y = Scaled(pt.y, m_fZoomY);
}

void CBildView::ZoomRect(RECT& rect) const {
  rect.left = Scaled(rect.left, m_fZoomX);
  rect.right = Scaled(rect.right, m_fZoomX);
  rect.top = Scaled(rect.top, m_fZoomY);
  rect.bottom = Scaled(rect.bottom, m_fZoomY);
}

void CBildView::UnzoomPoint(POINT& pt) const {
  pt.x = Unscaled(pt.x, m_fZoomX);
  pt.y = Unscaled(pt.y, m_fZoomY);
}

// Gives the frame's client area and this window's rectangle, both in the frame's client
// coordinates. Without a window or frame both are the same square, so that the smallest factor
// works out as 1.
void CBildView::ZoomAreas(CRect& parent, CRect& own) const {
  if (GetSafeHwnd() == nullptr || m_pFrameWnd == nullptr) {
    parent.SetRect(0, 0, 1000, 1000);
    own.SetRect(0, 0, 1000, 1000);
    return;
  }
  m_pFrameWnd->GetClientRect(&parent);
  GetWindowRect(&own);
  m_pFrameWnd->ScreenToClient(&own);
}

// Sets the factors, the focus, or both. A zero in either factor means that the factors stay as
// they are, which is how panning moves the view without zooming.
void CBildView::SetZoom(float fX, float fY, SHORT nStep, const POINT* pPoint, int nMode) {
  CRect parent, own;
  ZoomAreas(parent, own);
  // The smallest factor at which the view still fills the frame: a frame 1000 wide and a view 2000
  // wide give 0.5, so a request for 0.3 becomes 0.5. An empty view gets 1 instead of a division by
  // zero.
  const float fMinX = own.Width() > 0 ? static_cast<float>(parent.Width()) / static_cast<float>(own.Width()) : 1.0F;
  const float fMinY = own.Height() > 0 ? static_cast<float>(parent.Height()) / static_cast<float>(own.Height()) : 1.0F;
  BOOL bChanged = FALSE;
  if (fX != 0.0F && fY != 0.0F) {
    fX = std::max(fX, fMinX);
    fY = std::max(fY, fMinY);
    if (fX != m_fZoomX || fY != m_fZoomY) {
      m_fZoomX = fX;
      m_fZoomY = fY;
      // The project holds no zoom-step list here: the step is past its end.
      m_nZoomStep = 0;
      bChanged = TRUE;
    }
  } else if (nStep >= 0) {
    // Without a zoom-step list the step gives no factor of its own.
    m_nZoomStep = 0;
  }
  if (pPoint != nullptr) {
    const float fPx = static_cast<float>(pPoint->x);
    const float fPy = static_cast<float>(pPoint->y);
    const float fHalfW = static_cast<float>(parent.Width()) / 2.0F;
    const float fHalfH = static_cast<float>(parent.Height()) / 2.0F;
    // The modes differ in how the point is read. MoveToFocus later computes focus times factor
    // plus half the frame, and the modes are the matching inverse. In mode 3 the point is the
    // wanted top left corner: with a frame 800 wide, factor 2 and x = -100 the focus is -250, and
    // -250 * 2 + 400 gives -100 again.
    switch (nMode) {
      case 1:
        m_fFocusX = fPx / m_fZoomX;
        m_fFocusY = fPy / m_fZoomY;
        break;
      case 2:
        m_fFocusX = (fPx * m_fZoomX - fHalfW) / m_fZoomX;
        m_fFocusY = (fPy * m_fZoomY - fHalfH) / m_fZoomY;
        break;
      case 3:
        m_fFocusX = (fPx - fHalfW) / m_fZoomX;
        m_fFocusY = (fPy - fHalfH) / m_fZoomY;
        break;
      default:
        m_fFocusX = fPx;
        m_fFocusY = fPy;
        break;
    }
  }
  // The constructor also comes through here, before there is a window to move.
  if (GetSafeHwnd() != nullptr && (pPoint != nullptr || bChanged)) MoveToFocus(bChanged);
}

void CBildView::MoveToFocus(BOOL bFactorsChanged) {
  CRect parent, own;
  ZoomAreas(parent, own);
  // Limits the position so that no gap opens at either side. With a frame of 800, a view of 1000
  // and factor 1 the result lies between -200 and 0: a focus of -700 gives -300 and is raised to
  // -200.
  const auto place = [](float fFocus, float fFactor, LONG nParent, LONG nOwn) {
    LONG n = static_cast<LONG>(fFocus * fFactor + static_cast<float>(nParent) / 2.0F);
    n = std::min<LONG>(n, 0);
    return std::max<LONG>(n, nParent - static_cast<LONG>(static_cast<float>(nOwn) * fFactor));
  };
  const LONG x = place(m_fFocusX, m_fZoomX, parent.Width(), own.Width());
  const LONG y = place(m_fFocusY, m_fZoomY, parent.Height(), own.Height());
  if (bFactorsChanged) Invalidate();
  SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (m_pFrameWnd != nullptr) m_pFrameWnd->SendMessage(WM_FRAME_VIEW_NOTIFY, FRAME_VIEW_MOVED);
}

// ---- the drawing thread ----

DWORD CBildView::DrawingWait(LONG nBlinkCount, DWORD dwNow, BOOL bMilliSek) {
  // Waits until the next change of blink phase, within the bounds. With a count of 5 and the clock
  // at 1230 the next change is 270 ms away, which is the result. At 1450 the remaining 50 ms are
  // raised to 100. With bMilliSek both bounds are equal and the wait is always 100.
  const DWORD dwMax = bMilliSek ? kMinDrawingWait : kMaxDrawingWait;
  const DWORD dwPeriod = BlinkPeriod(nBlinkCount);
  const DWORD dwToBoundary = std::max(dwPeriod - dwNow % dwPeriod, kMinDrawingWait);
  return std::min(dwToBoundary, dwMax);
}

// Phase 0 or 1, derived from the system clock alone, so screens with the same count blink
// together. For a period of 500 ms, 1230 gives phase 0 and 1700 gives phase 1.
int CBildView::BlinkPhase(LONG nBlinkCount, DWORD dwNow) { return static_cast<int>(dwNow / BlinkPeriod(nBlinkCount) % 2); }

void CBildView::WakeDrawingThread() { m_GdiThread.SetEvent(); }

void CBildView::StopDrawingThread() {
  m_GdiThread.EndThread(kStopTimeout);
  // EndThread may give up after its timeout, so the flag cleared at the end of the thread is what
  // counts. PeekMessage also lets messages sent by other threads through, so a drawing thread
  // waiting for an answer from this window is not stuck. A quit message ends the wait and is left
  // in the queue for the main loop.
  while (m_bThreadRunning.load()) {
    MSG msg;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message == WM_QUIT) break;
    Sleep(10);
  }
}

UINT CBildView::GdiThreadProc(LPVOID pParam) {
  auto* pThread = static_cast<QV_CThread*>(pParam);
  if (pThread == nullptr) return 255;
  auto* pView = static_cast<CBildView*>(pThread->m_pUserParam);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  {
    vyn::ExceptionGuard guard(&QVExceptionHandler::QVUnhandledExceptionFilter);
    try {
      pView->RunDrawingThread(*pThread);
    } catch (CException* pException) {
      // An MFC exception caught by pointer belongs to the catcher and has to be freed here.
      pException->Delete();
      qv_ReportException(nullptr, u"GDI Thread", FALSE);
    } catch (...) {
      qv_ReportException(nullptr, u"GDI Thread", FALSE);
    }
  }
  CoUninitialize();
  // This must stay the last access to the view. StopDrawingThread waits for this flag, and
  // afterwards the view may be deleted.
  pView->m_bThreadRunning = false;
  return 0;
}

void CBildView::RunDrawingThread(QV_CThread& thread) {
  auto* pRT = dynamic_cast<CProjektRT*>(GetProjekt());
  // Outside a runtime project the loop uses a blink count of 5 and the short waits.
  const LONG nBlinkCount = pRT != nullptr ? pRT->GetBlinkCount() : 5;
  const BOOL bMilliSek = pRT != nullptr ? pRT->IsMilliSekHistory() : TRUE;
  DWORD dwLastTick = GetTickCount();
  // GetThreadAutoDelete serves as the sign to keep running. It is asked again after each longer
  // step, so that a stop request does not have to wait for a whole round.
  while (thread.GetThreadAutoDelete()) {
    thread.WaitEvent(DrawingWait(nBlinkCount, GetTickCount(), bMilliSek));
    // The event is reset before the drawing, so a wake-up that arrives meanwhile starts another
    // round instead of being lost.
    thread.ResetEvent();
    if (!thread.GetThreadAutoDelete()) break;
    // Nothing is drawn until the window has received its first paint message.
    if (!m_bPaintedOnce.load()) continue;
    PaintPending(&thread);
    if (!thread.GetThreadAutoDelete()) break;
    const DWORD dwNow = GetTickCount();
    // The unsigned difference stays right when the tick counter wraps around to zero.
    if (bMilliSek && dwNow - dwLastTick > kMinDrawingWait) {
      m_pDoc->OnCycle();
      dwLastTick = dwNow;
    }
    if (!thread.GetThreadAutoDelete()) break;
    AdvanceBlink(thread, nBlinkCount);
  }
}

void CBildView::AdvanceBlink(QV_CThread& thread, LONG nBlinkCount) {
  const int nPhase = BlinkPhase(nBlinkCount, GetTickCount());
  // Several rounds fall into one phase, and the document is told just once per change.
  if (nPhase == m_nBlinkPhase.load()) return;
  m_nBlinkPhase = nPhase;
  m_pDoc->OnBlinkPhase(&thread);
}

void CBildView::PaintPending(QV_CThread* pThread) {
  // A window that could not be created has no context of its own: nothing is drawn.
  if (m_pDoc == nullptr || GetSafeHwnd() == nullptr) return;
  CRect box;
  // The area is taken out before it is drawn, so whatever becomes dirty during the drawing is kept
  // for the next round. The full drawing is clipped to that area, after which the changed elements
  // are drawn without this clip.
  if (TakePending(box)) {
    CClientDC dc(this);
    dc.IntersectClipRect(&box);
    m_pDoc->DrawAll(pThread, &dc, nullptr);
  }
  CClientDC dc(this);
  m_pDoc->DrawChanged(pThread, &dc);
}

// Collects dirty areas in one enclosing box, shared between the window's thread and the drawing
// thread under the lock. The boxes (0,0,10,10) and (20,20,30,30) become (0,0,30,30), so more may
// be redrawn than was asked for.
void CBildView::AddPending(const CRect& box) {
  CSingleLock lock(&m_csPending, TRUE);
  m_rcPending.UnionRect(m_rcPending, box);
  m_bPending = TRUE;
}

BOOL CBildView::TakePending(CRect& box) {
  CSingleLock lock(&m_csPending, TRUE);
  if (!m_bPending) return FALSE;
  box = m_rcPending;
  m_rcPending.SetRectEmpty();
  m_bPending = FALSE;
  return TRUE;
}

void CBildView::OnPaint() {
  // Creating the paint context validates the region. Without it Windows would go on sending paint
  // messages, since the real drawing happens later in the other thread.
  CPaintDC dc(this);
  CRect box;
  const int nRegion = dc.GetClipBox(&box);
  if (nRegion == ERROR || nRegion == NULLREGION || box.IsRectEmpty()) return;
  AddPending(box);
  m_bPaintedOnce = true;
  WakeDrawingThread();
}

// ---- the frame ----

void CBildView::CloseFrame() {
  if (m_pFrameWnd) m_pFrameWnd->SendMessage(WM_CLOSE);
}

void CBildView::SetFrameModal(BOOL bModal) {
  if (m_pFrameWnd == nullptr) return;
  // Switching on is posted and takes effect once the frame's messages are processed again, so
  // CreateBild is not held up by it. Switching off is sent and done on return.
  if (bModal)
    m_pFrameWnd->PostMessage(WM_FRAME_SET_MODAL, TRUE);
  else
    m_pFrameWnd->SendMessage(WM_FRAME_SET_MODAL, FALSE);
}

void CBildView::NotifyFrameClosing() {
  if (m_pFrameWnd) m_pFrameWnd->SendMessage(WM_FRAME_VIEW_NOTIFY, FRAME_VIEW_CLOSING);
}

// ---- destruction ----

void CBildView::ReleaseBusy() {
  if (m_nBusy > 0) --m_nBusy;
  // Carries out a destruction that DestroyWindow had put off. The view deletes itself on the way,
  // so nothing may use it after this call.
  if (m_nBusy == 0 && m_bDestroyPending) DestroyWindow();
}

// Destroys the window at once, or, while work is still running in it, hides and disconnects it and
// returns FALSE. ReleaseBusy then calls here again when the last hold ends. The view object stays
// valid until then.
BOOL CBildView::DestroyWindow() {
  if (!IsBusy()) {
    NotifyFrameClosing();
    return CWnd::DestroyWindow();
  }
  if (m_bDestroyPending) return FALSE;
  // The frame has to be told before the pointer to it is cleared below.
  NotifyFrameClosing();
  ReleaseVerbindung();
  ShowWindow(SW_HIDE);
  SetParent(nullptr);
  m_pFrameWnd = nullptr;
  StopDrawingThread();
  DetachAutomation();
  m_bDestroyPending = TRUE;
  return FALSE;
}

void CBildView::DetachAutomation() {
  if (m_pDoc != nullptr) m_pDoc->DetachAutomation(TRUE);
}

void CBildView::OnDestroy() {
  // The order matters: the thread draws from the document, and the connection's name is read from
  // it, so both must be finished before the document is released.
  StopDrawingThread();
  DetachAutomation();
  ReleaseVerbindung();
  ReleaseDocument();
  CWnd::OnDestroy();
  if (m_bLButtonCapture || m_bRButtonCapture || m_bPanCapture) ReleaseAllCaptures();
}

void CBildView::ReleaseDocument() {
  if (m_pDoc == nullptr) return;
  // A busy document goes when its work ends, after this window: it must not reach back.
  if (m_pDoc->IsBusy()) m_pDoc->m_pView = nullptr;
  m_pDoc->DeleteOrDefer();
  m_pDoc = nullptr;
}

void CBildView::ReleaseAllCaptures() {
  m_bLButtonCapture = m_bRButtonCapture = m_bPanCapture = FALSE;
  ReleaseCapture();
}

void CBildView::PostNcDestroy() {
  CWnd::PostNcDestroy();
  // The view owns itself once its window exists, so it must be allocated with new and not be
  // deleted by others as long as it has a window.
  delete this;
}

// Tells the caller of a modal step whether the view has gone in the meantime. The cell outlives
// the view, and the destructor sets it to 1. In that case the cell is freed here, so neither view
// nor cell may be used after it.
BOOL CBildView::WasDestroyedDuringModal(DWORD* pCell) {
  if (!c_qvtoolsMultitasking(0, 0)) return TRUE;
  if (pCell && *pCell != 0) {
    delete pCell;
    return TRUE;
  }
  return FALSE;
}

// ---- pointer input ----

CPoint CBildView::Unzoomed(POINT point) const {
  // The point is a copy, so the caller's own coordinates remain in window pixels.
  UnzoomPoint(point);
  return CPoint(point);
}

void CBildView::CaptureButton(BOOL& bFlag) {
  // Windows has a single mouse capture, so the flag records which button holds it and may release
  // it.
  bFlag = TRUE;
  SetCapture();
}

void CBildView::ReleaseButton(BOOL& bFlag) {
  bFlag = FALSE;
  ReleaseCapture();
}

void CBildView::OnMouseMove(UINT nFlags, POINT point) {
  if (m_bPanCapture) {
    CRect own;
    GetWindowRect(&own);
    if (m_pFrameWnd != nullptr) m_pFrameWnd->ScreenToClient(&own);
    // The wanted corner is the current one plus the way the pointer has moved since the pan began.
    // With the view at -50, the start at 200 and the pointer at 230 it is -20. As the window
    // follows, the start point stays under the pointer.
    const POINT topLeft{own.left + point.x - m_ptPanStart.x, own.top + point.y - m_ptPanStart.y};
    SetZoom(0.0F, 0.0F, -1, &topLeft, 3);
    return;
  }
  if (m_pDoc != nullptr) m_pDoc->OnMouseMove(nFlags, Unzoomed(point));
}

void CBildView::OnLButtonDown(UINT nFlags, POINT point) {
  if (m_pDoc == nullptr) return;
  // The document's handlers can lead to this window being closed. While the view is held busy
  // DestroyWindow only defers, so the members remain usable until the handler ends.
  CBildViewBusyGuard busy(*this);
  if (!m_bRButtonCapture && !m_bPanCapture) CaptureButton(m_bLButtonCapture);
  m_pDoc->OnLButtonDown(nFlags, Unzoomed(point));
  // The click may have closed the screen, and a window on its way out must not take the focus.
  if (GetSafeHwnd() != nullptr && !IsDestroyPending()) SetFocus();
}

void CBildView::OnLButtonUp(UINT nFlags, POINT point) {
  if (m_pDoc == nullptr) return;
  CBildViewBusyGuard busy(*this);
  if (m_bLButtonCapture) ReleaseButton(m_bLButtonCapture);
  m_pDoc->OnLButtonUp(nFlags, Unzoomed(point));
}

void CBildView::OnLButtonDblClk(UINT nFlags, POINT point) {
  if (m_pDoc == nullptr) return;
  CBildViewBusyGuard busy(*this);
  // Windows sends this message in place of the second button-down, so the capture has to be taken
  // here too.
  if (!m_bRButtonCapture && !m_bPanCapture) CaptureButton(m_bLButtonCapture);
  m_pDoc->OnLButtonDblClk(nFlags, Unzoomed(point));
}

void CBildView::OnRButtonDown(UINT nFlags, POINT point) {
  if (m_pDoc == nullptr || m_bLButtonCapture || m_bPanCapture) return;
  CBildViewBusyGuard busy(*this);
  CaptureButton(m_bRButtonCapture);
  const CPoint at = Unzoomed(point);
  auto* pDyn = dynamic_cast<CEleDyn*>(m_pDoc->HitTest(at, 2));
  // An element with an immediate right action reacts at once. For anything else the button must be
  // held for the double-click time, after which OnTimer passes the press on.
  if (pDyn != nullptr && pDyn->HasImmediateRightAction())
    m_pDoc->OnRButtonDown(nFlags, at);
  else
    SetTimer(kRightHoldTimer, GetDoubleClickTime());
}

void CBildView::OnTimer(UINT_PTR) {
  if (m_pDoc == nullptr) return;
  CBildViewBusyGuard busy(*this);
  POINT point;
  // A timer message carries no position, so the pointer's present place is used, not the one where
  // the button went down.
  GetCursorPos(&point);
  ScreenToClient(&point);
  m_pDoc->OnRButtonDown(0, Unzoomed(point));
}

void CBildView::OnRButtonUp(UINT nFlags, POINT point) {
  if (m_pDoc == nullptr) return;
  CBildViewBusyGuard busy(*this);
  if (m_bRButtonCapture) {
    ReleaseButton(m_bRButtonCapture);
    // Stops the hold timer, so a button released early does not count as held.
    KillTimer(kRightHoldTimer);
  }
  m_pDoc->OnRButtonUp(nFlags, Unzoomed(point));
}

void CBildView::OnRButtonDblClk(UINT nFlags, POINT point) {
  if (m_pDoc == nullptr) return;
  CBildViewBusyGuard busy(*this);
  m_pDoc->OnRButtonDblClk(nFlags, Unzoomed(point));
}

void CBildView::OnMButtonDown(UINT, POINT point) {
  // Panning does not start while another button holds the capture.
  if (m_bLButtonCapture || m_bRButtonCapture) return;
  m_ptPanStart = point;
  CaptureButton(m_bPanCapture);
}

void CBildView::OnMButtonUp(UINT, POINT) {
  if (m_bPanCapture) ReleaseButton(m_bPanCapture);
}

HBRUSH CBildView::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // The framework has offered the request to the control itself first.
  COLORREF text = 0;
  COLORREF back = 0;
  if (m_pDoc != nullptr && pWnd != nullptr && m_pDoc->OnCtlColor(pWnd->GetSafeHwnd(), text, back)) {
    // The document delivers project colours, which have to be turned into RGB values before GDI
    // can use them.
    pDC->SetTextColor(GetRGBValue(GetProjekt(), text));
    const COLORREF backRgb = GetRGBValue(GetProjekt(), back);
    pDC->SetBkColor(backRgb);
    return ControlBrush(backRgb);
  }
  return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CBildView::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A chosen entry of a project menu comes back with its item number.
  CProjekt* pProjekt = GetProjekt();
  CVynMenuStorage* pMenus = pProjekt != nullptr ? pProjekt->GetMenus() : nullptr;
  CVynMenuItemBase* pItem = pMenus != nullptr ? pMenus->FindItemByCommand(LOWORD(wParam)) : nullptr;
  // Without a matching item, or if the menu does not carry out the command, the framework's own
  // handling follows.
  if (pItem != nullptr && ExecuteMenuCommand(pItem->GetOwnerMenu(), LOWORD(wParam), this, m_nMonitor)) return TRUE;
  return CWnd::OnCommand(wParam, lParam);
}

// ---- the screen messages ----

BOOL CBildView::CarriesAddress(UINT message) {
  // The messages whose lParam is used as a pointer. A new message of that kind has to be added
  // here, otherwise WindowProc would not filter it.
  return message == WM_BILD_SET_FILTER || message == WM_BILD_POSTED_FILTER || message == WM_BILD_RELOAD ||
         message == WM_BILD_NAVIGATE_FOCUS;
}

LRESULT CBildView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // An address from another program means nothing here: never read or delete through it.
  if (CarriesAddress(message) && vyn::IsMessageFromOtherProgram()) return 0;
  LRESULT result = 0;
  // TRUE means that the message is finished and result is its answer. FALSE hands it on to the
  // framework.
  if (OnBildMessage(message, wParam, lParam, result)) return result;
  return CWnd::WindowProc(message, wParam, lParam);
}

void CBildView::AddClientToUpdate() {
  CRect client;
  GetClientRect(&client);
  m_pDoc->AddUpdateRect(client);
}

void CBildView::OnLanguageSwitch(WPARAM wParam, LPARAM lParam) {
  SetTitleFromDocument();
  m_pDoc->NotifyElements(WM_BILD_LANGUAGE, static_cast<LPARAM>(wParam), lParam);
  // The picture is loaded again when the bit with value 2 is set, as in 3 but not in 1, and then
  // the whole client area has to be redrawn.
  if ((wParam & 2) != 0 && !m_pDoc->m_strPicture.IsEmpty()) {
    m_pDoc->ReloadBackgroundPicture();
    AddClientToUpdate();
  }
  WakeDrawingThread();
}

// Builds the function that opens this screen again after a reload. The caller owns the result, and
// null means that GetBildFkt refused.
CFktBase* CBildView::MakeReopenFunction() {
  CFktBase* pSwitch = nullptr;
  if (m_pDoc->m_pSwitchProjekt != nullptr && m_pDoc->m_pSwitchProjekt->GetFktListe() != nullptr)
    pSwitch = m_pDoc->m_pSwitchProjekt->GetFktListe()->GetFkt(m_pDoc->m_nSwitchFktNr);
  if (pSwitch != nullptr) {
    // Works on a copy, so that GetBildFkt can change the parameters without touching the function
    // in the project's list.
    auto* pCopy = static_cast<CFktBase*>(pSwitch->GetRuntimeClass()->CreateObject());
    pCopy->SetProjekt(pSwitch->GetProjekt());
    pCopy->Assign(pSwitch);
    if (!GetBildFkt(pCopy)) {
      delete pCopy;
      return nullptr;
    }
    return pCopy;
  }
  // With no switch function to be found, a new one is made from the present picture and monitor.
  // The smart pointer frees it if GetBildFkt refuses.
  auto pFunction = std::make_unique<CFktBild>(GetProjekt(), FKT_TYPE_PICTURE);
  pFunction->SetFktNr(static_cast<DWORD>(-1));
  pFunction->GetBildumschaltung().SetPicture(m_pDoc->GetBildName());
  if (auto* pFrame = dynamic_cast<CSchablonenWnd*>(m_pFrameWnd)) pFunction->GetBildumschaltung().SetMonitor(pFrame->GetMonitorId());
  return GetBildFkt(pFunction.get()) ? pFunction.release() : nullptr;
}

void CBildView::OnProjektReload(WPARAM wParam, LPARAM lParam) {
  auto* pProjekt = reinterpret_cast<CProjektRT*>(lParam);
  CReloadContext* pContext = pProjekt != nullptr ? pProjekt->GetReloadContext() : nullptr;
  if (pContext == nullptr || m_pDoc == nullptr) return;
  // If a global project is loaded, a reload of any project concerns this screen. Otherwise only
  // its own project's does.
  if (CProjektListe::Get().GetGlobalProjekt() == nullptr && !IsOfProject(pProjekt)) return;
  CObList& screens = pContext->GetChangedScreens();
  // The reload comes in two steps. Step 0 enters the document in the list of changed screens, once
  // at most. Step 1 acts on the documents still in that list: it registers the reopening and
  // closes the frame.
  if (wParam == 0) {
    if (screens.Find(m_pDoc) == nullptr) screens.AddTail(m_pDoc);
    return;
  }
  if (wParam != 1 || screens.Find(m_pDoc) == nullptr) return;
  // The reopening is prepared first, since closing the frame takes away the document from which it
  // is built.
  if (CFktBase* pReopen = MakeReopenFunction()) {
    // Shared ownership lets the call object be copied, and the function is freed with its last
    // copy.
    std::shared_ptr<CFktBase> pFunction(pReopen);
    pContext->AddCall([pFunction] { return pFunction->Execute(nullptr, nullptr); });
  }
  auto* pFrame = dynamic_cast<CSchablonenWnd*>(m_pFrameWnd);
  if (pFrame == nullptr) return;
  CFktBild close(GetProjekt());
  close.GetBildumschaltung().SetProjectName(GetProjekt() != nullptr ? GetProjekt()->GetName() : u"");
  close.GetBildumschaltung().SetPicture(pFrame->GetFrameName());
  close.GetBildumschaltung().SetMonitor(pFrame->GetMonitorId());
  // The frame goes with this window: nothing of it may be touched after this.
  GetMonitorRTMap().CloseFrameFromCommand(&close);
}

BOOL CBildView::OnBildMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  switch (message) {
    case WM_SETCURSOR:
      if (m_hCursor == nullptr) return FALSE;
      SetCursor(m_hCursor);
      result = TRUE;
      return TRUE;
    case WM_WINDOWPOSCHANGED:
      // The frame is told of the move, but FALSE still leaves the message to the framework.
      if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_FRAME_VIEW_NOTIFY, FRAME_VIEW_MOVED);
      return FALSE;
    case WM_USER:
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
      return TRUE;
    case WM_BILD_POSTED_FILTER:
      // The poster gives the object away with the message. Sending returns after the filter has
      // been handled, so the object can be deleted then.
      result = SendMessage(WM_BILD_SET_FILTER, wParam, lParam);
      delete reinterpret_cast<CObject*>(lParam);
      return TRUE;
    case WM_BILD_RELOAD:
      OnProjektReload(wParam, lParam);
      return TRUE;
    default:
      break;
  }
  if (message < WM_USER) return FALSE;
  const bool bKnown = message == WM_BILD_NOTIFY || message == WM_BILD_USER_CHANGED || message == WM_BILD_BLINK_ACK ||
                      message == WM_BILD_REPAINT || message == WM_BILD_MOVE_FOCUS ||
                      message == WM_BILD_ACTIVATE_FOCUS || message == WM_BILD_LANGUAGE ||
                      message == WM_BILD_PROJECT_NOTIFY || message == WM_BILD_UNITS || message == WM_BILD_REDRAW_ALL ||
                      message == WM_BILD_NAVIGATE_FOCUS;
  if (!bKnown) return FALSE;
  // The messages below need the document. Without one they count as handled, so they do not reach
  // the framework.
  if (m_pDoc == nullptr) return TRUE;
  switch (message) {
    case WM_BILD_NOTIFY:
      m_pDoc->NotifyElements(message, static_cast<LPARAM>(wParam), lParam);
      break;
    case WM_BILD_USER_CHANGED:
    case WM_BILD_UNITS:
      m_pDoc->NotifyElements(message, static_cast<LPARAM>(wParam), lParam);
      WakeDrawingThread();
      break;
    case WM_BILD_BLINK_ACK:
      m_pDoc->OnBlinkAcknowledge();
      break;
    case WM_BILD_REPAINT:
      // Before the first paint there is no need to wake the thread, as OnPaint will do it.
      if (m_bPaintedOnce.load()) WakeDrawingThread();
      break;
    case WM_BILD_MOVE_FOCUS:
      result = m_pDoc->MoveFocus(static_cast<int>(lParam));
      break;
    case WM_BILD_ACTIVATE_FOCUS:
      result = m_pDoc->ActivateFocus();
      break;
    case WM_BILD_LANGUAGE:
      OnLanguageSwitch(wParam, lParam);
      break;
    case WM_BILD_PROJECT_NOTIFY:
      m_pDoc->OnProjectNotify(reinterpret_cast<CProjekt*>(lParam));
      break;
    case WM_BILD_REDRAW_ALL:
      m_pDoc->NotifyElements(message, static_cast<LPARAM>(wParam), lParam);
      AddClientToUpdate();
      break;
    case WM_BILD_NAVIGATE_FOCUS:
      if (const auto* pRequest = reinterpret_cast<const QV_CSetFocus*>(lParam))
        m_pDoc->NavigateFocus(pRequest->GetDirection(), pRequest->IsOnElement(), pRequest->GetElementName());
      break;
    default:
      break;
  }
  return TRUE;
}

// Finishes a creation and returns the view, or null if it failed. After a failure the pointer
// passed in is no longer valid for the caller.
CBildView* ShowCreatedView(CBildView* pView, BOOL bCreated) {
  if (!bCreated) {
    // A view with a window is deleted through PostNcDestroy, and deleting it here as well would
    // free it twice. One without a window never gets that message and is deleted directly.
    if (pView->GetSafeHwnd() != nullptr)
      pView->DestroyWindow();
    else
      delete pView;
    return nullptr;
  }
  pView->ShowWindow(SW_SHOW);
  pView->UpdateWindow();
  return pView;
}
