// The interlocking module's command services for the project menus: the observers of general
// interlockings, the interlockings offered for menu entries and the lock question.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "VerriegTesting.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegCommandServices.h"

namespace {

// A project whose interlocking module is given.
class InterlockedProjekt : public CProjekt {
 public:
  InterlockedProjekt() : CProjekt(u"Locks", u"\\Locks\\", FALSE) {}
  CVerriegVerw* GetInterlockingModule() override { return &interlockings; }
  CVerriegVerw interlockings{this};
};

class Observer : public CInterlockObserver {
 public:
  std::vector<int> states;

 protected:
  void OnState(int nState) override { states.push_back(nState); }
};

class VerriegServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { CVerriegCommandServices::Install(); }
  void TearDown() override { CVerriegCommandServices::Uninstall(); }

  // The general interlockings "First" and "Second" and a command group, which is never offered;
  // the ids of the general ones in id order.
  std::vector<DWORD> MakeInterlockings() {
    for (const char16_t* pszName : {u"First", u"Second"}) {
      CString name = pszName;
      EXPECT_NE(projekt.interlockings.Create(TRUE, name), nullptr);
    }
    CString group = u"Group";
    EXPECT_NE(projekt.interlockings.Create(FALSE, group), nullptr);
    std::vector<DWORD> ids;
    projekt.interlockings.ForEachGeneral([&](DWORD dwId, const CVerrieg& verrieg) {
      if (verrieg.IsGeneral()) ids.push_back(dwId);
    });
    return ids;
  }

  InterlockedProjekt projekt;
};

TEST_F(VerriegServicesTest, AnObserverFollowsItsGeneralInterlockingUntilItIsDetached) {
  const std::vector<DWORD> ids = MakeInterlockings();
  ASSERT_EQ(ids.size(), 2u);
  CCommandServices& services = CCommandServices::Get();
  std::vector<std::pair<DWORD, std::string>> offered;
  services.ForEachSelectableInterlocking(&projekt, [&](DWORD dwId, const CString& name) {
    offered.emplace_back(dwId, vyn::Utf16ToUtf8(name.GetString()));
  });
  EXPECT_EQ(offered, (std::vector<std::pair<DWORD, std::string>>{{ids[0], "First"}, {ids[1], "Second"}}));

  // Unknown ids leave the observer unknown.
  Observer unknown;
  EXPECT_FALSE(services.AttachInterlockObserver(&projekt, 0, &unknown));
  EXPECT_FALSE(services.AttachInterlockObserver(&projekt, 999, &unknown));
  EXPECT_FALSE(services.AttachInterlockObserver(nullptr, ids[0], &unknown));
  DWORD dwGroup = 0;
  projekt.interlockings.ForEachGeneral([&](DWORD dwId, const CVerrieg& verrieg) {
    if (!verrieg.IsGeneral()) dwGroup = dwId;
  });
  EXPECT_FALSE(services.AttachInterlockObserver(&projekt, dwGroup, &unknown));
  EXPECT_EQ(unknown.GetState(), 2);

  // Attached: the current state at once, then every change of the interlocking.
  Observer observer;
  CVerrieg* pFirst = projekt.interlockings.FindLockObject(ids[0]);
  ASSERT_TRUE(services.AttachInterlockObserver(&projekt, ids[0], &observer));
  EXPECT_EQ(observer.states, (std::vector<int>{static_cast<int>(pFirst->GetState())}));
  CVariableRT variable(&projekt, 1, nullptr, 0, 0);
  pFirst->OnValues(&variable);  // no condition: free
  EXPECT_EQ(observer.GetState(), 0);
  // Attached elsewhere, it leaves the first one; detached, it hears nothing more.
  ASSERT_TRUE(services.AttachInterlockObserver(&projekt, ids[1], &observer));
  const size_t nHeard = observer.states.size();
  pFirst->OnValues(&variable);
  EXPECT_EQ(observer.states.size(), nHeard);
  services.DetachInterlockObserver(&observer);
  projekt.interlockings.FindLockObject(ids[1])->OnValues(&variable);
  EXPECT_EQ(observer.states.size(), nHeard);
  services.DetachInterlockObserver(&unknown);
}

TEST_F(VerriegServicesTest, OnlyAMissingVariableCountsAsLockedWithoutALockEngine) {
  CVariableRT variable(&projekt, 1, nullptr, 0, 0);
  EXPECT_TRUE(CCommandServices::Get().IsVariableLocked(nullptr));
  EXPECT_FALSE(CCommandServices::Get().IsVariableLocked(&variable));
  CCommandServices::Get().ForEachSelectableInterlocking(nullptr, [](DWORD, const CString&) { FAIL(); });
}

}  // namespace
