// The list print and export functions and the online printer switches: the records with their
// list filter, the export file names, the online printing switch kept in the
// settings and the printer switch's refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "../../MainFrame/tests/DialogTesting.h"
#include "ErrorLogCapture.h"
#include "PrinterPort.h"
#include "QvTempFolder.h"
#include "FktTypeTesting.h"
#include "SystemValueTesting.h"
#include "vynor/Listen/AmlCelExport.h"
#include "vynor/Listen/OnlinePrinter.h"
#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/vynFunctions/FktAmlCel.h"
#include "vynor/vynFunctions/FunktionTexts.h"

namespace {

using namespace fkt_test;
using FktAmlCelTest = FunctionTest;

CString FileNameOf(const CString& strPath) { return strPath.Mid(strPath.ReverseFind(u'\\') + 1); }

// The first parallel port writes to a file while it lives.
class PrinterFile {
 public:
  PrinterFile() : m_port(1, m_temp.at("printer.txt")) {}
  // The printed lines without the date and time in front of their ": ".
  std::vector<std::string> Lines() const {
    std::ifstream in(m_temp.at("printer.txt"), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> lines;
    for (std::size_t nStart = 0, nEnd; (nEnd = text.find("\r\n", nStart)) != std::string::npos; nStart = nEnd + 2) {
      const std::string line = text.substr(nStart, nEnd - nStart);
      const std::size_t nColon = line.find(": ");
      lines.push_back(nColon == std::string::npos ? line : "<time>" + line.substr(nColon));
    }
    return lines;
  }

 private:
  QvTempFolder m_temp;
  qvtest::PrinterPortScope m_port;
};

}  // namespace

TEST_F(FktAmlCelTest, ExportNamesAreDatedOrTakenFromTheBaseName) {
  struct Case {
    BYTE byType;
    bool bAutoName;
    const char16_t* pszFileName;
    int nYear;
    const char16_t* pszExpected;
  };
  const Case cases[] = {
      {FKT_TYPE_EXPORT_AML, true, u"", 2009, u"A090305.TXT"},
      {FKT_TYPE_EXPORT_AML, true, u"", 1999, u"A990305.TXT"},
      {FKT_TYPE_EXPORT_CEL, true, u"", 2009, u"C090305.TXT"},
      {FKT_TYPE_EXPORT_AML, true, u"x", 2009, u"A090305x.TXT"},
      {FKT_TYPE_EXPORT_AML, false, u"\\Export\\shift1.csv", 2009, u"shift1.TXT"},
      {FKT_TYPE_EXPORT_AML, false, u"", 2009, u"A090305.TXT"},
  };
  for (const Case& c : cases) {
    CFktAmlCelExport function(plant.get(), c.byType);
    QV_CAmlCelFilter& filter = function.GetFilter();
    filter.SetDBASE(false);
    filter.SetAutoName(c.bAutoName);
    filter.SetFileName(c.pszFileName);
    CString strPath;
    ASSERT_TRUE(BuildExportPath(plant.get(), filter, CTime(c.nYear, 3, 5, 12, 0, 0), strPath));
    EXPECT_EQ(FileNameOf(strPath), c.pszExpected) << CStringA(c.pszExpected).GetString();
  }
}

TEST_F(FktAmlCelTest, ThePrintAndExportRecordsCarryTheirListFilter) {
  CFktAmlCelDruck print(plant.get(), FALSE);
  EXPECT_FALSE(print.GetFilter().IsAML());
  EXPECT_FALSE(print.GetFilter().IsAutoName());
  print.GetFilter().SetVarFilter(u"Tank*");
  const Bytes printFilter = StoredFor(print.GetFilter());
  // The filter's record opens with its tag.
  EXPECT_EQ(Bytes(printFilter.begin(), printFilter.begin() + 6), Bytes(Layout().TagDW(6500, 9)));
  auto pPrint = ExpectRecord(print, Layout(BasePart(0, 1, u"")).Tag(6500, 1).Append(printFilter));
  EXPECT_EQ(pPrint->GetFilter().GetVarFilter(), u"Tank*");
  EXPECT_EQ(ParamText(*pPrint), u"[CEL]");

  CFktAmlCelExport exported(plant.get(), FKT_TYPE_EXPORT_CEL);
  EXPECT_TRUE(exported.GetFilter().IsDBASE());
  EXPECT_TRUE(exported.GetFilter().IsAutoName());
  EXPECT_EQ(exported.GetFilter().GetEntriesCount(), 100);
  exported.GetFilter().SetDBASE(false);
  exported.GetFilter().SetFileName(u"x");
  auto pExported =
      ExpectRecord(exported, Layout(BasePart(0, 1, u"")).Tag(6500, 1).Append(StoredFor(exported.GetFilter())).Byte(76));
  EXPECT_EQ(pExported->GetFktType(), 76u);
  EXPECT_EQ(pExported->GetFilter().GetFileName(), u"x");
  EXPECT_FALSE(pExported->GetFilter().IsAML());
  EXPECT_EQ(ParamText(*pExported), u" CSV");

  EXPECT_EQ(Made(FKT_TYPE_EXPORT_CEL)->GetFktType(), 76u);
  EXPECT_EQ(Made(FKT_TYPE_PRINT_AML_CEL)->GetPriority(), 3);
  EXPECT_EQ(ParamText(*Made(FKT_TYPE_EXPORT_AML)), u" dbase");
}

TEST_F(FktAmlCelTest, PrintingNeedsTheListModule) {
  CFktAmlCelDruck print(plant.get());
  qvtest::ErrorLogCapture log;
  EXPECT_FALSE(print.Execute(nullptr, nullptr)) << "no alarm module";
  EXPECT_TRUE(log.Field(39).empty());
}

TEST_F(FktAmlCelTest, OnlinePrintingIsSwitchedInTheSettingsWithoutAPrinter) {
  CFktOnlineDruck function(plant.get(), CFktOnlineDruck::OFF);
  auto pLoaded = ExpectRecord(function, BasePart(0, 1, u"").Tag(6500, 1).Byte(2));
  EXPECT_EQ(ParamText(*pLoaded), u"OFF");
  auto setting = [&] { return plant->GetProfileInt(u"DEFAULT", u"ONLINE_DRUCKEN", -1, FALSE); };
  plant->WriteProfileInt(u"DEFAULT", u"ONLINE_DRUCKEN", 1, FALSE);
  SystemValueRecorder system(*plant);
  CFktOnlineDruck on(plant.get(), CFktOnlineDruck::ON);
  EXPECT_TRUE(on.Execute(nullptr, nullptr));
  EXPECT_EQ(setting(), 1);
  EXPECT_TRUE(system.Take().empty()) << "on already: system variable 51 untouched";
  EXPECT_TRUE(pLoaded->Execute(nullptr, nullptr));
  EXPECT_EQ(setting(), 0);
  CFktOnlineDruck toggle(plant.get(), CFktOnlineDruck::TOGGLE);
  EXPECT_EQ(ParamText(toggle), u"Switch over");
  EXPECT_TRUE(toggle.Execute(nullptr, nullptr));
  EXPECT_EQ(setting(), 1);
  EXPECT_EQ(system.Take(), (std::vector<std::string>{"51=0", "51=1"}));
  EXPECT_EQ(Made(FKT_TYPE_SWITCH_ONLINE_PRINT)->GetExecFlags(), FKT_EXEC_SERVER | FKT_EXEC_STANDBY);
}

TEST_F(FktAmlCelTest, TheOnlinePrintingChoiceTakesTheChosenAction) {
  CWinApp app{u"onlinechoice"};
  projekt_test::Display display;
  struct Case {
    BYTE byAction;
    int nButton;
    int nClick;
    BYTE byExpected;
  };
  const Case cases[] = {
      {CFktOnlineDruck::ON, IDOK, IDC_ONLINE_PRINT_TOGGLE, CFktOnlineDruck::TOGGLE},
      {CFktOnlineDruck::TOGGLE, IDOK, IDC_ONLINE_PRINT_OFF, CFktOnlineDruck::OFF},
      {CFktOnlineDruck::OFF, IDCANCEL, IDC_ONLINE_PRINT_ON, CFktOnlineDruck::OFF},
  };
  for (const Case& c : cases) {
    CFktOnlineDruck function(plant.get(), c.byAction);
    int nPreset = -1;
    mainframe_test::Script script({[&] {
      HWND hDlg = ::GetActiveWindow();
      for (int nId : {IDC_ONLINE_PRINT_ON, IDC_ONLINE_PRINT_OFF, IDC_ONLINE_PRINT_TOGGLE})
        if (::IsDlgButtonChecked(hDlg, nId) == BST_CHECKED) nPreset = nId;
      ::CheckRadioButton(hDlg, IDC_ONLINE_PRINT_ON, IDC_ONLINE_PRINT_TOGGLE, c.nClick);
      ::PostMessage(hDlg, WM_COMMAND, static_cast<WPARAM>(c.nButton), 0);
    }});
    EXPECT_EQ(function.RuntimeInput(nullptr, 0), c.nButton == IDOK ? TRUE : FALSE);
    EXPECT_EQ(nPreset, c.byAction == CFktOnlineDruck::ON ? IDC_ONLINE_PRINT_ON
                       : c.byAction == CFktOnlineDruck::OFF ? IDC_ONLINE_PRINT_OFF
                                                            : IDC_ONLINE_PRINT_TOGGLE);
    EXPECT_EQ(function.GetAction(), c.byExpected);
  }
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

// With the project's online printer the switch keeps its state in the printer and prints the
// switch line; the printer switch gives the printer its port.
TEST_F(FktAmlCelTest, OnlinePrintingIsSwitchedOnTheProjectsOnlinePrinter) {
  PrinterFile port;
  COnlinePrinter* pPrinter = plant->CreateOnlinePrinter();
  ASSERT_NE(pPrinter, nullptr);
  EXPECT_EQ(plant->CreateOnlinePrinter(), pPrinter) << "one printer per project";
  CFktOnlineDruckUmschalten printerSwitch(plant.get());
  printerSwitch.SetDialogRT(FALSE);
  EXPECT_TRUE(printerSwitch.Execute(nullptr, nullptr)) << "an empty name keeps the printer";
  printerSwitch.SetPrinter(u"LPT1:");
  EXPECT_TRUE(printerSwitch.Execute(nullptr, nullptr));
  SystemValueRecorder system(*plant);
  ASSERT_TRUE(pPrinter->IsOnline());
  EXPECT_TRUE(CFktOnlineDruck(plant.get(), CFktOnlineDruck::ON).Execute(nullptr, nullptr));
  EXPECT_TRUE(port.Lines().empty()) << "on already: no line";
  EXPECT_TRUE(CFktOnlineDruck(plant.get(), CFktOnlineDruck::OFF).Execute(nullptr, nullptr));
  EXPECT_FALSE(pPrinter->IsOnline());
  EXPECT_TRUE(CFktOnlineDruck(plant.get(), CFktOnlineDruck::TOGGLE).Execute(nullptr, nullptr));
  EXPECT_TRUE(pPrinter->IsOnline());
  EXPECT_EQ(port.Lines(), (std::vector<std::string>{"", "<time>: Stop printing online protocol.",
                                                    "<time>: Continue printing online protocol."}));
  EXPECT_EQ(system.Take(), (std::vector<std::string>{"51=0", "51=1"}));
  EXPECT_EQ(plant->GetProfileInt(u"DEFAULT", u"ONLINE_DRUCKEN", -1, FALSE), -1) << "the settings stay as they are";
}
