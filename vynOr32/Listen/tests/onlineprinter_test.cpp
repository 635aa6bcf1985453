// The print form and the online printer: fields as wide as their placeholders, time texts, the
// pages on a port that stands for a file (LINES 0 and 60), plain lines without a form, the
// ports tried, and the question after a failed write.
#include "vynor/Listen/OnlinePrinter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "../../Alarme/tests/GrenzwertTesting.h"
#include "../../Projekt/tests/ProjektTesting.h"
#include "MsgBoxTesting.h"
#include "PrinterPort.h"
#include "qvtools/QV_TimeFunctions.h"

using namespace eintrag_test;

namespace {

using PortScope = qvtest::PrinterPortScope;

class OnlinePrinterTest : public GrenzwertTest {
 protected:
  // Adds the page length to the project settings. It is read from m_strLines, so the value has to
  // be set before the project is built.
  std::string Einstellungen() const override {
    return GrenzwertTest::Einstellungen() + "[FRM_PRNT]\r\nLINES=" + m_strLines + "\r\n";
  }
  // Deliberately empty: the page length differs per test and must be known first, so each test
  // builds its project by calling Start before anything else.
  void SetUp() override {}
  void Start(const std::string& strLines) {
    m_strLines = strLines;
    Baue();
  }
  void Form(const std::string& name, const std::string& text) { m_temp.write("P1/RT/FILES/vynor/custom/lists/" + name, text); }
  CAlarm& Alarm() {
    Deliver(0.5, Mittag());
    EXPECT_TRUE(Alarme().Melde(m_pVariable, 0, Mittag(), 0));
    return *LetzterAlarm();
  }
  std::string Printed() const {
    // Binary mode keeps the line ends as the printer wrote them, which the expected texts spell
    // out. A missing file gives an empty string.
    std::ifstream in(m_temp.at("printer.txt"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string m_strLines = "0";
};

// The printed text of one form line for an entry.
CString Line(CFormPrinter& printer, const char16_t* pszForm, CEintrag* pEntry) {
  std::vector<TCHAR>& text = printer.GetFormText();
  text.assign(pszForm, pszForm + std::char_traits<char16_t>::length(pszForm));
  // The assigned range ends before the terminator, so the closing zero has to be added by hand.
  text.push_back(0);
  printer.ParseForm();
  CString out;
  printer.FormatLine(text.data(), out, pEntry);
  return out;
}

}  // namespace

TEST_F(OnlinePrinterTest, AFieldIsAsWideAsItsPlaceholderAndTheBlanksBehindIt) {
  Start("0");
  CAlarm& alarm = Alarm();
  alarm.m_wGruppe = 3;
  CFormPrinter alarms(m_pProjekt.get(), CFormPrinter::kOnlineAlarms);
  // Blanks behind a placeholder belong to its field: "@AG   " is six wide, so "3" is followed by
  // five blanks. At a line end the field is one blank wider, seven here. Keywords ignore case, and
  // an unknown one such as @ZEITX prints blanks over its full width, as does a bare @.
  struct Fall {
    const char16_t* pszForm;
    const char16_t* pszPrinted;
  } faelle[] = {
      {u"@KANALNAME          |", u"V                   |"},
      {u"[@AG   ]", u"[3     ]"},
      {u"@AG   \r\n", u"3      \r\n"},
      {u"@KANALNAME @AG x", u"V           3   x"},
      {u"@kanalname  |", u"V           |"},
      {u"@ZEITX  |", u"        |"},
      {u"a@ b", u"a  b"},
  };
  for (const Fall& fall : faelle) EXPECT_EQ(Line(alarms, fall.pszForm, &alarm), CString(fall.pszPrinted)) << CStringA(fall.pszForm).GetString();
  // Without an entry a field that needs one stays blank; an event form refuses alarm keywords.
  EXPECT_EQ(Line(alarms, u"@KANALNAME |", nullptr), CString(u"           |"));
  CFormPrinter events(m_pProjekt.get(), CFormPrinter::kOnlineEvents);
  // Zero means the keyword is not accepted for this kind of form; the same name in lower case is
  // found for the alarm form.
  EXPECT_EQ(events.LookupKeyword(u"DATZEITGEHT"), 0);
  EXPECT_NE(alarms.LookupKeyword(u"datzeitgeht"), 0);
  // None of the forms parsed so far contained @ZEIT. The flag turns true only once a form with
  // that field has gone through Line.
  EXPECT_FALSE(alarms.ShowsAcknowledgements());
  Line(alarms, u"@ZEIT    ", &alarm);
  EXPECT_TRUE(alarms.ShowsAcknowledgements());
}

TEST_F(OnlinePrinterTest, TimesFollowTheTimeType) {
  Start("0");
  CFormPrinter printer(m_pProjekt.get(), CFormPrinter::kOnlineAlarms);
  TCHAR szTime[64] = {};
  c_TimeZeit(szTime, Mittag());
  CString out;
  printer.SetTimeType(6);
  // Type 6 prints whole seconds and ignores the milliseconds passed in.
  printer.FormatTime(out, Mittag(), 5);
  EXPECT_EQ(out, CString(szTime));
  printer.SetTimeType(7);
  printer.FormatTime(out, Mittag(), 5);
  // Type 7 appends the milliseconds as three digits with leading zeros, so 5 becomes ".005".
  EXPECT_EQ(out, CString(szTime) + u".005");
  // 2000 does not fit into three digits; the fraction is then left out and the plain time remains.
  printer.FormatTime(out, Mittag(), 2000);
  EXPECT_EQ(out, CString(szTime));
  printer.FormatTime(out, 0, 5);
  // A time of zero prints blanks as wide as a real one, so that columns stay aligned: 8 for the
  // time plus 4 for the fraction, and 8 alone for type 6.
  EXPECT_EQ(out, CString(u"            "));
  printer.SetTimeType(6);
  printer.FormatTime(out, 0, 5);
  EXPECT_EQ(out, CString(u"        "));
}

TEST_F(OnlinePrinterTest, WithoutPageLengthEveryEntryIsAPageOfHeaderBodyAndFooter) {
  Start("0");
  Form("ALARM.FRM", "H@SEITE\r\n%%\r\n@KANALNAME  \r\n%%\r\nF\r\n");
  // LPT1: is redirected to a file for the lifetime of this object, so it must be set up before the
  // printer first writes.
  PortScope port(1, m_temp.at("printer.txt"));
  CAlarm& alarm = Alarm();
  {
    COnlinePrinter printer(m_pProjekt.get(), CFormPrinter::kOnlineAlarms);
    printer.SetPrinterName(u"LPT1:");
    EXPECT_TRUE(printer.PrintEntry(&alarm));
    // The form has one header and one footer line, but each section counts two: a line end
    // precedes the header and another follows the footer. With the body this makes the five lines
    // per page compared below.
    EXPECT_EQ(printer.GetHeaderLines(), 2);
    EXPECT_EQ(printer.GetBodyLines(), 1);
    EXPECT_EQ(printer.GetFooterLines(), 2);
    EXPECT_TRUE(printer.PrintEntry(&alarm));
    // Every page was already closed after its entry, so finishing adds nothing to the output.
    printer.FinishPage(true);
  }
  const std::string page1 = "\r\nH1      \r\nV            \r\nF\r\n\r\n";
  // @SEITE shows the running page number, which rises with each entry because each entry is a
  // page.
  const std::string page2 = "\r\nH2      \r\nV            \r\nF\r\n\r\n";
  EXPECT_EQ(Printed(), page1 + page2);
}

TEST_F(OnlinePrinterTest, SixtyLinesHoldFiftyFiveEntriesBetweenHeaderAndFooter) {
  Start("60");
  Form("ALARM.FRM", "A\r\nB\r\n%%\r\n@KANALNAME \r\n%%\r\nF\r\n");
  PortScope port(1, m_temp.at("printer.txt"));
  CAlarm& alarm = Alarm();
  COnlinePrinter printer(m_pProjekt.get(), CFormPrinter::kOnlineAlarms);
  printer.SetPrinterName(u"LPT1:");
  // Header and footer take 3 and 2 lines with their additional line ends, so 60 - 3 - 2 = 55
  // entries fit.
  for (int i = 0; i < 55; ++i) ASSERT_TRUE(printer.PrintEntry(&alarm));
  // The available lines include the header but not the footer: 3 + 55 = 58.
  EXPECT_EQ(printer.GetAvailableLines(), 58);
  std::string expected = "\r\nA\r\nB\r\n";
  for (int i = 0; i < 55; ++i) expected += "V           \r\n";
  expected += "F\r\n\r\n";
  // The footer is already there after entry 55; the printer closes a full page at once instead of
  // waiting for the next entry.
  EXPECT_EQ(Printed(), expected);
  // The next entry opens page 2; its end fills the page with blank lines.
  ASSERT_TRUE(printer.PrintEntry(&alarm));
  printer.FinishPage(true);
  std::string page2 = "\r\nA\r\nB\r\nV           \r\n";
  // Four lines are already on the page, the leading line end, A, B and the entry, and two are
  // reserved for the footer, which leaves 54 blank ones.
  for (int i = 0; i < 60 - 4 - 2; ++i) page2 += "\r\n";
  EXPECT_EQ(Printed(), expected + page2 + "F\r\n\r\n");
}

TEST_F(OnlinePrinterTest, WithoutAFormEveryEntryIsAPlainLine) {
  Start("0");
  PortScope port(1, m_temp.at("printer.txt"));
  m_pVariable->SetTagname(u"Pump.Pressure");
  CAlarm& alarm = Alarm();
  COnlinePrinter printer(m_pProjekt.get(), CFormPrinter::kOnlineAlarms);
  printer.SetPrinterName(u"LPT1:");
  EXPECT_TRUE(printer.PrintEntry(&alarm));
  // No form file was written in this test, and the printer falls back to plain lines while
  // printing the first entry.
  EXPECT_TRUE(printer.IsPlainLines());
  TCHAR szTime[64] = {};
  c_TimeZeit(szTime, Mittag());
  // The columns after << and -- have no time yet and are filled with blanks. Plain lines end in a
  // bare line feed, unlike those of a form.
  EXPECT_EQ(Printed(), "Pump.Pressure\t>> " + std::string(CStringA(szTime).GetString()) + "\t<<         \t--         \t\n\tLow\n");
}

TEST_F(OnlinePrinterTest, OnlyAParallelPortsNameIsOpenedAsItIsOtherNamesTryTheNinePorts) {
  Start("0");
  Form("ALARM.FRM", "%%\r\n@KANALNAME \r\n%%\r\n");
  // Ports 1 and 2 point into a folder that does not exist, so opening them fails and the search
  // goes on to port 3.
  PortScope none1(1, m_temp.at("missing/one"));
  PortScope none2(2, m_temp.at("missing/two"));
  PortScope third(3, m_temp.at("printer.txt"));
  CAlarm& alarm = Alarm();
  // None of these is exactly a parallel port's name. The second begins like one but carries a
  // path, which must not be opened as a file.
  for (const char16_t* pszName : {u"PRN", u"LPT1:\\..\\x", u"LPTX"}) {
    COnlinePrinter printer(m_pProjekt.get(), CFormPrinter::kOnlineAlarms);
    printer.SetPrinterName(pszName);
    EXPECT_TRUE(printer.PrintEntry(&alarm)) << CStringA(pszName).GetString();
  }
  EXPECT_FALSE(m_temp.exists("P1/x"));
  // Each printer opened LPT3: and printed its page: a line end, the empty header, the body.
  EXPECT_EQ(Printed(), "\r\nV           \r\n\r\nV           \r\n\r\nV           \r\n");
}

TEST_F(OnlinePrinterTest, AFailedWriteAsksWhetherToSwitchOnlinePrintingOff) {
  // Without a form each entry is one write: one question per entry.
  Start("0");
  // /dev/full can be opened but refuses every write for lack of space, so the failure arises in
  // writing and not in opening.
  PortScope full(1, "/dev/full");
  projekt_test::Display display;
  CAlarm& alarm = Alarm();
  COnlinePrinter printer(m_pProjekt.get(), CFormPrinter::kOnlineAlarms);
  printer.SetPrinterName(u"LPT1:");
  const std::u16string question = u"Printing Error!\r\nDeactivate Online Printing?";
  {
    // The operator has to wait before PrintEntry is called, because the call does not return until
    // the question is answered.
    msgbox_test::Operator no(question, nullptr, msgbox_test::ClickButton(IDNO));
    EXPECT_TRUE(printer.PrintEntry(&alarm));
    EXPECT_TRUE(no.found());
  }
  // After No the printer stays online and the next entry asks again; Yes switches it off.
  // PrintEntry returns true in both cases, so only IsOnline tells them apart.
  EXPECT_TRUE(printer.IsOnline());
  {
    msgbox_test::Operator yes(question, nullptr, msgbox_test::ClickButton(IDYES));
    EXPECT_TRUE(printer.PrintEntry(&alarm));
    EXPECT_TRUE(yes.found());
  }
  EXPECT_FALSE(printer.IsOnline());
  EXPECT_TRUE(printer.PrintEntry(&alarm));  // switched off: nothing printed, nothing asked
}

// The alarm processing hands each entry marked for printing to the project's printer, made on
// the first one for the kind the project prints online; other entries, and alarms while the
// project prints events, print nothing.
TEST_F(OnlinePrinterTest, EntriesMarkedForPrintingReachTheProjectsOnlinePrinter) {
  Start("0");
  PortScope port(1, m_temp.at("printer.txt"));
  m_pVariable->SetTagname(u"Tank.Level");
  Alarm();
  EXPECT_EQ(m_pProjekt->GetOnlinePrinter(), nullptr) << "an alarm without the print mark";
  // The print mark is set on the limit, not on the entry, so it affects alarms raised from here
  // on.
  m_pVariable->GetLimitList().GetHead()->SetPrint(TRUE);
  Bind();
  m_pProjekt->SetOnlinePrintAlarms(FALSE);
  // A value of 50 lies between the two low values, so the next 0.5 is a fresh violation and not a
  // continuation of the first.
  Deliver(50, Mittag() + 1);
  Alarm();
  EXPECT_EQ(m_pProjekt->GetOnlinePrinter(), nullptr) << "the project prints events";
  m_pProjekt->SetOnlinePrintAlarms(TRUE);
  // Created here ahead of the next alarm so that its port can be set; the alarm processing then
  // uses this same printer, as the text in the file shows.
  COnlinePrinter* pPrinter = m_pProjekt->CreateOnlinePrinter();
  ASSERT_NE(pPrinter, nullptr);
  EXPECT_TRUE(pPrinter->IsAlarmForm());
  pPrinter->SetPrinterName(u"LPT1:");
  Deliver(50, Mittag() + 2);
  Alarm();
  TCHAR szTime[64] = {};
  c_TimeZeit(szTime, Mittag());
  // Only the last alarm appears: neither the unmarked one nor the one raised while the project
  // printed events left anything behind.
  EXPECT_EQ(Printed(), "Tank.Level\t>> " + std::string(CStringA(szTime).GetString()) + "\t<<         \t--         \t\n\tLow\n");
}
