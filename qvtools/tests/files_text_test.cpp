// The text file in the device's encodings, checked byte by byte and with iconv.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "QvTempFolder.h"
#include "qvtools/QV_StdioFile.h"

namespace {

using std::string;

const UINT kWrite = CFile::modeCreate | CFile::modeWrite;
// Text mode is what turns each written "\n" into "\r\n"; kWrite alone leaves line feeds as they
// are.
const UINT kWriteText = kWrite | CFile::typeText;

// The output of a shell command.
string Shell(const string& command) {
  // A pipe that can't be opened gives an empty string, so the comparison in the calling test fails
  // instead of the program crashing.
  string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[256];
  // The byte count goes to append, so zero bytes in the output are kept; a count of 0 ends the
  // loop.
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

TEST(FilesText, NewFilesAreUtf16WithMarkOr8BitWithout) {
  QvTempFolder root;
  {
    // The inner block ends the life of the file object before its bytes are read back from disk.
    QV_CStdioFile file(u"\\w.txt", kWriteText, QV_CStdioFile::translateUnicode);
    // Flag value 1 stands for UTF-16 and 2 for the 8-bit encoding in these tests.
    EXPECT_EQ(file.GetTranslateFlags(), 1u);
    file.WriteString(u"a\n\u00e4\u20ac");
  }
  // Twelve bytes: two for the mark and two each for a, CR, LF, ä and €. The length is given
  // because the text holds zero bytes, and the literal is split so that "a" is not read as part of
  // the hex escape.
  EXPECT_EQ(root.read("w.txt"), string("\xFF\xFE" "a\0\r\0\n\0\xE4\0\xAC\x20", 12));
  // iconv reads the mark and gives the same text in UTF-8.
  EXPECT_EQ(Shell("iconv -f UTF-16 -t UTF-8 " + root.at("w.txt")), "a\r\n\xC3\xA4\xE2\x82\xAC");

  {
    QV_CStdioFile file(u"\\a.txt", kWriteText, QV_CStdioFile::translateAnsi);
    EXPECT_EQ(file.GetTranslateFlags(), 2u);
    file.WriteString(u"a\nb\u00e4\u20ac");
  }
  // In Windows-1252 the euro sign is the single byte 0x80, not its Unicode value 0x20AC.
  EXPECT_EQ(root.read("a.txt"), "a\r\nb\xE4\x80");
  EXPECT_EQ(Shell("iconv -f WINDOWS-1252 -t UTF-8 " + root.at("a.txt")), "a\r\nb\xC3\xA4\xE2\x82\xAC");

  {
    QV_CStdioFile file(u"\\raw.txt", kWrite, 0);
    // With no encoding requested, a new file becomes UTF-16.
    EXPECT_EQ(file.GetTranslateFlags(), 1u);
    file.WriteString(u"a\nb");
  }
  // Three characters and the mark make eight bytes; without typeText no carriage return is added.
  EXPECT_EQ(root.read("raw.txt"), string("\xFF\xFE" "a\0\n\0b\0", 8));
}

TEST(FilesText, ExistingFilesKeepTheirEncoding) {
  QvTempFolder root;
  root.write("ansi.txt", "old\r\n");
  {
    QV_CStdioFile file(u"\\ansi.txt", CFile::modeReadWrite | CFile::typeText, QV_CStdioFile::translateUnicode);
    // The existing file has no mark, so it stays 8-bit although UTF-16 was requested.
    EXPECT_EQ(file.GetTranslateFlags(), 2u);
    // Writing starts at the current position, so without this step "new" would overwrite "old".
    file.SeekToEnd();
    file.WriteString(u"new\n");
  }
  EXPECT_EQ(root.read("ansi.txt"), "old\r\nnew\r\n");

  // A UTF-16 file written by iconv (little-endian, mark added here) is read as UTF-16.
  Shell("printf 'x\\r\\ny\\303\\244' | iconv -f UTF-8 -t UTF-16LE > " + root.at("body.bin"));
  // UTF-16LE fixes the byte order, so iconv writes no mark of its own and it has to be put in
  // front here.
  root.write("le.txt", "\xFF\xFE" + root.read("body.bin"));
  QV_CStdioFile file(u"\\le.txt", CFile::modeRead, QV_CStdioFile::translateAnsi);
  EXPECT_EQ(file.GetTranslateFlags(), 1u);
  CString text;
  EXPECT_TRUE(file.ReadFileAsText(text));
  EXPECT_EQ(std::u16string(text), u"x\r\ny\u00e4");

  // An empty file has no contents to judge by, so the requested encoding holds; opening it for
  // reading must not write a mark.
  root.write("empty.txt", "");
  QV_CStdioFile empty(u"\\empty.txt", CFile::modeRead, QV_CStdioFile::translateUnicode);
  EXPECT_EQ(empty.GetTranslateFlags(), 1u);
  EXPECT_EQ(root.read("empty.txt"), "");
}

TEST(FilesText, LinesWithAndWithoutTextTranslation) {
  QvTempFolder root;
  // Eight characters of two bytes and the mark make 18 bytes.
  root.write("u.txt", string("\xFF\xFE" "a\0b\0c\0\r\0\n\0d\0e\0f\0", 18));
  root.write("8.txt", "abc\r\ndef");
  for (const char16_t* name : {u"\\u.txt", u"\\8.txt"}) {
    SCOPED_TRACE(std::string(CStringA(name).GetString()));
    {
      QV_CStdioFile file(name, CFile::modeRead, 0);
      CString line;
      EXPECT_TRUE(file.ReadString(line));
      EXPECT_EQ(std::u16string(line), u"abc\r\n");
      EXPECT_TRUE(file.ReadString(line));
      EXPECT_EQ(std::u16string(line), u"def");
      EXPECT_FALSE(file.ReadString(line));
    }
    QV_CStdioFile file(name, CFile::modeRead | CFile::typeText, 0);
    CString line;
    EXPECT_TRUE(file.ReadString(line));
    EXPECT_EQ(std::u16string(line), u"abc\n");
    // Room for three units means two characters and the terminator, so "def\0" style text arrives
    // as "de", then "f", then a null pointer at the end.
    char16_t piece[3];
    ASSERT_NE(file.ReadString(piece, 3), nullptr);
    EXPECT_EQ(std::u16string(piece), u"de");
    ASSERT_NE(file.ReadString(piece, 3), nullptr);
    EXPECT_EQ(std::u16string(piece), u"f");
    EXPECT_EQ(file.ReadString(piece, 3), nullptr);
  }
}

TEST(FilesText, LongLinesComeBackWhole) {
  QvTempFolder root;
  // A line much longer than one read piece has to be joined from several, while the 255 units of
  // the second line end exactly where a piece may end.
  const std::u16string longLine(600, u'x');
  const std::u16string edge(254, u'y');  // with its line feed exactly one piece
  {
    QV_CStdioFile file(u"\\long.txt", kWrite, 1);
    file.WriteString((longLine + u"\n" + edge + u"\nz").c_str());
  }
  QV_CStdioFile file(u"\\long.txt", CFile::modeRead, 1);
  CString line;
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(std::u16string(line), longLine + u"\n");
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(std::u16string(line), edge + u"\n");
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(std::u16string(line), u"z");
}

TEST(FilesText, WholeFilesInBothEncodings) {
  QvTempFolder root;
  // The old contents are longer than the new ones, so leftovers would show if the file were not
  // cut to its new length.
  root.write("w.txt", "previous contents that are longer");
  {
    QV_CStdioFile file(u"\\w.txt", CFile::modeReadWrite, 1);
    // Length 0 writes the whole text; the 4 passed to WriteFileAsTextA below writes just "abcü".
    file.WriteFileAsTextW(u"Zeile\u00fc", 0);
    EXPECT_EQ(file.GetTranslateFlags(), 1u);
  }
  EXPECT_EQ(root.read("w.txt"), string("\xFF\xFE" "Z\0e\0i\0l\0e\0\xFC\0", 14));
  EXPECT_EQ(Shell("iconv -f UTF-16 -t UTF-8 " + root.at("w.txt")), "Zeile\xC3\xBC");
  {
    QV_CStdioFile file(u"\\w.txt", CFile::modeReadWrite, 1);
    CString text;
    EXPECT_TRUE(file.ReadFileAsText(text));
    EXPECT_EQ(std::u16string(text), u"Zeile\u00fc");
    file.WriteFileAsTextA(u"abc\u00fcdef", 4);
    EXPECT_EQ(file.GetTranslateFlags(), 2u);
  }
  EXPECT_EQ(root.read("w.txt"), "abc\xFC");
  {
    QV_CStdioFile file(u"\\w.txt", CFile::modeReadWrite, 1);
    // The previous write removed the mark, so the request for UTF-16 gives way to the 8-bit
    // contents.
    EXPECT_EQ(file.GetTranslateFlags(), 2u);
    CString text;
    EXPECT_TRUE(file.ReadFileAsText(text));
    EXPECT_EQ(std::u16string(text), u"abc\u00fc");
    file.WriteFileAsText(CString(u"neu"));
  }
  EXPECT_EQ(root.read("w.txt"), "neu");

  // A mark with nothing after it is a successful read of an empty text, which must replace the
  // stale one.
  root.write("mark.txt", "\xFF\xFE");
  QV_CStdioFile file(u"\\mark.txt", CFile::modeRead, 1);
  CString text(u"stale");
  EXPECT_TRUE(file.ReadFileAsText(text));
  EXPECT_TRUE(text.IsEmpty());
}

TEST(FilesText, FailedOpenThrowsWithTheCause) {
  QvTempFolder root;
  try {
    QV_CStdioFile file(u"\\missing\\x.txt", CFile::modeRead, 1);
    ADD_FAILURE() << "no exception";
  } catch (CFileException* e) {
    EXPECT_NE(e->m_cause, CFileException::none);
    // MFC throws this exception by pointer, so the handler has to release it with Delete.
    e->Delete();
  }
  QV_CStdioFile file;
  EXPECT_FALSE(file.Open(u"\\missing\\x.txt", CFile::modeRead));
  EXPECT_TRUE(QV_CStdioFile::GetThisClass()->IsDerivedFrom(RUNTIME_CLASS(CStdioFile)));
  EXPECT_EQ(QV_CStdioFile::GetThisClass()->m_wSchema, 0xFFFF);
}

}  // namespace
