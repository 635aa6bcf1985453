// Drawing, fitting and the text form of the step and transition entities.
#include "vynor/Graph7/DiagramEntityStep.h"

#include <algorithm>
#include <memory>

// Draws the steps and transitions of a chain together with the lines that join them. Each Draw
// paints its own body first, then runs from the middle of its bottom edge to the top of its
// successors, which SuccessorPoint converts to device pixels. A transition measures its texts when
// the title is set, and FitToContent later builds the size from those stored measurements.
IMPLEMENT_DYNAMIC(CDiagramEntityStep, CDiagramEntityFramedBox)
IMPLEMENT_DYNAMIC(CDiagramEntityTransition, CDiagramEntity)

namespace {

// The last two of the ten fields, at indexes 8 and 9, are the colours in the order WriteText
// appends them.
constexpr INT_PTR kTransitionFields = 10;
constexpr LONG kBoldWeight = 700;

// The font made bold and its height scaled by the factor.
LOGFONT Bold(LOGFONT font, double dFactor) {
  // The sign of lfHeight survives the scaling, which matters because GDI reads negative and
  // positive heights differently. The cast cuts towards zero: -13 times 1.5 gives -19.
  font.lfHeight = static_cast<LONG>(font.lfHeight * dFactor);
  font.lfWeight = kBoldWeight;
  return font;
}

// Cuts the fraction off, so small distances can vanish: 2 at zoom 0.25 becomes 0.
LONG Zoomed(double dValue, double dZoom) { return static_cast<LONG>(dValue * dZoom); }

// Where a line to a successor ends: the middle of its top side, in device pixels.
CPoint SuccessorPoint(const CObject* pSuccessor, double dZoom) {
  // The cast is unchecked, so the successor lists must hold nothing but diagram entities.
  const auto* pEntity = static_cast<const CDiagramEntity*>(pSuccessor);
  const CRect rect = pEntity->GetRect();
  // Halving as a double keeps the half unit until after zooming: edges 10 and 21 at zoom 2 give
  // 31, not 30.
  return CPoint(Zoomed((rect.left + rect.right) / 2.0, dZoom), Zoomed(pEntity->GetAbsTop(), dZoom));
}

CString Numbered(LPCTSTR pszFormat, LONG nNumber) {
  CString strText;
  strText.Format(pszFormat, nNumber);
  return strText;
}

}  // namespace

// ---- CDiagramEntityStep ----

CDiagramEntityStep::CDiagramEntityStep() : CDiagramEntityFramedBox(CSize(32, 32)) {
  SetType(u"text");
  SetTitle(u"Graph7 Step");
  SetSizeLimits(CSize(96, 48), CSize(96, 48));
}

void CDiagramEntityStep::Draw(CDC* pDC, CRect rect) {
  const double z = GetZoom();
  DrawFrame(pDC, rect);

  CRect upper = rect;
  // The number goes in the upper half and the title in the lower. With an odd height the lower
  // half gets the extra pixel.
  upper.bottom = rect.top + rect.Height() / 2;
  CRect lower = rect;
  lower.top = upper.bottom;
  const COLORREF oldColor = pDC->SetTextColor(GetLineColor());
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  CFont bold;
  const LOGFONT boldFont = Bold(GetFont(TRUE), 1.5);
  bold.CreateFontIndirect(&boldFont);
  pDC->SelectObject(&bold);
  pDC->DrawText(Numbered(u"S%u", static_cast<LONG>(m_dwStepNumber)), &upper,
                DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
  CFont plain;
  plain.CreateFontIndirect(&GetFont(TRUE));
  pDC->SelectObject(&plain);
  pDC->DrawText(GetTitle(), &lower, DT_CENTER | DT_TOP | DT_NOPREFIX);
  // Takes the local font out of the device context before its destructor deletes it.
  pDC->SelectStockObject(SYSTEM_FONT);
  pDC->SetBkMode(nOldMode);
  pDC->SetTextColor(oldColor);

  CPen black(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* pOldPen = pDC->SelectObject(&black);
  const CPoint s((rect.left + rect.right) / 2, rect.bottom);
  if (m_successors.GetCount() == 1) {
    const CPoint t = SuccessorPoint(m_successors.GetHead(), z);
    pDC->MoveTo(s);
    // At zoom 1, from (100,50) to (200,90), the bars lie at y 86 and 84. The pen stops at
    // (200,84), and the shared LineTo below closes the gap down to the successor. Without a jog
    // that same call draws the whole line.
    if (t.x != s.x) {
      // A jog with a double horizontal line above the successor.
      const LONG y1 = t.y - Zoomed(4, z);
      pDC->LineTo(s.x, y1);
      pDC->LineTo(t.x, y1);
      pDC->LineTo(t);
      const LONG y2 = y1 - Zoomed(2, z);
      pDC->MoveTo(s.x, y2);
      pDC->LineTo(t.x, y2);
    }
    pDC->LineTo(t);
  } else if (m_successors.GetCount() > 1) {
    pDC->MoveTo(s);
    for (POSITION pos = m_successors.GetHeadPosition(); pos != nullptr;) {
      const CPoint t = SuccessorPoint(m_successors.GetNext(pos), z);
      // A successor to the left gets its bars 16 units above it instead of 4, and ends the loop.
      if (t.x < s.x) {
        const LONG y1 = t.y - Zoomed(16, z);
        pDC->LineTo(s.x, y1);
        pDC->LineTo(t.x, y1);
        pDC->LineTo(t);
        pDC->MoveTo(s.x, y1 - Zoomed(2, z));
        pDC->LineTo(t.x, y1 - Zoomed(2, z));
        break;
      }
      const CPoint a(t.x, t.y - Zoomed(4, z));
      pDC->LineTo(a);
      pDC->LineTo(t);
      // Goes back to the branch point, so the next line starts there and not at the step. With
      // tops at the same height this gives one horizontal rail with a drop to each successor.
      pDC->MoveTo(a);
    }
  }
  pDC->SelectObject(pOldPen);
}

CDiagramEntity* CDiagramEntityStep::CreateFromText(const CString& strLine) {
  auto pEntity = std::make_unique<CDiagramEntityStep>();
  return pEntity->ReadFromText(strLine) ? pEntity.release() : nullptr;
}

// ---- CDiagramEntityTransition ----

CDiagramEntityTransition::CDiagramEntityTransition() {
  SetType(u"transition");
  SetTitle(u"Graph7 Transition");
  SetSizeLimits(CSize(96, 16), CSize(96, 64));
}

// Stores the text sizes for FitToContent. The label is measured with the transition number as it
// stands at this call.
void CDiagramEntityTransition::SetTitle(const CString& strTitle) {
  CDiagramEntity::SetTitle(strTitle);
  SetName(strTitle);
  m_labelSize = MeasureText(Bold(GetFont(FALSE), 1.25), Numbered(u"T%u", m_nTransitionNumber));
  m_titleSize = MeasureText(GetFont(FALSE), strTitle);
}

void CDiagramEntityTransition::FitToContent(BOOL) {
  const CRect* pRect = GetStoredRect();
  // Twice the wider text leaves room for it on one side of the centre line, where Draw puts the
  // number. A title of 50x13 and a label of 20x16 give 100 by 29 before Up4.
  const LONG nWidth = Up4(2 * std::max(m_titleSize.cx, m_labelSize.cx));
  LONG nHeight = Up4(m_titleSize.cy + m_labelSize.cy);
  // Matches the 12 units that Draw uses for the end circle.
  if (m_bEnd) nHeight += 12;
  if (m_dwJumpTarget != 0) nHeight += Up4(m_labelSize.cx);
  SetRect(pRect->left, pRect->top, pRect->left + nWidth, pRect->top + nHeight);
}

void CDiagramEntityTransition::Draw(CDC* pDC, CRect rect) {
  const double z = GetZoom();
  const LONG cx = (rect.left + rect.right) / 2;
  CPen pen(PS_SOLID, 1, m_lineColor);
  CBrush brush(m_lineColor);
  CPen* pOldPen = pDC->SelectObject(&pen);
  CBrush* pOldBrush = pDC->SelectObject(&brush);
  CFont label;
  const LOGFONT labelFont = Bold(GetFont(TRUE), 1.5);
  label.CreateFontIndirect(&labelFont);
  // Where the vertical line stops: the bottom edge, the top of the end circle or the top of the
  // jump block. The jump is tested last, so it wins when both are set.
  LONG nLinkEnd = rect.bottom;
  if (m_bEnd) {
    const LONG h = Zoomed(12, z);
    const CRect circle(cx - h / 2, rect.bottom - h, cx + h / 2, rect.bottom);
    pDC->Ellipse(&circle);
    nLinkEnd = circle.top;
  }
  if (m_dwJumpTarget != 0) {
    // An arrow down and the number of the step jumped to.
    const LONG h = Zoomed(Up4(m_labelSize.cy), z);
    const CRect block(rect.left, rect.bottom - h, rect.right, rect.bottom);
    nLinkEnd = block.top;
    pDC->MoveTo(cx, block.top);
    pDC->LineTo(cx, rect.bottom);
    const POINT arrow[] = {{cx - h / 4, rect.bottom - h / 2}, {cx, rect.bottom}, {cx + h / 4, rect.bottom - h / 2}};
    pDC->Polygon(arrow, 3);
    pDC->SelectObject(&label);
    CRect text(cx + h / 4 + 1, block.top, rect.right, rect.bottom);
    pDC->DrawText(Numbered(u"S%u", static_cast<LONG>(m_dwJumpTarget)), &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // Drawn only now because both tests above can shorten the line.
  pDC->MoveTo(cx, rect.top);
  pDC->LineTo(cx, nLinkEnd);

  CPen bar(PS_SOLID, 3, m_lineColor);
  pDC->SelectObject(&bar);
  const LONG y = (rect.top + rect.bottom) / 2;
  pDC->MoveTo(cx - Zoomed(10, z), y);
  pDC->LineTo(cx + Zoomed(10, z), y);

  const COLORREF oldColor = pDC->SetTextColor(m_lineColor);
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  pDC->SelectObject(&label);
  CRect number(cx + Zoomed(10, z), rect.top, rect.right, rect.bottom);
  pDC->DrawText(Numbered(u"T%ld", m_nTransitionNumber), &number, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  pDC->SetBkMode(nOldMode);
  pDC->SetTextColor(oldColor);

  CPen black(PS_SOLID, 1, RGB(0, 0, 0));
  pDC->SelectObject(&black);
  const CPoint s(cx, rect.bottom);
  if (m_successors.GetCount() == 1) {
    const CPoint t = SuccessorPoint(m_successors.GetHead(), z);
    pDC->MoveTo(s);
    if (t.x != s.x) {
      pDC->LineTo(s.x, t.y - Zoomed(4, z));
      pDC->LineTo(t.x, t.y - Zoomed(4, z));
      pDC->LineTo(t);
    }
    // After a jog the pen is already at t and this adds nothing; otherwise it draws the whole
    // straight line.
    pDC->LineTo(t);
  } else if (m_successors.GetCount() > 1) {
    // A double horizontal line half way down, with a drop to every step.
    CPoint p = s;
    pDC->MoveTo(s);
    for (POSITION pos = m_successors.GetHeadPosition(); pos != nullptr;) {
      const CPoint t = SuccessorPoint(m_successors.GetNext(pos), z);
      // At zoom 1, from (100,50) to tops at (100,90) and (200,90), m is 70 and the rails lie at y
      // 69 and 71. The pen carries the upper rail from a to a, while p remembers where the lower
      // rail goes on.
      const LONG m = (s.y + t.y) / 2;
      const CPoint a(t.x, static_cast<LONG>(m - z));
      const CPoint b(t.x, static_cast<LONG>(m + z));
      pDC->LineTo(a);
      pDC->LineTo(t);
      pDC->MoveTo(p);
      pDC->LineTo(b);
      pDC->MoveTo(a);
      p = b;
    }
  }
  // The local pens, brush and font must be out of the device context before they are destroyed.
  pDC->SelectObject(pOldPen);
  pDC->SelectObject(pOldBrush);
  pDC->SelectStockObject(SYSTEM_FONT);
}

CString CDiagramEntityTransition::WriteText() {
  CString strLine;
  strLine.Format(u"%s,%d,%d;", static_cast<LPCTSTR>(FormatFields()), m_fillColor, m_lineColor);
  return strLine;
}

BOOL CDiagramEntityTransition::ReadFromText(const CString& strLine) {
  CFieldSplitter fields;
  if (!ReadWithFields(strLine, kTransitionFields, fields)) return FALSE;
  fields.GetInt(8, m_fillColor);
  fields.GetInt(9, m_lineColor);
  return TRUE;
}

CDiagramEntity* CDiagramEntityTransition::CreateFromText(const CString& strLine) {
  auto pEntity = std::make_unique<CDiagramEntityTransition>();
  return pEntity->ReadFromText(strLine) ? pEntity.release() : nullptr;
}
