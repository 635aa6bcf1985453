// The fixed orders of the running project, seen by module entries that record their calls:
// creation, loading, unloading and the timer, the blink period, the idle function, projects of
// type 2, and the send rules of each network role and state.
#include <gtest/gtest.h>

#include "ProjektRTTesting.h"
#include "vynor/Variablen/VariableRT.h"

using namespace projekt_test;

namespace {

// The names are arrays with static storage because Record takes them as template arguments, where
// a string literal is not allowed. Each one becomes the part before the dot in a recorded call, as
// in "variables.create", so renaming one changes the expected lists below.
constexpr char kVariables[] = "variables", kScripts[] = "scripts", kFunctions[] = "functions",
               kKestrin[] = "kestrin", kStringTable[] = "stringTable", kFonts[] = "fonts", kPalettes[] = "palettes",
               kUsers[] = "users", kTemplates[] = "templates", kGroups[] = "groups", kClasses[] = "classes",
               kAreas[] = "areas", kSymbols[] = "symbols", kAllocations[] = "allocations",
               kTimeFunctions[] = "timeFunctions", kInterlockings[] = "interlockings", kRecipes[] = "recipes",
               kArchives[] = "archives", kScheduler[] = "scheduler", kMenus[] = "menus",
               kScriptProject[] = "scriptProject", kSystemModel[] = "systemModel", kAlarm[] = "alarm",
               kEvents[] = "events", kAlarmServer[] = "alarmServer", kConnection[] = "connection",
               kExpiring[] = "expiring", kFktQueue[] = "fktQueue", kSysMath[] = "sysMath", kLock[] = "lock",
               kToken[] = "token", kOnlinePrinter[] = "onlinePrinter";

// Every module of the registry records its calls.
void RecordEveryModule() {
  // The entries are changed in place in the shared registry. The tests therefore declare a
  // RegistryScope first and call this before they make a project, so that the project is built
  // from the recorders.
  CProjektModules& m = GetProjektModules();
  Record<CVarVerw, CProjekt, kVariables>(m.variables);
  // With these entries null, driver start and stop and the value history take no part. The project
  // has to load, tick and unload without them.
  m.variables.pfnLoadAndStartDrivers = nullptr;
  m.variables.pfnStopDrivers = nullptr;
  m.variables.pfnHasValueHistory = nullptr;
  m.variables.pfnValueHistoryTick = nullptr;
  m.variables.pfnStartValueHistory = nullptr;
  Record<CScriptList, CProjekt, kScripts>(m.scripts);
  Record<CFktListe, CProjekt, kFunctions>(m.functions);
  Record<CKestrinProjectList, CProjekt, kKestrin>(m.kestrin);
  Record<CTextListe, CProjekt, kStringTable>(m.stringTable);
  // The recorders stand in for the font, palette and user modules as a whole.
  m.fontLists = {};
  m.fonts = {};
  m.palettes = {};
  m.users = {};
  // These entries are emptied as well before their recorders are set below, so no function of the
  // previous entry stays beside the recorder.
  m.timeFunctions = {};
  m.allocations = {};
  m.interlockings = {};
  m.archives = {};
  Record<CSchriften, CProjekt, kFonts>(m.fonts);
  Record<QV_CPalettes, CProjekt, kPalettes>(m.palettes);
  Record<CUserListe, CProjekt, kUsers>(m.users);
  Record<CTemplateList, CProjekt, kTemplates>(m.templates);
  // Groups and classes use the same list type, so only the name argument tells their calls apart
  // in the log.
  Record<CGruppenListe, CProjekt, kGroups>(m.alarmGroups);
  Record<CGruppenListe, CProjekt, kClasses>(m.alarmClasses);
  Record<CBereichListe, CProjekt, kAreas>(m.alarmAreas);
  Record<CSymbolLibrary, CProjekt, kSymbols>(m.symbols);
  Record<CZuweisListe, CProjekt, kAllocations>(m.allocations);
  Record<CZeitFktVerw, CProjekt, kTimeFunctions>(m.timeFunctions);
  Record<CVerriegVerw, CProjekt, kInterlockings>(m.interlockings);
  // From here on the modules belong to CProjektRT, the running project, while those above are
  // recorded with CProjekt as their owner.
  Record<CRezepturVerw, CProjektRT, kRecipes>(m.standardRecipes);
  Record<CArchivVerw, CProjektRT, kArchives>(m.archives);
  Record<CFpmBaseStorage, CProjektRT, kScheduler>(m.scheduler);
  Record<CVynMenuStorage, CProjektRT, kMenus>(m.menus);
  Record<CMvbMfcProjectBase, CProjektRT, kScriptProject>(m.scriptProject);
  Record<CSystemModelManager, CProjektRT, kSystemModel>(m.systemModel);
  Record<CDlgAlarm, CProjektRT, kAlarm>(m.alarm);
  Record<CDlgCel, CProjektRT, kEvents>(m.events);
  Record<COnlinePrinter, CProjektRT, kOnlinePrinter>(m.onlinePrinter);
  // The recorder stands in for the alarm module, which keeps the list actions' rights.
  m.application.pfnUpdateListActionRights = nullptr;
  Record<CAlarmServerPart, CProjektRT, kAlarmServer>(m.alarmServer);
  Record<CVerbindungsListe, CProjektRT, kConnection>(m.connection);
  // The connection would otherwise also be ticked and disconnected through these entries. Its
  // recorded calls are enough for the orders checked here.
  m.connection.pfnTick = nullptr;
  m.connection.pfnDisconnect = nullptr;
  Record<CExpiringObjectList, CProjektRT, kExpiring>(m.expiring);
  Record<CFktQueue, CProjektRT, kFktQueue>(m.functionQueue);
  Record<CSysMathGlobal, CProjektRT, kSysMath>(m.sysMath);
  Record<CLockEngine, CProjektRT, kLock>(m.lockEngine);
  Record<QV_CToken, CProjektRT, kToken>(m.token);
  // Set after Record so that this entry is the one that remains. It shows up as "sysMath.values",
  // the last step of the periodic work.
  m.sysMath.pfnLiefereWerte = [](CSysMathGlobal& sysMath) { Calls().push_back(Of(sysMath).name + ".values"); };
  // Puts the function number into the log, which lets the idle test look for "execute 7", and
  // reports success without running anything.
  m.functions.pfnExecute = [](CFktListe& functions, DWORD dwNumber) {
    Calls().push_back(Of(functions).name + ".execute " + std::to_string(dwNumber));
    return TRUE;
  };
}

using Names = std::vector<std::string>;

}  // namespace

TEST(ProjektRTOrders, ModulesAreCreatedLoadedAndUnloadedInTheirOrder) {
  RegistryScope registry;
  RecordEveryModule();
  RTRoot root;
  auto projekt = root.Make(RTRoot::Demo());
  ASSERT_TRUE(LoadAsApplication(*projekt));
  // The filter keeps the calls in the order they were made. The token module has a recorder too
  // but is not in the list: this load does not create it.
  EXPECT_EQ(CallsOf({".create"}),
            (Names{"variables.create", "scripts.create", "functions.create", "kestrin.create", "fonts.create",
                   "palettes.create", "users.create", "templates.create", "groups.create", "classes.create",
                   "areas.create", "symbols.create", "allocations.create", "timeFunctions.create",
                   "interlockings.create", "alarm.create", "events.create", "onlinePrinter.create", "connection.create",
                   "expiring.create",
                   "alarmServer.create", "fktQueue.create", "systemModel.create", "menus.create",
                   "scriptProject.create", "recipes.create", "sysMath.create", "scheduler.create",
                   "stringTable.create", "archives.create", "lock.create"}));
  // Loads and starts are compared as one sequence, since their relative order matters: kestrin
  // starts after the functions are loaded and before the alarms, and the lock engine is loaded and
  // then started before the script project starts. The order also differs from the creation order,
  // where variables come first and menus late.
  EXPECT_EQ(CallsOf({".load", ".start"}),
            (Names{"menus.load", "systemModel.load", "templates.load", "users.load", "variables.load",
                   "scripts.load", "interlockings.load", "allocations.load", "functions.load", "kestrin.start",
                   "alarm.load", "lock.load", "lock.start", "scriptProject.start", "symbols.load"}));
  EXPECT_EQ(projekt->IsScriptsRunning(), 1u);

  // Removes the calls of creation and loading, so the next comparison can take the whole log
  // without a filter and fails on any extra call.
  Calls().clear();
  projekt->Unload();
  // Stopping and deleting are separate steps. The script project is stopped and deleted before
  // anything else; the interlockings are stopped early but deleted last, after the variables,
  // functions and allocations.
  EXPECT_EQ(Calls(),
            (Names{"scriptProject.stop", "scriptProject.delete", "lock.delete", "interlockings.stop",
                   "connection.stop", "sysMath.delete", "scheduler.delete", "menus.delete", "expiring.delete",
                   "connection.delete", "fktQueue.delete", "alarmServer.delete", "recipes.delete", "alarm.delete",
                   "events.delete", "onlinePrinter.delete", "archives.delete", "variables.delete",
                   "scripts.delete", "functions.delete",
                   "kestrin.delete", "stringTable.delete", "fonts.delete", "palettes.delete", "users.delete",
                   "templates.delete", "groups.delete", "classes.delete", "areas.delete", "symbols.delete",
                   "timeFunctions.delete", "allocations.delete", "systemModel.delete", "interlockings.delete"}));
  Calls().clear();
  // A second unload must find nothing left to stop or delete, otherwise modules would be released
  // twice.
  projekt->Unload();
  EXPECT_TRUE(Calls().empty());
}

TEST(ProjektRTOrders, AProjectOfType2HasNeitherAllocationsNorConnectionNorSysMath) {
  RegistryScope registry;
  RecordEveryModule();
  RTRoot root;
  const CDemoProject demo = RTRoot::Demo();
  auto projekt = root.Make(demo, true, TRUE);
  std::filesystem::remove(root.File(demo, "zuweisung.cmp"));  // not required of type 2
  ASSERT_TRUE(LoadAsApplication(*projekt));
  // The comparison is with the whole recorded text, so each entry must be the exact call. The time
  // functions and interlockings are missing as well, although the test's name does not mention
  // them.
  for (const char* absent : {"allocations.create", "timeFunctions.create", "interlockings.create",
                             "connection.create", "expiring.create", "fktQueue.create", "alarmServer.create",
                             "sysMath.create"})
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), absent), 0) << absent;
  // Code that works with any project must expect null from these getters for type 2, while the
  // variables and alarms are there as usual.
  EXPECT_EQ(projekt->GetAllocationModule(), nullptr);
  EXPECT_EQ(projekt->GetVerbindungsListe(), nullptr);
  EXPECT_NE(projekt->GetVarVerw(), nullptr);
  EXPECT_NE(projekt->GetAlarm(), nullptr);
}

// The expected counts fit a tick that stands for 100 of the blink setting, with the division
// rounded down. 500 gives 5 ticks a period, so 4 ticks reach none and 10 reach two. 550 also gives
// 5 and hence two periods in 10 ticks; rounding up to 6 would give only one. 50 would give 0 and
// is raised to one tick, so 3 ticks make three periods, the same as for 100.
TEST(ProjektRTOrders, ThePeriodicWorkRunsOncePerBlinkPeriod) {
  struct Case {
    const char16_t* blink;
    int ticks;
    std::ptrdiff_t periods;
  } cases[] = {{u"500", 4, 0}, {u"500", 10, 2}, {u"550", 10, 2}, {u"50", 3, 3}, {u"100", 3, 3}};
  for (const Case& c : cases) {
    RegistryScope registry;
    RecordEveryModule();
    RTRoot root;
    auto projekt = root.Make(RTRoot::Demo({{u"DEFAULT", u"BLINK", c.blink}}));
    ASSERT_TRUE(LoadAsApplication(*projekt));
    // The log still holds creation and loading at this point; only what the ticks add is to be
    // counted.
    Calls().clear();
    for (int i = 0; i < c.ticks; ++i) projekt->OnTimer();
    // The alarm call occurs once in each run of the periodic work and so counts the periods.
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "alarm.periodic"), c.periods)
        << vyn::Utf16ToUtf8(c.blink) << " " << c.ticks;
  }
  // A second part with a setting of 50, where a single tick already completes a period. The full
  // log then shows the order of the steps within one run.
  RegistryScope registry;
  RecordEveryModule();
  RTRoot root;
  auto projekt = root.Make(RTRoot::Demo({{u"DEFAULT", u"BLINK", u"50"}}));
  ASSERT_TRUE(LoadAsApplication(*projekt));
  Calls().clear();
  projekt->OnTimer();
  EXPECT_EQ(Calls(), (Names{"alarmServer.periodic", "alarm.periodic", "events.periodic", "onlinePrinter.periodic",
                            "timeFunctions.periodic",
                            "allocations.periodic", "sysMath.values"}));
}

TEST(ProjektRTOrders, AProgramWithoutAnEventModuleStillDoesThePeriodicWork) {
  RegistryScope registry;
  RecordEveryModule();
  // Must follow RecordEveryModule, which would otherwise fill the entry again. An empty entry
  // leaves the project without an event object, as the check of GetEvents confirms.
  GetProjektModules().events = CEventEntry{};
  RTRoot root;
  auto projekt = root.Make(RTRoot::Demo({{u"DEFAULT", u"BLINK", u"50"}}));
  ASSERT_TRUE(LoadAsApplication(*projekt));
  ASSERT_EQ(projekt->GetEvents(), nullptr);
  Calls().clear();
  projekt->OnTimer();
  // The same sequence as with all modules, only without "events.periodic": the missing module must
  // not cut off the steps after it.
  EXPECT_EQ(Calls(), (Names{"alarmServer.periodic", "alarm.periodic", "onlinePrinter.periodic",
                            "timeFunctions.periodic", "allocations.periodic", "sysMath.values"}));
}

TEST(ProjektRTOrders, TheIdleFunctionRunsOnceAfterTheIdleTime) {
  RegistryScope registry;
  RecordEveryModule();
  RTRoot root;
  // The short blink setting makes each tick do the periodic work. The idle time is given in
  // minutes, so 1 becomes the 60000 milliseconds checked below.
  auto projekt = root.Make(RTRoot::Demo({{u"DEFAULT", u"BLINK", u"50"},
                                         {u"RT", u"NOT_WORKING_AKTIV", u"1"},
                                         {u"RT", u"NOT_WORKING_TIME", u"1"},
                                         {u"RT", u"NOT_WORKING_FUNC", u"7"}}));
  ASSERT_TRUE(LoadAsApplication(*projekt));
  EXPECT_EQ(projekt->GetIdleDelay(), 60000u);
  CProjektListe& app = CProjektListe::Get();
  // Input at this very moment, so the first tick must not run the function.
  app.SetLastInputTick(GetTickCount());
  Calls().clear();
  projekt->OnTimer();
  EXPECT_TRUE(CallsOf({"execute 7"}).empty());
  // 61000 milliseconds without input is just over the delay of 60000. Of the two ticks that
  // follow, only the first may run the function; the done flag holds back the second.
  app.SetLastInputTick(GetTickCount() - 61000);
  projekt->OnTimer();
  projekt->OnTimer();
  EXPECT_EQ(CallsOf({"execute 7"}), Names{"functions.execute 7"});
  EXPECT_TRUE(projekt->IsIdleFunctionDone());
  // The project list is shared by the whole process. Without this, later tests would start with an
  // input time that already lies more than a minute back.
  app.SetLastInputTick(GetTickCount());
}

TEST(ProjektRTOrders, TheIdleFunctionIsOffByDefault) {
  RTRoot root;
  // A time alone does not switch the function on: the delay stays 0 and the function counts as
  // done, so no tick will run it.
  auto projekt = root.Make(RTRoot::Demo({{u"RT", u"NOT_WORKING_TIME", u"5"}}));
  ASSERT_TRUE(LoadAsApplication(*projekt));
  EXPECT_EQ(projekt->GetIdleDelay(), 0u);
  EXPECT_TRUE(projekt->IsIdleFunctionDone());
  // The opposite case, switched on without a time. The default is 3600000 milliseconds, which is
  // 60 minutes.
  auto withDefault = RTRoot::Demo({{u"RT", u"NOT_WORKING_AKTIV", u"1"}});
  // The second project lives under the same root as the first and needs a name and directory of
  // its own.
  withDefault.name = u"P2";
  withDefault.directory = u"\\P2\\";
  auto second = root.Make(withDefault);
  ASSERT_TRUE(LoadAsApplication(*second));
  EXPECT_EQ(second->GetIdleDelay(), 3600000u);
}

// ---- the network ---------------------------------------------------------------------------------


TEST(ProjektRTNetwork, SendsFollowTheRoleAndTheState) {
  RegistryScope registry;
  RecordNetwork();
  RTRoot root;
  auto projekt = root.Make(RTRoot::Demo());
  // Without connection nothing is sent and the project runs alone.
  EXPECT_EQ(projekt->SendeAnServer(8, nullptr, 0, FALSE, 0), 0);
  EXPECT_TRUE(projekt->IsServerOrAlone());
  EXPECT_TRUE(projekt->CheckToken(1));
  // From here on a connection exists, and the answers depend on the role and state that the
  // recorder reports.
  ASSERT_TRUE(projekt->CreateNetObjects(u"S1", u"", FALSE));

  // Role, state, standby flag and partner are what the network recorder reports; sent lists the
  // receivers and armed is its counter. A leading "server" in the label names the receiver, not
  // the sender: those rows have role 0, the client. A checked send to the server goes out in state
  // 6 and raises armed to 1, but not in states 2 and 3; an unchecked one goes out in state 3 and
  // arms nothing. By role, a server sends to "C", a data-server standby to "S" and a client to no
  // one.
  struct Case {
    const char* what;
    WORD role;
    int state;
    BOOL dataServerStandby;
    const char16_t* partner;
    std::function<BOOL(CProjektRT&)> send;
    std::vector<std::string> sent;
    int armed;
  } cases[] = {
      {"server, checked, state 3", 0, 3, FALSE, u"", [](CProjektRT& p) { return p.SendeAnServer(8, nullptr, 0, TRUE, 0); },
       {}, 0},
      {"server, checked, reloading", 0, 2, FALSE, u"",
       [](CProjektRT& p) { return p.SendeAnServer(8, nullptr, 0, TRUE, 0); }, {}, 0},
      {"server, checked, ready", 0, 6, FALSE, u"", [](CProjektRT& p) { return p.SendeAnServer(8, nullptr, 0, TRUE, 0); },
       {"S"}, 1},
      {"server, unchecked, state 3", 0, 3, FALSE, u"",
       [](CProjektRT& p) { return p.SendeAnServer(8, nullptr, 0, FALSE, 0); }, {"S"}, 0},
      {"by role on a client", 0, 1, FALSE, u"", [](CProjektRT& p) { return p.SendeNachRolle(8, nullptr, 0, 0); }, {}, 0},
      {"by role on a server", 1, 1, FALSE, u"", [](CProjektRT& p) { return p.SendeNachRolle(8, nullptr, 0, 0); }, {"C"},
       0},
      {"by role on a data-server standby", 2, 1, TRUE, u"",
       [](CProjektRT& p) { return p.SendeNachRolle(8, nullptr, 0, 0); }, {"S"}, 0},
      {"partner on a standby", 2, 1, FALSE, u"PB", [](CProjektRT& p) { return p.SendeAnPartner(8, nullptr, 0, 0); },
       {}, 0},
      {"partner on a server", 1, 1, FALSE, u"PB", [](CProjektRT& p) { return p.SendeAnPartner(8, nullptr, 0, 0); },
       {"PB"}, 0},
      {"partner unnamed", 1, 1, FALSE, u"", [](CProjektRT& p) { return p.SendeAnPartner(8, nullptr, 0, 0); }, {}, 0},
      {"data to an unknown computer", 1, 1, FALSE, u"",
       [](CProjektRT& p) { return p.SendeDaten(u"X9", 8, nullptr, 0, TRUE, 0); }, {}, 0},
      {"data to a known computer", 1, 1, FALSE, u"",
       [](CProjektRT& p) { return p.SendeDaten(u"K1", 8, nullptr, 0, TRUE, 0); }, {"K1"}, 0},
      {"data unchecked", 1, 1, FALSE, u"", [](CProjektRT& p) { return p.SendeDaten(u"X9", 8, nullptr, 0, FALSE, 0); },
       {"X9"}, 0},
  };
  for (const Case& c : cases) {
    // Only the recorder is reset, while the project stays the same for all rows. A send must
    // therefore ask for role and state at each call and not remember them.
    g_net = {};
    g_net.role = c.role;
    g_net.state = c.state;
    g_net.dataServerStandby = c.dataServerStandby;
    g_net.partner = c.partner;
    // K1 is the one computer the network knows. Checked data for X9 is refused, and the same data
    // unchecked goes out.
    g_net.known = u"K1";
    // The return value has to agree with the log: TRUE exactly when something was sent, so a
    // refused send cannot pass as a success.
    EXPECT_EQ(c.send(*projekt), c.sent.empty() ? FALSE : TRUE) << c.what;
    EXPECT_EQ(g_net.sent, c.sent) << c.what;
    EXPECT_EQ(g_net.armed, c.armed) << c.what;
  }
  // The role is switched on the living project and the answers must follow at once. A standby
  // loads from the server and is not "server or alone"; after the change to server it no longer
  // loads from it.
  g_net.role = PROJEKT_ROLE_STANDBY;
  EXPECT_TRUE(projekt->LoadsFromServer());
  EXPECT_TRUE(projekt->IsStandbyServer());
  EXPECT_FALSE(projekt->IsServerOrAlone());
  g_net.role = PROJEKT_ROLE_SERVER;
  EXPECT_TRUE(projekt->IsServer());
  EXPECT_FALSE(projekt->LoadsFromServer());
}

TEST(ProjektRTNetwork, AServerSettingWithoutNetworkModuleRunsAloneWithOneRecord) {
  RegistryScope registry;
  // The settings ask for a network but the registry offers none. The project must still load and
  // just report that it has no network.
  GetProjektModules().network = {};
  RTRoot root;
  // Opened before the project is made, so that a record written during creation or loading is
  // caught either way. Exactly one is expected, so a repeated message fails the test.
  ErrorLogCapture log;
  auto projekt = root.Make(RTRoot::Demo({{u"NETZ", u"SERVER", u"0"}}));
  ASSERT_TRUE(LoadAsApplication(*projekt));
  EXPECT_FALSE(projekt->HasNetwork());
  const auto lines = log.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.find("no network module") != std::string::npos; }),
            1);
}

TEST(ProjektRTOrders, StartAndPrepareExitCallTheirModulesInOrder) {
  RegistryScope registry;
  RecordEveryModule();
  CProjektModules& m = GetProjektModules();
  // The archives have to report ready and also be tied to the main window for "archives.start" to
  // be expected from StartWithMainWindow and not from the load.
  m.archives.pfnIsReady = [](CArchivVerw&) -> BOOL { return TRUE; };
  // Archives linked through their own project's GUID wait for the main window.
  m.archives.pfnStartsWithMainWindow = [](CArchivVerw&) -> BOOL { return TRUE; };
  // Records whether a parent was passed and returns null in place of a real window. The alarm
  // module is still handed the result, which is why "alarm.line" follows in the log.
  m.alarm.pfnCreateStatusLine = [](CProjektRT&, CWnd* pParent) {
    Calls().push_back(pParent ? "statusLine.create" : "statusLine.create without parent");
    return static_cast<CAlarmZeileWnd*>(nullptr);
  };
  m.alarm.pfnSetStatusLine = [](CDlgAlarm& alarm, CAlarmZeileWnd*) { Calls().push_back(Of(alarm).name + ".line"); };
  RTRoot root;
  auto projekt = root.Make(RTRoot::Demo());
  CProjektListe::Get().SetStartProjekt(projekt.get());
  ASSERT_TRUE(LoadAsApplication(*projekt));
  Calls().clear();
  projekt->StartWithMainWindow(nullptr);
  // The null main window is handed through as the parent, hence "without parent". Archives start
  // before the allocations, and the status line comes last.
  EXPECT_EQ(Calls(), (Names{"archives.start", "allocations.start", "statusLine.create without parent", "alarm.line"}));
  Calls().clear();
  projekt->PrepareExit();
  EXPECT_EQ(Calls(), (Names{"archives.stop", "allocations.stop"}));
}

TEST(ProjektRTOrders, AVariableLocksThroughItsProjectsLockEngine) {
  RegistryScope registry;
  RecordEveryModule();
  CProjektModules& m = GetProjektModules();
  // Stands in for the lock engine's decision: the text "refused" is turned down and any other is
  // granted. The second text is not recorded, so the test says nothing about it.
  m.lockEngine.pfnLockVariable = [](CLockEngine& engine, CProjektRT*, CVariableRT& variable, const CString& text1,
                                    const CString&, const CString& text3) {
    Calls().push_back(Of(engine).name + ".lock " + Utf8(variable.GetName()) + " " + Utf8(text1) + " " + Utf8(text3));
    return text1 != u"refused" ? TRUE : FALSE;
  };
  m.lockEngine.pfnUnlockVariable = [](CLockEngine& engine, CProjektRT*, CVariableRT& variable, const CString& text1,
                                      const CString&) {
    Calls().push_back(Of(engine).name + ".unlock " + Utf8(variable.GetName()) + " " + Utf8(text1));
    return TRUE;
  };
  m.interlockings.pfnUpdateInterlockState = [](CVariableRT& variable, int n1, int n2, int n3, int n4) {
    Calls().push_back("interlock state " + Utf8(variable.GetName()) + " " + std::to_string(n1) + std::to_string(n2) +
                      std::to_string(n3) + std::to_string(n4));
  };
  RTRoot root;
  auto projekt = root.Make(RTRoot::Demo());
  ASSERT_TRUE(LoadAsApplication(*projekt));
  // The variable is built directly on the project and is not taken from its variable list. The
  // project passed here and to Lock is the one whose lock engine must receive the calls.
  CVariableRT variable(projekt.get(), 1, nullptr, 0, 0);
  variable.SetName(u"V1");
  Calls().clear();
  EXPECT_TRUE(variable.Lock(projekt.get(), u"user", u"b", u"c"));
  EXPECT_FALSE(variable.Lock(projekt.get(), u"refused", u"b", u"c"));
  EXPECT_TRUE(variable.Unlock(projekt.get(), u"user", u"b"));
  // The interlock state is updated only after a granted lock, with the values 1, 0, 1, 0. The
  // refused lock and the unlock reach the engine but add no such line.
  EXPECT_EQ(Calls(), (Names{"lock.lock V1 user c", "interlock state V1 1010", "lock.lock V1 refused c",
                            "lock.unlock V1 user"}));
  projekt->Unload();
}

