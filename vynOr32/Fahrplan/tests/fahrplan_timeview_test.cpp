// The table screen's side of a schedule: a time view's values and the rows a screen filter
// leaves of a schedule's times, with the events' texts.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ResolutionFixture.h"
#include "vynor/Fahrplan/FPMFilter.h"
#include "vynor/Fahrplan/FPUhrzeitView.h"
#include "vynor/Fahrplan/FPUserEvent.h"

namespace {

class TimeView : public Resolution {
 protected:
  // The user event's number is set after adding; it matters only together with the event kind
  // kUserEvent.
  CFPUhrzeit* AddRelative(WORD wEvent, WORD wUserEvent = 0) {
    CFPUhrzeit* pTime = AddTime(CFPUhrzeit::kRelative, 0, wEvent);
    pTime->UserEventId = wUserEvent;
    return pTime;
  }
  // Returns the number that the storage gave the event. Times refer to a user event by this
  // number, not by its name.
  WORD AddEvent(const char16_t* pszName) {
    auto* pEvent = new CFPUserEvent(&m_projekt);
    pEvent->SetName(pszName);
    return m_storage.AddUserEvent(pEvent);
  }
  // The preview's rows as their holder keeps them: deleted before the list goes.
  struct Rows : CFPUhrzeitViewList {
    using CFPUhrzeitViewList::CFPUhrzeitViewList;
    ~Rows() override { DeleteAll(); }
  };
  // The number of values of each row, in row order, and the rows' times.
  static std::vector<INT_PTR> ValueCounts(const CFPUhrzeitViewList& rows, std::vector<const CFPUhrzeit*>* pTimes = nullptr) {
    std::vector<INT_PTR> counts;
    for (POSITION pos = rows.GetHeadPosition(); pos != nullptr;) {
      const auto* pRow = static_cast<const CFPUhrzeitView*>(rows.GetNext(pos));
      counts.push_back(pRow->GetCount());
      if (pTimes != nullptr) pTimes->push_back(pRow->GetTime());
    }
    return counts;
  }
};

TEST_F(TimeView, EventsShowTheirKindsTextOrTheUserEventsName) {
  const WORD wEvent = AddEvent(u"Batch");
  const struct {
    WORD wType;
    WORD wEvent;
    WORD wUserEvent;
    CString text;
  } cases[] = {
      {CFPUhrzeit::kRelative, 1, 0, u"Start of cycle"},
      {CFPUhrzeit::kRelative, 6, 0, u"Shift start"},
      {CFPUhrzeit::kRelative, 9, 0, u"End of break"},
      {CFPUhrzeit::kRelative, 11, 0, u"Shift start first shift"},
      {CFPUhrzeit::kRelative, 20, 0, u"Shift end without production end"},
      {CFPUhrzeit::kRelative, CFPUhrzeit::kUserEvent, wEvent, u"Batch"},
      {CFPUhrzeit::kRelative, CFPUhrzeit::kUserEvent, 0x7777, u""},
      {CFPUhrzeit::kRelative, CFPUhrzeit::kNoEvent, 0, u""},
      {CFPUhrzeit::kRelative, 0, 0, u""},
      {CFPUhrzeit::kAbsolute, 6, 0, u""},
  };
  for (const auto& c : cases) {
    // The time is never added to the schedule: the text depends only on its type and its two event
    // fields.
    CFPUhrzeit time(&m_projekt, 1, CLTime(0, -1));
    time.Type = c.wType;
    time.EventId = c.wEvent;
    time.UserEventId = c.wUserEvent;
    EXPECT_EQ(m_pFahrplan->GetEventText(time), c.text) << c.wEvent;
  }
}

TEST_F(TimeView, AViewCreatesFindsDropsAndDeletesTheValuesOfItsTime) {
  CFPUhrzeit* pTime = AddTime(CFPUhrzeit::kAbsolute, 6 * 3600);
  CFPUhrzeitView view(m_pFahrplan, pTime);
  // A new view starts empty, even if the schedule already has values for this time.
  EXPECT_EQ(view.GetCount(), 0);
  CFPObjekt* pCreated = view.CreateValue(CFPObjekt::kVariable);
  ASSERT_NE(pCreated, nullptr);
  EXPECT_EQ(pCreated->GetTyp(), CFPObjekt::kVariable);
  // The low word of a value's key is the number of its time, which ties the created value to this
  // view.
  EXPECT_EQ(pCreated->GetIdPair() & 0xFFFF, pTime->Id & 0xFFFF);
  CFPObjekt* pFound = nullptr;
  ASSERT_TRUE(view.FindValue(pCreated->GetIdPair(), pFound));
  EXPECT_EQ(pFound, pCreated);
  EXPECT_FALSE(view.AddValue(pCreated)) << "held already";

  const DWORD dwPair = pCreated->GetIdPair();
  // RemoveValue only takes the value out of the view, so it can be added again below. DeleteValue
  // also removes it from the schedule, and pCreated must not be used after that.
  EXPECT_TRUE(view.RemoveValue(dwPair));
  EXPECT_FALSE(view.FindValue(dwPair, pFound));
  EXPECT_EQ(m_pFahrplan->GetValues()->Lookup(dwPair), pCreated) << "the schedule keeps it";
  EXPECT_TRUE(view.AddValue(pCreated));
  POSITION pos = view.GetHeadPosition();
  DWORD dwNext = 0;
  CFPObjekt* pNext = nullptr;
  ASSERT_TRUE(view.GetNext(pos, dwNext, pNext));
  EXPECT_EQ(dwNext, dwPair);
  // The position is already null when the last value is handed out; a further call with it returns
  // FALSE.
  EXPECT_EQ(pos, nullptr);
  EXPECT_FALSE(view.GetNext(pos, dwNext, pNext));

  EXPECT_TRUE(view.DeleteValue(dwPair));
  EXPECT_EQ(m_pFahrplan->GetValues()->Lookup(dwPair), nullptr);
  EXPECT_FALSE(view.DeleteValue(dwPair));
  EXPECT_EQ(view.GetCount(), 0);

  CPtrList lines;
  lines.AddTail(m_pLine);
  // The check is against the schedule's values, not the view's. The view is empty here, yet
  // nothing is created because the line already has a value for this time. Once the line's values
  // are deleted, the same call creates one.
  EXPECT_FALSE(view.CreateValuesForLines(lines)) << "the line has its value of the time";
  m_pFahrplan->GetValues()->DeleteValuesOfLine(m_pLine->GetZeilenId());
  EXPECT_TRUE(view.CreateValuesForLines(lines));
  EXPECT_EQ(view.GetCount(), 1);

  // Deleting the time removes it from the schedule and empties the view, which then has no time. A
  // second call finds nothing to delete and returns FALSE.
  EXPECT_TRUE(view.DeleteTime());
  EXPECT_EQ(view.GetTime(), nullptr);
  EXPECT_EQ(view.GetCount(), 0);
  EXPECT_EQ(m_pFahrplan->GetTimes()->GetCount(), 0);
  EXPECT_FALSE(view.DeleteTime());
}

TEST_F(TimeView, TheRowsAreTheTimesAndValuesThatPassTheFilter) {
  const WORD wEvent = AddEvent(u"Batch");
  const CFPUhrzeit* pSix = AddTime(CFPUhrzeit::kAbsolute, 6 * 3600);
  const CFPUhrzeit* pEight = AddTime(CFPUhrzeit::kAbsolute, 20 * 3600);
  const CFPUhrzeit* pShift = AddRelative(6);
  const CFPUhrzeit* pBatch = AddRelative(CFPUhrzeit::kUserEvent, wEvent);
  const struct {
    const char* pszCase;
    BOOL bActive;
    BOOL bTimed;
    LONGLONG from, till;
    const char16_t* pszRelative;
    const char16_t* pszFunctions;
    std::vector<const CFPUhrzeit*> rows;
    INT_PTR nValues;
  } cases[] = {
      {"not active", FALSE, TRUE, 5 * 3600, 7 * 3600, u"X", u"X", {pSix, pEight, pShift, pBatch}, 1},
      {"window and any event", TRUE, TRUE, 5 * 3600, 7 * 3600, u"*", u"*", {pSix, pShift, pBatch}, 1},
      {"one event kind", TRUE, TRUE, 0, 86399, u"Shift start", u"*", {pSix, pEight, pShift}, 1},
      {"a user event by name", TRUE, TRUE, 0, 86399, u"Batch", u"*", {pSix, pEight, pBatch}, 1},
      {"not timed", TRUE, FALSE, 5 * 3600, 7 * 3600, u"X", u"*", {pSix, pEight, pShift, pBatch}, 1},
      {"functions not passing", TRUE, FALSE, 0, 86399, u"*", u"X*", {pSix, pEight, pShift, pBatch}, 0},
  };
  for (const auto& c : cases) {
    CFPMFilter filter(&m_projekt);
    filter.IsActive = c.bActive;
    filter.IsTimed = c.bTimed;
    filter.BeginTime.SetDayTime(c.from, -1);
    filter.EndTime.SetDayTime(c.till, -1);
    filter.Relative = c.pszRelative;
    filter.Functions = c.pszFunctions;
    Rows rows(&m_projekt);
    // If the build did not clear the list first, this row without a time would show up in the
    // comparison.
    rows.AddTail(new CFPUhrzeitView);  // a row of an earlier build goes
    EXPECT_EQ(m_pFahrplan->BuildTimeValueList(rows, &filter), TRUE) << c.pszCase;
    std::vector<const CFPUhrzeit*> times;
    // Each remaining row must have the same number of values, so the expected vector repeats
    // nValues once per row.
    EXPECT_EQ(ValueCounts(rows, &times), std::vector<INT_PTR>(c.rows.size(), c.nValues)) << c.pszCase;
    EXPECT_EQ(times, c.rows) << c.pszCase;
  }
}

TEST_F(TimeView, WithoutAFilterTheStoragesDefaultOneSelects) {
  AddTime(CFPUhrzeit::kAbsolute, 6 * 3600);
  // A null filter falls back to the storage's. Its window begins at 07:00, so the only time,
  // 06:00, drops out and the build returns FALSE for an empty result. Once the filter is inactive,
  // the same time gives one row.
  m_storage.GetDefaultFilter().IsActive = TRUE;
  m_storage.GetDefaultFilter().BeginTime.SetDayTime(7 * 3600, -1);
  Rows rows(&m_projekt);
  EXPECT_FALSE(m_pFahrplan->BuildTimeValueList(rows, nullptr));
  m_storage.GetDefaultFilter().IsActive = FALSE;
  EXPECT_TRUE(m_pFahrplan->BuildTimeValueList(rows, nullptr));
  EXPECT_EQ(rows.GetCount(), 1);
}

TEST(TimeValueList, DestroyingTheListLeavesItsValuesAlive) {
  auto pValue = std::make_unique<CFPUhrzeitView>();
  {
    CFpmTimeValueList values(nullptr);
    values.AddTail(pValue.get());
  }
  // The unique_ptr still owns the view. If the list deleted its entries, this access and the later
  // release would hit freed memory.
  EXPECT_EQ(pValue->GetCount(), 0);
}

TEST_F(TimeView, RunTimeTimesSortByTheirEventsTexts) {
  const WORD wEvent = AddEvent(u"Batch");
  // The times are added in mixed order, and their event numbers would put kind 1 before kind 6.
  // Sorted by text, "Shift start" comes before "Start of cycle", so the expected order can't come
  // from the numbers.
  const CFPUhrzeit* pBatch = AddRelative(CFPUhrzeit::kUserEvent, wEvent);  // "Batch"
  const CFPUhrzeit* pShift = AddRelative(6);                               // "Shift start"
  const CFPUhrzeit* pSix = AddTime(CFPUhrzeit::kAbsolute, 6 * 3600);
  const CFPUhrzeit* pCycle = AddRelative(1);  // "Start of cycle"
  EXPECT_TRUE(m_pFahrplan->SortRuntimeTimes(1, FALSE));
  std::vector<const CFPUhrzeit*> order;
  for (POSITION pos = m_pFahrplan->GetRuntimeTimes()->GetHeadPosition(); pos != nullptr;)
    order.push_back(m_pFahrplan->GetRuntimeTimes()->GetNextTime(pos));
  // The absolute time, which has no event text, comes first; the relative ones follow
  // alphabetically.
  EXPECT_EQ(order, (std::vector<const CFPUhrzeit*>{pSix, pBatch, pShift, pCycle}));
}

}  // namespace
