/*
 * Shows small popup windows with text just above an anchor rectangle. CreateStatus makes a
 * disabled window of size zero, lets Layout measure the text and set m_rcWindow, and then moves
 * and shows it without activating it. Painting goes through OnPaint to PaintContent, which the
 * derived classes fill in with the same font that Layout measured with. The plain text windows
 * keep one text fixed at construction, while CKnlStatusWnd reads its variable afresh for layout
 * and painting and follows changes through Update.
 */
#include "vynor/App/StatusWnd.h"

#include <algorithm>

#include "platform/ui.h"
#include "vynor/App/Vynor.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktBase.h"
#include "vynor/vynFunctions/FunktionTexts.h"

IMPLEMENT_DYNAMIC(CInfoStatusWnd, CWnd)
IMPLEMENT_DYNAMIC(CKnlStatusWnd, CInfoStatusWnd)
IMPLEMENT_DYNAMIC(CBildStatusWnd, CInfoStatusWnd)
IMPLEMENT_DYNAMIC(CFktStatusWnd, CInfoStatusWnd)

BEGIN_MESSAGE_MAP(CInfoStatusWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

constexpr int kEdgeGap = 2;
constexpr int kTextLeft = 4;
constexpr int kTextTop = 1;
constexpr int kStatusTextChars = 80;
// Status bits that are never listed: 21 and 22, and 32 to 39.
constexpr ULONGLONG kUnlistedBits = 0x600000ull | (0xFFull << 32);
constexpr ULONGLONG kStatusBit29 = 1ull << 29;

// The registered class name is shared by all status windows; the function-local static is created
// on first use.
CString& StatusWindowClass() {
  static CString name;
  return name;
}

int MainFrameHeight() {
  CVynor* pApp = CVynor::Get();
  return pApp != nullptr ? pApp->GetScreenHeight() : GetSystemMetrics(SM_CYSCREEN);
}

}  // namespace

// ---- CInfoStatusWnd ----

CInfoStatusWnd::CInfoStatusWnd(CProjekt* pProjekt, CWnd* pParent, const RECT& anchor)
    : m_pProjekt(pProjekt), m_pParent(pParent), m_rcAnchor(anchor), m_rcWindow(0, 0, 0, 0) {}

// Registers the light grey window class on first use, and again if the stored name is no longer
// known to the system. The WNDCLASS serves only as the output of that test.
BOOL CInfoStatusWnd::PreCreateWindow(CREATESTRUCT& cs) {
  CString& name = StatusWindowClass();
  WNDCLASS wc = {};
  if (name.IsEmpty() || !::GetClassInfo(AfxGetInstanceHandle(), name, &wc))
    name = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  cs.lpszClass = name;
  return CWnd::PreCreateWindow(cs);
}

BOOL CInfoStatusWnd::CreateStatus() {
  HWND hOwner = m_pParent != nullptr ? m_pParent->GetSafeHwnd() : nullptr;
  // WS_DISABLED keeps mouse and keyboard input away from the window, so it cannot take the focus
  // from the view below.
  if (!CreateEx(WS_EX_STATICEDGE, nullptr, u"", WS_POPUP | WS_DISABLED, 0, 0, 0, 0, hOwner, nullptr)) return FALSE;
  Layout();
  MoveWindow(m_rcWindow, TRUE);
  ShowWindow(SW_SHOWNOACTIVATE);
  return TRUE;
}

// Shifts m_rcWindow back into view without changing its size; without a parent window it stays
// where it is. With a parent edge at 800, a window from 700 to 850 moves by 800 - 2 - 850 = -52 to
// 648 to 798. The right edge is tested after the left one and so decides for a window wider than
// its parent.
void CInfoStatusWnd::Layout() {
  if (m_pParent == nullptr || m_pParent->GetSafeHwnd() == nullptr) return;
  CRect parent;
  m_pParent->GetClientRect(&parent);
  m_pParent->ClientToScreen(&parent);
  if (m_rcWindow.top < 0) m_rcWindow.OffsetRect(0, parent.top + kEdgeGap - m_rcWindow.top);
  if (m_rcWindow.left < parent.left) m_rcWindow.OffsetRect(parent.left + kEdgeGap - m_rcWindow.left, 0);
  if (m_rcWindow.right > parent.right) m_rcWindow.OffsetRect(parent.right - kEdgeGap - m_rcWindow.right, 0);
  // A window that reaches below the limit is not pushed up by the excess but moved to the top of
  // the parent.
  if (m_rcWindow.bottom > MainFrameHeight()) m_rcWindow.OffsetRect(0, parent.top + kEdgeGap - m_rcWindow.top);
}

void CInfoStatusWnd::PaintContent(CDC&) {}

void CInfoStatusWnd::OnPaint() {
  CPaintDC dc(this);
  PaintContent(dc);
}

// The caller supplies the font object because a DC only borrows what is selected into it; the font
// has to live as long as text is measured or drawn. If it cannot be created, the DC keeps its
// current font.
void CInfoStatusWnd::SelectTextFont(CDC& dc, CFont& font) {
  LOGFONT lf = {};
  // A negative height asks for a character height of 13 pixels rather than a cell height.
  lf.lfHeight = -13;
  lf.lfWeight = FW_NORMAL;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
  const std::u16string face = u"MS Sans Serif";
  // copy adds no terminator; the zeroed LOGFONT provides it.
  face.copy(lf.lfFaceName, face.size());
  if (font.CreateFontIndirect(&lf)) dc.SelectObject(&font);
}

// In a zoomed CBildView the anchor is scaled relative to the client origin, hence the way to
// client coordinates and back. At zoom 1.5 a client point of 100, 40 becomes 150, 60.
CPoint CInfoStatusWnd::AnchorPoint() const {
  CPoint point = m_rcAnchor.TopLeft();
  auto* pView = dynamic_cast<CBildView*>(m_pParent);
  float fX = 1.0f, fY = 1.0f;
  if (pView == nullptr || !pView->GetZoom(fX, fY) || (fX == 1.0f && fY == 1.0f)) return point;
  pView->ScreenToClient(&point);
  point.x = static_cast<LONG>(static_cast<float>(point.x) * fX);
  point.y = static_cast<LONG>(static_cast<float>(point.y) * fY);
  pView->ClientToScreen(&point);
  return point;
}

// Sets the rectangle upwards from the anchor. Anchor 100, 200 with text of 60 by 13 and three
// lines gives bottom 198, top 198 - 39 - 3 = 156, left 100 and right 168.
void CInfoStatusWnd::PlaceAboveAnchor(CSize text, int nLines) {
  const CPoint anchor = AnchorPoint();
  m_rcWindow.left = anchor.x;
  m_rcWindow.bottom = anchor.y - kEdgeGap;
  m_rcWindow.top = m_rcWindow.bottom - text.cy * nLines - 3;
  m_rcWindow.right = m_rcWindow.left + text.cx + 8;
  // The qualified call picks the base version, which only corrects the position. A virtual call
  // would land in the derived Layout, which calls this method, and never end.
  CInfoStatusWnd::Layout();
}

// ---- the text windows ----

void CTextStatusWnd::Layout() {
  // A DC without a window is enough for measuring, so the layout does not depend on this window's
  // size.
  CClientDC dc(nullptr);
  CFont font;
  SelectTextFont(dc, font);
  PlaceAboveAnchor(dc.GetTextExtent(m_strText), 1);
}

void CTextStatusWnd::PaintContent(CDC& dc) {
  CFont font;
  SelectTextFont(dc, font);
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(kTextLeft, kTextTop, m_strText);
}

// The point becomes an empty rectangle whose top left corner serves as the anchor, and the text is
// translated once, here.
CBildStatusWnd::CBildStatusWnd(CProjekt* pProjekt, CWnd* pParent, POINT anchor, const CString& text)
    : CTextStatusWnd(pProjekt, pParent, CRect(anchor, anchor), pProjekt != nullptr ? pProjekt->Translate(text) : text) {}

namespace {

// A missing function and one that returns an empty text both give the "not linked" message, so the
// window has something to show.
CString FunctionText(CFktBase* pFunction) {
  CString text;
  if (pFunction != nullptr) pFunction->GetParamText(text);
  if (text.IsEmpty()) text.LoadString(IDS_FUNKTION_NOT_LINKED);
  return text;
}

}  // namespace

CFktStatusWnd::CFktStatusWnd(CProjekt* pProjekt, CWnd* pParent, const RECT& anchor, CFktBase* pFunction)
    : CTextStatusWnd(pProjekt, pParent, anchor, FunctionText(pFunction)) {}

// ---- CKnlStatusWnd ----

CKnlStatusWnd::CKnlStatusWnd(CProjekt* pProjekt, CWnd* pParent, const RECT& anchor, CVariableRT* pVariable,
                             BOOL bShowStatus)
    : CInfoStatusWnd(pProjekt, pParent, anchor), m_bShowStatus(bShowStatus), m_pVariable(pVariable) {}

ULONGLONG CKnlStatusWnd::Status() const {
  if (m_pVariable == nullptr) return 0;
  // The cast comes before the shift because shifting a 32 bit value by 32 is undefined. An
  // extended value of 1 thus sets bit 32.
  return (static_cast<ULONGLONG>(m_pVariable->GetStatusExtValue()) << 32) | m_pVariable->GetStatusValue();
}

CString CKnlStatusWnd::DisplayText() const {
  if (m_pVariable == nullptr) return CString();
  CString name, value;
  m_pVariable->GetDisplayName(name, -1);
  m_pVariable->GetDisplayValueText(value);
  const CString text = name + u": " + value;
  return m_pProjekt != nullptr ? m_pProjekt->Translate(text) : text;
}

// Fills texts in ascending bit order and returns its address, so a call can stand inside an
// expression. The list stays empty if the status is not to be shown, or if the variable has no
// value and bit 29 is clear.
CStringArray* CKnlStatusWnd::StatusTexts(CStringArray& texts) const {
  texts.RemoveAll();
  const ULONGLONG ullStatus = Status();
  if (!m_bShowStatus || m_pProjekt == nullptr || m_pVariable == nullptr) return &texts;
  if (!m_pVariable->HasValue() && (ullStatus & kStatusBit29) == 0) return &texts;
  const ULONGLONG ullListed = ullStatus & ~kUnlistedBits;
  for (int nBit = 0; nBit < 64; ++nBit) {
    if ((ullListed & (1ull << nBit)) == 0) continue;
    WCHAR szText[kStatusTextChars + 1] = {};
    // Bits for which the project returns no text are left out, so the list can be shorter than the
    // number of set bits.
    if (m_pProjekt->GetStatusBitText(szText, kStatusTextChars + 1, nBit, FALSE) > 0) texts.Add(szText);
  }
  return &texts;
}

void CKnlStatusWnd::Layout() {
  CClientDC dc(nullptr);
  CFont font;
  SelectTextFont(dc, font);
  const CString text = DisplayText();
  // A blank stands in for an empty text so that the line still has a height.
  CSize size = dc.GetTextExtent(text.IsEmpty() ? CString(u" ") : text);
  CStringArray texts;
  // The condition refills texts at every test; the last refill leaves the array complete for the
  // line count below.
  for (INT_PTR i = 0; i < StatusTexts(texts)->GetSize(); ++i) size.cx = std::max(size.cx, dc.GetTextExtent(texts[i]).cx);
  m_nLines = 1 + static_cast<int>(texts.GetSize());
  PlaceAboveAnchor(size, m_nLines);
}

void CKnlStatusWnd::PaintContent(CDC& dc) {
  CFont font;
  SelectTextFont(dc, font);
  dc.SetBkMode(TRANSPARENT);
  CRect client;
  GetClientRect(&client);
  client.right -= 1;
  client.bottom -= 1;
  const CString text = DisplayText();
  const CString shown = text.IsEmpty() ? CString(u" ") : text;
  const int nLineHeight = dc.GetTextExtent(shown).cy;
  dc.TextOut(kTextLeft, kTextTop, shown);
  CStringArray texts;
  StatusTexts(texts);
  // The first status text stands one line above the bottom, each further one a line higher.
  for (INT_PTR i = 0; i < texts.GetSize(); ++i)
    dc.TextOut(kTextLeft, client.bottom - nLineHeight * static_cast<int>(i + 1), texts[i]);
  // Update compares against this value to find out whether the status lines on screen are out of
  // date.
  m_ullPaintedStatus = Status();
}

void CKnlStatusWnd::Update() {
  const CRect before = m_rcWindow;
  Layout();
  // Different status bits can lead to a rectangle of the same size, so an unchanged layout still
  // needs the comparison with the painted status.
  if (before == m_rcWindow) {
    if (m_bShowStatus && Status() != m_ullPaintedStatus) Invalidate(TRUE);
    return;
  }
  MoveWindow(m_rcWindow, TRUE);
}
