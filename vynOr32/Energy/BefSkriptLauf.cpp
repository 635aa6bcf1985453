/*
 * Interprets the scripts: entering a state lays out its buttons and runs its entry steps, and
 * clicks, value changes and updates run further lists. A step answers 1 to go on, 0 to stop with
 * the list unfulfilled, or 2 to stop with it fulfilled. Steps share one condition flag, two
 * register banks and a single pending wait, whose condition is evaluated again on every value
 * change and update. Everything outside the script, from variables to screen elements and checks,
 * goes through m_host.
 */
#include "vynor/Energy/BefSkriptLauf.h"

#include <algorithm>

#include "vynor/Energy/CommandTexts.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// An operand's number tells its source: from 100 the first register bank, from 200 the second,
// from 300 the parameters, otherwise a variable. So 301 is parameter 1 and 5 is variable 5.
constexpr DWORD kFirstR1 = 100, kFirstR2 = 200, kFirstParameter = 300;
constexpr int kDisplays = 20;
constexpr ULONGLONG kStatusBit38 = 1ULL << 38;

bool InBank(DWORD dwOperand, DWORD dwFirst, int nCount) {
  return dwOperand >= dwFirst && dwOperand < dwFirst + static_cast<DWORD>(nCount);
}

DWORD ValueOf(const CVariableRT& variable) {
  // Goes through LONGLONG because converting a negative double straight to DWORD is undefined; -1
  // becomes 0xFFFFFFFF this way, and 2.9 becomes 2.
  return static_cast<DWORD>(static_cast<LONGLONG>(variable.GetStoredValue().COleVariantToDouble()));
}

ULONGLONG StatusOf(const CVariableRT& variable) { return variable.GetStoredValue().GetStatus(); }

// Guards the nesting depth of lists started from lists.
class DepthGuard {
 public:
  // The prefix increment yields the caller's counter itself, so the reference binds to it and the
  // destructor lowers the same counter on every way out.
  explicit DepthGuard(int& nDepth) : m_nDepth(++nDepth) {}
  ~DepthGuard() { --m_nDepth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& m_nDepth;
};

}  // namespace

// ---- operands ----

CVariableRT* CBefSkriptLauf::VariableOperand(DWORD dwOperand, bool& bRefused) {
  // Separates two kinds of null: bRefused reports a number no variable can have, while null
  // without it means a valid slot the host has no variable for.
  bRefused = false;
  DWORD dwIndex = dwOperand;
  // Second-bank registers hold variable numbers: with 5 in the first of them, operand 200 means
  // variable 5.
  if (InBank(dwOperand, kFirstR2, kRegisters)) dwIndex = m_r2[dwOperand - kFirstR2];
  if (dwIndex >= static_cast<DWORD>(CBefSkriptTyp::kVariables)) {
    bRefused = true;
    return nullptr;
  }
  return m_host.GetVariable(static_cast<int>(dwIndex));
}

CBefSkriptLauf::Source CBefSkriptLauf::ReadOperand(DWORD dwOperand, bool bParameters, DWORD& dwValue) {
  dwValue = 0;
  // A first-bank register supplies its content as the value, unlike the second bank, whose content
  // selects the variable to read.
  if (InBank(dwOperand, kFirstR1, kRegisters)) {
    dwValue = m_r1[dwOperand - kFirstR1];
    return Source::kValue;
  }
  if (bParameters && InBank(dwOperand, kFirstParameter, CBefSkriptTyp::kParameters)) {
    dwValue = m_host.GetParameter(static_cast<int>(dwOperand - kFirstParameter));
    return Source::kValue;
  }
  bool bRefused = false;
  CVariableRT* pVariable = VariableOperand(dwOperand, bRefused);
  if (bRefused) return Source::kRefused;
  if (pVariable == nullptr) return Source::kMissing;
  dwValue = ValueOf(*pVariable);
  return Source::kValue;
}

// Displays below kButtons are the buttons themselves; display kButtons is the first text element.
int CBefSkriptLauf::ElementOf(DWORD dwDisplay) {
  return dwDisplay < static_cast<DWORD>(kButtons) ? kFirstButton + static_cast<int>(dwDisplay)
                                                  : kFirstText + static_cast<int>(dwDisplay) - kButtons;
}

bool CBefSkriptLauf::IsDisplay(DWORD dwDisplay) const { return dwDisplay < static_cast<DWORD>(kDisplays); }

CString CBefSkriptLauf::StateTextFor(CVariableRT& variable, LONG nValue) const {
  CString text;
  GetVariableStateTextForValue(variable, nValue, text);
  return text;
}

// ---- states, buttons, messages ----

BOOL CBefSkriptLauf::SetState(int nState) {
  // Leaving a state ends its wait. This happens before the number is tested, so even a refused
  // change cancels the wait.
  m_dwWait = 0;
  if (m_pType == nullptr || nState < 0 || nState >= static_cast<int>(m_pType->m_states.size())) return FALSE;
  const CBefSkriptZustand& state = m_pType->m_states[static_cast<std::size_t>(nState)];
  for (int nSlot = 0; nSlot < kButtons; ++nSlot) LayOutButton(nSlot, state);
  // Must be set before the entry list runs, since that list may itself change the state by a step
  // relative to m_nState.
  m_nState = nState;
  RunList(state.entry);
  return TRUE;
}

void CBefSkriptLauf::LayOutButton(int nSlot, const CBefSkriptZustand& state) {
  const int nId = kFirstButton + nSlot;
  // Slots the state does not define are hidden, so no button of the previous state stays behind.
  if (nSlot >= static_cast<int>(state.buttons.size())) {
    m_host.ShowElement(nId, false);
    return;
  }
  const CBefSkriptListe& button = state.buttons[static_cast<std::size_t>(nSlot)];
  // A kept button retains the look it had, but a click runs the steps of the new state.
  if (button.m_nFlags & BEFSKRIPT_BUTTON_KEPT) return;
  if (button.m_nValue != -1) {
    CVariableRT* pVariable =
        button.m_nVariable >= 0 && button.m_nVariable < CBefSkriptTyp::kVariables ? m_host.GetVariable(button.m_nVariable)
                                                                                 : nullptr;
    // Without a variable a placeholder text appears instead of an empty button.
    CString text = pVariable != nullptr ? StateTextFor(*pVariable, button.m_nValue) : CString(u"???\n");
    // A paragraph sign in the state text marks the line break; the first one is replaced.
    const int nMark = text.Find(u'\u00B6');
    if (nMark >= 0) text.SetAt(nMark, u'\n');
    m_host.SetElementText(nId, text);
    m_host.ShowElement(nId, true);
  } else if (!button.m_strCaption.IsEmpty()) {
    m_host.SetElementText(nId, button.m_strCaption);
    m_host.ShowElement(nId, true);
  } else {
    m_host.ShowElement(nId, false);
  }
  // A button without steps has its element state switched off, though it remains visible.
  m_host.SetElementState(nId, !button.m_steps.empty());
  m_host.SetButtonLatched(nSlot, (button.m_nFlags & BEFSKRIPT_BUTTON_LATCHED) != 0);
}

void CBefSkriptLauf::OnButton(int nButton) {
  // Clicks are turned away while a button's list is running or a timed wait is pending. An untimed
  // wait, where m_dwWait is 1, lets them through.
  if (m_bBusy || m_dwWait > 1) {
    m_host.Beep();
    return;
  }
  if (m_pType == nullptr || m_nState < 0 || nButton < 0) return;
  // Refers into the script type, not to a copy, so the list stays valid when its steps switch to
  // another state.
  const CBefSkriptZustand& state = m_pType->m_states[static_cast<std::size_t>(m_nState)];
  if (nButton >= static_cast<int>(state.buttons.size())) return;
  m_bBusy = TRUE;
  RunList(state.buttons[static_cast<std::size_t>(nButton)]);
  m_bBusy = FALSE;
}

void CBefSkriptLauf::OnValueChanged(CVariableRT* pVariable) {
  if (m_pType == nullptr || pVariable == nullptr) return;
  // One variable may fill several slots, so the search goes on after a match. The marks come
  // before CheckWait because step 19 reads them there.
  for (int n = 0; n < CBefSkriptTyp::kVariables; ++n)
    if (m_host.GetVariable(n) == pVariable) m_changed[static_cast<std::size_t>(n)] = TRUE;
  CheckWait();
  RunList(m_pType->m_update);
  for (int n = 0; n < CBefSkriptTyp::kVariables; ++n)
    if (m_host.GetVariable(n) == pVariable) ShowVariable(n, pVariable);
}

void CBefSkriptLauf::OnUpdate() {
  // An update arriving while another is running is dropped instead of nested.
  if (m_pType == nullptr || m_bUpdating) return;
  m_bUpdating = TRUE;
  CheckWait();
  RunList(m_pType->m_update);
  m_bUpdating = FALSE;
}

void CBefSkriptLauf::CheckWait() {
  // At most one wait is pending; 0 in m_dwWait stands for none.
  if (m_dwWait == 0 || m_pType == nullptr || m_dwWaitIndex >= m_pType->m_waits.size()) return;
  const CBefSkriptWarten& wait = m_pType->m_waits[m_dwWaitIndex];
  // Testing the condition first means that a wait met and expired at the same moment counts as
  // met.
  if (RunList(wait.condition) == 1) {
    // Cleared before the list runs, because that list may start a new wait, which clearing
    // afterwards would wipe out.
    m_dwWait = 0;
    RunList(wait.success);
  } else if (m_dwWait > 1 && static_cast<LONG>(m_host.GetTickCount() - m_dwWait) > 0) {
    // The signed difference survives the wrap of the tick counter: with deadline 0xFFFFFFF0 and
    // tick 0x10 it is 32, so the wait has expired.
    m_dwWait = 0;
    RunList(wait.timeout);
  }
}

void CBefSkriptLauf::ShowVariable(int nIndex, CVariableRT* pVariable) {
  if (nIndex < 0 || nIndex >= CBefSkriptTyp::kVariables) return;
  const int nId = m_elementIds[static_cast<std::size_t>(nIndex)];
  // -1 marks a variable that has not been tied to a display by step 27.
  if (nId == -1) return;
  if (pVariable == nullptr) pVariable = m_host.GetVariable(nIndex);
  if (pVariable == nullptr) return;
  const CVarMatrixState* pStates = pVariable->GetMatrixState();
  LONG colour = 0;
  // Without a matrix or a colour for the current state the element keeps the colour it had.
  if (pStates != nullptr && pStates->GetMatrix() != nullptr &&
      GetStateColor(*pStates->GetMatrix(), static_cast<DWORD>(pStates->GetCurrentState()), colour))
    m_host.SetElementColour(nId, colour);
  CString text;
  // Mode 1 shows the state text, other modes the formatted value.
  if (m_displayModes[static_cast<std::size_t>(nIndex)] == 1)
    GetVariableStateText(*pVariable, text);
  else
    pVariable->GetDisplayValueText(text);
  m_host.SetElementText(nId, text);
}

// ---- lists and steps ----

int CBefSkriptLauf::RunList(const CBefSkriptListe& list) {
  // Stops lists that start each other without end, for instance two states entering one another.
  // The caller sees 1 and carries on as if the list had finished.
  if (m_nDepth >= kMaxDepth) {
    m_host.Beep();
    return 1;
  }
  DepthGuard depth(m_nDepth);
  for (const CBefSkriptSchritt& step : list.m_steps) {
    const int nAnswer = RunStep(step);
    // A 0 passes up through subroutines and ends the calling list too, while 2 becomes 1 and ends
    // just this one.
    if (nAnswer == 0) return 0;
    if (nAnswer == 2) return 1;
  }
  return 1;
}

int CBefSkriptLauf::RunStep(const CBefSkriptSchritt& step) {
  if (step.dwCondition == 1 && !m_bCondition) return 1;
  // Any condition other than 0 and 1 asks for a clear flag.
  if (step.dwCondition != 0 && step.dwCondition != 1 && m_bCondition) return 1;
  switch (step.dwOpcode) {
    case 1: m_host.HoldOperator(step.a != 0); return 1;
    // Operand a picks the direction and b the distance. The list ends here because it belongs to
    // the state just left.
    case 2: SetState(step.a == 0 ? m_nState + static_cast<int>(step.b) : m_nState - static_cast<int>(step.b)); return 0;
    case 3: m_host.CloseScreen(); return 0;
    case 4:
      if (InBank(step.a, kFirstR2, kRegisters))
        m_r2[step.a - kFirstR2] = step.b;
      else
        Refuse();
      return 1;
    // Hands on the subroutine's answer, so a step 13 inside it also stops this list.
    case 7: return CallSubroutine(step.a);
    case 8:
    case 9: Compare(step, step.dwOpcode == 8); return 1;
    case 11:
      if (step.a < static_cast<DWORD>(CBefSkriptTyp::kFunctions))
        m_host.ExecuteFunction(static_cast<int>(step.a));
      else
        Refuse();
      return 1;
    case 12: return 2;
    case 13: return 0;
    case 14:
      // Tested here because Timeout uses the number as an array index without a check.
      if (step.b >= static_cast<DWORD>(CBefSkriptTyp::kParameters)) {
        Refuse();
        return 1;
      }
      // The parameter counts seconds: 5 sets the deadline 5000 ticks ahead.
      StartWait(step.a, true, m_host.GetTickCount() + 1000 * Timeout(step.b));
      return 1;
    case 22: StartWait(step.a, false, 0); return 1;
    case 26:
      // Ids are 16 bits wide; without the test 0x10064 would be cut to 100 and hit a wrong state.
      if (m_pType != nullptr && step.a <= 0xFFFF) {
        const int nState = m_pType->FindState(static_cast<WORD>(step.a));
        if (nState >= 0) SetState(nState);
      }
      // The list ends even if no state has the id.
      return 0;
    case 5:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 23: return RunVariableStep(step);
    case 21:
    case 24:
    case 25:
    case 27:
    case 28: return RunDisplayStep(step);
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
    case 34: return RunCheckStep(step);
    default: Refuse(); return 1;
  }
}

void CBefSkriptLauf::Compare(const CBefSkriptSchritt& step, bool bEqual) {
  DWORD x = 0;
  switch (ReadOperand(step.a, true, x)) {
    // Step 8 sets the flag on equality, step 9 on difference.
    case Source::kValue: m_bCondition = (x == step.b) == bEqual; break;
    // A missing variable clears the flag for both steps, so step 9 does not report it as
    // different.
    case Source::kMissing: m_bCondition = FALSE; break;
    case Source::kRefused: Refuse(); break;
  }
}

DWORD CBefSkriptLauf::Timeout(DWORD dwParameter) const {
  const DWORD dwValue = m_host.GetParameter(static_cast<int>(dwParameter));
  const DWORD dwMin = m_pType->m_parameterMin[dwParameter], dwMax = m_pType->m_parameterMax[dwParameter];
  // Limits the parameter; with the range 1 to 200, 0 gives 1 and 500 gives 200. If the maximum
  // lies below the minimum, the minimum wins. Needs a type and a valid index.
  return std::min(std::max(dwValue, dwMin), std::max(dwMin, dwMax));
}

void CBefSkriptLauf::StartWait(DWORD dwIndex, bool bTimed, DWORD dwDeadline) {
  if (m_pType == nullptr || dwIndex >= m_pType->m_waits.size()) {
    Refuse();
    return;
  }
  // Step 19 shall see just the changes that come after the start of this wait.
  m_changed.fill(FALSE);
  m_dwWaitIndex = dwIndex;
  // A deadline that falls on 0 or 1 would read as no wait or as an untimed one.
  m_dwWait = bTimed ? std::max<DWORD>(dwDeadline, 2) : 1;
  // The condition may hold already, so it is tested at once; the success list can thus run, and
  // even change the state, before this method returns.
  CheckWait();
}

int CBefSkriptLauf::CallSubroutine(DWORD dwIndex) {
  if (m_pType == nullptr || dwIndex >= m_pType->m_subroutines.size()) {
    Refuse();
    return 1;
  }
  return RunList(m_pType->m_subroutines[dwIndex]);
}

int CBefSkriptLauf::RunVariableStep(const CBefSkriptSchritt& step) {
  // Operands 100 to 199 address registers for step 5. One beyond the bank is refused here rather
  // than being tried as a variable.
  if (step.dwOpcode == 5 && InBank(step.a, kFirstR1, 100)) {
    if (InBank(step.a, kFirstR1, kRegisters))
      m_r1[step.a - kFirstR1] = step.b;
    else
      Refuse();
    return 1;
  }
  // Asks for the change mark alone, so it works even when the slot has no variable.
  if (step.dwOpcode == 19) {
    DWORD dwIndex = InBank(step.a, kFirstR2, kRegisters) ? m_r2[step.a - kFirstR2] : step.a;
    if (dwIndex >= static_cast<DWORD>(CBefSkriptTyp::kVariables)) {
      Refuse();
      return 1;
    }
    m_bCondition = m_changed[dwIndex];
    return 1;
  }
  // The operand is also the host's selection slot, so a register is not accepted in its place.
  if (step.dwOpcode == 20 && step.a >= static_cast<DWORD>(CBefSkriptTyp::kVariables)) {
    Refuse();
    return 1;
  }
  bool bRefused = false;
  CVariableRT* pVariable = VariableOperand(step.a, bRefused);
  const bool bTest = step.dwOpcode == 15 || step.dwOpcode == 17 || step.dwOpcode == 20 || step.dwOpcode == 23;
  if (bRefused) {
    Refuse();
    return 1;
  }
  if (pVariable == nullptr) {
    // A test on a missing variable fails, so T steps after it are skipped; writes and commands are
    // passed over silently.
    if (bTest) m_bCondition = FALSE;
    return 1;
  }
  const ULONGLONG ullStatus = StatusOf(*pVariable);
  switch (step.dwOpcode) {
    case 5: m_host.WriteValue(*pVariable, step.b); break;
    // Works on the lower 32 bits of the status. Bits set in b but not in c would make the test
    // fail for every status.
    case 15: m_bCondition = (static_cast<DWORD>(ullStatus) & step.c) == step.b; break;
    case 16: m_host.WriteStatus(*pVariable, step.b, step.c); break;
    case 17: m_bCondition = (ullStatus & kStatusBit38) != 0; break;
    case 18: {
      DWORD dwTarget = step.b;
      // Bit 0 of c says that b names a first-bank register holding the target instead of the
      // target itself.
      if (step.c & 1) {
        if (!InBank(step.b, kFirstR1, kRegisters)) {
          Refuse();
          break;
        }
        dwTarget = m_r1[step.b - kFirstR1];
      }
      // Just the low byte of the target serves as the command, whereas the full value goes along
      // as the target.
      BYTE byCommand = static_cast<BYTE>(dwTarget);
      DWORD dwOptions = 0;
      if (step.c & 2) {
        dwOptions = 0x2E;
        // The limit of 32 keeps the shift defined. A variable marked in the host's mask gets the
        // other options and command 1, though its target stays unchanged.
        if (step.a < 32 && (m_host.GetVariableMask() & (1u << step.a)) != 0) {
          dwOptions = 0x3E;
          byCommand = 1;
        }
      }
      m_host.ExecuteCommand(*pVariable, static_cast<double>(dwTarget), byCommand, dwOptions);
      break;
    }
    case 20: m_bCondition = m_host.SelectVariable(static_cast<int>(step.a), *pVariable); break;
    // Compares the six bits 32 to 37 of the status, the field directly below the bit that step 17
    // tests.
    case 23: m_bCondition = ((ullStatus >> 32) & 0x3F) == step.b; break;
    default: break;
  }
  return 1;
}

void CBefSkriptLauf::ShowDisplay(DWORD dwDisplay, DWORD dwHow) {
  const int nId = ElementOf(dwDisplay);
  switch (dwHow) {
    case 0:
    case 1: m_host.ShowElement(nId, dwHow == 1); break;
    // Modes 2 and 3 follow the condition flag, straight and inverted.
    case 2: m_host.ShowElement(nId, m_bCondition != FALSE); break;
    case 3: m_host.ShowElement(nId, m_bCondition == FALSE); break;
    case 4:
      // Emptied before it is shown, so an old text does not appear.
      m_host.SetElementText(nId, CString());
      m_host.ShowElement(nId, true);
      break;
    default: break;
  }
}

int CBefSkriptLauf::RunDisplayStep(const CBefSkriptSchritt& step) {
  // For b, 0 and 1 are fixed, 2 takes the condition flag and higher numbers its opposite.
  const bool bFlag = step.b < 2 ? step.b != 0 : step.b == 2 ? m_bCondition != FALSE : m_bCondition == FALSE;
  switch (step.dwOpcode) {
    case 21:
    case 28:
      // Leaving the switch by break leads to the common Refuse at the end; branches that succeed
      // return directly.
      if (step.a >= static_cast<DWORD>(kButtons)) break;
      if (step.dwOpcode == 21)
        m_host.SetElementState(kFirstButton + static_cast<int>(step.a), bFlag);
      else
        m_host.SetButtonLatched(static_cast<int>(step.a), bFlag);
      return 1;
    case 24:
      if (!IsDisplay(step.a)) break;
      ShowDisplay(step.a, step.b);
      return 1;
    case 25: {
      bool bRefused = false;
      CVariableRT* pVariable = VariableOperand(step.b, bRefused);
      if (bRefused || !IsDisplay(step.a)) break;
      // A slot without a variable is no error; the display just stays as it is.
      if (pVariable == nullptr) return 1;
      const int nId = ElementOf(step.a);
      m_host.SetElementText(nId, m_host.Translate(StateTextFor(*pVariable, static_cast<LONG>(step.c))));
      m_host.ShowElement(nId, true);
      return 1;
    }
    case 27:
      if (step.a >= static_cast<DWORD>(CBefSkriptTyp::kVariables) || !IsDisplay(step.b)) break;
      m_elementIds[step.a] = ElementOf(step.b);
      // The tie outlives this step: later value changes refresh the element through ShowVariable
      // in the chosen mode.
      m_displayModes[step.a] = static_cast<int>(step.c);
      m_host.ShowElement(m_elementIds[step.a], true);
      ShowVariable(static_cast<int>(step.a), nullptr);
      return 1;
    default: break;
  }
  Refuse();
  return 1;
}

int CBefSkriptLauf::RunCheckStep(const CBefSkriptSchritt& step) {
  // These two steps name a variable in a, and step 29 must work without a check because it creates
  // one; the others come after the test below.
  if (step.dwOpcode == 29 || step.dwOpcode == 33) {
    bool bRefused = false;
    CVariableRT* pVariable = VariableOperand(step.a, bRefused);
    if (bRefused) {
      Refuse();
    } else if (pVariable != nullptr && step.dwOpcode == 29) {
      m_host.NewCheck(*pVariable, step.b, step.c);
    } else if (pVariable != nullptr && m_host.HasCheck()) {
      m_host.AddCheckText(m_host.Translate(StateTextFor(*pVariable, static_cast<LONG>(step.b))));
    }
    return 1;
  }
  // Without a check step 31 clears the flag, while steps 30, 32 and 34 leave it as it was.
  if (!m_host.HasCheck()) {
    if (step.dwOpcode == 31) m_bCondition = FALSE;
    return 1;
  }
  switch (step.dwOpcode) {
    case 30:
      if (step.a == 1) m_host.UnlockCheck();
      // Executing and testing report through the flag, so T and F steps can follow; unlocking
      // leaves the flag alone.
      if (step.a == 2) m_bCondition = m_host.ExecuteCheck();
      if (step.a == 3) m_bCondition = m_host.TestCheck();
      break;
    case 31: m_bCondition = (m_host.GetCheckResponseStatus() & step.a) == step.b; break;
    case 32:
      // The qualifier comes from the step or from a first-bank register and is cut to seven bits:
      // 200 becomes 72.
      if (step.a == 0)
        m_host.SetCheckQualifier(static_cast<BYTE>(step.b & 127));
      else if (step.a == 1 && InBank(step.b, kFirstR1, kRegisters))
        m_host.SetCheckQualifier(static_cast<BYTE>(m_r1[step.b - kFirstR1] & 127));
      break;
    case 34: {
      // All three displays are tested before anything changes, so a wrong number does not leave
      // the screen half updated.
      if (!IsDisplay(step.a) || !IsDisplay(step.b) || !IsDisplay(step.c)) {
        Refuse();
        break;
      }
      // The test has to come first, since the text and the result read below are taken from the
      // check after it.
      m_host.TestCheck();
      m_host.SetElementText(ElementOf(step.a), m_host.GetCheckStateText());
      const DWORD dwResult = m_host.GetCheckResult();
      // Result 1 switches on the element in c, 2 and 3 the one in b; any other result switches
      // both off.
      const bool bFree = dwResult == 1, bBlocked = dwResult == 2 || dwResult == 3;
      m_host.SetElementState(ElementOf(step.b), bBlocked);
      m_host.SetElementState(ElementOf(step.c), bFree);
      break;
    }
    default: break;
  }
  return 1;
}
