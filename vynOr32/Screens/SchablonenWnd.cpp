#include "vynor/Screens/SchablonenWnd.h"

#include <algorithm>

#include "platform/ui.h"
#include "vynor/App/Vynor.h"
#include "vynor/MainFrame/BildTypMap.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Screens/SchablonenPrototyp.h"
#include "vynor/vynFunctions/FktBild.h"

IMPLEMENT_DYNAMIC(CSchablonenWnd, CWnd)

namespace {

// Child, clipping siblings and children: the style bits every frame window adds to its frame's.
constexpr DWORD kFrameWindowStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// One class name for all frame windows, registered on first use.
CString& FrameClassName() {
  static CString name;
  return name;
}

CMonitorRTMap* MapOf(const CMonitorRT* pMonitor) { return pMonitor ? pMonitor->GetMap() : nullptr; }

// Takes the part of a rectangle's corner that lies outside the corner's ellipse away from the
// region. Corners count clockwise from the top left (1) to the bottom left (4).
void RoundCorner(CRgn& region, const CRect& rect, int nCorner, CPoint radius) {
  if (radius.x <= 0 || radius.y <= 0) return;
  const bool bRight = nCorner == 2 || nCorner == 3;
  const bool bBottom = nCorner == 3 || nCorner == 4;
  const int x = bRight ? rect.right - radius.x : rect.left;
  const int y = bBottom ? rect.bottom - radius.y : rect.top;
  CRgn square, ellipse, cut;
  square.CreateRectRgn(x, y, x + radius.x, y + radius.y);
  const int ex = bRight ? rect.right - 2 * radius.x : rect.left;
  const int ey = bBottom ? rect.bottom - 2 * radius.y : rect.top;
  ellipse.CreateEllipticRgn(ex, ey, ex + 2 * radius.x, ey + 2 * radius.y);
  cut.CreateRectRgn(0, 0, 0, 0);
  cut.CombineRgn(&square, &ellipse, RGN_DIFF);
  region.CombineRgn(&region, &cut, RGN_DIFF);
}

// A free shape's outline in window pixels: its polygon when it has one (three points or more),
// else its rectangle with the rounded corners.
void AddShape(CRgn& outline, const CTemplateShape& shape) {
  CRgn part;
  if (shape.m_points.size() >= 3) {
    std::vector<POINT> points(shape.m_points.begin(), shape.m_points.end());
    part.CreatePolygonRgn(points.data(), static_cast<int>(points.size()), WINDING);
  } else {
    CRect rect = shape.m_rect;
    rect.NormalizeRect();
    part.CreateRectRgnIndirect(&rect);
    const SIZE size = rect.Size();
    for (int nCorner = 1; nCorner <= 4; ++nCorner) RoundCorner(part, rect, nCorner, shape.GetCornerRadius(nCorner, &size));
  }
  outline.CombineRgn(&outline, &part, RGN_OR);
}

}  // namespace

BEGIN_MESSAGE_MAP(CSchablonenWnd, CWnd)
ON_WM_CLOSE()
ON_WM_SIZE()
ON_MESSAGE(WM_SCHABLONEN_NOTIFY, OnFrameNotify)
ON_MESSAGE(WM_SCHABLONEN_MONITOR, OnMonitorRequest)
ON_MESSAGE(WM_SCHABLONEN_MODAL, OnModal)
ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
ON_MESSAGE(WM_WINDOWPOSCHANGED, OnWindowPosChanged)
END_MESSAGE_MAP()

CSchablonenWnd::CSchablonenWnd(CSchablonenPrototyp* pPrototyp) : m_pPrototyp(pPrototyp) {}

CSchablonenWnd::~CSchablonenWnd() = default;

CString CSchablonenWnd::GetFrameName() const { return m_pPrototyp ? m_pPrototyp->GetName() : CString(); }

SHORT CSchablonenWnd::GetMonitorId() const { return m_pMonitor ? m_pMonitor->nId : SHORT(0); }

BOOL CSchablonenWnd::PreCreateWindow(CREATESTRUCT& cs) {
  CString& name = FrameClassName();
  if (name.IsEmpty()) name = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS);
  cs.lpszClass = name.GetString();
  return CWnd::PreCreateWindow(cs);
}

CSchablonenWnd* CSchablonenWnd::OpenBild(const CBildDoc& header, CMonitorRT* pMonitor, CProjekt* pProjekt,
                                         QV_CBildumschaltung*, CFktBase* pFunction, const POINT* pPoint,
                                         const RECT* pReference) {
  m_pMonitor = pMonitor;
  // A screen switch places the frame relative to where it was triggered.
  if (const auto* pSwitch = dynamic_cast<const CFktBild*>(pFunction)) {
    pPoint = pSwitch->GetPopupPoint();
    pReference = pSwitch->GetPopupRect();
  }
  const CRect rect = PlaceRect(pPoint, pReference);
  if (!GetSafeHwnd()) {
    if (!CreateFrameWindow(rect)) {
      delete this;
      return nullptr;
    }
    ApplyFreeShape();
  } else {
    DestroyView();
    if (m_pMonitor) m_pMonitor->RemoveFrame(this);
    MoveWindow(&rect, TRUE);
  }
  const TemplateRecord& record = header.m_ScreenRecord;
  m_nBildTyp = record.dwWordE;
  CBildTypMap* pTypes = MapOf(m_pMonitor) ? MapOf(m_pMonitor)->GetBildTypMap() : nullptr;
  const BildTypCreateFunc pfnCreate = pTypes ? pTypes->GetCreateFunc(static_cast<WORD>(m_nBildTyp)) : nullptr;
  if (!pfnCreate) {
    DestroyWindow();
    return nullptr;
  }
  m_pView = pfnCreate(this, record, pProjekt, pFunction);
  if (m_pMonitor) m_pMonitor->AddFrame(this, RecordText(record.szName));
  PlaceInZOrder();
  InvalidateUncovered();
  ShowWindow(SW_SHOWNOACTIVATE);
  RunOpenActions();
  Notify(SCHABLONEN_OPENED_CLOSED);
  return this;
}

void CSchablonenWnd::RunOpenActions() {
  CVynor* pApp = CVynor::Get();
  if ((pApp != nullptr && pApp->IsSuppressingActions()) || !m_pView || !m_pView->GetDoc()) return;
  CBildDoc* pDoc = m_pView->GetDoc();
  if (CFktBase* pOpen = pDoc->m_FktOpen.GetFunction()) pOpen->RunForWindow(m_pView->GetSafeHwnd(), GetMonitorId());
  pDoc->PostScreenVarEvent(1.0);
}

CRect CSchablonenWnd::PlaceRect(const POINT* pPoint, const RECT* pReference) const {
  CRect rect;
  m_pPrototyp->GetDesignRect(rect);
  CMonitorAdmin::ToDevice(m_pPrototyp->GetProjekt(), rect);
  if (!m_pMonitor) return rect;
  const CMonitorAdmin& admin = GetMonitorAdmin();
  CWnd* pParent = MapOf(m_pMonitor)->GetFrameParent();
  CWnd* pMain = pParent ? pParent->GetParent() : nullptr;
  if (admin.m_bFitToDevice && !admin.m_bNoCaptionShift && pMain && (pMain->GetStyle() & WS_CAPTION) == WS_CAPTION)
    rect.OffsetRect(0, -GetSystemMetrics(SM_CYCAPTION));
  m_pMonitor->OffsetToMonitor(rect);
  if (m_pPrototyp->PlaceWindow(rect, pPoint, pReference)) {
    if (pParent) pParent->ScreenToClient(&rect);
    m_pMonitor->ClampRect(rect, m_pPrototyp->GetProjekt());
  }
  return rect;
}

BOOL CSchablonenWnd::CreateFrameWindow(const CRect& rect) {
  CWnd* pParent = m_pMonitor ? MapOf(m_pMonitor)->GetFrameParent() : nullptr;
  const DWORD dwStyle = m_pPrototyp->GetStyle() | kFrameWindowStyle;
  return CreateEx(0, nullptr, m_pPrototyp->GetName(), dwStyle, rect, pParent, 0);
}

void CSchablonenWnd::ApplyFreeShape() {
  if (!m_pPrototyp->GetUseFreeForming() || m_pPrototyp->GetStoredShapes().IsEmpty()) return;
  CRgn outline;
  outline.CreateRectRgn(0, 0, 0, 0);
  for (POSITION pos = m_pPrototyp->GetStoredShapes().GetHeadPosition(); pos;)
    AddShape(outline, *m_pPrototyp->GetStoredShapes().GetNext(pos));
  // The window owns the region from now on.
  SetWindowRgn(static_cast<HRGN>(outline.Detach()), TRUE);
}

void CSchablonenWnd::DestroyView() {
  CBildView* pView = m_pView;
  if (!pView) return;
  m_UseCounter.AddUse();
  m_pView = nullptr;
  pView->DestroyWindow();
  m_UseCounter.ReleaseOne();
}

void CSchablonenWnd::PlaceInZOrder() {
  CMonitorRTMap* pMap = MapOf(m_pMonitor);
  const UINT nFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
  HWND hAfter = HWND_TOP;
  if (pMap && m_pPrototyp->GetShowForeground())
    pMap->AddTopMost(this);
  else if (CSchablonenWnd* pLast = pMap ? pMap->GetLastTopMost() : nullptr)
    hAfter = pLast->GetSafeHwnd();
  ::SetWindowPos(m_hWnd, hAfter, 0, 0, 0, 0, nFlags);
}

void CSchablonenWnd::InvalidateUncovered() {
  if (!m_pView || !m_pView->GetSafeHwnd()) return;
  CRect client, view;
  GetClientRect(&client);
  m_pView->GetWindowRect(&view);
  ScreenToClient(&view);
  const CRect below(client.left, view.bottom, client.right, client.bottom);
  const CRect right(view.right, client.top, client.right, client.bottom);
  if (!below.IsRectEmpty()) InvalidateRect(&below, TRUE);
  if (!right.IsRectEmpty()) InvalidateRect(&right, TRUE);
}

LRESULT CSchablonenWnd::SendToView(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_pView && m_pView->GetSafeHwnd() ? m_pView->SendMessage(message, wParam, lParam) : 0;
}

void CSchablonenWnd::EnableFrame(BOOL bEnable) {
  if (GetSafeHwnd()) EnableWindow(bEnable);
}

BOOL CSchablonenWnd::DestroyWindow() {
  if (m_UseCounter.IsUsed()) return FALSE;
  DestroyView();
  Notify(SCHABLONEN_OPENED_CLOSED);
  return CWnd::DestroyWindow();
}

void CSchablonenWnd::PostNcDestroy() {
  if (m_pMonitor) m_pMonitor->RemoveFrame(this);
  delete this;
}

void CSchablonenWnd::Notify(WPARAM nCode) {
  if (CMonitorRTMap* pMap = MapOf(m_pMonitor)) pMap->NotifyFrameListeners(nCode, GetFrameName());
}

void CSchablonenWnd::OnClose() { DestroyWindow(); }

LRESULT CSchablonenWnd::OnFrameNotify(WPARAM wParam, LPARAM lParam) {
  CMonitorRTMap* pMap = MapOf(m_pMonitor);
  if (!pMap) return 0;
  if (wParam == SCHABLONEN_ADD_LISTENER)
    pMap->AddFrameListener(reinterpret_cast<HWND>(lParam));
  else if (wParam == SCHABLONEN_REMOVE_LISTENER)
    pMap->RemoveFrameListener(reinterpret_cast<HWND>(lParam));
  else
    Notify(wParam);
  return 0;
}

LRESULT CSchablonenWnd::OnMonitorRequest(WPARAM, LPARAM) { return GetMonitorId(); }

LRESULT CSchablonenWnd::OnModal(WPARAM wParam, LPARAM) {
  if (CMonitorRTMap* pMap = MapOf(m_pMonitor)) pMap->SetModalFrame(this, wParam != 0);
  return 0;
}

LRESULT CSchablonenWnd::OnEraseBkgnd(WPARAM wParam, LPARAM) {
  if (!m_pView) return TRUE;
  const HDC hDC = reinterpret_cast<HDC>(wParam);
  RECT clip;
  ::GetClipBox(hDC, &clip);
  HBRUSH hBrush = ::CreateSolidBrush(m_pPrototyp->GetBackgroundColor());
  ::FillRect(hDC, &clip, hBrush);
  ::DeleteObject(hBrush);
  return TRUE;
}

void CSchablonenWnd::OnSize(UINT, int cx, int cy) {
  if (!m_pView || !m_pView->GetSafeHwnd()) return;
  CBildDoc* pDoc = m_pView->GetDoc();
  if (!pDoc || !pDoc->m_bKeepPosition) {
    m_pView->MoveWindow(0, 0, cx, cy, TRUE);
    return;
  }
  CRect view, client;
  m_pView->GetWindowRect(&view);
  ScreenToClient(&view);
  GetClientRect(&client);
  // A larger screen is pulled back to leave no gap right and below; a smaller one stays at the
  // left and top.
  LONG x = std::max(view.left, client.right - view.Width());
  x = x < 1 ? x : 0;
  LONG y = std::max(view.top, client.bottom - view.Height());
  y = y < 1 ? y : 0;
  if (x != view.left || y != view.top) m_pView->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CSchablonenWnd::OnWindowPosChanged(WPARAM, LPARAM) {
  const LRESULT result = Default();
  Notify(SCHABLONEN_MOVED);
  return result;
}
