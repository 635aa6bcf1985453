// The recipe-group change log by RECIPE_CHANGE and RECIPE_WRITE: which operations make events
// at each level, their texts, the once-only summary, the written-values comparison, and the
// reports of the file stores reaching the event list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RgmTesting.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/RGM/RGM_ChangeLog.h"
#include "vynor/RGM/RGM_FileStores.h"

namespace {

using namespace rgm_test;
using Texts = std::vector<std::u16string>;

// Builds projects with chosen log levels and turns the events, waiting or entered, into plain
// texts that can be compared.
class ChangeLogTest : public RgmTest {
 protected:
  CProjektRT& PlantWith(int nWrite, int nChange) {
    // Each pair of levels gets a project name of its own, such as Log02 for write level 0 and
    // change level 2, so projects with different settings do not share a name.
    return Projekt("Log" + std::to_string(nWrite) + std::to_string(nChange), 6500,
                   "[BTB]\r\nRECIPE_WRITE=" + std::to_string(nWrite) + "\r\nRECIPE_CHANGE=" + std::to_string(nChange) +
                       "\r\n");
  }
  static Texts Pending(const CRGM_ChangeLog& log) {
    Texts texts;
    for (POSITION pos = log.GetPendingEvents().GetHeadPosition(); pos != nullptr;)
      texts.emplace_back(static_cast<CCelSystem*>(log.GetPendingEvents().GetNext(pos))->m_strText.View());
    return texts;
  }
  static Texts Entered(const CDlgCel& cel) {
    Texts texts;
    for (POSITION pos = cel.GetListe()->GetHeadPosition(); pos != nullptr;) {
      // The event list can hold entries of other classes, so the cast is checked and entries that
      // are no CCel are skipped.
      if (auto* pCel = dynamic_cast<CCel*>(cel.GetListe()->GetNext(pos))) texts.emplace_back(pCel->m_strText.View());
    }
    return texts;
  }

  // Group "G" over Level (bar) and Speed, recipe "R" with Level 40 and Speed 5.
  struct Fixture {
    // Owns the group. The three raw pointers lead to the recipe in it and that recipe's values, so
    // they are good only while the fixture lives.
    CObRezepturenPtr group;
    CObRezept* pRecipe;
    CObWert* pLevel;
    CObWert* pSpeed;
  };
  Fixture MakeGroup(CProjektRT& p) {
    CVariableRT& level = Variable(p, 1, u"Level");
    level.SetUnit(u"bar");
    CVariableRT& speed = Variable(p, 2, u"Speed");
    Fixture f{CObRezepturenPtr(new CObRezepturen(&p, u"G")), new CObRezept(&p, u"R"), nullptr, nullptr};
    EXPECT_TRUE(f.group->AddChannel(Kanal(p, level)));
    EXPECT_TRUE(f.group->AddChannel(Kanal(p, speed)));
    // Together with the unit bar this gives the "@max@(80.00 bar)" of the expected texts. Speed
    // has no unit, which is why its numbers end in a blank, as in "5.00 ".
    f.group->FindChannelByName(u"Level")->SetMaxRaw(80.0);
    f.group->AppendRecipe(f.pRecipe);
    f.pLevel = f.pRecipe->FindOrCreateValue(u"Level");
    f.pSpeed = f.pRecipe->FindOrCreateValue(u"Speed");
    f.pLevel->SetValue(40.0, FALSE);
    f.pSpeed->SetValue(5.0, FALSE);
    return f;
  }

  CWinApp m_app{u"rgmchangelog"};  // events are entered on the main thread
};

// Runs the same operations at all four change levels and compares the whole list of waiting
// events, so the order of the calls below has to match the order of the expected texts.
TEST_F(ChangeLogTest, TheChangeLevelDecidesWhichOperationsMakeEvents) {
  // Creating, reading, renaming, releasing and deleting make the same nine events at levels 1, 2
  // and 3.
  const Texts structural = {u"@Recipegroup@ \"G\" @newly created",
                            u"@Recipegroup@ \"G\": @new recipe@ \"R\"",
                            u"@Recipegroup@ \"G\": @new value@ \"Level\" @min@(0.00 bar) @max@(80.00 bar)",
                            u"@Recipegroup@ \"G\" @Recipe@ \"R\": @read",
                            u"@Recipegroup@ \"G\" @Recipe@ \"R\" @renamed: new name@ \"S\"",
                            u"@Recipegroup@ \"G\" @renamed: new name@ \"H\"",
                            u"@Recipegroup@ \"G\": @Recipe@ \"R\" @deleted.",
                            u"@Recipegroup@ \"G\" @Release variable:@ \"Level\"",
                            u"@Recipegroup@ \"G\": @Recipegroup@ @deleted."};
  struct Fall {
    int nChange;
    Texts expected;
  };
  Texts detailed = structural;
  for (const char16_t* pszText :
       {u"@Recipegroup@ \"G\" @Recipe@ \"R\" @Value@ \"Level\": @Set value old@(40.00 bar) @new@(50.00 bar)",
        u"@Recipegroup@ \"G\" @Recipe@ \"R\" @Value@ \"Speed\": @Set value old@(5.00 ) @new@(6.00 )",
        u"@Recipegroup@ \"G\" @Recipe@ \"R\" @Value@ \"Level\": @Action old@(@No action) @new@(@Modify spontaneous value@)",
        u"@Recipegroup@ \"G\" @Recipe@ \"R\": @Recipe number old@(3) @new@(7)",
        u"@Recipegroup@ \"G\" @Recipe@ \"R\": @Value@ \"Speed\" @new@(6.00 )"})
    detailed.emplace_back(pszText);
  // At level 1 the detail operations share one "changed" event in place of the five texts of level
  // 2.
  Texts summary = structural;
  summary.emplace_back(u"@Recipegroup@ \"G\" @Recipe@ \"R\": @changed");
  // Level 0 makes nothing, 1 adds the summary, 2 adds the details, and 3 keeps to the structural
  // events alone.
  const Fall faelle[] = {{0, {}}, {1, summary}, {2, detailed}, {3, structural}};
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.nChange);
    CProjektRT& p = PlantWith(0, fall.nChange);
    Fixture f = MakeGroup(p);
    CRGM_ChangeLog log(&p);
    EXPECT_EQ(log.IsChangeSummary(), fall.nChange == 1);
    EXPECT_EQ(log.IsChangeDetail(), fall.nChange == 2);
    const CObKanal& level = *f.group->FindChannelByName(u"Level");
    log.LogGroupCreated(*f.group);
    log.LogRecipeCreated(*f.pRecipe);
    log.LogVariableAdded(level);
    log.LogRecipeRead(*f.pRecipe);
    // Only the new name is passed in; the recipe keeps its name "R", which is why the later texts
    // still say "R".
    log.LogRecipeRenamed(*f.pRecipe, u"S");
    log.LogGroupRenamed(u"G", u"H");
    log.LogRecipeDeleted(*f.pRecipe);
    log.LogVariableReleased(level, *f.group);
    log.LogGroupDeleted(u"G");

    // The copy must be taken before SetValue, because LogValueChange gets its old side, 40.00 bar,
    // from it and its new side, 50.00 bar, from the live value.
    const CObWert before(*f.pLevel);
    f.pLevel->SetValue(50.0, FALSE);
    log.LogValueChange(*f.pLevel, before);
    f.pSpeed->SetValue(6.0, FALSE);
    // This call takes the old value as text, in the form the log itself uses. The blank after the
    // number belongs to it: without it the unchanged "6.00 " below would count as a change.
    log.LogSetValueChange(*f.pSpeed, u"5.00 ");
    // An unchanged text makes nothing.
    log.LogSetValueChange(*f.pSpeed, u"6.00 ");
    f.pLevel->SetType(CObWert::kModify, FALSE);
    CString noAction;
    // Fetches the wording for the old action, while the new action is read from the value. That is
    // why SetType runs before the log call.
    GetWertTypText(noAction, CObWert::kNoAction);
    log.LogActionChange(*f.pLevel, noAction);
    f.pRecipe->SetRecipeNumber(7, FALSE);
    log.LogRecipeNumberChange(*f.pRecipe, 3);
    log.LogValueAdded(*f.pSpeed);
    EXPECT_EQ(Pending(log), fall.expected);
    // Drops the waiting events without entering them, so the list must be empty afterwards.
    log.Discard();
    EXPECT_TRUE(Pending(log).empty());
  }
}

TEST_F(ChangeLogTest, TheSummaryIsMadeOncePerLog) {
  CProjektRT& p = PlantWith(0, 1);
  Fixture f = MakeGroup(p);
  CRGM_ChangeLog log(&p);
  // The old texts "1" and "2" differ from the current values, so both calls count as changes, yet
  // they share one summary.
  log.LogSetValueChange(*f.pLevel, u"1");
  log.LogSetValueChange(*f.pSpeed, u"2");
  log.Flush();
  // Flush emptied the waiting list, but the log remembers that its summary was made, so a further
  // change adds nothing. Only a new log reports again.
  log.LogRecipeNumberChange(*f.pRecipe, 3);
  EXPECT_TRUE(Pending(log).empty());
  CRGM_ChangeLog fresh(&p);
  fresh.LogRecipeNumberChange(*f.pRecipe, 3);
  EXPECT_EQ(Pending(fresh), (Texts{u"@Recipegroup@ \"G\" @Recipe@ \"R\": @changed"}));
}

TEST_F(ChangeLogTest, AWrittenRecipeIsComparedWithTheValuesBeforeAndPosted) {
  CProjektRT& p = PlantWith(2, 0);
  // The event list has to be active, loaded and known to the project before anything is written,
  // since the log finds it through the project.
  CDlgCel cel(&p);
  cel.m_bAktiv = 1;
  cel.LadeRingDatei();
  p.SetAlarmModules(nullptr, &cel);
  Fixture f = MakeGroup(p);
  // The copy before the write lacks Speed: only Level is reported.
  CObRezeptPtr pOld(new CObRezept(&p, u"R"));
  pOld->SetGroup(f.group.get());
  pOld->FindOrCreateValue(u"Level")->SetValue(30.0, FALSE);
  CRGM_ChangeLog log(&p);
  log.LogRecipeWritten(*f.pRecipe, pOld.get(), nullptr);
  // Events for a written recipe do not wait for a flush: they go straight to the event list, as
  // the entries checked below show.
  EXPECT_TRUE(Pending(log).empty());
  // A name list without Level reports nothing.
  CStringList names;
  names.AddTail(u"Speed");
  // The list limits the comparison to Speed, and the old copy has no Speed value, so this call
  // leaves the one event from before as it is.
  log.LogRecipeWritten(*f.pRecipe, pOld.get(), &names);
  const Texts entered = Entered(cel);
  // Detached before cel goes out of scope, so that the project does not keep a pointer to a
  // destroyed list. The texts were copied out first.
  p.SetAlarmModules(nullptr, nullptr);
  EXPECT_EQ(entered, (Texts{u"@Recipegroup@ \"G\" @Recipe@ \"R\" @Value@ \"Level\" @written: old@(30.00 bar) "
                            u"@new@(40.00 bar)"}));

  CProjektRT& summary = PlantWith(1, 0);
  Fixture g = MakeGroup(summary);
  CRGM_ChangeLog summaryLog(&summary);
  CDlgCel summaryCel(&summary);
  summaryCel.m_bAktiv = 1;
  summaryCel.LadeRingDatei();
  summary.SetAlarmModules(nullptr, &summaryCel);
  // Write level 1 reports only that the recipe was executed, so no copy of the old values is
  // needed.
  summaryLog.LogRecipeWritten(*g.pRecipe, nullptr, nullptr);
  const Texts written = Entered(summaryCel);
  summary.SetAlarmModules(nullptr, nullptr);
  EXPECT_EQ(written, (Texts{u"@Recipegroup@ \"G\" @Recipe@ \"R\": @executed."}));
}

// The events are made here by the group and collection operations themselves, with no call to the
// log in the test.
TEST_F(ChangeLogTest, TheStoresReportWhatTheyChangeOnDisk) {
  CProjektRT& p = PlantWith(0, 2);
  CDlgCel cel(&p);
  cel.m_bAktiv = 1;
  cel.LadeRingDatei();
  p.SetAlarmModules(nullptr, &cel);
  CVariableRT& level = Variable(p, 1, u"Level");
  CObRezepturenBase base(&p);
  CObRezepturenPtr group = base.CreateGroup(u"G", FALSE);
  ASSERT_TRUE(group);
  ASSERT_TRUE(group->AddChannel(Kanal(p, level)));
  ASSERT_TRUE(group->SaveVariables(group->GetVariables(), FALSE));
  CObRezept* pRecipe = group->CreateRecipe(u"R", 3, FALSE, FALSE, nullptr);
  ASSERT_NE(pRecipe, nullptr);
  // The new recipe already has a value for the group's variable, starting at 0, which is the old
  // side of the later event.
  CObWert* pValue = pRecipe->FindValue(u"Level");
  ASSERT_NE(pValue, nullptr);
  // TRUE keeps the previous value beside the new one, so the save can report 0.00 to 12.00.
  pValue->SetValue(12.0, TRUE);
  pRecipe->SetRecipeNumber(4, TRUE);
  pRecipe->SetModified(TRUE);
  ASSERT_TRUE(group->SaveRecipes(u"R", FALSE, FALSE));
  // Stored again unchanged: nothing more.
  pRecipe->SetModified(TRUE);
  ASSERT_TRUE(group->SaveRecipes(u"R", FALSE, FALSE));
  ASSERT_TRUE(group->DeleteRecipe(u"R", FALSE, nullptr));
  ASSERT_TRUE(base.DeleteGroup(u"G", FALSE));
  const Texts entered = Entered(cel);
  p.SetAlarmModules(nullptr, nullptr);
  // The order is part of the check. The number change comes before the value change although the
  // value was set first, so it follows the save and not the order of the setters.
  EXPECT_EQ(entered, (Texts{u"@Recipegroup@ \"G\" @newly created",
                            u"@Recipegroup@ \"G\": @new value@ \"Level\" @min@(0.00) @max@(0.00)",
                            u"@Recipegroup@ \"G\": @new recipe@ \"R\"",
                            u"@Recipegroup@ \"G\" @Recipe@ \"R\": @Recipe number old@(3) @new@(4)",
                            u"@Recipegroup@ \"G\" @Recipe@ \"R\" @Value@ \"Level\": @Set value old@(0.00 ) @new@(12.00 )",
                            u"@Recipegroup@ \"G\": @Recipe@ \"R\" @deleted.",
                            u"@Recipegroup@ \"G\": @Recipegroup@ @deleted."}));
}

}  // namespace
