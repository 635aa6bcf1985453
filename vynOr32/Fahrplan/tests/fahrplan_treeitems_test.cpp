// The tree items that the equipment group and the schedules give the scheduler screens, and
// their filtering by existence, the active user's rights and the screen filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vynor/Fahrplan/DizTreeItem.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Users/UserListe.h"

namespace {

// Every byte of this key is nonzero, so the byte comparison in the first test cannot pass on a key
// that was left zeroed.
const GUID kGuid = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr SHORT kHiddenLevel = 5;  // the active user holds level 0 only

// Group "G": schedules "A" (sub-schedules "A1" and the structure schedule "A2") and "B" (sub-
// schedule "X1", hidden from the user), time models "M1" and "M2" (hidden).
class TreeItems : public testing::Test {
 protected:
  // The storage and the user list are attached to the project before any group, schedule or model
  // is built on it. The rights words {1, 0, 0, 0} have just bit 0 set, so an object whose
  // DisplayLevel is 5 fails a rights check while one at level 0 passes.
  void SetUp() override {
    m_projekt.SetScheduler(&m_storage);
    m_projekt.SetUserListe(&m_users);
    m_users.GetLoggedUser().SetRights({1, 0, 0, 0});
    m_users.GetLoggedUser().BuildEffectiveRights();
    m_pGroup = new CTechGroup(&m_projekt);
    m_pGroup->SetName(u"G");
    ASSERT_TRUE(m_storage.AddTechGroup(m_pGroup));
    m_pA = Schedule(u"A", CString());
    m_pA1 = Schedule(u"A1", u"A");
    m_pA1->SetGuid(kGuid);
    m_pA2 = Schedule(u"A2", u"A");
    m_pA2->Structure = TRUE;
    m_pA2->GetRights().DisplayLevel = kHiddenLevel;
    Schedule(u"B", CString());
    // B itself stays visible and its one child does not, which lets the filter cases tell a rights
    // check on the parent from one on the sub-schedule.
    Schedule(u"X1", u"B")->GetRights().DisplayLevel = kHiddenLevel;
    Model(u"M1");
    Model(u"M2")->GetRights().DisplayLevel = kHiddenLevel;
    // The application kind belongs to the process-wide project list. TearDown puts the saved value
    // back, as a case that leaves the configuration kind set would otherwise change the tests run
    // after it.
    m_byKindBefore = CProjektListe::Get().GetApplicationKind();
  }
  // CObList does not delete its elements, so the items are freed here. The project is declared
  // first and therefore destroyed last; clearing its two pointers keeps it from holding addresses
  // of a storage and a user list that are already gone.
  void TearDown() override {
    DeleteItems();
    CProjektListe::Get().SetApplicationKind(m_byKindBefore);
    m_projekt.SetScheduler(nullptr);
    m_projekt.SetUserListe(nullptr);
  }

  CFahrplan* Schedule(const char16_t* pszName, const CString& strParentPath) {
    // The constructor takes the parent's path with the group in front, while AddFahrplan takes it
    // relative to the group: for "A1" these are "G.A" and "A", for a top-level schedule "G" and
    // the empty string.
    auto* pFahrplan = new CFahrplan(&m_projekt, strParentPath.IsEmpty() ? CString(u"G") : u"G." + strParentPath);
    pFahrplan->SetName(pszName, FALSE);
    EXPECT_TRUE(m_pGroup->AddFahrplan(pFahrplan, strParentPath));
    return pFahrplan;
  }

  CTimeModel* Model(const char16_t* pszName) {
    auto* pModel = new CTimeModel(&m_projekt, u"G");
    pModel->SetName(pszName);
    EXPECT_TRUE(m_pGroup->AddTimeModel(pModel));
    return pModel;
  }

  // The names of the items, sorted when the source has no order of its own.
  std::vector<std::string> Names(bool bSort = false) const {
    std::vector<std::string> names;
    for (POSITION pos = m_items.GetHeadPosition(); pos != nullptr;) {
      const CString& strName = static_cast<QV_CDizTreeItem*>(m_items.GetNext(pos))->GetName();
      std::string name;
      // The narrowing cast keeps just the low byte of each UTF-16 unit, which is enough for the
      // ASCII names used here.
      for (int i = 0; i < strName.GetLength(); ++i) name += static_cast<char>(strName[i]);
      names.push_back(name);
    }
    if (bSort) std::sort(names.begin(), names.end());
    return names;
  }

  // Cases that share a test call this between rounds, because the append methods work on whatever
  // the list already holds.
  void DeleteItems() {
    while (!m_items.IsEmpty()) delete m_items.RemoveHead();
  }

  CProjektRT m_projekt{u"P1", u"\\P1\\", FALSE};
  CFpmBaseStorage m_storage{&m_projekt};
  CUserListe m_users{&m_projekt};
  CTechGroup* m_pGroup = nullptr;
  CFahrplan* m_pA = nullptr;
  CFahrplan* m_pA1 = nullptr;
  CFahrplan* m_pA2 = nullptr;
  CObList m_items;
  BYTE m_byKindBefore = APPLICATION_KIND_RUNTIME;
};

TEST_F(TreeItems, ASchedulesSubScheduleItemsCarryNamePictureKeyAndStructureFlagAsState) {
  // FALSE turns the rights check off, so the hidden A2 is listed too, in the order of adding.
  EXPECT_TRUE(m_pA->AppendSubScheduleItems(m_items, FALSE));
  ASSERT_EQ(Names(), (std::vector<std::string>{"A1", "A2"}));
  const auto* pFirst = static_cast<QV_CDizTreeItem*>(m_items.GetHead());
  const auto* pSecond = static_cast<QV_CDizTreeItem*>(m_items.GetTail());
  EXPECT_EQ(pFirst->GetPicture(), QV_CDizTreeItem::kSchedule);
  EXPECT_EQ(memcmp(&pFirst->GetKey(), &kGuid, sizeof kGuid), 0);
  EXPECT_EQ(pFirst->GetState(), 0u);
  EXPECT_EQ(pSecond->GetState(), 1u);
}

// A2 drops out just when both conditions hold. With either the run-time kind or the flag missing,
// its level 5 is disregarded and both names come back.
TEST_F(TreeItems, SubSchedulesAreCheckedForTheUserOnlyAtRunTimeWithTheRightsFlag) {
  const struct {
    const char* pszCase;
    BYTE byKind;
    BOOL bRights;
    std::vector<std::string> names;
  } cases[] = {
      {"run time, rights", APPLICATION_KIND_RUNTIME, TRUE, {"A1"}},
      {"run time, no rights", APPLICATION_KIND_RUNTIME, FALSE, {"A1", "A2"}},
      {"configuration, rights", APPLICATION_KIND_CONFIGURATION, TRUE, {"A1", "A2"}},
  };
  for (const auto& c : cases) {
    CProjektListe::Get().SetApplicationKind(c.byKind);
    EXPECT_TRUE(m_pA->AppendSubScheduleItems(m_items, c.bRights));
    EXPECT_EQ(Names(), c.names) << c.pszCase;
    DeleteItems();
  }
}

// With "X*" neither A nor B matches by its own name, but B stays because X1 below it does. Once
// rights count, X1 is hidden and can no longer hold B, so the list ends up empty. A parent path
// that leads nowhere still answers TRUE and leaves no items.
TEST_F(TreeItems, ScheduleItemsPassWhenTheyExistMayBeSeenAndMatchOrShowASubSchedule) {
  const struct {
    const char* pszCase;
    const char16_t* pszParent;
    BOOL bActive;
    const char16_t* pszPattern;
    BOOL bRights;
    std::vector<std::string> names;
  } cases[] = {
      {"inactive filter: all, the stale item too", u"", FALSE, u"Q", FALSE, {"Gone", "A", "B"}},
      {"every name", u"", TRUE, u"*", FALSE, {"A", "B"}},
      {"one name", u"", TRUE, u"B", FALSE, {"B"}},
      {"a sub-schedule's name keeps its parent", u"", TRUE, u"X*", FALSE, {"B"}},
      {"a hidden sub-schedule keeps no parent", u"", TRUE, u"X*", TRUE, {}},
      {"no name", u"", TRUE, u"Q", FALSE, {}},
      {"below a schedule", u"A", TRUE, u"A?", FALSE, {"A1", "A2"}},
      {"below a schedule, rights", u"A", TRUE, u"A?", TRUE, {"A1"}},
      {"below a missing schedule", u"Z", TRUE, u"*", FALSE, {}},
  };
  for (const auto& c : cases) {
    CFPMFilter filter(&m_projekt);
    filter.IsActive = c.bActive;
    filter.Schedule = c.pszPattern;
    // This item names no schedule of the group. An active filter has to remove it from the list,
    // while the inactive one leaves it in front of the appended items and also ignores the pattern
    // "Q", which matches nothing.
    m_items.AddTail(new QV_CDizTreeItem(u"Gone", QV_CDizTreeItem::kSchedule, GUID_NULL, FALSE));
    EXPECT_TRUE(m_pGroup->AppendFahrplanItems(c.pszParent, m_items, &filter, c.bRights));
    EXPECT_EQ(Names(), c.names) << c.pszCase;
    DeleteItems();
  }
}

// A null filter pointer makes the group fall back on the storage's default filter. Its pattern "A"
// has no wildcard, so B fails, and so does its sub-schedule X1.
TEST_F(TreeItems, WithoutAFilterTheStoragesOneDecides) {
  m_storage.GetDefaultFilter().IsActive = TRUE;
  m_storage.GetDefaultFilter().Schedule = u"A";
  EXPECT_TRUE(m_pGroup->AppendFahrplanItems(CString(), m_items, nullptr, FALSE));
  EXPECT_EQ(Names(), (std::vector<std::string>{"A"}));
}

TEST_F(TreeItems, TimeModelItemsPassWhenTheyExistMayBeSeenAndMatch) {
  const struct {
    const char* pszCase;
    BOOL bActive;
    const char16_t* pszPattern;
    BOOL bRights;
    std::vector<std::string> names;
  } cases[] = {
      {"inactive filter: all, the stale item too", FALSE, u"Q", FALSE, {"Gone", "M1", "M2"}},
      {"every name", TRUE, u"*", FALSE, {"M1", "M2"}},
      {"every name, rights", TRUE, u"*", TRUE, {"M1"}},
      {"one name", TRUE, u"M2", FALSE, {"M2"}},
  };
  for (const auto& c : cases) {
    CFPMFilter filter(&m_projekt);
    filter.IsActive = c.bActive;
    filter.TimeModel = c.pszPattern;
    m_items.AddTail(new QV_CDizTreeItem(u"Gone", QV_CDizTreeItem::kTimeModel, GUID_NULL, FALSE));
    EXPECT_TRUE(m_pGroup->AppendTimeModelItems(m_items, &filter, c.bRights));
    // The expected lists are written in sorted order; "Gone" sorts ahead of "M1" and "M2".
    EXPECT_EQ(Names(true), c.names) << c.pszCase;
    for (POSITION pos = m_items.GetHeadPosition(); pos != nullptr;) {
      EXPECT_EQ(static_cast<QV_CDizTreeItem*>(m_items.GetNext(pos))->GetPicture(), QV_CDizTreeItem::kTimeModel);
    }
    DeleteItems();
  }
}

}  // namespace
