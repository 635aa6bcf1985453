#include "vynsysd/TcpIpChunks.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

void WriteLE32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

}  // namespace

DWORD TcpIpReadLE32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}

// ---------------------------------------------------------------------------------------
// QV_CTcpIpChunkSender

void QV_CTcpIpChunkSender::Prepare(CMemFile* pMessage) {
  if (pMessage != m_pMessage) {
    m_pMessage = pMessage;
    m_bFirst = TRUE;
    pMessage->SeekToBegin();
  }
  int nHeader = 0;
  if (m_bFirst) {
    WriteLE32(m_chunk, kTcpIpMagic);
    WriteLE32(m_chunk + 4, kTcpIpHeaderValue);
    WriteLE32(m_chunk + 8, static_cast<DWORD>(pMessage->GetLength()));
    nHeader = kTcpIpHeaderSize;
  }
  const ULONGLONG nStart = pMessage->GetPosition();
  const UINT nRead = pMessage->Read(m_chunk + nHeader, static_cast<UINT>(kTcpIpChunkSize - nHeader));
  m_nLength = nHeader + static_cast<int>(nRead);
  m_nPositionAfter = pMessage->GetPosition();
  pMessage->Seek(static_cast<LONGLONG>(nStart), CFile::begin);
}

BOOL QV_CTcpIpChunkSender::ChunkSent() {
  if (m_pMessage == nullptr) return FALSE;
  m_pMessage->Seek(static_cast<LONGLONG>(m_nPositionAfter), CFile::begin);
  m_bFirst = FALSE;
  if (m_nPositionAfter < m_pMessage->GetLength()) return FALSE;
  m_pMessage = nullptr;
  return TRUE;
}

// ---------------------------------------------------------------------------------------
// QV_CTcpIpChunkReceiver

void QV_CTcpIpChunkReceiver::Reset() {
  m_pMessage.reset();
  m_dwLength = 0;
  m_nPending = 0;
}

BOOL QV_CTcpIpChunkReceiver::Process(const BYTE* pBlock, int nLength, const Delivery& deliver) {
  std::vector<BYTE> joined;
  const BYTE* p = pBlock;
  std::size_t n = nLength > 0 ? static_cast<std::size_t>(nLength) : 0;
  while (n > 0) {
    if (m_pMessage == nullptr) {
      if (static_cast<std::size_t>(m_nPending) + n < kTcpIpHeaderSize) {
        std::memcpy(m_pending + m_nPending, p, n);
        m_nPending += static_cast<int>(n);
        return TRUE;
      }
      if (m_nPending > 0) {
        joined.assign(m_pending, m_pending + m_nPending);
        joined.insert(joined.end(), p, p + n);
        p = joined.data();
        n = joined.size();
        m_nPending = 0;
      }
      // The header should be at the first byte; after damage it is searched for.
      std::size_t at = 0;
      while (at + kTcpIpHeaderSize <= n && TcpIpReadLE32(p + at) != kTcpIpMagic) ++at;
      if (at + kTcpIpHeaderSize > n) return TRUE;  // no header in this block: it is dropped
      m_dwLength = TcpIpReadLE32(p + at + 8);
      if (m_dwLength > m_dwMaxLength) return FALSE;
      m_pMessage = std::make_unique<CMemFile>();
      p += at + kTcpIpHeaderSize;
      n -= at + kTcpIpHeaderSize;
      if (m_dwLength == 0) {
        DeliverComplete(deliver);
        continue;
      }
    }
    const ULONGLONG nHave = m_pMessage->GetLength();
    const std::size_t nTake = static_cast<std::size_t>(std::min<ULONGLONG>(n, m_dwLength - nHave));
    if (nTake > 0) m_pMessage->Write(p, static_cast<UINT>(nTake));
    p += nTake;
    n -= nTake;
    if (m_pMessage->GetLength() == m_dwLength) DeliverComplete(deliver);
  }
  return TRUE;
}

void QV_CTcpIpChunkReceiver::DeliverComplete(const Delivery& deliver) {
  std::unique_ptr<CMemFile> pComplete = std::move(m_pMessage);
  pComplete->SeekToBegin();
  deliver(*pComplete);
}
