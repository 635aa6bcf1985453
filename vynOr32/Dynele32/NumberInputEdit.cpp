#include "vynor/Dynele32/NumberInputEdit.h"

#include <cmath>

#include "platform/ui.h"
#include "qvtools/QV_ValueText.h"
#include "qvtools/QV_Variant.h"
#include "qvtools/W.h"
#include "vynor/App/Schrift.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Users/UserRights.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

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
constexpr COLORREF kNoScreenGrey = 0xC0C0C0;
// A bit's preset that toggles its value.
constexpr double kTogglePreset = 3.0;

DWORD NowSeconds() { return GetTickCount() / 1000; }

}  // namespace

BEGIN_MESSAGE_MAP(CNumberInputEdit, CEditKbdSysText)
ON_WM_CHAR()
ON_WM_CTLCOLOR_REFLECT()
ON_CONTROL_REFLECT_EX(EN_KILLFOCUS, OnKillFocusReflect)
ON_MESSAGE(WM_NUMBER_INPUT_CLOSE, OnCloseRequest)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CNumberInputEdit::CNumberInputEdit(CProjekt* pProjekt) : CEditKbdSysText(pProjekt, kKbdStyle) {}

CNumberInputEdit::~CNumberInputEdit() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  delete m_pBackBrush;
  delete m_pFont;
}

CVariableRT* CNumberInputEdit::GetVariable() const { return m_pElement != nullptr ? m_pElement->GetVariable(0) : nullptr; }

BOOL CNumberInputEdit::Prepare(CEleDyn* pElement, const CRect& rect) {
  m_pElement = pElement;
  m_rect = rect;
  CProjekt* pProjekt = pElement->GetProjekt();
  CString signature;
  pElement->GetSignatureText(signature);
  if (!CUserRights::Get().Authorize(pProjekt, pElement->GetView(), pElement->GetPasswordLevel(),
                                    pElement->IsSignatureRequired(), signature)) {
    const int nEditTime = pProjekt != nullptr ? pProjekt->GetProfileInt(u"PASSWORD", u"EDIT_TIME", 120, FALSE) : 120;
    m_dwPendingDeadline = NowSeconds() + static_cast<DWORD>(nEditTime);
    return FALSE;
  }
  CVariableRT* pVariable = GetVariable();
  if (pVariable != nullptr && !pVariable->GetInOut()) return FALSE;
  SetProjekt(pProjekt);
  return TRUE;
}

void CNumberInputEdit::RetryPendingOpen() {
  if (m_dwPendingDeadline == 0 || m_pElement == nullptr) return;
  if (static_cast<LONG>(NowSeconds() - m_dwPendingDeadline) >= 0) {
    m_dwPendingDeadline = 0;
    return;
  }
  if (!CUserRights::Get().CheckAuthorization(m_pElement->GetProjekt(), m_pElement->GetPasswordLevel(), FALSE)) return;
  m_dwPendingDeadline = 0;
  Open();
}

BOOL CNumberInputEdit::Open() {
  CBildView* pView = m_pElement != nullptr ? m_pElement->GetView() : nullptr;
  if (pView == nullptr || !Create(WS_VISIBLE, m_rect, pView, 0)) return FALSE;
  delete m_pBackBrush;
  CProjekt* pProjekt = m_pElement->GetProjekt();
  m_backColor = m_pElement->GetBackColor();
  if ((m_pElement->m_wFlags & ELEDYN_NO_BACKGROUND) != 0) {
    const CBildDoc* pDoc = m_pElement->GetDocument();
    m_backColor = pDoc != nullptr ? pDoc->m_ScreenRecord.backgroundColor : kNoScreenGrey;
  }
  m_backColor = GetRGBValue(pProjekt, m_backColor);
  m_pBackBrush = new CBrush(m_backColor);
  const int nFont = m_pElement->GetFontNumber();
  CSchriften* pFonts = pProjekt != nullptr && nFont != 0 ? pProjekt->GetSchriften() : nullptr;
  const HFONT hFont = pFonts != nullptr ? pFonts->GetFontHandle(static_cast<WORD>(nFont)) : nullptr;
  if (hFont != nullptr) {
    float fX = 1.0f, fY = 1.0f;
    HFONT hShown = hFont;
    if (pView->GetZoom(fX, fY)) {
      LOGFONT log{};
      ::GetObject(hFont, sizeof(LOGFONT), &log);
      log.lfHeight = static_cast<LONG>(log.lfHeight * fY);
      delete m_pFont;
      m_pFont = new CFont;
      if (m_pFont->CreateFontIndirect(&log)) hShown = static_cast<HFONT>(m_pFont->GetSafeHandle());
    }
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hShown), TRUE);
  }
  FillProposal();
  SetSel(0, -1);
  SetFocus();
  PublishLimits();
  return TRUE;
}

void CNumberInputEdit::GetInputLimits(double& dMin, double& dMax) const {
  const CDynEleVar* pLink = m_pElement->GetDynEleVar(0);
  const CVariableRT* pVariable = GetVariable();
  if (pLink != nullptr && pLink->GetMinimum() != pLink->GetMaximum()) {
    dMin = pVariable->RawToValue(pLink->GetMinimum());
    dMax = pVariable->RawToValue(pLink->GetMaximum());
  } else {
    dMin = pVariable->GetRangeMin();
    dMax = pVariable->GetRangeMax();
  }
}

double CNumberInputEdit::ToShown(double dValue) const {
  const CVariableRT* pVariable = GetVariable();
  if (!m_pElement->IsPercentDisplay()) return pVariable->ToSecondaryUnit(dValue);
  const double dSpan = pVariable->GetRangeMax() - pVariable->GetRangeMin();
  return dSpan != 0.0 ? (dValue - pVariable->GetRangeMin()) / dSpan * 100.0 : 0.0;
}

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
    dRaw = dCurrent == 0.0 ? 1.0 : 0.0;
  }
  CString text;
  ValueToString(ToShown(pVariable->RawToValue(dRaw)), pVariable->GetDataType(), m_wNumberFormat, text, FALSE, false,
                pVariable->GetDecimals());
  SetWindowText(text);
}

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

BOOL CNumberInputEdit::Commit() {
  CVariableRT* pVariable = GetVariable();
  if (pVariable == nullptr) return FALSE;
  CString text;
  GetWindowText(text);
  double dMin = 0.0, dMax = 0.0;
  GetInputLimits(dMin, dMax);
  const double dRangeMin = pVariable->GetRangeMin(), dRangeMax = pVariable->GetRangeMax();
  const BOOL bPercent = m_pElement->IsPercentDisplay();
  if (bPercent) {
    const double dSpan = dRangeMax - dRangeMin;
    dMin = dSpan != 0.0 ? (dMin - dRangeMin) / dSpan * 100.0 : 0.0;
    dMax = dSpan != 0.0 ? (dMax - dRangeMin) / dSpan * 100.0 : 0.0;
  }
  double dValue = 0.0;
  if (!StringToValue(&dValue, pVariable->GetDataType(), m_wNumberFormat, text) || !std::isfinite(dValue)) return FALSE;
  if (!bPercent) dValue = pVariable->FromSecondaryUnit(dValue);
  if (IsDblLess(dValue, dMin) || IsDblGreater(dValue, dMax)) return FALSE;
  double dPrevious = 0.0;
  if (pVariable->GetSV_Act()) pVariable->GetScaledValue(dPrevious, 0);
  if (bPercent) dValue = (dRangeMax - dRangeMin) * dValue / 100.0 + dRangeMin;
  if (CheckVerriegelung(kWriteMode, pVariable, pVariable->ValueToRaw(dValue), u"") == 0) return FALSE;
  LogSetValueChange(pVariable, dPrevious, dValue, FALSE, nullptr, kWriteMode, FALSE);
  return TRUE;
}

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
    pProjekt->SystemWertSetzen(kSysRefused, 1);
    pProjekt->SystemWertSetzen(kSysRefused, 0);
  }
  SetSel(0, -1);
}

void CNumberInputEdit::Close() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  m_pElement = nullptr;
}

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
  if (m_pBackBrush == nullptr) return nullptr;
  COLORREF text = m_pElement != nullptr ? m_pElement->GetForeColor() : 0;
  CVariableRT* pVariable = GetVariable();
  auto* pProjekt = pVariable != nullptr ? dynamic_cast<CProjektRT*>(pVariable->GetProjekt()) : nullptr;
  if (pProjekt != nullptr)
    text = static_cast<COLORREF>(pProjekt->GetVarStateLook(static_cast<LONG>(text), pVariable, nullptr, nullptr, nullptr, nullptr));
  pDC->SetTextColor(GetRGBValue(m_pElement != nullptr ? m_pElement->GetProjekt() : nullptr, text));
  pDC->SetBkColor(m_backColor);
  return static_cast<HBRUSH>(m_pBackBrush->GetSafeHandle());
}

BOOL CNumberInputEdit::OnKillFocusReflect() {
  for (WORD wNumber : {kSysName, kSysMin, kSysMax}) SetSystemText(wNumber, CString());
  PostMessage(WM_NUMBER_INPUT_CLOSE, 0, 0);
  CEditKbd::OnKillFocus();
  return FALSE;
}

LRESULT CNumberInputEdit::OnCloseRequest(WPARAM, LPARAM) {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  return 0;
}

void CNumberInputEdit::OnDestroy() { CEditKbdSysText::OnDestroy(); }
