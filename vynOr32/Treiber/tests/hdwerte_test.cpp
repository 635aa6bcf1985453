#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../../Sy_Ma32/tests/SysMathTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "ErrorLogCapture.h"
#include "platform/kernel_paths.h"
#include "qvtools/W.h"
#include "vynor/Sy_Ma32/RemanentFile.h"
#include "vynor/Treiber/HDWerte.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

using sysmath_test::ClockScope;
using sysmath_test::Plant;
using variablen_test::Lay;

constexpr DWORD T = 1782892800;

class HDWerteTest : public ::testing::Test {
 protected:
  explicit HDWerteTest(const std::string& ini = "") : m_plant(ini) {}
  ~HDWerteTest() override { vyn::ResetClockOffset(); }

  CVariableRT* Variable(DWORD dwId, float fCycle, DWORD dwSize) {
    CVariableRT* pVariable = m_plant.System(dwId, 0, QV_TYPE_LREAL);
    pVariable->SetHDUpdate(fCycle);
    pVariable->SetHDSize(dwSize);
    return pVariable;
  }
  CHDWerteMap& Store() { return *m_plant.verw().GetHistory(); }
  CHDWerte& Entry(const CVariableRT* pVariable) {
    CHDWerte* pEntry = nullptr;
    Store().Lookup(pVariable->GetId(), pEntry);
    return *pEntry;
  }
  static void Value(CVariableRT* pVariable, double dValue) {
    W value(QV_TYPE_LREAL, dValue);
    value.SetTimeSek(T);
    value.SetStatus(0x1);
    *pVariable->GetWert() = value;
  }
  // Entries one second apart from T + 1 on, with the values given.
  void Record(CVariableRT* pVariable, const std::vector<double>& values) {
    for (double dValue : values) {
      Value(pVariable, dValue);
      CHDWerte& entry = Entry(pVariable);
      ASSERT_EQ(entry.RecordUpTo(Store(), entry.GetLastSek() + 1, 1), 1);
    }
  }
  // The history as (seconds after T, value).
  std::vector<std::pair<DWORD, double>> History(CVariableRT* pVariable, DWORD dwFrom = 1, DWORD dwTo = 0xFFFFFFFF) {
    CHistoryValues values(true);
    Store().GetValues(pVariable, values, dwFrom, dwTo);
    std::vector<std::pair<DWORD, double>> points;
    for (INT_PTR i = 0; i < values.GetSize(); ++i) {
      points.emplace_back(values[i]->GetTimeSek() - T, values[i]->COleVariantToDouble());
    }
    return points;
  }
  static std::vector<std::pair<DWORD, double>> Seconds(DWORD nFirst, DWORD nLast, double dFirstValue) {
    std::vector<std::pair<DWORD, double>> points;
    for (DWORD n = nFirst; n <= nLast; ++n) points.emplace_back(n, dFirstValue + (n - nFirst));
    return points;
  }
  std::string HostPath(const CVariableRT* pVariable) {
    CString strName;
    GetHDFileName(pVariable, strName);
    return vyn::MapPath(strName.GetString());
  }

  Plant m_plant;
};

TEST(HDWerte, TheBlockIsTheLargestDivisorOfTheRingUpTo84) {
  const std::pair<DWORD, WORD> faelle[] = {{100, 50}, {85, 17}, {97, 1}, {3600, 80}, {84, 84}, {83, 83}, {2, 2}};
  for (const auto& [dwCapacity, wBlock] : faelle) EXPECT_EQ(CHDWerte::BlockSize(dwCapacity), wBlock) << dwCapacity;
}

Lay& HDRecord(Lay& lay, double dValue, DWORD dwSek) { return lay.dw(QV_TYPE_LREAL).d(dValue).dw(dwSek).w(0).dw(1).w(0); }

// A completed block goes to "%08x.HDD": the header (256, 256, ring position, block size,
// zeros) and the records of 24 bytes at 256 + 24 i.
TEST_F(HDWerteTest, ACompletedBlockIsWrittenToTheFileOfTheVariable) {
  CVariableRT* pVariable = Variable(0x2A, 1.0f, 2);
  ASSERT_EQ(Store().Init(nullptr), 1);
  Entry(pVariable).SetLast(T, 0);
  Record(pVariable, {1.5, 2.5});
  CString strName;
  GetHDFileName(pVariable, strName);
  EXPECT_EQ(strName.Right(12), CString(u"0000002a.HDD"));
  Lay expected;
  expected.dw(256).dw(256).dw(0).dw(2);
  for (int i = 0; i < 240; ++i) expected.b(0);
  HDRecord(expected, 1.5, T + 1);
  HDRecord(expected, 2.5, T + 2);
  std::ifstream in(HostPath(pVariable), std::ios::binary);
  const Bytes bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(bytes, expected.get());

  // The next entry waits in memory and reads back after the file's.
  Record(pVariable, {3.5});
  EXPECT_EQ(History(pVariable), (std::vector<std::pair<DWORD, double>>{{1, 1.5}, {2, 2.5}, {3, 3.5}}));
}

// 102 entries in a ring of 85 (blocks of 17): the file holds the newest 85, read oldest first.
TEST_F(HDWerteTest, AWrappedRingReadsBackOldestFirstAndOnlyWithinTheRange) {
  CVariableRT* pVariable = Variable(7, 1.0f, 85);
  ASSERT_EQ(Store().Init(nullptr), 1);
  Entry(pVariable).SetLast(T, 0);
  std::vector<double> values;
  for (int i = 1; i <= 102; ++i) values.push_back(i);
  Record(pVariable, values);
  EXPECT_EQ(pVariable->GetHistoryPosition(), 17u);
  EXPECT_EQ(History(pVariable), Seconds(18, 102, 18.0));
  EXPECT_EQ(History(pVariable, T + 50, T + 60), Seconds(50, 60, 50.0));
  // No value in the range: none at all.
  EXPECT_EQ(History(pVariable, T + 200, T + 300), (std::vector<std::pair<DWORD, double>>{}));
  EXPECT_EQ(History(pVariable, T + 60, T + 50), (std::vector<std::pair<DWORD, double>>{}));
}

// Stops a write at the step where a block is on the disk and its header not yet, as a power
// loss there would: nothing of the write happens after it.
struct Stopped {};
struct StopWhenBlockWritten {
  StopWhenBlockWritten() {
    SetRemanentStepHook([](const char* pszStep) {
      if (std::string_view(pszStep) == "HD block written") throw Stopped{};
    });
  }
  ~StopWhenBlockWritten() { SetRemanentStepHook(nullptr); }
};

// 119 entries in a ring of 85 (blocks of 17), stopped while the block of 103 .. 119 is written,
// then a restart and 17 entries more: the ring reads back in time order, the stopped block given
// up and no block of the first round taken for the newest.
TEST_F(HDWerteTest, AStopWhileABlockIsWrittenLeavesTheRingInTimeOrder) {
  CVariableRT* pVariable = Variable(9, 1.0f, 85);
  ASSERT_EQ(Store().Init(nullptr), 1);
  Entry(pVariable).SetLast(T, 0);
  std::vector<double> values;
  for (int i = 1; i <= 118; ++i) values.push_back(i);
  Record(pVariable, values);
  {
    const StopWhenBlockWritten stop;
    Value(pVariable, 119);
    CHDWerte& entry = Entry(pVariable);
    EXPECT_THROW(entry.RecordUpTo(Store(), entry.GetLastSek() + 1, 1), Stopped);
  }
  Store().RemoveAll();
  ASSERT_EQ(Store().Init(nullptr), 1);
  Entry(pVariable).SetLast(T + 119, 0);
  values.clear();
  for (int i = 120; i <= 136; ++i) values.push_back(i);
  Record(pVariable, values);
  std::vector<std::pair<DWORD, double>> expected = Seconds(35, 102, 35.0);
  for (const auto& point : Seconds(120, 136, 120.0)) expected.push_back(point);
  EXPECT_EQ(History(pVariable), expected);
}

class HDWerteNoFill : public HDWerteTest {
 protected:
  HDWerteNoFill() : HDWerteTest("[DEFAULT]\r\nAUFFUELLEN=0\r\n") {}
};

struct Luecke {
  float fCycle;
  DWORD dwGapMs;
  int nWritten;
  DWORD dwLastSek;  // after T
  WORD wLastMs;
};

// From a last entry at T.000: how many entries a gap gives and where the last one stands.
const Luecke kLuecken[] = {
    {1.0f, 999, 0, 0, 0},       {1.0f, 1000, 0, 0, 0},      {1.0f, 1001, 1, 1, 0},
    {1.0f, 5050, 5, 5, 0},      {0.5f, 1600, 3, 1, 500},    {20.0f, 150000, 7, 140, 0},
    {1.0f, 150500, 1, 150, 0},  // beyond the limit of 100 s: 149 s skipped, then one entry
};

TEST_F(HDWerteTest, AGapIsFilledOnTheCyclesGrid) {
  for (const Luecke& luecke : kLuecken) {
    SCOPED_TRACE(luecke.dwGapMs);
    CVariableRT* pVariable = Variable(9, luecke.fCycle, 100);
    ASSERT_EQ(Store().Init(nullptr), 1);
    Value(pVariable, 4.0);
    CHDWerte& entry = Entry(pVariable);
    entry.SetLast(T, 0);
    EXPECT_EQ(entry.RecordUpTo(Store(), T + luecke.dwGapMs / 1000, static_cast<WORD>(luecke.dwGapMs % 1000)),
              luecke.nWritten);
    EXPECT_EQ(entry.GetLastSek(), T + luecke.dwLastSek);
    EXPECT_EQ(entry.GetLastMs(), luecke.wLastMs);
  }
}

TEST_F(HDWerteNoFill, WithoutFillingOneEntryTakesTheMomentItself) {
  CVariableRT* pVariable = Variable(9, 1.0f, 100);
  ASSERT_EQ(Store().Init(nullptr), 1);
  Value(pVariable, 4.0);
  CHDWerte& entry = Entry(pVariable);
  entry.SetLast(T, 0);
  EXPECT_EQ(entry.RecordUpTo(Store(), T + 5, 50), 1);
  EXPECT_EQ(entry.GetLastSek(), T + 5);
  EXPECT_EQ(entry.GetLastMs(), 50);
}

TEST_F(HDWerteTest, SwitchedOnEveryEntryStartsNowOnItsCyclesGridInSeconds) {
  CVariableRT* pMinute = Variable(1, 60.0f, 10);
  CVariableRT* pFast = Variable(2, 0.5f, 10);
  ASSERT_EQ(Store().Init(nullptr), 2);
  ClockScope clock(1000000);
  Store().SetActive(TRUE);
  EXPECT_TRUE(Store().IsActive());
  EXPECT_EQ(Entry(pMinute).GetLastSek(), 999960u);
  EXPECT_EQ(Entry(pFast).GetLastSek(), 1000000u);
  EXPECT_EQ(Entry(pFast).GetLastMs(), 0);
}

TEST_F(HDWerteTest, OnlyNumericVariablesWithACycleOfAtLeastAMillisecondKeepAHistory) {
  Variable(1, 1.0f, 10);
  Variable(2, 0.0f, 10);
  Variable(3, 1.0f, 0);
  Variable(4, 0.0005f, 10);
  m_plant.System(5, 0, QV_TYPE_STRING)->SetHDSize(10);
  CVariableRT* pArchived = Variable(6, 1.0f, 10);
  pArchived->SetFlag(VARPAR_IS_KDA_ACTIV, TRUE);
  qvtest::ErrorLogCapture log;
  EXPECT_EQ(Store().Init(nullptr), 1);
  CHDWerte* pEntry = nullptr;
  EXPECT_TRUE(Store().Lookup(1, pEntry));
  EXPECT_EQ(log.Field(49).size(), 1u);
  // Only the variable that got an entry carries the history flag.
  for (DWORD dwId = 1; dwId <= 6; ++dwId)
    EXPECT_EQ(m_plant.verw().FindVariableRT(dwId)->GetFlag(HD_VARIABLE_FLAG) != 0, dwId == 1) << dwId;
}

// Entries at T + 1 .. T + 5 with the values 1 .. 5.
class HDWerteInsert : public HDWerteTest {
 protected:
  void SetUp() override {
    m_pVariable = Variable(3, 1.0f, 10);
    ASSERT_EQ(Store().Init(nullptr), 1);
    Entry(m_pVariable).SetLast(T, 0);
    Record(m_pVariable, {1, 2, 3, 4, 5});
    Value(m_pVariable, 77.0);
  }
  void Insert(std::vector<std::pair<DWORD, double>> values, DWORD dwNow) {
    CObList list;
    std::vector<std::unique_ptr<W>> owned;
    for (const auto& [dwMs, dValue] : values) {
      owned.push_back(std::make_unique<W>(QV_TYPE_LREAL, dValue));
      owned.back()->SetTimeSek(T + dwMs / 1000);
      owned.back()->SetTimeMilliSek(static_cast<WORD>(dwMs % 1000));
      list.AddTail(owned.back().get());
    }
    Entry(m_pVariable).InsertValues(Store(), list, T + dwNow, 0);
  }
  CVariableRT* m_pVariable = nullptr;
};

TEST_F(HDWerteInsert, AnOlderValueRewritesTheRingFromItsTimeOn) {
  Insert({{2500, 9.0}}, 6);
  EXPECT_EQ(History(m_pVariable), (std::vector<std::pair<DWORD, double>>{{1, 1}, {2, 2}, {3, 9}, {4, 9}, {5, 9}}));
  // The variable keeps its own value.
  EXPECT_EQ(m_pVariable->GetWert()->COleVariantToDouble(), 77.0);
}

// The entries after the newest take each value from the grid point before it on.
TEST_F(HDWerteInsert, ANewerValueContinuesBehindTheNewestEntry) {
  Insert({{6500, 8.0}, {7200, 9.0}}, 9);
  EXPECT_EQ(History(m_pVariable), (std::vector<std::pair<DWORD, double>>{
                                      {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 8}, {7, 8}, {8, 9}}));
}

// Older than every entry: the ring is written again from the value's own time.
TEST_F(HDWerteInsert, AValueOlderThanTheRingStartsItAgainAtItsTime) {
  Insert({{500, 6.0}}, 6);
  const auto history = History(m_pVariable);
  ASSERT_EQ(history.size(), 5u);
  EXPECT_EQ(history.front(), (std::pair<DWORD, double>{1, 6.0}));
  EXPECT_EQ(Entry(m_pVariable).GetLastMs(), 500);
}

TEST_F(HDWerteInsert, ASavedBlockIsReadBackOnceAndTakenUpAgain) {
  ASSERT_TRUE(Entry(m_pVariable).SaveBlock());
  EXPECT_EQ(History(m_pVariable), Seconds(1, 5, 1.0));
  Store().RemoveAll();
  ASSERT_EQ(Store().Init(nullptr), 1);
  EXPECT_EQ(m_pVariable->GetHistoryPosition(), 5u);
  Entry(m_pVariable).SetLast(T + 5, 0);
  Record(m_pVariable, {6});
  EXPECT_EQ(History(m_pVariable), Seconds(1, 6, 1.0));
}

TEST_F(HDWerteTest, AFileThatCannotBeWrittenLeavesTheRingPositionWithinTheRing) {
  CVariableRT* pVariable = Variable(4, 1.0f, 2);
  ASSERT_EQ(Store().Init(nullptr), 1);
  std::filesystem::create_directories(HostPath(pVariable));
  Entry(pVariable).SetLast(T, 0);
  Value(pVariable, 1.0);
  qvtest::ErrorLogCapture log;
  EXPECT_TRUE(Entry(pVariable).WriteValue());
  EXPECT_FALSE(Entry(pVariable).WriteValue());
  EXPECT_EQ(pVariable->GetHistoryPosition(), 0u);
  EXPECT_EQ(log.Field(49).size(), 1u);
}

struct Empfaenger : CProjektListener {
  BOOL OnHistoryValues(CHistoryValues& values, DWORD dwId) override {
    nCount = values.GetSize();
    dwVariable = dwId;
    return TRUE;
  }
  INT_PTR nCount = -1;
  DWORD dwVariable = 0;
};

TEST_F(HDWerteTest, AQueryIsAnsweredAtOnceWithTheValuesOfTheRange) {
  CVariableRT* pVariable = Variable(11, 1.0f, 10);
  ASSERT_EQ(Store().Init(nullptr), 1);
  Entry(pVariable).SetLast(T, 0);
  Record(pVariable, {1, 2, 3});
  Empfaenger listener;
  EXPECT_FALSE(m_plant.verw().QueryHistory(&listener, pVariable, T + 2, T + 3));
  EXPECT_EQ(listener.nCount, 2);
  EXPECT_EQ(listener.dwVariable, 11u);
  CHistoryValues values(true);
  EXPECT_FALSE(m_plant.verw().GetHistoryValues(pVariable, values, T + 10, T + 20));
  EXPECT_EQ(values.GetSize(), 0);
}

}  // namespace

namespace {

TEST_F(HDWerteTest, TheRecordingStateIsStoredWithItsVariablesId) {
  CVariableRT* pVariable = Variable(0x2A, 1.0f, 10);
  CHDWerte entry(pVariable);
  entry.SetLast(T, 5);
  CProjekt* pProjekt = &m_plant.projekt();
  // The test project is older than the two-word tags: the tag is the sub-version alone.
  ASSERT_LT(pProjekt->GetVersion(), 5600);
  Lay expected;
  expected.w(0).dw(T).w(5).dw(0x2A);
  EXPECT_EQ(variablen_test::StoredFor(pProjekt, entry), expected.get());
  CHDWerte read;
  variablen_test::LoadFor(pProjekt, read, expected);
  EXPECT_EQ(read.GetVariable(), pVariable);
  EXPECT_EQ(read.GetLastSek(), T);
  EXPECT_EQ(read.GetLastMs(), 5);
}

}  // namespace
