// The single-value conversions Var<To>From<From>: each wraps its input in a variant and runs
// the conversion engine.
#include <cstring>
#include <type_traits>

#include "VariantConvert.h"

namespace {

// Wraps a value in a variant that owns nothing (texts are read, never freed).
template <typename T>
VARIANT Wrap(VARTYPE vt, const T& value) {
  // The result only borrows: a BSTR or other pointer put in here still belongs to the caller, so
  // the variant must not be cleared and must not outlive the value it points to.
  VARIANT v;
  VariantInit(&v);
  // A DECIMAL takes up the whole VARIANT, tag included, while the other types live in the value
  // union, so it needs its own branch.
  if constexpr (std::is_same_v<T, DECIMAL>) {
    v.decVal = value;
  } else {
    // The union members all start at the same address, so copying sizeof(T) bytes to llVal fills
    // the member that vt names. T must therefore have exactly the size that vt implies, and at
    // most the 8 bytes of llVal.
    std::memcpy(&v.llVal, &value, sizeof(T));
  }
  // The tag goes in last because the reserved first word of a DECIMAL shares its storage with vt.
  // Set earlier, it would be overwritten by the assignment to decVal.
  v.vt = vt;
  return v;
}

// The cast drops const only because a BSTR is a non-const pointer type. The pointer itself is
// stored, not a copy of the text, so the text must stay alive until Coerce returns. A null pointer
// is passed on as a null BSTR.
VARIANT WrapText(const OLECHAR* text) { return Wrap(VT_BSTR, const_cast<OLECHAR*>(text)); }

// Converts source to vt and hands the value (for VT_BSTR: the new text) to *out.
template <typename T>
HRESULT Coerce(const VARIANT& source, VARTYPE vt, T* out, ULONG dwFlags = 0, bool alphaBool = false) {
  // Tested before the conversion runs, so no new text is ever made without a place to hand it to.
  if (!out) return E_INVALIDARG;
  vyn::ConvertOptions options;
  // Words instead of numbers for a boolean can be asked for in two ways: by the caller's flag bit,
  // or by the function itself through alphaBool, as VarBstrFromBool does whatever its flags say.
  options.alphaBool = alphaBool || (dwFlags & VAR_LOCALBOOL);
  // Just these two date bits go on to the engine. Apart from VAR_LOCALBOOL above, other bits in
  // dwFlags have no effect here.
  options.dateFlags = dwFlags & (VAR_TIMEVALUEONLY | VAR_DATEVALUEONLY);
  VARIANT result;
  VariantInit(&result);
  // The locale is fixed. The public functions leave their LCID parameter unnamed, so a caller's
  // choice of locale does not change the result.
  const HRESULT hr = vyn::ChangeType(result, source, LOCALE_USER_DEFAULT, options, vt);
  // On failure *out keeps whatever it held before, so callers must look at the HRESULT before they
  // read it.
  if (FAILED(hr)) return hr;
  if constexpr (std::is_same_v<T, DECIMAL>) {
    *out = result.decVal;
    // The copied decimal still carries the variant's tag in this word, since both share the same
    // storage. Clearing it gives the caller a plain DECIMAL.
    out->wReserved = 0;
  } else {
    // For VT_BSTR this copies the pointer, and with it the ownership: result is deliberately not
    // cleared, because VariantClear would free the text that the caller has just received.
    std::memcpy(out, &result.llVal, sizeof(T));
  }
  return S_OK;
}

}  // namespace

// In this group the type of the out pointer and the VT_ constant must change together. Coerce
// cannot check the pair: a CHAR with VT_I4 would compile and hand back one byte of four.
HRESULT VarI1FromStr(const OLECHAR* strIn, LCID, ULONG dwFlags, CHAR* pcOut) { return Coerce(WrapText(strIn), VT_I1, pcOut, dwFlags); }
HRESULT VarUI1FromStr(const OLECHAR* strIn, LCID, ULONG dwFlags, BYTE* pbOut) { return Coerce(WrapText(strIn), VT_UI1, pbOut, dwFlags); }
HRESULT VarI2FromStr(const OLECHAR* strIn, LCID, ULONG dwFlags, SHORT* psOut) { return Coerce(WrapText(strIn), VT_I2, psOut, dwFlags); }
HRESULT VarUI2FromStr(const OLECHAR* strIn, LCID, ULONG dwFlags, USHORT* puiOut) { return Coerce(WrapText(strIn), VT_UI2, puiOut, dwFlags); }
HRESULT VarI4FromStr(const OLECHAR* strIn, LCID, ULONG dwFlags, LONG* plOut) { return Coerce(WrapText(strIn), VT_I4, plOut, dwFlags); }
HRESULT VarUI4FromStr(const OLECHAR* strIn, LCID, ULONG dwFlags, ULONG* pulOut) { return Coerce(WrapText(strIn), VT_UI4, pulOut, dwFlags); }
HRESULT VarI8FromStr(const OLECHAR* strIn, LCID, ULONG dwFlags, LONGLONG* pi64Out) { return Coerce(WrapText(strIn), VT_I8, pi64Out, dwFlags); }
HRESULT VarUI8FromStr(const OLECHAR* strIn, LCID, ULONG dwFlags, ULONGLONG* pui64Out) { return Coerce(WrapText(strIn), VT_UI8, pui64Out, dwFlags); }
HRESULT VarR4FromStr(const OLECHAR* strIn, LCID, ULONG dwFlags, FLOAT* pfltOut) { return Coerce(WrapText(strIn), VT_R4, pfltOut, dwFlags); }
HRESULT VarR8FromStr(const OLECHAR* strIn, LCID, ULONG dwFlags, DOUBLE* pdblOut) { return Coerce(WrapText(strIn), VT_R8, pdblOut, dwFlags); }
// A CY is a 64-bit integer counting ten-thousandths, so the text "1.5" arrives in *pcyOut as
// 15000.
HRESULT VarCyFromStr(const OLECHAR* strIn, LCID, ULONG dwFlags, CY* pcyOut) { return Coerce(WrapText(strIn), VT_CY, pcyOut, dwFlags); }
HRESULT VarDecFromStr(const OLECHAR* strIn, LCID, ULONG dwFlags, DECIMAL* pdecOut) { return Coerce(WrapText(strIn), VT_DECIMAL, pdecOut, dwFlags); }
HRESULT VarBoolFromStr(const OLECHAR* strIn, LCID, ULONG dwFlags, VARIANT_BOOL* pboolOut) { return Coerce(WrapText(strIn), VT_BOOL, pboolOut, dwFlags); }
// The flags matter most here: VAR_TIMEVALUEONLY and VAR_DATEVALUEONLY reach the engine through
// dateFlags.
HRESULT VarDateFromStr(const OLECHAR* strIn, LCID, ULONG dwFlags, DATE* pdateOut) { return Coerce(WrapText(strIn), VT_DATE, pdateOut, dwFlags); }

// The conversions between numbers take no flags, so Coerce runs with its defaults: no date flags
// and no boolean words.
HRESULT VarI1FromR8(DOUBLE dblIn, CHAR* pcOut) { return Coerce(Wrap(VT_R8, dblIn), VT_I1, pcOut); }
HRESULT VarUI1FromR8(DOUBLE dblIn, BYTE* pbOut) { return Coerce(Wrap(VT_R8, dblIn), VT_UI1, pbOut); }
HRESULT VarI2FromR8(DOUBLE dblIn, SHORT* psOut) { return Coerce(Wrap(VT_R8, dblIn), VT_I2, psOut); }
HRESULT VarUI2FromR8(DOUBLE dblIn, USHORT* puiOut) { return Coerce(Wrap(VT_R8, dblIn), VT_UI2, puiOut); }
HRESULT VarI4FromR8(DOUBLE dblIn, LONG* plOut) { return Coerce(Wrap(VT_R8, dblIn), VT_I4, plOut); }
HRESULT VarUI4FromR8(DOUBLE dblIn, ULONG* pulOut) { return Coerce(Wrap(VT_R8, dblIn), VT_UI4, pulOut); }
HRESULT VarI8FromR8(DOUBLE dblIn, LONGLONG* pi64Out) { return Coerce(Wrap(VT_R8, dblIn), VT_I8, pi64Out); }
HRESULT VarUI8FromR8(DOUBLE dblIn, ULONGLONG* pui64Out) { return Coerce(Wrap(VT_R8, dblIn), VT_UI8, pui64Out); }
HRESULT VarR4FromR8(DOUBLE dblIn, FLOAT* pfltOut) { return Coerce(Wrap(VT_R8, dblIn), VT_R4, pfltOut); }
HRESULT VarCyFromR8(DOUBLE dblIn, CY* pcyOut) { return Coerce(Wrap(VT_R8, dblIn), VT_CY, pcyOut); }
HRESULT VarDecFromR8(DOUBLE dblIn, DECIMAL* pdecOut) { return Coerce(Wrap(VT_R8, dblIn), VT_DECIMAL, pdecOut); }
HRESULT VarBoolFromR8(DOUBLE dblIn, VARIANT_BOOL* pboolOut) { return Coerce(Wrap(VT_R8, dblIn), VT_BOOL, pboolOut); }
HRESULT VarDateFromR8(DOUBLE dblIn, DATE* pdateOut) { return Coerce(Wrap(VT_R8, dblIn), VT_DATE, pdateOut); }

// The tag must be VT_R4, not VT_R8: Wrap stores just the four bytes of the float, and read as a
// double they would be a different number.
HRESULT VarI2FromR4(FLOAT fltIn, SHORT* psOut) { return Coerce(Wrap(VT_R4, fltIn), VT_I2, psOut); }
HRESULT VarI4FromR4(FLOAT fltIn, LONG* plOut) { return Coerce(Wrap(VT_R4, fltIn), VT_I4, plOut); }
HRESULT VarR8FromR4(FLOAT fltIn, DOUBLE* pdblOut) { return Coerce(Wrap(VT_R4, fltIn), VT_R8, pdblOut); }

// LONG is the 32-bit type in these signatures, which matches VT_I4. The 64-bit sources further
// down use LONGLONG with VT_I8.
HRESULT VarUI1FromI4(LONG lIn, BYTE* pbOut) { return Coerce(Wrap(VT_I4, lIn), VT_UI1, pbOut); }
HRESULT VarI2FromI4(LONG lIn, SHORT* psOut) { return Coerce(Wrap(VT_I4, lIn), VT_I2, psOut); }
HRESULT VarUI2FromI4(LONG lIn, USHORT* puiOut) { return Coerce(Wrap(VT_I4, lIn), VT_UI2, puiOut); }
HRESULT VarUI4FromI4(LONG lIn, ULONG* pulOut) { return Coerce(Wrap(VT_I4, lIn), VT_UI4, pulOut); }
HRESULT VarR4FromI4(LONG lIn, FLOAT* pfltOut) { return Coerce(Wrap(VT_I4, lIn), VT_R4, pfltOut); }
HRESULT VarR8FromI4(LONG lIn, DOUBLE* pdblOut) { return Coerce(Wrap(VT_I4, lIn), VT_R8, pdblOut); }
HRESULT VarCyFromI4(LONG lIn, CY* pcyOut) { return Coerce(Wrap(VT_I4, lIn), VT_CY, pcyOut); }
HRESULT VarDecFromI4(LONG lIn, DECIMAL* pdecOut) { return Coerce(Wrap(VT_I4, lIn), VT_DECIMAL, pdecOut); }
HRESULT VarBoolFromI4(LONG lIn, VARIANT_BOOL* pboolOut) { return Coerce(Wrap(VT_I4, lIn), VT_BOOL, pboolOut); }
HRESULT VarDateFromI4(LONG lIn, DATE* pdateOut) { return Coerce(Wrap(VT_I4, lIn), VT_DATE, pdateOut); }
HRESULT VarDecFromI8(LONGLONG i64In, DECIMAL* pdecOut) { return Coerce(Wrap(VT_I8, i64In), VT_DECIMAL, pdecOut); }
HRESULT VarR8FromI8(LONGLONG i64In, DOUBLE* pdblOut) { return Coerce(Wrap(VT_I8, i64In), VT_R8, pdblOut); }

HRESULT VarR8FromCy(CY cyIn, DOUBLE* pdblOut) { return Coerce(Wrap(VT_CY, cyIn), VT_R8, pdblOut); }
HRESULT VarI4FromCy(CY cyIn, LONG* plOut) { return Coerce(Wrap(VT_CY, cyIn), VT_I4, plOut); }
HRESULT VarI8FromCy(CY cyIn, LONGLONG* pi64Out) { return Coerce(Wrap(VT_CY, cyIn), VT_I8, pi64Out); }
HRESULT VarDecFromCy(CY cyIn, DECIMAL* pdecOut) { return Coerce(Wrap(VT_CY, cyIn), VT_DECIMAL, pdecOut); }
// The decimal sources come by pointer and Wrap needs the value, so a null input is turned away
// here, before the dereference. A null output gives the same E_INVALIDARG, from Coerce.
HRESULT VarR8FromDec(const DECIMAL* pdecIn, DOUBLE* pdblOut) { return pdecIn ? Coerce(Wrap(VT_DECIMAL, *pdecIn), VT_R8, pdblOut) : E_INVALIDARG; }
HRESULT VarR4FromDec(const DECIMAL* pdecIn, FLOAT* pfltOut) { return pdecIn ? Coerce(Wrap(VT_DECIMAL, *pdecIn), VT_R4, pfltOut) : E_INVALIDARG; }
HRESULT VarI4FromDec(const DECIMAL* pdecIn, LONG* plOut) { return pdecIn ? Coerce(Wrap(VT_DECIMAL, *pdecIn), VT_I4, plOut) : E_INVALIDARG; }
HRESULT VarI8FromDec(const DECIMAL* pdecIn, LONGLONG* pi64Out) { return pdecIn ? Coerce(Wrap(VT_DECIMAL, *pdecIn), VT_I8, pi64Out) : E_INVALIDARG; }
HRESULT VarUI4FromDec(const DECIMAL* pdecIn, ULONG* pulOut) { return pdecIn ? Coerce(Wrap(VT_DECIMAL, *pdecIn), VT_UI4, pulOut) : E_INVALIDARG; }
HRESULT VarCyFromDec(const DECIMAL* pdecIn, CY* pcyOut) { return pdecIn ? Coerce(Wrap(VT_DECIMAL, *pdecIn), VT_CY, pcyOut) : E_INVALIDARG; }
// DATE and DOUBLE are both 8-byte floating-point values, so only the tag separates a day count
// from a plain number.
HRESULT VarR8FromDate(DATE dateIn, DOUBLE* pdblOut) { return Coerce(Wrap(VT_DATE, dateIn), VT_R8, pdblOut); }
// VARIANT_BOOL is 16 bits wide with true stored as -1, so it must go in under VT_BOOL and not as a
// C++ bool.
HRESULT VarR8FromBool(VARIANT_BOOL boolIn, DOUBLE* pdblOut) { return Coerce(Wrap(VT_BOOL, boolIn), VT_R8, pdblOut); }
HRESULT VarI4FromBool(VARIANT_BOOL boolIn, LONG* plOut) { return Coerce(Wrap(VT_BOOL, boolIn), VT_I4, plOut); }

// For this whole group a successful call gives the caller a new BSTR to release with
// SysFreeString. An old text in *pbstrOut is overwritten without being freed.
HRESULT VarBstrFromI1(CHAR cIn, LCID, ULONG dwFlags, BSTR* pbstrOut) { return Coerce(Wrap(VT_I1, cIn), VT_BSTR, pbstrOut, dwFlags); }
HRESULT VarBstrFromUI1(BYTE bVal, LCID, ULONG dwFlags, BSTR* pbstrOut) { return Coerce(Wrap(VT_UI1, bVal), VT_BSTR, pbstrOut, dwFlags); }
HRESULT VarBstrFromI2(SHORT iVal, LCID, ULONG dwFlags, BSTR* pbstrOut) { return Coerce(Wrap(VT_I2, iVal), VT_BSTR, pbstrOut, dwFlags); }
HRESULT VarBstrFromUI2(USHORT uiIn, LCID, ULONG dwFlags, BSTR* pbstrOut) { return Coerce(Wrap(VT_UI2, uiIn), VT_BSTR, pbstrOut, dwFlags); }
HRESULT VarBstrFromI4(LONG lIn, LCID, ULONG dwFlags, BSTR* pbstrOut) { return Coerce(Wrap(VT_I4, lIn), VT_BSTR, pbstrOut, dwFlags); }
HRESULT VarBstrFromUI4(ULONG ulIn, LCID, ULONG dwFlags, BSTR* pbstrOut) { return Coerce(Wrap(VT_UI4, ulIn), VT_BSTR, pbstrOut, dwFlags); }
HRESULT VarBstrFromI8(LONGLONG i64In, LCID, ULONG dwFlags, BSTR* pbstrOut) { return Coerce(Wrap(VT_I8, i64In), VT_BSTR, pbstrOut, dwFlags); }
HRESULT VarBstrFromUI8(ULONGLONG ui64In, LCID, ULONG dwFlags, BSTR* pbstrOut) { return Coerce(Wrap(VT_UI8, ui64In), VT_BSTR, pbstrOut, dwFlags); }
HRESULT VarBstrFromR4(FLOAT fltIn, LCID, ULONG dwFlags, BSTR* pbstrOut) { return Coerce(Wrap(VT_R4, fltIn), VT_BSTR, pbstrOut, dwFlags); }
HRESULT VarBstrFromR8(DOUBLE dblIn, LCID, ULONG dwFlags, BSTR* pbstrOut) { return Coerce(Wrap(VT_R8, dblIn), VT_BSTR, pbstrOut, dwFlags); }
HRESULT VarBstrFromCy(CY cyIn, LCID, ULONG dwFlags, BSTR* pbstrOut) { return Coerce(Wrap(VT_CY, cyIn), VT_BSTR, pbstrOut, dwFlags); }
HRESULT VarBstrFromDec(const DECIMAL* pdecIn, LCID, ULONG dwFlags, BSTR* pbstrOut) { return pdecIn ? Coerce(Wrap(VT_DECIMAL, *pdecIn), VT_BSTR, pbstrOut, dwFlags) : E_INVALIDARG; }
// A boolean's own text conversion always spells the value out.
HRESULT VarBstrFromBool(VARIANT_BOOL boolIn, LCID, ULONG dwFlags, BSTR* pbstrOut) { return Coerce(Wrap(VT_BOOL, boolIn), VT_BSTR, pbstrOut, dwFlags, true); }
// The date flags apply in this direction too, so the caller can ask for the date part or the time
// part alone.
HRESULT VarBstrFromDate(DATE dateIn, LCID, ULONG dwFlags, BSTR* pbstrOut) { return Coerce(Wrap(VT_DATE, dateIn), VT_BSTR, pbstrOut, dwFlags); }
