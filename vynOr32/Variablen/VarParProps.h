// Property accessor rules that the configured variable and the simple data type share: both
// publish the settings of a variable parameter record, the variable its own, the type the
// defaults it hands to its variables.
#pragma once

#include "platform/framework.h"
#include "vynor/Prop/PropParam.h"

class CProjekt;
class CPropStatic;
class CPropEntryBase;
class CProjektVariable;
class CSystemModelGroupLinkList;
class CVarPar;
class QV_CMemFile;

namespace varpar_props {

// Text ids of the property headings of variables, data types and structure members; an
// entry's group is the id of its heading.
enum : DWORD {
  GRP_TITLE = 22057,
  GRP_VALUE_ATTRIB = 22053,
  GRP_ADDRESS = 22000,
  GRP_DRIVER_CONNECTION = 22039,
  GRP_TYPE_ADDRESS = 23250,
  GRP_TYPE_DRIVER = 23258,
  GRP_STRUCTURE = 23259,
  GRP_STRUCTURE_OPTS = 25470,
  GRP_VALUE = 22020,
  GRP_SIGNAL_RANGE = 22055,
  GRP_LIN_ADJUST = 22054,
  GRP_NONLIN_ADJUST = 22038,
  GRP_HYSTERESIS = 22056,
  GRP_INTERNAL_VARIABLE = 22196,
  GRP_SYSTEM_VARIABLE = 22197,
  GRP_SET_VALUE = 22712,
  GRP_SET_VALUE_PROTOCOL = 22192,
  GRP_LIMITS = 22070,
  GRP_REMA = 22073,
  GRP_ALARMHANDLING = 22193,
  GRP_HARD_DISK = 22060,
  GRP_EXTENDED = 22040,
  GRP_PICTURE_ALARM = 22194,
  GRP_NORMAL_STATE = 22195,
  GRP_EXTERNAL = 22052,
  TOP = 0xFFFFFFFF,
};

// "New" on a limits node.
inline constexpr WORD IDS_CMD_NEW = 3865;

CPropEntryBase* AddHeading(CPropStatic* pInfo, const char16_t* pszName, DWORD dwId, DWORD dwGroup);
// The value calculation with its signal range, linear and non-linear adjustment, hysteresis.
void AddValueHeadings(CPropStatic* pInfo);
// The set value with its logging.
void AddSetValueHeadings(CPropStatic* pInfo);
// Alarm handling, harddisk storage, additional settings with screen alarming and normal
// status, external settings. Screen alarming is returned.
CPropEntryBase* AddClosingHeadings(CPropStatic* pInfo);

// A language text; empty when the language library has none.
CString TextOf(UINT nId);

// Whether the OEM module lies beside the program; without it the screen-alarming entries
// are neither shown nor offered.
bool OemModuleExists();
// Takes bits 0 and 4 off an entry's flags.
void ClearOfferFlags(CPropEntryBase* pEntry);

// Choice "0 - <no group>" of the alarm groups, classes and areas lists.
void AddNumberedNoneChoice(CPropParam* pParam);
// Choice " <no group>" of the counter and command group lists.
void AddNoneChoice(CPropParam* pParam);

void GetNormalStateActive(const CVarPar& record, bool& value, CPropParam* pParam);
void GetNormalState(const CVarPar& record, bool& value, CPropParam* pParam);
void GetSetValueProtocol(const CVarPar& record, BYTE& value, CPropParam* pParam);
// Clears SV_Act while the logging is 2 or more.
void GetSV_Act(CVarPar& record, bool& value, CPropParam* pParam);
void GetAlarmQuitPVValue(const CVarPar& record, DWORD& value, CPropParam* pParam);
void GetLocking(const CVarPar& record, DWORD& value, CPropParam* pParam);
void GetUseMacro(const CVarPar& record, bool& value, CPropParam* pParam);
// Enabled unless the record is a bit with two limits or more, or a string.
bool IsNewLimitAllowed(const CVarPar& record);
void GetNewLimit(const CVarPar& record, CString& value, CPropParam* pParam);

// A copy of a stored link, or a link naming no variable of pProjekt.
void GetLink(const CProjektVariable* pLink, CProjekt* pProjekt, CProjektVariable& out);
// A new link for pProjekt holding the given one; null when it names no variable.
CProjektVariable* NewLink(CProjekt* pProjekt, const CProjektVariable& link);

// The equipment-group links as a memory file under the project's link context, both ways.
void WriteGroups(CSystemModelGroupLinkList& groups, CProjekt* pProjekt, QV_CMemFile& file);
void ReadGroups(CSystemModelGroupLinkList& groups, CProjekt* pProjekt, QV_CMemFile& file);

}  // namespace varpar_props
