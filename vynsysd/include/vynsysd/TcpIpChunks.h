// The framing of the TCP/IP transport. A message travels as a 12-byte header (magic
// 0xF1F2F3F4, the value 8, the body length, all little-endian) and its body, in pieces of at
// most 32768 bytes; the first piece holds the header and up to 32756 body bytes.
#pragma once

#include <functional>
#include <memory>

#include "platform/framework.h"

inline constexpr DWORD kTcpIpMagic = 0xF1F2F3F4;
inline constexpr DWORD kTcpIpHeaderValue = 8;
inline constexpr int kTcpIpHeaderSize = 12;
inline constexpr int kTcpIpChunkSize = 32768;
// A receive reads at most this much, leaving room in a chunk-sized block for pending header bytes.
inline constexpr int kTcpIpReadSize = kTcpIpChunkSize - kTcpIpHeaderSize;

// Default bounds of a connection: the longest message it accepts (the largest the protocol
// sends is a log file of the largest size) and the bytes its send queue holds.
inline constexpr DWORD kTcpIpDefaultMaxMessageBytes = 16u * 1024 * 1024;
inline constexpr DWORD kTcpIpDefaultMaxQueueBytes = 32u * 1024 * 1024;
// Default bounds of a server: the connections it serves at once and the seconds a connection
// may stay silent.
inline constexpr DWORD kTcpIpDefaultMaxConnections = 64;
inline constexpr DWORD kTcpIpDefaultIdleSeconds = 300;

// Body kinds of the hello messages; any other kind is an application message.
inline constexpr DWORD kTcpIpHelloWide = 0xEEEEEEEE;
inline constexpr DWORD kTcpIpHelloNarrow = 0xFFFFFFFF;
inline constexpr DWORD kTcpIpHelloFlags = 0xA55A0000;  // low 16 bits: the flags below
inline constexpr DWORD kTcpIpHelloFlagNarrow = 0x0001;
inline constexpr DWORD kTcpIpHelloFlagPort = 0x0002;

DWORD TcpIpReadLE32(const BYTE* p);

// The send side of a connection: cuts the message at the head of the queue into chunks.
class QV_CTcpIpChunkSender {
 public:
  // Prepares the next chunk of the message: the first one (header and body start) when the
  // message is not the one in progress, else the chunk after the last one sent; a chunk that
  // was not sent is prepared again. The message's position is left where the chunk starts.
  void Prepare(CMemFile* pMessage);
  const BYTE* Data() const { return m_chunk; }
  int Length() const { return m_nLength; }
  // The prepared chunk went out whole: the message position moves behind it. TRUE when the
  // message is finished (every body byte sent); the sender then forgets it.
  BOOL ChunkSent();
  // The connection broke: the message in progress starts again from its beginning.
  void Reset() { m_pMessage = nullptr; }

 private:
  CMemFile* m_pMessage = nullptr;  // not owned
  BOOL m_bFirst = FALSE;           // the prepared chunk is the message's first
  ULONGLONG m_nPositionAfter = 0;
  int m_nLength = 0;
  BYTE m_chunk[kTcpIpChunkSize] = {};
};

// The receive side of a connection: finds headers, reassembles bodies over any number of
// reads and hands over each complete message. A message is never given more memory than the
// bytes that arrived for it, and a header that announces more than the bound is refused.
class QV_CTcpIpChunkReceiver {
 public:
  // Called with each complete message, positioned at its start; it is freed afterwards.
  using Delivery = std::function<void(CMemFile& message)>;

  // The longest body accepted.
  void SetMaxLength(DWORD dwMax) { m_dwMaxLength = dwMax; }
  // FALSE when a header announced a body longer than the bound: the rest of the block is
  // dropped, and the caller ends the connection.
  BOOL Process(const BYTE* pBlock, int nLength, const Delivery& deliver);
  // The body length of the last header refused.
  DWORD GetRefusedLength() const { return m_dwLength; }
  // The connection broke: a message in progress and pending header bytes are dropped.
  void Reset();

 private:
  void DeliverComplete(const Delivery& deliver);

  std::unique_ptr<CMemFile> m_pMessage;
  DWORD m_dwMaxLength = 0xFFFFFFFFu;
  DWORD m_dwLength = 0;
  int m_nPending = 0;
  BYTE m_pending[kTcpIpHeaderSize] = {};
};
