/*
 * Reads the network timeouts and the block size limit from the NETZ section of a settings file.
 * The two C entry points read their value on the first call and keep it in an atomic, so later
 * edits of the file do not reach a running process. The net module timeout falls back to the
 * watchdog timeout.
 */
#include "qvtools/QV_NetTimeout.h"

#include <atomic>

#include "qvtools/QV_Profile.h"

namespace {

constexpr char16_t kSettingsFile[] = u"VYNOR6.INI";
constexpr char16_t kSection[] = u"NETZ";
constexpr INT kDefaultWatchdog = 30000;
constexpr INT kMinimum = 5000;

DWORD ReadTimeout(LPCWSTR fileName, LPCWSTR key, INT defaultValue) {
  const INT value = QV_GetPrivateProfileInt(kSection, key, defaultValue, fileName);
  // The comparison is signed, so -1 becomes 5000 and not a huge DWORD. The minimum also keeps 0
  // free as the "not read yet" mark in Cached.
  return static_cast<DWORD>(value < kMinimum ? kMinimum : value);
}

// 0 until the first call has read the setting.
DWORD Cached(std::atomic<DWORD>& cache, DWORD (*read)()) {
  DWORD value = cache.load();
  // There is no lock: threads arriving together may each read the file.
  if (value == 0) {
    value = read();
    cache.store(value);
  }
  return value;
}

std::atomic<DWORD> g_watchdogTimeout{0};
std::atomic<DWORD> g_netModulTimeout{0};

}  // namespace

DWORD vyn::ReadWatchdogTimeout(LPCWSTR fileName) {
  return ReadTimeout(fileName, u"NET_TIMEOUT_MSEC", kDefaultWatchdog);
}

DWORD vyn::ReadMaxBlockSize(LPCWSTR fileName) {
  const INT value =
      QV_GetPrivateProfileInt(kSection, u"NET_MAXBLOCKSIZE", static_cast<INT>(kDefaultMaxBlockSize), fileName);
  // Only a negative entry gives the default; 0 is passed on as 0.
  return value < 0 ? kDefaultMaxBlockSize : static_cast<DWORD>(value);
}

DWORD vyn::ReadNetModulTimeout(LPCWSTR fileName, DWORD watchdogTimeout) {
  return ReadTimeout(fileName, u"NET_NETMODULTIMEOUT_MSEC", static_cast<INT>(watchdogTimeout));
}

extern "C" DWORD c_toolsWatchdogTimeout() {
  return Cached(g_watchdogTimeout, [] { return vyn::ReadWatchdogTimeout(kSettingsFile); });
}

extern "C" DWORD c_toolsNetModulTimeout() {
  return Cached(g_netModulTimeout,
                [] { return vyn::ReadNetModulTimeout(kSettingsFile, c_toolsWatchdogTimeout()); });
}
