// One formatting engine for wide and 8-bit formats. The C library is used only for the
// significant digits of a floating-point number (snprintf "%.16e"); the rest is built here.
#include "platform/format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/text.h"

namespace vyn {
namespace {

// Expands printf-style formats against a variable argument list and returns the text as a string
// or stores it in a caller's buffer. Run gives a Formatter a copy of the list; Formatter walks the
// format once, parses what follows a % into a Directive, reads the matching argument and appends
// the padded result to m_out. ArgSize steers how integers are read and TextKind how characters and
// strings are read. Arguments must be taken strictly in format order: a * width, then a *
// precision, then the value. The buffer functions format the whole text first and differ only in
// how they store it.
enum class ArgSize { Default, Char, Short, Wide64, Pointer };
enum class TextKind { Default, Narrow, Wide };

struct Directive {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool alt = false;
  bool zero = false;
  // Zero means no padding. A negative * width is turned into the left flag and a positive width,
  // so the padding code never sees a negative value.
  int width = 0;
  // -1 means no precision was given, which differs from 0: %d of zero prints "0", while %.0d of
  // zero prints nothing.
  int precision = -1;
  ArgSize size = ArgSize::Default;
  TextKind kind = TextKind::Default;
};

// Text of the other width, converted through Windows-1252.
template <class Ch>
std::basic_string<Ch> FromWide(std::u16string_view text);
// The same-width specializations copy; the other two convert through the code page. The result
// owns its characters, so a view of a local or of an argument may be passed in.
template <>
std::u16string FromWide<char16_t>(std::u16string_view text) { return std::u16string(text); }
template <>
std::string FromWide<char>(std::u16string_view text) { return Utf16ToAnsi(text); }
template <class Ch>
std::basic_string<Ch> FromNarrow(std::string_view text);
template <>
std::u16string FromNarrow<char16_t>(std::string_view text) { return AnsiToUtf16(text); }
template <>
std::string FromNarrow<char>(std::string_view text) { return std::string(text); }

// The precision is tested before text[n] is read, so a string with a precision needs no terminator
// as long as it has that many units. A negative precision means that only the terminator ends it.
template <class T>
std::size_t BoundedLength(const T* text, int precision) {
  std::size_t n = 0;
  while ((precision < 0 || n < static_cast<std::size_t>(precision)) && text[n] != 0) ++n;
  return n;
}

// Floating point as the device prints it: from the number's 17 significant decimal digits,
// rounded half away from zero at the last place printed, exponents with at least three
// digits.
struct Decimal {
  // The decimal point is implied after digits[0]: 1234.5 is "12345" followed by zeros, with
  // exponent 3.
  std::string digits;  // digits[0] has the place value 10^exponent; empty for zero
  int exponent = 0;
};

// Expects a finite value without a sign, because buf[0] is taken as the first digit; FloatText
// sorts out NaN and infinity beforehand and PutFloat passes the absolute value.
Decimal ToDecimal(double magnitude) {
  Decimal d;
  if (magnitude == 0) return d;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.16e", magnitude);
  const char* e = std::strchr(buf, 'e');
  d.digits.push_back(buf[0]);
  // Skips the point at buf[1] and takes the 16 fraction digits up to the 'e', which makes 17
  // digits with the leading one.
  d.digits.append(buf + 2, e - (buf + 2));
  d.exponent = std::atoi(e + 1);
  return d;
}

// Keeps the first `keep` digits, rounding on the next one.
void RoundTo(Decimal& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  // Only the first dropped digit is looked at, so a tie goes up: 2.5 with %.0f keeps one digit,
  // sees '5' and gives "3". With keep 0 the leading digit itself decides, so 0.6 becomes 1. A
  // negative keep means the number lies wholly below the last printed place, and it vanishes.
  bool up = keep >= 0 && d.digits[keep] >= '5';
  d.digits.resize(keep > 0 ? keep : 0);
  if (!up) return;
  int i = keep - 1;
  while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
  // A carry that stops inside the kept digits changes one digit. If all of them were nines, or
  // none were kept, a new leading 1 is needed and the exponent moves up: 9.99 kept to two digits
  // becomes "100" with exponent 1, one digit longer than asked for.
  if (i >= 0) {
    ++d.digits[i];
  } else {
    d.digits.insert(d.digits.begin(), '1');
    ++d.exponent;
  }
}

// Returns the digit with place value 10^place. Places above the first digit or past the last
// stored one read as '0', which supplies both the zeros after the point in 0.05 and the tail of
// large numbers: 2^70 with %.0f prints as 1180591620717411300000.
char DigitAt(const Decimal& d, int place) {
  int index = d.exponent - place;
  return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

std::string FixedText(const Decimal& d, int precision, bool point) {
  std::string text;
  // Starts at the units place for zero and for numbers below 1, so there is always a digit before
  // the point.
  for (int place = d.digits.empty() || d.exponent < 0 ? 0 : d.exponent; place >= 0; --place) text += DigitAt(d, place);
  if (precision > 0 || point) text += '.';
  for (int place = -1; place >= -precision; --place) text += DigitAt(d, place);
  return text;
}

// Expects d to be rounded already and prints one digit, then precision more, filling with zeros
// where the digits run out. Zero gets the exponent +000.
std::string ExponentText(const Decimal& d, int precision, bool point, bool upper) {
  int exponent = d.digits.empty() ? 0 : d.exponent;
  std::string text(1, d.digits.empty() ? '0' : d.digits[0]);
  if (precision > 0 || point) text += '.';
  for (int i = 1; i <= precision; ++i) text += i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0';
  char exp[16];
  std::snprintf(exp, sizeof exp, "%c%c%03d", upper ? 'E' : 'e', exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  return text + exp;
}

// %g without '#' drops the fraction's trailing zeros and a bare point.
void StripZeros(std::string& text) {
  std::size_t point = text.find('.');
  if (point == std::string::npos) return;
  std::size_t exp = text.find_first_of("eE");
  std::size_t end = exp == std::string::npos ? text.size() : exp;
  std::size_t last = end;
  while (last > point + 1 && text[last - 1] == '0') --last;
  if (last == point + 1) last = point;
  text.erase(last, end - last);
}

// The text of a magnitude (no sign) for the conversions e E f g G.
std::string FloatText(double magnitude, char conv, int precision, bool alt) {
  bool upper = conv == 'E' || conv == 'G';
  if (std::isnan(magnitude)) return upper ? "NAN" : "nan";
  if (std::isinf(magnitude)) return upper ? "INF" : "inf";
  if (precision < 0) precision = 6;
  Decimal d = ToDecimal(magnitude);
  if (conv == 'f') {
    // The digits to keep are those before the point plus the precision. For 0.004 with %.2f that
    // is -3 + 1 + 2 = 0, and as '4' does not round up, the result is "0.00".
    RoundTo(d, d.exponent + 1 + precision);
    return FixedText(d, precision, alt);
  }
  if (conv == 'e' || conv == 'E') {
    RoundTo(d, precision + 1);
    // Drops the extra digit that a carry through all nines leaves behind.
    d.digits.resize(std::min<std::size_t>(d.digits.size(), precision + 1));
    return ExponentText(d, precision, alt, upper);
  }
  if (precision == 0) precision = 1;
  // For %g the precision counts significant digits. Rounding must come before the choice of form,
  // because a carry can change the exponent: 999999.5 at precision 6 rounds to 1000000, exponent
  // 6, and so prints as "1e+006".
  RoundTo(d, precision);
  int exponent = d.digits.empty() ? 0 : d.exponent;
  // The fixed form gets just enough decimals to show the same number of significant digits: 0.0001
  // has exponent -4, so precision 6 gives 6 - 1 + 4 = 9 decimals before the zeros are stripped.
  std::string text = exponent < -4 || exponent >= precision ? ExponentText(d, precision - 1, alt, upper)
                                                            : FixedText(d, precision - 1 - exponent, alt);
  if (!alt) StripZeros(text);
  return text;
}

template <class Ch>
class Formatter {
 public:
  // Holds a pointer so that reads made in different methods all advance the same list. The list
  // must outlive the formatter.
  explicit Formatter(va_list* args) : m_args(args) {}

  // Meant for one call per object, as the result is moved out of m_out. A null format gives an
  // empty text.
  std::basic_string<Ch> Run(const Ch* format) {
    if (!format) return m_out;
    const Ch* p = format;
    while (*p) {
      if (*p != '%') {
        m_out += *p++;
        continue;
      }
      // Remembers the '%' so that a directive with an unknown conversion can be copied out
      // unchanged, as "%5y" is. Any * arguments it named have been consumed by then.
      const Ch* start = p++;
      if (*p == '%') {
        m_out += *p++;
        continue;
      }
      Directive directive;
      p = ParseDirective(p, directive);
      if (*p == 0) break;  // a lone '%' at the end prints nothing
      if (!Convert(static_cast<char16_t>(*p), directive)) m_out.append(start, p + 1);
      ++p;
    }
    return std::move(m_out);
  }

 private:
  // Reads flags, width, precision and size in that fixed order and returns the position of the
  // conversion character, which may be the terminator.
  const Ch* ParseDirective(const Ch* p, Directive& directive) {
    for (;; ++p) {
      if (*p == '-') directive.left = true;
      else if (*p == '+') directive.plus = true;
      else if (*p == ' ') directive.space = true;
      else if (*p == '#') directive.alt = true;
      else if (*p == '0') directive.zero = true;
      else break;
    }
    if (*p == '*') {
      directive.width = va_arg(*m_args, int);
      if (directive.width < 0) {
        directive.left = true;
        // INT32_MIN has no positive counterpart in an int, so it is treated as no width instead of
        // being negated.
        directive.width = directive.width == INT32_MIN ? 0 : -directive.width;
      }
      ++p;
    } else {
      p = ParseNumber(p, directive.width);
    }
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        directive.precision = va_arg(*m_args, int);
        // A negative * precision counts as not given, so the conversion's default applies.
        if (directive.precision < 0) directive.precision = -1;
        ++p;
      } else {
        // A point with no digits after it means precision 0, as in "%.f".
        directive.precision = 0;
        p = ParseNumber(p, directive.precision);
      }
    }
    return ParseSize(p, directive);
  }

  static const Ch* ParseNumber(const Ch* p, int& value) {
    while (*p >= '0' && *p <= '9') {
      // Once the value has reached 100000000, further digits are skipped but not added. The
      // largest result is 999999999, which still fits an int.
      if (value < 100000000) value = value * 10 + (*p - '0');
      ++p;
    }
    return p;
  }

  static const Ch* ParseSize(const Ch* p, Directive& directive) {
    switch (*p) {
      case 'h':
        // The conversion character is not known yet, so the prefix sets both meanings: "%hs" uses
        // the narrow kind and "%hd" the short size.
        directive.kind = TextKind::Narrow;
        directive.size = ArgSize::Short;
        if (p[1] == 'h') {
          directive.size = ArgSize::Char;
          return p + 2;
        }
        return p + 1;
      case 'l':
        directive.kind = TextKind::Wide;
        if (p[1] == 'l') {
          directive.size = ArgSize::Wide64;
          return p + 2;
        }
        return p + 1;  // LONG is 32 bits wide
      case 'w':
        directive.kind = TextKind::Wide;
        return p + 1;
      case 'L':
        return p + 1;  // long double is double on the device
      case 'z':
        directive.size = ArgSize::Pointer;
        return p + 1;
      case 'I':
        // The tests run left to right and stop at the first mismatch, so a format that ends after
        // the 'I' is not read past its terminator.
        if (p[1] == '6' && p[2] == '4') {
          directive.size = ArgSize::Wide64;
          return p + 3;
        }
        if (p[1] == '3' && p[2] == '2') return p + 3;
        // A bare 'I' follows the pointer size of the build, not a fixed 32 bits.
        directive.size = ArgSize::Pointer;
        return p + 1;
      default:
        return p;
    }
  }

  // False for an unknown conversion character.
  bool Convert(char16_t conv, const Directive& directive) {
    switch (conv) {
      case 'd':
      case 'i':
        PutSigned(directive);
        return true;
      case 'u':
        PutUnsigned(ReadUnsigned(directive), 10, false, directive);
        return true;
      case 'o':
        PutUnsigned(ReadUnsigned(directive), 8, false, directive);
        return true;
      case 'x':
        PutUnsigned(ReadUnsigned(directive), 16, false, directive);
        return true;
      case 'X':
        PutUnsigned(ReadUnsigned(directive), 16, true, directive);
        return true;
      case 'e':
      case 'E':
      case 'f':
      case 'g':
      case 'G':
        PutFloat(static_cast<char>(conv), directive);
        return true;
      case 'c':
      case 'C':
        PutChar(IsWide(directive, conv == 'C'), directive);
        return true;
      case 's':
      case 'S':
        PutText(IsWide(directive, conv == 'S'), directive);
        return true;
      case 'p':
        PutPointer(directive);
        return true;
      case 'n':
        (void)va_arg(*m_args, void*);  // refused: nothing is written through the pointer
        // The argument has been taken, so later directives still read their own; returning true
        // keeps the directive's text out of the output.
        return true;
      default:
        return false;
    }
  }

  // Whether a text or character argument is wide: the size prefix decides, else the
  // format's own width, swapped by the upper-case conversion.
  static bool IsWide(const Directive& directive, bool upper) {
    // In a wide format %s takes wide text and %S narrow; in an 8-bit format it is the reverse.
    // With a prefix the case no longer matters: %hS is narrow in either.
    if (directive.kind != TextKind::Default) return directive.kind == TextKind::Wide;
    constexpr bool wideFormat = sizeof(Ch) == 2;
    return upper ? !wideFormat : wideFormat;
  }

  // Types smaller than int are promoted when passed as variable arguments, so they are read as int
  // and then cut down: %hhu of 300 prints 44. The type read must match the one passed, or the
  // arguments after it go out of step.
  ULONGLONG ReadUnsigned(const Directive& directive) {
    switch (directive.size) {
      case ArgSize::Char: return static_cast<unsigned char>(va_arg(*m_args, int));
      case ArgSize::Short: return static_cast<WORD>(va_arg(*m_args, int));
      case ArgSize::Wide64: return va_arg(*m_args, ULONGLONG);
      case ArgSize::Pointer: return va_arg(*m_args, std::uintptr_t);
      default: return va_arg(*m_args, UINT);
    }
  }

  // The narrowing casts bring the sign back from the low bits: %hd of 40000 prints -25536.
  LONGLONG ReadSigned(const Directive& directive) {
    switch (directive.size) {
      case ArgSize::Char: return static_cast<signed char>(va_arg(*m_args, int));
      case ArgSize::Short: return static_cast<SHORT>(va_arg(*m_args, int));
      case ArgSize::Wide64: return va_arg(*m_args, LONGLONG);
      case ArgSize::Pointer: return va_arg(*m_args, std::intptr_t);
      default: return va_arg(*m_args, INT);
    }
  }

  void PutSigned(const Directive& directive) {
    LONGLONG value = ReadSigned(directive);
    // Negating in unsigned arithmetic also works for the smallest LONGLONG, whose magnitude does
    // not fit the signed type.
    ULONGLONG magnitude = value < 0 ? 0 - static_cast<ULONGLONG>(value) : static_cast<ULONGLONG>(value);
    std::string prefix = value < 0 ? "-" : directive.plus ? "+" : directive.space ? " " : "";
    PutInteger(prefix, Digits(magnitude, 10, false), directive, false);
  }

  void PutUnsigned(ULONGLONG value, int base, bool upper, const Directive& directive) {
    // Zero gets no 0x even with '#'. The octal form is passed on as a flag because its leading
    // zero is part of the digits and counts towards the precision.
    const std::string prefix = directive.alt && value != 0 && base == 16 ? std::string(upper ? "0X" : "0x") : std::string();
    PutInteger(prefix, Digits(value, base, upper), directive, directive.alt && base == 8);
  }

  static std::string Digits(ULONGLONG value, int base, bool upper) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string digits;
    // The loop runs at least once, so zero yields "0" and not an empty text.
    do {
      digits.insert(digits.begin(), set[value % base]);
      value /= base;
    } while (value);
    return digits;
  }

  // The precision is the least number of digits; a zero with precision 0 has none. The
  // octal '#' form makes sure the text begins with a zero.
  void PutInteger(const std::string& prefix, std::string digits, const Directive& directive, bool octalZero) {
    if (directive.precision >= 0) {
      if (directive.precision == 0 && digits == "0") digits.clear();
      if (static_cast<int>(digits.size()) < directive.precision) digits.insert(0, directive.precision - digits.size(), '0');
    }
    // Comes after the precision step, so zeros added there suffice: %#.4o of 8 gives "0010", while
    // %#o gives "010". It also restores the zero that %#.0o has cleared.
    if (octalZero && (digits.empty() || digits[0] != '0')) digits.insert(digits.begin(), '0');
    Directive padding = directive;
    // A precision switches off zero padding: %05.3d of 7 gives two spaces and "007".
    if (directive.precision >= 0) padding.zero = false;
    PutPadded(Widen(prefix), Widen(digits), padding);
  }

  void PutFloat(char conv, const Directive& directive) {
    double value = va_arg(*m_args, double);
    // signbit also sees the sign of negative zero, which prints as "-0.000000"; a comparison with
    // 0 would miss it.
    std::string sign = std::signbit(value) ? "-" : directive.plus ? "+" : directive.space ? " " : "";
    Directive padding = directive;
    // Infinity and NaN are padded with spaces, since zeros in front of "inf" would make no sense.
    if (!std::isfinite(value)) padding.zero = false;
    PutPadded(Widen(sign), Widen(FloatText(std::fabs(value), conv, directive.precision, directive.alt)), padding);
  }

  // The character goes through a view of length 1, not as a terminated string, so its value does
  // not decide the length. Precision is ignored.
  void PutChar(bool wide, const Directive& directive) {
    int value = va_arg(*m_args, int);
    std::basic_string<Ch> text;
    if (wide) {
      char16_t c = static_cast<char16_t>(value);
      text = FromWide<Ch>(std::u16string_view(&c, 1));
    } else {
      char c = static_cast<char>(value);
      text = FromNarrow<Ch>(std::string_view(&c, 1));
    }
    PutPadded({}, text, directive);
  }

  void PutText(bool wide, const Directive& directive) {
    std::basic_string<Ch> text;
    if (wide) {
      const char16_t* s = va_arg(*m_args, const char16_t*);
      if (!s) s = u"(null)";
      text = FromWide<Ch>(std::u16string_view(s, BoundedLength(s, directive.precision)));
    } else {
      const char* s = va_arg(*m_args, const char*);
      if (!s) s = "(null)";
      text = FromNarrow<Ch>(std::string_view(s, BoundedLength(s, directive.precision)));
    }
    // The first bound limits what is read from the argument; this one limits the converted text,
    // should it have more units than its source.
    if (directive.precision >= 0 && text.size() > static_cast<std::size_t>(directive.precision)) text.resize(directive.precision);
    PutPadded({}, text, directive);
  }

  // Eight upper-case hex digits as on the device; more when the address needs them.
  void PutPointer(const Directive& directive) {
    // Precision and '#' have no effect here: 0x1234 prints as "00001234", and a larger width adds
    // spaces.
    std::uintptr_t value = reinterpret_cast<std::uintptr_t>(va_arg(*m_args, void*));
    std::string digits = Digits(value, 16, true);
    std::size_t width = value > 0xFFFFFFFFu ? 2 * sizeof(void*) : 8;
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    Directive padding = directive;
    padding.zero = false;
    PutPadded({}, Widen(digits), padding);
  }

  // Copies unit by unit without a code page, which is enough for the ASCII signs, digits and
  // letters built here.
  static std::basic_string<Ch> Widen(const std::string& ascii) { return std::basic_string<Ch>(ascii.begin(), ascii.end()); }

  // Pads to the width: spaces before (or after, with '-'), or zeros between the prefix
  // (sign, 0x) and the body.
  void PutPadded(const std::basic_string<Ch>& prefix, const std::basic_string<Ch>& body, const Directive& directive) {
    std::size_t len = prefix.size() + body.size();
    // Compared before subtracting, because the unsigned difference would wrap when the text is
    // longer than the width.
    std::size_t pad = static_cast<std::size_t>(directive.width) > len ? directive.width - len : 0;
    // Tested before the zero flag, so '-' wins: %-05d of 42 gives "42" and three spaces. With
    // zeros the prefix goes first, so %06d of -42 gives "-00042".
    if (directive.left) {
      m_out += prefix;
      m_out += body;
      m_out.append(pad, ' ');
    } else if (directive.zero) {
      m_out += prefix;
      m_out.append(pad, '0');
      m_out += body;
    } else {
      m_out.append(pad, ' ');
      m_out += prefix;
      m_out += body;
    }
  }

  va_list* m_args;
  std::basic_string<Ch> m_out;
};

template <class Ch>
std::basic_string<Ch> Run(const Ch* format, va_list args) {
  va_list copy;
  // The formatter consumes the copy, so the caller's list stays where it was. The copy is also
  // needed for its address: where va_list is an array type, a parameter of that type is really a
  // pointer, and &args would have the wrong type.
  va_copy(copy, args);
  std::basic_string<Ch> out = Formatter<Ch>(&copy).Run(format);
  va_end(copy);
  return out;
}

// Copies a formatted text into a caller's buffer by the platform's counted rules.
int StoreCounted(char16_t* buffer, std::size_t count, const std::u16string& text) {
  // A null buffer with count 0 asks for the length without storing anything.
  if (!buffer) return count == 0 ? static_cast<int>(text.size()) : -1;
  std::size_t n = text.size() < count ? text.size() : count;
  std::memcpy(buffer, text.data(), n * sizeof(char16_t));
  // The terminator is written only if there is room left. With count 3, "abc" fills the buffer
  // unterminated and returns 3, while "abcd" stores "abc" and returns -1.
  if (text.size() < count) buffer[n] = 0;
  return text.size() <= count ? static_cast<int>(text.size()) : -1;
}

// Unlike StoreCounted, this keeps the last unit for the terminator, so a non-empty buffer always
// ends in one. With count 3, "abc" stores "ab" and returns -1; it needs count 4 to fit.
int StoreTerminated(char16_t* buffer, std::size_t count, const std::u16string& text) {
  if (!buffer || count == 0) return -1;
  bool fits = text.size() < count;
  std::size_t n = fits ? text.size() : count - 1;
  std::memcpy(buffer, text.data(), n * sizeof(char16_t));
  buffer[n] = 0;
  return fits ? static_cast<int>(n) : -1;
}

// No size is known here, so the caller must provide room for the whole text and its terminator.
// The result does not count the terminator.
int StoreUnbounded(char16_t* buffer, const std::u16string& text) {
  std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  return static_cast<int>(text.size());
}

// Counted in UTF-16 units and including the terminator.
constexpr std::size_t kWsprintfBuffer = 1024;

}  // namespace

std::u16string FormatV(const char16_t* format, va_list args) { return Run(format, args); }

std::u16string Format(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::u16string out = FormatV(format, args);
  va_end(args);
  return out;
}

std::string FormatVA(const char* format, va_list args) { return Run(format, args); }

std::string FormatA(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = FormatVA(format, args);
  va_end(args);
  return out;
}

}  // namespace vyn

using vyn::StoreCounted;
using vyn::StoreTerminated;
using vyn::StoreUnbounded;

int wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list args) {
  std::u16string text = vyn::FormatV(format, args);
  // Text of 1024 units or more is cut to 1023, which leaves room for the terminator. The returned
  // length is that of the cut text, so a caller gets no sign of the cut.
  if (text.size() >= vyn::kWsprintfBuffer) text.resize(vyn::kWsprintfBuffer - 1);
  return StoreUnbounded(buffer, text);
}

int wsprintfW(LPWSTR buffer, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  int n = wvsprintfW(buffer, format, args);
  va_end(args);
  return n;
}

int _vswprintf(char16_t* buffer, const char16_t* format, va_list args) {
  return StoreUnbounded(buffer, vyn::FormatV(format, args));
}

int _swprintf(char16_t* buffer, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  int n = _vswprintf(buffer, format, args);
  va_end(args);
  return n;
}

// The overload without a count stores the text whole; passing a count as the second argument
// selects the bounded one below, which reports text that does not fit as -1.
int swprintf(char16_t* buffer, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  int n = _vswprintf(buffer, format, args);
  va_end(args);
  return n;
}

int vswprintf(char16_t* buffer, std::size_t count, const char16_t* format, va_list args) {
  return StoreTerminated(buffer, count, vyn::FormatV(format, args));
}

int swprintf(char16_t* buffer, std::size_t count, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vswprintf(buffer, count, format, args);
  va_end(args);
  return n;
}

// The caller must not rely on a terminator when the result is -1 or equals count.
int _vsnwprintf(char16_t* buffer, std::size_t count, const char16_t* format, va_list args) {
  return StoreCounted(buffer, count, vyn::FormatV(format, args));
}

int _snwprintf(char16_t* buffer, std::size_t count, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  int n = _vsnwprintf(buffer, count, format, args);
  va_end(args);
  return n;
}
