// The catalogue check after start-up, the callback tables, the module's message pump and its
// diagnosis names.
#include <gtest/gtest.h>

#include "TestDriver.h"
#include "diagclient/LogField.h"

namespace {

using drvtest::TestDriver;

class CatalogueDriver : public TestDriver {
 public:
  CatalogueDriver() : TestDriver(2, 32) {}
  // An object type without resolve callback whose sizes nobody fills in, and one with sizes.
  void AddUnresolved() {
    AddPrimObj(new CDrvPrimObj(9, QV_TYPE_UINT, 0xFFFFFFFF, 4, 5, 2, false, true, true, false, 1, u"X", u""), TRUE);
    AddPrimObj(new CDrvPrimObj(9, QV_TYPE_INT, 4, 4, 5, 2, false, true, true, false, 1, u"Y", u""), TRUE);
  }
};

TEST(DrvKitModule, CatalogueEntriesWithoutSizesAreRemoved) {
  CatalogueDriver driver;
  EXPECT_EQ(driver.FindPrimObj(CDrvPrimObj::GetKey(QV_TYPE_UINT, drvtest::kArea))->GetAlignment(), 2u);
  driver.AddUnresolved();
  driver.CheckPrimObjects();
  EXPECT_EQ(driver.FindPrimObj(CDrvPrimObj::GetKey(QV_TYPE_UINT, 9)), nullptr);
  EXPECT_NE(driver.FindPrimObj(CDrvPrimObj::GetKey(QV_TYPE_INT, 9)), nullptr);
  EXPECT_NE(driver.FindPrimObj(CDrvPrimObj::GetKey(QV_TYPE_UINT, drvtest::kArea)), nullptr);
}

int WriteA(WP*) { return 2; }
int WriteB(WP*) { return 3; }

TEST(DrvKitModule, OutputsAreWrittenOnlyWhenTheConfigurationAllowsIt) {
  TestDriver driver(2, 32);
  driver.SetWriteCallback(11, &WriteA);
  driver.SetWriteCallback(12, &WriteA);
  driver.SetWriteCallback(12, &WriteB);  // the later registration holds
  EXPECT_EQ(driver.GetWriteCallback(11), nullptr);
  EXPECT_EQ(driver.GetWriteCallback(12), &WriteB);
  driver.GetConfiguration()->m_GenOutputWriteable = true;
  EXPECT_EQ(driver.GetWriteCallback(11), &WriteA);
}

TEST(DrvKitModule, MessagePumpStopsAtQuitWithoutTakingIt) {
  MSG msg{};
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  EXPECT_TRUE(CDrvKitApp::PumpDriverMessages());
  PostThreadMessage(GetCurrentThreadId(), WM_QUIT, 0, 0);
  EXPECT_FALSE(CDrvKitApp::PumpDriverMessages());
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

TEST(DrvKitModule, FrameworkModuleNameIsNumberNineteen) {
  for (int nGiven : {3, 25}) {
    CStringArray names;
    for (int i = 0; i < nGiven; ++i) names.Add(CString(u"M"));
    CDrvKitApp::AddLogModuleNames(names);
    ASSERT_EQ(names.GetSize(), std::max(nGiven, 19) + 1);
    EXPECT_EQ(names[names.GetSize() - 1], u"DrvGlobal");
  }
  CLogRec rec;
  CDrvKitApp::AddLogFieldNames(&rec);
  ASSERT_NE(rec.GetField(1039), nullptr);
  EXPECT_EQ(rec.GetArrFields().GetSize(), 16);
}

}  // namespace
