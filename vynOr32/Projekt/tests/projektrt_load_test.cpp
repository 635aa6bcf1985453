// The running project end to end: a folder written by the demo writer loads as written, starts
// with a headless main window, unloads twice and goes; missing or empty module files and a
// "project.cmp" of another version fail the load with their boxes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ProjektRTTesting.h"
#include "platform/ui.h"
#include "vynor/VynMenus/VynMenuItemBase.h"
#include "vynor/VynMenus/VynMenuStorage.h"

using namespace projekt_test;

TEST(ProjektRTLoad, AWrittenFolderLoadsAsWritten) {
  RTRoot root;
  NoBoxWatch watch;
  const CDemoProject demo = RTRoot::Demo({{u"DEFAULT", u"BLINK", u"300"}, {u"DEFAULT", u"SCREEN", u"0,0,800,600"}});
  auto projekt = root.Make(demo);
  ASSERT_TRUE(LoadAsApplication(*projekt));

  EXPECT_EQ(projekt->IsLoaded(), 1u);
  EXPECT_EQ(Utf8(projekt->GetStartScreen()), "Start");
  EXPECT_EQ(projekt->GetColorIndex(0x050505), 5);
  EXPECT_EQ(projekt->GetColorIndex(0x123456), -1);
  ASSERT_EQ(projekt->GetNumberList().GetSize(), 2);
  EXPECT_EQ(projekt->GetNumberList()[0], 7);
  EXPECT_EQ(projekt->GetNumberList()[1], 300);
  CString name;
  projekt->GetPictureSecondName(name, u"B1");
  EXPECT_EQ(Utf8(name), "Overview");
  projekt->GetPictureFirstName(name, u"Keyboard");
  EXPECT_EQ(Utf8(name), "DIALOGKBD");
  projekt->GetPictureSecondName(name, u"missing");
  EXPECT_EQ(Utf8(name), "");
  EXPECT_TRUE(projekt->IsDialogKbd());
  EXPECT_EQ(projekt->GetBlinkCount(), 3);
  CRect screen;
  projekt->GetScreenRect(screen);
  EXPECT_EQ(screen, CRect(0, 0, 800, 600));
  EXPECT_EQ(Utf8(projekt->GetGuidString()), kGuidTextA);
  EXPECT_EQ(projekt->GetVersion(), 6500);
  EXPECT_TRUE(projekt->IsServerOrAlone());
  EXPECT_FALSE(projekt->HasNetwork());
  EXPECT_NE(projekt->GetTopvisModule(), nullptr);

  projekt->Unload();
  EXPECT_EQ(projekt->GetTopvisModule(), nullptr);
  EXPECT_EQ(projekt->GetPictureInfos(), nullptr);
  projekt->Unload();
  EXPECT_FALSE(watch.seen());
}

// The menu storage comes with the modules and holds the menus of "menus.cmp" at once: an item
// made before the other modules load finds its menu and parent and takes the next number.
TEST(ProjektRTLoad, TheModulesComeWithTheMenusOfMenusCmp) {
  RTRoot root;
  CDemoProject demo = RTRoot::Demo();
  demo.menus = [](CVynMenuStorage& storage, CProjekt& projekt) {
    auto* pMenu = new CVynMenu(&projekt);
    pMenu->SetName(u"Main");
    ASSERT_TRUE(storage.AddMenu(pMenu, TRUE));
    auto* pItem = new CVynMenuItemBase(&projekt);
    pItem->SetName(u"File");
    ASSERT_TRUE(storage.AddItemToMenu(MENU_ITEM_NONE, pMenu->GetID(), pItem));
  };
  auto projekt = root.Make(demo);
  BOOL bOut = FALSE;
  ASSERT_TRUE(projekt->CheckVersion(FALSE, bOut));
  ASSERT_TRUE(projekt->CreateModules());

  CVynMenuStorage* pMenus = projekt->GetMenus();
  ASSERT_NE(pMenus, nullptr);
  CVynMenu* pMenu = pMenus->FindMenuByName(u"Main");
  ASSERT_NE(pMenu, nullptr);
  POSITION pos = pMenu->GetHeadPosition();
  ASSERT_NE(pos, nullptr);
  CVynMenuItemBase* pFile = pMenu->GetNext(pos);
  const DWORD dwCounter = pMenus->GetItemCounter();
  EXPECT_GT(dwCounter, MENU_COMMAND_FIRST);
  auto* pOpen = new CVynMenuItemBase(projekt.get());
  pOpen->SetName(u"Open");
  ASSERT_TRUE(pMenus->AddSubItemToMenu(MENU_ITEM_NONE, pMenu->GetID(), pFile->GetID(), pOpen));
  EXPECT_EQ(pOpen->GetParentItem(), pFile);
  EXPECT_EQ(Utf8(pOpen->GetFullName()), "File.Open");
  EXPECT_GT(pOpen->GetID(), dwCounter);
  EXPECT_EQ(pMenus->FindItemByCommand(pOpen->GetID()), pOpen);
}

TEST(ProjektRTLoad, AStartScreenNameKeepsItsFirst37Characters) {
  RTRoot root;
  CDemoProject demo = RTRoot::Demo();
  demo.startScreen = u"0123456789012345678901234567890123456789";
  auto projekt = root.Make(demo);
  ASSERT_TRUE(LoadAsApplication(*projekt));
  EXPECT_EQ(Utf8(projekt->GetStartScreen()), "0123456789012345678901234567890123456");
}

TEST(ProjektRTLoad, ARecordWithoutNumbersOrScreenInfosKeepsTheDefaults) {
  RTRoot root;
  CDemoProject demo = RTRoot::Demo();
  // Data of 5.50 SP0 carries the tag's sub-version alone: below 2 it holds no number list.
  demo.nMajor = 5;
  demo.nMinor = 50;
  demo.wRecordSubVersion = 1;
  auto projekt = root.Make(demo);
  ASSERT_TRUE(LoadAsApplication(*projekt));
  ASSERT_EQ(projekt->GetNumberList().GetSize(), 1);
  EXPECT_EQ(projekt->GetNumberList()[0], 100);
  EXPECT_FALSE(projekt->HasScreenInfo(u"B1"));
  EXPECT_FALSE(projekt->IsDialogKbd());
}

namespace {

// The box that a failed load shows: its static text, answered with OK.
// The boxes of the other modules are answered too.
std::u16string FailedLoadBox(RTRoot::ProjektRT& projekt, const std::u16string& text,
                             const std::vector<std::u16string>& otherBoxes = {}) {
  Display display;
  std::u16string seen;
  std::vector<std::unique_ptr<msgbox_test::Operator>> others;
  for (const std::u16string& otherText : otherBoxes)
    others.push_back(std::make_unique<msgbox_test::Operator>(otherText, nullptr, msgbox_test::PressKey(VK_RETURN)));
  msgbox_test::Operator op(text, [&](HWND) { seen = text; }, msgbox_test::PressKey(VK_RETURN));
  EXPECT_FALSE(LoadAsApplication(*projekt));
  EXPECT_TRUE(op.found()) << vyn::Utf16ToUtf8(text);
  for (auto& pOperator : others) EXPECT_TRUE(pOperator->found());
  return seen;
}

}  // namespace

TEST(ProjektRTLoad, MissingAndEmptyModuleFilesFailTheLoadWithTheirList) {
  RTRoot root;
  const CDemoProject demo = RTRoot::Demo();
  auto projekt = root.Make(demo);
  std::filesystem::remove(root.File(demo, "remas.cmp"));
  std::ofstream(root.File(demo, "rezepturen.cmp"), std::ios::trunc);
  const std::u16string text =
      u"File does not exist!\n\nP1:\n\\P1\\RT\\FILES\\vynor\\system\n\nremas.cmp\nrezepturen.cmp\n";
  FailedLoadBox(projekt, text);
  EXPECT_EQ(projekt->IsLoaded(), 0u);
}

TEST(ProjektRTLoad, AProjectFileOfAnotherVersionFailsTheLoad) {
  RTRoot root;
  CDemoProject demo = RTRoot::Demo();
  ASSERT_TRUE(WriteProjectFolder(demo));
  // The project says 6.00 SP0; its files were written by 6.50 SP0.
  demo.nMinor = 0;
  root.write("P1/RT/FILES/vynor/system/project.ini",
             ProjectIni(kGuidTextA, 6, 0, 0));
  auto projekt = root.Make(demo, false);
  // The frames', the users', the reaction matrices', the variables', the scripts', the interlockings', the
  // allocations', the functions', the menus', the alarms' and the symbols' files say the same.
  FailedLoadBox(projekt,
                u"P1\r\nERROR: The file 'project.cmp' has version 6.50 SP0 - but the project has version 6.00 SP0!",
                {u"P1\r\nERROR: The file 'templates.cmp' has version 6.50 SP0 - but the project has version 6.00 SP0!",
                 u"P1\r\nERROR: The file 'password.cmp' has version 6.50 SP0 - but the project has version 6.00 SP0!",
                 u"P1\r\nERROR: The file 'remas.cmp' has version 6.50 SP0 - but the project has version 6.00 SP0!",
                 u"P1\r\nERROR: The file 'variables.cmp' has version 6.50 SP0 - but the project has version 6.00 SP0!",
                 u"P1\r\nERROR: The file 'scripts.cmp' has version 6.50 SP0 - but the project has version 6.00 SP0!",
                 u"P1\r\nERROR: The file 'verriegel.cmp' has version 6.50 SP0 - but the project has version 6.00 SP0!",
                 u"P1\r\nERROR: The file 'zuweisung.cmp' has version 6.50 SP0 - but the project has version 6.00 SP0!",
                 u"P1\r\nERROR: The file 'functions.cmp' has version 6.50 SP0 - but the project has version 6.00 SP0!",
                 u"P1\r\nERROR: The file 'menus.cmp' has version 6.50 SP0 - but the project has version 6.00 SP0!",
                 u"P1\r\nERROR: The file 'amlcel.cmp' has version 6.50 SP0 - but the project has version 6.00 SP0!",
                 u"P1\r\nERROR: The file 'symbols.cmp' has version 6.50 SP0 - but the project has version 6.00 SP0!"});
}

// ---- the main window ----------------------------------------------------------------------------

namespace {

struct MainWindowLog {
  std::vector<UINT> messages;
  WPARAM startProjekt = 0;
  std::u16string startScreen;
};
MainWindowLog g_mainLog;

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PROJEKT_FRAME_STYLE || msg == WM_PROJEKT_START_SCREEN) g_mainLog.messages.push_back(msg);
  if (msg == WM_PROJEKT_START_SCREEN) {
    g_mainLog.startProjekt = wp;
    g_mainLog.startScreen = reinterpret_cast<LPCWSTR>(lp);
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

// The main window of these tests.
class MainWindow : public TestMainWindow {
 public:
  MainWindow() : TestMainWindow(u"ProjektRTMain", MainWndProc) { g_mainLog = {}; }
};

}  // namespace

TEST(ProjektRTMainWindow, EachReleaseGivesItsFrameStyle) {
  struct Case {
    const char16_t* release;
    DWORD set;
    DWORD clear;
  } cases[] = {
      {u"4", WS_CAPTION, WS_THICKFRAME},
      {u"5", WS_MINIMIZEBOX, WS_THICKFRAME | WS_CAPTION},
      {u"6", WS_CAPTION | WS_SYSMENU, WS_THICKFRAME},
      {u"0", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0},
  };
  for (const Case& c : cases) {
    RTRoot root;
    MainWindow main;
    auto projekt = root.Make(RTRoot::Demo({{u"DEFAULT", u"RELEASE", c.release}}));
    CProjektListe::Get().SetStartProjekt(projekt.get());
    projekt->StartWithMainWindow(&main.wnd());
    const DWORD style = main.wnd().GetStyle();
    EXPECT_EQ(style & c.set, c.set) << vyn::Utf16ToUtf8(c.release);
    EXPECT_EQ(style & c.clear, 0u) << vyn::Utf16ToUtf8(c.release);
    EXPECT_EQ(g_mainLog.messages, std::vector<UINT>{WM_PROJEKT_FRAME_STYLE});
  }
}

TEST(ProjektRTMainWindow, AnotherProjectLeavesTheFrameAlone) {
  RTRoot root;
  MainWindow main;
  auto start = root.Make(RTRoot::Demo());
  CDemoProject other = RTRoot::Demo({{u"DEFAULT", u"RELEASE", u"5"}});
  other.name = u"P2";
  other.directory = u"\\P2\\";
  auto second = root.Make(other);
  CProjektListe::Get().SetStartProjekt(start.get());
  const DWORD before = main.wnd().GetStyle();
  second->StartWithMainWindow(&main.wnd());
  EXPECT_EQ(main.wnd().GetStyle(), before);
  EXPECT_TRUE(g_mainLog.messages.empty());
}

TEST(ProjektRTMainWindow, TheCursorSettingGivesTheClassCursorsAndTheStartScreenFollows) {
  for (const char16_t* cursor : {u"1", u"0"}) {
    RTRoot root;
    MainWindow main;
    auto projekt = root.Make(RTRoot::Demo({{u"DEFAULT", u"CURSOR", cursor}}));
    CProjektListe::Get().SetStartProjekt(projekt.get());
    ASSERT_TRUE(LoadAsApplication(*projekt));
    projekt->InitMainWindow(&main.wnd());

    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    const DWORD classCursor = GetClassLong(main.wnd().GetSafeHwnd(), GCL_HCURSOR);
    HWND edit = CreateWindowEx(0, u"Edit", u"", WS_CHILD, 0, 0, 1, 1, main.wnd().GetSafeHwnd(), nullptr, nullptr,
                               nullptr);
    const DWORD editCursor = GetClassLong(edit, GCL_HCURSOR);
    DestroyWindow(edit);
    if (cursor == std::u16string(u"1")) {
      EXPECT_EQ(classCursor, HandleToULong(arrow));
    } else {
      EXPECT_NE(classCursor, 0u);
      EXPECT_NE(classCursor, HandleToULong(arrow));
    }
    EXPECT_EQ(editCursor, classCursor);
    EXPECT_EQ(g_mainLog.messages, std::vector<UINT>{WM_PROJEKT_START_SCREEN});
    EXPECT_EQ(g_mainLog.startProjekt, reinterpret_cast<WPARAM>(projekt.get()));
    EXPECT_EQ(g_mainLog.startScreen, u"Start");
  }
}

TEST(ProjektRTLoad, TheProjectFileLoaderSeesRewrittenFilesAndChangedSettings) {
  RTRoot root;
  const CDemoProject demo = RTRoot::Demo();
  auto projekt = root.Make(demo);
  ASSERT_TRUE(LoadAsApplication(*projekt));
  CProjektDateiCompile& loader = *projekt->GetProjektDatei();
  EXPECT_FALSE(loader.IsChanged(ProjektDir::System));

  const std::filesystem::path ini = root.File(demo, "project.ini");
  std::filesystem::last_write_time(ini, std::filesystem::last_write_time(ini) + std::chrono::seconds(10));
  EXPECT_TRUE(loader.IsChanged(ProjektDir::System));
  EXPECT_TRUE(loader.TakeIniTime());
  EXPECT_FALSE(loader.IsChanged(ProjektDir::System));

  const std::string cmp = "P1/RT/FILES/vynor/system/project.cmp";
  std::string bytes = root.read(cmp);
  root.write(cmp, bytes);  // the same stamp again
  EXPECT_FALSE(loader.IsChanged(ProjektDir::System));
  bytes[8] = 2;  // the save counter of a later save
  root.write(cmp, bytes);
  EXPECT_TRUE(loader.IsChanged(ProjektDir::System));

  const CTime remembered = loader.GetIniTime();
  std::filesystem::remove(ini);
  EXPECT_TRUE(loader.IsChanged(ProjektDir::System));
  EXPECT_FALSE(loader.TakeIniTime());
  EXPECT_EQ(loader.GetIniTime(), remembered);
}
