// The stored form of a value list written straight from the channels, without building the
// list and storing it record by record through the archive: for the common channel, a WS with
// a number value and a plain address description, whose record has fixed fields only.
#pragma once

#include <vector>

#include "platform/framework.h"
#include "qvtools/WP_WS.h"

// The stored form of an empty value list: the head before its count (class record and
// version byte) and the list word after it.
struct ListFrame {
  std::vector<BYTE> head;
  std::vector<BYTE> word;
};
const ListFrame& EmptyListFrame();

// A count in the archives' form (a WORD, or 0xFFFF and a DWORD); its length.
UINT CountBytes(DWORD dwCount, BYTE (&bytes)[6]);

class CPlainValueListWriter {
 public:
  // The longest version tag of a record.
  static constexpr size_t kMaxTagBytes = 4;

  // The address description's version tag, which the project version decides, comes from the
  // list's own stored form of a sample value; so does the check that the writer's record is the
  // one the list stores, without which the writer writes nothing.
  explicit CPlainValueListWriter(WORD wProjectVersion);

  WORD GetProjectVersion() const { return m_wProjectVersion; }
  // Whether the channel's record has the plain form.
  static bool IsPlain(const WS& value);
  // The bytes the list of the values stores, written in place of the vector's content, and
  // where its records begin; false, the bytes undefined, when a value is not plain or the
  // sample gave no frame.
  bool Write(const std::vector<WS*>& values, std::vector<BYTE>& bytes, size_t& nRecords) const;

 private:
  // The size of the channel's number payload when its record has the plain form, else -1.
  static int PlainPayloadSize(const WS& value);
  // The record of one value (with the list's WS flag before it) at p, which then stands behind
  // it; nPayload is the size of its number payload.
  void PutRecord(WS& value, size_t nPayload, BYTE*& p) const;

  WORD m_wProjectVersion;
  // The address description's version tag: its bytes, of which the first m_nAddressTag count.
  BYTE m_AddressTag[kMaxTagBytes] = {};
  size_t m_nAddressTag = 0;
  bool m_bUsable = false;
};
