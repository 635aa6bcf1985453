// The help viewer on the running demo: a context id of "Demo.chm" resolves to its page in the
// project's own unpack folder, another project's unpacked pages stay, and the user-interface
// thread keeps running while the help file unpacks.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "platform/kernel_paths.h"
#include "platform/ui.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/App/ChmHelp.h"
#include "vynor/App/HelpViewer.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

using projekt_test::Display;
using projekt_test::RTRoot;

class HelpRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteProjectFolder(MakeDemoProject(u"\\DEMO\\")));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", u"\\DEMO\\"));
  }
  Display m_display;
  RTRoot m_root;
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
};

TEST_F(HelpRun, AContextIdShowsItsPageFromTheProjectsUnpackFolder) {
  const CString other = ChmProjectFolder(u"Other");
  QV_FileSystem::MakePath(other);
  CFile page;
  ASSERT_TRUE(page.Open(other + u"kept.htm", CFile::modeCreate | CFile::modeWrite));
  page.Close();

  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  CHelpViewer* pViewer = pProjekt->GetHelpViewer();
  ASSERT_NE(pViewer, nullptr);
  EXPECT_TRUE(pViewer->ShowContext(u"Demo", 2));
  CChmHelp& help = pViewer->GetEngine();
  // The page arrives through the message loop, which keeps running meanwhile.
  const CString expected = ChmProjectFolder(u"DEMO") + u"Demo\\page2.htm";
  ASSERT_TRUE(app_test::PumpUntil([&] { return !help.IsUnpacking() && help.GetPage() == expected; },
                                  std::chrono::seconds(20)))
      << help.GetUnpackResult() << " " << vyn::Utf16ToUtf8(help.GetPage().GetString());
  EXPECT_TRUE(QV_FileSystem::FileExists(expected));
  EXPECT_TRUE(QV_FileSystem::FileExists(other + u"kept.htm"));
  // An id that the help file does not know shows nothing.
  EXPECT_TRUE(pViewer->ShowContext(u"Demo", 77));
  ASSERT_TRUE(app_test::PumpUntil([&] { return !help.IsUnpacking() && help.GetUnpackResult() == -2; }));

  app_test::CloseApp(app);
  EXPECT_FALSE(QV_FileSystem::DirectoryExists(ChmProjectFolder(u"DEMO")));
  EXPECT_TRUE(QV_FileSystem::FileExists(other + u"kept.htm"));
}

}  // namespace
