#include "qvtools/QV_ValueText.h"

#include <cmath>

#include "platform/wstring.h"
#include "qvtools/QV_NumberParse.h"
#include "qvtools/W.h"

namespace {

// How a data type is prepared for the integer formats.
enum class Prep { none, round16, round32, round8, truncate64 };

struct WidthClass {
  int nDigits;  // zero padding of formats 0 and 4; 0: none
  int nBytes;   // zero padding and binary width of the other formats; 0: none
  Prep prep;
};

WidthClass ClassOf(BYTE byType) {
  switch (byType) {
    case QV_TYPE_INT: case QV_TYPE_UINT: case QV_TYPE_WORD:
      return {5, 2, Prep::round16};
    case QV_TYPE_DINT: case QV_TYPE_UDINT: case QV_TYPE_TIME: case QV_TYPE_DATE: case QV_TYPE_TOD: case QV_TYPE_DWORD:
      return {10, 4, Prep::round32};
    case QV_TYPE_USINT: case QV_TYPE_SINT: case QV_TYPE_BYTE:
      return {3, 1, Prep::round8};
    case QV_TYPE_REAL: case QV_TYPE_LONGDOUBLE: case QV_TYPE_IEEE:
      return {10, 4, Prep::none};
    case QV_TYPE_LREAL: case QV_TYPE_DATE_AND_TIME:
      return {20, 8, Prep::none};
    case QV_TYPE_LWORD: case QV_TYPE_LINT: case QV_TYPE_ULINT:
      return {0, 0, Prep::truncate64};
    default:
      return {0, 0, Prep::none};
  }
}

bool IsIntegerFormat(WORD wFormat) { return wFormat != QV_FORMAT_DECIMAL && wFormat != QV_FORMAT_EXPONENTIAL; }

// Rounded half away from zero, then converted to unsigned with the low bits kept.
double Prepared(double dValue, Prep prep) {
  const double dRounded = dValue >= 0 ? dValue + 0.5 : dValue - 0.5;
  switch (prep) {
    case Prep::round16: return vyn::TruncateToInteger<WORD>(dRounded);
    case Prep::round32: return vyn::TruncateToInteger<DWORD>(dRounded);
    case Prep::round8: return vyn::TruncateToInteger<BYTE>(dRounded);
    default: return dValue;
  }
}

// The bits 0 to 8 * nBytes - 1, most significant first, without leading zeros.
CString BinaryText(ULONGLONG value, int nBytes) {
  CString strBits;
  for (int bit = 8 * nBytes - 1; bit >= 0; --bit) {
    const bool bSet = ((value >> bit) & 1) != 0;
    if (bSet || !strBits.IsEmpty()) strBits += bSet ? _T('1') : _T('0');
  }
  return strBits.IsEmpty() ? CString(_T("0")) : strBits;
}

void PadFront(CString& strText, int nWidth) {
  while (strText.GetLength() < nWidth) strText.Insert(0, _T('0'));
}

// The digits of an integer format: 64-bit types over 8 bytes, others as a 32-bit value over
// the class's bytes (4 for types without a class).
CString IntegerText(double dValue, WORD wFormat, const WidthClass& cls) {
  CString strText;
  if (cls.prep == Prep::truncate64) {
    const ULONGLONG u = vyn::TruncateToInteger<ULONGLONG>(dValue);
    if (wFormat == QV_FORMAT_HEX)
      strText.Format(_T("%I64X"), u);
    else if (wFormat == QV_FORMAT_BINARY)
      strText = BinaryText(u, 8);
    else if (wFormat == QV_FORMAT_OCTAL)
      strText.Format(_T("%I64o"), u);
    else
      strText.Format(_T("%I64d"), static_cast<LONGLONG>(u));
    return strText;
  }
  const DWORD dw = vyn::TruncateToInteger<DWORD>(dValue);
  if (wFormat == QV_FORMAT_HEX)
    strText.Format(_T("%X"), dw);
  else if (wFormat == QV_FORMAT_BINARY)
    strText = BinaryText(dw, cls.nBytes != 0 ? cls.nBytes : 4);
  else if (wFormat == QV_FORMAT_OCTAL)
    strText.Format(_T("%o"), dw);
  return strText;
}

const TCHAR* SuffixOf(WORD wFormat) {
  switch (wFormat) {
    case QV_FORMAT_HEX: return _T(" h");
    case QV_FORMAT_BINARY: return _T(" b");
    case QV_FORMAT_OCTAL: return _T(" o");
    default: return nullptr;
  }
}

int BaseOf(WORD wFormat) {
  switch (wFormat) {
    case QV_FORMAT_HEX: return 16;
    case QV_FORMAT_BINARY: return 2;
    case QV_FORMAT_OCTAL: return 8;
    default: return 10;
  }
}

void CopyOut(const CString& strText, TCHAR* pszOut) {
  const int n = strText.GetLength();
  for (int i = 0; i < n; ++i) pszOut[i] = strText[i];
  pszOut[n] = 0;
}

}  // namespace

void ValueToString(double dValue, BYTE byType, WORD wFormat, CString& strOut, BOOL bSuffix, bool bPad,
                   WORD wDecimals) {
  if (byType == QV_TYPE_BOOL) {
    strOut = IsDoubleEqual(dValue, 0.0) ? _T("0") : _T("1");
    return;
  }
  const WidthClass cls = ClassOf(byType);
  const bool bIntegerFormat = IsIntegerFormat(wFormat);
  if (bIntegerFormat) dValue = Prepared(dValue, cls.prep);

  CString strText;
  const bool bDigits = wFormat == QV_FORMAT_HEX || wFormat == QV_FORMAT_BINARY || wFormat == QV_FORMAT_OCTAL ||
                       (bIntegerFormat && cls.prep == Prep::truncate64);
  if (bDigits)
    strText = IntegerText(dValue, wFormat, cls);
  else if (wFormat == QV_FORMAT_EXPONENTIAL)
    strText.Format(_T("%.*E"), static_cast<int>(wDecimals), dValue);
  else
    strText.Format(_T("%.*f"), static_cast<int>(wDecimals), dValue);
  if (bSuffix && SuffixOf(wFormat) != nullptr) strText += SuffixOf(wFormat);

  if (bPad && wFormat == QV_FORMAT_DECIMAL && cls.nDigits != 0) {
    const int nWidth = cls.nDigits + (wDecimals != 0 ? wDecimals + 1 : 0);
    const bool bNegative = !strText.IsEmpty() && strText[0] == _T('-');
    if (bNegative) strText.Delete(0);
    PadFront(strText, nWidth);
    if (bNegative) strText.Insert(0, _T('-'));
  } else if (bPad && bIntegerFormat && cls.nBytes != 0) {
    int nWidth = 8 * cls.nBytes;
    if (wFormat == QV_FORMAT_OCTAL) nWidth = (nWidth + 2) / 3;
    if (wFormat == QV_FORMAT_HEX) nWidth = (nWidth + 3) / 4;
    if (bSuffix) nWidth += 2;
    PadFront(strText, nWidth);
  }
  strOut = strText;
}

BOOL StringToValue(double* pValue, BYTE byType, WORD wFormat, CString strText) {
  if (pValue == nullptr) return FALSE;
  if (!IsIntegerFormat(wFormat)) {
    *pValue = QV_strtod(strText, nullptr);
    return TRUE;
  }
  const int nBase = BaseOf(wFormat);
  if (byType == QV_TYPE_BOOL) {
    *pValue = wcstoul(strText, nullptr, nBase) != 0 ? 1.0 : 0.0;
    return TRUE;
  }
  BOOL bOk;
  const ULONGLONG v = StringWithBaseToULONGLONG(strText, nBase, &bOk);
  switch (byType) {
    case QV_TYPE_INT:
      *pValue = static_cast<SHORT>(v);
      return v <= 32767;
    case QV_TYPE_UINT: case QV_TYPE_WORD:
      *pValue = static_cast<WORD>(v);
      return v < 0x10000;
    case QV_TYPE_DINT:
      *pValue = static_cast<LONG>(v);
      return v <= 0x7FFFFFFF;
    case QV_TYPE_UDINT: case QV_TYPE_TIME: case QV_TYPE_DATE: case QV_TYPE_TOD: case QV_TYPE_DWORD:
      *pValue = static_cast<DWORD>(v);
      return (v >> 32) == 0;
    case QV_TYPE_REAL: case QV_TYPE_LONGDOUBLE: case QV_TYPE_IEEE:
      *pValue = static_cast<float>(static_cast<LONGLONG>(v));
      return TRUE;
    case QV_TYPE_USINT: case QV_TYPE_BYTE:
      *pValue = static_cast<BYTE>(v);
      return v < 256;
    case QV_TYPE_SINT:
      *pValue = static_cast<signed char>(v);
      return v <= 127;
    default:
      *pValue = static_cast<double>(static_cast<LONGLONG>(v));
      return TRUE;
  }
}

BOOL FunktionFlotostr(double dValue, TCHAR* pszOut, int nDecimals) {
  if (pszOut == nullptr) return FALSE;
  CString strText;
  if (std::isnan(dValue) || std::fabs(dValue) > 1e20) {
    strText.Format(_T("%.15g"), dValue);
    CopyOut(strText, pszOut);
    return TRUE;
  }
  strText.Format(_T("%-15.*f"), nDecimals > 1 ? nDecimals : 1, FunktionStellen(dValue, nDecimals));
  CopyOut(strText, pszOut);
  return FunktionStringab(pszOut, nDecimals);
}

BOOL FunktionStringab(TCHAR* pszText, int nDecimals) {
  if (pszText == nullptr) return FALSE;
  TCHAR* pSeparator = pszText;
  while (*pSeparator != 0 && *pSeparator != _T('.') && *pSeparator != _T(',')) ++pSeparator;
  if (*pSeparator == 0) return FALSE;
  if (nDecimals <= 0) {
    *pSeparator = 0;
    return TRUE;
  }
  // Places beyond the text's end are filled with '0' too.
  bool bEnded = false;
  for (int i = 1; i <= nDecimals; ++i) {
    if (pSeparator[i] == 0) bEnded = true;
    if (bEnded) pSeparator[i] = _T('0');
  }
  pSeparator[nDecimals + 1] = 0;
  return TRUE;
}

int c_FktAnzstellen(const TCHAR* pszText) {
  if (pszText == nullptr) return 0;
  const TCHAR* p = pszText;
  while (*p != 0 && *p != _T('.') && *p != _T(',')) ++p;
  if (*p == 0) return 0;
  return static_cast<int>(wcslen(p + 1));
}

BOOL c_wgcvtUnb(double dValue, TCHAR* pszOut) {
  if (pszOut == nullptr) return TRUE;
  CString strText;
  if (!std::isfinite(dValue)) {
    strText.Format(_T("%f"), dValue);
    CopyOut(strText, pszOut);
    return TRUE;
  }
  const double dInteger = std::trunc(dValue);
  if (std::fabs(dInteger) < 9.2e18)
    strText.Format(_T("%I64d"), static_cast<LONGLONG>(dInteger));
  else
    strText.Format(_T("%.0f"), dInteger);
  if (dInteger == 0 && dValue < 0) strText.Insert(0, _T('-'));
  double f = std::fabs(dValue - dInteger);
  if (f != 0) strText += _T('.');
  // Each multiplication by 10 moves the fraction's lowest set bit up: the loop ends within
  // the 1075 places a double can have; the bound only guards the buffer.
  while (f != 0 && strText.GetLength() < static_cast<int>(QV_WGCVT_CHARS) - 1) {
    f *= 10;
    const int nDigit = static_cast<int>(f);
    strText += static_cast<TCHAR>(_T('0') + (nDigit < 0 ? -nDigit : nDigit));
    f -= nDigit;
  }
  CopyOut(strText, pszOut);
  return TRUE;
}
