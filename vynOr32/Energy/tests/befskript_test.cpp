// The scripted command-input screen's command types and step interpreter: the built-in
// switching command, each opcode from a table, the button layout of a state, the waits and
// the bounds of operands, subroutines and nesting.
#include "vynor/Energy/BefSkriptLauf.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "platform/text.h"

namespace {

// The screen of the tests: every call recorded as a line of text.
class RecordingHost : public IBefSkriptHost {
 public:
  // Holds one line per recorded call, its name followed by its arguments, such as "show 10053 1".
  // One list comparison thus checks which calls came, with which values and in which order. The
  // plain queries leave no line.
  std::vector<std::string> calls;
  // Keyed by the number a step uses for the variable, not by the variable's id. Erasing a key
  // plays a variable the command was not given: GetVariable then answers null.
  std::map<int, CVariableRT*> variables;
  std::array<DWORD, 10> parameters{};
  DWORD dwMask = 0;
  DWORD dwTick = 5000;
  bool bCheck = false;
  // The answers to SelectVariable, ExecuteCheck and TestCheck. They end up in the condition flag
  // of the step that asked, which is how a test steers the path a command takes.
  BOOL bSelect = TRUE, bExecute = TRUE, bBlocked = FALSE;
  DWORD dwResponse = 0, dwResult = 1;

  CVariableRT* GetVariable(int n) override {
    auto it = variables.find(n);
    return it != variables.end() ? it->second : nullptr;
  }
  // The index is not checked here, so the caller has to keep n within 0 to 9.
  DWORD GetParameter(int n) override { return parameters[static_cast<std::size_t>(n)]; }
  DWORD GetVariableMask() override { return dwMask; }
  DWORD GetTickCount() override { return dwTick; }
  void Beep() override { Log("beep"); }
  // The "T:" in front marks a text that went through translation: opcode 25 delivers its text with
  // it, while a button's caption such as "Abbruch" reaches the element without it.
  CString Translate(const CString& text) override { return CString(u"T:") + text; }
  void ShowElement(int nId, bool bShow) override { Log("show " + std::to_string(nId) + " " + std::to_string(bShow)); }
  void SetElementText(int nId, const CString& text) override {
    Log("text " + std::to_string(nId) + " " + vyn::Utf16ToUtf8(text.GetString()));
  }
  void SetElementState(int nId, bool bSet) override { Log("state " + std::to_string(nId) + " " + std::to_string(bSet)); }
  void SetElementColour(int nId, LONG colour) override { Log("colour " + std::to_string(nId) + " " + std::to_string(colour)); }
  void SetButtonLatched(int n, bool bLatched) override { Log("latch " + std::to_string(n) + " " + std::to_string(bLatched)); }
  void HoldOperator(bool bHold) override { Log("hold " + std::to_string(bHold)); }
  void CloseScreen() override { Log("close"); }
  void ExecuteFunction(int n) override { Log("function " + std::to_string(n)); }
  void WriteValue(CVariableRT& v, DWORD dwValue) override { Log("write " + Name(v) + " " + std::to_string(dwValue)); }
  void WriteStatus(CVariableRT& v, DWORD dwStatus, DWORD dwMask) override {
    Log("status " + Name(v) + " " + std::to_string(dwStatus) + " " + std::to_string(dwMask));
  }
  void ExecuteCommand(CVariableRT& v, double dTarget, BYTE byCommand, DWORD dwOptions) override {
    Log("command " + Name(v) + " " + std::to_string(static_cast<int>(dTarget)) + " " + std::to_string(byCommand) + " " +
        std::to_string(dwOptions));
  }
  BOOL SelectVariable(int n, CVariableRT& v) override {
    Log("select " + std::to_string(n) + " " + Name(v));
    return bSelect;
  }
  void NewCheck(CVariableRT& v, DWORD dwAction, DWORD dwTarget) override {
    // From here on HasCheck answers true for the rest of the test, so the order of steps decides
    // whether the check opcodes have something to act on.
    bCheck = true;
    Log("check " + Name(v) + " " + std::to_string(dwAction) + " " + std::to_string(dwTarget));
  }
  BOOL HasCheck() override { return bCheck; }
  void UnlockCheck() override { Log("unlock"); }
  BOOL ExecuteCheck() override {
    Log("execute");
    return bExecute;
  }
  BOOL TestCheck() override {
    Log("test");
    return bBlocked;
  }
  DWORD GetCheckResponseStatus() override { return dwResponse; }
  DWORD GetCheckResult() override { return dwResult; }
  CString GetCheckStateText() override { return u"free"; }
  void SetCheckQualifier(BYTE by) override { Log("qualifier " + std::to_string(by)); }
  void AddCheckText(const CString& text) override { Log("addtext " + vyn::Utf16ToUtf8(text.GetString())); }

  // Hands out the lines and leaves the list empty. A call just before a step therefore cuts off
  // everything recorded earlier.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }

 private:
  void Log(const std::string& line) { calls.push_back(line); }
  static std::string Name(CVariableRT& v) { return vyn::Utf16ToUtf8(v.GetName().GetString()); }
};

using Lines = std::vector<std::string>;
using S = CBefSkriptSchritt;

// Gives the run a small command type over six variables. The run works on the fixture's own type
// object, so a test can change states, waits or subroutines after SetUp and the run follows.
class BefSkriptTest : public dynele_test::LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    // A step's number n belongs to the variable with id n + 1: V0 has id 1 and V5 has id 6.
    for (DWORD n = 0; n < 6; ++n) {
      const std::u16string name = u"V" + vyn::Utf8ToUtf16(std::to_string(n));
      CVariableRT& variable = Variable(n + 1, name.c_str(), u"", 0, 100, QV_TYPE_REAL);
      variable.SetSignalMin(0);
      variable.SetSignalMax(100);
      variable.SetRangeMin(0);
      variable.SetRangeMax(100);
      // One digit after the point is what turns 0 into "0.0" and 3.5 into "3.5" where a test
      // compares the shown text.
      variable.SetDigits(1);
      host.variables[static_cast<int>(n)] = &variable;
    }
    // Subroutine 0 shows element 3, which makes its run visible. Subroutine 1 calls itself.
    type.m_subroutines = {CBefSkriptListe({S{24, 0, 3, 1}}), CBefSkriptListe({S{7, 0, 1}})};
    type.m_waits.resize(2);
    // Bounds of parameter 0, which a timed wait reads as its seconds: 0 is raised to 1 and 900 is
    // cut to 200.
    type.m_parameterMin[0] = 1;
    type.m_parameterMax[0] = 200;
    CBefSkriptZustand state;
    // The ids 10 and 20 land at the indexes 0 and 1. SetState and GetState work with the index,
    // opcode 26 looks for the id.
    type.AddState(state, 10);
    type.AddState(state, 20);
    run.SetType(&type);
  }
  // Has to return void, since ASSERT_TRUE leaves the function with a plain return on failure.
  static void SetValue(CVariableRT& variable, double dValue, ULONGLONG ullStatus = 0) {
    W value(QV_TYPE_REAL);
    value.SetWert(dValue, false, 0);
    value.SetStatus(ullStatus);
    value.SetTimeSek(1000);
    ASSERT_TRUE(variable.SetValueW(&value));
  }

  // Must stay declared before run: members are built in this order, and run is given the host when
  // it is built.
  RecordingHost host;
  CBefSkriptTyp type;
  CBefSkriptLauf run{host};
};

TEST(BefSkriptTyp, TheSwitchingCommandIsTypeTwoWithItsStatesVariablesAndParameters) {
  DefineOskoBefehl();
  const CBefSkriptTyp* pType = FindBefSkriptTyp(BEFSKRIPT_TYPE_OSKO);
  ASSERT_NE(pType, nullptr);
  EXPECT_EQ(pType->m_strName, CString(u"OSKO-Befehl"));
  ASSERT_EQ(pType->m_states.size(), 14u);
  // The pairs are id and index, two separate numberings: id 600 is found at index 11, and an id
  // that is not there gives -1.
  const std::pair<WORD, int> ids[] = {{100, 2}, {200, 4}, {300, 6}, {400, 8}, {500, 10}, {600, 11}, {700, 12}, {800, 13}};
  for (const auto& [wId, nIndex] : ids) EXPECT_EQ(pType->FindState(wId), nIndex) << wId;
  EXPECT_EQ(pType->FindState(65535), -1);
  EXPECT_EQ(pType->m_variableNames[5], CString(u"Rückmeldung"));
  EXPECT_EQ(pType->m_variableKinds[5], CBefSkriptTyp::kKindFeedback);
  EXPECT_EQ(pType->m_variableNames[13], CString(u"Delta Winkel"));
  EXPECT_TRUE(pType->m_variableNames[14].IsEmpty());
  EXPECT_EQ(pType->m_variableKinds[14], 0u);
  EXPECT_EQ(pType->m_parameterNames[1], CString(u"LS(0)/Trafo(1)"));
  EXPECT_EQ(pType->m_parameterMax[0], 200u);
  EXPECT_EQ(pType->m_subroutines.size(), 2u);
  EXPECT_EQ(pType->m_waits.size(), 8u);
  EXPECT_EQ(pType->m_update.m_steps.size(), 8u);
  // State 11 (600): eight buttons, the first and the seventh hidden, "NOT-AUS" last.
  const CBefSkriptZustand& raise = pType->m_states[11];
  ASSERT_EQ(raise.buttons.size(), 8u);
  EXPECT_EQ(raise.buttons[7].m_strCaption, CString(u"NOT-AUS"));
  EXPECT_EQ(raise.buttons[4].m_steps.size(), 5u);
  EXPECT_EQ(pType->m_states[12].buttons[4].m_nFlags, BEFSKRIPT_BUTTON_LATCHED);
  EXPECT_TRUE(pType->m_states[12].buttons[4].m_steps.empty());

  // The table covers the types 0 to 9. A type within it gives a pointer even when nothing was
  // defined for it, so a pointer that is not null does not mean that the type has states.
  for (int nType : {-1, 0, 9, 10}) EXPECT_EQ(FindBefSkriptTyp(nType) != nullptr, nType == 0 || nType == 9) << nType;
}

// Entry 7 of the global table is borrowed, so it is cleared first and again at the end; otherwise
// the invalid type would stay for tests run later. States added without an id may be several, but
// the second state with id 4 makes the lookup answer null until Clear.
TEST(BefSkriptTyp, AStateIdGivenTwiceMakesTheTypeInvalid) {
  g_aBefSkriptTyp[7].Clear();
  g_aBefSkriptTyp[7].AddState(CBefSkriptZustand{}, 4);
  g_aBefSkriptTyp[7].AddState(CBefSkriptZustand{});
  g_aBefSkriptTyp[7].AddState(CBefSkriptZustand{});
  EXPECT_NE(FindBefSkriptTyp(7), nullptr);
  g_aBefSkriptTyp[7].AddState(CBefSkriptZustand{}, 4);
  EXPECT_EQ(FindBefSkriptTyp(7), nullptr);
  g_aBefSkriptTyp[7].Clear();
  EXPECT_NE(FindBefSkriptTyp(7), nullptr);
}

// Every opcode's answer, condition flag and calls, from a flag and the values given.
TEST_F(BefSkriptTest, EachOpcodeDoesWhatItsTableSays) {
  // The inner braces give the opcode, a field that can tie the step to the condition flag, and
  // then a, b and c. So {24, 0, 3, 1} is opcode 24 with a = 3 and b = 1.
  struct Case {
    S step;
    BOOL bFlagBefore;
    int nAnswer;
    BOOL bFlagAfter;
    Lines calls;
  };
  // The low status 0x12 serves opcode 15: 0x12 & 0x30 is 0x10, so comparing with 0x10 sets the
  // flag and with 0x20 clears it. The upper halves, 0x40 here and 3 for V1, part the two
  // variables: opcode 17 sets the flag for V0 only, opcode 23 for V1 only.
  SetValue(*host.variables[0], 7, 0x4000000012ULL);
  SetValue(*host.variables[1], 0, 0x0000000300000000ULL);
  // V4 is now missing. Opcodes 8, 15 and 20 clear the flag for it, opcode 5 writes nothing, and
  // none of them beeps.
  host.variables.erase(4);
  host.parameters[2] = 9;
  // An operand's range tells its source: small numbers name variables, 101 is R1[1], 200 is R2[0]
  // and 302 is parameter 2, which holds 9. Numbers that fit no range, such as 150, 210 or 20,
  // beep. Elements 0 to 9 are the buttons from 10050 on; from 10 on they are texts at 10110 plus
  // the number, so 12 gives 10122. In opcodes 21 and 24 a b of 2 passes the flag on and 3 its
  // opposite.
  const Case cases[] = {
      {{1, 0, 1}, 0, 1, 0, {"hold 1"}},
      {{1, 0, 0}, 0, 1, 0, {"hold 0"}},
      {{3}, 0, 0, 0, {"close"}},
      {{4, 0, 200, 3}, 0, 1, 0, {}},
      {{4, 0, 210, 3}, 0, 1, 0, {"beep"}},
      {{5, 0, 101, 42}, 0, 1, 0, {}},
      {{5, 0, 150, 42}, 0, 1, 0, {"beep"}},
      {{5, 0, 1, 1}, 0, 1, 0, {"write V1 1"}},
      {{5, 0, 4, 1}, 0, 1, 0, {}},
      {{6}, 0, 1, 0, {"beep"}},
      {{8, 0, 0, 7}, 0, 1, 1, {}},
      {{8, 0, 0, 6}, 1, 1, 0, {}},
      {{8, 0, 302, 9}, 0, 1, 1, {}},
      {{8, 0, 101, 42}, 0, 1, 1, {}},
      {{8, 0, 4, 0}, 1, 1, 0, {}},
      {{8, 0, 20, 0}, 1, 1, 1, {"beep"}},
      {{9, 0, 0, 6}, 0, 1, 1, {}},
      {{10}, 0, 1, 0, {"beep"}},
      {{11, 0, 3}, 0, 1, 0, {"function 3"}},
      {{11, 0, 10}, 0, 1, 0, {"beep"}},
      {{12}, 0, 2, 0, {}},
      {{13}, 0, 0, 0, {}},
      {{15, 0, 0, 0x10, 0x30}, 0, 1, 1, {}},
      {{15, 0, 0, 0x20, 0x30}, 1, 1, 0, {}},
      {{15, 0, 4, 0, 0}, 1, 1, 0, {}},
      {{16, 0, 1, 1024, 1024}, 0, 1, 0, {"status V1 1024 1024"}},
      {{17, 0, 0}, 0, 1, 1, {}},
      {{17, 0, 1}, 1, 1, 0, {}},
      {{18, 0, 2, 1, 0}, 0, 1, 0, {"command V2 1 1 0"}},
      {{18, 0, 2, 1, 2}, 0, 1, 0, {"command V2 1 1 46"}},
      {{18, 0, 0, 101, 1}, 0, 1, 0, {"command V0 42 42 0"}},
      {{18, 0, 0, 5, 1}, 0, 1, 0, {"beep"}},
      {{20, 0, 3}, 0, 1, 1, {"select 3 V3"}},
      {{20, 0, 200}, 0, 1, 0, {"beep"}},
      {{20, 0, 4}, 1, 1, 0, {}},
      {{21, 0, 2, 1}, 0, 1, 0, {"state 10052 1"}},
      {{21, 0, 2, 2}, 1, 1, 1, {"state 10052 1"}},
      {{21, 0, 2, 3}, 1, 1, 1, {"state 10052 0"}},
      {{21, 0, 10, 1}, 0, 1, 0, {"beep"}},
      {{23, 0, 1, 3}, 0, 1, 1, {}},
      {{23, 0, 0, 3}, 1, 1, 0, {}},
      {{24, 0, 3, 1}, 0, 1, 0, {"show 10053 1"}},
      {{24, 0, 12, 0}, 0, 1, 0, {"show 10122 0"}},
      {{24, 0, 12, 2}, 1, 1, 1, {"show 10122 1"}},
      {{24, 0, 12, 3}, 1, 1, 1, {"show 10122 0"}},
      {{24, 0, 12, 4}, 0, 1, 0, {"text 10122 ", "show 10122 1"}},
      {{24, 0, 20, 1}, 0, 1, 0, {"beep"}},
      {{25, 0, 11, 0, 1}, 0, 1, 0, {"text 10121 T:? ? ?", "show 10121 1"}},
      {{25, 0, 11, 101, 1}, 0, 1, 0, {"beep"}},
      {{28, 0, 1, 1}, 0, 1, 0, {"latch 1 1"}},
      {{28, 0, 1, 3}, 0, 1, 0, {"latch 1 1"}},
      {{31, 0, 0xFF, 0}, 1, 1, 0, {}},
      {{30, 0, 2}, 0, 1, 0, {}},
      {{33, 0, 0, 1}, 0, 1, 0, {}},
      {{35}, 0, 1, 0, {"beep"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("opcode " + std::to_string(c.step.dwOpcode) + " a " + std::to_string(c.step.a) + " b " +
                 std::to_string(c.step.b) + " c " + std::to_string(c.step.c));
    // Set for each case because many opcodes leave the flag alone: only a flag of 1 beforehand
    // shows that a step clears it, or that a beep keeps it.
    run.SetCondition(c.bFlagBefore);
    // Emptying the list before the two register steps is enough, as they call nothing on the host
    // and do not touch the flag.
    host.Take();
    // Register R1[1] holds 42 and R2[0] names variable 3 in every case.
    run.RunStep(S{5, 0, 101, 42});
    run.RunStep(S{4, 0, 200, 3});
    EXPECT_EQ(run.RunStep(c.step), c.nAnswer);
    EXPECT_EQ(run.GetCondition(), c.bFlagAfter);
    EXPECT_EQ(host.Take(), c.calls);
  }
  // The getters take the index within the register bank, not the operand: 101 is GetR1(1) and 200
  // is GetR2(0).
  EXPECT_EQ(run.GetR1(1), 42u);
  EXPECT_EQ(run.GetR2(0), 3u);
}

// The steps on the current interlocking check: a new check, its operations, its display.
TEST_F(BefSkriptTest, CheckStepsActOnTheCurrentCheck) {
  struct Case {
    S step;
    int nAnswer;
    BOOL bFlagAfter;
    Lines calls;
  };
  // Bit 0x10 is set in 0x12, so opcode 31 sets the flag for the pair 0x10 and 0x10 and leaves it
  // cleared for 0x10 and 0.
  host.dwResponse = 0x12;
  host.bBlocked = TRUE;
  host.bExecute = TRUE;
  host.dwResult = 2;
  // Opcode 29 has to come first, because it makes the check the later cases act on; without one,
  // opcodes 30 and 33 call nothing. For opcode 32 the number 200 arrives as 72, which is 128 less,
  // while a = 1 takes b as a register, so 101 gives 42. Opcode 34 tests the check, writes its
  // state text to element 10 and sets the states of buttons 0 and 1.
  const Case cases[] = {
      {{29, 0, 1, 3, 7}, 1, 0, {"check V1 3 7"}},
      {{29, 0, 4, 3, 7}, 1, 0, {"check V4 3 7"}},
      {{30, 0, 1}, 1, 0, {"unlock"}},
      {{30, 0, 2}, 1, 1, {"execute"}},
      {{30, 0, 3}, 1, 1, {"test"}},
      {{31, 0, 0x10, 0x10}, 1, 1, {}},
      {{31, 0, 0x10, 0}, 1, 0, {}},
      {{32, 0, 0, 200}, 1, 0, {"qualifier 72"}},
      {{32, 0, 1, 101}, 1, 0, {"qualifier 42"}},
      {{32, 0, 1, 5}, 1, 0, {}},
      {{33, 0, 2, 1}, 1, 0, {"addtext T:? ? ?"}},
      {{34, 0, 10, 0, 1}, 1, 0, {"test", "text 10120 free", "state 10050 1", "state 10051 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("opcode " + std::to_string(c.step.dwOpcode) + " a " + std::to_string(c.step.a));
    run.RunStep(S{5, 0, 101, 42});
    // Cleared so that a flag of 1 after the step can only come from the step itself.
    run.SetCondition(FALSE);
    host.Take();
    EXPECT_EQ(run.RunStep(c.step), c.nAnswer);
    EXPECT_EQ(run.GetCondition(), c.bFlagAfter);
    EXPECT_EQ(host.Take(), c.calls);
  }
}

// Opcodes 2 and 26 enter their state and end the list: the steps behind them do not run.
TEST_F(BefSkriptTest, EnteringAStateEndsTheListThatEnteredIt) {
  EXPECT_TRUE(run.SetState(0));
  host.Take();
  // The S{3} at the end of these lists is a tripwire: if the list went on, it would record
  // "close".
  EXPECT_EQ(run.RunList(CBefSkriptListe({S{2, 0, 0, 1}, S{3}})), 0);
  EXPECT_EQ(run.GetState(), 1);
  EXPECT_EQ(run.RunList(CBefSkriptListe({S{26, 0, 10}, S{3}})), 0);
  EXPECT_EQ(run.GetState(), 0);
  EXPECT_EQ(run.RunList(CBefSkriptListe({S{2, 0, 1, 1}, S{3}})), 0);
  EXPECT_EQ(run.GetState(), 0);
  // No state has the id 99. The state stays 0, yet the list ends here just as after a successful
  // change.
  EXPECT_EQ(run.RunList(CBefSkriptListe({S{26, 0, 99}, S{3}})), 0);
  EXPECT_EQ(run.GetState(), 0);
  // Opcode 12 answers 2 as a step, and the list it ends answers 1, whereas a state change makes
  // the list answer 0.
  EXPECT_EQ(run.RunList(CBefSkriptListe({S{12}, S{3}})), 1);
  // Covers all the lists above, since the record was last emptied before the first of them.
  EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "close"), 0);
  // A state beyond the last is refused; only the wait is cleared.
  type.m_waits[0].condition = CBefSkriptListe({S{13}});
  run.RunStep(S{22, 0, 0});
  // GetWait gives 1 for a pending wait without a deadline and 0 for none. The condition S{13}
  // answers 0, so this wait stays pending until the next line clears it.
  EXPECT_EQ(run.GetWait(), 1u);
  // The type has the states 0 and 1, so 2 is the first index beyond them.
  EXPECT_FALSE(run.SetState(2));
  EXPECT_EQ(run.GetWait(), 0u);
  EXPECT_EQ(run.GetState(), 0);
}

// A subroutine index beyond the list beeps and goes on; a subroutine calling itself stops at
// the nesting bound.
TEST_F(BefSkriptTest, SubroutinesAreBoundedInIndexAndNesting) {
  host.Take();
  EXPECT_EQ(run.RunList(CBefSkriptListe({S{7, 0, 5}, S{7, 0, 0}})), 1);
  EXPECT_EQ(host.Take(), (Lines{"beep", "show 10053 1"}));
  // The function call behind the self-call makes the way back visible. The call refused at the
  // bound beeps first, then each nested level records its function. The list started by the test
  // uses up one level itself, which leaves kMaxDepth - 1 of them.
  type.m_subroutines[1] = CBefSkriptListe({S{7, 0, 1}, S{11, 0, 1}});
  EXPECT_EQ(run.RunList(CBefSkriptListe({S{7, 0, 1}})), 1);
  const Lines calls = host.Take();
  EXPECT_EQ(calls.front(), "beep");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "function 1"), CBefSkriptLauf::kMaxDepth - 1);
  // A wait index beyond the waits beeps and starts nothing.
  EXPECT_EQ(run.RunStep(S{14, 0, 2, 0}), 1);
  EXPECT_EQ(run.RunStep(S{22, 0, 2}), 1);
  EXPECT_EQ(host.Take(), (Lines{"beep", "beep"}));
  EXPECT_EQ(run.GetWait(), 0u);
}

// A timed wait lasts its parameter's seconds within the parameter's bounds; buttons beep
// while it is pending; an untimed wait never times out and leaves the buttons usable.
TEST_F(BefSkriptTest, WaitsEndBySuccessOrByTheirDeadline) {
  // The three lists are the condition, what runs at the deadline (function 8) and what runs on
  // success (function 9). In the condition, opcode 8 sets the flag when V0 is 1; S{12, 1} runs
  // only with the flag set and reports success, otherwise S{13} reports that the wait goes on.
  type.m_waits[0] = {CBefSkriptListe({S{8, 0, 0, 1}, S{12, 1}, S{13}}), CBefSkriptListe({S{11, 0, 8}}),
                     CBefSkriptListe({S{11, 0, 9}})};
  type.m_waits[1] = type.m_waits[0];
  type.m_states[0].buttons = {CBefSkriptListe({S{11, 0, 4}})};
  ASSERT_TRUE(run.SetState(0));
  struct Case {
    DWORD dwParameter;
    DWORD dwSeconds;
  };
  for (const Case& c : {Case{0, 1}, Case{5, 5}, Case{900, 200}}) {
    host.parameters[0] = c.dwParameter;
    // Lies 256 ms before the tick counter wraps to 0. With one second the deadline is 0xFFFFFF00 +
    // 1000, which wraps to 744, so the test covers deadlines beyond the wrap.
    host.dwTick = 0xFFFFFF00;
    run.RunStep(S{14, 0, 0, 0});
    EXPECT_EQ(run.GetWait(), 0xFFFFFF00 + 1000 * c.dwSeconds);
    host.Take();
    run.OnButton(0);
    EXPECT_EQ(host.Take(), Lines{"beep"});
    // At the deadline itself, 744 in the first case, the wait is still pending; one millisecond
    // later, at 745, it ends.
    host.dwTick = run.GetWait();
    run.CheckWait();
    EXPECT_EQ(run.GetWait(), 0xFFFFFF00 + 1000 * c.dwSeconds) << "not past the deadline yet";
    host.dwTick = run.GetWait() + 1;
    run.CheckWait();
    EXPECT_EQ(run.GetWait(), 0u);
    EXPECT_EQ(host.Take(), Lines{"function 8"});
  }
  // Opcode 22 starts wait 1 without a deadline, so even 1000 seconds later CheckWait leaves it
  // pending and the button runs its steps instead of beeping.
  run.RunStep(S{22, 0, 1});
  EXPECT_EQ(run.GetWait(), 1u);
  EXPECT_EQ(run.GetWaitIndex(), 1u);
  host.dwTick += 1000000;
  run.CheckWait();
  run.OnButton(0);
  EXPECT_EQ(host.Take(), Lines{"function 4"});
  // Setting the value alone ends nothing: the condition is looked at again when OnValueChanged
  // reports the variable.
  SetValue(*host.variables[0], 1);
  run.OnValueChanged(host.variables[0]);
  EXPECT_EQ(run.GetWait(), 0u);
  EXPECT_EQ(host.Take(), Lines{"function 9"});
}

// A value change marks the variables that show it, checks the wait, runs the update list and
// shows the variable on its element; starting a wait clears the marks.
TEST_F(BefSkriptTest, AValueChangeRunsTheUpdateListAndShowsTheVariable) {
  // Opcode 19 sets the flag if variable 2 is marked as changed, and function 5 runs only with the
  // flag set.
  type.m_update = CBefSkriptListe({S{19, 0, 2}, S{11, 1, 5}});
  // Binds variable 2 to element 12, that is 10122, and shows its value at once. Without this
  // binding a value change would have no element to write to.
  EXPECT_EQ(run.RunStep(S{27, 0, 2, 12, 0}), 1);
  EXPECT_EQ(run.GetElementId(2), 10122);
  EXPECT_EQ(host.Take(), (Lines{"show 10122 1", "text 10122 0.0"}));
  SetValue(*host.variables[2], 3.5);
  run.OnValueChanged(host.variables[2]);
  EXPECT_TRUE(run.IsChanged(2));
  EXPECT_EQ(host.Take(), (Lines{"function 5", "text 10122 3.5"}));
  // After the marks are cleared the update list still runs, but opcode 19 finds nothing changed
  // and function 5 stays out.
  run.RunStep(S{22, 0, 0});
  EXPECT_FALSE(run.IsChanged(2));
  run.OnUpdate();
  EXPECT_EQ(host.Take(), Lines{});
  // Without a type, value changes and button presses have to be ignored rather than reach into a
  // missing table.
  run.SetType(nullptr);
  run.OnValueChanged(host.variables[2]);
  run.OnButton(0);
  EXPECT_EQ(host.Take(), Lines{});
}

// Entering a state lays out its buttons: missing ones hidden, kept ones left alone, a state
// text with its "¶" as a line break, "???" and a line break without the variable.
TEST_F(BefSkriptTest, EnteringAStateLaysOutItsButtons) {
  class Texts : public reama_test::TestMatrix {
   public:
    Texts() : TestMatrix(1) { State(0).SetText(u"Close\u00B6breaker\u00B6now"); }
    // Knows a state only for the value 1. V1 gets no value in this test, so its text can only come
    // from looking up the button's m_nValue.
    LONG FindState(CVariableRT&, const W& value, LONG, DWORD*, WORD*) override {
      return value.COleVariantToDouble() == 1 ? 0 : MATRIX_STATE_NONE;
    }
  };
  // The 5 has to match SetRema below: the matrix is kept under this number and V1 refers to it by
  // the same one.
  verw.matrices[5] = std::make_unique<Texts>();
  CVariableRT& breaker = *host.variables[1];
  breaker.SetRema(5);
  breaker.SetFlag(VARPAR_IS_REMA_ACTIV, TRUE);
  breaker.GetMatrixState()->AttachMatrix(&breaker);
  CBefSkriptListe onText;
  onText.m_nVariable = 1;
  onText.m_nValue = 1;
  onText.m_nFlags = BEFSKRIPT_BUTTON_LATCHED;
  onText.m_steps = {S{3}};
  CBefSkriptListe missing = onText;
  missing.m_nVariable = 4;
  missing.m_nFlags = 0;
  CBefSkriptListe kept;
  kept.m_nFlags = BEFSKRIPT_BUTTON_KEPT;
  CBefSkriptListe empty;
  CBefSkriptListe caption;
  caption.m_strCaption = u"Abbruch";
  type.m_states[1].buttons = {onText, missing, kept, empty, caption};
  type.m_states[1].entry = CBefSkriptListe({S{11, 0, 0}});
  host.variables.erase(4);
  ASSERT_TRUE(run.SetState(1));
  // Only the first "¶" turns into a line break. The state is 1 for a button with steps and 0 for
  // one without, and the latch follows BEFSKRIPT_BUTTON_LATCHED. Button 2 is the kept one and has
  // no line at all; button 3 has neither text nor variable and is hidden.
  Lines expected = {"text 10050 Close\nbreaker\u00B6now", "show 10050 1", "state 10050 1", "latch 0 1",
                    "text 10051 ???\n", "show 10051 1", "state 10051 1", "latch 1 0",
                    "show 10053 0", "state 10053 0", "latch 3 0",
                    "text 10054 Abbruch", "show 10054 1", "state 10054 0", "latch 4 0"};
  // The state defines five buttons; the remaining places up to 10059 are only hidden, with no
  // state or latch call.
  for (int n = 10055; n < 10060; ++n) expected.push_back("show " + std::to_string(n) + " 0");
  // The entry list comes last, so its steps can change buttons that are already laid out.
  expected.push_back("function 0");
  EXPECT_EQ(host.Take(), expected);
  EXPECT_EQ(run.GetState(), 1);
}

// The switching command: the parameter "LS(0)/Trafo(1)" leads from state 0 to state 1 for a
// breaker and to state 600 (raise and lower) for a transformer.
TEST_F(BefSkriptTest, TheSwitchingCommandLeadsABreakerAndATransformerApart) {
  DefineOskoBefehl();
  for (DWORD dwTransformer : {0u, 1u}) {
    SCOPED_TRACE(dwTransformer);
    // A fresh run for each value, so that the state and wait of the breaker's pass do not carry
    // over to the transformer's.
    CBefSkriptLauf command(host);
    command.SetType(FindBefSkriptTyp(BEFSKRIPT_TYPE_OSKO));
    host.parameters[1] = dwTransformer;
    host.Take();
    ASSERT_TRUE(command.SetState(0));
    const Lines calls = host.Take();
    EXPECT_EQ(calls.size() > 0 && std::count(calls.begin(), calls.end(), "select 5 V5") == 1, true);
    // GetState gives the index: 11 is the state with the id 600.
    EXPECT_EQ(command.GetState(), dwTransformer == 1 ? 11 : 1);
    EXPECT_EQ(command.GetWait(), 1u);
    EXPECT_EQ(command.GetWaitIndex(), dwTransformer == 1 ? 7u : 0u);
    // State 1 binds variable 10 to text element 13; state 600 offers the emergency stop.
    const std::string mark = dwTransformer == 1 ? "text 10057 NOT-AUS" : "show 10123 1";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), mark), 1);
  }
  // Without the feedback's selection the command stops in state 0.
  host.bSelect = FALSE;
  // Parameter 1 is still 1 from the loop, so with the selection granted this run would go on to
  // state 11. SetState answers true all the same, since state 0 itself was entered.
  CBefSkriptLauf refused(host);
  refused.SetType(FindBefSkriptTyp(BEFSKRIPT_TYPE_OSKO));
  ASSERT_TRUE(refused.SetState(0));
  EXPECT_EQ(refused.GetState(), 0);
}

}  // namespace
