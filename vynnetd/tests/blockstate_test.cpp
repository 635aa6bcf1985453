#include "NSBlockState.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <memory>

#include "ErrorLogCapture.h"
#include "NSBlocks.h"
#include "NSLinkIo.h"
#include "NetSrvTesting.h"
#include "qvtools/QV_Variant.h"

using namespace netsrv_test;

extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

constexpr DWORD kMax = 64u << 20;

// The chunks in which the writer sends a message.
std::vector<Bytes> ChunksOf(CNSBlockState& state, QV_CMemFile& message) {
  std::vector<Bytes> chunks;
  while (const CNSBlockState::Chunk* pChunk = state.PrepareChunk(&message)) {
    chunks.push_back(ChunkBytes(*pChunk));
    state.ChunkSent();
  }
  return chunks;
}

// As a link reads: the rest of a message being assembled straight into its room, other bytes
// into the read room, at most nRead bytes a read. *ppLastRead, when given, is the last read room.
bool ReadAsALink(CNSBlockState& state, const Bytes& wire, UINT nRead, const CNSBlockState::Handler& handler,
                 const BYTE** ppLastRead = nullptr) {
  for (std::size_t at = 0; at < wire.size();) {
    const UINT nLeft = static_cast<UINT>(std::min<std::size_t>(nRead, wire.size() - at));
    UINT nRoom = 0;
    BYTE* pRoom = state.ReceiveRoom(nRead, nRoom);
    const bool bAssembling = pRoom != nullptr;
    if (!bAssembling) {
      pRoom = state.ReadRoom(nRead, nRoom);
      if (ppLastRead) *ppLastRead = pRoom;
    }
    EXPECT_LE(nRoom, nRead);
    const UINT nTake = std::min(nRoom, nLeft);
    std::copy_n(wire.data() + at, nTake, pRoom);
    if (!(bAssembling ? state.ReceivedIntoRoom(nTake, handler) : state.ReadIntoRoom(nTake, handler))) return false;
    at += nTake;
  }
  return true;
}

// Bytes the program holds on the heap: the address sanitizer's count when it runs, else the
// C library's.
std::size_t HeapBytes() {
  if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // small blocks and mapped ones
}

struct Reader {
  CNSBlockState state{kMax};
  std::vector<Bytes> messages;
  bool Feed(const Bytes& bytes) {
    return state.Feed(static_cast<UINT>(bytes.size()), bytes.data(), [this](QV_CMemFile& message) {
      messages.push_back(MemBytes(message));
      return true;
    });
  }
  // As a link reads: the rest of a message being assembled straight into its room, other
  // bytes through Feed, at most nRead bytes a read.
  bool Receive(const Bytes& wire, UINT nRead) {
    const auto handler = [this](QV_CMemFile& message) {
      messages.push_back(MemBytes(message));
      return true;
    };
    for (std::size_t at = 0; at < wire.size();) {
      const UINT nLeft = static_cast<UINT>(std::min<std::size_t>(nRead, wire.size() - at));
      UINT nRoom = 0;
      BYTE* pRoom = state.ReceiveRoom(nRead, nRoom);
      if (pRoom == nullptr) {
        if (!state.Feed(nLeft, wire.data() + at, handler)) return false;
        at += nLeft;
        continue;
      }
      EXPECT_LE(nRoom, nRead);
      const UINT nTake = std::min(nRoom, nLeft);
      std::copy_n(wire.data() + at, nTake, pRoom);
      if (!state.ReceivedIntoRoom(nTake, handler)) return false;
      at += nTake;
    }
    return true;
  }
  // As a link reads: the rest of a message being assembled straight into its room, other
  // bytes into the read room, at most nRead bytes a read. Each message's memory and whether
  // it lay in a read room right behind the header are recorded.
  bool ReceiveIntoRooms(const Bytes& wire, UINT nRead, bool bTake = false) {
    const BYTE* pLastRead = nullptr;
    const auto handler = [&](QV_CMemFile& message) {
      void* p = nullptr;
      message.GetBufferPtr(CFile::bufferRead, 0, &p);
      message.SeekToBegin();
      inPlace.push_back(p != nullptr && p == pLastRead + CNSBlockState::kHeaderSize);
      if (!bTake) {
        messages.push_back(MemBytes(message));
        return true;
      }
      taken.push_back(std::make_unique<QV_CMemFile>());
      EXPECT_TRUE(taken.back()->TakeOverRest(message) || message.GetLength() == 0);
      return true;
    };
    return ReadAsALink(state, wire, nRead, handler, &pLastRead);
  }
  std::vector<bool> inPlace;
  std::vector<std::unique_ptr<QV_CMemFile>> taken;
};

}  // namespace

TEST(BlockState, AMessageOf32756BytesIsOneFullChunkAndOneMoreByteMakesASecond) {
  struct Fall {
    std::size_t nMessage;
    std::vector<std::size_t> chunkSizes;
  };
  for (const Fall& fall : {Fall{32756, {32768}}, Fall{32757, {32768, 1}}, Fall{100000, {32768, 32768, 32768, 1708}},
                           Fall{0, {12}}}) {
    SCOPED_TRACE(fall.nMessage);
    const Bytes message = Counting(fall.nMessage);
    auto pFile = MemOf(message);
    CNSBlockState state(kMax);
    const std::vector<Bytes> chunks = ChunksOf(state, *pFile);
    std::vector<std::size_t> sizes;
    for (const Bytes& chunk : chunks) sizes.push_back(chunk.size());
    EXPECT_EQ(sizes, fall.chunkSizes);
    Bytes wire;
    for (const Bytes& chunk : chunks) wire.insert(wire.end(), chunk.begin(), chunk.end());
    EXPECT_EQ(wire, Block(message));
  }
}

TEST(BlockState, TheHeaderIsMarkerEightAndLength) {
  auto pFile = MemOf(Counting(3));
  CNSBlockState state(kMax);
  const CNSBlockState::Chunk* pChunk = state.PrepareChunk(pFile.get());
  ASSERT_NE(pChunk, nullptr);
  const Bytes expected = {0xF4, 0xF3, 0xF2, 0xF1, 0x08, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02};
  EXPECT_EQ(ChunkBytes(*pChunk), expected);
}

TEST(BlockState, AChunkNotSentIsPreparedAgainFromTheSamePlace) {
  auto pFile = MemOf(Counting(40000));
  CNSBlockState state(kMax);
  const CNSBlockState::Chunk* pFirst = state.PrepareChunk(pFile.get());
  const Bytes first = ChunkBytes(*pFirst);
  const CNSBlockState::Chunk* pAgain = state.PrepareChunk(pFile.get());
  EXPECT_EQ(ChunkBytes(*pAgain), first);
  state.ChunkSent();
  const CNSBlockState::Chunk* pSecond = state.PrepareChunk(pFile.get());
  const Bytes second = ChunkBytes(*pSecond);
  EXPECT_EQ(state.PrepareChunk(pFile.get())->Length(), second.size());  // not sent: the same again
  EXPECT_EQ(second, Counting(40000 - 32756, static_cast<BYTE>(32756 & 0xFF)));
}

TEST(BlockState, AResetSendsAPartlySentMessageAgainWithItsHeader) {
  auto pFile = MemOf(Counting(40000));
  CNSBlockState state(kMax);
  state.PrepareChunk(pFile.get());
  state.ChunkSent();
  state.Reset();
  const std::vector<Bytes> chunks = ChunksOf(state, *pFile);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(Bytes(chunks[0].begin(), chunks[0].begin() + 12), Header(40000));
}

TEST(BlockState, AChunkIsSentStraightFromTheMessagesMemory) {
  auto pFile = MemOf(Counting(40000));
  void* pMemory = nullptr;
  pFile->GetBufferPtr(CFile::bufferRead, 1, &pMemory);
  pFile->SeekToBegin();
  CNSBlockState state(kMax);
  const CNSBlockState::Chunk* pFirst = state.PrepareChunk(pFile.get());
  EXPECT_EQ(pFirst->pData, static_cast<const BYTE*>(pMemory));
  EXPECT_EQ(pFirst->nHeader, 12u);
  EXPECT_EQ(pFirst->nBehind, 40000u - 32756u);
  EXPECT_EQ(pFile->GetPosition(), 0u);
  state.ChunkSent();
  const CNSBlockState::Chunk* pSecond = state.PrepareChunk(pFile.get());
  EXPECT_EQ(pSecond->pData, static_cast<const BYTE*>(pMemory) + 32756);
  EXPECT_EQ(pSecond->nHeader, 0u);
  EXPECT_EQ(pSecond->nBehind, 0u);
  EXPECT_EQ(pFile->GetPosition(), 32756u);
}

TEST(BlockState, TheBuffersOfAChunkLeaveOutWhatTheSocketTookAlready) {
  auto pFile = MemOf(Counting(40000));
  CNSBlockState state(kMax);
  const Bytes first = ChunkBytes(*state.PrepareChunk(pFile.get()));
  const Bytes whole = Block(Counting(40000));
  struct Fall {
    UINT nDone;
    bool bBehind;
    DWORD nBuffers;
  };
  for (const Fall& fall : {Fall{0, false, 2}, Fall{5, false, 2}, Fall{11, false, 2}, Fall{12, false, 1},
                           Fall{20, false, 1}, Fall{32767, false, 1}, Fall{0, true, 2}, Fall{12, true, 1},
                           Fall{32768, true, 1}}) {
    SCOPED_TRACE(testing::Message() << fall.nDone << (fall.bBehind ? " and behind" : ""));
    WSABUF buffers[kNSChunkBuffers];
    const DWORD nCount = NSChunkBuffers(*state.PrepareChunk(pFile.get()), fall.nDone, fall.bBehind, buffers);
    ASSERT_EQ(nCount, fall.nBuffers);
    Bytes rest;
    for (DWORD i = 0; i < nCount; ++i) rest.insert(rest.end(), buffers[i].buf, buffers[i].buf + buffers[i].len);
    const Bytes& from = fall.bBehind ? whole : first;
    EXPECT_EQ(rest, Bytes(from.begin() + fall.nDone, from.end()));
  }
}

// A message of fields and a body goes out as the block of both: a chunk for the fields, then
// chunks straight from the body's memory; a send that stopped anywhere (in the header, the
// fields, at the body's start or inside it) goes on with exactly the bytes still to go.
TEST(BlockState, FieldsAndBodyGoOutAsOneBlockAndASendResumesAtAnyByte) {
  const Bytes fields = Counting(60, 1), body = Counting(70000, 7);
  const Bytes whole = Block(Join({fields, body}));
  auto pFields = MemOf(fields), pBody = MemOf(body);
  void* pBodyMemory = nullptr;
  pBody->GetBufferPtr(CFile::bufferRead, 1, &pBodyMemory);
  pBody->SeekToBegin();
  CNSBlockState state(kMax);
  std::vector<Bytes> chunks;
  while (const CNSBlockState::Chunk* pChunk = state.PrepareChunk(pFields.get(), pBody.get())) {
    if (chunks.empty()) {
      EXPECT_EQ(pChunk->pNext, static_cast<const BYTE*>(pBodyMemory));
      EXPECT_EQ(pChunk->nNext, body.size());
    }
    if (chunks.size() == 1) {
      EXPECT_EQ(pChunk->pData, static_cast<const BYTE*>(pBodyMemory));
    }
    chunks.push_back(ChunkBytes(*pChunk));
    state.ChunkSent();
  }
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(chunks[0].size(), 12u + fields.size());
  EXPECT_EQ(Join({chunks[0], chunks[1], chunks[2], chunks[3]}), whole);
  struct Stop {
    std::size_t nChunksSent;
    UINT nDone;
  };
  for (const Stop& stop : {Stop{0, 0}, Stop{0, 5}, Stop{0, 12}, Stop{0, 40}, Stop{0, 71}, Stop{1, 0}, Stop{1, 100},
                           Stop{2, 32767}, Stop{3, 4000}}) {
    SCOPED_TRACE(testing::Message() << stop.nChunksSent << " chunks and " << stop.nDone);
    CNSBlockState sender(kMax);
    std::size_t nOffset = stop.nDone;
    for (std::size_t i = 0; i < stop.nChunksSent; ++i) {
      nOffset += sender.PrepareChunk(pFields.get(), pBody.get())->Length();
      sender.ChunkSent();
    }
    WSABUF buffers[kNSChunkBuffers];
    const DWORD nCount = NSChunkBuffers(*sender.PrepareChunk(pFields.get(), pBody.get()), stop.nDone, true, buffers);
    Bytes rest;
    for (DWORD i = 0; i < nCount; ++i) rest.insert(rest.end(), buffers[i].buf, buffers[i].buf + buffers[i].len);
    EXPECT_TRUE(rest == Bytes(whole.begin() + static_cast<std::ptrdiff_t>(nOffset), whole.end()));
  }
}

TEST(BlockState, TheNextMessageGrowsIntoTheMemoryOfTheLast) {
  CNSBlockState state(kMax);
  std::vector<const void*> memory;
  std::vector<Bytes> messages;
  const auto handler = [&](QV_CMemFile& message) {
    void* p = nullptr;
    message.GetBufferPtr(CFile::bufferRead, 0, &p);
    memory.push_back(p);
    messages.push_back(MemBytes(message));
    return true;
  };
  const Bytes a = Counting(1000, 1), b = Counting(600, 2), large = Counting(300000, 3), c = Counting(5, 4);
  for (const Bytes& message : {a, b, large, c}) {
    const Bytes block = Block(message);
    ASSERT_TRUE(state.Feed(static_cast<UINT>(block.size()), block.data(), handler));
  }
  EXPECT_EQ(messages, (std::vector<Bytes>{a, b, large, c}));
  EXPECT_EQ(memory[1], memory[0]);
}

// The envelope reader takes a message's memory over; each message it took keeps its own bytes
// while the reader assembles the next ones in fresh memory.
TEST(BlockState, MessagesWhoseMemoryTheHandlerTookStayIntact) {
  const std::vector<Bytes> messages = {Counting(70000, 1), Counting(70000, 2), Counting(3, 3), Bytes{},
                                       Counting(300000, 4), Counting(40000, 5), Counting(40000, 6)};
  for (UINT nRead : {13u, 32768u}) {
    SCOPED_TRACE(nRead);
    CNSBlockState state(kMax);
    std::vector<std::unique_ptr<QV_CMemFile>> taken;
    const auto handler = [&](QV_CMemFile& message) {
      taken.push_back(std::make_unique<QV_CMemFile>());
      EXPECT_TRUE(taken.back()->TakeOverRest(message) || message.GetLength() == 0);
      return true;
    };
    for (const Bytes& message : messages) {
      const Bytes wire = Block(message);
      for (std::size_t at = 0; at < wire.size();) {
        UINT nRoom = 0;
        BYTE* pRoom = state.ReceiveRoom(nRead, nRoom);
        const UINT nLeft = static_cast<UINT>(std::min<std::size_t>(nRead, wire.size() - at));
        const UINT nTake = pRoom ? std::min(nRoom, nLeft) : nLeft;
        if (pRoom) std::copy_n(wire.data() + at, nTake, pRoom);
        ASSERT_TRUE(pRoom ? state.ReceivedIntoRoom(nTake, handler) : state.Feed(nTake, wire.data() + at, handler));
        at += nTake;
      }
    }
    std::vector<Bytes> got;
    for (const auto& pFile : taken) got.push_back(MemBytes(*pFile));
    EXPECT_EQ(got, messages);
  }
}

TEST(BlockState, TheReaderCutsTheStreamBackIntoMessages) {
  const Bytes a = Counting(10, 1), b = Counting(5, 100);
  const Bytes blockA = Block(a), blockB = Block(b);
  struct Fall {
    const char* name;
    std::vector<Bytes> reads;
    std::vector<Bytes> messages;
    UINT nCarry;
    std::vector<std::string> logs;
  };
  const Bytes garbage7 = Counting(7, 0x30);
  const std::vector<Fall> faelle = {
      {"header split 5 and 7", {Bytes(blockA.begin(), blockA.begin() + 5), Bytes(blockA.begin() + 5, blockA.end())}, {a}, 0, {}},
      {"two messages in one read", {Join({blockA, blockB})}, {a, b}, 0, {}},
      {"end and 3 bytes of the next", {Join({blockA, Bytes(blockB.begin(), blockB.begin() + 3)})}, {a}, 3, {}},
      {"3 carried bytes completed", {Join({blockA, Bytes(blockB.begin(), blockB.begin() + 3)}), Bytes(blockB.begin() + 3, blockB.end())}, {a, b}, 0, {}},
      {"7 bytes of garbage in front", {Join({garbage7, blockA})}, {a}, 0, {"NetSrv Error Find Header 2"}},
      {"20 bytes without a marker", {Counting(20, 0x40), blockB}, {b}, 0, {"NetSrv Error Find Header 2", "NetSrv Error Find Header 3"}},
      {"length 0", {Header(0)}, {Bytes{}}, 0, {}},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    qvtest::ErrorLogCapture log;
    Reader reader;
    for (const Bytes& read : fall.reads) EXPECT_TRUE(reader.Feed(read));
    EXPECT_EQ(reader.messages, fall.messages);
    EXPECT_EQ(reader.state.CarryCount(), fall.nCarry);
    EXPECT_EQ(log.Field(39), fall.logs);
  }
}

TEST(BlockState, EveryCutOfAStreamGivesTheSameMessages) {
  const Bytes big = Counting(70000, 7), small = Counting(3, 9);
  const Bytes wire = Join({Block(big), Block(small), Block(Bytes{}), Block(big)});
  for (std::size_t step : {1u, 2u, 11u, 12u, 13u, 4096u, 32756u, 32757u, 32768u}) {
    SCOPED_TRACE(step);
    Reader reader;
    for (std::size_t at = 0; at < wire.size(); at += step) {
      const std::size_t n = std::min(step, wire.size() - at);
      ASSERT_TRUE(reader.Feed(Bytes(wire.begin() + at, wire.begin() + at + n)));
    }
    EXPECT_EQ(reader.messages, (std::vector<Bytes>{big, small, Bytes{}, big}));
  }
}

TEST(BlockState, ReadingTheRestOfAMessageStraightIntoItsRoomGivesTheSameMessages) {
  const Bytes big = Counting(70000, 7), small = Counting(3, 9);
  const Bytes wire = Join({Block(big), Block(small), Block(Bytes{}), Block(big), Block(Counting(40000, 3))});
  for (UINT nRead : {1u, 13u, 4096u, 32756u, 32768u, 100000u}) {
    SCOPED_TRACE(nRead);
    Reader reader;
    ASSERT_TRUE(reader.Receive(wire, nRead));
    EXPECT_EQ(reader.messages, (std::vector<Bytes>{big, small, Bytes{}, big, Counting(40000, 3)}));
    EXPECT_FALSE(reader.state.IsAssembling());
  }
}

TEST(BlockState, TheRoomOfAMessageNeverReachesBeyondItsAnnouncedLength) {
  Reader reader;
  UINT nRoom = 7;
  EXPECT_EQ(reader.state.ReceiveRoom(32768, nRoom), nullptr);
  EXPECT_EQ(nRoom, 0u);
  const Bytes block = Block(Counting(100));
  reader.Feed(Bytes(block.begin(), block.begin() + 40));  // the header and 28 bytes
  ASSERT_NE(reader.state.ReceiveRoom(32768, nRoom), nullptr);
  EXPECT_EQ(nRoom, 72u);
  ASSERT_NE(reader.state.ReceiveRoom(10, nRoom), nullptr);
  EXPECT_EQ(nRoom, 10u);
  EXPECT_TRUE(reader.messages.empty());
}

TEST(BlockState, ALengthBeyondTheLimitClosesTheLinkAndAHandlerCanCloseIt) {
  CNSBlockState state(1000);
  const Bytes tooLong = Header(1001);
  EXPECT_FALSE(state.Feed(12, tooLong.data(), [](QV_CMemFile&) { return true; }));
  const Bytes ok = Join({Block(Counting(1000)), Block(Counting(1))});
  int nCalls = 0;
  CNSBlockState other(1000);
  EXPECT_FALSE(other.Feed(static_cast<UINT>(ok.size()), ok.data(), [&](QV_CMemFile&) { return ++nCalls > 1; }));
  EXPECT_EQ(nCalls, 1);
}

TEST(BlockState, AResetDropsAPartlyReceivedMessage) {
  Reader reader;
  const Bytes block = Block(Counting(100));
  reader.Feed(Bytes(block.begin(), block.begin() + 50));
  EXPECT_TRUE(reader.state.IsAssembling());
  reader.state.Reset();
  reader.Feed(Block(Counting(2)));
  EXPECT_EQ(reader.messages, std::vector<Bytes>{Counting(2)});
}

// A link's reads go into the read room when no message is being assembled: the same messages
// come out as from Feed, whatever the read size, with split headers and several messages in
// one read; a message that starts a read and runs past it stays in that memory, once the
// memory kept from earlier messages is large enough to hold it.
TEST(BlockState, ReadingIntoTheReadRoomGivesTheSameMessagesAndKeepsALongMessageInPlace) {
  const Bytes big = Counting(70000, 7), small = Counting(3, 9), mid = Counting(40000, 3);
  const Bytes wire =
      Join({Block(big), Block(small), Block(Bytes{}), Block(big), Block(mid), Block(mid), Block(small)});
  const std::vector<Bytes> expected = {big, small, Bytes{}, big, mid, mid, small};
  for (bool bTake : {false, true}) {
    for (UINT nRead : {1u, 13u, 4096u, 32756u, 32768u, 100000u}) {
      SCOPED_TRACE(std::to_string(nRead) + (bTake ? " taken" : " copied"));
      Reader reader;
      ASSERT_TRUE(reader.ReceiveIntoRooms(wire, nRead, bTake));
      std::vector<Bytes> got = reader.messages;
      for (const auto& pFile : reader.taken) got.push_back(MemBytes(*pFile));
      EXPECT_EQ(got, expected);
      EXPECT_FALSE(reader.state.IsAssembling());
      EXPECT_EQ(reader.state.CarryCount(), 0u);
      if (nRead == 4096u) {
        // The second big message starts behind two others in a read; the first grew.
        EXPECT_FALSE(reader.inPlace[3]);
        EXPECT_TRUE(reader.inPlace[4]);
        EXPECT_TRUE(reader.inPlace[5]);
      }
    }
  }
}

TEST(BlockState, TheReadRoomNeitherFollowsALyingLengthNorPassesTheLimit) {
  CNSBlockState state(1000);
  UINT nRoom = 0;
  const Bytes tooLong = Join({Header(1001), Counting(20)});
  std::copy(tooLong.begin(), tooLong.end(), state.ReadRoom(32768, nRoom));
  EXPECT_FALSE(state.ReadIntoRoom(static_cast<UINT>(tooLong.size()), [](QV_CMemFile&) { return true; }));
  Reader reader;
  const Bytes lying = Join({Header(60u << 20), Counting(100)});
  BYTE* pRoom = reader.state.ReadRoom(32768, nRoom);
  EXPECT_EQ(nRoom, 32768u);
  std::copy(lying.begin(), lying.end(), pRoom);
  ASSERT_TRUE(reader.state.ReadIntoRoom(static_cast<UINT>(lying.size()), [](QV_CMemFile&) { return true; }));
  EXPECT_TRUE(reader.state.IsAssembling());
  ASSERT_NE(reader.state.ReceiveRoom(4096, nRoom), nullptr);
  EXPECT_EQ(nRoom, 4096u);
}

// An envelope with an empty body leaves the message's memory to the reader. Arriving split, each
// such envelope is read in place behind its header; the link's memory stays as it was however
// many of them come.
TEST(BlockState, ManyEnvelopesWithEmptyBodiesArrivingSplitKeepTheLinksMemoryBounded) {
  QV_CVariant vQuelle(CString(u"PC1")), vProjekt(CString(u"Anlage")), vZiel(CString(u"S"));
  QV_CNetSendeBuffer envelope(&vQuelle, &vProjekt, &vZiel, 10, MemOf(Bytes{}).release(), 2, TRUE);
  const Bytes wire = Block(MemBytes(*NSWriteEnvelope(envelope)));
  const UINT nRead = static_cast<UINT>(wire.size() / 2);
  CNSBlockState state(kMax);
  unsigned nEmpty = 0;
  const auto handler = [&](QV_CMemFile& message) {
    const auto pEnvelope = NSReadEnvelope(message);
    nEmpty += pEnvelope && pEnvelope->m_pData->GetLength() == 0;
    return pEnvelope != nullptr;
  };
  const auto receive = [&](unsigned nEnvelopes) {
    for (unsigned i = 0; i < nEnvelopes; ++i) ASSERT_TRUE(ReadAsALink(state, wire, nRead, handler));
  };
  receive(100);
  const std::size_t nHeld = HeapBytes();
  receive(20000);
  EXPECT_EQ(nEmpty, 20100u);
  EXPECT_LT(HeapBytes(), nHeld + 4096);  // 12 bytes kept per envelope would be 240,000
}

// A body that a link read outlives the link; once its routed envelope goes, its memory goes to
// the pool, and the next link reads its next message into that memory, from its start.
TEST(BlockState, AReceivedBodyOutlivesItsLinkAndItsMemoryTakesTheNextLinksRead) {
  QV_CVariant vQuelle(CString(u"PC1")), vProjekt(CString(u"Anlage")), vZiel(CString(u"S"));
  const Bytes body = Counting(65536, 5);
  QV_CNetSendeBuffer envelope(&vQuelle, &vProjekt, &vZiel, 10, MemOf(body).release(), 2, TRUE);
  const Bytes wire = Block(MemBytes(*NSWriteEnvelope(envelope)));
  const auto pPool = NSMessagePool();
  std::unique_ptr<QV_CNetSendeBuffer> pRouted;
  {
    CNSBlockState link(kMax);
    ASSERT_TRUE(ReadAsALink(link, wire, 32768, [&](QV_CMemFile& message) {
      auto pRead = NSReadEnvelope(message);
      if (pRead) pRouted = NSTakeEnvelope(*pRead);  // as a remote client hands it to the routing
      return pRead != nullptr;
    }));
  }
  ASSERT_NE(pRouted, nullptr);
  EXPECT_EQ(MemBytes(*pRouted->m_pData), body);
  void* pBody = nullptr;
  pRouted->m_pData->GetBufferPtr(CFile::bufferRead, 0, &pBody);
  // The body lies behind the header and the envelope's fields in the memory its read had.
  const BYTE* pMemory = static_cast<const BYTE*>(pBody) - (wire.size() - body.size());
  const std::size_t nKept = pPool->KeptCount();
  pRouted.reset();
  EXPECT_EQ(pPool->KeptCount(), nKept + 1);

  CNSBlockState next(kMax);
  Bytes got;
  const BYTE* pReadRoom = nullptr;
  ASSERT_TRUE(ReadAsALink(
      next, wire, 32768,
      [&](QV_CMemFile& message) {
        got = MemBytes(message);
        return true;
      },
      &pReadRoom));
  EXPECT_EQ(pReadRoom, pMemory);
  EXPECT_EQ(got, MemBytes(*NSWriteEnvelope(envelope)));
}
