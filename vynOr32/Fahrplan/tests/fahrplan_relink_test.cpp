// The user events' links of a schedule derived again from its user-event times, directly and
// when the schedule moves.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "ResolutionFixture.h"
#include "vynor/Fahrplan/FPUserEvent.h"

namespace {

// Group "G", schedule "G.S" with the sub-schedule "G.S.T"; "S" has a time of user event A.
class Relink : public Resolution {
 protected:
  // The base fixture comes first because it creates the schedule "G.S" that is extended here.
  // Afterwards A is the event used by a time, while B is used by none.
  void SetUp() override {
    Resolution::SetUp();
    // The parent's full name goes to the constructor and the own name is set afterwards, which
    // together make "G.S.T".
    m_pChild = new CFahrplan(&m_projekt, u"G.S");
    m_pChild->SetName(u"T", FALSE);
    ASSERT_TRUE(m_pFahrplan->AddSubSchedule(m_pChild));
    m_pA = AddEvent(u"A");
    m_pB = AddEvent(u"B");
    CFPUhrzeit* pTime = AddTime(CFPUhrzeit::kRelative, 0, CFPUhrzeit::kUserEvent);
    // The kind only says that some user event triggers the time; this identifier says which one.
    pTime->UserEventId = m_pA->GetEventId();
  }

  // Creates a named event and gives it to the storage, which assigns its identifier and keeps it;
  // the returned pointer is only borrowed.
  CFPUserEvent* AddEvent(const char16_t* pszName) {
    auto* pEvent = new CFPUserEvent(&m_projekt);
    pEvent->SetName(pszName);
    m_storage.AddUserEvent(pEvent);
    return pEvent;
  }

  static bool Names(const CFPUserEvent* pEvent, const char16_t* pszFullName) {
    return pEvent->IsScheduleLinked(pszFullName) != FALSE;
  }

  CFahrplan* m_pChild = nullptr;
  CFPUserEvent* m_pA = nullptr;
  CFPUserEvent* m_pB = nullptr;
};

TEST_F(Relink, TheEventsOfTheTimesNameTheScheduleAndItsSubSchedulesAndNoOtherDoes) {
  // The links are first set the wrong way round: A, which a time uses, names neither schedule, and
  // B, which none uses, names both. Relinking must therefore both add and remove.
  m_pA->UnlinkSchedule(u"G.S");
  m_pA->UnlinkSchedule(u"G.S.T");
  m_pB->LinkSchedule(u"G.S");
  m_pB->LinkSchedule(u"G.S.T");
  m_pB->LinkSchedule(u"G.Other");
  m_pFahrplan->RelinkUserEvents();
  EXPECT_TRUE(Names(m_pA, u"G.S"));
  EXPECT_TRUE(Names(m_pA, u"G.S.T"));
  EXPECT_FALSE(Names(m_pB, u"G.S"));
  EXPECT_FALSE(Names(m_pB, u"G.S.T"));
  EXPECT_TRUE(Names(m_pB, u"G.Other")) << "names of other schedules stay";
}

// One starting state and the links expected after the move from "G.S" to "G.R".
struct MoveCase {
  const char* pszCase;
  bool bBNamesOld;
  bool bANamesNew;
  bool bBNamesNew;
};

class RelinkOnMove : public Relink, public testing::WithParamInterface<MoveCase> {};

TEST_P(RelinkOnMove, AMovedScheduleTakesTheLinksOfItsOldNameOrDerivesThem) {
  const MoveCase& c = GetParam();
  m_pA->UnlinkSchedule(u"G.S");
  m_pA->UnlinkSchedule(u"G.S.T");
  if (c.bBNamesOld) m_pB->LinkSchedule(u"G.S");
  // Detaching takes the schedule out of its group without deleting it; MoveTo then enters it under
  // the new name.
  ASSERT_EQ(m_pGroup->DetachFahrplan(u"S"), m_pFahrplan);
  ASSERT_TRUE(m_pFahrplan->MoveTo(u"G", u"R", FALSE));
  EXPECT_EQ(m_pGroup->FindFahrplan(u"R"), m_pFahrplan);
  EXPECT_EQ(m_pFahrplan->GetFullName(), CString(u"G.R"));
  // If B named "G.S", that link is carried over to "G.R" and A gets nothing, although a time uses
  // A. Only when no event named the old name are the links derived from the times, which gives A
  // "G.R" and "G.R.T".
  EXPECT_EQ(Names(m_pA, u"G.R"), c.bANamesNew);
  EXPECT_EQ(Names(m_pB, u"G.R"), c.bBNamesNew);
  EXPECT_EQ(Names(m_pA, u"G.R.T"), c.bANamesNew) << "with the sub-schedules";
}

INSTANTIATE_TEST_SUITE_P(Cases, RelinkOnMove,
                         testing::Values(MoveCase{"an event names the old name: it is given the new one", true, false, true},
                                         MoveCase{"none names the old name: the times' events are linked", false, true, false}));

TEST_F(Relink, AMovedUserEventIsRenamedAndHeldByTheStorageUnderANewIdentifier) {
  auto pEvent = std::make_unique<CFPUserEvent>(&m_projekt);
  // A was the first event added and holds 0x8001, so the storage cannot keep this number for the
  // newcomer.
  pEvent->SetEventId(0x8001);
  const WORD wId = static_cast<WORD>(pEvent->MoveTo(u"ignored", u"Moved", FALSE));
  // The storage holds the event after a successful move, so the smart pointer must let go of it.
  CFPUserEvent* pMoved = pEvent.release();
  EXPECT_NE(wId, 0);
  EXPECT_NE(wId, m_pA->GetEventId()) << "identifier 0x8001 is A's";
  EXPECT_EQ(pMoved->GetEventId(), wId);
  EXPECT_EQ(m_storage.GetUserEventById(wId), pMoved);
  EXPECT_EQ(pMoved->GetName(), CString(u"Moved"));

  // B is already in the storage, so moving it only renames it and must not assign a second number.
  const WORD wHeld = m_pB->GetEventId();
  EXPECT_EQ(m_pB->MoveTo(CString(), u"Renamed", FALSE), wHeld) << "an event of the storage keeps its identifier";
  EXPECT_EQ(m_storage.GetUserEventById(wHeld), m_pB);
  EXPECT_EQ(m_pB->GetName(), CString(u"Renamed"));
}

TEST_F(Relink, AStorageWithoutAFreeIdentifierLeavesTheMovedEventWithTheCaller) {
  // Fills the identifiers until both ends of the range, 0x8000 and 0xFFFF, are taken. The
  // assertion also keeps the loop from running forever if an event is not accepted.
  while (m_storage.GetUserEventById(0x8000) == nullptr || m_storage.GetUserEventById(0xFFFF) == nullptr) {
    auto pFiller = std::make_unique<CFPUserEvent>();
    const WORD wId = m_storage.AddUserEvent(pFiller.get());
    ASSERT_EQ(m_storage.GetUserEventById(wId), pFiller.get()) << "the storage filled up early";
    // Released only once the storage is known to hold the filler; if the assertion fails, the
    // smart pointer still deletes it.
    pFiller.release();
  }
  // A local object, which the storage must not keep. The result 0 tells the caller that it still
  // owns the event; 0x8002 belongs to B, so the lookup must not find this one.
  CFPUserEvent event(&m_projekt);
  event.SetEventId(0x8002);
  EXPECT_EQ(event.MoveTo(CString(), u"Late", FALSE), 0);
  EXPECT_NE(m_storage.GetUserEventById(0x8002), &event);
}

// The project has no scheduler set, so there is nowhere to move to: the result is 0 and even the
// name stays.
TEST(FpmUserEventMove, WithoutAStorageTheEventStaysAsItIs) {
  CProjektRT projekt{u"P1", u"\\P1\\", FALSE};
  CFPUserEvent event(&projekt);
  event.SetName(u"E");
  EXPECT_EQ(event.MoveTo(CString(), u"F", FALSE), 0);
  EXPECT_EQ(event.GetName(), CString(u"E"));
}

// An inactive filter lets every event through whatever its pattern says, so "X" yields A and B;
// the same pattern in an active filter yields none, and the query then returns FALSE.
TEST_F(Relink, TheStorageNamesTheEventsThatPassTheFilter) {
  const struct {
    BOOL bActive;
    const char16_t* pszEvent;
    std::vector<CString> expected;
  } cases[] = {
      {FALSE, u"X", {u"A", u"B"}},
      {TRUE, u"*", {u"A", u"B"}},
      {TRUE, u"B", {u"B"}},
      {TRUE, u"X", {}},
  };
  for (const auto& c : cases) {
    CFPMFilter filter(&m_projekt);
    filter.IsActive = c.bActive;
    filter.Event = c.pszEvent;
    // The map starts with an entry that must be gone afterwards: the query replaces the contents,
    // also when nothing matches.
    CQueryNameMap names{{1, CQueryName(u"stale", GUID{}, 1)}};
    // A char stream does not print char16_t text, so the cast makes the message show the pointer.
    EXPECT_EQ(m_storage.QueryUserEventNames(names, &filter, FALSE), !c.expected.empty()) << static_cast<const void*>(c.pszEvent);
    std::vector<CString> got;
    for (const auto& [wId, name] : names) {
      // Each key must be the identifier under which the storage finds the event of that name.
      EXPECT_EQ(m_storage.GetUserEventById(wId)->GetName(), name.Name);
      got.push_back(name.Name);
    }
    EXPECT_EQ(got, c.expected);
  }
}

}  // namespace
