/*
 * Shows a command screen and acts as the host for the script run in m_run. A filter message brings
 * the parameters, from which the script type is chosen, the variables are connected and state 0 is
 * entered. After that, button clicks, new values and refreshes are handed to m_run, which calls
 * back into the host methods to read variables, change elements, and send commands. The view owns
 * the connection, one interlocking check and the variable selections, and lets go of connection
 * and selections when the window is destroyed.
 */
#include "vynor/Energy/BefQuelmView.h"

#include "platform/ui.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Energy/Torvbutton.h"
#include "vynor/Energy/VaterMDIView.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Treiber/CliVerbindung.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/VarSelection.h"
#include "vynor/Verrieg/VerriegCheck.h"
#include "vynor/Verrieg/VerriegClient.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/InterlockSwitch.h"

namespace {

// Elements that Connect fills with the name and the tag name of the feedback variable.
constexpr DWORD kFeedbackName = 10010;
constexpr DWORD kFeedbackText = 10019;
constexpr LPARAM kLatchedColour = 255;
// A set value written with its interlocking check, and a status write.
constexpr WORD kSetValueMode = 1;
constexpr DWORD kStatusCommand = 2;
// The command options of a check made by a step.
constexpr DWORD kStepCheckOptions = 0x80;
constexpr DWORD kNoTimeout = 0xFFFFFFFF;

}  // namespace

CBildView* CreateBefQuelmView(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  auto* pView = new CBefQuelmView(pProjekt);
  // Creating the screen can end with the view being deleted; the watch records that, so pView is
  // not touched afterwards.
  CDeleteBool deleted(&pView->m_deleteWatch, pView);
  const BOOL bCreated = pView->CreateBild(pFrame, header, pFunction);
  if (deleted) return nullptr;
  return ShowCreatedView(pView, bCreated);
}

// Parameters exist from construction on, so the other methods use m_pParameters without a null
// test.
CBefQuelmView::CBefQuelmView(CProjekt* pProjekt)
    : CBildView(pProjekt), m_pParameters(std::make_unique<CDQuelmParameter>(pProjekt)) {}

CBefQuelmView::~CBefQuelmView() {
  // Checks are given up through Destroy and selections through Release, not with delete.
  if (m_pCheck != nullptr) m_pCheck->Destroy();
  ReleaseSelections();
}

void CBefQuelmView::ReleaseSelections() {
  // Iterates by reference so each slot is cleared as well; the destructor can therefore repeat the
  // release already done on WM_DESTROY.
  for (CVarSelection*& pSelection : m_selections) {
    if (pSelection != nullptr) pSelection->Release();
    pSelection = nullptr;
  }
}

LRESULT CBefQuelmView::ApplyFilter(CObject* pFilter) {
  CBildViewBusyGuard guard(*this);
  // Detaches the run first, because it reaches variables and parameters through m_pParameters,
  // which is about to be replaced.
  m_run.SetType(nullptr);
  // Creates the new object through the runtime class of the old one, which keeps the concrete
  // parameter class.
  std::unique_ptr<CDQuelmParameter> pNew(
      static_cast<CDQuelmParameter*>(m_pParameters->GetRuntimeClass()->CreateObject()));
  pNew->SetProjekt(GetProjekt());
  m_pParameters = std::move(pNew);
  // A filter of another class, or an interlock switch that is off, leaves the freshly created
  // parameters in force.
  if (auto* pSource = dynamic_cast<CDQuelmParameter*>(pFilter); pSource != nullptr && GetInterlockSwitch())
    m_pParameters->Assign(pSource);
  const CBefSkriptTyp* pType = FindBefSkriptTyp(m_pParameters->m_nCommandType);
  if (pType == nullptr) {
    // Marks the view as having no script, which the refresh handler tests; the message still
    // counts as handled.
    m_pParameters->m_nCommandType = DQUELM_NO_TYPE;
    return 1;
  }
  m_run.SetType(pType);
  // Connect before entering state 0, whose entry steps run inside SetState and already work with
  // the variables.
  Connect(*pType);
  m_run.SetState(0);
  return 1;
}

void CBefQuelmView::Connect(const CBefSkriptTyp& type) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  // The old connection is dropped even when no runtime project is there to build a new one.
  m_pConnection.reset();
  if (pProjekt == nullptr) return;
  if (pProjekt->IsNetClientSide())
    m_pConnection = std::make_unique<CCliVerbindung>(pProjekt, 0, nullptr, GetSafeHwnd());
  else
    m_pConnection = std::make_unique<CVerbindung>(pProjekt, 0, nullptr, GetSafeHwnd());
  CVariableRT* pFeedback = nullptr;
  for (int n = 0; n < CBefSkriptTyp::kVariables; ++n) {
    const DWORD dwKind = type.m_variableKinds[static_cast<std::size_t>(n)];
    CVariableRT* pVariable = GetVariable(n);
    // Kinds marked unused or unconnected and empty links stay out of the connection.
    if (dwKind == CBefSkriptTyp::kKindUnused || dwKind == CBefSkriptTyp::kKindUnconnected || pVariable == nullptr)
      continue;
    m_pConnection->AddVariable(pVariable);
    // If several variables are of the feedback kind, the last one supplies the texts below.
    if (dwKind == CBefSkriptTyp::kKindFeedback) pFeedback = pVariable;
  }
  // Advise comes once, after all variables have been added.
  m_pConnection->Advise(nullptr, TRUE);
  if (pFeedback != nullptr && GetDoc() != nullptr) {
    GetDoc()->SetElementText(kFeedbackName, pFeedback->GetName());
    GetDoc()->SetElementText(kFeedbackText, pFeedback->GetTagname());
  }
}

// Lets the base class describe the screen, then gives a screen function a filter holding the
// current parameters, so that ApplyFilter can restore them later. The base result is returned
// either way.
BOOL CBefQuelmView::GetBildFkt(CFktBase* pFunction) {
  const BOOL bResult = CBildView::GetBildFkt(pFunction);
  if (auto* pBild = dynamic_cast<CFktBild*>(pFunction);
      pBild != nullptr && pBild->CreateFilter(GetProjekt(), RUNTIME_CLASS(CDQuelmParameter)))
    if (auto* pTarget = dynamic_cast<CDQuelmParameter*>(pBild->GetFilter())) pTarget->Assign(m_pParameters.get());
  return bResult;
}

BOOL CBefQuelmView::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nId = LOWORD(wParam);
  // Ids outside the script's button range belong to the base class; inside it, the script receives
  // the zero-based button number.
  if (nId < static_cast<UINT>(CBefSkriptLauf::kFirstButton) ||
      nId >= static_cast<UINT>(CBefSkriptLauf::kFirstButton + CBefSkriptLauf::kButtons))
    return CBildView::OnCommand(wParam, lParam);
  CBildViewBusyGuard guard(*this);
  m_run.OnButton(static_cast<int>(nId) - CBefSkriptLauf::kFirstButton);
  return TRUE;
}

LRESULT CBefQuelmView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_BILD_SET_FILTER: return ApplyFilter(reinterpret_cast<CObject*>(lParam));
    case WM_VERBINDUNG_NEW_VALUE:
      // The first arrival is posted back with wParam 1 and handled from the message queue, so the
      // script does not run inside the sender's call.
      if (wParam == 0) {
        PostMessage(WM_VERBINDUNG_NEW_VALUE, 1, lParam);
        return 1;
      }
      m_run.OnValueChanged(reinterpret_cast<CVariableRT*>(lParam));
      return 1;
    case WM_MDI_REFRESH:
      // Same detour as for new values, but here lParam marks the second pass because wParam is
      // passed on unchanged.
      if (lParam == 0) {
        PostMessage(WM_MDI_REFRESH, wParam, 1);
        return 1;
      }
      if (m_pParameters->m_nCommandType != DQUELM_NO_TYPE) m_run.OnUpdate();
      return 1;
    case WM_DESTROY:
      // Selections and connection end while the window handle still exists; the base class then
      // handles the message too.
      ReleaseSelections();
      m_pConnection.reset();
      break;
    default: break;
  }
  return CBildView::WindowProc(message, wParam, lParam);
}

// ---- the host of the script ----

CVariableRT* CBefQuelmView::GetVariable(int nIndex) {
  // Null covers an index out of range, an empty link and a variable that is not a runtime one.
  if (nIndex < 0 || nIndex >= DQUELM_VARIABLES) return nullptr;
  return dynamic_cast<CVariableRT*>(m_pParameters->m_variables[nIndex].GetVariable());
}

DWORD CBefQuelmView::GetParameter(int nIndex) {
  return nIndex >= 0 && nIndex < DQUELM_PARAMETERS ? m_pParameters->m_params[nIndex] : 0;
}

// The leading :: is needed; without it the method would call itself.
DWORD CBefQuelmView::GetTickCount() { return ::GetTickCount(); }

void CBefQuelmView::Beep() { MessageBeep(0); }

CString CBefQuelmView::Translate(const CString& strText) {
  return GetProjekt() != nullptr ? GetProjekt()->Translate(strText) : strText;
}

void CBefQuelmView::ShowElement(int nId, bool bShow) {
  if (GetDoc() != nullptr) GetDoc()->ShowElementById(static_cast<DWORD>(nId), bShow);
}

void CBefQuelmView::SetElementText(int nId, const CString& strText) {
  if (GetDoc() != nullptr) GetDoc()->SetElementText(static_cast<DWORD>(nId), strText);
}

void CBefQuelmView::SetElementState(int nId, bool bSet) {
  CEleObj* pElement = GetDoc() != nullptr ? GetDoc()->FindElementById(static_cast<DWORD>(nId)) : nullptr;
  // Passes the element's present enabled flag back in, so that just the second state changes.
  if (pElement != nullptr) pElement->SetStates(pElement->m_bEnabled, bSet);
}

void CBefQuelmView::SetElementColour(int nId, LONG colour) {
  CEleObj* pElement = GetDoc() != nullptr ? GetDoc()->FindElementById(static_cast<DWORD>(nId)) : nullptr;
  if (pElement != nullptr) pElement->SetForeColor(static_cast<COLORREF>(colour));
}

void CBefQuelmView::SetButtonLatched(int nButton, bool bLatched) {
  // Buttons are addressed as child windows here, not as document elements.
  HWND hButton = ::GetDlgItem(GetSafeHwnd(), CBefSkriptLauf::kFirstButton + nButton);
  if (hButton != nullptr) ::SendMessage(hButton, GetTorvbuttonRasterMessage(), bLatched ? 1 : 0, kLatchedColour);
}

void CBefQuelmView::CloseScreen() {
  // The close is posted rather than sent, so the frame is not closed under a script step that is
  // still running.
  if (!IsDestroyPending() && GetFrameWnd() != nullptr) GetFrameWnd()->PostMessage(WM_CLOSE);
}

void CBefQuelmView::ExecuteFunction(int nIndex) {
  if (nIndex < 0 || nIndex >= DQUELM_FUNCTIONS || GetProjekt() == nullptr) return;
  const CProjektFunktion& link = m_pParameters->m_functions[nIndex];
  // A parameter slot without a function is passed over silently.
  if (link.GetFunction() == nullptr) return;
  FktAusfuehren(GetProjekt()->GetFktListe(), link.GetFktNr(), GetMonitor());
}

void CBefQuelmView::WriteValue(CVariableRT& variable, DWORD dwValue) {
  // With the interlock switch off nothing is written, and the script is not told.
  if (GetInterlockSwitch()) CheckVerriegelung(kSetValueMode, &variable, static_cast<double>(dwValue), u"");
}

void CBefQuelmView::WriteStatus(CVariableRT& variable, DWORD dwStatus, DWORD dwMask) {
  // The argument order differs from this method's own: the mask goes ahead of the command and the
  // status comes last.
  WriteInterlockRecord(variable, dwMask, kStatusCommand, 0.0, dwStatus);
}

void CBefQuelmView::ExecuteCommand(CVariableRT& variable, double dTarget, BYTE byCommand, DWORD dwOptions) {
  // Uses a check of its own, created and destroyed here, so the one held in m_pCheck for the check
  // steps is untouched.
  auto* pCheck = new CVerriegCheck(VCHECK_COMMAND, &variable, dTarget, byCommand, dwOptions, nullptr, kNoTimeout, nullptr);
  pCheck->ExecuteAndLog();
  pCheck->Destroy();
}

// nIndex must be a valid slot; the script tests it before calling. A successful selection stays in
// its slot until the window goes.
BOOL CBefQuelmView::SelectVariable(int nIndex, CVariableRT& variable) {
  CVarSelection*& pSelection = m_selections[static_cast<std::size_t>(nIndex)];
  if (pSelection == nullptr) pSelection = new CVarSelection(&variable, 0, 1, 1);
  if (pSelection->Select(TRUE)) return TRUE;
  // A failed selection is not kept, so the next attempt starts with a new object.
  pSelection->Release();
  pSelection = nullptr;
  return FALSE;
}

void CBefQuelmView::NewCheck(CVariableRT& variable, DWORD dwAction, DWORD dwTarget) {
  // There is at most one check at a time; a new one replaces its predecessor together with any
  // result it held.
  if (m_pCheck != nullptr) m_pCheck->Destroy();
  // The target goes in twice, as floating-point value and as integer.
  m_pCheck = new CVerriegCheck(dwAction, &variable, static_cast<double>(dwTarget), static_cast<int>(dwTarget),
                               kStepCheckOptions, nullptr, kNoTimeout, nullptr, nullptr);
}

void CBefQuelmView::UnlockCheck() {
  if (m_pCheck != nullptr) m_pCheck->Unlock();
}

// Without a check this answers FALSE, as TestCheck does, while the status and result queries give
// 0 and the text query an empty string.
BOOL CBefQuelmView::ExecuteCheck() { return m_pCheck != nullptr && m_pCheck->ExecuteAndLog(); }

BOOL CBefQuelmView::TestCheck() { return m_pCheck != nullptr && m_pCheck->Check(); }

DWORD CBefQuelmView::GetCheckResponseStatus() { return m_pCheck != nullptr ? m_pCheck->GetResponseStatus() : 0; }

DWORD CBefQuelmView::GetCheckResult() { return m_pCheck != nullptr ? m_pCheck->GetResult() : 0; }

CString CBefQuelmView::GetCheckStateText() {
  CString text;
  if (m_pCheck != nullptr) m_pCheck->GetStateText(text, GetProjekt());
  return text;
}

void CBefQuelmView::SetCheckQualifier(BYTE byQualifier) {
  if (m_pCheck != nullptr) m_pCheck->SetQOC(byQualifier);
}

void CBefQuelmView::AddCheckText(const CString& strText) {
  if (m_pCheck != nullptr) m_pCheck->AddText(strText);
}
