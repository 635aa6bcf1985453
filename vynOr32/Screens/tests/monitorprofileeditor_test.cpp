// The monitor profile editor on the headless display: the name and count rules, the profile
// list's commands, and Monitor.mon as confirming writes it (and keeps it when writing fails).
#include "vynor/Screens/MonitorProfileEditor.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../../Sollwert/tests/DialogScript.h"
#include "ScreensTesting.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/ScreensTexts.h"

using namespace projekt_test;
using namespace screens_test;

namespace {

void SetText(HWND hDlg, int nId, const char16_t* pszText) { ::SetDlgItemText(hDlg, nId, pszText); }
// SendMessage returns after the handler has run, so a test can check the effect on its next line.
// Setting a check mark or a selection by message does not notify the dialog, which is why tests
// call this afterwards.
void Command(HWND hDlg, int nId) {
  ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, nId)));
}

// Runs the dialog; each step runs inside it, the last confirms or cancels.
template <class D>
INT_PTR RunModal(D& dlg, std::vector<std::function<void()>> steps) {
  // DoModal blocks until the dialog closes, so the script has to exist before the call in order to
  // run its steps from inside. The last step must close the dialog, or the call would not return.
  sollwert_test::Script script(std::move(steps));
  return dlg.DoModal();
}

// Presses OK while the box with the text answers itself from another thread; TRUE when the box
// came and the dialog stayed.
bool OkIsRefusedWith(HWND hDlg, const char16_t* pszText) {
  // The operator must be waiting before OK is sent: the send does not come back until the message
  // box is closed, so this thread cannot answer the box itself.
  msgbox_test::Operator refusal(pszText, nullptr, msgbox_test::ClickButton(IDOK));
  ::SendMessage(hDlg, WM_COMMAND, IDOK, 0);
  return refusal.found() && ::IsWindow(hDlg);
}

class ProfileEditorTest : public ::testing::Test {
 protected:
  // Confirming the sheet loads a profile into the shared monitor administration. Its former state
  // is therefore copied here, before the project is made, and put back in the destructor so that
  // later tests start from it.
  ProfileEditorTest() : m_saved(GetMonitorAdmin()), m_projekt(MakeProject(m_root)) {
    // This size differs from the desktops that WriteTwoProfiles stores, so a test can tell which
    // of the two ended up in the result.
    m_projekt->SetScreenRect(CRect(0, 0, 800, 480));
  }
  ~ProfileEditorTest() override { GetMonitorAdmin() = m_saved; }

  std::string FilePath() const { return m_root.File(m_demo, "Monitor.mon"); }
  // Two profiles of two monitors and three virtual screens, each with its own desktop.
  void WriteTwoProfiles() {
    const Bytes bytes = Stored([&](CArchive& ar) {
      // The values are the leading 1, two profiles, two monitors and three virtual screens. The
      // SHORT type matters because the archive writes as many bytes as the type has. The last two
      // must match the counts set and passed to WriteProfile below.
      ar << SHORT{1} << SHORT{2} << SHORT{2} << SHORT{3};
      for (const char16_t* pszName : {u"Standard", u"Night"}) {
        CMonitorAdmin profile;
        profile.m_strName = pszName;
        // The desktop is set before the monitor count because an added monitor takes its rectangle
        // from it. That is why M_01 of "Standard" later shows 0/0/1024/768.
        profile.m_rcDesktop.SetRect(0, 0, pszName[0] == u'S' ? 1024 : 640, 768);
        profile.SetMonitorCount(2);
        profile.SetVirtualScreenCount(3);
        profile.WriteProfile(ar, 2, 3);
      }
    });
    WriteFile(FilePath(), bytes);
  }
  // The header and the profiles of the file as it lies.
  std::vector<CMonitorAdmin> ReadBack(std::vector<SHORT>& header) {
    std::vector<CMonitorAdmin> profiles;
    Loaded(ReadFile(FilePath()), [&](CArchive& ar) {
      // The header goes back to the caller as well: element 1 is the number of profiles, and
      // elements 2 and 3 are the counts that ReadProfile needs to know where a profile ends.
      header.assign(4, 0);
      for (SHORT& n : header) ar >> n;
      for (SHORT i = 0; i < header[1]; ++i) {
        profiles.emplace_back();
        profiles.back().ReadProfile(ar, header[2], header[3]);
      }
    });
    return profiles;
  }

  Display m_display;
  MainSizeScope m_size;
  CMonitorAdmin m_saved;
  RTRoot m_root;
  CDemoProject m_demo = RTRoot::Demo();
  RTRoot::ProjektRT m_projekt;
};

}  // namespace

TEST(NameDlg, ANameIsRefusedWhenEmptyTakenOrAnotherElementsDefaultName) {
  const std::vector<CString> taken = {u"V_00", u"Hall"};
  struct Case {
    const char16_t* pszName;
    UINT nRefusal;
  };
  // The element under test has the letter V and index 3. The reserved form is that letter, an
  // underscore and two digits, so "V_7x" and "VX07" fall outside it. "V_00" is both taken and
  // another element's default name, and it is reported as taken, so that check comes first.
  const Case cases[] = {
      {u"V_03", 0},  // its own default name
      {u"V_07", IDS_MP_NAME_RESERVED},
      {u"V_7x", 0},
      {u"VX07", 0},
      {u"M_07", 0},  // another letter's form
      {u"", IDS_MZ_CHOOSE},
      {u"Hall", IDS_MP_NAME_TAKEN},
      {u"V_00", IDS_MP_NAME_TAKEN},
  };
  for (const Case& c : cases) EXPECT_EQ(CNameDlg::CheckName(c.pszName, taken, u'V', 3), c.nRefusal) << Utf8(c.pszName);
  EXPECT_EQ(CNameDlg::CheckName(u"V_07", taken, 0, 3), 0u) << "without a letter there is no reserved form";
}

TEST_F(ProfileEditorTest, TheNameDialogRefusesAnotherDefaultNameAndTakesItsOwn) {
  CNameDlg dlg(IDS_MP_SCREEN_NAME, nullptr);
  // Letter and index have to be set before the dialog runs, because OK checks the entered name
  // against them.
  dlg.m_cLetter = u'V';
  dlg.m_nIndex = 3;
  bool bRefused = false;
  CString caption;
  // The caption is fetched in the first step, while the window exists, and compared after the
  // dialog has closed. The refused OK leaves the dialog open, which is what lets the second step
  // enter the allowed name.
  EXPECT_EQ(RunModal(dlg, {[&] {
                             CWnd::FromHandle(dlg.m_hWnd)->GetWindowText(caption);
                             SetText(dlg.m_hWnd, IDC_MP_EDIT_1, u"V_07");
                             bRefused =
                                 OkIsRefusedWith(dlg.m_hWnd, u"This name is the default name of another element!");
                           },
                           [&] {
                             SetText(dlg.m_hWnd, IDC_MP_EDIT_1, u"V_03");
                             ::SendMessage(dlg.m_hWnd, WM_COMMAND, IDOK, 0);
                           }}),
            IDOK);
  EXPECT_TRUE(bRefused);
  EXPECT_EQ(caption, u"Virtual screen name");
  EXPECT_EQ(dlg.m_strName, u"V_03");
}

TEST_F(ProfileEditorTest, TheCountDialogTakesNoCountBelowOne) {
  CCountDlg dlg(nullptr);
  // Starts from a valid count that is neither of the numbers entered, so the 5 checked at the end
  // can only come from the second input.
  dlg.m_nCount = 2;
  bool bRefused = false;
  EXPECT_EQ(RunModal(dlg, {[&] {
                             SetText(dlg.m_hWnd, IDC_MP_EDIT_1, u"0");
                             bRefused = OkIsRefusedWith(dlg.m_hWnd, u"Please enter an integer between 1 and 100.");
                           },
                           [&] {
                             SetText(dlg.m_hWnd, IDC_MP_EDIT_1, u"5");
                             ::SendMessage(dlg.m_hWnd, WM_COMMAND, IDOK, 0);
                           }}),
            IDOK);
  EXPECT_TRUE(bRefused);
  EXPECT_EQ(dlg.m_nCount, 5);
}

TEST_F(ProfileEditorTest, DeletingStopsAtTheLastProfileAndConfirmingWritesTheFileAndLoadsTheChosenProfile) {
  WriteTwoProfiles();
  CMonitorAdminSheet sheet(m_projekt.get(), nullptr);
  CMonitorProfilesPage& page = sheet.GetProfilesPage();
  ASSERT_EQ(page.GetProfilePages().size(), 2u);
  EXPECT_EQ(page.GetDesktop(), CRect(0, 0, 800, 480)) << "the project's screen rectangle wins";
  // Results are collected inside the step and compared once the sheet has closed.
  std::vector<int> counts;
  EXPECT_EQ(
      RunModal(sheet, {[&] {
                 HWND hPage = page.m_hWnd;
                 // Looks up a row by its text and selects it. The start index -1 searches the list
                 // from the top. The messages are parameters because the list box and the combo
                 // box have different ones. A text that is not found gives -1, which clears the
                 // selection.
                 const auto select = [&](int nId, UINT nFind, UINT nSelect, const char16_t* pszText) {
                   const LRESULT n = ::SendDlgItemMessage(hPage, nId, nFind, static_cast<WPARAM>(-1),
                                                          reinterpret_cast<LPARAM>(pszText));
                   ::SendDlgItemMessage(hPage, nId, nSelect, static_cast<WPARAM>(n), 0);
                 };
                 select(IDC_MP_LIST_A, LB_FINDSTRINGEXACT, LB_SETCURSEL, u"Night");
                 // The first deletion takes the list from two rows to one. The second, on
                 // "Standard", has to leave that row in place, so the counts are 1 and 1. The
                 // sheet then has two pages, the profile list and the remaining profile.
                 Command(hPage, IDC_MP_DELETE);
                 counts.push_back(static_cast<int>(::SendDlgItemMessage(hPage, IDC_MP_LIST_A, LB_GETCOUNT, 0, 0)));
                 select(IDC_MP_LIST_A, LB_FINDSTRINGEXACT, LB_SETCURSEL, u"Standard");
                 Command(hPage, IDC_MP_DELETE);
                 counts.push_back(static_cast<int>(::SendDlgItemMessage(hPage, IDC_MP_LIST_A, LB_GETCOUNT, 0, 0)));
                 counts.push_back(sheet.GetPageCount());
                 // This choice decides which profile the shared administration holds after OK, as
                 // checked at the end.
                 select(IDC_MP_CHOSEN, CB_FINDSTRINGEXACT, CB_SETCURSEL, u"Standard");
                 sheet.PressButton(PSBTN_OK);
               }}),
      IDOK);
  EXPECT_EQ(counts, (std::vector<int>{1, 1, 2}));

  std::vector<SHORT> header;
  const std::vector<CMonitorAdmin> profiles = ReadBack(header);
  // The profile count fell from 2 to 1, while the two monitors and three virtual screens per
  // profile remain.
  EXPECT_EQ(header, (std::vector<SHORT>{1, 1, 2, 3}));
  ASSERT_EQ(profiles.size(), 1u);
  EXPECT_EQ(profiles[0].m_strName, u"Standard");
  EXPECT_EQ(profiles[0].m_rcDesktop, CRect(0, 0, 800, 480));
  // Writing goes through a file with this suffix, which must be gone after success.
  EXPECT_FALSE(std::filesystem::exists(FilePath() + "_tmp"));
  EXPECT_EQ(GetMonitorAdmin().m_strName, u"Standard");
  EXPECT_EQ(GetMonitorAdmin().m_aVirtualScreens.size(), 3u);
}

TEST_F(ProfileEditorTest, EveryProfileGetsTheSameDesktopAndAFailedWriteKeepsTheFile) {
  WriteTwoProfiles();
  CMonitorAdminSheet sheet(m_projekt.get(), nullptr);
  CMonitorProfilesPage& page = sheet.GetProfilesPage();
  // The pages hold their data from construction on, so the file can be written without showing the
  // sheet.
  ASSERT_TRUE(page.WriteMonitorFile());
  std::vector<SHORT> header;
  const std::vector<CMonitorAdmin> profiles = ReadBack(header);
  EXPECT_EQ(header, (std::vector<SHORT>{1, 2, 2, 3}));
  ASSERT_EQ(profiles.size(), 2u);
  // The stored widths of 1024 and 640 are both replaced by the project's screen rectangle, for
  // there is one desktop for all profiles.
  for (const CMonitorAdmin& profile : profiles) EXPECT_EQ(profile.m_rcDesktop, CRect(0, 0, 800, 480));

  // The temporary file cannot be made: the error is shown and the file stays as it was.
  const Bytes before = ReadFile(FilePath());
  // A directory under the temporary file's name makes it impossible to create that file, which
  // brings about the failure without touching Monitor.mon.
  std::filesystem::create_directory(FilePath() + "_tmp");
  CString path;
  // The message shows the path as the project forms it, which need not be spelled like FilePath(),
  // so the expected text is built by the same call.
  m_projekt->MakeFilePath(path, nullptr, CMonitorAdmin::MonitorFilePath());
  // Created before the write, since WriteMonitorFile waits in the error box until another thread
  // closes it.
  msgbox_test::Operator error(u"Error writing the file '" + std::u16string(path.GetString()) + u"'!", nullptr,
                              msgbox_test::ClickButton(IDOK));
  EXPECT_FALSE(page.WriteMonitorFile());
  EXPECT_TRUE(error.found());
  EXPECT_EQ(ReadFile(FilePath()), before);
}

TEST_F(ProfileEditorTest, AFileThatCannotBeReadGivesOneDefaultProfile) {
  // Three bytes end in the middle of the header's second word, so not even the number of profiles
  // can be read.
  WriteFile(FilePath(), Bytes{0x01, 0x00, 0x02});
  CMonitorAdminSheet sheet(m_projekt.get(), nullptr);
  const auto& pages = sheet.GetProfilesPage().GetProfilePages();
  ASSERT_EQ(pages.size(), 1u);
  // The name differs from the "<temp>" that a failed ReadMonitorFile leaves behind: the editor
  // gives its substitute profile a proper name.
  EXPECT_EQ(pages[0]->GetProfile().m_strName, u"Standard");
  EXPECT_EQ(pages[0]->GetProfile().m_aMonitors.size(), 1u);
  EXPECT_EQ(pages[0]->GetProfile().m_aVirtualScreens.size(), 1u);
  EXPECT_EQ(sheet.GetPageCount(), 2);
}

namespace {

// The row travels in wParam and the column in the item. The control copies the text into the
// buffer here, at most 64 characters with the terminator, so longer cells come back cut.
std::string ListText(HWND hList, int nRow, int nColumn) {
  char16_t buffer[64] = {};
  LVITEM item{};
  item.iSubItem = nColumn;
  item.pszText = buffer;
  item.cchTextMax = 64;
  ::SendMessage(hList, LVM_GETITEMTEXT, static_cast<WPARAM>(nRow), reinterpret_cast<LPARAM>(&item));
  return Utf8(CString(buffer));
}

void SelectRow(HWND hList, int nRow) {
  LVITEM item{};
  // The mask names the bits that may change and the state gives their new values, so both need the
  // two flags for the row to become selected and focused.
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessage(hList, LVM_SETITEMSTATE, static_cast<WPARAM>(nRow), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

TEST_F(ProfileEditorTest, AMonitorEditedToUseAnotherMonitorsWindowShowsAndStoresThat) {
  WriteTwoProfiles();
  CMonitorAdminSheet sheet(m_projekt.get(), nullptr);
  // The first page belongs to "Standard", the order of the file. The reference is taken before the
  // sheet runs, but its window is used only in the second step, after the first has made the page
  // active.
  CMonitorProfilePage& profile = *sheet.GetProfilesPage().GetProfilePages()[0];
  std::vector<std::string> before, after;
  bool bFitEnables = false, bRectLocked = false;
  EXPECT_EQ(RunModal(sheet, {[&] { sheet.SetActivePage(&profile); },
                             [&] {
                               HWND hPage = profile.m_hWnd;
                               HWND hMonitors = ::GetDlgItem(hPage, IDC_MP_LIST_A);
                               for (int nColumn = 0; nColumn < 4; ++nColumn)
                                 before.push_back(ListText(hMonitors, 1, nColumn));
                               ::CheckDlgButton(hPage, IDC_MP_CHECK_1, BST_CHECKED);
                               // CheckDlgButton changes the mark alone; this notification makes
                               // the page react and enable the two dependent boxes.
                               Command(hPage, IDC_MP_CHECK_1);
                               bFitEnables = ::IsWindowEnabled(::GetDlgItem(hPage, IDC_MP_CHECK_6)) &&
                                             ::IsWindowEnabled(::GetDlgItem(hPage, IDC_MP_CHECK_7));
                               // The edit command works on the selected row, so M_01 has to be
                               // selected before it is sent.
                               SelectRow(hMonitors, 1);
                               // The monitor dialog, answered from another thread.
                               msgbox_test::Operator editor(u"Uses the window of:", nullptr, [&](HWND hDlg) {
                                 ::SendDlgItemMessage(hDlg, IDC_MP_CHECK_1, BM_SETCHECK, BST_CHECKED, 0);
                                 ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDC_MP_CHECK_1, BN_CLICKED),
                                               reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, IDC_MP_CHECK_1)));
                                 // Read on the operator's thread while the monitor dialog is open,
                                 // after the click has been handled. A monitor that uses another's
                                 // window has no rectangle of its own to enter.
                                 bRectLocked = !::IsWindowEnabled(::GetDlgItem(hDlg, IDC_MP_EDIT_1));
                                 ::SendDlgItemMessage(hDlg, IDC_MP_CHOSEN, CB_SETCURSEL, 0, 0);
                                 ::SendMessage(hDlg, WM_COMMAND, IDOK, 0);
                               });
                               // This command opens the monitor dialog and returns when the
                               // operator has closed it, so the rows read below already show the
                               // change.
                               Command(hPage, IDC_MP_MONITOR_COUNT);
                               EXPECT_TRUE(editor.found());
                               for (int nColumn = 0; nColumn < 4; ++nColumn)
                                 after.push_back(ListText(hMonitors, 1, nColumn));
                               sheet.PressButton(PSBTN_OK);
                             }}),
            IDOK);
  EXPECT_EQ(before, (std::vector<std::string>{"M_01", "0/0/1024/768", "...", "Yes"}));
  // The two middle columns swap roles: the rectangle gives way to dots, and the column that held
  // dots names the monitor whose window is used.
  EXPECT_EQ(after, (std::vector<std::string>{"M_01", "...", "M_00", "Yes"}));
  EXPECT_TRUE(bFitEnables);
  EXPECT_TRUE(bRectLocked);
  std::vector<SHORT> header;
  const std::vector<CMonitorAdmin> profiles = ReadBack(header);
  ASSERT_EQ(profiles.size(), 2u);
  // Entry 0 of the choice was M_00, whose id is 256, and the id is what gets stored.
  EXPECT_EQ(profiles[0].m_aMonitors[1].nSharesWith, 256);
  EXPECT_EQ(profiles[0].m_bFitToDevice, 1);
  EXPECT_EQ(profiles[1].m_aMonitors[1].nSharesWith, -1) << "the other profile keeps its monitor";
}
