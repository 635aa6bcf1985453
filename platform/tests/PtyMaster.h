// Serial lines for tests and benchmarks. PtyMaster is the far end of a line: a pseudo-terminal
// master whose slave stands in as the device of a COM port ($VYN_COMn, set for the object's
// life). SocatPtyPair joins two pseudo-terminals with socat, whose slaves become two COM
// ports, so that two transports talk to each other.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

#include <chrono>
#include <string>
#include <vector>

// Construction does not throw when the terminal cannot be set up, so check IsOpen first. The
// variable belongs to the whole process, so use one object per port number at a time.
class PtyMaster {
 public:
  explicit PtyMaster(int port) : m_variable("VYN_COM" + std::to_string(port)) {
    m_fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_fd < 0 || grantpt(m_fd) != 0 || unlockpt(m_fd) != 0) return;
    termios t{};
    tcgetattr(m_fd, &t);
    // Raw mode turns off echo, line buffering and newline changes, so binary bytes pass as they
    // are.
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

  // Loops because a write may take only part of the bytes. An error ends it without a report.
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
    // One deadline for the whole call, so bytes that trickle in do not extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (bytes.size() < count) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      pollfd p{m_fd, POLLIN, 0};
      // The time left is checked first, because poll takes a negative time-out as no limit.
      if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
      unsigned char buffer[4096];
      // Takes no more than is still missing, so later bytes stay for the next Read. A count of
      // 5000 allows 4096 bytes in the first round.
      const size_t want = count - bytes.size() < sizeof buffer ? count - bytes.size() : sizeof buffer;
      const ssize_t n = read(m_fd, buffer, want);
      if (n <= 0) break;
      bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
  }
  // Whether any byte arrives within ms.
  bool Quiet(int ms) const {
    // True means that ms passed without an event. Nothing is read, so a byte that did arrive stays
    // for Read.
    pollfd p{m_fd, POLLIN, 0};
    return poll(&p, 1, ms) == 0;
  }

 private:
  std::string m_variable;
  int m_fd = -1;
  std::string m_slave;
};

class SocatPtyPair {
 public:
  SocatPtyPair(int portA, int portB) : m_variableA("VYN_COM" + std::to_string(portA)), m_variableB("VYN_COM" + std::to_string(portB)) {
    // An array, not a literal, because mkdtemp writes the chosen name over the X characters.
    char folder[] = "/tmp/serialpairXXXXXX";
    m_folder = mkdtemp(folder);
    const std::string a = "pty,raw,echo=0,link=" + PathA();
    const std::string b = "pty,raw,echo=0,link=" + PathB();
    const char* argv[] = {"socat", a.c_str(), b.c_str(), nullptr};
    if (posix_spawnp(&m_pid, "socat", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) m_pid = 0;
    // The links appear only some time after socat starts. Both are looked for every 10 ms, for
    // about 20 seconds of sleep at most; after that Ready stays false.
    for (int i = 0; i < 2000 && m_pid != 0 && !m_ready; ++i) {
      struct stat st;
      m_ready = stat(PathA().c_str(), &st) == 0 && stat(PathB().c_str(), &st) == 0;
      if (!m_ready) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    setenv(m_variableA.c_str(), PathA().c_str(), 1);
    setenv(m_variableB.c_str(), PathB().c_str(), 1);
  }
  ~SocatPtyPair() {
    unsetenv(m_variableA.c_str());
    unsetenv(m_variableB.c_str());
    if (m_pid != 0) {
      kill(m_pid, SIGTERM);
      // Collects the ended process and makes sure socat is gone before rmdir, which removes only
      // an empty folder.
      waitpid(m_pid, nullptr, 0);
    }
    rmdir(m_folder.c_str());
  }
  SocatPtyPair(const SocatPtyPair&) = delete;
  SocatPtyPair& operator=(const SocatPtyPair&) = delete;

  bool Ready() const { return m_ready; }
  std::string PathA() const { return m_folder + "/a"; }
  std::string PathB() const { return m_folder + "/b"; }

 private:
  std::string m_variableA, m_variableB;
  std::string m_folder;
  pid_t m_pid = 0;
  bool m_ready = false;
};
