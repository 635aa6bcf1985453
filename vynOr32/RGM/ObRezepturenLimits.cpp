// The limits of the group's channels and of the recipe values, and the recipe arithmetic.
#include <algorithm>
#include <cmath>

#include "vynor/Projekt/ProjektListe.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/RGM/RGM_Records.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// One unit of the last place of a single-precision number.
constexpr double kFloatEpsilon = 1.1920929e-7;

// Decides whether a requested unit conversion takes place: outside the runtime, the bUnit
// arguments in the functions below have no effect.
BOOL IsRunTime() { return CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_RUNTIME; }

// Gives null for a null pointer and for variables of another class; callers treat both as "no
// variable".
const CVariableRT* RunTimeVariable(const CVariableBase* pVariable) { return dynamic_cast<const CVariableRT*>(pVariable); }

BOOL IsBit(const CVariableRT& variable) { return variable.GetDataType() == QV_TYPE_BOOL; }

}  // namespace

// For a string variable the result is TRUE but dMin and dMax are not set, so callers must sort out
// strings or preset both. bVariableLimits selects the variable's own range; otherwise the limits
// come from the group's channel with the same target GUID, id and offset, and a missing channel
// gives FALSE.
BOOL CObRezepturen::GetChannelLimits(const CObWert& value, double& dMin, double& dMax, BOOL bVariableLimits,
                                     BOOL bUnit) const {
  const CVariableRT* pVariable = RunTimeVariable(value.GetVariable());
  if (pVariable == nullptr) return FALSE;
  if (pVariable->IsStringValue()) return TRUE;
  if (bVariableLimits) {
    dMin = rgm::ToUnit(*pVariable, pVariable->GetRangeMin(), bUnit && IsRunTime());
    dMax = rgm::ToUnit(*pVariable, pVariable->GetRangeMax(), bUnit && IsRunTime());
    return TRUE;
  }
  const GUID guid = value.GetLink(CObWert::kTarget).GetGuid();
  const CObKanal* pKanal = FindChannel(&guid, value.GetLink(CObWert::kTarget).GetId(), value.GetOffset());
  if (pKanal == nullptr) return FALSE;
  dMin = pKanal->GetMin(bUnit && IsRunTime());
  dMax = pKanal->GetMax(bUnit && IsRunTime());
  return TRUE;
}

// With the limits check switched off, every number passes. Otherwise dNumber is expected in the
// unit that GetChannelLimits delivers for bUnit TRUE.
BOOL CObRezepturen::CheckMinMax(const CObWert& value, double dNumber, BOOL bVariableLimits) const {
  if (!m_bLimitsCheck) return TRUE;
  const CVariableRT* pVariable = RunTimeVariable(value.GetVariable());
  if (pVariable == nullptr) return FALSE;
  if (pVariable->IsStringValue()) return TRUE;
  // These presets are the range of a bit, for which GetChannelLimits is not called at all.
  double dMin = 0.0, dMax = 1.0;
  if (!IsBit(*pVariable) && !GetChannelLimits(value, dMin, dMax, bVariableLimits, TRUE)) return FALSE;
  // Number and limits are rounded to single precision alike, so that 0.1 held as a float does not
  // exceed a limit of 0.1 held as a double.
  const double number = static_cast<float>(dNumber);
  const double low = static_cast<float>(dMin), high = static_cast<float>(dMax);
  // The tolerance grows with the limit: at 100 it is about 0.000012, so 100.001 is refused. The
  // floor of 1.0 keeps it from vanishing for limits near 0, and fabs makes it widen the range for
  // negative limits as well.
  if (number > high + std::max(std::fabs(high), 1.0) * kFloatEpsilon) return FALSE;
  if (number < low - std::max(std::fabs(low), 1.0) * kFloatEpsilon) return FALSE;
  return TRUE;
}

namespace {

// The group's channel of a numeric variable and that variable; both null when either is missing
// or the variable holds a string.
struct NumericChannel {
  CObKanal* pKanal = nullptr;
  const CVariableRT* pVariable = nullptr;
};

NumericChannel FindNumericChannel(const CObRezepturen& group, const CString& name) {
  CObKanal* pKanal = group.FindChannelByName(name);
  const CVariableRT* pVariable = pKanal != nullptr ? RunTimeVariable(pKanal->GetVariable()) : nullptr;
  // Returning both members empty lets callers test pKanal alone before they use pVariable.
  if (pVariable == nullptr || pVariable->IsStringValue()) return {};
  return {pKanal, pVariable};
}

// A bit's fixed limit or the channel's own.
double ChannelBound(const NumericChannel& channel, bool bMax, BOOL bUnit) {
  if (IsBit(*channel.pVariable)) return bMax ? 1.0 : 0.0;
  const BOOL bSecondaryUnit = bUnit && IsRunTime();
  return bMax ? channel.pKanal->GetMax(bSecondaryUnit) : channel.pKanal->GetMin(bSecondaryUnit);
}

// The text is in the variable's base unit, as bUnit is passed as FALSE, and is formatted by the
// variable itself; a bit gives plain "1" or "0".
BOOL GetChannelBoundText(const CObRezepturen& group, const CString& name, bool bMax, CString& text) {
  const NumericChannel channel = FindNumericChannel(group, name);
  if (channel.pKanal == nullptr) return FALSE;
  if (IsBit(*channel.pVariable))
    text = bMax ? u"1" : u"0";
  else
    channel.pVariable->FormatNumber(text, ChannelBound(channel, bMax, FALSE));
  return TRUE;
}

}  // namespace

// dValue is left alone when the result is FALSE, that is, for an unknown name or a string
// variable.
BOOL CObRezepturen::GetChannelMin(const CString& name, double& dValue, BOOL bUnit) const {
  const NumericChannel channel = FindNumericChannel(*this, name);
  if (channel.pKanal == nullptr) return FALSE;
  dValue = ChannelBound(channel, false, bUnit);
  return TRUE;
}

BOOL CObRezepturen::GetChannelMax(const CString& name, double& dValue, BOOL bUnit) const {
  const NumericChannel channel = FindNumericChannel(*this, name);
  if (channel.pKanal == nullptr) return FALSE;
  dValue = ChannelBound(channel, true, bUnit);
  return TRUE;
}

BOOL CObRezepturen::GetChannelMinText(const CString& name, CString& text) const {
  return GetChannelBoundText(*this, name, false, text);
}

BOOL CObRezepturen::GetChannelMaxText(const CString& name, CString& text) const {
  return GetChannelBoundText(*this, name, true, text);
}

BOOL CObRezepturen::SetChannelMin(const CString& name, double dValue, BOOL bUnit) {
  return SetChannelBound(name, false, dValue, bUnit);
}

BOOL CObRezepturen::SetChannelMax(const CString& name, double dValue, BOOL bUnit) {
  return SetChannelBound(name, true, dValue, bUnit);
}

// Strings and bits return TRUE with nothing stored, as their limits cannot be set. Other values
// are checked against the variable's own range, not the channel's present limits, so a limit can
// be widened again: with a range of 0 to 100 and the check on, 80 is stored and 120 returns FALSE.
BOOL CObRezepturen::SetChannelBound(const CString& name, bool bMax, double dValue, BOOL bUnit) {
  m_bModified = TRUE;
  CObKanal* pKanal = FindChannelByName(name);
  const CVariableRT* pVariable = pKanal != nullptr ? RunTimeVariable(pKanal->GetVariable()) : nullptr;
  if (pVariable == nullptr) return FALSE;
  if (pVariable->IsStringValue() || IsBit(*pVariable)) return TRUE;
  // The temporary CObWert carries the channel's variable so that CheckMinMax can be used here too.
  if (!CheckMinMax(CObWert(*pKanal), dValue, TRUE)) return FALSE;
  if (bMax)
    pKanal->SetMax(dValue, bUnit && IsRunTime());
  else
    pKanal->SetMin(dValue, bUnit && IsRunTime());
  return TRUE;
}

namespace {

BOOL IsPercentOperation(LONG nOperation) {
  return nOperation == CObRezepturen::kAddPercent || nOperation == CObRezepturen::kSubtractPercent ||
         nOperation == CObRezepturen::kPercentOf;
}

// Division refuses 0, and percentages must lie between 0 and 100, both included. Other operations
// take any operand.
BOOL IsOperandAllowed(double dOperand, LONG nOperation) {
  if (nOperation == CObRezepturen::kDivide) return dOperand != 0.0;
  if (IsPercentOperation(nOperation)) return dOperand >= 0.0 && dOperand <= 100.0;
  return TRUE;
}

// Percentages relate to the old value: with v = 200 and an operand of 10, kAddPercent gives 220,
// kSubtractPercent 180 and kPercentOf 20. An unknown operation returns v unchanged.
double Apply(double v, double dOperand, LONG nOperation) {
  switch (nOperation) {
    case CObRezepturen::kAdd: return v + dOperand;
    case CObRezepturen::kSubtract: return v - dOperand;
    case CObRezepturen::kMultiply: return v * dOperand;
    case CObRezepturen::kDivide: return v / dOperand;
    case CObRezepturen::kAddPercent: return v + v / 100 * dOperand;
    case CObRezepturen::kSubtractPercent: return v - v / 100 * dOperand;
    case CObRezepturen::kPercentOf: return v * dOperand / 100;
    default: return v;
  }
}

}  // namespace

// Each numeric value is handled on its own, and TRUE does not mean that all of them changed. With
// channel limits of 0 to 100 and the check on, multiplying 40 and 60 by 2 stores 80 but leaves the
// 60, since 120 is out of range. A recipe without numeric values returns TRUE for any operand.
BOOL CObRezepturen::ApplyRecipeArithmetic(const CString& recipeName, double dOperand, LONG nOperation) {
  CObRezept* pRezept = FindRecipe(recipeName, TRUE, FALSE);
  if (pRezept == nullptr) return FALSE;
  for (POSITION pos = pRezept->GetValues().GetHeadPosition(); pos != nullptr;) {
    auto* pValue = static_cast<CObWert*>(pRezept->GetValues().GetNext(pos));
    const CVariableRT* pVariable = RunTimeVariable(pValue->GetVariable());
    if (pVariable == nullptr || pVariable->IsStringValue()) continue;
    // The operand is refused before the first numeric value changes.
    if (!IsOperandAllowed(dOperand, nOperation)) return FALSE;
    // Reading and writing use the same unit flag, and CheckMinMax compares in that unit as well;
    // changing one of them alone would mix units.
    const double dNumber = Apply(pValue->GetMeasuredValue(IsRunTime()), dOperand, nOperation);
    if (CheckMinMax(*pValue, dNumber, FALSE)) pValue->SetMeasuredValue(dNumber, IsRunTime());
  }
  return TRUE;
}
