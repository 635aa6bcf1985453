// CEleZeiger: the pointer instrument. It shows the value of its first variable with a needle
// on a circular dial or, with a sweep angle of 0, with a bar on a straight scale. The face is
// laid out and painted on the first drawing, on area repaints and when a repaint is asked for;
// a new value otherwise moves only the needle or bar (ZeigerPaint.h).
#pragma once

#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Dynele32/ZeigerPaint.h"

// The class sub-version of the pointer instrument's record.
inline constexpr WORD ELE_ZEIGER_SUBVERSION = 10;

class CEleZeiger : public CEleDyn {
  DECLARE_SERIAL(CEleZeiger)

 public:
  CEleZeiger() = default;

  // The version tag, the process-linked record, start angle and tick intervals; the number
  // format from 6200/7, the base suffix from 6220/8, leading zeros from 6221/9 and the state
  // colour from 6500/10.
  void Serialize(CArchive& ar) override;
  // Takes the variable's state table; the value shown starts at the display minimum.
  BOOL ConnectVariables() override;
  void Draw(CDC* pDC, BOOL bAlone) override;
  void OnNewValue(CVariableRT* pVariable) override;
  void OnBlink() override;
  void OnNotify(UINT nCode, LPARAM lArgument, LPARAM) override;
  WORD GetNumericWord() override { return m_wNumberFormat; }
  int GetElementType() override { return 5; }
  BOOL IsLaidOut() const { return m_bLaidOut; }
  BOOL IsValueChanged() const { return m_bValueChanged; }
  BOOL IsFullRepaintDue() const { return m_bFullRepaint; }

  // Where the scale begins, in degrees; the sweep is the base's angle word.
  WORD m_wStartAngle = 0;
  // The scale's tick intervals in measuring units; values too small select automatic ones.
  double m_dMinorInterval = 0.0;
  double m_dMajorInterval = 0.0;
  WORD m_wNumberFormat = 0;
  BOOL m_bBaseSuffix = TRUE;
  BOOL m_bLeadingZeros = FALSE;
  BOOL m_bUseStateColor = TRUE;
  // The painting's working data and the drawing area inside the frame, from the last layout.
  ZeigerData m_data;
  RECT m_rectDrawing{0, 0, 0, 0};

 private:
  BOOL m_bLaidOut = FALSE;
  BOOL m_bValueChanged = FALSE;
  BOOL m_bFullRepaint = FALSE;
};
