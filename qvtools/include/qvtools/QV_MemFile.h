// The byte container of every byte-array exchange: a memory file that grows by doubling
// steps, compares and copies as a whole, and stores itself in an archive as a 32-bit length
// followed by its bytes.
#pragma once

#include "platform/framework.h"

class QV_CMemFile : public CMemFile {
  DECLARE_SERIAL(QV_CMemFile)

 public:
  explicit QV_CMemFile(UINT nGrowBytes = 1024);
  // On the caller's buffer, with the framework's attach rules.
  QV_CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes);
  QV_CMemFile(const QV_CMemFile& source);
  QV_CMemFile& operator=(const QV_CMemFile& source);
  ~QV_CMemFile() override = default;

  // Copies contents, length, position and grow step; the source's position is kept.
  void Assign(const QV_CMemFile* pSource);
  // True when both hold the same bytes; both positions are kept.
  bool CompareBuffer(const QV_CMemFile& other) const;

  // Loading from an archive that may take its file (CArchive::m_bMayTakeFile), bytes that run
  // to the file's end take its memory over instead of being copied.
  void Serialize(CArchive& ar) override;

  void SetAutoDelete(BOOL bAutoDelete) { m_bAutoDelete = bAutoDelete; }
  BOOL GetAutoDelete() const { return m_bAutoDelete; }
  UINT GetGrowBytes() const { return m_nGrowBytes; }

 protected:
  // Doubles the grow step (unless its top bit is set), then grows as the framework does.
  void GrowFile(SIZE_T dwNewLen) override;

 private:
  // The whole contents from offset 0, without copying.
  const BYTE* Contents() const { return m_lpBuffer; }
};
