// A code module of a project's engine project: procedure names from declarations, adding
// procedures with unique names, and macro calls with the parameters of a macro call, against
// an engine that the test attaches to the project's automation object.
#include "vynor/RiDira32/VbaModuleAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "MvbTesting.h"
#include "platform/com.h"
#include "vynor/RiDira32/MvbMfcProjectBase.h"
#include "vynor/RiDira32/VbaEngine.h"
#include "vynor/RiDira32/VbaMacroFilter.h"
#include "vynor/RiDira32/VbaMacroManager.h"

namespace {

// The engine's message hook, counting the engine errors it is told of.
class EngineErrorHook : public IMvbMessageHook {
 public:
  void OnEnableAccelerators(BOOL) override {}
  void OnEngineError() override { ++nEngineErrors; }
  int nEngineErrors = 0;
};

// A procedure of the engine: it records the texts of the calls it receives and answers a set
// result (an automation exception with that code when it is a failure).
class Procedure : public vyn::ComObject<Procedure, IDispatch> {
 public:
  std::vector<std::vector<std::u16string>> calls;
  HRESULT hrAnswer = S_OK;

  STDMETHODIMP GetTypeInfoCount(UINT* pn) override {
    *pn = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS* pParams, VARIANT* pResult, EXCEPINFO* pExcep,
                      UINT*) override {
    std::vector<std::u16string> texts;
    for (UINT n = pParams->cArgs; n-- > 0;) {
      const VARIANT& arg = pParams->rgvarg[n];
      texts.push_back(arg.vt == VT_BSTR ? std::u16string(arg.bstrVal) : u"#" + std::u16string(1, u'0' + arg.vt));
    }
    calls.push_back(texts);
    if (FAILED(hrAnswer)) {
      pExcep->scode = hrAnswer;
      return DISP_E_EXCEPTION;
    }
    if (pResult != nullptr) {
      pResult->vt = VT_I4;
      pResult->lVal = 42;
    }
    return S_OK;
  }
};

// A code module that keeps the procedures added to it by name.
class Module : public IVbaCodeModule {
 public:
  std::map<std::u16string, Procedure*> procedures;
  std::vector<std::u16string> addedTexts, selected;
  CString strName;

  ~Module() override {
    for (auto& [name, pProcedure] : procedures) pProcedure->Release();
  }
  Procedure& Add(const std::u16string& name) {
    Procedure*& pProcedure = procedures[name];
    if (pProcedure == nullptr) pProcedure = new Procedure;
    return *pProcedure;
  }
  void ListMembers(CStringList& names) override {
    for (auto& [name, pProcedure] : procedures) names.AddTail(CString(name.c_str()));
  }
  IDispatch* FindMember(LPCTSTR pszName, DISPID& dispId) override {
    const auto it = procedures.find(pszName);
    if (it == procedures.end()) return nullptr;
    dispId = 1;
    it->second->AddRef();
    return it->second;
  }
  void SelectProcedure(LPCTSTR pszName) override { selected.emplace_back(pszName); }
  BOOL AddFromFile(LPCTSTR pszPath) override {
    std::ifstream in(std::filesystem::path(vyn::Utf16ToUtf8(pszPath)), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    addedTexts.push_back(vyn::Utf8ToUtf16(text));
    Add(CVbaModuleAccess::GetProcedureName(CString(addedTexts.back().c_str())).GetString());
    return TRUE;
  }
  void SetName(LPCTSTR pszName) override { strName = pszName; }
};

class Engine : public IVbaEngineProject {
 public:
  std::map<std::u16string, std::unique_ptr<Module>> modules;
  IVbaCodeModule* FindModule(LPCTSTR pszName) override {
    const auto it = modules.find(pszName);
    return it != modules.end() ? it->second.get() : nullptr;
  }
  IVbaCodeModule* AddModule(LPCTSTR pszName) override { return (modules[pszName] = std::make_unique<Module>()).get(); }
};

class EngineProjectObject : public CMvbMfcProjectBase {
 public:
  Engine engine;
  IVbaEngineProject* GetEngineProject() const override { return const_cast<Engine*>(&engine); }
};

class VbaModuleAccessTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt projekt = root.Make("P", projekt_test::kGuidTextA, 6500);
  EngineProjectObject* pObject = new EngineProjectObject;

  VbaModuleAccessTest() { projekt->SetScriptProject(pObject, FALSE); }
  ~VbaModuleAccessTest() override {
    projekt->SetScriptProject(nullptr, FALSE);
    pObject->InternalRelease();
  }
  Module& ModuleElement() {
    CVbaModuleAccess(projekt.get(), u"ModuleElement").GetModule();
    return *pObject->engine.modules[u"ModuleElement"];
  }
};

std::u16string NameOf(const char16_t* pszDeclaration) {
  return CVbaModuleAccess::GetProcedureName(pszDeclaration).GetString();
}

}  // namespace

TEST(VbaModuleAccess, TheProcedureNameStandsBetweenTheKeywordAndTheLastParenthesis) {
  EXPECT_EQ(NameOf(u"Sub Start()"), u"Start");
  EXPECT_EQ(NameOf(u"Public Function Level(x As Long) As Long"), u"Level");
  EXPECT_EQ(NameOf(u"Sub Both() ' Function Other()"), u"Both() ' Function Other");
  EXPECT_EQ(NameOf(u"Start()"), u"");
  EXPECT_EQ(NameOf(u"Sub(x)"), u"");
  EXPECT_EQ(NameOf(u"Sub Start"), u"");
}

TEST(VbaModuleAccess, WithoutEngineProjectEveryOperationFails) {
  projekt_test::ProjektRoot root;
  auto projekt = root.Make("P", projekt_test::kGuidTextA, 6500);
  const CVbaModuleAccess access(projekt.get(), u"ModuleElement");
  EXPECT_EQ(access.GetModule(), nullptr);
  CStringList names;
  EXPECT_FALSE(access.ListProcedures(names, nullptr));
  EXPECT_FALSE(access.ShowProcedure(u"Start"));
  EXPECT_FALSE(access.ProcedureExists(u"Start"));
  CString strName;
  EXPECT_FALSE(access.AddProcedure(u"Sub Start()", strName, TRUE, nullptr));
  EXPECT_FALSE(access.CallMacro(u"Start", nullptr));
  EXPECT_FALSE(CVbaModuleAccess(nullptr, u"ModuleElement").ImportCodeText(u"Sub A()"));
}

TEST_F(VbaModuleAccessTest, AnEmptyModuleNameReachesNoModuleAndAMissingModuleIsAdded) {
  EXPECT_EQ(CVbaModuleAccess(projekt.get(), u"").GetModule(), nullptr);
  EXPECT_TRUE(pObject->engine.modules.empty());
  IVbaCodeModule* pModule = CVbaModuleAccess(projekt.get(), u"ModuleScheduler").GetModule();
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(CVbaModuleAccess(projekt.get(), u"ModuleScheduler").GetModule(), pModule);
}

TEST_F(VbaModuleAccessTest, AUniqueProcedureTakesTheFirstFreeNumberAndKeepsPercentSigns) {
  Module& module = ModuleElement();
  module.Add(u"Pump0");
  module.Add(u"Pump1");
  const CVbaModuleAccess access(projekt.get(), u"ModuleElement");
  CString strName;
  ASSERT_TRUE(access.AddProcedure(u"Sub Pump(x) ' 100%s", strName, TRUE, nullptr));
  EXPECT_EQ(strName, CString(u"Pump2"));
  ASSERT_EQ(module.addedTexts.size(), 1u);
  EXPECT_EQ(module.addedTexts[0], u"Sub Pump2(x) ' 100%s\n\nEnd Sub");
  EXPECT_EQ(module.selected, std::vector<std::u16string>{u"Pump2"});
  // The temporary code file is gone.
  WCHAR szFolder[MAX_PATH] = {};
  GetTempPath(MAX_PATH, szFolder);
  EXPECT_FALSE(std::filesystem::exists(vyn::Utf16ToUtf8(std::u16string(szFolder) + u"VYNVBA.txt")));

  ASSERT_TRUE(access.AddProcedure(u"Function Level(x)", strName, TRUE, u"_Tank"));
  EXPECT_EQ(strName, CString(u"Level_Tank"));
  EXPECT_EQ(module.addedTexts.back(), u"Function Level_Tank(x)\n\nEnd Function");
  ASSERT_TRUE(access.AddProcedure(u"Function Level(x)", strName, TRUE, u"_Tank"));
  EXPECT_EQ(strName, CString(u"Level_Tank0"));

  EXPECT_FALSE(access.AddProcedure(u"Sub Pump0(x)", strName, FALSE, nullptr));
  ASSERT_TRUE(access.AddProcedure(u"Sub Valve()", strName, FALSE, nullptr));
  EXPECT_EQ(module.addedTexts.back(), u"Sub Valve()\n\nEnd Sub");
}

TEST_F(VbaModuleAccessTest, ADeclarationWithoutNamePositionIsTriedUnchangedAndRefusedWhenItsNameExists) {
  Module& module = ModuleElement();
  module.Add(u"");
  CString strName = u"kept";
  EXPECT_FALSE(CVbaModuleAccess(projekt.get(), u"ModuleElement").AddProcedure(u"S(x)", strName, TRUE, nullptr));
  EXPECT_EQ(strName, CString(u"kept"));
  EXPECT_TRUE(module.addedTexts.empty());
}

TEST_F(VbaModuleAccessTest, ListingFiltersTheProcedureNames) {
  Module& module = ModuleElement();
  for (const char16_t* pszName : {u"PumpOn", u"PumpOff", u"Valve"}) module.Add(pszName);
  CStringList names;
  ASSERT_TRUE(CVbaModuleAccess(projekt.get(), u"ModuleElement").ListProcedures(names, u"Pump"));
  EXPECT_EQ(names.GetCount(), 2);
  ASSERT_TRUE(CVbaModuleAccess(projekt.get(), u"ModuleElement").ListProcedures(names, nullptr));
  EXPECT_EQ(names.GetCount(), 5);
}

TEST_F(VbaModuleAccessTest, ADynamicCallPassesTheParameterTextsInOrderWhileMacrosAreEnabled) {
  Procedure& procedure = ModuleElement().Add(u"Start");
  const CVbaModuleAccess access(projekt.get(), u"ModuleElement");
  QV_CVbaMacroFilter call;
  for (const char16_t* pszValue : {u"10", u"Pump 1"}) {
    auto* pParam = new CFunctionParam;
    pParam->SetParamValue(pszValue);
    call.m_parameters.AddTail(pParam);
  }
  // No macro host: macros are not enabled.
  EXPECT_FALSE(access.CallMacroDynamic(u"Start", call.m_parameters));
  EXPECT_TRUE(procedure.calls.empty());

  ridira_test::FakeRegistration registration;
  CMvbMfcAppHost host(nullptr, 0, nullptr);
  ASSERT_TRUE(access.CallMacroDynamic(u"Start", call.m_parameters));
  ASSERT_TRUE(access.CallMacroDynamic(u"Start", QV_CObList()));
  EXPECT_EQ(procedure.calls, (std::vector<std::vector<std::u16string>>{{u"10", u"Pump 1"}, {}}));
  EXPECT_FALSE(access.CallMacroDynamic(u"Missing", call.m_parameters));

  // A call failing with the engine's error code tells the engine's message hook.
  EngineErrorHook hook;
  host.SetMessageHook(&hook);
  procedure.hrAnswer = E_FAIL;
  EXPECT_FALSE(access.CallMacroDynamic(u"Start", call.m_parameters));
  EXPECT_EQ(hook.nEngineErrors, 0);
  procedure.hrAnswer = static_cast<HRESULT>(0x800A9C68);
  EXPECT_FALSE(access.CallMacroDynamic(u"Start", call.m_parameters));
  EXPECT_EQ(procedure.calls.size(), 4u);
  EXPECT_EQ(hook.nEngineErrors, 1);
  host.SetMessageHook(nullptr);
}

TEST_F(VbaModuleAccessTest, TheFixedCallsPassTheObjectAndTakeTheResultInTheVariantsType) {
  Procedure& procedure = ModuleElement().Add(u"OnClick");
  const CVbaModuleAccess access(projekt.get(), u"ModuleElement");
  EXPECT_TRUE(access.CallMacro(u"OnClick", nullptr));
  EXPECT_TRUE(access.CallMacro(u"OnClick", nullptr, 7));
  EXPECT_EQ(procedure.calls, (std::vector<std::vector<std::u16string>>{{u"#9"}, {u"#9", u"#3"}}));

  VARIANT result{};
  result.vt = VT_BSTR;
  result.bstrVal = SysAllocString(u"before");
  ASSERT_TRUE(access.CallMacro(u"OnClick", result, nullptr));
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(result.bstrVal), u"42");
  // A missing procedure leaves the result as it was.
  EXPECT_FALSE(access.CallMacro(u"Missing", result, nullptr));
  EXPECT_EQ(std::u16string(result.bstrVal), u"42");
  VariantClear(&result);

  procedure.hrAnswer = E_FAIL;
  EXPECT_FALSE(access.CallMacro(u"OnClick", nullptr));
}

TEST_F(VbaModuleAccessTest, RenamingAModuleOfTheEngineProjectKeepsTheOthers) {
  Module& module = ModuleElement();
  EXPECT_TRUE(CVB_CDVbaMacroManager::RenameVbaModule(pObject, u"ModuleElement", u"Renamed"));
  EXPECT_EQ(module.strName, CString(u"Renamed"));
  EXPECT_TRUE(CVB_CDVbaMacroManager::RenameVbaModule(pObject, u"Missing", u"Other"));
  EXPECT_FALSE(CVB_CDVbaMacroManager::RenameVbaModule(nullptr, u"ModuleElement", u"Other"));
  CMvbMfcProjectBase* pPlain = new CMvbMfcProjectBase;
  EXPECT_FALSE(CVB_CDVbaMacroManager::RenameVbaModule(pPlain, u"ModuleElement", u"Other"));
  pPlain->InternalRelease();
}
