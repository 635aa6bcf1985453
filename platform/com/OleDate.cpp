// OLE dates: days since 1899-12-30 with the time of day as the fraction, their calendar
// fields and their en-US texts.
#include "OleDate.h"

#include <cmath>
#include <ctime>
#include <utility>
#include <vector>

#include "VarNumber.h"
#include "platform/calendar.h"

namespace vyn {

namespace {

// Converts between OLE date numbers, calendar fields and en-US text, with a whole day count and a
// second of the day as the common middle form. SplitDate and ComposeDate translate between that
// form and the double, and DayOfDate validates a year, month and day. Parsing first cuts the text
// into tokens, then takes out the time and collects the remaining numbers and month name, and only
// at the end decides which number is the day, month or year. The two exported functions at the end
// wrap the field conversions with null checks.
constexpr LONGLONG kEpochFromUnix = -25569;  // 1899-12-30 counted from 1970-01-01
constexpr int kSecondsPerDay = 86400;

// By this rule 2000 is a leap year and 1900 is not.
bool IsLeap(LONGLONG y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, since it indexes the table; DayOfDate checks that before calling.
unsigned DaysInMonth(LONGLONG y, unsigned m) {
  static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// The calendar day (counted from 1899-12-30) and the second of the day, rounded to the
// nearest second; the fraction counts forward from midnight also for negative dates.
bool SplitDate(double date, LONGLONG& day, int& seconds) {
  if (!IsValidDate(date)) return false;
  // Truncation goes toward zero, so -1.5 splits into day -1 and a fraction of 0.5, which is noon
  // of that day.
  const double whole = std::trunc(date);
  day = static_cast<LONGLONG>(whole);
  seconds = static_cast<int>(std::llround(std::fabs(date - whole) * kSecondsPerDay));
  // Rounding can reach a full day: 1.999999 gives 86400 seconds, which becomes midnight of day 2.
  if (seconds >= kSecondsPerDay) {
    seconds -= kSecondsPerDay;
    ++day;
  }
  // Checked again because the carry above may have moved the last valid day past the end of the
  // range.
  return day < static_cast<LONGLONG>(kMaxDate);
}

double ComposeDate(LONGLONG day, int seconds) {
  const double time = static_cast<double>(seconds) / kSecondsPerDay;
  // The time moves a negative date away from zero: day -1 at noon is -1.5. Adding it would give
  // -0.5, which SplitDate reads as noon of day 0.
  return day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
}

bool DayOfDate(LONGLONG y, unsigned m, unsigned d, LONGLONG& day) {
  // The month test must come before DaysInMonth, which relies on it.
  if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  // Subtracting the negative constant adds 25569, so 1970-01-01 becomes day 25569.
  day = DaysFromCivil(y, m, d) - kEpochFromUnix;
  return true;
}

// width is a minimum: shorter numbers get leading zeros, so year 100 prints as 0100 at width 4,
// and longer ones are never cut.
void AppendNumber(std::u16string& out, unsigned value, int width) {
  std::u16string digits = FormatInteger(value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), u'0');
  out += digits;
}

// Text tokens of a date: numbers, words and separators.
struct Token {
  enum class Kind { Number, Word, Separator } kind = Kind::Number;
  unsigned value = 0;
  int digits = 0;
  std::u16string_view word;
  char16_t separator = 0;
};

bool Tokenize(std::u16string_view text, std::vector<Token>& tokens) {
  std::size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    // Blanks, including the no-break space, separate tokens but leave none behind.
    if (c == u' ' || c == u'\t' || c == 0xA0) {
      ++i;
    } else if (c >= u'0' && c <= u'9') {
      Token t;
      t.kind = Token::Kind::Number;
      for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Tested before the multiplication, so value stays below about 1000000010 and cannot
        // overflow 32 bits.
        if (t.value > 100000000u) return false;
        t.value = t.value * 10 + (text[i] - u'0');
        ++t.digits;
      }
      tokens.push_back(t);
    } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
      const std::size_t start = i;
      while (i < text.size() && ((text[i] >= u'a' && text[i] <= u'z') || (text[i] >= u'A' && text[i] <= u'Z'))) ++i;
      Token t;
      t.kind = Token::Kind::Word;
      t.word = text.substr(start, i - start);
      tokens.push_back(t);
    } else if (c == u'/' || c == u'-' || c == u'.' || c == u',' || c == u':') {
      Token t;
      t.kind = Token::Kind::Separator;
      t.separator = c;
      tokens.push_back(t);
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

// 1..12 for an English month name or its abbreviation of three letters or more, else 0.
unsigned MonthOfWord(std::u16string_view word) {
  static const char* const names[] = {"january", "february", "march",     "april",   "may",      "june",
                                      "july",    "august",   "september", "october", "november", "december"};
  // Two letters could be ambiguous, as in "ju" for June and July; from three letters on each
  // prefix fits a single month.
  if (word.size() < 3) return 0;
  for (unsigned m = 0; m < 12; ++m) {
    const std::string_view name = names[m];
    // The word is compared with an equally long start of the name, so "sept" matches September,
    // while "decem1" never arrives here as one word.
    if (word.size() <= name.size() && EqualsAsciiNoCase(word, name.substr(0, word.size()))) return m + 1;
  }
  return 0;
}

// 0 for AM, 12 for PM, -1 for any other word.
int MeridiemOfWord(std::u16string_view word) {
  if (EqualsAsciiNoCase(word, "am") || EqualsAsciiNoCase(word, "a")) return 0;
  if (EqualsAsciiNoCase(word, "pm") || EqualsAsciiNoCase(word, "p")) return 12;
  return -1;
}

// The zero defaults stand for midnight, so a text without a time can use these fields unchanged.
// meridiem holds the hours to add, or -1 when none was written.
struct ParsedTime {
  bool present = false;
  unsigned hour = 0, minute = 0, second = 0;
  int meridiem = -1;
};

// A time starting at tokens[i]: h:mm[:ss[.fff]] [AM|PM] or h AM|PM.
bool ParseTime(const std::vector<Token>& tokens, std::size_t& i, ParsedTime& time) {
  auto isSep = [&](std::size_t k, char16_t c) {
    return k < tokens.size() && tokens[k].kind == Token::Kind::Separator && tokens[k].separator == c;
  };
  auto isNumber = [&](std::size_t k) { return k < tokens.size() && tokens[k].kind == Token::Kind::Number; };
  time.present = true;
  // tokens[i] must be a number. On success i is left on the first token after the time.
  time.hour = tokens[i++].value;
  if (isSep(i, u':')) {
    if (!isNumber(i + 1)) return false;
    time.minute = tokens[i + 1].value;
    i += 2;
    if (isSep(i, u':')) {
      if (!isNumber(i + 1)) return false;
      time.second = tokens[i + 1].value;
      i += 2;
      if (isSep(i, u'.') && isNumber(i + 1)) i += 2;  // fractions of a second are dropped
    }
  }
  // A word directly after the time has to be AM or PM; anything else fails the text.
  if (i < tokens.size() && tokens[i].kind == Token::Kind::Word) {
    time.meridiem = MeridiemOfWord(tokens[i].word);
    if (time.meridiem < 0) return false;
    ++i;
  }
  if (time.minute > 59 || time.second > 59) return false;
  if (time.meridiem >= 0) {
    if (time.hour < 1 || time.hour > 12) return false;
    // The remainder turns 12 into 0 first: 12 AM gives 0, 12 PM gives 12 and 2 PM gives 14.
    time.hour = time.hour % 12 + static_cast<unsigned>(time.meridiem);
  } else if (time.hour > 23) {
    return false;
  }
  return true;
}

LONGLONG CurrentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

// One or two digits are placed in 1930 to 2029 when below 100: 29 means 2029 and 30 means 1930.
// Three or more digits are taken literally.
LONGLONG FullYear(const Token& t) {
  if (t.digits > 2) return t.value;
  return t.value < 30 ? 2000 + t.value : 1900 + t.value;
}

// A number that cannot be a day of the month must be a year, as must one written with three or
// more digits.
bool IsYearLike(const Token& t) { return t.digits > 2 || t.value > 31; }

// The calendar day of the date numbers and month name found in the text.
bool ResolveDate(const std::vector<Token>& numbers, unsigned monthName, LONGLONG& day) {
  LONGLONG y;
  unsigned m, d;
  const std::size_t n = numbers.size();
  if (monthName) {
    m = monthName;
    if (n == 1) {
      // "Dec 21" is a day in the current year, while "Dec 2026" is the first of that month.
      const bool isDay = !IsYearLike(numbers[0]);
      d = isDay ? numbers[0].value : 1;
      y = isDay ? CurrentYear() : FullYear(numbers[0]);
    } else if (n == 2) {
      // Both "2026 Dec 21" and "21 Dec 2026" are accepted; the number that looks like a year
      // decides.
      const bool yearFirst = IsYearLike(numbers[0]);
      y = FullYear(numbers[yearFirst ? 0 : 1]);
      d = numbers[yearFirst ? 1 : 0].value;
    } else {
      return false;
    }
  } else if (n == 3) {
    if (numbers[0].digits > 2) {  // year first: 2026-12-21
      y = numbers[0].value;
      m = numbers[1].value;
      d = numbers[2].value;
    } else {  // month first, as the locale writes it; a day first when the month cannot be one
      m = numbers[0].value;
      d = numbers[1].value;
      y = FullYear(numbers[2]);
      // 21/12/2026 is read as December 21. For 13/25/2026 neither order works, so nothing is
      // swapped and DayOfDate rejects month 13.
      if (m > 12 && d <= 12) std::swap(m, d);
    }
  } else if (n == 2) {
    m = numbers[0].value;
    // "12/2026" means December 1, 2026, while "12/21" means that day of the current year.
    if (IsYearLike(numbers[1])) {
      y = FullYear(numbers[1]);
      d = 1;
    } else {
      d = numbers[1].value;
      y = CurrentYear();
      if (m > 12 && d <= 12) std::swap(m, d);
    }
  } else {
    return false;
  }
  return DayOfDate(y, m, d, day);
}

}  // namespace

bool IsValidDate(double date) { return date >= kMinDate && date < kMaxDate; }

bool DateToFields(double date, SYSTEMTIME& st) {
  LONGLONG day;
  int seconds;
  if (!SplitDate(date, day, seconds)) return false;
  LONGLONG y;
  unsigned m, d;
  CivilFromDays(day + kEpochFromUnix, y, m, d);
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(d);
  // Sunday is 0, so day 0 gives 6. The second remainder keeps earlier dates positive: day -10
  // gives -4, then 3, a Wednesday.
  st.wDayOfWeek = static_cast<WORD>(((day + 6) % 7 + 7) % 7);  // 1899-12-30 was a Saturday
  st.wHour = static_cast<WORD>(seconds / 3600);
  st.wMinute = static_cast<WORD>(seconds / 60 % 60);
  st.wSecond = static_cast<WORD>(seconds % 60);
  st.wMilliseconds = 0;
  return true;
}

bool FieldsToDate(const SYSTEMTIME& st, double& date) {
  LONGLONG day;
  // date is written only after all fields pass, so a failure leaves the caller's value alone.
  if (!DayOfDate(st.wYear, st.wMonth, st.wDay, day)) return false;
  if (st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59) return false;
  date = ComposeDate(day, st.wHour * 3600 + st.wMinute * 60 + st.wSecond);
  return true;
}

HRESULT FormatDateText(double date, ULONG flags, std::u16string& out) {
  SYSTEMTIME st;
  LONGLONG day;
  int seconds;
  if (!SplitDate(date, day, seconds) || !DateToFields(date, st)) return E_INVALIDARG;
  // Day 0 stands for "no date", so its date is shown only when the flag asks for it.
  const bool showDate = !(flags & VAR_TIMEVALUEONLY) && (day != 0 || (flags & VAR_DATEVALUEONLY));
  // Midnight is left out next to a date but shown alone: 0.0 gives "12:00:00 AM" and 1.0 gives
  // "12/31/1899".
  const bool showTime = !(flags & VAR_DATEVALUEONLY) && (seconds != 0 || !showDate);
  out.clear();
  if (showDate) {
    AppendNumber(out, st.wMonth, 1);
    out += u'/';
    AppendNumber(out, st.wDay, 1);
    out += u'/';
    AppendNumber(out, st.wYear, 4);
  }
  if (showTime) {
    if (showDate) out += u' ';
    // Hours 0 and 12 both print as 12.
    AppendNumber(out, st.wHour % 12 == 0 ? 12 : st.wHour % 12, 1);
    out += u':';
    AppendNumber(out, st.wMinute, 2);
    out += u':';
    AppendNumber(out, st.wSecond, 2);
    out += st.wHour < 12 ? u" AM" : u" PM";
  }
  return S_OK;
}

HRESULT ParseDateText(std::u16string_view text, ULONG flags, double& out) {
  std::vector<Token> tokens;
  if (!Tokenize(text, tokens)) return DISP_E_TYPEMISMATCH;
  std::vector<Token> numbers;
  unsigned monthName = 0;
  ParsedTime time;
  for (std::size_t i = 0; i < tokens.size();) {
    const Token& t = tokens[i];
    // A number starts a time only when a colon or an AM/PM word comes next; this separates the 2
    // of "2 PM" from a day number.
    const bool timeFollows = i + 1 < tokens.size() && ((tokens[i + 1].kind == Token::Kind::Separator && tokens[i + 1].separator == u':') ||
                                                       (tokens[i + 1].kind == Token::Kind::Word && MeridiemOfWord(tokens[i + 1].word) >= 0));
    if (t.kind == Token::Kind::Number && timeFollows) {
      // ParseTime moves i itself. A second time in the text is an error.
      if (time.present || !ParseTime(tokens, i, time)) return DISP_E_TYPEMISMATCH;
    } else if (t.kind == Token::Kind::Number) {
      numbers.push_back(t);
      ++i;
    } else if (t.kind == Token::Kind::Word) {
      const unsigned month = MonthOfWord(t.word);
      if (!month || monthName) return DISP_E_TYPEMISMATCH;
      monthName = month;
      ++i;
    } else if (t.separator == u':') {
      return DISP_E_TYPEMISMATCH;
    } else {
      ++i;
    }
  }
  LONGLONG day = 0;
  const bool hasDate = !numbers.empty() || monthName;
  if (!hasDate && !time.present) return DISP_E_TYPEMISMATCH;
  if (hasDate && !ResolveDate(numbers, monthName, day)) return DISP_E_TYPEMISMATCH;
  int seconds = static_cast<int>(time.hour * 3600 + time.minute * 60 + time.second);
  // The flags drop a part only after the whole text was parsed, so an invalid date still fails
  // when just the time is wanted.
  if (flags & VAR_TIMEVALUEONLY) day = 0;
  if (flags & VAR_DATEVALUEONLY) seconds = 0;
  out = ComposeDate(day, seconds);
  return S_OK;
}

}  // namespace vyn

INT VariantTimeToSystemTime(DOUBLE vtime, LPSYSTEMTIME lpSystemTime) {
  if (!lpSystemTime) return FALSE;
  return vyn::DateToFields(vtime, *lpSystemTime) ? TRUE : FALSE;
}

INT SystemTimeToVariantTime(LPSYSTEMTIME lpSystemTime, DOUBLE* pvtime) {
  if (!lpSystemTime || !pvtime) return FALSE;
  return vyn::FieldsToDate(*lpSystemTime, *pvtime) ? TRUE : FALSE;
}
