// The list printer: the form cut into header, body and footer, the page layout, the line each
// printed text lands on for a page of 60 lines, the built-in body, and no page for no entries.
#include "vynor/Listen/ListPrinter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../Alarme/tests/GrenzwertTesting.h"
#include "PdfPages.h"
#include "qvtools/QV_TimeFunctions.h"

using namespace eintrag_test;

namespace {

struct Gedruckt {
  int nSeite;
  int nZeile;
  CString text;
};

// Lays out pages of 60 lines whatever the printer's height, and records each drawn line.
class AufzeichnenderDrucker : public CListPrinter {
 public:
  using CListPrinter::CListPrinter;
  std::vector<Gedruckt> m_zeilen;

 protected:
  void ComputePageLayout() override {
    // The base class must run first. LayOutPage(60) then replaces the page division it derived
    // from the printer, which makes the expected line numbers independent of the device.
    CListPrinter::ComputePageLayout();
    LayOutPage(60);
  }
  void DrawLine(const CString& strText) override {
    // The counters are read before the base class draws, so an advance made while drawing cannot
    // shift the recorded position.
    m_zeilen.push_back({GetPageNumber(), GetCurrentLine(), strText});
    CListPrinter::DrawLine(strText);
  }
};

class ListPrinterTest : public GrenzwertTest {
 protected:
  void SetUp() override {
    GrenzwertTest::SetUp();
    // PDF documents go to a folder inside the test's own temporary folder, where PdfSeiten looks
    // for them by name.
    setenv("VYN_PRINTER_FOLDER", m_temp.at("printer").c_str(), 1);
  }
  void TearDown() override {
    // The variable belongs to the whole process; left set, it would send later tests' output to
    // this test's folder.
    unsetenv("VYN_PRINTER_FOLDER");
    GrenzwertTest::TearDown();
  }
  // Forms must be written before LoadListForm or PrintList is called, since that is when the
  // printer looks for them.
  void Form(const std::string& name, const std::string& text) { m_temp.write("P1/RT/FILES/vynor/custom/lists/" + name, text); }
  CEintrag* Alarm() {
    // The value 0.5 has to be delivered before Melde reports limit 0 as violated. The resulting
    // entry carries the text "Low", which the event list prints on its second line.
    Deliver(0.5, Mittag());
    EXPECT_TRUE(Alarme().Melde(m_pVariable, 0, Mittag(), 0));
    return LetzterAlarm();
  }
  // The pages of the printed document, as its PDF counts them; -1 without a document.
  int PdfSeiten(const std::string& name) const { return qvtest::PdfPageCount(m_temp.at("printer/" + name)); }
  // The lines of one page that printed the text.
  static std::vector<int> ZeilenMit(const std::vector<Gedruckt>& zeilen, int nSeite, const char16_t* pszText) {
    // A line number appears once per matching record, in drawing order, so back() is the lowest
    // match on the page and an unexpected repeat makes a comparison fail.
    std::vector<int> gefunden;
    for (const Gedruckt& z : zeilen)
      if (z.nSeite == nSeite && z.text.Find(pszText) >= 0) gefunden.push_back(z.nZeile);
    return gefunden;
  }
};

// Lines of %% separate header, body and footer: one, two and one lines. The first body line holds
// a field, so tests locate it by the printed value V and the second by its fixed text.
constexpr char kKopfZweiZeilenFuss[] = "HEAD\r\n%%\r\n@KANALNAME \r\nBODY2\r\n%%\r\nFOOT\r\n";

}  // namespace

TEST_F(ListPrinterTest, APageOfSixtyLinesHoldsTwentyEightTwoLineEntriesAndTheFooterOnLine58) {
  Form("ALAR_G.FRM", kKopfZweiZeilenFuss);
  // A decoy: had the list taken ALARM.FRM, the body would count one line and the footer none, and
  // the counts below would fail.
  Form("ALARM.FRM", "not this one\r\n%%\r\n@TAGNR\r\n%%\r\n");
  CEintrag* pAlarm = Alarm();
  {
    AufzeichnenderDrucker drucker(m_pProjekt.get(), CFormPrinter::kListAlarms);
    ASSERT_TRUE(drucker.LoadListForm());
    EXPECT_EQ(drucker.GetHeaderLineCount(), 1u);
    EXPECT_EQ(drucker.GetBodyLineCount(), 2u);
    EXPECT_EQ(drucker.GetFooterLineCount(), 1u);
    drucker.LayOutPage(60);
    // Of the 58 lines used, header and footer take one each; the remaining 56 hold 28 entries of
    // two lines with nothing left over.
    EXPECT_EQ(drucker.GetEntriesPerPage(), 28);
    EXPECT_EQ(drucker.GetAvailableLines(), 58);
    EXPECT_EQ(drucker.GetExtraLines(), 0);
  }
  {
    AufzeichnenderDrucker drucker(m_pProjekt.get(), CFormPrinter::kListAlarms);
    drucker.PrintList({pAlarm}, nullptr);
    EXPECT_EQ(ZeilenMit(drucker.m_zeilen, 1, u"HEAD"), std::vector<int>{1});
    EXPECT_EQ(ZeilenMit(drucker.m_zeilen, 1, u"V"), std::vector<int>{2}) << "the identification";
    EXPECT_EQ(ZeilenMit(drucker.m_zeilen, 1, u"BODY2"), std::vector<int>{3});
    EXPECT_EQ(ZeilenMit(drucker.m_zeilen, 1, u"FOOT"), std::vector<int>{58});
  }
  EXPECT_EQ(PdfSeiten("Alarm.pdf"), 1);
  {
    // 28 entries fill the page; the 29th starts the second.
    AufzeichnenderDrucker drucker(m_pProjekt.get(), CFormPrinter::kListAlarms);
    // The same entry is passed 29 times; the list prints repeated pointers as separate entries, so
    // one alarm is enough to fill a page.
    drucker.PrintList(std::vector<CEintrag*>(29, pAlarm), nullptr);
    const std::vector<int> seite1 = ZeilenMit(drucker.m_zeilen, 1, u"BODY2");
    ASSERT_EQ(seite1.size(), 28u);
    EXPECT_EQ(seite1.back(), 57);
    EXPECT_EQ(ZeilenMit(drucker.m_zeilen, 1, u"FOOT"), std::vector<int>{58});
    EXPECT_EQ(ZeilenMit(drucker.m_zeilen, 2, u"HEAD"), std::vector<int>{1});
    EXPECT_EQ(ZeilenMit(drucker.m_zeilen, 2, u"BODY2"), std::vector<int>{3});
    EXPECT_EQ(ZeilenMit(drucker.m_zeilen, 2, u"FOOT"), std::vector<int>{58});
    EXPECT_EQ(drucker.GetPageNumber(), 2);
  }
  // Alarm.pdf already exists from the print before, so the second document gets a numbered name
  // and does not replace the first.
  EXPECT_EQ(PdfSeiten("Alarm (2).pdf"), 2);
}

TEST_F(ListPrinterTest, AThreeLineBodyLeavesTwoExtraLinesBeforeTheFooter) {
  Form("ALAR_G.FRM", "HEAD\r\n%%\r\n@TAGNR\r\nB2\r\nB3\r\n%%\r\nFOOT\r\n");
  CEintrag* pAlarm = Alarm();
  AufzeichnenderDrucker drucker(m_pProjekt.get(), CFormPrinter::kListAlarms);
  drucker.PrintList(std::vector<CEintrag*>(18, pAlarm), nullptr);
  // 56 lines between header and footer divided by three give 18 entries, using 54. The available
  // lines count what is really filled, 1 + 54 + 1 = 56, and the two left over are the extra lines.
  EXPECT_EQ(drucker.GetEntriesPerPage(), 18);
  EXPECT_EQ(drucker.GetAvailableLines(), 56);
  EXPECT_EQ(drucker.GetExtraLines(), 2);
  EXPECT_EQ(ZeilenMit(drucker.m_zeilen, 1, u"B3").back(), 55);
  EXPECT_EQ(ZeilenMit(drucker.m_zeilen, 1, u"FOOT"), std::vector<int>{58});
  EXPECT_EQ(PdfSeiten("Alarm.pdf"), 1);
}

TEST_F(ListPrinterTest, WithoutAFormTheEventListPrintsTheIdentificationTheTimeAndTheText) {
  CEintrag* pAlarm = Alarm();
  AufzeichnenderDrucker drucker(m_pProjekt.get(), CFormPrinter::kListEvents);
  drucker.PrintList({pAlarm}, nullptr);
  EXPECT_EQ(drucker.GetHeaderLineCount(), 0u);
  EXPECT_EQ(drucker.GetBodyLineCount(), 2u);
  ASSERT_EQ(drucker.m_zeilen.size(), 2u);
  EXPECT_EQ(drucker.m_zeilen[0].nZeile, 1);
  // The identification fills 25 characters and a blank, the time received follows.
  TCHAR datum[64] = {};
  c_TimeDatum(datum, Mittag());
  EXPECT_EQ(drucker.m_zeilen[0].text.Mid(26, CString(datum).GetLength()), CString(datum));
  EXPECT_EQ(drucker.m_zeilen[1].nZeile, 2);
  EXPECT_EQ(drucker.m_zeilen[1].text.Left(3), CString(u"Low"));
  EXPECT_EQ(PdfSeiten("Cel.pdf"), 1);
}

TEST_F(ListPrinterTest, AnEmptyListPrintsNoPage) {
  // The form is present, so the missing page comes from the empty list alone: not even the header
  // is drawn and no document is created.
  Form("ALAR_G.FRM", kKopfZweiZeilenFuss);
  AufzeichnenderDrucker drucker(m_pProjekt.get(), CFormPrinter::kListAlarms);
  drucker.PrintList({}, nullptr);
  EXPECT_TRUE(drucker.m_zeilen.empty());
  EXPECT_EQ(PdfSeiten("Alarm.pdf"), -1);
}
