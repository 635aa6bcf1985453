// Serial ports on termios, against a pseudo-terminal as the far end of the line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "../net/CommPort.h"
#include "PtyMaster.h"
#include "kfiles_temp.h"
#include "platform/kernel.h"

namespace {

// Exercises the Win32 serial calls on a port whose far end is a pseudo-terminal held by the
// fixture, and checks how COM and LPT names turn into device paths. A fixture test calls OpenPort
// first, then SetTimeouts if it reads, and exchanges bytes with the pty member; TearDown closes
// the port while the pseudo-terminal still exists. The name tests need no open line and work
// through environment variables or the registry. Those variables belong to the whole process, so
// the tests unset them again.
class NetSerial : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running. TearDown still runs, and then finds
  // port at its initial INVALID_HANDLE_VALUE.
  void SetUp() override { ASSERT_TRUE(pty.IsOpen()); }
  void TearDown() override {
    if (port != INVALID_HANDLE_VALUE) CloseHandle(port);
  }
  // ASSERT leaves only this helper, not the calling test, so after a failed open the test goes on
  // with INVALID_HANDLE_VALUE and its own checks fail as well.
  void OpenPort() {
    port = CreateFileW(u"COM7:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(port, INVALID_HANDLE_VALUE) << GetLastError();
  }
  void SetTimeouts(DWORD interval, DWORD constant) {
    // Field order is read interval, read multiplier, read constant, write multiplier, write
    // constant. With both multipliers 0 the limits do not grow with the byte count: a read gets
    // constant milliseconds in total and a write gets 5000.
    COMMTIMEOUTS t{interval, 0, constant, 0, 5000};
    ASSERT_TRUE(SetCommTimeouts(port, &t));
  }

  // The 7 has to agree with the name COM7: that OpenPort uses.
  PtyMaster pty{7};
  HANDLE port = INVALID_HANDLE_VALUE;
};

}  // namespace

// A name counts only as COM, a number from 1 up and a closing colon, in either case, with nothing
// before or after it. The port number is compared only for names that match; the 0 in the other
// rows is a filler.
TEST(NetSerialName, ComNamesAndTheirDevices) {
  struct Case {
    const char16_t* name;
    bool isComm;
    int port;
  } cases[] = {{u"COM1:", true, 1}, {u"com10:", true, 10}, {u"COM0:", false, 0}, {u"COM1", false, 0},
               {u"COMX:", false, 0}, {u"\\COM1:", false, 0}, {u"COM1:x", false, 0}};
  for (const Case& c : cases) {
    int port = 0;
    EXPECT_EQ(vyn::IsCommDeviceName(c.name, port), c.isComm);
    if (c.isComm) {
      EXPECT_EQ(port, c.port);
    }
  }
  // Without the variable the number maps to the system's own name less one, so COM3 is ttyS2. The
  // variable then wins at the very next call, so the path is looked up afresh and not remembered.
  unsetenv("VYN_COM3");
  EXPECT_EQ(vyn::CommDevicePath(3), "/dev/ttyS2");
  setenv("VYN_COM3", "/dev/pts/42", 1);
  EXPECT_EQ(vyn::CommDevicePath(3), "/dev/pts/42");
  unsetenv("VYN_COM3");
}

TEST(NetSerialName, RegistryNamesTheDevice) {
  KFilesTemp temp;
  KFilesDeviceRoot root(temp.root());
  // Called once the temporary root is in place and again at the end while that root still stands,
  // so the key written here does not carry over into other tests.
  vyn::RegistryForget();
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\vyn\\Serial", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  const char16_t device[] = u"/dev/ttyUSB0";
  // The size is in bytes and includes the terminator: 12 characters and the zero make 13 units of
  // 2 bytes, 26 in all.
  RegSetValueExW(key, u"COM9", 0, REG_SZ, reinterpret_cast<const BYTE*>(device), sizeof device);
  EXPECT_EQ(vyn::CommDevicePath(9), "/dev/ttyUSB0");
  RegCloseKey(key);
  vyn::RegistryForget();
}

TEST_F(NetSerial, MissingDeviceAndSecondOpenFail) {
  setenv("VYN_COM8", "/nonexistent/tty", 1);
  EXPECT_EQ(CreateFileW(u"COM8:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  unsetenv("VYN_COM8");
  OpenPort();
  // The fixture still holds the first handle. A serial port has one owner at a time, so the second
  // open is denied even though the device exists.
  EXPECT_EQ(CreateFileW(u"COM7:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(NetSerial, ControlBlockIsKeptAndCheckedOnAPseudoTerminal) {
  OpenPort();
  DCB dcb{};
  // Starts from the port's own block, so the fields not set below keep values the port itself
  // reported.
  ASSERT_TRUE(GetCommState(port, &dcb));
  dcb.BaudRate = 115200;
  dcb.fBinary = 1;
  dcb.fOutxCtsFlow = 1;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  EXPECT_TRUE(SetCommState(port, &dcb));  // the modem lines a pseudo-terminal lacks are skipped
  DCB back{};
  ASSERT_TRUE(GetCommState(port, &back));
  EXPECT_EQ(back.BaudRate, 115200u);
  EXPECT_EQ(back.fRtsControl, static_cast<DWORD>(RTS_CONTROL_HANDSHAKE));
  // Every other field was accepted a moment ago, so the refusal can come only from the rate, which
  // is not among the standard line speeds.
  dcb.BaudRate = 12345;
  EXPECT_FALSE(SetCommState(port, &dcb));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(SetupComm(port, 4096, 4096));
}

TEST_F(NetSerial, BytesCrossBothWaysUnchanged) {
  OpenPort();
  // With no interval limit the read below returns when all ten bytes are in or after five seconds,
  // so a slow crossing does not cut it short.
  SetTimeouts(0, 5000);
  // Bytes a terminal would translate or act on (CR, LF, ^C, ^S, DEL, 0xFF) pass raw.
  const std::vector<unsigned char> bytes = {0x0D, 0x0A, 0x03, 0x13, 0x11, 0x7F, 0xFF, 0x00, 'O', 'K'};
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(port, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  EXPECT_EQ(written, bytes.size());
  EXPECT_EQ(pty.Read(bytes.size()), bytes);
  pty.Write(bytes);
  std::vector<unsigned char> got(bytes.size());
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(port, got.data(), static_cast<DWORD>(got.size()), &read, nullptr));
  EXPECT_EQ(read, bytes.size());
  EXPECT_EQ(got, bytes);
}

TEST_F(NetSerial, ReadTimeouts) {
  OpenPort();
  BYTE buffer[8];
  // Starts at a value that cannot be right, so the 0 below proves that ReadFile stored a count.
  DWORD read = 99;
  SetTimeouts(MAXDWORD, 0);  // returns at once with what waits
  ASSERT_TRUE(ReadFile(port, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(read, 0u);
  pty.Write({1, 2, 3});
  COMSTAT stat{};
  // Written bytes take a moment to cross, and with the current timeouts a read would return early
  // with fewer. The loop polls for at most 500 x 10 ms, about five seconds.
  for (int i = 0; i < 500 && stat.cbInQue < 3; ++i) {
    ASSERT_TRUE(ClearCommError(port, nullptr, &stat));
    Sleep(10);
  }
  EXPECT_EQ(stat.cbInQue, 3u);
  ASSERT_TRUE(ReadFile(port, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(read, 3u);
  SetTimeouts(0, 200);  // a short read ends after the total time with what came
  pty.Write({4, 5});
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(ReadFile(port, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(read, 2u);
  // The read wants 8 bytes and gets 2, so it has to sit out its 200 ms. The bound of 150 leaves
  // room for timer slack, and there is no upper bound, so a busy machine cannot fail it.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
}

TEST_F(NetSerial, PurgeDiscardsWaitingInput) {
  OpenPort();
  pty.Write({1, 2, 3, 4});
  COMSTAT stat{};
  // Waits until all four bytes are queued; one that arrived after the purge would spoil the zero
  // count below.
  for (int i = 0; i < 500 && stat.cbInQue < 4; ++i) {
    ClearCommError(port, nullptr, &stat);
    Sleep(10);
  }
  ASSERT_TRUE(PurgeComm(port, PURGE_RXCLEAR | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_TXABORT));
  ASSERT_TRUE(ClearCommError(port, nullptr, &stat));
  EXPECT_EQ(stat.cbInQue, 0u);
}

TEST(NetSerialHandles, CommFunctionsRefuseOtherHandles) {
  DCB dcb{};
  EXPECT_FALSE(GetCommState(nullptr, &dcb));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(PurgeComm(INVALID_HANDLE_VALUE, PURGE_RXCLEAR));
}

// The same rules as for COM names: a number from 1 up, a closing colon, either case, nothing
// around it. LPT2 falls back to lp1, again one less.
TEST(NetParallelName, LptNamesAndTheirDevices) {
  struct Case {
    const char16_t* name;
    bool isParallel;
    int port;
  } cases[] = {{u"LPT1:", true, 1}, {u"lpt9:", true, 9}, {u"LPT0:", false, 0}, {u"LPT1", false, 0},
               {u"COM1:", false, 0}, {u"\\LPT1:", false, 0}, {u"LPT1:x", false, 0}};
  for (const Case& c : cases) {
    int port = 0;
    EXPECT_EQ(vyn::IsParallelDeviceName(c.name, port), c.isParallel);
    if (c.isParallel) {
      EXPECT_EQ(port, c.port);
    }
  }
  unsetenv("VYN_LPT2");
  EXPECT_EQ(vyn::ParallelDevicePath(2), "/dev/lp1");
}

TEST(NetParallelName, APortStandingForAFileAppendsToIt) {
  KFilesTemp temp;
  const std::string file = temp.root() + "/printer.txt";
  std::ofstream(file) << "first\r\n";
  setenv("VYN_LPT2", file.c_str(), 1);
  // Each pass opens and closes the port anew. An ordinary file opened with OPEN_EXISTING would be
  // written from its start, so the three lines survive only if the port appends.
  for (const char* line : {"second\r\n", "third\r\n"}) {
    HANDLE port = CreateFileW(u"LPT2:", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(port, line, static_cast<DWORD>(strlen(line)), &written, nullptr));
    CloseHandle(port);
  }
  unsetenv("VYN_LPT2");
  // Binary mode, so the CR LF pairs are compared exactly as they were written.
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first\r\nsecond\r\nthird\r\n");
}
