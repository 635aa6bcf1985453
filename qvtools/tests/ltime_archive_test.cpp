/*
 * Checks byte for byte how CLTime and CTime values are written to an archive and read back. Stored
 * returns the bytes that a lambda writes, and Loaded hands given bytes to a lambda that reads. A
 * CLTime record starts with a version byte and a DST flag byte, followed by the seconds, low byte
 * first: four bytes through the stream operators, eight through Serialize64. QV_OldCTimeSerialize
 * moves four bare bytes without that head. The fixture fixes the time zone for each test.
 */
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "TimeZoneScope.h"
#include "qvtools/QV_LTime.h"

namespace {

// A value with a given time and flag, whatever the rules say.
CLTime Value(LONGLONG time, bool dst) { return CLTime(time, static_cast<short>(dst ? 1 : 0)); }

}  // namespace

class LTimeArchive : public ::testing::Test {
 protected:
  TimeZoneScope m_zone{"Europe/Berlin"};
};

// The four time bytes are unsigned and clamped, not cut: 0x123456789 becomes FF FF FF FF where
// cutting would leave 0x23456789, and -5 becomes 0.
TEST_F(LTimeArchive, ShortForm) {
  struct Case {
    LONGLONG time;
    bool dst;
    Bytes expected;
  } cases[] = {
      {0x12345678, true, {0x00, 0x01, 0x78, 0x56, 0x34, 0x12}},
      {0xFEDCBA98, false, {0x00, 0x00, 0x98, 0xBA, 0xDC, 0xFE}},  // past 2038: unsigned
      // Outside the 32-bit range: the nearest end.
      {0x123456789, false, {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
      {-5, false, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Stored([&](CArchive& ar) { ar << Value(c.time, c.dst); }), c.expected) << c.time;
  }
}

// The stream operator ignores the version byte, even 0x40, and takes four time bytes regardless.
// 0x80000001 has to come back positive, not sign-extended.
TEST_F(LTimeArchive, ShortFormReadsAnyVersionByte) {
  struct Case {
    Bytes bytes;
    LONGLONG time;
    short dst;
  } cases[] = {
      {{0x00, 0x01, 0x78, 0x56, 0x34, 0x12}, 0x12345678, 1},
      {{0x07, 0x02, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFF, 1},  // any non-zero flag is set
      {{0x40, 0x00, 0x01, 0x00, 0x00, 0x80}, 0x80000001, 0},
  };
  for (const auto& c : cases) {
    CLTime value;
    Loaded(c.bytes, [&](CArchive& ar) { ar >> value; });
    EXPECT_EQ(value.GetTime(), c.time);
    EXPECT_EQ(value.GetDST(), c.dst);
  }
}

// Version 0x40 is 64 and announces eight signed bytes, so -2 survives as FE followed by seven FF,
// where the short form would clamp it to 0.
TEST_F(LTimeArchive, LongForm) {
  CLTime value = Value(0x0123456789ABCDEF, true);
  EXPECT_EQ(Stored([&](CArchive& ar) { value.Serialize64(ar); }),
            (Bytes{0x40, 0x01, 0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}));
  CLTime negative = Value(-2, false);
  EXPECT_EQ(Stored([&](CArchive& ar) { negative.Serialize64(ar); }),
            (Bytes{0x40, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

  CLTime loaded;
  Loaded({0x40, 0x01, 0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}, [&](CArchive& ar) { loaded.Serialize64(ar); });
  EXPECT_EQ(loaded.GetTime(), 0x0123456789ABCDEF);
  EXPECT_EQ(loaded.GetDST(), 1);
  // A version below 64 holds the short form.
  Loaded({0x00, 0x00, 0x98, 0xBA, 0xDC, 0xFE}, [&](CArchive& ar) { loaded.Serialize64(ar); });
  EXPECT_EQ(loaded.GetTime(), 0xFEDCBA98);
  EXPECT_EQ(loaded.GetDST(), 0);
  // The short-form reader takes the low four bytes of a long record and leaves the rest.
  DWORD rest = 0;
  // Six bytes go to the time and the next four, 67 45 23 01, to rest. Whatever follows a long
  // record is therefore misread after the short reader.
  Loaded({0x40, 0x01, 0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}, [&](CArchive& ar) { ar >> loaded >> rest; });
  EXPECT_EQ(loaded.GetTime(), 0x89ABCDEF);
  EXPECT_EQ(rest, 0x01234567u);
}

TEST_F(LTimeArchive, TruncatedRecordThrowsTheArchiveException) {
  CLTime value;
  bool thrown = false;
  try {
    // The head is complete but only two of the eight time bytes are there.
    Loaded({0x40, 0x01, 0xEF, 0xCD}, [&](CArchive& ar) { value.Serialize64(ar); });
  } catch (CArchiveException* e) {
    thrown = e->m_cause == CArchiveException::endOfFile;
    // The exception arrives as a pointer that the catcher has to release, so its cause is copied
    // out first.
    e->Delete();
  }
  EXPECT_TRUE(thrown);
}

TEST_F(LTimeArchive, OldCTimeForm) {
  struct Case {
    LONGLONG time;
    Bytes expected;
  } cases[] = {
      {1238333109, {0xB5, 0x76, 0xCF, 0x49}},  // 0x49CF76B5
      {0x87654321, {0x21, 0x43, 0x65, 0x87}},  // 2042: the word is unsigned
      {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF}},  // 2106-02-07 06:28:15, the last that fits
      {0x100000000, {0xFF, 0xFF, 0xFF, 0xFF}},  // later: the last that fits
      {-1, {0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    CTime time(c.time);
    EXPECT_EQ(Stored([&](CArchive& ar) { QV_OldCTimeSerialize(ar, time); }), c.expected) << c.time;
  }
  CTime loaded;
  Loaded({0x21, 0x43, 0x65, 0x87}, [&](CArchive& ar) { QV_OldCTimeSerialize(ar, loaded); });
  EXPECT_EQ(loaded.GetTime(), 0x87654321);
  // The largest word loads as 4294967295 even if it was stored for a later time; a clamped value
  // does not come back.
  Loaded({0xFF, 0xFF, 0xFF, 0xFF}, [&](CArchive& ar) { QV_OldCTimeSerialize(ar, loaded); });
  EXPECT_EQ(loaded.GetTime(), 0xFFFFFFFF);
}
