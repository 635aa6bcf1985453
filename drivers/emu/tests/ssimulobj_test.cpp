// The simulation driver object on the framework: areas sharing the memory, the HARDDISK cells
// and their dump file, a queued write read back by the next cycle, a read beyond the HARDDISK
// holding its station, the settings written back, texts bounded by the data read, and the
// driver's two image parts byte by byte.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "DrvKit32/DriverServer.h"
#include "DrvTestRuntime.h"
#include "EmuTestEnv.h"
#include "platform/ui_resource.h"
#include "qvtools/DrvImage.h"
#include "qvtools/QV_Profile.h"

namespace {

using drvtest::Bytes;
using emutest::TestSimul;

class SimulObjTest : public emutest::EmuTest {
 protected:
  // A driver on the test's data folder, connected (the settings written first).
  std::unique_ptr<TestSimul> Driver(const std::string& settings, const CString& strTopic = u"T") {
    WriteSettings(settings);
    auto pDriver = std::make_unique<TestSimul>(m_data, strTopic);
    m_app.SetDriverObject(pDriver.get(), FALSE);
    pDriver->Initialise();
    pDriver->Open();
    return pDriver;
  }
  void TearDown() override {
    m_app.SetDriverObject(nullptr, FALSE);
    EmuTest::TearDown();
  }
  static void AdviseVar(TestSimul& driver, DWORD dwChannel, WORD wArea, BYTE byType, DWORD dwOffset, DWORD dwDb = 0,
                        WORD wBit = 0) {
    CDrvCmdAdviseVar cmd;
    auto* pVar = new CDrvVariable;
    pVar->SetPvID(dwChannel);
    pVar->SetKanalTyp(wArea);
    pVar->SetDatenart(byType);
    pVar->SetAddressInfo(new CAddressInfo(0, dwDb, dwOffset, wBit, nullptr));
    cmd.Add(pVar);
    driver.Advise(1, &cmd);
  }
  // A write as a poke command queues it for the hardware cycle.
  static void Queue(TestSimul& driver, DWORD dwChannel, WORD wArea, BYTE byType, DWORD dwOffset, double dValue,
                    WORD wBit = 0) {
    CAddressInfo address(0, 0, dwOffset, wBit, nullptr);
    CDrvCmdPokeValue poke;
    poke.Add(new WP(CString(u"V"), byType, dwChannel, &address, wArea, 0, DRV_POKE_VALUE, dValue, 0, 1));
    driver.Poke(&poke);
  }
  static void Write(TestSimul& driver, DWORD dwChannel, WORD wArea, BYTE byType, DWORD dwOffset, double dValue) {
    Queue(driver, dwChannel, wArea, byType, dwOffset, dValue);
    driver.ProcessPokes();
  }
  static double Value(TestSimul& driver, DWORD dwChannel) {
    WS value;
    EXPECT_TRUE(driver.CopyChannel(dwChannel, value));
    return value.COleVariantToDouble();
  }
  std::string DataFile(const std::string& name) const { return m_data + "/" + name; }

  emutest::EmuTestApp m_app;
};

TEST_F(SimulObjTest, MerkerInputAndDataBlockShareTheCells) {
  auto driver = Driver("[T]\r\nRampe=0\r\n");
  AdviseVar(*driver, 1, SIM_MERKER, QV_TYPE_UINT, 20);
  AdviseVar(*driver, 2, SIM_INPUT, QV_TYPE_UINT, 20);
  AdviseVar(*driver, 3, SIM_DB, QV_TYPE_UINT, 20, 3);
  Write(*driver, 1, SIM_MERKER, QV_TYPE_UINT, 20, 7);
  driver->UpdateCycle();
  for (DWORD dwChannel : {1u, 2u, 3u}) EXPECT_EQ(Value(*driver, dwChannel), 7) << dwChannel;
}

TEST_F(SimulObjTest, ReadCellsCountUpWithTheDefaultRamp) {
  auto driver = Driver("");
  AdviseVar(*driver, 1, SIM_MERKER, QV_TYPE_UINT, 20);
  driver->UpdateCycle();
  const double dFirst = Value(*driver, 1);
  EXPECT_EQ(dFirst, 10);
}

TEST_F(SimulObjTest, DoubleVariableIsNotServedAndTextStopsAtItsZero) {
  auto driver = Driver("[T]\r\nRampe=0\r\n");
  AdviseVar(*driver, 1, SIM_MERKER, QV_TYPE_LREAL, 30);
  // A text of up to 40 characters (the bit number) in data block 1.
  AdviseVar(*driver, 2, SIM_DB, QV_TYPE_STRING, 40, 1, 40);
  CAddressInfo address(0, 1, 40, 40, nullptr);
  CDrvCmdPokeValue poke;
  poke.Add(new WP(CString(u"S"), QV_TYPE_STRING, 2, &address, SIM_DB, 0, DRV_POKE_VALUE, u"Pumpe", 0, 1));
  driver->Poke(&poke);
  driver->ProcessPokes();
  driver->UpdateCycle();
  WS value;
  EXPECT_FALSE(driver->CopyChannel(1, value));  // the catalogue has no FLOAT DOUBLE
  ASSERT_TRUE(driver->CopyChannel(2, value));
  CString text;
  value.COleVariantToCString(text);
  EXPECT_EQ(text, u"Pumpe");
}

// A text longer than a cell is read in parts that the framework joins: it comes out whole.
TEST_F(SimulObjTest, LongTextReadInPartsComesOutWhole) {
  auto driver = Driver("[T]\r\nRampe=0\r\n");
  CString strLong;
  for (int i = 0; i < 130; ++i) strLong += static_cast<TCHAR>(u'A' + i % 26);
  struct Case {
    WORD wArea;
    DWORD dwOffset;
    WORD wLength;
  };
  const Case cases[] = {{SIM_DB, 40, 47}, {SIM_DB, 50, 60}, {SIM_DB, 60, 100}, {SIM_DB, 80, 130}, {SIM_HARDDISK, 100, 100}};
  DWORD dwChannel = 1;
  for (const Case& c : cases) {
    AdviseVar(*driver, dwChannel, c.wArea, QV_TYPE_STRING, c.dwOffset, 1, c.wLength);
    CAddressInfo address(0, 1, c.dwOffset, c.wLength, nullptr);
    CDrvCmdPokeValue poke;
    poke.Add(new WP(CString(u"S"), QV_TYPE_STRING, dwChannel++, &address, c.wArea, 0, DRV_POKE_VALUE,
                    strLong.Left(c.wLength).GetString(), 0, 1));
    driver->Poke(&poke);
    driver->ProcessPokes();
  }
  driver->UpdateCycle();
  dwChannel = 1;
  for (const Case& c : cases) {
    WS value;
    ASSERT_TRUE(driver->CopyChannel(dwChannel++, value));
    CString text;
    value.COleVariantToCString(text);
    EXPECT_EQ(text, strLong.Left(c.wLength)) << c.wLength;
  }
}

TEST_F(SimulObjTest, HarddiskSurvivesInTheDumpFile) {
  {
    auto driver = Driver("[SIMULATOR]\r\nMAXHDVALS=100\r\n");
    EXPECT_EQ(driver->Memory().HdCells(), 1024u);
    EXPECT_EQ(driver->GetDumpFile(), CString(vyn::Utf8ToUtf16(DataFile("emudrv_T.DAT")).c_str()));
    AdviseVar(*driver, 1, SIM_HARDDISK, QV_TYPE_UINT, 5);
    Write(*driver, 1, SIM_HARDDISK, QV_TYPE_UINT, 5, 4321);
  }
  ASSERT_TRUE(std::filesystem::exists(DataFile("emudrv_T.DAT")));
  auto driver = Driver("");
  AdviseVar(*driver, 1, SIM_HARDDISK, QV_TYPE_UINT, 5);
  driver->UpdateCycle();
  EXPECT_EQ(Value(*driver, 1), 4321);
}

TEST_F(SimulObjTest, LastCellsOfAnAreaAreRead) {
  auto driver = Driver("[SIMULATOR]\r\nBACKUP=0\r\n[T]\r\nRampe=0\r\n");
  AdviseVar(*driver, 1, SIM_HARDDISK, QV_TYPE_UINT, 1023);
  AdviseVar(*driver, 2, SIM_MERKER, QV_TYPE_UINT, SIM_CELLS - 1);
  Write(*driver, 1, SIM_HARDDISK, QV_TYPE_UINT, 1023, 77);
  Write(*driver, 2, SIM_MERKER, QV_TYPE_UINT, SIM_CELLS - 1, 88);
  driver->UpdateCycle();
  EXPECT_EQ(Value(*driver, 1), 77);
  EXPECT_EQ(Value(*driver, 2), 88);
}

// A write queued between two cycles is carried out by the next cycle before it reads, so the
// value read back from the HARDDISK cell is in the advised channel after that one cycle.
TEST_F(SimulObjTest, AQueuedHarddiskWriteIsInTheChannelAfterTheNextCycle) {
  auto driver = Driver("[SIMULATOR]\r\nBACKUP=0\r\n");
  struct Case {
    BYTE byType;
    DWORD dwOffset;
    WORD wBit;
    double dWritten;
  };
  const Case cases[] = {{QV_TYPE_UINT, 5, 0, 4321},     {QV_TYPE_INT, 6, 0, -12},     {QV_TYPE_UDINT, 7, 0, 70000},
                        {QV_TYPE_REAL, 8, 0, 2.5},      {QV_TYPE_BOOL, 9, 3, 1},      {QV_TYPE_UINT, 1023, 0, 77}};
  DWORD dwChannel = 1;
  for (const Case& c : cases) AdviseVar(*driver, dwChannel++, SIM_HARDDISK, c.byType, c.dwOffset, 0, c.wBit);
  driver->UpdateCycle();
  dwChannel = 1;
  for (const Case& c : cases) Queue(*driver, dwChannel++, SIM_HARDDISK, c.byType, c.dwOffset, c.dWritten, c.wBit);
  driver->UpdateCycle();
  dwChannel = 1;
  for (const Case& c : cases) {
    WS value;
    ASSERT_TRUE(driver->CopyChannel(dwChannel, value)) << dwChannel;
    EXPECT_EQ(value.COleVariantToDouble(), c.dWritten) << dwChannel;
    EXPECT_FALSE(value.GetStatus() & DrvBit(DRV_BIT_INVALID)) << dwChannel;
    ++dwChannel;
  }
}

// A value advised beyond the HARDDISK array fails its read: its station waits its reconnect
// time of 5000 ms, and meanwhile a write to any cell of that station is stored at once but
// comes back only when the station is read again.
TEST_F(SimulObjTest, AReadBeyondTheHarddiskHoldsItsStationForTheReconnectTime) {
  auto driver = Driver("[SIMULATOR]\r\nBACKUP=0\r\n");
  AdviseVar(*driver, 1, SIM_HARDDISK, QV_TYPE_UINT, 5);
  AdviseVar(*driver, 2, SIM_HARDDISK, QV_TYPE_UINT, 1024);
  const DWORD dwBefore = GetTickCount();
  driver->UpdateCycle();
  const DWORD dwAfter = GetTickCount();
  CDrvStation* pStation = driver->FindStation(0);
  ASSERT_NE(pStation, nullptr);
  ASSERT_EQ(pStation->m_dwState, static_cast<DWORD>(DRV_STATION_FAILED));
  EXPECT_GE(static_cast<LONG>(pStation->m_dwTimer - dwBefore), 5000);
  EXPECT_LE(static_cast<LONG>(pStation->m_dwTimer - dwAfter), 5000);
  // The wait is stretched, so that a slow machine cannot reach its end between two cycles.
  pStation->m_dwTimer = GetTickCount() + 0x10000000;
  Queue(*driver, 1, SIM_HARDDISK, QV_TYPE_UINT, 5, 4321);
  driver->UpdateCycle();
  const BYTE* pCell = driver->Memory().Hd().data() + 5 * SIM_CELL_SIZE + SIM_VALUE;
  EXPECT_EQ(pCell[0] | pCell[1] << 8, 4321);
  WS value;
  ASSERT_TRUE(driver->CopyChannel(1, value));
  EXPECT_EQ(value.COleVariantToDouble(), 0);
  EXPECT_TRUE(value.GetStatus() & DrvBit(DRV_BIT_INVALID));
  // The wait over, the station is read again: the written value comes, the far cell fails anew.
  pStation->m_dwTimer = GetTickCount();
  driver->UpdateCycle();
  ASSERT_TRUE(driver->CopyChannel(1, value));
  EXPECT_EQ(value.COleVariantToDouble(), 4321);
  EXPECT_EQ(pStation->m_dwState, static_cast<DWORD>(DRV_STATION_FAILED));
}

TEST_F(SimulObjTest, WithoutBackupNoDumpFileIsWritten) {
  auto driver = Driver("[SIMULATOR]\r\nBACKUP=0\r\n");
  AdviseVar(*driver, 1, SIM_HARDDISK, QV_TYPE_UINT, 5);
  Write(*driver, 1, SIM_HARDDISK, QV_TYPE_UINT, 5, 1);
  EXPECT_TRUE(std::filesystem::is_empty(m_data));
}

TEST_F(SimulObjTest, TopicSeparatorsStayInsideTheDataFolder) {
  auto driver = Driver("", u"..\\..\\x/y");
  EXPECT_EQ(driver->GetDumpFile(), CString(vyn::Utf8ToUtf16(DataFile("emudrv_.._.._x_y.DAT")).c_str()));
}

TEST_F(SimulObjTest, DisconnectWritesTheParameterCellsBack) {
  auto driver = Driver("[T]\r\nRampe=1\r\n");
  AdviseVar(*driver, 1, SIM_MERKER, QV_TYPE_UINT, 3);
  Write(*driver, 1, SIM_MERKER, QV_TYPE_UINT, 3, 25);  // the step width cell
  driver->Close();
  EXPECT_EQ(QV_GetPrivateProfileInt(u"T", u"Schrittweite", 0, u"VYNOR6.INI"), 25);
  EXPECT_EQ(QV_GetPrivateProfileInt(u"T", u"Obergrenze", 0, u"VYNOR6.INI"), 1000);
}

TEST_F(SimulObjTest, ReadsBeforeConnectFail) {
  WriteSettings("");
  TestSimul driver(m_data, u"T");
  m_app.SetDriverObject(&driver, FALSE);
  driver.Initialise();
  AdviseVar(driver, 1, SIM_MERKER, QV_TYPE_UINT, 5);
  driver.UpdateCycle();
  WS value;
  ASSERT_TRUE(driver.CopyChannel(1, value));
  EXPECT_TRUE(value.GetStatus() & DrvBit(DRV_BIT_INVALID));
}

TEST_F(SimulObjTest, ImagePartsCarryTheHarddiskAndTheFirstCells) {
  auto driver = Driver("[SIMULATOR]\r\nBACKUP=0\r\n[T]\r\nRampe=0\r\n");
  AdviseVar(*driver, 1, SIM_HARDDISK, QV_TYPE_UINT, 2);
  Write(*driver, 1, SIM_HARDDISK, QV_TYPE_UINT, 2, 0x1234);
  QV_CMemFile image(1024);
  ASSERT_TRUE(driver->SaveImage(nullptr, image, 1));
  const Bytes bytes = drvtest::FileBytes(image);

  // A memory file object: new class record of QV_CMemFile, its length, its bytes.
  auto memFile = [](const Bytes& content) {
    Bytes record{0xFF, 0xFF, 0x00, 0x00, 0x0B, 0x00};
    for (char c : std::string("QV_CMemFile")) record.push_back(static_cast<BYTE>(c));
    const auto dwLength = static_cast<DWORD>(content.size());
    for (int i = 0; i < 4; ++i) record.push_back(static_cast<BYTE>(dwLength >> (8 * i)));
    record.insert(record.end(), content.begin(), content.end());
    return record;
  };
  // A part: the part number, then the bytes.
  auto part = [&](DWORD dwPart, const BYTE* pData, size_t nData) {
    Bytes content;
    for (int i = 0; i < 4; ++i) content.push_back(static_cast<BYTE>(dwPart >> (8 * i)));
    content.insert(content.end(), pData, pData + nData);
    return memFile(content);
  };
  // The framework's part first: the channels' image map (none is wanted here) and an empty
  // memory file.
  CMapKnlToDrvImage noImages;
  QV_CMemFile framework(1024);
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, 6500);
  c_funktionSerializeObjectInFile(&framework, &noImages, &context);
  Bytes expected = drvtest::FileBytes(framework);
  const Bytes emptyPart = memFile({});
  expected.insert(expected.end(), emptyPart.begin(), emptyPart.end());
  const Bytes hdPart = part(1, driver->Memory().Hd().data(), driver->Memory().Hd().size());
  expected.insert(expected.end(), hdPart.begin(), hdPart.end());
  const Bytes memoryPart = part(2, driver->Memory().Memory().data(), SIM_IMAGE_MEMORY_BYTES);
  expected.insert(expected.end(), memoryPart.begin(), memoryPart.end());
  EXPECT_EQ(bytes, expected);

  // Loaded into a fresh driver, the parts restore the cells.
  auto other = Driver("[SIMULATOR]\r\nBACKUP=0\r\n[T]\r\nRampe=0\r\n");
  image.SeekToBegin();
  ASSERT_TRUE(other->LoadImage(image, 1));
  EXPECT_EQ(other->Memory().Hd(), driver->Memory().Hd());
}

TEST_F(SimulObjTest, ErrorTextsComeFromTheResources) {
  TestSimul driver(m_data, u"T");
  struct Case {
    DWORD dwCode;
    LPCTSTR pszText;
    BOOL bOwn;
  };
  const Case cases[] = {
      {0, u"DrvError: 0 Kein Fehler vorhanden.", TRUE},
      {7, u"DrvError: 7 Allgemeiner Lesefehler!", TRUE},
      {14, u"DrvError: 14 Keine Fehlermeldung für den Fehlercode vorhanden!", FALSE},
      {270, u"DrvError: 14 Keine Fehlermeldung für den Fehlercode vorhanden!", FALSE},
  };
  for (const Case& c : cases) {
    CString text;
    EXPECT_EQ(driver.GetErrorText(text, c.dwCode), c.bOwn) << c.dwCode;
    EXPECT_EQ(text, c.pszText) << c.dwCode;
  }
}

// The names follow what the modes do: 1 counts, 2 keeps the values.
TEST_F(SimulObjTest, DriverModeNamesComeFromTheResources) {
  const std::pair<DWORD, const char16_t*> names[] = {
      {DRV_RUN_HARDWARE, u"Hardware"}, {DRV_RUN_COUNTING, u"Simulation - counting"},
      {DRV_RUN_STATIC, u"Simulation - static"}, {DRV_RUN_PROGRAMMED, u"Simulation - programmed"}, {4, u""}};
  for (const auto& [dwMode, pszName] : names) EXPECT_EQ(CSrvObj::GetDriverModeText(dwMode), pszName) << dwMode;
}

TEST_F(SimulObjTest, LanguageResourcesFallBackToTheBaseOnes) {
  EXPECT_EQ(m_app.GetLanguageResourceName(0, u"IDD_GENERAL", RT_DIALOG), u"IDD_GENERAL");
  EXPECT_EQ(m_app.GetLanguageResourceName(1, u"IDD_GENERAL", RT_DIALOG), u"IDD_GENERAL");
  EXPECT_EQ(m_app.GetLanguageResourceId(1, 1, RT_VERSION), 1u);  // 0 does not exist
  EXPECT_EQ(m_app.LoadLanguageString(20016, 0, 256), u"Kein Fehler vorhanden.");
  // From the English block, the module's German one is 256 ids before it.
  EXPECT_EQ(m_app.LoadLanguageString(20272, 1, 256), u"Kein Fehler vorhanden.");
}

TEST_F(SimulObjTest, FullSendQueueIsReportedOncePerEpisode) {
  auto driver = Driver("DRIVER_QUE=1\r\n[SIMULATOR]\r\nBACKUP=0\r\n[T]\r\nRampe=0\r\n");
  auto* pServer = new CDriverServer;
  {
    drvtest::AdvisedSink sink(pServer->GetUnknown());
    AdviseVar(*driver, 1, SIM_MERKER, QV_TYPE_UINT, 20);
    auto nextValue = [&](double dValue) {
      Write(*driver, 1, SIM_MERKER, QV_TYPE_UINT, 20, dValue);
      driver->UpdateCycle();
    };
    auto notices = [&] {
      std::vector<BYTE> words;
      for (const auto& call : sink->Calls())
        if (call.lCode == DRIVER_CODE_STATUS && call.payload.at(0) != DRIVER_STATUS_ALIVE)
          words.push_back(call.payload.at(0));
      return words;
    };
    driver->UpdateCycle();  // the first value fills the queue
    nextValue(1);           // full: reported
    nextValue(2);           // still full: not reported again
    EXPECT_TRUE(notices().empty());  // the send cycle tells the runtime
    driver->SendCycle(nullptr);
    EXPECT_EQ(notices(), (std::vector<BYTE>{DRIVER_STATUS_QUEUE_FULL}));
    nextValue(3);  // accepted again: reported
    driver->SendCycle(nullptr);
    EXPECT_EQ(notices(), (std::vector<BYTE>{DRIVER_STATUS_QUEUE_FULL, DRIVER_STATUS_QUEUE_ACCEPTS}));
  }
  pServer->Release();
}

// While the runtime works a queue notice off, its main thread may call into the driver (a
// write, a read of a channel): the notice leaves without the driver's locks held, so such a
// call goes through. The bound only makes a fault fail the test instead of hanging it.
TEST_F(SimulObjTest, AQueueNoticeLeavesWithoutTheDriversLocks) {
  auto driver = Driver("DRIVER_QUE=1\r\n[SIMULATOR]\r\nBACKUP=0\r\n[T]\r\nRampe=0\r\n");
  auto* pServer = new CDriverServer;
  {
    drvtest::AdvisedSink sink(pServer->GetUnknown());
    AdviseVar(*driver, 1, SIM_MERKER, QV_TYPE_UINT, 20);
    std::vector<std::thread> callers;
    std::atomic<int> nNotices{0}, nBlocked{0};
    sink->Answer([&](LONG lCode) {
      if (lCode != DRIVER_CODE_STATUS) return S_OK;
      ++nNotices;
      auto pDone = std::make_shared<std::promise<void>>();
      std::future<void> done = pDone->get_future();
      callers.emplace_back([&driver, pDone] {
        WS value;
        driver->CopyChannel(1, value);
        pDone->set_value();
      });
      if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) ++nBlocked;
      return S_OK;
    });
    driver->UpdateCycle();
    for (double dValue : {1.0, 2.0}) {
      Write(*driver, 1, SIM_MERKER, QV_TYPE_UINT, 20, dValue);
      driver->UpdateCycle();  // full
    }
    driver->SendCycle(nullptr);
    Write(*driver, 1, SIM_MERKER, QV_TYPE_UINT, 20, 3);
    driver->UpdateCycle();  // accepted again
    driver->SendCycle(nullptr);
    for (std::thread& caller : callers) caller.join();
    sink->Answer(nullptr);
    EXPECT_GE(nNotices.load(), 2);
    EXPECT_EQ(nBlocked.load(), 0);
  }
  pServer->Release();
}

}  // namespace

// The key functions name a value's station "Station" and its net address as a signed number,
// with the retry time of their area, and key offset (and data block) under it.
TEST(SimulKeyFunctions, TheStationIsNamedByItsNetAddressAsASignedNumber) {
  struct Case {
    DWORD dwNetAdr;
    const char16_t* pszName;
  };
  const Case cases[] = {{0, u"Station0"},
                        {7, u"Station7"},
                        {4000, u"Station4000"},
                        {0x7FFFFFFF, u"Station2147483647"},
                        {0xFFFFFFFF, u"Station-1"},
                        {0x80000000, u"Station-2147483648"}};
  for (const Case& c : cases) {
    const CAddressInfo address(c.dwNetAdr, 3, 12, 0, nullptr);
    WS merker(2, 1, &address, SIM_MERKER, 1);
    CDrvNodePath path;
    ASSERT_TRUE(CSSimulObj::KeyFunction(&path, &merker));
    ASSERT_EQ(path.GetCount(), 3);
    const auto* pStation = dynamic_cast<const CDrvStation*>(path.GetNode(0));
    ASSERT_NE(pStation, nullptr);
    EXPECT_EQ(CString(pStation->GetName()), CString(c.pszName));
    EXPECT_EQ(pStation->GetReconnectTime(), 5000u);
    EXPECT_EQ(path.GetKey(0), c.dwNetAdr);
    EXPECT_EQ(path.GetKey(2), 12u);

    WS block(2, 1, &address, SIM_DB, 1);
    CDrvNodePath dbPath;
    ASSERT_TRUE(CSSimulObj::KeyFunctionDb(&dbPath, &block));
    ASSERT_EQ(dbPath.GetCount(), 4);
    const auto* pDbStation = dynamic_cast<const CDrvStation*>(dbPath.GetNode(0));
    ASSERT_NE(pDbStation, nullptr);
    EXPECT_EQ(CString(pDbStation->GetName()), CString(c.pszName));
    EXPECT_EQ(pDbStation->GetReconnectTime(), 20000u);
    EXPECT_EQ(dbPath.GetKey(2), 3u);
    EXPECT_EQ(dbPath.GetKey(3), 12u);
  }
}

// The key functions give their levels' nodes as makers: each level gets the kind of node its
// place in the tree needs, the areas with 48-byte cells read one at a time.
TEST(SimulKeyFunctions, EveryLevelGetsTheNodeOfItsKind) {
  struct Case {
    WORD wArea;
    std::vector<WORD> kinds;
  };
  const Case cases[] = {
      {SIM_MERKER, {DRV_NODE_STATION, DRV_NODE_AREA, DRV_NODE_BLOCK}},
      {SIM_DB, {DRV_NODE_STATION, DRV_NODE_AREA, DRV_NODE_SUBAREA, DRV_NODE_BLOCK}},
  };
  for (const Case& c : cases) {
    const CAddressInfo address(7, 3, 12, 0, nullptr);
    WS value(2, 1, &address, c.wArea, 1);
    CDrvNodePath path;
    ASSERT_TRUE(c.wArea == SIM_DB ? CSSimulObj::KeyFunctionDb(&path, &value) : CSSimulObj::KeyFunction(&path, &value));
    ASSERT_EQ(path.GetCount(), static_cast<int>(c.kinds.size()));
    for (int n = 0; n < path.GetCount(); ++n) {
      ASSERT_NE(path.GetNode(n), nullptr) << c.wArea << "/" << n;
      EXPECT_EQ(path.GetNode(n)->GetKind(), c.kinds[n]) << c.wArea << "/" << n;
    }
    const auto* pArea = dynamic_cast<const CDrvArea*>(path.GetNode(1));
    ASSERT_NE(pArea, nullptr);
    EXPECT_EQ(pArea->GetAlignment(), 48u);
    EXPECT_EQ(pArea->GetBlockSize(), 1u);
    EXPECT_EQ(path.GetKey(1), c.wArea);
  }
}
