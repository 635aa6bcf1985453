/*
 * Drives SHBrowseForFolder over a temporary folder tree on a headless display, checking the tree,
 * the selection, the edit box, the status text and what the callback hears. Browse starts a script
 * of steps and then blocks in the dialog while the steps press keys, click and check. The dialog's
 * handle comes from the callback, which stores it in calls together with the messages it was told,
 * so the steps and the later checks share that one object. A test that browses more than once
 * resets calls before each round.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kfiles_temp.h"
#include "platform/afx_wnd.h"
#include "platform/ui.h"
#include "uishell_test_util.h"

using uishell_test::Click;
using uishell_test::Key;
using uishell_test::ModalScript;
using uishell_test::TextOf;
using uishell_test::Type;

namespace {

std::u16string PathOf(LPCITEMIDLIST list) {
  char16_t buffer[MAX_PATH] = {};
  return SHGetPathFromIDList(list, buffer) ? buffer : u"<none>";
}

// What the callback was told.
struct Seen {
  UINT msg;
  std::u16string text;  // the path of BFFM_SELCHANGED's list, the text of BFFM_VALIDATEFAILED
  bool operator==(const Seen&) const = default;
};

// Shared between the callback, which reaches it through the browse data, and the steps. A test
// sets react to answer messages or to send some back to the dialog; its result becomes the
// callback's.
struct Calls {
  HWND dlg = nullptr;
  std::vector<Seen> seen;
  std::function<int(HWND, UINT, LPARAM)> react;
};

// data is the lParam of BROWSEINFO, the address of a Calls that must outlive the dialog. The
// meaning of lParam depends on msg, so it is read as a list or as text only for the message that
// brings one, and the text is copied. The message is recorded before react runs, so messages that
// react causes come after it in seen.
int Callback(HWND hwnd, UINT msg, LPARAM lParam, LPARAM data) {
  auto* calls = reinterpret_cast<Calls*>(data);
  calls->dlg = hwnd;
  Seen s{msg, u""};
  if (msg == BFFM_SELCHANGED) s.text = PathOf(reinterpret_cast<LPCITEMIDLIST>(lParam));
  if (msg == BFFM_VALIDATEFAILED) s.text = reinterpret_cast<LPCWSTR>(lParam);
  calls->seen.push_back(s);
  return calls->react ? calls->react(hwnd, msg, lParam) : 0;
}

struct Outcome {
  bool chosen;
  std::u16string path;
  std::u16string name;
};

// A device tree of A\B, A\C\E and D, with a file that the browser does not show.
class FolderBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.mkdir("A/B");
    tree.mkdir("A/C/E");
    tree.mkdir("D");
    tree.write("Readme.txt", "x");
    ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 640, 480));
    owner = uiwin_test::MakeWindow(&ownerHandler, WS_POPUP | WS_VISIBLE, {0, 0, 640, 480}, nullptr, 0, u"Owner");
    SetForegroundWindow(owner);
    uiwin_test::Drain();
  }
  void TearDown() override {
    DestroyWindow(owner);
    uiwin_test::Drain();
    vyn::CloseDisplay();
  }

  // Blocks in SHBrowseForFolder while the script runs, then checks that the script finished, the
  // owner is enabled again and the dialog's window is gone. root stays the caller's to free; the
  // list the call returns is turned into a path and freed here.
  Outcome Browse(UINT flags, std::vector<ModalScript::Step> steps, LPCITEMIDLIST root = nullptr) {
    // A marker: the tests that choose nothing expect to find it untouched.
    char16_t name[MAX_PATH] = u"unchanged";
    BROWSEINFO bi{};
    bi.hwndOwner = owner;
    bi.pidlRoot = root;
    bi.pszDisplayName = name;
    bi.lpszTitle = u"Pick a folder";
    bi.ulFlags = flags;
    bi.lpfn = Callback;
    bi.lParam = reinterpret_cast<LPARAM>(&calls);
    // Differs from the 0 expected after a choice, so the check below shows that the call filled
    // the field in.
    bi.iImage = -1;
    ModalScript script(std::move(steps));
    script.Start();
    LPITEMIDLIST list = SHBrowseForFolder(&bi);
    script.Stop();
    EXPECT_FALSE(script.GaveUp());
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(calls.dlg));
    Outcome out{list != nullptr, list ? PathOf(list) : u"", name};
    if (list) {
      EXPECT_EQ(bi.iImage, 0);
    }
    ILFree(list);
    return out;
  }

  // Steps.
  ModalScript::Step Shown() {
    return [this] { return calls.dlg && IsWindowVisible(calls.dlg); };
  }
  ModalScript::Step Press(BYTE vk) {
    return [vk] {
      Key(vk);
      return true;
    };
  }
  ModalScript::Step Check(std::function<void()> check) {
    return [check] {
      check();
      return true;
    };
  }
  ModalScript::Step ClickButton(int id) {
    return [this, id] {
      Click(GetDlgItem(calls.dlg, id));
      return true;
    };
  }
  // levels names the way down from the top item, so {A, C} clicks C inside A. The item has to be
  // in the tree already, because the step does not open its parents.
  ModalScript::Step ClickItem(std::vector<std::u16string> levels) {
    return [this, levels] {
      HTREEITEM item = Item(levels);
      EXPECT_NE(item, nullptr);
      // TVM_GETITEMRECT reads the item's handle from the start of the rectangle it is about to
      // fill. The TRUE asks for the text's bounds alone, which aims the click at the label and not
      // at the expand button.
      RECT r{};
      *reinterpret_cast<HTREEITEM*>(&r) = item;
      EXPECT_TRUE(SendMessage(Tree(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
      Click(Tree(), &r);
      return true;
    };
  }

  HWND Tree() const { return GetDlgItem(calls.dlg, vyn::kBrowseTreeId); }
  HTREEITEM Next(UINT code, HTREEITEM item) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(Tree(), TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  std::u16string ItemText(HTREEITEM item) const {
    char16_t buffer[MAX_PATH] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = buffer;
    tv.cchTextMax = MAX_PATH;
    SendMessage(Tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    return buffer;
  }
  // Walks the items the tree holds now and expands nothing, so a folder that was not opened yet
  // comes back empty even if it has subfolders.
  std::vector<std::u16string> Children(HTREEITEM item) const {
    std::vector<std::u16string> out;
    for (HTREEITEM h = Next(TVGN_CHILD, item); h; h = Next(TVGN_NEXT, h)) out.push_back(ItemText(h));
    return out;
  }
  // The item below the tree's top item by names.
  HTREEITEM Item(const std::vector<std::u16string>& levels) const {
    // No names give the top item itself; a last name that is not there gives null.
    HTREEITEM item = Next(TVGN_ROOT, nullptr);
    for (const std::u16string& name : levels) {
      HTREEITEM h = Next(TVGN_CHILD, item);
      while (h && ItemText(h) != name) h = Next(TVGN_NEXT, h);
      item = h;
    }
    return item;
  }
  std::u16string Selected() const { return ItemText(Next(TVGN_CARET, nullptr)); }

  KFilesTemp tree;
  // Built from tree.root(), so tree has to be declared first; it is also destroyed after this.
  KFilesDeviceRoot root{tree.root()};
  uiwin_test::Handler ownerHandler;
  HWND owner = nullptr;
  Calls calls;
};

// Opening A with the Right key adds B and C to the tree but no entry to seen, and OK adds none
// either: seen holds the start, the root, A and C.
TEST_F(FolderBrowser, MouseOpensTheTreeLazilyAndOkReturnsTheFolder) {
  const Outcome out = Browse(0, {
      Shown(),
      Check([this] {
        char16_t cls[32] = {};
        GetClassName(calls.dlg, cls, 32);
        EXPECT_EQ(std::u16string(cls), u"#32770");
        EXPECT_EQ(GetWindow(calls.dlg, GW_OWNER), owner);
        EXPECT_FALSE(IsWindowEnabled(owner));
        EXPECT_EQ(TextOf(GetDlgItem(calls.dlg, vyn::kBrowseTitleId)), u"Pick a folder");
        EXPECT_EQ(TextOf(GetDlgItem(calls.dlg, IDOK)), u"OK");
        EXPECT_EQ(TextOf(GetDlgItem(calls.dlg, IDCANCEL)), u"Cancel");
        EXPECT_EQ(GetDlgItem(calls.dlg, vyn::kBrowseStatusId), nullptr);
        EXPECT_EQ(GetDlgItem(calls.dlg, vyn::kBrowseEditId), nullptr);
        // The root is open and selected; A's folders are not read before A opens.
        EXPECT_EQ(ItemText(Item({})), u"My Device");
        EXPECT_EQ(Selected(), u"My Device");
        EXPECT_EQ(Children(Item({})), (std::vector<std::u16string>{u"A", u"D"}));
        EXPECT_TRUE(Children(Item({u"A"})).empty());
        // cChildren says whether the item shows as expandable: 1 for A, whose folders are not read
        // yet, 0 for the empty D.
        TVITEMW tv{};
        tv.mask = TVIF_CHILDREN;
        tv.hItem = Item({u"A"});
        SendMessage(Tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
        EXPECT_EQ(tv.cChildren, 1);
        tv.hItem = Item({u"D"});
        SendMessage(Tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
        EXPECT_EQ(tv.cChildren, 0);
      }),
      ClickItem({u"A"}),
      Check([this] { EXPECT_EQ(Selected(), u"A"); }),
      Press(VK_RIGHT),
      Check([this] { EXPECT_EQ(Children(Item({u"A"})), (std::vector<std::u16string>{u"B", u"C"})); }),
      ClickItem({u"A", u"C"}),
      ClickButton(IDOK),
  });
  EXPECT_TRUE(out.chosen);
  EXPECT_EQ(out.path, u"\\A\\C");
  EXPECT_EQ(out.name, u"C");
  EXPECT_EQ(calls.seen, (std::vector<Seen>{{BFFM_INITIALIZED, u""},
                                           {BFFM_SELCHANGED, u"\\"},
                                           {BFFM_SELCHANGED, u"\\A"},
                                           {BFFM_SELCHANGED, u"\\A\\C"}}));
}

TEST_F(FolderBrowser, KeysMoveThroughTheTreeAndEnterChooses) {
  const Outcome out = Browse(0, {Shown(), Press(VK_DOWN), Press(VK_RIGHT), Press(VK_DOWN), Press(VK_RETURN)});
  EXPECT_EQ(out.path, u"\\A\\B");
  EXPECT_EQ(out.name, u"B");
}

TEST_F(FolderBrowser, TheRootFolderCanBeChosen) {
  const Outcome out = Browse(0, {Shown(), Press(VK_RETURN)});
  EXPECT_EQ(out.path, u"\\");
  EXPECT_EQ(out.name, u"My Device");
}

TEST_F(FolderBrowser, CancelButtonEscAndCloseChooseNothing) {
  const std::vector<std::pair<const char*, ModalScript::Step>> ways = {
      {"Cancel", ClickButton(IDCANCEL)},
      {"Esc", Press(VK_ESCAPE)},
      {"close", [this] {
         // Posted, so the dialog closes from its own message loop after this step has returned.
         PostMessage(calls.dlg, WM_CLOSE, 0, 0);
         return true;
       }},
  };
  for (const auto& [what, step] : ways) {
    SCOPED_TRACE(what);
    // Without the reset Shown would start from the handle of the dialog that has just closed.
    calls = Calls{};
    const Outcome out = Browse(0, {Shown(), Press(VK_DOWN), step});
    EXPECT_FALSE(out.chosen);
    EXPECT_EQ(out.name, u"unchanged");
  }
}

TEST_F(FolderBrowser, SetSelectionFromTheCallbackByPathOrList) {
  LPITEMIDLIST d = ILCreateFromPath(u"\\D");
  ASSERT_NE(d, nullptr);
  struct Case {
    WPARAM isPath;
    LPARAM what;
    std::u16string path;
  };
  // The path is given in lower case while the folders have capitals; the choice must come back as
  // the device spells it. The list d serves the second case and is freed after the loop.
  const std::vector<Case> cases = {
      {TRUE, reinterpret_cast<LPARAM>(u"\\a\\c\\e"), u"\\A\\C\\E"},
      {FALSE, reinterpret_cast<LPARAM>(d), u"\\D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(c.path));
    calls = Calls{};
    std::vector<LRESULT> answers;
    // Runs inside the callback while the dialog starts. A missing folder and a file are refused
    // and leave no message in seen; just the third request, by path or by list as isPath says,
    // takes effect.
    calls.react = [&](HWND h, UINT msg, LPARAM) {
      if (msg == BFFM_INITIALIZED) {
        answers.push_back(SendMessage(h, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(u"\\Missing")));
        answers.push_back(SendMessage(h, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(u"\\Readme.txt")));
        answers.push_back(SendMessage(h, BFFM_SETSELECTION, c.isPath, c.what));
      }
      return 0;
    };
    // The last part of the path: \A\C\E has its last backslash at 4, so the text from 5 on is E.
    const std::u16string last = c.path.substr(c.path.rfind(u'\\') + 1);
    const Outcome out = Browse(0, {Shown(), Check([&] { EXPECT_EQ(Selected(), last); }), Press(VK_RETURN)});
    EXPECT_EQ(answers, (std::vector<LRESULT>{FALSE, FALSE, TRUE}));
    EXPECT_EQ(out.path, c.path);
    // The selection made while starting is the first one the callback hears of.
    EXPECT_EQ(calls.seen, (std::vector<Seen>{{BFFM_INITIALIZED, u""}, {BFFM_SELCHANGED, c.path}}));
  }
  ILFree(d);
}

TEST_F(FolderBrowser, ARootListLimitsTheTree) {
  LPITEMIDLIST a = ILCreateFromPath(u"\\A");
  ASSERT_NE(a, nullptr);
  // Starts at -1, neither FALSE nor TRUE, so the check below also proves that the callback sent
  // the message.
  LRESULT outside = -1;
  calls.react = [&](HWND h, UINT msg, LPARAM) {
    if (msg == BFFM_INITIALIZED)
      outside = SendMessage(h, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(u"\\D"));
    return 0;
  };
  const Outcome out = Browse(0, {Shown(), Check([this] {
                                   EXPECT_EQ(ItemText(Item({})), u"A");
                                   EXPECT_EQ(Next(TVGN_NEXT, Item({})), nullptr);
                                   EXPECT_EQ(Children(Item({})), (std::vector<std::u16string>{u"B", u"C"}));
                                 }),
                                 Press(VK_RETURN)},
                             a);
  EXPECT_EQ(outside, FALSE);
  EXPECT_EQ(out.path, u"\\A");
  EXPECT_EQ(out.name, u"A");
  ILFree(a);
}

TEST_F(FolderBrowser, StatusTextAndEnableOkFromTheCallback) {
  // The callback answers each selection by sending messages back to the dialog. The last argument
  // of BFFM_ENABLEOK is 1 or 0 here, so OK goes off for D alone.
  calls.react = [](HWND h, UINT msg, LPARAM lParam) {
    if (msg == BFFM_SELCHANGED) {
      const std::u16string path = PathOf(reinterpret_cast<LPCITEMIDLIST>(lParam));
      SendMessage(h, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
      SendMessage(h, BFFM_ENABLEOK, 0, path != u"\\D");
    }
    return 0;
  };
  auto status = [this] { return TextOf(GetDlgItem(calls.dlg, vyn::kBrowseStatusId)); };
  // The status control needs BIF_STATUSTEXT; without the flag its lookup gives null. A stays
  // closed, so two Downs go from the root past A to D.
  const Outcome out = Browse(BIF_STATUSTEXT, {
      Shown(),
      Check([&] { EXPECT_EQ(status(), u"\\"); }),
      Press(VK_DOWN),
      Press(VK_DOWN),
      Check([&] {
        EXPECT_EQ(status(), u"\\D");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(calls.dlg, IDOK)));
      }),
      Press(VK_RETURN),  // OK is off: nothing happens
      Check([&] { EXPECT_TRUE(IsWindowVisible(calls.dlg)); }),
      Press(VK_UP),
      Check([&] {
        EXPECT_EQ(status(), u"\\A");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(calls.dlg, IDOK)));
      }),
      Press(VK_RETURN),
  });
  EXPECT_EQ(out.path, u"\\A");
}

TEST_F(FolderBrowser, OnlyFileSystemFoldersWhenAsked) {
  // Down and Right select and open A, which lists B and C; C is then deleted while the tree still
  // shows it. Moving down to it selects the item, but OK goes off and Enter does nothing until Up
  // returns to B.
  const Outcome out = Browse(BIF_RETURNONLYFSDIRS, {
      Shown(),
      Press(VK_DOWN),
      Press(VK_RIGHT),
      Check([this] { std::filesystem::remove_all(tree.at("A/C")); }),  // gone after it was listed
      Press(VK_DOWN),
      Press(VK_DOWN),
      Check([this] {
        EXPECT_EQ(Selected(), u"C");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(calls.dlg, IDOK)));
      }),
      Press(VK_RETURN),
      Check([this] { EXPECT_TRUE(IsWindowVisible(calls.dlg)); }),
      Press(VK_UP),
      Check([this] { EXPECT_TRUE(IsWindowEnabled(GetDlgItem(calls.dlg, IDOK))); }),
      Press(VK_RETURN),
  });
  EXPECT_EQ(out.path, u"\\A\\B");
}

TEST_F(FolderBrowser, EditBoxNamesAFolderByNameOrPath) {
  struct Case {
    std::u16string typed;
    std::u16string path;
    std::u16string name;
  };
  // With A selected, c means \A\C and c\e means \A\C\E, while a leading backslash starts from the
  // root, so \d means \D.
  const std::vector<Case> cases = {
      {u"c", u"\\A\\C", u"C"},
      {u"c\\e", u"\\A\\C\\E", u"E"},
      {u"\\d", u"\\D", u"D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(c.typed));
    calls = Calls{};
    HWND edit = nullptr;
    const Outcome out = Browse(BIF_EDITBOX | BIF_VALIDATE, {
        Shown(),
        Check([&] {
          edit = GetDlgItem(calls.dlg, vyn::kBrowseEditId);
          EXPECT_EQ(TextOf(edit), u"My Device");
        }),
        Press(VK_DOWN),
        Check([&] { EXPECT_EQ(TextOf(edit), u"A"); }),
        Press(VK_TAB),
        Check([&] { EXPECT_EQ(GetFocus(), edit); }),
        [&] {
          // Tab selected the whole text of the edit box, so the typing replaces the A that stood
          // there.
          Type(c.typed);
          return true;
        },
        Press(VK_RETURN),
    });
    EXPECT_EQ(out.path, c.path);
    EXPECT_EQ(out.name, c.name);
    // The typed folder is taken without being selected in the tree, so the last message is still
    // the one for A.
    EXPECT_EQ(calls.seen.back(), (Seen{BFFM_SELCHANGED, u"\\A"}));
  }
}

TEST_F(FolderBrowser, ATypedNameOfNoFolderGoesToTheCallback) {
  // Answered non-zero the dialog stays; answered 0 it closes with nothing chosen.
  for (int answer : {1, 0}) {
    SCOPED_TRACE(answer);
    calls = Calls{};
    calls.react = [answer](HWND, UINT msg, LPARAM) { return msg == BFFM_VALIDATEFAILED ? answer : 0; };
    std::vector<ModalScript::Step> steps = {Shown(), Press(VK_TAB),
                                            [] {
                                              Type(u"nope");
                                              return true;
                                            },
                                            Press(VK_RETURN)};
    // Kept open, the dialog needs Esc to end it. Closed by the 0, it would leave further steps
    // without a window, so none are added.
    if (answer) {
      steps.push_back(Check([this] { EXPECT_TRUE(IsWindowVisible(calls.dlg)); }));
      steps.push_back(Press(VK_ESCAPE));
    }
    const Outcome out = Browse(BIF_EDITBOX | BIF_VALIDATE, steps);
    EXPECT_FALSE(out.chosen);
    EXPECT_EQ(out.name, u"unchanged");
    EXPECT_EQ(calls.seen.back(), (Seen{BFFM_VALIDATEFAILED, u"nope"}));
  }
}

TEST_F(FolderBrowser, WithoutValidateATypedNameOfNoFolderKeepsTheDialogOpen) {
  const Outcome out = Browse(BIF_EDITBOX, {Shown(), Press(VK_TAB),
                                           [] {
                                             Type(u"readme.txt");  // a file is no folder
                                             return true;
                                           },
                                           Press(VK_RETURN), Check([this] { EXPECT_TRUE(IsWindowVisible(calls.dlg)); }),
                                           Press(VK_ESCAPE)});
  EXPECT_FALSE(out.chosen);
  for (const Seen& s : calls.seen) EXPECT_NE(s.msg, static_cast<UINT>(BFFM_VALIDATEFAILED));
}

// A framework window that takes the browser over, as a dialog class of the program does.
class BrowserWnd : public CWnd {
 public:
  // Notes the control id before the base class handles the command, because handling OK or Cancel
  // can end the dialog.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<int> commands;
};

TEST_F(FolderBrowser, AFrameworkWindowSubclassesTheBrowser) {
  BrowserWnd wnd;
  calls.react = [&](HWND h, UINT msg, LPARAM) {
    if (msg == BFFM_INITIALIZED) {
      EXPECT_TRUE(wnd.SubclassWindow(h));
      wnd.SetWindowText(u"Choose the recipe folder");
      ::SetDlgItemText(h, IDOK, u"Take");
      ::SetDlgItemText(h, IDCANCEL, u"Leave");
    }
    return 0;
  };
  // End selects the last item in view, D, as A is closed. One click on OK must reach wnd as one
  // command.
  const Outcome out = Browse(0, {Shown(), Check([this] {
                                   EXPECT_EQ(TextOf(calls.dlg), u"Choose the recipe folder");
                                   EXPECT_EQ(TextOf(GetDlgItem(calls.dlg, IDOK)), u"Take");
                                   EXPECT_EQ(TextOf(GetDlgItem(calls.dlg, IDCANCEL)), u"Leave");
                                 }),
                                 Press(VK_END), ClickButton(IDOK)});
  EXPECT_EQ(out.path, u"\\D");
  EXPECT_EQ(wnd.commands, std::vector<int>{IDOK});
  EXPECT_EQ(wnd.m_hWnd, nullptr);  // let go when the browser closed
}

TEST_F(FolderBrowser, Screenshot) {
  calls.react = [](HWND h, UINT msg, LPARAM lParam) {
    if (msg == BFFM_INITIALIZED) SendMessage(h, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(u"\\A\\C"));
    if (msg == BFFM_SELCHANGED) {
      const std::u16string path = PathOf(reinterpret_cast<LPCITEMIDLIST>(lParam));
      SendMessage(h, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    }
    return 0;
  };
  const std::string path = uishell_test::ScreenshotPath("folder_browser.png");
  std::filesystem::remove(path);
  Browse(BIF_STATUSTEXT | BIF_EDITBOX, {Shown(), Check([] { uiwin_test::Drain(); }), Check([&] {
                                          EXPECT_TRUE(vyn::SaveFramePng(path.c_str()));
                                        }),
                                        Press(VK_ESCAPE)});
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

}  // namespace
