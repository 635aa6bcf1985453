// The instance data block image: taking a block from a variable's value, its header and the
// number tables of its records.
#include "vynor/Graph7/Graph7InstanceDB.h"

namespace {

// Header fields, counted back from the block's end.
constexpr DWORD kFirstHeaderWordBack = 36;
// In a block of 100 bytes, for example, the transition count is byte 69 and the step count byte
// 72.
constexpr DWORD kTransitionCountBack = 31;
constexpr DWORD kStepCountBack = 28;
constexpr DWORD kTransitionOffsetBack = 8;
// The record's number lies in its bytes 2 and 3.
constexpr DWORD kNumberInRecord = 2;
constexpr WORD kUnexpectedError = 0xFFFD;
constexpr UINT kTextInvalidData = 8226;

// Unlocks the array however the copy ends.
class CArrayAccess {
 public:
  // If locking fails the constructor throws, and the destructor does not run for an object that
  // was never completed, so there is no unlock without a lock.
  explicit CArrayAccess(SAFEARRAY* pArray) : m_pArray(pArray) {
    if (FAILED(SafeArrayAccessData(m_pArray, reinterpret_cast<void**>(&m_pElements))))
      AfxThrowOleDispatchException(kUnexpectedError, u"Unexpected error");
  }
  ~CArrayAccess() { SafeArrayUnaccessData(m_pArray); }
  // A copy would unlock the same array a second time.
  CArrayAccess(const CArrayAccess&) = delete;
  CArrayAccess& operator=(const CArrayAccess&) = delete;
  const VARIANT* Elements() const { return m_pElements; }

 private:
  SAFEARRAY* m_pArray;
  VARIANT* m_pElements = nullptr;
};

}  // namespace

BOOL CGraph7InstanceDB::SetData(const VARIANT& value) {
  if (m_byBusy) return FALSE;
  // The old image goes before the checks, so a value refused below leaves the block empty rather
  // than outdated.
  m_data.clear();
  if (V_VT(&value) != (VT_ARRAY | VT_VARIANT) || V_ARRAY(&value) == nullptr) return FALSE;
  SAFEARRAY* pArray = V_ARRAY(&value);
  const CArrayAccess access(pArray);
  if (SafeArrayGetDim(pArray) != 1) return FALSE;
  LONG nLower = 0;
  // These starting bounds describe an empty array, which is what remains if the bounds cannot be
  // read.
  LONG nUpper = -1;
  SafeArrayGetLBound(pArray, 1, &nLower);
  SafeArrayGetUBound(pArray, 1, &nUpper);
  // An empty array counts as a valid value: the result is TRUE, but the image holds no bytes.
  if (nUpper < nLower) return TRUE;
  // Widened before subtracting, because the distance between two LONG bounds may not fit into a
  // LONG. Bounds 1 to 300 give 300 bytes.
  const std::size_t nLength = static_cast<std::size_t>(static_cast<LONGLONG>(nUpper) - nLower + 1);
  m_data.resize(nLength);
  for (std::size_t i = 0; i < nLength; ++i) m_data[i] = V_UI1(&access.Elements()[i]);
  return TRUE;
}

// Reads the header fields that the table lookups depend on. For a block shorter than the header
// the subtractions wrap around, ByteAt finds no such byte, and the length check below refuses the
// block.
BOOL CGraph7InstanceDB::CheckHeader(CString& strError) {
  const DWORD n = GetLength();
  const auto byteAt = [this](DWORD nOffset) -> DWORD {
    const BYTE* p = ByteAt(nOffset);
    return p != nullptr ? *p : 0;
  };
  m_nFirstHeaderWord = ReadWord(n - kFirstHeaderWordBack);
  m_nTransitionCount = byteAt(n - kTransitionCountBack);
  m_nStepCount = byteAt(n - kStepCountBack);
  m_nTransitionOffset = ReadWord(n - kTransitionOffsetBack);
  if (n < kFirstHeaderWordBack || m_nTransitionCount == 0 || m_nStepCount == 0 || m_nTransitionOffset == 0) {
    strError.LoadString(kTextInvalidData);
    return FALSE;
  }
  return TRUE;
}

// Offsets are cut to 16 bits, so 0x10004 means byte 4. An offset beyond the data gives null, which
// the other readers turn into 0 or FALSE.
const BYTE* CGraph7InstanceDB::ByteAt(DWORD nOffset) const {
  const DWORD nWrapped = nOffset & 0xFFFF;
  return nWrapped < m_data.size() ? &m_data[nWrapped] : nullptr;
}

// The high byte comes first: the bytes 0x01 0x2C give 300. A word that lies only partly in the
// block reads as 0.
WORD CGraph7InstanceDB::ReadWord(DWORD nOffset) const {
  const BYTE* pHigh = ByteAt(nOffset);
  const BYTE* pLow = ByteAt(nOffset + 1);
  if (pHigh == nullptr || pLow == nullptr) return 0;
  return static_cast<WORD>((*pHigh << 8) | *pLow);
}

BOOL CGraph7InstanceDB::TestByteBit(DWORD nOffset, UINT nBit) const {
  const BYTE* p = ByteAt(nOffset);
  return p != nullptr && nBit < 8 && ((*p >> nBit) & 1) != 0;
}

// Bit numbers above 7 run on into the following bytes: offset 20 with bit 11 is bit 3 of byte 21.
BOOL CGraph7InstanceDB::TestBit(DWORD nOffset, UINT nBit) const { return TestByteBit(nOffset + nBit / 8, nBit % 8); }

// The table is built at the first lookup and used for later ones.
LONG CGraph7InstanceDB::GetTransitionPos(LONG nNumber) {
  if (m_transitionTable.empty() && m_nTransitionOffset != 0)
    FillTable(m_transitionTable, m_nTransitionOffset, kTransitionRecord, m_nTransitionCount);
  return Lookup(m_transitionTable, nNumber);
}

LONG CGraph7InstanceDB::GetStepPos(LONG nNumber) {
  if (m_stepTable.empty() && m_nTransitionOffset != 0) FillTable(m_stepTable, GetStepBase(), kStepRecord, m_nStepCount);
  return Lookup(m_stepTable, nNumber);
}

// Turns the records into a table from number to position, with positions counted from 1. Numbers 1
// and 4 in two records give the table 0, 1, 0, 0, 2. If a number occurs twice, the later record
// wins.
void CGraph7InstanceDB::FillTable(std::vector<LONG>& table, DWORD nBase, DWORD nRecordSize, DWORD nCount) const {
  for (DWORD nPos = 1; nPos <= nCount; ++nPos) {
    const DWORD nNumberAt = nBase + nPos * nRecordSize + kNumberInRecord;
    // A record that does not lie in the block gives no number.
    if (ByteAt(nNumberAt) == nullptr || ByteAt(nNumberAt + 1) == nullptr) continue;
    const WORD nNumber = ReadWord(nNumberAt);
    if (nNumber >= table.size()) table.resize(static_cast<std::size_t>(nNumber) + 1, 0);
    table[nNumber] = static_cast<LONG>(nPos);
  }
}

// Two results mean "not found": -1 for a number outside the table and 0 for a gap within it. In
// the example of FillTable, 5 gives -1 and 3 gives 0.
LONG CGraph7InstanceDB::Lookup(const std::vector<LONG>& table, LONG nNumber) {
  if (table.empty() || nNumber < 0 || static_cast<std::size_t>(nNumber) >= table.size()) return -1;
  return table[static_cast<std::size_t>(nNumber)];
}
