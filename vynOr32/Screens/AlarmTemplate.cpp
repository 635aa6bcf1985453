/*
 * Defines a frame for the alarm status line on top of the general frame class: fixed name, red
 * background, foreground shown, and a property list cut down to what may still be changed. Both
 * constructors go through InitAlarmFrame, so they leave the same state. InitPropEntries lets the
 * base class build its list first and then edits that list in place. The read-only getters work
 * beside it at run time: they return the base value and report the property as disabled.
 */
#include "vynor/Screens/AlarmTemplate.h"

#include "vynor/Prop/PropEntryNumber.h"

IMPLEMENT_DYNAMIC(CAlarmTemplate, CSchablonenPrototyp)

namespace {

// COLORREF keeps red in the lowest byte (0x00BBGGRR), so 0x0000FF is pure red, not blue.
constexpr COLORREF kAlarmRed = 0x0000FF;

// The entries whose flag bit 0 the alarm status line frame clears, by text id. 22869 names no
// entry of the frame.
constexpr DWORD kFixedEntries[] = {22852, 22858, 22861, 22859, 22860, 22865, 22862, 22863, 22864, 22869, 22872, 22873,
                                   22874, 22875, 22876, 22877, 22878, 22879, 22880, 22881, 22890, 22891, 22892, 22893};

CPropEntryBase* FindEntry(CPropStatic* pInfo, DWORD dwId) {
  for (POSITION pos = pInfo->GetEntries().GetHeadPosition(); pos != nullptr;) {
    CPropEntryBase* pEntry = pInfo->GetEntries().GetNext(pos);
    if (pEntry->GetId() == dwId) return pEntry;
  }
  return nullptr;
}

// Deletes the group's member entries, then the group entry.
void DeleteGroup(CPropStatic* pInfo, DWORD dwGroup) {
  for (POSITION pos = pInfo->GetEntries().GetHeadPosition(); pos != nullptr;) {
    // GetNext moves pos on before the entry is deleted, so the walk does not continue from a
    // removed node.
    CPropEntryBase* pEntry = pInfo->GetEntries().GetNext(pos);
    if (pEntry->GetGroup() == dwGroup) pInfo->DeleteEntry(pEntry);
  }
  if (CPropEntryBase* pGroup = FindEntry(pInfo, dwGroup)) pInfo->DeleteEntry(pGroup);
}

void ReportDisabled(CPropParam* pParam) {
  if (pParam != nullptr) pParam->SetEnabled(FALSE);
}

}  // namespace

CAlarmTemplate::CAlarmTemplate() { InitAlarmFrame(); }

CAlarmTemplate::CAlarmTemplate(CProjekt* pProjekt) : CSchablonenPrototyp(pProjekt) { InitAlarmFrame(); }

void CAlarmTemplate::InitAlarmFrame() {
  m_bOrdinary = 0;
  SetName(ALARM_TEMPLATE_NAME, FALSE);
  SetBackgroundColor(kAlarmRed);
  SetShowForeground(TRUE);
}

CPropStatic CAlarmTemplate::m_cStatic(u"CAlarmTemplate");

void CAlarmTemplate::InitPropEntries(CPropStatic* pInfo, int) {
  // The base entries must exist before the loop and DeleteGroup below look for them, and
  // CompleteEntries runs last, on the final list.
  CSchablonenPrototyp::InitPropEntries(pInfo, 0);
  pInfo->AddEntry(new CPropEntryVT_BOOL(&CAlarmTemplate::GetStandardPositionProp,
                                        &CAlarmTemplate::SetStandardPositionProp, u"StandardPosition", 22871,
                                        TEMPLATE_GRP_POSITION, 0x03));
  for (DWORD dwId : kFixedEntries) {
    // Clears bit 0 and keeps the other bits: 0x03 becomes 0x02. An id without an entry is skipped.
    // StandardPosition (22871) is not in the table, so it keeps its 0x03.
    if (CPropEntryBase* pEntry = FindEntry(pInfo, dwId)) pEntry->SetFlags(pEntry->GetFlags() & ~DWORD{1});
  }
  DeleteGroup(pInfo, TEMPLATE_GRP_FREE_SHAPE);
  pInfo->CompleteEntries();
}

tagPropError CAlarmTemplate::SetStandardPositionProp(const bool& b, int) {
  SetStandardPosition(b);
  return PROP_OK;
}

// Each read-only getter: the frame's getter, then the property reported disabled.
#define ALARM_READ_ONLY_GETTER(Name, T)                                        \
  void CAlarmTemplate::Get##Name##Prop(T& value, CPropParam* pParam, int& nArg) { \
    CSchablonenPrototyp::Get##Name##Prop(value, pParam, nArg);                 \
    ReportDisabled(pParam);                                                    \
  }
ALARM_READ_ONLY_GETTER(TemplateName, CString)
ALARM_READ_ONLY_GETTER(BackgroundColor, DWORD)
ALARM_READ_ONLY_GETTER(BackgroundPicture, CString)
ALARM_READ_ONLY_GETTER(BackgroundPictureStyle, SHORT)
ALARM_READ_ONLY_GETTER(PosLeft, LONG)
ALARM_READ_ONLY_GETTER(PosTop, LONG)
ALARM_READ_ONLY_GETTER(PosRight, LONG)
ALARM_READ_ONLY_GETTER(PosBottom, LONG)
ALARM_READ_ONLY_GETTER(ShowForeground, bool)
ALARM_READ_ONLY_GETTER(ShowTitle, bool)
ALARM_READ_ONLY_GETTER(ShowSysMenu, bool)
ALARM_READ_ONLY_GETTER(ShowMinimize, bool)
ALARM_READ_ONLY_GETTER(BorderStyle, SHORT)
#undef ALARM_READ_ONLY_GETTER
