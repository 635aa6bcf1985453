// Execution of due switching points: what is due runs in time order, what is later stays,
// and a station in the network that is not the server drops its points unexecuted.
#include <gtest/gtest.h>

#include <memory>

#include "vynor/Fahrplan/FpmStorage.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktScript.h"

namespace {

// A project whose network role the test chooses.
class CStation : public CProjektRT {
 public:
  CStation(bool bNetwork, bool bServer) : CProjektRT(u"P1", u"\\P1\\", FALSE), m_bNetwork(bNetwork), m_bServer(bServer) {}
  BOOL HasNetwork() override { return m_bNetwork; }
  BOOL IsServer() override { return m_bServer; }

 private:
  bool m_bNetwork;
  bool m_bServer;
};

constexpr DWORD kFunction = 5;

// Executed functions enter a system event; off the main thread it waits in the project.
int TakeSystemEvents(CProjektRT& projekt) {
  int nCount = 0;
  while (CObject* pEvent = projekt.TakePendingSystemEvent()) {
    delete pEvent;
    ++nCount;
  }
  return nCount;
}

TEST(FpmExecute, DuePointsRunOnlyAloneOrOnTheServer) {
  struct Fall {
    const char* pszCase;
    bool bNetwork;
    bool bServer;
    int nExecuted;
  };
  const Fall faelle[] = {{"alone", false, false, 1}, {"server", true, true, 1}, {"client", true, false, 0}};
  for (const Fall& fall : faelle) {
    CStation projekt(fall.bNetwork, fall.bServer);
    CFpmBaseStorage storage(&projekt);
    projekt.SetScheduler(&storage);
    CFktListe functions(&projekt);
    functions.AddFkt(kFunction, new CFktScript(&projekt, FKT_TYPE_SCRIPT_EXECUTE));
    projekt.SetFktListe(&functions);
    CFahrplan fahrplan(&projekt, u"G");
    auto* pLine = new CFPZeileFkt(&projekt, &fahrplan, kFunction);
    fahrplan.AddLine(pLine);
    auto* pTime = new CFPUhrzeit(&projekt, 1, CLTime(6 * 3600, -1));
    fahrplan.AddTime(pTime);
    CFPObjekt* pValue = fahrplan.CreateValue(*pTime, *pLine);
    ASSERT_NE(pValue, nullptr);
    const CLTime now(2024, 6, 15, 6, 0, 0);
    for (int nSecond : {0, 1}) {
      auto* pPoint = new CFPSwUhrzeit(*pTime, *pValue);
      pPoint->Time = now + CTimeSpan(nSecond);
      fahrplan.GetResolvedPoints().Add(pPoint);
    }
    TakeSystemEvents(projekt);
    fahrplan.ExecuteDue(now);  // due exactly now: taken; one second later: stays
    EXPECT_EQ(TakeSystemEvents(projekt), fall.nExecuted) << fall.pszCase;
    EXPECT_EQ(fahrplan.GetResolvedPoints().GetFlatList().GetCount(), 1) << fall.pszCase;
    projekt.SetFktListe(nullptr);
    projekt.SetScheduler(nullptr);
  }
}

}  // namespace
