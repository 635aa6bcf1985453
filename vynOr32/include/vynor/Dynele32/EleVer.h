// CEleVer: the combined element, an operable area that the operator presses to act on the
// plant. In function mode the press runs the element's project function and sends the element
// id to the screen window; in variable mode it writes its first link's variable, as a momentary
// press (one value on press, the other on release) or as a toggle. On its own it draws only
// the focus frame; the bitmap and button elements derive from it and draw its pressed look.
#pragma once

#include <atomic>

#include "qvtools/DeleteWatch.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/vynFunctions/ProjektFunktion.h"

// The class sub-version of the combined element's record.
inline constexpr WORD ELE_VER_SUBVERSION = 9;

enum EleVerFlags : WORD {
  ELEVER_MOMENTARY = 0x0002,
  ELEVER_PRESS_WRITES_ONE = 0x0020,
  ELEVER_NO_TEXT_INPUT = 0x0100,
};

class CEleVer : public CEleDyn {
  DECLARE_SERIAL(CEleVer)

 public:
  CEleVer() = default;
  // In the runtime a held momentary element writes its release value.
  ~CEleVer() override;

  void Serialize(CArchive& ar) override;
  BOOL ConnectVariables() override;
  void Draw(CDC* pDC, BOOL) override { DrawFocusFrame(pDC); }
  void OnNewValue(CVariableRT* pVariable) override;
  BOOL IsTabStop() override;
  BOOL CanOperate(int nKind) override;
  BOOL OnLButtonDown(UINT nFlags, CPoint point) override;
  BOOL OnLButtonUp(UINT nFlags, CPoint point) override;
  BOOL OnRButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override { OnLButtonDown(nFlags, point); }
  void OnMouseMove(UINT nFlags, CPoint point) override;
  int GetElementType() override { return 9; }

  // Whether the derived elements draw the pressed look.
  BOOL IsShownPressed() const;
  BOOL IsVariableMode() const { return m_dwVariableMode != 0; }
  BOOL IsMomentary() const { return (m_wFlags & ELEVER_MOMENTARY) != 0; }

  DWORD m_dwOwnState = 0;
  DWORD m_dwVariableMode = 0;
  DWORD m_dwRunAtPress = 0;
  SHORT m_nKeyCode = 0;
  DWORD m_dwReleaseTime = 0;
  CProjektFunktion m_function;
  DWORD m_dwReserved = 0;
  DWORD m_dwKeyModifiers = 0;
  CString m_strText;
  BOOL m_bReleaseOnLeave = FALSE;
  BOOL m_bPressedLook = FALSE;
  // Pressed and released on the main thread; the screen's drawing thread reads it.
  std::atomic<BOOL> m_bPressed{FALSE};
  BOOL m_bAuthorizing = FALSE;
  DWORD m_dwCurrentValue = 0;

 protected:
  // Repaints at once and lets the drawing thread show it.
  void Repaint();
  // Tells a waiting release that the element is gone.
  CDeleteWatch m_deleteWatch;

 private:
  BOOL PressVariable(CVariableRT* pVariable, CPoint point);
  BOOL PressFunction(CPoint point);
  BOOL ReleaseToggle(CVariableRT* pVariable, CPoint point);
  // Writes the release value of a held momentary element; repaints with bRepaint.
  void MomentaryRelease(BOOL bRepaint);
  // The value becomes the current value and is written through the set-value input.
  BOOL WriteValue(DWORD dwValue, const CPoint* pPoint, BOOL bRepaint);
  // Authorises, sends the element id's command and runs the linked function at the point.
  void RunFunction(CPoint point);
  BOOL HasAction() const { return m_function.GetFktNr() != 0 || m_dwControlId != 0; }
};
