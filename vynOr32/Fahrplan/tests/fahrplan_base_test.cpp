// The scheduler object base, its rights and the self-locking containers: records byte by byte,
// name patterns and the rights bit test.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "vynor/Fahrplan/FPMBaseOb.h"
#include "vynor/Fahrplan/FpmSync.h"

using archive_bytes::Lay;

namespace {

// The rights record: version 0, then create, rename, change, delete and display level.
Bytes RightsBytes(WORD create, WORD rename, WORD change, WORD remove, WORD display) {
  return Lay().w(0).w(create).w(rename).w(change).w(remove).w(display);
}

TEST(FpmRights, RecordHoldsTheFiveLevelsInOrder) {
  CBaseRights rights;
  rights.CreateLevel = 1;
  rights.RenameLevel = 2;
  rights.ChangeLevel = 3;
  rights.DeleteLevel = -1;
  rights.DisplayLevel = 127;
  const Bytes bytes = RightsBytes(1, 2, 3, 0xFFFF, 127);
  EXPECT_EQ(Stored([&](CArchive& ar) { rights.Serialize(ar); }), bytes);

  CBaseRights read;
  Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.CreateLevel, 1);
  EXPECT_EQ(read.RenameLevel, 2);
  EXPECT_EQ(read.ChangeLevel, 3);
  EXPECT_EQ(read.DeleteLevel, -1);
  EXPECT_EQ(read.DisplayLevel, 127);
}

TEST(FpmRights, TestRightBitReadsTheBitOfItsWord) {
  const struct {
    int n;
    DWORD masks[4];
    bool granted;
  } cases[] = {
      {0, {0x00000001, 0, 0, 0}, true},     {31, {0x80000000, 0, 0, 0}, true},
      {32, {0, 0x00000001, 0, 0}, true},    {63, {0, 0x80000000, 0, 0}, true},
      {64, {0, 0, 0x00000001, 0}, true},    {95, {0, 0, 0x80000000, 0}, true},
      {96, {0, 0, 0, 0x00000001}, true},    {127, {0, 0, 0, 0x80000000}, true},
      {0, {0xFFFFFFFE, ~0u, ~0u, ~0u}, false}, {32, {~0u, 0xFFFFFFFE, ~0u, ~0u}, false},
      {128, {~0u, ~0u, ~0u, ~0u}, false},   {-1, {~0u, ~0u, ~0u, ~0u}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TestRightBit(c.masks[0], c.masks[1], c.masks[2], c.masks[3], c.n), c.granted) << "bit " << c.n;
  }
}

TEST(FpmBaseOb, MatchNameFollowsTheRulesInTheirOrder) {
  const struct {
    const char16_t* pattern;
    const char16_t* name;
    BOOL match;
  } cases[] = {
      {u"*", u"anything", TRUE}, {u"Pump*", u"Pump1", TRUE}, {u"Pump*", u"Pump", TRUE},
      {u"Pump*", u"MyPump", FALSE}, {u"*Pump", u"MyPump", TRUE}, {u"*Pump", u"Pumps", FALSE},
      {u"P?mp", u"Pump", TRUE}, {u"P?mp", u"Pimp", TRUE}, {u"P?mp", u"Pumps", FALSE},
      {u"A*B", u"A*B", TRUE}, {u"A*B", u"AxB", FALSE}, {u"pump", u"Pump", FALSE},
      {u"Pump", u"Pump", TRUE}, {u"?", u"", FALSE}, {u"*x", u"", FALSE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CFPMBaseOb::MatchName(c.pattern, c.name), c.match)
        << CStringA(c.pattern).GetString() << " / " << CStringA(c.name).GetString();
  }
}

TEST(FpmBaseOb, RecordIsVersionNameIdModifiedAndRights) {
  CFPMBaseOb object;
  object.SetName(u"Pumps");
  object.SetId(0x01020304);
  object.SetModify(TRUE);
  object.GetRights().ChangeLevel = 5;
  const Bytes bytes = Lay().w(3).s(u"Pumps").dw(0x01020304).dw(1).bytes(RightsBytes(0, 0, 5, 0, 0));
  EXPECT_EQ(Stored([&](CArchive& ar) { object.Serialize(ar); }), bytes);

  CFPMBaseOb read;
  Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetName(), CString(u"Pumps"));
  EXPECT_EQ(read.GetId(), 0x01020304u);
  EXPECT_TRUE(read.IsModified());
  EXPECT_EQ(read.GetRights().ChangeLevel, 5);
}

TEST(FpmBaseOb, OlderRecordsLackTheLaterFields) {
  CFPMBaseOb v1;
  v1.SetModify(TRUE);
  v1.GetRights().DisplayLevel = 9;
  Loaded(Lay().w(1).s(u"A").dw(7), [&](CArchive& ar) { v1.Serialize(ar); });
  EXPECT_EQ(v1.GetName(), CString(u"A"));
  EXPECT_EQ(v1.GetId(), 7u);
  EXPECT_TRUE(v1.IsModified());  // untouched by the record
  EXPECT_EQ(v1.GetRights().DisplayLevel, 9);

  CFPMBaseOb v2;
  Loaded(Lay().w(2).s(u"B").dw(8).dw(1), [&](CArchive& ar) { v2.Serialize(ar); });
  EXPECT_TRUE(v2.IsModified());
  EXPECT_EQ(v2.GetRights().DisplayLevel, 0);
}

TEST(FpmBaseOb, CopyKeepsIdentityUntilRenewed) {
  CFPMBaseOb source(nullptr);
  source.SetName(u"G");
  source.SetId(42);
  source.SetDerivedValue(-3);
  source.GetRights().DeleteLevel = 4;
  CFPMBaseOb copy(source);
  EXPECT_EQ(copy.GetName(), CString(u"G"));
  EXPECT_EQ(copy.GetId(), 42u);
  EXPECT_EQ(copy.GetDerivedValue(), -3);
  EXPECT_EQ(copy.GetRights().DeleteLevel, 4);
  EXPECT_EQ(memcmp(&copy.GetGuid(), &source.GetGuid(), sizeof(GUID)), 0);
  copy.RenewGuid();
  EXPECT_NE(memcmp(&copy.GetGuid(), &source.GetGuid(), sizeof(GUID)), 0);
  EXPECT_FALSE(copy.MoveTo(u"X", u"Y", FALSE));
}

TEST(FpmSync, StringListRecordIsVersionThenTheList) {
  CSyncStringList list;
  list.AddTail(u"G.A");
  list.AddTail(u"G.B");
  const Bytes bytes = Lay().w(1).w(2).s(u"G.A").s(u"G.B");
  EXPECT_EQ(Stored([&](CArchive& ar) { list.Serialize(ar); }), bytes);

  CSyncStringList read;
  Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  ASSERT_EQ(read.GetCount(), 2);
  EXPECT_EQ(read.GetHead(), CString(u"G.A"));
  EXPECT_EQ(read.GetTail(), CString(u"G.B"));
}

TEST(FpmSync, TriggerListRecordIsVersionCountAndShortTimes) {
  CUserEvTriggerList list;
  list.AddTime(CLTime(1000, 0));
  list.AddTime(CLTime(0x12345678, 0));
  const Bytes bytes = Lay().w(1).dw(2).b(0).b(0).dw(1000).b(0).b(0).dw(0x12345678);
  EXPECT_EQ(Stored([&](CArchive& ar) { list.Serialize(ar); }), bytes);

  CUserEvTriggerList read;
  Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  ASSERT_EQ(read.GetCount(), 2);
  EXPECT_EQ(read.GetTimeAt(read.GetHeadPosition())->GetTime(), 1000);
  EXPECT_EQ(read.GetTimeAt(read.GetTailPosition())->GetTime(), 0x12345678);

  CUserEvTriggerList copy;
  copy.AddTime(CLTime(5, 0));
  copy.CopyFrom(read);
  EXPECT_EQ(Stored([&](CArchive& ar) { copy.Serialize(ar); }), bytes);
}

TEST(FpmSync, DayModelRecordIsVersionCountKeysAndNames) {
  CSyncMapDay2Model days;
  days.SetAt(1711843200u, new CString(u"Early"));
  const Bytes bytes = Lay().w(1).dw(1).dw(1711843200u).s(u"Early");
  EXPECT_EQ(Stored([&](CArchive& ar) { days.Serialize(ar); }), bytes);

  CSyncMapDay2Model read;
  read.SetAt(5, new CString(u"stale"));  // reading replaces what the map held
  Loaded(Lay().w(1).dw(2).dw(7).s(u"A").dw(7).s(u"B"), [&](CArchive& ar) { read.Serialize(ar); });
  ASSERT_EQ(read.GetCount(), 1);
  CString* pName = nullptr;
  ASSERT_TRUE(read.Lookup(7, pName));
  EXPECT_EQ(*pName, CString(u"B"));  // a repeated key keeps the last name, the first is freed

  CSyncMapDay2Model copy;
  copy.CopyFrom(days);
  EXPECT_EQ(Stored([&](CArchive& ar) { copy.Serialize(ar); }), bytes);
}

TEST(FpmSync, DataLockIsReentrantAndComesBeforeContainerLocks) {
  CFpmDataLockScope outer;
  CFpmDataLockScope inner;
  CSyncStringList list;
  CFpmContainerLock containerLock(&list.GetLock());
  CFpmDataLockScope again;  // held already: no order question
  SUCCEED();
}

#ifndef NDEBUG
TEST(FpmSyncDeathTest, DataLockInsideAContainerLockStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        CSyncStringList list;
        CFpmContainerLock containerLock(&list.GetLock());
        CFpmDataLockScope wrongOrder;
      },
      "FpmDataLock taken inside a container lock");
}
#endif

}  // namespace
