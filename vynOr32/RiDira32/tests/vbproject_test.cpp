// The project automation object "IProject" and the projects collection "IProjects", called
// through IDispatch by name as scripts call them: a loaded project's object, its members and
// modules, its folders, its events, and the collection's counts and items.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "../../Treiber/tests/DispTesting.h"
#include "DispatchIdentity.h"
#include "ProjectEventsTesting.h"
#include "platform/com.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/App/Schrift.h"
#include "vynor/Energy/ALCEngine.h"
#include "vynor/MainFrame/QV_Palettes.h"
#include "vynor/ReaMa/ReaMap.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/Rezeptur/RezepturVerw.h"
#include "vynor/RiDira32/VBProject.h"
#include "vynor/RiDira32/VBProjects.h"
#include "vynor/Screens/TemplateList.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Users/UserListe.h"
#include "vynor/VynMenus/VynMenuStorage.h"
#include "vynor/ZeitFkt/ZeitFkt.h"
#include "vynor/Zuweisung/Zuweisung.h"
#include "vynor/vynFunctions/FktListe.h"

namespace {

using treiber_test::CallByName;
using treiber_test::DispResult;

// Both call flags are passed, so a caller need not know whether the member is a property or a
// method. The HRESULT is left unchecked in the result, which lets a test call a member that is
// meant to fail.
void Get(IDispatch* pDispatch, const char16_t* pszName, DispResult& result, const std::vector<QV_CVariant>& args = {}) {
  CallByName(pDispatch, pszName, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, result);
}

// For calls that must succeed. The check does not stop the test: a failed call is reported with
// the member's name, and the caller goes on with whatever value the result holds.
QV_CVariant Answer(IDispatch* pDispatch, const char16_t* pszName, const std::vector<QV_CVariant>& args = {}) {
  DispResult result;
  Get(pDispatch, pszName, result, args);
  EXPECT_EQ(result.hr, S_OK) << vyn::Utf16ToUtf8(pszName);
  return QV_CVariant(result.value);
}

std::u16string Text(IDispatch* pDispatch, const char16_t* pszName, const std::vector<QV_CVariant>& args = {}) {
  const QV_CVariant value = Answer(pDispatch, pszName, args);
  // The marker text keeps a wrong type from passing as an empty answer: a test that expects u""
  // would otherwise also accept a member that answers no text at all.
  return value.vt == VT_BSTR ? std::u16string(value.bstrVal) : u"<not a text>";
}

// The object a member answers (null for none), compared by identity.
IDispatch* Object(IDispatch* pDispatch, const char16_t* pszName, const std::vector<QV_CVariant>& args = {}) {
  const QV_CVariant value = Answer(pDispatch, pszName, args);
  EXPECT_EQ(value.vt, VT_DISPATCH) << vyn::Utf16ToUtf8(pszName);
  // No reference is added for the caller. The pointer serves for comparing, and for further calls
  // only as long as the project or the module keeps the object alive.
  return value.vt == VT_DISPATCH ? value.pdispVal : nullptr;
}

IDispatch* DispatchOf(CCmdTarget* pTarget) { return pTarget != nullptr ? pTarget->GetIDispatch(FALSE) : nullptr; }

// Numbers go in as VT_R8, so the same helper can also pass fractions, values beyond 16 bits, NaN
// and infinity, which the tests of the collection's positions need.
QV_CVariant Number(double d) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = d;
  return QV_CVariant(v);
}

QV_CVariant Words(const char16_t* psz) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(psz);
  QV_CVariant value(v);
  // Frees the string allocated above, so it has to follow the construction of value, which must
  // hold a text of its own by then.
  VariantClear(&v);
  return value;
}

// The demo project "P1", loaded as the application loads it: its loader made its automation
// object.
class ProjectObject : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(projekt_test::LoadAsApplication(*m_pProjekt));
    // Dispatch() dereferences this pointer without a check, so a load that made no object has to
    // end the test here.
    ASSERT_NE(m_pProjekt->GetScriptProject(), nullptr);
  }
  // FALSE asks for no extra reference, so callers release nothing. The object is looked up anew on
  // each call, and after Unload() there is none: a test that wants it longer must fetch the
  // pointer and call AddRef() before the unload.
  IDispatch* Dispatch() const { return m_pProjekt->GetScriptProject()->GetIDispatch(FALSE); }

  // The order of the members matters: m_pProjekt is made from m_root and is therefore declared
  // after it, and at the end it is destroyed before the display and the root.
  projekt_test::RTRoot m_root;
  projekt_test::Display m_display;
  // The export folder set here is the one the ModulePath test reads back through index 1. The
  // screen entry gives a size, yet the running project is expected to answer 0 for ScreenSizeX and
  // ScreenSizeY.
  projekt_test::RTRoot::ProjektRT m_pProjekt = m_root.Make(projekt_test::RTRoot::Demo(
      {{u"PATH", u"EXPORTPFAD", u"\\P1\\export"}, {u"DEFAULT", u"SCREEN", u"0,0,800,600"}}));
};

}  // namespace

TEST_F(ProjectObject, TheLoaderListsTheProjectWithAnObjectThatNamesIProject) {
  EXPECT_TRUE(m_pProjekt->IsListed());
  ridira_test::ExpectDispatchInterface(Dispatch(), IID_IProject, "IProject");
  ridira_test::ExpectLibraryDispIds(Dispatch(), "IProject");
  EXPECT_EQ(m_pProjekt->GetScriptProject()->GetRuntimeClass(), RUNTIME_CLASS(CMvbMfcProjectBase));
  EXPECT_EQ(m_pProjekt->GetVarVerw()->GetAutomationParentObject(), m_pProjekt->GetScriptProject());

  // The unload both takes the project off the list and drops its automation object, so everything
  // that goes through Dispatch() has to be checked before it.
  m_pProjekt->Unload();
  EXPECT_FALSE(m_pProjekt->IsListed());
  EXPECT_EQ(m_pProjekt->GetScriptProject(), nullptr);
}

TEST_F(ProjectObject, ItsMembersAnswerTheProjectsNameFoldersAndRole) {
  EXPECT_EQ(Text(Dispatch(), u"Name"), u"P1");
  EXPECT_EQ(Text(Dispatch(), u"Guid"), vyn::Utf8ToUtf16(projekt_test::kGuidTextA));
  EXPECT_EQ(Text(Dispatch(), u"Path"), std::u16string(m_pProjekt->GetPath()));
  // A running project's screen size is 0; a set is ignored.
  EXPECT_EQ(Answer(Dispatch(), u"ScreenSizeX").lVal, 0);
  EXPECT_EQ(Answer(Dispatch(), u"ScreenSizeY").lVal, 0);
  DispResult put;
  CallByName(Dispatch(), u"ScreenSizeX", DISPATCH_PROPERTYPUT, {Number(1024)}, put);
  EXPECT_EQ(put.hr, S_OK);
  EXPECT_EQ(Answer(Dispatch(), u"ScreenSizeX").lVal, 0);
  EXPECT_EQ(Answer(Dispatch(), u"IsNet").boolVal, VARIANT_FALSE);
  EXPECT_EQ(Answer(Dispatch(), u"IsGlobal").boolVal, VARIANT_FALSE);
  EXPECT_EQ(Answer(Dispatch(), u"NetType").lVal, PROJECT_NET_MAINSTATION);
  // The expected text comes from the project's own Translate(), so the check holds whatever the
  // demo's texts make of the key.
  EXPECT_EQ(Text(Dispatch(), u"String", {Words(u"@Pump")}), std::u16string(m_pProjekt->Translate(u"@Pump")));
  EXPECT_EQ(Answer(Dispatch(), u"Build", {Number(1)}).boolVal, VARIANT_FALSE);
  EXPECT_EQ(Answer(Dispatch(), u"UserPropertyStrings", {Words(u"x"), Number(1)}).boolVal, VARIANT_FALSE);
  DispResult decompiled;
  Get(Dispatch(), u"Decompile", decompiled, {Number(1)});
  EXPECT_EQ(decompiled.hr, S_OK);
  DispResult parent;
  Get(Dispatch(), u"Parent", parent);
  EXPECT_EQ(parent.hr, S_OK);
  EXPECT_EQ(parent.Dispatch(), nullptr) << "a project loaded without application has no collection";
}

// Each row pairs a member's name with the module the project itself holds. Comparing the IDispatch
// pointers shows that a script reaches that very module and not a copy or a second wrapper.
TEST_F(ProjectObject, ItsModuleMembersAnswerTheModulesOwnObjects) {
  CVarVerw* pVerw = m_pProjekt->GetVarVerw();
  ASSERT_NE(pVerw, nullptr);
  const struct {
    const char16_t* pszName;
    CCmdTarget* pModule;
  } cases[] = {
      {u"Variables", pVerw},
      {u"Drivers", pVerw->GetDriverCollection()},
      {u"VarTypes", pVerw->GetTypeCollection()},
      {u"Remas", &pVerw->GetReaMap()},
      {u"Functions", m_pProjekt->GetFktListe()},
      {u"Templates", m_pProjekt->GetTemplateList()},
      {u"Passwords", m_pProjekt->GetUserListe()},
      {u"Alarm", m_pProjekt->GetAlarm()},
      {u"Cel", m_pProjekt->GetEvents()},
      {u"VynMenus", m_pProjekt->GetMenus()},
      {u"TimeFunctions", m_pProjekt->GetTimeFunctionModule()},
      {u"VarAssignments", m_pProjekt->GetAllocationModule()},
      {u"Recipes", m_pProjekt->GetRezepturVerw()},
      {u"FontLists", m_pProjekt->GetSchriftlisten()},
      {u"ColorPalettes", m_pProjekt->GetPalettes()},
      {u"ALCEngine", m_pProjekt->GetALCEngine()},
  };
  for (const auto& c : cases) {
    // DispatchOf() answers null for a missing module, and a member answering none would then
    // compare equal. Ruling out null first keeps such a row from passing unnoticed.
    ASSERT_NE(c.pModule, nullptr) << vyn::Utf16ToUtf8(c.pszName);
    EXPECT_EQ(Object(Dispatch(), c.pszName), DispatchOf(c.pModule)) << vyn::Utf16ToUtf8(c.pszName);
  }
  // The recipe-group manager is made on first use.
  IDispatch* pGroups = Object(Dispatch(), u"RGMGroups");
  // The member is called before GetObRezepturenBase(), so it is the script's call that has to make
  // the manager. The comparison below then shows that the project returns the same one.
  ASSERT_NE(pGroups, nullptr);
  EXPECT_EQ(pGroups, DispatchOf(m_pProjekt->GetObRezepturenBase()));
  // The variable manager knows the project's object: its collections answer it as Parent.
  EXPECT_EQ(Object(DispatchOf(pVerw->GetDriverCollection()), u"Parent"), Dispatch());
  EXPECT_EQ(Object(DispatchOf(pVerw->GetTypeCollection()), u"Parent"), Dispatch());
}

// Two kinds of absence are told apart: a known member without an object answers S_OK with a null
// VT_DISPATCH, which Object() checks, while a name that is not served fails with
// DISP_E_UNKNOWNNAME.
TEST_F(ProjectObject, MembersWithoutObjectAnswerNone) {
  for (const char16_t* pszName : {u"Recipegroups", u"Archives", u"ArchivesED", u"FileManager", u"Fpm", u"SapFunctions",
                                  u"Interlockings"})
    EXPECT_EQ(Object(Dispatch(), pszName), nullptr) << vyn::Utf16ToUtf8(pszName);
  // Without network nothing is sent.
  EXPECT_EQ(Answer(Dispatch(), u"NetSend", {Number(1), Words(u"PC2"), Number(7), Number(3)}).boolVal, VARIANT_FALSE);
  // Names the object does not serve are unknown.
  for (const char16_t* pszName : {u"Symbols", u"ParentProject", u"RtFunctions"}) {
    // Get() is used here because Answer() would report the expected failure as an error.
    DispResult unknown;
    Get(Dispatch(), pszName, unknown);
    EXPECT_EQ(unknown.hr, DISP_E_UNKNOWNNAME) << vyn::Utf16ToUtf8(pszName);
  }
}

TEST_F(ProjectObject, ModulePathAnswersTheFoldersByIndexAndStoresOnlyConfiguredOnes) {
  CString exportFolder, systemFolder;
  // The expected folders are asked of the project rather than written out, as they depend on where
  // the test root lies on the host.
  m_pProjekt->GetConfiguredPath(exportFolder, u"EXPORTPFAD", nullptr, TRUE);
  m_pProjekt->MakeFilePath(systemFolder, ProjektDir::System, nullptr);
  EXPECT_EQ(Text(Dispatch(), u"ModulePath", {Number(1)}), std::u16string(exportFolder.GetString()));
  // Guards the comparison above, which would also hold if both sides had fallen back to the same
  // folder without the configured entry.
  EXPECT_NE(exportFolder.Find(u"export"), -1);
  EXPECT_EQ(Text(Dispatch(), u"ModulePath", {Number(13)}), std::u16string(systemFolder.GetString()));
  // Indexes without a folder, here 18 and -1, answer an empty text with S_OK and raise no error in
  // the script.
  EXPECT_EQ(Text(Dispatch(), u"ModulePath", {Number(18)}), u"");
  EXPECT_EQ(Text(Dispatch(), u"ModulePath", {Number(-1)}), u"");

  // In an indexed property put the index comes first and the new value last. The call must answer
  // S_OK even where the path is not stored, so only reading back shows what happened.
  const auto Put = [&](double dIndex, const char16_t* pszPath) {
    DispResult result;
    CallByName(Dispatch(), u"ModulePath", DISPATCH_PROPERTYPUT, {Number(dIndex), Words(pszPath)}, result);
    EXPECT_EQ(result.hr, S_OK);
  };
  // Index 2 cannot be configured: the put reports success, but the folder read afterwards is the
  // one from before.
  const CString graphicsBefore = Text(Dispatch(), u"ModulePath", {Number(2)}).c_str();
  Put(2, u"\\elsewhere");
  EXPECT_EQ(Text(Dispatch(), u"ModulePath", {Number(2)}), std::u16string(graphicsBefore.GetString()));

  const CString below = CString(m_pProjekt->GetPath()) + u"pictures\\new";
  Put(0, below);
  CString stored;
  // Index 0 is kept in the profile under PATH, GRAPHIK. Reading the entry directly shows the
  // stored form, which the member's own answer might not reveal.
  m_pProjekt->GetProfileString(stored, u"PATH", u"GRAPHIK", u"", FALSE);
  EXPECT_EQ(stored, QV_FileSystem::GetRelativPath(m_pProjekt->GetPath(), below));
  EXPECT_EQ(stored.Find(u":"), -1);
  EXPECT_NE(stored, below) << "stored relative to the project folder";
}

// The project's macro files, in its system folder on the host's disk.
class ProjectMacroFiles : public ProjectObject {
 protected:
  // The cast makes no check at run time; it relies on the loader having made a CVB_CProject. The
  // reference is good only until the project is unloaded.
  CVB_CProject& Object() const { return static_cast<CVB_CProject&>(*m_pProjekt->GetScriptProject()); }
  // Looks the file up through a fresh Demo(), and so relies on that demo naming the same folder as
  // the one the fixture loaded.
  std::filesystem::path File(const char* pszName) const {
    return m_root.File(projekt_test::RTRoot::Demo(), pszName);
  }
  // The stream is a temporary, closed at the end of the statement, so the content is on disk
  // before the next call reads or copies the file. An existing file is overwritten.
  void Write(const char* pszName, const std::string& content) const { std::ofstream(File(pszName)) << content; }
  // A missing file reads as an empty string, so a comparison with real content fails instead of
  // crashing.
  std::string Read(const char* pszName) const {
    std::ifstream in(File(pszName));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A module file that cannot be deleted: a folder with a file in it.
  void Undeletable(const char* pszName) const {
    // The folder needs a name that is still free: create_directory() fails where a plain file of
    // that name exists. The file put inside keeps the folder from being removed as an empty one.
    std::filesystem::create_directory(File(pszName));
    std::ofstream(File(pszName) / "held");
  }
};

TEST_F(ProjectMacroFiles, TheModuleFileIsACopyOfTheProjectFileUnderTheFirstNameThatIsFreeOrFreed) {
  EXPECT_EQ(Object().GetModuleFileName(), u"Project_m.vba");
  EXPECT_FALSE(Object().PrepareModuleFile()) << "no Project.vba";
  EXPECT_FALSE(Object().RestoreProjectFile()) << "no module file";

  Write("Project.vba", "macros 1");
  Write("Project_m.vba", "old copy");  // deleted and written anew
  EXPECT_TRUE(Object().PrepareModuleFile());
  EXPECT_EQ(Object().GetModuleFileName(), u"Project_m.vba");
  EXPECT_EQ(Read("Project_m.vba"), "macros 1");

  // The plain file has to go before a folder can take its name. With Project_m.vba and
  // Project_m1.vba both blocked, the search moves on to Project_m2.vba, and GetModuleFileName()
  // answers that name from then on.
  std::filesystem::remove(File("Project_m.vba"));
  Undeletable("Project_m.vba");
  Undeletable("Project_m1.vba");
  EXPECT_TRUE(Object().PrepareModuleFile());
  EXPECT_EQ(Object().GetModuleFileName(), u"Project_m2.vba");
  EXPECT_EQ(Read("Project_m2.vba"), "macros 1");

  // The way back uses the name chosen last: the changed text in Project_m2.vba ends up in
  // Project.vba, although an entry named Project_m.vba also exists.
  Write("Project_m2.vba", "macros 2");
  EXPECT_TRUE(Object().RestoreProjectFile());
  EXPECT_EQ(Read("Project.vba"), "macros 2");
}

TEST_F(ProjectMacroFiles, WithoutEngineProjectASaveWritesNothingAndTheLoadKeepsTheBasesAnswer) {
  // With the project file in place, the refusals below cannot come from its absence; what is
  // lacking is the engine's project.
  Write("Project.vba", "macros");
  EXPECT_FALSE(Object().SaveProject(nullptr, 0));
  EXPECT_FALSE(Object().SaveToFile());
  // Answers TRUE where the two saves above answer FALSE: with nothing modified, as IsModified()
  // says below, there is nothing to save and that is no failure.
  EXPECT_TRUE(Object().SaveIfModified());
  EXPECT_FALSE(std::filesystem::exists(File("VBA_TMP.vba")));
  EXPECT_FALSE(std::filesystem::exists(File("Project_m.vba")));
  EXPECT_TRUE(Object().Reserved33());
  EXPECT_EQ(Object().Reserved37(), 0u);
  // Macros are off without the application: the files never count as changed.
  EXPECT_FALSE(Object().IsModified());
}

TEST_F(ProjectObject, StartStopAndTheReloadRaiseTheProjectsEventsInAdvisedSinks) {
  auto* pSink = new ridira_test::ProjectSink;
  // The value returned stands for the connection; 0 would mean the sink was never attached, and
  // the event checks below would say nothing.
  ASSERT_NE(ridira_test::AdviseProjectSink(Dispatch(), pSink), 0u);
  auto& object = static_cast<CVB_CProject&>(*m_pProjekt->GetScriptProject());
  object.FirePreReload();
  object.StopProject();
  object.StartProject();
  object.FirePostReload();
  // The whole list is compared, so a missing, doubled or reordered event fails. StopProject()
  // raises INACTIVE and StartProject() raises ACTIVE, between the two reload events.
  EXPECT_EQ(pSink->calls,
            (std::vector<DISPID>{DISPID_PROJECTEVENT_PRERELOAD, DISPID_PROJECTEVENT_INACTIVE,
                                 DISPID_PROJECTEVENT_ACTIVE, DISPID_PROJECTEVENT_POSTRELOAD}));
  // The last event so far is POSTRELOAD, so an INACTIVE at the end can only come from the unload.
  // The reference named object must not be used after this line; the sink stays until the test's
  // own Release().
  m_pProjekt->Unload();
  EXPECT_EQ(pSink->calls.back(), DISPID_PROJECTEVENT_INACTIVE) << "the unload stops the project";
  pSink->Release();
}

TEST_F(ProjectObject, AnObjectAScriptStillHoldsAfterTheUnloadAnswersWithoutProject) {
  IDispatch* pHeld = Dispatch();
  // Stands for the script's reference and must be taken before the unload, in which the project
  // gives up its object. The Release() at the end pairs with it.
  pHeld->AddRef();
  m_pProjekt->Unload();
  EXPECT_EQ(Text(pHeld, u"Name"), u"");
  EXPECT_EQ(Text(pHeld, u"Path"), u"");
  EXPECT_EQ(Object(pHeld, u"Variables"), nullptr);
  EXPECT_EQ(Object(pHeld, u"Recipes"), nullptr);
  // Index 13 answers the system folder while the project is loaded; without a project it is empty,
  // still with S_OK.
  EXPECT_EQ(Text(pHeld, u"ModulePath", {Number(13)}), u"");
  pHeld->Release();
}

namespace {

// Projects of the application's list, not loaded, each given an automation object by hand,
// listed or not.
class ProjectsCollection : public ::testing::Test {
 protected:
  // The order counts. The projects first let go of their objects, then the objects are released,
  // and the collection they were made with goes last. The current project is reset here because
  // the list would otherwise keep a pointer to a project that is destroyed with m_projekte after
  // this body.
  ~ProjectsCollection() override {
    for (size_t i = 0; i < m_projekte.size(); ++i) m_projekte[i]->SetScriptProject(nullptr, FALSE);
    for (CVB_CProject* pObject : m_objects) pObject->ExternalRelease();
    CProjektListe::Get().SetCurrentProjekt(nullptr);
    m_pCollection->ExternalRelease();
  }
  // The reference returned stays good while further projects are added: the vector may move its
  // owning pointers, but not the projects they point to.
  CProjektRT& Add(const char16_t* pszName, BOOL bListed, bool bWithObject = true) {
    CDemoProject demo = projekt_test::RTRoot::Demo();
    demo.name = pszName;
    demo.directory = CString(u"\\") + pszName + u"\\";
    m_projekte.push_back(m_root.Make(demo));
    CProjektRT& projekt = *m_projekte.back();
    if (bWithObject) {
      m_objects.push_back(new CVB_CProject(m_pCollection, &projekt));
      projekt.SetScriptProject(m_objects.back(), bListed);
    } else {
      projekt.SetScriptProject(nullptr, bListed);
    }
    return projekt;
  }
  IDispatch* Collection() const { return m_pCollection->GetIDispatch(FALSE); }
  // Only for projects added with an object; for one added with bWithObject false,
  // GetScriptProject() is null and must not be dereferenced.
  static IDispatch* ObjectOf(const CProjektRT& projekt) { return projekt.GetScriptProject()->GetIDispatch(FALSE); }

  projekt_test::RTRoot m_root;
  CVB_CProjects* m_pCollection = new CVB_CProjects;
  std::vector<projekt_test::RTRoot::ProjektRT> m_projekte;
  std::vector<CVB_CProject*> m_objects;
};

}  // namespace

TEST_F(ProjectsCollection, ItNamesIProjectsAndIsEachProjectObjectsParent) {
  ridira_test::ExpectDispatchInterface(Collection(), IID_IProjects, "IProjects");
  ridira_test::ExpectLibraryDispIds(Collection(), "IProjects");
  EXPECT_EQ(m_pCollection->GetRuntimeClass(), RUNTIME_CLASS(QV_VBABaseCmdTarget));
  const CProjektRT& projekt = Add(u"A", TRUE);
  EXPECT_EQ(Object(ObjectOf(projekt), u"Parent"), Collection());
  EXPECT_EQ(Object(Collection(), u"Parent"), nullptr) << "there is no application object";
  // Create answers FALSE and adds nothing: the count below is still the one project added by hand.
  EXPECT_EQ(Answer(Collection(), u"Create").boolVal, VARIANT_FALSE);
  EXPECT_EQ(Answer(Collection(), u"Count").lVal, 1);
}

TEST_F(ProjectsCollection, AListedProjectIsCountedAndReachedByPosition) {
  const CProjektRT& a = Add(u"A", TRUE);
  EXPECT_EQ(Answer(Collection(), u"Count").lVal, 1);
  EXPECT_EQ(Object(Collection(), u"Item", {Number(0)}), ObjectOf(a));
  // Positions start at 0, so 1 is just past the only project. That answers no object with S_OK
  // rather than an error.
  EXPECT_EQ(Object(Collection(), u"Item", {Number(1)}), nullptr);
}

TEST_F(ProjectsCollection, AProjectNotYetListedIsReachedOnlyAsHidden) {
  const CProjektRT& a = Add(u"A", TRUE);
  const CProjektRT& b = Add(u"B", FALSE);
  Add(u"C", TRUE, false);
  // Count takes in only A: B is not listed and C has no object. CountHidden adds B, which makes 2,
  // but still leaves out C.
  EXPECT_EQ(Answer(Collection(), u"Count").lVal, 1) << "C has no automation object";
  EXPECT_EQ(Answer(Collection(), u"CountHidden").lVal, 2);
  EXPECT_EQ(Object(Collection(), u"Item", {Number(0)}), ObjectOf(a));
  EXPECT_EQ(Object(Collection(), u"Item", {Number(1)}), nullptr) << "C is listed but has no object";
  EXPECT_EQ(Object(Collection(), u"ItemHidden", {Number(1)}), ObjectOf(b));
}

// The position is cut to a whole number and then to its low 16 bits: 1.9 gives 1, 65536 gives 0,
// 65537 gives 1 and -65535 gives 1 again. -1 stays outside the list, as does 2 with two projects,
// and both answer none.
TEST_F(ProjectsCollection, NumbersAreTruncatedTo16BitsAndTextsNameTheCurrentProject) {
  const CProjektRT& a = Add(u"A", TRUE);
  const CProjektRT& b = Add(u"B", TRUE);
  const struct {
    double dIndex;
    const CProjektRT* pExpected;
  } positions[] = {
      {0, &a}, {1.9, &b}, {65536, &a}, {65537, &b}, {-65535, &b}, {-1, nullptr}, {2, nullptr},
  };
  for (const auto& p : positions)
    EXPECT_EQ(Object(Collection(), u"Item", {Number(p.dIndex)}), p.pExpected ? ObjectOf(*p.pExpected) : nullptr)
        << p.dIndex;
  // A value that is no finite number names no position: it is refused as a bad index.
  for (const double dIndex : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    treiber_test::DispResult refused;
    treiber_test::CallByName(Collection(), u"Item", DISPATCH_METHOD, {Number(dIndex)}, refused);
    // The refusal is read from the exception info the call fills in, not from the HRESULT, which
    // is why the call is made directly and not through Answer().
    EXPECT_EQ(refused.info.scode, DISP_E_BADINDEX) << dIndex;
  }

  EXPECT_EQ(Object(Collection(), u"Item", {Words(u"A")}), nullptr) << "no current project";
  // B is made the current project and yet asked for as "A": B comes back, so any text simply
  // stands for the current project.
  CProjektListe::Get().SetCurrentProjekt(m_projekte[1].get());
  EXPECT_EQ(Object(Collection(), u"Item", {Words(u"A")}), ObjectOf(b)) << "the text is not compared";
  // Setting the same object again with FALSE only takes B off the listed projects. It stays the
  // current one, so Item no longer answers it while ItemHidden still does.
  m_projekte[1]->SetScriptProject(m_objects[1], FALSE);
  EXPECT_EQ(Object(Collection(), u"Item", {Words(u"B")}), nullptr);
  EXPECT_EQ(Object(Collection(), u"ItemHidden", {Words(u"B")}), ObjectOf(b));
}
