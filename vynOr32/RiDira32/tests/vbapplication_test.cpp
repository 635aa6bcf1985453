// The application automation object "IApplication": its members through IDispatch by name, the
// projects collection it owns and names as its child, and the class factory of
// "vynOr.Application" that hands out the one object.
#include <gtest/gtest.h>

#include <thread>

#include "../../Treiber/tests/DispTesting.h"
#include "DispatchIdentity.h"
#include "platform/com.h"
#include "qvtools/QV_DirManager.h"
#include "vynor/RiDira32/VBApplication.h"
#include "vynor/RiDira32/VBProjects.h"

namespace {

using treiber_test::CallByName;
using treiber_test::DispResult;

QV_CVariant Answer(IDispatch* pDispatch, const char16_t* pszName, const std::vector<QV_CVariant>& args = {}) {
  DispResult result;
  CallByName(pDispatch, pszName, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, result);
  EXPECT_EQ(result.hr, S_OK) << vyn::Utf16ToUtf8(pszName);
  return QV_CVariant(result.value);
}

std::u16string Text(IDispatch* pDispatch, const char16_t* pszName, const std::vector<QV_CVariant>& args = {}) {
  const QV_CVariant value = Answer(pDispatch, pszName, args);
  return value.vt == VT_BSTR ? std::u16string(value.bstrVal) : u"<not a text>";
}

IClassFactory* ApplicationFactory() {
  for (COleObjectFactory* pFactory = COleObjectFactory::GetFirstFactory(); pFactory != nullptr;
       pFactory = pFactory->GetNextFactory()) {
    if (pFactory->GetClassID() != CLSID_Application) continue;
    void* pv = nullptr;
    pFactory->ExternalQueryInterface(&IID_IClassFactory, &pv);
    return static_cast<IClassFactory*>(pv);
  }
  return nullptr;
}

class ApplicationObject : public ::testing::Test {
 protected:
  ~ApplicationObject() override { m_pApplication->ExternalRelease(); }

  IDispatch* Application() const { return m_pApplication->GetIDispatch(FALSE); }

  CVB_CApplication* m_pApplication = new CVB_CApplication;
};

}  // namespace

TEST_F(ApplicationObject, ItNamesIApplicationAndAnswersTheLibrarysDispIds) {
  ridira_test::ExpectDispatchInterface(Application(), IID_IApplication, "IApplication");
  ridira_test::ExpectLibraryDispIds(Application(), "IApplication");
  EXPECT_EQ(CVB_CApplication::Get(), m_pApplication);
}

TEST_F(ApplicationObject, ItsPropertiesAnswerTheProgramWhateverTheProject) {
  EXPECT_EQ(Text(Application(), u"Version"), u"6.50");
  EXPECT_EQ(Answer(Application(), u"VersionNr").lVal, 6500);
  EXPECT_EQ(Answer(Application(), u"RunState").lVal, 0);
  const QV_CVariant workspace = Answer(Application(), u"MyWorkspace");
  EXPECT_TRUE(workspace.vt == VT_EMPTY || (workspace.vt == VT_DISPATCH && workspace.pdispVal == nullptr));
  EXPECT_EQ(Answer(Application(), u"hWnd").lVal, 0) << "no main window";
  EXPECT_FALSE(Text(Application(), u"Path").empty());
  const QV_DirManager* pDirs = QV_DirManager::GetManager();
  struct Case {
    LONG nIndex;
    CString expected;
  };
  for (const Case& c : {Case{0, pDirs->GetIniPath()}, Case{1, pDirs->GetExePath()}, Case{2, pDirs->GetUsrPath()},
                        Case{3, pDirs->GetAppPath()}, Case{4, CString()}, Case{-1, CString()}}) {
    EXPECT_EQ(Text(Application(), u"VynPaths", {QV_CVariant(c.nIndex)}), std::u16string(c.expected.GetString()))
        << c.nIndex;
  }
  DispResult put;
  CallByName(Application(), u"Version", DISPATCH_PROPERTYPUT, {QV_CVariant(u"7.00")}, put);
  EXPECT_NE(put.hr, S_OK) << "read-only";
}

TEST_F(ApplicationObject, ProjectsIsItsCollectionWhoseParentItIs) {
  const QV_CVariant projects = Answer(Application(), u"Projects");
  ASSERT_EQ(projects.vt, VT_DISPATCH);
  EXPECT_EQ(projects.pdispVal, m_pApplication->GetProjects()->GetIDispatch(FALSE));
  const QV_CVariant parent = Answer(projects.pdispVal, u"Parent");
  ASSERT_EQ(parent.vt, VT_DISPATCH);
  EXPECT_EQ(parent.pdispVal, Application());
}

TEST_F(ApplicationObject, ItsEventPointIsDApplicationEvents) {
  IConnectionPointContainer* pContainer = nullptr;
  ASSERT_EQ(Application()->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&pContainer)), S_OK);
  IConnectionPoint* pPoint = nullptr;
  ASSERT_EQ(pContainer->FindConnectionPoint(DIID_DApplicationEvents, &pPoint), S_OK);
  IID iid{};
  EXPECT_EQ(pPoint->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, DIID_DApplicationEvents);
  pPoint->Release();
  pContainer->Release();
}

TEST_F(ApplicationObject, ItsEventTableHoldsCloseAlone) {
  const QV_VBAEventMap* pMap = CVB_CApplication::Get()->GetEventMap();
  ASSERT_NE(pMap, nullptr);
  EXPECT_EQ(pMap->pBaseMap, nullptr);
  ASSERT_EQ(pMap->wCount, 1);
  EXPECT_EQ(pMap->pEntries[0].dispId, DISPID_APPLICATIONEVENT_CLOSE);
  EXPECT_EQ(std::u16string(pMap->pEntries[0].pszName), u"Close");
}

TEST_F(ApplicationObject, TheClassFactoryHandsOutTheOneObjectWithAReferenceEach) {
  IClassFactory* pFactory = ApplicationFactory();
  ASSERT_NE(pFactory, nullptr);
  IDispatch* pFirst = nullptr;
  IDispatch* pSecond = nullptr;
  ASSERT_EQ(pFactory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&pFirst)), S_OK);
  ASSERT_EQ(pFactory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&pSecond)), S_OK);
  EXPECT_EQ(pFirst, Application());
  EXPECT_EQ(pSecond, Application());
  const ULONG nRefs = Application()->AddRef();
  Application()->Release();
  EXPECT_EQ(nRefs, 4u) << "the test's, the two created and the probe";
  pFirst->Release();
  pSecond->Release();
  pFactory->Release();
}

TEST(ApplicationFactory, WithoutTheApplicationObjectItCreatesNone) {
  ASSERT_EQ(CVB_CApplication::Get(), nullptr);
  IClassFactory* pFactory = ApplicationFactory();
  ASSERT_NE(pFactory, nullptr);
  IDispatch* pObject = nullptr;
  EXPECT_EQ(pFactory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&pObject)), E_OUTOFMEMORY);
  EXPECT_EQ(pObject, nullptr);
  pFactory->Release();
}

TEST(ApplicationFactory, SwitchedToApplicationEDItStandsForThatClass) {
  CVB_CApplicationFactory& factory = CVB_CApplicationFactory::Get();
  EXPECT_EQ(factory.GetClassID(), CLSID_Application);
  EXPECT_EQ(std::u16string(factory.GetProgID()), u"vynOr.Application");
  factory.UseApplicationED(TRUE);
  EXPECT_EQ(factory.GetClassID(), CLSID_ApplicationED);
  EXPECT_EQ(std::u16string(factory.GetProgID()), u"vynOr.ApplicationED");
  factory.UseApplicationED(FALSE);
  EXPECT_EQ(factory.GetClassID(), CLSID_Application);
  EXPECT_EQ(std::u16string(factory.GetProgID()), u"vynOr.Application");
}
