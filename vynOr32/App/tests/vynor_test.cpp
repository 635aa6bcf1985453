// The application object's services, its message filter, its log sink, and its start-up and
// shutdown on a project written by the demo project's folder writer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "MsgBoxTesting.h"
#include "diagclient/LogRec.h"
#include "qvtools/QV_Thread.h"
#include "platform/ui.h"
#include "vynor/App/AppTexts.h"
#include "vynor/PicFilter/PicAmlCelFilterView.h"
#include "vynor/PicFilter/PicTimeFilterView.h"
#include "vynor/PicFilter/VideoFilter.h"
#include "vynor/App/HtmlWnd.h"
#include "vynor/App/QV_HtmlFilter.h"
#include "vynor/App/RtLogSink.h"
#include "vynor/App/SharedRoutines.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Listen/AlarmCelWnd.h"
#include "vynor/Listen/ListenFilter.h"
#include "vynor/Listen/ListenWnd.h"
#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/Sy_Ma32/SysVar.h"
#include "vynor/Energy/PowerFilter.h"
#include "vynor/Energy/PowerMDI.h"
#include "vynor/Energy/BefQuelmView.h"
#include "vynor/Energy/BefSkript.h"
#include "vynor/Energy/VaterMDIView.h"
#include "vynor/Graph7/Graph7Filter.h"
#include "vynor/Fahrplan/FahrplanWnd.h"
#include "vynor/Fahrplan/FPMFilter.h"
#include "vynor/Graph7/Graph7View.h"
#include "vynor/Energy/ZustandView.h"
#include "vynor/Ew_Trend/EW_TrendWnd.h"
#include "vynor/MainFrame/BildTypMap.h"
#include "vynor/Archiv/ArchEditView.h"
#include "vynor/Archiv/QV_ArchEditFilter.h"
#include "vynor/MainFrame/KeyboardWnd.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/RGM/RezeptFilter.h"
#include "vynor/RGM/RezeptWnd.h"
#include "vynor/Rezeptur/RezepturBildView.h"
#include "vynor/Rezeptur/RezepturFilter.h"
#include "vynor/Screens/BildFilter.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Users/LoginView.h"

namespace {

using projekt_test::Display;
using projekt_test::RTRoot;

// The settings with terminal mode on, so that runtimes elsewhere on the machine do not count.
std::string Settings(const std::string& more = "") { return "[TERMINAL]\r\nCLIENT=1\r\n" + more; }

TEST(Vynor, SettingsTextsAreCutAndANullDefaultIsEmpty) {
  app_test::ProgramSettings settings("[DEFAULT]\r\nLONG=" + std::string(300, 'x') + "\r\n");
  EXPECT_EQ(CVynor::GetIniString(u"DEFAULT", u"MISSING", nullptr), CString(u""));
  EXPECT_EQ(CVynor::GetIniString(u"DEFAULT", u"MISSING", u"given"), CString(u"given"));
  EXPECT_EQ(CVynor::GetIniString(u"DEFAULT", u"LONG", nullptr).GetLength(), 259);
  EXPECT_TRUE(CVynor::WriteIniInt(u"DEFAULT", u"NUMBER", 42));
  EXPECT_EQ(CVynor::GetIniInt(u"DEFAULT", u"NUMBER", 0), 42);
}

TEST(Vynor, FunctionTypeNamesAndSchedulerViewsAreKeptOnce) {
  CVynorApp app;
  app.LoadFunctionTypeNames();
  app.LoadFunctionTypeNames();
  CString name;
  EXPECT_TRUE(app.GetFunctionTypeName(3, name));
  EXPECT_EQ(name, CString(u"Screen switch"));
  EXPECT_TRUE(app.GetFunctionTypeName(147, name));
  EXPECT_EQ(name, CString(u"Print Extended Trend diagram"));
  EXPECT_FALSE(app.GetFunctionTypeName(7, name));
  EXPECT_FALSE(app.GetFunctionTypeName(148, name));
  CStringList view;
  EXPECT_TRUE(app.RegisterSchedulerView(&view));
  EXPECT_FALSE(app.RegisterSchedulerView(&view));
  EXPECT_TRUE(app.UnregisterSchedulerView(&view));
  EXPECT_FALSE(app.UnregisterSchedulerView(&view));
  EXPECT_EQ(app.GetMainMember(), nullptr);
  EXPECT_TRUE(app.IsKindOf(RUNTIME_CLASS(CVynor)));
  EXPECT_STREQ(app.GetRuntimeClass()->m_lpszClassName, "CVynor");
}

TEST(Vynor, AnApplicationAfterAnEndedOneKeepsItsNestedMessageLoopsRunning) {
  { CVynorApp first; }
  EXPECT_TRUE(QV_CGlobalLockCounter::IsAppTerminating());
  CVynorApp second;
  EXPECT_FALSE(QV_CGlobalLockCounter::IsAppTerminating());
  EXPECT_TRUE(c_qvtoolsMultitasking(0, 0));
}

TEST(RtLogSink, TheRuntimesModulesFollowTheClientsAndItsFieldsAreNamed) {
  CRtLogSink sink;
  CStringArray names;
  sink.FillClientModules(names);
  ASSERT_EQ(names.GetSize(), 32);
  EXPECT_EQ(names[16], CString(u"Project"));
  EXPECT_EQ(names[20], CString(u"Histrorian"));
  EXPECT_EQ(names[31], CString(u"Kestrin"));
  CLogRec rec(0, 0, 0, 1, LOGREC_KINDOF{});
  sink.FillClientFields(&rec);
  EXPECT_EQ(rec.GetArrFields().GetSize(), 16);
  for (WORD wID = 1024; wID <= 1040; ++wID) EXPECT_EQ(rec.GetField(wID) != nullptr, wID != 1035) << wID;
}

TEST(VynorApp, TheFilterCountsInputMovesOfTenPixelsAndTurnsLeftClicksInRightOnes) {
  CVynorApp app;
  auto send = [&](UINT nMessage, int x, int y) {
    MSG msg{nullptr, nMessage, 0, MAKELPARAM(x, y), 0, {}};
    app.PreTranslateMessage(&msg);
    return msg.message;
  };
  const struct {
    int x, y;
    bool bActivity;
  } moves[] = {{9, 9, false}, {10, 0, true}, {19, 9, false}, {19, 10, true}, {0, 10, true}};
  for (const auto& m : moves) {
    const DWORD dwBefore = app.GetLastInputTick();
    while (GetTickCount() == dwBefore) Sleep(1);
    send(WM_MOUSEMOVE, m.x, m.y);
    EXPECT_EQ(app.GetLastInputTick() != dwBefore, m.bActivity) << m.x << "," << m.y;
  }
  app.SetRightClickMode(TRUE);
  EXPECT_EQ(send(WM_LBUTTONDOWN, 0, 0), static_cast<UINT>(WM_RBUTTONDOWN));
  EXPECT_EQ(send(WM_LBUTTONUP, 0, 0), static_cast<UINT>(WM_RBUTTONUP));
  EXPECT_FALSE(app.IsRightClickMode());
  EXPECT_EQ(send(WM_LBUTTONDOWN, 0, 0), static_cast<UINT>(WM_LBUTTONDOWN));
}

class VynorStart : public ::testing::Test {
 protected:
  // The end request of the loop that a main window leaves when it goes is taken back: the test
  // thread runs no loop of its own.
  static void TakeQuitRequest() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  // Closes the main window as the operator does.
  static void CloseMainWindow(CVynorApp& app) {
    if (app.m_pMainWnd) app.m_pMainWnd->SendMessage(WM_CLOSE);
    TakeQuitRequest();
  }

  Display m_display;
  RTRoot m_root;
};

TEST_F(VynorStart, ARefusedStartTellsWhyAndLeavesNothingBehind) {
  const struct {
    std::string settings;
    const char16_t* pszShown;
  } cases[] = {
      {Settings("[DEFAULT]\r\nDEFANWENDUNG30=P1\r\n"), u"No start project was found!"},
      {Settings("[VBF30]\r\nPATH=\\P1\\\r\n"), u"No start project was found!"},
      {Settings("[DEFAULT]\r\nLANGUAGE=GERMAN\r\n"), u"ERROR: 101"},
      {Settings("[DEFAULT]\r\nLANGUAGE=..\\RENGLISH\r\n"), u"ERROR: 101"},
  };
  for (const auto& c : cases) {
    app_test::ProgramSettings settings(c.settings);
    CVynorApp app;
    msgbox_test::Operator op(c.pszShown, nullptr, msgbox_test::PressKey(VK_RETURN));
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(op.found()) << c.settings;
    TakeQuitRequest();
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(app.GetMainMember(), nullptr);
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_TRUE(CProjektListe::Get().GetProjekte().empty());
    EXPECT_EQ(app.GetLangInst(), nullptr);
  }
}

TEST_F(VynorStart, TheStartProjectRunsWithTheMainWindowUntilTheShutdownTakesItApart) {
  ASSERT_TRUE(WriteProjectFolder(RTRoot::Demo()));
  app_test::ProgramSettings settings(Settings("[DEFAULT]\r\nDEFANWENDUNG30=P1\r\n[VBF30]\r\nPATH=\\P1\\\r\n"));
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  EXPECT_EQ(app.GetStartProjekt(), pProjekt);
  EXPECT_EQ(CProjektListe::Get().GetProjekte().size(), 1u);
  const VYN_STARTUPINFO* pInfo = app.GetStartupInfo();
  ASSERT_NE(pInfo, nullptr);
  EXPECT_EQ(pInfo->cAppKind, 2);
  EXPECT_NE(pInfo->hLangInst, nullptr);
  EXPECT_NE(pInfo->hOemInst, nullptr);
  EXPECT_EQ(pInfo->dwOemId, 0u);
  EXPECT_EQ(pInfo->dwLanguage, 1u);
  EXPECT_EQ(app.GetLibraryList().size(), 28u);
  // The standard, the notepad, the alarm and event list, the login, the keyboard and the HTML
  // screen types are built in; the frame windows create their screens through them.
  EXPECT_EQ(app.GetBildTypMap()->GetCount(), 22u);
  EXPECT_EQ(app.GetBildTypMap()->GetCreateFunc(BILD_TYPE_FAHRPLAN), &CFahrplanView::Create);
  EXPECT_EQ(app.GetBildTypMap()->GetFilterClass(BILD_TYPE_FAHRPLAN), RUNTIME_CLASS(CFPMFilter));
  EXPECT_EQ(app.GetBildTypMap()->GetCreateFunc(BILD_TYPE_GRAPH7), &CGraph7View::Create);
  EXPECT_EQ(app.GetBildTypMap()->GetFilterClass(BILD_TYPE_GRAPH7), RUNTIME_CLASS(CGraph7Filter));
  EXPECT_EQ(app.GetBildTypMap()->Lookup(BILD_TYPE_GRAPH7)->m_strName, CString(u"S7 Graph"));
  EXPECT_EQ(app.GetBildTypMap()->GetCreateFunc(BILD_TYPE_BEFQUELM), &CreateBefQuelmView);
  EXPECT_EQ(app.GetBildTypMap()->GetFilterClass(BILD_TYPE_BEFQUELM), RUNTIME_CLASS(CDQuelmParameter));
  EXPECT_EQ(app.GetBildTypMap()->Lookup(BILD_TYPE_BEFQUELM)->m_strName, CString(u"Scripting - Command input"));
  ASSERT_NE(FindBefSkriptTyp(BEFSKRIPT_TYPE_OSKO), nullptr);
  EXPECT_EQ(FindBefSkriptTyp(BEFSKRIPT_TYPE_OSKO)->m_strName, CString(u"OSKO-Befehl"));
  EXPECT_EQ(app.GetBildTypMap()->GetCreateFunc(BILD_TYPE_BEFEHL), &CreateSollMDIView);
  EXPECT_EQ(app.GetBildTypMap()->GetFilterClass(BILD_TYPE_BEFEHL), RUNTIME_CLASS(CSollMDIFilter));
  EXPECT_EQ(app.GetBildTypMap()->GetCreateFunc(BILD_TYPE_STATUS), &CreateStatMDIView);
  EXPECT_EQ(app.GetBildTypMap()->GetFilterClass(BILD_TYPE_STATUS), RUNTIME_CLASS(CStatMDIFilter));
  EXPECT_EQ(app.GetBildTypMap()->GetCreateFunc(BILD_TYPE_RGM), &CreateRgmScreen);
  EXPECT_EQ(app.GetBildTypMap()->GetFilterClass(BILD_TYPE_RGM), RUNTIME_CLASS(CRezeptFilter));
  EXPECT_EQ(app.GetBildTypMap()->Lookup(BILD_TYPE_RGM)->m_strName, CString(u"Recipegroup Manager"));
  EXPECT_EQ(app.GetBildTypMap()->GetCreateFunc(BILD_TYPE_REZEPTUR), &CreateRecipeScreen);
  EXPECT_EQ(app.GetBildTypMap()->GetFilterClass(BILD_TYPE_REZEPTUR), RUNTIME_CLASS(CRezepturFilter));
  EXPECT_EQ(app.GetBildTypMap()->GetCreateFunc(BILD_TYPE_ARCHEDIT), &CreateArchEditView);
  EXPECT_EQ(app.GetBildTypMap()->GetFilterClass(BILD_TYPE_ARCHEDIT), RUNTIME_CLASS(QV_CArchEditFilter));
  EXPECT_EQ(app.GetBildTypMap()->GetCreateFunc(CEW_TrendWnd::kScreenType), &CEW_TrendWnd::Create);
  EXPECT_EQ(app.GetBildTypMap()->GetFilterClass(CEW_TrendWnd::kScreenType), RUNTIME_CLASS(CDiagram));
  EXPECT_EQ(app.GetBildTypMap()->GetCreateFunc(BILD_TYPE_NOTIZ), &CreateNotizScreen);
  EXPECT_EQ(app.GetBildTypMap()->GetFilterClass(BILD_TYPE_NOTIZ), RUNTIME_CLASS(CListenFilter));
  EXPECT_EQ(app.GetBildTypMap()->GetCreateFunc(BILD_TYPE_ALARMLISTE), &CreateAlarmListScreen);
  EXPECT_EQ(app.GetBildTypMap()->GetFilterClass(BILD_TYPE_ALARMLISTE), RUNTIME_CLASS(QV_CAmlFilter));
  EXPECT_EQ(app.GetBildTypMap()->GetCreateFunc(BILD_TYPE_CELLISTE), &CreateCelListScreen);
  EXPECT_EQ(app.GetBildTypMap()->GetFilterClass(BILD_TYPE_CELLISTE), RUNTIME_CLASS(QV_CCelFilter));
  EXPECT_EQ(app.GetBildTypMap()->GetCreateFunc(BILD_TYPE_LOGIN), &CreateLoginScreen);
  EXPECT_EQ(app.GetBildTypMap()->GetCreateFunc(static_cast<WORD>(BILD_TYPE_HTML)), &CreateHtmlScreen);
  EXPECT_EQ(app.GetBildTypMap()->GetFilterClass(static_cast<WORD>(BILD_TYPE_HTML)), RUNTIME_CLASS(QV_CHtmlFilter));
  EXPECT_EQ(app.GetBildTypMap()->GetCreateFunc(0), &CreateStandardScreen);
  EXPECT_EQ(app.GetBildTypMap()->GetFilterClass(0), RUNTIME_CLASS(CBildFilter));
  EXPECT_EQ(app.GetBildTypMap()->GetCreateFunc(BILD_TYPE_KEYBOARD), &CreateKeyboardScreen);
  EXPECT_EQ(app.GetBildTypMap()->GetFilterClass(BILD_TYPE_KEYBOARD), RUNTIME_CLASS(QV_CKeyboardFilter));
  // The filter screens and the video screen type, which opens no window.
  EXPECT_EQ(app.GetBildTypMap()->GetCreateFunc(BILD_TYPE_ZEITFILTER), &CreateTimeFilterScreen);
  EXPECT_EQ(app.GetBildTypMap()->GetFilterClass(BILD_TYPE_ZEITFILTER), RUNTIME_CLASS(CPicTimeFilter));
  EXPECT_EQ(app.GetBildTypMap()->GetFilterClass(BILD_TYPE_VIDEO), RUNTIME_CLASS(CVideoFilter));
  EXPECT_EQ(app.GetBildTypMap()->GetCreateFunc(BILD_TYPE_AMLFILTER), &CreateAmlFilterScreen);
  EXPECT_EQ(app.GetBildTypMap()->GetFilterClass(BILD_TYPE_AMLFILTER), RUNTIME_CLASS(CPicAmlFilter));
  EXPECT_EQ(app.GetBildTypMap()->GetCreateFunc(BILD_TYPE_CELFILTER), &CreateCelFilterScreen);
  EXPECT_EQ(app.GetBildTypMap()->GetFilterClass(BILD_TYPE_CELFILTER), RUNTIME_CLASS(CPicCelFilter));
  EXPECT_EQ(app.GetBildTypMap()->GetCreateFunc(BILD_TYPE_POWERMDI), &CreatePowerMDI);
  EXPECT_EQ(app.GetBildTypMap()->GetFilterClass(BILD_TYPE_POWERMDI), RUNTIME_CLASS(CPowerFilter));
  EXPECT_EQ(app.GetBildTypMap()->Lookup(BILD_TYPE_POWERMDI)->m_strName, CString(u"Commands"));
  EXPECT_EQ(app.GetBildTypMap()->GetCreateFunc(BILD_TYPE_ZUSTAND), &ZustandViewCreate);
  EXPECT_EQ(app.GetBildTypMap()->GetFilterClass(BILD_TYPE_ZUSTAND), RUNTIME_CLASS(CZustPara));
  EXPECT_EQ(app.GetBildTypMap()->Lookup(BILD_TYPE_ZUSTAND)->m_strName, CString(u"Status protocol"));
  EXPECT_EQ(app.GetBildTypMap()->GetCreateFunc(BILD_TYPE_VIDEO)(nullptr, TemplateRecord{}, nullptr, nullptr), nullptr);
  CString keyboard;
  EXPECT_TRUE(keyboard.LoadString(IDS_SCREEN_TYPE_FIRST + BILD_TYPE_KEYBOARD));
  EXPECT_EQ(app.GetBildTypMap()->Lookup(BILD_TYPE_KEYBOARD)->m_strName, keyboard);
  EXPECT_EQ(GetMonitorRTMap().GetBildTypMap(), app.GetBildTypMap());
  EXPECT_EQ(std::u16string(AfxGetAppName()), u"vynOr");

  CMainFrame* pFrame = app.GetMainFrame();
  ASSERT_NE(pFrame, nullptr);
  EXPECT_TRUE(pFrame->IsWindowVisible());
  CString title;
  pFrame->GetWindowText(title);
  EXPECT_EQ(title, CString(u"vynOr"));
  EXPECT_EQ(pFrame->SendMessage(WM_MAINFRM_GET_PROJEKT), reinterpret_cast<LRESULT>(pProjekt));
  pFrame->OnCycleTimer();
  EXPECT_EQ(pFrame->GetTickCounter(), 1u);

  CloseMainWindow(app);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_EQ(app.GetMainMember(), nullptr);
  EXPECT_TRUE(CProjektListe::Get().GetProjekte().empty());
  EXPECT_EQ(app.GetStartupInfo()->dwTerminating, 1u);
  EXPECT_EQ(app.GetLangInst(), nullptr);
  EXPECT_EQ(app.GetBildTypMap(), nullptr);
  EXPECT_EQ(GetMonitorRTMap().GetBildTypMap(), nullptr);
}

TEST_F(VynorStart, TheMainFrameSizeNeedsBothSettings) {
  ASSERT_TRUE(WriteProjectFolder(RTRoot::Demo()));
  const struct {
    const char* pszSize;
    int cx, cy;
  } cases[] = {{"RT_CXMAINFRAME=800\r\nRT_CYMAINFRAME=0\r\n", 800, 600},
               {"RT_CXMAINFRAME=1024\r\nRT_CYMAINFRAME=768\r\n", 1024, 768}};
  for (const auto& c : cases) {
    app_test::ProgramSettings settings(
        Settings("[DEFAULT]\r\nDEFANWENDUNG30=P1\r\n" + std::string(c.pszSize) + "[VBF30]\r\nPATH=\\P1\\\r\n"));
    CVynorApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.GetScreenWidth(), c.cx);
    EXPECT_EQ(app.GetScreenHeight(), c.cy);
    CloseMainWindow(app);
    app.ExitInstance();
  }
}

}  // namespace

TEST(VynorSysMath, TheRunningTimeCountsFromTheApplicationsStart) {
  CVynorApp app;
  std::unique_ptr<CSysVar> running(CreateSysVar(nullptr, 184, nullptr, nullptr));
  ASSERT_TRUE(running);
  EXPECT_LE(GetTickCount64() - app.GetStartTick(), 60000u);
  EXPECT_TRUE(running->Update(nullptr));
  QV_CVariant value;
  running->GetValue(value);
  EXPECT_LT(value.ulVal, 60u);
}
