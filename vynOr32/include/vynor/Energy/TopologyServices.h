// What the project menus use of the topology engine: which searches it offers for an object
// (bits 1 find source, 2 find device, 4 switch off search) and running a chosen search entry.
// The topology module installs its service with Set; until then no search is offered and none
// runs.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Replaceable.h"

class CProjekt;
class CVariableRT;
class CVynMenuItemBase;

inline constexpr DWORD TOPOLOGY_SEARCH_SOURCE = 1;
inline constexpr DWORD TOPOLOGY_SEARCH_DEVICE = 2;
inline constexpr DWORD TOPOLOGY_SEARCH_OFF = 4;

class CTopologyServices : public QV_Replaceable<CTopologyServices> {
 public:
  virtual ~CTopologyServices() = default;

  // The bit set of the searches possible for the object in the project.
  virtual DWORD GetPossibleSearches(CProjekt* /*pProjekt*/, CVariableRT* /*pObject*/) { return 0; }
  // Runs the generated entry (its type and action number say which search) for the object.
  virtual void ExecuteGeneratedEntry(CVariableRT* /*pObject*/, CVynMenuItemBase* /*pItem*/) {}
};
