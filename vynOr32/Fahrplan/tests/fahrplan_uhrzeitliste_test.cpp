// The list of switching times: its record, the reduction of absolute times after loading,
// look-ups, copies and the sort by time.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "vynor/Fahrplan/FPUhrzeitListe.h"

using archive_bytes::Lay;

namespace {

// Fills lists with a few switching times and checks how the list loads, finds, copies and sorts
// them. Identifiers serve as marks, so the order after a sort can be compared as a row of numbers.
// The GUID is fixed and is set by hand on the times to be written, which makes their bytes
// predictable.
const GUID kGuid = {0xA1A2A3A4, 0xB1B2, 0xC1C2, {1, 2, 3, 4, 5, 6, 7, 8}};

// A version-5 switching time of the given kind at the given second count.
Lay TimeBytes(DWORD dwId, WORD wType, DWORD dwTime) {
  // The zero behind the GUID and the null partner make this a time without a pair.
  return Lay().w(5).dw(dwId).w(0).b(0).b(0).dw(dwTime).w(wType).w(0xFFFF).dw(0).dw(0).w(0).dw(0)
      .raw(&kGuid, sizeof kGuid).dw(0).raw(&GUID_NULL, sizeof GUID_NULL).w(0);
}

CFPUhrzeit* NewTime(DWORD dwId, LONGLONG seconds) { return new CFPUhrzeit(nullptr, dwId, CLTime(seconds, 0)); }

TEST(FpmUhrzeitListe, RecordIsTheObjectListAndLoadingReducesAbsoluteTimes) {
  // 19000 whole days are 1641600000 seconds, which fits a DWORD. With 21600 added, the time is
  // 06:00 of some date, and the remainder by 86400 is 21600 again.
  const DWORD dwDay = 86400 * 19000;
  // The first element brings its class name. The second refers back to that class with the tag
  // 0x8001, as CArchive does for a class it has already seen.
  const Bytes bytes = Lay().w(0).w(2).newClass("CFPUhrzeit").bytes(TimeBytes(1, 149, dwDay + 21600))
                          .w(0x8001).bytes(TimeBytes(2, 150, dwDay + 60)).w(0);
  CFPUhrzeitListe list;
  Loaded(bytes, [&](CArchive& ar) { list.Serialize(ar); });
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.FindById(1)->Time.GetTime(), 21600);       // absolute: its time of day
  EXPECT_EQ(list.FindById(2)->Time.GetTime(), dwDay + 60);  // relative: as stored

  CFPUhrzeitListe written;
  written.Append(NewTime(1, dwDay + 21600));
  static_cast<CFPUhrzeit*>(written.GetHead())->Guid = kGuid;
  auto* pRelative = NewTime(2, dwDay + 60);
  pRelative->Type = CFPUhrzeit::kRelative;
  pRelative->Guid = kGuid;
  written.Append(pRelative);
  // The absolute time is written with its full date, so the reduction belongs to loading and not
  // to storing.
  EXPECT_EQ(Stored([&](CArchive& ar) { written.Serialize(ar); }), bytes);
}

TEST(FpmUhrzeitListe, LookUpsAndFreeTimes) {
  CFPUhrzeitListe list;
  list.Append(NewTime(1, 3600));
  list.Append(NewTime(2, 7200));
  EXPECT_EQ(list.FindByTime(CLTime(7200, 0))->Id, 2u);
  EXPECT_EQ(list.FindByTime(CLTime(100, 0)), nullptr);
  EXPECT_EQ(list.FindById(3), nullptr);
  // The identifier names the entry to leave out of the check: 3600 belongs to time 1, so it is
  // taken for time 2.
  EXPECT_FALSE(list.IsTimeFree(CLTime(3600, 0), 2));
  EXPECT_TRUE(list.IsTimeFree(CLTime(3600, 0), 1));  // its own time
  // No entry has this identifier, so the whole list counts.
  EXPECT_TRUE(list.IsTimeFree(CLTime(5400, 0), 0xFFFFFFFF));
}

TEST(FpmUhrzeitListe, PointerListsLeaveTheTimesToTheirOwner) {
  CFPUhrzeitListe own(CFPUhrzeitListe::kOwning);
  own.Append(NewTime(1, 3600));
  {
    // The inner block ends the life of the pointer list while the owner is still in use. If it
    // deleted its entries, the access below would hit freed memory.
    CFPUhrzeitListe pointers(CFPUhrzeitListe::kPointers);
    pointers.CopyFrom(own);
    EXPECT_EQ(pointers.GetHead(), own.GetHead());
  }
  EXPECT_EQ(own.FindById(1)->Time.GetTime(), 3600);  // still alive

  CFPUhrzeitListe copy(CFPUhrzeitListe::kOwning);
  // An owning list has to clone. With shared pointers both lists would delete the same time at the
  // end of the test.
  copy.CopyFrom(own);
  ASSERT_NE(copy.GetHead(), own.GetHead());
  EXPECT_EQ(copy.FindById(1)->Time.GetTime(), 3600);
}

TEST(FpmUhrzeitListe, SortIsStableByTimeInEitherDirection) {
  CFPUhrzeitListe list;
  list.Append(NewTime(1, 300));
  list.Append(NewTime(2, 100));
  list.Append(NewTime(3, 300));
  list.Append(NewTime(4, 200));
  const auto order = [&] {
    std::vector<DWORD> ids;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) ids.push_back(list.GetNextTime(pos)->Id);
    return ids;
  };
  list.SortByTime(FALSE);
  EXPECT_EQ(order(), (std::vector<DWORD>{2, 4, 1, 3}));
  // Times 1 and 3 are equal at 300 and keep their order of entry here too, so descending is not
  // the ascending result read backwards, which would be 3, 1, 4, 2.
  list.SortByTime(TRUE);
  EXPECT_EQ(order(), (std::vector<DWORD>{1, 3, 4, 2}));
}

TEST(FpmUhrzeitListe, SortKindOneOrdersByTypeThenTimeOrEventText) {
  // Absolute 1 (300 s) and 3 (100 s); relative 2 ("B"), 4 ("A") and 5 ("B").
  const struct {
    int nKind;
    BOOL bDescending;
    // Kind 1 puts absolute times first, sorted by time, then relative ones by text: 3 (100), 1
    // (300), 4 ("A"), 2 and 5 ("B"). Descending turns both keys round but leaves the equal 2 and 5
    // in place. Kinds 2 and 3 go by time alone, and kind 0 changes nothing.
    std::vector<DWORD> order;
  } cases[] = {
      {1, FALSE, {3, 1, 4, 2, 5}},
      {1, TRUE, {2, 5, 4, 1, 3}},
      {2, FALSE, {2, 4, 5, 3, 1}},
      {3, TRUE, {1, 3, 2, 4, 5}},
      {0, FALSE, {1, 2, 3, 4, 5}},
  };
  for (const auto& c : cases) {
    CFPUhrzeitListe list;
    for (DWORD dwId = 1; dwId <= 5; ++dwId) {
      CFPUhrzeit* pTime = NewTime(dwId, dwId == 1 ? 300 : dwId == 3 ? 100 : 0);
      pTime->Type = dwId == 1 || dwId == 3 ? CFPUhrzeit::kAbsolute : CFPUhrzeit::kRelative;
      pTime->EventId = static_cast<WORD>(dwId == 4 ? 1 : 2);
      list.Append(pTime);
    }
    int nAsked = 0;
    // The text comes from the caller, so the sort fetches it ahead of the comparisons: five calls
    // for five entries, the absolute ones included.
    list.Sort(c.nKind, c.bDescending, [&nAsked](const CFPUhrzeit& time) {
      ++nAsked;
      return CString(time.GetEventId() == 1 ? u"A" : u"B");
    });
    std::vector<DWORD> ids;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) ids.push_back(list.GetNextTime(pos)->Id);
    EXPECT_EQ(ids, c.order) << c.nKind << " " << c.bDescending;
    EXPECT_EQ(nAsked, c.nKind == 1 ? 5 : 0) << "each text once";
  }
}

}  // namespace
