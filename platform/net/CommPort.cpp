#include "CommPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/kernel_registry.h"
#include "platform/text.h"
#include "platform/winerror.h"

namespace vyn {

namespace {

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

BOOL FailErrno() { return Fail(vyn_ErrnoToWin32(errno)); }

struct BaudSpeed {
  DWORD baud;
  speed_t speed;
};
constexpr BaudSpeed kSpeeds[] = {
    {110, B110},       {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

bool SpeedOf(DWORD baud, speed_t& speed) {
  for (const BaudSpeed& entry : kSpeeds) {
    if (entry.baud != baud) continue;
    speed = entry.speed;
    return true;
  }
  return false;
}

tcflag_t ByteSizeFlag(BYTE byteSize) {
  switch (byteSize) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

// Raises or drops one modem line; a device without it (a pseudo-terminal) is left alone.
void SetModemLine(int fd, int line, bool on) {
  ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
}

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline (0 when passed); -1 without a deadline.
int MsLeft(bool bounded, Clock::time_point deadline) {
  if (!bounded) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for the event; 1 ready, 0 timed out, -1 failed (errno set).
int WaitFor(int fd, short events, int ms) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int n = poll(&p, 1, ms);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n;
    return 1;
  }
}

void MakeRaw(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return;
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &t);
}

}  // namespace

CommPort::CommPort(int fd) : m_fd(fd) {
  m_dcb.DCBlength = sizeof(DCB);
  m_dcb.BaudRate = 9600;
  m_dcb.fBinary = 1;
  m_dcb.ByteSize = 8;
  m_timeouts.ReadIntervalTimeout = MAXDWORD;
}

CommPort::~CommPort() { close(m_fd); }

COMMTIMEOUTS CommPort::TimeoutsNow() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_timeouts;
}

BOOL CommPort::Read(BYTE* buffer, DWORD count, DWORD& done) {
  done = 0;
  const COMMTIMEOUTS t = TimeoutsNow();
  const bool immediate =
      t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 && t.ReadTotalTimeoutConstant == 0;
  const ULONGLONG total = ULONGLONG(t.ReadTotalTimeoutMultiplier) * count + t.ReadTotalTimeoutConstant;
  const bool bounded = immediate || total != 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(immediate ? 0 : total);
  const bool interval = t.ReadIntervalTimeout != 0 && t.ReadIntervalTimeout != MAXDWORD;
  while (done < count) {
    int wait = MsLeft(bounded, deadline);
    if (interval && done > 0 && (wait < 0 || DWORD(wait) > t.ReadIntervalTimeout))
      wait = static_cast<int>(t.ReadIntervalTimeout);
    const int ready = WaitFor(m_fd, POLLIN, wait);
    if (ready < 0) return done > 0 ? TRUE : FailErrno();
    if (ready == 0) break;
    const ssize_t n = read(m_fd, buffer + done, count - done);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    // A line whose other end went away reads as failed, not as an endless stream of nothing.
    if (n < 0) return done > 0 ? TRUE : FailErrno();
    if (n == 0) return done > 0 ? TRUE : Fail(ERROR_BROKEN_PIPE);
    done += static_cast<DWORD>(n);
  }
  return TRUE;
}

BOOL CommPort::Write(const BYTE* buffer, DWORD count, DWORD& done) {
  done = 0;
  const COMMTIMEOUTS t = TimeoutsNow();
  const ULONGLONG total = ULONGLONG(t.WriteTotalTimeoutMultiplier) * count + t.WriteTotalTimeoutConstant;
  const auto deadline = Clock::now() + std::chrono::milliseconds(total);
  while (done < count) {
    const int ready = WaitFor(m_fd, POLLOUT, MsLeft(total != 0, deadline));
    if (ready < 0) return FailErrno();
    if (ready == 0) break;
    const ssize_t n = write(m_fd, buffer + done, count - done);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n < 0) return FailErrno();
    done += static_cast<DWORD>(n);
  }
  return TRUE;
}

BOOL CommPort::GetState(DCB& dcb) {
  std::lock_guard<std::mutex> lock(m_mutex);
  dcb = m_dcb;
  return TRUE;
}

BOOL CommPort::SetState(const DCB& dcb) {
  speed_t speed;
  if (!SpeedOf(dcb.BaudRate, speed) || dcb.ByteSize < 5 || dcb.ByteSize > 8) return Fail(ERROR_INVALID_PARAMETER);
  termios t{};
  if (tcgetattr(m_fd, &t) != 0) return FailErrno();
  cfmakeraw(&t);
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= CLOCAL | CREAD | ByteSizeFlag(dcb.ByteSize);
  if (dcb.Parity == ODDPARITY) t.c_cflag |= PARENB | PARODD;
  if (dcb.Parity == EVENPARITY) t.c_cflag |= PARENB;
  if (dcb.StopBits != ONESTOPBIT) t.c_cflag |= CSTOPB;
  if (dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE) t.c_cflag |= CRTSCTS;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetspeed(&t, speed);
  if (tcsetattr(m_fd, TCSANOW, &t) != 0) return FailErrno();
  SetModemLine(m_fd, TIOCM_DTR, dcb.fDtrControl != DTR_CONTROL_DISABLE);
  SetModemLine(m_fd, TIOCM_RTS, dcb.fRtsControl != RTS_CONTROL_DISABLE);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_dcb = dcb;
  m_dcb.DCBlength = sizeof(DCB);
  return TRUE;
}

void CommPort::GetTimeouts(COMMTIMEOUTS& timeouts) { timeouts = TimeoutsNow(); }

void CommPort::SetTimeouts(const COMMTIMEOUTS& timeouts) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_timeouts = timeouts;
}

BOOL CommPort::Purge(DWORD flags) {
  const bool out = (flags & (PURGE_TXABORT | PURGE_TXCLEAR)) != 0;
  const bool in = (flags & (PURGE_RXABORT | PURGE_RXCLEAR)) != 0;
  if (!out && !in) return TRUE;
  return tcflush(m_fd, out && in ? TCIOFLUSH : out ? TCOFLUSH : TCIFLUSH) == 0 || FailErrno();
}

BOOL CommPort::Status(COMSTAT& stat) {
  stat = COMSTAT{};
  int in = 0, out = 0;
  if (ioctl(m_fd, FIONREAD, &in) != 0) return FailErrno();
  if (ioctl(m_fd, TIOCOUTQ, &out) != 0) out = 0;
  stat.cbInQue = static_cast<DWORD>(in);
  stat.cbOutQue = static_cast<DWORD>(out);
  return TRUE;
}

namespace {

// "<prefix>n:" with n from 1, any case.
bool IsPortDeviceName(const char16_t* name, const char16_t* prefix, int& port) {
  if (name == nullptr) return false;
  auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
  int i = 0;
  for (; prefix[i] != 0; ++i)
    if (upper(name[i]) != prefix[i]) return false;
  const int first = i;
  int n = 0;
  for (; name[i] >= u'0' && name[i] <= u'9' && i < first + 4; ++i) n = n * 10 + (name[i] - u'0');
  if (i == first || n < 1 || name[i] != u':' || name[i + 1] != 0) return false;
  port = n;
  return true;
}

// The device of a port: the environment's VYN_<name>, else the registry value <name> of the
// key, else the fallback.
std::string PortDevicePath(const std::string& name, const char16_t* registryKey, const std::string& fallback) {
  if (const char* device = std::getenv(("VYN_" + name).c_str()); device && *device) return device;
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, registryKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    const std::u16string device = RegistryText(key, Utf8ToUtf16(name).c_str());
    RegCloseKey(key);
    if (!device.empty()) return Utf16ToUtf8(device);
  }
  return fallback;
}

}  // namespace

bool IsCommDeviceName(const char16_t* name, int& port) { return IsPortDeviceName(name, u"COM", port); }

std::string CommDevicePath(int port) {
  return PortDevicePath("COM" + std::to_string(port), u"Software\\vyn\\Serial", "/dev/ttyS" + std::to_string(port - 1));
}

bool IsParallelDeviceName(const char16_t* name, int& port) { return IsPortDeviceName(name, u"LPT", port); }

std::string ParallelDevicePath(int port) {
  return PortDevicePath("LPT" + std::to_string(port), u"Software\\vyn\\Parallel", "/dev/lp" + std::to_string(port - 1));
}

std::shared_ptr<CommPort> OpenCommPort(int port, DWORD) {
  const std::string path = CommDevicePath(port);
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : vyn_ErrnoToWin32(errno));
    return nullptr;
  }
  // A port is not shared: a second open, in this process or another, is refused as the
  // device refuses it.
  if (!isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const DWORD error = isatty(fd) ? ERROR_ACCESS_DENIED : ERROR_NOT_SUPPORTED;
    close(fd);
    SetLastError(error);
    return nullptr;
  }
  MakeRaw(fd);
  return std::make_shared<CommPort>(fd);
}

// ---------------------------------------------------------------------------------------
// The functions on port handles.

namespace {

std::shared_ptr<CommPort> PortOf(HANDLE handle) {
  auto port = LookupHandleAs<CommPort>(handle);
  if (!port) SetLastError(ERROR_INVALID_HANDLE);
  return port;
}

}  // namespace

}  // namespace vyn

BOOL GetCommState(HANDLE hFile, LPDCB lpDCB) {
  auto port = vyn::PortOf(hFile);
  return port && lpDCB ? port->GetState(*lpDCB) : FALSE;
}

BOOL SetCommState(HANDLE hFile, LPDCB lpDCB) {
  auto port = vyn::PortOf(hFile);
  return port && lpDCB ? port->SetState(*lpDCB) : FALSE;
}

BOOL GetCommTimeouts(HANDLE hFile, LPCOMMTIMEOUTS lpCommTimeouts) {
  auto port = vyn::PortOf(hFile);
  if (!port || !lpCommTimeouts) return FALSE;
  port->GetTimeouts(*lpCommTimeouts);
  return TRUE;
}

BOOL SetCommTimeouts(HANDLE hFile, LPCOMMTIMEOUTS lpCommTimeouts) {
  auto port = vyn::PortOf(hFile);
  if (!port || !lpCommTimeouts) return FALSE;
  port->SetTimeouts(*lpCommTimeouts);
  return TRUE;
}

BOOL SetupComm(HANDLE hFile, DWORD dwInQueue, DWORD dwOutQueue) {
  auto port = vyn::PortOf(hFile);
  if (!port) return FALSE;
  if (dwInQueue == 0 || dwOutQueue == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

BOOL PurgeComm(HANDLE hFile, DWORD dwFlags) {
  auto port = vyn::PortOf(hFile);
  return port ? port->Purge(dwFlags) : FALSE;
}

BOOL ClearCommError(HANDLE hFile, LPDWORD lpErrors, LPCOMSTAT lpStat) {
  auto port = vyn::PortOf(hFile);
  if (!port) return FALSE;
  if (lpErrors) *lpErrors = 0;
  COMSTAT stat;
  if (!port->Status(stat)) return FALSE;
  if (lpStat) *lpStat = stat;
  return TRUE;
}
