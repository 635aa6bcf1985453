/*
 * Runs CSystemTreiber against a Plant project, with RecordRoad as its delivery function. Variables
 * are added to the plant first, Initialisieren then makes their objects, and LiefereWerte hands
 * what advised objects published to the list that Road() returns. The tests empty that list after
 * the first delivery, so later checks see only what their own step caused. They cover the update
 * grid, pokes, setting by type number and values that outlive a driver.
 */
#include <gtest/gtest.h>

#include "SysMathTesting.h"
#include "platform/afx_time.h"
#include "qvtools/DrvCmdInit.h"
#include "vynor/Sy_Ma32/RtStatistik.h"
#include "vynor/Sy_Ma32/SystemTreiber.h"

using namespace sysmath_test;

namespace {

QV_CVariant Var(double d) {
  QV_CVariant v;
  v = d;
  return v;
}

// Status 0 stands for "none given": the poke test below expects such a write to be stored with
// 0x20000.
WP* Write(DWORD channel, double value, ULONGLONG status = 0) {
  auto* pWrite = new WP();
  pWrite->GetSetKanalNummer() = channel;
  pWrite->GetSetWert() = Var(value);
  pWrite->SetStatus(status);
  return pWrite;
}

TEST(SystemTreiber, TheUpdateIntervalComesFromTheSettings) {
  // No entry gives 5 and an entry of 0 gives 10, so the two are told apart. Values above an hour
  // are cut to 3600, and -1 ends at that same upper limit, not at the lower one.
  struct Case {
    const char* ini;
    DWORD interval;
  } cases[] = {{"", 5}, {"[SYSTEMTREIBER]\r\nUPDATE_SEK=0\r\n", 10}, {"[SYSTEMTREIBER]\r\nUPDATE_SEK=7200\r\n", 3600},
               {"[SYSTEMTREIBER]\r\nUPDATE_SEK=-1\r\n", 3600}, {"[SYSTEMTREIBER]\r\nUPDATE_SEK=1\r\n", 1}};
  for (const Case& c : cases) {
    Plant plant(c.ini);
    CSystemTreiber treiber(&plant.projekt(), &RecordRoad);
    EXPECT_EQ(treiber.GetUpdateInterval(), c.interval) << c.ini;
  }
}

TEST(SystemTreiber, TheGridStartsAtLocalMidnight) {
  ZoneScope zone("Europe/Berlin");
  // 10:00:03 local summer time (08:00:03 UTC) and a winter day.
  const auto summer = static_cast<DWORD>(CTime(2026, 6, 1, 10, 0, 3).GetTime());
  const auto winter = static_cast<DWORD>(CTime(2026, 1, 15, 10, 0, 3).GetTime());
  EXPECT_EQ(summer % 86400, 8u * 3600 + 3);
  // The due time is the last grid point at or before now, counted from local midnight. For
  // interval 7, 10:00:03 is second 36003 of the day, and 36003 % 7 = 2, hence summer - 2. Counted
  // from UTC midnight it would be 28803 % 7 = 5. The last case starts exactly on a grid point and
  // stays there.
  struct Case {
    DWORD now, interval, due;
  } cases[] = {{summer, 5, summer - 3}, {summer, 7, summer - 2}, {summer, 3600, summer - 3},
               {winter, 5, winter - 3}, {winter, 10, winter - 3}, {summer - 3, 5, summer - 3}};
  for (const Case& c : cases) EXPECT_EQ(CSystemTreiber::FirstDue(c.now, c.interval), c.due) << c.interval;
}

class SystemTreiberTest : public testing::Test {
 protected:
  Plant m_plant;
};

TEST_F(SystemTreiberTest, ThePolledObjectsUpdateOnTheGridAndWaitWhenTheClockGoesBack) {
  ZoneScope zone("Europe/Berlin");
  const LONGLONG start = CTime(2026, 6, 1, 10, 0, 3).GetTime();
  ClockScope clock(start);
  CSystemTreiber treiber(&m_plant.projekt(), &RecordRoad);
  ASSERT_EQ(treiber.GetNextDue(), static_cast<DWORD>(start - 3));
  m_plant.System(1, 101, QV_TYPE_UDINT);
  treiber.Initialisieren();
  CSysVar* pSent = treiber.FindByVarId(1);
  ASSERT_NE(pSent, nullptr);
  pSent->Advise(true);
  // Delivers what the first advise published, so that it is not taken for the result of a later
  // pass.
  treiber.LiefereWerte();
  Road().clear();
  CRtStatistik& record = m_plant.projekt().GetStatistik();
  // Tells whether the last pass updated the object. An unchanged value is not published, so each
  // check first counts one more telegram to make the total of type 101 differ.
  const auto sentNow = [&] {
    treiber.LiefereWerte();
    const bool bDelivered = !Road().empty();
    Road().clear();
    return bDelivered;
  };

  // The first pass updates at once; the second too, since 10:00:00 has passed.
  record.CountSent(1);
  // The pass with true updates the object but leaves the due time alone; only the next pass with
  // false moves it on to 10:00:05.
  treiber.Zyklus(true);
  EXPECT_TRUE(sentNow());
  EXPECT_EQ(treiber.GetNextDue(), static_cast<DWORD>(start - 3));
  record.CountSent(1);
  ClockScope::Set(start);
  treiber.Zyklus(false);
  EXPECT_TRUE(sentNow());
  EXPECT_EQ(treiber.GetNextDue(), static_cast<DWORD>(start + 2));
  // Before 10:00:05 nothing is updated.
  record.CountSent(1);
  ClockScope::Set(start + 1);
  treiber.Zyklus(false);
  EXPECT_FALSE(sentNow());
  ClockScope::Set(start + 2);
  treiber.Zyklus(false);
  EXPECT_TRUE(sentNow());
  EXPECT_EQ(treiber.GetNextDue(), static_cast<DWORD>(start + 7));
  // The clock goes back an hour: nothing until it reaches the due time again.
  ClockScope::Set(start - 3600);
  record.CountSent(1);
  treiber.Zyklus(false);
  EXPECT_FALSE(sentNow());
  ClockScope::Set(start + 7);
  treiber.Zyklus(false);
  EXPECT_TRUE(sentNow());
}

TEST_F(SystemTreiberTest, APokeStoresWhereAnObjectIsAndReportsResultZero) {
  m_plant.System(1, 89, QV_TYPE_UDINT);
  m_plant.System(2, 999, QV_TYPE_UDINT);  // a type no system variable has: no object
  CVariableRT* pStandby = m_plant.System(3, 91, QV_TYPE_UDINT);
  pStandby->SetFlag(VARPAR_STANDBY, TRUE);
  CSystemTreiber treiber(&m_plant.projekt(), &RecordRoad);
  treiber.Initialisieren();
  ASSERT_EQ(treiber.FindByVarId(2), nullptr);
  for (DWORD id : {1u, 3u}) treiber.FindByVarId(id)->Advise(true);
  treiber.LiefereWerte();
  Road().clear();

  CDrvCmdPokeValue cmd;
  // Preset to failure, so that ERR_OK below can only come from PokeForSy, even though three of the
  // four writes store nothing.
  cmd.SetResult(CCmdDrv::ERR_FAILED);
  cmd.Add(Write(2, 5));
  cmd.Add(Write(1, 6));
  cmd.Add(Write(3, 7));  // a standby value is not stored outside the standby
  cmd.Add(Write(77, 8));
  EXPECT_TRUE(treiber.PokeForSy(cmd));
  EXPECT_EQ(cmd.GetResult(), CCmdDrv::ERR_OK);
  // Not on the main thread: delivery waits for LiefereWerte.
  treiber.LiefereWerte();
  ASSERT_EQ(Road().size(), 1u);
  EXPECT_EQ(Road()[0].dwChannel, 1u);
  EXPECT_EQ(Road()[0].dValue, 6.0);
  EXPECT_EQ(Road()[0].ullStatus & 0x20000, 0x20000u);
  // Variable 3 has an object and can be read, but still holds 0 instead of 7; variable 2 has no
  // object, so reading it fails.
  W read;
  EXPECT_TRUE(treiber.LeseWert(3, read));
  EXPECT_EQ(read.COleVariantToDouble(), 0.0);
  EXPECT_FALSE(treiber.LeseWert(2, read));
}

TEST_F(SystemTreiberTest, SettingByTypeNumberAddressesTheFirstObjectAndRefreshesWithoutValue) {
  m_plant.System(5, 45, QV_TYPE_DINT);
  m_plant.System(1, 172, QV_TYPE_DINT);
  m_plant.System(2, 172, QV_TYPE_DINT);
  m_plant.System(3, 184, QV_TYPE_UDINT);
  CSystemTreiber treiber(&m_plant.projekt(), &RecordRoad);
  treiber.Initialisieren();
  const QV_CVariant value = Var(12);
  EXPECT_TRUE(treiber.SystemWertSetzen(172, &value, false));
  // Variables 1 and 2 share type 172. Only the first takes the 12; the second keeps raw value 0.
  EXPECT_EQ(treiber.FindByTypeNr(172), treiber.FindByVarId(1));
  QV_CVariant out;
  treiber.FindByVarId(1)->GetValue(out);
  EXPECT_EQ(out.lVal, 12);
  EXPECT_EQ(static_cast<CSysVarNumber*>(treiber.FindByVarId(2))->GetRaw(), 0u);
  EXPECT_FALSE(treiber.SystemWertSetzen(4711, &value, false));
  // No value: the provider computes it; status 0 becomes SPONT. The polled type 184 is found
  // after every event-driven one.
  EXPECT_FALSE(treiber.SystemWertSetzen(45, nullptr, false));  // computed by its own Update first
  treiber.FindByVarId(5)->GetValue(out);
  EXPECT_EQ(out.lVal, -1);
  // The mask keeps the lower 32 bits and drops bit 30, which depends on whether the test runs in
  // daylight saving time.
  EXPECT_EQ(treiber.FindByVarId(5)->GetStatus() & 0xFFFFFFFF & ~0x40000000ull, 0x20000u);
  EXPECT_EQ(treiber.FindByTypeNr(184), treiber.FindByVarId(3));
  EXPECT_FALSE(treiber.FindByVarId(3)->IsEventDriven());
}

TEST_F(SystemTreiberTest, UserValuesSurviveTheDriver) {
  m_plant.System(1, 1000, QV_TYPE_LREAL);
  {
    // The inner scope destroys the first driver before the second is built, so 2.5 can only arrive
    // there through something that outlives a driver.
    CSystemTreiber treiber(&m_plant.projekt(), &RecordRoad);
    treiber.Initialisieren();
    treiber.FindByVarId(1)->SetValue(Var(2.5), 0, 0, nullptr);
  }
  CSystemTreiber again(&m_plant.projekt(), &RecordRoad);
  again.Initialisieren();
  QV_CVariant out;
  again.FindByVarId(1)->GetValue(out);
  EXPECT_EQ(out.dblVal, 2.5);
}

}  // namespace
