// The TwinCAT driver object against the loopback server: the symbol file, the defaults of the
// record, the handle request as bytes, sum reads and their limits, stale handles, writes of
// bits and texts, the report line, an unreachable controller and its recovery, and the
// simulation image.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AdsTestEnv.h"
#include "DrvKit32/KanalObj.h"

namespace {

using adstest::AdsTest;
using adstest::TestBeckhoff;
using Bytes = std::vector<BYTE>;
using vyn::adstest::Behaviour;

// The requests of one command and index group (read-write requests with their group at 38).
std::vector<Bytes> RequestsTo(vyn::adstest::AdsTestServer& server, USHORT command, ULONG group) {
  std::vector<Bytes> frames;
  for (const auto& request : server.Requests())
    if (request.command == command && request.frame.size() >= 42 && Get32(request.frame, 38) == group)
      frames.push_back(request.frame);
  return frames;
}

// One symbol-file entry.
std::string Entry(int n, const std::string& name, int id, int length, int offset, int index,
                  const std::string& address = "NETID_%=5.1.2.3.1.1\nPORT_%=851\n") {
  std::string text = "NAME_" + std::to_string(n) + "=" + name + "\n";
  if (id >= 0) text += "ID_" + std::to_string(n) + "=" + std::to_string(id) + "\n";
  text += "LENGTH_" + std::to_string(n) + "=" + std::to_string(length) + "\n";
  text += "OFFSET_" + std::to_string(n) + "=" + std::to_string(offset) + "\n";
  text += "INDEX_" + std::to_string(n) + "=" + std::to_string(index) + "\n";
  text += "TYPE_" + std::to_string(n) + "=DINT\n";
  std::string own = address;
  for (size_t at; (at = own.find('%')) != std::string::npos;) own.replace(at, 1, std::to_string(n));
  return text + own;
}

TEST_F(AdsTest, TheSymbolFileStopsAtTheFirstMissingNameAndSkipsIncompleteAndReservedEntries) {
  WriteSymbols(Entry(1, "A", 1, 4, 0, 16416) + Entry(2, "B", 2, 4, 4, 16416) + "NAME_3=res\n" +
               Entry(4, "C", -1, 2, 8, 16416, "") + "NAME_5=D\nLENGTH_5=4\nOFFSET_5=0\nINDEX_5=16416\n" +
               Entry(6, "E", 7, 2, 0, 0x4020) + Entry(7, "B", 9, 1, 0, 0xF020) + "garbage line\nX_1=1\n");
  TestBeckhoff& driver = Driver();
  ASSERT_TRUE(driver.IsConnected());
  // 5 has no TYPE; the stop comes at 8.
  EXPECT_EQ(driver.SymbolCount(), 5u);
  CBeckhoffSymbol* pC = driver.FindSymbolByKey(CAdsAddress::MakeSymbolKey(4, 4));
  ASSERT_NE(pC, nullptr);  // no ID: the entry number
  EXPECT_EQ(pC->m_strName, u"C");
  // Without NETID and PORT: this device at the configured port.
  EXPECT_EQ(CAdsAddress::FormatNetId(pC->m_Addr.netId), u"10.0.0.7.1.1");
  EXPECT_EQ(pC->m_Addr.port, 801);
  CBeckhoffSymbol* pE = driver.FindSymbolByKey(0x70004);
  ASSERT_NE(pE, nullptr);
  EXPECT_EQ(pE->m_strName, u"E");
  EXPECT_EQ(pE->m_dwLength, 2u);
  // The same name twice: the later entry.
  ASSERT_NE(driver.FindSymbolByName(u"B"), nullptr);
  EXPECT_EQ(driver.FindSymbolByName(u"B")->m_dwIndexGroup, 0xF020u);
  EXPECT_EQ(driver.FindSymbolByName(u"D"), nullptr);
}

TEST_F(AdsTest, AFreshRecordTakesTheDefaultsAndASetOneKeepsItsPort) {
  CBeckhoffDrvCfg fresh;
  TestBeckhoff& driver = Driver(fresh);
  EXPECT_EQ(driver.GetAmsPort(), 801u);
  EXPECT_EQ(driver.GetTimeout(), 60000u);
  EXPECT_EQ(driver.GetAccessMode(), 0u);
  EXPECT_EQ(driver.GetSymbolFile(), u"adsdrv_PLC1.dat");
  EXPECT_EQ(driver.GetTextFileName(), u"adsdrv_PLC1.txt");
  EXPECT_EQ(driver.Record()->m_dwSettingsMark, 6u);
  EXPECT_EQ(driver.Record()->m_strSymbolFile, u"adsdrv_PLC1.dat");
  EXPECT_FALSE(driver.IsSimulation());

  CBeckhoffDrvCfg set = Record();
  set.m_dwAmsPort = 851;
  EXPECT_EQ(Driver(set).GetAmsPort(), 851u);
}

TEST_F(AdsTest, TheHandleRequestCarriesTheNameAndTheValuesArriveFromOneSumRead) {
  WriteSymbols(Entry(1, "MAIN.a", 1, 4, 0, 0x4020) + Entry(2, "MAIN.b", 2, 2, 4, 0x4020));
  m_server->AddSymbol("MAIN.a", 0x4020, 0);
  m_server->AddSymbol("MAIN.b", 0x4020, 4);
  m_server->SetMemory(0x4020, {0x78, 0x56, 0x34, 0x12, 0x39, 0x30});
  TestBeckhoff& driver = Driver();
  Advise(driver, 1, 1, 4, QV_TYPE_UDINT);
  Advise(driver, 2, 2, 4, QV_TYPE_UINT);

  const std::vector<Bytes> handles = RequestsTo(*m_server, 9, 0xF003);
  ASSERT_GE(handles.size(), 1u);
  const Bytes expected = {
      0x00, 0x00, 0x36, 0x00, 0x00, 0x00,              // AMS/TCP: 32 + 22 bytes
      0x05, 0x01, 0x02, 0x03, 0x01, 0x01, 0x53, 0x03,  // target 5.1.2.3.1.1:851
      0x0A, 0x00, 0x00, 0x07, 0x01, 0x01, 0x00, 0x00,  // source 10.0.0.7.1.1 (port below)
      0x09, 0x00, 0x04, 0x00,                          // ReadWrite, request
      0x16, 0x00, 0x00, 0x00,                          // 22 data bytes
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // error, invoke id (below)
      0x03, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0xF003, offset 0
      0x04, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00,  // read 4, write 6
      'M',  'A',  'I',  'N',  '.',  'a'};
  Bytes frame = handles[0];
  ASSERT_EQ(frame.size(), expected.size());
  EXPECT_GE(frame[20] | (frame[21] << 8), 32768);
  frame[20] = frame[21] = 0;
  std::fill(frame.begin() + 34, frame.begin() + 38, 0);
  EXPECT_EQ(frame, expected);

  ASSERT_TRUE(CycleUntil(driver, 2, [](const WS& v) { return v.COleVariantToDouble() == 12345; }));
  WS a;
  ASSERT_TRUE(driver.CopyChannel(1, a));
  EXPECT_EQ(a.COleVariantToDouble(), 0x12345678);
  EXPECT_FALSE(IsInvalid(a));
  // Both by handle in one sum read: 2 entries {0xF005, handle, length}.
  const std::vector<Bytes> sums = RequestsTo(*m_server, 9, 0xF080);
  ASSERT_FALSE(sums.empty());
  const Bytes& sum = sums.back();
  EXPECT_EQ(Get32(sum, 42), 2u);               // offset: the entry count
  EXPECT_EQ(Get32(sum, 46), 2u * 4 + 4 + 2);   // codes and values
  EXPECT_EQ(Get32(sum, 50), 24u);              // two entries
  EXPECT_EQ(Get32(sum, 54), 0xF005u);
  EXPECT_EQ(Get32(sum, 62), 4u);
  EXPECT_EQ(Get32(sum, 66), 0xF005u);
  EXPECT_EQ(Get32(sum, 74), 2u);
}

TEST_F(AdsTest, SumReadsHoldEightyEntriesAndCloseOnceTheirAnswerPassesFiveThousandBytes) {
  struct Case {
    int nSymbols;
    int nLength;
    std::vector<ULONG> counts;
  };
  for (const Case& c : {Case{81, 4, {80, 1}}, Case{7, 1000, {5, 2}}}) {
    SCOPED_TRACE(c.nSymbols);
    std::string symbols;
    for (int i = 1; i <= c.nSymbols; ++i)
      symbols += Entry(i, "S" + std::to_string(i), i, c.nLength, (i - 1) * c.nLength, 0x4020);
    WriteSymbols(symbols);
    m_server = std::make_unique<vyn::adstest::AdsTestServer>();
    AdsAddRoute(&adstest::kPlc, "127.0.0.1", m_server->Port());
    // Without a symbol service the entries are read by their file addresses.
    m_server->SetSymbolService(false);
    TestBeckhoff& driver = Driver();
    for (int i = 1; i <= c.nSymbols; ++i)
      Advise(driver, i, i, 4, c.nLength == 4 ? QV_TYPE_UDINT : QV_TYPE_STRING, c.nLength == 4 ? 0 : 100);
    const size_t nBefore = RequestsTo(*m_server, 9, 0xF080).size();  // the probe of the station
    driver.UpdateCycle();
    std::vector<ULONG> counts;
    const std::vector<Bytes> sums = RequestsTo(*m_server, 9, 0xF080);
    for (size_t i = nBefore; i < sums.size(); ++i) counts.push_back(Get32(sums[i], 42));
    EXPECT_EQ(counts, c.counts);
  }
}

TEST_F(AdsTest, AStaleHandleIsReleasedAndFetchedAgain) {
  WriteSymbols(Entry(1, "MAIN.a", 1, 4, 0, 0x4020));
  m_server->AddSymbol("MAIN.a", 0x4020, 0);
  m_server->SetMemory(0x4020, {1, 0, 0, 0});
  TestBeckhoff& driver = Driver();
  Advise(driver, 1, 1, 4, QV_TYPE_UDINT);
  ASSERT_TRUE(CycleUntil(driver, 1, [](const WS& v) { return v.COleVariantToDouble() == 1; }));
  const size_t nHandles = RequestsTo(*m_server, 9, 0xF003).size();
  m_server->DropHandles(0x710);
  m_server->SetMemory(0x4020, {2, 0, 0, 0});
  ASSERT_TRUE(CycleUntil(driver, 1, [](const WS& v) { return v.COleVariantToDouble() == 2 && !IsInvalid(v); }));
  EXPECT_EQ(RequestsTo(*m_server, 3, 0xF006).size(), 1u);
  EXPECT_EQ(RequestsTo(*m_server, 9, 0xF003).size(), nHandles + 1);
}

TEST_F(AdsTest, ABitWriteReadsTheByteFirstAndTextWritesEndInAZeroWhenShorter) {
  WriteSymbols(Entry(1, "MAIN.bits", 1, 1, 0, 0x4020) + Entry(2, "MAIN.text", 2, 200, 16, 0x4020));
  m_server->AddSymbol("MAIN.bits", 0x4020, 0);
  m_server->AddSymbol("MAIN.text", 0x4020, 16);
  m_server->SetMemory(0x4020, {0x81});
  TestBeckhoff& driver = Driver();
  Write(driver, 1, 1, 4, QV_TYPE_BOOL, 1.0, 3);
  EXPECT_EQ(m_server->Memory(0x4020)[0], 0x89);
  Write(driver, 1, 1, 4, QV_TYPE_BOOL, 2.0, 3);
  EXPECT_EQ(m_server->Memory(0x4020)[0], 0x81);
  // A byte that did not come is not written over.
  m_server->SetMemory(0x4020, {0xF0});
  m_server->SetBehaviour(Behaviour::ShortAnswer);
  Write(driver, 1, 1, 4, QV_TYPE_BOOL, 1.0, 3);
  EXPECT_EQ(m_server->Memory(0x4020)[0], 0xF0);
  EXPECT_EQ(m_server->Requests().back().frame[22], 2);
  m_server->SetBehaviour(Behaviour::Serve);

  struct Case {
    std::u16string text;
    WORD wMax;
    ULONG ulSent;
  };
  const std::u16string longText(150, u'x');
  for (const Case& c : {Case{u"abc", 10, 4}, Case{u"abc", 3, 3}, Case{longText, 200, 128}}) {
    Write(driver, 2, 2, 4, QV_TYPE_STRING, c.text.c_str(), c.wMax);
    const Bytes frame = m_server->Requests().back().frame;
    ASSERT_EQ(frame[22], 3);
    EXPECT_EQ(Get32(frame, 46), c.ulSent) << c.wMax;
    EXPECT_EQ(frame[50], 'a' == c.text[0] ? 'a' : 'x');
    if (c.ulSent == 4 || c.ulSent == 128) {
      EXPECT_EQ(frame.back(), 0);
    }
  }
}

TEST_F(AdsTest, AFailedWriteIsReportedWithItsCodeAndText) {
  EXPECT_EQ(CBeckhoffObj::FormatAdsError(u"WRITE", 0x710, 12, 0), u"WRITE ERROR: Merker 12: 1808 Symbol not found");
  EXPECT_EQ(CBeckhoffObj::FormatAdsError(u"WRITE", 0x20, 12, 0), u"WRITE ERROR: Merker 12: 32 ");
  EXPECT_EQ(CBeckhoffObj::FormatAdsError(u"DEFINE", 0, 3, 0), u"DEFINE ERROR: Merker 3: 0 ");
  EXPECT_EQ(CBeckhoffObj::FormatAdsError(u"READ", 0x745, 1, 2), u"READ  ERROR: Ausgang 1: 1861 timeout elapsed");
}

TEST_F(AdsTest, AnUnreachableControllerInvalidatesTheValuesUntilItAnswersAgain) {
  WriteSymbols(Entry(1, "MAIN.a", 1, 4, 0, 0x4020));
  m_server->AddSymbol("MAIN.a", 0x4020, 0);
  m_server->SetMemory(0x4020, {1, 0, 0, 0});
  TestBeckhoff& driver = Driver();
  Advise(driver, 1, 1, 4, QV_TYPE_UDINT);
  ULONG ulValue = 1;
  for (Behaviour fault : {Behaviour::Close, Behaviour::Silent, Behaviour::LieAdsLength, Behaviour::ShortAnswer,
                          Behaviour::HugeFrame}) {
    SCOPED_TRACE(static_cast<int>(fault));
    ASSERT_TRUE(CycleUntil(driver, 1, [&](const WS& v) { return v.COleVariantToDouble() == ulValue && !IsInvalid(v); }));
    m_server->SetBehaviour(fault);
    ASSERT_TRUE(CycleUntil(driver, 1, IsInvalid));
    m_server->SetBehaviour(Behaviour::Serve);
    m_server->SetMemory(0x4020, {static_cast<BYTE>(++ulValue), 0, 0, 0});
  }
  EXPECT_TRUE(CycleUntil(driver, 1, [&](const WS& v) { return v.COleVariantToDouble() == ulValue && !IsInvalid(v); }));
}

TEST_F(AdsTest, NameAccessFindsTheSymbolByTheVariableName) {
  WriteSymbols(Entry(1, "MAIN.speed", 40, 2, 6, 0x4020));
  m_server->AddSymbol("MAIN.speed", 0x4020, 6);
  m_server->SetMemory(0x4020, {0, 0, 0, 0, 0, 0, 0x2A, 0});
  TestBeckhoff& driver = Driver(Record(1));
  Advise(driver, 1, 999, 4, QV_TYPE_UINT, 0, u"MAIN.speed");
  EXPECT_TRUE(CycleUntil(driver, 1, [](const WS& v) { return v.COleVariantToDouble() == 42; }));
}

TEST_F(AdsTest, SimulationServesABitGroupFromTheByteImageBelowIt) {
  adstest::WriteFile(adstest::ProgramFolder() / "VYNOR.INI", "[ADSDRV]\r\nSIMUL=1\r\n");
  WriteSymbols(Entry(1, "MAIN.flag", 1, 1, 13, 0x4021) + Entry(2, "MAIN.byte", 2, 1, 1, 0x4020));
  TestBeckhoff& driver = Driver();
  EXPECT_TRUE(driver.IsSimulation());
  Advise(driver, 1, 1, 5, QV_TYPE_BOOL);
  Advise(driver, 2, 2, 4, QV_TYPE_USINT);
  Write(driver, 1, 1, 5, QV_TYPE_BOOL, 1.0);
  EXPECT_TRUE(CycleUntil(driver, 2, [](const WS& v) { return v.COleVariantToDouble() == 0x20 && !IsInvalid(v); }));
  WS flag;
  ASSERT_TRUE(driver.CopyChannel(1, flag));
  EXPECT_EQ(flag.COleVariantToDouble(), 1);
  EXPECT_TRUE(m_server->Requests().empty());
}

}  // namespace
