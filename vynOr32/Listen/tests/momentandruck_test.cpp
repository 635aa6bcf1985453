// The momentary-value report: the printed text of form lines (fields, widths, quoted names,
// page keywords, markers), the value-text file's texts and alternative names, values that
// cannot be read, and a report printed into the printer folder.
#include "vynor/Listen/MomentanDruck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "../../Sollwert/tests/DialogScript.h"
#include "../../../platform/tests/uiwin_test_util.h"
#include "platform/ui.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/W.h"
#include "vynor/Listen/FormatInfo.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

class MomentanDruckTest : public dynele_test::LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    Valued(1, u"Pressure", 1234);
    Valued(2, u"Tank.Level", 7);
    // A name of 34 characters makes a field much wider than its value, for the case where the
    // padding is left out.
    Valued(3, std::u16string(34, u'L').c_str(), 5678);
    Variable(4, u"Offline", u"T4");  // no value and no driver to ask
  }
  void Valued(DWORD dwId, const char16_t* pszName, double dValue) {
    CVariableRT& variable = Variable(dwId, pszName, u"TAG", 0.0, 100000.0);
    // Signal limits and range limits are identical, so a conversion between the two leaves the
    // number unchanged and 1234 prints as 1234.
    variable.SetSignalMin(0), variable.SetSignalMax(100000), variable.SetRangeMin(0), variable.SetRangeMax(100000);
    W value(QV_TYPE_DINT);
    value.SetWert(dValue, false, 0);
    value.SetTimeSek(1000);
    // ASSERT_TRUE leaves only this helper, not the test that uses it; a failure here is reported,
    // and the line comparisons then fail too.
    ASSERT_TRUE(variable.SetValueW(&value));
  }
  // The printed text of the line, compared as UTF-8 so that a failure shows both texts.
  void ExpectLine(const std::u16string& input, const CString& expected) {
    // FormatLine returns true for a line that is to be printed and hands the text back in output.
    // The form line goes in with its line end, which is part of the expected text.
    CString output;
    EXPECT_TRUE(report.FormatLine(input.c_str(), output)) << vyn::Utf16ToUtf8(input);
    EXPECT_EQ(vyn::Utf16ToUtf8(output.GetString()), vyn::Utf16ToUtf8(expected.GetString())) << vyn::Utf16ToUtf8(input);
  }

  // Report keeps the address of info, so a form name or cancel flag changed later takes effect at
  // the next Print. Declared first, info is also destroyed after report.
  CFormatInfo info;
  // The report is constructed before SetUp adds the variables, so the names in a form line have to
  // be looked up when the line is formatted.
  CMomentanDruck report{plant.get(), &info};
};

CString Blanks(int n) { return CString(u' ', n); }

}  // namespace

TEST_F(MomentanDruckTest, AFieldPrintsItsValueAndFillsItsWidthUnlessAnotherFieldFollows) {
  // The width of a field is that of its placeholder, the @ included: "@Pressure.wert" has 14
  // characters, the value 4, which leaves 10 blanks. The blank before "bar" is the form's own.
  ExpectLine(u"P: @Pressure.wert bar\n", u"P: 1234" + Blanks(10) + u" bar\n");
  // Directly before another field the padding shrinks to one separating blank. The last field is
  // padded as usual: 14 characters less 8 for "Pressure" leave 6.
  ExpectLine(u"@Pressure.wert@Pressure.name\n", u"1234 Pressure" + Blanks(6) + u"\n");
  // Quotes keep the dot inside the name from being read as the start of the property. They count
  // for the width: 15 characters less 1 for "7" leave 14. The property 2 gives the same as wert.
  ExpectLine(u"@\"Tank.Level\".2 ;\n", u"7" + Blanks(14) + u" ;\n");
  // 40 characters of field for 4 of value: 36 blanks are too many, none are printed.
  ExpectLine(u"@" + std::u16string(34, u'L') + u".wert |\n", CString(u"5678 |\n"));
  // An unknown property fills the whole width; a field without variable prints nothing.
  ExpectLine(u"@Pressure.x |\n", Blanks(11) + u" |\n");
  ExpectLine(u"a@Nobody.wert |\n", CString(u"a |\n"));
  // The separating blank is printed even when the field before it has no variable and yields
  // nothing. The property 1 gives the name.
  ExpectLine(u"a@Nobody.wert@Pressure.1\n", u"a Pressure" + Blanks(3) + u"\n");
  // A tab becomes eight blanks and a carriage return inside the line one blank; only the line feed
  // is kept.
  ExpectLine(u"\tx\ry\n", Blanks(8) + u"x y\n");
}

TEST_F(MomentanDruckTest, PageKeywordsPrintDateTimeAndPageAndAMarkerLinePrintsNothing) {
  TCHAR szDate[64] = {};
  c_TimeDatum(szDate, CTime::GetCurrentTime().GetTime());
  // The date is followed by one blank of its own in addition to the one in the form, hence two
  // before the x.
  ExpectLine(u"%date x\n", CString(szDate) + u"  x\n");
  report.SetPageText(u"3");
  // Keywords are recognised in either case, and the page text is printed exactly as SetPageText
  // received it.
  ExpectLine(u"Page %PAGE\n", CString(u"Page 3\n"));
  ExpectLine(u"end %\n", CString(u"end \n"));
  // An unknown keyword loses its percent sign and the rest stays as ordinary text; a lone percent
  // sign simply disappears.
  ExpectLine(u"%abcdefgh\n", CString(u"abcdefgh\n"));
  CString output;
  // A double percent sign anywhere in the line makes it a marker, even after other text. The false
  // result tells the caller to print nothing for it.
  EXPECT_FALSE(report.FormatLine(u"Header %%\n", output));
}

TEST_F(MomentanDruckTest, ValueTextsAndAlternativeNamesComeFromTheCompanionFile) {
  ExpectLine(u"@Pressure.define |\n", u"0x13" + Blanks(12) + u" |\n");
  // The first entry maps variable and value, Pressure at 1234, to a text; the second makes Druck
  // another name for Pressure. Before this call the define property finds no text and prints 0x13.
  report.SetValueTexts(u"\"Pressure.1234\",\"high\"\r\n\"Druck\",\"Pressure\"\r\n");
  ExpectLine(u"@Pressure.define |\n", u"high" + Blanks(12) + u" |\n");
  // The alternative name resolves to the variable, and the name property prints the variable's own
  // name. The padding follows the placeholder as written: 11 characters less 8.
  ExpectLine(u"@Druck.name |\n", u"Pressure" + Blanks(3) + u" |\n");
  // A value that cannot be read.
  ExpectLine(u"@Offline.wert |\n", u"0x11" + Blanks(9) + u" |\n");
  ExpectLine(u"@Offline.status |\n", u"0x11" + Blanks(11) + u" |\n");
  ExpectLine(u"@Offline.define |\n", u"0x13" + Blanks(11) + u" |\n");
}

// The pages of the PDF that a print put into the printer folder; 0 without one.
int PrintedPages(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".pdf") continue;
    FILE* pInfo = popen(("pdfinfo '" + entry.path().string() + "' 2>/dev/null").c_str(), "r");
    if (pInfo == nullptr) return 0;
    std::string text;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pInfo) != nullptr) text += buffer;
    pclose(pInfo);
    std::filesystem::remove(entry.path());
    const std::size_t nAt = text.find("Pages:");
    // The 6 is the length of "Pages:"; atoi skips the blanks in front of the number.
    return nAt != std::string::npos ? std::atoi(text.c_str() + nAt + 6) : 0;
  }
  return 0;
}

TEST_F(MomentanDruckTest, AReportIsPrintedIntoThePrinterFolderAndALongOneRunsOverPages) {
  root.write("Plant/RT/FILES/vynor/custom/lists/Shift.txt",
             "Header %%\nShift report %date\n%%\nPressure: @Pressure.wert bar\nnot printed");
  std::string body = "%%\nPage %page\n%%\n%%\n%%\n";
  // A thousand lines are far more than a page can hold. The exact count depends on the page
  // height, so the test only asks for at least two pages.
  for (int i = 0; i < 1000; ++i) body += "Pressure: @Pressure.wert bar\n";
  body += "%%\nend of page %page\n%%\n";
  root.write("Plant/RT/FILES/vynor/custom/lists/Long.txt", body);
  const std::string printer = root.at("printer");
  // The folder must exist beforehand, since the directory iterator in PrintedPages throws on a
  // missing one.
  std::filesystem::create_directories(printer);
  setenv("VYN_PRINTER_FOLDER", printer.c_str(), 1);
  // The folder part of the name is not followed: the form is found by its file name in the
  // project's lists folder.
  info.m_strFormatFile = u"\\somewhere\\Shift.txt";
  EXPECT_TRUE(report.Print());
  EXPECT_EQ(PrintedPages(printer), 1);
  CMomentanDruck longReport(plant.get(), &info);
  info.m_strFormatFile = u"Long.txt";
  EXPECT_TRUE(longReport.Print());
  EXPECT_GE(PrintedPages(printer), 2);
  // Without a form name nothing is printed.
  info.m_strFormatFile.Empty();
  EXPECT_FALSE(report.Print());
  unsetenv("VYN_PRINTER_FOLDER");
}

TEST_F(MomentanDruckTest, TheCancelDialogStopsALongReportAndAShortOneClosesIt) {
  std::string body;
  for (int i = 0; i < 1000; ++i) body += "Pressure: @Pressure.wert bar\n";
  root.write("Plant/RT/FILES/vynor/custom/lists/Long.txt", body);
  root.write("Plant/RT/FILES/vynor/custom/lists/Short.txt", "Pressure: @Pressure.wert bar\n");
  const std::string printer = root.at("printer");
  std::filesystem::create_directories(printer);
  setenv("VYN_PRINTER_FOLDER", printer.c_str(), 1);
  // With this flag Print shows a dialog titled "Print" with a Cancel button while it works, and
  // has to remove it at the end, whether it completes or is stopped.
  info.m_bIsCancel = true;
  info.m_strFormatFile = u"Short.txt";
  EXPECT_TRUE(report.Print());
  EXPECT_EQ(uiwin_test::FindOwnWindow(nullptr, u"Print"), nullptr);
  EXPECT_EQ(PrintedPages(printer), 1);
  // The operator presses Cancel while the lines print.
  info.m_strFormatFile = u"Long.txt";
  bool bPressed = false;
  // The script must be in place before Print, which returns only once printing has ended. If the
  // dialog is missing when the second step runs, bPressed stays false and the check after Print
  // reports it.
  sollwert_test::Script script({[] {}, [&] {
                                  const HWND hDialog = uiwin_test::FindOwnWindow(nullptr, u"Print");
                                  if (hDialog == nullptr) return;
                                  bPressed = true;
                                  ::SendMessage(hDialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                                                reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, IDCANCEL)));
                                }});
  CMomentanDruck cancelled(plant.get(), &info);
  // A cancelled report returns false, like one without a form name; bPressed shows that the button
  // was the cause here.
  EXPECT_FALSE(cancelled.Print());
  EXPECT_TRUE(bPressed);
  EXPECT_EQ(uiwin_test::FindOwnWindow(nullptr, u"Print"), nullptr);
  unsetenv("VYN_PRINTER_FOLDER");
}
