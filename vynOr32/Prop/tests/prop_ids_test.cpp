// Every class of the runtime that describes its properties gives each entry an id of its own:
// entries are found by id, so a shared id finds the wrong entry. The classes are those of the
// runtime's class records that can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx_classlist.h"
#include "platform/text.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Prop/PropEntryBase.h"

namespace {

std::vector<const CRuntimeClass*> CreatableClasses() {
  std::vector<const CRuntimeClass*> classes;
  AfxDoForAllClasses(
      [](const CRuntimeClass* pClass, void* pList) {
        if (pClass->m_pfnCreateObject != nullptr) static_cast<std::vector<const CRuntimeClass*>*>(pList)->push_back(pClass);
      },
      &classes);
  return classes;
}

std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

TEST(PropIds, EveryPropertyClassGivesEachEntryAnIdOfItsOwn) {
  std::vector<std::string> described;
  for (const CRuntimeClass* pClass : CreatableClasses()) {
    std::unique_ptr<CObject> pObject(pClass->CreateObject());
    auto* pHolder = dynamic_cast<CPropBase*>(pObject.get());
    if (pHolder == nullptr || pHolder->GetPropStatic() == nullptr) continue;
    described.emplace_back(pClass->m_lpszClassName);
    const CPropEntryList* pEntries = pHolder->GetPropList();
    ASSERT_NE(pEntries, nullptr) << pClass->m_lpszClassName;
    std::map<DWORD, CString> names;
    for (POSITION pos = pEntries->GetHeadPosition(); pos != nullptr;) {
      const CPropEntryBase* pEntry = pEntries->GetNext(pos);
      const auto [it, bOwn] = names.emplace(pEntry->GetId(), pEntry->GetName());
      EXPECT_TRUE(bOwn) << pClass->m_lpszClassName << ": \"" << Utf8(pEntry->GetName()) << "\" has the id "
                        << pEntry->GetId() << " of \"" << Utf8(it->second) << "\"";
    }
  }
  EXPECT_NE(std::find(described.begin(), described.end(), "QV_CArchEditFilter"), described.end());
}

}  // namespace
