// CNumberInputEdit: the in-place input field of a value element. It opens over the element's
// text rectangle with the proposed value, admits the characters of the element's number format,
// publishes the input limits to system variables 61 to 63 and writes an accepted entry through
// the interlocking check; Enter commits, Escape and the loss of the focus close it.
#pragma once

#include "platform/afx_gdi.h"
#include "vynor/MainFrame/EditKbd.h"

class CEleDyn;
class CVariableRT;

// The close request the field posts to itself when it loses the focus.
inline constexpr UINT WM_NUMBER_INPUT_CLOSE = WM_USER + 118;

class CNumberInputEdit : public CEditKbdSysText {
 public:
  explicit CNumberInputEdit(CProjekt* pProjekt = nullptr);
  ~CNumberInputEdit() override;

  // Keeps element and rectangle and authorises the operator for the element's password level;
  // a refusal leaves a pending deadline of [PASSWORD] EDIT_TIME seconds. FALSE also when the
  // element's variable takes no input.
  BOOL Prepare(CEleDyn* pElement, const CRect& rect);
  // Creates the field window over the rectangle with the proposal selected and the focus.
  virtual BOOL Open();
  // Opens a field whose authorisation was refused once the operator is authorised before the
  // deadline; a passed deadline is dropped.
  virtual void RetryPendingOpen();
  // Writes the entered value when it parses and lies within the input limits.
  virtual BOOL Commit();
  // The first text: the preset, or the current value plus the step.
  virtual void FillProposal();
  // Name and input limits of the variable in system variables 61 to 63.
  void PublishLimits();
  // Destroys the window and forgets the element.
  void Close();

  void SetNumberFormat(WORD wFormat) { m_wNumberFormat = wFormat; }
  WORD GetNumberFormat() const { return m_wNumberFormat; }
  DWORD GetPendingDeadline() const { return m_dwPendingDeadline; }
  CEleDyn* GetElement() const { return m_pElement; }
  // Whether the character passes the filter of the number format.
  static BOOL IsFormatChar(WORD wFormat, UINT nChar);

 protected:
  // The element's variable, or null.
  CVariableRT* GetVariable() const;
  // The link's input limits in the measuring range (the measuring range when they are equal).
  void GetInputLimits(double& dMin, double& dMax) const;
  // The measuring-range value as the field shows it: in percent of the range, else in the
  // secondary unit.
  double ToShown(double dValue) const;
  // A refused entry: a beep and a pulse of system variable 64.
  void Refuse();
  void SetSystemText(WORD wNumber, const CString& text);

  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  BOOL OnKillFocusReflect();
  LRESULT OnCloseRequest(WPARAM, LPARAM);
  void OnDestroy();

  WORD m_wNumberFormat = 0;
  CBrush* m_pBackBrush = nullptr;
  COLORREF m_backColor = 0;
  DWORD m_dwPendingDeadline = 0;
  CRect m_rect{0, 0, 0, 0};
  CFont* m_pFont = nullptr;
  CEleDyn* m_pElement = nullptr;

  DECLARE_MESSAGE_MAP()
};
