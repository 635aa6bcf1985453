// The printer of a table's values: none without page settings, the platform's PDF printer by
// the page settings' printer kind, and the run-time limit of running print jobs.
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "HXTblFixture.h"
#include "QvTempFolder.h"
#include "vynor/App/Printing.h"
#include "vynor/App/Vynor.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/XtWinLib/hxapi.h"
#include "vynor/XtWinLib/hxpaint.h"

namespace {

using hxtbl_test::HXTblTest;

class HXPrinterTest : public HXTblTest {
 protected:
  void SetUp() override {
    HXTblTest::SetUp();
    Make();
    setenv("VYN_PRINTER_FOLDER", root.at("printer").c_str(), 1);
    std::filesystem::create_directories(root.at("printer"));
  }
  void TearDown() override {
    unsetenv("VYN_PRINTER_FOLDER");
    HXTblTest::TearDown();
  }
  // A page-settings block as a table file brings it: size, type 300, then the settings with the
  // orientation at byte 8 and the printer kind at byte 56.
  void GivePageSettings(WORD printerKind, WORD orientation = 0, DWORD size = 400) {
    constexpr DWORD kType = 300;
    BYTE* block = XTLocalAlloc(400 + 100);
    ASSERT_NE(block, nullptr);
    std::memcpy(block, &size, 4);
    std::memcpy(block + 4, &kType, 4);
    std::memcpy(block + 8, &orientation, 2);
    std::memcpy(block + 56, &printerKind, 2);
    XTLocalFree(T()->lpSeiten);
    T()->lpSeiten = block;
  }
  // Prints one empty page; whether the printer's file came.
  bool PrintsAPage(HDC printer) {
    DOCINFO info{};
    info.cbSize = sizeof info;
    info.lpszDocName = u"Values";
    const bool done = StartDoc(printer, &info) > 0 && StartPage(printer) > 0 && EndPage(printer) > 0 && EndDoc(printer) > 0;
    DeleteDC(printer);
    return done && std::filesystem::exists(root.at("printer/Values.pdf"));
  }

  QvTempFolder root;
};

TEST_F(HXPrinterTest, ATableWithoutPageSettingsHasNoPrinter) {
  ASSERT_EQ(T()->lpSeiten, nullptr);
  EXPECT_EQ(HXOpenPrinter(I(), nullptr), nullptr);
  EXPECT_EQ(HXOpenPrinter(nullptr, nullptr), nullptr);
}

TEST_F(HXPrinterTest, EveryPrinterKindPrintsIntoThePlatformsPrinter) {
  for (WORD kind : {0, 1, 2, 3, 9}) {
    GivePageSettings(kind);
    HDC printer = HXOpenPrinter(I(), nullptr);
    ASSERT_NE(printer, nullptr) << kind;
    EXPECT_TRUE(PrintsAPage(printer)) << kind;
    std::filesystem::remove(root.at("printer/Values.pdf"));
  }
}

// The page settings' orientation turns the printer's page: 0 is upright, any other value turned;
// a block too short to hold the orientation leaves the page upright.
TEST_F(HXPrinterTest, ThePageSettingsOrientationTurnsThePrintersPage) {
  struct Case {
    WORD orientation;
    DWORD size;
    bool turned;
  };
  const Case cases[] = {{0, 400, false}, {1, 400, true}, {5, 400, true}, {1, 8, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << ", block of " << c.size);
    GivePageSettings(0, c.orientation, c.size);
    HDC printer = HXOpenPrinter(I(), nullptr);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(GetDeviceCaps(printer, HORZSIZE), c.turned ? 297 : 210);
    EXPECT_EQ(GetDeviceCaps(printer, VERTSIZE), c.turned ? 210 : 297);
    EXPECT_EQ(GetDeviceCaps(printer, HORZRES) > GetDeviceCaps(printer, VERTRES), c.turned);
    DeleteDC(printer);
  }
}

// At run time the running project's print jobs are counted against [DRUCKER] MAXPJ, 90 when the
// project does not set it.
TEST_F(HXPrinterTest, NinetyRunningPrintJobsLeaveNoPrinterAtRunTime) {
  CVynor app;
  CProjekt project(u"Host", u"\\host\\", TRUE);
  XTSetUserData(table, &project);
  GivePageSettings(0);
  app.GetPrintJobSupervisor().SetJobCount(90);
  EXPECT_EQ(HXOpenPrinter(I(), nullptr), nullptr);
  app.GetPrintJobSupervisor().SetJobCount(89);
  HDC printer = HXOpenPrinter(I(), nullptr);
  ASSERT_NE(printer, nullptr);
  DeleteDC(printer);
  // Without a project the limit is not checked.
  XTSetUserData(table, nullptr);
  app.GetPrintJobSupervisor().SetJobCount(90);
  printer = HXOpenPrinter(I(), nullptr);
  ASSERT_NE(printer, nullptr);
  DeleteDC(printer);
}

}  // namespace
