/*
 * These tests cover the calls that work on names: copying, moving, deleting, folders, attributes,
 * disk space and the temporary path. The fixture maps the device root to a fresh folder; a test
 * sets up files there, makes calls with device paths, often in another letter case, and checks the
 * result on disk. Read-only is kept in the Linux permission bits and the hidden, system and
 * archive flags in an extended attribute, so some tests use chmod, stat or getxattr to look behind
 * the calls. Steps within a test build on each other, so their order matters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>

#include "kfiles_temp.h"
#include "platform/kernel_files.h"

namespace {

// The folder member comes before the device root member, because the root is taken from it during
// construction and must be reset before the folder disappears.
class KFilesOps : public ::testing::Test {
 protected:
  KFilesOps() : m_device(m_temp.root()) {}
  // Returns only the low 32 bits of the write time, which is enough to compare against a known
  // stamp. If the query fails, the test is marked as failed but goes on with 0.
  DWORD WriteTimeLow(const char16_t* path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    EXPECT_TRUE(GetFileAttributesEx(path, GetFileExInfoStandard, &data));
    return data.ftLastWriteTime.dwLowDateTime;
  }
  // Finds out by trying: it sets a user attribute on a scratch file and reports whether the file
  // system took it. The file named "probe" stays in the test folder.
  bool TempHasUserAttributes() {
    m_temp.write("probe", "");
    return setxattr(m_temp.at("probe").c_str(), "user.probe", "1", 1, 0) == 0;
  }
  KFilesTemp m_temp;
  KFilesDeviceRoot m_device;
};

TEST_F(KFilesOps, CopyFileCopiesContentAndTimesAndHonoursFailIfExists) {
  m_temp.write("a.txt", "source");
  // A stamp far in the past, so that a copy that simply got the current time could not match it by
  // chance.
  const FILETIME old{0x69050000u, 0x01D5C036u};
  HANDLE h = CreateFile(u"\\a.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &old));
  // The handle was opened without sharing, so CopyFile could not open the source while it is still
  // open.
  CloseHandle(h);

  ASSERT_TRUE(CopyFile(u"\\A.TXT", u"\\b.txt", TRUE));
  EXPECT_EQ(m_temp.read("b.txt"), "source");
  EXPECT_EQ(WriteTimeLow(u"\\b.txt"), old.dwLowDateTime);

  m_temp.write("c.txt", "other");
  // \C.txt matches the existing c.txt, so with TRUE the copy is refused. With FALSE below, the
  // content goes into c.txt under its old spelling.
  EXPECT_FALSE(CopyFile(u"\\a.txt", u"\\C.txt", TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(m_temp.read("c.txt"), "other");
  ASSERT_TRUE(CopyFile(u"\\a.txt", u"\\C.txt", FALSE));
  EXPECT_EQ(m_temp.read("c.txt"), "source");

  EXPECT_FALSE(CopyFile(u"\\missing.txt", u"\\d.txt", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(CopyFile(u"\\a.txt", u"\\nofolder\\d.txt", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(CopyFile(u"\\a.txt", u"\\a.txt", FALSE));  // onto itself: the source is open
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  // The refusal has to come before the target is emptied, otherwise copying a file onto itself
  // would destroy it.
  EXPECT_EQ(m_temp.read("a.txt"), "source");

  // A read-only source gives a read-only copy; a read-only target is not replaced.
  ASSERT_TRUE(SetFileAttributes(u"\\a.txt", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CopyFile(u"\\a.txt", u"\\ro.txt", TRUE));
  EXPECT_EQ(GetFileAttributes(u"\\ro.txt"), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(CopyFile(u"\\c.txt", u"\\ro.txt", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(KFilesOps, MoveFileRenamesFilesAndFoldersButReplacesNothing) {
  m_temp.write("a.txt", "A");
  m_temp.write("b.txt", "B");
  m_temp.write("dir/inner.txt", "I");
  ASSERT_TRUE(MoveFile(u"\\A.txt", u"\\dir\\moved.txt"));
  EXPECT_EQ(m_temp.read("dir/moved.txt"), "A");
  EXPECT_FALSE(m_temp.exists("a.txt"));
  // The target matches dir/moved.txt when case is ignored. A plain rename on a case-sensitive file
  // system would miss that and put a second file beside it.
  EXPECT_FALSE(MoveFile(u"\\b.txt", u"\\DIR\\Moved.TXT"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(m_temp.read("dir/moved.txt"), "A");
  EXPECT_FALSE(MoveFile(u"\\none.txt", u"\\x.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(MoveFile(u"\\b.txt", u"\\nofolder\\x.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  // A lookup that ignores case finds the source itself under the target name. This must count as a
  // rename, not as a target that already exists.
  ASSERT_TRUE(MoveFile(u"\\b.txt", u"\\B.TXT"));  // a new spelling of the same name
  EXPECT_TRUE(m_temp.exists("B.TXT"));
  EXPECT_FALSE(m_temp.exists("b.txt"));
  ASSERT_TRUE(MoveFile(u"\\dir", u"\\Folder"));
  EXPECT_EQ(m_temp.read("Folder/inner.txt"), "I");

  // Another hard link of the same file is another name: it exists, nothing moves.
  ASSERT_EQ(link(m_temp.at("B.TXT").c_str(), m_temp.at("hard.txt").c_str()), 0);
  EXPECT_FALSE(MoveFile(u"\\B.TXT", u"\\hard.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(m_temp.exists("B.TXT"));
}

TEST_F(KFilesOps, ANameEndingInASeparatorNamesOnlyAFolder) {
  m_temp.write("d/a.txt", "");
  WIN32_FILE_ATTRIBUTE_DATA data{};
  EXPECT_EQ(GetFileAttributes(u"\\d\\a.txt\\"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // A forward slash at the end counts as a separator just like a backslash.
  EXPECT_FALSE(GetFileAttributesEx(u"\\d\\a.txt/", GetFileExInfoStandard, &data));
  EXPECT_EQ(GetFileAttributes(u"\\d\\"), FILE_ATTRIBUTE_DIRECTORY);
}

// Links are reported as links and removed as links; what they point to stays.
TEST_F(KFilesOps, LinksAreRemovedNeverWhatTheyPointTo) {
  // A second tree outside the device root serves as the link target, so the last check can show
  // that removing the links did not reach through them.
  KFilesTemp outside;
  outside.write("keep/file.txt", "K");
  m_temp.mkdir("d");
  ASSERT_EQ(symlink(outside.at("keep").c_str(), m_temp.at("d/folderlink").c_str()), 0);
  ASSERT_EQ(symlink(outside.at("keep/file.txt").c_str(), m_temp.at("d/filelink").c_str()), 0);
  ASSERT_EQ(symlink(outside.at("gone").c_str(), m_temp.at("d/dangling").c_str()), 0);
  // The directory bit comes from the link's target, the reparse bit from the link itself. A link
  // to a file and a dangling link show the reparse bit alone, without FILE_ATTRIBUTE_NORMAL.
  EXPECT_EQ(GetFileAttributes(u"\\d\\folderlink"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_EQ(GetFileAttributes(u"\\d\\filelink"), FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_EQ(GetFileAttributes(u"\\d\\dangling"), FILE_ATTRIBUTE_REPARSE_POINT);

  EXPECT_FALSE(RemoveDirectory(u"\\d\\filelink"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  EXPECT_TRUE(RemoveDirectory(u"\\d\\folderlink"));
  EXPECT_TRUE(DeleteFile(u"\\d\\filelink"));
  // A dangling link has no target that could be a file, so RemoveDirectory accepts it while it
  // refuses the link to a file above.
  EXPECT_TRUE(RemoveDirectory(u"\\d\\dangling"));
  // This succeeds only because all three links are gone by now; a folder must be empty to be
  // removed.
  EXPECT_TRUE(RemoveDirectory(u"\\d"));
  EXPECT_EQ(outside.read("keep/file.txt"), "K");
}

TEST_F(KFilesOps, MoveFileExReplacesAFileInOneStepButNoFolderNorAReadOnlyFile) {
  m_temp.write("new.bin", "NEW");
  m_temp.write("old.bin", "OLD");
  m_temp.mkdir("dir");
  ASSERT_TRUE(MoveFileEx(u"\\new.bin", u"\\old.bin", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(m_temp.read("old.bin"), "NEW");
  EXPECT_FALSE(m_temp.exists("new.bin"));
  ASSERT_TRUE(MoveFileEx(u"\\old.bin", u"\\fresh.bin", MOVEFILE_REPLACE_EXISTING));  // no file of that name
  EXPECT_EQ(m_temp.read("fresh.bin"), "NEW");

  m_temp.write("other.bin", "X");
  // The replace flag covers files only: a folder in the target's place is refused with access
  // denied.
  EXPECT_FALSE(MoveFileEx(u"\\other.bin", u"\\dir", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ASSERT_TRUE(SetFileAttributes(u"\\fresh.bin", FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(MoveFileEx(u"\\other.bin", u"\\fresh.bin", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(m_temp.read("fresh.bin"), "NEW");
  // The target is still read-only here, yet the code names the missing source, so a missing source
  // takes precedence over a protected target.
  EXPECT_FALSE(MoveFileEx(u"\\none.bin", u"\\fresh.bin", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // Without the flag it is MoveFile: nothing is replaced.
  EXPECT_FALSE(MoveFileEx(u"\\other.bin", u"\\fresh.bin", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
}

// Write-through moves the same way and syncs on the way; it adds no replacing of its own.
TEST_F(KFilesOps, MoveFileExWriteThroughMovesLikeTheOtherFlagsSay) {
  m_temp.mkdir("sub");
  m_temp.write("a.bin", "A");
  m_temp.write("sub/b.bin", "B");
  ASSERT_TRUE(MoveFileEx(u"\\a.bin", u"\\sub\\b.bin", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(m_temp.read("sub/b.bin"), "A");
  EXPECT_FALSE(m_temp.exists("a.bin"));

  m_temp.write("c.bin", "C");
  // Write-through alone does not allow replacing, so the occupied name is refused. The same flag
  // succeeds below with a free name.
  EXPECT_FALSE(MoveFileEx(u"\\c.bin", u"\\sub\\b.bin", MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  ASSERT_TRUE(MoveFileEx(u"\\c.bin", u"\\sub\\c.bin", MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(m_temp.read("sub/c.bin"), "C");
  EXPECT_FALSE(MoveFileEx(u"\\none.bin", u"\\sub\\d.bin", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(KFilesOps, DeleteFileRefusesFoldersReadOnlyAndMissingFiles) {
  m_temp.write("a.txt", "");
  m_temp.mkdir("dir");
  // On Linux, removing a file depends on the permissions of its folder and not on its own, so the
  // refusal below needs a check of the file's read-only state. Setting FILE_ATTRIBUTE_NORMAL lifts
  // it again.
  ASSERT_TRUE(SetFileAttributes(u"\\a.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(DeleteFile(u"\\a.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ASSERT_TRUE(SetFileAttributes(u"\\a.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFile(u"\\A.TXT"));
  EXPECT_FALSE(m_temp.exists("a.txt"));
  struct Case {
    const char16_t* path;
    DWORD error;
  };
  // The codes tell the cases apart: the folder is there but the file is not, the folder itself is
  // missing, or the name belongs to a folder.
  for (const Case& c : {Case{u"\\a.txt", ERROR_FILE_NOT_FOUND}, Case{u"\\nofolder\\a.txt", ERROR_PATH_NOT_FOUND},
                        Case{u"\\dir", ERROR_ACCESS_DENIED}}) {
    EXPECT_FALSE(DeleteFile(c.path));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error)) << vyn::Utf16ToUtf8(c.path);
  }
}

TEST_F(KFilesOps, FoldersAreCreatedAndRemoved) {
  ASSERT_TRUE(CreateDirectory(u"\\New", nullptr));
  EXPECT_EQ(GetFileAttributes(u"\\new"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(CreateDirectory(u"\\NEW", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Only the last part of the path is created. The parent \a is missing, so this fails instead of
  // making both levels.
  EXPECT_FALSE(CreateDirectory(u"\\a\\b", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // The parent is matched to New without regard to case, while the new folder keeps its given
  // spelling, hence New/Inner on disk.
  ASSERT_TRUE(CreateDirectory(u"\\new\\Inner", nullptr));
  EXPECT_TRUE(m_temp.exists("New/Inner"));
  m_temp.write("New/file.txt", "");

  EXPECT_FALSE(RemoveDirectory(u"\\new"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_FALSE(RemoveDirectory(u"\\new\\file.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  // The parent exists and only the last name is missing, so the code is ERROR_FILE_NOT_FOUND and
  // not ERROR_PATH_NOT_FOUND.
  EXPECT_FALSE(RemoveDirectory(u"\\gone"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(RemoveDirectory(u"\\new\\inner"));
  EXPECT_TRUE(DeleteFile(u"\\new\\file.txt"));
  EXPECT_TRUE(RemoveDirectory(u"\\new"));
  EXPECT_FALSE(m_temp.exists("New"));
}

TEST_F(KFilesOps, ReadOnlyFollowsTheWritePermission) {
  m_temp.write("a.txt", "x");
  // FILE_ATTRIBUTE_NORMAL is reported only when no other attribute applies; it is never combined
  // with one here.
  EXPECT_EQ(GetFileAttributes(u"\\a.txt"), FILE_ATTRIBUTE_NORMAL);
  chmod(m_temp.at("a.txt").c_str(), 0444);
  EXPECT_EQ(GetFileAttributes(u"\\a.txt"), FILE_ATTRIBUTE_READONLY);
  chmod(m_temp.at("a.txt").c_str(), 0644);
  ASSERT_TRUE(SetFileAttributes(u"\\a.txt", FILE_ATTRIBUTE_READONLY));
  struct stat st;
  ASSERT_EQ(stat(m_temp.at("a.txt").c_str(), &st), 0);
  // The mask 0222 holds the write bits of owner, group and others; read-only clears all three, not
  // just the owner's.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  EXPECT_EQ(CreateFile(u"\\a.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  HANDLE reader = CreateFile(u"\\a.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  CloseHandle(reader);
  ASSERT_TRUE(SetFileAttributes(u"\\a.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributes(u"\\a.txt"), FILE_ATTRIBUTE_NORMAL);

  HANDLE made = CreateFile(u"\\ro.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_READONLY, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  // Linux checks permissions when a file is opened, so a handle that already has write access
  // keeps it although the file is read-only from the start.
  EXPECT_TRUE(WriteFile(made, "y", 1, &done, nullptr));  // the creating handle may write
  CloseHandle(made);
  EXPECT_EQ(GetFileAttributes(u"\\ro.txt"), FILE_ATTRIBUTE_READONLY);

  EXPECT_EQ(GetFileAttributes(u"\\none.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributes(u"\\no\\none.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(KFilesOps, HiddenSystemAndArchiveLiveInTheExtendedAttribute) {
  m_temp.write("a.txt", "x");
  m_temp.mkdir("dir");
  const DWORD hsa = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  if (!TempHasUserAttributes()) {
    // Without user attributes the flags cannot be stored, and the call must say so rather than
    // drop them. FILE_ATTRIBUTE_NORMAL needs nothing stored and therefore still works.
    EXPECT_FALSE(SetFileAttributes(u"\\a.txt", FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_TRUE(SetFileAttributes(u"\\a.txt", FILE_ATTRIBUTE_NORMAL));
    GTEST_SKIP() << "the temporary folder's file system has no user extended attributes";
  }
  ASSERT_TRUE(SetFileAttributes(u"\\a.txt", hsa | FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributes(u"\\a.txt"), hsa | FILE_ATTRIBUTE_READONLY);
  // The buffer is larger than the expected 4 bytes, so a longer stored value would show up in the
  // returned length.
  char stored[8];
  ASSERT_EQ(getxattr(m_temp.at("a.txt").c_str(), "user.vyn.attributes", stored, sizeof stored), 4);
  // 0x26 is hidden 0x02 + system 0x04 + archive 0x20, stored as four bytes with the lowest first.
  // Read-only, 0x01, is left out because the permission bits carry it.
  EXPECT_EQ(std::string(stored, 4), std::string("\x26\0\0\0", 4));
  // Setting attributes replaces the whole set: hidden, system and read-only disappear because they
  // are not named again.
  ASSERT_TRUE(SetFileAttributes(u"\\a.txt", FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributes(u"\\a.txt"), FILE_ATTRIBUTE_ARCHIVE);
  ASSERT_TRUE(SetFileAttributes(u"\\a.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributes(u"\\a.txt"), FILE_ATTRIBUTE_NORMAL);
  // With no flag left the extended attribute is removed, not stored as zero, so getxattr fails.
  EXPECT_EQ(getxattr(m_temp.at("a.txt").c_str(), "user.vyn.attributes", stored, sizeof stored), -1);

  ASSERT_TRUE(SetFileAttributes(u"\\dir", FILE_ATTRIBUTE_HIDDEN));
  // The directory bit was not passed in; it comes from the kind of entry and is added to the
  // stored flags.
  EXPECT_EQ(GetFileAttributes(u"\\dir"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);

  // CreateFile stores what it is given; CopyFile carries it over.
  HANDLE h = CreateFile(u"\\h.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
  CloseHandle(h);
  EXPECT_EQ(GetFileAttributes(u"\\h.txt"), FILE_ATTRIBUTE_HIDDEN);
  ASSERT_TRUE(CopyFile(u"\\h.txt", u"\\h2.txt", TRUE));
  EXPECT_EQ(GetFileAttributes(u"\\h2.txt"), FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(KFilesOps, DiskSpaceAndTemporaryFolder) {
  ULARGE_INTEGER available{}, total{}, free{};
  ASSERT_TRUE(GetDiskFreeSpaceEx(u"\\", &available, &total, &free));
  EXPECT_GT(total.QuadPart, 0u);
  EXPECT_LE(free.QuadPart, total.QuadPart);
  // The space available to the caller can be smaller than the free space, for example through
  // reserved blocks, but not larger.
  EXPECT_LE(available.QuadPart, free.QuadPart);
  ASSERT_TRUE(GetDiskFreeSpaceEx(nullptr, &available, nullptr, nullptr));
  EXPECT_FALSE(GetDiskFreeSpaceEx(u"\\missing", &available, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  // With too small a buffer the result is the size needed including the terminator; on success it
  // is the length without it. For "/tmp/" that is 6 and then 5, with the slash at index 4 and the
  // zero at index 5.
  const DWORD needed = GetTempPath(0, nullptr);
  ASSERT_GT(needed, 1u);
  // The filler makes sure that the terminator checked below was written by the call.
  std::u16string buffer(needed, u'#');
  EXPECT_EQ(GetTempPath(needed, buffer.data()), needed - 1);
  EXPECT_EQ(buffer[needed - 2], u'/');
  EXPECT_EQ(buffer[needed - 1], u'\0');
  EXPECT_EQ(GetFileAttributes(buffer.c_str()) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace
