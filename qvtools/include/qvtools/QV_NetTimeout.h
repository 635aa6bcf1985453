// The network time-outs of VYNOR6.INI section NETZ, read once per process, and the network's
// block size.
#pragma once

#include "platform/types.h"

namespace vyn {

// The time-outs as the settings file holds them now (a bare name lies in the settings
// directory): NET_TIMEOUT_MSEC, default 30000, and NET_NETMODULTIMEOUT_MSEC, default the
// watchdog time-out. Values below 5000, negative ones among them, give 5000.
DWORD ReadWatchdogTimeout(LPCWSTR fileName);
DWORD ReadNetModulTimeout(LPCWSTR fileName, DWORD watchdogTimeout);

// The largest block a link takes, NET_MAXBLOCKSIZE in bytes, as the settings file holds it now;
// a missing or negative value gives the default.
inline constexpr DWORD kDefaultMaxBlockSize = 64u << 20;
DWORD ReadMaxBlockSize(LPCWSTR fileName);

}  // namespace vyn

extern "C" {

// The first call reads the setting; every later call returns that value.
DWORD c_toolsWatchdogTimeout();
DWORD c_toolsNetModulTimeout();
}
