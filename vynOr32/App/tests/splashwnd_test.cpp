// The splash window: its default size and place, the picture's size and cut-out region, the
// scroll thread between Show and Hide, and the click and Esc that hide only a foreground splash.
#include "vynor/App/SplashWnd.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "QvTempFolder.h"
#include "platform/ui.h"
#include "platform/ui_picture.h"
#include "vynor/App/VynorApp.h"

namespace {

constexpr DWORD kStartFlags = 15;

// A BMP file of w x h pixels: red on the left half, white on the right.
std::string HalfRed(int w, int h) {
  vyn::Picture picture;
  picture.width = w;
  picture.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) picture.pixels.push_back(x < w / 2 ? 0xFFFF0000u : 0xFFFFFFFFu);
  const std::vector<BYTE> bytes = vyn::EncodeBmp(picture);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(SplashWnd, WithoutPictureItIsTheDefaultSizeCentredAndScrollsWhileShown) {
  projekt_test::Display display;
  CSplashWnd splash;
  ASSERT_TRUE(splash.Create(nullptr, u"", nullptr, 2000, kStartFlags));
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ(splash.GetPlacement(), CRect((cx - 513) / 2, (cy - 405) / 2, (cx - 513) / 2 + 513, (cy - 405) / 2 + 405));
  EXPECT_FALSE(splash.SetBitmapFile(u"\\no\\such.bmp", -1, -1, -1));
  splash.Show(false);
  EXPECT_TRUE(splash.IsWindowVisible());
  EXPECT_TRUE(splash.IsScrolling());
  CRect placed;
  splash.GetWindowRect(&placed);
  EXPECT_EQ(placed, splash.GetPlacement());
  // Shown in the background, a click and Esc leave it.
  splash.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
  splash.SendMessage(WM_CHAR, 27, 0);
  EXPECT_TRUE(splash.IsWindowVisible());
  splash.Hide();
  EXPECT_FALSE(splash.IsWindowVisible());
  EXPECT_FALSE(splash.IsScrolling());

  splash.Show(true);
  splash.SendMessage(WM_CHAR, 27, 0);
  EXPECT_FALSE(splash.IsWindowVisible());
  EXPECT_FALSE(splash.IsScrolling());
}

TEST(SplashWnd, APictureGivesItsSizeAndItsTransparentColourIsCutOut) {
  projekt_test::Display display;
  QvTempFolder root;
  root.write("splash.bmp", HalfRed(40, 10));
  const CString file(vyn::Utf8ToUtf16(root.at("splash.bmp")).c_str());
  CSplashWnd splash;
  ASSERT_TRUE(splash.Create(nullptr, u"", nullptr, 2000, kStartFlags));
  ASSERT_TRUE(splash.SetBitmapFile(file, -1, -1, -1));
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ(splash.GetPlacement(), CRect((cx - 40) / 2, (cy - 10) / 2, (cx - 40) / 2 + 40, (cy - 10) / 2 + 10));
  EXPECT_EQ(splash.GetRegion(), nullptr);

  ASSERT_TRUE(splash.SetBitmapFile(file, 255, 255, 255));
  ASSERT_NE(splash.GetRegion(), nullptr);
  CRect box;
  EXPECT_EQ(GetRgnBox(splash.GetRegion(), &box), SIMPLEREGION);
  EXPECT_EQ(box, CRect(0, 0, 20, 10));
  // With red transparent only the white half is left.
  ASSERT_TRUE(splash.SetBitmapFile(file, 255, 0, 0));
  GetRgnBox(splash.GetRegion(), &box);
  EXPECT_EQ(box, CRect(20, 0, 40, 10));
}

TEST(SplashWnd, TheRuntimesStartShowsItAndHidesItWhenTheStartIsOver) {
  projekt_test::Display display;
  projekt_test::RTRoot root;
  ASSERT_TRUE(WriteProjectFolder(projekt_test::RTRoot::Demo()));
  app_test::ProgramSettings settings(
      "[TERMINAL]\r\nCLIENT=1\r\n[DEFAULT]\r\nDEFANWENDUNG30=P1\r\n[VBF30]\r\nPATH=\\P1\\\r\n");
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  ASSERT_NE(app.GetSplash(), nullptr);
  EXPECT_NE(app.GetSplash()->GetSafeHwnd(), nullptr);
  EXPECT_FALSE(app.GetSplash()->IsWindowVisible());
  EXPECT_FALSE(app.GetSplash()->IsScrolling());
  app_test::CloseApp(app);
  EXPECT_EQ(app.GetSplash(), nullptr);
}
