/*
 * Runs file searches over a small tree of files built afresh for each test, and compares the
 * names, attributes, sizes and errors they report. The fixture writes the tree to a temporary
 * folder and makes that folder the device root, so a pattern such as \Dir\*.txt is looked up
 * inside it. One helper runs a whole search and returns its names or its error as a set, which
 * lets a single table cover successes and failures. The other tests drive the find calls
 * themselves, because they look at the data and the handles.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>

#include "kfiles_temp.h"
#include "platform/kernel_files.h"

namespace {

class KFilesFind : public ::testing::Test {
 protected:
  KFilesFind() : m_device(m_temp.root()) {
    m_temp.write("Dir/Alpha.TXT", "12345");
    m_temp.write("Dir/beta.txt", "");
    m_temp.write("Dir/gamma.dat", "");
    m_temp.write("Dir/noext", "");
    m_temp.write("Dir/two.dots.txt", "");
    m_temp.mkdir("Dir/Sub");
    m_temp.write("top.txt", "");
  }

  // The names a search reports, or {"!<error>"} when it finds nothing.
  std::multiset<std::string> Names(const std::u16string& pattern) {
    // A multiset ignores the order of the results but still shows a name that is reported twice.
    std::multiset<std::string> names;
    WIN32_FIND_DATA data{};
    HANDLE h = FindFirstFile(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return {std::string(1, '!').append(std::to_string(GetLastError()))};
    do names.insert(vyn::Utf16ToUtf8(data.cFileName));
    while (FindNextFile(h, &data));
    // Read before FindClose, which could replace it. It shows that the loop ended because the
    // names ran out and not through another failure.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    return names;
  }

  // Must be declared before m_device, whose constructor takes the path of this folder; members are
  // built in order of declaration.
  KFilesTemp m_temp;
  KFilesDeviceRoot m_device;
};

TEST_F(KFilesFind, LinksAreReportedAsLinks) {
  KFilesTemp outside;
  outside.mkdir("folder");
  ASSERT_EQ(symlink(outside.at("folder").c_str(), m_temp.at("Dir/Sub/tofolder").c_str()), 0);
  // The target was not created. The search must still list the link, since it describes the link
  // and not what it points to.
  ASSERT_EQ(symlink(outside.at("gone").c_str(), m_temp.at("Dir/Sub/dangling").c_str()), 0);
  std::map<std::string, DWORD> found;
  WIN32_FIND_DATA data{};
  HANDLE h = FindFirstFile(u"\\dir\\sub\\*", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  do found[vyn::Utf16ToUtf8(data.cFileName)] = data.dwFileAttributes;
  while (FindNextFile(h, &data));
  FindClose(h);
  // A name that was not reported would be added here with the value 0 and so fail the comparison.
  EXPECT_EQ(found["tofolder"], FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_EQ(found["dangling"], FILE_ATTRIBUTE_REPARSE_POINT);
}

TEST_F(KFilesFind, WildcardsMatchCaseInsensitively) {
  using Set = std::multiset<std::string>;
  const Set all = {".", "..", "Alpha.TXT", "beta.txt", "gamma.dat", "noext", "two.dots.txt", "Sub"};
  struct Case {
    std::u16string pattern;
    Set names;
  };
  const Case cases[] = {
      {u"\\Dir\\*.*", all},
      {u"\\dir\\*", all},
      {u"\\DIR/*.txt", {"Alpha.TXT", "beta.txt", "two.dots.txt"}},
      {u"\\Dir\\?ETA.TXT", {"beta.txt"}},
      {u"\\Dir\\*A*", {"Alpha.TXT", "beta.txt", "gamma.dat"}},
      {u"\\Dir\\noext.*", {"noext"}},
      {u"\\Dir\\*.dots.*", {"two.dots.txt"}},
      {u"\\Dir\\alpha.txt", {"Alpha.TXT"}},
      {u"\\Dir\\s*", {"Sub"}},
      {u"\\Dir\\??", {".."}},
      {u"\\Dir\\zz*", {"!2"}},             // nothing matches: ERROR_FILE_NOT_FOUND
      {u"\\Dir\\", {"!2"}},                // no pattern
      {u"\\Missing\\*.*", {"!3"}},         // ERROR_PATH_NOT_FOUND
      {u"\\Dir\\Alpha.TXT\\*", {"!3"}},    // a file is no folder
      {u"\\*.*", {"Dir", "top.txt"}},      // the device root has no "." and ".."
      {m_temp.wide() + u"/dir/*.DAT", {"gamma.dat"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Names(c.pattern), c.names) << vyn::Utf16ToUtf8(c.pattern);
}

TEST_F(KFilesFind, ReportsAttributesSizesAndTimes) {
  WIN32_FIND_DATA data{};
  HANDLE h = FindFirstFile(u"\\Dir\\Alpha.txt", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // A plain file has no other attribute, so NORMAL stands alone. The size of 5 is the length of
  // "12345".
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  WIN32_FILE_ATTRIBUTE_DATA info{};
  ASSERT_TRUE(GetFileAttributesEx(u"\\Dir\\Alpha.TXT", GetFileExInfoStandard, &info));
  EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, info.ftLastWriteTime.dwLowDateTime);
  EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwHighDateTime);
  // A pattern without wildcards has one match, already delivered by FindFirstFile.
  EXPECT_FALSE(FindNextFile(h, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(h));
  // The first close ended the handle, so a second one is refused with an error.
  EXPECT_FALSE(FindClose(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  h = FindFirstFile(u"\\Dir\\Sub", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(data.nFileSizeLow, 0u);
  FindClose(h);

  HANDLE file = CreateFile(u"\\top.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // The file handle is valid but of the wrong kind. Being refused here does not close it, so
  // CloseHandle is still needed.
  EXPECT_FALSE(FindClose(file));  // only search handles
  EXPECT_FALSE(FindNextFile(file, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  CloseHandle(file);
}

}  // namespace
