// The project's recipe groups: creating, loading, storing, copying, renaming and deleting
// groups through the collection, the recipe number counter and the name navigation.
#include <gtest/gtest.h>

#include "ErrorLogCapture.h"
#include "RgmTesting.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/RGM/RGM_FileStores.h"

namespace {

using namespace rgm_test;

// Supplies a stored group with known contents and a way to read one value back.
class CollectionTest : public RgmTest {
 protected:
  // A stored group "Simulation" over SimSetpoint with the recipes Low (10) and High (900).
  void StoreSimulation(CObRezepturenBase& base) {
    CProjektRT& p = Projekt();
    CVariableRT& setpoint = Variable(p, 1, u"SimSetpoint", 0.0, 1000.0);
    CObRezepturenPtr group = base.CreateGroup(u"Simulation", FALSE);
    ASSERT_TRUE(group);
    ASSERT_TRUE(group->AddChannel(Kanal(p, setpoint)));
    for (const auto& [pszName, dValue] : {std::pair{u"Low", 10.0}, std::pair{u"High", 900.0}}) {
      auto* pRecipe = new CObRezept(&p, pszName);
      // Numbers come from the given collection, so in an empty store Low gets 1 and High gets 2.
      // The number test builds on this.
      pRecipe->SetRecipeNumber(base.NewRecipeNumber(), FALSE);
      // The recipe is built by hand and not read from a file, so it is marked as loaded and
      // modified to have the save write its values.
      pRecipe->SetLoaded(TRUE);
      pRecipe->SetModified(TRUE);
      auto* pWert = new CObWert(*group->FindChannelByName(u"SimSetpoint"));
      pWert->SetType(CObWert::kModify, FALSE);
      pWert->SetValue(dValue, FALSE);
      pRecipe->AppendValue(pWert);
      group->AppendRecipe(pRecipe);
    }
    ASSERT_TRUE(base.SaveGroup(*group, FALSE, FALSE));
  }

  static double ValueOf(CObRezepturen& group, const char16_t* pszRecipe) {
    // Loading a group brings only the recipe headers, so the values have to be fetched first. -1.0
    // stands for a missing recipe or value and cannot be mistaken for the stored 10 or 900.
    EXPECT_TRUE(group.LoadRecipeValues(pszRecipe, FALSE));
    const CObRezept* pRecipe = group.FindRecipeByName(pszRecipe);
    const CObWert* pWert = pRecipe != nullptr ? pRecipe->FindValue(u"SimSetpoint") : nullptr;
    return pWert != nullptr ? pWert->GetValue() : -1.0;
  }
};

TEST_F(CollectionTest, AStoredGroupLoadsWithItsVariablesRecipeHeadersAndOnDemandValues) {
  CObRezepturenBase& base = *Projekt().GetObRezepturenBase();
  // The project keeps one collection: a second call gives the same object.
  EXPECT_EQ(Projekt().GetObRezepturenBase(), &base);
  StoreSimulation(base);
  CObRezepturenPtr group = base.LoadGroup(u"Simulation", FALSE);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->GetParentCollection(), &base);
  EXPECT_EQ(group->GetVariableCount(), 1);
  ASSERT_EQ(group->GetRecipeCount(), 2);
  EXPECT_FALSE(group->FindRecipeByName(u"High")->IsLoaded());
  EXPECT_EQ(ValueOf(*group, u"High"), 900.0);
  EXPECT_EQ(ValueOf(*group, u"Low"), 10.0);
  // An unknown and an empty name both load nothing, and creating a group under a name already in
  // use gives none.
  EXPECT_FALSE(base.LoadGroup(u"Missing", FALSE));
  EXPECT_FALSE(base.LoadGroup(u"", FALSE));
  EXPECT_FALSE(base.CreateGroup(u"Simulation", FALSE));
}

// A recipe file cut to 16 bytes whose header position lies far beyond them is left out with a
// log line; the group loads with its other recipes.
TEST_F(CollectionTest, ADamagedRecipeFileIsLeftOutAndTheGroupLoadsWithTheOthers) {
  CObRezepturenBase& base = *Projekt().GetObRezepturenBase();
  StoreSimulation(base);
  Lay damaged;
  // One quadword and two doublewords make the 16 bytes. The first holds the header position 1000,
  // which is past the end of the file.
  Q(damaged, 1000).dw(0).dw(0);
  PutFile("Simulation/Bad.rcp", damaged);
  // Has to exist before the load, because it is the load that writes the log line.
  qvtest::ErrorLogCapture log;
  CObRezepturenPtr group = base.LoadGroup(u"Simulation", FALSE);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->GetRecipeCount(), 2);
  EXPECT_EQ(group->FindRecipeByName(u"Bad"), nullptr);
  EXPECT_EQ(ValueOf(*group, u"High"), 900.0);
  EXPECT_FALSE(log.Field(49).empty());
}

TEST_F(CollectionTest, SaveGroupAsCopiesEveryRecipeWithItsValuesUnderAFreeName) {
  CObRezepturenBase base(&Projekt());
  StoreSimulation(base);
  CObRezepturenPtr group = base.LoadGroup(u"Simulation", FALSE);
  ASSERT_TRUE(group);
  EXPECT_FALSE(base.SaveGroupAs(*group, u"Simulation", FALSE));
  // The source group has only its recipe headers in memory at this point. The copy must therefore
  // fetch the values from the store, or High and Low would come back empty.
  ASSERT_TRUE(base.SaveGroupAs(*group, u"Copy", FALSE));
  CObRezepturenPtr copy = base.LoadGroup(u"Copy", FALSE);
  ASSERT_TRUE(copy);
  EXPECT_EQ(ValueOf(*copy, u"High"), 900.0);
  EXPECT_EQ(ValueOf(*copy, u"Low"), 10.0);

  ASSERT_TRUE(base.RenameGroup(u"Copy", u"Other", FALSE));
  // An empty new name is refused and leaves "Other" in place, so the delete that follows still
  // finds it.
  EXPECT_FALSE(base.RenameGroup(u"Other", u"", FALSE));
  ASSERT_TRUE(base.DeleteGroup(u"Other", FALSE));
  CStringList names;
  ASSERT_TRUE(base.GetGroupNames(names, FALSE));
  ASSERT_EQ(names.GetCount(), 1);
  EXPECT_EQ(names.GetHead(), CString(u"Simulation"));
}

TEST_F(CollectionTest, RecipeNumbersStartAboveTheHighestStoredOne) {
  CObRezepturenBase writer(&Projekt());
  StoreSimulation(writer);  // numbers 1 and 2
  CObRezepturenPtr group = writer.LoadGroup(u"Simulation", FALSE);
  ASSERT_TRUE(group);
  ASSERT_TRUE(group->LoadRecipeValues(u"High", FALSE));
  group->FindRecipeByName(u"High")->SetRecipeNumber(41, TRUE);
  group->FindRecipeByName(u"High")->SetModified(TRUE);
  ASSERT_TRUE(writer.SaveGroup(*group, FALSE, FALSE));

  // A new collection has no counter yet and takes it from the store: the highest number is now 41,
  // so the first one handed out is 42.
  CObRezepturenBase base(&Projekt());
  EXPECT_EQ(base.NewRecipeNumber(), 42);
  EXPECT_EQ(base.NewRecipeNumber(), 43);
  EXPECT_EQ(base.NewRecipeNumber(), 44);
  // Gives back the last number, 44, which the next call hands out again. Raising to 100 then makes
  // 101 the next one.
  base.ReturnRecipeNumber();
  EXPECT_EQ(base.NewRecipeNumber(), 44);
  base.RaiseRecipeNumber(100);
  EXPECT_EQ(base.NewRecipeNumber(), 101);
  // The renumbered recipe raised the project's own counter when it was stored.
  EXPECT_GE(Projekt().GetObRezepturenBase()->NewRecipeNumber(), 42);
}

TEST_F(CollectionTest, TheNameNavigationStopsAtBothEnds) {
  CObRezepturenBase base(&Projekt());
  for (const char16_t* pszName : {u"A", u"B", u"C"}) ASSERT_TRUE(base.CreateGroup(pszName, FALSE));
  CStringList names;
  base.GetGroupNames(names, FALSE);
  ASSERT_EQ(names.GetCount(), 3);
  // The ends are read from the name list itself, so the test does not depend on how the groups are
  // ordered.
  const CString first = names.GetHead(), last = names.GetTail();
  CString out;
  // Asking for the first name while already on it answers false, just like a step past either end
  // or from an unknown name.
  EXPECT_FALSE(base.GetFirstGroupName(first, out));
  EXPECT_FALSE(base.GetNextGroupName(last, out));
  EXPECT_FALSE(base.GetPrevGroupName(first, out));
  EXPECT_FALSE(base.GetNextGroupName(u"Unknown", out));
  ASSERT_TRUE(base.GetNextGroupName(first, out));
  EXPECT_EQ(out, names.GetAt(names.FindIndex(1)));
  ASSERT_TRUE(base.GetLastGroupName(first, out));
  EXPECT_EQ(out, last);
}

}  // namespace
