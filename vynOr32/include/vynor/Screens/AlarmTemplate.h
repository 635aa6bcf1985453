// The frame of the alarm status line: built by every frame list for its project, never stored,
// red and in the foreground; its one own setting is whether it takes its standard position.
#pragma once

#include "vynor/Screens/SchablonenPrototyp.h"

inline constexpr char16_t ALARM_TEMPLATE_NAME[] = u"ALARM STATUS LINE";

class CAlarmTemplate : public CSchablonenPrototyp {
  DECLARE_DYNAMIC(CAlarmTemplate)

 public:
  CAlarmTemplate();
  // The project's screen rectangle as frame rectangle.
  explicit CAlarmTemplate(CProjekt* pProjekt);

  BOOL IsStandardPosition() const override { return m_bStandardPosition; }
  BOOL IsOrdinaryFrame() const override { return FALSE; }
  BOOL GetStandardPosition() const { return m_bStandardPosition; }
  void SetStandardPosition(BOOL bOn) { m_bStandardPosition = bOn ? 1 : 0; }

 private:
  void InitAlarmFrame();

  BYTE m_bStandardPosition = 1;
};
