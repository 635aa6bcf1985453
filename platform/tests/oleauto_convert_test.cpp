/*
 * Checks how VariantChangeType and the single-value Var functions convert between variant types:
 * results, error codes, rounding and ownership. Table rows are written as small Value records;
 * RunCase turns a row's input into a real VARIANT with Make, converts it, and compares the outcome
 * with a second VARIANT built from the expected Value. The same table runs twice, once into a
 * separate destination and once with source and destination being the same variant. The remaining
 * tests cover what a row cannot express: a destination that already holds a text, references,
 * objects with reference counts, and the functions that bypass VARIANT.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "oleauto_fakes.h"
#include "platform/oleauto.h"

namespace {

// A value of a table row: its type and the one field that type uses.
struct Value {
  VARTYPE vt = VT_EMPTY;
  LONGLONG i = 0;  // integers, VT_BOOL, VT_CY (raw, scaled by 10 000), VT_DECIMAL mantissa (signed)
  double d = 0;    // VT_R4, VT_R8, VT_DATE
  const char16_t* s = nullptr;  // VT_BSTR
  BYTE scale = 0;               // VT_DECIMAL
  bool negative = false;        // VT_DECIMAL; i is then the magnitude
};

// The number is kept as a signed 64-bit pattern whatever the type, so unsigned values beyond the
// signed range are written as negatives: Int(VT_UI8, -1) has all 64 bits set and stands for
// 18446744073709551615.
Value Int(VARTYPE vt, LONGLONG i) { return {vt, i, 0, nullptr, 0}; }
Value I4(LONGLONG i) { return Int(VT_I4, i); }
Value R8(double d) { return {VT_R8, 0, d, nullptr, 0}; }
// The value stays a double here and is narrowed in Make. An input and an expected result written
// alike therefore hold the same float, which the exact comparison in Same relies on.
Value R4(double d) { return {VT_R4, 0, d, nullptr, 0}; }
Value Date(double d) { return {VT_DATE, 0, d, nullptr, 0}; }
Value Str(const char16_t* s) { return {VT_BSTR, 0, 0, s, 0}; }
// True is -1, so the two bytes of the boolean field have all bits set. A row that wrote 1 instead
// would compare as different from a converted true.
Value Bool(bool b) { return Int(VT_BOOL, b ? -1 : 0); }
// Takes the scaled integer, not the amount: 1.5 is Cy(15000), and Cy(-5) is -0.0005.
Value Cy(LONGLONG raw) { return Int(VT_CY, raw); }
// Splits a signed mantissa into magnitude and sign, since a DECIMAL stores them apart: Dec(-25, 1)
// keeps i = 25 with negative set and means -2.5. Magnitudes above the signed 64-bit range do not
// fit the parameter; those rows spell out a Value with i = -1 and no sign, which Make casts to
// 18446744073709551615.
Value Dec(LONGLONG mantissa, BYTE scale) { return {VT_DECIMAL, mantissa < 0 ? -mantissa : mantissa, 0, nullptr, scale, mantissa < 0}; }
Value Empty() { return {}; }
Value Null() { return Int(VT_NULL, 0); }

// Builds the variant a Value describes. A VT_BSTR result owns a newly allocated text, so the
// caller has to pass the variant to VariantClear.
VARIANT Make(const Value& value) {
  VARIANT v;
  // Clears the whole variant because the cases below fill just the field they need. For VT_DECIMAL
  // this is what leaves Hi32 at zero, so mantissas made here have at most 64 bits.
  std::memset(&v, 0, sizeof v);
  switch (value.vt) {
    case VT_R4:
      v.fltVal = static_cast<float>(value.d);
      break;
    case VT_R8:
    case VT_DATE:
      v.dblVal = value.d;
      break;
    case VT_BSTR:
      v.bstrVal = SysAllocString(value.s);
      break;
    case VT_DECIMAL:
      v.decVal.scale = value.scale;
      v.decVal.sign = value.negative ? DECIMAL_NEG : 0;
      v.decVal.Lo64 = static_cast<ULONGLONG>(value.i);
      break;
    default:
      // Writes all eight bytes and lets narrower types read the low ones, which relies on
      // little-endian order. Bool(true) stores -1, and its two-byte field reads 0xFFFF.
      v.llVal = value.i;
      break;
  }
  v.vt = value.vt;
  return v;
}

// Produces the text shown when an expectation fails; it plays no part in the comparison itself.
std::string Describe(const VARIANT& v) {
  std::string text = "vt=" + std::to_string(v.vt) + " ";
  switch (v.vt) {
    case VT_BSTR:
      // Runs to the stored length, so characters after an embedded null are shown too. A null text
      // adds nothing after the type. Narrowing to char suits the ASCII texts of the table.
      for (UINT k = 0; v.bstrVal && k < SysStringLen(v.bstrVal); ++k) text += static_cast<char>(v.bstrVal[k]);
      return text;
    case VT_R4:
      return text + std::to_string(v.fltVal);
    case VT_R8:
    case VT_DATE:
      return text + std::to_string(v.dblVal);
    case VT_DECIMAL:
      return text + std::to_string(v.decVal.Lo64) + "/10^" + std::to_string(v.decVal.scale) + " sign " +
             std::to_string(v.decVal.sign) + " hi " + std::to_string(v.decVal.Hi32);
    default:
      // Prints the full 64-bit field, so for a narrower type the number can include bytes outside
      // its value.
      return text + std::to_string(v.llVal);
  }
}

// Compares the value part as the type defines it.
bool Same(const VARIANT& a, const VARIANT& b) {
  // Must come first: the switch picks the union field by a.vt and reads that same field from both
  // variants.
  if (a.vt != b.vt) return false;
  switch (a.vt) {
    case VT_EMPTY:
    case VT_NULL:
      return true;
    case VT_BSTR:
      // Compares lengths before contents, so memcmp stays inside both texts, and a difference
      // after an embedded null still counts.
      return SysStringByteLen(a.bstrVal) == SysStringByteLen(b.bstrVal) &&
             std::memcmp(a.bstrVal, b.bstrVal, SysStringByteLen(a.bstrVal)) == 0;
    case VT_R4:
      // Floating-point results are compared exactly, without a tolerance, so expected values have
      // to be the very same float or double. Negative and positive zero count as equal.
      return a.fltVal == b.fltVal;
    case VT_R8:
    case VT_DATE:
      return a.dblVal == b.dblVal;
    case VT_DECIMAL:
      // Compares the representation, not the numeric value: 150 with scale 2 and 15 with scale 1
      // are both 1.5 but differ here. That is how the table pins the scale, as in "1.50" giving
      // Dec(150, 2).
      return a.decVal.scale == b.decVal.scale && a.decVal.sign == b.decVal.sign && a.decVal.Hi32 == b.decVal.Hi32 &&
             a.decVal.Lo64 == b.decVal.Lo64;
    default: {
      // Limits the comparison to the bytes the type owns. Make fills all eight, so Int(VT_I2,
      // -32768) has sign bits in the upper six, which a conversion need not reproduce. Types not
      // listed, such as VT_I4 and VT_UI4, take four bytes; a new eight-byte type would have to be
      // added here.
      const std::size_t size = a.vt == VT_I1 || a.vt == VT_UI1 ? 1 : a.vt == VT_I2 || a.vt == VT_UI2 || a.vt == VT_BOOL ? 2
                             : a.vt == VT_I8 || a.vt == VT_UI8 || a.vt == VT_CY ? 8 : 4;
      return std::memcmp(&a.llVal, &b.llVal, size) == 0;
    }
  }
}

struct Case {
  Value from;
  VARTYPE to;
  HRESULT hr;
  // Looked at only if the conversion succeeds and was meant to, so failing rows leave it as {}.
  Value expected;
  // Passed on to VariantChangeType; rows that omit it convert with no flags.
  USHORT flags = 0;
};

// Dates count days from 12/30/1899, which is day 0; day 2 is therefore 1/1/1900.
constexpr double k20261221 = 46377;  // 2026-12-21
// The time of day as a fraction of a day: 14 * 3600 + 5 * 60 + 6 = 50706 seconds out of 86400.
constexpr double k140506 = 50706.0 / 86400.0;  // 14:05:06

// Runs one row and checks the result code, then either the converted value or, with a separate
// destination, that the failure left it empty.
void RunCase(const Case& c, bool inPlace) {
  VARIANT src = Make(c.from);
  VARIANT dst;
  // Makes dst a valid empty variant, which the conversion may replace, the failure check expects
  // to find again, and VariantClear can take at the end even when the in-place run never used it.
  VariantInit(&dst);
  // In place, the same variant is read and overwritten, so a text source must have been read
  // before its storage is released.
  VARIANT* target = inPlace ? &src : &dst;
  const HRESULT hr = VariantChangeType(target, &src, c.flags, c.to);
  EXPECT_EQ(hr, c.hr) << Describe(src) << " to " << c.to << (inPlace ? " in place" : "");
  if (SUCCEEDED(hr) && SUCCEEDED(c.hr)) {
    VARIANT expected = Make(c.expected);
    EXPECT_TRUE(Same(*target, expected)) << "got " << Describe(*target) << ", expected " << Describe(expected)
                                         << (inPlace ? " in place" : "");
    // The expected variant may own a text of its own, allocated by Make.
    VariantClear(&expected);
  } else if (!inPlace) {
    EXPECT_EQ(dst.vt, VT_EMPTY);  // untouched on failure
  }
  // After an in-place run src holds the result instead of the input; clearing it releases
  // whichever of the two it has.
  VariantClear(&src);
  VariantClear(&dst);
}

const Case kCases[] = {
    // Numbers to numbers: range checks.
    {I4(255), VT_UI1, S_OK, Int(VT_UI1, 255)},
    {I4(256), VT_UI1, DISP_E_OVERFLOW, {}},
    {I4(-1), VT_UI1, DISP_E_OVERFLOW, {}},
    {I4(-1), VT_UI4, DISP_E_OVERFLOW, {}},
    {I4(-32768), VT_I2, S_OK, Int(VT_I2, -32768)},
    {I4(70000), VT_I2, DISP_E_OVERFLOW, {}},
    {Int(VT_I1, -5), VT_I4, S_OK, I4(-5)},
    {Int(VT_I1, -5), VT_UI2, DISP_E_OVERFLOW, {}},
    {Int(VT_UI4, 4000000000), VT_I4, DISP_E_OVERFLOW, {}},
    {Int(VT_UI4, 4000000000), VT_I8, S_OK, Int(VT_I8, 4000000000)},
    {Int(VT_UI8, -1), VT_I8, DISP_E_OVERFLOW, {}},
    {Int(VT_I8, -1), VT_UI8, DISP_E_OVERFLOW, {}},
    {Int(VT_UI4, 4000000000), VT_R8, S_OK, R8(4000000000.0)},
    {I4(16777217), VT_R4, S_OK, R4(16777216.0)},
    {R8(1e300), VT_R4, DISP_E_OVERFLOW, {}},
    {R8(1e20), VT_I8, DISP_E_OVERFLOW, {}},
    // Floating point to integers rounds half to even.
    {R8(2.5), VT_I4, S_OK, I4(2)},
    {R8(3.5), VT_I4, S_OK, I4(4)},
    {R8(-2.5), VT_I4, S_OK, I4(-2)},
    {R8(-3.5), VT_I4, S_OK, I4(-4)},
    {R8(2.4999), VT_I4, S_OK, I4(2)},
    {R8(2.5000001), VT_I4, S_OK, I4(3)},
    {R8(0.5), VT_UI1, S_OK, Int(VT_UI1, 0)},
    {R8(1.5), VT_UI1, S_OK, Int(VT_UI1, 2)},
    {R8(-0.4), VT_UI1, S_OK, Int(VT_UI1, 0)},
    {R4(2.5), VT_I2, S_OK, Int(VT_I2, 2)},
    {R8(2147483647.4), VT_I4, S_OK, I4(2147483647)},
    {R8(2147483647.5), VT_I4, DISP_E_OVERFLOW, {}},
    {R8(-2147483648.5), VT_I4, S_OK, I4(-2147483647 - 1)},
    // Booleans: -1 and 0; any non-zero number is true.
    {Bool(true), VT_I4, S_OK, I4(-1)},
    {Bool(true), VT_I2, S_OK, Int(VT_I2, -1)},
    {Bool(true), VT_R8, S_OK, R8(-1.0)},
    {Bool(false), VT_I4, S_OK, I4(0)},
    {Bool(true), VT_UI1, S_OK, Int(VT_UI1, 255)},
    {Bool(true), VT_UI4, S_OK, Int(VT_UI4, 0xFFFFFFFF)},
    {Bool(true), VT_CY, S_OK, Cy(-10000)},
    {Bool(true), VT_DECIMAL, S_OK, Dec(-1, 0)},
    {Bool(true), VT_BSTR, S_OK, Str(u"-1")},
    {Bool(true), VT_BSTR, S_OK, Str(u"True"), VARIANT_ALPHABOOL},
    {Bool(false), VT_BSTR, S_OK, Str(u"False"), VARIANT_ALPHABOOL},
    {Bool(false), VT_BSTR, S_OK, Str(u"False"), VARIANT_LOCALBOOL},
    {I4(5), VT_BOOL, S_OK, Bool(true)},
    {R8(0.1), VT_BOOL, S_OK, Bool(true)},
    {R8(0.0), VT_BOOL, S_OK, Bool(false)},
    {Str(u"True"), VT_BOOL, S_OK, Bool(true)},
    {Str(u" false "), VT_BOOL, S_OK, Bool(false)},
    {Str(u"0"), VT_BOOL, S_OK, Bool(false)},
    {Str(u"2"), VT_BOOL, S_OK, Bool(true)},
    {Str(u"yes"), VT_BOOL, DISP_E_TYPEMISMATCH, {}},
    // Empty is zero, the empty text, false; null converts to nothing but empty and null.
    {Empty(), VT_I4, S_OK, I4(0)},
    {Empty(), VT_R8, S_OK, R8(0)},
    {Empty(), VT_BSTR, S_OK, Str(u"")},
    {Empty(), VT_BOOL, S_OK, Bool(false)},
    {Empty(), VT_DATE, S_OK, Date(0)},
    {Empty(), VT_NULL, S_OK, Null()},
    {Null(), VT_I4, DISP_E_TYPEMISMATCH, {}},
    {Null(), VT_BSTR, DISP_E_TYPEMISMATCH, {}},
    {Null(), VT_BOOL, DISP_E_TYPEMISMATCH, {}},
    {Null(), VT_EMPTY, S_OK, Empty()},
    {Null(), VT_NULL, S_OK, Null()},
    {I4(1), VT_NULL, DISP_E_TYPEMISMATCH, {}},
    // Texts to numbers.
    {Str(u" 12 "), VT_I4, S_OK, I4(12)},
    {Str(u"-12"), VT_I4, S_OK, I4(-12)},
    {Str(u"+7"), VT_I4, S_OK, I4(7)},
    {Str(u"1,234,567"), VT_I4, S_OK, I4(1234567)},
    {Str(u"1,234.5"), VT_R8, S_OK, R8(1234.5)},
    {Str(u"1.5e3"), VT_I4, S_OK, I4(1500)},
    {Str(u"1E-2"), VT_R8, S_OK, R8(0.01)},
    {Str(u"0.1"), VT_R8, S_OK, R8(0.1)},
    {Str(u"2.5"), VT_I4, S_OK, I4(2)},
    {Str(u"3.5"), VT_I4, S_OK, I4(4)},
    {Str(u"(5)"), VT_I4, S_OK, I4(-5)},
    {Str(u"5-"), VT_I4, S_OK, I4(-5)},
    {Str(u"$5"), VT_I4, S_OK, I4(5)},
    {Str(u"&H1F"), VT_I4, S_OK, I4(31)},
    {Str(u"&hffff"), VT_I2, S_OK, Int(VT_I2, -1)},
    {Str(u"&HFFFF"), VT_I4, S_OK, I4(65535)},
    {Str(u"&HFFFFFFFF"), VT_I4, S_OK, I4(-1)},
    {Str(u"&HFFFF"), VT_UI2, S_OK, Int(VT_UI2, 65535)},
    {Str(u"&O17"), VT_I4, S_OK, I4(15)},
    {Str(u"&H1G"), VT_I4, DISP_E_TYPEMISMATCH, {}},
    {Str(u"9223372036854775807"), VT_I8, S_OK, Int(VT_I8, std::numeric_limits<LONGLONG>::max())},
    {Str(u"99999999999"), VT_I4, DISP_E_OVERFLOW, {}},
    {Str(u"300"), VT_UI1, DISP_E_OVERFLOW, {}},
    {Str(u"1e400"), VT_R8, DISP_E_OVERFLOW, {}},
    {Str(u"abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
    {Str(u""), VT_I4, DISP_E_TYPEMISMATCH, {}},
    {Str(u"12abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
    {Str(u"1e"), VT_R8, DISP_E_TYPEMISMATCH, {}},
    {Str(u"-"), VT_R8, DISP_E_TYPEMISMATCH, {}},
    {Str(u"1.2.3"), VT_R8, DISP_E_TYPEMISMATCH, {}},
    // Numbers to texts: the platform's digits, '.' as the decimal point.
    {I4(-42), VT_BSTR, S_OK, Str(u"-42")},
    {Int(VT_UI8, -1), VT_BSTR, S_OK, Str(u"18446744073709551615")},
    {Int(VT_I1, -128), VT_BSTR, S_OK, Str(u"-128")},
    {R8(2.5), VT_BSTR, S_OK, Str(u"2.5")},
    {R8(0.1), VT_BSTR, S_OK, Str(u"0.1")},
    {R8(1.0 / 3.0), VT_BSTR, S_OK, Str(u"0.333333333333333")},
    {R8(0.1 + 0.2), VT_BSTR, S_OK, Str(u"0.3")},
    {R8(1e20), VT_BSTR, S_OK, Str(u"1E+20")},
    {R8(1.5e-7), VT_BSTR, S_OK, Str(u"1.5E-07")},
    {R8(123456789012345678.0), VT_BSTR, S_OK, Str(u"1.23456789012346E+17")},
    {R8(100000000000000.0), VT_BSTR, S_OK, Str(u"100000000000000")},
    {R8(1e15), VT_BSTR, S_OK, Str(u"1E+15")},
    {R8(0.0001), VT_BSTR, S_OK, Str(u"0.0001")},
    {R8(0.00001), VT_BSTR, S_OK, Str(u"1E-05")},
    {R8(-0.0), VT_BSTR, S_OK, Str(u"0")},
    {R8(-1234.5), VT_BSTR, S_OK, Str(u"-1234.5")},
    {R4(0.1), VT_BSTR, S_OK, Str(u"0.1")},
    {R4(1.0 / 3.0), VT_BSTR, S_OK, Str(u"0.3333333")},
    {R4(16777216.0), VT_BSTR, S_OK, Str(u"1.677722E+07")},
    // Dates: en-US short date and long time.
    {Date(k20261221 + k140506), VT_BSTR, S_OK, Str(u"12/21/2026 2:05:06 PM")},
    {Date(k20261221), VT_BSTR, S_OK, Str(u"12/21/2026")},
    {Date(0.5), VT_BSTR, S_OK, Str(u"12:00:00 PM")},
    {Date(0), VT_BSTR, S_OK, Str(u"12:00:00 AM")},
    {Date(-1.25), VT_BSTR, S_OK, Str(u"12/29/1899 6:00:00 AM")},
    {Date(2), VT_BSTR, S_OK, Str(u"1/1/1900")},
    {Date(2958465 + 86399.0 / 86400), VT_BSTR, S_OK, Str(u"12/31/9999 11:59:59 PM")},
    {Date(k20261221 + 1.0 / 86400 - 1e-9), VT_BSTR, S_OK, Str(u"12/21/2026 12:00:01 AM")},
    {Date(3e6), VT_BSTR, E_INVALIDARG, {}},
    {Str(u"12/21/2026 2:05:06 PM"), VT_DATE, S_OK, Date(k20261221 + k140506)},
    {Str(u"12/21/2026 14:05:06"), VT_DATE, S_OK, Date(k20261221 + k140506)},
    {Str(u"12/21/2026"), VT_DATE, S_OK, Date(k20261221)},
    {Str(u"12/21/26"), VT_DATE, S_OK, Date(k20261221)},
    {Str(u"2026-12-21"), VT_DATE, S_OK, Date(k20261221)},
    {Str(u"Dec 21, 2026"), VT_DATE, S_OK, Date(k20261221)},
    {Str(u"21 December 2026 2:05:06 pm"), VT_DATE, S_OK, Date(k20261221 + k140506)},
    {Str(u"21/12/2026"), VT_DATE, S_OK, Date(k20261221)},
    {Str(u"2:05:06 PM"), VT_DATE, S_OK, Date(k140506)},
    {Str(u"12 AM"), VT_DATE, S_OK, Date(0)},
    {Str(u"1/1/30"), VT_DATE, S_OK, Date(10959)},
    {Str(u"2/29/2000"), VT_DATE, S_OK, Date(36585)},
    {Str(u"2/30/2026"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
    {Str(u"13/45/2026"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
    {Str(u"25:00"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
    {Str(u"13:00 PM"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
    {Str(u"hello"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
    {Str(u"12"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
    {I4(5), VT_DATE, S_OK, Date(5)},
    {R8(3e6), VT_DATE, DISP_E_OVERFLOW, {}},
    {R8(-657435), VT_DATE, DISP_E_OVERFLOW, {}},
    {Date(-1.25), VT_R8, S_OK, R8(-1.25)},
    {Date(2.75), VT_I4, S_OK, I4(3)},
    {Bool(true), VT_DATE, S_OK, Date(-1)},
    // Currency: four decimal places, half to even.
    {R8(1.23456), VT_CY, S_OK, Cy(12346)},
    {Str(u"1.00025"), VT_CY, S_OK, Cy(10002)},
    {Str(u"1.00035"), VT_CY, S_OK, Cy(10004)},
    {I4(5), VT_CY, S_OK, Cy(50000)},
    {R8(1e14), VT_CY, S_OK, Cy(1000000000000000000)},
    {R8(1e15), VT_CY, DISP_E_OVERFLOW, {}},
    {Cy(25000), VT_I4, S_OK, I4(2)},
    {Cy(35000), VT_I4, S_OK, I4(4)},
    {Cy(15000), VT_R8, S_OK, R8(1.5)},
    {Cy(15000), VT_BSTR, S_OK, Str(u"1.5")},
    {Cy(120000), VT_BSTR, S_OK, Str(u"12")},
    {Cy(-5), VT_BSTR, S_OK, Str(u"-0.0005")},
    {Cy(15000), VT_DECIMAL, S_OK, Dec(15000, 4)},
    // Decimal to and from integers, floating point and texts.
    {I4(-7), VT_DECIMAL, S_OK, Dec(-7, 0)},
    {Int(VT_UI8, -1), VT_DECIMAL, S_OK, {VT_DECIMAL, -1, 0, nullptr, 0}},
    {Dec(25, 1), VT_I4, S_OK, I4(2)},
    {Dec(35, 1), VT_I4, S_OK, I4(4)},
    {Dec(-35, 1), VT_I4, S_OK, I4(-4)},
    {Dec(15, 1), VT_R8, S_OK, R8(1.5)},
    {Dec(1, 1), VT_R8, S_OK, R8(0.1)},
    {R8(0.1), VT_DECIMAL, S_OK, Dec(1, 1)},
    {R8(-2.5), VT_DECIMAL, S_OK, Dec(-25, 1)},
    {R8(1e30), VT_DECIMAL, DISP_E_OVERFLOW, {}},
    {Dec(123456, 3), VT_BSTR, S_OK, Str(u"123.456")},
    {Dec(1500, 3), VT_BSTR, S_OK, Str(u"1.5")},
    {Dec(-5, 2), VT_BSTR, S_OK, Str(u"-0.05")},
    {Str(u"1.50"), VT_DECIMAL, S_OK, Dec(150, 2)},
    // 29 decimal places round to 28, half to even.
    {Str(u"-0.00000000000000000000000000005"), VT_DECIMAL, S_OK, Dec(0, 28)},
    {Str(u"-0.00000000000000000000000000015"), VT_DECIMAL, S_OK, Dec(-2, 28)},
    {Str(u"0.00000000000000000000000000016"), VT_DECIMAL, S_OK, Dec(2, 28)},
    {Str(u"18446744073709551615"), VT_DECIMAL, S_OK, {VT_DECIMAL, -1, 0, nullptr, 0}},
    {Str(u"79228162514264337593543950336"), VT_DECIMAL, DISP_E_OVERFLOW, {}},
    {Dec(5, 0), VT_BOOL, S_OK, Bool(true)},
    // Types that do not convert.
    {I4(1), VT_ERROR, DISP_E_TYPEMISMATCH, {}},
    {Int(VT_ERROR, DISP_E_PARAMNOTFOUND), VT_I4, DISP_E_TYPEMISMATCH, {}},
    {I4(1), VT_VARIANT, DISP_E_BADVARTYPE, {}},
    {I4(1), VT_I4 | VT_BYREF, DISP_E_BADVARTYPE, {}},
    {I4(1), VT_RECORD, DISP_E_BADVARTYPE, {}},
    {I4(1), VT_ARRAY | VT_I4, DISP_E_TYPEMISMATCH, {}},
    {I4(1), VT_DISPATCH, DISP_E_TYPEMISMATCH, {}},
    {I4(1), VT_I4, S_OK, I4(1)},
    {Str(u"same"), VT_BSTR, S_OK, Str(u"same")},
};

}  // namespace

TEST(OleautoConvert, FollowsThePlatformRules) {
  for (const Case& c : kCases) RunCase(c, false);
}

TEST(OleautoConvert, ConvertsInPlace) {
  // For failing rows this run checks just the result code; the next test looks at what an in-place
  // failure leaves behind.
  for (const Case& c : kCases) RunCase(c, true);
}

TEST(OleautoConvert, FailureLeavesTheDestination) {
  // The destination starts with a text of its own, so clearing it before the conversion is known
  // to succeed would show up below.
  VARIANT src = Make(Str(u"abc")), dst = Make(Str(u"kept"));
  EXPECT_EQ(VariantChangeType(&dst, &src, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(dst.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(dst.bstrVal), u"kept");
  // With source and destination the same, a failure has to leave the input text intact as well.
  EXPECT_EQ(VariantChangeType(&src, &src, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(std::u16string(src.bstrVal), u"abc");
  VariantClear(&src);
  VariantClear(&dst);
}

TEST(OleautoConvert, ReferencesConvertAsTheirValue) {
  LONG number = 7;
  VARIANT ref, dst;
  VariantInit(&dst);
  ref.vt = VT_I4 | VT_BYREF;
  // The variant borrows the address of a local variable, so number must outlive its use through
  // ref.
  ref.plVal = &number;
  ASSERT_EQ(VariantChangeType(&dst, &ref, 0, VT_BSTR), S_OK);
  EXPECT_EQ(std::u16string(dst.bstrVal), u"7");
  // Converting in place replaces the reference with a plain value: VT_BYREF is gone from the type
  // and the result sits in the variant itself. The check of number below shows that nothing was
  // written through the old pointer.
  ASSERT_EQ(VariantChangeType(&ref, &ref, 0, VT_R8), S_OK);
  EXPECT_EQ(ref.vt, VT_R8);
  EXPECT_EQ(ref.dblVal, 7.0);
  EXPECT_EQ(number, 7);
  VariantClear(&dst);
}

TEST(OleautoConvert, ObjectsConvertThroughTheirValueProperty) {
  OleautoFakeObject object;
  object.value().vt = VT_I4;
  object.value().lVal = 7;
  VARIANT src, dst;
  VariantInit(&dst);
  src.vt = VT_DISPATCH;
  // Stores the pointer without adding a reference, so src is not cleared at the end; doing so
  // would release a reference it does not hold.
  src.pdispVal = &object;
  ASSERT_EQ(VariantChangeType(&dst, &src, 0, VT_BSTR), S_OK);
  EXPECT_EQ(std::u16string(dst.bstrVal), u"7");
  // The value 7 was fetched from the object by a single call, then converted to text like any
  // number.
  EXPECT_EQ(object.invokes(), 1);
  // With this flag the object is not asked for its value, so the conversion fails and the call
  // count stays at 1.
  EXPECT_EQ(VariantChangeType(&dst, &src, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(object.invokes(), 1);

  // Going from one interface type to the other keeps the object instead of reading its value. The
  // result holds its own reference, raising the count from 1 to 2 until dst is cleared.
  ASSERT_EQ(VariantChangeType(&dst, &src, 0, VT_UNKNOWN), S_OK);
  EXPECT_EQ(dst.vt, VT_UNKNOWN);
  EXPECT_EQ(object.refs(), 2u);
  VariantClear(&dst);
  EXPECT_EQ(object.refs(), 1u);

  OleautoFakeObject plain;
  // Without dispatch support the object can neither become VT_DISPATCH nor supply a value, so both
  // conversions fail. The final count of 1 shows that the failed attempts kept no reference.
  plain.set_dispatch(false);
  src.vt = VT_UNKNOWN;
  src.punkVal = &plain;
  EXPECT_EQ(VariantChangeType(&dst, &src, 0, VT_DISPATCH), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(VariantChangeType(&dst, &src, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(plain.refs(), 1u);
}

TEST(OleautoConvert, SingleValueFunctions) {
  LONG l = 0;
  EXPECT_EQ(VarI4FromR8(2.5, &l), S_OK);
  EXPECT_EQ(l, 2);
  EXPECT_EQ(VarI4FromR8(1e10, &l), DISP_E_OVERFLOW);
  double d = 0;
  // The separator is dropped rather than read as a decimal point, so the result is 15 and not 1.5.
  EXPECT_EQ(VarR8FromStr(u"1,5", LOCALE_USER_DEFAULT, 0, &d), S_OK);  // ',' separates thousands
  EXPECT_EQ(d, 15.0);
  EXPECT_EQ(VarR8FromStr(u"x", LOCALE_USER_DEFAULT, 0, &d), DISP_E_TYPEMISMATCH);
  // A null text is reported as a mismatch, the same as one that is no number.
  EXPECT_EQ(VarR8FromStr(nullptr, LOCALE_USER_DEFAULT, 0, &d), DISP_E_TYPEMISMATCH);

  BSTR text = nullptr;
  // Called directly with no flags this gives the word, whereas VariantChangeType gives "-1" for
  // true unless VARIANT_ALPHABOOL or a similar flag is set.
  ASSERT_EQ(VarBstrFromBool(VARIANT_TRUE, LOCALE_USER_DEFAULT, 0, &text), S_OK);
  EXPECT_EQ(std::u16string(text), u"True");
  SysFreeString(text);
  ASSERT_EQ(VarBstrFromR8(-0.5, LOCALE_USER_DEFAULT, 0, &text), S_OK);
  EXPECT_EQ(std::u16string(text), u"-0.5");
  // Each text belongs to the caller and is freed before the variable receives the next one.
  SysFreeString(text);
  ASSERT_EQ(VarBstrFromDate(k20261221 + k140506, LOCALE_USER_DEFAULT, VAR_DATEVALUEONLY, &text), S_OK);
  EXPECT_EQ(std::u16string(text), u"12/21/2026");
  SysFreeString(text);
  ASSERT_EQ(VarBstrFromDate(k20261221 + k140506, LOCALE_USER_DEFAULT, VAR_TIMEVALUEONLY, &text), S_OK);
  EXPECT_EQ(std::u16string(text), u"2:05:06 PM");
  SysFreeString(text);
  // Asking for the date alone forces day 0 to be written out; without the flag the table expects
  // just "12:00:00 AM" for the same value.
  ASSERT_EQ(VarBstrFromDate(0, LOCALE_USER_DEFAULT, VAR_DATEVALUEONLY, &text), S_OK);
  EXPECT_EQ(std::u16string(text), u"12/30/1899");
  SysFreeString(text);

  DATE date = 0;
  ASSERT_EQ(VarDateFromStr(u"12/21/2026 2:05:06 PM", LOCALE_USER_DEFAULT, VAR_TIMEVALUEONLY, &date), S_OK);
  // Exact equality matters here: subtracting the day from the combined date would give a slightly
  // different fraction, because the sum has fewer bits left for the time.
  EXPECT_EQ(date, k140506);
  ASSERT_EQ(VarDateFromStr(u"12/21/2026 2:05:06 PM", LOCALE_USER_DEFAULT, VAR_DATEVALUEONLY, &date), S_OK);
  EXPECT_EQ(date, k20261221);

  DECIMAL dec;
  ASSERT_EQ(VarDecFromR8(0.1, &dec), S_OK);
  // 0.1 becomes mantissa 1 with scale 1, the short decimal form and not the long expansion of the
  // binary double.
  EXPECT_EQ(dec.scale, 1);
  EXPECT_EQ(dec.Lo64, 1u);
  EXPECT_EQ(dec.wReserved, 0);
  CY cy;
  ASSERT_EQ(VarCyFromDec(&dec, &cy), S_OK);
  // Currency is scaled by 10 000, so 0.1 is stored as 1000.
  EXPECT_EQ(cy.int64, 1000);
  SHORT s = 0;
  // The four hexadecimal digits fill the 16 bits of a SHORT, so 0x8000 is taken as the bit pattern
  // of -32768 and not as an overflowing 32768.
  EXPECT_EQ(VarI2FromStr(u"&H8000", LOCALE_USER_DEFAULT, 0, &s), S_OK);
  EXPECT_EQ(s, -32768);
}
