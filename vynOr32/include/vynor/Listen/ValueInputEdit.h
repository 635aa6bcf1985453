// CValueInputEdit: the small edit a screen element opens over itself for a typed set value.
// Enter writes the text to the element's variable through the interlocking check, Escape and
// the loss of the focus close it without writing. An operator who lacks the element's right
// when it opens gets a while ([PASSWORD] EDIT_TIME seconds) to log in, after which the owner's
// CheckEditTime opens it by itself.
#pragma once

#include <memory>

#include "platform/afx_gdi.h"
#include "vynor/MainFrame/EditKbd.h"

class CDynEleVarArray;
class CEleDyn;
class CVariableRT;

// The close request the edit posts to itself when it loses the focus.
inline constexpr UINT WM_VALUE_INPUT_CLOSE = WM_USER + 118;

class CValueInputEdit : public CValueEditKbd {
 public:
  CValueInputEdit(CProjekt* pProjekt, WORD wMaxLength);
  ~CValueInputEdit() override;

  // Keeps element and place (the element window's coordinates) and checks the operator's right
  // for the element's password level. With the right: TRUE when the variable takes input.
  // Without it: FALSE, and the opening waits EDIT_TIME seconds for a login.
  BOOL Prepare(CEleDyn* pElement, const CRect& place);
  // Creates the window at its place with the value shown and selected, and takes the focus.
  virtual BOOL Open();
  // The waiting opening: opens once the operator has the right, gives up at the end time.
  virtual void CheckEditTime();
  // The text to the element's variable; FALSE when the interlocking refused it.
  virtual BOOL WriteValue();
  // The element's text, or the variable's value with the element's show-value option.
  virtual void ShowValue();
  // The variable's name into system variable 61 while the edit is open.
  void MirrorInput();

  CEleDyn* GetElement() const { return m_pElement; }
  DWORD GetEndTime() const { return m_dwEndTime; }
  WORD GetMaxLength() const { return m_wMaxLength; }

 protected:
  CVariableRT* GetVariable() const;
  void SetSystemText(WORD wNumber, const CString& text);
  void Close();

  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  BOOL OnEditKillFocus();
  LRESULT OnCloseRequest(WPARAM, LPARAM);
  void OnDestroy();

 private:
  std::unique_ptr<CBrush> m_pBackBrush;
  LONG m_backColor = 0;
  DWORD m_dwEndTime = 0;
  CRect m_place{0, 0, 0, 0};
  WORD m_wMaxLength;
  CEleDyn* m_pElement = nullptr;
  CFont* m_pZoomedFont = nullptr;

  DECLARE_MESSAGE_MAP()
};

// FALSE as soon as one linked variable has no value with a time stamp yet; links without a
// variable do not count, and an empty list answers TRUE.
BOOL AllVariablesHaveTime(CDynEleVarArray& links);
