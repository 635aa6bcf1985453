// The related screens: their record from hand-laid bytes, the order that adding keeps, exact
// names, copies between projects and the properties.
#include "vynor/PicFilter/RelatedPictures.h"

#include "PicFilterTesting.h"
#include "vynor/Prop/PropEntryNode.h"

using namespace picfilter_test;

namespace {

// Walks the list from front to back, so the result shows the order as well as the names.
std::vector<std::u16string> Names(const CRelatedPictures& list) {
  std::vector<std::u16string> names;
  POSITION pos;
  for (CRelPicItem* p = list.GetFirst(pos); p != nullptr; p = list.GetNext(pos)) names.push_back(p->GetName().GetString());
  return names;
}

class RelatedPicturesTest : public PicFilterTest {};

}  // namespace

// Each added name goes to the front, so Trend followed by Alarms is stored as Alarms, Trend.
TEST_F(RelatedPicturesTest, TheListStoresItsSwitchesThenItsItemsAndReadsThemBack) {
  auto p = Projekt("RP");
  CRelatedPictures list(p.get());
  list.AddRelatedPicture(u"Trend");
  list.AddRelatedPicture(u"Alarms");
  list.SetCallerDefined(TRUE);
  list.SetOnAllMonitors(FALSE);
  const Bytes bytes = RelPics({u"Alarms", u"Trend"}, 1, 0);
  EXPECT_EQ(StoredFor(p.get(), list), bytes);

  // This list starts without a project. Loading gives it, and the items it creates, the project
  // that was passed to the load.
  CRelatedPictures read;
  LoadFor(p.get(), read, bytes);
  EXPECT_EQ(read.GetProjekt(), p.get());
  EXPECT_TRUE(read.IsCallerDefined());
  EXPECT_FALSE(read.IsOnAllMonitors());
  EXPECT_EQ(Names(read), (std::vector<std::u16string>{u"Alarms", u"Trend"}));
  POSITION pos;
  EXPECT_EQ(read.GetFirst(pos)->GetProjekt(), p.get());
  EXPECT_EQ(StoredFor(p.get(), read), bytes);
  // Cuts the record at each length from zero to one byte short. Each cut must end in an archive
  // exception, so a truncated file can't pass for a shorter list.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    CRelatedPictures cut;
    ExpectArchiveException([&] { LoadFor(p.get(), cut, Bytes(bytes.begin(), bytes.begin() + n)); });
  }
}

TEST_F(RelatedPicturesTest, AnOlderTagHoldsNoOnAllMonitorsAndTheDefaultStays) {
  auto p = Projekt("RPOld");
  Lay old;
  Tag(old, 6400, 2).b(0).w(1).b(1).b(1).newClass("CRelPicItem").w(1);
  Item(old, u"Screen");
  CRelatedPictures read;
  LoadFor(p.get(), read, old);
  // A new list has this switch on. A record without the field must leave it alone and not turn it
  // off.
  EXPECT_TRUE(read.IsOnAllMonitors());
  EXPECT_FALSE(read.IsCallerDefined());
  EXPECT_EQ(Names(read), std::vector<std::u16string>{u"Screen"});
}

TEST_F(RelatedPicturesTest, AddingMovesAKnownNameToTheFrontAndNamesDifferInCase) {
  CRelatedPictures list;
  for (const char16_t* psz : {u"A", u"B", u"C"}) list.AddRelatedPicture(psz);
  EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"C", u"B", u"A"}));
  // A is known already, so it moves from the back to the front and the count stays at three.
  list.AddRelatedPicture(u"A");
  EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"A", u"C", u"B"}));
  // Names are compared exactly: b is a new entry beside B, and the search for c below finds
  // nothing although C is in the list.
  list.AddRelatedPicture(u"b");
  EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"b", u"A", u"C", u"B"}));
  EXPECT_EQ(list.Find(u"c"), nullptr);
  const POSITION pos = list.Find(u"C");
  ASSERT_NE(pos, nullptr);
  list.RemoveAt(pos);
  EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"b", u"A", u"B"}));
}

TEST_F(RelatedPicturesTest, ACopyKeepsItsOwnProjectAndItsItemsThoseOfTheSource) {
  auto a = Projekt("RPA");
  auto b = Projekt("RPB");
  CRelatedPictures source(a.get()), copy(b.get());
  source.AddRelatedPicture(u"X");
  source.SetOnAllMonitors(FALSE);
  copy.AddRelatedPicture(u"Old");
  // Assign replaces the old items and takes over the switch, but the list stays with project b
  // while the copied items still name project a.
  copy.Assign(&source);
  EXPECT_EQ(copy.GetProjekt(), b.get());
  EXPECT_EQ(Names(copy), std::vector<std::u16string>{u"X"});
  EXPECT_FALSE(copy.IsOnAllMonitors());
  POSITION pos;
  EXPECT_EQ(copy.GetFirst(pos)->GetProjekt(), a.get());
  // The list is already in project b, so setting b at once would be no change for it. Going by way
  // of a makes both calls real changes, and the items must follow the last one.
  copy.SetProjekt(a.get());
  copy.SetProjekt(b.get());
  EXPECT_EQ(copy.GetFirst(pos)->GetProjekt(), b.get());
}

TEST_F(RelatedPicturesTest, TheListPropertyCountsItemsAndAppendsOneOwnedByTheList) {
  auto p = Projekt("RPProp");
  CRelatedPictures list(p.get());
  list.AddRelatedPicture(u"One");
  auto* pEntry = dynamic_cast<CPropEntryZT_KNOTEN*>(list.FindPropByName(u"RelatedPictures"));
  ASSERT_NE(pEntry, nullptr);
  DWORD dwCount = 0;
  CPropBase* pSub = nullptr;
  // Index -1 asks for the number of items and not for an item.
  ASSERT_TRUE(pEntry->CallNodeGetter(&list, -1, dwCount, pSub, nullptr));
  EXPECT_EQ(dwCount, 1u);
  // An index behind the last item gives a null pointer, which also clears pSub for the setter
  // below.
  pEntry->CallNodeGetter(&list, 5, dwCount, pSub, nullptr);
  EXPECT_EQ(pSub, nullptr);
  // Called with a null pSub, the setter creates an item, appends it to the list and hands it back
  // in pSub. The list is its owner and passes its project on, so the count goes from one to two.
  EXPECT_EQ(pEntry->CallNodeSetter(&list, 0, dwCount, pSub), PROP_OK);
  auto* pItem = dynamic_cast<CRelPicItem*>(pSub);
  ASSERT_NE(pItem, nullptr);
  EXPECT_EQ(pItem->GetPropOwner(), static_cast<CPropBase*>(&list));
  EXPECT_EQ(pItem->GetProjekt(), p.get());
  EXPECT_EQ(list.GetCount(), 2);
  ASSERT_NE(list.FindPropByName(u"CallerDefined"), nullptr);
  ASSERT_NE(list.FindPropByName(u"OnAllMonitor"), nullptr);
  ASSERT_NE(pItem->FindPropByName(u"RelatedPicture"), nullptr);
}
