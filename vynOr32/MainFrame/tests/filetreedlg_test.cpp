// The file tree of the device: what each option shows, OK with a folder, the second pass for
// subfolders, and deleting with Yes.
#include "vynor/MainFrame/FileTreeDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "../../Projekt/tests/ProjektTesting.h"
#include "DialogTesting.h"
#include "MsgBoxTesting.h"
#include "QvTempFolder.h"
#include "vynor/MainFrame/ControlTexts.h"

namespace {

using mainframe_test::Script;

class FileTreeTest : public ::testing::Test {
 protected:
  projekt_test::Display display;
  QvTempFolder root;

  FileTreeTest() {
    // The four files cover two suffixes and three depths: the mask "*.log" matches D.log at the
    // top and two.log two folders down, but neither folder name.
    root.write("A/one.txt", "1");
    root.write("A/B/two.log", "2");
    root.write("C.txt", "3");
    root.write("D.log", "4");
  }

  // Every item as its path of names below the tree's top, with "/" after folders; the platform's
  // own folders on the device (".vyn…") are left out.
  static std::multiset<std::string> Items(CTreeCtrl& tree, HTREEITEM hParent = TVI_ROOT, const std::string& prefix = "") {
    // A multiset, so that an item entered twice in the tree shows up as a difference, while the
    // order of the siblings does not matter.
    std::multiset<std::string> items;
    for (HTREEITEM h = tree.GetChildItem(hParent); h != nullptr; h = tree.GetNextSiblingItem(h)) {
      const std::string text = vyn::Utf16ToUtf8(tree.GetItemText(h).GetString());
      // rfind with position 0 tests for a prefix. The continue also skips everything below such a
      // folder.
      if (text.rfind(".vyn", 0) == 0) continue;
      const std::string name = prefix + text;
      // The item data 1 marks a folder. That mark, not the presence of children, decides on the
      // trailing "/", so an empty folder is told apart from a file.
      const bool bFolder = tree.GetItemData(h) == 1;
      items.insert(bFolder ? name + "/" : name);
      // The recursion carries the path built so far: "My Computer/" with "A" gives "My
      // Computer/A/", and its child "B" becomes "My Computer/A/B/".
      for (const std::string& child : Items(tree, h, bFolder ? name + "/" : name)) items.insert(child);
    }
    return items;
  }
  // Searches depth first and returns the first item with this text, comparing an item before its
  // children. It gives nullptr if there is none, so names looked up this way should be unique in
  // the tree.
  static HTREEITEM Find(CTreeCtrl& tree, const CString& text, HTREEITEM hParent = TVI_ROOT) {
    for (HTREEITEM h = tree.GetChildItem(hParent); h != nullptr; h = tree.GetNextSiblingItem(h)) {
      if (tree.GetItemText(h) == text) return h;
      if (HTREEITEM hFound = Find(tree, text, h)) return hFound;
    }
    return nullptr;
  }
};

TEST_F(FileTreeTest, FoldersAloneAppearUnderMyComputerExpandedWithoutDeleteAndOpen) {
  CFileTreeDlg dlg(nullptr, u"\\", u"*.*", FILETREE_FOLDERS, nullptr);
  std::multiset<std::string> items;
  // Each flag starts with the opposite of the expected value, so a script that never ran cannot
  // pass.
  bool bExpanded = false, bDelete = true, bOpen = true;
  Script script({[&] {
    // The tree window exists only while DoModal runs. Whatever the checks need is copied into
    // locals here and compared afterwards.
    CTreeCtrl& tree = dlg.GetTree();
    items = Items(tree);
    bExpanded = (tree.GetItemState(tree.GetRootItem(), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    bDelete = ::IsWindowVisible(::GetDlgItem(dlg.m_hWnd, IDC_FILE_TREE_DELETE));
    bOpen = ::IsWindowVisible(::GetDlgItem(dlg.m_hWnd, IDC_FILE_TREE_OPEN));
    tree.SelectItem(tree.GetRootItem());
    dlg.SendMessage(WM_COMMAND, IDOK, 0);  // the root is no path: the path stays as it was
  }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(items, (std::multiset<std::string>{"My Computer/", "My Computer/A/", "My Computer/A/B/"}));
  EXPECT_TRUE(bExpanded);
  EXPECT_FALSE(bDelete);
  EXPECT_FALSE(bOpen);
  EXPECT_TRUE(dlg.GetResultPath().IsEmpty());
}

TEST_F(FileTreeTest, AReadOnlyFolderIsStillAFolder) {
  std::filesystem::create_directory(root.at("R"));
  // Read and execute are left, so the folder can still be listed but not written to.
  std::filesystem::permissions(root.at("R"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  CFileTreeDlg dlg(nullptr, u"", u"*.*", FILETREE_FOLDERS | FILETREE_FILES, nullptr);
  std::multiset<std::string> items;
  Script script({[&] {
    items = Items(dlg.GetTree());
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
  }});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // Items adds the "/" only for the folder mark, so the pair of checks demands the folder form and
  // rules out an entry as a file.
  EXPECT_EQ(items.count("My Computer/R/"), 1u);
  EXPECT_EQ(items.count("My Computer/R"), 0u);
}

TEST_F(FileTreeTest, WithFilesOkNeedsAFileAndAnswersItsDevicePath) {
  CFileTreeDlg dlg(nullptr, u"", u"*.*", 51, nullptr);
  std::multiset<std::string> items;
  bool bOpenAfterFolder = false;
  CString folderPath;
  // Two steps are needed: the first presses OK on a folder, and the second can run only because
  // that did not close the dialog.
  Script script({[&] {
                   CTreeCtrl& tree = dlg.GetTree();
                   items = Items(tree);
                   tree.SelectItem(Find(tree, u"A"));
                   dlg.SendMessage(WM_COMMAND, IDOK, 0);
                   // The path is read after the refused OK and is already the folder's, "\A". The
                   // later OK on the file replaces it, so this value must be saved now.
                   folderPath = dlg.GetResultPath();
                 },
                 [&] {
                   // Asked at the start of the second step, once the first one has returned, to
                   // see whether the window survived the OK.
                   bOpenAfterFolder = ::IsWindow(dlg.m_hWnd) != FALSE;
                   CTreeCtrl& tree = dlg.GetTree();
                   // Find looks below the folders too, so the bare name is enough to select a file
                   // two levels down.
                   tree.SelectItem(Find(tree, u"two.log"));
                   dlg.SendMessage(WM_COMMAND, IDOK, 0);
                 }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(items, (std::multiset<std::string>{"My Computer/", "My Computer/A/", "My Computer/A/B/",
                                               "My Computer/A/B/two.log", "My Computer/A/one.txt",
                                               "My Computer/C.txt", "My Computer/D.log"}));
  EXPECT_TRUE(bOpenAfterFolder);
  EXPECT_EQ(folderPath, CString(u"\\A"));
  EXPECT_EQ(dlg.GetResultPath(), CString(u"\\A\\B\\two.log"));
}

TEST_F(FileTreeTest, AMaskFindsEveryFolderOnlyWithTheSecondPass) {
  // With FILETREE_ALL_FOLDERS the folders A and B appear although their names do not match
  // "*.log", and two.log is reached through them. Without it A is not entered, so only D.log is
  // left. C.txt and one.txt appear in neither case.
  const struct {
    DWORD dwFlags;
    std::multiset<std::string> items;
  } cases[] = {
      {FILETREE_FOLDERS | FILETREE_FILES | FILETREE_ALL_FOLDERS,
       {"My Computer/", "My Computer/D.log", "My Computer/A/", "My Computer/A/B/", "My Computer/A/B/two.log"}},
      {FILETREE_FOLDERS | FILETREE_FILES, {"My Computer/", "My Computer/D.log"}},
  };
  for (const auto& c : cases) {
    CFileTreeDlg dlg(nullptr, u"", u"*.log", c.dwFlags, nullptr);
    std::multiset<std::string> items;
    Script script({[&] {
      items = Items(dlg.GetTree());
      dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    }});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The flags are printed with a failure, as both rows run through the same line.
    EXPECT_EQ(items, c.items) << c.dwFlags;
  }
}

TEST_F(FileTreeTest, DeleteWithYesRemovesTheFileAndItsItem) {
  CFileTreeDlg dlg(nullptr, u"", u"*.*", FILETREE_FOLDERS | FILETREE_FILES | FILETREE_DELETE, nullptr);
  // Set up before the dialog runs, because the question appears in the middle of a script step.
  // The expected text holds the device path of the object on a line of its own.
  msgbox_test::Operator op(u"Do you want to delete the selected object '\r\n\\C.txt\r\n'?", nullptr,
                           [](HWND hBox) { ::PostMessage(hBox, WM_COMMAND, IDYES, 0); });
  // Starts as true, so the item counts as left unless the script has really looked for it.
  bool bItemLeft = true;
  Script script({[&] {
    CTreeCtrl& tree = dlg.GetTree();
    tree.SelectItem(Find(tree, u"C.txt"));
    // SendMessage returns only after the command is handled, with the question answered, so the
    // next line sees the tree after the deletion.
    dlg.SendMessage(WM_COMMAND, IDC_FILE_TREE_DELETE, 0);
    bItemLeft = Find(tree, u"C.txt") != nullptr;
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
  }});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(op.found());
  EXPECT_FALSE(bItemLeft);
  EXPECT_FALSE(root.exists("C.txt"));
  // The neighbouring file must survive, which shows that only the selected object was deleted.
  EXPECT_TRUE(root.exists("D.log"));
}

}  // namespace
