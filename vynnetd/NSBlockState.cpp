#include "NSBlockState.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "NSLog.h"

namespace {

constexpr UINT kMessageGrowBytes = 1024;
constexpr ULONGLONG kKeepBytes = 256u * 1024;

DWORD ReadDword(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

void WriteDword(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

}  // namespace

CNSBlockState::CNSBlockState(DWORD dwMaxBlockSize) : m_dwMaxBlockSize(dwMaxBlockSize) {}

const CNSBlockState::Chunk* CNSBlockState::PrepareChunk(QV_CMemFile* pMessage, QV_CMemFile* pBody) {
  const bool bFirst = pMessage != m_pSending || !m_bHeaderSent;
  if (bFirst) {
    m_pSending = pMessage;
    m_bHeaderSent = false;
    pMessage->SeekToBegin();
    if (pBody) pBody->SeekToBegin();
    const ULONGLONG nLength = pMessage->GetLength() + (pBody ? pBody->GetLength() : 0);
    WriteDword(m_chunk.header, kMarker);
    WriteDword(m_chunk.header + 4, kHeaderConstant);
    WriteDword(m_chunk.header + 8, static_cast<DWORD>(nLength));
  }
  // The body's bytes follow once the fields are sent.
  const bool bInBody = pBody && pMessage->GetPosition() == pMessage->GetLength();
  QV_CMemFile* pPart = bInBody ? pBody : pMessage;
  const ULONGLONG nStart = pPart->GetPosition();
  void* pStart = nullptr;
  const UINT nData = pPart->GetBufferPtr(CFile::bufferRead, bFirst ? kFirstChunkData : kChunkSize, &pStart);
  if (!bFirst && nData == 0) {
    m_pSending = m_pPart = nullptr;
    m_bHeaderSent = false;
    return nullptr;
  }
  m_pPart = pPart;
  m_chunk.nHeader = bFirst ? kHeaderSize : 0;
  m_chunk.pData = static_cast<const BYTE*>(pStart);
  m_chunk.nData = nData;
  m_nNextPosition = pPart->GetPosition();
  m_chunk.nBehind = static_cast<UINT>(pPart->GetLength() - m_nNextPosition);
  pPart->Seek(static_cast<LONGLONG>(nStart), CFile::begin);
  m_chunk.pNext = nullptr;
  m_chunk.nNext = 0;
  if (pBody && !bInBody) {
    // The body is still at its start while its fields go.
    void* pNext = nullptr;
    m_chunk.nNext = pBody->GetBufferPtr(CFile::bufferRead, static_cast<UINT>(pBody->GetLength()), &pNext);
    m_chunk.pNext = static_cast<const BYTE*>(pNext);
    pBody->SeekToBegin();
  }
  return &m_chunk;
}

void CNSBlockState::ChunkSent() {
  if (m_pPart == nullptr) return;
  m_pPart->Seek(static_cast<LONGLONG>(m_nNextPosition), CFile::begin);
  m_bHeaderSent = true;
}

void CNSBlockState::Reset() {
  m_pSending = m_pPart = nullptr;
  m_bHeaderSent = false;
  m_pMessage.reset();
  m_bMessageInReadRoom = false;
  m_dwExpected = m_dwReceived = 0;
  m_nCarry = 0;
}

bool CNSBlockState::StartMessage(const BYTE*& pBytes, UINT& nCount, bool& bTooLong) {
  UINT nOffset = 0;
  if (ReadDword(pBytes) != kMarker) {
    NSLog(NSLOG_INFO, u"NetSrv Error Find Header 2");
    nOffset = 1;
    while (nOffset + kHeaderSize <= nCount && ReadDword(pBytes + nOffset) != kMarker) ++nOffset;
    if (nOffset + kHeaderSize > nCount) {
      NSLog(NSLOG_INFO, u"NetSrv Error Find Header 3");
      nCount = 0;
      return false;
    }
  }
  const DWORD dwLength = ReadDword(pBytes + nOffset + 8);
  if (dwLength > m_dwMaxBlockSize) {
    NSLogF(NSLOG_ERROR, u"NetSrv Block length %u beyond %u, link closed!", dwLength, m_dwMaxBlockSize);
    bTooLong = true;
    return false;
  }
  // The memory grows with the bytes that arrive, never to the length announced.
  m_pMessage = m_pSpare ? std::move(m_pSpare) : std::make_unique<QV_CMemFile>(kMessageGrowBytes);
  m_dwExpected = dwLength;
  m_dwReceived = 0;
  pBytes += nOffset + kHeaderSize;
  nCount -= nOffset + kHeaderSize;
  return true;
}

bool CNSBlockState::Feed(UINT nCount, const BYTE* pBytes, const Handler& handler) {
  // Bytes behind a completed message are handled in the same loop as a new read.
  while (nCount > 0) {
    if (!m_pMessage) {
      if (m_nCarry + nCount < kHeaderSize) {
        std::memcpy(m_carry + m_nCarry, pBytes, nCount);
        m_nCarry += nCount;
        return true;
      }
      if (m_nCarry > 0) {
        m_joined.assign(m_carry, m_carry + m_nCarry);
        m_joined.insert(m_joined.end(), pBytes, pBytes + nCount);
        pBytes = m_joined.data();
        nCount = static_cast<UINT>(m_joined.size());
        m_nCarry = 0;
      }
      bool bTooLong = false;
      if (!StartMessage(pBytes, nCount, bTooLong)) return !bTooLong;
    }
    const UINT nTake = std::min<UINT>(nCount, m_dwExpected - m_dwReceived);
    if (nTake > 0) m_pMessage->Write(pBytes, nTake);
    m_dwReceived += nTake;
    pBytes += nTake;
    nCount -= nTake;
    if (m_dwReceived < m_dwExpected) return true;
    if (!Deliver(handler)) return false;
  }
  return true;
}

BYTE* CNSBlockState::ReceiveRoom(UINT nMax, UINT& nRoom) {
  nRoom = 0;
  if (!m_pMessage) return nullptr;
  void* pStart = nullptr;
  nRoom = m_pMessage->GetBufferPtr(CFile::bufferWrite, std::min<UINT>(nMax, m_dwExpected - m_dwReceived), &pStart);
  return static_cast<BYTE*>(pStart);
}

bool CNSBlockState::ReceivedIntoRoom(UINT nCount, const Handler& handler) {
  m_pMessage->GetBufferPtr(CFile::bufferCommit, nCount);
  m_dwReceived += nCount;
  return m_dwReceived < m_dwExpected || Deliver(handler);
}

BYTE* CNSBlockState::ReadRoom(UINT nMax, UINT& nRoom) {
  if (!m_pRead) m_pRead = m_pSpare ? std::move(m_pSpare) : m_pPool->Take(nMax, kMessageGrowBytes);
  m_pRead->SetLength(0);
  void* pStart = nullptr;
  nRoom = m_pRead->GetBufferPtr(CFile::bufferWrite, nMax, &pStart);
  return static_cast<BYTE*>(pStart);
}

bool CNSBlockState::ReadIntoRoom(UINT nCount, const Handler& handler) {
  m_pRead->GetBufferPtr(CFile::bufferCommit, nCount);
  m_pRead->SeekToBegin();
  void* pStart = nullptr;
  m_pRead->GetBufferPtr(CFile::bufferRead, nCount, &pStart);
  const BYTE* pBytes = static_cast<const BYTE*>(pStart);
  if (m_pMessage || m_nCarry > 0 || nCount < kHeaderSize || ReadDword(pBytes) != kMarker)
    return Feed(nCount, pBytes, handler);
  const DWORD dwLength = ReadDword(pBytes + 8);
  if (dwLength > m_dwMaxBlockSize || dwLength <= nCount - kHeaderSize) return Feed(nCount, pBytes, handler);
  // The message runs past the read: it keeps the read's memory behind the header.
  auto pMessage = std::make_unique<QV_CMemFile>(kMessageGrowBytes);
  m_pRead->Seek(kHeaderSize, CFile::begin);
  if (!pMessage->TakeOverRest(*m_pRead)) return Feed(nCount, pBytes, handler);
  pMessage->SeekToEnd();
  m_pMessage = std::move(pMessage);
  m_bMessageInReadRoom = true;
  m_dwExpected = dwLength;
  m_dwReceived = nCount - kHeaderSize;
  // The next read goes into the memory kept for the next message.
  m_pRead = std::move(m_pSpare);
  return true;
}

bool CNSBlockState::Deliver(const Handler& handler) {
  std::unique_ptr<QV_CMemFile> pDone = std::move(m_pMessage);
  const bool bInReadRoom = std::exchange(m_bMessageInReadRoom, false);
  const ULONGLONG nLength = pDone->GetLength();
  m_dwExpected = m_dwReceived = 0;
  pDone->SeekToBegin();
  const bool bGoOn = handler(*pDone);
  // A large message's memory goes, so that a link holds no more than a usual message needs.
  if (!bGoOn || nLength > kKeepBytes) return bGoOn;
  if (bInReadRoom || (pDone->GetLength() == 0 && nLength != 0)) {
    // The handler took the message's memory over, or that memory starts behind a header
    // inside its allocation (it goes to the pool, which keeps it whole again): the next
    // message gets as much room again at once (as a kept buffer would give it), not in growing
    // steps that each copy; with its header, since it may be read with it (ReadRoom).
    m_pPool->Give(std::move(pDone));
    pDone = m_pPool->Take(nLength + kHeaderSize, kMessageGrowBytes);
    pDone->GetBufferPtr(CFile::bufferWrite, static_cast<UINT>(nLength) + kHeaderSize);
  }
  pDone->SetLength(0);
  m_pSpare = std::move(pDone);
  return bGoOn;
}
