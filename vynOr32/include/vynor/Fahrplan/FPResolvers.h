// The resolvers of switching times: each turns one switching time and one of its values into
// the resolved points that fall into a window, one resolver for absolute times and one per
// event kind of relative times (1 to 20).
#pragma once

#include "qvtools/QV_LTime.h"

class CFahrplan;
class CTechGroup;
class CFPUhrzeit;
class CFPObjekt;
class CFPSwUhrzeitL;

// The resolution flags.
enum : WORD {
  kResolveUnreleased = 0x01,   // also inactive schedules and disabled values
  kResolveUserEvent = 0x02,    // only the user event's times, only its points replaced
  kResolveInactive = 0x04,     // also inactive schedules
  kResolveKeepPast = 0x08,     // new points before now are kept
  kResolveNoSort = 0x10,       // the merge does not sort
  kResolveSkipGap = 0x20,      // no absolute point in the hour skipped when clocks go forward
  kResolveReserved = 0x40,
};

struct CResolveArgs {
  CFahrplan& fahrplan;
  CLTime now;
  CLTime from;
  CLTime till;
  CTechGroup* pGroup;
  const CFPUhrzeit* pTime;
  const CFPObjekt* pValue;
  WORD wFlags;
};

using ResolverFn = BOOL (*)(const CResolveArgs& args, CFPSwUhrzeitL& points);

BOOL ResolveAbsoluteTime(const CResolveArgs& args, CFPSwUhrzeitL& points);
// The resolver of an event kind; none outside 1 to 20.
ResolverFn FindResolver(WORD wEventId);
