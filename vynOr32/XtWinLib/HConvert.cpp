/*
 * Turns typed values into display text and back, led by a class letter, a subtype letter and a
 * format string. HValueToText and HTextToValue choose the path by class: dates go through an
 * HDateTime record, numbers through a double, and booleans, single characters, masks and plain
 * text are handled directly. A number's format is first counted into an HNumFormat; the value is
 * then rounded to decimal digits, measured against the buffer and laid into the format's
 * characters. Return values differ: HTextToValue gives 1 for a failed conversion, while
 * HDoubleToValue, HValueToDouble, HDoubleToNum and HValueSetInt give 1 for success.
 */
#include "vynor/XtWinLib/HConvert.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/text.h"
#include "platform/wstring.h"
#include "vynor/XtWinLib/HDate.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/HTypes.h"
#include "HMask.h"

namespace {

// Whole digits without limit but at least one, then as many decimals as the value needs: 0.5 gives
// "0.5" and 5 gives "5".
constexpr const char16_t* kDefaultNumber = u"*0.*";
constexpr const char16_t* kDefaultBool = u"TRUE;FALSE";
// CountPart stops at this many characters. The limit it counts is a signed char, which cannot go
// above 127.
constexpr int kLongestPart = 127;
// Texts read as numbers are cut to this many characters.
constexpr int kNumberTextSize = 256;

// Copies bytes instead of casting the pointer, so the value may lie at any alignment.
template <typename T>
T Get(const void* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

template <typename T>
void Put(void* p, T value) {
  std::memcpy(p, &value, sizeof value);
}

bool IsDateClass(WCHAR cls) { return cls == u'a' || cls == u'd' || cls == u'k' || cls == u't'; }
bool IsNumberClass(WCHAR cls) { return cls == u'c' || cls == u'n' || cls == u'z'; }

// Counts one part of a section; answers the position after it.
LPCWSTR CountPart(LPCWSTR p, bool fraction, BOOL edit, BYTE& length, BYTE& places, BYTE& zeros, signed char& limit,
                  BYTE& literals) {
  // While editing, the first zero of the integer part is the one forced digit; later zeros just
  // raise the limit. "000" gives one place, one zero and limit 3 in edit mode, but three of each
  // for display.
  bool firstZero = true;
  // A fraction part is entered at its ".", which falls to the default case. The point itself is
  // therefore counted as one literal.
  while (*p && *p != u';' && (fraction || *p != u'.') && length < kLongestPart) {
    switch (*p) {
      case u'#':
        ++places;
        // A limit of -1 means unlimited and stays so once a "*" has been seen, whatever places
        // follow.
        if (limit != -1) ++limit;
        break;
      case u'*':
        ++places;
        limit = -1;
        break;
      case u'0':
        if (edit && !fraction && !firstZero) {
          if (limit != -1) ++limit;
          break;
        }
        firstZero = false;
        ++places;
        ++zeros;
        if (limit != -1) ++limit;
        break;
      case u',':
        if (fraction) ++literals;
        break;
      default: ++literals; break;
    }
    ++length;
    ++p;
  }
  return p;
}

// Adds to the counts in f, so they must be zero on entry. "#,##0.00" gives intLength 5, intPlaces
// 4, intZeros 1 and intLimit 4, then fracLength 3, fracPlaces 2, decimals 2 and one fraction
// literal, the point.
void ParseSection(LPCWSTR section, BOOL edit, HNumFormat* f) {
  LPCWSTR p = xtwinlib::SkipBracketed(section);
  p = CountPart(p, false, edit, f->intLength, f->intPlaces, f->intZeros, f->intLimit, f->intLiterals);
  if (*p == u'.')
    CountPart(p, true, edit, f->fracLength, f->fracPlaces, f->fracZeros, f->decimals, f->fracLiterals);
  f->sectionLength = static_cast<BYTE>(f->intLength + f->fracLength);
}

// A second section is expected to show the sign in its own way, so the minus flag is set just when
// it is absent: -5 gives "(5)" under "0;(0)" and "-5" under "0".
LPCWSTR SectionStart(LPCWSTR format, BOOL negative, WORD* flags) {
  const char16_t* separator = wcschr(format, u';');
  if (negative && separator) return separator + 1;
  if (negative) *flags |= kHNumMinus;
  return format;
}

// Where the integer part of a section starts and ends, and where its fraction part ends.
struct SectionParts {
  LPCWSTR intStart, intEnd, fracEnd;
};

SectionParts PartsOf(LPCWSTR section) {
  LPCWSTR p = xtwinlib::SkipBracketed(section);
  SectionParts parts{p, p, p};
  while (*parts.intEnd && *parts.intEnd != u';' && *parts.intEnd != u'.') ++parts.intEnd;
  // Without a point the fraction range stays empty; with one it begins at the point, as
  // CountPart's does.
  parts.fracEnd = parts.intEnd;
  if (*parts.fracEnd == u'.')
    while (*parts.fracEnd && *parts.fracEnd != u';') ++parts.fracEnd;
  return parts;
}

// The digits of |x| with the given decimals and the position of the decimal point in them.
struct Digits {
  std::string digits;
  // Negative when zeros follow the point: 0.0012 with four decimals gives digits "12" and point
  // -2.
  int point = 0;
};

// Prints twice, first to learn the length and then into a buffer with room for the terminator.
// 12.5 with two decimals gives "1250" and point 2. A whole part of "0" is left out, so that the
// format decides whether a zero stands before the point.
Digits FixedDigits(double x, int decimals) {
  const int size = std::snprintf(nullptr, 0, "%.*f", decimals, std::fabs(x));
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*f", decimals, std::fabs(x));
  text.resize(static_cast<std::size_t>(size));
  const std::size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  if (whole != "0") return {whole + fraction, static_cast<int>(whole.size())};
  const std::size_t first = fraction.find_first_not_of('0');
  if (first == std::string::npos) return {fraction, 0};
  return {fraction.substr(first), -static_cast<int>(first)};
}

// Needs a size of at least 1, as the terminator goes into the last position. The 0 returned tells
// the caller that no number was written.
int FillHashes(LPWSTR output, int size) {
  for (int i = 0; i < size - 1; ++i) output[i] = u'#';
  output[size - 1] = 0;
  return 0;
}

// Shows five significant digits, padded with zeros and cut rather than rounded. Digits starting
// "123456" with point 21 give "1.2345e20", the exponent being one less than the point.
int Scientific(const Digits& d, bool negative, LPWSTR output, int size) {
  std::string digits = d.digits;
  if (digits.size() < 5) digits.append(5 - digits.size(), '0');
  const std::string text =
      (negative ? "-" : "") + digits.substr(0, 1) + "." + digits.substr(1, 4) + "e" + std::to_string(d.point - 1);
  return hstrncpy(output, vyn::AnsiToUtf16(text).c_str(), size);
}

bool IsPlaceChar(WCHAR c) { return c == u'#' || c == u'*' || c == u'0'; }

// The integer part, written right to left from the section's integer characters.
std::u16string IntegerText(const SectionParts& parts, const HNumFormat& f, const std::string& digits, BOOL edit) {
  std::u16string reversed;
  std::size_t next = digits.size();  // digits are taken from the units leftwards
  // Edit text leaves out the format's literals, so prefixes and suffixes do not get in the way of
  // typing.
  int places = f.intPlaces, zeros = f.intZeros, literals = edit ? 0 : f.intLiterals;
  LPCWSTR p = parts.intEnd;
  // Stops when the counted places are used up. A comma writes nothing here: 1234 under "#,##0"
  // gives "1234".
  for (; p > parts.intStart && places > 0; --p) {
    const WCHAR c = p[-1];
    if (c == u'#' || c == u'*' || c == u'0') {
      // In edit mode the later zeros were not counted as places, so once the digits are used up
      // they must neither pad the number nor use up a place.
      if (c == u'0' && edit && zeros <= 0 && next == 0) continue;
      if (next > 0)
        reversed += static_cast<char16_t>(digits[--next]);
      else if (c == u'0' && zeros > 0)
        reversed += u'0';
      if (c == u'0') --zeros;
      --places;
    } else if (c != u',' && literals > 0) {
      reversed += c;
      --literals;
    }
  }
  while (next > 0) reversed += static_cast<char16_t>(digits[--next]);
  // Literals left of the last place come after the surplus digits: 1234 under "$#0" first yields 4
  // and 3 from the places, then 2 and 1, then "$", which reads "$1234".
  for (; p > parts.intStart; --p) {
    const WCHAR c = p[-1];
    if (!IsPlaceChar(c) && c != u',' && literals > 0) {
      reversed += c;
      --literals;
    }
  }
  return std::u16string(reversed.rbegin(), reversed.rend());
}

// The fraction part, from the "." rightwards.
std::u16string FractionText(const SectionParts& parts, const HNumFormat& f, const std::string& digits, BOOL edit) {
  // The caller has removed trailing zeros from the digits, and "0" places put back those the
  // format demands: 1.5 under "0.00" arrives as "5" and leaves as ".50". Edit mode allows one
  // literal, which the point uses because the walk starts there.
  std::u16string text;
  std::size_t next = 0;
  int places = f.fracPlaces, zeros = f.fracZeros, literals = edit ? std::min<int>(f.fracLiterals, 1) : f.fracLiterals;
  for (LPCWSTR p = parts.intEnd; p < parts.fracEnd; ++p) {
    const WCHAR c = *p;
    // Takes the rest of the digits at once, so a place after "*" can add no more than a padding
    // zero.
    if (c == u'*') {
      while (next < digits.size()) text += static_cast<char16_t>(digits[next++]);
      --places;
    } else if (c == u'#' || c == u'0') {
      if (next < digits.size())
        text += static_cast<char16_t>(digits[next++]);
      else if (c == u'0' && zeros > 0)
        text += u'0';
      if (c == u'0') --zeros;
      --places;
    } else if (literals > 0) {
      text += c;
      --literals;
    }
  }
  while (next < digits.size()) text += static_cast<char16_t>(digits[next++]);
  return text;
}

// An empty format counts as naming every part, so each of them is then checked.
bool Names(const std::u16string& format, char16_t c) { return format.empty() || format.find(c) != std::u16string::npos; }

// Answers 0 when the date was stored and 1 when it was refused. Class "d" leaves out the time and
// "t" the date; the other classes take both.
int TextToDate(void* destination, WCHAR cls, WCHAR sub, LPCWSTR format, LPCWSTR text, BOOL edit) {
  const BOOL wantDate = cls != u't', wantTime = cls != u'd';
  HDateTime record{};
  HDateParse(&record, text, format, wantDate, wantTime);
  // Half-typed text must be accepted while editing, so the range checks are left for the final
  // conversion.
  if (!edit) {
    std::u16string lower(vyn::WideView(format));
    for (char16_t& c : lower) c = towlower(c);
    const std::size_t h = lower.find(u'h');
    // An "m" means the month when it stands before the first "h". "dd/mm hh:mm" names a month and
    // "hh:mm" does not; without an "h", any "m" does, because find then gives the largest
    // position.
    const bool monthNamed = lower.empty() || (lower.find(u'm') != std::u16string::npos && lower.find(u'm') < h);
    if (wantDate && !HDateCheck(&record, TRUE, Names(lower, u'y'), monthNamed, Names(lower, u'd'))) return 1;
    // Parsing has turned an AM/PM hour into 0–23 already.
    if (wantTime &&
        !HTimeCheck(&record, TRUE, FALSE, Names(lower, u'h'), Names(lower, u'm'), Names(lower, u's')))
      return 1;
  }
  return HDateToTyped(&record, destination, sub) ? 0 : 1;
}

}  // namespace

// The comma is accepted because HTextToDouble reads it as a decimal point.
BOOL HIsNumberChar(WCHAR c) { return iswdigit(c) || c == u'-' || c == u'+' || c == u'.' || c == u','; }

// Answers the start of the section that was counted, which the number writer walks again. That
// pointer leads into the caller's format, or into a constant text when the default is used, so it
// lives no longer than the format does. A null result record gives the format back unparsed.
LPCWSTR HNumFormatParse(LPCWSTR format, BOOL negative, BOOL edit, HNumFormat* parsed) {
  if (!parsed) return format;
  if (!format || !*format) format = kDefaultNumber;
  *parsed = HNumFormat{};
  LPCWSTR section = SectionStart(format, negative, &parsed->flags);
  ParseSection(section, edit, parsed);
  // A part that reached the limit may have been counted just in part, so its counts are dropped
  // and the default takes over.
  if (parsed->intLength >= kLongestPart || parsed->fracLength >= kLongestPart) {
    *parsed = HNumFormat{};
    section = SectionStart(u"*0.*;*0.*", negative, &parsed->flags);
    ParseSection(section, edit, parsed);
  }
  return section;
}

// Picks the section by sign, rounds to its decimals, splits the digits at the point, checks the
// width and then writes. 1234.5 under "#,##0.00" becomes digits "123450" with point 4, then "1234"
// and "5", and ends as "1234.50". That needs a size of at least 8.
int HDoubleToText(double x, LPCWSTR format, LPWSTR output, int size, BOOL edit) {
  if (!output || size < 2) return 0;
  // Not a number, or too large for any text: the field shows it does not fit.
  if (!std::isfinite(x)) return FillHashes(output, size);
  const bool negative = x < 0;
  if (!format || !*format) format = kDefaultNumber;
  HNumFormat f;
  LPCWSTR section = HNumFormatParse(format, negative, edit, &f);
  if (f.intLength >= kLongestPart || f.fracLength >= kLongestPart) section = u"*0.*";
  // Edit text drops literals such as parentheses, so a negative value needs a real minus sign even
  // when the format has its own negative section.
  if (edit && negative) f.flags |= kHNumMinus;
  // Unlimited decimals are worked out to 15 places; trailing zeros are removed further down.
  const int decimals = f.decimals == -1 ? 15 : f.decimals;
  // With fewer than 15 decimals such a value would show nothing but zeros. Setting it to exactly 0
  // also keeps the minus sign off.
  if (std::fabs(x) < 1e-15 && decimals < 15) x = 0;
  Digits d = FixedDigits(x, decimals);
  const bool minus = (f.flags & kHNumMinus) && x != 0;
  // Twenty or more whole digits switch to the exponent form, so 1e19 is the first power of ten to
  // do so. The lower bound needs more than 15 decimals, since 15 leave at most 14 zeros before a
  // digit.
  if (d.point >= 20 || d.point < -14) return Scientific(d, minus, output, size);
  // Puts back the zeros that FixedDigits cut off, since the split below needs a point that is not
  // negative: "12" with point -2 becomes "0012" with point 0.
  if (d.point < 0) {
    d.digits.insert(0, static_cast<std::size_t>(-d.point), '0');
    d.point = 0;
  }
  const std::string intDigits = d.digits.substr(0, static_cast<std::size_t>(d.point));
  std::string fracDigits = d.digits.substr(static_cast<std::size_t>(d.point));
  while (!fracDigits.empty() && fracDigits.back() == '0') fracDigits.pop_back();
  // The point goes too when no decimals are left, the format demands no zeros, and the point is
  // the fraction's one literal. Under "0.#", 5 gives "5".
  const bool dropPoint = fracDigits.empty() && f.fracZeros == 0 && f.fracLiterals <= 1;

  const int intWidth = std::max<int>(static_cast<int>(intDigits.size()), f.intZeros) + (minus ? 1 : 0) +
                       (edit ? 0 : f.intLiterals);
  const int fracWidth = dropPoint ? 0
                                  : std::max<int>(static_cast<int>(fracDigits.size()), f.fracZeros) +
                                        (edit ? std::min<int>(f.fracLiterals, 1) : f.fracLiterals);
  // A cut number would read as another value, so the field is filled instead: 12345 in a buffer of
  // 4 gives "###". Equality fails as well because the terminator needs a place.
  if (intWidth + fracWidth >= size) return FillHashes(output, size);

  const SectionParts parts = PartsOf(section);
  std::u16string text = IntegerText(parts, f, intDigits, edit);
  // The sign goes before prefix literals too: -5 under "$0" gives "-$5".
  if (minus) text.insert(0, 1, u'-');
  if (!dropPoint) text += FractionText(parts, f, fracDigits, edit);
  return hstrncpy(output, text.c_str(), size);
}

// Keeps digits, points and minus signs, reads a comma as a point and skips the rest, so "$ 2,5"
// gives 2.5. Text without a number gives 0.
double HTextToDouble(LPCWSTR text) {
  if (!text) return 0.0;
  std::string number;
  for (LPCWSTR p = text; *p && number.size() < kNumberTextSize - 1; ++p) {
    if (iswdigit(*p) || *p == u'.' || *p == u'-')
      number += static_cast<char>(*p);
    else if (*p == u',')
      number += '.';
  }
  return std::strtod(number.c_str(), nullptr);
}

// The subtype decides how many bytes are read and whether they are signed. An unknown subtype
// reads as 0, which a caller cannot tell from a stored zero.
double HNumToDouble(const void* value, WCHAR sub) {
  if (!value) return 0.0;
  switch (sub) {
    case u'W':
    case u'u': return Get<DWORD>(value);
    case u'b': return Get<BYTE>(value);
    case u'h':
    case u'w': return Get<WORD>(value);
    case u'i':
    case u'l': return Get<std::int32_t>(value);
    case u's': return Get<std::int16_t>(value);
    case u'f': return Get<float>(value);
    case u'd': return Get<double>(value);
    default: return 0.0;
  }
}

// A date held in a double has subtype "u"; it passes through an HDateTime record to reach the
// subtype wanted. HValueToDouble goes the other way.
int HDoubleToValue(double x, void* value, WCHAR cls, WCHAR sub) {
  if (!value) return 0;
  if (cls == u'n' || cls == u'c') return HDoubleToNum(value, sub, x) ? 1 : 0;
  if (cls != u'a' && cls != u'd' && cls != u't') return 0;
  HDateTime record{};
  return HTypedToDate(&record, &x, u'u') && HDateToTyped(&record, value, sub) ? 1 : 0;
}

int HValueToDouble(double* x, const void* value, WCHAR cls, WCHAR sub) {
  if (!x || !value) return 0;
  if (cls == u'n' || cls == u'c') {
    *x = HNumToDouble(value, sub);
    return 1;
  }
  if (cls != u'a' && cls != u'd' && cls != u't') return 0;
  HDateTime record{};
  return HTypedToDate(&record, value, sub) && HDateToTyped(&record, x, u'u') ? 1 : 0;
}

int HDoubleToNum(void* destination, WCHAR sub, double x) {
  if (!destination) return 0;
  if (std::isnan(x)) x = 0;
  if (sub == u'd') {
    Put<double>(destination, x);
    return 1;
  }
  if (sub == u'f') {
    Put<float>(destination, static_cast<float>(x));
    return 1;
  }
  // Covers signed and unsigned 32-bit values together. Anything outside, infinity included,
  // becomes 0, because converting a double that does not fit the integer type is undefined.
  if (x > 4294967295.0 || x < -2147483648.0) x = 0;
  // Going through 64 bits lets -1 and 4294967295 both end as the same 32 bits. Narrower subtypes
  // then keep the low bits, so 300 stored as "b" becomes 44.
  const auto bits = static_cast<DWORD>(static_cast<LONGLONG>(std::trunc(x)));
  switch (sub) {
    case u'W':
    case u'u': Put<DWORD>(destination, bits); return 1;
    case u'b': Put<BYTE>(destination, static_cast<BYTE>(bits)); return 1;
    case u'h':
    case u'w': Put<WORD>(destination, static_cast<WORD>(bits)); return 1;
    case u'i':
    case u'l': Put<std::int32_t>(destination, static_cast<std::int32_t>(bits)); return 1;
    case u's': Put<std::int16_t>(destination, static_cast<std::int16_t>(bits)); return 1;
    default: return 0;
  }
}

// Signedness does not matter for a test against zero, so signed and unsigned subtypes of one width
// share a case. Floating-point subtypes answer 0.
int HValueIsTrue(WCHAR sub, const void* value) {
  if (!value) return 0;
  switch (sub) {
    case u'W':
    case u'i':
    case u'l':
    case u'u': return Get<DWORD>(value) != 0;
    case u'b': return Get<BYTE>(value) != 0;
    case u'h':
    case u's':
    case u'w': return Get<WORD>(value) != 0;
    default: return 0;
  }
}

int HValueSetInt(WCHAR sub, void* destination, int v) {
  if (!destination) return 0;
  switch (sub) {
    case u'W':
    case u'i':
    case u'l':
    case u'u': Put<std::int32_t>(destination, v); return 1;
    case u'b': Put<BYTE>(destination, static_cast<BYTE>(v)); return 1;
    case u'h':
    case u's':
    case u'w': Put<WORD>(destination, static_cast<WORD>(v)); return 1;
    default: return 0;
  }
}

// The list holds the on word, a semicolon and the off word. Without a semicolon the whole list is
// shown for both states.
int HBoolText(BOOL on, LPCWSTR list, LPWSTR output, int size) {
  if (!output || size <= 0) return 0;
  if (!list || !*list) list = kDefaultBool;
  const std::u16string_view words = vyn::WideView(list);
  const std::size_t separator = words.find(u';');
  std::u16string word(words);
  if (separator != std::u16string_view::npos)
    word = on ? words.substr(0, separator) : words.substr(separator + 1);
  return hstrncpy(output, word.c_str(), size);
}

// Compares with the on word alone, case-sensitively and over the shorter length: "T" matches
// "TRUE", and so does empty text. A list without a semicolon answers 1 for whatever was typed.
int HBoolParse(LPCWSTR list, LPCWSTR text) {
  if (!list || !*list) list = kDefaultBool;
  const std::u16string_view words = vyn::WideView(list);
  const std::size_t separator = words.find(u';');
  if (separator == std::u16string_view::npos) return 1;
  if (!text) return 0;
  const std::u16string_view onWord = words.substr(0, separator), typed = vyn::WideView(text);
  const std::size_t n = std::min(onWord.size(), typed.size());
  return onWord.substr(0, n) == typed.substr(0, n) ? 1 : 0;
}

// Works both ways: without strip it lays the text into the mask, and with strip it takes the
// mask's literals out again. Answers the number of characters written, or hstrncpy's result when
// there is no mask.
int HMaskFormat(LPCWSTR text, LPCWSTR mask, LPWSTR output, int size, BOOL strip) {
  if (!output || size <= 0) return 0;
  if (!mask || !*mask) return hstrncpy(output, text, size);
  LPCWSTR t = text ? text : u"";
  int length = 0;
  auto put = [&](WCHAR c) { output[length++] = c; };
  for (const xtwinlib::MaskChar& mc : xtwinlib::MaskChars(mask)) {
    // Keeps the last position free for the terminator written after the loop.
    if (length >= size - 1) break;
    const WCHAR m = mc.c;
    if (strip) {
      if (!mc.place) {
        if (*t == m) ++t;
        continue;
      }
      // Text that ends early still fills the remaining places with their empty character, so later
      // places keep their positions.
      if (!*t) {
        put(xtwinlib::EmptyMaskPlace(m));
        continue;
      }
      // A character that does not fit ends the stripping, whereas laying text into the mask skips
      // it and tries the next one.
      if (!xtwinlib::FitsMaskPlace(m, *t)) break;
      put(*t++);
      continue;
    }
    if (!mc.place) {
      put(m);
      // A literal that is already in the text is passed over, so "12-34" does not get its dash
      // twice. A letter or digit is kept, since it may belong to the next place.
      if (*t == m && !iswalnum(m)) ++t;
      continue;
    }
    while (*t && !xtwinlib::FitsMaskPlace(m, *t)) ++t;
    put(*t ? *t++ : xtwinlib::EmptyMaskPlace(m));
  }
  output[length] = 0;
  return length;
}

// Sets negative for a number below zero and for a boolean that is off, and clears it otherwise.
// The output needs room for two characters, which the single-character class relies on.
int HValueToText(const void* value, WCHAR cls, WCHAR sub, LPCWSTR format, LPWSTR output, int size,
                 int* negative, BOOL edit) {
  if (negative) *negative = 0;
  if (!value || !output || size < 2 || !HTypeIsClass(cls)) return 0;
  output[0] = 0;
  if (IsDateClass(cls)) {
    HDateTime record{};
    if (!HTypedToDate(&record, value, sub)) return 0;
    return HDateFormat(&record, format, output, size, edit, cls != u't', cls != u'd');
  }
  if (IsNumberClass(cls)) {
    if (sub == u'M') return 0;
    const double x = HNumToDouble(value, sub);
    if (negative) *negative = x < 0;
    return HDoubleToText(x, format, output, size, edit);
  }
  switch (cls) {
    case u'b': {
      const int on = HValueIsTrue(sub, value);
      if (negative) *negative = !on;
      return HBoolText(on, format, output, size);
    }
    case u'h':
      output[0] = Get<WCHAR>(value);
      output[1] = 0;
      return 1;
    case u'm': return HMaskFormat(static_cast<LPCWSTR>(value), format, output, size, FALSE);
    default: return hstrncpy(output, static_cast<LPCWSTR>(value), size);
  }
}

// Answers 0 on success and 1 when the text cannot be stored. A null argument or number subtype "M"
// also answers 0 but leaves the destination untouched.
int HTextToValue(void* destination, WCHAR cls, WCHAR sub, LPCWSTR format, LPCWSTR text, BOOL edit) {
  if (!destination || !text) return 0;
  if (IsDateClass(cls)) return TextToDate(destination, cls, sub, format, text, edit);
  if (IsNumberClass(cls)) {
    if (sub == u'M') return 0;
    return HDoubleToNum(destination, sub, HTextToDouble(text)) ? 0 : 1;
  }
  switch (cls) {
    case u'b': return HValueSetInt(sub, destination, HBoolParse(format, text)) ? 0 : 1;
    case u'h': Put<WCHAR>(destination, text[0]); return 0;
    case u'm':
      // No destination size is passed in, so the result is bounded by the text's own length; the
      // destination needs that many characters plus a terminator.
      HMaskFormat(text, format, static_cast<LPWSTR>(destination), static_cast<int>(vyn::WideLength(text)) + 1, TRUE);
      return 0;
    case u's': hstrncpy(static_cast<LPWSTR>(destination), text, -1); return 0;
    default: return 1;
  }
}
