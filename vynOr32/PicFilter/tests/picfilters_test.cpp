// The time filter, the list filters and the video filter of screen switches: their records
// from hand-laid bytes, copies, take-overs and properties; the kinds of period and their
// transfer.
#include <gtest/gtest.h>

#include <cstring>

#include "PicFilterTesting.h"
#include "platform/afx_time.h"
#include "vynor/PicFilter/PicAmlCelFilter.h"
#include "vynor/PicFilter/PicTimeFilter.h"
#include "vynor/PicFilter/VideoFilter.h"
#include "vynor/Prop/PropEntryNode.h"

using namespace picfilter_test;

namespace {

// The record of a new list filter of a 6500 project; flag word B holds the list kind.
Lay& ListFilter(Lay& lay, WORD wFlagsB) {
  // Nested records follow one another without lengths, so the order of these calls is the layout.
  // The related screens are not included; the test appends them after this record.
  lay.dw(6500).w(9);
  Tag(lay, 6500, 1);
  lay.s(u"").s(u"*").s(u"*").w(0).w(wFlagsB).w(0).w(0).w(0).w(0);
  lay.w(1).w(0).w(1).w(0);
  // The defaults apply here: kind 10 with a first time of 3600 and a second time of 0.
  ZeitFilter(lay);
  lay.w(0).s(u"").dw(0).w(0).w(0).dw(0).w(0);
  lay.s(u"").s(u"");
  lay.dw(6500).w(1).dw(0).b(0).b(0).b(0).s(u"");
  // raw copies from memory and therefore needs a variable; each of the two values takes eight
  // bytes.
  const ULONGLONG zero = 0;
  lay.dw(6500).w(1).raw(&zero, 8).raw(&zero, 8);
  lay.dw(6500).w(1).w(0);
  return lay.w(1).w(0);
}

class PicFiltersTest : public PicFilterTest {};

}  // namespace

// Checks the record against bytes laid out by hand, then loads those bytes and stores them again.
// The second store shows that loading lost nothing.
TEST_F(PicFiltersTest, ATimeFilterStoresOneTagTheRelatedScreensThenThePeriod) {
  auto p = Projekt("TF");
  CPicTimeFilter filter;
  // The tags of the related screens take their version from the project. Without one they would
  // hold 0 instead of the 6500 laid out below.
  filter.SetProjekt(p.get());
  filter.GetRelatedPictures().AddRelatedPicture(u"Alarms");
  filter.GetZeitFilter().m_wTimeFormat = QV_CZeitFilter::kAbsolute;
  filter.GetZeitFilter().m_dwARVTime1 = 1000;
  filter.GetZeitFilter().m_dwARVTime2 = 2000;
  Lay lay;
  Tag(lay, 6500, 1).bytes(RelPics({u"Alarms"}));
  // The 12 is the stored value of kAbsolute.
  const Bytes bytes = ZeitFilter(lay, 1000, 2000, 12);
  EXPECT_EQ(StoredFor(p.get(), filter), bytes);

  CPicTimeFilter read;
  LoadFor(p.get(), read, bytes);
  // The object was created without a project, so both it and its related screen can only have got
  // one through the load.
  EXPECT_EQ(read.GetProjekt(), p.get());
  POSITION pos;
  EXPECT_EQ(read.GetRelatedPictures().GetFirst(pos)->GetProjekt(), p.get());
  EXPECT_EQ(read.GetZeitFilter().m_dwARVTime2, 2000u);
  EXPECT_EQ(StoredFor(p.get(), read), bytes);
  // Each shorter beginning of the record, from no bytes up to one byte less than the whole, has to
  // end in an archive exception. A new object per length keeps a half-loaded one from affecting
  // the next try.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    CPicTimeFilter cut;
    ExpectArchiveException([&] { LoadFor(p.get(), cut, Bytes(bytes.begin(), bytes.begin() + n)); });
  }
}

TEST_F(PicFiltersTest, AListFilterOfAScreenSwitchBeginsWithTwoTags) {
  auto p = Projekt("LF");
  // One run for each kind of list. Only the flag word and the page id differ: 0x0010 and 50 for
  // the alarm list, 0 and 82 for the event list.
  struct Fall {
    CPicAmlCelFilter* pFilter;
    CPicAmlCelFilter* pRead;
    WORD wFlagsB;
    int nPage;
  };
  CPicAmlFilter aml(p.get()), amlRead;
  CPicCelFilter cel(p.get()), celRead;
  for (const Fall& fall : {Fall{&aml, &amlRead, 0x0010, 50}, Fall{&cel, &celRead, 0x0000, 82}}) {
    fall.pFilter->GetRelatedPictures().AddRelatedPicture(u"List");
    Lay lay;
    // Tag returns the buffer it was given, so the nested call writes two tags in a row, eight
    // bytes in all, ahead of the list filter's record.
    Tag(Tag(lay, 6500, 1), 6500, 1);
    ListFilter(lay, fall.wFlagsB).bytes(RelPics({u"List"}));
    const Bytes bytes = lay;
    EXPECT_EQ(StoredFor(p.get(), *fall.pFilter), bytes) << fall.nPage;
    LoadFor(p.get(), *fall.pRead, bytes);
    EXPECT_EQ(fall.pRead->GetRelatedPictures().GetCount(), 1);
    EXPECT_EQ(fall.pRead->GetGeneralPageId(), fall.nPage);
    EXPECT_EQ(StoredFor(p.get(), *fall.pRead), bytes);
    // Only every third length is tried here: 0, 3, 6 and so on.
    for (std::size_t n = 0; n < bytes.size(); n += 3) {
      // The runtime class creates an empty filter of the same kind as the one under test. It comes
      // from the heap, so the pointer wrapper has to release it, also when the load throws.
      std::unique_ptr<CObject> cut(fall.pFilter->GetRuntimeClass()->CreateObject());
      ExpectArchiveException([&] { LoadFor(p.get(), *cut, Bytes(bytes.begin(), bytes.begin() + n)); });
    }
  }
}

TEST_F(PicFiltersTest, AVideoFilterKeepsEveryFieldAndItsFrameRateBitForBit) {
  auto p = Projekt("VF");
  CVideoFilter neu(p.get());
  Lay lay;
  // The defaults of a new filter in record order: three empty texts, speed 1000, zoom 100,
  // frequency 500, volume 1000 and window style 0, then the two WORD fields.
  Tag(Tag(lay, 6500, 1), 6500, 1).s(u"").s(u"").s(u"").dw(1000).dw(100).dw(500).dw(1000).dw(0).w(0).w(0);
  // These are the eight flags from m_bIsAutoRec to m_bIsHWSrc, four bytes each.
  for (int i = 0; i < 8; ++i) lay.dw(0);
  lay.f(15.0f).dw(0).dw(0).w(5).dw(0).dw(0).dw(0).w(10).w(5);
  EXPECT_EQ(StoredFor(p.get(), neu), Bytes(lay));

  CVideoFilter filter(p.get());
  filter.m_strPicture = u"Cam";
  filter.m_strAVIFile = u"a.avi";
  filter.m_bIsHWSrc = TRUE;
  filter.m_bIsTimeActive = TRUE;
  filter.m_wSeconds = 77;
  DWORD dwOdd = 0x3F9E0419;  // a rate no decimal text gives back exactly
  // Copying the bytes sets the exact bit pattern; an assignment would convert the integer to a
  // float of that numeric value.
  std::memcpy(&filter.m_fFrameRate, &dwOdd, 4);
  const Bytes bytes = StoredFor(p.get(), filter);
  Lay expected;
  Tag(Tag(expected, 6500, 1), 6500, 1).s(u"Cam").s(u"a.avi").s(u"").dw(1000).dw(100).dw(500).dw(1000).dw(0).w(0).w(0);
  // m_bIsHWSrc is the eighth flag, so seven zeros come before its 1 and the frame rate follows
  // directly. The later 1 is m_bIsTimeActive, the last flag before the drop limit of 10 and the 77
  // seconds.
  for (int i = 0; i < 7; ++i) expected.dw(0);
  expected.dw(1).dw(dwOdd).dw(0).dw(0).w(5).dw(0).dw(0).dw(1).w(10).w(77);
  EXPECT_EQ(bytes, Bytes(expected));
  CVideoFilter read;
  LoadFor(p.get(), read, bytes);
  DWORD dwRead;
  std::memcpy(&dwRead, &read.m_fFrameRate, 4);
  // Comparing the bit patterns as integers makes a change in a single bit fail the test.
  EXPECT_EQ(dwRead, dwOdd);
  EXPECT_EQ(StoredFor(p.get(), read), bytes);
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    CVideoFilter cut;
    ExpectArchiveException([&] { LoadFor(p.get(), cut, Bytes(bytes.begin(), bytes.begin() + n)); });
  }
  EXPECT_FALSE(read.Input(nullptr, nullptr));
}

TEST_F(PicFiltersTest, AVideoFilterCopyTakesTheOtherProjectAndItsPropertiesReachTheFields) {
  auto a = Projekt("VA");
  auto b = Projekt("VB");
  // The copy starts out with project b, so finding a afterwards shows that the assignment replaces
  // the project too.
  CVideoFilter source(a.get()), copy(b.get());
  source.m_dwZoom = 250;
  source.m_wMaxDrop = 3;
  copy = source;
  EXPECT_EQ(copy.GetProjekt(), a.get());
  EXPECT_EQ(copy.m_dwZoom, 250u);
  EXPECT_EQ(copy.m_wMaxDrop, 3);
  // The names stand in the order in which the entries are added. Dummy is not added by
  // CVideoFilter itself; the 27 entries of its InitPropEntries come after it. A new property has
  // to be inserted here at the same place.
  const char16_t* names[] = {u"Dummy",       u"Picture",    u"AVIFile",    u"SaveAVI",    u"Speed",
                             u"Zoom",        u"Freq",       u"Volume",     u"WndStyle",   u"DrvIndex",
                             u"Extension",   u"IsAutoRec",  u"IsWithMenu", u"IsWithPlay", u"IsAutosize",
                             u"IsVideoMid",  u"IsAutostart", u"IsRestart", u"IsHWSrc",    u"FrameRate",
                             u"IsAudio",     u"IsDosBuffer", u"VideoBuf",  u"IsDisableSmartDrv",
                             u"IsAutoName",  u"IsTimeActive", u"MaxDrop",  u"Seconds"};
  CPropEntryList* pList = copy.GetPropList();
  ASSERT_NE(pList, nullptr);
  // This has to stop the test on a mismatch, since the loop below would otherwise index names past
  // its end.
  ASSERT_EQ(pList->GetCount(), static_cast<INT_PTR>(std::size(names)));
  int i = 0;
  for (POSITION pos = pList->GetHeadPosition(); pos != nullptr; ++i)
    EXPECT_EQ(pList->GetNext(pos)->GetName(), CString(names[i]));
}

TEST(PicTimeFilterKinds, TheSixKindsHaveTextsAndEveryOtherKindIsNoTimeFilter) {
  struct Fall {
    WORD wKind;
    bool bText;
    const char16_t* pszText;
    WORD wNormalized;
  };
  // Kind 24 has no text and counts as 25 here, just like the unknown values 0 and 99.
  const Fall faelle[] = {
      {25, true, u"No time filter", 25},
      {12, true, u"Absolute tim period", 12},
      {10, true, u"Relative period of time", 10},
      {14, true, u"Starting at HH:MM:SS", 14},
      {20, true, u"Starting on day at HH:MM:SS", 20},
      {22, true, u"Starting on day, month at HH:MM:SS", 22},
      {24, false, u"", 25},
      {0, false, u"", 25},
      {99, false, u"", 25},
  };
  for (const Fall& fall : faelle) {
    CString text = u"unchanged";
    EXPECT_EQ(CPicTimeFilter::GetKindText(fall.wKind, text), fall.bText) << fall.wKind;
    // When no text is found only the return value matters; what the string then holds is left
    // open.
    if (fall.bText) {
      EXPECT_EQ(text, CString(fall.pszText)) << fall.wKind;
    }
    QV_CZeitFilter filter;
    filter.m_wTimeFormat = fall.wKind;
    EXPECT_EQ(CPicTimeFilter::NormalizedKind(filter), fall.wNormalized) << fall.wKind;
  }
}

TEST(PicTimeFilterKinds, TheTransferCarriesThePeriodAndClearsTheBoxButKeepsTheLengthSign) {
  // Taken before the transfers and compared further down with the end of a relative period.
  const LONGLONG now = CTime::GetCurrentTime().GetTime();
  struct Fall {
    WORD wKind;
    DWORD dwTime1, dwTime2;
    WORD wKindOut;
    DWORD dwTime1Out, dwTime2Out;
  };
  // Each row gives a source period and what has to arrive. In the first, kind 10 keeps its 7200
  // while the 55 is dropped, because only kind 12 uses the second time. A kind outside the six
  // arrives as 25 with both times 0.
  const Fall faelle[] = {
      {10, 7200, 55, 10, 7200, 0},         // the span stays
      {12, 1000, 2000, 12, 1000, 2000},    // both bounds
      {14, 3600, 9, 14, 3600, 0},          // template time only
      {20, 86400, 9, 20, 86400, 0},
      {22, 99, 9, 22, 99, 0},
      {25, 5, 6, 25, 0, 0},
      {24, 777, 0, 25, 0, 0},              // a box period is none here
      {3, 10, 20, 25, 0, 0},
  };
  for (const Fall& fall : faelle) {
    QV_CZeitFilter source, destination;
    source.m_wTimeFormat = fall.wKind;
    source.m_dwARVTime1 = fall.dwTime1;
    source.m_dwARVTime2 = fall.dwTime2;
    // The destination starts with nonzero box fields, so that clearing them can be seen. m_wAddLen
    // is set as well, but has to survive.
    destination.m_wOptions = 1;
    destination.m_wBoxType = 2;
    destination.m_dwLength = 3;
    destination.m_dwOffset = 4;
    destination.m_wAddLen = 1;
    EXPECT_TRUE(CPicTimeFilter::TransferZeitFilter(source, destination)) << fall.wKind;
    EXPECT_EQ(destination.m_wTimeFormat, fall.wKindOut) << fall.wKind;
    EXPECT_EQ(destination.m_dwARVTime1, fall.dwTime1Out) << fall.wKind;
    EXPECT_EQ(destination.m_dwARVTime2, fall.dwTime2Out) << fall.wKind;
    // None of the four can be negative, so a sum of 0 means that each was cleared from its 1, 2, 3
    // or 4.
    EXPECT_EQ(destination.m_wOptions + destination.m_wBoxType + destination.m_dwLength + destination.m_dwOffset, 0u);
    EXPECT_EQ(destination.m_wAddLen, 1);
  }
  // A new period is relative, so 600 is read as a span of 600 seconds that ends now.
  QV_CZeitFilter relative;
  relative.m_dwARVTime1 = 600;
  WORD wKind;
  LONGLONG from, to;
  CPicTimeFilter::ReadZeitFilter(relative, wKind, from, to);
  EXPECT_EQ(to - from, 600);
  // The margin of 60 seconds allows for the time that passes since now was taken.
  EXPECT_LE(std::abs(to - now), 60);
  QV_CZeitFilter unknown;
  unknown.m_dwARVTime1 = 5;
  // Kind 24 is refused with FALSE and the times 1 and 2 are not written, so the 5 stays. The kind
  // itself is set to 24 all the same.
  EXPECT_FALSE(CPicTimeFilter::WriteZeitFilter(unknown, 24, 1, 2));
  EXPECT_EQ(unknown.m_dwARVTime1, 5u);
  EXPECT_EQ(unknown.m_wTimeFormat, 24);
}

TEST_F(PicFiltersTest, TakingOverKeepsTheSixKindsAndFromItselfChangesNothing) {
  auto p = Projekt("TO");
  CPicAmlFilter filter(p.get());
  filter.SetVarFilter(u"Own*");
  // Source and destination are the same object, so nothing may be reset before it has been read.
  EXPECT_TRUE(filter.TakeOverListFilter(filter));
  EXPECT_EQ(filter.GetVarFilter(), CString(u"Own*"));
  QV_CAmlFilter other(p.get());
  other.SetVarFilter(u"Tank*");
  // A box period is not one of the six kinds, so the take-over has to turn it into kNone and clear
  // the box type, while the name filter still comes across.
  other.GetTimeFilter().m_wTimeFormat = QV_CZeitFilter::kBox;
  other.GetTimeFilter().m_wBoxType = 3;
  EXPECT_TRUE(filter.TakeOverListFilter(other));
  EXPECT_EQ(filter.GetVarFilter(), CString(u"Tank*"));
  EXPECT_EQ(filter.GetTimeFilter().m_wTimeFormat, QV_CZeitFilter::kNone);
  EXPECT_EQ(filter.GetTimeFilter().m_wBoxType, 0);
  CPicTimeFilter time;
  time.GetZeitFilter().m_dwARVTime1 = 120;
  // The filter stands at kNone by now, so finding kRelative shows that the kind is taken over
  // together with the time.
  EXPECT_TRUE(filter.TakeOverTimeFilter(time.GetZeitFilter()));
  EXPECT_EQ(filter.GetTimeFilter().m_wTimeFormat, QV_CZeitFilter::kRelative);
  EXPECT_EQ(filter.GetTimeFilter().m_dwARVTime1, 120u);
}

// The list filter's side of the exchange with the filter screens: a screen time filter's
// period replaces its own whole; its period goes to a screen time filter through the transfer
// (a box period is none of those screens' kinds: no time filter); a screen list filter takes it over with its period.
TEST_F(PicFiltersTest, AListFilterTakesAndPassesPeriodsAndHandsItselfToAScreenListFilter) {
  auto p = Projekt("EX");
  QV_CAmlFilter list(p.get());
  CPicTimeFilter time;
  time.GetZeitFilter().m_wTimeFormat = QV_CZeitFilter::kBox;
  time.GetZeitFilter().m_wBoxType = 3;
  EXPECT_TRUE(list.TakeTimeFilter(time));
  EXPECT_EQ(list.GetTimeFilter().m_wTimeFormat, QV_CZeitFilter::kBox);
  EXPECT_EQ(list.GetTimeFilter().m_wBoxType, 3);
  list.PassTimeTo(time);
  EXPECT_EQ(time.GetZeitFilter().m_wTimeFormat, QV_CZeitFilter::kNone);

  // Replaces the box period by a new relative one, which is a kind that the transfer passes on
  // unchanged.
  list.GetTimeFilter() = QV_CZeitFilter();
  list.GetTimeFilter().m_dwARVTime1 = 600;
  EXPECT_TRUE(list.PassTimeTo(time));
  EXPECT_EQ(time.GetZeitFilter().m_wTimeFormat, QV_CZeitFilter::kRelative);
  EXPECT_EQ(time.GetZeitFilter().m_dwARVTime1, 600u);

  list.SetVarFilter(u"Pump*");
  CPicAmlFilter screen(p.get());
  // The 600 seconds set above have to arrive along with the name filter.
  EXPECT_TRUE(list.PassTo(screen));
  EXPECT_EQ(screen.GetVarFilter(), CString(u"Pump*"));
  EXPECT_EQ(screen.GetTimeFilter().m_dwARVTime1, 600u);
}

TEST_F(PicFiltersTest, CopiesTakeTheRelatedScreensAndTheNodesHandOutTheSubObjects) {
  auto p = Projekt("CP");
  CPicTimeFilter filter;
  filter.SetProjekt(p.get());
  filter.GetRelatedPictures().AddRelatedPicture(u"R");
  filter.GetZeitFilter().m_dwARVTime1 = 42;
  CPicTimeFilter copy(filter);
  EXPECT_EQ(copy.GetProjekt(), p.get());
  EXPECT_EQ(copy.GetRelatedPictures().GetCount(), 1);
  EXPECT_EQ(copy.GetRelatedPictures().GetProjekt(), p.get());
  EXPECT_EQ(copy.GetZeitFilter().m_dwARVTime1, 42u);
  // Assigning the object to itself must neither empty nor double its related screens.
  copy.Assign(&copy);
  EXPECT_EQ(copy.GetRelatedPictures().GetCount(), 1);
  // Both nodes stand for exactly one sub-object: index -1 asks for the count and 0 for the object.
  // The setter hands back that same object, unlike the node inside the related screens, which
  // appends a new item on each call.
  for (const char16_t* pszNode : {u"RelPics", u"TimeFilter"}) {
    auto* pEntry = dynamic_cast<CPropEntryZT_KNOTEN*>(filter.FindPropByName(pszNode));
    ASSERT_NE(pEntry, nullptr);
    DWORD dwCount = 0;
    CPropBase* pSub = nullptr;
    pEntry->CallNodeGetter(&filter, -1, dwCount, pSub, nullptr);
    EXPECT_EQ(dwCount, 1u);
    pEntry->CallNodeGetter(&filter, 0, dwCount, pSub, nullptr);
    CPropBase* pSet = nullptr;
    EXPECT_EQ(pEntry->CallNodeSetter(&filter, 0, dwCount, pSet), PROP_OK);
    EXPECT_EQ(pSet, pSub);
  }
  CPicCelFilter cel(p.get());
  cel.GetRelatedPictures().AddRelatedPicture(u"E");
  // Created without a project, so the one found in its related screens has to come from the
  // assignment.
  CPicCelFilter celCopy;
  celCopy.Assign(&cel);
  EXPECT_EQ(celCopy.GetRelatedPictures().GetCount(), 1);
  EXPECT_EQ(celCopy.GetRelatedPictures().GetProjekt(), p.get());
  EXPECT_NE(cel.FindPropByName(u"RelPics"), nullptr);
}
