// The text entity and the tooltip window.
#include "vynor/Graph7/DiagramEntityText.h"

#include <algorithm>
#include <memory>

IMPLEMENT_DYNAMIC(CDiagramEntityText, CDiagramEntity)

namespace {

constexpr INT_PTR kTextFields = 13;

}  // namespace

CDiagramEntityText::CDiagramEntityText() {
  SetType(u"text");
  SetTitle(u"Static Text");
  SetSizeLimits(CSize(32, 16), CSize(-1, 64));
}

void CDiagramEntityText::SetTitle(const CString& strTitle) {
  CDiagramEntity::SetTitle(strTitle);
  SetName(strTitle);
  m_textSize = MeasureText(GetFont(FALSE), u" " + strTitle + u" ");
}

void CDiagramEntityText::FitToContent(BOOL) {
  const CRect* pRect = GetStoredRect();
  const LONG nWidth = std::max(m_cornerSize.cx, Up4(m_textSize.cx));
  const LONG nHeight = std::max(m_cornerSize.cy, Up4(m_textSize.cy));
  SetRect(pRect->left, pRect->top, pRect->left + nWidth, pRect->top + nHeight);
}

void CDiagramEntityText::Draw(CDC* pDC, CRect rect) {
  if (m_byFrame != 0) {
    CPen pen(PS_SOLID, 1, m_lineColor);
    CBrush brush(m_fillColor);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    pDC->RoundRect(&rect, CPoint(m_cornerSize.cx, m_cornerSize.cy));
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
  }
  CFont font;
  font.CreateFontIndirect(&GetFont(TRUE));
  pDC->SelectObject(&font);
  const COLORREF oldColor = pDC->SetTextColor(m_lineColor);
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  pDC->DrawText(GetTitle(), &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  pDC->SelectStockObject(SYSTEM_FONT);
  pDC->SetTextColor(oldColor);
  pDC->SetBkMode(nOldMode);
}

CString CDiagramEntityText::WriteText() {
  CString strLine;
  strLine.Format(u"%s,%d,%d,%d,%d,%d;", static_cast<LPCTSTR>(FormatFields()), m_byFrame, m_cornerSize.cx,
                 m_cornerSize.cy, m_fillColor, m_lineColor);
  return strLine;
}

BOOL CDiagramEntityText::ReadFromText(const CString& strLine) {
  CFieldSplitter fields;
  if (!ReadWithFields(strLine, kTextFields, fields)) return FALSE;
  LONG nFrame = 0;
  fields.GetInt(8, nFrame);
  m_byFrame = static_cast<BYTE>(nFrame);
  fields.GetInt(9, m_cornerSize.cx);
  fields.GetInt(10, m_cornerSize.cy);
  fields.GetInt(11, m_fillColor);
  fields.GetInt(12, m_lineColor);
  return TRUE;
}

CDiagramEntity* CDiagramEntityText::CreateFromText(const CString& strLine) {
  auto pEntity = std::make_unique<CDiagramEntityText>();
  return pEntity->ReadFromText(strLine) ? pEntity.release() : nullptr;
}

// ---- CDiagramTooltipWnd ----

BEGIN_MESSAGE_MAP(CDiagramTooltipWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CDiagramTooltipWnd::Show(CWnd* pParent, int x, int y, const CString& strText) {
  Hide();
  m_strText = strText;
  CRect rect(x, std::abs(y), x + 1, std::abs(y) + 1);
  rect.NormalizeRect();
  Create(nullptr, u"Tooltip", WS_CHILD | WS_VISIBLE | WS_BORDER, rect, pParent, 0);
}

void CDiagramTooltipWnd::Hide() {
  if (GetSafeHwnd() == nullptr) return;
  ShowWindow(SW_HIDE);
  DestroyWindow();
}

void CDiagramTooltipWnd::OnPaint() {
  CPaintDC dc(this);
  DrawTip(&dc);
}

void CDiagramTooltipWnd::DrawTip(CDC* pDC) {
  const UINT nOldAlign = pDC->SetTextAlign(0);
  pDC->SetBkMode(TRANSPARENT);
  CRect rect(0, 0, 0, 0);
  pDC->DrawText(m_strText, &rect, DT_CALCRECT | DT_SINGLELINE);
  rect.right += 4;
  rect.bottom += 4;
  CRect placed = rect;
  ClientToScreen(&placed);
  if (CWnd* pParent = GetParent()) pParent->ScreenToClient(&placed);
  placed.OffsetRect(-1, -1);
  MoveWindow(&placed, TRUE);
  pDC->FillRect(&rect, CBrush::FromHandle(::GetSysColorBrush(COLOR_INFOBK)));
  pDC->DrawText(m_strText, &rect, DT_LEFT | DT_TOP | DT_SINGLELINE);
  pDC->SetTextAlign(nOldAlign);
}
