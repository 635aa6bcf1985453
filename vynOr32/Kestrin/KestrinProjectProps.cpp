// The property description of a soft-PLC project: what the runtime read from "PlcWbDb.INI",
// shown read-only in the groups "Workbench" and "Runtime".
#include "vynor/Kestrin/KestrinProject.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Prop/PropParam.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/vynFunctions/PropEntryFunction.h"

// Describes a soft-PLC project to the property system. InitPropEntries fills the description with
// two group nodes and the entries below them, each entry tied to a getter and mostly to a keep
// function. The getters at the end supply the driver with its choices, the watchdog time and the
// failure function from the fields that ReadSettings and Assign fill.
CPropStatic QV_CKestrinProject::m_cStatic(u"QV_CKestrinProject");

namespace {

constexpr DWORD kGroupWorkbench = 24970, kGroupRuntime = 24971;
constexpr DWORD kNodeFlags = 1, kShown = 17, kShownListed = 273, kGroupLinkFlags = 23;
constexpr DWORD kKindNumber = 1, kKindPort = 2, kKindText = 4;

// Sets only what is given and leaves the entry's own default where an argument is 0: the VMPort
// entry, for example, gets a width of 40 and nothing else. It returns the same entry, so that
// creating, shaping and adding can be nested in one expression.
CPropEntryBase* Shape(CPropEntryBase* pEntry, LONG nMaxLength, DWORD dwEditKind, LONG nWidth) {
  if (nMaxLength > 0) pEntry->SetMaxLength(nMaxLength);
  if (dwEditKind != 0) pEntry->SetEditKind(dwEditKind);
  if (nWidth > 0) pEntry->SetDisplayWidth(nWidth);
  return pEntry;
}

}  // namespace

void QV_CKestrinProject::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef QV_CKestrinProject K;
  auto add = [pInfo](CPropEntryBase* pEntry) { return pInfo->AddEntry(pEntry); };
  // The entries name their node by group number, so 24970 and 24971 must agree between a node and
  // the entries meant to appear below it.
  add(new CPropEntryZT_KNOTEN(u"GRP_Workbench", kGroupWorkbench, PROP_NO_GROUP, kNodeFlags));
  add(new CPropEntryZT_KNOTEN(u"GRP_Runtime", kGroupRuntime, PROP_NO_GROUP, kNodeFlags));
  // The added entry is remembered because it becomes the current one once all the others are in.
  CPropEntryBase* pName = add(Shape(new CPropEntryVT_BSTR(&K::GetNameProp, &K::KeepProp<CString>, u"Name", 24381,
                                                          kGroupWorkbench, kShownListed),
                                    15, kKindText, 128));
  // There is no keep function, because the path is worked out from the project and the relative
  // folder and is not a value of its own.
  add(Shape(new CPropEntryVT_BSTR(&K::GetWorkingFolderProp, nullptr, u"WorkingFolder", 24382, kGroupWorkbench, kShown),
            256, kKindText, 0));
  add(Shape(new CPropEntryVT_BSTR(&K::GetVMHostProp, &K::KeepProp<CString>, u"VMHost", 24383, kGroupWorkbench,
                                  kShownListed),
            256, 0, 80));
  add(Shape(new CPropEntryVT_BSTR(&K::GetVMPortProp, &K::KeepProp<CString>, u"VMPort", 24384, kGroupWorkbench,
                                  kShownListed),
            0, 0, 40));
  add(new CPropEntryVT_UI4(&K::GetTimeoutProp, &K::KeepProp<DWORD>, u"Timeout", 24972, kGroupWorkbench, kShown));
  add(Shape(new CPropEntryZT_AKZ(&K::GetGroupsProp, &K::KeepGroupsProp, u"SystemModelGroup", PROPID_SYSTEMMODELGROUP,
                                 kGroupWorkbench, kGroupLinkFlags),
            0, kKindText, 250));
  // Also without a keep function; GetDriverProp works out both the number and the choices on each
  // call.
  add(Shape(new CPropEntryVT_UI4(&K::GetDriverProp, nullptr, u"Driver", 22004, kGroupWorkbench, kShown), 0, kKindText,
            130));
  add(Shape(new CPropEntryVT_UI4(&K::GetStartTypProp, &K::KeepProp<DWORD>, u"VMStartTyp", 24385, kGroupRuntime,
                                 kShownListed),
            0, 0, 128));
  add(new CPropEntryVT_UI4(&K::GetStartAreaProp, &K::KeepProp<DWORD>, u"VMStartArea", 24386, kGroupRuntime,
                           kShownListed));
  add(Shape(new CPropEntryVT_BSTR(&K::GetCMDHostProp, &K::KeepProp<CString>, u"CMDHost", 24973, kGroupRuntime,
                                  kShownListed),
            256, 0, 80));
  add(Shape(new CPropEntryVT_BSTR(&K::GetCMDMainPortProp, &K::KeepProp<CString>, u"CMDMainPort", 24974, kGroupRuntime,
                                  kShown),
            0, kKindPort, 65));
  add(Shape(new CPropEntryVT_BSTR(&K::GetCMDBindPortProp, &K::KeepProp<CString>, u"CMDBindPort", 24975, kGroupRuntime,
                                  kShown),
            0, kKindNumber, 75));
  add(new CPropEntryVT_UI4(&K::GetStartupProp, &K::KeepProp<DWORD>, u"CMDStartup", 24976, kGroupRuntime,
                           kShownListed));
  add(Shape(new CPropEntryVT_BOOL(&K::GetStepProp, &K::KeepProp<bool>, u"CMDStep", 24977, kGroupRuntime, kShown), 0,
            kKindNumber, 0));
  add(new CPropEntryVT_BOOL(&K::GetRedundancyProp, &K::KeepProp<bool>, u"CMDRedundancy", 24980, kGroupRuntime,
                            kShownListed));
  add(new CPropEntryVT_BOOL(&K::GetPrioProp, &K::KeepProp<bool>, u"CMDPrio", 24978, kGroupRuntime, kShown));
  add(new CPropEntryVT_UI4(&K::GetVmWdgToProp, &K::KeepProp<DWORD>, u"VmWdgTo", 25837, kGroupRuntime, kShown));
  add(new CPropEntryZT_FUNCTION(&K::GetVmFktWdgToProp, &K::KeepProp<CProjektFunktion>, u"VmFktWdgTo", 25838,
                                kGroupRuntime, kShown));
  pInfo->SetCurrentEntry(pName);
  // The entries are completed only on request, and only after the last one has been added.
  if (nFlag != 0) pInfo->CompleteEntries();
}

// The project's drivers as the choices, in the manager's order; the value is 0 unless the
// driver id names one of them.
void QV_CKestrinProject::GetDriverProp(DWORD& value, CPropParam* pParam, int&) {
  value = 0;
  CVarVerw* pVarVerw = m_pProjekt != nullptr ? m_pProjekt->GetVarVerw() : nullptr;
  // Without a project or a variable manager the value stays 0, and the parameter gets no choices
  // and is not disabled.
  if (pVarVerw == nullptr) return;
  // The parameter is optional; a caller that wants only the value passes null and spares the walk
  // over the drivers.
  if (pParam != nullptr) {
    for (int i = 0; i < pVarVerw->GetTrbCount(); ++i) {
      const CTrb* pTrb = pVarVerw->GetTrbAt(i);
      // The text is for display and the driver id is what the choice stands for: name "A" with
      // description "B" shows as "A - B".
      pParam->AddChoice(pTrb->GetName() + u" - " + pTrb->GetDescription(), pTrb->GetDriverId());
    }
    pParam->SetEnabled(FALSE);
  }
  // An id whose driver is no longer in the project gives 0, so the value does not point to a
  // driver that the choices lack.
  if (pVarVerw->GetTrb(m_dwDriverId) != nullptr) value = m_dwDriverId;
}

void QV_CKestrinProject::GetVmWdgToProp(DWORD& value, CPropParam*, int& nFlag) {
  // The time is in seconds, with 0 for no supervision. Unlike GetDriverProp, this getter and the
  // next also set the flag they are passed.
  value = m_dwVmWdgTo;
  nFlag = 1;
}

void QV_CKestrinProject::GetVmFktWdgToProp(CProjektFunktion& value, CPropParam*, int& nFlag) {
  // Hands out the link built from the VMFKTTO text, or the one taken over by Assign.
  value = m_failureFunction;
  nFlag = 1;
}
