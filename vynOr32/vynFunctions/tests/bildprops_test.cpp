// The property interface of the screen-switch parameters, their rules and the screen-switch
// function, as automation reaches it by name.
#include <gtest/gtest.h>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "platform/com_olevariant.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Screens/BildFilter.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/FktListe.h"

namespace {

class BildPropsTest : public dynele_test::LinkTest {
 protected:
  CFktListe functions{plant.get()};

  void SetUp() override {
    LinkTest::SetUp();
    plant->SetFktListe(&functions);
    auto* pInfo = new CPictureInfo;
    pInfo->SetName(u"B1");
    pInfo->SetDisplayName(u"Overview");
    plant->GetPictureInfos()->AddInfo(pInfo);
  }
  void TearDown() override {
    plant->SetFktListe(nullptr);
    LinkTest::TearDown();
  }

  static CString ReadText(CPropBase* pHolder, const char16_t* pszName) {
    COleVariant value;
    EXPECT_EQ(PropGetByName(pHolder, pszName, &value), PROP_OK) << CStringA(pszName).GetString();
    return value.vt == VT_BSTR ? CString(value.bstrVal) : CString(u"<not a text>");
  }
  static LONG ReadNumber(CPropBase* pHolder, const char16_t* pszName) {
    COleVariant value;
    EXPECT_EQ(PropGetByName(pHolder, pszName, &value), PROP_OK) << CStringA(pszName).GetString();
    COleVariant number;
    VariantChangeType(&number, &value, 0, VT_I4);
    return number.lVal;
  }
  // Appends through the node entry (index n) and returns the new sub-object's holder.
  static CPropBase* AddNode(CPropBase* pHolder, const char16_t* pszName, LONG nIndex = 0) {
    auto* pNode = dynamic_cast<CPropEntryZT_KNOTEN*>(pHolder->FindPropByName(pszName));
    EXPECT_NE(pNode, nullptr) << CStringA(pszName).GetString();
    DWORD dwCount = 0;
    CPropBase* pSub = nullptr;
    if (pNode != nullptr) EXPECT_EQ(pNode->CallNodeSetter(pHolder, nIndex, dwCount, pSub), PROP_OK);
    return pSub;
  }
};

}  // namespace

TEST_F(BildPropsTest, TheBlocksFieldsAndFlagsByName) {
  CFktBild function(plant.get(), FKT_TYPE_PICTURE);
  QV_CBildumschaltung& block = function.GetBildumschaltung();
  EXPECT_EQ(PropSetByName(&block, u"ProjectName", COleVariant(u"Line")), PROP_OK);
  EXPECT_EQ(PropSetByName(&block, u"Monitor", COleVariant(static_cast<SHORT>(-2))), PROP_OK);
  EXPECT_EQ(PropSetByName(&block, u"IsMonScroll", COleVariant(static_cast<SHORT>(-1), VT_BOOL)), PROP_OK);
  block.FindPropByName(u"WndType")->SetText(&block, u"8");  // 32-bit unsigned entries take no VARIANT
  EXPECT_EQ(PropSetByName(&block, u"CaseSensitive", COleVariant(static_cast<SHORT>(0), VT_BOOL)), PROP_OK);
  EXPECT_EQ(block.GetProjectName(), u"Line");
  EXPECT_EQ(block.GetMonitor(), -2);
  EXPECT_EQ(block.GetFlags(), QV_CBildumschaltung::FLAG_MON_SCROLL);
  EXPECT_EQ(block.GetWndType(), 8u);
  EXPECT_FALSE(block.GetCaseSensitive());
  EXPECT_EQ(PropSetByName(&block, u"IsFilterRT", COleVariant(static_cast<SHORT>(-1), VT_BOOL)), PROP_OK);
  EXPECT_EQ(PropSetByName(&block, u"IsMonScroll", COleVariant(static_cast<SHORT>(0), VT_BOOL)), PROP_OK);
  EXPECT_EQ(block.GetFlags(), QV_CBildumschaltung::FLAG_FILTER_RT);
  EXPECT_EQ(ReadNumber(&block, u"WndType"), 8);
  // The function reaches the block through its node.
  EXPECT_EQ(AddNode(&function, u"PictSwitch"), &block);
  EXPECT_EQ(ReadNumber(&function, u"WndType"), 8);
}

TEST_F(BildPropsTest, PictureReadsTheDisplayNameAndOnlyFrameTypesTakeAText) {
  CFktBild screenSwitch(plant.get(), FKT_TYPE_PICTURE);
  screenSwitch.GetBildumschaltung().SetPicture(u"B1");
  EXPECT_EQ(ReadText(&screenSwitch.GetBildumschaltung(), u"Picture"), u"Overview");
  EXPECT_EQ(ReadText(&screenSwitch, u"Picture"), u"Overview");
  EXPECT_EQ(PropSetByName(&screenSwitch.GetBildumschaltung(), u"Picture", COleVariant(u"B2")), PROP_OK);
  EXPECT_EQ(screenSwitch.GetBildumschaltung().GetPicture(), u"???");
  // Without the screen type's filter class the automation write leaves the function without one.
  EXPECT_EQ(PropSetByName(&screenSwitch, u"Picture", COleVariant(u"B1")), PROP_OK);
  EXPECT_EQ(screenSwitch.GetFilter(), nullptr);

  CFktBild closeFrame(plant.get(), FKT_TYPE_CLOSE_TEMPLATE);
  EXPECT_EQ(PropSetByName(&closeFrame.GetBildumschaltung(), u"Picture", COleVariant(u"_Frame")), PROP_OK);
  EXPECT_EQ(closeFrame.GetBildumschaltung().GetPicture(), u"_Frame");
  EXPECT_EQ(ReadText(&closeFrame.GetBildumschaltung(), u"Picture"), u"_Frame");
}

TEST_F(BildPropsTest, RuleListsCountTheirRulesAndAppendNewOnes) {
  QV_CBildumschaltung block(plant.get(), nullptr);
  for (const char16_t* pszList : {u"SubstiVar", u"SubstiFkt", u"IndexSubstitution", u"ALCSubstitution", u"IndexVar"})
    EXPECT_EQ(ReadNumber(&block, pszList), 0) << CStringA(pszList).GetString();
  EXPECT_FALSE(block.HasSubstitution());

  CVariableRT& motor1 = Variable(1, u"Motor1", u"Motor1");
  Variable(2, u"Motor2", u"Motor2");
  CPropBase* pVarRule = AddNode(&block, u"SubstiVar");
  ASSERT_NE(pVarRule, nullptr);
  EXPECT_EQ(PropSetByName(pVarRule, u"Source", COleVariant(u"Motor1")), PROP_OK);
  EXPECT_EQ(PropSetByName(pVarRule, u"Destination", COleVariant(u"Motor2")), PROP_OK);
  EXPECT_EQ(PropSetByName(pVarRule, u"Destination", COleVariant(u"Missing")), PROP_OK);  // the id stays
  EXPECT_EQ(ReadText(pVarRule, u"Source"), u"Motor1");
  EXPECT_EQ(ReadText(pVarRule, u"Destination"), u"Motor2");
  EXPECT_EQ(block.SubstituteVariable(&motor1)->GetName(), u"Motor2");

  auto* pOpen = new CFktBild(plant.get(), FKT_TYPE_PICTURE);
  pOpen->SetName(u"Open");
  pOpen->SetFktNr(5);
  ASSERT_TRUE(functions.AddFkt(5, pOpen));
  auto* pClose = new CFktBild(plant.get(), FKT_TYPE_CLOSE_PICTURE);
  pClose->SetName(u"Close");
  pClose->SetFktNr(6);
  ASSERT_TRUE(functions.AddFkt(6, pClose));
  CPropBase* pFktRule = AddNode(&block, u"SubstiFkt");
  EXPECT_EQ(PropSetByName(pFktRule, u"Source", COleVariant(u"Open")), PROP_OK);
  EXPECT_EQ(PropSetByName(pFktRule, u"Destination", COleVariant(u"Close")), PROP_OK);
  EXPECT_EQ(block.SubstituteFunction(5), 6u);
  EXPECT_EQ(ReadText(pFktRule, u"Destination"), u"Close");
  EXPECT_EQ(ReadNumber(&block, u"SubstiFkt"), 1);

  CPropBase* pPattern = AddNode(&block, u"IndexSubstitution");
  EXPECT_EQ(PropSetByName(pPattern, u"Source", COleVariant(u"*1")), PROP_OK);
  EXPECT_EQ(ReadText(pPattern, u"Source"), u"*1");

  // Line-colouring rules only come from the record.
  CPropBase* pALC = AddNode(&block, u"ALCSubstitution");
  block.AddALCSubstitution(u"Line", u"Pipe");
  EXPECT_NE(PropSetByName(pALC, u"Source", COleVariant(u"A")), PROP_OK);
  EXPECT_EQ(ReadText(pALC, u"Source"), u"");
  EXPECT_EQ(ReadNumber(&block, u"ALCSubstitution"), 2);

  // An index variable written at index 2 grows the array to three.
  CPropBase* pLink = AddNode(&block, u"IndexVar", 2);
  ASSERT_NE(pLink, nullptr);
  EXPECT_EQ(ReadNumber(&block, u"IndexVar"), 3);
  EXPECT_EQ(dynamic_cast<CProjektVariableProp*>(pLink)->GetProjekt(), plant.get());
}

TEST_F(BildPropsTest, TheFilterBaseHasItsPlaceholderAndTheFunctionItsFilterNode) {
  CFktBild function(plant.get(), FKT_TYPE_PICTURE);
  EXPECT_EQ(ReadNumber(&function, u"PictFilter"), 1);
  function.CreateFilter(plant.get(), RUNTIME_CLASS(CBildFilter));
  auto* pNode = dynamic_cast<CPropEntryZT_KNOTEN*>(function.FindPropByName(u"PictFilter"));
  ASSERT_NE(pNode, nullptr);
  DWORD dwCount = 0;
  CPropBase* pSub = nullptr;
  pNode->CallNodeGetter(&function, 0, dwCount, pSub, nullptr);
  EXPECT_EQ(pSub, function.GetFilter());
  // No registry of screen types here: a new filter cannot be made.
  EXPECT_NE(pNode->CallNodeSetter(&function, 0, dwCount, pSub), PROP_OK);
  function.GetFilter()->FindPropByName(u"Dummy")->SetText(function.GetFilter(), u"5");
  EXPECT_EQ(ReadNumber(function.GetFilter(), u"Dummy"), 0);
}
