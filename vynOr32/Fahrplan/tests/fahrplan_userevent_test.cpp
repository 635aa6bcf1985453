// The user event's record at its current and older versions, byte by byte; its linked
// schedules, the take-over of another event's definition and of trigger times.
#include <gtest/gtest.h>

#include <vector>

#include "ArchiveBytes.h"
#include "vynor/Fahrplan/FPUserEvent.h"

using archive_bytes::Lay;

namespace {

// Writes and loads user events as byte streams laid out by hand, from the current version 7 down
// to version 1, and then checks the operations that change an event in memory. An event has a base
// record, a list of linked schedule names and a list of trigger times, and either list may be
// missing altogether. Much of what is tested turns on this difference between no list and an empty
// one, and on which fields a copy, an assignment or a received definition carries over.
const GUID kGuid = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};

// The base record of an object named "Start" with identifier 9, unmodified, default rights.
Lay BaseBytes() { return Lay().w(3).s(u"Start").dw(9).dw(0).w(0).w(0).w(0).w(0).w(0).w(0); }

// Each list is an object of its own in the stream, with its class name in front because it is the
// first of its class there.
Lay SchedulesObject() { return Lay().newClass("CSyncStringList").w(1).w(1).s(u"G.S"); }
Lay TriggersObject() { return Lay().newClass("CUserEvTriggerList").w(1).dw(1).b(0).b(0).dw(1000); }

TEST(FpmUserEvent, CurrentRecordWritesAndReadsBack) {
  // Constructed with a project argument, even a null one, the event has both lists at once, so
  // they can be filled directly. The default constructor used for loading leaves them out.
  CFPUserEvent event(nullptr);
  event.SetName(u"Start");
  event.SetId(9);
  event.SetEventId(0x8001);
  event.EventValue = 0xAABBCCDD;
  // Stored as an unsigned word, -2 becomes 0xFFFE, and loading has to restore the sign.
  event.EventShort = -2;
  event.SetGuid(kGuid);
  event.GetLinkedSchedules()->AddTail(u"G.S");
  event.AddTrigger(CLTime(1000, 0));
  // The two list objects come before the base record, and the GUID and the NeedModel flag come
  // last, so the name and identifier stand in the middle of the stream.
  const Bytes bytes = Lay()
                          .w(7).dw(0xAABBCCDD).w(0xFFFE).w(0x8001)
                          .bytes(SchedulesObject()).bytes(TriggersObject()).bytes(BaseBytes())
                          .raw(&kGuid, sizeof kGuid).dw(1);
  // Written through a pointer, the record gets the class name in front. Serialize alone, as used
  // for the reading below, starts at the version.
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
  // The two zero words behind the event identifier are null object tags in place of the lists.
  Loaded(Lay().w(7).dw(0).w(0).w(1).w(0).w(0).bytes(BaseBytes()).raw(&kGuid, sizeof kGuid).dw(0),
         [&](CArchive& ar) { read.Serialize(ar); });
  // The record ends with 0 for this field, yet the loaded event has 1: the stored value has to be
  // read to get past it but is not used.
  EXPECT_EQ(read.NeedModel, 1);
  EXPECT_EQ(read.GetLinkedSchedules(), nullptr);  // a null object stays none
  EXPECT_EQ(read.GetTriggers(), nullptr);
}

TEST(FpmUserEvent, PlainStringListOfOlderFilesIsTakenOver) {
  CFPUserEvent read;
  // The schedule names come as a plain CStringList here, and the trigger list is a null object.
  Loaded(Lay().w(7).dw(0).w(0).w(1).newClass("CStringList").w(2).s(u"G.A").s(u"G.B").w(0)
             .bytes(BaseBytes()).raw(&kGuid, sizeof kGuid).dw(1),
         [&](CArchive& ar) { read.Serialize(ar); });
  ASSERT_NE(read.GetLinkedSchedules(), nullptr);
  // The loaded object has the wrong class for the member, so its strings have to move into a new
  // CSyncStringList. A mere cast would pass the count check but not this one.
  EXPECT_TRUE(read.GetLinkedSchedules()->IsKindOf(RUNTIME_CLASS(CSyncStringList)));
  EXPECT_EQ(read.GetLinkedSchedules()->GetCount(), 2);
  EXPECT_EQ(read.GetLinkedSchedules()->GetTail(), CString(u"G.B"));
}

TEST(FpmUserEvent, VersionFourGetsANewGuid) {
  CFPUserEvent read;
  // This version stops after the base record, with no GUID and no NeedModel flag behind it.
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
  // The name is a plain text inside the event's own fields here; there is no base record to take
  // it from.
  Loaded(Lay().w(1).dw(5).w(6).s(u"Old").w(3).w(0).dw(123456), [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetName(), CString(u"Old"));
  EXPECT_EQ(read.GetEventId(), 3);
  // Where the version has no triggers, the event gets an empty list. That differs from a null
  // object in a version 7 stream, which leaves none.
  ASSERT_NE(read.GetTriggers(), nullptr);
  EXPECT_TRUE(read.GetTriggers()->IsEmpty());
}

TEST(FpmUserEvent, RecordCutBeforeTheGuidIsRefused) {
  CFPUserEvent read;
  ExpectArchiveException([&] {
    // Two of the 16 GUID bytes are there. CArchive::Read reports a short read by its count and
    // does not throw, so the loader has to compare the count and raise the exception itself.
    Loaded(Lay().w(7).dw(0).w(0).w(1).w(0).w(0).bytes(BaseBytes()).b(1).b(2),
           [&](CArchive& ar) { read.Serialize(ar); });
  });
}

std::vector<CString> Linked(const CFPUserEvent& event) {
  std::vector<CString> names;
  const CSyncStringList* pList = event.GetLinkedSchedules();
  // An event without a list gives an empty vector, so the comparisons need no case for a null
  // pointer.
  for (POSITION pos = pList != nullptr ? pList->GetHeadPosition() : nullptr; pos != nullptr;) names.push_back(pList->GetNext(pos));
  return names;
}

TEST(FpmUserEvent, LinkedSchedulesChangeOnlyForRealNamesAndMarkTheEvent) {
  enum class Op { kLink, kUnlink, kRename, kUnlinkAll };
  const struct {
    const char* pszCase;
    Op op;
    const char16_t* pszFirst;
    const char16_t* pszSecond;
    // Also the expected modified flag: a call that changes nothing must not mark the event.
    BOOL bResult;
    // Renaming G.A to H.A removes the old name and appends the new one. Renaming it to G.B, which
    // is linked already, just drops G.A. An unknown old name or an empty new one leaves the list
    // as it was.
    std::vector<CString> after;
  } cases[] = {
      {"link a new name", Op::kLink, u"G.C", nullptr, TRUE, {u"G.A", u"G.B", u"G.C"}},
      {"link a linked name", Op::kLink, u"G.A", nullptr, FALSE, {u"G.A", u"G.B"}},
      {"link an empty name", Op::kLink, u"", nullptr, FALSE, {u"G.A", u"G.B"}},
      {"unlink a linked name", Op::kUnlink, u"G.A", nullptr, TRUE, {u"G.B"}},
      {"unlink an unknown name", Op::kUnlink, u"G.X", nullptr, FALSE, {u"G.A", u"G.B"}},
      {"rename: the new name comes last", Op::kRename, u"G.A", u"H.A", TRUE, {u"G.B", u"H.A"}},
      {"rename onto a linked name keeps it once", Op::kRename, u"G.A", u"G.B", TRUE, {u"G.B"}},
      {"rename an unknown name", Op::kRename, u"G.X", u"H.A", FALSE, {u"G.A", u"G.B"}},
      {"rename to an empty name", Op::kRename, u"G.A", u"", FALSE, {u"G.A", u"G.B"}},
      {"unlink all", Op::kUnlinkAll, nullptr, nullptr, TRUE, {}},
  };
  for (const auto& c : cases) {
    CFPUserEvent event(nullptr);
    event.GetLinkedSchedules()->AddTail(u"G.A");
    event.GetLinkedSchedules()->AddTail(u"G.B");
    // The names were put in past LinkSchedule. Clearing the flag here makes sure that what is seen
    // below comes from the operation under test.
    event.SetModify(FALSE);
    BOOL bResult = FALSE;
    switch (c.op) {
      case Op::kLink: bResult = event.LinkSchedule(c.pszFirst); break;
      case Op::kUnlink: bResult = event.UnlinkSchedule(c.pszFirst); break;
      case Op::kRename: bResult = event.RenameLinkedSchedule(c.pszFirst, c.pszSecond); break;
      case Op::kUnlinkAll: bResult = event.UnlinkAllSchedules(); break;
    }
    EXPECT_EQ(bResult, c.bResult) << c.pszCase;
    EXPECT_EQ(event.IsModified(), c.bResult) << c.pszCase;
    EXPECT_EQ(Linked(event), c.after) << c.pszCase;
  }
  CFPUserEvent empty(nullptr);
  // With nothing linked there is nothing to remove, so the result is FALSE although "unlink all"
  // succeeds in the table above.
  EXPECT_FALSE(empty.UnlinkAllSchedules());
  EXPECT_FALSE(empty.IsModified());
}

TEST(FpmUserEvent, AReceivedDefinitionLeavesIdentifierTriggersAndNeedModel) {
  CFPUserEvent received(nullptr);
  received.SetName(u"Batch");
  received.SetGuid(kGuid);
  received.SetEventId(0x8005);
  received.EventValue = 7;
  received.EventShort = -3;
  // Set against the default of 1 in the local event, so that a copied value would show.
  received.NeedModel = 0;
  received.LinkSchedule(u"G.S");
  received.LinkSchedule(u"G.T");
  received.AddTrigger(CLTime(5000, 0));

  CFPUserEvent local(nullptr);
  local.SetEventId(0x8001);
  local.LinkSchedule(u"G.Old");
  local.AddTrigger(CLTime(1000, 0));
  local.AddTrigger(CLTime(2000, 0));
  // Name, GUID, value, short and schedules are replaced, and G.Old goes because the lists are not
  // merged. The event identifier, the two triggers and NeedModel belong to the local event and
  // stay.
  local.AssignDefinition(received);
  EXPECT_EQ(local.GetName(), CString(u"Batch"));
  EXPECT_EQ(memcmp(&local.GetGuid(), &kGuid, sizeof kGuid), 0);
  EXPECT_EQ(local.EventValue, 7u);
  EXPECT_EQ(local.EventShort, -3);
  EXPECT_EQ(Linked(local), (std::vector<CString>{u"G.S", u"G.T"}));
  EXPECT_EQ(local.GetEventId(), 0x8001);
  EXPECT_EQ(local.GetTriggers()->GetCount(), 2);
  EXPECT_EQ(local.NeedModel, 1);

  // Triggers are taken over by a separate call, which replaces the two local ones with the single
  // received one.
  local.SetTriggers(*received.GetTriggers());
  ASSERT_EQ(local.GetTriggers()->GetCount(), 1);
  const CLTime* pTrigger = local.GetTriggers()->GetTimeAt(local.GetTriggers()->GetHeadPosition());
  EXPECT_EQ(pTrigger->GetTime(), 5000);
  // Each list needs its own time objects, or a change or removal in one event would reach into the
  // other.
  EXPECT_NE(pTrigger, received.GetTriggers()->GetTimeAt(received.GetTriggers()->GetHeadPosition())) << "a copy";
  // This event has no trigger list yet, so SetTriggers has to create one before it can fill it.
  CFPUserEvent byClassName;
  byClassName.SetTriggers(*received.GetTriggers());
  ASSERT_NE(byClassName.GetTriggers(), nullptr);
  EXPECT_EQ(byClassName.GetTriggers()->GetCount(), 1);
}

TEST(FpmUserEvent, ACopyTakesEverythingButTheGuidAndAssignmentDropsListsTheSourceLacks) {
  CFPUserEvent source(nullptr);
  source.SetName(u"Batch");
  source.SetGuid(kGuid);
  source.SetEventId(0x8005);
  source.EventValue = 7;
  source.EventShort = -3;
  source.NeedModel = 0;
  source.LinkSchedule(u"G.S");
  source.AddTrigger(CLTime(5000, 0));
  // The GUID identifies the event, so a copy needs its own. Event identifier and NeedModel do go
  // along, unlike in AssignDefinition.
  const CFPUserEvent copy(source);
  EXPECT_EQ(copy.GetName(), CString(u"Batch"));
  EXPECT_NE(memcmp(&copy.GetGuid(), &kGuid, sizeof kGuid), 0) << "a new GUID";
  EXPECT_EQ(copy.GetEventId(), 0x8005);
  EXPECT_EQ(copy.EventValue, 7u);
  EXPECT_EQ(copy.EventShort, -3);
  EXPECT_EQ(copy.NeedModel, 0);
  EXPECT_EQ(Linked(copy), (std::vector<CString>{u"G.S"}));
  ASSERT_EQ(copy.GetTriggers()->GetCount(), 1);
  EXPECT_NE(copy.GetTriggers()->GetTimeAt(copy.GetTriggers()->GetHeadPosition()),
            source.GetTriggers()->GetTimeAt(source.GetTriggers()->GetHeadPosition()));

  CFPUserEvent assigned(nullptr);
  // The target had both lists and the source has none, so the assignment has to remove them and
  // not merely empty them.
  assigned = CFPUserEvent();
  EXPECT_EQ(assigned.GetLinkedSchedules(), nullptr);
  EXPECT_EQ(assigned.GetTriggers(), nullptr);
  // The reverse case: the target has no lists now and has to get new ones for the entries of the
  // source.
  assigned = source;
  EXPECT_EQ(memcmp(&assigned.GetGuid(), &kGuid, sizeof kGuid), 0) << "assignment keeps the GUID";
  EXPECT_EQ(Linked(assigned), (std::vector<CString>{u"G.S"}));
  EXPECT_EQ(assigned.GetTriggers()->GetCount(), 1);
}

}  // namespace
