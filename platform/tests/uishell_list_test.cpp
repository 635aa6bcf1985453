/*
 * Checks the shell's item ID lists, which name an entry of the device's file tree as bytes,
 * against a temporary tree used as the device root. ILCreateFromPath and
 * SHGetSpecialFolderLocation give a list only when the entry is on the disk, while
 * SHGetPathFromIDList builds a path from the bytes alone. The tests therefore make their folders
 * first, then compare bytes or paths, and free the lists they get.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kfiles_temp.h"
#include "platform/objbase.h"
#include "platform/ui.h"

namespace {

// A list laid out by hand: each level's byte count (2 + 2 per unit) and UTF-16LE units, then 0.
std::vector<BYTE> HandList(const std::vector<std::u16string>& levels) {
  // A name of 5 units gives the count 2 + 2 * 5 = 12, as the count covers its own two bytes; it is
  // stored low byte first, like each unit. No name is checked here, so that malformed lists can be
  // built too.
  std::vector<BYTE> b;
  for (const std::u16string& name : levels) {
    const unsigned cb = 2 + 2 * static_cast<unsigned>(name.size());
    b.push_back(static_cast<BYTE>(cb & 0xFF));
    b.push_back(static_cast<BYTE>(cb >> 8));
    for (char16_t c : name) {
      b.push_back(static_cast<BYTE>(c & 0xFF));
      b.push_back(static_cast<BYTE>(c >> 8));
    }
  }
  b.push_back(0);
  b.push_back(0);
  return b;
}

// Copies size bytes without looking for the end of the list, so the list's block must hold that
// many.
std::vector<BYTE> BytesOf(LPCITEMIDLIST list, std::size_t size) {
  const BYTE* p = reinterpret_cast<const BYTE*>(list);
  return std::vector<BYTE>(p, p + size);
}

std::u16string PathOf(LPCITEMIDLIST list) {
  char16_t buffer[MAX_PATH];
  // The mark tells a failing call that empties the buffer from one that leaves it alone, and each
  // gets its own text. A test that expects the first text so checks the refusal and the emptied
  // buffer at once.
  buffer[0] = u'?';
  if (!SHGetPathFromIDList(list, buffer)) return buffer[0] == 0 ? u"<fails>" : u"<fails, buffer kept>";
  return buffer;
}

class ShellList : public ::testing::Test {
 protected:
  // tree comes before root because root is built from tree.root(); members go in reverse order, so
  // root is gone before the tree is.
  KFilesTemp tree;
  KFilesDeviceRoot root{tree.root()};
};

TEST_F(ShellList, LayoutIsOneIdPerLevelWithTheSpellingOnTheDisk) {
  tree.mkdir("My Documents/Plant");
  const std::vector<BYTE> expected = {26,  0, 'M', 0, 'y', 0, ' ', 0, 'D', 0, 'o', 0, 'c', 0, 'u', 0, 'm', 0,
                                      'e', 0, 'n', 0, 't', 0, 's', 0, 12,  0, 'P', 0, 'l', 0, 'a', 0, 'n', 0,
                                      't', 0, 0,   0};
  // Other case, a slash beside a backslash and a trailing separator must all give the same 26 + 12
  // + 2 = 40 bytes.
  for (const char16_t* path : {u"\\My Documents\\Plant", u"\\my documents\\PLANT", u"\\My Documents/\\Plant\\"}) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(path));
    LPITEMIDLIST list = ILCreateFromPath(path);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(BytesOf(list, expected.size()), expected);
    ILFree(list);
  }
  LPITEMIDLIST root = ILCreateFromPath(u"\\");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(BytesOf(root, 2), (std::vector<BYTE>{0, 0}));
  EXPECT_EQ(PathOf(root), u"\\");
  CoTaskMemFree(root);
}

TEST_F(ShellList, PathsRoundTripThroughLists) {
  // The literal is split because b and e are hex digits and would be read as part of the escape
  // before them.
  tree.mkdir("A/B c/\xC3\x9C" "ber");
  tree.write("A/file.txt", "x");
  struct Case {
    std::u16string in;
    std::u16string out;
  };
  const std::vector<Case> cases = {
      {u"\\", u"\\"},
      {u"\\A", u"\\A"},
      {u"\\a\\b C", u"\\A\\B c"},
      {u"\\A\\B c\\\u00DCber", u"\\A\\B c\\\u00DCber"},
      {u"\\A\\file.txt", u"\\A\\file.txt"},
      {u"\\A\\B c\\..\\.\\file.txt", u"\\A\\file.txt"},
      {tree.wide("A/B c"), u"\\A\\B c"},  // a Linux path under the device root
      {tree.wide(), u"\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(c.in));
    LPITEMIDLIST list = ILCreateFromPath(c.in.c_str());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(PathOf(list), c.out);
    // The path that came out goes in again and must not change.
    LPITEMIDLIST again = ILCreateFromPath(PathOf(list).c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(PathOf(again), c.out);
    ILFree(again);
    ILFree(list);
  }
}

TEST_F(ShellList, EntriesThatDoNotExistOrLieOutsideTheRootHaveNoList) {
  tree.mkdir("A");
  for (const std::u16string& path : std::vector<std::u16string>{u"\\Missing", u"\\A\\Missing", u"\\..", u"",
                                                                 u"/", vyn::Utf8ToUtf16(std::filesystem::temp_directory_path().string())}) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(path));
    EXPECT_EQ(ILCreateFromPath(path.c_str()), nullptr);
  }
  EXPECT_EQ(ILCreateFromPath(nullptr), nullptr);
}

TEST_F(ShellList, MalformedListsGiveNoPath) {
  const std::vector<std::vector<BYTE>> bad = {
      {3, 0, 'A', 0, 0, 0, 0},       // odd count
      {2, 0, 0, 0},                  // an empty name
      {4, 0, 0, 0, 0, 0},            // a NUL name
      HandList({u"A\\B"}),           // a separator inside a level
      HandList({u"A/B"}),
      HandList({u"A", u".."}),       // climbing
      HandList({u"."}),
  };
  for (const std::vector<BYTE>& list : bad) {
    EXPECT_EQ(PathOf(reinterpret_cast<LPCITEMIDLIST>(list.data())), u"<fails>");
  }
  EXPECT_EQ(PathOf(nullptr), u"<fails>");
  EXPECT_FALSE(SHGetPathFromIDList(reinterpret_cast<LPCITEMIDLIST>(HandList({u"A"}).data()), nullptr));
  // A list laid out by hand names its path whether or not the entry exists.
  const std::vector<BYTE> good = HandList({u"Not", u"there"});
  EXPECT_EQ(PathOf(reinterpret_cast<LPCITEMIDLIST>(good.data())), u"\\Not\\there");
}

TEST_F(ShellList, PathsLongerThanMaxPathAreRefused) {
  const std::string level(120, 'x');
  tree.mkdir(level + "/" + level);
  // Two levels make 2 * (1 + 120) = 242 units, which fit in MAX_PATH (260) with the closing NUL; a
  // third makes 363.
  const std::u16string two = u"\\" + vyn::Utf8ToUtf16(level) + u"\\" + vyn::Utf8ToUtf16(level);
  LPITEMIDLIST fits = ILCreateFromPath(two.c_str());
  ASSERT_NE(fits, nullptr);
  EXPECT_EQ(PathOf(fits), two);
  ILFree(fits);
  tree.mkdir(level + "/" + level + "/" + level);
  LPITEMIDLIST tooLong = ILCreateFromPath((two + u"\\" + vyn::Utf8ToUtf16(level)).c_str());
  // The list itself has no such limit: it is turning it into a path for a MAX_PATH buffer that
  // fails.
  ASSERT_NE(tooLong, nullptr);
  EXPECT_EQ(PathOf(tooLong), u"<fails>");
  ILFree(tooLong);
}

TEST_F(ShellList, TheTaskAllocatorFreesLists) {
  tree.mkdir("A/B");
  IMalloc* malloc = nullptr;
  ASSERT_EQ(SHGetMalloc(&malloc), S_OK);
  ASSERT_NE(malloc, nullptr);
  IMalloc* again = nullptr;
  ASSERT_EQ(malloc->QueryInterface(IID_IMalloc, reinterpret_cast<void**>(&again)), S_OK);
  EXPECT_EQ(again, malloc);
  IUnknown* unknown = nullptr;
  EXPECT_EQ(malloc->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  void* other = nullptr;
  EXPECT_EQ(malloc->QueryInterface(IID_IDispatch, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  LPITEMIDLIST list = ILCreateFromPath(u"\\A\\B");
  ASSERT_NE(list, nullptr);
  EXPECT_GE(malloc->GetSize(list), 10u);  // two levels of one unit each and the end
  // The list goes back through IMalloc and the block below through CoTaskMemFree, so the
  // interface, the free function and ILCreateFromPath must share one allocator.
  malloc->Free(list);
  void* block = malloc->Alloc(16);
  ASSERT_NE(block, nullptr);
  block = malloc->Realloc(block, 64);
  ASSERT_NE(block, nullptr);
  CoTaskMemFree(block);
  malloc->Release();
  EXPECT_EQ(SHGetMalloc(nullptr), E_INVALIDARG);
}

TEST_F(ShellList, SpecialFoldersOfTheDevice) {
  struct Case {
    int csidl;
    const char* folder;  // under the temporary root; null for the root
    std::u16string path;
  };
  // The order of the rows matters: Windows has to come before its subfolders, since making
  // Windows/Desktop would make Windows too, and the check that Windows is still missing would then
  // fail.
  const std::vector<Case> cases = {
      {CSIDL_DESKTOP, nullptr, u"\\"},
      {CSIDL_DRIVES, nullptr, u"\\"},
      {CSIDL_PERSONAL, "My Documents", u"\\My Documents"},
      {CSIDL_WINDOWS, "Windows", u"\\Windows"},
      {CSIDL_PROGRAM_FILES, "Program Files", u"\\Program Files"},
      {CSIDL_APPDATA, "Application Data", u"\\Application Data"},
      {CSIDL_DESKTOPDIRECTORY, "Windows/Desktop", u"\\Windows\\Desktop"},
      {CSIDL_PROGRAMS, "Windows/Programs", u"\\Windows\\Programs"},
      {CSIDL_STARTUP, "Windows/startup", u"\\Windows\\startup"},  // found whatever its case
      {CSIDL_FAVORITES, "Windows/Favorites", u"\\Windows\\Favorites"},
      {CSIDL_RECENT, "Windows/Recent", u"\\Windows\\Recent"},
      {CSIDL_FONTS, "Windows/Fonts", u"\\Windows\\Fonts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csidl);
    // Starts as a non-null value, so that the null seen after a failure must have been written by
    // the call.
    LPITEMIDLIST list = reinterpret_cast<LPITEMIDLIST>(1);
    if (c.folder) {
      EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, c.csidl, &list), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
      EXPECT_EQ(list, nullptr);
      tree.mkdir(c.folder);
    }
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, c.csidl, &list), S_OK);
    EXPECT_EQ(PathOf(list), c.path);
    ILFree(list);
  }
  // A number without a folder is an invalid argument, told apart from a known folder that is
  // missing from the disk.
  for (int unknown : {0x0001, 0x0003, 0x000A, 0x0023, 0x7FFF, -1}) {
    LPITEMIDLIST list = reinterpret_cast<LPITEMIDLIST>(1);
    EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, unknown, &list), E_INVALIDARG) << unknown;
    EXPECT_EQ(list, nullptr);
  }
  EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, nullptr), E_INVALIDARG);
}

}  // namespace
