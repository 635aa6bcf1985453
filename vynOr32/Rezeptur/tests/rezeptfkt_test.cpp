// The standard recipe functions 30, 31 and 32: their record, parameter text, the refusal of a
// recipe the project does not hold, the dialogs they open and the choice taken back.
#include "vynor/vynFunctions/FktRezept.h"

#include <gtest/gtest.h>

#include <memory>

#include "MsgBoxTesting.h"
#include "RezepturTesting.h"
#include "platform/ui.h"
#include "vynor/Users/TempLogin.h"
#include "vynor/vynFunctions/FktQueue.h"

namespace {

// Members are initialised before the constructor body runs, in the order declared: `level` and
// `recipes` both need `plant`. They go in reverse, so `recipes` is gone before the base class
// unloads the project.
class RezeptFktTest : public rezeptur_test::RezepturTest {
 protected:
  // The recipes reach the functions by way of the project's stored file. A temporary manager
  // writes them, while `recipes`, which the project is given, stays empty until a function loads
  // it.
  RezeptFktTest() {
    plant.ReadSettings(TRUE);
    CRezepturVerw saved(&plant);
    // B is added before A on purpose: a test that gets A as the first entry thereby shows that the
    // list is sorted by name and not by order of adding.
    for (const char16_t* pszName : {u"B", u"A"}) saved.AddRecipe(Recipe(plant, pszName, {{&level, 40.0}}));
    EXPECT_TRUE(saved.LoadSave(TRUE));
    plant.SetRezepturVerw(&recipes);
  }
  // The project is detached first because `recipes` is a member and dies before the project does,
  // which would otherwise be left with a pointer to a destroyed manager.
  ~RezeptFktTest() override { plant.SetRezepturVerw(nullptr); }

  projekt_test::Display display;
  CProjektRT& plant = Projekt();
  CVariableRT& level = Variable(plant, 7, u"Level", 0.0, 100.0, QV_TYPE_REAL, 2);
  CRezepturVerw recipes{&plant};
};

}  // namespace

// Expected bytes are put together from the plain base record plus a tail written by hand, so the
// test pins only what the recipe function adds and does not depend on the layout of the base.
TEST_F(RezeptFktTest, TheRecordHoldsTheBaseTheTagTheTypeAndTheNameAndTheClassMakesType30) {
  // A function made without project and name already counts as type 30; with no recipe name its
  // parameter text is the placeholder of question marks.
  CFktRezept byClass;
  EXPECT_EQ(byClass.GetFktType(), 30u);
  EXPECT_EQ(byClass.GetExecFlagsDefault(), 1);
  CString text;
  byClass.GetParamText(text);
  EXPECT_EQ(text, CString(u"???"));

  CFktRezept direct(&plant, FKT_TYPE_RECIPE_DIRECT, u"Mix1");
  EXPECT_EQ(direct.GetExecFlagsDefault(), 0xFF);
  EXPECT_EQ(direct.GetPriority(), 2);
  const Bytes base = Stored([&](CArchive& ar) { CFktBase(&plant).Serialize(ar); });
  // The tail is two words, then the type as one byte, then the name. 6500 is also the version the
  // fixture gives its project by default.
  const Bytes tail = archive_bytes::Lay().w(6500).w(1).b(32).s(u"Mix1");
  EXPECT_EQ(Stored([&](CArchive& ar) { direct.Serialize(ar); }), Bytes(archive_bytes::Lay().bytes(base).bytes(tail)));
  // The target starts as type 30 with no name, so 32 and Mix1 afterwards can only have come from
  // the record.
  CFktRezept loaded(&plant, FKT_TYPE_RECIPE_DIALOG);
  Loaded(Stored([&](CArchive& ar) { direct.Serialize(ar); }), [&](CArchive& ar) { loaded.Serialize(ar); });
  EXPECT_EQ(loaded.GetFktType(), 32u);
  EXPECT_EQ(loaded.GetRecipeName(), CString(u"Mix1"));
  loaded.GetParamText(text);
  EXPECT_EQ(text, CString(u"Mix1"));

  // The factory must return the same class for all three numbers and pass the number on as the
  // type. The result belongs to the caller, hence the unique_ptr.
  for (SHORT nType : {30, 31, 32}) {
    std::unique_ptr<CFktBase> pMade(XCFktBase::Create(&plant, nType, FALSE));
    // An assertion, not an expectation, since the next line dereferences the pointer.
    ASSERT_NE(dynamic_cast<CFktRezept*>(pMade.get()), nullptr) << nType;
    EXPECT_EQ(pMade->GetFktType(), static_cast<DWORD>(nType));
  }
  // Again the copy begins with another type than its source: Assign has to carry the type over
  // along with the name.
  CFktRezept copy(&plant, FKT_TYPE_RECIPE_DIALOG);
  copy.Assign(&direct);
  EXPECT_EQ(copy.GetFktType(), 32u);
  EXPECT_EQ(copy.GetRecipeName(), CString(u"Mix1"));
}

// Both types get the same unknown name, so the difference in outcome comes from the type alone: 30
// refuses with a message, 31 goes on to the dialog where a recipe can be chosen.
TEST_F(RezeptFktTest, Type30RefusesAnUnknownRecipeWhileType31OpensTheDialogForIt) {
  CFktRezept single(&plant, FKT_TYPE_RECIPE_DIALOG, u"Nope");
  {
    // The operator has to be in place before Execute, because the message box is modal and the
    // call returns only after somebody has answered it.
    msgbox_test::Operator refusal(u"No recipe specified for sending!", nullptr, msgbox_test::ClickButton(IDOK));
    EXPECT_FALSE(single.Execute(nullptr, nullptr));
    EXPECT_TRUE(refusal.found());
  }
  // The manager was empty before the call. Two recipes now mean that Execute loaded the stored
  // file before it looked for the name, and that the refusal did not undo the loading.
  EXPECT_EQ(recipes.GetRecipeCount(), 2) << "the recipes were read anew";

  // With a name that exists the same function object gets past the check and opens the dialog,
  // recognised by its Send button.
  single.SetRecipeName(u"B");
  {
    msgbox_test::Operator close(u"Send", nullptr, msgbox_test::ClickButton(IDCANCEL));
    EXPECT_FALSE(single.Execute(nullptr, nullptr)) << "Close is no success";
    EXPECT_TRUE(close.found());
  }
  CFktRezept online(&plant, FKT_TYPE_RECIPE_ONLINE_DIALOG, u"Nope");
  {
    // The text looked for belongs to the button for new recipes, which only the selection page
    // offers; finding it proves which form of the dialog was opened.
    msgbox_test::Operator save(u"&New...", nullptr, msgbox_test::ClickButton(IDOK));
    EXPECT_TRUE(online.Execute(nullptr, nullptr));
    EXPECT_TRUE(save.found()) << "the dialog with the selection page";
  }
  EXPECT_EQ(online.GetRecipeName(), CString(u"Nope")) << "Execute changes no parameter";
}

TEST_F(RezeptFktTest, TheRunTimeChoiceTakesTheChosenRecipeOnSaveAndKeepsTheNameOtherwise) {
  CFktRezept function(&plant, FKT_TYPE_RECIPE_DIRECT, u"");
  // Asked for here only to fill the function's cached text while the name is still empty. Without
  // this call the last text check could not tell a dropped cache from one never filled.
  CString text;
  function.GetParamText(text);
  {
    // Leaving by Cancel must report FALSE and keep the name, here the empty one.
    msgbox_test::Operator close(u"&New...", nullptr, msgbox_test::ClickButton(IDCANCEL));
    EXPECT_FALSE(function.RuntimeInput(nullptr, 0));
  }
  EXPECT_EQ(function.GetRecipeName(), CString());
  {
    // With an empty name the dialog preselects its first entry. The file was filled with B and A,
    // sorting puts A in front, and OK without any further choice therefore returns A.
    msgbox_test::Operator save(u"&New...", nullptr, msgbox_test::ClickButton(IDOK));
    EXPECT_TRUE(function.RuntimeInput(nullptr, 0));
  }
  EXPECT_EQ(function.GetRecipeName(), CString(u"A")) << "the first recipe of the sorted list";
  function.GetParamText(text);
  EXPECT_EQ(text, CString(u"A")) << "the cached text was dropped";

  // Type 32 is given no operator here: an unknown recipe shows in the return value alone.
  CFktRezept missing(&plant, FKT_TYPE_RECIPE_DIRECT, u"Nope");
  EXPECT_FALSE(missing.Execute(nullptr, nullptr));
  // The function still holds A, a recipe that exists, so the failure can only be due to the absent
  // manager.
  plant.SetRezepturVerw(nullptr);
  EXPECT_FALSE(function.Execute(nullptr, nullptr)) << "no recipe manager";
  plant.SetRezepturVerw(&recipes);
}

namespace {

// Records the operations the function asks of the working copy; Save answers as told.
class RecordingCopy : public CRezepturVerw {
 public:
  using CRezepturVerw::CRezepturVerw;
  // This operation has no report flag, so Note falls back on its default and the entry never gets
  // the silent suffix.
  BOOL WriteRecipe(const CString& name) override { return Note(u"write " + name); }
  // A call with bReport FALSE is recorded with " silent" at its end. The expected lists hold no
  // such entry, so an action that stopped reporting would fail the comparison.
  BOOL ReadRecipe(const CString& name, BOOL bReport) override { return Note(u"read " + name, bReport); }
  BOOL CopyRecipe(const CString& source, const CString& target, BOOL bReport) override {
    return Note(u"copy " + source + u">" + target, bReport);
  }
  BOOL ImportRecipe(const CString& fileName, CString&, BOOL bReport, CWnd*) override {
    return Note(u"import " + fileName, bReport);
  }
  // The flag for a name taken from the recipe becomes part of the entry: Mix1 with an empty file
  // name and the flag set reads "export Mix1> auto".
  BOOL ExportRecipe(const CString& name, const CString& fileName, BOOL bNameFromRecipe) override {
    return Note(u"export " + name + u">" + fileName + (bNameFromRecipe ? u" auto" : u""));
  }
  // The one operation whose answer can be set. As the others succeed each time, a FALSE from an
  // action that was recorded must stem from saving.
  BOOL Save() override {
    calls.push_back(u"save");
    return nSave;
  }
  BOOL Note(const CString& call, BOOL bReport = TRUE) {
    calls.push_back(std::u16string(call.GetString()) + (bReport ? u"" : u" silent"));
    return TRUE;
  }
  std::vector<std::u16string> calls;
  BOOL nSave = TRUE;
};

}  // namespace

// Each row sets the parameters of one function and gives its whole text. Types 0 to 4 have a
// two-letter action, type 5 has none and leaves the part before the colon empty.
TEST_F(RezeptFktTest, TheStandardFunctionsTextNamesActionSourceTargetAndDialog) {
  struct Fall {
    // Source and target type 0 show the name, 1 the linked variable. For files 0 shows <AUTO>, 1
    // the name, 2 the variable, and the unknown 7 empty brackets. Thus type 4 with file type 2
    // gives "IM: [Mix1]->[Var: Level]".
    LONG nType, nSourceType, nTargetType, nFileType;
    // bGenerate replaces the target name T by <AUTO> when duplicating; bDialog appends DLG.
    BOOL bGenerate, bDialog;
    const char16_t* pszText;
  } const faelle[] = {
      {0, 0, 0, 0, FALSE, TRUE, u"WR: [Mix1] DLG"},      {1, 0, 0, 0, FALSE, FALSE, u"RE: [Mix1]"},
      {2, 0, 0, 0, TRUE, FALSE, u"DU: [Mix1]->[<AUTO>]"}, {2, 0, 0, 0, FALSE, FALSE, u"DU: [Mix1]->[T]"},
      {2, 1, 1, 0, FALSE, FALSE, u"DU: [Var: Level]->[Var: Level]"},
      {3, 0, 0, 0, FALSE, FALSE, u"EX: [Mix1]->[<AUTO>]"}, {3, 0, 0, 1, FALSE, FALSE, u"EX: [Mix1]->[F]"},
      {4, 0, 0, 2, FALSE, FALSE, u"IM: [Mix1]->[Var: Level]"}, {4, 0, 0, 7, FALSE, FALSE, u"IM: [Mix1]->[]"},
      {5, 0, 0, 0, FALSE, TRUE, u": [Mix1]->[] DLG"},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(fall.pszText));
    CFktRezeptStd function(&plant);
    CRezeptFilterEx& f = function.GetFilter();
    f.SetType(fall.nType);
    f.SetSourceRecipeType(fall.nSourceType);
    // Names and variables are filled in for every row, whether or not its types use them, so the
    // text shows that the type decides and not which field happens to be set.
    f.SetSourceRecipe(u"Mix1");
    f.SetTargetRecipeType(fall.nTargetType);
    f.SetTargetRecipe(u"T");
    f.SetGenerateRecipe(fall.bGenerate);
    f.SetFileNameType(fall.nFileType);
    f.SetFileName(u"F");
    f.SetRTDialog(fall.bDialog);
    for (CProjektVariable* pLink : {&f.GetSourceRecipeVar(), &f.GetTargetRecipeVar(), &f.GetFileNameVar()})
      *pLink = CProjektVariable(&plant, u"Level");
    CString text;
    EXPECT_TRUE(function.GetParamText(text));
    EXPECT_EQ(text, CString(fall.pszText));
  }
}

// Reading, duplicating and importing are followed by a save and return FALSE when it fails.
// Writing and exporting do not save, so their rows succeed although nSave is FALSE. The unknown
// type 5 calls nothing and fails.
TEST_F(RezeptFktTest, TheStandardFunctionRunsItsActionAndSavesWhateverTheFirstStepGave) {
  struct Fall {
    LONG nType;
    BOOL nSave;
    BOOL bResult;
    std::vector<std::u16string> calls;
  } const faelle[] = {
      {0, FALSE, TRUE, {u"write Mix1"}},
      {1, TRUE, TRUE, {u"read Mix1", u"save"}},
      {1, FALSE, FALSE, {u"read Mix1", u"save"}},
      {2, FALSE, FALSE, {u"copy Mix1>", u"save"}},
      {2, TRUE, TRUE, {u"copy Mix1>", u"save"}},
      {3, FALSE, TRUE, {u"export Mix1> auto"}},
      {4, FALSE, FALSE, {u"import ", u"save"}},
      {5, TRUE, FALSE, {}},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.nType);
    CFktRezeptStd function(&plant);
    function.GetFilter().SetType(fall.nType);
    function.GetFilter().SetSourceRecipe(u"Mix1");
    function.GetFilter().SetGenerateRecipe(TRUE);
    // RunAction takes the manager to work on as an argument, so the recording double can be handed
    // in directly, without going through Execute and the copy made there.
    RecordingCopy copy(&plant);
    copy.nSave = fall.nSave;
    EXPECT_EQ(function.RunAction(copy), fall.bResult);
    // Comparing the whole list checks the order too: the save has to come after the step whose
    // result it stores.
    EXPECT_EQ(copy.calls, fall.calls);
  }
}

// Unlike the record of types 30 to 32, this one has no type byte: after the base and the two words
// the filter follows directly.
TEST_F(RezeptFktTest, TheStandardFunctionsRecordCarriesItsParametersAndACopyTakesThemAlong) {
  CFktRezeptStd function(&plant);
  function.GetFilter().SetType(3);
  function.GetFilter().SetSourceRecipe(u"A");
  const Bytes base = Stored([&](CArchive& ar) { CFktBase(&plant).Serialize(ar); });
  // The filter's own bytes serve as the expectation, so a change inside the filter's format does
  // not break this test; only its place in the record is checked.
  const Bytes filter = Stored([&](CArchive& ar) { function.GetFilter().Serialize(ar); });
  EXPECT_EQ(Stored([&](CArchive& ar) { function.Serialize(ar); }),
            Bytes(archive_bytes::Lay().bytes(base).w(6500).w(1).bytes(filter)));
  EXPECT_EQ(function.GetFktType(), 124u);

  CFktRezeptStd copy(&plant);
  // The filter must be copied with the function. If Assign left it out, a copied function would
  // run with other parameters than its source.
  copy.Assign(&function);
  EXPECT_EQ(copy.GetFilter().GetType(), 3) << "a copy runs with the same parameters";
  EXPECT_EQ(copy.GetFilter().GetSourceRecipe(), CString(u"A"));

  std::unique_ptr<CFktBase> pMade(XCFktBase::Create(&plant, 124, FALSE));
  EXPECT_NE(dynamic_cast<CFktRezeptStd*>(pMade.get()), nullptr);
}

namespace {

// Records whom the working copy's events name when the action runs.
class EventUserRecording : public CFktRezeptStd {
 public:
  using CFktRezeptStd::CFktRezeptStd;
  // Stands in for the real action and sees the working copy just as Execute prepared it. A null
  // event user is noted as <active>; TRUE lets Execute succeed without any recipe being written.
  BOOL ExecWriteRead(CRezepturVerw& copy, BOOL) override {
    user = copy.GetEventUser() != nullptr ? copy.GetEventUser()->GetName() : CString(u"<active>");
    return TRUE;
  }
  CString user;
};

}  // namespace

TEST_F(RezeptFktTest, TheWorkingCopysEventsNameTheUserWhoLoggedInForTheExecution) {
  EventUserRecording function(&plant);
  function.GetFilter().SetSourceRecipe(u"A");
  // Without a queue entry there is no login to take over, so the copy names no user of its own.
  EXPECT_TRUE(function.Execute(nullptr, nullptr));
  EXPECT_EQ(function.user, CString(u"<active>"));
  CUser user;
  user.SetName(u"Shift2");
  // Declared before the entry, so it outlives the entry that points to it.
  const CTempLogin login(user, u"");
  FKT_QUEUE_ENTRY entry;
  entry.pLogin = CTempLoginPtr(&login);
  EXPECT_TRUE(function.Execute(nullptr, &entry));
  EXPECT_EQ(function.user, CString(u"Shift2"));
}
