// The standard recipe functions 30, 31 and 32: their record, parameter text, the refusal of a
// recipe the project does not hold, the dialogs they open and the choice taken back.
#include "vynor/vynFunctions/FktRezept.h"

#include <gtest/gtest.h>

#include <memory>

#include "MsgBoxTesting.h"
#include "RezepturTesting.h"
#include "platform/ui.h"

namespace {

class RezeptFktTest : public rezeptur_test::RezepturTest {
 protected:
  RezeptFktTest() {
    plant.ReadSettings(TRUE);
    CRezepturVerw saved(&plant);
    for (const char16_t* pszName : {u"B", u"A"}) saved.AddRecipe(Recipe(plant, pszName, {{&level, 40.0}}));
    EXPECT_TRUE(saved.LoadSave(TRUE));
    plant.SetRezepturVerw(&recipes);
  }
  ~RezeptFktTest() override { plant.SetRezepturVerw(nullptr); }

  projekt_test::Display display;
  CProjektRT& plant = Projekt();
  CVariableRT& level = Variable(plant, 7, u"Level", 0.0, 100.0, QV_TYPE_REAL, 2);
  CRezepturVerw recipes{&plant};
};

}  // namespace

TEST_F(RezeptFktTest, TheRecordHoldsTheBaseTheTagTheTypeAndTheNameAndTheClassMakesType30) {
  CFktRezept byClass;
  EXPECT_EQ(byClass.GetFktType(), 30u);
  EXPECT_EQ(byClass.GetExecFlagsDefault(), 1);
  CString text;
  byClass.GetParamText(text);
  EXPECT_EQ(text, CString(u"???"));

  CFktRezept direct(&plant, FKT_TYPE_RECIPE_DIRECT, u"Mix1");
  EXPECT_EQ(direct.GetExecFlagsDefault(), 0xFF);
  EXPECT_EQ(direct.GetPriority(), 2);
  const Bytes base = Stored([&](CArchive& ar) { CFktBase(&plant).Serialize(ar); });
  const Bytes tail = archive_bytes::Lay().w(6500).w(1).b(32).s(u"Mix1");
  EXPECT_EQ(Stored([&](CArchive& ar) { direct.Serialize(ar); }), Bytes(archive_bytes::Lay().bytes(base).bytes(tail)));
  CFktRezept loaded(&plant, FKT_TYPE_RECIPE_DIALOG);
  Loaded(Stored([&](CArchive& ar) { direct.Serialize(ar); }), [&](CArchive& ar) { loaded.Serialize(ar); });
  EXPECT_EQ(loaded.GetFktType(), 32u);
  EXPECT_EQ(loaded.GetRecipeName(), CString(u"Mix1"));
  loaded.GetParamText(text);
  EXPECT_EQ(text, CString(u"Mix1"));

  for (SHORT nType : {30, 31, 32}) {
    std::unique_ptr<CFktBase> pMade(XCFktBase::Create(&plant, nType, FALSE));
    ASSERT_NE(dynamic_cast<CFktRezept*>(pMade.get()), nullptr) << nType;
    EXPECT_EQ(pMade->GetFktType(), static_cast<DWORD>(nType));
  }
  CFktRezept copy(&plant, FKT_TYPE_RECIPE_DIALOG);
  copy.Assign(&direct);
  EXPECT_EQ(copy.GetFktType(), 32u);
  EXPECT_EQ(copy.GetRecipeName(), CString(u"Mix1"));
}

TEST_F(RezeptFktTest, Type30RefusesAnUnknownRecipeWhileType31OpensTheDialogForIt) {
  CFktRezept single(&plant, FKT_TYPE_RECIPE_DIALOG, u"Nope");
  {
    msgbox_test::Operator refusal(u"No recipe specified for sending!", nullptr, msgbox_test::ClickButton(IDOK));
    EXPECT_FALSE(single.Execute(nullptr, nullptr));
    EXPECT_TRUE(refusal.found());
  }
  EXPECT_EQ(recipes.GetRecipeCount(), 2) << "the recipes were read anew";

  single.SetRecipeName(u"B");
  {
    msgbox_test::Operator close(u"Send", nullptr, msgbox_test::ClickButton(IDCANCEL));
    EXPECT_FALSE(single.Execute(nullptr, nullptr)) << "Close is no success";
    EXPECT_TRUE(close.found());
  }
  CFktRezept online(&plant, FKT_TYPE_RECIPE_ONLINE_DIALOG, u"Nope");
  {
    msgbox_test::Operator save(u"&New...", nullptr, msgbox_test::ClickButton(IDOK));
    EXPECT_TRUE(online.Execute(nullptr, nullptr));
    EXPECT_TRUE(save.found()) << "the dialog with the selection page";
  }
  EXPECT_EQ(online.GetRecipeName(), CString(u"Nope")) << "Execute changes no parameter";
}

TEST_F(RezeptFktTest, TheRunTimeChoiceTakesTheChosenRecipeOnSaveAndKeepsTheNameOtherwise) {
  CFktRezept function(&plant, FKT_TYPE_RECIPE_DIRECT, u"");
  CString text;
  function.GetParamText(text);
  {
    msgbox_test::Operator close(u"&New...", nullptr, msgbox_test::ClickButton(IDCANCEL));
    EXPECT_FALSE(function.RuntimeInput(nullptr, 0));
  }
  EXPECT_EQ(function.GetRecipeName(), CString());
  {
    msgbox_test::Operator save(u"&New...", nullptr, msgbox_test::ClickButton(IDOK));
    EXPECT_TRUE(function.RuntimeInput(nullptr, 0));
  }
  EXPECT_EQ(function.GetRecipeName(), CString(u"A")) << "the first recipe of the sorted list";
  function.GetParamText(text);
  EXPECT_EQ(text, CString(u"A")) << "the cached text was dropped";

  CFktRezept missing(&plant, FKT_TYPE_RECIPE_DIRECT, u"Nope");
  EXPECT_FALSE(missing.Execute(nullptr, nullptr));
  plant.SetRezepturVerw(nullptr);
  EXPECT_FALSE(function.Execute(nullptr, nullptr)) << "no recipe manager";
  plant.SetRezepturVerw(&recipes);
}
