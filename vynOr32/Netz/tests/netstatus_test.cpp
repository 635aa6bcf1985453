/*
 * Looks up the text of network status codes, with codes past the last named one among them, and
 * calls a module record whose callbacks are all null. Both run on local objects alone, with no
 * project joined.
 */
#include <gtest/gtest.h>

#include "vynor/Netz/NetModule.h"

TEST(NetStatus, EveryCodeHasItsNameAndCodesAbove20AreUnknown) {
  const struct {
    DWORD dwCode;
    const char16_t* name;
  } cases[] = {{0, u"Status_OK"},           {1, u"Status_Invalid"},        {5, u"Status_SbToServer_Beginn"},
               {9, u"Status_SBDateiAbgleich"}, {14, u"Status_SBDateiVergleichEnde"}, {20, u"Status_SrvBeendet"},
               {21, u"Status ???"},         {0xFFFFFFFF, u"Status ???"}};
  for (const auto& c : cases) EXPECT_EQ(CString(QV_CNetStatus::GetNetStatusName(c.dwCode)), CString(c.name)) << c.dwCode;
}

TEST(NetModuleInfo, AbsentCallbacksDoNothingAndYieldZero) {
  CNetModuleInfo info(3, u"x", TRUE, nullptr);
  // Starts nonzero so that the last check would notice a call that cleared it.
  int bDelete = TRUE;
  QV_CNetStatus status(Status_Valid, u"PC1");
  EXPECT_EQ(info.CallServer(nullptr, bDelete), 0);
  EXPECT_EQ(info.CallClient(nullptr, bDelete), 0);
  EXPECT_EQ(info.CallStandby(nullptr, bDelete), 0);
  for (WORD wRole : {WORD{NETROLE_SERVER}, WORD{NETROLE_CLIENT}, WORD{NETROLE_STANDBY}, WORD{7}}) EXPECT_EQ(info.CallStatus(wRole, status), 0);
  EXPECT_TRUE(bDelete);
}
