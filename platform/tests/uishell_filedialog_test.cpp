// The file dialogs over the device's file system: the start folder, folders and filtered files
// in the list, typed folders, patterns and names with the default extension, the checks before
// a file is taken, the result's fields and the hook's notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kfiles_temp.h"
#include "platform/afx_filedlg.h"
#include "platform/ui.h"
#include "uishell_test_util.h"

using uishell_test::ModalScript;
using uishell_test::TextOf;

namespace {

// What the hook saw, reached through lCustData. dlg is null until WM_INITDIALOG, which is what
// Shown waits for, and the steps use it to find the controls. refuseFileOk can be switched on by a
// step while the dialog runs.
struct HookCalls {
  HWND dlg = nullptr;
  LPARAM initParam = 0;
  std::vector<UINT> notes;
  std::vector<std::u16string> fileOks;
  bool refuseFileOk = false;
};

// The two messages bring different structures: WM_INITDIALOG the OPENFILENAMEW itself, WM_NOTIFY
// an OFNOTIFYW whose lpOFN points to one. Either way lCustData leads to the test's HookCalls, so
// the hook needs no global. Returning 1 for CDN_FILEOK refuses the file and keeps the dialog open.
UINT_PTR Hook(HWND dlg, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* ofn = reinterpret_cast<OPENFILENAMEW*>(lParam);
    auto* calls = reinterpret_cast<HookCalls*>(ofn->lCustData);
    calls->dlg = dlg;
    calls->initParam = lParam;
    return 0;
  }
  if (msg != WM_NOTIFY) return 0;
  const auto* nm = reinterpret_cast<const OFNOTIFYW*>(lParam);
  auto* calls = reinterpret_cast<HookCalls*>(nm->lpOFN->lCustData);
  calls->notes.push_back(nm->hdr.code);
  if (nm->hdr.code == CDN_FILEOK) {
    calls->fileOks.push_back(nm->pszFile);
    return calls->refuseFileOk ? 1 : 0;
  }
  return 0;
}

// A device tree: \A with B, prog.exe and readme.txt, \A\B with run.exe.
class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.mkdir("A/B");
    tree.write("A/prog.exe", "x");
    tree.write("A/readme.txt", "x");
    tree.write("A/B/run.exe", "x");
    ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 640, 480));
    ofn.lStructSize = sizeof(ofn);
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = MAX_PATH;
    // Pairs of name and pattern. The literal's own terminator follows the last written one and
    // gives the double null that ends the list.
    ofn.lpstrFilter = u"EXE Files (*.exe)\0*.exe\0All Files (*.*)\0*.*\0";
    ofn.Flags = OFN_ENABLEHOOK;
    ofn.lpfnHook = Hook;
    ofn.lCustData = reinterpret_cast<LPARAM>(&calls);
  }
  void TearDown() override { vyn::CloseDisplay(); }

  // Blocks in the dialog while the script runs, so the steps have to lead to its closing. The
  // results are then in ofn, file and title.
  BOOL Run(bool open, std::vector<ModalScript::Step> steps) {
    ModalScript script(std::move(steps));
    script.Start();
    const BOOL chosen = open ? GetOpenFileName(&ofn) : GetSaveFileName(&ofn);
    script.Stop();
    EXPECT_FALSE(script.GaveUp());
    EXPECT_TRUE(script.Done());
    return chosen;
  }

  // Steps.
  ModalScript::Step Shown() {
    return [this] { return calls.dlg != nullptr && IsWindowVisible(calls.dlg); };
  }
  ModalScript::Step Do(std::function<void()> action) {
    return [action] {
      action();
      return true;
    };
  }
  // Presses OK by a sent message, so the dialog has dealt with the name before the step returns
  // and the next step can look at the outcome at once.
  ModalScript::Step Enter(const std::u16string& text) {
    return Do([this, text] {
      SetDlgItemText(calls.dlg, vyn::kFileNameId, text.c_str());
      SendMessage(calls.dlg, WM_COMMAND, IDOK, 0);
    });
  }

  std::vector<std::u16string> Listed() const {
    std::vector<std::u16string> items;
    HWND list = GetDlgItem(calls.dlg, vyn::kFileListId);
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char16_t text[MAX_PATH] = {};
      SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    return items;
  }
  std::u16string Folder() const { return TextOf(GetDlgItem(calls.dlg, vyn::kFileFolderId)); }

  KFilesTemp tree;
  KFilesDeviceRoot root{tree.root()};
  OPENFILENAMEW ofn{};
  char16_t file[MAX_PATH] = {};
  char16_t title[MAX_PATH] = {};
  HookCalls calls;
};

// Goes from \A through the second filter into B. There run gains the default extension and becomes
// \A\B\run.exe, where the name starts at index 5 and the extension at 9. The filter index counts
// from 1, so combo box entry 1 comes back as 2.
TEST_F(FileDialogTest, TheListFollowsFolderAndTypeAndATypedNameGetsTheDefaultExtension) {
  ofn.lpstrInitialDir = u"\\A";
  ofn.lpstrDefExt = u"exe";
  ofn.Flags |= OFN_FILEMUSTEXIST;
  std::vector<std::u16string> exeOnly, all, inB;
  std::u16string folderB;
  const BOOL chosen = Run(true, {Shown(), Do([&] {
                                   exeOnly = Listed();
                                   SendDlgItemMessage(calls.dlg, vyn::kFileTypeId, CB_SETCURSEL, 1, 0);
                                   // CB_SETCURSEL sends no notification, so the change of type is
                                   // announced here as the combo box would do it for a user.
                                   SendMessage(calls.dlg, WM_COMMAND, MAKEWPARAM(vyn::kFileTypeId, CBN_SELCHANGE),
                                               reinterpret_cast<LPARAM>(GetDlgItem(calls.dlg, vyn::kFileTypeId)));
                                   all = Listed();
                                 }),
                                 Enter(u"B"), Do([&] {
                                   folderB = Folder();
                                   inB = Listed();
                                 }),
                                 Enter(u"run")});
  EXPECT_TRUE(chosen);
  EXPECT_EQ(exeOnly, (std::vector<std::u16string>{u"[..]", u"[B]", u"prog.exe"}));
  EXPECT_EQ(all, (std::vector<std::u16string>{u"[..]", u"[B]", u"prog.exe", u"readme.txt"}));
  EXPECT_EQ(folderB, u"\\A\\B");
  EXPECT_EQ(inB, (std::vector<std::u16string>{u"[..]", u"run.exe"}));
  EXPECT_EQ(std::u16string(file), u"\\A\\B\\run.exe");
  EXPECT_EQ(std::u16string(title), u"run.exe");
  EXPECT_EQ(ofn.nFileOffset, 5);
  EXPECT_EQ(ofn.nFileExtension, 9);
  EXPECT_EQ(ofn.nFilterIndex, 2u);
  EXPECT_EQ(calls.initParam, reinterpret_cast<LPARAM>(&ofn));
  // One folder change, for B: the start folder is not announced and neither is the new type.
  EXPECT_EQ(calls.notes, (std::vector<UINT>{CDN_INITDONE, CDN_FOLDERCHANGE, CDN_FILEOK}));
}

TEST_F(FileDialogTest, TheInitialFileNamesTheStartFolderAndAPatternFiltersTheList) {
  // copy writes no terminator; the buffer was zeroed, which ends the text.
  std::u16string(u"\\A\\prog.exe").copy(file, MAX_PATH);
  std::u16string folder, name;
  std::vector<std::u16string> texts;
  const BOOL chosen = Run(true, {Shown(), Do([&] {
                                   folder = Folder();
                                   name = TextOf(GetDlgItem(calls.dlg, vyn::kFileNameId));
                                 }),
                                 Enter(u"*.txt"), Do([&] {
                                   // A pattern typed as the name filters the list in place of the
                                   // chosen type and closes nothing: the folders stay and prog.exe
                                   // goes.
                                   texts = Listed();
                                   SendMessage(calls.dlg, WM_COMMAND, IDCANCEL, 0);
                                 })});
  EXPECT_FALSE(chosen);
  // Zero tells a cancelled dialog from a failed one, since both return FALSE.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(folder, u"\\A");
  EXPECT_EQ(name, u"prog.exe");
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"[..]", u"[B]", u"readme.txt"}));
}

TEST_F(FileDialogTest, AMissingFileAFolderOutsideTheRootAndARefusingHookKeepTheDialogOpen) {
  ofn.lpstrInitialDir = u"\\A";
  ofn.Flags |= OFN_FILEMUSTEXIST;
  bool openAfterMissing = false, openAfterOutside = false, openAfterRefusal = false;
  // Three refusals in one run: no such file, a path climbing above the root, and a hook that says
  // no. Cancel ends the dialog in the last step.
  const BOOL chosen = Run(true, {Shown(), Enter(u"missing.exe"), Do([&] { openAfterMissing = IsWindow(calls.dlg); }),
                                 Enter(u"..\\..\\..\\etc\\passwd"),
                                 Do([&] {
                                   openAfterOutside = IsWindow(calls.dlg);
                                   calls.refuseFileOk = true;
                                 }),
                                 Enter(u"prog.exe"), Do([&] {
                                   openAfterRefusal = IsWindow(calls.dlg);
                                   SendMessage(calls.dlg, WM_COMMAND, IDCANCEL, 0);
                                 })});
  EXPECT_FALSE(chosen);
  EXPECT_TRUE(openAfterMissing);
  EXPECT_TRUE(openAfterOutside);
  EXPECT_TRUE(openAfterRefusal);
  // The hook is asked about the last name alone; the other two were refused before CDN_FILEOK.
  EXPECT_EQ(calls.fileOks, std::vector<std::u16string>{u"\\A\\prog.exe"});
}

TEST_F(FileDialogTest, SavingOverAnExistingFileAsksFirst) {
  ofn.lpstrInitialDir = u"\\A";
  ofn.Flags |= OFN_OVERWRITEPROMPT;
  int asked = 0;
  auto answer = [&](int button) {
    // Returns false until a window other than the dialog is active, which is the question box, and
    // then posts the chosen button's command to it.
    return [&, button] {
      HWND box = GetActiveWindow();
      if (box == nullptr || box == calls.dlg) return false;
      ++asked;
      PostMessage(box, WM_COMMAND, button, 0);
      return true;
    };
  };
  // OK runs the question's loop inside the step, so the answer is the next step.
  const BOOL chosen = Run(false, {Shown(), Do([&] {
                                    SetDlgItemText(calls.dlg, vyn::kFileNameId, u"prog.exe");
                                    PostMessage(calls.dlg, WM_COMMAND, IDOK, 0);
                                  }),
                                  answer(IDNO), Do([&] { PostMessage(calls.dlg, WM_COMMAND, IDOK, 0); }),
                                  answer(IDYES)});
  EXPECT_TRUE(chosen);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(std::u16string(file), u"\\A\\prog.exe");
}

TEST_F(FileDialogTest, AResultLongerThanTheBufferIsRefusedWithTheSizeNeeded) {
  ofn.lpstrInitialDir = u"\\A\\B";
  // The path \A\B\run.exe has 12 characters and needs 13 with its terminator, more than the 8
  // allowed. That 13 comes back in the first element of the buffer.
  ofn.nMaxFile = 8;
  const BOOL chosen = Run(true, {Shown(), Enter(u"run.exe")});
  EXPECT_FALSE(chosen);
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  EXPECT_EQ(file[0], static_cast<char16_t>(std::u16string(u"\\A\\B\\run.exe").size() + 1));
  OPENFILENAMEW tooShort{};
  // Too small for the structure, so the call must fail before it opens a dialog; no script runs
  // here to close one.
  tooShort.lStructSize = 12;
  EXPECT_FALSE(GetOpenFileName(&tooShort));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

// The framework's dialog: its object holds the window from OnInitDialog to the end, its own
// messages pass through its message map, and its filter is given with '|'.
class TestFileDialog : public CFileDialog {
 public:
  using CFileDialog::CFileDialog;
  BOOL OnInitDialog() override {
    hAtInit = m_hWnd;
    return CFileDialog::OnInitDialog();
  }
  void OnInitDone() override {
    hAtInitDone = m_hWnd;
    if (m_hWnd != nullptr) ::SetDlgItemText(m_hWnd, vyn::kFileNameId, u"prog");
    ::PostMessage(m_hWnd, WM_COMMAND, IDOK, 0);
  }
  BOOL OnFileNameOK() override { return ++nFileOks == 1; }  // the first OK is refused
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DESTROY) bDestroySeen = true;
    // Taken before the base call, which may close the dialog and clear m_hWnd. The first OK makes
    // nFileOks 1 and is refused, so a second is posted; that one makes it 2 and is accepted, so no
    // third follows.
    const HWND hWnd = m_hWnd;
    const LRESULT result = CFileDialog::WindowProc(message, wParam, lParam);
    // The refused OK is pressed once more.
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && nFileOks == 1 && ::IsWindow(hWnd))
      ::PostMessage(hWnd, WM_COMMAND, IDOK, 0);
    return result;
  }
  HWND hAtInit = nullptr, hAtInitDone = nullptr;
  int nFileOks = 0;
  bool bDestroySeen = false;
};

TEST_F(FileDialogTest, TheFrameworkDialogRunsItsHandlersOnTheDialogsWindow) {
  TestFileDialog dlg(TRUE, u"exe", u"\\A\\B\\run.exe", OFN_FILEMUSTEXIST, u"EXE Files (*.exe)|*.exe||");
  // Points to \A although the initial file lies in \A\B; prog.exe is expected from \A, so this
  // folder wins.
  dlg.m_ofn.lpstrInitialDir = u"\\A";
  // Has no steps, as the dialog presses its own OK.
  ModalScript guard({});
  guard.Start();
  EXPECT_EQ(dlg.DoModal(), IDOK);
  guard.Stop();
  EXPECT_NE(dlg.hAtInit, nullptr);
  EXPECT_EQ(dlg.hAtInitDone, dlg.hAtInit);
  EXPECT_EQ(dlg.nFileOks, 2);
  EXPECT_TRUE(dlg.bDestroySeen);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(dlg.GetPathName(), CString(u"\\A\\prog.exe"));
  EXPECT_EQ(dlg.GetFileName(), CString(u"prog.exe"));
  EXPECT_EQ(dlg.GetFileTitle(), CString(u"prog"));
  EXPECT_EQ(dlg.GetFileExt(), CString(u"exe"));
}

}  // namespace
