// The limit-function switch, reload and language change functions, and the time functions:
// their records at each version gate, texts, factory rows, the switch's effects and the time
// text in both directions.
#include <gtest/gtest.h>

#include "../../MainFrame/tests/DialogTesting.h"

#include "ErrorLogCapture.h"
#include "FktTypeTesting.h"
#include "SystemValueTesting.h"
#include "vynor/App/TextListe.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Projekt/ProjektRT.h"
#include "qvtools/QV_SysOp.h"
#include "qvtools/W.h"
#include "vynor/vynFunctions/FktVarZeit.h"
#include "vynor/vynFunctions/FktVerwaltung.h"
#include "vynor/vynFunctions/FunktionTexts.h"

namespace {

using namespace fkt_test;
using FktVerwaltungTest = FunctionTest;

}  // namespace

// One class serves three function types here: toggle, off and on. The type passed to the
// constructor picks the effect, so a change to the shared Execute touches all three.
TEST_F(FktVerwaltungTest, TheLimitSwitchChangesOnlyWhenItMustAndWritesItsSetting) {
  CFktVerwaltung toggle(plant.get(), FKT_TYPE_FUNCTIONS_ON_OFF);
  // Behind the base part come the tag 6500/1 and one byte with the function type. The 42 in the
  // layout is the type read back on the next line.
  auto pLoaded = ExpectRecord(toggle, BasePart(0, 1, u"").Tag(6500, 1).Byte(42));
  EXPECT_EQ(pLoaded->GetFktType(), 42u);
  EXPECT_EQ(Made(FKT_TYPE_FUNCTIONS_OFF)->GetExecFlags(), FKT_EXEC_SERVER | FKT_EXEC_STANDBY);

  ASSERT_TRUE(plant->IsFunctionsEnabled());
  SystemValueRecorder system(*plant);
  // The marker 7 differs from the 0 that the OFF call stores below. Reading it back shows that ON,
  // called while the functions were enabled, skipped the write. TRUE from Execute therefore does
  // not mean that something changed.
  plant->WriteProfileInt(u"FUNKTIONEN", u"EIN", 7, FALSE);
  EXPECT_TRUE(Made(FKT_TYPE_FUNCTIONS_ON)->Execute(nullptr, nullptr));
  EXPECT_EQ(plant->GetProfileInt(u"FUNKTIONEN", u"EIN", -1, FALSE), 7) << "nothing written without a change";
  EXPECT_TRUE(system.Take().empty());
  EXPECT_TRUE(Made(FKT_TYPE_FUNCTIONS_OFF)->Execute(nullptr, nullptr));
  EXPECT_FALSE(plant->IsFunctionsEnabled());
  EXPECT_EQ(plant->GetProfileInt(u"FUNKTIONEN", u"EIN", -1, FALSE), 0);
  // Take empties the recorder as well: the later Take lists the two toggles and not this entry
  // again.
  EXPECT_EQ(system.Take(), std::vector<std::string>{"6=0"});
  // Starting from disabled, the first toggle enables the functions (6=1) and the second disables
  // them (6=0), so the pair ends where it began.
  EXPECT_TRUE(toggle.Execute(nullptr, nullptr));
  EXPECT_TRUE(toggle.Execute(nullptr, nullptr));
  EXPECT_FALSE(plant->IsFunctionsEnabled());
  EXPECT_EQ(system.Take(), (std::vector<std::string>{"6=1", "6=0"}));
}

TEST_F(FktVerwaltungTest, TheReloadRecordCarriesItsParameters) {
  CFktAppNachladen reload(plant.get());
  reload.GetNachladen().SetAll(TRUE);
  // The function's own tag comes first, then the nested parameters with a tag of their own, the
  // flag for the whole project as 1, and the spare words as zeros. The loop takes its length from
  // the constant so that the layout follows it.
  Layout nachladen = BasePart(0, 1, u"").Tag(6500, 1).TagDW(6500, 1).Dword(1);
  for (int n = 0; n < FKT_RECORD_SPARE_WORDS; ++n) nachladen.Dword(0);
  auto pLoaded = ExpectRecord(reload, nachladen);
  EXPECT_TRUE(pLoaded->GetNachladen().IsAll());
  EXPECT_EQ(ParamText(*pLoaded), u"Reload the whole project");
  // RuntimeInput gets no parent window and still succeeds: it turns the flag over, so "whole
  // project" becomes "changes".
  EXPECT_TRUE(pLoaded->RuntimeInput(nullptr, 0));
  EXPECT_EQ(ParamText(*pLoaded), u"Reload the changes");
}

TEST_F(FktVerwaltungTest, TheReloadAsksTheMainWindowWhichRaisesTheProjectsPendingLevel) {
  CFktAppNachladen whole(plant.get());
  whole.GetNachladen().SetAll(TRUE);
  CFktAppNachladen changes(plant.get());
  // Execute hands its request to the main window, so without one there is nobody to ask and it
  // reports FALSE.
  EXPECT_FALSE(whole.Execute(nullptr, nullptr)) << "no main window";

  CWinApp app{u"reloadtest"};
  std::vector<WPARAM> requests;
  // As the main frame does: the request goes to the project, which keeps it pending while it
  // is not loaded.
  RecordingMainWindow main(app, [&](UINT nMsg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    // lParam carries the project and wParam the kind of reload: 1 for the whole project, 0 for the
    // changes. Requests that name another project are left out.
    if (nMsg != WM_MAINFRM_RELOAD || lParam != reinterpret_cast<LPARAM>(plant.get())) return 0;
    requests.push_back(wParam);
    // wParam 1 becomes level 2 and wParam 0 becomes level 1, so the larger level stands for the
    // wider reload.
    plant->NachladenAnstossen(wParam ? 2 : 1);
    return 0;
  });
  EXPECT_TRUE(whole.Execute(nullptr, nullptr));
  EXPECT_TRUE(changes.Execute(nullptr, nullptr));
  EXPECT_TRUE(requests.empty()) << "posted, not sent";
  // The requests sit in the message queue until this loop dispatches them. Without it the handler
  // would not have run and both checks below would fail.
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
  // The levels arrive as 2, then 1, and the project keeps 2. The order matters: with the changes
  // asked first, a plain overwrite would also end at 2.
  EXPECT_EQ(requests, (std::vector<WPARAM>{1, 0}));
  EXPECT_EQ(plant->GetPendingReload(), 2) << "a later request for the changes leaves the whole reload";
}

TEST_F(FktVerwaltungTest, TheLanguageRecordAddsItsFoldersAt6000Point2AndTheGraphicsAt6500Point3) {
  CFktAppTextListe language(plant.get());
  // The array follows the numbering of Field, the record does not: the font list is second here
  // but written fifth, behind the three folders. Six different texts make a swapped pair visible.
  const char16_t* values[] = {u"en.txt", u"Fonts", u"\\t", u"\\m", u"\\h", u"\\g"};
  for (int n = 0; n < CFktAppTextListe::FIELDS; ++n) language.Set(static_cast<CFktAppTextListe::Field>(n), values[n]);
  const Layout head = BasePart(0, 1, u"");
  auto pLoaded = ExpectRecord(
      language, Layout(head).Tag(6500, 3).Text(u"en.txt").Text(u"\\t").Text(u"\\m").Text(u"\\h").Text(u"Fonts").Text(u"\\g"));
  EXPECT_EQ(pLoaded->Get(CFktAppTextListe::GRAPHICS_DIRECTORY), u"\\g");
  EXPECT_EQ(ParamText(*pLoaded), u"en.txt - Fonts");

  struct Case {
    Bytes bytes;
    const char16_t* pszFont;
    const char16_t* pszGraphics;
  };
  // 6000/1 holds the file name alone, 6000/2 adds three folders and the font list, and the
  // graphics folder is still absent at 6500/2. A font list that was not stored loads as empty, a
  // graphics folder that was not stored as a single backslash.
  const Case cases[] = {
      {Layout(head).Tag(6000, 1).Text(u"de.txt"), u"", u"\\"},
      {Layout(head).Tag(6000, 2).Text(u"de.txt").Text(u"\\t").Text(u"\\m").Text(u"\\h").Text(u"F"), u"F", u"\\"},
      {Layout(head).Tag(6500, 2).Text(u"de.txt").Text(u"\\t").Text(u"\\m").Text(u"\\h").Text(u"F"), u"F", u"\\"},
  };
  for (const Case& c : cases) {
    CFktAppTextListe loaded(plant.get());
    LoadFor(c.bytes, loaded);
    EXPECT_EQ(loaded.Get(CFktAppTextListe::FILE_NAME), u"de.txt");
    EXPECT_EQ(loaded.Get(CFktAppTextListe::FONT_LIST), c.pszFont);
    EXPECT_EQ(loaded.Get(CFktAppTextListe::GRAPHICS_DIRECTORY), c.pszGraphics);
    // Running the cut check for the three older layouts too shows that a missing field gets its
    // default because of the version, not because the data ended early.
    ExpectEveryCutRaises<CFktAppTextListe>(c.bytes);
  }
  EXPECT_EQ(ParamText(*Made(FKT_TYPE_READ_TEXTLIST)), u"??? - ???");
}

TEST_F(FktVerwaltungTest, TheTimeRecordHoldsTheLinkBeforeTheType) {
  CVariableRT& clock = Variable(9, u"Clock", u"C", 0, 0, QV_TYPE_STRING);
  CFktVarZeit function(plant.get(), FKT_TYPE_READ_TIME);
  function.GetZeit().GetVariableLink().SetVariable(&clock);
  // The link's bytes come from the object itself. The test thus pins the order, link first and
  // type byte last, without repeating the link's own layout.
  const Bytes zeit = StoredFor(function.GetZeit());
  auto pLoaded = ExpectRecord(function, BasePart(0, 1, u"").Tag(6500, 1).Append(zeit).Byte(113));
  EXPECT_EQ(pLoaded->GetFktType(), 113u);
  EXPECT_EQ(ParamText(*pLoaded), u"Clock");
  EXPECT_EQ(ParamText(*Made(FKT_TYPE_WRITE_TIME)), u"???");
  // Neither direction has a variable linked here, so there is no text to write or read and both
  // calls fail.
  EXPECT_FALSE(Made(FKT_TYPE_WRITE_TIME)->Execute(nullptr, nullptr));
  EXPECT_FALSE(Made(FKT_TYPE_READ_TIME)->Execute(nullptr, nullptr));
}

TEST_F(FktVerwaltungTest, TimeTextsHaveNineteenCharactersOfDigitsAndAValidDate) {
  SYSTEMTIME t = {};
  t.wYear = 2024, t.wMonth = 3, t.wDay = 5, t.wHour = 7, t.wMinute = 8, t.wSecond = 9;
  EXPECT_EQ(CFktVarZeit::FormatTime(t), u"05.03.2024 07:08:09");
  // Length, separators, digits and calendar are tested apart. "5.3.2024 7:08:09" has 16
  // characters; "07:08: 9" has the right length but a space for a digit; 31.02. is well formed but
  // no date, while 29.02.2024 passes because 2024 is a leap year.
  const std::pair<const char16_t*, bool> cases[] = {
      {u"05.03.2024 07:08:09", true},  {u"29.02.2024 23:59:59", true},  {u"5.3.2024 7:08:09", false},
      {u"31.02.2024 07:08:09", false}, {u"05.13.2024 07:08:09", false}, {u"05.03.2024 24:00:00", false},
      {u"0x.03.2024 07:08:09", false}, {u"05.03.2024 07:08: 9", false}, {u"05-03-2024 07:08:09", false},
      {u"00.03.2024 07:08:09", false},
  };
  for (const auto& [pszText, bValid] : cases) {
    SYSTEMTIME parsed = {};
    EXPECT_EQ(CFktVarZeit::ParseTime(pszText, parsed) != FALSE, bValid) << CStringA(pszText).GetString();
  }
  SYSTEMTIME parsed = {};
  ASSERT_TRUE(CFktVarZeit::ParseTime(u"05.03.2024 07:08:09", parsed));
  EXPECT_EQ(CFktVarZeit::FormatTime(parsed), u"05.03.2024 07:08:09");
}

TEST_F(FktVerwaltungTest, ReadTimeSetsTheClockFromAValidTextAlsoWhenOnlyTheDateDiffers) {
  CVariableRT& clock = Variable(9, u"Clock", u"C", 0, 0, QV_TYPE_STRING);
  CFktVarZeit function(plant.get(), FKT_TYPE_READ_TIME);
  function.GetZeit().GetVariableLink().SetVariable(&clock);
  // The time is saved in UTC, the form in which it is handed back at the end of the test. Execute
  // below really moves the clock that GetLocalTime reads.
  SYSTEMTIME original;
  GetSystemTime(&original);
  auto holdText = [&](const CString& text) {
    W value(QV_TYPE_STRING, text.GetString());
    // The value gets the current time as its time stamp before it goes into the variable, as a
    // freshly read value would have.
    value.SetTimeSek(static_cast<DWORD>(time(nullptr)));
    clock.SetValueW(&value);
  };
  auto localNow = [] {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now;
  };
  // A date correction: the same time of day one year on.
  SYSTEMTIME target = localNow();
  target.wYear = static_cast<WORD>(target.wYear + 1);
  // The year after a leap year has no 29 February, so the target would be no valid date and
  // Execute would refuse it.
  if (target.wMonth == 2 && target.wDay == 29) target.wDay = 28;
  holdText(CFktVarZeit::FormatTime(target));
  EXPECT_TRUE(function.Execute(nullptr, nullptr));
  SYSTEMTIME after = localNow();
  // The date is compared and the time of day is not, since the clock keeps running between the two
  // readings.
  EXPECT_EQ(after.wYear, target.wYear);
  EXPECT_EQ(after.wMonth, target.wMonth);
  EXPECT_EQ(after.wDay, target.wDay);

  // A text that is not a valid time leaves the clock alone.
  for (const char16_t* pszText : {u"31.02.2031 07:08:09", u"xx.03.2031 07:08:09", u"5.3.2031 7:08:09"}) {
    holdText(pszText);
    EXPECT_FALSE(function.Execute(nullptr, nullptr)) << CStringA(pszText).GetString();
    EXPECT_EQ(localNow().wYear, target.wYear);
  }
  // The checks since the clock was changed are EXPECTs, which go on after a failure, so this line
  // is still reached. An ASSERT above it could leave the clock a year ahead for later tests.
  CAF_SetSystemTime().SetSystemTime(&original);
  EXPECT_NE(localNow().wYear, target.wYear);
}

TEST_F(FktVerwaltungTest, TheLanguageChangeLoadsTheTableAndTheFoldersAndTellsTheMainWindow) {
  CFktAppTextListe language(plant.get());
  language.Set(CFktAppTextListe::FILE_NAME, u"EN.TXT");
  language.Set(CFktAppTextListe::FILE_DIRECTORY, u"\\en");
  language.Set(CFktAppTextListe::GRAPHICS_DIRECTORY, u"\\en");
  // The folder starts as a single backslash so that the first Execute has something to change.
  plant->SetGraphicsFolder(u"\\");
  // FALSE tells that the main window was missing, not that nothing happened: the table and both
  // folders are set by then, as the next lines show.
  EXPECT_FALSE(language.Execute(nullptr, nullptr)) << "no main window";
  ASSERT_NE(plant->GetStringTable(), nullptr);
  EXPECT_EQ(plant->GetStringTable()->GetFileName(), u"EN.TXT");
  EXPECT_EQ(plant->GetListsFolder(), u"\\en");
  EXPECT_EQ(plant->GetGraphicsFolder(), u"\\en");

  CWinApp app{u"languagetest"};
  std::vector<WPARAM> changes;
  RecordingMainWindow main(app, [&](UINT nMsg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (nMsg == WM_MAINFRM_LANGUAGE_CHANGED && lParam == reinterpret_cast<LPARAM>(plant.get())) changes.push_back(wParam);
    return 0;
  });
  EXPECT_TRUE(language.Execute(nullptr, nullptr));
  // The first run found the graphics folder at \en already and reported 0. Moving it to \de makes
  // the second run report 2, so wParam tells the main window whether the graphics folder changed.
  language.Set(CFktAppTextListe::GRAPHICS_DIRECTORY, u"\\de");
  EXPECT_TRUE(language.Execute(nullptr, nullptr));
  EXPECT_EQ(changes, (std::vector<WPARAM>{0, 2}));
  plant->SetStringTable(nullptr);
}

TEST_F(FktVerwaltungTest, TheLanguageDialogShowsTheSixTextsAndTakesThemOnOk) {
  CWinApp app{u"languagedialog"};
  projekt_test::Display display;
  CFktAppTextListe language(plant.get());
  language.Set(CFktAppTextListe::FILE_NAME, u"EN.TXT");
  language.Set(CFktAppTextListe::MEDIA_DIRECTORY, u"\\en");
  CString file, media;
  // RuntimeInput does not return until the dialog closes, so the steps that read, edit and confirm
  // it must be set up beforehand.
  mainframe_test::Script script({[&] {
    HWND hDlg = ::GetActiveWindow();
    char16_t text[64] = {};
    ::GetDlgItemText(hDlg, IDC_LANGUAGE_FILE, text, 64);
    file = text;
    ::GetDlgItemText(hDlg, IDC_LANGUAGE_MEDIA_FOLDER, text, 64);
    media = text;
    ::SetDlgItemText(hDlg, IDC_LANGUAGE_FILE, u"DE.TXT");
    ::SetDlgItemText(hDlg, IDC_LANGUAGE_HELP_FOLDER, u"\\de");
    ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
  }});
  ASSERT_TRUE(language.RuntimeInput(nullptr, 0));
  EXPECT_EQ(file, u"EN.TXT");
  EXPECT_EQ(media, u"\\en");
  EXPECT_EQ(language.Get(CFktAppTextListe::FILE_NAME), u"DE.TXT");
  EXPECT_EQ(language.Get(CFktAppTextListe::HELP_DIRECTORY), u"\\de");
  // The media folder was not edited, so OK writes back the text the dialog was filled with.
  EXPECT_EQ(language.Get(CFktAppTextListe::MEDIA_DIRECTORY), u"\\en");
  EXPECT_EQ(ParamText(language), u"DE.TXT - ???");

  // Cancel must leave the texts taken by the earlier OK as they are.
  mainframe_test::Script cancel({[] { ::PostMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0); }});
  EXPECT_FALSE(language.RuntimeInput(nullptr, 0));
  EXPECT_EQ(language.Get(CFktAppTextListe::FILE_NAME), u"DE.TXT");
}
