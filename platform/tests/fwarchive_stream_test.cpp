// CArchive's buffering on its file: flushing, closing, aborting, raw blocks, handing a memory
// file's rest over, and text lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework_core.h"

namespace {

using Bytes = std::vector<BYTE>;

// Reads the whole file from its start and then puts the position back, so a test can look at the
// contents while an archive is still writing to the same file. An empty file skips the read, as an
// empty vector may have no storage to point to.
Bytes Contents(CMemFile& file) {
  Bytes out(static_cast<size_t>(file.GetLength()));
  const ULONGLONG position = file.GetPosition();
  file.SeekToBegin();
  if (!out.empty()) file.Read(out.data(), static_cast<UINT>(out.size()));
  file.Seek(static_cast<LONGLONG>(position), CFile::begin);
  return out;
}

// Byte i gets the value i modulo 256, so in the tests a value read tells the offset it came from.
// The final seek matters: an archive opened next starts at byte 0.
void Fill(CMemFile& file, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const BYTE b = static_cast<BYTE>(i);
    file.Write(&b, 1);
  }
  file.SeekToBegin();
}

// The little-endian word that vyn::TakeLE reads at p.
WORD WordAt(const BYTE* p) { return vyn::TakeLE<WORD>(p); }

// Returns the cause of the archive exception that fn raises, or -1 if fn returns normally. The
// exception is caught by pointer, so the cause is copied out before Delete releases it. As fn is a
// plain function pointer, the lambdas passed in can't capture anything.
int CauseOf(void (*fn)(CArchive&), CArchive& ar) {
  try {
    fn(ar);
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

TEST(FwArchiveStream, LoadingCloseLeavesTheFileAfterTheLastByteRead) {
  CMemFile file;
  Fill(file, 10000);
  {
    CArchive ar(&file, CArchive::load);
    WORD w;
    BYTE b;
    ar >> w >> b;
    // Bytes 0 and 1 hold 0 and 1, and the low byte comes first, which gives 0x0100.
    EXPECT_EQ(w, 0x0100);
    EXPECT_FALSE(ar.IsBufferEmpty());  // the archive read ahead
    ar.Close();
  }
  // A WORD and a BYTE are three bytes, so closing has to move the file back from where reading
  // ahead had left it to offset 3.
  EXPECT_EQ(file.GetPosition(), 3u);
  BYTE next = 0;
  file.Read(&next, 1);
  EXPECT_EQ(next, 3);
}

TEST(FwArchiveStream, LoadingFlushLetsTheFileAndTheArchiveTakeTurns) {
  CMemFile file;
  Fill(file, 300);
  CArchive ar(&file, CArchive::load, 128);
  DWORD dw;
  ar >> dw;
  // Flushing a loading archive gives the unread bytes back to the file. Without it the archive
  // would go on with its buffered byte 4 after the seek below, instead of byte 200.
  ar.Flush();
  EXPECT_TRUE(ar.IsBufferEmpty());
  EXPECT_EQ(file.GetPosition(), 4u);
  file.Seek(200, CFile::begin);
  BYTE b;
  ar >> b;
  EXPECT_EQ(b, 200);
  ar.Close();
  EXPECT_EQ(file.GetPosition(), 201u);
}

TEST(FwArchiveStream, TakeOverRestHandsTheFilesMemoryOverOnlyWhenAllowedAndForExactlyTheRest) {
  const struct Case {
    const char* name;
    size_t nFile;      // bytes 0, 1, 2, ... in the file
    UINT nRead;        // bytes read before (the 128-byte archive reads ahead)
    BOOL bMayTake;
    // The sum with the unsigned count wraps as intended for -1: 296 left plus -1 asks for 295.
    LONGLONG nOffBy;   // asked for this many bytes more than are left
    bool bTaken;
  } cases[] = {{"nothing read yet", 300, 0, TRUE, 0, true},
               {"read ahead and still in the file", 300, 4, TRUE, 0, true},
               {"all of it read ahead", 50, 2, TRUE, 0, true},
               {"without leave", 300, 4, FALSE, 0, false},
               {"one byte fewer than left", 300, 4, TRUE, -1, false},
               {"one byte more than left", 300, 4, TRUE, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMemFile file;
    Fill(file, c.nFile);
    CMemFile target;
    CArchive ar(&file, CArchive::load, 128);
    // The archive gives the memory away only with this leave, which the owner of the file sets on
    // the archive itself.
    ar.m_bMayTakeFile = c.bMayTake;
    Bytes first(c.nRead);
    if (c.nRead) { ASSERT_EQ(ar.Read(first.data(), c.nRead), c.nRead); }
    const ULONGLONG nLeft = c.nFile - c.nRead;
    EXPECT_EQ(ar.TakeOverRest(target, nLeft + c.nOffBy) != FALSE, c.bTaken);
    Bytes rest;
    for (size_t i = c.nRead; i < c.nFile; ++i) rest.push_back(static_cast<BYTE>(i));
    if (c.bTaken) {
      // The rest may lie in two places: after 4 of 300 bytes are read, part of the other 296 sits
      // in the archive's buffer and part still in the file. The target must get both parts, in
      // order and without the bytes already read.
      EXPECT_EQ(Contents(target), rest);
      EXPECT_EQ(file.GetLength(), 0u);
      BYTE b;
      // The buffer has to be emptied along with the file. Otherwise the archive would hand out
      // bytes that now belong to the target, and closing would seek back by a count that no longer
      // fits the empty file.
      EXPECT_EQ(ar.Read(&b, 1), 0u);
      ar.Close();
      EXPECT_EQ(file.GetPosition(), 0u);
    } else {
      // Nothing was read: the archive goes on with the next byte.
      EXPECT_EQ(target.GetLength(), 0u);
      Bytes read(rest.size());
      EXPECT_EQ(ar.Read(read.data(), static_cast<UINT>(read.size())), read.size());
      EXPECT_EQ(read, rest);
      ar.Close();
      EXPECT_EQ(file.GetPosition(), c.nFile);
    }
  }
  CMemFile file;
  CMemFile target;
  CArchive ar(&file, CArchive::store);
  ar.m_bMayTakeFile = TRUE;
  // A storing archive refuses even with leave given and zero bytes asked for, which is exactly
  // what is left in the empty file.
  EXPECT_FALSE(ar.TakeOverRest(target, 0));
}

TEST(FwArchiveStream, TheDestructorOfALoadingArchiveAlsoSeeksBack) {
  CMemFile file;
  Fill(file, 50);
  {
    CArchive ar(&file, CArchive::load);
    BYTE b;
    ar >> b >> b;
  }
  EXPECT_EQ(file.GetPosition(), 2u);
}

TEST(FwArchiveStream, StoringWritesOnFlushCloseAndDestruction) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << DWORD(0x04030201);
    EXPECT_FALSE(ar.IsBufferEmpty());
    // Four bytes fit in the buffer, so nothing reaches the file before the flush.
    EXPECT_EQ(file.GetLength(), 0u);
    ar.Flush();
    EXPECT_TRUE(ar.IsBufferEmpty());
    EXPECT_EQ(Contents(file), (Bytes{1, 2, 3, 4}));
    // Left in the buffer on purpose: no Flush or Close follows, so the destructor has to write it.
    ar << BYTE(5);
  }
  EXPECT_EQ(Contents(file), (Bytes{1, 2, 3, 4, 5}));
}

TEST(FwArchiveStream, AbortAndNoFlushOnDeleteDropTheBuffer) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << DWORD(1);
    // Abort drops the buffered DWORD and detaches the file, so the destructor at the end of the
    // scope has nothing to write to.
    ar.Abort();
    EXPECT_EQ(ar.GetFile(), nullptr);
  }
  {
    // With this flag the destructor alone doesn't write the buffer; a storing archive opened this
    // way needs an explicit Flush or Close to keep its data.
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
    ar << DWORD(1);
  }
  EXPECT_EQ(file.GetLength(), 0u);
}

TEST(FwArchiveStream, BlocksCrossTheBufferInBothDirections) {
  Bytes block(1000);
  // As 7 is odd, 256 neighbouring bytes all differ, so a piece that is moved by fewer than 256
  // places shows up in the comparison.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<BYTE>(i * 7);
  // Declared before the archive, so it outlives it: the archive's destructor still writes from
  // this buffer.
  BYTE userBuffer[128];
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store, sizeof userBuffer, userBuffer);
    ar << BYTE(0xAA);
    // One byte plus these 100 still fit in the 128-byte buffer. The 900 that follow don't fit in
    // the 27 bytes left, so the buffered bytes must reach the file ahead of them.
    ar.Write(block.data(), 100);
    ar.Write(block.data() + 100, 900);
    ar << BYTE(0xBB);
  }
  Bytes expected = {0xAA};
  expected.insert(expected.end(), block.begin(), block.end());
  expected.push_back(0xBB);
  EXPECT_EQ(Contents(file), expected);

  file.SeekToBegin();
  CArchive ar(&file, CArchive::load, 128);
  BYTE first, last;
  Bytes read(1000);
  ar >> first;
  // The first 10 bytes come out of the buffer; the next 990 begin there and run far past its end,
  // so both sources have to be joined without a gap.
  EXPECT_EQ(ar.Read(read.data(), 10), 10u);
  EXPECT_EQ(ar.Read(read.data() + 10, 990), 990u);
  ar >> last;
  EXPECT_EQ(first, 0xAA);
  EXPECT_EQ(read, block);
  EXPECT_EQ(last, 0xBB);
  EXPECT_EQ(ar.Read(read.data(), 5), 0u);  // the end: a short count, no exception
}

TEST(FwArchiveStream, WrongDirectionAndTheEndRaiseArchiveExceptions) {
  CMemFile file;
  CArchive storing(&file, CArchive::store);
  EXPECT_EQ(CauseOf([](CArchive& ar) { WORD w; ar >> w; }, storing), CArchiveException::writeOnly);
  storing.Close();

  CMemFile input;
  Fill(input, 3);
  CArchive loading(&input, CArchive::load);
  EXPECT_EQ(CauseOf([](CArchive& ar) { ar << WORD(1); }, loading), CArchiveException::readOnly);
  // Three bytes can't fill a DWORD. The check must come before any byte is taken, so that the WORD
  // below can still be read.
  EXPECT_EQ(CauseOf([](CArchive& ar) { DWORD dw; ar >> dw; }, loading), CArchiveException::endOfFile);
  // The failed read consumed nothing.
  EXPECT_EQ(CauseOf([](CArchive& ar) { WORD w; ar >> w; }, loading), -1);
}

// The bytes read ahead are handed out in place, refilled across the buffer's end, fewer only at
// the data's end; what a reader skips is gone for the reads that follow.
TEST(FwArchiveStream, BufferedBytesAreReadInPlaceAcrossRefills) {
  CMemFile file;
  Fill(file, 300);
  CArchive ar(&file, CArchive::load, 128);
  BYTE first;
  ar >> first;
  UINT nHave = 0;
  // Peeking doesn't consume: the pointer leads to the next unread byte, and nHave may be larger
  // than the 20 asked for. Only SkipBuffered moves on.
  const BYTE* p = ar.PeekBuffered(20, nHave);
  ASSERT_GE(nHave, 20u);
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(WordAt(p), 0x0201u);
  ar.SkipBuffered(120);
  p = ar.PeekBuffered(100, nHave);  // 7 left in the buffer: refilled
  ASSERT_GE(nHave, 100u);
  // One byte read and 120 skipped make 121. The 7 bytes left over must be kept in front of the
  // newly read ones, or the data would jump ahead here.
  EXPECT_EQ(p[0], 121);
  ar.SkipBuffered(100);
  p = ar.PeekBuffered(128, nHave);
  // 300 - 221 = 79 bytes remain, fewer than the 128 asked for. Peeking reports the short count and
  // doesn't throw, so callers have to check nHave.
  EXPECT_EQ(nHave, 79u);
  EXPECT_EQ(p[0], 221);
  ar.SkipBuffered(78);
  BYTE last;
  ar >> last;
  EXPECT_EQ(last, 43);  // byte 299
  EXPECT_EQ(CauseOf([](CArchive& ar) { BYTE b; ar >> b; }, ar), CArchiveException::endOfFile);

  CMemFile output;
  CArchive storing(&output, CArchive::store);
  EXPECT_EQ(CauseOf([](CArchive& ar) { UINT n; ar.PeekBuffered(4, n); }, storing), CArchiveException::writeOnly);
  storing.Abort();
}

TEST(FwArchiveStream, TextLinesEndAtLfCrLfOrALoneCr) {
  // CR LF counts as one ending. In CR CR LF the first CR ends "gh" and the pair after it ends an
  // empty line. The last line has no ending and still comes out.
  const std::u16string text = u"ab\r\ncd\nef\rgh\r\r\nlast";
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteString(text.c_str());
  }
  ASSERT_EQ(file.GetLength(), text.size() * 2);  // UTF-16LE units, no terminator
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  TCHAR line[16];
  std::vector<std::u16string> lines;
  while (ar.ReadString(line, 15)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"ab", u"cd", u"ef", u"gh", u"", u"last"}));
}

TEST(FwArchiveStream, TextLinesLongerThanTheBufferComeInPieces) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteString(u"abcdef\n");
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  // Room for three characters and the terminator.
  TCHAR line[4];
  ASSERT_NE(ar.ReadString(line, 3), nullptr);
  EXPECT_EQ(std::u16string(line), u"abc");
  ASSERT_NE(ar.ReadString(line, 3), nullptr);
  EXPECT_EQ(std::u16string(line), u"def");
  ASSERT_NE(ar.ReadString(line, 3), nullptr);
  // The second piece filled the limit before the line feed was seen, so the line's end comes as an
  // empty piece. An empty string therefore doesn't mean the end of the data; only a null result
  // does.
  EXPECT_EQ(std::u16string(line), u"");
  EXPECT_EQ(ar.ReadString(line, 3), nullptr);
}

TEST(FwArchiveStream, ArchiveLineReaderReadsLinesOfAnyLength) {
  const std::u16string longLine(5000, u'x');
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteString((longLine + u"\r\n\n").c_str());
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  std::u16string line;
  // With npos as the limit the line comes whole, however often the archive has to refill its
  // buffer.
  ASSERT_TRUE(vyn::ReadArchiveLine(ar, line, std::u16string::npos));
  EXPECT_EQ(line, longLine);
  // CR LF ended the long line, so the remaining LF ends one empty line. The return value, not the
  // text, tells it from the end.
  ASSERT_TRUE(vyn::ReadArchiveLine(ar, line, std::u16string::npos));
  EXPECT_EQ(line, u"");
  EXPECT_FALSE(vyn::ReadArchiveLine(ar, line, std::u16string::npos));
}

}  // namespace
