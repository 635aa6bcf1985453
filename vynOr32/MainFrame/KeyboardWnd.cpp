/*
 * Runs a screen as an on-screen keyboard, either to enter a value or, with no variable in its
 * filter, as a floating keyboard that types into the focused window. OnSetFilter receives what to
 * edit, subclasses the entry box with a variable or cell field and fills it; the buttons then
 * arrive as commands that step, write, cancel or press a key. Confirm leaves the frame open when
 * the field refuses the entry. PressKey holds latched modifiers until the next ordinary key, and
 * open keyboards share a count and a NumLock flag.
 */
#include "vynor/MainFrame/KeyboardWnd.h"

#include "platform/ui.h"
#include "qvtools/QV_NumberParse.h"
#include "qvtools/QV_ValueText.h"
#include "vynor/App/Vynor.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/MainFrame/KeyboardEdit.h"
#include "vynor/MainFrame/KeyboardKeys.h"
#include "vynor/MainFrame/RecipeTableWnd.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/ReaZustand.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/SchablonenPrototyp.h"
#include "vynor/Sollwert/SetValueInput.h"
#include "vynor/Users/TempLogin.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/FktParameter.h"

IMPLEMENT_DYNCREATE(CKeyboardWnd, CBildView)

namespace {

constexpr UINT ID_STEP_UP = 10002;
constexpr UINT ID_STEP_DOWN = 10003;
constexpr UINT ID_ON = 10010;
constexpr UINT ID_OFF = 10011;
constexpr UINT ID_CELL_WRITE = 10012;
constexpr UINT ID_CELL_WRITE_REFRESH = 10013;
constexpr UINT ID_CELL_REFRESH = 10014;
// There are 32 ids, one for each value button; the id less ID_VALUE_FIRST is the index of the
// matrix state, so 10017 stands for state 2.
constexpr UINT ID_VALUE_FIRST = 10015;
constexpr UINT ID_VALUE_LAST = 10046;
constexpr UINT WM_KEYBOARD_ANSWER_ONE = WM_USER + 1000;
constexpr UINT WM_KEYBOARD_ANSWER_ZERO = WM_USER + 280;

// The keyboard screens open now, and whether one of them switched NumLock on: the last to close
// switches it off only then, so that the operator's own NumLock state is kept.
int s_nOpenKeyboards = 0;
BOOL s_bNumLockSwitched = FALSE;

BOOL IsNumLockOn() { return (GetKeyState(VK_NUMLOCK) & 1) != 0; }

void ToggleNumLock() {
  keybd_event(VK_NUMLOCK, 0, 0, 0);
  keybd_event(VK_NUMLOCK, 0, KEYEVENTF_KEYUP, 0);
}

// The Caps state lives in the application object, so the keyboards share it, apart from the
// system's own Caps Lock.
BOOL GetCaps() {
  const CVynor* pApp = CVynor::Get();
  return pApp != nullptr && pApp->GetCapsFlag();
}

void ToggleCaps() {
  if (CVynor* pApp = CVynor::Get()) pApp->SetCapsFlag(!pApp->GetCapsFlag());
}

// These keys are only latched or toggled here; PressKey does not send them by themselves.
BOOL IsModifier(BYTE byKey) {
  switch (byKey) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_CAPITAL: case VK_LSHIFT: case VK_RSHIFT:
    case VK_LCONTROL: case VK_RCONTROL: case VK_LMENU: case VK_RMENU:
      return TRUE;
    default:
      return FALSE;
  }
}

// The numeric pad's keys from 0x60: with NumLock on, without.
struct PadKey {
  BYTE byOn;
  BYTE byOff;
};
// The index is the scan code less 0x60, in the order 7 8 9, 4 5 6, 1 2 3, 0 and decimal: 0x63 is
// entry 3, which gives 0x64 or VK_LEFT. The eleven entries must match the range 0x60 to 0x6A in
// PressKey.
constexpr PadKey kPadKeys[] = {
    {0x67, VK_HOME}, {0x68, VK_UP},    {0x69, VK_PRIOR}, {0x64, VK_LEFT},   {0x65, VK_CLEAR},  {0x66, VK_RIGHT},
    {0x61, VK_END},  {0x62, VK_DOWN},  {0x63, VK_NEXT},  {0x60, VK_INSERT}, {VK_DECIMAL, VK_DELETE},
};

// The matrix state of a value button: one that equals a value.
const CReaZustand* ValueState(CVariableRT* pVariable, UINT nId) {
  const CVarMatrixState* pHolder = pVariable != nullptr ? pVariable->GetMatrixState() : nullptr;
  const CMatrix* pMatrix = pHolder != nullptr ? pHolder->GetMatrix() : nullptr;
  if (pMatrix == nullptr) return nullptr;
  const auto* pState = dynamic_cast<const CReaZustand*>(pMatrix->GetStateAt(static_cast<int>(nId - ID_VALUE_FIRST)));
  return pState != nullptr && pState->m_dwCheckArt == REA_CHECK_EQUAL ? pState : nullptr;
}

CString FormatValue(CVariableRT& variable, double dValue, WORD wFormat) {
  CString text;
  ValueToString(variable.ToSecondaryUnit(dValue), variable.GetDataType(), wFormat, text, FALSE, false,
                variable.GetDecimals());
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CKeyboardWnd, CBildView)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_MESSAGE(WM_BILD_SET_FILTER, OnSetFilter)
ON_MESSAGE(WM_KEYBOARD_ANSWER_ONE, OnAnswerOne)
ON_MESSAGE(WM_KEYBOARD_STATE, OnKeyboardState)
ON_MESSAGE(WM_KEYBOARD_ANSWER_ZERO, OnAnswerZero)
ON_COMMAND(ID_KEYBOARD_OK, Confirm)
ON_COMMAND(ID_KEYBOARD_CANCEL, OnCancel)
ON_COMMAND_RANGE(ID_STEP_UP, ID_STEP_DOWN, OnStepCommand)
ON_COMMAND_RANGE(ID_ON, ID_OFF, OnOnOffCommand)
ON_COMMAND_RANGE(ID_CELL_WRITE, ID_CELL_REFRESH, OnCellCommand)
ON_COMMAND_RANGE(ID_VALUE_FIRST, ID_VALUE_LAST, OnValueButton)
ON_COMMAND_RANGE(ID_KEYBOARD_KEY_FIRST, ID_KEYBOARD_KEY_LAST, PressKey)
END_MESSAGE_MAP()

CKeyboardWnd::CKeyboardWnd(CProjekt* pProjekt) : CBildView(pProjekt), m_hLayout(GetKeyboardLayout(0)) {}

CKeyboardWnd::CKeyboardWnd(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction)
    : CBildView(pProjekt), m_hLayout(GetKeyboardLayout(0)), m_bCounted(TRUE) {
  // Only the first of several open keyboards clears the flag; a later one must not forget that
  // NumLock was switched on.
  if (s_nOpenKeyboards++ == 0) s_bNumLockSwitched = FALSE;
  if (!IsNumLockOn()) {
    ToggleNumLock();
    s_bNumLockSwitched = TRUE;
  }
  // A failed creation leaves no window, which is how CreateKeyboardScreen notices it; the delete
  // there takes the count back through the destructor.
  if (!CreateBild(pFrame, header, pFunction)) return;
  const auto* pSwitch = dynamic_cast<const CFktBild*>(pFunction);
  const auto* pFilter = pSwitch != nullptr ? dynamic_cast<const QV_CKeyboardFilter*>(pSwitch->GetFilter()) : nullptr;
  // A keyboard for a variable stays in its frame; without one it floats and types into other
  // windows.
  if (pFilter != nullptr && pFilter->m_Variable.GetVariable() != nullptr) return;
  m_bDialogKbd = TRUE;
  FloatFrame();
}

CKeyboardWnd::~CKeyboardWnd() {
  // m_bCounted is tested first, so an uncounted view leaves the count alone. With two keyboards
  // open, closing one takes the count from 2 to 1 and NumLock stays as it is.
  if (m_bCounted && --s_nOpenKeyboards == 0 && s_bNumLockSwitched) {
    // The operator may have switched NumLock off meanwhile; a toggle would then switch it on.
    if (IsNumLockOn()) ToggleNumLock();
    s_bNumLockSwitched = FALSE;
  }
  ReleaseEntryField();
}

CBildView* CreateKeyboardScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  auto* pView = new CKeyboardWnd(pFrame, header, pProjekt, pFunction);
  if (pView->GetSafeHwnd() == nullptr) {
    delete pView;
    return nullptr;
  }
  pView->ShowWindow(SW_SHOW);
  pView->UpdateWindow();
  return pView;
}

// Makes the frame a topmost popup on the desktop. It is not activated, so the focus can stay with
// the window the keys are meant for. SetParent does not change the style bits, hence the separate
// ModifyStyle.
void CKeyboardWnd::FloatFrame() {
  CWnd* pFrame = GetFrameWnd();
  if (pFrame == nullptr || pFrame->GetSafeHwnd() == nullptr) return;
  pFrame->SetParent(nullptr);
  pFrame->ModifyStyle(WS_CHILD, WS_POPUP);
  ::SetWindowPos(pFrame->GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

CVariableRT* CKeyboardWnd::FilterVariable() const {
  return dynamic_cast<CVariableRT*>(m_Filter.m_Variable.GetVariable());
}

CWnd* CKeyboardWnd::CreateElementWnd(DWORD, CEleObj* pElement, const CRect&) {
  auto* pWindow = dynamic_cast<CEleFenst*>(pElement);
  if (pWindow != nullptr && pWindow->GetId() == KEYBOARD_ENTRY_ID) pWindow->m_dwWindowStyle |= KEYBOARD_ENTRY_OPTION;
  return nullptr;
}

BOOL CKeyboardWnd::GetBildFkt(CFktBase* pFunction) {
  if (!CBildView::GetBildFkt(pFunction)) return FALSE;
  auto* pSwitch = dynamic_cast<CFktBild*>(pFunction);
  if (pSwitch == nullptr || !pSwitch->CreateFilter(GetProjekt(), RUNTIME_CLASS(QV_CKeyboardFilter))) return TRUE;
  if (m_pEdit != nullptr && m_pEdit->GetSafeHwnd() != nullptr)
    return m_pEdit->FillFilter(static_cast<QV_CKeyboardFilter*>(pSwitch->GetFilter()));
  return TRUE;
}

// ---- commands ----

BOOL CKeyboardWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A command may close the screen; the window goes only after its handler.
  CBildViewBusyGuard busy(*this);
  return CBildView::OnCommand(wParam, lParam);
}

BOOL CKeyboardWnd::Confirm() {
  if (m_pEdit != nullptr && !m_pEdit->WriteValue()) return FALSE;
  CloseFrame();
  return TRUE;
}

void CKeyboardWnd::OnCancel() {
  if (m_pEdit != nullptr) m_pEdit->Cancel();
  CloseFrame();
}

void CKeyboardWnd::OnStepCommand(UINT nId) { OnStep(nId == ID_STEP_UP ? 1 : -1); }

void CKeyboardWnd::OnStep(int nDelta) {
  if (m_pEdit != nullptr) m_pEdit->Step(nDelta);
}

void CKeyboardWnd::OnOnOffCommand(UINT nId) { OnOnOff(nId == ID_ON); }

// Writes 1 or 0 to the variable directly, not through the entry field, with number and text both
// filled in and limits of 0 and 1. The frame closes whatever the outcome.
void CKeyboardWnd::OnOnOff(BOOL bOn) {
  if (GetProjekt() != nullptr && FilterVariable() != nullptr) {
    CFktSwNeu parameters(m_Filter.m_Variable);
    parameters.SetNumValue(bOn ? 1.0 : 0.0);
    parameters.SetStrValue(bOn ? u"1" : u"0");
    parameters.SetMinimum(0.0);
    parameters.SetMaximum(1.0);
    parameters.SetFlags(FKTSW_DIRECT);
    const std::unique_ptr<CTempLogin> pLogin = CurrentTempLogin(GetProjekt(), CString());
    InputParameterSetValue(GetSafeHwnd(), parameters, 0, 0, 0, pLogin.get(), TRUE);
  }
  CloseFrame();
}

void CKeyboardWnd::OnCellCommand(UINT nId) {
  CRecipeTableWnd* pTable = m_pEdit != nullptr ? m_pEdit->GetTable() : nullptr;
  if (pTable == nullptr) return;
  // The qualified call bypasses the cell field's override and writes the variable; Confirm then
  // runs the override, which writes the cell, and closes. So 10012 writes variable and cell, 10013
  // also refreshes the table window, and 10014 leaves the variable alone but still writes the cell
  // and refreshes. pTable is a local because the field may be gone after Confirm.
  if (nId != ID_CELL_REFRESH && !m_pEdit->CKeyboardVarEdit::WriteValue()) return;
  if (!Confirm()) return;
  if (nId != ID_CELL_WRITE) pTable->RefreshRecipeWindow();
}

void CKeyboardWnd::OnValueButton(UINT nId) {
  CVariableRT* pVariable = FilterVariable();
  const CReaZustand* pState = ValueState(pVariable, nId);
  // A state is found only for a variable that is not null, so pVariable needs no test of its own.
  // The button just fills the field; the value is written on Confirm.
  if (pState == nullptr || m_pEdit == nullptr || m_pEdit->GetSafeHwnd() == nullptr) return;
  WORD wFormat = 0;
  m_Filter.GetNumberFormat(&wFormat);
  m_pEdit->SetWindowText(pVariable->IsStringValue() ? pState->m_strReaStringValue
                                                    : FormatValue(*pVariable, pState->m_dReaAlarm, wFormat));
}

// ---- the filter ----

void CKeyboardWnd::ReleaseEntryField() {
  // The box's window belongs to the screen, and deleting a CWnd that is still attached would
  // destroy that window, so it is detached first.
  if (m_pEdit != nullptr && m_pEdit->GetSafeHwnd() != nullptr) m_pEdit->UnsubclassWindow();
  m_pEdit.reset();
}

LRESULT CKeyboardWnd::OnSetFilter(WPARAM, LPARAM lParam) {
  auto* pFilter = dynamic_cast<QV_CKeyboardFilter*>(reinterpret_cast<CObject*>(lParam));
  if (pFilter == nullptr) return 0;
  // FilterVariable reads m_Filter, so the copy has to be in place before ShowValueButtons.
  m_Filter.Assign(pFilter);
  ReleaseEntryField();
  if (pFilter->m_pTable != nullptr)
    m_pEdit = std::make_unique<CKeyboardCellEdit>(GetProjekt());
  else
    m_pEdit = std::make_unique<CKeyboardVarEdit>(GetProjekt());
  // Without an entry box the field has no window: ApplyFilter then returns FALSE, and Confirm just
  // closes.
  if (CWnd* pBox = GetDlgItem(KEYBOARD_ENTRY_ID)) m_pEdit->SubclassWindow(pBox->GetSafeHwnd());
  ApplyFilter(pFilter);
  ShowValueButtons();
  return 0;
}

BOOL CKeyboardWnd::ApplyFilter(QV_CKeyboardFilter* pFilter) {
  if (pFilter == nullptr || m_pEdit == nullptr || m_pEdit->GetSafeHwnd() == nullptr) return FALSE;
  WORD wFormat = 0;
  pFilter->GetNumberFormat(&wFormat);
  // Must come before BindNumeric, which formats the published limits with it.
  m_pEdit->SetNumberFormat(wFormat);
  m_pEdit->SetKbdStyle(m_pEdit->GetStoredKbdStyle() | KBD_STYLE_NO_KEYTOOL);
  if (pFilter->m_pTable != nullptr) {
    m_pEdit->SetTable(pFilter->m_pTable);
    m_pEdit->SetCell(pFilter->m_nRow, pFilter->m_nColumn);
  }
  auto* pVariable = dynamic_cast<CVariableRT*>(pFilter->m_Variable.GetVariable());
  if (pVariable == nullptr) {
    m_pEdit->ResetSystemValues(dynamic_cast<CProjektRT*>(pFilter->GetProjekt()));
    m_pEdit->SetWindowText(pFilter->m_strText);
  } else if (pVariable->IsStringValue()) {
    m_pEdit->BindString(pVariable);
    m_pEdit->SetWindowText(pFilter->m_strText);
  } else {
    m_pEdit->BindNumeric(pVariable, pFilter->m_dMin, pFilter->m_dMax);
    // The text is read as a number and formatted anew, so that it appears in the secondary unit
    // and the chosen format.
    m_pEdit->SetWindowText(FormatValue(*pVariable, QV_strtod(pFilter->m_strText, nullptr), wFormat));
  }
  m_pEdit->SetSel(0, -1);
  m_pEdit->SetFocus();
  return TRUE;
}

void CKeyboardWnd::ShowValueButtons() {
  CVariableRT* pVariable = FilterVariable();
  CBildDoc* pDoc = GetDoc();
  if (pVariable == nullptr || pVariable->GetMatrixState() == nullptr || pDoc == nullptr) return;
  for (UINT nId = ID_VALUE_FIRST; nId <= ID_VALUE_LAST; ++nId) {
    CEleObj* pElement = pDoc->FindElementById(nId);
    if (pElement == nullptr) continue;
    const CReaZustand* pState = ValueState(pVariable, nId);
    if (pState != nullptr) pElement->SetText(pState->GetText());
    // A button whose state is missing or tests something other than equality is hidden.
    pElement->SetVisible(pState != nullptr);
  }
}

// ---- pointer and keyboard state ----

void CKeyboardWnd::OnLButtonDown(UINT nFlags, POINT point) {
  if (GetDoc() == nullptr) return;
  CBildViewBusyGuard busy(*this);
  UnzoomPoint(point);
  GetDoc()->OnLButtonDown(nFlags, point);
}

// A double click is a second press.
void CKeyboardWnd::OnLButtonDblClk(UINT nFlags, POINT point) {
  if (GetDoc() == nullptr) return;
  CBildViewBusyGuard busy(*this);
  UnzoomPoint(point);
  GetDoc()->OnLButtonDown(nFlags, point);
  if (GetDoc() != nullptr) GetDoc()->OnLButtonDown(nFlags, point);
}

LRESULT CKeyboardWnd::OnKeyboardState(WPARAM, LPARAM lParam) {
  // A zero lParam, as NotifyKeyboardState sends it, keeps the layout and only has the keys
  // redrawn.
  if (lParam != 0) m_hLayout = reinterpret_cast<HKL>(lParam);
  if (GetDoc() != nullptr) {
    CRect client;
    GetClientRect(&client);
    GetDoc()->AddUpdateRect(client);
  }
  return 0;
}

LRESULT CKeyboardWnd::OnAnswerOne(WPARAM, LPARAM) { return 1; }

LRESULT CKeyboardWnd::OnAnswerZero(WPARAM, LPARAM) { return 0; }

void CKeyboardWnd::DropRecipeTable(const CRecipeTableWnd* pTable) {
  // The null test matters because a field without a table would otherwise match a null pTable.
  if (pTable == nullptr || m_pEdit == nullptr || m_pEdit->GetTable() != pTable) return;
  // Both pointers are cleared, so a Confirm that comes before the posted close writes nothing to
  // the table.
  m_pEdit->SetTable(nullptr);
  m_Filter.m_pTable = nullptr;
  // The table may go while frames are being closed: this one closes after that.
  if (CWnd* pFrame = GetFrameWnd()) pFrame->PostMessage(WM_CLOSE);
}

void CKeyboardWnd::NotifyKeyboardState() {
  if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_KEYBOARD_STATE, 0, 0);
}

void CKeyboardWnd::PressKey(UINT nId) {
  if (nId < ID_KEYBOARD_KEY_FIRST || nId > ID_KEYBOARD_KEY_LAST) return;
  // The first id is scan code 1, so ID_KEYBOARD_KEY_FIRST + 0x1D gives 0x1E, the A key in TableA.
  const UINT nScan = nId - (ID_KEYBOARD_KEY_FIRST - 1);
  BYTE byKey = 0;
  BOOL bLatched = TRUE;
  switch (nScan) {
    // Left and right Ctrl share one latch, so pressing one cancels the other; the two Shift keys
    // do the same.
    case 0x1D: byKey = VK_LCONTROL; m_bCtrl = !m_bCtrl; break;
    case 0x2A: byKey = VK_LSHIFT; m_bShift = !m_bShift; break;
    case 0x36: byKey = VK_RSHIFT; m_bShift = !m_bShift; break;
    case 0x38: byKey = VK_LMENU; m_bAlt = !m_bAlt; break;
    case 0x3A: byKey = VK_CAPITAL; ToggleCaps(); break;
    case 0x5A: byKey = VK_RMENU; m_bAltGr = !m_bAltGr; break;
    case 0x5E: byKey = VK_RCONTROL; m_bCtrl = !m_bCtrl; break;
    default: {
      bLatched = FALSE;
      switch (nScan) {
        case 0x45: byKey = VK_PAUSE; break;
        case 0x54: byKey = VK_DIVIDE; break;
        case 0x55: byKey = VK_MULTIPLY; break;
        case 0x59: byKey = VK_NUMLOCK; break;
        case 0x5B: case 0x5C: case 0x5D: byKey = static_cast<BYTE>(nScan); break;
        case 0x5F: byKey = VK_RETURN; break;
        default:
          if (nScan >= 0x60 && nScan <= 0x6A) {
            const PadKey& pad = kPadKeys[nScan - 0x60];
            byKey = IsNumLockOn() ? pad.byOn : pad.byOff;
          } else {
            // The low word of the layout handle is the language id that picks the table.
            byKey = ScanCodeToVirtualKey(nScan, LOWORD(reinterpret_cast<std::uintptr_t>(GetKeyboardLayout(0))));
          }
          break;
      }
    }
  }
  BOOL bCleared = FALSE;
  if (!IsModifier(byKey)) {
    // Caps inverts Shift: with both on, the key goes out without Shift. The comparison needs both
    // sides to be 0 or 1, which the toggling with ! and the && in GetCaps provide.
    const BOOL bShift = m_bShift != GetCaps();
    // Windows treats AltGr as Ctrl plus Alt.
    const BOOL bCtrl = m_bAltGr || m_bCtrl;
    const BOOL bAlt = m_bAltGr || m_bAlt;
    SendKeyWithModifiers(byKey, bShift, bCtrl, bAlt);
    // Read before the latches are dropped, so that a redraw follows when one was on. Caps is no
    // latch and outlasts the key; a plain key with no latch set sends no notice.
    bCleared = m_bShift || m_bCtrl || m_bAlt || m_bAltGr;
    m_bShift = m_bCtrl = m_bAlt = m_bAltGr = FALSE;
  }
  if (bLatched || bCleared) NotifyKeyboardState();
}
