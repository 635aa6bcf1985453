/*
 * Shows a group of member elements that can be moved, zoomed, rotated and recoloured as one. A
 * coordinate passes through the symbol's own axis values and then up through its parents, so
 * nested symbols add their effects. Changes of move, zoom and rotation go through Repaint, which
 * reports the area before and after the change. Notifications and new values are handed to the
 * members in list order. The derived class at the end owns its members, stores them in the archive
 * with itself and leaves its own axis values out of the transformation.
 */
#include "vynor/Dynele32/EleSymb.h"

#include <algorithm>
#include <cmath>

#include "qvtools/QV_NumberParse.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/Dynamic.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Screens/BildDoc.h"

IMPLEMENT_SERIAL(CEleSymb, CEleVect, 0)

namespace {

enum Origin : BYTE { ORIGIN_NEAR = 1, ORIGIN_CENTRE = 2, ORIGIN_FAR = 3 };

// One axis: the local value from the origin, zoomed, put back at the moved or the same origin.
LONG TransformAxis(LONG v, LONG nNear, LONG nFar, BYTE byOrigin, BOOL bZoom, LONG nZoom, BOOL bMove, LONG nMove) {
  const LONG nCentre = nNear + (nFar - nNear) / 2;
  LONG nLocal = v;
  LONG nReference = v;
  // With near 100 and far 300, the value 150 zoomed to 50 percent becomes 125 from the near
  // origin, 175 from the centre and 225 from the far one.
  switch (byOrigin) {
    case ORIGIN_NEAR:
      nLocal = v - nNear;
      nReference = nNear;
      break;
    case ORIGIN_CENTRE:
      nLocal = nCentre - v;
      nReference = nCentre;
      break;
    case ORIGIN_FAR:
      nLocal = nFar - v;
      nReference = nFar;
      break;
    default:
      // Any other origin code leaves the value alone, so zoom and move have no effect on this
      // axis.
      return v;
  }
  if (bZoom && nZoom != 100) nLocal = static_cast<LONG>(FunktionRound(nLocal / 100.0 * nZoom));
  // The move replaces the origin after the zoom, so the target is an absolute position and is not
  // scaled: with near 100 moved to 400 and no zoom, 150 becomes 450.
  if (bMove) nReference = nMove;
  return byOrigin == ORIGIN_NEAR ? nReference + nLocal : nReference - nLocal;
}

}  // namespace

void CEleSymb::Serialize(CArchive& ar) {
  CEleVect::Serialize(ar);
  CProjekt* pProjekt = GetProjekt();
  QV_CVersion version(ELE_SYMB_SUBVERSION,
                      pProjekt != nullptr ? pProjekt->GetVersion() : QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
}

BOOL CEleSymb::ConnectVariables() {
  if (!CEleVect::ConnectVariables()) return FALSE;
  ForEachMember([](CEleObj& member) { member.ChangeUpdateLock(TRUE); });
  // Invalidate works with this cached margin, so it is taken when the member list is final.
  m_nDrawMargin = GetDrawMargin();
  return TRUE;
}

void CEleSymb::ForEachMember(const std::function<void(CEleObj&)>& visit) {
  for (POSITION pos = m_members.GetHeadPosition(); pos != nullptr;)
    if (CEleObj* pMember = m_members.GetNext(pos)) visit(*pMember);
}

LONG CEleSymb::TransformX(LONG x) const {
  return TransformAxis(x, m_rect.left, m_rect.right, m_byOriginH, m_bZoomX, m_nZoomX, m_bMoveX, m_nMoveX);
}

LONG CEleSymb::TransformY(LONG y) const {
  return TransformAxis(y, m_rect.top, m_rect.bottom, m_byOriginV, m_bZoomY, m_nZoomY, m_bMoveY, m_nMoveY);
}

// The own step comes first and the parent's second, because the parent's origin and zoom refer to
// coordinates this symbol has already transformed. The array is changed in place.
int CEleSymb::TransformPoints(POINT* pPoints, int nCount) {
  for (int i = 0; i < nCount; ++i) {
    pPoints[i].x = TransformX(pPoints[i].x);
    pPoints[i].y = TransformY(pPoints[i].y);
  }
  if (m_pParent != nullptr) m_pParent->TransformPoints(pPoints, nCount);
  return 0;
}

int CEleSymb::TransformRect(CRect& rect) {
  // The sides are not put in order again: a negative zoom leaves left greater than right.
  rect.SetRect(TransformX(rect.left), TransformY(rect.top), TransformX(rect.right), TransformY(rect.bottom));
  if (m_pParent != nullptr) m_pParent->TransformRect(rect);
  return 0;
}

BOOL CEleSymb::GetRect(CRect& rect, BOOL bOwnOnly, BOOL bB, BOOL bC) {
  // The own rectangle through this symbol and its parents; the members' rectangles come
  // through the same chain already, so they are joined as they are.
  rect = m_rect;
  TransformRect(rect);
  if (!bOwnOnly) {
    ForEachMember([&](CEleObj& member) {
      CRect own;
      member.GetRect(own, FALSE, bB, bC);
      // UnionRect ignores an empty rectangle, so a member without extent does not stretch the
      // result.
      rect.UnionRect(rect, own);
    });
  }
  return FALSE;
}

// The origin comes from the drawn area including the members, after move and zoom, and not from
// m_rect.
BOOL CEleSymb::GetSymbolOrigin(CPoint& point) {
  CRect rect;
  GetRect(rect, FALSE, TRUE, TRUE);
  if (m_byOriginH == ORIGIN_NEAR) point.x = rect.left;
  if (m_byOriginH == ORIGIN_CENTRE) point.x = rect.CenterPoint().x;
  if (m_byOriginH == ORIGIN_FAR) point.x = rect.right;
  if (m_byOriginV == ORIGIN_NEAR) point.y = rect.top;
  if (m_byOriginV == ORIGIN_CENTRE) point.y = rect.CenterPoint().y;
  if (m_byOriginV == ORIGIN_FAR) point.y = rect.bottom;
  return TRUE;
}

// Adds the angles up the chain until a parent is not a symbol: 30 inside a symbol turned by 45
// gives 75. The sum is not reduced to one turn.
LONG CEleSymb::GetTotalRotation() {
  const auto* pRotation = static_cast<CDynamicDrehen*>(FindDynamic(RUNTIME_CLASS(CDynamicDrehen)));
  LONG nAngle = pRotation != nullptr ? pRotation->GetAngle() : 0;
  if (auto* pParent = dynamic_cast<CEleSymb*>(m_pParent)) nAngle += pParent->GetTotalRotation();
  return nAngle;
}

CRect CEleSymb::RotationSquare(const CRect& rect) {
  CPoint origin;
  GetSymbolOrigin(origin);
  // Seen from an origin in a corner, the farthest point is one diagonal away, at most the longer
  // side times the root of 2. A 100 by 50 area gives 141, which covers its diagonal of about 112
  // at any angle.
  const int nHalf = static_cast<int>(std::max(rect.Width(), rect.Height()) * std::sqrt(2.0));
  return CRect(origin.x - nHalf, origin.y - nHalf, origin.x + nHalf, origin.y + nHalf);
}

// For a rotation the area is the square around the whole symbol with its members, and the two
// growth values are not used. Otherwise it is the own rectangle only.
CRect CEleSymb::ChangeArea(int nGrowRight, int nGrowBottom, bool bRotationArea) {
  if (bRotationArea) {
    CRect rect;
    GetRect(rect, FALSE, TRUE, TRUE);
    rect.right += 1;
    rect.bottom += 1;
    return RotationSquare(rect);
  }
  CRect rect = m_rect;
  // The growth is added before the transformation and is zoomed with the rest: left 10, right 20,
  // growth 1 and zoom 300 from the near origin end at 43 instead of 40.
  rect.right += nGrowRight;
  rect.bottom += nGrowBottom;
  TransformRect(rect);
  return rect;
}

// The old area must be measured and reported before the change runs, since afterwards the
// transformation yields only the new one and the old picture would stay on the screen.
void CEleSymb::Repaint(const std::function<void()>& change, int nGrowRight, int nGrowBottom, bool bRotationArea) {
  const CRect before = ChangeArea(nGrowRight, nGrowBottom, bRotationArea);
  if (m_pDoc != nullptr) m_pDoc->NotifyOverlapping(this, before, FALSE);
  Invalidate(TRUE);
  change();
  const CRect after = ChangeArea(nGrowRight, nGrowBottom, bRotationArea);
  if (m_pDoc != nullptr) m_pDoc->NotifyOverlapping(this, after, TRUE);
  Invalidate(TRUE);
}

void CEleSymb::SetAxis(BOOL& bOn, LONG& nStored, BYTE& byOrigin, double dValue, int nOrigin, int nGrowRight,
                       int nGrowBottom) {
  const LONG nValue = static_cast<LONG>(dValue);
  // The value is already cut to a whole number, so going from 50 to 50.7 causes no repaint. The
  // origin is compared too, because move, zoom and rotation share it per axis and the last caller
  // decides it for all of them.
  if (bOn && nValue == nStored && nOrigin == byOrigin) return;
  bOn = m_bSetByDriver = TRUE;
  Repaint(
      [&] {
        nStored = nValue;
        byOrigin = static_cast<BYTE>(nOrigin);
      },
      nGrowRight, nGrowBottom, false);
}

void CEleSymb::SymbolMoveX(double dValue, int nOrigin) { SetAxis(m_bMoveX, m_nMoveX, m_byOriginH, dValue, nOrigin, 0, 0); }

void CEleSymb::SymbolMoveY(double dValue, int nOrigin) { SetAxis(m_bMoveY, m_nMoveY, m_byOriginV, dValue, nOrigin, 0, 0); }

void CEleSymb::SymbolZoomX(double dValue, int nOrigin) { SetAxis(m_bZoomX, m_nZoomX, m_byOriginH, dValue, nOrigin, 1, 0); }

void CEleSymb::SymbolZoomY(double dValue, int nOrigin) { SetAxis(m_bZoomY, m_nZoomY, m_byOriginV, dValue, nOrigin, 0, 1); }

void CEleSymb::SymbolRotate(double dAngle, int nOrigins) {
  const LONG nAngle = static_cast<LONG>(dAngle);
  // The low byte holds the horizontal origin and the next byte the vertical one: 0x0201 means near
  // horizontally and centre vertically.
  const BYTE byH = static_cast<BYTE>(nOrigins & 0xFF), byV = static_cast<BYTE>((nOrigins >> 8) & 0xFF);
  if (m_bRotation && nAngle == m_nRotation && byH == m_byOriginH && byV == m_byOriginV) return;
  m_bRotation = m_bSetByDriver = TRUE;
  Repaint([&] { m_nRotation = nAngle; m_byOriginH = byH; m_byOriginV = byV; }, 0, 0, true);
}

void CEleSymb::RefreshSymbol() {
  // A driven symbol stays hidden in IsVisible until this flag is set, so a refresh also lets it
  // appear.
  m_bSetByDriver = TRUE;
  Repaint([] {}, 1, 0, false);
}

void CEleSymb::SetSymbolColors(const COLORREF* pFill, const COLORREF* pLine, BOOL bShow) {
  m_bSetByDriver = TRUE;
  m_bDriverShows = bShow;
  // Null ends the override, the pointer from SymbolColorUnchanged keeps it as it is, and any other
  // pointer supplies a new colour. The marker is recognised by its address, so it is never read as
  // a colour.
  const auto take = [](const COLORREF* pColor, BOOL& bOn, COLORREF& override) {
    if (pColor == nullptr) {
      bOn = FALSE;
    } else if (pColor != SymbolColorUnchanged()) {
      override = *pColor;
      bOn = TRUE;
    }
  };
  take(pFill, m_bFillOverride, m_fillOverride);
  take(pLine, m_bLineOverride, m_lineOverride);
  // Nested symbols get the same pointers, so all three cases reach every level. Nothing is
  // repainted here.
  ForEachMember([&](CEleObj& member) {
    if (auto* pSymbol = dynamic_cast<CEleSymb*>(&member)) pSymbol->SetSymbolColors(pFill, pLine, bShow);
  });
}

BOOL CEleSymb::GetDynLineColor(COLORREF& color) {
  // A colour found by the base class goes before the driver's override.
  if (CEleVect::GetDynLineColor(color)) return TRUE;
  if (!m_bLineOverride) return FALSE;
  color = m_lineOverride;
  return TRUE;
}

BOOL CEleSymb::GetDynFillColor(COLORREF& color) {
  if (CEleVect::GetDynFillColor(color)) return TRUE;
  if (!m_bFillOverride) return FALSE;
  color = m_fillOverride;
  return TRUE;
}

BOOL CEleSymb::IsVisible() {
  if (!CEleVect::IsVisible()) return FALSE;
  if ((m_bDriven && !m_bSetByDriver) || !m_bVisible || !m_bDriverShows) return FALSE;
  return IsShownAtZoom();
}

void CEleSymb::Invalidate(BOOL bDeferred) {
  CEleVect::Invalidate(bDeferred);
  if (m_pDoc == nullptr) return;
  CRect rect = m_rect;
  TransformRect(rect);
  // The margin is added after the transformation, so it keeps its size at any zoom.
  rect.InflateRect(m_nDrawMargin, m_nDrawMargin);
  m_pDoc->AddUpdateRect(m_bRotation ? RotationSquare(rect) : rect);
}

void CEleSymb::OnNewValue(CVariableRT* pVariable) {
  CEleVect::OnNewValue(pVariable);
  ForEachMember([&](CEleObj& member) { member.OnNewValue(pVariable); });
}

void CEleSymb::OnBlinkPhase() {
  ForEachMember([](CEleObj& member) {
    if (member.IsVisible()) member.OnBlinkPhase();
  });
}

void CEleSymb::OnBlink() {
  ForEachMember([](CEleObj& member) { member.OnBlink(); });
  Invalidate(TRUE);
}

void CEleSymb::OnNotify(UINT nCode, LPARAM lFirst, LPARAM lSecond) {
  ForEachMember([&](CEleObj& member) { member.OnNotify(nCode, lFirst, lSecond); });
}

void CEleSymb::OnVisibleChanged() {
  ForEachMember([](CEleObj& member) { member.OnVisibleChanged(); });
}

void CEleSymb::OnRButtonDblClk(UINT nFlags, CPoint) {
  if (!IsVisible()) return;
  ForEachMember([&](CEleObj& member) {
    CRect rect;
    member.GetRect(rect, FALSE, TRUE, TRUE);
    // Each member gets a point just inside its own rectangle instead of the real click position,
    // so the click counts for all of them wherever it fell.
    member.OnRButtonDblClk(nFlags, CPoint(rect.left + 1, rect.top + 1));
  });
}

BOOL CEleSymb::HasVariable(CVariableRT* pVariable) {
  for (POSITION pos = m_members.GetHeadPosition(); pos != nullptr;)
    if (CEleObj* pMember = m_members.GetNext(pos); pMember != nullptr && pMember->HasVariable(pVariable)) return TRUE;
  return FALSE;
}

CEleObj* CEleSymb::FindBySymbolId(WORD wNumber) {
  if (GetSymbolNumber() == wNumber) return this;
  // The search runs from the tail, so of two members with the same number the later one is found.
  // Each member searches its own members before the next one is asked.
  for (POSITION pos = m_members.GetTailPosition(); pos != nullptr;)
    if (CEleObj* pMember = m_members.GetPrev(pos))
      if (CEleObj* pFound = pMember->FindBySymbolId(wNumber)) return pFound;
  return nullptr;
}

int CEleSymb::GetDrawMargin() {
  int nMargin = 1;
  ForEachMember([&](CEleObj& member) { nMargin = std::max(nMargin, member.GetDrawMargin()); });
  return nMargin;
}

// Gives a line-like rectangle one unit of extent, since a rectangle without width or height counts
// as empty: 40 to 40 becomes 40 to 41.
void CEleSymb::FixEmptyRect() {
  if (m_rect.Width() == 0) ++m_rect.right;
  if (m_rect.Height() == 0) ++m_rect.bottom;
}

IMPLEMENT_SERIAL(CEleSymbImCombi, CEleSymb, 0)

namespace {
constexpr WORD kEmbeddedSymbolVersion = 1;
}  // namespace

void CEleSymbImCombi::DeleteMembers() {
  for (POSITION pos = m_members.GetHeadPosition(); pos != nullptr;) delete m_members.GetNext(pos);
  m_members.RemoveAll();
}

void CEleSymbImCombi::Serialize(CArchive& ar) {
  // The direct base is left out on purpose of the format: its version record is not part of this
  // layout, which is the CEleVect data, a version word and the member list.
  CEleVect::Serialize(ar);
  if (ar.IsStoring()) {
    ar << kEmbeddedSymbolVersion;
    SerializeElementList(ar, m_members);
    return;
  }
  WORD wVersion = 0;
  ar >> wVersion;
  DeleteMembers();
  try {
    SerializeElementList(ar, m_members);
  } catch (...) {
    // A list that fails halfway is deleted again, so no partly loaded members remain when the
    // exception goes on.
    DeleteMembers();
    throw;
  }
}

void CEleSymbImCombi::Zoom(int nOffsetX, int nOffsetY, double dFactorX, double dFactorY) {
  CEleSymb::Zoom(nOffsetX, nOffsetY, dFactorX, dFactorY);
  ForEachMember([&](CEleObj& member) { member.Zoom(nOffsetX, nOffsetY, dFactorX, dFactorY); });
}

BOOL CEleSymbImCombi::ConnectVariables() {
  for (POSITION pos = m_members.GetHeadPosition(); pos != nullptr;) {
    // RemoveAt needs the position of the member itself, while pos has already moved on and stays
    // valid after the removal.
    const POSITION at = pos;
    CEleObj* pMember = m_members.GetNext(pos);
    pMember->SetParentElement(this);
    if (pMember->ConnectVariables()) continue;
    m_members.RemoveAt(at);
    delete pMember;
  }
  // Runs last, so that the update lock and the draw margin cover only the members that remained.
  return CEleSymb::ConnectVariables();
}

void CEleSymbImCombi::DrawDirect(CDC* pDC, BOOL bAlone) {
  ForEachMember([&](CEleObj& member) { member.DrawDirect(pDC, bAlone); });
}

int CEleSymbImCombi::TransformRect(CRect& rect) { return m_pParent != nullptr ? m_pParent->TransformRect(rect) : 0; }

int CEleSymbImCombi::TransformPoints(POINT* pPoints, int nCount) {
  return m_pParent != nullptr ? m_pParent->TransformPoints(pPoints, nCount) : 0;
}
