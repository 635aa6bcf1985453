// A project with a scheduler storage, the equipment group "G" and its schedule "G.P", shared by
// the tests of the schedules' day settings and calendar links.
#pragma once

#include <gtest/gtest.h>

#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Projekt/ProjektRT.h"

namespace fahrplan_test {

// Saturday 15 June 2024 and the days after it.
inline const CLTime kSaturday(2024, 6, 15, 0, 0, 0);
inline const CLTime kSunday(2024, 6, 16, 0, 0, 0);
inline const CLTime kMonday(2024, 6, 17, 0, 0, 0);

class ScheduleGroupTest : public testing::Test {
 protected:
  void SetUp() override {
    m_projekt.SetScheduler(&m_storage);
    m_pGroup = new CTechGroup(&m_projekt);
    m_pGroup->SetName(u"G");
    ASSERT_TRUE(m_storage.AddTechGroup(m_pGroup));
    m_pParent = Schedule(u"P", CString());
  }
  void TearDown() override { m_projekt.SetScheduler(nullptr); }

  // A schedule of group "G", below the schedule path given (empty: at the group's top).
  CFahrplan* Schedule(const char16_t* pszName, const CString& strParentPath) {
    auto* pFahrplan = new CFahrplan(&m_projekt, strParentPath.IsEmpty() ? CString(u"G") : u"G." + strParentPath);
    pFahrplan->SetName(pszName, FALSE);
    EXPECT_TRUE(m_pGroup->AddFahrplan(pFahrplan, strParentPath));
    return pFahrplan;
  }

  CProjektRT m_projekt{u"P1", u"\\P1\\", FALSE};
  CFpmBaseStorage m_storage{&m_projekt};
  CTechGroup* m_pGroup = nullptr;
  CFahrplan* m_pParent = nullptr;
};

}  // namespace fahrplan_test
