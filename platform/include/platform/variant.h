// VARIANT, the automation value: a 16-bit type code, three reserved words and an 8-byte value
// part, 16 bytes in all. Its value types (CY, DATE, DECIMAL, VARIANT_BOOL) and the functions
// that initialise, clear, copy and convert variants.
#pragma once

#include "platform/bstr.h"
#include "platform/types.h"
#include "platform/unknwn.h"
#include "platform/winerror.h"

typedef unsigned short VARTYPE;

enum VARENUM {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_HRESULT = 25,
  VT_PTR = 26,
  VT_SAFEARRAY = 27,
  VT_CARRAY = 28,
  VT_USERDEFINED = 29,
  VT_LPSTR = 30,
  VT_LPWSTR = 31,
  VT_RECORD = 36,
  VT_INT_PTR = 37,
  VT_UINT_PTR = 38,
  VT_FILETIME = 64,
  VT_BLOB = 65,
  VT_STREAM = 66,
  VT_STORAGE = 67,
  VT_STREAMED_OBJECT = 68,
  VT_STORED_OBJECT = 69,
  VT_BLOB_OBJECT = 70,
  VT_CF = 71,
  VT_CLSID = 72,
  VT_VERSIONED_STREAM = 73,
  VT_BSTR_BLOB = 0x0fff,
  VT_VECTOR = 0x1000,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_RESERVED = 0x8000,
  VT_ILLEGAL = 0xffff,
  VT_ILLEGALMASKED = 0x0fff,
  VT_TYPEMASK = 0x0fff
};

typedef SHORT VARIANT_BOOL;
#define VARIANT_TRUE (static_cast<VARIANT_BOOL>(-1))
#define VARIANT_FALSE (static_cast<VARIANT_BOOL>(0))

// Days since 1899-12-30; the fraction is the time of day (for negative dates it still counts
// forward from that day's midnight: -1.25 is 1899-12-29 06:00).
typedef double DATE;

// Currency: a 64-bit integer scaled by 10 000.
union tagCY {
  struct {
    ULONG Lo;
    LONG Hi;
  };
  LONGLONG int64;
};
typedef tagCY CY;
typedef CY* LPCY;

// Decimal: a 96-bit unsigned integer divided by 10^scale (0..28), with a sign.
struct tagDEC {
  USHORT wReserved;
  union {
    struct {
      BYTE scale;
      BYTE sign;
    };
    USHORT signscale;
  };
  ULONG Hi32;
  union {
    struct {
      ULONG Lo32;
      ULONG Mid32;
    };
    ULONGLONG Lo64;
  };
};
typedef tagDEC DECIMAL;
typedef DECIMAL* LPDECIMAL;
#define DECIMAL_NEG (static_cast<BYTE>(0x80))
#define DECIMAL_SETZERO(dec) \
  do {                       \
    (dec).Lo64 = 0;          \
    (dec).Hi32 = 0;          \
    (dec).signscale = 0;     \
  } while (0)

struct tagSAFEARRAY;
typedef tagSAFEARRAY SAFEARRAY;
typedef SAFEARRAY* LPSAFEARRAY;

struct tagVARIANT {
  union {
    struct {
      VARTYPE vt;
      WORD wReserved1;
      WORD wReserved2;
      WORD wReserved3;
      union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        BYTE* pbVal;
        SHORT* piVal;
        LONG* plVal;
        LONGLONG* pllVal;
        FLOAT* pfltVal;
        DOUBLE* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        CY* pcyVal;
        DATE* pdate;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        tagVARIANT* pvarVal;
        PVOID byref;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        ULONGLONG ullVal;
        INT intVal;
        UINT uintVal;
        DECIMAL* pdecVal;
        CHAR* pcVal;
        USHORT* puiVal;
        ULONG* pulVal;
        ULONGLONG* pullVal;
        INT* pintVal;
        UINT* puintVal;
      };
    };
    DECIMAL decVal;
  };
};
typedef VARIANT* LPVARIANT;
typedef VARIANTARG* LPVARIANTARG;

#define V_VT(X) ((X)->vt)
#define V_UNION(X, Y) ((X)->Y)
#define V_ISBYREF(X) (V_VT(X) & VT_BYREF)
#define V_ISARRAY(X) (V_VT(X) & VT_ARRAY)
#define V_ISVECTOR(X) (V_VT(X) & VT_VECTOR)
#define V_NONE(X) V_I2(X)
#define V_I1(X) V_UNION(X, cVal)
#define V_I1REF(X) V_UNION(X, pcVal)
#define V_UI1(X) V_UNION(X, bVal)
#define V_UI1REF(X) V_UNION(X, pbVal)
#define V_I2(X) V_UNION(X, iVal)
#define V_I2REF(X) V_UNION(X, piVal)
#define V_UI2(X) V_UNION(X, uiVal)
#define V_UI2REF(X) V_UNION(X, puiVal)
#define V_I4(X) V_UNION(X, lVal)
#define V_I4REF(X) V_UNION(X, plVal)
#define V_UI4(X) V_UNION(X, ulVal)
#define V_UI4REF(X) V_UNION(X, pulVal)
#define V_I8(X) V_UNION(X, llVal)
#define V_I8REF(X) V_UNION(X, pllVal)
#define V_UI8(X) V_UNION(X, ullVal)
#define V_UI8REF(X) V_UNION(X, pullVal)
#define V_INT(X) V_UNION(X, intVal)
#define V_INTREF(X) V_UNION(X, pintVal)
#define V_UINT(X) V_UNION(X, uintVal)
#define V_UINTREF(X) V_UNION(X, puintVal)
#define V_R4(X) V_UNION(X, fltVal)
#define V_R4REF(X) V_UNION(X, pfltVal)
#define V_R8(X) V_UNION(X, dblVal)
#define V_R8REF(X) V_UNION(X, pdblVal)
#define V_CY(X) V_UNION(X, cyVal)
#define V_CYREF(X) V_UNION(X, pcyVal)
#define V_DATE(X) V_UNION(X, date)
#define V_DATEREF(X) V_UNION(X, pdate)
#define V_BSTR(X) V_UNION(X, bstrVal)
#define V_BSTRREF(X) V_UNION(X, pbstrVal)
#define V_DISPATCH(X) V_UNION(X, pdispVal)
#define V_DISPATCHREF(X) V_UNION(X, ppdispVal)
#define V_ERROR(X) V_UNION(X, scode)
#define V_ERRORREF(X) V_UNION(X, pscode)
#define V_BOOL(X) V_UNION(X, boolVal)
#define V_BOOLREF(X) V_UNION(X, pboolVal)
#define V_UNKNOWN(X) V_UNION(X, punkVal)
#define V_UNKNOWNREF(X) V_UNION(X, ppunkVal)
#define V_VARIANTREF(X) V_UNION(X, pvarVal)
#define V_ARRAY(X) V_UNION(X, parray)
#define V_ARRAYREF(X) V_UNION(X, pparray)
#define V_BYREF(X) V_UNION(X, byref)
#define V_DECIMAL(X) ((X)->decVal)
#define V_DECIMALREF(X) V_UNION(X, pdecVal)

// Conversion flags of VariantChangeType(Ex).
#define VARIANT_NOVALUEPROP 0x01     // do not read an object's value property
#define VARIANT_ALPHABOOL 0x02       // VT_BOOL to text as "True"/"False" instead of "-1"/"0"
#define VARIANT_NOUSEROVERRIDE 0x04  // use the locale's defaults, not the user's settings
#define VARIANT_CALENDAR_HIJRI 0x08
#define VARIANT_LOCALBOOL 0x10       // VT_BOOL to text in the locale's language
// Flags of the Var*From* functions.
#define VAR_TIMEVALUEONLY 0x01
#define VAR_DATEVALUEONLY 0x02
#define VAR_VALIDDATE 0x04
#define VAR_CALENDAR_HIJRI 0x08
#define VAR_LOCALBOOL 0x10
#define VAR_FORMAT_NOSUBSTITUTE 0x20
#define VAR_FOURDIGITYEARS 0x40

#ifndef LOCALE_USER_DEFAULT
#define LOCALE_USER_DEFAULT 0x0400
#endif
#ifndef LOCALE_SYSTEM_DEFAULT
#define LOCALE_SYSTEM_DEFAULT 0x0800
#endif
#ifndef LOCALE_NEUTRAL
#define LOCALE_NEUTRAL 0x0000
#endif
#ifndef LOCALE_NOUSEROVERRIDE
#define LOCALE_NOUSEROVERRIDE 0x80000000u
#endif

void VariantInit(VARIANTARG* pvarg);
// Releases what the variant owns (text, interface, array) and leaves VT_EMPTY. A by-reference
// variant owns nothing. DISP_E_BADVARTYPE for a type a variant cannot hold; DISP_E_ARRAYISLOCKED
// for a locked array; the variant is then left as it was.
HRESULT VariantClear(VARIANTARG* pvarg);
// Deep copy into a cleared destination; a by-reference source is copied as the same reference.
HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);
// As VariantCopy, but a by-reference source gives a copy of the value it refers to.
HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc);

// Converts to vt; the source may be the destination. The conversion rules are those of the
// en-US locale whatever lcid is given: '.' decimal point, ',' thousands separator,
// "M/d/yyyy h:mm:ss AM" dates. DISP_E_TYPEMISMATCH when the value cannot be converted,
// DISP_E_OVERFLOW when it does not fit, DISP_E_BADVARTYPE for an unknown type. On failure
// the destination is unchanged.
HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt);
HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags,
                            VARTYPE vt);

// Single-value conversions with the same rules. Text inputs are null-terminated.
HRESULT VarI1FromStr(const OLECHAR* strIn, LCID lcid, ULONG dwFlags, CHAR* pcOut);
HRESULT VarUI1FromStr(const OLECHAR* strIn, LCID lcid, ULONG dwFlags, BYTE* pbOut);
HRESULT VarI2FromStr(const OLECHAR* strIn, LCID lcid, ULONG dwFlags, SHORT* psOut);
HRESULT VarUI2FromStr(const OLECHAR* strIn, LCID lcid, ULONG dwFlags, USHORT* puiOut);
HRESULT VarI4FromStr(const OLECHAR* strIn, LCID lcid, ULONG dwFlags, LONG* plOut);
HRESULT VarUI4FromStr(const OLECHAR* strIn, LCID lcid, ULONG dwFlags, ULONG* pulOut);
HRESULT VarI8FromStr(const OLECHAR* strIn, LCID lcid, ULONG dwFlags, LONGLONG* pi64Out);
HRESULT VarUI8FromStr(const OLECHAR* strIn, LCID lcid, ULONG dwFlags, ULONGLONG* pui64Out);
HRESULT VarR4FromStr(const OLECHAR* strIn, LCID lcid, ULONG dwFlags, FLOAT* pfltOut);
HRESULT VarR8FromStr(const OLECHAR* strIn, LCID lcid, ULONG dwFlags, DOUBLE* pdblOut);
HRESULT VarCyFromStr(const OLECHAR* strIn, LCID lcid, ULONG dwFlags, CY* pcyOut);
HRESULT VarDecFromStr(const OLECHAR* strIn, LCID lcid, ULONG dwFlags, DECIMAL* pdecOut);
HRESULT VarBoolFromStr(const OLECHAR* strIn, LCID lcid, ULONG dwFlags, VARIANT_BOOL* pboolOut);
// dwFlags: VAR_TIMEVALUEONLY, VAR_DATEVALUEONLY drop the date or the time.
HRESULT VarDateFromStr(const OLECHAR* strIn, LCID lcid, ULONG dwFlags, DATE* pdateOut);

HRESULT VarI1FromR8(DOUBLE dblIn, CHAR* pcOut);
HRESULT VarUI1FromR8(DOUBLE dblIn, BYTE* pbOut);
HRESULT VarI2FromR8(DOUBLE dblIn, SHORT* psOut);
HRESULT VarUI2FromR8(DOUBLE dblIn, USHORT* puiOut);
HRESULT VarI4FromR8(DOUBLE dblIn, LONG* plOut);
HRESULT VarUI4FromR8(DOUBLE dblIn, ULONG* pulOut);
HRESULT VarI8FromR8(DOUBLE dblIn, LONGLONG* pi64Out);
HRESULT VarUI8FromR8(DOUBLE dblIn, ULONGLONG* pui64Out);
HRESULT VarR4FromR8(DOUBLE dblIn, FLOAT* pfltOut);
HRESULT VarCyFromR8(DOUBLE dblIn, CY* pcyOut);
HRESULT VarDecFromR8(DOUBLE dblIn, DECIMAL* pdecOut);
HRESULT VarBoolFromR8(DOUBLE dblIn, VARIANT_BOOL* pboolOut);
HRESULT VarDateFromR8(DOUBLE dblIn, DATE* pdateOut);

HRESULT VarI2FromR4(FLOAT fltIn, SHORT* psOut);
HRESULT VarI4FromR4(FLOAT fltIn, LONG* plOut);
HRESULT VarR8FromR4(FLOAT fltIn, DOUBLE* pdblOut);

HRESULT VarUI1FromI4(LONG lIn, BYTE* pbOut);
HRESULT VarI2FromI4(LONG lIn, SHORT* psOut);
HRESULT VarUI2FromI4(LONG lIn, USHORT* puiOut);
HRESULT VarUI4FromI4(LONG lIn, ULONG* pulOut);
HRESULT VarR4FromI4(LONG lIn, FLOAT* pfltOut);
HRESULT VarR8FromI4(LONG lIn, DOUBLE* pdblOut);
HRESULT VarCyFromI4(LONG lIn, CY* pcyOut);
HRESULT VarDecFromI4(LONG lIn, DECIMAL* pdecOut);
HRESULT VarBoolFromI4(LONG lIn, VARIANT_BOOL* pboolOut);
HRESULT VarDateFromI4(LONG lIn, DATE* pdateOut);
HRESULT VarDecFromI8(LONGLONG i64In, DECIMAL* pdecOut);
HRESULT VarR8FromI8(LONGLONG i64In, DOUBLE* pdblOut);

HRESULT VarR8FromCy(CY cyIn, DOUBLE* pdblOut);
HRESULT VarI4FromCy(CY cyIn, LONG* plOut);
HRESULT VarI8FromCy(CY cyIn, LONGLONG* pi64Out);
HRESULT VarDecFromCy(CY cyIn, DECIMAL* pdecOut);
HRESULT VarR8FromDec(const DECIMAL* pdecIn, DOUBLE* pdblOut);
HRESULT VarR4FromDec(const DECIMAL* pdecIn, FLOAT* pfltOut);
HRESULT VarI4FromDec(const DECIMAL* pdecIn, LONG* plOut);
HRESULT VarI8FromDec(const DECIMAL* pdecIn, LONGLONG* pi64Out);
HRESULT VarUI4FromDec(const DECIMAL* pdecIn, ULONG* pulOut);
HRESULT VarCyFromDec(const DECIMAL* pdecIn, CY* pcyOut);
HRESULT VarR8FromDate(DATE dateIn, DOUBLE* pdblOut);
HRESULT VarR8FromBool(VARIANT_BOOL boolIn, DOUBLE* pdblOut);
HRESULT VarI4FromBool(VARIANT_BOOL boolIn, LONG* plOut);

// To text; dwFlags as VariantChangeTypeEx's (VARIANT_ALPHABOOL, VARIANT_LOCALBOOL for VT_BOOL;
// VAR_TIMEVALUEONLY, VAR_DATEVALUEONLY for dates).
HRESULT VarBstrFromI1(CHAR cIn, LCID lcid, ULONG dwFlags, BSTR* pbstrOut);
HRESULT VarBstrFromUI1(BYTE bVal, LCID lcid, ULONG dwFlags, BSTR* pbstrOut);
HRESULT VarBstrFromI2(SHORT iVal, LCID lcid, ULONG dwFlags, BSTR* pbstrOut);
HRESULT VarBstrFromUI2(USHORT uiIn, LCID lcid, ULONG dwFlags, BSTR* pbstrOut);
HRESULT VarBstrFromI4(LONG lIn, LCID lcid, ULONG dwFlags, BSTR* pbstrOut);
HRESULT VarBstrFromUI4(ULONG ulIn, LCID lcid, ULONG dwFlags, BSTR* pbstrOut);
HRESULT VarBstrFromI8(LONGLONG i64In, LCID lcid, ULONG dwFlags, BSTR* pbstrOut);
HRESULT VarBstrFromUI8(ULONGLONG ui64In, LCID lcid, ULONG dwFlags, BSTR* pbstrOut);
HRESULT VarBstrFromR4(FLOAT fltIn, LCID lcid, ULONG dwFlags, BSTR* pbstrOut);
HRESULT VarBstrFromR8(DOUBLE dblIn, LCID lcid, ULONG dwFlags, BSTR* pbstrOut);
HRESULT VarBstrFromCy(CY cyIn, LCID lcid, ULONG dwFlags, BSTR* pbstrOut);
HRESULT VarBstrFromDec(const DECIMAL* pdecIn, LCID lcid, ULONG dwFlags, BSTR* pbstrOut);
HRESULT VarBstrFromBool(VARIANT_BOOL boolIn, LCID lcid, ULONG dwFlags, BSTR* pbstrOut);
HRESULT VarBstrFromDate(DATE dateIn, LCID lcid, ULONG dwFlags, BSTR* pbstrOut);

// OLE dates and calendar fields. The valid range is 100-01-01 to 9999-12-31 23:59:59.
// VariantTimeToSystemTime rounds to the nearest second (wMilliseconds is 0);
// SystemTimeToVariantTime ignores wMilliseconds and wDayOfWeek. Both return FALSE outside
// the range or for invalid fields.
INT VariantTimeToSystemTime(DOUBLE vtime, LPSYSTEMTIME lpSystemTime);
INT SystemTimeToVariantTime(LPSYSTEMTIME lpSystemTime, DOUBLE* pvtime);
