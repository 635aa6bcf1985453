// The project string table: its file, its lookups, its change check, and the project's
// translation of "@" texts through it.
#include "vynor/App/TextListe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "../../Projekt/tests/ProjektTesting.h"
#include "vynor/App/HelpViewer.h"
#include "vynor/App/QV_TranslateDlg.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektReload.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

using projekt_test::ProjektRoot;

// Writes string table files below a test root, loads them through CTextListe and compares what
// comes back from the table's own lookup, from the project's Translate and from the dialogs'
// TranslateString. The fixture cases write the file first and then install the table in the
// project "Plant"; one adds a second project as the global one. The reload cases use a runtime
// project instead and call CReloadContext before and after the table and folders are changed. The
// global project and the application kind are process-wide, so the cases that set them put them
// back.
constexpr char kLanguages[] = "/RT/FILES/vynor/custom/languages/";

struct TextListeTest : ::testing::Test {
  ProjektRoot root;
  // Declared after root because it is made from it: members are built in this order and destroyed
  // in reverse.
  ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);

  // The default name is the file a table with an empty name reads, so WriteTable(text) and
  // UseTable() belong together.
  void WriteTable(const std::string& content, const std::string& name = "VYNORSTR.TXT") {
    root.write("Plant" + std::string(kLanguages) + name, content);
  }
  // Hands a new table to the project in place of the one before. The returned pointer is for
  // queries only: no test deletes it, and after another UseTable it must not be used.
  CTextListe* UseTable(LPCWSTR pszName = u"") {
    auto* pTable = new CTextListe(plant.get(), pszName);
    plant->SetStringTable(pTable);
    return pTable;
  }
  // Runs while plant and root still exist, since the members are destroyed only after TearDown.
  void TearDown() override { plant->SetStringTable(nullptr); }
};

CString Lookup(const CTextListe& table, LPCWSTR pszKey) {
  CString translation = u"<none>";
  table.Lookup(pszKey, translation);
  return translation;
}

}  // namespace

TEST_F(TextListeTest, EachLineWithABarIsAnEntryWithoutItsLineEnd) {
  WriteTable(
      "Pumpe|Pump\r\n"
      "Ventil|Valve|open\r\n"
      "Leer|\r\n"
      "no bar here\r\n"
      "|keyless\n"
      "Pumpe|Pump 2\r\n"
      "Last|line");
  const CTextListe* pTable = UseTable();
  // The empty name given by UseTable has become the default file name.
  EXPECT_EQ(pTable->GetFileName(), CString(u"VYNORSTR.TXT"));
  EXPECT_EQ(Lookup(*pTable, u"Pumpe"), CString(u"Pump 2"));
  // Only the first bar separates key and translation; a later one belongs to the translation.
  EXPECT_EQ(Lookup(*pTable, u"Ventil"), CString(u"Valve|open"));
  EXPECT_EQ(Lookup(*pTable, u"Leer"), CString(u""));
  // A line that starts with the bar is stored under the empty key, and a bare \n ends a line as
  // well as \r\n does.
  EXPECT_EQ(Lookup(*pTable, u""), CString(u"keyless"));
  EXPECT_EQ(Lookup(*pTable, u"Last"), CString(u"line"));
  // Keys are compared with their case.
  EXPECT_EQ(Lookup(*pTable, u"pumpe"), CString(u"<none>"));
  // Seven lines give five entries: "no bar here" is skipped and the second "Pumpe" replaces the
  // first.
  EXPECT_EQ(pTable->GetCount(), 5);
}

TEST_F(TextListeTest, AUtf16FileIsReadToo) {
  std::string bytes = "\xFF\xFE";
  // Builds UTF-16 with the low byte first, matching the FF FE mark: 'P' becomes 50 00. The braces
  // make a string of two characters, the second being the zero byte.
  for (char c : std::string("Pumpe|Pump\r\n")) bytes += std::string{c, '\0'};
  WriteTable(bytes);
  EXPECT_EQ(Lookup(*UseTable(), u"Pumpe"), CString(u"Pump"));
}

// The three names resolve from different places: "de.txt" in the languages folder, "sub\fr.txt"
// below the project's RT/FILES, and "\other\es.txt", with its leading backslash, from the root.
TEST_F(TextListeTest, ABareNameLiesInTheLanguagesFolderANameWithAFolderWhereItSays) {
  WriteTable("Pumpe|Pumpe (de)\r\n", "de.txt");
  root.write("Plant/RT/FILES/sub/fr.txt", "Pumpe|Pompe\r\n");
  root.write("other/es.txt", "Pumpe|Bomba\r\n");
  struct Fall {
    const char16_t* name;
    const char16_t* translation;
  } const faelle[] = {{u"de.txt", u"Pumpe (de)"}, {u"sub\\fr.txt", u"Pompe"}, {u"\\other\\es.txt", u"Bomba"}};
  for (const Fall& fall : faelle) EXPECT_EQ(Lookup(*UseTable(fall.name), u"Pumpe"), CString(fall.translation));
}

TEST_F(TextListeTest, TheChangeCheckSeesANewerOrAMissingFileAndReloadTakesTheNewEntries) {
  WriteTable("Pumpe|Pump\r\n");
  CTextListe* pTable = UseTable();
  EXPECT_FALSE(pTable->IsChanged());
  WriteTable("Ventil|Valve\r\n");
  const std::filesystem::path file = root.at("Plant" + std::string(kLanguages) + "VYNORSTR.TXT");
  // Two writes in quick succession may get the same time stamp, so the file is moved 30 seconds
  // ahead to be newer for certain.
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(30));
  EXPECT_TRUE(pTable->IsChanged());
  pTable->Reload();
  EXPECT_FALSE(pTable->IsChanged());
  // Reload replaces the entries and does not merge them: the key of the first file is gone.
  EXPECT_EQ(Lookup(*pTable, u"Pumpe"), CString(u"<none>"));
  EXPECT_EQ(Lookup(*pTable, u"Ventil"), CString(u"Valve"));
  std::filesystem::remove(file);
  // A file that has vanished counts as a change, and reloading it then leaves an empty table.
  EXPECT_TRUE(pTable->IsChanged());
  pTable->Reload();
  EXPECT_EQ(pTable->GetCount(), 0);
}

TEST_F(TextListeTest, AMissingFileGivesAnEmptyTable) {
  EXPECT_EQ(UseTable()->GetCount(), 0);
  // An untranslated word loses its "@" unless ShowNotTranslated is set.
  EXPECT_EQ(plant->Translate(u"@Pumpe"), CString(u"Pumpe"));
}

// A word runs from one "@" to the next or to the end of the text, and "@@" stands for a single
// "@". "Leer" has an empty translation, so "x @Leer@ y" keeps just the two blanks around it.
TEST_F(TextListeTest, MarkedWordsAreTranslatedAndTheRestStays) {
  WriteTable("Pumpe|Pump\r\nVentil|Valve\r\nLeer|\r\n");
  UseTable();
  struct Fall {
    const char16_t* text;
    const char16_t* translated;
  } const faelle[] = {
      {u"Start @Pumpe@ and @Ventil@ end", u"Start Pump and Valve end"},
      {u"mail@@host", u"mail@host"},
      {u"ends@@", u"ends@"},
      {u"@Pumpe", u"Pump"},
      {u"@Unbekannt", u"Unbekannt"},
      {u"x @Leer@ y", u"x  y"},
      {u"plain", u"plain"},
      {u"", u""},
  };
  for (const Fall& fall : faelle) EXPECT_EQ(plant->Translate(fall.text), CString(fall.translated)) << vyn::Utf16ToUtf8(fall.text);
}

TEST_F(TextListeTest, TheKeepMarkerFlagKeepsTheMarkOfAnUntranslatedWord) {
  root.write(projekt_test::IniPathOf("Plant"), projekt_test::ProjectIni(projekt_test::kGuidTextA, 6500) +
                                                   "[DEFAULT]\r\nShowNotTranslated=1\r\n");
  // The project was made before the file got its new entry, so the settings have to be read again.
  plant->ReadSettings(TRUE);
  UseTable();
  EXPECT_EQ(plant->Translate(u"a @Unbekannt"), CString(u"a @Unbekannt"));
}

TEST_F(TextListeTest, AKeyMissingHereIsTranslatedByTheGlobalProject) {
  ProjektRoot::Projekt global = root.Make("Global", projekt_test::kGuidTextB, 6500);
  root.write("Global" + std::string(kLanguages) + "VYNORSTR.TXT", "Pumpe|Global pump\r\n");
  global->SetStringTable(new CTextListe(global.get(), u""));
  CProjektListe::Get().SetGlobalProjekt(global.get());
  // Without a table of its own, and with a table that lacks the key.
  EXPECT_EQ(plant->Translate(u"@Pumpe"), CString(u"Global pump"));
  WriteTable("Ventil|Valve\r\n");
  UseTable();
  EXPECT_EQ(plant->Translate(u"@Pumpe@ @Ventil"), CString(u"Global pump Valve"));
  // The list would otherwise keep pointing to a project that is destroyed at the end of this test.
  CProjektListe::Get().SetGlobalProjekt(nullptr);
  global->SetStringTable(nullptr);
}

// The whole text serves as the key here, without any "@"; marked texts are still translated as
// well.
TEST_F(TextListeTest, DialogTextsAreTheirOwnKeysAndStayWithoutATranslation) {
  WriteTable("Setpoint input|Sollwerteingabe\r\nPumpe|Pump\r\n");
  UseTable();
  struct Fall {
    const char16_t* text;
    const char16_t* translated;
  } const faelle[] = {
      {u"Setpoint input", u"Sollwerteingabe"}, {u"@Pumpe", u"Pump"}, {u"Cancel", u"Cancel"}, {u"", u""}};
  for (const Fall& fall : faelle) {
    CString text = fall.text;
    QV_CTranslateDlg::TranslateString(plant.get(), text);
    EXPECT_EQ(text, CString(fall.translated)) << vyn::Utf16ToUtf8(fall.text);
  }
  CString text = u"Setpoint input";
  // The table does hold this key, so the unchanged text shows that no translation takes place
  // without a project, nor below in the configuration application.
  QV_CTranslateDlg::TranslateString(nullptr, text);
  EXPECT_EQ(text, CString(u"Setpoint input"));
  CProjektListe::Get().SetApplicationKind(APPLICATION_KIND_CONFIGURATION);
  QV_CTranslateDlg::TranslateString(plant.get(), text);
  CProjektListe::Get().SetApplicationKind(APPLICATION_KIND_RUNTIME);
  EXPECT_EQ(text, CString(u"Setpoint input"));
}

// A reload queues a language change to the table's file with the project's folders: once the
// lists are reloaded it runs, so a reload that put the project's start language back leaves
// the selected one.
TEST(TextListeReload, TheReloadedProjectKeepsTheSelectedTableAndFolders) {
  projekt_test::RTRoot root;
  projekt_test::RTRoot::ProjektRT projekt = root.Make(projekt_test::RTRoot::Demo());
  CProjektRT& p = *projekt;
  p.SetStringTable(new CTextListe(&p, u"EN.TXT"));
  p.SetListsFolder(u"\\en");
  p.SetMediaFolder(u"\\media_en");
  p.SetGraphicsFolder(u"\\graphics_en");
  p.GetHelpViewer()->SetSubFolder(u"\\help_en");
  CReloadContext context(&p);
  context.BeforeReload();
  ASSERT_EQ(context.GetCount(), 1);

  // Plays the part of the reload: table and folders go back to the start language, so the values
  // checked below can only come from AfterReload.
  p.SetStringTable(new CTextListe(&p, u""));
  for (auto set : {&CProjektRT::SetListsFolder, &CProjektRT::SetMediaFolder, &CProjektRT::SetGraphicsFolder})
    (p.*set)(u"");
  p.GetHelpViewer()->SetSubFolder(u"");
  context.AfterReload();
  ASSERT_NE(p.GetStringTable(), nullptr);
  EXPECT_EQ(p.GetStringTable()->GetFileName(), CString(u"EN.TXT"));
  EXPECT_EQ(p.GetListsFolder(), CString(u"\\en"));
  EXPECT_EQ(p.GetMediaFolder(), CString(u"\\media_en"));
  EXPECT_EQ(p.GetGraphicsFolder(), CString(u"\\graphics_en"));
  EXPECT_EQ(p.GetHelpViewer()->GetSubFolder(), CString(u"\\help_en"));
  p.SetStringTable(nullptr);
}

// Without a string table nothing is queued.
TEST(TextListeReload, AProjectWithoutATableQueuesNoLanguageChange) {
  projekt_test::RTRoot root;
  projekt_test::RTRoot::ProjektRT projekt = root.Make(projekt_test::RTRoot::Demo());
  projekt->SetStringTable(nullptr);
  CReloadContext context(projekt.get());
  context.BeforeReload();
  EXPECT_EQ(context.GetCount(), 0);
}
