// The recipe-group screen on the headless display: loading from its parameters, the header
// fields, the controls it makes for its elements, the busy guard and its result codes, and the
// commands on recipes, groups and values.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

#include "RgmPublishedValues.h"
#include "RgmTesting.h"
#include "platform/afx_ctl.h"
#include "platform/ui_display.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "uishell_test_util.h"
#include "uiwin_test_util.h"
#include "vynor/App/Schrift.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/RGM/RGM_NameDlgTexts.h"
#include "vynor/RGM/RGM_Texts.h"
#include "vynor/RGM/RezeptWnd.h"
#include "vynor/Screens/BildFilter.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Variablen/SelectionDlg.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/XtWinLib/HCtlBase.h"
#include "vynor/XtWinLib/hxval.h"
#include "vynor/XtWinLib/hxwin.h"

namespace {

using namespace rgm_test;

// The screen with the operator's side answered by the test.
class Screen : public CRezeptWnd {
 public:
  using CRezeptWnd::CRezeptWnd;
  // Counted instead of sounded, so a test can tell a refusal that beeps from one that stays
  // silent.
  void Beep() override { ++beeps; }
  // The question is kept before the preset answer goes back. An empty questions list therefore
  // shows that a command stopped before it asked anything.
  BOOL Confirm(const CString& question) override {
    questions.push_back(std::u16string(question));
    return confirm;
  }
  BOOL CheckToken() override { return token; }
  // With realNameDialog set, the base class asks and nothing is recorded. Otherwise nextName is
  // put into the input even when nameAnswer is IDCANCEL, so a caller has to go by the returned
  // answer and not by the name.
  int AskName(int nMode, UINT nTitleId, RezeptNameInput& input) override {
    if (realNameDialog) return CRezeptWnd::AskName(nMode, nTitleId, input);
    nameTitles.push_back(nTitleId);
    nameModes.push_back(nMode);
    input.name = nextName;
    return nameAnswer;
  }
  // Without a callback the sheet counts as cancelled. The callback runs where the sheet would be
  // open, so it can edit the screen's parameters first and then confirm or cancel them with its
  // return value.
  BOOL InputParameters(CPropertySheet&) override {
    ++parameterSheets;
    return onParameters ? onParameters() : FALSE;
  }
  int parameterSheets = 0;
  std::function<BOOL()> onParameters;
  // The path is filled in whatever the answer is. The request is logged with its direction and the
  // suggested name, for example "save A.txt" for an export of recipe A.
  int AskFile(BOOL bOpen, const CString& fileName, CString& path) override {
    fileRequests.push_back((bOpen ? u"open " : u"save ") + std::u16string(fileName));
    path = chosenFile;
    return fileAnswer;
  }
  int beeps = 0;
  BOOL confirm = TRUE;
  int fileAnswer = IDOK;
  CString chosenFile;
  std::vector<std::u16string> fileRequests;
  BOOL token = TRUE;
  int nameAnswer = IDOK;
  bool realNameDialog = false;
  CString nextName;
  std::vector<std::u16string> questions;
  std::vector<UINT> nameTitles;
  std::vector<int> nameModes;
};

// Fixture with one frame window and a current screen that each Make replaces. The control wrappers
// are only ever appended by Make, so combos[0] and combos[1] belong to the first Make with combo
// boxes unless a test clears the vector between its rounds.
class WindowTest : public RgmTest {
 protected:
  // The display has to be open before the frame window can be made. The variable Speed is made
  // once here, and the groups that StoreGroup builds all refer to it through pSpeed.
  void SetUp() override {
    ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 800, 600));
    HXTblRegister(GetModuleHandle(nullptr));
    HWidgetStartup();
    Projekt().SetUserListe(&m_users);
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_POPUP | WS_VISIBLE, 0, 0, 780, 560, nullptr, nullptr));
    pSpeed = &Variable(Projekt(), 2, u"Speed", 0.0, 1000.0, QV_TYPE_REAL, 0);
  }
  // The screen goes before the frame that is its parent, and the display closes only after both
  // windows are gone and the remaining messages are handled. The project gives up its pointer to
  // m_users here, because that member dies with the fixture while the pointer would stay.
  void TearDown() override {
    screen.reset();
    frame.DestroyWindow();
    uiwin_test::Drain();
    Projekt().SetUserListe(nullptr);
    vyn::CloseDisplay();
  }

  // The screen with its table, operand fields and progress bar; with bCombos also the group and
  // recipe combo boxes, always the header fields.
  Screen& Make(bool bCombos) {
    // The new screen is constructed first, then the assignment destroys the previous one. A
    // reference returned by an earlier Make is invalid from here on, which is why the case loops
    // fetch a new one in each round.
    screen = std::make_unique<Screen>(&Projekt());
    EXPECT_TRUE(screen->CWnd::Create(nullptr, u"Recipes", WS_CHILD | WS_VISIBLE, CRect(0, 0, 760, 540), &frame, 0));
    const struct {
      UINT nId;
      CRect rect;
    } made[] = {{RGM_ID_TABLE, {0, 200, 700, 500}},
                {RGM_ID_OPERAND_PERCENT, {0, 0, 80, 20}},
                {RGM_ID_OPERAND_ARITHMETIC, {100, 0, 180, 20}},
                {RGM_ID_PROGRESS, {200, 0, 400, 20}}};
    for (const auto& m : made) {
      // The screen gets a raw pointer to the element, so the fixture owns it and keeps it for the
      // rest of the test.
      elements.emplace_back(std::make_unique<CEleFenst>());
      elements.back()->m_dwControlId = m.nId;
      elements.back()->m_strWindowText = u"";
      EXPECT_NE(screen->CreateElementWnd(0, elements.back().get(), m.rect), nullptr) << m.nId;
    }
    if (bCombos)
      for (UINT nId : {RGM_ID_GROUP_COMBO, RGM_ID_RECIPE_COMBO}) {
        // CBS_SORT puts the entries in alphabetical order whatever order they are added in. The
        // stepping tests count on that when they expect A, B, C from the combo boxes.
        combos.emplace_back(std::make_unique<CComboBox>());
        EXPECT_TRUE(combos.back()->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_SORT, CRect(0, 30, 200, 200),
                                          screen.get(), nId));
      }
    for (UINT nId : {RGM_ID_NUMBER, RGM_ID_COMMENT1, RGM_ID_COMMENT2, RGM_ID_USER, RGM_ID_TIME}) {
      fields.emplace_back(std::make_unique<CEdit>());
      EXPECT_TRUE(fields.back()->Create(WS_CHILD | WS_VISIBLE, CRect(0, 60, 100, 80), screen.get(), nId));
    }
    // Comes last, when the controls already stand as children of the screen. A screen that never
    // gets this call has no collection, and StoreGroup and Load could not work with it.
    screen->OnScreenCreated();
    return *screen;
  }

  // A stored group over Speed with the recipes, Speed 300 in each.
  // A group of an earlier case goes first.
  void StoreGroup(const char16_t* pszName, std::initializer_list<const char16_t*> recipes) {
    // Needs a screen from Make, because its collection does the storing. The result of the
    // deletion is not checked, since in a first round there is no such group yet.
    screen->GetCollection()->DeleteGroup(pszName, FALSE);
    CObRezepturenPtr made = screen->GetCollection()->CreateGroup(pszName, FALSE);
    // A failed ASSERT leaves only this helper, not the test that called it; the test then goes on
    // with a group that is missing or half stored.
    ASSERT_TRUE(made);
    auto* pKanal = Kanal(Projekt(), *pSpeed);
    // With the range 0 to 1000, values such as 300, 450 and 700 pass, while an entry of 2000 in
    // the table ends a save with result 5.
    pKanal->SetMinRaw(0.0);
    pKanal->SetMaxRaw(1000.0);
    ASSERT_TRUE(made->AddChannel(pKanal));
    ASSERT_TRUE(made->SaveVariables(made->GetVariables(), FALSE));
    // Recipes are numbered from 1 in the order of the list: {High, Low} makes High number 1 and
    // Low number 2. The tests of the number field and of the recipe variable rely on this.
    LONG nNumber = 1;
    for (const char16_t* pszRecipe : recipes) {
      // The channel was added before, so the new recipe already has a value for Speed. The lines
      // below use the result of FindValue without a check and would fail on a group without that
      // channel.
      CObRezept* pRecipe = made->CreateRecipe(pszRecipe, nNumber++, FALSE, FALSE, nullptr);
      ASSERT_NE(pRecipe, nullptr);
      pRecipe->FindValue(u"Speed")->SetType(2, FALSE);
      pRecipe->FindValue(u"Speed")->SetValue(300.0, FALSE);
      ASSERT_TRUE(made->SaveRecipes(pszRecipe, FALSE, FALSE, nullptr));
    }
  }

  // The screen's parameters name the group and recipe; the screen loads them as after a switch.
  void Load(const char16_t* pszGroup, const char16_t* pszRecipe) {
    // The filter lives on the stack and reaches the screen as a pointer in a message. SendMessage
    // returns only after the screen has answered, so the address is valid during the call but not
    // after Load has returned.
    CRezeptFilter parameters(&Projekt());
    parameters.m_strRecGroup = pszGroup;
    parameters.m_strRecipe = pszRecipe;
    // Name, min, max, action, value (column 4), unit, value as text.
    parameters.m_strColOrder = u"0123456";
    EXPECT_EQ(screen->SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&parameters)), 1);
    // Whatever the message left in the queue is handled before the caller looks at the screen.
    uiwin_test::Drain();
  }

  // Asks the collection for the group instead of looking at the group on the screen, so an unsaved
  // change does not appear here. A missing group or recipe gives -1. Since the tests store no
  // negative Speed, a result of 0 or more proves that the recipe exists and -1 that it is gone.
  double StoredSpeed(const char16_t* pszGroup, const char16_t* pszRecipe) {
    CObRezepturenPtr read = screen->GetCollection()->LoadGroup(pszGroup, FALSE);
    CObRezept* pRecipe = read != nullptr ? read->FindRecipe(pszRecipe, TRUE, FALSE) : nullptr;
    return pRecipe != nullptr ? pRecipe->FindValue(u"Speed")->GetValue() : -1.0;
  }
  // Reads the group held by the screen, so unsaved changes count, in contrast to StoredSpeed. A
  // group and a recipe must be loaded, because neither lookup is checked.
  double ShownSpeed() { return screen->GetGroup()->FindRecipe(screen->GetRecipeName(), TRUE, FALSE)->FindValue(u"Speed")->GetValue(); }
  std::u16string FieldText(UINT nId) {
    // The buffer starts zeroed and holds 127 characters and the terminator; a longer text comes
    // back cut.
    char16_t text[128] = {};
    ::GetWindowText(::GetDlgItem(screen->GetSafeHwnd(), static_cast<int>(nId)), text, 128);
    return text;
  }
  void SetFieldText(UINT nId, const char16_t* pszText) {
    ::SetWindowText(::GetDlgItem(screen->GetSafeHwnd(), static_cast<int>(nId)), pszText);
  }

  // The collection's order of its groups and the current group's order of its recipes.
  std::vector<CString> GroupOrder() {
    // The collection's order need not be the alphabetical one. Tests without combo boxes therefore
    // ask for it and expect positions in this list instead of fixed names.
    CStringList names;
    EXPECT_TRUE(screen->GetCollection()->GetGroupNames(names, FALSE));
    std::vector<CString> order;
    for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) order.push_back(names.GetNext(pos));
    return order;
  }
  std::vector<CString> RecipeOrder() {
    std::vector<CString> order;
    // The list hands out plain CObject pointers, and the cast below is right only because a
    // group's recipe list holds CObRezept objects.
    const CObList& recipes = screen->GetGroup()->GetRecipes();
    for (POSITION pos = recipes.GetHeadPosition(); pos != nullptr;)
      order.push_back(static_cast<CObRezept*>(recipes.GetNext(pos))->GetName());
    return order;
  }

  // The project holds a plain pointer to this member from SetUp until TearDown clears it.
  CUserListe m_users{&Projekt()};
  CWnd frame;
  std::unique_ptr<Screen> screen;
  std::vector<std::unique_ptr<CEleFenst>> elements;
  std::vector<std::unique_ptr<CComboBox>> combos;
  std::vector<std::unique_ptr<CEdit>> fields;
  CVariableRT* pSpeed = nullptr;
};

// ---- loading and the header ----

TEST_F(WindowTest, TheParametersLoadTheirGroupAndRecipeWithTheHeaderAndTheTable) {
  Screen& s = Make(true);
  StoreGroup(u"Simulation", {u"High", u"Low"});
  {
    // This copy of the group is changed and saved in a scope of its own. It is released before the
    // screen loads, so the header below can only show what went through the store.
    CObRezepturenPtr group = s.GetCollection()->LoadGroup(u"Simulation", FALSE);
    CObRezept* pLow = group->FindRecipe(u"Low", TRUE, FALSE);
    pLow->m_strComment1 = u"first";
    pLow->m_strUserChange = u"Operator";
    pLow->m_timeChange = COleDateTime(2024, 2, 3, 9, 5, 0);
    // The comment, user and time are assigned directly to members, so the recipe is marked as
    // modified by hand before it is saved.
    pLow->SetModified(true);
    ASSERT_TRUE(group->SaveRecipes(u"Low", FALSE, FALSE, nullptr));
  }
  // Set up before the load so that it catches what the load itself publishes. The values are kept
  // as text under their number.
  PublishedValues published(Projekt());
  Load(u"Simulation", u"Low");
  ASSERT_NE(s.GetGroup(), nullptr);
  EXPECT_EQ(s.GetGroupName(), CString(u"Simulation"));
  EXPECT_EQ(s.GetRecipeName(), CString(u"Low"));
  EXPECT_EQ(s.GetTable().GetRecipeName(), CString(u"Low"));
  EXPECT_TRUE(s.GetTable().IsWindowVisible());
  EXPECT_EQ(FieldText(RGM_ID_NUMBER), u"2");
  EXPECT_EQ(FieldText(RGM_ID_COMMENT1), u"first");
  EXPECT_EQ(FieldText(RGM_ID_USER), u"Operator");
  // The time comes before the date and the day before the month: month 2 and day 3 appear as
  // 03/02, and the seconds are left out. Using two different numbers makes swapped fields show up.
  EXPECT_EQ(FieldText(RGM_ID_TIME), u"09:05 03/02/2024");
  // One stored group, and two recipes in it, so each box shows exactly what the collection and the
  // loaded group hold.
  EXPECT_EQ(combos[0]->GetCount(), 1);
  EXPECT_EQ(combos[1]->GetCount(), 2);
  EXPECT_EQ(PublishedValues::Values()[185], "<no Filter>");
  EXPECT_EQ(PublishedValues::Values()[186], "<no Filter>");
  // The load ran under a guard that ended without error.
  EXPECT_EQ(PublishedValues::Values()[181], "0");
  EXPECT_FALSE(s.IsBusy());
}

TEST_F(WindowTest, ParametersOfAnotherKindAreRefusedAndAnEmptyRecipeLeavesTheTableHidden) {
  Screen& s = Make(false);
  StoreGroup(u"G", {u"A"});
  // This filter and the null pointer below arrive with the right message but are no recipe filter.
  // The screen has to find that out before it uses the pointer, and it answers 0 instead of 1.
  CBildFilter other;
  EXPECT_EQ(s.SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&other)), 0);
  EXPECT_EQ(s.SendMessage(WM_BILD_SET_FILTER, 0, 0), 0);
  // Without this, a load that was only queued would go unnoticed by the check that follows.
  uiwin_test::Drain();
  EXPECT_EQ(s.GetGroup(), nullptr);
  // An empty recipe name still loads the group. Only the recipe part stays blank: the table is
  // hidden, the number reads 0 and the time is empty.
  Load(u"G", u"");
  ASSERT_NE(s.GetGroup(), nullptr);
  EXPECT_FALSE(s.GetTable().IsWindowVisible());
  EXPECT_EQ(FieldText(RGM_ID_NUMBER), u"0");
  EXPECT_EQ(FieldText(RGM_ID_TIME), u"");
}

TEST_F(WindowTest, TheProgressBarStandsWhenItsElementIsHigherThanWide) {
  // The element must be strictly higher than wide: 20 by 100 stands, while the square of 50 by 50
  // lies.
  for (auto [rect, bVertical] : {std::pair{CRect(0, 0, 20, 100), true}, std::pair{CRect(0, 0, 50, 50), false}}) {
    // The screen window deletes itself when it is destroyed.
    auto* pWnd = new Screen(&Projekt());
    ASSERT_TRUE(pWnd->CWnd::Create(nullptr, u"Recipes", WS_CHILD, CRect(0, 0, 200, 200), &frame, 0));
    // A local element is enough here, since the window is destroyed before the round ends.
    CEleFenst element;
    element.m_dwControlId = RGM_ID_PROGRESS;
    ASSERT_EQ(pWnd->CreateElementWnd(0, &element, rect), &pWnd->GetProgress());
    EXPECT_EQ((pWnd->GetProgress().GetStyle() & PBS_VERTICAL) != 0, bVertical);
    EXPECT_FALSE(pWnd->GetProgress().IsWindowVisible());
    pWnd->DestroyWindow();
  }
}

// The height of the font the table's cells are drawn with.
LONG CellFontHeight(CXTable& table) {
  // The font is asked for after a cell has been selected, so the table needs at least one row and
  // one column, which the caller makes. A result of 0 means that no font could be read, which
  // cannot be mistaken for the -30 it is compared with.
  XTSelectCell(table.GetSafeHwnd(), 0, 0);
  LOGFONTW lf{};
  const HFONT hFont = XTGetFont(table.GetSafeHwnd());
  return hFont != nullptr && ::GetObjectW(hFont, sizeof lf, &lf) != 0 ? lf.lfHeight : 0;
}

// Two things are needed together: REPORTFONT=1 in the project's settings and a font number other
// than 0 in the element. The second case drops the first of them and the third case drops the
// other.
TEST_F(WindowTest, TheTableTakesTheElementsFontOnlyWhenTheProjectAsksForIt) {
  struct Case {
    const char* project;
    const char* ini;
    WORD wFont;
    bool bElementFont;
  } cases[] = {
      {"Report", "[RGM]\r\nREPORTFONT=1\r\n", 3, true},
      {"Plain", "", 3, false},
      {"NoFont", "[RGM]\r\nREPORTFONT=1\r\n", 0, false},
  };
  for (const Case& c : cases) {
    // The setting stands in the project's ini text, so each case gets a project of its own. The
    // variable made keeps it alive until the end of the round, after the window has been
    // destroyed.
    auto made = root.Make(c.project, c.project, projekt_test::ProjectIni(projekt_test::kGuidTextA, 6500) + c.ini);
    CProjekt& p = *made;
    if (p.GetSchriften() == nullptr) p.CreateModules();
    SCHRIFT_RECORD record;
    record.dwNumber = 3;
    // A negative height asks for the height of the characters without the internal leading. Here
    // it also serves as the mark by which the cell font is recognised below.
    record.logFont.lfHeight = -30;
    p.GetSchriften()->AddFont(3, new CSchrift(&p, record, p.GetSchriften()));
    const HFONT hElementFont = p.GetSchriften()->GetFontHandle(3);
    ASSERT_NE(hElementFont, nullptr) << c.project;
    // The screen window deletes itself when it is destroyed.
    auto* pWnd = new Screen(&p);
    ASSERT_TRUE(pWnd->CWnd::Create(nullptr, u"Recipes", WS_CHILD, CRect(0, 0, 400, 300), &frame, 0));
    CEleFenst element;
    element.m_dwControlId = RGM_ID_TABLE;
    element.m_wFontNumber = c.wFont;
    ASSERT_EQ(pWnd->CreateElementWnd(0, &element, CRect(0, 0, 300, 200)), &pWnd->GetTable()) << c.project;
    const auto hFont = reinterpret_cast<HFONT>(pWnd->GetTable().SendMessage(WM_GETFONT, 0, 0));
    EXPECT_EQ(hFont == hElementFont, c.bElementFont) << c.project;
    EXPECT_EQ(element.GetWindowClass(), ELEFENST_BUTTON) << c.project;
    // The cells are drawn with it, and the element's own setting of its font, as a running
    // screen's element does it, changes nothing without the project's setting.
    pWnd->GetTable().SetRows(1);
    pWnd->GetTable().SetCols(1);
    EXPECT_EQ(CellFontHeight(pWnd->GetTable()) == -30, c.bElementFont) << c.project;
    pWnd->GetTable().SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hElementFont), TRUE);
    const auto hAfter = reinterpret_cast<HFONT>(pWnd->GetTable().SendMessage(WM_GETFONT, 0, 0));
    EXPECT_EQ(hAfter == hElementFont, c.bElementFont) << c.project;
    pWnd->DestroyWindow();
  }
}

// ---- the busy guard ----

TEST_F(WindowTest, EachCommandsGuardPublishesItsResultCode) {
  // Each row disturbs one condition of a command that would otherwise succeed. In the group rights
  // row the level sits on recipe A while B is shown, so saving the group depends on its other
  // recipes too. The failure row gives the new recipe the name A, which the group already has.
  struct Case {
    const char* what;
    UINT nId;
    // Runs after the load, so it changes the loaded group and the answers of the current screen
    // and cannot disturb the loading.
    std::function<void(Screen&)> prepare;
    const char* expected;
  } cases[] = {
      {"rights", RGM_ID_DELETE_RECIPE,
       [](Screen& s) { s.GetGroup()->FindRecipe(u"B", FALSE, FALSE)->SetPWLevel(5); }, "1"},
      {"group rights", RGM_ID_SAVE,
       [](Screen& s) { s.GetGroup()->FindRecipe(u"A", FALSE, FALSE)->SetPWLevel(5); }, "1"},
      {"token", RGM_ID_DELETE_RECIPE, [](Screen& s) { s.token = FALSE; }, "2"},
      {"cancel", RGM_ID_DELETE_RECIPE, [](Screen& s) { s.confirm = FALSE; }, "3"},
      {"failure", RGM_ID_NEW_RECIPE, [](Screen& s) { s.nextName = u"A"; }, "4"},
      {"no dialog", RGM_ID_NEW_GROUP, [](Screen& s) { s.nameAnswer = CRezeptWnd::kNoNameDialog; }, "4"},
      {"name cancelled", RGM_ID_NEW_GROUP, [](Screen& s) { s.nameAnswer = IDCANCEL; }, "3"},
      {"refused table input", RGM_ID_SAVE_RECIPE,
       [](Screen& s) {
         // 2000 lies above the channel's maximum of 1000. The value goes into the value column of
         // the first row, and SetModified marks the table as holding an entry that the save still
         // has to take over.
         double dTooHigh = 2000;
         s.GetTable().SelectCell(4, 0);
         s.GetTable().SetValue(HXV_NUMBER, &dTooHigh);
         s.GetTable().SetModified(1);
       },
       "5"},
      {"done", RGM_ID_FIRST_RECIPE, [](Screen&) {}, "0"},
  };
  for (const Case& c : cases) {
    Screen& s = Make(false);
    StoreGroup(u"G", {u"A", u"B"});
    Load(u"G", u"B");
    ASSERT_NE(s.GetGroup(), nullptr) << c.what;
    // Set up after the load, so that the codes checked below come from the command.
    PublishedValues published(Projekt());
    c.prepare(s);
    s.RunCommand(c.nId);
    // When a command ends, both numbers carry its code. While one is running, 181 holds -1.
    EXPECT_EQ(PublishedValues::Values()[181], c.expected) << c.what;
    EXPECT_EQ(PublishedValues::Values()[182], c.expected) << c.what;
    EXPECT_FALSE(s.IsBusy()) << c.what;
    // Nothing of a refused or cancelled deletion went.
    if (c.nId == RGM_ID_DELETE_RECIPE) {
      EXPECT_GE(StoredSpeed(u"G", u"B"), 0.0) << c.what;
    }
  }
}

TEST_F(WindowTest, ACommandArrivingWhileAnotherRunsOnlyBeepsAndTheFirstResultStands) {
  Screen& s = Make(false);
  StoreGroup(u"G", {u"A"});
  StoreGroup(u"H", {u"A"});
  Load(u"G", u"A");
  PublishedValues published(Projekt());
  {
    // Stands in for a running command. As the first guard on the screen it becomes the active one,
    // and the end of its scope publishes the collected result.
    CRezeptWndBusy running(s);
    EXPECT_TRUE(running.IsActive());
    EXPECT_EQ(PublishedValues::Values()[181], "-1");
    // The command comes through the message pump of the running one.
    s.SendMessage(WM_COMMAND, RGM_ID_DELETE_GROUP, 0);
    EXPECT_EQ(s.beeps, 1);
    // The deletion was turned away before it could ask, so a second command never puts a question
    // on top of the first.
    EXPECT_TRUE(s.questions.empty());
    EXPECT_EQ(s.GetGroupName(), CString(u"G"));
    EXPECT_EQ(PublishedValues::Values()[181], "-1");
    // A guard of a step the command runs changes nothing itself and reports to the command's
    // guard, where the first error stays.
    {
      CRezeptWndBusy nested(s);
      EXPECT_FALSE(nested.IsActive());
      nested.SetResult(kRgmFailed);
    }
    EXPECT_EQ(PublishedValues::Values()[181], "-1");
    // The nested guard has already reported a failure, so this later cancellation must not replace
    // it: the code published at the end of the scope is 4 and not 3.
    running.SetResult(kRgmCancelled);
  }
  EXPECT_EQ(PublishedValues::Values()[181], "4");
  EXPECT_GE(StoredSpeed(u"G", u"A"), 0.0);
}

// The parameter sheet edits the screen's own parameters; only a confirmed sheet loads them.
TEST_F(WindowTest, TheScreensParametersSheetLoadsWhatTheOperatorConfirmed) {
  Screen& s = Make(false);
  StoreGroup(u"G", {u"A", u"B"});
  for (const bool bConfirm : {false, true}) {
    // The callback changes the screen's parameters to recipe B in both rounds, even when the sheet
    // is not confirmed. Each round therefore starts by loading A again.
    Load(u"G", u"A");
    PublishedValues published(Projekt());
    // The edit is the same in both rounds and only the returned answer differs, so a change of the
    // shown recipe can come from nothing but the confirmation.
    s.onParameters = [&s, bConfirm] {
      s.GetParameters().m_strRecipe = u"B";
      return bConfirm;
    };
    s.RunCommand(RGM_ID_PARAMETERS);
    uiwin_test::Drain();
    EXPECT_EQ(s.parameterSheets, 1) << bConfirm;
    s.parameterSheets = 0;
    EXPECT_EQ(s.beeps, 0) << bConfirm;
    // A cancelled sheet still ends with 0. This differs from a cancelled name, question or file
    // choice, which gives 3.
    EXPECT_EQ(PublishedValues::Values()[181], "0") << bConfirm;
    EXPECT_EQ(s.GetRecipeName(), CString(bConfirm ? u"B" : u"A")) << bConfirm;
  }
}

// ---- recipes ----

TEST_F(WindowTest, TheRecipeNamedDefaultStaysAndADefaultWithACapitalIsDeletedAfterTheQuestion) {
  Screen& s = Make(false);
  // Two of the names differ only in the case of their first letter. The protection and the search
  // for recipes both have to tell them apart.
  StoreGroup(u"G", {u"default", u"Default", u"Other"});
  Load(u"G", u"default");
  s.RunCommand(RGM_ID_DELETE_RECIPE);
  // The protected recipe is refused with a beep, and the operator is not asked at all.
  EXPECT_EQ(s.beeps, 1);
  EXPECT_TRUE(s.questions.empty());
  EXPECT_GE(StoredSpeed(u"G", u"default"), 0.0);

  // Moves to another recipe of the loaded group without loading the group again.
  s.SetRecipeName(u"Default");
  s.RunCommand(RGM_ID_DELETE_RECIPE);
  ASSERT_EQ(s.questions.size(), 1u);
  EXPECT_EQ(s.questions[0], u"Delete recipe 'Default'?");
  EXPECT_EQ(StoredSpeed(u"G", u"Default"), -1.0);
  EXPECT_GE(StoredSpeed(u"G", u"default"), 0.0);
}

TEST_F(WindowTest, TheOperandTextsChooseTheirOperation) {
  // The sign selects the operation and bPercentage selects the set of codes: +10 as a percentage
  // gives 8 and 10, while +3 in arithmetic gives 0 and 3. Without a sign the codes are 18 and -1.
  // In -+7 the plus decides and 7 remains as the number. A division by 0 still parses.
  struct Case {
    const char16_t* text;
    BOOL bPercentage;
    BOOL bParsed;
    LONG nOperation;
    double dNumber;
  } cases[] = {
      {u"+10", TRUE, TRUE, 8, 10},   {u"-5", TRUE, TRUE, 16, 5},  {u"10", TRUE, TRUE, 18, 10},
      {u"-+7", TRUE, TRUE, 8, 7},    {u"*2", FALSE, TRUE, 4, 2},  {u"/0", FALSE, TRUE, 6, 0},
      {u"+3", FALSE, TRUE, 0, 3},    {u"-3", FALSE, TRUE, 2, 3},  {u"2", FALSE, TRUE, -1, 2},
      {u"+", TRUE, FALSE, 8, 0},     {u"*x", FALSE, FALSE, 4, 0},
  };
  for (const Case& c : cases) {
    // Starting values that no case expects, so an output that was not written would be noticed.
    double dNumber = -1;
    LONG nOperation = -7;
    EXPECT_EQ(ParseRgmOperand(c.text, c.bPercentage, dNumber, nOperation), c.bParsed) << vyn::Utf16ToUtf8(c.text);
    // After a failed parse only the return value counts, so the outputs are not compared.
    if (!c.bParsed) continue;
    EXPECT_EQ(nOperation, c.nOperation) << vyn::Utf16ToUtf8(c.text);
    EXPECT_DOUBLE_EQ(dNumber, c.dNumber) << vyn::Utf16ToUtf8(c.text);
  }
}

TEST_F(WindowTest, TheOperandFieldsChangeEveryValueOfTheRecipe) {
  // All cases start from 300. As a percentage, +10 adds 30, -10 takes 30 away and a bare 50 leaves
  // half. In arithmetic, *2.5 comes to 600, so only the 2 before the point counts. A division by
  // 0, a number without an operator and an empty percentage leave the value as it was.
  struct Case {
    UINT nId;
    const char16_t* text;
    double expected;
  } cases[] = {
      {RGM_ID_PERCENTAGE, u"+10", 330},  {RGM_ID_PERCENTAGE, u"-10", 270}, {RGM_ID_PERCENTAGE, u"50", 150},
      {RGM_ID_ARITHMETIC, u"*2.5", 600}, {RGM_ID_ARITHMETIC, u"/0", 300},  {RGM_ID_ARITHMETIC, u"2", 300},
      {RGM_ID_ADD_ONE, u"", 301},        {RGM_ID_SUBTRACT_ONE, u"", 299},  {RGM_ID_PERCENTAGE, u"", 300},
  };
  for (const Case& c : cases) {
    // A new screen and a newly stored group in each round bring the value back to 300, so the
    // cases do not build on each other.
    Screen& s = Make(false);
    StoreGroup(u"G", {u"A"});
    Load(u"G", u"A");
    // Adding or subtracting one needs no operand; for these two the arithmetic field is simply set
    // to an empty text.
    SetFieldText(c.nId == RGM_ID_PERCENTAGE ? RGM_ID_OPERAND_PERCENT : RGM_ID_OPERAND_ARITHMETIC, c.text);
    s.RunCommand(c.nId);
    EXPECT_DOUBLE_EQ(ShownSpeed(), c.expected) << vyn::Utf16ToUtf8(c.text) << " " << c.nId;
  }
}

TEST_F(WindowTest, SteppingThroughRecipesFollowsTheComboOrTheGroup) {
  for (bool bCombos : {false, true}) {
    Screen& s = Make(bCombos);
    StoreGroup(u"G", {u"A", u"B", u"C"});
    Load(u"G", u"A");
    // The combo box sorts its entries; without it the group's order counts.
    const std::vector<CString> order = bCombos ? std::vector<CString>{u"A", u"B", u"C"} : RecipeOrder();
    ASSERT_EQ(order.size(), 3u);
    // The load showed A, which need not be first in the group's own order. The walk therefore
    // starts explicitly from the first name of the list.
    s.SetRecipeName(order[0]);
    // The steps build on one another and stop at both ends instead of wrapping: next at position 2
    // stays at 2, and previous at position 0 stays at 0.
    const struct {
      UINT nId;
      size_t nExpected;
    } steps[] = {{RGM_ID_NEXT_RECIPE, 1}, {RGM_ID_LAST_RECIPE, 2}, {RGM_ID_NEXT_RECIPE, 2},
                 {RGM_ID_PREV_RECIPE, 1}, {RGM_ID_FIRST_RECIPE, 0}, {RGM_ID_PREV_RECIPE, 0}};
    for (const auto& step : steps) {
      s.RunCommand(step.nId);
      EXPECT_EQ(s.GetRecipeName(), order[step.nExpected]) << bCombos << " " << step.nId;
      EXPECT_EQ(s.GetTable().GetRecipeName(), order[step.nExpected]) << bCombos << " " << step.nId;
    }
  }
}

// ---- reading, writing, export and import ----

// A variable manager that keeps the values of the lists written to the controller.
class WritingVerw : public StoredValueVerw {
 public:
  using StoredValueVerw::StoredValueVerw;
  // The values are noted even when the list is then refused, so a test can see that a list was
  // sent although the command failed.
  BOOL WriteValueList(SL& values) override {
    for (POSITION pos = values.GetHeadPosition(); pos != nullptr;) {
      auto* pWrite = static_cast<WP*>(values.GetNext(pos));
      written.push_back(pWrite->COleVariantToDouble(0));
    }
    return !refuse;
  }
  // Grows with every list until a test clears it.
  std::vector<double> written;
  bool refuse = false;
};

// The controller delivers the variables' values soon, from the pump of the read's wait, in
// plain or in source mode.
struct Delivery {
  // The recipe is kept as the number that the read callbacks take as their first argument. The
  // object behind it must live until the delivery is over.
  DWORD_PTR dwRecipe = 0;
  std::vector<CVariableRT*> variables;
  BOOL bSource = FALSE;
};
// A timer callback is a plain function pointer and cannot carry captured state, so it finds the
// delivery in this one static object. Only one delivery can be pending at a time.
Delivery& Deliveries() {
  static Delivery delivery;
  return delivery;
}
// The delivery goes when the command ends, whether it read or not.
class DeliverSoon {
 public:
  DeliverSoon(CObRezept* pRecipe, std::vector<CVariableRT*> variables, BOOL bSource) {
    Deliveries() = Delivery{reinterpret_cast<DWORD_PTR>(pRecipe), std::move(variables), bSource};
    // The data is in place before the timer exists. Without a window the id passed in is ignored,
    // so the returned one is kept for the destructor. The callback ends the timer first, so the
    // values arrive only once.
    m_nTimer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR nId, DWORD) {
      KillTimer(nullptr, nId);
      // Each listed variable is delivered whether the command asked for it or not. Tests use this
      // to show that a recipe leaves alone what it did not request.
      for (CVariableRT* pVariable : Deliveries().variables)
        Deliveries().bSource ? CObRezept::OnSourceValueRead(Deliveries().dwRecipe, pVariable)
                             : CObRezept::OnValueRead(Deliveries().dwRecipe, pVariable);
    });
  }
  // Ends a timer that has not fired and forgets the recipe's address, so that no later tick can
  // hand values to a recipe that is gone.
  ~DeliverSoon() {
    KillTimer(nullptr, m_nTimer);
    Deliveries() = Delivery{};
  }
  // A copy would stop the same timer and empty the shared delivery at its own end, in the middle
  // of the other object's life.
  DeliverSoon(const DeliverSoon&) = delete;
  DeliverSoon& operator=(const DeliverSoon&) = delete;

 private:
  UINT_PTR m_nTimer = 0;
};

class TransferTest : public WindowTest {
 protected:
  // The manager is set before the base class makes Speed, so both variables are made while it is
  // in place.
  void SetUp() override {
    Projekt().SetVarVerw(&verw);
    WindowTest::SetUp();
    pLevel = &Variable(Projekt(), 3, u"Level", 0.0, 1000.0, QV_TYPE_REAL, 0);
  }
  // The project points to verw, a member of this fixture. The body of the destructor runs before
  // the members are destroyed, so the projects are dropped while the manager still exists.
  ~TransferTest() override { DropProjekte(); }

  // Group "G" over Speed (300) and Level (40) with the recipe "A", shown.
  Screen& Shown() {
    Screen& s = Make(false);
    StoreGroup(u"G", {u"A"});
    // Level is added to the stored group through a separate copy, after StoreGroup has already
    // saved the recipe with Speed alone.
    CObRezepturenPtr group = s.GetCollection()->LoadGroup(u"G", FALSE);
    auto* pKanal = Kanal(Projekt(), *pLevel);
    pKanal->SetMinRaw(0.0);
    pKanal->SetMaxRaw(1000.0);
    EXPECT_TRUE(group->AddChannel(pKanal));
    EXPECT_TRUE(group->SaveVariables(group->GetVariables(), FALSE));
    CObRezept* pRecipe = group->FindRecipe(u"A", TRUE, FALSE);
    // The recipe was made before Level joined the group, so its value may not exist yet and is
    // created on demand.
    pRecipe->FindOrCreateValue(u"Level")->SetType(2, FALSE);
    pRecipe->FindOrCreateValue(u"Level")->SetValue(40.0, FALSE);
    pRecipe->SetModified(true);
    EXPECT_TRUE(group->SaveRecipes(u"A", FALSE, FALSE, nullptr));
    // Let go before the load, so that the screen works with a group of its own from the store.
    group.reset();
    Load(u"G", u"A");
    EXPECT_EQ(s.GetTable().GetRows(), 2);
    return s;
  }
  // Points into the group the screen holds, so the pointer must be fetched again after that group
  // has been reloaded.
  CObRezept* Shown(Screen& s) { return s.GetGroup()->FindRecipe(u"A", FALSE, FALSE); }
  double ShownValue(Screen& s, const char16_t* pszVariable) { return Shown(s)->FindValue(pszVariable)->GetValue(); }
  // The value cell of the variable's row (column 4 of the layout "0123456").
  void Enter(Screen& s, int nRow, double dValue) {
    // SelectCell picks the cell that SetValue writes to, and GoToCell then makes it the current
    // cell, on which the commands for selected values work. Without the modified mark the entry
    // would not count as one still to be taken over.
    s.GetTable().SelectCell(4, nRow);
    s.GetTable().SetValue(HXV_NUMBER, &dValue);
    s.GetTable().SetModified(1);
    s.GetTable().GoToCell(4, nRow, FALSE);
  }
  // Finds the row through the value object, so the tests do not depend on the order of the rows.
  // If the value is not in the table, the row stays -1.
  int RowOf(Screen& s, const char16_t* pszVariable) {
    int nCol = 0, nRow = -1;
    EXPECT_TRUE(s.GetTable().FindValueCell(Shown(s)->FindValue(pszVariable), nCol, nRow));
    return nRow;
  }
  // Overwrites the variable's value in place. The recipe learns of it only when DeliverSoon's
  // timer calls it.
  void SetCurrent(CVariableRT& variable, double dValue) { *variable.GetWert() = W(QV_TYPE_REAL, dValue); }

  CWinApp app{u"rgmtransfer"};  // the reads' waits pump this thread's messages
  WritingVerw verw{&Projekt()};
  CVariableRT* pLevel = nullptr;
};

TEST_F(TransferTest, WritingSendsTheTablesEntriesAllOrTheSelectedOnesAndARefusedEntrySendsNothing) {
  // The selected row sends only 450, because the entry left Speed's cell as the current one. The
  // entry of 2000 stops the whole write, so the valid 40 of Level is not sent either.
  struct Case {
    const char* what;
    UINT nId;
    double dEntry;
    bool bRefuse;
    std::vector<double> written;
    const char* result;
  } cases[] = {
      {"all", RGM_ID_WRITE, 450, false, {450, 40}, "0"},
      {"selected", RGM_ID_WRITE_SELECTED, 450, false, {450}, "0"},
      {"refused entry", RGM_ID_WRITE, 2000, false, {}, "5"},
      {"refused by the driver", RGM_ID_WRITE, 450, true, {450, 40}, "4"},
  };
  for (const Case& c : cases) {
    Screen& s = Shown();
    verw.written.clear();
    verw.refuse = c.bRefuse;
    PublishedValues published(Projekt());
    Enter(s, RowOf(s, u"Speed"), c.dEntry);
    // The entry is taken into the recipe and stored before the list goes out. That is why a
    // refusal by the driver gives code 4 and still leaves 450 in the store.
    s.RunCommand(c.nId);
    std::vector<double> written = verw.written;
    // The order of the sent list does not matter here; sorting in descending order puts 450 before
    // 40 in every case.
    std::sort(written.begin(), written.end(), std::greater<>());
    EXPECT_EQ(written, c.written) << c.what;
    EXPECT_EQ(PublishedValues::Values()[181], c.result) << c.what;
    EXPECT_EQ(PublishedValues::Values()[182], c.result) << c.what;
    // The entry reached the stored recipe unless it was refused.
    EXPECT_DOUBLE_EQ(StoredSpeed(u"G", u"A"), c.dEntry == 2000 ? 300 : c.dEntry) << c.what;
    if (c.dEntry == 2000) {
      EXPECT_EQ(s.beeps, 1) << c.what;
    }
  }
}

// The table's entries change the recipe before it is sent: without the recipe's level nothing
// is taken, stored or sent.
TEST_F(TransferTest, WritingAnEditedTableNeedsTheRecipesLevel) {
  Screen& s = Shown();
  verw.written.clear();
  PublishedValues published(Projekt());
  // The level is set on the loaded recipe only, after the load, so it blocks the command and not
  // the showing of the recipe.
  Shown(s)->SetPWLevel(5);
  Enter(s, RowOf(s, u"Speed"), 450);
  s.RunCommand(RGM_ID_WRITE);
  EXPECT_TRUE(verw.written.empty());
  EXPECT_EQ(PublishedValues::Values()[181], "1");
  EXPECT_DOUBLE_EQ(ShownValue(s, u"Speed"), 300);
  EXPECT_DOUBLE_EQ(StoredSpeed(u"G", u"A"), 300);
}

TEST_F(TransferTest, ReadingTakesTheControllersValuesIntoTheTableAndSavingKeepsThem) {
  // Speed goes from 300 to 700 and Level from 40 to 55. In the selected case Level keeps 40
  // although 55 is delivered as well. Only reading with saving moves the stored Speed to 700; the
  // other two leave 300 in the store.
  struct Case {
    const char* what;
    UINT nId;
    double dSpeed, dLevel, dStoredSpeed;
  } cases[] = {
      {"all", RGM_ID_READ, 700, 55, 300},
      {"all and save", RGM_ID_READ_AND_SAVE, 700, 55, 700},
      {"selected", RGM_ID_READ_SELECTED, 700, 40, 300},
  };
  for (const Case& c : cases) {
    Screen& s = Shown();
    PublishedValues published(Projekt());
    SetCurrent(*pSpeed, 700);
    SetCurrent(*pLevel, 55);
    // The current cell decides what the selected read takes. The two full reads pay no attention
    // to it.
    s.GetTable().GoToCell(4, RowOf(s, u"Speed"), FALSE);
    // The timer can fire only when messages are pumped, so the values come in while the command
    // below is waiting for them.
    DeliverSoon delivery(Shown(s), {pSpeed, pLevel}, FALSE);
    s.RunCommand(c.nId);
    EXPECT_DOUBLE_EQ(ShownValue(s, u"Speed"), c.dSpeed) << c.what;
    EXPECT_DOUBLE_EQ(ShownValue(s, u"Level"), c.dLevel) << c.what;
    EXPECT_TRUE(Shown(s)->IsModified() || c.nId == RGM_ID_READ_AND_SAVE) << c.what;
    EXPECT_DOUBLE_EQ(StoredSpeed(u"G", u"A"), c.dStoredSpeed) << c.what;
    EXPECT_EQ(PublishedValues::Values()[181], "0") << c.what;
    // The table shows what was read and writes it back at the next save.
    s.GetTable().SelectCell(4, RowOf(s, u"Speed"));
    double dShown = 0;
    s.GetTable().GetValue(HXV_NUMBER, &dShown, sizeof dShown);
    EXPECT_DOUBLE_EQ(dShown, c.dSpeed) << c.what;
    // After a plain read the table counts as edited, so the next save takes the values over.
    // Reading with saving has already done that and leaves nothing pending.
    EXPECT_EQ(s.GetTable().GetModified() != 0, c.nId != RGM_ID_READ_AND_SAVE) << c.what;
  }
}

TEST_F(TransferTest, AReadThatMayNotChangeTheRecipeReadsNothingAndNoSelectedValueCellReadsNothing) {
  Screen& s = Shown();
  PublishedValues published(Projekt());
  // The refusal has to come before the current value of 700 reaches the recipe, which keeps its
  // 300.
  Shown(s)->SetPWLevel(5);
  SetCurrent(*pSpeed, 700);
  s.RunCommand(RGM_ID_READ);
  EXPECT_EQ(PublishedValues::Values()[181], "1");
  EXPECT_DOUBLE_EQ(ShownValue(s, u"Speed"), 300);

  // Gives the right back, so that the second half depends on the chosen cell alone.
  Shown(s)->SetPWLevel(0);
  // The name column holds no value.
  s.GetTable().GoToCell(0, 0, FALSE);
  s.RunCommand(RGM_ID_READ_SELECTED);
  // A selection without a value cell is no error: the command ends with 0 and has not touched the
  // recipe.
  EXPECT_EQ(PublishedValues::Values()[181], "0");
  EXPECT_DOUBLE_EQ(ShownValue(s, u"Speed"), 300);
  EXPECT_FALSE(Shown(s)->IsModified());
}

TEST_F(TransferTest, TheSourceValuesGoBesideTheRecipesValuesAndTheNextFillShowsThem) {
  Screen& s = Shown();
  SetCurrent(*pSpeed, 700);
  SetCurrent(*pLevel, 55);
  // A value with this type is not changed by the recipe, so the source read passes it over even
  // though its 55 is delivered below.
  Shown(s)->FindValue(u"Level")->SetType(CObWert::kNoAction, FALSE);
  DeliverSoon delivery(Shown(s), {pSpeed, pLevel}, TRUE);
  s.RunCommand(RGM_ID_READ_SOURCE);
  // Only the value the recipe modifies read; the recipe's own values stay.
  EXPECT_DOUBLE_EQ(Shown(s)->FindValue(u"Speed")->GetActualValue(), 700);
  EXPECT_DOUBLE_EQ(Shown(s)->FindValue(u"Level")->GetActualValue(), 0);
  // The source value is kept separately: 700 is the actual value, while the recipe's own 300
  // remains what a save or a write would use.
  EXPECT_DOUBLE_EQ(ShownValue(s, u"Speed"), 300);
  // The fill that showed them consumed the flag.
  EXPECT_FALSE(s.GetTable().GetActualValueFlag());
}

TEST_F(TransferTest, TheRecipeGoesToATextFileAndComesBackUnderItsName) {
  Screen& s = Shown();
  PublishedValues published(Projekt());
  s.GetParameters().m_dwOptions = 0x1;  // the recipe's name follows the file name
  CString folder;
  Projekt().GetConfiguredPath(folder, u"EXPORTPFAD", nullptr, TRUE);
  // With the option set, the recipe's name is placed between the file name and its ending, so
  // Out.txt and recipe A give OutA.txt.
  s.chosenFile = folder + u"Out.txt";
  s.RunCommand(RGM_ID_EXPORT);
  EXPECT_EQ(PublishedValues::Values()[181], "0");
  ASSERT_TRUE(QV_FileSystem::FileExists(folder + u"OutA.txt"));

  // The file's recipe replaces the one of its name.
  Enter(s, RowOf(s, u"Speed"), 450);
  ASSERT_TRUE(s.CommitTableEdits());
  EXPECT_DOUBLE_EQ(StoredSpeed(u"G", u"A"), 450);
  s.chosenFile = folder + u"OutA.txt";
  s.RunCommand(RGM_ID_IMPORT);
  EXPECT_EQ(PublishedValues::Values()[181], "0");
  EXPECT_EQ(s.GetRecipeName(), CString(u"A"));
  EXPECT_DOUBLE_EQ(StoredSpeed(u"G", u"A"), 300);
  // The export suggests the recipe's name as the file, and the import asks with a pattern.
  EXPECT_EQ(s.fileRequests, (std::vector<std::u16string>{u"save A.txt", u"open *.txt"}));

  // Cancelled, and a file that is none.
  s.fileAnswer = IDCANCEL;
  s.RunCommand(RGM_ID_IMPORT);
  EXPECT_EQ(PublishedValues::Values()[181], "3");
  s.fileAnswer = IDOK;
  s.chosenFile = folder + u"Missing.txt";
  s.RunCommand(RGM_ID_IMPORT);
  EXPECT_EQ(PublishedValues::Values()[181], "4");
  // The single beep belongs to the missing file; the cancelled choice made none.
  EXPECT_EQ(s.beeps, 1);
}

// ---- groups ----

TEST_F(WindowTest, DeletingAGroupMovesToItsNeighbourAndTheLastOneLeavesNoGroup) {
  Screen& s = Make(true);
  StoreGroup(u"A", {u"R"});
  StoreGroup(u"B", {u"R"});
  StoreGroup(u"C", {u"R"});
  // From the middle group to the one after it, from the last to the one before it, then none.
  const std::vector<CString> order = GroupOrder();
  ASSERT_EQ(order.size(), 3u);
  // Starting in the middle covers each way out in one run: deleting order[1] leads to order[2],
  // deleting that one as the last goes back to order[0], and after that no group is left.
  Load(order[1], u"R");
  ASSERT_EQ(combos[0]->GetCount(), 3);
  const CString expected[] = {order[2], order[0], CString()};
  for (const CString& next : expected) {
    // Copied before the command, which changes the current name.
    const CString deleted = s.GetGroupName();
    s.RunCommand(RGM_ID_DELETE_GROUP);
    EXPECT_EQ(s.questions.back(), u"Delete recipegroup '" + std::u16string(deleted) + u"'?");
    EXPECT_EQ(s.GetGroupName(), next) << vyn::Utf16ToUtf8(std::u16string(deleted));
    EXPECT_EQ(s.GetCollection()->LoadGroup(deleted, FALSE), nullptr);
    EXPECT_EQ(combos[0]->FindStringExact(-1, deleted), CB_ERR);
  }
  EXPECT_EQ(s.GetGroup(), nullptr);
}

TEST_F(WindowTest, SteppingThroughGroupsFollowsTheComboOrTheCollection) {
  for (bool bCombos : {false, true}) {
    Screen& s = Make(bCombos);
    for (const char16_t* pszGroup : {u"A", u"B", u"C"}) StoreGroup(pszGroup, {u"R"});
    const std::vector<CString> order = bCombos ? std::vector<CString>{u"A", u"B", u"C"} : GroupOrder();
    ASSERT_EQ(order.size(), 3u);
    Load(order[0], u"R");
    // Next on the last group stays there, as it does for recipes.
    const struct {
      UINT nId;
      size_t nExpected;
    } steps[] = {{RGM_ID_NEXT_GROUP, 1}, {RGM_ID_LAST_GROUP, 2}, {RGM_ID_NEXT_GROUP, 2},
                 {RGM_ID_PREV_GROUP, 1}, {RGM_ID_FIRST_GROUP, 0}};
    for (const auto& step : steps) {
      s.RunCommand(step.nId);
      EXPECT_EQ(s.GetGroupName(), order[step.nExpected]) << bCombos << " " << step.nId;
      // The name and the loaded group are checked separately, because the name alone could change
      // without a group being loaded.
      ASSERT_NE(s.GetGroup(), nullptr);
      EXPECT_EQ(s.GetGroup()->GetName(), order[step.nExpected]) << bCombos << " " << step.nId;
    }
    for (const CString& name : order) s.GetCollection()->DeleteGroup(name, FALSE);
  }
}

TEST_F(WindowTest, ANewGroupAndANewRecipeTakeTheNameDialogsNames) {
  Screen& s = Make(true);
  StoreGroup(u"G", {u"A"});
  Load(u"G", u"A");
  s.nextName = u"Fresh";
  s.RunCommand(RGM_ID_NEW_RECIPE);
  EXPECT_EQ(s.GetRecipeName(), CString(u"Fresh"));
  // The loaded group lives until the end of this statement, so the recipe pointer may be compared
  // here but not kept for later.
  EXPECT_NE(s.GetCollection()->LoadGroup(u"G", FALSE)->FindRecipe(u"Fresh", FALSE, FALSE), nullptr);
  s.nextName = u"Other";
  s.RunCommand(RGM_ID_NEW_GROUP);
  EXPECT_EQ(s.GetGroupName(), CString(u"Other"));
  EXPECT_NE(s.GetCollection()->LoadGroup(u"Other", FALSE), nullptr);
  // The titles appear in the order of the commands. The dialog was asked with mode 1 for the
  // recipe and with mode 0 for the group.
  EXPECT_EQ(s.nameTitles, (std::vector<UINT>{IDS_RGM_TITLE_NEW_RECIPE, IDS_RGM_TITLE_NEW_GROUP}));
  EXPECT_EQ(s.nameModes, (std::vector<int>{1, 0}));
}

}  // namespace

namespace {

// The group's variables from the variable selection: the chosen one joins the group and its
// store; a cancelled selection fails the command and changes nothing.
TEST_F(WindowTest, ChoosingVariablesAddsTheChosenOnesToTheGroupAndTheTable) {
  Screen& s = Make(false);
  StoreGroup(u"G", {u"A"});
  // This variable belongs to the project but not yet to the group, which has only Speed. The count
  // of variables is therefore 1 before the choice and 2 after it.
  Variable(Projekt(), 1, u"Level");
  Load(u"G", u"A");
  struct Case {
    const char* what;
    bool bChoose;
    const char* expected;
    INT_PTR nVariables;
  } cases[] = {{"cancelled", false, "4", 1}, {"chosen", true, "0", 2}};
  for (const Case& c : cases) {
    PublishedValues published(Projekt());
    // The step works on the dialog while the command is still inside it. It returns false as long
    // as the dialog or its list is not there yet, and true once it has pressed a button.
    uishell_test::ModalScript script({[&] {
      HWND hDialog = ::GetActiveWindow();
      HWND hList = hDialog != nullptr ? ::GetDlgItem(hDialog, IDC_SELECTION_LIST) : nullptr;
      if (hList == nullptr) return false;
      // The search compares the beginnings of the entries, so the text starts with the tab after
      // an empty first column. The closing tab keeps a longer name that begins with Level from
      // matching.
      const int nLevel = static_cast<int>(::SendMessage(hList, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                                        reinterpret_cast<LPARAM>(u"\tLevel\t")));
      if (c.bChoose) ::SendMessage(hList, LB_SETSEL, TRUE, nLevel);
      const int nButton = c.bChoose ? IDOK : IDCANCEL;
      ::SendMessage(hDialog, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED),
                    reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, nButton)));
      return true;
    }});
    // Started before the command, because RunCommand does not return until the dialog has been
    // closed.
    script.Start();
    s.RunCommand(RGM_ID_SELECT_VARIABLES);
    script.Stop();
    EXPECT_TRUE(script.Done()) << c.what;
    EXPECT_EQ(PublishedValues::Values()[181], c.expected) << c.what;
    EXPECT_EQ(s.GetGroup()->GetVariableCount(), c.nVariables) << c.what;
    // Checked in the store as well as on the screen, since the choice has to be saved and not just
    // shown.
    EXPECT_EQ(screen->GetCollection()->LoadGroup(u"G", FALSE)->GetVariableCount(), c.nVariables) << c.what;
  }
  EXPECT_NE(s.GetGroup()->FindChannelByName(u"Level"), nullptr);
  // The table must work with the same group object as the screen, or its entries would go to
  // another copy.
  EXPECT_EQ(s.GetTable().GetGroup(), s.GetGroup());
}

// The screen's own name dialog: preset with the recipe's name, its answer names the recipe.
TEST_F(WindowTest, TheNameDialogOfTheScreenRenamesTheRecipe) {
  Screen& s = Make(true);
  StoreGroup(u"G", {u"A", u"B"});
  Load(u"G", u"A");
  // From here on AskName goes to the base class, so nextName and nameAnswer play no part in this
  // test.
  s.realNameDialog = true;
  std::u16string preset, caption;
  uishell_test::ModalScript script({[&] {
    HWND hDlg = ::GetActiveWindow();
    if (hDlg == nullptr || ::GetDlgItem(hDlg, IDC_RGM_NAME) == nullptr) return false;
    char16_t text[100] = {};
    ::GetDlgItemText(hDlg, IDC_RGM_NAME, text, 100);
    // Copied at once, because the same buffer takes the caption next.
    preset = text;
    ::GetWindowText(hDlg, text, 100);
    caption = text;
    ::SetDlgItemText(hDlg, IDC_RGM_NAME, u"Renamed");
    ::SendMessage(hDlg, WM_COMMAND, IDOK, 0);
    return true;
  }});
  script.Start();
  s.RunCommand(RGM_ID_RENAME_RECIPE);
  script.Stop();
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(preset, u"A");
  EXPECT_EQ(caption, u"Rename recipe");
  EXPECT_EQ(s.GetRecipeName(), CString(u"Renamed"));
  EXPECT_EQ(StoredSpeed(u"G", u"Renamed"), 300.0);
}

TEST_F(WindowTest, RenamingAndSavingUnderANewNameKeepTheValuesAndFollowTheNames) {
  struct Case {
    const char* what;
    UINT nId;
    const char16_t* name;
    const char16_t* current;
    // Pairs a recipe name with whether the store must hold it afterwards. Renaming to Renamed
    // removes A, saving as Copy keeps A, and a rename to the recipe's own name succeeds and must
    // not lose it.
    std::vector<std::pair<const char16_t*, bool>> stored;
    UINT nTitle;
  } cases[] = {
      {"rename", RGM_ID_RENAME_RECIPE, u"Renamed", u"Renamed", {{u"A", false}, {u"Renamed", true}},
       IDS_RGM_TITLE_RENAME_RECIPE},
      {"own name", RGM_ID_RENAME_RECIPE, u"A", u"A", {{u"A", true}}, IDS_RGM_TITLE_RENAME_RECIPE},
      {"save as", RGM_ID_SAVE_RECIPE_AS, u"Copy", u"Copy", {{u"A", true}, {u"Copy", true}},
       IDS_RGM_TITLE_SAVE_RECIPE_AS},
  };
  for (const Case& c : cases) {
    Screen& s = Make(true);
    StoreGroup(u"G", {u"A", u"B"});
    Load(u"G", u"A");
    PublishedValues published(Projekt());
    s.nextName = c.name;
    s.RunCommand(c.nId);
    EXPECT_EQ(PublishedValues::Values()[181], "0") << c.what;
    // Each round has a new screen with an empty log, so exactly one title is expected.
    EXPECT_EQ(s.nameTitles, std::vector<UINT>{c.nTitle}) << c.what;
    EXPECT_EQ(s.GetRecipeName(), CString(c.current)) << c.what;
    EXPECT_NE(combos[1]->FindStringExact(-1, c.current), CB_ERR) << c.what;
    for (auto [pszRecipe, bStored] : c.stored)
      EXPECT_EQ(StoredSpeed(u"G", pszRecipe), bStored ? 300.0 : -1.0) << c.what << " " << vyn::Utf16ToUtf8(pszRecipe);
    // Make appends its combo boxes, so without this combos[1] would still be the box of the first
    // round.
    combos.clear();
  }
}

TEST_F(WindowTest, TheSavedCopyTakesTheNumberFreeBeforeTheDialog) {
  Screen& s = Make(false);
  StoreGroup(u"G", {u"A", u"B"});
  Load(u"G", u"A");
  // Asked before the command, because afterwards the copy holds this number and the next free one
  // is different.
  const LONG nFree = s.GetGroup()->NextRecipeNumber();
  s.nextName = u"Copy";
  s.RunCommand(RGM_ID_SAVE_RECIPE_AS);
  CObRezepturenPtr read = s.GetCollection()->LoadGroup(u"G", FALSE);
  ASSERT_NE(read->FindRecipe(u"Copy", TRUE, FALSE), nullptr);
  EXPECT_EQ(read->FindRecipe(u"Copy", TRUE, FALSE)->GetRecipeNumber(), nFree);
  CString shown;
  shown.Format(u"%ld", nFree);
  EXPECT_EQ(FieldText(RGM_ID_NUMBER), std::u16string(shown));
}

TEST_F(WindowTest, AGroupRenamedOrSavedUnderANewNameBecomesTheCurrentOne) {
  struct Case {
    UINT nId;
    bool bOldStays;
  } cases[] = {{RGM_ID_RENAME_GROUP, false}, {RGM_ID_SAVE_GROUP_AS, true}};
  for (const Case& c : cases) {
    Screen& s = Make(false);
    StoreGroup(u"G", {u"A"});
    // Removes what the previous round left under this name, so that the new name is free.
    s.GetCollection()->DeleteGroup(u"H", FALSE);
    Load(u"G", u"A");
    s.nextName = u"H";
    s.RunCommand(c.nId);
    EXPECT_EQ(s.GetGroupName(), CString(u"H")) << c.nId;
    ASSERT_NE(s.GetGroup(), nullptr) << c.nId;
    EXPECT_EQ(s.GetGroup()->GetName(), CString(u"H")) << c.nId;
    // The recipes go along with the group, whether it was renamed or copied.
    EXPECT_EQ(StoredSpeed(u"H", u"A"), 300.0) << c.nId;
    EXPECT_EQ(s.GetCollection()->LoadGroup(u"G", FALSE) != nullptr, c.bOldStays) << c.nId;
  }
}

TEST_F(WindowTest, TheNumberFieldChoosesTheRecipeAndAnUnknownNumberIsTakenBack) {
  Screen& s = Make(false);
  StoreGroup(u"G", {u"A", u"B"});
  Load(u"G", u"A");
  // StoreGroup numbers from 1, so B is number 2.
  SetFieldText(RGM_ID_NUMBER, u"2");
  s.RunCommand(RGM_ID_BY_NUMBER);
  EXPECT_EQ(s.GetRecipeName(), CString(u"B"));
  EXPECT_EQ(s.beeps, 0);
  // No recipe has number 9. The screen beeps, stays with B and puts the 2 back into the field.
  SetFieldText(RGM_ID_NUMBER, u"9");
  s.RunCommand(RGM_ID_BY_NUMBER);
  EXPECT_EQ(s.GetRecipeName(), CString(u"B"));
  EXPECT_EQ(s.beeps, 1);
  EXPECT_EQ(FieldText(RGM_ID_NUMBER), u"2");
}

}  // namespace

namespace {

TEST_F(WindowTest, ARunningCommandLocksTheComboBoxesAndItsEndUnlocksThemAfterTheGroup) {
  Screen& s = Make(true);
  StoreGroup(u"G", {u"A"});
  Load(u"G", u"A");
  EXPECT_TRUE(combos[0]->IsWindowEnabled());
  EXPECT_TRUE(combos[1]->IsWindowEnabled());
  {
    // The guard alone locks the boxes, without any command behind it, and the end of the scope
    // unlocks them.
    CRezeptWndBusy running(s);
    EXPECT_FALSE(combos[0]->IsWindowEnabled());
    EXPECT_FALSE(combos[1]->IsWindowEnabled());
  }
  EXPECT_TRUE(combos[0]->IsWindowEnabled());
  EXPECT_TRUE(combos[1]->IsWindowEnabled());
  // Without recipes only the group can be chosen.
  s.GetCollection()->CreateGroup(u"Empty", FALSE);
  // The group was made directly in the collection, so its name is added to the box by hand before
  // it can be chosen.
  combos[0]->AddString(u"Empty");
  combos[0]->SelectString(-1, u"Empty");
  s.RunCommand(RGM_ID_GROUP_COMBO);
  EXPECT_EQ(s.GetGroupName(), CString(u"Empty"));
  EXPECT_TRUE(combos[0]->IsWindowEnabled());
  // Ending the command does not simply unlock both boxes: the recipe box stays locked as long as
  // the group has nothing to choose.
  EXPECT_FALSE(combos[1]->IsWindowEnabled());
  s.GetCollection()->DeleteGroup(u"Empty", FALSE);
}

TEST_F(WindowTest, ChoosingInTheComboBoxesLoadsTheGroupOrRecipe) {
  Screen& s = Make(true);
  StoreGroup(u"G", {u"A", u"B"});
  StoreGroup(u"H", {u"C"});
  Load(u"G", u"A");
  combos[1]->SelectString(-1, u"B");
  // SelectString changes the selection without notifying the parent, so the test sends the message
  // that an operator's choice would cause. The high word carries the notification and the low word
  // the control.
  s.SendMessage(WM_COMMAND, MAKEWPARAM(RGM_ID_RECIPE_COMBO, CBN_SELENDOK), 0);
  EXPECT_EQ(s.GetRecipeName(), CString(u"B"));
  EXPECT_EQ(s.GetTable().GetRecipeName(), CString(u"B"));
  combos[0]->SelectString(-1, u"H");
  s.SendMessage(WM_COMMAND, MAKEWPARAM(RGM_ID_GROUP_COMBO, CBN_SELENDOK), 0);
  EXPECT_EQ(s.GetGroupName(), CString(u"H"));
  EXPECT_EQ(s.GetGroup()->GetName(), CString(u"H"));
  // The group's recipes fill the recipe combo box.
  EXPECT_EQ(combos[1]->GetCount(), 1);
}

}  // namespace

namespace {

// A window element makes a plain combo box window, which the screen fills through a wrapper.
TEST_F(WindowTest, ThePlainComboBoxOfAWindowElementIsFilledToo) {
  Screen& s = Make(false);
  StoreGroup(u"G", {u"A", u"B"});
  // Made after OnScreenCreated has run and without CBS_SORT, so the entries keep the order in
  // which the screen adds them.
  HWND hRecipes = ::CreateWindowEx(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 0, 30, 200, 200,
                                   s.GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(RGM_ID_RECIPE_COMBO)),
                                   nullptr, nullptr);
  ASSERT_NE(hRecipes, nullptr);
  // Confirms that no C++ object belongs to the window, which is the situation this test is about.
  EXPECT_EQ(CWnd::FromHandlePermanent(hRecipes), nullptr);
  Load(u"G", u"B");
  ASSERT_EQ(::SendMessage(hRecipes, CB_GETCOUNT, 0, 0), 2);
  for (auto [nId, nEntry] : {std::pair{RGM_ID_LAST_RECIPE, 1}, std::pair{RGM_ID_FIRST_RECIPE, 0}}) {
    // The expected name is read from the box itself by position, since the order of the entries is
    // not known beforehand.
    char16_t entry[64] = {};
    ::SendMessage(hRecipes, CB_GETLBTEXT, static_cast<WPARAM>(nEntry), reinterpret_cast<LPARAM>(entry));
    s.RunCommand(nId);
    EXPECT_EQ(s.GetRecipeName(), CString(entry)) << nId;
  }
}

}  // namespace

namespace {

// The value takes the regular way through SetValueW and carries a time, unlike SetCurrent, which
// overwrites the stored value.
void Deliver(CVariableRT& variable, double dValue) {
  W value(1);
  value.SetWert(dValue, false, 0);
  value.SetTimeSek(1000);
  ASSERT_TRUE(variable.SetValueW(&value));
}

// The group and recipe variables name what the screen shows; without a value, or with a number
// no recipe has, the parameters' names stay.
TEST_F(WindowTest, TheGroupAndRecipeVariablesChooseWhatTheScreenShows) {
  CVariableRT& groupVar = Variable(Projekt(), 20, u"GrpVar", 0.0, 100.0, QV_TYPE_REAL, 0);
  CVariableRT& recipeVar = Variable(Projekt(), 21, u"RecVar", 0.0, 100.0, QV_TYPE_REAL, 0);
  // The order of the rows matters: the variables are made once and keep their values, so the row
  // without values has to come first. A group value of 7 selects the group named 7, and a recipe
  // value of 2 selects the recipe numbered 2, which is B. For 9 the name A from the parameters
  // stays, but inside group 7.
  struct Case {
    const char* what;
    double dGroup, dRecipe;
    bool bValues;
    const char16_t *group, *recipe;
  } cases[] = {
      // Before any value arrives.
      {"no values", 7, 2, false, u"G", u"A"},
      {"by the variables", 7, 2, true, u"7", u"B"},
      {"unknown number", 7, 9, true, u"7", u"A"},
  };
  for (const Case& c : cases) {
    Screen& s = Make(false);
    StoreGroup(u"G", {u"A", u"B"});
    StoreGroup(u"7", {u"A", u"B"});
    if (c.bValues) {
      Deliver(groupVar, c.dGroup);
      Deliver(recipeVar, c.dRecipe);
    }
    // G and A are the names to fall back on. The two switches below make the variables count
    // before them.
    CRezeptFilter parameters(&Projekt());
    parameters.m_strRecGroup = u"G";
    parameters.m_strRecipe = u"A";
    parameters.m_bWithGrpVar = 1;
    parameters.m_GrpVar = CProjektVariable(&Projekt(), &groupVar);
    parameters.m_bWithNumber = 1;
    parameters.m_RecVar = CProjektVariable(&Projekt(), &recipeVar);
    EXPECT_EQ(s.SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&parameters)), 1);
    uiwin_test::Drain();
    EXPECT_EQ(s.GetGroupName(), CString(c.group)) << c.what;
    EXPECT_EQ(s.GetRecipeName(), CString(c.recipe)) << c.what;
  }
}

}  // namespace

namespace {

// A screen that could not be made has no collection: loading and every command do nothing.
TEST_F(WindowTest, AScreenWithoutCollectionLoadsNothingAndIgnoresItsCommands) {
  // Only the window is made here. OnScreenCreated is not called, so the screen stays without a
  // collection.
  auto* pWnd = new Screen(&Projekt());
  ASSERT_TRUE(pWnd->CWnd::Create(nullptr, u"Recipes", WS_CHILD, CRect(0, 0, 200, 200), &frame, 0));
  PublishedValues published(Projekt());
  EXPECT_FALSE(pWnd->LoadFromFilter());
  for (UINT nId : {RGM_ID_DELETE_GROUP, RGM_ID_NEW_GROUP, RGM_ID_READ}) pWnd->RunCommand(nId);
  EXPECT_EQ(pWnd->beeps, 0);
  EXPECT_TRUE(pWnd->nameTitles.empty());
  // Not even the running code of -1 was published, so the commands ended before a guard was set
  // up.
  EXPECT_EQ(PublishedValues::Values().count(181), 0u);
  EXPECT_FALSE(pWnd->Refresh(TRUE, TRUE));
  pWnd->DestroyWindow();
}

}  // namespace
