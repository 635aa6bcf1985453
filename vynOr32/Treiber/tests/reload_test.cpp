// The reload of a changed variable list: an unchanged list changes nothing; an unchanged
// variable keeps its object, value and connections; a removed one is switched off, unadvised at
// its driver and parked; a moved one is a new object at its new driver; a new driver starts, a
// removed one stops; a project of type 2 only takes the new stamp.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "../../Projekt/tests/TestMainWindow.h"
#include "RecDrvTesting.h"
#include "VerbindungTesting.h"
#include "vynor/Projekt/ProjektReload.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Treiber/VarValueSnapshot.h"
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

namespace {

// A value of 42 at second 1000, millisecond 500, telegram 7.
W TakenValue() {
  W value(QV_TYPE_LREAL, 42.0);
  value.SetTimeSek(1000);
  value.SetTimeMilliSek(500);
  value.SetTelegrNr(7);
  return value;
}

W ValueAt(double dValue, DWORD dwSeconds, WORD wMilliseconds) {
  W value(QV_TYPE_LREAL, dValue);
  value.SetTimeSek(dwSeconds);
  value.SetTimeMilliSek(wMilliseconds);
  return value;
}

// Variable 10 with the taken value, user value 5, reaction-matrix states 3, 2, 1 and its blink
// demanded and acknowledged; 11 with no value.
void SetUpTaken(CVarVerw& verw) {
  CVariableRT& variable = *verw.FindVariableRT(10);
  const W taken = TakenValue();
  variable.SetValueW(&taken);
  variable.GetUserValue() = QV_CVariant(LONG{5});
  variable.EnsureMatrixState(TRUE);
  variable.GetMatrixState()->RestoreEvaluation(3, 2, 1);
  variable.SetRemaBlink(TRUE);
  variable.SetBlinkAckFlag(TRUE);
  variable.SetBlinking(FALSE);
  W none;
  verw.FindVariableRT(11)->SetValueW(&none);
}

}  // namespace

TEST_F(ReloadTest, TheSnapshotTakesTimeStampedValuesAndGivesBackOnlyWhatIsOlderThanTaken) {
  struct Case {
    const char* label;
    W now;
    bool bRestored;
  };
  const Case cases[] = {
      {"lost", W(), true},
      {"an older second", ValueAt(1.0, 999, 900), true},
      {"an older millisecond", ValueAt(1.0, 1000, 499), true},
      {"the same time stamp", ValueAt(1.0, 1000, 500), false},
      {"a newer millisecond", ValueAt(1.0, 1000, 501), false},
      {"a newer second", ValueAt(1.0, 1001, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUpTaken(*verw);
    SL owned;
    CVarValueSnapshot snapshot(*verw, &owned);
    ASSERT_EQ(snapshot.GetEntries().size(), 1u) << "11 and 12 have no time stamp";
    const CVarValueSnapshot::Entry& entry = snapshot.GetEntries()[0];
    EXPECT_EQ(entry.dwId, 10u);
    EXPECT_TRUE(entry.bHasState);
    EXPECT_EQ(std::vector<LONG>(entry.states, entry.states + 3), (std::vector<LONG>{3, 2, 1}));
    EXPECT_EQ(entry.dwFlags, CVarValueSnapshot::FLAG_REMA_BLINK | CVarValueSnapshot::FLAG_BLINK_ACK);

    CVariableRT& variable = *verw->FindVariableRT(10);
    variable.SetValueW(&c.now);
    variable.GetUserValue() = QV_CVariant(LONG{9});
    variable.GetMatrixState()->RestoreEvaluation(0, 0, 0);
    variable.SetRemaBlink(FALSE);
    variable.SetBlinking(TRUE);
    EXPECT_TRUE(snapshot.Execute());

    const W& stored = variable.GetStoredValue();
    EXPECT_EQ(stored.COleVariantToDouble(), c.bRestored ? 42.0 : c.now.COleVariantToDouble());
    EXPECT_EQ(stored.GetTimeSek(), c.bRestored ? 1000u : c.now.GetTimeSek());
    EXPECT_EQ(stored.GetTelegrNr(), 0) << "a restored value has telegram 0, the others had none";
    EXPECT_EQ(variable.GetUserValue().lVal, c.bRestored ? 5 : 9);
    EXPECT_EQ(variable.GetMatrixState()->GetCurrentState(), c.bRestored ? 3 : 0);
    EXPECT_EQ(variable.GetMatrixState()->GetPreviousState(), c.bRestored ? 2 : 0);
    EXPECT_EQ(variable.GetMatrixState()->GetReportedState(), c.bRestored ? 1 : 0);
    EXPECT_EQ(variable.GetRemaBlink(), c.bRestored);
    EXPECT_EQ(variable.IsBlinking(), !c.bRestored);
    ASSERT_EQ(owned.GetCount(), c.bRestored ? 1 : 0) << "only what was restored is handed on";
    if (c.bRestored) {
      const auto* pValue = static_cast<const WS*>(owned.GetHead());
      EXPECT_EQ(pValue->GetKanalNummer(), 10u);
      EXPECT_EQ(pValue->COleVariantToDouble(), 42.0);
      EXPECT_EQ(pValue->GetTimeMilliSek(), 500);
    }
  }
}

// Within a project's reload the snapshot waits as a step of the reload; written back, its values
// reach the variables' connections when the reload re-advises them. A variable the list lost is
// not written back.
TEST_F(ReloadTest, WithinAProjectsReloadTheValuesAreWrittenBackAfterTheListsAndReachTheConnections) {
  SetUpTaken(*verw);
  const W older = ValueAt(7.0, 1000, 0);
  verw->FindVariableRT(12)->SetValueW(&older);
  Heard heard;
  CVerbindung* pWatch = CVerbindung::CreateVerbindung(liste, VERB_KIND_GENERAL, u"Watch", heard.Context(),
                                                      &Heard::Callback, nullptr);
  Vars all{verw->FindVariableRT(10), verw->FindVariableRT(12)};
  ASSERT_TRUE(pWatch->Advise(&all, TRUE));

  CDemoProject changed = demo;
  changed.variables = {Variable(10, 1), Variable(11, 1)};
  Rewrite(changed);
  CReloadContext context(projekt.get());
  BOOL bChanged = FALSE;
  ASSERT_TRUE(verw->Reload(bChanged, &context));
  ASSERT_EQ(context.GetCount(), 1);
  auto* pSnapshot = dynamic_cast<CVarValueSnapshot*>(context.GetHead());
  ASSERT_NE(pSnapshot, nullptr);
  EXPECT_EQ(pSnapshot->GetEntries().size(), 2u);
  EXPECT_EQ(verw->FindVariableRT(10)->GetStoredValue().COleVariantToDouble(), 42.0) << "the merge kept it";

  // The value is lost after the merge, as by a module that reloads later.
  CVariableRT& kept = *verw->FindVariableRT(10);
  W none;
  kept.SetValueW(&none);
  EXPECT_TRUE(pSnapshot->Execute());
  EXPECT_EQ(kept.GetStoredValue().COleVariantToDouble(), 42.0);
  EXPECT_EQ(context.GetReAdviseValues().GetCount(), 1) << "12 is gone from the list";
  heard.variables.clear();
  context.ReAdviseValues();
  EXPECT_EQ(heard.variables, std::vector<CVariableRT*>{&kept});
}

namespace {

std::shared_ptr<CSimpleType> Type(DWORD dwId, LPCWSTR pszName, BYTE byDataType, DWORD dwModCount) {
  auto pType = std::make_shared<CSimpleType>(nullptr, dwId, pszName, byDataType, TRUE);
  pType->SetModCount(dwModCount);
  return pType;
}

std::shared_ptr<CVariableBase> VariableOf(DWORD dwId, DWORD dwTrbId, const std::shared_ptr<CSimpleType>& pType) {
  std::shared_ptr<CVariableBase> pVariable = Variable(dwId, dwTrbId);
  pVariable->SetDataTyp(pType.get());
  return pVariable;
}

// Every variable refers to the manager's own type of its type's id.
void ExpectOwnTypes(CVarVerw& verw) {
  POSITION pos = nullptr;
  for (CVariableRT* pVariable = verw.GetFirstVariableRT(pos); pVariable != nullptr; pVariable = verw.GetNextVariableRT(pos)) {
    ASSERT_NE(pVariable->GetDataTyp(), nullptr) << pVariable->GetId();
    EXPECT_EQ(pVariable->GetDataTyp(), verw.GetType(pVariable->GetDataTyp()->GetId())) << pVariable->GetId();
  }
}

}  // namespace

TEST_F(ReloadTest, AnEditedTypeTakesTheOldOnesPlaceANewOneMovesInAndARemovedOneIsParked) {
  CBaseType* pOld = verw->GetType(1);
  CVariableRT* pKept = verw->FindVariableRT(10);
  const W value = ValueAt(42.0, 1000, 0);
  pKept->SetValueW(&value);

  // UINT edited, REAL new for the new variable 14.
  CDemoProject changed = demo;
  const std::shared_ptr<CSimpleType> pEdited = Type(1, u"UINT", QV_TYPE_UINT, 1);
  const std::shared_ptr<CSimpleType> pReal = Type(2, u"REAL", QV_TYPE_LREAL, 0);
  changed.types = {pEdited, pReal};
  changed.variables = {VariableOf(10, 1, pEdited), VariableOf(11, 1, pEdited), VariableOf(12, 1, pEdited),
                       VariableOf(14, 1, pReal)};
  Rewrite(changed);
  BOOL bChanged = FALSE;
  ASSERT_TRUE(verw->Reload(bChanged));
  EXPECT_TRUE(bChanged);
  auto* pNew = dynamic_cast<CSimpleType*>(verw->GetType(1));
  ASSERT_NE(pNew, nullptr);
  EXPECT_NE(pNew, pOld);
  EXPECT_EQ(pNew->GetModCount(), 1u);
  EXPECT_EQ(verw->FindTypeByName(u"UINT"), pNew);
  EXPECT_EQ(pOld->GetName(), u"UINT") << "the replaced type is parked, not deleted";
  ASSERT_NE(verw->GetType(2), nullptr);
  EXPECT_EQ(verw->FindVariableRT(10), pKept) << "its binding did not change";
  EXPECT_EQ(pKept->GetStoredValue().COleVariantToDouble(), 42.0);
  ExpectOwnTypes(*verw);
  EXPECT_EQ(verw->FindVariableRT(14)->GetDataTyp(), verw->GetType(2));
  EXPECT_EQ(verw->GetTypeCount(), 2);

  // REAL goes with its variable; UINT stays as it is now.
  CDemoProject shrunk = changed;
  shrunk.types = {pEdited};
  shrunk.variables = {VariableOf(10, 1, pEdited), VariableOf(11, 1, pEdited)};
  Rewrite(shrunk);
  CBaseType* pReplaced = verw->GetType(2);
  ASSERT_TRUE(verw->Reload(bChanged));
  EXPECT_EQ(verw->GetType(2), nullptr);
  EXPECT_EQ(verw->FindTypeByName(u"REAL"), nullptr);
  EXPECT_EQ(pReplaced->GetName(), u"REAL") << "parked";
  EXPECT_EQ(verw->GetType(1), pNew);
  EXPECT_EQ(verw->GetTypeCount(), 1);
  ExpectOwnTypes(*verw);
}

// A variable changed in place keeps its object, takes the new configuration and keeps referring
// to the manager's own type.
TEST_F(ReloadTest, AVariableChangedInPlaceKeepsTheManagersOwnType) {
  CVariableRT* pKept = verw->FindVariableRT(10);
  CDemoProject changed = demo;
  std::shared_ptr<CVariableBase> pChanged = Variable(10, 1);
  pChanged->SetModCount(1);
  changed.variables = {pChanged, Variable(11, 1), Variable(12, 1)};
  Rewrite(changed);
  BOOL bChanged = FALSE;
  ASSERT_TRUE(verw->Reload(bChanged));
  EXPECT_EQ(verw->FindVariableRT(10), pKept);
  EXPECT_EQ(pKept->GetDataTyp(), verw->GetType(1));
}

// A kept driver takes the new list's type information when data types changed and hands it to
// its plug-in with the reload command; a reload that changes no type sends none.
TEST_F(ReloadTest, AKeptDriversPluginReceivesTheNewTypeInformationWhenTypesChanged) {
  using Types = std::map<CString, std::vector<DWORD>>;
  // UINT edited.
  CDemoProject edited = demo;
  const std::shared_ptr<CSimpleType> pUint = Type(1, u"UINT", QV_TYPE_UINT, 1);
  edited.types = {pUint};
  edited.variables = {VariableOf(10, 1, pUint), VariableOf(11, 1, pUint), VariableOf(12, 1, pUint)};
  edited.drivers[0].typeInfo = {{u"UINT", {10, 11, 12}}};
  Rewrite(edited);
  BOOL bChanged = FALSE;
  ASSERT_TRUE(verw->Reload(bChanged));
  ASSERT_EQ(plugin.record().reloads.size(), 1u);
  EXPECT_EQ(plugin.record().reloads[0].types, (Types{{u"UINT", {10, 11, 12}}}));

  // REAL new, for the new variable 14.
  CDemoProject added = edited;
  const std::shared_ptr<CSimpleType> pReal = Type(2, u"REAL", QV_TYPE_LREAL, 0);
  added.types = {pUint, pReal};
  added.variables.push_back(VariableOf(14, 1, pReal));
  added.drivers[0].typeInfo = {{u"UINT", {10, 11, 12}}, {u"REAL", {14}}};
  Rewrite(added);
  plugin.record().reloads.clear();
  ASSERT_TRUE(verw->Reload(bChanged));
  ASSERT_EQ(plugin.record().reloads.size(), 1u);
  EXPECT_EQ(plugin.record().reloads[0].types, (Types{{u"REAL", {14}}, {u"UINT", {10, 11, 12}}}));
  EXPECT_EQ(plugin.record().reloads[0].lists[2], Ids{14});

  // Only a variable's configuration changes.
  CDemoProject same = added;
  same.variables[1]->SetModCount(1);
  Rewrite(same);
  plugin.record().reloads.clear();
  ASSERT_TRUE(verw->Reload(bChanged));
  ASSERT_EQ(plugin.record().reloads.size(), 1u);
  EXPECT_EQ(plugin.record().reloads[0].lists[0], Ids{11});
  EXPECT_EQ(plugin.record().reloads[0].types, Types{});
}

namespace {

// A driver's send thread towards the main thread's window: one value list queued before the
// reload, then one after another, each waiting for its answer, until told to end.
class DeliveringDriver {
 public:
  static constexpr UINT kMessage = WM_APP + 1;
  explicit DeliveringDriver(HWND hWnd) : m_hWnd(hWnd) {
    m_thread = std::thread([this] {
      SendNotifyMessage(m_hWnd, kMessage, 0, 0);
      m_bQueued = true;
      while (!m_bEnd) SendMessage(m_hWnd, kMessage, 0, 0);
    });
    while (!m_bQueued) std::this_thread::yield();
  }
  // Answers the thread's last list and waits for it.
  ~DeliveringDriver() {
    m_bEnd = true;
    std::thread ending([this] { m_thread.join(); m_bEnded = true; });
    MSG msg;
    while (!m_bEnded) PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    ending.join();
  }
  DeliveringDriver(const DeliveringDriver&) = delete;
  DeliveringDriver& operator=(const DeliveringDriver&) = delete;

 private:
  HWND m_hWnd;
  std::atomic<bool> m_bQueued{false}, m_bEnd{false}, m_bEnded{false};
  std::thread m_thread;
};

// What the main thread's window does with each list: the kept variable and a moved one get a
// newer value, the ones during the reload counted.
struct Deliveries {
  CVerbindungsListe* pListe = nullptr;
  bool bReloading = false;
  int nDuringReload = 0;
  DWORD dwSeconds = 2000;
};
Deliveries g_deliveries;

LRESULT CALLBACK DeliveryProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg != DeliveringDriver::kMessage) return DefWindowProc(hWnd, nMsg, wParam, lParam);
  Deliveries& d = g_deliveries;
  if (d.bReloading) ++d.nDuringReload;
  ++d.dwSeconds;
  std::unique_ptr<SL> pValues = List({Value(10, d.dwSeconds, d.dwSeconds), Value(20, d.dwSeconds, d.dwSeconds)});
  d.pListe->DeliverValues(pValues.get(), TRUE);
  return 0;
}

}  // namespace

TEST_F(ReloadTest, TheKeptVariablesValuesFlowWhileTheListReloadsAndTheMergeEndsAsWithoutThem) {
  constexpr DWORD kFirst = 10, kCount = 400, kMovedEvery = 10;
  CDemoProject large = demo;
  for (DWORD dwId = kFirst + 3; dwId < kFirst + kCount; ++dwId) large.variables.push_back(Variable(dwId, 1));
  Rewrite(large);
  BOOL bChanged = FALSE;
  ASSERT_TRUE(verw->Reload(bChanged));
  CVariableRT* pKept = verw->FindVariableRT(kFirst);
  CVariableRT* pMoved = verw->FindVariableRT(20);
  Heard heard;
  CVerbindung* pScreen = CVerbindung::CreateVerbindung(liste, VERB_KIND_SCREEN, u"B1", heard.Context(),
                                                       &Heard::Callback, nullptr);
  Vars shown{pKept, pMoved};
  ASSERT_TRUE(pScreen->Advise(&shown, TRUE));

  CDemoProject moved = large;
  moved.drivers = {Driver(1), Driver(2)};
  moved.variables.clear();
  for (DWORD dwId = kFirst; dwId < kFirst + kCount; ++dwId)
    moved.variables.push_back(Variable(dwId, dwId % kMovedEvery == 0 && dwId != kFirst ? 2 : 1));
  Rewrite(moved);
  projekt_test::TestMainWindow window(u"ReloadDeliveries", DeliveryProc);
  g_deliveries = Deliveries{liste};
  {
    DeliveringDriver driver(window.wnd().GetSafeHwnd());
    g_deliveries.bReloading = true;
    const BOOL bReloaded = verw->Reload(bChanged);
    g_deliveries.bReloading = false;
    ASSERT_TRUE(bReloaded);
  }
  EXPECT_GE(g_deliveries.nDuringReload, 1);
  // The kept variable is the same object and holds the newest value delivered; every tenth
  // variable is a new object at the second driver, the others are kept.
  EXPECT_EQ(verw->FindVariableRT(kFirst), pKept);
  EXPECT_EQ(pKept->GetStoredValue().COleVariantToDouble(), static_cast<double>(g_deliveries.dwSeconds));
  EXPECT_TRUE(pScreen->GetAdviseListe(1)->IsAdvised(kFirst));
  EXPECT_NE(verw->FindVariableRT(20), pMoved);
  for (DWORD dwId = kFirst + 1; dwId < kFirst + kCount; ++dwId) {
    const CVariableRT* pVariable = verw->FindVariableRT(dwId);
    ASSERT_NE(pVariable, nullptr) << dwId;
    EXPECT_EQ(pVariable->GetTrbId(), dwId % kMovedEvery == 0 ? 2u : 1u) << dwId;
  }
}
