// The period dialog on its templates: variables picked in the start panel, the end panel's
// mirror of the binary ones, duplicates, the single panel of equal times, the end time check
// and the rows handed to the schedule on OK only.
#include <gtest/gtest.h>

#include <string>

#include "../../Sollwert/tests/DialogScript.h"
#include "FpmDialogTesting.h"
#include "ScheduleGroupFixture.h"
#include "platform/ui.h"
#include "vynor/Fahrplan/FPZeile.h"
#include "vynor/Fahrplan/Zeitraum.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/SelectionDlg.h"
#include "vynor/Variablen/VariableRT.h"

using fahrplan_test::AnswerBox;
using fahrplan_test::ScheduleGroupTest;
using fahrplan_test::Shown;
using fahrplan_test::TopWindowWith;
using sollwert_test::Script;

namespace {

void Command(CWnd& window, int nId) {
  window.SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(window.m_hWnd, nId)));
}

// In the variable selection up now: the first line chosen and OK.
void ChooseFirstVariable(HWND hPeriod) {
  HWND hSelection = TopWindowWith(IDC_SELECTION_LIST, hPeriod);
  ASSERT_NE(hSelection, nullptr);
  ::SendMessage(::GetDlgItem(hSelection, IDC_SELECTION_LIST), LB_SETSEL, TRUE, 0);
  ::SendMessage(hSelection, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

std::u16string Cell(CSchaltpunktListeDlg& panel, int nItem, int nColumn) {
  return std::u16string(panel.GetList().GetItemText(nItem, nColumn).GetString());
}

void SelectOnly(CSchaltpunktListeDlg& panel, int nItem) {
  CListCtrl& list = panel.GetList();
  for (int n = 0; n < list.GetItemCount(); ++n) list.SetItemState(n, n == nItem ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

BOOL Enabled(CWnd& panel, int nId) { return ::IsWindowEnabled(::GetDlgItem(panel.m_hWnd, nId)); }

const CTime kStart(2024, 6, 17, 7, 0, 0);
const CTime kEnd(2024, 6, 17, 19, 0, 0);

// The schedule "G.P" of a project with the binary variable "Lamp" and the numeric "Level".
class PeriodTest : public ScheduleGroupTest {
 protected:
  void SetUp() override {
    ScheduleGroupTest::SetUp();
    m_verw.AddType(new CSimpleType(&m_projekt, QV_TYPE_BOOL, u"BOOL", QV_TYPE_BOOL, TRUE));
    m_verw.AddType(new CSimpleType(&m_projekt, QV_TYPE_REAL, u"REAL", QV_TYPE_REAL, TRUE));
    m_projekt.SetVarVerw(&m_verw);
    Variable(1, u"Lamp", QV_TYPE_BOOL);
    Variable(2, u"Level", QV_TYPE_REAL);
    m_schedules.AddTail(m_pParent);
  }
  void TearDown() override {
    m_projekt.SetVarVerw(nullptr);
    ScheduleGroupTest::TearDown();
  }

  void Variable(DWORD dwId, const char16_t* pszName, BYTE byType) {
    auto* pVariable = new CVariableRT(&m_projekt, dwId, static_cast<CSimpleType*>(m_verw.GetType(byType)), 0, 0);
    pVariable->SetDataType(byType);
    pVariable->SetName(pszName);
    m_verw.AddVariable(pVariable);
  }

  CVarVerw m_verw{&m_projekt};
  CObList m_schedules;
};

}  // namespace

TEST_F(PeriodTest, ABinaryVariableOfTheStartShowsTrueThereAndWrongAtTheEndAndGoesOnlyThroughTheStart) {
  CZeitraumDlg dialog(nullptr, m_pParent, &m_schedules, CSchaltpunktListeDlg::kBinaryTypes);
  dialog.SetStartTime(kStart);
  dialog.SetEndTime(kEnd);
  CSchaltpunktListeDlg& start = dialog.GetStartPanel();
  CSchaltpunktListeDlg& end = dialog.GetEndPanel();
  std::u16string startAction, endAction, endName;
  BOOL bEndCanRemove = TRUE, bStartCanRemove = FALSE, bStartCanSetValue = TRUE, bEndCanAdd = TRUE;
  int nAfterRemoval = -1, nEndAfterRemoval = -1, nAddedBefore = 0, nAddedAfter = -1;
  Script script({[&] { Command(start, IDC_FPMSER_ADD_VARIABLE); },
                 [&] { ChooseFirstVariable(dialog.m_hWnd); },
                 [&] {
                   startAction = Cell(start, 0, 1);
                   endName = Cell(end, 0, 0);
                   endAction = Cell(end, 0, 1);
                   nAddedBefore = static_cast<int>(dialog.GetAddedObjects().GetCount());
                   bEndCanAdd = Shown(::GetDlgItem(end.m_hWnd, IDC_FPMSER_ADD_VARIABLE));
                   SelectOnly(end, 0);
                   bEndCanRemove = Enabled(end, IDC_FPMSER_REMOVE);
                   SelectOnly(start, 0);
                   bStartCanRemove = Enabled(start, IDC_FPMSER_REMOVE);
                   bStartCanSetValue = Enabled(start, IDC_FPMSER_SET_VALUE);
                   Command(start, IDC_FPMSER_REMOVE);
                   nAfterRemoval = start.GetList().GetItemCount();
                   nEndAfterRemoval = end.GetList().GetItemCount();
                   nAddedAfter = static_cast<int>(dialog.GetAddedObjects().GetCount());
                 },
                 [&] { Command(dialog, IDCANCEL); }});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(startAction, u"True");
  EXPECT_EQ(endName, u"Lamp");
  EXPECT_EQ(endAction, u"Wrong");
  EXPECT_EQ(nAddedBefore, 1);
  EXPECT_FALSE(bEndCanAdd);
  EXPECT_FALSE(bEndCanRemove);
  EXPECT_TRUE(bStartCanRemove);
  EXPECT_FALSE(bStartCanSetValue);
  EXPECT_EQ(nAfterRemoval, 0);
  EXPECT_EQ(nEndAfterRemoval, 0);
  EXPECT_EQ(nAddedAfter, 0);
  EXPECT_EQ(m_pParent->GetLineCount(), 0);
}

TEST_F(PeriodTest, EqualTimesShowTheStartAloneAVariableIsListedOnceAndOkHandsItsRowToTheSchedule) {
  CZeitraumDlg dialog(nullptr, m_pParent, &m_schedules, CSchaltpunktListeDlg::kNumericTypes);
  dialog.SetStartTime(kStart);
  dialog.SetEndTime(kStart);
  CSchaltpunktListeDlg& start = dialog.GetStartPanel();
  bool bEndShown = true;
  int nEntries = 0, nAdded = 0;
  std::u16string name;
  Script script({[&] {
                   bEndShown = Shown(dialog.GetEndPanel().m_hWnd);
                   Command(start, IDC_FPMSER_ADD_VARIABLE);
                 },
                 [&] { ChooseFirstVariable(dialog.m_hWnd); },
                 [&] { Command(start, IDC_FPMSER_ADD_VARIABLE); },
                 [&] { ChooseFirstVariable(dialog.m_hWnd); },
                 [&] {
                   nEntries = start.GetList().GetItemCount();
                   name = Cell(start, 0, 0);
                   nAdded = static_cast<int>(dialog.GetAddedObjects().GetCount());
                   Command(dialog, IDOK);
                 }});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(bEndShown);
  EXPECT_EQ(nEntries, 1);
  EXPECT_EQ(name, u"Level");
  EXPECT_EQ(nAdded, 1);
  ASSERT_EQ(m_pParent->GetLineCount(), 1);
  POSITION pos = nullptr;
  DWORD dwId = 0;
  CFPZeile* pLine = nullptr;
  ASSERT_TRUE(m_pParent->GetFirstLine(pos, dwId, pLine));
  ASSERT_NE(pLine->GetVariable(), nullptr);
  EXPECT_EQ(pLine->GetVariable()->GetName(), CString(u"Level"));
  EXPECT_EQ(pLine->GetFahrplan(), m_pParent);
}

TEST_F(PeriodTest, AnEndNotAfterTheStartIsRefusedAndTheScheduleKeepsItsRows) {
  CZeitraumDlg dialog(nullptr, m_pParent, &m_schedules, CSchaltpunktListeDlg::kBinaryTypes);
  dialog.SetStartTime(kStart);
  dialog.SetEndTime(kEnd);
  std::u16string box;
  bool bStillOpen = false;
  Script script({[&] { Command(dialog.GetStartPanel(), IDC_FPMSER_ADD_VARIABLE); },
                 [&] { ChooseFirstVariable(dialog.m_hWnd); },
                 [&] {
                   SYSTEMTIME st{};
                   kStart.GetAsSystemTime(st);
                   DateTime_SetSystemtime(::GetDlgItem(dialog.GetEndPanel().m_hWnd, IDC_FPMSER_END_DATE), GDT_VALID, &st);
                   Command(dialog, IDOK);  // the box's loop runs the next step
                 },
                 [&] { box = AnswerBox(dialog.m_hWnd); },
                 [&] {
                   bStillOpen = ::IsWindow(dialog.m_hWnd) != FALSE;
                   Command(dialog, IDCANCEL);
                 }});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_NE(box.find(u"End time must not be earlier than start time!"), std::u16string::npos);
  EXPECT_TRUE(bStillOpen);
  EXPECT_EQ(m_pParent->GetLineCount(), 0);
}
