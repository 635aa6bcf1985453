// The service's registry of the projects that runtimes and remote clients registered: which
// cookie belongs to which project and computer, a project's two servers and its active one
// (the node), and which local runtime acts as its server. With it the routing decides where a
// message goes, and a server switch where the node moves. Computer names compare without
// regard to case; projects and destinations exactly.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "platform/framework.h"

// What the routing does with a message that entered the receive queue.
struct CNSRoute {
  enum Action { Drop, Deliver, SendToComputer };
  Action action = Drop;
  DWORD dwCookie = 0;      // Deliver: the sink, or 0 for every sink that should have it
  BOOL bRouting = TRUE;    // Deliver: remote sinks may have it
  CString strComputer;     // SendToComputer
  CString strZiel;         // the destination the message goes out with
  BYTE byLogLevel = 0;     // a log line, when not 0
  CString strLog;
};

// What a server switch decided; the node has moved already.
// Who advised a sink: its computer, whether that is this one, whether the sink is the project's.
struct CNSSinkOwner {
  CString strComputer;
  bool bLocal = false;
  bool bOfProject = false;
};

struct CNSSwitch {
  CString strNew;           // the active server afterwards ("NOSWITCH" never stays)
  bool bMoved = false;      // the node moved to the other server
  bool bSetRouting = false; // the routing flag becomes bRouting
  bool bRouting = false;
  bool bToggleProxy = false;
  CString strRelease;       // the computer whose links the project no longer uses
  bool bKeepLinks = false;  // flush those links instead of deleting them
  CString strWake;          // the computer whose links are woken
};

class CNSRegistry {
 public:
  CNSRegistry(const CString& strComputer, const CString& strHost);

  bool IsLocal(const CString& strName) const;
  CString Node(const CString& p);
  CString Server1(const CString& p);
  CString Server2(const CString& p);
  CString StandbyComputer(const CString& p);
  bool RouteInvalid(const CString& p, const CString& strNode, const CString& strSource);
  bool IsStandbyLink(const CString& p, const CString& strComputer, const CString& strSource);
  bool RoutingNode();
  bool Routing();
  void SetRouting(bool bOn);

  DWORD ServerListCookie(const CString& p);
  DWORD ServerProjectCookie(const CString& p);
  DWORD CookieByComputer(const CString& strName);
  CString ProjectOfCookie(DWORD dwCookie);
  // The cookie's computer and project in one look-up; bOfProject compares with p.
  CNSSinkOwner SinkOwner(DWORD dwCookie, const CString& p);

  void AddProject(const CString& p, const CString& strComputer, const CString& strServer1, const CString& strServer2,
                  DWORD dwCookie, bool bIsServer);
  void RemoveProject(DWORD dwCookie);
  void SetServerList(const CString& p, DWORD dwCookie);
  void SetProjectCookie(const CString& p, DWORD dwCookie);

  // The route of a message (source, project, destination) from the receive queue.
  CNSRoute Route(const CString& strQuelle, const CString& strProjekt, const CString& strZiel);
  // Moves the project's node as the request asks; the server list follows when the new node is
  // this computer. bWan keeps links, bProxyActive lets the proxy selector toggle.
  CNSSwitch Switch(const CString& p, const CString& strRequest, bool bWan, bool bProxyActive);

  // Registered projects, "~PROXYSRV" left out, each once.
  std::vector<CString> NoticeProjects();
  // The projects whose node is the server.
  std::vector<CString> ProjectsWithNode(const CString& strServer);
  // Every server named by a registered project.
  std::vector<CString> ServerNames();
  // The registered cookies in order; the first, or 0.
  DWORD FirstCookie();

 private:
  static CString Upper(const CString& s);
  static CString Find(const std::map<CString, CString>& map, const CString& key);
  template <class V>
  static V FindOr(const std::map<CString, V>& map, const CString& key, V fallback) {
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
  }
  CString NodeLocked(const CString& p) const { return Find(m_nodes, p); }

  const CString m_strComputer;
  const CString m_strHost;
  std::recursive_mutex m_lock;
  std::map<DWORD, CString> m_cookieProjects;
  std::map<DWORD, CString> m_cookieComputers;
  std::map<CString, DWORD> m_computerCookies;  // upper-cased computer
  std::map<CString, CString> m_serverComputers;
  std::map<CString, DWORD> m_serverProjects;
  std::map<CString, DWORD> m_serverList;
  std::map<CString, DWORD> m_projectCookies;
  std::map<CString, CString> m_nodes;
  std::map<CString, CString> m_firstServers;
  std::map<CString, CString> m_secondServers;
  bool m_bRouting = false;
};

// [NETZ] NET_PROXYSERVER split at its first comma.
void NSSplitProxyServers(const CString& strValue, CString& strProxy1, CString& strProxy2);
