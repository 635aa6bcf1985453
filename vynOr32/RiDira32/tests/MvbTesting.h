// The macro host in tests: its registration step replaced, so that a host is made without the
// program file and without touching the registry.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com_dispatch.h"
#include "vynor/RiDira32/MvbCompanions.h"
#include "vynor/RiDira32/MvbGlobal.h"
#include "vynor/RiDira32/MvbHost.h"

namespace ridira_test {

// The record's registration step replaced for a test: it counts its calls and loads a type
// library that describes IGlobal, or fails as a missing program file does; the record's own
// step and library come back afterwards.
class FakeRegistration {
 public:
  explicit FakeRegistration(bool bLoads = true) : m_saved(MvbGetAppInfo()) {
    s_nCalls = 0;
    MvbGetAppInfo().pTypeLib = nullptr;
    MvbGetAppInfo().pfnEnsureRegistered = bLoads ? &Register : &Fail;
  }
  ~FakeRegistration() {
    if (MvbGetAppInfo().pTypeLib != nullptr) MvbGetAppInfo().pTypeLib->Release();
    MvbGetAppInfo() = m_saved;
  }
  FakeRegistration(const FakeRegistration&) = delete;
  FakeRegistration& operator=(const FakeRegistration&) = delete;

  static inline int s_nCalls = 0;

 private:
  static HRESULT Register(ITypeLib** ppTypeLib) {
    ++s_nCalls;
    static const vyn::DispInterface global(IID_IGlobal, u"IGlobal", {});
    static const vyn::TypeLibDesc desc{MvbGetAppInfo().libId, u"vynOr", u"", 1, 0, 0, {&global}, {}};
    return *ppTypeLib == nullptr ? vyn::CreateTypeLib(desc, ppTypeLib) : S_OK;
  }
  static HRESULT Fail(ITypeLib**) {
    ++s_nCalls;
    return STG_E_FILENOTFOUND;
  }

  MvbAppInfo m_saved;
};

// An engine item that counts its references.
class FakeEngineItem : public IMvbEngineItem {
 public:
  ULONG AddRef() override { return ++nRefs; }
  ULONG Release() override { return --nRefs; }
  HRESULT SetName(LPCWSTR) override { return S_OK; }

  ULONG nRefs = 1;
};

// An engine project that records what the companion asks of it; the items it makes are its
// own engine item, handed out counted.
// The engine project's components: which were removed.
class FakeComponents : public IMvbEngineComponents {
 public:
  ULONG Release() override { return 0; }
  HRESULT Remove(DWORD dwComponent) override {
    removed.push_back(dwComponent);
    return S_OK;
  }
  std::vector<DWORD> removed;
};

class FakeEngineProject : public IMvbEngineProject {
 public:
  ULONG AddRef() override { return ++nRefs; }
  ULONG Release() override { return --nRefs; }
  HRESULT SetName(LPCWSTR pszName) override {
    name = pszName != nullptr ? pszName : u"";
    return S_OK;
  }
  HRESULT Close() override {
    ++nCloses;
    return S_OK;
  }
  HRESULT SaveInto(IStorage*) override {
    ++nSaves;
    return S_OK;
  }
  HRESULT SaveWithFlag(DWORD dwFlag) override {
    dwSavedFlag = dwFlag;
    return S_OK;
  }
  BOOL IsReady() override { return bReady; }
  HRESULT Reset(DWORD) override {
    ++nResets;
    return S_OK;
  }
  HRESULT CreateItem(CMvbItemInfo* pItemInfo, IMvbEngineItem** ppItem) override {
    pLastItemInfo = pItemInfo;
    return HandOutItem(ppItem);
  }
  HRESULT CreateItemOf(IDispatch* pDispatch, IMvbEngineItem** ppItem) override {
    pLastDispatch = pDispatch;
    return HandOutItem(ppItem);
  }
  HRESULT GetComponents(IMvbEngineComponents** ppComponents) override {
    *ppComponents = &components;
    return S_OK;
  }
  HRESULT RemoveObjects(LONG nNumber) override {
    removedNumbers.push_back(nNumber);
    return S_OK;
  }

  ULONG nRefs = 1;
  std::u16string name;
  int nCloses = 0, nSaves = 0, nResets = 0, nItemsMade = 0;
  DWORD dwSavedFlag = 0;
  BOOL bReady = FALSE;
  HRESULT hrCreateItem = S_OK;
  CMvbItemInfo* pLastItemInfo = nullptr;
  IDispatch* pLastDispatch = nullptr;
  FakeEngineItem item;
  std::vector<LONG> removedNumbers;
  FakeComponents components;

 private:
  HRESULT HandOutItem(IMvbEngineItem** ppItem) {
    if (FAILED(hrCreateItem)) return hrCreateItem;
    ++nItemsMade;
    item.AddRef();
    *ppItem = &item;
    return S_OK;
  }
};

}  // namespace ridira_test
