// The delivery of an event to the sinks of a connection point, shared by the automation bases.
#pragma once

#include <vector>

#include "platform/com_connection.h"

// Holds the macro-engine and the global lock counter while it calls, on the calling thread,
// the event's DISPID as a method on a copy of the point's connections (rgvarg: the arguments
// last first). A sink that disconnected meanwhile is skipped; a framework exception of a sink
// is caught and the next sink follows.
void DeliverEventToSinks(const vyn::ConnectionPoint& point, DISPID dispId, std::vector<VARIANT>& rgvarg);
