// The multi-host tests' network: computers played by host programs on addresses 127.a.b.x
// chosen per run, each with its own device root, settings file and computer name, and raw
// sockets that play a peer by hand.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel_mapping.h"

namespace host_test {

namespace fs = std::filesystem;

inline fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// One run's addresses and ports.
class TestNet {
 public:
  TestNet() {
    std::random_device random;
    std::uniform_int_distribution<int> part(1, 254);
    m_prefix = "127." + std::to_string(part(random)) + "." + std::to_string(part(random)) + ".";
    m_port = FreePort();
    m_proxyPort = FreePort();
  }
  std::string Address(int x) const { return m_prefix + std::to_string(x); }
  int Port() const { return m_port; }
  int ProxyPort() const { return m_proxyPort; }

 private:
  int FreePort() const {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, Address(1).c_str(), &a.sin_addr);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    close(fd);
    return ntohs(a.sin_port);
  }

  std::string m_prefix;
  int m_port = 0;
  int m_proxyPort = 0;
};

// A computer: the host program in a folder of its own.
class TestHost {
 public:
  // settings: [NETZ] lines beside the listen address and ports; names: computer -> address;
  // the program (of the build's folder of that name) and its arguments after the service.
  TestHost(const TestNet& net, const std::string& name, int x, const std::vector<std::string>& settings,
           const std::map<std::string, std::string>& names, const std::string& program = "vynnethost",
           std::vector<std::string> args = {})
      : m_name(name), m_program(program), m_args(std::move(args)) {
    m_dir = fs::temp_directory_path() / ("vynnet-" + name + "-" + std::to_string(getpid()) + "-" +
                                         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(m_dir);
    fs::copy_file(ProgramFolder() / m_program / m_program, m_dir / m_program);
    std::ofstream ini(m_dir / "VYNOR6.INI", std::ios::binary);
    ini << "[NETZ]\r\nNET_LISTENADDR=" << net.Address(x) << "\r\nNET_PORT=" << net.Port()
        << "\r\nNET_PROXYLISTENPORT=" << net.ProxyPort() << "\r\nNET_CONNECTWAIT_MSEC=300\r\n";
    for (const std::string& line : settings) ini << line << "\r\n";
    ini << "[IPADDR]\r\n";
    for (const auto& [computer, address] : names) ini << computer << "=" << address << "\r\n";
    ini.close();
    Start();
  }
  ~TestHost() {
    if (m_bPaused) {
      Kill();
    } else if (m_pid > 0) {
      Send("quit");
      WaitExit(std::chrono::seconds(60));
    }
    if (m_reader.joinable()) m_reader.join();
    vyn::RemoveNamedObjectsOf(m_dir.filename().c_str());
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }

  void Send(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t n = write(m_in, text.data(), text.size());
  }
  // The first line from the given one on that starts with the text; "" after 60 s.
  std::string WaitLine(const std::string& start, size_t from = 0,
                       std::chrono::seconds timeout = std::chrono::seconds(60)) {
    std::unique_lock lock(m_lock);
    std::string found;
    m_changed.wait_for(lock, timeout, [&] {
      for (size_t i = from; i < m_lines.size(); ++i)
        if (m_lines[i].rfind(start, 0) == 0) {
          found = m_lines[i];
          return true;
        }
      return m_bEnded;
    });
    return found;
  }
  bool HasEnded() {
    const std::lock_guard lock(m_lock);
    return m_bEnded;
  }
  // Everything the host printed, for a failure's message.
  std::string Output() {
    const std::lock_guard lock(m_lock);
    std::string all;
    for (const std::string& line : m_lines) all += line + "\n";
    return all;
  }
  size_t LineCount() {
    const std::lock_guard lock(m_lock);
    return m_lines.size();
  }
  // The command's answer line.
  std::string Ask(const std::string& command, const std::string& answer) {
    const size_t from = LineCount();
    Send(command);
    return WaitLine(answer, from);
  }
  void Kill() {
    kill(m_pid, SIGKILL);
    WaitExit(std::chrono::seconds(60));
    m_bPaused = false;
  }
  // Stops the program between two of its steps (SIGSTOP): it neither answers nor closes its
  // links until it is killed, which the end of the test does at the latest.
  void Pause() {
    kill(m_pid, SIGSTOP);
    m_bPaused = true;
  }
  bool IsRunning() { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }
  const std::string& Name() const { return m_name; }
  const fs::path& Folder() const { return m_dir; }

 private:
  void Start() {
    // A host that ended early must fail the test with its output, not end this program with
    // SIGPIPE on the next command written to it.
    signal(SIGPIPE, SIG_IGN);
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const std::string program = (m_dir / m_program).string();
    const std::string library = (ProgramFolder() / "vynnetd.so").string();
    const std::string root = "VYN_DEVICE_ROOT=" + m_dir.string();
    const std::string computer = "VYN_COMPUTERNAME=" + m_name;
    // A computer of its own: no runtime or named object of another test or of the user's own
    // runtime is seen by this host, nor this host's by them.
    const std::string instance = "VYN_INSTANCE=" + m_dir.filename().string();
    std::vector<std::string> env = {root, computer, instance};
    for (char** pp = environ; *pp; ++pp) {
      const std::string entry(*pp);
      if (entry.rfind("VYN_DEVICE_ROOT=", 0) != 0 && entry.rfind("VYN_COMPUTERNAME=", 0) != 0 &&
          entry.rfind("VYN_INSTANCE=", 0) != 0)
        env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {program, library};
    args.insert(args.end(), m_args.begin(), m_args.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      close(toChild[1]);
      close(fromChild[0]);
      execve(program.c_str(), argv.data(), envp.data());
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    m_in = toChild[1];
    const int out = fromChild[0];
    m_reader = std::thread([this, out] { Read(out); });
    // A runtime host under sanitizers on a loaded machine can take long to start.
    ASSERT_EQ(WaitLine("ready", 0, std::chrono::seconds(240)), "ready")
        << m_name << (HasEnded() ? " ended" : " is still starting") << ":\n" << Output();
  }

  void Read(int fd) {
    std::string pending;
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      pending.append(buffer, static_cast<size_t>(n));
      size_t at;
      while ((at = pending.find('\n')) != std::string::npos) {
        const std::lock_guard lock(m_lock);
        m_lines.push_back(pending.substr(0, at));
        pending.erase(0, at + 1);
        m_changed.notify_all();
      }
    }
    close(fd);
    const std::lock_guard lock(m_lock);
    m_bEnded = true;
    m_changed.notify_all();
  }

  void WaitExit(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (waitpid(m_pid, nullptr, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_pid = -1;
    close(m_in);
  }

  std::string m_name;
  std::string m_program;
  std::vector<std::string> m_args;
  fs::path m_dir;
  pid_t m_pid = -1;
  int m_in = -1;
  std::thread m_reader;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<std::string> m_lines;
  bool m_bEnded = false;
  bool m_bPaused = false;
};

// A TCP socket that plays a peer by hand.
class RawPeer {
 public:
  // Connects from the local address to the address and port; false when refused.
  bool Connect(const std::string& local, const std::string& address, int port) {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, local.c_str(), &a.sin_addr);
    bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &to.sin_addr);
    timeval tv{60, 0};
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  }
  ~RawPeer() {
    if (m_fd >= 0) close(m_fd);
  }
  void Write(const std::vector<unsigned char>& bytes) {
    [[maybe_unused]] const ssize_t n = send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  // Everything until the service closes the link (or 60 s pass).
  std::vector<unsigned char> ReadToEnd() {
    std::vector<unsigned char> all;
    unsigned char buffer[4096];
    for (;;) {
      const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
      if (n <= 0) {
        m_bClosed = n == 0;
        break;
      }
      all.insert(all.end(), buffer, buffer + n);
    }
    return all;
  }
  // Exactly n bytes, or fewer when the link ends first.
  std::vector<unsigned char> Read(size_t n) {
    std::vector<unsigned char> all(n);
    size_t got = 0;
    while (got < n) {
      const ssize_t k = recv(m_fd, all.data() + got, n - got, 0);
      if (k <= 0) break;
      got += static_cast<size_t>(k);
    }
    all.resize(got);
    return all;
  }
  bool ClosedByPeer() const { return m_bClosed; }

 private:
  int m_fd = -1;
  bool m_bClosed = false;
};

}  // namespace host_test
