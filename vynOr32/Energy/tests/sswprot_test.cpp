// The switching protocol: its record, the report from a template and a reference file worked
// out by hand, the column layout of field lines, the value and status conditions of reference
// lines, and the files it refuses.
#include "vynor/Energy/SSWProt.h"

#include <gtest/gtest.h>

#include "../../vynFunctions/tests/FktTypeTesting.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

using namespace fkt_test;

// The bytes of a report: UTF-16 little-endian behind its byte-order mark, CR LF line ends.
std::string ReportBytes(std::u16string text) {
  std::string bytes = "\xFF\xFE";
  for (std::size_t n = text.find(u'\n'); n != std::u16string::npos; n = text.find(u'\n', n + 2)) text.insert(n, u"\r");
  for (char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return bytes;
}

std::u16string Blanks(std::size_t n) { return std::u16string(n, u' '); }

class SSWProtTest : public FunctionTest {
 protected:
  void SetUp() override {
    FunctionTest::SetUp();
    breaker = &Measured(1, u"Breaker", u"Q1 main breaker", 0);
    voltage = &Measured(2, u"Voltage", u"U bus", 2);
    voltage->SetUnit(u"kV");
  }
  // A plant variable whose signal and measuring ranges are both 0 to 100.
  CVariableRT& Measured(DWORD dwId, const char16_t* pszName, const char16_t* pszTag, WORD wDigits) {
    CVariableRT& variable = Variable(dwId, pszName, pszTag, 0.0, 100.0, QV_TYPE_REAL);
    variable.SetSignalMin(0);
    variable.SetSignalMax(100);
    variable.SetRangeMin(0);
    variable.SetRangeMax(100);
    variable.SetDigits(wDigits);
    return variable;
  }
  static void SetValue(CVariableRT& variable, double dValue, ULONGLONG ullStatus = 0) {
    W value(QV_TYPE_REAL);
    value.SetWert(dValue, false, 0);
    value.SetStatus(ullStatus);
    value.SetTimeSek(1000);
    ASSERT_TRUE(variable.SetValueW(&value));
  }
  BOOL Run(const char16_t* pszProtocol = u"report.txt", const char16_t* pszReference = u"ref.txt",
           const char16_t* pszTemplate = u"form.txt") {
    CSSWProt protocol(plant.get());
    protocol.SetFiles(pszProtocol, pszReference, pszTemplate);
    return protocol.Execute(nullptr, nullptr);
  }
  std::string Report() const { return root.read("Plant/report.txt"); }

  CVariableRT* breaker = nullptr;
  CVariableRT* voltage = nullptr;
};

TEST_F(SSWProtTest, TheRecordHoldsTheThreeNamesBehindItsTag) {
  CSSWProt protocol(plant.get());
  protocol.SetFiles(u"prot.txt", u"ref.txt", u"tmpl.txt");
  auto pLoaded = ExpectRecord(protocol, Layout(BasePart(0, 1, u""))
                                            .Tag(6500, 1)
                                            .Text(u"prot.txt")
                                            .Text(u"ref.txt")
                                            .Text(u"tmpl.txt"));
  EXPECT_EQ(pLoaded->GetProtocolFile(), CString(u"prot.txt"));
  EXPECT_EQ(pLoaded->GetReferenceFile(), CString(u"ref.txt"));
  EXPECT_EQ(pLoaded->GetTemplateFile(), CString(u"tmpl.txt"));
  EXPECT_EQ(ParamText(*pLoaded), CString(u"ref.txt,tmpl.txt,prot.txt"));
  EXPECT_EQ(pLoaded->GetFktType(), 61u);

  auto pMade = Made(FKT_TYPE_SWITCHING_PROTOCOL);
  ASSERT_NE(dynamic_cast<CSSWProt*>(pMade.get()), nullptr);
  // Without a reference name the description is the language text 2208, which is empty.
  EXPECT_EQ(ParamText(*pMade), CString());
  CSSWProt copy(plant.get());
  copy.Assign(pLoaded.get());
  EXPECT_EQ(ParamText(copy), CString(u"ref.txt,tmpl.txt,prot.txt"));
}

// The template's header between the first two "%%" lines, with the date and time filled in,
// the field line after the third; the reference lines give one report line per variable.
TEST_F(SSWProtTest, AReportFromATemplateAndAReferenceFileWorkedOutByHand) {
  root.write("Plant/form.txt",
             "ignored before the header\r\n%%\r\nSwitching report\r\nDate: %date\r\n%% end of header\r\n"
             "ignored\r\n%%\r\nno field here\r\n@name     @tag           @wert   @einheit@\r\n");
  root.write("Plant/ref.txt", "Breaker\r\nVoltage;<50\r\nMissing\r\n\r\nVoltage >50\r\n");
  SetValue(*breaker, 1);
  SetValue(*voltage, 20.5);
  TCHAR date[40] = {};
  const LONGLONG before = CTime::GetCurrentTime().GetTime();
  ASSERT_TRUE(Run());
  const LONGLONG after = CTime::GetCurrentTime().GetTime();

  // Columns: name 0 (10), tag 10 (15), value 25 (8), unit 33 (8); line length 42.
  const std::u16string lines = u"Breaker   Q1 main breaker1" + Blanks(7) + Blanks(8) + Blanks(1) + u"\n" + u"Voltage   U bus" +
                               Blanks(10) + u"20.50" + Blanks(3) + u"kV" + Blanks(6) + Blanks(1) + u"\n";
  std::vector<std::string> expected;
  for (LONGLONG moment : {before, after}) {
    c_TimeDatum(date, moment);
    expected.push_back(ReportBytes(u"Switching report\nDate: " + std::u16string(date) + u"\n" + lines));
  }
  EXPECT_TRUE(Report() == expected[0] || Report() == expected[1]) << Report().size();
}

// Each placeholder's field reaches to the next "@"; the line is as long as the last field
// plus one; a template without a field line keeps the default columns.
TEST_F(SSWProtTest, TheFieldLineSetsTheColumnsOfTheReport) {
  SetValue(*breaker, 1);
  root.write("Plant/ref.txt", "Breaker\r\n");
  struct Case {
    std::string form;
    std::u16string line;
  };
  const Case cases[] = {
      // @name at 0, @wert at 10, closing @ at 20: two fields of 10, line length 21.
      {"%%\r\n%%\r\n%%\r\n@name     @wert     @\r\n", u"Breaker   1" + Blanks(9) + Blanks(1) + u"\n"},
      // A field without a closing "@" is one character wide.
      {"%%\r\n%%\r\n%%\r\nx@tag\r\n", u"xQ" + Blanks(1) + u"\n"},
      // Text before a placeholder stays in the line; "@" outside a placeholder becomes a blank.
      {"%%\r\n%%\r\n%%\r\n> @name   @ < @wert@\r\n", u"> Breaker   < 1" + Blanks(5) + u"\n"},
      // A "%%" line before any field line ends the search: the default columns apply.
      {"%%\r\n%%\r\n%%\r\n%%\r\n@name@\r\n", u"Breaker" + Blanks(23) + u"Q1 main breaker" + Blanks(15) + u"1" +
                                                 Blanks(19) + Blanks(10) + Blanks(100) + u"\n"},
      // No "%%" at all: no header, default columns.
      {"@name@\r\n", u"Breaker" + Blanks(23) + u"Q1 main breaker" + Blanks(15) + u"1" + Blanks(19) +
                         Blanks(10) + Blanks(100) + u"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    root.write("Plant/form.txt", c.form);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Report(), ReportBytes(c.line));
  }
}

// The value condition, the forcing mask, the mask that cancels the forcing and the one that
// suppresses the line, for a value and its status.
TEST_F(SSWProtTest, ReferenceLinesReportTheirVariableByValueAndStatus) {
  root.write("Plant/form.txt", "%%\r\n%%\r\n%%\r\n@name  @\r\n");
  struct Case {
    const char* reference;
    double value;
    ULONGLONG status;
    bool reported;
  };
  const Case cases[] = {
      {"Voltage =1", 1, 0, true},          {"Voltage =1", 2, 0, false},
      {"Voltage 1", 1, 0, false},          {"Voltage 1", 2, 0, true},
      {"Voltage !1", 2, 0, true},          {"Voltage <5", 4, 0, true},
      {"Voltage <5", 5, 0, false},         {"Voltage >5", 6, 0, true},
      {"Voltage >5", 5, 0, false},         {"Voltage", 5, 0, true},
      {"Voltage <5 0x10", 9, 0x10, true},  {"Voltage <5 0x10", 9, 0x20, false},
      {"Voltage <5 020", 9, 0x10, true},   {"Voltage <5 16", 9, 0x10, true},
      {"Voltage;<5;16;;", 9, 0x10, true},  {"Voltage =9 0x10 0x10", 9, 0x10, false},
      {"Voltage <5 0x10 0 0x10", 9, 0x11, false}, {"Voltage <5 0x10 0 0x01", 4, 0x11, true},
      {"Voltage <5 0x10 0 0x20", 9, 0x10, true},  {"Voltage =9 0 0x100000000", 9, 0x100000000ULL, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    root.write("Plant/ref.txt", std::string(c.reference) + "\r\n");
    SetValue(*voltage, c.value, c.status);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Report(), ReportBytes(c.reported ? u"Voltage" + Blanks(1) + u"\n" : u""));
  }
}

// A state text stands for the value, with a blank for the unit; a value text longer than its
// field is cut at the field's width.
TEST_F(SSWProtTest, AStateTextReplacesTheValueAndLongTextsAreCut) {
  class Named : public reama_test::TestMatrix {
   public:
    Named() : TestMatrix(1) { State(0).SetText(u"Closed and locked"); }
    // State 0 for every value but 0.
    LONG FindState(CVariableRT&, const W& value, LONG, DWORD*, WORD*) override {
      return value.COleVariantToDouble() != 0 ? 0 : MATRIX_STATE_NONE;
    }
  };
  verw.matrices[5] = std::make_unique<Named>();
  breaker->SetRema(5);
  breaker->SetFlag(VARPAR_IS_REMA_ACTIV, TRUE);
  breaker->GetMatrixState()->AttachMatrix(breaker);
  voltage->SetDigits(4);
  SetValue(*breaker, 1);
  SetValue(*voltage, 12.5);
  root.write("Plant/form.txt", "%%\r\n%%\r\n%%\r\n@name   @wert    @einheit@\r\n");
  root.write("Plant/ref.txt", "Breaker\r\nVoltage\r\n");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Report(), ReportBytes(u"Breaker Closed an" + Blanks(8) + Blanks(1) + u"\n" + u"Voltage 12.5000  kV" +
                                  Blanks(6) + Blanks(1) + u"\n"));
}

TEST_F(SSWProtTest, WithoutAReferenceFileTheReportSaysSoBehindTheHeader) {
  root.write("Plant/form.txt", "%%\r\nHead\r\n%%\r\n");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Report(), ReportBytes(u"Head\nKeine gültige Referenz-Datei gefunden"));
  // Without a template there is no header either.
  ASSERT_TRUE(Run(u"report.txt", u"ref.txt", u"none.txt"));
  EXPECT_EQ(Report(), ReportBytes(u"Keine gültige Referenz-Datei gefunden"));
}

// Each execution replaces the report as a whole; nothing is left beside it.
TEST_F(SSWProtTest, TheReportIsReplacedWhole) {
  root.write("Plant/report.txt", std::string(500, 'x'));
  root.write("Plant/form.txt", "%%\r\nHead\r\n%%\r\n");
  root.write("Plant/ref.txt", "");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Report(), ReportBytes(u"Head\n"));
  EXPECT_FALSE(root.exists("Plant/report.txt_tmp"));
}

// A name that leaves the project folder is refused with a log line: for the report nothing is
// written, for the template and the reference file they count as missing.
TEST_F(SSWProtTest, NamesLeavingTheProjectFolderAreRefused) {
  root.write("form.txt", "%%\r\nOutside\r\n%%\r\n");
  root.write("ref.txt", "Breaker\r\n");
  projekt_test::ErrorLogCapture log;
  EXPECT_FALSE(Run(u"..\\report.txt"));
  EXPECT_FALSE(Run(u"\\report.txt"));
  EXPECT_FALSE(Run(u"c:report.txt"));
  EXPECT_FALSE(Run(u""));
  EXPECT_FALSE(root.exists("report.txt"));
  EXPECT_FALSE(root.exists("Plant/report.txt"));
  ASSERT_TRUE(Run(u"report.txt", u"..\\ref.txt", u"sub\\..\\..\\form.txt"));
  EXPECT_EQ(Report(), ReportBytes(u"Keine gültige Referenz-Datei gefunden"));
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "SSWProt: File outside the project folder refused: ..\\report.txt");
  EXPECT_EQ(lines[4], "SSWProt: File outside the project folder refused: ..\\ref.txt");
  EXPECT_FALSE(CSSWProt(nullptr).Execute(nullptr, nullptr));
}

}  // namespace
