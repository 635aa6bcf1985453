// The far end of a serial line for tests: a pseudo-terminal master whose slave stands in as
// the device of a COM port ($VYN_COMn, set for the object's life).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

class PtyMaster {
 public:
  explicit PtyMaster(int port) : m_variable("VYN_COM" + std::to_string(port)) {
    m_fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_fd < 0 || grantpt(m_fd) != 0 || unlockpt(m_fd) != 0) return;
    termios t{};
    tcgetattr(m_fd, &t);
    cfmakeraw(&t);
    tcsetattr(m_fd, TCSANOW, &t);
    m_slave = ptsname(m_fd);
    setenv(m_variable.c_str(), m_slave.c_str(), 1);
  }
  ~PtyMaster() {
    unsetenv(m_variable.c_str());
    if (m_fd >= 0) close(m_fd);
  }
  PtyMaster(const PtyMaster&) = delete;
  PtyMaster& operator=(const PtyMaster&) = delete;

  bool IsOpen() const { return m_fd >= 0 && !m_slave.empty(); }
  const std::string& SlavePath() const { return m_slave; }

  void Write(const std::vector<unsigned char>& bytes) const {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(m_fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }
  // Reads until count bytes came or ms passed without reaching them.
  std::vector<unsigned char> Read(size_t count, int ms = 10000) const {
    std::vector<unsigned char> bytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (bytes.size() < count) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      pollfd p{m_fd, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
      unsigned char buffer[4096];
      const size_t want = count - bytes.size() < sizeof buffer ? count - bytes.size() : sizeof buffer;
      const ssize_t n = read(m_fd, buffer, want);
      if (n <= 0) break;
      bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
  }
  // Whether any byte arrives within ms.
  bool Quiet(int ms) const {
    pollfd p{m_fd, POLLIN, 0};
    return poll(&p, 1, ms) == 0;
  }

 private:
  std::string m_variable;
  int m_fd = -1;
  std::string m_slave;
};
