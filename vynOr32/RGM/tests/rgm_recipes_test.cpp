// The operations of a recipe group on its recipes and variables: value limits and the recipe
// arithmetic, creating (automatic names), copying, renaming, deleting and importing recipes,
// and moving and removing variables, each checked against the group and its files.
#include <gtest/gtest.h>

#include "RgmTesting.h"
#include "uishell_test_util.h"
#include "platform/afx_ctl.h"
#include "platform/afx_dialog.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/RGM/RGM_FileStores.h"
#include "vynor/RGM/RezeptFilter.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Variablen/SelectionDlg.h"

namespace {

using namespace rgm_test;

class RecipesTest : public RgmTest {
 protected:
  // The project holds a plain pointer to m_users, which dies with the fixture. TearDown therefore
  // takes it back before the members are destroyed.
  void SetUp() override { Projekt().SetUserListe(&m_users); }
  void TearDown() override { Projekt().SetUserListe(nullptr); }

  // A stored group "G" over Level (0..100), Speed (0..1000) and Flag (bit).
  CObRezepturenPtr StoredGroup() {
    CProjektRT& p = Projekt();
    CObRezepturenPtr group = m_base.CreateGroup(u"G", FALSE);
    // Only EXPECT is possible in here: a failing ASSERT returns without a value, which a function
    // returning the group does not allow.
    EXPECT_TRUE(group);
    for (auto* pVariable : {&Variable(p, 1, u"Level"), &Variable(p, 2, u"Speed", 0.0, 1000.0),
                            &Variable(p, 3, u"Flag", 0.0, 1.0, QV_TYPE_BOOL, 0)}) {
      auto* pKanal = Kanal(p, *pVariable);
      // The channel's limits start out equal to the variable's range. Tests that narrow them do so
      // through SetChannelMax on the finished group.
      pKanal->SetMinRaw(pVariable->GetRangeMin());
      pKanal->SetMaxRaw(pVariable->GetRangeMax());
      EXPECT_TRUE(group->AddChannel(pKanal));
    }
    // Stored at once, so that a later LoadGroup of "G" finds the three variables.
    EXPECT_TRUE(group->SaveVariables(group->GetVariables(), FALSE));
    return group;
  }
  static CStringList& Names(const CObRezepturen& group, CStringList& names) {
    // Emptied first, so that one list can serve several calls, and returned so that a call can
    // stand inside a check.
    names.RemoveAll();
    group.GetRecipeNames(names);
    return names;
  }
  // Gives the order of the list itself and not that of the order indexes. Tests that compare a
  // loaded group often call SortByOrderIndex first. Elements of an array appear with their index,
  // such as "Array[0]".
  static std::vector<std::u16string> VariableOrder(const CObRezepturen& group) {
    std::vector<std::u16string> order;
    for (POSITION pos = group.GetVariables().GetHeadPosition(); pos != nullptr;) {
      CString text;
      group.GetVariables().GetNextKanal(pos)->GetVariableText(text);
      order.emplace_back(text.View());
    }
    return order;
  }

  // A step of the variable selection dialog: the lines of the names are chosen and OK pressed;
  // without names the dialog is cancelled.
  static uishell_test::ModalScript::Step Choose(std::vector<std::u16string> names) {
    // The names are captured by copy, because the step runs long after Choose has returned.
    return [names] {
      HWND hDialog = ::GetActiveWindow();
      HWND hList = hDialog != nullptr ? ::GetDlgItem(hDialog, IDC_SELECTION_LIST) : nullptr;
      // No dialog with the list is active yet, so the step reports that it has not done its work.
      if (hList == nullptr) return false;
      const int nCount = static_cast<int>(::SendMessage(hList, LB_GETCOUNT, 0, 0));
      for (int n = 0; n < nCount; ++n) {
        char16_t line[128] = {};
        ::SendMessage(hList, LB_GETTEXT, n, reinterpret_cast<LPARAM>(line));
        // A line starts with a tab, the name and another tab. Comparing both tabs keeps "Flag"
        // from also matching a longer name such as "Flag2".
        for (const std::u16string& name : names)
          if (std::u16string(line).rfind(u"\t" + name + u"\t", 0) == 0) ::SendMessage(hList, LB_SETSEL, TRUE, n);
      }
      // Pressing the button is imitated by the WM_COMMAND it would send to the dialog.
      const int nButton = names.empty() ? IDCANCEL : IDOK;
      ::SendMessage(hDialog, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED),
                    reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, nButton)));
      return true;
    };
  }

  CUserListe m_users{&Projekt()};
  CObRezepturenBase m_base{&Projekt()};
};

TEST_F(RecipesTest, TheLimitsCheckHasASinglePrecisionToleranceAndFixedBitLimits) {
  CObRezepturenPtr group = StoredGroup();
  CObRezept* pRecipe = group->CreateRecipe(u"R", -1, FALSE, FALSE, nullptr);
  ASSERT_NE(pRecipe, nullptr);
  const CObWert& level = *pRecipe->FindValue(u"Level");
  const CObWert& flag = *pRecipe->FindValue(u"Flag");
  struct Fall {
    const CObWert* pValue;
    double dNumber;
    bool bAllowed;
  };
  // An excess of 0.00001 over 100 is still allowed and one of 0.01 is not. At the lower limit
  // -1e-7 passes and -0.01 fails. The bit takes 0 and 1 and refuses 2.
  const Fall faelle[] = {{&level, 100.0, true},  {&level, 100.00001, true}, {&level, 100.01, false},
                         {&level, -1e-7, true}, {&level, -0.01, false},   {&flag, 0.0, true},
                         {&flag, 1.0, true},      {&flag, 2.0, false}};
  for (const Fall& fall : faelle) EXPECT_EQ(group->CheckMinMax(*fall.pValue, fall.dNumber, FALSE), fall.bAllowed) << fall.dNumber;

  // The channel's own limits, inside the variable's.
  EXPECT_FALSE(group->SetChannelMax(u"Level", 120.0, FALSE));
  ASSERT_TRUE(group->SetChannelMax(u"Level", 80.0, FALSE));
  // With FALSE the channel's limit of 80 counts and 90 is refused. With TRUE the variable's range
  // up to 100 counts and 90 passes.
  EXPECT_FALSE(group->CheckMinMax(level, 90.0, FALSE));
  EXPECT_TRUE(group->CheckMinMax(level, 90.0, TRUE));
  double dMax = 0;
  ASSERT_TRUE(group->GetChannelMax(u"Level", dMax, TRUE));
  EXPECT_EQ(dMax, 80.0);
  CString text;
  ASSERT_TRUE(group->GetChannelMaxText(u"Level", text));
  // Level's limit is written with two decimals, the bit's limit below with none.
  EXPECT_EQ(text, CString(u"80.00"));
  ASSERT_TRUE(group->GetChannelMaxText(u"Flag", text));
  EXPECT_EQ(text, CString(u"1"));
  EXPECT_FALSE(group->GetChannelMin(u"Missing", dMax, FALSE));

  // MINMAX=0 in this project's settings switches the check off, so even 1e9 passes for a variable
  // whose range ends at 100.
  CProjektRT& unchecked = Projekt("Unchecked", 6500, "[REZEPTUR]\r\nMINMAX=0\r\n");
  CVariableRT& other = Variable(unchecked, 1, u"Level");
  CObRezepturen free(&unchecked, u"F");
  ASSERT_TRUE(free.AddChannel(Kanal(unchecked, other)));
  EXPECT_TRUE(free.CheckMinMax(CObWert(*free.FindChannelByName(u"Level")), 1e9, FALSE));
}

TEST_F(RecipesTest, RecipeArithmeticChangesTheValuesThatStayInsideTheirLimits) {
  CObRezepturenPtr group = StoredGroup();
  CObRezept* pRecipe = group->CreateRecipe(u"R", -1, FALSE, FALSE, nullptr);
  ASSERT_NE(pRecipe, nullptr);
  // The references stay valid through the whole loop, since the arithmetic changes the values in
  // place and does not replace the objects.
  CObWert& level = *pRecipe->FindValue(u"Level");
  CObWert& speed = *pRecipe->FindValue(u"Speed");
  auto set = [&](double dLevel, double dSpeed) {
    level.SetValue(dLevel, FALSE);
    speed.SetValue(dSpeed, FALSE);
  };
  struct Fall {
    LONG nOperation;
    double dOperand;
    bool bResult;
    double dLevel, dSpeed;
  };
  // From Level 50 (0..100) and Speed 500 (0..1000); a result outside the limits leaves the value.
  const Fall faelle[] = {
      {CObRezepturen::kAddPercent, 10, true, 55, 550},   {CObRezepturen::kAddPercent, 150, false, 50, 500},
      {CObRezepturen::kSubtractPercent, 10, true, 45, 450}, {CObRezepturen::kPercentOf, 10, true, 5, 50},
      {CObRezepturen::kDivide, 0, false, 50, 500},        {CObRezepturen::kDivide, 2, true, 25, 250},
      {CObRezepturen::kAdd, 60, true, 50, 560},           {CObRezepturen::kSubtract, 60, true, 50, 440},
      {CObRezepturen::kMultiply, 3, true, 50, 500},
  };
  // TRUE does not mean that a value changed. Multiplying by 3 gives 150 and 1500, both outside,
  // and still returns TRUE, while adding 150 percent or dividing by 0 returns FALSE. Each value is
  // judged alone: adding 60 would take Level to 110, so it stays 50, and Speed becomes 560.
  for (const Fall& fall : faelle) {
    // Operation and operand are packed into one number, so that a failure names its row: an
    // operand of 10 shows up in the last digits.
    SCOPED_TRACE(fall.nOperation * 1000 + fall.dOperand);
    set(50, 500);
    EXPECT_EQ(group->ApplyRecipeArithmetic(u"R", fall.dOperand, fall.nOperation), fall.bResult);
    EXPECT_DOUBLE_EQ(level.GetValue(), fall.dLevel);
    EXPECT_DOUBLE_EQ(speed.GetValue(), fall.dSpeed);
  }
  EXPECT_FALSE(group->ApplyRecipeArithmetic(u"Missing", 1, CObRezepturen::kAdd));
}

TEST_F(RecipesTest, NewRecipesTakeTheFirstFreeAutomaticNameAndAValuePerVariable) {
  CObRezepturenPtr group = StoredGroup();
  // The names leave a gap at "Recipe 1" and the numbers are 3 and 7. The automatic name fills the
  // gap, while the number goes on from the highest, 7, to 8.
  ASSERT_NE(group->CreateRecipe(u"Recipe 0", 3, FALSE, FALSE, nullptr), nullptr);
  ASSERT_NE(group->CreateRecipe(u"Recipe 2", 7, FALSE, FALSE, nullptr), nullptr);
  CObRezept* pAuto = group->CreateRecipe(u"", -1, TRUE, FALSE, nullptr);
  ASSERT_NE(pAuto, nullptr);
  EXPECT_EQ(pAuto->GetName(), CString(u"Recipe 1"));
  EXPECT_EQ(pAuto->GetValueCount(), 3);
  // The project's counter starts above the highest stored number.
  EXPECT_EQ(pAuto->GetRecipeNumber(), 8);
  EXPECT_EQ(group->NextRecipeNumber(), 9);
  // An empty name is accepted only together with TRUE for the automatic name.
  EXPECT_EQ(group->CreateRecipe(u"", -1, FALSE, FALSE, nullptr), nullptr);
  EXPECT_EQ(group->CreateRecipe(u"Recipe 2", -1, FALSE, FALSE, nullptr), nullptr);
  EXPECT_EQ(group->CreateRecipe(u"..", -1, FALSE, FALSE, nullptr), nullptr);
  // The file of a recipe named ".." would be this one: the name followed by ".rcp".
  EXPECT_FALSE(Exists("G/...rcp"));
  EXPECT_EQ(group->GetRecipeCount(), 3);

  CString out;
  // Forward and back go by the order of creation and not by name: Recipe 0, Recipe 2, Recipe 1.
  // The call returns FALSE when the given recipe is already at that end, here the first one.
  EXPECT_FALSE(group->GetFirstRecipeName(u"Recipe 0", out));
  ASSERT_TRUE(group->GetNextRecipeName(u"Recipe 0", out));
  EXPECT_EQ(out, CString(u"Recipe 2"));
  EXPECT_FALSE(group->GetNextRecipeName(u"Recipe 1", out));
  ASSERT_TRUE(group->GetPrevRecipeName(u"Recipe 1", out));
  EXPECT_EQ(out, CString(u"Recipe 2"));
  EXPECT_FALSE(group->GetPrevRecipeName(u"Recipe 0", out));
  EXPECT_EQ(group->FindRecipeByNumber(7, FALSE, FALSE)->GetName(), CString(u"Recipe 2"));

  // What was created is in the store, values included.
  CObRezepturenPtr read = m_base.LoadGroup(u"G", FALSE);
  ASSERT_TRUE(read);
  CStringList names;
  EXPECT_EQ(Names(*read, names).GetCount(), 3);
  // A loaded group has the recipes but their values are loaded separately, so this has to come
  // before counting them.
  ASSERT_TRUE(read->LoadRecipeValues(u"Recipe 1", FALSE));
  EXPECT_EQ(read->FindRecipeByName(u"Recipe 1")->GetValueCount(), 3);
}

TEST_F(RecipesTest, ACopyKeepsTheSourcesValuesAndNumberAndRenameAndDeleteMoveTheFiles) {
  CObRezepturenPtr group = StoredGroup();
  CObRezept* pSource = group->CreateRecipe(u"Mix", 5, FALSE, FALSE, nullptr);
  ASSERT_NE(pSource, nullptr);
  pSource->FindValue(u"Level")->SetValue(42.0, FALSE);
  // The copy below is expected to hold 42, and the changed value is brought into the recipe's file
  // first.
  ASSERT_TRUE(group->SaveRecipes(u"Mix", FALSE, FALSE));
  // Neither the source's own name nor a source that does not exist gives a copy.
  EXPECT_FALSE(group->CopyRecipe(u"Mix", u"Mix", FALSE, nullptr));
  EXPECT_FALSE(group->CopyRecipe(u"Missing", u"New", FALSE, nullptr));
  ASSERT_TRUE(group->CopyRecipe(u"Mix", u"Mix0", FALSE, nullptr));
  ASSERT_TRUE(Exists("G/Mix0.rcp"));
  ASSERT_TRUE(group->RenameRecipe(u"Mix0", u"Mix1", FALSE, nullptr));
  EXPECT_FALSE(Exists("G/Mix0.rcp"));
  // A rename does not overwrite: Mix is still there, so Mix1 keeps its name, as it does for an
  // empty one.
  EXPECT_FALSE(group->RenameRecipe(u"Mix1", u"Mix", FALSE, nullptr));
  EXPECT_FALSE(group->RenameRecipe(u"Mix1", u"", FALSE, nullptr));

  CObRezepturenPtr read = m_base.LoadGroup(u"G", FALSE);
  ASSERT_TRUE(read);
  // The values can be used right after this call, without LoadRecipeValues.
  CObRezept* pCopy = read->FindRecipe(u"Mix1", TRUE, FALSE);
  ASSERT_NE(pCopy, nullptr);
  // The copy has the source's number 5 and was not given the next free one, so two recipes of the
  // group share a number.
  EXPECT_EQ(pCopy->GetRecipeNumber(), 5);
  EXPECT_EQ(pCopy->FindValue(u"Level")->GetValue(), 42.0);

  ASSERT_TRUE(read->DeleteRecipe(u"Mix1", FALSE, nullptr));
  EXPECT_FALSE(Exists("G/Mix1.rcp"));
  EXPECT_EQ(read->FindRecipeByName(u"Mix1"), nullptr);
  EXPECT_FALSE(read->DeleteRecipe(u"Mix1", FALSE, nullptr));
}

TEST_F(RecipesTest, AnImportReplacesARecipeOfItsNameOnlyForAUserWhoMayChangeIt) {
  CObRezepturenPtr group = StoredGroup();
  CObRezept* pMix = group->CreateRecipe(u"Mix", 5, FALSE, FALSE, nullptr);
  ASSERT_NE(pMix, nullptr);
  pMix->FindValue(u"Level")->SetValue(42.0, FALSE);
  ASSERT_TRUE(group->ExportRecipe(u"Mix", 0, u"\\export\\Mix", FALSE));
  // Changed after the export, so that the 42 found after the import can only come from the file.
  pMix->FindValue(u"Level")->SetValue(1.0, FALSE);

  // Level 5 is not held by anyone.
  pMix->SetPWLevel(5);
  CString name;
  // Mix exists and asks for level 5, so it may not be replaced. The refused import also adds no
  // second recipe.
  EXPECT_FALSE(group->ImportRecipe(u"\\export\\Mix", 0, name, nullptr, FALSE));
  EXPECT_EQ(group->GetRecipeCount(), 1);

  pMix->SetPWLevel(0);
  // With an empty name the recipe takes the one in the file, and that name is handed back through
  // the parameter.
  ASSERT_TRUE(group->ImportRecipe(u"\\export\\Mix", 0, name, nullptr, FALSE));
  EXPECT_EQ(name, CString(u"Mix"));
  ASSERT_EQ(group->GetRecipeCount(), 1);
  // The recipe is looked up again because the import replaced it. pMix must not be used from here
  // on.
  CObRezept* pImported = group->FindRecipeByName(u"Mix");
  ASSERT_NE(pImported, nullptr);
  EXPECT_EQ(pImported->FindValue(u"Level")->GetValue(), 42.0);

  name = u"Other";
  // With a name given, the recipe goes in under that name, so Mix stays and the group now has two
  // recipes.
  ASSERT_TRUE(group->ImportRecipe(u"\\export\\Mix", 0, name, nullptr, FALSE));
  EXPECT_NE(group->FindRecipeByName(u"Other"), nullptr);
  // A missing file or another format leaves no recipe behind.
  name.Empty();
  EXPECT_FALSE(group->ImportRecipe(u"\\export\\Missing", 0, name, nullptr, FALSE));
  EXPECT_FALSE(group->ImportRecipe(u"\\export\\Mix", 1, name, nullptr, FALSE));
  EXPECT_EQ(group->GetRecipeCount(), 2);
}

TEST_F(RecipesTest, MovedVariablesStandAsABlockAndOnlyRenumberedOnesAreReordered) {
  CObRezepturenPtr group = StoredGroup();  // Level, Speed, Flag
  CArray<CObKanal*> moved;
  moved.Add(group->FindChannelByName(u"Speed"));
  moved.Add(group->FindChannelByName(u"Level"));
  // TRUE puts the block behind the anchor. The block follows the order of the moved array, Speed
  // before Level, and not the order the two had in the group.
  ASSERT_TRUE(group->MoveVariables(group->FindChannelByName(u"Flag"), TRUE, moved));
  EXPECT_EQ(VariableOrder(*group), (std::vector<std::u16string>{u"Flag", u"Speed", u"Level"}));
  EXPECT_EQ(group->GetReorderedVariables().GetCount(), 3);
  EXPECT_EQ(group->FindChannelByName(u"Level")->GetOrderIndex(), 3);
  CArray<CObKanal*> one;
  one.Add(group->FindChannelByName(u"Level"));
  // FALSE puts Level in front of Flag.
  ASSERT_TRUE(group->MoveVariables(group->FindChannelByName(u"Flag"), FALSE, one));
  EXPECT_EQ(VariableOrder(*group), (std::vector<std::u16string>{u"Level", u"Flag", u"Speed"}));
  // Level goes from 3 to 1, Flag from 1 to 2 and Speed from 2 to 3, so all three count as
  // reordered.
  EXPECT_EQ(group->GetReorderedVariables().GetCount(), 3);
  // The anchor cannot move itself.
  CArray<CObKanal*> anchor;
  anchor.Add(group->FindChannelByName(u"Flag"));
  EXPECT_FALSE(group->MoveVariables(group->FindChannelByName(u"Flag"), FALSE, anchor));

  // No save is called in between: the moves have reached the store by themselves. The order lies
  // in the order indexes, so the loaded list is sorted by them before comparing.
  CObRezepturenPtr read = m_base.LoadGroup(u"G", FALSE);
  ASSERT_TRUE(read);
  read->GetVariables().SortByOrderIndex();
  EXPECT_EQ(VariableOrder(*read), (std::vector<std::u16string>{u"Level", u"Flag", u"Speed"}));
}

TEST_F(RecipesTest, RemovedVariablesLeaveTheGroupItsIndexesFilterCountsAndStore) {
  CObRezepturenPtr group = StoredGroup();
  group->FindChannelByName(u"Level")->SetFilter(u"A");
  group->FindChannelByName(u"Speed")->SetFilter(u"A");
  // Setting a filter on a channel does not bring the counts up to date, so they are rebuilt for
  // the two channels with "A".
  group->RebuildFilterCounts();
  CObKanalList removal(TRUE);
  // The removal list holds a copy, not the group's channel. The match therefore has to go by the
  // variable and not by the pointer.
  auto* pCopy = new CObKanal();
  pCopy->Assign(*group->FindChannelByName(u"Level"));
  removal.AddTail(pCopy);
  ASSERT_TRUE(group->RemoveVariables(removal, FALSE));
  EXPECT_EQ(group->FindChannelByName(u"Level"), nullptr);
  // Falls from 2 to 1 without another RebuildFilterCounts, as removing a variable keeps the counts
  // right.
  EXPECT_EQ(group->GetFilterCount(u"A"), 1);
  EXPECT_EQ(VariableOrder(*group), (std::vector<std::u16string>{u"Speed", u"Flag"}));
  // The group's own list is only stored.
  ASSERT_TRUE(group->RemoveVariables(group->GetVariables(), FALSE));
  EXPECT_EQ(group->GetVariableCount(), 2);

  CObRezepturenPtr read = m_base.LoadGroup(u"G", FALSE);
  ASSERT_TRUE(read);
  EXPECT_EQ(VariableOrder(*read), (std::vector<std::u16string>{u"Speed", u"Flag"}));
}

namespace {

// The texts in the order the box shows them, so that a check covers the order as well as the
// content.
std::vector<std::u16string> Entries(const CComboBox& combo) {
  std::vector<std::u16string> entries;
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString text;
    combo.GetLBText(i, text);
    entries.emplace_back(text.View());
  }
  return entries;
}

}  // namespace

TEST_F(RecipesTest, TheComboBoxesListGroupsRecipesAndFilters) {
  CWnd parent;
  parent.CreateEx(0, nullptr, u"parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr);
  CComboBox combo;
  // The box has no sort style, so its entries stay in the order in which they were put in. The id
  // 10 is the one the data exchange below looks for.
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 120, 100), &parent, 10));
  CObRezepturenPtr group = StoredGroup();
  ASSERT_TRUE(m_base.CreateGroup(u"Other", FALSE));
  CRezeptFilter filter(&Projekt());
  // Without a filter object the groups are not listed and the call fails.
  EXPECT_FALSE(m_base.FillGroupCombo(&combo, u"", nullptr));
  // "oth" selects "Other": the beginning of the name is enough and case does not matter.
  ASSERT_TRUE(m_base.FillGroupCombo(&combo, u"oth", &filter));
  EXPECT_EQ(combo.GetCount(), 2);
  CString selected;
  combo.GetLBText(combo.GetCurSel(), selected);
  EXPECT_EQ(selected, CString(u"Other"));
  // Now only the group whose name is passed is listed: none for an empty name, and G alone when G
  // is asked for.
  filter.m_bIsRecOnly = 1;
  ASSERT_TRUE(m_base.FillGroupCombo(&combo, u"", &filter));
  EXPECT_EQ(combo.GetCount(), 0);
  ASSERT_TRUE(m_base.FillGroupCombo(&combo, u"G", &filter));
  EXPECT_EQ(Entries(combo), (std::vector<std::u16string>{u"G"}));

  for (const char16_t* pszName : {u"B", u"A"}) ASSERT_NE(group->CreateRecipe(pszName, -1, FALSE, FALSE, nullptr), nullptr);
  // No recipe starts with "x", so the first entry is selected. The entries keep the order of
  // creation, B before A.
  ASSERT_TRUE(m_base.FillRecipeCombo(&combo, u"x", group.get()));
  EXPECT_EQ(Entries(combo), (std::vector<std::u16string>{u"B", u"A"}));
  EXPECT_EQ(combo.GetCurSel(), 0);
  // Without a group the call fails, but it still empties the box, so the recipes of the former
  // group do not stay in it.
  EXPECT_FALSE(m_base.FillRecipeCombo(&combo, u"", nullptr));
  EXPECT_EQ(combo.GetCount(), 0);

  group->FindChannelByName(u"Level")->SetFilter(u"zeta");
  group->FindChannelByName(u"Speed")->SetFilter(u"Alpha");
  group->RebuildFilterCounts();
  group->FillFilterCombo(&combo, u"zeta");
  // The entry for no filter comes first and the filters follow sorted, although zeta belongs to
  // the first variable.
  EXPECT_EQ(Entries(combo), (std::vector<std::u16string>{u"<no Filter>", u"Alpha", u"zeta"}));
  EXPECT_EQ(combo.GetCurSel(), 2);
  group->FillFilterCombo(&combo, u"");
  EXPECT_EQ(combo.GetCurSel(), 0);

  // An entry gives its filter text also after the counts were rebuilt without it.
  group->FillFilterCombo(&combo, u"zeta");
  group->FindChannelByName(u"Level")->SetFilter(u"");
  group->RebuildFilterCounts();
  // TRUE is the direction from the control into the variable.
  CDataExchange save(&parent, TRUE);
  CString saved;
  group->DDX_FilterCombo(&save, 10, saved);
  EXPECT_EQ(saved, CString(u"zeta"));
  // The first entry stands for no filter and gives an empty text, not the text it shows.
  combo.SetCurSel(0);
  group->DDX_FilterCombo(&save, 10, saved);
  EXPECT_TRUE(saved.IsEmpty());
  parent.DestroyWindow();
}

TEST_F(RecipesTest, AVariableSelectionRemovesAddsAndOrdersTheGroupsVariablesAndIsStored) {
  CProjektRT& p = Projekt();
  CObRezepturenPtr group = StoredGroup();  // Level, Speed, Flag
  CVariableRT& array = Variable(p, 4, u"Array", 0.0, 50.0);
  array.SetArraySizeOld(3);
  CVariableRT& speed = *static_cast<CVariableRT*>(p.GetVarVerw()->GetVariableById(2));
  CVariableRT& level = *static_cast<CVariableRT*>(p.GetVarVerw()->GetVariableById(1));
  // The selection holds variables, not channels. Flag is left out and is therefore removed, Array
  // is new, and Speed and Level change places.
  CPtrList selection;
  for (CVariableRT* pVariable : {&array, &speed, &level}) selection.AddTail(pVariable);
  ASSERT_TRUE(group->ApplyVariableSelection(selection));
  // The array goes in as its three elements, at the place where the variable stood in the
  // selection.
  const std::vector<std::u16string> expected{u"Array[0]", u"Array[1]", u"Array[2]", u"Speed", u"Level"};
  EXPECT_EQ(VariableOrder(*group), expected);
  EXPECT_EQ(group->FindChannelByName(u"Flag"), nullptr);
  // No GUID means the group's own project. 4 is the variable's id and 2 the element's index.
  const CObKanal* pElement = group->FindChannel(nullptr, 4, 2);
  ASSERT_NE(pElement, nullptr);
  // All elements carry the number of their variable. Speed below is therefore 2 and Level 3, and
  // not 4 and 5 as their places in the list would suggest.
  EXPECT_EQ(pElement->GetOrderIndex(), 1);
  EXPECT_EQ(pElement->GetMaxRaw(), 50.0);
  // The kept variables are renumbered in the selection's order.
  EXPECT_EQ(group->FindChannelByName(u"Speed")->GetOrderIndex(), 2);
  EXPECT_EQ(group->FindChannelByName(u"Level")->GetOrderIndex(), 3);
  CPtrList current;
  ASSERT_TRUE(group->GetCurrentVariables(current));
  // Counts variables: the three elements of Array are one entry, beside Speed and Level.
  EXPECT_EQ(current.GetCount(), 3);

  CObRezepturenPtr read = m_base.LoadGroup(u"G", FALSE);
  ASSERT_TRUE(read);
  read->GetVariables().SortByOrderIndex();
  EXPECT_EQ(VariableOrder(*read), expected);

  // An empty selection is valid and leaves the group without variables. It is not taken as a
  // cancelled dialog.
  CPtrList none;
  ASSERT_TRUE(group->ApplyVariableSelection(none));
  EXPECT_EQ(group->GetVariableCount(), 0);
}

TEST_F(RecipesTest, TheOperatorsChoiceJoinsTheGroupsVariablesBehindThemInTheOrderShownAndIsStored) {
  CProjektRT& p = Projekt();
  CObRezepturenPtr group = StoredGroup();  // Level, Speed, Flag
  Variable(p, 4, u"Array", 0.0, 50.0).SetArraySizeOld(2);
  Variable(p, 5, u"Alpha");
  ASSERT_NE(group->CreateRecipe(u"R", -1, FALSE, FALSE, nullptr), nullptr);
  // Cleared so that the flag checked at the end can only have been set by the selection.
  group->SetModified(FALSE);
  // Shown sorted: Alpha, Array, Flag, Level, Speed; Speed is the group's already.
  uishell_test::ModalScript script({Choose({u"Speed", u"Array", u"Alpha"})});
  // The script has to run before SelectVariables is called, because that call does not return
  // until the dialog is closed.
  script.Start();
  ASSERT_TRUE(group->SelectVariables(nullptr));
  script.Stop();
  EXPECT_TRUE(script.Done());
  EXPECT_FALSE(script.GaveUp());
  // The old variables keep their places and the new ones follow in the order of the dialog's
  // lines, Alpha before Array, however the names were chosen. Speed was chosen too but does not
  // appear a second time.
  const std::vector<std::u16string> expected{u"Level", u"Speed", u"Flag", u"Alpha", u"Array[0]", u"Array[1]"};
  EXPECT_EQ(VariableOrder(*group), expected);
  EXPECT_TRUE(group->IsModified());
  EXPECT_EQ(group->FindChannelByName(u"Array[1]")->GetMaxRaw(), 50.0);
  CObRezepturenPtr read = m_base.LoadGroup(u"G", FALSE);
  ASSERT_TRUE(read);
  read->GetVariables().SortByOrderIndex();
  EXPECT_EQ(VariableOrder(*read), expected);
}

TEST_F(RecipesTest, AVariableSelectionCancelledOrRefusedLeavesTheGroupAsItWas) {
  CObRezepturenPtr group = StoredGroup();
  CObRezept* pRecipe = group->CreateRecipe(u"R", -1, FALSE, FALSE, nullptr);
  ASSERT_NE(pRecipe, nullptr);
  const std::vector<std::u16string> before{u"Level", u"Speed", u"Flag"};
  group->SetModified(FALSE);
  {
    // No names, so the step presses Cancel.
    uishell_test::ModalScript script({Choose({})});
    script.Start();
    EXPECT_FALSE(group->SelectVariables(nullptr));
    script.Stop();
    EXPECT_TRUE(script.Done()) << "the dialog was shown";
  }
  // Level 5 is not held by anyone: no dialog is shown.
  pRecipe->SetPWLevel(5);
  {
    uishell_test::ModalScript script({Choose({u"Level"})});
    script.Start();
    EXPECT_FALSE(group->SelectVariables(nullptr));
    script.Stop();
    // The step never found a dialog to work on, which shows that the rights were checked before
    // opening one.
    EXPECT_FALSE(script.Done());
  }
  EXPECT_EQ(VariableOrder(*group), before);
  EXPECT_FALSE(group->IsModified());
  // The stored group is looked at as well, since a change written to the file would not show in
  // the object.
  EXPECT_EQ(m_base.LoadGroup(u"G", FALSE)->GetVariableCount(), 3);
}

TEST_F(RecipesTest, TheGroupsRightsAreEveryLevelItsRecipesAskFor) {
  CObRezepturenPtr group = StoredGroup();
  auto pUser = NewUser(&Projekt());
  pUser->SetIdentification(u"0001");
  pUser->SetName(u"Olga");
  pUser->SetRights({0x21, 0, 0, 0});  // levels 0 and 5
  m_users.AddUser(std::move(pUser));
  struct Case {
    std::vector<WORD> levels;
    bool bSystem, bOlga;
  };
  // The first flag is the result with nobody logged in, the second with Olga. With levels 0 and 5
  // nobody fails on 5 while Olga holds both. With 3 and 5 Olga fails too, as every level asked for
  // has to be held.
  const Case cases[] = {
      {{}, true, true},         {{0}, true, true},        {{0, 0}, true, true},  {{5}, false, true},
      {{0, 5}, false, true},    {{3, 5}, false, false},   {{200}, true, true},  // no level beyond 127
  };
  for (const Case& c : cases) {
    // The recipes of the case before are deleted, so that their levels do not count for this one.
    while (group->GetRecipeCount() > 0)
      ASSERT_TRUE(group->DeleteRecipe(static_cast<CObRezept*>(group->GetRecipes().GetHead())->GetName(), FALSE, nullptr));
    for (WORD wLevel : c.levels) {
      CObRezept* pRecipe = group->CreateRecipe(u"", -1, TRUE, FALSE, nullptr);
      ASSERT_NE(pRecipe, nullptr);
      pRecipe->SetPWLevel(wLevel);
    }
    m_users.Logoff();
    // The result is the same for both values of the parameter.
    for (BOOL bAsk : {FALSE, TRUE}) EXPECT_EQ(group->CheckRecipeRights(bAsk) != FALSE, c.bSystem) << c.levels.size();
    m_users.DoLogin(m_users.FindUser(u"0001", FALSE), FALSE);
    for (BOOL bAsk : {FALSE, TRUE}) EXPECT_EQ(group->CheckRecipeRights(bAsk) != FALSE, c.bOlga) << c.levels.size();
  }
  Projekt().SetUserListe(nullptr);
  EXPECT_FALSE(group->CheckRecipeRights(FALSE)) << "no user list";
  // The list is set again, so that the refusal below comes from the project being no CProjektRT
  // and not from a missing list.
  Projekt().SetUserListe(&m_users);
  CProjekt plain(u"Plain", u"\\Plain\\", FALSE);
  plain.SetUserListe(&m_users);
  CObRezepturen notRunning(&plain, u"P");
  EXPECT_FALSE(notRunning.CheckRecipeRights(FALSE)) << "no running project";
  plain.SetUserListe(nullptr);
}

TEST_F(RecipesTest, AListIsAskedForAVariableByIdByNameAndByItsAutomationObject) {
  CProjektRT& p = Projekt();
  CObRezepturenPtr group = StoredGroup();
  CVariableRT& level = *static_cast<CVariableRT*>(p.GetVarVerw()->GetVariableById(1));
  CVariableRT& speed = *static_cast<CVariableRT*>(p.GetVarVerw()->GetVariableById(2));
  CProjektRT& other = Projekt("Other");
  other.SetGuidText(u"7f0c2b8e-1d1a-4c55-9a0e-52b3c2f1a001");
  // Flow has the id 1, the same as Level in the first project, so an id alone does not tell them
  // apart and the GUID has to decide.
  CVariableRT& flow = Variable(other, 1, u"Flow");
  CPtrList list;
  list.AddTail(&level);
  list.AddTail(&flow);
  struct Case {
    const GUID* pGuid;
    DWORD dwId;
    const char16_t* pszName;
    bool bListed;
  };
  const GUID own = p.GetGuid(), others = other.GetGuid();
  // No GUID stands for the group's own project. "LEVEL" finds Level because case does not matter,
  // and Speed exists but is not in the list.
  const Case cases[] = {
      {nullptr, 1, u"Level", true},  {&own, 1, u"LEVEL", true},      {nullptr, 2, u"Speed", false},
      {&others, 1, u"Flow", true},   {&others, 2, u"Level", false},  // Level is no variable of the other project
  };
  for (const Case& c : cases) {
    group->SetModified(FALSE);
    EXPECT_EQ(group->IsVariableNameInList(c.pGuid, c.pszName, list) != FALSE, c.bListed) << vyn::Utf16ToUtf8(c.pszName);
    // Asking by name marks the group as modified, whatever the answer is. A caller that only wants
    // to look has to reckon with that.
    EXPECT_TRUE(group->IsModified());
    EXPECT_EQ(group->IsVariableInList(c.pGuid, c.dwId, list) != FALSE, c.bListed) << c.dwId;
  }
  EXPECT_TRUE(group->IsObjectVariableInList(level.GetIDispatch(FALSE), list));
  EXPECT_FALSE(group->IsObjectVariableInList(speed.GetIDispatch(FALSE), list));
  // Objects are known through the variable manager of the group's project.
  EXPECT_FALSE(group->IsObjectVariableInList(flow.GetIDispatch(FALSE), list));
  EXPECT_FALSE(group->IsObjectVariableInList(m_base.GetIDispatch(FALSE), list)) << "no variable object";
  EXPECT_FALSE(group->IsObjectVariableInList(nullptr, list));
}

TEST_F(RecipesTest, ReplacedVariablesRelinkTheGroupsVariablesAndTheRecipesValuesUnderTheirNewNames) {
  CProjektRT& p = Projekt();
  CObRezepturenPtr group = StoredGroup();  // Level, Speed, Flag
  CVariableBase* pLevel = p.GetVarVerw()->GetVariableById(1);
  CVariableBase* pSpeed = p.GetVarVerw()->GetVariableById(2);
  CVariableRT& height = Variable(p, 6, u"Height");
  CVariableRT& rate = Variable(p, 7, u"Rate");
  CObRezept* pRecipe = group->CreateRecipe(u"R", -1, FALSE, FALSE, nullptr);
  ASSERT_NE(pRecipe, nullptr);
  CObWert* pLevelValue = pRecipe->FindValue(u"Level");
  pLevelValue->SetValue(42.0, FALSE);
  CObWert* pFlagValue = pRecipe->FindValue(u"Flag");
  // Flag now takes its value from Speed. This link is what separates it from the Speed value
  // below, which has a source but is not linked.
  pFlagValue->SetType(CObWert::kLinkToVariable, FALSE);
  pFlagValue->SetSourceVariable(pSpeed);
  CObWert* pSpeedValue = pRecipe->FindValue(u"Speed");
  pSpeedValue->SetSourceVariable(pSpeed);  // no link: its source is left
  CObKanal* pLevelKanal = group->FindChannelByName(u"Level");
  group->SetModified(FALSE);

  // Level is replaced by Height, and Speed by itself, which must change nothing.
  const rgm::VariableReplacements replacements{{pLevel, &height}, {pSpeed, pSpeed}};
  ASSERT_TRUE(group->ReplaceVariables(replacements));
  EXPECT_TRUE(group->IsModified());
  EXPECT_EQ(VariableOrder(*group), (std::vector<std::u16string>{u"Height", u"Speed", u"Flag"}));
  // The channel object is the same as before and only found under its new name, so pointers to it
  // remain valid.
  EXPECT_EQ(group->FindChannelByName(u"Height"), pLevelKanal);
  EXPECT_EQ(group->FindChannelByName(u"Level"), nullptr);
  // The search by id has moved along: 6 finds the channel and 1 finds nothing. The index -1 stands
  // for a variable that is no array element.
  EXPECT_EQ(group->FindChannel(nullptr, 6, -1), pLevelKanal);
  EXPECT_EQ(group->FindChannel(nullptr, 1, -1), nullptr);
  POSITION pos = nullptr;
  ASSERT_TRUE(group->GetChannelPosition(pLevelKanal, pos));
  EXPECT_EQ(group->GetVariables().GetAt(pos), pLevelKanal);
  // The recipe's value moves to the new name as well and keeps its 42.
  EXPECT_EQ(pRecipe->FindValue(u"Height"), pLevelValue);
  EXPECT_EQ(pRecipe->FindValue(u"Level"), nullptr);
  EXPECT_EQ(pLevelValue->GetValue(), 42.0);
  EXPECT_EQ(pFlagValue->GetSourceVariable(), pSpeed) << "only the values' own variables were replaced";

  // Only the sources of linked values.
  const rgm::VariableReplacements sources{{pSpeed, &rate}};
  // With TRUE the values' own variables stay as they are and only sources change. Flag's source
  // becomes Rate, while the unlinked Speed value keeps its source, its variable and its name.
  pRecipe->ReplaceVariables(sources, TRUE);
  EXPECT_EQ(pFlagValue->GetSourceVariable(), &rate);
  EXPECT_EQ(pSpeedValue->GetSourceVariable(), pSpeed);
  EXPECT_EQ(pSpeedValue->GetVariable(), pSpeed);
  EXPECT_EQ(pRecipe->FindValue(u"Speed"), pSpeedValue);
}

}  // namespace
