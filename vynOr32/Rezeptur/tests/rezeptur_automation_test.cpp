// The function parameters' record and properties, and the automation objects "IRecipes",
// "IRecipe" and "IRecipeValue" called through IDispatch as scripts call them.
#include <gtest/gtest.h>

#include "RezepturTesting.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Rezeptur/RezeptFilterEx.h"

namespace {

using rezeptur_test::Lay;
using rezeptur_test::Number;
using rezeptur_test::Text;
using variablen_test::Call;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

// Level and Speed carry the numbers 7 and 8. Stored links and numeric script arguments refer to
// these numbers, so changing them here changes what the records and calls below mean.
class RezepturAutomationTest : public rezeptur_test::RezepturTest {
 protected:
  CProjektRT& plant = Projekt();
  CVariableRT& level = Variable(plant, 7, u"Level");
  CVariableRT& speed = Variable(plant, 8, u"Speed", 0.0, 10.0);
};

// A project argument that is no text: the recipe's own project.
VARIANT Missing() {
  VARIANT v;
  VariantInit(&v);
  return v;
}

// A default filter: the base's tag, its own tag, four zero numbers and three empty texts,
// two zero flags and three empty links.
Lay DefaultFilter(WORD wVersion) {
  Lay lay;
  lay.w(wVersion).w(1).w(wVersion).w(2);
  // The last of the two flag bytes is the generate flag; records with own tag 1 end after the
  // first.
  lay.dw(0).dw(0).s(u"").dw(0).s(u"").dw(0).s(u"").b(0).b(0);
  // Each link has a version tag of its own, then a byte and a variable number, where 0 stands for
  // no variable.
  for (int i = 0; i < 3; ++i) lay.w(wVersion).w(3).b(0).dw(0);
  return lay;
}

// Compares the bytes written, not the getters, so a field that moves or changes its width is
// noticed even if storing and loading still agree with each other.
TEST_F(RezepturAutomationTest, ADefaultFilterStoresItsFieldsInRecordOrder) {
  CRezeptFilterEx filter(&plant);
  EXPECT_EQ(StoredFor(&plant, filter), Bytes(DefaultFilter(6500)));
}

// The filter's own tag is 1 here instead of 2, so one flag byte follows the file name. A loader
// expecting two would take the first byte of the next link as a flag and read the links shifted.
TEST_F(RezepturAutomationTest, AFilterTaggedBefore6200Point2HasNoGenerateFlag) {
  Lay tagged;
  // The numbers and texts in order: type 2, source kind 1 with "Src", target kind 0 with "Tgt",
  // file kind 1 with "File", then the dialog flag.
  tagged.w(6200).w(1).w(6200).w(1).dw(2).dw(1).s(u"Src").dw(0).s(u"Tgt").dw(1).s(u"File").b(1);
  // The first link holds number 7, which must resolve to Level in the plant; the other two are
  // empty.
  tagged.w(6200).w(3).b(0).dw(7).w(6200).w(3).b(0).dw(0).w(6200).w(3).b(0).dw(0);
  CRezeptFilterEx filter(&plant);
  LoadFor(&plant, filter, tagged);
  EXPECT_EQ(filter.GetType(), REZEPT_FILTER_DUPLICATE);
  EXPECT_EQ(filter.GetSourceRecipe(), CString(u"Src"));
  EXPECT_EQ(filter.GetTargetRecipe(), CString(u"Tgt"));
  EXPECT_EQ(filter.GetFileName(), CString(u"File"));
  EXPECT_TRUE(filter.GetRTDialog());
  EXPECT_FALSE(filter.GetGenerateRecipe());
  EXPECT_EQ(filter.GetSourceRecipeVar().GetVariable(), &level);
}

// Sets the properties by name, as a script would, and compares the stored fields with the names
// the function receives through GetTargetName and GetFileNameText.
TEST_F(RezepturAutomationTest, TheFilterNamesTheRecipesAndFilesAsTheFunctionUsesThem) {
  CRezeptFilterEx filter(&plant);
  Text path(u"\\etc\\..\\secret");
  EXPECT_EQ(PropSetByName(&filter, u"FileName", path.v), PROP_OK);
  // The text is stored as given, with its backslashes and dots, and must not reach the target
  // recipe.
  EXPECT_EQ(filter.GetFileName(), CString(u"\\etc\\..\\secret"));
  EXPECT_TRUE(filter.GetTargetRecipe().IsEmpty());
  Text target(u"B");
  EXPECT_EQ(PropSetByName(&filter, u"TargetRecipe", target.v), PROP_OK);
  // The flag hides the target name but does not erase it: "B" is back once the flag is cleared.
  filter.SetGenerateRecipe(TRUE);
  EXPECT_TRUE(filter.GetTargetName().IsEmpty());
  filter.SetGenerateRecipe(FALSE);
  EXPECT_EQ(filter.GetTargetName(), CString(u"B"));
  // A kind of file name outside the known ones gives an empty text, although a file name is
  // stored.
  filter.SetFileNameType(7);
  EXPECT_TRUE(filter.GetFileNameText().IsEmpty());
  filter.SetFileNameType(REZEPT_FILE_GIVEN);
  EXPECT_EQ(filter.GetFileNameText(), CString(u"\\etc\\..\\secret"));

  Text link(u"Level");
  // A link is set by the variable's name and reads back as that name, while the filter holds the
  // variable itself.
  EXPECT_EQ(PropSetByName(&filter, u"SourceRecipeVar", link.v), PROP_OK);
  EXPECT_EQ(filter.GetSourceRecipeVar().GetVariable(), &level);
  VARIANT read;
  VariantInit(&read);
  EXPECT_EQ(PropGetByName(&filter, u"SourceRecipeVar", &read), PROP_OK);
  EXPECT_EQ(CString(read.bstrVal), CString(u"Level"));
  VariantClear(&read);

  CRezeptFilterEx copy(filter);
  EXPECT_EQ(StoredFor(&plant, copy), StoredFor(&plant, filter));
  // Assigning a filter to itself must leave its fields as they are.
  copy.Assign(&copy);
  EXPECT_EQ(copy.GetTargetRecipe(), CString(u"B"));
}

TEST_F(RezepturAutomationTest, IRecipesFindsCreatesAndDeletesRecipes) {
  CRezepturVerw verw(&plant);
  // Added as B, A but kept sorted, so index 0 is A and index 1 is B.
  for (const char16_t* pszName : {u"B", u"A"}) verw.AddRecipe(new CRezeptur(&plant, pszName));
  // FALSE asks for the interface without adding a reference, so no Release follows.
  IDispatch* pRecipes = verw.GetIDispatch(FALSE);
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(Call(pRecipes, CRezepturVerw::DISPID_RECIPES_COUNT, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.lVal, 2);
  struct Fall {
    // A number is taken as an index and a text as a recipe name. The text variants borrow their
    // strings from the Text objects, which must outlive the loop.
    VARIANT index;
    const char16_t* pszName;
  };
  Text b(u"B"), none(u"None");
  // The fraction is cut off: 1.9 becomes 1 and finds B, where rounding would give 2 and find
  // nothing. With two recipes, -1 and 2 lie outside the range.
  const Fall faelle[] = {{Number(1.9), u"B"}, {Number(0), u"A"}, {Number(-1), nullptr}, {Number(2), nullptr},
                         {b.v, u"B"},         {none.v, nullptr}};
  for (const Fall& fall : faelle) {
    VariantInit(&result);
    EXPECT_EQ(Call(pRecipes, CRezepturVerw::DISPID_RECIPES_ITEM, DISPATCH_METHOD, {fall.index}, &result), S_OK);
    if (fall.pszName == nullptr) {
      // A miss is no error: the call returns S_OK and hands back no object.
      EXPECT_TRUE(result.vt == VT_EMPTY || result.pdispVal == nullptr);
    } else {
      ASSERT_EQ(result.vt, VT_DISPATCH);
      auto* pRezeptur = dynamic_cast<CRezeptur*>(CCmdTarget::FromIDispatch(result.pdispVal));
      ASSERT_NE(pRezeptur, nullptr);
      EXPECT_EQ(pRezeptur->GetName(), CString(fall.pszName));
    }
    VariantClear(&result);
  }

  Text a(u"A"), c(u"C"), empty(u"");
  // A name already in use is refused with an error result, and the number of recipes stays at 2.
  EXPECT_NE(Call(pRecipes, CRezepturVerw::DISPID_RECIPES_CREATE, DISPATCH_METHOD, {a.v}, &result), S_OK);
  EXPECT_EQ(verw.GetRecipeCount(), 2);
  VariantInit(&result);
  EXPECT_EQ(Call(pRecipes, CRezepturVerw::DISPID_RECIPES_CREATE, DISPATCH_METHOD, {c.v}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_DISPATCH);
  VariantClear(&result);
  EXPECT_NE(verw.FindRecipe(u"C"), nullptr);
  // A second manager reads the stored recipes, which shows that creating C also saved it.
  CRezepturVerw file(&plant);
  ASSERT_TRUE(file.LoadSave(FALSE));
  EXPECT_NE(file.FindRecipe(u"C"), nullptr);
  VariantInit(&result);
  // An empty name is accepted and creates a recipe that can be found by it.
  EXPECT_EQ(Call(pRecipes, CRezepturVerw::DISPID_RECIPES_CREATE, DISPATCH_METHOD, {empty.v}, &result), S_OK);
  VariantClear(&result);
  EXPECT_NE(verw.FindRecipe(u""), nullptr);

  // The first delete finds C and the second does not; the difference is in the returned flag, not
  // in the call's result.
  for (bool bExpected : {true, false}) {
    VariantInit(&result);
    EXPECT_EQ(Call(pRecipes, CRezepturVerw::DISPID_RECIPES_DELETE, DISPATCH_METHOD, {c.v}, &result), S_OK);
    EXPECT_EQ(result.boolVal != 0, bExpected);
  }
  for (DISPID id : {CRezepturVerw::DISPID_RECIPES_IMPORT, CRezepturVerw::DISPID_RECIPES_EXPORTXML,
                    CRezepturVerw::DISPID_RECIPES_IMPORTXML}) {
    VariantInit(&result);
    EXPECT_EQ(Call(pRecipes, id, DISPATCH_METHOD, {none.v}, &result), S_OK);
    EXPECT_EQ(result.boolVal, 0);
  }
  VARIANT put = Number(5);
  EXPECT_NE(Call(pRecipes, CRezepturVerw::DISPID_RECIPES_COUNT, DISPATCH_PROPERTYPUT, {put}, nullptr), S_OK);
}

TEST_F(RezepturAutomationTest, IRecipeHandsOutCreatesAndDeletesValues) {
  CRezepturVerw verw(&plant);
  // Level is at index 0 and Speed at index 1, so the index 1.9 used below must give Speed.
  CRezeptur* pMix = Recipe(plant, u"Mix", {{&level, 1.0}, {&speed, 2.0}});
  verw.AddRecipe(pMix);
  IDispatch* pRecipe = pMix->GetIDispatch(FALSE);
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(Call(pRecipe, CRezeptur::DISPID_RECIPE_ITEM, DISPATCH_METHOD, {Number(1.9)}, &result), S_OK);
  ASSERT_EQ(result.vt, VT_DISPATCH);
  EXPECT_EQ(CCmdTarget::FromIDispatch(result.pdispVal), pMix->GetValueAt(1));
  VariantClear(&result);
  // The text "1" is not converted to an index, so no value is found.
  Text one(u"1");
  VariantInit(&result);
  EXPECT_EQ(Call(pRecipe, CRezeptur::DISPID_RECIPE_ITEM, DISPATCH_METHOD, {one.v}, &result), S_OK);
  EXPECT_TRUE(result.vt == VT_EMPTY || result.pdispVal == nullptr);

  // An integer variant carrying the variable number, here that of Level.
  VARIANT id;
  id.vt = VT_I4;
  id.lVal = 7;
  VariantInit(&result);
  // Level already has a value in this recipe, so nothing is created and the count stays at 2.
  // After the delete the same call succeeds.
  EXPECT_EQ(Call(pRecipe, CRezeptur::DISPID_RECIPE_CREATE, DISPATCH_METHOD, {id, Number(9), Missing()}, &result), S_OK);
  EXPECT_TRUE(result.vt == VT_EMPTY || result.pdispVal == nullptr);
  EXPECT_EQ(pMix->GetValueCount(), 2);
  VariantInit(&result);
  EXPECT_EQ(Call(pRecipe, CRezeptur::DISPID_RECIPE_DELETE, DISPATCH_METHOD, {id, Missing()}, &result), S_OK);
  EXPECT_NE(result.boolVal, 0);
  EXPECT_EQ(pMix->GetValueCount(), 1);
  VariantInit(&result);
  EXPECT_EQ(Call(pRecipe, CRezeptur::DISPID_RECIPE_CREATE, DISPATCH_METHOD, {id, Number(9), Missing()}, &result), S_OK);
  ASSERT_EQ(result.vt, VT_DISPATCH);
  VariantClear(&result);
  EXPECT_EQ(pMix->FindValue(&level)->GetRawValue(), 9.0);
  for (DISPID dispId : {CRezeptur::DISPID_RECIPE_EXPORTXML, CRezeptur::DISPID_RECIPE_IMPORTXML}) {
    VariantInit(&result);
    EXPECT_EQ(Call(pRecipe, dispId, DISPATCH_METHOD, {one.v}, &result), S_OK);
    EXPECT_EQ(result.boolVal, 0);
  }
  VariantInit(&result);
  EXPECT_EQ(Call(pRecipe, CRezeptur::DISPID_RECIPE_PARENT, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(CCmdTarget::FromIDispatch(result.pdispVal), &verw);
  VariantClear(&result);
}

// Uses a project of its own, because the change is expected as an event with old and new value
// under RECIPE_CHANGE=2.
TEST_F(RezepturAutomationTest, IRecipeValueTakesRawValuesAndEntersTheChange) {
  CProjektRT& detailed = Projekt("Detailed", 6500, "[BTB]\r\nRECIPE_CHANGE=2\r\n");
  CVariableRT& scaled = Variable(detailed, 1, u"Scaled", 0.0, 100.0);
  // A signal range of 0 to 1000 against a value range of 0 to 100 makes ten raw units one unit of
  // the set value.
  scaled.SetSignalMin(0.0);
  scaled.SetSignalMax(1000.0);
  CRezepturVerw verw(&detailed);
  CRezeptur* pMix = Recipe(detailed, u"Mix", {{&scaled, 100.0}});
  verw.AddRecipe(pMix);
  CRezeptSW* pValue = pMix->GetValueAt(0);
  IDispatch* pDispatch = pValue->GetIDispatch(FALSE);
  // Scripts write the raw value: 500 is stored as it is and reads as 50.0 when scaled.
  EXPECT_EQ(Call(pDispatch, CRezeptSW::DISPID_SW_VALUE, DISPATCH_PROPERTYPUT, {Number(500)}, nullptr), S_OK);
  EXPECT_EQ(pValue->GetRawValue(), 500.0);
  EXPECT_DOUBLE_EQ(pValue->GetSetValue(), 50.0);
  // Checked before GetHead, which needs a list that is not empty.
  ASSERT_EQ(verw.GetPendingEvents().GetCount(), 1);
  auto* pEvent = static_cast<CCelSystem*>(verw.GetPendingEvents().GetHead());
  // The text gives the scaled values with two decimals: raw 100 appears as 10.00 and raw 500 as
  // 50.00.
  EXPECT_EQ(pEvent->m_strText, CString(u"@Recipe@ 'Mix' @Value@ 'Scaled' @changed: old@(10.00) @new@(50.00)"));
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(Call(pDispatch, CRezeptSW::DISPID_SW_PARENT, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(CCmdTarget::FromIDispatch(result.pdispVal), pMix);
  VariantClear(&result);
  EXPECT_NE(Call(pDispatch, CRezeptSW::DISPID_SW_TYPE, DISPATCH_PROPERTYPUT, {Number(1)}, nullptr), S_OK);
}

}  // namespace
