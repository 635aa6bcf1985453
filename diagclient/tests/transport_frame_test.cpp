// The TCP/IP transport's framing: chunks cut by the sender and messages reassembled by the
// receiver, against bytes laid out by hand.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "vynsysd/TcpIpChunks.h"

namespace {

using Bytes = std::vector<BYTE>;

std::unique_ptr<CMemFile> MessageOf(const Bytes& body) {
  auto pMessage = std::make_unique<CMemFile>();
  if (!body.empty()) pMessage->Write(body.data(), static_cast<UINT>(body.size()));
  return pMessage;
}

Bytes Body(std::size_t n) {
  Bytes body(n);
  for (std::size_t i = 0; i < n; ++i) body[i] = static_cast<BYTE>(i * 7 + 3);
  return body;
}

// The header as it travels: F4 F3 F2 F1, 08 00 00 00, the length little-endian.
Bytes Header(DWORD dwLength) {
  return {0xF4, 0xF3, 0xF2, 0xF1, 0x08, 0x00, 0x00, 0x00, static_cast<BYTE>(dwLength), static_cast<BYTE>(dwLength >> 8),
          static_cast<BYTE>(dwLength >> 16), static_cast<BYTE>(dwLength >> 24)};
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Every chunk the sender cuts from the message, until it is finished.
std::vector<Bytes> Chunks(CMemFile& message) {
  QV_CTcpIpChunkSender sender;
  std::vector<Bytes> chunks;
  for (int guard = 0; guard < 1000; ++guard) {
    sender.Prepare(&message);
    chunks.emplace_back(sender.Data(), sender.Data() + sender.Length());
    if (sender.ChunkSent()) break;
  }
  return chunks;
}

struct Collector {
  std::vector<Bytes> messages;
  QV_CTcpIpChunkReceiver receiver;

  void Feed(const Bytes& block) {
    receiver.Process(block.data(), static_cast<int>(block.size()), [this](CMemFile& message) {
      EXPECT_EQ(message.GetPosition(), 0u);
      Bytes body(static_cast<std::size_t>(message.GetLength()));
      if (!body.empty()) message.Read(body.data(), static_cast<UINT>(body.size()));
      messages.push_back(body);
    });
  }
};

}  // namespace

TEST(TransportFrame, SenderCutsHeaderAndChunksOf32768) {
  struct Case {
    std::size_t nBody;
    std::vector<std::size_t> chunkLengths;
  };
  const Case cases[] = {
      {0, {12}},
      {5, {17}},
      {32756, {32768}},
      {32757, {32768, 1}},
      {32756 + 32768, {32768, 32768}},
      {32756 + 32768 + 2, {32768, 32768, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nBody);
    const Bytes body = Body(c.nBody);
    auto pMessage = MessageOf(body);
    const std::vector<Bytes> chunks = Chunks(*pMessage);
    ASSERT_EQ(chunks.size(), c.chunkLengths.size());
    for (std::size_t i = 0; i < chunks.size(); ++i) EXPECT_EQ(chunks[i].size(), c.chunkLengths[i]);
    // The chunks joined are the header and the body, byte for byte.
    Bytes joined;
    for (const Bytes& chunk : chunks) joined.insert(joined.end(), chunk.begin(), chunk.end());
    EXPECT_EQ(joined, Concat({Header(static_cast<DWORD>(c.nBody)), body}));
    EXPECT_EQ(pMessage->GetPosition(), c.nBody);
  }
}

TEST(TransportFrame, UnsentChunkIsPreparedAgainAndResetStartsOver) {
  const Bytes body = Body(40000);
  auto pMessage = MessageOf(body);
  QV_CTcpIpChunkSender sender;
  sender.Prepare(pMessage.get());
  const Bytes first(sender.Data(), sender.Data() + sender.Length());
  // Not sent: the same chunk again.
  sender.Prepare(pMessage.get());
  EXPECT_EQ(Bytes(sender.Data(), sender.Data() + sender.Length()), first);
  ASSERT_FALSE(sender.ChunkSent());
  sender.Prepare(pMessage.get());
  EXPECT_EQ(Bytes(sender.Data(), sender.Data() + sender.Length()), Bytes(body.begin() + 32756, body.end()));
  // The connection broke: the message goes again from its header.
  sender.Reset();
  sender.Prepare(pMessage.get());
  EXPECT_EQ(Bytes(sender.Data(), sender.Data() + sender.Length()), first);
}

TEST(TransportFrame, ReceiverReassemblesOverAnySplit) {
  const Bytes body = Body(70000);
  const Bytes wire = Concat({Header(70000), body});
  // Reads of these sizes, cut anywhere: inside the header, at its end, inside the body.
  const std::vector<std::vector<std::size_t>> splits = {
      {wire.size()}, {5, 7, wire.size() - 12}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, wire.size() - 11},
      {12, 32756, 32756, wire.size() - 12 - 2 * 32756}, {11, 1, 69999, 1}};
  for (const auto& split : splits) {
    Collector c;
    std::size_t at = 0;
    for (std::size_t n : split) {
      c.Feed(Bytes(wire.begin() + at, wire.begin() + at + n));
      at += n;
    }
    ASSERT_EQ(at, wire.size());
    ASSERT_EQ(c.messages.size(), 1u);
    EXPECT_EQ(c.messages[0], body);
  }
}

TEST(TransportFrame, SeveralMessagesInOneReadArriveInOrder) {
  const Bytes a = {0x01, 0x00, 0x00, 0x00, 0xAA};
  const Bytes b = {0x02, 0x00, 0x00, 0x00};
  Collector c;
  // Two whole messages, an empty one, and the first 3 header bytes of a fourth.
  c.Feed(Concat({Header(5), a, Header(4), b, Header(0), {0xF4, 0xF3, 0xF2}}));
  ASSERT_EQ(c.messages.size(), 3u);
  EXPECT_EQ(c.messages[0], a);
  EXPECT_EQ(c.messages[1], b);
  EXPECT_TRUE(c.messages[2].empty());
  c.Feed(Concat({{0xF1, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}, {0x7E}}));
  ASSERT_EQ(c.messages.size(), 4u);
  EXPECT_EQ(c.messages[3], Bytes{0x7E});
}

TEST(TransportFrame, DamagedDataIsSkippedOrDropped) {
  const Bytes a = {0x05, 0x00, 0x00, 0x00, 0x11, 0x22};
  {
    // Garbage in front of a header: the receiver finds the header behind it.
    Collector c;
    c.Feed(Concat({{0x00, 0xF4, 0xF3, 0x13, 0x37}, Header(6), a}));
    ASSERT_EQ(c.messages.size(), 1u);
    EXPECT_EQ(c.messages[0], a);
  }
  {
    // A read without any magic is dropped and does not disturb the next message.
    Collector c;
    c.Feed(Bytes(100, 0x55));
    EXPECT_TRUE(c.messages.empty());
    c.Feed(Concat({Header(6), a}));
    ASSERT_EQ(c.messages.size(), 1u);
    EXPECT_EQ(c.messages[0], a);
  }
  {
    // A header that announces more than arrives delivers nothing; the receiver holds only
    // what arrived, and a broken connection forgets it.
    Collector c;
    c.Feed(Concat({Header(0xFFFFFFF0), Bytes(20, 0x01)}));
    EXPECT_TRUE(c.messages.empty());
    c.receiver.Reset();
    c.Feed(Concat({Header(6), a}));
    ASSERT_EQ(c.messages.size(), 1u);
    EXPECT_EQ(c.messages[0], a);
  }
}

TEST(TransportFrame, SenderOutputReassembles) {
  for (std::size_t n : {std::size_t{0}, std::size_t{3}, std::size_t{32757}, std::size_t{100000}}) {
    const Bytes body = Body(n);
    auto pMessage = MessageOf(body);
    Collector c;
    for (const Bytes& chunk : Chunks(*pMessage)) c.Feed(chunk);
    ASSERT_EQ(c.messages.size(), 1u);
    EXPECT_EQ(c.messages[0], body);
  }
}
