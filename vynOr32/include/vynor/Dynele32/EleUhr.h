// CEleUhr: the clock. In the clock form (option 0x10) it shows a point in time, the main
// variable's value as seconds since 1970 or, without a variable, the system clock; in the
// duration form it shows the variable's value as days, hours, minutes and seconds.
#pragma once

#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Dynele32/NumberInputEdit.h"

// The class sub-version of the clock's record.
inline constexpr WORD ELE_UHR_SUBVERSION = 7;

// Options of the display-option word.
enum EleUhrOptions : WORD {
  ELEUHR_LEGACY_TIME = 0x0001,
  ELEUHR_LEGACY_DATE = 0x0002,
  ELEUHR_LEGACY_NO_SECONDS = 0x0004,
  ELEUHR_DATE_BELOW = 0x0008,
  ELEUHR_CLOCK = 0x0010,
  ELEUHR_CONVERTED = 0x0020,
};

// Bits of the parts word: in the duration form each part, in the clock form bits 0-2 the time
// of day (bit 0 with seconds) and bits 3-5 the date.
enum EleUhrParts : WORD {
  ELEUHR_SECONDS = 0x0001,
  ELEUHR_MINUTES = 0x0002,
  ELEUHR_HOURS = 0x0004,
  ELEUHR_DAYS = 0x0008,
};

class CEleUhr : public CEleDyn {
  DECLARE_SERIAL(CEleUhr)

 public:
  CEleUhr() = default;

  // The version tag first, then the process-linked record, parts, separator and the gated flag.
  void Serialize(CArchive& ar) override;
  void Draw(CDC* pDC, BOOL bAlone) override;
  // A running clock repaints with every blink phase.
  void OnBlink() override;
  BOOL CanOperate(int nKind) override;
  // In text input mode a click over the element opens the duration input field over it.
  BOOL OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnNotify(UINT nCode, LPARAM lArgument, LPARAM) override;
  int GetElementType() override { return 14; }

  // Old elements' time, date and seconds options become parts; done once.
  void ConvertLegacyOptions();
  // The seconds as a duration of the parts shown; a negative current value of the variable
  // shows its magnitude with a leading "-". An empty separator becomes ":".
  CString FormatTimeSpan(DWORD dwSeconds, CVariableRT* pVariable);
  // The moment (seconds since 1970) as time of day and/or date.
  CString FormatClock(DWORD dwMoment) const;
  // The text drawn now and its colour; FALSE while nothing is drawn.
  BOOL GetShownText(CString& text, COLORREF& color);

  WORD m_wParts = 0;
  CString m_strSeparator;
  BOOL m_bUseStateColor = TRUE;

  CTimeInputEdit& GetInputField() { return m_input; }

 private:
  CTimeInputEdit m_input;
};
