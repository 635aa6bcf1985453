// The scheduler in the runtime program from the outside: vynrun runs the demo on the headless
// display in a program folder of its own with its clock started just before a switching time of
// "fpm.cmp", and its cycle thread switches SchedLamp at that time: the demo's own 07:00, and an
// on/off pair made on the scheduler screen and saved there. The platform passes no input
// between programs, so the screen is driven in process, on the same project, before vynrun
// starts on it. SchedLamp is a HARDDISK cell of the simulation driver, which writes its HARDDISK
// cells into its dump file on each change: the test reads the lamp there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AppTesting.h"
#include "ClockStartTesting.h"
#include "SchedulerScreenTesting.h"
#include "VynrunTesting.h"
#include "demo/DemoProject.h"
#include "platform/kernel_time.h"

namespace {

namespace fs = std::filesystem;
using namespace vynrun_test;
using namespace scheduler_screen_test;

// The simulation driver's dump: a header of 128 bytes starting with its magic, then the
// HARDDISK cells of 48 bytes, each with its value word at 16. SchedLamp is bit 0 of cell 82.
constexpr size_t kDumpHeader = 128;
constexpr size_t kCellSize = 48;
constexpr size_t kLampValue = kDumpHeader + 82 * kCellSize + 16;
constexpr unsigned char kDumpMagic[] = {0x11, 0x47, 0x11, 0x47};

// SchedLamp as the newest dump file below the folder holds it (the project's first, then the
// driver's own): 1 or 0, -1 while there is none.
int LampInDump(const fs::path& folder) {
  std::error_code ignored;
  int nLamp = -1;
  fs::file_time_type newest;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, ignored)) {
    if (!entry.is_regular_file(ignored) || entry.path().extension() != ".DAT") continue;
    const fs::file_time_type written = entry.last_write_time(ignored);
    if (nLamp >= 0 && written < newest) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() > kLampValue && std::memcmp(bytes.data(), kDumpMagic, sizeof kDumpMagic) == 0) {
      nLamp = bytes[kLampValue] & 1;
      newest = written;
    }
  }
  return nLamp;
}

// The test's own clock on the Monday at the local time, put back at the end.
class MondayClock {
 public:
  MondayClock(WORD wHour, WORD wMinute) {
    SYSTEMTIME local{2027, 3, 1, 1, wHour, wMinute, 0, 0};
    EXPECT_TRUE(SetLocalTime(&local));
  }
  ~MondayClock() { vyn::ResetClockOffset(); }
  MondayClock(const MondayClock&) = delete;
  MondayClock& operator=(const MondayClock&) = delete;
};

// How long the program may take to start before its clock reaches the switching time: the
// clock starts that much before it. The scheduler prepares a day from its start on, so a
// program that started after the time would not switch; a loaded machine takes over a minute
// to start the runtime under the sanitizers.
constexpr std::chrono::seconds kStartMargin(120);

// vynrun of the program folder on the device root, its clock started kStartMargin before the
// local time given on the Monday: the lamp in the dump below the root is still off once the
// project runs, before that time, and goes on at it; a close request ends the program.
void ExpectTheLampGoesOnAt(const fs::path& programFolder, const fs::path& deviceRoot, WORD wHour, WORD wMinute) {
  const auto margin = std::chrono::duration_cast<std::chrono::seconds>(kStartMargin).count();
  const LONG lStart = wHour * 3600 + wMinute * 60 - static_cast<LONG>(margin);
  const std::string start = MondayClockStart(static_cast<WORD>(lStart / 3600), static_cast<WORD>(lStart / 60 % 60),
                                        static_cast<WORD>(lStart % 60));
  ASSERT_FALSE(start.empty());
  const auto started = std::chrono::steady_clock::now();
  std::unique_ptr<Child> pRuntime;
  {
    const ChildEnvironment clock("VYN_CLOCK_START", start);
    const ChildEnvironment root("VYN_DEVICE_ROOT", deviceRoot.string());
    pRuntime = std::make_unique<Child>(std::vector<std::string>{(programFolder / "vynrun").string()});
  }
  Child& runtime = *pRuntime;
  HWND hMain = WaitForRunningProject(runtime.Pid(), std::chrono::seconds(120));
  ASSERT_NE(hMain, nullptr);
  const auto running = std::chrono::steady_clock::now() - started;
  // The lamp cell is still off while the program's clock is before the time.
  ASSERT_LT(running, kStartMargin - std::chrono::seconds(5)) << "the program started too slowly to see the time come";
  EXPECT_NE(LampInDump(deviceRoot), 1);
  EXPECT_TRUE(Eventually([&] { return LampInDump(deviceRoot) == 1; }, kStartMargin + std::chrono::seconds(60)));
  EXPECT_GE(std::chrono::steady_clock::now() - started, kStartMargin - std::chrono::seconds(2))
      << "not before the time";

  EXPECT_TRUE(PostMessage(hMain, WM_CLOSE, 0, 0));
  EXPECT_EQ(runtime.Wait(std::chrono::seconds(120)), 0);
}

// A folder of the test's, removed with everything in it when the test ends.
struct TempRoot {
  explicit TempRoot(const char* pszName) : path(MakeTempFolder(pszName)) {}
  ~TempRoot() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  const fs::path path;
};

// The demo's "fpm.cmp" switches SchedLamp on at 07:00 every day.
TEST(SchedulerProcessRun, TheRuntimesCycleThreadSwitchesSchedLampOnAtSevenFromFpmCmp) {
  const TempRoot temp("vyn-vynrun-fpm");
  const fs::path& root = temp.path;
  ASSERT_FALSE(root.empty());
  const ProgramFolder folder(root / "program", "[TERMINAL]\r\nCLIENT=1\r\n");
  const fs::path project = root / "project";
  Child demo({(folder / "vyndemo").string(), project.string(), (folder / "VYNOR6.INI").string()});
  ASSERT_EQ(demo.Wait(std::chrono::seconds(120)), 0);
  ASSERT_TRUE(fs::exists(project / "RT/FILES/vynor/system/fpm.cmp"));
  ASSERT_EQ(LampInDump(project), 0) << "the project's dump holds the lamp off";

  ExpectTheLampGoesOnAt(root / "program", root, 7, 0);
}

class SchedulerScreenProcessRun : public app_test::DemoRunTest {};

// The whole content of the file.
std::string FileBytes(const CString& path) {
  std::ifstream file(vyn::MapPath(path.GetString()), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

bool Holds(const std::string& bytes, const GUID& guid) {
  return bytes.find(std::string(reinterpret_cast<const char*>(&guid), sizeof guid)) != std::string::npos;
}

// On "Scheduler", a Monday range made an on/off period of SchedLamp from 02:00 to 04:00 and the
// screen's Save: "fpm.cmp" holds the pair, and the runtime program on the project switches the
// lamp on at 02:00.
TEST_F(SchedulerScreenProcessRun, AMondayPairMadeAndSavedOnTheScreenSwitchesSchedLampInTheRuntimeProgram) {
  {
    // Shortly before the program's start: the program finds the demo's archives that this run
    // writes without days to fill in.
    const MondayClock clock(1, 50);
    CVynorApp app;
    ASSERT_TRUE(app.InitInstance());
    CFahrplanWnd* pWnd = OpenLamp();
    ASSERT_NE(pWnd, nullptr);
    CDizLightTable& table = *pWnd->GetTablePane();
    CFahrplan* pMonday = table.GetRowSchedule(1);
    ASSERT_NE(pMonday, nullptr);
    table.Selection() = CCellRange(1, 9, 1, 17);
    MakeOnOffPeriod(table, u"SchedLamp");
    const CFPUhrzeit* pOn = pMonday->GetTimes()->FindByTime(CLTime(2 * 3600, -1));
    const CFPUhrzeit* pOff = pMonday->GetTimes()->FindByTime(CLTime(4 * 3600, -1));
    ASSERT_NE(pOn, nullptr);
    ASSERT_NE(pOff, nullptr);
    const GUID on = pOn->Guid, off = pOff->Guid;
    CFahrplanView* pView = Find<CFahrplanView>(DEMO_SCHEDULER_SCREEN);
    const CString fpm = pView->GetStorage()->GetFilePath(DATEI_COMPILE_SYSTEM_DIR, TRUE);
    ASSERT_FALSE(Holds(FileBytes(fpm), on));
    const CEleObj* pSave = pView->GetDoc()->FindElementById(0xD103);
    ASSERT_NE(pSave, nullptr);
    app_test::ClickScreenRect(*pView, pSave->GetRectField());
    EXPECT_TRUE(app_test::PumpUntil([&] {
      const std::string bytes = FileBytes(fpm);
      return Holds(bytes, on) && Holds(bytes, off);
    })) << "the screen's Save writes the pair into fpm.cmp";
    app_test::CloseApp(app);
  }
  // The program in a folder of the test's device root, which is its device root too.
  const fs::path program = m_root.at("program");
  const ProgramFolder folder(program, "[TERMINAL]\r\nCLIENT=1\r\n");
  ASSERT_TRUE(WriteDemoSettings((folder / "VYNOR6.INI").string(), m_folder));
  ExpectTheLampGoesOnAt(program, m_root.root(), 2, 0);
}

}  // namespace
