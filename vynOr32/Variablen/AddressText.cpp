// The address texts of configured variables.
#include <algorithm>
#include <array>

#include "vynor/Variablen/VariableBase.h"

namespace {

// The mnemonic tables, one column per table; an empty text is the table's default.
enum Table { I, Wd, L, DW, F, FD, BI, B, S, T, D, TOD, DT, LDW, LL, TABLE_COUNT };
using Texts = std::array<const char16_t*, TABLE_COUNT>;

constexpr Texts kDefaults = {u"I",  u"W",  u"L",  u"DW",  u"F",   u"FD",  u"BI", u"B",
                             u"S ", u"DT", u"D ", u"TOD", u"FDT", u"LDW", u"LL"};
constexpr Texts kMarker = {u"MI", u"MW", u"ML", u"MDW", u"MF", u"MFD", u"M ", u"MB",
                           u"MS", u"MT", u"MD", u"MTOD", u"MDT", u"MLDW", u"MLL"};
constexpr Texts kData = {u"DI", u"DW", u"DL", u"DDW", u"DF", u"DFD", u"D ", u"DB",
                         u"DS", u"DT", u"DD", u"DTOD", u"DDT", u"DLDW", u"DLL"};
constexpr Texts kRange = {u"DI", u"DW", u"DL", u"DDW", u"DF", u"DFD", u"D", u"DB",
                          u"DS", u"DT", u"DD", u"DTOD", u"DDT", u"DLDW", u"DLL"};
constexpr Texts kR = {u"R ", u"R ", u"R ", u"R ", u"RF", u"RFD", u"", u"", u"RS", u"RT", u"RD", u"RTOD", u"RDT", u"RL ", u"RL "};

struct Row {
  WORD wFirst;
  WORD wLast;
  Texts texts;
};

constexpr Row kRows[] = {
    {8, 9, kMarker},
    {10, 10, {u"EI", u"EW", u"EL", u"EDW", u"F ", u"FD", u"E ", u"EB", u"", u"ET", u"ED", u"ETOD", u"DT", u"ELDW", u"ELL"}},
    {11, 11, {u"AI", u"AW", u"AL", u"ADW", u"F ", u"FD", u"A ", u"AB", u"", u"AT", u"AD", u"ATOD", u"DT", u"ALDW", u"ALL"}},
    {15, 15, kData},
    {18, 18, {u"", u"", u"", u"", u"E ", u"", u"EB", u"", u"", u"", u"", u"", u"", u"", u""}},
    {20, 21, kR},
    {22, 22, {u"TI", u"TW", u"TL", u"TDW", u"", u"", u"T ", u"TB", u"", u"TT", u"TD", u"TTOD", u"", u"TLDW", u"TLL"}},
    {23, 23, {u"ZI", u"ZW", u"ZL", u"ZDW", u"", u"", u"Z ", u"ZB", u"", u"ZT", u"ZD", u"ZTOD", u"", u"ZLDW", u"ZLL"}},
    {34, 34, {u"EDI", u"EDW", u"EDL", u"EDDW", u"EDF", u"EDFD", u"ED ", u"EDB", u"EDS", u"EDT", u"EDD", u"EDTOD", u"EDDT",
              u"EDLDW", u"EDLL"}},
    {35, 35, {u"VI", u"VW", u"VL", u"VDW", u"VF", u"VFD", u"VBI", u"VB", u"VS", u"VT", u"VD", u"VTOD", u"VDT", u"VLDW",
              u"VLL"}},
    {36, 36, kMarker},
    {96, 127, kRange},
};

// The table of a data type code; -1 for none, -2 and -3 for the fixed texts.
constexpr int kTop = -2, kTops = -3, kNone = -1;
int TableOf(BYTE byDataType) {
  switch (byDataType) {
    case 1: return I;
    case 2: case 23: return Wd;
    case 3: return L;
    case 4: case 24: return DW;
    case 5: return F;
    case 6: return FD;
    case 8: return BI;
    case 9: case 10: case 22: return B;
    case 12: case 21: return S;
    case 15: return kTop;
    case 16: return kTops;
    case 17: return T;
    case 18: return D;
    case 19: return TOD;
    case 20: return DT;
    case 25: case 27: return LDW;
    case 26: return LL;
    default: return kNone;
  }
}

const char16_t* Mnemonic(BYTE byDataType, WORD wObjectType) {
  const int nTable = TableOf(byDataType);
  if (nTable == kNone) return u"??";
  if (nTable == kTop) return u"TOP";
  if (nTable == kTops) return u"TOPS";
  for (const Row& row : kRows)
    if (wObjectType >= row.wFirst && wObjectType <= row.wLast && *row.texts[nTable] != 0) return row.texts[nTable];
  return kDefaults[nTable];
}

// Copies at most nSize - 1 units and terminates; the number copied.
int CopyTruncated(LPWSTR pszBuffer, int nSize, const CString& text) {
  if (pszBuffer == nullptr || nSize < 1) return 0;
  const int nCount = std::min(text.GetLength(), nSize - 1);
  std::copy_n(text.GetString(), nCount, pszBuffer);
  pszBuffer[nCount] = 0;
  return nCount;
}

bool IsLongForm(WORD wObjectType) {
  return wObjectType == 15 || wObjectType == 18 || wObjectType == 34 || (wObjectType >= 96 && wObjectType <= 127);
}

constexpr WORD kMathObjectType = 17;

}  // namespace

BOOL CVariableBase::GetAddressMnemonic(LPWSTR pszBuffer, int nSize, BYTE byDataType, WORD wObjectType) {
  CopyTruncated(pszBuffer, nSize, Mnemonic(byDataType, wObjectType));
  return TableOf(byDataType) != kNone;
}

int CVariableBase::FormatControllerAddress(LPWSTR pszBuffer, int nSize, BYTE byDataType, DWORD dwNetAddress,
                                           WORD wObjectType, DWORD dwDataBlock, DWORD dwOffset, WORD wBit,
                                           DWORD dwCount) {
  CString text(Mnemonic(byDataType, wObjectType));
  if (wObjectType == kMathObjectType) {
    text += u"Math";
  } else if (IsLongForm(wObjectType)) {
    text.AppendFormat(u" (%d) %03u.%04u.%02u", static_cast<int>(dwNetAddress), dwDataBlock, dwOffset,
                      static_cast<UINT>(wBit));
  } else {
    text.AppendFormat(u" (%d) %04u.%02u", static_cast<int>(dwNetAddress), dwOffset, static_cast<UINT>(wBit));
  }
  if (wObjectType != kMathObjectType && dwCount >= 2) text.AppendFormat(u"[%u]", dwCount);
  return CopyTruncated(pszBuffer, nSize, text);
}

// The driver objects supply no texts of their own, so the variable's format is used.
int CVariableBase::FormatAddressText(LPWSTR pszBuffer, int nSize) const {
  const CAddressInfo& address = GetAddressInfo();
  return FormatControllerAddress(pszBuffer, nSize, GetDataType(), address.GetNetAddr(), GetIdDriverTyp(),
                                 address.GetDb(), address.GetOffset(), address.GetBit(), GetArraySizeOld());
}

int CVariableBase::FormatNumberPair(LPWSTR pszBuffer, int nSize, DWORD dwFirst, WORD wSecond) const {
  CString text;
  text.Format(u"%u/%hu", dwFirst, wSecond);
  return CopyTruncated(pszBuffer, nSize, text);
}

BOOL CVariableBase::GetAddressText(CString& text) const {
  WCHAR szBuffer[40] = {};
  const int nLength = FormatAddressText(szBuffer, 40);
  text = CString(szBuffer, nLength);
  return TRUE;
}

BOOL CVariableBase::IsAlignmentAllowed(int nAlignment) const {
  const BYTE byCode = GetDataType();
  const bool bByte = byCode == 9 || byCode == 10 || byCode == 22;
  if (nAlignment == 2) return bByte;
  if (nAlignment == 4) return bByte || byCode == 1 || byCode == 2 || byCode == 23;
  return FALSE;
}
