/*
 * Pins down the byte layout of string and character records and the behaviour of the memory and
 * file streams that carry them. Expected bytes are laid out by hand, compared with what the
 * writers produce and then fed to the readers, so both directions are held to the same format.
 * Records come in a marked form with 16-bit units and an older form with one Windows-1252 byte per
 * character, and the readers must accept both.
 */
#include <gtest/gtest.h>

#include <string>

#include "QvTempFolder.h"
#include "XtWinLibTesting.h"
#include "vynor/XtWinLib/HMem.h"

namespace {

using namespace xtwinlib_test;

// Turns a null result into "<null>", which keeps it apart from an empty string. The text is copied
// before HFree releases it. Skipping by 0 moves nothing and answers the position, which is the
// number of bytes read; this works for memory streams, while file streams answer -1.
std::u16string ReadText(const Bytes& bytes, int* consumed = nullptr) {
  StreamPtr stream = StreamOf(bytes);
  LPWSTR text = SReadString(stream.get());
  std::u16string out = text ? std::u16string(text) : u"<null>";
  HFree(text);
  if (consumed) *consumed = SSkip(stream.get(), 0);
  return out;
}

TEST(HStream, StringRecordsAreLaidAsMarkerCountAndUnits) {
  // The count is in units and no terminator is stored. Null and the empty string give the same
  // record, so both read back as null.
  struct Case {
    const char16_t* text;
    Bytes bytes;
  } cases[] = {
      {u"abc", Lay().w(0xFFFE).w(3).w('a').w('b').w('c')},
      {nullptr, Lay().w(0xFFFE).w(0)},
      {u"", Lay().w(0xFFFE).w(0)},
      {u"\u20AC\u00E4", Lay().w(0xFFFE).w(2).w(0x20AC).w(0x00E4)},
  };
  for (const Case& c : cases) {
    StreamPtr stream(SNewMem(0, 16));
    const int n = SWriteString(stream.get(), c.text);
    EXPECT_EQ(n, c.text ? static_cast<int>(std::u16string(c.text).size()) : 0);
    EXPECT_EQ(BytesOf(stream.get()), c.bytes);
    int consumed = 0;
    EXPECT_EQ(ReadText(c.bytes, &consumed), c.text && *c.text ? c.text : u"<null>");
    EXPECT_EQ(consumed, static_cast<int>(c.bytes.size()));
  }
  // Spells the bytes out once, low byte first, so that the layout does not rest on the Lay helper
  // alone.
  EXPECT_EQ(Bytes(Lay().w(0xFFFE).w(3).w('a').w('b').w('c')),
            (Bytes{0xFE, 0xFF, 0x03, 0x00, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00}));
}

TEST(HStream, OlderStringRecordsAreWindows1252) {
  // Without the marker, the first word is already the count and one byte follows per character;
  // 0x80 becomes U+20AC.
  EXPECT_EQ(ReadText({0x03, 0x00, 0x41, 0x42, 0x43}), u"ABC");
  EXPECT_EQ(ReadText({0x02, 0x00, 0x80, 0xE4}), u"\u20AC\u00E4");
  int consumed = 0;
  // 0xFFFF is -1 as a signed count, so reading stops after those two bytes and leaves the 0x41
  // alone.
  EXPECT_EQ(ReadText({0xFF, 0xFF, 0x41}, &consumed), u"<null>");  // a negative count: empty
  EXPECT_EQ(consumed, 2);
}

TEST(HStream, ACutStringRecordIsAFailedRead) {
  const Bytes whole = Lay().w(0xFFFE).w(3).w('a').w('b').w('c');
  // Tries each length from 0 to 9 of the 10 bytes, so the cut falls in the marker, in the count
  // and in the units.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    StreamPtr stream = StreamOf(Bytes(whole.begin(), whole.begin() + cut));
    // Starts as a non-null value so that the check below proves the reader cleared it.
    LPWSTR text = reinterpret_cast<LPWSTR>(1);
    EXPECT_FALSE(SReadStringRecord(stream.get(), &text)) << cut;
    EXPECT_EQ(text, nullptr);
  }
  StreamPtr old = StreamOf({0x05, 0x00, 0x41});
  // Null is also the answer for an empty record, so it does not by itself tell a failure;
  // SReadStringRecord returns that separately.
  EXPECT_EQ(SReadString(old.get()), nullptr);
  EXPECT_EQ(SReadString(nullptr), nullptr);
}

TEST(HStream, AStringLongerThanTheCountCanHoldIsCutTo32767) {
  const std::u16string text(40000, u'x');
  StreamPtr stream(SNewMem(0, 4096));
  EXPECT_EQ(SWriteString(stream.get(), text.c_str()), 32767);
  // Marker and count take 4 bytes and each of the 32767 units takes 2, which makes 65538.
  EXPECT_EQ(SGetMemSize(stream.get()), 4 + 2 * 32767);
  SSeek(stream.get(), 0);
  LPWSTR back = SReadString(stream.get());
  EXPECT_EQ(std::u16string(back), std::u16string(32767, u'x'));
  HFree(back);
}

TEST(HStream, CharacterRecordsBothForms) {
  StreamPtr stream(SNewMem(0, 8));
  EXPECT_EQ(SWriteChar(stream.get(), 0x20AC), 1);
  EXPECT_EQ(BytesOf(stream.get()), (Bytes{0xFE, 0xAC, 0x20}));

  // Both forms answer 2, though they use up 3 bytes or 1. A marker without its full unit answers 0
  // and leaves the character untouched, but the 2 bytes are still consumed.
  struct Case {
    Bytes bytes;
    int result;
    WCHAR character;
    int consumed;
  } cases[] = {
      {{0xFE, 0xAC, 0x20}, 2, 0x20AC, 3},
      {{0x41, 0x42}, 2, 0x0041, 1},
      {{0x80}, 2, 0x20AC, 1},
      {{0xFE, 0xAC}, 0, 0, 2},
      {{}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    StreamPtr in = StreamOf(c.bytes);
    WCHAR character = 0;
    EXPECT_EQ(SReadChar(in.get(), &character), c.result);
    EXPECT_EQ(character, c.character);
    EXPECT_EQ(SSkip(in.get(), 0), c.consumed);
  }
  EXPECT_EQ(SReadChar(nullptr, nullptr), -1);
}

TEST(HStream, MemoryStreamsGrowSeekAndSkip) {
  StreamPtr stream(SNewMem(0, 32));
  const Bytes data(70, 0x5A);
  EXPECT_EQ(SWrite(stream.get(), data.data(), 70), 70);
  auto* mem = static_cast<HMemStream*>(stream.get());
  // 70 bytes need three steps of 32, hence 96, while the size reported stays at the bytes written.
  EXPECT_EQ(mem->capacity, 96u);
  EXPECT_EQ(SGetMemSize(stream.get()), 70);
  EXPECT_EQ(SSeek(stream.get(), kHStreamEnd), 70);
  BYTE buffer[8];
  EXPECT_EQ(SRead(stream.get(), buffer, 8), 0);
  // Targets outside the data are held at its limits: 71 ends at 70, and skipping back from 0 stays
  // at 0.
  EXPECT_EQ(SSeek(stream.get(), 71), 70);
  EXPECT_EQ(SSeek(stream.get(), 0), 0);
  EXPECT_EQ(SSkip(stream.get(), -1), 0);
  EXPECT_EQ(SSkip(stream.get(), 66), 66);
  // From position 66 only 4 of the 70 bytes are left, so a read of 8 comes back short.
  EXPECT_EQ(SRead(stream.get(), buffer, 8), 4);

  StreamPtr clone(SCloneMem(stream.get()));
  EXPECT_EQ(BytesOf(clone.get()), data);
  // The clone is allocated to fit the data, keeps the growth step and starts at position 0,
  // although the source stands at its end.
  EXPECT_EQ(static_cast<HMemStream*>(clone.get())->capacity, 70u);
  EXPECT_EQ(static_cast<HMemStream*>(clone.get())->growBy, 32u);
  EXPECT_EQ(SSkip(clone.get(), 0), 0);

  EXPECT_EQ(SEmpty(stream.get()), 0);
  EXPECT_EQ(SGetMemPtr(stream.get()), nullptr);
  EXPECT_EQ(SGetMemSize(stream.get()), 0);
}

// Without a growth step the buffer grows by exactly what the write needs.
TEST(HStream, AMemoryStreamWithoutGrowthStepGrowsByTheWrite) {
  StreamPtr stream(SNewMem(4, 0));
  const Bytes data(10, 1);
  EXPECT_EQ(SWrite(stream.get(), data.data(), 10), 10);
  EXPECT_EQ(static_cast<HMemStream*>(stream.get())->capacity, 10u);
  EXPECT_EQ(SWrite(stream.get(), data.data(), 3), 3);
  // The second write continues at position 10 and needs 3 more bytes, giving 13.
  EXPECT_EQ(static_cast<HMemStream*>(stream.get())->capacity, 13u);
  EXPECT_EQ(SGetMemSize(stream.get()), 13);
}

TEST(HStream, FileStreamsWriteReadAndHaveNoSeek) {
  QvTempFolder root;
  const std::u16string name = u"\\table.dat";
  // Held as a plain pointer because the result of SClose is checked; the file is closed before it
  // is opened for reading.
  HStream* out = SNewFile(name.c_str());
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(SWriteString(out, u"Hi"), 2);
  EXPECT_EQ(SSeek(out, 0), -1);
  EXPECT_EQ(SSkip(out, 0), -1);
  EXPECT_EQ(SGetMemSize(out), -1);
  EXPECT_EQ(SClose(out), 0);

  HStream* in = SOpenFile(name.c_str());
  ASSERT_NE(in, nullptr);
  LPWSTR text = SReadString(in);
  EXPECT_EQ(std::u16string(text), u"Hi");
  HFree(text);
  BYTE rest;
  // At the end of the file a read answers 0, while -1 is kept for a missing stream.
  EXPECT_EQ(SRead(in, &rest, 1), 0);
  EXPECT_EQ(SClose(in), 0);

  WCHAR buffer[4];
  EXPECT_EQ(SOpenFile(u"\\missing.dat"), nullptr);
  EXPECT_FALSE(SFindFile(name.c_str(), buffer, 4));  // the name would be cut
  // Filled beforehand so that the 0 found afterwards must have been written by the failed call.
  buffer[0] = 'x';
  EXPECT_FALSE(SCopyPathIfExists(u"\\missing.dat", buffer, 4));
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(SClose(nullptr), -1);
  EXPECT_EQ(SRead(nullptr, &rest, 1), -1);
}

}  // namespace
