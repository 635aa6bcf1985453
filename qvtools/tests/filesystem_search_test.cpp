// Directory searches and folder trees of the file-system class, on a temporary device root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "QvTempFolder.h"
#include "platform/afx_ctl.h"
#include "qvtools/QV_FileSearchRecord.h"
#include "qvtools/QV_FileSystem.h"

namespace {

using Names = std::vector<std::u16string>;

// Keeps the order of the list. GetNext moves pos on and sets it to null after the last entry; an
// empty list starts with null and gives no names.
Names Of(const CStringList& list) {
  Names names;
  for (POSITION pos = list.GetHeadPosition(); pos;) names.push_back(list.GetNext(pos).GetString());
  return names;
}

// A directory search has no fixed order, so the names are compared without it; a multiset still
// notices an entry that was listed twice.
std::multiset<std::u16string> SetOf(const CStringList& list) {
  const Names names = Of(list);
  return {names.begin(), names.end()};
}

// The test tree: files at two levels, a sub-folder and a read-only file.
void MakeTree(QvTempFolder& root) {
  // Each file holds as many bytes as its digit says, so the size totals further down show which
  // files were counted.
  root.write("a/one.txt", "1");
  root.write("a/two.log", "22");
  root.write("a/sub/three.txt", "333");
  root.write("a/sub/deep/four.txt", "4444");
  root.write("a/ro.txt", "r");
  // Without write permission the file appears as read-only on the device, which keeps it out of
  // listings with mask 0.
  std::filesystem::permissions(root.at("a/ro.txt"), std::filesystem::perms::owner_read);
}

// Runs the command silently; the tests use just the difference between a zero and a non-zero
// result.
int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

TEST(FileSystemSearch, MasksSelectFilesFoldersAndReadOnlyEntries) {
  QvTempFolder root;
  MakeTree(root);
  QV_FileSystem fs;
  // Mask 0 leaves out folders and read-only files, so sub and ro.txt are missing. The caller owns
  // the returned list, hence the unique_ptr.
  const std::unique_ptr<CStringList> files(fs.GetFileList(u"\\a\\*.*", 0));
  EXPECT_EQ(SetOf(*files), (std::multiset<std::u16string>{u"\\a\\one.txt", u"\\a\\two.log"}));
  const std::unique_ptr<CStringList> plain(fs.GetFileList(u"\\a\\*.*", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(SetOf(*plain), SetOf(*files));
  const std::unique_ptr<CStringList> folders(fs.GetFileList(u"\\a\\*.*", 0x10));
  EXPECT_EQ(Of(*folders), Names{u"\\a\\sub"});
  // One matching bit is enough: 0x11 is folder (0x10) or read-only (0x01), and neither entry has
  // both.
  const std::unique_ptr<CStringList> mixed(fs.GetFileList(u"\\a\\*.*", 0x11));
  EXPECT_EQ(SetOf(*mixed), (std::multiset<std::u16string>{u"\\a\\sub", u"\\a\\ro.txt"}));
  // With all bits set the three files and the folder appear, but "." and ".." do not.
  const std::unique_ptr<CStringList> all(fs.GetFileList(u"\\a\\*", 0xFFFFFFFF));
  EXPECT_EQ(all->GetCount(), 4);
  const std::unique_ptr<CStringArray> array(fs.GetFileArray(u"\\A\\*.TXT", 0));
  ASSERT_EQ(array->GetSize(), 1);
  // The folder part is repeated as the caller spelled it, while the name has the spelling found on
  // disk.
  EXPECT_EQ(std::u16string(array->GetAt(0)), u"\\A\\one.txt");

  const std::unique_ptr<CStringList> none(fs.GetFileList(u"\\a\\*.none", 0));
  EXPECT_EQ(none->GetCount(), 0);
  // A single lookup reports no match with a null pointer, whereas the list functions return an
  // empty list. The name it finds comes without its folder.
  EXPECT_EQ(fs.GetDirectoryEntry(u"\\a\\*.none", 0), nullptr);
  const std::unique_ptr<CString> first(fs.GetDirectoryEntry(u"\\a\\*.log", 0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::u16string(*first), u"two.log");
}

TEST(FileSystemSearch, SubfolderListsAndArrays) {
  QvTempFolder root;
  MakeTree(root);
  // A second folder in the root, so that the listing of the root has more than one entry to find.
  root.write("top/x", "");
  QV_FileSystem fs;
  const std::unique_ptr<CStringList> names(fs.GetSubdirList(u"\\a", 0));
  EXPECT_EQ(Of(*names), Names{u"sub"});
  // The second argument asks for full paths, and the trailing separator of the folder is not
  // doubled.
  const std::unique_ptr<CStringList> full(fs.GetSubdirList(u"\\a\\", 1));
  EXPECT_EQ(Of(*full), Names{u"\\a\\sub"});
  // An empty path stands for the device root.
  const std::unique_ptr<CStringList> ofRoot(fs.GetSubdirList(u"", 0));
  EXPECT_EQ(SetOf(*ofRoot), (std::multiset<std::u16string>{u"a", u"top"}));
  const std::unique_ptr<CStringArray> array(fs.GetSubdirArray(u"\\a", 1));
  ASSERT_EQ(array->GetSize(), 1);
  EXPECT_EQ(std::u16string(array->GetAt(0)), u"\\a\\sub");
}

TEST(FileSystemSearch, RecursiveListingsVisitTheWholeTreeDepthFirst) {
  QvTempFolder root;
  MakeTree(root);
  QV_FileSystem fs;
  // The pattern selects what is listed, not where the search goes: sub does not match "*.txt" and
  // is absent from the result, yet its files are found.
  const std::unique_ptr<CStringList> list(fs.GetDirectory(u"\\a\\*.txt", 0xFFFFFFFF, TRUE, nullptr));
  const Names names = Of(*list);
  ASSERT_EQ(names.size(), 4u);
  // The two files of the top folder may come in either order, but both must come before those of
  // the sub-folder.
  EXPECT_EQ(std::set<std::u16string>(names.begin(), names.begin() + 2),
            (std::set<std::u16string>{u"\\a\\one.txt", u"\\a\\ro.txt"}));
  EXPECT_EQ(names[2], u"\\a\\sub\\three.txt");
  EXPECT_EQ(names[3], u"\\a\\sub\\deep\\four.txt");

  CStringList strings;
  // This form adds to a list owned by the caller. Mask 0 drops ro.txt but does not keep the search
  // out of the sub-folders.
  fs.GetFileList(&strings, u"\\a", u"*.txt", 0, true);
  EXPECT_EQ(SetOf(strings), (std::multiset<std::u16string>{u"\\a\\one.txt", u"\\a\\sub\\three.txt",
                                                            u"\\a\\sub\\deep\\four.txt"}));
  CMapStringToPtr map;
  fs.GetFileList(map, u"\\a", u"*.*", 0xFFFFFFFF, true);
  EXPECT_EQ(map.GetCount(), 7);  // five files and the folders sub and deep
  // Starts with a non-null pointer, so the null found below must have come from the map.
  void* value = &map;
  EXPECT_TRUE(map.Lookup(u"\\a\\sub\\deep", value));
  EXPECT_EQ(value, nullptr);

  CLstFileStatus statuses;
  fs.GetFileList(statuses, u"\\a", u"*.txt", 0, true);
  ASSERT_EQ(statuses.GetCount(), 3);
  std::set<std::u16string> statusNames;
  for (POSITION pos = statuses.GetHeadPosition(); pos;) {
    // The list hands out untyped pointers, so the element type has to be restored by a cast.
    const auto* status = static_cast<const CFileStatus*>(statuses.GetNext(pos));
    statusNames.insert(status->m_szFullName);
    if (std::u16string(status->m_szFullName) == u"\\a\\sub\\deep\\four.txt") {
      EXPECT_EQ(status->m_size, 4u);
    }
  }
  EXPECT_TRUE(statusNames.count(u"\\a\\sub\\deep\\four.txt"));

  // The total of 11 includes the read-only file. Without sub-folders, "*.txt" leaves one.txt and
  // ro.txt with one byte each.
  EXPECT_EQ(fs.GetDirectorySize(u"\\a", u"*.*", TRUE), 1u + 2u + 1u + 3u + 4u);
  EXPECT_EQ(fs.GetDirectorySize(u"\\a", u"*.txt", FALSE), 2u);
}

TEST(FileSystemSearch, DeleteAndCopyGroupsAndTrees) {
  QvTempFolder root;
  MakeTree(root);
  QV_FileSystem fs;
  // Writing a file creates the folder b, which CopyFiles needs: it fails for a target folder that
  // does not exist.
  root.write("b/.keep", "");
  EXPECT_FALSE(fs.CopyFiles(u"\\a\\*.*", u"\\missing", FALSE, 0, nullptr));
  EXPECT_TRUE(fs.CopyFiles(u"\\a\\*.*", u"\\b", FALSE, 0, nullptr));
  EXPECT_EQ(root.read("b/one.txt"), "1");
  EXPECT_EQ(root.read("b/two.log"), "22");
  EXPECT_TRUE(fs.DeleteFiles(u"\\b\\*.txt", 0));
  EXPECT_FALSE(root.exists("b/one.txt"));
  EXPECT_TRUE(root.exists("b/two.log"));

  // Without the recursive flag a folder that is not empty is refused and its contents stay.
  EXPECT_FALSE(QV_FileSystem::DeleteDirectory(u"\\a", FALSE));
  EXPECT_TRUE(root.exists("a/one.txt"));
  // The recursive call also has to get past the read-only file in the tree.
  EXPECT_TRUE(QV_FileSystem::DeleteDirectory(u"\\a", TRUE));
  EXPECT_FALSE(root.exists("a"));
}

TEST(FileSystemSearch, DeletingATreeRemovesLinksNotWhatTheyPointTo) {
  QvTempFolder root;
  QvTempFolder outside;
  outside.write("data/file.txt", "keep");
  // The second temporary folder was set up after the first, so the device root is put back on the
  // first one before device paths are used.
  vyn::SetDeviceRoot(root.root());
  root.write("help/page.htm", "");
  // Three cases: a folder link and a file link inside the tree, and a link that is itself the
  // folder to delete. Following one of them would destroy the data outside.
  std::filesystem::create_directory_symlink(outside.at("data"), root.at("help/data"));
  std::filesystem::create_symlink(outside.at("data/file.txt"), root.at("help/file.txt"));
  std::filesystem::create_directory_symlink(outside.at("data"), root.at("linked"));
  EXPECT_TRUE(QV_FileSystem::DeleteDirectory(u"\\help", TRUE));
  // On POSIX systems a trailing slash makes a path name the link's target, so the separator must
  // not lead the deletion into the outside folder.
  EXPECT_TRUE(QV_FileSystem::DeleteDirectory(u"\\linked\\", TRUE));
  EXPECT_FALSE(root.exists("help"));
  // is_symlink looks at the link itself, so it would also notice one whose target has gone.
  EXPECT_FALSE(std::filesystem::is_symlink(root.at("linked")));
  EXPECT_EQ(outside.read("data/file.txt"), "keep");
}

TEST(FileSystemSearch, DirectoryComparisonsAgreeWithCmpAndDiff) {
  QvTempFolder root;
  MakeTree(root);
  // Makes ro.txt writable before copying, so that the read-only bit plays no part in the
  // comparisons.
  std::filesystem::permissions(root.at("a/ro.txt"), std::filesystem::perms::owner_all);
  std::filesystem::copy(root.at("a"), root.at("c"), std::filesystem::copy_options::recursive);
  QV_FileSystem fs;
  EXPECT_TRUE(fs.CompareDirectories(u"\\a\\*.*", u"\\c\\*.*", TRUE, TRUE, 0));
  EXPECT_EQ(Shell("diff -r " + root.at("a") + " " + root.at("c")), 0);

  // The new contents have the same length as before, so nothing but reading the files can show the
  // difference.
  root.write("c/sub/deep/four.txt", "4445");
  // The third argument includes sub-folders and the fourth compares contents. The change lies two
  // levels down, so it goes unnoticed when either one is FALSE.
  EXPECT_TRUE(fs.CompareDirectories(u"\\a\\*.*", u"\\c\\*.*", TRUE, FALSE, 0));
  EXPECT_FALSE(fs.CompareDirectories(u"\\a\\*.*", u"\\c\\*.*", TRUE, TRUE, 0));
  EXPECT_NE(Shell("cmp " + root.at("a/sub/deep/four.txt") + " " + root.at("c/sub/deep/four.txt")), 0);
  EXPECT_NE(Shell("diff -r " + root.at("a") + " " + root.at("c")), 0);
  EXPECT_TRUE(fs.CompareDirectories(u"\\a\\*.*", u"\\c\\*.*", FALSE, TRUE, 0));

  // An entry that exists on one side is a difference even without comparing contents.
  root.write("c/extra.txt", "");
  EXPECT_FALSE(fs.CompareDirectories(u"\\a\\*.*", u"\\c\\*.*", FALSE, FALSE, 0));
  EXPECT_TRUE(fs.CompareDirectories(u"\\a\\*.*", u"\\a\\*.*", TRUE, TRUE, 0));
}

TEST(FileSystemSearch, SortWithAndWithoutCase) {
  CStringList list;
  // "b" comes before "B" in the input, so the expected order shows that the capital really is
  // sorted first and not left where it stood.
  for (const char16_t* s : {u"b", u"A", u"c", u"B"}) list.AddTail(s);
  QV_FileSystem::Sort(&list, TRUE);
  EXPECT_EQ(Of(list), (Names{u"A", u"B", u"b", u"c"}));
  CStringList mixed;
  // No two entries here differ by case alone, so the expected order is unambiguous.
  for (const char16_t* s : {u"b", u"A", u"c"}) mixed.AddTail(s);
  QV_FileSystem::Sort(&mixed, FALSE);
  EXPECT_EQ(Of(mixed), (Names{u"A", u"b", u"c"}));
}

TEST(FileSystemSearch, FileSpecWalksTheMatches) {
  QvTempFolder root;
  MakeTree(root);
  CFileSpec search;
  // Before a successful First there is no search to continue, so Next reports no match; the same
  // holds after a First that found nothing.
  EXPECT_FALSE(search.Next());
  ASSERT_TRUE(search.First(u"\\a\\*.log"));
  EXPECT_EQ(std::u16string(search.GetFileName()), u"two.log");
  EXPECT_EQ(search.GetFileSize(), 2u);
  EXPECT_FALSE(search.GetFileAttributes() & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(search.Next());
  int count = 0;
  // First already stands on a match, so the loop has to count before it calls Next.
  for (bool found = search.First(u"\\a\\sub\\*"); found; found = search.Next()) ++count;
  EXPECT_EQ(count, 4);  // ".", "..", three.txt, deep
  EXPECT_FALSE(search.First(u"\\a\\*.none"));
  EXPECT_FALSE(search.Next());
  // Filled beforehand to show that the call leaves the caller's buffer untouched.
  char16_t buffer[260] = u"keep";
  dos_fileGetcwd(buffer);
  EXPECT_EQ(std::u16string(buffer), u"keep");
}

}  // namespace

TEST(FileSystemSearch, ListingsGoIntoListAndComboBoxesInOrder) {
  CStringList names;
  // The names are deliberately unsorted: boxes without a sort style must show them in the order of
  // the list.
  for (const char16_t* name : {u"b.txt", u"a.txt", u"c.txt"}) names.AddTail(name);
  // The parent lacks WS_VISIBLE, so no window appears while the test runs.
  HWND parent = CreateWindowEx(0, u"STATIC", u"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  CComboBox combo;
  ASSERT_TRUE(combo.Attach(CreateWindowEx(0, u"COMBOBOX", u"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, parent,
                                          nullptr, nullptr, nullptr)));
  CListBox list;
  ASSERT_TRUE(list.Attach(
      CreateWindowEx(0, u"LISTBOX", u"", WS_CHILD, 0, 0, 100, 100, parent, nullptr, nullptr, nullptr)));
  QV_FileSystem::LoadComboBox(&combo, &names);
  QV_FileSystem::LoadListBox(&list, &names);
  // A null box or a null list is ignored; the combo box keeps its three entries and is not
  // emptied.
  QV_FileSystem::LoadListBox(nullptr, &names);
  QV_FileSystem::LoadComboBox(&combo, nullptr);
  ASSERT_EQ(combo.GetCount(), 3);
  ASSERT_EQ(list.GetCount(), 3);
  int index = 0;
  // The index in the boxes and the position in the list advance together, so each row is compared
  // with its own name.
  for (POSITION pos = names.GetHeadPosition(); pos; ++index) {
    const CString expected = names.GetNext(pos);
    CString text;
    combo.GetLBText(index, text);
    EXPECT_EQ(text, expected);
    list.GetText(index, text);
    EXPECT_EQ(text, expected);
  }
  // Destroying the parent also destroys its child windows, so the wrappers give up their handles
  // first and hold none when their destructors run.
  combo.Detach();
  list.Detach();
  DestroyWindow(parent);
}
