/*
 * Implements what the screen elements have in common: the stored format, the link to variables,
 * the decision whether an element is seen and hit, and repaint requests. Loading finds the
 * document first, because the project version and the coordinate mapping come from it.
 * ConnectVariables then replaces and registers the variables of the active dynamics, and their
 * values come back through OnNewValue. Appearance changes go through Invalidate, which hands the
 * document either the element or the rectangles to repaint. The mouse and key entry points check
 * CanOperate where needed and pass on to the On... handlers.
 */
#include "vynor/Dynele32/EleObj.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "qvtools/QV_DrawHelp.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "qvtools/W.h"
#include "vynor/Dynele32/Dynamic.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/RiDira32/VBDynElements.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/ScreenSubstitution.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CDynamicList, QV_CObList, 0)
IMPLEMENT_SERIAL(CEleObj, CObject, 0)
IMPLEMENT_SERIAL(CEleRect, CEleObj, 0)

namespace {

constexpr double kPi = 3.14159265359;
constexpr int kNoProjectFocusWidth = 3;
constexpr double kDegreeAllowance = 1e-4;

// Pixel edges between the element's client coordinates and the screen's global ones.
void MapPoints(const CBildDoc* pDoc, POINT* pPoints, int nCount, bool bToGlobal) {
  // Without a document or mapping the points stay as they are, so coordinates are then stored and
  // loaded unscaled.
  const QV_ViewWorld* pMapping = pDoc != nullptr ? pDoc->GetMapping() : nullptr;
  if (pMapping == nullptr) return;
  if (bToGlobal) {
    c_funktionToGlobal(pMapping, nCount, pPoints);
  } else {
    c_funktionToClient(pMapping, nCount, pPoints);
  }
}

// Maps two opposite corners and does not sort them afterwards; a caller that needs left below
// right must normalize the result.
void MapRect(const CBildDoc* pDoc, CRect& rect, bool bToGlobal) {
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  MapPoints(pDoc, corners, 2, bToGlobal);
  rect.SetRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
}

// Draws the rectangle with a solid pen of that width and the hollow brush, shrunk so that the
// pen's width lies inside the inflated rectangle; restores the pen and the brush.
void DrawHollowRect(CDC* pDC, CRect rect, int nWidth, COLORREF color) {
  // The pen is centred on the rectangle's line, so the edges move in by about half its width.
  // Width 3 moves all four edges by 1; width 2 moves left and top by 1 (2.5 / 2) and right and
  // bottom by 0 (1.5 / 2).
  rect.left += static_cast<int>((nWidth + 0.5) / 2);
  rect.top += static_cast<int>((nWidth + 0.5) / 2);
  rect.right -= static_cast<int>((nWidth - 0.5) / 2);
  rect.bottom -= static_cast<int>((nWidth - 0.5) / 2);
  CPen pen(PS_SOLID, nWidth, color);
  CPen* pOldPen = pDC->SelectObject(&pen);
  CGdiObject* pOldBrush = pDC->SelectStockObject(HOLLOW_BRUSH);
  pDC->Rectangle(rect);
  // The old pen must be back in the context before the local pen is destroyed, as GDI does not
  // delete an object that is still selected.
  pDC->SelectObject(pOldPen);
  pDC->SelectObject(pOldBrush);
}

// The element's form of the archive's numbers that are stored narrower or wider.
template <class T>
void SerializeAs(CArchive& ar, T& field, auto stored) {
  // The type of the last argument sets the width in the archive, so changing it changes the
  // format. When loading, that argument also serves as the buffer for the number read.
  if (ar.IsStoring()) {
    ar << static_cast<decltype(stored)>(field);
  } else {
    ar >> stored;
    field = static_cast<T>(stored);
  }
}

}  // namespace

DWORD_PTR ReadElementCount(CArchive& ar) {
  const DWORD_PTR nCount = ar.ReadCount();
  // Asks for at least two bytes per announced object before a loop trusts the count. The 64-bit
  // factor keeps the product from wrapping: a count of 3,000,000,000 needs 6,000,000,000 bytes,
  // which 32 bits cannot hold.
  ar.RequireBytes(2ull * nCount);
  return nCount;
}

CEleObj* ReadElement(CArchive& ar) {
  CObject* pObject = ar.ReadOwnedObject(RUNTIME_CLASS(CEleObj));
  // A stored null becomes an archive exception, so callers get a usable pointer and need no check
  // of their own.
  if (pObject == nullptr) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
  return static_cast<CEleObj*>(pObject);
}

void SerializeElementList(CArchive& ar, CEleList& list) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(list.GetCount()));
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) ar.WriteObject(list.GetNext(pos));
    return;
  }
  // Loading appends to the list without clearing it. If an object fails to load, the exception
  // leaves the earlier ones in the list.
  for (DWORD_PTR n = ReadElementCount(ar); n > 0; --n) list.AddTail(ReadElement(ar));
}

// Returns the same address on each call, so the result can be recognised by comparing pointers.
// The value behind it, 0, is also plain black and cannot serve as the mark.
const COLORREF* SymbolColorUnchanged() {
  static const COLORREF unchanged = 0;
  return &unchanged;
}

CDynamicList::CDynamicList() : QV_CObList(10) { SetElementClass(RUNTIME_CLASS(CDynamic)); }

CEleObj::CEleObj() : m_pAutomation(new CVB_CDynElementRT(this)) {}

// The automation object was created with a pointer to this element, so it is detached before the
// reference is given up; another holder may keep it alive longer than the element.
CEleObj::~CEleObj() {
  m_pAutomation->Detach();
  m_pAutomation->ExternalRelease();
  if (CProjektListe::Get().GetApplicationKind() != APPLICATION_KIND_RUNTIME) return;
  ForEachDynamic([this](CDynamic& dynamic) {
    if (!dynamic.IsActive()) return;
    // Undoes the registration made by ConnectVariable, so that the variable does not go on
    // notifying a destroyed element.
    if (CVariableRT* pVariable = dynamic.GetVariableRT()) pVariable->RemoveConnectedObject(this);
  });
}

// Calls visit in list order and skips entries that are null or of another class, so visitors can
// take a valid CDynamic for granted.
void CEleObj::ForEachDynamic(const std::function<void(CDynamic&)>& visit) const {
  for (POSITION pos = m_dynamics.GetHeadPosition(); pos != nullptr;)
    if (auto* pDynamic = dynamic_cast<CDynamic*>(m_dynamics.GetNext(pos))) visit(*pDynamic);
}

// The cast is valid because FindDynamic matches by this very class; the result is null when the
// element has no blinking dynamic.
CDynamicBlinking* CEleObj::GetBlinking() const {
  return static_cast<CDynamicBlinking*>(FindDynamic(RUNTIME_CLASS(CDynamicBlinking)));
}

CProjekt* CEleObj::GetProjekt() const { return m_pDoc != nullptr ? m_pDoc->GetProjekt() : nullptr; }

// The order matters: the document gives the project, the project gives the version, and the
// version record decides which fields SerializeFields reads. Without a project the version comes
// from the archive's own context.
void CEleObj::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
    m_pDoc = pContext != nullptr ? dynamic_cast<CBildDoc*>(pContext->GetDocument()) : nullptr;
  }
  CProjekt* pProjekt = GetProjekt();
  QV_CVersion version(ELE_OBJ_SUBVERSION,
                      pProjekt != nullptr ? pProjekt->GetVersion() : QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  SerializeFields(ar, version);
}

// The sequence here is the file format, so storing and loading must stay in step. A field behind a
// version check that an archive does not contain keeps the value the member already has. New
// fields need a check of their own.
void CEleObj::SerializeFields(CArchive& ar, const QV_CVersion& version) {
  // Storing maps copies to global coordinates, so saving leaves the live element's rectangle and
  // frame distance untouched.
  CRect rect = m_rect;
  POINT distance = {m_wFrameDistance, 0};
  if (ar.IsStoring()) {
    MapRect(m_pDoc, rect, true);
    MapPoints(m_pDoc, &distance, 1, true);
    ar << rect.left << rect.top << rect.right << rect.bottom;
    // The signed byte is widened with its sign: -1 is written as 0xFFFF, and loading takes the low
    // byte 0xFF, which is -1 again.
    ar << static_cast<WORD>(static_cast<SHORT>(m_cOverlap));
  } else {
    ar >> rect.left >> rect.top >> rect.right >> rect.bottom;
    MapRect(m_pDoc, rect, false);
    m_rect = rect;
    WORD wOverlap = 0;
    ar >> wOverlap;
    m_cOverlap = static_cast<signed char>(wOverlap & 0xFF);
  }
  if (ar.IsStoring()) {
    ar << m_strName << m_dwId;
  } else {
    ar >> m_strName;
    // Older archives have no id at this place; reading one anyway would shift the fields that
    // follow.
    if (version.IstVersion(0, 2)) ar >> m_dwId;
  }
  if (version.IstVersion(0, 3)) {
    if (ar.IsStoring()) {
      ar << m_strStation << m_nZoomMin << m_nZoomMax;
    } else {
      ar >> m_strStation >> m_nZoomMin >> m_nZoomMax;
    }
  }
  if (version.IstVersion(0, 4)) {
    if (ar.IsStoring()) {
      ar << m_byOriginH << m_byOriginV;
    } else {
      ar >> m_byOriginH >> m_byOriginV;
    }
  }
  const bool bFullFrame = version.IstVersion(6500, 7);
  if (version.IstVersion(6220, 5)) {
    // The older format knows the frame as a yes/no byte, so mode 2 is written there as 0. The
    // newer format stores the full mode further down instead.
    if (!bFullFrame) {
      BYTE byFrame = m_dwFrameMode == 1 ? 1 : 0;
      SerializeAs(ar, byFrame, BYTE{0});
      if (ar.IsLoading()) m_dwFrameMode = byFrame != 0 ? 1 : 0;
    }
    // In mode 2 the distance is a length in screen coordinates and is stored mapped; in the other
    // modes it is a plain pixel count and stored as it is.
    WORD wDistance = m_dwFrameMode == 2 ? static_cast<WORD>(distance.x) : m_wFrameDistance;
    if (ar.IsStoring()) {
      ar << static_cast<DWORD>(m_frameColor) << wDistance << m_wFrameWidth;
    } else {
      DWORD dwColor = 0;
      ar >> dwColor >> m_wFrameDistance >> m_wFrameWidth;
      m_frameColor = dwColor;
    }
  }
  if (version.IstVersion(6500, 6)) {
    vyn::SerializeValue(ar, m_fFillAngle);
    SerializeAs(ar, m_nFillPercent, SHORT{0});
  }
  if (bFullFrame) {
    for (CPoint& radius : m_radii) SerializeAs(ar, radius.x, LONG{0}), SerializeAs(ar, radius.y, LONG{0});
    SerializeAs(ar, m_defaultRadius.x, LONG{0});
    SerializeAs(ar, m_defaultRadius.y, LONG{0});
    SerializeAs(ar, m_bRadiiRelative, BYTE{0});
    SerializeAs(ar, m_dwFrameMode, BYTE{0});
    vyn::SerializeValue(ar, m_fMode2Angle);
    SerializeAs(ar, m_byMode2Level, BYTE{0});
    SerializeAs(ar, m_byMode2Byte, BYTE{0});
    SerializeAs(ar, m_dwMode2Word, DWORD{0});
  }
  // The mapping back waits until here because the newer format stores the mode after the distance,
  // and only mode 2 has a mapped distance.
  if (ar.IsLoading() && m_dwFrameMode == 2) {
    POINT point = {m_wFrameDistance, 0};
    MapPoints(m_pDoc, &point, 1, false);
    m_wFrameDistance = static_cast<WORD>(point.x);
  }
  m_extraObjects.Serialize(ar);
  // Archives from before this version hold no dynamics, so the list is left as it is.
  if (version.IstVersion(0, 4)) m_dynamics.Serialize(ar);
}

// Puts the variable's replacement on this screen into the link. TRUE means that the link now has
// another variable; FALSE covers a missing link or variable, no replacement, the same variable
// again, and a refused change.
BOOL CEleObj::SubstituteVariable(CDynEleVar* pLink, DWORD dwFlags, BYTE* pbChanged) {
  CVariableRT* pOld = pLink != nullptr ? pLink->GetVariableRT() : nullptr;
  if (pOld == nullptr) return FALSE;
  CScreenSubstitution* pSubstitution = m_pDoc != nullptr ? m_pDoc->GetSubstitution() : nullptr;
  CVariableRT* pNew = pSubstitution != nullptr ? pSubstitution->SubstituteVariable(pOld) : pOld;
  if (pNew == nullptr) return FALSE;
  const bool bLimitsFromVariable = (dwFlags & ELE_SUBST_LIMITS_FROM_VARIABLE) != 0;
  // Done before the test for a changed variable, so with this flag the limits are refreshed even
  // when the method then returns FALSE.
  if (bLimitsFromVariable) {
    pLink->SetMinimum(pNew->GetValueMin());
    pLink->SetMaximum(pNew->GetValueMax());
  }
  if (pNew == pOld || !pLink->SetVariable(pNew)) return FALSE;
  // With equal scales a raw number means the same in both variables, so value and limits can stay.
  if (HasSameConversion(*pOld, *pNew)) return TRUE;
  CarryValueOver(*pLink, *pOld, *pNew, (dwFlags & ELE_SUBST_KEEP_VALUE) != 0, pbChanged);
  if (!bLimitsFromVariable) {
    // The link's limits are raw numbers of the old variable: they become real values by its scale
    // and raw numbers again by the new one. Limits taken from the new variable above already fit
    // and must not be converted.
    pLink->SetMinimum(pNew->ValueToRaw(pOld->RawToValue(pLink->GetMinimum())));
    pLink->SetMaximum(pNew->ValueToRaw(pOld->RawToValue(pLink->GetMaximum())));
  }
  return TRUE;
}

// Compares both ends of the range and of the signal exactly, without tolerance; a tiny difference
// leads to a conversion, which costs little.
BOOL CEleObj::HasSameConversion(const CVariableRT& a, const CVariableRT& b) {
  return a.GetRangeMin() == b.GetRangeMin() && a.GetRangeMax() == b.GetRangeMax() &&
         a.GetSignalMin() == b.GetSignalMin() && a.GetSignalMax() == b.GetSignalMax();
}

// Converts the raw value by way of the real one and reads it back, because the new raw scale may
// not be able to hold it. On a mismatch the new variable's alternate value is used, or with bKeep
// the converted value stays and pbChanged reports it. The flag is set but not cleared here, so the
// caller must start it at 0.
void CEleObj::CarryValueOver(CDynEleVar& link, const CVariableRT& from, const CVariableRT& to, bool bKeep,
                             BYTE* pbChanged) {
  const double dValue = from.RawToValue(link.GetValue());
  link.SetValue(to.ValueToRaw(dValue));
  if (IsDoubleEqual(to.RawToValue(link.GetValue()), dValue)) return;
  if (!bKeep) {
    link.SetValue(to.GetRawAlternateValue());
  } else if (pbChanged != nullptr) {
    *pbChanged = 1;
  }
}

void CEleObj::GetOriginPoint(CPoint& point) { OriginPointOf(m_rect, point); }

// The codes 1, 2 and 3 choose left, middle and right, or top, middle and bottom. Other codes leave
// that coordinate as passed in, so the caller should initialise the point. Between 10 and 21 the
// middle is 31 / 2 = 15.
void CEleObj::OriginPointOf(const CRect& rect, CPoint& point) const {
  switch (m_byOriginH) {
    case 1:
      point.x = rect.left;
      break;
    case 2:
      point.x = (rect.left + rect.right) / 2;
      break;
    case 3:
      point.x = rect.right;
      break;
    default:
      break;
  }
  switch (m_byOriginV) {
    case 1:
      point.y = rect.top;
      break;
    case 2:
      point.y = (rect.top + rect.bottom) / 2;
      break;
    case 3:
      point.y = rect.bottom;
      break;
    default:
      break;
  }
}

// Mode 1 sets the focus, 0 toggles it and other values remove it. The previous state is returned,
// so a caller can restore it.
BOOL CEleObj::SetElementFocus(int nMode) {
  const BOOL bPrevious = m_bFocus;
  const BOOL bNew = nMode == 1 ? TRUE : (nMode == 0 ? !m_bFocus : FALSE);
  if (bNew == bPrevious) return bPrevious;
  // Both repaints are requested while m_bFocus is set, since GetInvalidateMargin counts the focus
  // frame only then. Requested after clearing the flag, the area could miss the old frame.
  if (!bNew) Invalidate(FALSE);
  m_bFocus = bNew;
  if (bNew) Invalidate(FALSE);
  return bPrevious;
}

void CEleObj::Zoom(int nOffsetX, int nOffsetY, double dFactorX, double dFactorY) {
  // Scales first, then shifts, and truncates towards zero: 15 * 1.5 + 2 = 24.5 gives 24, and -15 *
  // 1.5 + 2 = -20.5 gives -20.
  auto scale = [](LONG v, double dFactor, int nOffset) { return static_cast<LONG>(std::trunc(v * dFactor + nOffset)); };
  m_rect.left = scale(m_rect.left, dFactorX, nOffsetX);
  m_rect.right = scale(m_rect.right, dFactorX, nOffsetX);
  m_rect.top = scale(m_rect.top, dFactorY, nOffsetY);
  m_rect.bottom = scale(m_rect.bottom, dFactorY, nOffsetY);
}

int CEleObj::GetFocusFrameWidth() const {
  CProjekt* pProjekt = GetProjekt();
  return pProjekt != nullptr ? pProjekt->GetFocusLineWidth() : kNoProjectFocusWidth;
}

COLORREF CEleObj::GetFocusFrameColor() const {
  CProjekt* pProjekt = GetProjekt();
  return pProjekt != nullptr ? GetRGBValue(pProjekt, pProjekt->GetFocusLineColor()) : 0;
}

// Draws the frame just outside the element. The rectangle is normalized before it is inflated,
// because inflating one with swapped edges would make it smaller.
void CEleObj::DrawFocusFrame(CDC* pDC) {
  if (!m_bFocus) return;
  const int nWidth = GetFocusFrameWidth();
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  rect.NormalizeRect();
  rect.InflateRect(nWidth, nWidth);
  DrawHollowRect(pDC, rect, nWidth, GetFocusFrameColor());
}

BOOL CEleObj::ConnectVariables() {
  ForEachDynamic([this](CDynamic& dynamic) {
    if (!dynamic.IsActive()) return;
    // The substitution comes first so that the replacement is the variable that gets registered.
    // Its result can be ignored: the next line connects whatever variable the link then has.
    SubstituteVariable(&dynamic, 0, nullptr);
    ConnectVariable(dynamic.GetVariableRT());
  });
  return TRUE;
}

// Registers the variable with the document's connection and this element with the variable. The
// destructor takes back the second registration; a null variable is ignored.
void CEleObj::ConnectVariable(CVariableRT* pVariable) {
  if (pVariable == nullptr) return;
  if (m_pDoc != nullptr && m_pDoc->m_pConnection != nullptr) m_pDoc->m_pConnection->AddVariable(pVariable);
  pVariable->AddConnectedObject(this);
}

// Frame and focus frame both start at the element's edge and overlap, so the larger one counts,
// not their sum. A frame of distance 2 and width 3 with a focus width of 3 adds 5.
int CEleObj::GetInvalidateMargin() {
  return GetDrawMargin() + std::max(GetFrameExtent(), m_bFocus ? GetFocusFrameWidth() : 0);
}

// Requests a repaint in one of two ways: the document gets the element itself, or the areas it
// covers. Each path ends in OnVisibleChanged, even without a document.
void CEleObj::Invalidate(BOOL bDeferred) {
  if (m_pDoc == nullptr) {
    OnVisibleChanged();
    return;
  }
  // The element is queued as a whole only if it does not redraw itself, holds no update lock and
  // has no focus; otherwise the surrounding area must be repainted too, including the margin.
  if (bDeferred && !HandlesOwnRedraw() && m_cOverlap == 0 && !m_bFocus) {
    m_pDoc->AddChangedElement(this);
    OnVisibleChanged();
    return;
  }
  const int nMargin = GetInvalidateMargin();
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  rect.NormalizeRect();
  rect.InflateRect(nMargin, nMargin);
  m_pDoc->AddUpdateRect(rect);
  // A TRUE result announces a second rectangle to repaint. The version of GetRect in this class
  // returns FALSE, so this is for overrides; the call refills rect in either case.
  if (GetRect(rect, FALSE, TRUE, TRUE)) {
    rect.NormalizeRect();
    rect.InflateRect(nMargin, nMargin);
    m_pDoc->AddUpdateRect(rect);
  }
  rect.right += 1;
  rect.bottom += 1;
  if (m_pParent != nullptr && m_pDoc->m_bMemberRotation) {
    CPoint origin;
    m_pParent->GetOriginPoint(origin);
    // For a rotating member the repaint is a square around the parent's origin, reaching the
    // longer side in each direction: a rectangle of 41 by 26 gives a square of 82.
    const int nHalf = std::max(rect.Width(), rect.Height());
    rect.SetRect(origin.x - nHalf, origin.y - nHalf, origin.x + nHalf, origin.y + nHalf);
    m_pDoc->AddUpdateRect(rect);
  }
  OnVisibleChanged();
}

int CEleObj::GetFrameExtent() { return m_dwFrameMode == 1 ? m_wFrameDistance + m_wFrameWidth : 0; }

BOOL CEleObj::DrawFrame(CDC* pDC, CRect rect) {
  if (m_dwFrameMode != 1) return FALSE;
  rect.NormalizeRect();
  const int nExtent = GetFrameExtent();
  // Inflating by distance plus width puts the pen at the outer edge and leaves the distance free.
  // With distance 2 and width 3 the rectangle grows by 5, the pen covers the outer 3 pixels and 2
  // remain as a gap.
  rect.InflateRect(nExtent, nExtent);
  DrawHollowRect(pDC, rect, m_wFrameWidth, GetRGBValue(GetProjekt(), m_frameColor));
  return TRUE;
}

// Requests no repaint, so a caller that wants the move to show must call Invalidate itself.
void CEleObj::SetRect(const CRect& rect) {
  if (rect == m_rect) return;
  m_rect = rect;
}

void CEleObj::OnNewValue(CVariableRT* pVariable) {
  ForEachDynamic([&](CDynamic& dynamic) { dynamic.Evaluate(pVariable, this); });
}

void CEleObj::OnBlinkPhase() {
  const CDynamicBlinking* pBlinking = GetBlinking();
  if (pBlinking != nullptr && pBlinking->IsBlinking()) Invalidate(TRUE);
}

// Unlike OnBlinkPhase, this repaints whenever a blinking dynamic exists, even if it is not
// blinking at the moment.
void CEleObj::OnBlink() {
  if (GetBlinking() != nullptr) Invalidate(TRUE);
}

// Returns this element if the point hits it, otherwise null, which lets a search such as
// EleTopmostAt go on to the elements beneath.
CEleObj* CEleObj::HitTest(CPoint point, int nKind) {
  // The profile entry is read on the first call and kept for the life of the program; without a
  // project the value is 1.
  static const BOOL bWithAction = [this] {
    CProjekt* pProjekt = GetProjekt();
    return pProjekt != nullptr ? pProjekt->GetProfileInt(u"RT", u"WITH_ACTION", 1, FALSE) : 1;
  }();
  if (!IsShownAtZoom() || !IsVisible()) return nullptr;
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  // PtInRect fails on a rectangle with swapped edges, hence the normalizing. The right and bottom
  // edges themselves do not count as hit.
  rect.NormalizeRect();
  if (!rect.PtInRect(point)) return nullptr;
  // With the setting at 1, an element that cannot be operated does not take the hit.
  if (bWithAction == 1 && !CanOperate(nKind)) return nullptr;
  return this;
}

BOOL CEleObj::GetDynLineColor(COLORREF& color) {
  const auto* pLine = static_cast<CDynamicLinienFarbe*>(FindDynamic(RUNTIME_CLASS(CDynamicLinienFarbe)));
  return pLine != nullptr && pLine->GetColor(color);
}

// In blink phase 0 a dynamic that blinks by colour takes precedence over the fill colour dynamic.
// If neither exists, color is left untouched, so a caller can preset its own default.
BOOL CEleObj::GetDynFillColor(COLORREF& color) {
  const CDynamicBlinking* pBlinking = GetBlinking();
  const bool bOffPhase = m_pDoc != nullptr && m_pDoc->GetViewBlinkPhase() == 0;
  if (pBlinking != nullptr && pBlinking->IsBlinking() && bOffPhase && pBlinking->m_bByColour)
    return pBlinking->GetColor(color);
  const auto* pFill = static_cast<CDynamicBKFarbe*>(FindDynamic(RUNTIME_CLASS(CDynamicBKFarbe)));
  return pFill != nullptr && pFill->GetColor(color);
}

BOOL CEleObj::GetDynFillColor2(COLORREF& color) {
  const auto* pFill = static_cast<CDynamicBKFarbe2*>(FindDynamic(RUNTIME_CLASS(CDynamicBKFarbe2)));
  return pFill != nullptr && pFill->GetColor(color);
}

// Gives the rectangle after the parent's transformation and ignores the three flags, which are
// there for overrides. It is not normalized.
BOOL CEleObj::GetRect(CRect& rect, BOOL, BOOL, BOOL) {
  rect = m_rect;
  if (m_pParent != nullptr) m_pParent->TransformRect(rect);
  return FALSE;
}

void CEleObj::SetVisible(BOOL bVisible) {
  m_bVisible = bVisible;
  OnVisibleChanged();
}

// Supplies the centre as the point for key operation, so that handlers which test the position,
// such as a toggle's release, find it inside the element.
CPoint CEleObj::GetKeyPoint() {
  CRect rect;
  GetRect(rect, FALSE, TRUE, TRUE);
  return CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

BOOL CEleObj::ActivateByKey() {
  const CPoint centre = GetKeyPoint();
  return CanOperate(1) ? OnLButtonDown(0, centre) : FALSE;
}

// Does not ask CanOperate, unlike the press, so a press already made can still be ended after
// operation has been barred.
BOOL CEleObj::ReleaseByKey() { return OnLButtonUp(0, GetKeyPoint()); }

// A counter, not a flag: each raise needs its own release. While it is not zero, Invalidate works
// with areas instead of queueing the element.
void CEleObj::ChangeUpdateLock(BOOL bUp) { m_cOverlap = static_cast<signed char>(m_cOverlap + (bUp ? 1 : -1)); }

void CEleObj::TranslateText(CString& out, const CString& text) {
  CProjekt* pProjekt = GetProjekt();
  if (pProjekt == nullptr) {
    out = text;
    return;
  }
  // The copy lets a caller pass the same string as source and target.
  const CString source = text;
  pProjekt->TranslateText(source, out);
}

BOOL CEleObj::DoLButtonDown(UINT nFlags, CPoint point, int) {
  return CanOperate(1) ? OnLButtonDown(nFlags, point) : FALSE;
}

BOOL CEleObj::DoRButtonDown(UINT nFlags, CPoint point, int) {
  return CanOperate(2) ? OnRButtonDown(nFlags, point) : FALSE;
}

// The release is passed on without asking CanOperate, so the handler can finish what a press
// began.
BOOL CEleObj::DoRButtonUp(UINT nFlags, CPoint point, int) {
  OnRButtonUp(nFlags, point);
  return TRUE;
}

BOOL CEleObj::DoRButtonDblClk(UINT nFlags, CPoint point, int) {
  if (!CanOperate(3)) return FALSE;
  OnRButtonDblClk(nFlags, point);
  return TRUE;
}

BOOL CEleObj::DoLButtonDblClk(UINT nFlags, CPoint point, int) {
  if (!CanOperate(4)) return FALSE;
  OnLButtonDblClk(nFlags, point);
  return TRUE;
}

void CEleObj::SetShown(BOOL bShown) {
  if (bShown == m_bShown) return;
  m_bShown = bShown;
  Invalidate(FALSE);
}

void CEleObj::SetStates(BOOL bEnabled, BOOL bSecond) {
  const bool bChanged = bEnabled != m_bEnabled || bSecond != m_bSecondEnabled;
  m_bEnabled = bEnabled;
  m_bSecondEnabled = bSecond;
  if (bChanged) Invalidate(TRUE);
}

// The visibility dynamic, the parents up to the outermost and the element's own flag must all
// agree; one FALSE hides the element.
BOOL CEleObj::IsVisible() {
  const auto* pVisibility = static_cast<CDynamicVisibility*>(FindDynamic(RUNTIME_CLASS(CDynamicVisibility)));
  if (pVisibility != nullptr && !pVisibility->IsVisible()) return FALSE;
  if (m_pParent != nullptr && !m_pParent->IsVisible()) return FALSE;
  return m_bVisible;
}

// Returns the first match in list order; classes derived from pClass count as well, and later
// matches are not looked at.
CObject* CEleObj::FindDynamic(const CRuntimeClass* pClass) const {
  for (POSITION pos = m_dynamics.GetHeadPosition(); pos != nullptr;) {
    CObject* pDynamic = m_dynamics.GetNext(pos);
    if (pDynamic != nullptr && pDynamic->IsKindOf(pClass)) return pDynamic;
  }
  return nullptr;
}

// Corners are numbered 1 to 4; another index gives the default radius. A stored -1 in one axis
// means that this axis takes the default.
CPoint CEleObj::GetCornerRadius(int nIndex, const CRect* pRect) const {
  CPoint radius = m_defaultRadius;
  if (nIndex >= 1 && nIndex <= 4) {
    const CPoint& own = m_radii[nIndex - 1];
    if (own.x != -1) radius.x = own.x;
    if (own.y != -1) radius.y = own.y;
  }
  const bool bRelative = AreCornerRadiiRelative();
  if (pRect != nullptr) {
    // The radii are percentages. Relative ones refer to each side: 10 on a width of 200 gives 20.
    // Otherwise x refers to the shorter side and y copies it: 10 on 200 by 80 gives 8 for both.
    // Without a rectangle the percentages are returned.
    auto percent = [](LONG nSide, LONG nPercent) { return static_cast<LONG>(nSide * nPercent / 100.0 + 0.5); };
    if (bRelative) {
      radius.x = percent(pRect->Width(), radius.x);
      radius.y = percent(pRect->Height(), radius.y);
    } else {
      radius.x = percent(std::min(pRect->Width(), pRect->Height()), radius.x);
    }
  }
  if (!bRelative) radius.y = radius.x;
  return radius;
}

BOOL CEleObj::HasRoundedCorners() const {
  for (int i = 1; i <= 4; ++i) {
    // Asks for the bare percentages, since a small rectangle could round a radius that is set down
    // to 0.
    const CPoint radius = GetCornerRadius(i, nullptr);
    if (radius.x != 0 || radius.y != 0) return TRUE;
  }
  return FALSE;
}

// Tells whether the element blinks by disappearing. The current phase is not considered, so the
// caller has to check it.
BOOL CEleObj::IsBlinkHidden() {
  const CDynamicBlinking* pBlinking = GetBlinking();
  return pBlinking != nullptr && pBlinking->IsBlinking() && !pBlinking->m_bByColour;
}

BOOL CEleObj::IsShownAtZoom() const {
  if (!m_bShown) return FALSE;
  const SHORT nZoom = m_pDoc != nullptr ? m_pDoc->GetViewZoom() : 0;
  // A negative maximum means no upper limit: with 50 and -1 the element shows from zoom 50
  // upwards. Without a document the zoom counts as 0.
  return nZoom >= m_nZoomMin && (m_nZoomMax < 0 || nZoom <= m_nZoomMax);
}

void CEleObj::GetStationNameText(CString& text) { TranslateText(text, m_strStation); }

// Keeps the angle in radians with the sign reversed, within half a turn: 90 becomes -90 degrees
// and 270 becomes +90. 360 becomes 0 and so reads back as 0. Values outside 0 to 360 change
// nothing.
BOOL CEleObj::SetFillAngleDegrees(SHORT nDegrees) {
  if (nDegrees < 0 || nDegrees > 360) return FALSE;
  const double dDegrees = nDegrees <= 180 ? -static_cast<double>(nDegrees) : 360.0 - nDegrees;
  m_fFillAngle = static_cast<float>(dDegrees * kPi / 180.0);
  return TRUE;
}

SHORT CEleObj::GetFillAngleDegrees() const {
  // The float of a whole angle lies a little off it; the allowance lets it truncate to itself.
  const double dDegrees = m_fFillAngle * 180.0 / kPi;
  const auto d = static_cast<SHORT>(dDegrees + std::copysign(kDegreeAllowance, dDegrees));
  // Reverses SetFillAngleDegrees: -90 gives 90 by the sign change, and +90 gives 360 - 90 = 270.
  return d >= -180 && d <= 0 ? static_cast<SHORT>(-d) : static_cast<SHORT>(360 - d);
}

BOOL CEleObj::GetProjectEffectsFlag() const {
  CProjekt* pProjekt = GetProjekt();
  return pProjekt != nullptr && pProjekt->IsGdiPlusFlag();
}

BOOL CEleObj::GetProjectEffectsFlags() const {
  CProjekt* pProjekt = GetProjekt();
  return pProjekt != nullptr && pProjekt->IsGdiPlusFlag() && pProjekt->IsAntialiasingFlag();
}
