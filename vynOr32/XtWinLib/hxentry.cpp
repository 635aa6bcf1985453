#include "vynor/XtWinLib/hxentry.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/kernel_time.h"
#include "platform/wstring.h"
#include "vynor/XtWinLib/HConvert.h"
#include "vynor/XtWinLib/HDate.h"
#include "vynor/XtWinLib/HStrings.h"

namespace {

constexpr int kMaxGroupDigits = 5;
constexpr int kMinDecimalPlaces = 6;

void SetNumber(HXVal* value, SHORT type, double number) {
  value->type = type;
  std::memset(value->data.bytes, 0, sizeof value->data.bytes);
  value->data.number = number;
}

void WriteFormat(LPWSTR format, const std::u16string& name) {
  if (format) hstrncpy(format, name.c_str(), kHXEntryFormatSize);
}

// What the number scan saw of the text.
struct NumberScan {
  int digits = 0;
  int decimals = 0;
  int currencies = 0;
  bool separator = false;
  bool open = false;
  bool close = false;
  bool sign = false;
  bool plus = false;
};

// Scans the text as a number; money adds the currency symbol and the parentheses of a negative
// amount. A text without a digit is no number.
bool ScanNumber(LPCWSTR text, bool money, NumberScan* scan) {
  if (!text || !*text) return false;
  LPCWSTR currency = HGetFormats()->currency;
  const std::size_t symbolLength = money ? wcslen(currency) : 0;
  for (LPCWSTR p = text; *p; ++p) {
    const WCHAR c = *p;
    if (iswdigit(c)) {
      ++scan->digits;
      if (scan->separator) ++scan->decimals;
    } else if (symbolLength && c == currency[0]) {
      if (_wcsnicmp(p + 1, currency + 1, symbolLength - 1) != 0) return false;
      ++scan->currencies;
      p += symbolLength - 1;
    } else if (c == u'.' || c == u',') {
      if (scan->separator) return false;
      scan->separator = true;
    } else if (money && c == u'(') {
      if (scan->open || scan->digits || scan->separator) return false;
      scan->open = true;
    } else if (money && c == u')') {
      if (scan->close || !scan->open || !scan->digits) return false;
      scan->close = true;
    } else if (c == u'+' || c == u'-') {
      if (scan->sign || scan->digits || scan->separator) return false;
      scan->sign = true;
      scan->plus = c == u'+';
    } else if (!iswspace(c)) {
      return false;
    }
  }
  return scan->digits > 0;
}

// The digit groups of a date or time text and the separators between them.
struct Groups {
  LONG value[3]{};
  int digits[3]{};
  int separators = 0;

  void AddDigit(WCHAR c) {
    value[separators] = value[separators] * 10 + (c - u'0');
    ++digits[separators];
  }
  // At least one separator, and a digit in every group.
  bool Complete() const {
    if (separators == 0) return false;
    for (int i = 0; i <= separators; ++i) {
      if (digits[i] == 0) return false;
    }
    return true;
  }
};

bool SplitDate(LPCWSTR text, WCHAR separator, Groups* groups) {
  for (LPCWSTR p = text; *p; ++p) {
    if (*p == separator) {
      if (++groups->separators > 2) return false;
    } else if (iswdigit(*p)) {
      if (groups->digits[groups->separators] == kMaxGroupDigits) return false;
      groups->AddDigit(*p);
    } else if (!iswspace(*p)) {
      return false;
    }
  }
  return groups->Complete();
}

// One reading of the groups: the group of the month, the day and the year, -1 for the day 1
// or the current year.
struct DateReading {
  int month;
  int day;
  int year;
  const char16_t* shortName;
  const char16_t* longName;
};
constexpr DateReading kReadings[7] = {
    {0, 1, -1, u"m/d", u"m/d"},          {1, 0, -1, u"d/m", u"d/m"},
    {1, -1, 0, u"yy/m", u"yyyy/m"},      {0, -1, 1, u"m/yy", u"m/yyyy"},
    {0, 1, 2, u"m/d/yy", u"m/d/yyyy"},   {1, 0, 2, u"d/m/yy", u"d/m/yyyy"},
    {1, 2, 0, u"yy/m/d", u"yyyy/m/d"},
};

int CurrentYear() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now.wYear;
}

bool TryReading(const Groups& groups, const DateReading& reading, HDateTime* record) {
  const LONG month = groups.value[reading.month];
  const LONG day = reading.day < 0 ? 1 : groups.value[reading.day];
  const LONG year = reading.year < 0 ? CurrentYear() : groups.value[reading.year];
  if (day >= 32 || month >= 13 || year > 32767) return false;
  *record = HDateTime{};
  record->year = static_cast<SHORT>(year);
  record->month = static_cast<BYTE>(month);
  record->day = static_cast<BYTE>(day);
  return HDateTimeNormalize(record, TRUE, reading.year >= 0, TRUE, reading.day >= 0) != 0;
}

void SetDate(HXVal* value, const HDateTime& record) {
  double number = 0.0;
  HDateTimeToValue(&record, &number, u'u');
  SetNumber(value, HXV_DATE, number);
}

// The time text's groups and the place of its AM or PM designator (null: none).
bool SplitTime(LPCWSTR text, Groups* groups, LPCWSTR* mark) {
  const HIntl* intl = HGetFormats();
  const WCHAR am = towlower(intl->am[0]);
  const WCHAR pm = towlower(intl->pm[0]);
  const WCHAR am2 = am ? towlower(intl->am[1]) : 0;
  const WCHAR pm2 = pm ? towlower(intl->pm[1]) : 0;
  for (LPCWSTR p = text; *p; ++p) {
    const WCHAR lower = towlower(*p);
    if (*p == intl->timeSeparator) {
      if (++groups->separators > 2) return false;
    } else if (iswdigit(*p)) {
      if (groups->digits[groups->separators] < kMaxGroupDigits) groups->AddDigit(*p);
    } else if (iswspace(*p)) {
    } else if (lower && (lower == am || lower == pm)) {
      if (!*mark) *mark = p;
    } else if (!lower || (lower != am2 && lower != pm2)) {
      return false;
    }
  }
  return groups->Complete();
}

// The hour behind the designator: PM adds 12 below 12, AM makes 12 the hour 0.
LONG DesignatedHour(LONG hour, LPCWSTR mark) {
  while (iswspace(*mark)) ++mark;
  const WCHAR lower = towlower(*mark);
  if (lower == towlower(HGetFormats()->pm[0])) return hour < 12 ? hour + 12 : hour;
  return hour == 12 ? 0 : hour;
}

int ParseEntryWith(LPCWSTR text, HXVal* value, LPWSTR format, bool plainNumberOnly) {
  if (format) format[0] = 0;
  value->type = HXV_EMPTY;
  std::memset(value->data.bytes, 0, sizeof value->data.bytes);
  LPCWSTR entry = text ? text : u"";
  const bool recognised = plainNumberOnly ? HXParsePlainNumber(entry, format, value)
                                          : HXParseNumber(entry, format, value) || HXParseDate(entry, format, value) ||
                                                HXParseTime(entry, format, value) || HXParseBool(entry, format, value);
  if (!recognised) {
    value->type = HXV_TEXT;
    value->data.text = hstrdup(entry);
  }
  return 0;
}

}  // namespace

int HXParseEntry(LPCWSTR text, HXVal* value, LPWSTR format) { return ParseEntryWith(text, value, format, false); }

int HXParseNumberEntry(LPCWSTR text, HXVal* value, LPWSTR format) {
  return ParseEntryWith(text, value, format, true);
}

int HXParseNumber(LPCWSTR text, LPWSTR format, HXVal* value) {
  NumberScan scan;
  if (!ScanNumber(text, true, &scan)) return 0;
  if (format) {
    std::u16string name = scan.plus ? u"+" : u"";
    if (scan.currencies) name += HGetFormats()->currency;
    name += u"*0.";
    name.append(static_cast<std::size_t>(std::max(scan.decimals, kMinDecimalPlaces)), u'#');
    WriteFormat(format, name);
  }
  const double number = HParseNumber(text);
  SetNumber(value, scan.separator ? HXV_NUMBER : HXV_INTEGER, scan.open && scan.close ? -number : number);
  return 1;
}

int HXParsePlainNumber(LPCWSTR text, LPWSTR, HXVal* value) {
  NumberScan scan;
  if (!ScanNumber(text, false, &scan)) return 0;
  SetNumber(value, scan.separator ? HXV_NUMBER : HXV_INTEGER, HParseNumber(text));
  return 1;
}

int HXParseDate(LPCWSTR text, LPWSTR format, HXVal* value) {
  Groups groups;
  if (!text || !*text || !SplitDate(text, HGetFormats()->dateSeparator, &groups)) return 0;
  const int first = groups.separators == 1 ? 0 : 4;
  for (int i = first; i < first + (groups.separators == 1 ? 4 : 3); ++i) {
    const DateReading& reading = kReadings[i];
    HDateTime record;
    if (!TryReading(groups, reading, &record)) continue;
    const bool longYear = reading.year >= 0 && groups.value[reading.year] >= 100;
    WriteFormat(format, longYear ? reading.longName : reading.shortName);
    SetDate(value, record);
    return 1;
  }
  return 0;
}

int HXParseTime(LPCWSTR text, LPWSTR format, HXVal* value) {
  Groups groups;
  LPCWSTR mark = nullptr;
  if (!text || !*text || !SplitTime(text, &groups, &mark)) return 0;
  const bool seconds = groups.separators == 2;
  LONG hour = groups.value[0];
  const LONG minute = groups.value[1];
  const LONG second = seconds ? groups.value[2] : 0;
  if (hour > 255 || minute > 255 || second > 255) return 0;
  std::u16string name = groups.digits[0] > 1 ? u"hh:mm" : u"h:mm";
  if (seconds) name += u":ss";
  if (mark) {
    name += u" ap";
    hour = DesignatedHour(hour, mark);
  }
  HDateTime record{};
  record.year = 1899;
  record.month = 12;
  record.day = 30;
  record.hour = static_cast<BYTE>(hour);
  record.minute = static_cast<BYTE>(minute);
  record.second = static_cast<BYTE>(second);
  if (!HTimeCheck(&record, FALSE, FALSE, TRUE, TRUE, TRUE)) return 0;
  WriteFormat(format, name);
  SetDate(value, record);
  return 1;
}

int HXParseBool(LPCWSTR text, LPWSTR, HXVal* value) {
  if (!text || !*text) return 0;
  if (_wcsicmp(text, u"true") == 0 || _wcsicmp(text, u"yes") == 0) {
    SetNumber(value, HXV_BOOL, 1.0);
    return 1;
  }
  if (_wcsicmp(text, u"false") == 0 || _wcsicmp(text, u"no") == 0) {
    SetNumber(value, HXV_BOOL, 0.0);
    return 1;
  }
  return 0;
}
