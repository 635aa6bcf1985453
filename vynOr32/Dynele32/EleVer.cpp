#include "vynor/Dynele32/EleVer.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Users/UserRights.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/QV_Bildumschaltung.h"

IMPLEMENT_SERIAL(CEleVer, CEleDyn, 0)

CEleVer::~CEleVer() {
  if (CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_RUNTIME && IsVariableMode() && IsMomentary() &&
      GetVariable(0) != nullptr)
    MomentaryRelease(FALSE);
}

void CEleVer::Serialize(CArchive& ar) {
  const QV_CVersion version = SerializeEleVersion(ar, *this, ELE_VER_SUBVERSION);
  CEleDyn::Serialize(ar);
  vyn::SerializeValue(ar, m_dwOwnState);
  vyn::SerializeValue(ar, m_dwVariableMode);
  vyn::SerializeValue(ar, m_dwRunAtPress);
  vyn::SerializeValue(ar, m_nKeyCode);
  vyn::SerializeValue(ar, m_dwReleaseTime);
  if (version.IstVersion(6200, 7)) {
    m_function.Serialize(ar);
  } else {
    DWORD dwNumber = m_function.GetFktNr();
    vyn::SerializeValue(ar, dwNumber);
    if (ar.IsLoading()) {
      const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
      m_function.SetProjekt(pContext != nullptr ? pContext->GetProjekt() : nullptr);
      m_function.SetFktNr(dwNumber);
    }
  }
  vyn::SerializeValue(ar, m_dwReserved);
  vyn::SerializeValue(ar, m_dwKeyModifiers);
  vyn::SerializeValue(ar, m_strText);
  if (version.IstVersion(6220, 8)) SerializeFlagByte(ar, m_bReleaseOnLeave);
  if (version.IstVersion(6500, 9)) {
    SerializeFlagByte(ar, m_bPressedLook);
  } else if (ar.IsLoading()) {
    m_bPressedLook = FALSE;
  }
}

BOOL CEleVer::ConnectVariables() {
  // The screen opened by a screen switch runs the function its parameters put in place of the
  // configured one. No key list exists in this build: no key is registered.
  const QV_CBildumschaltung* pParams = GetDocument() != nullptr ? GetDocument()->GetSwitchParams() : nullptr;
  if (pParams != nullptr && m_function.GetFktNr() != 0)
    m_function.SetFktNr(pParams->SubstituteFunction(m_function.GetFktNr()));
  if (!CEleDyn::ConnectVariables()) return FALSE;
  m_wFlags |= ELEVER_NO_TEXT_INPUT;
  return TRUE;
}

void CEleVer::OnNewValue(CVariableRT* pVariable) {
  CEleDyn::OnNewValue(pVariable);
  if (pVariable == nullptr || pVariable != GetVariable(0)) return;
  m_dwCurrentValue = EleVariableDword(pVariable);
  Invalidate(TRUE);
}

BOOL CEleVer::IsTabStop() {
  if (IsVariableMode()) return GetVariable(0) != nullptr;
  return IsOperable() && m_bEnabled && HasAction();
}

BOOL CEleVer::CanOperate(int nKind) {
  switch (nKind) {
    case 1:
    case 4:
      if (GetLockState() != ELE_LOCK_FREE || !IsOperable()) return FALSE;
      return IsVariableMode() ? GetVariable(0) != nullptr : HasAction();
    case 3:
      return FALSE;
    default:
      return TRUE;
  }
}

BOOL CEleVer::IsShownPressed() const {
  if (!IsVariableMode()) return m_bPressed;
  if (m_dwOwnState != 0 && IsMomentary() && m_bPressedLook) return m_bPressed;
  return m_dwCurrentValue != 0;
}

BOOL CEleVer::OnLButtonDown(UINT, CPoint point) {
  if (m_bPressed) return TRUE;
  CVariableRT* pVariable = GetVariable(0);
  if (IsVariableMode()) return pVariable != nullptr && PressVariable(pVariable, point);
  return PressFunction(point);
}

BOOL CEleVer::PressVariable(CVariableRT* pVariable, CPoint point) {
  if (!pVariable->GetInOut()) return FALSE;
  m_bPressed = TRUE;
  m_dwReleaseTime = GetTickCount() + static_cast<WORD>(m_nShortF);
  if (!IsMomentary()) return TRUE;
  if (!CUserRights::Get().CheckAuthorization(GetProjekt(), m_wPasswordLevel, TRUE) ||
      !EleTokenAllows(*this, pVariable)) {
    m_bPressed = FALSE;
    return FALSE;
  }
  const BOOL bWritten = WriteValue((m_wFlags & ELEVER_PRESS_WRITES_ONE) != 0 ? 1 : 0, &point, TRUE);
  if (!bWritten) m_bPressed = FALSE;
  return bWritten;
}

BOOL CEleVer::PressFunction(CPoint point) {
  if (!IsOperable() || !m_bEnabled || !HasAction() || !IsVisible()) return FALSE;
  CBildView* pView = GetView();
  if (pView != nullptr && pView->GetParent() != nullptr && !pView->GetParent()->IsWindowEnabled()) return FALSE;
  if (m_dwRunAtPress != 0) {
    RunFunction(point);
  } else {
    m_bPressed = TRUE;
    Repaint();
  }
  return TRUE;
}

BOOL CEleVer::OnLButtonUp(UINT, CPoint point) {
  if (!m_bPressed) return FALSE;
  CVariableRT* pVariable = GetVariable(0);
  if (!IsVariableMode() || pVariable == nullptr) {
    m_bPressed = FALSE;
    Repaint();
    if (m_dwRunAtPress == 0) RunFunction(point);
    return TRUE;
  }
  if (!pVariable->GetInOut()) return FALSE;
  if (!EleWaitUntil(*this, m_deleteWatch, m_dwReleaseTime)) return FALSE;
  if (IsMomentary()) {
    MomentaryRelease(TRUE);
    return TRUE;
  }
  return ReleaseToggle(pVariable, point);
}

BOOL CEleVer::ReleaseToggle(CVariableRT* pVariable, CPoint point) {
  if (HitTest(point, 0) == nullptr) {
    m_bPressed = FALSE;
    return TRUE;
  }
  if (!EleTokenAllows(*this, pVariable)) {
    // A refused toggle keeps the current value, so the look keeps showing the variable's state.
    m_bPressed = FALSE;
    return FALSE;
  }
  const DWORD dwNew = EleVariableDword(pVariable) == 0 ? 1 : 0;
  m_bPressed = FALSE;
  m_dwCurrentValue = dwNew;
  const BOOL bWritten = EleWriteSetValue(*this, dwNew, &point);
  if (bWritten && m_dwOwnState != 0) Repaint();
  return bWritten;
}

void CEleVer::MomentaryRelease(BOOL bRepaint) {
  if (!m_bPressed) return;
  if (IsMomentary()) WriteValue((m_wFlags & ELEVER_PRESS_WRITES_ONE) != 0 ? 0 : 1, nullptr, bRepaint);
  m_bPressed = FALSE;
}

void CEleVer::Repaint() {
  Invalidate(TRUE);
  if (CBildView* pView = GetView()) pView->WakeDrawingThread();
}

BOOL CEleVer::WriteValue(DWORD dwValue, const CPoint* pPoint, BOOL bRepaint) {
  m_dwCurrentValue = dwValue;
  if (CDynEleVar* pLink = GetDynEleVar(0)) pLink->SetValue(dwValue);
  if (bRepaint && m_dwOwnState != 0) Repaint();
  return EleWriteSetValue(*this, dwValue, pPoint);
}

void CEleVer::RunFunction(CPoint point) {
  CFktBase* pFunction = m_function.GetFunction();
  // With nothing to run there is nothing to authorise, so the pointer tracking of the derived
  // elements stays on.
  if (m_dwControlId == 0 && pFunction == nullptr) return;
  m_bAuthorizing = TRUE;
  CBildView* pView = GetView();
  // A refused authorisation ends the run with the pointer tracking of the derived elements on.
  const BOOL bAuthorized = CUserRights::Get().Authorize(GetProjekt(), pView, m_wPasswordLevel, m_bySignature != 0,
                                                        m_strSignature);
  m_bAuthorizing = FALSE;
  if (!bAuthorized) return;
  EleRunAuthorized(*this, m_function, point);
}

BOOL CEleVer::OnRButtonDown(UINT nFlags, CPoint point) {
  // The screen's right-button handling (status window, context menu) is not part of this build.
  if (IsInputRT()) return CEleDyn::OnRButtonDown(nFlags, point);
  return TRUE;
}

void CEleVer::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bPressed || !m_bReleaseOnLeave || !IsMomentary()) return;
  if (EleTopmostAt(*this, point) != this) OnLButtonUp(nFlags, point);
}
