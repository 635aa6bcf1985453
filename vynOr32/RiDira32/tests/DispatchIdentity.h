// Checks that an automation object names its dispatch interface: its type information carries
// the interface id and QueryInterface of that id answers the same IDispatch.
#pragma once

#include <gtest/gtest.h>

#include "platform/framework.h"
#include "platform/oaidl.h"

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

}  // namespace ridira_test
