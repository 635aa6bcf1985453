#include "NSRegistry.h"

#include <gtest/gtest.h>

namespace {

// This computer is "Here" (host name "here.local"); projects are registered with cookies.
struct Registry : CNSRegistry {
  Registry() : CNSRegistry(u"Here", u"here.local") {}
};

}  // namespace

TEST(Registry, ARouteIsInvalidOnlyForMessagesFromElsewhereToTheInactiveServer) {
  struct Fall {
    const char16_t *s1, *s2, *node, *source;
    bool bInvalid;
  };
  const Fall faelle[] = {
      {u"Other", u"HERE", u"Other", u"Third", true},   // this device is the inactive server
      {u"Other", u"Here", u"Other", u"here", false},   // ... but the message is its own
      {u"Here", u"Other", u"Here", u"Third", false},   // this device is the node
      {u"Other", u"", u"Other", u"Third", false},      // no second server
      {u"Other", u"Fourth", u"Other", u"Third", false},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(CStringA(CString(fall.s1) + u"/" + fall.s2 + u" from " + fall.source).GetString());
    Registry registry;
    registry.AddProject(u"P", u"Rt", fall.s1, fall.s2, 1, false);
    EXPECT_EQ(registry.RouteInvalid(u"P", fall.node, fall.source), fall.bInvalid);
  }
}

TEST(Registry, AStandbyLinkJoinsTheTwoServersFromThisComputer) {
  struct Fall {
    const char16_t *s1, *s2, *computer, *source, *project;
    bool bStandby;
  };
  const Fall faelle[] = {
      {u"HERE", u"Other", u"other", u"Here", u"P", true},   // either order, any case
      {u"Other", u"here", u"OTHER", u"HERE", u"P", true},
      {u"Other", u"Here", u"Other", u"Third", u"P", false},  // not between the two servers, node elsewhere
      {u"here", u"Other", u"Third", u"Fourth", u"P", true},  // not between them, but the node is this computer
      {u"Here", u"", u"Other", u"Here", u"P", false},        // one server only
      {u"Here", u"Other", u"Other", u"Here", u"p", false},   // projects compare exactly
  };
  for (const Fall& fall : faelle) {
    Registry registry;
    registry.AddProject(u"P", u"Rt", fall.s1, fall.s2, 1, false);
    EXPECT_EQ(registry.IsStandbyLink(fall.project, fall.computer, fall.source), fall.bStandby)
        << CStringA(CString(fall.s1) + u"," + fall.s2 + u" " + fall.computer + u"<-" + fall.source).GetString();
  }
}

TEST(Registry, DestinationsRouteToTheirSinksOrComputers) {
  Registry registry;
  registry.AddProject(u"Remote", u"Here", u"Srv", u"Here", 1, false);   // node elsewhere, this device standby
  registry.AddProject(u"Local", u"Here", u"Here", u"Sb", 2, true);      // this device serves it
  registry.SetServerList(u"Local", 2);
  registry.AddProject(u"Local", u"Here", u"Here", u"Sb", 3, false);     // a client runtime of it
  registry.AddProject(u"~PROXYSRV", u"Client7", u"", u"", 4, false);   // a remote client
  registry.AddProject(u"NoServer", u"Here", u"Here", u"", 5, false);
  struct Fall {
    const char16_t *source, *project, *ziel;
    CNSRoute::Action action;
    DWORD dwCookie;
    const char16_t *computer, *zielOut;
    bool bRouting;
    const char16_t* log;
  };
  const Fall faelle[] = {
      {u"Here", u"Remote", u"S", CNSRoute::SendToComputer, 0, u"Srv", u"S", true, u""},
      {u"Third", u"Remote", u"S", CNSRoute::Drop, 0, u"", u"", true,
       u"NetSrv Remote Server. Route Path for Computer Third not Valid to Computer Srv for Projekt Remote. Srv:Srv Sb:Here"},
      {u"Here", u"Local", u"S", CNSRoute::Deliver, 2, u"", u"S", true, u""},
      {u"Here", u"NoServer", u"S", CNSRoute::Drop, 0, u"", u"", true, u"NetSrv No Server Project Present:NoServer"},
      {u"Here", u"Unknown", u"S", CNSRoute::Drop, 0, u"", u"", true,
       u"NetSrv Remote Server. No Node Computer Present Project:Unknown"},
      {u"Client7", u"Local", u"K", CNSRoute::Deliver, 2, u"", u"K", true, u""},
      {u"Here", u"Remote", u"K", CNSRoute::SendToComputer, 0, u"Srv", u"K", true, u""},
      {u"Here", u"NoServer", u"K", CNSRoute::Drop, 0, u"", u"", true, u""},
      {u"Here", u"Remote", u"SB", CNSRoute::Drop, 0, u"", u"", true, u"NetSrv Sb Computer Lokal Project: Remote"},
      {u"Here", u"Local", u"SB", CNSRoute::SendToComputer, 0, u"Sb", u"S", true, u""},
      {u"Here", u"NoServer", u"SB", CNSRoute::Drop, 0, u"", u"", true, u"NetSrv No Sb Computer Present Project:NoServer"},
      {u"Here", u"Local", u"C", CNSRoute::Deliver, 0, u"", u"C", true, u""},
      {u"Here", u"Local", u"client7", CNSRoute::Deliver, 4, u"", u"client7", false, u""},
      {u"Here", u"Local", u"Nobody", CNSRoute::Deliver, 0, u"", u"Nobody", false,
       u"NetSrv Destination unknown, send to all nodes. Source:Here Dest:Nobody Project:Local routing:0 nodes:0"},
      {u"Here", u"", u"S", CNSRoute::Drop, 0, u"", u"", true, u"NetSrv Projectname Empty"},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(CStringA(CString(fall.project) + u" to " + fall.ziel + u" from " + fall.source).GetString());
    const CNSRoute route = registry.Route(fall.source, fall.project, fall.ziel);
    EXPECT_EQ(route.action, fall.action);
    EXPECT_EQ(route.strLog, CString(fall.log));
    if (route.action == CNSRoute::Drop) continue;
    EXPECT_EQ(route.strZiel, CString(fall.zielOut));
    EXPECT_EQ(route.dwCookie, fall.dwCookie);
    EXPECT_EQ(route.strComputer, CString(fall.computer));
    if (route.action == CNSRoute::Deliver) {
      EXPECT_EQ(route.bRouting != FALSE, fall.bRouting);
    }
  }
}

TEST(Registry, ServerSwitchesMoveTheNodeAndTheRoutingFlag) {
  struct Fall {
    const char16_t *s1, *s2, *request;
    bool bWan, bProxy;
    const char16_t* strNew;
    bool bMoved, bRouting, bToggle, bKeep, bInServerList;
  };
  const Fall faelle[] = {
      {u"Other", u"Here", u"", false, false, u"Here", true, false, false, false, true},
      {u"Other", u"Here", u"$~UPD_SWITCH", false, false, u"Here", true, true, false, false, true},
      {u"Here", u"Other", u"$~UPD_SWITCH", false, true, u"Other", true, false, false, false, false},
      {u"Other", u"Here", u"$~SWITCH_PROXY", false, true, u"Here", true, false, false, false, true},
      {u"Other", u"", u"$~SWITCH_PROXY", true, true, u"Other", false, false, true, true, false},  // a single server
      {u"Other", u"", u"", false, false, u"Other", false, false, false, false, false},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(CStringA(CString(fall.s1) + u"," + fall.s2 + u" " + fall.request).GetString());
    Registry registry;
    registry.AddProject(u"P", u"Here", fall.s1, fall.s2, 7, false);
    registry.SetProjectCookie(u"P", 7);
    const CNSSwitch result = registry.Switch(u"P", fall.request, fall.bWan, fall.bProxy);
    EXPECT_EQ(result.strNew, CString(fall.strNew));
    EXPECT_EQ(registry.Node(u"P"), CString(fall.strNew));
    EXPECT_EQ(result.bMoved, fall.bMoved);
    EXPECT_EQ(registry.Routing(), fall.bRouting);
    EXPECT_EQ(result.bToggleProxy, fall.bToggle);
    EXPECT_EQ(result.bKeepLinks, fall.bKeep);
    EXPECT_EQ(result.strRelease, CString(fall.s1));
    EXPECT_EQ(registry.ServerListCookie(u"P"), fall.bInServerList ? 7u : 0u);
  }
  // A second switch moves the node back; "$~ACT_ROUTING" only sets the flag.
  Registry registry;
  registry.AddProject(u"P", u"Here", u"A", u"B", 1, false);
  registry.Switch(u"P", u"", false, false);
  EXPECT_EQ(registry.Switch(u"P", u"", false, false).strNew, CString(u"A"));
  // A standby that was the server for a while leaves the server list when the server comes
  // back, so that the clients' messages reach it again.
  Registry standby;
  standby.AddProject(u"P", u"Here", u"Other", u"Here", 7, false);
  standby.SetProjectCookie(u"P", 7);
  standby.Switch(u"P", u"", false, false);
  ASSERT_EQ(standby.ServerListCookie(u"P"), 7u);
  EXPECT_EQ(standby.Switch(u"P", u"", false, false).strNew, CString(u"Other"));
  EXPECT_EQ(standby.ServerListCookie(u"P"), 0u);
  const CNSSwitch routing = registry.Switch(u"P", u"$~ACT_ROUTING", false, false);
  EXPECT_TRUE(routing.strNew.IsEmpty());
  EXPECT_EQ(registry.Node(u"P"), CString(u"A"));
  EXPECT_TRUE(registry.Routing());
}

TEST(Registry, TheProxyServerSettingSplitsAtItsFirstComma) {
  struct Fall {
    const char16_t *value, *first, *second;
  };
  for (const Fall& fall : {Fall{u"P1,P2", u"P1", u"P2"}, Fall{u"P1", u"P1", u""}, Fall{u"P1,P2,P3", u"P1", u"P2,P3"},
                           Fall{u",P2", u"", u"P2"}}) {
    CString first, second;
    NSSplitProxyServers(fall.value, first, second);
    EXPECT_EQ(first, CString(fall.first));
    EXPECT_EQ(second, CString(fall.second));
  }
}

TEST(Registry, RemovingAProjectForgetsItsCookieComputerAndServers) {
  Registry registry;
  registry.AddProject(u"P", u"Rt1", u"Here", u"Other", 3, true);
  registry.SetServerList(u"P", 3);
  EXPECT_EQ(registry.CookieByComputer(u"RT1"), 3u);
  EXPECT_TRUE(registry.Routing() == false);
  registry.RemoveProject(3);
  EXPECT_EQ(registry.CookieByComputer(u"Rt1"), 0u);
  EXPECT_EQ(registry.Node(u"P"), CString());
  EXPECT_EQ(registry.ServerListCookie(u"P"), 0u);
  EXPECT_EQ(registry.ServerProjectCookie(u"P"), 0u);
  EXPECT_EQ(registry.FirstCookie(), 0u);
}
