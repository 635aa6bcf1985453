/*
 * Converts a date and time record to and from text, and to and from a set of binary layouts picked
 * by a letter. On the text side the shared settings in g_formats are reduced to the fields a user
 * format names, and the result is walked token by token to print, or in step with the input to
 * parse. Those settings are filled with defaults on first use, so the public text functions go
 * through HGetFormats before reading them. Day arithmetic, weekdays and several binary layouts go
 * through a Julian day number, with HDateToJulian and HJulianToDate as the two directions. The
 * settings and the single stopwatch are plain globals without locking.
 */
#include "vynor/XtWinLib/HDate.h"

#include <cmath>
#include <cstring>
#include <string>

#include "platform/format.h"
#include "platform/kernel.h"
#include "platform/wstring.h"
#include "vynor/XtWinLib/HStrings.h"

namespace {

HIntl g_formats;
DWORD g_stopwatch = 0;

const char16_t* const kMonths[12] = {u"Januar", u"Februar", u"März",     u"April",   u"Mai",      u"Juni",
                                     u"Juli",   u"August",  u"September", u"Oktober", u"November", u"Dezember"};
const char16_t* const kWeekdays[7] = {u"Sonntag",    u"Montag",  u"Dienstag", u"Mittwoch",
                                      u"Donnerstag", u"Freitag", u"Samstag"};
const int kMonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr LONG kJulian1900 = 2415021;  // 1 January 1900
// Day 0 of the layout 'u', so 1 January 1900 is day 2 there, whereas it is day 0 in the layouts
// 'Q' and 'q'.
constexpr LONG kJulian1899 = 2415019;  // 30 December 1899
constexpr LONG kJulian1970 = 2440588;  // 1 January 1970
constexpr LONG kMsPerDay = 86400000;
// A FILETIME counts steps of 100 nanoseconds from 1601; this is the count at 1 January 1970.
constexpr LONGLONG kFileTime1970 = 116444736000000000LL;

// Bounded output of a formatter: at most size − 1 characters, always terminated.
class Out {
 public:
  Out(LPWSTR buffer, int size) : m_buffer(buffer), m_size(size) {
    if (m_buffer && m_size > 0) m_buffer[0] = 0;
  }
  void put(char16_t c) {
    // One cell stays reserved for the terminator: a size of 4 takes three characters and silently
    // ignores the rest. A size of 0 or less writes nothing.
    if (m_length + 1 >= m_size) return;
    m_buffer[m_length++] = c;
    m_buffer[m_length] = 0;
  }
  void put(std::u16string_view text) {
    for (char16_t c : text) put(c);
  }
  // Answers 0 while nothing has been written, so callers can compare it without checking the
  // length first.
  char16_t last() const { return m_length ? m_buffer[m_length - 1] : 0; }
  void drop() {
    if (m_length) m_buffer[--m_length] = 0;
  }
  int length() const { return m_length; }

 private:
  LPWSTR m_buffer;
  int m_size;
  int m_length = 0;
};

// Works character by character, so the result has the same indexes as the source. NextToken and
// the formatters rely on this when they use one position in both strings.
std::u16string Lower(LPCWSTR text) {
  std::u16string lower(vyn::WideView(text));
  for (char16_t& c : lower) c = towlower(c);
  return lower;
}

bool Contains(const std::u16string& text, char16_t c) { return text.find(c) != std::u16string::npos; }

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// A month outside 1 to 12 is clamped rather than used as an index: 0 counts as January and 13 as
// December. February is settled before the table is reached.
int MonthLength(int year, int month) {
  if (month == 2) return IsLeap(year) ? 29 : 28;
  return kMonthDays[(month < 1 ? 1 : month > 12 ? 12 : month) - 1];
}

// Accepts only ASCII characters that are neither letters nor digits, since a letter could be read
// as a field of the format. On refusal the old separator stays.
BOOL SetSeparator(WCHAR separator, WCHAR* slot) {
  if (separator >= 128 || iswalnum(separator)) return FALSE;
  *slot = separator;
  return TRUE;
}

// Each required letter must occur, in any order and either case; otherwise the old format stays.
// The format is stored in lower case because the field tests in Reduce compare with lower-case
// letters.
BOOL SetFormat(LPCWSTR format, WCHAR* slot, const char16_t* required) {
  const std::u16string lower = Lower(format);
  for (const char16_t* r = required; *r; ++r)
    if (!Contains(lower, *r)) return FALSE;
  hstrncpy(slot, lower.c_str(), 16);
  return TRUE;
}

// Copies one of the settings' formats, keeping the wanted field letters (field(c) answers 0
// for a separator, 1 for a wanted field, 2 for an unwanted one, 3 for a doubled year letter).
template <typename Field>
void CopyReduced(const WCHAR* format, WCHAR separator, bool copyOthers, Out& out, Field field) {
  // Set while the last field seen was an unwanted one, so that its separator goes too. With
  // "mm/dd/yyyy" and no day, "mm/" is out when the second '/' arrives and replaces the first,
  // giving "mm/yyyy". With no month, the leading '/' is left out and "dd/yyyy" results.
  bool skip = false;
  for (const WCHAR* p = format; *p; ++p) {
    const int kind = field(*p);
    if (kind == 1 || kind == 3) {
      out.put(*p);
      if (kind == 3) out.put(*p);
      skip = false;
    } else if (kind == 2) {
      skip = true;
    } else if (skip) {
      // The separator before the dropped field gives way to what follows it: "h:mm:ss ap" without
      // seconds has "h:mm:" written, then the space replaces the last ':', giving "h:mm ap".
      if (out.last() == separator) {
        out.drop();
        out.put(*p);
      } else if (*p != separator) {
        out.put(*p);
      }
    } else if (copyOthers || *p == separator) {
      out.put(*p);
    }
  }
  // A dropped field at the end leaves its separator behind: "mm/dd/" becomes "mm/dd".
  if (skip && out.last() == separator) out.drop();
}

struct Wanted {
  bool day, month, year, doubleYear, hour, minute, second;
};

// Finds the fields named by a lower-case user format. It also clears wantDate or wantTime when no
// field of that half is named, and Reduce relies on these narrowed flags afterwards.
Wanted WantedParts(const std::u16string& user, BOOL& wantDate, BOOL& wantTime) {
  Wanted w{};
  const std::size_t firstH = user.find(u'h'), firstM = user.find(u'm'), firstY = user.find(u'y');
  if (wantDate) {
    w.day = Contains(user, u'd');
    // The letter m means month or minute. When a time is wanted too, it is a month only if it
    // comes before the first h: "dd.mm hh:mm" names a month, "hh:mm" does not.
    w.month = firstM != std::u16string::npos && (!(wantTime && firstH != std::u16string::npos) || firstM < firstH);
    w.year = firstY != std::u16string::npos;
    // w.year has to be tested first, because compare throws when firstY is npos. The doubling
    // applies only if the settings' own format has no four-letter year.
    w.doubleYear = w.year && user.compare(firstY, 4, u"yyyy") == 0 &&
                   std::u16string_view(g_formats.dateFormat).find(u"yyyy") == std::u16string_view::npos;
    wantDate = w.day || w.month || w.year;
  }
  if (wantTime) {
    w.hour = firstH != std::u16string::npos;
    std::size_t from = 0;
    // With a date present, minutes are looked for from the time separator on, so that the month's
    // "mm" is not taken for them. Without that separator no minutes are found. This uses wantDate
    // as already narrowed above.
    if (wantDate) {
      const std::size_t sep = user.find(g_formats.timeSeparator);
      from = sep == std::u16string::npos ? user.size() : sep;
    }
    w.minute = user.find(u"mm", from) != std::u16string::npos;
    w.second = user.find(u"ss") != std::u16string::npos;
    wantTime = w.hour || w.minute || w.second;
  }
  return w;
}

void Reduce(LPCWSTR userFormat, BOOL wantDate, BOOL wantTime, Out& out) {
  const std::u16string user = Lower(userFormat);
  // Without a user format the settings' formats are taken whole, joined by a space if both are
  // wanted.
  if (user.empty()) {
    if (wantDate) out.put(std::u16string_view(g_formats.dateFormat));
    if (wantTime) {
      if (out.length()) out.put(u' ');
      out.put(std::u16string_view(g_formats.timeFormat));
    }
    return;
  }
  // Changes only this function's own copies of the two flags; the caller's values stay as they
  // were.
  const Wanted w = WantedParts(user, wantDate, wantTime);
  if (wantDate) {
    CopyReduced(g_formats.dateFormat, g_formats.dateSeparator, true, out, [&](WCHAR c) {
      switch (c) {
        case u'd': return w.day ? 1 : 2;
        case u'm': return w.month ? 1 : 2;
        case u'y': return w.year ? (w.doubleYear ? 3 : 1) : 2;
        default: return 0;
      }
    });
    if (wantTime && out.length()) out.put(u' ');
  }
  // Other characters, such as an "ap" marker, are copied along only if the hour is wanted, since
  // they mean nothing without it.
  if (wantTime)
    CopyReduced(g_formats.timeFormat, g_formats.timeSeparator, w.hour, out, [&](WCHAR c) {
      switch (c) {
        case u'h': return w.hour ? 1 : 2;
        case u'm': return w.minute ? 1 : 2;
        case u's': return w.second ? 1 : 2;
        default: return 0;
      }
    });
}

// The letter a is left out on purpose of the result: HDateParse handles it in a branch of its own,
// after this test fails.
bool IsFieldLetter(WCHAR c) {
  c = towlower(c);
  return c == u'm' || c == u'd' || c == u'y' || c == u'h' || c == u's' || c == u'f';
}

// Stops at the first character that is not a digit, so "5/" gives 5, and text without a leading
// digit gives 0.
int ReadNumber(std::u16string_view digits) {
  int value = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') break;
    value = value * 10 + (c - u'0');
  }
  return value;
}

// A month or weekday name cut to its form: three letters or the whole name, each letter in
// upper case where the format's letter is (the first letter follows the first format letter,
// the others the second).
void PutName(Out& out, const char16_t* name, const WCHAR* letters, int run) {
  const std::u16string_view full(name);
  const std::size_t length = run == 3 ? 3 : full.size();
  for (std::size_t i = 0; i < length && i < full.size(); ++i) {
    // A lower-case format letter leaves the table's spelling alone: "mmm" still gives "Jan", while
    // "MMM" gives "JAN".
    const bool upper = iswupper(letters[i == 0 ? 0 : 1]);
    out.put(upper ? towupper(full[i]) : full[i]);
  }
}

void PutNumber(Out& out, const char16_t* format, int value) { out.put(vyn::Format(format, value)); }

// Counts from 0 for Sunday, matching kWeekdays. For 1 January 1900, (2415021 + 1) % 7 is 1, a
// Monday.
int Weekday(const HDateTime& r) { return static_cast<int>((HDateToJulian(r.year, r.month, r.day) + 1) % 7); }

// Goes through memcpy because the destination need not be aligned for T. The template argument
// fixes how many bytes are written, so callers name it explicitly.
template <typename T>
void Put(void* destination, std::size_t offset, T value) {
  std::memcpy(static_cast<BYTE*>(destination) + offset, &value, sizeof value);
}

template <typename T>
T Get(const void* source, std::size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const BYTE*>(source) + offset, sizeof value);
  return value;
}

void SetDay(HDateTime* r, LONG julian) {
  int y = 0, m = 0, d = 0;
  HJulianToDate(julian, &y, &m, &d);
  r->year = static_cast<SHORT>(y);
  r->month = static_cast<BYTE>(m);
  r->day = static_cast<BYTE>(d);
}

// Nothing is carried into the date, so ms must lie within one day.
void SetTime(HDateTime* r, LONG ms) {
  int h = 0, m = 0, s = 0, f = 0;
  HMsToTime(ms, &h, &m, &s, &f);
  r->hour = static_cast<BYTE>(h);
  r->minute = static_cast<BYTE>(m);
  r->second = static_cast<BYTE>(s);
  r->milliseconds = static_cast<WORD>(f);
}

LONG DayNumber(const HDateTime* r) { return HDateToJulian(r->year, r->month, r->day); }

// The record read as local time, in seconds since 1970 (UTC); false for years up to 1900,
// which the conversion does not take.
bool LocalSeconds(const HDateTime* r, LONGLONG* seconds) {
  if (r->year <= 1900) return false;
  // Widened to 64 bits before multiplying, as days times 86400 overflows 32 bits for later dates.
  // Milliseconds are not included. Midnight on 2 January 1970 gives 86400, still in local time;
  // the next step moves it to UTC.
  const LONGLONG local = (LONGLONG{DayNumber(r)} - kJulian1970) * 86400 + r->hour * 3600 + r->minute * 60 + r->second;
  const FILETIME utc = vyn::LocalToUtc(vyn::UInt64ToFileTime(static_cast<ULONGLONG>(local * 10000000 + kFileTime1970)));
  *seconds = (static_cast<LONGLONG>(vyn::FileTimeToUInt64(utc)) - kFileTime1970) / 10000000;
  return true;
}

// Seconds since 1970 (UTC) as local date and time; tells daylight-saving time.
void FromSeconds(HDateTime* r, LONGLONG seconds, bool* isDst) {
  const FILETIME local =
      vyn::UtcToLocal(vyn::UInt64ToFileTime(static_cast<ULONGLONG>(seconds * 10000000 + kFileTime1970)), isDst);
  const LONGLONG localSeconds = (static_cast<LONGLONG>(vyn::FileTimeToUInt64(local)) - kFileTime1970) / 10000000;
  // Rounds down, where plain division would round towards zero and leave a negative time of day
  // before 1970. For -1 second, days is -1 and the remainder 86399, which is 23:59:59 on 31
  // December 1969.
  const LONGLONG days = localSeconds >= 0 ? localSeconds / 86400 : -((-localSeconds + 86399) / 86400);
  SetDay(r, static_cast<LONG>(days + kJulian1970));
  SetTime(r, static_cast<LONG>((localSeconds - days * 86400) * 1000));
}

}  // namespace

// Clears the whole structure before setting the defaults, so calling it again discards settings
// changed in the meantime. The result points into the shared structure.
LPWSTR HInitFormats() {
  g_formats = HIntl{};
  hstrncpy(g_formats.dateFormat, u"mm/dd/yyyy", 16);
  hstrncpy(g_formats.timeFormat, u"h:mm:ss", 16);
  g_formats.timeSeparator = u':';
  g_formats.dateSeparator = u'/';
  hstrncpy(g_formats.am, u"AM", 4);
  hstrncpy(g_formats.pm, u"PM", 4);
  hstrncpy(g_formats.currency, u"$", 8);
  return g_formats.currency;
}

HIntl* HGetFormats() {
  // An empty date format marks the settings as not yet filled. SetFormat keeps this reliable,
  // since it refuses a date format lacking d, m or y.
  if (!g_formats.dateFormat[0]) HInitFormats();
  return &g_formats;
}

// Changes the separator alone, not the stored format. Printing puts it wherever the format has
// '/', but CopyReduced removes surplus separators only where the format holds this same character.
BOOL HSetDateSep(WCHAR separator) { return SetSeparator(separator, &HGetFormats()->dateSeparator); }
BOOL HSetTimeSep(WCHAR separator) { return SetSeparator(separator, &HGetFormats()->timeSeparator); }
BOOL HSetDateFormat(LPCWSTR format) { return SetFormat(format, HGetFormats()->dateFormat, u"dmy"); }
BOOL HSetTimeFormat(LPCWSTR format) { return SetFormat(format, HGetFormats()->timeFormat, u"hm"); }

void HDateFormatReduce(LPCWSTR userFormat, BOOL wantDate, BOOL wantTime, LPWSTR output, int size) {
  // Called for its effect: it fills in the defaults that Reduce reads directly from g_formats.
  HGetFormats();
  Out out(output, size);
  Reduce(userFormat, wantDate, wantTime, out);
}

// Walks the reduced format and the text in step, filling one field per run of letters. Apart from
// a null record the answer is 1, even for text that is too short or malformed; fields not reached
// keep their initial value. Ranges are not tested here; HDateCheck and HTimeCheck do that.
int HDateParse(HDateTime* record, LPCWSTR text, LPCWSTR userFormat, BOOL wantDate, BOOL wantTime) {
  if (!record) return 0;
  *record = HDateTime{};
  WCHAR format[kHEffectiveFormatSize];
  HDateFormatReduce(userFormat, wantDate, wantTime, format);
  const std::u16string_view t = vyn::WideView(text);
  std::size_t f = 0, i = 0;
  bool afterHour = false;
  while (format[f] && i < t.size()) {
    const WCHAR letter = towlower(format[f]);
    if (IsFieldLetter(letter)) {
      std::size_t run = 0;
      while (towlower(format[f]) == letter) ++f, ++run;
      const std::size_t start = i;
      i = std::min(t.size(), i + run);
      // Lets a field take one more digit than it has letters: "h:mm" reads "12:30" with hour 12.
      // It is not done when another field follows directly, as in "ddmm", because the digit
      // belongs to that one.
      if (!IsFieldLetter(format[f]) && i < t.size() && iswdigit(t[i])) ++i;
      const int value = ReadNumber(t.substr(start, i - start));
      switch (letter) {
        case u'd': record->day = static_cast<BYTE>(value); break;
        case u'f': record->milliseconds = static_cast<WORD>(value); break;
        case u'h': record->hour = static_cast<BYTE>(value), afterHour = true; break;
        // The letter m fills the month until an hour has been read, and the minute from then on.
        case u'm':
          (afterHour ? record->minute : record->month) = static_cast<BYTE>(value);
          break;
        case u's': record->second = static_cast<BYTE>(value); break;
        default: record->year = static_cast<SHORT>(value); break;
      }
      continue;
    }
    // Needs the hour to have been read already. An 'a' in the text turns hour 12 into 0; any other
    // character counts as afternoon and adds 12 to hours below 12, so 3 becomes 15 and 12 stays.
    if (letter == u'a') {
      if (t[i] == u'a' || t[i] == u'A') {
        if (record->hour == 12) record->hour = 0;
      } else if (record->hour < 12) {
        record->hour = static_cast<BYTE>(record->hour + 12);
      }
    }
    // Literals are stepped over without comparison, so a '/' in the format also accepts a '.' in
    // the text.
    ++f, ++i;
  }
  return 1;
}

namespace {

// One piece of a date or time format: a field with its letter count, a separator, an escaped
// or plain literal, or a bracketed comment.
enum class TokenKind { Hour, Minute, Month, MonthName, Day, Weekday, Second, Year, Fraction, AmPm, DateSep, TimeSep,
                       Literal, Skip };

struct Token {
  TokenKind kind;
  std::size_t run;       // format characters taken
  // Also used by a Year of three letters, for the character printed after its two digits.
  WCHAR literal;         // the character a Literal shows
};

// Expects lower to be Lower(format) and p to lie inside it. Each token takes at least one
// character, which is what lets the callers' loops end.
Token NextToken(const std::u16string& lower, LPCWSTR format, std::size_t p) {
  const char16_t c = lower[p];
  std::size_t run = 1;
  while (p + run < lower.size() && lower[p + run] == c) ++run;
  // Shortens run itself as well as returning it. Letters beyond the longest form start the next
  // token: "ddddd" is a weekday name followed by a day.
  auto take = [&](std::size_t longest) { return run = std::min(run, longest); };
  const Token literal{TokenKind::Literal, 1, format[p]};
  switch (c) {
    case u'h': return {TokenKind::Hour, take(2), 0};
    case u'm':
      // Minutes are recognised by an h one or two places back, which covers "hmm", "h:mm" and
      // "hh:mm". Elsewhere m stands for the month, as a number for one or two letters and as a
      // name for three or four.
      if ((p >= 1 && lower[p - 1] == u'h') || (p >= 2 && lower[p - 2] == u'h'))
        return take(2) == 1 ? literal : Token{TokenKind::Minute, 2, 0};
      return take(4) <= 2 ? Token{TokenKind::Month, run, 0} : Token{TokenKind::MonthName, run, 0};
    case u'd': return take(4) <= 2 ? Token{TokenKind::Day, run, 0} : Token{TokenKind::Weekday, run, 0};
    case u's': return take(2) == 1 ? literal : Token{TokenKind::Second, 2, 0};
    case u'y':
      take(4);
      return run == 1 ? literal : Token{TokenKind::Year, run, run == 3 ? format[p + 2] : WCHAR{0}};
    case u'f': return take(2) == 1 ? literal : Token{TokenKind::Fraction, 2, 0};
    case u'a':
      if (p + 1 < lower.size() && lower[p + 1] == u'p') return {TokenKind::AmPm, 2, 0};
      return literal;
    case u'/': return {TokenKind::DateSep, 1, 0};
    case u':': return {TokenKind::TimeSep, 1, 0};
    case u'[': {
      // An unclosed bracket hides the rest of the format.
      const std::size_t close = lower.find(u']', p);
      return {TokenKind::Skip, close == std::u16string::npos ? lower.size() - p : close - p + 1, 0};
    }
    // A backslash shows the next character as it stands, so an escaped h prints an h instead of
    // the hour. At the very end of the format it prints nothing.
    case u'\\':
      if (p + 1 < lower.size()) return {TokenKind::Literal, 2, format[p + 1]};
      return {TokenKind::Skip, 1, 0};
    default: return literal;
  }
}

// The format the formatter works with: the settings' reduced to what the user format names
// when asked or when there is none.
LPCWSTR EffectiveFormat(LPCWSTR userFormat, BOOL useSettings, BOOL wantDate, BOOL wantTime, LPWSTR buffer) {
  // The result is either the caller's own string or buffer, so both must outlive its use.
  if (!useSettings && vyn::WideLength(userFormat) != 0) return userFormat;
  HDateFormatReduce(userFormat, wantDate, wantTime, buffer);
  return buffer;
}

}  // namespace

int HDateFormat(const HDateTime* record, LPCWSTR userFormat, LPWSTR output, int size, BOOL useSettings,
                BOOL wantDate, BOOL wantTime) {
  if (!record || !output || size <= 0) return 0;
  HGetFormats();
  // A record at exactly midnight, with no user format, is printed as a date alone instead of with
  // a zero time.
  if (wantDate && wantTime && vyn::WideLength(userFormat) == 0 && !record->hour && !record->minute &&
      !record->second && !record->milliseconds)
    wantTime = FALSE;
  WCHAR effective[kHEffectiveFormatSize];
  const WCHAR* format = EffectiveFormat(userFormat, useSettings, wantDate, wantTime, effective);
  const std::u16string lower = Lower(format);
  // Determined before the loop, because the hour is normally printed before the marker is met.
  const bool twelveHour = lower.find(u"ap") != std::u16string::npos;
  const HDateTime& r = *record;
  Out out(output, size);
  for (std::size_t p = 0; p < lower.size();) {
    const Token t = NextToken(lower, format, p);
    switch (t.kind) {
      case TokenKind::Hour: {
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        const int hour = twelveHour ? (r.hour % 12 ? r.hour % 12 : 12) : r.hour;
        PutNumber(out, t.run == 1 ? u"%u" : u"%02u", hour);
        break;
      }
      case TokenKind::Minute: PutNumber(out, u"%02u", r.minute); break;
      case TokenKind::Month: PutNumber(out, t.run == 1 ? u"%u" : u"%02u", r.month); break;
      case TokenKind::MonthName:
        // A month outside 1 to 12 prints nothing, which also keeps the table index in range.
        if (r.month >= 1 && r.month <= 12) PutName(out, kMonths[r.month - 1], format + p, static_cast<int>(t.run));
        break;
      case TokenKind::Day: PutNumber(out, t.run == 1 ? u"%u" : u"%02u", r.day); break;
      case TokenKind::Weekday: PutName(out, kWeekdays[Weekday(r)], format + p, static_cast<int>(t.run)); break;
      case TokenKind::Second: PutNumber(out, u"%02u", r.second); break;
      case TokenKind::Year:
        if (t.run == 4) {
          PutNumber(out, u"%04d", r.year);
        } else {
          // Keeps the two digits non-negative, since % takes the sign of the year: -5 gives 95.
          PutNumber(out, u"%02d", ((r.year % 100) + 100) % 100);
          if (t.run == 3) out.put(t.literal);
        }
        break;
      // Two letters in the format produce three digits, so the output can be longer than the
      // format.
      case TokenKind::Fraction: PutNumber(out, u"%03u", r.milliseconds); break;
      case TokenKind::AmPm: {
        const WCHAR a = format[p], pLetter = format[p + 1];
        // Case follows the format's letters: "AP" at 15 hours gives "PM", "ap" at 9 hours gives
        // "am".
        out.put(r.hour >= 12 ? (iswupper(a) ? u'P' : u'p') : a);
        out.put(iswupper(pLetter) ? u'M' : u'm');
        break;
      }
      case TokenKind::DateSep: out.put(g_formats.dateSeparator); break;
      case TokenKind::TimeSep: out.put(g_formats.timeSeparator); break;
      case TokenKind::Literal: out.put(t.literal); break;
      case TokenKind::Skip: break;
    }
    p += t.run;
  }
  return out.length();
}

// Runs the same tokens as HDateFormat but writes a letter for each place instead of a value. Month
// names become n and weekday names w, which tells them apart from numeric months and days. It
// works from the settings' format even when a user format is given.
int HDateTimePicture(LPCWSTR format, BOOL wantDate, BOOL wantTime, LPWSTR output, int size) {
  if (!output || size <= 0) return 0;
  HGetFormats();
  WCHAR effective[kHEffectiveFormatSize];
  const WCHAR* used = EffectiveFormat(format, TRUE, wantDate, wantTime, effective);
  const std::u16string lower = Lower(used);
  Out out(output, size);
  auto letters = [&out](WCHAR letter, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out.put(letter);
  };
  for (std::size_t p = 0; p < lower.size();) {
    const Token t = NextToken(lower, used, p);
    switch (t.kind) {
      case TokenKind::Hour: letters(u'h', t.run); break;
      case TokenKind::Minute: letters(u'm', 2); break;
      case TokenKind::Month: letters(u'm', t.run); break;
      case TokenKind::MonthName: letters(u'n', t.run); break;
      case TokenKind::Day: letters(u'd', t.run); break;
      case TokenKind::Weekday: letters(u'w', t.run); break;
      case TokenKind::Second: letters(u's', 2); break;
      case TokenKind::Year:
        letters(u'y', t.run == 4 ? 4 : 2);
        if (t.run == 3) out.put(t.literal);
        break;
      case TokenKind::Fraction: letters(u'f', 3); break;
      case TokenKind::AmPm: letters(u'a', 2); break;
      case TokenKind::DateSep: out.put(g_formats.dateSeparator); break;
      case TokenKind::TimeSep: out.put(g_formats.timeSeparator); break;
      case TokenKind::Literal: out.put(t.literal); break;
      case TokenKind::Skip: break;
    }
    p += t.run;
  }
  return out.length();
}

// Answers 0 if the month or day was out of range, even when fix has just corrected it; adjusting
// the year does not affect the answer. The order matters: the day's limit depends on the final
// year and month. With fix, 31 February 2023 becomes 28 February and the answer is still 0.
int HDateCheck(HDateTime* r, BOOL fix, BOOL checkYear, BOOL checkMonth, BOOL checkDay) {
  if (!r) return 0;
  int valid = 1;
  if (fix && checkYear) {
    if (r->year >= 0 && r->year <= 99)
      r->year = static_cast<SHORT>(r->year + 1900);
    else if (r->year > 2200)
      r->year = static_cast<SHORT>(r->year / 100 + 1900);
  }
  if (checkMonth && (r->month == 0 || r->month > 12)) {
    valid = 0;
    if (fix) r->month = r->month == 0 ? 1 : 12;
  }
  if (checkDay) {
    const int length = MonthLength(r->year, r->month);
    if (r->day == 0 || r->day > length) {
      valid = 0;
      if (fix) r->day = static_cast<BYTE>(r->day == 0 ? 1 : length);
    }
  }
  return valid;
}

int HTimeCheck(HDateTime* r, BOOL fix, BOOL twelveHour, BOOL checkHour, BOOL checkMinute, BOOL checkSecond) {
  if (!r) return 0;
  int valid = 1;
  // Moves a bad value to the nearest limit and does not convert it: with twelveHour, hour 15
  // becomes 12, not 3.
  auto limit = [&](BYTE& field, int low, int high) {
    if (field >= low && field <= high) return;
    valid = 0;
    if (fix) field = static_cast<BYTE>(field < low ? low : high);
  };
  if (checkHour) limit(r->hour, twelveHour ? 1 : 0, twelveHour ? 12 : 23);
  if (checkMinute) limit(r->minute, 0, 59);
  if (checkSecond) limit(r->second, 0, 59);
  return valid;
}

// The letter sub picks the layout and is case-sensitive, so 'd' and 'D' differ. No size is passed,
// so d must have room for the layout chosen. An unknown letter, or a year up to 1900 for 'T' and
// 'm', answers 0 and leaves d untouched.
int HDateToTyped(const HDateTime* r, void* d, WCHAR sub) {
  if (!r || !d) return 0;
  // Whole seconds only; the layout 'u' adds the milliseconds itself.
  const LONG msOfDay = HTimeToMs(r->hour, r->minute, r->second, 0);
  switch (sub) {
    case u'D': std::memcpy(d, r, sizeof *r); return 1;
    case u'Q':
      Put<std::int32_t>(d, 0, DayNumber(r) - kJulian1900);
      Put<std::int32_t>(d, 4, msOfDay);
      return 1;
    case u'q':
      // The same start day as 'Q' but in two 16-bit words, with the time in whole minutes: 13:30
      // is stored as 810.
      Put<WORD>(d, 0, static_cast<WORD>(DayNumber(r) - kJulian1900));
      Put<WORD>(d, 2, static_cast<WORD>(msOfDay / 60000));
      return 1;
    case u'u':
      // Whole days plus the fraction of the day: noon on 1 January 1900 is 2.5.
      Put<double>(d, 0, (DayNumber(r) - kJulian1899) + (msOfDay + r->milliseconds) / double(kMsPerDay));
      return 1;
    case u's': {
      const WORD fields[6] = {static_cast<WORD>(r->year), r->month, r->day, r->hour, r->minute, r->second};
      std::memcpy(d, fields, sizeof fields);
      Put<DWORD>(d, 12, r->milliseconds);
      return 1;
    }
    case u'A':
      // Year since 1980 in the low 7 bits, then 4 bits of month and 5 of day. For 5 March 2024
      // that is 44 + 384 + 10240 = 10668.
      Put<WORD>(d, 0, static_cast<WORD>(((r->year - 1980) & 0x7F) | (r->month & 0xF) << 7 | (r->day & 0x1F) << 11));
      return 1;
    case u'a':
      Put<BYTE>(d, 0, r->day);
      Put<BYTE>(d, 1, r->month);
      Put<WORD>(d, 2, static_cast<WORD>(r->year));
      return 1;
    case u'd':
      Put<WORD>(d, 0, static_cast<WORD>(r->year));
      Put<WORD>(d, 2, r->month);
      Put<WORD>(d, 4, r->day);
      return 1;
    // Decimal digits in the order year, month, day: 5 March 2024 becomes 20240305.
    case u'l': Put<std::int32_t>(d, 0, r->year * 10000 + r->month * 100 + r->day); return 1;
    case u'I':
      // Seconds are stored halved to fit 5 bits, so an odd second is lost: 59 comes back as 58.
      Put<WORD>(d, 0, static_cast<WORD>((r->hour & 0x1F) | (r->minute & 0x3F) << 5 | (r->second / 2 & 0x1F) << 11));
      return 1;
    case u'i': {
      // The last byte holds hundredths, so 987 milliseconds come back as 980.
      const BYTE fields[4] = {r->hour, r->minute, r->second, static_cast<BYTE>(r->milliseconds / 10)};
      std::memcpy(d, fields, sizeof fields);
      return 1;
    }
    case u't':
      Put<WORD>(d, 0, r->hour);
      Put<WORD>(d, 2, r->minute);
      Put<WORD>(d, 4, r->second);
      return 1;
    case u'T':
    case u'm': {
      LONGLONG seconds = 0;
      if (!LocalSeconds(r, &seconds)) return 0;
      if (sub == u'T') {
        Put<LONGLONG>(d, 0, seconds);
        return 1;
      }
      // Goes to UTC and back to local time because that conversion is what tells whether
      // daylight-saving time applies.
      HDateTime local{};
      bool isDst = false;
      FromSeconds(&local, seconds, &isDst);
      const LONG julian = DayNumber(&local);
      // Field order and bases follow the C library's struct tm: month from 0, year from 1900,
      // weekday from Sunday as 0, day of the year from 0.
      const std::int32_t words[9] = {local.second, local.minute, local.hour, local.day, local.month - 1,
                                     local.year - 1900, static_cast<std::int32_t>((julian + 1) % 7),
                                     static_cast<std::int32_t>(julian - HDateToJulian(local.year, 1, 1)), isDst};
      std::memcpy(d, words, sizeof words);
      return 1;
    }
    default: return 0;
  }
}

// Reverses HDateToTyped for the same letters. The record is reset before the letter is looked at,
// so fields a layout lacks stay at their initial value, and an unknown letter leaves a reset
// record and answers 0.
int HTypedToDate(HDateTime* r, const void* s, WCHAR sub) {
  if (!r || !s) return 0;
  *r = HDateTime{};
  switch (sub) {
    case u'D': std::memcpy(r, s, sizeof *r); return 1;
    case u'Q':
      SetDay(r, Get<std::int32_t>(s, 0) + kJulian1900);
      SetTime(r, Get<std::int32_t>(s, 4));
      return 1;
    case u'q':
      SetDay(r, Get<WORD>(s, 0) + kJulian1900);
      SetTime(r, Get<WORD>(s, 2) * 60000);
      return 1;
    case u'u': {
      const double value = Get<double>(s, 0);
      // Converting NaN, an infinity or a value beyond LONG's range to an integer is undefined, so
      // such input is refused first.
      if (!std::isfinite(value) || std::fabs(value) > 3e6) return 0;
      // Rounding down keeps the time of day non-negative: -0.25 gives day -1 and a rest of 0.75,
      // which is 18:00 on 29 December 1899.
      const double days = std::floor(value);
      SetDay(r, static_cast<LONG>(days) + kJulian1899);
      SetTime(r, static_cast<LONG>(std::lround((value - days) * kMsPerDay)));
      return 1;
    }
    case u's':
      r->year = Get<SHORT>(s, 0);
      r->month = static_cast<BYTE>(Get<WORD>(s, 2));
      r->day = static_cast<BYTE>(Get<WORD>(s, 4));
      r->hour = static_cast<BYTE>(Get<WORD>(s, 6));
      r->minute = static_cast<BYTE>(Get<WORD>(s, 8));
      r->second = static_cast<BYTE>(Get<WORD>(s, 10));
      r->milliseconds = static_cast<WORD>(Get<DWORD>(s, 12));
      return 1;
    case u'A': {
      const WORD v = Get<WORD>(s, 0);
      r->year = static_cast<SHORT>((v & 0x7F) + 1980);
      r->month = static_cast<BYTE>(v >> 7 & 0xF);
      r->day = static_cast<BYTE>(v >> 11);
      return 1;
    }
    case u'a':
      r->day = Get<BYTE>(s, 0);
      r->month = Get<BYTE>(s, 1);
      r->year = Get<SHORT>(s, 2);
      return 1;
    case u'd':
      r->year = Get<SHORT>(s, 0);
      r->month = static_cast<BYTE>(Get<WORD>(s, 2));
      r->day = static_cast<BYTE>(Get<WORD>(s, 4));
      return 1;
    case u'l': {
      const std::int32_t v = Get<std::int32_t>(s, 0);
      r->year = static_cast<SHORT>(v / 10000);
      // For 20240305, v % 10000 is 305, giving month 3, and v % 100 gives day 5.
      r->month = static_cast<BYTE>(v % 10000 / 100);
      r->day = static_cast<BYTE>(v % 100);
      return 1;
    }
    case u'I': {
      const WORD v = Get<WORD>(s, 0);
      r->hour = static_cast<BYTE>(v & 0x1F);
      r->minute = static_cast<BYTE>(v >> 5 & 0x3F);
      r->second = static_cast<BYTE>((v >> 11) * 2);
      return 1;
    }
    case u'i':
      r->hour = Get<BYTE>(s, 0);
      r->minute = Get<BYTE>(s, 1);
      r->second = Get<BYTE>(s, 2);
      r->milliseconds = static_cast<WORD>(Get<BYTE>(s, 3) * 10);
      return 1;
    case u't':
      r->hour = static_cast<BYTE>(Get<WORD>(s, 0));
      r->minute = static_cast<BYTE>(Get<WORD>(s, 2));
      r->second = static_cast<BYTE>(Get<WORD>(s, 4));
      return 1;
    case u'T': FromSeconds(r, Get<std::int32_t>(s, 0), nullptr); return 1;
    case u'm':
      r->second = static_cast<BYTE>(Get<std::int32_t>(s, 0) % 60);
      r->minute = static_cast<BYTE>(Get<std::int32_t>(s, 4));
      r->hour = static_cast<BYTE>(Get<std::int32_t>(s, 8));
      r->day = static_cast<BYTE>(Get<std::int32_t>(s, 12));
      r->month = static_cast<BYTE>(Get<std::int32_t>(s, 16) + 1);
      r->year = static_cast<SHORT>(Get<std::int32_t>(s, 20) + 1900);
      return 1;
    default: return 0;
  }
}

LONG HDateToJulian(int year, int month, int day) {
  // 15 October 1582, the first Gregorian day, packed so that later dates compare greater.
  constexpr LONG kGregorian = 15 + 31 * (10 + 12 * 1582);
  // A year 0 is calculated as 1992.
  int jy = year == 0 ? 1992 : year;
  const int y = jy;
  // There is no year 0 between 1 BC and AD 1, so negative years move up by one to make the count
  // continuous: -1 becomes 0.
  if (jy < 0) ++jy;
  int jm = 0;
  if (month > 2) {
    jm = month + 1;
  } else {
    // January and February count as months 13 and 14 of the previous year, which puts the leap day
    // at the end of the year.
    --jy;
    jm = month + 13;
  }
  LONG julian = static_cast<LONG>(std::floor(365.25 * jy) + std::floor(30.6001 * jm)) + day + 1720995;
  // Compares with y, the year before the shifts above. From the changeover on, skipped century
  // leap days are taken out: for 1 January 1900, a is 18 and the correction 2 - 18 + 4 = -12 turns
  // 2415033 into 2415021.
  if (day + 31 * (month + 12 * y) >= kGregorian) {
    const int a = static_cast<int>(0.01 * jy);
    julian += 2 - a + static_cast<int>(0.25 * a);
  }
  return julian;
}

void HJulianToDate(LONG julian, int* year, int* month, int* day) {
  LONG a = julian;
  // 2299161 is 15 October 1582. From there on the Gregorian correction is undone first: 2415021
  // gives alpha 14 and a = 2415033, after which both calendars share the same steps.
  if (julian >= 2299161) {
    const LONG alpha = static_cast<LONG>((julian - 1867216 - 0.25) / 36524.25);
    a = julian + 1 + alpha - static_cast<LONG>(0.25 * alpha);
  }
  const LONG b = a + 1524;
  const LONG c = static_cast<LONG>(6680.0 + ((b - 2439870) - 122.1) / 365.25);
  const LONG d = 365 * c + static_cast<LONG>(0.25 * c);
  const LONG e = static_cast<LONG>((b - d) / 30.6001);
  int dd = static_cast<int>(b - d - static_cast<LONG>(30.6001 * e));
  int mm = static_cast<int>(e - 1);
  // Months 13 and 14 are January and February again. Since c counts them in the new year, the
  // months after February step the year back by one.
  if (mm > 12) mm -= 12;
  int yy = static_cast<int>(c - 4715);
  if (mm > 2) --yy;
  // Skips the missing year 0, mirroring the shift in HDateToJulian.
  if (yy <= 0) --yy;
  if (year) *year = yy;
  if (month) *month = mm;
  if (day) *day = dd;
}

LONG HTimeToMs(int hour, int minute, int second, int milliseconds) {
  return hour * 3600000 + minute * 60000 + second * 1000 + milliseconds;
}

// Null pointers are allowed for parts the caller does not need. For example, 45296789 splits into
// 12:34:56 and 789 milliseconds.
void HMsToTime(LONG ms, int* hour, int* minute, int* second, int* milliseconds) {
  if (hour) *hour = ms / 3600000;
  if (minute) *minute = ms % 3600000 / 60000;
  if (second) *second = ms % 60000 / 1000;
  if (milliseconds) *milliseconds = ms % 1000;
}

void HStopwatchStart() { g_stopwatch = GetTickCount(); }

DWORD HStopwatchStop() {
  // Unsigned subtraction stays right when the tick count wraps once past zero. The elapsed time
  // overwrites the start value, so each measurement needs its own HStopwatchStart.
  g_stopwatch = GetTickCount() - g_stopwatch;
  return g_stopwatch;
}
