/*
 * Reads or rewrites one half of a two-part file: an 8-byte header position, the data section, then
 * the header section, which starts with its own 8-byte length. Open loads either the section to
 * read or, for writing, the bytes of the opposite section. The caller then works through an
 * archive on a memory file, and Close joins the new section with the kept bytes and saves the
 * whole file. Abort drops the session without saving.
 */
#include "vynor/RGM/RGM_SectionFile.h"

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/Sy_Ma32/RemanentFile.h"

namespace {

constexpr int kArchiveBuffer = 4096;
constexpr UINT kGrowBytes = 4096;
// Serves both as the size of a length field and as the stored length of an empty header section,
// so the offsets are right only while it equals the 8 bytes PutField writes.
constexpr ULONGLONG kField = CRGM_SectionFile::kEmptyField;

bool IsReading(UINT nMode) {
  return nMode == CRGM_SectionFile::modeReadHeader || nMode == CRGM_SectionFile::modeReadData;
}

bool IsWriting(UINT nMode) {
  return nMode == CRGM_SectionFile::modeWriteHeader || nMode == CRGM_SectionFile::modeWriteData;
}

// Writes the lowest byte first: 0x0102 becomes 02 01 and six zero bytes. GetField reads in the
// same order.
void PutField(std::vector<BYTE>& bytes, ULONGLONG value) {
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
}

ULONGLONG GetField(const BYTE* p) {
  ULONGLONG value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

std::vector<BYTE> MemFileBytes(CMemFile& file) {
  std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
  // The archive leaves the position behind its last byte; without the rewind, Read would find
  // nothing.
  file.SeekToBegin();
  if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

}  // namespace

// Drops a session still open without saving it. Reading needs an existing file, while writing may
// start a new one.
BOOL CRGM_SectionFile::Open(LPCWSTR pszPath, UINT nFlags) {
  Abort();
  const UINT nMode = nFlags & kModeMask;
  if (!IsReading(nMode) && !IsWriting(nMode)) return FALSE;
  m_strPath = pszPath;
  m_nFlags = nFlags;
  m_headerPosition = m_headerLength = kField;
  CFile file;
  if (file.Open(m_strPath, CFile::modeRead)) {
    try {
      if (!ReadSections(file)) return FALSE;
    } catch (CException* e) {
      qv_ReportException(e, m_strPath, FALSE);
      e->Delete();
      Abort();
      return FALSE;
    }
  } else if (IsReading(nMode) || QV_FileSystem::FileExists(m_strPath)) {
    // A file that is there but cannot be read is never replaced by one without its other section.
    return FALSE;
  }
  // A new file's header section is its empty length field.
  if (nMode == modeWriteData && m_kept.empty()) PutField(m_kept, kField);
  // For reading, the memory file is attached to the bytes of m_section, so that vector must not
  // change while the section is open.
  if (IsReading(nMode))
    m_pSection = std::make_unique<CMemFile>(m_section.data(), static_cast<UINT>(m_section.size()));
  else
    m_pSection = std::make_unique<CMemFile>(kGrowBytes);
  m_bOpen = TRUE;
  return TRUE;
}

// An empty file has both sections empty. Every position and length is checked against the
// file's size before anything is allocated for it.
BOOL CRGM_SectionFile::ReadSections(CFile& file) {
  const ULONGLONG fileLength = file.GetLength();
  if (fileLength == 0) return TRUE;
  BYTE field[8];
  if (fileLength < 2 * kField || file.Read(field, 8) != 8) return Damaged(u"short header");
  m_headerPosition = GetField(field);
  // Subtracting avoids the overflow that adding kField to a huge stored position could cause. In a
  // 30-byte file, with kField 8, positions 8 to 22 pass.
  if (m_headerPosition < kField || m_headerPosition > fileLength - kField) return Damaged(u"header position");
  file.Seek(static_cast<LONGLONG>(m_headerPosition), CFile::begin);
  if (file.Read(field, 8) != 8) return Damaged(u"short header");
  m_headerLength = GetField(field);
  if (m_headerLength < kField || m_headerLength > fileLength - m_headerPosition) return Damaged(u"header length");
  // Writing keeps the opposite section. The header is kept together with its length field, the
  // data without the position field, which Assemble writes anew.
  switch (GetMode()) {
    case modeReadHeader: return ReadRange(file, m_headerPosition + kField, m_headerLength - kField, m_section);
    case modeReadData: return ReadRange(file, kField, m_headerPosition - kField, m_section);
    case modeWriteHeader: return ReadRange(file, kField, m_headerPosition - kField, m_kept);
    default: return ReadRange(file, m_headerPosition, m_headerLength, m_kept);
  }
}

BOOL CRGM_SectionFile::ReadRange(CFile& file, ULONGLONG position, ULONGLONG length, std::vector<BYTE>& bytes) {
  bytes.assign(static_cast<std::size_t>(length), 0);
  if (length == 0) return TRUE;
  file.Seek(static_cast<LONGLONG>(position), CFile::begin);
  if (file.Read(bytes.data(), static_cast<UINT>(length)) != length) return Damaged(u"cut section");
  return TRUE;
}

BOOL CRGM_SectionFile::Damaged(LPCWSTR pszWhat) {
  qv_ErrorLog(u"RGM_SectionFile", __LINE__, CString(u"Damaged recipe-group file (") + pszWhat + u"): " + m_strPath);
  Abort();
  return FALSE;
}

// The archive points into m_pSection, so it must be gone before Close or Abort. It does not flush
// on deletion: a writer has to close it first, or the bytes still in its buffer are lost.
std::unique_ptr<CArchive> CRGM_SectionFile::CreateArchive() {
  if (!m_bOpen) return nullptr;
  const UINT nMode = IsReading(GetMode()) ? CArchive::load : CArchive::store;
  return std::make_unique<CArchive>(m_pSection.get(), nMode | CArchive::bNoFlushOnDelete, kArchiveBuffer);
}

std::vector<BYTE> CRGM_SectionFile::Assemble() {
  const std::vector<BYTE> written = MemFileBytes(*m_pSection);
  std::vector<BYTE> bytes;
  if (GetMode() == modeWriteHeader) {
    m_headerLength = kField + written.size();
    PutField(bytes, m_headerPosition);
    bytes.insert(bytes.end(), m_kept.begin(), m_kept.end());
    PutField(bytes, m_headerLength);
    bytes.insert(bytes.end(), written.begin(), written.end());
  } else {
    // With kField 8, writing 12 data bytes puts the header at position 20. The kept bytes follow
    // unchanged because they already begin with the length field.
    m_headerPosition = kField + written.size();
    PutField(bytes, m_headerPosition);
    bytes.insert(bytes.end(), written.begin(), written.end());
    bytes.insert(bytes.end(), m_kept.begin(), m_kept.end());
  }
  return bytes;
}

BOOL CRGM_SectionFile::Close() {
  if (!m_bOpen) return FALSE;
  BOOL bResult = TRUE;
  if (IsWriting(GetMode())) {
    const std::vector<BYTE> bytes = Assemble();
    bResult = SaveRemanentFile(m_strPath, [&bytes](CArchive& ar) {
      ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    });
  }
  Abort();
  return bResult;
}

void CRGM_SectionFile::Abort() {
  // The memory file goes first, since it may still point into m_section.
  m_pSection.reset();
  m_kept.clear();
  m_kept.shrink_to_fit();
  m_section.clear();
  m_section.shrink_to_fit();
  m_bOpen = FALSE;
}
