#include "vynor/Sy_Ma32/SysMathDelivery.h"

#include "qvtools/SL.h"
#include "vynor/Projekt/ProjektModules.h"

namespace {
constexpr int kSourceLocal = 1;
}  // namespace

void DeliverValueLists(CProjektRT& projekt, SL& normal, SL& standby) {
  const CConnectionEntry& entry = GetProjektModules().connection;
  if (!normal.IsEmpty() && entry.pfnTakeValueList) entry.pfnTakeValueList(projekt, normal, kSourceLocal);
  if (!standby.IsEmpty() && entry.pfnTakeStandbyValueList) entry.pfnTakeStandbyValueList(projekt, standby);
}
