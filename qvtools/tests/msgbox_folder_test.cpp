// The folder dialog on the shell's browser: what it preselects, what it returns, the texts it
// puts on the browser, and the progress windows it hides; answered by injected input.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "../../platform/tests/uiwin_test_util.h"
#include "MsgBoxTesting.h"
#include "QvTempFolder.h"
#include "platform/afx_string.h"
#include "platform/ui_display.h"
#include "platform/ui_treeview.h"
#include "qvtools/BrowseFolderDialog.h"
#include "qvtools/QV_Progress.h"

namespace {

using msgbox_test::ClickButton;
using msgbox_test::Operator;
using msgbox_test::Text;

// The tests hand this text both to the dialog and to the Operator that looks for the browser. In
// the caption test the browser is found by it although the window's caption is a different text.
constexpr char16_t kTitle[] = u"Where are the recipes?";

// The text of the browser tree's selected item.
std::u16string SelectedFolder(HWND browser) {
  HWND tree = GetDlgItem(browser, vyn::kBrowseTreeId);
  // TVGN_CARET asks for the selected item, and the answer is 0 when nothing is selected.
  const LPARAM item = SendMessage(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
  char16_t text[MAX_PATH] = {};
  TVITEMW tv{};
  tv.mask = TVIF_TEXT;
  tv.hItem = reinterpret_cast<HTREEITEM>(item);
  tv.pszText = text;
  tv.cchTextMax = MAX_PATH;
  // A missing selection and a failed text query both give "(none)", which matches none of the test
  // folders, so a comparison fails with a readable value instead of an empty one.
  if (!item || !SendMessage(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return u"(none)";
  return text;
}

std::u16string Status(HWND browser) { return Text(GetDlgItem(browser, vyn::kBrowseStatusId)); }

// A dialog that also has a selection folder when it is given an initial path, and that tells
// what reached it from the browser.
class WatchedDialog : public CBrowseFolderDialog {
 public:
  using CBrowseFolderDialog::CBrowseFolderDialog;
  // Init copies this into m_nSelectFolder, so a test has to set it before it calls DoModal.
  int m_nAlsoSelect = 0;
  HWND m_hwndAttached = nullptr;
  std::u16string m_strFailed;

 protected:
  // The base runs first, so the assignment after it is the one that stands.
  void Init() override {
    CBrowseFolderDialog::Init();
    m_nSelectFolder = m_nAlsoSelect;
  }
  // Keeps the window handle while the browser is open, because m_hWnd is null again once DoModal
  // has returned and could not be compared then.
  int OnInitDialog() override {
    m_hwndAttached = m_hWnd;
    return CBrowseFolderDialog::OnInitDialog();
  }
  // The text is copied into the string before the base handler runs, so the test can read it after
  // the browser and its buffers are gone.
  void OnFailedValidate(LPCWSTR pszText) override {
    m_strFailed = pszText;
    CBrowseFolderDialog::OnFailedValidate(pszText);
  }
};

class FolderDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 800, 600));
    for (const char* folder : {"My Documents/Plant/Line 1", "My Documents/Plant/Line 2", "My Documents/Recipes",
                               "Windows/Desktop"})
      std::filesystem::create_directories(device.at(folder));
  }
  void TearDown() override { vyn::CloseDisplay(); }
  QvTempFolder device;
};

TEST_F(FolderDialog, TheInitialPathWinsOverTheSelectionFolderAndOkReturnsTheFolder) {
  WatchedDialog dlg(nullptr, 0, kTitle);
  dlg.m_nAlsoSelect = CSIDL_WINDOWS;
  std::u16string preselected;
  HWND browser = nullptr;
  // The Operator has to exist before DoModal, which does not return until the browser is closed.
  // Its first function looks at the open browser, its second then presses the button that closes
  // it.
  Operator op(
      kTitle,
      [&](HWND found) {
        browser = found;
        preselected = SelectedFolder(found);
      },
      ClickButton(IDOK));
  EXPECT_EQ(dlg.DoModal(u"\\My Documents\\Plant\\Line 2"), IDOK);
  // Without this check a browser that was never found would show up as a wrong preselection, since
  // the captured values would still be at their defaults.
  ASSERT_TRUE(op.found());
  EXPECT_EQ(preselected, u"Line 2");
  EXPECT_EQ(dlg.m_hwndAttached, browser);  // the browser window was attached while it ran
  EXPECT_EQ(dlg.m_hWnd, nullptr);          // and is let go with it

  CString path, name;
  // With true GetSelectStr gives the full path, with false just the last folder name.
  dlg.GetSelectStr(path, true);
  dlg.GetSelectStr(name, false);
  EXPECT_EQ(std::u16string(path.GetString()), u"\\My Documents\\Plant\\Line 2");
  EXPECT_EQ(std::u16string(name.GetString()), u"Line 2");

  // Without an initial path the selection folder is preselected.
  Operator again(kTitle, [&](HWND found) { preselected = SelectedFolder(found); }, ClickButton(IDOK));
  EXPECT_EQ(dlg.DoModal(), IDOK);
  ASSERT_TRUE(again.found());
  EXPECT_EQ(preselected, u"Windows");
  dlg.GetSelectStr(path, true);
  EXPECT_EQ(std::u16string(path.GetString()), u"\\Windows");
}

TEST_F(FolderDialog, CancelReturnsTwoAndLeavesNothingChosen) {
  CBrowseFolderDialog dlg(nullptr, 0, kTitle);
  {
    // The run with OK gives the dialog a chosen folder, so that the cancelled run has something to
    // clear. The inner scope ends this Operator before the next one looks for the same title.
    Operator op(kTitle, nullptr, ClickButton(IDOK));
    ASSERT_EQ(dlg.DoModal(CSIDL_PERSONAL), IDOK);
    ASSERT_TRUE(op.found());
  }
  Operator op(kTitle, nullptr, ClickButton(IDCANCEL));
  EXPECT_EQ(dlg.DoModal(CSIDL_PERSONAL), IDCANCEL);
  ASSERT_TRUE(op.found());
  // Both strings start as "x", so finding them empty proves that GetSelectStr wrote to them and
  // did not just leave them alone.
  CString path = u"x", name = u"x";
  dlg.GetSelectStr(path, true);
  dlg.GetSelectStr(name, false);
  EXPECT_TRUE(path.IsEmpty());
  EXPECT_TRUE(name.IsEmpty());
}

// The dialog's strings, in front of the resource chain as a program's language library is.
constexpr UINT kCaptionID = 4801, kOkID = 4802, kMissingID = 4899;
// The loader that was in place before the test. LoadDialogString passes on each id it does not
// know, and a null pointer counts as a string that does not load.
vyn::StringLoader g_chainedLoader = nullptr;
bool LoadDialogString(UINT nID, std::u16string& text) {
  if (nID == kCaptionID) text = u"Recipe folder";
  if (nID == kOkID) text = u"&Take";
  if (nID == kCaptionID || nID == kOkID) return true;
  return g_chainedLoader && g_chainedLoader(nID, text);
}

TEST_F(FolderDialog, CaptionAndButtonTextsComeFromTheirStringIds) {
  g_chainedLoader = vyn::SetStringLoader(&LoadDialogString);
  std::u16string caption, ok, cancel;
  {
    // The last three arguments are the string ids for the caption, the OK button and the Cancel
    // button. kMissingID is not answered by LoadDialogString itself, so it goes down the chain.
    CBrowseFolderDialog dlg(nullptr, 0, kTitle, 0, kCaptionID, kOkID, kMissingID);
    Operator op(
        kTitle,
        [&](HWND browser) {
          caption = Text(browser);
          ok = Text(GetDlgItem(browser, IDOK));
          cancel = Text(GetDlgItem(browser, IDCANCEL));
        },
        ClickButton(IDCANCEL));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_TRUE(op.found());
  }
  EXPECT_EQ(caption, u"Recipe folder");
  EXPECT_EQ(ok, u"&Take");
  EXPECT_EQ(cancel, u"Cancel");  // its string does not load: the shell's text stays

  std::u16string shellCaption;
  // A dialog without string ids is the counter-check: the loader is still installed, yet its
  // caption must not appear.
  CBrowseFolderDialog plain(nullptr, 0, kTitle);
  Operator op(kTitle, [&](HWND browser) { shellCaption = Text(browser); }, ClickButton(IDCANCEL));
  EXPECT_EQ(plain.DoModal(), IDCANCEL);
  ASSERT_TRUE(op.found());
  EXPECT_NE(shellCaption, u"Recipe folder");
  // The loader is global, so the earlier one is put back for the tests that follow.
  vyn::SetStringLoader(g_chainedLoader);
}

TEST_F(FolderDialog, WithTheStatusFlagTheSelectedPathIsTheStatusText) {
  CBrowseFolderDialog dlg(nullptr, BIF_STATUSTEXT, kTitle);
  std::u16string first, moved, movedTo;
  Operator op(
      kTitle,
      [&](HWND browser) {
        first = Status(browser);
        msgbox_test::Tap(VK_DOWN);  // the tree has the focus: the next folder
        // The key press is handled by the browser some time after Tap, so the status text has to
        // change before it and the selection are read.
        msgbox_test::WaitFor([&] { return Status(browser) != first; });
        moved = Status(browser);
        movedTo = SelectedFolder(browser);
      },
      ClickButton(IDOK));
  EXPECT_EQ(dlg.DoModal(CSIDL_PERSONAL), IDOK);
  ASSERT_TRUE(op.found());
  EXPECT_EQ(first, u"\\My Documents");
  // The next item down is "Windows" and not "Plant", because \My Documents is preselected but not
  // expanded.
  EXPECT_EQ(movedTo, u"Windows");
  EXPECT_EQ(moved, u"\\Windows");
}

TEST_F(FolderDialog, AFolderTypedThatDoesNotExistReachesTheValidationHandler) {
  WatchedDialog dlg(nullptr, BIF_EDITBOX | BIF_VALIDATE, kTitle);
  Operator op(
      kTitle,
      [](HWND browser) { SetWindowText(GetDlgItem(browser, vyn::kBrowseEditId), u"Line 9"); },
      ClickButton(IDOK));
  EXPECT_EQ(dlg.DoModal(u"\\My Documents\\Plant"), IDCANCEL);  // nothing chosen
  ASSERT_TRUE(op.found());
  EXPECT_EQ(dlg.m_strFailed, u"Line 9");
}

// There is no Operator here, because DoModal must fail before a browser opens. The result -1
// differs from both IDOK and IDCANCEL, so a caller can tell the failure from a user's choice. The
// second dialog has a valid root and fails at the selection folder.
TEST_F(FolderDialog, ASpecialFolderThatCannotBeResolvedGivesMinusOne) {
  CBrowseFolderDialog rootMissing(nullptr, 0, kTitle, CSIDL_FONTS);  // \Windows\Fonts does not exist
  EXPECT_EQ(rootMissing.DoModal(), -1);
  CBrowseFolderDialog selectionMissing(nullptr, 0, kTitle, CSIDL_PERSONAL);
  EXPECT_EQ(selectionMissing.DoModal(CSIDL_FONTS), -1);  // the root list is freed (the leak check sees it)
  EXPECT_EQ(uiwin_test::FindOwnWindow(nullptr, u"Browse for Folder"), nullptr);
}

TEST_F(FolderDialog, ProgressWindowsHideWhileTheBrowserIsOpen) {
  constexpr char16_t kProgress[] = u"Copying the recipe folders";
  std::atomic<bool> release{false};
  // The progress window lives on a thread of its own, as the test's thread is taken up by DoModal.
  // It stays until release is set.
  std::thread worker([&] {
    CProgress progress(true, kProgress, u"Folders", 0, 10);
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  auto progressVisible = [&] {
    HWND dlg = uiwin_test::FindOwnWindow(nullptr, kProgress);
    return dlg && IsWindowVisible(dlg);
  };
  ASSERT_TRUE(msgbox_test::WaitFor(progressVisible));
  // Starts as true, so the expectation below also fails if the browser was never looked at.
  bool shownWithBrowser = true;
  CBrowseFolderDialog dlg(nullptr, 0, kTitle);
  Operator op(kTitle, [&](HWND) { shownWithBrowser = progressVisible(); }, ClickButton(IDCANCEL));
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_TRUE(op.found());
  EXPECT_FALSE(shownWithBrowser);
  // Hiding is temporary: the same window has to come back after the browser closes, while its
  // thread is still running.
  EXPECT_TRUE(msgbox_test::WaitFor(progressVisible));
  release = true;
  worker.join();
}

}  // namespace
