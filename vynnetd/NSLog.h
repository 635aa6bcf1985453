// The network service's log records: module 1 ("Net"), kind 'L', text field 39, written only
// when a sink exists and lets the level through.
#pragma once

#include "platform/framework.h"
#include "platform/oaidl.h"

// Levels the service uses.
inline constexpr BYTE NSLOG_ERROR = 1;
inline constexpr BYTE NSLOG_WARNING = 2;
inline constexpr BYTE NSLOG_START = 32;
inline constexpr BYTE NSLOG_INFO = 64;

void NSLog(BYTE byLevel, LPCWSTR pszText);
// Whether a record of the level would be written; lets callers skip formatting.
bool NSLogWanted(BYTE byLevel);

// A string variant's text for a log argument, without a copy; "" for any other variant.
inline LPCWSTR NSLogText(const VARIANT& var) { return var.vt == VT_BSTR && var.bstrVal ? var.bstrVal : u""; }

// The text formatted with the device's rules, only when the level is wanted.
template <class... Args>
void NSLogF(BYTE byLevel, LPCWSTR pszFormat, Args... args) {
  if (!NSLogWanted(byLevel)) return;
  CString text;
  text.Format(pszFormat, args...);
  NSLog(byLevel, text.GetString());
}
