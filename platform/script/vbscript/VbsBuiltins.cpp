/*
 * Implements the built-in functions and constants of the script language and finds them by
 * lower-case name. A table pairs each function name with its argument limits and a C++ function
 * that takes the argument list and returns a VARIANT; the functions index the required arguments
 * without checking, so the limits must be enforced before a call. Errors leave through Raise, and
 * the order in which a function converts and checks its arguments decides which error, or a Null
 * result, the script sees. Long loops poll the interrupt so that a script can be stopped. The
 * random generator's seed is the state that calls share, one for each thread.
 */
#include "VbsBuiltins.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "VbsClass.h"
#include "VbsDialogs.h"
#include "VbsErrors.h"
#include "VbsValue.h"
#include "platform/format.h"
#include "platform/kernel_locale.h"
#include "platform/kernel_time.h"
#include "platform/safearray.h"
#include "platform/text.h"
#include "platform/wstring.h"
#include "shell/EngineVersion.h"

namespace vbscript {

namespace {

using Text = std::u16string;

COleVariant Null() {
  // VT_NULL has no payload, so the type alone makes the value.
  COleVariant null;
  null.vt = VT_NULL;
  return null;
}

Text Str(const VARIANT& value) { return ToString(value); }

// A text argument read where it stands: the characters of a string, else the value's text.
class TextView {
 public:
  // A string is viewed in place without copying, so the argument must outlive the view. Other
  // values are converted into m_converted, and the view then points there.
  explicit TextView(const VARIANT& value) {
    const VARIANT& held = Deref(value);
    if (V_VT(&held) == VT_BSTR) {
      // A null BSTR is an empty string, and SysStringLen gives 0 for it. Taking the length from
      // the BSTR keeps characters after an embedded zero.
      m_view = std::u16string_view(held.bstrVal ? held.bstrVal : u"", SysStringLen(held.bstrVal));
    } else {
      m_converted = ToString(value);
      m_view = m_converted;
    }
  }
  // The view may point into this object's own m_converted, so a copied view would refer to the
  // text of the object it was copied from.
  TextView(const TextView&) = delete;
  TextView& operator=(const TextView&) = delete;
  std::u16string_view operator*() const { return m_view; }
  const std::u16string_view* operator->() const { return &m_view; }

 private:
  Text m_converted;
  std::u16string_view m_view;
};

// A count or position argument: error 5 below the minimum.
LONG Count(const VARIANT& value, LONG minimum) {
  LONG number = ToLong(value);
  if (number < minimum) Raise(kInvalidCall);
  return number;
}

// A compare argument: vbBinaryCompare (0, also when missing) or vbTextCompare (1); any other
// is error 5.
bool TextCompare(const Arguments& a, size_t i) {
  if (!Given(a, i)) return false;
  const LONG compare = ToLong(a[i]);
  // vbDatabaseCompare, which is 2 in kConstants, is refused here as well.
  if (compare != 0 && compare != 1) Raise(kInvalidCall);
  return compare == 1;
}

// Folding maps one UTF-16 unit to one unit, so a text keeps its length and a position found with
// folding is also the position in the original text.
char16_t Fold(char16_t c) { return static_cast<char16_t>(towlower(c)); }

Text Folded(Text text) {
  for (char16_t& c : text) c = Fold(c);
  return text;
}

// Characters equal in the text form of comparison.
bool EqualFolded(char16_t x, char16_t y) { return Fold(x) == Fold(y); }

// A search compares about this many characters between two polls of the interrupt.
constexpr size_t kComparesPerPoll = 1 << 20;

// The positions a search tries between two polls.
size_t PositionsPerPoll(std::u16string_view what) {
  // A text of 4 characters gives 262144 positions. The inner max avoids dividing by zero for an
  // empty text, and the outer one keeps the result at 1 or more for a very long one; a stretch of
  // 0 would keep Find from advancing.
  return std::max<size_t>(1, kComparesPerPoll / std::max<size_t>(1, what.size()));
}

// The first position (0-based) from start where what stands in text, or npos.
size_t Find(std::u16string_view text, std::u16string_view what, size_t start, bool textCompare) {
  // This test comes first because text.size() - start on the next line is unsigned and would wrap
  // for a start past the end.
  if (start > text.size()) return Text::npos;
  if (what.size() > text.size() - start) return Text::npos;
  const size_t stretch = PositionsPerPoll(what);
  for (size_t first = start; first + what.size() <= text.size(); first += stretch) {
    PollInterrupt();
    // Each window reaches what.size() - 1 characters beyond its last starting position, so a match
    // that crosses into the next stretch is still found. With a text of 3 characters the window
    // holds the stretch plus 2.
    const size_t last = std::min(text.size(), first + stretch + what.size() - 1);
    const auto end = text.begin() + static_cast<std::ptrdiff_t>(last);
    const auto begin = text.begin() + static_cast<std::ptrdiff_t>(first);
    const auto found = textCompare ? std::search(begin, end, what.begin(), what.end(), EqualFolded)
                                   : std::search(begin, end, what.begin(), what.end());
    // An empty text to find matches at the window's beginning, which equals its end when start is
    // at the end of the text. The result alone would then look like a failure, hence the second
    // test.
    if (found != end || what.empty()) return static_cast<size_t>(found - text.begin());
  }
  return Text::npos;
}

// The last position (0-based) at or before last where what stands in text, or npos.
size_t FindLast(std::u16string_view text, std::u16string_view what, size_t last, bool textCompare) {
  if (what.size() > text.size()) return Text::npos;
  const size_t stretch = PositionsPerPoll(what);
  // Here high is the last starting position still to try. It is capped so that a match fits in the
  // text; the subtraction can't wrap after the size check above.
  for (size_t high = std::min(last, text.size() - what.size());;) {
    PollInterrupt();
    // The window covers the starting positions low to high, at most a stretch of them, and its end
    // lies what.size() beyond high.
    const size_t low = high >= stretch ? high - stretch + 1 : 0;
    const auto begin = text.begin() + static_cast<std::ptrdiff_t>(low);
    const auto end = text.begin() + static_cast<std::ptrdiff_t>(high + what.size());
    const auto found = textCompare ? std::find_end(begin, end, what.begin(), what.end(), EqualFolded)
                                   : std::find_end(begin, end, what.begin(), what.end());
    // std::find_end returns the end for an empty pattern, and that end is high itself, the last
    // allowed position.
    if (found != end || what.empty()) return static_cast<size_t>((what.empty() ? end : found) - text.begin());
    // Leaving at 0 comes before low - 1, which would wrap to a huge position.
    if (low == 0) return Text::npos;
    high = low - 1;
  }
}

// Functions of a text whose first argument may be Null: Null gives Null.
template <Text (*Transform)(const Text&)>
COleVariant TextFunction(const Arguments& a) {
  // The transform is a template argument, so each instance is a plain function with the signature
  // that kBuiltins stores.
  if (IsNull(a[0])) return Null();
  return MakeString(Transform(Str(a[0])));
}

Text Lower(const Text& t) { return Folded(t); }
Text Upper(const Text& t) {
  Text u = t;
  for (char16_t& c : u) c = towupper(c);
  return u;
}
// Trimming removes U+0020 alone; tabs, line breaks and no-break spaces stay.
bool IsSpace(char16_t c) { return c == u' '; }
// For a text of spaces alone the search ends at its length, and substr from there gives an empty
// text.
Text TrimLeft(const Text& t) { return t.substr(std::find_if_not(t.begin(), t.end(), IsSpace) - t.begin()); }
Text TrimRight(const Text& t) {
  Text r = t;
  while (!r.empty() && r.back() == u' ') r.pop_back();
  return r;
}
Text TrimBoth(const Text& t) { return TrimRight(TrimLeft(t)); }
// StrReverse(text): unlike the other text functions, a Null text is error 94.
COleVariant StrReverse(const Arguments& a) {
  const Text text = Str(a[0]);
  return MakeString(Text(text.rbegin(), text.rend()));
}

COleVariant Len(const Arguments& a) {
  if (IsNull(a[0])) return Null();
  // The length counts UTF-16 units, so a character outside the basic plane counts as 2.
  return MakeLong(static_cast<LONG>(TextView(a[0])->size()));
}

COleVariant Left(const Arguments& a) {
  // Null is tested before the count is read, so Left(Null, -1) is Null. Right does it the other
  // way round.
  if (IsNull(a[0])) return Null();
  const TextView text(a[0]);
  // substr stops at the end of the text, so Left("ab", 5) is "ab".
  return MakeString(text->substr(0, Count(a[1], 0)));
}

COleVariant Right(const Arguments& a) {
  // The count is checked first, so Right(Null, -1) is error 5 and not Null.
  const LONG count = Count(a[1], 0);
  if (IsNull(a[0])) return Null();
  const TextView text(a[0]);
  // Capping the count keeps the unsigned subtraction below from wrapping: Right("abc", 5) takes n
  // = 3 and starts at 0.
  size_t n = std::min<size_t>(count, text->size());
  return MakeString(text->substr(text->size() - n));
}

// Mid(text, start [, length]): a Null length is error 94 before the start is read, and both
// are checked before a Null text gives Null.
COleVariant Mid(const Arguments& a) {
  const bool hasLength = Given(a, 2);
  if (hasLength && IsNull(a[2])) Raise(kInvalidUseOfNull);
  // Positions in the language start at 1 and in the text at 0. Mid("abcdef", 2, 3) reads 3
  // characters from index 1, "bcd".
  const size_t start = Count(a[1], 1) - 1;
  const LONG length = hasLength ? Count(a[2], 0) : 0;
  if (IsNull(a[0])) return Null();
  const TextView text(a[0]);
  // A start past the end gives an empty text. Without this test substr would throw
  // std::out_of_range, which isn't a script error.
  if (start >= text->size()) return MakeString(u"");
  return MakeString(hasLength ? text->substr(start, length) : text->substr(start));
}

// InStr([start,] text, what [, compare]): 1-based position, 0 when not found.
COleVariant InStr(const Arguments& a) {
  // With three or more arguments the first one is taken as the start, so a compare argument can be
  // given only together with a start. The index first then shifts the texts by one place.
  bool hasStart = a.size() > 2;
  size_t first = hasStart ? 1 : 0;
  LONG start = hasStart ? Count(a[0], 1) : 1;
  // The compare argument is checked before the Null test, so a bad one is error 5 even when a text
  // is Null. With two arguments the index lies past the list and the comparison is binary.
  const bool textCompare = TextCompare(a, first + 2);
  if (IsNull(a[first]) || IsNull(a[first + 1])) return Null();
  const TextView text(a[first]);
  const TextView what(a[first + 1]);
  // An empty text may also be looked for one place after the last character: InStr(4, "abc", "")
  // gives 4, while any other text from there gives 0.
  if (static_cast<size_t>(start) > text->size() + (what->empty() ? 1 : 0)) return MakeLong(0);
  size_t at = Find(*text, *what, start - 1, textCompare);
  return MakeLong(at == Text::npos ? 0 : static_cast<LONG>(at) + 1);
}

// InStrRev(text, what [, start [, compare]]): unlike InStr, a Null text is error 94.
COleVariant InStrRev(const Arguments& a) {
  const TextView text(a[0]);
  const TextView what(a[1]);
  // The value -1 stands for the end of the text, whether it is given or the argument is missing.
  LONG start = Given(a, 2) ? ToLong(a[2]) : -1;
  if (start == 0 || start < -1) Raise(kInvalidCall);
  const bool textCompare = TextCompare(a, 3);
  if (start == -1) start = static_cast<LONG>(text->size());
  // A start past the text's end finds nothing; an empty text to find is found at the start.
  if (static_cast<size_t>(start) > text->size()) return MakeLong(0);
  if (what->empty()) return MakeLong(start);
  // The whole match has to lie within the first start characters. This test also keeps start -
  // what->size() below from wrapping.
  if (what->size() > static_cast<size_t>(start)) return MakeLong(0);
  // InStrRev("abcabc", "bc", 4) tries the 0-based positions 2, 1, 0; the match at 1 gives the
  // answer 2.
  size_t at = FindLast(*text, *what, start - what->size(), textCompare);
  return MakeLong(at == Text::npos ? 0 : static_cast<LONG>(at) + 1);
}

// Replace(text, find, with [, start [, count [, compare]]]): the result starts at start.
// A Null text is an invalid use of Null (error 94), as for its other arguments.
COleVariant Replace(const Arguments& a) {
  Text text = Str(a[0]);
  Text what = Str(a[1]);
  Text with = Str(a[2]);
  LONG start = Given(a, 3) ? Count(a[3], 1) : 1;
  LONG count = Given(a, 4) ? ToLong(a[4]) : -1;
  if (count < -1) Raise(kInvalidCall);
  bool textCompare = TextCompare(a, 5);
  Text result;
  // Characters before the start are dropped from the result, and a start past the end leaves an
  // empty text. Replace("banana", "a", "o", 3, 1) begins at index 2, turns "na" into "no" and
  // appends "na", giving "nona".
  size_t at = std::min<size_t>(start - 1, text.size());
  // An empty text to find would match without moving the position and loop forever, so it replaces
  // nothing. A count of 0 also skips the loop, and the text from the start on is returned as it
  // is.
  while (count != 0 && !what.empty()) {
    size_t found = Find(text, what, at, textCompare);
    if (found == Text::npos) break;
    // The length is checked before the append, so a result that may not exist is refused before
    // memory is taken for it.
    RequireStringLength(result.size() + (found - at) + with.size());
    result.append(text, at, found - at).append(with);
    at = found + what.size();
    // A count of -1 is left alone and so never reaches 0: it means every match.
    if (count > 0) --count;
  }
  RequireStringLength(result.size() + (text.size() - at));
  return MakeString(result.append(text, at));
}

// Split(text [, delimiter [, limit [, compare]]]); a Null text is error 94.
COleVariant Split(const Arguments& a) {
  Text text = Str(a[0]);
  Text delimiter = Given(a, 1) ? Str(a[1]) : Text(u" ");
  LONG limit = Given(a, 2) ? Count(a[2], -1) : -1;
  bool textCompare = TextCompare(a, 3);
  Arguments parts;
  // An empty text gives an array without elements, so its UBound is -1.
  if (!text.empty()) {
    size_t at = 0;
    // The loop stops one part short of the limit, and the rest of the text becomes the last part:
    // Split("a,b,c", ",", 2) gives "a" and "b,c". A limit of 1 gives the whole text as one part,
    // and 0 gives no parts.
    while (limit < 0 || static_cast<LONG>(parts.size()) < limit - 1) {
      // An empty delimiter never splits; searching for it would find a match at the same place
      // each time.
      size_t found = delimiter.empty() ? Text::npos : Find(text, delimiter, at, textCompare);
      if (found == Text::npos) break;
      parts.push_back(MakeString(text.substr(at, found - at)));
      at = found + delimiter.size();
    }
    if (limit != 0) parts.push_back(MakeString(text.substr(at)));
  }
  return MakeArray(parts);
}

SAFEARRAY* ArrayOf(const VARIANT& value);
std::vector<COleVariant> ArrayValues(const VARIANT& value);

// Join(array [, delimiter]) of a one-dimensional array: anything else, and a Null element, is
// error 13; Null is error 94 and an object 438.
COleVariant Join(const Arguments& a) {
  // These checks stand before ArrayOf, which would report Null and objects as a plain type
  // mismatch.
  if (IsNull(a[0])) Raise(kInvalidUseOfNull);
  if (IsObject(a[0])) Raise(kNotSupported);
  // The dimension is checked here because ArrayValues reports a wrong one as error 9, not 13.
  if (SafeArrayGetDim(ArrayOf(a[0])) != 1) Raise(kTypeMismatch);
  Text delimiter = Given(a, 1) ? Str(a[1]) : Text(u" ");
  Text result;
  std::vector<COleVariant> values = ArrayValues(a[0]);
  for (size_t i = 0; i < values.size(); ++i) {
    PollInterrupt();
    // Converting a Null element with Str would raise error 94, so it is caught first.
    if (IsNull(values[i])) Raise(kTypeMismatch);
    const Text part = Str(values[i]);
    RequireStringLength(result.size() + (i ? delimiter.size() : 0) + part.size());
    if (i) result += delimiter;
    result += part;
  }
  return MakeString(result);
}

// String(count, character): a Null character gives Null.
COleVariant StringOf(const Arguments& a) {
  LONG count = Count(a[0], 0);
  // The length is checked before the text is built, so an excessive count doesn't first take the
  // memory.
  RequireStringLength(count);
  COleVariant plain = Plain(a[1]);
  if (IsNull(plain)) return plain;
  // A number is a UTF-16 unit, cut to its low 16 bits: String(3, 65) is "AAA". A string gives its
  // first character.
  if (V_VT(&plain) != VT_BSTR) return MakeString(Text(count, static_cast<char16_t>(ToLong(plain) & 0xFFFF)));
  if (SysStringLen(plain.bstrVal) == 0) Raise(kInvalidCall);
  return MakeString(Text(count, plain.bstrVal[0]));
}

COleVariant Space(const Arguments& a) {
  LONG count = Count(a[0], 0);
  RequireStringLength(count);
  return MakeString(Text(count, u' '));
}

// -1, 0 or 1 as x sorts before, with or after y, character by character.
int Order(std::u16string_view x, std::u16string_view y, bool textCompare) {
  // The four-iterator form of std::mismatch stops at the end of the shorter text, so neither text
  // is read past its end.
  const auto [left, right] = textCompare ? std::mismatch(x.begin(), x.end(), y.begin(), y.end(), EqualFolded)
                                         : std::mismatch(x.begin(), x.end(), y.begin(), y.end());
  // One text is the beginning of the other, so the shorter sorts first and equal lengths mean
  // equal texts.
  if (left == x.end() || right == y.end()) return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
  const char16_t a = textCompare ? Fold(*left) : *left;
  const char16_t b = textCompare ? Fold(*right) : *right;
  // Characters are ordered by their UTF-16 values and not by a locale's rules. Binary comparison
  // puts "Z" (90) before "a" (97); text comparison folds "Z" to "z" (122) and puts it after.
  return a < b ? -1 : 1;
}

COleVariant StrComp(const Arguments& a) {
  if (IsNull(a[0]) || IsNull(a[1])) return Null();
  const TextView x(a[0]);
  const TextView y(a[1]);
  // The compare argument is read last, so a Null text gives Null even beside a bad compare value.
  return COleVariant(static_cast<short>(Order(*x, *y, TextCompare(a, 2))));
}

// The first character of a text; error 5 for an empty one.
char16_t FirstCharacter(const VARIANT& value) {
  const TextView text(value);
  if (text->empty()) Raise(kInvalidCall);
  return text->front();
}

// Asc and Chr work in the system's 8-bit character set (Windows-1252): a character it lacks is
// "?"; AscW and ChrW in UTF-16 units, ChrW also from a negative Integer.
COleVariant Asc(const Arguments& a) {
  const char16_t first = FirstCharacter(a[0]);
  // The conversion gives 0 both for the zero character and for one the character set lacks. The
  // character itself tells them apart, so that only the latter becomes "?".
  const int code = first == u'\0' ? 0 : vyn::AnsiFromChar(first);
  return COleVariant(static_cast<short>(code == 0 && first != u'\0' ? '?' : code));
}

COleVariant AscW(const Arguments& a) {
  // The unit is read as a signed Integer, so characters from U+8000 up come out negative: U+FFFF
  // gives -1.
  return COleVariant(static_cast<short>(static_cast<SHORT>(FirstCharacter(a[0]))));
}

COleVariant Chr(const Arguments& a) {
  LONG code = ToLong(a[0]);
  if (code < 0 || code > 255) Raise(kInvalidCall);
  return MakeString(Text(1, vyn::CharFromAnsi(static_cast<unsigned char>(code))));
}

COleVariant ChrW(const Arguments& a) {
  LONG code = ToLong(a[0]);
  // The range takes in both readings of a unit, so what AscW returns can be passed back: ChrW(-1)
  // and ChrW(65535) are the same character.
  if (code < -32768 || code > 65535) Raise(kInvalidCall);
  return MakeString(Text(1, static_cast<char16_t>(code & 0xFFFF)));
}

// The digits of a number in the base, as wide as its subtype: an Integer (or a Boolean) shows
// as 16 bits, any other number as 32. Hex(-1) is "FFFF", Hex(CLng(-1)) "FFFFFFFF".
Text InBase(const VARIANT& value, int base) {
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  const COleVariant plain = Plain(value);
  // The bits are unsigned, so a negative number is written as its two's complement digits without
  // a sign.
  DWORD bits = static_cast<DWORD>(ToLong(plain));
  if (V_VT(&plain) == VT_I2 || V_VT(&plain) == VT_BOOL) bits &= 0xFFFF;
  Text text;
  // The body runs before the test, so 0 gives "0" and not an empty text. 255 in base 16 adds F for
  // the remainder, goes on with 15 and adds another F in front.
  do text.insert(text.begin(), kDigits[bits % base]), bits /= base;
  while (bits);
  return text;
}

COleVariant Hex(const Arguments& a) {
  if (IsNull(a[0])) return Null();
  return MakeString(InBase(a[0], 16));
}
COleVariant Oct(const Arguments& a) {
  if (IsNull(a[0])) return Null();
  return MakeString(InBase(a[0], 8));
}

// Conversions.
template <VARTYPE Type>
COleVariant Convert(const Arguments& a) {
  return ChangeType(a[0], Type);
}

COleVariant CStrOf(const Arguments& a) { return MakeString(ToString(a[0])); }

// CInt and CLng round half to even, as the language does.
COleVariant CIntOf(const Arguments& a) {
  COleVariant value = Plain(a[0]);
  // Rounding comes before the range check: 32767.4 becomes 32767 and fits, while 32767.5 becomes
  // 32768 and overflows. Ties go to the even number, so 2.5 gives 2 and 3.5 gives 4.
  double number = std::nearbyint(ToDouble(value));
  if (number < -32768 || number > 32767) Raise(kOverflow);
  return COleVariant(static_cast<short>(number));
}
COleVariant CLngOf(const Arguments& a) { return MakeLong(ToLong(a[0])); }

// Tests.
COleVariant IsEmptyOf(const Arguments& a) { return MakeBool(V_VT(&Deref(a[0])) == VT_EMPTY); }
COleVariant IsNullOf(const Arguments& a) { return MakeBool(IsNull(a[0])); }
COleVariant IsObjectOf(const Arguments& a) { return MakeBool(IsObject(a[0])); }
COleVariant IsArrayOf(const Arguments& a) { return MakeBool(IsArray(a[0])); }

// Expects a value without a reference around it. Types not listed, such as Empty and Boolean,
// count as numeric; a Date does not, and an array is told by its flag.
bool IsNumericValue(const VARIANT& value) {
  switch (V_VT(&value)) {
    case VT_BSTR:
      return IsNumericText(Text(value.bstrVal ? value.bstrVal : u""));
    case VT_NULL:
    case VT_DATE:
    case VT_ERROR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return false;
    default:
      return !(V_VT(&value) & VT_ARRAY);
  }
}

// IsNumeric(value): an object by its default value, false when it has none.
COleVariant IsNumericOf(const Arguments& a) {
  const VARIANT& value = Deref(a[0]);
  // Nothing is a VT_DISPATCH with a null pointer. It goes straight to IsNumericValue, which
  // answers False, and so isn't asked for a default value.
  if (V_VT(&value) != VT_DISPATCH || !value.pdispVal) return MakeBool(IsNumericValue(value));
  try {
    return MakeBool(IsNumericValue(DefaultValue(value.pdispVal)));
  } catch (const RuntimeError&) {
    // An error raised while the default value is read becomes the answer False and doesn't reach
    // the script.
    return MakeBool(false);
  }
}

COleVariant IsDateOf(const Arguments& a) {
  const VARIANT& value = Deref(a[0]);
  if (V_VT(&value) == VT_DATE) return MakeBool(true);
  DATE date = 0;
  // A string is a date when it can be parsed under the user's locale. Numbers are not dates here,
  // and an object's default value isn't asked for.
  return MakeBool(V_VT(&value) == VT_BSTR && value.bstrVal &&
                  SUCCEEDED(VarDateFromStr(value.bstrVal, LOCALE_USER_DEFAULT, 0, &date)));
}

COleVariant VarTypeOf(const Arguments& a) {
  const VARIANT& value = Deref(a[0]);
  VARTYPE type = V_VT(&value);
  // An array of any element type is reported as an array of Variants, 8192 + 12 = 8204.
  if (type & VT_ARRAY) type = VT_ARRAY | VT_VARIANT;
  return COleVariant(static_cast<short>(type));
}

Text ObjectTypeName(IDispatch* object) {
  if (!object) return u"Nothing";
  Text className;
  // A class written in script is asked for its name first. Other objects give the name in their
  // type information, and "Object" remains when there is none.
  if (ScriptClassName(object, className)) return className;
  ITypeInfo* info = nullptr;
  Text name = u"Object";
  if (SUCCEEDED(object->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info)) && info) {
    BSTR text = nullptr;
    if (SUCCEEDED(info->GetDocumentation(MEMBERID_NIL, &text, nullptr, nullptr, nullptr)) && text)
      name = Text(text, SysStringLen(text));
    // SysFreeString accepts null, so it runs whether or not a name was returned. The type
    // information is released on the same path.
    SysFreeString(text);
    info->Release();
  }
  return name;
}

COleVariant TypeNameOf(const Arguments& a) {
  const VARIANT& value = Deref(a[0]);
  // Arrays are tested first because the array flag is combined with the element type, and no case
  // of the switch would match the sum.
  if (V_VT(&value) & VT_ARRAY) return MakeString(u"Variant()");
  switch (V_VT(&value)) {
    case VT_EMPTY:
      return MakeString(u"Empty");
    case VT_NULL:
      return MakeString(u"Null");
    case VT_I2:
      return MakeString(u"Integer");
    case VT_I4:
      return MakeString(u"Long");
    case VT_R4:
      return MakeString(u"Single");
    case VT_R8:
      return MakeString(u"Double");
    case VT_CY:
      return MakeString(u"Currency");
    case VT_DATE:
      return MakeString(u"Date");
    case VT_BSTR:
      return MakeString(u"String");
    case VT_BOOL:
      return MakeString(u"Boolean");
    case VT_UI1:
      return MakeString(u"Byte");
    case VT_ERROR:
      return MakeString(u"Error");
    case VT_DISPATCH:
      return MakeString(ObjectTypeName(value.pdispVal));
    default:
      return MakeString(u"Unknown");
  }
}

// Numbers.
template <double (*Function)(double)>
COleVariant Math(const Arguments& a) {
  // The function is a template argument, which gives each instance the signature the table needs.
  // Errors of the domain, such as the root of a negative number, are raised by the Checked
  // functions.
  if (IsNull(a[0])) return Null();
  return MakeDouble(Function(ToDouble(a[0])));
}

// Functions that keep the number's type (Abs, Int, Fix); a Currency is worked on in its units
// of 1/10000, exactly.
template <double (*Function)(double), LONGLONG (*OnCurrency)(LONGLONG)>
COleVariant KeepType(const Arguments& a) {
  COleVariant value = Plain(a[0]);
  if (IsNull(value)) return value;
  // Empty has no numeric type to keep, so it gives the Integer 0.
  if (V_VT(&value) == VT_EMPTY) return COleVariant(static_cast<short>(0));
  if (V_VT(&value) == VT_CY) {
    // Working on the integer units avoids a trip through a double, which can't hold every 64-bit
    // amount.
    value.cyVal.int64 = OnCurrency(value.cyVal.int64);
    return value;
  }
  double result = Function(ToDouble(value));
  switch (V_VT(&value)) {
    case VT_I2:
    case VT_BOOL:
      // A result that leaves the Integer range widens: Abs(-32768) is 32768 and becomes a Long.
      // True counts as -1, so Abs(True) is the Integer 1.
      return result >= -32768 && result <= 32767 ? COleVariant(static_cast<short>(result))
                                                 : MakeLong(static_cast<LONG>(result));
    case VT_I4:
      // Abs(-2147483648) is one more than a Long holds, so it becomes a Double. No lower test is
      // needed, since none of the three functions takes a Long below its range.
      return result <= 2147483647.0 ? MakeLong(static_cast<LONG>(result)) : MakeDouble(result);
    case VT_UI1:
      return COleVariant(static_cast<BYTE>(result));
    case VT_R4:
      return COleVariant(static_cast<float>(result));
    case VT_DATE:
      return COleVariant(result, VT_DATE);
    default:
      return MakeDouble(result);
  }
}

double Absolute(double x) { return std::fabs(x); }
double Floor(double x) { return std::floor(x); }
double Truncate(double x) { return std::trunc(x); }

constexpr LONGLONG kCurrencyUnit = 10000;

LONGLONG AbsoluteUnits(LONGLONG units) {
  // The lowest 64-bit value has no positive counterpart, so negating it would overflow.
  if (units == std::numeric_limits<LONGLONG>::min()) Raise(kOverflow);
  return units < 0 ? -units : units;
}
// Integer division cuts toward zero: -1.5 is -15000 units and gives -10000.
LONGLONG TruncatedUnits(LONGLONG units) { return units / kCurrencyUnit * kCurrencyUnit; }
LONGLONG FlooredUnits(LONGLONG units) {
  LONGLONG whole = TruncatedUnits(units);
  // Cutting raised the value, so it was negative with a fraction and the floor is one unit lower:
  // -15000 is cut to -10000 and then goes to -20000. Close to the lowest amount that step can
  // overflow, which is raised as an error.
  if (whole > units && __builtin_sub_overflow(whole, kCurrencyUnit, &whole)) Raise(kOverflow);
  return whole;
}

double CheckedSqrt(double x) {
  if (x < 0) Raise(kInvalidCall);
  return std::sqrt(x);
}
double CheckedLog(double x) {
  // Zero is refused along with negative numbers, since its logarithm would be minus infinity.
  if (x <= 0) Raise(kInvalidCall);
  return std::log(x);
}
double CheckedExp(double x) {
  double result = std::exp(x);
  // A result too large for a double comes out as infinity, which the script sees as an overflow.
  // One that is too small becomes 0 without an error.
  if (std::isinf(result)) Raise(kOverflow);
  return result;
}
double Sine(double x) { return std::sin(x); }
double Cosine(double x) { return std::cos(x); }
double Tangent(double x) { return std::tan(x); }
double Arctangent(double x) { return std::atan(x); }

// A Currency rounded half to even to the digits (of its four).
CY RoundedCurrency(CY value, LONG digits) {
  if (digits >= 4) return value;
  LONGLONG unit = 1;
  // The unit is the weight of the last digit kept: 2 digits leave 100 units of 1/10000.
  for (LONG i = digits; i < 4; ++i) unit *= 10;
  LONGLONG whole = value.int64 / unit;
  const LONGLONG rest = value.int64 % unit;
  const LONGLONG twice = 2 * (rest < 0 ? -rest : rest);
  // Doubling the rest compares it with half a unit without a fraction. 1.25 to one digit is 12500
  // with a unit of 1000: whole is 12, the rest is exactly half, and 12 is even, so it stays 1.2.
  // 1.35 has whole 13, which is odd, and goes to 1.4.
  if (twice > unit || (twice == unit && whole % 2 != 0)) whole += rest < 0 ? -1 : 1;
  value.int64 = whole * unit;
  return value;
}

// Round(number [, digits]) rounds half to even. Integers, Bytes, Booleans, Singles and Currency
// keep their type, Empty gives an Integer, anything else a Double.
COleVariant RoundOf(const Arguments& a) {
  COleVariant value = Plain(a[0]);
  if (IsNull(value)) return value;
  // The digits are checked even for types that have nothing to round, so a negative count is error
  // 5 for an Integer too. A Null number has already returned by then.
  LONG digits = Given(a, 1) ? Count(a[1], 0) : 0;
  switch (V_VT(&value)) {
    case VT_I2:
    case VT_I4:
    case VT_UI1:
    case VT_BOOL:
      return value;
    case VT_EMPTY:
      return COleVariant(static_cast<short>(0));
    case VT_CY: {
      COleVariant rounded(value);
      rounded.cyVal = RoundedCurrency(value.cyVal, digits);
      return rounded;
    }
    default:
      break;
  }
  double scale = std::pow(10.0, digits);
  // The number is scaled so that the last digit kept becomes the units digit. std::nearbyint then
  // sends ties to the even number under the default rounding mode, so Round(2.5) is 2.
  double result = std::nearbyint(ToDouble(value) * scale) / scale;
  return V_VT(&value) == VT_R4 ? COleVariant(static_cast<float>(result)) : MakeDouble(result);
}

COleVariant SgnOf(const Arguments& a) {
  double x = ToDouble(a[0]);
  return COleVariant(static_cast<short>(x > 0 ? 1 : (x < 0 ? -1 : 0)));
}

// Rnd and Randomize: the language's generator, x = (x * 0xFD43FD + 0xC39EC3) mod 2^24 from
// 0x50000, each number x / 2^24; one per thread.
constexpr DWORD kRandomMask = 0xFFFFFF;

// Returns a reference, so Rnd and Randomize change the same seed. Each thread starts from the same
// value, so scripts that don't call Randomize get the same sequence on a new thread, and later
// scripts on one thread carry on from where the last stopped.
DWORD& RandomSeed() {
  thread_local DWORD seed = 0x50000;
  return seed;
}

void NextRandom(DWORD& seed) {
  // Both factors are below 2^24, so the product and the addend fit in 64 bits, and the mask takes
  // the remainder modulo 2^24.
  seed = static_cast<DWORD>((static_cast<ULONGLONG>(seed) * 0xFD43FD + 0xC39EC3) & kRandomMask);
}

// Rnd([number]): the next number; with a negative number the number's bits seed the
// generator first, so that each gives one number always; 0 gives the last number again.
COleVariant Rnd(const Arguments& a) {
  DWORD& seed = RandomSeed();
  // A missing number is read as 1, which neither reseeds nor repeats but moves on to the next
  // number.
  const float number = Given(a, 0) ? static_cast<float>(ToDouble(a[0])) : 1.0f;
  if (number < 0) {
    DWORD bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    // The seed has 24 bits and the float 32, so the top byte is added to the low end. Without it,
    // its bits, the sign and most of the exponent, would be lost.
    seed = (bits + (bits >> 24)) & kRandomMask;
  }
  if (number != 0) NextRandom(seed);
  // The seed is below 2^24, so the result is 0 or more and less than 1. A float's 24-bit precision
  // holds each such fraction exactly, so none rounds up to 1.
  return COleVariant(static_cast<float>(seed / 16777216.0));
}

COleVariant TimerOf(const Arguments&);

// Randomize([number]): the high half of the number's bits (Timer without one), folded to 16
// bits, replaces the middle of the seed.
COleVariant Randomize(const Arguments& a) {
  const double number = ToDouble(Given(a, 0) ? a[0] : TimerOf({}));
  ULONGLONG bits = 0;
  std::memcpy(&bits, &number, sizeof bits);
  const DWORD high = static_cast<DWORD>(bits >> 32);
  DWORD& seed = RandomSeed();
  // The lowest byte of the old seed stays, so the same number given to Randomize can lead to
  // different sequences. Calling Rnd with a negative number just before fixes the whole seed and
  // makes the sequence repeatable.
  seed = (seed & 0xFF) | ((((high & 0xFFFF) ^ (high >> 16)) << 8) & kRandomMask);
  return COleVariant();
}

// Dates.
SYSTEMTIME Fields(const VARIANT& value) {
  SYSTEMTIME fields{};
  // A date that can't be split into calendar fields is error 5.
  if (!VariantTimeToSystemTime(ToDate(value), &fields)) Raise(kInvalidCall);
  return fields;
}

DATE FromFields(SYSTEMTIME& fields) {
  DOUBLE date = 0;
  if (!SystemTimeToVariantTime(&fields, &date)) Raise(kInvalidCall);
  return date;
}

SYSTEMTIME LocalNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // Now and Time give whole seconds; Timer reads the clock itself to keep the milliseconds.
  now.wMilliseconds = 0;
  return now;
}

COleVariant NowOf(const Arguments&) {
  SYSTEMTIME now = LocalNow();
  return COleVariant(FromFields(now), VT_DATE);
}
COleVariant DateOf(const Arguments&) {
  SYSTEMTIME now = LocalNow();
  now.wHour = now.wMinute = now.wSecond = 0;
  return COleVariant(FromFields(now), VT_DATE);
}
COleVariant TimeOf(const Arguments&) {
  SYSTEMTIME now = LocalNow();
  // The whole part of a date counts days and the fraction is the time of day, so taking the floor
  // away leaves the time. Both conversions use one reading of the clock and can't fall on
  // different days.
  return COleVariant(FromFields(now) - std::floor(FromFields(now)), VT_DATE);
}
COleVariant TimerOf(const Arguments&) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // Seconds since midnight, with a fraction: 01:00:00.5 gives 3600.5.
  return COleVariant(
      static_cast<float>(now.wHour * 3600 + now.wMinute * 60 + now.wSecond + now.wMilliseconds / 1000.0));
}

template <WORD SYSTEMTIME::*Field>
COleVariant DateField(const Arguments& a) {
  if (IsNull(a[0])) return Null();
  // The field is chosen by a template argument, a pointer to a member of SYSTEMTIME, so one body
  // serves Year, Month, Day and the parts of the time.
  return COleVariant(static_cast<short>(Fields(a[0]).*Field));
}

// Weekday(date [, firstday]): 1 for the first day of the week, Sunday by default.
// The first day is checked before a Null date gives Null.
COleVariant WeekdayOf(const Arguments& a) {
  LONG first = Given(a, 1) ? ToLong(a[1]) : 1;
  if (first < 0 || first > 7) Raise(kInvalidCall);
  if (IsNull(a[0])) return Null();
  // The value 0 asks for the system's first day and is taken as Sunday.
  if (first == 0) first = 1;
  LONG day = Fields(a[0]).wDayOfWeek + 1;  // 1 = Sunday
  // Adding 7 keeps the remainder from being negative. With Monday (2) as the first day, a Monday
  // gives 1 and a Sunday gives (1 - 2 + 7) % 7 + 1 = 7.
  return COleVariant(static_cast<short>((day - first + 7) % 7 + 1));
}

// DateSerial(year, month, day): months and days out of range carry over.
COleVariant DateSerial(const Arguments& a) {
  LONG year = ToLong(a[0]);
  LONG month = ToLong(a[1]);
  LONG day = ToLong(a[2]);
  // Years of two digits or fewer are completed: 0 to 29 fall in the 2000s and 30 to 99 in the
  // 1900s.
  if (year >= 0 && year < 30)
    year += 2000;
  else if (year >= 30 && year < 100)
    year += 1900;
  // Counting months from year 0 makes the carry a division. DateSerial(2024, 13, 1) has 24300
  // months, which is year 2025 and month 1.
  LONG months = year * 12 + (month - 1);
  SYSTEMTIME fields{};
  fields.wYear = static_cast<WORD>(months / 12);
  fields.wMonth = static_cast<WORD>(months % 12 + 1);
  fields.wDay = 1;
  // The day is added as a number to the first of the month, so it may run past either end: day 0
  // of March 2024 is 29 February.
  return COleVariant(FromFields(fields) + (day - 1), VT_DATE);
}

COleVariant TimeSerial(const Arguments& a) {
  // The factors are doubles, so large arguments don't overflow a Long. Parts out of range carry:
  // TimeSerial(1, -30, 0) is half past midnight.
  double seconds = ToLong(a[0]) * 3600.0 + ToLong(a[1]) * 60.0 + ToLong(a[2]);
  return COleVariant(seconds / 86400.0, VT_DATE);
}

COleVariant DateValue(const Arguments& a) { return COleVariant(std::floor(ToDate(a[0])), VT_DATE); }
COleVariant TimeValue(const Arguments& a) {
  DATE date = ToDate(a[0]);
  // A date before day 0 is negative, but its fraction still counts forward from midnight, so the
  // sign is dropped: -1.25 is 6:00.
  return COleVariant(std::fabs(date - std::trunc(date)), VT_DATE);
}

// The interval names of DateAdd and DateDiff, with their length in days when they have one.
struct Interval {
  const char16_t* name;
  double days;  // 0: months (a year is 12)
  LONG months;
};

const Interval& IntervalOf(const VARIANT& value) {
  static const Interval kIntervals[] = {
      {u"yyyy", 0, 12}, {u"q", 0, 3},  {u"m", 0, 1},        {u"y", 1, 0},          {u"d", 1, 0},
      {u"w", 1, 0},     {u"ww", 7, 0}, {u"h", 1.0 / 24, 0}, {u"n", 1.0 / 1440, 0}, {u"s", 1.0 / 86400, 0},
  };
  // Folding the name makes the interval's case irrelevant.
  Text name = Folded(ToString(value));
  for (const Interval& interval : kIntervals)
    if (name == interval.name) return interval;
  Raise(kInvalidCall);
}

// DateAdd(interval, number, date): a Null date gives Null.
COleVariant DateAdd(const Arguments& a) {
  const Interval& interval = IntervalOf(a[0]);
  // A fraction of the number is dropped, so 1.9 adds 1. The interval and the number are read
  // before the Null test, so their errors come first.
  LONG number = static_cast<LONG>(std::trunc(ToDouble(a[1])));
  if (IsNull(a[2])) return Null();
  DATE date = ToDate(a[2]);
  if (interval.months == 0) return COleVariant(date + number * interval.days, VT_DATE);
  SYSTEMTIME fields = Fields(COleVariant(date, VT_DATE));
  // One month after 31 January 2024 is month count 24289, which splits into 2024 and February. The
  // 31st doesn't exist there, so the loop below steps back to the 29th.
  LONG months = fields.wYear * 12 + (fields.wMonth - 1) + number * interval.months;
  SYSTEMTIME moved = fields;
  moved.wYear = static_cast<WORD>(months / 12);
  moved.wMonth = static_cast<WORD>(months % 12 + 1);
  // A day past the month's end becomes its last day.
  while (moved.wDay > 28 && !SystemTimeToVariantTime(&moved, &date)) --moved.wDay;
  return COleVariant(FromFields(moved), VT_DATE);
}

COleVariant DateDiff(const Arguments& a) {
  const Interval& interval = IntervalOf(a[0]);
  DATE from = ToDate(a[1]);
  DATE to = ToDate(a[2]);
  if (interval.months == 0) {
    // For whole days the two dates are floored first, so midnights passed are counted and not full
    // days: from 23:00 to 01:00 the next day is 1.
    double units = interval.days >= 1 ? std::floor(to / interval.days) - std::floor(from / interval.days)
                                      : std::nearbyint((to - from) / interval.days);
    return MakeLong(static_cast<LONG>(units));
  }
  SYSTEMTIME x = Fields(COleVariant(from, VT_DATE));
  SYSTEMTIME y = Fields(COleVariant(to, VT_DATE));
  // Each date is numbered by its month, quarter or year and the numbers are subtracted, so
  // boundaries crossed are counted. From 31 December to 1 January is 1 for all three.
  LONG months = (y.wYear * 12 + y.wMonth - 1) / interval.months - (x.wYear * 12 + x.wMonth - 1) / interval.months;
  return MakeLong(months);
}

COleVariant MonthName(const Arguments& a) {
  static const char16_t* const kNames[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                           u"July",    u"August",   u"September", u"October", u"November", u"December"};
  // The abbreviation is read before the month.
  const bool abbreviated = Given(a, 1) && ToBool(a[1]);
  LONG month = ToLong(a[0]);
  if (month < 1 || month > 12) Raise(kInvalidCall);
  Text name = kNames[month - 1];
  return MakeString(abbreviated ? name.substr(0, 3) : name);
}

COleVariant WeekdayName(const Arguments& a) {
  static const char16_t* const kNames[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                           u"Thursday", u"Friday", u"Saturday"};
  LONG day = ToLong(a[0]);
  LONG first = Given(a, 2) ? ToLong(a[2]) : 1;
  if (first == 0) first = 1;
  if (day < 1 || day > 7 || first < 1 || first > 7) Raise(kInvalidCall);
  // The day is counted from the chosen first day and turned into an index with Sunday at 0. With
  // Monday (2) as the first day, day 1 gives index 1, Monday, and day 7 gives 7 % 7 = 0, Sunday.
  Text name = kNames[(day + first - 2) % 7];
  return MakeString(Given(a, 1) && ToBool(a[1]) ? name.substr(0, 3) : name);
}

LONG DayOfYear(const SYSTEMTIME& fields) {
  SYSTEMTIME first{};
  first.wYear = fields.wYear;
  first.wMonth = 1;
  first.wDay = 1;
  SYSTEMTIME day = fields;
  // Clearing the time leaves two midnights, whose difference is a whole number of days. 1 January
  // is day 1, so 1 February gives 32.
  day.wHour = day.wMinute = day.wSecond = 0;
  return static_cast<LONG>(FromFields(day) - FromFields(first)) + 1;
}

// DatePart(interval, date): the part of the date the interval names (weeks start on Sunday).
COleVariant DatePart(const Arguments& a) {
  const Text name = Folded(ToString(a[0]));
  SYSTEMTIME fields = Fields(a[1]);
  // For "ww" the weekday of 1 January is worked back from the date's own weekday, and week 1 is
  // the week that holds 1 January. Sunday 7 January 2024 is 6 days into the year, 1 January was a
  // Monday (1), and (6 + 1) / 7 + 1 gives week 2.
  LONG part = 0;
  if (name == u"yyyy")
    part = fields.wYear;
  else if (name == u"q")
    part = (fields.wMonth - 1) / 3 + 1;
  else if (name == u"m")
    part = fields.wMonth;
  else if (name == u"y")
    part = DayOfYear(fields);
  else if (name == u"d")
    part = fields.wDay;
  else if (name == u"w")
    part = fields.wDayOfWeek + 1;
  else if (name == u"ww")
    part = (DayOfYear(fields) - 1 + (fields.wDayOfWeek - (DayOfYear(fields) - 1) % 7 + 7) % 7) / 7 + 1;
  else if (name == u"h")
    part = fields.wHour;
  else if (name == u"n")
    part = fields.wMinute;
  else if (name == u"s")
    part = fields.wSecond;
  else
    Raise(kInvalidCall);
  return MakeLong(part);
}

// RGB(red, green, blue): a colour value; parts above 255 count as 255.
COleVariant Rgb(const Arguments& a) {
  LONG colour = 0;
  // The loop runs from blue to red, so red ends in the lowest byte: RGB(255, 0, 0) is 255 and
  // RGB(0, 0, 255) is 0xFF0000, the same as vbRed and vbBlue. A negative part is error 5.
  for (int i = 2; i >= 0; --i) colour = colour * 256 + std::min<LONG>(Count(a[i], 0), 255);
  return MakeLong(colour);
}

// The runtime locale's item as a text, or as a number.
Text LocaleText(LCTYPE item) {
  char16_t text[32] = {};
  // An item the locale can't give within 32 characters becomes an empty text, which LocaleNumber
  // then reads as 0.
  if (GetLocaleInfo(LOCALE_USER_DEFAULT, item, text, 32) == 0) return {};
  return text;
}
LONG LocaleNumber(LCTYPE item) { return static_cast<LONG>(wcstol(LocaleText(item).c_str(), nullptr, 10)); }

// The arguments of FormatNumber, FormatCurrency and FormatPercent after the number, each as
// given or, missing or vbUseDefault (-2), as the runtime's locale says.
struct NumberForm {
  LONG digits;
  bool leadingZero;
  bool parentheses;
  bool grouping;
  Text decimal;
  Text thousand;
};

// A tristate argument: vbTrue (-1), vbFalse (0), or the default for a missing one or vbUseDefault.
bool Tristate(const Arguments& a, size_t i, bool fallback) {
  if (!Given(a, i)) return fallback;
  LONG value = ToLong(a[i]);
  return value == -2 ? fallback : value != 0;
}

NumberForm FormOf(const Arguments& a, LCTYPE digitsItem, bool parenthesesByDefault, bool money) {
  NumberForm form;
  form.digits = Given(a, 1) ? ToLong(a[1]) : -1;
  // The digits have their own mark for the default, -1. Here -2 is not a default and fails the
  // range check that follows.
  if (form.digits == -1) form.digits = LocaleNumber(digitsItem);
  if (form.digits < 0 || form.digits > 15) Raise(kInvalidCall);
  form.leadingZero = Tristate(a, 2, LocaleNumber(LOCALE_ILZERO) != 0);
  form.parentheses = Tristate(a, 3, parenthesesByDefault);
  form.grouping = Tristate(a, 4, true);
  form.decimal = LocaleText(money ? LOCALE_SMONDECIMALSEP : LOCALE_SDECIMAL);
  form.thousand = LocaleText(money ? LOCALE_SMONTHOUSANDSEP : LOCALE_STHOUSAND);
  return form;
}

// The digits of the number's magnitude in the form, rounded half away from zero on the
// decimal digits written (not on the binary value's tail); zero tells whether all are 0.
Text Digits(double number, const NumberForm& form, bool& zero) {
  double scale = std::pow(10.0, form.digits);
  // The small factor lifts values whose binary form falls just short of a half. 1.005 * 100 is
  // slightly under 100.5 and would round to 100; with the factor it passes the half and gives 101,
  // that is 1.01.
  double scaled = std::round(std::fabs(number) * scale * (1 + 1e-14));
  zero = scaled == 0;
  // The rounded number is split into its whole part and a rest, so a carry out of the decimals is
  // already in the whole part. The loop then takes the decimals from the rest, highest first.
  double whole = std::floor(scaled / scale);
  Text fraction = form.digits ? form.decimal : Text();
  double rest = scaled - whole * scale;
  for (LONG i = form.digits - 1; i >= 0; --i) {
    double unit = std::pow(10.0, i);
    int digit = static_cast<int>(std::floor(rest / unit));
    fraction += static_cast<char16_t>(u'0' + digit);
    rest -= digit * unit;
  }
  Text integral = ToString(MakeDouble(whole));
  // Separators go in from the right, so an insertion doesn't move the places still to come:
  // "1234567" gets one at 4 and then one at 1, giving "1,234,567".
  if (form.grouping)
    for (size_t at = integral.size(); at > 3; at -= 3) integral.insert(at - 3, form.thousand);
  // The leading zero is dropped only when decimals follow; without them 0 would become an empty
  // text.
  if (integral == u"0" && !form.leadingZero && form.digits) integral.clear();
  return integral + fraction;
}

// A negative number's text: in parentheses, or after a minus.
Text Signed(double number, bool zero, const NumberForm& form, const Text& text) {
  // A negative number that rounds to zero shows no sign: -0.001 with two digits is "0.00".
  if (number >= 0 || zero) return text;
  return form.parentheses ? u"(" + text + u")" : u"-" + text;
}

// What a Format function formats: Null is error 13 there, not 94.
const VARIANT& Formattable(const VARIANT& value) {
  if (IsNull(value)) Raise(kTypeMismatch);
  return value;
}

// FormatNumber(number [, digits [, leading zero [, parentheses [, grouping]]]]).
COleVariant FormatNumber(const Arguments& a) {
  double number = ToDouble(Formattable(a[0]));
  // The locale's negative form 0 is the one in parentheses, so it sets the default for that
  // argument.
  NumberForm form = FormOf(a, LOCALE_IDIGITS, LocaleNumber(LOCALE_INEGNUMBER) == 0, false);
  bool zero = false;
  Text digits = Digits(number, form, zero);
  return MakeString(Signed(number, zero, form, digits));
}

// FormatCurrency(number [, ...]): as FormatNumber with the locale's currency symbol, digits and
// forms.
COleVariant FormatCurrency(const Arguments& a) {
  double number = ToDouble(Formattable(a[0]));
  const LONG negative = LocaleNumber(LOCALE_INEGCURR);
  // These are the locale's negative currency forms that use parentheses; they differ only in where
  // the symbol and a space stand.
  const bool parenthesesByDefault = negative == 0 || negative == 4 || negative == 14 || negative == 15;
  NumberForm form = FormOf(a, LOCALE_ICURRDIGITS, parenthesesByDefault, true);
  bool zero = false;
  const Text digits = Digits(number, form, zero);
  const Text symbol = LocaleText(LOCALE_SCURRENCY);
  Text text;
  // Places the symbol by the locale's positive form; form 0 and an unreadable one put it in front.
  // Signed works on the finished text, so the minus or the parentheses enclose the symbol as well.
  switch (LocaleNumber(LOCALE_ICURRENCY)) {
    case 1: text = digits + symbol; break;
    case 2: text = symbol + u" " + digits; break;
    case 3: text = digits + u" " + symbol; break;
    default: text = symbol + digits; break;
  }
  return MakeString(Signed(number, zero, form, text));
}

// FormatPercent(number [, ...]): the number times 100 as FormatNumber gives it, with "%".
COleVariant FormatPercent(const Arguments& a) {
  // The number is multiplied before it is rounded, so the digits count in the percentage: 0.125
  // with one digit is "12.5%".
  double number = ToDouble(Formattable(a[0])) * 100;
  NumberForm form = FormOf(a, LOCALE_IDIGITS, LocaleNumber(LOCALE_INEGNUMBER) == 0, false);
  bool zero = false;
  const Text digits = Digits(number, form, zero);
  return MakeString(Signed(number, zero, form, digits + u"%"));
}

// A date text of the runtime's locale: its long or short date, or its time.
Text LocaleDate(const SYSTEMTIME& fields, DWORD flags, bool time) {
  char16_t text[128] = {};
  // The flags apply to dates alone; a time is written in the locale's default form, with seconds.
  int written = time ? GetTimeFormat(LOCALE_USER_DEFAULT, 0, &fields, nullptr, text, 128)
                     : GetDateFormat(LOCALE_USER_DEFAULT, flags, &fields, nullptr, text, 128);
  if (written == 0) Raise(kInvalidCall);
  return text;
}

// FormatDateTime(date [, form]) in the runtime's locale: vbGeneralDate (0) the short date and
// the long time (the date left out when it is 0, the time when it is 0 and the date is not),
// vbLongDate (1), vbShortDate (2), vbLongTime (3), vbShortTime (4) the 24-hour time without
// seconds.
COleVariant FormatDateTime(const Arguments& a) {
  COleVariant date = ChangeType(Formattable(a[0]), VT_DATE);
  LONG form = Given(a, 1) ? ToLong(a[1]) : 0;
  SYSTEMTIME fields = Fields(date);
  switch (form) {
    case 0: {
      // The whole part is the day and the fraction the time. 0.5 shows only the time, 45293 only
      // the date, and 0 shows midnight as a time, so the result isn't empty.
      const bool hasDate = std::trunc(date.date) != 0;
      const bool hasTime = date.date != std::trunc(date.date);
      Text text = hasDate ? LocaleDate(fields, DATE_SHORTDATE, false) : Text();
      if (hasTime || !hasDate) text += (text.empty() ? Text() : Text(u" ")) + LocaleDate(fields, 0, true);
      return MakeString(text);
    }
    case 1:
      return MakeString(LocaleDate(fields, DATE_LONGDATE, false));
    case 2:
      return MakeString(LocaleDate(fields, DATE_SHORTDATE, false));
    case 3:
      return MakeString(LocaleDate(fields, 0, true));
    case 4:
      return MakeString(vyn::Format(u"%02d:%02d", fields.wHour, fields.wMinute));
    default:
      Raise(kInvalidCall);
  }
}

COleVariant ScriptEngine(const Arguments&) { return MakeString(u"VBScript"); }

template <LONG Number>
COleVariant LongOf(const Arguments&) {
  return MakeLong(Number);
}

// Arrays.
SAFEARRAY* ArrayOf(const VARIANT& value) {
  // Returns the array that the value holds without copying it, so the pointer must not outlive the
  // value or be destroyed by the caller. A value of an array type with no array behind it is error
  // 9.
  if (!IsArray(value)) Raise(kTypeMismatch);
  SAFEARRAY* data = Deref(value).parray;
  if (!data) Raise(kSubscriptOutOfRange);
  return data;
}

std::vector<COleVariant> ArrayValues(const VARIANT& value) {
  SAFEARRAY* data = ArrayOf(value);
  if (SafeArrayGetDim(data) != 1) Raise(kSubscriptOutOfRange);
  // If a bound can't be read, these starting values describe an empty range and no element is
  // visited.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(data, 1, &lower);
  SafeArrayGetUBound(data, 1, &upper);
  std::vector<COleVariant> values;
  vyn::ForEachIndex(lower, upper, [&](LONG i) {
    PollInterrupt();
    // The elements go into a vector that starts at 0, whatever the array's lower bound was.
    values.push_back(ArrayElement(value, {i}));
  });
  return values;
}

template <HRESULT (*Bound)(SAFEARRAY*, UINT, LONG*)>
COleVariant BoundOf(const Arguments& a) {
  SAFEARRAY* data = ArrayOf(a[0]);
  LONG dim = Given(a, 1) ? ToLong(a[1]) : 1;
  LONG bound = 0;
  // The dimension is tested for less than 1 before the cast, which would turn a negative one into
  // a large unsigned number. One above the array's dimensions makes the bound call fail and gives
  // the same error.
  if (dim < 1 || FAILED(Bound(data, static_cast<UINT>(dim), &bound))) Raise(kSubscriptOutOfRange);
  return MakeLong(bound);
}

COleVariant ArrayFunction(const Arguments& a) { return MakeArray(a); }

// Filter(array, match [, include [, compare]]): the texts that hold match (or do not).
COleVariant Filter(const Arguments& a) {
  Text match = Str(a[1]);
  // Without the argument the matching texts are kept.
  bool include = !Given(a, 2) || ToBool(a[2]);
  bool textCompare = TextCompare(a, 3);
  Arguments kept;
  for (const COleVariant& value : ArrayValues(a[0])) {
    // A Null element counts as an empty text here, whereas Join refuses it.
    Text text = IsNull(value) ? Text() : Str(value);
    // Comparing the two truth values covers both directions: with include False the texts without
    // a match are kept. An empty match is found in every text.
    if ((Find(text, match, 0, textCompare) != Text::npos) == include) kept.push_back(MakeString(text));
  }
  return MakeArray(kept);
}

// Scripts create no COM objects of their own.
COleVariant NoObjects(const Arguments&) { Raise(kCannotCreateObject); }

constexpr UINT kMany = 0xFFFF;

// Each row gives the name, the least and greatest number of arguments, and the function; a missing
// last field takes its default. InputBox and MsgBox have a null function and fill the next field
// instead, so a caller must look at which of the two is set. Names must be in lower case, because
// the lookup compares them exactly.
const Builtin kBuiltins[] = {
    {u"abs", 1, 1, KeepType<Absolute, AbsoluteUnits>},
    {u"array", 0, kMany, ArrayFunction},
    {u"asc", 1, 1, Asc},
    {u"ascw", 1, 1, AscW},
    {u"atn", 1, 1, Math<Arctangent>},
    {u"cbool", 1, 1, Convert<VT_BOOL>},
    {u"cbyte", 1, 1, Convert<VT_UI1>, nullptr, ResultUse::Required},
    {u"ccur", 1, 1, Convert<VT_CY>, nullptr, ResultUse::Required},
    {u"cdate", 1, 1, Convert<VT_DATE>, nullptr, ResultUse::Required},
    {u"cdbl", 1, 1, Convert<VT_R8>, nullptr, ResultUse::Required},
    {u"chr", 1, 1, Chr},
    {u"chrw", 1, 1, ChrW},
    {u"cint", 1, 1, CIntOf, nullptr, ResultUse::Required},
    {u"clng", 1, 1, CLngOf, nullptr, ResultUse::Required},
    {u"cos", 1, 1, Math<Cosine>},
    {u"createobject", 1, 2, NoObjects},
    {u"csng", 1, 1, Convert<VT_R4>, nullptr, ResultUse::Required},
    {u"cstr", 1, 1, CStrOf},
    {u"date", 0, 0, DateOf},
    {u"dateadd", 3, 3, DateAdd},
    {u"datediff", 3, 5, DateDiff},
    {u"datepart", 2, 4, DatePart},
    {u"dateserial", 3, 3, DateSerial},
    {u"datevalue", 1, 1, DateValue},
    {u"day", 1, 1, DateField<&SYSTEMTIME::wDay>},
    {u"exp", 1, 1, Math<CheckedExp>},
    {u"filter", 2, 4, Filter},
    {u"formatdatetime", 1, 2, FormatDateTime},
    {u"formatcurrency", 1, 5, FormatCurrency},
    {u"formatnumber", 1, 5, FormatNumber},
    {u"formatpercent", 1, 5, FormatPercent},
    {u"fix", 1, 1, KeepType<Truncate, TruncatedUnits>},
    {u"getobject", 0, 2, NoObjects},
    {u"hex", 1, 1, Hex},
    {u"hour", 1, 1, DateField<&SYSTEMTIME::wHour>},
    {u"inputbox", 1, 7, nullptr, InputBox},
    {u"instr", 2, 4, InStr},
    {u"instrrev", 2, 4, InStrRev},
    {u"int", 1, 1, KeepType<Floor, FlooredUnits>},
    {u"isarray", 1, 1, IsArrayOf},
    {u"isdate", 1, 1, IsDateOf},
    {u"isempty", 1, 1, IsEmptyOf},
    {u"isnull", 1, 1, IsNullOf},
    {u"isnumeric", 1, 1, IsNumericOf},
    {u"isobject", 1, 1, IsObjectOf},
    {u"join", 1, 2, Join},
    {u"lbound", 1, 2, BoundOf<SafeArrayGetLBound>},
    {u"lcase", 1, 1, TextFunction<Lower>},
    {u"left", 2, 2, Left},
    {u"len", 1, 1, Len},
    {u"log", 1, 1, Math<CheckedLog>},
    {u"ltrim", 1, 1, TextFunction<TrimLeft>},
    {u"mid", 2, 3, Mid},
    {u"msgbox", 1, 5, nullptr, MsgBox},
    {u"minute", 1, 1, DateField<&SYSTEMTIME::wMinute>},
    {u"month", 1, 1, DateField<&SYSTEMTIME::wMonth>},
    {u"monthname", 1, 2, MonthName},
    {u"now", 0, 0, NowOf},
    {u"oct", 1, 1, Oct},
    {u"randomize", 0, 1, Randomize, nullptr, ResultUse::None},
    {u"replace", 3, 6, Replace},
    {u"rgb", 3, 3, Rgb},
    {u"right", 2, 2, Right},
    {u"rnd", 0, 1, Rnd},
    {u"round", 1, 2, RoundOf},
    {u"rtrim", 1, 1, TextFunction<TrimRight>},
    {u"scriptengine", 0, 0, ScriptEngine},
    {u"scriptenginebuildversion", 0, 0, LongOf<vyn::script::kEngineBuildVersion>},
    {u"scriptenginemajorversion", 0, 0, LongOf<vyn::script::kEngineMajorVersion>},
    {u"scriptengineminorversion", 0, 0, LongOf<vyn::script::kEngineMinorVersion>},
    {u"second", 1, 1, DateField<&SYSTEMTIME::wSecond>},
    {u"sgn", 1, 1, SgnOf},
    {u"sin", 1, 1, Math<Sine>},
    {u"space", 1, 1, Space},
    {u"split", 1, 4, Split},
    {u"sqr", 1, 1, Math<CheckedSqrt>},
    {u"strcomp", 2, 3, StrComp},
    {u"string", 2, 2, StringOf},
    {u"strreverse", 1, 1, StrReverse},
    {u"tan", 1, 1, Math<Tangent>},
    {u"time", 0, 0, TimeOf},
    {u"timer", 0, 0, TimerOf},
    {u"timeserial", 3, 3, TimeSerial},
    {u"timevalue", 1, 1, TimeValue},
    {u"trim", 1, 1, TextFunction<TrimBoth>},
    {u"typename", 1, 1, TypeNameOf},
    {u"ubound", 1, 2, BoundOf<SafeArrayGetUBound>},
    {u"ucase", 1, 1, TextFunction<Upper>},
    {u"vartype", 1, 1, VarTypeOf},
    {u"weekday", 1, 2, WeekdayOf},
    {u"weekdayname", 1, 3, WeekdayName},
    {u"year", 1, 1, DateField<&SYSTEMTIME::wYear>},
};

// A built-in constant: a number of its type (most are Integer), or a text.
struct Constant {
  const char16_t* name;
  // Left at 0 and not read for texts.
  LONG number;
  VARTYPE type;
  // Views a string literal, which lasts as long as the program. The default lets rows for numbers
  // leave it out.
  std::u16string_view text = {};
};

constexpr VARTYPE kText = VT_BSTR;

// Names are in lower case for the same exact lookup. The type matters to scripts, since TypeName
// and VarType show it, and values beyond 32767 need VT_I4. vbNullChar gives its length explicitly
// because a view made from the literal alone would end at the zero and be empty.
constexpr Constant kConstants[] = {
    // Texts.
    {u"vbcr", 0, kText, u"\r"},
    {u"vbcrlf", 0, kText, u"\r\n"},
    {u"vbformfeed", 0, kText, u"\f"},
    {u"vblf", 0, kText, u"\n"},
    {u"vbnewline", 0, kText, u"\r\n"},
    {u"vbnullchar", 0, kText, std::u16string_view(u"\0", 1)},
    {u"vbnullstring", 0, kText, u""},
    {u"vbtab", 0, kText, u"\t"},
    {u"vbverticaltab", 0, kText, u"\v"},
    // Comparisons.
    {u"vbbinarycompare", 0, VT_I2},
    {u"vbtextcompare", 1, VT_I2},
    {u"vbdatabasecompare", 2, VT_I2},
    // Colours, as RGB gives them.
    {u"vbblack", 0x000000, VT_I4},
    {u"vbred", 0x0000FF, VT_I4},
    {u"vbgreen", 0x00FF00, VT_I4},
    {u"vbyellow", 0x00FFFF, VT_I4},
    {u"vbblue", 0xFF0000, VT_I4},
    {u"vbmagenta", 0xFF00FF, VT_I4},
    {u"vbcyan", 0xFFFF00, VT_I4},
    {u"vbwhite", 0xFFFFFF, VT_I4},
    // Days of the week and the first week of the year.
    {u"vbusesystemdayofweek", 0, VT_I2},
    {u"vbsunday", 1, VT_I2},
    {u"vbmonday", 2, VT_I2},
    {u"vbtuesday", 3, VT_I2},
    {u"vbwednesday", 4, VT_I2},
    {u"vbthursday", 5, VT_I2},
    {u"vbfriday", 6, VT_I2},
    {u"vbsaturday", 7, VT_I2},
    {u"vbusesystem", 0, VT_I2},
    {u"vbfirstjan1", 1, VT_I2},
    {u"vbfirstfourdays", 2, VT_I2},
    {u"vbfirstfullweek", 3, VT_I2},
    // Date formats.
    {u"vbgeneraldate", 0, VT_I2},
    {u"vblongdate", 1, VT_I2},
    {u"vbshortdate", 2, VT_I2},
    {u"vblongtime", 3, VT_I2},
    {u"vbshorttime", 4, VT_I2},
    // MsgBox: buttons, icons, default buttons, modality, and the results.
    {u"vbokonly", 0, VT_I2},
    {u"vbokcancel", 1, VT_I2},
    {u"vbabortretryignore", 2, VT_I2},
    {u"vbyesnocancel", 3, VT_I2},
    {u"vbyesno", 4, VT_I2},
    {u"vbretrycancel", 5, VT_I2},
    {u"vbcritical", 16, VT_I2},
    {u"vbquestion", 32, VT_I2},
    {u"vbexclamation", 48, VT_I2},
    {u"vbinformation", 64, VT_I2},
    {u"vbdefaultbutton1", 0, VT_I2},
    {u"vbdefaultbutton2", 256, VT_I2},
    {u"vbdefaultbutton3", 512, VT_I2},
    {u"vbdefaultbutton4", 768, VT_I2},
    {u"vbapplicationmodal", 0, VT_I2},
    {u"vbsystemmodal", 4096, VT_I2},
    {u"vbmsgboxhelpbutton", 16384, VT_I4},
    {u"vbmsgboxsetforeground", 65536, VT_I4},
    {u"vbmsgboxright", 524288, VT_I4},
    {u"vbmsgboxrtlreading", 1048576, VT_I4},
    {u"vbok", 1, VT_I2},
    {u"vbcancel", 2, VT_I2},
    {u"vbabort", 3, VT_I2},
    {u"vbretry", 4, VT_I2},
    {u"vbignore", 5, VT_I2},
    {u"vbyes", 6, VT_I2},
    {u"vbno", 7, VT_I2},
    // Tristate.
    {u"vbusedefault", -2, VT_I2},
    {u"vbtrue", -1, VT_I2},
    {u"vbfalse", 0, VT_I2},
    // VarType.
    {u"vbempty", 0, VT_I2},
    {u"vbnull", 1, VT_I2},
    {u"vbinteger", 2, VT_I2},
    {u"vblong", 3, VT_I2},
    {u"vbsingle", 4, VT_I2},
    {u"vbdouble", 5, VT_I2},
    {u"vbcurrency", 6, VT_I2},
    {u"vbdate", 7, VT_I2},
    {u"vbstring", 8, VT_I2},
    {u"vbobject", 9, VT_I2},
    {u"vberror", 10, VT_I2},
    {u"vbboolean", 11, VT_I2},
    {u"vbvariant", 12, VT_I2},
    {u"vbdataobject", 13, VT_I2},
    {u"vbdecimal", 14, VT_I2},
    {u"vbbyte", 17, VT_I2},
    {u"vbarray", 8192, VT_I2},
    // Errors of objects.
    {u"vbobjecterror", static_cast<LONG>(0x80040000), VT_I4},
};

// The entries of a table under their names.
template <typename Entry, size_t N>
std::unordered_map<std::u16string, const Entry*> ByName(const Entry (&table)[N]) {
  // The map points into the table, so the table has to outlive it; both tables here are static. If
  // a name stood twice, emplace would keep the first row.
  std::unordered_map<std::u16string, const Entry*> byName;
  for (const Entry& entry : table) byName.emplace(entry.name, &entry);
  return byName;
}

}  // namespace

bool Given(const Arguments& a, size_t i) {
  if (i >= a.size()) return false;
  const VARIANT& value = Deref(a[i]);
  // An argument is missing when the list ends before it or when it was skipped between commas,
  // which arrives as this particular error value. Empty, Null and other error values count as
  // given.
  return !(V_VT(&value) == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND);
}

bool DialogSite::IsInterrupted() const {
  // Either source can stop a dialog, and either pointer may be null. Relaxed order is enough
  // because the flag is read for itself and guards no other data here.
  return (interrupt && interrupt->load(std::memory_order_relaxed)) || (host && host->IsInterrupted());
}

const Builtin* FindBuiltin(const std::u16string& key) {
  // The map is built on the first call, and the language makes that initialization happen once
  // even with several threads. The key must already be in lower case. The returned pointer refers
  // to the static table and is not to be freed.
  static const auto byName = ByName(kBuiltins);
  auto found = byName.find(key);
  return found == byName.end() ? nullptr : found->second;
}

bool FindConstant(const std::u16string& key, COleVariant& value) {
  static const auto byName = ByName(kConstants);
  auto found = byName.find(key);
  // For an unknown name the caller's value is left as it was.
  if (found == byName.end()) return false;
  const Constant& constant = *found->second;
  // Each call makes a new value of the constant's own type, so a script that receives it can't
  // alter the table.
  if (constant.type == kText)
    value = MakeString(std::u16string(constant.text));
  else if (constant.type == VT_I2)
    value = COleVariant(static_cast<short>(constant.number));
  else
    value = MakeLong(constant.number);
  return true;
}

COleVariant MakeArray(const Arguments& values) {
  COleVariant array;
  // An empty list gives an array with bounds 0 and -1, as Split does for an empty text.
  array.parray = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(values.size()));
  if (!array.parray) Raise(kOutOfMemory);
  // The type is set only once the array exists, so if Raise leaves the function the value is still
  // Empty and its destructor finds no null array.
  array.vt = VT_ARRAY | VT_VARIANT;
  // SafeArrayPutElement stores its own copy, so the list keeps its values; the cast is there
  // because the call takes a pointer to non-const. Following references first keeps the array from
  // holding a pointer to a variable that may go away.
  for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i)
    SafeArrayPutElement(array.parray, &i, const_cast<VARIANT*>(&Deref(values[i])));
  return array;
}

}  // namespace vbscript
