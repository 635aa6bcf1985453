// CKeyToolWnd: the small floating keyboard that a keyboard-aware control opens beside itself on
// a touch panel. It never takes the activation, so the control keeps the focus while its keys
// are tapped; each key is synthesised for the focus window. It offers a full keyboard or, for
// keyboard style bit 0, a numeric pad, shows its captions for the latched Shift, Ctrl and Alt,
// is dragged by its title strip and hidden by its close box. Its place beside the control
// follows eight settings of section RT.
#pragma once

#include <memory>
#include <vector>

#include "vynor/App/StatusWnd.h"

// One key of the window: its scan code (KEY_TOOL_CLOSE_BOX for the close box) and its rectangle
// in client coordinates.
inline constexpr WORD KEY_TOOL_CLOSE_BOX = 0xFFFF;

class CKeyToolKey {
 public:
  CKeyToolKey(WORD wScanCode, const CRect& rect) : m_wScanCode(wScanCode), m_rect(rect) {}
  virtual ~CKeyToolKey() = default;

  WORD GetScanCode() const { return m_wScanCode; }
  const CRect& GetRect() const { return m_rect; }
  BOOL HitTest(CPoint point) const { return m_rect.PtInRect(point); }

 private:
  WORD m_wScanCode;
  CRect m_rect;
};

class CKeyToolWnd : public CInfoStatusWnd {
 public:
  // The control's rectangle in screen coordinates; the placement settings are read at once.
  CKeyToolWnd(CProjekt* pProjekt, CWnd* pParent, const RECT& control, DWORD dwKbdStyle, float fScale);
  ~CKeyToolWnd() override = default;

  // The keyboard-aware controls open their key tool windows as this class from now on, or
  // after Uninstall none again.
  static void Install();
  static void Uninstall();

  // A top-level popup owned by the parent, placed beside the control, shown without activation
  // and top-most; FALSE when the window cannot be made.
  BOOL CreateStatus() override;
  // The window's rectangle beside the control and the keys of the layout.
  void Layout() override;
  void PaintContent(CDC& dc) override;
  void SetStyle(DWORD dwKbdStyle) { m_dwKbdStyle = dwKbdStyle; }

  // The key edge in pixels, and the window's size for the style's layout.
  int GetKeySize() const;
  CSize GetWindowSize() const;
  const std::vector<std::unique_ptr<CKeyToolKey>>& GetKeys() const { return m_keys; }
  // The caption a key shows under the latches and the application's Caps flag; empty for none.
  CString GetCaption(WORD wScanCode) const;
  BOOL IsShiftLatched() const { return m_bShift; }
  BOOL IsCtrlLatched() const { return m_bCtrl; }
  BOOL IsAltLatched() const { return m_bAlt; }
  BOOL IsAltGrLatched() const { return m_bAltGr; }

  // Draws the bitmap resource of the name stretched into the rectangle; FALSE when it does not
  // load.
  static BOOL DrawBitmap(CDC& dc, LPCTSTR pszName, const CRect& rect);

 protected:
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  BOOL IsNumericPad() const { return (m_dwKbdStyle & 1) != 0; }
  void BuildKeys();
  void PressKey(WORD wScanCode);
  void DrawKey(CDC& dc, const CKeyToolKey& key) const;

  DWORD m_dwKbdStyle;
  std::vector<std::unique_ptr<CKeyToolKey>> m_keys;
  BOOL m_bShift = FALSE;
  BOOL m_bCtrl = FALSE;
  BOOL m_bAltGr = FALSE;
  BOOL m_bAlt = FALSE;
  BOOL m_bDragging = FALSE;
  float m_fScale;
  int m_nPosVert, m_nPosHorz, m_nPixelVert, m_nPixelHorz;
  int m_nPosVertAlt, m_nPosHorzAlt, m_nPixelVertAlt, m_nPixelHorzAlt;
  CPoint m_dragPoint;
};
