/*
 * These tests run the handle-based file calls against real files in a temporary folder. The
 * fixture creates the folder and points the device root at it, so a path such as \F.TXT lands
 * there and the effect can be checked both through the handle and directly on disk. The last-error
 * code belongs to the latest call, so it is read straight after the call under test. Handles also
 * hold sharing rights, so a test has to close one handle before it reopens the same file, unless
 * both opens share.
 */
#include <gtest/gtest.h>

#include <string>

#include "kfiles_temp.h"
#include "platform/handles.h"
#include "platform/kernel_files.h"

namespace {

// The member order matters: m_temp is declared first, so its folder exists when m_device takes the
// root from it. Destruction runs the other way round, so the device root is reset before the
// folder is removed.
class KFilesIo : public ::testing::Test {
 protected:
  KFilesIo() : m_device(m_temp.root()) {}
  // The default share of 0 makes the handle exclusive: a second open of the same file fails until
  // it is closed. Tests that hold two handles at once pass the share modes themselves.
  HANDLE Open(const char16_t* path, DWORD access, DWORD disposition, DWORD share = 0, DWORD flags = 0) {
    return CreateFile(path, access, share, nullptr, disposition, flags, nullptr);
  }
  KFilesTemp m_temp;
  KFilesDeviceRoot m_device;
};

TEST_F(KFilesIo, DispositionsOpenCreateOrRefuseWithTheirCodes) {
  // One row of the table. The error is checked on success too, because CREATE_ALWAYS and
  // OPEN_ALWAYS report ERROR_ALREADY_EXISTS while still returning a valid handle when the file was
  // there.
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;
    std::string contentAfter;  // "-" when no file is there
  };
  const Case cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " exists " << c.exists);
    // Both spellings have to go, because on a case-sensitive file system they are two files. A
    // leftover F.TXT from a row that created it would make the next row's "does not exist" false.
    std::filesystem::remove(m_temp.at("f.txt"));
    std::filesystem::remove(m_temp.at("F.TXT"));
    if (c.exists) m_temp.write("f.txt", "old");
    // An arbitrary nonzero code is planted so that the rows expecting ERROR_SUCCESS prove that
    // CreateFile sets the code itself, rather than leaving an old value in place.
    SetLastError(12345);
    HANDLE h = Open(u"\\F.TXT", GENERIC_READ | GENERIC_WRITE, c.disposition);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    if (h != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(h));
    }
    // An existing file is reached in its own spelling; a new one keeps the given spelling.
    const std::string name = c.exists ? "f.txt" : "F.TXT";
    EXPECT_EQ(m_temp.exists(name) ? m_temp.read(name) : "-", c.contentAfter);
    // The other spelling must be absent, otherwise the call made a second file beside the one it
    // should have matched without regard to case.
    EXPECT_FALSE(m_temp.exists(c.exists ? "F.TXT" : "f.txt"));
  }
}

TEST_F(KFilesIo, RefusesBadArgumentsMissingFoldersAndFolders) {
  m_temp.mkdir("dir");
  struct Case {
    const char16_t* path;
    DWORD access;
    DWORD disposition;
    DWORD error;
  };
  // The valid dispositions run from 1 to 5, so 0 and 6 test both edges. TRUNCATE_EXISTING with
  // read access only is a parameter error although \f.txt does not exist either, so the arguments
  // are judged before the file is looked up.
  const Case cases[] = {
      {u"\\missing\\f.txt", GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
      {u"\\missing\\f.txt", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {u"\\f.txt", GENERIC_READ, TRUNCATE_EXISTING, ERROR_INVALID_PARAMETER},
      {u"\\f.txt", GENERIC_READ, 0, ERROR_INVALID_PARAMETER},
      {u"\\f.txt", GENERIC_READ, 6, ERROR_INVALID_PARAMETER},
      {u"\\DIR", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {u"\\..\\f.txt", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},  // outside the device
      {u"", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Open(c.path, c.access, c.disposition), INVALID_HANDLE_VALUE) << vyn::Utf16ToUtf8(c.path);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error)) << vyn::Utf16ToUtf8(c.path);
  }
  // A refused open must not leave a new file behind as a side effect.
  EXPECT_FALSE(m_temp.exists("f.txt"));
}

TEST_F(KFilesIo, ReadsWritesSeeksAndTruncates) {
  HANDLE h = Open(u"\\data.bin", GENERIC_READ | GENERIC_WRITE, CREATE_NEW, 0, FILE_FLAG_WRITE_THROUGH);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_GE(HandleToULong(h), 0x10000u);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(h, "hello world", 11, &done, nullptr));
  EXPECT_EQ(done, 11u);
  // Offset 6 skips "hello ", so the 32-byte read below gets only the 5 bytes "world". A short read
  // is a success, and the count tells how much of the buffer is valid.
  EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
  char buffer[32] = {};
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(std::string(buffer, done), "world");
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));  // at the end: success, nothing read
  EXPECT_EQ(done, 0u);

  // The moves chain from a size of 11: 11 - 5 = 6, then 6 - 2 = 4, then 4 - 5 = -1, which lies
  // before the start and is refused.
  EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
  EXPECT_EQ(SetFilePointer(h, -2, nullptr, FILE_CURRENT), 4u);
  EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 4u);  // unchanged by the failure
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, 7), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  ASSERT_TRUE(SetEndOfFile(h));  // cut at 4
  // Starting at 99 shows that the high part is written even when it is zero.
  DWORD high = 99;
  EXPECT_EQ(GetFileSize(h, &high), 4u);
  EXPECT_EQ(high, 0u);
  LARGE_INTEGER to{}, now{};
  to.QuadPart = 20;
  // A position past the end is accepted: the file has 4 bytes and the pointer goes to 20.
  // SetEndOfFile then makes the position the new size.
  ASSERT_TRUE(SetFilePointerEx(h, to, &now, FILE_BEGIN));
  EXPECT_EQ(now.QuadPart, 20);
  ASSERT_TRUE(SetEndOfFile(h));  // extends with zeros
  EXPECT_EQ(GetFileSize(h, nullptr), 20u);
  EXPECT_TRUE(FlushFileBuffers(h));
  ASSERT_TRUE(CloseHandle(h));
  EXPECT_EQ(m_temp.read("data.bin"), std::string("hell") + std::string(16, '\0'));
  EXPECT_FALSE(ReadFile(h, buffer, 1, &done, nullptr));  // closed
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(KFilesIo, AccessModesLimitWhatAHandleMayDo) {
  m_temp.write("f.txt", "abc");
  // Each handle must share what the other one uses, so both pass read and write sharing; without
  // it the second open would be refused.
  HANDLE reader = Open(u"\\f.txt", GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ | FILE_SHARE_WRITE);
  HANDLE writer = Open(u"\\f.txt", GENERIC_WRITE, OPEN_EXISTING, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  char c;
  // The nonzero start value proves that a refused write resets the count to 0.
  DWORD done = 7;
  EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(done, 0u);
  EXPECT_FALSE(ReadFile(writer, &c, 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(SetEndOfFile(reader));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(WriteFile(writer, "X", 1, &done, nullptr));
  // The two handles keep separate positions. The writer has moved on to 1, but the reader still
  // starts at 0 and sees the new 'X', not 'b'.
  EXPECT_TRUE(ReadFile(reader, &c, 1, &done, nullptr));
  EXPECT_EQ(c, 'X');
  CloseHandle(reader);
  CloseHandle(writer);

  // This handle is valid but its object is not a file, so the file calls have to check the kind of
  // object and not just whether the handle exists.
  HANDLE notAFile = vyn::AllocHandle(std::make_shared<vyn::KernelObject>());
  EXPECT_FALSE(ReadFile(notAFile, &c, 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetFileSize(INVALID_HANDLE_VALUE, nullptr), INVALID_FILE_SIZE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  CloseHandle(notAFile);
}

TEST_F(KFilesIo, SharingModesAreEnforcedBetweenHandles) {
  m_temp.write("f.txt", "content");
  struct Case {
    DWORD firstAccess, firstShare, secondAccess, secondShare;
    bool secondOpens;
  };
  const DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
  // The second open succeeds only if the first share covers the second access and the second share
  // covers the first access. With {W, SR, R, SR} the first handle allows the reader, but the
  // reader does not share writing, which the first handle already has, so it fails; adding SW to
  // the second share makes it succeed.
  const Case cases[] = {
      {R, SR, R, SR, true},          {R, 0, R, SR, false},     {R, SR, W, SR, false},
      {R, SR | SW, W, SR, true},     {W, SR, R, SR, false},    {W, SR, R, SR | SW, true},
      {R | W, SR | SW, R | W, SR | SW, true}, {R, SR | SW, R, SW, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.firstAccess << "/" << c.firstShare << " then " << c.secondAccess << "/"
                                    << c.secondShare);
    HANDLE first = Open(u"\\f.txt", c.firstAccess, OPEN_EXISTING, c.firstShare);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = Open(u"\\f.txt", c.secondAccess, OPEN_EXISTING, c.secondShare);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
    if (second == INVALID_HANDLE_VALUE)
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    else
      CloseHandle(second);
    CloseHandle(first);
  }

  HANDLE exclusive = Open(u"\\f.txt", GENERIC_READ, OPEN_EXISTING, 0);
  EXPECT_EQ(Open(u"\\f.txt", GENERIC_WRITE, CREATE_ALWAYS, FILE_SHARE_READ | FILE_SHARE_WRITE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(m_temp.read("f.txt"), "content");  // a refused CREATE_ALWAYS truncates nothing
  // Deleting counts as an access of its own: it needs FILE_SHARE_DELETE from the open handle, as
  // the deletable handle below grants.
  EXPECT_FALSE(DeleteFile(u"\\f.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(exclusive);
  HANDLE deletable = Open(u"\\f.txt", GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ | FILE_SHARE_DELETE);
  EXPECT_TRUE(DeleteFile(u"\\f.txt"));
  CloseHandle(deletable);
  EXPECT_FALSE(m_temp.exists("f.txt"));
}

TEST_F(KFilesIo, SizesAboveFourGigabytesUseTheHighPart) {
  HANDLE h = Open(u"\\big.bin", GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  LARGE_INTEGER to{};
  to.QuadPart = 0x10000000Bll;  // 4 GiB + 11, sparse
  ASSERT_TRUE(SetFilePointerEx(h, to, nullptr, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(h));
  DWORD high = 0;
  // 0x10000000B is 1 * 2^32 + 11, so the low part is 11 and the high part 1.
  EXPECT_EQ(GetFileSize(h, &high), 11u);
  EXPECT_EQ(high, 1u);
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(size.QuadPart, 0x10000000Bll);

  // Without the high part a position beyond 32 bits is refused and nothing moves.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  LONG moveHigh = 0;
  // The pointer still stands where SetFilePointerEx put it, and with a place for the high part
  // that position can now be reported as 11 and 1.
  EXPECT_EQ(SetFilePointer(h, 0, &moveHigh, FILE_CURRENT), 11u);
  EXPECT_EQ(moveHigh, 1);
  // A low part of 0xFFFFFFFF is a success when the last error says so.
  moveHigh = -1;
  EXPECT_EQ(SetFilePointer(h, -1, &moveHigh, FILE_BEGIN), INVALID_SET_FILE_POINTER);  // -1 in 64 bits
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  moveHigh = 0;
  // A nonzero code is planted because the returned 0xFFFFFFFF equals INVALID_SET_FILE_POINTER.
  // Only a last error reset to NO_ERROR tells this success from a failure.
  SetLastError(5);
  // With a high part given, the low part counts as unsigned: high 0 and low 0xFFFFFFFF mean
  // 4294967295, not -1.
  EXPECT_EQ(SetFilePointer(h, static_cast<LONG>(0xFFFFFFFFu), &moveHigh, FILE_BEGIN), 0xFFFFFFFFu);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(moveHigh, 0);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(h, "z", 1, &done, nullptr));
  // Writing one byte at 0xFFFFFFFF carries the position to 0x100000000, so the low part becomes 0
  // and the high part 1.
  EXPECT_EQ(SetFilePointer(h, 0, &moveHigh, FILE_CURRENT), 0u);
  EXPECT_EQ(moveHigh, 1);
  CloseHandle(h);
}

TEST_F(KFilesIo, FileTimesAreFiletimes) {
  HANDLE h = Open(u"\\t.txt", GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  const FILETIME newYear2020{0x69050000u, 0x01D5C036u};  // 132223104000000000: 2020-01-01 00:00 UTC
  // FILETIME counts units of 100 nanoseconds, so 10000000 of them put this one second later. The
  // sum still fits the low part, so the high part stays the same.
  const FILETIME later{0x69050000u + 10000000u, 0x01D5C036u};
  // The order is created, accessed, written, and a null pointer leaves that time alone. The two
  // given times differ so that a mix-up would show.
  ASSERT_TRUE(SetFileTime(h, nullptr, &later, &newYear2020));
  FILETIME created{}, accessed{}, written{};
  ASSERT_TRUE(GetFileTime(h, &created, &accessed, &written));
  EXPECT_EQ(written.dwLowDateTime, newYear2020.dwLowDateTime);
  EXPECT_EQ(written.dwHighDateTime, newYear2020.dwHighDateTime);
  EXPECT_EQ(accessed.dwLowDateTime, later.dwLowDateTime);
  EXPECT_GT(created.dwHighDateTime, 0x01D5C036u);  // made now, not in 2020
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, nullptr));  // nothing to change
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesEx(u"\\T.TXT", GetFileExInfoStandard, &data));
  EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, newYear2020.dwLowDateTime);
  EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, newYear2020.dwHighDateTime);
  CloseHandle(h);
  // The first handle was opened without sharing, so it had to be closed before this open could
  // succeed.
  HANDLE reader = Open(u"\\t.txt", GENERIC_READ, OPEN_EXISTING);
  EXPECT_FALSE(SetFileTime(reader, nullptr, nullptr, &later));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(reader);
}

}  // namespace
