// The service's settings of section [NETZ] in VYNOR6.INI, read when the service starts.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_NetTimeout.h"

struct CNSSettings {
  // Reads the settings file as it is now.
  static CNSSettings Read();

  DWORD dwQueSize = 5000;              // QUESIZE
  BOOL bWan = FALSE;                   // WAN
  DWORD dwWanIdleTime = 30000;         // WAN_IDLETIME, ms
  DWORD dwWatchdogTimeout = 30000;     // NET_TIMEOUT_MSEC, ms, at least 5000
  DWORD dwNetModulTimeout = 30000;     // NET_NETMODULTIMEOUT_MSEC
  DWORD dwConnectCount = 0;            // NET_CONNECTCOUNT
  DWORD dwConnectWait = 30000;         // NET_CONNECTWAIT_MSEC, ms
  DWORD dwMaxBlockSize = vyn::kDefaultMaxBlockSize;  // NET_MAXBLOCKSIZE, bytes
  CString strListenAddr;               // NET_LISTENADDR, dotted; empty: the any-address
  CString strClients;                  // NET_CLIENTS, computer names separated by commas
  WORD wPort = 1100;                   // NET_PORT: the main listener, and the port links connect to
  WORD wProxyListenPort = 1102;        // NET_PROXYLISTENPORT: the proxy listener
};

// The settings file's name.
inline constexpr char16_t kNSSettingsFile[] = u"VYNOR6.INI";

// A [NETZ] text value (at most nMax characters).
CString NSReadText(LPCWSTR pszKey, LPCWSTR pszDefault, DWORD nMax = 255);
DWORD NSReadNumber(LPCWSTR pszKey, DWORD dwDefault);
