// The bus-coupler driver: its record byte by byte, the station file in text and archive form,
// the report lines, and the driver object against the loopback server as the coupler: range
// reads cut into values, bit, float and text writes as bytes, a missing station.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AdsDriverTest.h"
#include "AdsTestServer.h"
#include "BeckhoffBcObj.h"
#include "DrvKit32/DrvKitApp.h"
#include "DrvKit32/KanalObj.h"
#include "DrvTestFiles.h"
#include "platform/text.h"
#include "qvtools/DrvCmdCtl.h"

namespace {

using Bytes = std::vector<BYTE>;
using drvtest::ProgramFolder;
using drvtest::WriteFile;
using vyn::adstest::Behaviour;

constexpr AmsNetId kCoupler = {{5, 1, 2, 9, 1, 1}};
constexpr AmsNetId kLocal = {{10, 0, 0, 7, 1, 1}};

// Binary mode keeps CR LF as it is on disk, which the station file test compares byte for byte.
Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Serialises the record into memory. The archive buffers its output, so it is closed before the
// file's length is taken; otherwise the tail could be absent.
Bytes Stored(CDrvCfg& cfg) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    cfg.Serialize(ar);
    ar.Close();
  }
  Bytes bytes(static_cast<size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// A coupler driver on the test's data folder, in hardware mode, driven by the test (no threads).
class TestCoupler : public AdsTestDriver<CBeckhoffBcObj, CBeckhoffBcDrvCfg> {
 public:
  // The topic "Line.1" contains a dot on purpose: the station file name must turn it into
  // "Line_1", the name StationFile() expects.
  TestCoupler(const std::string& dataFolder, const CBeckhoffBcDrvCfg& cfg)
      : AdsTestDriver(dataFolder, cfg, u"Line.1", u"couplerdrv") {}
  // Connect is protected in the driver, so this wrapper lets a test decide when the connection is
  // opened.
  void Open() { Connect(m_pCfg, 1); }
};

class CouplerTest : public ::testing::Test {
 protected:
  // The folder, the INI file, the server and its routes all have to exist before Driver() is
  // called, because the driver reads its files and connects from there on.
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyn-couplerdata-XXXXXX").string();
    // mkdtemp replaces the X characters inside pattern itself, so pattern holds the real folder
    // name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_data = pattern;
    WriteFile(ProgramFolder() / "VYNOR6.INI", "[RT]\r\nDRIVER_SENDCYCLE=50\r\n");
    AdsSetLocalNetId(&kLocal);
    m_server = std::make_unique<vyn::adstest::AdsTestServer>();
    AdsAddRoute(&kCoupler, "127.0.0.1", m_server->Port());
    AdsAddRoute(&kLocal, "127.0.0.1", m_server->Port());
  }
  // The order matters: the application lets go of the raw driver pointer before the driver is
  // destroyed, and the driver goes before the server it talks to. The error_code overload keeps a
  // failed clean-up from throwing out of the teardown.
  void TearDown() override {
    m_app.SetDriverObject(nullptr, FALSE);
    m_driver.reset();
    m_server.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_data, ignored);
  }

  std::filesystem::path StationFile() const { return std::filesystem::path(m_data) / "couplerdrv_Line_1.cfg"; }
  // Builds a driver and keeps it in the fixture, which owns it; the returned reference is valid
  // until the next call or the teardown. With bOpen false the driver is initialised but Connect is
  // not called, which is enough for the configuration and station file tests. A station file
  // needed for reads or writes is written before this call.
  TestCoupler& Driver(bool bOpen = true) {
    CBeckhoffBcDrvCfg cfg;
    // Without the mark the record would count as never set, and ApplyConfig would replace the 1500
    // ms below by the default of 60000.
    cfg.m_lSettingsMark = BECKHOFF_BC_SETTINGS_MARK;
    cfg.m_dwTimeout = 1500;
    cfg.m_GenGlobalUpdateTime = 50;
    cfg.m_GenOutputWriteable = TRUE;
    m_driver = std::make_unique<TestCoupler>(m_data, cfg);
    m_app.SetDriverObject(m_driver.get(), FALSE);
    m_driver->Initialise();
    if (bOpen) m_driver->Open();
    return *m_driver;
  }
  // Advises one value: object type, station, offset, data type, bit or length.
  static void Advise(TestCoupler& driver, DWORD dwChannel, WORD wObjType, DWORD dwStation, DWORD dwOffset, BYTE byType,
                     WORD wBit = 0) {
    // The variable takes the address object and the command takes the variable, so nothing is
    // deleted here.
    CDrvCmdAdviseVar cmd;
    auto* pVar = new CDrvVariable;
    pVar->SetPvID(dwChannel);
    pVar->SetName(u"V");
    pVar->SetKanalTyp(wObjType);
    pVar->SetDatenart(byType);
    pVar->SetAddressInfo(new CAddressInfo(dwStation, 0, dwOffset, wBit, nullptr));
    cmd.Add(pVar);
    driver.Advise(1, &cmd);
  }
  template <class T>
  static void Write(TestCoupler& driver, WORD wObjType, DWORD dwStation, DWORD dwOffset, BYTE byType, T value,
                    WORD wBit = 0) {
    // A channel of its own per write, as the runtime's variables have.
    static DWORD dwChannel = 100;
    CAddressInfo address(dwStation, 0, dwOffset, wBit, nullptr);
    CDrvCmdPokeValue poke;
    poke.Add(new WP(CString(u"V"), byType, ++dwChannel, &address, wObjType, 0, DRV_POKE_VALUE, value, 0, 1));
    driver.Poke(&poke);
    driver.ProcessPokes();
  }

  std::string m_data;
  std::unique_ptr<vyn::adstest::AdsTestServer> m_server;
  AdsTestKitApp m_app;
  std::unique_ptr<TestCoupler> m_driver;
};

TEST(BeckhoffBcDrvCfg, StoresVersionMarkAndTimeOutBeforeTheFrameworkPart) {
  CBeckhoffBcDrvCfg cfg;
  cfg.m_lSettingsMark = 6;
  cfg.m_dwTimeout = 2000;
  // A two-byte version 2, the mark 6 in four bytes, then the time-out in four bytes: 2000 is
  // 0x7D0, stored low byte first as D0 07 00 00.
  Bytes expected = {0x02, 0x00, 0x06, 0x00, 0x00, 0x00, 0xD0, 0x07, 0x00, 0x00};
  CDrvCfg base;
  const Bytes basePart = Stored(base);
  expected.insert(expected.end(), basePart.begin(), basePart.end());
  EXPECT_EQ(Stored(cfg), expected);

  // Loaded, the version word is read past.
  expected[0] = 0x07;
  // The memory file works on the bytes of expected directly, so that vector must stay alive and
  // unresized while the archive reads.
  CMemFile file(expected.data(), static_cast<UINT>(expected.size()));
  CArchive ar(&file, CArchive::load);
  CBeckhoffBcDrvCfg loaded;
  loaded.Serialize(ar);
  EXPECT_EQ(loaded.m_lSettingsMark, 6);
  EXPECT_EQ(loaded.m_dwTimeout, 2000u);
  const CBeckhoffBcDrvCfg copy(loaded);
  EXPECT_EQ(copy.m_dwTimeout, 2000u);
}

TEST_F(CouplerTest, ARecordNeverSetTakesTheDefaultTimeOutAndASetOneKeepsItsOwn) {
  TestCoupler& driver = Driver(false);
  CBeckhoffBcDrvCfg set;
  set.m_lSettingsMark = 6;
  set.m_dwTimeout = 2000;
  driver.ApplyConfig(&set);
  EXPECT_EQ(driver.GetTimeout(), 2000u);
  CBeckhoffBcDrvCfg fresh;
  // The 5 shows that an unmarked record loses whatever time-out it carries. ApplyConfig also
  // changes the record passed in: its mark reads 6 afterwards, so the default would not be applied
  // to it a second time.
  fresh.m_dwTimeout = 5;
  driver.ApplyConfig(&fresh);
  EXPECT_EQ(fresh.m_lSettingsMark, 6);
  EXPECT_EQ(driver.GetTimeout(), 60000u);
}

TEST_F(CouplerTest, TheTextStationFileNeedsItsVersionLineAndTakesTrimmedNames) {
  TestCoupler& driver = Driver(false);
  EXPECT_EQ(driver.GetStationFileName(), u"couplerdrv_Line_1.cfg");
  EXPECT_EQ(driver.LoadStationList(), 0);  // no file

  WriteFile(StationFile(), std::string("Version=2\n0,  5.1.2.9.1.1 \r\nno comma\n1,a\n3,b\n1,c\n"));
  // Four lines hold a comma, but number 1 appears twice and the later name "c" replaces "a", which
  // leaves 0, 1 and 3. The line without a comma is skipped and does not end the reading.
  EXPECT_EQ(driver.LoadStationList(), 3);
  CString strName;
  ASSERT_TRUE(driver.Stations().Lookup(0, strName));
  EXPECT_EQ(strName, u"5.1.2.9.1.1");
  ASSERT_TRUE(driver.Stations().Lookup(1, strName));
  EXPECT_EQ(strName, u"c");
  // Number 2 is absent, so the count stops after 0 and 1 although three stations are loaded.
  EXPECT_EQ(driver.CountStations(), 2);

  WriteFile(StationFile(), std::string("0,5.1.2.9.1.1\n1,a\n"));
  // The same kind of entries count for nothing when the version line does not come first.
  EXPECT_EQ(driver.LoadStationList(), 0);
}

TEST_F(CouplerTest, TheStationFileIsWrittenAsTextAndReadInItsArchiveForm) {
  TestCoupler& driver = Driver(false);
  driver.Stations().SetAt(0, u"5.1.2.9.1.1");
  ASSERT_TRUE(driver.SaveStationList());
  // Written in text mode: every line ends in CR LF.
  const std::string text = "Version=2\r\n0,5.1.2.9.1.1\r\n";
  EXPECT_EQ(ReadFile(StationFile()), Bytes(text.begin(), text.end()));
  // Reading the saved file back shows that the text reader copes with the CR LF endings the writer
  // produces.
  EXPECT_EQ(driver.LoadStationList(), 1);

  // Version 1, then the map: two entries of number and name.
  WriteFile(StationFile(), Bytes{0x01, 0x00, 0x02, 0x00,
                                 0x04, 0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'x', 0,
                                 0x07, 0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x02, 'y', 0, 'z', 0});
  // The header is version 1 and the count 2, each a word. An entry is a four-byte number followed
  // by an archived Unicode string: the prefix FF FE FF, the length in characters, then two bytes
  // per character, so 02 'y' 0 'z' 0 is "yz".
  EXPECT_EQ(driver.LoadStationList(), 2);
  CString strName;
  ASSERT_TRUE(driver.Stations().Lookup(7, strName));
  EXPECT_EQ(strName, u"yz");
  ASSERT_TRUE(driver.Stations().Lookup(4, strName));
  EXPECT_EQ(strName, u"x");

  // Cut short: what came before the cut stays.
  WriteFile(StationFile(), Bytes{0x01, 0x00, 0x02, 0x00, 0x04, 0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'x', 0, 0x07});
  // The count still promises two entries, but the second number has only one of its four bytes.
  // The load must end there without losing station 4.
  EXPECT_EQ(driver.LoadStationList(), 1);
}

TEST(CouplerReport, TheLineNamesAreaStationNumberCodeAndTheCodesText) {
  struct Case {
    LONG lCode;
    int nArea;
    const char16_t* pszLine;
  };
  // Codes are given in hex and printed in decimal, 0x745 as 1861. A code without a text either
  // ends the line after the blank, which is part of the expected string, or gives "(Unknown)".
  // Area -1 prints an empty area text, hence the two blanks after "ERROR:".
  const Case cases[] = {
      {0x20, 0, u"WRITE ERROR: Merker 5.1.2.9.1.1 / 12: 32 "},
      {0x710, 1, u"WRITE ERROR: Eingang 5.1.2.9.1.1 / 12: 1808 Symbol not found"},
      {0x745, 2, u"WRITE ERROR: Ausgang 5.1.2.9.1.1 / 12: 1861 Timeout elapsed"},
      {0x71A, 0, u"WRITE ERROR: Merker 5.1.2.9.1.1 / 12: 1818 "},
      {0x750, 0, u"WRITE ERROR: Merker 5.1.2.9.1.1 / 12: 1872 (Unknown)"},
      {0x1808, -1, u"WRITE ERROR:  5.1.2.9.1.1 / 12: 6152 (Unknown)"},
      {0x501, 0, u"WRITE ERROR: Merker 5.1.2.9.1.1 / 12: 1281 Router: mailbox full"},
      {0x600, 0, u"WRITE ERROR: Merker 5.1.2.9.1.1 / 12: 1536 "},
      {0x0E, 0, u"WRITE ERROR: Merker 5.1.2.9.1.1 / 12: 14 Invalid AMS length"},
      {0x1B, 0, u"WRITE ERROR: Merker 5.1.2.9.1.1 / 12: 27 Host unreachable"},
      {0x1C, 0, u"WRITE ERROR: Merker 5.1.2.9.1.1 / 12: 28 "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CBeckhoffBcObj::FormatAdsError(u"WRITE", c.lCode, u"5.1.2.9.1.1", 12, c.nArea), c.pszLine) << c.lCode;
  // The tag is padded to five characters, so "READ " and "WRITE" line up. Code 0 has a text of its
  // own, and an empty station name leaves its blanks standing.
  EXPECT_EQ(CBeckhoffBcObj::FormatAdsError(u"READ ", 0, u"", 0, 0), u"READ  ERROR: Merker  / 0: 0 kein Fehler");
}

TEST_F(CouplerTest, WritesGoToTheAreaOfTheirObjectTypeAsBytes) {
  WriteFile(StationFile(), "Version=2\n0,5.1.2.9.1.1\n");
  TestCoupler& driver = Driver();
  ASSERT_TRUE(driver.IsConnected());
  struct Case {
    WORD wObjType;
    BYTE byType;
    double dValue;
    DWORD dwOffset;
    WORD wBit;
    ULONG ulGroup, ulOffset;
    Bytes data;
  };
  // The bit write goes to the bit group at 5 * 8 + 3 = 43 with a single byte. The float 1.0 is
  // 0x3F800000; with its words swapped it leaves as 80 3F 00 00. The remaining types go out low
  // byte first in their own width.
  const Case cases[] = {
      {10, QV_TYPE_BOOL, 1.0, 5, 3, 0xF021, 43, {0x01}},
      {8, QV_TYPE_REAL, 1.0, 2, 0, 0x4020, 2, {0x80, 0x3F, 0x00, 0x00}},
      {11, QV_TYPE_UINT, 0x1234, 4, 0, 0xF030, 4, {0x34, 0x12}},
      {8, QV_TYPE_SINT, -2, 0, 0, 0x4020, 0, {0xFE}},
  };
  for (const Case& c : cases) {
    Write(driver, c.wObjType, 0, c.dwOffset, c.byType, c.dValue, c.wBit);
    const Bytes frame = m_server->Requests().back().frame;
    // Positions in the frame: 6 bytes of TCP header and 32 of AMS header put the group at 38, the
    // offset at 42 and the length at 46, so the data starts at 50. The command stands at 22, and 3
    // is a write.
    ASSERT_EQ(frame[22], 3) << int(c.byType);
    ASSERT_EQ(frame.size(), 50 + c.data.size());
    EXPECT_EQ(Bytes(frame.begin() + 6, frame.begin() + 14), (Bytes{5, 1, 2, 9, 1, 1, 0x20, 0x03}));  // port 800
    EXPECT_EQ(Get32(frame, 38), c.ulGroup);
    EXPECT_EQ(Get32(frame, 42), c.ulOffset);
    EXPECT_EQ(Bytes(frame.begin() + 50, frame.end()), c.data) << int(c.byType);
  }
  // The bit written through group 0xF021 shows up in the input bytes of 0xF020: bit 43 is bit 3 of
  // byte 5, which is 0x08.
  EXPECT_EQ(m_server->Memory(0xF020), (Bytes{0, 0, 0, 0, 0, 0x08}));

  // The last argument is the text's length, not a bit. Exactly five bytes are sent, with no
  // terminating zero.
  Write(driver, 8, 0, 0, QV_TYPE_STRING, u"Pumpe", 5);
  const Bytes text = m_server->Requests().back().frame;
  EXPECT_EQ(Bytes(text.begin() + 50, text.end()), (Bytes{'P', 'u', 'm', 'p', 'e'}));
  // Types the coupler does not serve are done without a request; a station without a name fails.
  const size_t nRequests = m_server->Requests().size();
  Write(driver, 8, 0, 0, QV_TYPE_LREAL, 1.0);
  Write(driver, 8, 3, 0, QV_TYPE_UINT, 1.0);
  EXPECT_EQ(m_server->Requests().size(), nRequests);
}

TEST_F(CouplerTest, ARangeReadIsCutIntoItsValues) {
  WriteFile(StationFile(), "Version=2\n0,5.1.2.9.1.1\n");
  m_server->SetMemory(0x4020, {0x80, 0x3F, 0x00, 0x00, 0x34, 0x12, 0x80, 'A', 'B', 'C', 0});
  TestCoupler& driver = Driver();
  // The four values lie side by side in the memory set above: the float in bytes 0 to 3, the word
  // in 4 and 5, the bit in byte 6 and the text from 7. The float's bytes are in the coupler's word
  // order and must come out as 1.0.
  Advise(driver, 1, 8, 0, 0, QV_TYPE_REAL);
  Advise(driver, 2, 8, 0, 4, QV_TYPE_UINT);
  Advise(driver, 3, 8, 0, 6, QV_TYPE_BOOL, 9);
  Advise(driver, 4, 8, 0, 7, QV_TYPE_STRING, 4);
  // Only channel 4 is waited for. The other three are then looked up without waiting, which relies
  // on all of them being cut from the same answer.
  ASSERT_TRUE(CycleUntil(driver, 4, [](const WS& v) {
    CString text;
    v.COleVariantToCString(text);
    return text == u"ABC";
  }));
  WS value;
  ASSERT_TRUE(driver.CopyChannel(1, value));
  EXPECT_EQ(value.COleVariantToDouble(), 1.0);
  ASSERT_TRUE(driver.CopyChannel(2, value));
  EXPECT_EQ(value.COleVariantToDouble(), 0x1234);
  ASSERT_TRUE(driver.CopyChannel(3, value));
  EXPECT_EQ(value.COleVariantToDouble(), 1.0);  // bit 9 reads bit 7
  // One read of the range.
  size_t nReads = 0;
  // Had the values been read one by one, requests with offsets 4, 6 or 7 would appear here. The
  // count after the loop makes sure that at least one read was checked at all.
  for (const auto& request : m_server->Requests())
    if (request.command == 2) {
      ++nReads;
      EXPECT_EQ(Get32(request.frame, 38), 0x4020u);
      EXPECT_EQ(Get32(request.frame, 42), 0u);
    }
  EXPECT_GE(nReads, 1u);
}

TEST_F(CouplerTest, ACouplerThatFailsInvalidatesItsValuesUntilItAnswersAgain) {
  WriteFile(StationFile(), "Version=2\n0,5.1.2.9.1.1\n");
  m_server->SetMemory(0xF020, {1, 0});
  TestCoupler& driver = Driver();
  Advise(driver, 1, 10, 0, 0, QV_TYPE_UINT);
  auto isInvalid = [](const WS& v) { return (v.GetStatus() & DrvBit(DRV_BIT_INVALID)) != 0; };
  // Matches the word placed in the server above and is raised together with it after each fault.
  double dValue = 1;
  // The station waits 20 s before it is read again after a failure.
  for (Behaviour fault : {Behaviour::Close, Behaviour::LieAdsLength, Behaviour::ShortAnswer}) {
    SCOPED_TRACE(static_cast<int>(fault));
    ASSERT_TRUE(CycleUntil(driver, 1, [&](const WS& v) { return v.COleVariantToDouble() == dValue && !isInvalid(v); }));
    m_server->SetBehaviour(fault, 0x706);
    ASSERT_TRUE(CycleUntil(driver, 1, isInvalid));
    m_server->SetBehaviour(Behaviour::Serve);
    // Each recovery gets a new number, 2, 3 and then 4, so the next wait cannot be met by the
    // value from before the fault.
    m_server->SetMemory(0xF020, {static_cast<BYTE>(++dValue), 0});
  }
  // The loop checks a recovery at the start of the following round, so the one after the last
  // fault has to be checked here.
  ASSERT_TRUE(CycleUntil(driver, 1, [&](const WS& v) { return v.COleVariantToDouble() == dValue && !isInvalid(v); }));
}

}  // namespace
