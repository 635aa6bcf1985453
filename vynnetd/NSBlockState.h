// The net block of a link: one serialised message behind a 12-byte header (marker
// 0xF1F2F3F4, the constant 8, the message's length; little-endian), sent in chunks of at most
// 32768 bytes, and cut out of the received byte stream again, also after garbage.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "NSMessagePool.h"
#include "qvtools/QV_MemFile.h"

// A message to send: its serialised bytes, or the fields in front of a body whose bytes
// follow them on the wire straight from the body's own memory, which the message keeps alive
// until it is sent.
struct CNSMessage {
  CNSMessage(std::unique_ptr<QV_CMemFile> pWhole, std::unique_ptr<QV_CMemFile> pTail = nullptr)
      : pFields(std::move(pWhole)), pBody(std::move(pTail)) {}
  // Over fields and body.
  ULONGLONG Length() const { return pFields->GetLength() + (pBody ? pBody->GetLength() : 0); }
  ULONGLONG Position() const { return pFields->GetPosition() + (pBody ? pBody->GetPosition() : 0); }

  std::unique_ptr<QV_CMemFile> pFields;
  std::unique_ptr<QV_CMemFile> pBody;
};

class CNSBlockState {
 public:
  static constexpr DWORD kMarker = 0xF1F2F3F4u;
  static constexpr DWORD kHeaderConstant = 8;
  static constexpr UINT kHeaderSize = 12;
  static constexpr UINT kChunkSize = 32768;
  static constexpr UINT kFirstChunkData = kChunkSize - kHeaderSize;

  // A chunk as it goes on the wire: the header in a message's first chunk, then the message's
  // bytes straight from its memory, valid while the message is not changed. A chunk lies
  // either in a message's fields or in its body. The nBehind bytes of that part behind the
  // chunk follow pData + nData in the same memory; in the fields, the nNext bytes of the body
  // at pNext come behind those.
  struct Chunk {
    BYTE header[kHeaderSize] = {};
    UINT nHeader = 0;
    const BYTE* pData = nullptr;
    UINT nData = 0;
    UINT nBehind = 0;
    const BYTE* pNext = nullptr;
    UINT nNext = 0;
    UINT Length() const { return nHeader + nData; }
  };

  // Takes a completed message, and may take its memory over (leaving it empty); false closes
  // the link.
  using Handler = std::function<bool(QV_CMemFile& message)>;

  // A header announcing more than dwMaxBlockSize bytes closes the link.
  explicit CNSBlockState(DWORD dwMaxBlockSize);
  CNSBlockState(const CNSBlockState&) = delete;
  CNSBlockState& operator=(const CNSBlockState&) = delete;

  // The next chunk of the message (its fields, then the body's bytes when there is a body), or
  // null when it is completely sent (the writer then forgets it). The positions are left where
  // the chunk starts.
  const Chunk* PrepareChunk(QV_CMemFile* pMessage, QV_CMemFile* pBody = nullptr);
  // Moves the message's position behind the chunk just prepared.
  void ChunkSent();
  // The writer forgets its message (the next chunk starts it again with its header); the
  // reader drops a partly received message and its carry.
  void Reset();

  // Processes one read: calls the handler once for each completed message, in order. False
  // when the link must close (a length beyond the limit, or the handler said so).
  bool Feed(UINT nCount, const BYTE* pBytes, const Handler& handler);
  // Room for the next bytes of the message being assembled, straight in its memory: at most
  // nMax bytes and never beyond its announced length. Null when no message is being
  // assembled; the next read then goes through Feed.
  BYTE* ReceiveRoom(UINT nMax, UINT& nRoom);
  // nCount bytes were received into that room; completes the message as Feed does.
  bool ReceivedIntoRoom(UINT nCount, const Handler& handler);
  // Room for a read while no message is being assembled, nMax bytes. A message that starts
  // the read and runs past it takes this memory over, so that its first bytes stay where they
  // were read; its further bytes then go into ReceiveRoom.
  BYTE* ReadRoom(UINT nMax, UINT& nRoom);
  // nCount bytes were read into that room; handled as Feed handles them.
  bool ReadIntoRoom(UINT nCount, const Handler& handler);

  // What the reader holds, for tests and the bounded-memory checks.
  bool IsAssembling() const { return m_pMessage != nullptr; }
  UINT CarryCount() const { return m_nCarry; }

 private:
  // Finds the header at the start of the bytes; false when the bytes were used up without one.
  bool StartMessage(const BYTE*& pBytes, UINT& nCount, bool& bTooLong);
  // Hands the completed message to the handler, then keeps its memory (or, when the handler
  // took that or it lies in a read room behind the header, as much fresh room) for the next
  // one.
  bool Deliver(const Handler& handler);

  const DWORD m_dwMaxBlockSize;
  const std::shared_ptr<CNSMessagePool> m_pPool = NSMessagePool();

  // Writer.
  QV_CMemFile* m_pSending = nullptr;  // not owned: the message, or its fields
  QV_CMemFile* m_pPart = nullptr;     // the file the prepared chunk lies in
  bool m_bHeaderSent = false;
  ULONGLONG m_nNextPosition = 0;
  Chunk m_chunk;

  // Reader.
  std::unique_ptr<QV_CMemFile> m_pMessage;
  // The message took a read room over behind its header, so its memory starts inside the
  // allocation: kept as the next room, each such message would move that start on.
  bool m_bMessageInReadRoom = false;
  // The memory of the last message delivered, emptied: the next message grows into it again
  // instead of from nothing.
  std::unique_ptr<QV_CMemFile> m_pSpare;
  std::unique_ptr<QV_CMemFile> m_pRead;  // the room of ReadRoom
  DWORD m_dwExpected = 0;
  DWORD m_dwReceived = 0;
  BYTE m_carry[kHeaderSize - 1] = {};
  UINT m_nCarry = 0;
  std::vector<BYTE> m_joined;  // the carry in front of a read
};
