// The run-time variable's automation members of the value and its value writes.
#include "platform/safearray.h"
#include "qvtools/SL.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/InterlockSwitch.h"

namespace {

constexpr HRESULT kPending = static_cast<HRESULT>(0x8000000A);
constexpr int kKindValue = 1;
constexpr int kKindStatus = 3;

VARIANT& ErrorVariant(VARIANT& out, HRESULT hr) {
  VariantClear(&out);
  out.vt = VT_ERROR;
  out.scode = hr;
  return out;
}

bool IsMissing(const VARIANT& index) { return index.vt == VT_ERROR; }
bool IsTextIndex(const VARIANT& index) { return (index.vt & ~VT_BYREF) == VT_BSTR; }
LONG IndexOf(const VARIANT& index) { return static_cast<LONG>(c_funktionVariantToDouble(&index)); }

}  // namespace

CVarVerw* CVariableRT::GetVarVerw() const { return GetProjekt() != nullptr ? GetProjekt()->GetVarVerw() : nullptr; }

void CVariableRT::GetAutomationValue(VARIANT& out, const VARIANT& index) {
  if (!IsOnline()) {
    ErrorVariant(out, kPending);
    return;
  }
  GetValueVariant(out, index);
}

VARIANT& CVariableRT::GetValueVariant(VARIANT& out, const VARIANT& index) {
  const bool bArray = GetArraySizeOld() > 1;
  if (bArray && IsTextIndex(index)) return ErrorVariant(out, E_INVALIDARG);
  const LONG nIndex = bArray && !IsMissing(index) ? IndexOf(index) : 0;
  W value;
  value.SetDataType(GetDataType());
  if (!GetValueW(value)) return ErrorVariant(out, E_FAIL);
  VariantClear(&out);
  if (value.bIsArray() && (nIndex == -1 || IsMissing(index))) {
    VariantCopy(&out, &value.GetWert());
    return out;
  }
  const VARIANT* pElement = value.GetArrayValue(nIndex);
  if (pElement == nullptr) return ErrorVariant(out, E_FAIL);
  if (W::IsString(GetDataType())) {
    out.vt = VT_BSTR;
    out.bstrVal = SysAllocString(c_funktionVariantToCString(pElement));
    return out;
  }
  out.vt = VT_R8;
  out.dblVal = RawToValue(c_funktionVariantToDouble(pElement));
  return out;
}

BSTR CVariableRT::GetStatusString() {
  CString text;
  if (CVarVerw* pVarVerw = GetVarVerw()) pVarVerw->GetStatusText(GetProjekt(), m_value.GetStatus(), text, 0);
  return SysAllocString(text);
}

BOOL CVariableRT::IsWritable(double dValue) const {
  if (IsBit()) return dValue >= 0.0 && dValue <= 1.0;
  return dValue >= GetRangeMin() && dValue <= GetRangeMax();
}

void CVariableRT::PutValue(const VARIANT& index, const VARIANT& value) {
  if (!GetInterlockSwitch() || !GetInOut()) return;
  if (GetArraySizeOld() < 2) {
    CVarVerw* pVarVerw = GetVarVerw();
    if (pVarVerw != nullptr)
      pVarVerw->WriteVariableText(kKindValue, c_funktionVariantToCString(&value), this, 0, 0, 0, 0, FALSE, FALSE);
    return;
  }
  if (IsTextIndex(index)) return;
  const LONG nIndex = IsMissing(index) ? -1 : IndexOf(index);
  if (nIndex != -1 && nIndex < static_cast<LONG>(GetArraySizeOld()))
    WriteElement(static_cast<SHORT>(nIndex), value);
  else
    WriteArray(value);
}

std::unique_ptr<WP> CVariableRT::NewArrayRequest() const {
  auto pRequest = std::make_unique<WP>(GetDataType(), GetId(), &GetAddressInfo(), GetIdDriverTyp(), 0, 0,
                                       GetUpdatePriority(), GetArraySizeOld());
  pRequest->bCreateArray(GetArraySizeOld());
  return pRequest;
}

void CVariableRT::WriteRequest(std::unique_ptr<WP> pRequest) {
  CVarVerw* pVarVerw = GetVarVerw();
  if (pVarVerw == nullptr) return;
  SL values;
  values.AddTail(pRequest.release());
  pVarVerw->WriteValueList(values);
}

void CVariableRT::WriteElement(SHORT nIndex, const VARIANT& value) {
  if (!GetInterlockSwitch() || !GetInOut() || GetArraySizeOld() < 2) return;
  const double dValue = c_funktionVariantToDouble(&value);
  if (!IsWritable(dValue)) return;
  std::unique_ptr<WP> pRequest = NewArrayRequest();
  pRequest->SetWert(ValueToRaw(dValue), false, nIndex);
  WriteRequest(std::move(pRequest));
}

// Writing an array is a setting of values like any other: it needs InOut too.
void CVariableRT::WriteArray(const VARIANT& value) {
  if (!GetInterlockSwitch() || !GetInOut() || !(value.vt & VT_ARRAY) || value.parray == nullptr) return;
  SAFEARRAY* pArray = (value.vt & VT_BYREF) ? *value.pparray : value.parray;
  LONG nLower = 0, nUpper = -1;
  SafeArrayGetLBound(pArray, 1, &nLower);
  SafeArrayGetUBound(pArray, 1, &nUpper);
  std::unique_ptr<WP> pRequest = NewArrayRequest();
  for (LONG n = nLower; n <= nUpper; ++n) {
    QV_CVariant element;
    if (FAILED(SafeArrayGetElement(pArray, &n, &element))) continue;
    const double dValue = c_funktionVariantToDouble(&element);
    if (IsWritable(dValue)) pRequest->SetWert(ValueToRaw(dValue), false, n);
  }
  WriteRequest(std::move(pRequest));
}

void CVariableRT::PutValueWithStatus(const VARIANT& value, ULONGLONG ullStatus, DWORD dwSeconds, WORD wMilliseconds) {
  if (!GetInOut() || !GetInterlockSwitch()) return;
  if (CVarVerw* pVarVerw = GetVarVerw())
    pVarVerw->WriteVariableText(kKindValue, c_funktionVariantToCString(&value), this, static_cast<DWORD>(ullStatus),
                                static_cast<DWORD>(ullStatus >> 32), dwSeconds, wMilliseconds, TRUE, TRUE);
}

// A status text is a setting of values like any other: it needs InOut too.
void CVariableRT::PutStatusText(const CString& text) {
  if (!GetInterlockSwitch() || !GetInOut()) return;
  if (CVarVerw* pVarVerw = GetVarVerw())
    pVarVerw->WriteVariableText(kKindStatus, text, this, 0, 0, 0, 0, FALSE, FALSE);
}
