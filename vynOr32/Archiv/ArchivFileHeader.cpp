#include "vynor/Archiv/ArchivFileHeader.h"

#include <algorithm>

#include "ArchivBytes.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Archiv/QV_Archiv.h"

// Converts an archive's description between memory and two stored forms, and derives closed
// archive file names from times. WriteToFile and ReadFromFile handle the raw block at the start of
// an archive file, while Serialize has its own field order for CArchive streams, so the two forms
// can't be read by each other. SetFromArchive fills the members and zeroes both sizes, which the
// next WriteToFile then works out. The free functions turn an end time into a twelve-digit stem
// and back, so that names can be ordered by time.
IMPLEMENT_SERIAL(CArchivFileHeader, CObject, 0)

using archiv_bytes::ReadExact;
using archiv_bytes::ReadUnits;
using archiv_bytes::ReadValue;

namespace {

constexpr WORD kStreamSubVersion = 1;
constexpr int kMaxNameChars = CArchivFileHeader::kNameUnits - 1;

}  // namespace

CArchivFileHeader::CArchivFileHeader(const CArchivFileHeader& other) : CObject() { *this = other; }

CArchivFileHeader& CArchivFileHeader::operator=(const CArchivFileHeader& other) {
  if (this == &other) return *this;
  m_dwHeaderSize = other.m_dwHeaderSize;
  m_strLongName = other.m_strLongName;
  m_dwTimeGap = other.m_dwTimeGap;
  m_dwOffset = other.m_dwOffset;
  m_dwStartTime = other.m_dwStartTime;
  m_dwEndTime = other.m_dwEndTime;
  m_nFlags = other.m_nFlags;
  m_wVariableCount = other.m_wVariableCount;
  std::copy(std::begin(other.m_szName), std::end(other.m_szName), std::begin(m_szName));
  m_szName[kMaxNameChars] = 0;
  return *this;
}

// The flags are rebuilt from scratch, which clears the 0x04 bit, so SetStringFile has to be called
// after this. A cyclic archive with a monthly cycle gets 0x01 | 0x02 = 0x03.
void CArchivFileHeader::SetFromArchive(const QV_CArchiv& archiv) {
  SetName(archiv.m_strShortName);
  m_strLongName = archiv.m_strLongName;
  m_dwTimeGap = archiv.m_dwTimeGap;
  m_dwOffset = archiv.m_dwOffset;
  m_dwStartTime = archiv.m_dwBeginTime;
  m_dwEndTime = 0;
  m_nFlags = static_cast<BYTE>((archiv.IsCyclic() ? 0x01 : 0) | (archiv.IsMonthlyCycle() ? 0x02 : 0));
  m_wVariableCount = static_cast<WORD>(archiv.GetCount());
  // Zero means "not worked out yet": WriteToFile fills in a size only while it is zero.
  m_dwHeaderSize = 0;
  m_wRecordSize = 0;
  m_batchText.clear();
}

// Both texts count two bytes per unit: a long name of 10 characters and a batch text of 5 add 30
// bytes to kFixedSize.
DWORD CArchivFileHeader::GetHeaderSize() const {
  return kFixedSize + 2 * static_cast<DWORD>(m_strLongName.GetLength()) + 2 * static_cast<DWORD>(m_batchText.size());
}

void CArchivFileHeader::ResetSizes() {
  m_dwHeaderSize = 0;
  m_wRecordSize = 0;
  m_wVariableCount = 0;
}

void CArchivFileHeader::SetName(const CString& strName) {
  // Clearing the whole field removes the rest of a longer earlier name and leaves a terminator
  // after the copied characters. Names longer than kMaxNameChars are cut.
  std::fill(std::begin(m_szName), std::end(m_szName), u'\0');
  const int nChars = std::min(strName.GetLength(), kMaxNameChars);
  std::copy(strName.GetString(), strName.GetString() + nChars, m_szName);
}

void CArchivFileHeader::SetBatchText(const CString& strText) {
  // Copied by length, so no terminator is stored; GetBatchText therefore has to pass the size when
  // it builds the string.
  m_batchText.assign(strText.GetString(), strText.GetString() + strText.GetLength());
}

CString CArchivFileHeader::GetBatchText() const {
  return CString(m_batchText.data(), static_cast<int>(m_batchText.size()));
}

void CArchivFileHeader::SetStringFile(BOOL bStringFile) {
  m_nFlags = static_cast<BYTE>(bStringFile ? (m_nFlags | 0x04) : (m_nFlags & ~0x04));
}

BOOL CArchivFileHeader::WriteToFile(CFile& file) {
  // A size that is already set is kept, even if a text has changed since. After such a change,
  // ResetSizes makes it be computed again, but it also zeroes the variable count.
  if (m_dwHeaderSize == 0) m_dwHeaderSize = GetHeaderSize();
  if (m_wRecordSize == 0) m_wRecordSize = kRecordSize;
  archiv_bytes::CPiece piece;
  // This order is the file layout and must match ReadFromFile field by field. Each text follows
  // its own length, counted in units, not bytes.
  piece.dw(m_dwHeaderSize).w(m_wFormat).w(m_wRecordSize).units(m_szName, kNameUnits);
  piece.w(static_cast<WORD>(m_strLongName.GetLength())).units(m_strLongName.GetString(), m_strLongName.GetLength());
  piece.dw(m_dwTimeGap).dw(m_dwOffset).dw(m_dwStartTime).dw(m_dwEndTime);
  piece.w(static_cast<WORD>(m_batchText.size())).units(m_batchText.data(), static_cast<int>(m_batchText.size()));
  piece.b(m_nFlags).w(m_wVariableCount);
  return piece.WriteAtStart(file);
}

BOOL CArchivFileHeader::ReadFromFile(CFile& file) {
  try {
    if (file.GetLength() != 0) file.SeekToBegin();
    WORD wLongLength = 0;
    WORD wBatchLength = 0;
    // The first short read ends the chain with FALSE. Members read up to then already hold values
    // from the file, so the object is not restored on failure.
    if (!ReadValue(file, m_dwHeaderSize) || !ReadValue(file, m_wFormat) || !ReadValue(file, m_wRecordSize) ||
        !ReadExact(file, m_szName, sizeof m_szName) || !ReadValue(file, wLongLength))
      return FALSE;
    // The stored name may fill the whole field, so the last unit is forced to zero before it is
    // used as a string.
    m_szName[kMaxNameChars] = 0;
    if (!ReadUnits(file, m_strLongName, wLongLength)) return FALSE;
    if (!ReadValue(file, m_dwTimeGap) || !ReadValue(file, m_dwOffset) || !ReadValue(file, m_dwStartTime) ||
        !ReadValue(file, m_dwEndTime) || !ReadValue(file, wBatchLength))
      return FALSE;
    // A length that runs past the file is refused before anything is allocated for it.
    if (2ULL * wBatchLength > archiv_bytes::BytesLeft(file)) return FALSE;
    m_batchText.assign(wBatchLength, u'\0');
    if (!ReadExact(file, m_batchText.data(), 2U * wBatchLength)) return FALSE;
    return ReadValue(file, m_nFlags) && ReadValue(file, m_wVariableCount);
  } catch (CException* e) {
    // MFC throws its exceptions as pointers, and the catcher has to release them with Delete.
    e->Delete();
    return FALSE;
  }
}

void CArchivFileHeader::Serialize(CArchive& ar) {
  QV_CVersion version(kStreamSubVersion, QV_CSerialize::ProjektVersion(ar));
  // The version goes first in both directions, ahead of all the header's own fields.
  version.Serialize(ar);
  if (ar.IsStoring()) {
    const auto wBatchLength = static_cast<WORD>(m_batchText.size());
    ar << m_dwHeaderSize << m_strLongName << m_dwTimeGap << m_dwOffset << m_dwStartTime << m_dwEndTime << wBatchLength;
    if (wBatchLength != 0) ar.Write(m_batchText.data(), 2U * wBatchLength);
    ar << m_nFlags << m_wFormat << m_wRecordSize << m_wVariableCount;
    ar.Write(m_szName, sizeof m_szName);
  } else {
    WORD wBatchLength = 0;
    ar >> m_dwHeaderSize >> m_strLongName >> m_dwTimeGap >> m_dwOffset >> m_dwStartTime >> m_dwEndTime >> wBatchLength;
    // Read into a local buffer first, so a stream that ends early leaves the old batch text in
    // place.
    std::vector<char16_t> batchText(wBatchLength);
    // CArchive::Read reports a short read through its return value, so the end of the stream has
    // to be turned into an exception here.
    if (wBatchLength != 0 && ar.Read(batchText.data(), 2U * wBatchLength) != 2U * wBatchLength)
      AfxThrowArchiveException(CArchiveException::endOfFile);
    m_batchText = std::move(batchText);
    ar >> m_nFlags >> m_wFormat >> m_wRecordSize >> m_wVariableCount;
    if (ar.Read(m_szName, sizeof m_szName) != sizeof m_szName) AfxThrowArchiveException(CArchiveException::endOfFile);
    m_szName[kMaxNameChars] = 0;
  }
}

// Two digits per field, from year to second: 5 March 2024, 07:08:09 gives "240305070809", with a
// length of 12.
int BuildArchivFileStem(DWORD dwTime, CString& strStem) {
  const FILETIME fileTime = QV_FileSystem::Time2FileTime(dwTime);
  SYSTEMTIME st{};
  FileTimeToSystemTime(&fileTime, &st);
  strStem.Format(u"%02u%02u%02u%02u%02u%02u", static_cast<UINT>(st.wYear % 100), static_cast<UINT>(st.wMonth),
                 static_cast<UINT>(st.wDay), static_cast<UINT>(st.wHour), static_cast<UINT>(st.wMinute),
                 static_cast<UINT>(st.wSecond));
  return strStem.GetLength();
}

// Text after the sixth field is ignored, so an extension may follow. dwTime is written only on
// success.
BOOL ParseArchivFileStem(const CString& strStem, DWORD& dwTime) {
  WORD fields[6] = {};
  const char16_t* p = strStem.GetString();
  for (WORD& field : fields) {
    // Each field takes at most two digits, as "%02hu" does; the fields follow without gaps.
    int nDigits = 0;
    field = 0;
    while (nDigits < 2 && *p >= u'0' && *p <= u'9') field = static_cast<WORD>(field * 10 + (*p++ - u'0')), ++nDigits;
    if (nDigits == 0) return FALSE;
  }
  SYSTEMTIME st{};
  // Two-digit years split at 70: 69 becomes 2069 and 70 becomes 1970.
  st.wYear = static_cast<WORD>(fields[0] < 70 ? 2000 + fields[0] : 1900 + fields[0]);
  st.wMonth = fields[1];
  st.wDay = fields[2];
  st.wHour = fields[3];
  st.wMinute = fields[4];
  st.wSecond = fields[5];
  FILETIME fileTime{};
  // The conversion also rejects impossible dates, such as month 13 or 30 February.
  if (!SystemTimeToFileTime(&st, &fileTime)) return FALSE;
  const LONGLONG nTime = QV_FileSystem::FileTime2Time(fileTime);
  if (nTime < 0 || nTime > 0xFFFFFFFFLL) return FALSE;
  dwTime = static_cast<DWORD>(nTime);
  return TRUE;
}

// Orders by the time in the name and ignores the two leading characters. A name without a readable
// time comes before one that has it, and two such names count as equal: "AB.ARX" against
// "AB240305070809.ARX" gives -1.
int CompareArchivFileNames(const CString& strFirst, const CString& strSecond) {
  DWORD dwFirst = 0;
  DWORD dwSecond = 0;
  const BOOL bFirst = strFirst.GetLength() > 2 && ParseArchivFileStem(strFirst.Mid(2), dwFirst);
  const BOOL bSecond = strSecond.GetLength() > 2 && ParseArchivFileStem(strSecond.Mid(2), dwSecond);
  if (!bFirst || !bSecond) return bFirst == bSecond ? 0 : (bFirst ? 1 : -1);
  return dwFirst < dwSecond ? -1 : (dwFirst > dwSecond ? 1 : 0);
}

// Keeps the first two characters and adds the stem, without an extension: "AB.ARX" becomes
// "AB240305070809" for the time above.
void BuildClosedArchivFileName(const CString& strOpenName, DWORD dwEndTime, CString& strName) {
  CString strStem;
  BuildArchivFileStem(dwEndTime, strStem);
  strName = strOpenName.Left(2);
  strName += strStem;
}
