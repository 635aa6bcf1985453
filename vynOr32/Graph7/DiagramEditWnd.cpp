// The diagram window: painting off-screen, zoom, scroll bars, coordinates, panning, the wheel,
// tooltips and cursors.
#include "vynor/Graph7/DiagramEditWnd.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr UINT kPanInterval = 10;
constexpr LONG kPanDivisor = 16;
constexpr LONG kPanDeadZone = 16;
constexpr int kWheelLine = 120;
constexpr LONG kTooltipOffset = 10;
constexpr int kAutoScrollStep = 10;
// The paper handles in drawing order.
constexpr int kPaperHandleOrder[] = {DEHT_TOPLEFT,     DEHT_TOPMIDDLE,     DEHT_TOPRIGHT,     DEHT_BOTTOMLEFT,
                                     DEHT_BOTTOMMIDDLE, DEHT_BOTTOMRIGHT, DEHT_RIGHTMIDDLE, DEHT_LEFTMIDDLE};

// Shared by every diagram window of the process.
int g_nWheelAccumulator = 0;
CPoint g_lastPointer{0, 0};

LONG Zoomed(double dValue, double dZoom) { return static_cast<LONG>(dValue * dZoom + 0.5); }

}  // namespace

BEGIN_MESSAGE_MAP(CDiagramEditWnd, CWnd)
ON_WM_PAINT()
ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
ON_WM_SETCURSOR()
ON_WM_SIZE()
ON_MESSAGE(WM_HSCROLL, OnHScroll)
ON_MESSAGE(WM_VSCROLL, OnVScroll)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
ON_WM_KEYDOWN()
ON_WM_LBUTTONDBLCLK()
ON_MESSAGE(WM_MBUTTONDOWN, OnMButtonDown)
ON_WM_KILLFOCUS()
ON_WM_TIMER()
ON_MESSAGE(WM_MOUSEWHEEL, OnMouseWheel)
ON_COMMAND_RANGE(CDiagramEditWnd::kFirstObjectCommand, CDiagramEditWnd::kLastObjectCommand, OnObjectCommand)
END_MESSAGE_MAP()

CDiagramEditWnd::CDiagramEditWnd()
    : m_paperColor(::GetSysColor(COLOR_WINDOW)), m_surroundColor(::GetSysColor(COLOR_WINDOW)) {
  LPCTSTR cursors[8] = {IDC_SIZENS, IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENWSE,
                        IDC_SIZENS, IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENWSE};
  for (int i = 0; i < 8; ++i) m_panCursors[i] = ::LoadCursor(nullptr, cursors[i]);
  Clear();
}

CDiagramEditWnd::~CDiagramEditWnd() { m_tooltip.Hide(); }

BOOL CDiagramEditWnd::Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nId, CDiagramEntityStore* pStore) {
  m_pStore.reset(pStore);
  const BOOL bCreated = CWnd::Create(nullptr, nullptr, dwStyle, rect, pParent, nId);
  const CSize size = GetVirtualSize();
  SetVirtualSize(size == CSize(0, 0) ? CSize(rect.right - rect.left, rect.bottom - rect.top) : size);
  return bCreated;
}

void CDiagramEditWnd::Clear() {
  m_dZoom = 1.0;
  m_nInteractMode = 0;
  m_bDrawingActive = FALSE;
  SetPanning(FALSE);
  m_pDrawObject.reset();
  m_bPaperHandlesShown = FALSE;
  if (GetSafeHwnd() == nullptr) return;
  SetupScrollbars();
  SetHScrollPos(0);
  SetVScrollPos(0);
  Invalidate();
}

void CDiagramEditWnd::New() {
  Clear();
  if (m_pStore != nullptr) m_pStore->Clear();
  InvalidateIfCreated();
}

void CDiagramEditWnd::DeleteAll() {
  if (m_pStore != nullptr) m_pStore->RemoveAll();
  InvalidateIfCreated();
}

CDiagramEntity* CDiagramEditWnd::GetLastSelected() const {
  for (INT_PTR i = GetObjectCount() - 1; i >= 0; --i)
    if (m_pStore->GetAt(i)->IsSelected()) return m_pStore->GetAt(i);
  return nullptr;
}

void CDiagramEditWnd::StartDrawing(BOOL bFlag) {
  m_bDrawingFlag = bFlag;
  m_bDrawingActive = FALSE;
  m_nInteractMode = 0;
  m_pDrawObject.reset();
}

void CDiagramEditWnd::InvalidateIfCreated() {
  if (GetSafeHwnd() != nullptr) Invalidate();
}

CRect CDiagramEditWnd::ClientRect() const {
  CRect rect(0, 0, 0, 0);
  if (GetSafeHwnd() != nullptr) GetClientRect(&rect);
  return rect;
}

CSize CDiagramEditWnd::GetVirtualSize() const {
  CSize size = m_pStore != nullptr ? m_pStore->GetPaperSize() : CSize(0, 0);
  const CRect client = ClientRect();
  if (size.cx == 0) size.cx = client.Width();
  if (size.cy == 0) size.cy = client.Height();
  return size;
}

void CDiagramEditWnd::SetVirtualSize(CSize size) {
  if (m_pStore == nullptr || size == GetVirtualSize()) return;
  m_pStore->SetPaperSize(size);
  SetupScrollbars();
  InvalidateIfCreated();
}

void CDiagramEditWnd::SetVirtualSizeModified(CSize size) {
  if (m_pStore == nullptr) return;
  SetVirtualSize(size);
  m_pStore->SetModified(TRUE);
}

BOOL CDiagramEditWnd::SetZoomMax(double dZoom) {
  m_dZoomMax = std::max(dZoom, 0.0);
  return dZoom < 0.0;
}

BOOL CDiagramEditWnd::SetZoomMin(double dZoom) {
  m_dZoomMin = std::max(dZoom, 0.0);
  return dZoom < 0.0;
}

void CDiagramEditWnd::ShowGrid(BOOL bShow) {
  m_bGridVisible = bShow;
  InvalidateIfCreated();
}

void CDiagramEditWnd::SetGridSize(CSize size) {
  m_gridSize = size;
  InvalidateIfCreated();
}

void CDiagramEditWnd::ShowMargins(BOOL bShow) {
  m_bMarginsVisible = bShow;
  InvalidateIfCreated();
}

void CDiagramEditWnd::SetGridColor(COLORREF color) {
  m_gridColor = color;
  InvalidateIfCreated();
}

void CDiagramEditWnd::SetGridPenStyle(int nStyle) {
  m_nGridPenStyle = nStyle;
  InvalidateIfCreated();
}

LONG CDiagramEditWnd::Snap(LONG nValue, LONG nGrid) {
  if (nGrid <= 0) return nValue;
  return static_cast<LONG>(static_cast<double>(nValue) / nGrid + 0.5) * nGrid;
}

void CDiagramEditWnd::SetMarginColor(COLORREF color) {
  m_marginColor = color;
  InvalidateIfCreated();
}

void CDiagramEditWnd::SetSurroundColor(COLORREF color) {
  m_surroundColor = color;
  InvalidateIfCreated();
}

void CDiagramEditWnd::ShowPaperHandles(BOOL bShow) {
  m_bPaperHandlesShown = bShow;
  InvalidateIfCreated();
}

void CDiagramEditWnd::SetPaperColor(COLORREF color) {
  m_paperColor = color;
  InvalidateIfCreated();
}

void CDiagramEditWnd::SetZoom(double dZoom) {
  m_dZoom = dZoom < m_dZoomMin ? m_dZoomMin : dZoom > m_dZoomMax ? m_dZoomMax : dZoom;
  SetupScrollbars();
  InvalidateIfCreated();
}

// ---- painting ----

void CDiagramEditWnd::OnPaint() {
  CPaintDC paint(this);
  const int h = ScrollPos(SB_HORZ);
  const int v = ScrollPos(SB_VERT);
  const CSize size = GetVirtualSize();
  const CRect client = ClientRect();
  const CRect rect(0, 0, std::max(Zoomed(size.cx, m_dZoom) + 1, client.Width()),
                   std::max(Zoomed(size.cy, m_dZoom) + 1, client.Height()));
  // The whole zoomed paper is drawn off-screen; the scroll positions pick what is shown.
  CDC memory;
  memory.CreateCompatibleDC(&paint);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&paint, rect.Width(), rect.Height());
  CBitmap* pOld = memory.SelectObject(&bitmap);
  EraseBackground(&memory, client);
  Draw(&memory, rect);
  paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, h, v, SRCCOPY);
  memory.SelectObject(pOld);
}

void CDiagramEditWnd::EraseBackground(CDC* pDC, CRect rect) { pDC->FillSolidRect(&rect, m_surroundColor); }

void CDiagramEditWnd::Draw(CDC* pDC, CRect rect) {
  DrawBackground(pDC, rect, m_dZoom);
  if (m_bGridVisible) DrawGrid(pDC, rect, m_dZoom);
  if (m_bMarginsVisible) DrawMargins(pDC, rect, m_dZoom);
  DrawObjects(pDC, m_dZoom);
  if (m_bPaperResizable && m_bPaperHandlesShown) DrawPaperHandles(pDC);
  if (m_bPanning) DrawPanMarker(pDC);
}

void CDiagramEditWnd::Print(CDC* pDC, CRect rect, double dZoom) {
  DrawBackground(pDC, rect, dZoom);
  DrawObjects(pDC, dZoom);
}

void CDiagramEditWnd::DrawBackground(CDC* pDC, CRect rect, double) { pDC->FillSolidRect(&rect, m_paperColor); }

void CDiagramEditWnd::DrawGrid(CDC* pDC, CRect rect, double dZoom) {
  CPen pen(m_nGridPenStyle, 1, m_gridColor);
  pDC->SelectObject(&pen);
  const CSize size = GetVirtualSize();
  if (m_gridSize.cx > 0) {
    for (LONG k = 0; k <= size.cx / m_gridSize.cx; ++k) {
      const LONG x = Zoomed(static_cast<double>(m_gridSize.cx) * k, dZoom);
      pDC->MoveTo(x, 0);
      pDC->LineTo(x, rect.Height());
    }
  }
  if (m_gridSize.cy > 0) {
    for (LONG k = 0; k <= size.cy / m_gridSize.cy; ++k) {
      const LONG y = Zoomed(static_cast<double>(m_gridSize.cy) * k, dZoom);
      pDC->MoveTo(0, y);
      pDC->LineTo(rect.Width(), y);
    }
  }
  pDC->SelectStockObject(BLACK_PEN);
}

void CDiagramEditWnd::DrawMargins(CDC* pDC, CRect rect, double dZoom) {
  CPen pen(PS_SOLID, 0, m_marginColor);
  pDC->SelectObject(&pen);
  const LONG l = Zoomed(m_margins.left, dZoom);
  const LONG t = Zoomed(m_margins.top, dZoom);
  const LONG r = Zoomed(m_margins.right, dZoom);
  const LONG b = Zoomed(m_margins.bottom, dZoom);
  const CPoint topLeft(rect.left + l, rect.top + t);
  const CPoint bottomLeft(rect.left + l, rect.bottom - b - 1);
  const CPoint topRight(rect.right - r - 1, rect.top + t);
  const CPoint bottomRight(rect.right - r - 1, rect.bottom - b - 1);
  const auto line = [pDC](CPoint from, CPoint to) {
    pDC->MoveTo(from);
    pDC->LineTo(to);
  };
  if (l != 0) line(topLeft, bottomLeft);
  if (r != 0) line(topRight, bottomRight);
  if (t != 0) line(topLeft, topRight);
  if (b != 0) line(bottomLeft, bottomRight);
  pDC->SelectStockObject(BLACK_PEN);
}

void CDiagramEditWnd::DrawObjects(CDC* pDC, double dZoom) {
  if (m_pStore == nullptr) return;
  for (INT_PTR i = 0; i < m_pStore->GetSize(); ++i) m_pStore->GetAt(i)->DrawZoomed(pDC, dZoom);
}

void CDiagramEditWnd::DrawPaperHandles(CDC* pDC) {
  pDC->SelectStockObject(BLACK_BRUSH);
  for (const int nCode : kPaperHandleOrder) {
    const CRect handle = GetPaperHandleRect(nCode);
    pDC->Rectangle(&handle);
  }
}

CRect CDiagramEditWnd::GetPaperHandleRect(int nHitCode) {
  const CSize size = GetVirtualSize();
  return CDiagramEntity::PlaceMarker(nHitCode, CRect(0, 0, Zoomed(size.cx, m_dZoom), Zoomed(size.cy, m_dZoom)),
                                     m_handleSize);
}

int CDiagramEditWnd::PaperHitTest(CPoint point) {
  const CSize size = GetVirtualSize();
  int nResult = CRect(0, 0, size.cx, size.cy).PtInRect(point) ? DEHT_BODY : DEHT_NONE;
  const CPoint zoomed = VirtualToZoomed(point);
  for (int nCode = DEHT_TOPLEFT; nCode <= DEHT_RIGHTMIDDLE; ++nCode)
    if (GetPaperHandleRect(nCode).PtInRect(zoomed)) nResult = nCode;
  return nResult;
}

HCURSOR CDiagramEditWnd::GetPaperCursor(int nHitCode) const {
  switch (nHitCode) {
    case DEHT_TOPRIGHT:
    case DEHT_BOTTOMLEFT:
      return ::LoadCursor(nullptr, IDC_SIZENESW);
    case DEHT_BOTTOMMIDDLE:
      return ::LoadCursor(nullptr, IDC_SIZENS);
    case DEHT_BOTTOMRIGHT:
      return ::LoadCursor(nullptr, IDC_SIZENWSE);
    case DEHT_RIGHTMIDDLE:
      return ::LoadCursor(nullptr, IDC_SIZEWE);
    default:
      return ::LoadCursor(nullptr, IDC_ARROW);
  }
}

void CDiagramEditWnd::DrawPanMarker(CDC* pDC) {
  pDC->SelectStockObject(WHITE_BRUSH);
  CPen pen(PS_SOLID, 0, RGB(0x80, 0x80, 0x80));
  pDC->SelectObject(&pen);
  CRect circle(m_panOrigin.x - kPanDeadZone, m_panOrigin.y - kPanDeadZone, m_panOrigin.x + kPanDeadZone,
               m_panOrigin.y + kPanDeadZone);
  circle.OffsetRect(ScrollPos(SB_HORZ), ScrollPos(SB_VERT));
  pDC->Ellipse(&circle);
  circle.DeflateRect(12, 12);
  pDC->SelectStockObject(LTGRAY_BRUSH);
  pDC->Ellipse(&circle);
  pDC->SelectStockObject(BLACK_PEN);
}

// ---- scroll bars and coordinates ----

bool CDiagramEditWnd::ReadScrollInfo(int nBar, SCROLLINFO& info) const {
  info = SCROLLINFO{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  return GetSafeHwnd() != nullptr && ::GetScrollInfo(GetSafeHwnd(), nBar, &info);
}

int CDiagramEditWnd::ScrollPos(int nBar) const {
  SCROLLINFO info;
  return ReadScrollInfo(nBar, info) ? info.nPos : 0;
}

void CDiagramEditWnd::SetScrollPosition(int nBar, int nPos) {
  if (GetSafeHwnd() == nullptr) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS;
  info.nPos = std::max(nPos, 0);
  ::SetScrollInfo(GetSafeHwnd(), nBar, &info, TRUE);
}

void CDiagramEditWnd::SetHScrollPos(int nPos) { SetScrollPosition(SB_HORZ, nPos); }
void CDiagramEditWnd::SetVScrollPos(int nPos) { SetScrollPosition(SB_VERT, nPos); }

void CDiagramEditWnd::SetupScrollbars() {
  if (GetSafeHwnd() == nullptr) return;
  const CSize size = GetVirtualSize();
  const CRect client = ClientRect();
  const LONG nWidth = Zoomed(size.cx, m_dZoom);
  const LONG nHeight = Zoomed(size.cy, m_dZoom);
  const bool bHorizontal = nWidth > client.Width();
  const bool bVertical = nHeight > client.Height();
  const auto setBar = [this](int nBar, bool bNeeded, LONG nExtent, LONG nPage) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = bNeeded ? nExtent : 0;
    info.nPage = bNeeded ? static_cast<UINT>(nPage) : 0;
    ::SetScrollInfo(GetSafeHwnd(), nBar, &info, TRUE);
  };
  setBar(SB_HORZ, bHorizontal, nWidth, client.Width());
  setBar(SB_VERT, bVertical, nHeight, client.Height());
  const DWORD dwStyle = GetStyle();
  const DWORD dwWanted = (bHorizontal ? WS_HSCROLL : 0) | (bVertical ? WS_VSCROLL : 0);
  if ((dwStyle & (WS_HSCROLL | WS_VSCROLL)) != dwWanted)
    ModifyStyle(WS_HSCROLL | WS_VSCROLL, dwWanted, SWP_FRAMECHANGED);
}

int CDiagramEditWnd::ScrollBy(int nBar, int nDistance, LONG nVirtual, LONG nClient) {
  if (GetSafeHwnd() == nullptr || nClient >= nVirtual) return 0;
  const int nPos = ScrollPos(nBar);
  SetScrollPosition(nBar, nPos + nDistance);
  const int nScrolled = nDistance - ((nPos + nDistance) - ScrollPos(nBar));
  if (nScrolled != 0) Invalidate();
  return nScrolled;
}

int CDiagramEditWnd::ScrollHorizontally(int nDistance) {
  return ScrollBy(SB_HORZ, nDistance, GetVirtualSize().cx, ClientRect().Width());
}

int CDiagramEditWnd::ScrollVertically(int nDistance) {
  return ScrollBy(SB_VERT, nDistance, GetVirtualSize().cy, ClientRect().Height());
}

CSize CDiagramEditWnd::AutoScrollAt(CPoint point) {
  const CRect client = ClientRect();
  CSize scrolled(0, 0);
  if (point.x >= client.right) scrolled.cx = ScrollHorizontally(kAutoScrollStep);
  if (point.x < 0) scrolled.cx = ScrollHorizontally(-kAutoScrollStep);
  if (point.y >= client.bottom) scrolled.cy = ScrollVertically(kAutoScrollStep);
  if (point.y < 0) scrolled.cy = ScrollVertically(-kAutoScrollStep);
  return scrolled;
}

CPoint CDiagramEditWnd::ClientToVirtual(CPoint point) const {
  return CPoint(static_cast<LONG>((point.x + ScrollPos(SB_HORZ)) / m_dZoom + 0.5),
                static_cast<LONG>((point.y + ScrollPos(SB_VERT)) / m_dZoom + 0.5));
}

CRect CDiagramEditWnd::ClientToVirtual(CRect rect) const {
  rect.NormalizeRect();
  return CRect(ClientToVirtual(rect.TopLeft()), ClientToVirtual(rect.BottomRight()));
}

CRect CDiagramEditWnd::VirtualToClient(CRect rect) const {
  rect.NormalizeRect();
  const int h = ScrollPos(SB_HORZ);
  const int v = ScrollPos(SB_VERT);
  return CRect(static_cast<LONG>(rect.left * m_dZoom - h + 0.5), static_cast<LONG>(rect.top * m_dZoom - v + 0.5),
               static_cast<LONG>(rect.right * m_dZoom - h + 0.5), static_cast<LONG>(rect.bottom * m_dZoom - v + 0.5));
}

CPoint CDiagramEditWnd::VirtualToZoomed(CPoint point) const {
  return CPoint(Zoomed(point.x, m_dZoom), Zoomed(point.y, m_dZoom));
}

CSize CDiagramEditWnd::GetObjectsExtent() const { return m_pStore != nullptr ? m_pStore->GetExtent() : CSize(0, 0); }

BOOL CDiagramEditWnd::ZoomToFit(int nWidth, int nHeight) {
  if (m_pStore == nullptr) return FALSE;
  CSize total = m_pStore->GetTotalSize();
  if (total.cx == 0 || total.cy == 0) return FALSE;
  total.cx += 2 * m_handleSize.cx;
  total.cy += 2 * m_handleSize.cy;
  SetZoom(std::min(static_cast<double>(nWidth) / total.cx, static_cast<double>(nHeight) / total.cy));
  return TRUE;
}

BOOL CDiagramEditWnd::ZoomToFitAt(int x, int y, int nWidth, int nHeight) {
  if (!ZoomToFit(nWidth, nHeight)) return FALSE;
  SCROLLINFO info;
  if (ReadScrollInfo(SB_HORZ, info)) {
    SetHScrollPos(Zoomed(x - m_handleSize.cx, m_dZoom));
    SetVScrollPos(Zoomed(y - m_handleSize.cy, m_dZoom));
  }
  return TRUE;
}

void CDiagramEditWnd::ZoomToFitWindow() {
  if (m_pStore == nullptr) return;
  const CPoint start = m_pStore->GetStartPoint();
  const CRect client = ClientRect();
  ZoomToFitAt(start.x, start.y, client.Width(), client.Height());
  Invalidate();
}

void CDiagramEditWnd::CenterArea(CPoint start, CSize size) {
  if (!IsAnySelected()) return;
  const CRect client = ClientRect();
  if (size.cx > client.Width() || size.cy > client.Height()) {
    ZoomToFitWindow();
    return;
  }
  SetHScrollPos(start.x - (client.Width() - size.cx) / 2);
  SetVScrollPos(start.y - (client.Height() - size.cy) / 2);
  InvalidateIfCreated();
}

void CDiagramEditWnd::CenterDiagram() {
  if (m_pStore != nullptr) CenterArea(m_pStore->GetStartPoint(), m_pStore->GetTotalSize());
}

void CDiagramEditWnd::CenterOnEntity(CDiagramEntity* pEntity) {
  if (pEntity == nullptr) return;
  CRect rect = *pEntity->GetStoredRect();
  rect.NormalizeRect();
  CenterArea(rect.TopLeft(), rect.Size());
}

// ---- input ----

CPoint CDiagramEditWnd::MessagePoint() const {
  const DWORD dwPos = ::GetMessagePos();
  CPoint point(static_cast<SHORT>(LOWORD(dwPos)), static_cast<SHORT>(HIWORD(dwPos)));
  ScreenToClient(&point);
  return point;
}

void CDiagramEditWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  SetupScrollbars();
}

void CDiagramEditWnd::OnLButtonDown(UINT nFlags, POINT point) {
  SetFocus();
  SetCapture();
  CWnd::OnLButtonDown(nFlags, point);
}

void CDiagramEditWnd::OnLButtonUp(UINT nFlags, POINT point) {
  ::ReleaseCapture();
  CWnd::OnLButtonUp(nFlags, point);
}

void CDiagramEditWnd::OnRButtonDown(UINT nFlags, POINT point) {
  SetPanning(FALSE);
  CWnd::OnRButtonDown(nFlags, point);
}

LRESULT CDiagramEditWnd::OnScroll(int nBar, WPARAM wParam) {
  SCROLLINFO info;
  ReadScrollInfo(nBar, info);
  int nPos = info.nPos;
  switch (LOWORD(wParam)) {
    case SB_LINEUP:
      nPos = std::max(nPos - 1, info.nMin);
      break;
    case SB_LINEDOWN:
      nPos = std::min(nPos + 1, info.nMax);
      break;
    case SB_PAGEUP:
      nPos = std::max(nPos - static_cast<int>(info.nPage), info.nMin);
      break;
    case SB_PAGEDOWN:
      nPos = std::min(nPos + static_cast<int>(info.nPage), info.nMax);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      nPos = static_cast<SHORT>(HIWORD(wParam));
      break;
    case SB_TOP:
      nPos = info.nMin;
      break;
    case SB_BOTTOM:
      nPos = info.nMax;
      break;
    default:
      break;
  }
  SetScrollPosition(nBar, nPos);
  Invalidate();
  return Default();
}

LRESULT CDiagramEditWnd::OnHScroll(WPARAM wParam, LPARAM) { return OnScroll(SB_HORZ, wParam); }
LRESULT CDiagramEditWnd::OnVScroll(WPARAM wParam, LPARAM) { return OnScroll(SB_VERT, wParam); }

void CDiagramEditWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  SetPanning(FALSE);
  if ((m_dwKeyFlags & kKeyZoom) != 0) {
    if (nChar == VK_ADD) SetZoom(m_dZoom + m_dZoomStep);
    if (nChar == VK_SUBTRACT) SetZoom(m_dZoom - m_dZoomStep);
  }
  CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

LRESULT CDiagramEditWnd::OnMouseWheel(WPARAM wParam, LPARAM) {
  const int nDelta = static_cast<SHORT>(HIWORD(wParam));
  if (m_nWheelMode == 0) {
    g_nWheelAccumulator += nDelta;
    const int nLines = g_nWheelAccumulator / kWheelLine;
    SCROLLINFO info;
    if (ReadScrollInfo(SB_VERT, info) && info.nMax != 0) {
      SetVScrollPos(info.nPos - nLines);
      g_nWheelAccumulator -= nLines * kWheelLine;
      Invalidate();
    }
  } else if (m_nWheelMode == 1) {
    SetZoom(nDelta < 0 ? m_dZoom + m_dZoomStep : m_dZoom - m_dZoomStep);
  }
  return Default();
}

LRESULT CDiagramEditWnd::OnMButtonDown(WPARAM, LPARAM lParam) {
  if (m_bPanning) {
    SetPanning(FALSE);
  } else {
    SCROLLINFO info;
    if (ReadScrollInfo(SB_HORZ, info) || ReadScrollInfo(SB_VERT, info)) {
      m_panOrigin = CPoint(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
      SetPanning(TRUE);
    }
  }
  const LRESULT result = Default();
  Invalidate();
  return result;
}

void CDiagramEditWnd::SetPanning(BOOL bPanning) {
  if (m_bPanning && !bPanning && GetSafeHwnd() != nullptr) KillTimer(m_nPanTimer);
  m_bPanning = bPanning;
  if (bPanning && GetSafeHwnd() != nullptr) m_nPanTimer = SetTimer(m_nPanTimer, kPanInterval);
}

void CDiagramEditWnd::OnTimer(UINT_PTR nIdEvent) {
  if (nIdEvent != m_nPanTimer || !m_bPanning) return;
  KillTimer(m_nPanTimer);
  const CPoint point = MessagePoint();
  const int dx = (point.x - m_panOrigin.x) / kPanDivisor;
  const int dy = (point.y - m_panOrigin.y) / kPanDivisor;
  SetHScrollPos(ScrollPos(SB_HORZ) + dx);
  SetVScrollPos(ScrollPos(SB_VERT) + dy);
  Invalidate();
  m_nPanTimer = SetTimer(m_nPanTimer, kPanInterval);
}

void CDiagramEditWnd::OnKillFocus(CWnd* pNewWnd) {
  if (m_bPanning) SetPanning(FALSE);
  CWnd::OnKillFocus(pNewWnd);
}

void CDiagramEditWnd::OnMouseMove(UINT nFlags, POINT point) {
  const CPoint where = ClientToVirtual(CPoint(point));
  if (where != g_lastPointer && m_pStore != nullptr && m_pStore->GetSize() > 0) {
    CString strTooltip;
    for (INT_PTR i = 0; i < m_pStore->GetSize(); ++i)
      if (m_pStore->GetAt(i)->GetTooltipAt(where, strTooltip)) break;
    if (!strTooltip.IsEmpty())
      m_tooltip.Show(this, point.x + kTooltipOffset, point.y + kTooltipOffset, strTooltip);
    else
      m_tooltip.Hide();
    g_lastPointer = where;
  }
  CWnd::OnMouseMove(nFlags, point);
}

void CDiagramEditWnd::OnObjectCommand(UINT nId) {
  if (m_pStore == nullptr) return;
  m_pStore->SendCommand(nId, TRUE, nullptr, this);
  Invalidate();
}

BOOL CDiagramEditWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (HCURSOR hCursor = GetCursor()) {
    ::SetCursor(hCursor);
    return TRUE;
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

HCURSOR CDiagramEditWnd::GetCursor() {
  const CPoint p = MessagePoint();
  if (m_bPanning) {
    const CPoint& o = m_panOrigin;
    if (p.x > o.x + kPanDeadZone) return m_panCursors[p.y > o.y + kPanDeadZone ? 3 : p.y < o.y - kPanDeadZone ? 1 : 2];
    if (p.x < o.x - kPanDeadZone) return m_panCursors[p.y > o.y + kPanDeadZone ? 5 : p.y < o.y - kPanDeadZone ? 7 : 6];
    return m_panCursors[p.y >= o.y ? 0 : 4];
  }
  if (m_nInteractMode == kModeDrawing) return ::LoadCursor(nullptr, IDC_CROSS);
  if (m_pStore == nullptr) return nullptr;
  HCURSOR hCursor = nullptr;
  for (INT_PTR i = 0; i < m_pStore->GetSize(); ++i) {
    CDiagramEntity* pEntity = m_pStore->GetAt(i);
    if (!pEntity->IsSelected()) continue;
    const int nHit = pEntity->HitTestRect(p, VirtualToClient(*pEntity->GetStoredRect()), FALSE);
    if (nHit != DEHT_NONE && nHit != DEHT_BODY) hCursor = pEntity->GetCursorFor(nHit);
  }
  if (hCursor != nullptr || !m_bPaperHandlesShown) return hCursor;
  // The paper's hit test works in paper units.
  const int nPaperHit = PaperHitTest(ClientToVirtual(p));
  return nPaperHit != DEHT_NONE && nPaperHit != DEHT_BODY ? GetPaperCursor(nPaperHit) : nullptr;
}
