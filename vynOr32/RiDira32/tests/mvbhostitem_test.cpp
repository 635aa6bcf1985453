// The engine-facing objects of the macro host, tested directly (the runtime attaches no engine):
// host items and their connection to an engine, item information and name map, the selection
// container of a project, and the host's message-hook operations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MvbTesting.h"
#include "platform/bstr.h"
#include "platform/ui_window.h"
#include "vynor/RiDira32/MvbCompanions.h"
#include "vynor/RiDira32/MvbHostItem.h"
#include "vynor/RiDira32/MvbObjectId.h"

using ridira_test::FakeEngineProject;
using ridira_test::FakeRegistration;

namespace {

constexpr DWORD kEngineCookie = 77;

// A host object with two members, "Start" (1) and "Value" (2).
class HostObject : public vyn::ComObject<HostObject, vyn::DispatchImpl<HostObject>> {
 public:
  static const vyn::DispInterface& DispatchTable() {
    static const vyn::DispInterface table(IID_IDispatch, u"IHostObject",
                                          {Member(1, u"Start", DISPATCH_METHOD), Member(2, u"Value", DISPATCH_PROPERTYGET)});
    return table;
  }

 private:
  static vyn::DispMember Member(DISPID dispid, const char16_t* pszName, WORD wFlags) {
    return {dispid, pszName, wFlags, VT_EMPTY, {}, [](void*, vyn::DispCall&) { return S_OK; }};
  }
};

// The engine's extensibility object: registers every item under the same cookie.
class FakeExtensibility : public IMvbEngineExtensibility {
 public:
  HRESULT RegisterItem(IMvbEngineItem* pItem, DWORD* pdwCookie) override {
    registered.push_back(pItem);
    *pdwCookie = kEngineCookie;
    return S_OK;
  }
  std::vector<IMvbEngineItem*> registered;
};

// A host whose engine is attached while bHasEngine is set.
class EngineHost : public CMvbMfcAppHost {
 public:
  EngineHost() : CMvbMfcAppHost(nullptr, 0, nullptr) {}
  HRESULT GetExtensibility(IMvbEngineExtensibility** ppExtensibility) override {
    if (!bHasEngine) return CMvbMfcAppHost::GetExtensibility(ppExtensibility);
    *ppExtensibility = &extensibility;
    return S_OK;
  }
  bool bHasEngine = true;
  FakeExtensibility extensibility;
};

// The selection-tracking site: what it was told last and how often.
class SelectionSite : public vyn::ComObject<SelectionSite, ITrackSelection> {
 public:
  STDMETHODIMP OnSelectChange(ISelectionContainer* pContainer) override {
    ++nChanges;
    pLast = pContainer;
    return S_OK;
  }
  int nChanges = 0;
  ISelectionContainer* pLast = nullptr;
};

class MessageHook : public IMvbMessageHook {
 public:
  void OnEnableAccelerators(BOOL bEnable) override { enables.push_back(bEnable); }
  void OnEngineError() override { ++nEngineErrors; }
  std::vector<BOOL> enables;
  int nEngineErrors = 0;
};

class ErrorSource : public IMvbEngineErrorSource {
 public:
  SCODE GetCurrentError() const override { return scode; }
  SCODE scode = S_OK;
};

// An event sink whose every call fails with the engine's error in the exception record.
class FailingSink : public vyn::ComObject<FailingSink, IDispatch> {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* pn) override {
    *pn = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO* pExcep, UINT*) override {
    pExcep->scode = scode;
    pExcep->bstrDescription = SysAllocString(u"stopped");
    return DISP_E_EXCEPTION;
  }
  SCODE scode = kMvbEngineErrorCode;
};

class MvbHostItems : public ::testing::Test {
 protected:
  // A project whose engine project is attached, as an engine attaching to it leaves it.
  void AttachEngine(CMvbProject& project) {
    ASSERT_EQ(project.EnsureEngineProject(nullptr), S_OK);
    project.SetEngineProject(&engine);
  }

  FakeRegistration registration;
  EngineHost host;
  FakeEngineProject engine;
  IDispatch* pObject = new HostObject;
  ~MvbHostItems() override { pObject->Release(); }
};

std::u16string Text(BSTR bstr) { return bstr != nullptr ? std::u16string(bstr) : std::u16string(); }

}  // namespace

TEST_F(MvbHostItems, AHostItemConnectsOnlyWithAnEngineANonModalHostAndAnEngineProject) {
  CMvbProject project(&host, u"P", 1);
  CMvbHostItem* pItem = project.GetHostItem(pObject);
  pItem->Release();
  host.bHasEngine = false;
  EXPECT_EQ(project.ConnectItems(), E_FAIL);
  host.bHasEngine = true;
  host.SetModal(TRUE);
  EXPECT_EQ(project.ConnectItems(), E_FAIL);
  host.SetModal(FALSE);
  EXPECT_EQ(project.ConnectItems(), E_POINTER);  // no engine project
  EXPECT_EQ(project.GetItemCookie(), 0u);

  project.SetEngineProject(&engine);
  EXPECT_EQ(project.ConnectItems(), S_OK);
  EXPECT_EQ(engine.pLastDispatch, pObject) << "made before the engine project: described by its dispatch interface";
  EXPECT_EQ(pItem->GetEngineItem(), &engine.item);
  EXPECT_EQ(host.extensibility.registered, (std::vector<IMvbEngineItem*>{&engine.item}));
  EXPECT_EQ(project.GetItemCookie(), kEngineCookie);
  EXPECT_EQ(project.ConnectItems(), S_OK);
  EXPECT_EQ(engine.nItemsMade, 1) << "an engine item is made once";
  project.SetEngineProject(nullptr);
}

TEST_F(MvbHostItems, AHostItemTheEngineStillHoldsForgetsItsProjectAndGoesWithItsLastReference) {
  CMvbHostItem* pItem = nullptr;
  {
    CMvbProject project(&host, u"P", 1);
    pItem = project.GetHostItem(pObject);  // the engine's reference
    EXPECT_EQ(project.GetHostItemDefault(), pItem) << "made once";
    EXPECT_EQ(pItem->Release(), 2u);
    project.SetEngineProject(&engine);
    ASSERT_EQ(pItem->ConnectToEngine(), S_OK);
    EXPECT_EQ(engine.item.nRefs, 2u);
    project.SetEngineProject(nullptr);
  }
  EXPECT_TRUE(pItem->IsMarked());
  EXPECT_EQ(pItem->ConnectToEngine(), E_FAIL);
  EXPECT_EQ(pItem->Release(), 0u);
  EXPECT_EQ(engine.item.nRefs, 1u);
  EXPECT_EQ(pObject->AddRef(), 2u) << "the host item let go of the host object";
  pObject->Release();
}

TEST_F(MvbHostItems, AnItemMadeWithTheEngineProjectAttachedDescribesItselfThroughItsItemInformation) {
  CMvbProject project(&host, u"P", 1);
  AttachEngine(project);
  CMvbHostItem* pItem = project.GetHostItem(pObject);
  pItem->Release();
  CMvbItemInfo* pInfo = pItem->GetItemInfo();
  ASSERT_NE(pInfo, nullptr);
  ASSERT_EQ(project.ConnectItems(), S_OK);
  EXPECT_EQ(engine.pLastItemInfo, pInfo);

  IDispatch* pDispatch = nullptr;
  ITypeInfo* pTypeInfo = nullptr;
  EXPECT_EQ(pInfo->GetItemInfo(pItem->GetId(), nullptr, &pTypeInfo), E_POINTER);
  EXPECT_EQ(pInfo->GetItemInfo(pItem->GetId() + 1, &pDispatch, &pTypeInfo), E_FAIL);
  ASSERT_EQ(pInfo->GetItemInfo(pItem->GetId(), &pDispatch, &pTypeInfo), S_OK);
  EXPECT_EQ(pDispatch, pObject);
  BSTR bstrName = nullptr;
  ASSERT_EQ(pTypeInfo->GetDocumentation(2, &bstrName, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(Text(bstrName), u"Value");
  SysFreeString(bstrName);
  pTypeInfo->Release();
  pDispatch->Release();

  EXPECT_EQ(pInfo->SetItemDispatch(pItem->GetId() + 1, nullptr), E_FAIL);
  EXPECT_EQ(pInfo->SetItemDispatch(pItem->GetId(), nullptr), S_OK);
  EXPECT_EQ(pItem->GetDispatch(), nullptr);
  EXPECT_EQ(pInfo->GetItemInfo(pItem->GetId(), &pDispatch, &pTypeInfo), E_FAIL);
  project.SetEngineProject(nullptr);
}

TEST_F(MvbHostItems, TheItemInformationHoldsItsSiteUntilItsHostItemGoes) {
  IDispatch* pSite = new HostObject;
  {
    CMvbProject project(&host, u"P", 1);
    AttachEngine(project);
    CMvbHostItem* pItem = project.GetHostItem(pObject);
    pItem->Release();
    ASSERT_NE(pItem->GetItemInfo(), nullptr);
    pItem->GetItemInfo()->SetSite(pSite);
    pItem->GetItemInfo()->SetSite(pSite);
    EXPECT_EQ(pSite->AddRef(), 3u) << "held once";
    pSite->Release();
    project.SetEngineProject(nullptr);
  }
  EXPECT_EQ(pSite->Release(), 0u);
}

TEST_F(MvbHostItems, TheNameMapFindsAMemberByItsExactNameAndANameByItsId) {
  CMvbProject project(&host, u"P", 1);
  CMvbHostItem* pItem = project.GetHostItem(pObject);
  CMvbItemNameMap& map = pItem->GetNameMap();
  map.AddByName(u"Value", 7);
  map.AddByName(u"start", 8);
  map.AddById(7, u"Value");
  map.AddById(7, u"Second");
  LONG nId = 0;
  EXPECT_EQ(map.GetIdOfMember(2, &nId), S_OK);
  EXPECT_EQ(nId, 7);
  EXPECT_EQ(map.GetIdOfMember(1, &nId), S_OK);
  EXPECT_EQ(nId, CMvbItemNameMap::kUnknownMember) << "names are compared case-sensitively";
  EXPECT_TRUE(FAILED(map.GetIdOfMember(99, &nId)));
  BSTR bstrName = nullptr;
  ASSERT_EQ(map.GetNameOfId(7, &bstrName), S_OK);
  EXPECT_EQ(Text(bstrName), u"Value");
  SysFreeString(bstrName);
  EXPECT_EQ(map.GetNameOfId(8, &bstrName), E_FAIL);
  pItem->Release();
}

TEST_F(MvbHostItems, TheSelectionContainerCountsFetchesAndSelectsTheProjectAndItsItems) {
  IDispatch* pFirst = new HostObject;
  IDispatch* pSecond = new HostObject;
  CMvbProjItem first, second;
  auto* pSite = new SelectionSite;
  {
    CMvbProject project(&host, u"P", 1);
    project.GetHostItem(pObject)->Release();
    first.GetHostItem(pFirst)->Release();
    second.GetHostItem(pSecond)->Release();
    project.GetItems().AddTail(&first);
    project.GetItems().AddTail(&second);
    project.SetSelectionSite(pSite);
    CMvbSelectionContainer* pSelection = project.GetSelectionObject();
    ASSERT_NE(pSelection, nullptr);
    EXPECT_EQ(project.GetSelectionObject(), pSelection);

    ULONG nCount = 0;
    EXPECT_EQ(pSelection->CountObjects(GETOBJS_ALL, &nCount), S_OK);
    EXPECT_EQ(nCount, 3u);
    EXPECT_EQ(pSelection->CountObjects(GETOBJS_SELECTED, &nCount), S_OK);
    EXPECT_EQ(nCount, 1u) << "nothing selected: the project";
    EXPECT_EQ(pSelection->CountObjects(3, &nCount), E_FAIL);

    IUnknown* given[] = {pSecond, pFirst, pSecond};
    ASSERT_EQ(pSelection->SelectObjects(2, given, 0), S_OK);
    EXPECT_FALSE(project.IsSelected());
    EXPECT_TRUE(first.IsSelected());
    EXPECT_TRUE(second.IsSelected());
    EXPECT_EQ(pSite->nChanges, 1);
    EXPECT_EQ(pSite->pLast, pSelection);
    ASSERT_EQ(pSelection->SelectObjects(1, given, 0), S_OK);
    EXPECT_FALSE(first.IsSelected());
    EXPECT_EQ(pSelection->CountObjects(GETOBJS_SELECTED, &nCount), S_OK);
    EXPECT_EQ(nCount, 1u);

    IUnknown* objects[3] = {};
    ASSERT_EQ(pSelection->GetObjects(GETOBJS_SELECTED, 3, objects), S_OK);
    EXPECT_EQ(objects[0], pSecond);
    EXPECT_EQ(objects[1], pObject) << "room left: the project after the selection";
    EXPECT_EQ(objects[2], nullptr);
    for (IUnknown*& p : objects) vyn::SafeRelease(p);
    ASSERT_EQ(pSelection->GetObjects(GETOBJS_ALL, 2, objects), S_OK);
    EXPECT_EQ(objects[0], pObject);
    EXPECT_EQ(objects[1], pFirst);
    EXPECT_EQ(objects[2], nullptr) << "no more than asked for";
    for (IUnknown*& p : objects) vyn::SafeRelease(p);
    EXPECT_EQ(pSelection->GetObjects(4, 3, objects), E_FAIL);

    ITypeInfo* pTypeInfo = nullptr;
    EXPECT_EQ(pSelection->GetClassInfo(&pTypeInfo), E_FAIL) << "the project has no engine object";
    project.GetItems().RemoveAll();
  }
  EXPECT_EQ(pSite->pLast, nullptr) << "the container tells its site the selection is empty when it goes";
  EXPECT_EQ(pSite->Release(), 0u);
  pFirst->Release();
  pSecond->Release();
}

TEST_F(MvbHostItems, TheSelectionContainerShowsTheProjectsEngineObjectsAfterItsItems) {
  IDispatch* pItemObject = new HostObject;
  IDispatch* pEngineObject = new HostObject;
  CMvbProjItem item;
  CMvbObjectId object;
  {
    CMvbProject project(&host, u"P", 1);
    project.GetHostItem(pObject)->Release();
    item.GetHostItem(pItemObject)->Release();
    project.GetItems().AddTail(&item);
    object.SetInterface(0, pEngineObject);
    object.SetOwner(&project);
    CMvbSelectionContainer* pSelection = project.GetSelectionObject();
    ASSERT_NE(pSelection, nullptr);
    IDispatch* pProjectDispatch = nullptr;
    ASSERT_EQ(pSelection->GetProjectDispatch(&pProjectDispatch), S_OK);
    EXPECT_EQ(pProjectDispatch, pObject);
    pProjectDispatch->Release();

    ULONG nCount = 0;
    EXPECT_EQ(pSelection->CountObjects(GETOBJS_ALL, &nCount), S_OK);
    EXPECT_EQ(nCount, 3u);
    IUnknown* objects[3] = {};
    ASSERT_EQ(pSelection->GetObjects(GETOBJS_ALL, 3, objects), S_OK);
    EXPECT_EQ(objects[0], pObject);
    EXPECT_EQ(objects[1], pItemObject);
    EXPECT_EQ(objects[2], pEngineObject);
    for (IUnknown*& p : objects) vyn::SafeRelease(p);

    IUnknown* given[] = {pEngineObject};
    ASSERT_EQ(pSelection->SelectObjects(1, given, 0), S_OK);
    EXPECT_TRUE(object.IsSelected());
    EXPECT_FALSE(item.IsSelected());
    EXPECT_EQ(pSelection->CountObjects(GETOBJS_SELECTED, &nCount), S_OK);
    EXPECT_EQ(nCount, 1u);
    ASSERT_EQ(pSelection->GetObjects(GETOBJS_SELECTED, 1, objects), S_OK);
    EXPECT_EQ(objects[0], pEngineObject) << "the selected object, and no room for the project";
    vyn::SafeRelease(objects[0]);
    project.GetItems().RemoveAll();
  }
  object.SetInterface(0, nullptr);
  pItemObject->Release();
  EXPECT_EQ(pEngineObject->Release(), 0u);
}

TEST_F(MvbHostItems, SelectingWithActivationActivatesTheHostsMainWindowFirst) {
  HWND hMain = ::CreateWindowEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  HWND hOther = ::CreateWindowEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  {
    CMvbMfcAppHost windowHost(nullptr, 0, hMain);
    CMvbProject project(&windowHost, u"P", 1);
    CMvbSelectionContainer* pSelection = project.GetSelectionObject();
    ASSERT_NE(pSelection, nullptr);
    IDispatch* pProjectDispatch = pObject;
    EXPECT_EQ(pSelection->GetProjectDispatch(&pProjectDispatch), E_FAIL) << "the project has no host item";
    EXPECT_EQ(pProjectDispatch, nullptr);
    ::SetActiveWindow(hOther);
    ASSERT_EQ(pSelection->SelectObjects(0, nullptr, 0), S_OK);
    EXPECT_EQ(::GetActiveWindow(), hOther);
    ASSERT_EQ(pSelection->SelectObjects(0, nullptr, SELOBJS_ACTIVATE_WINDOW), S_OK);
    EXPECT_EQ(::GetActiveWindow(), hMain);
  }
  ::DestroyWindow(hOther);
  ::DestroyWindow(hMain);
}

TEST_F(MvbHostItems, AContainerThatOutlivesItsProjectAnswersWithoutProject) {
  CMvbSelectionContainer* pSelection = nullptr;
  {
    CMvbProject project(&host, u"P", 1);
    pSelection = project.GetSelectionObject();
    ASSERT_NE(pSelection, nullptr);
    pSelection->AddRef();
  }
  ULONG nCount = 0;
  EXPECT_EQ(pSelection->CountObjects(GETOBJS_ALL, &nCount), E_FAIL);
  EXPECT_EQ(pSelection->SelectObjects(0, nullptr, 0), E_FAIL);
  EXPECT_EQ(pSelection->Release(), 0u);
  EXPECT_EQ(CMvbProjItem().GetSelectionObject(), nullptr) << "an item of no project has no selection";
}

TEST_F(MvbHostItems, EngineObjectsAreRemovedOneByOneOrAllThroughTheirOwnersEngineProject) {
  auto project = std::make_unique<CMvbProject>(&host, u"P", 1);
  CMvbObjectId first, second, orphan;
  EXPECT_EQ(orphan.MarkRemoved(), E_FAIL);
  EXPECT_EQ(CMvbObjectId::RemoveAll(nullptr), E_FAIL);
  first.SetOwner(project.get());
  second.SetOwner(project.get());
  EXPECT_EQ(first.MarkRemoved(), E_FAIL) << "no engine project";
  EXPECT_EQ(CMvbObjectId::RemoveAll(project.get()), E_FAIL);
  EXPECT_FALSE(first.IsRemoved());

  project->SetEngineProject(&engine);
  first.SetInterface(0, pObject);
  first.ConnectDispatch(pObject);
  second.SetInterface(4, pObject);
  const ULONG nHeld = pObject->AddRef() - 1;
  pObject->Release();
  EXPECT_EQ(first.MarkRemoved(), S_OK);
  EXPECT_TRUE(first.IsRemoved());
  EXPECT_EQ(first.GetInterface(0), nullptr);
  EXPECT_EQ(first.GetInterface(1), nullptr);
  EXPECT_EQ(CMvbObjectId::RemoveAll(project.get()), S_OK);
  EXPECT_TRUE(second.IsRemoved());
  EXPECT_EQ(second.GetInterface(4), nullptr);
  EXPECT_EQ(pObject->AddRef() - 1, nHeld - 3) << "every interface an object held is released";
  pObject->Release();
  EXPECT_EQ(engine.removedNumbers, (std::vector<LONG>{static_cast<LONG>(first.GetNumber()), -1}));

  project.reset();
  EXPECT_EQ(second.GetOwner(), nullptr) << "a project that goes leaves its objects without owner";
  EXPECT_EQ(second.MarkRemoved(), E_FAIL);
}

TEST_F(MvbHostItems, AnItemFiresNoEventWhileItsHostItemBelongsToAProject) {
  CMvbProject project(&host, u"P", 1);
  ASSERT_EQ(project.InitEvents(nullptr, IID_IGlobal), S_OK);
  IConnectionPoint* pPoint = nullptr;
  ASSERT_EQ(project.GetEventPoints()->FindConnectionPoint(IID_IGlobal, &pPoint), S_OK);
  auto* pSink = new FailingSink;
  pSink->scode = E_FAIL;
  DWORD dwCookie = 0;
  ASSERT_EQ(pPoint->Advise(pSink, &dwCookie), S_OK);
  EXPECT_EQ(project.FireEvent(1, nullptr, 0, nullptr), DISP_E_EXCEPTION) << "without host item: the sinks";

  project.GetHostItem(pObject)->Release();
  EXPECT_EQ(project.FireEvent(1, nullptr, 0, nullptr), S_OK);
  project.FindHostItem()->Mark();
  EXPECT_EQ(project.FireEvent(1, nullptr, 0, nullptr), DISP_E_EXCEPTION) << "a marked host item has no project";
  pPoint->Unadvise(dwCookie);
  pPoint->Release();
  pSink->Release();
}

TEST_F(MvbHostItems, TheHostTellsItsMessageHookOfAcceleratorsAndOfTheEnginesErrorCode) {
  CMvbMfcProject project(&host, nullptr);
  project.EnableAccelerators(FALSE);
  EXPECT_TRUE(host.AreAcceleratorsEnabled()) << "nothing without a hook";
  MessageHook hook;
  ErrorSource source;
  host.SetMessageHook(&hook);
  project.EnableAccelerators(FALSE);
  EXPECT_FALSE(host.AreAcceleratorsEnabled());
  host.EnableAccelerators(TRUE);
  EXPECT_EQ(hook.enables, (std::vector<BOOL>{FALSE, TRUE}));
  EXPECT_TRUE(host.AreAcceleratorsEnabled());

  host.NotifyEngineError();
  host.SetErrorSource(&source);
  source.scode = E_FAIL;
  host.NotifyEngineError();
  EXPECT_EQ(hook.nEngineErrors, 0);
  source.scode = kMvbEngineErrorCode;
  host.NotifyEngineError();
  EXPECT_EQ(hook.nEngineErrors, 1);

  // An event that a sink fails with the engine's error code.
  ASSERT_EQ(project.InitEvents(nullptr, IID_IGlobal), S_OK);
  IConnectionPoint* pPoint = nullptr;
  ASSERT_EQ(project.GetEventPoints()->FindConnectionPoint(IID_IGlobal, &pPoint), S_OK);
  auto* pSink = new FailingSink;
  DWORD dwCookie = 0;
  ASSERT_EQ(pPoint->Advise(pSink, &dwCookie), S_OK);
  EXPECT_EQ(project.FireEvent(1, nullptr, 0, nullptr), DISP_E_EXCEPTION);
  EXPECT_EQ(hook.nEngineErrors, 2);
  pSink->scode = E_FAIL;
  EXPECT_EQ(project.FireEvent(1, nullptr, 0, nullptr), DISP_E_EXCEPTION);
  EXPECT_EQ(hook.nEngineErrors, 2) << "another exception is not the engine's";
  pPoint->Unadvise(dwCookie);
  pPoint->Release();
  pSink->Release();
  host.SetMessageHook(nullptr);
  host.SetErrorSource(nullptr);
}
