// The events of recipe operations by RECIPE_WRITE and RECIPE_CHANGE: the texts, what is
// entered at once and what waits for the save, and the write's refusals and failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ErrorLogCapture.h"
#include "RezepturTesting.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Treiber/Verbindung.h"

namespace {

using Texts = std::vector<std::u16string>;

// Tests in this fixture tell two places apart: Pending reads the entries a manager still holds
// back, Entered reads the alarm list m_cel. A text found in the wrong one of the two fails the
// test, even when its wording is right.
class RezepturEventsTest : public rezeptur_test::RezepturTest {
 protected:
  // The list is switched on and its ring file loaded before the project gets the pointer, so no
  // event can reach a list that is not ready.
  void SetUp() override {
    m_cel.m_bAktiv = 1;
    m_cel.LadeRingDatei();
    plant.SetAlarmModules(nullptr, &m_cel);
  }
  // Detached here because m_cel is a member of this fixture and ends with it, while plant is only
  // a reference to a project held elsewhere.
  void TearDown() override { plant.SetAlarmModules(nullptr, nullptr); }

  // A project whose settings give both modes.
  CProjektRT& PlantWith(int nWrite, int nChange) {
    // Both modes go into the project's name, so each pair gets a project of its own: write mode 2
    // with change mode 0 gives "Modes20".
    return Projekt("Modes" + std::to_string(nWrite) + std::to_string(nChange), 6500,
                   "[BTB]\r\nRECIPE_WRITE=" + std::to_string(nWrite) + "\r\nRECIPE_CHANGE=" + std::to_string(nChange) +
                       "\r\n");
  }
  // Texts come out from head to tail, the order in which they wait. The unchecked cast requires
  // that the pending list holds nothing but CCelSystem objects.
  static Texts Pending(const CRezepturVerw& verw) {
    Texts texts;
    for (POSITION pos = verw.GetPendingEvents().GetHeadPosition(); pos != nullptr;)
      texts.emplace_back(static_cast<CCelSystem*>(verw.GetPendingEvents().GetNext(pos))->m_strText.View());
    return texts;
  }
  Texts Entered() const {
    Texts texts;
    for (POSITION pos = m_cel.GetListe()->GetHeadPosition(); pos != nullptr;) {
      // Unlike in Pending, the cast is checked here, so list objects that are not a CCel are
      // passed over.
      if (auto* pCel = dynamic_cast<CCel*>(m_cel.GetListe()->GetNext(pos))) texts.emplace_back(pCel->m_strText.View());
    }
    return texts;
  }

  // Declaration order counts for these three members: the application object stands first, and
  // m_cel needs plant to be bound before it is built.
  CWinApp m_app{u"rezepturevents"};  // events are entered on the main thread
  CProjektRT& plant = Projekt();
  CDlgCel m_cel{&plant};
};

// Runs the same two steps, creating a recipe and adding a value, under change modes 0 to 3. The
// write mode stays 0, so the entries can only come from the change mode.
TEST_F(RezepturEventsTest, TheChangeModeDecidesTheDeferredEntries) {
  struct Fall {
    int nChange;
    Texts created, valueAdded;
  };
  // Mode 2 adds a line for each value to the creation entry and names the value that was added,
  // where mode 1 has only general texts. Mode 3 enters the creation but not the new value. The
  // unit appears only where the variable has one: Level gives "40.00 bar", Speed just "(7.00)".
  const Fall faelle[] = {
      {0, {}, {}},
      {1, {u"@Recipe@ 'Mix' @has been created"}, {u"@Recipe@ 'Mix' @new value has been added"}},
      {2,
       {u"@Recipe@ 'Mix' @has been created", u"@Recipe@ 'Mix' @created: Set value@ 'Level' = 40.00 bar"},
       {u"@Recipe@ 'Mix' @value@ 'Speed' (7.00) @new"}},
      {3, {u"@Recipe@ 'Mix' @has been created"}, {}},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.nChange);
    CProjektRT& projekt = PlantWith(0, fall.nChange);
    CVariableRT& level = Variable(projekt, 1, u"Level");
    level.SetUnit(u"bar");
    CVariableRT& speed = Variable(projekt, 2, u"Speed");
    CRezepturVerw verw(&projekt);
    CRezeptur* pMix = Recipe(projekt, u"Mix", {{&level, 40.0}});
    ASSERT_TRUE(verw.AddRecipe(pMix));
    // AddRecipe alone must leave nothing waiting: the exact comparison below allows just the
    // entries of this call.
    EXPECT_TRUE(verw.OnRecipeCreated(pMix));
    EXPECT_EQ(Pending(verw), fall.created);
    // Cleared so that the next comparison sees the entries of the added value alone.
    verw.DiscardPendingEvents();
    CRezeptSW* pValue = pMix->CreateValue(&speed);
    // The raw value has to be set before AddValue, since the mode 2 text quotes it as 7.00.
    pValue->SetRawValue(7.0);
    EXPECT_TRUE(pMix->AddValue(pValue, TRUE));
    EXPECT_EQ(Pending(verw), fall.valueAdded);
    // Emptying the manager drops what waits.
    verw.RemoveAllRecipes();
    EXPECT_TRUE(Pending(verw).empty());
  }
}

// Mode 0 must stay silent, while modes 1 and 2 share one expectation: mode 2 adds no detail to
// renaming or deleting.
TEST_F(RezepturEventsTest, RenamingAndDeletingEnterOneEntryFromMode1) {
  for (int nChange : {0, 1, 2}) {
    SCOPED_TRACE(nChange);
    CProjektRT& projekt = PlantWith(0, nChange);
    CRezepturVerw verw(&projekt);
    verw.AddRecipe(new CRezeptur(&projekt, u"A"));
    verw.RenameRecipe(u"A", u"B");
    // By now the recipe is found only under its new name, so the old one is passed along for the
    // text. The rename must appear once, so RenameRecipe itself may not enter it too.
    verw.OnRecipeRenamed(verw.FindRecipe(u"B"), u"A");
    // The entries are compared after recipe B is gone, so a waiting entry must hold its own text
    // and not depend on the recipe.
    verw.DeleteRecipe(u"B", TRUE);
    const Texts expected = nChange == 0 ? Texts{}
                                        : Texts{u"@Recipe@ 'A' @has been renamed to@ 'B'",
                                                u"@Recipe@ 'B' @has been deleted"};
    EXPECT_EQ(Pending(verw), expected);
  }
}

// Follows deferred entries to their end: Save must move them from the manager to the alarm list,
// oldest first, and leave none behind.
TEST_F(RezepturEventsTest, TheSavePostsTheDeferredEntriesInTheirOrder) {
  CProjektRT& projekt = PlantWith(0, 1);
  CDlgCel cel(&projekt);
  cel.m_bAktiv = 1;
  cel.LadeRingDatei();
  projekt.SetAlarmModules(nullptr, &cel);
  CRezepturVerw verw(&projekt);
  // Unlike AddRecipe, CreateRecipe enters the creation by itself. It also picks the names, here
  // "Recipe 0" and then "Recipe 1".
  verw.CreateRecipe(1);
  verw.CreateRecipe(1);
  EXPECT_TRUE(verw.Save());
  EXPECT_TRUE(Pending(verw).empty());
  Texts entered;
  for (POSITION pos = cel.GetListe()->GetHeadPosition(); pos != nullptr;)
    if (auto* pCel = dynamic_cast<CCel*>(cel.GetListe()->GetNext(pos))) entered.emplace_back(pCel->m_strText.View());
  // The list is a local of this test and the project outlives it, so the pointer is taken back
  // before the function ends.
  projekt.SetAlarmModules(nullptr, nullptr);
  EXPECT_EQ(entered, (Texts{u"@Recipe@ 'Recipe 0' @has been created", u"@Recipe@ 'Recipe 1' @has been created"}));
}

// Write events go straight to the alarm list and not to the pending ones. The test covers write
// mode 0, then mode 2 with a successful and a failed write.
TEST_F(RezepturEventsTest, AWriteEntersItsOutcomeAtOnceByTheWriteMode) {
  CVariableRT& level = Variable(plant, 1, u"Level");
  level.SetUnit(u"bar");
  CVariableRT& speed = Variable(plant, 2, u"Speed");
  CRezepturVerw verw(&plant);
  CRezeptur* pMix = Recipe(plant, u"Mix", {{&level, 40.0}, {&speed, 5.0}});
  verw.AddRecipe(pMix);
  // Stands for the values before the write. It carries the same name but stays outside the
  // manager, so the smart pointer frees it.
  CRezepturPtr pOld(Recipe(plant, u"Mix", {{&level, 30.0}, {&speed, 4.0}}));
  // Mode 0 of this project: nothing.
  EXPECT_TRUE(verw.OnRecipeExecuted(pMix, TRUE, pOld.get()));
  EXPECT_TRUE(Entered().empty());

  CProjektRT& detailed = PlantWith(2, 0);
  // This project shares the fixture's list, because Entered reads m_cel and no other.
  detailed.SetAlarmModules(nullptr, &m_cel);
  CVariableRT& dLevel = Variable(detailed, 1, u"Level");
  dLevel.SetUnit(u"bar");
  CVariableRT& dSpeed = Variable(detailed, 2, u"Speed");
  CRezepturVerw dVerw(&detailed);
  CRezeptur* pNew = Recipe(detailed, u"Mix", {{&dLevel, 40.0}, {&dSpeed, 5.0}});
  dVerw.AddRecipe(pNew);
  CRezepturPtr pBefore(Recipe(detailed, u"Mix", {{&dLevel, 30.0}, {&dSpeed, 4.0}}));
  // Success gives a headline and one line for each value with old and new, so three entries for
  // two values. The failure after it gives just its headline although the old values are passed
  // again, which makes four in all.
  EXPECT_TRUE(dVerw.OnRecipeExecuted(pNew, TRUE, pBefore.get()));
  EXPECT_TRUE(dVerw.OnRecipeExecuted(pNew, FALSE, pBefore.get()));
  // TearDown detaches plant alone, so this project must drop its pointer to m_cel here.
  detailed.SetAlarmModules(nullptr, nullptr);
  EXPECT_EQ(Entered(), (Texts{u"@Recipe@ 'Mix' @has been executed",
                              u"@Recipe@ 'Mix' @set value: old@(30.00 bar) @new@(40.00 bar)",
                              u"@Recipe@ 'Mix' @set value: old@(4.00) @new@(5.00)",
                              u"@Recipe@ 'Mix' @could not be executed"}));
  EXPECT_TRUE(Pending(dVerw).empty());
}

// The refusal is entered only when a recipe of that name is already there. Without one the call
// answers FALSE and leaves nothing pending, so the single text at the end comes from the second
// call.
TEST_F(RezepturEventsTest, ARefusedImportWithoutARecipeOfThatNameEntersNothing) {
  CProjektRT& projekt = PlantWith(0, 2);
  CRezepturVerw verw(&projekt);
  CRezepturPtr pNew(new CRezeptur(&projekt, u"X"));
  EXPECT_FALSE(verw.OnRecipeImported(pNew.get(), nullptr, TRUE));
  CRezepturPtr pOld(new CRezeptur(&projekt, u"X"));
  EXPECT_TRUE(verw.OnRecipeImported(pNew.get(), pOld.get(), TRUE));
  EXPECT_EQ(Pending(verw), (Texts{u"@Recipe@ 'X' @User does not have the necessary rights!@"}));
}

// ---- The write ----

class RezepturWriteTest : public RezepturEventsTest {
 protected:
  // The base part runs first, so the alarm list is ready. The project then gets an empty list of
  // connections, which lets a write run although no driver is behind it.
  void SetUp() override {
    RezepturEventsTest::SetUp();
    writing.SetVerbindungsListe(new CVerbindungsListe(&writing));
  }
  // The connection list is unhooked before it is deleted, so the project never points to freed
  // memory. The alarm pointer is cleared for the tests that attached m_cel to this project.
  void TearDown() override {
    CVerbindungsListe* pListe = writing.GetVerbindungsListe();
    writing.SetVerbindungsListe(nullptr);
    delete pListe;
    writing.SetAlarmModules(nullptr, nullptr);
    RezepturEventsTest::TearDown();
  }
  // Write mode 1 enters the outcome of a write without the old and new values.
  CProjektRT& writing = PlantWith(1, 0);
};

// Level (150 above 100) and Bit (2 above 1) are out of range, Fine (5 within 0 to 10) is not. One
// bad value is enough to refuse everything, yet the check goes on to the end, so each bad value
// gets its own log line.
TEST_F(RezepturWriteTest, AValueOutsideItsRangeRefusesTheWholeRecipeWithOneLogLineEach) {
  writing.SetAlarmModules(nullptr, &m_cel);
  CVariableRT& level = Variable(writing, 1, u"Level", 0.0, 100.0);
  CVariableRT& bit = Variable(writing, 2, u"Bit", 0.0, 1.0, QV_TYPE_BOOL, 0);
  CVariableRT& fine = Variable(writing, 3, u"Fine", 0.0, 10.0);
  CRezepturVerw verw(&writing);
  CRezeptur* pMix = Recipe(writing, u"Mix", {{&level, 150.0}, {&bit, 2.0}, {&fine, 5.0}});
  verw.AddRecipe(pMix);
  // Opened right before the write, so that lines logged while setting up are not counted.
  qvtest::ErrorLogCapture log;
  DWORD dwStatus = 0;
  EXPECT_FALSE(pMix->WriteValues(dwStatus));
  EXPECT_EQ(dwStatus, RECIPE_STATUS_FAILED);
  const std::vector<std::string> lines = log.Field(49);
  // An ASSERT, since the checks below index both lines. They also fix the order: the log follows
  // the order of the values in the recipe.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Mix"), std::string::npos);
  EXPECT_NE(lines[0].find("Level"), std::string::npos);
  EXPECT_NE(lines[0].find("150"), std::string::npos);
  EXPECT_NE(lines[1].find("Bit"), std::string::npos);
  EXPECT_EQ(Entered(), (Texts{u"@Recipe@ 'Mix' @could not be executed"}));
}

TEST_F(RezepturWriteTest, AFailedProjectWriteIsReportedAndASyncWriteDoesNotWaitForIt) {
  // Without drivers nothing can take the values.
  CVariableRT& level = Variable(writing, 1, u"Level");
  CRezepturVerw verw(&writing);
  CRezeptur* pMix = Recipe(writing, u"Mix", {{&level, 50.0}});
  pMix->SetSyncWrite(TRUE);
  pMix->SetSyncWriteTimeout(60000);
  verw.AddRecipe(pMix);
  qvtest::ErrorLogCapture log;
  DWORD dwStatus = 0;
  const DWORD dwStart = GetTickCount();
  EXPECT_FALSE(pMix->WriteValues(dwStatus));
  // Half of the 60000 set above. A synchronous write that waited out its timeout after the failure
  // would go past this limit.
  EXPECT_LT(GetTickCount() - dwStart, 30000u);
  EXPECT_EQ(dwStatus, RECIPE_STATUS_FAILED);
  EXPECT_EQ(log.Field(49).size(), 1u);
}

TEST_F(RezepturWriteTest, ASyncWriteWithoutWritableValuesWaitsForNothingAndStaysPending) {
  writing.SetAlarmModules(nullptr, &m_cel);
  CVariableRT& readOnly = Variable(writing, 1, u"ReadOnly");
  // Without this flag the variable cannot be written, so the recipe has a value but nothing to
  // send.
  readOnly.SetFlag(VARPAR_IN_OUT, FALSE);
  CRezepturVerw verw(&writing);
  CRezeptur* pMix = Recipe(writing, u"Mix", {{&readOnly, 50.0}});
  pMix->SetSyncWrite(TRUE);
  verw.AddRecipe(pMix);
  DWORD dwStatus = 0;
  // The answer is FALSE and the failure is entered, yet the status is pending and not failed.
  // Callers therefore can't judge the outcome by the status alone.
  EXPECT_FALSE(pMix->WriteValues(dwStatus));
  EXPECT_EQ(dwStatus, RECIPE_STATUS_PENDING);
  EXPECT_EQ(Entered(), (Texts{u"@Recipe@ 'Mix' @could not be executed"}));
}

TEST_F(RezepturWriteTest, AReadOfARecipeWithoutVariablesFailsAtOnce) {
  CRezepturVerw verw(&writing);
  CRezeptur* pEmpty = new CRezeptur(&writing, u"Empty");
  // The recipe does hold a value, only one without a variable. The read must therefore look for
  // variables to ask and not just at the number of values.
  pEmpty->AddValue(new CRezeptSW(&writing, nullptr), FALSE);
  verw.AddRecipe(pEmpty);
  EXPECT_FALSE(pEmpty->ReadValues());
}

}  // namespace
