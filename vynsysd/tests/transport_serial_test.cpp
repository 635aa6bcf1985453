// The serial transport on a pseudo-terminal whose master plays the partner byte by byte, and
// two transports on a pseudo-terminal pair joined by socat.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "PtyMaster.h"
#include "TransportTesting.h"
#include "vynsysd/TransportSeriell.h"

using namespace transport_testing;

namespace {

const Bytes kOk = {'O', 'K'};

Bytes Pattern(std::size_t n) {
  Bytes bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<BYTE>(i * 7 + 1);
  return bytes;
}

Bytes DataFrame(const Bytes& data) {
  return Cat({{10, static_cast<BYTE>(data.size()), static_cast<BYTE>(data.size() >> 8)}, data});
}

const Bytes kEndOfMessage = {11, 0, 0};
const Bytes kEndOfBatch = {12, 0, 0};

// A transport on COM7, whose device is the slave of the test's pseudo-terminal.
class TransportSerial : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.IsOpen());
    transport = std::make_unique<QV_CTransportSeriell>(QV_CTransportCliServ::modeServer,
                                                       u"DEVICE=SERIELL;PORT=COM7;TIMEOUT=1;");
    received.Attach(*transport);
    transport->Open();
    ASSERT_TRUE(transport->HasWorker());
  }
  void TearDown() override { transport.reset(); }

  // The partner's side of one frame it receives: the bytes, then its "OK".
  Bytes TakeFrame(std::size_t n) {
    Bytes frame = pty.Read(n);
    pty.Write(kOk);
    return frame;
  }
  // Sends a frame and expects its "OK".
  void GiveFrame(const Bytes& frame) {
    pty.Write(frame);
    EXPECT_EQ(pty.Read(2), kOk);
  }

  PtyMaster pty{7};
  Received received;
  std::unique_ptr<QV_CTransportSeriell> transport;
};

}  // namespace

TEST(TransportSerialInit, InitStringKeys) {
  struct Case {
    const char16_t* init;
    BYTE port;
    DWORD baud;
    INT timeout;
  } cases[] = {
      {u"", 0, 115200, 10000},
      {u"DEVICE=SERIELL;PORT=COM2;", 1, 115200, 10000},
      {u"DEVICE=SERIELL;PORT=COM10;BAUDRATE=9600;TIMEOUT=3;", 9, 9600, 3000},
  };
  // The constructor opens the line: no real device is touched.
  for (const char* variable : {"VYN_COM1", "VYN_COM2", "VYN_COM10"}) setenv(variable, "/nonexistent/tty", 1);
  for (const Case& c : cases) {
    QV_CTransportSeriell transport(QV_CTransportCliServ::modeServer, c.init);
    EXPECT_EQ(transport.GetPortIndex(), c.port) << CStringA(c.init).GetString();
    EXPECT_EQ(transport.GetBaudRate(), c.baud);
    EXPECT_EQ(transport.GetTimeout(), c.timeout);
  }
  for (const char* variable : {"VYN_COM1", "VYN_COM2", "VYN_COM10"}) unsetenv(variable);
}

TEST(TransportSerialInit, CreateTransportMakesItForComNames) {
  std::unique_ptr<QV_CTransportCliServ> serial(CreateTransport(1, u"DEVICE=SERIELL;PORT=COM4;"));
  EXPECT_NE(dynamic_cast<QV_CTransportSeriell*>(serial.get()), nullptr);
  std::unique_ptr<QV_CTransportCliServ> none(CreateTransport(1, u"INI-Fehler"));
  EXPECT_EQ(none, nullptr);
}

TEST(TransportSerialInit, AnUnopenedPortKeepsMessagesQueued) {
  setenv("VYN_COM6", "/nonexistent/tty", 1);
  QV_CTransportSeriell transport(QV_CTransportCliServ::modeClient, u"PORT=COM6;");
  transport.Open();
  EXPECT_FALSE(transport.HasWorker());
  EXPECT_TRUE(transport.Send(u"", Message({1, 2, 3})));
  EXPECT_EQ(transport.GetSendQueueCount(), 1);
  unsetenv("VYN_COM6");
}

TEST_F(TransportSerial, SentMessagesAreFramedAndCloseTheBatch) {
  // 1022 bytes: a full data frame and one of a single byte; then an empty message, which is a
  // lone end-of-message frame; then the end of the batch.
  const Bytes body = Pattern(1022);
  transport->Send(u"", Message(body));
  transport->Send(u"", Message({}));
  EXPECT_EQ(TakeFrame(3 + 1021), DataFrame(Bytes(body.begin(), body.begin() + 1021)));
  EXPECT_EQ(TakeFrame(4), DataFrame({body.back()}));
  EXPECT_EQ(TakeFrame(3), kEndOfMessage);
  EXPECT_EQ(TakeFrame(3), kEndOfMessage);
  EXPECT_EQ(TakeFrame(3), kEndOfBatch);
  EXPECT_TRUE(WaitUntil([&] { return transport->GetSendQueueCount() == 0; }));
  // With nothing queued the line stays silent.
  EXPECT_TRUE(pty.Quiet(500));
}

TEST_F(TransportSerial, AMissingAckSendsTheWholeMessageAgain) {
  const Bytes body = Pattern(1500);
  transport->Send(u"", Message(body));
  const Bytes first = pty.Read(3 + 1021);
  EXPECT_EQ(first, DataFrame(Bytes(body.begin(), body.begin() + 1021)));
  // No "OK": after its time-out the sender starts the message from its beginning.
  EXPECT_EQ(TakeFrame(3 + 1021), first);
  EXPECT_EQ(TakeFrame(3 + 479), DataFrame(Bytes(body.begin() + 1021, body.end())));
  EXPECT_EQ(TakeFrame(3), kEndOfMessage);
  EXPECT_EQ(TakeFrame(3), kEndOfBatch);
}

TEST_F(TransportSerial, ReceivedFramesAreAckedAndDelivered) {
  const Bytes body = Pattern(1100);
  GiveFrame(DataFrame(Bytes(body.begin(), body.begin() + 1021)));
  GiveFrame(DataFrame(Bytes(body.begin() + 1021, body.end())));
  GiveFrame(kEndOfMessage);
  GiveFrame(kEndOfMessage);  // an empty message is not delivered
  GiveFrame(DataFrame({'a', 'b', 'c'}));
  GiveFrame(kEndOfMessage);
  GiveFrame(kEndOfBatch);
  ASSERT_TRUE(received.WaitFor(2));
  EXPECT_EQ(received.At(0).bytes, body);
  EXPECT_EQ(received.At(1).bytes, (Bytes{'a', 'b', 'c'}));
  EXPECT_TRUE(received.At(0).strConnection.IsEmpty());
  EXPECT_EQ(received.Count(), 2u);
}

TEST_F(TransportSerial, ABadFrameDropsThePartAndTheLineResynchronises) {
  struct Case {
    const char* what;
    Bytes bad;
  } cases[] = {
      {"unknown type", {99, 0, 0}},
      {"data frame over 1021 bytes", {10, 0xFE, 0x03}},
      {"short data", {10, 5, 0, 'x'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GiveFrame(DataFrame({'l', 'o', 's', 't'}));
    pty.Write(c.bad);
    // The receiver waits its time-out and purges; until then frames get no "OK", or are
    // taken as part of the broken one. The partner sends its message again until it comes.
    bool bDelivered = false;
    for (int i = 0; i < 20 && !bDelivered; ++i) {
      pty.Write(DataFrame({'n', 'e', 'w'}));
      if (pty.Read(2, 1500) != kOk) continue;
      pty.Write(kEndOfMessage);
      if (pty.Read(2, 1500) != kOk) continue;
      bDelivered = WaitUntil([&] { return received.Count() > 0 && received.At(received.Count() - 1).bytes == Bytes{'n', 'e', 'w'}; }, 3000);
    }
    ASSERT_TRUE(bDelivered);
  }
  // The part before a bad frame never arrives as a message.
  for (std::size_t i = 0; i < received.Count(); ++i) {
    const Bytes bytes = received.At(i).bytes;
    EXPECT_FALSE(bytes.size() >= 4 && Bytes(bytes.begin(), bytes.begin() + 4) == (Bytes{'l', 'o', 's', 't'}));
  }
}

TEST(TransportSerialPair, TwoTransportsExchangeMessagesBothWays) {
  SocatPtyPair pair(5, 6);
  ASSERT_TRUE(pair.Ready()) << "socat is needed (scripts/deps.sh)";
  QV_CTransportSeriell client(QV_CTransportCliServ::modeClient, u"PORT=COM5;TIMEOUT=2;");
  QV_CTransportSeriell server(QV_CTransportCliServ::modeServer, u"PORT=COM6;TIMEOUT=2;");
  Received atClient, atServer;
  atClient.Attach(client);
  atServer.Attach(server);
  client.Open();
  server.Open();
  ASSERT_TRUE(client.HasWorker() && server.HasWorker());
  const std::vector<Bytes> requests = {Pattern(10), Pattern(5000), Pattern(1021)};
  for (const Bytes& r : requests) client.Send(u"", Message(r));
  ASSERT_TRUE(atServer.WaitFor(requests.size()));
  for (std::size_t i = 0; i < requests.size(); ++i) EXPECT_EQ(atServer.At(i).bytes, requests[i]);
  server.Send(u"", Message(Pattern(3000)));
  ASSERT_TRUE(atClient.WaitFor(1));
  EXPECT_EQ(atClient.At(0).bytes, Pattern(3000));
}

// A message longer than the bound is read to its end, acknowledged frame by frame and
// dropped, as TCP/IP ends a connection for it; the next message arrives as before.
TEST_F(TransportSerial, AMessageLongerThanTheBoundIsDroppedAndTheLineStaysInStep) {
  transport->SetMaxMessageBytes(3000);
  const Bytes longBody = Pattern(5000);
  for (std::size_t at = 0; at < longBody.size(); at += 1021)
    GiveFrame(DataFrame(Bytes(longBody.begin() + at, longBody.begin() + std::min(at + 1021, longBody.size()))));
  GiveFrame(kEndOfMessage);
  const Bytes body = Pattern(3000);  // at the bound
  for (std::size_t at = 0; at < body.size(); at += 1021)
    GiveFrame(DataFrame(Bytes(body.begin() + at, body.begin() + std::min(at + 1021, body.size()))));
  GiveFrame(kEndOfMessage);
  GiveFrame(kEndOfBatch);
  ASSERT_TRUE(received.WaitFor(1));
  EXPECT_EQ(received.At(0).bytes, body);
  EXPECT_TRUE(pty.Quiet(300));
  EXPECT_EQ(received.Count(), 1u);
}

// The constructor opens the line; what the partner sends before Open starts the worker waits
// in the port and is delivered once the receiver is set.
TEST(TransportSerialLine, TheConstructorOpensTheLineAndNothingSentBeforeOpenIsLost) {
  PtyMaster pty{8};
  ASSERT_TRUE(pty.IsOpen());
  QV_CTransportSeriell transport(QV_CTransportCliServ::modeServer, u"DEVICE=SERIELL;PORT=COM8;TIMEOUT=1;");
  EXPECT_TRUE(transport.IsLineOpen());
  EXPECT_FALSE(transport.HasWorker());
  pty.Write(DataFrame({'e', 'a', 'r', 'l', 'y'}));
  Received received;
  received.Attach(transport);
  transport.Open();
  EXPECT_TRUE(transport.HasWorker());
  EXPECT_EQ(pty.Read(2), kOk);
  pty.Write(kEndOfMessage);
  EXPECT_EQ(pty.Read(2), kOk);
  ASSERT_TRUE(received.WaitFor(1));
  EXPECT_EQ(received.At(0).bytes, (Bytes{'e', 'a', 'r', 'l', 'y'}));
}

// A worker busy in the receiver does not hold the close for ever: after the time-out and a
// grace the line is abandoned.
TEST(TransportSerialLine, AWorkerBusyInTheReceiverIsAbandonedAfterABoundedWait) {
  static std::atomic<bool> bEntered{false}, bRelease{false}, bReturned{false};
  PtyMaster pty{9};
  ASSERT_TRUE(pty.IsOpen());
  QV_CTransportSeriell transport(QV_CTransportCliServ::modeServer, u"DEVICE=SERIELL;PORT=COM9;TIMEOUT=1;");
  transport.SetCallback(nullptr, [](void*, CMemFile*, QV_CTcpIpConnection*) {
    bEntered = true;
    while (!bRelease) Sleep(20);
    bReturned = true;
    return 0;
  });
  transport.Open();
  pty.Write(DataFrame({'b', 'u', 's', 'y'}));
  EXPECT_EQ(pty.Read(2), kOk);
  pty.Write(kEndOfMessage);
  EXPECT_EQ(pty.Read(2), kOk);
  ASSERT_TRUE(WaitUntil([&] { return bEntered.load(); }));
  const auto start = std::chrono::steady_clock::now();
  transport.Close();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_FALSE(transport.HasWorker());
  bRelease = true;
  EXPECT_TRUE(WaitUntil([&] { return bReturned.load(); }));
  Sleep(100);  // the worker leaves the receiver and ends on its own
}
