// CEleZeiger: the pointer instrument. It shows the value of its first variable with a needle
// on a circular dial or, with a sweep angle of 0, with a bar on a straight scale. This file
// holds its record.
#pragma once

#include "vynor/Dynele32/EleDyn.h"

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
  WORD GetNumericWord() override { return m_wNumberFormat; }
  int GetElementType() override { return 5; }

  // Where the scale begins, in degrees; the sweep is the base's angle word.
  WORD m_wStartAngle = 0;
  // The scale's tick intervals in measuring units; values too small select automatic ones.
  double m_dMinorInterval = 0.0;
  double m_dMajorInterval = 0.0;
  WORD m_wNumberFormat = 0;
  BOOL m_bBaseSuffix = TRUE;
  BOOL m_bLeadingZeros = FALSE;
  BOOL m_bUseStateColor = TRUE;
};
