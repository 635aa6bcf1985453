// The notepad screen without a screen file: its text field made by hand, list files read in
// UTF-16 and ANSI and written back in the form they came in, a file above 65535 bytes cut
// with its message, a missing file with its message, and another filter emptying the text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../../Alarme/tests/GrenzwertTesting.h"
#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Sollwert/tests/DialogScript.h"
#include "../../../qvtools/tests/MsgBoxTesting.h"
#include "platform/ui.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Listen/FilterPageTexts.h"
#include "vynor/Listen/ListenFilter.h"
#include "vynor/Listen/ListenWnd.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/vynFunctions/FktBild.h"

using namespace eintrag_test;
using sollwert_test::Script;

namespace {

// Passes the length explicitly and gives UTF-8, so expected texts can be spelled as bytes, such as
// C3 A4 for one umlaut.
std::string U8(const CString& text) { return vyn::Utf16ToUtf8(std::u16string_view(text.GetString(), text.GetLength())); }

// Each test gets a live notepad window inside a popup frame. Files are written straight to disk,
// opened by sending a filter message, and judged by the field's text or the bytes saved.
class ListenWndTest : public GrenzwertTest {
 protected:
  void SetUp() override {
    GrenzwertTest::SetUp();
    ASSERT_TRUE(m_frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    // A plain pointer on purpose: the window deletes itself when destroyed, so an owning pointer
    // would delete it a second time.
    m_pView = new CListenWnd(m_pProjekt.get());
    ASSERT_TRUE(m_pView->Create(nullptr, u"notepad", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &m_frame, 0));
    m_element.m_dwControlId = 10007;
    m_element.m_dwWindowStyle = WS_VISIBLE | ES_MULTILINE;
    ASSERT_NE(m_pView->CreateElementWnd(0, &m_element, CRect(0, 0, 400, 300)), nullptr);
  }
  void TearDown() override {
    m_pView->DestroyWindow();  // the screen window deletes itself
    m_frame.DestroyWindow();
    GrenzwertTest::TearDown();
  }
  // Where the notepad reads a relative name, and where it saves it.
  CString Lesepfad(LPCWSTR pszName) {
    CString path;
    m_pProjekt->MakeFilePathNoRT(path, u"\\vynor\\custom\\lists\\", pszName);
    return path;
  }
  CString Schreibpfad(LPCWSTR pszName) {
    CString path;
    m_pProjekt->MakeFilePath(path, u"\\vynor\\custom\\lists", pszName);
    return path;
  }
  static void Schreibe(const CString& path, const std::string& bytes) {
    // The folder must exist before the file is created. ReverseFind gives the index of the last
    // backslash, and the + 1 keeps that backslash in the folder's path.
    QV_FileSystem::MakePath(path.Left(path.ReverseFind(u'\\') + 1));
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  }
  static std::string Lies(const CString& path) {
    CFile file;
    // The marker keeps a file that can't be opened apart from an empty one, which gives an empty
    // string.
    if (!file.Open(path, CFile::modeRead)) return "<missing>";
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
  }
  void Oeffne(LPCWSTR pszName) {
    CListenFilter filter;
    filter.m_strFileName = pszName;
    // SendMessage returns only when the message has been handled, so the filter may live on the
    // stack. Its address is invalid once this method returns.
    m_pView->SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&filter));
  }
  CString Text() {
    CString text;
    m_pView->GetTextField()->GetWindowText(text);
    return text;
  }

  // Declared before the frame, so it is constructed first and destroyed last.
  projekt_test::Display m_display;
  CWnd m_frame;
  CListenWnd* m_pView = nullptr;
  CEleFenst m_element;
};

}  // namespace

TEST_F(ListenWndTest, AUtf16AndAnAnsiFileAreShownAndSavedInTheirForm) {
  // The length is given because the literal contains zero bytes: 2 for the byte order mark and 6
  // characters of 2 bytes make 14.
  const std::string utf16("\xFF\xFE" "P\0u\0m\0p\0 \0\xE4\0", 14);
  Schreibe(Lesepfad(u"U.TXT"), utf16);
  Oeffne(u"U.TXT");
  EXPECT_EQ(U8(Text()), "Pump \xC3\xA4");
  EXPECT_TRUE(m_pView->IsUnicode());
  m_pView->GetTextField()->SetWindowText(u"Ok");
  ASSERT_TRUE(m_pView->Save(FALSE));
  EXPECT_EQ(Lies(Schreibpfad(u"U.TXT")), std::string("\xFF\xFE" "O\0k\0", 6));

  // Without a byte order mark the file is read as ANSI. The single byte E4 shows as the same
  // umlaut and must be one byte again after saving, and the Unicode state of the file before must
  // not linger.
  Schreibe(Lesepfad(u"A.TXT"), "Pump \xE4");
  Oeffne(u"A.TXT");
  EXPECT_EQ(U8(Text()), "Pump \xC3\xA4");
  EXPECT_FALSE(m_pView->IsUnicode());
  ASSERT_TRUE(m_pView->Save(FALSE));
  EXPECT_EQ(Lies(Schreibpfad(u"A.TXT")), "Pump \xE4");
  // An empty text saves an empty file.
  m_pView->GetTextField()->SetWindowText(u"");
  ASSERT_TRUE(m_pView->Save(FALSE));
  // This also proves that the file exists, since a missing one would give the marker text.
  EXPECT_EQ(Lies(Schreibpfad(u"A.TXT")), "");
}

TEST_F(ListenWndTest, SavingUnderANewNameAsksForItAndACancelledDialogWritesNothing) {
  // Without a file path even the plain save asks; Cancel writes nothing.
  m_pView->GetTextField()->SetWindowText(u"Shift");
  {
    // The dialog is modal, so its operator has to be in place before Save is called. The script
    // acts from inside the dialog's own message loop.
    Script script({[] { ::SendMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0); }});
    EXPECT_FALSE(m_pView->Save(FALSE));
  }
  // A cancelled save must also give up the busy state.
  EXPECT_FALSE(m_pView->IsBusy());
  Schreibe(Lesepfad(u"OLD.TXT"), "old");
  Oeffne(u"OLD.TXT");
  m_pView->GetTextField()->SetWindowText(u"new");
  CString vorgeschlagen;
  {
    Script script({[&] {
      const HWND hDialog = ::GetActiveWindow();
      char16_t sz[64] = {};
      ::GetDlgItemText(hDialog, IDC_SAVE_TXT_BASE, sz, 64);
      // The proposed name is taken before the script overwrites it. It is compared after the
      // dialog has closed.
      vorgeschlagen = sz;
      ::SetDlgItemText(hDialog, IDC_SAVE_TXT_BASE, u"Night");
      ::SendMessage(hDialog, WM_COMMAND, IDOK, 0);
    }});
    // This command asks for a name although the file already has a path, unlike the plain save.
    m_pView->SendMessage(WM_COMMAND, 53518, 0);
  }
  EXPECT_EQ(vorgeschlagen, CString(u"OLD")) << "the file's name is proposed";
  // The operator typed only Night; the extension was added by the save.
  EXPECT_EQ(Lies(Schreibpfad(u"Night.TXT")), "new");
  EXPECT_EQ(Lies(Lesepfad(u"OLD.TXT")), "old");
}

TEST_F(ListenWndTest, ThePrintCommandPrintsTheTextOnTheDefaultPrinter) {
  // Set before the print command, which prints into this folder, and removed again so that the
  // setting doesn't reach later tests.
  setenv("VYN_PRINTER_FOLDER", m_temp.at("printer").c_str(), 1);
  Schreibe(Lesepfad(u"P.TXT"), "first\r\nsecond\r\n");
  Oeffne(u"P.TXT");
  m_pView->SendMessage(WM_COMMAND, 10004, 0);
  unsetenv("VYN_PRINTER_FOLDER");
  // The extension is appended to the whole file name, so P.TXT becomes P.TXT.pdf.
  EXPECT_TRUE(std::filesystem::exists(m_temp.at("printer/P.TXT.pdf")));
}

TEST_F(ListenWndTest, AFileAbove65535BytesShowsItsBeginningAfterTheMessage) {
  // One byte per character makes the cut easy to count: of 70000 characters 65535 are shown and
  // 4465 dropped.
  Schreibe(Lesepfad(u"BIG.TXT"), std::string(70000, 'x'));
  // The message box blocks the opening call, so the operator that presses Return must exist first.
  msgbox_test::Operator op(u"QRF or TXT file too large for list window. Only the first 32kB are displayed!!", nullptr,
                           msgbox_test::PressKey(VK_RETURN));
  Oeffne(u"BIG.TXT");
  EXPECT_TRUE(op.found());
  EXPECT_EQ(Text().GetLength(), 65535);
}

TEST_F(ListenWndTest, AMissingFileShowsItsMessageInTheFieldAndAnotherFilterEmptiesIt) {
  msgbox_test::Operator op(u"File does not exist!", nullptr, msgbox_test::PressKey(VK_RETURN));
  Oeffne(u"NONE.TXT");
  EXPECT_TRUE(op.found());
  EXPECT_EQ(Text(), CString(u"File does not exist!"));
  // A plain screen filter names no list file, so the message text left in the field has to go.
  CBildFilter anderer;
  m_pView->SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&anderer));
  EXPECT_EQ(Text(), CString(u""));
}

TEST_F(ListenWndTest, AScreenSwitchMadeFromTheNotepadCarriesItsFileAndReadOnlyState) {
  // The file has to exist, or a message box would open that nothing here answers.
  Schreibe(Lesepfad(u"R.TXT"), "x");
  CListenFilter filter;
  filter.m_strFileName = u"R.TXT";
  filter.m_byIsReadOnly = 1;
  m_pView->SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&filter));
  CFktBild funktion;
  EXPECT_TRUE(m_pView->GetBildFkt(&funktion));
  // The cast proves that the function carries a real notepad filter and not just some screen
  // filter.
  auto* pKopie = dynamic_cast<CListenFilter*>(funktion.GetFilter());
  ASSERT_NE(pKopie, nullptr);
  EXPECT_EQ(pKopie->m_strFileName, CString(u"R.TXT"));
  EXPECT_EQ(pKopie->m_byIsReadOnly, 1);
}
