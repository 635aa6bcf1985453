#include "qvtools/QV_DrawHelp.h"

#include <cmath>

#include "qvtools/QV_NumberParse.h"

namespace {

constexpr int kHollowStyle = 11;

// The text's size as drawn with the format into a copy of the rectangle.
CSize Measure(CDC* pDC, const CString& text, const CRect& rect, UINT format) {
  CRect calc(rect);
  pDC->DrawText(text, &calc, format | DT_CALCRECT);
  return calc.Size();
}

// Rebuilds the text so that no line is wider than the rectangle: a character that makes the
// text built so far too wide goes on a new line.
CString BreakInsideWords(CDC* pDC, const CString& text, const CRect& rect, UINT format) {
  CString built;
  for (int i = 0; i < text.GetLength(); ++i) {
    CString trial = built + text[i];
    if (Measure(pDC, trial, rect, format).cx > rect.Width()) {
      built += u"\r\n";
      built += text[i];
    } else {
      built = trial;
    }
  }
  return built;
}

}  // namespace

void DrawTextLinebreak(CDC* pDC, CString strText, CRect rect, UINT nFormat, UINT nVAlign, int nBreak) {
  const UINT format = nFormat | DT_NOCLIP | (nBreak ? DT_WORDBREAK : 0);
  strText.Replace(u"\\n", u"\r\n");
  CSize size = Measure(pDC, strText, rect, format);
  if (nBreak && size.cx > rect.Width()) {
    strText = BreakInsideWords(pDC, strText, rect, format);
    size = Measure(pDC, strText, rect, format);
  }
  CRect draw(rect);
  if (nVAlign == DT_VCENTER) {
    draw.top = rect.top + (rect.Height() - size.cy) / 2;
  } else if (nVAlign == DT_BOTTOM) {
    draw.top = rect.bottom - size.cy;
  }
  if (size.cy > rect.Height() || size.cx > rect.Width()) {
    CRgn clip;
    clip.Attach(QV_CreateRectClipRgn(pDC, rect.left, rect.top, rect.right, rect.bottom));
    CClipState state(pDC, &clip);
    pDC->DrawText(strText, &draw, format);
  } else {
    pDC->DrawText(strText, &draw, format);
  }
}

void DrawRotatedText(CDC* pDC, CString strText, CRect& rect, double dAngle, UINT nOptions) {
  const double rad = 3.14159265359 * 2 / 360 * dAngle;
  SIZE extent{};
  ::GetTextExtentExPoint(pDC->GetSafeHdc(), strText.GetString(), strText.GetLength(), 0, nullptr, nullptr, &extent);
  const int hx = extent.cx / 2;
  const int hy = extent.cy / 2;
  // Where the text's centre lies from its reference point (the top-left corner of the turned
  // cell): the half extent turned counterclockwise on a screen whose y axis points down.
  const int dx = static_cast<int>(std::cos(rad) * hx + std::sin(rad) * hy);
  const int dy = static_cast<int>(std::cos(rad) * hy - std::sin(rad) * hx);
  pDC->SetBkMode(TRANSPARENT);
  pDC->ExtTextOut(rect.left + rect.Width() / 2 - dx, rect.top + rect.Height() / 2 - dy, nOptions, &rect, strText,
                  nullptr);
}

void QV_LPtoDP(CDC* pDC, POINT* pPoints, int nCount) {
  const CPoint origin = pDC->SetViewportOrg(0, 0);
  pDC->SetViewportOrg(origin);
  for (int i = 0; i < nCount; ++i) {
    pPoints[i].x += origin.x;
    pPoints[i].y += origin.y;
  }
}

void QV_LPtoDP(CDC* pDC, RECT* pRect) { QV_LPtoDP(pDC, reinterpret_cast<POINT*>(pRect), 2); }

HRGN QV_CreateRectClipRgn(CDC* pDC, int nLeft, int nTop, int nRight, int nBottom) {
  RECT r{nLeft, nTop, nRight, nBottom};
  QV_LPtoDP(pDC, &r);
  return ::CreateRectRgnIndirect(&r);
}

CClipState::CClipState(CDC* pDC, CRgn* pRgn) : m_pDC(pDC) {
  m_rgnSaved.CreateRectRgn(0, 0, 0, 0);
  m_bHadClip = ::GetClipRgn(pDC->GetSafeHdc(), m_rgnSaved) == 1;
  if (pRgn) Set(pRgn);
}

CClipState::~CClipState() { Restore(); }

int CClipState::Set(CRgn* pRgn) {
  if (pRgn && m_bHadClip) pRgn->CombineRgn(pRgn, &m_rgnSaved, RGN_AND);
  m_bChanged = true;
  return m_pDC->SelectClipRgn(pRgn);
}

void CClipState::Restore() {
  if (!m_bChanged) return;
  m_pDC->SelectClipRgn(m_bHadClip ? &m_rgnSaved : nullptr);
  m_bChanged = false;
}

extern "C" BOOL c_GrafikRand(void*, HDC hDC, RECT* pRect, int nMode, int nThick) {
  HPEN grey = ::CreatePen(PS_SOLID, 1, RGB(0x81, 0x81, 0x81));
  HGDIOBJ white = ::GetStockObject(WHITE_PEN);
  HGDIOBJ upperLeft = nMode == 0 ? white : nMode == 1 ? static_cast<HGDIOBJ>(grey) : nullptr;
  HGDIOBJ lowerRight = nMode == 0 ? static_cast<HGDIOBJ>(grey) : nMode == 1 ? white : nullptr;
  HGDIOBJ old = ::GetCurrentObject(hDC, OBJ_PEN);
  const RECT& r = *pRect;
  for (int i = 0; i < nThick; ++i) {
    if (upperLeft) ::SelectObject(hDC, upperLeft);
    ::MoveToEx(hDC, r.left + i, r.bottom - i, nullptr);
    ::LineTo(hDC, r.left + i, r.top + i);
    ::LineTo(hDC, r.right - i, r.top + i);
    if (lowerRight) ::SelectObject(hDC, lowerRight);
    ::MoveToEx(hDC, r.left + i, r.bottom - i, nullptr);
    ::LineTo(hDC, r.right - i, r.bottom - i);
    ::LineTo(hDC, r.right - i, r.top + i);
  }
  ::SelectObject(hDC, old);
  ::DeleteObject(grey);
  return TRUE;
}

extern "C" HBRUSH MyBrush(COLORREF color, UINT_PTR nStyleOrBitmap, int nPattern) {
  if (nPattern) return ::CreatePatternBrush(reinterpret_cast<HBITMAP>(nStyleOrBitmap));
  if (nStyleOrBitmap == kHollowStyle) return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  return ::CreateSolidBrush(color);
}

extern "C" void c_funktionToGlobal(const QV_ViewWorld* pView, int nCount, POINT* pPoints) {
  if (!pView || !pPoints) return;
  const LONG width = pView->rcClient.right - pView->rcClient.left;
  const LONG height = pView->rcClient.bottom - pView->rcClient.top;
  for (int i = 0; i < nCount; ++i) {
    if (width != 0)
      pPoints[i].x = FunktionRoundLong(pPoints[i].x * (pView->dXTo - pView->dXFrom) / width + pView->dXFrom);
    if (height != 0)
      pPoints[i].y = FunktionRoundLong(pPoints[i].y * (pView->dYTo - pView->dYFrom) / height + pView->dYFrom);
  }
}

extern "C" void c_funktionToClient(const QV_ViewWorld* pView, int nCount, POINT* pPoints) {
  if (!pView || !pPoints) return;
  const double spanX = pView->dXTo - pView->dXFrom;
  const double spanY = pView->dYTo - pView->dYFrom;
  const LONG width = pView->rcClient.right - pView->rcClient.left;
  const LONG height = pView->rcClient.bottom - pView->rcClient.top;
  for (int i = 0; i < nCount; ++i) {
    if (spanX != 0) pPoints[i].x = FunktionRoundLong((pPoints[i].x - pView->dXFrom) * width / spanX);
    if (spanY != 0) pPoints[i].y = FunktionRoundLong((pPoints[i].y - pView->dYFrom) * height / spanY);
  }
}
