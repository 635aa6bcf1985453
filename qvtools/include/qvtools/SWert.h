// The raw forms of a process value in which alarm and value history files keep values: the
// 8-byte raw value _SROHWERT and the records _SWERT (40 bytes, natural alignment) and SWERTA
// (24 bytes, packed). In memory a string type's raw value points to a text block from
// c_qvtoolsMAlloc that its owner frees. The byte forms below are what files hold: there a
// string type's raw value is 8 zero bytes (an address means nothing in a file) and is read
// back as a null text, never as an address.
#pragma once

#include "platform/types.h"

union _SROHWERT {
  LONG lWert;
  DWORD dwWert;
  SHORT sWert;
  WORD wWert;
  float fWert;
  double dfWert;
  TCHAR* pszWert;
  ULONGLONG ui64Wert;
  BYTE abWert[8];
};
static_assert(sizeof(_SROHWERT) == 8);

struct _SWERT {
  DWORD dwDatenart;  // low 16 bits: the QV_TYPES code
  _SROHWERT Rohwert;
  DWORD dwTimeSek;
  WORD wTimeMilliSek;
  ULONGLONG ui64Status;
  WORD wTelegrNr;
};
static_assert(sizeof(_SWERT) == 40);

#pragma pack(push, 1)
struct SWERTA {
  DWORD dwDatenart;  // written with the upper two bytes 0, read from the lower two
  _SROHWERT Rohwert;
  DWORD dwTimeSek;
  WORD wTimeMilliSek;
  DWORD dwStatus;  // the status's low 32 bits
  WORD wTelegrNr;
};
#pragma pack(pop)
static_assert(sizeof(SWERTA) == 24);

inline constexpr UINT QV_SWERT_BYTES = 40;
inline constexpr UINT QV_SWERTA_BYTES = 24;

namespace vyn {

// The stored bytes of the records, little-endian field by field, padding 0.
void StoreSWert(const _SWERT& rec, BYTE* pBytes);
void LoadSWert(const BYTE* pBytes, _SWERT& rec);
void StoreSWertA(const SWERTA& rec, BYTE* pBytes);
void LoadSWertA(const BYTE* pBytes, SWERTA& rec);

}  // namespace vyn
