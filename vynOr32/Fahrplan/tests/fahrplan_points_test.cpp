// Resolved switching points: the point's record, and the merge, sort and range removal of a
// schedule's point lists.
#include <gtest/gtest.h>

#include <vector>

#include "ArchiveBytes.h"
#include "vynor/Fahrplan/FPSwUhrzeit.h"

using archive_bytes::Lay;

namespace {

// A point of switching time `id` on line `line`, due at `due`, labelled by its option word.
CFPSwUhrzeit* NewPoint(DWORD id, DWORD line, LONGLONG due, LONG label) {
  CFPUhrzeit time(nullptr, id, CLTime(due, 0));
  CFPObjekt value(nullptr);
  value.SetZeilenId(line);
  value.SetOption(label);
  // time and value are locals that end here, yet the tests read GetValue() later, so the point has
  // to hold an object of its own. The caller owns the point until a list takes it.
  return new CFPSwUhrzeit(time, value);
}

// GetNextPoint moves pos on until it is null, so the labels come out in list order; an empty list
// gives an empty vector.
std::vector<LONG> Labels(CFPSwUhrzeitL& list) {
  std::vector<LONG> labels;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) labels.push_back(list.GetNextPoint(pos)->GetValue()->GetOption());
  return labels;
}

TEST(FpmPoints, RecordIsTheTimeThenEventTimeAndValueObject) {
  std::unique_ptr<CFPSwUhrzeit> point(NewPoint(1, 2, 21600, 0));
  point->EvTime = CLTime(500, 0);
  const Bytes bytes = Stored([&](CArchive& ar) { point->Serialize(ar); });
  const Bytes timePart = Stored([&](CArchive& ar) { point->CFPUhrzeit::Serialize(ar); });
  const Bytes valuePart = Stored([&](CArchive& ar) { point->GetValue()->Serialize(ar); });
  EXPECT_EQ(bytes, Lay().bytes(timePart).w(1).b(0).b(0).dw(500).newClass("CFPObjekt").bytes(valuePart).get());

  CFPSwUhrzeit read;
  Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.EvTime.GetTime(), 500);
  ASSERT_NE(read.GetValue(), nullptr);
  EXPECT_EQ(read.GetValue()->GetZeilenId(), 2u);
  EXPECT_EQ(read.GetCellKey(), 0x00020001u);
}

// A point's bytes inside a list: its time record, the event time and its value, whose class is
// new with the first point and named by its index (3) after it.
Bytes PointInList(CFPSwUhrzeit& point, bool bFirst) {
  const Bytes timePart = Stored([&](CArchive& ar) { point.CFPUhrzeit::Serialize(ar); });
  const Bytes valuePart = Stored([&](CArchive& ar) { point.GetValue()->Serialize(ar); });
  Lay lay;
  lay.bytes(timePart).w(1).b(0).b(0).dw(0);
  // CArchive numbers classes and objects in one sequence. The point class is 1, the first point 2
  // and CFPObjekt 3, so later values name their class by 0x8000 | 3.
  if (bFirst)
    lay.newClass("CFPObjekt");
  else
    lay.w(0x8003);
  return lay.bytes(valuePart);
}

TEST(FpmPoints, TheRegisterStoresItsPointsAndWhichCellsAreSortedAndRebuildsTheCells) {
  CFPSwUhrzeitList stored;
  CFPSwUhrzeit* pPoints[] = {NewPoint(1, 1, 300, 1), NewPoint(2, 1, 100, 2), NewPoint(1, 1, 100, 3), NewPoint(2, 1, 50, 4)};
  for (CFPSwUhrzeit* pPoint : pPoints) stored.Add(pPoint);
  stored.GetCell(0x00010001)->Sort();
  // After the four points come the number of cells and, for each, its key and sorted flag; the
  // cells' points are not stored again. Only the first cell was sorted above, hence 1 and then 0.
  const Bytes bytes = Lay().w(1).w(1).w(0).w(4).newClass("CFPSwUhrzeit", 0).bytes(PointInList(*pPoints[0], true))
      .w(0x8001).bytes(PointInList(*pPoints[1], false)).w(0x8001).bytes(PointInList(*pPoints[2], false))
      .w(0x8001).bytes(PointInList(*pPoints[3], false))
      .dw(2).dw(0x00010001).dw(1).dw(0x00010002).dw(0);
  EXPECT_EQ(Stored([&](CArchive& ar) { stored.Serialize(ar); }), bytes);

  CFPSwUhrzeitList read;
  Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(Labels(read.GetFlatList()), (std::vector<LONG>{1, 2, 3, 4}));
  ASSERT_NE(read.GetCell(0x00010001), nullptr);
  EXPECT_EQ(Labels(*read.GetCell(0x00010001)), (std::vector<LONG>{3, 1}));
  EXPECT_TRUE(read.GetCell(0x00010001)->IsSorted());
  EXPECT_EQ(Labels(*read.GetCell(0x00010002)), (std::vector<LONG>{4, 2}));  // the reverse of the flat order
  // Labels 4 and 2 are due at 50 and 100, already ascending, so it is the stored 0 that counts
  // here and not the order.
  EXPECT_FALSE(read.GetCell(0x00010002)->IsSorted());

  CFPSwUhrzeitList empty;
  EXPECT_EQ(Stored([&](CArchive& ar) { empty.Serialize(ar); }), Bytes(Lay().w(1).w(1).w(0).w(0).dw(0)));
  CFPSwUhrzeitList cut;
  // Five cells are announced and none follows, so reading has to raise.
  ExpectArchiveException([&] { Loaded(Lay().w(1).w(1).w(0).w(0).dw(5), [&](CArchive& ar) { cut.Serialize(ar); }); });
}

TEST(FpmPoints, MergeAppendsInOrderAndSortIsStable) {
  CFPSwUhrzeitList target;
  target.Add(NewPoint(1, 1, 300, 1));
  target.Add(NewPoint(2, 1, 100, 2));
  CFPSwUhrzeitList source;
  source.Add(NewPoint(1, 2, 300, 3));
  source.Add(NewPoint(3, 1, 200, 4));
  source.Add(NewPoint(2, 1, 100, 5));
  target.MergeFrom(source);
  // The source gives up its points and its cells, so that only the target still holds them.
  EXPECT_TRUE(source.IsEmpty());
  EXPECT_EQ(source.GetCell(0x00010002), nullptr);
  EXPECT_EQ(Labels(target.GetFlatList()), (std::vector<LONG>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(target.GetFlatList().IsSorted());

  target.Sort();
  EXPECT_TRUE(target.GetFlatList().IsSorted());
  // By time that is 100 for 2 and 5, 200 for 4, 300 for 1 and 3; equal times keep the order the
  // merge left.
  EXPECT_EQ(Labels(target.GetFlatList()), (std::vector<LONG>{2, 5, 4, 1, 3}));
  ASSERT_NE(target.GetCell(0x00010002), nullptr);
  EXPECT_EQ(Labels(*target.GetCell(0x00010002)), (std::vector<LONG>{2, 5}));  // time 2, line 1
}

TEST(FpmPoints, FindByTimeStopsEarlyInASortedList) {
  CFPSwUhrzeitList list;
  list.Add(NewPoint(1, 1, 300, 1));
  list.Add(NewPoint(2, 1, 100, 2));
  EXPECT_EQ(list.GetFlatList().FindByTime(CLTime(100, 0))->GetValue()->GetOption(), 2);  // unsorted: whole walk
  list.Sort();
  EXPECT_EQ(list.GetFlatList().FindByTime(CLTime(300, 0))->GetValue()->GetOption(), 1);
  EXPECT_EQ(list.GetFlatList().FindByTime(CLTime(200, 0)), nullptr);
}

TEST(FpmPoints, RangesIncludeBothEnds) {
  const struct {
    // Points lie at 100, 200 and 300. The range 100 to 200 takes both its ends, 101 to 199 misses
    // them, and a reversed range takes nothing and returns FALSE.
    LONGLONG start, end;
    BOOL removed;
    std::vector<LONG> left;
  } cases[] = {
      {100, 200, TRUE, {3}},
      {101, 199, FALSE, {1, 2, 3}},
      {300, 300, TRUE, {1, 2}},
      {300, 100, FALSE, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    CFPSwUhrzeitList list;
    list.Add(NewPoint(1, 1, 100, 1));
    list.Add(NewPoint(2, 1, 200, 2));
    list.Add(NewPoint(3, 1, 300, 3));
    EXPECT_EQ(list.RemoveRange(CLTime(c.start, 0), CLTime(c.end, 0), TRUE), c.removed) << c.start << "-" << c.end;
    EXPECT_EQ(Labels(list.GetFlatList()), c.left) << c.start << "-" << c.end;
  }
}

TEST(FpmPoints, UserEventRangeTakesOnlyThatEvent) {
  CFPSwUhrzeitList list;
  CFPSwUhrzeit* pMine = NewPoint(1, 1, 100, 1);
  pMine->SetEventId(27);  // user event 7
  CFPSwUhrzeit* pOther = NewPoint(2, 1, 100, 2);
  pOther->SetEventId(28);
  list.Add(pMine);
  list.Add(pOther);
  list.Add(NewPoint(3, 1, 100, 3));
  // The range covers all three points, so the event alone decides. Id 27 is user event 7 and, by
  // the same offset of 20, 28 is 8. The last FALSE leaves the removed point to the caller.
  EXPECT_TRUE(list.RemoveUserEventRange(CLTime(0, 0), CLTime(1000, 0), 7, FALSE));
  delete pMine;  // not deleted by the list
  EXPECT_EQ(Labels(list.GetFlatList()), (std::vector<LONG>{2, 3}));
  // The cell loses the point as well, but stays in the register, empty.
  EXPECT_EQ(Labels(*list.GetCell(0x00010001)), (std::vector<LONG>{}));

  // RemoveHead hands the point to the caller and takes it out of its cell too.
  std::unique_ptr<CFPSwUhrzeit> head(list.RemoveHead());
  EXPECT_EQ(head->GetValue()->GetOption(), 2);
  EXPECT_TRUE(list.GetCell(0x00010002)->IsEmpty());
}

}  // namespace
