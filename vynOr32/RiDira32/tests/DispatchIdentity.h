// Checks that an automation object names its dispatch interface: its type information carries
// the interface id and QueryInterface of that id answers the same IDispatch.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/framework.h"
#include "platform/oaidl.h"
#include "platform/text.h"
#include "vynor/RiDira32/VynorTypeLib.h"

namespace ridira_test {

inline void ExpectDispatchInterface(IDispatch* pDispatch, const IID& iid, const char* what) {
  ASSERT_NE(pDispatch, nullptr) << what;
  UINT nCount = 0;
  ASSERT_EQ(pDispatch->GetTypeInfoCount(&nCount), S_OK) << what;
  EXPECT_EQ(nCount, 1u) << what;
  ITypeInfo* pInfo = nullptr;
  ASSERT_EQ(pDispatch->GetTypeInfo(0, 0, &pInfo), S_OK) << what;
  TYPEATTR* pAttr = nullptr;
  ASSERT_EQ(pInfo->GetTypeAttr(&pAttr), S_OK) << what;
  EXPECT_TRUE(pAttr->guid == iid) << what;
  pInfo->ReleaseTypeAttr(pAttr);
  pInfo->Release();
  IUnknown* pAnswered = nullptr;
  ASSERT_EQ(pDispatch->QueryInterface(iid, reinterpret_cast<void**>(&pAnswered)), S_OK) << what;
  EXPECT_EQ(pAnswered, pDispatch) << what;
  pAnswered->Release();
}

// The members' DISPIDs by name, functions and variables, of a type information.
inline std::map<std::u16string, MEMBERID> DispIdsOf(ITypeInfo* pInfo) {
  std::map<std::u16string, MEMBERID> ids;
  TYPEATTR* pAttr = nullptr;
  if (pInfo->GetTypeAttr(&pAttr) != S_OK) return ids;
  const auto add = [&](MEMBERID memid) {
    BSTR name = nullptr;
    if (pInfo->GetDocumentation(memid, &name, nullptr, nullptr, nullptr) == S_OK && name != nullptr)
      ids.emplace(name, memid);
    SysFreeString(name);
  };
  for (UINT i = 0; i < pAttr->cFuncs; ++i) {
    FUNCDESC* pFunc = nullptr;
    if (pInfo->GetFuncDesc(i, &pFunc) != S_OK) continue;
    add(pFunc->memid);
    pInfo->ReleaseFuncDesc(pFunc);
  }
  for (UINT i = 0; i < pAttr->cVars; ++i) {
    VARDESC* pVar = nullptr;
    if (pInfo->GetVarDesc(i, &pVar) != S_OK) continue;
    add(pVar->memid);
    pInfo->ReleaseVarDesc(pVar);
  }
  pInfo->ReleaseTypeAttr(pAttr);
  return ids;
}

// Checks that the object answers the runtime's type library: every member it serves that its
// interface in the library declares has the library's DISPID.
inline void ExpectLibraryDispIds(IDispatch* pDispatch, const char* what) {
  ITypeInfo* pOwn = nullptr;
  ASSERT_EQ(pDispatch->GetTypeInfo(0, 0, &pOwn), S_OK) << what;
  TYPEATTR* pAttr = nullptr;
  ASSERT_EQ(pOwn->GetTypeAttr(&pAttr), S_OK) << what;
  const IID iid = pAttr->guid;
  pOwn->ReleaseTypeAttr(pAttr);
  ITypeLib* pLib = nullptr;
  ASSERT_EQ(vyn::CreateTypeLib(VynorTypeLibrary(), &pLib), S_OK);
  ITypeInfo* pDeclared = nullptr;
  ASSERT_EQ(pLib->GetTypeInfoOfGuid(iid, &pDeclared), S_OK) << what;
  const std::map<std::u16string, MEMBERID> declared = DispIdsOf(pDeclared);
  int nShared = 0;
  for (const auto& [name, memid] : DispIdsOf(pOwn)) {
    const auto found = declared.find(name);
    if (found == declared.end()) continue;
    ++nShared;
    EXPECT_EQ(memid, found->second) << what << "." << vyn::Utf16ToUtf8(name);
  }
  EXPECT_GT(nShared, 0) << what;
  pDeclared->Release();
  pLib->Release();
  pOwn->Release();
}

}  // namespace ridira_test
