/*
 * Checks the tree of equipment models and groups: reading it from XML, finding paths by GUID,
 * naming new groups, access through properties, and copying and moving groups. The fixture lets
 * the property services answer with its own manager, because models and groups reach the manager
 * through their project. Most tests load XML text first and then walk from the manager to a model
 * and on to its groups. Changes are followed through the manager's modification count.
 */
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>

#include "../../../diagclient/tests/LogTestTransport.h"
#include "../../Prop/tests/prop_test_support.h"
#include "qvtools/QV_ErrorLog.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/SystemModel.h"

using namespace proptest;

namespace {

// Shows which elements are read. The tag names of models and groups are free, but Name has to come
// before GUID, so "Skipped" is left out, and "Lost" is left out for having no GUID. An empty name,
// a foreign element in between or an unreadable GUID does not drop a group.
constexpr char kPlantXml[] = R"(
<Model kind="ignored">
  <Name>Plant</Name>
  <GUID>0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9</GUID>
  <Groups>
    <Group><Name>Hall2</Name><GUID>11111111-2222-3333-4444-555555555555</GUID>
      <ChildGroups>
        <Any><Name>Pump1</Name><GUID>11111111-2222-3333-4444-666666666666</GUID></Any>
        <Any><GUID>11111111-2222-3333-4444-777777777777</GUID><Name>Skipped</Name></Any>
        <Any><Name>Pump1</Name><GUID>11111111-2222-3333-4444-888888888888</GUID>
          <ChildGroups><G><Name>Lost</Name></G></ChildGroups></Any>
      </ChildGroups>
    </Group>
    <Group><Name>Yard</Name><GUID>not a guid</GUID></Group>
    <Group><Name></Name><Other/><GUID>11111111-2222-3333-4444-999999999999</GUID></Group>
  </Groups>
</Model>)";

CGuid GuidOf(const char16_t* pszText) {
  CGuid guid;
  guid.SetFromString(pszText);
  return guid;
}

// A project whose services answer with the manager.
class SystemModel : public ::testing::Test {
 protected:
  void SetUp() override { m_services.m_pManager = &m_manager; }
  void Load(const char* pszXml) {
    TiXmlDocument document;
    document.Parse(pszXml);
    // A failed ASSERT leaves only this helper: the manager never sees a broken document, but the
    // calling test runs on.
    ASSERT_FALSE(document.Error()) << document.ErrorDesc();
    m_manager.LoadModelFromXml(document.RootElement());
  }
  CString PathOf(const char16_t* pszGuid) {
    const CGuid guid = GuidOf(pszGuid);
    CString strPath;
    m_manager.GetGroupPath(&guid, strPath);
    return strPath;
  }

  ScopedTexts m_texts;
  TestServices m_services;
  CProjekt m_projekt{u"Plant", nullptr, FALSE};
  CSystemModelManager m_manager{&m_projekt};
};

}  // namespace

TEST_F(SystemModel, ReadsModelsAndGroupsFromXmlAndSkipsIncompleteElements) {
  Load(kPlantXml);
  // The GUID stands before the name here, so this load adds no model and the count below stays 1.
  Load("<M><GUID>0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9</GUID><Name>Late</Name></M>");
  ASSERT_EQ(m_manager.GetModelCount(), 1);
  CSystemModel* pModel = m_manager.GetModel(0);
  EXPECT_EQ(pModel->GetName(), CString(u"Plant"));
  EXPECT_EQ(pModel->GetIdentity().GetText(), CString(u"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9"));
  ASSERT_EQ(pModel->GetCount(), 3);
  CSystemModelGroup* pHall = pModel->GetAt(0);
  ASSERT_EQ(pHall->GetCount(), 2);
  // The only child of the second Pump1 has no GUID and was skipped.
  EXPECT_EQ(pHall->GetAt(1)->GetCount(), 0);
  EXPECT_EQ(pHall->GetAt(0)->GetFullName(), CString(u"Plant.Hall2.Pump1"));
  EXPECT_EQ(pHall->GetAt(0)->GetParent(), pHall);
  EXPECT_EQ(pHall->GetAt(0)->GetModel(), pModel);
  EXPECT_EQ(pHall->GetAt(0)->GetFlag(), 1);
  // A GUID text that cannot be read becomes the nil GUID, and the group stays in the model.
  EXPECT_EQ(pModel->GetAt(1)->GetIdentity().GetText(), CString(u"00000000-0000-0000-0000-000000000000"));
  EXPECT_TRUE(pModel->GetAt(2)->GetName().IsEmpty());

  EXPECT_EQ(PathOf(u"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"), CString(u""));
  EXPECT_EQ(PathOf(u"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9"), CString(u"Plant"));
  // Names may repeat among siblings read from XML, so this GUID gives the same path as the first
  // Pump1.
  EXPECT_EQ(PathOf(u"11111111-2222-3333-4444-888888888888"), CString(u"Plant.Hall2.Pump1"));
  EXPECT_EQ(PathOf(u"11111111-2222-3333-4444-777777777777"), CString(u""));
  // Starts with a text so that the clearing for a null GUID can be seen.
  CString strPath = u"x";
  m_manager.GetGroupPath(nullptr, strPath);
  EXPECT_TRUE(strPath.IsEmpty());
}

TEST_F(SystemModel, TheFirstModelWithAGuidGivesItsPath) {
  Load("<M><Name>A</Name><GUID>11111111-2222-3333-4444-555555555555</GUID><Groups>"
       "<G><Name>G</Name><GUID>21111111-2222-3333-4444-555555555555</GUID></G></Groups></M>");
  // Model B repeats the group GUID of model A. The search follows the order of the models, so A.G
  // hides B.H until model A is removed.
  Load("<M><Name>B</Name><GUID>31111111-2222-3333-4444-555555555555</GUID><Groups>"
       "<G><Name>H</Name><GUID>21111111-2222-3333-4444-555555555555</GUID></G></Groups></M>");
  EXPECT_EQ(PathOf(u"21111111-2222-3333-4444-555555555555"), CString(u"A.G"));
  EXPECT_TRUE(m_manager.RemoveAndDeleteModel(m_manager.GetModel(0)));
  EXPECT_EQ(PathOf(u"21111111-2222-3333-4444-555555555555"), CString(u"B.H"));
  EXPECT_FALSE(m_manager.RemoveModel(nullptr));
}

namespace {

// Groups nLevels deep, twice side by side.
std::string DeepModelXml(int nLevels) {
  std::string chain;
  for (int i = 1; i <= nLevels; ++i)
    chain += "<G><Name>L" + std::to_string(i) + "</Name><GUID>11111111-2222-3333-4444-555555555555</GUID><ChildGroups>";
  for (int i = 1; i <= nLevels; ++i) chain += "</ChildGroups></G>";
  return "<M><Name>Deep</Name><GUID>11111111-2222-3333-4444-555555555555</GUID><Groups>" + chain + chain +
         "</Groups></M>";
}

}  // namespace

TEST_F(SystemModel, GroupsNestedBeyondSixtyFourLevelsAreSkippedWithOneRecordPerLoad) {
  TestSinkSetup setup({{0, LOG_ERROR}, {1, 0xFF}});
  ASSERT_TRUE(setup.started);
  // The loads with 70 levels pass the limit of 64, and the one with exactly 64 does not.
  Load(DeepModelXml(70).c_str());
  Load(DeepModelXml(64).c_str());
  Load(DeepModelXml(70).c_str());
  for (INT_PTR nModel : {0, 1}) {
    int nDepth = 0;
    const CSystemModelGroupList* pList = m_manager.GetModel(nModel);
    // Follows the first child down and counts the levels. Model 0 was cut from 70 to 64, and model
    // 1 kept all of its 64.
    while (pList->GetCount() > 0) {
      pList = pList->GetAt(0);
      ++nDepth;
    }
    EXPECT_EQ(nDepth, SYSTEMMODEL_MAX_XML_LEVEL);
  }
  // The records leave in order: once the marker has arrived, every error record has.
  c_toolsLogNetError(u"marker");
  ASSERT_EQ(setup.pTransport->WaitForRecords(1, 1).size(), 1u);
  // Two records for three loads: each load with 70 levels reports once although both of its chains
  // are too deep, and the load with 64 reports nothing.
  EXPECT_EQ(TestTransport::OfModul(setup.pTransport->Records(), 0).size(), 2u);
}

TEST_F(SystemModel, DefaultNamesAreUniqueAmongSiblingsUpToAThousand) {
  CSystemModel model(&m_projekt, GuidOf(u"11111111-2222-3333-4444-555555555555"), u"Plant");
  // Starts at 9 so that the reset to 0 by AddGroupProp can be seen.
  DWORD dwState = 9;
  CPropBase* pSub = nullptr;
  ASSERT_EQ(model.AddGroupProp(0, dwState, pSub), PROP_OK);
  EXPECT_EQ(dwState, 0u);
  auto* pFirst = dynamic_cast<CSystemModelGroup*>(pSub);
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(pFirst->GetName(), CString(u"Equipment group 1"));
  EXPECT_FALSE(pFirst->GetIdentity().IsNil());
  // Adding a group counts as a change of the manager, not of the model whose list has grown.
  EXPECT_EQ(m_manager.GetModCount(), 1u);
  EXPECT_EQ(model.GetModCount(), 0u);

  // Takes all the names from 1 to 1000 among the children of pFirst. The search for a free name
  // then gives up, and the next group is still added, but with an empty name.
  for (int n = 1; n <= 1000; ++n) {
    CString strName;
    strName.Format(u"Equipment group %d", n);
    pFirst->AddTail(new CSystemModelGroup(&m_projekt, CGuid(), strName, &model, pFirst));
  }
  ASSERT_EQ(pFirst->AddGroupProp(0, dwState, pSub), PROP_OK);
  EXPECT_TRUE(dynamic_cast<CSystemModelGroup*>(pSub)->GetName().IsEmpty());
  EXPECT_EQ(dynamic_cast<CSystemModelGroup*>(pSub)->GetParent(), pFirst);

  // MakeUniqueName only proposes a name. Number 1 stays free until AddModelProp creates a model
  // with it.
  EXPECT_EQ(m_manager.MakeUniqueName(), CString(u"Equipment model 1"));
  ASSERT_EQ(m_manager.AddModelProp(0, dwState, pSub), PROP_OK);
  EXPECT_EQ(m_manager.MakeUniqueName(), CString(u"Equipment model 2"));
}

TEST_F(SystemModel, PropertiesReachNamesGuidsAndGroups) {
  Load(kPlantXml);
  CSystemModel* pModel = m_manager.GetModel(0);
  VARIANT value;
  ASSERT_EQ(PropGetByName(&m_manager, u"Modules", &value), PROP_OK);
  EXPECT_EQ(value.lVal, 1);
  ASSERT_EQ(PropGetByName(pModel, u"SystemModelGroup", &value), PROP_OK);
  // Only the three groups directly below the model count, not the pumps inside Hall2.
  EXPECT_EQ(value.lVal, 3);
  ASSERT_EQ(PropGetByName(pModel, u"Guid", &value), PROP_OK);
  EXPECT_EQ(CString(value.bstrVal), CString(u"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9"));
  // The GUID came back as a BSTR that belongs to the caller, so it has to be freed here.
  VariantClear(&value);
  EXPECT_EQ(PropSetByName(pModel, u"Guid", COleVariant(u"x")), PROP_NOTAVAILABLE);
  EXPECT_EQ(pModel->GetCurrentEntry()->GetName(), CString(u"Name"));

  // Compared as a difference, because loading and other calls may have counted before. One
  // successful write adds exactly one.
  const DWORD dwCount = m_manager.GetModCount();
  ASSERT_EQ(PropSetByName(pModel, u"Name", COleVariant(u"Works")), PROP_OK);
  EXPECT_EQ(pModel->GetName(), CString(u"Works"));
  EXPECT_EQ(m_manager.GetModCount(), dwCount + 1);
  EXPECT_EQ(pModel->GetPropDisplayName(), CString(u"Works"));

  CSystemModelGroup* pHall = pModel->GetAt(0);
  // Writing the name a group already has must succeed, so the group may not count as its own
  // duplicate.
  ASSERT_EQ(PropSetByName(pHall, u"Name", COleVariant(u"Hall2")), PROP_OK);
  EXPECT_EQ(pHall->GetName(), CString(u"Hall2"));
  DWORD dwState = 0;
  CPropBase* pSub = nullptr;
  pHall->GetGroupsProp(1, dwState, pSub, nullptr);
  EXPECT_EQ(pSub, pHall->GetAt(1));
  // Hall2 has two children, so index 5 is out of range. pSub still holds the child from the call
  // before and has to be set to null.
  pHall->GetGroupsProp(5, dwState, pSub, nullptr);
  EXPECT_EQ(pSub, nullptr);
}

TEST_F(SystemModel, CopiesGetNewGuidsAndMovesKeepTheTree) {
  Load(kPlantXml);
  CSystemModel* pSource = m_manager.GetModel(0);
  CSystemModel copy(&m_projekt, GuidOf(u"41111111-2222-3333-4444-555555555555"), u"Copy");
  copy.CopyGroupsFrom(*pSource);
  ASSERT_EQ(copy.GetCount(), 3);
  CSystemModelGroup* pHall = copy.GetAt(0);
  EXPECT_EQ(pHall->GetName(), CString(u"Hall2"));
  // The copy gets its own GUIDs, because a GUID used twice would make a search find only the first
  // group.
  EXPECT_NE(pHall->GetIdentity().GetText(), pSource->GetAt(0)->GetIdentity().GetText());
  ASSERT_EQ(pHall->GetCount(), 2);
  EXPECT_EQ(pHall->GetAt(0)->GetFullName(), CString(u"Copy.Hall2.Pump1"));
  EXPECT_EQ(pHall->GetAt(0)->GetParent(), pHall);

  CSystemModelGroup* a = copy.GetAt(0);
  CSystemModelGroup* b = copy.GetAt(1);
  CSystemModelGroup* c = copy.GetAt(2);
  // The order starts as a, b, c and goes through b a c, b c a and b a c back to a b c. With a
  // second argument the group moves past that sibling; without one it moves by one place.
  EXPECT_TRUE(copy.MoveDown(a));
  EXPECT_EQ(copy.GetAt(1), a);
  EXPECT_TRUE(copy.MoveDown(a, c));
  EXPECT_EQ(copy.GetAt(2), a);
  EXPECT_TRUE(copy.MoveUp(a));
  EXPECT_EQ(copy.GetAt(1), a);
  EXPECT_TRUE(copy.MoveUp(a, b));
  EXPECT_EQ(copy.GetAt(0), a);
  EXPECT_EQ(copy.GetNextOf(a), b);
  EXPECT_EQ(copy.GetPrevOf(a), nullptr);
  // ContainsDeep and a search with true go down into child groups, while Contains and a search
  // with false look only at the direct members.
  EXPECT_TRUE(copy.ContainsDeep(a->GetAt(0)));
  EXPECT_FALSE(copy.Contains(a->GetAt(0)));
  EXPECT_EQ(copy.FindByGuid(a->GetAt(1)->GetIdentity(), true), a->GetAt(1));
  EXPECT_EQ(copy.FindByGuid(a->GetAt(1)->GetIdentity(), false), nullptr);
  EXPECT_EQ(copy.FindByName(u"Yard"), b);
  ASSERT_TRUE(copy.Detach(b));
  EXPECT_EQ(copy.GetCount(), 2);
  // Detach takes the group out of the list without deleting it, so it now belongs to the caller.
  // RemoveAndDelete below does both.
  delete b;
  EXPECT_TRUE(copy.RemoveAndDelete(a));
  EXPECT_FALSE(copy.RemoveAndDelete(a));
  EXPECT_EQ(copy.GetCount(), 1);
}
