// The command channel and the data-point memory, against bytes laid out by hand.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

#include "vynor/Kestrin/KestrinMemory.h"

namespace {

// Writes the low byte first whatever the host's byte order: 1000 becomes E8 03 00 00. The caller
// must leave four bytes of room.
void PutU32(std::vector<BYTE>& bytes, size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>(v >> (8 * i));
}

// Writes two bytes per character, low byte first, and no terminator. The zero after a name comes
// from the zeroed buffer, which lets the tests build names without one.
void PutText(std::vector<BYTE>& bytes, size_t at, const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[at + 2 * i] = static_cast<BYTE>(text[i]);
    bytes[at + 2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
  }
}

// An announcement as the soft-PLC runtime program writes it.
std::vector<BYTE> Announcement() {
  // The block ends with its last field: 0x390 plus 32 bytes is 944. Before it lie 32 slots from
  // 0x008 to 0x088, a memory name of 128 characters at 0x090 and a project name of 256 at 0x190.
  std::vector<BYTE> bytes(944, 0);
  bytes[0x004] = 0x88, bytes[0x005] = 0x13;  // time-out 5000
  bytes[0x008 + 4 * 3] = 0x07;                // slot 3: cookie 7
  bytes[0x088] = 0xEA, bytes[0x089] = 0x03;  // command 1002
  bytes[0x08C] = 0x07;                        // cookie 7
  PutText(bytes, 0x090, u"VM1");
  PutText(bytes, 0x190, u"P1");
  PutText(bytes, 0x390, u"Line1");
  return bytes;
}

// Reads each field from the hand-made bytes, then changes three words and compares the whole
// block, so a write to a wrong offset shows up as well.
TEST(KestrinChannel, ReadsTheAnnouncementAndClearsTheCommandWord) {
  std::vector<BYTE> bytes = Announcement();
  CKestrinChannel channel(bytes.data());
  EXPECT_EQ(channel.GetTimeout(), 5000u);
  EXPECT_EQ(channel.GetSlot(3), 7u);
  // The last slot, at 0x084, lies directly before the command word; an index off by one would read
  // 1002 instead of 0.
  EXPECT_EQ(channel.GetSlot(31), 0u);
  EXPECT_EQ(channel.GetCommand(), CKestrinChannel::kCommandNewVM);
  EXPECT_EQ(channel.GetCookie(), 7u);
  CString memory, project, kestrin;
  EXPECT_TRUE(channel.GetMemoryName(memory));
  EXPECT_TRUE(channel.GetProjectName(project));
  EXPECT_TRUE(channel.GetKestrinProjectName(kestrin));
  EXPECT_EQ(memory, u"VM1");
  EXPECT_EQ(project, u"P1");
  EXPECT_EQ(kestrin, u"Line1");

  channel.SetCommand(0);
  channel.SetTimeout(30000);
  channel.SetSlot(3, 0);
  // A fresh announcement with just the three changes patched in: the command and slot 3 become
  // zero, and 30000 is 0x7530, stored as 30 75.
  std::vector<BYTE> expected = Announcement();
  expected[0x088] = 0, expected[0x089] = 0;
  expected[0x004] = 0x30, expected[0x005] = 0x75;  // 30000
  expected[0x008 + 4 * 3] = 0;
  EXPECT_EQ(bytes, expected);
  // Clear must zero all 944 bytes, including the time-out and the names.
  channel.Clear();
  EXPECT_EQ(bytes, std::vector<BYTE>(944, 0));
}

// A name must have its zero inside its own field and hold no slash or backslash. A refused memory
// name must also leave the caller's string empty.
TEST(KestrinChannel, RefusesNamesWithoutTerminatorOrWithPathSeparators) {
  struct Case {
    const char* what;
    std::u16string memoryName;
    bool accepted;
  } cases[] = {
      {"127 characters and the zero", std::u16string(127, u'm'), true},
      {"128 characters fill the field", std::u16string(128, u'm'), false},
      {"backslash", u"..\\vm", false},
      {"slash", u"a/b", false},
      {"empty", u"", true},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> bytes = Announcement();
    // Wipes the whole 256-byte field first, or the rest of "VM1" would remain in the empty case.
    std::fill(bytes.begin() + 0x090, bytes.begin() + 0x190, 0);
    PutText(bytes, 0x090, c.memoryName);
    // Starts non-empty, so an empty string after a refusal shows that the call cleared it.
    CString name = u"stale";
    EXPECT_EQ(CKestrinChannel(bytes.data()).GetMemoryName(name), c.accepted ? TRUE : FALSE) << c.what;
    if (!c.accepted) {
      EXPECT_TRUE(name.IsEmpty()) << c.what;
    }
  }
  std::vector<BYTE> bytes = Announcement();
  // Sixteen characters take 32 bytes and reach the end of the block, so reading on for a zero
  // would leave the buffer.
  PutText(bytes, 0x390, std::u16string(16, u'k'));  // the soft-PLC project name fills its 32 bytes
  CString name;
  EXPECT_FALSE(CKestrinChannel(bytes.data()).GetKestrinProjectName(name));
  // 256 characters fill the 512 bytes up to 0x390, where the unterminated name from above follows
  // directly.
  PutText(bytes, 0x190, std::u16string(256, u'p'));
  EXPECT_FALSE(CKestrinChannel(bytes.data()).GetProjectName(name));
}

// A data-point memory in the advise phase with two records.
std::vector<BYTE> AdviseRegion(DWORD size, DWORD recordCount) {
  // Records start at 0x40 and take 516 bytes each: a 4-byte id and 256 characters. Both records
  // are written whatever recordCount says, so size must reach at least the end of the second
  // name's text, 604 bytes.
  std::vector<BYTE> bytes(size, 0);
  PutU32(bytes, 0x28, 5);           // watchdog counter
  PutU32(bytes, 0x38, 1);           // raw flag
  PutU32(bytes, 0x3C, recordCount);
  PutU32(bytes, 0x40, 11);
  PutText(bytes, 0x44, u"Motor_Speed");
  PutU32(bytes, 0x40 + 516, 12);
  PutText(bytes, 0x44 + 516, u"P2#Motor_1");
  return bytes;
}

// The record count comes from the other side and is returned as it stands; GetRecord itself checks
// that a record lies within the size given to the region.
TEST(KestrinRegion, ReadsAdviseRecordsOnlyWithinTheRegion) {
  std::vector<BYTE> bytes = AdviseRegion(4096, 2);
  CKestrinRegion region(bytes.data(), 4096);
  ASSERT_TRUE(region.IsUsable());
  EXPECT_EQ(region.GetWord(CKestrinRegion::kWatchdogOffset), 5u);
  EXPECT_EQ(region.GetWord(CKestrinRegion::kRawFlagOffset), 1u);
  EXPECT_EQ(region.GetRecordCount(), 2);
  DWORD id = 0;
  CString name;
  EXPECT_TRUE(region.GetRecord(0, id, name));
  EXPECT_EQ(id, 11u);
  EXPECT_EQ(name, u"Motor_Speed");
  EXPECT_TRUE(region.GetRecord(1, id, name));
  EXPECT_EQ(id, 12u);
  EXPECT_EQ(name, u"P2#Motor_1");

  // A lying count: records past the region's end are not read.
  std::vector<BYTE> small = AdviseRegion(0x40 + 2 * 516, 1000);
  CKestrinRegion lying(small.data(), static_cast<DWORD>(small.size()));
  EXPECT_EQ(lying.GetRecordCount(), 1000);
  // The region has 64 + 2 * 516 = 1096 bytes, and record 1 ends at 1096.
  EXPECT_TRUE(lying.GetRecord(1, id, name));  // ends exactly at the end: still inside
  EXPECT_FALSE(lying.GetRecord(2, id, name));
  // In 32-bit arithmetic the end of this record, 64 + 0x80000000 * 516, would wrap to 64 and seem
  // to lie inside; the check must not be fooled by that.
  EXPECT_FALSE(lying.GetRecord(0x7FFFFFFF, id, name));
  EXPECT_FALSE(lying.GetRecord(-1, id, name));

  // A name that fills its 256 characters without a zero is refused.
  std::fill(bytes.begin() + 0x44, bytes.begin() + 0x44 + 512, 0x41);
  // The next record's id, 12, follows the name as the units 0x000C and 0x0000, so a read running
  // past the field would find a zero there and accept the name.
  EXPECT_FALSE(region.GetRecord(0, id, name));
  EXPECT_TRUE(name.IsEmpty());

  // One byte short of 0x40, where the records begin. Such a region answers with 0 and null instead
  // of reading.
  BYTE tiny[0x3F] = {};
  CKestrinRegion unusable(tiny, sizeof tiny);
  EXPECT_FALSE(unusable.IsUsable());
  EXPECT_EQ(unusable.GetWord(0), 0u);
  EXPECT_EQ(unusable.GetEntry(0), nullptr);
}

// Entries start at 0x38 and take 536 bytes. Unlike an advise record, an entry that ends exactly at
// the region's end is refused: with three entries the size is 56 + 3 * 536 = 1664, and entry 2
// would end at 1664.
TEST(KestrinRegion, AnEntryMustEndBeforeTheEndOfTheRegion) {
  constexpr DWORD n = 3;
  std::vector<BYTE> bytes(0x38 + n * 536, 0);
  CKestrinRegion region(bytes.data(), static_cast<DWORD>(bytes.size()));
  EXPECT_EQ(region.GetEntry(0), bytes.data() + 0x38);
  EXPECT_EQ(region.GetEntry(1), bytes.data() + 0x38 + 536);
  EXPECT_EQ(region.GetEntry(n - 1), nullptr);  // would end exactly at the end
  // The end of this entry, 56 + 2^32 * 536, would wrap to 56 in 32 bits.
  EXPECT_EQ(region.GetEntry(0xFFFFFFFF), nullptr);

  region.SetWord(CKestrinRegion::kStateOffset, CKestrinRegion::kStateFromRuntime);
  region.SetWord(CKestrinRegion::kEntryCountOffset, 1);
  region.SetWord(CKestrinRegion::kNetStateOffset, 4);
  KestrinEntry entry;
  entry.dwId = 0x01020304;
  entry.qwStatus = 0x1122334455667788ull;
  entry.dwSeconds = 0x5F000000;
  entry.wMs = 250;
  entry.WriteHeader(region.GetEntry(1));
  // Starts from zeros and covers the whole region, so a write outside the three words and the one
  // header fails the comparison.
  std::vector<BYTE> expected(bytes.size(), 0);
  expected[0x00] = 1;
  expected[0x04] = 1;
  expected[0x2C] = 4;
  // The header takes 24 bytes: id at 0, status at 8, seconds at 16 and milliseconds at 20, where
  // 250 is FA 00. The gaps at 4 and 22 stay zero, and 512 of the entry's 536 bytes are left for
  // the value.
  const BYTE header[] = {0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33,
                         0x22, 0x11, 0x00, 0x00, 0x00, 0x5F, 0xFA, 0x00, 0, 0};
  std::memcpy(expected.data() + 0x38 + 536, header, sizeof header);
  EXPECT_EQ(bytes, expected);
  // Reading back alone would not notice a wrong layout shared by both directions; the byte
  // comparison above settles the layout first.
  const KestrinEntry back = KestrinEntry::ReadHeader(region.GetEntry(1));
  EXPECT_EQ(back.dwId, entry.dwId);
  EXPECT_EQ(back.qwStatus, entry.qwStatus);
  EXPECT_EQ(back.dwSeconds, entry.dwSeconds);
  EXPECT_EQ(back.wMs, entry.wMs);
}

// Each case gives a type code, the value written, the exact bytes expected and the value read
// back. The last differs from the first where the form is narrower: 70000 is 0x11170, its low 16
// bits are 0x1170, and that reads back as 4464. Type 24 drops the fraction of 7.9, and type 8
// turns -0.5 into FF, which reads as 1.
TEST(KestrinValueForm, NativeFormsByTypeCode) {
  struct Case {
    BYTE typ;
    double value;
    std::vector<BYTE> bytes;
    double back;
  } cases[] = {
      {1, -2.0, {0xFE, 0xFF}, -2.0},
      {1, 70000.0, {0x70, 0x11}, 4464.0},  // low 16 bits
      {2, 65535.0, {0xFF, 0xFF}, 65535.0},
      {23, 258.0, {0x02, 0x01}, 258.0},
      {3, -1.0, {0xFF, 0xFF, 0xFF, 0xFF}, -1.0},
      {4, 4000000000.0, {0x00, 0x28, 0x6B, 0xEE}, 4000000000.0},
      {24, 7.9, {0x07, 0, 0, 0}, 7.0},
      {5, 1.5, {0x00, 0x00, 0xC0, 0x3F}, 1.5},
      {6, 1.5, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, 1.5},
      {8, 0.0, {0x00}, 0.0},
      {8, DBL_EPSILON / 2, {0x00}, 0.0},
      {8, -0.5, {0xFF}, 1.0},
      {9, 300.0, {0x2C}, 44.0},
      {10, -3.0, {0xFD}, -3.0},
      {6, 1e300, {0x9C, 0x75, 0x00, 0x88, 0x3C, 0xE4, 0x37, 0x7E}, 1e300},
      {3, 1e300, {0xFF, 0xFF, 0xFF, 0xFF}, -1.0},  // saturated, then the low 32 bits
  };
  for (const Case& c : cases) {
    BYTE field[512];
    // The filler 0xAA marks bytes that were not written, so the check of the byte behind the form
    // can see an overrun.
    std::memset(field, 0xAA, sizeof field);
    CKestrinValueForm::Write(field, c.typ, c.value, CString());
    std::vector<BYTE> written(field, field + c.bytes.size());
    EXPECT_EQ(written, c.bytes) << int(c.typ) << " " << c.value;
    EXPECT_EQ(field[c.bytes.size()], 0xAA) << int(c.typ);  // nothing beyond the form
    double back = 0;
    CString text;
    EXPECT_TRUE(CKestrinValueForm::Read(field, c.typ, back, text));
    EXPECT_EQ(back, c.back) << int(c.typ);
  }
  BYTE field[512] = {};
  field[0] = 0x01;
  double back = -1;
  CString text;
  EXPECT_TRUE(CKestrinValueForm::Read(field, 8, back, text));
  EXPECT_EQ(back, 1.0);  // any non-zero byte is true
  // Type code 13 has no form: Read reports failure and also resets the value, which was 1.0 from
  // the call before.
  EXPECT_FALSE(CKestrinValueForm::Read(field, 13, back, text));
  EXPECT_EQ(back, 0.0);
  std::memset(field, 0xAA, sizeof field);
  CKestrinValueForm::Write(field, 13, 5.0, CString());
  EXPECT_EQ(field[0], 0xAA);  // no form, nothing written
}

// A text field holds 512 bytes, that is 255 characters and the zero. Write cuts to that length,
// while ReadText must also cope with a field that has no zero.
TEST(KestrinValueForm, TextsAreCutToTheirFieldWithTheZero) {
  BYTE field[512];
  std::memset(field, 0xAA, sizeof field);
  CKestrinValueForm::Write(field, 12, 0.0, CString(u"Ab"));
  const BYTE expected[] = {0x41, 0, 0x62, 0, 0, 0};
  EXPECT_EQ(std::memcmp(field, expected, sizeof expected), 0);
  EXPECT_EQ(field[6], 0xAA);

  // Of 300 characters 255 are kept, and the zero takes bytes 510 and 511. The text is written
  // under code 21 and read under 12, so both codes must share one form.
  CKestrinValueForm::Write(field, 21, 0.0, CString(std::u16string(300, u'x').c_str()));
  EXPECT_EQ(field[510], 0);
  EXPECT_EQ(field[511], 0);
  double value = 0;
  CString text;
  EXPECT_TRUE(CKestrinValueForm::Read(field, 12, value, text));
  EXPECT_EQ(text.GetLength(), 255);

  std::memset(field, 0x41, sizeof field);  // no zero at all: read up to the field's end only
  // Each unit is 0x4141, so the length is bounded by the field alone: 512 / 2 = 256.
  EXPECT_EQ(CKestrinValueForm::ReadText(field).GetLength(), 256);
}

}  // namespace
