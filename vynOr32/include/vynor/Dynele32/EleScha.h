// CEleScha: the switch. It shows whether its first variable is 0 with one of two pictures (off
// for 0, on for any other value) and lets the operator switch the variable, as a toggle (each
// click writes the opposite value) or as a push button (press writes one value, release the
// other after the pulse time, the base's short F in milliseconds).
#pragma once

#include "qvtools/DeleteWatch.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Dynele32/EleProcess.h"

// The class sub-version of the switch's record.
inline constexpr WORD ELE_SCHA_SUBVERSION = 3;

enum EleSchaFlags : WORD {
  ELESCHA_PUSH_BUTTON = 0x0002,
  ELESCHA_FIXED_SIZE = 0x0008,
  ELESCHA_PRESS_WRITES_ONE = 0x0020,
};

class CEleScha : public CEleDyn {
  DECLARE_SERIAL(CEleScha)

 public:
  CEleScha() = default;
  // In the runtime a held push button writes its release value.
  ~CEleScha() override;

  // The process-linked record first, then the switch's version tag and fields.
  void Serialize(CArchive& ar) override;
  BOOL ConnectVariables() override;
  BOOL PrepareClose() override;
  void Draw(CDC* pDC, BOOL bAlone) override;
  void UpdateFromDynamics() override;
  void OnNewValue(CVariableRT* pVariable) override;
  void OnBlinkPhase() override;
  BOOL OnLButtonDown(UINT nFlags, CPoint point) override;
  BOOL OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override { OnLButtonDown(nFlags, point); }
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnBlink() override { RequestRepaint(); }
  void OnNotify(UINT nCode, LPARAM lArgument, LPARAM) override;
  BOOL HandlesOwnRedraw() override { return TRUE; }
  DWORD GetPendingFunction() override { return m_dwAnimation; }
  void SetPendingFunction(DWORD dwValue) override { m_nAnimationPhase = m_dwAnimation != 0 ? static_cast<LONG>(dwValue) : 0; }
  int GetElementType() override { return 11; }

  BOOL IsPushButton() const { return (m_wFlags & ELESCHA_PUSH_BUTTON) != 0; }
  int GetState() const { return m_nState; }
  BOOL IsHeld() const { return m_bHeld; }
  QV_CImage* GetImage(int nState) const { return m_pImage[nState != 0 ? 1 : 0]; }
  const CEleStateRects& GetStateRects() const { return m_stateRects; }

  LONG m_bImmediateLook = 0;
  CString m_strOnPicture;
  CString m_strOffPicture;
  DWORD m_dwReserved = 0;
  DWORD m_dwHotkeyModifiers = 0;
  DWORD m_dwWrittenValue = 0;
  WORD m_wHotkeyCode = 0;
  BOOL m_bReleaseOnLeave = FALSE;
  BOOL m_bHoldLook = FALSE;
  DWORD m_dwAnimation = 0;

 private:
  const CString& PictureFile(int nSlot) const { return nSlot == 0 ? m_strOffPicture : m_strOnPicture; }
  void FitSize();
  void SwitchState(int nState);
  void RequestRepaint();
  // The value becomes the written value and the first link's set value.
  void SetWritten(DWORD dwValue);
  // Writes the release value of a held push button.
  void Release(BOOL bSwitchState);
  BOOL ReleaseToggle(CVariableRT* pVariable, CPoint point);
  BOOL IsPressedLook();

  BOOL m_bHeld = FALSE;
  BOOL m_bReleasing = FALSE;
  DWORD m_dwReleaseTime = 0;
  QV_CImage* m_pImage[2] = {nullptr, nullptr};
  CCriticalSection m_imageLock;
  CEleStateRects m_stateRects;
  int m_nState = 0;
  LONG m_nAnimationPhase = 0;
  CDeleteWatch m_deleteWatch;
};
