#include "NSSettings.h"

#include <vector>

#include "qvtools/QV_NetTimeout.h"
#include "qvtools/QV_Profile.h"

namespace {

constexpr char16_t kSection[] = u"NETZ";

WORD ReadPort(LPCWSTR pszKey, WORD wDefault) {
  const DWORD dwPort = NSReadNumber(pszKey, wDefault);
  return dwPort <= 0xFFFF ? static_cast<WORD>(dwPort) : wDefault;  // 0: a port the system picks
}

}  // namespace

CString NSReadText(LPCWSTR pszKey, LPCWSTR pszDefault, DWORD nMax) {
  std::vector<char16_t> buffer(nMax + 1);
  QV_GetPrivateProfileString(kSection, pszKey, pszDefault, buffer.data(), nMax + 1, kNSSettingsFile);
  return CString(buffer.data());
}

DWORD NSReadNumber(LPCWSTR pszKey, DWORD dwDefault) {
  const INT nValue = QV_GetPrivateProfileInt(kSection, pszKey, static_cast<INT>(dwDefault), kNSSettingsFile);
  return nValue < 0 ? dwDefault : static_cast<DWORD>(nValue);
}

CNSSettings CNSSettings::Read() {
  CNSSettings s;
  s.dwQueSize = NSReadNumber(u"QUESIZE", s.dwQueSize);
  s.bWan = NSReadNumber(u"WAN", 0) != 0;
  s.dwWanIdleTime = NSReadNumber(u"WAN_IDLETIME", s.dwWanIdleTime);
  s.dwWatchdogTimeout = vyn::ReadWatchdogTimeout(kNSSettingsFile);
  s.dwNetModulTimeout = vyn::ReadNetModulTimeout(kNSSettingsFile, s.dwWatchdogTimeout);
  s.dwConnectCount = NSReadNumber(u"NET_CONNECTCOUNT", s.dwConnectCount);
  s.dwConnectWait = NSReadNumber(u"NET_CONNECTWAIT_MSEC", s.dwConnectWait);
  s.dwMaxBlockSize = vyn::ReadMaxBlockSize(kNSSettingsFile);
  s.strListenAddr = NSReadText(u"NET_LISTENADDR", u"");
  s.strClients = NSReadText(u"NET_CLIENTS", u"", 4096);
  s.wPort = ReadPort(u"NET_PORT", s.wPort);
  s.wProxyListenPort = ReadPort(u"NET_PROXYLISTENPORT", s.wProxyListenPort);
  return s;
}
