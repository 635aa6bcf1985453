// The records of recipes and recipe values, laid out by hand at each layout, and the value list
// operations.
#include <gtest/gtest.h>

#include "RezepturTesting.h"

namespace {

using rezeptur_test::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

// The tests check both directions against bytes laid out by hand: what is stored must match them,
// and loading them must give the object back. Storing and loading therefore cannot drift together
// unnoticed.
class RezepturRecordTest : public rezeptur_test::RezepturTest {};

// The link to a variable of the own project under a tag of that version.
Lay Link(WORD wVersion, DWORD dwId) {
  Lay lay;
  // Only the version tag and the id vary: Link(6220, 7) is 6220, 3, 0, 7.
  lay.w(wVersion).w(3).b(0).dw(dwId);
  return lay;
}

// The project's version picks the layout, so older projects keep the record they know. Layout 3
// puts the version tag in front and the order at the end; the fields between are the same.
TEST_F(RezepturRecordTest, AValueHasLayout2Before6220AndLayout3WithTagAndOrderFrom6220) {
  struct Fall {
    WORD wVersion;
    Bytes bytes;
  };
  const Fall faelle[] = {
      {6219, Lay().w(2).dw(5).d(12.5).b(1).bytes(Link(6219, 7))},
      {6220, Lay().w(3).w(6220).w(3).dw(5).d(12.5).b(1).bytes(Link(6220, 7)).dw(4)},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.wVersion);
    CProjektRT& projekt = Projekt("P" + std::to_string(fall.wVersion), fall.wVersion);
    CVariableRT& level = Variable(projekt, 7, u"Level");
    CRezeptSW value(&projekt, &level);
    value.SetType(5);
    value.SetRawValue(12.5);
    value.SetOrder(4);
    EXPECT_EQ(StoredFor(&projekt, value), fall.bytes);
    CRezeptSW loaded;
    LoadFor(&projekt, loaded, fall.bytes);
    EXPECT_EQ(loaded.GetType(), 5u);
    EXPECT_EQ(loaded.GetRawValue(), 12.5);
    // Compares pointers: the load must resolve the id to the project's existing variable, not make
    // one of its own.
    EXPECT_EQ(loaded.GetVariable(), &level);
    EXPECT_EQ(loaded.GetOrder(), fall.wVersion >= 6220 ? 4 : 0);
  }
}

// Type and float are always in the bytes, but the float is used for types 5 and 6 only: type 3
// reads the same 2.5 and ends with 0.0.
TEST_F(RezepturRecordTest, TheOldestLayoutKeepsAFloatOnlyForTypes5And6AndFindsTheVariableById) {
  CProjektRT& projekt = Projekt();
  CVariableRT& level = Variable(projekt, 7, u"Level");
  struct Fall {
    DWORD dwType;
    DWORD dwId;
    double dRaw;
    bool bLinked;
  };
  // Id 99 belongs to no variable. The value is still loaded with its number and just has no link.
  const Fall faelle[] = {{5, 7, 2.5, true}, {6, 7, 2.5, true}, {3, 7, 0.0, true}, {5, 99, 2.5, false}};
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.dwType);
    CRezeptSW loaded;
    // 2.5 is exact as a float and as a double, so the raw value can be compared for equality.
    LoadFor(&projekt, loaded, Lay().w(1).dw(fall.dwType).f(2.5f).dw(fall.dwId));
    EXPECT_EQ(loaded.GetRawValue(), fall.dRaw);
    EXPECT_EQ(loaded.GetVariable(), fall.bLinked ? &level : nullptr);
    EXPECT_EQ(loaded.GetOrder(), 0);
  }
}

TEST_F(RezepturRecordTest, AValueWithoutVariableStoresNoLink) {
  CProjektRT& projekt = Projekt();
  CRezeptSW value(&projekt, nullptr);
  // The byte after the raw value is 0 instead of 1 and the order follows directly: a reader must
  // check that byte before it expects a link.
  EXPECT_EQ(StoredFor(&projekt, value), Bytes(Lay().w(3).w(6500).w(3).dw(0).d(0.0).b(0).dw(0)));
}

// A recipe "Mix" holding one value of Level (raw 40, order 1) at project version 6500.
Lay RecipeBody(WORD wRecordVersion) {
  Lay lay;
  // The values come first: their count, the class tag, and the value in layout 3.
  lay.w(1).newClass("CRezeptSW").w(3).w(6500).w(3).dw(5).d(40.0).b(1).bytes(Link(6500, 7)).dw(1);
  // The recipe's own version comes only after its values. The record ends here for version 1;
  // callers append the settings for version 4.
  lay.w(wRecordVersion).dw(0).s(u"Mix").dw(1).dw(0);
  return lay;
}

TEST_F(RezepturRecordTest, ARecipeOfVersion4HoldsItsSettingsAndGroupsAndVersion1NeitherOfThem) {
  CProjektRT& projekt = Projekt();
  CVariableRT& level = Variable(projekt, 7, u"Level");
  CRezepturPtr pMix(Recipe(projekt, u"Mix", {{&level, 40.0}}));
  // The type has to match the 5 in the laid out bytes.
  pMix->GetValueAt(0)->SetType(5);
  pMix->SetSyncWrite(TRUE);
  pMix->SetSyncWriteTimeout(5000);
  pMix->SetPasswordLevel(3);
  // Sync write on, timeout 5000, password level 3 and no groups.
  const Bytes version4 = RecipeBody(4).b(1).dw(5000).w(3).w(0);
  EXPECT_EQ(StoredFor(&projekt, *pMix), version4);

  CRezepturPtr pLoaded(new CRezeptur);
  LoadFor(&projekt, *pLoaded, version4);
  EXPECT_EQ(pLoaded->GetName(), CString(u"Mix"));
  // The record holds the name once and no test line sets the second name, so the load takes it
  // from the first.
  EXPECT_EQ(pLoaded->GetDBName(), CString(u"Mix"));
  EXPECT_TRUE(pLoaded->GetSyncWrite());
  EXPECT_EQ(pLoaded->GetSyncWriteTimeout(), 5000u);
  EXPECT_EQ(pLoaded->GetPasswordLevel(), 3);
  ASSERT_EQ(pLoaded->GetValueCount(), 1);
  // The load has to set the link back to the recipe, since that pointer is not in the record.
  EXPECT_EQ(pLoaded->GetValueAt(0)->GetRezeptur(), pLoaded.get());

  CRezepturPtr pOld(new CRezeptur);
  // A version 1 record stops before the settings, so they must keep their defaults and nothing may
  // be read past the end.
  LoadFor(&projekt, *pOld, RecipeBody(1));
  EXPECT_FALSE(pOld->GetSyncWrite());
  EXPECT_EQ(pOld->GetSyncWriteTimeout(), 0u);
  EXPECT_EQ(pOld->GetPasswordLevel(), 0);
  EXPECT_EQ(pOld->GetValueCount(), 1);
}

// Stored orders 9 and 5 become 1 and 2. The position in the record decides, not the number that
// came with the value.
TEST_F(RezepturRecordTest, LoadingNumbersTheValuesFrom1WhateverOrdersTheyStored) {
  CProjektRT& projekt = Projekt();
  CVariableRT& a = Variable(projekt, 1, u"A");
  CVariableRT& b = Variable(projekt, 2, u"B");
  CRezepturPtr pMix(Recipe(projekt, u"Mix", {{&a, 1.0}, {&b, 2.0}}));
  pMix->GetValueAt(0)->SetOrder(9);
  pMix->GetValueAt(1)->SetOrder(5);
  CRezepturPtr pLoaded(new CRezeptur);
  LoadFor(&projekt, *pLoaded, StoredFor(&projekt, *pMix));
  EXPECT_EQ(pLoaded->GetValueAt(0)->GetOrder(), 1);
  EXPECT_EQ(pLoaded->GetValueAt(1)->GetOrder(), 2);
}

TEST_F(RezepturRecordTest, EveryCutOfARecipeRecordIsRefused) {
  CProjektRT& projekt = Projekt();
  Variable(projekt, 7, u"Level");
  const Bytes whole = RecipeBody(4).b(1).dw(5000).w(3).w(0);
  // Cuts at every length from no bytes to one byte short of the whole. Each must raise the archive
  // exception, whether the cut falls between fields or inside one.
  for (size_t n = 0; n < whole.size(); ++n) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    // A new recipe for each cut, so that what a failed load left behind cannot affect the next.
    CRezepturPtr pLoaded(new CRezeptur);
    ExpectArchiveException([&] { LoadFor(&projekt, *pLoaded, cut); });
  }
}

TEST_F(RezepturRecordTest, AValueListHoldsOneValuePerVariableAndKeepsOrdersOnDeletion) {
  CProjektRT& projekt = Projekt();
  CVariableRT& a = Variable(projekt, 1, u"A");
  CVariableRT& b = Variable(projekt, 2, u"B");
  CVariableRT& c = Variable(projekt, 3, u"C");
  CRezepturPtr pMix(Recipe(projekt, u"Mix", {{&a, 1.0}, {&b, 2.0}, {&c, 3.0}}));
  CRezeptSW* pSecond = pMix->CreateValue(&a);
  EXPECT_FALSE(pMix->AddValue(pSecond, FALSE));
  // A refused value stays with the caller. CreateValue does not put it into the recipe either, so
  // without this it would leak.
  delete pSecond;
  EXPECT_EQ(pMix->GetValueCount(), 3);

  // Found by project and id, whatever the variable object.
  CVariableRT twin(&projekt, 2, nullptr, 0, 0);
  EXPECT_EQ(pMix->FindValue(&twin), pMix->GetValueAt(1));

  CRezeptSW* pA = pMix->GetValueAt(0);
  CRezeptSW* pC = pMix->GetValueAt(2);
  // The swap exchanges places and orders together: C goes from 3 to 1 and A from 1 to 3, so the
  // orders still rise along the list.
  EXPECT_TRUE(pMix->SwapValues(pA, pC));
  EXPECT_EQ(pMix->GetValueAt(0), pC);
  EXPECT_EQ(pC->GetOrder(), 1);
  EXPECT_EQ(pA->GetOrder(), 3);

  EXPECT_TRUE(pMix->DeleteValue(pC));
  // Deleting does not renumber: with order 1 gone, 2 and 3 remain, so position and order differ
  // from here on.
  EXPECT_EQ(pMix->GetValueAt(0)->GetOrder(), 2);
  EXPECT_EQ(pMix->GetValueAt(1)->GetOrder(), 3);
  // Two values are left. An index past the end or below 0 gives null rather than an error.
  EXPECT_EQ(pMix->GetValueAt(2), nullptr);
  EXPECT_EQ(pMix->GetValueAt(-1), nullptr);
}

// The target keeps its own name, so a copy cannot clash with its source in a manager. Values are
// duplicated and attached to the target, so later edits don't reach the source.
TEST_F(RezepturRecordTest, AssignCopiesSettingsAndValuesButNotTheName) {
  CProjektRT& projekt = Projekt();
  CVariableRT& a = Variable(projekt, 1, u"A");
  CRezepturPtr pMix(Recipe(projekt, u"Mix", {{&a, 7.0}}));
  pMix->SetPasswordLevel(4);
  CRezepturPtr pCopy(new CRezeptur(&projekt, u"Copy"));
  pCopy->Assign(pMix.get());
  EXPECT_EQ(pCopy->GetName(), CString(u"Copy"));
  EXPECT_EQ(pCopy->GetPasswordLevel(), 4);
  ASSERT_EQ(pCopy->GetValueCount(), 1);
  EXPECT_NE(pCopy->GetValueAt(0), pMix->GetValueAt(0));
  EXPECT_EQ(pCopy->GetValueAt(0)->GetRawValue(), 7.0);
  EXPECT_EQ(pCopy->GetValueAt(0)->GetRezeptur(), pCopy.get());
}

TEST_F(RezepturRecordTest, TheDumpListsTheRecipeAndEachValue) {
  CProjektRT& projekt = Projekt();
  CVariableRT& a = Variable(projekt, 1, u"A");
  CRezepturPtr pMix(Recipe(projekt, u"Mix", {{&a, 7.0}}));
  // A value without a variable has to be listed too, with empty names and the key -1, where the
  // dump has no variable to ask.
  pMix->AddValue(new CRezeptSW(&projekt, nullptr), FALSE);
  CString text;
  pMix->Dump(text);
  EXPECT_EQ(text, CString(u"\tName: Mix; DBName: ; Type: 1; Sum of values: 0; Created in RT: 0"
                          u"\t\tProject: Plant; Variable A (Key=1); RecipeValue: 7.000000; Type: 0"
                          u"\t\tProject: ; Variable  (Key=-1); RecipeValue: 0.000000; Type: 0"));
}

}  // namespace
