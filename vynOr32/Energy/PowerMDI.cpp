#include "vynor/Energy/PowerMDI.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

#include "platform/ui.h"
#include "qvtools/W.h"
#include "vynor/Energy/LockEngine.h"
#include "vynor/Energy/PowerFilter.h"
#include "vynor/Energy/PowerMDIReload.h"
#include "vynor/Energy/PowerTexts.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Energy/PowerMDIInput.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Sy_Ma32/SysMathGlobal.h"
#include "vynor/Users/UsersTexts.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/BefPara.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegCheck.h"
#include "vynor/vynFunctions/FktBild.h"

namespace {

// What lock mode leaves visible.
constexpr DWORD kLockModeIds[] = {PWRMDI_ID_RESPONSE_NAME, PWRMDI_ID_RESPONSE_TEXT, PWRMDI_ID_RESPONSE_VALUE,
                                  PWRMDI_ID_RESPONSE_STATUS, PWRMDI_ID_RESPONSE_UNIT, PWRMDI_ID_CLOSE,
                                  PWRMDI_ID_LOCK_LIST, PWRMDI_ID_LOCK_USER, PWRMDI_ID_LOCK_CODE,
                                  PWRMDI_ID_LOCK, PWRMDI_ID_UNLOCK_VARIABLE, PWRMDI_ID_LOCK_COMMENT};

constexpr int kSliderMax = 100;
// Pulsed after the screen's state went into its system variables.
constexpr WORD kSysVarScreenChanged = 178;

QV_CVariant Number(DWORD dwValue) { return QV_CVariant(static_cast<LONG>(dwValue), VT_I4); }

CString StatusText(CVariableRT& variable) {
  BSTR text = variable.GetStatusString();
  CString result(text);
  SysFreeString(text);
  return result;
}

BOOL IsDirectionNone(const CBefPara* pAction) {
  return pAction != nullptr && pAction->m_byDirection == BEF_DIR_NONE &&
         (pAction->IsSetpointInput() || pAction->IsStatusInput() || pAction->IsManualCorrection());
}

}  // namespace

CPowerMDI::CPowerMDI(CProjekt* pProjekt) : CBildView(pProjekt), CPowerProcessFlow(pProjekt) {}

CPowerMDI::~CPowerMDI() {
  KillWaitTimer();
  RemoveCtrlKey();
}

CBildView* CreatePowerMDI(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  auto* pView = new CPowerMDI(pProjekt);
  CDeleteBool deleted(&pView->m_deleteWatch, pView);
  const BOOL bCreated = pView->Create(pFrame, header, pFunction);
  if (deleted) return nullptr;
  return ShowCreatedView(pView, bCreated);
}

BOOL CPowerMDI::Create(CWnd* pFrame, const TemplateRecord& header, CFktBase* pFunction) {
  CBildViewBusyGuard busy(*this);
  TemplateRecord own = header;
  own.wOptions = PrepareCreate(pFunction, header.wOptions);
  if (!CreateBild(pFrame, own, pFunction)) return FALSE;
  FinishCreate(own.wOptions);
  return TRUE;
}

WORD CPowerMDI::PrepareCreate(CFktBase* pFunction, WORD wOptions) {
  const auto* pBild = dynamic_cast<const CFktBild*>(pFunction);
  Init(pBild != nullptr ? dynamic_cast<CPowerFilter*>(pBild->GetFilter()) : nullptr);
  CPowerFilter* pFilter = GetFilter();
  if (pFilter == nullptr) return wOptions;
  CVerrieg* pGroup = GetCommandGroup();
  if (IsDirectionNone(GetAction())) SetScreenMode(POWERMDI_MODE_CHOOSE);
  if (const CPowerMDIReload* pReload = pFilter->GetReload()) {
    if (pReload->m_dwVerriegId != (pGroup != nullptr ? pGroup->GetId() : 0)) SetScreenMode(POWERMDI_MODE_START);
    m_entered = pReload->m_Value;
  }
  if (IsScreenMode(POWERMDI_MODE_START)) SetScreenMode(POWERMDI_MODE_CHOOSE);
  if (pGroup != nullptr && pGroup->m_bModal != 0) wOptions |= BILD_OPTION_MODAL;
  return wOptions;
}

void CPowerMDI::FinishCreate(WORD wOptions) {
  if (GetDoc() != nullptr && (wOptions & BILD_OPTION_MODAL) != 0) GetDoc()->m_nOptionWord |= 1;
  m_bLockPanel = GetFilter() != nullptr && GetLockCommand() != nullptr;
  PrepareCtrlKey();
  SetVisibility();
  RefreshAll();
  ShowCaption();
  Select();
  if (IsScreenMode(POWERMDI_MODE_UNLOCK)) {
    double dValue = 0.0;
    if (!GetCommandValue(dValue)) dValue = 0.0;
    CreateCheck(dValue, 0, 0, nullptr);
    Recheck();
    RefreshAll();
    if (!IsInterlocked()) Step();
  } else if (IsScreenMode(POWERMDI_MODE_CHOOSE)) {
    RefreshAll();
  }
  if (GetFilter() != nullptr) delete GetFilter()->TakeReload();
}

void CPowerMDI::ShowCaption() {
  CVerrieg* pGroup = GetCommandGroup();
  CVariableRT* pResponse = GetResponseVariable();
  if (pGroup == nullptr || pGroup->m_bResponseTitle == 0 || pResponse == nullptr || GetFrameWnd() == nullptr ||
      GetDoc() == nullptr || (GetDoc()->m_ScreenRecord.dwStyle & WS_CAPTION) != WS_CAPTION)
    return;
  GetFrameWnd()->SetWindowText(GetProjekt()->Translate(pResponse->GetTagname()));
}

BOOL CPowerMDI::GetBildFkt(CFktBase* pFunction) {
  auto* pBild = dynamic_cast<CFktBild*>(pFunction);
  CPowerFilter* pOwn = GetFilter();
  if (pBild != nullptr && dynamic_cast<CPowerFilter*>(pBild->GetFilter()) == nullptr)
    pBild->CreateFilter(GetProjekt(), RUNTIME_CLASS(CPowerFilter));
  auto* pTarget = pBild != nullptr ? dynamic_cast<CPowerFilter*>(pBild->GetFilter()) : nullptr;
  if (pOwn != nullptr && pTarget != nullptr) {
    pTarget->Assign(pOwn);
    CVerrieg* pGroup = GetCommandGroup();
    pTarget->SetReload(new CPowerMDIReload(m_entered, m_pStatusList != nullptr, GetTickedStatusBits(),
                                           pGroup != nullptr ? pGroup->GetId() : 0));
  }
  if (pOwn != nullptr) {
    if (IsScreenMode(POWERMDI_MODE_WAIT)) SetScreenMode(POWERMDI_MODE_START);
    if (IsScreenMode(POWERMDI_MODE_EXECUTE)) SetScreenMode(POWERMDI_MODE_UNLOCK);
  }
  return CBildView::GetBildFkt(pFunction);
}

// ---- the elements ----

CWnd* CPowerMDI::CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) {
  if (CWnd* pWnd = CBildView::CreateElementWnd(dwSetting, pElement, rect)) return pWnd;
  if (pElement == nullptr) return nullptr;
  ChooseAction();
  const DWORD dwId = pElement->GetId();
  if (dwId == PWRMDI_ID_SLIDER) {
    if (auto* pWindow = dynamic_cast<CEleFenst*>(pElement); pWindow != nullptr && rect.Height() > rect.Width())
      pWindow->m_dwWindowStyle |= SBS_VERT;
    return nullptr;
  }
  if (dwId == PWRMDI_ID_LOCK_LIST) return CreateLockList(rect);
  if (dwId == PWRMDI_ID_STATUS_LIST) return CreateStatusList(rect);
  if (dwId == PWRMDI_ID_LOCK_USER || dwId == PWRMDI_ID_LOCK_CODE || dwId == PWRMDI_ID_LOCK_COMMENT)
    return CreateLockField(dwSetting, pElement, rect);
  return nullptr;
}

CWnd* CPowerMDI::CreateLockField(DWORD dwSetting, CEleObj* pElement, const CRect& rect) {
  const DWORD dwId = pElement->GetId();
  const size_t nIndex = dwId == PWRMDI_ID_LOCK_USER ? 0 : dwId == PWRMDI_ID_LOCK_CODE ? 1 : 2;
  const auto* pWindow = dynamic_cast<const CEleFenst*>(pElement);
  auto pField = std::make_unique<CEditKbd>(GetProjekt(), 0);
  if (!pField->CreateEx(pWindow != nullptr ? pWindow->m_dwExStyle : 0, u"EDIT", u"",
                        (dwSetting & 0x7FFFFFFF) | WS_CHILD | WS_CLIPSIBLINGS, rect, this, dwId))
    return nullptr;
  m_lockFields[nIndex] = std::move(pField);
  return m_lockFields[nIndex].get();
}

// Two columns of half the list's width: the user ("@" and the user text) and the comment.
CWnd* CPowerMDI::CreateLockList(const CRect& rect) {
  auto pList = std::make_unique<CListCtrl>();
  if (!pList->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, rect, this, PWRMDI_ID_LOCK_LIST))
    return nullptr;
  pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  for (int nColumn : {0, 1}) pList->InsertColumn(nColumn, LockColumnText(nColumn), LVCFMT_LEFT, rect.Width() / 2);
  m_pLockList = std::move(pList);
  return m_pLockList.get();
}

CString CPowerMDI::LockColumnText(int nColumn) const {
  CString text;
  text.LoadString(nColumn == 0 ? IDS_USER_USER : IDS_POWER_LOCK_COMMENT);
  return GetProjekt()->Translate(nColumn == 0 ? u"@" + text : text);
}

// The rows keep their bits and ticks; texts and headers come in the new language.
void CPowerMDI::OnLanguageSwitch() {
  if (m_pStatusList != nullptr)
    for (int n = 0; n < m_pStatusList->GetItemCount(); ++n)
      m_pStatusList->SetItemText(n, 0, StatusRowText(static_cast<int>(m_pStatusList->GetItemData(n))));
  if (GetDoc() != nullptr) ShowValue();
  if (m_pLockList == nullptr) return;
  for (int nColumn : {0, 1}) {
    CString text = LockColumnText(nColumn);
    LVCOLUMN column{};
    column.mask = LVCF_TEXT;
    column.pszText = const_cast<LPWSTR>(text.GetString());
    m_pLockList->SetColumn(nColumn, &column);
  }
}

// One column over the whole width: the status bits' texts, each with its tick.
CWnd* CPowerMDI::CreateStatusList(const CRect& rect) {
  auto pList = std::make_unique<CListCtrl>();
  if (!pList->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER, rect, this, PWRMDI_ID_STATUS_LIST))
    return nullptr;
  pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  pList->InsertColumn(0, u"", LVCFMT_LEFT, rect.Width());
  m_pStatusList = std::move(pList);
  return m_pStatusList.get();
}

BOOL CPowerMDI::HasElement(DWORD dwId) const { return GetDoc() != nullptr && GetDoc()->FindElementById(dwId) != nullptr; }

void CPowerMDI::ChooseAction() {
  CPowerFilter* pFilter = GetFilter();
  if (GetAction() != nullptr || pFilter == nullptr) return;
  if (GetResponseVariable() == nullptr) {
    LogNoResponseVariable();
    return;
  }
  CVerrieg* pGroup = GetCommandGroup();
  if (pGroup == nullptr) {
    LogNoInterlocking();
    return;
  }
  const DWORD dwType = pFilter->m_dwCommandType;
  CBefPara* pAction = nullptr;
  if ((dwType < BEF_STATUS || dwType == POWERFILTER_NO_COMMAND) &&
      (HasElement(PWRMDI_ID_VALUE) || HasElement(PWRMDI_ID_SLIDER)))
    pAction = pGroup->FindActionFor(nullptr, BEF_SETPOINT, BEF_DIR_NONE, FALSE);
  if (pAction == nullptr && (dwType == BEF_STATUS || dwType == POWERFILTER_NO_COMMAND) &&
      HasElement(PWRMDI_ID_STATUS_LIST)) {
    for (BYTE byDirection : {BYTE{BEF_DIR_NONE}, BYTE{BEF_DIR_OFF}, BYTE{BEF_DIR_ON}})
      if (pAction == nullptr) pAction = pGroup->FindActionFor(nullptr, BEF_STATUS, byDirection, FALSE);
  }
  if (pAction == nullptr && dwType == BEF_LOCK) pAction = GetLockCommand();
  if (pAction != nullptr) TakeAction(pAction);
}

void CPowerMDI::TakeAction(CBefPara* pAction) {
  SetAction(pAction);
  SetCommandTarget(pAction->m_variable, pAction->m_byType, pAction->m_byDirection);
}

CBefPara* CPowerMDI::GetLockCommand() {
  if (GetResponseVariable() == nullptr) {
    LogNoResponseVariable();
    return nullptr;
  }
  CVerrieg* pGroup = GetCommandGroup();
  if (pGroup == nullptr) {
    LogNoInterlocking();
    return nullptr;
  }
  CBefPara* pLock = pGroup->FindActionFor(nullptr, BEF_LOCK, 1, FALSE);
  return pLock != nullptr ? pLock : pGroup->FindActionFor(nullptr, BEF_LOCK, 0, FALSE);
}

// ---- display ----

BOOL CPowerMDI::IsShowable() {
  CVariableRT* pResponse = GetResponseVariable();
  return GetDoc() != nullptr && pResponse != nullptr && GetLockEngine() != nullptr;
}

void CPowerMDI::RefreshAll() {
  if (!IsShowable()) return;
  ShowStepButtons();
  UpdateStates();
  ShowAll();
  UpdateSystemVariables();
}

void CPowerMDI::UpdateSystemVariables() {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr || pProjekt->GetSysMath() == nullptr) return;
  CString stateText, groupName, responseLink, commandLink;
  if (HasCheck()) GetCheckStateText(stateText, pProjekt);
  if (CVerrieg* pGroup = GetCommandGroup()) groupName = pGroup->GetName();
  if (CVariableRT* pResponse = GetResponseVariable()) CProjektVariable(pProjekt, pResponse).GetText(responseLink);
  if (CVariableRT* pCommand = GetCommandVariable()) CProjektVariable(pProjekt, pCommand).GetText(commandLink);
  const CBefPara* pAction = GetAction();
  const std::pair<DWORD, QV_CVariant> values[] = {
      {169, QV_CVariant(GetDoc()->GetBildName())},
      {170, Number(GetCheckState())},
      {171, QV_CVariant(stateText)},
      {172, Number(GetScreenMode())},
      {173, QV_CVariant(groupName)},
      {174, QV_CVariant(responseLink)},
      {175, QV_CVariant(commandLink)},
      {176, Number(pAction != nullptr ? pAction->m_byType : POWERFILTER_NO_COMMAND)},
      {177, Number(pAction != nullptr ? pAction->m_byDirection : 0)},
  };
  BOOL bWritten = FALSE;
  for (const auto& [dwNumber, value] : values)
    if (pProjekt->SystemWertSetzen(dwNumber, value)) bWritten = TRUE;
  if (bWritten) pProjekt->GetSysMath()->SystemWischer(kSysVarScreenChanged, false);
}

void CPowerMDI::SetVisibility() {
  CBildDoc* pDoc = GetDoc();
  if (pDoc == nullptr) return;
  if (IsScreenMode(POWERMDI_MODE_LOCK)) {
    for (DWORD dwId = PWRMDI_ID_FIRST_BUTTON; dwId <= PWRMDI_ID_ACTION_TEXT; ++dwId)
      pDoc->ShowElementById(dwId, std::find(std::begin(kLockModeIds), std::end(kLockModeIds), dwId) !=
                                      std::end(kLockModeIds));
  } else {
    ShowCommandElements();
  }
  pDoc->ShowElementById(PWRMDI_ID_CLOSE, (pDoc->m_nOptionWord & 1) != 0);
}

void CPowerMDI::ShowCommandElements() {
  CBildDoc* pDoc = GetDoc();
  if (GetCommandVariable() != nullptr) {
    const BOOL bNumeric = IsCommandNumeric();
    for (DWORD dwId : {PWRMDI_ID_COMMAND_MIN, PWRMDI_ID_COMMAND_MAX, PWRMDI_ID_SLIDER})
      pDoc->ShowElementById(dwId, bNumeric);
  }
  // Buttons after the first id without a usable action stay hidden as well.
  CVerrieg* pGroup = GetCommandGroup();
  BOOL bShow = pGroup != nullptr && GetFilter() != nullptr;
  for (DWORD dwId = PWRMDI_ID_FIRST_BUTTON; dwId <= PWRMDI_ID_LAST_BUTTON; ++dwId) {
    CBefPara* pAction = bShow ? pGroup->FindActionById(static_cast<WORD>(dwId)) : nullptr;
    CVariableRT* pVariable = pAction != nullptr ? pAction->GetCommandVariable() : nullptr;
    bShow = pAction != nullptr && (pVariable == nullptr || pVariable->GetInOut());
    pDoc->ShowElementById(dwId, bShow);
  }
}

void CPowerMDI::ShowStepButtons() {
  GetDoc()->ShowElementById(PWRMDI_ID_APPLY, IsScreenMode(POWERMDI_MODE_CHOOSE));
  GetDoc()->ShowElementById(PWRMDI_ID_UNLOCK, IsScreenMode(POWERMDI_MODE_UNLOCK));
  GetDoc()->ShowElementById(PWRMDI_ID_EXECUTE, IsScreenMode(POWERMDI_MODE_EXECUTE));
}

void CPowerMDI::ShowAll() {
  ShowResponseVariable();
  ShowCommandVariable();
  ShowLockList();
}

void CPowerMDI::ShowLockList() {
  if (m_pLockList == nullptr) return;
  m_pLockList->DeleteAllItems();
  CVariableRT* pResponse = GetResponseVariable();
  CLockEngine* pEngine = GetLockEngine();
  if (pResponse == nullptr || pEngine == nullptr) return;
  pEngine->RequestMap();
  const CLockList* pLocks = pEngine->GetLockList(*pResponse);
  if (pLocks == nullptr) return;
  for (POSITION pos = pLocks->GetHeadPosition(); pos != nullptr;) {
    const CLockObj* pLock = pLocks->GetNext(pos);
    m_pLockList->InsertItem(0, pLock->m_strUser);
    m_pLockList->SetItemText(0, 1, pLock->m_strComment);
  }
}

void CPowerMDI::ShowResponseVariable() {
  CVariableRT* pResponse = GetResponseVariable();
  CBildDoc* pDoc = GetDoc();
  pDoc->SetElementText(PWRMDI_ID_RESPONSE_NAME, pResponse->GetName());
  pDoc->SetElementText(PWRMDI_ID_RESPONSE_TEXT, pResponse->GetTagname());
  pDoc->SetElementText(PWRMDI_ID_RESPONSE_UNIT, pResponse->GetUnitText());
  if (!pResponse->HasValue()) return;
  CString text;
  if (pResponse->IsStringValue()) {
    pResponse->GetValueText(text, 0);
  } else {
    double dValue = 0.0;
    pResponse->GetValue(dValue, 0);
    pResponse->FormatNumber(text, dValue);
  }
  pDoc->SetElementText(PWRMDI_ID_RESPONSE_VALUE, text);
  pDoc->SetElementText(PWRMDI_ID_RESPONSE_STATUS, StatusText(*pResponse));
}

void CPowerMDI::ShowCommandVariable() {
  CVariableRT* pCommand = GetCommandVariable();
  CBildDoc* pDoc = GetDoc();
  pDoc->SetElementText(PWRMDI_ID_COMMAND_UNIT, pCommand != nullptr ? pCommand->GetUnitText() : CString());
  pDoc->SetElementText(PWRMDI_ID_COMMAND_NAME, pCommand != nullptr ? pCommand->GetName() : CString());
  pDoc->SetElementText(PWRMDI_ID_COMMAND_TEXT, pCommand != nullptr ? pCommand->GetTagname() : CString());
  if (pCommand != nullptr && IsCommandNumeric()) {
    CString text;
    pCommand->FormatNumber(text, pCommand->GetValueMax());
    pDoc->SetElementText(PWRMDI_ID_COMMAND_MAX, text);
    pCommand->FormatNumber(text, pCommand->GetValueMin());
    pDoc->SetElementText(PWRMDI_ID_COMMAND_MIN, text);
  }
  FillStatusList();
  ShowValue();
}

ULONGLONG CPowerMDI::GetTickedStatusBits() const {
  ULONGLONG ullBits = 0;
  if (m_pStatusList == nullptr) return ullBits;
  for (int n = 0; n < m_pStatusList->GetItemCount(); ++n)
    if (m_pStatusList->GetCheck(n)) ullBits |= 1ULL << (m_pStatusList->GetItemData(n) & 63);
  return ullBits;
}

// The operator's ticks stay when the list is filled again for a new value.
ULONGLONG CPowerMDI::GetStatusListValue() {
  const CPowerMDIReload* pReload = GetFilter() != nullptr ? GetFilter()->GetReload() : nullptr;
  if (pReload != nullptr && pReload->m_bStatusBits) return pReload->m_ulStatusBits;
  if (m_pStatusList->GetItemCount() > 0) return GetTickedStatusBits();
  CVariableRT* pCommand = GetCommandVariable();
  return pCommand != nullptr ? pCommand->GetWert()->GetStatus() : 0;
}

void CPowerMDI::FillStatusList() {
  const CBefPara* pAction = GetAction();
  if (pAction == nullptr || m_pStatusList == nullptr || !IsScreenMode(POWERMDI_MODE_CHOOSE) ||
      GetCommandVariable() == nullptr)
    return;
  const ULONGLONG ullValue = GetStatusListValue();
  m_pStatusList->DeleteAllItems();
  for (int nBit = 0; nBit < 64; ++nBit) {
    const CString text = (pAction->m_ullStateMask & (1ULL << nBit)) != 0 ? StatusRowText(nBit) : CString();
    if (text.IsEmpty()) continue;
    const int nRow = m_pStatusList->InsertItem(m_pStatusList->GetItemCount(), text);
    m_pStatusList->SetItemData(nRow, static_cast<DWORD_PTR>(nBit));
    m_pStatusList->SetCheck(nRow, (ullValue & (1ULL << nBit)) != 0);
  }
}

// The project's long text of the status bit, translated; empty for a bit without text.
CString CPowerMDI::StatusRowText(int nBit) const {
  WCHAR szText[256] = {};
  if (GetProjekt()->GetStatusBitText(szText, static_cast<int>(std::size(szText)), nBit, TRUE) <= 0) return CString();
  return GetProjekt()->Translate(u"@" + CString(szText));
}

void CPowerMDI::ShowValue() {
  CVariableRT* pCommand = GetCommandVariable();
  CBildDoc* pDoc = GetDoc();
  if (pCommand != nullptr) {
    CString text;
    if (IsCommandNumeric()) {
      double dValue = 0.0;
      GetEnteredValue(PWRMDI_ID_VALUE, dValue);
      pCommand->FormatNumber(text, dValue);
      if (HWND hSlider = ::GetDlgItem(m_hWnd, PWRMDI_ID_SLIDER))
        ::SetScrollPos(hSlider, SB_CTL, SliderPosition(pCommand->GetValueMin(), pCommand->GetValueMax(), dValue), TRUE);
    } else {
      GetEnteredText(PWRMDI_ID_VALUE, text);
    }
    pDoc->SetElementText(PWRMDI_ID_VALUE, text);
    if (pCommand->HasValue()) pDoc->SetElementText(PWRMDI_ID_COMMAND_STATUS, StatusText(*pCommand));
  }
  // The element translates the text behind "@".
  if (const CBefPara* pAction = GetAction()) pDoc->SetElementText(PWRMDI_ID_ACTION_TEXT, u"@" + pAction->GetText(2));
  CString stateText;
  if (HasCheckState()) GetCheckStateText(stateText, GetProjekt());
  pDoc->SetElementText(PWRMDI_ID_INTERLOCKING, stateText);
}

BOOL CPowerMDI::IsCommandNumeric() {
  CVariableRT* pCommand = GetCommandVariable();
  return pCommand != nullptr && !pCommand->IsStringValue();
}

// ---- the entered value ----

BOOL CPowerMDI::SetEnteredValue(DWORD dwId, double dValue) {
  if (dwId != PWRMDI_ID_VALUE) return FALSE;
  m_entered = QV_CVariant(dValue);
  if (GetDoc() != nullptr) ShowValue();
  return TRUE;
}

BOOL CPowerMDI::SetEnteredText(DWORD dwId, const CString& text) {
  if (dwId != PWRMDI_ID_VALUE) return FALSE;
  m_entered = QV_CVariant(text);
  if (GetDoc() != nullptr) ShowValue();
  return TRUE;
}

BOOL CPowerMDI::GetEnteredValue(DWORD dwId, double& dValue) {
  dValue = 0.0;
  if (dwId != PWRMDI_ID_VALUE) return FALSE;
  if (m_entered.vt != VT_EMPTY) {
    dValue = c_funktionVariantToDouble(&m_entered);
    return TRUE;
  }
  CVariableRT* pCommand = GetCommandVariable();
  return pCommand != nullptr && pCommand->GetValue(dValue, 0);
}

BOOL CPowerMDI::GetEnteredText(DWORD dwId, CString& text) {
  text.Empty();
  if (dwId != PWRMDI_ID_VALUE) return FALSE;
  if (m_entered.vt != VT_EMPTY) {
    text = c_funktionVariantToCString(&m_entered);
    return TRUE;
  }
  CVariableRT* pCommand = GetCommandVariable();
  return pCommand != nullptr && pCommand->GetValueText(text, 0);
}

void CPowerMDI::OpenValueEntry(CEleDyn& element) {
  CVariableRT* pCommand = GetCommandVariable();
  if (!IsScreenMode(POWERMDI_MODE_CHOOSE) || pCommand == nullptr || !element.IsOperable()) return;
  element.GetLinks().Freigeben();
  element.GetLinks().Add(new CDynEleVar(GetProjekt(), pCommand));
  CRect rect;
  element.GetRect(rect, TRUE, FALSE, TRUE);
  m_pValueEdit.reset();
  m_pTextEdit.reset();
  if (pCommand->IsStringValue()) {
    m_pTextEdit = std::make_unique<CPowerTextEdit>(this);
    if (m_pTextEdit->Prepare(&element, rect)) m_pTextEdit->Open();
  } else {
    m_pValueEdit = std::make_unique<CPowerValueEdit>(this);
    if (m_pValueEdit->Prepare(&element, rect)) m_pValueEdit->Open();
  }
}

// ---- the value slider ----

int CPowerMDI::SliderScroll(int nPosition, UINT nCode, int nThumb) {
  int nStep = 0;
  switch (nCode) {
    case SB_LINEUP: nStep = -1; break;
    case SB_LINEDOWN: nStep = 1; break;
    case SB_PAGEUP: nStep = -10; break;
    case SB_PAGEDOWN: nStep = 10; break;
    case SB_THUMBPOSITION: return std::clamp(nThumb, 0, kSliderMax);
    case SB_TOP: return 0;
    case SB_BOTTOM: return kSliderMax;
    default: return nPosition;
  }
  const int nNew = nPosition + nStep;
  if (nStep < 0 && nNew < 1) return 0;
  if (nStep > 0 && nNew > kSliderMax - 1) return kSliderMax;
  return nNew;
}

double CPowerMDI::SliderValue(double dMin, double dMax, int nPosition) {
  return dMin + (dMax / 2 - dMin / 2) * nPosition / 50.0;
}

int CPowerMDI::SliderPosition(double dMin, double dMax, double dValue) {
  if (IsDblEqual(dMin, dMax)) return 0;
  if (IsDblLess(dValue, dMin)) dValue = dMin;
  if (IsDblGreater(dValue, dMax)) dValue = dMax;
  return static_cast<int>((dValue - dMin) / (dMax / 2 - dMin / 2) * 100 / 2);
}

void CPowerMDI::OnSliderScroll(UINT nCode, int nThumb, HWND hSlider) {
  if (hSlider == nullptr || ::GetDlgCtrlID(hSlider) != static_cast<int>(PWRMDI_ID_SLIDER)) return;
  if (nCode == SB_THUMBTRACK || nCode == SB_ENDSCROLL) return;
  CVariableRT* pCommand = GetCommandVariable();
  const int nPosition = SliderScroll(::GetScrollPos(hSlider, SB_CTL), nCode, nThumb);
  if (pCommand != nullptr && !IsDblEqual(pCommand->GetValueMin(), pCommand->GetValueMax()))
    SetEnteredValue(PWRMDI_ID_VALUE, SliderValue(pCommand->GetValueMin(), pCommand->GetValueMax(), nPosition));
  ::SetScrollPos(hSlider, SB_CTL, nPosition, TRUE);
}

