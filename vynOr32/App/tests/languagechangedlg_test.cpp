// The "Language change" dialog of the language change function: the function's texts in its
// boxes, the font lists offered, and what OK and Cancel leave in the function.
#include "vynor/App/LanguageChangeDlg.h"

#include <gtest/gtest.h>

#include <set>

#include "../../MainFrame/tests/DialogTesting.h"
#include "../../Projekt/tests/ProjektTesting.h"
#include "platform/ui.h"
#include "vynor/App/AppTexts.h"
#include "vynor/App/Schrift.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/vynFunctions/FktVerwaltung.h"

namespace {

using mainframe_test::Script;
using Field = CFktAppTextListe;

// Drives the function's modal dialog from a script step while RuntimeInput waits for it to close.
// The fixture gives the function six texts and sets a second project as the global one, whose font
// lists join those offered. A step reads the boxes into the test's locals, may enter new texts,
// and posts OK or Cancel; the locals and the function's fields are compared once RuntimeInput has
// returned.
class FontListProject {
 public:
  // CreateModules has to come first, since the font lists are fetched from the project afterwards.
  // DeleteAll then empties them, so the project offers exactly the names passed in.
  explicit FontListProject(std::initializer_list<const char16_t*> names) : m_projekt(u"LANG", nullptr, FALSE) {
    m_projekt.CreateModules();
    CSchriftlisten& lists = *m_projekt.GetSchriftlisten();
    lists.DeleteAll();
    for (const char16_t* pszName : names) {
      auto* pList = new CSchriften(&m_projekt);
      pList->SetName(pszName);
      lists.AddList(pszName, pList);
    }
  }
  CProjekt* Get() { return &m_projekt; }

 private:
  CProjekt m_projekt;
};

std::vector<CString> Items(HWND hDlg, int nId) {
  HWND hBox = ::GetDlgItem(hDlg, nId);
  std::vector<CString> items(::SendMessage(hBox, CB_GETCOUNT, 0, 0));
  for (std::size_t i = 0; i < items.size(); ++i) {
    // CB_GETLBTEXT is given no buffer length, so an entry must fit in MAX_PATH characters with its
    // terminating null.
    char16_t text[MAX_PATH] = {};
    ::SendMessage(hBox, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    items[i] = text;
  }
  return items;
}

CString Text(HWND hDlg, int nId) {
  char16_t text[MAX_PATH] = {};
  ::GetDlgItemText(hDlg, nId, text, MAX_PATH);
  return text;
}

class LanguageChangeDlgTest : public ::testing::Test {
 protected:
  LanguageChangeDlgTest() {
    // The order is that of the Field enumeration, because the loop uses the index as the field: 0
    // is FILE_NAME with EN.TXT, 2 is FILE_DIRECTORY with \en.
    const char16_t* values[] = {u"EN.TXT", u"Large", u"\\en", u"\\media_en", u"\\help_en", u"\\graphics_en"};
    for (int n = 0; n < Field::FIELDS; ++n) function.Set(static_cast<Field::Field>(n), values[n]);
    CProjektListe::Get().SetGlobalProjekt(global.Get());
  }
  // Runs before the members are destroyed, so the project list no longer points at the fixture's
  // global project when that goes.
  ~LanguageChangeDlgTest() override { CProjektListe::Get().SetGlobalProjekt(m_pSavedGlobal); }

  projekt_test::Display m_display;
  // Initialised before the constructor body replaces the global project, so it holds the earlier
  // one.
  CProjekt* m_pSavedGlobal = CProjektListe::Get().GetGlobalProjekt();
  FontListProject projekt{u"Large", u"Small"};
  // "Small" is in both projects on purpose: two lists and two lists give three entries, not four.
  FontListProject global{u"Small", u"Global"};
  CFktAppTextListe function{projekt.Get()};
};

TEST_F(LanguageChangeDlgTest, TheBoxesShowTheFunctionsTextsAndOkHandsTheEnteredOnesToIt) {
  CString paramText;
  function.GetParamText(paramText);
  ASSERT_EQ(paramText, CString(u"EN.TXT - Large"));
  std::vector<CString> fonts, lists, graphics;
  CString fileName, fontList, help, caption;
  BOOL bBrowseEnabled = TRUE;
  // Has to exist before RuntimeInput is called, as the step works on the dialog which that call
  // opens.
  Script script({[&] {
    HWND hDlg = ::GetActiveWindow();
    char16_t text[64] = {};
    ::GetWindowText(hDlg, text, 64);
    caption = text;
    fonts = Items(hDlg, IDC_LANGUAGE_FONT_LIST);
    lists = Items(hDlg, IDC_LANGUAGE_LISTS);
    graphics = Items(hDlg, IDC_LANGUAGE_GRAPHICS);
    fileName = Text(hDlg, IDC_LANGUAGE_FILE);
    fontList = Text(hDlg, IDC_LANGUAGE_FONT_LIST);
    help = Text(hDlg, IDC_LANGUAGE_HELP);
    bBrowseEnabled = ::IsWindowEnabled(::GetDlgItem(hDlg, IDC_LANGUAGE_FILE_BROWSE));
    ::SetDlgItemText(hDlg, IDC_LANGUAGE_FILE, u"DE.TXT");
    ::SetDlgItemText(hDlg, IDC_LANGUAGE_FONT_LIST, u"Global");
    ::SetDlgItemText(hDlg, IDC_LANGUAGE_LISTS, u"\\de");
    ::SetDlgItemText(hDlg, IDC_LANGUAGE_MEDIA, u"");
    ::SetDlgItemText(hDlg, IDC_LANGUAGE_HELP, u"\\help_de");
    ::SetDlgItemText(hDlg, IDC_LANGUAGE_GRAPHICS, u"\\graphics_de");
    ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
  }});
  EXPECT_TRUE(function.RuntimeInput(nullptr, 0));
  EXPECT_EQ(caption, CString(u"Language change"));
  // The project's lists first (in any order), then the global project's that it lacks.
  ASSERT_EQ(fonts.size(), 3u);
  EXPECT_EQ(std::set<CString>(fonts.begin(), fonts.begin() + 2), (std::set<CString>{u"Large", u"Small"}));
  EXPECT_EQ(fonts[2], CString(u"Global"));
  EXPECT_EQ(lists, std::vector<CString>{CString()});
  EXPECT_EQ(graphics, std::vector<CString>{CString()});
  EXPECT_EQ(fileName, CString(u"EN.TXT"));
  EXPECT_EQ(fontList, CString(u"Large"));
  EXPECT_EQ(help, CString(u"\\help_en"));
  EXPECT_FALSE(bBrowseEnabled);

  // Same field order as in the fixture. The empty fourth text shows that a cleared box replaces
  // \media_en instead of leaving it.
  const char16_t* entered[] = {u"DE.TXT", u"Global", u"\\de", u"", u"\\help_de", u"\\graphics_de"};
  for (int n = 0; n < Field::FIELDS; ++n)
    EXPECT_EQ(function.Get(static_cast<Field::Field>(n)), CString(entered[n])) << n;
  function.GetParamText(paramText);
  EXPECT_EQ(paramText, CString(u"DE.TXT - Global"));
}

TEST_F(LanguageChangeDlgTest, CancelLeavesTheFunctionAsItWas) {
  Script script({[&] {
    HWND hDlg = ::GetActiveWindow();
    ::SetDlgItemText(hDlg, IDC_LANGUAGE_FILE, u"DE.TXT");
    ::SetDlgItemText(hDlg, IDC_LANGUAGE_LISTS, u"\\de");
    ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
  }});
  EXPECT_FALSE(function.RuntimeInput(nullptr, 0));
  EXPECT_EQ(function.Get(Field::FILE_NAME), CString(u"EN.TXT"));
  EXPECT_EQ(function.Get(Field::FILE_DIRECTORY), CString(u"\\en"));
}

TEST_F(LanguageChangeDlgTest, WithoutAGlobalProjectOnlyTheProjectsListsAreOffered) {
  // Takes away the global project set by the fixture; the destructor still restores the saved one.
  CProjektListe::Get().SetGlobalProjekt(nullptr);
  std::vector<CString> fonts;
  Script script({[&] {
    HWND hDlg = ::GetActiveWindow();
    fonts = Items(hDlg, IDC_LANGUAGE_FONT_LIST);
    ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
  }});
  EXPECT_FALSE(function.RuntimeInput(nullptr, 0));
  EXPECT_EQ(std::set<CString>(fonts.begin(), fonts.end()), (std::set<CString>{u"Large", u"Small"}));
  // The set above would hide a repeated name, so the count is checked as well.
  EXPECT_EQ(fonts.size(), 2u);
}

}  // namespace
