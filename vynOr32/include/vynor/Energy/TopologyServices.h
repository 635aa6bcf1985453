// What the project menus use of the topology engine: which searches it offers for an object
// (bits 1 find source, 2 find device, 4 switch off search) and running a chosen search entry;
// and what the topology line elements use of it: the colours of its state indices, the idle
// colours of a line without variable, the half-width of the terminal bars, and the registration
// of a line with its variable, through which the engine reports the line's state. The topology
// module installs its service with Set; until then no search is offered and none runs, every
// colour is 0 (black), the bars are 5 pixels to each side and no line hears a state report.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Replaceable.h"

class CProjekt;
class CVariableRT;
class CVynMenuItemBase;
class CTopEleLeitung;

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

  // The colour of a state's colour index, and the idle colour 0 or 1.
  virtual COLORREF GetStateColour(CProjekt* /*pProjekt*/, BYTE /*byIndex*/) { return 0; }
  virtual COLORREF GetIdleColour(CProjekt* /*pProjekt*/, int /*nWhich*/) { return 0; }
  virtual int GetBarHalfWidth(CProjekt* /*pProjekt*/) { return 5; }
  // The line hears the state reports of its variable until it unregisters.
  virtual void RegisterElement(CProjekt* /*pProjekt*/, CTopEleLeitung* /*pElement*/, CVariableRT* /*pVariable*/) {}
  virtual void UnregisterElement(CProjekt* /*pProjekt*/, CTopEleLeitung* /*pElement*/, CVariableRT* /*pVariable*/) {}
};
