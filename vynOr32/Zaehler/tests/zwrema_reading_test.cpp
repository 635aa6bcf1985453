// The reading checks of a counter group: the window, the meter's limits, the handling of bad
// readings, the tariff bits, and membership.
#include <gtest/gtest.h>

#include "ZaehlerTesting.h"
#include "vynor/Prop/PropParam.h"
#include "vynor/Variablen/VariableRT.h"

using namespace zaehler_test;

namespace {

// Checks how a counter group judges the readings of its meter and how its query window opens and
// closes. The fixture builds a project with a meter in group 1, a tariff variable and a third
// variable that serves as query variable. A test stores a current value, opens the window by hand
// or through Poll, and passes a new reading to CheckReading, which changes its value and status in
// place. Other tests cover how variables become members, which groups polling keeps, and the
// choices offered for the property.
constexpr ULONGLONG kBit16 = 0x10000;
constexpr ULONGLONG kBit17 = 0x20000;
constexpr ULONGLONG kBit18 = 0x40000;
constexpr ULONGLONG kBit25 = 0x2000000;
constexpr ULONGLONG kBit27 = 0x8000000;

constexpr DWORD kMeter = 10;
constexpr DWORD kTariff = 20;
constexpr DWORD kOther = 30;

class Readings : public ::testing::Test {
 protected:
  // The meter carries group number 1 before that group exists. Carrying the number does not make
  // it a member: that takes RegisterVariable, which the tests call when they need it.
  Readings() : m_projekt(MakeProject(m_root)), m_installed(m_projekt.get()) {
    m_pMeter = Add(kMeter, 1);
    m_pMeter->SetMaxGradient(10);
    m_pTariff = Add(kTariff, 0);
    Add(kOther, 0);
    m_pGroup = new CZWRema(m_projekt.get());
    m_pGroup->GetData().m_dwNumber = 1;
    m_pGroup->GetData().m_strName = u"Energy";
    EXPECT_TRUE(Groups().AddGroup(m_pGroup));
  }

  CZWRemaMap& Groups() { return *m_installed.verw.GetCounterGroups(); }
  CVariableRT* Add(DWORD dwId, DWORD dwGroup) {
    auto* pVariable = new CVariableRT(m_projekt.get(), dwId, nullptr, 0, 0);
    CString name;
    name.Format(u"V%u", dwId);
    pVariable->SetName(name);
    pVariable->SetCounterGroup(dwGroup);
    m_installed.verw.AddVariable(pVariable);
    return pVariable;
  }
  static void Store(CVariableRT& variable, double dValue, ULONGLONG ullStatus) {
    W value(QV_TYPE_LREAL, dValue);
    value.SetStatus(ullStatus);
    value.SetTimeSek(100);
    variable.SetValueW(&value);
  }

  // Constructed from top to bottom: the project needs the root, and the installed modules need the
  // project.
  RTRoot m_root;
  RTRoot::ProjektRT m_projekt;
  variablen_test::Installed m_installed;
  CVariableRT* m_pMeter = nullptr;
  CVariableRT* m_pTariff = nullptr;
  // Refers to a group in the map and goes stale when RemoveAll or StartPolling drops that group.
  CZWRema* m_pGroup = nullptr;
};

}  // namespace

TEST_F(Readings, ReadingsAreCheckedInsideTheWindow) {
  struct Fall {
    const char* what;
    BOOL bActive;
    BOOL bInputAbs;
    DWORD dwMaxGradient;
    LONG nOVHandling;
    double dCurrent;
    ULONGLONG ullCurrent;
    double dReading;
    ULONGLONG ullReading;
    double dExpected;
    ULONGLONG ullExpected;
  };
  // The wrap cases count the step from the last value up to MaxCount 65535 and on through 0: 65536
  // - 65530 + 5 = 11, allowed with MaxGradient 11 and marked with 10. A step of 5 to 70000 is
  // within the gradient but is still marked, as the value itself exceeds MaxCount. A marked
  // reading has bit 18 in place of bits 16, 17 and 25, while an accepted one only loses bit 25.
  // Handling 1 restores the current value and clears bits 18 and 25 from its status.
  const Fall faelle[] = {
      {"outside the window: the current value", FALSE, FALSE, 10, 0, 3, kBit17 | 2, 7, kBit17, 3, kBit17 | 2},
      {"no meter reading passes", TRUE, FALSE, 10, 0, 3, 0, 1000, kBit25, 1000, kBit25},
      {"increment", TRUE, FALSE, 10, 0, 3, 0, 10, kBit17 | kBit25, 10, kBit17},
      {"increment above MaxGradient", TRUE, FALSE, 10, 0, 3, 0, 11, kBit16 | kBit17 | kBit25, 11, kBit18},
      {"65530 to 5 is 11", TRUE, TRUE, 11, 0, 65530, 0, 5, kBit17, 5, kBit17},
      {"65530 to 5 above MaxGradient 10", TRUE, TRUE, 10, 0, 65530, 0, 5, kBit17, 5, kBit18},
      {"above MaxCount", TRUE, TRUE, 10, 0, 69995, 0, 70000, kBit16, 70000, kBit18},
      {"no comparison after a mark", TRUE, TRUE, 10, 0, 100, kBit18, 500, kBit17, 500, kBit17},
      {"bad, handling 1: the current value", TRUE, FALSE, 10, 1, 3, kBit17 | kBit18 | kBit25 | 4, 50, kBit17, 3,
       kBit17 | 4},
      {"bad, handling 2: unchanged", TRUE, FALSE, 10, 2, 3, 0, 50, kBit17 | kBit25, 50, kBit17},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.what);
    m_pGroup->GetData().m_bInputAbs = fall.bInputAbs;
    m_pGroup->GetData().m_nOVHandling = fall.nOVHandling;
    m_pMeter->SetMaxGradient(fall.dwMaxGradient);
    Store(*m_pMeter, fall.dCurrent, fall.ullCurrent);
    m_pGroup->SetQueryActive(fall.bActive);
    // A new reading for each case, because CheckReading overwrites it.
    W reading(QV_TYPE_LREAL, fall.dReading);
    reading.SetStatus(fall.ullReading);
    // TRUE comes back for marked and replaced readings too, so the result does not tell whether
    // the reading was good.
    EXPECT_TRUE(Groups().CheckReading(*m_pMeter, reading));
    EXPECT_EQ(reading.COleVariantToDouble(), fall.dExpected);
    EXPECT_EQ(reading.GetStatus(), fall.ullExpected);
  }
}

TEST_F(Readings, TheTariffTakesTheLowByte) {
  m_pGroup->GetData().m_TariffPV.SetId(kTariff);
  m_pGroup->SetQueryActive(TRUE);
  Store(*m_pMeter, 0, 0);
  // Tariff n from 1 to 8 sets bit n - 1, so 3 gives 0x04 and 8 gives 0x80. Values outside that
  // range leave the low byte empty.
  const struct {
    double dTariff;
    ULONGLONG ullLow;
  } faelle[] = {{3, 0x04}, {1, 0x01}, {8, 0x80}, {0, 0}, {9, 0}, {-2, 0}};
  for (const auto& fall : faelle) {
    Store(*m_pTariff, fall.dTariff, 0);
    W reading(QV_TYPE_LREAL, 1.0);
    // The low byte arrives full, so a bit that is merely added instead of replaced would show.
    // Bits 17 and 27 must survive.
    reading.SetStatus(kBit27 | kBit17 | 0xFF);
    Groups().CheckReading(*m_pMeter, reading);
    EXPECT_EQ(reading.GetStatus(), kBit27 | kBit17 | fall.ullLow) << fall.dTariff;
  }
}

TEST_F(Readings, MembersJoinByTheirGroupNumberAndAnAnswerEndsTheWait) {
  ASSERT_TRUE(Groups().RegisterVariable(*m_pMeter));
  // Group 7 does not exist, and the tariff variable has number 0, which means no group. Neither
  // can join.
  CVariableRT* pStranger = Add(40, 7);
  EXPECT_FALSE(Groups().RegisterVariable(*pStranger));
  EXPECT_FALSE(Groups().RegisterVariable(*m_pTariff));
  m_pGroup->GetData().m_QueryPV.SetId(kOther);
  // Starting a query marks the members as awaited, and the meter's reading then takes its mark
  // away.
  m_pGroup->StartQuery();
  m_pGroup->SetQueryActive(TRUE);
  EXPECT_TRUE(m_pGroup->IsPending(kMeter));
  W reading(QV_TYPE_LREAL, 2.0);
  reading.SetStatus(kBit17);
  Groups().CheckReading(*m_pMeter, reading);
  EXPECT_FALSE(m_pGroup->IsPending(kMeter));
  Groups().ClearMembers();
  EXPECT_FALSE(Groups().RegisterVariable(*pStranger));
  // After ClearMembers a new query has nobody to wait for.
  m_pGroup->StartQuery();
  EXPECT_FALSE(m_pGroup->IsPending(kMeter));
}

TEST_F(Readings, TheVariableJoinsItsGroupWhenItsNeedOfValuesIsSettled) {
  // No test code registers the meter here, so the pending mark shows that UpdateAdviseNeed did it.
  m_pMeter->UpdateAdviseNeed();
  m_pGroup->StartQuery();
  EXPECT_TRUE(m_pGroup->IsPending(kMeter));
}

TEST_F(Readings, TheCounterGroupChoicesNameEveryGroup) {
  auto* pSecond = new CZWRema(m_projekt.get());
  pSecond->GetData().m_dwNumber = 12;
  pSecond->GetData().m_strName = u"Water";
  ASSERT_TRUE(Groups().AddGroup(pSecond));
  CPropParam param;
  m_pMeter->FindPropByName(u"CounterGroup")->GetParam(m_pMeter, &param);
  std::vector<std::pair<std::string, DWORD>> choices;
  for (POSITION pos = param.GetChoices().GetHeadPosition(); pos != nullptr;) {
    const CPropChoice* pChoice = param.GetChoices().GetNext(pos);
    choices.emplace_back(projekt_test::Utf8(pChoice->GetText()), pChoice->GetValue());
  }
  // The list opens with an entry of value 0, followed by the two groups in the order they were
  // added.
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_EQ(choices[0].second, 0u);
  EXPECT_EQ(choices[1], (std::pair<std::string, DWORD>{"[1]  Energy", 1}));
  EXPECT_EQ(choices[2], (std::pair<std::string, DWORD>{"[12]  Water", 12}));
}

TEST_F(Readings, PollingOpensEachWindowAtItsCycleAndClosesItAfterTheTimeout) {
  constexpr DWORD kHalfPastTen = 1704105000;  // 2024-01-01 10:30:00 UTC
  CZWRemaMap& groups = Groups();
  // The fixture's group was scheduled by the real clock. It is replaced by one added at a fixed
  // time, so the waits below can be given exactly.
  groups.RemoveAll();
  m_pGroup = new CZWRema(m_projekt.get());
  m_pGroup->GetData().m_dwNumber = 1;
  m_pGroup->GetData().m_QueryPV.SetId(kOther);
  ASSERT_TRUE(groups.AddGroup(m_pGroup, kHalfPastTen));
  ASSERT_TRUE(groups.RegisterVariable(*m_pMeter));
  const DWORD dwQuery = kHalfPastTen + 1800 + 20;  // 11:00:20
  // Poll returns the seconds until something is next due: from 10:30:00 to 11:00:20 is 1820.
  EXPECT_EQ(groups.Poll(kHalfPastTen), 1820u);
  EXPECT_FALSE(m_pGroup->IsQueryActive());
  EXPECT_EQ(groups.Poll(dwQuery), 255u);
  EXPECT_TRUE(m_pGroup->IsQueryActive());
  EXPECT_TRUE(m_pGroup->IsPending(kMeter));
  // At 254 of 255 seconds the window is still open with 1 second left. At 255 it closes, and the
  // next query is 3600 - 255 = 3345 seconds away.
  EXPECT_EQ(groups.Poll(dwQuery + 254), 1u);
  EXPECT_TRUE(m_pGroup->IsQueryActive());
  EXPECT_EQ(groups.Poll(dwQuery + 255), 3600u - 255u);
  EXPECT_FALSE(m_pGroup->IsQueryActive());
  EXPECT_FALSE(m_pGroup->IsPending(kMeter));
  // A reading after the window is the current value again.
  Store(*m_pMeter, 4, kBit17);
  W late(QV_TYPE_LREAL, 9.0);
  late.SetStatus(kBit17);
  groups.CheckReading(*m_pMeter, late);
  EXPECT_EQ(late.COleVariantToDouble(), 4.0);
}

TEST_F(Readings, PollingKeepsOnlyGroupsWithMembersAndAQueryVariable) {
  CZWRemaMap& groups = Groups();
  auto* pEmpty = new CZWRema(m_projekt.get());
  pEmpty->GetData().m_dwNumber = 2;
  pEmpty->GetData().m_QueryPV.SetId(kOther);
  ASSERT_TRUE(groups.AddGroup(pEmpty));
  ASSERT_TRUE(groups.RegisterVariable(*m_pMeter));  // group 1 has a member, but no query variable
  // Group 1 lacks a query variable and group 2 a member, so both are dropped and polling does not
  // start.
  groups.StartPolling();
  EXPECT_EQ(groups.GetCount(), 0);
  EXPECT_FALSE(groups.IsPolling());

  auto* pGroup = new CZWRema(m_projekt.get());
  pGroup->GetData().m_dwNumber = 1;
  pGroup->GetData().m_QueryPV.SetId(kOther);
  ASSERT_TRUE(groups.AddGroup(pGroup));
  // The earlier membership went with the dropped group, so the meter has to join the new one.
  ASSERT_TRUE(groups.RegisterVariable(*m_pMeter));
  groups.StartPolling();
  EXPECT_EQ(groups.GetCount(), 1);
  EXPECT_TRUE(groups.IsPolling());
  groups.RemoveAll();
  EXPECT_FALSE(groups.IsPolling());
  EXPECT_EQ(groups.GetCount(), 0);
}
