// The table's start-up services: the class registration, the recipe group manager's screen
// type, the status bits' list text and the exported time stamp.
#include "vynor/XtWinLib/hxstartup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <string>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "platform/afx_resource.h"
#include "platform/ui.h"
#include "vynor/XtWinLib/hxwin.h"

namespace {

// Both creators return null, so their addresses serve merely as markers: the test compares
// m_pfnCreate with them to see which registration the map holds.
CBildView* FirstCreate(CWnd*, const TemplateRecord&, CProjekt*, CFktBase*) { return nullptr; }
CBildView* SecondCreate(CWnd*, const TemplateRecord&, CProjekt*, CFktBase*) { return nullptr; }

// The application's registry for one test, with the language library that names the types.
class AppRegistry {
 public:
  // The former map and resource handle are saved before either is replaced, so the destructor can
  // put them back. EXPECT is used because a fatal assertion returns from its function, which a
  // constructor does not allow.
  AppRegistry() : m_before(GetAppBildTypMap()), m_resources(AfxGetResourceHandle()) {
    m_language = LoadLibrary(u"RENGLICE.DLL");
    EXPECT_NE(m_language, nullptr);
    if (m_language) AfxSetResourceHandle(m_language);
    SetAppBildTypMap(&map);
  }
  // The former map goes back before the member map dies, and the resource handle before the
  // library it names is freed. Otherwise the application would hold a dangling pointer and a stale
  // handle.
  ~AppRegistry() {
    SetAppBildTypMap(m_before);
    AfxSetResourceHandle(m_resources);
    if (m_language) FreeLibrary(m_language);
  }
  AppRegistry(const AppRegistry&) = delete;
  AppRegistry& operator=(const AppRegistry&) = delete;
  CBildTypMap map;

 private:
  CBildTypMap* m_before;
  HINSTANCE m_resources;
  HMODULE m_language = nullptr;
};

TEST(HXTblStartup, TheRecipeScreenTypeIsRegisteredUnderItsLanguageTextAndReplacedByALaterRecord) {
  {
    AppRegistry none;
    // This covers the case of an application without a map: the call still answers 0 and nothing
    // lands in the unused one. The block ends before the next registry is built, so that one saves
    // the former map and not this null.
    SetAppBildTypMap(nullptr);
    EXPECT_EQ(HXTblRegisterScreenType(&FirstCreate, RUNTIME_CLASS(CObject)), 0);
    EXPECT_EQ(none.map.GetCount(), 0u);
  }
  AppRegistry registry;
  EXPECT_EQ(HXTblRegisterScreenType(nullptr, RUNTIME_CLASS(CObject)), 0);
  EXPECT_EQ(registry.map.Lookup(kHXTblScreenType), nullptr);
  EXPECT_EQ(HXTblRegisterScreenType(&FirstCreate, RUNTIME_CLASS(CObject)), 0);
  EXPECT_EQ(HXTblRegisterScreenType(&SecondCreate, RUNTIME_CLASS(CCmdTarget)), 0);
  ASSERT_EQ(registry.map.GetCount(), 1u);
  // The literal 12 pins the key itself. With a count of 1 after two registrations, the second
  // record must have taken the place of the first.
  const CBildTypInfo* info = registry.map.Lookup(12);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(std::u16string(info->m_strName.GetString()), u"Recipegroup Manager");
  EXPECT_EQ(info->m_pfnCreate, &SecondCreate);
  EXPECT_EQ(info->m_pFilterClass, RUNTIME_CLASS(CCmdTarget));
  // The module recorded is the program's instance, although the language library is the current
  // resource handle during the call.
  EXPECT_EQ(info->m_hResourceModule, AfxGetInstanceHandle());
}

TEST(HXTblStartup, TheTableClassIsRegisteredOnceWithItsStyleAndItsInstanceWord) {
  HXTblRegister(GetModuleHandle(nullptr));
  HXTblRegister(GetModuleHandle(nullptr));
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(GetModuleHandle(nullptr), u"HXTbl", &wc));
  EXPECT_EQ(wc.style, static_cast<UINT>(CS_DBLCLKS | 0x4000));
  EXPECT_EQ(wc.lpfnWndProc, &HXTblWndProc);
  EXPECT_EQ(wc.cbClsExtra, 0);
  EXPECT_EQ(wc.cbWndExtra, 4);
  WNDCLASS std{};
  EXPECT_TRUE(GetClassInfo(GetModuleHandle(nullptr), u"HXStd", &std));
}

// The stem of the time between the two readings around the call.
TEST(HXTblStartup, TheTimeStampIsWrittenFromTheRecordsSecondWordOn) {
  // Found as callers outside find it.
  auto* exported = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_DEFAULT, "xt_xtwinlibUmwandeln"));
  // The lookup by plain name succeeds only if the function is exported without C++ name mangling;
  // equal addresses show that it is the linked function.
  ASSERT_EQ(exported, &xt_xtwinlibUmwandeln);
  BYTE record[40];
  // The 0xAA filling makes bytes the call leaves alone recognisable: 0 to 3 before the stamp and
  // 30 to 39 after its 26 bytes.
  std::memset(record, 0xAA, sizeof record);
  CString before, after;
  // Six fields of two digits give 12 characters; 7:08:09 ends the stem with 070809. Adding 0u
  // widens each WORD to the unsigned int that %02u reads.
  const auto stemNow = [](CString& stem) {
    SYSTEMTIME st{};
    GetSystemTime(&st);
    stem.Format(u"%02u%02u%02u%02u%02u%02u", st.wYear % 100u, st.wMonth + 0u, st.wDay + 0u, st.wHour + 0u,
                st.wMinute + 0u, st.wSecond + 0u);
  };
  stemNow(before);
  EXPECT_EQ(exported(record), 1);
  stemNow(after);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(record[i], 0xAA) << i;
  char16_t written[13];
  std::memcpy(written, record + 4, sizeof written);
  const std::u16string stem(written);
  ASSERT_EQ(stem.size(), 12u);
  // The second may change between the readings. Fixed-width digits from year down to second sort
  // in time order, so a stem between the two also passes.
  EXPECT_TRUE(stem == before.GetString() || stem == after.GetString() ||
              (stem > std::u16string(before.GetString()) && stem < std::u16string(after.GetString())))
      << std::string(stem.begin(), stem.end());
  for (std::size_t i = 4 + sizeof written; i < sizeof record; ++i) EXPECT_EQ(record[i], 0xAA) << i;
  EXPECT_EQ(xt_xtwinlibUmwandeln(nullptr), 0);
}

}  // namespace

namespace {

TEST(HXTblStartup, StatusBitsAreListedByTheirShortTextsAsFarAsTheyFit) {
  projekt_test::RTRoot root;
  auto projekt = root.Make(projekt_test::RTRoot::Demo());
  ASSERT_TRUE(projekt->ReadStatusTexts());
  const auto shortText = [&](int bit) {
    WCHAR text[64] = {};
    projekt->GetStatusBitText(text, 64, bit, FALSE);
    return std::u16string(text);
  };
  // These two texts are read from the project, so the expected lists follow its data. An empty one
  // would make the expectations meaningless, hence the assertions.
  const std::u16string first = shortText(0), twenty = shortText(20);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(twenty.empty());
  // low holds status bits 0 to 31 and high the ones above. maxLength counts characters including
  // the terminator, so "GI" fits in 3 but not in 2.
  struct Case {
    DWORD low, high;
    UINT maxLength;
    int withValues;
    std::u16string text;
  } const cases[] = {
      {0, 0, 100, TRUE, u""},
      {1u | (1u << 20), 0, 100, TRUE, first + u"=1," + twenty + u"=1"},
      {1u | (1u << 20), 0, 100, FALSE, first + u"," + twenty},
      {(1u << 17) | (1u << 18), 0, 100, TRUE, u"SPONT,INVALID"},  // no "=1" for these
      {(1u << 21) | (1u << 22) | (1u << 30), 0x3F | (1u << 8) | (1u << 9), 100, TRUE, u""},  // never listed
      {1u << 16, 0, 2, FALSE, u""},  // "GI" and its terminator need 3
      {1u << 16, 0, 3, FALSE, u"GI"},
      {(1u << 16) | (1u << 17), 0, 8, FALSE, u"GI"},  // the comma counts: "GI,SPONT" needs 9
      {(1u << 16) | (1u << 17), 0, 9, FALSE, u"GI,SPONT"},
      {1u << 8, 0, 100, TRUE, u"NET_SEL=1"},
  };
  for (const Case& c : cases) {
    WCHAR text[100];
    // Filling with x shows a missing terminator, also where the expected text is empty.
    std::fill(std::begin(text), std::end(text), u'x');
    StatusBitsToText(projekt.get(), c.low, c.high, c.maxLength, text, c.withValues);
    EXPECT_EQ(std::u16string(text), c.text) << c.low << " " << c.high << " " << c.maxLength;
  }
  // Without a project the buffer is still written: the x gives way to an empty string.
  WCHAR text[8] = u"x";
  StatusBitsToText(nullptr, 1, 0, 8, text, TRUE);
  EXPECT_EQ(text[0], 0);
}

}  // namespace
