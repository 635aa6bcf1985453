// The network time-outs of VYNOR6.INI section NETZ, read once per process.
#pragma once

#include "platform/types.h"

namespace vyn {

// The time-outs as the settings file holds them now (a bare name lies in the settings
// directory): NET_TIMEOUT_MSEC, default 30000, and NET_NETMODULTIMEOUT_MSEC, default the
// watchdog time-out. Values below 5000, negative ones among them, give 5000.
DWORD ReadWatchdogTimeout(LPCWSTR fileName);
DWORD ReadNetModulTimeout(LPCWSTR fileName, DWORD watchdogTimeout);

}  // namespace vyn

extern "C" {

// The first call reads the setting; every later call returns that value.
DWORD c_toolsWatchdogTimeout();
DWORD c_toolsNetModulTimeout();
}
