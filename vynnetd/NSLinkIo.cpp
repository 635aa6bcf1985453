#include "NSLinkIo.h"

#include "platform/kernel.h"

namespace {

constexpr int kReadsPerRound = 16;

// The socket only reads the bytes; the buffer type of a gathered send has no const.
WSABUF SendBuffer(const BYTE* pBytes, UINT nCount) {
  return WSABUF{nCount, const_cast<char*>(reinterpret_cast<const char*>(pBytes))};
}

}  // namespace

DWORD NSChunkBuffers(const CNSBlockState::Chunk& chunk, UINT nDone, bool bBehind,
                     WSABUF (&buffers)[kNSChunkBuffers]) {
  DWORD nCount = 0;
  if (nDone < chunk.nHeader) {
    buffers[nCount++] = SendBuffer(chunk.header + nDone, chunk.nHeader - nDone);
    nDone = 0;
  } else {
    nDone -= chunk.nHeader;
  }
  const UINT nData = chunk.nData + (bBehind ? chunk.nBehind : 0);
  if (nDone < nData) buffers[nCount++] = SendBuffer(chunk.pData + nDone, nData - nDone);
  if (bBehind && chunk.nNext) buffers[nCount++] = SendBuffer(chunk.pNext, chunk.nNext);
  return nCount;
}

CNSLinkIo::CNSLinkIo(DWORD dwMaxBlockSize, UINT nReadSize)
    : m_state(dwMaxBlockSize), m_nReadSize(nReadSize) {}

CNSLinkIo::~CNSLinkIo() { m_socket.Close(); }

void CNSLinkIo::QueueTail(CNSMessage message) {
  auto pMessage = std::make_unique<CNSMessage>(std::move(message));
  const std::lock_guard lock(m_listLock);
  m_sendList.push_back(std::move(pMessage));
}

void CNSLinkIo::QueueHead(CNSMessage message) {
  auto pMessage = std::make_unique<CNSMessage>(std::move(message));
  const std::lock_guard lock(m_listLock);
  // The message a sender has taken may be on the wire in part; it stays first.
  auto at = m_sendList.begin();
  if (at != m_sendList.end() && at->get() == m_pTaken) ++at;
  m_sendList.insert(at, std::move(pMessage));
}

size_t CNSLinkIo::QueuedCount() {
  const std::lock_guard lock(m_listLock);
  return m_sendList.size();
}

size_t CNSLinkIo::Flush() {
  std::deque<std::unique_ptr<CNSMessage>> dropped;
  const std::lock_guard lock(m_listLock);
  dropped.swap(m_sendList);
  // A message a sender has taken is finished, so that the peer's stream stays whole and the
  // sender's bytes stay alive.
  if (!dropped.empty() && dropped.front().get() == m_pTaken) {
    m_sendList.push_back(std::move(dropped.front()));
    dropped.pop_front();
  }
  return dropped.size();
}

CNSMessage* CNSLinkIo::Head() {
  const std::lock_guard lock(m_listLock);
  m_pTaken = m_sendList.empty() ? nullptr : m_sendList.front().get();
  return m_pTaken;
}

void CNSLinkIo::PopHead() {
  std::unique_ptr<CNSMessage> pDone;
  {
    const std::lock_guard lock(m_listLock);
    if (m_sendList.empty()) return;
    pDone = std::move(m_sendList.front());
    m_sendList.pop_front();
    m_pTaken = nullptr;
  }
  m_pPool->Give(std::move(pDone->pBody));
  m_pPool->Give(std::move(pDone->pFields));
}

bool CNSLinkIo::Watch() {
  const std::lock_guard lock(m_sendLock);
  m_bWaitWritable = false;
  m_bReadMore = false;
  m_nChunkDone = 0;
  return m_socket.SetNonBlocking();
}

void CNSLinkIo::CloseSocket() {
  const std::lock_guard lock(m_sendLock);
  m_socket.Close();
}

void CNSLinkIo::Restart() {
  const std::lock_guard lock(m_sendLock);
  m_state.Reset();
  m_socket.Close();
}

bool CNSLinkIo::SendNow(const std::function<bool()>& bReady) {
  const std::unique_lock lock(m_sendLock, std::try_to_lock);
  if (!lock.owns_lock() || !bReady() || !m_socket.IsOpen()) return false;
  // The link thread waits for the socket to take bytes and sends this message with the rest,
  // while the queuing thread goes on with its own work.
  if (m_bWaitWritable) return true;
  CNSSendResult result;
  return SendPendingLocked(result) && !m_bWaitWritable;
}

bool CNSLinkIo::SendPending(CNSSendResult& result) {
  const std::lock_guard lock(m_sendLock);
  return SendPendingLocked(result);
}

bool CNSLinkIo::SendPendingLocked(CNSSendResult& result) {
  while (CNSMessage* pMessage = Head()) {
    bool bBlocked = false;
    if (!SendOne(pMessage, result, bBlocked)) return false;
    if (bBlocked) return true;
    PopHead();
  }
  m_bWaitWritable = false;
  return true;
}

const CNSBlockState::Chunk* CNSLinkIo::PrepareChunk(CNSMessage* pMessage) {
  return m_state.PrepareChunk(pMessage->pFields.get(), pMessage->pBody.get());
}

bool CNSLinkIo::SendOne(CNSMessage* pMessage, CNSSendResult& result, bool& bBlocked) {
  while (const CNSBlockState::Chunk* pChunk = PrepareChunk(pMessage)) {
    // The chunks behind this one go in the same call: fewer calls and segments per message.
    WSABUF buffers[kNSChunkBuffers];
    int nSent = 0;
    const int nError = m_socket.Send(buffers, NSChunkBuffers(*pChunk, m_nChunkDone, true, buffers), nSent);
    result.nPos = pMessage->Position();
    result.nSize = pMessage->Length();
    result.nChunk = pChunk->Length();
    result.nSent = nSent;
    if (nError == WSAEWOULDBLOCK) {
      // The same chunk goes on once the socket takes bytes again.
      bBlocked = true;
      m_bWaitWritable = true;
      return true;
    }
    if (nError != 0) {
      result.nError = nError;
      return false;
    }
    ChunksTook(pMessage, pChunk, static_cast<UINT>(nSent));
  }
  return true;
}

void CNSLinkIo::ChunksTook(CNSMessage* pMessage, const CNSBlockState::Chunk* pChunk, UINT nSent) {
  while (pChunk != nullptr) {
    const UINT nLeft = pChunk->Length() - m_nChunkDone;
    if (nSent < nLeft) {
      m_nChunkDone += nSent;
      return;
    }
    nSent -= nLeft;
    m_nChunkDone = 0;
    m_state.ChunkSent();
    if (nSent == 0) return;
    pChunk = PrepareChunk(pMessage);
  }
}

bool CNSLinkIo::ReceivePending(const CNSBlockState::Handler& handler, int& nError, int& nSize) {
  m_bReadMore = false;
  for (int i = 0; i < kReadsPerRound; ++i) {
    // The rest of a message being assembled is read straight into its memory.
    UINT nRoom = 0;
    BYTE* pRoom = m_state.ReceiveRoom(m_nReadSize, nRoom);
    const bool bAssembling = pRoom != nullptr;
    if (!bAssembling) pRoom = m_state.ReadRoom(m_nReadSize, nRoom);
    int nReceived = 0;
    nError = m_socket.Receive(pRoom, static_cast<int>(nRoom), nReceived);
    nSize = nReceived;
    if (nError != 0) return false;
    if (nReceived == 0) return true;
    const UINT nCount = static_cast<UINT>(nReceived);
    if (!(bAssembling ? m_state.ReceivedIntoRoom(nCount, handler) : m_state.ReadIntoRoom(nCount, handler)))
      return false;
  }
  // More may be waiting: come round again at once.
  m_bReadMore = true;
  return true;
}

void CNSLinkIo::Wait(HANDLE hThreadEvent, DWORD dwMilliseconds) {
  if (m_bReadMore) return;
  if (m_socket.IsOpen())
    m_socket.Wait(hThreadEvent, m_bWaitWritable, dwMilliseconds);
  else
    WaitForSingleObject(hThreadEvent, dwMilliseconds);
}
