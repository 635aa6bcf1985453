// Entry recognition of the spreadsheet table: text typed or pasted into a cell becomes a
// number, a date, a time or a truth value when it reads as one, else it stays text. The
// widget library's format settings give the date and time separators, the AM and PM
// designators and the currency symbol.
#pragma once

#include "platform/types.h"
#include "vynor/XtWinLib/hxval.h"

// Room for every format name the recognisers write; longer names are cut.
constexpr int kHXEntryFormatSize = 64;

// Fill the value (its type and data; param, col and row stay) from the text: a number, a date,
// a time or a truth value, else a copy of the text. A format buffer of kHXEntryFormatSize
// characters, when given, receives the display format of what was recognised. Always 0.
int HXParseEntry(LPCWSTR text, HXVal* value, LPWSTR format);
// The same with a plain number as the only kind recognised.
int HXParseNumberEntry(LPCWSTR text, HXVal* value, LPWSTR format);

// Each gives 1 and fills the value when the text is of its kind, else 0 and the value stays.
int HXParseNumber(LPCWSTR text, LPWSTR format, HXVal* value);
int HXParsePlainNumber(LPCWSTR text, LPWSTR format, HXVal* value);
int HXParseDate(LPCWSTR text, LPWSTR format, HXVal* value);
int HXParseTime(LPCWSTR text, LPWSTR format, HXVal* value);
int HXParseBool(LPCWSTR text, LPWSTR format, HXVal* value);
