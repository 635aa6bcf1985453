/*
 * Writes a list of plain values straight into bytes, in the form the serializer would give them.
 * The constructor has the serializer store a sample value, cuts the address record's class tag out
 * of the result and compares its own output with it byte by byte; if they differ, the writer stays
 * unusable. Write puts down head, count, records and closing word, and returns false at the first
 * value that is not plain, so a caller needs the serializer as its second way.
 */
#include "DrvKit32/DrvValueListWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <typeinfo>

#include "DrvKit32/SrvObj.h"
#include "qvtools/AddressInfo.h"
#include "qvtools/PlainValueRecord.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/SL.h"

namespace {

using vyn::plain_value_record::kAddressFieldBytes;
using vyn::plain_value_record::kChannelFieldBytes;
using vyn::plain_value_record::kValueHeadBytes;
constexpr size_t kMaxPayloadBytes = 8;
constexpr size_t kMaxRecordBytes =
    kValueHeadBytes + kMaxPayloadBytes + kChannelFieldBytes + CPlainValueListWriter::kMaxTagBytes + kAddressFieldBytes;

// Low byte first, so the WORD 0x0102 is written as 02 01. The pointer moves on without a check:
// the caller must have made room.
template <class T>
void PutLE(BYTE*& p, T value) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &value, sizeof value);
  } else {
    for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<BYTE>(value >> (8 * i));
  }
  p += sizeof(T);
}

// The bytes of an object's stored form (with class record), empty on a failure.
std::vector<BYTE> StoredForm(CObject& object, WORD wProjectVersion) {
  QV_CMemFile file(256);
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, wProjectVersion);
  if (!c_funktionSerializeObjectInFile(&file, &object, &context)) return {};
  std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

}  // namespace

const ListFrame& EmptyListFrame() {
  static const ListFrame frame = [] {
    SL empty;
    // Of 20 stored bytes, 16 would be the head, the next two the count and the last two the word.
    const std::vector<BYTE> bytes = StoredForm(empty, DRV_DEFAULT_PROJECT_VERSION);
    // The empty list ends with its count (one WORD 0) and the list word.
    return ListFrame{std::vector<BYTE>(bytes.begin(), bytes.end() - 4), std::vector<BYTE>(bytes.end() - 2, bytes.end())};
  }();
  return frame;
}

// A count below 0xFFFF takes one WORD, a larger one the mark FF FF and a DWORD: 3 gives 03 00, and
// 70000 gives FF FF 70 11 01 00. Closing the archive flushes it, so the position read afterwards
// is the length.
UINT CountBytes(DWORD dwCount, BYTE (&bytes)[6]) {
  CMemFile file(bytes, sizeof bytes);
  BYTE buffer[sizeof bytes];
  CArchive ar(&file, CArchive::store, sizeof buffer, buffer);
  ar.WriteCount(dwCount);
  ar.Close();
  return static_cast<UINT>(file.GetPosition());
}

CPlainValueListWriter::CPlainValueListWriter(WORD wProjectVersion) : m_wProjectVersion(wProjectVersion) {
  // The fields get different bytes, so that a swapped or shifted field shows up in the comparison.
  CAddressInfo address(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E, nullptr);
  WS sample(QV_TYPE_LREAL, 0x11121314, &address, 0x1516, 2.5, 1);
  sample.SetStatus(0x2122232425262728ull);
  sample.SetTimeSek(0x31323334);
  sample.SetTimeMilliSek(0x3536);
  sample.SetTelegrNr(0x3738);
  SL list;
  list.AddTail(&sample);
  const std::vector<BYTE> stored = StoredForm(list, wProjectVersion);
  // The sample lives on the stack, so the list must let go of it before the list is destroyed.
  list.RemoveAll();
  const ListFrame& frame = EmptyListFrame();
  // The 2 is the count of a one-element list. The sample is an LREAL, whose payload fills all 8
  // bytes, so this position is exact.
  const size_t nTagBegin = frame.head.size() + 2 + kValueHeadBytes + kMaxPayloadBytes + kChannelFieldBytes;
  const size_t nUntagged = nTagBegin + kAddressFieldBytes + frame.word.size();
  if (stored.size() < nUntagged || stored.size() > nUntagged + kMaxTagBytes) return;
  m_nAddressTag = stored.size() - nUntagged;
  std::copy_n(stored.begin() + static_cast<std::ptrdiff_t>(nTagBegin), m_nAddressTag, m_AddressTag);
  // Write refuses to work without this flag, so it is set for the trial and then takes the trial's
  // verdict.
  m_bUsable = true;
  std::vector<BYTE> written;
  size_t nRecords = 0;
  m_bUsable = Write({&sample}, written, nRecords) && written == stored;
}

bool CPlainValueListWriter::IsPlain(const WS& value) { return PlainPayloadSize(value) >= 0; }

int CPlainValueListWriter::PlainPayloadSize(const WS& value) {
  const CAddressInfo* pAddress = value.GetAddressInfo();
  // The exact classes are required, since a derived class may store more than PutRecord writes. A
  // missing address or one with attached data is not plain either.
  if (typeid(value) != typeid(WS) || pAddress == nullptr || typeid(*pAddress) != typeid(CAddressInfo) ||
      pAddress->CAddressInfo::GetTrbDaten() != nullptr)
    return -1;
  return W::NumberPayloadSize(value.GetWert().vt);
}

bool CPlainValueListWriter::Write(const std::vector<WS*>& values, std::vector<BYTE>& bytes, size_t& nRecords) const {
  if (!m_bUsable) return false;
  const ListFrame& frame = EmptyListFrame();
  BYTE count[6];
  const UINT nCount = CountBytes(static_cast<DWORD>(values.size()), count);
  nRecords = frame.head.size() + nCount;
  // Room for the largest records is made at once, which lets PutRecord write unchecked, even the
  // bytes that it overwrites later. The vector is cut to the real length at the end. After a false
  // return its content is not a list.
  bytes.resize(nRecords + values.size() * kMaxRecordBytes + frame.word.size());
  BYTE* p = bytes.data();
  p = std::copy(frame.head.begin(), frame.head.end(), p);
  p = std::copy(count, count + nCount, p);
  for (WS* pValue : values) {
    const int nPayload = PlainPayloadSize(*pValue);
    if (nPayload < 0) return false;
    PutRecord(*pValue, static_cast<size_t>(nPayload), p);
  }
  p = std::copy(frame.word.begin(), frame.word.end(), p);
  bytes.resize(static_cast<size_t>(p - bytes.data()));
  return true;
}

// As the list stores a WS: its flag, the value's record, the channel's fields and the address
// description's record. The class is WS and the description a CAddressInfo: their fields are
// read without the virtual calls.
void CPlainValueListWriter::PutRecord(WS& value, size_t nPayload, BYTE*& p) const {
  const VARIANT& var = value.GetWert();
  PutLE<BYTE>(p, 1);
  PutLE<WORD>(p, value.GetDataType());
  PutLE<ULONGLONG>(p, value.GetStatus());
  PutLE<DWORD>(p, value.GetTimeSek());
  PutLE<WORD>(p, value.GetTimeMilliSek());
  PutLE<WORD>(p, value.GetTelegrNr());
  PutLE<WORD>(p, var.vt);
  // All 8 bytes of the payload are written, its size counted: the fields behind it overwrite
  // the rest.
  PutLE<ULONGLONG>(p, var.ullVal);
  // A 2-byte payload moves the pointer back by 6, so the next field starts right behind those 2
  // bytes.
  p -= kMaxPayloadBytes - nPayload;
  PutLE<DWORD>(p, value.GetKanalNummer());
  PutLE<DWORD>(p, value.dwGetArrSize());
  PutLE<WORD>(p, value.GetPrimType());
  PutLE<ULONGLONG>(p, std::bit_cast<ULONGLONG>(value.WS::GetHystereseMinus()));
  PutLE<ULONGLONG>(p, std::bit_cast<ULONGLONG>(value.WS::GetHysteresePlus()));
  PutLE<BYTE>(p, value.GetSetPrioritaet());
  // The whole room of the tag is copied, its length counted: the fields behind it overwrite the
  // rest.
  std::memcpy(p, m_AddressTag, sizeof m_AddressTag);
  p += m_nAddressTag;
  const CAddressInfo& address = *value.GetAddressInfo();
  PutLE<DWORD>(p, address.CAddressInfo::GetNetAddr());
  PutLE<DWORD>(p, address.CAddressInfo::GetDb());
  PutLE<DWORD>(p, address.CAddressInfo::GetOffset());
  PutLE<WORD>(p, address.CAddressInfo::GetBit());
  PutLE<BYTE>(p, 0);
}
