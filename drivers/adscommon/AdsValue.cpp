/*
 * Turns a value into the bytes a controller write sends, and takes bits, bytes and texts out of
 * the bytes a read brings back. EncodeWrite chooses the encoding by data type and rule and fills
 * the buffer and its size together, leaving texts to EncodeText. ReadValue decodes once in its
 * constructor and then owns the result that its raw pointer refers to. Numbers are copied out in
 * the host's byte order, while the bit and 32-bit helpers assemble theirs low byte first on any
 * host.
 */
#include "adscommon/AdsValue.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "qvtools/QV_String.h"

namespace vyn::ads {
namespace {

template <class T>
void Put(WriteBytes& out, T value) {
  std::memcpy(out.data, &value, sizeof value);
  out.nSize = sizeof value;
}

// Truncated toward zero and held within T's range.
template <class T>
T Clamped(double dValue) {
  // The limits of every T used here fit into 64 bits, so the clamp happens before any narrowing.
  // For a WORD, 70000 gives 65535, and -1.9 is cut to -1 and then held at 0.
  const auto llValue = vyn::TruncateToInteger<LONGLONG>(dValue);
  return static_cast<T>(std::clamp<LONGLONG>(llValue, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

template <class T>
T LowBits(double dValue) {
  // The narrowing cast keeps the value modulo the width of T: 70000 as a WORD gives 4464, and -1.9
  // as a DWORD gives 0xFFFFFFFF.
  return static_cast<T>(vyn::TruncateToInteger<LONGLONG>(dValue));
}

}  // namespace

void EncodeText(const CString& strText, UINT nMax, WriteBytes& out) {
  // At most 127 characters, so that the zero still fits the buffer.
  const UINT nChars = std::min<UINT>({static_cast<UINT>(strText.GetLength()), nMax, ADS_WRITE_BUFFER - 1});
  // Two bytes per character and one for the zero, so that a conversion to double-byte characters
  // still fits.
  std::string narrow(static_cast<size_t>(strText.GetLength()) * 2 + 1, '\0');
  c_funktionT2A(narrow.data(), strText.GetString());
  // Clearing the whole buffer supplies the closing zero, which is never written on its own.
  std::memset(out.data, 0, sizeof out.data);
  std::memcpy(out.data, narrow.data(), std::min<size_t>(nChars, strlen(narrow.c_str())));
  // "abc" with nMax 10 gives size 4, the zero included; with nMax 3 it fills the field and gives
  // size 3 without a zero.
  out.nSize = nChars < nMax ? nChars + 1 : nChars;
}

bool EncodeWrite(const WP& value, WriteRule rule, WriteBytes& out) {
  // The reset comes before any return, so a refused type leaves size 0 and no bytes of an earlier
  // value.
  out = WriteBytes{};
  const double dValue = value.COleVariantToDouble();
  const bool bNextGen = rule == WriteRule::NextGen;
  switch (value.GetDataType()) {
    case QV_TYPE_INT:
      // The clamp works on the signed type and the cast then keeps the bit pattern: -300 becomes
      // 0xFED4, sent as D4 FE.
      bNextGen ? Put(out, LowBits<WORD>(dValue)) : Put(out, static_cast<WORD>(Clamped<SHORT>(dValue)));
      return true;
    case QV_TYPE_UINT:
      bNextGen ? Put(out, LowBits<WORD>(dValue)) : Put(out, Clamped<WORD>(dValue));
      return true;
    case QV_TYPE_DINT:
      bNextGen ? Put(out, LowBits<DWORD>(dValue)) : Put(out, static_cast<DWORD>(Clamped<LONG>(dValue)));
      return true;
    case QV_TYPE_UDINT:
      bNextGen ? Put(out, LowBits<DWORD>(dValue)) : Put(out, Clamped<DWORD>(dValue));
      return true;
    case QV_TYPE_REAL: {
      const auto f = static_cast<float>(dValue);
      if (rule == WriteRule::Coupler) {
        DWORD dw;
        // The float's bits are moved, not its value: 1.0 is 0x3F800000, becomes 0x00003F80 and
        // goes out as 80 3F 00 00.
        std::memcpy(&dw, &f, 4);
        Put(out, SwapHalves(dw));
      } else {
        Put(out, f);
      }
      return true;
    }
    case QV_TYPE_LREAL:
      if (rule == WriteRule::Coupler) return false;
      Put(out, dValue);
      return true;
    case QV_TYPE_BOOL:
    case QV_TYPE_SINT:
      // The low byte is taken under every rule, so -1 gives 0xFF.
      Put(out, LowBits<BYTE>(dValue));
      return true;
    case QV_TYPE_USINT:
      bNextGen ? Put(out, LowBits<BYTE>(dValue)) : Put(out, Clamped<BYTE>(dValue));
      return true;
    case QV_TYPE_STRING: {
      CString text;
      value.COleVariantToCString(text);
      // For a string the bit number of the address carries the greatest text length.
      EncodeText(text, value.GetBitNr(), out);
      return true;
    }
    case QV_TYPE_WORD:
      if (!bNextGen) return false;
      Put(out, LowBits<WORD>(dValue));
      return true;
    case QV_TYPE_TIME: case QV_TYPE_DATE: case QV_TYPE_TOD: case QV_TYPE_DATE_AND_TIME: case QV_TYPE_DWORD:
      if (!bNextGen) return false;
      Put(out, LowBits<DWORD>(dValue));
      return true;
    default:
      return false;
  }
}

BYTE ReplaceBit(BYTE byOld, UINT nBit, BYTE byValue) {
  if (nBit > 7) return byOld;
  // With bit 3 the mask is 0x08: 0x81 becomes 0x89 for a value of 1 and stays 0x81 for 2, whose
  // bit 0 is clear.
  const auto mask = static_cast<BYTE>(1u << nBit);
  return static_cast<BYTE>((byOld & ~mask) | ((byValue & 1) ? mask : 0));
}

DWORD SwapHalves(DWORD dwValue) { return (dwValue >> 16) | (dwValue << 16); }

BYTE BitOf(const BYTE* pBytes, DWORD dwLength, UINT nBit) {
  // Shifting a 32-bit word by 32 or more is undefined, hence the limit; without bytes the bit
  // reads as 0.
  if (nBit >= 32 || dwLength == 0) return 0;
  DWORD dwWord = pBytes[0];
  if (dwLength == 2) dwWord = pBytes[0] | pBytes[1] << 8;
  if (dwLength == 4)
    dwWord = pBytes[0] | pBytes[1] << 8 | pBytes[2] << 16 | static_cast<DWORD>(pBytes[3]) << 24;
  return static_cast<BYTE>((dwWord >> nBit) & 1);
}

CString TextOf(const BYTE* pBytes, size_t nLength) {
  // The length is given explicitly because the bytes need not contain a zero; the next step cuts
  // at the first one if there is any.
  std::string narrow(reinterpret_cast<const char*>(pBytes), nLength);
  narrow.resize(strlen(narrow.c_str()));
  std::u16string wide(narrow.size() + 1, u'\0');
  c_funktionA2T(wide.data(), narrow.c_str());
  return CString(wide.c_str());
}

ReadValue::ReadValue(WORD wDataType, const BYTE* pBytes, DWORD dwLength, UINT nBit)
    : m_Raw(std::max<size_t>(dwLength, sizeof(double)), 0) {
  switch (wDataType) {
    case QV_TYPE_BOOL:
      m_Raw[0] = BitOf(pBytes, dwLength, nBit);
      break;
    case QV_TYPE_USINT:
    case QV_TYPE_SINT:
      // With a single byte the bit number is ignored, and without bytes the value stays 0.
      if (dwLength >= 2)
        m_Raw[0] = nBit != 0 ? pBytes[1] : pBytes[0];
      else if (dwLength == 1)
        m_Raw[0] = pBytes[0];
      break;
    case QV_TYPE_STRING:
      // The variable's last byte is left out as the place of its zero: 21 bytes with a bit number
      // of 80 give at most 20 characters. The test for 0 keeps the unsigned subtraction from
      // wrapping.
      m_strText = TextOf(pBytes, dwLength == 0 ? 0 : std::min<DWORD>(nBit, dwLength - 1));
      m_bText = true;
      break;
    default:
      if (dwLength != 0) std::memcpy(m_Raw.data(), pBytes, dwLength);
      break;
  }
}

void Put32(BYTE* p, DWORD dwValue) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(dwValue >> (8 * i));
}

DWORD Get32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

}  // namespace vyn::ads
