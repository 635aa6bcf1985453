#include "qvtools/QV_MemFile.h"

#include <cstring>

IMPLEMENT_SERIAL(QV_CMemFile, CMemFile, 0)

QV_CMemFile::QV_CMemFile(UINT nGrowBytes) : CMemFile(nGrowBytes) {}

QV_CMemFile::QV_CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
    : CMemFile(lpBuffer, nBufferSize, nGrowBytes) {}

QV_CMemFile::QV_CMemFile(const QV_CMemFile& source) : CMemFile(1024) { Assign(&source); }

QV_CMemFile& QV_CMemFile::operator=(const QV_CMemFile& source) {
  Assign(&source);
  return *this;
}

void QV_CMemFile::GrowFile(SIZE_T dwNewLen) {
  if ((m_nGrowBytes & 0x80000000u) == 0) m_nGrowBytes *= 2;
  CMemFile::GrowFile(dwNewLen);
}

void QV_CMemFile::Assign(const QV_CMemFile* pSource) {
  if (pSource == this) return;
  const SIZE_T nLength = pSource->m_nFileSize;
  const SIZE_T nPosition = pSource->m_nPosition;
  SetLength(0);
  // Halved so that the doubling of the next growth brings it back to about the source's step.
  m_nGrowBytes = (pSource->m_nGrowBytes + 1) / 2;
  if (nLength) Write(pSource->Contents(), static_cast<UINT>(nLength));
  Seek(static_cast<LONGLONG>(nPosition), CFile::begin);
  m_nGrowBytes = pSource->m_nGrowBytes;
}

bool QV_CMemFile::CompareBuffer(const QV_CMemFile& other) const {
  if (m_nFileSize != other.m_nFileSize) return false;
  return m_nFileSize == 0 || std::memcmp(Contents(), other.Contents(), m_nFileSize) == 0;
}

void QV_CMemFile::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    const DWORD dwLength = static_cast<DWORD>(m_nFileSize);
    ar << dwLength;
    if (dwLength == 0) return;
    SeekToBegin();
    ar.Write(Contents(), dwLength);
    SeekToEnd();
    return;
  }
  DWORD dwLength;
  ar >> dwLength;
  if (dwLength == 0) return;
  // A length beyond the data is a damaged stream, not a reason to allocate it.
  ar.RequireBytes(dwLength);
  // Bytes that end a file the reader gives up are taken over, not copied.
  if (ar.TakeOverRest(*this, dwLength)) return;
  // The bytes are read straight into the buffer, which needs no zeroing first.
  if (dwLength > m_nBufferSize) GrowFile(dwLength);
  if (ar.Read(m_lpBuffer, dwLength) != dwLength) AfxThrowArchiveException(CArchiveException::endOfFile);
  m_nFileSize = dwLength;
  SeekToBegin();
}
