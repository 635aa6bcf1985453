// Execution of due switching points: what is due runs in time order, what is later stays,
// and a station in the network that is not the server drops its points unexecuted; a schedule's
// execution event and the operator's rights to change it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ResolutionFixture.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Netz/Token.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Users/UserRights.h"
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

TEST(FpmExecute, AnExecutedScheduleEntersASystemEventNamingItsParent) {
  const struct {
    const char16_t* pszParent;
    const char16_t* pszText;
  } cases[] = {{u"G.Main", u"@Schedule@ S @is executed... (Parent@ G.Main)"}, {u"", u"@Schedule@ S @is executed... (Parent@ no parent)"}};
  for (const auto& c : cases) {
    CProjektRT projekt(u"P1", u"\\P1\\", FALSE);
    CFahrplan fahrplan(&projekt, c.pszParent);
    fahrplan.SetName(u"S", FALSE);
    TakeSystemEvents(projekt);
    fahrplan.PostExecutedEvent();
    std::unique_ptr<CObject> pEvent(projekt.TakePendingSystemEvent());
    const auto* pSystem = dynamic_cast<const CCelSystem*>(pEvent.get());
    ASSERT_NE(pSystem, nullptr);
    EXPECT_EQ(pSystem->m_strText, CString(c.pszText));
    EXPECT_EQ(pSystem->GetProjekt(), &projekt);
    EXPECT_EQ(projekt.TakePendingSystemEvent(), nullptr);
  }
}

// Grants the levels up to the one it is given and records what it was asked.
class LevelsUpTo : public CUserRights {
 public:
  explicit LevelsUpTo(int nMax) : m_nMax(nMax) {}
  BOOL Authorize(CProjekt* pProjekt, CWnd*, int nLevel, BOOL bSignature, const CString& text) override {
    ++nAsked;
    pAskedFor = pProjekt;
    bAskedSignature = bSignature != FALSE;
    strAskedText = text;
    return nLevel <= m_nMax;
  }
  int nAsked = 0;
  CProjekt* pAskedFor = nullptr;
  bool bAskedSignature = true;
  CString strAskedText = u"unset";

 private:
  int m_nMax;
};

TEST(FpmExecute, ChangingAScheduleAtRunTimeNeedsTheTokenAndTheOperatorsLevel) {
  const struct {
    const char* pszCase;
    BYTE byKind;
    bool bTokenElsewhere;
    SHORT nLevel;
    BOOL bExpected;
    int nAsked;
  } cases[] = {
      {"level held", APPLICATION_KIND_RUNTIME, false, 3, TRUE, 1},
      {"level not held", APPLICATION_KIND_RUNTIME, false, 4, FALSE, 1},
      {"token held by another computer", APPLICATION_KIND_RUNTIME, true, 0, FALSE, 0},
      {"configuration", APPLICATION_KIND_CONFIGURATION, true, 9, TRUE, 0},
  };
  CProjektListe& liste = CProjektListe::Get();
  const BYTE byKindBefore = liste.GetApplicationKind();
  for (const auto& c : cases) {
    CProjektRT projekt(u"P1", u"\\P1\\", FALSE);
    QV_CToken token(&projekt);
    if (c.bTokenElsewhere) {
      token.SetToken(u"PC5");
      projekt.SetToken(&token);
    }
    LevelsUpTo rights(3);
    CUserRights::Set(&rights);
    liste.SetApplicationKind(c.byKind);
    CFahrplan fahrplan(&projekt, u"G");
    fahrplan.Level = c.nLevel;
    EXPECT_EQ(fahrplan.CheckOperatorRights(nullptr), c.bExpected) << c.pszCase;
    EXPECT_EQ(rights.nAsked, c.nAsked) << c.pszCase;
    if (c.nAsked != 0) {
      EXPECT_EQ(rights.pAskedFor, &projekt) << c.pszCase;
      EXPECT_FALSE(rights.bAskedSignature) << c.pszCase;
      EXPECT_TRUE(rights.strAskedText.IsEmpty()) << c.pszCase;
    }
    liste.SetApplicationKind(byKindBefore);
    CUserRights::Set(nullptr);
    projekt.SetToken(nullptr);
  }
}

std::vector<const CFPUhrzeit*> RuntimeTimes(const CFahrplan& fahrplan) {
  std::vector<const CFPUhrzeit*> times;
  const CFPUhrzeitListe& list = *fahrplan.GetRuntimeTimes();
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) times.push_back(list.GetNextTime(pos));
  return times;
}

using ClearRuntime = Resolution;

TEST_F(ClearRuntime, AtRunTimeTheRuntimeTimesAreBuiltAgainAsAttachmentDoesInTheConfigurationTheyStay) {
  auto* pChild = new CFahrplan(&m_projekt, u"G.S");
  pChild->SetName(u"T", FALSE);
  ASSERT_TRUE(m_pFahrplan->AddSubSchedule(pChild));
  const CFPUhrzeit* pParentTime = AddTime(CFPUhrzeit::kAbsolute, 6 * 3600);
  auto* pChildTime = new CFPUhrzeit(&m_projekt, m_storage.NewObjectId(), CLTime(7 * 3600, -1));
  ASSERT_TRUE(pChild->AddTime(pChildTime));
  const struct {
    BYTE byKind;
    BOOL bResult;
    std::vector<const CFPUhrzeit*> parent;
    std::vector<const CFPUhrzeit*> child;
  } cases[] = {
      {APPLICATION_KIND_RUNTIME, TRUE, {pParentTime}, {pParentTime, pChildTime}},
      {APPLICATION_KIND_CONFIGURATION, FALSE, {}, {}},
  };
  CProjektListe& liste = CProjektListe::Get();
  const BYTE byKindBefore = liste.GetApplicationKind();
  for (const auto& c : cases) {
    m_pFahrplan->GetRuntimeTimes()->RemoveAllPointers();
    pChild->GetRuntimeTimes()->RemoveAllPointers();
    liste.SetApplicationKind(c.byKind);
    EXPECT_EQ(m_pFahrplan->ClearRuntimeTimes(), c.bResult) << static_cast<int>(c.byKind);
    liste.SetApplicationKind(byKindBefore);
    EXPECT_EQ(RuntimeTimes(*m_pFahrplan), c.parent) << static_cast<int>(c.byKind);
    EXPECT_EQ(RuntimeTimes(*pChild), c.child) << static_cast<int>(c.byKind);
  }
}

}  // namespace
