// Numbers of the conversion engine: parsing en-US number texts, rounding half to even into
// the target ranges, and the texts of numbers.
#include "VarNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vyn {

namespace {

// A DECIMAL stores its mantissa in 96 bits, so the largest is 2^96 - 1, which has 29 digits. Not
// every 29-digit number fits, hence comparisons with this limit and not a digit count.
constexpr UInt128 kDecimalLimit = (static_cast<UInt128>(1) << 96);  // mantissas stay below
constexpr int kMaxScale = 28;

// n may be at most 38: 10^38 is the largest power of ten below 2^128. Callers keep to that range;
// zero gives 1.
UInt128 Pow10(int n) {
  UInt128 p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// Works from the floor, so negative values need no case of their own: -2.5 has floor -3 and diff
// 0.5, and as -3 is odd the result is -2. Likewise 2.5 gives 2 and 3.5 gives 4.
double RoundHalfEven(double x) {
  const double floor = std::floor(x);
  const double diff = x - floor;
  if (diff > 0.5) return floor + 1;
  if (diff < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

// m / 10^shift rounded half to even.
UInt128 DivideRounded(UInt128 m, int shift) {
  if (shift <= 0) return m;
  // 10^39 does not fit in 128 bits, and any 128-bit m divided by it is below 0.35, which rounds to
  // zero anyway.
  if (shift > 38) return 0;
  const UInt128 divisor = Pow10(shift);
  UInt128 q = m / divisor;
  const UInt128 rem = m % divisor;
  const UInt128 half = divisor / 2;
  // On an exact half only an odd quotient moves up: 25 with shift 1 stays 2, while 35 becomes 4.
  // The half is exact because the divisor is even.
  if (rem > half || (rem == half && (q & 1))) ++q;
  return q;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A number as its decimal digits (no sign, maybe leading zeros) times 10^-scale.
struct DigitText {
  // "1.25" is held as digits "125" with scale 2. A negative scale means zeros to append: "1.5e3"
  // is "15" with scale -2.
  std::string digits;
  int scale = 0;
  bool negative = false;
};

void StripLeadingZeros(std::string& digits) {
  // A text of zeros only becomes empty, so empty digits stand for the value zero in the functions
  // below.
  std::size_t first = digits.find_first_not_of('0');
  digits.erase(0, first == std::string::npos ? digits.size() : first);
}

// The digits as an integer; false when they exceed 38 digits.
bool DigitsValue(const std::string& digits, UInt128& value) {
  // 38 digits always fit in 128 bits, 39 may not. Leading zeros count too, so callers strip them
  // first.
  if (digits.size() > 38) return false;
  value = 0;
  for (char c : digits) value = value * 10 + static_cast<unsigned>(c - '0');
  return true;
}

// The decimal that the text is exactly; false when the text is not representable.
bool ExactDecimal(DigitText t, UInt128& mantissa, int& scale) {
  StripLeadingZeros(t.digits);
  // Zeros beyond the 28th decimal place carry no value, so dropping them keeps the result exact.
  // Any other digit out there makes the text fail the scale test below.
  while (t.scale > kMaxScale && !t.digits.empty() && t.digits.back() == '0') {
    t.digits.pop_back();
    --t.scale;
  }
  // Zero is representable at any scale, so an extreme exponent such as in "0e500" is clamped
  // instead of being refused.
  if (t.digits.empty()) t.scale = std::max(0, std::min(t.scale, kMaxScale));
  if (t.scale > kMaxScale) return false;
  if (t.scale < 0) {
    // Without leading zeros, more than 38 digits means at least 10^38, far above the 96-bit limit.
    // Testing first also avoids appending up to 100000 zeros for a huge exponent.
    if (t.digits.size() + static_cast<std::size_t>(-t.scale) > 38) return false;
    t.digits.append(static_cast<std::size_t>(-t.scale), '0');
    t.scale = 0;
  }
  if (!DigitsValue(t.digits, mantissa) || mantissa >= kDecimalLimit) return false;
  scale = t.scale;
  return true;
}

// The decimal nearest to the text (half to even), dropping digits after the 28th decimal
// place or beyond what 96 bits hold; DISP_E_OVERFLOW when the integer part does not fit.
HRESULT RoundedDecimal(DigitText t, UInt128& mantissa, int& scale) {
  StripLeadingZeros(t.digits);
  if (t.scale < 0) {
    if (t.digits.size() + static_cast<std::size_t>(-t.scale) > 38) return DISP_E_OVERFLOW;
    t.digits.append(static_cast<std::size_t>(-t.scale), '0');
    t.scale = 0;
  }
  const int n = static_cast<int>(t.digits.size());
  // Tries the fewest dropped digits first, to keep as much precision as fits. Each try rounds
  // again from the original digits, so nothing is rounded twice. The loop ends at t.scale because
  // digits of the integer part may not be dropped.
  for (int drop = std::max(0, t.scale - kMaxScale); drop <= t.scale; ++drop) {
    if (drop >= n) {  // everything after the point rounds away
      // With drop == n the value is 0.d1d2... in units of the last kept place, so it rounds to 1
      // only above one half; an exact half goes to the even 0. With drop > n it is below a tenth
      // and becomes 0.
      const bool up = drop == n && n > 0 && (t.digits[0] > '5' || (t.digits[0] == '5' && t.digits.find_first_not_of('0', 1) != std::string::npos));
      mantissa = up ? 1 : 0;
      scale = t.scale - drop;
      return S_OK;
    }
    const std::string kept = t.digits.substr(0, static_cast<std::size_t>(n - drop));
    UInt128 value;
    // Still more than 38 digits: another one has to go before the value can even be computed.
    if (!DigitsValue(kept, value)) continue;
    if (drop > 0) {
      const char first = t.digits[static_cast<std::size_t>(n - drop)];
      const bool rest = t.digits.find_first_not_of('0', static_cast<std::size_t>(n - drop + 1)) != std::string::npos;
      // A leading 5 is a tie only when nothing but zeros follows. Then an odd value goes up and an
      // even one stays.
      if (first > '5' || (first == '5' && (rest || (value & 1)))) ++value;
    }
    // Tested after rounding, since the increment itself can reach 2^96. In that case the next pass
    // drops one more digit.
    if (value < kDecimalLimit) {
      mantissa = value;
      scale = t.scale - drop;
      return S_OK;
    }
  }
  // Reached when the integer part alone needs more than 96 bits.
  return DISP_E_OVERFLOW;
}

HRESULT DigitTextToDouble(const DigitText& t, double& out) {
  std::string canonical = t.negative ? "-" : "";
  canonical += t.digits.empty() ? "0" : t.digits;
  canonical += 'e';
  canonical += std::to_string(-t.scale);
  // The number is handed over as digits and exponent, such as "125e-2", so from_chars does the
  // single rounding to the nearest double, whatever the C locale is.
  const auto result = std::from_chars(canonical.data(), canonical.data() + canonical.size(), out);
  if (result.ec == std::errc::result_out_of_range) {
    // Below the smallest double the value is zero; above the largest it does not fit.
    std::string digits = t.digits;
    StripLeadingZeros(digits);
    // from_chars reports both directions with the same code, so the count of integer digits
    // decides. "1e400" gives 1 + 400 > 0, too large; "1e-400" gives 1 - 400, too small. The cast
    // keeps the subtraction signed.
    if (static_cast<LONGLONG>(digits.size()) - t.scale > 0) return DISP_E_OVERFLOW;
    out = t.negative ? -0.0 : 0.0;
  }
  return S_OK;
}

DigitText DecimalDigits(UInt128 mantissa, int scale, bool negative) {
  DigitText t;
  // The loop runs at least once, so zero yields "0". No zeros are padded in front: 0.05 comes out
  // as "5" with scale 2.
  do {
    t.digits.insert(t.digits.begin(), static_cast<char>('0' + static_cast<int>(mantissa % 10)));
    mantissa /= 10;
  } while (mantissa);
  t.scale = scale;
  t.negative = negative;
  return t;
}

// The value a hex or octal text stands for outside the integer types: a 16-bit pattern when
// it fits in 16 bits, else a 32-bit pattern, else 64 bits.
Int128 HexValue(Int128 bits) {
  // The narrowest width that holds the bits supplies the sign: &HFFFF becomes -1, &H10000 stays
  // 65536, and &HFFFFFFFF is -1 again.
  if (bits <= 0xFFFF) return static_cast<SHORT>(static_cast<USHORT>(bits));
  if (bits <= 0xFFFFFFFF) return static_cast<LONG>(static_cast<ULONG>(bits));
  return static_cast<LONGLONG>(static_cast<ULONGLONG>(bits));
}

// The double, currency and decimal conversions read integers through this. NumberToInteger does
// not, because there the target's own width decides the sign.
Int128 IntegerValue(const VarNumber& n) { return n.fromHex ? HexValue(n.integer) : n.integer; }

HRESULT ParseHex(std::u16string_view text, VarNumber& out) {
  // The shortest valid form has three characters: the '&', the base letter and one digit.
  if (text.size() < 3) return DISP_E_TYPEMISMATCH;
  const char16_t kind = text[1];
  const unsigned base = (kind == u'H' || kind == u'h') ? 16 : (kind == u'O' || kind == u'o') ? 8 : 0;
  if (!base) return DISP_E_TYPEMISMATCH;
  UInt128 value = 0;
  for (char16_t c : text.substr(2)) {
    unsigned digit;
    if (IsDigit(c))
      digit = c - u'0';
    else if (c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    else
      return DISP_E_TYPEMISMATCH;
    // This also turns away 8, 9 and the letters in an octal text, which the branches above accept
    // as digits.
    if (digit >= base) return DISP_E_TYPEMISMATCH;
    value = value * base + digit;
    // Tested after every digit, so value never exceeds 64 bits before the next multiplication and
    // the 128-bit arithmetic cannot wrap.
    if (value > 0xFFFFFFFFFFFFFFFFull) return DISP_E_OVERFLOW;
  }
  out = VarNumber::Integer(static_cast<Int128>(value));
  // Set after Integer(), which returns a number with the flag off.
  out.fromHex = true;
  return S_OK;
}

}  // namespace

VarNumber VarNumber::Integer(Int128 value) {
  VarNumber n;
  n.kind = Kind::Integer;
  n.integer = value;
  return n;
}

VarNumber VarNumber::Real(double value, int digits) {
  VarNumber n;
  n.kind = Kind::Real;
  n.real = value;
  n.digits = digits;
  return n;
}

VarNumber VarNumber::Decimal(UInt128 mantissa, int scale, bool negative) {
  VarNumber n;
  n.kind = Kind::Decimal;
  n.mantissa = mantissa;
  n.scale = scale;
  // Zero never carries a sign, so "-0" and "0" give the same decimal.
  n.negative = negative && mantissa != 0;
  return n;
}

bool EqualsAsciiNoCase(std::u16string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    char w = word[i];
    if (w >= 'A' && w <= 'Z') w = static_cast<char>(w - 'A' + 'a');
    // The cast stops a char above 127 from being sign-extended, which would make it compare as a
    // different code unit.
    if (c != static_cast<unsigned char>(w)) return false;
  }
  return true;
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  // 0xA0 is the no-break space.
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

HRESULT ParseNumber(std::u16string_view text, VarNumber& out) {
  text = TrimBlanks(text);
  if (text.empty()) return DISP_E_TYPEMISMATCH;
  // Hex and octal texts branch off before any sign or parenthesis is read, so those cannot be
  // combined with them: "-&H10" ends as a type mismatch.
  if (text[0] == u'&') return ParseHex(text, out);

  std::size_t pos = 0;
  auto at = [&](char16_t c) { return pos < text.size() && text[pos] == c; };
  DigitText t;
  const bool parens = at(u'(');
  if (parens) ++pos;
  // Remembers that a sign was seen, so that a second one at the end, or one inside parentheses, is
  // refused.
  bool signed_ = false;
  if (at(u'+') || at(u'-')) {
    t.negative = at(u'-');
    signed_ = true;
    ++pos;
  }
  // The currency sign comes after the sign: "-$5" is read, "$-5" is not.
  if (at(u'$')) ++pos;
  // Commas are skipped wherever they follow the first digit, without checking groups of three:
  // "1,2,3" reads as 123. After the decimal point they are not accepted.
  for (; pos < text.size() && (IsDigit(text[pos]) || (text[pos] == u',' && !t.digits.empty())); ++pos)
    if (text[pos] != u',') t.digits += static_cast<char>(text[pos]);
  if (at(u'.')) {
    for (++pos; pos < text.size() && IsDigit(text[pos]); ++pos) {
      t.digits += static_cast<char>(text[pos]);
      ++t.scale;
    }
  }
  // Needs a digit on either side of the point: ".5" and "5." pass, "." and "$" do not.
  if (t.digits.empty()) return DISP_E_TYPEMISMATCH;
  if (at(u'e') || at(u'E')) {
    ++pos;
    bool negativeExponent = false;
    if (at(u'+') || at(u'-')) negativeExponent = text[pos++] == u'-';
    if (pos >= text.size() || !IsDigit(text[pos])) return DISP_E_TYPEMISMATCH;
    int exponent = 0;
    // The cap keeps the int from overflowing on a long exponent while its digits are still
    // consumed. 100000 is already far outside the range of a double.
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) exponent = std::min(exponent * 10 + (text[pos] - u'0'), 100000);
    t.scale += negativeExponent ? exponent : -exponent;
  }
  if (!signed_ && (at(u'+') || at(u'-'))) {
    t.negative = at(u'-');
    signed_ = true;
    ++pos;
  }
  if (parens) {
    if (signed_ || !at(u')')) return DISP_E_TYPEMISMATCH;
    t.negative = true;
    ++pos;
  }
  // Anything left over, such as a unit or a second point, makes the whole text no number.
  if (pos != text.size()) return DISP_E_TYPEMISMATCH;

  UInt128 mantissa;
  int scale;
  // The exact decimal is preferred because a double would lose digits beyond about 15. Only texts
  // that do not fit one exactly continue below.
  if (ExactDecimal(t, mantissa, scale)) {
    out = VarNumber::Decimal(mantissa, scale, t.negative);
    return S_OK;
  }
  double value;
  const HRESULT hr = DigitTextToDouble(t, value);
  if (FAILED(hr)) return hr;
  out = VarNumber::Real(value, 15);
  out.textDigits = t.digits;
  out.textScale = t.scale;
  // NumberToDecimal takes the sign from here when it works from textDigits, not from the double.
  out.negative = t.negative;
  return S_OK;
}

HRESULT NumberToInteger(const VarNumber& n, Int128 lo, Int128 hi, int bits, Int128& out) {
  Int128 value;
  switch (n.kind) {
    case VarNumber::Kind::Integer:
      value = n.integer;
      // lo == 0 marks an unsigned target: true becomes 255 for a byte instead of failing the range
      // test as -1.
      if (n.fromBool && lo == 0 && value == -1) value = hi;
      if (n.fromHex) {
        // A hex text is the target's bit pattern when it fits its width.
        if (bits == 0) {
          value = HexValue(n.integer);
        } else if (lo < 0 && bits < 128 && value > hi && value < (static_cast<Int128>(1) << bits)) {
          // A pattern with the target's top bit set wraps to the negative value: &HFF into 8
          // signed bits is 255 - 256 = -1. &H100 is too wide for that and fails the range test
          // below.
          value -= static_cast<Int128>(1) << bits;
        }
      }
      break;
    case VarNumber::Kind::Real:
      // Written as a negated comparison so that NaN fails too. It also keeps the cast to Int128
      // within its range.
      if (!(std::fabs(n.real) < 1e30)) return DISP_E_OVERFLOW;
      value = static_cast<Int128>(RoundHalfEven(n.real));
      break;
    case VarNumber::Kind::Decimal: {
      const Int128 magnitude = static_cast<Int128>(DivideRounded(n.mantissa, n.scale));
      value = n.negative ? -magnitude : magnitude;
      break;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
  // The range applies to the rounded value: for a byte 255.4 passes as 255, while 255.5 rounds to
  // 256 and overflows.
  if (value < lo || value > hi) return DISP_E_OVERFLOW;
  out = value;
  return S_OK;
}

HRESULT NumberToDouble(const VarNumber& n, double& out) {
  switch (n.kind) {
    case VarNumber::Kind::Integer:
      out = static_cast<double>(IntegerValue(n));
      return S_OK;
    case VarNumber::Kind::Real:
      out = n.real;
      return S_OK;
    case VarNumber::Kind::Decimal:
      // Going through the digits gives the nearest double in one rounding; converting the mantissa
      // and then dividing could round twice.
      return DigitTextToDouble(DecimalDigits(n.mantissa, n.scale, n.negative), out);
  }
  return DISP_E_TYPEMISMATCH;
}

HRESULT NumberToCurrency(const VarNumber& n, LONGLONG& out) {
  constexpr Int128 kMin = -(static_cast<Int128>(1) << 63);
  constexpr Int128 kMax = (static_cast<Int128>(1) << 63) - 1;
  Int128 scaled;
  switch (n.kind) {
    case VarNumber::Kind::Integer:
      scaled = IntegerValue(n) * 10000;
      break;
    case VarNumber::Kind::Real: {
      // A coarse bound that stops NaN and keeps the product castable. The real limit, about
      // 922337203685477.58, is enforced after scaling.
      if (!(std::fabs(n.real) < 1e19)) return DISP_E_OVERFLOW;
      scaled = static_cast<Int128>(RoundHalfEven(n.real * 10000.0));
      break;
    }
    case VarNumber::Kind::Decimal: {
      // Up to four decimals scale exactly; more are rounded. 1.23455 has mantissa 123455 and scale
      // 5, so one digit goes: a tie on the odd 12345 gives 12346, that is 1.2346.
      const UInt128 magnitude = n.scale <= 4 ? n.mantissa * Pow10(4 - n.scale) : DivideRounded(n.mantissa, n.scale - 4);
      scaled = n.negative ? -static_cast<Int128>(magnitude) : static_cast<Int128>(magnitude);
      break;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
  if (scaled < kMin || scaled > kMax) return DISP_E_OVERFLOW;
  out = static_cast<LONGLONG>(scaled);
  return S_OK;
}

HRESULT NumberToDecimal(const VarNumber& n, DECIMAL& out) {
  UInt128 mantissa = 0;
  int scale = 0;
  bool negative = false;
  switch (n.kind) {
    case VarNumber::Kind::Integer: {
      const Int128 value = IntegerValue(n);
      negative = value < 0;
      mantissa = static_cast<UInt128>(negative ? -value : value);
      if (mantissa >= kDecimalLimit) return DISP_E_OVERFLOW;
      break;
    }
    case VarNumber::Kind::Real: {
      if (!std::isfinite(n.real)) return DISP_E_OVERFLOW;
      DigitText t;
      if (!n.textDigits.empty()) {
        t.digits = n.textDigits;
        t.scale = n.textScale;
        t.negative = n.negative;
      } else {
        // The decimal of the digits the floating-point value carries: 0.1 gives 0.1.
        char buffer[64];
        // Scientific form with digits - 1 places yields exactly n.digits significant digits, and
        // fabs keeps a minus sign out of them.
        const auto written =
            std::to_chars(buffer, buffer + sizeof buffer, std::fabs(n.real), std::chars_format::scientific, n.digits - 1);
        const std::string text(buffer, written.ptr);
        const std::size_t e = text.find('e');
        for (char c : text.substr(0, e))
          if (c != '.') t.digits += c;
        // For 0.1 with 15 digits the text has exponent -1, so the scale is 14 + 1 = 15. The loop
        // below then removes 14 zeros, which leaves "1" with scale 1.
        t.scale = (n.digits - 1) - std::stoi(text.substr(e + 1));
        t.negative = std::signbit(n.real);
        // Stops at scale 0, because zeros of the integer part count: 100 must stay "100".
        while (t.scale > 0 && t.digits.size() > 1 && t.digits.back() == '0') {
          t.digits.pop_back();
          --t.scale;
        }
      }
      const HRESULT hr = RoundedDecimal(t, mantissa, scale);
      if (FAILED(hr)) return hr;
      negative = t.negative;
      break;
    }
    case VarNumber::Kind::Decimal:
      mantissa = n.mantissa;
      scale = n.scale;
      negative = n.negative;
      break;
  }
  // Inside a VARIANT this word is also vt, so a tag set before this call would be lost.
  out.wReserved = 0;
  out.scale = static_cast<BYTE>(scale);
  // Rounding can turn a small negative number into zero, and zero is stored without a sign.
  out.sign = (negative && mantissa) ? DECIMAL_NEG : 0;
  out.Hi32 = static_cast<ULONG>(mantissa >> 64);
  out.Lo64 = static_cast<ULONGLONG>(mantissa);
  return S_OK;
}

bool NumberIsZero(const VarNumber& n) {
  switch (n.kind) {
    case VarNumber::Kind::Integer:
      // The raw bits are enough for hex texts, since no nonzero pattern turns into zero when its
      // sign is applied.
      return n.integer == 0;
    case VarNumber::Kind::Real:
      return n.real == 0;
    case VarNumber::Kind::Decimal:
      return n.mantissa == 0;
  }
  return true;
}

std::u16string FormatInteger(Int128 value) {
  const bool negative = value < 0;
  // Negating after the cast to unsigned stays defined even for the smallest Int128, whose positive
  // counterpart does not exist.
  UInt128 magnitude = negative ? -static_cast<UInt128>(value) : static_cast<UInt128>(value);
  std::u16string text;
  do {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude);
  if (negative) text.insert(text.begin(), u'-');
  return text;
}

std::u16string FormatReal(double value, int digits) {
  // Catches negative zero as well, which would otherwise print as "-0".
  if (value == 0) return u"0";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  std::u16string text;
  // Only the exponent letter changes: 1e20 with 15 digits is written "1e+20" and returned as
  // "1E+20".
  for (const char* p = buffer; p != result.ptr; ++p) text += static_cast<char16_t>(*p == 'e' ? 'E' : *p);
  return text;
}

std::u16string FormatDecimal(UInt128 mantissa, int scale, bool negative) {
  const DigitText t = DecimalDigits(mantissa, scale, negative);
  std::string digits = t.digits;
  // Pads so that at least one digit stands before the point: mantissa 5 with scale 2 becomes
  // "005", which splits into "0" and "05" and gives "0.05".
  if (static_cast<int>(digits.size()) <= scale) digits.insert(0, static_cast<std::size_t>(scale + 1) - digits.size(), '0');
  std::string text = digits.substr(0, digits.size() - static_cast<std::size_t>(scale));
  std::string fraction = digits.substr(digits.size() - static_cast<std::size_t>(scale));
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  if (negative && mantissa != 0) text.insert(text.begin(), '-');
  return std::u16string(text.begin(), text.end());
}

}  // namespace vyn
