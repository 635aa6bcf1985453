/*
 * Turns the value of a linked variable into one property of a screen element: visibility, colour,
 * blinking, position, size, angle, or a plain number. Each Evaluate ignores variables other than
 * its own, computes a new result and redraws the element only if the result differs from the
 * stored one. Colour, and visibility if so set, come from the variable's state table; movements
 * map the value linearly from the variable's limits to a view range. Serialize works in layers,
 * with the base class first and then a version tag and the fields of the derived class. Copying is
 * split into the link, which any two dynamics can share, and the fields, which need the same
 * class.
 */
#include "vynor/Dynele32/Dynamic.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdlib>

#include "qvtools/QV_DrawHelp.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "qvtools/W.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Variablen/VariableRT.h"

// The schema number stays 0 for these classes; differences in format are told apart by the version
// tags that SerializeTag handles. MFC stores class names with objects written by pointer, so
// renaming a class would break reading them.
IMPLEMENT_SERIAL(CDynamic, CDynEleVar, 0)
IMPLEMENT_SERIAL(CDynamicVisibility, CDynamic, 0)
IMPLEMENT_SERIAL(CDynamicLinienFarbe, CDynamic, 0)
IMPLEMENT_SERIAL(CDynamicBKFarbe, CDynamic, 0)
IMPLEMENT_SERIAL(CDynamicBKFarbe2, CDynamic, 0)
IMPLEMENT_SERIAL(CDynamicBlinking, CDynamic, 0)
IMPLEMENT_SERIAL(CDynamicBewegung, CDynamic, 0)
IMPLEMENT_SERIAL(CDynamicDrehen, CDynamicBewegung, 0)
IMPLEMENT_SERIAL(CDynamicX, CDynamicBewegung, 0)
IMPLEMENT_SERIAL(CDynamicY, CDynamicBewegung, 0)
IMPLEMENT_SERIAL(CDynamicXZoom, CDynamicBewegung, 0)
IMPLEMENT_SERIAL(CDynamicYZoom, CDynamicBewegung, 0)
IMPLEMENT_SERIAL(CDynamicMinValue, CDynamic, 0)
IMPLEMENT_SERIAL(CDynamicMaxValue, CDynamic, 0)
IMPLEMENT_SERIAL(CDynamicSollwertMinValue, CDynamic, 0)
IMPLEMENT_SERIAL(CDynamicSollwertMaxValue, CDynamic, 0)
IMPLEMENT_SERIAL(CDynamicAnimate, CDynamic, 0)

namespace {

// Attribute bits of a state entry.
constexpr DWORD kStateBlinking = 1u << 3;

// Goes through a BYTE so that the stored size does not depend on bool. On loading, any value other
// than 0 becomes true.
void SerializeFlag(CArchive& ar, bool& flag) {
  BYTE by = flag ? 1 : 0;
  vyn::SerializeValue(ar, by);
  flag = by != 0;
}

// The state entry that the variable's state holder names, or null.
const CZustand* StateEntry(const CVariableRT& variable, bool& bHasHolder) {
  const CVarMatrixState* pHolder = variable.GetMatrixState();
  const CMatrix* pTable = pHolder != nullptr ? pHolder->GetMatrix() : nullptr;
  bHasHolder = pTable != nullptr;
  return pTable != nullptr ? pTable->SelectState(static_cast<DWORD>(pHolder->GetCurrentState())) : nullptr;
}

// The result is 0 if GetValue leaves the number unset.
double CurrentValue(const CVariableRT& variable) {
  double dValue = 0.0;
  variable.GetValue(dValue, 0);
  return dValue;
}

// The mapping of the screen document that the archive's context names, or null.
const QV_ViewWorld* ContextMapping(const CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  const auto* pDoc = pContext != nullptr ? dynamic_cast<const CBildDoc*>(pContext->GetDocument()) : nullptr;
  return pDoc != nullptr ? pDoc->GetMapping() : nullptr;
}

// A view value converted as the x or y of a point whose other coordinate is 0.
void MapValue(const QV_ViewWorld* pMapping, LONG& nValue, bool bX, bool bToGlobal) {
  // Without a mapping the value stays in the units it came in.
  if (pMapping == nullptr) return;
  POINT point = {bX ? nValue : 0, bX ? 0 : nValue};
  if (bToGlobal) {
    c_funktionToGlobal(pMapping, 1, &point);
  } else {
    c_funktionToClient(pMapping, 1, &point);
  }
  nValue = bX ? point.x : point.y;
}

}  // namespace

// ---- CDynamic -------------------------------------------------------------------------------

WORD CDynamic::GetProjektVersion() const { return m_pOwner != nullptr ? m_pOwner->GetVersion() : QV_VERSION_CURRENT; }

void CDynamic::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    // The owner must be known before SerializeTag runs, since the tag's project version comes from
    // it. An archive without a context leaves no owner, and the current version is used.
    const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
    m_pOwner = pContext != nullptr ? pContext->GetProjekt() : nullptr;
  }
  CDynEleVar::Serialize(ar);
  SerializeTag(ar, 1);
}

// Each class level handles its own tag, so its fields can change without touching the others. The
// tag is returned for callers whose fields depend on the version.
QV_CVersion CDynamic::SerializeTag(CArchive& ar, WORD wSubVersion) const {
  QV_CVersion version(wSubVersion, GetProjektVersion());
  version.Serialize(ar);
  return version;
}

// A name is enough: a link whose variable cannot be found still counts as active.
BOOL CDynamic::IsActive() { return !GetNameText().IsEmpty() || GetVariableRT() != nullptr; }

void CDynamic::CopyLink(const CDynamic& other) {
  if (&other == this) return;
  CDynEleVar::CopyFrom(other);
  // A source without an owner does not clear the one already set here.
  if (other.m_pOwner != nullptr) m_pOwner = other.m_pOwner;
}

void CDynamic::CopyFrom(const CDynamic& other) {
  CopyLink(other);
  // CopyFields casts without checking, so this comparison of the exact classes is what makes the
  // cast valid. Between different classes only the link is copied.
  if (&other != this && other.GetRuntimeClass() == GetRuntimeClass()) CopyFields(other);
}

BOOL CDynamic::IsOwnVariable(CVariableRT* pVariable) const {
  return pVariable != nullptr && pVariable == GetVariableRT();
}

// Brings the limits to the scale of the variable's current value. The conversion may reverse their
// order, so dA is not necessarily the smaller one.
void CDynamic::AdjustedLimits(CVariableRT& variable, double& dA, double& dB) const {
  dA = variable.LinearAdjust(GetMinimum());
  dB = variable.LinearAdjust(GetMaximum());
}

// ---- visibility -----------------------------------------------------------------------------

void CDynamicVisibility::Serialize(CArchive& ar) {
  CDynamic::Serialize(ar);
  SerializeTag(ar, 1);
  SerializeFlag(ar, m_bFromLimit);
  if (ar.IsStoring()) {
    // The reserved bytes are carried through unchanged. CArchive::Read reports a short read only
    // by its count, hence the explicit exception below.
    ar.Write(m_reserved, sizeof m_reserved);
  } else if (ar.Read(m_reserved, sizeof m_reserved) != sizeof m_reserved) {
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  }
}

void CDynamicVisibility::Evaluate(CVariableRT* pVariable, CEleObj* pElement) {
  if (!IsOwnVariable(pVariable)) return;
  // Starts from the old state, so a variable without a state table leaves the visibility as it is.
  LONG nState = m_nState;
  if (m_bFromLimit) {
    bool bHasHolder = false;
    const CZustand* pEntry = StateEntry(*pVariable, bHasHolder);
    // Only an entry with the hidden flag hides the element; a state without an entry counts as
    // visible.
    if (bHasHolder) nState = pEntry == nullptr || (pEntry->GetFlags() & ZUSTAND_FLAG_HIDDEN) == 0 ? 1 : 0;
  } else {
    const double v = CurrentValue(*pVariable);
    double dA = 0, dB = 0;
    AdjustedLimits(*pVariable, dA, dB);
    // Sorted so that limits of 80 and 20 act like 20 and 80. Both limits belong to the visible
    // range: 20 shows the element, 81 hides it.
    const double dLow = dA < dB ? dA : dB;
    const double dHigh = dA < dB ? dB : dA;
    nState = IsDoubleLess(v, dLow) || IsDoubleGreater(v, dHigh) ? 0 : 1;
  }
  if (nState == m_nState) return;
  m_nState = nState;
  if (pElement != nullptr) pElement->Invalidate(FALSE);
}

void CDynamicVisibility::CopyFields(const CDynamic& other) {
  const auto& source = static_cast<const CDynamicVisibility&>(other);
  m_nState = source.m_nState;
  m_bFromLimit = source.m_bFromLimit;
  std::copy(std::begin(source.m_reserved), std::end(source.m_reserved), m_reserved);
}

// ---- colours --------------------------------------------------------------------------------

BOOL CDynamicColour::GetColor(COLORREF& color) const {
  // A colour taken from the element itself does not count as one; the caller's variable is then
  // left unchanged.
  if (m_byHasColour != 1) return FALSE;
  color = m_colour;
  return TRUE;
}

// Returns whether the stored colour or its origin changed, leaving the redraw to the caller.
// pdwFlags is written only when a state entry exists, so callers have to preset it.
bool CDynamicColour::EvaluateColour(CVariableRT& variable, CEleObj& element, DWORD* pdwFlags) {
  BYTE byHas = 0;
  COLORREF colour = m_colour;
  bool bHasHolder = false;
  if (const CZustand* pEntry = StateEntry(variable, bHasHolder)) {
    byHas = 1;
    colour = static_cast<COLORREF>(pEntry->GetColor());
    if (pdwFlags != nullptr) *pdwFlags = pEntry->GetFlags();
  } else {
    colour = ElementColour(element);
  }
  // The origin is compared too: GetColor answers differently for the same colour depending on
  // whether it came from the table or the element.
  if (byHas == m_byHasColour && colour == m_colour) return false;
  m_byHasColour = byHas;
  m_colour = colour;
  return true;
}

void CDynamicColour::Evaluate(CVariableRT* pVariable, CEleObj* pElement) {
  if (!IsOwnVariable(pVariable) || pElement == nullptr) return;
  if (EvaluateColour(*pVariable, *pElement, nullptr)) pElement->Invalidate(FALSE);
}

void CDynamicColour::CopyFields(const CDynamic& other) {
  const auto& source = static_cast<const CDynamicColour&>(other);
  m_byHasColour = source.m_byHasColour;
  m_colour = source.m_colour;
}

COLORREF CDynamicLinienFarbe::ElementColour(CEleObj& element) {
  // Preset with the stored colour, which remains the result if the element does not supply one.
  COLORREF colour = m_colour;
  element.GetDynLineColor(colour);
  return colour;
}

COLORREF CDynamicBKFarbe::ElementColour(CEleObj& element) { return element.GetBackColor(); }
COLORREF CDynamicBKFarbe2::ElementColour(CEleObj& element) { return element.GetBackColor2(); }
COLORREF CDynamicBlinking::ElementColour(CEleObj& element) { return element.GetBackColor(); }

void CDynamicBlinking::Serialize(CArchive& ar) {
  CDynamic::Serialize(ar);
  SerializeTag(ar, 1);
  SerializeFlag(ar, m_bByColour);
}

void CDynamicBlinking::Evaluate(CVariableRT* pVariable, CEleObj* pElement) {
  if (!IsOwnVariable(pVariable) || pElement == nullptr) return;
  // Without a state entry this stays 0, which ends the blinking.
  DWORD dwFlags = 0;
  const bool bColourChanged = EvaluateColour(*pVariable, *pElement, &dwFlags);
  // Reduces the flags to 0 or 1: flags of 10 contain bit 3 (8 + 2) and give 1. Changes in other
  // bits therefore cause no redraw here.
  const DWORD dwBlink = (dwFlags & kStateBlinking) != 0 ? 1 : 0;
  const bool bBlinkChanged = dwBlink != m_dwBlink;
  m_dwBlink = dwBlink;
  if (bColourChanged || bBlinkChanged) pElement->Invalidate(FALSE);
}

void CDynamicBlinking::OnAttach(CEleObj* pElement) {
  if (!m_bByColour && pElement != nullptr) pElement->ChangeUpdateLock(TRUE);
}

void CDynamicBlinking::CopyFields(const CDynamic& other) {
  // The colour layer has to be copied as well, since CopyFrom calls only the most derived
  // CopyFields.
  CDynamicColour::CopyFields(other);
  const auto& source = static_cast<const CDynamicBlinking&>(other);
  m_dwBlink = source.m_dwBlink;
  m_bByColour = source.m_bByColour;
}

// ---- linear maps ----------------------------------------------------------------------------

void CDynamicBewegung::OnAttach(CEleObj* pElement) {
  if (pElement != nullptr) pElement->ChangeUpdateLock(TRUE);
}

void CDynamicBewegung::CopyFields(const CDynamic& other) {
  const auto& source = static_cast<const CDynamicBewegung&>(other);
  m_nViewMin = source.m_nViewMin;
  m_nViewMax = source.m_nViewMax;
  m_dResult = source.m_dResult;
}

// The value is first held within the limits and then placed in proportion. With limits 0 to 100
// and a view range of 10 to 210, value 25 gives 25 / 100 * 200 = 50 and a result of 60; value 130
// is held at 100 and gives 210.
void CDynamicBewegung::Evaluate(CVariableRT* pVariable, CEleObj* pElement) {
  if (!IsOwnVariable(pVariable)) return;
  double v = CurrentValue(*pVariable);
  const double dSpan = std::abs(m_nViewMax - m_nViewMin);
  double dA = 0, dB = 0;
  AdjustedLimits(*pVariable, dA, dB);
  double d = 0;
  if (IsDoubleLess(dA, dB)) {
    if (IsDoubleLess(v, dA))
      v = dA;
    else if (IsDoubleGreater(v, dB))
      v = dB;
    d = dB - dA;
  } else {
    if (IsDoubleGreater(v, dA))
      v = dA;
    else if (IsDoubleLess(v, dB))
      v = dB;
    d = dA - dB;
  }
  // Limits that convert to the same value place every value at the start of the view range.
  const double dPos = d != 0 ? (v - dA) / d * dSpan : 0.0;
  // A view range may run backwards: from 210 to 10 the same distance of 50 is subtracted, giving
  // 160.
  const double r = m_nViewMin < m_nViewMax ? m_nViewMin + dPos : m_nViewMin - dPos;
  if (r == m_dResult) return;
  // Two calls, because the place of the element can depend on m_dResult: the first covers the old
  // position, the second, after the assignment, the new one.
  if (pElement != nullptr) pElement->Invalidate(FALSE);
  m_dResult = r;
  if (pElement != nullptr) pElement->Invalidate(FALSE);
}

// Shared by the linear maps: handles base, tag and view range, and returns the version for fields
// that follow. bX selects whether the limits are converted as x or y values; bAlwaysGlobal marks
// the kinds whose range is kept in global coordinates.
QV_CVersion CDynamicBewegung::SerializeRange(CArchive& ar, WORD wSubVersion, bool bX, bool bAlwaysGlobal) {
  CDynamic::Serialize(ar);
  const QV_CVersion version = SerializeTag(ar, wSubVersion);
  const QV_ViewWorld* pMapping = ContextMapping(ar);
  // The other kinds are converted only for versions that pass the first test but not yet the 6200
  // one; their later values are taken as stored.
  const bool bGlobal = version.IstVersion(6000, 2) && (bAlwaysGlobal || !version.IstVersion(6200, 3));
  if (ar.IsStoring()) {
    // Converted in local copies, so saving does not alter the range of the running element.
    LONG nMin = m_nViewMin, nMax = m_nViewMax;
    if (bAlwaysGlobal && bGlobal) {
      MapValue(pMapping, nMin, bX, true);
      MapValue(pMapping, nMax, bX, true);
    }
    ar << nMin << nMax;
    return version;
  }
  ar >> m_nViewMin >> m_nViewMax;
  if (bGlobal) {
    MapValue(pMapping, m_nViewMin, bX, false);
    MapValue(pMapping, m_nViewMax, bX, false);
  }
  return version;
}

void CDynamicDrehen::Serialize(CArchive& ar) {
  const QV_CVersion version = SerializeRange(ar, 4, false, false);
  if (version.IstVersion(6500, 4)) {
    vyn::SerializeValue(ar, m_nAngleOffset);
  } else if (ar.IsLoading()) {
    // Resets the offset explicitly, so that loading an older record into a used object leaves no
    // earlier angle behind.
    m_nAngleOffset = 0;
  }
}

// A fixed offset turns the element even without a variable, so it is enough to make the dynamic
// active.
BOOL CDynamicDrehen::IsActive() { return CDynamic::IsActive() || m_nAngleOffset != 0; }

// The fraction is cut towards zero before the offset is added: 89.7 with an offset of -10 gives
// 79.
LONG CDynamicDrehen::GetAngle() const { return static_cast<LONG>(std::trunc(m_dResult)) + m_nAngleOffset; }

void CDynamicX::Serialize(CArchive& ar) { SerializeRange(ar, 3, true, true); }
void CDynamicY::Serialize(CArchive& ar) { SerializeRange(ar, 3, false, true); }
void CDynamicXZoom::Serialize(CArchive& ar) { SerializeRange(ar, 3, true, false); }
void CDynamicYZoom::Serialize(CArchive& ar) { SerializeRange(ar, 3, false, false); }

BOOL CDynamicX::MoveRect(int, CRect& rect) {
  if (IsDoubleEqual(m_dResult, 0.0)) return FALSE;
  // Cut towards zero, so 12.8 moves by 12 and -12.8 by -12. Both edges move by the same amount,
  // which keeps the width.
  const auto n = static_cast<LONG>(m_dResult);
  rect.left += n;
  rect.right += n;
  return TRUE;
}

void CDynamicDrehen::CopyFields(const CDynamic& other) {
  CDynamicBewegung::CopyFields(other);
  m_nAngleOffset = static_cast<const CDynamicDrehen&>(other).m_nAngleOffset;
}

BOOL CDynamicY::MoveRect(int, CRect& rect) {
  if (IsDoubleEqual(m_dResult, 0.0)) return FALSE;
  const auto n = static_cast<LONG>(m_dResult);
  rect.top += n;
  rect.bottom += n;
  return TRUE;
}

// ---- values ---------------------------------------------------------------------------------

void CDynamicValue::Evaluate(CVariableRT* pVariable, CEleObj* pElement) {
  if (!IsOwnVariable(pVariable)) return;
  const double v = CurrentValue(*pVariable);
  if (v == m_dValue) return;
  // Stored before UpdateFromDynamics, so that the element finds the new value when it is called
  // back.
  m_dValue = v;
  if (pElement == nullptr) return;
  pElement->UpdateFromDynamics();
  pElement->Invalidate(FALSE);
}

void CDynamicValue::CopyFields(const CDynamic& other) {
  m_dValue = static_cast<const CDynamicValue&>(other).m_dValue;
}

void CDynamicAnimate::Evaluate(CVariableRT* pVariable, CEleObj* pElement) {
  if (!IsOwnVariable(pVariable)) return;
  // Only whole steps count: a change from 3.2 to 3.9 stays at 3 and causes no redraw.
  const auto n = static_cast<LONG>(std::trunc(CurrentValue(*pVariable)));
  if (n == m_nValue) return;
  m_nValue = n;
  if (pElement == nullptr) return;
  pElement->UpdateFromDynamics();
  pElement->Invalidate(FALSE);
}

void CDynamicAnimate::CopyFields(const CDynamic& other) {
  m_nValue = static_cast<const CDynamicAnimate&>(other).m_nValue;
}
