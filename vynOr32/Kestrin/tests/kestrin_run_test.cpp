// The soft-PLC coupling end to end: the runtime runs the demo project in process, the tests'
// soft-PLC runtime program (KESTRINRT beside the test program) runs as a process of its own,
// started with the command line the soft-PLC project's settings build. The program announces a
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
// write), with the soft-PLC project Line1 whose failure watch is 2 s.
class KestrinRun : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VYN_INSTANCE", ("kestrin-run-" + std::to_string(getpid())).c_str(), 1);
    CDemoProject demo = MakeDemoProject(m_folder);
    demo.timeFunctions = nullptr;
    demo.settings.emplace_back(u"Kestrin", u"Count", u"1");
    demo.settings.emplace_back(u"Kestrin", u"Project0", u"Line1");
    ASSERT_TRUE(WriteProjectFolder(demo));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", m_folder));
    m_kestrinFolder = vyn::MapPath(u"\\DEMO\\RT\\FILES\\kestrin\\Line1");
    std::filesystem::create_directories(m_kestrinFolder);
    WriteFile(m_kestrinFolder + "/PlcWbDb.INI", "[CMD]\r\nVMWDGTO=2\r\n");
    WriteFile(m_kestrinFolder + "/peer.cfg",
              "memory VM_E2E\ncookie 11\nkestrin Line1\nraw 0\npoint 10 SimRamp\npoint 11 SimSetpoint\n");
    ASSERT_TRUE(m_app.InitInstance());
    m_pProjekt = m_app.GetMainMember();
    ASSERT_NE(m_pProjekt, nullptr);
    ASSERT_NE(m_app.GetKestrinVMMap(), nullptr);
  }
  void TearDown() override {
    if (m_process.hProcess) {
      Command("quit");
      if (WaitForSingleObject(m_process.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(m_process.hProcess, 1);
      CloseHandle(m_process.hProcess);
      CloseHandle(m_process.hThread);
    }
    if (m_app.m_pMainWnd) m_app.m_pMainWnd->SendMessage(WM_CLOSE);
    app_test::TakeQuitRequest();
    EXPECT_EQ(m_app.ExitInstance(), 0);
    unsetenv("VYN_DEVICE_ROOT");
    unsetenv("VYN_INSTANCE");
  }

  // The soft-PLC program with the command line of its soft-PLC project, on the test's device root.
  bool StartProgram(const QV_CKestrinProject& project) {
    setenv("VYN_DEVICE_ROOT", vyn::DeviceRoot().c_str(), 1);
    const CString strProgram = CString(vyn::Utf8ToUtf16(vyn::ProgramFolder() + "/KESTRINRT.exe").c_str());
    CString strLine = project.BuildCommandLine(strProgram);
    STARTUPINFO startup = {};
    startup.cb = sizeof startup;
    return CreateProcess(strProgram, strLine.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                         &m_process) != FALSE;
  }
  void Command(const std::string& line) { WriteFile(m_kestrinFolder + "/peer.cmd", line + "\n", std::ios::app); }
  bool Logged(const std::string& text) const { return ReadFile(m_kestrinFolder + "/peer.log").find(text) != std::string::npos; }

  projekt_test::Display m_display;
  projekt_test::RTRoot m_root;
  const CString m_folder = u"\\DEMO\\";
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
  CVynorApp m_app;
  CProjektRT* m_pProjekt = nullptr;
  std::string m_kestrinFolder;
  PROCESS_INFORMATION m_process = {};
};

TEST_F(KestrinRun, ValuesTravelBothWaysUntilTheProgramUnadvisesStopsAndDies) {
  CKestrinProjectList* pList = m_pProjekt->GetKestrinProjectList();
  ASSERT_NE(pList, nullptr);
  QV_CKestrinProject* pLine1 = pList->Find(u"LINE1");
  ASSERT_NE(pLine1, nullptr);
  EXPECT_EQ(pLine1->GetVmWdgTo(), 2u);
  ASSERT_TRUE(StartProgram(*pLine1));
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
  ASSERT_EQ(::kill(static_cast<pid_t>(m_process.dwProcessId), SIGKILL), 0);
  ASSERT_EQ(WaitForSingleObject(m_process.hProcess, 30000), WAIT_OBJECT_0);
  CloseHandle(m_process.hProcess);
  CloseHandle(m_process.hThread);
  m_process = {};
  EXPECT_TRUE(app_test::PumpUntil([&] { return pMemory[0] == 0; }));
  UnmapViewOfFile(pMemory);
  CloseHandle(hMemory);
}

}  // namespace
