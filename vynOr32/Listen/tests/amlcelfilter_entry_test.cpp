// Entries through the real list filter: each of its selections, in the order the entry test
// applies them, on alarms and events made by hand.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "../../Alarme/tests/GrenzwertTesting.h"
#include "vynor/Listen/QV_AmlCelFilter.h"

using namespace eintrag_test;

namespace {

// Puts hand-made alarms and an event through PasstZuFilter against a real filter. The first test
// is a table: each case gets a fresh filter without time limit and a fresh alarm, changes one or
// both, and states whether the alarm must pass. The second keeps one event and one filter and
// changes the filter step by step, so its order matters. The fixture owns the alarms, and a
// reference from Alarm() stays valid until TearDown.
class ListFilterEntries : public GrenzwertTest {
 protected:
  void TearDown() override {
    // The alarms were built with the project's pointer, so they go before the base fixture takes
    // the project down.
    m_alarme.clear();
    GrenzwertTest::TearDown();
  }
  // An alarm of the variable that came at noon, group 3, class 4, in a daily file.
  CAlarm& Alarm() {
    auto* pAlarm = new CAlarm(m_pProjekt.get());
    pAlarm->SetVariable(m_pVariable);
    pAlarm->SetDateiNameText(u"A091220.AML");
    pAlarm->SetOffset(256);
    pAlarm->m_Wert.SetTimeSek(Mittag());
    pAlarm->m_wGruppe = 3;
    pAlarm->m_wKlasse = 4;
    // The alarm is given back through ExternalRelease, not by delete, so the owning pointer
    // carries its own deleter.
    m_alarme.emplace_back(pAlarm, [](CAlarm* p) { p->ExternalRelease(); });
    return *pAlarm;
  }
  // A filter without time limit.
  static void Unlimited(QV_CAmlCelFilter& filter) { filter.GetTimeFilter().m_wTimeFormat = QV_CZeitFilter::kNone; }
  std::vector<std::unique_ptr<CAlarm, std::function<void(CAlarm*)>>> m_alarme;
};

// Replaces the whole list. The first value is the count of selected numbers and the numbers
// follow: {2, 1, 3} selects 1 and 3.
void Numbers(CWordArray& numbers, std::initializer_list<WORD> values) {
  numbers.RemoveAll();
  for (WORD w : values) numbers.Add(w);
}

}  // namespace

TEST_F(ListFilterEntries, EachSelectionOfTheFilterDecidesForAnAlarm) {
  const DWORD t = Mittag();
  // Tag name and area are set for the cases below: "pump.*" has to match in spite of its small p,
  // and area 2 is selected by {1, 2} but not by {1, 1}.
  m_pVariable->SetTagname(u"Pump.Pressure");
  m_pVariable->SetAlarmDomain(2);
  using F = QV_CAmlCelFilter;
  // The alarm is in group 3 and class 4 and came at t. Group list {1, 1, 3} rejects it, because
  // the count 1 covers only the first number and the 3 behind it is ignored. Duration runs from t
  // to m_tGeht, and reaching the minimum exactly is enough: 5 s of 5 s passes, 4 s does not. In
  // "X*,v" one matching pattern suffices.
  struct Fall {
    const char* pszName;
    std::function<void(F&, CAlarm&)> stelle;
    BOOL bPasst;
  } faelle[] = {
      {"no condition", [](F&, CAlarm&) {}, TRUE},
      {"memory list, moved out", [](F&, CAlarm& a) { a.m_dwListenBits = ALARM_LISTE_RAUS; }, FALSE},
      {"from files, moved out", [](F& f, CAlarm& a) { f.SetFromFiles(true); a.m_dwListenBits = ALARM_LISTE_RAUS; }, TRUE},
      {"unacknowledged only, acknowledged", [t](F& f, CAlarm& a) { f.SetAcknowledged(true); a.m_tQuit = t + 1; }, FALSE},
      {"active only, gone", [t](F& f, CAlarm& a) { f.SetAscentOnly(true); a.m_tGeht = t + 5; }, FALSE},
      {"gone only, active", [](F& f, CAlarm&) { f.SetGoneOnly(true); }, FALSE},
      {"gone only, gone", [t](F& f, CAlarm& a) { f.SetGoneOnly(true); a.m_tGeht = t + 5; }, TRUE},
      {"lasted 4 s of 5 s", [t](F& f, CAlarm& a) { f.SetIncTime(5); a.m_tGeht = t + 4; }, FALSE},
      {"lasted 5 s of 5 s", [t](F& f, CAlarm& a) { f.SetIncTime(5); a.m_tGeht = t + 5; }, TRUE},
      {"absolute period around it", [t](F& f, CAlarm&) {
         f.GetTimeFilter().m_wTimeFormat = QV_CZeitFilter::kAbsolute;
         f.GetTimeFilter().m_dwARVTime1 = t - 10;
         f.GetTimeFilter().m_dwARVTime2 = t + 10;
       }, TRUE},
      {"absolute period before it", [t](F& f, CAlarm&) {
         f.GetTimeFilter().m_wTimeFormat = QV_CZeitFilter::kAbsolute;
         f.GetTimeFilter().m_dwARVTime1 = t - 10;
         f.GetTimeFilter().m_dwARVTime2 = t - 1;
       }, FALSE},
      {"reversed period", [t](F& f, CAlarm&) {
         // The period starts at t + 10 and ends at t. The limits are not swapped, so even an alarm
         // exactly at the end limit is rejected.
         f.GetTimeFilter().m_wTimeFormat = QV_CZeitFilter::kAbsolute;
         f.GetTimeFilter().m_dwARVTime1 = t + 10;
         f.GetTimeFilter().m_dwARVTime2 = t;
       }, FALSE},
      {"name patterns, any case", [](F& f, CAlarm&) { f.SetVarFilter(u"X*,v"); }, TRUE},
      {"name pattern with case", [](F& f, CAlarm&) { f.SetVarFilter(u"v"); f.SetMatchCase(true); }, FALSE},
      {"identification pattern", [](F& f, CAlarm&) { f.SetFilterTitel(u"pump.*"); }, TRUE},
      {"other identification", [](F& f, CAlarm&) { f.SetFilterTitel(u"Valve*"); }, FALSE},
      {"group selected", [](F& f, CAlarm&) { Numbers(f.GetGroups(), {2, 1, 3}); }, TRUE},
      {"group not selected", [](F& f, CAlarm&) { Numbers(f.GetGroups(), {1, 1}); }, FALSE},
      {"group behind the count", [](F& f, CAlarm&) { Numbers(f.GetGroups(), {1, 1, 3}); }, FALSE},
      {"class not selected", [](F& f, CAlarm&) { Numbers(f.GetClasses(), {1, 5}); }, FALSE},
      {"area selected", [](F& f, CAlarm&) { Numbers(f.GetAreas(), {1, 2}); }, TRUE},
      {"area not selected", [](F& f, CAlarm&) { Numbers(f.GetAreas(), {1, 1}); }, FALSE},
      {"project not named", [](F& f, CAlarm&) { f.ProvideProjectNames().AddTail(u"Other"); }, FALSE},
      {"an empty project list", [](F& f, CAlarm&) { f.ProvideProjectNames(); }, TRUE},
      {"text filter, word missing", [](F& f, CAlarm&) {
         f.GetTextFilter().m_byIsFilterActive = 1;
         f.GetTextFilter().m_strExpression = u"Nowhere";
       }, FALSE},
      {"status filter", [](F& f, CAlarm&) {
         f.GetStatusFilter().m_ullStatusMask = 0x10;
         f.GetStatusFilter().m_ullStatus = 0x10;
       }, FALSE},
  };
  for (const Fall& fall : faelle) {
    QV_CAmlFilter filter(m_pProjekt.get());
    Unlimited(filter);
    CAlarm& alarm = Alarm();
    fall.stelle(filter, alarm);
    EXPECT_EQ(alarm.PasstZuFilter(&filter, 1, 1), fall.bPasst) << fall.pszName;
  }
}

TEST_F(ListFilterEntries, EventsPassByTheFiltersPeriodAndPatterns) {
  CCel cel(m_pProjekt.get());
  cel.SetOffset(256);
  cel.m_Wert.SetTimeSek(Mittag());
  cel.m_strText = u"Door open";
  QV_CCelFilter filter(m_pProjekt.get());
  filter.GetTimeFilter().m_wTimeFormat = QV_CZeitFilter::kAbsolute;
  // The start limit is inclusive: an event exactly at noon passes, and moving the start one second
  // later shuts it out.
  filter.GetTimeFilter().m_dwARVTime1 = Mittag();
  filter.GetTimeFilter().m_dwARVTime2 = Mittag() + 10;
  EXPECT_TRUE(cel.PasstZuFilter(&filter, 1, 1));
  filter.GetTimeFilter().m_dwARVTime1 = Mittag() + 1;
  EXPECT_FALSE(cel.PasstZuFilter(&filter, 1, 1));
  // The limits stay set but no longer count. Without this step the late start would reject the
  // event and the text checks below would say nothing.
  filter.GetTimeFilter().m_wTimeFormat = QV_CZeitFilter::kNone;
  EXPECT_TRUE(cel.PasstZuFilter(&filter, 1, 1));
  filter.GetTextFilter().m_byIsFilterActive = 1;
  filter.GetTextFilter().m_strExpression = u"Door";
  EXPECT_TRUE(cel.PasstZuFilter(&filter, 1, 1));
  filter.GetTextFilter().m_strExpression = u"Window";
  EXPECT_FALSE(cel.PasstZuFilter(&filter, 1, 1));
}
