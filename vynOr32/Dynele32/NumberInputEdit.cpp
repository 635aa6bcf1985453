/*
 * Lets the user type a new value for an element's variable in an edit field placed over the view,
 * with a second class for time spans. Prepare checks rights and stores element and rectangle, then
 * Open creates the window and fills in a proposal. Where rights are lacking, a deadline is kept
 * and RetryPendingOpen can open the field later. Enter runs Commit, and a refused entry leaves the
 * field open, while Escape or loss of focus closes it without committing. CTimeInputEdit keeps
 * this sequence but overtypes digits in a fixed pattern, using limits that its Open has stored.
 */
#include "vynor/Dynele32/NumberInputEdit.h"

#include <cmath>

#include "platform/ui.h"
#include "qvtools/QV_ValueText.h"
#include "qvtools/QV_Variant.h"
#include "qvtools/W.h"
#include "vynor/App/Vynor.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Dynele32/EleUhr.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Users/UserRights.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// Numbers of the system values that show the name and limits of the variable being edited; they
// are filled on opening and emptied on loss of focus.
constexpr WORD kSysName = 61;
constexpr WORD kSysMin = 62;
constexpr WORD kSysMax = 63;
constexpr WORD kSysRefused = 64;
// The set-value mode of a typed entry: modify the value.
constexpr WORD kWriteMode = 1;
constexpr UINT kEnter = 13;
constexpr UINT kEscape = 27;
constexpr UINT kBackspace = 8;
constexpr DWORD kKbdStyle = 0x8001;
// A bit's preset that toggles its value.
constexpr double kTogglePreset = 3.0;

// Whole seconds of the tick counter, the time base of m_dwPendingDeadline; compare it only with
// other results of this function.
DWORD NowSeconds() { return GetTickCount() / 1000; }

}  // namespace

// The reflected entries let the edit field itself handle the colour and focus messages that
// Windows sends to its parent.
BEGIN_MESSAGE_MAP(CNumberInputEdit, CValueEditKbd)
ON_WM_CHAR()
ON_WM_CTLCOLOR_REFLECT()
ON_CONTROL_REFLECT_EX(EN_KILLFOCUS, OnKillFocusReflect)
ON_MESSAGE(WM_NUMBER_INPUT_CLOSE, OnCloseRequest)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CNumberInputEdit::CNumberInputEdit(CProjekt* pProjekt) : CValueEditKbd(pProjekt, kKbdStyle) {}

// The window must go first: CtlColor hands out the brush and the control may still use the font.
// Destroying it here also lets OnDestroy run while this class is still intact, so the count of
// open edits is lowered.
CNumberInputEdit::~CNumberInputEdit() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  delete m_pBackBrush;
  delete m_pFont;
}

// Null both without an element and for an element without a variable, so callers test this one
// result.
CVariableRT* CNumberInputEdit::GetVariable() const { return m_pElement != nullptr ? m_pElement->GetVariable(0) : nullptr; }

// TRUE means that Open may follow at once. A failed authorization also returns FALSE but leaves a
// deadline behind, so the element and rectangle are stored before the check for RetryPendingOpen
// to use.
BOOL CNumberInputEdit::Prepare(CEleDyn* pElement, const CRect& rect) {
  m_pElement = pElement;
  m_rect = rect;
  CProjekt* pProjekt = pElement->GetProjekt();
  CString signature;
  pElement->GetSignatureText(signature);
  if (!CUserRights::Get().Authorize(pProjekt, pElement->GetView(), pElement->GetPasswordLevel(),
                                    pElement->IsSignatureRequired(), signature)) {
    // The time allowed for gaining the rights is in seconds, 120 unless the project's profile sets
    // another.
    const int nEditTime = pProjekt != nullptr ? pProjekt->GetProfileInt(u"PASSWORD", u"EDIT_TIME", 120, FALSE) : 120;
    m_dwPendingDeadline = NowSeconds() + static_cast<DWORD>(nEditTime);
    return FALSE;
  }
  CVariableRT* pVariable = GetVariable();
  // A variable that GetInOut rejects cannot be edited, and no deadline is set for it because
  // waiting would not change that.
  if (pVariable != nullptr && !pVariable->GetInOut()) return FALSE;
  SetProjekt(pProjekt);
  return TRUE;
}

void CNumberInputEdit::RetryPendingOpen() {
  // A deadline of 0 means that nothing is pending. Close clears the element, which also stops a
  // later retry.
  if (m_dwPendingDeadline == 0 || m_pElement == nullptr) return;
  if (static_cast<LONG>(NowSeconds() - m_dwPendingDeadline) >= 0) {
    m_dwPendingDeadline = 0;
    return;
  }
  if (!CUserRights::Get().CheckAuthorization(m_pElement->GetProjekt(), m_pElement->GetPasswordLevel(), FALSE)) return;
  // Cleared before Open so that one grant of rights leads to one attempt, even if the window
  // cannot be created.
  m_dwPendingDeadline = 0;
  Open();
}

BOOL CNumberInputEdit::Open() {
  CBildView* pView = m_pElement != nullptr ? m_pElement->GetView() : nullptr;
  if (pView == nullptr || !Create(WS_VISIBLE, m_rect, pView, 0)) return FALSE;
  // Counted only after Create has succeeded, since OnDestroy takes the count back once for each
  // window.
  CVynor::ChangeOpenEditCount(1);
  // The object can be opened again, so the brush of an earlier opening is released before a new
  // one is made.
  delete m_pBackBrush;
  CProjekt* pProjekt = m_pElement->GetProjekt();
  m_backColor = GetRGBValue(pProjekt, EleInputBackColor(*m_pElement));
  m_pBackBrush = new CBrush(m_backColor);
  if (const HFONT hFont = EleInputFont(*m_pElement, m_pFont)) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
  FillProposal();
  // With the whole proposal selected, the first typed character replaces it.
  SetSel(0, -1);
  SetFocus();
  PublishLimits();
  return TRUE;
}

// Gives the limits in the variable's scaled units. Equal minimum and maximum at the link mean that
// it has no limits of its own, and the variable's range applies. The variable must exist; callers
// test for it first.
void CNumberInputEdit::GetInputLimits(double& dMin, double& dMax) const {
  const CDynEleVar* pLink = m_pElement->GetDynEleVar(0);
  const CVariableRT* pVariable = GetVariable();
  if (pLink != nullptr && pLink->GetMinimum() != pLink->GetMaximum()) {
    // The link stores its limits raw, while GetRangeMin and GetRangeMax are already scaled, so
    // only this branch converts.
    dMin = pVariable->RawToValue(pLink->GetMinimum());
    dMax = pVariable->RawToValue(pLink->GetMaximum());
  } else {
    dMin = pVariable->GetRangeMin();
    dMax = pVariable->GetRangeMax();
  }
}

// Turns a scaled value into what the user sees: the secondary unit, or the share of the range.
// With a range of 0 to 400, 100 shows as 25 percent; an empty range shows 0 instead of dividing by
// zero. Commit does the reverse.
double CNumberInputEdit::ToShown(double dValue) const {
  const CVariableRT* pVariable = GetVariable();
  if (!m_pElement->IsPercentDisplay()) return pVariable->ToSecondaryUnit(dValue);
  const double dSpan = pVariable->GetRangeMax() - pVariable->GetRangeMin();
  return dSpan != 0.0 ? (dValue - pVariable->GetRangeMin()) / dSpan * 100.0 : 0.0;
}

// Chooses the text offered on opening. Normally it is the link's preset; in step mode a number is
// offered as the result of StepSetValue and a bit as its present value.
void CNumberInputEdit::FillProposal() {
  CVariableRT* pVariable = GetVariable();
  const CDynEleVar* pLink = m_pElement != nullptr ? m_pElement->GetDynEleVar(0) : nullptr;
  if (pVariable == nullptr || pLink == nullptr) return;
  const BOOL bStep = (m_pElement->m_byCommandMode & 0x04) != 0;
  const double dCurrent = pVariable->GetStoredValue().COleVariantToDouble(0);
  double dRaw = pLink->GetValue();
  if (!pVariable->IsBit()) {
    if (bStep) {
      double dMin = 0.0, dMax = 0.0;
      GetInputLimits(dMin, dMax);
      dRaw = StepSetValue(*pVariable, dCurrent, pLink->GetValue(), dMin, dMax);
    }
  } else if (bStep) {
    dRaw = dCurrent;
  } else if (pLink->GetValue() == kTogglePreset) {
    // A toggling bit is offered inverted: a stored 0 proposes 1, and anything else proposes 0.
    dRaw = dCurrent == 0.0 ? 1.0 : 0.0;
  }
  CString text;
  ValueToString(ToShown(pVariable->RawToValue(dRaw)), pVariable->GetDataType(), m_wNumberFormat, text, FALSE, false,
                pVariable->GetDecimals());
  SetWindowText(text);
}

// Writes one system value, and quietly does nothing unless the variable belongs to a running
// project that has its system maths.
void CNumberInputEdit::SetSystemText(WORD wNumber, const CString& text) {
  CVariableRT* pVariable = GetVariable();
  auto* pProjekt = pVariable != nullptr ? dynamic_cast<CProjektRT*>(pVariable->GetProjekt()) : nullptr;
  if (pProjekt == nullptr || pProjekt->GetSysMath() == nullptr) return;
  const QV_CVariant value(text);
  pProjekt->SystemWertSetzen(wNumber, value);
}

void CNumberInputEdit::PublishLimits() {
  CVariableRT* pVariable = GetVariable();
  if (pVariable == nullptr) return;
  double dMin = 0.0, dMax = 0.0;
  GetInputLimits(dMin, dMax);
  // Limits pass through ToShown like the proposal, so the user reads them in the same unit that
  // has to be typed.
  const auto format = [&](double dValue) {
    CString text;
    ValueToString(ToShown(dValue), pVariable->GetDataType(), m_wNumberFormat, text, TRUE, false,
                  pVariable->GetDecimals());
    return text;
  };
  SetSystemText(kSysName, pVariable->GetName());
  SetSystemText(kSysMin, format(dMin));
  SetSystemText(kSysMax, format(dMax));
}

// Returns FALSE for any entry that is not accepted, and the caller then keeps the field open.
// Nothing is logged before all checks have passed.
BOOL CNumberInputEdit::Commit() {
  CVariableRT* pVariable = GetVariable();
  if (pVariable == nullptr) return FALSE;
  CString text;
  GetWindowText(text);
  double dMin = 0.0, dMax = 0.0;
  GetInputLimits(dMin, dMax);
  const double dRangeMin = pVariable->GetRangeMin(), dRangeMax = pVariable->GetRangeMax();
  const BOOL bPercent = m_pElement->IsPercentDisplay();
  // In percent mode the limits are brought to the typed unit rather than the entry to theirs. With
  // a range of 0 to 200 and limits of 50 to 150, entries from 25 to 75 are accepted, and 60 later
  // becomes 120.
  if (bPercent) {
    const double dSpan = dRangeMax - dRangeMin;
    dMin = dSpan != 0.0 ? (dMin - dRangeMin) / dSpan * 100.0 : 0.0;
    dMax = dSpan != 0.0 ? (dMax - dRangeMin) / dSpan * 100.0 : 0.0;
  }
  double dValue = 0.0;
  // The finite check matters because a NaN would not compare as less or greater and could slip
  // past the limits.
  if (!StringToValue(&dValue, pVariable->GetDataType(), m_wNumberFormat, text) || !std::isfinite(dValue)) return FALSE;
  // Outside percent mode the limits are in the primary unit, so the entry has to be converted
  // before it is compared.
  if (!bPercent) dValue = pVariable->FromSecondaryUnit(dValue);
  if (IsDblLess(dValue, dMin) || IsDblGreater(dValue, dMax)) return FALSE;
  double dPrevious = 0.0;
  if (pVariable->GetSV_Act()) pVariable->GetScaledValue(dPrevious, 0);
  // Only now does a percent entry become a scaled value; doing this before the comparison would
  // test it against percent limits.
  if (bPercent) dValue = (dRangeMax - dRangeMin) * dValue / 100.0 + dRangeMin;
  // A result of 0 counts as a refusal and skips the log entry. The value is handed over raw,
  // whereas the log below takes scaled values.
  if (CheckVerriegelung(kWriteMode, pVariable, pVariable->ValueToRaw(dValue), u"") == 0) return FALSE;
  LogSetValueChange(pVariable, dPrevious, dValue, FALSE, nullptr, kWriteMode, FALSE);
  return TRUE;
}

// Filters single characters only, so a text such as "1-2" can still be typed and is left to
// StringToValue in Commit. Formats 1, 2 and 3 take hexadecimal, binary and octal digits, and
// others take decimal characters.
BOOL CNumberInputEdit::IsFormatChar(WORD wFormat, UINT nChar) {
  if (nChar == kBackspace) return TRUE;
  const bool bDigit = nChar >= u'0' && nChar <= u'9';
  switch (wFormat) {
    case 1:
      return bDigit || (nChar >= u'A' && nChar <= u'F') || (nChar >= u'a' && nChar <= u'f');
    case 2:
      return nChar == u'0' || nChar == u'1';
    case 3:
      return nChar >= u'0' && nChar <= u'7';
    default:
      return bDigit || nChar == u'.' || nChar == u',' || nChar == u'-';
  }
}

void CNumberInputEdit::Refuse() {
  MessageBeep(MB_ICONEXCLAMATION);
  CVariableRT* pVariable = GetVariable();
  auto* pProjekt = pVariable != nullptr ? dynamic_cast<CProjektRT*>(pVariable->GetProjekt()) : nullptr;
  if (pProjekt != nullptr && pProjekt->GetSysMath() != nullptr) {
    // The system value goes to 1 and straight back to 0, so it is a pulse for each refusal and not
    // a lasting state.
    pProjekt->SystemWertSetzen(kSysRefused, 1);
    pProjekt->SystemWertSetzen(kSysRefused, 0);
  }
  SetSel(0, -1);
}

// Also drops the element, unlike OnCloseRequest, so Prepare must run before the field can open
// again.
void CNumberInputEdit::Close() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  m_pElement = nullptr;
}

// Enter and Escape are used up here and do not reach the edit control. Default passes an accepted
// character on with the original message.
void CNumberInputEdit::OnChar(UINT nChar, UINT, UINT) {
  if (nChar == kEscape) {
    Close();
  } else if (nChar == kEnter) {
    if (Commit()) {
      Close();
    } else {
      Refuse();
    }
  } else if (!IsFormatChar(m_wNumberFormat, nChar)) {
    MessageBeep(MB_ICONHAND);
  } else {
    Default();
  }
}

HBRUSH CNumberInputEdit::CtlColor(CDC* pDC, UINT) {
  // Create can already ask for colours before Open has made the brush; null leaves the answer to
  // the parent.
  if (m_pBackBrush == nullptr) return nullptr;
  COLORREF text = m_pElement != nullptr ? m_pElement->GetForeColor() : 0;
  CVariableRT* pVariable = GetVariable();
  auto* pProjekt = pVariable != nullptr ? dynamic_cast<CProjektRT*>(pVariable->GetProjekt()) : nullptr;
  if (pProjekt != nullptr)
    text = static_cast<COLORREF>(pProjekt->GetVarStateLook(static_cast<LONG>(text), pVariable, nullptr, nullptr, nullptr, nullptr));
  pDC->SetTextColor(GetRGBValue(m_pElement != nullptr ? m_pElement->GetProjekt() : nullptr, text));
  // The text background has to match the brush, or the characters would stand on patches of
  // another colour.
  pDC->SetBkColor(m_backColor);
  return static_cast<HBRUSH>(m_pBackBrush->GetSafeHandle());
}

BOOL CNumberInputEdit::OnKillFocusReflect() {
  for (WORD wNumber : {kSysName, kSysMin, kSysMax}) SetSystemText(wNumber, CString());
  // The window is still handling its focus message, so its destruction is posted instead of done
  // here.
  PostMessage(WM_NUMBER_INPUT_CLOSE, 0, 0);
  CEditKbd::OnKillFocus();
  // FALSE lets the parent receive the notification as well.
  return FALSE;
}

LRESULT CNumberInputEdit::OnCloseRequest(WPARAM, LPARAM) {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  return 0;
}

void CNumberInputEdit::OnDestroy() {
  CValueEditKbd::OnDestroy();
  CVynor::ChangeOpenEditCount(-1);
}

// ---- CTimeInputEdit ----

namespace {

constexpr UINT kTab = 9;
constexpr UINT kDelete = 0x2E;

bool IsDigitChar(TCHAR ch) { return ch >= u'0' && ch <= u'9'; }
bool IsSeparatorChar(TCHAR ch) { return !IsDigitChar(ch) && ch != u'-'; }

}  // namespace

BEGIN_MESSAGE_MAP(CTimeInputEdit, CNumberInputEdit)
ON_WM_CHAR()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CEleUhr* CTimeInputEdit::GetClock() const { return dynamic_cast<CEleUhr*>(m_pElement); }

// The base class opens the window with its own proposal, which is then replaced by the clock's
// format. Without a variable or a clock element that first proposal stays.
BOOL CTimeInputEdit::Open() {
  if (!CNumberInputEdit::Open()) return FALSE;
  CVariableRT* pVariable = GetVariable();
  CEleUhr* pClock = GetClock();
  if (pVariable == nullptr || pClock == nullptr) return TRUE;
  // Kept in members because Commit checks against them and OnChar reads the lower one to decide
  // whether a minus sign is allowed.
  GetInputLimits(m_dMin, m_dMax);
  double dStart = 0.0;
  pVariable->GetScaledValue(dStart, 0);
  // Without a fallback value of the variable the lower limit stands in for a value outside.
  if (IsDblLess(dStart, m_dMin) || IsDblGreater(dStart, m_dMax)) dStart = m_dMin;
  SetWindowText(pClock->FormatTimeSpan(EleToDword(dStart), pVariable));
  // Typing overwrites from the start of the selection, so the first digit is marked as the next to
  // be replaced.
  SetSel(0, 1);
  SetFocus();
  SetSystemText(62, pClock->FormatTimeSpan(EleToDword(m_dMin), pVariable));
  SetSystemText(63, pClock->FormatTimeSpan(EleToDword(m_dMax), pVariable));
  return TRUE;
}

// Reads the fields in order from the largest part shown, and fields missing at the end stay 0.
// With hours, minutes and seconds shown, "1:30:15" gives 3600 + 1800 + 15 = 5415 seconds.
BOOL CTimeInputEdit::ParseTimeSpan(const CString& text, WORD wParts, double& dSeconds) {
  CString rest = text;
  const bool bNegative = !rest.IsEmpty() && rest[0] == u'-';
  if (bNegative) rest = rest.Mid(1);
  // Days, hours, minutes, seconds from the largest part shown.
  constexpr WORD kBits[4] = {ELEUHR_DAYS, ELEUHR_HOURS, ELEUHR_MINUTES, ELEUHR_SECONDS};
  int nFirst = 3;
  for (int i = 0; i < 4; ++i)
    if ((wParts & kBits[i]) != 0) {
      nFirst = i;
      break;
    }
  ULONGLONG fields[4] = {0, 0, 0, 0};
  int nPos = 0;
  for (int i = nFirst; i < 4 && nPos < rest.GetLength(); ++i) {
    // Capping each field at 32 bits keeps the multiplications below within 64 bits, however many
    // digits are typed.
    while (nPos < rest.GetLength() && IsDigitChar(rest[nPos]))
      fields[i] = std::min<ULONGLONG>(fields[i] * 10 + static_cast<ULONGLONG>(rest[nPos++] - u'0'), 0xFFFFFFFFull);
    ++nPos;  // the separator
  }
  // A field is bounded only if the next larger part is shown. With minutes as the largest part,
  // "90:00" is valid and gives 5400, but with hours shown 90 minutes are refused.
  if (((wParts & ELEUHR_MINUTES) != 0 && fields[3] >= 60) || ((wParts & ELEUHR_HOURS) != 0 && fields[2] >= 60) ||
      ((wParts & ELEUHR_DAYS) != 0 && fields[1] >= 24))
    return FALSE;
  dSeconds = static_cast<double>(fields[0] * 86400 + fields[1] * 3600 + fields[2] * 60 + fields[3]);
  if (bNegative) dSeconds = -dSeconds;
  return TRUE;
}

BOOL CTimeInputEdit::Commit() {
  CVariableRT* pVariable = GetVariable();
  CEleUhr* pClock = GetClock();
  CString text;
  GetWindowText(text);
  double dSeconds = 0.0;
  if (pVariable == nullptr || pClock == nullptr || !ParseTimeSpan(text, pClock->m_wParts, dSeconds)) return FALSE;
  if (IsDblLess(dSeconds, m_dMin) || IsDblGreater(dSeconds, m_dMax)) return FALSE;
  double dPrevious = 0.0;
  if (pVariable->GetSV_Act()) pVariable->GetScaledValue(dPrevious, 0);
  if (CheckVerriegelung(kWriteMode, pVariable, pVariable->ValueToRaw(dSeconds), u"") == 0) return FALSE;
  LogSetValueChange(pVariable, dPrevious, dSeconds, FALSE, nullptr, kWriteMode, FALSE);
  return TRUE;
}

// Start of the selection, so a marked digit counts as the one at the caret.
int CTimeInputEdit::Caret() {
  int nStart = 0, nEnd = 0;
  GetSel(nStart, nEnd);
  return nStart;
}

void CTimeInputEdit::Replace(const CString& text, int nCaret) {
  SetWindowText(text);
  SetSel(nCaret, nCaret);
}

void CTimeInputEdit::OnChar(UINT nChar, UINT, UINT) {
  if (nChar == kEscape) {
    Close();
    return;
  }
  if (nChar == kEnter) {
    if (Commit()) {
      Close();
    } else {
      Refuse();
    }
    return;
  }
  CString text;
  GetWindowText(text);
  int nCaret = Caret();
  const int nLength = text.GetLength();
  if (nChar == kTab) {
    if ((GetKeyState(VK_SHIFT) & 0x8000) == 0) {
      // Tab goes to the field after the next separator. In "12:34:56" it moves the caret from 0 to
      // 3; after the last separator it stays.
      for (int i = nCaret; i < nLength; ++i)
        if (IsSeparatorChar(text[i])) return Replace(text, i + 1);
    } else {
      // Shift+Tab assumes two digits before the separator: from 6 in "12:34:56" the separator at 5
      // leads to 3.
      for (int i = nCaret - 1; i >= 0; --i)
        if (IsSeparatorChar(text[i])) return Replace(text, std::max(0, i - 2));
    }
    return;
  }
  if (nChar == kBackspace) {
    if (nCaret == 0) {
      MessageBeep(MB_ICONHAND);
      return;
    }
    --nCaret;
    // Steps over a separator so that the digit before it is cleared. In "12:34" with the caret at
    // 3 this gives "10:34" with the caret at 1.
    if (nCaret > 0 && IsSeparatorChar(text[nCaret])) --nCaret;
    if (nCaret == 0 && text[0] == u'-') {
      text = text.Mid(1);
    } else {
      // Digits are set to 0 rather than removed, which keeps the field widths that the caret moves
      // rely on.
      text.SetAt(nCaret, u'0');
    }
    return Replace(text, nCaret);
  }
  if (nChar == u'-' && nCaret == 0) {
    // The sign is the one character that may be inserted, and only if the lower limit is negative
    // and no sign is there yet.
    if (m_dMin < 0.0 && (text.IsEmpty() || text[0] != u'-')) Replace(u"-" + text, 1);
    return;
  }
  if (nChar == u' ') nChar = u'0';
  if (!IsDigitChar(static_cast<TCHAR>(nChar)) || nCaret >= nLength) {
    MessageBeep(MB_ICONHAND);
    return;
  }
  // Jumps over a separator or the sign, so the typed digit lands on the next digit and the pattern
  // is kept.
  if (!IsDigitChar(text[nCaret])) ++nCaret;
  if (nCaret >= nLength) return;
  text.SetAt(nCaret, static_cast<TCHAR>(nChar));
  Replace(text, nCaret + 1);
}

// Delete is handled here because the control would remove the character; other keys keep their
// normal effect.
void CTimeInputEdit::OnKeyDown(UINT nChar, UINT, UINT) {
  if (nChar != kDelete) {
    Default();
    return;
  }
  CString text;
  GetWindowText(text);
  int nCaret = Caret();
  if (nCaret >= text.GetLength()) {
    MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  if (nCaret == 0 && text[0] == u'-') return Replace(text.Mid(1), 0);
  // As with typing, a separator is passed over: in "12:34" with the caret at 2, Delete gives
  // "12:04" and the caret moves to 4.
  if (IsSeparatorChar(text[nCaret])) ++nCaret;
  if (nCaret >= text.GetLength()) return;
  text.SetAt(nCaret, u'0');
  Replace(text, nCaret + 1);
}
