// The condition entities: inputs and operators, in ladder and function-block style.
#include "vynor/Graph7/DiagramEntityInput.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

// Lays out, evaluates and draws conditions as a tree: an operator is itself an input and holds
// further inputs or operators as operands. Layout and evaluation run from the leaves up, each
// operator first having its operands fit themselves and work out their state. Operand positions
// are relative to the operator, and drawing converts them to device coordinates with the zoom
// handed down the tree. Operands that belong to a store are deleted by it, the others by their
// operator.
IMPLEMENT_DYNAMIC(CDiagramEntityInput, CDiagramEntity)
IMPLEMENT_DYNAMIC(CDiagramEntityOperator, CDiagramEntityInput)

namespace {

// The eight common fields plus the negation and the state.
constexpr INT_PTR kInputFields = 10;
// The eight common fields plus the kind of operator.
constexpr INT_PTR kOperatorFields = 9;
constexpr LONG kLadder = 0;
constexpr LONG kFunctionBlock = 1;

// Draws a line in a pen of the colour and puts the previous pen back.
void ColoredLine(CDC* pDC, COLORREF color, CPoint from, CPoint to) {
  CPen pen(PS_SOLID, 1, color);
  CPen* pOld = pDC->SelectObject(&pen);
  pDC->MoveTo(from);
  pDC->LineTo(to);
  // The old pen must be back before the local one is destroyed.
  pDC->SelectObject(pOld);
}

}  // namespace

// ---- CDiagramEntityInput ----

CDiagramEntityInput::CDiagramEntityInput() {
  SetType(u"input");
  SetTitle(u"Input");
  // The limits come before the rectangle, since SetRect clamps to the limits in force.
  SetSizeLimits(CSize(32, 16), CSize(-1, -1));
  SetRect(0, 0, 32, 32);
  SetZoom(1.0);
  // Comes last because it fits the rectangle to the text size measured in SetTitle.
  SetDisplayStyle(kFunctionBlock);
}

void CDiagramEntityInput::SetTitle(const CString& strTitle) {
  CDiagramEntity::SetTitle(strTitle);
  m_textSize = MeasureText(GetFont(FALSE), u" " + strTitle + u" ");
}

void CDiagramEntityInput::SetColors(COLORREF colorNotFulfilled, COLORREF colorFulfilled, COLORREF colorOther) {
  m_colorNotFulfilled = colorNotFulfilled;
  m_colorFulfilled = colorFulfilled;
  m_colorOther = colorOther;
}

// The two styles need different sizes, so a change of style lays the entity out again.
void CDiagramEntityInput::SetDisplayStyle(SHORT nStyle) {
  m_nDisplayStyle = nStyle;
  FitToContent(TRUE);
}

COLORREF CDiagramEntityInput::ColorForState() const {
  if (m_nState == 0) return m_colorNotFulfilled;
  if (m_nState == 1) return m_colorFulfilled;
  return m_colorOther;
}

// In ladder style the left edge stays and the height depends on the font: 16 high gives 40. In
// function-block style the right edge is the fixed one, where the wire starts, so longer text
// grows to the left; the height is 24.
void CDiagramEntityInput::FitToContent(BOOL) {
  const CRect rect = *GetStoredRect();
  const LONG nWidth = Up4(m_textSize.cx);
  if (m_nDisplayStyle == kLadder)
    SetRect(rect.left, rect.top, rect.left + nWidth, rect.top + std::abs(GetFont(TRUE).lfHeight) + 24);
  else if (m_nDisplayStyle == kFunctionBlock)
    SetRect(rect.right - nWidth, rect.top, rect.right, rect.top + 24);
}

void CDiagramEntityInput::Draw(CDC* pDC, CRect rect) {
  if (m_nDisplayStyle != kLadder && m_nDisplayStyle != kFunctionBlock) return;
  const COLORREF color = ColorForState();
  CPen pen(PS_SOLID, 1, color);
  CPen* pOldPen = nullptr;
  CRect textRect = rect;
  UINT nFormat = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
  if (m_nDisplayStyle == kLadder) {
    // The contact: two bars 4 pixels apart, slanted through when negated.
    pOldPen = pDC->SelectObject(&pen);
    pDC->SelectStockObject(WHITE_BRUSH);
    const CRect band = ContactBand(rect);
    const LONG cx = (band.left + band.right) / 2;
    const LONG cy = (band.top + band.bottom) / 2;
    pDC->MoveTo(band.left, cy);
    pDC->LineTo(cx - 2, cy);
    pDC->MoveTo(cx - 2, band.bottom);
    pDC->LineTo(cx - 2, band.top);
    // The pen stands at the top of the left bar here. Either branch takes it to the bottom of the
    // right bar, drawing the slant on the way only when negated, and the next line then draws that
    // bar upwards.
    if (IsNegated())
      pDC->LineTo(cx + 2, band.bottom);
    else
      pDC->MoveTo(cx + 2, band.bottom);
    pDC->LineTo(cx + 2, band.top);
    pDC->MoveTo(cx + 2, cy);
    pDC->LineTo(rect.right, cy);
    // The title goes into the space above the contact, while in function-block style it fills the
    // whole rectangle, aligned to the right.
    textRect = CRect(rect.left, rect.top + 4, rect.right, band.top);
    nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
  }
  CFont font;
  font.CreateFontIndirect(&GetFont(TRUE));
  pDC->SelectObject(&font);
  const COLORREF oldColor = pDC->SetTextColor(color);
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  pDC->DrawText(GetTitle(), &textRect, nFormat);
  // Puts a stock font in place of the local one, which must not be selected when it is destroyed.
  pDC->SelectStockObject(SYSTEM_FONT);
  pDC->SetTextColor(oldColor);
  pDC->SetBkMode(nOldMode);
  if (pOldPen != nullptr) pDC->SelectObject(pOldPen);
}

// The point is in the same coordinates as the stored rectangle, so relative to the parent.
// Function-block style has one point for both sides: the stored rectangle (0, 4, 60, 28) gives
// (60, 16). In ladder style an unknown side gives (-1, -1).
CPoint CDiagramEntityInput::GetConnectionPoint(int nSide) const {
  const CRect rect = *const_cast<CDiagramEntityInput*>(this)->GetStoredRect();
  if (m_nDisplayStyle == kFunctionBlock) return CPoint(rect.right, (rect.top + rect.bottom) / 2);
  const CRect band = ContactBand(rect);
  const LONG cy = (band.top + band.bottom) / 2;
  if (nSide == kLeft) return CPoint(band.left, cy);
  if (nSide == kRight) return CPoint(band.right, cy);
  return CPoint(-1, -1);
}

CString CDiagramEntityInput::WriteText() {
  CString strLine;
  strLine.Format(u"%s,%d,%d;", static_cast<LPCTSTR>(FormatFields()), m_byNegated, m_nState);
  return strLine;
}

BOOL CDiagramEntityInput::ReadFromText(const CString& strLine) {
  CFieldSplitter fields;
  if (!ReadWithFields(strLine, kInputFields, fields)) return FALSE;
  LONG nNegated = 0;
  // Indices 8 and 9 follow the order in WriteText. The negation passes through a LONG because it
  // is stored as a BYTE.
  fields.GetInt(8, nNegated);
  m_byNegated = static_cast<BYTE>(nNegated);
  fields.GetInt(9, m_nState);
  return TRUE;
}

CDiagramEntity* CDiagramEntityInput::CreateFromText(const CString& strLine) {
  auto pEntity = std::make_unique<CDiagramEntityInput>();
  return pEntity->ReadFromText(strLine) ? pEntity.release() : nullptr;
}

// ---- CDiagramEntityOperator ----

CDiagramEntityOperator::CDiagramEntityOperator(LONG nKind) : m_nKind(nKind) {
  // Replaces the "input" type set by the base constructor; ReadFromText compares it with the
  // prefix of the line.
  SetType(u"operator");
  SetSizeLimits(CSize(32, 32), CSize(-1, -1));
}

// An operand in a store is deleted by that store, so only those without one are deleted here.
CDiagramEntityOperator::~CDiagramEntityOperator() {
  for (CDiagramEntityInput* pOperand : m_operands)
    if (pOperand->GetStore() == nullptr) delete pOperand;
}

// Accepts inputs and, because they derive from them, operators, which allows nesting; anything
// else is ignored. Attaching an operand again moves it to the end: it is appended first, then
// SetParentEntity detaches the earlier entry. Passing FALSE for bRelayout postpones the layout.
void CDiagramEntityOperator::AttachChild(CDiagramEntity* pChild, BOOL bRelayout) {
  if (pChild == nullptr || !pChild->IsKindOf(RUNTIME_CLASS(CDiagramEntityInput))) return;
  m_operands.push_back(static_cast<CDiagramEntityInput*>(pChild));
  pChild->SetParentEntity(this);
  if (bRelayout) FitToContent(TRUE);
  EvaluateStateColor();
}

void CDiagramEntityOperator::OnChildDetached(CDiagramEntity* pChild) {
  const auto it = std::find(m_operands.begin(), m_operands.end(), pChild);
  if (it != m_operands.end()) m_operands.erase(it);
  // A smaller operator also shifts its neighbours, so the layout starts at the parent, which fits
  // this operator along with its other operands.
  if (GetParentEntity() != nullptr)
    GetParentEntity()->FitToContent(TRUE);
  else
    FitToContent(TRUE);
}

void CDiagramEntityOperator::SetZoom(double dZoom) {
  CDiagramEntityInput::SetZoom(dZoom);
  for (CDiagramEntityInput* pOperand : m_operands) pOperand->SetZoom(dZoom);
}

// An operand's text wins over the operator's. When no operand is hit the method still returns TRUE
// but leaves strTooltip as the caller passed it.
BOOL CDiagramEntityOperator::GetTooltipAt(CPoint point, CString& strTooltip) const {
  const BOOL bHit = HitTest(point, TRUE) != DEHT_NONE;
  if (!bHit) return FALSE;
  for (CDiagramEntityInput* pOperand : m_operands)
    if (pOperand->GetTooltipAt(point, strTooltip)) break;
  return bHit;
}

CPoint CDiagramEntityOperator::GetConnectionPoint(int nSide) const {
  const CRect rect = *const_cast<CDiagramEntityOperator*>(this)->GetStoredRect();
  if (m_operands.empty()) return CPoint(rect.right, (rect.top + rect.bottom) / 2);
  // The wire follows the first operand, whose point is relative to this operator: with the
  // operator's top at 20 and the operand's y at 16, the result is y = 36.
  const CPoint p = m_operands.front()->GetConnectionPoint(nSide);
  if (nSide == kLeft) return CPoint(rect.left, rect.top + p.y);
  if (nSide == kRight) return CPoint(rect.right, rect.top + p.y);
  return CPoint(-1, -1);
}

COLORREF CDiagramEntityOperator::EvaluateStateColor() {
  if (m_nKind == kComparison) return ColorForState();
  // Starts from the value that does not affect the result, 0 for OR and 1 otherwise, which is also
  // the outcome without operands.
  LONG nResult = m_nKind == kOr ? 0 : 1;
  for (CDiagramEntityInput* pOperand : m_operands) {
    pOperand->EvaluateStateColor();
    const LONG nState = pOperand->GetConditionState();
    // State 2 takes no part in the result: operands 1, 2 and 0 give 0 when combined with AND, and
    // 1 with OR.
    if (nState == 2) continue;
    nResult = m_nKind == kOr ? (nResult | nState) : (nResult & nState);
  }
  SetStateField(nResult);
  return ColorForState();
}

// Places operands relative to the operator's own corner: stacked for OR in ladder style, side by
// side for other ladder kinds, and stacked in function-block style. There, two operands 24 high
// lie at y = 4 and 28, and the operator becomes 56 high. With bResize FALSE only the operands
// move.
void CDiagramEntityOperator::FitToContent(BOOL bResize) {
  const LONG nStyle = GetDisplayStyle();
  LONG w = 0;
  LONG h = 0;
  for (CDiagramEntityInput* pOperand : m_operands) {
    pOperand->FitToContent(TRUE);
    CRect rect = *pOperand->GetStoredRect();
    if (nStyle == kLadder && m_nKind == kOr) {
      rect.MoveToXY(0, h);
      w = std::max(w, rect.Width());
      h += rect.Height();
    } else if (nStyle == kLadder) {
      rect.MoveToXY(w, 0);
      h = std::max(h, rect.Height());
      w += rect.Width();
    } else if (nStyle == kFunctionBlock) {
      rect.MoveToXY(rect.left, h + 4);
      w = std::max(w, rect.Width());
      h += rect.Height();
    }
    pOperand->SetRectNormalized(rect);
  }
  if (nStyle == kFunctionBlock) {
    // Right-aligned at the widest operand.
    for (CDiagramEntityInput* pOperand : m_operands) {
      CRect rect = *pOperand->GetStoredRect();
      // The widest operand must be known first, hence the second pass. With widths 40 and 64, the
      // narrower one starts at x = 24.
      rect.MoveToXY(w - rect.Width(), rect.top);
      pOperand->SetRectNormalized(rect);
    }
  }
  if (!bResize) return;
  const CRect* pRect = GetStoredRect();
  if (nStyle == kFunctionBlock)
    SetRectNormalized(CRect(pRect->left, pRect->top, pRect->left + w + 64, pRect->top + h + 8));
  else
    SetRectNormalized(CRect(pRect->left, pRect->top, pRect->left + w, pRect->top + h));
}

// Operand points are relative to this operator, so its absolute position is added before scaling.
CPoint CDiagramEntityOperator::DevicePoint(const CDiagramEntityInput* pOperand, int nSide) const {
  const CPoint p = pOperand->GetConnectionPoint(nSide);
  return CPoint(Scale(p.x + GetAbsLeft(), GetZoom()), Scale(p.y + GetAbsTop(), GetZoom()));
}

void CDiagramEntityOperator::Draw(CDC* pDC, CRect rect) {
  // Hands the zoom on to operands attached since it was last set.
  SetZoom(GetZoom());
  // States are worked out before any drawing, so wires and boxes show the current colours.
  EvaluateStateColor();
  if (GetDisplayStyle() == kLadder)
    DrawLadder(pDC, rect);
  else if (GetDisplayStyle() == kFunctionBlock)
    DrawFunctionBlock(pDC, rect);
}

void CDiagramEntityOperator::DrawLadder(CDC* pDC, const CRect& rect) {
  pDC->SelectStockObject(NULL_BRUSH);
  pDC->SelectStockObject(BLACK_PEN);
  // The limits start reversed so that the first branch replaces them. The rails then run only from
  // the topmost to the lowest branch.
  LONG nLeftTop = rect.bottom;
  LONG nLeftBottom = rect.top;
  LONG nRightTop = rect.bottom;
  LONG nRightBottom = rect.top;
  for (CDiagramEntityInput* pOperand : m_operands) {
    pOperand->DrawZoomed(pDC, GetZoom());
    if (m_nKind != kOr) continue;
    // Each branch joins the two rails.
    const CPoint left = DevicePoint(pOperand, kLeft);
    nLeftTop = std::min(nLeftTop, left.y);
    nLeftBottom = std::max(nLeftBottom, left.y);
    ColoredLine(pDC, pOperand->ColorForState(), left, CPoint(rect.left, left.y));
    const CPoint right = DevicePoint(pOperand, kRight);
    nRightTop = std::min(nRightTop, right.y);
    nRightBottom = std::max(nRightBottom, right.y);
    ColoredLine(pDC, pOperand->ColorForState(), right, CPoint(rect.right, right.y));
  }
  // Without operands the reversed start values would draw both rails over the full height.
  if (m_nKind == kOr && !m_operands.empty()) {
    ColoredLine(pDC, ColorForState(), CPoint(rect.left, nLeftTop), CPoint(rect.left, nLeftBottom));
    ColoredLine(pDC, ColorForState(), CPoint(rect.right, nRightTop), CPoint(rect.right, nRightBottom));
  }
  pDC->SelectStockObject(WHITE_BRUSH);
  pDC->SelectStockObject(BLACK_PEN);
}

void CDiagramEntityOperator::DrawFunctionBlock(CDC* pDC, const CRect& rect) {
  const double z = GetZoom();
  CRect box = rect;
  box.left = rect.right - static_cast<LONG>(52 * z);
  box.DeflateRect(0, 4);
  pDC->SelectStockObject(NULL_BRUSH);
  pDC->SelectStockObject(BLACK_PEN);
  for (CDiagramEntityInput* pOperand : m_operands) {
    pOperand->DrawZoomed(pDC, z);
    const CPoint p = DevicePoint(pOperand, kRight);
    LONG x0 = box.left;
    CPen pen(PS_SOLID, 1, pOperand->ColorForState());
    CPen* pOld = pDC->SelectObject(&pen);
    // A negated operand gets a circle on the box edge, and its wire ends there. At zoom 1 with the
    // right edge at 200, the box starts at 148, the circle spans 142 to 148 and the wire stops at
    // 142.
    if (pOperand->IsNegated()) {
      const LONG d = static_cast<LONG>(6 * z);
      pDC->Ellipse(box.left - d, p.y - d / 2, box.left, p.y + d / 2);
      x0 = box.left - d;
    }
    pDC->MoveTo(p);
    pDC->LineTo(x0, p.y);
    pDC->SelectObject(pOld);
  }
  const COLORREF color = ColorForState();
  CPen boxPen(PS_SOLID, 1, color);
  CPen* pOld = pDC->SelectObject(&boxPen);
  pDC->Rectangle(&box);
  pDC->SelectObject(pOld);
  CFont font;
  font.CreateFontIndirect(&GetFont(TRUE));
  pDC->SelectObject(&font);
  const COLORREF oldColor = pDC->SetTextColor(color);
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  if (m_nKind == kComparison) {
    // DT_SINGLELINE is left out here because the text has a line break, which that flag would
    // ignore.
    pDC->DrawText(u"Cmp\n" + GetTitle(), &box, DT_CENTER | DT_TOP | DT_NOPREFIX);
  } else {
    CRect upper = box;
    upper.bottom = (box.top + box.bottom) / 2;
    pDC->DrawText(m_nKind == kOr ? CString(u">=1") : CString(u"&"), &upper,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  pDC->SelectStockObject(SYSTEM_FONT);
  pDC->SetTextColor(oldColor);
  pDC->SetBkMode(nOldMode);
  pDC->SelectStockObject(WHITE_BRUSH);
  pDC->SelectStockObject(BLACK_PEN);
}

// Operands are not written here. Their own lines name this operator as parent, so it has to be in
// the store before they are added.
CString CDiagramEntityOperator::WriteText() {
  CString strLine;
  strLine.Format(u"%s,%d;", static_cast<LPCTSTR>(FormatFields()), m_nKind);
  return strLine;
}

BOOL CDiagramEntityOperator::ReadFromText(const CString& strLine) {
  CFieldSplitter fields;
  if (!ReadWithFields(strLine, kOperatorFields, fields)) return FALSE;
  fields.GetInt(8, m_nKind);
  return TRUE;
}

// The caller owns the result, which has no operands yet; they attach themselves when added to the
// store.
CDiagramEntity* CDiagramEntityOperator::CreateFromText(const CString& strLine) {
  auto pEntity = std::make_unique<CDiagramEntityOperator>();
  return pEntity->ReadFromText(strLine) ? pEntity.release() : nullptr;
}
