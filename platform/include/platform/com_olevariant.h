// The framework's automation values: COleVariant (a VARIANT that owns its value),
// COleDateTime and COleDateTimeSpan (OLE dates with a validity status).
#pragma once

#include "platform/afx_array.h"
#include "platform/afx_string.h"
#include "platform/variant.h"

class COleDateTime;

typedef const VARIANT* LPCVARIANT;

// A VARIANT that clears itself. Conversions that fail throw COleException.
class COleVariant : public tagVARIANT {
 public:
  COleVariant() { VariantInit(this); }
  COleVariant(const VARIANT& varSrc);  // NOLINT: converting, as the framework's
  COleVariant(LPCVARIANT pSrc);        // NOLINT
  COleVariant(const COleVariant& varSrc);
  COleVariant(LPCTSTR lpszSrc);  // NOLINT
  // vtSrc must be VT_BSTR.
  COleVariant(LPCTSTR lpszSrc, VARTYPE vtSrc);
  COleVariant(const CString& strSrc);  // NOLINT
  COleVariant(BYTE nSrc);              // NOLINT
  // vtSrc VT_I2 or VT_BOOL.
  COleVariant(short nSrc, VARTYPE vtSrc = VT_I2);  // NOLINT
  // vtSrc VT_I4, VT_ERROR or VT_BOOL.
  COleVariant(LONG lSrc, VARTYPE vtSrc = VT_I4);  // NOLINT
  COleVariant(LONGLONG nSrc);                     // NOLINT
  COleVariant(ULONGLONG nSrc);                    // NOLINT
  COleVariant(float fltSrc);                      // NOLINT
  // vtSrc VT_R8 or VT_DATE.
  COleVariant(double dblSrc, VARTYPE vtSrc = VT_R8);  // NOLINT
  COleVariant(const COleDateTime& dateSrc);           // NOLINT
  // A one-dimensional VT_UI1 array of the bytes.
  COleVariant(const CByteArray& arrSrc);  // NOLINT
  ~COleVariant() { VariantClear(this); }

  COleVariant& operator=(const VARIANT& varSrc);
  COleVariant& operator=(const COleVariant& varSrc);
  COleVariant& operator=(LPCVARIANT pSrc);
  COleVariant& operator=(LPCTSTR lpszSrc);
  COleVariant& operator=(const CString& strSrc);
  COleVariant& operator=(BYTE nSrc);
  COleVariant& operator=(short nSrc);  // keeps VT_BOOL when it holds one
  COleVariant& operator=(LONG lSrc);   // keeps VT_ERROR or VT_BOOL when it holds one
  COleVariant& operator=(LONGLONG nSrc);
  COleVariant& operator=(ULONGLONG nSrc);
  COleVariant& operator=(float fltSrc);
  COleVariant& operator=(double dblSrc);  // keeps VT_DATE when it holds one
  COleVariant& operator=(const COleDateTime& dateSrc);
  COleVariant& operator=(const CByteArray& arrSrc);

  // Same type and value (texts and arrays by content, interfaces by pointer).
  bool operator==(const VARIANT& varSrc) const;
  bool operator==(LPCVARIANT pSrc) const { return *this == *pSrc; }
  bool operator==(const COleVariant& varSrc) const { return *this == static_cast<const VARIANT&>(varSrc); }
  bool operator!=(const VARIANT& varSrc) const { return !(*this == varSrc); }
  bool operator!=(const COleVariant& varSrc) const { return !(*this == varSrc); }

  operator LPVARIANT() { return this; }
  operator LPCVARIANT() const { return this; }

  void Clear();
  // Converts pSrc (or this value) into this variant of type vartype.
  void ChangeType(VARTYPE vartype, LPVARIANT pSrc = nullptr);
  // Takes varSrc's value, leaving varSrc VT_EMPTY.
  void Attach(VARIANT& varSrc);
  // Hands the value over, leaving this VT_EMPTY.
  VARIANT Detach();
  void SetString(LPCTSTR lpszSrc, VARTYPE vtSrc);
  // The bytes of a VT_ARRAY | VT_UI1 value; throws COleException (DISP_E_TYPEMISMATCH) otherwise.
  void GetByteArrayFromVariantArray(CByteArray& bytes) const;
};

// A span between two dates, in days (with the fraction for the time).
class COleDateTimeSpan {
 public:
  enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTimeSpan() = default;
  COleDateTimeSpan(double dblSpanSrc) : m_span(dblSpanSrc) {}  // NOLINT
  COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

  void SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);
  DateTimeSpanStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeSpanStatus status) { m_status = status; }

  double GetTotalDays() const { return m_span; }
  double GetTotalHours() const { return m_span * 24; }
  double GetTotalMinutes() const { return m_span * 24 * 60; }
  double GetTotalSeconds() const { return m_span * 24 * 60 * 60; }
  // The parts of the span rounded to the second (negative for a negative span).
  LONG GetDays() const;
  LONG GetHours() const;
  LONG GetMinutes() const;
  LONG GetSeconds() const;

  operator double() const { return m_span; }
  COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
  COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
  COleDateTimeSpan operator-() const;
  COleDateTimeSpan& operator+=(const COleDateTimeSpan& other) { return *this = *this + other; }
  COleDateTimeSpan& operator-=(const COleDateTimeSpan& other) { return *this = *this - other; }
  bool operator==(const COleDateTimeSpan& other) const { return m_status == other.m_status && m_span == other.m_span; }
  bool operator!=(const COleDateTimeSpan& other) const { return !(*this == other); }
  bool operator<(const COleDateTimeSpan& other) const { return m_span < other.m_span; }
  bool operator>(const COleDateTimeSpan& other) const { return m_span > other.m_span; }
  bool operator<=(const COleDateTimeSpan& other) const { return m_span <= other.m_span; }
  bool operator>=(const COleDateTimeSpan& other) const { return m_span >= other.m_span; }

  double m_span = 0;
  DateTimeSpanStatus m_status = valid;

 private:
  LONG TotalSeconds() const;
};

// An OLE date (days since 1899-12-30) with a status: valid, invalid (a failed setting or
// calculation, or a date outside 100-01-01 … 9999-12-31) or null.
class COleDateTime {
 public:
  enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

  COleDateTime() = default;
  COleDateTime(DATE dtSrc);               // NOLINT
  COleDateTime(const VARIANT& varSrc);    // NOLINT: converted to VT_DATE, invalid when it cannot be
  COleDateTime(const SYSTEMTIME& stSrc);  // NOLINT
  COleDateTime(const FILETIME& ftSrc);    // NOLINT: a UTC file time, converted to local time
  COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
  COleDateTime(WORD wDosDate, WORD wDosTime);

  // Now, in local time.
  static COleDateTime GetCurrentTime();

  DateTimeStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeStatus status) { m_status = status; }
  // 0 when set, 1 (and status invalid) for invalid fields.
  int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
  int SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }
  int SetTime(int nHour, int nMin, int nSec) { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }

  bool GetAsSystemTime(SYSTEMTIME& st) const;
  // The fields rounded to the second; -1 (AFX_OLE_DATETIME_ERROR) when the date is not valid.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 Sunday … 7 Saturday
  int GetDayOfYear() const;  // 1 … 366

  operator DATE() const { return m_dt; }
  COleDateTime& operator=(DATE dtSrc);
  COleDateTime& operator=(const VARIANT& varSrc);
  COleDateTime& operator=(const SYSTEMTIME& stSrc);

  // Dates compare by their position in time (negative dates count their fraction forward).
  bool operator==(const COleDateTime& other) const;
  bool operator!=(const COleDateTime& other) const { return !(*this == other); }
  bool operator<(const COleDateTime& other) const;
  bool operator>(const COleDateTime& other) const { return other < *this; }
  bool operator<=(const COleDateTime& other) const { return !(other < *this); }
  bool operator>=(const COleDateTime& other) const { return !(*this < other); }

  COleDateTime operator+(const COleDateTimeSpan& span) const;
  COleDateTime operator-(const COleDateTimeSpan& span) const;
  COleDateTime& operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
  COleDateTime& operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }
  COleDateTimeSpan operator-(const COleDateTime& other) const;

  // The date's text as VarBstrFromDate writes it (flags VAR_DATEVALUEONLY, VAR_TIMEVALUEONLY);
  // empty for a null date, "Invalid DateTime" for an invalid one.
  CString Format(DWORD dwFlags = 0, LCID lcid = LOCALE_USER_DEFAULT) const;
  // Reads a date and/or time text (VarDateFromStr); false and status invalid when it is none.
  bool ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags = 0, LCID lcid = LOCALE_USER_DEFAULT);

  DATE m_dt = 0;
  DateTimeStatus m_status = valid;
};

#define AFX_OLE_DATETIME_ERROR (-1)
