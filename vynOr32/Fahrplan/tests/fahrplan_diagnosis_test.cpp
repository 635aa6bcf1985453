// The scheduler's diagnosis records: their fields, the records of a resolution and of its
// resolvers, the choice of a day's model, the dumps and the level masks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../../../diagclient/tests/LogTestTransport.h"
#include "../FpmLog.h"
#include "ResolutionFixture.h"
#include "vynor/Fahrplan/FPSwUhrzeit.h"
#include "vynor/Fahrplan/FPUserEvent.h"

namespace {

// The search for the tab starts at index 1, so a tab at the very front is passed over. If there is
// no further tab, find gives npos, npos + 1 wraps to 0 and the whole text is returned.
std::string FieldText(const CLogField& field) {
  const std::string text = field.GetLogText();
  return text.substr(text.find('\t', 1) + 1);
}

// Each UTF-16 unit is cut to one char, which is correct for plain ASCII texts and would garble
// other characters.
std::string Narrow(const CString& text) {
  std::string out;
  for (int i = 0; i < text.GetLength(); ++i) out += static_cast<char>(text[i]);
  return out;
}

// Uses the locale's own date and time format, so expected texts are built with the same call
// rather than written out.
std::string TimeText(const CLTime& time) { return Narrow(time.Format(u"%x %X")); }

// The message of a record: field 49, or 39 for an error.
std::string Message(const CLogRec& rec) {
  // A record without the field gives an empty text instead of a null access, so a comparison
  // simply fails.
  const CLogField* pField = rec.GetField(rec.GetLevel() == 1 ? 39 : 49);
  return pField != nullptr ? FieldText(*pField) : std::string();
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// A resolution fixture whose scheduler records go to a test transport.
class Diagnosis : public Resolution {
 protected:
  // m_nTaken goes back to 0 because the new transport starts without records. m_nMarkers runs on,
  // so each marker text stays unique within a test. An ASSERT here leaves this helper alone, not
  // the calling test.
  void StartSink(BYTE byMask) {
    m_byMask = byMask;
    m_nTaken = 0;
    m_pSetup = std::make_unique<TestSinkSetup>(std::initializer_list<std::pair<BYTE, BYTE>>{{kLogModulDiz, byMask}});
    ASSERT_TRUE(m_pSetup->started);
  }
  // The sink is closed before the base fixture takes down what the records came from.
  void TearDown() override {
    m_pSetup.reset();
    Resolution::TearDown();
  }

  // The scheduler records written since the last call, in order: a numbered marker record is
  // written, and the records before it are taken once it has arrived.
  std::vector<std::unique_ptr<CLogRec>> Records() {
    const std::string marker = "marker " + std::to_string(++m_nMarkers);
    // m_byMask & -m_byMask keeps the lowest set bit, a level that the mask surely lets through:
    // 0x40 stays 0x40, while 0x41 and 0xFF give 1. With level 1 the marker is an error record,
    // whose text Message reads from field 39.
    fpm_log::Write(nullptr, static_cast<BYTE>(m_byMask & -m_byMask), CString(marker.c_str()));
    std::vector<std::unique_ptr<CLogRec>> recs;
    // Each check rebuilds recs from everything sent so far; the last record being the marker shows
    // that those written before it have arrived.
    const bool bArrived = m_pSetup->pTransport->WaitFor([&](const auto& sent) {
      recs = TestTransport::OfModul(TestTransport::RecordsOf(sent), kLogModulDiz);
      return !recs.empty() && Message(*recs.back()) == marker;
    });
    EXPECT_TRUE(bArrived);
    if (!bArrived) return {};
    // recs reaches back to the start of the sink, and m_nTaken counts the marker too. With two
    // records and a marker the first call sets it to 3, so the next call starts at index 3. The
    // marker is popped before the older records are erased, and min keeps the range within what is
    // left.
    const std::size_t nFirst = m_nTaken;
    m_nTaken = recs.size();
    recs.pop_back();
    recs.erase(recs.begin(), recs.begin() + static_cast<std::ptrdiff_t>(std::min(nFirst, recs.size())));
    return recs;
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& pRec : Records()) texts.push_back(Message(*pRec));
    return texts;
  }

  // The text begins with a space of its own, so a message that also has a space before it shows
  // two in a row.
  std::string ScheduleText() const { return " Schedule \"G.S\" Parent-Sc: \"G\" Strct-Sc:0"; }
  static std::string TimeInfo(const CFPUhrzeit& time) {
    CString strText;
    time.GetInfoText(strText);
    return Narrow(strText);
  }

  std::unique_ptr<TestSinkSetup> m_pSetup;
  BYTE m_byMask = 0;
  int m_nMarkers = 0;
  std::size_t m_nTaken = 0;
};

TEST_F(Diagnosis, ARecordHoldsProjectMessageSourceAndLine) {
  StartSink(0x40);
  const CLTime from = At(2024, 1, 15, 0), till = At(2024, 1, 16, 0);
  m_pFahrplan->DeleteSwitchingPoints(from, till);
  const auto recs = Records();
  ASSERT_EQ(recs.size(), 1u);
  const CLogRec& rec = *recs[0];
  EXPECT_EQ(rec.GetKindOf(), LOGREC_LOG);
  EXPECT_EQ(rec.GetLevel(), 0x40);
  // An ASSERT, since the loop below indexes the array by these positions. The ids are compared in
  // order, so the sequence of the fields is part of the check.
  ASSERT_EQ(rec.GetArrFields().GetSize(), 5);
  const std::vector<WORD> ids = {8, 49, 3, 7, 4};
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(rec.GetArrFields()[static_cast<INT_PTR>(i)]->GetID(), ids[i]) << i;
  EXPECT_EQ(FieldText(*rec.GetField(8)), "P1");
  EXPECT_EQ(Message(rec), "Deleting switching points of " + ScheduleText() + " period " + TimeText(from) + " DST:0 to " +
                              TimeText(till) + " DST:0");
  EXPECT_EQ(FieldText(*rec.GetField(3)), "Fahrplan32\\Fahrplan");
  EXPECT_EQ(rec.GetField(3)->GetTypeCode(), CLogField::typeStringA);
  EXPECT_EQ(FieldText(*rec.GetField(7)), "CE");
  EXPECT_EQ(rec.GetField(4)->GetAttribute(), CLogField::attrDecimal);
}

TEST_F(Diagnosis, AResolvedDayIsTracedAndListedByLevel) {
  AddTime(CFPUhrzeit::kAbsolute, 6 * 3600);
  const CLTime day = At(2024, 1, 15, 0), next = At(2024, 1, 16, 0);
  const std::string window = " Now:" + TimeText(day) + " DST:0 Start:" + TimeText(day) + " DST:0 End:" + TimeText(next) + " DST:0";
  const std::string created = "Created switching times for equipment 'G' " + ScheduleText() + window + " Flags:0x0000.";
  // Each row gives one level and the starts of the records expected from the same resolution.
  // Level 0x20 yields none, 0x40 traces the single steps and 0x80 gives one complete list.
  const struct {
    BYTE byMask;
    std::vector<std::string> prefixes;
  } cases[] = {
      {0x20, {}},
      {0x40,
       {"Creating list activated. For equipment 'G' schedule 'S' from " + TimeText(day) + " DST:0 till " + TimeText(next) + " DST:0.",
        "Resolution of switch points to absolute time for equipment \"G\" " + ScheduleText() + window + " Flags:0x0000.", created,
        "List of absolute switching points: ", "Absolute switching point:  this:"}},
      {0x80, {"Complete list of switching points of equipment: \"G\" " + ScheduleText() + " Now: " + TimeText(day) +
              " DST: 0 Start: " + TimeText(day) + " DST: 0 End: " + TimeText(next) + " DST: 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byMask));
    StartSink(c.byMask);
    ResolveDay(day);
    const auto texts = Messages();
    ASSERT_EQ(texts.size(), c.prefixes.size());
    // Only the start is compared, because parts such as the text after "this:" change from run to
    // run.
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_TRUE(StartsWith(texts[i], c.prefixes[i])) << texts[i];
    // The old sink has to go before the next StartSink: assigning a new one there would construct
    // it while the old one still exists.
    m_pSetup.reset();
  }
}

TEST_F(Diagnosis, TheListDumpsCountTheirPointsAndTellWhetherSorted) {
  AddTime(CFPUhrzeit::kAbsolute, 6 * 3600);
  // Added after the 06:00 time on purpose out of order, so "sorted: 1" in the dump says something
  // about the resolved list.
  AddTime(CFPUhrzeit::kAbsolute, 5 * 3600);
  ResolveDay(At(2024, 1, 15, 0));
  // Started after the resolution, so its records stay out and three remain: the head and one for
  // each of the two points.
  StartSink(0x40);
  CFPSwUhrzeitList& resolved = m_pFahrplan->GetResolvedPoints();
  resolved.Dump(&m_projekt);
  const auto texts = Messages();
  ASSERT_EQ(texts.size(), 3u);
  char szHead[96];
  // The pointer is cut to its low 32 bits by the cast to unsigned, as the eight hex digits in the
  // expected head line require.
  std::snprintf(szHead, sizeof szHead, "List of absolute switching points: %08X entries: 2 sorted: 1",
                static_cast<unsigned>(reinterpret_cast<UINT_PTR>(&resolved.GetFlatList())));
  EXPECT_EQ(texts[0], szHead);
  CFPSwUhrzeitL& flat = resolved.GetFlatList();
  POSITION pos = flat.GetHeadPosition();
  for (std::size_t i = 1; i < 3; ++i) {
    CString strPoint;
    flat.GetNextPoint(pos)->GetInfoText(strPoint);
    EXPECT_EQ(texts[i], "Absolute switching point: " + Narrow(strPoint));
  }
}

TEST_F(Diagnosis, ResolversTellWhyATimeGivesNoPoint) {
  StartSink(0x40);
  const CLTime day = At(2024, 1, 15, 0);  // a Monday
  CFPUhrzeit* pAbsolute = AddTime(CFPUhrzeit::kAbsolute, 6 * 3600);

  m_pFahrplan->Active = FALSE;
  ResolveDay(day);
  // Messages also uses up the records, so each step below sees just what its own resolution wrote.
  auto texts = Messages();
  EXPECT_THAT(texts, testing::Contains("S")) << "the inactive schedule's record";
  m_pFahrplan->Active = TRUE;

  // Index 1 is Monday, the weekday of the resolved day. Without this default the schedule is not
  // linked on that day and the 06:00 time gives no point.
  m_pFahrplan->WeekdayDefaults[1] = FALSE;
  ResolveDay(day);
  texts = Messages();
  const std::string notLinked = "Switching point " + TimeInfo(*pAbsolute) + " is ignored as " + ScheduleText() + " on day " +
                                TimeText(At(2024, 1, 15, 6)) + " DST: 0 is not linked.";
  EXPECT_THAT(texts, testing::Contains(notLinked));
  m_pFahrplan->WeekdayDefaults[1] = TRUE;

  // The absolute time is removed so that the relative one is the only cause of records. pAbsolute
  // is not used after this.
  m_pFahrplan->DeleteTime(pAbsolute->Id);
  CFPUhrzeit* pShift = AddTime(CFPUhrzeit::kRelative, 0, 6);
  ResolveDay(day);
  texts = Messages();
  const std::string noModel = "Switching point " + ScheduleText() + TimeInfo(*pShift) + " ignored because no model for day ";
  EXPECT_THAT(texts, testing::Contains(testing::StartsWith(noModel)).Times(3)) << "one per probe";
}

TEST_F(Diagnosis, ANotReleasedValueAndAMissingUserEvent) {
  StartSink(0xFF);
  const CLTime day = At(2024, 1, 15, 0);
  CFPUhrzeit* pTime = AddTime(CFPUhrzeit::kRelative, 0, CFPUhrzeit::kUserEvent);
  // No user event with the number 77 is created, so the lookup during the resolution fails and an
  // error record is written.
  pTime->UserEventId = 77;
  ResolveDay(day);
  auto recs = Records();
  // The mask 0xFF puts the marker on level 1 as well, but Records has already taken it out, so a
  // match here comes from the scheduler.
  const auto missing = std::find_if(recs.begin(), recs.end(), [](const auto& p) { return p->GetLevel() == 1; });
  ASSERT_NE(missing, recs.end());
  EXPECT_EQ(Message(**missing), TimeInfo(*pTime));
  // An error has its text in field 39, so field 49 is missing from the record.
  EXPECT_EQ((*missing)->GetField(49), nullptr);

  POSITION pos = m_pFahrplan->GetValues()->GetStartPosition();
  DWORD dwKey = 0;
  CFPObjekt* pValue = nullptr;
  m_pFahrplan->GetValues()->GetNext(pos, dwKey, pValue);
  // The time still names the missing event, but with its value disabled the record gives the
  // release as the reason it was ignored.
  pValue->SetEnabled(FALSE);
  ResolveDay(day);
  const auto texts = Messages();
  EXPECT_THAT(texts, testing::Contains("Switching point " + ScheduleText() + TimeInfo(*pTime) + " ignored as not released."));
}

TEST_F(Diagnosis, TheModelOfADayNamesWhereItCameFrom) {
  CTimeModel* pModel = AddModel({{6 * 3600, 14 * 3600}});
  m_pGroup->SetWeekdayModel(3, u"X");  // Tuesday names no model
  m_pGroup->SetHolidayModel(pModel->GetName());
  m_storage.AddHoliday(At(2024, 12, 25, 0));
  // The calendar is keyed by the midnight in seconds. The new string is handed to the map and not
  // deleted here.
  m_pGroup->GetDayCalendar().SetAt(static_cast<DWORD>(At(2024, 1, 17, 0).GetTime()), new CString(pModel->GetName()));
  CString strGroup;
  m_pGroup->GetNetDescription(strGroup);
  const std::string group = Narrow(strGroup);
  const std::string model = group + " Equipment:\"G\" model:\"" + Narrow(pModel->GetName()) + "\"";
  // One date for each source: Monday the 15th uses the weekday model, Tuesday the 16th names a
  // model "X" that does not exist, the 17th has a calendar entry and 25 December is a holiday.
  const struct {
    CLTime time;
    std::string text;
  } cases[] = {
      {At(2024, 1, 15, 7), "Standard model" + model + " for W-day 2 Date:" + TimeText(At(2024, 1, 15, 7)) + " DST:0."},
      {At(2024, 1, 16, 7), "Standard model" + group + " for W-day 3 does not exist. Date:" + TimeText(At(2024, 1, 16, 7))},
      {At(2024, 1, 17, 7), "Calender model" + model + " for day " + TimeText(At(2024, 1, 17, 7)) + " DST:0"},
      {At(2024, 12, 25, 7), "Holiday model" + model + " Date:" + TimeText(At(2024, 12, 25, 7)) + " DST:0"},
  };
  // The sink starts after the models and the calendar are set up, so exactly one record for each
  // lookup is expected.
  StartSink(0x40);
  for (const auto& c : cases) m_pGroup->GetModelForDay(c.time);
  const auto texts = Messages();
  ASSERT_EQ(texts.size(), std::size(cases));
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], cases[i].text) << i;
}

TEST_F(Diagnosis, UserEventsDescribeThemselvesAndTraceTheirTriggers) {
  CFPUserEvent event(&m_projekt);
  event.SetName(u"Batch");
  event.SetEventId(5);
  const std::string head = " User event \"Batch\" Id:5 NetId:" + Narrow(event.GetGuidText()) + " Trigger:";
  CString strText;
  event.AppendDiagText(strText);
  EXPECT_EQ(Narrow(strText), head + "0");
  CFPUserEvent byClassName;
  strText.Empty();
  byClassName.AppendDiagText(strText);
  // 4294967295 is -1 printed as an unsigned 32-bit number.
  EXPECT_EQ(Narrow(strText), " User event \"\" Id:0 NetId:" + Narrow(byClassName.GetGuidText()) + " Trigger:4294967295")
      << "no trigger list";
  StartSink(0x40);
  const CLTime trigger = At(2024, 7, 1, 12);
  event.AddTrigger(trigger);
  const auto texts = Messages();
  ASSERT_EQ(texts.size(), 1u);
  // The record is written before the trigger is counted, so it says 0, while the description taken
  // afterwards says 1.
  EXPECT_EQ(texts[0], "Trigger f." + head + "0 at " + TimeText(trigger) + " DST:1");
  strText.Empty();
  event.AppendDiagText(strText);
  EXPECT_EQ(Narrow(strText), head + "1");
}

TEST_F(Diagnosis, APointWithoutValueIsAnErrorOfItsLine) {
  // The mask lets errors and level 0x40 through, so the single record expected below also shows
  // that no trace record accompanies the error.
  StartSink(0x40 | 1);
  auto* pPoint = new CFPSwUhrzeit;
  pPoint->Time = At(2024, 1, 15, 6);
  m_pFahrplan->GetResolvedPoints().Add(pPoint);
  // The expected text is built before ExecuteDue runs, so the point does not have to exist any
  // longer afterwards.
  const std::string expected = "Object for switching point not defined!" + TimeInfo(*pPoint);
  // One second after the point's time, so the point is due and its missing object is noticed.
  m_pFahrplan->ExecuteDue(At(2024, 1, 15, 6, 0, 1));
  const auto recs = Records();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0]->GetLevel(), 1);
  EXPECT_EQ(Message(*recs[0]), expected);
  EXPECT_EQ(FieldText(*recs[0]->GetField(4)), "5063");
}

}  // namespace
