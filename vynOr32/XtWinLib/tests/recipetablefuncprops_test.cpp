/*
 * Checks the recipe column entries of a table: an entry without a link reports nothing, a copied
 * list stands on its own, and a new table has an owning list in each recipe column.
 */
#include <gtest/gtest.h>

#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/XtWinLib/RecipeTableFuncProps.h"
#include "vynor/XtWinLib/hxprpmgr.h"

namespace {

TEST(CRecipeTableFuncProps, AnEntryWithoutALinkHasNoVariable) {
  CRecipeTableFuncProps entry;
  // Starts non-empty, so the check shows that GetVariableText clears the text.
  CString text = u"old";
  entry.GetVariableText(text);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(entry.GetVariableId(), 0u);
  EXPECT_EQ(entry.GetLinkedProject(), nullptr);
}

TEST(CRecipeTableFuncProps, ACopiedListOwnsCopiesOfItsEntriesAndLinks) {
  auto* source = new CRecipeTableFuncPropsList;
  auto* entry = new CRecipeTableFuncProps;
  entry->pVariable = new CProjektVariable(nullptr, 42, nullptr);
  entry->nCol = 3;
  entry->nRow = 7;
  source->AddTail(entry);
  CRecipeTableFuncPropsList copy;
  copy = *source;
  // The source goes first, so the checks below read what the copy itself holds.
  delete source;
  ASSERT_EQ(copy.GetCount(), 1);
  const CRecipeTableFuncProps* copied = copy.GetHead();
  EXPECT_EQ(copied->GetVariableId(), 42u);
  EXPECT_EQ(copied->nCol, 3);
  EXPECT_EQ(copied->nRow, 7);
}

TEST(CRecipeTableFuncProps, EveryRecipeColumnOfATableHasItsList) {
  HXTable* table = HXTCreate(kHXTVersion, nullptr, nullptr, u"", kHXTNewFlags, 5, 5, 0, 0, FALSE);
  ASSERT_NE(table, nullptr);
  for (CRecipeTableFuncPropsList* list : table->lpColFuncProps) {
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsOwner());
  }
  // Not deleted here, because the list owns its entries.
  table->lpColFuncProps[22]->AddTail(new CRecipeTableFuncProps);
  HXTDestroy(table);
}

}  // namespace
