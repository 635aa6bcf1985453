// What a variable reload did, per driver: the variables it added to a driver (new, or moved
// there from another driver), those whose configuration changed while they stayed with their
// driver, and those it removed from a driver (deleted, or moved away). Each is a map of driver
// id to a map of variable id to variable; the system and math driver takes its states over by
// them.
#pragma once

#include <map>

#include "vynor/Treiber/Verbindung.h"

struct CReloadedVariables {
  using ByDriver = std::map<DWORD, CVarRTMap>;

  ByDriver added;
  ByDriver changed;
  ByDriver removed;

  // The driver's entry of a map, or null when the reload left the driver alone there.
  static const CVarRTMap* Of(const ByDriver& map, DWORD dwTrbId) {
    const auto it = map.find(dwTrbId);
    return it != map.end() ? &it->second : nullptr;
  }
};
