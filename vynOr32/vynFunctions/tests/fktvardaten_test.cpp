// The data read and export functions: their records, the dBase file choice and the export's
// parameter text.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../../Sy_Ma32/tests/SysMathTesting.h"
#include "FktTypeTesting.h"
#include "platform/kernel_paths.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Treiber/HDWerte.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktVarDaten.h"

namespace {

using namespace fkt_test;
using FktVarDatenTest = FunctionTest;

TEST_F(FktVarDatenTest, TheRecordsCarryTheFileNameOrTheExportParameters) {
  CFktVarDBaseLesen read(plant.get());
  read.SetFileName(u"DATA.DBF");
  auto pRead = ExpectRecord(read, Layout(BasePart(0, 1, u"")).Tag(6500, 1).Text(u"DATA.DBF"));
  EXPECT_EQ(ParamText(*pRead), CString(u"DATA.DBF"));
  EXPECT_TRUE(pRead->Execute(nullptr, nullptr));
  EXPECT_EQ(pRead->GetFileName(), CString(u"DATA.DBF"));
  EXPECT_EQ(ParamText(*std::make_unique<CFktVarDBaseLesen>(plant.get())), CString(u"???"));
  EXPECT_EQ(Made(FKT_TYPE_READ_DBASE), nullptr);

  CFktVarDatenExport exported(plant.get());
  exported.GetExport().SetFileName(u"a.b.c");
  exported.GetExport().SetFormat(1);
  auto pExported = ExpectRecord(exported, Layout(BasePart(0, 1, u"")).Tag(6500, 1).Append(StoredFor(exported.GetExport())));
  EXPECT_EQ(pExported->GetExport().GetFileName(), CString(u"a.b.c"));
  EXPECT_EQ(Made(FKT_TYPE_EXPORT_DATA)->GetPriority(), 3);
  EXPECT_EQ(Made(FKT_TYPE_EXPORT_DATA)->GetExecFlagsDefault(), 2);
}

// The export's text: the name cut at its last dot, with the format's extension.
TEST_F(FktVarDatenTest, TheExportTextGivesTheFormatsExtension) {
  struct Fall {
    const char16_t* pszName;
    SHORT nFormat;
    const char16_t* pszText;
  };
  const Fall faelle[] = {{u"a.b.c", 1, u"a.b.XML"}, {u"plain", 1, u"plain.XML"}, {u"x.txt", 0, u"x.DBF"},
                         {u"x", 2, u"x.TXT"}, {u"x.y", 7, u"x"}};
  for (const Fall& fall : faelle) {
    CFktVarDatenExport exported(plant.get());
    exported.GetExport().SetFileName(fall.pszName);
    exported.GetExport().SetFormat(fall.nFormat);
    EXPECT_EQ(ParamText(exported), CString(fall.pszText));
  }
}

// The file dialog starts at the stored file, in the export folder for a bare name or a
// folder; a file chosen in the export folder is kept as its name in upper case, one elsewhere
// as chosen; a choice without ".DBF" is refused but kept.
TEST_F(FktVarDatenTest, TheDBaseChoiceKeepsAFileOfTheExportFolderByItsName) {
  CString strExport;
  plant->GetConfiguredPath(strExport, u"EXPORTPFAD", nullptr, TRUE);
  CFktVarDBaseLesen read(plant.get());
  struct Start {
    CString strStored, strName, strFolder;
  };
  const Start starts[] = {{u"DATA.DBF", u"DATA.DBF", strExport},
                          {u"\\other\\DATA.DBF", u"DATA.DBF", u"\\other\\"},
                          {u"\\other\\", u"", strExport}};
  for (const Start& start : starts) {
    read.SetFileName(start.strStored);
    CString strName, strFolder;
    read.GetInitialChoice(strName, strFolder);
    EXPECT_EQ(strName, start.strName);
    EXPECT_EQ(strFolder, start.strFolder);
  }
  EXPECT_TRUE(read.TakeChoice(strExport + u"data.dbf"));
  EXPECT_EQ(read.GetFileName(), CString(u"DATA.DBF"));
  EXPECT_TRUE(read.TakeChoice(u"\\other\\data.dbf"));
  EXPECT_EQ(read.GetFileName(), CString(u"\\other\\data.dbf"));
  EXPECT_FALSE(read.TakeChoice(u"\\other\\data.txt"));
  EXPECT_EQ(read.GetFileName(), CString(u"\\other\\data.txt"));
}

// The export first records the history entries that are due, so that the dump holds the values
// up to now and not only those of the last tick.
TEST(FktVarDatenExportRun, TheDumpHoldsTheValuesDueUpToNow) {
  sysmath_test::Plant plant("[PATH]\r\nEXPORTPFAD=exp\r\n");
  CVariableRT* pRamp = plant.System(0x2A, 0, QV_TYPE_LREAL);
  pRamp->SetHDUpdate(1.0f);
  pRamp->SetHDSize(10);
  CHDWerteMap& store = *plant.verw().GetHistory();
  ASSERT_EQ(store.Init(nullptr), 1);
  store.SetActiveFlag(TRUE);
  const DWORD dwNow = static_cast<DWORD>(CTime::GetCurrentTime().GetTime());
  CHDWerte* pEntry = nullptr;
  ASSERT_TRUE(store.Lookup(pRamp->GetId(), pEntry));
  pEntry->SetLast(dwNow - 3, 0);
  W value(QV_TYPE_LREAL, 1.5);
  value.SetTimeSek(dwNow - 3);
  *pRamp->GetWert() = value;

  CFktVarDatenExport exported(&plant.projekt());
  exported.GetExport().SetFileName(u"Dump");
  exported.GetExport().SetFormat(2);
  exported.GetExport().GetVars().Add(new CProjektVariable(&plant.projekt(), pRamp));
  EXPECT_TRUE(exported.Execute(nullptr, nullptr));
  std::ifstream in(vyn::MapPath(u"\\P\\exp\\Dump.TXT"), std::ios::binary);
  const std::string dump((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(dump.find("[V42, "), std::string::npos) << dump;
  EXPECT_NE(dump.find("<< 1.5000 ; "), std::string::npos) << dump;
}

}  // namespace
