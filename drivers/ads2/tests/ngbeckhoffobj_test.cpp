// The next-generation TwinCAT driver object against the loopback server: the advise queue,
// the connection on first use, the handle request as bytes and the sum reads with their
// limits, controllers without symbol service or sum reads, stale handles, value delivery,
// writes by data type, the report texts and records, and a controller that fails and recovers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Ads2TestEnv.h"
#include "ErrorLogCapture.h"

namespace {

using ads2test::Ads2Test;
using ads2test::Bytes;
using ads2test::kMemory;
using ads2test::TestNGBeckhoff;
using vyn::adstest::Behaviour;

// ADS command ids as they stand in the AMS header; the tests pass one together with an index group
// to RequestsTo to pick frames out of the server's record.
constexpr USHORT kRead = 2;
constexpr USHORT kWrite = 3;
constexpr USHORT kReadWrite = 9;

// The driver's own records of module 19, and nothing of it when the level is off.
class RecordCapture : public qvtest::ErrorLogCapture {
 public:
  explicit RecordCapture(bool bModule19 = true) : m_bModule19(bModule19) {}
  // Only module 19 can be switched off; every other module stays enabled, so a capture built with
  // false still proves that it is the level that silences the driver's records.
  bool IsLevel(BYTE byModul, BYTE) const override { return m_bModule19 || byModul != 19; }
  // Compares whole record texts, not parts of them, so an expected text has to match to the last
  // character. Field 39 holds the text of a record.
  size_t Count(const std::string& text) {
    const std::vector<std::string> texts = Field(39);
    return static_cast<size_t>(std::count(texts.begin(), texts.end(), text));
  }

 private:
  bool m_bModule19;
};

// Returns null until the queued advise has been applied, because the symbol is created by the
// queue and not by the advise call. Tests that look before a cycle rely on that.
CPrivateSymbolInfo* SymbolOf(TestNGBeckhoff& driver, DWORD dwChannel) {
  return driver.GetStation(0, FALSE)->FindSymbol(dwChannel);
}

// Follows one channel through two clients and two rounds. The queue grows only when the first
// client comes and when the last one goes, so four calls leave two entries. Applied in order they
// end with the symbol detached; the reverse order would leave it attached.
TEST_F(Ads2Test, AdvisesAndUnadvisesWaitForTheNextCycleAndApplyInOrder) {
  m_server->AddSymbol("MAIN.a", kMemory, 0);
  m_server->SetMemory(kMemory, {1, 0, 0, 0});
  TestNGBeckhoff& driver = Driver();
  Advise(driver, 1, u"MAIN.a", QV_TYPE_UDINT, 0, 32);
  EXPECT_EQ(driver.QueuedRequests(), 1u);
  // A second client's advise of the active value queues nothing.
  Advise(driver, 1, u"MAIN.a", QV_TYPE_UDINT, 0, 32, 0, 2);
  EXPECT_EQ(driver.QueuedRequests(), 1u);
  EXPECT_EQ(SymbolOf(driver, 1), nullptr);
  // The unadvise queues only once the last client went.
  Unadvise(driver, 1, 2);
  EXPECT_EQ(driver.QueuedRequests(), 1u);
  Unadvise(driver, 1, 1);
  EXPECT_EQ(driver.QueuedRequests(), 2u);
  driver.UpdateCycle();
  driver.ProcessAdviseQueue();
  EXPECT_EQ(driver.QueuedRequests(), 0u);
  // The symbol stays in the station after its unadvise, detached and without a handle. The pointer
  // is used again after the second advise below, so the object has to survive both.
  CPrivateSymbolInfo* pSymbol = SymbolOf(driver, 1);
  ASSERT_NE(pSymbol, nullptr);
  EXPECT_EQ(pSymbol->m_bAttached, 0);
  EXPECT_EQ(pSymbol->m_bHandleValid, 0);
  EXPECT_TRUE(driver.GetStation(0, FALSE)->Attached().empty());

  // Advised again, it is read; unadvised, its handle is released.
  Advise(driver, 1, u"MAIN.a", QV_TYPE_UDINT, 0, 32);
  ASSERT_TRUE(CycleUntil(driver, 1, ValidValue(1)));
  EXPECT_EQ(pSymbol->m_bHandleValid, 1);
  Unadvise(driver, 1);
  driver.ProcessAdviseQueue();
  EXPECT_EQ(pSymbol->m_bHandleValid, 0);
  // One release in total: the first round was unadvised before a handle was ever fetched, so only
  // the second round had one to give back through index group 0xF006.
  EXPECT_EQ(RequestsTo(kWrite, 0xF006).size(), 1u);
}

// Starts a driver without the run-time flag and shows that construction and advise send nothing;
// the first cycle that reads opens the connection. Close then gives the handle back but keeps the
// advise, so reading resumes without a new one.
TEST_F(Ads2Test, WithoutTheRunTimeFlagNothingOpensUntilTheFirstRead) {
  m_server->AddSymbol("MAIN.a", kMemory, 0);
  m_server->SetMemory(kMemory, {5, 0, 0, 0});
  TestNGBeckhoff& driver = Driver(0);
  EXPECT_FALSE(driver.IsConnected());
  // Before the connection the port is the default 801. The 851 checked further down comes from the
  // runtime-system table and belongs to the station, not to the driver.
  EXPECT_EQ(driver.GetAmsPort(), 801u);
  EXPECT_EQ(driver.GetTimeout(), 1500u);
  EXPECT_EQ(driver.GetLocalAddress().port, 801);
  Advise(driver, 1, u"MAIN.a", QV_TYPE_UDINT, 0, 32);
  EXPECT_TRUE(m_server->Requests().empty());
  ASSERT_TRUE(CycleUntil(driver, 1, ValidValue(5)));
  EXPECT_TRUE(driver.IsConnected());
  // The runtime-system table set the station's address.
  const AmsAddr addr = driver.GetStation(0, TRUE)->m_Addr;
  EXPECT_EQ(Bytes(addr.netId.b, addr.netId.b + 6), (Bytes{5, 1, 2, 3, 1, 1}));
  EXPECT_EQ(addr.port, 851);
  // The disconnect releases the handles it holds.
  EXPECT_TRUE(RequestsTo(kWrite, 0xF006).empty());
  driver.Close();
  EXPECT_FALSE(driver.IsConnected());
  EXPECT_EQ(RequestsTo(kWrite, 0xF006).size(), 1u);
  // The next read connects again and reads the value still advised.
  m_server->SetMemory(kMemory, {6, 0, 0, 0});
  // The memory changed from 5 to 6 while disconnected, so this passes only on a fresh read and not
  // on the value left from the first connection.
  ASSERT_TRUE(CycleUntil(driver, 1, ValidValue(6)));
  EXPECT_TRUE(driver.IsConnected());

  // A driver that never connected only clears its flag.
  TestNGBeckhoff& idle = Driver(0);
  idle.Close();
  EXPECT_FALSE(idle.IsConnected());
}

// Guards the reconnect path: a connection that comes back attaches the values still advised, and a
// channel whose unadvise was still queued at that moment must not be among them.
TEST_F(Ads2Test, AValueUnadvisedJustBeforeADisconnectIsNotAttachedAgain) {
  m_server->AddSymbol("MAIN.a", kMemory, 0);
  m_server->AddSymbol("MAIN.b", kMemory, 4);
  m_server->SetMemory(kMemory, {1, 0, 0, 0, 2, 0, 0, 0});
  TestNGBeckhoff& driver = Driver();
  Advise(driver, 1, u"MAIN.a", QV_TYPE_UDINT, 0, 32);
  Advise(driver, 2, u"MAIN.b", QV_TYPE_UDINT, 4, 32);
  ASSERT_TRUE(CycleUntil(driver, 2, ValidValue(2)));
  // The unadvise waits in the queue when the connection goes.
  Unadvise(driver, 2);
  driver.Close();
  m_server->SetMemory(kMemory, {3, 0, 0, 0, 4, 0, 0, 0});
  // Waiting for the new value 3 on channel 1 proves that the reconnect and a read have happened
  // before the attached map is examined; otherwise channel 2 could be missing merely because
  // nothing was attached yet.
  ASSERT_TRUE(CycleUntil(driver, 1, ValidValue(3)));
  EXPECT_EQ(driver.QueuedRequests(), 0u);
  const std::map<DWORD, CPrivateSymbolInfo*>& attached = driver.GetStation(0, FALSE)->Attached();
  EXPECT_EQ(attached.count(1), 1u);
  EXPECT_EQ(attached.count(2), 0u);
  ASSERT_NE(SymbolOf(driver, 2), nullptr);
  EXPECT_EQ(SymbolOf(driver, 2)->m_bAttached, 0);
}

// Checks the wire format byte by byte. Offsets into a frame count 6 bytes of AMS/TCP header and 32
// of AMS header, so the request data starts at 38: index group, then offset at 42, read length at
// 46, write length at 50 and the payload at 54.
TEST_F(Ads2Test, TheHandleRequestCarriesTheNameAfterTheUnderscoreAndTheValuesComeInOneSumRead) {
  m_server->AddSymbol("MAIN.fTemp", kMemory, 0);
  m_server->AddSymbol("MAIN.b", kMemory, 4);
  // Little-endian: the first four bytes read as 0x12345678, and 0x39 0x30 as 0x3039, which is
  // 12345.
  m_server->SetMemory(kMemory, {0x78, 0x56, 0x34, 0x12, 0x39, 0x30});
  RecordCapture log;
  TestNGBeckhoff& driver = Driver();
  Advise(driver, 1, u"Station1_MAIN.fTemp", QV_TYPE_UDINT, 0, 32);
  Advise(driver, 2, u"MAIN.b", QV_TYPE_UINT, 4, 16);
  ASSERT_TRUE(CycleUntil(driver, 2, ValidValue(12345)));
  WS a;
  ASSERT_TRUE(driver.CopyChannel(1, a));
  EXPECT_EQ(a.COleVariantToDouble(), 0x12345678);
  EXPECT_FALSE(IsInvalid(a));

  const std::vector<Bytes> handles = RequestsTo(kReadWrite, 0xF003);
  ASSERT_EQ(handles.size(), 2u);
  const Bytes expected = {
      0x00, 0x00, 0x3A, 0x00, 0x00, 0x00,              // AMS/TCP: 32 + 26 bytes
      0x05, 0x01, 0x02, 0x03, 0x01, 0x01, 0x53, 0x03,  // target 5.1.2.3.1.1:851
      0x0A, 0x00, 0x00, 0x07, 0x01, 0x01, 0x00, 0x00,  // source 10.0.0.7.1.1 (port below)
      0x09, 0x00, 0x04, 0x00,                          // ReadWrite, request
      0x1A, 0x00, 0x00, 0x00,                          // 26 data bytes
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // error, invoke id (below)
      0x03, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0xF003, offset 0
      0x04, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00,  // read 4, write 10: no zero
      'M',  'A',  'I',  'N',  '.',  'f',  'T',  'e',  'm', 'p'};
  Bytes frame = handles[0];
  ASSERT_EQ(frame.size(), expected.size());
  // The source port and the invoke id differ from run to run, so the port is checked for its range
  // only and both are zeroed before the comparison. The error field in between stays part of it.
  EXPECT_GE(frame[20] | (frame[21] << 8), 32768);
  frame[20] = frame[21] = 0;
  std::fill(frame.begin() + 34, frame.begin() + 38, 0);
  EXPECT_EQ(frame, expected);

  // The probe of one entry, then both by handle in one sum read.
  const std::vector<Bytes> sums = RequestsTo(kReadWrite, 0xF080);
  ASSERT_GE(sums.size(), 2u);
  // The probe asks for one entry and 8 answer bytes: 4 for the entry's result code and 4 for the
  // UDINT value.
  EXPECT_EQ(Get32(sums[0], 42), 1u);
  EXPECT_EQ(Get32(sums[0], 46), 8u);
  EXPECT_EQ(log.Count("CanReadOptimized: croPossible"), 1u);
  const Bytes& sum = sums[1];
  EXPECT_EQ(Get32(sum, 42), 2u);              // offset: the entry count
  // The answer carries all result codes first and then the values: 2 * 4 + 4 + 2 = 14 bytes. Each
  // entry in the request takes 12 bytes for group, offset and length, hence 24 for two.
  EXPECT_EQ(Get32(sum, 46), 2u * 4 + 4 + 2);  // codes and values
  EXPECT_EQ(Get32(sum, 50), 24u);             // two entries
  // Group 0xF005 reads a value by handle. The handle sits in the offset field at 58 and 70 and is
  // not compared, since the server hands it out.
  EXPECT_EQ(Get32(sum, 54), 0xF005u);
  EXPECT_EQ(Get32(sum, 62), 4u);
  EXPECT_EQ(Get32(sum, 66), 0xF005u);
  EXPECT_EQ(Get32(sum, 74), 2u);
}

// Covers the two limits that close a block. 81 values of 4 bytes stay far below the size limit and
// split at 80 entries. Values of 1000 bytes need 1004 each with their code: four make 4016, the
// fifth brings 5020 and is still taken, and the block closes after it, leaving two for the next.
TEST_F(Ads2Test, SumReadsHoldEightyEntriesAndCloseOnceTheirAnswerPassesFiveThousandBytes) {
  struct Case {
    int nSymbols;
    DWORD dwBytes;
    std::vector<ULONG> counts;
  };
  for (const Case& c : {Case{81, 4, {80, 1}}, Case{7, 1000, {5, 2}}}) {
    SCOPED_TRACE(c.nSymbols);
    // Each case gets its own server so that the recorded requests start empty; the counts below
    // would otherwise include the sums of the case before.
    NewServer();
    m_server->SetSymbolService(false);
    RecordCapture log;
    TestNGBeckhoff& driver = Driver();
    for (int i = 1; i <= c.nSymbols; ++i)
      Advise(driver, i, u"V", c.dwBytes == 4 ? QV_TYPE_UDINT : QV_TYPE_STRING, (i - 1) * c.dwBytes, c.dwBytes * 8,
             c.dwBytes == 4 ? 0 : 100);
    driver.UpdateCycle();
    std::vector<ULONG> counts;
    const std::vector<Bytes> sums = RequestsTo(kReadWrite, 0xF080);
    // Starts at 1 because the first sum request is the probe and not a block of values.
    for (size_t i = 1; i < sums.size(); ++i) counts.push_back(Get32(sums[i], 42));
    EXPECT_EQ(counts, c.counts);
    // Without a symbol service every symbol is read by its address, each recorded once.
    EXPECT_EQ(log.Count("GetVarHandle: USEOFFSET"), static_cast<size_t>(c.nSymbols));
    ASSERT_FALSE(sums.empty());
    EXPECT_EQ(Get32(sums.back(), 54), kMemory);
    // The first entry of the last block has to follow directly on the previous block. For 7 values
    // of 1000 bytes that is 6000 - 1000 = 5000, the offset of the sixth; for 81 values of 4 bytes
    // it is 320, the offset of the last one.
    EXPECT_EQ(Get32(sums.back(), 58), (c.nSymbols - 1) * c.dwBytes - (c.counts.back() - 1) * c.dwBytes);
  }
}

// The outcome of the probe is kept in the station: once sum reads are refused, 0xF080 is not asked
// again and each variable goes out as a plain read by its handle.
TEST_F(Ads2Test, AStationWithoutSumReadsReadsEveryVariableAlone) {
  m_server->AddSymbol("MAIN.a", kMemory, 0);
  m_server->AddSymbol("MAIN.b", kMemory, 4);
  m_server->SetMemory(kMemory, {1, 0, 0, 0, 2, 0, 0, 0});
  m_server->SetSumRead(false);
  RecordCapture log;
  TestNGBeckhoff& driver = Driver();
  Advise(driver, 1, u"MAIN.a", QV_TYPE_UDINT, 0, 32);
  Advise(driver, 2, u"MAIN.b", QV_TYPE_UDINT, 4, 32);
  ASSERT_TRUE(CycleUntil(driver, 2, ValidValue(2)));
  EXPECT_EQ(log.Count("CanReadOptimized: croNotPossible"), 1u);
  EXPECT_EQ(driver.GetStation(0, FALSE)->m_dwCombinedRead, static_cast<DWORD>(croNotPossible));
  EXPECT_EQ(RequestsTo(kReadWrite, 0xF080).size(), 1u);
  // A lower bound only, because the number of cycles until the value arrives is not fixed; one
  // cycle alone already reads both variables.
  EXPECT_GE(RequestsTo(kRead, 0xF005).size(), 2u);
}

// A name of 120 characters is too long for a handle request, so the probe has no handle to read
// with and is not sent. That says nothing about the controller, so the answer stays croDontKnow
// and a later cycle has to probe again instead of settling on single reads.
TEST_F(Ads2Test, AProbeWhoseHandleRequestFailsFailsTheBlockAndIsTriedAgain) {
  RecordCapture log;
  TestNGBeckhoff& driver = Driver();
  Advise(driver, 1, CString(std::u16string(120, u'n').c_str()), QV_TYPE_UDINT, 0, 32);
  driver.UpdateCycle();
  EXPECT_EQ(log.Count("CanReadOptimized: croDontKnow"), 1u);
  EXPECT_EQ(driver.GetStation(0, FALSE)->m_dwCombinedRead, static_cast<DWORD>(croDontKnow));
  EXPECT_TRUE(RequestsTo(kReadWrite, 0xF080).empty());
  // The block is retried only after a pause, so cycles run every 50 ms until the second record
  // appears. The bound of 400 rounds, about 20 seconds of sleep, keeps a missing retry from
  // hanging the test.
  for (int i = 0; i < 400 && log.Count("CanReadOptimized: croDontKnow") < 2; ++i) {
    Sleep(50);
    driver.UpdateCycle();
  }
  EXPECT_EQ(log.Count("CanReadOptimized: croDontKnow"), 2u);
}

// Three result codes count as a stale handle. For each of them a single cycle has to mark the
// value invalid, keep the code in the symbol and release the handle; later cycles fetch a new one
// by name.
TEST_F(Ads2Test, AStaleHandleIsReleasedTheValueTurnsInvalidAndTheHandleIsFetchedAgain) {
  m_server->AddSymbol("MAIN.a", kMemory, 0);
  m_server->AddSymbol("MAIN.b", kMemory, 4);
  m_server->SetMemory(kMemory, {1, 0, 0, 0, 7, 0, 0, 0});
  TestNGBeckhoff& driver = Driver();
  Advise(driver, 1, u"MAIN.a", QV_TYPE_UDINT, 0, 32);
  Advise(driver, 2, u"MAIN.b", QV_TYPE_UDINT, 4, 32);
  ASSERT_TRUE(CycleUntil(driver, 1, ValidValue(1)));
  for (LONG lCode : {0x710, 0x711, 0x722}) {
    SCOPED_TRACE(lCode);
    const size_t nHandles = RequestsTo(kReadWrite, 0xF003).size();
    const size_t nReleases = RequestsTo(kWrite, 0xF006).size();
    m_server->DropHandles(static_cast<ULONG>(lCode));
    driver.UpdateCycle();
    WS a;
    ASSERT_TRUE(driver.CopyChannel(1, a));
    EXPECT_TRUE(IsInvalid(a));
    EXPECT_EQ(SymbolOf(driver, 1)->m_lLastResult, lCode);
    EXPECT_EQ(SymbolOf(driver, 1)->m_bHandleValid, 0);
    // Two releases and later two new handle requests, because the dropped handles hit both
    // variables even though only channel 1 is examined.
    EXPECT_EQ(RequestsTo(kWrite, 0xF006).size(), nReleases + 2);
    // The low byte of the code serves as the new value: 16, 17 and 34. Each differs from the value
    // before, so an old one cannot pass for a recovery.
    m_server->SetMemory(kMemory, {static_cast<BYTE>(lCode & 0xFF), 0, 0, 0, 7, 0, 0, 0});
    ASSERT_TRUE(CycleUntil(driver, 1, ValidValue(lCode & 0xFF)));
    EXPECT_EQ(RequestsTo(kReadWrite, 0xF003).size(), nHandles + 2);
  }
}

// Mixes a good symbol with one the server does not know and two names around the length limit. The
// bad ones must not keep the good one from arriving, and a missing symbol stays detached for good.
TEST_F(Ads2Test, ASymbolTheControllerDoesNotKnowIsReportedAndNeverAttachedAgain) {
  m_server->AddSymbol("MAIN.a", kMemory, 0);
  m_server->SetMemory(kMemory, {3, 0, 0, 0});
  RecordCapture log;
  TestNGBeckhoff& driver = Driver();
  Advise(driver, 1, u"MAIN.a", QV_TYPE_UDINT, 0, 32);
  Advise(driver, 2, u"MAIN.missing", QV_TYPE_UDINT, 0, 32);
  // The longest name that fits is asked for; a longer one is refused without a request.
  Advise(driver, 3, CString(std::u16string(103, u'n').c_str()), QV_TYPE_UDINT, 0, 32);
  Advise(driver, 4, CString(std::u16string(104, u'n').c_str()), QV_TYPE_UDINT, 0, 32);
  ASSERT_TRUE(CycleUntil(driver, 1, ValidValue(3)));
  EXPECT_GE(log.Count("READ ERROR: Variable [MAIN.missing]; symbol not found"), 1u);
  EXPECT_GE(log.Count("READ ERROR: Variable [" + std::string(104, 'n') + "]; parameter size not correct"), 1u);
  size_t nAsked103 = 0;
  for (const Bytes& frame : RequestsTo(kReadWrite, 0xF003)) {
    // The write length at 50 is the length of the name without a zero, so nothing above 103 shows
    // that the name of 104 characters never went out, while at least one frame of exactly 103
    // shows that the limit is not set too low.
    EXPECT_LE(Get32(frame, 50), 103u);
    if (Get32(frame, 50) == 103) ++nAsked103;
  }
  EXPECT_GE(nAsked103, 1u);
  CPrivateSymbolInfo* pMissing = SymbolOf(driver, 2);
  ASSERT_NE(pMissing, nullptr);
  EXPECT_EQ(pMissing->m_bNotFound, 1);
  EXPECT_EQ(pMissing->m_bAttached, 0);
  WS missing;
  ASSERT_TRUE(driver.CopyChannel(2, missing));
  EXPECT_TRUE(IsInvalid(missing));
  // Attaches directly, past the advise queue, to show that m_bNotFound alone is enough to refuse
  // it.
  pMissing->Attach(pMissing->m_pValue, FALSE);
  EXPECT_EQ(pMissing->m_bAttached, 0);
}

// All channels read the same memory by address; data type, size and the last advise argument
// decide what is delivered. That argument is a bit number for BOOL, a byte index for USINT and a
// maximum length for STRING.
TEST_F(Ads2Test, DeliveryPicksTheBitTheByteOrTheTextOfTheVariablesBytes) {
  m_server->SetSymbolService(false);
  // The word 0x00 0x80 is 0x8000, so only its bit 15 is set. The text field is 8 bytes long and
  // holds four letters, so \"abc\" can only come from the limit of 3.
  m_server->SetMemory(kMemory, {0x00, 0x80, 0x11, 0x22, 'a', 'b', 'c', 'd', 0, 0, 0, 0});
  TestNGBeckhoff& driver = Driver();
  Advise(driver, 1, u"V", QV_TYPE_BOOL, 0, 16, 15);    // bit 15 of the word
  Advise(driver, 2, u"V", QV_TYPE_USINT, 2, 16, 1);    // the second byte
  Advise(driver, 3, u"V", QV_TYPE_USINT, 2, 16, 0);    // the first byte
  Advise(driver, 4, u"V", QV_TYPE_STRING, 4, 64, 3);   // at most 3 characters
  Advise(driver, 5, u"V", QV_TYPE_UINT, 0, 16);
  ASSERT_TRUE(CycleUntil(driver, 5, ValidValue(0x8000)));
  const std::vector<std::pair<DWORD, double>> numbers = {{1, 1}, {2, 0x22}, {3, 0x11}};
  for (const auto& [dwChannel, dValue] : numbers) {
    WS value;
    ASSERT_TRUE(driver.CopyChannel(dwChannel, value));
    EXPECT_EQ(value.COleVariantToDouble(), dValue) << dwChannel;
  }
  WS text;
  ASSERT_TRUE(driver.CopyChannel(4, text));
  CString strText;
  text.COleVariantToCString(strText);
  EXPECT_EQ(strText, u"abc");
}

// Checks the payload of each write. The symbols must exist before a write finds its channel, which
// is why one cycle runs first to apply the queued advises.
TEST_F(Ads2Test, WritesSendTheBytesOfTheirDataType) {
  m_server->SetSymbolService(false);
  m_server->SetMemory(kMemory, Bytes(256, 0));
  TestNGBeckhoff& driver = Driver();
  Advise(driver, 1, u"V", QV_TYPE_UDINT, 0, 32);
  Advise(driver, 2, u"V", QV_TYPE_INT, 4, 16);
  Advise(driver, 3, u"V", QV_TYPE_REAL, 8, 32);
  Advise(driver, 4, u"V", QV_TYPE_STRING, 16, 80, 10);
  Advise(driver, 5, u"V", QV_TYPE_STRING, 32, 1600, 200);
  Advise(driver, 6, u"V", QV_TYPE_LONGDOUBLE, 12, 32);
  driver.UpdateCycle();
  const auto lastWrite = [&]() {
    const std::vector<Bytes> writes = RequestsTo(kWrite, kMemory);
    EXPECT_FALSE(writes.empty());
    // A write request has group, offset and length at 38, 42 and 46, so its data starts at 50. The
    // empty case is caught because back() on an empty vector is undefined.
    return writes.empty() ? Bytes{} : Bytes(writes.back().begin() + 50, writes.back().end());
  };
  struct Number {
    DWORD dwChannel;
    BYTE byType;
    DWORD dwOffset;
    double dValue;
    Bytes sent;
  };
  // Fractions are cut toward zero: 1.9 gives 1, and -1.9 gives -1, which is all bits set. A UDINT
  // beyond its range ends at its maximum, whereas an INT keeps the low 16 bits: 70000 is 0x11170
  // and goes out as 0x1170.
  for (const Number& c : {Number{1, QV_TYPE_UDINT, 0, 1.9, {1, 0, 0, 0}},
                          Number{1, QV_TYPE_UDINT, 0, -1.9, {0xFF, 0xFF, 0xFF, 0xFF}},
                          Number{1, QV_TYPE_UDINT, 0, 1e30, {0xFF, 0xFF, 0xFF, 0xFF}},
                          Number{2, QV_TYPE_INT, 4, -300, {0xD4, 0xFE}}, Number{2, QV_TYPE_INT, 4, 70000, {0x70, 0x11}},
                          Number{3, QV_TYPE_REAL, 8, 1.0, {0x00, 0x00, 0x80, 0x3F}}}) {
    SCOPED_TRACE(c.dValue);
    Write(driver, c.dwChannel, c.byType, c.dwOffset, c.dValue);
    EXPECT_EQ(lastWrite(), c.sent);
  }
  struct Text {
    std::u16string text;
    DWORD dwChannel;
    DWORD dwOffset;
    WORD wMax;
    size_t nSent;
  };
  const std::u16string longText(150, u'x');
  // A text is sent with its closing zero if the maximum leaves room: \"abc\" takes 4 bytes and the
  // empty text 1. Twelve letters against a maximum of 10 are cut to ten without a zero, ending in
  // 'j'. Whatever the maximum, 128 bytes are the most: 127 letters and the zero.
  for (const Text& c : {Text{u"abc", 4, 16, 10, 4}, Text{u"abcdefghijkl", 4, 16, 10, 10}, Text{u"", 4, 16, 10, 1},
                        Text{longText, 5, 32, 200, 128}}) {
    SCOPED_TRACE(c.nSent);
    Write(driver, c.dwChannel, QV_TYPE_STRING, c.dwOffset, c.text.c_str(), c.wMax);
    const Bytes sent = lastWrite();
    ASSERT_EQ(sent.size(), c.nSent);
    EXPECT_EQ(sent.back(), c.nSent == 10 ? 'j' : 0);
  }
  // Not written at all: success without a request; never advised: failure without one.
  const size_t nRequests = m_server->Requests().size();
  Write(driver, 6, QV_TYPE_LONGDOUBLE, 12, 1.0);
  Write(driver, 9, QV_TYPE_UDINT, 0, 1.0);
  EXPECT_EQ(m_server->Requests().size(), nRequests);
}

// A bit cannot be written alone by this path, so the byte is read, changed and written back. The
// cases build on each other, each starting from the memory the one before left.
TEST_F(Ads2Test, ABitWriteReadsTheByteAndSetsTheBitForOddValues) {
  m_server->SetSymbolService(false);
  m_server->SetMemory(kMemory, {0x81});
  TestNGBeckhoff& driver = Driver();
  Advise(driver, 1, u"V", QV_TYPE_BOOL, 0, 1, 3);
  Advise(driver, 2, u"V", QV_TYPE_BOOL, 0, 1, 8);
  driver.UpdateCycle();
  struct Case {
    DWORD dwChannel;
    WORD wBit;
    double dValue;
    BYTE byMemory;
  };
  // Only the lowest bit of the value counts: 3 turns 0x81 into 0x89, 2 clears bit 3 again and 1
  // sets it once more. Bit number 8 leaves the byte at 0x89.
  for (const Case& c : {Case{1, 3, 3, 0x89}, Case{1, 3, 2, 0x81}, Case{1, 3, 1, 0x89}, Case{2, 8, 1, 0x89}}) {
    Write(driver, c.dwChannel, QV_TYPE_BOOL, 0, c.dValue, c.wBit);
    EXPECT_EQ(m_server->Memory(kMemory)[0], c.byMemory) << c.dValue;
    EXPECT_EQ(m_server->Requests().back().command, kWrite);
  }
  // A byte that did not come is not written over.
  m_server->SetMemory(kMemory, {0xF0});
  m_server->SetBehaviour(Behaviour::ShortAnswer);
  Write(driver, 1, QV_TYPE_BOOL, 0, 1.0, 3);
  EXPECT_EQ(m_server->Memory(kMemory)[0], 0xF0);
  // The last request being the read shows that the failed answer stopped the sequence; writing on
  // would have replaced the other seven bits with bytes that never arrived.
  EXPECT_EQ(m_server->Requests().back().command, kRead);
}

// The report texts need no controller, so the functions are called directly. The last argument
// chooses between READ and WRITE, and a code without a text appears in decimal: 0x722 is 1826.
TEST_F(Ads2Test, AFailedExchangeIsReportedByOffsetOrName) {
  EXPECT_EQ(CNGBeckhoffObj::FormatErrorByOffset(0x710, 1024, FALSE), u"READ ERROR: Offset [1024]; symbol not found");
  EXPECT_EQ(CNGBeckhoffObj::FormatErrorByName(0x745, u"MAIN.fTemp", FALSE),
            u"READ ERROR: Variable [MAIN.fTemp]; timeout elapsed");
  EXPECT_EQ(CNGBeckhoffObj::FormatErrorByOffset(0x722, 8, TRUE), u"WRITE ERROR: Offset [8]; ADS Return Code [1826]");
  EXPECT_EQ(CNGBeckhoffObj::FormatErrorByOffset(0, 0, FALSE), u"READ ERROR: Offset [0]; kein Fehler");
  EXPECT_EQ(CNGBeckhoffObj::GetAdsErrorText(0x706), CNGBeckhoffObj::GetAdsErrorText(0x70B));
  EXPECT_EQ(CNGBeckhoffObj::GetAdsErrorText(0x722), u"ADS Return Code [1826]");
  const AmsNetId netId = CNGBeckhoffObj::ParseNetId(u"5.1.2.3");
  // With fewer than six parts the last number still goes to the sixth byte and the gap stays zero.
  EXPECT_EQ(Bytes(netId.b, netId.b + 6), (Bytes{5, 1, 2, 0, 0, 3}));

  // The driver's records: module 19, kind 'L', text, source, platform and line.
  {
    // The block ends this capture before the one with module 19 switched off is set up.
    RecordCapture log;
    CNGBeckhoffObj::LogDriverRecord("GetVarHandle: USEOFFSET", 77);
    EXPECT_EQ(log.Field(39), (std::vector<std::string>{"GetVarHandle: USEOFFSET"}));
    EXPECT_EQ(log.Field(3), (std::vector<std::string>{".\\adsdrv2"}));
    EXPECT_EQ(log.Field(7), (std::vector<std::string>{"CE"}));
    EXPECT_EQ(log.Field(4), (std::vector<std::string>{"77"}));
  }
  RecordCapture off(false);
  CNGBeckhoffObj::LogDriverRecord("GetVarHandle: USEOFFSET", 77);
  EXPECT_TRUE(off.Field(39).empty());
}

// An error of a single entry is told apart from a stale handle: 0x702 makes the value invalid and
// is reported, but the handle is kept and not fetched again.
TEST_F(Ads2Test, AFailedReadIsReportedInEveryCycleAndTheValueTurnsInvalid) {
  m_server->AddSymbol("MAIN.a", kMemory, 0);
  m_server->SetMemory(kMemory, {1, 0, 0, 0});
  TestNGBeckhoff& driver = Driver();
  // The offset 16 does not match the symbol's place at 0. The value still arrives because it is
  // read by handle, and the 16 turns up only in the report text.
  Advise(driver, 1, u"MAIN.a", QV_TYPE_UDINT, 16, 32);
  ASSERT_TRUE(CycleUntil(driver, 1, ValidValue(1)));
  // Answers that concern the entry only: the block is read, the value turns invalid.
  m_server->DropHandles(0x702);
  RecordCapture log;
  driver.UpdateCycle();
  driver.UpdateCycle();
  WS value;
  ASSERT_TRUE(driver.CopyChannel(1, value));
  EXPECT_TRUE(IsInvalid(value));
  // The capture starts after the good read, so two cycles give exactly two reports: a lasting
  // error is repeated and not merged.
  EXPECT_EQ(log.Count("READ ERROR: Offset [16]; invalid index group"), 2u);
  EXPECT_EQ(SymbolOf(driver, 1)->m_bHandleValid, 1);
}

// Three cycles take the block in three steps, each read starting at the trigger word and reaching
// further, because the number of elements is known only after the header has come.
TEST_F(Ads2Test, AChannelWithAValueBlockIsReadAloneByItsAddressUntilTheBlockIsTaken) {
  m_server->AddSymbol("MAIN.block", kMemory, 0);
  // The trigger word, the header (3 elements, time factor, time kind 1, write index 0), then
  // the three words.
  m_server->SetMemory(kMemory, {0x01, 0x00, 3, 0, 0, 0, 0xE8, 0x03, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                                10, 0, 11, 0, 12, 0});
  RecordCapture log;
  TestNGBeckhoff& driver = Driver();
  Advise(driver, 1, u"MAIN.block", QV_TYPE_UINT, 0, 16, 0, 1, kMemory, true);
  for (int i = 0; i < 3; ++i) driver.UpdateCycle();
  // The acknowledgement checked at the end is a write, so the pending writes are processed before
  // the requests are examined.
  driver.ProcessPokes();
  // No handle and no probe: trigger alone, then with the header, then header and data.
  EXPECT_TRUE(RequestsTo(kReadWrite, 0xF003).empty());
  EXPECT_TRUE(RequestsTo(kReadWrite, 0xF080).empty());
  std::vector<ULONG> lengths;
  for (const Bytes& frame : RequestsTo(kRead, kMemory)) lengths.push_back(Get32(frame, 46));
  // 2 bytes of trigger, 2 + 16 with the header, and 2 + 16 + 3 * 2 = 24 with three words of data.
  EXPECT_EQ(lengths, (std::vector<ULONG>{2, 18, 24}));
  // Asks for the station with TRUE, unlike SymbolOf, so that helper cannot be used for a channel
  // with a value block.
  CPrivateSymbolInfo* pSymbol = driver.GetStation(0, TRUE)->FindSymbol(1);
  ASSERT_NE(pSymbol, nullptr);
  EXPECT_EQ(pSymbol->m_bUseOffset, 1);
  EXPECT_EQ(pSymbol->m_BlockBuffer.size(), 24u);
  // The controller is told that the block was taken.
  EXPECT_FALSE(RequestsTo(kWrite, kMemory).empty());
}

// Each fault starts from a confirmed good value and ends with a new number in memory, which the
// next round waits for. A connection left broken by one fault therefore shows up at the start of
// the next.
TEST_F(Ads2Test, AControllerThatClosesStaysSilentOrLiesFailsTheBlockAndRecovers) {
  m_server->AddSymbol("MAIN.a", kMemory, 0);
  m_server->SetMemory(kMemory, {1, 0, 0, 0});
  TestNGBeckhoff& driver = Driver();
  Advise(driver, 1, u"MAIN.a", QV_TYPE_UDINT, 0, 32);
  BYTE byValue = 1;
  for (Behaviour fault : {Behaviour::Close, Behaviour::Silent, Behaviour::LieAdsLength, Behaviour::ShortAnswer,
                          Behaviour::HugeFrame}) {
    SCOPED_TRACE(static_cast<int>(fault));
    ASSERT_TRUE(CycleUntil(driver, 1, ValidValue(byValue)));
    m_server->SetBehaviour(fault);
    ASSERT_TRUE(CycleUntil(driver, 1, IsInvalid));
    m_server->SetBehaviour(Behaviour::Serve);
    m_server->SetMemory(kMemory, {++byValue, 0, 0, 0});
  }
  // The loop checks a recovery only at the start of the following round, so the last fault needs
  // this check of its own; by then the value is 6.
  EXPECT_TRUE(CycleUntil(driver, 1, ValidValue(byValue)));
}

}  // namespace
