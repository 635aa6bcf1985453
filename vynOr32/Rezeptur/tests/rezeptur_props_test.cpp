// The properties of recipes and recipe values, read and written by name.
#include <gtest/gtest.h>

#include "MsgBoxTesting.h"
#include "RezepturTesting.h"
#include "qvtools/QV_MemFile.h"

namespace {

using rezeptur_test::Text;

// All tests share one variable, Level, with the range 0 to 100, and reach the objects through the
// property functions by name, not through their setters.
class RezepturPropsTest : public rezeptur_test::RezepturTest {
 protected:
  CProjektRT& plant = Projekt();
  CVariableRT& level = Variable(plant, 7, u"Level", 0.0, 100.0);
};

// A refused name must leave the recipe as it was and tell the user why. A name that passes must
// also reach the manager, which finds recipes by it.
TEST_F(RezepturPropsTest, ARecipeNameWithAPointOrWithoutTextIsRefusedWithItsMessage) {
  projekt_test::Display display;
  CRezepturVerw verw(&plant);
  CRezeptur* pMix = new CRezeptur(&plant, u"Mix");
  verw.AddRecipe(pMix);
  struct Fall {
    const char16_t* pszName;
    const char16_t* pszMessage;
  };
  // A name of one blank counts as no text and gets the same message as an empty one.
  const Fall faelle[] = {{u"a.b", u"No point allowed in name. Please replace it."},
                         {u" ", u"Please enter a description!"},
                         {u"", u"Please enter a description!"}};
  for (const Fall& fall : faelle) {
    // Set up before the property is written, because the message box holds up that call until it
    // is answered. The operator waits for this text and clicks OK; found tells whether the box
    // came.
    msgbox_test::Operator op(fall.pszMessage, nullptr, msgbox_test::ClickButton(IDOK));
    Text name(fall.pszName);
    EXPECT_NE(PropSetByName(pMix, u"RecipeName", name.v), PROP_OK);
    EXPECT_TRUE(op.found()) << CStringA(fall.pszMessage).GetString();
    EXPECT_EQ(pMix->GetName(), CString(u"Mix"));
  }
  verw.AddRecipe(new CRezeptur(&plant, u"Taken"));
  Text taken(u"Taken"), fresh(u"Fresh");
  // A name already used by another recipe of the same manager is refused as well.
  EXPECT_NE(PropSetByName(pMix, u"RecipeName", taken.v), PROP_OK);
  EXPECT_EQ(PropSetByName(pMix, u"RecipeName", fresh.v), PROP_OK);
  // Looking up the new name shows that the manager follows the rename, and the change marks it as
  // modified, to be saved.
  EXPECT_EQ(verw.FindRecipe(u"Fresh"), pMix);
  EXPECT_TRUE(verw.IsModified());
}

TEST_F(RezepturPropsTest, AValuesPropertiesShowItsVariableAndTakeARawSetValue) {
  // The signal range now differs from the measuring range. A raw value of 500 out of 1000 is half
  // the signal, so SetValue reads 50 on the scale from 0 to 100.
  level.SetSignalMax(1000.0);
  level.SetTagname(u"L-1");
  level.SetUnit(u"bar");
  CRezepturPtr pMix(Recipe(plant, u"Mix", {{&level, 500.0}}));
  CRezeptSW* pValue = pMix->GetValueAt(0);
  // Text properties are compared with pszText, numbers with dNumber. The expected variant type
  // decides which of the two counts.
  struct Fall {
    const char16_t* pszName;
    VARTYPE vt;
    double dNumber;
    const char16_t* pszText;
  };
  const Fall faelle[] = {{u"VarName", VT_BSTR, 0, u"Level"}, {u"VarTagName", VT_BSTR, 0, u"L-1"},
                         {u"VarUnit", VT_BSTR, 0, u"bar"},   {u"Minimum", VT_R8, 0, nullptr},
                         {u"Maximum", VT_R8, 100, nullptr},  {u"SetValue", VT_R8, 50, nullptr},
                         {u"OrderID", VT_I4, 1, nullptr}};
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(CStringA(fall.pszName).GetString());
    VARIANT read;
    VariantInit(&read);
    ASSERT_EQ(PropGetByName(pValue, fall.pszName, &read), PROP_OK);
    // Must stop here on a mismatch, since the type selects which member of the variant is read
    // below.
    ASSERT_EQ(read.vt, fall.vt);
    if (fall.vt == VT_BSTR) {
      EXPECT_EQ(CString(read.bstrVal), CString(fall.pszText));
    } else if (fall.vt == VT_R8) {
      EXPECT_DOUBLE_EQ(read.dblVal, fall.dNumber);
    } else {
      EXPECT_EQ(read.lVal, static_cast<LONG>(fall.dNumber));
    }
    // Frees the string of a text property, which otherwise would leak in each round.
    VariantClear(&read);
  }
  Text name(u"Other");
  // The variable's name can be read but not changed through the value, so the value must still
  // point to Level.
  EXPECT_NE(PropSetByName(pValue, u"VarName", name.v), PROP_OK);
  EXPECT_EQ(pValue->GetVariableText(), CString(u"Level"));
}

}  // namespace

namespace {

// The property "SystemModelGroup" carries the recipe's group links as a link block: what one
// recipe gives, another takes in place of its own links.
TEST_F(RezepturPropsTest, TheSystemModelGroupPropertyCarriesTheGroupLinksFromRecipeToRecipe) {
  CGuid first, second;
  first.SetFromString(u"11223344-5566-7788-99aa-bbccddeef001");
  second.SetFromString(u"11223344-5566-7788-99aa-bbccddeef002");
  CSystemModelGroupLink firstLink(first), secondLink(second);
  CObList groups, old;
  groups.AddTail(&firstLink);
  groups.AddTail(&secondLink);
  // The target starts with one link of its own. Appending the two new ones would give 3, so a
  // count of 2 shows that the list was replaced.
  old.AddTail(&secondLink);
  CRezepturPtr pMix(new CRezeptur(&plant, u"Mix")), pOther(new CRezeptur(&plant, u"Other"));
  pMix->SetSystemModelGroups(groups);
  pOther->SetSystemModelGroups(old);

  QV_CMemFile file(256);
  int nFlags = 0;
  // The block passes through memory from one recipe to the other, and the caller does not rewind
  // the file in between.
  pMix->GetSystemModelGroups(file, nullptr, nFlags);
  EXPECT_EQ(pOther->LoadSystemModelGroups(file, 0), PROP_OK);
  EXPECT_EQ(pOther->GetSystemModelGroupLinks().GetCount(), 2) << "the links replace the old ones";
  // The count alone would not notice a wrong link, so the contents are compared too.
  EXPECT_TRUE(pOther->GetSystemModelGroupLinks().IsEqual(pMix->GetSystemModelGroupLinks()));
}

}  // namespace
