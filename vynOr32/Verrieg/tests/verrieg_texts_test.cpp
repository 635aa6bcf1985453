// The texts of interlocking actions and states, translated through the project's string table,
// and the event-list entries that executions and unlockings leave.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "VerriegTesting.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/App/TextListe.h"
#include "qvtools/W.h"
#include "vynor/Verrieg/BefPara.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegCheck.h"

namespace {

std::string U8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

// Gives each test a project with a small German string table and one breaker variable. Texts
// absent from the table, such as "Release" or "FAULTY", come out in their own words without the
// mark.
class VerriegTextsTest : public dynele_test::LinkTest {
 protected:
  verrieg_test::ApplicationKind kind{2};
  CVariableRT* pBreaker = nullptr;

  void SetUp() override {
    LinkTest::SetUp();
    // The file is written before the table object is made, so its entries are there whenever the
    // table is read.
    root.write("Plant/RT/FILES/vynor/custom/languages/VYNORSTR.TXT",
               "Command|Befehl\r\nSet value|Sollwert\r\nStatus|Zustand\r\nON|EIN\r\nOFF|AUS\r\nNONE|KEINE\r\n"
               "No interlocking|Keine Verriegelung\r\nB is on|B ist ein\r\n");
    plant->SetStringTable(new CTextListe(plant.get(), u""));
    pBreaker = &Variable(10, u"Breaker", u"B");
    // Values in the signal range 0..1000 show in the measuring range 0..100.
    pBreaker->SetSignalMin(0.0);
    // With both ranges starting at zero, a signal of 420 shows as 420 * 100 / 1000 = 42.
    pBreaker->SetSignalMax(1000.0);
    pBreaker->SetRangeMin(0.0);
    pBreaker->SetRangeMax(100.0);
  }

  struct Event {
    std::string text;
    double dValue;
    DWORD dwSeconds;
    WORD wMs;
  };
  // The system events the checks posted; off the main thread they wait in the project.
  std::vector<Event> TakeEvents() {
    // Each call drains the project's queue, so a later call returns only what was posted since.
    std::vector<Event> events;
    while (CObject* pObject = plant->TakePendingSystemEvent()) {
      // The caller owns what it takes; the pointer frees the object even when the cast below fails
      // and the entry is dropped.
      std::unique_ptr<CObject> owned(pObject);
      if (auto* pEvent = dynamic_cast<CCelSystem*>(pObject))
        events.push_back({U8(pEvent->m_strText), pEvent->m_dWert, pEvent->m_dwZeit, pEvent->m_wMs});
    }
    return events;
  }

  // Ends a check through Destroy() instead of delete, also when an assertion leaves the test
  // early.
  struct Ender {
    void operator()(CVerriegCheck* p) const { p->Destroy(); }
  };
  using Check = std::unique_ptr<CVerriegCheck, Ender>;
};

TEST_F(VerriegTextsTest, ActionTextsByActionValuePositionAndMode) {
  struct Case {
    DWORD dwAction;
    double dValue;
    DWORD dwPosition, dwMode;
    const char* text;
  };
  // In these rows mode 0 gives the name, 1 the value and 2 both. Mode 3 keeps a command's position
  // but drops a set value's number. For set values the position argument decides how the value
  // reads: 420 with 0 is a number, 1 with 1 is "EIN".
  const Case cases[] = {
      {VCHECK_COMMAND, 1, 0, 2, "Befehl: EIN"},
      {VCHECK_COMMAND, 4, 0, 2, "Befehl: KEINE"},
      {VCHECK_COMMAND, 1, 0, 0, "Befehl"},
      {VCHECK_COMMAND, 0, 0, 1, "AUS"},
      {VCHECK_COMMAND, 3, 0, 3, "Befehl: FAULTY"},
      {VCHECK_COMMAND, 9, 0, 2, "Befehl"},  // no position of that number: the name alone
      {VCHECK_SETVALUE, 420, 0, 2, "Sollwert: 42"},
      {VCHECK_SETVALUE, 420, 0, 3, "Sollwert"},
      {VCHECK_SETVALUE, 420, 0, 4, ""},
      {VCHECK_SETVALUE, 1, 1, 2, "Sollwert: EIN"},
      {VCHECK_AV_OFF, 420, 0, 1, "42"},
      {VCHECK_STATUS, 1, 3, 2, "Zustand: EIN"},
      {VCHECK_STATUS, 0, 3, 1, "AUS"},
      {VCHECK_STATUS, 4, 3, 2, "Zustand"},
      {VCHECK_RELEASE, 1, 0, 2, "Release"},
      {VCHECK_LOCK, 1, 0, 1, ""},
      {VCHECK_NONE, 1, 0, 0, ""},
      {VCHECK_NONE, 1, 0, 2, ""},
      {0xFFFF, 1, 0, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dwAction) + " value " + std::to_string(c.dValue) + " mode " + std::to_string(c.dwMode));
    // Starts with old content so that the rows expecting an empty text fail if any of it survives.
    CString text = u"stale";
    EXPECT_EQ(U8(CVerriegCheck::FormatActionText(text, c.dwAction, pBreaker, c.dValue, c.dwPosition, c.dwMode)),
              c.text);
  }
  // Without a variable nothing is translated and no number shows.
  CString text;
  // Name and position each carry their own mark, and both marks stay in the untranslated result.
  EXPECT_EQ(U8(CVerriegCheck::FormatActionText(text, VCHECK_COMMAND, nullptr, 1, 0, 2)), "@Command: @ON");
  EXPECT_EQ(U8(CVerriegCheck::FormatActionText(text, VCHECK_SETVALUE, nullptr, 1, 0, 2)), "@Set value");
}

TEST_F(VerriegTextsTest, ConfiguredActionsShowTheirDirectionAsPosition) {
  CBefPara action(plant.get());
  action.m_variable = CProjektVariable(plant.get(), pBreaker);
  struct Case {
    BYTE byType, byDirection;
    DWORD dwAction;
    const char* para;
  };
  // Without a direction a set value shows its name alone here, because GetParaText is given no
  // value to show.
  const Case cases[] = {
      {BEF_DOUBLE, BEF_DIR_ON, VCHECK_COMMAND, "Befehl: EIN"},
      {BEF_SETPOINT, BEF_DIR_NONE, VCHECK_SETVALUE, "Sollwert"},
      {BEF_SETPOINT, BEF_DIR_DIR, VCHECK_SETVALUE, "Sollwert: DIR"},
      {BEF_MANUAL, BEF_DIR_OFF, VCHECK_MANUAL, "Manual correction: AUS"},
      {BEF_MANUAL, BEF_DIR_NONE, VCHECK_MANUAL, "Manual correction"},
      {BEF_REPLACE, BEF_DIR_ON, VCHECK_REPLACE, "Replace: EIN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.para);
    action.m_byType = c.byType;
    action.m_byDirection = c.byDirection;
    CString text;
    // The return value tells whether there is a text; the null action at the end of the test
    // covers the FALSE answer.
    EXPECT_EQ(CVerriegCheck::GetParaText(text, &action, c.dwAction), *c.para != '\0');
    EXPECT_EQ(U8(text), c.para);
  }
  // A set value that is not direction-given shows the value it is given, in the variable's form.
  action.m_byType = BEF_SETPOINT;
  // The loop leaves the action as a replacement with direction ON, so type and direction are both
  // set again before the number can show.
  action.m_byDirection = BEF_DIR_NONE;
  CString text;
  EXPECT_EQ(U8(CVerriegCheck::FormatParaText(text, VCHECK_SETVALUE, &action, 170, 2)), "Sollwert: 17");
  EXPECT_FALSE(CVerriegCheck::GetParaText(text, nullptr, VCHECK_COMMAND));
}

TEST_F(VerriegTextsTest, MarkTranslatablePutsTheMarkOnlyOnTextsWithoutOne) {
  CString text;
  EXPECT_EQ(U8(CVerriegCheck::MarkTranslatable(text, u"abc")), "@abc");
  // A mark anywhere in the text counts, not just one at its start, so this text stays as it is.
  EXPECT_EQ(U8(CVerriegCheck::MarkTranslatable(text, u"ab@c")), "ab@c");
  EXPECT_EQ(U8(CVerriegCheck::MarkTranslatable(text, u"")), "@");
}

TEST_F(VerriegTextsTest, StateTextsAreTranslatedOnRequestButTheFreeStateHasNone) {
  // Without command group: state 10, "no interlocking object".
  Check check(new CVerriegCheck(VCHECK_COMMAND, pBreaker, -1.0, 1, 0, nullptr, 5, nullptr));
  // The state and its text are read only after Check() has evaluated the action.
  check->Check();
  ASSERT_EQ(check->GetState(), 10u);
  CString text = u"given";
  EXPECT_EQ(U8(check->GetStateText(text)), "@no interlocking object");
  // The table has no entry for this text, so translating it only takes the mark off.
  EXPECT_EQ(U8(check->GetStateText(text, plant.get(), TRUE)), "no interlocking object");
}

TEST_F(VerriegTextsTest, AnExecutionPostsItsExtraTextsAndItsActionAndOption0x20PostsNothing) {
  CVariableRT& free = Variable(20, u"Free", u"F");
  free.SetFlag(VARPAR_IN_OUT, TRUE);
  // The first mask selects bits 3 and 5, the second holds their values: only bit 3 is set, so the
  // entry reads bit 3 "EIN" and bit 5 "AUS".
  Check status(new CVerriegCheck(VCHECK_STATUS, &free, (1ULL << 3) | (1ULL << 5), 1ULL << 3, 0));
  status->AddText(u"first extra");
  // The status texts are loaded first, since the expected entry is built from the project's own
  // names for the two bits.
  ASSERT_TRUE(plant->ReadStatusTexts());
  char16_t bit3[100] = {}, bit5[100] = {};
  plant->GetStatusBitText(bit3, 100, 3, TRUE);
  plant->GetStatusBitText(bit5, 100, 5, TRUE);
  DWORD dwResult = 0;
  // Taken before the execution as a lower bound; the clock may move on a second before the event
  // is stamped.
  const DWORD dwBefore = static_cast<DWORD>(CTime::GetCurrentTime().GetTime());
  ASSERT_TRUE(status->Execute(0, 0, dwResult));
  std::vector<Event> events = TakeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].text, "first extra");
  EXPECT_EQ(events[1].text, "Zustand: " + U8(plant->Translate(CString(u"@") + bit3)) + "=EIN," +
                                U8(plant->Translate(CString(u"@") + bit5)) + "=AUS");
  EXPECT_EQ(events[1].dValue, 0.0);
  EXPECT_GE(events[1].dwSeconds, dwBefore);

  // VCHECK_NO_EVENTS holds back only the action's own entry. Added texts are still posted, so one
  // event comes where the check above left two.
  Check silent(new CVerriegCheck(VCHECK_STATUS, &free, 1ULL << 3, 1ULL << 3, VCHECK_NO_EVENTS));
  silent->AddText(u"still entered");
  ASSERT_TRUE(silent->Execute(0, 0, dwResult));
  events = TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].text, "still entered");
}

TEST_F(VerriegTextsTest, AnUnlockingPostsNoInterlockingTheActionAndTheState) {
  // A double command "on" of the breaker's command group, blocked by the unlockable "B is on"
  // (X01.00 of A).
  CVariableRT& a = Variable(11, u"A", u"A");
  CVerrieg group(plant.get(), FALSE);
  group.AddVariable()->m_link = CProjektVariable(plant.get(), &a);
  CBefPara* pCommand = group.AddAction();
  pCommand->m_variable = CProjektVariable(plant.get(), pBreaker);
  pCommand->m_byType = BEF_DOUBLE;
  pCommand->m_byDirection = BEF_DIR_ON;
  CVerBed* pCondition = pCommand->AddCondition();
  // X01 is the group's first variable, here A, so the condition blocks as soon as A is 1.
  pCondition->SetFormula(u"X01.00");
  pCondition->m_strText = u"@B is on";
  pCondition->m_bUnlock = 1;
  // The snapshots are prepared after the variable is added, so that element 0 exists and can be
  // tied to A by hand.
  group.PrepareSnapshots();
  group.GetSnapshots().ElementAt(0).m_pVar = &a;
  pBreaker->SetLocking(1);
  pBreaker->SetInterlock(&group);
  W on(QV_TYPE_INT, 1.0);
  a.SetValueW(&on);
  // Setting A's value does not by itself reach the group in this test; this call hands it over
  // before the check evaluates the condition.
  group.OnValues(&a);
  {
    Check check(new CVerriegCheck(VCHECK_COMMAND, pBreaker, -1.0, 1, 0, nullptr, 5, nullptr));
    check->AddText(u"not on unlocking");
    ASSERT_TRUE(check->Check());
    ASSERT_EQ(check->GetState(), 20u);
    // Unlocking posts a single entry joining "no interlocking", the action and the condition's
    // text. The added text is left out, unlike on an execution.
    check->Unlock();
    std::vector<Event> events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, "Keine Verriegelung: Befehl: EIN : B ist ein");
    EXPECT_EQ(events[0].dValue, 1.0);
    // A is still 1, but this check now skips the condition it unlocked and finds the command free.
    EXPECT_FALSE(check->Check());
    check->Unlock();  // free: nothing to unlock, nothing posted
    EXPECT_TRUE(TakeEvents().empty());
  }
  // An entry at a given time carries it.
  Check blocked(new CVerriegCheck(VCHECK_COMMAND, pBreaker, -1.0, 1, 0, nullptr, 5, nullptr));
  blocked->Check();
  blocked->PostEvent(1000, 250, 1);
  std::vector<Event> events = TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].dwSeconds, 1000u);
  EXPECT_EQ(events[0].wMs, 250u);
  // The check is ended while the group it evaluated still exists.
  blocked.reset();
  CVerriegCheck::TimerTick();
  // The breaker belongs to the fixture and outlives the local group, so its pointer is cleared
  // before the group is destroyed.
  pBreaker->SetInterlock(nullptr);
}

}  // namespace
