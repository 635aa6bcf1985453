#include "vynor/Screens/AlarmTemplate.h"

IMPLEMENT_DYNAMIC(CAlarmTemplate, CSchablonenPrototyp)

namespace {

constexpr COLORREF kAlarmRed = 0x0000FF;

}  // namespace

CAlarmTemplate::CAlarmTemplate() { InitAlarmFrame(); }

CAlarmTemplate::CAlarmTemplate(CProjekt* pProjekt) : CSchablonenPrototyp(pProjekt) { InitAlarmFrame(); }

void CAlarmTemplate::InitAlarmFrame() {
  m_bOrdinary = 0;
  SetName(ALARM_TEMPLATE_NAME, FALSE);
  SetBackgroundColor(kAlarmRed);
  SetShowForeground(TRUE);
}
