// Tables of the project's own rules: translation of "@" keys, the status texts, the settings
// with their defaults, the screen coordinates and their write-back, the configured paths and the
// module paths by number, the search in the custom folders, the data-path probe and the names of
// the automatic scripts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "ProjektRTTesting.h"
#include "qvtools/QV_Host.h"

using namespace projekt_test;

namespace {

// The string tables of the projects, by project name.
std::map<std::string, std::map<std::u16string, std::u16string>>& Tables() {
  // Created on first use and shared by all tests of the program, so each test that uses it assigns
  // the whole map and does not rely on what an earlier one left.
  static std::map<std::string, std::map<std::u16string, std::u16string>> tables;
  return tables;
}

// Puts a recorder in the place of the string-table module. The change is global, so the caller
// must hold a RegistryScope before calling this.
void RecordStringTables() {
  CStringTableEntry& entry = GetProjektModules().stringTable;
  // The recorder keeps the project's name, by which the look-up later finds the words of that
  // project.
  entry.pfnCreate = [](CProjekt& projekt) {
    return AsModule<CTextListe>(new Recorder{Utf8(projekt.GetName())});
  };
  // The module pointer is really a Recorder, so Of turns it back before the delete; deleting it as
  // a CTextListe would destroy the wrong type.
  entry.pfnDelete = [](CTextListe* pTable) { delete &Of(*pTable); };
  entry.pfnLookup = [](CTextListe& table, LPCWSTR pszKey, CString& translation) -> BOOL {
    // A project without a table gets an empty one from operator[], so its look-ups simply fail.
    const auto& words = Tables()[Of(table).name];
    const auto found = words.find(pszKey);
    // On a miss translation is left untouched, and the caller has to go by the return value.
    if (found == words.end()) return FALSE;
    translation = found->second.c_str();
    return TRUE;
  };
}

// Folder and name are the same here: "P1" lies in \P1\.
CDemoProject Named(const char16_t* name, std::vector<std::tuple<CString, CString, CString>> settings = {}) {
  CDemoProject demo = RTRoot::Demo(std::move(settings));
  demo.name = name;
  demo.directory = CString(u"\\") + name + u"\\";
  return demo;
}

std::string Translated(CProjekt& projekt, const char16_t* text) {
  CString result;
  projekt.TranslateText(text, result);
  return Utf8(result);
}

}  // namespace

TEST(ProjektTables, TranslateReplacesTheKeysOfAText) {
  // Declared first and therefore destroyed last, so the recorder's functions are still registered
  // when the projects are taken down.
  RegistryScope registry;
  RecordStringTables();
  // K is known to G only, so for P1 it counts as untranslated until G becomes the global project
  // further down.
  Tables() = {{"P1", {{u"P1", u"Pump one"}, {u"E", u""}}}, {"G", {{u"K", u"global K"}}}};
  RTRoot root;
  auto projekt = root.Make(Named(u"P1"));
  ASSERT_TRUE(LoadAsApplication(*projekt));
  // A key runs from one "@" to the next or to the end of the text, and both signs disappear: "Pump
  // @P1@ on" becomes "Pump Pump one on". A doubled "@@" stands for a single "@", and an unknown
  // key is replaced by its own name, so "x@K" gives "xK".
  struct Case {
    const char16_t* text;
    const char* result;
  } cases[] = {
      {u"no keys", "no keys"},  {u"@@", "@"},           {u"a@@b", "a@b"},
      {u"Pump @P1@ on", "Pump Pump one on"},            {u"x@K", "xK"},
      {u"@E@!", "!"},           {u"@P1", "Pump one"},   {u"@", ""},
      {u"@P1@@P1@", "Pump onePump one"},
  };
  for (const Case& c : cases) EXPECT_EQ(Translated(*projekt, c.text), c.result) << vyn::Utf16ToUtf8(c.text);
  EXPECT_EQ(Utf8(projekt->TranslateKey(u"K")), "K");
  // The text may be the result itself; Translate gives the result as a new string.
  CString inPlace(u"a @P1@");
  // Source and result share one buffer here, so the method must not empty the result before it has
  // read the text.
  projekt->TranslateText(inPlace, inPlace);
  EXPECT_EQ(Utf8(inPlace), "a Pump one");
  // The second "@" closes the key P1; the two that remain form a doubled sign and give one "@".
  EXPECT_EQ(Utf8(projekt->Translate(u"@P1@@@")), "Pump one@");
  CString given;
  projekt->Translate(u"x@P1", given);
  EXPECT_EQ(Utf8(given), "xPump one");

  // A key the project lacks comes from the global project.
  auto global = root.Make(Named(u"G"));
  // Loading creates the string table of G, which the fallback needs for its look-up.
  ASSERT_TRUE(LoadAsApplication(*global));
  CProjektListe::Get().SetGlobalProjekt(global.get());
  EXPECT_EQ(Translated(*projekt, u"x@K"), "xglobal K");
  // The project list outlives this test, so the pointer has to be taken back before global is
  // destroyed.
  CProjektListe::Get().SetGlobalProjekt(nullptr);
}

TEST(ProjektTables, UntranslatedKeysKeepTheirAtWhenConfigured) {
  RTRoot root;
  // The setting alone decides about the sign: with 1 "@K" stays "@K", whether no table exists or
  // the table lacks the key. A key given without "@" gets none added.
  for (const auto& [show, withTable, key, result] :
       std::vector<std::tuple<const char16_t*, bool, const char16_t*, const char*>>{
           {u"0", false, u"@K", "K"}, {u"1", false, u"@K", "@K"}, {u"0", false, u"K", "K"},
           {u"0", true, u"@K", "K"},  {u"1", true, u"@K", "@K"}}) {
    // A scope for each round, so that a table recorded in one case is gone when the next case
    // wants none.
    RegistryScope registry;
    if (withTable) RecordStringTables();
    // P1 has a table without words, so each look-up through the recorder misses.
    Tables() = {{"P1", {}}};
    auto projekt = root.Make(Named(u"P1", {{u"DEFAULT", u"ShowNotTranslated", show}}));
    ASSERT_TRUE(LoadAsApplication(*projekt));
    EXPECT_EQ(Utf8(projekt->TranslateKey(key)), result) << vyn::Utf16ToUtf8(key) << withTable;
  }
}

TEST(ProjektTables, StatusTextsComeFromTheSettingsOrTheLanguageTexts) {
  RTRoot root;
  auto projekt = root.Make(Named(u"P1", {{u"STATUS", u"STATUS5", u"Own text"}}));
  ASSERT_TRUE(LoadAsApplication(*projekt));
  // Bit 5 takes its text from STATUS5 in the project's settings; the other bits fall back to the
  // language texts, which hold a short and a long part divided by a semicolon.
  struct Case {
    int bit;
    const char* text;
  } cases[] = {{0, "M1;User status1"},
               {5, "Own text"},
               {8, "NET_SEL;Select in the network"},
               {38, "N_CONF;Negative acceptance of Select by device  (IEC 60870)"},
               {39, "TEST;Test bit (IEC870 [T])"},
               {49, "T_INVAL;Time invalid"},
               {63, "RES63;Reserve63"}};
  for (const Case& c : cases) EXPECT_EQ(Utf8(projekt->GetStatusText(c.bit)), c.text) << c.bit;
  // Bits run from 0 to 63. Outside that range the result is a null pointer and not an empty text,
  // so callers must test for it.
  EXPECT_EQ(projekt->GetStatusText(64), nullptr);
  EXPECT_EQ(projekt->GetStatusText(-1), nullptr);
}

TEST(ProjektTables, EverySettingHasItsDefault) {
  RTRoot root;
  auto projekt = root.Make(Named(u"P1"));
  // TRUE reads the settings; the same method called with FALSE writes them back, as the test on
  // the screen rectangle shows.
  projekt->ReadSettings(TRUE);
  CProjektRT& p = *projekt;
  EXPECT_EQ(p.GetCEFlag(), 0u);
  EXPECT_EQ(p.GetLockDisplayState(), 0u);
  EXPECT_EQ(p.GetLockLineColor(), 0u);
  // As a Windows colour value 255 is pure red, since red takes the lowest byte.
  EXPECT_EQ(p.GetLockFillColor(), 255u);
  EXPECT_EQ(Utf8(p.GetLockBitmapLocking()), "");
  EXPECT_EQ(Utf8(p.GetLockBitmapUser()), "");
  EXPECT_EQ(p.GetTouchScreen(), 0u);
  EXPECT_EQ(p.GetKeyboardPercent(), 100u);
  EXPECT_EQ(p.GetDisplayFlags(), PROJEKT_DISPLAY_CURSOR);
  EXPECT_EQ(p.GetStartFunctionsFlag(), 1u);
  EXPECT_FALSE(p.IsMenuFlag());
  EXPECT_EQ(p.GetUnicodeExportFlag(), 1u);
  EXPECT_EQ(p.GetShowNotTranslated(), 0u);
  EXPECT_FALSE(p.IsArchiveWriteFlag());
  EXPECT_FALSE(p.IsActiveDirectoryFlag());
  EXPECT_FALSE(p.IsGdiPlusFlag());
  EXPECT_FALSE(p.IsAntialiasingFlag());
  EXPECT_FALSE(p.IsLassoFlag());
  EXPECT_TRUE(p.IsClearTypeFlag());
  EXPECT_EQ(p.GetFocusLineWidth(), 3);
  EXPECT_EQ(p.GetFocusLineColor(), RGB(123, 123, 192));
  CString group;
  // A group without a configured name is called by its number. The groups run from 0 to 127, and a
  // number outside throws instead of returning a name.
  p.GetUserGroupName(group, 7);
  EXPECT_EQ(Utf8(group), "7");
  p.GetUserGroupName(group, 127);
  EXPECT_EQ(Utf8(group), "127");
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { p.GetUserGroupName(group, 128); }));
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { p.GetUserGroupName(group, -1); }));
  EXPECT_EQ(p.GetDialogFontSize(), 2);
  EXPECT_FALSE(p.IsDialogFontEnabled());
  // The count is the BLINK setting in whole hundreds; the conversion test below has 550 giving 5
  // as well.
  EXPECT_EQ(p.GetBlinkCount(), 5);
  EXPECT_TRUE(p.IsMilliSekHistory());
  EXPECT_EQ(p.GetPasswordValidDays(), 0);
  EXPECT_TRUE(p.IsFunctionsEnabled());
  EXPECT_FALSE(p.IsAlarmReaction());
  // The flag is the reverse of its setting: BTB_DRUCKEN=1 turns it off, as the next test shows.
  EXPECT_TRUE(p.IsNoBtbPrint());
  EXPECT_FALSE(p.IsBtbFirstEntry());
  EXPECT_FALSE(p.IsPokeAckInCel());
  EXPECT_EQ(p.GetVarBezeichner(), 0);
  EXPECT_EQ(Utf8(p.GetAlternateDataPath()), "");
}

TEST(ProjektTables, SettingsAreConvertedAsTheirFieldsSay) {
  // The getters return different types, so each case reads its field through a function that
  // widens it to LONGLONG, and one comparison serves them all.
  struct Case {
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
    std::function<LONGLONG(CProjektRT&)> field;
    LONGLONG expected;
  } cases[] = {
      {u"RT", u"WIN_CE", u"1", [](CProjektRT& p) { return p.GetCEFlag(); }, 1},
      {u"PASSWORD", u"LOCK_FILL_COLOR", u"65280", [](CProjektRT& p) { return p.GetLockFillColor(); }, 65280},
      {u"RT", u"KEYBOARD_PERCENT", u"80", [](CProjektRT& p) { return p.GetKeyboardPercent(); }, 80},
      {u"DEFAULT", u"CURSOR", u"0", [](CProjektRT& p) { return p.GetDisplayFlags(); }, 0},
      {u"DEFAULT", u"CURSOR", u"3", [](CProjektRT& p) { return p.GetDisplayFlags(); }, PROJEKT_DISPLAY_CURSOR},
      {u"DEFAULT", u"MOUSE_FOCUS", u"1", [](CProjektRT& p) { return p.GetDisplayFlags(); },
       PROJEKT_DISPLAY_CURSOR | PROJEKT_DISPLAY_MOUSE_FOCUS},
      {u"VERSION", u"TEXT352", u"1", [](CProjektRT& p) { return p.GetDisplayFlags(); },
       PROJEKT_DISPLAY_CURSOR | PROJEKT_DISPLAY_TEXT_MODE},
      {u"DEFAULT", u"MENU", u"1", [](CProjektRT& p) { return p.IsMenuFlag(); }, 1},
      {u"DEFAULT", u"MENU", u"2", [](CProjektRT& p) { return p.IsMenuFlag(); }, 0},
      {u"BTB", u"ARCHIV_WRITE", u"-1", [](CProjektRT& p) { return p.IsArchiveWriteFlag(); }, 0},
      {u"BTB", u"ARCHIV_WRITE", u"2", [](CProjektRT& p) { return p.IsArchiveWriteFlag(); }, 1},
      {u"PASSWORD", u"UseActiveDirectory", u"513", [](CProjektRT& p) { return p.IsActiveDirectoryFlag(); }, 1},
      {u"DEFAULT", u"UseAntialiasing", u"1", [](CProjektRT& p) { return p.IsAntialiasingFlag(); }, 0},
      {u"DEFAULT", u"ClearTypeFont", u"0", [](CProjektRT& p) { return p.IsClearTypeFlag(); }, 0},
      {u"DEFAULT", u"FocusLineWidth", u"5", [](CProjektRT& p) { return p.GetFocusLineWidth(); }, 5},
      {u"DEFAULT", u"EnRtDlgFont", u"-1", [](CProjektRT& p) { return p.IsDialogFontEnabled(); }, 1},
      {u"DEFAULT", u"BLINK", u"50", [](CProjektRT& p) { return p.GetBlinkCount(); }, 0},
      {u"DEFAULT", u"BLINK", u"550", [](CProjektRT& p) { return p.GetBlinkCount(); }, 5},
      {u"DEFAULT", u"BTB_DRUCKEN", u"1", [](CProjektRT& p) { return p.IsNoBtbPrint(); }, 0},
      {u"FUNKTIONEN", u"EIN", u"0", [](CProjektRT& p) { return p.IsFunctionsEnabled(); }, 0},
      {u"RT", u"VAR_BEZEICHNER", u"2", [](CProjektRT& p) { return p.GetVarBezeichner(); }, 2},
  };
  // The flags do not share one rule. MENU is on for 1 but not for 2, while ARCHIV_WRITE is on for
  // 2 but not for -1, and EnRtDlgFont is on even for -1. BLINK is divided without rounding: 50
  // gives 0 and 550 gives 5. UseAntialiasing=1 alone does not switch antialiasing on.
  for (const Case& c : cases) {
    // Each case gets its own device root, so no setting of an earlier case is left in project.ini.
    RTRoot root;
    auto projekt = root.Make(Named(u"P1", {{c.section, c.key, c.value}}));
    projekt->ReadSettings(TRUE);
    EXPECT_EQ(c.field(*projekt), c.expected) << vyn::Utf16ToUtf8(c.key) << "=" << vyn::Utf16ToUtf8(c.value);
  }
  RTRoot root;
  auto projekt = root.Make(Named(u"P1", {{u"USERGRPNAMES", u"NAME7", u"Operators"},
                                         {u"DEFAULT", u"AlternateDataPath", u"\\Data"}}));
  projekt->ReadSettings(TRUE);
  CString group;
  projekt->GetUserGroupName(group, 7);
  EXPECT_EQ(Utf8(group), "Operators");
  // The closing backslash is added on reading, so that a file name can be appended directly.
  EXPECT_EQ(Utf8(projekt->GetAlternateDataPath()), "\\Data\\");
  // The new name takes effect at once and is also written to project.ini without a separate store
  // call.
  projekt->SetUserGroupName(3, u"Service");
  projekt->GetUserGroupName(group, 3);
  EXPECT_EQ(Utf8(group), "Service");
  // NAME3 stands behind NAME7: a new key is added at the end of its section, not sorted in.
  EXPECT_NE(root.read("P1/RT/FILES/vynor/system/project.ini").find("[USERGRPNAMES]\r\nNAME7=Operators\r\nNAME3=Service"),
            std::string::npos);
}

TEST(ProjektTables, ScreenCoordinatesAreParsedPieceByPiece) {
  // Missing pieces at the end repeat the last value, so "10,20" gives 10,20,20,20 and "5" gives
  // four fives. An empty piece in the middle is 0, as in "1,,3,4". Digits count up to the first
  // other character, so "7x" is 7, and a fifth piece is ignored.
  struct Case {
    const char16_t* text;
    CRect rect;
  } cases[] = {
      {u"0,0,800,600", {0, 0, 800, 600}}, {u"10,20", {10, 20, 20, 20}}, {u"5", {5, 5, 5, 5}},
      {u" 7x,8", {7, 8, 8, 8}},            {u"", {0, 0, 0, 0}},           {u"a,b,c,d", {0, 0, 0, 0}},
      {u"1,2,3,4,5", {1, 2, 3, 4}},        {u"1,,3,4", {1, 0, 3, 4}},     {u"-5,0,10,10", {-5, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    // Filled with nines first, so that a side the parser leaves unset shows up.
    CRect rect(9, 9, 9, 9);
    CProjekt::ParseScreenRect(c.text, rect);
    EXPECT_EQ(rect, c.rect) << vyn::Utf16ToUtf8(c.text);
  }
}

TEST(ProjektTables, AnEmptyScreenRectangleFallsBackToTheScreenAndIsWrittenBack) {
  // "10,20" is parsed to 10,20,20,20, which has no height, and "5,5,5,100" has no width. Both
  // count as empty, fall back to the screen of 800 by 600 and are logged. A missing setting gives
  // the same rectangle without a log line.
  struct Case {
    const char16_t* screen;
    CRect rect;
    bool logged;
  } cases[] = {{nullptr, {0, 0, 800, 600}, false},
               {u"10,20,330,260", {10, 20, 330, 260}, false},
               {u"10,20", {0, 0, 800, 600}, true},
               {u"5,5,5,100", {0, 0, 800, 600}, true}};
  for (const Case& c : cases) {
    RTRoot root;
    // Created before the settings are read, since the message is written during the reading.
    ErrorLogCapture log;
    std::vector<std::tuple<CString, CString, CString>> settings;
    if (c.screen) settings.emplace_back(u"DEFAULT", u"SCREEN", c.screen);
    // A bystander: the write-back of SCREEN has to leave this key in place.
    settings.emplace_back(u"DEFAULT", u"CURSOR", u"1");
    auto projekt = root.Make(Named(u"P1", settings));
    projekt->ReadSettings(TRUE);
    CRect rect;
    projekt->GetScreenRect(rect);
    EXPECT_EQ(rect, c.rect);
    const auto lines = log.Lines();
    // Counts the matching lines instead of only looking for one, so a message logged twice would
    // fail as well.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "projektinfo: Keine Projektkoordinaten vorhanden!"),
              c.logged ? 1 : 0);
    // FALSE writes the settings. The rectangle in use is stored, so an unusable SCREEN such as
    // "10,20" is replaced in the file by 0,0,800,600.
    projekt->ReadSettings(FALSE);
    CString expected;
    expected.Format(u"SCREEN=%d,%d,%d,%d\r\n", c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
    const std::string ini = root.read("P1/RT/FILES/vynor/system/project.ini");
    EXPECT_NE(ini.find(Utf8(expected)), std::string::npos) << ini;
    EXPECT_NE(ini.find("CURSOR=1\r\n"), std::string::npos);
  }
}

TEST(ProjektTables, ConfiguredPathsAndTheModulePathsByNumber) {
  RTRoot root;
  auto projekt = root.Make(Named(u"P1", {{u"PATH", u"GRAPHIK", u"C:\\Export"}, {u"PATH", u"EXPORTPFAD", u"exp"}}));
  // A configured path wins over the default; its drive is dropped, and a relative one is put below
  // the project's folder. Without a setting the folder of defaultPath is taken, so \D\file.txt
  // gives \D\. Only if that is missing too does projectDir choose between the project's folder and
  // an empty result.
  struct Case {
    const char16_t* key;
    const char16_t* defaultPath;
    BOOL projectDir;
    const char* result;
  } cases[] = {
      {u"GRAPHIK", nullptr, FALSE, "\\Export\\"},
      {u"EXPORTPFAD", nullptr, FALSE, "\\P1\\exp\\"},
      {u"MISSING", nullptr, FALSE, ""},
      {u"MISSING", nullptr, TRUE, "\\P1\\"},
      {u"MISSING", u"\\D\\file.txt", FALSE, "\\D\\"},
      {u"MISSING", u"C:\\D\\file.txt", TRUE, "\\D\\"},
  };
  for (const Case& c : cases) {
    CString result;
    projekt->GetConfiguredPath(result, c.key, c.defaultPath, c.projectDir);
    EXPECT_EQ(Utf8(result), c.result) << vyn::Utf16ToUtf8(c.key);
  }
  CString file;
  projekt->GetConfiguredFilePath(file, u"EXPORTPFAD", u"\\D\\list.csv");
  EXPECT_EQ(Utf8(file), "\\P1\\exp\\list.csv");

  // The index is the module number. Numbers 0 and 1 follow the two PATH settings above; 3, 7 and 8
  // give the project's folder here. The configurable paths end in a backslash and the fixed
  // folders do not, which matters to code that appends a file name.
  const char* numbers[] = {"\\Export\\",
                           "\\P1\\exp\\",
                           "\\P1\\RT\\FILES\\vynor\\custom\\graphics",
                           "\\P1\\",
                           "\\P1\\RT\\FILES\\vynor\\custom\\lists",
                           "\\P1\\RT\\FILES\\vynor\\custom\\media",
                           "\\P1\\RT\\FILES\\vynor\\custom\\reports",
                           "\\P1\\",
                           "\\P1\\",
                           "\\P1\\RT\\FILES\\vynor\\custom\\languages",
                           "\\P1\\RT\\FILES\\vynor\\custom\\help",
                           "\\P1\\RT\\FILES\\vynor\\system\\pictures",
                           "\\P1\\RT\\FILES\\vynor\\system\\pce",
                           "\\P1\\RT\\FILES\\vynor\\system",
                           "\\P1\\RT\\FILES\\vynor\\system\\videos",
                           "\\P1\\RT\\FILES\\vynor\\custom\\drivers",
                           "\\P1\\RT\\FILES\\vynor\\custom\\log",
                           "\\P1\\RT\\FILES\\vynor\\custom\\additional"};
  for (int n = 0; n < 18; ++n) {
    CString path;
    EXPECT_TRUE(projekt->GetModulePath(n, path));
    EXPECT_EQ(Utf8(path), numbers[n]) << n;
  }
  // The numbers directly outside the range of 0 to 17. The result is emptied on failure, so an old
  // path cannot be used by mistake.
  for (int n : {-1, 18}) {
    CString path = u"x";
    EXPECT_FALSE(projekt->GetModulePath(n, path));
    EXPECT_EQ(Utf8(path), "");
  }
  // Number 8 can be set, and its relative value is completed like a configured path.
  EXPECT_TRUE(projekt->SetModulePath(8, u"arv"));
  CString path;
  projekt->GetModulePath(8, path);
  EXPECT_EQ(Utf8(path), "\\P1\\arv\\");
  // Number 2 is a fixed folder below custom, so setting it is refused.
  EXPECT_FALSE(projekt->SetModulePath(2, u"elsewhere"));
}

TEST(ProjektTables, CustomFilesAreFoundInTheLanguageFolderFirst) {
  RTRoot root;
  auto projekt = root.Make(Named(u"P1"));
  // a.bmp lies in both folders, which shows the order of the search; b.bmp lies only in the
  // general one, which shows the fallback.
  root.write("P1/RT/FILES/vynor/custom/graphics/de/a.bmp", "de");
  root.write("P1/RT/FILES/vynor/custom/graphics/a.bmp", "std");
  root.write("P1/RT/FILES/vynor/custom/graphics/b.bmp", "std");
  root.write("elsewhere/c.bmp", "abs");
  // Chooses the subfolder that is searched before the graphics folder itself.
  projekt->SetGraphicsFolder(u"de");
  // A bare name is searched only below the given subfolder, so a.bmp is not found among the lists.
  // A path starting with a backslash is taken as it stands, and if the file is missing there, the
  // search fails.
  struct Case {
    const char16_t* file;
    const char16_t* subDir;
    BOOL found;
    const char* path;
  } cases[] = {
      {u"a.bmp", ProjektDir::Graphics, TRUE, "\\P1\\RT\\FILES\\vynor\\custom\\graphics\\de\\a.bmp"},
      {u"b.bmp", ProjektDir::Graphics, TRUE, "\\P1\\RT\\FILES\\vynor\\custom\\graphics\\b.bmp"},
      {u"a.bmp", ProjektDir::Lists, FALSE, ""},
      {u"\\elsewhere\\c.bmp", ProjektDir::Graphics, TRUE, "\\elsewhere\\c.bmp"},
      {u"\\elsewhere\\none.bmp", ProjektDir::Graphics, FALSE, ""},
      {u"", ProjektDir::Graphics, FALSE, ""},
  };
  for (const Case& c : cases) {
    // The old value must be gone after a failed search too; the failing cases expect an empty
    // result.
    CString result = u"x";
    EXPECT_EQ(projekt->FindCustomFile(c.file, c.subDir, &result), c.found) << vyn::Utf16ToUtf8(c.file);
    EXPECT_EQ(Utf8(result), c.path) << vyn::Utf16ToUtf8(c.file);
  }
  // A caller that only wants to know whether the file exists may pass a null pointer for the
  // result.
  EXPECT_TRUE(projekt->FindCustomFile(u"a.bmp", ProjektDir::Graphics, nullptr));
}

namespace {

// Arrays and not pointers to literals: they serve as template arguments of Record, and a string
// literal cannot be one.
constexpr char kSysMath[] = "sysMath", kAlarm[] = "alarm", kEvents[] = "events";

// Replaces the modules that are told about a failed data path by recorders that write down each
// call. This changes the global registry, so a RegistryScope has to be open.
void RecordDataPathMarks() {
  CProjektModules& m = GetProjektModules();
  Record<CSysMathGlobal, CProjektRT, kSysMath>(m.sysMath);
  Record<CDlgAlarm, CProjektRT, kAlarm>(m.alarm);
  Record<CDlgCel, CProjektRT, kEvents>(m.events);
  // The recorder stands in for the alarm module, which keeps the list actions' rights.
  m.application.pfnUpdateListActionRights = nullptr;
  m.sysMath.pfnSystemWertSetzen = [](CSysMathGlobal&, WORD wNumber, DWORD dwValue, BOOL bForward) -> BOOL {
    // The text gets " forward" added when bForward is set, so the plain "system 183=1" expected
    // below also proves that the flag was off.
    Calls().push_back("system " + std::to_string(wNumber) + "=" + std::to_string(dwValue) +
                      (bForward ? " forward" : ""));
    return TRUE;
  };
  m.alarm.pfnMarkDataPathFailed = [](CDlgAlarm&) { Calls().push_back("alarm.marked"); };
  m.events.pfnMarkDataPathFailed = [](CDlgCel&) { Calls().push_back("events.marked"); };
}

}  // namespace

TEST(ProjektTables, TheDataPathProbeLeavesCheckTmpOrMarksTheFailure) {
  // The data path contains the name of the computer running the test, so the expected paths have
  // to be built from it.
  const std::string computer = Utf8(c_toolsGetComputername());
  {
    RTRoot root;
    auto projekt = root.Make(Named(u"P1"));
    // FALSE is the good result: the return value reports a failure, not a success.
    EXPECT_FALSE(projekt->CheckDataPath());
    EXPECT_TRUE(root.exists("P1/" + computer + "/P1/Check.tmp"));
    EXPECT_EQ(root.read("P1/" + computer + "/P1/Check.tmp"), "");
    // Text put into the file by hand shows that a second probe neither empties nor replaces an
    // existing Check.tmp.
    root.write("P1/" + computer + "/P1/Check.tmp", "kept");
    EXPECT_FALSE(projekt->CheckDataPath());
    EXPECT_EQ(root.read("P1/" + computer + "/P1/Check.tmp"), "kept");
  }
  RegistryScope registry;
  RecordDataPathMarks();
  RTRoot root;
  // The alternate data path lies in a folder that does not exist: no level can be made.
  auto projekt = root.Make(Named(u"P1", {{u"DEFAULT", u"AlternateDataPath", u"\\missing\\data"}}));
  ASSERT_TRUE(LoadAsApplication(*projekt));
  // Loading as the application has already recorded calls of its own; they must not mix with those
  // of the probe.
  Calls().clear();
  EXPECT_TRUE(projekt->CheckDataPath());
  // Only the calls containing one of the two pieces are compared, in their order: first the system
  // value is set, then the event list is marked and then the alarm list.
  EXPECT_EQ(CallsOf({"=1", ".marked"}), (std::vector<std::string>{"system 183=1", "events.marked", "alarm.marked"}));
  EXPECT_FALSE(root.exists("missing"));
  CString path;
  // After a failed probe the data path is replaced by "...\", so it no longer points to the
  // configured folder.
  CProjektRT::GetDataPath(projekt.get(), FALSE, path, FALSE);
  EXPECT_EQ(Utf8(path), "...\\");
  Calls().clear();
  // The path is still reported as failed, but the modules are not marked a second time.
  EXPECT_TRUE(projekt->CheckDataPath());
  EXPECT_TRUE(Calls().empty());
}

TEST(ProjektTables, TheAutomaticScriptsFollowTheRole) {
  RegistryScope registry;
  RecordNetwork();
  CScriptsEntry& scripts = GetProjektModules().scripts;
  scripts.pfnCreate = [](CProjekt&) { return AsModule<CScriptList>(new Recorder{"scripts"}); };
  scripts.pfnDelete = [](CScriptList* p) { delete &Of(*p); };
  // Runs nothing: the names of the requested scripts are recorded, and success is returned.
  scripts.pfnRunScript = [](CScriptList&, CProjekt&, LPCWSTR pszName) -> BOOL {
    Calls().push_back(vyn::Utf16ToUtf8(pszName));
    return TRUE;
  };
  // Without a network the plain name is used; client and standby add _CLIENT. The server runs the
  // plain script and then the one ending in _SRVPROJ. Switching projectScripts off drops the plain
  // script only, so a server that ends still runs AUTOEND_SRVPROJ.
  struct Case {
    int role;  // -1: no network
    BOOL start;
    BOOL projectScripts;
    std::vector<std::string> names;
  } cases[] = {
      {-1, TRUE, TRUE, {"AUTOSTART"}},
      {-1, FALSE, TRUE, {"AUTOEND"}},
      {-1, TRUE, FALSE, {}},
      {PROJEKT_ROLE_CLIENT, TRUE, TRUE, {"AUTOSTART_CLIENT"}},
      {PROJEKT_ROLE_STANDBY, FALSE, TRUE, {"AUTOEND_CLIENT"}},
      {PROJEKT_ROLE_SERVER, TRUE, TRUE, {"AUTOSTART", "AUTOSTART_SRVPROJ"}},
      {PROJEKT_ROLE_SERVER, FALSE, FALSE, {"AUTOEND_SRVPROJ"}},
  };
  for (const Case& c : cases) {
    RTRoot root;
    auto projekt = root.Make(Named(u"P1"));
    // The modules read their files, "menus.cmp" among them, for the project's version.
    BOOL bOut = FALSE;
    ASSERT_TRUE(projekt->CheckVersion(FALSE, bOut));
    projekt->CreateModules();
    if (c.role >= 0) {
      // The role is set once the net objects exist, and before the scripts are asked for, as it
      // decides about their names.
      ASSERT_TRUE(projekt->CreateNetObjects(u"S1", u"", FALSE));
      g_net.role = static_cast<WORD>(c.role);
    }
    // Drops what the creation of the modules and net objects recorded, so that only script names
    // remain to compare.
    Calls().clear();
    EXPECT_EQ(projekt->RunAutoScripts(c.start, c.projectScripts), 0);
    EXPECT_EQ(Calls(), c.names) << c.role << c.start << c.projectScripts;
  }
}

namespace {

// Runs the settings program beside VYNOR6.INI and returns what the running project read.
std::vector<std::string> SettingsBeside(RTRoot& root, const std::string& globalIni, const CDemoProject& demo) {
  // Both files must be on the disk before the program starts, because it reads its settings from
  // them.
  root.write("VYNOR6.INI", globalIni);
  EXPECT_TRUE(WriteProjectFolder(demo));
  return RunSettingsProbe(root, "vynor_rt_settings_probe", "P1 '\\P1\\'");
}

}  // namespace

TEST(ProjektTables, SettingsMissingInTheProjectComeFromVynorIni) {
  RTRoot root;
  const std::string global =
      "[RT]\r\nWIN_CE=1\r\nKEYBOARD_PERCENT=80\r\n[PASSWORD]\r\nLOCK_FILL_COLOR=65280\r\n[DEFAULT]\r\nCURSOR=0\r\n"
      "SCREEN=1,2,301,202\r\nMENU=1\r\nFocusLineColor=255\r\nBLINK=300\r\nAlternateDataPath=\\G\r\n"
      "[USERGRPNAMES]\r\nNAME7=Global seven\r\n";
  // The project's own values win; an empty one falls through to VYNOR6.INI. A group name has a
  // default of its own (its number), which ends the search in project.ini.
  const CDemoProject demo =
      RTRoot::Demo({{u"RT", u"KEYBOARD_PERCENT", u"90"}, {u"DEFAULT", u"BLINK", u""}, {u"DEFAULT", u"MENU", u"0"}});
  // KEYBOARD_PERCENT stays at the project's 90 although the global file says 80. The empty BLINK
  // takes the global 300, which in whole hundreds is 3. CURSOR=0 comes from the global file and
  // shows as DISPLAY=0.
  EXPECT_EQ(SettingsBeside(root, global, demo),
            (std::vector<std::string>{"WIN_CE=1", "LOCK_FILL_COLOR=65280", "KEYBOARD_PERCENT=90", "DISPLAY=0",
                                      "SCREEN=1,2,301,202", "MENU=0", "FocusLineColor=255", "NAME7=7",
                                      "BLINK=3", "AlternateDataPath=\\G\\"}));
}

TEST(ProjektTables, StatusBitTextsGiveTheShortOrTheLongPart) {
  RTRoot root;
  // Three forms of a status text: short and long part, a text without a separator, and one with
  // leading semicolons.
  auto projekt = root.Make(Named(u"P1", {{u"STATUS", u"STATUS5", u"ALM;Alarm state"},
                                         {u"STATUS", u"STATUS6", u"NOSEP"},
                                         {u"STATUS", u"STATUS7", u";;LEAD;Lead text"}}));
  char16_t buffer[64] = {};
  // Before the application is loaded there are no status texts, and the method answers with -1
  // instead of a length.
  EXPECT_EQ(projekt->GetStatusBitText(buffer, 64, 16, FALSE), -1);  // no table yet
  ASSERT_TRUE(LoadAsApplication(*projekt));
  // Leading semicolons are skipped, so ";;LEAD;Lead text" gives LEAD and "Lead text". Without a
  // separator the whole text is the short part and the long one is empty. Bit 64 gives an empty
  // text with length 0, unlike GetStatusText with its null pointer.
  struct Case {
    int bit;
    BOOL bLong;
    int nSize;
    const char* text;
  } cases[] = {{16, FALSE, 64, "GI"},         {16, TRUE, 64, "General query"}, {5, FALSE, 64, "ALM"},
               {5, TRUE, 64, "Alarm state"},  {6, FALSE, 64, "NOSEP"},         {6, TRUE, 64, ""},
               {7, FALSE, 64, "LEAD"},        {7, TRUE, 64, "Lead text"},      {26, FALSE, 64, ""},
               {28, TRUE, 64, ""},            {31, FALSE, 64, ""},             {64, FALSE, 64, ""},
               {16, TRUE, 3, "Ge"},           {5, FALSE, 1, ""}};
  for (const Case& c : cases) {
    // Filling the whole buffer makes a missing terminator visible: the comparison would then run
    // on into the x characters.
    std::fill(std::begin(buffer), std::end(buffer), u'x');
    // The size includes the terminator. With 3 only "Ge" of "General query" fits, and with 1
    // nothing but the terminator.
    const int nLength = projekt->GetStatusBitText(buffer, c.nSize, c.bit, c.bLong);
    EXPECT_EQ(Utf8(buffer), c.text) << c.bit << " " << c.bLong << " " << c.nSize;
    // The result is the number of characters written, not the full length: the cut text returns 2.
    // Counting bytes with strlen is enough, as the expected texts are plain ASCII.
    EXPECT_EQ(nLength, static_cast<int>(strlen(c.text))) << c.bit;
  }
}
