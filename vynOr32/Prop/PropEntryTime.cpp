/*
 * Turns stored times into text and back. Three entries keep a DWORD of seconds: two read it as a
 * local calendar time since 1970, the third as a plain duration. In the raw state they show the
 * bare number and also accept one. The fourth entry keeps a COleDateTime and formats it with a
 * format string from the resources. Text without the needed separators is dropped without a write,
 * so the old value stays.
 */
#include "vynor/Prop/PropEntryTime.h"

#include <ctime>

#include "platform/afx_time.h"

IMPLEMENT_DYNCREATE(CPropEntryZT_DATETIME, CPropEntryVT_UI4)
IMPLEMENT_DYNCREATE(CPropEntryZT_DATUM, CPropEntryVT_UI4)
IMPLEMENT_DYNCREATE(CPropEntryZT_ZEIT, CPropEntryVT_UI4)
IMPLEMENT_DYNCREATE(CPropEntryZT_DATETIME64, CPropEntryBase)

namespace {

// The date-time format of the OLE date-time member, "%d.%m.%Y %H:%M:%S".
constexpr UINT IDS_DATETIME64_FORMAT = 5698;
// Days from 30 December 1899 to 1 January 1970.
constexpr double kOleDaysTo1970 = 25569.0;

bool RawState(CPropBase* pHolder) { return pHolder && pHolder->GetPropState() == CPropStateGuard::RAW; }

// nEnd is exclusive. _wtol stops at the first character that is no digit and gives 0 when there is
// no number, so bad text in a field is not reported here.
LONG Field(const CString& strText, int nStart, int nEnd) { return _wtol(strText.Mid(nStart, nEnd - nStart).GetString()); }

// The six fields of "d.m.y h:m:s": the first ".", the next "." after it, then " ", ":" and
// ":" each after the one before. False when a separator is missing.
bool SplitDateTime(const CString& strText, LONG fields[6]) {
  const char16_t separators[5] = {u'.', u'.', u' ', u':', u':'};
  int positions[5];
  int nFrom = 0;
  for (int i = 0; i < 5; ++i) {
    positions[i] = strText.Find(separators[i], nFrom);
    if (positions[i] < 0) return false;
    nFrom = positions[i] + 1;
  }
  // For "1.2.2003 4:05:06" the separators are at 1, 3, 8, 10 and 13, which gives the fields 1, 2,
  // 2003, 4, 5 and 6.
  int nStart = 0;
  for (int i = 0; i < 5; ++i) {
    fields[i] = Field(strText, nStart, positions[i]);
    nStart = positions[i] + 1;
  }
  fields[5] = Field(strText, nStart, strText.GetLength());
  return true;
}

// Seconds since 1970 of a local time; fields out of range throw COleException (E_FAIL).
DWORD LocalSeconds(LONG nDay, LONG nMonth, LONG nYear, LONG nHour, LONG nMinute, LONG nSecond) {
  // Callers get a COleException whatever CTime threw. The caught exception is deleted first,
  // because the new throw leaves this block for good.
  try {
    return static_cast<DWORD>(CTime(nYear, nMonth, nDay, nHour, nMinute, nSecond).GetTime());
  } catch (CException* e) {
    e->Delete();
    AfxThrowOleException(E_FAIL);
  }
}

bool LocalFields(DWORD dwSeconds, struct tm& fields) { return CTime(dwSeconds).GetLocalTm(&fields) != nullptr; }

}  // namespace

// ---- CPropEntryZT_DATETIME ----

void CPropEntryZT_DATETIME::GetText(CPropBase* pHolder, CString& strText) {
  const DWORD dwValue = ReadValue(pHolder, 0);
  struct tm t {};
  // A value that has no local calendar form falls back to its decimal number, as in the raw state.
  if (RawState(pHolder) || !LocalFields(dwValue, t)) {
    strText.Format(u"%u", dwValue);
    return;
  }
  // Fields are not padded, so four minutes past seven reads "7:4". tm counts months from 0 and
  // years from 1900, hence the two additions.
  strText.Format(u"%u.%u.%u %u:%u:%u", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
}

void CPropEntryZT_DATETIME::SetText(CPropBase* pHolder, const CString& strText) {
  // Even in the raw state, text with a dot is still read as a date.
  if (RawState(pHolder) && strText.Find(u'.') < 0) {
    CPropEntryVT_UI4::SetText(pHolder, strText);
    return;
  }
  LONG f[6];
  if (!SplitDateTime(strText, f)) return;
  // LocalSeconds throws before WriteChecked is entered, so a bad month or hour leaves the stored
  // value alone.
  WriteChecked(pHolder, LocalSeconds(f[0], f[1], f[2], f[3], f[4], f[5]), 1);
}

bool CPropEntryZT_DATETIME::GetVariant(CPropBase* pHolder, VARIANT* pVar) {
  VariantInit(pVar);
  if (pHolder == nullptr) return false;
  pVar->vt = VT_DATE;
  // A day has 86400 seconds: a value of 43200 becomes 25569.5, noon on 1 January 1970.
  pVar->date = kOleDaysTo1970 + ReadValue(pHolder, 1) / 86400.0;
  return true;
}

// ---- CPropEntryZT_DATUM ----

void CPropEntryZT_DATUM::GetText(CPropBase* pHolder, CString& strText) {
  const DWORD dwValue = ReadValue(pHolder, 0);
  struct tm t {};
  if (RawState(pHolder) || !LocalFields(dwValue, t)) {
    strText.Format(u"%u", dwValue);
    return;
  }
  strText.Format(u"%u.%u.%u", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
}

void CPropEntryZT_DATUM::SetText(CPropBase* pHolder, const CString& strText) {
  const int nFirst = strText.Find(u'.');
  if (RawState(pHolder) && nFirst < 0) {
    CPropEntryVT_UI4::SetText(pHolder, strText);
    return;
  }
  if (nFirst < 0) return;
  const int nLast = strText.ReverseFind(u'.');
  const LONG nDay = Field(strText, 0, nFirst);
  // With a single dot, as in "5.2009", the first and last dot coincide. The month becomes 0, which
  // LocalSeconds rejects with an exception.
  const LONG nMonth = nLast > nFirst ? Field(strText, nFirst + 1, nLast) : 0;
  const LONG nYear = Field(strText, nLast + 1, strText.GetLength());
  WriteChecked(pHolder, LocalSeconds(nDay, nMonth, nYear, 0, 0, 0), 1);
}

// ---- CPropEntryZT_ZEIT ----

void CPropEntryZT_ZEIT::GetText(CPropBase* pHolder, CString& strText) {
  const DWORD dwValue = ReadValue(pHolder, 0);
  if (RawState(pHolder)) {
    strText.Format(u"%u", dwValue);
    return;
  }
  // 90061 seconds split into 1 day and 1 hour, 1 minute, 1 second, shown as "1 01:01:01". The day
  // count appears only when it is not zero.
  const DWORD dwDays = dwValue / 86400, dwHours = dwValue / 3600 % 24, dwMinutes = dwValue / 60 % 60,
              dwSeconds = dwValue % 60;
  if (dwDays != 0)
    strText.Format(u"%u %02u:%02u:%02u", dwDays, dwHours, dwMinutes, dwSeconds);
  else
    strText.Format(u"%02u:%02u:%02u", dwHours, dwMinutes, dwSeconds);
}

void CPropEntryZT_ZEIT::SetText(CPropBase* pHolder, const CString& strText) {
  const int nFirstColon = strText.Find(u':');
  if (RawState(pHolder) && nFirstColon < 0) {
    CPropEntryVT_UI4::SetText(pHolder, strText);
    return;
  }
  if (nFirstColon < 0) return;
  const int nLastColon = strText.ReverseFind(u':');
  int nSpace = strText.Find(u' ');
  // Only a space before the first colon separates days from hours. Without one, nSpace is -1 and
  // the hours start at index 0.
  if (nSpace > nFirstColon) nSpace = -1;
  const LONGLONG nDays = nSpace >= 0 ? Field(strText, 0, nSpace) : 0;
  const LONGLONG nHours = Field(strText, nSpace + 1, nFirstColon);
  // With a single colon the parts are hours and seconds: "1:30" gives 3600 + 30 = 3630.
  const LONGLONG nMinutes = nLastColon > nFirstColon ? Field(strText, nFirstColon + 1, nLastColon) : 0;
  const LONGLONG nSeconds = Field(strText, nLastColon + 1, strText.GetLength());
  // The sum is formed in 64 bits and then cut to a DWORD. Parts are not range checked, so "0:90:0"
  // is stored as 5400.
  WriteChecked(pHolder, static_cast<DWORD>(nDays * 86400 + nHours * 3600 + nMinutes * 60 + nSeconds), 1);
}

// ---- CPropEntryZT_DATETIME64 ----

void CPropEntryZT_DATETIME64::GetText(CPropBase* pHolder, CString& strText) {
  const COleDateTime value = ReadValue(pHolder, 0);
  // On this early return strText keeps what the caller passed in.
  if (value.GetStatus() != COleDateTime::valid || value.GetYear() < 1971) return;
  CString strFormat;
  if (!strFormat.LoadString(IDS_DATETIME64_FORMAT)) AfxThrowOleException(E_FAIL);
  // strftime may read any of these fields, so weekday and day of year are filled too. COleDateTime
  // counts both from 1, tm from 0.
  struct tm t {};
  t.tm_year = value.GetYear() - 1900;
  t.tm_mon = value.GetMonth() - 1;
  t.tm_mday = value.GetDay();
  t.tm_hour = value.GetHour();
  t.tm_min = value.GetMinute();
  t.tm_sec = value.GetSecond();
  t.tm_wday = value.GetDayOfWeek() - 1;
  t.tm_yday = value.GetDayOfYear() - 1;
  char buffer[256];
  // strftime returns 0 when the text does not fit. Building the string from that length gives
  // empty text and never reads an unfinished buffer.
  const size_t nLength = strftime(buffer, sizeof(buffer), CStringA(strFormat).GetString(), &t);
  strText = CString(CStringA(buffer, static_cast<int>(nLength)));
}

void CPropEntryZT_DATETIME64::SetText(CPropBase* pHolder, const CString& strText) {
  LONG f[6];
  if (!SplitDateTime(strText, f)) return;
  COleDateTime value;
  // Fields out of range do not throw here as in the DWORD entries. They make the value invalid,
  // and the setter is still called with it.
  value.SetDateTime(f[2], f[1], f[0], f[3], f[4], f[5]);
  CallSetter(pHolder, value, 1);
}

bool CPropEntryZT_DATETIME64::GetVariant(CPropBase* pHolder, VARIANT* pVar) {
  VariantInit(pVar);
  if (pHolder == nullptr) return false;
  pVar->vt = VT_DATE;
  pVar->date = ReadValue(pHolder, 1).m_dt;
  return true;
}

bool CPropEntryZT_DATETIME64::IsEqual(CPropBase* pHolderA, CPropBase* pHolderB) {
  const COleDateTime a = ReadValue(pHolderA, 0);
  const COleDateTime b = ReadValue(pHolderB, 0);
  if (a.GetStatus() != b.GetStatus()) return false;
  // Two values with the same status other than valid are equal, whatever their m_dt holds.
  return a.GetStatus() != COleDateTime::valid || a.m_dt == b.m_dt;
}

int CPropEntryZT_DATETIME64::Compare(CPropBase* pHolderA, CPropBase* pHolderB) {
  // Where the entry offers choices, dates are not ranked and all holders compare as the same.
  if (GetState().HasChoices()) return 0;
  if (IsEqual(pHolderA, pHolderB)) return 0;
  const COleDateTime a = ReadValue(pHolderA, 0);
  const COleDateTime b = ReadValue(pHolderB, 0);
  // A valid date ranks above one that is not valid, so m_dt is compared only when both are valid.
  const bool bLater = a.GetStatus() == COleDateTime::valid &&
                      (b.GetStatus() != COleDateTime::valid || a.m_dt > b.m_dt);
  return bLater ? 1 : -1;
}

tagPropError CPropEntryZT_DATETIME64::CopyValue(CPropBase* pSource, CPropBase* pTarget) {
  COleDateTime value;
  int nArg = 1;
  // The value is copied as a date and not as text, so the year limit of GetText does not apply.
  CallGetter(pSource, value, nullptr, nArg);
  return CallSetter(pTarget, value, nArg);
}
