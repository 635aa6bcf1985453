// The socket side of one link, shared by client and server links: the socket, the send list
// of serialised messages (the head being sent), the block state, and a link thread's round of
// receiving, sending and waiting for the socket or the thread's event. Sending, closing and
// restarting the socket hold the send lock, so that a queuing thread may send in the link
// thread's stead.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "NSBlockState.h"
#include "NSBlockingSocket.h"
#include "NSMessagePool.h"
#include "qvtools/QV_MemFile.h"

struct CNSSendResult {
  int nError = 0;         // the socket error that ended the pass
  ULONGLONG nPos = 0;     // the message's position then
  ULONGLONG nSize = 0;    // its length
  int nSent = 0;          // bytes of the last chunk that the socket took
  UINT nChunk = 0;        // the last chunk's length
};

inline constexpr DWORD kNSChunkBuffers = 3;

// The buffers for what of a chunk is still to go after its first nDone bytes: the header's
// rest and the message's bytes, in their memory, with bBehind also the rest of the message
// behind the chunk (the rest of its part, then a body behind the fields); their count.
DWORD NSChunkBuffers(const CNSBlockState::Chunk& chunk, UINT nDone, bool bBehind,
                     WSABUF (&buffers)[kNSChunkBuffers]);

class CNSLinkIo {
 public:
  CNSLinkIo(DWORD dwMaxBlockSize, UINT nReadSize);
  ~CNSLinkIo();
  CNSLinkIo(const CNSLinkIo&) = delete;
  CNSLinkIo& operator=(const CNSLinkIo&) = delete;

  CNSBlockingSocket& Socket() { return m_socket; }
  CNSBlockState& State() { return m_state; }
  bool IsSocketOpen() const { return m_socket.IsOpen(); }

  void QueueTail(CNSMessage message);
  // In front of everything a sender has not taken (the message being sent stays first).
  void QueueHead(CNSMessage message);
  size_t QueuedCount();
  // Deletes every queued message; the count.
  size_t Flush();

  // Readies the socket for the link thread's rounds (non-blocking, nothing waiting to be
  // written); called after each connect or accept.
  bool Watch();
  // Sends what the send list holds, until it is empty or the socket takes no more (the rest
  // goes in a later round, from the byte where the socket stopped). False with the result
  // filled on a socket error.
  bool SendPending(CNSSendResult& result);
  // The calling thread sends what the send list holds, when no other thread is sending and
  // bReady holds under the send lock; true when the list went out whole or the link thread
  // already waits for the socket to take the rest, false when it did not try, the socket took
  // no more (the link thread then waits for its writability) or the socket failed (the link
  // thread's own round then finds the failure).
  bool SendNow(const std::function<bool()>& bReady);
  // Closes the socket under the send lock.
  void CloseSocket();
  // Drops the block state's message in both directions and closes the socket, under the send
  // lock; before a new connect.
  void Restart();
  // Reads what has arrived and feeds it to the block state. False on a receive error or the
  // stream's end (nError set), or when the block state closed the link (nError 0).
  bool ReceivePending(const CNSBlockState::Handler& handler, int& nError, int& nSize);
  // Waits until the socket has news, the thread's event is set, or the time passed; returns
  // at once when the last round left bytes unread. Called by the link thread only.
  void Wait(HANDLE hThreadEvent, DWORD dwMilliseconds);

 private:
  bool SendPendingLocked(CNSSendResult& result);
  bool SendOne(CNSMessage* pMessage, CNSSendResult& result, bool& bBlocked);
  // The message's next chunk from the block state.
  const CNSBlockState::Chunk* PrepareChunk(CNSMessage* pMessage);
  // Counts nSent bytes off the prepared chunk and the chunks behind it.
  void ChunksTook(CNSMessage* pMessage, const CNSBlockState::Chunk* pChunk, UINT nSent);
  // The first message, which the sender takes: it stays first until PopHead, which gives its
  // memories to the pool.
  CNSMessage* Head();
  void PopHead();

  const std::shared_ptr<CNSMessagePool> m_pPool = NSMessagePool();
  CNSBlockingSocket m_socket;
  CNSBlockState m_state;
  std::mutex m_sendLock;
  std::mutex m_listLock;
  std::deque<std::unique_ptr<CNSMessage>> m_sendList;
  CNSMessage* m_pTaken = nullptr;  // under m_listLock: the first message, while a sender has it
  const UINT m_nReadSize;  // bytes a receive takes at most
  std::atomic<bool> m_bWaitWritable{false};  // a send stopped at a full socket
  bool m_bReadMore = false;                  // the last round stopped with bytes unread
  UINT m_nChunkDone = 0;  // bytes of the prepared chunk that the socket took already
};
