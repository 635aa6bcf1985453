#include "NSPeerCheck.h"

#include <algorithm>

#include "NSBlockingSocket.h"
#include "NSLog.h"
#include "platform/kernel.h"

namespace {

constexpr DWORD kRefusalLogInterval = 60000;
constexpr DWORD kRefreshInterval = 60000;

bool IsLoopback(ULONG addrNet) { return addrNet == htonl(INADDR_LOOPBACK); }

}  // namespace

CNSPeerCheck::CNSPeerCheck(NameSource names)
    : CNSPeerCheck(std::move(names), ResolveWithoutNameService, ResolveAllAddresses) {}

CNSPeerCheck::CNSPeerCheck(NameSource names, Lookup withoutNameService, Lookup withNameService)
    : m_names(std::move(names)),
      m_withoutNameService(std::move(withoutNameService)),
      m_withNameService(std::move(withNameService)) {
  m_resolver.SetThreadName(u"NetSrv PeerResolver");
  m_resolver.BeginThread(ResolverThread, TRUE, this);
}

CNSPeerCheck::~CNSPeerCheck() { Stop(); }

void CNSPeerCheck::Stop() { m_resolver.EndThread(INFINITE); }

UINT CNSPeerCheck::ResolverThread(LPVOID pThread) {
  static_cast<CNSPeerCheck*>(static_cast<QV_CThread*>(pThread)->m_pUserParam)->RunResolver();
  return 0;
}

void CNSPeerCheck::RunResolver() {
  while (m_resolver.GetThreadAutoDelete()) {
    const std::vector<CString> names = m_names();
    std::set<ULONG> known;
    for (const CString& name : names)
      for (ULONG addr : m_withoutNameService(name)) known.insert(addr);
    Publish(known, false);
    for (const CString& name : names)
      for (ULONG addr : m_withNameService(name)) known.insert(addr);
    Publish(std::move(known), true);
    // The minute's end, an address that did not match meanwhile, or the end of the check.
    m_resolver.WaitEvent(kRefreshInterval);
  }
}

void CNSPeerCheck::Publish(std::set<ULONG> known, bool bReplace) {
  const std::lock_guard lock(m_lock);
  if (bReplace)
    m_known = std::move(known);
  else
    m_known.insert(known.begin(), known.end());
}

bool CNSPeerCheck::Allows(ULONG addrNet) {
  if (IsLoopback(addrNet)) return true;
  const std::lock_guard lock(m_lock);
  if (m_known.count(addrNet)) return true;
  // Unknown so far: the names may have changed or resolve differently now.
  m_resolver.SetEvent();
  const DWORD dwNow = GetTickCount();
  auto it = m_lastRefusalLog.find(addrNet);
  if (it == m_lastRefusalLog.end() || dwNow - it->second >= kRefusalLogInterval) {
    m_lastRefusalLog[addrNet] = dwNow;
    NSLogF(NSLOG_ERROR, u"NetSrv Refused Client IP:%s, not a known computer!", NSDottedText(addrNet).GetString());
  }
  return false;
}

bool CNSPeerCheck::MayClaim(const CString& strName, ULONG addrNet) {
  if (IsLoopback(addrNet)) return true;
  const std::vector<ULONG> addresses = ResolveAllAddresses(strName);
  return addresses.empty() || std::find(addresses.begin(), addresses.end(), addrNet) != addresses.end();
}
