/*
 * Holds the table of script types and fills the entry for one of them. A script consists of states
 * with buttons and entry steps, waits, subroutines and an update list, all made of numbered steps
 * that CBefSkriptLauf interprets. Steps refer to variables, waits and subroutines by position, so
 * inserting an entry in one of those lists shifts the numbers used elsewhere; states can also be
 * found by id. DefineOskoBefehl has to run before a run uses its type.
 */
#include "vynor/Energy/BefSkript.h"

std::array<CBefSkriptTyp, BEFSKRIPT_TYPE_COUNT> g_aBefSkriptTyp;

void CBefSkriptTyp::AddState(CBefSkriptZustand state, WORD wId) {
  m_states.push_back(std::move(state));
  // A state without an id can be reached by position alone, through the relative step 2.
  if (wId == kNoStateId) return;
  // The index is that of the state just appended. A duplicate id keeps its first state and marks
  // the whole type invalid, so FindBefSkriptTyp no longer hands it out.
  if (!m_stateIds.emplace(wId, static_cast<int>(m_states.size()) - 1).second) m_bInvalid = TRUE;
}

int CBefSkriptTyp::FindState(WORD wId) const {
  const auto it = m_stateIds.find(wId);
  // Step 26 takes -1 as unknown and stays in the current state.
  return it != m_stateIds.end() ? it->second : -1;
}

// Assigning a fresh object also resets the id map and the invalid mark.
void CBefSkriptTyp::Clear() { *this = CBefSkriptTyp(); }

const CBefSkriptTyp* FindBefSkriptTyp(int nType) {
  // Null stands for a number outside the table as well as for a type marked invalid.
  if (nType < 0 || nType >= BEFSKRIPT_TYPE_COUNT) return nullptr;
  const CBefSkriptTyp& type = g_aBefSkriptTyp[static_cast<std::size_t>(nType)];
  return type.m_bInvalid ? nullptr : &type;
}

namespace {

using Steps = std::vector<CBefSkriptSchritt>;

// The second field is the condition; 0 makes the step unconditional. T and F wrap a step to set
// it.
CBefSkriptSchritt S(DWORD dwOpcode, DWORD a = 0, DWORD b = 0, DWORD c = 0) { return {dwOpcode, 0, a, b, c}; }
// Only with the condition flag set, only with it clear.
CBefSkriptSchritt T(CBefSkriptSchritt step) {
  step.dwCondition = 1;
  return step;
}
CBefSkriptSchritt F(CBefSkriptSchritt step) {
  step.dwCondition = 2;
  return step;
}

CBefSkriptListe Caption(const CString& strCaption, Steps steps = {}, SHORT nFlags = 0) {
  CBefSkriptListe button(std::move(steps));
  button.m_strCaption = strCaption;
  button.m_nFlags = nFlags;
  return button;
}
// A button captioned with the state text of the variable for the value.
CBefSkriptListe StateText(SHORT nVariable, SHORT nValue, Steps steps = {}, SHORT nFlags = 0) {
  // A value other than -1 makes LayOutButton ask the variable for its text instead of using a
  // caption.
  CBefSkriptListe button(std::move(steps));
  button.m_nVariable = nVariable;
  button.m_nValue = nValue;
  button.m_nFlags = nFlags;
  return button;
}

constexpr SHORT L = BEFSKRIPT_BUTTON_LATCHED;
// Step 16 writes 0 under mask 1024 to the status of variable 5, taking back the bit that buttons
// of state 1 may have set; step 3 then closes the screen.
const Steps kCancel = {S(16, 5, 0, 1024), S(3)};

// The seven buttons of the switching states: ON, OFF, ASYNC ON, cancel, synchronism check on
// and off, execute; which one is latched, and the steps of each.
struct SwitchButtons {
  // -1 latches none of the buttons.
  int nLatched = -1;
  std::array<Steps, 7> steps;
};
std::vector<CBefSkriptListe> Switching(const SwitchButtons& buttons) {
  auto flags = [&](int n) { return static_cast<SHORT>(n == buttons.nLatched ? L : 0); };
  // The position in this list is the button slot, and it matches the index into steps and the
  // number in nLatched.
  return {StateText(0, 1, buttons.steps[0], flags(0)),      StateText(1, 0, buttons.steps[1], flags(1)),
          StateText(2, 1, buttons.steps[2], flags(2)),      Caption(u"Abbruch", buttons.steps[3], flags(3)),
          Caption(u"Syn-Vgl EIN", buttons.steps[4], flags(4)), Caption(u"Syn-Vgl AUS", buttons.steps[5], flags(5)),
          Caption(u"Ausführen", buttons.steps[6], flags(6))};
}
CBefSkriptZustand State(std::vector<CBefSkriptListe> buttons, Steps entry = {}) {
  return CBefSkriptZustand{std::move(buttons), CBefSkriptListe(std::move(entry))};
}
// The raise and lower buttons of a transformer's tap changer.
std::vector<CBefSkriptListe> TapChanger(int nLatched, bool bSteps) {
  // Without bSteps the cancel, raise and lower buttons have nothing to run while a tap movement is
  // awaited; the emergency button keeps its step.
  auto steps = [&](Steps s) { return bSteps ? s : Steps{}; };
  // Raise sends target 1 to variable 3 and lower target 0 to variable 4. Each then switches off
  // the states of buttons 3 to 5 and starts timed wait 4 or 5, limited by parameter 0.
  return {Caption(u""),
          StateText(0, 0),
          StateText(0, 1),
          Caption(u"Abbruch", steps(kCancel)),
          Caption(u"höher", steps({S(18, 3, 1, 2), S(21, 3, 0), S(21, 4, 0), S(21, 5, 0), S(14, 4, 0)}),
                  static_cast<SHORT>(nLatched == 4 ? L : 0)),
          Caption(u"tiefer", steps({S(18, 4, 0, 2), S(21, 3, 0), S(21, 4, 0), S(21, 5, 0), S(14, 5, 0)}),
                  static_cast<SHORT>(nLatched == 5 ? L : 0)),
          Caption(u""),
          Caption(u"NOT-AUS", {S(18, 6, 1, 2)})};
}
// Waits for the switching device's feedback of command variable n.
Steps FeedbackWait(DWORD dwFeedback, DWORD n) {
  // Met when variable 5 equals dwFeedback, or when variable n has changed since the wait began and
  // its status field holds 10, or holds 7 with bit 38 set. The T steps work as an AND: once the
  // flag is clear, the rest of the chain is skipped. Step 13 at the end means not yet.
  return {S(8, 5, dwFeedback), T(S(12)), S(19, n), T(S(23, n, 10)), T(S(12)), S(19, n),
          T(S(23, n, 7)),      T(S(17, n)), T(S(12)), S(13)};
}
Steps LocalWait(bool bRaiseLower) {
  // The flag becomes set when variable 7 has status bit 0x40000 or, failing that, the value 0. The
  // steps 21 with mode 3 switch the buttons on just when the flag is clear.
  Steps steps = {S(15, 7, 0x40000, 0x40000), F(S(8, 7, 0)), S(21, 0, 3), S(21, 1, 3), S(21, 2, 3), S(21, 4, 3),
                 S(21, 5, 3)};
  if (bRaiseLower) steps.push_back(S(21, 7, 3));
  // Ending with step 13 keeps the wait from being met, so it is evaluated again on every update
  // and keeps the buttons current.
  steps.push_back(S(13));
  return steps;
}
CBefSkriptWarten Wait(Steps condition, Steps timeout, Steps success) {
  // The sequence is condition, timeout, success; the two outcomes are easily swapped at the call.
  return {CBefSkriptListe(std::move(condition)), CBefSkriptListe(std::move(timeout)),
          CBefSkriptListe(std::move(success))};
}

void DefineVariables(CBefSkriptTyp& type) {
  // The position is the variable number used in the steps, for instance 5 for the feedback; the
  // number beside the name is its kind.
  const std::pair<const char16_t*, DWORD> variables[] = {
      {u"EIN", 1},         {u"AUS", 1},       {u"ASYNC EIN", 1},           {u"Check EIN/Hoeher", 1},
      {u"Check AUS/Tiefer", 1}, {u"Rückmeldung", 5}, {u"NOT AUS", 1},        {u"Nah", 2},
      {u"Wischer 1/RM NOT-AUS", 2}, {u"Wischer 2", 2}, {u"Vergleichsfeld", 2}, {u"Delta U", 2},
      {u"Delta f", 2},     {u"Delta Winkel", 2}};
  for (std::size_t n = 0; n < std::size(variables); ++n) {
    type.m_variableNames[n] = variables[n].first;
    type.m_variableKinds[n] = variables[n].second;
  }
  type.m_parameterNames[0] = u"Timeout(s):";
  // Timed waits clamp the parameter to these limits, here 1 to 200 seconds.
  type.m_parameterMin[0] = 1;
  type.m_parameterMax[0] = 200;
  type.m_parameterNames[1] = u"LS(0)/Trafo(1)";
  type.m_parameterMin[1] = 0;
  type.m_parameterMax[1] = 1;
}

void DefineStates(CBefSkriptTyp& type) {
  // Calls subroutine 0, puts 1 into register operand 100, which opens the update list, and moves
  // on to the following state.
  const Steps execute = {S(7, 0), S(5, 100, 1), S(2, 0, 1)};
  // Selects variable 5 and stops here, with just cancel usable, if that fails. Otherwise parameter
  // 1 decides: 0 leads to state 1, anything else to state id 600. A taken step 2 ends the list, so
  // step 26 is not reached after it.
  type.AddState(State(Switching({-1, {{{}, {}, {}, kCancel, {}, {}, {}}}}),
                      {S(1, 1), S(20, 5), F(S(13)), S(7, 1), S(8, 301, 0), T(S(2, 0, 1)), S(26, 600)}));
  // The first three buttons set status bit 1024 of variable 5 unless it already has the wanted
  // value, then go to the state that asks for confirmation. The entry starts the untimed wait 0
  // and ties variables 10 to 13 to displays 13 to 16.
  type.AddState(State(Switching({-1,
                                 {{{S(8, 5, 1), F(S(16, 5, 1024, 1024)), S(26, 100)},
                                   {S(8, 5, 0), F(S(16, 5, 1024, 1024)), S(26, 200)},
                                   {S(8, 5, 1), F(S(16, 5, 1024, 1024)), S(26, 300)},
                                   kCancel,
                                   {S(26, 400)},
                                   {S(26, 500)},
                                   {}}}}),
                      {S(22, 0), S(27, 10, 13, 2), S(27, 11, 14, 2), S(27, 12, 15, 2), S(27, 13, 16, 2)}));
  type.AddState(State(Switching({0, {{{}, {}, {}, kCancel, {}, {}, execute}}})), 100);
  // Has to follow state 100 directly, because execute gets here by a relative step. It sends the
  // command to variable 0 and starts timed wait 1; the pairs for 200 and 300 work alike.
  type.AddState(State(Switching({0, {}}), {S(18, 0, 1, 2), S(14, 1, 0)}));
  type.AddState(State(Switching({1, {{{}, {}, {}, kCancel, {}, {}, {S(2, 0, 1)}}}})), 200);
  type.AddState(State(Switching({1, {}}), {S(18, 1, 0, 2), S(14, 2, 0)}));
  type.AddState(State(Switching({2, {{{}, {}, {}, kCancel, {}, {}, {S(2, 0, 1)}}}})), 300);
  type.AddState(State(Switching({2, {}}), {S(18, 2, 1, 2), S(14, 3, 0)}));
  // Sends target 1 to variable 3 and moves to the next state, whose sole active button leads to
  // 500; execute there sends target 0 to variable 4 and closes the screen.
  type.AddState(State(Switching({4, {{{}, {}, {}, kCancel, {}, {}, {S(7, 0), S(5, 100, 1), S(18, 3, 1, 2), S(2, 0, 1)}}}})),
                400);
  type.AddState(State(Switching({-1, {{{}, {}, {}, {}, {}, {S(26, 500)}, {}}}})));
  type.AddState(State(Switching({5, {{{}, {}, {}, {}, {}, {}, {S(18, 4, 0, 2), S(3)}}}})), 500);
  type.AddState(State(TapChanger(-1, true), {S(22, 7)}), 600);
  // Entered once variable 5 has turned 1 after a raise; wait 6 returns to 600 when it is 0 again.
  // State 800 does the same for lowering.
  type.AddState(State(TapChanger(4, false), {S(22, 6)}), 700);
  type.AddState(State(TapChanger(5, false), {S(22, 6)}), 800);
}

}  // namespace

void DefineOskoBefehl() {
  CBefSkriptTyp& type = g_aBefSkriptTyp[BEFSKRIPT_TYPE_OSKO];
  // Starting empty allows a repeated call; otherwise the state ids would collide and invalidate
  // the type.
  type.Clear();
  type.m_strName = u"OSKO-Befehl";
  DefineVariables(type);
  // Does nothing until execute has put 1 into register operand 100. After that, variable 8 or 9 at
  // value 1 calls subroutine 1 and shows its state text on display 11 or 12.
  type.m_update = CBefSkriptListe({S(8, 100, 1, 0), F(S(13)), S(8, 8, 1, 0), T(S(7, 1)), T(S(25, 11, 8, 1)),
                                   S(8, 9, 1, 0), T(S(7, 1)), T(S(25, 12, 9, 1))});
  // The two subroutines are opposites: 0 hides display 10 and shows 13 to 16, 1 does the reverse.
  type.m_subroutines = {Caption(u"Up0", {S(24, 10, 0), S(24, 13, 1), S(24, 14, 1), S(24, 15, 1), S(24, 16, 1)}),
                        Caption(u"Up1", {S(24, 10, 1), S(24, 13, 0), S(24, 14, 0), S(24, 15, 0), S(24, 16, 0)})};
  DefineStates(type);
  // The position is the first operand of steps 14 and 22: 0 and 7 watch variable 7, 1 to 3 await a
  // switching feedback, 4 and 5 a tap movement, 6 its end.
  type.m_waits = {Wait(LocalWait(false), {}, {}),
                  Wait(FeedbackWait(1, 0), kCancel, kCancel),
                  Wait(FeedbackWait(0, 1), kCancel, kCancel),
                  Wait(FeedbackWait(1, 2), kCancel, kCancel),
                  Wait({S(8, 5, 1), T(S(12)), S(13)}, {S(26, 600)}, {S(26, 700)}),
                  Wait({S(8, 5, 1), T(S(12)), S(13)}, {S(26, 600)}, {S(26, 800)}),
                  Wait({S(8, 5, 0), T(S(12)), S(13)}, {}, {S(26, 600)}),
                  Wait(LocalWait(true), {}, {})};
}
