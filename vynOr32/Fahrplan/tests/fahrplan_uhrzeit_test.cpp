// Switching-time records at their current and older versions, byte by byte; automation dates,
// the next quarter hour, the offset check and the diagnosis texts of times and points.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "vynor/Fahrplan/FPSwUhrzeit.h"
#include "vynor/Fahrplan/FPUhrzeit.h"

using archive_bytes::Lay;

namespace {

// Pins the stored bytes of switching times: a filled object is written and compared with a stream
// laid out by hand, and the same stream is then loaded into an empty object. Records of older
// versions are loaded only, to see which defaults fill the fields they lack. The later tests call
// the date conversion, the quarter-hour rounding, the offset check and the diagnosis texts
// directly. The two GUIDs here differ in every field, so a mix-up of a time's own and its
// partner's GUID shows.
const GUID kGuid = {0xA1A2A3A4, 0xB1B2, 0xC1C2, {1, 2, 3, 4, 5, 6, 7, 8}};
const GUID kPartner = {0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};

// A byte compare is enough because a GUID has 16 bytes without padding.
bool SameGuid(const GUID& a, const GUID& b) { return memcmp(&a, &b, sizeof a) == 0; }

TEST(FpmUhrzeit, CurrentRecordWritesAndReadsBack) {
  CFPUhrzeit time(nullptr, 0x12, CLTime(21600, 0));
  time.Level = 3;
  time.Type = CFPUhrzeit::kRelative;
  // The one number 25 ends up in two stored words, event 10 and user event number 5, which stand
  // on either side of the offset in the record.
  time.SetEventId(25);  // user event 5
  // The offset is stored as 64 bits, low half first: -90 gives 0xFFFFFFA6 and then 0xFFFFFFFF.
  // Without the high half it would come back as 4294967206.
  time.Offset = CTimeSpan(-90);
  time.Reserve = 7;
  time.Guid = kGuid;
  time.PairEnd = 1;
  time.PartnerGuid = kPartner;
  const Bytes bytes = Lay()
                          .w(5).dw(0x12).w(3).b(0).b(0).dw(21600).w(150).w(10)
                          .dw(0xFFFFFFA6).dw(0xFFFFFFFF).w(5).dw(7)
                          .raw(&kGuid, sizeof kGuid).dw(1).raw(&kPartner, sizeof kPartner).w(0);
  EXPECT_EQ(Stored([&](CArchive& ar) { time.Serialize(ar); }), bytes);

  CFPUhrzeit read;
  Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.Id, 0x12u);
  EXPECT_EQ(read.Level, 3);
  EXPECT_EQ(read.Time.GetTime(), 21600);
  EXPECT_EQ(read.GetType(), 150);
  EXPECT_EQ(read.GetEventId(), 10);
  EXPECT_EQ(read.GetUserEventId(), 5);
  EXPECT_EQ(read.GetOffset().GetTimeSpan(), -90);
  EXPECT_EQ(read.PairEnd, 1);
  EXPECT_TRUE(SameGuid(read.Guid, kGuid));
  EXPECT_TRUE(SameGuid(read.PartnerGuid, kPartner));
  // Writing the loaded object again also covers what has no check of its own above, such as
  // Reserve.
  EXPECT_EQ(Stored([&](CArchive& ar) { read.Serialize(ar); }), bytes);
}

TEST(FpmUhrzeit, VersionFourHasNoPairAndVersionThreeNoGuid) {
  CFPUhrzeit v4;
  // The stream ends right behind the GUID and a closing word. The loader has to go by the version
  // number, because reading the pair fields here would run past the end.
  Loaded(Lay().w(4).dw(1).w(0).b(0).b(0).dw(60).w(149).w(0xFFFF).dw(0).dw(0).w(0).dw(0)
             .raw(&kGuid, sizeof kGuid).w(0),
         [&](CArchive& ar) { v4.Serialize(ar); });
  EXPECT_TRUE(SameGuid(v4.Guid, kGuid));
  EXPECT_EQ(v4.PairEnd, 0);
  EXPECT_TRUE(SameGuid(v4.PartnerGuid, GUID{}));

  // Values and partners refer to a time by its GUID, so loading has to make one up when the record
  // brings none.
  CFPUhrzeit v3;
  Loaded(Lay().w(3).dw(1).w(0).b(0).b(0).dw(60).w(149).w(0xFFFF).dw(0).dw(0).w(0).dw(9).w(0),
         [&](CArchive& ar) { v3.Serialize(ar); });
  EXPECT_EQ(v3.Reserve, 9);
  EXPECT_FALSE(SameGuid(v3.Guid, GUID{}));  // a fresh one
}

TEST(FpmUhrzeit, VersionOneHasAnOldTimeAndAnObsoleteList) {
  Lay lay;
  lay.w(1).dw(4).w(2).dw(3600).w(150).w(1).dw(30).dw(0).w(0).w(0).w(2);
  // Filler for the obsolete list. Its content is of no use to the loader, which still has to get
  // past these 48 bytes.
  for (int i = 0; i < 48; ++i) lay.b(0xEE);
  CFPUhrzeit read;
  Loaded(lay, [&](CArchive& ar) {
    read.Serialize(ar);
    EXPECT_EQ(ar.GetFile()->GetPosition(), ar.GetFile()->GetLength());
  });
  EXPECT_EQ(read.Id, 4u);
  // The old record has a bare 32-bit count, without the two bytes that stand before the seconds in
  // later versions, so the expected value is built by converting a CTime.
  EXPECT_EQ(read.Time, CLTime(CTime(3600)));
  EXPECT_EQ(read.GetType(), 150);
  EXPECT_EQ(read.GetEventId(), 1);
  EXPECT_EQ(read.GetOffset().GetTimeSpan(), 30);
}

TEST(FpmUhrzeit, VersionZeroKeepsTheDefaultKind) {
  CFPUhrzeit read;
  // Neither a type nor an event is in this stream, so both keep what the constructor gave them.
  Loaded(Lay().w(0).dw(4).w(0).dw(3600).w(0), [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetType(), CFPUhrzeit::kAbsolute);
  EXPECT_EQ(read.GetEventId(), CFPUhrzeit::kNoEvent);
}

TEST(FpmUhrzeit, BaseRecordIsVersionTimeIdLevelGuid) {
  CFPUhrzeitBase base(nullptr, CLTime(100, 0));
  base.Id = 2;
  base.Level = 1;
  base.Guid = kGuid;
  // The base record counts its versions separately (2 here, 5 for the full record) and puts the
  // time before the identifier, the other way round from the full record.
  const Bytes bytes = Lay().w(2).b(0).b(0).dw(100).dw(2).w(1).raw(&kGuid, sizeof kGuid);
  EXPECT_EQ(Stored([&](CArchive& ar) { base.Serialize(ar); }), bytes);
  CFPUhrzeitBase read;
  Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.Id, 2u);
  EXPECT_TRUE(SameGuid(read.Guid, kGuid));
}

TEST(FpmUhrzeit, CopyHasAFreshGuidAndSetEventIdKeepsSmallNumbers) {
  CFPUhrzeit time(nullptr, 3, CLTime(0, 0));
  time.SetEventId(25);
  // A small number replaces the event but leaves the user event number 5 of the call before. The
  // user number therefore says nothing until the event has been looked at.
  time.SetEventId(4);
  EXPECT_EQ(time.GetEventId(), 4);
  EXPECT_EQ(time.GetUserEventId(), 5);
  CFPUhrzeit copy(time);
  EXPECT_EQ(copy.Id, 3u);
  EXPECT_FALSE(SameGuid(copy.Guid, time.Guid));
}

TEST(FpmUhrzeit, AutomationDatesAndTimesConvertBothWays) {
  struct Fall {
    DATE date;
    CLTime time;
  };
  // An automation date counts days from 30 December 1899 with the time as a fraction: 45356.25 is
  // 5 March 2024 plus a quarter of a day, 06:00. The fraction 86399/86400 has no exact binary
  // form, so a conversion that cuts off instead of rounding could land on 23:59:58.
  const Fall faelle[] = {
      {0.5, CLTime(1899, 12, 30, 12, 0, 0)},
      {45356.25, CLTime(2024, 3, 5, 6, 0, 0)},
      {45351.0 + 86399.0 / 86400, CLTime(2024, 2, 29, 23, 59, 59)},
      {25569.0, CLTime(1970, 1, 1, 0, 0, 0)},
  };
  for (const Fall& fall : faelle) {
    CLTime time;
    EXPECT_TRUE(DateToTime(fall.date, time)) << fall.date;
    EXPECT_EQ(time, fall.time) << fall.date;
    // The tolerance is half a second, expressed in days.
    EXPECT_NEAR(TimeToDate(fall.time), fall.date, 0.5 / 86400) << fall.date;
  }
}

// The quarter hour is worked out from the clock twice around the call, so that a minute that
// turns meanwhile cannot fail the test.
TEST(FpmUhrzeit, TheNextQuarterHourRoundsUpTheMinute) {
  auto expected = [](const CLTime& now) {
    const LONGLONG minute = now.GetMinute();
    LONGLONG quarter = (minute / 15 + 1) * 15;
    // A minute that is already 15, 30 or 45 stays. Minute 0 is not among them, so 10:00 gives
    // 10:15, while 10:07 gives 10:15 as well.
    if (minute == 15 || minute == 30 || minute == 45) quarter = minute;
    // At 23:52 the quarter is 60, which makes 82800 + 3600 = 86400 and wraps to 0, midnight.
    return (now.GetHour() * 3600LL + quarter * 60) % 86400;
  };
  const CLTime before = CLTime::GetCurrentTime();
  const CLTime next = GetNextQuarterHour();
  const CLTime after = CLTime::GetCurrentTime();
  EXPECT_EQ(next.GetTime() % 900, 0);
  EXPECT_LT(next.GetTime(), 86400);
  EXPECT_TRUE(next.GetTime() == expected(before) || next.GetTime() == expected(after)) << next.GetTime();
}

TEST(FpmUhrzeit, OffsetsStayWithinADayAndAreNotNegativeForUserEvents) {
  const CString limit = u"The offset exceeds the limits ( < 1440 minutes ). Please change the offset!";
  const CString minus = u"A minus offset is not supported for user defined events.";
  struct Fall {
    WORD wType;
    WORD wEvent;
    double dOffset;
    const CString* pMessage;
  };
  // Both ends are inclusive at 86399 seconds, and half a second beyond is refused. The minus rule
  // needs a relative time with a user event, so the absolute one passes. With -90000 both rules
  // are broken and the limit is the one reported.
  const Fall faelle[] = {
      {CFPUhrzeit::kRelative, 6, 86399.0, nullptr},
      {CFPUhrzeit::kRelative, 6, -86399.0, nullptr},
      {CFPUhrzeit::kRelative, 6, 86400.0, &limit},
      {CFPUhrzeit::kRelative, 6, -86399.5, &limit},
      {CFPUhrzeit::kRelative, CFPUhrzeit::kUserEvent, -1.0, &minus},
      {CFPUhrzeit::kRelative, CFPUhrzeit::kUserEvent, 0.0, nullptr},
      {CFPUhrzeit::kAbsolute, CFPUhrzeit::kUserEvent, -1.0, nullptr},
      {CFPUhrzeit::kRelative, CFPUhrzeit::kUserEvent, -90000.0, &limit},
  };
  for (const Fall& fall : faelle) {
    CFPUhrzeit time;
    ASSERT_TRUE(time.SetType(fall.wType));
    time.EventId = fall.wEvent;
    CString message;
    EXPECT_EQ(time.CheckOffset(fall.dOffset, message) != FALSE, fall.pMessage == nullptr) << fall.dOffset;
    EXPECT_EQ(message, fall.pMessage != nullptr ? *fall.pMessage : CString()) << fall.dOffset;
  }
  CFPUhrzeit time;
  // The fraction is cut towards zero; rounding would give -91.
  ASSERT_TRUE(time.SetOffset(-90.75));
  EXPECT_EQ(time.GetOffset().GetTotalSeconds(), -90);
}

TEST(FpmUhrzeit, InfoTextsNameIdentifierTimeAndTheEventTimeOfAPoint) {
  CFPUhrzeit time(nullptr, 0x2A, CLTime(2024, 6, 15, 6, 0, 0));
  // The text starts filled to show that GetInfoText appends to it and does not replace it.
  CString text = u">";
  time.GetInfoText(text);
  EXPECT_EQ(text.Find(u"> this:"), 0);
  EXPECT_NE(text.Find(u" Index:0000002A Time:"), -1);
  EXPECT_NE(text.Find(u" DST:1"), -1);

  CFPObjekt value;
  CFPSwUhrzeit point(time, value);
  // A January event time against a June switching time gives the two different DST flags. The
  // search below starts at the event time, so it cannot hit the flag of the switching time.
  point.EvTime = CLTime(2024, 1, 15, 6, 0, 0);
  CString pointText;
  point.GetInfoText(pointText);
  EXPECT_EQ(pointText.Find(u" this:"), 0);
  const int nEvent = pointText.Find(u" EvTime:");
  ASSERT_NE(nEvent, -1);
  EXPECT_NE(pointText.Find(u" DST:0 ObjPtr:", nEvent), -1);
}

}  // namespace
