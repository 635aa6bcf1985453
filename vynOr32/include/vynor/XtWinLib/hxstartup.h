// Start-up services of the table beside its class registration: the recipe group manager's
// screen type registered under the table's name, and the time stamp exported for callers
// outside the runtime.
#pragma once

#include "platform/framework.h"
#include "vynor/MainFrame/BildTypMap.h"

// The screen type of the recipe group manager's screens.
constexpr WORD kHXTblScreenType = 12;

// Registers screen type 12 in the application's screen-type registry under the name "HXTbl",
// with the recipe group manager's creation function and screen filter class and the
// application's module; a record registered before under the type is replaced. Without a
// creation function, or before the application made its registry, the type stays
// unregistered. Always 0.
int HXTblRegisterScreenType(BildTypCreateFunc create, CRuntimeClass* filterClass);

// Writes the current time (UTC) as its 12-character stem (two digits each of year modulo 100,
// month, day, hour, minute, second) with a terminator, in UTF-16, into the caller's record from
// its second 32-bit word on: 1, or 0 without a record.
extern "C" int xt_xtwinlibUmwandeln(void* record);
