// Structure types and their members: records in the current and older forms, copies, the
// comparisons and the member lookups.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "VariablenTesting.h"
#include "vynor/Variablen/ComplexType.h"

using variablen_test::Installed;
using variablen_test::Lay;

namespace {

// Two projects of different versions, 6500 and 6200, let the same member be written in the current
// and the older form. Only plant has a variable manager, so types are registered and looked up
// there.
class ComplexTypeTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  projekt_test::ProjektRoot::Projekt older = root.Make("Older", "older", projekt_test::ProjectIni("", 6200));
  Installed plantVars{plant.get()};

  // Sets the type by id alone, so a member can name a type that is not registered yet.
  static CComplexItem* Member(CProjekt* pProjekt, const char16_t* name, DWORD dwType, DWORD dwOffset) {
    auto* pItem = new CComplexItem(pProjekt, name);
    pItem->SetTypeId(dwType);
    pItem->SetOffset(dwOffset);
    return pItem;
  }
};

}  // namespace

TEST_F(ComplexTypeTest, MemberRecordsByVersion) {
  CComplexItem item(plant.get(), u"Speed");
  item.SetTypeId(4);
  item.SetOffset(8);
  item.SetBitOffset(3);
  item.SetDim1(10);
  item.SetItemIndex(2);
  item.SetLBound(0);
  // Set on purpose although the record has no place for it: the loaded member must come back with
  // an empty description.
  item.SetDescription(u"not stored");
  const Lay reference = Lay().w(6500).w(1).w(6500).w(1).dw(0).dw(4);
  // After the name come offset 8, bit offset 3, the three dimensions 10, 0 and 0, the link flag,
  // item index 2 and the start index 0. The type reference with id 4 closes the record.
  const Lay current = Lay().w(6500).w(6).s(u"Speed").dw(8).w(3).dw(10).dw(0).dw(0).b(1).dw(2).b(0).bytes(reference);
  EXPECT_EQ(variablen_test::StoredFor(plant.get(), item), current.get());

  CComplexItem old(older.get(), u"Speed");
  old.SetTypeId(4);
  const Lay oldReference = Lay().w(6200).w(1).w(6200).w(1).dw(0).dw(4);
  // The older form writes the type reference twice, before the name and again at the end. The last
  // byte before the holder is the start index, 1 when nothing was set.
  const Lay oldRecord = Lay()
                            .w(6200).w(6).bytes(oldReference)
                            .s(u"Speed").dw(0).w(0).dw(0).dw(0).dw(0).b(1).dw(0).b(1)
                            .w(6200).w(1).dw(0)  // the holder
                            .bytes(oldReference);
  EXPECT_EQ(variablen_test::StoredFor(older.get(), old), oldRecord.get());

  CComplexItem loaded;
  variablen_test::LoadFor(plant.get(), loaded, current);
  EXPECT_EQ(loaded.GetProjekt(), plant.get());
  EXPECT_EQ(loaded.GetTypeId(), 4u);
  EXPECT_EQ(loaded.GetLBound(), 0);
  EXPECT_TRUE(loaded.GetDescription().IsEmpty());
  EXPECT_TRUE(loaded.IsSameItem(item));
  // Item index and description don't count in the comparison, but the bit offset does, as the
  // change from 3 to 4 shows.
  loaded.SetItemIndex(9);
  loaded.SetDescription(u"other");
  EXPECT_TRUE(loaded.IsSameItem(item));
  loaded.SetBitOffset(4);
  EXPECT_FALSE(loaded.IsSameItem(item));

  // A one-word tag (version 0) holds no start index.
  const Lay oneWord = Lay().w(6).bytes(Lay().w(1).w(1).dw(0).dw(4)).s(u"X").dw(0).w(0).dw(0).dw(0).dw(0).b(0).dw(0)
                          .w(1).dw(0).bytes(Lay().w(1).w(1).dw(0).dw(5));
  CComplexItem oldest;
  variablen_test::LoadFor(plant.get(), oldest, oneWord);
  // With no start index in the record the member ends up with 1. The record names type 4 in front
  // and 5 at the end, and the one at the end wins.
  EXPECT_EQ(oldest.GetLBound(), 1);
  EXPECT_EQ(oldest.GetTypeId(), 5u);
  EXPECT_FALSE(oldest.GetHasRef());
}

TEST_F(ComplexTypeTest, StructureRecordCopyAndLookups) {
  auto* pInt = new CSimpleType(plant.get(), 1, u"INT", 1, TRUE);
  plantVars.verw.AddType(pInt);
  auto* pInner = new CComplexType(plant.get(), 20, u"Inner");
  pInner->AddItem(Member(plant.get(), u"A", 1, 0));
  plantVars.verw.AddType(pInner);
  auto* pOuter = new CComplexType(plant.get(), 21, u"Outer");
  pOuter->AddItem(Member(plant.get(), u"In", 20, 0));
  auto* pEmbedded = new CComplexItemEmbed(pInt, u"B");
  pEmbedded->SetItemId(77);
  pOuter->AddItem(pEmbedded);
  plantVars.verw.AddType(pOuter);

  EXPECT_EQ(pOuter->GetSubItemCount(), 2u);
  EXPECT_EQ(pOuter->FindItemByName(u"B"), pEmbedded);
  // Outer has a single member of type Inner, so 0 finds it and 1 finds nothing.
  EXPECT_EQ(pOuter->FindItemByType(pInner, 0), pOuter->GetItem(0));
  EXPECT_EQ(pOuter->FindItemByType(pInner, 1), nullptr);
  EXPECT_EQ(pOuter->FindItemById(77), pEmbedded);
  EXPECT_EQ(pOuter->GetItem(2), nullptr);
  EXPECT_EQ(pOuter->GetItem(-1), nullptr);
  EXPECT_TRUE(CComplexType::ContainsNot(pOuter, 30));
  EXPECT_FALSE(CComplexType::ContainsNot(pOuter, 20));
  // Closes a ring: Outer contains Inner through In, and Inner now contains Outer through Loop. The
  // search starting at Inner still has to finish and report that 21 is contained.
  pInner->AddItem(Member(plant.get(), u"Loop", 21, 2));
  EXPECT_FALSE(CComplexType::ContainsNot(pInner, 21));
  EXPECT_EQ(pOuter->GetSingleItemType(), nullptr);

  const Bytes stored = variablen_test::StoredFor(plant.get(), *pOuter);
  CComplexType empty(plant.get(), 5, u"E");
  EXPECT_EQ(variablen_test::StoredFor(plant.get(), empty),
            (Bytes)Lay()
                .w(6500).w(5).w(6500).w(3).dw(5).s(u"E").b(0).b(0)  // tag, base record
                .w(1).b(1).b(1).newClass("CComplexItem").w(0)      // no members
                .w(6500).w(1).dw(0)                                 // holder
                .w(0));                                             // no equipment groups
  CComplexType loaded;
  variablen_test::LoadFor(plant.get(), loaded, stored);
  ASSERT_EQ(loaded.GetSubItemCount(), 2u);
  // Each member comes back in its own class, so a structure may mix linked and embedded members
  // without losing the difference.
  EXPECT_EQ(loaded.GetItem(1)->GetRuntimeClass(), RUNTIME_CLASS(CComplexItemEmbed));
  EXPECT_EQ(loaded.FindItemByName(u"In")->GetType(), pInner);
  EXPECT_TRUE(loaded.IsSameType(pOuter));
  // Storing the loaded structure again must give the same bytes, which covers fields that have no
  // check of their own.
  EXPECT_EQ(variablen_test::StoredFor(plant.get(), loaded), stored);

  CComplexType copy(plant.get(), 0, u"");
  copy.Assign(*pOuter);
  EXPECT_EQ(copy.GetId(), 21u);
  // The copy creates members of its own but keeps their class and item id, so 77 leads to the
  // copy's member and not to the original's.
  EXPECT_NE(copy.GetItem(1), pEmbedded);
  EXPECT_EQ(copy.GetItem(1)->GetRuntimeClass(), RUNTIME_CLASS(CComplexItemEmbed));
  EXPECT_EQ(copy.FindItemById(77), copy.GetItem(1));
  EXPECT_FALSE(copy.DiffersFrom(pOuter));
  // Marking a member as modified is enough for DiffersFrom, with no setting changed. IsSameType
  // turns false below once the offset of In goes from 0 to 4.
  copy.GetItem(0)->SetModified(true);
  EXPECT_TRUE(copy.DiffersFrom(pOuter));
  EXPECT_TRUE(copy.DiffersFrom(nullptr));
  copy.GetItem(0)->SetOffset(4);
  EXPECT_FALSE(copy.IsSameType(pOuter));
}
