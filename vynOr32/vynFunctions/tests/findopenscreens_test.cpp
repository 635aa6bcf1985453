// The search for open screens: what it hands the main window, and how it holds what it found.
#include <gtest/gtest.h>

#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Projekt/tests/TestMainWindow.h"
#include "BildFktTesting.h"
#include "vynor/Screens/BildView.h"
#include "vynor/vynFunctions/FindOpenScreens.h"

namespace {

// The open screens the main window knows, all named "B1" on monitor 256.
std::vector<CBildView*> g_open;
int g_nSearches = 0;

LRESULT CALLBACK SearchProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg != WM_FIND_OPEN_SCREENS) return DefWindowProc(hWnd, nMsg, wParam, lParam);
  ++g_nSearches;
  auto* pSearch = reinterpret_cast<CFindOpenScreens*>(lParam);
  if (pSearch->GetName() != u"B1" || (!pSearch->IsAllMonitors() && pSearch->GetMonitor() != 256))
    return pSearch->IsAllMonitors();
  for (CBildView* pView : g_open) pSearch->AddView(pView);
  return 1;
}

class FindOpenScreensTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  CWinApp app{u"findtest"};
  CBildView first{plant.get()}, second{plant.get()};

  void SetUp() override {
    g_open = {&first, &second};
    g_nSearches = 0;
  }
};

}  // namespace

TEST_F(FindOpenScreensTest, HoldsTheScreensFoundUntilItIsSearchedAgainOrGone) {
  projekt_test::TestMainWindow main(u"FindMain", SearchProc);
  app.m_pMainWnd = &main.wnd();
  {
    CFindOpenScreens search(u"B1", 256, plant.get());
    ASSERT_TRUE(search.Collect());
    EXPECT_EQ(search.First(), &first);
    EXPECT_EQ(search.Next(), &second);
    EXPECT_EQ(search.Next(), nullptr);
    EXPECT_TRUE(first.IsBusy());
    EXPECT_TRUE(search.Collect());  // the second search replaces the first: one hold each
    EXPECT_EQ(search.GetCount(), 2);
    g_open = {&second};
    EXPECT_TRUE(search.Collect());
    EXPECT_FALSE(first.IsBusy());
    EXPECT_TRUE(second.IsBusy());
  }
  EXPECT_FALSE(second.IsBusy());

  // Every monitor answers TRUE also when nothing was found; one monitor does not.
  CBildSuchAnfrage all(u"Missing", -1, plant.get()), one(u"Missing", 256, plant.get());
  EXPECT_TRUE(all.Suchen());
  POSITION pos = nullptr;
  EXPECT_EQ(all.GetErstesBild(pos), nullptr);
  EXPECT_FALSE(one.Suchen());
  EXPECT_EQ(one.GetCount(), 0);
  EXPECT_EQ(g_nSearches, 5);
  app.m_pMainWnd = nullptr;
}

TEST_F(FindOpenScreensTest, TheRequestWalksItsScreensByPosition) {
  projekt_test::TestMainWindow main(u"FindMain2", SearchProc);
  app.m_pMainWnd = &main.wnd();
  CBildSuchAnfrage request(u"B1", static_cast<SHORT>(65535), nullptr);
  EXPECT_TRUE(request.IsAllMonitors());
  ASSERT_TRUE(request.Suchen());
  POSITION pos = nullptr;
  EXPECT_EQ(request.GetErstesBild(pos), &first);
  ASSERT_NE(pos, nullptr);
  EXPECT_EQ(request.GetNaechstesBild(pos), &second);
  EXPECT_EQ(pos, nullptr);
  EXPECT_EQ(request.GetNaechstesBild(pos), nullptr);
  app.m_pMainWnd = nullptr;

  // Without a main window nothing is sent.
  EXPECT_FALSE(request.Suchen());
  EXPECT_EQ(g_nSearches, 1);
  EXPECT_FALSE(first.IsBusy());
}
