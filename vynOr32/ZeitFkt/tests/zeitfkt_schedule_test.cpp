// Scheduling of the four types of time function in Berlin time, across a daylight-saving
// change and short months, and the cycle that fires what is due.
#include <gtest/gtest.h>

#include "../../Alarme/tests/EintragTesting.h"
#include "TimeZoneScope.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ZeitFkt/ZeitFkt.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktQueue.h"

namespace {

DWORD Local(int y, int mo, int d, int h, int mi = 0, int s = 0) {
  return static_cast<DWORD>(c_timeGet_Date_Time(nullptr, y, mo, d, h, mi, s));
}

constexpr WORD kAllDays = ZEITFKT_ALL_DAYS, kSaturday = ZEITFKT_MONDAY << 5;

struct Plan {
  LONG nType;
  DWORD dwStart;
  DWORD dwInterval = 0;
  WORD wDays = kAllDays;
  WORD wCalendar = 0;  // monthly or yearly
};

CZeitFkt* Make(const Plan& plan) {
  auto* pTimeFunction = new CZeitFkt;
  pTimeFunction->SetFlags(static_cast<WORD>(ZEITFKT_ACTIVE | plan.wDays | plan.wCalendar));
  pTimeFunction->SetType(plan.nType);
  pTimeFunction->SetStart(plan.dwStart);
  pTimeFunction->SetInterval(plan.dwInterval);
  return pTimeFunction;
}

struct Released {
  void operator()(CZeitFkt* p) const { p->InternalRelease(); }
};
using TimeFunction = std::unique_ptr<CZeitFkt, Released>;

class ZeitFktScheduleTest : public ::testing::Test {
 protected:
  TimeZoneScope zone{"Europe/Berlin"};
};

TEST_F(ZeitFktScheduleTest, TheFirstSchedulingFollowsTheTypeTheStartAndTheWeekdays) {
  // 11 March 2026 is a Wednesday.
  struct Fall {
    const char* pszName;
    Plan plan;
    DWORD dwNow;
    BOOL bScheduled;
    DWORD dwNext;
  };
  const DWORD eight = Local(2026, 3, 1, 8);
  const Fall faelle[] = {
      {"daily, before the time", {ZEITFKT_TYPE_DAILY, eight}, Local(2026, 3, 11, 7, 59, 30), TRUE, Local(2026, 3, 11, 8)},
      {"daily, within the minute", {ZEITFKT_TYPE_DAILY, eight}, Local(2026, 3, 11, 8, 0, 30), TRUE, Local(2026, 3, 11, 8)},
      {"daily, a minute late", {ZEITFKT_TYPE_DAILY, eight}, Local(2026, 3, 11, 8, 1), TRUE, Local(2026, 3, 12, 8)},
      {"daily, start tomorrow", {ZEITFKT_TYPE_DAILY, Local(2026, 3, 12, 8)}, Local(2026, 3, 11, 10), TRUE,
       Local(2026, 3, 13, 8)},
      {"daily, only Saturday", {ZEITFKT_TYPE_DAILY, eight, 0, kSaturday}, Local(2026, 3, 11, 10), TRUE,
       Local(2026, 3, 14, 8)},
      {"daily, no weekday", {ZEITFKT_TYPE_DAILY, eight, 0, 0}, Local(2026, 3, 11, 10), TRUE, Local(2026, 3, 19, 8)},
      {"daily, on the day of the change", {ZEITFKT_TYPE_DAILY, eight}, Local(2026, 3, 29, 7), TRUE,
       Local(2026, 3, 29, 8)},
      {"interval 7200 at 05:00", {ZEITFKT_TYPE_CYCLIC, Local(2026, 3, 11, 0), 7200}, Local(2026, 3, 11, 5), TRUE,
       Local(2026, 3, 11, 6)},
      {"interval 7200 at 06:00", {ZEITFKT_TYPE_CYCLIC, Local(2026, 3, 11, 0), 7200}, Local(2026, 3, 11, 6), TRUE,
       Local(2026, 3, 11, 6)},
      {"interval 1800 at 06:00", {ZEITFKT_TYPE_CYCLIC, Local(2026, 3, 11, 0), 1800}, Local(2026, 3, 11, 6), TRUE,
       Local(2026, 3, 11, 6, 30)},
      {"interval 1800, Saturdays", {ZEITFKT_TYPE_CYCLIC, Local(2026, 3, 11, 0), 1800, kSaturday},
       Local(2026, 3, 11, 6), TRUE, Local(2026, 3, 14, 0)},
      {"interval 0, start ahead", {ZEITFKT_TYPE_CYCLIC, Local(2026, 3, 12, 0)}, Local(2026, 3, 11, 6), TRUE,
       Local(2026, 3, 12, 0)},
      {"monthly from 31 January", {ZEITFKT_TYPE_CYCLIC, Local(2026, 1, 31, 10), 0, kAllDays, ZEITFKT_MONTHLY},
       Local(2026, 2, 1, 0), TRUE, Local(2026, 3, 3, 10)},
      {"yearly from 29 February", {ZEITFKT_TYPE_CYCLIC, Local(2028, 2, 29, 10), 0, kAllDays, ZEITFKT_YEARLY},
       Local(2028, 3, 1, 0), TRUE, Local(2029, 3, 1, 10)},
      {"once, ahead", {ZEITFKT_TYPE_ONCE, Local(2026, 3, 12, 8)}, Local(2026, 3, 11, 8), TRUE, Local(2026, 3, 12, 8)},
      {"once, passed", {ZEITFKT_TYPE_ONCE, eight}, Local(2026, 3, 11, 8), FALSE, 0},
      {"within the day, 3 h from 22:00", {ZEITFKT_TYPE_WITHIN_DAY, Local(2026, 3, 11, 22), 10800},
       Local(2026, 3, 11, 21), TRUE, Local(2026, 3, 11, 22)},
      {"within the day, no step left", {ZEITFKT_TYPE_WITHIN_DAY, Local(2026, 3, 11, 22), 10800},
       Local(2026, 3, 11, 22, 30), FALSE, 0},
      {"within the day, 1 h from 09:00", {ZEITFKT_TYPE_WITHIN_DAY, Local(2026, 3, 11, 9), 3600},
       Local(2026, 3, 11, 10, 30), TRUE, Local(2026, 3, 11, 11)},
      {"within the day, interval 0, ahead", {ZEITFKT_TYPE_WITHIN_DAY, Local(2026, 3, 11, 22)}, Local(2026, 3, 11, 21),
       TRUE, Local(2026, 3, 11, 22)},
      {"within the day, interval 0, passed", {ZEITFKT_TYPE_WITHIN_DAY, Local(2026, 3, 11, 9)}, Local(2026, 3, 11, 21),
       FALSE, 0},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.pszName);
    TimeFunction t(Make(fall.plan));
    EXPECT_EQ(t->ComputeNext(fall.dwNow), fall.bScheduled);
    EXPECT_EQ(t->GetNextExecution(), fall.dwNext);
  }
}

TEST_F(ZeitFktScheduleTest, AnIntervalTimeFunctionWithIntervalZeroAndAPassedStartBecomesInactive) {
  TimeFunction t(Make({ZEITFKT_TYPE_CYCLIC, Local(2026, 3, 11, 0)}));
  EXPECT_FALSE(t->ComputeNext(Local(2026, 3, 11, 6)));
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(t->GetNextExecution(), 0u);
  EXPECT_FALSE(t->ComputeNext(Local(2026, 3, 11, 6)));
}

TEST_F(ZeitFktScheduleTest, AfterAnExecutionEachTypeStepsOnOrBecomesIdle) {
  struct Schritt {
    const char* pszName;
    Plan plan;
    DWORD dwNow;
    std::vector<DWORD> next;  // after each execution at its time
  };
  const Schritt schritte[] = {
      {"once", {ZEITFKT_TYPE_ONCE, Local(2026, 3, 12, 8)}, Local(2026, 3, 11, 8), {0}},
      {"within the day leaves its day", {ZEITFKT_TYPE_WITHIN_DAY, Local(2026, 3, 11, 22), 10800},
       Local(2026, 3, 11, 21), {0}},
      {"within the day, hourly", {ZEITFKT_TYPE_WITHIN_DAY, Local(2026, 3, 11, 21), 3600}, Local(2026, 3, 11, 20),
       {Local(2026, 3, 11, 22), Local(2026, 3, 11, 23), 0}},
      {"within the day, interval 0, runs once", {ZEITFKT_TYPE_WITHIN_DAY, Local(2026, 3, 11, 22)},
       Local(2026, 3, 11, 21), {0}},
      {"interval 0 runs once", {ZEITFKT_TYPE_CYCLIC, Local(2026, 3, 12, 0)}, Local(2026, 3, 11, 6), {0}},
      {"monthly keeps the local time of day", {ZEITFKT_TYPE_CYCLIC, Local(2026, 1, 31, 10), 0, kAllDays, ZEITFKT_MONTHLY},
       Local(2026, 1, 31, 9), {Local(2026, 3, 3, 10), Local(2026, 4, 3, 10)}},
      {"monthly in a leap year", {ZEITFKT_TYPE_CYCLIC, Local(2028, 1, 31, 10), 0, kAllDays, ZEITFKT_MONTHLY},
       Local(2028, 1, 31, 9), {Local(2028, 3, 2, 10)}},
      // Daily steps add seconds: the local time shifts with summer time.
      {"daily across the change", {ZEITFKT_TYPE_DAILY, Local(2026, 3, 1, 8)}, Local(2026, 3, 28, 7),
       {Local(2026, 3, 29, 9), Local(2026, 3, 30, 9)}},
      {"daily, Saturdays", {ZEITFKT_TYPE_DAILY, Local(2026, 3, 1, 8), 0, kSaturday}, Local(2026, 3, 11, 7),
       {Local(2026, 3, 21, 8)}},
      {"interval 1800", {ZEITFKT_TYPE_CYCLIC, Local(2026, 3, 11, 0), 1800}, Local(2026, 3, 11, 6),
       {Local(2026, 3, 11, 7), Local(2026, 3, 11, 7, 30)}},
  };
  for (const Schritt& schritt : schritte) {
    SCOPED_TRACE(schritt.pszName);
    TimeFunction t(Make(schritt.plan));
    ASSERT_TRUE(t->ComputeNext(schritt.dwNow));
    for (DWORD dwExpected : schritt.next) {
      const DWORD dwDue = t->GetNextExecution();
      EXPECT_EQ(t->Advance(dwDue), 1);
      EXPECT_EQ(t->GetNextExecution(), dwExpected);
    }
  }
}

// A function that only counts.
class CountedFkt : public CFktBase {
 public:
  explicit CountedFkt(CProjekt* pProjekt) : CFktBase(pProjekt) {}
  BOOL Execute(HWND, FKT_QUEUE_ENTRY*) override { return TRUE; }
};

class ZeitFktCycleTest : public ZeitFktScheduleTest {
 protected:
  void SetUp() override {
    CProjektListe::Get().AddProjekt(m_projekt.get());
    m_projekt->SetFktListe(&m_fkt);
    m_projekt->SetFktQueue(&m_queue);
    m_projekt->SetTimeFunctionModule(&m_verw);
    auto* pFunction = new CountedFkt(m_projekt.get());
    pFunction->SetFktNr(7);
    m_fkt.AddFkt(7, pFunction);
  }
  void TearDown() override {
    m_projekt->SetTimeFunctionModule(nullptr);
    m_projekt->SetFktQueue(nullptr);
    m_projekt->SetFktListe(nullptr);
    CProjektListe::Get().RemoveProjekt(m_projekt.get());
  }
  CZeitFkt& Add(const Plan& plan, const GUID* pGuid = nullptr) {
    CZeitFkt* pTimeFunction = Make(plan);
    pTimeFunction->SetProjekt(m_projekt.get());
    pTimeFunction->GetFunction() = CProjektFunktion(m_projekt.get(), 7, pGuid);
    m_verw.Add(pTimeFunction);
    return *pTimeFunction;
  }
  int Queued() const { return m_queue.GetWaiting(FKT_LIST_LOW); }

  QvTempFolder m_temp;
  std::unique_ptr<CProjektRT> m_projekt = eintrag_test::MacheProjekt<CProjektRT>(m_temp, 50);
  CFktListe m_fkt{m_projekt.get()};
  CFktQueue m_queue{m_projekt.get()};
  CZeitFktVerw m_verw{m_projekt.get()};
};

TEST_F(ZeitFktCycleTest, AFunctionMissedForDaysRunsOnceAndTheScheduleMovesPastNow) {
  CZeitFkt& daily = Add({ZEITFKT_TYPE_DAILY, Local(2026, 3, 1, 8)});
  daily.SetNextExecution(Local(2026, 3, 9, 8));
  EXPECT_EQ(m_verw.CheckDue(Local(2026, 3, 11, 10)), 1);
  EXPECT_EQ(Queued(), 1);
  EXPECT_EQ(daily.GetNextExecution(), Local(2026, 3, 12, 8));
  m_verw.CheckDue(Local(2026, 3, 11, 10, 0, 30));
  EXPECT_EQ(Queued(), 1);
}

TEST_F(ZeitFktCycleTest, AFunctionOfAProjectThatIsNotLoadedIsSkippedAndTheScheduleStillAdvances) {
  const GUID elsewhere = {0x99999999, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  CZeitFkt& once = Add({ZEITFKT_TYPE_ONCE, Local(2026, 3, 11, 8)}, &elsewhere);
  CZeitFkt& idle = Add({ZEITFKT_TYPE_ONCE, Local(2026, 3, 11, 8)});
  once.SetNextExecution(Local(2026, 3, 11, 8));
  m_verw.CheckDue(Local(2026, 3, 11, 9));
  EXPECT_EQ(Queued(), 0);
  EXPECT_EQ(once.GetNextExecution(), 0u);
  EXPECT_EQ(idle.GetNextExecution(), 0u);
}

TEST_F(ZeitFktCycleTest, AnIntervalOfZeroRunsOnceAtItsStartAndThenIdles) {
  for (LONG nType : {ZEITFKT_TYPE_WITHIN_DAY, ZEITFKT_TYPE_CYCLIC}) {
    SCOPED_TRACE(nType);
    CZeitFkt& t = Add({nType, Local(2026, 3, 11, 8)});
    ASSERT_TRUE(t.ComputeNext(Local(2026, 3, 11, 7)));
    const int nBefore = Queued();
    for (int nSecond = 0; nSecond < 5; ++nSecond) m_verw.CheckDue(Local(2026, 3, 11, 8, 0, nSecond));
    EXPECT_EQ(Queued(), nBefore + 1);
    EXPECT_EQ(t.GetNextExecution(), 0u);
  }
}

}  // namespace
