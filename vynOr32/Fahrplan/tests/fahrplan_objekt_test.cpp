// Switching values: the record at its current and older versions and in the older record
// classes, byte by byte.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "vynor/Fahrplan/FPObjekt.h"

using archive_bytes::Lay;

namespace {

const GUID kTime = {1, 2, 3, {1, 1, 1, 1, 1, 1, 1, 1}};
const GUID kLine = {4, 5, 6, {2, 2, 2, 2, 2, 2, 2, 2}};
const GUID kOwn = {7, 8, 9, {3, 3, 3, 3, 3, 3, 3, 3}};

// Fields 1 to 8 of a variable value writing 2.5.
Lay Common(WORD wVersion) {
  // The pair 0x00050011 is what Fill ends up with: 0x00050000 goes in first, then the time
  // identifier 0x11 replaces the low word.
  return Lay().w(wVersion).dw(1).dw(0x11).dw(0x22).w(VT_R8).d(2.5).dw(32).dw(0x00050011).dw(-1);
}

void Fill(CFPObjekt& value) {
  value.SetEnabled(TRUE);
  value.SetIdPair(0x00050000);
  value.SetUhrzeitId(0x11);
  value.SetZeilenId(0x22);
  value.SetRawValue(QV_CVariant(2.5));
  value.SetTyp(CFPObjekt::kVariable);
  value.SetOption(-1);
  value.m_timeGuid = kTime;
  value.m_lineGuid = kLine;
  value.m_guid = kOwn;
}

bool SameGuid(const GUID& a, const GUID& b) { return memcmp(&a, &b, sizeof a) == 0; }

TEST(FpmObjekt, CurrentRecordWritesAndReadsBack) {
  CFPObjekt value(nullptr);
  Fill(value);
  // Version 4 puts three 16-byte GUIDs behind the common fields, in the order time, line, own, and
  // closes with a zero word.
  const Bytes bytes = Common(4).raw(&kTime, 16).raw(&kLine, 16).raw(&kOwn, 16).w(0);
  EXPECT_EQ(Stored([&](CArchive& ar) { value.Serialize(ar); }), bytes);

  CFPObjekt read;
  Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_TRUE(read.IsEnabled());
  EXPECT_EQ(read.GetUhrzeitId(), 0x11u);
  EXPECT_EQ(read.GetZeilenId(), 0x22u);
  EXPECT_EQ(read.GetIdPair(), 0x00050011u);
  EXPECT_DOUBLE_EQ(read.GetValue(), 2.5);
  EXPECT_TRUE(read.IsVariable());
  EXPECT_EQ(read.GetOption(), -1);
  EXPECT_TRUE(SameGuid(read.m_lineGuid, kLine));
  EXPECT_TRUE(SameGuid(read.GetGuid(), kOwn));
  // Writing the loaded record again also covers the time GUID, which has no comparison of its own
  // above.
  EXPECT_EQ(Stored([&](CArchive& ar) { read.Serialize(ar); }), bytes);
}

TEST(FpmObjekt, OlderVersionsLackGuidsAndTheIdentifierPair) {
  CFPObjekt v2;
  Loaded(Common(2).w(0), [&](CArchive& ar) { v2.Serialize(ar); });
  EXPECT_EQ(v2.GetRecordVersion(), 2);
  EXPECT_FALSE(SameGuid(v2.GetGuid(), GUID{}));  // a fresh one
  EXPECT_TRUE(SameGuid(v2.m_timeGuid, GUID{}));

  CFPObjekt v0;
  // Version 0 goes straight from the type, here 33 for a function, to the closing word. The pair
  // then reads as 0xFFFFFFFF.
  Loaded(Lay().w(0).dw(0).dw(3).dw(4).w(VT_R8).d(1.0).dw(33).w(0), [&](CArchive& ar) { v0.Serialize(ar); });
  EXPECT_EQ(v0.GetIdPair(), 0xFFFFFFFFu);
  EXPECT_TRUE(v0.IsFunktion());
}

TEST(FpmObjekt, OlderRecordClassesWriteTheirVersionsWithoutGuids) {
  CFPObjektVar var;
  Fill(var);
  // Fill has set three GUIDs, but the older classes drop them: this one writes version 2, the next
  // version 1, over the same common fields.
  EXPECT_EQ(Stored([&](CArchive& ar) { var.Serialize(ar); }), Common(2).w(0).get());
  CFPObjektFkt fkt;
  Fill(fkt);
  EXPECT_EQ(Stored([&](CArchive& ar) { fkt.Serialize(ar); }), Common(1).w(0).get());

  CFPObjektVar read;
  Loaded(Common(2).w(0), [&](CArchive& ar) { read.Serialize(ar); });
  // Unlike the plain record above, which keeps the 2 it loaded, this class reports the current
  // version after reading.
  EXPECT_EQ(read.GetRecordVersion(), CFPObjekt::kRecordVersion);
  EXPECT_EQ(read.GetZeilenId(), 0x22u);
}

TEST(FpmObjekt, SetUhrzeitIdKeepsTheRunningNumber) {
  CFPObjekt value(nullptr);
  EXPECT_FALSE(value.IsEnabled());
  value.SetIdPair(0x00070003);
  // Only the low word 9 is taken over; the 0x0012 above it is ignored and the running number 7
  // stays.
  value.SetUhrzeitId(0x00120009);
  EXPECT_EQ(value.GetIdPair(), 0x00070009u);
  EXPECT_FALSE(value.SetOption(0));
  EXPECT_TRUE(value.SetOption(2));
}

}  // namespace
