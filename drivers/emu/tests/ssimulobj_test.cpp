// The simulation driver object on the framework: areas sharing the memory, the HARDDISK cells
// and their dump file, the settings written back, texts bounded by the data read, and the
// driver's two image parts byte by byte.
#include <gtest/gtest.h>

#include <iterator>

#include "DrvTestRuntime.h"
#include "EmuTestEnv.h"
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
  static void Write(TestSimul& driver, DWORD dwChannel, WORD wArea, BYTE byType, DWORD dwOffset, double dValue) {
    CAddressInfo address(0, 0, dwOffset, 0, nullptr);
    CDrvCmdPokeValue poke;
    poke.Add(new WP(CString(u"V"), byType, dwChannel, &address, wArea, 0, DRV_POKE_VALUE, dValue, 0, 1));
    driver.Poke(&poke);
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

}  // namespace
