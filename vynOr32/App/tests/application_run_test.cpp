// The application automation object in the running application on the demo project: the start
// makes it and registers "vynOr.Application", a script reaches the started project through its
// projects collection and back, watches SimRamp through an online container, and Close called
// from another thread posts the main window's close instead of waiting for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "../../Treiber/tests/DispTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "platform/kernel_paths.h"
#include "platform/kernel_registry.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/RiDira32/MvbMfcProjectBase.h"
#include "vynor/RiDira32/VBApplication.h"
#include "vynor/RiDira32/VBProject.h"
#include "vynor/RiDira32/VBOnlineVariables.h"

// Starts the real application on a freshly written demo project for each test and looks at its
// automation objects from both sides, directly in C++ and by name through IDispatch as a script
// would. The start must come after the project and settings are written, and the end of the
// fixture checks that the application object is gone again. Events travel the other way, from a
// connection point into a sink that counts them. The interface here stays empty because its events
// arrive through Invoke.
struct DOnlineVariableEvents : public IDispatch {};
VYN_INTERFACE_IID(DOnlineVariableEvents, IDispatch, DIID_DOnlineVariableEvents)

namespace {

using treiber_test::CallByName;

// Counts the VariableChange events of an online container.
class ContainerSink : public vyn::ComObject<ContainerSink, vyn::DispatchImpl<ContainerSink, DOnlineVariableEvents>> {
 public:
  // The table is a local static, so it is built at the first call and shared by every sink. It
  // describes the one event that is counted, under the same DIID that the connection point is
  // looked up with.
  static const vyn::DispInterface& DispatchTable() {
    static const vyn::DispInterface table(
        DIID_DOnlineVariableEvents, u"DOnlineVariableEvents",
        {{DISPID_ONLINEVARIABLEEVENT_VARIABLECHANGE, u"VariableChange", DISPATCH_METHOD, VT_EMPTY, {{u"Variable", VT_DISPATCH}},
          [](void* pObject, vyn::DispCall&) {
            // The event's argument is ignored, only its arrival counts. The cast from void* holds
            // only if the pointer handed in is exactly a ContainerSink pointer.
            ++static_cast<ContainerSink*>(pObject)->nChanges;
            return S_OK;
          }}});
    return table;
  }
  int nChanges = 0;
};

// Joins the sink to the object's connection point for iid and returns the cookie. 0 stands for
// every failure: no connection point container, no point for this iid, or an Advise that set no
// cookie. Both interfaces obtained on the way are released here, so the caller has only the cookie
// to look at.
DWORD Advise(IDispatch* pObject, IUnknown* pSink, const IID& iid) {
  IConnectionPointContainer* pContainer = nullptr;
  if (FAILED(pObject->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&pContainer)))) return 0;
  IConnectionPoint* pPoint = nullptr;
  DWORD dwCookie = 0;
  if (SUCCEEDED(pContainer->FindConnectionPoint(iid, &pPoint))) {
    pPoint->Advise(pSink, &dwCookie);
    pPoint->Release();
  }
  pContainer->Release();
  return dwCookie;
}
using treiber_test::DispResult;

// Asking for method and property get together lets one helper both call "Item" and read "Parent".
// It checks with EXPECT because a fatal assertion cannot stand in a function that returns a value,
// so after a failed call it still returns. The tests use the returned pointer without releasing
// it.
IDispatch* Member(IDispatch* pDispatch, const char16_t* pszName, const std::vector<QV_CVariant>& args = {}) {
  DispResult result;
  CallByName(pDispatch, pszName, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, result);
  EXPECT_EQ(result.hr, S_OK) << vyn::Utf16ToUtf8(pszName);
  return result.Dispatch();
}

class ApplicationRun : public ::testing::Test {
 protected:
  // The order matters: the settings name the project folder, and InitInstance opens the project
  // they name. A failed ASSERT skips the test body, but TearDown still runs.
  void SetUp() override {
    ASSERT_TRUE(WriteProjectFolder(MakeDemoProject(m_folder)));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", m_folder));
    ASSERT_TRUE(m_app.InitInstance());
  }
  void TearDown() override {
    app_test::CloseApp(m_app);
    EXPECT_EQ(CVB_CApplication::Get(), nullptr);
  }

  // Members are destroyed in reverse order, so the application, declared last, goes before the
  // display, the root folder and the settings it runs on.
  projekt_test::Display m_display;
  projekt_test::RTRoot m_root;
  const CString m_folder = u"\\DEMO\\";
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
  CVynorApp m_app;
};

}  // namespace

TEST_F(ApplicationRun, TheStartMakesTheApplicationObjectAndRegistersItsClass) {
  ASSERT_NE(m_app.GetApplicationObject(), nullptr);
  EXPECT_EQ(CVB_CApplication::Get(), m_app.GetApplicationObject());
  EXPECT_NE(m_app.GetMacroHost(), nullptr);
  EXPECT_TRUE(m_app.IsMacroEnabled());
  EXPECT_TRUE(m_app.IsScriptHostEnabled());
  HKEY hKey = nullptr;
  // Only the key's presence is checked. The ASSERT leaves the test before RegCloseKey if there is
  // no handle to close.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, u"vynOr.Application\\CLSID", 0, KEY_READ, &hKey), ERROR_SUCCESS);
  RegCloseKey(hKey);
}

TEST_F(ApplicationRun, TheScriptingLayersMacroSlotsAnswerAsWithoutEngine) {
  EXPECT_EQ(m_app.ScriptLayerQuery1(), 0);
  EXPECT_EQ(m_app.ScriptLayerQuery2(), 0);
  m_app.MacroHostNotify1();
  m_app.MacroHostNotify2();
  EXPECT_EQ(m_app.OpenMacroProject(), E_FAIL) << "no engine makes a project";
  m_app.SwitchToApplicationED();
  EXPECT_EQ(CVB_CApplicationFactory::Get().GetClassID(), CLSID_ApplicationED);
  EXPECT_EQ(std::u16string(CVB_CApplicationFactory::Get().GetProgID()), u"vynOr.ApplicationED");
  // The factory is reached through a static Get and outlives the test, so the switch is taken back
  // here; otherwise later tests in this process would start with the other class.
  CVB_CApplicationFactory::Get().UseApplicationED(FALSE);
}

TEST_F(ApplicationRun, WithMacrosOnAProjectFileWithoutItsWorkingCopyCountsAsModified) {
  // Three states are walked through: no project file gives unmodified, a file without its copy
  // gives modified, and after PrepareModuleFile has made the copy it is unmodified again.
  auto& object = static_cast<CVB_CProject&>(*m_app.GetMainMember()->GetScriptProject());
  EXPECT_FALSE(object.IsModified());
  CString projectFile;
  m_app.GetMainMember()->MakeFilePath(projectFile, ProjektDir::System, u"Project.vba");
  const std::filesystem::path file = vyn::MapPath(projectFile.GetString());
  // The unnamed stream is closed at the end of this statement, so the file is complete before
  // IsModified looks at it.
  std::ofstream(file) << "macros";
  EXPECT_TRUE(object.IsModified());
  ASSERT_TRUE(object.PrepareModuleFile());
  EXPECT_FALSE(object.IsModified()) << "the copy has the file's time";
  std::filesystem::remove(file);
  std::filesystem::remove(file.parent_path() / "Project_m.vba");
}

TEST_F(ApplicationRun, AScriptGoesFromTheApplicationToTheStartedProjectAndBack) {
  IDispatch* pApplication = m_app.GetApplicationObject()->GetIDispatch(FALSE);
  IDispatch* pProjects = Member(pApplication, u"Projects");
  ASSERT_NE(pProjects, nullptr);
  IDispatch* pProject = Member(pProjects, u"Item", {QV_CVariant(0)});
  ASSERT_NE(m_app.GetMainMember()->GetScriptProject(), nullptr);
  // Pointers are compared, not contents: the script must get the very object that the project
  // holds. GetIDispatch(FALSE) adds no reference, so there is nothing to release.
  EXPECT_EQ(pProject, m_app.GetMainMember()->GetScriptProject()->GetIDispatch(FALSE));
  EXPECT_EQ(Member(pProject, u"Parent"), pProjects);
  EXPECT_EQ(Member(pProjects, u"Parent"), pApplication);
}

TEST_F(ApplicationRun, AnOnlineContainerOnSimRampRaisesVariableChangeWhileMacrosRun) {
  IDispatch* pProjects = Member(m_app.GetApplicationObject()->GetIDispatch(FALSE), u"Projects");
  IDispatch* pProject = Member(pProjects, u"Item", {QV_CVariant(0)});
  IDispatch* pContainers = Member(pProject, u"OnlineVariables");
  ASSERT_NE(pContainers, nullptr);
  IDispatch* pWatch = Member(pContainers, u"CreateOnlineVariables", {QV_CVariant(u"Watch")});
  ASSERT_NE(pWatch, nullptr);
  auto* pSink = new ContainerSink;
  ASSERT_NE(Advise(pWatch, pSink, DIID_DOnlineVariableEvents), 0u);
  // The sink is joined and macros are marked as running before the variable is added and defined,
  // so that no early event is missed.
  m_app.SetMacroRunning(TRUE);
  DispResult added, defined;
  CallByName(pWatch, u"Add", DISPATCH_METHOD, {QV_CVariant(u"SimRamp")}, added);
  EXPECT_EQ(added.value.boolVal, VARIANT_TRUE);
  CallByName(pWatch, u"Define", DISPATCH_METHOD, {}, defined);
  EXPECT_EQ(defined.value.boolVal, VARIANT_TRUE);
  // Two events are asked for because a single one could be just the first value after Define.
  EXPECT_TRUE(app_test::PumpUntil([&] { return pSink->nChanges >= 2; })) << "SimRamp changes every second";
  m_app.SetMacroRunning(FALSE);
  // The counter is read for the last time above; after this release the sink may no longer be
  // touched.
  pSink->Release();
}

TEST_F(ApplicationRun, CloseFromAnotherThreadPostsTheCloseAndReturns) {
  IDispatch* pApplication = m_app.GetApplicationObject()->GetIDispatch(FALSE);
  // The worker does not pump: a sent close would wait for the main thread, which waits here.
  auto closed = std::async(std::launch::async, [pApplication] {
    DispResult result;
    CallByName(pApplication, u"Close", DISPATCH_METHOD, {}, result);
    return result.hr;
  });
  ASSERT_EQ(closed.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(closed.get(), S_OK);
  // The posted close is handled only now that this thread pumps messages again. The main window is
  // read anew on each round because it may be cleared or destroyed in between, and either counts
  // as closed.
  EXPECT_TRUE(app_test::PumpUntil([&] { return m_app.m_pMainWnd == nullptr || !IsWindow(m_app.m_pMainWnd->GetSafeHwnd()); }));
}
