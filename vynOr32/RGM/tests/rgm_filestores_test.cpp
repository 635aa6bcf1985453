// The group folders and the files of groups and recipes: their bytes laid out by hand, read
// back, names that would leave the RGM folder refused, damaged files left out.
#include <gtest/gtest.h>

#include <cstring>

#include "ErrorLogCapture.h"
#include "RgmTesting.h"
#include "vynor/RGM/RGM_FileStores.h"

namespace {

using namespace rgm_test;

class FileStoreTest : public RgmTest {};

// The word 3 is the group's type, and 5 and 6 are the values the test sets with SetRes2 and
// SetRes3. The closing word 0 is the count of equipment links, which headers below 6500.1 lack.
Bytes GroupHeader6500() { return Lay().w(6500).w(1).w(3).dw(2).dw(5).dw(6).w(0); }

// One channel as the archive stores it. An offset of -1, the whole variable, becomes 0xFFFFFFFF;
// 0.0 and 100.0 are the raw limits, the first link names the variable and the second, with id 0,
// is empty. Sixteen zero bytes close the record.
Bytes KanalRecord(DWORD dwId, LONG nOffset, LONG nOrder, const std::u16string& filter) {
  Lay lay;
  lay.w(6500).w(0).dw(0).dw(static_cast<DWORD>(nOffset)).d(0.0).d(100.0);
  Link(lay, 6500, dwId).dw(static_cast<DWORD>(nOrder)).dw(0);
  Link(lay, 6500, 0).s(filter);
  const Bytes nil(16, 0);
  return lay.bytes(nil);
}

TEST_F(FileStoreTest, TheGroupFileHoldsTheHeaderAtTheEndAndTheVariablesInFront) {
  CProjektRT& p = Projekt();
  CVariableRT& setpoint = Variable(p, 1, u"SimSetpoint");
  CVariableRT& counter = Variable(p, 2, u"SimCounter");
  CObRezepturenPtr group(new CObRezepturen(&p, u"Simulation"));
  group->SetType(3);
  group->SetRes2(5);
  group->SetRes3(6);
  CRGM_FileGroups groups(&p);
  // Creating a group writes the file at once, with an empty data section and the header only.
  ASSERT_TRUE(groups.CreateGroup(*group));
  EXPECT_EQ(FileBytes("Simulation/data.rgp"), Container({}, GroupHeader6500()));
  // A group whose file is already there is refused, so creating can't overwrite an existing group.
  EXPECT_FALSE(groups.CreateGroup(*group));

  CObKanal* pErster = Kanal(p, setpoint);
  pErster->SetMaxRaw(100.0);
  pErster->SetOrderIndex(1);
  pErster->SetFilter(u"A");
  CObKanal* pZweiter = Kanal(p, counter);
  pZweiter->SetMaxRaw(100.0);
  pZweiter->SetOrderIndex(2);
  pZweiter->SetFilter(u"A");
  ASSERT_TRUE(group->AddChannel(pErster));
  ASSERT_TRUE(group->AddChannel(pZweiter));
  ASSERT_TRUE(CRGM_FileVariables(&p).SaveVariables(group->GetVariables(), *group));
  // The data section starts with the version and the count 2. The class name is written only for
  // the first object; the second refers back to it with 0x8001, the class bit 0x8000 plus index 1,
  // as MFC archives number their classes.
  const Bytes data = Lay().w(6500).w(0).w(2).newClass("CObKanal", 2).bytes(KanalRecord(1, -1, 1, u"A"))
                         .w(0x8001).bytes(KanalRecord(2, -1, 2, u"A"));
  // The header must be byte for byte the one that CreateGroup wrote: saving variables replaces the
  // data section and keeps the header.
  EXPECT_EQ(FileBytes("Simulation/data.rgp"), Container(data, GroupHeader6500()));

  // A fresh group that knows just its name is filled in two steps, the header by LoadGroup and the
  // channels by LoadVariables.
  CObRezepturenPtr read(new CObRezepturen(&p, u"Simulation"));
  ASSERT_TRUE(groups.LoadGroup(*read));
  ASSERT_TRUE(CRGM_FileVariables(&p).LoadVariables(*read));
  EXPECT_EQ(read->GetType(), 3);
  EXPECT_EQ(read->GetRes3(), 6u);
  ASSERT_EQ(read->GetVariableCount(), 2);
  EXPECT_EQ(read->FindChannelByName(u"SimCounter")->GetOrderIndex(), 2);
  // The channel was added with offset -1 and so stands for the whole variable; asking for element
  // 7 finds it too.
  EXPECT_EQ(read->FindChannel(nullptr, 1, 7), read->FindChannelByName(u"SimSetpoint"));
  EXPECT_EQ(read->GetFilterCount(u"A"), 2);

  CStringList names;
  ASSERT_TRUE(groups.GetGroupNames(names));
  ASSERT_EQ(names.GetCount(), 1);
  EXPECT_EQ(names.GetHead(), CString(u"Simulation"));
}

TEST_F(FileStoreTest, AGroupHeaderBelow6500Point1HasNoEquipmentLinks) {
  CProjektRT& p = Projekt("Old", 6221);
  CObRezepturenPtr group(new CObRezepturen(&p, u"G"));
  ASSERT_TRUE(CRGM_FileGroups(&p).CreateGroup(*group));
  // This project lies under "Old", so the file is read by its full path. Its header stops after
  // the third DWORD, without the word that counts the links.
  const std::string text = root.read("Old/RT/FILES/vynor/system/rgm_fb/G/data.rgp");
  EXPECT_EQ(Bytes(text.begin(), text.end()), Container({}, Lay().w(6221).w(1).w(0).dw(2).dw(0).dw(0)));
}

// A value of action 2 with its committed number, then a recipe header.
Bytes WertRecord(DWORD dwId, double dValue) {
  Lay lay;
  // The number stands in the record twice, so the bytes match only when both stored copies hold
  // it. 0xFFFFFFFF is -1 written as a DWORD.
  lay.w(6500).w(1).dw(0).dw(0).dw(2).dw(0xFFFFFFFF).d(dValue).s(u"").dw(0xFFFFFFFF).dw(0xFFFFFFFF).d(dValue).s(u"");
  Link(lay, 6500, dwId);
  Link(lay, 6500, 0);
  return lay;
}

Bytes RecipeHeader(DWORD dwNumber) {
  // The number is the only field that varies. The recipe's name is not in the record at all: its
  // strings are empty even for "High", so on loading the name has to come from the file's name.
  return Lay().w(6500).w(0).dw(0).dw(dwNumber).s(u"").s(u"").s(u"").dw(0).d(0.0).s(u"").dw(0).d(0.0).dw(0).dw(0).w(0);
}

TEST_F(FileStoreTest, ARecipeFileHoldsItsValuesOfOneClassAndItsHeader) {
  CProjektRT& p = Projekt();
  Variable(p, 1, u"SimSetpoint");
  Variable(p, 2, u"SimCounter");
  CObRezepturenPtr group(new CObRezepturen(&p, u"Simulation"));
  ASSERT_TRUE(CRGM_FileGroups(&p).CreateGroup(*group));
  auto* pRecipe = new CObRezept(&p, u"High");
  pRecipe->SetRecipeNumber(42, FALSE);
  group->AppendRecipe(pRecipe);
  // The ids 1 and 2 are those of the two variables above. A value stores only the id, and
  // FindValue later finds it by the variable's name.
  for (DWORD dwId : {1u, 2u}) {
    auto* pWert = new CObWert(&p, nullptr, dwId, -1, 2);
    pWert->SetValue(dwId == 1 ? 900.0 : 3.0, FALSE);
    pRecipe->AppendValue(pWert);
  }
  // The group's folder must exist before a recipe can be created in it, and the recipe's file
  // before its values are saved.
  ASSERT_TRUE(CRGM_FileRecipes(&p).CreateRecipe(*pRecipe, *group));
  ASSERT_TRUE(CRGM_FileValues(&p).SaveValues(*pRecipe));
  const Bytes data = Lay().w(6500).w(0).w(2).newClass("CObWert", 2).bytes(WertRecord(1, 900.0)).w(0x8001)
                         .bytes(WertRecord(2, 3.0));
  EXPECT_EQ(FileBytes("Simulation/High.rcp"), Container(data, RecipeHeader(42)));

  CObRezepturenPtr read(new CObRezepturen(&p, u"Simulation"));
  ASSERT_TRUE(CRGM_FileRecipes(&p).LoadRecipes(*read));
  ASSERT_EQ(read->GetRecipeCount(), 1);
  CObRezept* pRead = read->FindRecipeByName(u"High");
  ASSERT_NE(pRead, nullptr);
  EXPECT_EQ(pRead->GetRecipeNumber(), 42);
  EXPECT_EQ(pRead->GetPreviousNumber(), -1);
  // LoadRecipes brings in the recipes without their values; LoadValues fetches these for one
  // recipe and marks it as loaded.
  EXPECT_EQ(pRead->GetValueCount(), 0);
  ASSERT_TRUE(CRGM_FileValues(&p).LoadValues(*pRead));
  EXPECT_TRUE(pRead->IsLoaded());
  ASSERT_NE(pRead->FindValue(u"SimSetpoint"), nullptr);
  EXPECT_EQ(pRead->FindValue(u"SimSetpoint")->GetValue(), 900.0);
  // Each value read back must point to the recipe it was loaded into, as the file holds no such
  // link.
  EXPECT_EQ(pRead->FindValue(u"SimCounter")->GetRezept(), pRead);
  EXPECT_EQ(CRGM_FileRecipes(&p).GetHighestRecipeNumber(), 42u);
}

TEST_F(FileStoreTest, ADamagedRecipeFileIsLeftOutAndTheOthersStillLoad) {
  CProjektRT& p = Projekt();
  CObRezepturenPtr group(new CObRezepturen(&p, u"G"));
  ASSERT_TRUE(CRGM_FileGroups(&p).CreateGroup(*group));
  for (const char16_t* pszName : {u"Low", u"High"}) {
    auto* pRecipe = new CObRezept(&p, pszName);
    // "Low" gets number 1 and "High" number 2; both are sound files that have to survive every
    // round below.
    pRecipe->SetRecipeNumber(pszName[0] == u'L' ? 1 : 2, FALSE);
    group->AppendRecipe(pRecipe);
  }
  ASSERT_TRUE(CRGM_FileRecipes(&p).SaveRecipes(group->GetRecipes(), *group));
  // Three bytes are missing at the end, so the header starts where the file says but can't be read
  // to its end.
  Bytes cut = Container({}, RecipeHeader(7));
  cut.resize(cut.size() - 3);
  Lay beyond;
  // The file begins with the header's position in eight bytes. Here it points to 0x7FFFFFFF in a
  // file of 16 bytes.
  Q(beyond, 0x7FFFFFFF).dw(0).dw(0);
  // Four kinds of damage: no header bytes at all, a header cut short, a position beyond the end,
  // and a header that stops after its first eight bytes.
  const Bytes damaged[] = {Container({}, {}), cut, beyond, Container({}, Lay().w(6500).w(0).dw(0).get())};
  for (const Bytes& bytes : damaged) {
    // Each round overwrites the same file, so just one damaged recipe lies beside the two good
    // ones.
    PutFile("G/Bad.rcp", bytes);
    qvtest::ErrorLogCapture log;
    CObRezepturenPtr read(new CObRezepturen(&p, u"G"));
    // FALSE means here that something was left out, not that nothing was loaded: the two good
    // recipes are in the group all the same. A caller must not take FALSE for an empty result.
    EXPECT_FALSE(CRGM_FileRecipes(&p).LoadRecipes(*read));
    EXPECT_EQ(read->GetRecipeCount(), 2);
    EXPECT_EQ(read->FindRecipeByName(u"Bad"), nullptr);
    EXPECT_NE(read->FindRecipeByName(u"High"), nullptr);
    EXPECT_FALSE(log.Field(49).empty());
  }
}

TEST_F(FileStoreTest, NamesThatWouldLeaveTheirFolderAreRefusedBeforeAnyFileIsTouched) {
  CProjektRT& p = Projekt();
  // This file lies one level above the groups' folders, just where a group named ".." would lead.
  // Deleting that group unchecked would take the file with it.
  root.write("Plant/RT/FILES/vynor/system/keep.txt", "x");
  CRGM_FileGroups groups(&p);
  // The empty name and "." would mean the RGM folder itself and ".." its parent; the others carry
  // a separator of either kind, a colon or a control character.
  for (const char16_t* pszName : {u"", u".", u"..", u"a/b", u"a\\b", u"c:", u"x\x01", u"..\\.."}) {
    CObRezepturenPtr group(new CObRezepturen(&p, pszName));
    EXPECT_FALSE(groups.CreateGroup(*group));
    EXPECT_FALSE(groups.SaveGroup(*group));
    EXPECT_FALSE(groups.DeleteGroup(pszName));
    EXPECT_FALSE(groups.RenameGroup(pszName, u"ok"));
    auto* pRecipe = new CObRezept(&p, pszName);
    group->AppendRecipe(pRecipe);
    // The bad recipe name is tried in a group with a valid name, so the refusal can only come from
    // the recipe's name. SaveGroup is used because "Good" exists from the second round on, where
    // CreateGroup would fail.
    CObRezepturenPtr good(new CObRezepturen(&p, u"Good"));
    ASSERT_TRUE(groups.SaveGroup(*good));
    EXPECT_FALSE(CRGM_FileRecipes(&p).CreateRecipe(*pRecipe, *good));
  }
  EXPECT_TRUE(root.exists("Plant/RT/FILES/vynor/system/keep.txt"));
  CStringList names;
  groups.GetGroupNames(names);
  // After all rounds "Good" is the only group, so none of the refused names has left a folder
  // behind.
  EXPECT_EQ(names.GetCount(), 1);
}

TEST_F(FileStoreTest, GroupsAreRenamedAndDeletedWithTheirRecipes) {
  CProjektRT& p = Projekt();
  CRGM_FileGroups groups(&p);
  CObRezepturenPtr group(new CObRezepturen(&p, u"A"));
  ASSERT_TRUE(groups.CreateGroup(*group));
  auto* pRecipe = new CObRezept(&p, u"R");
  group->AppendRecipe(pRecipe);
  ASSERT_TRUE(CRGM_FileRecipes(&p).CreateRecipe(*pRecipe, *group));
  CObRezepturenPtr other(new CObRezepturen(&p, u"B"));
  ASSERT_TRUE(groups.CreateGroup(*other));
  // Renaming onto an existing group is refused and leaves "A" in place, which the next rename
  // depends on.
  EXPECT_FALSE(groups.RenameGroup(u"A", u"B"));
  ASSERT_TRUE(groups.RenameGroup(u"A", u"C"));
  EXPECT_TRUE(Exists("C/R.rcp"));
  EXPECT_FALSE(Exists("A"));
  ASSERT_TRUE(groups.DeleteGroup(u"C"));
  EXPECT_FALSE(Exists("C"));
  // Deleting a group that is already gone counts as success, so a delete may be repeated.
  EXPECT_TRUE(groups.DeleteGroup(u"C"));
  EXPECT_TRUE(Exists("B/data.rgp"));
  // The only recipe went with group "C", and without recipe files the highest number is 0.
  EXPECT_EQ(CRGM_FileRecipes(&p).GetHighestRecipeNumber(), 0u);
}

}  // namespace

namespace {

TEST_F(FileStoreTest, CutVariableAndValueListsHandNothingOverAndAreLogged) {
  CProjektRT& p = Projekt();
  CVariableRT& setpoint = Variable(p, 1, u"SimSetpoint");
  CObRezepturenPtr group(new CObRezepturen(&p, u"G"));
  ASSERT_TRUE(CRGM_FileGroups(&p).CreateGroup(*group));
  ASSERT_TRUE(group->AddChannel(Kanal(p, setpoint)));
  ASSERT_TRUE(CRGM_FileVariables(&p).SaveVariables(group->GetVariables(), *group));
  auto* pRecipe = new CObRezept(&p, u"R");
  group->AppendRecipe(pRecipe);
  pRecipe->AppendValue(new CObWert(&p, nullptr, 1, -1, 2));
  ASSERT_TRUE(CRGM_FileRecipes(&p).CreateRecipe(*pRecipe, *group));
  ASSERT_TRUE(CRGM_FileValues(&p).SaveValues(*pRecipe));

  // The data sections lose their last byte; the header sections stay readable.
  for (const char* pszFile : {"G/data.rgp", "G/R.rcp"}) {
    const Bytes whole = FileBytes(pszFile);
    ULONGLONG headerPosition = 0;
    // The first eight bytes of the file give the position of the header, which is also the end of
    // the data section.
    std::memcpy(&headerPosition, whole.data(), 8);
    Lay lay;
    // With one data byte gone the header moves forward by one, and the stored position must
    // follow. For a header at 100, bytes 8 to 98 are kept, byte 99 is dropped and the new position
    // is 99.
    Q(lay, headerPosition - 1);
    lay.bytes(Bytes(whole.begin() + 8, whole.begin() + static_cast<std::ptrdiff_t>(headerPosition) - 1));
    lay.bytes(Bytes(whole.begin() + static_cast<std::ptrdiff_t>(headerPosition), whole.end()));
    PutFile(pszFile, lay);
  }
  qvtest::ErrorLogCapture log;
  CObRezepturenPtr read(new CObRezepturen(&p, u"G"));
  EXPECT_FALSE(CRGM_FileVariables(&p).LoadVariables(*read));
  // The list is handed over whole or not at all: a single missing byte at its end leaves the group
  // without channels rather than with some of them.
  EXPECT_EQ(read->GetVariableCount(), 0);
  // The recipe's header is intact, so the recipe itself loads, and only reading its values fails.
  ASSERT_TRUE(CRGM_FileRecipes(&p).LoadRecipes(*read));
  CObRezept* pRead = read->FindRecipeByName(u"R");
  ASSERT_NE(pRead, nullptr);
  EXPECT_FALSE(CRGM_FileValues(&p).LoadValues(*pRead));
  EXPECT_EQ(pRead->GetValueCount(), 0);
  // At least one entry for each of the two failed loads.
  EXPECT_GE(log.Field(49).size(), 2u);
}

}  // namespace

namespace {

TEST_F(FileStoreTest, ChannelsAreFoundByVariableAndElement) {
  CProjektRT& p = Projekt();
  CVariableRT& array = Variable(p, 1, u"Arr");
  // Eight elements make 0 to 7 the valid offsets, so 8 is the first one refused.
  array.SetArraySizeOld(8);
  CVariableRT& whole = Variable(p, 2, u"Whole");
  CObRezepturenPtr group(new CObRezepturen(&p, u"G"));
  ASSERT_TRUE(group->AddChannel(Kanal(p, array, 2)));
  ASSERT_TRUE(group->AddChannel(Kanal(p, array, 5)));
  ASSERT_TRUE(group->AddChannel(Kanal(p, whole)));
  EXPECT_FALSE(group->AddChannel(Kanal(p, array, 8)));  // beyond the array: no text, not taken
  const GUID own = p.GetGuid();
  struct Case {
    const GUID* pGuid;
    DWORD dwId;
    LONG nOffset;
    const char16_t* pszFound;
  };
  // A null GUID finds the same channel as the project's own GUID, while a foreign one finds
  // nothing. An array element matches only its own channel, so element 3 is not found, but a
  // channel for the whole variable answers for offset -1 and for 7 alike.
  const Case cases[] = {
      {nullptr, 1, 2, u"Arr[2]"}, {nullptr, 1, 5, u"Arr[5]"}, {&own, 1, 5, u"Arr[5]"}, {nullptr, 1, 3, nullptr},
      {nullptr, 2, -1, u"Whole"}, {nullptr, 2, 7, u"Whole"},  {&projekt_test::kGuidB, 2, -1, nullptr},
  };
  for (const Case& c : cases) {
    const CObKanal* pFound = group->FindChannel(c.pGuid, c.dwId, c.nOffset);
    EXPECT_EQ(pFound, c.pszFound ? group->FindChannelByName(c.pszFound) : nullptr) << c.dwId << " " << c.nOffset;
  }
  // The refused channel is not counted.
  EXPECT_EQ(group->GetVariableCount(), 3);
}

}  // namespace
