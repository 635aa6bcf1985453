/*
 * Drives a memory file through storing, loading, growing, copying and comparing, and ends with the
 * library that holds its class record. The serialization cases run Serialize inside a lambda
 * handed to Stored or Loaded, then compare the bytes and the position it leaves. Position matters
 * throughout: WithBytes leaves it behind the last byte, so a file that is to serve as an archive's
 * source is first moved back to its start.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "qvtools/QV_MemFile.h"

namespace {
QV_CMemFile WithBytes(const Bytes& bytes) {
  QV_CMemFile file;
  file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  return file;
}
}  // namespace

TEST(MemFile, StoredFormIsLengthAndBytes) {
  QV_CMemFile empty;
  // Even an empty file stores its length, as four zero bytes.
  EXPECT_EQ(Stored([&](CArchive& ar) { empty.Serialize(ar); }), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(empty.GetPosition(), 0u);

  QV_CMemFile file = WithBytes({0xAA, 0xBB, 0xCC});
  file.SeekToBegin();
  EXPECT_EQ(Stored([&](CArchive& ar) { file.Serialize(ar); }), (Bytes{3, 0, 0, 0, 0xAA, 0xBB, 0xCC}));
  EXPECT_EQ(file.GetPosition(), 3u);  // at the end after storing

  QV_CMemFile read;
  // The length 2 bounds the body, so the trailing 0x99 does not become part of the file.
  Loaded({2, 0, 0, 0, 0x11, 0x22, 0x99}, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(FileBytes(read), (Bytes{0x11, 0x22}));
  EXPECT_EQ(read.GetPosition(), 0u);  // at the start after loading

  QV_CMemFile kept = WithBytes({1, 2, 3});
  Loaded({0, 0, 0, 0}, [&](CArchive& ar) { kept.Serialize(ar); });  // a zero length changes nothing
  EXPECT_EQ(FileBytes(kept), (Bytes{1, 2, 3}));
  EXPECT_EQ(kept.GetPosition(), 3u);
}

TEST(MemFile, LoadingTakesOverTheBytesThatEndAFileTheReaderGivesUp) {
  const struct Case {
    const char* name;
    Bytes file;
    UINT nSkip;  // bytes read before the memory file
    // Copied to the archive's m_bMayTakeFile, the reader's leave to empty the source.
    BOOL bMayTake;
    // True only where leave is given and the body reaches the source's last byte.
    bool bTaken;
  } cases[] = {{"the whole file", {3, 0, 0, 0, 0xAA, 0xBB, 0xCC}, 0, TRUE, true},
               {"the end of the file", {0x55, 0x66, 3, 0, 0, 0, 0xAA, 0xBB, 0xCC}, 2, TRUE, true},
               {"a byte behind them", {3, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0x99}, 0, TRUE, false},
               {"without leave", {0x55, 0x66, 3, 0, 0, 0, 0xAA, 0xBB, 0xCC}, 2, FALSE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QV_CMemFile source = WithBytes(c.file);
    source.SeekToBegin();
    // The old content is longer than the three bytes loaded, so a remainder of it would show in
    // the comparison below.
    QV_CMemFile read = WithBytes({1, 2, 3, 4, 5});
    {
      // The inner scope ends the archive before the source's bytes and position are examined.
      CArchive ar(&source, CArchive::load);
      ar.m_bMayTakeFile = c.bMayTake;
      Bytes skipped(c.nSkip);
      if (c.nSkip) ar.Read(skipped.data(), c.nSkip);
      read.Serialize(ar);
    }
    EXPECT_EQ(FileBytes(read), (Bytes{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(read.GetPosition(), 0u);
    EXPECT_EQ(FileBytes(source), c.bTaken ? Bytes{} : c.file);
    // Seven is four length bytes plus three body bytes. An untaken source therefore stands at 0 +
    // 7 = 7, before the 0x99, or at 2 + 7 = 9. A taken one is empty and stands at 0.
    EXPECT_EQ(source.GetPosition(), c.bTaken ? 0u : c.nSkip + 7u);
    // The body lives on by itself: it grows and copies as any file (ASan checks its memory).
    read.SeekToEnd();
    read.Write("\x01", 1);
    QV_CMemFile copy(read);
    EXPECT_EQ(FileBytes(copy), (Bytes{0xAA, 0xBB, 0xCC, 0x01}));
  }
}

TEST(MemFile, LengthBeyondTheDataIsADamagedStream) {
  // In turn: a length of 0xFFFFFFFF before two bytes, a length of 4 before three bytes, and a
  // length field cut off after two of its four bytes.
  for (const Bytes& damaged : {Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1, 2}, Bytes{4, 0, 0, 0, 1, 2, 3}, Bytes{1, 0}}) {
    QV_CMemFile read;
    Loaded(damaged, [&](CArchive& ar) {
      try {
        read.Serialize(ar);
        ADD_FAILURE() << "no exception";
      } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        // The exception is thrown by pointer, so whoever catches it has to release it.
        e->Delete();
      }
    });
    EXPECT_LT(read.GetLength(), 8u);
  }
}

TEST(MemFile, GrowStepDoublesAtEachGrowth) {
  QV_CMemFile file;  // step 1024: the first growth allocates in steps of 2048
  BYTE byte = 1;
  file.Write(&byte, 1);
  EXPECT_EQ(file.GetGrowBytes(), 2048u);
  // With one byte already written this needs 3001 bytes, more than the 2048 allocated, which
  // forces the second growth and the step 4096.
  Bytes block(3000);
  file.Write(block.data(), static_cast<UINT>(block.size()));
  EXPECT_EQ(file.GetGrowBytes(), 4096u);

  // Doubling this step in 32 bits would give 0, the step of a file that cannot grow.
  QV_CMemFile huge(0x80000000u);
  huge.Write(&byte, 1);  // top bit set: not doubled
  EXPECT_EQ(huge.GetGrowBytes(), 0x80000000u);

  BYTE buffer[4] = {};
  // A step of 0 ties the file to the caller's four bytes. Writing at their end would need a fifth,
  // so it must throw.
  QV_CMemFile fixed(buffer, sizeof buffer, 0);
  fixed.SeekToEnd();
  EXPECT_THROW(
      {
        try {
          fixed.Write(&byte, 1);
        } catch (CMemoryException* e) {
          e->Delete();
          // The int stands for the exception already released, so that EXPECT_THROW has a type to
          // match.
          throw 1;
        }
      },
      int);
  EXPECT_EQ(fixed.GetGrowBytes(), 0u);
}

TEST(MemFile, CopiesAndComparisons) {
  QV_CMemFile source(512);
  source.Write("abcdef", 6);
  // Position 2 is neither start nor end, so the checks below show that copying carries the
  // position over and leaves the source's own alone.
  source.Seek(2, CFile::begin);

  QV_CMemFile copy(source);
  EXPECT_EQ(FileBytes(copy), FileBytes(source));
  EXPECT_EQ(copy.GetPosition(), 2u);
  EXPECT_EQ(copy.GetGrowBytes(), source.GetGrowBytes());
  EXPECT_EQ(source.GetPosition(), 2u);
  EXPECT_TRUE(copy.CompareBuffer(source));

  copy.SeekToEnd();
  EXPECT_TRUE(copy.CompareBuffer(source));  // positions do not matter and are kept
  EXPECT_EQ(copy.GetPosition(), 6u);
  copy.Write("g", 1);
  EXPECT_FALSE(copy.CompareBuffer(source));

  QV_CMemFile a, b;
  EXPECT_TRUE(a.CompareBuffer(b));
  copy = copy;  // self-assignment leaves it as it was
  EXPECT_EQ(copy.GetLength(), 7u);
  copy = a;
  EXPECT_EQ(copy.GetLength(), 0u);
}

TEST(MemFile, ReadThroughItsClassRecord) {
  QV_CMemFile file = WithBytes({7});
  // Storing through a pointer writes the class record before the object, unlike the direct
  // Serialize calls above.
  const Bytes stored = Stored([&](CArchive& ar) { ar << &file; });
  // New class: 0xFFFF, schema 0, name length 11, "QV_CMemFile", then length and byte.
  Bytes expected = {0xFF, 0xFF, 0x00, 0x00, 0x0B, 0x00};
  for (char c : std::string("QV_CMemFile")) expected.push_back(static_cast<BYTE>(c));
  expected.insert(expected.end(), {1, 0, 0, 0, 7});
  EXPECT_EQ(stored, expected);

  // The archive creates the object from the class name in the stream, and the test then owns it.
  QV_CMemFile* read = nullptr;
  Loaded(stored, [&](CArchive& ar) { ar >> read; });
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->CompareBuffer(file));
  delete read;
}

// The class record is defined once, in the diagnosis client library, which the tools library
// links: a lookup from either library finds the same one.
TEST(MemFile, ItsClassRecordLivesInOneLibrary) {
  Dl_info info{};
  // dladdr turns the record's address into its symbol name, which the lookups below use instead of
  // a spelled-out mangled name.
  ASSERT_NE(dladdr(RUNTIME_CLASS(QV_CMemFile), &info), 0);
  ASSERT_NE(info.dli_sname, nullptr);
  // RTLD_NOLOAD gives a handle only if the library is already in the process. Such a handle still
  // counts as a reference, hence the dlclose calls.
  void* pTools = dlopen("libqvtools.so", RTLD_NOW | RTLD_NOLOAD);
  void* pClient = dlopen("libdiagclient.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(pTools, nullptr);
  ASSERT_NE(pClient, nullptr);
  EXPECT_EQ(dlsym(pTools, info.dli_sname), dlsym(pClient, info.dli_sname)) << info.dli_sname;
  dlclose(pTools);
  dlclose(pClient);
}
