// The list print and export functions and the online printer switches: the records that hold a
// list filter are refused, the export file names, the online printing switch kept in the
// settings and the printer switch's refusals.
#include <gtest/gtest.h>

#include "FktTypeTesting.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/vynFunctions/FktAmlCel.h"

namespace {

using namespace fkt_test;
using FktAmlCelTest = FunctionTest;

SYSTEMTIME Date(WORD wYear, WORD wMonth, WORD wDay) {
  SYSTEMTIME date = {};
  date.wYear = wYear, date.wMonth = wMonth, date.wDay = wDay;
  return date;
}

}  // namespace

TEST_F(FktAmlCelTest, ExportNamesAreDatedOrTakenFromTheBaseName) {
  struct Case {
    BOOL bAML;
    BOOL bAutoName;
    const char16_t* pszFileName;
    SYSTEMTIME date;
    const char16_t* pszExpected;
  };
  const Case cases[] = {
      {TRUE, TRUE, u"", Date(2009, 3, 5), u"A090305.TXT"},
      {TRUE, TRUE, u"", Date(1999, 3, 5), u"A990305.TXT"},
      {FALSE, TRUE, u"", Date(2009, 3, 5), u"C090305.TXT"},
      {TRUE, TRUE, u"x", Date(2009, 3, 5), u"A090305x.TXT"},
      {TRUE, FALSE, u"\\Export\\shift1.csv", Date(2009, 3, 5), u"shift1.TXT"},
      {TRUE, FALSE, u"", Date(2009, 3, 5), u"A090305.TXT"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CFktAmlCelExport::ExportFileName(c.bAML, c.bAutoName, c.pszFileName, c.date), c.pszExpected)
        << CStringA(c.pszExpected).GetString();
}

TEST_F(FktAmlCelTest, RecordsHoldingAListFilterAreRefused) {
  const Layout record = BasePart(0, 1, u"").Tag(6500, 1).Raw({0xFF, 0xFF, 0x00, 0x00});
  CFktAmlCelDruck print(plant.get());
  ExpectArchiveException([&] { LoadFor(record, print); });
  ExpectArchiveException([&] { StoredFor(print); });
  CFktAmlCelExport exported(plant.get());
  ExpectArchiveException([&] { LoadFor(record, exported); });
  EXPECT_EQ(ParamText(print), u"[AML]");
  EXPECT_EQ(Made(FKT_TYPE_EXPORT_CEL)->GetFktType(), 76u);
  EXPECT_EQ(Made(FKT_TYPE_PRINT_AML_CEL)->GetPriority(), 3);
  EXPECT_FALSE(Made(FKT_TYPE_EXPORT_AML)->Execute(nullptr, nullptr));
}

TEST_F(FktAmlCelTest, OnlinePrintingIsSwitchedInTheSettingsWithoutAPrinter) {
  CFktOnlineDruck function(plant.get(), CFktOnlineDruck::OFF);
  auto pLoaded = ExpectRecord(function, BasePart(0, 1, u"").Tag(6500, 1).Byte(2));
  EXPECT_EQ(ParamText(*pLoaded), u"OFF");
  auto setting = [&] { return plant->GetProfileInt(u"DEFAULT", u"ONLINE_DRUCKEN", -1, FALSE); };
  plant->WriteProfileInt(u"DEFAULT", u"ONLINE_DRUCKEN", 1, FALSE);
  CFktOnlineDruck on(plant.get(), CFktOnlineDruck::ON);
  EXPECT_TRUE(on.Execute(nullptr, nullptr));
  EXPECT_EQ(setting(), 1);
  EXPECT_TRUE(pLoaded->Execute(nullptr, nullptr));
  EXPECT_EQ(setting(), 0);
  CFktOnlineDruck toggle(plant.get(), CFktOnlineDruck::TOGGLE);
  EXPECT_EQ(ParamText(toggle), u"Switch over");
  EXPECT_TRUE(toggle.Execute(nullptr, nullptr));
  EXPECT_EQ(setting(), 1);
  EXPECT_EQ(Made(FKT_TYPE_SWITCH_ONLINE_PRINT)->GetExecFlags(), FKT_EXEC_SERVER | FKT_EXEC_STANDBY);
}

TEST_F(FktAmlCelTest, ThePrinterSwitchAsksAtRunTimeOrNeedsAnOnlinePrinter) {
  CFktOnlineDruckUmschalten function(plant.get());
  EXPECT_TRUE(function.IsDialogRT());
  EXPECT_EQ(ParamText(function), u"<no printer>");
  function.SetPrinter(u"PDF");
  function.SetDialogRT(FALSE);
  auto pLoaded = ExpectRecord(function, BasePart(0, 1, u"").Tag(6500, 1).Text(u"PDF").Dword(0));
  EXPECT_EQ(pLoaded->GetPrinter(), u"PDF");
  EXPECT_FALSE(pLoaded->Execute(nullptr, nullptr));
  EXPECT_FALSE(Made(FKT_TYPE_SWITCH_ONLINE_PRINTER)->Execute(nullptr, nullptr));
  EXPECT_EQ(Made(FKT_TYPE_SWITCH_ONLINE_PRINTER)->GetExecFlags(), FKT_EXEC_ACTUAL);
}
