// Which computers a listener accepts: 127.0.0.1, and the addresses of the names the service
// gives (the registered projects' servers, the proxy servers, [NETZ] NET_CLIENTS). Names are
// resolved as client links resolve them; an unknown address makes them resolve again once.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/framework.h"

class CNSPeerCheck {
 public:
  using NameSource = std::function<std::vector<CString>()>;

  explicit CNSPeerCheck(NameSource names);
  CNSPeerCheck(const CNSPeerCheck&) = delete;
  CNSPeerCheck& operator=(const CNSPeerCheck&) = delete;

  // Whether a peer at the address (network order) may talk to the service. A refusal is
  // logged at most once per address and minute.
  bool Allows(ULONG addrNet);
  // Whether a peer at the address may call itself by the name: a local peer may; another one
  // only by a name that resolves to no address or to its own.
  static bool MayClaim(const CString& strName, ULONG addrNet);

 private:
  std::set<ULONG> Resolve() const;

  NameSource m_names;
  std::mutex m_lock;
  std::set<ULONG> m_known;
  bool m_bResolved = false;
  std::map<ULONG, DWORD> m_lastRefusalLog;
};
