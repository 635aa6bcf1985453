// "zaehlvw.cmp": its groups byte by byte in the current and the older form, damaged files, and
// the rules of adding a group (numbering, schedule, window length, cycle 0).
#include <gtest/gtest.h>

#include "ZaehlerTesting.h"

using namespace zaehler_test;
using qvtest::ErrorLogCapture;

namespace {

// 2024-01-01 10:30:00 UTC.
constexpr LONGLONG kHalfPastTen = 1704105000;

// Gives each test a project in a temporary root and an empty map beside it. Files are written and
// read back directly on disk, so the tests check the bytes and not just a round trip through the
// same code.
class ZaehlFile : public ::testing::Test {
 protected:
  ZaehlFile() : m_projekt(MakeProject(m_root)), m_map(m_projekt.get()) {}

  std::string Path() const { return m_root.File(RTRoot::Demo(), "zaehlvw.cmp"); }
  void Write(const Bytes& content) { WriteFile(Path(), Lay().bytes(FileHeader()).bytes(content)); }
  // Drops the 64 bytes of the file header, four DWORDs and 48 further bytes. A shorter file gives
  // an empty result, because begin() + 64 would otherwise run past the end.
  Bytes Content() const {
    const Bytes written = ReadFile(Path());
    return written.size() < 64 ? Bytes{} : Bytes(written.begin() + 64, written.end());
  }
  // The tests hand the raw pointer to AddGroup and never delete it themselves.
  CZWRema* NewGroup(DWORD dwNumber, DWORD dwCycle = 3600) {
    auto* pGroup = new CZWRema(m_projekt.get());
    pGroup->GetData().m_dwNumber = dwNumber;
    pGroup->GetData().m_dwCycleTime = dwCycle;
    return pGroup;
  }

  // The order of these members matters: the project needs the root and the map needs the project,
  // and they are destroyed in reverse.
  RTRoot m_root;
  RTRoot::ProjektRT m_projekt;
  CZWRemaMap m_map;
};

// Each value differs from the default in Group, so a field that is skipped while reading shows up
// as a failed comparison. ExpectFull and OldRecord repeat some of these values as literals and
// have to change with them.
Group Full() {
  Group g;
  g.dwNumber = 4;
  g.name = u"Energy";
  g.dwCycle = 900;
  g.byInputAbs = 1;
  g.byOutputAbs = 0;
  g.byOutputRel = 1;
  g.dwMaxCount = 99999;
  g.dwQuery = 11;
  g.dwTimeout = 60;
  g.nNA = 1;
  g.nOV = 1;
  g.dwTariff = 12;
  g.dwTrigger = 13;
  g.byReserved = 1;
  g.dwOffset = 7;
  return g;
}

void ExpectFull(const CZwRemaData& d) {
  EXPECT_EQ(d.m_dwNumber, 4u);
  EXPECT_EQ(projekt_test::Utf8(d.m_strName), "Energy");
  EXPECT_EQ(d.m_dwCycleTime, 900u);
  EXPECT_TRUE(d.m_bInputAbs);
  EXPECT_FALSE(d.m_bOutputAbs);
  EXPECT_TRUE(d.m_bOutputRel);
  EXPECT_EQ(d.m_dwMaxCount, 99999u);
  EXPECT_EQ(d.m_QueryPV.GetId(), 11u);
  EXPECT_EQ(d.m_dwTimeout, 60u);
  EXPECT_EQ(d.m_nNAHandling, 1);
  EXPECT_EQ(d.m_nOVHandling, 1);
  EXPECT_EQ(d.m_TariffPV.GetId(), 12u);
  EXPECT_EQ(d.m_TriggerPV.GetId(), 13u);
  EXPECT_TRUE(d.m_bReserved);
  EXPECT_EQ(d.m_dwOffset, 7u);
}

// The older form of 4-byte fields and bare ids, behind the tag given.
Bytes OldRecord(const Bytes& tag, bool bOffset) {
  const Group g = Full();
  Lay lay;
  // The literals 1, 0, 1 are the three flags of Full(), here four bytes wide instead of one.
  lay.bytes(tag).dw(g.dwNumber).s(g.name).dw(g.dwCycle).dw(1).dw(0).dw(1).dw(g.dwMaxCount).dw(g.dwQuery);
  // The two ones after the timeout are the NA and OV handling, the last one is the reserved flag.
  lay.dw(g.dwTimeout).dw(1).dw(1).dw(g.dwTariff).dw(g.dwTrigger).dw(1);
  if (bOffset) lay.dw(g.dwOffset);
  return lay;
}

}  // namespace

TEST_F(ZaehlFile, GroupsAreReadAndWrittenByteForByte) {
  Group second;
  second.dwNumber = 9;
  second.name = u"Water";
  // The second object refers back to the class by 0x8001, since an MFC archive writes a class name
  // only at its first object.
  const Bytes content =
      MapContent(2, Lay().bytes(FirstGroup(GroupRecord(Full()))).bytes(LaterGroup(GroupRecord(second))));
  Write(content);
  ASSERT_TRUE(m_map.Load(FALSE));
  ASSERT_EQ(m_map.GetCount(), 2);
  ExpectFull(m_map.FindByNumber(4)->GetData());
  // The file holds only ids, so the project of a link has to be set while loading.
  EXPECT_EQ(m_map.FindByNumber(4)->GetData().m_QueryPV.GetProjekt(), m_projekt.get());
  EXPECT_EQ(m_map.FindNumberByName(u"Water"), 9u);
  EXPECT_EQ(m_map.GetAt(0)->GetData().m_dwNumber, 4u);
  EXPECT_EQ(m_map.GetAt(1)->GetData().m_dwNumber, 9u);

  // TRUE stores the map to the same file, FALSE loads it. The groups must come out in their old
  // order for the bytes to match.
  ASSERT_TRUE(m_map.Load(TRUE));
  EXPECT_EQ(Content(), content);
}

TEST_F(ZaehlFile, OlderGroupsHoldFourByteFieldsAndTheOffsetFrom0Point2) {
  struct Fall {
    const char* what;
    Bytes tag;
    bool bOffset;
    DWORD dwOffset;
  };
  // A tag is either a project version with a sub-version or, in the oldest files, a single small
  // word. Only 0.1 lacks the offset, and its group then keeps the default 20.
  const Fall faelle[] = {
      {"6000.2", Lay().w(6000).w(2), true, 7},
      {"5600.7", Lay().w(5600).w(7), true, 7},
      {"0.2", Lay().w(2), true, 7},
      {"0.1: no offset", Lay().w(1), false, 20},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.what);
    Write(MapContent(1, FirstGroup(OldRecord(fall.tag, fall.bOffset))));
    ASSERT_TRUE(m_map.Load(FALSE));
    ASSERT_EQ(m_map.GetCount(), 1);
    const CZwRemaData& d = m_map.GetAt(0)->GetData();
    EXPECT_EQ(d.m_dwNumber, 4u);
    EXPECT_TRUE(d.m_bInputAbs);
    EXPECT_FALSE(d.m_bOutputAbs);
    EXPECT_TRUE(d.m_bOutputRel);
    EXPECT_EQ(d.m_QueryPV.GetId(), 11u);
    EXPECT_EQ(d.m_QueryPV.GetProjekt(), m_projekt.get());
    EXPECT_EQ(d.m_TriggerPV.GetId(), 13u);
    EXPECT_EQ(d.m_nNAHandling, 1);
    EXPECT_TRUE(d.m_bReserved);
    EXPECT_EQ(d.m_dwOffset, fall.dwOffset);
    // Written back in the current form.
    ASSERT_TRUE(m_map.Load(TRUE));
    // The expected bytes carry the offset explicitly even for 0.1, where 20 came from the default
    // and not from the file.
    Group g = Full();
    g.dwOffset = fall.dwOffset;
    EXPECT_EQ(Content(), MapContent(1, FirstGroup(GroupRecord(g))));
  }
}

TEST_F(ZaehlFile, AConfigurationOlderThan6000Point1KeepsItsDefaults) {
  // The outer tag is the current 6500.3, but the inner one is 5600.0 instead of 6500.1, and no
  // field follows it. Reading any field here would run past the end of the file.
  Write(MapContent(1, Lay().newClass("CZWRema").w(6500).w(3).w(5600).w(0)));
  ASSERT_TRUE(m_map.Load(FALSE));
  ASSERT_EQ(m_map.GetCount(), 1);
  const CZwRemaData& d = m_map.GetAt(0)->GetData();
  EXPECT_EQ(d.m_dwNumber, 1u);  // numbered when added
  EXPECT_EQ(d.m_dwCycleTime, 3600u);
  EXPECT_EQ(d.m_dwMaxCount, 65535u);
  EXPECT_TRUE(d.m_bOutputAbs);
  EXPECT_EQ(d.m_dwTimeout, 255u);
  EXPECT_EQ(d.m_dwOffset, 20u);
}

TEST_F(ZaehlFile, ADamagedFileIsDiscardedWholeWithOneLineNamingIt) {
  const Bytes good = MapContent(2, Lay().bytes(FirstGroup(GroupRecord(Full()))).bytes(LaterGroup(GroupRecord({}))));
  std::vector<Bytes> damaged;
  // Cuts the content after every possible byte count from 0 to one less than the full size, so the
  // end falls once inside or before each field.
  for (size_t n = 0; n < good.size(); ++n) damaged.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
  // These counts promise far more objects than follow. The load has to fail at the end of the data
  // and not rely on the count.
  damaged.push_back(MapContent(0xFFFFFFFF, {}));
  damaged.push_back(MapContent(1000000, FirstGroup(GroupRecord({}))));
  // A name longer than the file.
  damaged.push_back(MapContent(1, Lay().newClass("CZWRema").w(6500).w(3).w(6500).w(1).dw(1).b(0xFF).w(0xFFFE).b(200)));
  // An object of another class.
  damaged.push_back(MapContent(1, Lay().newClass("CProjektVariable").bytes(Lay().w(6500).w(3).b(0).dw(1))));
  for (size_t i = 0; i < damaged.size(); ++i) {
    // A good load comes first in every round. Only then does a count of 0 show that the failed
    // load emptied the map.
    Write(good);
    ASSERT_TRUE(m_map.Load(FALSE));
    Write(damaged[i]);
    // The capture starts after the good load, so the one expected line belongs to the damaged
    // file.
    ErrorLogCapture log;
    EXPECT_FALSE(m_map.Load(FALSE)) << i;
    EXPECT_EQ(m_map.GetCount(), 0) << i;
    EXPECT_EQ(m_map.FindByNumber(4), nullptr) << i;
    const std::vector<std::string> lines = log.Field(49);
    ASSERT_EQ(lines.size(), 1u) << i;
    EXPECT_NE(lines[0].find("zaehlvw.cmp"), std::string::npos) << lines[0];
  }
}

// Unlike a damaged file, a missing one returns FALSE without emptying the map.
TEST_F(ZaehlFile, AMissingFileLeavesTheGroupsAsTheyWere) {
  Write(MapContent(1, FirstGroup(GroupRecord(Full()))));
  ASSERT_TRUE(m_map.Load(FALSE));
  std::filesystem::remove(Path());
  EXPECT_FALSE(m_map.Load(FALSE));
  EXPECT_EQ(m_map.GetCount(), 1);
}

TEST_F(ZaehlFile, AGroupWithCycleZeroIsRefusedAndLogged) {
  Group zero = Full();
  zero.dwCycle = 0;
  Group other;
  other.dwNumber = 2;
  ErrorLogCapture log;
  Write(MapContent(2, Lay().bytes(FirstGroup(GroupRecord(zero))).bytes(LaterGroup(GroupRecord(other)))));
  // One refused group does not fail the load: it is left out, named in the log, and the next one
  // is still read.
  EXPECT_TRUE(m_map.Load(FALSE));
  EXPECT_EQ(m_map.GetCount(), 1);
  EXPECT_EQ(m_map.FindByNumber(4), nullptr);
  const std::vector<std::string> lines = log.Field(49);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Energy"), std::string::npos) << lines[0];
  // The same rule holds when a group is added directly. The log lines were fetched before this
  // call, so it does not disturb their count.
  EXPECT_FALSE(m_map.AddGroup(NewGroup(5, 0), kHalfPastTen));
  EXPECT_EQ(m_map.FindByNumber(5), nullptr);
}

TEST_F(ZaehlFile, AddingNumbersSchedulesAndClampsTheWindow) {
  // Number 0: one above the largest, 1 in an empty container.
  ASSERT_TRUE(m_map.AddGroup(NewGroup(0), kHalfPastTen));
  EXPECT_EQ(m_map.GetAt(0)->GetData().m_dwNumber, 1u);
  m_map.RemoveAll();
  ASSERT_TRUE(m_map.AddGroup(NewGroup(3), kHalfPastTen));
  ASSERT_TRUE(m_map.AddGroup(NewGroup(7), kHalfPastTen));
  ASSERT_TRUE(m_map.AddGroup(NewGroup(0), kHalfPastTen));
  // The largest number present is 7, so the new group gets 8. The gap at 4 is not filled.
  EXPECT_EQ(m_map.GetAt(2)->GetData().m_dwNumber, 8u);

  // A cycle of an hour with offset 20 loaded at 10:30:00: last query 10:00:20.
  EXPECT_EQ(m_map.FindByNumber(3)->GetNextQueryTime(), static_cast<DWORD>(kHalfPastTen - 1800 + 20));
  // The window is never longer than the cycle.
  CZWRema* pLong = NewGroup(9, 3600);
  // A window of 4000 seconds would still be open when the next cycle starts at 3600, so it is cut
  // to 3600.
  pLong->GetData().m_dwTimeout = 4000;
  ASSERT_TRUE(m_map.AddGroup(pLong, kHalfPastTen));
  EXPECT_EQ(pLong->GetData().m_dwTimeout, 3600u);

  // The same number replaces the group.
  CZWRema* pNew = NewGroup(3, 60);
  ASSERT_TRUE(m_map.AddGroup(pNew, kHalfPastTen));
  EXPECT_EQ(m_map.FindByNumber(3), pNew);
  // Numbers 3, 7, 8 and 9 remain, as the second group 3 took the place of the first. Valid
  // positions are thus 0 to 3, and both neighbours give null.
  EXPECT_EQ(m_map.GetCount(), 4);
  EXPECT_EQ(m_map.GetAt(-1), nullptr);
  EXPECT_EQ(m_map.GetAt(4), nullptr);
}

TEST_F(ZaehlFile, NamesAreCopiedWithinTheBuffer) {
  CZWRema* pGroup = NewGroup(2);
  pGroup->GetData().m_strName = u"Electricity";
  ASSERT_TRUE(m_map.AddGroup(pGroup, kHalfPastTen));
  // The buffer has six characters but the call is told five. Four of the name and the terminator
  // fit, and the sixth must stay u'x' to show that nothing is written beyond the stated size.
  char16_t buffer[6] = {u'x', u'x', u'x', u'x', u'x', u'x'};
  ASSERT_TRUE(m_map.GetNameByNumber(2, buffer, 5));
  EXPECT_EQ(std::u16string(buffer), u"Elec");
  EXPECT_EQ(buffer[5], u'x');
  char16_t full[32] = {};
  ASSERT_TRUE(m_map.GetNameByNumber(2, full, 32));
  EXPECT_EQ(std::u16string(full), u"Electricity");
  EXPECT_FALSE(m_map.GetNameByNumber(3, full, 32));
  // With size 0 there is no room even for the terminator, so the call fails.
  EXPECT_FALSE(m_map.GetNameByNumber(2, full, 0));
  EXPECT_EQ(m_map.FindNumberByName(u"Electricity"), 2u);
  // Names are compared with their case, and 0 means not found. That fits the numbering, which
  // starts at 1.
  EXPECT_EQ(m_map.FindNumberByName(u"electricity"), 0u);
}

TEST_F(ZaehlFile, AReloadTakesTheScheduleOfTheOldGroups) {
  ASSERT_TRUE(m_map.AddGroup(NewGroup(3), kHalfPastTen));
  // A value no schedule would produce, so finding it in the fresh map proves it was copied.
  m_map.FindByNumber(3)->SetNextQueryTime(12345);
  CZWRemaMap fresh(m_projekt.get());
  // Added two hours later, at 12:30:00, these groups start with a schedule of their own at
  // 12:00:20. CopyState matches by number: group 3 takes over the old time, group 4 has no
  // counterpart and keeps 12:00:20.
  ASSERT_TRUE(fresh.AddGroup(NewGroup(3), kHalfPastTen + 7200));
  ASSERT_TRUE(fresh.AddGroup(NewGroup(4), kHalfPastTen + 7200));
  fresh.CopyState(m_map);
  EXPECT_EQ(fresh.FindByNumber(3)->GetNextQueryTime(), 12345u);
  EXPECT_EQ(fresh.FindByNumber(4)->GetNextQueryTime(), static_cast<DWORD>(kHalfPastTen + 7200 - 1800 + 20));
  // Without a map to compare with, the groups count as changed. Copying the stamp makes both maps
  // equal in this respect, although fresh holds one group more.
  EXPECT_TRUE(fresh.IsChanged(nullptr));
  fresh.CopyStamp(m_map);
  EXPECT_FALSE(fresh.IsChanged(&m_map));
}
