// The soft-PLC coupling end to end: the runtime runs the demo project in process, the tests'
// soft-PLC runtime program (KESTRINRT beside the test program) runs as a process of its own,
// which the running project starts with the command line its soft-PLC project's settings build
// and stops at its end. The program announces a
// virtual machine, the simulation driver's values reach its memory, its write reaches SimSetpoint
// through the drivers, its unadvise drops the bindings, its watchdog stops, and it is killed
// while it holds its machine's mutex.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "../../App/tests/AppTesting.h"
#include "MsgBoxTesting.h"
#include "../../App/tests/RunTesting.h"
#include "../../Projekt/tests/ProjektRTTesting.h"
#include "ErrorLogCapture.h"
#include "demo/DemoProject.h"
#include "platform/kernel.h"
#include "platform/kernel_mapping.h"
#include "platform/kernel_paths.h"
#include "platform/kernel_process.h"
#include "platform/text.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Kestrin/KestrinProject.h"
#include "vynor/Kestrin/KestrinVM.h"
#include "vynor/Kestrin/KestrinVMMap.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text, std::ios::openmode mode = std::ios::trunc) {
  std::ofstream out(path, std::ios::out | mode);
  out << text;
}

// The demo without its time function (its set value every 10 s would overwrite the program's
// write), with the soft-PLC project Line1 whose failure watch is 2 s; the runtime starts the
// program while the project starts (start type 0 unless a fixture says otherwise).
class KestrinRun : public ::testing::Test {
 protected:
  virtual std::string WorkbenchSettings() const { return "[CMD]\r\nVMWDGTO=2\r\n"; }
  virtual std::string PeerSettings() const { return ""; }

  void SetUp() override {
    setenv("VYN_INSTANCE", ("kestrin-run-" + std::to_string(getpid())).c_str(), 1);
    setenv("VYN_DEVICE_ROOT", vyn::DeviceRoot().c_str(), 1);  // the program maps its paths there too
    CDemoProject demo = MakeDemoProject(m_folder);
    demo.timeFunctions = nullptr;
    demo.settings.emplace_back(u"Kestrin", u"Count", u"1");
    demo.settings.emplace_back(u"Kestrin", u"Project0", u"Line1");
    ASSERT_TRUE(WriteProjectFolder(demo));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", m_folder));
    m_kestrinFolder = vyn::MapPath(u"\\DEMO\\RT\\FILES\\kestrin\\Line1");
    std::filesystem::create_directories(m_kestrinFolder);
    WriteFile(m_kestrinFolder + "/PlcWbDb.INI", WorkbenchSettings());
    WriteFile(m_kestrinFolder + "/peer.cfg", "memory VM_E2E\ncookie 11\nkestrin Line1\nraw 0\npoint 10 SimRamp\n"
                                             "point 11 SimSetpoint\n" + PeerSettings());
    ASSERT_TRUE(m_app.InitInstance());
    m_bRunning = true;
    m_pProjekt = m_app.GetMainMember();
    ASSERT_NE(m_pProjekt, nullptr);
    ASSERT_NE(m_app.GetKestrinVMMap(), nullptr);
    ASSERT_NE(m_pProjekt->GetKestrinProjectList(), nullptr);
    m_pLine1 = m_pProjekt->GetKestrinProjectList()->Find(u"LINE1");
    ASSERT_NE(m_pLine1, nullptr);
    if (HWND hProgram = FindWindow(u"DLGKESTRIN_VYN_MAINWND_CLASS", nullptr))
      GetWindowThreadProcessId(hProgram, &m_dwProgramId);
  }
  void TearDown() override {
    // A program left in a state in which it cannot answer would hold the project's stop.
    if (HasFailure() && m_dwProgramId) ::kill(static_cast<pid_t>(m_dwProgramId), SIGKILL);
    Exit();
    vyn::RemoveNamedObjectsOf(std::getenv("VYN_INSTANCE"));
    unsetenv("VYN_DEVICE_ROOT");
    unsetenv("VYN_INSTANCE");
  }
  void Exit() {
    if (!m_bRunning) return;
    m_bRunning = false;
    app_test::CloseApp(m_app);
  }
  void Command(const std::string& line) { WriteFile(m_kestrinFolder + "/peer.cmd", line + "\n", std::ios::app); }
  std::string PeerLog() const { return ReadFile(m_kestrinFolder + "/peer.log"); }
  bool Logged(const std::string& text) const { return PeerLog().find(text) != std::string::npos; }

  projekt_test::Display m_display;
  projekt_test::RTRoot m_root;
  const CString m_folder = u"\\DEMO\\";
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
  CVynorApp m_app;
  bool m_bRunning = false;
  CProjektRT* m_pProjekt = nullptr;
  QV_CKestrinProject* m_pLine1 = nullptr;
  DWORD m_dwProgramId = 0;
  std::string m_kestrinFolder;
};

TEST_F(KestrinRun, ValuesTravelBothWaysUntilTheProgramUnadvisesStopsAndDies) {
  EXPECT_EQ(m_pLine1->GetVmWdgTo(), 2u);
  ASSERT_TRUE(m_pLine1->IsRunning());
  ASSERT_NE(m_dwProgramId, 0u);
  CKestrinVMMap& vms = *m_app.GetKestrinVMMap();
  ASSERT_TRUE(app_test::PumpUntil([&] { return vms.Find(11) != nullptr && Logged("announced"); }));
  CKestrinVM* pVM = vms.Find(11);
  EXPECT_EQ(pVM->GetBoundCount(), 2);
  EXPECT_EQ(pVM->GetKestrinName(), u"Line1");
  // A change of the project's network state reaches the machines of the application's map.
  {
    qvtest::ErrorLogCapture log;
    GetProjektModules().kestrin.pfnNetStateChanged(*m_pProjekt);
    const std::vector<std::string> texts = log.Field(39);
    EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                           [](const std::string& text) { return text.find("vm:11 Update states. nstate:1 ") != std::string::npos; }),
              texts.end());
  }
  // The simulation's ramp reaches the program's memory.
  ASSERT_TRUE(app_test::PumpUntil([&] { return Logged("value 10 "); }));
  // The program's write reaches SimSetpoint through the simulation driver.
  CVariableRT* pSetpoint = app_test::FindVariableRT(*m_pProjekt, u"SimSetpoint");
  ASSERT_NE(pSetpoint, nullptr);
  Command("write 11 42");
  ASSERT_TRUE(app_test::PumpUntil([&] {
    double dValue = 0;
    return pSetpoint->GetValue(dValue, 0) && dValue == 42.0;
  }));
  // Its watchdog counts: armed; unadvise drops the bindings, and the machine stays.
  ASSERT_TRUE(app_test::PumpUntil([&] { return pVM->IsWatchdogArmed(); }));
  Command("unadvise");
  ASSERT_TRUE(app_test::PumpUntil([&] { return pVM->GetBoundCount() == 0; }));
  EXPECT_EQ(vms.Find(11), pVM);
  // A program that stops counting: the watchdog expires; its cookie is still in the slot table.
  Command("freeze");
  ASSERT_TRUE(app_test::PumpUntil([&] { return !pVM->IsWatchdogArmed(); }));
  EXPECT_EQ(vms.Find(11), pVM);
  // Killed while it holds the machine's mutex in the middle of a write: the runtime's next wait
  // takes the abandoned mutex and frees the memory.
  const HANDLE hMemory = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, u"VM_E2E.MEMORY");
  ASSERT_NE(hMemory, nullptr);
  const BYTE* pMemory = static_cast<const BYTE*>(MapViewOfFile(hMemory, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(pMemory, nullptr);
  Command("hold");
  ASSERT_TRUE(app_test::PumpUntil([&] { return Logged("holding"); }));
  EXPECT_EQ(pMemory[0], 3);
  const HANDLE hProcess = OpenProcess(SYNCHRONIZE, FALSE, m_dwProgramId);
  ASSERT_NE(hProcess, nullptr);
  ASSERT_EQ(::kill(static_cast<pid_t>(m_dwProgramId), SIGKILL), 0);
  ASSERT_EQ(WaitForSingleObject(hProcess, 30000), WAIT_OBJECT_0);
  CloseHandle(hProcess);
  EXPECT_TRUE(app_test::PumpUntil([&] { return pMemory[0] == 0; }));
  UnmapViewOfFile(pMemory);
  CloseHandle(hMemory);
}

// The program gets each option as one argument, is found by its window, and ends with the
// project.
TEST_F(KestrinRun, TheProgramGetsItsOptionsAndEndsWithTheProject) {
  ASSERT_TRUE(m_pLine1->IsRunning());
  const CString strFolder = m_pLine1->GetWorkingFolder();
  EXPECT_EQ(m_pLine1->FindRuntimeWindow(), m_pLine1->GetRuntimeWindow());
  ASSERT_TRUE(app_test::PumpUntil([&] { return Logged("announced"); }));
  const std::string log = PeerLog();
  for (const char* arg : {"PORT=1200", "PORTTRACE=9000", "START=1", "STEP=0", "LOWPRIORITY=1", "REDENABLE=0",
                                 "REDVYNOR=0", "VYNPROJECT=DEMO"})
    EXPECT_NE(log.find(std::string("arg ") + arg + "\n"), std::string::npos) << arg;
  EXPECT_NE(log.find("arg PATH=" + vyn::Utf16ToUtf8(strFolder.GetString()) + "\n"), std::string::npos) << log;
  EXPECT_NE(log.find("arg VYNPATH=\\DEMO\\RT\\FILES\\vynor\\system\n"), std::string::npos) << log;
  const HANDLE hProcess = OpenProcess(SYNCHRONIZE, FALSE, m_dwProgramId);
  ASSERT_NE(hProcess, nullptr);
  Exit();
  EXPECT_EQ(WaitForSingleObject(hProcess, 0), WAIT_OBJECT_0);  // the stop waited for its end
  CloseHandle(hProcess);
  EXPECT_TRUE(Logged("ended"));
}

// Start type 1: started, but left running at the end.
class KestrinStartOnly : public KestrinRun {
 protected:
  std::string WorkbenchSettings() const override { return "[XS]\r\nStartTyp=1\r\n"; }
};

TEST_F(KestrinStartOnly, TheProgramOutlivesTheProject) {
  ASSERT_TRUE(m_pLine1->IsRunning());
  // Running in full, past the channel the runtime makes, before the project goes.
  ASSERT_TRUE(app_test::PumpUntil([&] { return Logged("announced"); }));
  const HANDLE hProcess = OpenProcess(SYNCHRONIZE, FALSE, m_dwProgramId);
  ASSERT_NE(hProcess, nullptr);
  Exit();
  EXPECT_EQ(WaitForSingleObject(hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  Command("quit");
  EXPECT_EQ(WaitForSingleObject(hProcess, 60000), WAIT_OBJECT_0) << PeerLog();
  CloseHandle(hProcess);
  EXPECT_FALSE(Logged("ended"));  // it quit by itself
}

// Start type 2, and a start place that rules this computer out: no program.
class KestrinNoStart : public KestrinRun {
 protected:
  std::string WorkbenchSettings() const override { return "[XS]\r\nStartTyp=2\r\n"; }
};

TEST_F(KestrinNoStart, TheProgramIsNotStarted) {
  EXPECT_FALSE(m_pLine1->IsRunning());
  EXPECT_EQ(m_dwProgramId, 0u);
}

// A program whose window never answers: after 10 s the runtime says that it could not start it.
class KestrinDeafProgram : public KestrinRun {
 protected:
  std::string PeerSettings() const override { return "deaf 1\n"; }
  void SetUp() override {
    msgbox_test::Operator box(u"The Kestrin Runtime could not be started!", nullptr,
                              msgbox_test::PressKey(VK_RETURN));
    KestrinRun::SetUp();
    m_bBoxShown = box.found();
  }
  void TearDown() override {
    if (m_dwProgramId) ::kill(static_cast<pid_t>(m_dwProgramId), SIGKILL);
    KestrinRun::TearDown();
  }
  bool m_bBoxShown = false;
};

TEST_F(KestrinDeafProgram, TheStartFailureIsShown) {
  EXPECT_TRUE(m_bBoxShown);
  EXPECT_FALSE(m_pLine1->IsRunning());
  EXPECT_NE(m_dwProgramId, 0u);  // it runs, but is not taken for the project's program
}

}  // namespace
