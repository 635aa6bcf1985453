// Single files and folders of the file-system class, on a temporary device root.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "QvTempFolder.h"
#include "qvtools/QV_FileSystem.h"

namespace {

std::u16string S(const CString& s) { return s.GetString(); }

// The cast to DWORD keeps the low 32 bits; the shift brings the high 32 bits down for the second
// half.
FILETIME FileTimeOf(ULONGLONG value) {
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

TEST(FileSystemFiles, ExistenceOfFilesAndFolders) {
  QvTempFolder root;
  root.write("d/f.txt", "x");
  EXPECT_TRUE(QV_FileSystem::FileExists(u"\\d\\f.txt"));
  // The device ignores case, so the upper-case spelling must find the lower-case entry even where
  // the host's file system tells them apart.
  EXPECT_TRUE(QV_FileSystem::FileExists(u"\\D\\F.TXT"));
  // FileExists accepts folders as well; DirectoryExists is the test that tells the two apart.
  EXPECT_TRUE(QV_FileSystem::FileExists(u"\\d"));
  EXPECT_FALSE(QV_FileSystem::FileExists(u"\\d\\missing"));
  EXPECT_TRUE(QV_FileSystem::DirectoryExists(u"\\d"));
  EXPECT_TRUE(QV_FileSystem::DirectoryExists(u"\\d\\"));
  EXPECT_FALSE(QV_FileSystem::DirectoryExists(u"\\d\\f.txt"));
  EXPECT_FALSE(QV_FileSystem::DirectoryExists(u"\\nothing"));
}

TEST(FileSystemFiles, TimeConversionsAndTolerance) {
  // FILETIME counts steps of 100 nanoseconds from 1601, and this is its value at the start of
  // 1970, where the seconds count is 0.
  const ULONGLONG epoch = 116444736000000000ULL;
  EXPECT_EQ(QV_FileSystem::FileTime2Time(FileTimeOf(epoch)), 0);
  EXPECT_EQ(QV_FileSystem::FileTime2Time(FileTimeOf(epoch + 10000000)), 1);
  // Parts of a second are cut off: 19999999 steps are 1.9999999 seconds and give 1. One step
  // before the epoch gives 0, not -1.
  EXPECT_EQ(QV_FileSystem::FileTime2Time(FileTimeOf(epoch + 19999999)), 1);
  EXPECT_EQ(QV_FileSystem::FileTime2Time(FileTimeOf(epoch - 1)), 0);
  const FILETIME ft = QV_FileSystem::Time2FileTime(1700000000);
  // 1700000000 seconds times 10000000 steps are 17000000000000000, added to the epoch; joining the
  // two halves checks that neither lost bits.
  EXPECT_EQ(static_cast<ULONGLONG>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime, epoch + 17000000000000000ULL);
  EXPECT_EQ(QV_FileSystem::FileTime2Time(ft), 1700000000);

  // A difference of up to four seconds counts as equal, in either direction; five is too much.
  EXPECT_TRUE(QV_FileSystem::CompareFileTime(LONGLONG{100}, LONGLONG{104}));
  EXPECT_TRUE(QV_FileSystem::CompareFileTime(LONGLONG{104}, LONGLONG{100}));
  EXPECT_FALSE(QV_FileSystem::CompareFileTime(LONGLONG{100}, LONGLONG{105}));
  EXPECT_FALSE(QV_FileSystem::CompareFileTime(LONGLONG{105}, LONGLONG{100}));
}

TEST(FileSystemFiles, StatusTimesAttributesAndSizes) {
  QvTempFolder root;
  root.write("f.bin", "hello");
  ULONGLONG size = 0;
  ASSERT_TRUE(QV_FileSystem::GetFileSize(u"\\f.bin", size));
  EXPECT_EQ(size, 5u);

  CFileStatus status;
  // The record is filled from the file first, so that SetStatus gets valid values in the fields
  // this test does not change.
  ASSERT_TRUE(QV_FileSystem::GetStatus(u"\\f.bin", status));
  status.m_mtime = CTime(1600000000);
  status.m_atime = CTime(1600000100);
  status.m_ctime = CTime(0);
  QV_FileSystem::SetStatus(u"\\f.bin", status);
  LONGLONG t = 0;
  ASSERT_TRUE(QV_FileSystem::GetFileModifyTime(u"\\f.bin", t));
  EXPECT_EQ(t, 1600000000);
  ASSERT_TRUE(QV_FileSystem::GetFileAccessTime(u"\\f.bin", t));
  EXPECT_EQ(t, 1600000100);
  // Success is all that is checked here, since the creation time was given as 0 and no value is
  // expected back.
  EXPECT_TRUE(QV_FileSystem::GetFileCreateTime(u"\\f.bin", t));
  EXPECT_TRUE(QV_FileSystem::CompareFileTime(u"\\f.bin", LONGLONG{1600000004}));
  EXPECT_FALSE(QV_FileSystem::CompareFileTime(u"\\f.bin", LONGLONG{1600000005}));
  // A missing file has no time to compare and counts as different.
  EXPECT_FALSE(QV_FileSystem::CompareFileTime(u"\\missing", LONGLONG{1600000000}));

  // Set and clear the same bit: clearing comes first, so the bit ends up set; times stay.
  ASSERT_TRUE(QV_FileSystem::SetFileAttribute(u"\\f.bin", CFile::readOnly, CFile::readOnly));
  BYTE attribute = 0;
  ASSERT_TRUE(QV_FileSystem::GetFileAttribute(u"\\f.bin", attribute));
  EXPECT_EQ(attribute & CFile::readOnly, CFile::readOnly);
  struct stat st {};
  ASSERT_EQ(::stat(root.at("f.bin").c_str(), &st), 0);
  // The attribute must reach the host file too: 0222 covers the write bits of owner, group and
  // others.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  ASSERT_TRUE(QV_FileSystem::GetFileModifyTime(u"\\f.bin", t));
  EXPECT_EQ(t, 1600000000);
  // The second argument holds the bits to set and the third those to clear, so this call makes the
  // file writable again.
  EXPECT_TRUE(QV_FileSystem::SetFileAttribute(u"\\f.bin", 0, CFile::readOnly));
  EXPECT_FALSE(QV_FileSystem::SetFileAttribute(u"\\missing", CFile::readOnly, 0));
  EXPECT_FALSE(QV_FileSystem::GetFileAttribute(u"\\missing", attribute));
}

TEST(FileSystemFiles, SizesOfSparseFilesOverFourGiB) {
  QvTempFolder root;
  // The size needs both halves of the find data: 5 GiB + 123 is 1 in the high word and 0x4000007B
  // in the low one, so a lost high word would report about 1 GiB.
  const ULONGLONG big = (5ULL << 30) + 123;
  const int fd = ::open(root.at("big.dat").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // ftruncate lengthens the file without writing data, so the test needs hardly any disk space.
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(big)), 0);
  ::close(fd);
  ULONGLONG size = 0;
  ASSERT_TRUE(QV_FileSystem::GetFileSize(u"\\big.dat", size));
  EXPECT_EQ(size, big);

  QV_FileSystem fs;
  // The search stores its match in the object, and GetFindData hands it out, so this call has to
  // come first.
  ASSERT_TRUE(fs.GetDirectoryEntryBool(u"\\big.dat", 0));
  WIN32_FIND_DATAW data = fs.GetFindData();
  CFileStatus status;
  QV_FileSystem::FileData2Status(u"\\", data, status);
  EXPECT_EQ(status.m_size, big);
}

TEST(FileSystemFiles, FindDataBecomesAStatusRecord) {
  // Zeroing the record leaves the creation and access times empty, which the fallback below relies
  // on, and also ends the copied file name.
  WIN32_FIND_DATAW data{};
  data.dwFileAttributes = 0xA1;  // archive, read-only and a bit above the byte's range
  data.nFileSizeHigh = 0;
  // With its top bit set, this value would turn into a huge or negative size if it were widened as
  // a signed number.
  data.nFileSizeLow = 0xC0000000u;  // 3 GiB
  data.ftLastWriteTime = QV_FileSystem::Time2FileTime(1600000000);
  std::u16string name = u"n.txt";
  std::copy(name.begin(), name.end(), data.cFileName);
  CFileStatus status;
  QV_FileSystem::FileData2Status(u"\\d", data, status);
  // The folder was given without a trailing separator, so one is put in before the name.
  EXPECT_EQ(std::u16string(status.m_szFullName), u"\\d\\n.txt");
  EXPECT_EQ(status.m_size, 0xC0000000ULL);
  // 0xA1 is 0x80 + 0x20 + 0x01; the 0x80 bit is dropped and 0x21 remains.
  EXPECT_EQ(status.m_attribute, 0x21);
  // Missing creation and access times take the last write time.
  EXPECT_EQ(status.m_mtime.GetTime(), 1600000000);
  EXPECT_EQ(status.m_ctime.GetTime(), 1600000000);
  EXPECT_EQ(status.m_atime.GetTime(), 1600000000);

  CFileStatus unnamed;
  // Without a folder the full name stays empty; the bare file name is not used in its place.
  QV_FileSystem::FileData2Status(nullptr, data, unnamed);
  EXPECT_EQ(std::u16string(unnamed.m_szFullName), u"");
}

TEST(FileSystemFiles, CopyDuplicateRenameAndDelete) {
  QvTempFolder root;
  root.write("d/a.txt", "A");
  root.write("d/Copy 1 of a.txt", "old");
  // With 0 as the last argument an existing target is overwritten.
  EXPECT_TRUE(QV_FileSystem::CopyFileW(u"\\d\\a.txt", u"\\d\\Copy 1 of a.txt", 0));
  EXPECT_EQ(root.read("d/Copy 1 of a.txt"), "A");

  CString target;
  ASSERT_TRUE(QV_FileSystem::DuplicateFile(u"\\d\\a.txt", target));
  // "Copy 1 of" is taken by the file written above, so the next free number is used and the chosen
  // path comes back in target.
  EXPECT_EQ(S(target), u"\\d\\Copy 2 of a.txt");
  EXPECT_EQ(root.read("d/Copy 2 of a.txt"), "A");
  EXPECT_FALSE(QV_FileSystem::DuplicateFile(u"\\d\\missing.txt", target));

  // The inode identifies the file itself, so an unchanged number shows that renaming moved it and
  // did not make a copy.
  const ino_t before = root.inode("d/a.txt");
  EXPECT_TRUE(QV_FileSystem::RenameFile(u"\\d\\a.txt", u"\\d\\a.txt"));
  EXPECT_EQ(root.inode("d/a.txt"), before);
  // Unlike the copy above, a rename does not replace an existing target.
  EXPECT_FALSE(QV_FileSystem::RenameFile(u"\\d\\a.txt", u"\\d\\Copy 2 of a.txt"));
  EXPECT_TRUE(QV_FileSystem::RenameFile(u"\\d\\a.txt", u"\\d\\b.txt"));
  EXPECT_EQ(root.inode("d/b.txt"), before);
  EXPECT_FALSE(root.exists("d/a.txt"));
  EXPECT_FALSE(QV_FileSystem::RenameFile(u"\\d\\a.txt", u"\\d\\c.txt"));

  QV_FileSystem fs;
  root.write("e/x", "");
  // Folders follow the same rules: renaming to the same name succeeds, an existing target is
  // refused, and the contents move along.
  EXPECT_TRUE(fs.RenameDirectory(u"\\e", u"\\e"));
  EXPECT_FALSE(fs.RenameDirectory(u"\\e", u"\\d"));
  EXPECT_TRUE(fs.RenameDirectory(u"\\e", u"\\g"));
  EXPECT_TRUE(root.exists("g/x"));

  ASSERT_TRUE(QV_FileSystem::SetFileAttribute(u"\\d\\b.txt", CFile::readOnly | CFile::hidden, 0));
  // Read-only and hidden attributes do not stop the deletion, but a second call fails because the
  // file is gone.
  EXPECT_TRUE(QV_FileSystem::DeleteFileW(u"\\d\\b.txt"));
  EXPECT_FALSE(root.exists("d/b.txt"));
  EXPECT_FALSE(QV_FileSystem::DeleteFileW(u"\\d\\b.txt"));
}

TEST(FileSystemFiles, MakePathCreatesEveryLevel) {
  QvTempFolder root;
  EXPECT_TRUE(QV_FileSystem::MakePath(u"\\a\\b\\c"));
  EXPECT_TRUE(std::filesystem::is_directory(root.at("a/b/c")));
  // The result tells whether the folder was created, so a path that already exists gives FALSE;
  // callers can't take FALSE to mean that the folder is absent.
  EXPECT_FALSE(QV_FileSystem::MakePath(u"\\a\\b\\c\\"));
  EXPECT_TRUE(QV_FileSystem::MakePath(u"\\a\\b\\d\\"));
  EXPECT_TRUE(QV_FileSystem::MakePath(u"\\e/f/g"));  // "/" separates levels too
  EXPECT_TRUE(std::filesystem::is_directory(root.at("e/f/g")));
  EXPECT_FALSE(QV_FileSystem::MakePath(u""));
  // A trailing separator is accepted and creates \x, which is why the next call finds it there.
  EXPECT_TRUE(QV_FileSystem::MakeDirectory(u"\\x\\"));
  EXPECT_FALSE(QV_FileSystem::MakeDirectory(u"\\x"));

  // A sign-extended umlaut is repaired in a copy: the caller's text stays as given.
  const char16_t given[] = {u'\\', u'm', 0xFFFC, 0};
  EXPECT_TRUE(QV_FileSystem::MakePath(given));
  // 0xFC is ü in the 8-bit encoding; widened as a signed byte it becomes 0xFFFC. The folder on
  // disk gets the real ü, which is C3 BC in UTF-8.
  EXPECT_EQ(given[2], 0xFFFC);
  EXPECT_TRUE(std::filesystem::is_directory(root.at("m\xC3\xBC")));
}

TEST(FileSystemFiles, CompareFilesByContents) {
  QvTempFolder root;
  root.write("a", std::string(30000, 'x'));
  root.write("b", std::string(30000, 'x'));
  // The difference is in the last of 30000 bytes, so a comparison that stopped after the first
  // 10240 would miss it.
  root.write("c", std::string(29999, 'x') + "y");
  // This file equals the start of the others and is one byte shorter, so the length has to count
  // as well.
  root.write("d", std::string(29999, 'x'));
  QV_FileSystem fs;
  EXPECT_TRUE(fs.CompareFiles(u"\\a", u"\\b", 10240));
  EXPECT_FALSE(fs.CompareFiles(u"\\a", u"\\c", 10240));
  EXPECT_FALSE(fs.CompareFiles(u"\\a", u"\\d", 10240));
  EXPECT_FALSE(fs.CompareFiles(u"\\a", u"\\missing", 10240));
  EXPECT_FALSE(fs.CompareFiles(u"\\missing", u"\\a", 10240));
}

TEST(FileSystemFiles, ReadOnlyTestOfAFolder) {
  QvTempFolder root;
  root.write("w/.keep", "");
  QV_FileSystem fs;
  EXPECT_FALSE(fs.IsReadOnlyFileSystem(u"\\w"));
  // The test for write access must leave no file behind in the folder.
  EXPECT_FALSE(root.exists("w/xxxxtest.999"));
  // A folder that does not exist can't be written to and is reported as read-only.
  EXPECT_TRUE(fs.IsReadOnlyFileSystem(u"\\nowhere"));
}

}  // namespace
