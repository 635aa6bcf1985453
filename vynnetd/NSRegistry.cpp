#include "NSRegistry.h"

#include <algorithm>
#include <set>

#include "NSLog.h"
#include "NSServerLink.h"

namespace {

bool SameComputer(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

CNSRoute Dropped(BYTE byLevel, const CString& strLog) {
  CNSRoute route;
  route.byLogLevel = byLevel;
  route.strLog = strLog;
  return route;
}

CNSRoute DeliverTo(DWORD dwCookie, BOOL bRouting, const CString& strZiel) {
  CNSRoute route;
  route.action = CNSRoute::Deliver;
  route.dwCookie = dwCookie;
  route.bRouting = bRouting;
  route.strZiel = strZiel;
  return route;
}

CNSRoute SendTo(const CString& strComputer, const CString& strZiel) {
  CNSRoute route;
  route.action = CNSRoute::SendToComputer;
  route.strComputer = strComputer;
  route.strZiel = strZiel;
  return route;
}

template <class... Args>
CString Text(LPCWSTR pszFormat, Args... args) {
  CString text;
  text.Format(pszFormat, args...);
  return text;
}

}  // namespace

CNSRegistry::CNSRegistry(const CString& strComputer, const CString& strHost)
    : m_strComputer(strComputer), m_strHost(strHost) {}

CString CNSRegistry::Upper(const CString& s) {
  CString upper(s);
  upper.MakeUpper();
  return upper;
}

CString CNSRegistry::Find(const std::map<CString, CString>& map, const CString& key) {
  auto it = map.find(key);
  return it == map.end() ? CString() : it->second;
}

bool CNSRegistry::IsLocal(const CString& strName) const {
  return !strName.IsEmpty() && (SameComputer(strName, m_strComputer) || SameComputer(strName, m_strHost));
}

CString CNSRegistry::Node(const CString& p) {
  const std::lock_guard lock(m_lock);
  return NodeLocked(p);
}

CString CNSRegistry::Server1(const CString& p) {
  const std::lock_guard lock(m_lock);
  return Find(m_firstServers, p);
}

CString CNSRegistry::Server2(const CString& p) {
  const std::lock_guard lock(m_lock);
  return Find(m_secondServers, p);
}

CString CNSRegistry::StandbyComputer(const CString& p) {
  const std::lock_guard lock(m_lock);
  const CString s1 = Find(m_firstServers, p);
  return SameComputer(s1, NodeLocked(p)) ? Find(m_secondServers, p) : s1;
}

bool CNSRegistry::RouteInvalid(const CString& p, const CString& strNode, const CString& strSource) {
  const CString s1 = Server1(p);
  const CString other = SameComputer(s1, strNode) ? Server2(p) : s1;
  return !other.IsEmpty() && !IsLocal(strSource) && IsLocal(other);
}

bool CNSRegistry::IsStandbyLink(const CString& p, const CString& strComputer, const CString& strSource) {
  const CString s1 = Server1(p), s2 = Server2(p);
  if (s1.IsEmpty() || s2.IsEmpty()) return false;
  const bool bPair = (SameComputer(s1, strComputer) && SameComputer(s2, strSource)) ||
                     (SameComputer(s2, strComputer) && SameComputer(s1, strSource));
  if (bPair) return IsLocal(strSource);
  return IsLocal(Node(p));
}

bool CNSRegistry::RoutingNode() {
  const std::lock_guard lock(m_lock);
  return m_bRouting && !m_serverComputers.empty();
}

bool CNSRegistry::Routing() {
  const std::lock_guard lock(m_lock);
  return m_bRouting;
}

void CNSRegistry::SetRouting(bool bOn) {
  const std::lock_guard lock(m_lock);
  m_bRouting = bOn;
}

DWORD CNSRegistry::ServerListCookie(const CString& p) {
  const std::lock_guard lock(m_lock);
  return FindOr<DWORD>(m_serverList, p, 0);
}

DWORD CNSRegistry::ServerProjectCookie(const CString& p) {
  const std::lock_guard lock(m_lock);
  return FindOr<DWORD>(m_serverProjects, p, 0);
}

DWORD CNSRegistry::CookieByComputer(const CString& strName) {
  const std::lock_guard lock(m_lock);
  return FindOr<DWORD>(m_computerCookies, Upper(strName), 0);
}

CString CNSRegistry::ProjectOfCookie(DWORD dwCookie) {
  const std::lock_guard lock(m_lock);
  auto it = m_cookieProjects.find(dwCookie);
  return it == m_cookieProjects.end() ? CString() : it->second;
}

CNSSinkOwner CNSRegistry::SinkOwner(DWORD dwCookie, const CString& p) {
  CNSSinkOwner owner;
  const std::lock_guard lock(m_lock);
  auto it = m_cookieComputers.find(dwCookie);
  if (it != m_cookieComputers.end()) owner.strComputer = it->second;
  owner.bLocal = IsLocal(owner.strComputer);
  auto itProject = m_cookieProjects.find(dwCookie);
  owner.bOfProject = itProject == m_cookieProjects.end() ? p.IsEmpty() : itProject->second == p;
  return owner;
}

void CNSRegistry::AddProject(const CString& p, const CString& strComputer, const CString& strServer1,
                             const CString& strServer2, DWORD dwCookie, bool bIsServer) {
  const std::lock_guard lock(m_lock);
  m_cookieProjects[dwCookie] = p;
  m_cookieComputers[dwCookie] = strComputer;
  m_computerCookies[Upper(strComputer)] = dwCookie;
  if (!strServer1.IsEmpty()) m_nodes[p] = m_firstServers[p] = strServer1;
  if (!strServer2.IsEmpty()) m_secondServers[p] = strServer2;
  if (bIsServer) {
    m_serverComputers[p] = strComputer;
    m_serverProjects[p] = dwCookie;
  }
}

void CNSRegistry::RemoveProject(DWORD dwCookie) {
  const std::lock_guard lock(m_lock);
  auto it = m_cookieProjects.find(dwCookie);
  if (it != m_cookieProjects.end()) {
    const CString p = it->second;
    m_serverComputers.erase(p);
    m_nodes.erase(p);
    m_firstServers.erase(p);
    m_secondServers.erase(p);
    m_serverProjects.erase(p);
    m_serverList.erase(p);
    m_cookieProjects.erase(it);
  }
  auto itComputer = m_cookieComputers.find(dwCookie);
  if (itComputer != m_cookieComputers.end()) {
    m_computerCookies.erase(Upper(itComputer->second));
    m_cookieComputers.erase(itComputer);
  }
}

void CNSRegistry::SetServerList(const CString& p, DWORD dwCookie) {
  const std::lock_guard lock(m_lock);
  m_serverList[p] = dwCookie;
}

void CNSRegistry::SetProjectCookie(const CString& p, DWORD dwCookie) {
  const std::lock_guard lock(m_lock);
  m_projectCookies[p] = dwCookie;
}

CNSRoute CNSRegistry::Route(const CString& strQuelle, const CString& p, const CString& strZiel) {
  if (p.IsEmpty()) return Dropped(NSLOG_ERROR, u"NetSrv Projectname Empty");
  const bool bToServer = strZiel == u"K";
  if (strZiel == u"S" || bToServer) {
    if (bToServer) {
      const DWORD k = ServerProjectCookie(p);
      if (!IsLocal(strQuelle) && k != 0) return DeliverTo(k, TRUE, strZiel);
    }
    const CString node = Node(p);
    if (node.IsEmpty())
      return Dropped(NSLOG_ERROR, Text(bToServer ? u"NetSrv To Server. No Node Computer Present Project:%s"
                                                 : u"NetSrv Remote Server. No Node Computer Present Project:%s",
                                       p.GetString()));
    if (RouteInvalid(p, node, strQuelle)) {
      if (bToServer)
        return Dropped(NSLOG_ERROR,
                       Text(u"NetSrv To Server. Route Path for Computer %s not Valid to Computer %s for Projekt %s",
                            strQuelle.GetString(), node.GetString(), p.GetString()));
      return Dropped(NSLOG_ERROR, Text(u"NetSrv Remote Server. Route Path for Computer %s not Valid to Computer %s "
                                       u"for Projekt %s. Srv:%s Sb:%s",
                                       strQuelle.GetString(), node.GetString(), p.GetString(),
                                       Server1(p).GetString(), Server2(p).GetString()));
    }
    if (!IsLocal(node)) return SendTo(node, strZiel);
    const DWORD k = ServerListCookie(p);
    if (k != 0 && ProjectOfCookie(k) == p) return DeliverTo(k, TRUE, strZiel);
    if (bToServer) return Dropped(0, CString());
    return Dropped(NSLOG_ERROR, Text(u"NetSrv No Server Project Present:%s", p.GetString()));
  }
  if (strZiel == u"SB") {
    const CString sb = StandbyComputer(p);
    if (sb.IsEmpty()) return Dropped(NSLOG_ERROR, Text(u"NetSrv No Sb Computer Present Project:%s", p.GetString()));
    if (IsLocal(sb)) return Dropped(NSLOG_ERROR, Text(u"NetSrv Sb Computer Lokal Project: %s", p.GetString()));
    return SendTo(sb, u"S");
  }
  if (strZiel == u"C") return DeliverTo(0, TRUE, strZiel);
  const DWORD k = CookieByComputer(strZiel);
  CNSRoute route = DeliverTo(k, Routing(), strZiel);
  if (k == 0) {
    route.byLogLevel = NSLOG_INFO;
    route.strLog = Text(u"NetSrv Destination unknown, send to all nodes. Source:%s Dest:%s Project:%s routing:%u nodes:%u",
                        strQuelle.GetString(), strZiel.GetString(), p.GetString(), static_cast<UINT>(Routing()),
                        static_cast<UINT>(RoutingNode()));
  }
  return route;
}

CNSSwitch CNSRegistry::Switch(const CString& p, const CString& strRequest, bool bWan, bool bProxyActive) {
  CNSSwitch result;
  const std::lock_guard lock(m_lock);
  if (strRequest == u"$~ACT_ROUTING") {
    m_bRouting = true;
    return result;
  }
  const CString srv = Find(m_firstServers, p), sb = Find(m_secondServers, p), node = NodeLocked(p);
  const bool bUpdate = strRequest == u"$~UPD_SWITCH";
  const bool bProxyToggle = bProxyActive && (strRequest == u"$~SWITCH_PROXY" || bUpdate);
  const bool bToSecond = SameComputer(srv, node) && !sb.IsEmpty();
  const bool bToFirst = !bToSecond && SameComputer(sb, node) && !srv.IsEmpty();
  if (bToSecond || bToFirst) {
    result.strNew = bToSecond ? sb : srv;
    m_nodes[p] = result.strNew;
    result.bMoved = true;
    if (bUpdate) {
      result.bSetRouting = true;
      result.bRouting = IsLocal(result.strNew);
      m_bRouting = result.bRouting;
    }
    result.strRelease = node;
    result.bKeepLinks = false;
    result.strWake = result.strNew;
    result.bToggleProxy = bToFirst && bProxyToggle;
  } else {
    result.strNew = node;
    result.strRelease = node;
    result.bKeepLinks = bWan;
    result.strWake = node;
    result.bToggleProxy = bProxyToggle;
  }
  if (IsLocal(result.strNew)) {
    auto it = m_projectCookies.find(p);
    if (it != m_projectCookies.end()) {
      m_serverList[p] = it->second;
      NSLogF(NSLOG_INFO, u"NetSrv Insert Project:%s in Serverlist", p.GetString());
    } else {
      m_serverList.erase(p);
      NSLogF(NSLOG_INFO, u"NetSrv Remove Project:%s from Serverlist", p.GetString());
    }
  } else if (result.bMoved && m_serverList.erase(p) != 0) {
    // The local runtime is the server no more: it hears the clients' messages again.
    NSLogF(NSLOG_INFO, u"NetSrv Remove Project:%s from Serverlist", p.GetString());
  }
  return result;
}

std::vector<CString> CNSRegistry::NoticeProjects() {
  const std::lock_guard lock(m_lock);
  std::set<CString> seen;
  std::vector<CString> projects;
  for (const auto& [cookie, p] : m_cookieProjects)
    if (p != kNSProxyProject && seen.insert(p).second) projects.push_back(p);
  return projects;
}

std::vector<CString> CNSRegistry::ProjectsWithNode(const CString& strServer) {
  const std::lock_guard lock(m_lock);
  std::vector<CString> projects;
  for (const auto& [p, node] : m_nodes)
    if (SameComputer(node, strServer)) projects.push_back(p);
  return projects;
}

std::vector<CString> CNSRegistry::ServerNames() {
  const std::lock_guard lock(m_lock);
  std::vector<CString> names;
  for (const auto& [p, s] : m_firstServers) names.push_back(s);
  for (const auto& [p, s] : m_secondServers) names.push_back(s);
  return names;
}

DWORD CNSRegistry::FirstCookie() {
  const std::lock_guard lock(m_lock);
  return m_cookieProjects.empty() ? 0 : m_cookieProjects.begin()->first;
}

void NSSplitProxyServers(const CString& strValue, CString& strProxy1, CString& strProxy2) {
  const int nComma = strValue.Find(u',');
  if (nComma < 0) {
    strProxy1 = strValue;
    strProxy2.Empty();
    return;
  }
  strProxy1 = strValue.Left(nComma);
  strProxy2 = strValue.Mid(nComma + 1);
}
