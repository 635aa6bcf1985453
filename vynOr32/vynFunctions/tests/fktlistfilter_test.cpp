// The list functions on a running project's alarm and event modules: acknowledging the alarms
// a filter selects, printing them, the text export into the export folder (written, refused for the formats
// not written here, failed when the file cannot be written) and the filter's parameter text.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "../../Alarme/tests/GrenzwertTesting.h"
#include "../../MainFrame/tests/DialogTesting.h"
#include "MsgBoxTesting.h"
#include "PdfPages.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/Listen/AmlCelExport.h"
#include "vynor/Listen/FilterPageTexts.h"
#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/vynFunctions/FktAlarm.h"
#include "vynor/vynFunctions/FktAmlCel.h"

#include "../../Projekt/tests/ProjektTesting.h"

using namespace eintrag_test;

namespace {

class FktListFilterRun : public GrenzwertTest {
 protected:
  std::string Einstellungen() const override {
    return "[ALARM]\r\nSAVE_ONLY_STACK=0\r\n[BTB]\r\nSAVE_ONLY_STACK=0\r\n[PATH]\r\nEXPORTPFAD=Data\r\n";
  }
  // A new alarm of the variable's lower limit in the module's list.
  CAlarm* Kommt(DWORD dwSek) {
    Deliver(0.5, dwSek);
    EXPECT_TRUE(Alarme().Melde(m_pVariable, 0, dwSek, 0));
    return LetzterAlarm();
  }
  // A filter that takes entries of every time.
  static void AllTimes(QV_CAmlCelFilter& filter) { filter.GetTimeFilter().m_wTimeFormat = QV_CZeitFilter::kNone; }
  static std::string TodaysAlarmFile() {
    return CStringA(GeneratedExportName(true, CTime::GetCurrentTime(), u"") + u".TXT").GetString();
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(m_temp.at("P1/Data/" + name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  CWinApp m_app{u"fktlistfilter"};
};

}  // namespace

TEST_F(FktListFilterRun, AcknowledgingWithAFilterTakesOnlyTheAlarmsThatPassIt) {
  struct Case {
    const char16_t* pszPattern;
    bool bAcknowledged;
  };
  for (const Case& c : {Case{u"X*", false}, Case{u"V", true}}) {
    CAlarm* pAlarm = Kommt(Mittag());
    ASSERT_EQ(pAlarm->m_tQuit, 0u);
    CFktAlarm function(m_pProjekt.get(), FKT_TYPE_ALARM_ACK);
    QV_CAmlCelFilter& filter = function.ProvideFilter();
    filter.InitDefaults(true);
    AllTimes(filter);
    filter.SetVarFilter(c.pszPattern);
    EXPECT_TRUE(function.Execute(nullptr, nullptr));
    EXPECT_EQ(LetzterAlarm()->m_tQuit != 0, c.bAcknowledged) << CStringA(c.pszPattern).GetString();
  }
}

TEST_F(FktListFilterRun, TheTextExportWritesTheSelectedAlarmsIntoTodaysFile) {
  Kommt(Mittag());
  CFktAmlCelExport function(m_pProjekt.get(), FKT_TYPE_EXPORT_AML);
  AllTimes(function.GetFilter());
  EXPECT_FALSE(function.Execute(nullptr, nullptr)) << "dBase, the new function's format";
  EXPECT_FALSE(m_temp.exists("P1/Data/" + TodaysAlarmFile().substr(0, 7) + ".DBF"));

  function.GetFilter().SetDBASE(false);
  ASSERT_TRUE(function.Execute(nullptr, nullptr));
  const std::string text = Read(TodaysAlarmFile());
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  EXPECT_EQ(text.find("\r\n"), text.size() - 2) << "one alarm, one line: " << text;

  // A pattern that passes no alarm writes an empty file.
  function.GetFilter().SetVarFilter(u"X*");
  ASSERT_TRUE(function.Execute(nullptr, nullptr));
  EXPECT_EQ(Read(TodaysAlarmFile()), "");
}

TEST_F(FktListFilterRun, AnExportFileThatCannotBeWrittenFailsTheFunction) {
  Kommt(Mittag());
  CFktAmlCelExport function(m_pProjekt.get(), FKT_TYPE_EXPORT_AML);
  AllTimes(function.GetFilter());
  function.GetFilter().SetDBASE(false);
  // A folder where the file should be.
  const CString strPath = CString(u"\\P1\\Data\\") + CString(TodaysAlarmFile().c_str());
  QV_FileSystem::MakePath(strPath + u"\\");
  projekt_test::Display display;
  const std::u16string message = u"Error writing the file ' " + std::u16string(strPath.GetString()) + u"'!";
  msgbox_test::Operator op(message, nullptr, msgbox_test::ClickButton(IDOK));
  EXPECT_FALSE(function.Execute(nullptr, nullptr));
  EXPECT_TRUE(op.found());
}

TEST_F(FktListFilterRun, ThePrintFunctionPrintsTheAlarmsItsFilterSelects) {
  setenv("VYN_PRINTER_FOLDER", m_temp.at("printer").c_str(), 1);
  // An acknowledged alarm at noon, an open one an hour later.
  Kommt(Mittag());
  CFktAlarm acknowledge(m_pProjekt.get(), FKT_TYPE_ALARM_ACK);
  acknowledge.ProvideFilter().InitDefaults(true);
  AllTimes(acknowledge.ProvideFilter());
  ASSERT_TRUE(acknowledge.Execute(nullptr, nullptr));
  ASSERT_NE(LetzterAlarm()->m_tQuit, 0u);
  Deliver(50, Mittag() + 1800);
  Kommt(Mittag() + 3600);
  ASSERT_EQ(LetzterAlarm()->m_tQuit, 0u);
  const auto time = [](DWORD dwSek) {
    TCHAR text[64] = {};
    c_TimeZeit(text, dwSek);
    return std::string(CStringA(text).GetString());
  };

  CFktAmlCelDruck function(m_pProjekt.get(), TRUE);
  AllTimes(function.GetFilter());
  function.GetFilter().SetVarFilter(u"X*");
  EXPECT_TRUE(function.Execute(nullptr, nullptr));
  EXPECT_FALSE(m_temp.exists("printer/Alarm.pdf")) << "no alarm passes: nothing is printed";

  function.GetFilter().SetVarFilter(u"V");
  function.GetFilter().SetAcknowledged(true);
  EXPECT_TRUE(function.Execute(nullptr, nullptr));
  const std::string text = qvtest::PdfText(m_temp.at("printer/Alarm.pdf"));
  EXPECT_NE(text.find(time(Mittag() + 3600)), std::string::npos) << text;
  EXPECT_EQ(text.find(time(Mittag())), std::string::npos) << "acknowledged: " << text;
  EXPECT_NE(text.find("Low"), std::string::npos) << text;
  EXPECT_FALSE(m_temp.exists("printer/Cel.pdf"));

  // An event filter prints from the event module, as an event list.
  auto* pCel = new CCel(m_pProjekt.get());
  pCel->SetVariable(m_pVariable);
  pCel->SetOffset(256);
  pCel->m_Wert.SetTimeSek(Mittag());
  pCel->m_strText = u"Door open";
  Events().FuegeNachZeitEin(pCel);
  CFktAmlCelDruck events(m_pProjekt.get(), FALSE);
  AllTimes(events.GetFilter());
  events.GetFilter().SetVarFilter(u"V");
  EXPECT_TRUE(events.Execute(nullptr, nullptr));
  const std::string eventText = qvtest::PdfText(m_temp.at("printer/Cel.pdf"));
  EXPECT_NE(eventText.find("Door open"), std::string::npos) << eventText;
  unsetenv("VYN_PRINTER_FOLDER");
}

TEST_F(FktListFilterRun, ThePrintSheetsListPageStartsWithTheFiltersListAndSetsItOnlyOnOk) {
  projekt_test::Display display;
  CFktAmlCelDruck function(m_pProjekt.get(), FALSE);
  struct Case {
    int nButton;
    bool bAlarm;
  } cases[] = {{IDCANCEL, false}, {IDOK, true}};
  for (const Case& c : cases) {
    bool bEventListShown = false;
    mainframe_test::Script script({[&] {
      HWND hSheet = ::GetActiveWindow();
      HWND hPage = reinterpret_cast<HWND>(::SendMessage(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
      bEventListShown = ::IsDlgButtonChecked(hPage, IDC_PRINT_CEL) == BST_CHECKED &&
                        ::IsDlgButtonChecked(hPage, IDC_PRINT_AML) == BST_UNCHECKED;
      ::SendMessage(::GetDlgItem(hPage, IDC_PRINT_AML), BM_CLICK, 0, 0);
      ::PostMessage(hSheet, WM_COMMAND, static_cast<WPARAM>(c.nButton), 0);
    }});
    EXPECT_EQ(function.RuntimeInput(nullptr, 0), c.nButton == IDOK ? TRUE : FALSE);
    EXPECT_TRUE(bEventListShown) << c.nButton;
    EXPECT_EQ(function.GetFilter().IsAML() != 0, c.bAlarm) << c.nButton;
  }
}

TEST_F(FktListFilterRun, WithoutItsListModuleTheExportFails) {
  CFktAmlCelExport function(m_pProjekt.get(), FKT_TYPE_EXPORT_CEL);
  function.GetFilter().SetDBASE(false);
  m_pProjekt->SetAlarmModules(m_pAlarm.get(), nullptr);
  EXPECT_FALSE(function.Execute(nullptr, nullptr));
  m_pProjekt->SetAlarmModules(m_pAlarm.get(), m_pCel.get());
}

TEST(FktListFilterText, TheFilterTextNamesItsPatternsSelectionsAndProjects) {
  QV_CAmlCelFilter filter;
  filter.InitDefaults(true);
  filter.GetTimeFilter().m_wTimeFormat = QV_CZeitFilter::kNone;
  CFktAlarm function(nullptr, FKT_TYPE_ALARM_ACK);
  QV_CAmlCelFilter& own = function.ProvideFilter();
  own.Assign(&filter);
  own.SetVarFilter(u"Tank*");
  QV_CAmlCelFilter::SetNumbersText(own.GetGroups(), u"1;4;");
  own.SetFilterRT(true);
  own.ProvideProjectNames().AddTail(u"P1");
  own.ProvideProjectNames().AddTail(u"P2");
  CString text;
  ASSERT_TRUE(function.GetParamText(text));
  EXPECT_EQ(text, u"[Tank*][*]-[Grp]-BOX-(P1,...)");
  EXPECT_EQ(function.GetPriority(), 2) << "entered at run time";
}
