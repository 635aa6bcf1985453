// The HTML screen on the running demo: the help viewer shows a context id's page in
// "HTML-Help", addresses complete against the project's folders, links of the search pane
// open in the navigation pane, and the recent addresses are kept in the project's settings.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "../../MainFrame/tests/DialogTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "platform/afx_propsheet.h"
#include "platform/kernel_paths.h"
#include "platform/ui.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/App/AppTexts.h"
#include "vynor/App/ChmHelp.h"
#include "vynor/App/ExploreWnd.h"
#include "vynor/App/HelpViewer.h"
#include "vynor/App/HtmlWnd.h"
#include "vynor/App/QV_HtmlFilter.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Dynele32/EleBin.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Screens/SchablonenWnd.h"

namespace {

using projekt_test::Display;
using projekt_test::RTRoot;

// Passes the length explicitly, and gives the comparisons plain UTF-8 strings that a failed check
// prints readably.
std::string U8(const CString& text) { return vyn::Utf16ToUtf8(std::u16string_view(text.GetString(), text.GetLength())); }

// SetUp writes the project that Project() returns and starts the application on it. The helpers
// then put pages into the lists folder, hand filters to the screen and read back what its panes
// show. A derived fixture overrides Project() to run on a different set of screens; SetUp runs
// after construction, so the override is reached.
class HtmlRun : public ::testing::Test {
 protected:
  // The start screen opens no further screen, which would cover the help screen's panes.
  virtual CDemoProject Project() {
    CDemoProject demo = MakeDemoProject(u"\\DEMO\\");
    // Relies on the start screen being the first entry of the demo's screen list.
    demo.screens.front().dwOpenFunction = 0;
    return demo;
  }
  void SetUp() override {
    // The project folder and the settings naming it must be on disk before InitInstance, which
    // opens the project from them.
    ASSERT_TRUE(WriteProjectFolder(Project()));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", u"\\DEMO\\"));
    ASSERT_TRUE(m_app.InitInstance());
    m_pProjekt = m_app.GetMainMember();
    ASSERT_NE(m_pProjekt, nullptr);
  }
  void TearDown() override {
    app_test::CloseApp(m_app);
  }

  // Searches anew on each call and returns null while the screen is not open, so a wait can use it
  // both for the screen's appearance and for its closing.
  static CHtmlWnd* HelpScreen() {
    for (const auto& [nMonitor, pMonitor] : GetMonitorRTMap().GetMonitors())
      if (auto* pView = dynamic_cast<CHtmlWnd*>(pMonitor->FindView(nullptr, kHtmlHelpScreen))) return pView;
    return nullptr;
  }
  // Returns null if the screen is not there after one pump, so callers assert the result before
  // using it.
  CHtmlWnd* OpenHelpScreen() {
    GetMonitorRTMap().OpenBildInFrame(0, kHtmlHelpScreen, m_pProjekt, nullptr, nullptr);
    app_test::Pump();
    return HelpScreen();
  }
  // Joins the project's lists directory, its lists folder and the file name. An empty name gives
  // the folder itself with a trailing backslash, which is also what an empty address completes to.
  CString ListsFile(LPCWSTR pszFile) const {
    CString path;
    m_pProjekt->MakeFilePath(path, ProjektDir::Lists, nullptr);
    return QV_FileSystem::AppendWildcard(path + u"\\" + m_pProjekt->GetListsFolder(), pszFile);
  }
  // A failed ASSERT_TRUE leaves only this helper; the calling test carries on and fails later at
  // its own wait.
  void WriteListsFile(LPCWSTR pszFile, const char* pszText) const {
    const CString path = ListsFile(pszFile);
    // Cutting after the last backslash keeps that backslash and drops the file name, so only
    // folders are created.
    QV_FileSystem::MakePath(path.Left(path.ReverseFind(u'\\') + 1));
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
    file.Write(pszText, static_cast<UINT>(strlen(pszText)));
  }
  void ApplyFilter(CHtmlWnd* pView, LPCWSTR pszSearch, LPCWSTR pszBrowse) {
    QV_CHtmlFilter filter(m_pProjekt);
    filter.m_strSearch = pszSearch;
    filter.m_strBrowse = pszBrowse;
    // The filter lives on this stack frame, which is enough because SendMessage returns only after
    // the view has handled it. The page may load later still, so callers wait for the pane's
    // address.
    pView->SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&filter));
    app_test::Pump();
  }
  static COLORREF PanePixel(CWebBrowser2& pane, int x, int y) {
    // Paints what is still pending first; otherwise the pixel could belong to the previous page.
    // The point is in the pane's client coordinates.
    pane.UpdateWindow();
    HDC dc = ::GetDC(pane.GetSafeHwnd());
    const COLORREF color = ::GetPixel(dc, x, y);
    ::ReleaseDC(pane.GetSafeHwnd(), dc);
    return color;
  }

  Display m_display;
  RTRoot m_root;
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
  CVynorApp m_app;
  CProjektRT* m_pProjekt = nullptr;
};

TEST_F(HtmlRun, AContextIdShowsItsPageInTheHtmlHelpScreen) {
  CHelpViewer* pViewer = m_pProjekt->GetHelpViewer();
  ASSERT_NE(pViewer, nullptr);
  ASSERT_TRUE(pViewer->ShowContext(u"Demo", 2));
  const std::string page = U8(ChmProjectFolder(u"DEMO") + u"Demo\\page2.htm");
  // ShowContext returns before the page is shown, and the screen and its panes may appear only
  // while messages are pumped, hence the null checks in the condition.
  ASSERT_TRUE(app_test::PumpUntil([&] {
    CHtmlWnd* pView = HelpScreen();
    return pView != nullptr && pView->GetBrowsePane() != nullptr &&
           U8(pView->GetBrowsePane()->get_LocationURL()) == page;
  }));
  CHtmlWnd* pView = HelpScreen();
  EXPECT_EQ(U8(pView->GetBrowseAddress()), page);
  // Help uses the navigation pane only; the search pane stays on its blank page.
  EXPECT_EQ(U8(pView->GetSearchPane()->get_LocationURL()), "about:blank");
  // Page 2 has a green background.
  EXPECT_EQ(PanePixel(*pView->GetBrowsePane(), 5, 5), RGB(0x00, 0xa0, 0x50));
  // A second point far from the corner shows that the background fills the pane.
  EXPECT_EQ(PanePixel(*pView->GetBrowsePane(), 190, 70), RGB(0x00, 0xa0, 0x50));
  // The project has an "HTML-Help" screen, so no separate browser window may open.
  EXPECT_EQ(CExploreWnd::GetCount(), 0u);
}

TEST_F(HtmlRun, AnElementsHelpShowsItsContextOrItsPage) {
  CHelpViewer* pViewer = m_pProjekt->GetHelpViewer();
  CEleBin element;
  EXPECT_FALSE(pViewer->ShowObjectHelp(nullptr));
  // An element without a help file is refused just as a null one is.
  EXPECT_FALSE(pViewer->ShowObjectHelp(&element));
  element.m_strHelpFile = u"Demo";
  const CString folder = ChmProjectFolder(u"DEMO") + u"Demo\\";
  // A numeric topic is taken as a context id, so "1" finds page1.htm through the help file; any
  // other topic is a page name, so "page2" becomes page2.htm.
  struct Fall {
    const char16_t* topic;
    const char16_t* page;
  } const faelle[] = {{u"1", u"page1.htm"}, {u"page2", u"page2.htm"}};
  for (const Fall& fall : faelle) {
    element.m_strHelpTopic = fall.topic;
    ASSERT_TRUE(pViewer->ShowObjectHelp(&element));
    ASSERT_TRUE(app_test::PumpUntil([&] {
      CHtmlWnd* pView = HelpScreen();
      return pView != nullptr && pView->GetBrowsePane()->get_LocationURL() == folder + fall.page;
    })) << vyn::Utf16ToUtf8(fall.topic);
  }
}

TEST_F(HtmlRun, AddressesCompleteAgainstTheHelpAndListsFolders) {
  CString help;
  m_pProjekt->MakeFilePath(help, ProjektDir::Help, nullptr);
  // Set before the table is built: the sub-folder becomes part of every completed help file
  // address, here the help folder's "de".
  m_pProjekt->GetHelpViewer()->SetSubFolder(u"de");
  const CString helpPath = QV_FileSystem::AppendWildcard(help, u"de");
  struct Fall {
    const char16_t* text;
    CString address;
  } const faelle[] = {
      {u"Manual.chm::/intro.htm", u"ms-its:" + helpPath + u"\\Manual.chm::/intro.htm"},
      {u"Manual.CHM::\\intro.htm", u"ms-its:" + helpPath + u"\\Manual.CHM::/intro.htm"},
      {u"ms-its:\\x\\Manual.chm::/intro.htm", u"ms-its:\\x\\Manual.chm::/intro.htm"},
      {u"www.example.com", u"www.example.com"},
      {u"Http://host/", u"Http://host/"},
      {u"https://host/", u"https://host/"},
      {u"About:blank", u"About:blank"},
      {u"C:\\x.htm", u"C:\\x.htm"},
      {u"\\server\\x.htm", u"\\server\\x.htm"},
      {u"\\x.htm", u"\\x.htm"},
      {u"report.htm", ListsFile(u"report.htm")},
      {u"", ListsFile(u"")},
  };
  for (const Fall& fall : faelle) {
    // CompleteAddress changes its argument in place, so each case works on a copy.
    CString text = fall.text;
    CHtmlWnd::CompleteAddress(m_pProjekt, text);
    EXPECT_EQ(U8(text), U8(fall.address)) << vyn::Utf16ToUtf8(fall.text);
  }
  EXPECT_EQ(U8(ListsFile(u"")).back(), '\\');
}

TEST_F(HtmlRun, SearchPaneLinksOpenInTheNavigationPaneAndTheHistoriesAreKept) {
  // With no margin and a block link 20 pixels high, the click at (5, 5) below is sure to hit the
  // link. Its relative target resolves to the lists folder, beside this page.
  WriteListsFile(u"results.htm",
                 "<body style=\"margin:0\"><a href=\"target.htm\" style=\"display:block;height:20px\">t</a></body>");
  WriteListsFile(u"target.htm", "<p>target</p>");
  WriteListsFile(u"engine.htm", "<p>engine</p>");
  const CString engine = ListsFile(u"engine.htm");
  // The engines must be in the settings before the screen opens and fills its search box. One
  // named engine replaces the built-in ones, so the box starts with a single item.
  m_pProjekt->WriteProfileInt(kHtmlEnginesSection, u"Engines", 1, FALSE);
  m_pProjekt->WriteProfileString(kHtmlEnginesSection, u"URL0", engine, FALSE);
  CHtmlWnd* pView = OpenHelpScreen();
  ASSERT_NE(pView, nullptr);
  CComboBox* pSearchBox = pView->GetSearchBox();
  CComboBox* pAddressBox = pView->GetAddressBox();
  ASSERT_TRUE(pSearchBox != nullptr && pAddressBox != nullptr && pView->GetSearchPane() != nullptr);
  ASSERT_EQ(pSearchBox->GetCount(), 1);  // the engine

  // The same search twice leaves one item at the top; "about:" addresses are never kept.
  const CString results = ListsFile(u"results.htm");
  for (int i = 0; i < 2; ++i) {
    ApplyFilter(pView, u"results.htm", u"about:blank");
    ASSERT_TRUE(app_test::PumpUntil([&] { return pView->GetSearchPane()->get_LocationURL() == results; }));
  }
  // One engine plus one search: the repeated search added nothing.
  ASSERT_EQ(pSearchBox->GetCount(), 2);
  CString item;
  pSearchBox->GetLBText(0, item);
  EXPECT_EQ(U8(item), U8(results));
  // FindStringExact returns a negative index when no item matches.
  EXPECT_LT(pAddressBox->FindStringExact(-1, u"about:blank"), 0);
  // Searching the engine's address leaves it where it is.
  ApplyFilter(pView, engine, u"");
  ASSERT_TRUE(app_test::PumpUntil([&] { return pView->GetSearchPane()->get_LocationURL() == engine; }));
  // The engine is still at index 1, below the results page, although it was searched last; an
  // ordinary address would have moved to the top.
  pSearchBox->GetLBText(1, item);
  EXPECT_EQ(U8(item), U8(engine));
  EXPECT_EQ(pSearchBox->GetCount(), 2);

  // A link of the result page opens in the navigation pane; the search pane keeps its page.
  ApplyFilter(pView, u"results.htm", u"about:blank");
  // The previous step left the engine's page in the search pane, so the page with the link must be
  // back before the click.
  ASSERT_TRUE(app_test::PumpUntil([&] { return pView->GetSearchPane()->get_LocationURL() == results; }));
  POINT at{5, 5};
  pView->GetSearchPane()->ClientToScreen(&at);
  vyn::InjectPointer(at, MOUSEEVENTF_LEFTDOWN);
  vyn::InjectPointer(at, MOUSEEVENTF_LEFTUP);
  const CString target = ListsFile(u"target.htm");
  ASSERT_TRUE(app_test::PumpUntil([&] { return pView->GetBrowsePane()->get_LocationURL() == target; }));
  EXPECT_EQ(pView->GetSearchPane()->get_LocationURL(), results);
  pAddressBox->GetLBText(0, item);
  EXPECT_EQ(U8(item), U8(target));

  // A typed address confirmed with Return (the box is asked for its drop state) searches.
  WriteListsFile(u"typed.htm", "<p>typed</p>");
  pSearchBox->SetWindowText(u"typed.htm");
  // Injected keys go to the window with the focus, so the box needs it before Return.
  pSearchBox->SetFocus();
  vyn::InjectKey(VK_RETURN, true);
  vyn::InjectKey(VK_RETURN, false);
  const CString typed = ListsFile(u"typed.htm");
  ASSERT_TRUE(app_test::PumpUntil([&] { return pView->GetSearchPane()->get_LocationURL() == typed; }))
      << U8(pView->GetSearchPane()->get_LocationURL());
  pAddressBox->SetWindowText(u"results.htm");
  // Asking for the drop state directly has the same effect as Return. The address is handled
  // within the call, so the pane can be checked without a wait.
  pAddressBox->SendMessage(CB_GETDROPPEDSTATE);
  EXPECT_EQ(U8(pView->GetBrowsePane()->get_LocationURL()), U8(results));
  pAddressBox->SetWindowText(u"target.htm");
  pAddressBox->SendMessage(CB_GETDROPPEDSTATE);
  EXPECT_EQ(U8(pView->GetBrowsePane()->get_LocationURL()), U8(target));

  // Closing the screen saves the histories, the engines left out.
  pView->CloseFrame();
  ASSERT_TRUE(app_test::PumpUntil([&] { return HelpScreen() == nullptr; }));
  CString saved;
  // The newest search comes first: typed.htm, then results.htm. The engine's page was searched as
  // well but is not written, so URL2 is empty.
  m_pProjekt->GetProfileString(saved, kHtmlSearchSection, u"URL0", u"", FALSE);
  EXPECT_EQ(U8(saved), U8(typed));
  m_pProjekt->GetProfileString(saved, kHtmlSearchSection, u"URL1", u"", FALSE);
  EXPECT_EQ(U8(saved), U8(results));
  m_pProjekt->GetProfileString(saved, kHtmlSearchSection, u"URL2", u"", FALSE);
  EXPECT_EQ(U8(saved), "");
  // target.htm was visited, then results.htm, then target.htm again, which puts it back at the
  // top.
  m_pProjekt->GetProfileString(saved, kHtmlBrowseSection, u"URL0", u"", FALSE);
  EXPECT_EQ(U8(saved), U8(target));
}

TEST_F(HtmlRun, AHelpFilePageOpensThroughItsAddress) {
  CHtmlWnd* pView = OpenHelpScreen();
  ASSERT_NE(pView, nullptr);
  ApplyFilter(pView, u"", u"Demo.chm::/page1.htm");
  CString help;
  m_pProjekt->MakeFilePath(help, ProjektDir::Help, nullptr);
  // No sub-folder is set here, so the empty name only adds the trailing backslash to the help
  // folder.
  const CString address = u"ms-its:" + QV_FileSystem::AppendWildcard(help, u"") + u"Demo.chm::/page1.htm";
  ASSERT_TRUE(app_test::PumpUntil([&] { return pView->GetBrowsePane()->get_LocationURL() == address; }))
      << U8(pView->GetBrowsePane()->get_LocationURL());
  // Page 1 is white where page 2 is green, so the pixel tells the two pages apart.
  EXPECT_EQ(PanePixel(*pView->GetBrowsePane(), 190, 70), RGB(255, 255, 255));
  // A page the help file does not hold, or one outside it, keeps the page shown.
  for (LPCWSTR pszOther : {u"Demo.chm::/missing.htm", u"Demo.chm::/../page1.htm"}) {
    ApplyFilter(pView, u"", pszOther);
    // There is no change to wait for, so a further pump gives a wrong navigation the chance to
    // happen before the check.
    app_test::Pump();
    EXPECT_EQ(U8(pView->GetBrowsePane()->get_LocationURL()), U8(address)) << vyn::Utf16ToUtf8(pszOther);
  }

  // A filter of another kind is an empty one: both addresses become the lists folder.
  CBildFilter other(m_pProjekt);
  pView->SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&other));
  ASSERT_TRUE(app_test::PumpUntil([&] { return pView->GetBrowseAddress() == ListsFile(u""); }));
  EXPECT_EQ(U8(pView->GetSearchAddress()), U8(ListsFile(u"")));
  // Only the remembered addresses change; the pane still shows the help page.
  EXPECT_EQ(U8(pView->GetBrowsePane()->get_LocationURL()), U8(address));

}

TEST_F(HtmlRun, TheFilterCommandEditsTheFilterSavesTheEnginesAndAppliesIt) {
  WriteListsFile(u"results.htm", "<p>results</p>");
  CHtmlWnd* pView = OpenHelpScreen();
  ASSERT_NE(pView, nullptr);
  CString caption;
  // The script has to be in place before the command is sent, because SendMessage does not return
  // until the sheet is closed.
  mainframe_test::Script script({[&] {
    // The runtime's own sheet, with its OK and Cancel beside the page.
    auto* pSheet = dynamic_cast<CvynOrSheet*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
    ASSERT_NE(pSheet, nullptr);
    ASSERT_NE(pSheet->GetDlgItem(IDOK), nullptr);
    pSheet->GetWindowText(caption);
    pSheet->GetActivePage()->SetDlgItemText(IDC_HTML_SEARCH, u"results.htm");
    pSheet->PressButton(PSBTN_OK);
  }});
  pView->SendMessage(WM_COMMAND, ID_HTML_FILTER);
  EXPECT_EQ(U8(caption), "Filter");
  const CString results = ListsFile(u"results.htm");
  ASSERT_TRUE(app_test::PumpUntil([&] { return pView->GetSearchPane()->get_LocationURL() == results; }))
      << U8(pView->GetSearchPane()->get_LocationURL());
  // The project named no engines: the built-in ones are saved.
  EXPECT_EQ(m_pProjekt->GetProfileInt(kHtmlEnginesSection, u"Engines", 0, FALSE), 4);
  CString engine;
  // Entries count from URL0, so URL3 is the last of the four.
  m_pProjekt->GetProfileString(engine, kHtmlEnginesSection, u"URL3", u"", FALSE);
  EXPECT_EQ(U8(engine), "about:blank");
}

// Without an "HTML-Help" screen the help page shows in a browser window of its own.
class HtmlRunWithoutHelpScreen : public HtmlRun {
 protected:
  // Called by the inherited SetUp before the application starts. It begins from the unchanged
  // demo, so the start screen keeps its open function here.
  CDemoProject Project() override {
    CDemoProject demo = MakeDemoProject(u"\\DEMO\\");
    std::erase_if(demo.screens, [](const CDemoScreen& screen) { return screen.name == kHtmlHelpScreen; });
    return demo;
  }
};

TEST_F(HtmlRunWithoutHelpScreen, TheHelpPageShowsInAnExploreWindowThatTheNextHelpCloses) {
  CHelpViewer* pViewer = m_pProjekt->GetHelpViewer();
  ASSERT_TRUE(pViewer->ShowContext(u"Demo", 2));
  ASSERT_TRUE(app_test::PumpUntil([&] { return CExploreWnd::GetCount() == 1; }));
  CExploreWnd* pExplore = CExploreWnd::FindOf(m_pProjekt);
  ASSERT_NE(pExplore, nullptr);
  CString klass;
  ::GetClassName(pExplore->GetSafeHwnd(), klass.GetBuffer(32), 32);
  // ReleaseBuffer sets the string's length from the terminator that GetClassName wrote; U8 relies
  // on that length.
  klass.ReleaseBuffer();
  EXPECT_EQ(U8(klass), "Explore");
  EXPECT_EQ(U8(pExplore->GetPane().get_LocationURL()), U8(ChmProjectFolder(u"DEMO") + u"Demo\\page2.htm"));
  EXPECT_EQ(PanePixel(pExplore->GetPane(), 5, 5), RGB(0x00, 0xa0, 0x50));
  // Showing the next page closes the window first.
  ASSERT_TRUE(pViewer->ShowContext(u"Demo", 1));
  // pExplore must not be used any more, since its window is closed, so the window is looked up
  // again. The count alone would prove nothing, as it was 1 before too; the address shows that the
  // new page has arrived.
  ASSERT_TRUE(app_test::PumpUntil([&] {
    CExploreWnd* pNow = CExploreWnd::FindOf(m_pProjekt);
    return CExploreWnd::GetCount() == 1 && pNow != nullptr &&
           pNow->GetPane().get_LocationURL() == ChmProjectFolder(u"DEMO") + u"Demo\\page1.htm";
  }));
}

}  // namespace
