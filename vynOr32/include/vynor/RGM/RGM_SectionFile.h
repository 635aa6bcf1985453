// CRGM_SectionFile: the container of every recipe-group file. It holds two archive streams,
// a data section at the front (a group's variables, a recipe's values) and a header section
// at the end (the group's or the recipe's own fields):
//   0                 8 bytes   header position (8 when the data section is empty)
//   8                 ...       data section
//   header position   8 bytes   header length, these 8 bytes included (8 when empty)
//   + 8               ...       header section
// Bytes behind the header section are never read. Each section is read or rewritten alone;
// rewriting one keeps the other byte for byte. A rewrite builds the whole new file in a
// temporary file beside the old one and renames it over the old one, so a failed or
// interrupted write leaves the old file whole.
#pragma once

#include <memory>
#include <vector>

#include "platform/framework.h"

class CRGM_SectionFile {
 public:
  enum Mode : UINT {
    modeReadHeader = 0x0100,
    modeWriteHeader = 0x0200,
    modeReadData = 0x0400,
    modeWriteData = 0x0800,
  };
  static constexpr UINT kModeMask = 0x0F00;
  // The position and length of the sections of an empty file.
  static constexpr ULONGLONG kEmptyField = 8;

  CRGM_SectionFile() = default;
  CRGM_SectionFile(const CRGM_SectionFile&) = delete;
  CRGM_SectionFile& operator=(const CRGM_SectionFile&) = delete;
  ~CRGM_SectionFile() = default;

  // nFlags holds exactly one mode. The reading modes need the file; the writing modes take a
  // missing or empty file as both sections empty. FALSE, with one error-log line naming the
  // file, for a file whose header fields lie beyond its end; nothing is read beyond the
  // file's size and nothing is written.
  BOOL Open(LPCWSTR pszPath, UINT nFlags);
  // Writing modes: writes the new file (the new section and the kept one) and renames it over
  // the old one; FALSE when that fails, the old file then stays as it was. Reading modes: TRUE.
  BOOL Close();
  // Ends the operation without writing anything.
  void Abort();

  // An archive on the section of the mode: loading for the reading modes, storing for the
  // writing modes; none when the file is not open. Close it before Close of the file.
  std::unique_ptr<CArchive> CreateArchive();

  BOOL HasHeaderData() const { return m_headerLength > kEmptyField; }
  BOOL HasData() const { return m_headerPosition > kEmptyField; }
  BOOL IsOpen() const { return m_bOpen; }
  UINT GetMode() const { return m_nFlags & kModeMask; }
  ULONGLONG GetHeaderPosition() const { return m_headerPosition; }
  ULONGLONG GetHeaderLength() const { return m_headerLength; }

 private:
  BOOL ReadSections(CFile& file);
  BOOL ReadRange(CFile& file, ULONGLONG position, ULONGLONG length, std::vector<BYTE>& bytes);
  BOOL Damaged(LPCWSTR pszWhat);
  // The new file's bytes, the kept section and the one written now.
  std::vector<BYTE> Assemble();

  CString m_strPath;
  UINT m_nFlags = 0;
  ULONGLONG m_headerPosition = kEmptyField;
  ULONGLONG m_headerLength = kEmptyField;
  BOOL m_bOpen = FALSE;
  // The data section while the header is rewritten, the whole header section (its length field
  // included) while the data is rewritten.
  std::vector<BYTE> m_kept;
  // The section read, or the one being written.
  std::vector<BYTE> m_section;
  std::unique_ptr<CMemFile> m_pSection;
};
