// The language setting: the library it names and the language number.
#include <gtest/gtest.h>

#include "AppTesting.h"
#include "platform/kernel.h"
#include "platform/text.h"
#include "vynor/App/LanguageLibrary.h"
#include "vynor/App/Vynor.h"

namespace {

// Writes one value after another under LANGUAGE and reads back the number and the library each
// time. The two results are checked apart because they can differ: KLINGON and the two path forms
// give number 1, as ENGLISH does, yet load nothing.
TEST(LanguageLibrary, TheLanguageWordGivesItsNumberAndTheLibraryOfItsKind) {
  const struct {
    const char16_t* pszValue;  // null: no LANGUAGE key
    DWORD dwNumber;
    bool bRuntimeLibrary;  // RENGLICE.so is the one delivered
  } cases[] = {
      {nullptr, 1, true},       {u"ENGLISH", 1, true}, {u"english", 1, true},  {u"english.dll", 1, true},
      {u"german", 0, false},    {u"CZECH", 8, false},  {u"ROMANIAN", 7, false}, {u"KLINGON", 1, false},
      {u"..\\ENGLISH", 1, false}, {u"/tmp/ENGLISH", 1, false},
  };
  app_test::ProgramSettings settings("[DEFAULT]\r\n");
  for (const auto& c : cases) {
    CVynor::WriteIniString(u"DEFAULT", u"LANGUAGE", c.pszValue);
    EXPECT_EQ(GetLanguageNumber(), c.dwNumber) << (c.pszValue ? vyn::Utf16ToUtf8(c.pszValue) : "none");
    HINSTANCE hLib = LoadLanguageLibrary(2);
    EXPECT_EQ(hLib != nullptr, c.bRuntimeLibrary) << (c.pszValue ? vyn::Utf16ToUtf8(c.pszValue) : "none");
    // Gives back this round's handle before the next value is written, so the loop holds no
    // library from one row to the next.
    if (hLib) FreeLibrary(hLib);
  }
  EXPECT_EQ(LoadLanguageLibrary(4), nullptr);
  EXPECT_EQ(LoadLanguageLibrary(-1), nullptr);
}

}  // namespace
