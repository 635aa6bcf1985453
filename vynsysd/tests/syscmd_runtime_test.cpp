// The commands that start, reload and close the runtime, against a stand-in runtime program,
// and the update request to the service's main window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "SysCmdTesting.h"
#include "platform/kernel.h"
#include "platform/ui.h"
#include "vynsysd/SysCmdTools.h"

using namespace syscmd_testing;

namespace {

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Windows of this test and of the stand-in meet in a folder of their own.
class RuntimeFolder {
 public:
  explicit RuntimeFolder(const DeviceFolder& device) : m_run(device.Root() / "run") {
    fs::create_directories(m_run);
    chmod(m_run.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", m_run.c_str(), 1);
    setenv("VYN_FAKE_RECORD", (device.Root() / "record").c_str(), 1);
  }
  ~RuntimeFolder() { unsetenv("VYN_FAKE_RECORD"); }

 private:
  fs::path m_run;
};

class SysCmdRuntime : public ::testing::Test {
 protected:
  ~SysCmdRuntime() override {
    // The stand-in never outlives the test.
    if (HWND hRuntime = FindRuntimeWindow()) PostMessage(hRuntime, WM_CLOSE, 0, 0);
  }
  std::string Record() const { return ReadFile(device.Root() / "record"); }

  DeviceFolder device;
  RuntimeFolder runtime{device};
  CommandServer server{device.ProgramFolder()};
  CommandClient client{server.Port()};
};

}  // namespace

TEST_F(SysCmdRuntime, StartReloadAndCloseTheRuntime) {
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

TEST_F(SysCmdRuntime, AFailedStartReportsItsError) {
  device.Set(u"PATH", u"EXE", DeviceFolder::Text((device.Root() / "nothing").string()));
  QV_CSysSystem_Data* pAnswer = client.Ask(2);
  ASSERT_NE(pAnswer, nullptr);
  EXPECT_EQ(pAnswer->m_dwResult, 2u);
  EXPECT_NE(pAnswer->m_dwValue3, 0u);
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
