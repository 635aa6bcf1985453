// Typed values (class and subtype letters) as text and back: numbers with the library's
// number format language ("*0.*", "0.00", "#0", a section for negative values), booleans with
// a two-word list ("TRUE;FALSE"), single characters, plain and masked text. Date and time
// classes go through HDate.h.
#pragma once

#include "platform/types.h"

// The parsed form of one section of a number format.
struct HNumFormat {
  BYTE sectionLength;  // integer length + fraction length
  BYTE intLength;
  BYTE intPlaces;  // "0", "#" and "*"
  BYTE intZeros;
  signed char intLimit;  // -1 after a "*"
  BYTE intLiterals;
  BYTE fracLength;  // from the "." on
  BYTE fracPlaces;
  BYTE fracZeros;
  signed char decimals;  // -1 after a "*"
  BYTE fracLiterals;     // the "." included
  WORD flags;
};

// flags bit 0: a minus sign goes in front of the integer part.
constexpr WORD kHNumMinus = 0x0001;

int HValueToText(const void* value, WCHAR cls, WCHAR sub, LPCWSTR format, LPWSTR output, int size,
                 int* negative, BOOL edit);
// 1 on error; 0 on success or when destination or text is null.
int HTextToValue(void* destination, WCHAR cls, WCHAR sub, LPCWSTR format, LPCWSTR text, BOOL edit);
double HNumToDouble(const void* value, WCHAR sub);
int HDoubleToNum(void* destination, WCHAR sub, double x);
double HTextToDouble(LPCWSTR text);
// The length written; 0 when the output is null, size < 2 or the number does not fit (the
// output then holds size − 1 "#").
int HDoubleToText(double x, LPCWSTR format, LPWSTR output, int size, BOOL edit);
LPCWSTR HNumFormatParse(LPCWSTR format, BOOL negative, BOOL edit, HNumFormat* parsed);
int HValueIsTrue(WCHAR sub, const void* value);
int HValueSetInt(WCHAR sub, void* destination, int v);
int HBoolText(BOOL on, LPCWSTR list, LPWSTR output, int size);
int HBoolParse(LPCWSTR list, LPCWSTR text);
// Applies the mask (strip 0) or takes the typed characters out of a masked text (strip 1).
int HMaskFormat(LPCWSTR text, LPCWSTR mask, LPWSTR output, int size, BOOL strip);

// The limit conversions of the typed controls: the classes n and c through the numeric value,
// the date classes a, d and t through the date's double form (days since 30 December 1899);
// 1 when converted, 0 (nothing written) for the other classes.
int HDoubleToValue(double x, void* value, WCHAR cls, WCHAR sub);
int HValueToDouble(double* x, const void* value, WCHAR cls, WCHAR sub);

// Character classes of the input rules and the masks.
BOOL HIsNumberChar(WCHAR c);

// The names the spreadsheet table calls.
inline double HValueToDouble(const void* value, WCHAR sub) { return value ? HNumToDouble(value, sub) : 0.0; }
inline int HDoubleToValue(void* destination, WCHAR sub, double x) { return HDoubleToNum(destination, sub, x); }
inline double HParseNumber(LPCWSTR text) { return HTextToDouble(text); }
inline int HFormatNumber(double x, LPCWSTR format, LPWSTR output, int size, BOOL edit) {
  return HDoubleToText(x, format, output, size, edit);
}
// A date/time of the kind and storage letters as text (the spreadsheet table's date formatter).
inline int HFormatDate(const void* value, WCHAR cls, WCHAR sub, LPCWSTR format, LPWSTR output, int size, BOOL edit) {
  return HValueToText(value, cls, sub, format, output, size, nullptr, edit);
}
inline int HFormatBool(BOOL on, LPCWSTR list, LPWSTR output, int size) { return HBoolText(on, list, output, size); }
inline int HDLTextToValue(void* destination, WCHAR cls, WCHAR sub, LPCWSTR format, LPCWSTR text, BOOL edit) {
  return HTextToValue(destination, cls, sub, format, text, edit);
}
