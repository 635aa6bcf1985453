/*
 * Holds one process value as a variant, single or as an array of variants, together with its data
 * type, status bits and time stamp. Setters fetch the old value, store the new one only if it
 * differs, optionally by more than a hysteresis band, and tell the caller whether they stored.
 * Array elements are read as copies through Element and written back through StoreElement. The
 * free functions give the tolerant comparisons and integer conversions that this rests on.
 */
#include "qvtools/W.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/oleauto.h"
#include "platform/safearray.h"
#include "qvtools/QV_NumberParse.h"

IMPLEMENT_SERIAL(W, CObject, 0)

namespace {

// Relative above 1 and absolute below: b = 1000 allows about 2.2e-13, b = 0.001 still 2.2e-16.
// Only b counts, so swapping the operands can shift the limit slightly.
double Tolerance(double b) { return (std::fabs(b) > 1.0 ? std::fabs(b) : 1.0) * DBL_EPSILON; }

bool IsNumericVarType(VARTYPE vt) {
  switch (vt) {
    case VT_BOOL:
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_R4:
    case VT_R8:
    case VT_I8:
    case VT_UI8:
      return true;
    default:
      return false;
  }
}

}  // namespace

// With a NaN on either side this and the four comparisons below are all false, so a NaN counts as
// a changed value in IsNewNumber.
BOOL IsDoubleEqual(double a, double b) {
  const double t = Tolerance(b);
  return b - t <= a && a <= b + t;
}
BOOL IsDoubleGreater(double a, double b) { return a > b + Tolerance(b); }
BOOL IsDoubleGreaterEqual(double a, double b) { return IsDoubleEqual(a, b) || IsDoubleGreater(a, b); }
BOOL IsDoubleLess(double a, double b) { return a < b - Tolerance(b); }
BOOL IsDoubleLessEqual(double a, double b) { return IsDoubleEqual(a, b) || IsDoubleLess(a, b); }

namespace vyn {

// Cuts toward zero and narrows by way of 64 bits, because converting an out-of-range double
// straight to T is undefined. The low bits survive: 300.7 as a BYTE gives 300, then 44. NaN gives
// 0, and values beyond 64 bits are clamped to the 64-bit limit before narrowing.
template <class T>
T TruncateToInteger(double value) {
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  if (t >= 18446744073709551616.0) return static_cast<T>(std::numeric_limits<ULONGLONG>::max());
  // From 2^63 up to 2^64 a value fits only the unsigned type.
  if (t >= 9223372036854775808.0) return static_cast<T>(static_cast<ULONGLONG>(t));
  if (t < -9223372036854775808.0) return static_cast<T>(std::numeric_limits<LONGLONG>::min());
  return static_cast<T>(static_cast<LONGLONG>(t));
}

// Reads a variant held by value or by reference. Null pointers, null references and types not
// listed give 0, so the caller cannot tell them from a real 0.
template <class T>
T VariantToInteger(const VARIANT* pVar) {
  if (pVar == nullptr) return 0;
  const bool bByRef = (pVar->vt & VT_BYREF) != 0;
  if (bByRef && pVar->byref == nullptr) return 0;
  switch (pVar->vt & ~VT_BYREF) {
    case VT_I1: return static_cast<T>(bByRef ? *pVar->pcVal : pVar->cVal);
    case VT_UI1: return static_cast<T>(bByRef ? *pVar->pbVal : pVar->bVal);
    case VT_I2: return static_cast<T>(bByRef ? *pVar->piVal : pVar->iVal);
    case VT_UI2: return static_cast<T>(bByRef ? *pVar->puiVal : pVar->uiVal);
    // VARIANT_TRUE is -1, so a true value read as a WORD gives 65535; test for nonzero, not for 1.
    case VT_BOOL: return static_cast<T>(bByRef ? *pVar->pboolVal : pVar->boolVal);
    case VT_I4: return static_cast<T>(bByRef ? *pVar->plVal : pVar->lVal);
    case VT_UI4: return static_cast<T>(bByRef ? *pVar->pulVal : pVar->ulVal);
    case VT_INT: return static_cast<T>(bByRef ? *pVar->pintVal : pVar->intVal);
    case VT_UINT: return static_cast<T>(bByRef ? *pVar->puintVal : pVar->uintVal);
    case VT_R4: return TruncateToInteger<T>(bByRef ? *pVar->pfltVal : pVar->fltVal);
    case VT_R8: return TruncateToInteger<T>(bByRef ? *pVar->pdblVal : pVar->dblVal);
    // The raw 64-bit content without the currency scale of 10000: an amount of 1.5 gives 15000.
    case VT_CY: return static_cast<T>(bByRef ? pVar->pcyVal->int64 : pVar->cyVal.int64);
    case VT_BSTR: {
      const BSTR bstr = bByRef ? *pVar->pbstrVal : pVar->bstrVal;
      return bstr == nullptr ? 0 : TruncateToInteger<T>(QV_strtod(bstr, nullptr));
    }
    case VT_VARIANT: return bByRef ? VariantToInteger<T>(pVar->pvarVal) : 0;
    default: return 0;
  }
}

// The template bodies live in this source file, so a type that other sources use must be
// instantiated in the list here, or linking fails.
#define VYN_INSTANTIATE_INTEGER(T)                     \
  template T TruncateToInteger<T>(double);             \
  template T VariantToInteger<T>(const VARIANT* pVar);
VYN_INSTANTIATE_INTEGER(char)
VYN_INSTANTIATE_INTEGER(BYTE)
VYN_INSTANTIATE_INTEGER(SHORT)
VYN_INSTANTIATE_INTEGER(WORD)
VYN_INSTANTIATE_INTEGER(LONG)
VYN_INSTANTIATE_INTEGER(DWORD)
VYN_INSTANTIATE_INTEGER(LONGLONG)
VYN_INSTANTIATE_INTEGER(ULONGLONG)
#undef VYN_INSTANTIATE_INTEGER

}  // namespace vyn

W::W() = default;

W::W(WORD wType) : m_wDatenart(wType) {}

W::W(const W& other) : CObject() { Assign(&other); }

// A string type ignores the number and starts with empty text; the constructor with text does the
// reverse and starts a numeric type at 0.
W::W(WORD wType, double dValue) : m_wDatenart(wType) {
  if (IsString())
    m_Wert = _T("");
  else
    SetWert(dValue, false, 0);
}

W::W(WORD wType, LPCTSTR pszValue) : m_wDatenart(wType) {
  if (IsString())
    m_Wert = pszValue != nullptr ? pszValue : _T("");
  else
    SetWert(0.0, false, 0);
}

W::W(WORD wType, CString& strValue) : W(wType, static_cast<LPCTSTR>(strValue)) {}

W::~W() { bDestroyArray(); }

void W::Empty() {
  m_wDatenart = 0;
  bDestroyArray();
  m_Wert.Clear();
  m_ui64Status = 0;
  m_dwTimeSek = 0;
  m_wTimeMilliSek = 0;
  m_wTelegrNr = 0;
}

BOOL W::Is64Bit(QV_TYPES type) { return type == QV_TYPE_LWORD || type == QV_TYPE_LINT || type == QV_TYPE_ULINT; }

// Gives the variant to read at an index. A single value is returned in place and the index
// ignored; an array element is copied into holder, so the pointer lasts only as long as holder
// does. Null means no array data, an array held by reference, or an index out of range.
const VARIANT* W::Element(LONG nIndex, QV_CVariant& holder) const {
  if (!bIsArray()) return &m_Wert;
  if (m_Wert.parray == nullptr || (m_Wert.vt & VT_BYREF) != 0) return nullptr;
  if (FAILED(SafeArrayGetElement(m_Wert.parray, &nIndex, static_cast<VARIANT*>(&holder)))) return nullptr;
  return &holder;
}

bool W::StoreElement(const VARIANT& value, LONG nIndex) {
  if (!bIsArray()) {
    m_Wert = value;
    return true;
  }
  if (m_Wert.parray == nullptr || (m_Wert.vt & VT_BYREF) != 0) return false;
  // The array takes its own copy of the value; the cast is there only because the API has no const
  // parameter.
  return SUCCEEDED(SafeArrayPutElement(m_Wert.parray, &nIndex, const_cast<VARIANT*>(&value)));
}

BOOL W::IsEmpty(LONG nIndex) const {
  QV_CVariant holder;
  const VARIANT* pVar = Element(nIndex, holder);
  return pVar == nullptr || pVar->vt == VT_EMPTY;
}

BOOL W::bIsValidVariantTyp(const VARIANT* pVar) const {
  if (pVar == nullptr) return FALSE;
  const WORD t = m_wDatenart;
  if ((t >= 1 && t <= 11) || (t >= 17 && t <= 20) || (t >= 22 && t <= 27)) return IsNumericVarType(pVar->vt);
  if (t == QV_TYPE_TOPWORT || t == QV_TYPE_STRANGWORT4) return pVar->vt == VT_CY;
  if (IsString(t)) return pVar->vt == VT_BSTR;
  return FALSE;
}

template <class T>
T W::ToInteger(LONG nIndex) const {
  QV_CVariant holder;
  return vyn::VariantToInteger<T>(Element(nIndex, holder));
}

namespace {

// The variant type a number of T is stored as (a char as an int), and its member there.
template <class T>
constexpr VARTYPE OwnVarType() {
  if constexpr (std::is_same_v<T, char> || std::is_same_v<T, int>) return VT_I4;
  if constexpr (std::is_same_v<T, BYTE>) return VT_UI1;
  if constexpr (std::is_same_v<T, SHORT>) return VT_I2;
  if constexpr (std::is_same_v<T, WORD>) return VT_UI2;
  if constexpr (std::is_same_v<T, DWORD>) return VT_UI4;
  if constexpr (std::is_same_v<T, float>) return VT_R4;
  if constexpr (std::is_same_v<T, double>) return VT_R8;
}

// Being a reference, the result serves both reading and storing. The member must match the type
// named by OwnVarType, so a new number type needs an entry in both.
template <class T, class V>
auto& OwnMember(V& var) {
  if constexpr (OwnVarType<T>() == VT_I4) return var.lVal;
  if constexpr (OwnVarType<T>() == VT_UI1) return var.bVal;
  if constexpr (OwnVarType<T>() == VT_I2) return var.iVal;
  if constexpr (OwnVarType<T>() == VT_UI2) return var.uiVal;
  if constexpr (OwnVarType<T>() == VT_UI4) return var.ulVal;
  if constexpr (OwnVarType<T>() == VT_R4) return var.fltVal;
  if constexpr (OwnVarType<T>() == VT_R8) return var.dblVal;
}

// A value read as T, as the general conversions read it; a variant of T's own type, the
// usual case of a driver's channel, straight from its member.
template <class T>
T NumberOf(const VARIANT& var) {
  if (var.vt == OwnVarType<T>()) return static_cast<T>(OwnMember<T>(var));
  if constexpr (std::is_floating_point_v<T>)
    return static_cast<T>(c_funktionVariantToDouble(&var));
  else
    return vyn::VariantToInteger<T>(&var);
}

// The variant's own assignment (a VT_BOOL or VT_ERROR value keeps its type); a variant of T's
// own type, where that assignment only stores the member, gets the member straight.
template <class T>
void StoreNumber(QV_CVariant& var, T value) {
  if (var.vt == OwnVarType<T>())
    OwnMember<T>(var) = value;
  else if constexpr (std::is_same_v<T, char>)
    var = static_cast<int>(value);
  else
    var = value;
}

}  // namespace

// Tells whether a value is worth storing. An empty variant takes anything; otherwise the value
// must differ and, with hysteresis, leave the band: from 10 with a plus band of 2, 12.0 is refused
// and 12.5 accepted.
template <class T>
bool W::IsNewNumber(const VARIANT& old, T value, bool bHyst) const {
  if (old.vt == VT_EMPTY) return true;
  const T oldValue = NumberOf<T>(old);
  if constexpr (std::is_floating_point_v<T>) {
    const double dNew = value;
    const double dOld = oldValue;
    if (IsDoubleEqual(dNew, dOld)) return false;
    if (bHyst) {
      if (!IsDoubleGreater(dNew, dOld)) {
        // The bound is worked out in T, so a float is compared with a bound of float precision.
        const T bound = static_cast<T>(oldValue - static_cast<T>(GetHystereseMinus()));
        if (IsDoubleGreaterEqual(dNew, bound)) return false;
      } else {
        const T bound = static_cast<T>(oldValue + static_cast<T>(GetHysteresePlus()));
        if (IsDoubleLessEqual(dNew, bound)) return false;
      }
    }
  } else {
    if (value == oldValue) return false;
    if (bHyst) {
      const bool bUp = oldValue < value;
      // The band is cut to a whole number: 2.9 counts as 2, so from 10 the value 12 is refused and
      // 13 accepted.
      const T h = vyn::TruncateToInteger<T>(bUp ? GetHysteresePlus() : GetHystereseMinus());
      // Worked out in 64 bits: a difference the type cannot hold is taken as beyond the band.
      const LONGLONG d = bUp ? static_cast<LONGLONG>(value) - oldValue : static_cast<LONGLONG>(oldValue) - value;
      // For a signed char going from -100 to 100, d is 200, more than 127; the value is new
      // whatever the band.
      const bool bBeyond = d > static_cast<LONGLONG>(std::numeric_limits<T>::max());
      if (!bBeyond && static_cast<LONGLONG>(h) >= d) return false;
    }
  }
  return true;
}

// Returns true only if the value was stored; an unchanged value, one inside the band and an
// unreachable element all give false.
template <class T>
bool W::SetNumber(T value, bool bHyst, LONG nIndex) {
  if (!bIsArray()) {
    if (!IsNewNumber(m_Wert, value, bHyst)) return false;
    StoreNumber(m_Wert, value);
    return true;
  }
  QV_CVariant holder;
  const VARIANT* pOld = Element(nIndex, holder);
  if (pOld == nullptr || !IsNewNumber(*pOld, value, bHyst)) return false;
  // A fresh variant takes the type that belongs to T, whereas a single VT_BOOL value keeps its
  // type in StoreNumber above.
  QV_CVariant element;
  StoreNumber(element, value);
  return StoreElement(element, nIndex);
}

bool W::SetWert(char cValue, bool bHyst, LONG nIndex) { return SetNumber(cValue, bHyst, nIndex); }
bool W::SetWert(BYTE byValue, bool bHyst, LONG nIndex) { return SetNumber(byValue, bHyst, nIndex); }
bool W::SetWert(SHORT sValue, bool bHyst, LONG nIndex) { return SetNumber(sValue, bHyst, nIndex); }
bool W::SetWert(WORD wValue, bool bHyst, LONG nIndex) { return SetNumber(wValue, bHyst, nIndex); }
bool W::SetWert(int nValue, bool bHyst, LONG nIndex) { return SetNumber(nValue, bHyst, nIndex); }
bool W::SetWert(DWORD dwValue, bool bHyst, LONG nIndex) { return SetNumber(dwValue, bHyst, nIndex); }
bool W::SetWert(float fValue, bool bHyst, LONG nIndex) { return SetNumber(fValue, bHyst, nIndex); }
bool W::SetWert(double dValue, bool bHyst, LONG nIndex) { return SetNumber(dValue, bHyst, nIndex); }

bool W::SetWert(bool bValue, LONG nIndex) {
  QV_CVariant holder;
  const VARIANT* pOld = Element(nIndex, holder);
  if (pOld == nullptr) return false;
  // Compared as truth values: an old number 5 already counts as true, so setting true leaves the 5
  // in place.
  if (pOld->vt != VT_EMPTY && (vyn::VariantToInteger<DWORD>(pOld) != 0) == bValue) return false;
  const QV_CVariant stored(static_cast<SHORT>(bValue ? VARIANT_TRUE : VARIANT_FALSE), VT_BOOL);
  if (!bIsArray()) {
    m_Wert = stored;
    return true;
  }
  return StoreElement(stored, nIndex);
}

bool W::SetText(LPCTSTR pszValue, LONG nIndex) {
  QV_CVariant holder;
  const VARIANT* pOld = Element(nIndex, holder);
  if (pOld == nullptr) return false;
  const CString strNew(pszValue != nullptr ? pszValue : _T(""));
  // Compared in text form, so a number that reads the same as the new text stays a number. An
  // empty variant takes even an empty text.
  if (pOld->vt != VT_EMPTY && c_funktionVariantToCString(pOld) == strNew) return false;
  return StoreElement(QV_CVariant(strNew), nIndex);
}

bool W::SetWert(LPCTSTR pszValue, LONG nIndex) { return SetText(pszValue, nIndex); }
bool W::SetWert(const CString& strValue, LONG nIndex) { return SetText(strValue, nIndex); }

// Unlike the other setters this one makes no comparison: a variant that suits the data type is
// stored and reported as true even if nothing changed.
bool W::SetWert(const VARIANT* pValue, LONG nIndex) {
  if (!bIsValidVariantTyp(pValue)) return false;
  return StoreElement(*pValue, nIndex);
}

bool W::SetWert(const QV_CVariant& value, LONG nIndex) { return SetWert(static_cast<const VARIANT*>(&value), nIndex); }

// A single value is read in place; only an array element needs a copy (and its clearing).
double W::ConvertToDouble(LONG nIndex) const {
  if (!bIsArray()) return c_funktionVariantToDouble(&m_Wert);
  QV_CVariant holder;
  const VARIANT* pVar = Element(nIndex, holder);
  return pVar == nullptr ? 0.0 : c_funktionVariantToDouble(pVar);
}

void W::COleVariantToCString(CString& strOut, LONG nIndex) const {
  QV_CVariant holder;
  const VARIANT* pVar = Element(nIndex, holder);
  if (pVar != nullptr) strOut = c_funktionVariantToCString(pVar);
}

// Goes through a whole number, so 0.5 is cut to 0 and gives false.
void W::GetValue(bool& bValue) const { bValue = ToInteger<DWORD>(0) != 0; }
void W::GetValue(float& fValue) const { fValue = static_cast<float>(c_funktionVariantToDouble(&m_Wert)); }
void W::GetValue(BYTE& byValue) const { byValue = ToInteger<BYTE>(0); }
void W::GetValue(char& cValue) const { cValue = ToInteger<char>(0); }
void W::GetValue(SHORT& sValue) const { sValue = ToInteger<SHORT>(0); }
void W::GetValue(WORD& wValue) const { wValue = ToInteger<WORD>(0); }
void W::GetValue(LONG& lValue) const { lValue = ToInteger<LONG>(0); }
void W::GetValue(DWORD& dwValue) const { dwValue = ToInteger<DWORD>(0); }

// Points into the value itself, not at a copy, so writing through it skips the change check. The
// lock ends before the return; the pointer is good only until the array is destroyed or made anew.
// A single value is returned for any index.
VARIANT* W::GetArrayValue(int nIndex) {
  if (!bIsArray()) return &m_Wert;
  if (m_Wert.parray == nullptr || (m_Wert.vt & VT_BYREF) != 0) return nullptr;
  LONG index = nIndex;
  void* pElement = nullptr;
  if (FAILED(SafeArrayLock(m_Wert.parray))) return nullptr;
  const HRESULT hr = SafeArrayPtrOfIndex(m_Wert.parray, &index, &pElement);
  SafeArrayUnlock(m_Wert.parray);
  return SUCCEEDED(hr) ? static_cast<VARIANT*>(pElement) : nullptr;
}

// One element or none is refused, since that is held as a single value. An old array goes first,
// and if it cannot be destroyed it stays and the call fails.
bool W::bCreateArray(DWORD dwCount) {
  if (dwCount < 2) return false;
  if (bIsArray() && m_Wert.parray != nullptr && !bDestroyArray()) return false;
  m_Wert.Clear();
  SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 0, dwCount);
  if (psa == nullptr) return false;
  m_Wert.vt = VT_ARRAY | VT_VARIANT;
  m_Wert.parray = psa;
  return true;
}

// False also means that there was nothing to destroy or that the array is held by reference and
// belongs to someone else. The variant keeps its array type with a null pointer, which Element
// answers with null.
bool W::bDestroyArray() {
  if (!bIsArray() || (m_Wert.vt & VT_BYREF) != 0 || m_Wert.parray == nullptr) return false;
  if (FAILED(SafeArrayDestroy(m_Wert.parray))) return false;
  m_Wert.parray = nullptr;
  return true;
}

void W::MakeCy() {
  if (m_Wert.vt == VT_CY) return;
  // A value whose payload is an address or owned data does not become the 8 bytes.
  const ULONGLONG payload = vyn::HoldsPlainPayload(m_Wert.vt) ? m_Wert.ullVal : 0;
  if (!vyn::HoldsPlainPayload(m_Wert.vt) && m_Wert.vt != VT_EMPTY) m_Wert.Clear();
  m_Wert.vt = VT_CY;
  m_Wert.ullVal = payload;
}

void W::SetTeilWert(char nPart, WORD wValue) {
  MakeCy();
  // Parts count from the low word, and only the low two bits of nPart matter, so 4 means 0. Part 1
  // set to 0xABCD turns 0x1111222233334444 into 0x11112222ABCD4444.
  const int shift = 16 * (nPart & 3);
  m_Wert.ullVal = (m_Wert.ullVal & ~(0xFFFFull << shift)) | (static_cast<ULONGLONG>(wValue) << shift);
}

// Not const: even this read turns the stored value into VT_CY.
WORD W::GetTeilWert(char nPart) {
  MakeCy();
  return static_cast<WORD>(m_Wert.ullVal >> (16 * (nPart & 3)));
}

void W::SetDrvTime(const _timeb& tb) {
  // A time of 0 stands for no stamp, and the current time is taken instead.
  if (tb.time == 0) {
    SetDrvTime();
    return;
  }
  StoreDrvTime(tb);
}

void W::SetDrvTime() {
  _timeb tb{};
  dos_Zeit_ftime(&tb);
  if (tb.time == 0) tb.time = 1;  // the clock stands at the epoch: still a stamp, not a loop
  StoreDrvTime(tb);
}

void W::StoreDrvTime(const _timeb& tb) {
  m_dwTimeSek = tb.time;
  m_wTimeMilliSek = tb.millitm;
  if (tb.dstflag == 0)
    m_ui64Status |= QV_STATUS_NO_DST;
  else
    m_ui64Status &= ~QV_STATUS_NO_DST;
}

BOOL W::ShouldReInitialize(const W* pOther) const { return pOther == nullptr || pOther->m_wDatenart != m_wDatenart; }

BOOL W::ReLoad(const W* pOther) {
  if (pOther == nullptr) return FALSE;
  // Decided before m_wDatenart is overwritten, because the decision compares the old type with the
  // new one.
  const BOOL bReInit = ShouldReInitialize(pOther);
  m_wDatenart = pOther->m_wDatenart;
  if (bReInit) {
    m_Wert.Clear();
    m_dwTimeSek = 0;
    m_wTimeMilliSek = 0;
    m_ui64Status &= ~QV_STATUS_RELOAD;
  } else {
    W::Assign(pOther);
  }
  return bReInit;
}

// Compares the value, cut to a whole number, with the normal state, 1 or 0 after QV_STATUS_NORMAL.
// With that bit set, 1 clears QV_STATUS_NOT_NORMAL, while 0 or 2 sets it. Returns TRUE only if the
// bit changed, and FALSE for types outside the four tested.
BOOL W::CheckNormalZustand() {
  const WORD t = m_wDatenart;
  if (t != QV_TYPE_BOOL && t != QV_TYPE_USINT && t != QV_TYPE_UINT && t != QV_TYPE_TOPWORT) return FALSE;
  const int n = (m_ui64Status & QV_STATUS_NORMAL) != 0 ? 1 : 0;
  const int v = vyn::TruncateToInteger<LONG>(COleVariantToDouble(0));
  const ULONGLONG before = m_ui64Status;
  if (v == n && v >= 0)
    m_ui64Status &= ~QV_STATUS_NOT_NORMAL;
  else
    m_ui64Status |= QV_STATUS_NOT_NORMAL;
  return m_ui64Status != before;
}

// The variant types must match first, so a VT_I4 of 5 differs from a VT_R8 of 5. Data type, status
// and time play no part.
int W::operator==(const W& other) const {
  if (m_Wert.vt != other.m_Wert.vt) return FALSE;
  if (vyn::IsArrayType(m_Wert.vt)) return vyn::SafeArraysEqual(m_Wert.parray, other.m_Wert.parray);
  return m_Wert == other.m_Wert;
}
