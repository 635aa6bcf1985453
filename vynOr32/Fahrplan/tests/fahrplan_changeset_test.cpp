// The storage's change set: working copies of groups, user events and settings, the marks, the
// operations by path and by name on the copies, discard and reject, the name queries, and the
// server's commit that takes the copies into the live data.
#include <gtest/gtest.h>

#include <memory>

#include "vynor/Fahrplan/DizTreeItem.h"
#include "vynor/Fahrplan/Einstellungen.h"
#include "vynor/Fahrplan/FPUhrzeit.h"
#include "vynor/Fahrplan/FPUhrzeitListe.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/FPUserEvent.h"
#include "vynor/Fahrplan/FPZeile.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Fahrplan/TimeModel.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Users/UserListe.h"

namespace {

// A time of the schedule that a user event fires.
void AddEventTime(CFahrplan& fahrplan, WORD wId) {
  // The caller keeps no pointer to the new time and does not delete it; it is handed to the
  // schedule through AddTime. The offset 7 * 3600 is 25200 seconds, that is seven hours.
  auto* pTime = new CFPUhrzeit(fahrplan.GetProjekt(), 0, CLTime(7 * 3600, -1));
  pTime->Type = CFPUhrzeit::kRelative;
  pTime->EventId = CFPUhrzeit::kUserEvent;
  pTime->UserEventId = wId;
  fahrplan.AddTime(pTime);
}

// Walks the schedule's own times and stops at the first one that carries the number. GetNextTime
// moves pos on, so the loop ends when pos becomes null. Times of sub-schedules are not looked at.
bool HasEventTime(const CFahrplan& fahrplan, WORD wId) {
  for (POSITION pos = fahrplan.GetTimes()->GetHeadPosition(); pos != nullptr;) {
    if (fahrplan.GetTimes()->GetNextTime(pos)->GetUserEventId() == wId) return true;
  }
  return false;
}

// A server storage with a change set, registered with its project, holding the live group
// "Line" with the schedule "Lamp" and the live user event "Go" linked to it.
class FpmChangeSetTest : public testing::Test {
 protected:
  // CreateCollections has to run first, because the group list and the user event map are used
  // right after it. The group and the event go straight into these live collections and not
  // through AddTechGroup or AddUserEvent, so each test starts with an empty change set. The
  // event's number is read only after AddWithNewNumber has assigned it.
  void SetUp() override {
    m_storage.CreateCollections();
    auto* pGroup = new CTechGroup(&m_projekt);
    pGroup->SetName(u"Line");
    auto* pLamp = new CFahrplan(&m_projekt, u"Line");
    pLamp->SetName(u"Lamp", FALSE);
    ASSERT_TRUE(pGroup->AddFahrplan(pLamp, CString()));
    m_storage.GetTechGroups()->AddTail(pGroup);
    m_pLive = pGroup;
    auto* pEvent = new CFPUserEvent(&m_projekt);
    pEvent->SetName(u"Go");
    pEvent->LinkSchedule(u"Line.Lamp");
    ASSERT_TRUE(m_storage.GetUserEvents()->AddWithNewNumber(pEvent, TRUE));
    m_wGo = pEvent->GetEventId();
    m_pLiveEvent = pEvent;
  }
  // Clears the project's scheduler pointer while both members still exist. m_storage is declared
  // after m_projekt and is therefore destroyed first, so a pointer left in the project would
  // outlive the storage.
  void TearDown() override { m_projekt.SetScheduler(nullptr); }

  // Counts the working copies in the change set, not the live objects. The tests use it to show
  // that a repeated request makes no second copy.
  INT_PTR ChangedGroups() { return m_storage.GetChangeSet()->GetGroups().GetCount(); }
  INT_PTR ChangedEvents() { return m_storage.GetChangeSet()->GetUserEvents().GetCount(); }

  // The order of these two members matters: the storage takes the project's address in its
  // constructor, so the project has to be built before it.
  CProjektRT m_projekt{u"P1", u"\\P1\\", FALSE};
  CFpmStorage m_storage{&m_projekt, TRUE};
  // Plain pointers to the live objects, kept for comparing identities. The fixture does not delete
  // them.
  CTechGroup* m_pLive = nullptr;
  CFPUserEvent* m_pLiveEvent = nullptr;
  WORD m_wGo = 0;
};

// The second argument of the lookups chooses the side: TRUE works on the change set and makes the
// working copy when it is first asked for, FALSE reads the live data. The copy keeps the GUID of
// its source, which ties the two together even after a rename.
TEST_F(FpmChangeSetTest, AGroupForChangeIsCopiedOnceAndTheLiveGroupStaysAsItWas) {
  CTechGroup* pCopy = m_storage.GetTechGroup(u"Line", TRUE);
  ASSERT_NE(pCopy, nullptr);
  EXPECT_NE(pCopy, m_pLive);
  EXPECT_EQ(pCopy->GetGuid(), m_pLive->GetGuid());
  EXPECT_EQ(m_storage.GetTechGroup(u"Line", TRUE), pCopy);
  EXPECT_EQ(ChangedGroups(), 1);
  EXPECT_EQ(m_storage.GetTechGroup(u"Line", FALSE), m_pLive);
  // A name that no group has gives null even when a group for change is asked for; no empty group
  // is made for it.
  EXPECT_EQ(m_storage.GetTechGroup(u"None", TRUE), nullptr);

  EXPECT_TRUE(m_storage.RenameTechGroup(u"Line", u"Press"));
  EXPECT_EQ(m_pLive->GetName(), CString(u"Line"));
  // The rename took place on the copy alone, so each side resolves paths by its own name:
  // "Press.Lamp" in the change set and "Line.Lamp" in the live data.
  EXPECT_EQ(m_storage.FindSchedule(u"Press.Lamp", TRUE), pCopy->FindFahrplan(u"Lamp"));
  EXPECT_EQ(m_storage.FindSchedule(u"Line.Lamp", FALSE), m_pLive->FindFahrplan(u"Lamp"));
}

// A lookup for change by "Go" still reaches the copy now called "Start", because the live event of
// that name leads to its working copy. Without this a caller that knows only the old name would
// miss the pending change.
TEST_F(FpmChangeSetTest, AUserEventAskedForByItsOldNameGivesTheRenamedWorkingCopy) {
  CFPUserEvent* pCopy = m_storage.GetUserEventById(m_wGo, TRUE);
  ASSERT_NE(pCopy, nullptr);
  EXPECT_NE(pCopy, m_pLiveEvent);
  EXPECT_TRUE(m_storage.RenameUserEvent(m_wGo, u"Start"));
  EXPECT_EQ(m_storage.GetUserEventByName(u"Go", TRUE), pCopy);
  EXPECT_EQ(m_storage.GetUserEventByName(u"Start", TRUE), pCopy);
  EXPECT_EQ(m_storage.GetUserEventByName(u"Go", FALSE), m_pLiveEvent);
  // Two renaming and lookup names, but one copy: neither lookup by name added a second event to
  // the change set.
  EXPECT_EQ(ChangedEvents(), 1);
}

// Covers how a path is taken apart, first through the lookups and then through the four dot
// helpers directly. "Line.Lamp" splits into the group "Line" and the schedule "Lamp".
TEST_F(FpmChangeSetTest, PathsSplitAtTheirFirstDotAndAPathWithoutOneFindsNoSchedule) {
  EXPECT_NE(m_storage.FindSchedule(u"Line.Lamp", FALSE), nullptr);
  // Without a dot there is no schedule part, so neither a schedule's name nor a group's name alone
  // finds anything.
  EXPECT_EQ(m_storage.FindSchedule(u"Lamp", FALSE), nullptr);
  EXPECT_EQ(m_storage.FindSchedule(u"Line", FALSE), nullptr);
  // A bare group name is the group with an empty model name.
  auto* pModel = new CTimeModel(&m_projekt, u"Line");
  pModel->SetName(u"Week");
  ASSERT_TRUE(m_storage.AddTimeModel(pModel, u"Line"));
  // The lookup returns the very object that was passed in, so AddTimeModel puts it into the
  // working copy of "Line" without duplicating it. The caller must not delete it after a
  // successful call.
  EXPECT_EQ(m_storage.FindTimeModel(u"Line.Week", TRUE), pModel);
  EXPECT_EQ(m_storage.FindTimeModel(u"Line", TRUE), nullptr);
  EXPECT_EQ(m_storage.FindTimeModel(u"Line.Week", FALSE), nullptr);  // only the copy has it

  struct {
    const char16_t* text;
    const char16_t *first, *afterFirst, *afterLast, *beforeLast;
    BOOL bDot, bBeforeLast;
  } cases[] = {
      {u"A.B.C", u"A", u"B.C", u"C", u"A.B", TRUE, TRUE},
      {u"A", u"A", u"", u"", u"", FALSE, FALSE},
      {u".B", u"", u"B", u"B", u"", TRUE, FALSE},
  };
  // The loop variable has to be a reference: &c - cases is the index of the row for the failure
  // message, and this subtraction has a meaning only for an element of the array itself.
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    CString strOut;
    // strOut is reused without being cleared, so the expected empty texts also prove that a helper
    // overwrites it when it answers FALSE. For "A" the first call leaves "A" in strOut, and
    // TextAfterFirstDot must then empty it.
    EXPECT_EQ(CutAtFirstDot(c.text, strOut), c.bDot);
    EXPECT_EQ(strOut, CString(c.first));
    EXPECT_EQ(TextAfterFirstDot(c.text, strOut), c.bDot);
    EXPECT_EQ(strOut, CString(c.afterFirst));
    EXPECT_EQ(TextAfterLastDot(c.text, strOut), c.bDot);
    EXPECT_EQ(strOut, CString(c.afterLast));
    // CutAtLastDot differs from the others on ".B": the dot is at the very start, nothing stands
    // before it, and the answer is FALSE although the text has a dot. For "A.B.C" it gives "A.B"
    // and TRUE.
    EXPECT_EQ(CutAtLastDot(c.text, strOut), c.bBeforeLast);
    EXPECT_EQ(strOut, CString(c.beforeLast));
  }
}

TEST_F(FpmChangeSetTest, UniqueNamesStartAtOneForGroupsAndAtZeroForUserEvents) {
  CString strName;
  // The group counter begins at 1 and the first free text wins. Once "Copy 1 of Line" is in the
  // change set, the same question gives "Copy 2 of Line", so pending groups count as well as live
  // ones.
  EXPECT_TRUE(m_storage.MakeUniqueGroupName(u"Line", strName));
  EXPECT_EQ(strName, CString(u"Copy 1 of Line"));
  auto* pTaken = new CTechGroup(&m_projekt);
  pTaken->SetName(u"Copy 1 of Line");
  ASSERT_TRUE(m_storage.AddTechGroup(pTaken));
  EXPECT_TRUE(m_storage.MakeUniqueGroupName(u"Line", strName));
  EXPECT_EQ(strName, CString(u"Copy 2 of Line"));
  // The counter for user events begins at 0, so the first proposal for "Go" is "Copy 0 of Go" and
  // not "Copy 1 of Go".
  EXPECT_TRUE(m_storage.MakeUniqueUserEventName(u"Go", strName));
  EXPECT_EQ(strName, CString(u"Copy 0 of Go"));
  // A second group of a name the change set holds is refused.
  auto pTwin = std::make_unique<CTechGroup>(&m_projekt);
  pTwin->SetName(u"Copy 1 of Line");
  // A refused group is not taken over and stays with the caller, which is why a unique_ptr holds
  // it here, while the accepted pTaken is a plain pointer.
  EXPECT_FALSE(m_storage.AddTechGroup(pTwin.get()));
}

TEST_F(FpmChangeSetTest, RenamesAreRefusedOnlyForAnotherLiveObjectOfThatExactName) {
  auto* pOther = new CTechGroup(&m_projekt);
  pOther->SetName(u"Press");
  m_storage.GetTechGroups()->AddTail(pOther);
  // "Press" belongs to another group that is not deleted, so the rename is refused. "LINE" below
  // differs from "Line" in case alone and is accepted, since the comparison is exact.
  EXPECT_FALSE(m_storage.RenameTechGroup(u"Line", u"Press"));
  EXPECT_TRUE(m_storage.RenameTechGroup(u"Line", u"LINE"));
  ASSERT_TRUE(m_storage.DeleteTechGroup(u"Press"));
  // The working copy is called "LINE" by now, so it is addressed by that name. The pending
  // deletion of "Press" already frees its name, before a commit has taken place.
  EXPECT_TRUE(m_storage.RenameTechGroup(u"LINE", u"Press"));  // the other is deleted

  auto* pEvent = new CFPUserEvent(&m_projekt);
  pEvent->SetName(u"Stop");
  const WORD wStop = m_storage.AddUserEvent(pEvent);
  // "Stop" exists in the change set alone, yet its name already counts as taken for "Go". Renaming
  // an event to the name it has itself is no conflict, and a number without an event is refused.
  EXPECT_FALSE(m_storage.RenameUserEvent(m_wGo, u"Stop"));
  EXPECT_TRUE(m_storage.RenameUserEvent(wStop, u"Stop"));
  EXPECT_FALSE(m_storage.RenameUserEvent(0x7777, u"Free"));
}

TEST_F(FpmChangeSetTest, DeletingALinkedUserEventUnlinksItAndMarksTheChangedGroup) {
  // The schedule is fetched for change, so the event's time is put into the working copy and the
  // live "Lamp" stays without it.
  CFahrplan* pLamp = m_storage.FindSchedule(u"Line.Lamp", TRUE);
  ASSERT_NE(pLamp, nullptr);
  AddEventTime(*pLamp, m_wGo);
  ASSERT_TRUE(m_storage.DeleteUserEvent(m_wGo));
  // Deletion is a mark on the working copy: the event can still be fetched by its number until the
  // commit. The group is marked as well, because removing the link changes one of its schedules.
  const CFPUserEvent* pCopy = m_storage.GetUserEventById(m_wGo, TRUE);
  EXPECT_EQ(pCopy->Deleted, 1);
  EXPECT_TRUE(pCopy->IsModified());
  EXPECT_TRUE(m_storage.GetTechGroup(u"Line", TRUE)->IsModified());
  EXPECT_FALSE(m_storage.DeleteUserEvent(0x7777));
}

TEST_F(FpmChangeSetTest, TheNameQueriesListCopiesInPlaceOfLiveObjectsAndLeaveDeletedOnesOut) {
  m_storage.RenameTechGroup(u"Line", u"Zeta");
  auto* pNew = new CTechGroup(&m_projekt);
  pNew->SetName(u"alpha");
  m_storage.AddTechGroup(pNew);
  CObList items;
  EXPECT_TRUE(m_storage.QueryGroupNames(items, nullptr, FALSE));
  std::vector<CString> names;
  while (!items.IsEmpty()) {
    // The query fills the list with allocated items that the caller has to delete. RemoveHead
    // merely takes the pointer out, so each item goes into a unique_ptr at once.
    std::unique_ptr<QV_CDizTreeItem> pItem(static_cast<QV_CDizTreeItem*>(items.RemoveHead()));
    names.push_back(pItem->GetName());
  }
  // "Line" is absent because its renamed copy stands for it. The expected order ignores case: by
  // plain character codes "Z" (0x5A) would come before "a" (0x61), and by order of creation "Zeta"
  // would be first too.
  EXPECT_EQ(names, (std::vector<CString>{u"alpha", u"Zeta"}));

  CQueryNameMap events;
  EXPECT_TRUE(m_storage.QueryUserEventNames(events, nullptr, FALSE));
  EXPECT_EQ(events.size(), 1u);
  m_storage.DeleteUserEvent(m_wGo);
  // The answer tells whether the query found a name. The single event is marked as deleted, so it
  // is FALSE; the map still holds the entry of the first call and is not checked again.
  EXPECT_FALSE(m_storage.QueryUserEventNames(events, nullptr, FALSE));
}

TEST_F(FpmChangeSetTest, RejectDropsTheCopiesOnlyWhenThereWereChanges) {
  EXPECT_FALSE(m_storage.RejectChanges());
  // Fetching the group makes the copy; the mark is what sets m_bModified. RejectChanges answers
  // TRUE here because of pending changes, and it clears both the flag and the copies.
  m_storage.MarkTechGroupChanged(m_storage.GetTechGroup(u"Line", TRUE));
  EXPECT_TRUE(m_storage.m_bModified);
  EXPECT_TRUE(m_storage.RejectChanges());
  EXPECT_FALSE(m_storage.m_bModified);
  EXPECT_EQ(ChangedGroups(), 0);
  // Discarding keeps nothing either, and the settings for change are a copy.
  CEinstellungen* pSettings = m_storage.GetSettings(TRUE);
  EXPECT_NE(pSettings, m_storage.GetSettings(FALSE));
  EXPECT_EQ(m_storage.GetSettings(TRUE), pSettings);
  m_storage.DiscardChanges();
  EXPECT_TRUE(m_storage.GetChangeSet()->IsEmpty());
}

TEST_F(FpmChangeSetTest, RevertingAUserEventTakesBackOnlyTheLiveTriggers) {
  m_pLiveEvent->AddTrigger(CLTime(2024, 6, 1, 7, 0, 0));
  CFPUserEvent* pCopy = m_storage.GetUserEventById(m_wGo, TRUE);
  pCopy->ClearTriggers();
  pCopy->SetName(u"Renamed");
  // The triggers are fetched again from the live event, so the count goes from 0 back to 1, while
  // the pending name "Renamed" on the copy survives. An unknown number gives FALSE.
  EXPECT_TRUE(m_storage.RevertUserEvent(m_wGo, TRUE));
  EXPECT_EQ(pCopy->GetTriggers()->GetCount(), 1);
  EXPECT_EQ(pCopy->GetName(), CString(u"Renamed"));
  EXPECT_FALSE(m_storage.RevertUserEvent(0x7777, TRUE));
}

TEST_F(FpmChangeSetTest, AReloadGivesTheEventsOfTheSameIdentityTheirKeptTriggers) {
  m_pLiveEvent->AddTrigger(CLTime(2024, 6, 1, 7, 0, 0));
  // The keeper has to be created before the triggers are cleared, because it takes them from the
  // live events when it is constructed. Clearing them afterwards stands for the reload, and
  // Execute hands them back.
  CFpmTriggerKeeper keeper(&m_projekt, *m_storage.GetUserEvents());
  m_pLiveEvent->ClearTriggers();
  auto* pOther = new CFPUserEvent(&m_projekt);  // another identity: nothing to take
  pOther->SetName(u"Other");
  m_storage.GetUserEvents()->AddWithNewNumber(pOther, TRUE);
  EXPECT_TRUE(keeper.Execute());
  EXPECT_EQ(m_pLiveEvent->GetTriggers()->GetCount(), 1);
  EXPECT_EQ(pOther->GetTriggers()->GetCount(), 0);
}

TEST_F(FpmChangeSetTest, TheCommitTakesChangedCopiesIntoTheLiveDataAndEmptiesTheChangeSet) {
  // Prepares one case of each kind for a single commit: a changed copy of a live group, a new
  // group, a new user event and changed settings.
  CTechGroup* pCopy = m_storage.GetTechGroup(u"Line", TRUE);
  m_storage.MarkTechGroupChanged(pCopy);
  pCopy->GroupValue = 7;
  auto* pNewGroup = new CTechGroup(&m_projekt);
  pNewGroup->SetName(u"Press");
  m_storage.AddTechGroup(pNewGroup);
  auto* pNewEvent = new CFPUserEvent(&m_projekt);
  pNewEvent->SetName(u"Stop");
  m_storage.AddUserEvent(pNewEvent);
  m_storage.MarkUserEventChanged(pNewEvent);
  m_storage.GetSettings(TRUE)->ClockJumpTolerance = 9;
  m_storage.MarkSettingsChanged(m_storage.GetSettings(TRUE));

  // Read before the commit so that the check after it shows that taking over the settings leaves
  // the storage's country code alone.
  const DWORD dwCountry = m_storage.CountryCode;
  ASSERT_TRUE(m_storage.ApplyChangeSet());
  EXPECT_EQ(m_storage.CountryCode, dwCountry);
  // For an existing group the commit carries the content into the live object and keeps the object
  // itself. Pointers such as m_pLive therefore stay valid and see the new GroupValue 7.
  EXPECT_EQ(m_storage.GetTechGroup(u"Line", FALSE), m_pLive);
  EXPECT_EQ(m_pLive->GroupValue, 7);
  EXPECT_EQ(m_storage.GetTechGroup(u"Press", FALSE), pNewGroup);  // adopted, not copied
  // Found by name, because the commit may give a new event another number than the one drawn in
  // the change set.
  const CFPUserEvent* pStop = m_storage.GetUserEventByName(u"Stop", FALSE);
  ASSERT_NE(pStop, nullptr);
  EXPECT_NE(pStop->GetEventId(), m_wGo);
  EXPECT_EQ(m_storage.GetSettings(FALSE)->ClockJumpTolerance, 9u);
  EXPECT_TRUE(m_storage.GetChangeSet()->GetGroups().IsEmpty());
  EXPECT_TRUE(m_storage.GetChangeSet()->GetUserEvents().IsEmpty());
  m_storage.DiscardChanges();
  // With the change set discarded there is nothing to take over, and the commit reports this with
  // FALSE.
  EXPECT_FALSE(m_storage.ApplyChangeSet());
}

TEST_F(FpmChangeSetTest, TheCommitDeletesMarkedObjectsAndRenumbersTheGroupsOfANewEvent) {
  ASSERT_TRUE(m_storage.DeleteTechGroup(u"Line"));
  auto* pHeld = new CFPUserEvent(&m_projekt);
  pHeld->SetName(u"Held");
  pHeld->SetEventId(0x8003);
  // Placed directly under a chosen number instead of a drawn one, so the map key and SetEventId
  // must agree. The gap below 0x8003 is what makes the number drawn next differ from the one the
  // commit gives.
  m_storage.GetUserEvents()->SetAt(0x8003, pHeld);
  // A new event never takes a number a live event holds; the commit gives it the live map's
  // next free number, and the groups of the change set follow it.
  auto* pEvent = new CFPUserEvent(&m_projekt);
  pEvent->SetName(u"Stop");
  const WORD wDrawn = m_storage.AddUserEvent(pEvent);
  EXPECT_EQ(wDrawn, 0x8002);
  m_storage.MarkUserEventChanged(pEvent);
  auto* pGroup = new CTechGroup(&m_projekt);
  pGroup->SetName(u"Press");
  auto* pPump = new CFahrplan(&m_projekt, u"Press");
  pPump->SetName(u"Pump", FALSE);
  pGroup->AddFahrplan(pPump, CString());
  // The time refers to the event by its provisional number 0x8002. The commit has to rewrite it,
  // or the schedule would point to a number that no live event has.
  AddEventTime(*pPump, wDrawn);
  m_storage.AddTechGroup(pGroup);

  ASSERT_TRUE(m_storage.ApplyChangeSet());
  EXPECT_EQ(m_storage.GetTechGroup(u"Line", FALSE), nullptr);
  const CFPUserEvent* pStop = m_storage.GetUserEventByName(u"Stop", FALSE);
  ASSERT_NE(pStop, nullptr);
  // The live map continues after its highest number: with 0x8003 held the event gets 0x8004,
  // although no live event holds 0x8002.
  EXPECT_EQ(pStop->GetEventId(), 0x8004);
  EXPECT_EQ(m_storage.GetUserEventById(m_wGo, FALSE), m_pLiveEvent);
  // Deleting the group also removed its schedule's link from the live event, while the event
  // object itself stayed in place.
  EXPECT_FALSE(m_pLiveEvent->IsScheduleLinked(u"Line.Lamp"));
  // pPump can still be used because a new group is adopted by the live data as the same object, so
  // its schedules are the same objects too.
  EXPECT_TRUE(HasEventTime(*pPump, 0x8004));
  EXPECT_FALSE(HasEventTime(*pPump, wDrawn));
}

TEST_F(FpmChangeSetTest, ACopiedScheduleStandsBesideItsSourceWithNewIdentitiesAndItsUserEvents) {
  CFahrplan* pLamp = m_storage.FindSchedule(u"Line.Lamp", TRUE);
  ASSERT_NE(pLamp, nullptr);
  AddEventTime(*pLamp, m_wGo);
  // The constructor takes the path of the parent: "Line" for a schedule directly in the group,
  // "Line.Lamp" for one below "Lamp".
  auto* pMonday = new CFahrplan(&m_projekt, u"Line.Lamp");
  pMonday->SetName(u"Mon", FALSE);
  ASSERT_TRUE(pLamp->AddSubSchedule(pMonday));

  ASSERT_TRUE(m_storage.CopySchedule(u"Line.Lamp", u"Lamp2"));
  const CFahrplan* pCopy = m_storage.FindSchedule(u"Line.Lamp2", TRUE);
  ASSERT_NE(pCopy, nullptr);
  EXPECT_NE(pCopy->GetGuid(), pLamp->GetGuid());
  // The copy refers to the same user event but has time objects of its own, so changing a time in
  // one schedule does not change the other. The sub-schedule "Mon" is copied along with its
  // parent.
  EXPECT_TRUE(HasEventTime(*pCopy, m_wGo));
  EXPECT_NE(pCopy->GetTimes()->GetHead(), pLamp->GetTimes()->GetHead());
  EXPECT_NE(m_storage.FindSchedule(u"Line.Lamp2.Mon", TRUE), nullptr);
  EXPECT_TRUE(m_storage.GetUserEventById(m_wGo, TRUE)->IsScheduleLinked(u"Line.Lamp2"));
  EXPECT_EQ(m_pLive->GetFahrplanCount(), 1);  // the live group is not touched

  // The new name replaces the last part of the path, so the copy of a sub-schedule stays under the
  // same parent: "Line.Lamp.Mon" with "Tue" gives "Line.Lamp.Tue".
  ASSERT_TRUE(m_storage.CopySchedule(u"Line.Lamp.Mon", u"Tue"));
  EXPECT_NE(m_storage.FindSchedule(u"Line.Lamp.Tue", TRUE), nullptr);

  struct Refusal {
    const char16_t* path;
    const char16_t* newName;
  };
  // The refusals in order: a name taken in the group, a name taken under a parent schedule, an
  // unknown schedule, an unknown group, a path without a dot and an empty new name.
  for (const Refusal& r : {Refusal{u"Line.Lamp", u"Lamp2"}, Refusal{u"Line.Lamp.Mon", u"Tue"}, Refusal{u"Line.None", u"X"},
                           Refusal{u"Nope.Lamp", u"X"}, Refusal{u"Lamp", u"X"}, Refusal{u"Line.Lamp", u""}}) {
    EXPECT_FALSE(m_storage.CopySchedule(r.path, r.newName)) << CStringA(r.path) << " " << CStringA(r.newName);
  }
  // "Lamp" and "Lamp2" make two; "Tue" lies below "Lamp" and is not counted, and none of the
  // refused calls left a schedule behind.
  EXPECT_EQ(m_storage.GetTechGroup(u"Line", TRUE)->GetFahrplanCount(), 2);
}

TEST_F(FpmChangeSetTest, DroppedFunctionRowsLeaveEveryScheduleOfTheVisibleGroupsAndMarkOnlyThoseThatHadOne) {
  // Registers the list for the length of the test and takes it back in the destructor, also when
  // an ASSERT leaves early. The destructor's body runs before the member users is destroyed, so
  // the project is not left with a pointer to a destroyed list.
  struct ActiveUsers {  // the groups the active user may see
    explicit ActiveUsers(CProjektRT& p) : projekt(p) { projekt.SetUserListe(&users); }
    ~ActiveUsers() { projekt.SetUserListe(nullptr); }
    CProjektRT& projekt;
    CUserListe users{&projekt};
  } active(m_projekt);
  auto* pOther = new CTechGroup(&m_projekt);
  pOther->SetName(u"Press");
  m_storage.GetTechGroups()->AddTail(pOther);
  CFahrplan* pLamp = m_pLive->FindFahrplan(u"Lamp");
  auto* pMonday = new CFahrplan(&m_projekt, u"Line.Lamp");
  pMonday->SetName(u"Mon", FALSE);
  ASSERT_TRUE(pLamp->AddSubSchedule(pMonday));
  for (CFahrplan* pFahrplan : {pLamp, pMonday}) {
    // Both schedules get rows for the functions 5 and 6. Row 6 is the control: it has to survive
    // when the rows of function 5 are dropped.
    for (DWORD dwFktNr : {5u, 6u}) pFahrplan->GetLines()->Append(new CFPZeileFkt(&m_projekt, pFahrplan, dwFktNr));
  }

  m_storage.DropFunctionRows(5);
  const CFahrplan* pLampCopy = m_storage.FindSchedule(u"Line.Lamp", TRUE);
  ASSERT_NE(pLampCopy, nullptr);
  // The cast gives both list elements the same type, which the braced list needs: pLampCopy points
  // to const and FindSchedule returns a pointer to non-const.
  for (const CFahrplan* pFahrplan : {pLampCopy, static_cast<const CFahrplan*>(m_storage.FindSchedule(u"Line.Lamp.Mon", TRUE))}) {
    ASSERT_NE(pFahrplan, nullptr);
    EXPECT_EQ(pFahrplan->GetLines()->FindFunctionLine(5), nullptr);
    EXPECT_NE(pFahrplan->GetLines()->FindFunctionLine(6), nullptr);
  }
  EXPECT_TRUE(m_storage.GetTechGroup(u"Line", TRUE)->IsModified());
  // "Press" had no row of function 5, so it carries no mark and a commit has no change of it to
  // take over.
  EXPECT_FALSE(m_storage.GetTechGroup(u"Press", TRUE)->IsModified());
  EXPECT_NE(pLamp->GetLines()->FindFunctionLine(5), nullptr);  // live data wait for the commit
}

}  // namespace
