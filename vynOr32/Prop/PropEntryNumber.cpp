#include "vynor/Prop/PropEntryNumber.h"

#include <cfloat>
#include <cmath>

#include "qvtools/QV_NumberParse.h"

IMPLEMENT_DYNCREATE(CPropEntryVT_BOOL, CPropEntryBase)
IMPLEMENT_DYNCREATE(CPropEntryVT_UI1, CPropEntryBase)
IMPLEMENT_DYNCREATE(CPropEntryVT_I1, CPropEntryBase)
IMPLEMENT_DYNCREATE(CPropEntryVT_UI2, CPropEntryBase)
IMPLEMENT_DYNCREATE(CPropEntryVT_I2, CPropEntryBase)
IMPLEMENT_DYNCREATE(CPropEntryVT_UI4, CPropEntryBase)
IMPLEMENT_DYNCREATE(CPropEntryVT_I4, CPropEntryBase)
IMPLEMENT_DYNCREATE(CPropEntryVT_R4, CPropEntryBase)
IMPLEMENT_DYNCREATE(CPropEntryVT_R8, CPropEntryBase)
IMPLEMENT_DYNCREATE(CPropEntryVT_UI8, CPropEntryBase)
IMPLEMENT_DYNCREATE(CPropEntryVT_I8, CPropEntryBase)

namespace {

// The limit as a number; false when it does not convert.
bool LimitValue(const VARIANT& limit, double& dValue) {
  VARIANT converted;
  VariantInit(&converted);
  if (FAILED(VariantChangeType(&converted, &limit, 0, VT_R8))) return false;
  dValue = converted.dblVal;
  return true;
}

double Tolerance(double dLimit) { return std::max(1.0, std::fabs(dLimit)) * DBL_EPSILON; }

}  // namespace

tagPropError PropCheckLimits(CPropEntryBase* pEntry, CPropBase* pHolder, double dValue,
                             const std::function<bool(CPropParam&)>& readState) {
  if (pEntry == nullptr || pHolder == nullptr) return PROP_UNRESOLVED;
  if (pHolder->GetPropState() != CPropStateGuard::LIMITS) return PROP_OK;
  CPropParam state;
  if (!readState(state)) return PROP_UNRESOLVED;
  const COleVariant lower = state.GetLowerLimit();
  const COleVariant upper = state.GetUpperLimit();
  if (lower.vt == VT_EMPTY || upper.vt == VT_EMPTY) return PROP_OK;
  double dLower = 0, dUpper = 0;
  if (!LimitValue(lower, dLower) || !LimitValue(upper, dUpper)) return PROP_OUTOFLIMITS;
  if (dValue < dLower - Tolerance(dLower) || dValue > dUpper + Tolerance(dUpper)) return PROP_OUTOFLIMITS;
  return PROP_OK;
}

void PropCoerceVariant(const VARIANT& var, VARTYPE vt, VARIANT& out) {
  VariantInit(&out);
  const HRESULT hr = VariantChangeType(&out, &var, 0, vt);
  if (FAILED(hr)) _com_issue_error(hr);
}

CString PropFormatUnsigned(ULONGLONG value) {
  CString text;
  text.Format(u"%I64u", value);
  return text;
}

CString PropFormatSigned(LONGLONG value) {
  CString text;
  text.Format(u"%I64d", value);
  return text;
}

CString PropFormatDouble(double value) {
  CString text;
  text.Format(u"%f", value);
  return text;
}

LONGLONG PropParseInteger(const CString& strText) { return _wtoi64(strText.GetString()); }

DWORD PropParseUnsignedFloating(const CString& strText) {
  const double value = wcstod(strText.GetString(), nullptr);
  if (!(value > 0)) return 0;
  if (value >= 4294967295.0) return 0xFFFFFFFF;
  return static_cast<DWORD>(value);
}

double PropParseDouble(const CString& strText) { return QV_strtod(strText.GetString(), nullptr); }

DWORD PropChoiceKey(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return 0;
  return static_cast<DWORD>(static_cast<LONGLONG>(value));
}

// ---- CPropEntryVT_BOOL ----

void CPropEntryVT_BOOL::GetText(CPropBase* pHolder, CString& strText) {
  strText = ReadValue(pHolder, 0) ? u"TRUE" : u"FALSE";
}

void CPropEntryVT_BOOL::SetText(CPropBase* pHolder, const CString& strText) {
  CallSetter(pHolder, strText == u"TRUE", 1);
}

bool CPropEntryVT_BOOL::GetVariant(CPropBase* pHolder, VARIANT* pVar) {
  VariantInit(pVar);
  if (pHolder == nullptr) return false;
  pVar->vt = VT_BOOL;
  pVar->boolVal = ReadValue(pHolder, 1) ? VARIANT_TRUE : VARIANT_FALSE;
  return true;
}

tagPropError CPropEntryVT_BOOL::SetVariant(CPropBase* pHolder, const VARIANT& var) {
  if (pHolder == nullptr) return PROP_NOTAVAILABLE;
  if (var.vt == VT_BOOL) return CallSetter(pHolder, var.boolVal != 0, 1);
  VARIANT coerced;
  PropCoerceVariant(var, VT_BOOL, coerced);
  return CallSetter(pHolder, coerced.boolVal == VARIANT_TRUE, 1);
}

bool CPropEntryVT_BOOL::IsEqual(CPropBase* pHolderA, CPropBase* pHolderB) {
  return ReadValue(pHolderA, 0) == ReadValue(pHolderB, 0);
}

tagPropError CPropEntryVT_BOOL::CopyValue(CPropBase* pSource, CPropBase* pTarget) {
  bool bValue = false;
  int nArg = 1;
  CallGetter(pSource, bValue, nullptr, nArg);
  return CallSetter(pTarget, bValue, nArg);
}

tagPropError CPropEntryVT_BOOL::Reapply(CPropBase* pHolder, int nFlag) {
  return CallSetter(pHolder, ReadValue(pHolder, 0), nFlag);
}

int CPropEntryVT_BOOL::Compare(CPropBase* pHolderA, CPropBase* pHolderB) {
  const bool a = ReadValue(pHolderA, 0);
  if (a == ReadValue(pHolderB, 0)) return 0;
  return a ? 1 : -1;
}
