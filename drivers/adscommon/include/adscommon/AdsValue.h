// The bytes a value write sends, by data type, for the three ADS drivers, and the reading of
// one bit or byte out of a variable's bytes.
#pragma once

#include <vector>

#include "adscommon/AdsAddress.h"
#include "qvtools/WP_WS.h"

namespace vyn::ads {

struct WriteBytes {
  BYTE data[ADS_WRITE_BUFFER] = {};
  UINT nSize = 0;
};

// TwinCat: integers clamped to their type; Coupler: the same, floats with their 16-bit halves
// exchanged, no doubles; NextGen: integers truncated and their low bits kept, more types.
enum class WriteRule { TwinCat, Coupler, NextGen };

// The value's bytes; false when the data type is not written at all. A bit write gives the
// value's low byte, to be merged into the controller's byte with ReplaceBit.
bool EncodeWrite(const WP& value, WriteRule rule, WriteBytes& out);
// A text of at most nMax characters, and never more than 127, in 8 bits; a zero follows
// when it is shorter than nMax.
void EncodeText(const CString& strText, UINT nMax, WriteBytes& out);
// The byte with bit nBit taken from bit 0 of byValue; bits above 7 leave it as it is.
BYTE ReplaceBit(BYTE byOld, UINT nBit, BYTE byValue);
// The 32-bit word with its two 16-bit halves exchanged.
DWORD SwapHalves(DWORD dwValue);
// Bit nBit of a 16-bit word (2 bytes), a 32-bit word (4 bytes) or else the first byte.
BYTE BitOf(const BYTE* pBytes, DWORD dwLength, UINT nBit);
// The 8-bit text of the first nLength bytes, up to its first zero.
CString TextOf(const BYTE* pBytes, size_t nLength);

// What a read hands to the framework's raw-value setter for a variable's bytes: a bit (BOOL),
// one byte of two (USINT, SINT; a nonzero bit number the second), a text of at most the bit
// number's characters (STRING), or the bytes as they are. The raw bytes are at least as long
// as the widest type, so that a short variable is never read past its end.
class ReadValue {
 public:
  ReadValue(WORD wDataType, const BYTE* pBytes, DWORD dwLength, UINT nBit);
  const void* Raw() const { return m_bText ? static_cast<const void*>(m_strText.GetString()) : m_Raw.data(); }

 private:
  std::vector<BYTE> m_Raw;
  CString m_strText;
  bool m_bText = false;
};

// Little-endian 32-bit values in a byte buffer.
void Put32(BYTE* p, DWORD dwValue);
DWORD Get32(const BYTE* p);

}  // namespace vyn::ads
