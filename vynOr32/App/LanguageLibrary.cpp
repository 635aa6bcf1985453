/*
 * Reads the configured LANGUAGE word, with ENGLISH as the default, and turns it either into the
 * name of a language library to load or into a language number.
 */
#include "vynor/App/LanguageLibrary.h"

#include "qvtools/QV_Library.h"
#include "vynor/App/Vynor.h"

namespace {

// The index is the language number, so the order must stay: GERMAN is 0, ENGLISH 1, CZECH 8.
constexpr const char16_t* kLanguageWords[] = {u"GERMAN",  u"ENGLISH", u"ITALIAN",  u"FRANCE", u"SPANISH",
                                              u"RUSSIAN", u"CHINESE", u"ROMANIAN", u"CZECH"};
constexpr char16_t kKindLetters[] = u"ZERP";
constexpr int kLanguageChars = 19;

CString ConfiguredLanguage(int nMaxChars) {
  CString language = CVynor::GetIniString(u"DEFAULT", u"LANGUAGE", u"ENGLISH");
  return language.GetLength() > nMaxChars ? language.Left(nMaxChars) : language;
}

}  // namespace

HINSTANCE LoadLanguageLibrary(int nKind) {
  if (nKind < 0 || nKind > 3) return nullptr;
  const CString language = ConfiguredLanguage(kLanguageChars);
  // The word only completes a file name in the program folder; a path would load any file.
  if (language.FindOneOf(u"\\/:") >= 0) return nullptr;
  // Kind 1 with the word German gives EGERMAN.
  CString name = CString(kKindLetters[nKind]) + language;
  name.MakeUpper();
  return c_qvtoolsLoadLibrary(name);
}

DWORD GetLanguageNumber() {
  CString language = ConfiguredLanguage(79);
  // Everything from the first dot on is dropped, so German.dll counts as GERMAN and gives 0.
  const int nDot = language.Find(u'.');
  if (nDot >= 0) language = language.Left(nDot);
  language.MakeUpper();
  for (DWORD n = 0; n < std::size(kLanguageWords); ++n)
    if (language == kLanguageWords[n]) return n;
  // An unknown word counts as ENGLISH.
  return 1;
}
