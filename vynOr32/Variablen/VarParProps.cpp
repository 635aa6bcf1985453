#include "VarParProps.h"

#include <memory>

#include "qvtools/QV_DirManager.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_ObjectFile.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/Variablen/VarPar.h"
#include "vynor/Variablen/VariableBase.h"

namespace varpar_props {

namespace {

constexpr UINT IDS_CHOICE_NONE = 2190;
constexpr UINT IDS_CHOICE_UNKNOWN_GROUP = 2208;
constexpr UINT IDS_OFF = 2212;
constexpr UINT IDS_ON = 2211;
constexpr UINT IDS_LOG_ALL = 6366;
constexpr UINT IDS_LOG_DYN_ELEMENT = 6367;
constexpr UINT IDS_LOG_NOTHING = 6368;
constexpr UINT IDS_NEW_LIMIT = 4112;

// The types with a normal status: the bit and the unsigned integers of 8, 16 and 32 bits.
bool HasNormalState(BYTE byType) { return byType == 8 || byType == 9 || byType == 2 || byType == 15; }

}  // namespace

CString TextOf(UINT nId) {
  CString strText;
  strText.LoadString(nId);
  return strText;
}

bool OemModuleExists() {
  const CString strPath = QV_DirManager::GetManager()->GetExePath() + CVariableBase::kOemModuleFile;
  return QV_FileSystem::FileExists(strPath) != 0;
}

void ClearOfferFlags(CPropEntryBase* pEntry) { pEntry->SetFlags(pEntry->GetFlags() & ~0x11u); }

CPropEntryBase* AddHeading(CPropStatic* pInfo, const char16_t* pszName, DWORD dwId, DWORD dwGroup) {
  return pInfo->AddEntry(new CPropEntryZT_KNOTEN(pszName, dwId, dwGroup, 0x1));
}

void AddValueHeadings(CPropStatic* pInfo) {
  AddHeading(pInfo, u"GRP_Value", GRP_VALUE, TOP);
  AddHeading(pInfo, u"GRP_SignalRange", GRP_SIGNAL_RANGE, GRP_VALUE);
  AddHeading(pInfo, u"GRP_LinAdjust", GRP_LIN_ADJUST, GRP_VALUE);
  AddHeading(pInfo, u"GRP_NonlinAdjust", GRP_NONLIN_ADJUST, GRP_VALUE);
  AddHeading(pInfo, u"GRP_Hysteresis", GRP_HYSTERESIS, GRP_VALUE);
}

void AddSetValueHeadings(CPropStatic* pInfo) {
  AddHeading(pInfo, u"GRP_SetValue", GRP_SET_VALUE, TOP);
  AddHeading(pInfo, u"GRP_SetValueProtocol", GRP_SET_VALUE_PROTOCOL, GRP_SET_VALUE);
}

CPropEntryBase* AddClosingHeadings(CPropStatic* pInfo) {
  AddHeading(pInfo, u"GRP_Alarmhandling", GRP_ALARMHANDLING, TOP);
  AddHeading(pInfo, u"GRP_HardDisk", GRP_HARD_DISK, TOP);
  AddHeading(pInfo, u"GRP_Extended", GRP_EXTENDED, TOP);
  CPropEntryBase* pPictureAlarm = AddHeading(pInfo, u"GRP_PictureAlarm", GRP_PICTURE_ALARM, GRP_EXTENDED);
  AddHeading(pInfo, u"GRP_NormalState", GRP_NORMAL_STATE, GRP_EXTENDED);
  AddHeading(pInfo, u"GRP_External", GRP_EXTERNAL, TOP);
  return pPictureAlarm;
}

void AddNumberedNoneChoice(CPropParam* pParam) {
  CString strChoice;
  strChoice.Format(u"%d - %s", 0, TextOf(IDS_CHOICE_NONE).GetString());
  pParam->AddChoice(strChoice, 0);
}

void AddNoneChoice(CPropParam* pParam) { pParam->AddChoice(u" " + TextOf(IDS_CHOICE_NONE), 0); }

void GetNormalStateActive(const CVarPar& record, bool& value, CPropParam* pParam) {
  value = record.GetFlag(VARPAR_NORMAL_STATE_ACTIVE) != 0;
  if (pParam != nullptr) pParam->SetEnabled(HasNormalState(record.GetDataType()));
}

void GetNormalState(const CVarPar& record, bool& value, CPropParam* pParam) {
  value = record.GetFlag(VARPAR_NORMAL_STATE) != 0;
  if (pParam == nullptr) return;
  pParam->AddChoiceById(IDS_OFF, 0);
  pParam->AddChoiceById(IDS_ON, 1);
  pParam->SetEnabled(record.GetFlag(VARPAR_NORMAL_STATE_ACTIVE) != 0 && HasNormalState(record.GetDataType()));
}

void GetSetValueProtocol(const CVarPar& record, BYTE& value, CPropParam* pParam) {
  value = record.GetSetValueProtocol();
  if (pParam == nullptr) return;
  pParam->AddChoiceById(IDS_LOG_ALL, 0);
  pParam->AddChoiceById(IDS_LOG_DYN_ELEMENT, 1);
  pParam->AddChoiceById(IDS_LOG_NOTHING, 2);
}

void GetSV_Act(CVarPar& record, bool& value, CPropParam* pParam) {
  if (record.GetSetValueProtocol() >= 2) record.SetFlag(VARPAR_SV_ACT, FALSE);
  value = record.GetSV_Act() != 0;
  if (pParam != nullptr) pParam->SetEnabled(record.GetSetValueProtocol() < 2);
}

void GetAlarmQuitPVValue(const CVarPar& record, DWORD& value, CPropParam* pParam) {
  value = record.GetAlarmQuitPVValue();
  if (pParam == nullptr) return;
  pParam->AddChoice(u"0", 0);
  pParam->AddChoice(u"1", 1);
}

void GetLocking(const CVarPar& record, DWORD& value, CPropParam* pParam) {
  value = record.GetLocking();
  if (pParam == nullptr) return;
  // The command groups follow once the interlocking module is part of the project; until
  // then a group the record names is one no listed group has.
  AddNoneChoice(pParam);
  if (value != 0) pParam->AddChoice(u" " + TextOf(IDS_CHOICE_UNKNOWN_GROUP), value);
  pParam->SetEnabled(TRUE);
}

void GetUseMacro(const CVarPar& record, bool& value, CPropParam* pParam) {
  value = record.GetFlag(VARPAR_USE_MACRO) != 0;
  if (pParam != nullptr) pParam->SetEnabled(!record.IsStringValue());
}

bool IsNewLimitAllowed(const CVarPar& record) {
  const bool bBitFull = record.IsBit() && record.GetLimitList().GetCount() >= 2;
  return !bBitFull && !record.IsStringValue();
}

void GetNewLimit(const CVarPar& record, CString& value, CPropParam* pParam) {
  value = TextOf(IDS_NEW_LIMIT);
  if (pParam != nullptr) pParam->SetEnabled(IsNewLimitAllowed(record));
}

void GetLink(const CProjektVariable* pLink, CProjekt* pProjekt, CProjektVariable& out) {
  out = IsLinkObject(pLink) ? *pLink : CProjektVariable(pProjekt, 0, nullptr);
}

CProjektVariable* NewLink(CProjekt* pProjekt, const CProjektVariable& link) {
  if (link.IsEmpty()) return nullptr;
  auto* pLink = new CProjektVariable(pProjekt);
  *pLink = link;
  return pLink;
}

void WriteGroups(CSystemModelGroupLinkList& groups, CProjekt* pProjekt, QV_CMemFile& file) {
  file.SeekToBegin();
  std::unique_ptr<QV_CSerialize> pContext = MakeLinkContext(pProjekt);
  c_funktionSerializeObjectInFileDirekt(&file, &groups, pContext.get());
}

void ReadGroups(CSystemModelGroupLinkList& groups, CProjekt* pProjekt, QV_CMemFile& file) {
  groups.DeleteAll();
  file.SeekToBegin();
  std::unique_ptr<QV_CSerialize> pContext = MakeLinkContext(pProjekt);
  c_funktionSerializeFileInObjectDirekt(&file, &groups, pContext.get());
}

}  // namespace varpar_props
