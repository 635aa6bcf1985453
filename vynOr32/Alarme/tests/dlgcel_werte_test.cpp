// The values a driver hands to the event module for the event evaluation: 40-byte records
// after a 32-bit count, each evaluated against its variable's limit states.
#include <gtest/gtest.h>

#include <vector>

#include "ErrorLogCapture.h"
#include "GrenzwertTesting.h"
#include "vynor/Projekt/ProjektModules.h"

using namespace eintrag_test;

namespace {

using Bytes = std::vector<BYTE>;

void Put(Bytes& bytes, size_t nAt, DWORD dwValue, size_t nSize = 4) {
  for (size_t i = 0; i < nSize; ++i) bytes[nAt + i] = static_cast<BYTE>(dwValue >> (8 * i));
}

// One record laid out by hand; the bytes that are not read carry 0xEE.
Bytes Record(DWORD dwSek, WORD wMs, DWORD dwValue, DWORD dwStatus, DWORD dwVariable) {
  Bytes bytes(40, 0xEE);
  Put(bytes, 0, dwSek);
  Put(bytes, 4, wMs, 2);
  Put(bytes, 16, dwValue);
  Put(bytes, 24, dwStatus);
  Put(bytes, 28, dwVariable);
  return bytes;
}

Bytes Block(DWORD dwCount, const std::vector<Bytes>& records) {
  Bytes bytes(4);
  Put(bytes, 0, dwCount);
  for (const Bytes& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

class ValueRecords : public GrenzwertTest {
 protected:
  void Apply(Bytes bytes) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    m_pCel->ApplyValueRecords(ar);
  }
};

TEST_F(ValueRecords, EachRecordOfAKnownVariableIsEvaluatedAgainstItsLimitsWithoutChangingItsValue) {
  // The first record is inside the limits; the unknown variable 99 is skipped; the third falls
  // below the lower limit (an alarm state) at its own time.
  Apply(Block(3, {Record(1000, 10, 50, 0, 7), Record(1000, 20, 0, 0, 99), Record(1001, 250, 0, 0x5, 7)}));
  ASSERT_EQ(Alarme().GetCount(), 1);
  const CAlarm& alarm = *LetzterAlarm();
  EXPECT_EQ(alarm.GetVariable(), m_pVariable);
  EXPECT_EQ(alarm.m_dwGrenzwert, 0u);
  EXPECT_EQ(alarm.GetZeitSek(), 1001u);
  EXPECT_EQ(alarm.GetZeitMs(), 250);
  const W& evaluated = m_pVariable->GetMatrixState()->GetLastValue();
  EXPECT_EQ(evaluated.GetStatus(), 0x5u);
  EXPECT_EQ(evaluated.GetDataType(), kReal);
  EXPECT_FALSE(m_pVariable->HasValue());

  // Back inside the limits: the alarm goes at the record's time.
  Apply(Block(1, {Record(1010, 0, 50, 0, 7)}));
  EXPECT_EQ(LetzterAlarm()->m_tGeht, 1010u);
}

TEST_F(ValueRecords, ACountBeyondTheRecordsHeldIsRefusedAndLoggedBeforeAnyIsApplied) {
  qvtest::ErrorLogCapture log;
  Apply(Block(3, {Record(1000, 0, 50, 0, 7), Record(1001, 0, 0, 0, 7)}));
  EXPECT_EQ(Alarme().GetCount(), 0);
  EXPECT_EQ(m_pVariable->GetMatrixState()->GetCurrentState(), MATRIX_STATE_NONE);
  EXPECT_EQ(log.Field(49).size(), 1u);
  // A count of 0 changes nothing either, and logs nothing.
  Apply(Block(0, {}));
  EXPECT_EQ(log.Field(49).size(), 1u);
  EXPECT_EQ(m_pVariable->GetMatrixState()->GetCurrentState(), MATRIX_STATE_NONE);
}

TEST_F(ValueRecords, TheDriverSinkHandsItsEventBlocksToTheEventModule) {
  ASSERT_NE(GetProjektModules().events.pfnReadDriverEvents, nullptr);
  Bytes bytes = Block(1, {Record(1001, 0, 0, 0, 7)});
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  GetProjektModules().events.pfnReadDriverEvents(*m_pCel, ar);
  EXPECT_EQ(Alarme().GetCount(), 1);
}

}  // namespace
