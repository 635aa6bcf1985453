/*
 * Checks the system variable objects one at a time, without the driver's cycle: how a store
 * decides on a change, stamps status, time and telegram number, and publishes to advised clients.
 * Objects come from CreateSysVar and publish through a CSystemTreiber, whose LiefereWerte fills
 * the Road() list. Further tests cover the values that providers compute from settings and
 * statistics, and user types whose value lives in a store shared by type number. Many steps build
 * on the value left by the step before, so their order matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "SysMathTesting.h"
#include "platform/wstring.h"
#include "vynor/Sy_Ma32/RtStatistik.h"
#include "vynor/Sy_Ma32/SysVar.h"
#include "vynor/Sy_Ma32/SysVarKatalog.h"
#include "vynor/Sy_Ma32/SystemTreiber.h"

using namespace sysmath_test;

namespace {

// Bit 30 of the status, set when a value is stamped outside daylight saving time.
constexpr ULONGLONG kTStd = 0x40000000;

// The last argument is the daylight saving flag: 1 for summer, 0 for winter.
_timeb Moment(DWORD seconds, WORD ms, SHORT dst) { return _timeb{seconds, ms, dst}; }

QV_CVariant Var(double d) {
  QV_CVariant v;
  v = d;
  return v;
}
QV_CVariant Var(const CString& text) {
  QV_CVariant v;
  v = text;
  return v;
}

class SysVarTest : public testing::Test {
 protected:
  // An object of the type for a new system variable of the data type.
  CSysVar& Make(DWORD id, WORD typ, BYTE dataType) {
    CVariableRT* pVariable = m_plant.System(id, typ, dataType);
    // The vector holds pointers, so a returned reference stays valid when later calls make it
    // grow.
    m_objects.emplace_back(CreateSysVar(&m_plant.projekt(), typ, pVariable, &m_treiber));
    return *m_objects.back();
  }

  // Members are destroyed in reverse order: the objects go first, then the driver they point to,
  // then the plant with their variables. Keep this order.
  Plant m_plant;
  CSystemTreiber m_treiber{&m_plant.projekt(), &RecordRoad};
  std::vector<std::unique_ptr<CSysVar>> m_objects;
};

// The telegram number counts changes: it starts at 1 and the four accepted changes before the
// empty write take it to 5.
TEST_F(SysVarTest, StoreValueStampsStatusTelegramAndTime) {
  const _timeb winter = Moment(1700000000, 120, 0), summer = Moment(1700000100, 340, 1);
  CSysVar& number = Make(1, 89, QV_TYPE_UDINT);
  EXPECT_FALSE(number.HasValue());
  EXPECT_EQ(number.GetTelegram(), 1);

  // The first store is a change even of the initial value; status 0 without time is SPONT and
  // outside daylight saving time bit 30 is set.
  EXPECT_TRUE(number.SetValue(Var(0.0), 0, 0, &winter));
  EXPECT_EQ(number.GetTelegram(), 2);
  EXPECT_EQ(number.GetStatus(), 0x20000 | kTStd);
  EXPECT_EQ(number.GetSeconds(), 1700000000u);
  EXPECT_EQ(number.GetMilliseconds(), 120);

  // The same value and status again: no change, no telegram.
  EXPECT_FALSE(number.SetValue(Var(0.0), 0, 0, &summer));
  EXPECT_EQ(number.GetTelegram(), 2);
  EXPECT_EQ(number.GetSeconds(), 1700000000u);

  // A new value in daylight saving time clears bit 30; bit 30 of the written status is ignored.
  EXPECT_TRUE(number.SetValue(Var(5.0), 0x40000001, 0, &summer));
  EXPECT_EQ(number.GetStatus(), 0x1u);
  EXPECT_EQ(number.GetTelegram(), 3);

  // An explicit time keeps the written status as it is (bits 40 and 41 aside).
  EXPECT_TRUE(number.SetValueAt(Var(5.0), 0x40001234, 0x300, 1600000000, 7));
  EXPECT_EQ(number.GetStatus(), 0x40001234u);
  EXPECT_EQ(number.GetSeconds(), 1600000000u);
  EXPECT_EQ(number.GetMilliseconds(), 7);

  // A status change alone is a change.
  EXPECT_TRUE(number.SetValueAt(Var(5.0), 0x1234, 0, 1600000001, 0));
  EXPECT_EQ(number.GetTelegram(), 5);
  // An empty variant keeps the value.
  number.SetValue(QV_CVariant(), 0, 0, &winter);
  QV_CVariant out;
  number.GetValue(out);
  EXPECT_EQ(out.vt, VT_UI4);
  EXPECT_EQ(out.ulVal, 5u);
}

TEST_F(SysVarTest, NumbersChangeOnlyBeyondTheHysteresis) {
  CSysVar& number = Make(1, 172, QV_TYPE_DINT);
  number.GetVariable()->SetHystPos(5);
  number.GetVariable()->SetHystNeg(3);
  const _timeb now = Moment(1700000000, 0, 0);
  // This first store sets the base of 100; every case below then compares with the value left by
  // the one before.
  number.SetValue(Var(100), 0, 0, &now);
  // The new value is cut to a whole number before the comparison, and the difference must exceed
  // the hysteresis, not just reach it. 105.9 becomes 105, which is 5 above 100 and no change; 106
  // is 6 above. Downwards, 103 is exactly 3 below 106 and is ignored, while 102.9 becomes 102, 4
  // below. Last, 99.5 becomes 99, only 3 below 102.
  struct Case {
    double value;
    bool changed;
    LONG stored;
  } cases[] = {{104.0, false, 100}, {105.0, false, 100}, {105.9, false, 100}, {106.0, true, 106},
               {103.0, false, 106}, {102.9, true, 102},  {99.5, false, 102}};
  for (const Case& c : cases) {
    const WORD telegram = number.GetTelegram();
    EXPECT_EQ(number.SetValue(Var(c.value), 0, 0, &now), c.changed) << c.value;
    EXPECT_EQ(number.GetTelegram(), c.changed ? telegram + 1 : telegram) << c.value;
    QV_CVariant out;
    number.GetValue(out);
    EXPECT_EQ(out.lVal, c.stored) << c.value;
  }
}

TEST_F(SysVarTest, FamiliesConvertSaturatingAndBitsTolerantly) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // GetRaw returns a DWORD, so signed results appear in two's complement: -7.9 is cut towards zero
  // to -7, which is 0xFFFFFFF9. Values out of range stop at the limit of the type instead of
  // wrapping, and NaN becomes 0. A bit is 1 for values clearly different from 0, negative ones
  // included; 1e-17 still counts as 0.
  struct Case {
    WORD typ;
    BYTE dataType;
    double value;
    DWORD raw;
  } cases[] = {
      {89, QV_TYPE_UDINT, -5.0, 0},          {89, QV_TYPE_UDINT, 1e12, 0xFFFFFFFF},
      {89, QV_TYPE_UDINT, nan, 0},           {89, QV_TYPE_UDINT, 7.9, 7},
      {172, QV_TYPE_DINT, 3e9, 0x7FFFFFFF},  {172, QV_TYPE_DINT, -3e9, 0x80000000},
      {172, QV_TYPE_DINT, -7.9, 0xFFFFFFF9}, {172, QV_TYPE_DINT, nan, 0},
      {59, QV_TYPE_BOOL, 1e-17, 0},          {59, QV_TYPE_BOOL, 0.5, 1},
      {59, QV_TYPE_BOOL, -2.0, 1},
  };
  DWORD id = 1;
  for (const Case& c : cases) {
    // A new object for each case keeps an earlier value from influencing the result.
    auto& number = static_cast<CSysVarNumber&>(Make(id++, c.typ, c.dataType));
    number.SetValue(Var(c.value), 0, 0, nullptr);
    EXPECT_EQ(number.GetRaw(), c.raw) << c.typ << " " << c.value;
  }
}

TEST_F(SysVarTest, TextsAreCutToTheirMaximum) {
  // A length of 0 or 100 still allows 255 characters; 300 raises the maximum to 300. Shorter texts
  // are stored whole, as the 20 characters show.
  struct Case {
    WORD stringLength;
    int written;
    int stored;
  } cases[] = {{0, 300, 255}, {100, 300, 255}, {300, 400, 300}, {300, 20, 20}};
  DWORD id = 1;
  for (const Case& c : cases) {
    auto& text = static_cast<CSysVarString&>(Make(id++, 61, QV_TYPE_STRING));
    text.GetVariable()->SetSpareWord(c.stringLength);
    EXPECT_TRUE(text.SetValue(Var(CString(u'x', c.written)), 0, 0, nullptr));
    EXPECT_EQ(text.GetText().GetLength(), c.stored);
    // The same long text again is no change.
    EXPECT_FALSE(text.SetValue(Var(CString(u'x', c.written)), 0, 0, nullptr));
  }
}

TEST_F(SysVarTest, AWriteAskingForAcknowledgementPublishesTheOldValueOnce) {
  CSysVar& number = Make(7, 89, QV_TYPE_UDINT);
  EXPECT_TRUE(number.Advise(true));  // the first advise computes and publishes a value
  m_treiber.LiefereWerte();
  ASSERT_EQ(Road().size(), 1u);
  EXPECT_EQ(Road()[0].dValue, 0.0);
  Road().clear();

  // Bit 0x100 of the upper status half asks for the acknowledgement. The client first gets the old
  // value 0 marked 0x300, then 42 with the upper half clear, so the request is not carried into
  // the stored status.
  EXPECT_TRUE(number.SetValue(Var(42), 0, 0x100, nullptr));
  m_treiber.LiefereWerte();
  ASSERT_EQ(Road().size(), 2u);
  EXPECT_EQ(Road()[0].dValue, 0.0);
  EXPECT_EQ(Road()[0].ullStatus >> 32, 0x300u);
  EXPECT_EQ(Road()[1].dValue, 42.0);
  EXPECT_EQ(Road()[1].ullStatus >> 32, 0u);
  EXPECT_EQ(number.GetAdviseCount(), 1);

  // A second advise publishes nothing; unadvised objects publish nothing.
  Road().clear();
  // Advise answers whether the object is still advised afterwards. The count goes from 1 to 2,
  // back to 1 (true), then to 0 (false), and one release too many also answers false.
  EXPECT_TRUE(number.Advise(true));
  EXPECT_TRUE(number.Advise(false));
  EXPECT_FALSE(number.Advise(false));
  EXPECT_FALSE(number.Advise(false));
  number.SetValue(Var(43), 0, 0, nullptr);
  m_treiber.LiefereWerte();
  EXPECT_TRUE(Road().empty());
}

// The advises move instead of being copied: the source drops to 0 and the clone gets both. Value,
// telegram number and time are copied, but the status starts at 0 and the clone belongs to no
// driver, so it has to be attached to one before it can deliver through it.
TEST_F(SysVarTest, ACloneTakesTheAdvisesAndTheStateButNoStatus) {
  CSysVar& number = Make(7, 89, QV_TYPE_UDINT);
  number.Advise(true);
  number.Advise(true);
  number.SetValueAt(Var(9), 0x55, 0, 1600000000, 5);
  std::unique_ptr<CSysVar> clone(number.Clone());
  ASSERT_TRUE(clone);
  EXPECT_EQ(number.GetAdviseCount(), 0);
  EXPECT_EQ(clone->GetAdviseCount(), 2);
  EXPECT_EQ(clone->GetTelegram(), number.GetTelegram());
  EXPECT_EQ(clone->GetSeconds(), 1600000000u);
  EXPECT_EQ(clone->GetStatus(), 0u);
  EXPECT_EQ(static_cast<CSysVarNumber&>(*clone).GetRaw(), 9u);
  EXPECT_EQ(clone->GetVarId(), 7u);
  EXPECT_EQ(clone->GetTreiber(), nullptr);
}

TEST_F(SysVarTest, TheFactoryMakesAnObjectForEveryListedTypeWithItsInitialValue) {
  // These numbers lie at the edges of the listed ranges, such as 189 and 190 or 999 and 1000; the
  // loop after it covers 1 to 189 without gaps. Variable and driver may both be null when an
  // object is made.
  for (DWORD typ : {0u, 1u, 2u, 100u, 101u, 168u, 169u, 189u, 190u, 999u, 1000u, 4711u, 65534u, 65535u}) {
    std::unique_ptr<CSysVar> pObject(CreateSysVar(&m_plant.projekt(), static_cast<WORD>(typ), nullptr, nullptr));
    EXPECT_EQ(pObject != nullptr, FindSysVarTyp(static_cast<WORD>(typ)) != nullptr) << typ;
  }
  for (WORD typ = 1; typ <= 189; ++typ) {
    std::unique_ptr<CSysVar> pObject(CreateSysVar(&m_plant.projekt(), typ, nullptr, nullptr));
    ASSERT_EQ(pObject != nullptr, FindSysVarTyp(typ) != nullptr) << typ;
  }
  // GetRaw shows the initial value before an update has run. The -1 of type 189 therefore appears
  // as 0xFFFFFFFF.
  struct Case {
    WORD typ;
    DWORD initial;
  } cases[] = {{176, 1000}, {187, 2147483647}, {189, 0xFFFFFFFF}, {98, 0}, {99, 0}};
  for (const Case& c : cases) {
    std::unique_ptr<CSysVar> pObject(CreateSysVar(&m_plant.projekt(), c.typ, nullptr, nullptr));
    EXPECT_EQ(static_cast<CSysVarNumber&>(*pObject).GetRaw(), c.initial) << c.typ;
  }
  // Type 189 reads 0 from its first update on.
  auto& t189 = static_cast<CSysVarNumber&>(Make(1, 189, QV_TYPE_DINT));
  QV_CVariant out;
  // No Update is called here: GetValue on an object that has no value yet computes one first, so
  // the initial -1 is not what a reader gets.
  t189.GetValue(out);
  EXPECT_EQ(out.lVal, 0);
}

TEST_F(SysVarTest, FlagsComeFromTheTypeAndTheVariablesStandbyOption) {
  // The standby option makes type 3 non-local but leaves it event-driven and not mirrored.
  // Mirroring comes from the type alone: 92 has it without the option. Polled types, such as 184,
  // 101 and 134, are not event-driven.
  struct Case {
    WORD typ;
    bool standbyOption;
    bool eventDriven, local, mirrored;
  } cases[] = {{3, false, true, true, false},  {3, true, true, false, false},  {184, false, false, true, false},
               {92, false, true, false, true}, {101, false, false, false, false}, {134, false, false, true, false},
               {1000, false, true, true, false}};
  DWORD id = 1;
  for (const Case& c : cases) {
    CVariableRT* pVariable = m_plant.System(id++, c.typ, QV_TYPE_UDINT);
    pVariable->SetFlag(VARPAR_STANDBY, c.standbyOption);
    std::unique_ptr<CSysVar> pObject(CreateSysVar(&m_plant.projekt(), c.typ, pVariable, &m_treiber));
    EXPECT_EQ(pObject->IsEventDriven(), c.eventDriven) << c.typ;
    EXPECT_EQ(pObject->IsLocal(), c.local) << c.typ;
    EXPECT_EQ(pObject->IsStandbyValue(), c.standbyOption) << c.typ;
    EXPECT_EQ(pObject->IsStandbyMirrored(), c.mirrored) << c.typ;
  }
}

// --- Providers ---

TEST(SysVarProviders, SettingsFoldersVersionAndNetwork) {
  Plant plant("[VERSION]\r\nVERSION1=6\r\nVERSION2=50\r\nSP=0\r\n[FUNKTIONEN]\r\nZURUECK_ANZAHL=7\r\n"
              "[DEBUG]\r\nFKT_TRACE=2\r\n[DEFAULT]\r\nSERIALIZE=0\r\n");
  BOOL bOut = FALSE;
  ASSERT_TRUE(plant.projekt().CheckVersion(FALSE, bOut));
  CSystemTreiber treiber(&plant.projekt(), &RecordRoad);
  // A status of 0 in this table stands for the usual 0x20000; only types 41, 51 and 52 report
  // 0x40000. Numbers are written as text and compared as doubles. Type 88 joins VERSION1, VERSION2
  // and SP: 6, 50 and 0 give "6.50 SP0".
  struct Case {
    WORD typ;
    BYTE dataType;
    std::u16string text;
    DWORD status;
  } cases[] = {
      {88, QV_TYPE_STRING, u"6.50 SP0", 0},  {13, QV_TYPE_UDINT, u"7", 0},        {14, QV_TYPE_BOOL, u"1", 0},
      {8, QV_TYPE_BOOL, u"0", 0},            {40, QV_TYPE_UDINT, u"1048576", 0},  {45, QV_TYPE_DINT, u"-1", 0},
      {41, QV_TYPE_UDINT, u"30000", 0x40000}, {3, QV_TYPE_STRING, u"P", 0},        {28, QV_TYPE_STRING, u"\\P\\", 0},
      {33, QV_TYPE_STRING, u"\\P\\", 0},     {47, QV_TYPE_UDINT, u"0", 0},        {51, QV_TYPE_BOOL, u"0", 0x40000},
      {52, QV_TYPE_UDINT, u"0", 0x40000},    {34, QV_TYPE_UDINT, u"0", 0},        {55, QV_TYPE_STRING, u"", 0},
      {189, QV_TYPE_DINT, u"0", 0},
  };
  DWORD id = 1;
  for (const Case& c : cases) {
    CVariableRT* pVariable = plant.System(id++, c.typ, c.dataType);
    std::unique_ptr<CSysVar> pObject(CreateSysVar(&plant.projekt(), c.typ, pVariable, &treiber));
    ASSERT_TRUE(pObject) << c.typ;
    // Daylight saving time is on, so bit 30 stays clear and the status can be compared exactly.
    const _timeb now = Moment(1700000000, 0, 1);
    pObject->Update(&now);
    W value;
    pObject->FillW(value);
    CString text;
    value.COleVariantToCString(text);
    if (c.dataType == QV_TYPE_STRING) {
      EXPECT_EQ(std::u16string(text.GetString()), c.text) << c.typ;
    } else {
      EXPECT_EQ(value.COleVariantToDouble(), std::stod(vyn::Utf16ToUtf8(c.text))) << c.typ;
    }
    EXPECT_EQ(static_cast<DWORD>(value.GetStatus()), c.status ? c.status : 0x20000u) << c.typ;
  }
  // 29 and 31 follow the project's current lists and graphics folders.
  plant.projekt().SetListsFolder(u"L1");
  std::unique_ptr<CSysVar> lists(CreateSysVar(&plant.projekt(), 29, plant.System(100, 29, QV_TYPE_STRING), &treiber));
  QV_CVariant out;
  lists->GetValue(out);
  EXPECT_EQ(std::u16string(out.bstrVal), u"\\P\\RT\\FILES\\vynor\\custom\\lists\\L1");
  // Without an application object the running time stores nothing.
  std::unique_ptr<CSysVar> running(CreateSysVar(&plant.projekt(), 184, plant.System(101, 184, QV_TYPE_UDINT), &treiber));
  EXPECT_FALSE(running->Update(nullptr));
  EXPECT_FALSE(running->HasValue());
}

// --- Statistics ---

TEST_F(SysVarTest, WritesToStatisticsResetWhatTheyShow) {
  CRtStatistik& record = m_plant.projekt().GetStatistik();
  CSysVar& sent = Make(1, 101, QV_TYPE_UDINT);
  CSysVar& rate = Make(2, 105, QV_TYPE_UDINT);
  CSysVar& rateMin = Make(3, 106, QV_TYPE_UDINT);
  CSysVar& rateMax = Make(4, 107, QV_TYPE_UDINT);
  CSysVar& mean = Make(5, 117, QV_TYPE_UDINT);
  // Updates the object before reading it. Where a check below reads GetRaw directly instead, it
  // proves that the write itself refreshed the value.
  const auto show = [](CSysVar& object) {
    object.Update(nullptr);
    return static_cast<CSysVarNumber&>(object).GetRaw();
  };
  // Rates need a roll-over at least 1 ms after the last.
  const auto roll = [&record] {
    Sleep(2);
    record.RollOver();
  };
  // The total counts calls, not the number passed: three calls with 10 give 3.
  for (int i = 0; i < 3; ++i) record.CountSent(10);
  EXPECT_EQ(show(sent), 3u);
  // Any value written into 101 sets the total to 0 at once; the written value never shows.
  sent.SetValue(Var(77), 0, 0, nullptr);
  EXPECT_EQ(static_cast<CSysVarNumber&>(sent).GetRaw(), 0u);

  // A minimum type resets nothing and shows its field at once.
  roll();
  const DWORD min = show(rateMin);
  rateMin.SetValue(Var(12345), 0, 0, nullptr);
  EXPECT_EQ(static_cast<CSysVarNumber&>(rateMin).GetRaw(), min);

  // Writing 105 makes 106 and 107 equal to 105 after the next roll-over.
  record.CountReceived(10, 100);
  record.CountReceived(10, 300);
  // Traffic falls before the next roll-over and none before the one after, so the two intervals
  // differ. Minimum and maximum can match the current rate only if the write dropped the older
  // extremes.
  for (int i = 0; i < 50; ++i) record.CountSent(1);
  roll();
  rate.SetValue(Var(0), 0, 0, nullptr);
  roll();
  EXPECT_EQ(show(rateMin), show(rate));
  EXPECT_EQ(show(rateMax), show(rate));

  // 117: the mean over all dispatches since the last reset; a write starts it over.
  EXPECT_EQ(show(mean), 200u);
  mean.SetValue(Var(0), 0, 0, nullptr);
  roll();
  record.CountReceived(10, 50);
  roll();
  // Without the reset the mean would be (100 + 300 + 50) / 3 = 150.
  EXPECT_EQ(show(mean), 50u);
}

// --- User types ---

TEST_F(SysVarTest, UserTypesShareTheirValueInTheStore) {
  CSysVar& first = Make(1, 1000, QV_TYPE_LREAL);
  CSysVar& second = Make(2, 1000, QV_TYPE_LREAL);
  // Only the first variable gets a hysteresis; it decides whether a write through that variable
  // reaches the shared store.
  first.GetVariable()->SetHystPos(1);
  first.GetVariable()->SetHystNeg(1);
  QV_CVariant out;
  // Without an entry the variable's own current value answers.
  second.GetValue(out);
  EXPECT_EQ(out.vt, VT_R8);
  EXPECT_EQ(out.dblVal, 0.0);
  // Reading through the variable created no entry in the store.
  EXPECT_FALSE(m_treiber.GetUserValues().GetUserValue(1000, out));

  first.Advise(true);
  second.Advise(true);
  m_treiber.LiefereWerte();
  Road().clear();
  EXPECT_TRUE(first.SetValue(Var(12.5), 0, 0, nullptr));
  m_treiber.LiefereWerte();
  // Both variables are advised, but only the one written through publishes at once. The second
  // already reads 12.5 from the store without having told its clients.
  ASSERT_EQ(Road().size(), 1u);
  EXPECT_EQ(Road()[0].dwChannel, 1u);
  second.GetValue(out);
  EXPECT_EQ(out.dblVal, 12.5);
  // Within the hysteresis the store keeps its value.
  EXPECT_FALSE(first.SetValue(Var(13.0), 0, 0, nullptr));
  ASSERT_TRUE(m_treiber.GetUserValues().GetUserValue(1000, out));
  EXPECT_EQ(out.dblVal, 12.5);
  // The other variable publishes the new value at its next update.
  Road().clear();
  second.Update(nullptr);
  m_treiber.LiefereWerte();
  ASSERT_EQ(Road().size(), 1u);
  EXPECT_EQ(Road()[0].dwChannel, 2u);
  EXPECT_EQ(Road()[0].dValue, 12.5);
}

}  // namespace
