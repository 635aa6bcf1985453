#include "VbsValue.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "VbsDispatch.h"
#include "VbsErrors.h"
#include "platform/wstring.h"

namespace vbscript {

namespace {

// The numeric kinds in the order a product widens to (a sum ranks Currency above Double).
enum class Kind { Byte, Integer, Long, Single, Currency, Double, Date, String, Null };

Kind KindOf(const VARIANT& value) {
  switch (V_VT(&value)) {
    case VT_UI1:
      return Kind::Byte;
    case VT_EMPTY:
    case VT_I2:
    case VT_BOOL:
      return Kind::Integer;
    case VT_I1:
    case VT_UI2:
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
      return Kind::Long;
    case VT_R4:
      return Kind::Single;
    case VT_CY:
      return Kind::Currency;
    case VT_DATE:
      return Kind::Date;
    case VT_BSTR:
      return Kind::String;
    case VT_NULL:
      return Kind::Null;
    default:
      return Kind::Double;
  }
}

bool IsIntegral(Kind kind) { return kind == Kind::Byte || kind == Kind::Integer || kind == Kind::Long; }

// The days of the first and the last date a Date holds (1 January 100, 31 December 9999).
constexpr double kFirstDate = -657434;
constexpr double kDayAfterLastDate = 2958466;

COleVariant MakeCurrency(LONGLONG units) {
  COleVariant currency;
  currency.vt = VT_CY;
  currency.cyVal.int64 = units;
  return currency;
}

// A numeric result in the narrowest of the kind given and the wider ones it fits: Byte widens
// to Integer, Integer to Long, Long, Single and Date to Double. Currency does not widen.
COleVariant NumberOfKind(double value, Kind kind) {
  if (kind == Kind::Byte) {
    if (value >= 0 && value <= 255) return COleVariant(static_cast<BYTE>(value));
    kind = Kind::Integer;
  }
  if (kind == Kind::Integer) {
    if (value >= -32768 && value <= 32767) return COleVariant(static_cast<short>(value));
    kind = Kind::Long;
  }
  if (kind == Kind::Long) {
    if (value >= -2147483648.0 && value <= 2147483647.0) return MakeLong(static_cast<LONG>(value));
    kind = Kind::Double;
  }
  if (kind == Kind::Single && std::fabs(value) <= std::numeric_limits<float>::max())
    return COleVariant(static_cast<float>(value));
  if (kind == Kind::Date && value > kFirstDate - 1 && value < kDayAfterLastDate) return COleVariant(value, VT_DATE);
  if (kind == Kind::Currency) {
    CY currency{};
    if (FAILED(VarCyFromR8(value, &currency))) Raise(kOverflow);
    return MakeCurrency(currency.int64);
  }
  return MakeDouble(value);
}

// The kind of a sum, difference or product: texts count as Double, a Single with a Long gives
// a Double, a Date in a sum or difference gives a Date and in a product counts as Double.
Kind ArithmeticKind(Operator op, Kind left, Kind right) {
  if (left == Kind::String) left = Kind::Double;
  if (right == Kind::String) right = Kind::Double;
  const bool sum = op == Operator::Add || op == Operator::Subtract;
  if (left == Kind::Date || right == Kind::Date) {
    if (sum) return Kind::Date;
    if (left == Kind::Date) left = Kind::Double;
    if (right == Kind::Date) right = Kind::Double;
  }
  if ((left == Kind::Single && right == Kind::Long) || (left == Kind::Long && right == Kind::Single))
    return Kind::Double;
  if (sum && (left == Kind::Currency || right == Kind::Currency)) return Kind::Currency;
  return std::max(left, right);
}

// A Currency sum, difference or product of Currency and whole numbers is worked out exactly;
// a product with a Single goes through Double.
bool IsExactInCurrency(Operator op, const VARIANT& left, const VARIANT& right) {
  if (op == Operator::Add || op == Operator::Subtract) return true;
  return op == Operator::Multiply && V_VT(&left) != VT_R4 && V_VT(&right) != VT_R4;
}

LONGLONG CurrencyUnits(const VARIANT& value) { return ChangeType(value, VT_CY).cyVal.int64; }

// Currency sums and products in whole units of 1/10000, exact over the type's range; a
// product is rounded half to even as CCur rounds. A result beyond the range is an overflow.
COleVariant CurrencyArithmetic(Operator op, const VARIANT& left, const VARIANT& right) {
  const LONGLONG a = CurrencyUnits(left);
  const LONGLONG b = CurrencyUnits(right);
  LONGLONG units = 0;
  if (op == Operator::Add) {
    if (__builtin_add_overflow(a, b, &units)) Raise(kOverflow);
    return MakeCurrency(units);
  }
  if (op == Operator::Subtract) {
    if (__builtin_sub_overflow(a, b, &units)) Raise(kOverflow);
    return MakeCurrency(units);
  }
  const __int128 scaled = static_cast<__int128>(a) * b;
  __int128 quotient = scaled / 10000;
  const __int128 remainder = scaled % 10000;
  const __int128 twice = (remainder < 0 ? -remainder : remainder) * 2;
  if (twice > 10000 || (twice == 10000 && quotient % 2 != 0)) quotient += remainder < 0 ? -1 : 1;
  if (quotient > std::numeric_limits<LONGLONG>::max() || quotient < std::numeric_limits<LONGLONG>::min())
    Raise(kOverflow);
  return MakeCurrency(static_cast<LONGLONG>(quotient));
}

double RoundHalfEven(double value) { return std::nearbyint(value); }

// A result beyond the range of Double is an overflow; a power without a real value (a
// negative base with a fractional exponent) an invalid call.
double InRange(double value) {
  if (std::isnan(value)) Raise(kInvalidCall);
  if (std::isinf(value)) Raise(kOverflow);
  return value;
}

COleVariant Arithmetic(Operator op, const VARIANT& left, const VARIANT& right) {
  Kind kind = ArithmeticKind(op, KindOf(left), KindOf(right));
  if (kind == Kind::Currency && IsExactInCurrency(op, left, right)) return CurrencyArithmetic(op, left, right);
  double a = ToDouble(left);
  double b = ToDouble(right);
  switch (op) {
    case Operator::Add:
      return NumberOfKind(InRange(a + b), kind);
    case Operator::Subtract:
      if (V_VT(&left) == VT_DATE && V_VT(&right) == VT_DATE) return MakeDouble(a - b);
      return NumberOfKind(InRange(a - b), kind);
    case Operator::Multiply:
      return NumberOfKind(InRange(a * b), kind);
    case Operator::Divide:
      if (b == 0) Raise(a == 0 ? kOverflow : kDivisionByZero);
      return MakeDouble(InRange(a / b));
    case Operator::Power:
      return MakeDouble(InRange(std::pow(a, b)));
    default:
      break;
  }
  // \ and Mod work on the operands rounded to Long.
  LONG x = ToLong(left);
  LONG y = ToLong(right);
  if (y == 0) Raise(kDivisionByZero);
  Kind integral = (kind == Kind::Byte || kind == Kind::Integer) ? kind : Kind::Long;
  if (x == std::numeric_limits<LONG>::min() && y == -1)
    return NumberOfKind(op == Operator::Mod ? 0 : 2147483648.0, integral);
  return NumberOfKind(op == Operator::Mod ? x % y : x / y, integral);
}

// Bitwise operators; two Booleans give a Boolean.
COleVariant Logical(Operator op, const VARIANT& left, const VARIANT& right) {
  bool booleans = V_VT(&left) == VT_BOOL && V_VT(&right) == VT_BOOL;
  LONG a = ToLong(left);
  LONG b = ToLong(right);
  LONG result = 0;
  switch (op) {
    case Operator::And:
      result = a & b;
      break;
    case Operator::Or:
      result = a | b;
      break;
    case Operator::Xor:
      result = a ^ b;
      break;
    case Operator::Eqv:
      result = ~(a ^ b);
      break;
    default:
      result = ~a | b;
      break;  // Imp
  }
  if (booleans) return MakeBool(result != 0);
  Kind kind = (IsIntegral(KindOf(left)) && KindOf(left) <= Kind::Integer && IsIntegral(KindOf(right)) &&
               KindOf(right) <= Kind::Integer)
                  ? Kind::Integer
                  : Kind::Long;
  return NumberOfKind(result, kind);
}

// Null And False is False, Null Or True is True, False Imp Null and Null Imp True are True;
// every other Null operand gives Null.
bool NullDecides(Operator op, const VARIANT& left, const VARIANT& right, COleVariant& result) {
  const bool leftNull = IsNull(left);
  const VARIANT& other = leftNull ? right : left;
  if (IsNull(other)) return false;
  if (op == Operator::And && !ToBool(other))
    result = MakeBool(false);
  else if (op == Operator::Or && ToBool(other))
    result = MakeBool(true);
  else if (op == Operator::Imp && (leftNull ? ToBool(right) : !ToBool(left)))
    result = MakeBool(true);
  else
    return false;
  return true;
}

// The identity (IUnknown) of the object a value holds, also of one that has only IUnknown;
// null for Nothing, error 424 for a value that is no object. The value keeps the object.
IUnknown* IdentityOf(const VARIANT& value) {
  if (!IsObject(value)) Raise(kObjectRequired);
  if (!value.punkVal) return nullptr;
  IUnknown* identity = nullptr;
  value.punkVal->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
  if (identity) identity->Release();
  return identity;
}

bool IsSame(const VARIANT& left, const VARIANT& right) { return IdentityOf(left) == IdentityOf(right); }

COleVariant CompareResult(Operator op, int order) {
  switch (op) {
    case Operator::Equal:
      return MakeBool(order == 0);
    case Operator::NotEqual:
      return MakeBool(order != 0);
    case Operator::Less:
      return MakeBool(order < 0);
    case Operator::Greater:
      return MakeBool(order > 0);
    case Operator::LessEqual:
      return MakeBool(order <= 0);
    default:
      return MakeBool(order >= 0);
  }
}

// Two texts joined; a result beyond the string limit is refused before it is built.
COleVariant Concatenated(const std::u16string& left, const std::u16string& right) {
  RequireStringLength(left.size() + right.size());
  return MakeString(left + right);
}

COleVariant NullValue() {
  COleVariant null;
  null.vt = VT_NULL;
  return null;
}

// "#TRUE#" and "#FALSE#" (in any case) read as a Boolean: the text becomes the Boolean.
void TakeBooleanText(COleVariant& text) {
  if (!text.bstrVal || text.bstrVal[0] != u'#') return;
  const bool isTrue = _wcsicmp(text.bstrVal, u"#TRUE#") == 0;
  if (!isTrue && _wcsicmp(text.bstrVal, u"#FALSE#") != 0) return;
  text.Clear();
  V_VT(&text) = VT_BOOL;
  V_BOOL(&text) = isTrue ? VARIANT_TRUE : VARIANT_FALSE;
}

// A text that is no date but reads as a number converts as the number: "1" is 31 December 1899.
HRESULT DateOfNumericText(VARIANT& date, const VARIANT& text) {
  COleVariant number;
  HRESULT hr = VariantChangeType(&number, &text, 0, VT_R8);
  return FAILED(hr) ? hr : VariantChangeType(&date, &number, 0, VT_DATE);
}

// A Single compared with a Double: the Double at the Single's precision, when it is in its range.
double AtSinglePrecision(double number) {
  return std::fabs(number) <= std::numeric_limits<float>::max() ? static_cast<float>(number) : number;
}

}  // namespace

const VARIANT& Deref(const VARIANT& value) { return V_VT(&value) == (VT_BYREF | VT_VARIANT) ? *value.pvarVal : value; }

bool IsNull(const VARIANT& value) { return V_VT(&Deref(value)) == VT_NULL; }
bool IsObject(const VARIANT& value) {
  VARTYPE type = V_VT(&Deref(value));
  return type == VT_DISPATCH || type == VT_UNKNOWN;
}
bool IsArray(const VARIANT& value) { return (V_VT(&Deref(value)) & VT_ARRAY) != 0; }

COleVariant Plain(const VARIANT& value) {
  const VARIANT& held = Deref(value);
  if (IsObject(held)) return DefaultValue(ObjectOf(held));
  if (V_VT(&held) & VT_BYREF) {
    COleVariant copy;
    if (FAILED(VariantCopyInd(&copy, &held))) Raise(kTypeMismatch);
    return copy;
  }
  return COleVariant(held);
}

COleVariant ArrayElement(const VARIANT& array, const std::vector<LONG>& indices) {
  SAFEARRAY* data = Deref(array).parray;
  VARTYPE type = VT_EMPTY;
  if (!data || indices.size() != SafeArrayGetDim(data) || FAILED(SafeArrayGetVartype(data, &type)))
    Raise(kSubscriptOutOfRange);
  LONG* at = const_cast<LONG*>(indices.data());
  COleVariant element;
  HRESULT hr = S_OK;
  switch (type) {
    case VT_VARIANT:
      hr = SafeArrayGetElement(data, at, &element);
      break;
    case VT_DECIMAL:
      // A decimal fills the whole variant but its type field.
      hr = SafeArrayGetElement(data, at, &element.decVal);
      element.vt = VT_DECIMAL;
      break;
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
    case VT_UI8:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_BOOL:
    case VT_ERROR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
      hr = SafeArrayGetElement(data, at, &element.llVal);
      if (SUCCEEDED(hr)) element.vt = type;
      break;
    default:
      Raise(kTypeMismatch);
  }
  if (FAILED(hr)) Raise(kSubscriptOutOfRange);
  return element;
}

COleVariant MakeBool(bool value) {
  return COleVariant(static_cast<short>(value ? VARIANT_TRUE : VARIANT_FALSE), VT_BOOL);
}
void RequireStringLength(size_t length) {
  if (length > kMaxStringLength) Raise(kOutOfMemory);
}

COleVariant MakeString(std::u16string_view text) {
  RequireStringLength(text.size());
  COleVariant string;
  string.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!string.bstrVal) Raise(kOutOfMemory);
  string.vt = VT_BSTR;
  return string;
}
COleVariant MakeLong(LONG value) { return COleVariant(value, VT_I4); }
COleVariant MakeDouble(double value) { return COleVariant(value, VT_R8); }

COleVariant ChangeType(const VARIANT& value, VARTYPE type) {
  COleVariant plain = Plain(value);
  if (V_VT(&plain) == VT_NULL) Raise(kInvalidUseOfNull);
  if ((V_VT(&plain) & VT_ARRAY) || V_VT(&plain) == VT_ERROR) Raise(kTypeMismatch);
  // A Boolean text converts to a Boolean or a number as the Boolean. (The one return gives
  // result, so that it is built in place: this is on the path of every arithmetic operator.)
  if (V_VT(&plain) == VT_BSTR && type != VT_BSTR && type != VT_DATE) TakeBooleanText(plain);
  COleVariant result;
  HRESULT hr = VariantChangeType(&result, &plain, type == VT_BSTR ? VARIANT_ALPHABOOL : 0, type);
  if (hr == DISP_E_TYPEMISMATCH && type == VT_DATE && V_VT(&plain) == VT_BSTR) hr = DateOfNumericText(result, plain);
  if (hr == DISP_E_OVERFLOW) Raise(kOverflow);
  if (FAILED(hr)) Raise(kTypeMismatch);
  return result;
}

double ToDouble(const VARIANT& value) { return ChangeType(value, VT_R8).dblVal; }

LONG ToLong(const VARIANT& value) {
  double number = RoundHalfEven(ToDouble(value));
  if (number < -2147483648.0 || number > 2147483647.0 || std::isnan(number)) Raise(kOverflow);
  return static_cast<LONG>(number);
}

bool ToBool(const VARIANT& value) { return ChangeType(value, VT_BOOL).boolVal != VARIANT_FALSE; }

std::u16string ToString(const VARIANT& value) {
  COleVariant text = ChangeType(value, VT_BSTR);
  return std::u16string(text.bstrVal, SysStringLen(text.bstrVal));
}

DATE ToDate(const VARIANT& value) { return ChangeType(value, VT_DATE).date; }

bool IsNumericText(const std::u16string& text) {
  double number = 0;
  return !text.empty() && SUCCEEDED(VarR8FromStr(text.c_str(), LOCALE_USER_DEFAULT, 0, &number));
}

bool IsComparison(Operator op) { return op >= Operator::Equal && op <= Operator::GreaterEqual; }

COleVariant AsTypeOfLiteral(const VARIANT& value, const VARIANT& literal) {
  COleVariant plain = Plain(value);
  VARTYPE type = V_VT(&plain);
  if (type == VT_EMPTY || type == VT_NULL || (type & VT_ARRAY)) return plain;
  bool literalText = V_VT(&literal) == VT_BSTR;
  if (literalText && type != VT_BSTR) return MakeString(ToString(plain));
  if (!literalText && type == VT_BSTR) return ChangeType(plain, VT_R8);
  return plain;
}

COleVariant ApplyUnary(Operator op, const VARIANT& operand) {
  COleVariant value = Plain(operand);
  if (IsNull(value)) return value;
  if (op == Operator::Not) {
    if (V_VT(&value) == VT_BOOL) return MakeBool(value.boolVal == VARIANT_FALSE);
    Kind kind = KindOf(value) <= Kind::Integer ? Kind::Integer : Kind::Long;
    return NumberOfKind(~ToLong(value), kind);
  }
  Kind kind = KindOf(value);
  if (kind == Kind::Currency) {
    if (value.cyVal.int64 == std::numeric_limits<LONGLONG>::min()) Raise(kOverflow);
    return MakeCurrency(-value.cyVal.int64);
  }
  if (kind == Kind::String) kind = Kind::Double;
  if (kind == Kind::Byte) kind = Kind::Integer;
  return NumberOfKind(-ToDouble(value), kind);
}

int Compare(const VARIANT& leftValue, const VARIANT& rightValue) {
  COleVariant left = Plain(leftValue);
  COleVariant right = Plain(rightValue);
  if (IsNull(left) || IsNull(right)) Raise(kInvalidUseOfNull);
  bool leftText = V_VT(&left) == VT_BSTR;
  bool rightText = V_VT(&right) == VT_BSTR;
  if (leftText && V_VT(&right) == VT_EMPTY) right = MakeString(u"");
  if (rightText && V_VT(&left) == VT_EMPTY) left = MakeString(u"");
  if (V_VT(&left) == VT_BSTR && V_VT(&right) == VT_BSTR) {
    // Texts compare over their whole length: a NUL inside is a character like any other.
    const std::u16string_view a(left.bstrVal ? left.bstrVal : u"", SysStringLen(left.bstrVal));
    const std::u16string_view b(right.bstrVal ? right.bstrVal : u"", SysStringLen(right.bstrVal));
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
  }
  // A number is less than any text.
  if (leftText != rightText) return leftText ? 1 : -1;
  double a = ToDouble(left);
  double b = ToDouble(right);
  if ((V_VT(&left) == VT_R4 && V_VT(&right) == VT_R8) || (V_VT(&left) == VT_R8 && V_VT(&right) == VT_R4)) {
    a = AtSinglePrecision(a);
    b = AtSinglePrecision(b);
  }
  return a < b ? -1 : (a > b ? 1 : 0);
}

COleVariant ApplyBinary(Operator op, const VARIANT& leftValue, const VARIANT& rightValue) {
  if (op == Operator::Is) return MakeBool(IsSame(Deref(leftValue), Deref(rightValue)));
  COleVariant left = Plain(leftValue);
  COleVariant right = Plain(rightValue);
  if (op == Operator::Concat) {
    if (IsNull(left) && IsNull(right)) return left;
    return Concatenated(IsNull(left) ? u"" : ToString(left), IsNull(right) ? u"" : ToString(right));
  }
  if (IsNull(left) || IsNull(right)) {
    COleVariant decided;
    if ((op == Operator::And || op == Operator::Or || op == Operator::Imp) && NullDecides(op, left, right, decided))
      return decided;
    return NullValue();
  }
  if (IsComparison(op)) return CompareResult(op, Compare(left, right));
  if (op >= Operator::And) return Logical(op, left, right);
  if (op == Operator::Add && V_VT(&left) == VT_BSTR && (V_VT(&right) == VT_BSTR || V_VT(&right) == VT_EMPTY))
    return Concatenated(ToString(left), ToString(right));
  if (op == Operator::Add && V_VT(&right) == VT_BSTR && V_VT(&left) == VT_EMPTY) return right;
  return Arithmetic(op, left, right);
}

}  // namespace vbscript
