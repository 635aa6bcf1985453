/*
 * Checks a COM sequential stream whose Write and Read work on the one file that GetMemFile
 * returns, so both share a single position. The tests therefore rewind or seek between writing and
 * reading, and look at that file directly for bytes, length and position. The reference count is
 * checked as a bare number that does not govern the object's lifetime, which is why the streams
 * here can be local variables. Copying has to carry over contents, position and count.
 */
#include <gtest/gtest.h>

#include <array>

#include "ArchiveBytes.h"
#include "qvtools/QV_SequentialStream.h"

namespace {
// A stream holding the bytes, positioned at the start.
void Fill(QV_CSequentialStream& stream, const Bytes& bytes) {
  // Starts at 99 so that a Write which leaves the count alone fails the comparison below.
  ULONG written = 99;
  ASSERT_EQ(stream.Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
  ASSERT_EQ(written, bytes.size());
  // Write leaves the position behind the last byte; without the rewind a following Read would find
  // nothing.
  stream.GetMemFile().SeekToBegin();
}
}  // namespace

TEST(SequentialStream, WriteAppendsAtThePosition) {
  QV_CSequentialStream stream;
  const BYTE first[] = {1, 2, 3};
  const BYTE second[] = {4, 5};
  ULONG written = 99;
  EXPECT_EQ(stream.Write(first, 3, &written), S_OK);
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(stream.Write(second, 2, nullptr), S_OK);
  EXPECT_EQ(stream.Write(second, 0, &written), S_OK);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(FileBytes(stream.GetMemFile()), (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(stream.GetMemFile().GetPosition(), 5u);

  written = 99;
  EXPECT_EQ(stream.Write(nullptr, 4, &written), STG_E_INVALIDPOINTER);
  EXPECT_EQ(written, 99u);  // a null buffer is refused before the count is touched
  EXPECT_EQ(stream.GetMemFile().GetLength(), 5u);
}

TEST(SequentialStream, ReadGivesWhatIsLeft) {
  QV_CSequentialStream stream;
  Fill(stream, {10, 11, 12, 13, 14, 15, 16, 17});

  std::array<BYTE, 10> buffer{};
  ULONG read = 99;
  EXPECT_EQ(stream.Read(buffer.data(), 4, &read), S_OK);
  EXPECT_EQ(read, 4u);
  EXPECT_EQ((Bytes(buffer.begin(), buffer.begin() + 4)), (Bytes{10, 11, 12, 13}));

  // Zeroed so that index 4 shows how far Read wrote: 4 bytes arrive and the fifth stays 0.
  buffer.fill(0);
  EXPECT_EQ(stream.Read(buffer.data(), 10, &read), S_FALSE);  // 4 bytes left
  EXPECT_EQ(read, 4u);
  EXPECT_EQ((Bytes(buffer.begin(), buffer.begin() + 5)), (Bytes{14, 15, 16, 17, 0}));

  read = 99;
  EXPECT_EQ(stream.Read(buffer.data(), 10, &read), S_FALSE);  // at the end
  EXPECT_EQ(read, 0u);
  read = 99;
  // A request for 0 bytes counts as fully met, so it gives S_OK even at the end.
  EXPECT_EQ(stream.Read(buffer.data(), 0, &read), S_OK);
  EXPECT_EQ(read, 0u);
  read = 99;
  // Unlike Write, which leaves the count at 99, Read has set it to 0 when it refuses a null
  // buffer.
  EXPECT_EQ(stream.Read(nullptr, 4, &read), STG_E_INVALIDPOINTER);
  EXPECT_EQ(read, 0u);

  // Beyond the end there is nothing to read either.
  stream.GetMemFile().Seek(20, CFile::begin);
  read = 99;
  EXPECT_EQ(stream.Read(buffer.data(), 2, &read), S_FALSE);
  EXPECT_EQ(read, 0u);
  stream.GetMemFile().Seek(6, CFile::begin);
  // Exactly two bytes remain from position 6, so the result is S_OK and not S_FALSE.
  EXPECT_EQ(stream.Read(buffer.data(), 2, nullptr), S_OK);
  EXPECT_EQ(buffer[0], 16);
}

TEST(SequentialStream, CountNeverDestroysTheStream) {
  QV_CSequentialStream stream;
  EXPECT_EQ(stream.Release(), 4294967295u);  // the count wraps; the owner keeps the object
  EXPECT_EQ(stream.AddRef(), 0u);
  EXPECT_EQ(stream.AddRef(), 1u);
  EXPECT_EQ(stream.Release(), 0u);
  EXPECT_EQ(stream.Write("x", 1, nullptr), S_OK);  // still alive and usable
}

TEST(SequentialStream, QueryInterfaceAnswersItsTwoInterfaces) {
  struct Case {
    const IID* iid;
    HRESULT result;
  };
  const Case cases[] = {{&IID_IUnknown, S_OK}, {&IID_ISequentialStream, S_OK}, {&IID_IStream, E_NOINTERFACE},
                        {&IID_IDispatch, E_NOINTERFACE}};
  QV_CSequentialStream stream;
  ULONG expectedCount = 0;
  for (const Case& c : cases) {
    void* out = &stream;  // replaced in every case
    EXPECT_EQ(stream.QueryInterface(*c.iid, &out), c.result);
    if (c.result == S_OK) {
      EXPECT_EQ(out, static_cast<ISequentialStream*>(&stream));
      ++expectedCount;
    } else {
      EXPECT_EQ(out, nullptr);
    }
    // The count shows only in what AddRef and Release return. After the first success it is 1, so
    // AddRef gives 2 and the Release below takes it back.
    EXPECT_EQ(stream.AddRef(), expectedCount + 1);
    stream.Release();
  }
  EXPECT_EQ(stream.QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST(SequentialStream, CopiesTakeBytesPositionAndCount) {
  QV_CSequentialStream source;
  Fill(source, {1, 2, 3});
  source.GetMemFile().Seek(1, CFile::begin);
  source.AddRef();
  source.AddRef();

  QV_CSequentialStream copy(source);
  QV_CSequentialStream assigned;
  // Longer than the source's three bytes, so leftovers of the old contents would show after the
  // assignment.
  Fill(assigned, {9, 9, 9, 9, 9});
  assigned = source;
  for (QV_CSequentialStream* stream : {&copy, &assigned}) {
    EXPECT_EQ(FileBytes(stream->GetMemFile()), (Bytes{1, 2, 3}));
    BYTE byte = 0;
    EXPECT_EQ(stream->Read(&byte, 1, nullptr), S_OK);
    EXPECT_EQ(byte, 2);
    EXPECT_EQ(stream->AddRef(), 3u);
  }
  // The copies have their own bytes.
  EXPECT_EQ(copy.Write("z", 1, nullptr), S_OK);
  // The copy stood at position 2 after its one-byte read, so "z" replaced its own 3 and not the
  // source's.
  EXPECT_EQ(FileBytes(source.GetMemFile()), (Bytes{1, 2, 3}));
  EXPECT_EQ(source.GetMemFile().GetPosition(), 1u);
}
