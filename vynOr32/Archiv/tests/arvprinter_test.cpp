// The archive printer: the form cut into its parts, keywords in any case and unknown ones, the
// field widths on the formatted lines, the built-in body line, the pages of a print and the
// printed document.
#include "vynor/Archiv/ArvPrinter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../Alarme/tests/GrenzwertTesting.h"
#include "ErrorLogCapture.h"
#include "PdfPages.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivRecord.h"
#include "vynor/Archiv/KnlDat.h"

using namespace eintrag_test;

namespace {

// One drawn line: its page, its line position on that page and the text after the fields were
// filled in.
struct Gedruckt {
  int nSeite;
  int nZeile;
  CString text;
};

// Lays out pages of the given height whatever the printer's, and records each drawn line.
class AufzeichnenderDrucker : public CArvPrinter {
 public:
  AufzeichnenderDrucker(CProjekt* pProjekt, int nZeilen) : CArvPrinter(pProjekt), m_nZeilen(nZeilen) {}
  std::vector<Gedruckt> m_zeilen;

 protected:
  // The base class computes its layout first and LayOutPage then replaces the height. In the other
  // order the real printer's height would win.
  void ComputePageLayout() override {
    CArvPrinter::ComputePageLayout();
    LayOutPage(m_nZeilen);
  }
  // Page and line are noted before the base class draws, so they are the position at which this
  // line starts.
  void DrawLine(const CString& strText) override {
    m_zeilen.push_back({GetPageNumber(), GetCurrentLine(), strText});
    CArvPrinter::DrawLine(strText);
  }

 private:
  int m_nZeilen;
};

// A limit-checked variable with an archive and a channel on top of it. The unit has 15 letters,
// one more than the built-in line has room for, and three digits turn 1234.5678 into 1234.568.
class ArvPrinterTest : public GrenzwertTest {
 protected:
  void SetUp() override {
    GrenzwertTest::SetUp();
    // Printed documents land in the fixture's temporary folder, where PdfSeiten looks for them.
    setenv("VYN_PRINTER_FOLDER", m_temp.at("printer").c_str(), 1);
    m_pVariable->SetUnit(u"Kilowattstunden");
    m_pVariable->SetDigits(3);
    m_archiv = std::make_unique<CArchDat>(m_pProjekt.get(), 0);
    m_archiv->SetName(u"SR");
    m_kanal = std::make_unique<CKnlDat>(m_pProjekt.get(), m_archiv.get());
    m_kanal->m_Variable.SetVariable(m_pVariable);
  }
  // Values point to the channel and the channel to the archive, so they are released in that
  // order, before the base fixture takes down the project.
  void TearDown() override {
    m_werte.clear();
    m_kanal.reset();
    m_archiv.reset();
    unsetenv("VYN_PRINTER_FOLDER");
    GrenzwertTest::TearDown();
  }
  // The form is read from disk by LoadArvForm or Print, so it has to be written before either is
  // called.
  void Form(const std::string& text) { m_temp.write("P1/RT/FILES/vynor/custom/lists/ARV_G.FRM", text); }
  // Values 1234.5678, 1235.5678, ... one second apart.
  std::vector<CWertDat*> Werte(int nAnzahl) {
    for (int i = 0; i < nAnzahl; ++i)
      m_werte.push_back(std::make_unique<CWertDat>(m_pProjekt.get(), m_kanal.get(),
                                                   CArchivRecord(1234.5678 + i, 0x1, Mittag() + i, 0)));
    // The fixture keeps ownership and the caller gets plain pointers. A second call in the same
    // test would return the earlier values as well, because the whole of m_werte is walked.
    std::vector<CWertDat*> werte;
    for (auto& p : m_werte) werte.push_back(p.get());
    return werte;
  }
  // Formats a single body line without printing, so a form must already have been loaded.
  CString Zeile(CArvPrinter& drucker, std::size_t nZeile, const CWertDat* pWert) {
    CString text;
    drucker.FormatArvLine(drucker.GetBodyLine(nZeile), text, pWert);
    return text;
  }
  // The pages of the printed document, as its PDF counts them; -1 without a document.
  int PdfSeiten(const std::string& name) const { return qvtest::PdfPageCount(m_temp.at("printer/" + name)); }

  std::unique_ptr<CArchDat> m_archiv;
  std::unique_ptr<CKnlDat> m_kanal;
  std::vector<std::unique_ptr<CWertDat>> m_werte;
};

TEST_F(ArvPrinterTest, TheFormIsCutAtItsMarkersIntoLinesThatEndWithCrLf) {
  struct Fall {
    const char* pszForm;
    std::size_t nKopf, nRumpf, nFuss;
  };
  // A line containing %% is a marker, and other text on it is lost, as with B2 in the last case. A
  // lone line feed does not end a line, so H1 and H2 there are one header line. Text after the
  // final CR LF is dropped, and a form without a marker yields three empty parts yet still loads.
  const Fall faelle[] = {
      {"H1\r\nH2\r\n%% head\r\nB1\r\n%%\r\nF1\r\ndropped", 2, 1, 1},
      {"H1\r\n%%\r\nB1\r\nB2\r\n", 1, 2, 0},
      {"no marker\r\n@WERT\r\n", 0, 0, 0},
      {"H1\nH2\r\n%%\r\nB1\r\nB2 dropped%%\r\nF1\r\nF2\r\n", 1, 1, 2},
  };
  for (const Fall& fall : faelle) {
    Form(fall.pszForm);
    CArvPrinter drucker(m_pProjekt.get());
    EXPECT_TRUE(drucker.LoadArvForm()) << fall.pszForm;
    EXPECT_EQ(drucker.GetHeaderLineCount(), fall.nKopf) << fall.pszForm;
    EXPECT_EQ(drucker.GetBodyLineCount(), fall.nRumpf) << fall.pszForm;
    EXPECT_EQ(drucker.GetFooterLineCount(), fall.nFuss) << fall.pszForm;
  }
}

TEST_F(ArvPrinterTest, AMissingFormIsLoggedAndLeavesTheBuiltInLine) {
  qvtest::ErrorLogCapture log;
  AufzeichnenderDrucker drucker(m_pProjekt.get(), 60);
  // No form was written, so Print has to find out for itself that it is missing and still print
  // the value.
  drucker.Print(Werte(1), nullptr);
  EXPECT_TRUE(drucker.IsFormMissing());
  ASSERT_EQ(drucker.GetBodyLineCount(), 1u);
  ASSERT_EQ(drucker.m_zeilen.size(), 1u);
  const CString zeile = drucker.m_zeilen[0].text;
  // 19 of the time, 33 of the name, 14 of the value, 14 of the unit, 29 of the limit text,
  // 2 of the status, a blank between them.
  ASSERT_EQ(zeile.GetLength(), 116);
  TCHAR szZeit[64] = {};
  c_TimeDatumZeit(szZeit, Mittag());
  // With the blanks counted, the fields start at columns 0, 20, 54, 69, 84 and 114.
  EXPECT_EQ(zeile.Left(19), CString(szZeit).Left(19));
  EXPECT_EQ(zeile.Mid(20, 1), u"V");
  EXPECT_EQ(zeile.Mid(54, 8), u"1234.568");
  // The unit is cut from 15 letters to its 14 columns.
  EXPECT_EQ(zeile.Mid(69, 14), u"Kilowattstunde");
  // 1234.5678 lies above the limit 900.
  EXPECT_EQ(zeile.Mid(84, 29).Trim(), u"High");
  bool bGeloggt = false;
  for (const std::string& text : log.Field(49))
    bGeloggt |= text.find("existiert nicht") != std::string::npos;
  EXPECT_TRUE(bGeloggt);
}

TEST_F(ArvPrinterTest, FieldsKeepTheFormsColumnsOrWriteOneMore) {
  struct Fall {
    const char* pszZeile;
    const char* pszText;
  };
  // A field spans its keyword with the @ and the blanks behind it. @ARCHIVNAME is 11 columns wide,
  // so SR is followed by nine blanks. An unknown keyword prints as blanks of its own width, three
  // for @SR and ten for @UNBEKANNT, so what follows stays in its column.
  const Fall faelle[] = {
      // Six of the value, the form's blank, eight of the unit and one more blank: 16.
      {"@WERT @EINHEIT\r\n", "1234.5 Kilowatt "},
      {"@wert @Einheit\r\n", "1234.5 Kilowatt "},
      // A sign behind the field keeps the form's columns.
      {"@WERT   x\r\n", "1234.56 x"},
      {"[@ARCHIVNAME]\r\n", "[SR         ]"},
      {"@SR\r\n", "   "},
      {"@UNBEKANNT|@KANALNAME|\r\n", "          |V         |"},
  };
  // Called once outside the loop, since each call adds another value to the fixture.
  const std::vector<CWertDat*> werte = Werte(1);
  for (const Fall& fall : faelle) {
    Form(std::string("%%\r\n") + fall.pszZeile);
    CArvPrinter drucker(m_pProjekt.get());
    ASSERT_TRUE(drucker.LoadArvForm());
    ASSERT_EQ(drucker.GetBodyLineCount(), 1u) << fall.pszZeile;
    EXPECT_EQ(std::string(CStringA(Zeile(drucker, 0, werte[0])).GetString()), fall.pszText) << fall.pszZeile;
  }
}

TEST_F(ArvPrinterTest, WithoutAValueTheRecordFieldsAreEmpty) {
  Form("%%\r\n|@KANALNAME|@WERT|@EINHEIT|@ARCHIVNAME|@DATZEIT|@ANWENDUNG  |\r\n");
  CArvPrinter drucker(m_pProjekt.get());
  ASSERT_TRUE(drucker.LoadArvForm());
  CString zeile = Zeile(drucker, 0, nullptr);
  zeile.Remove(u' ');
  // The application name comes from the project and prints even without a value. Its field is 12
  // columns with the two blanks, of which one stays blank, so at most 11 characters of the name
  // appear.
  EXPECT_EQ(zeile, CString(u"||||||") + CString(m_pProjekt->GetName()).Left(11) + u"|");
}

TEST_F(ArvPrinterTest, AVariableThatDoesNotResolveLeavesItsFieldsEmptyAndTextsPrintAsThey) {
  Form("%%\r\n|@KANALNAME|@WERT  |@EINHEIT|@ARCHIVNAME|\r\n");
  CArvPrinter drucker(m_pProjekt.get());
  ASSERT_TRUE(drucker.LoadArvForm());
  // This channel never gets a variable. The archive name still prints because it comes from the
  // archive, while name, value and unit need the variable.
  CKnlDat ohne(m_pProjekt.get(), m_archiv.get());
  const CWertDat wert(m_pProjekt.get(), &ohne, CArchivRecord(1.0, 0, Mittag(), 0));
  CString zeile = Zeile(drucker, 0, &wert);
  zeile.Remove(u' ');
  EXPECT_EQ(zeile, u"||||SR|");
  const CWertDat text(m_pProjekt.get(), m_kanal.get(), CArchivRecord(CString(u"offen"), 0, Mittag(), 0));
  zeile = Zeile(drucker, 0, &text);
  zeile.Remove(u' ');
  // A text value stands in the value field as it is. The unit has 8 columns before the bar and one
  // stays blank, which leaves Kilowat.
  EXPECT_EQ(zeile, u"|V|offen|Kilowat|SR|");
}

TEST_F(ArvPrinterTest, StatusBitsGiveTheirShortTextsExceptTheHiddenOnes) {
  // The short texts must be read before the line is formatted and before the expected text is
  // built from them.
  ASSERT_TRUE(m_pProjekt->ReadStatusTexts());
  Form("%%\r\n@STATUS                                        |\r\n");
  CArvPrinter drucker(m_pProjekt.get());
  ASSERT_TRUE(drucker.LoadArvForm());
  std::vector<CWertDat*> werte = Werte(1);
  // Bits 21 and 35 are the hidden ones. Bit 18 is set last here but still prints after bit 0, in
  // ascending bit order.
  werte[0]->SetStatus((1ULL << 0) | (1ULL << 21) | (1ULL << 35) | (1ULL << 18));
  TCHAR szBit0[10] = {}, szBit18[10] = {};
  m_pProjekt->GetStatusBitText(szBit0, 10, 0, FALSE);
  m_pProjekt->GetStatusBitText(szBit18, 10, 18, FALSE);
  const CString erwartet = CString(szBit0) + u" " + szBit18 + u" ";
  // One blank more than the two texts is compared, so a third text right behind them would fail
  // the test.
  EXPECT_EQ(Zeile(drucker, 0, werte[0]).Left(erwartet.GetLength() + 1), erwartet + u" ");
}

TEST_F(ArvPrinterTest, TheLimitTextNamesTheLimitAnArchivedValueLiesInWithoutEvaluatingIt) {
  Deliver(50.0, Mittag());  // 500 in the measuring range: within both limits
  // State, reported state and alarm count are noted after the delivery and compared again after
  // the limit texts were asked for. Asking must change none of them, or printing old values could
  // raise alarms.
  const LONG nVorher = m_pVariable->GetMatrixState()->GetCurrentState();
  const LONG nVorherGemeldet = m_pVariable->GetMatrixState()->GetReportedState();
  const INT_PTR nAlarme = Alarme().GetCount();
  struct Fall {
    double dWert;
    const char16_t* pszText;
  };
  // One value below the low limit, one between the limits and one above the high limit of 900.
  const Fall faelle[] = {{5.0, u"Low"}, {500.0, u""}, {950.0, u"High"}};
  for (const Fall& fall : faelle) {
    const CWertDat wert(m_pProjekt.get(), m_kanal.get(), CArchivRecord(fall.dWert, 0, Mittag(), 0));
    CArvPrinter drucker(m_pProjekt.get());
    EXPECT_EQ(drucker.FieldText(CArvPrinter::kAMeldung, &wert), CString(fall.pszText)) << fall.dWert;
  }
  EXPECT_EQ(m_pVariable->GetMatrixState()->GetCurrentState(), nVorher);
  EXPECT_EQ(m_pVariable->GetMatrixState()->GetReportedState(), nVorherGemeldet);
  EXPECT_EQ(Alarme().GetCount(), nAlarme);
  // A text record and a channel without variable have no limit text.
  const CWertDat text(m_pProjekt.get(), m_kanal.get(), CArchivRecord(CString(u"offen"), 0, Mittag(), 0));
  CKnlDat ohne(m_pProjekt.get(), m_archiv.get());
  const CWertDat ohneVariable(m_pProjekt.get(), &ohne, CArchivRecord(5.0, 0, Mittag(), 0));
  CArvPrinter drucker(m_pProjekt.get());
  EXPECT_EQ(drucker.FieldText(CArvPrinter::kAMeldung, &text), CString());
  EXPECT_EQ(drucker.FieldText(CArvPrinter::kAMeldung, &ohneVariable), CString());
}

TEST_F(ArvPrinterTest, PagesHoldTheValuesThatFitAndTheLastFooterSitsAtTheBottom) {
  Form("HEAD @SEITE\r\n%%\r\n@KANALNAME\r\nB2\r\n%%\r\nFOOT @SEITE @KANALNAME\r\n");
  // 12 lines: room 12 - 2 - 2 = 8, four values a page.
  AufzeichnenderDrucker drucker(m_pProjekt.get(), 12);
  // Six values at two body lines each: four fill page 1 and two go to page 2.
  drucker.Print(Werte(6), nullptr);
  EXPECT_EQ(drucker.GetEntriesPerPage(), 4);
  std::vector<std::pair<int, int>> fuesse;
  for (const Gedruckt& z : drucker.m_zeilen)
    if (z.text.Left(4) == u"FOOT") fuesse.emplace_back(z.nSeite, z.nZeile);
  EXPECT_EQ(fuesse, (std::vector<std::pair<int, int>>{{1, 10}, {2, 10}}));
  for (const Gedruckt& z : drucker.m_zeilen) {
    if (z.text.Left(4) != u"FOOT") continue;
    // A full page's footer has the value's fields, the last one none.
    CString text = z.text;
    text.Remove(u' ');
    EXPECT_EQ(text, z.nSeite == 1 ? CString(u"FOOT1V") : CString(u"FOOT2")) << z.nSeite;
  }
  CString kopf = drucker.m_zeilen.front().text;
  kopf.Remove(u' ');
  EXPECT_EQ(kopf, u"HEAD1");
  EXPECT_EQ(PdfSeiten("Archiv.pdf"), 2);
}

TEST_F(ArvPrinterTest, WhenTheRoomIsShortEachValueGetsAPageOfItsOwn) {
  Form("%%\r\nB1\r\nB2\r\nB3\r\n%%\r\n");
  AufzeichnenderDrucker drucker(m_pProjekt.get(), 4);
  drucker.Print(Werte(3), nullptr);
  // Three body lines do not fit the room on a page of 4 lines, so the computed count is 0.
  // Printing must still advance by one value per page, giving three pages for three values.
  EXPECT_EQ(drucker.GetEntriesPerPage(), 0);
  EXPECT_EQ(PdfSeiten("Archiv.pdf"), 3);
}

TEST_F(ArvPrinterTest, TheRealPrinterPaginatesADocument) {
  Form("%%\r\n@DATZEIT @KANALNAME @WERT @EINHEIT\r\n%%\r\n@SEITE\r\n");
  {
    // This printer is destroyed at the end of the block, before its document is counted and the
    // next printer is made.
    CArvPrinter drucker(m_pProjekt.get());
    drucker.Print(Werte(2), nullptr);
  }
  EXPECT_EQ(PdfSeiten("Archiv.pdf"), 1);
  CArvPrinter leer(m_pProjekt.get());
  leer.Print({}, nullptr);
  // Archiv.pdf exists by now, so a second document would take the numbered name. An empty list
  // must not create one.
  EXPECT_EQ(PdfSeiten("Archiv (2).pdf"), -1);
}

}  // namespace
