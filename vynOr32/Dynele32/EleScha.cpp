/*
 * A switch with an off and an on picture that writes to its variable. As a push button it writes
 * one value on press and the other on release; otherwise it inverts the variable's value on
 * release. m_bHeld links press and release, and the release may wait for a minimum time while
 * messages run. Incoming values set m_nState, which selects picture and rectangle. m_imageLock
 * guards the picture pointers.
 */
#include "vynor/Dynele32/EleScha.h"

#include <cmath>

#include "qvtools/QV_Version.h"
#include "vynor/App/Taste.h"
#include "vynor/App/Vynor.h"
#include "vynor/Bilder/Border3D.h"
#include "vynor/Bilder/QV_Image.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/Dynamic.h"
#include "qvtools/W.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Users/UserRights.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CEleScha, CEleDyn, 0)

namespace {

// Pictures that may hold transparent parts: the elements beneath repaint with the switch.
BOOL MayBeTransparent(const CString& name) {
  CString tail = name.Right(4);
  tail.MakeUpper();
  return tail == u".GIF" || tail == u".PNG";
}

double RawValue(CVariableRT* pVariable) {
  double dValue = 0.0;
  pVariable->GetRawValue(dValue, 0);
  return dValue;
}

}  // namespace

CEleScha::~CEleScha() {
  // A push button destroyed while held still writes its release value, so the variable does not
  // keep the pressed one. FALSE spares the dying element a change of state.
  if (CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_RUNTIME) Release(FALSE);
  PrepareClose();
}

void CEleScha::Serialize(CArchive& ar) {
  CEleDyn::Serialize(ar);
  const QV_CVersion version = SerializeEleVersion(ar, *this, ELE_SCHA_SUBVERSION);
  vyn::SerializeValue(ar, m_bImmediateLook);
  vyn::SerializeValue(ar, m_strOnPicture);
  vyn::SerializeValue(ar, m_strOffPicture);
  vyn::SerializeValue(ar, m_dwReserved);
  vyn::SerializeValue(ar, m_dwHotkeyModifiers);
  vyn::SerializeValue(ar, m_dwWrittenValue);
  vyn::SerializeValue(ar, m_wHotkeyCode);
  if (version.IstVersion(6220, 1)) SerializeFlagByte(ar, m_bReleaseOnLeave);
  if (version.IstVersion(6500, 2)) {
    SerializeFlagByte(ar, m_bHoldLook);
  } else if (ar.IsLoading()) {
    // Set explicitly, so that older archives load with the same behaviour whatever the member held
    // before.
    m_bHoldLook = FALSE;
  }
  if (version.IstVersion(6500, 3)) vyn::SerializeValue(ar, m_dwAnimation);
}

BOOL CEleScha::ConnectVariables() {
  if (GetVariable(0) == nullptr || !CEleDyn::ConnectVariables()) return FALSE;
  CTastenListe* pHotkeys = CVynor::GetHotkeyList();
  // The hotkey is entered once, and only for a variable that can be written, as the press is
  // refused otherwise.
  if (pHotkeys != nullptr && m_wHotkeyCode != 0 && m_posHotKey == nullptr && GetVariable(0)->GetInOut())
    m_posHotKey = pHotkeys->AddElementHotkey(m_wHotkeyCode, m_dwHotkeyModifiers, this);
  m_stateRects.SetUnion(m_rect);
  {
    CSingleLock lock(&m_imageLock, TRUE);
    for (int i = 0; i < 2; ++i) {
      CString name = PictureFile(i);
      name.MakeUpper();
      // A picture already present is kept; loading it again would take a second hold on the cache
      // that nobody releases.
      if (m_pImage[i] == nullptr) m_pImage[i] = LoadElementPicture(GetProjekt(), name);
    }
  }
  // Raises the update lock, which makes Invalidate repaint areas, so that what lies beneath a
  // transparent picture is drawn again.
  if (m_pImage[0] != nullptr && MayBeTransparent(m_strOffPicture)) ChangeUpdateLock(TRUE);
  if ((m_wFlags & ELESCHA_FIXED_SIZE) == 0) FitSize();
  m_wFlags |= ELEDYN_KEEP_VALUE;
  return TRUE;
}

void CEleScha::FitSize() {
  if (m_pImage[0] != nullptr || m_pImage[1] != nullptr) {
    m_stateRects.Fit(*this, m_pImage[0], m_pImage[1], m_nState);
  } else {
    // Without pictures the element's size stays, and the repaint area is its rectangle plus
    // margin.
    CRect rect = m_rect;
    rect.NormalizeRect();
    rect.InflateRect(GetInvalidateMargin(), GetInvalidateMargin());
    m_stateRects.SetUnion(rect);
  }
  if (GetDocument() != nullptr) GetDocument()->NotifyOverlapping(this, m_stateRects.GetUnion(), TRUE);
}

// Gives the pictures back and leaves null pointers, so the destructor can call it again without
// harm.
BOOL CEleScha::PrepareClose() {
  CSingleLock lock(&m_imageLock, TRUE);
  for (QV_CImage*& pImage : m_pImage) ReleaseElementPicture(GetProjekt(), pImage);
  return TRUE;
}

void CEleScha::UpdateFromDynamics() {
  if (const auto* pAnimate = static_cast<CDynamicAnimate*>(FindDynamic(RUNTIME_CLASS(CDynamicAnimate))))
    m_dwAnimation = pAnimate->m_nValue > 0 ? 1 : 0;
}

void CEleScha::OnNewValue(CVariableRT* pVariable) {
  CEleDyn::OnNewValue(pVariable);
  // While the button is held with m_bHoldLook set, new values do not change the picture. Otherwise
  // raw 0 is state 0 and anything else, even -3, is state 1.
  if ((m_bHoldLook && m_bHeld) || pVariable == nullptr || pVariable != GetVariable(0)) return;
  const int nState = IsDblEqual(RawValue(pVariable), 0.0) ? 0 : 1;
  if (nState != m_nState) SwitchState(nState);
}

void CEleScha::SwitchState(int nState) {
  {
    // The lock covers only the animation phase and is released before the repaint is requested.
    CSingleLock lock(&m_imageLock, TRUE);
    m_nAnimationPhase = 0;
  }
  m_nState = nState;
  if (m_stateRects.HasStates()) {
    m_stateRects.Switch(*this, nState);
  } else {
    Invalidate(TRUE);
  }
}

void CEleScha::RequestRepaint() {
  if (!m_stateRects.HasStates()) {
    Invalidate(TRUE);
  } else if (GetDocument() != nullptr) {
    // With a rectangle per state, the union is repainted, since the current one may be the
    // smaller.
    GetDocument()->AddUpdateRect(m_stateRects.GetUnion());
  }
}

void CEleScha::OnBlinkPhase() {
  if (CVariableRT* pVariable = GetVariable(0); pVariable != nullptr && pVariable->IsBlinking()) RequestRepaint();
  CEleDyn::OnBlinkPhase();
}

// Decides in order: with the immediate look the state counts, then a held push button, then the
// variable's value. The value is truncated, so 0.7 counts as 0; without a variable it is 0 too.
BOOL CEleScha::IsPressedLook() {
  if (m_bImmediateLook != 0) return m_nState == 1;
  if (m_bHeld && m_bHoldLook && IsPushButton()) return TRUE;
  double dValue = 0.0;
  if (CVariableRT* pVariable = GetVariable(0)) pVariable->GetValue(dValue, 0);
  return std::trunc(dValue) == 0.0;
}

void CEleScha::Draw(CDC* pDC, BOOL bAlone) {
  CEleDyn::Draw(pDC, bAlone);
  CVariableRT* pVariable = GetVariable(0);
  const CDynamicBlinking* pBlinking = GetBlinking();
  const bool bBlinks = (pVariable != nullptr && pVariable->IsBlinking()) || (pBlinking != nullptr && pBlinking->IsBlinking());
  // In the off phase the element is covered with the screen's background, or with the dynamic fill
  // colour if there is one. The focus frame is still drawn, so the operator does not lose it.
  if (bBlinks && GetDocument() != nullptr && GetDocument()->GetViewBlinkPhase() == 0) {
    CRect rect;
    GetRect(rect, TRUE, FALSE, TRUE);
    COLORREF color = GetDocument()->m_ScreenRecord.backgroundColor;
    GetDynFillColor(color);
    pDC->FillSolidRect(rect, GetRGBValue(GetProjekt(), color));
    DrawFocusFrame(pDC);
    return;
  }
  if (m_stateRects.HasStates()) m_rect = m_stateRects.GetState(m_nState);
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  // Until the variable has a value no picture is shown, since the state would not be known.
  if (pVariable != nullptr && pVariable->HasValue()) {
    CSingleLock lock(&m_imageLock, TRUE);
    if (QV_CImage* pImage = m_pImage[m_nState != 0 ? 1 : 0])
      pImage->Draw(pDC, rect.left, rect.top, rect.Width(), rect.Height(), 0, SRCCOPY);
  }
  if ((m_wFlags & ELEDYN_FRAME_3D) != 0) {
    RECT border = rect;
    const BOOL bPressed = IsPressedLook();
    DrawBorder3D(0, pDC->GetSafeHdc(), &border, bPressed ? 1 : 0, bPressed ? 1 : 3);
  }
  DrawLockMarker(pDC, nullptr);
  DrawElementOutline(pDC);
  DrawStatusMarker(pDC, nullptr, 0xFFFFFFFF);
  DrawFocusFrame(pDC);
}

void CEleScha::SetWritten(DWORD dwValue) {
  m_dwWrittenValue = dwValue;
  if (CDynEleVar* pLink = GetDynEleVar(0)) pLink->SetValue(dwValue);
}

BOOL CEleScha::OnLButtonDown(UINT, CPoint point) {
  if (m_bHeld) return TRUE;
  CVariableRT* pVariable = GetVariable(0);
  if (pVariable == nullptr || !pVariable->GetInOut()) return FALSE;
  // Set before the rights are checked, so that another press meanwhile ends at the first line; a
  // refusal takes it back.
  m_bHeld = TRUE;
  // Earliest time at which the release takes effect. The cast to WORD keeps the span between 0 and
  // 65535 milliseconds.
  m_dwReleaseTime = GetTickCount() + static_cast<WORD>(m_nShortF);
  // A toggle writes nothing on press; rights and value are dealt with in ReleaseToggle.
  if (!IsPushButton()) return TRUE;
  if (!CUserRights::Get().CheckAuthorization(GetProjekt(), m_wPasswordLevel, TRUE) ||
      !EleTokenAllows(*this, pVariable)) {
    m_bHeld = FALSE;
    return FALSE;
  }
  const DWORD dwPress = (m_wFlags & ELESCHA_PRESS_WRITES_ONE) != 0 ? 1 : 0;
  SetWritten(dwPress);
  if (m_bImmediateLook != 0) SwitchState(static_cast<int>(dwPress));
  return EleWriteSetValue(*this, dwPress, &point);
}

BOOL CEleScha::OnLButtonUp(UINT, CPoint point) {
  if (!m_bHeld) return FALSE;
  // The wait below handles messages, so a second release can arrive during it; it must not write
  // again.
  if (m_bReleasing) return TRUE;
  m_bReleasing = TRUE;
  // After FALSE the element may no longer exist, so no member is touched, not even m_bReleasing.
  if (!EleWaitUntil(*this, m_deleteWatch, m_dwReleaseTime)) return FALSE;
  m_bReleasing = FALSE;
  if (IsPushButton()) {
    Release(TRUE);
    return TRUE;
  }
  return ReleaseToggle(GetVariable(0), point);
}

BOOL CEleScha::ReleaseToggle(CVariableRT* pVariable, CPoint point) {
  // Letting go outside the element cancels the toggle without writing.
  if (pVariable == nullptr || HitTest(point, 0) == nullptr) {
    m_bHeld = FALSE;
    return pVariable != nullptr;
  }
  if (!EleTokenAllows(*this, pVariable)) {
    m_bHeld = FALSE;
    return FALSE;
  }
  // 0 becomes 1 and any other number 0; since fractions are cut off, 0.5 counts as 0 and gives 1.
  const DWORD dwValue = EleVariableDword(pVariable) == 0 ? 1 : 0;
  SetWritten(dwValue);
  m_bHeld = FALSE;
  const BOOL bWritten = EleWriteSetValue(*this, dwValue, &point);
  // The look follows only after a successful write, whereas a push button changes it before
  // writing.
  if (bWritten && m_bImmediateLook != 0) SwitchState(static_cast<int>(dwValue));
  return bWritten;
}

// Writes the opposite of the press value, without a mouse position. If the button is not held, or
// is a toggle, nothing is written.
void CEleScha::Release(BOOL bSwitchState) {
  if (m_bHeld && IsPushButton()) {
    const DWORD dwValue = (m_wFlags & ELESCHA_PRESS_WRITES_ONE) != 0 ? 0 : 1;
    SetWritten(dwValue);
    if (bSwitchState && m_bImmediateLook != 0) SwitchState(static_cast<int>(dwValue));
    EleWriteSetValue(*this, dwValue, nullptr);
  }
  m_bHeld = FALSE;
}

void CEleScha::OnMouseMove(UINT nFlags, CPoint point) {
  // Dragging off the button, or onto an element lying above it, counts as letting go, including
  // the minimum time.
  if (m_bHeld && m_bReleaseOnLeave && IsPushButton() && EleTopmostAt(*this, point) != this) OnLButtonUp(nFlags, point);
}

void CEleScha::OnNotify(UINT nCode, LPARAM lArgument, LPARAM) {
  if (nCode == 0x311) {  // the palette changed
    CSingleLock lock(&m_imageLock, TRUE);
    if (QV_CImage* pImage = m_pImage[m_nState != 0 ? 1 : 0]; pImage != nullptr && pImage->OnPaletteChanged())
      Invalidate(FALSE);
  } else if (nCode == 0x473) {
    Invalidate(FALSE);
  } else if (nCode == 0x4EE && (lArgument & 2) != 0 && (!m_strOffPicture.IsEmpty() || !m_strOnPicture.IsEmpty())) {
    {
      CSingleLock lock(&m_imageLock, TRUE);
      // The phase and both pictures change under one lock, so that drawing does not meet a
      // half-replaced pair; fitting and repainting follow after it is released.
      m_nAnimationPhase = 0;
      for (int i = 0; i < 2; ++i) RefreshElementPicture(GetProjekt(), m_pImage[i], PictureFile(i));
    }
    if ((m_wFlags & ELESCHA_FIXED_SIZE) == 0) FitSize();
    Invalidate(FALSE);
  }
}
