// The variable manager as the project's module: created with the project, loaded from
// "variables.cmp", starting the drivers with the project and stopping them at its end; a new
// project's "variables.cmp" holds empty tables.
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/Units.h"

namespace {


// An owning container block without entries, as the loader reads it.
void WriteEmptyTable(CArchive& ar) {
  ar << static_cast<WORD>(1) << static_cast<BYTE>(1) << static_cast<BYTE>(0);
  ar.WriteCount(0);
}

void WriteNewVariableList(CArchive& ar) {
  QV_CVersion version(VARVERW_SUBVERSION, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  WriteEmptyTable(ar);  // drivers
  WriteEmptyTable(ar);  // data types
  WriteEmptyTable(ar);  // variables
  if (version.IstVersion(6500, 3)) CUnitMgr(nullptr).Serialize(ar);
}

void FillVariablesEntry(CProjektModules& modules) {
  CVariablesEntry& entry = modules.variables;
  entry.pfnCreate = [](CProjekt& projekt) { return new CVarVerw(&projekt); };
  entry.pfnDelete = [](CVarVerw* pVerw) { delete pVerw; };
  entry.pfnLoad = [](CProjekt&, CVarVerw& verw) { return verw.LoadFile(0); };
  entry.pfnLoadAndStartDrivers = [](CProjekt&, CVarVerw& verw) { return verw.StartDrivers(); };
  entry.pfnStopDrivers = [](CVarVerw& verw) { verw.StopAllDrivers(); };
  entry.pfnWriteNewContent = &WriteNewVariableList;
}

const CProjektModuleRegistrar g_registrar(&FillVariablesEntry);

}  // namespace
