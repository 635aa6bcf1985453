/*
 * Applies one typed character or one deletion to a formatted text in the caller's buffer.
 * HInputChar and HInputDelete choose the rules by class letter: numbers, fixed decimals, masks,
 * dates and times, booleans. Typing answers 0 if accepted and 1 if refused, and reports how far
 * the caret moves and how much text changed; deleting answers how far the caret steps. The two
 * lean on each other: a date deletion is a typed space, and a space in a number is a deletion.
 * Nothing is kept between calls, and the buffer must have room for inserted characters.
 */
#include "vynor/XtWinLib/HInput.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/ui.h"
#include "platform/wstring.h"
#include "vynor/XtWinLib/HConvert.h"
#include "vynor/XtWinLib/HDate.h"
#include "vynor/XtWinLib/HStrings.h"
#include "HMask.h"

namespace {

int Length(LPCWSTR text) { return static_cast<int>(vyn::WideLength(text)); }

void RemoveAt(LPWSTR text, int position) {
  const int length = Length(text);
  if (position < 0 || position >= length) return;
  // The count takes in the terminator: removing position 1 of "abcd" moves three units, "c", "d"
  // and the zero.
  std::memmove(text + position, text + position + 1, (length - position) * sizeof(WCHAR));
}

void Replace(LPWSTR text, const std::u16string& with) { hstrncpy(text, with.c_str(), -1); }

// A space is not punctuation here, but a minus sign is.
bool IsPunct(WCHAR c) { return c > u' ' && !iswalnum(c); }
bool IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

int Refuse(int* advance, int* changed) {
  *advance = *changed = 0;
  return 1;
}

int Take(int* advance, int* changed, int a, int c) {
  *advance = a;
  *changed = c;
  return 0;
}

// --- numbers ---

int PointOf(LPCWSTR text) {
  // A dot anywhere wins over a comma: "1,234.5" gives 5. Without a dot the first comma is the
  // point, so "1,5" gives 1.
  for (int i = 0; text[i]; ++i)
    if (text[i] == u'.') return i;
  for (int i = 0; text[i]; ++i)
    if (text[i] == u',') return i;
  return -1;
}

HNumFormat EditFormat(LPCWSTR text, LPCWSTR format) {
  HNumFormat f;
  // The sign of the present text is passed along, so the limits used are those the format gives
  // for that sign.
  HNumFormatParse(format, text[0] == u'-', TRUE, &f);
  return f;
}

int IntegerLength(LPCWSTR text) {
  const int point = PointOf(text);
  const int end = point < 0 ? Length(text) : point;
  // The minus is not counted: "-123.45" has its point at 4 and an integer length of 3.
  return text[0] == u'-' ? end - 1 : end;
}

bool FormatHasPoint(LPCWSTR format) {
  HNumFormat f;
  HNumFormatParse(format, FALSE, TRUE, &f);
  return f.fracLength > 0;
}

// Reached from NumChar when the caret is not on a digit, so the digit can go in before the point
// or at the end of the text; elsewhere it is refused.
int NumDigit(LPWSTR text, LPCWSTR format, int caret, WCHAR c, int* advance, int* changed) {
  const HNumFormat f = EditFormat(text, format);
  // -1 means the format sets no limit. Then 15 decimals are allowed, and 127 less the decimals for
  // the integer part, which makes 112 if both are open.
  const int decimals = f.decimals == -1 ? 15 : f.decimals;
  const int limit = f.intLimit == -1 ? 127 - decimals : f.intLimit;
  const int length = Length(text), point = PointOf(text), integer = IntegerLength(text);
  if (point >= 0 && caret == point) {
    // Before the point the integer part grows while it has room: 3 typed at the point of "12.50"
    // gives "123.50".
    if (integer < limit) {
      hstrinsch(text, c, 1, caret);
      return Take(advance, changed, 1, kHInputAll);
    }
    if (decimals <= 0) return Refuse(advance, changed);
    // With the integer part full, the digit goes behind the point and replaces the first decimal:
    // at a limit of 2, 7 typed at the point of "12.50" gives "12.70", with the caret moved by 2.
    // If there is no decimal yet, the digit is inserted.
    if (text[caret + 1])
      text[caret + 1] = c;
    else
      hstrinsch(text, c, 1, caret + 1);
    return Take(advance, changed, 2, 2);
  }
  if (caret == length) {
    // At the end the decimals already there are counted: "1.25" has 4 - 1 - 1 = 2, so a format
    // with 2 decimals takes no more.
    const bool fits = point < 0 ? integer < limit : length - point - 1 < decimals;
    if (!fits) return Refuse(advance, changed);
    hstrinsch(text, c, 1, caret);
    return Take(advance, changed, 1, 1);
  }
  return Refuse(advance, changed);
}

// Typing a point ends the integer part at the caret: the digits up to the point are deleted and
// the caret lands behind it. With one required integer digit, a point typed after the 1 of
// "1234.50" gives "1.50".
int NumPoint(LPWSTR text, LPCWSTR format, int caret, WCHAR c, int* advance, int* changed) {
  int point = PointOf(text);
  const bool missing = point < 0;
  if (missing) {
    if (!FormatHasPoint(format)) return Refuse(advance, changed);
    // A point not yet there is treated as standing at the end of the text, and is inserted after
    // the digits have been cut.
    point = Length(text);
  }
  if (point < caret) return Refuse(advance, changed);
  int at = caret;
  while (at < point) {
    // HNumInputDelete gives a verdict and at most writes a zero, so the removal is done here, and
    // the point moves left with it. Digits the format requires become 0 and are stepped over,
    // which keeps the loop moving.
    const int verdict = HNumInputDelete(text, format, at);
    if (verdict == kHDeleteRemove) {
      RemoveAt(text, at);
      --point;
    } else if (verdict == kHDeleteStep) {
      ++at;
    } else {
      break;
    }
  }
  if (missing) hstrinsch(text, c, 1, point);
  return Take(advance, changed, point + 1 - caret, kHInputAll);
}

int NumChar(LPWSTR text, LPCWSTR format, int caret, WCHAR c, int* advance, int* changed) {
  *advance = *changed = 1;
  // A minus under the caret is dropped before the character is judged, so the digit falls on the
  // first digit: 5 typed at the start of "-12" gives "52".
  if (text[caret] == u'-' && c != u'-') {
    HInputDelete(u'n', 0, text, format, caret);
  }
  if (c == u'-') {
    // A minus is taken at the very start only; if one is already there the caret just passes it.
    if (caret != 0) return Refuse(advance, changed);
    if (text[0] == u'-') return Take(advance, changed, 1, 0);
    hstrinsch(text, u'-', 1, 0);
    return Take(advance, changed, 1, kHInputAll);
  }
  if (c == u'.' || c == u',') return NumPoint(text, format, caret, c, advance, changed);
  if (c == u' ') return Take(advance, changed, HInputDelete(u'n', 0, text, format, caret), kHInputAll);
  if (!IsDigit(c)) return Refuse(advance, changed);
  // On a digit typing overwrites, so the length limits need no check.
  if (IsDigit(text[caret])) {
    text[caret] = c;
    return Take(advance, changed, 1, 1);
  }
  return NumDigit(text, format, caret, c, advance, changed);
}

// --- fixed decimals ---

std::u16string Normalised(const std::u16string& digits, bool minus, const HNumFormat& f, bool* padded) {
  // Puts the point a fixed number of digits from the right, with zeros added in front as needed.
  // With 2 decimals and 1 integer digit, "5" becomes "005" and then "0.05", while "1234" becomes
  // "12.34". The padded flag tells the caller that zeros were added.
  std::u16string d = digits;
  *padded = static_cast<int>(d.size()) - f.fracZeros < f.intZeros;
  while (static_cast<int>(d.size()) - f.fracZeros < f.intZeros) d.insert(0, 1, u'0');
  if (f.fracZeros > 0) d.insert(d.size() - f.fracZeros, 1, u'.');
  return (minus ? u"-" : u"") + d;
}

// Digits push through the point, which keeps its distance from the right end. With 2 decimals, 5
// typed at the end of "0.00" gives "0.005", then "00.05" as the point moves, then "0.05" once the
// spare zero is dropped.
int FixChar(LPWSTR text, LPCWSTR format, int caret, WCHAR c, int* advance, int* changed) {
  if (!HIsNumberChar(c)) return Refuse(advance, changed);
  if (c == u'-') {
    if (text[0] == u'-') return Take(advance, changed, 0, 0);
    hstrinsch(text, u'-', 1, 0);
    return Take(advance, changed, 1, kHInputAll);
  }
  if (c == u'+') {
    if (text[0] != u'-') return Take(advance, changed, 0, 0);
    RemoveAt(text, 0);
    // The text before the caret got one shorter, so the caret steps back unless it was already at
    // the start.
    return Take(advance, changed, caret > 0 ? -1 : 0, kHInputAll);
  }
  // The point has a fixed place, so typing one is accepted without effect.
  if (c == u'.' || c == u',') return Take(advance, changed, 0, 0);
  hstrinsch(text, c, 1, caret);
  int point = PointOf(text);
  const int length = Length(text);
  // A digit inserted behind the point makes one decimal too many; swapping the point with the
  // digit after it restores the number.
  if (point >= 0 && point < length - 1 && point < caret) {
    text[point] = text[point + 1];
    text[point + 1] = u'.';
    ++point;
  }
  HNumFormat f;
  HNumFormatParse(format, FALSE, FALSE, &f);
  const int lead = text[0] == u'-' ? 1 : 0;
  int move = 1;
  // A leading zero goes only if enough integer digits stay behind to satisfy intZeros.
  if (point >= 0 && text[lead] == u'0' && lead <= point - f.intZeros && Length(text) > lead + 1) RemoveAt(text, lead);
  // Behind the point the digits shift left under the caret, so it stays where it is.
  if (point >= 0 && caret > point - 1) move = 0;
  return Take(advance, changed, move, kHInputAll);
}

// --- masks ---

// --- dates ---

// Which format character each text character stands for.
std::vector<WCHAR> AlignDate(LPCWSTR text, LPCWSTR format) {
  // The result has a slot for each text character reached, and may be shorter than the text. For
  // "12/5/2024" and "d/m/yyyy" the slash meets the 2, so a second d is added before it, giving
  // "dd/m/yyyy".
  std::vector<WCHAR> slots;
  const int length = Length(text);
  for (LPCWSTR f = format; *f && static_cast<int>(slots.size()) < length;) {
    // A bracketed part of the format has no characters of its own in the text, so it gets no slot.
    if (*f == u'[') {
      f = xtwinlib::SkipBracketed(f);
      continue;
    }
    WCHAR c = towlower(*f);
    if (*f == u'\\' && f[1]) c = *++f;
    const std::size_t j = slots.size();
    // A space in the format that the text does not show is passed over without using up a text
    // character.
    if (c == u' ' && text[j] != u' ') {
      ++f;
      continue;
    }
    const bool separator = !iswalpha(c) && c != u' ';
    // A separator meeting another character stands for two: the second digit of the field
    // before it, then itself.
    if (separator && text[j] != c && !slots.empty() && static_cast<int>(j) + 1 < length)
      slots.push_back(slots.back());
    slots.push_back(c);
    ++f;
  }
  return slots;
}

// The run of text positions that stand for the same field letter as position.
std::pair<int, int> FieldAround(const std::vector<WCHAR>& slots, int position) {
  // The position must lie within slots; callers check that first.
  int start = position, end = position + 1;
  while (start > 0 && slots[start - 1] == slots[position]) --start;
  while (end < static_cast<int>(slots.size()) && slots[end] == slots[position]) ++end;
  return {start, end};
}

int Digits(LPCWSTR text, std::pair<int, int> field) {
  int n = 0;
  for (int i = field.first; i < field.second; ++i) n += IsDigit(text[i]);
  return n;
}

// Whether the field at position is a day, month or hour written with one letter, whose text
// may show one or two digits.
bool IsSingleLetterField(LPCWSTR format, const std::vector<WCHAR>& slots, int position) {
  if (position < 0 || position >= static_cast<int>(slots.size())) return false;
  const WCHAR c = slots[position];
  if (c != u'd' && c != u'm' && c != u'h') return false;
  // The whole format is searched in lower case, and a doubled letter anywhere rules the field out:
  // in "d/mm/yyyy" d qualifies and m does not.
  std::u16string lower(vyn::WideView(format));
  for (char16_t& ch : lower) ch = towlower(ch);
  return lower.find(c) != std::u16string::npos && lower.find(std::u16string(2, c)) == std::u16string::npos;
}

bool ShowsDigits(LPCWSTR text, const std::vector<WCHAR>& slots, int position, int digits) {
  return Digits(text, FieldAround(slots, position)) == digits;
}

bool IsShortField(LPCWSTR text, LPCWSTR format, const std::vector<WCHAR>& slots, int position) {
  // The first test also checks the position's range, so it has to stay before the digit count. A
  // field that passes can still take a second digit.
  return IsSingleLetterField(format, slots, position) && ShowsDigits(text, slots, position, 1);
}

}  // namespace

int HBoolInputChar(LPWSTR text, LPCWSTR list, WCHAR character) {
  WCHAR on[64], off[64];
  HBoolText(TRUE, list, on, 64);
  HBoolText(FALSE, list, off, 64);
  // Stays -1 when the character matches neither text, which leaves the present text alone. The
  // first letters decide regardless of case, with the on text tried first, and a space flips the
  // value.
  int value = -1;
  if (on[0] && towlower(character) == towlower(on[0]))
    value = 1;
  else if (off[0] && towlower(character) == towlower(off[0]))
    value = 0;
  else if (character == u' ')
    value = !HBoolParse(list, text);
  if (value >= 0) hstrncpy(text, value ? on : off, -1);
  return 0;
}

int HNumInputChar(LPWSTR text, LPCWSTR format, int caret, WCHAR character, int* advance, int* changed) {
  return NumChar(text, format, caret, character, advance, changed);
}

int HFixInputChar(LPWSTR text, LPCWSTR format, int caret, WCHAR character, int* advance, int* changed) {
  return FixChar(text, format, caret, character, advance, changed);
}

// Looks forward from the caret for a place to fill, passing fixed characters on the way. If the
// first place reached does not accept the character, it is refused and the text is left unchanged.
int HMaskInputChar(LPWSTR text, LPCWSTR mask, int caret, WCHAR character, int* advance, int* changed) {
  const std::vector<xtwinlib::MaskChar> chars = xtwinlib::MaskChars(mask);
  for (int at = caret; at < static_cast<int>(chars.size()); ++at) {
    const xtwinlib::MaskChar& m = chars[at];
    const int passed = at - caret + 1;
    if (m.place) {
      if (!xtwinlib::FitsMaskPlace(m.c, character)) return Refuse(advance, changed);
      const int length = Length(text);
      // When the place lies beyond the text, the gap is filled first: with "12" and a fixed dash
      // at position 2, a 3 gives "12-3" and moves the caret by 2.
      for (int i = length; i < at; ++i) text[i] = chars[i].place ? u' ' : chars[i].c;
      // Writing at or past the old end would overwrite the terminator, so a new one is set.
      if (at >= length) text[at + 1] = 0;
      text[at] = character;
      return Take(advance, changed, passed, passed);
    }
    // Typing the fixed character itself moves the caret past it.
    if (character == m.c) return Take(advance, changed, passed, passed - 1);
  }
  return Refuse(advance, changed);
}

int HMaskInputDelete(LPWSTR text, LPCWSTR mask, int position) {
  const std::vector<xtwinlib::MaskChar> chars = xtwinlib::MaskChars(mask);
  if (position < 0 || position >= static_cast<int>(chars.size())) return kHDeleteRefuse;
  const xtwinlib::MaskChar& m = chars[position];
  // The place is emptied rather than removed, so the characters after it stay aligned with the
  // mask.
  if (m.place && position < Length(text)) text[position] = xtwinlib::EmptyMaskPlace(m.c);
  return kHDeleteStep;
}

// Decides how a deletion is to be done; the text is touched only where a digit the format requires
// becomes 0. The caller acts on the verdict by removing the character or stepping over it.
int HNumInputDelete(LPWSTR text, LPCWSTR format, int position) {
  const int length = Length(text);
  if (position < 0 || position >= length) return kHDeleteRefuse;
  if (text[position] == u'.' || text[position] == u',') return kHDeleteStep;
  if (text[position] == u'-') return kHDeleteRemove;
  const HNumFormat f = EditFormat(text, format);
  const int point = PointOf(text);
  if (point < 0 || position < point) {
    // Digits beyond the required count may go: with one required, either digit of "12.50" can be
    // removed, but the 5 of "5.50" turns into 0.
    if (IntegerLength(text) > f.intZeros) return kHDeleteRemove;
    text[position] = u'0';
    return kHDeleteStep;
  }
  // Counts decimal places from 1: in "12.50" with two required, the 5 is place 1, so the text
  // becomes "12.00" and the caret steps on.
  if (position - point > f.fracZeros) return kHDeleteRemove;
  text[position] = u'0';
  return kHDeleteStep;
}

// Deletes a digit and rebuilds the text around the fixed point: with 2 decimals, removing the 4 of
// "12.34" leaves 123, shown as "1.23".
int HFixInputDelete(LPWSTR text, LPCWSTR format, int position) {
  const int length = Length(text);
  if (position < 0 || position >= length) return kHDeleteRefuse;
  int verdict = kHDeleteStep;
  if (text[position] == u'-') {
    // The minus is left in for HInputDelete to take out, so the rebuilt text still has it at
    // position 0.
    verdict = kHDeleteRemove;
  } else if (IsDigit(text[position])) {
    RemoveAt(text, position);
    // Tells HInputDelete that the digit is already gone and nothing more is to be removed.
    verdict = kHDeleteDone;
  } else if (text[position] != u'.' && text[position] != u',') {
    verdict = kHDeleteStep;
  }
  HNumFormat f;
  HNumFormatParse(format, FALSE, FALSE, &f);
  std::u16string digits;
  const bool minus = text[0] == u'-';
  for (LPCWSTR p = text; *p; ++p)
    if (IsDigit(*p)) digits += *p;
  bool padded = false;
  Replace(text, Normalised(digits, minus, f, &padded));
  // If zeros were put in front, the text did not get shorter at the caret, so the caret steps on:
  // deleting the 5 of "0.05" gives "0.00".
  if (padded && verdict == kHDeleteDone) verdict = kHDeleteStep;
  return verdict;
}

int HDateInputChar(LPWSTR text, LPCWSTR userFormat, BOOL wantDate, BOOL wantTime, int caret, WCHAR character,
                   int* advance, int* changed) {
  WCHAR format[kHEffectiveFormatSize];
  // The format is cut down to the wanted date or time parts first, since the slots have to match
  // the text as shown.
  HDateFormatReduce(userFormat, wantDate, wantTime, format);
  const std::vector<WCHAR> slots = AlignDate(text, format);
  const int length = Length(text);
  const bool digit = IsDigit(character);
  if (caret >= length) {
    // At the end a digit can only complete a one-digit field: 2 typed after "5/1" with format
    // "d/m" gives "5/12".
    if (digit && IsShortField(text, format, slots, caret - 1)) {
      hstrinsch(text, character, 1, caret);
      return Take(advance, changed, 1, kHInputAll);
    }
    return Refuse(advance, changed);
  }
  const WCHAR f = caret < static_cast<int>(slots.size()) ? slots[caret] : 0;
  if (IsPunct(character)) {
    // Any punctuation jumps behind the next separator, whichever it is: from the start of
    // "12/05/2024" the caret moves by 3.
    for (int i = caret + 1; i < length; ++i)
      if (IsPunct(text[i])) return Take(advance, changed, i + 1 - caret, 0);
    return Refuse(advance, changed);
  }
  if (character == u' ') {
    // A field that may show one digit gives up its other one: a space on the 1 of "12/5" leaves
    // "2/5". Elsewhere a digit is blanked in place, so the other fields do not shift.
    if (IsDigit(text[caret]) && IsSingleLetterField(format, slots, caret) && ShowsDigits(text, slots, caret, 2)) {
      RemoveAt(text, caret);
      return Take(advance, changed, 0, kHInputAll);
    }
    if (IsDigit(text[caret])) text[caret] = u' ';
    return Take(advance, changed, 1, 1);
  }
  if (!digit) {
    // Letters are taken only where the format has an a or a p. A position without a slot has f as
    // 0 and is refused.
    if (f != u'a' && f != u'p') return Refuse(advance, changed);
    text[caret] = character;
    return Take(advance, changed, 1, 1);
  }
  if (IsDigit(text[caret])) {
    text[caret] = character;
    return Take(advance, changed, 1, 1);
  }
  // Tested before the separator is passed, so that the digit joins the short field: 5 typed after
  // the 1 of "1/12" gives "15/12".
  if (IsShortField(text, format, slots, caret - 1)) {
    hstrinsch(text, character, 1, caret);
    return Take(advance, changed, 1, kHInputAll);
  }
  // A blank takes the digit, unless the format itself has a space there.
  if (text[caret] == u' ' && f != u' ') {
    text[caret] = character;
    return Take(advance, changed, 1, 1);
  }
  if (!IsPunct(text[caret])) return Refuse(advance, changed);
  // On a separator behind a full field the digit goes to the next field: 1 typed at the slash of
  // "12/05" gives "12/15", and the caret moves by 2.
  if (caret + 1 < length && !iswalpha(text[caret + 1])) {
    text[caret + 1] = character;
    return Take(advance, changed, 2, 2);
  }
  return Refuse(advance, changed);
}

int HInputChar(WCHAR cls, WCHAR sub, LPWSTR text, LPCWSTR format, int caret, WCHAR character, int* advance,
               int* changed) {
  int a = 0, c = 0;
  // Callers may pass null for either result; the locals then take the value, so the handlers can
  // write without testing.
  if (!advance) advance = &a;
  if (!changed) changed = &c;
  *advance = *changed = 0;
  // The caret may stand at the end of the text but not beyond it, which the handlers rely on when
  // they read text[caret].
  if (!text || caret < 0 || caret > Length(text)) return 1;
  (void)sub;
  switch (cls) {
    case u'a':
    case u'd':
    case u'k':
    // Class d leaves out the time and t the date; a and k take both.
    case u't': return HDateInputChar(text, format, cls != u't', cls != u'd', caret, character, advance, changed);
    case u'b':
      HBoolInputChar(text, format, character);
      return Take(advance, changed, 0, kHInputAll);
    case u'c':
    case u'n': return HNumInputChar(text, format, caret, character, advance, changed);
    case u'h':
      // This class holds a single character, so typing replaces the whole text.
      text[0] = character;
      text[1] = 0;
      return Take(advance, changed, 0, 1);
    case u'm': return HMaskInputChar(text, format, caret, character, advance, changed);
    case u'z': return HFixInputChar(text, format, caret, character, advance, changed);
    default: return 1;
  }
}

// Answers 1 if the caret is to step past the position and 0 if it stays, which is also the answer
// to a refused deletion.
int HInputDelete(WCHAR cls, WCHAR sub, LPWSTR text, LPCWSTR format, int position) {
  if (!text || position < 0) return 0;
  int verdict = kHDeleteDone;
  switch (cls) {
    case u'a':
    case u'd':
    case u'k':
    case u't': {
      int advance = 0, changed = 0;
      // Typing a space holds the rules for blanking or shortening a date field, so deletion goes
      // through it and steps only if the space moved the caret.
      if (HInputChar(cls, sub, text, format, position, u' ', &advance, &changed)) {
        MessageBeep(0);
        return 0;
      }
      return advance ? 1 : 0;
    }
    case u'b': return 0;
    case u'c':
    case u'n': verdict = HNumInputDelete(text, format, position); break;
    case u'm': verdict = HMaskInputDelete(text, format, position); break;
    case u'z': verdict = HFixInputDelete(text, format, position); break;
    case u'h':
      // Blanked rather than removed, so the text keeps its length.
      if (position < Length(text)) text[position] = u' ';
      return 0;
    default: RemoveAt(text, position); return 0;
  }
  // The removal happens here for the verdicts that ask for it. A handler that answered
  // kHDeleteDone has already changed the text, and the caret stays.
  switch (verdict) {
    case kHDeleteRefuse: MessageBeep(0); return 0;
    case kHDeleteRemove: RemoveAt(text, position); return 0;
    case kHDeleteStep: return 1;
    default: return 0;
  }
}
