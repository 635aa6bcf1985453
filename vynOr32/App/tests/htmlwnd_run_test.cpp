// The HTML screen on the running demo: the help viewer shows a context id's page in
// "HTML-Help", addresses complete against the project's folders, links of the search pane
// open in the navigation pane, and the recent addresses are kept in the project's settings.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "platform/kernel_paths.h"
#include "platform/ui.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/App/ChmHelp.h"
#include "vynor/App/ExploreWnd.h"
#include "vynor/App/HelpViewer.h"
#include "vynor/App/HtmlWnd.h"
#include "vynor/App/QV_HtmlFilter.h"
#include "vynor/App/VynorApp.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Screens/SchablonenWnd.h"

namespace {

using projekt_test::Display;
using projekt_test::RTRoot;

std::string U8(const CString& text) { return vyn::Utf16ToUtf8(std::u16string_view(text.GetString(), text.GetLength())); }

class HtmlRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteProjectFolder(MakeDemoProject(u"\\DEMO\\")));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", u"\\DEMO\\"));
    ASSERT_TRUE(m_app.InitInstance());
    m_pProjekt = m_app.GetMainMember();
    ASSERT_NE(m_pProjekt, nullptr);
  }
  void TearDown() override {
    if (m_app.m_pMainWnd) m_app.m_pMainWnd->SendMessage(WM_CLOSE);
    app_test::TakeQuitRequest();
    EXPECT_EQ(m_app.ExitInstance(), 0);
  }

  static CHtmlWnd* HelpScreen() {
    for (const auto& [nMonitor, pMonitor] : GetMonitorRTMap().GetMonitors())
      if (auto* pView = dynamic_cast<CHtmlWnd*>(pMonitor->FindView(nullptr, kHtmlHelpScreen))) return pView;
    return nullptr;
  }
  CHtmlWnd* OpenHelpScreen() {
    GetMonitorRTMap().OpenBildInFrame(0, kHtmlHelpScreen, m_pProjekt, nullptr, nullptr);
    app_test::Pump();
    return HelpScreen();
  }
  CString ListsFile(LPCWSTR pszFile) const {
    CString path;
    m_pProjekt->MakeFilePath(path, ProjektDir::Lists, nullptr);
    return QV_FileSystem::AppendWildcard(path + u"\\" + m_pProjekt->GetListsFolder(), pszFile);
  }
  void WriteListsFile(LPCWSTR pszFile, const char* pszText) const {
    const CString path = ListsFile(pszFile);
    QV_FileSystem::MakePath(path.Left(path.ReverseFind(u'\\') + 1));
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
    file.Write(pszText, static_cast<UINT>(strlen(pszText)));
  }
  void ApplyFilter(CHtmlWnd* pView, LPCWSTR pszSearch, LPCWSTR pszBrowse) {
    QV_CHtmlFilter filter(m_pProjekt);
    filter.m_strSearch = pszSearch;
    filter.m_strBrowse = pszBrowse;
    pView->SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&filter));
    app_test::Pump();
  }
  static COLORREF PanePixel(CWebBrowser2& pane, int x, int y) {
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
  ASSERT_TRUE(app_test::PumpUntil([&] {
    CHtmlWnd* pView = HelpScreen();
    return pView != nullptr && pView->GetBrowsePane() != nullptr &&
           U8(pView->GetBrowsePane()->get_LocationURL()) == page;
  }));
  CHtmlWnd* pView = HelpScreen();
  EXPECT_EQ(U8(pView->GetBrowseAddress()), page);
  EXPECT_EQ(U8(pView->GetSearchPane()->get_LocationURL()), "about:blank");
  // Page 2 has a green background (the pane's top: the keyboard screen covers its foot).
  EXPECT_EQ(PanePixel(*pView->GetBrowsePane(), 5, 5), RGB(0x00, 0xa0, 0x50));
  EXPECT_EQ(PanePixel(*pView->GetBrowsePane(), 190, 70), RGB(0x00, 0xa0, 0x50));
  EXPECT_EQ(CExploreWnd::GetCount(), 0u);
}

}  // namespace
