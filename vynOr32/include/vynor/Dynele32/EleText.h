// CEleText: the text. It shows the main variable's string value, or the text of the
// variable's current state, or its own text, laid out in its rectangle, once the variable has a
// value.
#pragma once

#include "vynor/Dynele32/EleDyn.h"

// The class sub-version of the text's record.
inline constexpr WORD ELE_TEXT_SUBVERSION = 8;

class CEleText : public CEleDyn {
  DECLARE_SERIAL(CEleText)

 public:
  CEleText() = default;

  // The version tag first, then the process-linked record, both texts and the gated flags.
  void Serialize(CArchive& ar) override;
  // Refuses an element with more than one link or without the main variable.
  BOOL ConnectVariables() override;
  void Draw(CDC* pDC, BOOL bAlone) override;
  void OnNotify(UINT nCode, LPARAM lArgument, LPARAM) override;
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
};
