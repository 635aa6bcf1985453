// Start-up services of the table beside its class registration: the recipe group manager's
// screen type, the list text of a status's bits, and the time stamp exported for callers
// outside the runtime.
#pragma once

#include "platform/framework.h"
#include "vynor/MainFrame/BildTypMap.h"

class CProjekt;

// The screen type of the recipe group manager's screens.
constexpr WORD kHXTblScreenType = 12;

// Registers screen type 12 in the application's screen-type registry with the recipe group
// manager's creation function and screen filter class and the application's module; the
// registry names it by its language text. A record registered before under the type is
// replaced. Without a creation function, or before the application made its registry, the type
// stays unregistered. Always 0.
int HXTblRegisterScreenType(BildTypCreateFunc create, CRuntimeClass* filterClass);

// The short texts of the status's set bits (the low and high halves of 64) that status lists
// show, joined by ","; with withValues the bits a text can set carry "=1". The list ends before
// a text that would not fit into maxLength - 1 characters; the buffer holds maxLength with its
// terminator.
void StatusBitsToText(CProjekt* project, DWORD low, DWORD high, UINT maxLength, LPWSTR buffer, int withValues);

// Writes the current time (UTC) as its 12-character stem (two digits each of year modulo 100,
// month, day, hour, minute, second) with a terminator, in UTF-16, into the caller's record from
// its second 32-bit word on: 1, or 0 without a record.
extern "C" int xt_xtwinlibUmwandeln(void* record);
