#include "AdsConnection.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstring>

#include "AdsBytes.h"

namespace vyn::ads {
namespace {

constexpr size_t kTcpHeaderSize = 6;
constexpr size_t kAmsHeaderSize = 32;
constexpr USHORT kStateRequest = 0x0004;
constexpr USHORT kStateResponse = 0x0001;

// Offsets in the AMS header.
constexpr size_t kAtSource = 8;
constexpr size_t kAtCommand = 16;
constexpr size_t kAtState = 18;
constexpr size_t kAtLength = 20;
constexpr size_t kAtError = 24;
constexpr size_t kAtInvokeId = 28;

void PutAddress(std::vector<BYTE>& out, const AmsAddr& address) {
  PutBytes(out, address.netId.b, sizeof address.netId.b);
  PutU16(out, address.port);
}

AmsAddr GetAddress(const BYTE* p) {
  AmsAddr address{};
  std::memcpy(address.netId.b, p, sizeof address.netId.b);
  address.port = GetU16(p + 6);
  return address;
}

bool RecvAll(int fd, BYTE* buffer, size_t size) {
  while (size > 0) {
    const ssize_t got = recv(fd, buffer, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buffer += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

// Waits until fd can take more bytes or the deadline passes; false at the deadline.
bool WaitWritable(int fd, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd item{fd, POLLOUT, 0};
    const int ready = poll(&item, 1, static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), INT_MAX)));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return true;  // the next send reports the failure
  }
}

// A connected socket to host:port within the time-out, or -1 with the code.
int ConnectTo(const std::string& host, USHORT port, int timeoutMs, LONG* pCode) {
  *pCode = kConnectionRefused;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) return -1;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  int result = fd < 0 ? -1 : connect(fd, found->ai_addr, found->ai_addrlen);
  freeaddrinfo(found);
  if (fd < 0) return -1;
  if (result < 0 && errno == EINPROGRESS) {
    pollfd item{fd, POLLOUT, 0};
    const int ready = poll(&item, 1, timeoutMs);
    int error = 0;
    socklen_t size = sizeof error;
    if (ready == 0) *pCode = kTimeout;
    result = ready > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0 ? 0 : -1;
  }
  if (result < 0) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

}  // namespace

Connection::Connection(Route route) : m_route(std::move(route)) {}

Connection::~Connection() {
  Drop(kConnectionRefused);
  if (m_reader.joinable()) m_reader.join();
  if (m_fd >= 0) close(m_fd);
}

LONG Connection::Open(int timeoutMs) {
  std::lock_guard openLock(m_openMutex);
  if (m_bOpened) return IsAlive() ? 0 : kConnectionRefused;
  m_bOpened = true;
  LONG code = 0;
  const int fd = ConnectTo(m_route.host, m_route.port, timeoutMs, &code);
  std::lock_guard lock(m_mutex);
  if (fd < 0 || !m_bAlive) {
    if (fd >= 0) close(fd);
    m_bAlive = false;
    return code ? code : kConnectionRefused;
  }
  m_fd = fd;
  m_reader = std::thread([this] { ReadLoop(); });
  return 0;
}

bool Connection::IsAlive() const {
  std::lock_guard lock(m_mutex);
  return m_bAlive;
}

LONG Connection::Request(const AmsAddr& target, const AmsAddr& source, USHORT command, const std::vector<BYTE>& data,
                         int timeoutMs, Answer* pAnswer, std::optional<Notification> registration) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  Pending pending;
  pending.registration = registration;
  ULONG invokeId = 0;
  {
    std::lock_guard lock(m_mutex);
    if (!m_bAlive) return m_dropCode ? m_dropCode : kConnectionRefused;
    invokeId = m_nextInvokeId++;
    m_pending[invokeId] = &pending;
  }
  std::vector<BYTE> frame;
  frame.reserve(kTcpHeaderSize + kAmsHeaderSize + data.size());
  PutU16(frame, 0);
  PutU32(frame, static_cast<ULONG>(kAmsHeaderSize + data.size()));
  PutAddress(frame, target);
  PutAddress(frame, source);
  PutU16(frame, command);
  PutU16(frame, kStateRequest);
  PutU32(frame, static_cast<ULONG>(data.size()));
  PutU32(frame, 0);
  PutU32(frame, invokeId);
  frame.insert(frame.end(), data.begin(), data.end());
  const LONG sendCode = SendAll(frame, deadline);

  std::unique_lock lock(m_mutex);
  const bool bDone = sendCode == 0 && m_answered.wait_until(lock, deadline, [&] { return pending.bDone; });
  m_pending.erase(invokeId);
  if (sendCode) return sendCode;
  if (!bDone) return kTimeout;
  if (pending.code == 0) *pAnswer = std::move(pending.answer);
  return pending.code;
}

// A frame begun and not finished leaves the stream broken: the connection is dropped then, so
// that the other callers fail at once and the next call connects again.
LONG Connection::SendAll(const std::vector<BYTE>& frame, std::chrono::steady_clock::time_point deadline) {
  std::unique_lock sendLock(m_sendMutex, deadline);
  if (!sendLock) return kTimeout;
  const BYTE* p = frame.data();
  size_t left = frame.size();
  while (left > 0) {
    const ssize_t sent = send(m_fd, p, left, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (WaitWritable(m_fd, deadline)) continue;
      Drop(kConnectionRefused);
      return kTimeout;
    }
    if (sent <= 0) {
      Drop(kConnectionRefused);
      return kConnectionRefused;
    }
    p += sent;
    left -= static_cast<size_t>(sent);
  }
  return 0;
}

void Connection::Drop(LONG code) {
  std::lock_guard lock(m_mutex);
  if (!m_dropCode) m_dropCode = code;
  m_bAlive = false;
  // The reader wakes with the end of the stream and answers the waiting calls.
  if (m_fd >= 0) shutdown(m_fd, SHUT_RDWR);
  for (auto& [invokeId, pending] : m_pending) {
    if (pending->bDone) continue;
    pending->bDone = true;
    pending->code = m_dropCode;
  }
  m_answered.notify_all();
}

void Connection::RemoveNotification(ULONG hNotification) {
  std::lock_guard lock(m_mutex);
  m_notifications.erase(hNotification);
}

void Connection::ReadLoop() {
  std::vector<BYTE> frame;
  for (;;) {
    const LONG code = ReadFrame(&frame);
    if (code) {
      Drop(code);
      return;
    }
    Dispatch(frame);
  }
}

// One AMS frame (header and data, without the AMS/TCP header) whose lengths agree.
LONG Connection::ReadFrame(std::vector<BYTE>* pFrame) {
  BYTE tcpHeader[kTcpHeaderSize];
  if (!RecvAll(m_fd, tcpHeader, sizeof tcpHeader)) return kConnectionRefused;
  const ULONG length = GetU32(tcpHeader + 2);
  if (length > kMaxFrameLength || length < kAmsHeaderSize) return kInvalidLength;
  pFrame->resize(length);
  if (!RecvAll(m_fd, pFrame->data(), length)) return kConnectionRefused;
  if (GetU32(pFrame->data() + kAtLength) != length - kAmsHeaderSize) return kInvalidLength;
  return 0;
}

void Connection::Dispatch(const std::vector<BYTE>& frame) {
  const BYTE* header = frame.data();
  const BYTE* data = header + kAmsHeaderSize;
  const size_t size = frame.size() - kAmsHeaderSize;
  if (GetU16(header + kAtState) & kStateResponse) {
    Answer answer;
    answer.amsError = GetU32(header + kAtError);
    answer.data.assign(data, data + size);
    Answered(GetU32(header + kAtInvokeId), std::move(answer));
  } else if (GetU16(header + kAtCommand) == kCommandDeviceNotification) {
    DeliverNotifications(GetAddress(header + kAtSource), data, size);
  }
}

void Connection::Answered(ULONG invokeId, Answer answer) {
  std::lock_guard lock(m_mutex);
  const auto found = m_pending.find(invokeId);
  if (found == m_pending.end() || found->second->bDone) return;  // late: its call has timed out
  Pending& pending = *found->second;
  const auto& data = answer.data;
  if (pending.registration && answer.amsError == 0 && data.size() >= 8 && GetU32(data.data()) == 0)
    m_notifications[GetU32(data.data() + 4)] = *pending.registration;
  pending.answer = std::move(answer);
  pending.bDone = true;
  m_answered.notify_all();
}

// The notification stream: its length, the count of stamps, and per stamp the time, the
// count of samples and the samples (handle, size, bytes). A stream longer than its frame is
// left unread; samples that run past the stream end it at the first that does not fit.
void Connection::DeliverNotifications(const AmsAddr& source, const BYTE* data, size_t size) {
  if (size < 8 || GetU32(data) > size - 4) return;
  const BYTE* end = data + 4 + GetU32(data);
  const BYTE* p = data + 8;
  for (ULONG stamps = GetU32(data + 4); stamps > 0 && end - p >= 12; --stamps) {
    const ULONGLONG time = GetU64(p);
    ULONG samples = GetU32(p + 8);
    p += 12;
    for (; samples > 0 && end - p >= 8; --samples) {
      const ULONG handle = GetU32(p);
      const ULONG sampleSize = GetU32(p + 4);
      p += 8;
      if (static_cast<size_t>(end - p) < sampleSize) return;
      Deliver(source, time, handle, p, sampleSize);
      p += sampleSize;
    }
  }
}

void Connection::Deliver(const AmsAddr& source, ULONGLONG stamp, ULONG handle, const BYTE* data, ULONG size) {
  Notification notification;
  {
    std::lock_guard lock(m_mutex);
    const auto found = m_notifications.find(handle);
    if (found == m_notifications.end()) return;
    notification = found->second;
  }
  std::vector<BYTE> sample(std::max<size_t>(sizeof(AdsNotificationHeader), 16 + size));
  std::memcpy(sample.data(), &stamp, 8);
  std::memcpy(sample.data() + 8, &handle, 4);
  std::memcpy(sample.data() + 12, &size, 4);
  std::memcpy(sample.data() + 16, data, size);
  AmsAddr sender = source;
  notification.callback(&sender, reinterpret_cast<AdsNotificationHeader*>(sample.data()), notification.hUser);
}

}  // namespace vyn::ads
