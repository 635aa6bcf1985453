// The macro engine host without engine: its registration record, the registration step at
// construction, the host's place as the current and the application's host, the project
// object it looks projects up against, and its answers to the engine's requests.
#include "vynor/RiDira32/MvbHost.h"

#include <gtest/gtest.h>

#include "MvbTesting.h"
#include "platform/com_dispatch.h"
#include "vynor/RiDira32/MvbGlobal.h"
#include "vynor/RiDira32/MvbMfcProjectBase.h"

namespace {

using ridira_test::FakeRegistration;

// A project an engine would hold.
class FakeProject : public IMvbHostProject {
 public:
  FakeProject(CMvbMfcProjectBase* pOwner, IUnknown* pEngine, const CString& strName = CString())
      : m_pOwner(pOwner), m_pEngine(pEngine), m_strName(strName) {}
  CMvbMfcProjectBase* GetOwner() const override { return m_pOwner; }
  CString GetReportedName() const override { return m_strName; }
  IUnknown* GetEngineObject() const override { return m_pEngine; }

 private:
  CMvbMfcProjectBase* m_pOwner;
  IUnknown* m_pEngine;
  CString m_strName;
};

// A project object, released at the end of the test.
struct ProjectObject {
  CMvbMfcProjectBase* p = new CMvbMfcProjectBase;
  ~ProjectObject() { p->InternalRelease(); }
};

}  // namespace

TEST(MvbHost, TheRecordNamesTheTypeLibraryAndTheGlobalClassUnderVynOrGlobal1) {
  const MvbAppInfo& info = MvbGetAppInfo();
  EXPECT_EQ(std::u16string(info.pszAppName), u"Dazud32");
  EXPECT_EQ(std::u16string(info.pszProgIdBase), u"vynOr.Global");
  EXPECT_EQ(info.dwMajorVersion, 1u);
  EXPECT_EQ(info.dwMinorVersion, 0u);
  EXPECT_EQ(info.libId, (GUID{0x6F9DE1F1, 0xA404, 0x11CF, {0x95, 0xD0, 0x00, 0x20, 0xD5, 0x80, 0x00, 0xEC}}));
  EXPECT_EQ(info.clsidGlobal, (GUID{0x27156F20, 0x1D36, 0x11D0, {0xAB, 0x3C, 0x00, 0xA0, 0x24, 0x0F, 0xFE, 0x2C}}));
  EXPECT_EQ(info.iidGlobal, IID_IGlobal);
  EXPECT_EQ(info.pfnEnsureRegistered, &MvbEnsureRegistered);
  EXPECT_EQ(MvbGetProgId(), CString(u"vynOr.Global.1"));
}

TEST(MvbHost, EachHostRegistersAndKeepsTheFirstLoadedLibrary) {
  FakeRegistration registration;
  {
    CMvbMfcAppHost host(nullptr, 7, nullptr);
    EXPECT_EQ(FakeRegistration::s_nCalls, 1);
    EXPECT_EQ(CMvbMfcHostBase::GetCurrent(), &host);
    EXPECT_EQ(CMvbMfcAppHost::GetAppHost(), &host);
    EXPECT_EQ(host.GetAppValue(), 7u);
    ITypeInfo* pInfo = nullptr;
    ASSERT_EQ(host.GetTypeInfoOfGuid(IID_IGlobal, &pInfo), S_OK);
    pInfo->Release();
  }
  EXPECT_EQ(CMvbMfcHostBase::GetCurrent(), nullptr);
  EXPECT_EQ(CMvbMfcAppHost::GetAppHost(), nullptr);
  ITypeLib* pFirst = MvbGetAppInfo().pTypeLib;
  CMvbMfcAppHost again(nullptr, 0, nullptr);
  EXPECT_EQ(FakeRegistration::s_nCalls, 2);
  EXPECT_EQ(MvbGetAppInfo().pTypeLib, pFirst);
}

TEST(MvbHost, AHostWhoseRegistrationFailedWorksOnAndRefusesTypeInformation) {
  FakeRegistration registration(false);
  CMvbMfcAppHost host(nullptr, 0, nullptr);
  EXPECT_EQ(FakeRegistration::s_nCalls, 1);
  EXPECT_EQ(CMvbMfcAppHost::GetAppHost(), &host);
  ITypeInfo* pInfo = nullptr;
  EXPECT_EQ(host.GetTypeInfoOfGuid(IID_IGlobal, &pInfo), E_FAIL);
}

TEST(MvbHost, AHostWithoutEngineProjectsAnswersWithEmptyResults) {
  FakeRegistration registration;
  CMvbMfcAppHost host(nullptr, 0, nullptr);
  ProjectObject object;
  EXPECT_EQ(host.GetCurrentObject(), object.p);
  EXPECT_EQ(host.GetActiveProject(), nullptr);
  EXPECT_EQ(host.FindProjectByObject(object.p), nullptr);
  EXPECT_EQ(host.CreateProject(0, 0, kMvbProjectFilter, 0), S_OK);
  EXPECT_EQ(host.OpenMacroProject(), E_FAIL);
  ULONG nCount = 9;
  EXPECT_EQ(host.CountObjects(MVB_OBJECTS_ALL, &nCount), S_OK);
  EXPECT_EQ(nCount, 0u);
  EXPECT_EQ(host.CountObjects(MVB_OBJECTS_ACTIVE, &nCount), S_OK);
  EXPECT_EQ(nCount, 0u);
  EXPECT_EQ(host.CountObjects(3, &nCount), E_FAIL);
  EXPECT_EQ(host.GetObjects(MVB_OBJECTS_ALL, 0, nullptr), S_OK);
  EXPECT_EQ(host.GetObjects(MVB_OBJECTS_ALL, 1, nullptr), E_FAIL);
  EXPECT_EQ(host.SelectObjects(0, nullptr, 0), E_NOTIMPL);
  IUnknown* pObject = reinterpret_cast<IUnknown*>(&host);
  EXPECT_EQ(host.GetObjectOfClass(IID_IGlobal, &pObject), S_OK);
  EXPECT_EQ(pObject, nullptr);
  EXPECT_EQ(host.FindProjectByName(u"Project1"), nullptr);
  // A name that is no project is opened as a file, which is no compound file here.
  EXPECT_TRUE(FAILED(host.GetProjectByName(u"/nonexistent/Project1.vba", &pObject)));
  EXPECT_EQ(pObject, nullptr);

  MvbBusyQuery query{9, 0};
  EXPECT_EQ(host.QueryBusy(&query), S_OK);
  EXPECT_EQ(query.dwResult, 0u);
  query.dwInput = 1;
  host.QueryBusy(&query);
  EXPECT_EQ(query.dwResult, 1u);
  CMvbMfcHostBase::SetMacroBusy(TRUE);
  query.dwInput = 0;
  host.QueryBusy(&query);
  EXPECT_EQ(query.dwResult, 1u);
  CMvbMfcHostBase::SetMacroBusy(FALSE);
}

TEST(MvbHost, ProjectsAreFoundByTheirOwnerAndOnlyByANameTheyReport) {
  FakeRegistration registration;
  CMvbMfcAppHost host(nullptr, 0, nullptr);
  ProjectObject first, second;
  EXPECT_EQ(host.GetCurrentObject(), second.p);
  // The first object's dispatch interface stands for the engine's object of the second project.
  first.p->InitAutomation(0, nullptr);
  IUnknown* pEngine = first.p->GetIDispatch(FALSE);
  FakeProject unnamed(first.p, nullptr), engineBacked(second.p, pEngine, u"Macros");
  host.AddProject(&unnamed);
  host.AddProject(&engineBacked);
  EXPECT_EQ(host.GetProjectCount(), 2);
  EXPECT_EQ(host.FindProjectByObject(first.p), &unnamed);
  EXPECT_EQ(host.GetActiveProject(), &engineBacked);
  EXPECT_EQ(host.FindProjectByName(u""), nullptr);
  EXPECT_EQ(host.FindProjectByName(u"macros"), nullptr);
  EXPECT_EQ(host.FindProjectByName(u"Macros"), &engineBacked);

  ULONG nCount = 0;
  EXPECT_EQ(host.CountObjects(MVB_OBJECTS_ALL, &nCount), S_OK);
  EXPECT_EQ(nCount, 1u);
  IUnknown* objects[1] = {};
  ASSERT_EQ(host.GetObjects(MVB_OBJECTS_ACTIVE, 1, objects), S_OK);
  EXPECT_EQ(objects[0], pEngine);
  objects[0]->Release();
  IUnknown* pProject = nullptr;
  ASSERT_EQ(host.GetProjectByName(u"Macros", &pProject), S_OK);
  EXPECT_EQ(pProject, pEngine);
  pProject->Release();

  host.RemoveProject(&engineBacked);
  EXPECT_EQ(host.GetActiveProject(), nullptr);
  host.RemoveProject(&unnamed);
  EXPECT_EQ(host.GetProjectCount(), 0);
}

TEST(MvbGlobal, BothMembersAnswerTheApplicationsObjectAndFailWithoutOne) {
  auto* pGlobal = new CMvbGlobal;
  IDispatch* pApplication = nullptr;
  EXPECT_EQ(pGlobal->get_Application(&pApplication), E_FAIL);
  EXPECT_EQ(pApplication, nullptr);

  FakeRegistration registration;
  CMvbMfcAppHost host(nullptr, 0, nullptr);
  EXPECT_EQ(pGlobal->get_ApplicationED(&pApplication), E_FAIL);
  QV_VBABaseCmdTarget application;
  application.InitAutomation(0, nullptr);
  host.SetApplicationObject(&application);
  ASSERT_EQ(pGlobal->get_Application(&pApplication), S_OK);
  EXPECT_EQ(pApplication, application.GetIDispatch(FALSE));
  pApplication->Release();

  // Through IDispatch, by the library's dispatch ids.
  for (DISPID dispId : {DISPID_GLOBAL_APPLICATION, DISPID_GLOBAL_APPLICATIONED}) {
    DISPPARAMS none{};
    VARIANT result{};
    ASSERT_EQ(pGlobal->Invoke(dispId, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    ASSERT_EQ(result.vt, VT_DISPATCH);
    EXPECT_EQ(result.pdispVal, application.GetIDispatch(FALSE));
    VariantClear(&result);
  }
  host.SetApplicationObject(nullptr);
  EXPECT_EQ(pGlobal->Release(), 0u);
}

TEST(MvbGlobal, TheObjectAnswersItsInterfacesAndTakesItsTypeInformationFromTheRegisteredLibrary) {
  FakeRegistration registration;
  CMvbMfcAppHost host(nullptr, 0, nullptr);
  auto* pGlobal = new CMvbGlobal;
  for (const IID* pIid : {&IID_IUnknown, &IID_IDispatch, &IID_IGlobal}) {
    void* pAnswer = nullptr;
    ASSERT_EQ(pGlobal->QueryInterface(*pIid, &pAnswer), S_OK);
    EXPECT_EQ(pAnswer, static_cast<IGlobal*>(pGlobal));
    pGlobal->Release();
  }
  ISupportErrorInfo* pSupport = nullptr;
  ASSERT_EQ(pGlobal->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&pSupport)), S_OK);
  EXPECT_EQ(pSupport->InterfaceSupportsErrorInfo(IID_IGlobal), S_OK);
  EXPECT_EQ(pSupport->InterfaceSupportsErrorInfo(IID_IDispatch), E_FAIL);
  pSupport->Release();
  void* pNone = nullptr;
  EXPECT_EQ(pGlobal->QueryInterface(IID_IConnectionPointContainer, &pNone), E_NOINTERFACE);

  ITypeInfo* pInfo = nullptr;
  ASSERT_EQ(pGlobal->GetTypeInfo(0, 0, &pInfo), S_OK);
  ITypeInfo* pRegistered = nullptr;
  ASSERT_EQ(host.GetTypeInfoOfGuid(IID_IGlobal, &pRegistered), S_OK);
  TYPEATTR* pAttr = nullptr;
  ASSERT_EQ(pInfo->GetTypeAttr(&pAttr), S_OK);
  EXPECT_EQ(pAttr->guid, IID_IGlobal);
  pInfo->ReleaseTypeAttr(pAttr);
  pRegistered->Release();
  pInfo->Release();
  EXPECT_EQ(pGlobal->Release(), 0u);
}
