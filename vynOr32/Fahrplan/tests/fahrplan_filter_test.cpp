// The scheduler's screen filter: defaults, copying, its record at versions 8 down to 3, its
// properties and dialog exchange, the tests of names and times against it, and whether it
// accepts a schedule.
#include <gtest/gtest.h>

#include <iterator>

#include "ArchiveBytes.h"
#include "vynor/Fahrplan/FPMFilter.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Prop/PropEntryNode.h"

using archive_bytes::Lay;

namespace {

// The six selection texts.
Lay Selections() { return Lay().s(u"G").s(u"S").s(u"V").s(u"F").s(u"M").s(u"E"); }
Lay Window() { return Lay().b(0).b(0).dw(1000).b(0).b(0).dw(2000); }

void Fill(CFPMFilter& filter) {
  filter.IsRTFilter = 1;
  filter.Titel = u"T";
  filter.MaxColls = 4;
  filter.ObjType = 2;
  filter.IsRootItem = 1;
  filter.IsActive = 0;
  filter.IsTimed = 0;
  filter.TechGroup = u"G";
  filter.Schedule = u"S";
  filter.Variables = u"V";
  filter.Functions = u"F";
  filter.TimeModel = u"M";
  filter.Event = u"E";
  filter.BeginTime = CLTime(1000, 0);
  filter.EndTime = CLTime(2000, 0);
  filter.Relative = u"R";
  filter.ProjectName = u"P";
}

TEST(FpmFilter, NewFilterSelectsEverythingOfToday) {
  CFPMFilter filter;
  EXPECT_EQ(filter.IsRTFilter, 0);
  EXPECT_EQ(filter.IsActive, 1);
  EXPECT_EQ(filter.IsTimed, 1);
  for (const CString* p : {&filter.TechGroup, &filter.Schedule, &filter.Variables, &filter.Functions,
                           &filter.TimeModel, &filter.Event, &filter.Relative}) {
    EXPECT_EQ(*p, CString(u"*"));
  }
  EXPECT_EQ(filter.BeginTime.GetDayTime(), 0);
  EXPECT_EQ(filter.EndTime.GetDayTime(), 86399);
  EXPECT_EQ(filter.EndTime.GetTime() - filter.BeginTime.GetTime(), 86399);
  EXPECT_TRUE(filter.Titel.IsEmpty());
  EXPECT_FALSE(filter.IsInputRT());
}

TEST(FpmFilter, CurrentRecordWritesAndReadsBack) {
  CFPMFilter filter;
  Fill(filter);
  const Bytes bytes = Lay().w(8).dw(1).s(u"T").w(4).w(2).dw(1).dw(0).dw(0).dw(0).bytes(Selections())
                          .bytes(Window()).s(u"R").s(u"P").w(6500).w(1);
  EXPECT_EQ(Stored([&](CArchive& ar) { filter.Serialize(ar); }), bytes);

  CFPMFilter read;
  Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(Stored([&](CArchive& ar) { read.Serialize(ar); }), bytes);
  EXPECT_TRUE(read.IsInputRT());
}

TEST(FpmFilter, OlderVersionsKeepTheDefaultsOfWhatTheyLack) {
  CFPMFilter v5;
  Loaded(Lay().w(5).dw(0).s(u"T").w(1).w(2).dw(0).dw(1).dw(1).bytes(Selections()).bytes(Window()).s(u"R"),
         [&](CArchive& ar) { v5.Serialize(ar); });
  EXPECT_EQ(v5.Relative, CString(u"R"));
  EXPECT_TRUE(v5.ProjectName.IsEmpty());

  CFPMFilter v4;
  Loaded(Lay().w(4).dw(0).s(u"T").w(1).w(2).dw(0).dw(1).dw(1).bytes(Selections()).bytes(Window()).bytes(Window()),
         [&](CArchive& ar) {
           v4.Serialize(ar);
           EXPECT_EQ(ar.GetFile()->GetPosition(), ar.GetFile()->GetLength());
         });
  EXPECT_EQ(v4.Relative, CString(u"*"));
  EXPECT_EQ(v4.Schedule, CString(u"S"));
  EXPECT_EQ(v4.EndTime.GetTime(), 2000);

  CFPMFilter v3;
  Lay lay;
  lay.w(3).dw(1).s(u"T").w(1);
  for (int i = 0; i < 8; ++i) lay.dw(0xDEAD);
  lay.w(7).dw(1);
  Loaded(lay, [&](CArchive& ar) {
    v3.Serialize(ar);
    EXPECT_EQ(ar.GetFile()->GetPosition(), ar.GetFile()->GetLength());
  });
  EXPECT_EQ(v3.ObjType, 7);
  EXPECT_EQ(v3.IsRootItem, 1);
  EXPECT_EQ(v3.IsActive, 1);
  EXPECT_EQ(v3.TechGroup, CString(u"*"));
}

TEST(FpmFilter, AssignCopiesAllButTheProjectName) {
  CFPMFilter source;
  Fill(source);
  CFPMFilter copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.Titel, CString(u"T"));
  EXPECT_EQ(copy.Relative, CString(u"R"));
  EXPECT_EQ(copy.EndTime.GetTime(), 2000);
  EXPECT_EQ(copy.MaxColls, 4);
  EXPECT_TRUE(copy.ProjectName.IsEmpty());
  CString text;
  copy.Parameter(text, nullptr);
  EXPECT_EQ(text.Left(4), CString(u" - T"));
}

TEST(FpmFilter, ANewFilterRestrictsNothing) {
  CFPMFilter filter;
  EXPECT_FALSE(filter.IsFiltering());
  CLTime noon = CLTime::GetCurrentTime();
  noon.SetDayTime(12 * 3600, -1);
  EXPECT_TRUE(filter.MatchTime(noon));
  EXPECT_TRUE(filter.MatchTechGroup(u"Line1"));
  EXPECT_TRUE(filter.MatchSchedule(u"Area.Pump"));
  EXPECT_TRUE(filter.MatchRelative(u"Shift start"));
}

// One pattern set at a time, active or not; each test reads only its own pattern.
TEST(FpmFilter, EachNameTestAppliesItsPatternOnlyWhenActive) {
  struct Fall {
    CString CFPMFilter::*pPattern;
    BOOL (CFPMFilter::*pMatch)(const CString&) const;
    const char16_t* pszPattern;
    const char16_t* pszName;
    bool bActive;
    bool bTimed;
    bool bMatch;
  };
  const Fall faelle[] = {
      {&CFPMFilter::TimeModel, &CFPMFilter::MatchTimeModel, u"Night*", u"Nightshift", true, true, true},
      {&CFPMFilter::TimeModel, &CFPMFilter::MatchTimeModel, u"Night*", u"Day", true, true, false},
      {&CFPMFilter::TimeModel, &CFPMFilter::MatchTimeModel, u"Night*", u"Day", false, true, true},
      {&CFPMFilter::TechGroup, &CFPMFilter::MatchTechGroup, u"Line?", u"Line1", true, true, true},
      {&CFPMFilter::TechGroup, &CFPMFilter::MatchTechGroup, u"Line?", u"Press", true, true, false},
      {&CFPMFilter::Variables, &CFPMFilter::MatchVariable, u"*Temp*", u"OvenTempSet", true, true, true},
      {&CFPMFilter::Variables, &CFPMFilter::MatchVariable, u"*Temp*", u"Pressure", true, false, false},
      {&CFPMFilter::Functions, &CFPMFilter::MatchFunction, u"Start", u"Stop", true, true, false},
      {&CFPMFilter::Functions, &CFPMFilter::MatchFunction, u"Start", u"Stop", false, false, true},
      {&CFPMFilter::Event, &CFPMFilter::MatchEvent, u"E*", u"Emergency", true, true, true},
      {&CFPMFilter::Event, &CFPMFilter::MatchEvent, u"E*", u"Alarm", true, true, false},
      {&CFPMFilter::Schedule, &CFPMFilter::MatchSchedule, u"*Pump", u"Area.Pump", true, true, true},
      {&CFPMFilter::Schedule, &CFPMFilter::MatchSchedule, u"Pump", u"Area.Pump", true, true, false},
      {&CFPMFilter::Schedule, &CFPMFilter::MatchSchedule, u"Pump", u"Area.Pump", false, true, true},
      // The event text of relative times counts only when the filter is timed as well.
      {&CFPMFilter::Relative, &CFPMFilter::MatchRelative, u"Shift*", u"Break start", true, true, false},
      {&CFPMFilter::Relative, &CFPMFilter::MatchRelative, u"Shift*", u"Shift end", true, true, true},
      {&CFPMFilter::Relative, &CFPMFilter::MatchRelative, u"Shift*", u"Break start", true, false, true},
      {&CFPMFilter::Relative, &CFPMFilter::MatchRelative, u"Shift*", u"Break start", false, true, true},
  };
  for (const Fall& fall : faelle) {
    CFPMFilter filter;
    filter.*fall.pPattern = fall.pszPattern;
    filter.IsActive = fall.bActive;
    filter.IsTimed = fall.bTimed;
    EXPECT_EQ((filter.*fall.pMatch)(fall.pszName) != FALSE, fall.bMatch)
        << vyn::Utf16ToUtf8(fall.pszPattern) << " / " << vyn::Utf16ToUtf8(fall.pszName);
  }
}

TEST(FpmFilter, TheWindowIsComparedByTimeOfDayWithBothEnds) {
  struct Fall {
    LONGLONG begin;
    LONGLONG end;
    LONGLONG time;
    bool bMatch;
  };
  constexpr LONGLONG h = 3600;
  const Fall faelle[] = {
      {8 * h, 17 * h, 8 * h, true},      {8 * h, 17 * h, 17 * h, true},       {8 * h, 17 * h, 17 * h + 1, false},
      {8 * h, 17 * h, 8 * h - 1, false}, {22 * h, 6 * h, 23 * h, false},      {22 * h, 6 * h, 2 * h, false},
      {22 * h, 6 * h, 22 * h, false},    {8 * h, 17 * h, 12 * h + 86400 * 9, true},
      {8 * h, 17 * h, 12 * h - 86400 * 20100, true},  // a day before 1970
  };
  const LONGLONG day = 86400 * 20000;  // a day far from the window's own dates
  for (const Fall& fall : faelle) {
    CFPMFilter filter;
    filter.BeginTime = CLTime(86400 * 19000 + fall.begin, 0);
    filter.EndTime = CLTime(86400 * 19000 + fall.end, 0);
    EXPECT_EQ(filter.MatchTime(CLTime(day + fall.time, 0)) != FALSE, fall.bMatch) << fall.begin << " " << fall.time;
    filter.IsTimed = 0;
    EXPECT_TRUE(filter.MatchTime(CLTime(day + fall.time, 0)));
    filter.IsTimed = 1;
    filter.IsActive = 0;
    EXPECT_TRUE(filter.MatchTime(CLTime(day + fall.time, 0)));
  }
}

TEST(FpmFilter, FilteringNeedsActiveAndForTheWindowTimedAsWell) {
  struct Fall {
    const char16_t* pszWhat;
    void (*pSet)(CFPMFilter&);
    bool bFiltering;
  };
  const Fall faelle[] = {
      {u"event", [](CFPMFilter& f) { f.Event = u"E"; }, true},
      {u"schedule", [](CFPMFilter& f) { f.Schedule = u"S*"; }, true},
      {u"functions", [](CFPMFilter& f) { f.Functions = u"F"; }, true},
      {u"group", [](CFPMFilter& f) { f.TechGroup = u"G"; }, true},
      {u"variables", [](CFPMFilter& f) { f.Variables = u"V"; }, true},
      {u"model", [](CFPMFilter& f) { f.TimeModel = u"M"; }, true},
      {u"pattern inactive", [](CFPMFilter& f) { f.Event = u"E", f.IsActive = 0; }, false},
      {u"relative", [](CFPMFilter& f) { f.Relative = u"R"; }, true},
      {u"relative untimed", [](CFPMFilter& f) { f.Relative = u"R", f.IsTimed = 0; }, false},
      {u"window", [](CFPMFilter& f) { f.EndTime = f.BeginTime + CTimeSpan(86398); }, true},
      {u"window of a whole day", [](CFPMFilter& f) { f.EndTime = f.BeginTime + CTimeSpan(86399); }, false},
      {u"window untimed", [](CFPMFilter& f) { f.EndTime = f.BeginTime + CTimeSpan(3600), f.IsTimed = 0; }, false},
      {u"window inactive", [](CFPMFilter& f) { f.EndTime = f.BeginTime + CTimeSpan(3600), f.IsActive = 0; }, false},
      {u"case", [](CFPMFilter& f) { f.Schedule = u"**"; }, true},
  };
  for (const Fall& fall : faelle) {
    CFPMFilter filter;
    fall.pSet(filter);
    EXPECT_EQ(filter.IsFiltering() != FALSE, fall.bFiltering) << vyn::Utf16ToUtf8(fall.pszWhat);
  }
}

// Group Line1 with the top-level schedule Pump and the schedule Area whose only sub-schedule
// is Pump.
class FilterAcceptance : public testing::Test {
 protected:
  void SetUp() override {
    m_pump.SetName(u"Pump", FALSE);
    m_area.SetName(u"Area", FALSE);
    auto* pInner = new CFahrplan(nullptr, u"Line1.Area");
    pInner->SetName(u"Pump", FALSE);
    ASSERT_TRUE(m_area.AddSubSchedule(pInner));
  }
  CFahrplan m_pump{nullptr, u"Line1"};
  CFahrplan m_area{nullptr, u"Line1"};
};

TEST_F(FilterAcceptance, AScheduleIsAcceptedByItsPathBelowTheGroupOrASubSchedule) {
  CFPMFilter filter;
  filter.Schedule = u"Pump";
  EXPECT_TRUE(m_pump.IsAcceptedByFilter(filter));
  EXPECT_FALSE(m_area.IsAcceptedByFilter(filter));
  filter.Schedule = u"*Pump";
  EXPECT_TRUE(m_area.IsAcceptedByFilter(filter));
  filter.Schedule = u"Area.Pump";
  EXPECT_TRUE(m_area.IsAcceptedByFilter(filter));
  filter.Schedule = u"Area";
  EXPECT_TRUE(m_area.IsAcceptedByFilter(filter));
  EXPECT_FALSE(m_pump.IsAcceptedByFilter(filter));
  filter.IsActive = 0;
  EXPECT_TRUE(m_pump.IsAcceptedByFilter(filter));
}

TEST(FpmScheduleListFilter, AListIsAcceptedWhenOneOfItsSchedulesOrOneBelowIsAccepted) {
  CFahrplanListe empty;
  CFahrplanListe list;
  for (const char16_t* pszName : {u"Tank", u"Area"}) {
    auto* pFahrplan = new CFahrplan(nullptr, u"Line1");
    pFahrplan->SetName(pszName, FALSE);
    list.AddTail(pFahrplan);
  }
  auto* pInner = new CFahrplan(nullptr, u"Line1.Area");
  pInner->SetName(u"Pump", FALSE);
  ASSERT_TRUE(list.FindByName(u"Area", TRUE)->AddSubSchedule(pInner));
  const struct {
    const char16_t* pszPattern;
    BOOL bAccepted;
  } cases[] = {{u"Tank", TRUE}, {u"Area", TRUE}, {u"Area.Pump", TRUE}, {u"Pump", FALSE}, {u"X*", FALSE}};
  for (const auto& c : cases) {
    CFPMFilter filter;
    filter.Schedule = c.pszPattern;
    EXPECT_EQ(list.AnyAccepted(filter), c.bAccepted) << vyn::Utf16ToUtf8(c.pszPattern);
    EXPECT_FALSE(empty.AnyAccepted(filter));
  }
}

TEST(FpmFilter, PropertiesFollowTheBaseAndReachTheFields) {
  CFPMFilter filter;
  const char16_t* names[] = {u"Dummy",     u"IsRTFilter", u"IsActive",   u"IsTimed",   u"TechGroup", u"Schedule",
                             u"Variables", u"Functions",  u"TimeModel",  u"Event",     u"BeginTime", u"EndTime",
                             u"Relative",  u"IsRootItem", u"Titel",      u"MaxColls",  u"ObjType",   u"ViewsHeader"};
  CPropEntryList* pList = filter.GetPropList();
  ASSERT_NE(pList, nullptr);
  ASSERT_EQ(pList->GetCount(), static_cast<INT_PTR>(std::size(names)));
  int i = 0;
  for (POSITION pos = pList->GetHeadPosition(); pos != nullptr; ++i) {
    CPropEntryBase* pEntry = pList->GetNext(pos);
    EXPECT_EQ(pEntry->GetName(), CString(names[i]));
    if (i > 0) {
      EXPECT_EQ(pEntry->GetFlags(), 6u) << i;
    }
  }

  filter.FindPropByName(u"Schedule")->SetText(&filter, u"Area.*");
  EXPECT_EQ(filter.Schedule, CString(u"Area.*"));
  filter.FindPropByName(u"MaxColls")->SetText(&filter, u"-3");
  EXPECT_EQ(filter.MaxColls, -3);
  filter.FindPropByName(u"IsRootItem")->SetText(&filter, u"TRUE");
  EXPECT_EQ(filter.IsRootItem, 1);

  VARIANT var;
  VariantInit(&var);
  ASSERT_TRUE(filter.FindPropByName(u"BeginTime")->GetVariant(&filter, &var));
  EXPECT_EQ(var.vt, VT_UI4);
  EXPECT_EQ(static_cast<LONGLONG>(var.ulVal), filter.BeginTime.GetTime());
  // A written second count becomes the time.
  CFPMFilter source;
  source.EndTime = CLTime(1000, 0);
  EXPECT_EQ(filter.FindPropByName(u"EndTime")->CopyValue(&source, &filter), PROP_OK);
  EXPECT_EQ(filter.EndTime.GetTime(), 1000);

  // The heading has no value; writing it changes nothing and succeeds.
  auto* pHeader = static_cast<CPropEntryZT_KNOTEN*>(filter.FindPropByName(u"ViewsHeader"));
  DWORD dwCount = 0;
  CPropBase* pSub = nullptr;
  EXPECT_FALSE(pHeader->CallNodeGetter(&filter, -1, dwCount, pSub, nullptr));
  EXPECT_EQ(pSub, nullptr);
  var.vt = VT_UI4;
  var.ulVal = 5;
  EXPECT_EQ(pHeader->SetVariant(&filter, var), PROP_OK);
}

TEST(FpmFilter, TheDialogGetsTheSelectionAndTheTableSettingsAreReset) {
  CFPMFilter filter;
  Fill(filter);
  EXPECT_FALSE(filter.ExchangeDialogData(nullptr, TRUE));
  EXPECT_EQ(filter.MaxColls, 4);

  CFPMFilterDlgData data;
  ASSERT_TRUE(filter.ExchangeDialogData(&data, TRUE));
  EXPECT_EQ(filter.MaxColls, 1);
  EXPECT_EQ(filter.ObjType, 0);
  EXPECT_EQ(filter.IsRootItem, 0);
  EXPECT_EQ(data.IsActive, 0);
  EXPECT_EQ(data.IsRTFilter, 1);
  EXPECT_EQ(data.Schedule, CString(u"S"));
  EXPECT_EQ(data.Event, CString(u"E"));
  EXPECT_EQ(data.Relative, CString(u"R"));

  CLTime begin(2024, 3, 5, 8, 0, 0);
  CFPMFilter other;
  data.TimeModel = u"Night*";
  data.IsActive = 1;
  data.IsTimed = 0;
  data.BeginTime = begin.GetCTime();
  data.EndTime = (begin + CTimeSpan(3600)).GetCTime();
  ASSERT_TRUE(other.ExchangeDialogData(&data, FALSE));
  EXPECT_EQ(other.TimeModel, CString(u"Night*"));
  EXPECT_EQ(other.TechGroup, CString(u"G"));
  EXPECT_EQ(other.IsTimed, 0);
  EXPECT_EQ(other.IsRTFilter, 1);
  EXPECT_EQ(other.BeginTime, begin);
  EXPECT_EQ(other.EndTime.GetTime() - other.BeginTime.GetTime(), 3600);
  EXPECT_EQ(other.MaxColls, 0);  // only towards the dialog
}

}  // namespace
