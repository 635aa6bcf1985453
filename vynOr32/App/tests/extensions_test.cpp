// The application's extension points and printing services on a started runtime: the library
// list's calls, the absent WPF host, the default printer and the spooler's job count.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "QvTempFolder.h"
#include "RunTesting.h"
#include "platform/ui.h"
#include "platform/ui_print.h"
#include "vynor/App/Printing.h"
#include "vynor/App/VynorApp.h"
#include "vynor/MainFrame/MainFrm.h"

namespace {

int g_nInitCalls = 0;
int g_nEndCalls = 0;

}  // namespace

// The program itself stands for an additional library: it exports both entry points.
extern "C" __attribute__((visibility("default"))) void InitDBDDll() { ++g_nInitCalls; }
extern "C" __attribute__((visibility("default"))) void BeendenDLL() { ++g_nEndCalls; }

namespace {

using projekt_test::Display;
using projekt_test::RTRoot;

class Extensions : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(WriteProjectFolder(RTRoot::Demo())); }

  Display m_display;
  RTRoot m_root;
  app_test::ProgramSettings m_settings{
      "[TERMINAL]\r\nCLIENT=1\r\n[DEFAULT]\r\nDEFANWENDUNG30=P1\r\n[VBF30]\r\nPATH=\\P1\\\r\n"};
};

TEST_F(Extensions, AnAdditionalLibraryIsToldOnceOfTheStartAndOnceOfTheEnd) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  ASSERT_EQ(app.GetLibraryList().size(), 28u);
  EXPECT_FALSE(app.SetAdditionalLibrary(28, nullptr));
  HMODULE hProgram = GetModuleHandle(nullptr);
  ASSERT_NE(GetProcAddress(hProgram, "InitDBDDll"), nullptr);
  ASSERT_TRUE(app.SetAdditionalLibrary(5, hProgram));
  g_nInitCalls = g_nEndCalls = 0;
  app.CallInitDBDDll();
  EXPECT_EQ(g_nInitCalls, 1);
  app_test::CloseApp(app);
  EXPECT_EQ(g_nEndCalls, 1);
  EXPECT_EQ(app.GetLibraryList()[5], nullptr);
  // Without a WPF host an element gets no instance, and giving it back calls nothing.
  EXPECT_EQ(app.CreateWpfInstance(), nullptr);
  app.DestroyWpfInstance(nullptr);
  EXPECT_TRUE(CVynor::CanPrint());
}

TEST_F(Extensions, TheSpoolersCountReachesTheInfoBlockAndTheSupervisionStopsWithoutItsVariables) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CPrintJobSupervisor& jobs = app.GetPrintJobSupervisor();
  app.m_pMainWnd->PostMessage(WM_SPOOLERSTATUS, PR_JOBSTATUS, 3);
  EXPECT_TRUE(app_test::PumpUntil([&] { return app.GetAppInfo()->dwPrintJobs == 3; }));
  EXPECT_EQ(jobs.GetJobCount(), 3u);
  // The demo has no variables "PRINTJOBS" and "PRINTTIMEOUT": the first 500 ms work ends it.
  EXPECT_TRUE(app_test::PumpUntil([&] { return !jobs.IsActive(); }));
  jobs.SetJobCount(1);
  EXPECT_EQ(jobs.GetJobCount(), 3u);
  app_test::CloseApp(app);
}

TEST(Printing, TheDefaultPrinterIsThePlatformsAndARunHandsNothingOver) {
  QvTempFolder out;
  setenv("VYN_PRINTER_FOLDER", out.at("printer").c_str(), 1);
  HDC hdc = GetDefaultPrinterDC(u"ListDrucker", nullptr);
  unsetenv("VYN_PRINTER_FOLDER");
  ASSERT_NE(hdc, nullptr);
  EXPECT_EQ(GetDeviceCaps(hdc, TECHNOLOGY), DT_RASPRINTER);
  DeleteDC(hdc);
  VYN_PRINTRUN run{1, 2, 3};
  InitPrintRun(run);
  EXPECT_EQ(run.dwHandOver + run.dwStatus + run.dwPrinterBound, 0u);
  EndPrintRun(run);
}

// The lookup hands back the platform printer's names and its device mode; the device-names
// block lays the offsets in characters, the default flag and the names out behind each other, and
// the printer it names takes the device mode's orientation.
TEST(Printing, TheLookupGivesTheNamesAndTheDeviceModeThatTheContextFollows) {
  QvTempFolder out;
  setenv("VYN_PRINTER_FOLDER", out.at("printer").c_str(), 1);
  CString driver, device, port;
  std::vector<BYTE> mode;
  const BOOL found = FindPrinter(u"Werte", driver, device, port, mode);
  const std::vector<BYTE> names = BuildDevNames(u"drv", u"dv", u"P:");
  HDC upright = GetPrinterDC(names, nullptr);
  ASSERT_EQ(mode.size(), sizeof(DEVMODE));
  auto* devMode = reinterpret_cast<DEVMODE*>(mode.data());
  devMode->dmOrientation = DMORIENT_LANDSCAPE;
  HDC turned = GetPrinterDC(names, devMode);
  unsetenv("VYN_PRINTER_FOLDER");
  ASSERT_TRUE(found);
  EXPECT_EQ(driver, CString(u"PDF"));
  EXPECT_EQ(device, CString(u"PDF"));
  EXPECT_EQ(port, CString(u"PDF:"));
  EXPECT_EQ(devMode->dmSize, sizeof(DEVMODE));
  EXPECT_EQ(devMode->dmFields, DM_ORIENTATION);
  const std::vector<BYTE> laid = {4, 0, 8, 0, 11, 0, 1, 0, 'd', 0, 'r', 0, 'v', 0, 0, 0, 'd', 0, 'v', 0, 0, 0,
                                  'P', 0, ':', 0, 0, 0};
  EXPECT_EQ(names, laid);
  ASSERT_NE(upright, nullptr);
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(GetDeviceCaps(upright, HORZSIZE), 210);
  EXPECT_EQ(GetDeviceCaps(turned, HORZSIZE), 297);
  DeleteDC(upright);
  DeleteDC(turned);
}

}  // namespace
