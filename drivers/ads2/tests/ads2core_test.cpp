// The next-generation TwinCAT driver's persistent data byte by byte: its record with and
// without the tag-number field, the old fixed record, its addresses' driver data, and the
// table of runtime systems in its settings file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "NGBeckhoffDrvCfg.h"
#include "RuntimeSystems.h"
#include "platform/text.h"

namespace {

using Bytes = std::vector<BYTE>;

// The record stored in an archive whose context carries the format date (none for 0).
Bytes Stored(CDrvCfg& cfg, DWORD dwDate) {
  // The archive only points to the version, so it is declared first and outlives the archive.
  CDrvCfgVer version(dwDate);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    if (dwDate != 0) ar.m_pDocument = &version;
    cfg.Serialize(ar);
    // Closing flushes the archive's buffer into the file; the length taken below would otherwise
    // be too small.
    ar.Close();
  }
  Bytes bytes(static_cast<size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// The member pointer selects the current or the old format, and the call through it still reaches
// the override of the derived record.
void Loaded(const Bytes& bytes, CDrvCfg& cfg, DWORD dwDate, void (CDrvCfg::*pfnRead)(CArchive&)) {
  CDrvCfgVer version(dwDate);
  // The file reads straight from the caller's bytes. The cast is harmless because the archive only
  // loads.
  CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  if (dwDate != 0) ar.m_pDocument = &version;
  (cfg.*pfnRead)(ar);
}

TEST(NGBeckhoffDrvCfg, SchemaOneWithTheTagFieldOnlyFromItsFormatDate) {
  CNGBeckhoffDrvCfg cfg;
  cfg.m_dwLayoutMark = 6;
  cfg.m_dwAmsPort = 851;
  cfg.m_lTimeout = -1;
  cfg.m_lReserved = 0x01020304;
  cfg.m_lTagNrAsName = 1;
  // Numbers are stored with the low byte first: port 851 is 0x0353 and appears as 53 03 00 00, and
  // the time-out −1 as four bytes of FF.
  const Bytes own = {0x01, 0x00,                           // schema 1
                     0x06, 0x00, 0x00, 0x00, 0x53, 0x03, 0x00, 0x00,  // mark, port 851
                     0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01};  // time-out −1, reserved
  struct Case {
    DWORD dwDate;
    bool bTag;
  };
  // The dates lie directly on both sides of the change: 20090113 is still without the tag field,
  // 20090114 has it. Date 0 stands for an archive without a version and behaves like the older
  // format.
  for (const Case& c : {Case{0, false}, Case{20090113, false}, Case{20090114, true}, Case{DRVCFG_DATE_ALL, true}}) {
    SCOPED_TRACE(c.dwDate);
    CDrvCfg base;
    // The framework's part comes from a plain record stored under the same date, so the test
    // checks only that it follows the driver's own fields, whatever its layout.
    const Bytes basePart = Stored(base, c.dwDate);
    Bytes expected = own;
    if (c.bTag) expected.insert(expected.end(), {0x01, 0x00, 0x00, 0x00});
    expected.insert(expected.end(), basePart.begin(), basePart.end());
    EXPECT_EQ(Stored(cfg, c.dwDate), expected);

    expected[0] = 0x09;  // the schema is read past
    CNGBeckhoffDrvCfg loaded;
    Loaded(expected, loaded, c.dwDate, &CDrvCfg::Serialize);
    EXPECT_EQ(loaded.m_dwLayoutMark, 6u);
    EXPECT_EQ(loaded.m_dwAmsPort, 851u);
    EXPECT_EQ(loaded.m_lTimeout, -1);
    EXPECT_EQ(loaded.m_lReserved, 0x01020304);
    // Without the field in the bytes the tag number keeps the 0 of a new record.
    EXPECT_EQ(loaded.m_lTagNrAsName, c.bTag ? 1 : 0);
    // Comparing the stored bytes covers all stored fields of the copy at once.
    CNGBeckhoffDrvCfg copy(loaded);
    EXPECT_EQ(Stored(copy, c.dwDate), Stored(loaded, c.dwDate));
  }
}

TEST(NGBeckhoffDrvCfg, TheOldRecordKeepsMarkZeroSoThatItsFirstUseTakesTheDefaults) {
  Bytes record(1312, 0);
  const auto put32 = [&](size_t at, DWORD value) {
    for (int i = 0; i < 4; ++i) record[at + i] = static_cast<BYTE>(value >> (8 * i));
  };
  put32(212, 250);  // the framework's global update time
  // Port, time-out and reserved value lie next to each other, four bytes apart.
  put32(784, 851);
  put32(788, 3000);
  put32(792, 9);
  CNGBeckhoffDrvCfg cfg;
  // Set beforehand, so that the 0 expected below proves that loading the old record resets it.
  cfg.m_lTagNrAsName = 1;
  Loaded(record, cfg, 0, &CDrvCfg::SerializeOld);
  EXPECT_EQ(cfg.m_GenGlobalUpdateTime, 250u);
  EXPECT_EQ(cfg.m_dwAmsPort, 851u);
  EXPECT_EQ(cfg.m_lTimeout, 3000);
  EXPECT_EQ(cfg.m_lReserved, 9);
  EXPECT_EQ(cfg.m_lTagNrAsName, 0);
  EXPECT_EQ(cfg.m_dwLayoutMark, 0u);
  // The old record brings no mark, so its values count as unset although they were just read: port
  // 851 becomes 801, the time-out 3000 becomes 2000 and the reserved 9 becomes 0.
  cfg.ApplyDefaultsIfUnset();
  EXPECT_EQ(cfg.m_dwLayoutMark, 6u);
  EXPECT_EQ(cfg.m_dwAmsPort, 801u);
  EXPECT_EQ(cfg.m_lTimeout, 2000);
  EXPECT_EQ(cfg.m_lReserved, 0);

  // A record that was set keeps its own.
  cfg.m_dwAmsPort = 851;
  // The mark is 6 since the first call, so this one leaves port 851 alone.
  cfg.ApplyDefaultsIfUnset();
  EXPECT_EQ(cfg.m_dwAmsPort, 851u);
}

TEST(Adsdrv2AddressInfo, TheDriverDataGivesSizeAndGroupAndTheByteSizeIsAtLeastOne) {
  auto* pData = new CAddressDump;
  const Bytes data = {0xAA, 0xBB, 0xCC, 0xDD,   // read past
                      0x50, 0x00, 0x00, 0x00,   // 80 bits
                      0x20, 0x40, 0x00, 0x00};  // group 0x4020
  pData->Write(data.data(), static_cast<UINT>(data.size()));
  CAdsdrv2AddressInfo address;
  address.SetOffset(12);
  address.SetNetAddr(2);
  address.SetTrbDaten(pData);
  // Decodes the attached dump into the size and the group, which the expectations below rely on.
  address.LoadMem();
  EXPECT_EQ(address.m_dwIndexGroup, 0x4020u);
  EXPECT_EQ(address.m_dwSizeInBits, 80u);
  // 80 bits divided by 8 are 10 bytes.
  EXPECT_EQ(address.GetByteSize(), 10u);

  const CAdsdrv2AddressInfo copy(address);
  EXPECT_TRUE(copy.IsEqual(&address));
  std::unique_ptr<CAddressInfo> duplicate(address.GetDuplicate());
  EXPECT_TRUE(address.IsEqual(duplicate.get()));
  CAdsdrv2AddressInfo other(address);
  // One differing driver field is enough to make two addresses unequal, even with the same offset
  // and station.
  other.m_dwIndexGroup = 0xF020;
  EXPECT_FALSE(other.IsEqual(&address));
  // The copy keeps only the framework's part, so an address without the driver's fields must not
  // equal one that has them.
  const CAddressInfo plain(address);
  EXPECT_FALSE(address.IsEqual(&plain));

  // 0, 1 and 7 bits would give no whole byte and are raised to 1; from 8 bits on the division
  // decides.
  for (const auto& [dwBits, dwBytes] : {std::pair<DWORD, DWORD>{0, 1}, {1, 1}, {7, 1}, {8, 1}, {32, 4}, {80, 10}}) {
    other.m_dwSizeInBits = dwBits;
    EXPECT_EQ(other.GetByteSize(), dwBytes) << dwBits;
  }
}

TEST(NGRuntimeSystems, EntriesFromLzsOneOnSkippingReservedOnesUpToTheFirstMissing) {
  // The dot and the colon of the topic both become underscores.
  EXPECT_EQ(CNGRuntimeSystems::GetSettingsFileName(u"PLC.Line:1"), u"PLC_Line_1.ini");
  std::string pattern = (std::filesystem::temp_directory_path() / "vyn-ads2-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so the pattern holds the folder's real name
  // afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string path = pattern + "/PLC_Line_1.ini";
  // LZS2 is reserved and LZS4 is missing, so reading stops before LZS5. That leaves LZS1 and LZS3,
  // under the keys 0 and 2.
  std::ofstream(path) << "[LAUFZEITSYSTEME]\r\nLZS1=801\\1.2.3.4.1.1\r\nLZS2=res\r\nLZS3=5.1.2.3\r\n"
                         "LZS5=851\\9.9.9.9.1.1\r\n";
  const std::map<DWORD, AmsAddr> systems = CNGRuntimeSystems::Read(CString(vyn::Utf8ToUtf16(path).c_str()));
  // Removed before the assertions, so a failing one does not leave the folder behind.
  std::filesystem::remove_all(pattern);
  ASSERT_EQ(systems.size(), 2u);
  const AmsAddr& first = systems.at(0);
  EXPECT_EQ(Bytes(first.netId.b, first.netId.b + 6), (Bytes{1, 2, 3, 4, 1, 1}));
  EXPECT_EQ(first.port, 801);
  const AmsAddr& third = systems.at(2);  // no backslash: port 0, the whole text the Net ID
  EXPECT_EQ(Bytes(third.netId.b, third.netId.b + 6), (Bytes{5, 1, 2, 0, 0, 3}));
  EXPECT_EQ(third.port, 0);
}

}  // namespace
