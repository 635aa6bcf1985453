// The TwinCAT driver's configuration record byte by byte: its stored form, the old fixed
// record, and the copy.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "BeckhoffDrvCfg.h"

namespace {

using Bytes = std::vector<BYTE>;

Bytes Stored(CDrvCfg& cfg) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    cfg.Serialize(ar);
    // Closing flushes the archive's buffer into the file; before that, GetLength could come out
    // too short.
    ar.Close();
  }
  Bytes bytes(static_cast<size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// Called with T as CDrvCfg, the member pointer still reaches the override in CBeckhoffDrvCfg,
// because the call is virtual. The archive only loads, so the cast never leads to a write into the
// bytes.
template <class T>
void Loaded(const Bytes& bytes, T& cfg, void (T::*pfnRead)(CArchive&)) {
  CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  (cfg.*pfnRead)(ar);
}

// The framework's part as it stands after the driver's fields.
Bytes BasePart() {
  // A default record serves as the expected tail, so a test comparing with it must leave the
  // framework's fields at their defaults.
  CDrvCfg base;
  return Stored(base);
}

TEST(BeckhoffDrvCfg, StoresItsFieldsBeforeTheFrameworkPart) {
  CBeckhoffDrvCfg cfg;
  cfg.m_dwSettingsMark = 6;
  cfg.m_dwAmsPort = 851;
  cfg.m_dwTimeout = 2000;
  cfg.m_dwReserved = 0x01020304;
  cfg.m_strSymbolFile = u"a.dat";
  cfg.m_dwAccessMode = 1;
  cfg.m_strTextFile = u"t";
  // Numbers are stored low byte first: 851 is 0x0353, hence 53 03. A string starts with FF FE FF,
  // MFC's mark for Unicode text, then its length in characters.
  Bytes expected = {
      0x02, 0x00,                                            // version 2
      0x06, 0x00, 0x00, 0x00, 0x53, 0x03, 0x00, 0x00,        // mark, port 851
      0xD0, 0x07, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01,        // time-out 2000, reserved
      0xFF, 0xFE, 0xFF, 0x05, 'a', 0, '.', 0, 'd', 0, 'a', 0, 't', 0,  // "a.dat" as UTF-16
      0x01, 0x00, 0x00, 0x00,                                // access mode
      0xFF, 0xFE, 0xFF, 0x01, 't', 0};
  const Bytes base = BasePart();
  expected.insert(expected.end(), base.begin(), base.end());
  EXPECT_EQ(Stored(cfg), expected);

  // Loaded, a version word other than 2 is read past.
  expected[0] = 0x07;
  CBeckhoffDrvCfg loaded;
  Loaded<CDrvCfg>(expected, loaded, &CDrvCfg::Serialize);
  EXPECT_EQ(loaded.m_dwSettingsMark, 6u);
  EXPECT_EQ(loaded.m_dwAmsPort, 851u);
  EXPECT_EQ(loaded.m_dwTimeout, 2000u);
  EXPECT_EQ(loaded.m_dwReserved, 0x01020304u);
  EXPECT_EQ(loaded.m_strSymbolFile, u"a.dat");
  EXPECT_EQ(loaded.m_dwAccessMode, 1u);
  EXPECT_EQ(loaded.m_strTextFile, u"t");

  CBeckhoffDrvCfg copy(loaded);
  // Comparing the stored forms covers the framework's fields as well as the driver's.
  EXPECT_EQ(Stored(copy), Stored(loaded));
}

TEST(BeckhoffDrvCfg, TheOldRecordGivesItsFieldsFromTheirOffsetsButNotTheMark) {
  Bytes record(1312, 0);
  const auto put32 = [&](size_t at, DWORD value) {
    // Low byte first: 851 at 784 gives 53 03 00 00.
    for (int i = 0; i < 4; ++i) record[at + i] = static_cast<BYTE>(value >> (8 * i));
  };
  put32(212, 250);  // the framework's global update time
  put32(784, 851);
  put32(788, 3000);
  put32(792, 9);
  // The text is one byte per character, E4 being ä. The zeros around it end the string.
  std::memcpy(&record[796], "plc\xE4.dat", 8);
  std::memcpy(&record[1056], "texts.txt", 9);
  put32(1068, 1);
  struct Case {
    size_t nSize;
    DWORD dwAccess;
    const char16_t* pszText;
  };
  // The short record stops 4 bytes into the text at 1056, which leaves "text", and before the
  // access mode at 1068, which therefore stays 0.
  for (const Case& c : {Case{1312, 1, u"texts.txt"}, Case{1060, 0, u"text"}}) {
    SCOPED_TRACE(c.nSize);
    CBeckhoffDrvCfg cfg;
    Loaded<CDrvCfg>(Bytes(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(c.nSize)), cfg,
                    &CDrvCfg::SerializeOld);
    EXPECT_EQ(cfg.m_GenGlobalUpdateTime, 250u);
    EXPECT_EQ(cfg.m_dwAmsPort, 851u);
    EXPECT_EQ(cfg.m_dwTimeout, 3000u);
    EXPECT_EQ(cfg.m_dwReserved, 9u);
    EXPECT_EQ(cfg.m_strSymbolFile, u"plc\u00E4.dat");
    EXPECT_EQ(cfg.m_strTextFile, c.pszText);
    EXPECT_EQ(cfg.m_dwAccessMode, c.dwAccess);
    EXPECT_EQ(cfg.m_dwSettingsMark, 0u);
  }
}

}  // namespace
