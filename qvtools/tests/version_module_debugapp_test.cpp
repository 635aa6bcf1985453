// The debug application base class.
#include <gtest/gtest.h>

#include "qvtools/QV_DebugApp.h"

namespace {

TEST(VersionModuleDebugApp, IsTheApplicationAndOwnsAnAllocationRegistry) {
  CWinDebugApp app;
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_STREQ(CWinDebugApp::GetThisClass()->m_lpszClassName, "CWinDebugApp");
  EXPECT_TRUE(app.IsKindOf(RUNTIME_CLASS(CWinApp)));
  ASSERT_NE(app.GetSpeicherKontrolle(), nullptr);
  // Off by default (no MODUS in the settings): nothing is recorded.
  app.GetSpeicherKontrolle()->m_fMalloc(&app, 4, u"x.cpp", 1, CSpeicherKontrolle::kMalloc, 0);
  EXPECT_EQ(app.GetSpeicherKontrolle()->GetHeapCount(), 0u);
}

}  // namespace
