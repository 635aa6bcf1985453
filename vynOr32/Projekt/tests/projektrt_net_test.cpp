// A running project with a network: which projects fetch their files from the server, a changed
// server name, a failed fetch, the standby's request for its data comparison, and what a reload
// tells the other computers.
#include <gtest/gtest.h>

#include <filesystem>

#include "ProjektRTTesting.h"
#include "platform/ui.h"
#include "vynor/Projekt/ProjektReload.h"

using namespace projekt_test;

namespace {

// What has reached the main window since the current Application was constructed. The window
// procedure fills it and the Application constructor empties it, so a test sees only its own
// messages.
struct MainLog {
  std::vector<UINT> posted;
  // Whether the reloading project's modules counted as online when the reload reached the main window.
  std::vector<BOOL> modulesOnlineAtReload;
};
MainLog g_main;

// Serves as the main window of these tests. Reload messages go into the same list as the network
// notices, so one comparison checks the order of both. Messages the tests wait for are logged and
// not passed on.
LRESULT CALLBACK NetMainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PROJEKT_RELOAD) {
    // The sender passes the project itself in lp. Its online state has to be read here, while the
    // reload is still under way, because it may differ again once the reload has returned.
    g_main.modulesOnlineAtReload.push_back(reinterpret_cast<CProjektRT*>(lp)->IsAllServerModulesOnline());
    g_net.notices.push_back("reload " + std::to_string(wp));
    return 0;
  }
  // WM_CLOSE must not reach DefWindowProc, which would destroy the window while the test still
  // uses it.
  if (msg == WM_PROJEKT_SB_ABGLEICHSTART || msg == WM_CLOSE) {
    g_main.posted.push_back(msg);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

// The application object with a main window on the headless display; pumps what was posted.
class Application {
 public:
  Application() {
    g_main = {};
    m_app.m_pMainWnd = &m_main.wnd();
  }
  // Runs before the members are destroyed, so the application object does not keep a pointer to a
  // window that is already gone.
  ~Application() { m_app.m_pMainWnd = nullptr; }
  // Posted messages arrive only when the queue is pumped, so a test must call this before it looks
  // at them. The null window handle takes messages for any window of the thread. The list covers
  // everything since construction, including what the load posted.
  std::vector<UINT> Posted() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    return g_main.posted;
  }

 private:
  TestMainWindow m_main{u"ProjektRTNetMain", NetMainProc};
  CWinApp m_app{u"nettest"};
};

CDemoProject NetProject(std::vector<std::tuple<CString, CString, CString>> more = {}) {
  // The network settings go in front of the caller's own entries. S1 is the name that the test of
  // the changed server name compares with.
  more.insert(more.begin(), {{u"NETZ", u"SERVER", u"0"}, {u"NETZ", u"SERVER1", u"S1"}});
  return RTRoot::Demo(std::move(more));
}

}  // namespace

TEST(ProjektRTNet, AClientWithCompleteFilesDoesNotFetchAStandbyAlways) {
  for (WORD role : {PROJEKT_ROLE_CLIENT, PROJEKT_ROLE_STANDBY, PROJEKT_ROLE_SERVER}) {
    RegistryScope registry;
    RecordNetwork();
    g_net = {};
    // The role has to be set before the load, because the load decides by it whether to fetch.
    g_net.role = role;
    RTRoot root;
    Application app;
    auto projekt = root.Make(NetProject());
    ASSERT_TRUE(LoadAsApplication(*projekt));
    EXPECT_TRUE(projekt->HasNetwork());
    const std::vector<std::string> fetched = {"queue *.PROJEKT in \\", "load 8"};
    // With all files present only the standby fetches during the load, and only it posts the
    // request for the data comparison.
    EXPECT_EQ(g_net.fetches, role == PROJEKT_ROLE_STANDBY ? fetched : std::vector<std::string>{}) << role;
    const std::vector<UINT> posted = app.Posted();
    EXPECT_EQ(posted, role == PROJEKT_ROLE_STANDBY ? std::vector<UINT>{WM_PROJEKT_SB_ABGLEICHSTART}
                                                   : std::vector<UINT>{})
        << role;
  }
}

TEST(ProjektRTNet, AClientMissingFilesFetchesThemAndFailsWhenTheFetchFails) {
  RegistryScope registry;
  RecordNetwork();
  g_net = {};
  g_net.fetchResult = FALSE;
  RTRoot root;
  Application app;
  const CDemoProject demo = NetProject();
  auto projekt = root.Make(demo);
  // The missing file is what makes a client fetch during the load. As that fetch is set to fail,
  // the file stays missing and the load must return FALSE.
  std::filesystem::remove(root.File(demo, "scripts.cmp"));
  // The operator must exist before the load starts, since the box opens inside that call and waits
  // there for the Return key.
  msgbox_test::Operator op(u"File does not exist!\n\nP1:\n\\P1\\RT\\FILES\\vynor\\system\n\nscripts.cmp\n", nullptr,
                           msgbox_test::PressKey(VK_RETURN));
  EXPECT_FALSE(LoadAsApplication(*projekt));
  EXPECT_TRUE(op.found());
  EXPECT_EQ(g_net.fetches, (std::vector<std::string>{"queue *.PROJEKT in \\", "load 8"}));
}

TEST(ProjektRTNet, AChangedServerNameAsksForARestartACaseChangeDoesNot) {
  // The project is configured with S1, so s1 differs only in case and S9 is really another name.
  for (const char16_t* fetchedName : {u"s1", u"S9"}) {
    RegistryScope registry;
    RecordNetwork();
    g_net = {};
    // A standby fetches even when its files are complete, so the hook below runs without a file
    // having to be removed.
    g_net.role = PROJEKT_ROLE_STANDBY;
    RTRoot root;
    Application app;
    const CDemoProject demo = NetProject();
    auto projekt = root.Make(demo);
    CProjektRT* pProjekt = projekt.get();
    // Rewrites the server name in the middle of the load, as if the fetched settings had brought
    // another one.
    g_net.onFetch = [pProjekt, fetchedName] { pProjekt->WriteProfileString(u"NETZ", u"SERVER1", fetchedName, FALSE); };
    // The conversion to std::u16string compares the characters; two plain pointers would compare
    // addresses.
    const bool changed = fetchedName == std::u16string(u"S9");
    if (changed) {
      msgbox_test::Operator op(u"Please restart the Runtime, the server name in project 'P1' modified !", nullptr,
                               msgbox_test::PressKey(VK_RETURN));
      EXPECT_TRUE(LoadAsApplication(*projekt));
      EXPECT_TRUE(op.found());
    } else {
      NoBoxWatch watch;
      EXPECT_TRUE(LoadAsApplication(*projekt));
      EXPECT_FALSE(watch.seen());
    }
    const std::vector<UINT> posted = app.Posted();
    // A changed name does not fail the load. It shows the box and then posts exactly one WM_CLOSE
    // to the main window.
    EXPECT_EQ(std::count(posted.begin(), posted.end(), static_cast<UINT>(WM_CLOSE)), changed ? 1 : 0)
        << vyn::Utf16ToUtf8(fetchedName);
  }
}

TEST(ProjektRTNet, AReloadFetchesTheServersFilesFirstAndTheServerAnnouncesItBeforeAndAfter) {
  struct Fall {
    WORD role;
    BOOL bDataServerStandby;
    std::vector<std::string> fetches;
    std::vector<std::string> notices;
  };
  const std::vector<std::string> fetched = {"queue *.PROJEKT in \\", "load 8"};
  // The server fetches nothing but sends an update before the reload and a notice after it. The
  // others fetch first, and of them only the client marked as data-server standby sends the
  // notice. In each case the modules-online message comes last.
  const Fall cases[] = {
      {PROJEKT_ROLE_SERVER, FALSE, {}, {"project update", "reload 0", "reload notice", "modules online"}},
      {PROJEKT_ROLE_CLIENT, FALSE, fetched, {"reload 0", "modules online"}},
      {PROJEKT_ROLE_CLIENT, TRUE, fetched, {"reload 0", "reload notice", "modules online"}},
      {PROJEKT_ROLE_STANDBY, FALSE, fetched, {"reload 0", "modules online"}},
  };
  for (const Fall& c : cases) {
    RegistryScope registry;
    RecordNetwork();
    g_net = {};
    g_net.role = c.role;
    g_net.dataServerStandby = c.bDataServerStandby;
    RTRoot root;
    Application app;
    auto projekt = root.Make(NetProject());
    ASSERT_TRUE(LoadAsApplication(*projekt)) << c.role;
    // Drops what the standby already fetched during its load, so that only the reload's fetches
    // are compared.
    g_net.fetches.clear();
    // Nothing changed: the reload still fetches, tells and ends.
    projekt->NachladenAnstossen(1);
    EXPECT_EQ(g_net.fetches, c.fetches) << c.role;
    // The notices are not cleared after the load, so the comparison also proves that the load
    // itself records none.
    EXPECT_EQ(g_net.notices, c.notices) << c.role << " " << c.bDataServerStandby;
    EXPECT_FALSE(projekt->IsReloading());
  }
}

TEST(ProjektRTNet, WhileAServerReloadsItsModulesDoNotCountAsOnlineAndAfterwardsAsBefore) {
  for (const BOOL bBefore : {TRUE, FALSE}) {
    RegistryScope registry;
    RecordNetwork();
    g_net = {};
    g_net.role = PROJEKT_ROLE_SERVER;
    RTRoot root;
    Application app;
    auto projekt = root.Make(NetProject());
    ASSERT_TRUE(LoadAsApplication(*projekt));
    projekt->SetAllServerModulesOnline(bBefore);
    projekt->NachladenAnstossen(1);
    // Inside the reload message the state is FALSE even when it was TRUE before. The next check
    // shows that the reload puts the earlier value back and does not simply set TRUE.
    EXPECT_EQ(g_main.modulesOnlineAtReload, std::vector<BOOL>{FALSE}) << bBefore;
    EXPECT_EQ(projekt->IsAllServerModulesOnline(), bBefore);
  }
}

TEST(ProjektRTNet, AFailedFetchEndsTheReloadWithoutTellingAnyone) {
  RegistryScope registry;
  RecordNetwork();
  g_net = {};
  g_net.role = PROJEKT_ROLE_CLIENT;
  RTRoot root;
  Application app;
  const CDemoProject demo = NetProject();
  auto projekt = root.Make(demo);
  ASSERT_TRUE(LoadAsApplication(*projekt));
  // Switched to failing only now, so that the load before it succeeds and the reload alone meets
  // the failure.
  g_net.fetchResult = FALSE;
  std::filesystem::remove(root.File(demo, "scripts.cmp"));
  ErrorLogCapture log;
  projekt->NachladenAnstossen(1);
  // Not even the first reload message is sent, because the fetch comes before it. The reload state
  // must still be cleared, or the project would go on counting as reloading.
  EXPECT_EQ(g_net.notices, std::vector<std::string>{});
  EXPECT_FALSE(projekt->IsReloading());
  const std::vector<std::string> lines = log.Field(39);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "SysMod Error NachladenAnstossen RTDateienMitServerAbgleichen:P1"), 1);
}
