// CFile and CStdioFile on real files in a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/framework_core.h"
#include "platform/text.h"

namespace {

// Runs the file classes against real files and compares what they report with the bytes found on
// disk. GoogleTest builds a new FwFile object for each test, so a test starts with an empty folder
// of its own, which is deleted with its contents afterwards. Put and Read go through standard
// streams in binary mode and so give a view independent of the classes under test, while Path
// spells the same name in UTF-16 for the framework calls. The tests close a written file, or let
// it leave its scope, before reading the bytes back.
class FwFile : public ::testing::Test {
 protected:
  FwFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fwfile-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so it needs a writable buffer; the result is
    // copied to m_root before pattern goes.
    m_root = mkdtemp(pattern.data());
  }
  // The test body's locals are already destroyed here, so the files they held are closed before
  // the folder goes.
  ~FwFile() override { std::filesystem::remove_all(m_root); }

  // The file's path in the system's spelling.
  std::u16string Path(const std::string& name) const { return vyn::Utf8ToUtf16(m_root + "/" + name); }
  // A missing file gives an empty string, the same as an empty file, so a test that must tell them
  // apart asks exists first.
  std::string Read(const std::string& name) const {
    std::ifstream in(m_root + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The temporary stream truncates an existing file and closes at the end of the statement, so the
  // bytes are readable right after the call.
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(m_root + "/" + name, std::ios::binary) << bytes;
  }

  std::string m_root;
};

TEST_F(FwFile, OpenModesCreateTruncateOrKeep) {
  struct Case {
    UINT flags;
    bool exists;
    bool opens;
    int cause;
    std::string after;  // contents after opening, "-" for no file
  } cases[] = {
      {CFile::modeRead, false, false, CFileException::fileNotFound, "-"},
      {CFile::modeRead, true, true, CFileException::none, "old"},
      {CFile::modeWrite, false, false, CFileException::fileNotFound, "-"},
      {CFile::modeWrite, true, true, CFileException::none, "old"},
      {CFile::modeCreate | CFile::modeWrite, false, true, CFileException::none, ""},
      {CFile::modeCreate | CFile::modeWrite, true, true, CFileException::none, ""},
      {CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite, true, true, CFileException::none, "old"},
      {CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite, false, true, CFileException::none, ""},
  };
  // The rows share one file name, so the file is put into its starting state anew for each of
  // them. Removing a file that isn't there is no error, which the first row relies on.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << std::hex << c.flags << " exists " << c.exists);
    std::filesystem::remove(m_root + "/f.bin");
    if (c.exists) Put("f.bin", "old");
    CFile file;
    CFileException error;
    EXPECT_EQ(file.Open(Path("f.bin").c_str(), c.flags, &error), c.opens);
    // The cause column is compared for the failing rows alone.
    if (!c.opens) {
      EXPECT_EQ(error.m_cause, c.cause);
      EXPECT_EQ(error.m_lOsError, ERROR_FILE_NOT_FOUND);
      EXPECT_EQ(error.m_strFileName, Path("f.bin").c_str());
      EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    }
    // Also reached after a failed open, so Close has to accept a file that has no handle.
    file.Close();
    EXPECT_EQ(std::filesystem::exists(m_root + "/f.bin") ? Read("f.bin") : "-", c.after);
  }
}

TEST_F(FwFile, ReadsWritesSeeksAndSetsTheLength) {
  CFile file(Path("data.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
  file.Write("0123456789", 10);
  EXPECT_EQ(file.GetPosition(), 10u);
  EXPECT_EQ(file.GetLength(), 10u);
  // Seek returns the new absolute position: 10 - 4 = 6.
  EXPECT_EQ(file.Seek(-4, CFile::end), 6u);
  char buf[8] = {};
  // Eight bytes are asked for but four are left: the end of the file gives a short count, then 0,
  // not an exception.
  EXPECT_EQ(file.Read(buf, 8), 4u);
  EXPECT_EQ(std::string(buf, 4), "6789");
  EXPECT_EQ(file.Read(buf, 8), 0u);
  file.SeekToBegin();
  EXPECT_EQ(file.Seek(3, CFile::current), 3u);
  // Cuts the ten bytes to the first five, which the final Read confirms on disk as 01234.
  file.SetLength(5);
  EXPECT_EQ(file.GetLength(), 5u);
  EXPECT_EQ(file.SeekToEnd(), 5u);
  file.Flush();
  file.Close();
  EXPECT_EQ(Read("data.bin"), "01234");
}

TEST_F(FwFile, NamesComeFromThePath) {
  Put("Report.final.txt", "x");
  CFile file(Path("Report.final.txt").c_str(), CFile::modeRead | CFile::shareDenyNone);
  EXPECT_EQ(file.GetFilePath(), Path("Report.final.txt").c_str());
  EXPECT_EQ(file.GetFileName(), u"Report.final.txt");
  // The title loses just the last extension, so the inner dot stays.
  EXPECT_EQ(file.GetFileTitle(), u"Report.final");
  // Replaces the stored path while the file stays open; no such file is created. The name is split
  // off at the backslashes here, at forward slashes above.
  file.SetFilePath(u"\\Storage\\dir\\other.bin");
  EXPECT_EQ(file.GetFileName(), u"other.bin");
  EXPECT_EQ(file.GetFileTitle(), u"other");
  file.Close();
  EXPECT_EQ(file.GetFilePath(), u"");
}

// The framework throws pointers to exceptions, so each handler ends with Delete to release the
// object. ADD_FAILURE after a call reports that it returned without throwing.
TEST_F(FwFile, TheThrowingConstructorAndFailuresCarryCauseErrorAndName) {
  try {
    CFile file(Path("missing.bin").c_str(), CFile::modeRead);
    ADD_FAILURE();
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e->m_lOsError, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(e->m_strFileName, Path("missing.bin").c_str());
    e->Delete();
  }
  try {
    // A missing folder is told apart from a missing file: badPath here, fileNotFound above.
    CFile file(Path("nofolder/x.bin").c_str(), CFile::modeCreate | CFile::modeWrite);
    ADD_FAILURE();
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::badPath);
    e->Delete();
  }
  CFile file(Path("ro.bin").c_str(), CFile::modeCreate | CFile::modeWrite);
  file.Close();
  // The file itself is writable; the write below fails because this handle was opened for reading.
  CFile reader(Path("ro.bin").c_str(), CFile::modeRead);
  try {
    reader.Write("x", 1);
    ADD_FAILURE();
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::accessDenied);
    e->Delete();
  }
}

TEST_F(FwFile, ExclusiveOpensShutOthersOut) {
  CFile first(Path("lock.bin").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
  CFile second;
  CFileException error;
  // The second open would allow any sharing, but the first one's exclusive mode decides. The same
  // object and the same arguments succeed once first is closed.
  EXPECT_FALSE(second.Open(Path("lock.bin").c_str(), CFile::modeRead | CFile::shareDenyNone, &error));
  EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
  first.Close();
  EXPECT_TRUE(second.Open(Path("lock.bin").c_str(), CFile::modeRead | CFile::shareDenyNone, &error));
}

TEST_F(FwFile, RenameAndRemoveThrowOnFailure) {
  Put("a.txt", "a");
  CFile::Rename(Path("a.txt").c_str(), Path("b.txt").c_str());
  EXPECT_EQ(Read("b.txt"), "a");
  CFile::Remove(Path("b.txt").c_str());
  EXPECT_FALSE(std::filesystem::exists(m_root + "/b.txt"));
  try {
    // The file went with the first Remove, so the second has nothing to delete and must throw with
    // the path it was given.
    CFile::Remove(Path("b.txt").c_str());
    ADD_FAILURE();
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e->m_strFileName, Path("b.txt").c_str());
    e->Delete();
  }
  try {
    CFile::Rename(Path("none.txt").c_str(), Path("c.txt").c_str());
    ADD_FAILURE();
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    e->Delete();
  }
}

TEST_F(FwFile, AnArchiveOnAFileNamesItInItsExceptions) {
  Put("short.bin", "\x01");
  CFile file(Path("short.bin").c_str(), CFile::modeRead);
  // Declared after the file, so it is destroyed first, while the file it reads from still exists.
  CArchive ar(&file, CArchive::load);
  try {
    WORD w;
    // A WORD takes two bytes and the file holds one, so the read runs into the end.
    ar >> w;
    ADD_FAILURE();
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
    EXPECT_EQ(e->m_strFileName, Path("short.bin").c_str());
    e->Delete();
  }
}

TEST_F(FwFile, StdioTextModeIsWindows1252WithCrLf) {
  {
    CStdioFile file(Path("t.txt").c_str(), CFile::modeCreate | CFile::modeWrite);
    // The last character has no place in Windows-1252 and is written as a question mark.
    file.WriteString(u"Gr\u00fc\u00dfe \u20ac\nzweite\n\u4e2d");
  }
  // The literal is split after \xdf because the following e would otherwise be read as another hex
  // digit.
  EXPECT_EQ(Read("t.txt"), "Gr\xfc\xdf" "e \x80\r\nzweite\r\n?");

  CStdioFile file(Path("t.txt").c_str(), CFile::modeRead);
  CString line;
  EXPECT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, u"Gr\u00fc\u00dfe \u20ac");
  TCHAR buf[5];
  ASSERT_NE(file.ReadString(buf, 5), nullptr);  // four characters and the terminator
  EXPECT_EQ(std::u16string(buf), u"zwei");
  ASSERT_NE(file.ReadString(buf, 5), nullptr);
  EXPECT_EQ(std::u16string(buf), u"te\n");  // the line feed is kept
  // Counted in bytes on disk, 7 + 2 + 6 + 2 = 17, though the two lines are 15 characters as read,
  // with one line feed each.
  EXPECT_EQ(file.GetPosition(), 17u);  // the byte after the CR LF
  EXPECT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, u"?");
  EXPECT_FALSE(file.ReadString(line));
  EXPECT_EQ(file.ReadString(buf, 5), nullptr);
}

TEST_F(FwFile, StdioTextModeTranslatesRawBlocksToo) {
  Put("r.txt", "a\r\nb\rc\r\n");
  CStdioFile file(Path("r.txt").c_str(), CFile::modeReadWrite | CFile::typeText);
  char buf[16] = {};
  // The file has 8 bytes; each of the two CR LF pairs becomes one line feed, leaving 6. The lone
  // CR is kept.
  EXPECT_EQ(file.Read(buf, sizeof buf), 6u);
  EXPECT_EQ(std::string(buf, 6), "a\nb\rc\n");
  // The read stopped at the end, so this appends. Three bytes are passed and four reach the disk.
  file.Write("x\ny", 3);
  file.Close();
  EXPECT_EQ(Read("r.txt"), "a\r\nb\rc\r\nx\r\ny");
}

TEST_F(FwFile, StdioBinaryModeIsRawUtf16) {
  {
    CStdioFile file(Path("u.txt").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    file.WriteString(u"\u20acb\r\nz");
  }
  // Five UTF-16 units, low byte first, with no byte order mark and no added CR. The length is
  // given because the literal contains zero bytes.
  EXPECT_EQ(Read("u.txt"), std::string("\xac\x20" "b\0\r\0\n\0z\0", 10));

  CStdioFile file(Path("u.txt").c_str(), CFile::modeRead | CFile::typeBinary);
  CString line;
  EXPECT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, u"\u20acb\r");  // binary mode keeps the carriage return
  // Four units were consumed, the line feed included, at two bytes each.
  EXPECT_EQ(file.GetPosition(), 8u);
  BYTE raw[2];
  EXPECT_EQ(file.Read(raw, 2), 2u);  // raw reads continue where the line ended
  EXPECT_EQ(raw[0], 'z');
  EXPECT_FALSE(file.ReadString(line));
}

TEST_F(FwFile, StdioEmptyLinesAreLines) {
  Put("e.txt", "\r\n\r\nx");
  CStdioFile file(Path("e.txt").c_str(), CFile::modeRead);
  // Starts non-empty to show that an empty line overwrites the old text.
  CString line = u"junk";
  EXPECT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, u"");
  EXPECT_TRUE(file.ReadString(line));
  EXPECT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, u"x");
  // The return value marks the end of the file, since an empty string is also what a blank line
  // gives. The failed read clears the string.
  EXPECT_FALSE(file.ReadString(line));
  EXPECT_EQ(line, u"");
}

}  // namespace

namespace {

TEST_F(FwFile, StatusGivesSizeTimesAttributesAndName) {
  Put("s.bin", "12345");
  CFileStatus byName;
  ASSERT_TRUE(CFile::GetStatus(Path("s.bin").c_str(), byName));
  EXPECT_EQ(byName.m_size, 5u);
  EXPECT_EQ(byName.m_attribute, 0);
  EXPECT_EQ(std::u16string(byName.m_szFullName), Path("s.bin"));
  const LONGLONG now = CTime::GetCurrentTime().GetTime();
  // Allows five minutes between the file's time and the clock.
  EXPECT_LE(std::abs(byName.m_mtime.GetTime() - now), 300);

  CFile file(Path("s.bin").c_str(), CFile::modeRead);
  CFileStatus open;
  ASSERT_TRUE(file.GetStatus(open));
  EXPECT_EQ(open.m_size, 5u);
  EXPECT_EQ(open.m_mtime, byName.m_mtime);
  file.Close();

  CFileStatus missing;
  EXPECT_FALSE(CFile::GetStatus(Path("none.bin").c_str(), missing));
}

TEST_F(FwFile, SetStatusSetsTimesAndTheReadOnlyFlag) {
  Put("t.bin", "x");
  CFileStatus status;
  ASSERT_TRUE(CFile::GetStatus(Path("t.bin").c_str(), status));
  // The two times differ by 100 seconds, so mixing them up would show.
  status.m_mtime = CTime(1000000000);  // 2001-09-09 01:46:40 UTC
  status.m_atime = CTime(1000000100);
  status.m_attribute = CFile::readOnly;
  CFile::SetStatus(Path("t.bin").c_str(), status);

  // A fresh object, so the values checked come from the file and not from the status that was set.
  CFileStatus after;
  ASSERT_TRUE(CFile::GetStatus(Path("t.bin").c_str(), after));
  EXPECT_EQ(after.m_mtime.GetTime(), 1000000000);
  EXPECT_EQ(after.m_atime.GetTime(), 1000000100);
  EXPECT_EQ(after.m_attribute, CFile::readOnly);

  // Back to writable, with new times: the flag goes first, so the times can be set.
  after.m_attribute = CFile::normal;
  after.m_mtime = CTime(1200000000);
  CFile::SetStatus(Path("t.bin").c_str(), after);
  CFileStatus last;
  ASSERT_TRUE(CFile::GetStatus(Path("t.bin").c_str(), last));
  EXPECT_EQ(last.m_attribute, 0);
  EXPECT_EQ(last.m_mtime.GetTime(), 1200000000);

  try {
    // The status is a valid one, so the missing file is the reason for the exception.
    CFile::SetStatus(Path("none.bin").c_str(), last);
    ADD_FAILURE();
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    e->Delete();
  }
}

}  // namespace

namespace {

TEST_F(FwFile, AFileReadsOnDirectlyAfterAnArchiveOnIt) {
  {
    CFile out(Path("mixed.bin").c_str(), CFile::modeCreate | CFile::modeWrite);
    {
      // The inner scope ends the archive, which flushes its buffer, before the file is written
      // directly; otherwise the tail could land ahead of the archived values.
      CArchive ar(&out, CArchive::store);
      ar << DWORD(0x11223344) << WORD(0x5566);
    }
    out.Write("tail", 4);
  }
  EXPECT_EQ(Read("mixed.bin"), std::string("\x44\x33\x22\x11\x66\x55tail", 10));

  CFile in(Path("mixed.bin").c_str(), CFile::modeRead);
  {
    CArchive ar(&in, CArchive::load);
    DWORD dw;
    WORD w;
    ar >> dw >> w;
    EXPECT_EQ(dw, 0x11223344u);
    EXPECT_EQ(w, 0x5566);
  }
  // The archive may have read ahead into its buffer, yet the file must stand right behind the 4 +
  // 2 bytes extracted, or the tail would be lost.
  EXPECT_EQ(in.GetPosition(), 6u);
  char tail[4];
  EXPECT_EQ(in.Read(tail, 4), 4u);
  EXPECT_EQ(std::string(tail, 4), "tail");
}

}  // namespace
