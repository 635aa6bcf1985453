// Message bodies: one serialised object in a memory file, plain below 1024 bytes and
// compressed with zlib from there on, and the report of an exception while packing or
// extracting one.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_MemFile.h"

class QV_CSerialize;

// A memory file whose contents may be zlib-compressed; it stores itself as the marker
// 0xFFFFFFFF, the format word, the uncompressed length (0: the bytes are plain), the byte
// count and the bytes.
class QV_CZipMemFile : public QV_CMemFile {
  DECLARE_SERIAL(QV_CZipMemFile)

 public:
  static constexpr DWORD kMarker = 0xFFFFFFFFu;

  explicit QV_CZipMemFile(UINT nGrowBytes = 4096);

  // Loading refuses (archive exception, nothing allocated) a byte count beyond the bytes
  // left and an uncompressed length that zlib cannot reach from that many bytes.
  void Serialize(CArchive& ar) override;

  // zlib's result; on success the file holds the compressed bytes.
  int Compress();
  // zlib's result, or -1 (and an empty file) when the bytes are plain; an inflation to
  // another length than the one recorded fails as a data error.
  int Uncompress();

  DWORD GetFormat() const { return m_dwFormat; }
  DWORD GetUncompressedLength() const { return m_dwUncompressedLength; }

 private:
  // Replaces the buffer by one of the file's own making, keeping the growth step.
  void TakeBuffer(BYTE* pBuffer, SIZE_T nLength);

  DWORD m_dwFormat = 1;
  DWORD m_dwUncompressedLength = 0;
};

// Bodies below this many bytes travel plain.
inline constexpr ULONGLONG ZIP_PLAIN_LIMIT = 1024;

// Writes the object with its class record into pBody, compressed when bCompress is set and
// the record is at least ZIP_PLAIN_LIMIT bytes long; a compression that fails leaves the
// body plain. dwInitialLength, when non-zero, is the length the file is set to first.
BOOL ZipPack_ObjectInFile(QV_CMemFile* pBody, CObject* pObject, QV_CSerialize* pContext, DWORD dwInitialLength,
                          BOOL bCompress);
// The object of a body, plain or compressed, built only when its class is pClass or derived
// from it (null: any class); null when the body does not read back. The caller owns it.
CObject* ZipExtract_ObjectFromFile(QV_CMemFile* pBody, QV_CSerialize* pContext, const CRuntimeClass* pClass);

// Logs "Exception <context> <class text> <message>" to the error log and, with bLog, to the
// network log.
void ReportNetException(const CException* pException, LPCWSTR pszContext, BOOL bLog);
