// The commands that start, reload and close the runtime, against a stand-in runtime program,
// and the update request to the service's main window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "SysCmdTesting.h"
#include "platform/kernel.h"
#include "platform/kernel_paths.h"
#include "platform/ui.h"
#include "vynsysd/SysCmdTools.h"

using namespace syscmd_testing;

namespace {

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// While it lives, this test program and the programs it starts are an installation of their
// own (an instance of this process's id): they see neither the processes nor the windows of a
// runtime the user runs beside them, nor those of another test program of this kind.
class OwnInstance {
 public:
  OwnInstance() { Enter(); }
  ~OwnInstance() { unsetenv("VYN_INSTANCE"); }
  void Enter() const { setenv("VYN_INSTANCE", m_name.c_str(), 1); }

 private:
  std::string m_name = "syscmd-runtime-" + std::to_string(getpid());
};

// Where the stand-in records what reached it.
class RuntimeRecord {
 public:
  explicit RuntimeRecord(const DeviceFolder& device) {
    setenv("VYN_FAKE_RECORD", (device.Root() / "record").c_str(), 1);
  }
  ~RuntimeRecord() { unsetenv("VYN_FAKE_RECORD"); }
};

// Ends the stand-ins this test program started that still run, by their process ids.
void EndStandIns() {
  const fs::path standIn = fs::path(vyn::ProgramFolder()) / "fakeruntime" / "vynrun";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (fs::read_symlink(entry.path() / "exe", ec) != standIn) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || std::stoi(line.substr(close + 4)) != getpid()) continue;
    const pid_t pid = std::stoi(name);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

class SysCmdRuntime : public ::testing::Test {
 protected:
  ~SysCmdRuntime() override { EndStandIns(); }
  std::string Record() const { return ReadFile(device.Root() / "record"); }

  // A runtime of no instance, as the user's own runs beside the tests, with its windows up.
  void StartForeignRuntime() {
    const fs::path foreignRecord = device.Root() / "foreign";
    const CString strLine = DeviceFolder::Text(vyn::ProgramFolder() + "/fakeruntime/vynrun " + foreignRecord.string());
    unsetenv("VYN_INSTANCE");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const BOOL bStarted = CreateProcessW(nullptr, const_cast<LPWSTR>(strLine.GetString()), nullptr, nullptr, FALSE, 0,
                                         nullptr, nullptr, &startup, &process);
    instance.Enter();
    ASSERT_TRUE(bStarted);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(foreignRecord).find("READY\n") != std::string::npos; }));
  }

  OwnInstance instance;
  DeviceFolder device;
  RuntimeRecord record{device};
  CommandServer server{device.ProgramFolder()};
  CommandClient client{server.Port()};
};

}  // namespace

// The runtime is found by its process name among the processes of the test's own instance:
// a runtime beside it is not taken for its stand-in.
TEST_F(SysCmdRuntime, StartReloadAndCloseTheRuntime) {
  StartForeignRuntime();

  // A start that fails reports its error.
  device.Set(u"PATH", u"EXE", DeviceFolder::Text((device.Root() / "nothing").string()));
  QV_CSysSystem_Data* pFailed = client.Ask(2);
  ASSERT_NE(pFailed, nullptr);
  EXPECT_EQ(pFailed->m_dwResult, 2u);
  EXPECT_NE(pFailed->m_dwValue3, 0u);

  const CString strFolder = DeviceFolder::Text(vyn::ProgramFolder() + "/fakeruntime");
  device.Set(u"PATH", u"EXE", strFolder);
  QV_CSysSystem_Data* pStarted = client.Ask(2);
  ASSERT_NE(pStarted, nullptr);
  ASSERT_EQ(pStarted->m_dwResult, 1u) << pStarted->m_dwValue3;
  EXPECT_EQ(pStarted->m_strText3, strFolder + u"\\VYNRUN.exe");
  ASSERT_TRUE(WaitUntil([&] { return FindRuntimeWindow() != nullptr; }));
  // The main window is the runtime's window that is not a pop-up.
  TCHAR szTitle[32] = {};
  GetWindowText(FindRuntimeWindow(), szTitle, 32);
  EXPECT_EQ(std::u16string(szTitle), u"vynOr");
  EXPECT_EQ(FindRuntimeWindowByTitle(), FindRuntimeWindow());
  EXPECT_EQ(client.Ask(2)->m_dwResult, 0u);  // already running
  EXPECT_EQ(client.Password(0, 0, u"", u"")->m_dwResult, 1u);

  QV_CSysSystem_Data reload;
  reload.m_dwCommand = 4;
  reload.m_strText1 = u"Projekt2";
  QV_CSysSystem_Data* pReloaded = client.Ask(reload);
  ASSERT_NE(pReloaded, nullptr);
  EXPECT_EQ(pReloaded->m_dwResult, 1u);
  EXPECT_EQ(pReloaded->m_strText1, u"Projekt2");
  EXPECT_EQ(device.Get(u"DEFAULT", u"STRING"), u"Projekt2");
  EXPECT_TRUE(WaitUntil([&] { return Record().find("1266\n") != std::string::npos; }));

  QV_CSysSystem_Data close;
  close.m_dwCommand = 3;
  QV_CSysSystem_Data* pClosed = client.Ask(close);
  ASSERT_NE(pClosed, nullptr);
  EXPECT_EQ(pClosed->m_dwResult, 2u);
  EXPECT_TRUE(WaitUntil([&] { return Record().find("WM_CLOSE\n") != std::string::npos; }));
  DWORD dwProcessId = 0;
  EXPECT_TRUE(WaitUntil([&] { return !FindProcessByName(u"VYNRUN.exe", dwProcessId); }));
  EXPECT_EQ(client.Ask(reload)->m_dwResult, 0u);
  EXPECT_EQ(client.Ask(close)->m_dwResult, 0u);
}

namespace {

UINT g_nUpdateRequests = 0;

LRESULT CALLBACK MainProc(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == CSysCmdSrv::kUpdateRequestMessage) ++g_nUpdateRequests;
  return DefWindowProc(hWnd, msg, wp, lp);
}

}  // namespace

TEST(SysCmdUpdate, CommandThirteenPostsToTheMainWindow) {
  DeviceFolder device;
  WNDCLASS wc{};
  wc.lpfnWndProc = MainProc;
  wc.lpszClassName = u"SysCmdMain";
  RegisterClass(&wc);
  HWND hMain = CreateWindowEx(0, u"SysCmdMain", u"Transport Service", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(hMain, nullptr);
  CommandServer server(device.ProgramFolder(), hMain);
  CommandClient client(server.Port());
  EXPECT_EQ(client.Ask(13), nullptr);
  EXPECT_TRUE(WaitUntil([&] {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    return g_nUpdateRequests == 1;
  }));
  DestroyWindow(hMain);
}
