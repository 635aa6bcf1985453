// CNumberInputEdit: the in-place input field of a value element. It opens over the element's
// text rectangle with the proposed value, admits the characters of the element's number format,
// publishes the input limits to system variables 61 to 63 and writes an accepted entry through
// the interlocking check; Enter commits, Escape and the loss of the focus close it.
#pragma once

#include "platform/afx_gdi.h"
#include "vynor/MainFrame/EditKbd.h"

class CEleDyn;
class CEleUhr;
class CVariableRT;

// The close request the field posts to itself when it loses the focus.
inline constexpr UINT WM_NUMBER_INPUT_CLOSE = WM_USER + 118;

class CNumberInputEdit : public CValueEditKbd {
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

// CTimeInputEdit: the clock element's input field. It edits the value as a duration text in
// overwrite mode, digit by digit between the separators, and writes it in seconds.
class CTimeInputEdit : public CNumberInputEdit {
 public:
  using CNumberInputEdit::CNumberInputEdit;

  // The numeric field's opening, then the duration text of the current value (the lower
  // limit when the value lies outside the limits) with the caret at the start; the limits'
  // duration texts go to system variables 62 and 63.
  BOOL Open() override;
  // Writes the parsed seconds when they lie within the limits.
  BOOL Commit() override;
  virtual int GetElementType() const { return 14; }

  // The seconds of a duration text whose largest field is the largest part shown; FALSE when a
  // field is out of its range (seconds and minutes below 60, hours below 24 under days).
  static BOOL ParseTimeSpan(const CString& text, WORD wParts, double& dSeconds);
  double GetMinimum() const { return m_dMin; }
  double GetMaximum() const { return m_dMax; }

 protected:
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);

 private:
  CEleUhr* GetClock() const;
  // Puts the text back with the caret at the position.
  void Replace(const CString& text, int nCaret);
  int Caret();

  double m_dMin = 0.0;
  double m_dMax = 0.0;

  DECLARE_MESSAGE_MAP()
};
