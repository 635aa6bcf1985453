// The scheduler screen's week table on a new light schedule (seven weekdays and the special
// day) of a project with the binary variable "Lamp" (1) and the numeric "Level" (2), for the
// tests of the table's dialog commands.
#pragma once

#include <gtest/gtest.h>

#include "ProjektTesting.h"
#include "platform/ui.h"
#include "vynor/Fahrplan/DizLight.h"
#include "vynor/Fahrplan/Einstellungen.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FpmTreeItems.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/VariableRT.h"

namespace fahrplan_test {

class WeekTableTest : public testing::Test {
 protected:
  void SetUp() override {
    m_projekt.SetScheduler(&m_storage);
    m_projekt.SetUserListe(&m_users);
    m_verw.AddType(new CSimpleType(&m_projekt, QV_TYPE_BOOL, u"BOOL", QV_TYPE_BOOL, TRUE));
    m_verw.AddType(new CSimpleType(&m_projekt, QV_TYPE_REAL, u"REAL", QV_TYPE_REAL, TRUE));
    m_projekt.SetVarVerw(&m_verw);
    Variable(1, u"Lamp", QV_TYPE_BOOL);
    Variable(2, u"Level", QV_TYPE_REAL);
    m_storage.GetSettings(FALSE)->InitRootRights();
    ASSERT_TRUE(m_frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    ASSERT_TRUE(m_tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 580), &m_frame, 100));
    ASSERT_TRUE(m_table.Create(CRect(200, 0, 790, 580), &m_frame, 101));
    m_tree.SetTable(&m_table);
    ASSERT_TRUE(m_tree.FillFromStorage(&m_storage));
    m_pWeek = m_tree.CreateLightSchedule();
    ASSERT_NE(m_pWeek, nullptr);
    ASSERT_TRUE(m_table.ShowSchedule(m_pWeek, kFpmItemSchedule, 1));
  }
  void TearDown() override {
    m_table.DestroyWindow();
    m_tree.DestroyWindow();
    m_frame.DestroyWindow();
    m_projekt.SetVarVerw(nullptr);
    m_projekt.SetUserListe(nullptr);
    m_projekt.SetScheduler(nullptr);
  }

  void Variable(DWORD dwId, const char16_t* pszName, BYTE byType) {
    auto* pVariable = new CVariableRT(&m_projekt, dwId, static_cast<CSimpleType*>(m_verw.GetType(byType)), 0, 0);
    pVariable->SetDataType(byType);
    pVariable->SetName(pszName);
    m_verw.AddVariable(pVariable);
  }

  projekt_test::Display m_display;
  CProjektRT m_projekt{u"P1", u"\\P1\\", FALSE};
  CUserListe m_users{&m_projekt};
  CFpmBaseStorage m_storage{&m_projekt};
  CVarVerw m_verw{&m_projekt};
  CWnd m_frame;
  CDizLightTree m_tree;
  CDizLightTable m_table;
  CFahrplan* m_pWeek = nullptr;
};

}  // namespace fahrplan_test
