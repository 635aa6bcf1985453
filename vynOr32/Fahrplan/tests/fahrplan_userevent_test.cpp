// The user event's record at its current and older versions, byte by byte.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "vynor/Fahrplan/FPUserEvent.h"

using archive_bytes::Lay;

namespace {

const GUID kGuid = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};

// The base record of an object named "Start" with identifier 9, unmodified, default rights.
Lay BaseBytes() { return Lay().w(3).s(u"Start").dw(9).dw(0).w(0).w(0).w(0).w(0).w(0).w(0); }

Lay SchedulesObject() { return Lay().newClass("CSyncStringList").w(1).w(1).s(u"G.S"); }
Lay TriggersObject() { return Lay().newClass("CUserEvTriggerList").w(1).dw(1).b(0).b(0).dw(1000); }

TEST(FpmUserEvent, CurrentRecordWritesAndReadsBack) {
  CFPUserEvent event(nullptr);
  event.SetName(u"Start");
  event.SetId(9);
  event.SetEventId(0x8001);
  event.EventValue = 0xAABBCCDD;
  event.EventShort = -2;
  event.SetGuid(kGuid);
  event.GetLinkedSchedules()->AddTail(u"G.S");
  event.AddTrigger(CLTime(1000, 0));
  const Bytes bytes = Lay()
                          .w(7).dw(0xAABBCCDD).w(0xFFFE).w(0x8001)
                          .bytes(SchedulesObject()).bytes(TriggersObject()).bytes(BaseBytes())
                          .raw(&kGuid, sizeof kGuid).dw(1);
  EXPECT_EQ(Stored([&](CArchive& ar) { ar << static_cast<CObject*>(&event); }),
            Lay().newClass("CFPUserEvent").bytes(bytes).get());

  CFPUserEvent read;
  Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetName(), CString(u"Start"));
  EXPECT_EQ(read.GetEventId(), 0x8001);
  EXPECT_EQ(read.EventValue, 0xAABBCCDDu);
  EXPECT_EQ(read.EventShort, -2);
  EXPECT_EQ(memcmp(&read.GetGuid(), &kGuid, sizeof kGuid), 0);
  ASSERT_NE(read.GetLinkedSchedules(), nullptr);
  EXPECT_EQ(read.GetLinkedSchedules()->GetHead(), CString(u"G.S"));
  ASSERT_NE(read.GetTriggers(), nullptr);
  EXPECT_EQ(read.GetTriggers()->GetCount(), 1);
  EXPECT_EQ(Stored([&](CArchive& ar) { read.Serialize(ar); }), bytes);
}

TEST(FpmUserEvent, NeedModelComesFromTheSettingNotTheRecord) {
  CFPUserEvent read;
  Loaded(Lay().w(7).dw(0).w(0).w(1).w(0).w(0).bytes(BaseBytes()).raw(&kGuid, sizeof kGuid).dw(0),
         [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.NeedModel, 1);
  EXPECT_EQ(read.GetLinkedSchedules(), nullptr);  // a null object stays none
  EXPECT_EQ(read.GetTriggers(), nullptr);
}

TEST(FpmUserEvent, PlainStringListOfOlderFilesIsTakenOver) {
  CFPUserEvent read;
  Loaded(Lay().w(7).dw(0).w(0).w(1).newClass("CStringList").w(2).s(u"G.A").s(u"G.B").w(0)
             .bytes(BaseBytes()).raw(&kGuid, sizeof kGuid).dw(1),
         [&](CArchive& ar) { read.Serialize(ar); });
  ASSERT_NE(read.GetLinkedSchedules(), nullptr);
  EXPECT_TRUE(read.GetLinkedSchedules()->IsKindOf(RUNTIME_CLASS(CSyncStringList)));
  EXPECT_EQ(read.GetLinkedSchedules()->GetCount(), 2);
  EXPECT_EQ(read.GetLinkedSchedules()->GetTail(), CString(u"G.B"));
}

TEST(FpmUserEvent, VersionFourGetsANewGuid) {
  CFPUserEvent read;
  Loaded(Lay().w(4).dw(5).w(6).w(0x8002).bytes(SchedulesObject()).bytes(TriggersObject()).bytes(BaseBytes()),
         [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetName(), CString(u"Start"));
  EXPECT_EQ(read.GetId(), 9u);
  EXPECT_EQ(read.GetEventId(), 0x8002);
  EXPECT_EQ(read.GetTriggers()->GetCount(), 1);
  GUID nil{};
  EXPECT_NE(memcmp(&read.GetGuid(), &nil, sizeof nil), 0);
}

TEST(FpmUserEvent, VersionOneHasANameTextAndNoTriggers) {
  CFPUserEvent read;
  Loaded(Lay().w(1).dw(5).w(6).s(u"Old").w(3).w(0).dw(123456), [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetName(), CString(u"Old"));
  EXPECT_EQ(read.GetEventId(), 3);
  ASSERT_NE(read.GetTriggers(), nullptr);
  EXPECT_TRUE(read.GetTriggers()->IsEmpty());
}

TEST(FpmUserEvent, RecordCutBeforeTheGuidIsRefused) {
  CFPUserEvent read;
  ExpectArchiveException([&] {
    Loaded(Lay().w(7).dw(0).w(0).w(1).w(0).w(0).bytes(BaseBytes()).b(1).b(2),
           [&](CArchive& ar) { read.Serialize(ar); });
  });
}

}  // namespace
