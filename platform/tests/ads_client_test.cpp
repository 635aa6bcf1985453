// The ADS client against the loopback test server: the frames it sends, byte for byte, the
// answers it takes, notifications, invoke-id matching, ports, routes and the error codes.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../net/AdsSettings.h"
#include "AdsTestServer.h"
#include "platform/ads.h"

namespace {

using vyn::adstest::AdsTestServer;
using vyn::adstest::Behaviour;
using Bytes = std::vector<BYTE>;

// These bytes come back in the expected frames: this one as C0 A8 00 0A 01 01 in the source, the
// next as 05 01 02 03 01 01 in the target.
const AmsNetId kLocalNetId = {{192, 168, 0, 10, 1, 1}};
const AmsNetId kTargetNetId = {{5, 1, 2, 3, 1, 1}};

bool operator==(const AmsNetId& a, const AmsNetId& b) { return std::equal(a.b, a.b + 6, b.b); }

// The expected frame with the two values the client chooses put in: its AMS port (bytes 20-21)
// and the invoke id (bytes 34-37) that came with the request.
Bytes WithClientValues(Bytes expected, USHORT port, ULONG invokeId) {
  expected[20] = static_cast<BYTE>(port);
  expected[21] = static_cast<BYTE>(port >> 8);
  for (int i = 0; i < 4; ++i) expected[34 + i] = static_cast<BYTE>(invokeId >> (8 * i));
  return expected;
}

// A device on loopback that takes connections and never reads them: its receive buffer is
// small, so that a large request fills the way to it and its sender waits.
class DeafDevice {
 public:
  DeafDevice() {
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int bufferSize = 4096;
    // Set before listening, so that accepted connections inherit the small buffer.
    setsockopt(m_listenFd, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof bufferSize);
    m_port = vyn::adstest::ListenOnLoopback(m_listenFd);
    m_thread = std::thread([this] { AcceptAll(); });
  }
  // Closing its connections also ends a send that still waits on one.
  ~DeafDevice() {
    // Wakes the blocked accept4 with an error, which ends AcceptAll. The join comes next, so that
    // m_connections no longer changes while it is closed.
    shutdown(m_listenFd, SHUT_RDWR);
    m_thread.join();
    for (int fd : m_connections) close(fd);
    close(m_listenFd);
  }
  USHORT Port() const { return m_port; }
  bool WaitForConnections(size_t count) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_connections.size() >= count; });
  }

 private:
  void AcceptAll() {
    // The lock is not held during accept4, which may block for long; WaitForConnections would
    // otherwise be stuck behind it.
    for (int fd; (fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
      std::lock_guard lock(m_mutex);
      m_connections.push_back(fd);
      m_changed.notify_all();
    }
  }

  int m_listenFd = -1;
  USHORT m_port = 0;
  std::thread m_thread;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<int> m_connections;
};

// Each test gets its own server, while the port, local net id, route and time-out are set through
// calls that name no client object. SetUp therefore sets them again for each test.
class AdsClient : public ::testing::Test {
 protected:
  void SetUp() override {
    m_port = static_cast<USHORT>(AdsPortOpen());
    ASSERT_EQ(AdsSetLocalNetId(&kLocalNetId), 0);
    // Goes to the same net id in each test, but to the port of this test's server.
    ASSERT_EQ(AdsAddRoute(&kTargetNetId, "127.0.0.1", m_server.Port()), 0);
    ASSERT_EQ(AdsSyncSetTimeout(30000), 0);
    Bytes memory(32);
    // The value tells its offset: offset 0x10 holds 0xB0, so a read from the wrong place shows at
    // once.
    for (size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<BYTE>(0xA0 + i);
    m_server.SetMemory(0x4020, memory);
  }
  // Pairs with the open in SetUp. A test that closes the port itself has to open it again before
  // it ends.
  void TearDown() override { AdsPortClose(); }

  // The latest request, with the client's chosen values put into the expected bytes.
  void ExpectLastFrame(const Bytes& expected) {
    const auto requests = m_server.Requests();
    // An ASSERT in a helper leaves only the helper; the calling test goes on with the failure
    // noted.
    ASSERT_FALSE(requests.empty());
    const auto& last = requests.back();
    EXPECT_EQ(last.frame, WithClientValues(expected, m_port, last.invokeId));
  }

  AdsTestServer m_server;
  USHORT m_port = 0;
  AmsAddr m_target{kTargetNetId, 851};
};

TEST_F(AdsClient, SendsEachCommandAsLaidOut) {
  BYTE read[4] = {};
  // Offset 0x10 is the 17th byte, so the four bytes start at 0xB0. The request carries 12 data
  // bytes: group, offset and length.
  ASSERT_EQ(AdsSyncReadReq(&m_target, 0x4020, 0x10, 4, read), 0);
  ExpectLastFrame({0x00, 0x00, 0x2C, 0x00, 0x00, 0x00,                                      // AMS/TCP: length 44
                   0x05, 0x01, 0x02, 0x03, 0x01, 0x01, 0x53, 0x03,                          // target 5.1.2.3.1.1:851
                   0xC0, 0xA8, 0x00, 0x0A, 0x01, 0x01, 0x00, 0x00,                          // source, port
                   0x02, 0x00, 0x04, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // read, request, 12, 0
                   0x00, 0x00, 0x00, 0x00,                                                  // invoke id
                   0x20, 0x40, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00});
  EXPECT_EQ(Bytes(read, read + 4), (Bytes{0xB0, 0xB1, 0xB2, 0xB3}));

  BYTE write[2] = {0x11, 0x22};
  // The data grows to 14 bytes, the 12 of a read and the 2 written, so the outer length is 46
  // (0x2E).
  ASSERT_EQ(AdsSyncWriteReq(&m_target, 0x4020, 2, 2, write), 0);
  ExpectLastFrame({0x00, 0x00, 0x2E, 0x00, 0x00, 0x00, 0x05, 0x01, 0x02, 0x03, 0x01, 0x01, 0x53, 0x03,
                   0xC0, 0xA8, 0x00, 0x0A, 0x01, 0x01, 0x00, 0x00, 0x03, 0x00, 0x04, 0x00, 0x0E, 0x00,
                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
                   0x20, 0x40, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x11, 0x22});

  char name[] = "MAIN.x";
  BYTE handle[4] = {};
  // The name goes out as 6 bytes without its ending zero: 16 bytes of fields and 6 of name make 54
  // (0x36) with the header. No symbol is added, so the server answers from memory, and only the
  // frame is checked.
  ASSERT_EQ(AdsSyncReadWriteReq(&m_target, 0xF003, 0, 4, handle, 6, name), 0);
  ExpectLastFrame({0x00, 0x00, 0x36, 0x00, 0x00, 0x00, 0x05, 0x01, 0x02, 0x03, 0x01, 0x01, 0x53, 0x03,
                   0xC0, 0xA8, 0x00, 0x0A, 0x01, 0x01, 0x00, 0x00, 0x09, 0x00, 0x04, 0x00, 0x16, 0x00,
                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
                   0x03, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x06, 0x00,
                   0x00, 0x00, 'M',  'A',  'I',  'N',  '.',  'x'});

  // Read again: the write landed at offsets 2 and 3.
  ASSERT_EQ(AdsSyncReadReq(&m_target, 0x4020, 1, 4, read), 0);
  EXPECT_EQ(Bytes(read, read + 4), (Bytes{0xA1, 0x11, 0x22, 0xA4}));
}

// What the notification callback saw.
struct NotificationLog {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<Bytes> headers;  // the header and data as the callback got them
  AmsAddr sender{};
  ULONG hUser = 0;
};
// The callback is a plain function and cannot capture a local log. Nothing clears this one, so
// headers[0] is the first notification of the whole run.
NotificationLog g_log;

void OnNotification(AmsAddr* pAddr, AdsNotificationHeader* pNotification, ULONG hUser) {
  std::lock_guard lock(g_log.mutex);
  const BYTE* bytes = reinterpret_cast<const BYTE*>(pNotification);
  // The fixed part is 16 bytes, 8 of stamp, 4 of handle and 4 of size, with the sample right
  // behind it. The bytes are copied so the test can compare them after the callback has returned.
  g_log.headers.emplace_back(bytes, bytes + 16 + pNotification->cbSampleSize);
  g_log.sender = *pAddr;
  g_log.hUser = hUser;
  g_log.arrived.notify_all();
}

TEST_F(AdsClient, DeviceNotificationReachesTheCallback) {
  // The four values follow group and offset in the frame, 100000 as A0 86 01 00. With 16 zero
  // bytes after them the data is 40 bytes, and the outer length 72 (0x48).
  AdsNotificationAttrib attrib = {2, ADSTRANS_SERVERONCHA, 0, 100000};
  ULONG hNotification = 0;
  ASSERT_EQ(AdsSyncAddDeviceNotificationReq(&m_target, 0x4020, 8, &attrib, OnNotification, 77, &hNotification), 0);
  ExpectLastFrame({0x00, 0x00, 0x48, 0x00, 0x00, 0x00, 0x05, 0x01, 0x02, 0x03, 0x01, 0x01, 0x53, 0x03,
                   0xC0, 0xA8, 0x00, 0x0A, 0x01, 0x01, 0x00, 0x00, 0x06, 0x00, 0x04, 0x00, 0x28, 0x00,
                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
                   0x20, 0x40, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x04, 0x00,
                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA0, 0x86, 0x01, 0x00,  //
                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  // The server numbers from 1, and no symbol handle has used up a number before this.
  ASSERT_EQ(hNotification, 1u);

  // Comes after the add request because the server needs a connection and a request to address the
  // notification. The bytes of the stamp mostly differ, so a swapped half would show.
  ASSERT_TRUE(m_server.Notify(hNotification, 0x01D9000011223344ULL, {0x5A, 0xA5}));
  {
    std::unique_lock lock(g_log.mutex);
    // The condition is checked before waiting, so a notification that came earlier is not missed.
    ASSERT_TRUE(g_log.arrived.wait_for(lock, std::chrono::seconds(30), [] { return !g_log.headers.empty(); }));
    EXPECT_EQ(g_log.headers[0], (Bytes{0x44, 0x33, 0x22, 0x11, 0x00, 0x00, 0xD9, 0x01,  // stamp
                                       0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  // handle, size
                                       0x5A, 0xA5}));
    EXPECT_EQ(g_log.hUser, 77u);
    EXPECT_TRUE(g_log.sender.netId == kTargetNetId);
    EXPECT_EQ(g_log.sender.port, 851);
  }

  // The data is just the 4 byte handle, so the outer length is 36 (0x24).
  ASSERT_EQ(AdsSyncDelDeviceNotificationReq(&m_target, hNotification), 0);
  ExpectLastFrame({0x00, 0x00, 0x24, 0x00, 0x00, 0x00, 0x05, 0x01, 0x02, 0x03, 0x01, 0x01, 0x53, 0x03,
                   0xC0, 0xA8, 0x00, 0x0A, 0x01, 0x01, 0x00, 0x00, 0x07, 0x00, 0x04, 0x00, 0x04, 0x00,
                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00});
}

TEST_F(AdsClient, AnswersFindTheirCallersByInvokeId) {
  // The first answer is held until the second request is in, so both callers are waiting when the
  // answers come, the second one first.
  m_server.AnswerInReverse(2);
  BYTE first[4] = {}, second[4] = {};
  std::thread a([&] { EXPECT_EQ(AdsSyncReadReq(&m_target, 0x4020, 0, 4, first), 0); });
  // Makes sure that the read of offset 0 is the first request. Without this wait the two threads
  // could send in either order.
  ASSERT_TRUE(m_server.WaitForRequests(1));
  std::thread b([&] { EXPECT_EQ(AdsSyncReadReq(&m_target, 0x4020, 4, 4, second), 0); });
  a.join();
  b.join();
  // Matching by order of arrival would give this caller the bytes from 0xA4 on.
  EXPECT_EQ(Bytes(first, first + 4), (Bytes{0xA0, 0xA1, 0xA2, 0xA3}));
  EXPECT_EQ(Bytes(second, second + 4), (Bytes{0xA4, 0xA5, 0xA6, 0xA7}));
  const auto requests = m_server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[0].invokeId, requests[1].invokeId);
  // Both calls went over one connection, so the invoke id is what told their answers apart.
  EXPECT_EQ(m_server.Connections(), 1);
}

// One way to fail: what the server is told to do, and what the client must return and do with its
// connection.
struct CodeCase {
  const char* name;
  Behaviour behaviour;
  ULONG code;
  LONG expected;
  bool bDropped;  // the client closes the connection and makes a new one for the next call
};

TEST_F(AdsClient, FailuresAnswerTheirCodes) {
  // The connection is kept when the answer is well formed, even with 3 bytes for 4 asked, and when
  // none comes in time. It is dropped when the server closes it or when a length is too large,
  // such as 5 bytes for 4 asked.
  const CodeCase cases[] = {
      {"ADS result", Behaviour::AnswerCode, 0x710, 0x710, false},
      {"AMS error", Behaviour::AmsError, 0x706, 0x706, false},
      {"closed", Behaviour::Close, 0, 0x274D, true},
      {"silent", Behaviour::Silent, 0, 0x745, false},
      {"ADS length over the request", Behaviour::LieAdsLength, 0, 0x0E, true},
      {"ADS length under the request", Behaviour::ShortAnswer, 0, 0x705, false},
      {"AMS length over the frame", Behaviour::LieAmsLength, 0, 0x0E, true},
      {"frame over 1 MiB", Behaviour::HugeFrame, 0, 0x0E, true},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    BYTE buffer[8];
    m_server.SetBehaviour(Behaviour::Serve);
    // A good read first, so that a connection is open when the count is taken, even if the case
    // before dropped its own.
    ASSERT_EQ(AdsSyncReadReq(&m_target, 0x4020, 0, 4, buffer), 0);
    const int connections = m_server.Connections();

    m_server.SetBehaviour(c.behaviour, c.code);
    // The silent case has to run into its time-out, so that is short. The others get a long one,
    // so a slow machine does not turn their code into 0x745.
    AdsSyncSetTimeout(c.behaviour == Behaviour::Silent ? 200 : 30000);
    // Filled with a known value to show that a failed read writes nothing, neither in the 4 bytes
    // asked for nor in the 4 behind them.
    std::fill(buffer, buffer + 8, 0xCC);
    EXPECT_EQ(AdsSyncReadReq(&m_target, 0x4020, 0, 4, buffer), c.expected);
    EXPECT_EQ(Bytes(buffer, buffer + 8), Bytes(8, 0xCC));

    AdsSyncSetTimeout(30000);
    m_server.SetBehaviour(Behaviour::Serve);
    EXPECT_EQ(AdsSyncReadReq(&m_target, 0x4020, 0, 4, buffer), 0);
    // A dropped connection adds exactly one new one, made by the good read above.
    EXPECT_EQ(m_server.Connections(), connections + (c.bDropped ? 1 : 0));
  }
}

TEST_F(AdsClient, ASendThatRunsOutOfTimeFailsAndClosesTheConnectionForEveryCaller) {
  std::future<LONG> write, read;  // they end after the device has let go of their sends
  DeafDevice device;
  const AmsNetId deafNetId = {{5, 9, 9, 7, 1, 1}};
  ASSERT_EQ(AdsAddRoute(&deafNetId, "127.0.0.1", device.Port()), 0);
  AmsAddr deaf{deafNetId, 851};
  ASSERT_EQ(AdsSyncSetTimeout(300), 0);
  // Far more than the socket buffers on the way can hold, so the send blocks until its time is
  // out.
  Bytes large(16 * 1024 * 1024, 0x5A);
  write = std::async(std::launch::async, [&] {
    return AdsSyncWriteReq(&deaf, 0x4020, 0, static_cast<ULONG>(large.size()), large.data());
  });
  // The read starts only once the write has its connection, so that it meets the one that is
  // stuck.
  ASSERT_TRUE(device.WaitForConnections(1));
  read = std::async(std::launch::async, [&] {
    BYTE buffer[4];
    return AdsSyncReadReq(&deaf, 0x4020, 0, 4, buffer);
  });
  // Waits with a limit first, because get alone would hang the test if the call never ended.
  ASSERT_EQ(write.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(write.get(), 0x745);
  ASSERT_EQ(read.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  // Only a failure is asked for, not a certain code.
  EXPECT_NE(read.get(), 0);
  // The next call makes a new connection (and waits its time-out for the answer).
  BYTE buffer[4];
  EXPECT_EQ(AdsSyncReadReq(&deaf, 0x4020, 0, 4, buffer), 0x745);
  // The device counts connections and never lowers the count, so a second one shows that the stuck
  // one was given up.
  EXPECT_TRUE(device.WaitForConnections(2));
  AdsSyncSetTimeout(30000);
}

TEST_F(AdsClient, PortsAreCountedAndRoutesChecked) {
  AmsAddr local{};
  ASSERT_EQ(AdsGetLocalAddress(&local), 0);
  EXPECT_TRUE(local.netId == kLocalNetId);
  EXPECT_EQ(local.port, m_port);
  EXPECT_GE(m_port, 32768);

  // The port is now open twice, so the close below takes back only this opening and the read after
  // it still works.
  EXPECT_EQ(AdsPortOpen(), m_port);  // a second opener shares the port
  EXPECT_EQ(AdsPortClose(), 0);
  BYTE buffer[4];
  EXPECT_EQ(AdsSyncReadReq(&m_target, 0x4020, 0, 4, buffer), 0);

  AmsAddr unknown{{{5, 9, 9, 9, 1, 1}}, 851};
  // No route was added for this net id, so the call fails with a code other than that of a refused
  // connection below.
  EXPECT_EQ(AdsSyncReadReq(&unknown, 0x4020, 0, 4, buffer), 0x07);

  USHORT deadPort = 0;
  {
    // The server ends with this block, which leaves a port number that was just in use and that it
    // no longer listens on.
    AdsTestServer gone;
    deadPort = gone.Port();
  }
  const AmsNetId refusing = {{5, 9, 9, 8, 1, 1}};
  ASSERT_EQ(AdsAddRoute(&refusing, "127.0.0.1", deadPort), 0);
  AmsAddr refused{refusing, 851};
  EXPECT_EQ(AdsSyncReadReq(&refused, 0x4020, 0, 4, buffer), 0x274D);

  // Takes back the opening from SetUp, the last one, so the calls below find no open port.
  EXPECT_EQ(AdsPortClose(), 0);
  EXPECT_EQ(AdsSyncReadReq(&m_target, 0x4020, 0, 4, buffer), 0x748);
  EXPECT_EQ(AdsGetLocalAddress(&local), 0x748);
  EXPECT_GE(AdsPortOpen(), 32768);  // for TearDown's close
  // No route is added again, so this also shows that the route outlives the closing of the port.
  EXPECT_EQ(AdsSyncReadReq(&m_target, 0x4020, 0, 4, buffer), 0);
}

TEST(AdsSettings, ReadsTheAdsSection) {
  char folder[] = "/tmp/ads_settings_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/VYNOR6.INI";
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before it is read. The text mixes in a foreign section, a lower-case section name and spaces
  // round the equals sign, which the reader has to cope with.
  std::ofstream(file, std::ios::binary) << "[OTHER]\r\nLOCALNETID=1.1.1.1.1.1\r\n"
                                           "[ads]\r\nLocalNetId = 10.0.0.7.1.1\r\n"
                                           "ROUTE1=5.1.2.3.1.1,plc1\r\n"
                                           "ROUTE2=5.1.2.4.1.1, 192.168.0.20:851\r\n"
                                           "ROUTE3=bad\r\n"
                                           "ROUTE5=5.1.2.9.1.1,after-the-gap\r\n";
  const vyn::ads::Settings settings = vyn::ads::ReadSettings(file);
  EXPECT_TRUE(settings.localNetId == (AmsNetId{{10, 0, 0, 7, 1, 1}}));
  // ROUTE1 and ROUTE2 count. ROUTE3 has no valid net id and is left out, and ROUTE5 is not reached
  // because ROUTE4 is absent.
  ASSERT_EQ(settings.routes.size(), 2u);
  EXPECT_TRUE(settings.routes[0].netId == (AmsNetId{{5, 1, 2, 3, 1, 1}}));
  EXPECT_EQ(settings.routes[0].host, "plc1");
  // The first route names no port, so it gets this default; the second gives 851 after a colon.
  EXPECT_EQ(settings.routes[0].port, 48898);
  EXPECT_TRUE(settings.routes[1].netId == (AmsNetId{{5, 1, 2, 4, 1, 1}}));
  // The space after the comma is not part of the host.
  EXPECT_EQ(settings.routes[1].host, "192.168.0.20");
  EXPECT_EQ(settings.routes[1].port, 851);
  // The file goes first, since rmdir needs an empty folder. The read below then finds no file and
  // has to fall back to the defaults.
  std::remove(file.c_str());
  rmdir(folder);

  const vyn::ads::Settings defaults = vyn::ads::ReadSettings(std::string(folder) + "/VYNOR6.INI");
  EXPECT_TRUE(defaults.localNetId == vyn::ads::DefaultLocalNetId());
  // The last two bytes are fixed at 1.1; the first four are only compared with DefaultLocalNetId.
  EXPECT_EQ(defaults.localNetId.b[4], 1);
  EXPECT_EQ(defaults.localNetId.b[5], 1);
  EXPECT_TRUE(defaults.routes.empty());
}

TEST(AdsSettings, NetIdsAreSixBytes) {
  EXPECT_TRUE(vyn::ads::ParseNetId("1.2.3.4.5.6").has_value());
  EXPECT_TRUE(*vyn::ads::ParseNetId("255.0.0.1.1.1") == (AmsNetId{{255, 0, 0, 1, 1, 1}}));
  // The bad texts include five parts, seven parts, a part above 255, letters, and a part left out
  // between two dots.
  for (const char* bad : {"1.2.3.4.5", "1.2.3.4.5.6.7", "256.0.0.0.1.1", "a.b.c.d.e.f", "1..3.4.5.6", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(vyn::ads::ParseNetId(bad).has_value());
  }
}

}  // namespace
