// The service program run as the device runs it, for tests that speak to it from outside: a
// copy of vynsysd in the program folder of a DeviceFolder, the device root that folder's root,
// its VYNOR6.INI naming a free port, and the process ended when the test ends.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "SysCmdTesting.h"
#include "platform/kernel_paths.h"

namespace syscmd_testing {

class ServiceProcess {
 public:
  // Starts the service with these settings behind its own section SYS_REMOTE, and waits until it
  // listens.
  ServiceProcess(const DeviceFolder& device, const std::string& strMoreSettings) : m_port(FreePort()) {
    const fs::path folder = device.Program();
    fs::copy_file(fs::path(vyn::ProgramFolder()) / "vynsysd", folder / "vynsysd", fs::copy_options::overwrite_existing);
    fs::permissions(folder / "vynsysd", fs::perms::owner_all);
    DeviceFolder::Touch(folder / "VYNOR6.INI", "[SYS_REMOTE]\r\nINIT=1\r\nCONFIG=DEVICE=TCP/IP;PORT=" +
                                                   std::to_string(m_port) + ";TIMEOUT=2;\r\n" + strMoreSettings);
    fs::create_directories(device.Root() / "run");
    fs::permissions(device.Root() / "run", fs::perms::owner_all);
    std::vector<std::string> env = {"LD_LIBRARY_PATH=" + vyn::ProgramFolder(), "VYN_DEVICE_ROOT=" + device.Root().string(),
                                    "XDG_RUNTIME_DIR=" + (device.Root() / "run").string(), "VYN_DISPLAY=headless",
                                    "PATH=/usr/bin:/bin"};
    for (const char* pszName : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
      if (const char* pszValue = getenv(pszName)) env.push_back(std::string(pszName) + "=" + pszValue);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = (folder / "vynsysd").string();
    char* argv[] = {program.data(), nullptr};
    EXPECT_EQ(posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv, envp.data()), 0);
    EXPECT_TRUE(WaitUntil([&] { return transport_testing::RawSocket().Connect(m_port); }, 60000))
        << "the service does not listen";
  }
  // Ends the service as SIGTERM does on the device; one that does not end in time is killed.
  ~ServiceProcess() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    if (!WaitUntil([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, 60000)) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &status, 0);
    }
  }
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  USHORT Port() const { return m_port; }

 private:
  static USHORT FreePort() {
    transport_testing::RawSocket socket;
    return socket.Listen();
  }

  USHORT m_port;
  pid_t m_pid = 0;
};

}  // namespace syscmd_testing
