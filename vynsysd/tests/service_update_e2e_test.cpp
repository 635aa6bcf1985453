// End to end: the service program and the update tool in a temporary program folder. A remote
// tool authorises, restores a new VYNOR6.INI with its checksum list into Update and asks for
// the update; the service starts the update tool, which closes the service, replaces the
// settings and starts the service again, which then listens on the port the new settings name.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>

#include "SysCmdTesting.h"
#include "Sha256Hex.h"
#include "platform/kernel_paths.h"
#include "qvtools/QV_BackupFile.h"

using namespace syscmd_testing;

namespace {

// A loopback port that is free now and that the system never hands out by itself (it lies
// below the range of ephemeral ports), so that no other program's connection takes it before
// the service binds it; a port of the taken ones is never chosen again.
USHORT FreePort(const std::vector<USHORT>& taken = {}) {
  int nEphemeralLow = 32768;
  std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> nEphemeralLow;
  constexpr int kLowest = 10000;
  nEphemeralLow = std::max(nEphemeralLow, kLowest + 1000);
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> pick(kLowest, nEphemeralLow - 1);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const auto port = static_cast<USHORT>(pick(random));
    if (std::find(taken.begin(), taken.end(), port) != taken.end()) continue;
    transport_testing::RawSocket socket;
    const sockaddr_in address = transport_testing::Loopback(port);
    if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return port;
  }
  ADD_FAILURE() << "no free port";
  return 0;
}

// The processes whose program file is the given one.
std::vector<pid_t> ProcessesOf(const fs::path& program) {
  std::vector<pid_t> pids;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (fs::read_symlink(entry.path() / "exe", ec) == program) pids.push_back(std::stoi(name));
  }
  return pids;
}

// A check-list entry that restores the text to the device path.
QV_CBackupFile* Restore(const CString& target, const std::string& contents) {
  QV_CMemFile bytes;
  {
    CArchive ar(&bytes, CArchive::store);
    ar << CString(u"src") << target << CString(u"") << CString(u"1") << WORD(0) << WORD(0) << DWORD(contents.size());
    ar << DWORD(0) << DWORD(0) << DWORD(0) << BYTE(0) << DWORD(contents.size());
    ar.Write(contents.data(), static_cast<UINT>(contents.size()));
  }
  bytes.SeekToBegin();
  auto* pEntry = new QV_CBackupFile;
  CArchive ar(&bytes, CArchive::load);
  pEntry->Serialize(ar);
  return pEntry;
}

std::string Settings(USHORT port) {
  return "[SYS_REMOTE]\r\nINIT=1\r\nCONFIG=DEVICE=TCP/IP;PORT=" + std::to_string(port) +
         ";TIMEOUT=2;\r\n[TRANSPASS]\r\nKEY=pw\r\n";
}

}  // namespace

TEST(ServiceUpdate, AnUpdateRequestReplacesTheSettingsAndTheNewServiceListens) {
  transport_testing::WinsockScope winsock;
  DeviceFolder device;
  const fs::path folder = device.Program();
  for (const char* program : {"vynsysd", "rtpatch"}) {
    fs::copy_file(fs::path(vyn::ProgramFolder()) / program, folder / program);
    fs::permissions(folder / program, fs::perms::owner_all);
  }
  const USHORT oldPort = FreePort();
  const USHORT newPort = FreePort({oldPort});
  DeviceFolder::Touch(folder / "VYNOR6.INI", Settings(oldPort));
  fs::create_directories(device.Root() / "run");
  fs::permissions(device.Root() / "run", fs::perms::owner_all);

  std::vector<std::string> env = {"LD_LIBRARY_PATH=" + vyn::ProgramFolder(), "VYN_DEVICE_ROOT=" + folder.string(),
                                  "XDG_RUNTIME_DIR=" + (device.Root() / "run").string(), "VYN_DISPLAY=headless",
                                  "PATH=/usr/bin:/bin"};
  if (const char* options = getenv("ASAN_OPTIONS")) env.push_back(std::string("ASAN_OPTIONS=") + options);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = (folder / "vynsysd").string();
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, envp.data()), 0);

  const std::string newSettings = Settings(newPort);
  {
    CommandClient client(oldPort);
    QV_CSysSystem_Data* pState = client.Password(0, 1, u"", u"pw");
    ASSERT_NE(pState, nullptr);
    EXPECT_EQ(pState->m_strText6, u"TRUE");
    QV_CSysSystem_Data restore;
    restore.m_dwCommand = 9;
    restore.m_lstItems.AddTail(Restore(u"\\Update\\VYNOR6.INI", newSettings));
    restore.m_lstItems.AddTail(Restore(u"\\Update\\SHA256SUMS", Sha256Hex(newSettings) + "  VYNOR6.INI\n"));
    QV_CSysSystem_Data* pRestored = client.Ask(restore);
    ASSERT_NE(pRestored, nullptr);
    EXPECT_EQ(pRestored->m_dwResult, 1u);
    QV_CSysSystem_Data update;
    update.m_dwCommand = 13;
    EXPECT_EQ(client.Ask(update), nullptr);
  }
  // The old service ends, closed by the update tool.
  int status = 0;
  EXPECT_TRUE(WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 60000));
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(folder / "Update"); }, 30000));
  EXPECT_EQ(transport_testing::RawSocket().Connect(oldPort), false);
  {
    CommandClient client(newPort);
    QV_CSysSystem_Data* pState = client.Password(0, 1, u"", u"pw");
    ASSERT_NE(pState, nullptr);
    EXPECT_EQ(pState->m_strText6, u"TRUE");
  }
  std::ifstream in(folder / "VYNOR6.INI", std::ios::binary);
  const std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(settings.find("PORT=" + std::to_string(newPort)), std::string::npos);
  for (pid_t newPid : ProcessesOf(folder / "vynsysd")) kill(newPid, SIGTERM);
  EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(folder / "vynsysd").empty(); }, 30000));
}
