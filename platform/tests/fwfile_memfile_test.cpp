// CMemFile: growth, attached buffers, detaching, taking another file's memory over, lengths,
// positions and the allocation hooks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/framework_core.h"

namespace {

// Exposes the buffer's size and counts the allocation hooks.
class ProbeMemFile : public CMemFile {
 public:
  using CMemFile::CMemFile;
  // The memory reserved, which can exceed GetLength: 300 against 251 in the growth test.
  SIZE_T BufferSize() const { return m_nBufferSize; }
  // Whether the file owns its buffer: false while it works on a caller's array, true once it has
  // moved to memory of its own.
  BOOL AutoDelete() const { return m_bAutoDelete; }
  int allocs = 0, reallocs = 0, frees = 0;

 protected:
  // The hooks count and then pass on to CMemFile, so the memory is the base class's own and the
  // tests can release a detached buffer with std::free.
  BYTE* Alloc(SIZE_T n) override {
    ++allocs;
    return CMemFile::Alloc(n);
  }
  BYTE* Realloc(BYTE* p, SIZE_T n) override {
    ++reallocs;
    return CMemFile::Realloc(p, n);
  }
  // A call made from the base class's destructor wouldn't reach this override, so tests that count
  // a release call Close first.
  void Free(BYTE* p) override {
    ++frees;
    CMemFile::Free(p);
  }
};

// Writes at the current position, so repeated calls append.
void WriteBytes(CFile& f, size_t n, BYTE value) {
  std::vector<BYTE> bytes(n, value);
  f.Write(bytes.data(), static_cast<UINT>(n));
}

// The bytes from..to-1, each its own number.
std::vector<BYTE> Numbers(size_t from, size_t to) {
  std::vector<BYTE> bytes;
  // The number is cut to a byte, so values are distinct up to 256 of them; the tests stay at 20 or
  // below. Equal bounds give an empty list.
  for (size_t i = from; i < to; ++i) bytes.push_back(static_cast<BYTE>(i));
  return bytes;
}

// The file holding bytes 0..n-1, at position nAt.
void Numbered(CFile& file, size_t n, ULONGLONG nAt) {
  const std::vector<BYTE> bytes = Numbers(0, n);
  file.Write(bytes.data(), static_cast<UINT>(n));
  // The position may lie beyond the n bytes, as in the refusal test, which seeks to 30 in a file
  // of 20.
  file.Seek(static_cast<LONGLONG>(nAt), CFile::begin);
}

// Everything the file holds; its position is kept.
std::vector<BYTE> AllBytes(CFile& file) {
  const ULONGLONG position = file.GetPosition();
  std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
  file.SeekToBegin();
  // An empty vector may have a null data pointer, so nothing is read for an empty file.
  if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  file.Seek(static_cast<LONGLONG>(position), CFile::begin);
  return bytes;
}

TEST(FwMemFile, GrowsByWholeStepsAndFreesItsBuffer) {
  int frees = 0;
  {
    ProbeMemFile file(100);
    // Construction allocates nothing; the first write does.
    EXPECT_EQ(file.BufferSize(), 0u);
    WriteBytes(file, 1, 1);
    EXPECT_EQ(file.BufferSize(), 100u);
    EXPECT_EQ(file.allocs, 1);
    WriteBytes(file, 250, 2);  // 251 bytes need three steps
    EXPECT_EQ(file.BufferSize(), 300u);
    // Two further steps are taken in a single reallocation.
    EXPECT_EQ(file.reallocs, 1);
    EXPECT_EQ(file.GetLength(), 251u);
    EXPECT_EQ(file.GetPosition(), 251u);
    file.Close();
    // Copied out while the object still exists, for the check after the scope.
    frees = file.frees;
    EXPECT_EQ(file.GetLength(), 0u);
  }
  EXPECT_EQ(frees, 1);
}

TEST(FwMemFile, ReadsUpToTheEnd) {
  CMemFile file;
  const BYTE data[] = {1, 2, 3, 4, 5};
  file.Write(data, 5);
  // Moves from 5 back to 3, so the read that asks for eight bytes gets the last two, 4 and 5.
  file.Seek(-2, CFile::current);
  BYTE out[8] = {};
  EXPECT_EQ(file.Read(out, 8), 2u);
  EXPECT_EQ(out[0], 4);
  EXPECT_EQ(out[1], 5);
  EXPECT_EQ(file.Read(out, 8), 0u);
  EXPECT_EQ(file.SeekToEnd(), 5u);
}

TEST(FwMemFile, AttachWithoutGrowthHoldsTheWholeBufferAndCannotGrow) {
  BYTE buffer[4] = {9, 8, 7, 6};
  // With no growth step given, the array's four bytes count as contents from the start.
  CMemFile file(buffer, sizeof buffer);
  EXPECT_EQ(file.GetLength(), 4u);
  const BYTE two[2] = {1, 2};
  file.Seek(2, CFile::begin);
  file.Write(two, 2);
  EXPECT_EQ(buffer[2], 1);
  EXPECT_EQ(buffer[3], 2);
  try {
    // The position is 4, the end of the array, so even one byte would need growth, and that is
    // refused with a memory exception. The length stays 4 afterwards.
    file.Write(two, 1);
    ADD_FAILURE();
  } catch (CMemoryException* e) {
    e->Delete();
  }
  EXPECT_EQ(file.GetLength(), 4u);
  EXPECT_EQ(file.Detach(), buffer);
  EXPECT_EQ(file.GetLength(), 0u);
}

TEST(FwMemFile, AttachWithGrowthStartsEmptyAndMovesToItsOwnBuffer) {
  BYTE buffer[4] = {9, 9, 9, 9};
  // The third argument is the growth step. With it the array is free space to write into, so the
  // length starts at 0.
  ProbeMemFile file(buffer, sizeof buffer, 16);
  EXPECT_EQ(file.GetLength(), 0u);
  EXPECT_FALSE(file.AutoDelete());
  WriteBytes(file, 3, 1);
  EXPECT_EQ(buffer[0], 1);
  WriteBytes(file, 3, 2);  // beyond the caller's buffer
  // The array isn't heap memory and can't be reallocated: the file allocates a buffer and copies
  // the three bytes written so far.
  EXPECT_EQ(file.allocs, 1);
  EXPECT_EQ(file.reallocs, 0);
  EXPECT_TRUE(file.AutoDelete());
  EXPECT_EQ(buffer[3], 9);  // the caller's buffer was left as it was
  EXPECT_EQ(buffer[2], 1);

  std::vector<BYTE> out(6);
  file.SeekToBegin();
  file.Read(out.data(), 6);
  EXPECT_EQ(out, (std::vector<BYTE>{1, 1, 1, 2, 2, 2}));

  // Detach hands the buffer to the caller, who must free it. The hook count stays 0, as neither
  // leaving the array nor detaching calls Free.
  BYTE* own = file.Detach();
  ASSERT_NE(own, buffer);
  EXPECT_EQ(own[5], 2);
  std::free(own);
  EXPECT_EQ(file.frees, 0);
}

TEST(FwMemFile, AttachingReplacesAnOwnedBuffer) {
  ProbeMemFile file;
  WriteBytes(file, 10, 1);
  BYTE buffer[8] = {};
  file.Attach(buffer, sizeof buffer);
  // The file's own buffer is released on attaching, before the array takes its place.
  EXPECT_EQ(file.frees, 1);
  EXPECT_EQ(file.GetLength(), 8u);
  EXPECT_EQ(file.GetPosition(), 0u);
  file.Close();
  EXPECT_EQ(file.frees, 1);  // the caller's buffer is not freed
}

TEST(FwMemFile, SetLengthShrinksKeepingTheBufferAndGrowsWithZeros) {
  ProbeMemFile file(64);
  WriteBytes(file, 40, 0xAB);
  // The position was 40, beyond the new end, so it is pulled back to 10.
  file.SetLength(10);
  EXPECT_EQ(file.GetLength(), 10u);
  EXPECT_EQ(file.GetPosition(), 10u);
  EXPECT_EQ(file.BufferSize(), 64u);
  // Bytes 10 to 19 still held 0xAB in the kept buffer, so reading zeros there shows that growing
  // clears them.
  file.SetLength(20);
  std::vector<BYTE> out(20);
  file.SeekToBegin();
  EXPECT_EQ(file.Read(out.data(), 20), 20u);
  EXPECT_EQ(out[9], 0xAB);
  EXPECT_EQ(out[10], 0);
  EXPECT_EQ(out[19], 0);
}

TEST(FwMemFile, WritingBeyondTheEndFillsTheGapWithZeros) {
  CMemFile file;
  WriteBytes(file, 4, 0xFF);
  // Seeking beyond the end is allowed. The write then makes the length 10 + 2 = 12, with bytes 4
  // to 9 as the zero gap.
  file.Seek(10, CFile::begin);
  WriteBytes(file, 2, 0xEE);
  std::vector<BYTE> out(12);
  file.SeekToBegin();
  ASSERT_EQ(file.Read(out.data(), 12), 12u);
  EXPECT_EQ(out, (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xEE, 0xEE}));
}

TEST(FwMemFile, SeekingBeforeTheStartIsABadSeek) {
  CMemFile file;
  WriteBytes(file, 4, 0);
  // Length and position are both 4, so the targets are -5 from the beginning and -1 from the other
  // two. A failed seek must leave the position alone, or the next round would start elsewhere.
  for (UINT from : {CFile::begin, CFile::current, CFile::end}) {
    try {
      file.Seek(-5, from);
      ADD_FAILURE() << from;
    } catch (CFileException* e) {
      EXPECT_EQ(e->m_cause, CFileException::badSeek);
      e->Delete();
    }
  }
  EXPECT_EQ(file.GetPosition(), 4u);
}

TEST(FwMemFile, BufferPointersGiveDirectAccess) {
  CMemFile file(32);
  EXPECT_EQ(file.GetBufferPtr(CFile::bufferCheck), static_cast<UINT>(CFile::bufferDirect));
  void *start = nullptr, *max = nullptr;
  // Direct writing takes three steps: ask for room, fill it through the pointer, then commit the
  // count. The commit is what the length and position are checked after.
  EXPECT_EQ(file.GetBufferPtr(CFile::bufferWrite, 5, &start, &max), 5u);
  std::memcpy(start, "hello", 5);
  file.GetBufferPtr(CFile::bufferCommit, 5);
  EXPECT_EQ(file.GetLength(), 5u);
  EXPECT_EQ(file.GetPosition(), 5u);

  file.SeekToBegin();
  // The largest UINT asks for as much as there is, and the answer is cut to the five bytes left.
  // The request itself moves the position, with no commit.
  EXPECT_EQ(file.GetBufferPtr(CFile::bufferRead, static_cast<UINT>(-1), &start, &max), 5u);
  EXPECT_EQ(std::memcmp(start, "hello", 5), 0);
  EXPECT_EQ(static_cast<BYTE*>(max) - static_cast<BYTE*>(start), 5);
  EXPECT_EQ(file.GetPosition(), 5u);
}

// The taken file lives inside the source's allocation: freeing, growing and detaching must
// each work on that allocation's start (ASan reports any other pointer).
TEST(FwMemFile, TakeOverRestHoldsTheSourcesBytesFromItsPositionInItsMemory) {
  // What is done with the file after the takeover; each is tried from three source positions.
  enum class Then { Close, Grow, Detach };
  const struct Case {
    const char* name;
    ULONGLONG nAt;
    Then then;
  } cases[] = {{"from the start, closed", 0, Then::Close},    {"from inside, closed", 7, Then::Close},
               {"from the end, closed", 20, Then::Close},     {"from the start, grown", 0, Then::Grow},
               {"from inside, grown", 7, Then::Grow},         {"from the end, grown", 20, Then::Grow},
               {"from the start, detached", 0, Then::Detach}, {"from inside, detached", 7, Then::Detach},
               {"from the end, detached", 20, Then::Detach}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeMemFile source(64);
    Numbered(source, 20, c.nAt);
    ProbeMemFile file(16);
    WriteBytes(file, 3, 0xEE);  // its own buffer goes
    ASSERT_TRUE(file.TakeOverRest(source));
    EXPECT_EQ(file.frees, 1);
    EXPECT_EQ(source.frees, 0);
    EXPECT_EQ(source.GetLength(), 0u);
    EXPECT_EQ(source.GetPosition(), 0u);
    EXPECT_EQ(source.BufferSize(), 0u);
    EXPECT_EQ(file.GetPosition(), 0u);
    // The room left behind the source's position: 64, 57 or 44 bytes. At position 20 the contents
    // are empty but the memory still changes hands.
    EXPECT_EQ(file.BufferSize(), 64 - c.nAt);
    EXPECT_TRUE(file.AutoDelete());
    const std::vector<BYTE> rest = Numbers(static_cast<size_t>(c.nAt), 20);
    EXPECT_EQ(AllBytes(file), rest);
    switch (c.then) {
      case Then::Close:
        file.Close();
        // One release for the file's first buffer and one for the memory taken over.
        EXPECT_EQ(file.frees, 2);
        break;
      case Then::Grow: {
        file.SeekToEnd();
        // A hundred more bytes exceed the room in each case, for example 13 + 100 = 113 against
        // 57, so a reallocation is forced.
        WriteBytes(file, 100, 0xAB);
        EXPECT_EQ(file.reallocs, 1);
        EXPECT_EQ(file.allocs, 1);  // its first buffer; the taken one is reallocated
        std::vector<BYTE> grown = rest;
        grown.insert(grown.end(), 100, 0xAB);
        EXPECT_EQ(AllBytes(file), grown);
        file.Close();
        EXPECT_EQ(file.frees, 2);
        break;
      }
      case Then::Detach: {
        // Read before Detach, which resets the length to 0.
        const size_t n = static_cast<size_t>(file.GetLength());
        BYTE* pOwn = file.Detach();
        ASSERT_NE(pOwn, nullptr);
        EXPECT_EQ(std::vector<BYTE>(pOwn, pOwn + n), rest);  // at the allocation's front
        std::free(pOwn);
        EXPECT_EQ(file.GetLength(), 0u);
        EXPECT_EQ(file.frees, 1);
        break;
      }
    }
  }
}

// What Detach would hand out: the whole allocation, also for a file inside it, and nothing for a
// file on a caller's buffer.
TEST(FwMemFile, TheAllocatedSizeIsTheWholeAllocationOfAFileThatOwnsIt) {
  CMemFile source(64);
  const std::vector<BYTE> bytes(20, 0x11);
  source.Write(bytes.data(), 20);
  EXPECT_EQ(source.GetAllocatedSize(), 64u);
  source.Seek(7, CFile::begin);
  CMemFile file;
  EXPECT_EQ(file.GetAllocatedSize(), 0u);
  ASSERT_TRUE(file.TakeOverRest(source));
  EXPECT_EQ(file.GetAllocatedSize(), 64u);
  EXPECT_EQ(source.GetAllocatedSize(), 0u);
  file.SeekToEnd();
  const std::vector<BYTE> more(100, 0x22);
  file.Write(more.data(), 100);  // grows by one step of 1024, behind the 7 bytes before it
  // The 7 bytes before the file's start still belong to the block. Its 57 usable bytes can't hold
  // 13 + 100, so one step is added: 1088 in all.
  EXPECT_EQ(file.GetAllocatedSize(), 7u + 57u + 1024u);
  BYTE caller[32] = {};
  CMemFile attached(caller, 32, 0);
  EXPECT_EQ(attached.GetAllocatedSize(), 0u);
}

TEST(FwMemFile, ATakenFileCanBeTakenAgainAndItsOwnerStillFreesTheFirstAllocation) {
  ProbeMemFile first(64);
  Numbered(first, 20, 4);
  ProbeMemFile second;
  ASSERT_TRUE(second.TakeOverRest(first));
  // The second file begins at the first one's byte 4, so position 6 in it is byte 10 of the
  // original.
  second.Seek(6, CFile::begin);
  ProbeMemFile third;
  ASSERT_TRUE(third.TakeOverRest(second));
  EXPECT_EQ(AllBytes(third), Numbers(10, 20));
  // Both offsets come off the first allocation: 64 - 4 - 6 = 54.
  EXPECT_EQ(third.BufferSize(), 54u);
  third.Close();
  // Summed over the three files, so it covers a double release as well as a missing one.
  EXPECT_EQ(first.frees + second.frees + third.frees, 1);
}

TEST(FwMemFile, TakeOverRestRefusesAFileItCannotOwn) {
  BYTE caller[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ProbeMemFile attached(caller, sizeof caller);
  ProbeMemFile beyond(64);
  // Position 30 is inside the 64-byte buffer but behind the 20 bytes of contents, so there is no
  // rest to take.
  Numbered(beyond, 20, 30);
  ProbeMemFile empty;
  // A plain CMemFile, while the taking file is a ProbeMemFile. The allocation hooks are virtual,
  // so two classes may manage memory differently.
  CMemFile otherClass;
  Numbered(otherClass, 20, 0);
  const struct Case {
    const char* name;
    CMemFile* pSource;
  } cases[] = {{"on a caller's buffer", &attached},
               {"positioned beyond its end", &beyond},
               {"without a buffer", &empty},
               {"of another class", &otherClass}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Contents and position are recorded first, since a refusal must leave both files as they
    // were, including the target's own three bytes.
    const std::vector<BYTE> before = AllBytes(*c.pSource);
    const ULONGLONG position = c.pSource->GetPosition();
    ProbeMemFile file;
    WriteBytes(file, 3, 0xEE);
    EXPECT_FALSE(file.TakeOverRest(*c.pSource));
    EXPECT_EQ(AllBytes(*c.pSource), before);
    EXPECT_EQ(c.pSource->GetPosition(), position);
    EXPECT_EQ(AllBytes(file), std::vector<BYTE>(3, 0xEE));
    EXPECT_EQ(file.frees, 0);
  }
  ProbeMemFile self;
  // Position 1 is within the contents, so the refusal comes from source and target being the same
  // file.
  Numbered(self, 4, 1);
  EXPECT_FALSE(self.TakeOverRest(self));
  EXPECT_EQ(AllBytes(self), Numbers(0, 4));
}

TEST(FwMemFile, ABaseFileWithoutAnOpenHandleReportsAnInvalidFile) {
  CFile file;
  EXPECT_EQ(file.m_hFile, CFile::hFileNull);
  BYTE b;
  try {
    // Without a handle the read must throw, rather than return 0 as it would at the end of a file.
    file.Read(&b, 1);
    ADD_FAILURE();
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::invalidFile);
    e->Delete();
  }
  file.Close();  // nothing to close
}

}  // namespace
