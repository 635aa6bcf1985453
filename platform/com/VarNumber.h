// The numbers of the conversion engine: one form that every numeric variant type converts
// to and from, and the en-US texts of numbers.
#pragma once

#include <string>
#include <string_view>

#include "platform/variant.h"

namespace vyn {

typedef __int128 Int128;
typedef unsigned __int128 UInt128;

struct VarNumber {
  enum class Kind { Integer, Real, Decimal };
  Kind kind = Kind::Integer;
  // Integer: the value. Read from a "&H"/"&O" text it is a bit pattern that takes the
  // target's sign; from VT_BOOL, true (-1) fills an unsigned target with ones.
  Int128 integer = 0;
  bool fromHex = false;
  bool fromBool = false;
  // Real: the value and the significant digits it carries (15, or 7 for VT_R4).
  double real = 0;
  int digits = 15;
  // Decimal: mantissa / 10^scale with a sign; a Real read from a text too long for a
  // decimal keeps its digits and scale (value = textDigits / 10^textScale) and sign here,
  // so that a decimal target still rounds from all of them.
  UInt128 mantissa = 0;
  int scale = 0;
  bool negative = false;
  std::string textDigits;
  int textScale = 0;

  static VarNumber Integer(Int128 value);
  static VarNumber Real(double value, int digits);
  static VarNumber Decimal(UInt128 mantissa, int scale, bool negative);
};

// Reads an en-US number text: blanks around it, a sign before or after it or parentheses,
// a leading '$', ',' thousands separators, '.' decimal point, an exponent, or the hex
// "&H…" and octal "&O…" forms. DISP_E_TYPEMISMATCH when it is no number, DISP_E_OVERFLOW
// when it is out of any range.
HRESULT ParseNumber(std::u16string_view text, VarNumber& out);

// Conversions of a number to a target range, rounding half to even.
// bits: the target's width for the bit-pattern reading of hex texts (0: not an integer).
HRESULT NumberToInteger(const VarNumber& n, Int128 lo, Int128 hi, int bits, Int128& out);
HRESULT NumberToDouble(const VarNumber& n, double& out);
HRESULT NumberToCurrency(const VarNumber& n, LONGLONG& out);
HRESULT NumberToDecimal(const VarNumber& n, DECIMAL& out);
bool NumberIsZero(const VarNumber& n);

// Texts: an integer; a floating-point value with the given significant digits ("%G"
// style); a decimal mantissa/10^scale without trailing zeros.
std::u16string FormatInteger(Int128 value);
std::u16string FormatReal(double value, int digits);
std::u16string FormatDecimal(UInt128 mantissa, int scale, bool negative);

// Case-insensitive ASCII comparison for keywords in texts.
bool EqualsAsciiNoCase(std::u16string_view text, std::string_view word);
// The text without leading and trailing blanks.
std::u16string_view TrimBlanks(std::u16string_view text);

}  // namespace vyn
