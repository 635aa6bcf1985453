/*
 * Checks the text dump of recorded value histories, first the rule for the file's path alone, then
 * whole dumps read back from disk. The fixture builds a project with an export folder, a ramp with
 * two recorded values, a numeric variable without history and a text variable. The tests then
 * adjust the shared parameter, call ExportHDDump and compare the file, the return value or the
 * history that remains. Cycle and size are set before the store's Init, and the block is saved
 * before an export runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../Sy_Ma32/tests/SysMathTesting.h"
#include "platform/kernel_paths.h"
#include "qvtools/W.h"
#include "vynor/Treiber/HDDump.h"
#include "vynor/Treiber/HDWerte.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

namespace fs = std::filesystem;
using sysmath_test::Plant;
using sysmath_test::ZoneScope;

constexpr DWORD T = 1782892800;  // 2026-07-01 08:00:00 UTC

TEST(HDDump, TheFileTakesTheNamePartOfTheConfiguredNameInsideTheExportFolder) {
  struct Case {
    const char16_t* pszFolder;
    const char16_t* pszName;
    const char16_t* pszPath;
  };
  // Only the last extension gives way to TXT, so a.b.c becomes a.b.TXT. Backslash folders in the
  // name are cut off, while the name with forward slashes yields an empty path, which stands for a
  // refusal.
  const Case cases[] = {
      {u"\\Data\\Export\\", u"C:\\Export\\Dump.CSV", u"\\Data\\Export\\Dump.TXT"},
      // A dot in the folder never moves the file out of it.
      {u"\\Data.1\\", u"Dump", u"\\Data.1\\Dump.TXT"},
      {u"\\Data", u"a.b.c", u"\\Data\\a.b.TXT"},
      {u"\\Data\\", u"..\\..\\x.csv", u"\\Data\\x.TXT"},
      {u"\\Data\\", u"../../etc/x", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(HDDumpPath(c.pszFolder, c.pszName), CString(c.pszPath)) << CStringA(c.pszName).GetString();
}

class HDDumpTest : public ::testing::Test {
 protected:
  HDDumpTest() : m_plant("[PATH]\r\nEXPORTPFAD=exp\r\n") {
    m_pRamp = Variable(0x2A, 1.0f, 10);
    m_pNoHistory = Variable(8, 0.0f, 0);
    m_pText = m_plant.System(9, 0, QV_TYPE_STRING);
    m_pRamp->SetTagname(u"Ramp");
    EXPECT_EQ(Store().Init(nullptr), 1);
    CHDWerte* pEntry = nullptr;
    Store().Lookup(m_pRamp->GetId(), pEntry);
    // Recording starts from T, so with a cycle of one second the first pass, up to T + 1 s and 250
    // ms, adds one entry at T + 1 and the second pass one at T + 2. The dump shows these cycle
    // times, although both values are stamped with T.
    pEntry->SetLast(T, 0);
    for (double dValue : {1.5, -2.25}) {
      W value(QV_TYPE_LREAL, dValue);
      value.SetTimeSek(T);
      *m_pRamp->GetWert() = value;
      EXPECT_EQ(pEntry->RecordUpTo(Store(), pEntry->GetLastSek() + 1, 250), 1);
    }
    pEntry->SaveBlock();  // as the value-history function saves every block before it exports
    m_parameter.strFileName = u"C:\\Somewhere\\Dump.csv";
    // 99 does not exist, 9 is the text variable and 8 has no history. The dump keeps this order,
    // with V42 (0x2A) ahead of V8.
    m_parameter.variableIds = {0x2A, 99, 9, 8};
  }

  CVariableRT* Variable(DWORD dwId, float fCycle, DWORD dwSize) {
    CVariableRT* pVariable = m_plant.System(dwId, 0, QV_TYPE_LREAL);
    pVariable->SetHDUpdate(fCycle);
    pVariable->SetHDSize(dwSize);
    return pVariable;
  }
  CHDWerteMap& Store() { return *m_plant.verw().GetHistory(); }
  std::string DumpHostPath() const { return vyn::MapPath(u"\\P\\exp\\Dump.TXT"); }
  std::string DumpBytes() const {
    std::ifstream in(DumpHostPath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  size_t HistoryCount() {
    CHistoryValues values(true);
    Store().GetValues(m_pRamp, values, 1, 0xFFFFFFFF);
    return static_cast<size_t>(values.GetSize());
  }
  static std::string Address(CVariableRT* pVariable) {
    char16_t szAddress[51] = {};
    pVariable->FormatAddressText(szAddress, 51);
    return CStringA(szAddress).GetString();
  }

  // Declared before the plant, so it is constructed first and destroyed last; the expected clock
  // times hold only in UTC.
  ZoneScope m_zone{"UTC"};
  Plant m_plant;
  CVariableRT* m_pRamp;
  CVariableRT* m_pNoHistory;
  CVariableRT* m_pText;
  CHDDumpParameter m_parameter;
};

// Each numeric variable that exists gets its line, followed by its history oldest first; a
// text variable and an unknown id are left out.
TEST_F(HDDumpTest, TheDumpListsEachNumericVariableAndItsHistoryInOrder) {
  EXPECT_EQ(ExportHDDump(m_parameter, m_plant.projekt()), 2);
  const std::string rule(62, '~');
  char16_t szDate[32] = {};
  c_TimeDatum(szDate, T);
  const std::string date = CStringA(szDate).GetString();
  const std::string expected = rule + "\r\n" + rule + "\r\n" +
                               "  Format:\r\n"
                               "  [variable, comment, type, address, project]\r\n"
                               "  << value1 ; date1 ; time1\r\n"
                               "  << value2 ; date2 ; time2\r\n"
                               "  ...\r\n" +
                               rule + "\r\n" + "\r\n- dump begin -\r\n\r\n" +
                               "[V42, Ramp, , " + Address(m_pRamp) + ", P]\r\n" +
                               "<< 1.5000 ; " + date + " ; 08:00:01:000\r\n" +
                               "<< -2.2500 ; " + date + " ; 08:00:02:000\r\n" +
                               "[V8, , , " + Address(m_pNoHistory) + ", P]\r\n" +
                               "\r\n- dump end -\r\n";
  EXPECT_EQ(DumpBytes(), expected);
  EXPECT_FALSE(fs::exists(DumpHostPath() + ".tmp"));
  EXPECT_EQ(HistoryCount(), 2u);  // kept without the clear flag
}

TEST_F(HDDumpTest, AUnicodeDumpStartsWithTheByteOrderMark) {
  m_parameter.byUnicode = 1;
  ASSERT_EQ(ExportHDDump(m_parameter, m_plant.projekt()), 2);
  const std::string bytes = DumpBytes();
  // The length is given because the text holds zero bytes: two bytes of mark, then two tildes as
  // little-endian 16-bit units.
  EXPECT_EQ(bytes.substr(0, 6), std::string("\xFF\xFE~\0~\0", 6));
}

TEST_F(HDDumpTest, TheClearFlagEmptiesTheHistoriesOnlyAfterASuccessfulDump) {
  m_parameter.wClear = 1;
  m_parameter.strFileName = u"../Dump";
  // The return value is 2 here as well, so only the absent file tells a refused name from a
  // written dump. The histories must survive it in spite of the clear flag.
  EXPECT_EQ(ExportHDDump(m_parameter, m_plant.projekt()), 2);  // refused name: nothing written
  EXPECT_FALSE(fs::exists(DumpHostPath()));
  EXPECT_EQ(HistoryCount(), 2u);

  m_parameter.strFileName = u"Dump";
  EXPECT_EQ(ExportHDDump(m_parameter, m_plant.projekt()), 2);
  EXPECT_EQ(HistoryCount(), 0u);
  CString strFile;
  GetHDFileName(m_pRamp, strFile);
  EXPECT_FALSE(fs::exists(vyn::MapPath(strFile.GetString())));
}

TEST_F(HDDumpTest, OtherFormatsAndListsWithoutNumericVariablesWriteNothing) {
  m_parameter.wFormat = 0;
  EXPECT_EQ(ExportHDDump(m_parameter, m_plant.projekt()), 0);
  // With format 2 the dump is not turned down for its format, so this second 0 comes from the ids
  // alone.
  m_parameter.wFormat = 2;
  m_parameter.variableIds = {9, 99};
  EXPECT_EQ(ExportHDDump(m_parameter, m_plant.projekt()), 0);
  EXPECT_FALSE(fs::exists(DumpHostPath()));
}

}  // namespace
