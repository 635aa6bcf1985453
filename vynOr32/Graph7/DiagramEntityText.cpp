// The text entity and the tooltip window.
#include "vynor/Graph7/DiagramEntityText.h"

#include <cstdlib>
#include <memory>

// Draws a framed single line of text, and shows tooltips in a small child window. The tooltip
// starts out one pixel in size; DrawTip measures the text, moves the window to fit and then paints
// it.
IMPLEMENT_DYNAMIC(CDiagramEntityText, CDiagramEntityFramedBox)

CDiagramEntityText::CDiagramEntityText() : CDiagramEntityFramedBox(CSize(0, 0)) {
  SetType(u"text");
  SetTitle(u"Static Text");
  SetSizeLimits(CSize(32, 16), CSize(-1, 64));
}

void CDiagramEntityText::Draw(CDC* pDC, CRect rect) {
  DrawFrame(pDC, rect);
  CFont font;
  font.CreateFontIndirect(&GetFont(TRUE));
  pDC->SelectObject(&font);
  const COLORREF oldColor = pDC->SetTextColor(GetLineColor());
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  pDC->DrawText(GetTitle(), &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  pDC->SelectStockObject(SYSTEM_FONT);
  pDC->SetTextColor(oldColor);
  pDC->SetBkMode(nOldMode);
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
  // A CWnd can hold only one window, so the old one must go before Create.
  Hide();
  m_strText = strText;
  // The sign of y is dropped: -40 and 40 both place the top at 40.
  CRect rect(x, std::abs(y), x + 1, std::abs(y) + 1);
  rect.NormalizeRect();
  Create(nullptr, u"Tooltip", WS_CHILD | WS_VISIBLE | WS_BORDER, rect, pParent, 0);
}

void CDiagramTooltipWnd::Hide() {
  // Lets Show call this before any window exists.
  if (GetSafeHwnd() == nullptr) return;
  ShowWindow(SW_HIDE);
  DestroyWindow();
}

void CDiagramTooltipWnd::OnPaint() {
  // CPaintDC validates the update region; without it WM_PAINT would keep coming.
  CPaintDC dc(this);
  DrawTip(&dc);
}

void CDiagramTooltipWnd::DrawTip(CDC* pDC) {
  const UINT nOldAlign = pDC->SetTextAlign(0);
  pDC->SetBkMode(TRANSPARENT);
  CRect rect(0, 0, 0, 0);
  // DT_CALCRECT only sizes the rectangle and draws nothing.
  pDC->DrawText(m_strText, &rect, DT_CALCRECT | DT_SINGLELINE);
  rect.right += 4;
  rect.bottom += 4;
  CRect placed = rect;
  ClientToScreen(&placed);
  // MoveWindow expects a child's position in the parent's client coordinates.
  if (CWnd* pParent = GetParent()) pParent->ScreenToClient(&placed);
  // Steps back over the one-pixel border, since the position came from the client corner. Without
  // this the window would creep with each paint.
  placed.OffsetRect(-1, -1);
  MoveWindow(&placed, TRUE);
  pDC->FillRect(&rect, CBrush::FromHandle(::GetSysColorBrush(COLOR_INFOBK)));
  pDC->DrawText(m_strText, &rect, DT_LEFT | DT_TOP | DT_SINGLELINE);
  pDC->SetTextAlign(nOldAlign);
}
