// Dates and times of the widget library: the library-wide format settings, the format
// language ("mm/dd/yyyy", "h:mm:ss", names, AM/PM, literals), parsing, formatting, validity
// checks and the conversions between the date record and each stored subtype. Month and
// weekday names are German.
#pragma once

#include "platform/types.h"

// The working form of every date and time value (10 bytes, the subtype "D").
struct HDateTime {
  SHORT year;
  BYTE month;  // 1–12
  BYTE day;    // 1–31
  BYTE hour;
  BYTE minute;
  BYTE second;
  BYTE unused;
  WORD milliseconds;
};
static_assert(sizeof(HDateTime) == 10);

// The format settings, one record for the whole library.
struct HIntl {
  WCHAR dateFormat[16];  // lower case
  WCHAR timeFormat[16];  // lower case
  WCHAR timeSeparator;
  WCHAR dateSeparator;
  WCHAR spare[2];
  WCHAR am[4];
  WCHAR pm[4];
  WCHAR currency[8];
};

// Room for any effective format: both formats, a space and a doubled year.
constexpr int kHEffectiveFormatSize = 48;

LPWSTR HInitFormats();
HIntl* HGetFormats();
BOOL HSetDateSep(WCHAR separator);
BOOL HSetTimeSep(WCHAR separator);
BOOL HSetDateFormat(LPCWSTR format);
BOOL HSetTimeFormat(LPCWSTR format);

// The settings' formats reduced to the parts the user format names (all of them for an
// empty one), at most size − 1 characters.
void HDateFormatReduce(LPCWSTR userFormat, BOOL wantDate, BOOL wantTime, LPWSTR output,
                       int size = kHEffectiveFormatSize);
int HDateParse(HDateTime* record, LPCWSTR text, LPCWSTR userFormat, BOOL wantDate, BOOL wantTime);
int HDateFormat(const HDateTime* record, LPCWSTR userFormat, LPWSTR output, int size, BOOL useSettings,
                BOOL wantDate, BOOL wantTime);
// The display picture of a format: one letter per shown character (y year, m month or minute,
// d day, h hour, s second, f fraction, a AM/PM; n a month's and w a weekday's name), the
// separators and literals as they are shown. Answers the length.
int HDateTimePicture(LPCWSTR format, BOOL wantDate, BOOL wantTime, LPWSTR output, int size);
int HDateCheck(HDateTime* record, BOOL fix, BOOL checkYear, BOOL checkMonth, BOOL checkDay);
int HTimeCheck(HDateTime* record, BOOL fix, BOOL twelveHour, BOOL checkHour, BOOL checkMinute, BOOL checkSecond);
int HDateToTyped(const HDateTime* record, void* destination, WCHAR sub);
int HTypedToDate(HDateTime* record, const void* source, WCHAR sub);

LONG HDateToJulian(int year, int month, int day);
void HJulianToDate(LONG julian, int* year, int* month, int* day);
LONG HTimeToMs(int hour, int minute, int second, int milliseconds);
void HMsToTime(LONG ms, int* hour, int* minute, int* second, int* milliseconds);

void HStopwatchStart();
// The milliseconds since HStopwatchStart.
DWORD HStopwatchStop();

// The names the spreadsheet table calls.
inline int HDateTimeNormalize(HDateTime* record, BOOL fix, BOOL year, BOOL month, BOOL day) {
  return HDateCheck(record, fix, year, month, day);
}
inline int HValueToDateTime(HDateTime* record, const void* source, WCHAR sub) {
  return HTypedToDate(record, source, sub);
}
inline int HDateTimeToValue(const HDateTime* record, void* destination, WCHAR sub) {
  return HDateToTyped(record, destination, sub);
}
