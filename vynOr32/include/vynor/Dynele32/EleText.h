// CEleText: the text. It shows the main variable's string value, or the text of the
// variable's current state, or its own text, laid out in its rectangle, once the variable has a
// value. In text input mode a click opens a value input edit over the text.
#pragma once

#include <memory>

#include "vynor/Dynele32/EleDyn.h"

class CValueInputEdit;

// The class sub-version of the text's record.
inline constexpr WORD ELE_TEXT_SUBVERSION = 8;

class CEleText : public CEleDyn {
  DECLARE_SERIAL(CEleText)

 public:
  CEleText();
  ~CEleText() override;

  // The version tag first, then the process-linked record, both texts and the gated flags.
  void Serialize(CArchive& ar) override;
  // Refuses an element with more than one link or without the main variable.
  BOOL ConnectVariables() override;
  void Draw(CDC* pDC, BOOL bAlone) override;
  // A login or rights change (1139) also lets a waiting input edit open.
  void OnNotify(UINT nCode, LPARAM lArgument, LPARAM) override;
  // In text input mode: opens the input edit over the text; FALSE while one is open.
  BOOL OnLButtonUp(UINT nFlags, CPoint point) override;
  // The input edit, made by the first text input; null before.
  CValueInputEdit* GetInputField() const { return m_pInput.get(); }
  int GetElementType() override { return 2; }
  // The second text.
  BOOL GetDisplayText(CString& text) {
    text = m_strText2;
    return TRUE;
  }
  // The text drawn now and its colour; FALSE while nothing is drawn.
  BOOL GetShownText(CString& text, COLORREF& color);
  const CRect& GetTextRect() const { return m_textRect; }

  BOOL m_bUseStateColor = TRUE;
  BOOL m_bShowStringValue = TRUE;
  CString m_strText;
  CString m_strText2;

 private:
  void DrawText(CDC* pDC);

  CRect m_textRect{0, 0, 0, 0};
  std::unique_ptr<CValueInputEdit> m_pInput;
};
