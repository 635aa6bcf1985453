/*
 * Packs a serialized object into a memory file, deflated with zlib above a size limit, and reads
 * it back. Packing serializes into a QV_CZipMemFile, compresses there and writes a record that
 * starts with a marker; short objects and failed compressions go over as plain bytes. Extracting
 * checks the first four bytes for that marker to pick the matching route. Both entry points turn
 * an MFC exception into a log entry and a FALSE or null result.
 */
#include "qvtools/QV_ZipMemFile.h"

#include <zlib.h>

#include <cstdlib>
#include <memory>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"

IMPLEMENT_SERIAL(QV_CZipMemFile, QV_CMemFile, 0)

namespace {

constexpr UINT kZipGrowBytes = 4096;
constexpr int kArchiveBuffer = 4096;
// Deflate's best ratio: 258 bytes from a 2-bit code.
constexpr ULONGLONG kMaxRatio = 1032;

struct FreeDeleter {
  void operator()(BYTE* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<BYTE, FreeDeleter>;

// A request for zero bytes asks for one, because malloc(0) may return null and would then look
// like exhausted memory.
Buffer Allocate(SIZE_T nBytes) {
  Buffer buffer(static_cast<BYTE*>(std::malloc(nBytes ? nBytes : 1)));
  if (!buffer) AfxThrowMemoryException();
  return buffer;
}

QV_CSerialize NullContext() { return QV_CSerialize(nullptr, QV_CSerialize::NilUuid, 6500); }

// Moves the plain record's buffer into the body unchanged.
void HandOverPlain(QV_CZipMemFile& zip, QV_CMemFile& body) {
  // Read before Detach, which takes the buffer and its length away from the zip file.
  const UINT nLength = static_cast<UINT>(zip.GetLength());
  BYTE* pBuffer = zip.Detach();
  body.Attach(pBuffer, nLength, 0);
  body.SetAutoDelete(TRUE);
}

}  // namespace

QV_CZipMemFile::QV_CZipMemFile(UINT nGrowBytes) : QV_CMemFile(nGrowBytes) {}

// Takes over a malloc buffer as the new contents. Attach is given a growth of 0, so the file's own
// growth step is saved and put back; without it the file could not grow later.
void QV_CZipMemFile::TakeBuffer(BYTE* pBuffer, SIZE_T nLength) {
  const UINT nGrowBytes = m_nGrowBytes;
  Attach(pBuffer, static_cast<UINT>(nLength), 0);
  m_nGrowBytes = nGrowBytes;
  m_bAutoDelete = TRUE;
  SeekToBegin();
}

void QV_CZipMemFile::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    const DWORD dwLength = static_cast<DWORD>(GetLength());
    ar << kMarker << m_dwFormat << m_dwUncompressedLength << dwLength;
    if (dwLength) ar.Write(m_lpBuffer, dwLength);
    return;
  }
  DWORD dwMarker, dwFormat, dwUncompressed, dwLength;
  ar >> dwMarker >> dwFormat >> dwUncompressed >> dwLength;
  ar.RequireBytes(dwLength);
  // The product is formed in 64 bits so that it cannot wrap: 100 stored bytes may claim at most
  // 103200 plain ones. A larger claim is refused before Uncompress allocates that much.
  if (dwUncompressed > static_cast<ULONGLONG>(dwLength) * kMaxRatio)
    AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  m_dwFormat = dwFormat;
  m_dwUncompressedLength = dwUncompressed;
  SetLength(dwLength);
  if (dwLength && ar.Read(m_lpBuffer, dwLength) != dwLength) AfxThrowArchiveException(CArchiveException::endOfFile);
  SeekToBegin();
}

int QV_CZipMemFile::Compress() {
  const SIZE_T nLength = static_cast<SIZE_T>(GetLength());
  // Room for data that does not shrink: 10000 bytes get 10112. If that is still too small,
  // compress reports an error and the contents stay as they were.
  uLongf nOut = static_cast<uLongf>(nLength + nLength / 100 + 12);
  Buffer out = Allocate(nOut);
  const int nResult = compress(out.get(), &nOut, m_lpBuffer, static_cast<uLong>(nLength));
  if (nResult == Z_OK) {
    TakeBuffer(out.release(), nOut);
    m_dwUncompressedLength = static_cast<DWORD>(nLength);
  }
  SeekToBegin();
  return nResult;
}

int QV_CZipMemFile::Uncompress() {
  // Zero stands for contents that are not compressed. Success below sets it back to 0, so a second
  // call comes here and empties the file.
  if (m_dwUncompressedLength == 0) {
    SetLength(0);
    return -1;
  }
  uLongf nOut = m_dwUncompressedLength;
  Buffer out = Allocate(nOut);
  int nResult = uncompress(out.get(), &nOut, m_lpBuffer, static_cast<uLong>(GetLength()));
  // zlib also reports success for a stream that ends short of the buffer, so the length is held
  // against the recorded one.
  if (nResult == Z_OK && nOut != m_dwUncompressedLength) nResult = Z_DATA_ERROR;
  if (nResult == Z_OK) {
    TakeBuffer(out.release(), nOut);
    m_dwUncompressedLength = 0;
  }
  SeekToBegin();
  return nResult;
}

BOOL ZipPack_ObjectInFile(QV_CMemFile* pBody, CObject* pObject, QV_CSerialize* pContext, DWORD dwInitialLength,
                          BOOL bCompress) {
  QV_CSerialize nullContext = NullContext();
  if (pContext == nullptr) pContext = &nullContext;
  try {
    if (!bCompress) {
      if (dwInitialLength) pBody->SetLength(dwInitialLength);
      return c_funktionSerializeObjectInFile(pBody, pObject, pContext);
    }
    QV_CZipMemFile zip(kZipGrowBytes);
    if (dwInitialLength) zip.SetLength(dwInitialLength);
    if (!c_funktionSerializeObjectInFile(&zip, pObject, pContext)) return FALSE;
    // A failed compression keeps the plain bytes: a compressed form without its length
    // would not read back.
    if (zip.GetLength() < ZIP_PLAIN_LIMIT || zip.Compress() != Z_OK) {
      HandOverPlain(zip, *pBody);
      return TRUE;
    }
    CArchive ar(pBody, CArchive::store, kArchiveBuffer);
    zip.Serialize(ar);
    // Flushes the archive's buffer into the body inside the try, so a failed write is still
    // reported.
    ar.Close();
    return TRUE;
  } catch (CException* e) {
    ReportNetException(e, u"Zip Error:ZipPack_ObjectInFile", TRUE);
    e->Delete();
    return FALSE;
  }
}

CObject* ZipExtract_ObjectFromFile(QV_CMemFile* pBody, QV_CSerialize* pContext, const CRuntimeClass* pClass) {
  QV_CSerialize nullContext = NullContext();
  if (pContext == nullptr) pContext = &nullContext;
  try {
    DWORD dwFirst = 0;
    if (pBody->GetLength() > 3) {
      pBody->Read(&dwFirst, sizeof dwFirst);
      pBody->SeekToBegin();
    }
    if (dwFirst != QV_CZipMemFile::kMarker) return c_funktionSerializeFileInObject(pBody, pContext, pClass);
    QV_CZipMemFile zip(kZipGrowBytes);
    {
      CArchive ar(pBody, CArchive::load, kArchiveBuffer);
      zip.Serialize(ar);
      ar.Close();
    }
    if (zip.Uncompress() != Z_OK) {
      c_toolsLogNetError(u"Zip Error:ZipExtract_ObjectFromFile uncompress failed");
      return nullptr;
    }
    return c_funktionSerializeFileInObject(&zip, pContext, pClass);
  } catch (CException* e) {
    ReportNetException(e, u"Zip Error:ZipExtract_ObjectFromFile", TRUE);
    e->Delete();
    return nullptr;
  }
}

void ReportNetException(const CException* pException, LPCWSTR pszContext, BOOL bLog) {
  qv_ReportException(pException, pszContext, bLog);
}
