// The standby driver map: only a standby whose network state is ready notes a starting driver.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Treiber/Verbindung.h"

namespace {

// The network module's entries for a connection of the role given and a network whose state
// machine answers the state given; restored when the object goes.
class FakeNetwork {
 public:
  FakeNetwork(WORD wRole, int nState) {
    s_wRole = wRole;
    s_nState = nState;
    CNetworkEntry& net = GetProjektModules().network;
    net = {};  // only what the double fills
    net.pfnCreateConnection = [](CProjektRT&, LPCWSTR, LPCWSTR, BOOL) {
      return reinterpret_cast<QV_CNetProjectAdviseSink*>(&s_connection);
    };
    net.pfnCreateNetSystem = [](CProjektRT&) { return reinterpret_cast<QV_CNetSystem*>(&s_system); };
    net.pfnDeleteConnection = [](QV_CNetProjectAdviseSink*) {};
    net.pfnDeleteNetSystem = [](QV_CNetSystem*) {};
    net.pfnRole = [](QV_CNetProjectAdviseSink&) { return s_wRole; };
    net.pfnState = [](QV_CNetSystem&) { return s_nState; };
  }
  ~FakeNetwork() { GetProjektModules().network = m_saved; }
  FakeNetwork(const FakeNetwork&) = delete;
  FakeNetwork& operator=(const FakeNetwork&) = delete;

 private:
  static inline WORD s_wRole = 0;
  static inline int s_nState = 0;
  static inline int s_connection = 0;
  static inline int s_system = 0;
  CNetworkEntry m_saved = GetProjektModules().network;
};

TEST(StandbyDriver, OnlyAStandbyWithAReadyNetworkNotesTheDriverWithValueZero) {
  const struct {
    WORD wRole;
    int nState;
    bool bNoted;
  } cases[] = {{PROJEKT_ROLE_STANDBY, 1, true},  {PROJEKT_ROLE_STANDBY, 2, true},  {PROJEKT_ROLE_STANDBY, 6, true},
               {PROJEKT_ROLE_STANDBY, 3, false}, {PROJEKT_ROLE_STANDBY, 0, false}, {PROJEKT_ROLE_SERVER, 1, false},
               {PROJEKT_ROLE_CLIENT, 1, false}};
  projekt_test::RTRoot root;
  for (const auto& c : cases) {
    FakeNetwork network(c.wRole, c.nState);
    auto projekt = root.Make(projekt_test::RTRoot::Demo());
    CVerbindungsListe liste(projekt.get());
    liste.AddStandbyDriver(7);  // no network objects yet: nothing
    EXPECT_FALSE(liste.IsWaitingForDrivers());
    ASSERT_TRUE(projekt->CreateNetObjects(u"S1", u"", FALSE));
    liste.AddStandbyDriver(7);
    liste.AddStandbyDriver(7);
    DWORD dwValue = 99;
    EXPECT_EQ(liste.LookupStandbyDriver(7, dwValue) != FALSE, c.bNoted) << c.wRole << " " << c.nState;
    if (c.bNoted) {
      EXPECT_EQ(dwValue, 0u);
    }
  }
}

}  // namespace
