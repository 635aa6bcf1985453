// The runtime profile dialogs: the name check, the buttons each user may press, the sorts of the
// list and its keys.
#include "vynor/Users/RTProfileDlg.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "UserDialogTesting.h"
#include "vynor/Users/RTProfileManager.h"
#include "vynor/Users/UsersTexts.h"

namespace {

using users_test::Steps;

// Opens the real dialog on profiles stored in a temporary project. Open and Choose bring it to a
// user and a folder, and Buttons and Rows turn what the window shows into values that compare in
// one step. The manager's own dialog, used by the last test, is a separate one.
class RTProfileDlgTest : public users_test::UserDialogTest {
 protected:
  void SetUp() override {
    UserDialogTest::SetUp();
    m_projekt->SetScreenRect(CRect(0, 0, 800, 600));
  }
  void TearDown() override {
    // Only tests that went through Open have a window here. It is destroyed before the base takes
    // its setup down, although the dialog object lives until the fixture goes.
    if (m_dlg.m_hWnd != nullptr) m_dlg.DestroyWindow();
    UserDialogTest::TearDown();
  }
  void Save(const char16_t* pszUser, const char16_t* pszName) {
    CPictureDataList none;
    ASSERT_TRUE(m_profiles.SaveProfile(pszUser, pszName, &none, TRUE));
  }
  void Open(const char16_t* pszLogged) {
    // The window is created once and then refilled for each login, so tests that call this
    // repeatedly also check that nothing of the previous user remains.
    if (m_dlg.m_hWnd == nullptr) {
      ASSERT_TRUE(m_dlg.CreateTranslated(nullptr));
    }
    m_dlg.Refill(pszLogged);
  }
  // Selects the first entry that begins with the text, searching from the top because of the -1. A
  // selection made by message sends the dialog no change notification, so the profile list has to
  // be refilled by hand.
  void Choose(const char16_t* pszUserText) {
    ::SendMessage(::GetDlgItem(m_dlg.m_hWnd, IDC_RTPROFILE_USER), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                  reinterpret_cast<LPARAM>(pszUserText));
    m_dlg.FillProfileList();
  }
  // Gives one digit per button in the order save, load, rename, delete, copy, close. "010001"
  // means that only load and close can be pressed.
  std::string Buttons() {
    std::string states;
    for (int nId : {IDC_RTPROFILE_SAVE, IDC_RTPROFILE_LOAD, IDC_RTPROFILE_RENAME, IDC_RTPROFILE_DELETE,
                    IDC_RTPROFILE_COPY, IDC_RTPROFILE_CLOSE})
      states += ::IsWindowEnabled(::GetDlgItem(m_dlg.m_hWnd, nId)) ? '1' : '0';
    return states;
  }
  // Reads the rows in the order in which they are shown, which is what the sorting test compares.
  std::vector<CString> Rows() {
    std::vector<CString> rows;
    const int nCount = static_cast<int>(::SendMessage(::GetDlgItem(m_dlg.m_hWnd, IDC_RTPROFILE_LIST), LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < nCount; ++i) rows.push_back(m_dlg.GetRowName(i));
    return rows;
  }

  // Declared before the dialog that is built on it, so it is constructed first and destroyed last.
  CRTProfileManager m_profiles{m_projekt.get()};
  CRTProfileDlg m_dlg{m_projekt.get(), m_profiles};
};

TEST_F(RTProfileDlgTest, TheNameDialogRefusesTheElevenCharactersAndAnEmptyName) {
  const CString kShown =
      u"The entered name contains the invalid character: '.'.\nPlease do not use one of the following characters: "
      u"/\\:*?\"<>|";
  struct Fall {
    const char16_t* typed;
    bool bAccepted;
    // -1 stands for a row without a message box, which is the accepted name and also the empty
    // one.
    int nSelected;  // the refused character's position
  } const faelle[] = {
      {u"Shift:1", true, -1}, {u"Shift.1", false, 5}, {u"", false, -1},  {u"a\\b", false, 1}, {u"a/b", false, 1},
      {u"*", false, 0},       {u"a?", false, 1},      {u"\"", false, 0}, {u"'", false, 0},    {u"<", false, 0},
      {u">", false, 0},       {u"!", false, 0},       {u"|", false, 0},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(fall.typed));
    // Serves as the proposal and as the output: the dialog shows it at the start and replaces it
    // only when a name is accepted.
    CString name = u"DEFAULT";
    CRTProfileNameDlg dlg(m_projekt.get(), name, nullptr);
    CString proposed;
    // Set only by the last step, which finds the dialog still open when OK was refused. With an
    // accepted name it has to stay false.
    bool bOpen = false;
    std::u16string box;
    DWORD dwSelection = 0;
    Steps steps({[&] {
                   // Fetched before the field is overwritten, since it checks the text the dialog
                   // opened with.
                   dlg.GetDlgItemText(IDC_RTPROFILE_NAME, proposed);
                   dlg.SetDlgItemText(IDC_RTPROFILE_NAME, fall.typed);
                   dlg.SendMessage(WM_COMMAND, IDOK, 0);
                 },
                 [&] {
                   // The refused character is selected while its message is shown.
                   dwSelection = static_cast<DWORD>(::SendDlgItemMessage(dlg.m_hWnd, IDC_RTPROFILE_NAME, EM_GETSEL, 0, 0));
                   box = users_test::AnswerBox(dlg.m_hWnd);
                 },
                 [&] {
                   bOpen = true;
                   // A refused name keeps the modal dialog running, so it has to be ended here for
                   // DoModal to return. That is where the IDCANCEL of the refused rows comes from.
                   dlg.EndDialog(IDCANCEL);
                 }});
    const INT_PTR nResult = dlg.DoModal();
    EXPECT_EQ(proposed, CString(u"DEFAULT"));
    EXPECT_EQ(nResult, fall.bAccepted ? IDOK : IDCANCEL);
    EXPECT_EQ(bOpen, !fall.bAccepted);
    EXPECT_EQ(name, CString(fall.bAccepted ? fall.typed : u"DEFAULT"));
    if (fall.nSelected >= 0) {
      // EM_GETSEL returns the start in the low word and the position after the end in the high
      // word. For "Shift.1" the dot is at 5, so the words are 5 and 6: exactly one character is
      // selected.
      EXPECT_EQ(LOWORD(dwSelection), fall.nSelected);
      EXPECT_EQ(HIWORD(dwSelection), fall.nSelected + 1);
      EXPECT_NE(box.find(u"The entered name contains the invalid character: '"), std::u16string::npos);
    } else {
      // An empty name is refused without a word: the dialog stays open, but no box appears.
      EXPECT_EQ(box, u"");
    }
    // The full text is compared for this row alone, because the character found is part of the
    // message and the expected text names the dot.
    if (CString(fall.typed) == u"Shift.1") {
      EXPECT_NE(box.find(kShown.GetString()), std::u16string::npos) << vyn::Utf16ToUtf8(box);
    }
  }
}

TEST_F(RTProfileDlgTest, TheButtonsFollowTheSelectedUserTheRowAndTheAccessLevel) {
  Save(u"0000", u"DEFAULT");
  Save(u"0001", u"Shift");
  Save(u"0002", u"Admin");
  struct Fall {
    const char16_t* logged;
    const char16_t* chosen;
    // -1 means that no row is selected. -2 is expected to act the same: the administrator may then
    // only close, even on the system's folder.
    int nRow;
    const char* buttons;  // save, load, rename, delete, copy, close
  } const faelle[] = {
      {u"0001", u"0000 (SYSTEM)", -1, "000001"},
      {u"0001", u"0000 (SYSTEM)", 0, "010001"},  // the system's profiles only load
      {u"0001", u"0001 (Olga)", -1, "100001"},
      {u"0001", u"0001 (Olga)", 0, "111101"},
      {u"0002", u"0001 (Olga)", 0, "111111"},    // the administrator copies another's profile
      {u"0002", u"0000 (SYSTEM)", 0, "111101"},  // but not the system's own
      {u"0002", u"0000 (SYSTEM)", -2, "000001"},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(testing::Message() << vyn::Utf16ToUtf8(fall.logged) << " " << vyn::Utf16ToUtf8(fall.chosen) << " "
                                    << fall.nRow);
    Open(fall.logged);
    Choose(fall.chosen);
    // The entries show the number with the name behind it, and only the first four characters are
    // the user: "0001 (Olga)" gives "0001".
    EXPECT_EQ(m_dlg.GetSelectedUser(), CString(CString(fall.chosen).Left(4)));
    // The row is passed in directly, so no selection has to be made in the list control.
    m_dlg.UpdateButtons(fall.nRow);
    EXPECT_EQ(Buttons(), fall.buttons);
  }
  // A non-administrator sees his own folder and the system's, not the administrator's.
  Open(u"0001");
  EXPECT_EQ(::SendDlgItemMessage(m_dlg.m_hWnd, IDC_RTPROFILE_USER, CB_GETCOUNT, 0, 0), 2);
  CString logged;
  m_dlg.GetDlgItemText(IDC_RTPROFILE_LOGGED, logged);
  EXPECT_EQ(logged, CString(u"0001 (Olga)"));
  // The previous run had chosen the system's folder. Refilling for 0001 moves the choice to his
  // own folder, hence "Shift" and not "DEFAULT".
  EXPECT_EQ(Rows(), std::vector<CString>{u"Shift"});
  Open(u"0002");
  EXPECT_EQ(::SendDlgItemMessage(m_dlg.m_hWnd, IDC_RTPROFILE_USER, CB_GETCOUNT, 0, 0), 3);
  // The rows carry the profile image of the language library.
  auto hImages = reinterpret_cast<HIMAGELIST>(
      ::SendDlgItemMessage(m_dlg.m_hWnd, IDC_RTPROFILE_LIST, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
  // Must hold before the image list is asked for its count and size.
  ASSERT_NE(hImages, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(hImages), 1);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(hImages, &cx, &cy);
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 16);
}

TEST_F(RTProfileDlgTest, TheDateColumnSortsOneWayThenTheOtherAndTiesCompareEqual) {
  CFileStatus early, late, same;
  early.m_mtime = CTime(2026, 1, 1, 8, 0, 0);
  late.m_mtime = CTime(2026, 1, 2, 8, 0, 0);
  same.m_mtime = early.m_mtime;
  // With TRUE the later file counts as greater, so the older one comes first; FALSE turns the sign
  // round.
  EXPECT_EQ(CRTProfileDlg::CompareItems(late, early, 1, TRUE), 1);
  EXPECT_EQ(CRTProfileDlg::CompareItems(early, late, 1, TRUE), -1);
  EXPECT_EQ(CRTProfileDlg::CompareItems(late, early, 1, FALSE), -1);
  // Equal times give 0 in both directions. A comparison that answered 1 or -1 for equal items
  // would contradict itself when they are swapped, which a sort cannot cope with.
  EXPECT_EQ(CRTProfileDlg::CompareItems(early, same, 1, TRUE), 0);
  EXPECT_EQ(CRTProfileDlg::CompareItems(same, early, 1, FALSE), 0);
  // 13 is the 12 characters of the path plus the closing zero, which has to be copied because the
  // target is a plain array.
  std::char_traits<char16_t>::copy(early.m_szFullName, u"\\a\\shift.rtp", 13);
  std::char_traits<char16_t>::copy(late.m_szFullName, u"\\a\\SHIFT.rtp", 13);
  // The names differ only in case and compare as equal.
  EXPECT_EQ(CRTProfileDlg::CompareItems(early, late, 0, TRUE), 0);

  Save(u"0001", u"Alpha");
  Save(u"0001", u"Beta");
  Save(u"0001", u"Gamma");
  // Sets the file's time back by the given hours, so a larger number is an older file: Beta is the
  // oldest, Alpha the newest. This has to happen before the dialog is opened and reads the times.
  const auto stamp = [&](const char16_t* pszName, int nHours) {
    std::filesystem::last_write_time(vyn::MapPath(m_profiles.ProfilePath(u"0001", pszName).GetString()),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(nHours));
  };
  stamp(u"Alpha", 1);
  stamp(u"Beta", 30);
  stamp(u"Gamma", 10);
  Open(u"0001");
  m_dlg.SortByColumn(1);  // the date column starts clear: the first click sorts the later first
  // The oldest file comes first: 30 hours, then 10, then 1. The second click on the same column
  // gives the exact reverse.
  EXPECT_EQ(Rows(), (std::vector<CString>{u"Beta", u"Gamma", u"Alpha"}));
  m_dlg.SortByColumn(1);
  EXPECT_EQ(Rows(), (std::vector<CString>{u"Alpha", u"Gamma", u"Beta"}));
  m_dlg.SortByColumn(0);  // the name column was cleared by the date's click
  EXPECT_EQ(Rows(), (std::vector<CString>{u"Alpha", u"Beta", u"Gamma"}));
}

TEST_F(RTProfileDlgTest, EscapeHidesTheDialogAndTheManagerShowsItAgain) {
  m_profiles.ShowDialog();
  CRTProfileDlg* pDlg = m_profiles.GetDialog();
  ASSERT_NE(pDlg, nullptr);
  EXPECT_TRUE(::IsWindowVisible(pDlg->m_hWnd));
  // The key message is built by hand and given straight to the dialog. TRUE as the answer says
  // that the dialog has consumed it, so it would not be dispatched any further.
  MSG msg{pDlg->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  EXPECT_TRUE(pDlg->PreTranslateMessage(&msg));
  EXPECT_FALSE(::IsWindowVisible(pDlg->m_hWnd));
  m_profiles.ShowDialog();
  // The same object comes back, because Escape only hid the window. The manager keeps its dialog
  // and shows it again instead of making a second one.
  EXPECT_EQ(m_profiles.GetDialog(), pDlg);
  EXPECT_TRUE(::IsWindowVisible(pDlg->m_hWnd));
}

}  // namespace
