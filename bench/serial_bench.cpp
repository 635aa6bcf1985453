// The serial transport between two transports on a pseudo-terminal pair (joined by socat): one
// 1 MiB message, against the raw line carrying 1021-byte frames each answered by "OK".
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "PtyMaster.h"
#include "vynsysd/TransportSeriell.h"

namespace {

// Times two ways of moving 1 MiB over a pseudo-terminal pair. In the first, the sending transport
// gets a message and the loop blocks on Arrivals until the receiving transport's callback has
// counted it, so the next message starts after the last has arrived. In the second, the main
// thread writes prepared frames to one raw end while a partner thread reads them at the other and
// answers, which shows the cost of the line itself.
constexpr std::size_t kMessageBytes = 1 << 20;

class Arrivals {
 public:
  static int Receiver(void* pUser, CMemFile* pMessage, QV_CTcpIpConnection*) {
    auto* pThis = static_cast<Arrivals*>(pUser);
    std::lock_guard<std::mutex> lock(pThis->m_lock);
    pThis->m_bytes += static_cast<std::size_t>(pMessage->GetLength());
    ++pThis->m_count;
    pThis->m_changed.notify_all();
    return 0;
  }
  // The count is never reset, so the caller passes a running total. The predicate is tested under
  // the lock before sleeping, so a message that arrives before this call is not missed.
  void WaitFor(std::size_t count) {
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [&] { return m_count >= count; });
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::size_t m_count = 0;
  std::size_t m_bytes = 0;
};

void BM_SerialTransportMessage(benchmark::State& state) {
  // Being declared first, the pair is destroyed last, after both transports that use its ports.
  SocatPtyPair pair(5, 6);
  if (!pair.Ready()) {
    state.SkipWithError("socat is needed");
    return;
  }
  QV_CTransportSeriell sender(QV_CTransportCliServ::modeClient, u"PORT=COM5;TIMEOUT=5;");
  QV_CTransportSeriell receiver(QV_CTransportCliServ::modeServer, u"PORT=COM6;TIMEOUT=5;");
  Arrivals arrivals;
  receiver.SetCallback(&arrivals, &Arrivals::Receiver);
  sender.Open();
  receiver.Open();
  const std::vector<BYTE> body(kMessageBytes, 0x5A);
  std::size_t sent = 0;
  for (auto _ : state) {
    auto* pMessage = new CMemFile;
    pMessage->Write(body.data(), static_cast<UINT>(body.size()));
    sender.Send(u"", pMessage);
    arrivals.WaitFor(++sent);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMessageBytes));
}
// Real time is measured because the main thread mostly sleeps in WaitFor, which its CPU time would
// leave out.
BENCHMARK(BM_SerialTransportMessage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int OpenRaw(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
  termios t{};
  tcgetattr(fd, &t);
  // Raw mode turns off echo, line editing, signal characters and newline translation, which could
  // otherwise change or swallow frame bytes such as 10 and 0x03.
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
  return fd;
}

// A read may return part of a frame, so this loops until n bytes are in; end of file or an error
// gives false.
bool ReadAll(int fd, BYTE* pBuffer, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = read(fd, pBuffer + done, n - done);
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

// The same bytes as 1021-byte frames, each acknowledged, with nothing else on the line.
void BM_RawFrameRoundTrips(benchmark::State& state) {
  SocatPtyPair pair(5, 6);
  if (!pair.Ready()) {
    state.SkipWithError("socat is needed");
    return;
  }
  const int a = OpenRaw(pair.PathA());
  const int b = OpenRaw(pair.PathB());
  std::vector<BYTE> frame(3 + 1021, 0x5A);
  frame[0] = 10;
  // The body length, low byte first: 0x03FD is 1021.
  frame[1] = 0xFD;
  frame[2] = 0x03;
  std::vector<BYTE> in(frame.size());
  // Rounds up: 1,027 frames hold 1,048,567 bytes, so the last 9 need a 1,028th, which is sent
  // full-sized too.
  const std::size_t frames = (kMessageBytes + 1020) / 1021;
  for (auto _ : state) {
    std::thread partner([&] {
      BYTE ok[2] = {'O', 'K'};
      for (std::size_t i = 0; i < frames; ++i) {
        if (!ReadAll(b, in.data(), in.size()) || write(b, ok, 2) != 2) return;
      }
    });
    BYTE ack[2];
    for (std::size_t i = 0; i < frames; ++i) {
      if (write(a, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size()) || !ReadAll(a, ack, 2)) break;
    }
    partner.join();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMessageBytes));
  close(a);
  close(b);
}
BENCHMARK(BM_RawFrameRoundTrips)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
