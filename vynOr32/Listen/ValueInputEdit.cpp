/*
 * Runs the edit box laid over a screen element for typing a set value. Prepare binds the element
 * and checks the rights, Open creates the window from what Prepare stored, and OnChar turns Enter
 * into a write and Escape into a close. If Prepare is refused for lack of rights, it leaves a
 * deadline in m_dwEndTime, and CheckEditTime can open the box later within that time. While the
 * box has the focus, the variable's name stands in a system variable; losing the focus clears it
 * and closes the box by a posted message.
 */
#include "vynor/Listen/ValueInputEdit.h"

#include "platform/ui.h"
#include "qvtools/QV_NumberParse.h"
#include "qvtools/QV_Variant.h"
#include "qvtools/W.h"
#include "vynor/App/Vynor.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Dynele32/EleText.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Users/UserRights.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/InterlockSwitch.h"

namespace {

constexpr DWORD kKbdStyle = 32768;
constexpr WORD kSysName = 61;
constexpr WORD kSysRefused = 64;
// The interlocking action of a typed set value: modify the value.
constexpr WORD kWriteMode = 1;
constexpr UINT kEnter = 13;
constexpr UINT kEscape = 27;
constexpr UINT kBackspace = 8;
// The element's option: the edit starts with the variable's value instead of the element's text.
constexpr BYTE kShowValueOption = 0x04;

DWORD NowSeconds() { return static_cast<DWORD>(CTime::GetCurrentTime().GetTime()); }

// Null also stands for a project that is no runtime project or has no system maths, so callers
// need just one check before they set system variables.
CProjektRT* SystemProject(CVariableRT* pVariable) {
  auto* pProjekt = pVariable != nullptr ? dynamic_cast<CProjektRT*>(pVariable->GetProjekt()) : nullptr;
  return pProjekt != nullptr && pProjekt->GetSysMath() != nullptr ? pProjekt : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CValueInputEdit, CValueEditKbd)
ON_WM_CHAR()
ON_WM_CTLCOLOR_REFLECT()
ON_CONTROL_REFLECT_EX(EN_KILLFOCUS, OnEditKillFocus)
ON_MESSAGE(WM_VALUE_INPUT_CLOSE, OnCloseRequest)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CValueInputEdit::CValueInputEdit(CProjekt* pProjekt, WORD wMaxLength)
    : CValueEditKbd(pProjekt, kKbdStyle), m_wMaxLength(wMaxLength) {}

CValueInputEdit::~CValueInputEdit() {
  // The window must go while the object is still a CValueInputEdit: OnDestroy then runs and lowers
  // the count of open edits. The font is deleted after the window that uses it.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  delete m_pZoomedFont;
}

CVariableRT* CValueInputEdit::GetVariable() const {
  return m_pElement != nullptr ? m_pElement->GetVariable(0) : nullptr;
}

BOOL CValueInputEdit::Prepare(CEleDyn* pElement, const CRect& place) {
  // Element, place and colour are stored before the rights check, because a refused call may still
  // lead to Open through CheckEditTime.
  m_pElement = pElement;
  m_place = place;
  m_backColor = static_cast<LONG>(EleInputBackColor(*pElement));
  CProjekt* pProjekt = pElement->GetProjekt();
  CString signature;
  pElement->GetSignatureText(signature);
  if (!CUserRights::Get().Authorize(pProjekt, pElement->GetView(), pElement->GetPasswordLevel(),
                                    pElement->IsSignatureRequired(), signature)) {
    const int nEditTime = pProjekt != nullptr ? pProjekt->GetProfileInt(u"PASSWORD", u"EDIT_TIME", 120, FALSE) : 120;
    // With the default of 120, a refusal at second 1000 gives the deadline 1120. CheckEditTime
    // opens the box if the rights are there before that second.
    m_dwEndTime = NowSeconds() + static_cast<DWORD>(nEditTime);
    return FALSE;
  }
  CVariableRT* pVariable = GetVariable();
  if (pVariable == nullptr || !pVariable->GetInOut()) return FALSE;
  SetProjekt(pProjekt);
  return TRUE;
}

BOOL CValueInputEdit::Open() {
  CBildView* pView = m_pElement != nullptr ? m_pElement->GetView() : nullptr;
  if (pView == nullptr || !Create(WS_VISIBLE | ES_AUTOHSCROLL, m_place, pView, 0)) return FALSE;
  // Counted only once the window exists; OnDestroy takes it back.
  CVynor::ChangeOpenEditCount(1);
  m_pBackBrush = std::make_unique<CBrush>(GetRGBValue(m_pElement->GetProjekt(), static_cast<DWORD>(m_backColor)));
  if (const HFONT hFont = EleInputFont(*m_pElement, m_pZoomedFont))
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
  SetLimitText(m_wMaxLength);
  ShowValue();
  SetSel(0, -1);
  SetFocus();
  MirrorInput();
  return TRUE;
}

void CValueInputEdit::CheckEditTime() {
  if (m_dwEndTime == 0) return;
  if (m_dwEndTime <= NowSeconds()) {
    m_dwEndTime = 0;
    return;
  }
  // Without authorization the deadline stays set, so the next call asks again until the time is
  // up.
  if (m_pElement == nullptr ||
      !CUserRights::Get().CheckAuthorization(m_pElement->GetProjekt(), m_pElement->GetPasswordLevel(), FALSE))
    return;
  Open();
  m_dwEndTime = 0;
}

// TRUE means that the box may close, not that a value was written: without a variable, or with the
// interlock switch at 0, nothing is written and the result is still TRUE.
BOOL CValueInputEdit::WriteValue() {
  CVariableRT* pVariable = GetVariable();
  if (pVariable == nullptr || GetInterlockSwitch() == 0) return TRUE;
  CString text;
  GetWindowText(text);
  // Fetched before CheckInterlocking, so that the log gets the text from before that call; it
  // stays empty if GetSV_Act is false.
  CString previous;
  if (pVariable->GetSV_Act()) pVariable->GetValueText(previous, 0);
  const double dValue = QV_strtod(text, nullptr);
  if (CheckInterlocking(kWriteMode, pVariable, dValue, text) == 0) return FALSE;
  LogSetValueTextChange(pVariable, previous, text, FALSE, nullptr, kWriteMode, FALSE);
  return TRUE;
}

void CValueInputEdit::ShowValue() {
  if (m_pElement == nullptr) return;
  CString text;
  if (const auto* pText = dynamic_cast<const CEleText*>(m_pElement)) {
    text = pText->m_strText;
  } else {
    m_pElement->GetText(text);
  }
  CVariableRT* pVariable = GetVariable();
  if ((m_pElement->m_byCommandMode & kShowValueOption) != 0 && pVariable != nullptr) pVariable->GetValueText(text, 0);
  if (text.IsEmpty()) return;
  // The limit set by SetLimitText holds for typing only, not for SetWindowText, so the text is cut
  // here.
  SetWindowText(text.Left(m_wMaxLength));
}

void CValueInputEdit::SetSystemText(WORD wNumber, const CString& text) {
  if (CProjektRT* pProjekt = SystemProject(GetVariable())) pProjekt->SystemWertSetzen(wNumber, QV_CVariant(text));
}

void CValueInputEdit::MirrorInput() {
  if (CVariableRT* pVariable = GetVariable()) SetSystemText(kSysName, pVariable->GetName());
}

void CValueInputEdit::Close() {
  // The element is released after the window, so a focus loss during the destruction still finds
  // the variable.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  m_pElement = nullptr;
}

void CValueInputEdit::OnChar(UINT nChar, UINT, UINT) {
  if (nChar == kEnter) {
    if (WriteValue()) {
      Close();
      return;
    }
    MessageBeep(MB_ICONEXCLAMATION);
    if (CProjektRT* pProjekt = SystemProject(GetVariable())) {
      // Setting 1 and then 0 makes a pulse, so the next refusal is a change again.
      pProjekt->SystemWertSetzen(kSysRefused, 1);
      pProjekt->SystemWertSetzen(kSysRefused, 0);
    }
    SetSel(0, -1);
  } else if (nChar == kEscape) {
    Close();
  } else if (nChar == kBackspace || nChar >= 32) {
    // Other control characters are refused with a beep: Ctrl+C, for example, arrives as 3.
    Default();
  } else {
    MessageBeep(MB_ICONHAND);
  }
}

HBRUSH CValueInputEdit::CtlColor(CDC* pDC, UINT) {
  if (m_pBackBrush == nullptr || m_pElement == nullptr) return nullptr;
  CProjekt* pProjekt = m_pElement->GetProjekt();
  LONG text = static_cast<LONG>(m_pElement->GetForeColor());
  if (auto* pProjektRT = dynamic_cast<CProjektRT*>(pProjekt))
    text = pProjektRT->GetVarStateLook(text, GetVariable(), nullptr, nullptr, nullptr, nullptr);
  pDC->SetTextColor(GetRGBValue(pProjekt, static_cast<DWORD>(text)));
  pDC->SetBkColor(GetRGBValue(pProjekt, static_cast<DWORD>(m_backColor)));
  return static_cast<HBRUSH>(m_pBackBrush->GetSafeHandle());
}

BOOL CValueInputEdit::OnEditKillFocus() {
  SetSystemText(kSysName, CString());
  // Posted, not done here, because the control is still handling its loss of focus and must not be
  // destroyed inside that call.
  PostMessage(WM_VALUE_INPUT_CLOSE, 0, 0);
  CEditKbd::OnKillFocus();
  return FALSE;
}

LRESULT CValueInputEdit::OnCloseRequest(WPARAM, LPARAM) {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  return 0;
}

void CValueInputEdit::OnDestroy() {
  CValueEditKbd::OnDestroy();
  CVynor::ChangeOpenEditCount(-1);
}

// An empty list gives TRUE, and links without a variable are skipped; a single stored time of 0
// gives FALSE.
BOOL AllVariablesHaveTime(CDynEleVarArray& links) {
  for (INT_PTR i = 0; i < links.GetSize(); ++i) {
    const auto* pLink = dynamic_cast<const CDynEleVar*>(links.GetAt(i));
    CVariableRT* pVariable = pLink != nullptr ? pLink->GetVariableRT() : nullptr;
    if (pVariable != nullptr && pVariable->GetStoredValue().GetTimeSek() == 0) return FALSE;
  }
  return TRUE;
}
