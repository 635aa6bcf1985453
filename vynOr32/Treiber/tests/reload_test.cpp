// The reload of a changed variable list: an unchanged list changes nothing; an unchanged
// variable keeps its object, value and connections; a removed one is switched off, unadvised at
// its driver and parked; a moved one is a new object at its new driver; a new driver starts, a
// removed one stops; a project of type 2 only takes the new stamp.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "RecDrvTesting.h"
#include "VerbindungTesting.h"
#include "vynor/Zaehler/ZWRema.h"

using projekt_test::RTRoot;
using namespace treiber_test;

namespace {

using Ids = std::vector<DWORD>;

// The variables' one data type.
const std::shared_ptr<CSimpleType> g_pUint = std::make_shared<CSimpleType>(nullptr, 1, u"UINT", QV_TYPE_UINT, TRUE);

std::shared_ptr<CVariableBase> Variable(DWORD dwId, DWORD dwTrbId) {
  auto pVariable = std::make_shared<CVariableRT>(nullptr, dwId, g_pUint.get(), dwTrbId, 8);
  CString name;
  name.Format(u"V%u", dwId);
  pVariable->SetName(name);
  return pVariable;
}

CDemoDriver Driver(DWORD dwId) {
  CDemoDriver driver;
  driver.dwId = dwId;
  driver.fileName = u"recdrv";
  driver.name.Format(u"Line %u", dwId);
  return driver;
}

class ReloadTest : public ::testing::Test {
 protected:
  ComApartment apartment;
  RTRoot root;
  RecDrvLibrary plugin;
  CDemoProject demo = Demo({});
  RTRoot::ProjektRT projekt = root.Make(demo);
  std::unique_ptr<CVarVerw> verw = std::make_unique<CVarVerw>(projekt.get());
  CVerbindungsListe* liste = new CVerbindungsListe(projekt.get());
  DWORD dwStamp = 0;

  static CDemoProject Demo(std::vector<std::tuple<CString, CString, CString>> settings) {
    CDemoProject project = RTRoot::Demo(std::move(settings));
    project.drivers = {Driver(1)};
    project.types = {g_pUint};
    project.variables = {Variable(10, 1), Variable(11, 1), Variable(12, 1)};
    return project;
  }
  void SetUp() override {
    BOOL bOut = FALSE;
    ASSERT_TRUE(projekt->CheckVersion(FALSE, bOut));  // as the project's load reads it
    projekt->SetVarVerw(verw.get());
    projekt->SetVerbindungsListe(liste);
    ASSERT_TRUE(verw->LoadFile(0));
    ASSERT_TRUE(verw->Start(FALSE));
    ASSERT_TRUE(verw->GetTrb(1)->IsConnected());
    plugin.record().codes.clear();
  }
  void TearDown() override { ReleaseSlots(*projekt, liste, verw); }
  // Writes the changed list with a new stamp in its header.
  void Rewrite(const CDemoProject& changed) {
    ASSERT_TRUE(WriteProjectFolder(changed));
    Stamp(changed, "variables.cmp", ++dwStamp);
  }
  void Stamp(const CDemoProject& project, const char* pszFile, DWORD dwValue) {
    std::fstream file(root.File(project, pszFile), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(4);
    for (int i = 0; i < 4; ++i) file.put(static_cast<char>(dwValue >> (8 * i)));
  }
};

}  // namespace

TEST_F(ReloadTest, AnUnchangedListChangesNothing) {
  CVariableRT* pBefore = verw->FindVariableRT(10);
  BOOL bChanged = TRUE;
  EXPECT_FALSE(verw->IsChanged());
  EXPECT_TRUE(verw->Reload(bChanged));
  EXPECT_FALSE(bChanged);
  EXPECT_EQ(verw->FindVariableRT(10), pBefore);
  EXPECT_TRUE(plugin.record().codes.empty());
}

TEST_F(ReloadTest, TheMergeKeepsReplacesParksAndMovesVariablesAndDrivers) {
  CVariableRT* pKept = verw->FindVariableRT(10);
  CVariableRT* pRemoved = verw->FindVariableRT(11);
  CVariableRT* pMoved = verw->FindVariableRT(12);
  Heard heard;
  CVerbindung* pScreen = CVerbindung::CreateVerbindung(liste, VERB_KIND_SCREEN, u"B1", heard.Context(),
                                                       &Heard::Callback, nullptr);
  Vars all{pKept, pRemoved, pMoved};
  ASSERT_TRUE(pScreen->Advise(&all, TRUE));
  std::unique_ptr<SL> pValues = List({Value(10, 42.0, 777)});
  liste->DeliverValues(pValues.get(), TRUE);
  plugin.record().advised.clear();

  CDemoProject changed = demo;
  changed.drivers = {Driver(1), Driver(2)};
  changed.variables = {Variable(10, 1), Variable(12, 2), Variable(13, 2)};
  Rewrite(changed);
  EXPECT_TRUE(verw->IsChanged());
  BOOL bChanged = FALSE;
  ASSERT_TRUE(verw->Reload(bChanged));
  EXPECT_TRUE(bChanged);
  EXPECT_FALSE(verw->IsChanged());  // the new stamp is taken

  // Unchanged: the same object with its value and its connection.
  EXPECT_EQ(verw->FindVariableRT(10), pKept);
  EXPECT_EQ(pKept->GetStoredValue().COleVariantToDouble(), 42.0);
  EXPECT_TRUE(pScreen->GetAdviseListe(1)->IsAdvised(10));
  // Removed: gone from the list, switched off, unadvised at its driver, still alive.
  EXPECT_EQ(verw->FindVariableRT(11), nullptr);
  EXPECT_EQ(pRemoved->GetStoredValue().GetStatus(), VARRT_STATUS_OFF_ALTERNATE);
  EXPECT_FALSE(pScreen->GetAdviseListe(1)->IsAdvised(11));
  bool bUnadvised = false;
  for (const std::vector<DWORD>& ids : plugin.record().unadvised)
    bUnadvised = bUnadvised || std::find(ids.begin(), ids.end(), 11u) != ids.end();
  EXPECT_TRUE(bUnadvised);
  // Moved: a new object of the new driver, which started; the old one left its driver.
  CVariableRT* pNewMoved = verw->FindVariableRT(12);
  ASSERT_NE(pNewMoved, nullptr);
  EXPECT_NE(pNewMoved, pMoved);
  EXPECT_EQ(pNewMoved->GetTrbId(), 2u);
  EXPECT_FALSE(pScreen->GetAdviseListe(1)->IsAdvised(12));
  ASSERT_NE(verw->GetTrb(2), nullptr);
  EXPECT_TRUE(verw->GetTrb(2)->IsConnected());
  EXPECT_NE(verw->FindVariableRT(13), nullptr);

  // A second reload without the new driver stops it, and its id is no longer current.
  CDemoProject shrunk = demo;
  shrunk.variables = {Variable(10, 1)};
  Rewrite(shrunk);
  CTrb* pSecond = verw->GetTrb(2);
  ASSERT_TRUE(verw->Reload(bChanged));
  EXPECT_EQ(verw->GetTrb(2), nullptr);
  EXPECT_FALSE(pSecond->IsConnected());
  EXPECT_NE(verw->GetCurrentTrbId(), 2u);
  EXPECT_EQ(verw->FindVariableRT(12), nullptr);
  EXPECT_EQ(verw->FindVariableRT(10), pKept);
}

TEST_F(ReloadTest, AKeptDriverHearsItsChangedDeletedAndNewVariablesAndTakesNewSettings) {
  CDemoProject changed = demo;
  changed.drivers = {Driver(1), Driver(2)};
  std::shared_ptr<CVariableBase> pChanged = Variable(10, 1);
  pChanged->SetModCount(1);  // 10 changes in place
  changed.variables = {pChanged, Variable(12, 2), Variable(14, 1)};
  Rewrite(changed);
  BOOL bChanged = FALSE;
  ASSERT_TRUE(verw->Reload(bChanged));
  // Driver 1 stays: 10 changed, 11 deleted, 12 moved away, 14 new; driver 2 is new and starts.
  ASSERT_EQ(plugin.record().reloads.size(), 1u);
  const RecDrvRecord::Reload& first = plugin.record().reloads[0];
  EXPECT_FALSE(first.bNewSettings);
  EXPECT_EQ(first.lists[0], Ids{10});
  Ids deleted = first.lists[1];
  std::sort(deleted.begin(), deleted.end());
  EXPECT_EQ(deleted, (Ids{11, 12}));
  EXPECT_EQ(first.lists[2], Ids{14});

  // New settings of driver 1, no variable changes: the settings alone.
  CDemoProject renamed = changed;
  renamed.drivers[0].name = u"Renamed";
  renamed.drivers[0].dwModCount = 1;
  Rewrite(renamed);
  plugin.record().reloads.clear();
  ASSERT_TRUE(verw->Reload(bChanged));
  EXPECT_EQ(verw->GetTrb(1)->GetName(), u"Renamed");
  ASSERT_EQ(plugin.record().reloads.size(), 2u);  // both drivers are kept now
  EXPECT_TRUE(plugin.record().reloads[0].bNewSettings);
  EXPECT_EQ(plugin.record().reloads[0].strName, u"Renamed");
  for (const Ids& ids : plugin.record().reloads[0].lists) EXPECT_EQ(ids, Ids{});
  EXPECT_FALSE(plugin.record().reloads[1].bNewSettings);
}

TEST_F(ReloadTest, AProjectOfType2OnlyTakesTheNewStamp) {
  TearDown();
  demo = Demo({{u"DEFAULT", u"PROTYP", u"2"}});
  ASSERT_TRUE(WriteProjectFolder(demo));
  verw = std::make_unique<CVarVerw>(projekt.get());
  liste = new CVerbindungsListe(projekt.get());
  SetUp();
  CDemoProject changed = demo;
  changed.variables = {Variable(10, 1)};
  Rewrite(changed);
  BOOL bChanged = TRUE;
  ASSERT_TRUE(verw->Reload(bChanged));
  EXPECT_FALSE(bChanged);
  EXPECT_NE(verw->FindVariableRT(11), nullptr);  // nothing merged
  EXPECT_FALSE(verw->IsChanged());
}

namespace {

// Counter group 1 named so, queried through variable 11; variable 10 counts in it.
CDemoProject WithCounterGroup(CDemoProject project, const char16_t* pszName) {
  project.variables = {Variable(10, 1), Variable(11, 1), Variable(12, 1)};
  static_cast<CVariableRT&>(*project.variables[0]).SetCounterGroup(1);
  project.counterGroups = [pszName](CZWRemaMap& groups) {
    auto* pGroup = new CZWRema(groups.GetProjekt());
    pGroup->GetData().m_strName = pszName;
    pGroup->GetData().m_dwNumber = 1;
    pGroup->GetData().m_QueryPV = CProjektVariable(groups.GetProjekt(), 11, nullptr);
    groups.AddGroup(pGroup);
  };
  return project;
}

TEST_F(ReloadTest, AChangedCounterFileBringsItsGroupsWithTheirScheduleAndTheyPollOn) {
  // With the variable list: the groups come with the temporary manager.
  Rewrite(WithCounterGroup(demo, u"Meters"));
  BOOL bChanged = FALSE;
  ASSERT_TRUE(verw->Reload(bChanged));
  CZWRemaMap* pFirst = verw->GetCounterGroups();
  ASSERT_EQ(pFirst->GetCount(), 1);  // polling keeps a group only with members
  EXPECT_EQ(pFirst->GetAt(0)->GetData().m_strName, u"Meters");
  EXPECT_TRUE(pFirst->IsPolling());
  EXPECT_TRUE(verw->FindVariableRT(10)->IsAdvisedForGood());

  // Alone: the variables stay and the groups are loaded anew.
  const CDemoProject water = WithCounterGroup(demo, u"Water");
  ASSERT_TRUE(WriteProjectFolder(water));
  Stamp(water, "variables.cmp", dwStamp);
  Stamp(water, "zaehlvw.cmp", dwStamp + 1);
  CVariableRT* pMember = verw->FindVariableRT(10);
  ASSERT_TRUE(verw->Reload(bChanged));
  EXPECT_FALSE(bChanged);
  EXPECT_EQ(verw->FindVariableRT(10), pMember);
  CZWRemaMap* pSecond = verw->GetCounterGroups();
  ASSERT_EQ(pSecond->GetCount(), 1);
  EXPECT_NE(pSecond, pFirst);
  EXPECT_EQ(pSecond->GetAt(0)->GetData().m_strName, u"Water");
  EXPECT_TRUE(pSecond->IsPolling());

  // Unchanged: the groups stay as they are.
  ASSERT_TRUE(verw->Reload(bChanged));
  EXPECT_EQ(verw->GetCounterGroups(), pSecond);
  EXPECT_TRUE(pSecond->IsPolling());
}

}  // namespace

TEST_F(ReloadTest, ADamagedListChangesNothingAndIsTriedAgainOnceItReads) {
  CVariableRT* pKept = verw->FindVariableRT(11);
  CDemoProject changed = Demo({});
  changed.variables = {Variable(10, 1), Variable(11, 1), Variable(12, 1), Variable(13, 1)};
  Rewrite(changed);
  const std::string file = root.File(changed, "variables.cmp");
  const auto size = std::filesystem::file_size(file);
  std::filesystem::resize_file(file, size - 3);
  BOOL bChanged = TRUE;
  EXPECT_FALSE(verw->Reload(bChanged));
  EXPECT_FALSE(bChanged);
  EXPECT_EQ(verw->FindVariableRT(13), nullptr);
  EXPECT_EQ(verw->FindVariableRT(11), pKept);
  EXPECT_TRUE(verw->IsChanged()) << "the stamp of the damaged file is not taken";

  Rewrite(changed);
  EXPECT_TRUE(verw->Reload(bChanged));
  EXPECT_TRUE(bChanged);
  EXPECT_NE(verw->FindVariableRT(13), nullptr);
  EXPECT_EQ(verw->FindVariableRT(11), pKept);
}
