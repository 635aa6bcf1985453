// Property accessor rules that the configured variable and the simple data type share: both
// publish the settings of a variable parameter record, the variable its own, the type the
// defaults it hands to its variables.
#pragma once

#include "platform/framework.h"
#include "vynor/Prop/PropParam.h"

class CProjekt;
class CPropEntryBase;
class CProjektVariable;
class CSystemModelGroupLinkList;
class CVarPar;
class QV_CMemFile;

namespace varpar_props {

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
