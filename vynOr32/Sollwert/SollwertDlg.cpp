/*
 * Lets an operator enter a variable's set value in one of three dialogs, for binary, numeric and
 * text values, built on a common base. The base fills the mode list, shows the variable's name,
 * runs the project's token check before OK and clears the shared system texts when the window is
 * destroyed. A newly chosen mode reaches the binary and numeric dialogs through OnModeChanged,
 * where they load the substitute value or the value first proposed. The numeric dialog keeps edit
 * field and slider in step, but takes over typed input only at OK; GetValue then returns it as a
 * raw value.
 */
#include "vynor/Sollwert/SollwertDlg.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/ui.h"
#include "qvtools/QV_NumberParse.h"
#include "qvtools/QV_ValueText.h"
#include "qvtools/QV_Variant.h"
#include "vynor/App/WindowPlacement.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Sollwert/SollwertTexts.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr int kModeCount = 8;
constexpr WORD kSysName = 61;
constexpr WORD kSysMin = 62;
constexpr WORD kSysMax = 63;
constexpr WORD kSysRefused = 64;
constexpr WORD kSysBinary = 188;
constexpr DWORD kCmdValue = 0x01;
constexpr DWORD kCmdSubstitute = 0x10;
// Slider positions run from 0 to 100, so one position is a hundredth of the span between the
// limits, whatever the unit.
constexpr int kSliderRange = 100;

// Shared by all the dialogs. While it is empty, OnInitDialog leaves the window where it was
// created.
CRect s_placement{0, 0, 0, 0};

// In the other modes OnModeSelChange disables the value controls.
BOOL UsesValue(DWORD dwMode) { return dwMode == 1 || dwMode == 2 || dwMode == 4 || dwMode == 5; }

// Whether one of the mode's commands has the code.
BOOL ModeSends(DWORD dwMode, DWORD dwCode) {
  const WORD wMode = static_cast<WORD>(dwMode);
  const SETVALUE_COMMAND* pFirst = GetFirstSetValueCommand(wMode);
  const SETVALUE_COMMAND* pSecond = GetSecondSetValueCommand(wMode);
  return (pFirst != nullptr && pFirst->dwCode == dwCode) || (pSecond != nullptr && pSecond->dwCode == dwCode);
}

// Each link from the variable to the driver's object may be absent, and a gap at any point counts
// as no command object.
BOOL HasCommandObject(const CVariableRT& variable) {
  const CProjekt* pProjekt = variable.GetProjekt();
  const CVarVerw* pVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  const CTrb* pTrb = pVerw != nullptr ? pVerw->GetTrb(variable.GetTrbId()) : nullptr;
  return pTrb != nullptr && pTrb->GetLinkedObject() != nullptr;
}

CString LoadText(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

// Equal within the smallest double step scaled by the larger of 1 and the magnitude.
BOOL Below(double dValue, double dLimit) {
  // The margin absorbs rounding left by unit and percent conversions: at a limit of 100 it is
  // about 2.2e-14. NaN is neither below nor above a limit, so it has to be rejected beforehand, as
  // Parse does.
  return dValue < dLimit - DBL_EPSILON * std::max(1.0, std::fabs(dLimit));
}
BOOL Above(double dValue, double dLimit) {
  return dValue > dLimit + DBL_EPSILON * std::max(1.0, std::fabs(dLimit));
}

}  // namespace

void SetSetValueDialogRect(const CRect& rect) { s_placement = rect; }
const CRect& GetSetValueDialogRect() { return s_placement; }

// --- CSollwertDlg ---

BEGIN_MESSAGE_MAP(CSollwertDlg, CVynDlg)
  ON_CBN_SELCHANGE(IDC_SOLLWERT_MODE, OnModeSelChange)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSollwertDlg::CSollwertDlg(UINT nIDTemplate, CVariableRT* pVariable, CWnd* pParentWnd)
    : CVynDlg(pVariable != nullptr ? pVariable->GetProjekt() : nullptr, nIDTemplate, pParentWnd),
      m_pVariable(pVariable) {}

// Null when the dialog's template lacks the control, so the base class can address controls that
// only some of the dialogs have.
HWND CSollwertDlg::Item(UINT nId) const { return ::GetDlgItem(m_hWnd, static_cast<int>(nId)); }

CProjektRT* CSollwertDlg::GetProjektRT() const { return dynamic_cast<CProjektRT*>(GetProjekt()); }

// Without a variable, or with its run flag 7 set, no token is asked for. Otherwise the runtime
// project decides, and without one the dialog may close.
BOOL CSollwertDlg::MayClose() const {
  if (m_pVariable == nullptr || m_pVariable->GetRunFlag7()) return TRUE;
  CProjektRT* pProjekt = GetProjektRT();
  return pProjekt == nullptr || pProjekt->CheckToken(0);
}

void CSollwertDlg::SetSystemText(WORD wNumber, const CString& text) const {
  CProjektRT* pProjekt = GetProjektRT();
  if (pProjekt == nullptr) return;
  const QV_CVariant value(text);
  pProjekt->SystemWertSetzen(wNumber, value);
}

BOOL CSollwertDlg::OnInitDialog() {
  CVynDlg::OnInitDialog();
  CProjekt* pProjekt = GetProjekt();
  if (HWND hModes = Item(IDC_SOLLWERT_MODE)) {
    // The index in the list doubles as the mode number: CB_SETCURSEL takes m_dwMode directly and
    // OnModeSelChange reads it back. The texts must therefore be added in mode order.
    for (int n = 0; n < kModeCount; ++n) {
      CString text = LoadText(IDS_SOLLWERT_MODE_BASE + n);
      if (pProjekt != nullptr) text = pProjekt->Translate(text);
      ::SendMessage(hModes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
    }
    ::SendMessage(hModes, CB_SETCURSEL, m_dwMode, 0);
    ::EnableWindow(hModes, m_pVariable != nullptr && HasCommandObject(*m_pVariable));
  }
  if (m_pVariable != nullptr) {
    CString name;
    m_pVariable->GetDisplayName(name, -1);
    SetDlgItemText(IDC_SOLLWERT_NAME, pProjekt != nullptr ? pProjekt->Translate(name) : name);
  }
  // Only the top left corner is used; the size of the stored rectangle has no effect on the
  // dialog.
  if (!s_placement.IsRectEmpty()) MoveWindowNearPoint(this, s_placement.TopLeft());
  return TRUE;
}

void CSollwertDlg::OnModeSelChange() {
  const LRESULT nSelected = ::SendMessage(Item(IDC_SOLLWERT_MODE), CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives a negative result when nothing is selected; the mode then stays as it was.
  if (nSelected < 0) return;
  m_dwMode = static_cast<DWORD>(nSelected);
  // The list covers the controls of both the numeric and the binary dialog; Item returns null for
  // those the current template does not have.
  for (UINT nId : {IDC_SOLLWERT_EDIT, IDC_SOLLWERT_SLIDER, IDC_SOLLWERT_LOW, IDC_SOLLWERT_HIGH})
    if (HWND hControl = Item(nId)) ::EnableWindow(hControl, UsesValue(m_dwMode));
  OnModeChanged();
}

void CSollwertDlg::OnOK() {
  if (MayClose()) CVynDlg::OnOK();
}

// The system texts outlive the window, so they are emptied here, or they would go on showing the
// last variable's name and limits.
void CSollwertDlg::OnDestroyDialog() {
  for (WORD wNumber : {kSysName, kSysMin, kSysMax}) SetSystemText(wNumber, CString());
}

void CSollwertDlg::OnDestroy() {
  OnDestroyDialog();
  CVynDlg::OnDestroy();
}

// --- CSollwertBinDlg ---

BEGIN_MESSAGE_MAP(CSollwertBinDlg, CSollwertDlg)
  ON_BN_CLICKED(IDC_SOLLWERT_LOW, OnLow)
  ON_BN_CLICKED(IDC_SOLLWERT_HIGH, OnHigh)
END_MESSAGE_MAP()

CSollwertBinDlg::CSollwertBinDlg(double dRaw, CVariableRT* pVariable, CWnd* pParentWnd)
    : CSollwertDlg(IDD_SOLLWERT_BIN, pVariable, pParentWnd),
      m_bLow(std::fabs(dRaw) <= DBL_EPSILON),
      m_bHigh(!m_bLow),
      m_nProposal(dRaw > 0.0 ? static_cast<UINT>(dRaw) : 0) {}

BOOL CSollwertBinDlg::OnInitDialog() {
  CSollwertDlg::OnInitDialog();
  if (m_pVariable != nullptr) SetSystemText(kSysName, m_pVariable->GetName());
  SetSystemText(kSysMin, u"0");
  SetSystemText(kSysMax, u"1");
  Show();
  return TRUE;
}

// Brings both buttons and the binary system text into line with the state. Whatever changes m_bLow
// or m_bHigh has to call it afterwards.
void CSollwertBinDlg::Show() {
  CheckDlgButton(IDC_SOLLWERT_LOW, m_bLow ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_SOLLWERT_HIGH, m_bHigh ? BST_CHECKED : BST_UNCHECKED);
  SetSystemText(kSysBinary, m_bLow ? u"0" : u"1");
}

void CSollwertBinDlg::OnLow() {
  m_bLow = TRUE;
  m_bHigh = FALSE;
  Show();
}

void CSollwertBinDlg::OnHigh() {
  m_bLow = FALSE;
  m_bHigh = TRUE;
  Show();
}

// For a mode that sends both commands the proposal wins, because it is assigned last. It also
// replaces what the operator clicked: with a proposal of 0, a chosen High turns back to Low. A
// mode that sends neither keeps the current state.
void CSollwertBinDlg::OnModeChanged() {
  if (ModeSends(m_dwMode, kCmdSubstitute) && m_pVariable != nullptr)
    m_bLow = m_pVariable->GetAlternateValue() == 0.0;
  if (ModeSends(m_dwMode, kCmdValue)) m_bLow = m_nProposal == 0;
  m_bHigh = !m_bLow;
  Show();
}

void CSollwertBinDlg::OnDestroyDialog() {
  SetSystemText(kSysBinary, CString());
  CSollwertDlg::OnDestroyDialog();
}

// --- CSollwertNumDlg ---

BEGIN_MESSAGE_MAP(CSollwertNumDlg, CSollwertDlg)
  ON_EN_CHANGE(IDC_SOLLWERT_EDIT, OnEditChange)
  ON_MESSAGE(WM_HSCROLL, OnHScroll)
END_MESSAGE_MAP()

CSollwertNumDlg::CSollwertNumDlg(double dRaw, double dMinRaw, double dMaxRaw, CVariableRT* pVariable,
                                 CWnd* pParentWnd, BOOL bPercent)
    : CSollwertDlg(IDD_SOLLWERT_NUM, pVariable, pParentWnd),
      m_dLower(pVariable != nullptr ? pVariable->GetValueMin() : 0.0),
      m_dUpper(pVariable != nullptr ? pVariable->GetValueMax() : 0.0),
      m_bPercent(bPercent) {
  // Without a variable there is no scaling, and raw values are taken as they are.
  auto measured = [&](double d) { return pVariable != nullptr ? pVariable->RawToValue(d) : d; };
  m_dValue = measured(dRaw);
  m_dMin = measured(dMinRaw);
  m_dMax = measured(dMaxRaw);
  if (m_bPercent) {
    m_dValue = ToShown(m_dValue);
    m_dMin = ToShown(m_dMin);
    m_dMax = ToShown(m_dMax);
  } else {
    // The given limits can only narrow the measuring range, not widen it: a maximum of 150 on a
    // range of 0 to 100 becomes 100.
    m_dMin = std::max(m_dMin, m_dLower);
    m_dMax = std::min(m_dMax, m_dUpper);
  }
  // std::clamp requires its lower bound not to exceed the upper one. If the limits are crossed,
  // say 80 and 50, the inner min makes both bounds 50 and the value becomes 50.
  m_dValue = std::clamp(m_dValue, std::min(m_dMin, m_dMax), m_dMax);
  // Keeps the proposal after clamping, in raw units, so that OnModeChanged can bring it back after
  // the substitute value was shown.
  m_dRawGiven = pVariable != nullptr ? pVariable->ValueToRaw(FromShown(m_dValue)) : m_dValue;
}

// Percent of the measuring range; a range of zero span gives 0.
double CSollwertNumDlg::ToShown(double dMeasured) const {
  if (!m_bPercent) return dMeasured;
  const double dSpan = m_dUpper - m_dLower;
  return dSpan != 0.0 ? (dMeasured - m_dLower) / dSpan * 100.0 : 0.0;
}

// Inverse of ToShown. On a range of 50 to 250, a measured 100 is shown as 25 percent, and 50 + 25
// / 100 * 200 gives 100 again.
double CSollwertNumDlg::FromShown(double dShown) const {
  return m_bPercent ? m_dLower + dShown / 100.0 * (m_dUpper - m_dLower) : dShown;
}

double CSollwertNumDlg::GetValue() const {
  const double dMeasured = FromShown(m_dValue);
  return m_pVariable != nullptr ? m_pVariable->ValueToRaw(dMeasured) : dMeasured;
}

// Percent values are shown as they stand, others in the secondary unit. Parse undoes exactly this,
// so the two must be changed together.
CString CSollwertNumDlg::Format(double dValue) const {
  CString text;
  if (m_pVariable == nullptr) return text;
  const double dShown = m_bPercent ? dValue : m_pVariable->ToSecondaryUnit(dValue);
  ValueToString(dShown, m_pVariable->GetDataType(), m_edit.GetNumberFormat(), text, FALSE, false,
                m_pVariable->GetDecimals());
  return text;
}

// Fails without a variable, for text that does not fit the data type and for results that are not
// finite. dValue may have been overwritten even then, so callers must test the result before using
// it.
BOOL CSollwertNumDlg::Parse(const CString& text, double& dValue) const {
  if (m_pVariable == nullptr) return FALSE;
  double dParsed = 0.0;
  const BOOL bFits = StringToValue(&dParsed, m_pVariable->GetDataType(), m_edit.GetNumberFormat(), text);
  dValue = m_bPercent ? dParsed : m_pVariable->FromSecondaryUnit(dParsed);
  return bFits && std::isfinite(dValue);
}

int CSollwertNumDlg::PositionOf(double dValue) const {
  const double dSpan = m_dMax - m_dMin;
  // Written as a negation so that a NaN span is caught along with zero and negative ones. With
  // limits 20 and 60, a value of 30 gives 100 / 40 * 10 = 25.
  if (!(dSpan > 0.0)) return 0;
  return static_cast<int>(FunktionRound(kSliderRange / dSpan * (dValue - m_dMin)));
}

BOOL CSollwertNumDlg::OnInitDialog() {
  CSollwertDlg::OnInitDialog();
  if (m_pVariable != nullptr) SetSystemText(kSysName, m_pVariable->GetName());
  const CString strMin = Format(m_dMin);
  const CString strMax = Format(m_dMax);
  SetDlgItemText(IDC_SOLLWERT_MIN, strMin);
  SetDlgItemText(IDC_SOLLWERT_MAX, strMax);
  SetSystemText(kSysMin, strMin);
  SetSystemText(kSysMax, strMax);
  // The range has to be set before Update places the thumb, since the control holds positions
  // within its range.
  if (HWND hSlider = Item(IDC_SOLLWERT_SLIDER)) ::SetScrollRange(hSlider, SB_CTL, 0, kSliderRange, FALSE);
  Update();
  return TRUE;
}

void CSollwertNumDlg::Update() {
  m_dValue = std::clamp(m_dValue, std::min(m_dMin, m_dMax), m_dMax);
  SetDlgItemText(IDC_SOLLWERT_EDIT, Format(m_dValue));
  // Selecting the whole text lets the next key typed replace it.
  if (HWND hEdit = Item(IDC_SOLLWERT_EDIT)) ::SendMessage(hEdit, EM_SETSEL, 0, -1);
  if (HWND hSlider = Item(IDC_SOLLWERT_SLIDER)) ::SetScrollPos(hSlider, SB_CTL, PositionOf(m_dValue), TRUE);
}

// Moves the slider along with the typing but leaves m_dValue alone, as OnOK reads the field again.
// Half-typed or out-of-range text is ignored here without a message.
void CSollwertNumDlg::OnEditChange() {
  CString text;
  GetDlgItemText(IDC_SOLLWERT_EDIT, text);
  double dValue = 0.0;
  if (!Parse(text, dValue) || Below(dValue, m_dMin) || Above(dValue, m_dMax)) return;
  if (HWND hSlider = Item(IDC_SOLLWERT_SLIDER)) ::SetScrollPos(hSlider, SB_CTL, PositionOf(dValue), TRUE);
}

LRESULT CSollwertNumDlg::OnHScroll(WPARAM wParam, LPARAM) {
  HWND hSlider = Item(IDC_SOLLWERT_SLIDER);
  if (hSlider == nullptr) return 0;
  const int nCode = LOWORD(wParam);
  const int nLine = kSliderRange / 100;
  const int nPage = kSliderRange / 10;
  int nPosition = ::GetScrollPos(hSlider, SB_CTL);
  // Inverse of PositionOf: with limits 20 and 60, position 25 gives 20 + 0.25 * 40 = 30.
  auto valueAt = [&](int nPos) { return m_dMin + static_cast<double>(nPos) / kSliderRange * (m_dMax - m_dMin); };
  CString before;
  GetDlgItemText(IDC_SOLLWERT_EDIT, before);
  CString text = before;
  // One position may be too little to show. With limits 0 and 10 and no decimals, position 11
  // stands for 1.1 and still reads 1, so a single step would seem to do nothing.
  auto step = [&](int nDelta) {
    // Repeats the move until the shown text changes or an end of the bar is reached.
    do {
      nPosition = std::clamp(nPosition + nDelta, 0, kSliderRange);
      text = Format(valueAt(nPosition));
    } while (text == before && nPosition > 0 && nPosition < kSliderRange);
  };
  switch (nCode) {
    case SB_LINELEFT: step(-nLine); break;
    case SB_LINERIGHT: step(nLine); break;
    case SB_PAGELEFT: step(-nPage); break;
    case SB_PAGERIGHT: step(nPage); break;
    // A move by the full range is clamped to the end of the bar, which also ends the loop after
    // one pass.
    case SB_LEFT: step(-kSliderRange); break;
    case SB_RIGHT: step(kSliderRange); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      // The thumb position comes in the high word as 16 bits; the cast to short keeps a negative
      // one negative, so that it clamps to 0.
      nPosition = std::clamp(static_cast<int>(static_cast<short>(HIWORD(wParam))), 0, kSliderRange);
      text = Format(valueAt(nPosition));
      break;
    default:
      return 0;
  }
  ::SetScrollPos(hSlider, SB_CTL, nPosition, TRUE);
  // Changing the text raises EN_CHANGE, and OnEditChange then moves the thumb to the position of
  // the text as shown, which may differ from nPosition through rounding.
  SetDlgItemText(IDC_SOLLWERT_EDIT, text);
  return 0;
}

void CSollwertNumDlg::Refuse() {
  CProjektRT* pProjekt = GetProjektRT();
  // The message box is the default and is also used without a runtime project; a profile value of
  // 0 replaces it by a beep and a system value.
  const BOOL bBoxes = pProjekt == nullptr || pProjekt->GetProfileInt(u"SYSTEMTREIBER", u"WISCHER_BOXEN", 1, FALSE) != 0;
  if (bBoxes) {
    CString text = LoadText(IDS_SOLLWERT_OUTSIDE_LIMITS);
    if (pProjekt != nullptr) text = pProjekt->Translate(text);
    MessageBox(text, nullptr, MB_OK | MB_ICONINFORMATION);
  } else {
    MessageBeep(MB_ICONEXCLAMATION);
    if (pProjekt != nullptr) {
      // Set and reset at once, so that the next refusal is again a change from 0 to 1.
      pProjekt->SystemWertSetzen(kSysRefused, 1);
      pProjekt->SystemWertSetzen(kSysRefused, 0);
    }
  }
  if (HWND hEdit = Item(IDC_SOLLWERT_EDIT)) {
    ::SendMessage(hEdit, EM_SETSEL, 0, -1);
    ::SetFocus(hEdit);
  }
}

void CSollwertNumDlg::OnOK() {
  if (!MayClose()) return;
  CString text;
  GetDlgItemText(IDC_SOLLWERT_EDIT, text);
  double dValue = 0.0;
  // The edit field alone decides, since slider moves have already written their text there.
  // m_dValue is replaced only after the checks, so a refused entry leaves it unchanged and the
  // dialog open.
  if (!Parse(text, dValue) || Below(dValue, m_dMin) || Above(dValue, m_dMax)) {
    Refuse();
    return;
  }
  m_dValue = dValue;
  CSollwertDlg::OnOK();
}

void CSollwertNumDlg::OnModeChanged() {
  // The substitute value is already a measured value, while m_dRawGiven has to be scaled first.
  // Update then clamps the result and rewrites the field, so text typed before the mode change is
  // lost.
  if (ModeSends(m_dwMode, kCmdSubstitute) && m_pVariable != nullptr) m_dValue = ToShown(m_pVariable->GetAlternateValue());
  if (ModeSends(m_dwMode, kCmdValue) && m_pVariable != nullptr)
    m_dValue = ToShown(m_pVariable->RawToValue(m_dRawGiven));
  Update();
}

// --- CSollwertTextDlg ---

CSollwertTextDlg::CSollwertTextDlg(const CString& text, CVariableRT* pVariable, CWnd* pParentWnd)
    : CSollwertDlg(IDD_SOLLWERT_TEXT, pVariable, pParentWnd), m_strText(text) {}

BOOL CSollwertTextDlg::OnInitDialog() {
  CSollwertDlg::OnInitDialog();
  if (m_pVariable != nullptr) SetSystemText(kSysName, m_pVariable->GetName());
  SetDlgItemText(IDC_SOLLWERT_EDIT, m_strText);
  return TRUE;
}

// The text is taken over unchecked, but only once closing is permitted; until then m_strText keeps
// the text given at the start.
void CSollwertTextDlg::OnOK() {
  if (!MayClose()) return;
  GetDlgItemText(IDC_SOLLWERT_EDIT, m_strText);
  CSollwertDlg::OnOK();
}
