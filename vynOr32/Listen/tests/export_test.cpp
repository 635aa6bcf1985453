// The list export: file names, the overwrite question, the text files byte for byte in both
// encodings, the message pump's stop, and the export job fed by a module.
#include "vynor/Listen/AmlCelExport.h"
#include "vynor/Listen/AmlCelExportPage.h"
#include "vynor/Listen/FilterPageTexts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "../../Alarme/tests/GrenzwertTesting.h"
#include "../../Projekt/tests/ProjektTesting.h"
#include "MsgBoxTesting.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Listen/QV_AmlCelFilter.h"

using namespace eintrag_test;

namespace {

// Each UTF-16 unit is written low byte first, so V (0x0056) becomes the bytes 56 00. No byte order
// mark is added here; a test that expects one puts FF FE in front itself.
std::string Utf16(const std::u16string& text) {
  std::string bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

// Alarms and Events build entry lists for the exporters, which then write below the project's Data
// folder, and the file helpers read the result back. The expected bytes in the tests depend on the
// list formats set in Einstellungen.
class ListExport : public GrenzwertTest {
 protected:
  std::string Einstellungen() const override {
    return "[ALARM]\r\nSAVE_ONLY_STACK=0\r\nALARMLISTE=02\r\n[BTB]\r\nSAVE_ONLY_STACK=0\r\nBTBLISTE=02\r\n[PATH]\r\n"
           "EXPORTPFAD=Data\r\n";
  }
  void TearDown() override {
    // The list and its entries were constructed with the project pointer, so they are released
    // before the base class tears down.
    m_entries.reset();
    GrenzwertTest::TearDown();
  }
  // n copies of the variable's low alarm, the first with the comment.
  QV_CEintraege& Alarms(int n, const char16_t* pszComment = u"") {
    // One real alarm has to be raised first, because the loop copies whatever LetzterAlarm
    // returns.
    Deliver(0.5, Mittag());
    EXPECT_TRUE(Alarme().Melde(m_pVariable, 0, Mittag(), 0));
    m_entries = std::make_unique<QV_CEintraege>(m_pProjekt.get());
    for (int i = 0; i < n; ++i) {
      auto* pCopy = new CAlarm(m_pProjekt.get());
      pCopy->Kopieren(*LetzterAlarm());
      // The + 1 copies the terminating null as well: "seen\r\nby me" has 11 characters and 12 are
      // written. The default empty comment writes just the terminator. Nothing here checks the
      // length against m_szText, so a comment has to fit it.
      if (i == 0) std::char_traits<char16_t>::copy(pCopy->m_szText, pszComment, std::char_traits<char16_t>::length(pszComment) + 1);
      m_entries->AddTail(pCopy);
    }
    return *m_entries;
  }
  // All n events carry the same time and text, so a test can tell them apart by line count only.
  QV_CEintraege& Events(int n) {
    m_entries = std::make_unique<QV_CEintraege>(m_pProjekt.get());
    for (int i = 0; i < n; ++i) {
      auto* pCel = new CCel(m_pProjekt.get());
      pCel->SetVariable(m_pVariable);
      pCel->SetOffset(256);
      pCel->m_Wert.SetTimeSek(Mittag());
      pCel->m_strText = u"Door open";
      m_entries->AddTail(pCel);
    }
    return *m_entries;
  }
  // Path and DevicePath name the same file in two ways: Path is its place in the temporary
  // directory, for the test's own reading, and DevicePath is the backslash form that the export
  // functions take.
  std::string Path(const std::string& name) const { return m_temp.at("P1/Data/" + name); }
  CString DevicePath(const char16_t* pszName) const { return CString(u"\\P1\\Data\\") + pszName; }
  // Binary mode keeps the line ends and the byte order mark as they were written. A file that
  // cannot be opened reads as an empty string.
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // This counts CR LF pairs that stand next to each other as bytes, so it fits the 8-bit files
  // only: in UTF-16 a zero byte lies between the two. A last line without its line end is not
  // counted.
  int Lines(const std::string& name) const {
    const std::string text = Read(name);
    int n = 0;
    for (std::size_t pos = text.find("\r\n"); pos != std::string::npos; pos = text.find("\r\n", pos + 2)) ++n;
    return n;
  }
  // Holds the list built last; each call of Alarms or Events replaces the one before.
  std::unique_ptr<QV_CEintraege> m_entries;
};

}  // namespace

TEST_F(ListExport, TheFileOfARunLiesInTheExportFolderUnderItsGeneratedOrGivenName) {
  // A generated name is A for alarms or C for events, then two digits each for year, month and
  // day, then the postfix: alarms on 20 December 2026 with X give A261220X.TXT. The first two rows
  // check that the years 2000 and 1999 become 00 and 99. The last row shows that an empty name
  // falls back to the generated one even though the automatic name is off.
  struct Fall {
    const char* pszName;
    bool bAlarm;
    bool bAuto;
    const char16_t* pszFileName;
    int y, m, d;
    const char16_t* pszPath;
  } faelle[] = {
      {"events on 1 January 2000", false, true, u"", 2000, 1, 1, u"\\P1\\Data\\C000101.TXT"},
      {"events on 31 December 1999", false, true, u"", 1999, 12, 31, u"\\P1\\Data\\C991231.TXT"},
      {"alarms with the postfix X", true, true, u"X", 2026, 12, 20, u"\\P1\\Data\\A261220X.TXT"},
      {"a given name loses folder and extension", true, false, u"D:\\Lists\\old.csv", 2026, 12, 20, u"\\P1\\Data\\old.TXT"},
      {"no name given", true, false, u"", 2026, 12, 20, u"\\P1\\Data\\A261220.TXT"},
  };
  for (const Fall& fall : faelle) {
    QV_CAmlCelFilter filter(m_pProjekt.get());
    filter.SetAML(fall.bAlarm);
    filter.SetAutoName(fall.bAuto);
    // The same field holds the postfix when the automatic name is on and the file name when it is
    // off.
    filter.SetFileName(fall.pszFileName);
    CString strPath;
    EXPECT_TRUE(BuildExportPath(m_pProjekt.get(), filter, CTime(fall.y, fall.m, fall.d, 12, 0, 0), strPath)) << fall.pszName;
    EXPECT_EQ(strPath, CString(fall.pszPath)) << fall.pszName;
  }
  // This test makes no MakePath call of its own, so the folder has to be there after nothing more
  // than building paths.
  EXPECT_TRUE(m_temp.exists("P1/Data"));
  QV_CAmlCelFilter filter(m_pProjekt.get());
  CString strPath;
  filter.SetDBASE(true);
  ASSERT_TRUE(BuildExportPath(m_pProjekt.get(), filter, CTime(2026, 12, 20, 0, 0, 0), strPath));
  EXPECT_EQ(strPath.Right(4), CString(u".DBF"));
  // dBase is switched off again so that SQL is the one selected kind in the next call.
  filter.SetDBASE(false);
  filter.SetSQL(true);
  filter.SetSQLBase(u"db");
  filter.SetSQLTable(u"t");
  ASSERT_TRUE(BuildExportPath(m_pProjekt.get(), filter, CTime(2026, 12, 20, 0, 0, 0), strPath));
  // For SQL the result is not a path at all but the database and the table joined by a semicolon.
  EXPECT_EQ(strPath, CString(u"db;t"));
  // A postfix that would leave the export folder names no file.
  filter.SetSQL(false);
  // With the automatic name on, the file name counts as a postfix. Unlike a given name, which
  // merely loses its folder, a postfix with a path separator or a colon makes the call fail.
  filter.SetAutoName(true);
  for (const char16_t* pszPostfix : {u"..\\..\\x", u"a/b", u"C:x", u"\\x"}) {
    filter.SetFileName(pszPostfix);
    EXPECT_FALSE(BuildExportPath(m_pProjekt.get(), filter, CTime(2026, 12, 20, 0, 0, 0), strPath))
        << CStringA(pszPostfix).GetString();
    // strPath still holds "db;t" when the loop starts, so a refused name has to clear the output
    // and not just return false.
    EXPECT_TRUE(strPath.IsEmpty());
  }
}

TEST_F(ListExport, TheAlarmTextIsOneLinePerEntryInUtf16AndAnAppendedFileKeepsItsEncoding) {
  QV_FileSystem::MakePath(u"\\P1\\Data\\");
  // The line break in the first comment would split the entry over two lines. CR and LF each
  // become a space, which is why the expected text has two spaces between "seen" and "by me".
  QV_CEintraege& entries = Alarms(2, u"seen\r\nby me");
  ASSERT_TRUE(ExportAmlText(m_pProjekt.get(), entries, DevicePath(u"A.TXT"), true));
  // The second entry has no comment and ends after the alarm text; no empty third field is written
  // for it.
  const std::string lines = Utf16(u"V;Low;seen  by me;\r\nV;Low;\r\n");
  EXPECT_EQ(Read("A.TXT"), "\xFF\xFE" + lines);
  // An 8-bit export onto the UTF-16 file continues it in UTF-16.
  ASSERT_TRUE(ExportAmlText(m_pProjekt.get(), entries, DevicePath(u"A.TXT"), false));
  // The mark FF FE stands once at the start, and the second run adds its lines without repeating
  // it. The encoding of an existing file therefore wins over the false passed for Unicode.
  EXPECT_EQ(Read("A.TXT"), "\xFF\xFE" + lines + lines);
  // A new 8-bit file is Windows-1252; a comment starting with the snapshot mark is left out.
  QV_CEintraege& snapshot = Alarms(1, u"\x0001snap");
  // B.TXT does not exist yet, so here the flag alone decides the encoding.
  ASSERT_TRUE(ExportAmlText(m_pProjekt.get(), snapshot, DevicePath(u"B.TXT"), false));
  EXPECT_EQ(Read("B.TXT"), "V;Low;\r\n");
  QV_CEintraege& accent = Alarms(1, u"d\u00e9j\u00e0");
  ASSERT_TRUE(ExportAmlText(m_pProjekt.get(), accent, DevicePath(u"C.TXT"), false));
  // The characters U+00E9 and U+00E0 become the single bytes E9 and E0, which shows that one byte
  // per character is written and not UTF-8.
  EXPECT_EQ(Read("C.TXT"), "V;Low;d\xE9j\xE0;\r\n");
  // An event module is needed for events, an alarm module for alarms.
  EXPECT_TRUE(ExportCelText(m_pProjekt.get(), Events(1), DevicePath(u"E.TXT"), false));
  EXPECT_EQ(Read("E.TXT"), "V;Door open;\r\n");
  EXPECT_FALSE(ExportAmlText(nullptr, entries, DevicePath(u"D.TXT"), false));
  // A file that cannot be opened writes nothing.
  EXPECT_FALSE(ExportAmlText(m_pProjekt.get(), entries, u"\\P1\\Data\\none\\X.TXT", false));
}

// The full run shows that the pump alone does not end an export when no quit message is waiting.
// The two stopped runs then show how far each kind gets.
TEST_F(ListExport, ThePumpRunsAfterEveryFiftyEntriesAndItsStopEndsTheExport) {
  QV_FileSystem::MakePath(u"\\P1\\Data\\");
  ASSERT_TRUE(ExportAmlText(m_pProjekt.get(), Alarms(120), DevicePath(u"ALL.TXT"), false));
  EXPECT_EQ(Lines("ALL.TXT"), 120);
  // The two exports differ by one line at the stop: the alarm export ends before its 51st line,
  // while the event export still writes that line and then ends.
  struct Fall {
    bool bAlarm;
    int nLines;
  } faelle[] = {{true, 50}, {false, 51}};
  for (const Fall& fall : faelle) {
    QV_CEintraege& entries = fall.bAlarm ? Alarms(120) : Events(120);
    // The pump finds the program ending when it first runs, at the 51st entry.
    CWinApp app(u"ExportApp");
    // The quit message has to be waiting before the export starts, because the export runs to its
    // end or its stop inside the call below.
    PostQuitMessage(0);
    const CString strPath = DevicePath(fall.bAlarm ? u"STOP_A.TXT" : u"STOP_C.TXT");
    const bool bDone = fall.bAlarm ? ExportAmlText(m_pProjekt.get(), entries, strPath, false)
                                   : ExportCelText(m_pProjekt.get(), entries, strPath, false);
    MSG msg;
    // Empties the queue, so that a quit message still in it cannot stop the export of the next
    // round or reach a later test.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_FALSE(bDone);
    // A stopped export returns false but leaves the lines written so far in the file.
    EXPECT_EQ(Lines(fall.bAlarm ? "STOP_A.TXT" : "STOP_C.TXT"), fall.nLines);
  }
}

// CheckExportFile runs before an export and answers whether it may go on. An old file that must
// not be continued is deleted here, since the text export appends to a file it finds.
TEST_F(ListExport, AnExistingFileIsReplacedWithoutQuestionOrAsTheOperatorAnswers) {
  QV_FileSystem::MakePath(u"\\P1\\Data\\");
  // Without an existing file there is nothing to decide, and the call returns true.
  EXPECT_TRUE(CheckExportFile(m_pProjekt.get(), DevicePath(u"NEW.TXT")));
  m_temp.write("P1/Data/OLD.TXT", "old\r\n");
  // The question has not been switched on yet, so the old file is removed silently and the export
  // may go on.
  EXPECT_TRUE(CheckExportFile(m_pProjekt.get(), DevicePath(u"OLD.TXT")));
  EXPECT_FALSE(m_temp.exists("P1/Data/OLD.TXT"));

  projekt_test::Display display;
  // From here on the project setting asks for the message box, which needs the display created
  // above.
  m_pProjekt->WriteProfileString(u"EXPORT", u"FILEEXIST_MESSAGEBOX", u"1", FALSE);
  // No goes on and keeps the file, so the new records are appended. Cancel keeps the file and
  // stops the export. Yes goes on after deleting the file.
  struct Fall {
    int nButton;
    bool bResult;
    bool bKept;
  } faelle[] = {{IDNO, true, true}, {IDCANCEL, false, true}, {IDYES, true, false}};
  for (const Fall& fall : faelle) {
    // Written again in each round, so that no answer depends on what the round before left behind.
    m_temp.write("P1/Data/OLD.TXT", "old\r\n");
    // The operator has to be in place before the call, because the message box holds
    // CheckExportFile until a button is clicked. The text is matched with the path in it,
    // including the blank after the first quotation mark.
    msgbox_test::Operator op(u"' \\P1\\Data\\OLD.TXT' already exists. Overwrite? (NO = attach data records)", nullptr, msgbox_test::ClickButton(fall.nButton));
    EXPECT_EQ(CheckExportFile(m_pProjekt.get(), DevicePath(u"OLD.TXT")), fall.bResult) << fall.nButton;
    // Without this check a call that never asked could pass by returning the expected value.
    EXPECT_TRUE(op.found()) << fall.nButton;
    EXPECT_EQ(m_temp.exists("P1/Data/OLD.TXT"), fall.bKept) << fall.nButton;
  }
}

TEST_F(ListExport, AJobGivenToTheEventModuleWritesItsFileWhenTheAnswerArrives) {
  QV_FileSystem::MakePath(u"\\P1\\Data\\");
  for (int i = 0; i < 3; ++i) {
    auto* pCel = new CCel(m_pProjekt.get());
    pCel->SetVariable(m_pVariable);
    pCel->SetOffset(256);
    // The events lie one second apart, which gives each its own place in the time order.
    pCel->m_Wert.SetTimeSek(Mittag() + i);
    pCel->m_strText = u"Door open";
    // The base class name is spelled out because the fixture's own Events(int) hides the module
    // list's accessor of the same name. These entries go into the module's list and not into
    // m_entries.
    GrenzwertTest::Events().FuegeNachZeitEin(pCel);
  }
  QV_CCelFilter filter(m_pProjekt.get());
  filter.GetTimeFilter().m_wTimeFormat = QV_CZeitFilter::kNone;
  CAmlCelExportAuftrag job(m_pProjekt.get(), DevicePath(u"C261220.TXT"), false, CAmlCelExportAuftrag::kText, false);
  // The job counts the answers it still waits for. One request is made, so it starts at 1 and has
  // to be 0 once the answer is in.
  job.SetPendingAnswers(1);
  ASSERT_TRUE(m_pCel->ListeAnfordern(&job, &filter));
  // The answer arrives inside ListeAnfordern, so the count is checked right after it. The test
  // never calls Export on this job; the file read next was written by the arriving answer.
  EXPECT_EQ(job.GetPendingAnswers(), 0);
  EXPECT_EQ(Read("C261220.TXT"), "V;Door open;\r\nV;Door open;\r\nV;Door open;\r\n");
  // Another kind than text writes nothing.
  CAmlCelExportAuftrag dbase(m_pProjekt.get(), DevicePath(u"C.DBF"), false, CAmlCelExportAuftrag::kDBase, false);
  EXPECT_FALSE(dbase.Export());
  EXPECT_FALSE(m_temp.exists("P1/Data/C.DBF"));
}

// The page starts on dBase, then is switched to text and to SQL. After each switch the test checks
// which controls can be used, and for text and SQL also what Store writes.
TEST_F(ListExport, TheExportPageOffersTextAndSqlAndShowsTheGeneratedName) {
  projekt_test::Display display;
  QV_CAmlFilter filter(m_pProjekt.get());
  filter.SetDBASE(true);
  filter.SetAutoName(true);
  filter.SetFileName(u"X");
  CAmlCelExportPage page(m_pProjekt.get(), &filter);
  CPropertySheet sheet(u"Export");
  sheet.AddPage(&page);
  // The controls exist only once the sheet has been created, so the item and text helpers below
  // work from here on.
  ASSERT_TRUE(sheet.Create());
  auto item = [&](int nId) { return ::GetDlgItem(page.m_hWnd, nId); };
  auto text = [&](int nId) {
    CString str;
    page.GetDlgItemText(nId, str);
    return str;
  };
  // The stored dBase choice is still shown as checked although its button is disabled. Once
  // another kind is chosen, this button cannot bring it back.
  EXPECT_TRUE(page.IsDlgButtonChecked(IDC_EXPORT_DBASE));
  EXPECT_FALSE(::IsWindowEnabled(item(IDC_EXPORT_DBASE)));
  EXPECT_FALSE(::IsWindowEnabled(item(IDC_EXPORT_XML)));
  EXPECT_FALSE(::IsWindowEnabled(item(IDC_EXPORT_UNICODE)));
  // With dBase selected the postfix takes one character, so letter, six date digits and postfix
  // make eight characters at most, as in A261220X.
  EXPECT_EQ(::SendMessage(item(IDC_EXPORT_POSTFIX), EM_GETLIMITTEXT, 0, 0), 1);
  // The first argument is true because the page was given an alarm filter, so the example name
  // begins with A.
  EXPECT_EQ(text(IDC_EXPORT_EXAMPLE), GeneratedExportName(true, CTime::GetCurrentTime(), u"X") + u".DBF");
  EXPECT_EQ(text(IDC_EXPORT_FOLDER), CString(u"\\P1\\Data\\"));
  // While the name is generated, the field for a given name is hidden.
  EXPECT_FALSE(::IsWindowVisible(item(IDC_EXPORT_FILE_NAME)));

  ::SendMessage(item(IDC_EXPORT_CSV), BM_CLICK, 0, 0);
  EXPECT_FALSE(page.IsDlgButtonChecked(IDC_EXPORT_DBASE));
  EXPECT_TRUE(::IsWindowEnabled(item(IDC_EXPORT_UNICODE)));
  page.SetDlgItemText(IDC_EXPORT_POSTFIX, u"Shift");
  // The example follows the edit field at once; UpdateData has not been called yet.
  EXPECT_EQ(text(IDC_EXPORT_EXAMPLE), GeneratedExportName(true, CTime::GetCurrentTime(), u"Shift") + u".TXT");
  ::SendMessage(item(IDC_EXPORT_UNICODE), BM_CLICK, 0, 0);
  ASSERT_TRUE(page.UpdateData(TRUE));
  // A second filter receives the values, so what is checked below comes from the page and not from
  // the filter it was opened with.
  QV_CAmlFilter stored(m_pProjekt.get());
  page.Store(stored);
  EXPECT_FALSE(stored.IsDBASE());
  EXPECT_TRUE(stored.IsUnicode());
  EXPECT_TRUE(stored.IsAutoName());
  // The postfix travels in the file name field, where BuildExportPath expects it when the
  // automatic name is on.
  EXPECT_EQ(stored.GetFileName(), CString(u"Shift"));

  // SQL takes the database and table and leaves no file name.
  ::SendMessage(item(IDC_EXPORT_SQL), BM_CLICK, 0, 0);
  EXPECT_FALSE(page.IsDlgButtonChecked(IDC_EXPORT_AUTO_NAME));
  EXPECT_FALSE(::IsWindowEnabled(item(IDC_EXPORT_AUTO_NAME)));
  EXPECT_TRUE(::IsWindowEnabled(item(IDC_EXPORT_DATABASE)));
  // Switching the automatic name off would normally call for a given name, but SQL has no file, so
  // that field stays disabled too.
  EXPECT_FALSE(::IsWindowEnabled(item(IDC_EXPORT_FILE_NAME)));
  page.SetDlgItemText(IDC_EXPORT_DATABASE, u"db");
  page.SetDlgItemText(IDC_EXPORT_TABLE, u"t");
  ASSERT_TRUE(page.UpdateData(TRUE));
  page.Store(stored);
  EXPECT_TRUE(stored.IsSQL());
  EXPECT_EQ(stored.GetSQLBase(), CString(u"db"));
  EXPECT_EQ(stored.GetSQLTable(), CString(u"t"));
  // The sheet's window is destroyed while the page and the display still exist.
  sheet.DestroyWindow();
}
