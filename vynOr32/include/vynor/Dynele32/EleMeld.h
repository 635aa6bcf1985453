// CEleMeld: the message element, a one-line annunciator. Its first variable is a control word;
// every further variable carries 16 message bits (message m is bit m mod 16 of link 1 + m / 16).
// Each message has a text from a list file in "\vynor\custom\lists"; the element shows one
// active message at a time and steps to the next one after the display time or on a click.
// Control word: bit 15 switches the display off, bit 14 holds the current message, the low
// byte picks the list file's text column.
#pragma once

#include <vector>

#include "vynor/Dynele32/EleDyn.h"

// The class sub-version of the message element's record.
inline constexpr WORD ELE_MELD_SUBVERSION = 6;
inline constexpr DWORD ELE_MELD_NONE = 0xFFFF;
// The longest message text; a column's further characters are dropped.
inline constexpr int ELE_MELD_TEXT_MAX = 99;
inline constexpr char16_t ELEMELD_SOURCE[] = u"..\\vynOr32\\Dynele32\\ELEMELD";

// The message texts of a list file's text: line i holds message i, its columns parted by "|";
// column 0 is the default, replaced by the text column when the line has it. At least nSlots
// texts (more in steps of 16 when the file has more lines); a message without text is "????".
std::vector<CString> ParseMessageTexts(const CString& text, int nTextColumn, size_t nSlots);

class CEleMeld : public CEleDyn {
  DECLARE_SERIAL(CEleMeld)

 public:
  CEleMeld();

  // The version tag, the process-linked record, display time and list file.
  void Serialize(CArchive& ar) override;
  // Needs the control word and a variable on every link; the texts come with the first value.
  BOOL ConnectVariables() override;
  void Draw(CDC* pDC, BOOL bAlone) override;
  void OnNewValue(CVariableRT* pVariable) override;
  void OnBlinkPhase() override;
  BOOL OnLButtonDown(UINT nFlags, CPoint point) override;
  BOOL OnLButtonUp(UINT, CPoint) override { return TRUE; }
  BOOL HandlesOwnRedraw() override { return (m_wFlags & ELEDYN_NO_BACKGROUND) != 0; }
  int GetElementType() override { return 13; }

  // (links - 1) x 16.
  int GetMessageCount();
  DWORD GetCurrentMessage() const { return m_dwCurrent; }
  BOOL HasTextTable();
  // The message's text from the table, empty without one.
  CString GetMessageText(DWORD dwMessage);

  DWORD m_dwDisplayTime = 0;
  CString m_strListFile;
  WORD m_wTextColumn = 0xFF;

 private:
  WORD ControlWord();
  BOOL IsActive(int nMessage);
  BOOL IsDisplayOn() { return (ControlWord() & 0x8000) == 0; }
  // To the next active message after the current one; FALSE (nothing shown) when none is.
  BOOL StepToNext();
  void StepAndRepaint();
  void LoadTexts();
  // The list file's path, empty for no name or a name leading out of the lists folder.
  CString ListFilePath();

  std::vector<CString> m_texts;
  DWORD m_dwCurrent = ELE_MELD_NONE;
  DWORD m_dwSwitchTime = 0;
  CCriticalSection m_lock;
};
