// The module objects the project object hands to scripts, held by a script over the end of
// their module: the unload of the project and a reload of the module's file. The object held
// outlives its module as one without module; the project hands out the fresh one.
#include <gtest/gtest.h>

#include <fstream>

#include "../../Projekt/ProjektOrders.h"
#include "../../Projekt/tests/ProjektRTTesting.h"
#include "../../Treiber/tests/DispTesting.h"
#include "demo/DemoFunctions.h"
#include "vynor/ReaMa/ReaMap.h"
#include "vynor/RiDira32/VBProject.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/ComplexType.h"
#include "vynor/Variablen/VarGrenze.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktListe.h"

namespace {

using treiber_test::CallByName;
using treiber_test::DispResult;

// The object the member answers, with the reference the caller now holds; null for none.
IDispatch* Held(IDispatch* pDispatch, const char16_t* pszName, const std::vector<QV_CVariant>& args = {},
                WORD wFlags = DISPATCH_PROPERTYGET) {
  DispResult result;
  CallByName(pDispatch, pszName, wFlags, args, result);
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

// A structure type "Motor" (id 2) with the member "Speed" of the type given; its settings edited
// as often as nModCount says.
std::shared_ptr<CComplexType> Motor(const CBaseType& member, DWORD dwModCount) {
  auto pMotor = std::make_shared<CComplexType>(nullptr, 2, u"Motor");
  auto* pSpeed = new CComplexItem(&member, u"Speed");
  pSpeed->SetIdParent(2);
  pMotor->AddItem(pSpeed);
  pMotor->SetModCount(dwModCount);
  return pMotor;
}

// The demo project P1 with one function in its list, the driver "SIM", one variable, the simple
// type "UINT" and the structure type "Motor".
CDemoProject DemoWithAFunction() {
  CDemoProject demo = projekt_test::RTRoot::Demo();
  demo.functions = [](CFktListe& list) { AddDemoDirectSetValue(list, 1, u"SetOne", 10, 1); };
  auto pUint = std::make_shared<CSimpleType>(nullptr, 1, u"UINT", QV_TYPE_UINT, TRUE);
  demo.types = {pUint, Motor(*pUint, 0)};
  demo.drivers = {DemoDriver(1, u"SIM")};
  demo.variables = {DemoVariable(1)};
  return demo;
}

class HeldModules : public ::testing::Test {
 protected:
  explicit HeldModules(const CDemoProject& demo = DemoWithAFunction()) : m_pProjekt(m_root.Make(demo)) {}
  void SetUp() override {
    ASSERT_TRUE(projekt_test::LoadAsApplication(*m_pProjekt));
    ASSERT_NE(m_pProjekt->GetScriptProject(), nullptr);
  }
  IDispatch* Project() const { return m_pProjekt->GetScriptProject()->GetIDispatch(FALSE); }
  void HoldTheTypesOverTheEnd(bool bDeleteProject);
  // The project's variable list reloaded with these types instead of "UINT" and "Motor".
  void HoldTheStructureOverAReload(std::vector<std::shared_ptr<CBaseType>> types);

  projekt_test::RTRoot m_root;
  projekt_test::Display m_display;
  projekt_test::RTRoot::ProjektRT m_pProjekt;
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

// ---- the data types ----

namespace {

// The data types, the structure type "Motor", its member and a limit made on the variable
// "Held", each with the reference the caller holds.
std::vector<std::pair<const char16_t*, IDispatch*>> HoldTheTypesAndALimit(IDispatch* pProject, CVarVerw& verw) {
  IDispatch* pTypes = Held(pProject, u"VarTypes");
  IDispatch* pMotor = pTypes != nullptr ? Held(pTypes, u"Item", {QV_CVariant(u"Motor")}, DISPATCH_METHOD) : nullptr;
  IDispatch* pSpeed = pMotor != nullptr ? Held(pMotor, u"SubItem", {QV_CVariant(0)}, DISPATCH_METHOD) : nullptr;
  CVariableBase* pVariable = verw.FindVariable(u"Held", nullptr, FALSE);
  IDispatch* pLimit = pVariable != nullptr ? Held(pVariable->GetIDispatch(FALSE), u"CreateEdLimit", {}, DISPATCH_METHOD)
                                           : nullptr;
  std::vector<std::pair<const char16_t*, IDispatch*>> held = {
      {u"VarTypes", pTypes}, {u"Motor", pMotor}, {u"Speed", pSpeed}, {u"limit", pLimit}};
  for (const auto& [pszName, pHeld] : held)
    if (pHeld == nullptr) ADD_FAILURE() << "no object for " << vyn::Utf16ToUtf8(pszName);
  return held;
}

// A type held without module answers an empty name, id 0 and no members.
void ExpectATypeWithoutModule(IDispatch* pType) {
  DispResult name;
  CallByName(pType, u"Name", DISPATCH_PROPERTYGET, {}, name);
  EXPECT_EQ(name.hr, S_OK);
  EXPECT_EQ(name.value.vt, VT_BSTR);
  EXPECT_EQ(name.value.vt == VT_BSTR ? SysStringLen(name.value.bstrVal) : 1u, 0u);
  DispResult id;
  CallByName(pType, u"Id", DISPATCH_PROPERTYGET, {}, id);
  EXPECT_EQ(id.value.vt, VT_I4);
  EXPECT_EQ(id.value.lVal, 0);
  DispResult members;
  CallByName(pType, u"SubItemCount", DISPATCH_METHOD, {}, members);
  EXPECT_EQ(members.value.lVal, 0);
  DispResult member;
  CallByName(pType, u"SubItem", DISPATCH_METHOD, {QV_CVariant(0)}, member);
  EXPECT_EQ(member.hr, S_OK);
  EXPECT_EQ(member.Dispatch(), nullptr);
}

}  // namespace

void HeldModules::HoldTheTypesOverTheEnd(bool bDeleteProject) {
  const auto held = HoldTheTypesAndALimit(Project(), *m_pProjekt->GetVarVerw());
  EXPECT_EQ(Count(held[0].second), 2);
  m_pProjekt->Unload();
  if (bDeleteProject) m_pProjekt.reset();
  DispResult item;
  CallByName(held[0].second, u"Item", DISPATCH_METHOD, {QV_CVariant(0)}, item);
  EXPECT_EQ(item.hr, S_OK);
  EXPECT_EQ(item.Dispatch(), nullptr);
  ExpectATypeWithoutModule(held[1].second);
  ExpectAnswersWithoutModuleAndRelease(held);
}

// The data types, a type, its member and a variable's limit held over the unload, and over the
// project's deletion after it: each answers without module and its last release frees it.
TEST_F(HeldModules, TheTypesATypeItsMemberAndALimitHeldOverTheUnloadAnswerWithoutModule) {
  HoldTheTypesOverTheEnd(false);
}

TEST_F(HeldModules, TheTypesATypeItsMemberAndALimitHeldOverTheProjectsEndAnswerWithoutModule) {
  HoldTheTypesOverTheEnd(true);
}

void HeldModules::HoldTheStructureOverAReload(std::vector<std::shared_ptr<CBaseType>> types) {
  CVarVerw& verw = *m_pProjekt->GetVarVerw();
  auto held = HoldTheTypesAndALimit(Project(), verw);
  CDemoProject changed = DemoWithAFunction();
  changed.types = std::move(types);
  ASSERT_TRUE(WriteProjectFolder(changed));
  // A new stamp in the list's header marks it changed.
  std::fstream file(m_root.File(changed, "variables.cmp"), std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(4);
  file.put(1);
  file.close();
  BOOL bChanged = FALSE;
  ASSERT_TRUE(verw.Reload(bChanged));
  IDispatch* pTypes = held[0].second;
  EXPECT_EQ(Count(pTypes), static_cast<LONG>(changed.types.size()));
  DispResult fresh;
  CallByName(pTypes, u"Item", DISPATCH_METHOD, {QV_CVariant(u"Motor")}, fresh);
  EXPECT_EQ(fresh.hr, S_OK);
  EXPECT_EQ(fresh.Dispatch() != nullptr, changed.types.size() == 2);
  EXPECT_NE(fresh.Dispatch(), held[1].second);
  ExpectATypeWithoutModule(held[1].second);
  pTypes->Release();
  held.back().second->Release();  // the limit's variable stays
  ExpectAnswersWithoutModuleAndRelease({held[1], held[2]});
}

// A reload of the variable list that replaces or removes the structure type: the type and its
// member held answer without module, the data types held answer the new list.
TEST_F(HeldModules, ATypeAndItsMemberHeldOverAReloadThatReplacesTheTypeAnswerWithoutModule) {
  const std::shared_ptr<CBaseType> pUint = DemoWithAFunction().types[0];
  HoldTheStructureOverAReload({pUint, Motor(*pUint, 1)});
}

TEST_F(HeldModules, ATypeAndItsMemberHeldOverAReloadThatRemovesTheTypeAnswerWithoutModule) {
  HoldTheStructureOverAReload({DemoWithAFunction().types[0]});
}

// A limit deleted from its running variable while a script holds it answers without module.
TEST_F(HeldModules, ALimitHeldOverItsDeletionAnswersWithoutModule) {
  CVariableBase* pVariable = m_pProjekt->GetVarVerw()->FindVariable(u"Held", nullptr, FALSE);
  ASSERT_NE(pVariable, nullptr);
  IDispatch* pLimit = Held(pVariable->GetIDispatch(FALSE), u"CreateEdLimit", {}, DISPATCH_METHOD);
  ASSERT_NE(pLimit, nullptr);
  IDispatch* pParent = Held(pLimit, u"Parent");
  EXPECT_EQ(pParent, pVariable->GetIDispatch(FALSE));
  if (pParent != nullptr) pParent->Release();
  DispResult deleted;
  CallByName(pVariable->GetIDispatch(FALSE), u"DeleteEdLimit", DISPATCH_METHOD, {QV_CVariant(0)}, deleted);
  ASSERT_EQ(deleted.hr, S_OK);
  EXPECT_EQ(pVariable->GetLimitCount(), 0);
  ExpectAnswersWithoutModuleAndRelease({{u"limit", pLimit}});
}

// ---- the reaction matrices ----

namespace {

constexpr DWORD kRemaId = 1;

// The demo with the shared bit matrix "Rema", whose state 1 has a sub-state, used by the
// variable "Held", and the variable "Limited", whose active limit gives it a matrix of its own.
CDemoProject DemoWithMatrices() {
  CDemoProject demo = DemoWithAFunction();
  demo.matrices = [](CReaMap& map) {
    auto* pMatrix = new CReaMaBin;
    pMatrix->SetId(kRemaId);
    pMatrix->SetName(u"Rema");
    auto* pState = new CReaUnterZustand;
    pState->SetText(u"On");
    pState->SetColorValue(RGB(0, 255, 0));
    pState->AddSubState(new CReaZustand);
    pMatrix->AddState(pState);
    if (!map.Insert(pMatrix)) delete pMatrix;
  };
  CVariableBase& held = *demo.variables.front();
  held.SetRema(kRemaId);
  held.SetFlag(VARPAR_IS_REMA_ACTIV, TRUE);
  auto pLimited = std::make_shared<CVariableRT>(nullptr, 11, nullptr, held.GetTrbId(), 8);
  pLimited->SetName(u"Limited");
  pLimited->SetDataType(QV_TYPE_UINT);
  auto* pLimit = new CVarGrenze(nullptr, pLimited->GetId(), pLimited.get(), 0);
  pLimit->SetActive(TRUE);
  pLimit->SetIsMax(TRUE);
  pLimit->SetLimitValue(5);
  pLimit->SetText(u"Too high");
  pLimited->AddLimit(pLimit);
  demo.variables.push_back(pLimited);
  return demo;
}

IDispatch* VariableOf(CProjektRT& projekt, const char16_t* pszName) {
  CVariableBase* pVariable = projekt.GetVarVerw()->FindVariable(pszName, nullptr, FALSE);
  return pVariable != nullptr ? pVariable->GetIDispatch(FALSE) : nullptr;
}

using HeldObjects = std::vector<std::pair<const char16_t*, IDispatch*>>;

IDispatch* Find(const HeldObjects& held, const char16_t* pszName) {
  for (const auto& [pszHeld, pHeld] : held)
    if (std::u16string_view(pszHeld) == pszName) return pHeld;
  return nullptr;
}

// The collection, the matrix, its state and sub-state; with the variables, "Held"'s Limits and
// "Limited"'s Limits, its limit state and that state's matrix.
HeldObjects HoldTheMatrixObjects(IDispatch* pProject, CProjektRT* pProjekt) {
  HeldObjects held;
  IDispatch* pRemas = Held(pProject, u"Remas");
  held.emplace_back(u"Remas", pRemas);
  IDispatch* pRema = pRemas != nullptr ? Held(pRemas, u"Item", {QV_CVariant(u"Rema")}, DISPATCH_METHOD) : nullptr;
  held.emplace_back(u"Rema", pRema);
  IDispatch* pState = pRema != nullptr ? Held(pRema, u"StateItem", {QV_CVariant(1)}, DISPATCH_METHOD) : nullptr;
  held.emplace_back(u"State", pState);
  IDispatch* pSubState = pState != nullptr ? Held(pState, u"SubStateItem", {QV_CVariant(1)}, DISPATCH_METHOD) : nullptr;
  held.emplace_back(u"SubState", pSubState);
  if (pProjekt != nullptr) {
    held.emplace_back(u"Limits", Held(VariableOf(*pProjekt, u"Held"), u"Limits", {}, DISPATCH_METHOD));
    IDispatch* pLimits = Held(VariableOf(*pProjekt, u"Limited"), u"Limits", {}, DISPATCH_METHOD);
    held.emplace_back(u"LimitedLimits", pLimits);
    IDispatch* pLimitState = pLimits != nullptr ? Held(pLimits, u"Item", {QV_CVariant(0)}, DISPATCH_METHOD) : nullptr;
    held.emplace_back(u"LimitState", pLimitState);
    held.emplace_back(u"LimitMatrix", pLimitState != nullptr ? Held(pLimitState, u"Parent") : nullptr);
  }
  for (const auto& [pszName, pHeld] : held)
    if (pHeld == nullptr) ADD_FAILURE() << "no object for " << vyn::Utf16ToUtf8(pszName);
  return held;
}

// A member of a held object and the type of its answer.
struct ItemMember {
  const char16_t* pszHeld;
  const char16_t* pszMember;
  WORD wFlags;
  std::vector<QV_CVariant> args;
  VARTYPE vt;
};

// The members that name an item or read one, which an object without module answers with
// none, 0 or an empty text; the live objects answer them with the live item.
const std::vector<ItemMember>& ItemMembers() {
  static const std::vector<ItemMember> members = {
      {u"Remas", u"Item", DISPATCH_METHOD, {QV_CVariant(0)}, VT_DISPATCH},
      {u"Remas", u"ItemById", DISPATCH_METHOD, {QV_CVariant(static_cast<LONG>(kRemaId))}, VT_DISPATCH},
      {u"Rema", u"StateText", DISPATCH_METHOD, {QV_CVariant(1)}, VT_BSTR},
      {u"Rema", u"StateColor", DISPATCH_METHOD, {QV_CVariant(1)}, VT_I4},
      {u"Rema", u"StateItem", DISPATCH_METHOD, {QV_CVariant(1)}, VT_DISPATCH},
      {u"State", u"SubStateCount", DISPATCH_PROPERTYGET, {}, VT_I4},
      {u"State", u"SubStateItem", DISPATCH_METHOD, {QV_CVariant(1)}, VT_DISPATCH},
      {u"Limits", u"Item", DISPATCH_METHOD, {QV_CVariant(1)}, VT_DISPATCH},
      {u"LimitedLimits", u"Item", DISPATCH_METHOD, {QV_CVariant(0)}, VT_DISPATCH},
  };
  return members;
}

bool IsNone(const VARIANT& value) {
  switch (value.vt) {
    case VT_DISPATCH: return value.pdispVal == nullptr;
    case VT_BSTR: return SysStringLen(value.bstrVal) == 0;
    case VT_I4: return value.lVal == 0;
    default: return false;
  }
}

// Each item member of the held objects answers with its type, none (bNone) or an item.
void ExpectItemMembers(const HeldObjects& held, bool bNone) {
  for (const ItemMember& member : ItemMembers()) {
    IDispatch* pHeld = Find(held, member.pszHeld);
    if (pHeld == nullptr) continue;
    SCOPED_TRACE(vyn::Utf16ToUtf8(member.pszHeld) + "." + vyn::Utf16ToUtf8(member.pszMember));
    DispResult result;
    CallByName(pHeld, member.pszMember, member.wFlags, member.args, result);
    EXPECT_EQ(result.hr, S_OK);
    EXPECT_EQ(result.value.vt, member.vt);
    EXPECT_EQ(IsNone(result.value), bNone);
  }
}

class HeldMatrices : public HeldModules {
 protected:
  HeldMatrices() : HeldModules(DemoWithMatrices()) {}
};

}  // namespace

TEST_F(HeldMatrices, TheMatrixObjectsHeldOverTheUnloadAnswerWithoutModule) {
  const HeldObjects held = HoldTheMatrixObjects(Project(), m_pProjekt.get());
  ExpectItemMembers(held, false);
  m_pProjekt->Unload();
  ExpectItemMembers(held, true);
  ExpectAnswersWithoutModuleAndRelease(held);
}

TEST_F(HeldMatrices, TheMatrixObjectsHeldOverTheProjectsEndAnswerWithoutModule) {
  const HeldObjects held = HoldTheMatrixObjects(Project(), m_pProjekt.get());
  m_pProjekt->Unload();
  m_pProjekt.reset();
  ExpectItemMembers(held, true);
  ExpectAnswersWithoutModuleAndRelease(held);
}

// A reload of "remas.cmp" that replaces the matrix by another: the collection, the matrix and
// its states held answer without module; the project hands out the fresh collection.
TEST_F(HeldMatrices, TheMatrixObjectsHeldOverAReloadThatRemovesTheMatrixAnswerWithoutModule) {
  const HeldObjects held = HoldTheMatrixObjects(Project(), nullptr);
  {
    CReaMap file(m_pProjekt.get());
    ASSERT_TRUE(file.LoadFile(0));
    ASSERT_TRUE(file.DeleteById(kRemaId));
    auto* pOther = new CReaMaBin(m_pProjekt.get());
    pOther->SetName(u"Other");
    ASSERT_TRUE(file.AddWithNewId(pOther));
    ASSERT_TRUE(file.LoadFile(1));
  }
  BOOL bChanged = FALSE;
  ASSERT_TRUE(m_pProjekt->GetVarVerw()->Reload(bChanged));
  ExpectItemMembers(held, true);
  IDispatch* pFresh = Held(Project(), u"Remas");
  ASSERT_NE(pFresh, nullptr);
  EXPECT_NE(pFresh, Find(held, u"Remas"));
  EXPECT_EQ(Count(pFresh), 1);
  EXPECT_EQ(Held(pFresh, u"Item", {QV_CVariant(u"Rema")}, DISPATCH_METHOD), nullptr);
  pFresh->Release();
  ExpectAnswersWithoutModuleAndRelease(held);
}

// A script that deletes a state it holds keeps a state without module; the matrix goes on
// without it.
TEST_F(HeldMatrices, AStateHeldOverItsDeletionByTheScriptAnswersWithoutModule) {
  const HeldObjects held = HoldTheMatrixObjects(Project(), nullptr);
  IDispatch* pRema = Find(held, u"Rema");
  ASSERT_NE(pRema, nullptr);
  DispResult deleted;
  CallByName(pRema, u"DeleteState", DISPATCH_METHOD, {QV_CVariant(1)}, deleted);
  ASSERT_EQ(deleted.hr, S_OK);
  DispResult count;
  CallByName(pRema, u"StateCount", DISPATCH_PROPERTYGET, {}, count);
  EXPECT_EQ(count.hr, S_OK);
  EXPECT_EQ(c_funktionVariantToDouble(&count.value), 1.0);
  HeldObjects states;
  for (const auto& entry : held) {
    if (std::u16string_view(entry.first) == u"State" || std::u16string_view(entry.first) == u"SubState")
      states.push_back(entry);
    else if (entry.second != nullptr)
      entry.second->Release();
  }
  ExpectItemMembers(states, true);
  ExpectAnswersWithoutModuleAndRelease(states);
}
