#include "vynor/Energy/VaterMDIView.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/ui.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_Profile.h"
#include "qvtools/QV_ValueText.h"
#include "qvtools/W.h"
#include "vynor/Archiv/ArchivTexts.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Energy/CommandTexts.h"
#include "vynor/Energy/Torvbutton.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Sollwert/SollwertTexts.h"
#include "vynor/Treiber/CliVerbindung.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/VarSelection.h"
#include "vynor/Verrieg/VerriegCheck.h"
#include "vynor/Verrieg/VerriegTexts.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/InterlockSwitch.h"

namespace {

constexpr LPCWSTR kLockedText = u"@Verriegelung durch RM und/oder VeriegelungsVar";
constexpr DWORD kSetValueGroup[] = {MDI_ID_SCROLL, MDI_ID_EDIT, MDI_ID_SETVALUE_UNIT, MDI_ID_APPLY, MDI_ID_LOWER,
                                    MDI_ID_UPPER};
constexpr int kMarkerSize = 8;
constexpr COLORREF kMarkerSubstituted = 0xFF0000;
constexpr COLORREF kMarkerDisturbed = 0x0000FF;
constexpr ULONGLONG kStatusSubstituted = 1ULL << 29;
constexpr ULONGLONG kStatusDisturbed = 0x09140A00;
constexpr ULONGLONG kStatusUnchecked = 1ULL << 9;
constexpr BYTE kTypeText = 12;
constexpr BYTE kTypeByte = 15;
constexpr WORD kNumericDriverTypes[] = {64, 65, 70};
constexpr LPCWSTR kCommandDrivers[] = {u"QOX_DR32", u"LW_DRV32", u"UV_DRV"};
// The status bits the status screen offers, in its order.
constexpr int kOfferedBits[] = {27, 9, 0, 1, 2, 3, 4, 5, 6, 7};
constexpr int kSubstituteBit = 27;

WORD Bits(WORD w, int nFirst, int nCount) { return static_cast<WORD>((w >> nFirst) & ((1u << nCount) - 1)); }

bool IsCommandElement(DWORD dwId) { return dwId >= MDI_ID_CMD_ON && dwId <= MDI_ID_CMD_LAST; }

template <class View>
CBildView* CreateView(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  auto* pView = new View(pProjekt);
  CDeleteBool deleted(&pView->m_deleteWatch, pView);
  const BOOL bCreated = pView->Create(pFrame, header, pFunction);
  if (deleted) return nullptr;
  return ShowCreatedView(pView, bCreated);
}

}  // namespace

// ---- free operations ----

UINT GetCommandKey() {
  TCHAR buffer[21] = {};
  QV_GetPrivateProfileString(u"Befehlsgabe", u"Taste", u"", buffer, 21, u"VYNOR6.INI");
  return CommandKeyOf(buffer);
}

UINT CommandKeyOf(CString key) {
  key.MakeUpper();
  if (key.IsEmpty()) return 0;
  if (key.GetLength() == 1) {
    const char16_t c = key[0];
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ? static_cast<UINT>(c) : VK_RETURN;
  }
  if (key == u"ENTER") return VK_RETURN;
  if (key == u"SPACE") return VK_SPACE;
  if (key[0] == u'F') {
    const int nKey = _wtoi(key.GetString() + 1);
    CString canonical;
    canonical.Format(u"F%d", nKey);
    if (canonical == key && nKey >= 2 && nKey <= 12) return static_cast<UINT>(VK_F1 + nKey - 1);
  }
  return VK_RETURN;
}

BOOL CheckParameterSet(CVaterMDIFilter& filter, CVariableRT* const* pVariables, WORD* pwMask) {
  WORD wMask = 0;
  const WORD wDetail = filter.m_para.wDetail;
  const bool bDirect = (wDetail & MDI_DETAIL_DIRECT) != 0;
  if (bDirect)
    for (int n : {MDI_LINK_CMD_3, MDI_LINK_CMD_4, MDI_LINK_CMD_5}) filter.GetLink(n) = CProjektVariable();
  for (int n = 0; n <= MDI_LINK_RI; ++n) {
    CVariableRT* pVariable = pVariables[n];
    if (pVariable == nullptr || (bDirect && n >= MDI_LINK_CMD_3 && n <= MDI_LINK_CMD_5)) continue;
    if (!bDirect) {
      CVarVerw* pVerw = pVariable->GetProjekt() != nullptr ? pVariable->GetProjekt()->GetVarVerw() : nullptr;
      CTrb* pTrb = pVerw != nullptr ? pVerw->GetTrb(pVariable->GetTrbId()) : nullptr;
      const bool bKnown = pTrb != nullptr && std::any_of(std::begin(kCommandDrivers), std::end(kCommandDrivers),
                                                         [&](LPCWSTR p) { return pTrb->GetName().CompareNoCase(p) == 0; });
      if (!bKnown) wMask |= static_cast<WORD>(1u << n);
    }
    if (n <= MDI_LINK_CMD_5 && !pVariable->GetInOut()) wMask |= static_cast<WORD>(1u << n);
  }
  if (!bDirect) {
    CVariableRT* pResponse = pVariables[MDI_LINK_RI];
    const bool bNumeric =
        pResponse == nullptr || std::find(std::begin(kNumericDriverTypes), std::end(kNumericDriverTypes),
                                          pResponse->GetIdDriverTyp()) == std::end(kNumericDriverTypes);
    filter.m_para.wDetail = static_cast<WORD>(bNumeric ? wDetail | MDI_DETAIL_NUMERIC : wDetail & ~MDI_DETAIL_NUMERIC);
  }
  constexpr WORD kResponseBits = (1u << 1) | (1u << 9) | (1u << 10);
  for (int n : {MDI_LINK_CMD_ON, MDI_LINK_CMD_OFF}) {
    if (pVariables[n] == nullptr || (filter.m_para.wCmdDetail[static_cast<std::size_t>(n)] & kResponseBits) == 0) continue;
    if (pVariables[MDI_LINK_RI] == nullptr || (filter.m_para.wDetail & MDI_DETAIL_NUMERIC) != 0) wMask |= 1u << 6;
  }
  if (pwMask != nullptr) *pwMask = wMask;
  return wMask != 0;
}

BOOL GetScrollBarRange(HWND hWnd, int nBar, int& nMin, int& nMax) {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE;
  if (!::GetScrollInfo(hWnd, nBar, &info)) return FALSE;
  nMin = info.nMin;
  nMax = info.nMax;
  return TRUE;
}

CBildView* CreateSollMDIView(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  return CreateView<CSollMDIView>(pFrame, header, pProjekt, pFunction);
}

CBildView* CreateStatMDIView(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  return CreateView<CStatMDIView>(pFrame, header, pProjekt, pFunction);
}

// ---- CVaterMDIView: set-up ----

CVaterMDIView::CVaterMDIView(CProjekt* pProjekt)
    : CBildView(pProjekt), m_pFilter(std::make_unique<CVaterMDIFilter>(pProjekt)) {}

CVaterMDIView::~CVaterMDIView() {
  DestroyCheck();
  ReleaseSelection();
}

BOOL CVaterMDIView::Create(CWnd* pFrame, const TemplateRecord& header, CFktBase* pFunction) {
  if (!CreateBild(pFrame, header, pFunction)) return FALSE;
  ResetView();
  return TRUE;
}

void CVaterMDIView::ReleaseSelection() {
  // Taken off the view first: the deselection's send may run messages that end the view.
  if (m_pSelection != nullptr) std::exchange(m_pSelection, nullptr)->Release();
}

LRESULT CVaterMDIView::ApplyFilter(CObject* pFilter) {
  CBildViewBusyGuard guard(*this);
  ReleaseSelection();
  std::unique_ptr<CVaterMDIFilter> pNew(static_cast<CVaterMDIFilter*>(m_pFilter->GetRuntimeClass()->CreateObject()));
  pNew->SetProjekt(GetProjekt());
  m_pFilter = std::move(pNew);
  if (pFilter != nullptr) {
    auto* pSource = dynamic_cast<CVaterMDIFilter*>(pFilter);
    if (pSource == nullptr) return 0;
    m_pFilter->Assign(pSource);
  }
  for (int n = 0; n < MDI_LINK_COUNT; ++n)
    m_variables[static_cast<std::size_t>(n)] = dynamic_cast<CVariableRT*>(m_pFilter->GetLink(n).GetVariable());
  if (CheckParameters(nullptr) || !GetInterlockSwitch()) ResetView();
  for (int n = 0; n < MDI_LINK_COUNT; ++n)
    m_variables[static_cast<std::size_t>(n)] = dynamic_cast<CVariableRT*>(m_pFilter->GetLink(n).GetVariable());
  if (GetResponse() != nullptr) m_pSelection = new CVarSelection(GetResponse(), 0, 1, 1);
  ResetView();
  ShowStart();
  return 1;
}

BOOL CVaterMDIView::CheckParameters(WORD* pwMask) {
  if (pwMask != nullptr) *pwMask = 0;
  return FALSE;
}

// ---- elements ----

BOOL CVaterMDIView::HasElement(DWORD dwId) const {
  return GetDoc() != nullptr && GetDoc()->FindElementById(dwId) != nullptr;
}

void CVaterMDIView::Show(DWORD dwId, BOOL bShow) {
  if (HasElement(dwId)) GetDoc()->ShowElementById(dwId, bShow);
}

void CVaterMDIView::SetOperable(DWORD dwId, BOOL bOperable) {
  if (!HasElement(dwId)) return;
  CEleObj* pElement = GetDoc()->FindElementById(dwId);
  pElement->SetStates(bOperable, pElement->m_bSecondEnabled);
}

void CVaterMDIView::SetText(DWORD dwId, const CString& text) {
  if (HasElement(dwId)) GetDoc()->SetElementText(dwId, text);
}

CString CVaterMDIView::StateText(CVariableRT* pVariable, LONG nValue) const {
  CString text;
  if (pVariable != nullptr) GetVariableStateTextForValue(*pVariable, nValue, text);
  return text;
}

void CVaterMDIView::ShowFormatted(DWORD dwId, double dValue) const {
  if (m_pValueVariable == nullptr) return;
  const int nDecimals = m_pValueVariable->GetDecimals();
  std::vector<TCHAR> text(QV_FlotostrChars(nDecimals));
  FunktionFlotostr(dValue, text.data(), nDecimals);
  const_cast<CVaterMDIView*>(this)->SetText(dwId, text.data());
}

void CVaterMDIView::SetTranslatableText(DWORD dwElement, UINT nStringId) {
  CString text;
  text.LoadString(nStringId);
  const CString translated = GetProjekt() != nullptr ? GetProjekt()->Translate(u"@" + text) : u"@" + text;
  SetText(dwElement, translated.Left(1) == u"@" ? text : u"@" + text);
}

void CVaterMDIView::Close() {
  if (!IsDestroyPending()) CloseFrame();
}

DWORD CVaterMDIView::ValueToInt(const W& value) {
  if (value.GetDataType() == kTypeText) return 0;
  const double d = value.COleVariantToDouble();
  if (value.GetDataType() == kTypeByte) return static_cast<DWORD>(static_cast<LONGLONG>(d)) & 0xFF;
  return static_cast<DWORD>(static_cast<LONG>(d));
}

// ---- start, reset, selection ----

void CVaterMDIView::ResetView() {
  if (m_nState == 0) return;
  InvalidateRect(m_marker, FALSE);
  m_marker.SetRectEmpty();
  ReleaseSelection();
  m_pConnection.reset();
  m_pValueVariable = nullptr;
  for (DWORD dwId : {MDI_ID_NAME, MDI_ID_IDENTIFICATION, MDI_ID_RESPONSE_TEXT}) SetText(dwId, CString());
  SetFrameModal(FALSE);
  m_nState = 0;
}

void CVaterMDIView::StartConnection() {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr) return;
  if (pProjekt->IsNetClientSide())
    m_pConnection = std::make_unique<CCliVerbindung>(pProjekt, 0, nullptr, GetSafeHwnd());
  else
    m_pConnection = std::make_unique<CVerbindung>(pProjekt, 0, nullptr, GetSafeHwnd());
  for (int n = MDI_LINK_RI; n < MDI_LINK_COUNT; ++n) {
    CVariableRT* pVariable = m_variables[static_cast<std::size_t>(n)];
    if (pVariable != nullptr) m_pConnection->AddVariable(pVariable);
    m_locks[static_cast<std::size_t>(n - MDI_LINK_RI)] = pVariable != nullptr ? 1 : 0;
  }
}

void CVaterMDIView::ShowStart() {
  if (m_nState == 1) return;
  if (m_nState == 0) {
    CDeleteBool deleted(&m_deleteWatch, this);
    CVariableRT* pResponse = GetResponse();
    if (pResponse != nullptr && HasElement(MDI_ID_RESPONSE_TEXT)) {
      const CRect& rect = GetDoc()->FindElementById(MDI_ID_RESPONSE_TEXT)->GetRectField();
      m_marker = CRect(rect.right, rect.top - kMarkerSize, rect.right + kMarkerSize, rect.top);
      InvalidateRect(m_marker, FALSE);
    }
    StartConnection();
    m_bResponsePending = TRUE;
    EvaluateGlobalLock();
    if (deleted || IsDestroyPending()) return;
    if (pResponse != nullptr) {
      SetText(MDI_ID_NAME, pResponse->GetName());
      SetText(MDI_ID_IDENTIFICATION, pResponse->GetTagname());
      if (Detail() & MDI_DETAIL_NUMERIC) SetText(MDI_ID_RESPONSE_UNIT, pResponse->GetUnitText());
      if ((Detail() & MDI_DETAIL_TITLE) && GetParent() != nullptr) GetParent()->SetWindowText(pResponse->GetTagname());
    }
    UpdateWindow();
    m_nState = 1;
    if (m_pConnection != nullptr) m_pConnection->Advise(nullptr, TRUE);
    if (deleted) return;
    ShowCommandButtons();
  }
  m_nState = 1;
  SetFrameModal((Detail() & MDI_DETAIL_START_FREE) == 0);
  Show(MDI_ID_COMMAND_LINE, FALSE);
  Show(MDI_ID_RESPONSE_UNIT, GetResponse() != nullptr && (Detail() & MDI_DETAIL_NUMERIC) != 0);
  StartCheck(99, 0, 0.0, ShowLockInfoAtStart(), 0, FALSE);
  UpdateEnables();
}

void CVaterMDIView::ShowCommandButtons() {
  CVariableRT* pResponse = GetResponse();
  for (int n = 0; n < 5; ++n) {
    const DWORD dwId = MDI_ID_CMD_ON + static_cast<DWORD>(n);
    if (!HasElement(dwId)) continue;
    CVariableRT* pVariable = GetVariable(n);
    if (pVariable != nullptr)
      SetText(dwId, StateText(pVariable, (Detail() & MDI_DETAIL_DIRECT) && n == 1 ? 0 : 1));
    else if (pResponse != nullptr && n < 2)
      SetText(dwId, StateText(pResponse, n == 0 ? 1 : 0));
  }
}

void CVaterMDIView::SelectCommand(int nIndex) {
  m_nSelected = nIndex;
  m_nState = 2;
  UpdateEnables();
}

void CVaterMDIView::EvaluateGlobalLock() {
  if (GetResponse() != nullptr && m_pSelection != nullptr && !m_pSelection->IsSelected()) {
    m_bGlobalLock = TRUE;
    return;
  }
  m_bGlobalLock = LockCombination(m_pFilter->m_para.wLockGlobal);
}

BOOL CVaterMDIView::LockCombination(WORD w) const {
  const WORD i1 = Bits(w, 3, 2), i2 = Bits(w, 5, 2), op = Bits(w, 7, 2);
  if (i1 == 0) return FALSE;
  const BOOL x = m_locks[i1] != 0;
  if (i2 == 0) return x;
  const BOOL y = m_locks[i2] != 0;
  if (op == 2) return x == y;
  if (op == 0) return x && y;
  return x || y;
}

BOOL CVaterMDIView::EvaluateLock(DWORD dwElement, int nIndex) {
  const bool bDriving = dwElement == MDI_ID_EXECUTE || dwElement == MDI_ID_APPLY;
  if (dwElement == MDI_ID_EXECUTE) {
    SetOperable(MDI_ID_APPLY, FALSE);
    Show(MDI_ID_APPLY, FALSE);
  } else if (dwElement == MDI_ID_APPLY) {
    SetOperable(MDI_ID_EXECUTE, FALSE);
    Show(MDI_ID_EXECUTE, FALSE);
    if (!m_bSetValueCheck) {
      SetOperable(MDI_ID_APPLY, FALSE);
      return TRUE;
    }
  }
  if ((dwElement == MDI_ID_APPLY) == (m_bSetValueCheck != FALSE)) {
    if (m_pCheck == nullptr) {
      if (bDriving) SetOperable(MDI_ID_UNLOCK, FALSE);
    } else {
      CDeleteBool deleted(&m_deleteWatch, this);
      m_pCheck->Check();
      if (deleted || IsDestroyPending() || m_pCheck == nullptr) return TRUE;
      CString text;
      m_pCheck->GetStateText(text);
      const DWORD dwResult = m_pCheck->GetResult();
      if (dwResult != 1) {
        SetOperable(dwElement, FALSE);
        if (bDriving) {
          SetOperable(MDI_ID_UNLOCK, dwResult == 2 || dwResult == 3);
          SetText(MDI_ID_LOCK_TEXT, text);
        }
        return TRUE;
      }
      if (bDriving) SetOperable(MDI_ID_UNLOCK, FALSE);
    }
  }
  if (nIndex == 99) {
    SetOperable(dwElement, FALSE);
    if (dwElement == MDI_ID_EXECUTE) SetText(MDI_ID_LOCK_TEXT, CString());
    return FALSE;
  }
  const WORD d = nIndex >= 0 && nIndex <= kSetPointIndex ? CommandDetail(nIndex) : 0;
  BOOL a = FALSE;
  if (d & MDI_CMD_RESPONSE_LOCK)
    a = m_locks[0] != 0;
  else if (d & ((1u << 9) | (1u << 10) | (1u << 11)))
    a = m_bResponsePending;
  if (nIndex >= 0 && nIndex < MDI_LINK_COUNT && GetVariable(nIndex) == nullptr) a = TRUE;
  BOOL bLocked = a || LockCombination(d) || m_bGlobalLock;
  CVariableRT* pResponse = GetResponse();
  if (pResponse != nullptr && (pResponse->GetStoredValue().GetStatus() & kStatusUnchecked) == 0) {
    const DWORD s = ValueToInt(pResponse->GetStoredValue()) & 3;
    if (d & (1u << 11)) bLocked = bLocked || (nIndex == 0 && s == 1) || (nIndex == 1 && s == 0);
    if (d & (1u << 10)) bLocked = bLocked || s == 2 || s == 3;
  }
  SetOperable(dwElement, !bLocked);
  if (bDriving) SetText(MDI_ID_LOCK_TEXT, bLocked ? CString(kLockedText) : CString());
  return bLocked;
}

// ---- checks ----

void CVaterMDIView::DestroyCheck() {
  if (m_pCheck != nullptr) m_pCheck->Destroy();
  m_pCheck = nullptr;
}

void CVaterMDIView::StartCheck(DWORD dwAction, int nCode, double dValue, BOOL bShowInfo, int nIndex, BOOL bExtraFlag) {
  if (dwAction != 100) {
    DestroyCheck();
    if (dwAction != 99) {
      CVariableRT* pVariable = nIndex >= 0 && nIndex < MDI_LINK_COUNT ? GetVariable(nIndex) : nullptr;
      const WORD d = nIndex >= 0 && nIndex <= kSetPointIndex ? CommandDetail(nIndex) : 0;
      DWORD dwFlags = ((d & (1u << 12)) != 0 || bExtraFlag) ? 32 : 0;
      CVariableRT* pResponse = nullptr;
      if (dwAction == 1) {
        if (pVariable == GetResponse()) {
          dwAction = 3;
        } else {
          dwFlags |= 8;
          pResponse = GetResponse();
          if ((Detail() & MDI_DETAIL_DIRECT) == 0) dwFlags |= 16;
        }
        if ((d & (1u << 1)) == 0) dwFlags |= 4;
        if ((d & (1u << 9)) == 0) dwFlags |= 2;
        if (!bShowInfo) dwFlags |= 1;
      }
      if (dwAction == 8)
        m_pCheck = new CVerriegCheck(dwAction, pVariable, static_cast<ULONGLONG>(static_cast<DWORD>(nCode)),
                                     static_cast<ULONGLONG>(dValue), dwFlags);
      else
        m_pCheck = new CVerriegCheck(dwAction, pVariable, dValue, nCode, dwFlags, pResponse,
                                     m_pFilter->m_para.wCmdTimeOut, nullptr);
      m_bSetValueCheck = dwAction == 2;
    }
  }
  Show(MDI_ID_UNLOCK, bShowInfo);
  SetOperable(MDI_ID_UNLOCK, FALSE);
  SetText(MDI_ID_LOCK_TEXT, CString());
  Show(MDI_ID_LOCK_TEXT, bShowInfo);
  if (bShowInfo) {
    SetOperable(MDI_ID_EXECUTE, FALSE);
    UpdateEnables();
  }
}

BOOL CVaterMDIView::CheckAndExecute(int nIndex) {
  if (m_pCheck == nullptr || EvaluateLock(0, nIndex)) return FALSE;
  return m_pCheck->ExecuteAndLog();
}

void CVaterMDIView::OnUnlock() {
  if (m_pCheck != nullptr) m_pCheck->Unlock();
  UpdateEnables();
}

// ---- values ----

LRESULT CVaterMDIView::OnValueChanged(WPARAM wParam, LPARAM lParam) {
  if (IsDestroyPending()) return 1;
  if (wParam == 0) {
    PostMessage(WM_VERBINDUNG_NEW_VALUE, 1, lParam);
    return 1;
  }
  CBildViewBusyGuard guard(*this);
  auto* pChanged = reinterpret_cast<CVariableRT*>(lParam);
  BOOL bMatched = FALSE;
  for (int n = MDI_LINK_RI; n < MDI_LINK_COUNT; ++n) {
    CVariableRT* pVariable = m_variables[static_cast<std::size_t>(n)];
    if (pVariable == nullptr || pChanged == nullptr || pVariable->GetId() != pChanged->GetId()) continue;
    bMatched = TRUE;
    const W& value = pVariable->GetStoredValue();
    if (n == MDI_LINK_RI) {
      m_bResponsePending = FALSE;
      m_locks[0] = m_pFilter->IsResponseLocking(value.GetStatus()) ? 1 : 0;
      CString text;
      if ((Detail() & MDI_DETAIL_NUMERIC) == 0) {
        GetVariableStateText(*pVariable, text);
      } else {
        std::vector<TCHAR> buffer(QV_FlotostrChars(pVariable->GetDecimals()));
        double dValue = 0.0;
        pVariable->GetValue(dValue, 0);
        FunktionFlotostr(dValue, buffer.data(), pVariable->GetDecimals());
        text = CString(buffer.data()).Left(80);
      }
      SetText(MDI_ID_RESPONSE_TEXT, text);
      InvalidateRect(m_marker, FALSE);
      OnResponseChanged();
    } else {
      const int k = n - MDI_LINK_RI;
      const DWORD dwValue = ValueToInt(value);
      m_locks[static_cast<std::size_t>(k)] =
          (m_pFilter->m_para.wLockInvert & (1u << (k - 1))) ? (dwValue == 0 ? 1 : 0) : static_cast<int>(dwValue);
    }
  }
  if (!bMatched) return FALSE;
  EvaluateGlobalLock();
  if (m_bBusy) {
    m_bUpdatePending = TRUE;
    return TRUE;
  }
  m_bBusy = TRUE;
  UpdateEnables();
  RunQueue();
  return TRUE;
}

// ---- set value ----

void CVaterMDIView::ShowSetValueGroup(BOOL bShow) {
  for (DWORD dwId : kSetValueGroup) Show(dwId, bShow);
}

HWND CVaterMDIView::ScrollBar() const {
  CEleObj* pElement = GetDoc() != nullptr ? GetDoc()->FindElementById(MDI_ID_SCROLL) : nullptr;
  return pElement != nullptr ? pElement->GetWindowHandle() : nullptr;
}

void CVaterMDIView::InitSetValueInput(CVariableRT* pVariable) {
  m_pValueVariable = pVariable;
  if (pVariable == nullptr) return;
  W value(pVariable->GetStoredValue());
  pVariable->GetValueW(value);
  SetText(MDI_ID_SETVALUE_UNIT, pVariable->GetUnitText());
  m_dLower = std::max(pVariable->GetRangeMin(), pVariable->GetValueMin());
  m_dUpper = pVariable->RawToValue(std::min(pVariable->GetSignalMax(), pVariable->ValueToRaw(pVariable->GetValueMax())));
  ShowFormatted(MDI_ID_LOWER, m_dLower);
  ShowFormatted(MDI_ID_UPPER, m_dUpper);
  m_dSetValue = std::clamp(pVariable->RawToValue(value.COleVariantToDouble()), m_dLower, std::max(m_dLower, m_dUpper));
  m_bInputInvalid = FALSE;
  ShowFormatted(MDI_ID_EDIT, m_dSetValue);
  if (!HasElement(MDI_ID_SCROLL)) return;
  double dSpan = m_dUpper - m_dLower;
  for (int d = pVariable->GetDecimals(); d >= 1 && dSpan < 100; --d) dSpan *= 10;
  m_nScrollSteps = std::max(1, static_cast<int>(std::min(dSpan, 100.0)));
  if (HWND hBar = ScrollBar()) {
    ::SetScrollRange(hBar, SB_CTL, 0, m_nScrollSteps, FALSE);
    const double dWidth = m_dUpper - m_dLower;
    ::SetScrollPos(hBar, SB_CTL,
                   dWidth > 0 ? static_cast<int>(std::lround(m_nScrollSteps / dWidth * (m_dSetValue - m_dLower))) : 0, TRUE);
  }
}

int CVaterMDIView::ScrollStep(int nMin, int nMax, int nPosition, UINT nCode, int nThumb) {
  const int nLine = std::max(1, (nMax - nMin) / 100), nPage = std::max(1, (nMax - nMin) / 10);
  switch (nCode) {
    case SB_LINEUP: return std::max(nMin, nPosition - nLine);
    case SB_LINEDOWN: return std::min(nMax, nPosition + nLine);
    case SB_PAGEUP: return std::max(nMin, nPosition - nPage);
    case SB_PAGEDOWN: return std::min(nMax, nPosition + nPage);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return nThumb;
    case SB_TOP: return nMin;
    case SB_BOTTOM: return nMax;
    default: return nPosition;
  }
}

void CVaterMDIView::OnSetValueScroll(UINT nCode, int nThumb) {
  HWND hBar = ScrollBar();
  if (m_pValueVariable == nullptr || hBar == nullptr) return;
  int nMin = 0, nMax = 0;
  if (!GetScrollBarRange(hBar, SB_CTL, nMin, nMax)) return;
  const int nPosition = ScrollStep(nMin, nMax, ::GetScrollPos(hBar, SB_CTL), nCode, nThumb);
  ::SetScrollPos(hBar, SB_CTL, nPosition, TRUE);
  m_dSetValue = (m_dUpper - m_dLower) / m_nScrollSteps * nPosition + m_dLower;
  m_bInputInvalid = FALSE;
  ShowFormatted(MDI_ID_EDIT, m_dSetValue);
}

BOOL CVaterMDIView::ParseSetValue(const CString& text, double& dValue) const {
  const CString limited = text.Left(100);
  if (limited.IsEmpty()) return FALSE;
  char16_t* pEnd = nullptr;
  dValue = wcstod(limited.GetString(), &pEnd);
  return pEnd != nullptr && *pEnd == 0 && pEnd != limited.GetString() && !IsDblLess(dValue, m_dLower) &&
         !IsDblGreater(dValue, m_dUpper);
}

void CVaterMDIView::OnSetValueEdit(UINT nCode) {
  if (m_pValueVariable == nullptr || !HasElement(MDI_ID_EDIT)) return;
  CString text;
  GetDoc()->FindElementById(MDI_ID_EDIT)->GetWindowText(text);
  double dValue = 0.0;
  if (!ParseSetValue(text, dValue)) {
    m_bInputInvalid = TRUE;
    return;
  }
  m_dSetValue = dValue;
  m_bInputInvalid = FALSE;
  if (nCode == EN_KILLFOCUS) ShowFormatted(MDI_ID_EDIT, dValue);
  const double dWidth = m_dUpper - m_dLower;
  if (HWND hBar = ScrollBar(); hBar != nullptr && dWidth > 0)
    ::SetScrollPos(hBar, SB_CTL, static_cast<int>(std::lround(m_nScrollSteps / dWidth * (dValue - m_dLower))), TRUE);
}

// ---- commands, queue, refresh ----

void CVaterMDIView::OnCancel() {
  if ((m_nState == 2 || m_nState == 3) && (Detail() & MDI_DETAIL_BACK_TO_START)) {
    ShowStart();
    return;
  }
  Close();
}

BOOL CVaterMDIView::IsGuardedCommand(WPARAM wParam) const {
  const UINT nCode = HIWORD(wParam), nId = LOWORD(wParam);
  if (nCode != 0 && nCode != 0x201 && nCode != 0x202) return FALSE;
  return nId == MDI_ID_APPLY || IsCommandElement(nId) || nId == MDI_ID_CANCEL || nId == MDI_ID_EXECUTE ||
         nId == MDI_ID_UNLOCK || nId == MDI_ID_FIRST_BIT || (nId >= 10101 && nId <= 10107) || (nId >= 10114 && nId <= 10117);
}

BOOL CVaterMDIView::OnMapCommand(WPARAM wParam) {
  if (LOWORD(wParam) == MDI_ID_CANCEL) {
    OnCancel();
    return TRUE;
  }
  if (LOWORD(wParam) == MDI_ID_UNLOCK) {
    OnUnlock();
    return TRUE;
  }
  return FALSE;
}

BOOL CVaterMDIView::ExecuteCommand(WPARAM wParam, LPARAM lParam) {
  CDeleteBool deleted(&m_deleteWatch, this);
  BOOL bResult = OnElementCommand(wParam, lParam);
  if (deleted || IsDestroyPending()) return TRUE;
  if (!bResult) bResult = OnMapCommand(wParam);
  if (deleted || IsDestroyPending()) return TRUE;
  if (!bResult) bResult = CBildView::OnCommand(wParam, lParam);
  return bResult;
}

BOOL CVaterMDIView::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (m_bBusy) {
    m_queue.emplace_back(wParam, lParam);
    return FALSE;
  }
  m_bBusy = TRUE;
  CDeleteBool deleted(&m_deleteWatch, this);
  BOOL bResult = FALSE;
  {
    CBildViewBusyGuard guard(*this);
    bResult = ExecuteCommand(wParam, lParam);
  }
  if (deleted) return TRUE;
  if (IsDestroyPending()) {
    m_bBusy = FALSE;
    return TRUE;
  }
  RunQueue();
  return bResult;
}

void CVaterMDIView::RunQueue() {
  CDeleteBool deleted(&m_deleteWatch, this);
  if (!IsDestroyPending()) {
    if (m_bUpdatePending) {
      m_bUpdatePending = FALSE;
      UpdateEnables();
    }
    while (!m_queue.empty() && !deleted && !IsDestroyPending()) {
      const auto [wParam, lParam] = m_queue.front();
      m_queue.pop_front();
      if (IsGuardedCommand(wParam)) {
        CEleObj* pElement = GetDoc() != nullptr ? GetDoc()->FindElementById(LOWORD(wParam)) : nullptr;
        if (pElement == nullptr || !pElement->IsOperable() || !pElement->IsVisible()) continue;
      }
      ExecuteCommand(wParam, lParam);
      if (deleted || IsDestroyPending()) break;
      if (m_bUpdatePending) {
        m_bUpdatePending = FALSE;
        UpdateEnables();
      }
    }
  }
  if (!deleted) m_bBusy = FALSE;
}

LRESULT CVaterMDIView::OnRefresh(WPARAM wParam, LPARAM lParam) {
  if (lParam == 0) {
    PostMessage(WM_MDI_REFRESH, wParam, 1);
    if (GetDoc() != nullptr) GetDoc()->NotifyElements(WM_BILD_REDRAW_ALL, 0, 0);
    return 1;
  }
  if (m_pHeldGuard != nullptr) {
    m_pHeldGuard.reset();
    return 0;
  }
  if (m_bBusy || IsDestroyPending()) return 0;
  CBildViewBusyGuard guard(*this);
  m_bBusy = TRUE;
  if (GetResponse() != nullptr && m_pSelection != nullptr && !m_pSelection->IsSelected()) m_bGlobalLock = TRUE;
  UpdateEnables();
  RunQueue();
  return 0;
}

BOOL CVaterMDIView::DestroyWindow() {
  if (!m_bGuardTaken && m_pSelection != nullptr && m_pSelection->IsSelected()) {
    m_bGuardTaken = TRUE;
    m_pHeldGuard = std::make_unique<CBildViewBusyGuard>(*this);
    PostMessage(WM_MDI_REFRESH, 0, 1);
  }
  CDeleteBool deleted(&m_deleteWatch, this);
  const BOOL bResult = CBildView::DestroyWindow();
  // A screen whose destroy waits may outlive its project: it gives up what it holds of it now.
  if (!deleted && IsDestroyPending()) {
    m_pConnection.reset();
    DestroyCheck();
    ReleaseSelection();
  }
  return bResult;
}

LRESULT CVaterMDIView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_BILD_SET_FILTER: return ApplyFilter(reinterpret_cast<CObject*>(lParam));
    case WM_VERBINDUNG_NEW_VALUE: return OnValueChanged(wParam, lParam);
    case WM_MDI_REFRESH: return OnRefresh(wParam, lParam);
    case WM_HSCROLL:
    case WM_VSCROLL: OnSetValueScroll(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam))); return 0;
    case WM_DESTROY: {
      const LRESULT result = CBildView::WindowProc(message, wParam, lParam);
      m_pConnection.reset();
      return result;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == MDI_ID_EDIT && (HIWORD(wParam) == EN_KILLFOCUS || HIWORD(wParam) == EN_CHANGE)) {
        OnSetValueEdit(HIWORD(wParam));
        return 0;
      }
      break;
    default: break;
  }
  return CBildView::WindowProc(message, wParam, lParam);
}

// ---- screen switch and drawing ----

BOOL CVaterMDIView::GetBildFkt(CFktBase* pFunction) {
  const BOOL bResult = CBildView::GetBildFkt(pFunction);
  if (auto* pBild = dynamic_cast<CFktBild*>(pFunction);
      pBild != nullptr && pBild->CreateFilter(GetProjekt(), m_pFilter->GetRuntimeClass()))
    if (auto* pTarget = dynamic_cast<CVaterMDIFilter*>(pBild->GetFilter())) pTarget->Assign(m_pFilter.get());
  return bResult;
}

void CVaterMDIView::DrawOverlay(QV_CThread* pThread, CDC* pDC) {
  CBildView::DrawOverlay(pThread, pDC);
  if (m_marker.IsRectEmpty() || m_nState < 1 || GetResponse() == nullptr || pDC == nullptr) return;
  const ULONGLONG ullStatus = GetResponse()->GetStoredValue().GetStatus();
  if (ullStatus & kStatusSubstituted)
    pDC->FillSolidRect(m_marker, kMarkerSubstituted);
  else if (ullStatus & kStatusDisturbed)
    pDC->FillSolidRect(m_marker, kMarkerDisturbed);
}

// ---- CSollMDIView ----

BOOL CSollMDIView::Create(CWnd* pFrame, const TemplateRecord& header, CFktBase* pFunction) {
  if (!CVaterMDIView::Create(pFrame, header, pFunction)) return FALSE;
  if (CEleObj* pLine = GetDoc() != nullptr ? GetDoc()->FindElementById(MDI_ID_COMMAND_LINE) : nullptr)
    pLine->GetWindowText(m_strLabel);
  CEleObj* pExecute = GetDoc() != nullptr ? GetDoc()->FindElementById(MDI_ID_EXECUTE) : nullptr;
  if (HWND hButton = pExecute != nullptr ? pExecute->GetWindowHandle() : nullptr)
    ::SendMessage(hButton, TORVBUTTON_BIND_KEY, GetCommandKey(), 0);
  return TRUE;
}

BOOL CSollMDIView::CheckParameters(WORD* pwMask) {
  for (int n : {MDI_LINK_CMD_ON, MDI_LINK_CMD_OFF}) {
    WORD& d = GetParameters()->m_para.wCmdDetail[static_cast<std::size_t>(n)];
    d = static_cast<WORD>((d & ((1u << 9) | (1u << 1))) ? d | (1u << 11) : d & ~(1u << 11));
  }
  std::array<CVariableRT*, MDI_LINK_COUNT> variables{};
  for (int n = 0; n < MDI_LINK_COUNT; ++n) variables[static_cast<std::size_t>(n)] = GetVariable(n);
  return CheckParameterSet(*GetParameters(), variables.data(), pwMask);
}

void CSollMDIView::ShowSetPoint() {
  CVariableRT* pSetPoint = GetVariable(kSetPointIndex);
  if (pSetPoint == nullptr) {
    ShowSetValueGroup(FALSE);
    return;
  }
  m_nSelected = kSetPointIndex;
  ShowSetValueGroup(TRUE);
  StartCheck(2, -1, pSetPoint->ValueToRaw(m_dSetValue), TRUE, kSetPointIndex, FALSE);
}

void CSollMDIView::ShowStart() {
  if (m_nState == 1) return;
  if (m_nState == 0) {
    if (GetSelection() != nullptr) GetSelection()->Select(TRUE);
    InitSetValueInput(GetVariable(kSetPointIndex));
  } else if (Detail() & MDI_DETAIL_SHOW_COMMAND) {
    CVariableRT* pResponse = GetResponse();
    SetText(MDI_ID_NAME, pResponse != nullptr ? pResponse->GetName() : CString());
    SetText(MDI_ID_IDENTIFICATION, pResponse != nullptr ? pResponse->GetTagname() : CString());
  }
  for (int n = 0; n < 5; ++n) Show(MDI_ID_CMD_ON + static_cast<DWORD>(n), GetVariable(n) != nullptr);
  Show(MDI_ID_EXECUTE, FALSE);
  SetOperable(MDI_ID_EXECUTE, FALSE);
  CVaterMDIView::ShowStart();
  ShowSetPoint();
}

BOOL CSollMDIView::StartCommandCheck(int nIndex, BOOL bShowInfo) {
  const bool bDirect = (Detail() & MDI_DETAIL_DIRECT) != 0;
  if (nIndex == 0)
    StartCheck(1, 1, 1.0, bShowInfo, 0, FALSE);
  else if (nIndex == 1)
    StartCheck(1, bDirect ? 0 : 1, 0.0, bShowInfo, 1, FALSE);
  else if (!bDirect)
    StartCheck(1, 1, -1.0, bShowInfo, nIndex, FALSE);
  else
    return FALSE;
  return TRUE;
}

void CSollMDIView::ShowCommandLine() {
  CProjekt* pProjekt = GetProjekt();
  const CString label = pProjekt != nullptr ? pProjekt->Translate(m_strLabel) : m_strLabel;
  const CString state = pProjekt != nullptr ? pProjekt->Translate(m_strStateText) : m_strStateText;
  SetText(MDI_ID_COMMAND_LINE, label + state);
}

void CSollMDIView::SelectCommand(int nIndex) {
  CVariableRT* pVariable = nIndex >= 0 && nIndex < 5 ? GetVariable(nIndex) : nullptr;
  if (pVariable == nullptr) return;
  SetFrameModal(TRUE);
  m_nSelected = nIndex;
  m_nState = 2;
  ShowSetValueGroup(FALSE);
  for (int n = 0; n < 5; ++n) {
    Show(MDI_ID_CMD_ON + static_cast<DWORD>(n), FALSE);
    SetOperable(MDI_ID_CMD_ON + static_cast<DWORD>(n), FALSE);
  }
  Show(MDI_ID_EXECUTE, TRUE);
  SetOperable(MDI_ID_EXECUTE, FALSE);
  if ((Detail() & MDI_DETAIL_DIRECT) == 0)
    m_strStateText = StateText(pVariable, 1);
  else
    m_strStateText = nIndex < 2 ? StateText(pVariable, nIndex == 0 ? 1 : 0) : CString();
  ShowCommandLine();
  Show(MDI_ID_COMMAND_LINE, TRUE);
  if (Detail() & MDI_DETAIL_SHOW_COMMAND) {
    SetText(MDI_ID_NAME, pVariable->GetName());
    SetText(MDI_ID_IDENTIFICATION, pVariable->GetTagname());
  }
  StartCommandCheck(nIndex, TRUE);
}

void CSollMDIView::UpdateEnables() {
  if (m_nState == 1) {
    for (int n = 0; n < 5; ++n)
      if (HasElement(MDI_ID_CMD_ON + static_cast<DWORD>(n))) EvaluateLock(MDI_ID_CMD_ON + static_cast<DWORD>(n), n);
    if (HasElement(MDI_ID_APPLY)) EvaluateLock(MDI_ID_APPLY, kSetPointIndex);
  } else if (m_nState == 2 && HasElement(MDI_ID_EXECUTE)) {
    EvaluateLock(MDI_ID_EXECUTE, m_nSelected);
  }
}

BOOL CSollMDIView::OnElementCommand(WPARAM wParam, LPARAM) {
  const UINT nId = LOWORD(wParam), nCode = HIWORD(wParam);
  if (!IsCommandElement(nId) || m_nState != 1) return FALSE;
  const int nIndex = static_cast<int>(nId - MDI_ID_CMD_ON);
  const bool bDirect = (Detail() & MDI_DETAIL_DIRECT) != 0;
  if (CommandDetail(nIndex) & MDI_CMD_TWO_STEP) {
    if (nCode == 0) SelectCommand(nIndex);
    return TRUE;
  }
  if (nCode == 0x201) {
    if (!StartCommandCheck(nIndex, FALSE)) return TRUE;
    if (!CheckAndExecute(nIndex)) SelectCommand(nIndex);
  } else if (nCode == 0x202) {
    if (!bDirect && GetCheck() != nullptr) GetCheck()->Reset();
    DestroyCheck();
    if (Detail() & MDI_DETAIL_CLOSE_AFTER_SET) {
      if (!IsDestroyPending() && GetFrameWnd() != nullptr) GetFrameWnd()->PostMessage(WM_CLOSE);
    } else {
      ShowSetPoint();
    }
  }
  return TRUE;
}

void CSollMDIView::OnExecute() {
  if (m_nState != 2) return;
  if (!CheckAndExecute(m_nSelected)) {
    UpdateEnables();
    return;
  }
  if ((Detail() & MDI_DETAIL_DIRECT) == 0 && GetCheck() != nullptr) GetCheck()->Reset();
  if (Detail() & MDI_DETAIL_BACK_TO_START)
    ShowStart();
  else
    Close();
}

void CSollMDIView::OnApply() {
  CVariableRT* pSetPoint = GetVariable(kSetPointIndex);
  if (m_nState != 1 || GetCheck() == nullptr || pSetPoint == nullptr) return;
  if (m_bInputInvalid || IsDblLess(m_dSetValue, GetLowerLimit()) || IsDblGreater(m_dSetValue, GetUpperLimit())) {
    QV_MessageBox(GetProjekt(), IDS_SOLLWERT_OUTSIDE_LIMITS, MB_OK | MB_ICONINFORMATION);
    return;
  }
  GetCheck()->SetTarget(pSetPoint->ValueToRaw(m_dSetValue));
  if (GetCheck()->ExecuteAndLog() && (Detail() & MDI_DETAIL_CLOSE_AFTER_SET)) Close();
}

BOOL CSollMDIView::OnMapCommand(WPARAM wParam) {
  if (HIWORD(wParam) == 0 && LOWORD(wParam) == MDI_ID_EXECUTE) {
    OnExecute();
    return TRUE;
  }
  if (HIWORD(wParam) == 0 && LOWORD(wParam) == MDI_ID_APPLY) {
    OnApply();
    return TRUE;
  }
  return CVaterMDIView::OnMapCommand(wParam);
}

LRESULT CSollMDIView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BILD_LANGUAGE) ShowCommandLine();
  return CVaterMDIView::WindowProc(message, wParam, lParam);
}

// ---- CStatMDIView ----

CString CStatMDIView::StatusBitText(int nBit, int nChars) const {
  std::vector<TCHAR> text(static_cast<std::size_t>(nChars) + 1);
  if (GetProjekt() == nullptr || GetProjekt()->GetStatusBitText(text.data(), nChars + 1, nBit, TRUE) < 0) return CString();
  return CString(text.data());
}

BOOL CStatMDIView::CheckParameters(WORD* pwMask) {
  WORD& d = GetParameters()->m_para.wCmdDetail[0];
  d = static_cast<WORD>((d | 1u) & ~((1u << 1) | (1u << 9) | (1u << 10) | (1u << 11)));
  std::array<CVariableRT*, MDI_LINK_COUNT> variables{};
  for (int n = 0; n < MDI_LINK_COUNT; ++n) variables[static_cast<std::size_t>(n)] = GetVariable(n);
  WORD wMask = 0;
  CheckParameterSet(*GetParameters(), variables.data(), &wMask);
  if (GetResponse() == nullptr) wMask |= 1u << 15;
  if (pwMask != nullptr) *pwMask = wMask;
  return wMask != 0;
}

void CStatMDIView::ResetView() {
  for (DWORD dwId = MDI_ID_FIRST_BIT; dwId <= MDI_ID_LAST_BIT; ++dwId) {
    Show(dwId, FALSE);
    SetOperable(dwId, FALSE);
  }
  CVaterMDIView::ResetView();
}

void CStatMDIView::BuildEntries() {
  m_entries.clear();
  WORD wNext = MDI_ID_FIRST_BIT - 1;
  auto nextId = [&]() -> WORD {
    if (wNext == 0) return 0;
    for (WORD w = static_cast<WORD>(wNext + 1); w <= MDI_ID_LAST_BIT; ++w)
      if (HasElement(w)) return wNext = w;
    return wNext = 0;
  };
  if (Detail() & MDI_DETAIL_SETVALUE) {
    const WORD wId = nextId();
    if (wId != 0) SetTranslatableText(wId, IDS_ARCHEDIT_MANUAL_CORRECTION);
    m_entries[kStatusSetValue] = wId;
  }
  for (int nBit : kOfferedBits) {
    if ((GetParameters()->m_para.dwModifyStatusBits & (1u << nBit)) == 0) continue;
    const WORD wId = nextId();
    if (wId != 0) SetText(wId, StatusBitText(nBit, 60));
    m_entries[static_cast<WORD>(nBit)] = wId;
  }
}

void CStatMDIView::ShowStart() {
  if (m_nState == 1) return;
  Show(MDI_ID_EXECUTE, FALSE);
  SetOperable(MDI_ID_EXECUTE, FALSE);
  if (m_nState == 0) {
    if (GetSelection() != nullptr) GetSelection()->Select(TRUE);
    InitSetValueInput(GetResponse());
    BuildEntries();
  }
  ShowSetValueGroup(FALSE);
  SetOperable(MDI_ID_APPLY, FALSE);
  CVaterMDIView::ShowStart();
  if (m_entries.size() == 1) {
    SelectCommand(m_entries.begin()->first);
    return;
  }
  for (const auto& [wBit, wId] : m_entries)
    if (wId != 0) Show(wId, TRUE);
  for (DWORD dwId : {MDI_ID_CMD_ON, MDI_ID_CMD_OFF}) {
    Show(dwId, FALSE);
    SetOperable(dwId, FALSE);
  }
  Show(MDI_ID_BIT_TEXT, FALSE);
}

void CStatMDIView::SelectCommand(int nBit) {
  CVaterMDIView::SelectCommand(nBit);
  if (m_entries.size() != 1) SetFrameModal(TRUE);
  for (DWORD dwId = MDI_ID_FIRST_BIT; dwId <= MDI_ID_LAST_BIT; ++dwId) {
    Show(dwId, FALSE);
    SetOperable(dwId, FALSE);
  }
  if (nBit == kStatusSetValue) {
    SetTranslatableText(MDI_ID_BIT_TEXT, IDS_ARCHEDIT_MANUAL_CORRECTION);
    Show(MDI_ID_BIT_TEXT, TRUE);
    if ((Detail() & MDI_DETAIL_NUMERIC) == 0) {
      SetText(MDI_ID_CMD_ON, StateText(GetResponse(), 1));
      SetText(MDI_ID_CMD_OFF, StateText(GetResponse(), 0));
      Show(MDI_ID_CMD_ON, TRUE);
      Show(MDI_ID_CMD_OFF, TRUE);
    } else {
      ShowSetValueGroup(TRUE);
    }
  } else {
    SetText(MDI_ID_BIT_TEXT, StatusBitText(nBit, 99));
    Show(MDI_ID_BIT_TEXT, TRUE);
    SetTranslatableText(MDI_ID_CMD_ON, IDS_BEF_DIR_ON);
    SetTranslatableText(MDI_ID_CMD_OFF, IDS_BEF_DIR_OFF);
    Show(MDI_ID_CMD_ON, TRUE);
    Show(MDI_ID_CMD_OFF, TRUE);
  }
  UpdateEnables();
}

BOOL CStatMDIView::SetValueLock() const {
  return LockCombination(CommandDetail(0)) || GetLockValue(0) != 0 || GetGlobalLock();
}

void CStatMDIView::UpdateEnables() {
  if (m_nState == 1) {
    for (const auto& [wBit, wId] : m_entries)
      if (wId != 0) SetOperable(wId, wBit == kStatusSetValue ? !SetValueLock() : !GetGlobalLock());
  } else if (m_nState == 2 && m_nSelected == kStatusSetValue) {
    const BOOL bOperable = !SetValueLock();
    if ((Detail() & MDI_DETAIL_NUMERIC) == 0) {
      SetOperable(MDI_ID_CMD_ON, bOperable);
      SetOperable(MDI_ID_CMD_OFF, bOperable);
    } else {
      SetOperable(MDI_ID_APPLY, bOperable);
    }
  } else if (m_nState == 2) {
    const DWORD s = GetResponse() != nullptr ? static_cast<DWORD>(GetResponse()->GetStoredValue().GetStatus()) : 0;
    const bool bSet = m_nSelected >= 0 && m_nSelected < 32 && (s & (1u << m_nSelected)) != 0;
    SetOperable(MDI_ID_CMD_ON, !bSet && !GetGlobalLock());
    SetOperable(MDI_ID_CMD_OFF, bSet && !GetGlobalLock());
  } else if (m_nState == 3 && HasElement(MDI_ID_EXECUTE)) {
    EvaluateLock(MDI_ID_EXECUTE, 99);
  }
}

BOOL CStatMDIView::OnElementCommand(WPARAM wParam, LPARAM) {
  const UINT nId = LOWORD(wParam);
  if (nId < MDI_ID_FIRST_BIT || nId > MDI_ID_LAST_BIT) return FALSE;
  for (const auto& [wBit, wId] : m_entries)
    if (wId == nId) {
      SelectCommand(wBit);
      break;
    }
  return TRUE;
}

void CStatMDIView::OnCancel() {
  if ((m_nState == 2 || m_nState == 3) && (Detail() & MDI_DETAIL_BACK_TO_START) && m_entries.size() == 1) {
    Close();
    return;
  }
  CVaterMDIView::OnCancel();
}

void CStatMDIView::ShowResult() {
  m_nState = 3;
  for (DWORD dwId : {MDI_ID_LOCK_TEXT, MDI_ID_UNLOCK}) {
    Show(dwId, FALSE);
    SetOperable(dwId, FALSE);
  }
  Show(MDI_ID_EXECUTE, TRUE);
  ShowSetValueGroup(FALSE);
  CString text;
  if (GetCheck() != nullptr) GetCheck()->GetActionText(text, 2);
  SetText(MDI_ID_BIT_TEXT, text);
  StartCheck(100, 0, 0.0, TRUE, 0, FALSE);
}

void CStatMDIView::OnOnOff(BOOL bOn) {
  if (GetResponse() == nullptr || m_nState != 2) {
    OnCancel();
    return;
  }
  if (m_nSelected == kSubstituteBit) {
    StartCheck(bOn ? 9 : 5, 0, 0.0, FALSE, kResponseIndex, FALSE);
  } else if (m_nSelected == kStatusSetValue) {
    m_dSetValue = bOn ? 1.0 : 0.0;
    StartCheck(4, bOn ? 1 : 0, 0.0, FALSE, kResponseIndex, FALSE);
  } else {
    const ULONGLONG ullMask = 1ULL << m_nSelected;
    StartCheck(8, static_cast<int>(ullMask), bOn ? static_cast<double>(ullMask) : 0.0, FALSE, kResponseIndex, FALSE);
  }
  CDeleteBool deleted(&m_deleteWatch, this);
  const BOOL bStarted = GetCheck() != nullptr && GetCheck()->ExecuteAndLog();
  if (deleted) return;
  if (!bStarted)
    ShowResult();
  else
    OnCancel();
}

void CStatMDIView::OnApply() {
  CVariableRT* pResponse = GetResponse();
  if (pResponse == nullptr) return;
  if (m_bInputInvalid || IsDblLess(m_dSetValue, GetLowerLimit()) || IsDblGreater(m_dSetValue, GetUpperLimit())) {
    QV_MessageBox(GetProjekt(), IDS_SOLLWERT_OUTSIDE_LIMITS, MB_OK | MB_ICONINFORMATION);
    return;
  }
  StartCheck(10, 0, pResponse->ValueToRaw(m_dSetValue), FALSE, kResponseIndex, FALSE);
  if (GetCheck() == nullptr || !GetCheck()->ExecuteAndLog()) ShowResult();
}

void CStatMDIView::OnRepeat() {
  if (m_nState == 3 && GetCheck() != nullptr && GetCheck()->ExecuteAndLog()) OnCancel();
}

void CStatMDIView::ShowSetValueLine() {
  if (m_nState != 3 || !HasElement(MDI_ID_BIT_TEXT) || GetProjekt() == nullptr) return;
  CString label;
  label.LoadString(IDS_ARCHEDIT_MANUAL_CORRECTION);
  CString translated = GetProjekt()->Translate(u"@" + label);
  if (translated.Left(1) == u"@") translated = translated.Mid(1);
  const CString state = GetProjekt()->Translate(StateText(GetResponse(), static_cast<LONG>(m_dSetValue)));
  SetText(MDI_ID_BIT_TEXT, translated + u": " + state);
}

BOOL CStatMDIView::OnMapCommand(WPARAM wParam) {
  if (HIWORD(wParam) == 0) {
    switch (LOWORD(wParam)) {
      case MDI_ID_EXECUTE: OnRepeat(); return TRUE;
      case MDI_ID_APPLY: OnApply(); return TRUE;
      case MDI_ID_CMD_ON: OnOnOff(TRUE); return TRUE;
      case MDI_ID_CMD_OFF: OnOnOff(FALSE); return TRUE;
      default: break;
    }
  }
  return CVaterMDIView::OnMapCommand(wParam);
}

LRESULT CStatMDIView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BILD_LANGUAGE) ShowSetValueLine();
  return CVaterMDIView::WindowProc(message, wParam, lParam);
}
