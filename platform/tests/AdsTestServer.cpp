/*
 * One background thread polls a wake pipe, the listening socket and the open connections, and
 * turns request frames into answer frames. A request goes from Serve, which reads and records it,
 * to Answer, which picks the framing for the behaviour set, and on to AnswerData, which works on
 * the memory, handle and subscription tables. Tests change and copy those tables from their own
 * threads under m_mutex; Answer and the methods below it take no lock, because Serve already holds
 * it. Bytes leave through Send under a second mutex, after m_mutex is released, so an answer and a
 * notification do not mix.
 */
#include "AdsTestServer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace vyn::adstest {
namespace {

// Low byte first: 0x0353 goes out as 53 03. Higher bits are cut off by the casts.
void Put16(std::vector<BYTE>& out, unsigned value) {
  out.push_back(static_cast<BYTE>(value));
  out.push_back(static_cast<BYTE>(value >> 8));
}

void Put32(std::vector<BYTE>& out, ULONG value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// The top byte is widened before its shift, since a BYTE becomes a signed int and 0x80 shifted by
// 24 would reach the sign bit. The caller makes sure that four bytes are there.
ULONG Get32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<ULONG>(p[3]) << 24); }

// TCP may deliver a frame in pieces, so this loops until size bytes are in. An end of stream and
// an error both give false.
bool RecvAll(int fd, BYTE* buffer, size_t size) {
  while (size > 0) {
    const ssize_t got = recv(fd, buffer, size, 0);
    if (got <= 0) return false;
    buffer += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

// A frame from the server: AMS/TCP header, then the AMS header addressed back to the sender
// of request (its target and source swapped), then data.
std::vector<BYTE> Frame(const std::vector<BYTE>& request, USHORT command, USHORT state, ULONG error, ULONG invokeId,
                        const std::vector<BYTE>& data, ULONG lengthLie = 0) {
  std::vector<BYTE> frame;
  Put16(frame, 0);
  // Counts what follows the 6 byte AMS/TCP header: 4 data bytes give 36. The lie is left out here,
  // so the receiver still finds the end of the frame.
  Put32(frame, static_cast<ULONG>(32 + data.size()));
  // A frame names its target first (bytes 6 to 13) and its source next (14 to 21), each a 6 byte
  // net id and a 2 byte port.
  frame.insert(frame.end(), request.begin() + 14, request.begin() + 22);  // the request's source
  frame.insert(frame.end(), request.begin() + 6, request.begin() + 14);   // the request's target
  Put16(frame, command);
  Put16(frame, state);
  Put32(frame, static_cast<ULONG>(data.size()) + lengthLie);
  Put32(frame, error);
  Put32(frame, invokeId);
  frame.insert(frame.end(), data.begin(), data.end());
  return frame;
}

}  // namespace

USHORT ListenOnLoopback(int fd) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(fd, 8);
  // The address was bound with port 0, so the port picked by the system is known only by asking
  // the socket.
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

AdsTestServer::AdsTestServer() {
  m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  m_port = ListenOnLoopback(m_listenFd);
  if (pipe(m_wakeFds) != 0) m_wakeFds[0] = m_wakeFds[1] = -1;
  // Started last, because Run uses the listening socket and the pipe without a lock.
  m_thread = std::thread([this] { Run(); });
}

AdsTestServer::~AdsTestServer() {
  const BYTE stop = 1;
  if (write(m_wakeFds[1], &stop, 1) != 1) shutdown(m_listenFd, SHUT_RDWR);
  // The thread may still be polling or serving, so it has to end before its descriptors are
  // closed.
  m_thread.join();
  for (int fd : m_connections) close(fd);
  close(m_listenFd);
  close(m_wakeFds[0]);
  close(m_wakeFds[1]);
}

void AdsTestServer::SetBehaviour(Behaviour behaviour, ULONG code) {
  // Both values change under one lock, so a request never sees the new behaviour with the old
  // code.
  std::lock_guard lock(m_mutex);
  m_behaviour = behaviour;
  m_code = code;
}

void AdsTestServer::SetMemory(ULONG indexGroup, std::vector<BYTE> bytes) {
  std::lock_guard lock(m_mutex);
  m_memory[indexGroup] = std::move(bytes);
}

// Works once: Serve sets the count back to 0 after the batch is sent. With 2, the answers A and B
// go out as B, A.
void AdsTestServer::AnswerInReverse(size_t count) {
  std::lock_guard lock(m_mutex);
  m_reverseCount = count;
}

bool AdsTestServer::WaitForRequests(size_t count) {
  std::unique_lock lock(m_mutex);
  // Counts from the start of the server, not from this call. Requests that get no answer count
  // too.
  return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_requests.size() >= count; });
}

std::vector<Request> AdsTestServer::Requests() {
  std::lock_guard lock(m_mutex);
  return m_requests;
}

int AdsTestServer::Connections() {
  std::lock_guard lock(m_mutex);
  return m_accepted;
}

std::vector<Subscription> AdsTestServer::Subscriptions() {
  std::lock_guard lock(m_mutex);
  return m_subscriptions;
}

bool AdsTestServer::Notify(ULONG hNotification, ULONGLONG stamp, const std::vector<BYTE>& data) {
  int fd = -1;
  std::vector<BYTE> request;
  {
    std::lock_guard lock(m_mutex);
    if (m_connections.empty() || m_requests.empty()) return false;
    // The socket and the addressing frame are copied out, so that the lock is free again before
    // the send.
    fd = m_connections.back();
    request = m_requests.back().frame;
  }
  std::vector<BYTE> stream;
  // The length leaves out its own 4 bytes: stamp count 4, stamp and sample count 12, handle and
  // size 8, then the data. Two data bytes give 26.
  Put32(stream, static_cast<ULONG>(4 + 12 + 8 + data.size()));
  Put32(stream, 1);  // stamps
  // Low half first, which makes the two halves one little-endian 64 bit value.
  Put32(stream, static_cast<ULONG>(stamp));
  Put32(stream, static_cast<ULONG>(stamp >> 32));
  Put32(stream, 1);  // samples
  Put32(stream, hNotification);
  Put32(stream, static_cast<ULONG>(data.size()));
  stream.insert(stream.end(), data.begin(), data.end());
  // Carries the state 0x0004 of a request, not the 0x0005 of an answer, and invoke id 0, as it
  // answers no call.
  Send(fd, Frame(request, 8, 0x0004, 0, 0, stream));
  return true;
}

void AdsTestServer::Run() {
  for (;;) {
    // Rebuilt each round, since connections come and go. The wake pipe stays at index 0 and the
    // listening socket at 1, so connections start at 2.
    std::vector<pollfd> items = {{m_wakeFds[0], POLLIN, 0}, {m_listenFd, POLLIN, 0}};
    {
      std::lock_guard lock(m_mutex);
      for (int fd : m_connections) items.push_back({fd, POLLIN, 0});
    }
    if (poll(items.data(), items.size(), -1) < 0) continue;
    if (items[0].revents) return;
    // A connection accepted here is not in items yet; its first request is seen by the next poll.
    if (items[1].revents) Accept();
    for (size_t i = 2; i < items.size(); ++i) {
      // Serve takes one frame per round. Further frames waiting on the socket make the next poll
      // return at once.
      if (!items[i].revents || Serve(items[i].fd)) continue;
      // Taken only after Serve has returned, because Serve locks the same mutex, which is not
      // recursive.
      std::lock_guard lock(m_mutex);
      close(items[i].fd);
      m_connections.erase(std::find(m_connections.begin(), m_connections.end(), items[i].fd));
    }
  }
}

void AdsTestServer::Accept() {
  const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  std::lock_guard lock(m_mutex);
  m_connections.push_back(fd);
  // Not lowered when a connection closes, so a test can tell a reconnect from a kept connection.
  ++m_accepted;
}

// Reads one request and answers it; false when the connection is to be closed.
bool AdsTestServer::Serve(int fd) {
  std::vector<BYTE> frame(6);
  if (!RecvAll(fd, frame.data(), 6)) return false;
  const ULONG length = Get32(frame.data() + 2);
  // The lower bound is the AMS header, which makes the fixed offsets up to byte 37 readable below;
  // the upper bound limits the resize.
  if (length < 32 || length > 1024 * 1024) return false;
  frame.resize(6 + length);
  if (!RecvAll(fd, frame.data() + 6, length)) return false;

  std::vector<std::vector<BYTE>> answers;
  {
    std::lock_guard lock(m_mutex);
    // Recorded before the behaviour is looked at, so a request that is closed on or left silent
    // still shows up in Requests.
    m_requests.push_back({frame, static_cast<USHORT>(frame[22] | (frame[23] << 8)), Get32(frame.data() + 34)});
    m_changed.notify_all();
    if (m_behaviour == Behaviour::Close) return false;
    if (m_behaviour == Behaviour::Silent) return true;
    // Worked out on arrival even when the answer is held, so writes take effect in the order
    // received and only the sending is turned round.
    std::vector<BYTE> answer = Answer(frame);
    if (m_reverseCount == 0) {
      answers.push_back(std::move(answer));
    } else {
      // The whole batch is later sent on the connection whose request completes the count, so the
      // held requests must share one connection.
      m_heldAnswers.push_back(std::move(answer));
      if (m_heldAnswers.size() == m_reverseCount) {
        answers.assign(m_heldAnswers.rbegin(), m_heldAnswers.rend());
        m_heldAnswers.clear();
        m_reverseCount = 0;
      }
    }
  }
  for (const auto& answer : answers) Send(fd, answer);
  return true;
}

// The answer to a request frame, as the behaviour says.
std::vector<BYTE> AdsTestServer::Answer(const std::vector<BYTE>& frame) {
  const USHORT command = static_cast<USHORT>(frame[22] | (frame[23] << 8));
  const ULONG invokeId = Get32(frame.data() + 34);
  // The data starts after 6 bytes of AMS/TCP header and 32 bytes of AMS header. Serve's lower
  // bound keeps the size from going below zero.
  const BYTE* data = frame.data() + 38;
  const size_t size = frame.size() - 38;
  switch (m_behaviour) {
    case Behaviour::AmsError:
      // AnswerData is not called, so a write answered this way leaves the memory as it was.
      return Frame(frame, command, 0x0005, m_code, invokeId, {});
    case Behaviour::HugeFrame: {
      std::vector<BYTE> header;
      Put16(header, 0);
      Put32(header, 1024 * 1024 + 1);
      return header;
    }
    case Behaviour::LieAmsLength:
      return Frame(frame, command, 0x0005, 0, invokeId, AnswerData(command, data, size), 4);
    default:
      return Frame(frame, command, 0x0005, 0, invokeId, AnswerData(command, data, size));
  }
}

// The ADS data of an answer: the result, then per command the handle or the read bytes.
std::vector<BYTE> AdsTestServer::AnswerData(USHORT command, const BYTE* data, size_t size) {
  std::vector<BYTE> answer;
  if (m_behaviour == Behaviour::AnswerCode) {
    Put32(answer, m_code);
    // Answers to commands 2 and 9 carry a data length after the result, so a failure still needs a
    // length of 0.
    if (command == 2 || command == 9) Put32(answer, 0);
    return answer;
  }
  // Other commands only get a success code. Removing a notification (7) therefore leaves its entry
  // in m_subscriptions.
  if (command != 2 && command != 3 && command != 6 && command != 9) {
    Put32(answer, 0);
    return answer;
  }
  // Group, offset and length take 12 bytes, and command 9 has a second length. This keeps the
  // reads below inside the frame.
  if (size < 12 || (command == 9 && size < 16)) {
    Put32(answer, 0x705);
    if (command == 2 || command == 9) Put32(answer, 0);
    return answer;
  }
  const ULONG group = Get32(data);
  const ULONG offset = Get32(data + 4);
  ULONG code = 0;
  std::vector<BYTE> bytes;
  if (command == 2) {
    code = ReadPlace(group, offset, Get32(data + 8), bytes);
  } else if (command == 3) {
    // Cut to the bytes that came, so a length larger than the data cannot read past the frame.
    const ULONG length = std::min<ULONG>(Get32(data + 8), static_cast<ULONG>(size - 12));
    code = WritePlace(group, offset, data + 12, length);
  } else if (command == 9) {
    const ULONG readLength = Get32(data + 8);
    const ULONG writeLength = std::min<ULONG>(Get32(data + 12), static_cast<ULONG>(size - 16));
    const BYTE* written = data + 16;
    if (group == 0xF080) {
      if (!m_sumRead) {
        code = 0x701;
      } else {
        bytes = SumRead(offset, readLength, written, writeLength);
        // Empty can stand for failure, because a sum answer has at least one 4 byte code.
        if (bytes.empty()) code = 0x705;
      }
    } else if (group == 0xF003 && (!m_symbolService || !m_symbols.empty())) {
      // The name as a zero-ended text: a client may send its zero along.
      std::string name(reinterpret_cast<const char*>(written), writeLength);
      name.resize(strnlen(name.c_str(), name.size()));
      auto symbol = m_symbols.find(name);
      if (!m_symbolService) {
        code = 0x701;
      } else if (symbol == m_symbols.end()) {
        code = 0x710;
      } else {
        // The place is copied, so adding the symbol again elsewhere does not move handles already
        // given. Numbers come from one counter shared with notifications and are not reused.
        m_handles[m_nextHandle] = symbol->second;
        Put32(bytes, m_nextHandle++);
      }
    } else {
      code = ReadPlace(group, offset, readLength, bytes);
    }
  } else if (command == 6) {
    m_subscriptions.push_back({m_nextHandle, group, offset, Get32(data + 8)});
    // This answer is the result and the handle without a data length, so it returns before the
    // common ending.
    Put32(answer, 0);
    Put32(answer, m_nextHandle++);
    return answer;
  }
  Put32(answer, code);
  if (command == 2 || command == 9) {
    // The length written below follows the changed bytes, so the answer agrees with itself but not
    // with the request: a read of 4 gives 5 here, or 3 with ShortAnswer.
    if (code == 0 && m_behaviour == Behaviour::LieAdsLength) bytes.push_back(0);
    if (code == 0 && m_behaviour == Behaviour::ShortAnswer && !bytes.empty()) bytes.pop_back();
    Put32(answer, static_cast<ULONG>(bytes.size()));
    answer.insert(answer.end(), bytes.begin(), bytes.end());
  }
  return answer;
}

namespace {

bool IsBitGroup(ULONG group) { return group == 0x4021 || group == 0xF021 || group == 0xF031; }

}  // namespace

ULONG AdsTestServer::ReadPlace(ULONG group, ULONG offset, ULONG length, std::vector<BYTE>& out) {
  if (group == 0xF005) {
    // Looked up before the live handles, so a dropped handle gives its chosen code and not the
    // 0x710 of an unknown one.
    if (auto stale = m_staleHandles.find(offset); stale != m_staleHandles.end()) return stale->second;
    auto handle = m_handles.find(offset);
    if (handle == m_handles.end()) return 0x710;
    return ReadPlace(handle->second.group, handle->second.offset, length, out);
  }
  if (IsBitGroup(group)) {
    const std::vector<BYTE>& memory = m_memory[group - 1];
    const ULONG byte = offset / 8;
    out.assign(length, 0);
    // Offset 10 is bit 2 of byte 1. Only the first byte carries the bit; further bytes asked for
    // stay 0.
    if (length > 0) out[0] = byte < memory.size() ? (memory[byte] >> (offset % 8)) & 1 : 0;
    return 0;
  }
  const std::vector<BYTE>& memory = m_memory[group];
  // Bytes past the end of the memory read as 0, so a group that was never set reads as zeros.
  for (ULONG i = 0; i < length; ++i) out.push_back(offset + i < memory.size() ? memory[offset + i] : 0);
  return 0;
}

ULONG AdsTestServer::WritePlace(ULONG group, ULONG offset, const BYTE* data, ULONG length) {
  if (group == 0xF006) {
    // The handle to release stands in the data, not in the offset. An unknown handle is still
    // answered with success.
    if (length >= 4) m_handles.erase(Get32(data));
    return 0;
  }
  if (group == 0xF005) {
    if (auto stale = m_staleHandles.find(offset); stale != m_staleHandles.end()) return stale->second;
    auto handle = m_handles.find(offset);
    if (handle == m_handles.end()) return 0x710;
    return WritePlace(handle->second.group, handle->second.offset, data, length);
  }
  if (IsBitGroup(group)) {
    if (length == 0) return 0;
    std::vector<BYTE>& memory = m_memory[group - 1];
    const ULONG byte = offset / 8;
    if (memory.size() <= byte) memory.resize(byte + 1);
    const BYTE mask = static_cast<BYTE>(1 << (offset % 8));
    // Only the lowest bit of the data counts, and the other seven bits of the byte are kept.
    // Offset 10 uses the mask 0x04.
    memory[byte] = static_cast<BYTE>((memory[byte] & ~mask) | ((data[0] & 1) ? mask : 0));
    return 0;
  }
  std::vector<BYTE>& memory = m_memory[group];
  // Memory grows with zeros: 2 bytes written at offset 40 of a 32 byte group leave it at 42.
  if (memory.size() < offset + length) memory.resize(offset + length);
  std::memcpy(memory.data() + offset, data, length);
  return 0;
}

// The codes of the count entries, then their values back to back; empty when the request
// does not hold the entries or the answer would not fit the read length.
std::vector<BYTE> AdsTestServer::SumRead(ULONG count, ULONG readLength, const BYTE* entries, size_t size) {
  // The product is made in 64 bits, so a huge count cannot wrap round and pass the check.
  if (count == 0 || size < 12ull * count) return {};
  std::vector<BYTE> codes;
  std::vector<BYTE> values;
  for (ULONG i = 0; i < count; ++i) {
    const BYTE* entry = entries + 12 * i;
    const ULONG length = Get32(entry + 8);
    std::vector<BYTE> bytes;
    const ULONG code = ReadPlace(Get32(entry), Get32(entry + 4), length, bytes);
    bytes.resize(length);  // a failed entry still takes its length
    Put32(codes, code);
    values.insert(values.end(), bytes.begin(), bytes.end());
  }
  codes.insert(codes.end(), values.begin(), values.end());
  // The read length has to cover the codes as well: two values of 4 bytes need 16.
  if (codes.size() > readLength) return {};
  return codes;
}

void AdsTestServer::AddSymbol(const std::string& name, ULONG indexGroup, ULONG indexOffset) {
  std::lock_guard lock(m_mutex);
  m_symbols[name] = {indexGroup, indexOffset};
}

void AdsTestServer::SetSymbolService(bool on) {
  std::lock_guard lock(m_mutex);
  m_symbolService = on;
}

void AdsTestServer::SetSumRead(bool on) {
  std::lock_guard lock(m_mutex);
  m_sumRead = on;
}

void AdsTestServer::DropHandles(ULONG code) {
  std::lock_guard lock(m_mutex);
  // Only live handles move over; one that was already stale keeps its earlier code. The symbols
  // stay, so asking for a name again gives a working handle.
  for (const auto& handle : m_handles) m_staleHandles[handle.first] = code;
  m_handles.clear();
}

std::vector<BYTE> AdsTestServer::Memory(ULONG indexGroup) {
  std::lock_guard lock(m_mutex);
  auto it = m_memory.find(indexGroup);
  return it == m_memory.end() ? std::vector<BYTE>{} : it->second;
}

void AdsTestServer::Send(int fd, const std::vector<BYTE>& bytes) {
  std::lock_guard lock(m_sendMutex);
  // Without MSG_NOSIGNAL, sending to a client that has closed would raise SIGPIPE and end the test
  // program.
  send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

}  // namespace vyn::adstest
