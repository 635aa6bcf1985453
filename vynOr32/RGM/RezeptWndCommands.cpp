// The commands of the recipe-group screen: each runs under a busy guard and reports its result
// code through it.
#include "platform/afx_ctl.h"
#include "platform/ui.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/RGM/RGM_Texts.h"
#include "vynor/RGM/RezeptWnd.h"
#include "vynor/XtWinLib/hxentry.h"
#include "vynor/XtWinLib/hxval.h"

namespace {

// OnDeleteRecipe compares the current name with this one and refuses to delete a match.
constexpr char16_t kDefaultRecipe[] = u"default";

// The arithmetic operations of the group (add, subtract, multiply, divide, increase and decrease
// by a percentage, percentage of the value).
constexpr LONG kAdd = 0, kSubtract = 2, kMultiply = 4, kDivide = 6, kPercentUp = 8, kPercentDown = 16, kPercentOf = 18;

// Fills the name dialog's input with the recipe's present settings, so an operator who only edits
// the name hands the same settings back and TakeSettings finds no change.
void PresetSettings(RezeptNameInput& input, const CObRezept& recipe) {
  input.bWriteSync = recipe.GetWriteSync() ? TRUE : FALSE;
  input.dwWriteTimeout = recipe.GetWriteTimeout();
  input.wPWLevel = recipe.GetPWLevel();
}

// TRUE when the recipe's settings changed.
BOOL TakeSettings(CObRezept& recipe, const RezeptNameInput& input) {
  // The comparison has to come before the setters; after them both sides would be equal and no
  // change would ever be reported.
  const BOOL bChanged = recipe.GetWriteSync() != input.bWriteSync || recipe.GetWriteTimeout() != input.dwWriteTimeout ||
                        recipe.GetPWLevel() != input.wPWLevel;
  recipe.SetWriteSync(input.bWriteSync);
  recipe.SetWriteTimeout(input.dwWriteTimeout);
  recipe.SetPWLevel(input.wPWLevel);
  return bChanged;
}

// Loads a string resource and puts the argument in place of each %1, as the delete questions do
// with the name of the recipe or group.
CString FormatText(UINT nId, const CString& argument) {
  CString format, text;
  format.LoadString(nId);
  text = format;
  text.Replace(u"%1", argument);
  return text;
}

// The caption of the screen parameters' sheet.
constexpr char16_t kParametersCaption[] = u"success is your future";

}  // namespace

// An operand text: its sign characters choose the operation (the last one wins), every other
// character belongs to the number. FALSE when no number remains or the number is none.
BOOL ParseRgmOperand(const CString& text, BOOL bPercentage, double& dNumber, LONG& nOperation) {
  // A sign never makes the number negative: "-5" and "5-" both give the number 5 with kSubtract,
  // and "+-5" also subtracts because the later sign wins. As a percentage, "5" keeps kPercentOf
  // while "+5" gives kPercentUp. Without a percentage, a text with no sign leaves nOperation at
  // -1, which the caller must treat as no operation.
  CString number;
  nOperation = bPercentage ? kPercentOf : -1;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (c == u'+') {
      nOperation = bPercentage ? kPercentUp : kAdd;
    } else if (c == u'-') {
      nOperation = bPercentage ? kPercentDown : kSubtract;
    } else if (!bPercentage && c == u'*') {
      nOperation = kMultiply;
    } else if (!bPercentage && c == u'/') {
      nOperation = kDivide;
    } else {
      number += c;
    }
  }
  // A text of signs alone, such as "+", ends here. On FALSE dNumber keeps the caller's value, but
  // nOperation may already have been overwritten.
  if (number.IsEmpty()) return FALSE;
  HXVal value{};
  if (HXParseNumber(number, nullptr, &value) == 0) return FALSE;
  dNumber = value.data.number;
  return TRUE;
}

// Entry point of the screen's commands. Without a collection nothing runs, not even the
// parameters' sheet; while another command is busy, the new one is dropped with a beep and not
// queued.
void CRezeptWnd::RunCommand(UINT nId) {
  if (m_pCollection == nullptr) return;
  // A command that arrives through the message pump of a running one would work on the group
  // that command waits on.
  if (IsBusy()) {
    Beep();
    return;
  }
  // Scrolling only sends a message to the table and has no result to report, so it runs without
  // the guards, though still not during another command.
  if (nId >= RGM_ID_SCROLL_FIRST && nId <= RGM_ID_SCROLL_LAST) {
    OnScroll(nId);
    return;
  }
  // Both guards last until RunGuarded returns and are destroyed in reverse order, busy before
  // deferral. The commands receive busy by reference so that they can set the result code on it.
  CBildViewBusyGuard deferral(*this);
  CRezeptWndBusy busy(*this);
  RunGuarded(nId, busy);
}

// Dispatches in stages. The commands tested first work without a loaded group, which lets the
// operator create or choose one when none is open. RunTransfer comes next, and everything in the
// switch may rely on m_pGroup not being null.
void CRezeptWnd::RunGuarded(UINT nId, CRezeptWndBusy& busy) {
  if (nId == RGM_ID_NEW_GROUP) return OnNewGroup(busy);
  if (nId == RGM_ID_PARAMETERS) return OnParameters();
  // The range test needs the four step ids to be consecutive, with the "next" id lowest and the
  // "first" id highest, in the order StepOfCommand expects.
  if (nId >= RGM_ID_NEXT_GROUP && nId <= RGM_ID_FIRST_GROUP) return OnStepGroup(nId);
  if (nId == RGM_ID_GROUP_COMBO || nId == RGM_ID_RECIPE_COMBO || nId == RGM_ID_FILTER_COMBO)
    return OnComboSelection(nId);
  if (RunTransfer(nId, busy) || m_pGroup == nullptr) return;
  switch (nId) {
    case RGM_ID_NEW_RECIPE:
      return OnNewRecipe(busy);
    case RGM_ID_SAVE_RECIPE:
      // The progress range grows with the work: 20 variables give 60 steps, or 120 when the table
      // holds modified values.
      busy.StartProgress(static_cast<int>(m_pGroup->GetVariableCount()) * (m_table.GetModified() != 0 ? 6 : 3), 1);
      return SaveCurrentRecipe(TRUE);
    case RGM_ID_DELETE_RECIPE:
      return OnDeleteRecipe(busy);
    case RGM_ID_RENAME_RECIPE:
      return OnRenameRecipe(busy);
    case RGM_ID_SAVE_RECIPE_AS:
      return OnSaveRecipeAs(busy);
    case RGM_ID_RENAME_GROUP:
      return OnRenameGroup(busy);
    case RGM_ID_SAVE_GROUP_AS:
      return OnSaveGroupAs(busy);
    case RGM_ID_SAVE:
      // Unlike RGM_ID_SAVE_RECIPE, which asks only for the current recipe's rights, this asks for
      // the whole group's. SaveCurrentRecipe then gets FALSE, so that the recipe's rights are not
      // checked a second time.
      if (HasToken(busy) && MayChangeGroup(busy)) SaveCurrentRecipe(FALSE);
      return;
    case RGM_ID_DELETE_GROUP:
      return OnDeleteGroup(busy);
    case RGM_ID_SELECT_VARIABLES:
      return OnSelectVariables(busy);
    case RGM_ID_ADD_ONE:
    case RGM_ID_SUBTRACT_ONE:
    case RGM_ID_PERCENTAGE:
    case RGM_ID_ARITHMETIC:
      return OnArithmetic(nId, busy);
    case RGM_ID_BY_NUMBER:
      return OnByNumber(busy);
    default:
      if (nId >= RGM_ID_NEXT_RECIPE && nId <= RGM_ID_FIRST_RECIPE) OnStepRecipe(nId);
      return;
  }
}

// ---- common steps ----

BOOL CRezeptWnd::HasToken(CRezeptWndBusy& busy) {
  // Sets the result code itself on failure, as the MayChange methods and AskNameFor do, so a
  // caller only has to return.
  if (CheckToken()) return TRUE;
  busy.SetResult(kRgmNoToken);
  return FALSE;
}

// Looks the recipe up by m_strRecipe at each call, so the result follows every change of that
// name. It is null without a group or when the group has no recipe of that name.
CObRezept* CRezeptWnd::CurrentRecipe() const {
  return m_pGroup != nullptr ? m_pGroup->FindRecipe(m_strRecipe, FALSE, FALSE) : nullptr;
}

BOOL CRezeptWnd::MayChangeRecipe(CRezeptWndBusy& busy) {
  CObRezept* pRecipe = CurrentRecipe();
  // With no current recipe there are no rights to ask for, so the answer is TRUE. A caller that
  // goes on to use CurrentRecipe must still test it for null.
  return pRecipe == nullptr || MayChangeRecipe(*pRecipe, busy);
}

BOOL CRezeptWnd::MayChangeRecipe(CObRezept& recipe, CRezeptWndBusy& busy) {
  if (recipe.MayChange(TRUE)) return TRUE;
  busy.SetResult(kRgmNoRights);
  return FALSE;
}

// The group's rights are every level its recipes ask for.
BOOL CRezeptWnd::MayChangeGroup(CRezeptWndBusy& busy) {
  if (m_pGroup->CheckRecipeRights(TRUE)) return TRUE;
  busy.SetResult(kRgmNoRights);
  return FALSE;
}

// A screen may lack the combo; the name is then simply not listed, and the command goes on.
void CRezeptWnd::ComboAdd(UINT nId, const CString& name) {
  CComboBox* pCombo = Combo(nId);
  if (pCombo == nullptr) return;
  pCombo->AddString(name);
  pCombo->SelectString(-1, name);
}

void CRezeptWnd::ComboRemove(UINT nId, const CString& name) {
  CComboBox* pCombo = Combo(nId);
  const int nIndex = pCombo != nullptr ? pCombo->FindString(-1, name) : CB_ERR;
  if (nIndex != CB_ERR) pCombo->DeleteString(static_cast<UINT>(nIndex));
}

// Writes the header fields and the table's edits into the recipe, then saves it. Many commands end
// here after changing the group or the recipe name, so m_strRecipe must already name the recipe to
// be saved. The method checks its pointers and the token itself and takes its own guards, even
// inside a command that holds some.
void CRezeptWnd::SaveCurrentRecipe(BOOL bCheckRights) {
  if (m_pCollection == nullptr || m_pGroup == nullptr) return;
  CBildViewBusyGuard deferral(*this);
  CRezeptWndBusy busy(*this);
  if (!HasToken(busy)) return;
  if (bCheckRights && !MayChangeRecipe(busy)) return;
  StoreRecipeHeader();
  // Edits that cannot be committed stop the save before anything reaches SaveRecipes; the operator
  // hears a beep and the result is kRgmInputRefused.
  if (!CommitTableEdits()) {
    busy.SetResult(kRgmInputRefused);
    Beep();
    return;
  }
  if (!m_pGroup->SaveRecipes(m_strRecipe, FALSE, FALSE)) {
    busy.SetResult(kRgmFailed);
    return;
  }
  ShowRecipeHeader();
  Refresh(TRUE, TRUE);
}

BOOL CRezeptWnd::AskNameFor(int nMode, UINT nTitleId, RezeptNameInput& input, CRezeptWndBusy& busy) {
  const int nAnswer = AskName(nMode, nTitleId, input);
  // Cancelling is kept apart from failure: IDCANCEL gives kRgmCancelled, every answer other than
  // IDOK and IDCANCEL gives kRgmFailed.
  if (nAnswer == IDOK) return TRUE;
  busy.SetResult(nAnswer == IDCANCEL ? kRgmCancelled : kRgmFailed);
  return FALSE;
}

// ---- the commands ----

void CRezeptWnd::OnScroll(UINT nId) {
  if (!HasTable()) return;
  static constexpr struct {
    UINT nMessage;
    WPARAM wCode;
  } kScrolls[] = {{WM_HSCROLL, SB_LINERIGHT}, {WM_HSCROLL, SB_LINELEFT}, {WM_HSCROLL, SB_PAGERIGHT},
                  {WM_HSCROLL, SB_PAGELEFT},  {WM_VSCROLL, SB_LINEUP},   {WM_VSCROLL, SB_LINEDOWN},
                  {WM_VSCROLL, SB_PAGEUP},    {WM_VSCROLL, SB_PAGEDOWN}};
  // The id's offset is the index into kScrolls, so the entries must stay in the order of the ids,
  // and the id range must not grow beyond the eight entries.
  const auto& scroll = kScrolls[nId - RGM_ID_SCROLL_FIRST];
  m_table.SendMessage(scroll.nMessage, scroll.wCode, 0);
}

void CRezeptWnd::OnNewRecipe(CRezeptWndBusy& busy) {
  if (!HasToken(busy)) return;
  RezeptNameInput input;
  if (!AskNameFor(1, IDS_RGM_TITLE_NEW_RECIPE, input, busy)) return;
  CObRezept* pRecipe = m_pGroup->CreateRecipe(input.name, input.nNumber, FALSE, FALSE, nullptr);
  if (pRecipe == nullptr) return busy.SetResult(kRgmFailed);
  // From here on CurrentRecipe and SaveCurrentRecipe mean the new recipe. The name is set only
  // after CreateRecipe succeeded, so a failure leaves the old one current.
  m_strRecipe = input.name;
  TakeSettings(*pRecipe, input);
  ComboAdd(RGM_ID_RECIPE_COMBO, input.name);
  Refresh(TRUE, TRUE);
  UpdateData(FALSE);
  SaveCurrentRecipe(FALSE);
}

void CRezeptWnd::OnRenameRecipe(CRezeptWndBusy& busy) {
  if (!HasToken(busy) || !MayChangeRecipe(busy)) return;
  CObRezept* pRecipe = CurrentRecipe();
  RezeptNameInput input;
  input.name = m_strRecipe;
  if (pRecipe != nullptr) PresetSettings(input, *pRecipe);
  if (!AskNameFor(0, IDS_RGM_TITLE_RENAME_RECIPE, input, busy)) return;
  // Changed settings mark the table as modified even when no cell was edited. This stands before
  // the name comparison, so that settings are also taken and saved when the operator leaves the
  // name alone.
  if (pRecipe != nullptr && TakeSettings(*pRecipe, input)) m_table.SetModified(1);
  if (input.name == m_strRecipe) return SaveCurrentRecipe(FALSE);
  if (!m_pGroup->RenameRecipe(m_strRecipe, input.name, FALSE, nullptr)) return busy.SetResult(kRgmFailed);
  ComboRemove(RGM_ID_RECIPE_COMBO, m_strRecipe);
  ComboAdd(RGM_ID_RECIPE_COMBO, input.name);
  m_strRecipe = input.name;
  Refresh(TRUE, TRUE);
  UpdateData(FALSE);
  SaveCurrentRecipe(FALSE);
}

void CRezeptWnd::OnSaveRecipeAs(CRezeptWndBusy& busy) {
  busy.StartProgress(static_cast<int>(m_pGroup->GetVariableCount()) * 6, 1);
  if (!HasToken(busy)) return;
  RezeptNameInput input;
  input.name = m_strRecipe;
  if (CObRezept* pCurrent = CurrentRecipe()) PresetSettings(input, *pCurrent);
  // The number is taken before the operator chooses the name.
  const LONG nNumber = m_pGroup->NextRecipeNumber();
  if (!AskNameFor(1, IDS_RGM_TITLE_SAVE_RECIPE_AS, input, busy)) return;
  StoreRecipeHeader();
  if (!m_pGroup->CopyRecipe(m_strRecipe, input.name, FALSE, nullptr)) return busy.SetResult(kRgmFailed);
  // The name moves to the copy first, because CurrentRecipe searches by it; the number and
  // settings below then go to the copy and leave the source recipe as it was.
  m_strRecipe = input.name;
  CObRezept* pCopy = CurrentRecipe();
  if (pCopy == nullptr) return busy.SetResult(kRgmFailed);
  pCopy->SetRecipeNumber(nNumber, TRUE);
  TakeSettings(*pCopy, input);
  ComboAdd(RGM_ID_RECIPE_COMBO, input.name);
  Refresh(TRUE, FALSE);
  SaveCurrentRecipe(FALSE);
}

void CRezeptWnd::OnRenameGroup(CRezeptWndBusy& busy) {
  if (!MayChangeGroup(busy) || !HasToken(busy)) return;
  UpdateData(TRUE);
  RezeptNameInput input;
  input.name = m_strGroup;
  // An unchanged name ends the command quietly, without a result code.
  if (!AskNameFor(0, IDS_RGM_TITLE_RENAME_GROUP, input, busy) || input.name == m_strGroup) return;
  const CString old = m_strGroup;
  // The screen gives up its group before the collection renames it. If that fails, m_strGroup
  // still holds the old name and LoadCurrentGroup brings the group back.
  ReleaseGroup();
  if (!m_pCollection->RenameGroup(old, input.name, FALSE)) {
    LoadCurrentGroup();
    return busy.SetResult(kRgmFailed);
  }
  ComboRemove(RGM_ID_GROUP_COMBO, old);
  ComboAdd(RGM_ID_GROUP_COMBO, input.name);
  m_strGroup = input.name;
  Refresh(FALSE, TRUE);
}

void CRezeptWnd::OnSaveGroupAs(CRezeptWndBusy& busy) {
  if (!HasToken(busy)) return;
  UpdateData(TRUE);
  RezeptNameInput input;
  input.name = m_strGroup;
  if (!AskNameFor(0, IDS_RGM_TITLE_SAVE_GROUP_AS, input, busy) || input.name == m_strGroup) return;
  if (!m_pCollection->SaveGroupAs(*m_pGroup, input.name, FALSE)) return busy.SetResult(kRgmFailed);
  m_strGroup = input.name;
  ComboAdd(RGM_ID_GROUP_COMBO, input.name);
  Refresh(FALSE, FALSE);
  SaveCurrentRecipe(FALSE);
}

void CRezeptWnd::OnDeleteRecipe(CRezeptWndBusy& busy) {
  if (!HasToken(busy)) return;
  // The group's default recipe stays.
  if (m_strRecipe == kDefaultRecipe) return Beep();
  if (!MayChangeRecipe(busy)) return;
  // The question comes after the token, default and rights checks, so the operator is not asked to
  // confirm a deletion that would then be refused.
  if (!Confirm(FormatText(IDS_RGM_ASK_DELETE_RECIPE, m_strRecipe))) return busy.SetResult(kRgmCancelled);
  if (!m_pGroup->DeleteRecipe(m_strRecipe, FALSE, nullptr)) return busy.SetResult(kRgmFailed);
  // The recipe has already left the group at this point, so the screen is refreshed even when
  // storing the group fails; the failure shows only in the result code.
  if (!m_pCollection->SaveGroup(*m_pGroup, FALSE, TRUE)) busy.SetResult(kRgmFailed);
  Refresh(FALSE, TRUE);
}

void CRezeptWnd::OnNewGroup(CRezeptWndBusy& busy) {
  if (!HasToken(busy)) return;
  RezeptNameInput input;
  if (!AskNameFor(0, IDS_RGM_TITLE_NEW_GROUP, input, busy)) return;
  if (m_pCollection->CreateGroup(input.name, FALSE) == nullptr) return busy.SetResult(kRgmFailed);
  m_strGroup = input.name;
  ComboAdd(RGM_ID_GROUP_COMBO, input.name);
  Refresh(FALSE, TRUE);
}

void CRezeptWnd::OnDeleteGroup(CRezeptWndBusy& busy) {
  if (!HasToken(busy) || !MayChangeGroup(busy)) return;
  CString neighbour;
  // The neighbour is looked up while the group still exists, since its name is the starting point
  // of the search. The next group is preferred, then the previous: with A, B and C in that order,
  // deleting C leads to B. Deleting the only group leaves the name empty.
  if (!m_pCollection->GetNextGroupName(m_strGroup, neighbour) && !m_pCollection->GetPrevGroupName(m_strGroup, neighbour))
    neighbour.Empty();
  if (!Confirm(FormatText(IDS_RGM_ASK_DELETE_GROUP, m_strGroup))) return busy.SetResult(kRgmCancelled);
  const CString deleted = m_strGroup;
  ReleaseGroup();
  if (!m_pCollection->DeleteGroup(deleted, FALSE)) {
    LoadCurrentGroup();
    return busy.SetResult(kRgmFailed);
  }
  ComboRemove(RGM_ID_GROUP_COMBO, deleted);
  if (CComboBox* pGroups = Combo(RGM_ID_GROUP_COMBO); pGroups != nullptr && !neighbour.IsEmpty())
    pGroups->SelectString(-1, neighbour);
  // The old name is replaced only after the deletion succeeded; the failure path above needs it to
  // load the group again.
  m_strGroup = neighbour;
  Refresh(FALSE, TRUE);
  UpdateData(FALSE);
}

// The text of the combo's entry the step leads to; empty when there is none.
static CString StepInCombo(CComboBox& combo, const CString& current, int nStep) {
  // Steps do not wrap around: with three entries, a step of 1 from index 2 would reach 3, so
  // nIndex stays CB_ERR and the text empty. An empty combo also gives an empty text, since index 0
  // and index -1 both fail the final range check.
  const int nCount = combo.GetCount();
  int nIndex = CB_ERR;
  if (nStep == 0) nIndex = 0;
  if (nStep == 2) nIndex = nCount - 1;
  if (nStep == 1 || nStep == -1) {
    const int nFound = combo.FindString(-1, current);
    if (nFound != CB_ERR && nFound + nStep >= 0 && nFound + nStep < nCount) nIndex = nFound + nStep;
  }
  CString text;
  if (nIndex >= 0 && nIndex < nCount) combo.GetLBText(nIndex, text);
  return text;
}

// Next, last, previous, first: the steps in the combo's order.
static int StepOfCommand(UINT nOffset) {
  static constexpr int kSteps[] = {1, 2, -1, 0};
  // The offset must be 0 to 3. The values 1 and -1 move relative to the current entry, while 0 and
  // 2 stand for the first and the last one.
  return kSteps[nOffset];
}

void CRezeptWnd::OnStepRecipe(UINT nId) {
  const int nStep = StepOfCommand(nId - RGM_ID_NEXT_RECIPE);
  CString name;
  // When the screen has a recipe combo, its order decides, so the step matches the list the
  // operator sees; otherwise the group's own order is used.
  if (CComboBox* pRecipes = Combo(RGM_ID_RECIPE_COMBO)) {
    name = StepInCombo(*pRecipes, m_strRecipe, nStep);
  } else {
    const BOOL bFound = nStep == 1    ? m_pGroup->GetNextRecipeName(m_strRecipe, name)
                        : nStep == 2  ? m_pGroup->GetLastRecipeName(m_strRecipe, name)
                        : nStep == -1 ? m_pGroup->GetPrevRecipeName(m_strRecipe, name)
                                      : m_pGroup->GetFirstRecipeName(m_strRecipe, name);
    if (!bFound) name.Empty();
  }
  // At either end of the list there is no further name, and the current recipe stays without a
  // beep or a result code.
  if (name.IsEmpty()) return;
  m_strRecipe = name;
  Refresh(TRUE, TRUE);
  UpdateData(FALSE);
}

void CRezeptWnd::OnStepGroup(UINT nId) {
  const int nStep = StepOfCommand(nId - RGM_ID_NEXT_GROUP);
  CString name;
  if (CComboBox* pGroups = Combo(RGM_ID_GROUP_COMBO)) {
    name = StepInCombo(*pGroups, m_strGroup, nStep);
  } else {
    const BOOL bFound = nStep == 1    ? m_pCollection->GetNextGroupName(m_strGroup, name)
                        : nStep == 2  ? m_pCollection->GetLastGroupName(m_strGroup, name)
                        : nStep == -1 ? m_pCollection->GetPrevGroupName(m_strGroup, name)
                                      : m_pCollection->GetFirstGroupName(m_strGroup, name);
    if (!bFound) name.Empty();
  }
  if (name.IsEmpty()) return;
  m_strGroup = name;
  Refresh(FALSE, TRUE);
  UpdateData(FALSE);
}

void CRezeptWnd::OnArithmetic(UINT nId, CRezeptWndBusy& busy) {
  if (!HasToken(busy) || !MayChangeRecipe(busy)) return;
  double dOperand = 1.0;
  // The default operand 1.0 and this operation serve the two steps by one; the operand commands
  // overwrite both from their field's text.
  LONG nOperation = nId == RGM_ID_SUBTRACT_ONE ? kSubtract : kAdd;
  if (nId == RGM_ID_PERCENTAGE || nId == RGM_ID_ARITHMETIC) {
    CWnd* pField = nId == RGM_ID_PERCENTAGE ? static_cast<CWnd*>(m_pOperand1.get()) : m_pOperand2.get();
    CString text;
    if (pField == nullptr || pField->GetSafeHwnd() == nullptr) return;
    pField->GetWindowText(text);
    // An empty or unreadable operand ends the command with nothing changed. For RGM_ID_ARITHMETIC
    // the number is then cut to its low 16 bits: 2.7 becomes 2, and 70000 becomes 4464 (70000 -
    // 65536). Percentages keep their fraction.
    if (text.IsEmpty() || !ParseRgmOperand(text, nId == RGM_ID_PERCENTAGE, dOperand, nOperation)) return;
    // The arithmetic's operand is a whole number of 16 bits.
    if (nId == RGM_ID_ARITHMETIC) dOperand = static_cast<WORD>(static_cast<LONGLONG>(dOperand));
  }
  // The test for a negative operation catches an arithmetic text without a sign, such as "5": no
  // value is changed, but the screen is still refreshed.
  const BOOL bApplied = nOperation >= 0 && m_pGroup->ApplyRecipeArithmetic(m_strRecipe, dOperand, nOperation);
  // The steps by one show only what they changed; the operand commands show the screen anew.
  if (!bApplied && (nId == RGM_ID_ADD_ONE || nId == RGM_ID_SUBTRACT_ONE)) return;
  Refresh(TRUE, TRUE);
  UpdateData(FALSE);
}

void CRezeptWnd::OnByNumber(CRezeptWndBusy& busy) {
  if (!HasToken(busy)) return;
  // UpdateData overwrites m_nRecipeNumber with the number typed in, so the old one is kept to be
  // put back, in the member and on the screen, when no recipe has that number.
  const int nRemembered = m_nRecipeNumber;
  UpdateData(TRUE);
  CObRezept* pRecipe = m_pGroup->FindRecipeByNumber(m_nRecipeNumber, TRUE, FALSE);
  if (pRecipe == nullptr) {
    m_nRecipeNumber = nRemembered;
    Beep();
    UpdateData(FALSE);
    return;
  }
  m_strRecipe = pRecipe->GetName();
  Refresh(TRUE, TRUE);
}

void CRezeptWnd::OnComboSelection(UINT nId) {
  // Brings the new selection from the controls into the members first, because the refresh works
  // from those. A filter change keeps group and recipe and only refills the table.
  UpdateData(TRUE);
  if (nId == RGM_ID_GROUP_COMBO) {
    Refresh(FALSE, TRUE);
  } else if (nId == RGM_ID_RECIPE_COMBO) {
    Refresh(TRUE, TRUE);
  } else {
    RefillTable(TRUE);
    PublishFilterText();
  }
}

// The operator's choice of the group's variables (after the group's rights check) is stored
// with the group; the screen then shows it and saves its recipe.
void CRezeptWnd::OnSelectVariables(CRezeptWndBusy& busy) {
  if (!HasToken(busy)) return;
  if (!m_pGroup->SelectVariables(this)) {
    busy.SetResult(kRgmFailed);
    return;
  }
  UpdateData(TRUE);
  Refresh(TRUE, TRUE);
  SaveCurrentRecipe(FALSE);
}

// The operator's new parameters: the sheet edits the screen's own, which then load.
void CRezeptWnd::OnParameters() {
  CvynOrSheet sheet(GetProjekt(), kParametersCaption, this);
  // The load is posted, not called, so it runs from the message queue after this command has
  // returned and its guards are released.
  if (InputParameters(sheet)) PostMessage(WM_RGM_LOAD, 0, 0);
}

BOOL CRezeptWnd::InputParameters(CPropertySheet& sheet) { return m_parameters.Input(&sheet, nullptr); }
