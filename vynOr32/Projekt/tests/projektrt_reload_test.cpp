// The reload of running projects that share the lists of the application's global project: a
// change of the global project counts for each of them until it has reloaded once; the alarm
// status line lets go of its alarm before a reload and refreshes after it; a changed alarm
// configuration alone is found and read again, and so is a rewritten topology; a changed settings
// file has the line colouring read its sources again; a request waits while an interlock delay or
// monitoring runs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ProjektRTTesting.h"
#include "platform/ui.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Alarme/Bereich.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Energy/ALCEngine.h"
#include "vynor/Energy/ALCSettings.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektReload.h"

using namespace projekt_test;

namespace {

std::vector<std::string> g_reloadMessages;

LRESULT CALLBACK ReloadMainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PROJEKT_RELOAD) {
    const auto* pProjekt = reinterpret_cast<const CProjektRT*>(lp);
    g_reloadMessages.push_back(Utf8(pProjekt->GetName()) + " " + std::to_string(wp));
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

CDemoProject Named(const char16_t* pszName, const char16_t* pszGuidEnd) {
  CDemoProject demo = RTRoot::Demo();
  demo.name = pszName;
  demo.directory = CString(u"\\") + pszName + u"\\";
  demo.guid = CString(u"11223344-5566-7788-99aa-bbccddeef") + pszGuidEnd;
  return demo;
}

// The module files that a reload of the project would take as changed.
std::vector<std::string> ChangedFiles(CProjektRT& projekt) {
  CReloadContext context(&projekt);
  context.FindChangedFiles();
  std::vector<std::string> files;
  for (POSITION pos = context.GetChangedFiles().GetHeadPosition(); pos != nullptr;)
    files.push_back(Utf8(context.GetChangedFiles().GetNext(pos)));
  return files;
}

// The messages to the main window of one reload of the project.
std::vector<std::string> Reload(CProjektRT& projekt) {
  g_reloadMessages.clear();
  projekt.NachladenAnstossen(1);
  return g_reloadMessages;
}

}  // namespace

TEST(ProjektRTReload, AChangeOfTheGlobalProjectCountsForEveryProjectThatSharesItsListsUntilItReloadedOnce) {
  RegistryScope registry;
  TestMainWindow main{u"ProjektRTReloadMain", ReloadMainProc};
  CWinApp app{u"reloadtest"};
  app.m_pMainWnd = &main.wnd();
  RTRoot root;
  auto first = root.Make(Named(u"P1", u"001"));
  auto second = root.Make(Named(u"P2", u"002"));
  auto global = root.Make(Named(u"G", u"003"));
  for (CProjektRT* p : {first.get(), second.get(), global.get()})
    ASSERT_TRUE(LoadAsApplication(*p)) << Utf8(p->GetName());
  CProjektListe::Get().SetGlobalProjekt(global.get());

  const std::vector<std::string> nothing = {"P1 0"};
  EXPECT_EQ(Reload(*first), nothing);
  // The global project's settings change: its reload counter goes up once, with the reload of
  // the first project that looks.
  const std::filesystem::path ini = vyn::MapPath(global->GetIniFile(FALSE).GetString());
  std::filesystem::last_write_time(ini, std::filesystem::last_write_time(ini) + std::chrono::seconds(5));
  EXPECT_EQ(Reload(*first), (std::vector<std::string>{"P1 0", "P1 1", "P1 2"}));
  EXPECT_EQ(Reload(*first), nothing);
  EXPECT_EQ(Reload(*second), (std::vector<std::string>{"P2 0", "P2 1", "P2 2"}));
  EXPECT_EQ(Reload(*second), (std::vector<std::string>{"P2 0"}));
  EXPECT_EQ(Reload(*first), nothing);

  CProjektListe::Get().SetGlobalProjekt(nullptr);
  app.m_pMainWnd = nullptr;
}

TEST(ProjektRTReload, TheStatusLineOfTheCurrentProjectLetsGoBeforeAndRefreshesAfterAndAProjectFileRefreshesIt) {
  RegistryScope registry;
  CProjektModules& m = GetProjektModules();
  m.alarm.pfnReleaseStatusLine = [](CDlgAlarm&) { g_reloadMessages.push_back("line released"); };
  m.alarm.pfnRefreshStatusLine = [](CDlgAlarm&, int nFlag) {
    g_reloadMessages.push_back("line refreshed " + std::to_string(nFlag));
  };
  TestMainWindow main{u"ProjektRTReloadLine", ReloadMainProc};
  CWinApp app{u"reloadlinetest"};
  app.m_pMainWnd = &main.wnd();
  RTRoot root;
  auto projekt = root.Make(Named(u"P1", u"001"));
  ASSERT_TRUE(LoadAsApplication(*projekt));
  ASSERT_NE(projekt->GetAlarm(), nullptr);
  CProjektListe::Get().SetCurrentProjekt(projekt.get());

  // Nothing changed: no reload, the line keeps its alarm.
  EXPECT_EQ(Reload(*projekt), (std::vector<std::string>{"P1 0"}));
  // A changed project file: the line lets go, refreshes with the new settings and once
  // completely after the deferred steps.
  const std::filesystem::path ini = vyn::MapPath(projekt->GetIniFile(FALSE).GetString());
  std::filesystem::last_write_time(ini, std::filesystem::last_write_time(ini) + std::chrono::seconds(5));
  EXPECT_EQ(Reload(*projekt), (std::vector<std::string>{"P1 0", "line released", "P1 1", "line refreshed 0",
                                                        "line refreshed 1", "P1 2"}));

  CProjektListe::Get().SetCurrentProjekt(nullptr);
  app.m_pMainWnd = nullptr;
}

TEST(ProjektRTReload, AChangedAlarmConfigurationAloneIsFoundAndTheAlarmAndEventListsReadItOnce) {
  RegistryScope registry;
  TestMainWindow main{u"ProjektRTReloadAlarms", ReloadMainProc};
  CWinApp app{u"reloadalarmstest"};
  app.m_pMainWnd = &main.wnd();
  RTRoot root;
  CDemoProject demo = Named(u"P1", u"001");
  demo.alarmAreas = std::make_shared<CBereichListe>(nullptr);
  auto projekt = root.Make(demo);
  ASSERT_TRUE(LoadAsApplication(*projekt));
  ASSERT_NE(projekt->GetAlarm(), nullptr);
  ASSERT_NE(projekt->GetEvents(), nullptr);
  EXPECT_EQ(ChangedFiles(*projekt), std::vector<std::string>{});

  // The folder written again with other list sizes: of the module files only amlcel.cmp
  // changes, and the settings file keeps its time.
  const std::filesystem::path ini = vyn::MapPath(projekt->GetIniFile(FALSE).GetString());
  const auto iniTime = std::filesystem::last_write_time(ini);
  demo.alarmPart.wMaxEintraege = 250;
  demo.eventPart.wMaxEintraege = 300;
  ASSERT_TRUE(WriteProjectFolder(demo));
  std::filesystem::last_write_time(ini, iniTime);
  EXPECT_EQ(ChangedFiles(*projekt), std::vector<std::string>{"amlcel.cmp"});
  EXPECT_EQ(Reload(*projekt), (std::vector<std::string>{"P1 0", "P1 1", "P1 2"}));
  EXPECT_EQ(projekt->GetAlarm()->m_wMaxEintraege, 250);
  EXPECT_EQ(projekt->GetEvents()->m_wMaxEintraege, 300);
  // Read once: the file the modules read counts as unchanged.
  EXPECT_EQ(ChangedFiles(*projekt), std::vector<std::string>{});
  EXPECT_EQ(Reload(*projekt), (std::vector<std::string>{"P1 0"}));

  app.m_pMainWnd = nullptr;
}

TEST(ProjektRTReload, ARewrittenTopologyIsFoundAndTheLineColouringReadsItOnce) {
  RegistryScope registry;
  TestMainWindow main{u"ProjektRTReloadTopology", ReloadMainProc};
  CWinApp app{u"reloadtopologytest"};
  app.m_pMainWnd = &main.wnd();
  RTRoot root;
  auto projekt = root.Make(Named(u"P1", u"001"));
  ASSERT_TRUE(LoadAsApplication(*projekt));
  ASSERT_NE(projekt->GetALCEngine(), nullptr);
  EXPECT_EQ(ChangedFiles(*projekt), std::vector<std::string>{});

  // Another writer saves a topology.
  CALCEngine writer(projekt.get(), nullptr);
  ASSERT_TRUE(writer.LoadSave(TRUE));
  EXPECT_EQ(ChangedFiles(*projekt), std::vector<std::string>{"alc.cmp"});
  EXPECT_EQ(Reload(*projekt), (std::vector<std::string>{"P1 0", "P1 1", "P1 2"}));
  EXPECT_EQ(ChangedFiles(*projekt), std::vector<std::string>{});

  app.m_pMainWnd = nullptr;
}

// The line colouring's sources and interlockings are project settings: a changed project.ini
// has them read again.
TEST(ProjektRTReload, AChangedSettingsFileHasTheLineColouringReadItsSourcesAgain) {
  RegistryScope registry;
  TestMainWindow main{u"ProjektRTReloadSources", ReloadMainProc};
  CWinApp app{u"reloadsourcestest"};
  app.m_pMainWnd = &main.wnd();
  RTRoot root;
  CDemoProject demo = Named(u"P1", u"001");
  demo.settings.emplace_back(u"ALC", u"GROUNDFAULTMODE", u"1");
  auto projekt = root.Make(demo);
  ASSERT_TRUE(LoadAsApplication(*projekt));
  ASSERT_NE(projekt->GetALCSettings(), nullptr);
  EXPECT_EQ(projekt->GetALCSettings()->GetGroundFaultMode(), 1);

  std::get<2>(demo.settings.back()) = u"2";
  ASSERT_TRUE(WriteProjectFolder(demo));
  const std::filesystem::path ini = vyn::MapPath(projekt->GetIniFile(FALSE).GetString());
  std::filesystem::last_write_time(ini, std::filesystem::last_write_time(ini) + std::chrono::seconds(5));
  EXPECT_EQ(Reload(*projekt), (std::vector<std::string>{"P1 0", "P1 1", "P1 2"}));
  EXPECT_EQ(projekt->GetALCSettings()->GetGroundFaultMode(), 2);

  app.m_pMainWnd = nullptr;
}

namespace {

bool g_interlockRunning = false;

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

}  // namespace

// While an interlock delay or monitoring runs the request waits, logged with the reason at most
// once a second, and is served by the first call after it ended.
TEST(ProjektRTReload, ARequestWaitsWhileAnInterlockDelayOrMonitoringRunsAndIsServedOnceItEnded) {
  RegistryScope registry;
  GetProjektModules().interlockings.pfnIsDelayOrMonitoringActive = [](CVerriegVerw&) -> BOOL {
    return g_interlockRunning;
  };
  TestMainWindow main{u"ProjektRTReloadInterlock", ReloadMainProc};
  CWinApp app{u"reloadinterlocktest"};
  app.m_pMainWnd = &main.wnd();
  RTRoot root;
  auto projekt = root.Make(Named(u"P1", u"001"));
  ASSERT_TRUE(LoadAsApplication(*projekt));
  ASSERT_NE(projekt->GetInterlockingModule(), nullptr);

  g_interlockRunning = true;
  g_reloadMessages.clear();
  std::vector<std::string> lines;
  {
    ErrorLogCapture log;
    for (int i = 0; i < 10; ++i) projekt->NachladenAnstossen(1);
    lines = log.Field(39);
  }
  EXPECT_TRUE(g_reloadMessages.empty());
  EXPECT_EQ(projekt->GetPendingReload(), 1);
  // The ten calls fall into one second, or two at a second's turn.
  ASSERT_GE(lines.size(), 1u);
  EXPECT_LE(lines.size(), 2u);
  for (const std::string& line : lines) {
    EXPECT_TRUE(StartsWith(line, "SysMod NachladenAnstossen Wait:P1 skip:")) << line;
    EXPECT_NE(line.find(" Interlock delay or monitoring active."), std::string::npos) << line;
  }
  {
    // A busy runtime is the reason told first.
    QV_CGlobalLockCounter busy;
    ErrorLogCapture log;
    Sleep(1000);
    projekt->NachladenAnstossen(0);
    const std::vector<std::string> busyLines = log.Field(39);
    ASSERT_EQ(busyLines.size(), 1u);
    EXPECT_TRUE(StartsWith(busyLines[0], "SysMod NachladenAnstossen Wait:P1 skip:")) << busyLines[0];
    EXPECT_EQ(busyLines[0].find("Interlock"), std::string::npos);
  }

  g_interlockRunning = false;
  projekt->NachladenAnstossen(0);
  EXPECT_EQ(g_reloadMessages, std::vector<std::string>{"P1 0"}) << "nothing changed, but the request was served";
  EXPECT_EQ(projekt->GetPendingReload(), 0);
  app.m_pMainWnd = nullptr;
}
