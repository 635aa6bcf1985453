// The recipe screen on the headless display: the recipe its parameters and "_LASTRECIPE" show,
// the navigation, the stepping of set values within their ranges, deleting with its question,
// the Save element's state and the question when the screen closes with unsaved changes.
#include "vynor/Rezeptur/RezepturBildView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../MainFrame/tests/DialogTesting.h"
#include "MsgBoxTesting.h"
#include "RezepturTesting.h"
#include "platform/ui.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Netz/Token.h"
#include "vynor/Rezeptur/RezepturFilter.h"
#include "vynor/Rezeptur/RezepturTexts.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Users/UserRights.h"
#include "vynor/Variablen/Units.h"
#include "vynor/vynFunctions/FktBild.h"

namespace {

// A recipe screen over a document made in code: window elements with the screen's ids.
class TestScreen : public CRezepturBildView {
 public:
  // Builds the screen in the order it depends on: the document first, then the window, then one
  // element per id, each connected to its variables, and OnScreenCreated last, when the elements
  // are all in the document. The ids decide which commands a test screen offers, so a test can
  // leave elements out.
  TestScreen(CWnd& frame, CProjekt* pProjekt, std::initializer_list<UINT> ids) : CRezepturBildView(pProjekt) {
    m_pDoc = new CBildDoc(pProjekt, this, nullptr);
    m_pFrameWnd = &frame;
    EXPECT_TRUE(CWnd::Create(nullptr, u"Recipes", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 780, 580), &frame, 0));
    int n = 0;
    for (UINT nId : ids) {
      auto* pElement = new CEleFenst;
      pElement->m_dwControlId = nId;
      pElement->m_dwWordC = nId;
      pElement->m_nShortF = nId == REZ_ID_VALUES ? ELEFENST_LISTVIEW : ELEFENST_BUTTON;
      pElement->m_dwWindowStyle = WS_VISIBLE;
      if (nId == REZ_ID_VALUES) {
        pElement->m_rect = CRect(10, 200, 770, 400);
      } else if (nId == REZ_ID_SELECTION) {
        pElement->m_rect = CRect(10, 150, 300, 300);
      } else {
        // Buttons are laid out seven to a row, and n counts only them. The sixteen buttons of
        // kAllElements give n = 0 to 15: the eighth (n = 7) starts the second row at (10, 50), and
        // the last lies at (115, 90) and ends at y = 120, above the selection at 150.
        const int x = 10 + (n % 7) * 105, y = 10 + (n / 7) * 40;
        pElement->m_rect = CRect(x, y, x + 100, y + 30);
        ++n;
      }
      pElement->SetDocument(m_pDoc);
      m_pDoc->m_EleList.AddTail(pElement);
      pElement->ConnectVariables();
    }
    OnScreenCreated();
  }
  // SendMessage returns only when the command has been handled, and a dialog the command opens
  // runs inside this call. Whatever is to answer that dialog must therefore be set up before.
  void Command(UINT nId) { SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), 0); }
  void Apply(CObject* pParameters) { SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(pParameters)); }
  // FALSE also comes back for an id the screen has no element for, so a negative check says
  // something only about ids passed to the constructor.
  BOOL Operable(UINT nId) const {
    CEleObj* pElement = GetDoc()->FindElementById(nId);
    return pElement != nullptr && pElement->m_bSecondEnabled;
  }
  // Reads the texts from the control itself and in its order, so a comparison checks the sorting
  // as well as the names.
  std::vector<std::u16string> Entries() {
    std::vector<std::u16string> entries;
    for (int i = 0; i < GetSelectionList().GetCount(); ++i) {
      CString text;
      GetSelectionList().GetLBText(i, text);
      entries.emplace_back(text.GetString());
    }
    return entries;
  }
  int Rows() { return GetValueList().GetItemCount(); }
};

// The recipe name dialog of New, Copy and Change, answered with the name (or cancelled).
constexpr char16_t kNameLabel[] = u"New recipe name:";
std::function<void(HWND)> EnterName(std::u16string name) {
  // The name is captured by value because the handler runs later, when the dialog is up and this
  // function's parameter is gone.
  return [name](HWND dlg) {
    ::SetWindowText(::GetDlgItem(dlg, IDC_REZEPT_NAME), name.c_str());
    msgbox_test::Click(::GetDlgItem(dlg, IDOK));
  };
}
constexpr char16_t kAskSave[] = u"Do you want to save your changes?\nOtherwise your changes will be lost!!";

// Grants or refuses every level and records what was asked.
class RecordingRights : public CUserRights {
 public:
  // The object installs itself as the rights check for its own lifetime. Created after Open or
  // after a command, it leaves the earlier steps unrecorded; destroyed at the end of the test
  // body, it is gone before the fixture closes the screen.
  explicit RecordingRights(BOOL bGrant) : m_bGrant(bGrant) { CUserRights::Set(this); }
  ~RecordingRights() override { CUserRights::Set(nullptr); }
  // The answer is the same for every level, so a test compares the recorded pairs of level and
  // report flag to see what the screen asked for.
  BOOL CheckAuthorization(CProjekt*, int nLevel, BOOL bReport) override {
    checks.emplace_back(nLevel, bReport);
    return m_bGrant;
  }
  BOOL Authorize(CProjekt*, CWnd*, int nLevel, BOOL bSignature, const CString& text) override {
    authorizations.emplace_back(nLevel, bSignature);
    signatureText = text;
    return m_bGrant;
  }
  std::vector<std::pair<int, BOOL>> checks, authorizations;
  CString signatureText;

 private:
  BOOL m_bGrant;
};

constexpr std::initializer_list<UINT> kAllElements = {
    REZ_ID_NEW,    REZ_ID_SAVE,   REZ_ID_READ,   REZ_ID_COPY,   REZ_ID_DELETE,       REZ_ID_EXPORT,
    REZ_ID_IMPORT, REZ_ID_WRITE,  REZ_ID_NEXT,   REZ_ID_FIRST,  REZ_ID_PREVIOUS,     REZ_ID_LAST,
    REZ_ID_UP,     REZ_ID_DOWN,   REZ_ID_CHANGE, REZ_ID_CHANGE_VALUE, REZ_ID_SELECTION, REZ_ID_VALUES};

class RezepturBildViewTest : public rezeptur_test::RezepturTest {
 protected:
  // The screen finds its recipes through the project, so they are registered here, before a test
  // calls Open. The popup frame is the parent the screen's child window needs.
  RezepturBildViewTest() {
    plant.ReadSettings(TRUE);
    EXPECT_TRUE(frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    plant.SetRezepturVerw(&recipes);
  }
  // The changed mark is cleared first, as the close question would otherwise come up with nobody
  // to answer it. The screen goes before its frame, and the project lets go of the recipes before
  // that member is destroyed. A test that closes the screen itself sets pScreen to nullptr, which
  // skips the first two steps.
  ~RezepturBildViewTest() override {
    // A test that wants the close question closes the screen itself.
    if (pScreen != nullptr && pScreen->GetWorkingCopy() != nullptr) pScreen->GetWorkingCopy()->CDateiCompile::SetModified(0);
    if (pScreen != nullptr) pScreen->DestroyWindow();
    frame.DestroyWindow();
    plant.SetRezepturVerw(nullptr);
  }
  // The recipes, then the screen over a copy of them with default parameters.
  TestScreen& Open(std::initializer_list<const char16_t*> names, std::initializer_list<UINT> ids = kAllElements) {
    // Each recipe holds the one value Level = 4.0, so the value list has one row and a single step
    // up or down gives 5.0 or 3.0. The recipes must be there before the screen is made; a test
    // with recipes of its own adds them first and passes no names.
    for (const char16_t* pszName : names) recipes.AddRecipe(Recipe(plant, pszName, {{&level, 4.0}}));
    pScreen = new TestScreen(frame, &plant, ids);
    pScreen->Apply(nullptr);
    return *pScreen;
  }
  // Reads the screen's working copy, not the project's recipes. A missing recipe gives -1.0, which
  // lies outside the 0 to 10 of Level and so cannot be taken for a set value. A recipe that is
  // found must contain Level.
  double SetValue(const char16_t* pszRecipe) {
    CRezeptur* pRezeptur = pScreen->GetWorkingCopy()->FindRecipe(pszRecipe);
    return pRezeptur != nullptr ? pRezeptur->FindValue(&level)->GetSetValue() : -1.0;
  }

  // Members are built in this order before the constructor's body creates the window and destroyed
  // in reverse order after the destructor's body, so the display is there for the whole life of
  // the frame, and the project outlives the recipes that refer to it.
  projekt_test::Display display;
  CProjektRT& plant = Projekt();
  CVariableRT& level = Variable(plant, 7, u"Level", 0.0, 10.0, QV_TYPE_REAL, 2);
  CRezepturVerw recipes{&plant};
  CWnd frame;
  TestScreen* pScreen = nullptr;
};

TEST_F(RezepturBildViewTest, AnEmptyRecipeListShowsNothingAndUpAndDownReportThatNoRecipeIsThere) {
  TestScreen& screen = Open({});
  EXPECT_TRUE(screen.Entries().empty());
  EXPECT_EQ(screen.Rows(), 0);
  EXPECT_FALSE(screen.Operable(REZ_ID_SAVE));
  for (UINT nId : {REZ_ID_NEXT, REZ_ID_PREVIOUS, REZ_ID_FIRST, REZ_ID_LAST}) screen.Command(nId);
  EXPECT_TRUE(screen.GetCurrentName().IsEmpty());
  // With no recipe the navigation above stays silent, but a step brings up a message. Each command
  // gets an operator of its own, so both messages have to appear.
  for (UINT nId : {REZ_ID_UP, REZ_ID_DOWN}) {
    msgbox_test::Operator none(u"No recipe available for the operation!", nullptr, msgbox_test::ClickButton(IDOK));
    screen.Command(nId);
    EXPECT_TRUE(none.found()) << nId;
  }
  EXPECT_FALSE(screen.Operable(REZ_ID_SAVE));
}

TEST_F(RezepturBildViewTest, TheParametersNameTheRecipeShownAndAPrefixFindsItsEntry) {
  struct Fall {
    const char16_t* parameter;
    // "Rec" is no full name but begins "Rec1", so that entry is shown. "Nothing" matches no entry
    // and the empty name asks for none; both fall back to the first entry in name order, A,
    // although B was added first.
    const char16_t* shown;
  } const faelle[] = {{u"B", u"B"}, {u"Rec", u"Rec1"}, {u"Nothing", u"A"}, {u"", u"A"}};
  TestScreen& screen = Open({u"B", u"A", u"Rec1"});
  EXPECT_EQ(screen.Entries(), (std::vector<std::u16string>{u"A", u"B", u"Rec1"}));
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(fall.parameter));
    CRezepturFilter parameters(&plant);
    parameters.SetRecipeName(fall.parameter);
    screen.Apply(&parameters);
    EXPECT_EQ(screen.GetCurrentName(), CString(fall.shown));
    // The parameters keep the name they were given, "Rec" and not the "Rec1" it led to.
    EXPECT_EQ(screen.GetParameters()->GetRecipeName(), CString(fall.parameter));
    EXPECT_EQ(screen.Rows(), 1);
    ASSERT_NE(screen.GetValueList().GetView(), nullptr);
    // The parameters passed in have no column configuration, yet the list has one, and it is the
    // same object the screen's parameters hold.
    EXPECT_EQ(screen.GetValueList().GetView(), screen.GetParameters()->GetView());
  }
}

TEST_F(RezepturBildViewTest, ALastRecipeVariableWithoutValueShowsTheFirstRecipeAndKeepsTheParameters) {
  // That the variable exists is enough: it takes precedence over the parameters' name even without
  // a value. B is therefore not looked up and the first entry, A, is shown.
  Variable(plant, 8, u"_LASTRECIPE", 0.0, 0.0, QV_TYPE_STRING, 0);
  TestScreen& screen = Open({u"B", u"A"});
  CRezepturFilter parameters(&plant);
  parameters.SetRecipeName(u"B");
  screen.Apply(&parameters);
  EXPECT_EQ(screen.GetCurrentName(), CString(u"A"));
  EXPECT_EQ(screen.GetParameters()->GetRecipeName(), CString(u"B"));
}

TEST_F(RezepturBildViewTest, NavigationFollowsTheNamesAndStopsAtBothEnds) {
  TestScreen& screen = Open({u"C", u"A", u"B"});
  EXPECT_EQ(screen.GetCurrentName(), CString(u"A"));
  struct Schritt {
    UINT nCommand;
    // The recipes were added as C, A, B but are walked as A, B, C. Previous at A and the third
    // Next at C leave the recipe as it is, without wrapping round; the last Previous goes from C
    // to B.
    const char16_t* shown;
  } const schritte[] = {{REZ_ID_PREVIOUS, u"A"}, {REZ_ID_NEXT, u"B"}, {REZ_ID_NEXT, u"C"}, {REZ_ID_NEXT, u"C"},
                        {REZ_ID_FIRST, u"A"},    {REZ_ID_LAST, u"C"}, {REZ_ID_PREVIOUS, u"B"}};
  for (const Schritt& schritt : schritte) {
    screen.Command(schritt.nCommand);
    EXPECT_EQ(screen.GetCurrentName(), CString(schritt.shown)) << schritt.nCommand;
    // The entry marked in the selection list has to follow the navigation, not only the screen's
    // current name.
    CString selected;
    screen.GetSelectionList().GetLBText(screen.GetSelectionList().GetCurSel(), selected);
    EXPECT_EQ(selected, CString(schritt.shown));
  }
  EXPECT_FALSE(screen.IsModified());
}

TEST_F(RezepturBildViewTest, StepsStayInsideTheMeasuringRangeAndASecondaryUnitStepsInItsOwnScale) {
  TestScreen& screen = Open({u"A"});
  CRezeptSW* pValue = screen.GetCurrentRecipe()->FindValue(&level);
  struct Fall {
    // A step that would leave 0 to 10 is dropped, not cut off at the limit: 9.5 + 1 = 10.5 leaves
    // 9.5, and 0.5 - 1 leaves 0.5. The limit itself can be reached, as 1.0 - 1 = 0.0 shows. With
    // factor 10 the step counts in the secondary unit: 5.0 is 50, 51 is 5.1, while 10.0 would
    // become 101, or 10.1, and stays. Factor 0.0 stands for no secondary unit.
    double dFrom, dStep, dFactor, dTo;
  } const faelle[] = {{9.5, 1.0, 0.0, 9.5}, {8.5, 1.0, 0.0, 9.5}, {0.5, -1.0, 0.0, 0.5},
                      {1.0, -1.0, 0.0, 0.0}, {5.0, 1.0, 10.0, 5.1}, {10.0, 1.0, 10.0, 10.0}};
  CSecondaryUnit tenfold(&plant, nullptr);
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(testing::Message() << fall.dFrom << " " << fall.dStep << " " << fall.dFactor);
    tenfold.SetFactor(fall.dFactor);
    level.SetSecondaryUnit(fall.dFactor != 0.0 ? &tenfold : nullptr);
    pValue->SetRawValue(fall.dFrom);
    screen.StepValues(fall.dStep);
    EXPECT_NEAR(pValue->GetSetValue(), fall.dTo, 1e-9);
  }
  // The unit is a local of this test while the variable belongs to the fixture, so it is detached
  // before it goes out of scope.
  level.SetSecondaryUnit(nullptr);
}

TEST_F(RezepturBildViewTest, UpMarksTheCopyModifiedAndEnablesSaveWhichStoresAndDisablesAgain) {
  TestScreen& screen = Open({u"A"});
  screen.Command(REZ_ID_UP);
  // One step takes 4.0 to 5.0 in the working copy, while the project's own recipe, checked below,
  // still holds 4.0 until Save.
  EXPECT_DOUBLE_EQ(SetValue(u"A"), 5.0);
  EXPECT_TRUE(screen.IsModified());
  EXPECT_TRUE(screen.Operable(REZ_ID_SAVE));
  EXPECT_DOUBLE_EQ(recipes.FindRecipe(u"A")->FindValue(&level)->GetSetValue(), 4.0);

  screen.Command(REZ_ID_SAVE);
  EXPECT_FALSE(screen.IsModified());
  EXPECT_FALSE(screen.Operable(REZ_ID_SAVE));
  // A fresh manager reads the file, so the check shows what was written and not what is still in
  // memory.
  CRezepturVerw stored(&plant);
  ASSERT_TRUE(stored.LoadSave(FALSE));
  ASSERT_NE(stored.FindRecipe(u"A"), nullptr);
  EXPECT_DOUBLE_EQ(stored.FindRecipe(u"A")->FindValue(&level)->GetSetValue(), 5.0);
}

TEST_F(RezepturBildViewTest, ASaveThatFailsKeepsTheChangesMarkedSoThatClosingStillAsks) {
  TestScreen& screen = Open({u"A"});
  // A folder in the place of the recipe file: the file cannot be replaced.
  ASSERT_TRUE(QV_FileSystem::MakeDirectory(recipes.GetFilePath(DATEI_COMPILE_SYSTEM_DIR, TRUE)));
  // The change is there to be lost: after the failed Save both the changed mark and the enabled
  // Save element must remain, since the close question depends on the mark.
  screen.Command(REZ_ID_UP);
  screen.Command(REZ_ID_SAVE);
  EXPECT_TRUE(screen.IsModified());
  EXPECT_TRUE(screen.Operable(REZ_ID_SAVE));
  msgbox_test::Operator ask(u"Do you want to save your changes?\nOtherwise your changes will be lost!!", nullptr,
                            msgbox_test::ClickButton(IDNO));
  screen.DestroyWindow();
  // The screen is gone after the close. Without this the fixture's destructor would use it again.
  pScreen = nullptr;
  EXPECT_TRUE(ask.found());
}

TEST_F(RezepturBildViewTest, ClosingAsksOnlyAfterAnUnsavedChangeAndYesSaves) {
  TestScreen& screen = Open({u"A"});
  screen.Command(REZ_ID_UP);
  screen.Command(REZ_ID_SAVE);
  // No operator is set up here, because a screen whose change has been saved has to close without
  // a question.
  screen.DestroyWindow();
  pScreen = nullptr;
  CRezepturVerw stored(&plant);
  ASSERT_TRUE(stored.LoadSave(FALSE));
  EXPECT_DOUBLE_EQ(stored.FindRecipe(u"A")->FindValue(&level)->GetSetValue(), 5.0);

  // No comes first, so the file still holds 5.0 when the Yes round begins. Down takes 5.0 to 4.0
  // both times: No leaves 5.0 in the file and Yes stores 4.0.
  for (const int nAnswer : {IDNO, IDYES}) {
    // The project's recipes are brought up to date before a new screen copies them. The Yes round
    // can end at 4.0 only if its copy starts at 5.0.
    recipes.Refresh();
    pScreen = new TestScreen(frame, &plant, kAllElements);
    pScreen->Apply(nullptr);
    pScreen->Command(REZ_ID_DOWN);
    {
      msgbox_test::Operator ask(u"Do you want to save your changes?\nOtherwise your changes will be lost!!", nullptr,
                                msgbox_test::ClickButton(nAnswer));
      pScreen->DestroyWindow();
      pScreen = nullptr;
      EXPECT_TRUE(ask.found());
    }
    CRezepturVerw after(&plant);
    ASSERT_TRUE(after.LoadSave(FALSE));
    EXPECT_DOUBLE_EQ(after.FindRecipe(u"A")->FindValue(&level)->GetSetValue(), nAnswer == IDYES ? 4.0 : 5.0);
  }
}

TEST_F(RezepturBildViewTest, DeletingAsksAndOnlyYesDeletesThenTheLastRecipeIsShown) {
  TestScreen& screen = Open({u"A", u"B", u"C"});
  // Cancel counts as No: after either answer all three recipes are still there and nothing is
  // marked as changed.
  for (const int nAnswer : {IDNO, IDCANCEL}) {
    msgbox_test::Operator ask(u"Do you really want to delete recipe 'A'?", nullptr, msgbox_test::ClickButton(nAnswer));
    screen.Command(REZ_ID_DELETE);
    EXPECT_TRUE(ask.found());
  }
  EXPECT_EQ(screen.Entries().size(), 3u);
  EXPECT_FALSE(screen.IsModified());
  // Each deletion shows the last recipe of those left.
  const std::pair<const char16_t*, const char16_t*> schritte[] = {{u"A", u"C"}, {u"C", u"B"}, {u"B", u""}};
  for (const auto& [pszDeleted, pszShown] : schritte) {
    const std::u16string question = std::u16string(u"Do you really want to delete recipe '") + pszDeleted + u"'?";
    msgbox_test::Operator ask(question, nullptr, msgbox_test::ClickButton(IDYES));
    screen.Command(REZ_ID_DELETE);
    EXPECT_TRUE(ask.found());
    EXPECT_EQ(screen.GetCurrentName(), CString(pszShown));
  }
  EXPECT_TRUE(screen.Entries().empty());
  EXPECT_EQ(screen.Rows(), 0);
  // All deletions took place in the working copy. Save is offered for the now empty copy, while
  // the project keeps its three recipes.
  EXPECT_EQ(screen.GetWorkingCopy()->GetRecipeCount(), 0);
  EXPECT_TRUE(screen.Operable(REZ_ID_SAVE));
  EXPECT_EQ(recipes.GetRecipeCount(), 3);
}

TEST_F(RezepturBildViewTest, TheSwitchFunctionCarriesTheOpeningParametersWithoutTheRuntimeChoice) {
  TestScreen& screen = Open({u"A", u"B"});
  CRezepturFilter parameters(&plant);
  parameters.SetRecipeName(u"B");
  parameters.SetFilterRT(1);
  screen.Apply(&parameters);
  // Moves the screen to A, so that the carried name B can only come from the parameters it was
  // opened with and not from the recipe now shown.
  screen.Command(REZ_ID_FIRST);
  CFktBild function(&plant, FKT_TYPE_PICTURE);
  EXPECT_TRUE(screen.GetBildFkt(&function));
  auto* pCarried = dynamic_cast<CRezepturFilter*>(function.GetFilter());
  ASSERT_NE(pCarried, nullptr);
  EXPECT_EQ(pCarried->GetRecipeName(), CString(u"B"));
  // The run-time setting was 1, the value at which a filter asks for the recipe when it runs. The
  // carried copy has it cleared, so the function goes to its recipe without that question.
  EXPECT_EQ(pCarried->GetFilterRT(), 0);
  EXPECT_NE(pCarried->GetView(), nullptr);
}

TEST_F(RezepturBildViewTest, TheRegistryRoutineRefusesAProjectWithoutRecipes) {
  // The fixture has already registered its recipes, so they are taken out to get a project without
  // any. No screen is made in this test, and pScreen stays nullptr.
  plant.SetRezepturVerw(nullptr);
  TemplateRecord header;
  EXPECT_EQ(CreateRecipeScreen(&frame, header, &plant, nullptr), nullptr);
  EXPECT_EQ(CreateRecipeScreen(&frame, header, nullptr, nullptr), nullptr);
}

TEST_F(RezepturBildViewTest, NewCopyAndChangeTakeTheNameDialogsNameAndOnlyTheCopyChanges) {
  TestScreen& screen = Open({u"A"});
  {
    msgbox_test::Operator cancel(kNameLabel, nullptr, msgbox_test::ClickButton(IDCANCEL));
    screen.Command(REZ_ID_NEW);
    EXPECT_TRUE(cancel.found());
  }
  EXPECT_EQ(screen.Entries(), (std::vector<std::u16string>{u"A"}));
  EXPECT_FALSE(screen.IsModified());

  struct Schritt {
    // Each step builds on the one before. New shows N, which has no values and so no rows; First
    // goes back to A so that Copy has a recipe with one value to work from; Change then renames
    // the copy C to D, and C is gone. A null name marks the step that opens no dialog.
    UINT nCommand;
    const char16_t* pszName;
    std::vector<std::u16string> entries;
    int nRows;
  } const schritte[] = {{REZ_ID_NEW, u"N", {u"A", u"N"}, 0},
                        {REZ_ID_FIRST, nullptr, {u"A", u"N"}, 1},
                        {REZ_ID_COPY, u"C", {u"A", u"C", u"N"}, 1},
                        {REZ_ID_CHANGE, u"D", {u"A", u"D", u"N"}, 1}};
  std::u16string proposed;
  for (const Schritt& schritt : schritte) {
    SCOPED_TRACE(schritt.nCommand);
    if (schritt.pszName == nullptr) {
      screen.Command(schritt.nCommand);
    } else {
      // The first handler reads the name the dialog proposes before the second replaces it and
      // clicks OK.
      msgbox_test::Operator name(
          kNameLabel, [&](HWND dlg) { proposed = msgbox_test::Text(::GetDlgItem(dlg, IDC_REZEPT_NAME)); },
          EnterName(schritt.pszName));
      screen.Command(schritt.nCommand);
      EXPECT_TRUE(name.found());
      EXPECT_EQ(screen.GetCurrentName(), CString(schritt.pszName));
    }
    EXPECT_EQ(screen.Entries(), schritt.entries);
    EXPECT_EQ(screen.Rows(), schritt.nRows);
    // Every dialog overwrites the proposal, so the one for Copy is checked in its own step, before
    // Change opens the next.
    if (schritt.nCommand == REZ_ID_COPY) {
      EXPECT_EQ(proposed, u"Copy 1 of A");
    }
  }
  EXPECT_TRUE(screen.IsModified());
  EXPECT_TRUE(screen.Operable(REZ_ID_SAVE));
  EXPECT_DOUBLE_EQ(SetValue(u"D"), 4.0) << "the copy carries the values";
  EXPECT_EQ(screen.GetWorkingCopy()->FindRecipe(u"C"), nullptr);
  EXPECT_EQ(recipes.GetRecipeCount(), 1) << "the project's recipes change only on Save";
}

TEST_F(RezepturBildViewTest, ExportWritesTheShownRecipeAndImportBringsItBackAFailedExportSaysSo) {
  TestScreen& screen = Open({u"A"});
  const CString exported = recipes.RecipeFilePath(u"A.txt", FALSE);
  screen.Command(REZ_ID_EXPORT);
  EXPECT_TRUE(QV_FileSystem::FileExists(exported));
  EXPECT_FALSE(screen.IsModified()) << "an export changes no recipe";
  {
    msgbox_test::Operator ask(u"Do you really want to delete recipe 'A'?", nullptr, msgbox_test::ClickButton(IDYES));
    screen.Command(REZ_ID_DELETE);
  }
  ASSERT_TRUE(screen.Entries().empty());
  // The deletion has marked the copy as changed. Clearing the mark makes the check after the
  // import show that the import itself sets it.
  screen.GetWorkingCopy()->CDateiCompile::SetModified(0);
  {
    msgbox_test::Operator file(u"File &name:", nullptr, [](HWND dlg) {
      ::SetDlgItemText(dlg, vyn::kFileNameId, u"A.txt");
      msgbox_test::Click(::GetDlgItem(dlg, IDOK));
    });
    screen.Command(REZ_ID_IMPORT);
    EXPECT_TRUE(file.found());
  }
  EXPECT_EQ(screen.Entries(), (std::vector<std::u16string>{u"A"}));
  EXPECT_EQ(screen.Rows(), 1);
  EXPECT_TRUE(screen.IsModified());

  // A folder in the place of the export: the file cannot be written.
  ASSERT_TRUE(QV_FileSystem::DeleteFileW(exported));
  // The exported file has to go first, because the folder takes its very name.
  ASSERT_TRUE(QV_FileSystem::MakeDirectory(exported));
  msgbox_test::Operator failed(u"Export failed!", nullptr, msgbox_test::ClickButton(IDOK));
  screen.Command(REZ_ID_EXPORT);
  EXPECT_TRUE(failed.found());
}

TEST_F(RezepturBildViewTest, WhileAnotherComputerHoldsTheTokenOnlySaveActs) {
  TestScreen& screen = Open({u"A", u"B"});
  // The change is made while the project is still free to act. It gives Save something to store
  // later, and 5.0 is the value the blocked steps must leave alone.
  screen.Command(REZ_ID_UP);
  ASSERT_TRUE(screen.IsModified());
  QV_CToken token(&plant);
  token.SetToken(u"PC5");
  plant.SetToken(&token);
  // The token is a local, so the project has to drop its pointer before the token dies. This guard
  // is declared after the token and therefore runs first, also when an ASSERT leaves the test
  // early; its deleter only resets the pointer and does not delete the project.
  const std::unique_ptr<CProjektRT, void (*)(CProjektRT*)> handBack(&plant, [](CProjektRT* p) { p->SetToken(nullptr); });
  ASSERT_FALSE(plant.CheckToken(0));
  // The commands return without a dialog or an effect. The checks below cover the value, the list
  // and the export file; the name is compared after each command, as Next and Last would otherwise
  // move to B.
  for (UINT nId : {REZ_ID_UP, REZ_ID_DOWN, REZ_ID_NEXT, REZ_ID_LAST, REZ_ID_EXPORT, REZ_ID_DELETE, REZ_ID_NEW}) {
    screen.Command(nId);
    EXPECT_EQ(screen.GetCurrentName(), CString(u"A")) << nId;
  }
  EXPECT_DOUBLE_EQ(SetValue(u"A"), 5.0);
  EXPECT_EQ(screen.Entries().size(), 2u);
  EXPECT_FALSE(QV_FileSystem::FileExists(recipes.RecipeFilePath(u"A.txt", FALSE)));
  screen.Command(REZ_ID_SAVE);
  EXPECT_FALSE(screen.IsModified());
  CRezepturVerw stored(&plant);
  ASSERT_TRUE(stored.LoadSave(FALSE));
  EXPECT_DOUBLE_EQ(stored.FindRecipe(u"A")->FindValue(&level)->GetSetValue(), 5.0);
}

TEST_F(RezepturBildViewTest, ARecipesLevelIsCheckedWithTheReportFlagAndARefusalChangesNothing) {
  recipes.AddRecipe(Recipe(plant, u"A", {{&level, 4.0}}));
  // The level is set before Open because the screen takes its copy of the recipes when it is made.
  recipes.FindRecipe(u"A")->SetPasswordLevel(5);
  TestScreen& screen = Open({});
  RecordingRights refusing(FALSE);
  for (UINT nId : {REZ_ID_UP, REZ_ID_DOWN, REZ_ID_READ, REZ_ID_DELETE, REZ_ID_CHANGE}) {
    // Cleared for each command, so the comparison demands exactly one check per command: level 5,
    // with the report flag set.
    refusing.checks.clear();
    screen.Command(nId);
    EXPECT_EQ(refusing.checks, (std::vector<std::pair<int, BOOL>>{{5, TRUE}})) << nId;
  }
  EXPECT_FALSE(screen.IsModified());
  EXPECT_DOUBLE_EQ(SetValue(u"A"), 4.0);
  EXPECT_EQ(screen.Entries(), (std::vector<std::u16string>{u"A"}));
}

TEST_F(RezepturBildViewTest, ClosingAsksOnlyAUserGrantedTheSaveElementsLevelAndSignature) {
  TestScreen& screen = Open({u"A"});
  auto* pSave = static_cast<CEleDyn*>(screen.GetDoc()->FindElementById(REZ_ID_SAVE));
  // These settings on the Save element are what the closing screen must pass on: the level, the
  // signature flag and the signature text.
  pSave->m_wPasswordLevel = 3;
  pSave->m_bySignature = 1;
  pSave->m_strSignature = u"Recipes changed";
  screen.Command(REZ_ID_UP);
  RecordingRights refusing(FALSE);
  screen.DestroyWindow();
  pScreen = nullptr;
  EXPECT_EQ(refusing.authorizations, (std::vector<std::pair<int, BOOL>>{{3, TRUE}}));
  EXPECT_EQ(refusing.signatureText, CString(u"Recipes changed"));
  CRezepturVerw stored(&plant);
  // It does not matter whether loading fails or gives a set without A; both mean that the change
  // was not stored.
  EXPECT_FALSE(stored.LoadSave(FALSE) && stored.FindRecipe(u"A") != nullptr) << "nothing asked, nothing saved";
}

// The screen closed while Change's dialog is up hides at once and goes only when the command
// has finished; the close question then comes as for every close.
TEST_F(RezepturBildViewTest, AScreenClosedDuringChangesDialogGoesOnlyAfterTheCommand) {
  TestScreen& screen = Open({u"A"});
  // The handle is kept because the screen object may no longer be used once the command has
  // returned.
  const HWND hScreen = screen.m_hWnd;
  bool bHiddenButAlive = false;
  mainframe_test::Script script({[&] {
    const HWND hDlg = ::GetActiveWindow();
    // Closes the screen from inside the dialog, while the handler of Change is still on the stack
    // and will go on using the screen after OK. Destroying the window at once would pull it from
    // under that handler.
    screen.DestroyWindow();
    bHiddenButAlive = ::IsWindow(hScreen) && !::IsWindowVisible(hScreen);
    ::SetDlgItemText(hDlg, IDC_REZEPT_NAME, u"B");
    ::SendMessage(hDlg, WM_COMMAND, IDOK, 0);
  }});
  // Set up before the command, as the close question appears within it, after the rename. No
  // discards the rename, so the project still has A.
  msgbox_test::Operator ask(kAskSave, nullptr, msgbox_test::ClickButton(IDNO));
  // Cleared before the command and not after, since the screen closes during it.
  pScreen = nullptr;
  screen.Command(REZ_ID_CHANGE);
  EXPECT_TRUE(bHiddenButAlive);
  EXPECT_TRUE(ask.found()) << "the rename is an unsaved change";
  EXPECT_FALSE(::IsWindow(hScreen));
  EXPECT_NE(recipes.FindRecipe(u"A"), nullptr);
}

TEST_F(RezepturBildViewTest, AClickOpensTheEditorOnlyInTheSetValuesListColumn) {
  TestScreen& screen = Open({u"A"});
  // Sends the notification a mouse click in row 0 would cause, with the row selected first.
  // Opening the editor marks the copy as changed, so that mark tells whether it opened; it has to
  // be clear before the call.
  const auto Click = [&](int nColumn) {
    NMITEMACTIVATE item{};
    item.hdr.hwndFrom = screen.GetValueList().m_hWnd;
    item.hdr.idFrom = REZ_ID_VALUES;
    item.hdr.code = NM_CLICK;
    item.iItem = 0;
    item.iSubItem = nColumn;
    screen.GetValueList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    screen.SendMessage(WM_NOTIFY, REZ_ID_VALUES, reinterpret_cast<LPARAM>(&item));
    return screen.IsModified() != FALSE;
  };
  EXPECT_FALSE(Click(1)) << "the identification column";
  EXPECT_TRUE(Click(2));

  // With the identification hidden the set value is list column 1.
  screen.GetWorkingCopy()->CDateiCompile::SetModified(0);
  CRezepturFilter parameters(&plant);
  parameters.CreateDefaultView();
  QV_CViewColumn* pColumn = nullptr;
  ASSERT_TRUE(parameters.GetView()->FindColumnById(REZEPT_COLUMN_IDENTIFICATION, pColumn));
  pColumn->SetVisible(FALSE);
  screen.Apply(&parameters);
  // Takes the focus away from the editor the last click opened, so that the next clicks start from
  // the list.
  screen.GetValueList().SetFocus();
  EXPECT_FALSE(Click(0));
  EXPECT_TRUE(Click(1));
}

TEST_F(RezepturBildViewTest, ReleaseTakesTheSelectedVariablesOutOfTheShownRecipeOnly) {
  CVariableRT& flow = Variable(plant, 8, u"Flow", 0.0, 10.0, QV_TYPE_REAL, 2);
  CVariableRT& speed = Variable(plant, 9, u"Speed", 0.0, 10.0, QV_TYPE_REAL, 2);
  recipes.AddRecipe(Recipe(plant, u"A", {{&level, 4.0}, {&flow, 1.0}, {&speed, 2.0}}));
  recipes.AddRecipe(Recipe(plant, u"B", {{&level, 3.0}, {&flow, 5.0}}));
  TestScreen& screen = Open({}, {REZ_ID_SAVE, REZ_ID_RELEASE_VARIABLE, REZ_ID_SELECTION, REZ_ID_VALUES});
  ASSERT_EQ(screen.Rows(), 3);
  CRezeptListCtrl& list = screen.GetValueList();
  // The released values are remembered by variable, read from the rows before the command removes
  // them, so the test does not depend on the order in which the list shows the variables.
  std::vector<const CVariableBase*> released;
  for (int nRow : {0, 1}) {  // adjacent rows: the second moves up when the first goes
    list.SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
    released.push_back(reinterpret_cast<CRezeptSW*>(list.GetItemData(nRow))->GetVariable());
  }
  screen.Command(REZ_ID_RELEASE_VARIABLE);

  CRezeptur* pShown = screen.GetWorkingCopy()->FindRecipe(u"A");
  ASSERT_NE(pShown, nullptr);
  // Three values less the two selected leave one. Skipping the row that moves up after the first
  // removal would leave two.
  EXPECT_EQ(pShown->GetValueCount(), 1);
  for (const CVariableBase* pVariable : released) EXPECT_EQ(pShown->FindValue(pVariable), nullptr);
  EXPECT_EQ(screen.Rows(), 1);
  EXPECT_TRUE(screen.IsModified());
  EXPECT_TRUE(screen.Operable(REZ_ID_SAVE));
  EXPECT_EQ(screen.GetWorkingCopy()->FindRecipe(u"B")->GetValueCount(), 2) << "another recipe keeps its values";
  EXPECT_EQ(recipes.FindRecipe(u"A")->GetValueCount(), 3) << "the stored recipes change only on Save";
}

}  // namespace
