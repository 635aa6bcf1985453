// The counter groups' entry in the module registry.
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Prop/PropParam.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Zaehler/ZWRema.h"

namespace {

// Connects the counter groups to the project's module registry. The registrar object at the end is
// given a lambda that fills the counterGroups entry with function pointers, so callers reach
// CZWRemaMap through that entry. Most pointers just forward to the map. The two free functions add
// to that: one labels the groups for a property's choices, the other walks from a variable id to
// the settings of its group.
void AddChoices(CZWRemaMap& groups, CPropParam& param) {
  for (INT_PTR i = 0; i < groups.GetCount(); ++i) {
    const CZwRemaData& data = groups.GetAt(i)->GetData();
    CString text;
    text.Format(u"[%i]  ", static_cast<int>(data.m_dwNumber));
    param.AddChoice(text + data.m_strName, data.m_dwNumber);
  }
}

// Each step yields null if the one before did, so a missing project, variable or group ends in
// null. The result points into the group itself and must not outlive it.
const CZwRemaData* GetMeterDefinition(CZWRemaMap& groups, DWORD dwVariableId) {
  CProjekt* pProjekt = groups.GetProjekt();
  CVarVerw* pVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  const CVariableRT* pVariable = pVerw != nullptr ? pVerw->FindVariableRT(dwVariableId) : nullptr;
  const CZWRema* pGroup = pVariable != nullptr ? groups.FindGroupOf(*pVariable) : nullptr;
  return pGroup != nullptr ? &pGroup->GetData() : nullptr;
}

const CProjektModuleRegistrar kRegistrar([](CProjektModules& modules) {
  CCounterGroupsEntry& entry = modules.counterGroups;
  entry.pfnCreate = [](CProjekt& projekt) { return new CZWRemaMap(&projekt); };
  entry.pfnDelete = [](CZWRemaMap* pGroups) { delete pGroups; };
  entry.pfnLoad = [](CZWRemaMap& groups) { return groups.Load(FALSE); };
  entry.pfnStartPolling = [](CZWRemaMap& groups) { groups.StartPolling(); };
  entry.pfnRemoveAll = [](CZWRemaMap& groups) { groups.RemoveAll(); };
  entry.pfnRegisterVariable = [](CZWRemaMap& groups, CVariableRT& variable) {
    return groups.RegisterVariable(variable);
  };
  entry.pfnCheckReading = [](CZWRemaMap& groups, CVariableRT& variable, W& reading) {
    groups.CheckReading(variable, reading);
  };
  entry.pfnAddChoices = AddChoices;
  entry.pfnGetMeterDefinition = GetMeterDefinition;
  entry.pfnIsFileChanged = [](CZWRemaMap& groups) { return groups.IsFileChanged(); };
  // Returns FALSE with fresh untouched if nothing changed. Members are cleared last, so variables
  // have to register again with the fresh map.
  entry.pfnTakeOver = [](CZWRemaMap& fresh, const CZWRemaMap& running) {
    if (!fresh.IsChanged(&running)) return FALSE;
    fresh.CopyState(running);
    fresh.ClearMembers();
    return TRUE;
  };
});

}  // namespace
