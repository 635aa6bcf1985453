// The screen-type registry: names from the language library, refused records, replacement.
#include <gtest/gtest.h>

#include "vynor/MainFrame/BildTypMap.h"

namespace {

// CreateNothing and CreateOther behave alike. The tests only compare their addresses, to tell
// which record is registered.
CBildView* CreateNothing(CWnd*, const TemplateRecord&, CProjekt*, CFktBase*) { return nullptr; }
CBildView* CreateOther(CWnd*, const TemplateRecord&, CProjekt*, CFktBase*) { return nullptr; }

// The record is allocated here and handed to Register as a raw pointer. The tests do not touch it
// again except through the map.
CBildTypInfo* Record(LPCWSTR pszName, BildTypCreateFunc pfnCreate, HMODULE hModule = nullptr) {
  auto* pInfo = new CBildTypInfo;
  pInfo->m_strName = pszName;
  pInfo->m_pfnCreate = pfnCreate;
  pInfo->m_hResourceModule = hModule;
  return pInfo;
}

TEST(BildTypMap, RegisteredTypesTakeTheirDisplayNameFromTheLanguageLibrary) {
  CBildTypMap map;
  // An empty given name is filled in from the language library, while a given one is kept, as with
  // type 5. A record needs both a name and a creation function: type 7 lacks the first, types 13
  // and 40 the second.
  const struct {
    WORD wType;
    const char16_t* pszGiven;
    BildTypCreateFunc pfnCreate;
    const char16_t* pszName;  // null: not registered
  } cases[] = {
      {0, u"", &CreateNothing, u"Standard"},
      {14, u"", &CreateNothing, u"HTML"},
      {15, u"", &CreateNothing, u"Keyboard"},
      {16, u"", &CreateNothing, u"Vidadurozo & Dezidovu Duzaruvuv"},
      {5, u"Own name", &CreateNothing, u"Own name"},
      {7, u"", &CreateNothing, nullptr},     // no text 20767
      {13, u"", nullptr, nullptr},           // no creation function
      {40, u"Named", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    map.Register(c.wType, Record(c.pszGiven, c.pfnCreate));
    const CBildTypInfo* pInfo = map.Lookup(c.wType);
    if (!c.pszName) {
      EXPECT_EQ(pInfo, nullptr) << c.wType;
      EXPECT_EQ(map.GetCreateFunc(c.wType), nullptr);
      continue;
    }
    ASSERT_NE(pInfo, nullptr) << c.wType;
    EXPECT_EQ(std::u16string(pInfo->m_strName.GetString()), c.pszName);
    EXPECT_EQ(pInfo->m_dwEnabled, 1u);
    EXPECT_EQ(map.GetReserved1(c.wType), 0u);
    EXPECT_EQ(map.GetReserved2(c.wType), 0u);
  }
  // Of the eight records, those of the types 0, 14, 15, 16 and 5 were accepted.
  EXPECT_EQ(map.GetCount(), 5u);
}

TEST(BildTypMap, ANewRecordReplacesTheOldAndUnregisteredTypesAnswerZero) {
  CBildTypMap map;
  // An invented handle that is only stored and compared, never used to load anything.
  const HMODULE hModule = reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(0x12340000));
  map.Register(2, Record(u"", &CreateNothing));
  map.Register(2, Record(u"", &CreateOther, hModule));
  // Registering type 2 twice leaves one entry, and the function and the module both come from the
  // second record.
  EXPECT_EQ(map.GetCount(), 1u);
  EXPECT_EQ(map.GetCreateFunc(2), &CreateOther);
  EXPECT_EQ(map.GetResourceModule(2), hModule);
  EXPECT_EQ(std::u16string(map.Lookup(2)->m_strName.GetString()), u"Alarm Message list");
  // A refused record leaves the one registered in place.
  map.Register(2, Record(u"", nullptr));
  EXPECT_EQ(map.GetCreateFunc(2), &CreateOther);
  // Type 3 was never registered, so each query has to answer null instead of reaching into a
  // record.
  EXPECT_EQ(map.Lookup(3), nullptr);
  EXPECT_EQ(map.GetFilterClass(3), nullptr);
  EXPECT_EQ(map.GetResourceModule(3), nullptr);
}

}  // namespace
