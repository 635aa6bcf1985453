// The module objects the project object hands to scripts, held by a script over the end of
// their module: the unload of the project and a reload of the module's file. The object held
// outlives its module as one without module; the project hands out the fresh one.
#include <gtest/gtest.h>

#include "../../Projekt/ProjektOrders.h"
#include "../../Projekt/tests/ProjektRTTesting.h"
#include "../../Treiber/tests/DispTesting.h"
#include "demo/DemoFunctions.h"
#include "vynor/RiDira32/VBProject.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktListe.h"

namespace {

using treiber_test::CallByName;
using treiber_test::DispResult;

// The object the member answers, with the reference the caller now holds; null for none.
IDispatch* Held(IDispatch* pDispatch, const char16_t* pszName) {
  DispResult result;
  CallByName(pDispatch, pszName, DISPATCH_PROPERTYGET, {}, result);
  EXPECT_EQ(result.hr, S_OK) << vyn::Utf16ToUtf8(pszName);
  IDispatch* pHeld = result.Dispatch();
  if (pHeld != nullptr) pHeld->AddRef();
  return pHeld;
}

LONG Count(IDispatch* pDispatch) {
  DispResult result;
  CallByName(pDispatch, u"Count", DISPATCH_PROPERTYGET, {}, result);
  EXPECT_EQ(result.hr, S_OK);
  return result.value.vt == VT_I4 ? result.value.lVal : -1;
}

// What Item answers for the first position: S_OK with no object from a list without functions.
void ExpectNoItem(IDispatch* pList) {
  DispResult item;
  CallByName(pList, u"Item", DISPATCH_METHOD, {QV_CVariant(0)}, item);
  EXPECT_EQ(item.hr, S_OK);
  EXPECT_EQ(item.Dispatch(), nullptr);
}

// The demo's one driver and its one variable "Held".
CDemoDriver DemoDriver(DWORD dwId, const char16_t* pszName) {
  CDemoDriver driver;
  driver.dwId = dwId;
  driver.fileName = u"emudrv";
  driver.name = pszName;
  driver.wKind = TRB_KIND_SIMULATION;
  return driver;
}

std::shared_ptr<CVariableBase> DemoVariable(DWORD dwTrbId) {
  auto pVariable = std::make_shared<CVariableRT>(nullptr, 10, nullptr, dwTrbId, 8);
  pVariable->SetName(u"Held");
  pVariable->SetDataType(QV_TYPE_UINT);
  return pVariable;
}

// The demo project P1 with one function in its list, the driver "SIM" and one variable.
CDemoProject DemoWithAFunction() {
  CDemoProject demo = projekt_test::RTRoot::Demo();
  demo.functions = [](CFktListe& list) { AddDemoDirectSetValue(list, 1, u"SetOne", 10, 1); };
  demo.drivers = {DemoDriver(1, u"SIM")};
  demo.variables = {DemoVariable(1)};
  return demo;
}

class HeldModules : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(projekt_test::LoadAsApplication(*m_pProjekt));
    ASSERT_NE(m_pProjekt->GetScriptProject(), nullptr);
  }
  IDispatch* Project() const { return m_pProjekt->GetScriptProject()->GetIDispatch(FALSE); }

  projekt_test::RTRoot m_root;
  projekt_test::Display m_display;
  projekt_test::RTRoot::ProjektRT m_pProjekt = m_root.Make(DemoWithAFunction());
};

}  // namespace

TEST_F(HeldModules, TheFunctionsHeldOverTheUnloadAnswerWithoutModule) {
  IDispatch* pFunctions = Held(Project(), u"Functions");
  ASSERT_NE(pFunctions, nullptr);
  EXPECT_EQ(Count(pFunctions), 1);
  m_pProjekt->Unload();
  EXPECT_EQ(Count(pFunctions), 0);
  ExpectNoItem(pFunctions);
  EXPECT_EQ(Held(pFunctions, u"Parent"), nullptr);
  pFunctions->Release();
}

TEST_F(HeldModules, TheFunctionsHeldOverAReloadOfTheirListAnswerWithoutModule) {
  IDispatch* pFunctions = Held(Project(), u"Functions");
  ASSERT_NE(pFunctions, nullptr);
  ASSERT_TRUE(CProjektOrders::ReloadFunctions(*m_pProjekt));
  EXPECT_EQ(Count(pFunctions), 0) << "the list the reload replaced";
  ExpectNoItem(pFunctions);
  IDispatch* pFresh = Held(Project(), u"Functions");
  ASSERT_NE(pFresh, nullptr);
  EXPECT_NE(pFresh, pFunctions);
  EXPECT_EQ(Count(pFresh), 1);
  pFresh->Release();
  pFunctions->Release();
}

// The variable manager and a variable of it, held over the unload: both answer without module.
TEST_F(HeldModules, TheVariablesAndAVariableHeldOverTheUnloadAnswerWithoutModule) {
  IDispatch* pVariables = Held(Project(), u"Variables");
  ASSERT_NE(pVariables, nullptr);
  CVariableBase* pHeld = m_pProjekt->GetVarVerw()->FindVariable(u"Held", nullptr, FALSE);
  ASSERT_NE(pHeld, nullptr);
  IDispatch* pVariable = pHeld->GetIDispatch(TRUE);
  DispResult id;
  CallByName(pVariable, u"PvID", DISPATCH_PROPERTYGET, {}, id);
  ASSERT_EQ(id.hr, S_OK);
  EXPECT_EQ(id.value.vt, VT_I4);
  EXPECT_EQ(id.value.lVal, 10);
  m_pProjekt->Unload();
  DispResult gone;
  CallByName(pVariable, u"PvID", DISPATCH_PROPERTYGET, {}, gone);
  EXPECT_EQ(gone.hr, S_OK);
  EXPECT_EQ(gone.value.vt, VT_I4);
  EXPECT_EQ(gone.value.lVal, 0);
  DispResult property;
  CallByName(pVariables, u"DynProperties", DISPATCH_PROPERTYGET, {QV_CVariant(u"Name")}, property);
  EXPECT_EQ(property.hr, S_OK);
  EXPECT_EQ(property.value.vt, VT_EMPTY);
  pVariable->Release();
  pVariables->Release();
}

namespace {

// Every further module object the project hands out, with the reference the caller holds.
std::vector<std::pair<const char16_t*, IDispatch*>> HoldEveryModuleObject(IDispatch* pProject) {
  const char16_t* const kNames[] = {u"Drivers", u"Templates", u"Passwords", u"Alarm", u"Cel", u"VynMenus",
                                    u"TimeFunctions", u"VarAssignments", u"Recipes", u"RGMGroups",
                                    u"FontLists", u"ColorPalettes", u"ALCEngine", u"Scripts"};
  std::vector<std::pair<const char16_t*, IDispatch*>> held;
  for (const char16_t* pszName : kNames) {
    IDispatch* pHeld = Held(pProject, pszName);
    if (pHeld == nullptr) ADD_FAILURE() << "no object for " << vyn::Utf16ToUtf8(pszName);
    held.emplace_back(pszName, pHeld);
  }
  return held;
}

// Each held object answers without module, reading nothing its module or project owned, and
// the last release deletes it.
void ExpectAnswersWithoutModuleAndRelease(const std::vector<std::pair<const char16_t*, IDispatch*>>& held) {
  for (const auto& [pszName, pHeld] : held) {
    if (pHeld == nullptr) continue;
    SCOPED_TRACE(vyn::Utf16ToUtf8(pszName));
    DispResult count;
    CallByName(pHeld, u"Count", DISPATCH_PROPERTYGET, {}, count);
    if (count.hr == S_OK) {
      EXPECT_EQ(count.value.vt, VT_I4);
      EXPECT_EQ(count.value.lVal, 0);
    }
    DispResult parent;
    CallByName(pHeld, u"Parent", DISPATCH_PROPERTYGET, {}, parent);
    if (parent.hr == S_OK) {
      EXPECT_EQ(parent.Dispatch(), nullptr);
    }
    DispResult property;
    CallByName(pHeld, u"DynProperties", DISPATCH_PROPERTYGET, {QV_CVariant(u"Name")}, property);
    EXPECT_EQ(property.value.vt, VT_EMPTY);
    pHeld->Release();
  }
}

}  // namespace

TEST_F(HeldModules, EveryModuleObjectHeldOverTheUnloadAnswersWithoutModule) {
  const auto held = HoldEveryModuleObject(Project());
  m_pProjekt->Unload();
  ExpectAnswersWithoutModuleAndRelease(held);
}

// The same objects held while the project itself is deleted.
TEST_F(HeldModules, EveryModuleObjectHeldOverTheProjectsEndAnswersWithoutModule) {
  const auto held = HoldEveryModuleObject(Project());
  m_pProjekt->Unload();
  m_pProjekt.reset();
  ExpectAnswersWithoutModuleAndRelease(held);
}

namespace {

using HeldObjects = std::vector<std::pair<const char16_t*, IDispatch*>>;

CString Text(IDispatch* pDispatch, const char16_t* pszName) {
  DispResult result;
  CallByName(pDispatch, pszName, DISPATCH_PROPERTYGET, {}, result);
  EXPECT_EQ(result.hr, S_OK) << vyn::Utf16ToUtf8(pszName);
  return result.value.vt == VT_BSTR ? CString(result.value.bstrVal) : CString(u"<no text>");
}

// The project's drivers and their driver "SIM", with the references a script holds.
HeldObjects HoldTheDrivers(IDispatch* pProject) {
  IDispatch* pDrivers = Held(pProject, u"Drivers");
  IDispatch* pDriver = nullptr;
  if (pDrivers != nullptr) {
    DispResult item;
    CallByName(pDrivers, u"Item", DISPATCH_METHOD, {QV_CVariant(u"SIM")}, item);
    pDriver = item.Dispatch();
    if (pDriver != nullptr) pDriver->AddRef();
  }
  if (pDriver == nullptr)
    ADD_FAILURE() << "no driver SIM";
  else
    EXPECT_EQ(Text(pDriver, u"Identification"), CString(u"SIM"));
  return {{u"Drivers", pDrivers}, {u"SIM", pDriver}};
}

// The driver held answers its texts empty, then both go as every module object does.
void ExpectTheDriversWithoutModuleAndRelease(const HeldObjects& held) {
  if (IDispatch* pDriver = held[1].second; pDriver != nullptr) {
    EXPECT_EQ(Text(pDriver, u"Identification"), CString());
    EXPECT_EQ(Text(pDriver, u"Name"), CString());
  }
  ExpectAnswersWithoutModuleAndRelease(held);
}

}  // namespace

TEST_F(HeldModules, ADriverHeldOverTheUnloadAnswersWithoutModule) {
  const HeldObjects held = HoldTheDrivers(Project());
  m_pProjekt->Unload();
  ExpectTheDriversWithoutModuleAndRelease(held);
}

TEST_F(HeldModules, ADriverHeldOverTheProjectsEndAnswersWithoutModule) {
  const HeldObjects held = HoldTheDrivers(Project());
  m_pProjekt->Unload();
  m_pProjekt.reset();
  ExpectTheDriversWithoutModuleAndRelease(held);
}

// A reload of the variable list that replaces the driver by another takes it out of the list;
// the driver held stays, stopped, until the project unloads, and then answers without module.
TEST_F(HeldModules, ADriverHeldOverAReloadThatRemovesItOutlivesTheUnloadWithoutModule) {
  const HeldObjects held = HoldTheDrivers(Project());
  IDispatch* pDrivers = held[0].second;
  ASSERT_NE(pDrivers, nullptr);
  CDemoProject changed = DemoWithAFunction();
  // A driver the runtime serves itself, which starts without a plug-in.
  changed.drivers = {DemoDriver(2, u"INT")};
  changed.drivers[0].wKind = TRB_KIND_INTERNAL;
  changed.variables = {DemoVariable(2)};
  ASSERT_TRUE(WriteProjectFolder(changed));
  BOOL bChanged = FALSE;
  ASSERT_TRUE(m_pProjekt->GetVarVerw()->Reload(bChanged));
  EXPECT_TRUE(bChanged);
  EXPECT_EQ(Count(pDrivers), 1);
  DispResult item;
  CallByName(pDrivers, u"Item", DISPATCH_METHOD, {QV_CVariant(u"SIM")}, item);
  EXPECT_EQ(item.Dispatch(), nullptr);
  ASSERT_NE(held[1].second, nullptr);
  EXPECT_EQ(Text(held[1].second, u"Identification"), CString(u"SIM"));
  m_pProjekt->Unload();
  ExpectTheDriversWithoutModuleAndRelease(held);
}
