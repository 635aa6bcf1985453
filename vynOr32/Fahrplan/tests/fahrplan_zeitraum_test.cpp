// The period dialog on its templates: variables picked in the start panel, the end panel's
// mirror of the binary ones, duplicates, the single panel of equal times, the end time check
// and the rows handed to the schedule on OK only; the switching points the rows make, also
// through the scheduler screen's week table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../../Sollwert/tests/DialogScript.h"
#include "FpmDialogTesting.h"
#include "ScheduleGroupFixture.h"
#include "WeekTableFixture.h"
#include "platform/ui.h"
#include "vynor/Fahrplan/FPObjekt.h"
#include "vynor/Fahrplan/FPUhrzeit.h"
#include "vynor/Fahrplan/FPZeile.h"
#include "vynor/Fahrplan/ObjektAuswahlDlg.h"
#include "vynor/Fahrplan/SollwertDlg.h"
#include "vynor/Fahrplan/Zeitraum.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/SelectionDlg.h"
#include "vynor/Variablen/VarAuswahlDlg.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktScript.h"

using fahrplan_test::AnswerBox;
using fahrplan_test::ScheduleGroupTest;
using fahrplan_test::Shown;
using fahrplan_test::TopWindowWith;
using sollwert_test::Script;

namespace {

// SendMessage runs the handler before it returns, so a click that opens a modal window comes back
// only when that window has closed. Whatever has to happen inside that window belongs in the next
// script step, not after this call.
void Command(CWnd& window, int nId) {
  window.SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(window.m_hWnd, nId)));
}

// In the variable or function selection up now: the first line chosen and OK.
void ChooseFirstLine(HWND hPeriod) {
  // The selection is found by its list control rather than by a title, so the same helper serves
  // variables and functions.
  HWND hSelection = TopWindowWith(IDC_SELECTION_LIST, hPeriod);
  // In a helper the assertion leaves only this function: the test is marked as failed, but the
  // caller and the later script steps carry on.
  ASSERT_NE(hSelection, nullptr);
  ::SendMessage(::GetDlgItem(hSelection, IDC_SELECTION_LIST), LB_SETSEL, TRUE, 0);
  ::SendMessage(hSelection, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// Column 0 carries the name of the variable or function, column 1 the action text such as "True"
// or "Wrong".
std::u16string Cell(CSchaltpunktListeDlg& panel, int nItem, int nColumn) {
  return std::u16string(panel.GetList().GetItemText(nItem, nColumn).GetString());
}

// The state mask is LVIS_SELECTED, so other item states, such as the focus, are left as they are.
// An index outside the list simply clears the selection.
void SelectOnly(CSchaltpunktListeDlg& panel, int nItem) {
  CListCtrl& list = panel.GetList();
  for (int n = 0; n < list.GetItemCount(); ++n) list.SetItemState(n, n == nItem ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

// The item data of an entry is the address of its row. The reference is good only while that row
// exists, so read it in a script step while the dialog is still open.
const CFPZeile& RowOfEntry(CSchaltpunktListeDlg& panel, int nItem) {
  return *reinterpret_cast<const CFPZeile*>(panel.GetList().GetItemData(nItem));
}

BOOL Enabled(CWnd& panel, int nId) { return ::IsWindowEnabled(::GetDlgItem(panel.m_hWnd, nId)); }

// Both times lie on the same day, twelve hours apart, so a dialog given both has a true period and
// shows two panels.
const CTime kStart(2024, 6, 17, 7, 0, 0);
const CTime kEnd(2024, 6, 17, 19, 0, 0);

// The schedule "G.P" of a project with the binary variable "Lamp" and the numeric "Level".
class PeriodTest : public ScheduleGroupTest {
 protected:
  // The order matters: the types go in before the variables, because Variable() looks its type up
  // in m_verw, and the base class has to be set up before m_pParent is put into the list.
  void SetUp() override {
    ScheduleGroupTest::SetUp();
    m_verw.AddType(new CSimpleType(&m_projekt, QV_TYPE_BOOL, u"BOOL", QV_TYPE_BOOL, TRUE));
    m_verw.AddType(new CSimpleType(&m_projekt, QV_TYPE_REAL, u"REAL", QV_TYPE_REAL, TRUE));
    m_projekt.SetVarVerw(&m_verw);
    // The ids 1 and 2 are used again by SwitchingPointsTest, which fetches the two variables by
    // them.
    Variable(1, u"Lamp", QV_TYPE_BOOL);
    Variable(2, u"Level", QV_TYPE_REAL);
    auto* pFunction = new CFktScript(&m_projekt, FKT_TYPE_SCRIPT_EXECUTE);
    pFunction->SetFktNr(5);
    m_functions.AddFkt(5, pFunction);
    m_projekt.SetFktListe(&m_functions);
    // The list holds the bare pointer to the fixture's own schedule, the same object the dialogs
    // get as their parent schedule.
    m_schedules.AddTail(m_pParent);
  }
  // m_verw and m_functions are members of this class and are destroyed before the inherited
  // m_projekt. Clearing the two pointers first keeps the project from holding addresses of objects
  // that are gone.
  void TearDown() override {
    m_projekt.SetFktListe(nullptr);
    m_projekt.SetVarVerw(nullptr);
    ScheduleGroupTest::TearDown();
  }

  // The type for byType must already be registered, since the result of the lookup goes straight
  // into the new variable. The id is the key by which FindVariableRT finds it later.
  void Variable(DWORD dwId, const char16_t* pszName, BYTE byType) {
    auto* pVariable = new CVariableRT(&m_projekt, dwId, static_cast<CSimpleType*>(m_verw.GetType(byType)), 0, 0);
    pVariable->SetDataType(byType);
    pVariable->SetName(pszName);
    m_verw.AddVariable(pVariable);
  }

  CVarVerw m_verw{&m_projekt};
  CFktListe m_functions{&m_projekt};
  CObList m_schedules;
};

}  // namespace

// The results are collected in locals while the dialog is up, because its list controls can't be
// read after DoModal. Each local starts with a value that fails its check, so a step that never
// ran can't pass unnoticed.
TEST_F(PeriodTest, ABinaryVariableOfTheStartShowsTrueThereAndWrongAtTheEndAndGoesOnlyThroughTheStart) {
  CZeitraumDlg dialog(nullptr, m_pParent, &m_schedules, CSchaltpunktListeDlg::kBinaryTypes);
  dialog.SetStartTime(kStart);
  dialog.SetEndTime(kEnd);
  CSchaltpunktListeDlg& start = dialog.GetStartPanel();
  CSchaltpunktListeDlg& end = dialog.GetEndPanel();
  std::u16string startAction, endAction, endName;
  BOOL bEndCanRemove = TRUE, bStartCanRemove = FALSE, bStartCanSetValue = TRUE, bEndCanAdd = TRUE;
  int nAfterRemoval = -1, nEndAfterRemoval = -1, nAddedBefore = 0, nAddedAfter = -1;
  // The click in one step opens a modal window, and the following step runs in that window's
  // message loop. The steps therefore have to stay in this order, one for each window that opens
  // or closes.
  Script script({[&] { Command(start, IDC_FPMSER_ADD_VARIABLE); },
                 [&] { ChooseFirstLine(dialog.m_hWnd); },
                 [&] {
                   startAction = Cell(start, 0, 1);
                   endName = Cell(end, 0, 0);
                   endAction = Cell(end, 0, 1);
                   // Lamp stands in both panels by now, yet the count is 1: the entry at the end
                   // mirrors the start's row and is no second row.
                   nAddedBefore = static_cast<int>(dialog.GetAddedObjects().GetCount());
                   bEndCanAdd = Shown(::GetDlgItem(end.m_hWnd, IDC_FPMSER_ADD_VARIABLE));
                   SelectOnly(end, 0);
                   bEndCanRemove = Enabled(end, IDC_FPMSER_REMOVE);
                   // The state of the buttons follows the selection, so the entry is selected
                   // before the buttons are read and before Remove is sent.
                   SelectOnly(start, 0);
                   bStartCanRemove = Enabled(start, IDC_FPMSER_REMOVE);
                   bStartCanSetValue = Enabled(start, IDC_FPMSER_SET_VALUE);
                   // One removal at the start empties three places: the start's list, the end's
                   // mirror and the dialog's added objects, which go from 1 to 0.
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

// Unlike a binary variable, a function is not mirrored. It is added to each panel separately,
// which makes two rows, and the panel that owns an entry can remove it.
TEST_F(PeriodTest, AFunctionRunsAtTheTimeOfItsPanelAndTheEndPanelRemovesItsOwn) {
  CZeitraumDlg dialog(nullptr, m_pParent, &m_schedules, CSchaltpunktListeDlg::kBinaryTypes);
  dialog.SetStartTime(kStart);
  dialog.SetEndTime(kEnd);
  CSchaltpunktListeDlg& start = dialog.GetStartPanel();
  CSchaltpunktListeDlg& end = dialog.GetEndPanel();
  std::vector<int> selectors;
  std::u16string action = u"?";
  BOOL bCanSetValue = TRUE, bCanRemove = FALSE;
  int nEndAfter = -1, nStartAfter = -1, nAddedAfter = -1;
  Script script({[&] { Command(start, IDC_FPMSER_ADD_FUNCTION); },
                 [&] { ChooseFirstLine(dialog.m_hWnd); },
                 [&] { Command(end, IDC_FPMSER_ADD_FUNCTION); },
                 [&] { ChooseFirstLine(dialog.m_hWnd); },
                 [&] {
                   // The selectors are read before the removal, while both rows are still in the
                   // list. GetNext moves pos on, so the loop needs no step of its own.
                   for (POSITION pos = dialog.GetAddedObjects().GetHeadPosition(); pos != nullptr;) {
                     selectors.push_back(static_cast<CFPZeile*>(dialog.GetAddedObjects().GetNext(pos))->StartSelector);
                   }
                   action = Cell(end, 0, 1);
                   SelectOnly(end, 0);
                   bCanSetValue = Enabled(end, IDC_FPMSER_SET_VALUE);
                   bCanRemove = Enabled(end, IDC_FPMSER_REMOVE);
                   Command(end, IDC_FPMSER_REMOVE);
                   nEndAfter = end.GetList().GetItemCount();
                   nStartAfter = start.GetList().GetItemCount();
                   nAddedAfter = static_cast<int>(dialog.GetAddedObjects().GetCount());
                 },
                 [&] { Command(dialog, IDCANCEL); }});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // In the order of adding, the start's row carries StartSelector 1 and the end's row 0. This is
  // how a row tells at which of the two times its function runs.
  EXPECT_EQ(selectors, (std::vector<int>{1, 0}));
  // The local began as "?", so an empty text here really was read from the cell.
  EXPECT_EQ(action, u"");
  EXPECT_FALSE(bCanSetValue);
  EXPECT_TRUE(bCanRemove);
  EXPECT_EQ(nEndAfter, 0);
  // Two rows were added and the end's was removed, so one entry stays at the start and one row
  // among the added objects.
  EXPECT_EQ(nStartAfter, 1);
  EXPECT_EQ(nAddedAfter, 1);
  EXPECT_EQ(m_pParent->GetLineCount(), 0);
}

// VARSEL_ALL offers Lamp and Level together, which gives the list the two entries that moving up
// and down needs.
TEST_F(PeriodTest, UpAndDownMoveTheSelectionWithinTheList) {
  CZeitraumDlg dialog(nullptr, m_pParent, &m_schedules, VARSEL_ALL);
  dialog.SetStartTime(kStart);
  dialog.SetEndTime(kEnd);
  CSchaltpunktListeDlg& start = dialog.GetStartPanel();
  std::vector<int> selected;
  // GetNextItem searches from -1, before the first item, and gives the index of the first selected
  // entry, or -1 when nothing is selected.
  auto record = [&] { selected.push_back(start.GetList().GetNextItem(-1, LVNI_SELECTED)); };
  Script script({[&] { Command(start, IDC_FPMSER_ADD_VARIABLE); },
                 [&] {
                   // LB_SETSEL with index -1 selects all lines of a multiple-selection list box,
                   // so OK brings both variables over at once.
                   HWND hSelection = TopWindowWith(IDC_SELECTION_LIST, dialog.m_hWnd);
                   ASSERT_NE(hSelection, nullptr);
                   ::SendMessage(::GetDlgItem(hSelection, IDC_SELECTION_LIST), LB_SETSEL, TRUE, -1);
                   ::SendMessage(hSelection, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                 },
                 [&] {
                   record();  // the first entry after adding
                   Command(start, IDC_FPMSER_DOWN);
                   record();
                   Command(start, IDC_FPMSER_DOWN);
                   record();
                   Command(start, IDC_FPMSER_UP);
                   record();
                   Command(start, IDC_FPMSER_UP);
                   record();
                 },
                 [&] { Command(dialog, IDCANCEL); }});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // Two entries have the indexes 0 and 1. Down goes from 0 to 1 and a second Down stays at 1; Up
  // returns to 0 and a second Up stays at 0, so the selection neither wraps round nor gets lost.
  EXPECT_EQ(selected, (std::vector<int>{0, 1, 1, 0, 0}));
}

TEST_F(PeriodTest, EqualTimesShowTheStartAloneAVariableIsListedOnceAndOkHandsItsRowToTheSchedule) {
  // With the numeric types the first line offered is Level, although Lamp has the lower id.
  // ChooseFirstLine relies on this filter.
  CZeitraumDlg dialog(nullptr, m_pParent, &m_schedules, CSchaltpunktListeDlg::kNumericTypes);
  dialog.SetStartTime(kStart);
  // The end gets the very value of the start, which turns the period into a single point in time.
  dialog.SetEndTime(kStart);
  CSchaltpunktListeDlg& start = dialog.GetStartPanel();
  bool bEndShown = true;
  int nEntries = 0, nAdded = 0;
  std::u16string name;
  Script script({[&] {
                   bEndShown = Shown(dialog.GetEndPanel().m_hWnd);
                   Command(start, IDC_FPMSER_ADD_VARIABLE);
                 },
                 [&] { ChooseFirstLine(dialog.m_hWnd); },
                 [&] { Command(start, IDC_FPMSER_ADD_VARIABLE); },
                 [&] { ChooseFirstLine(dialog.m_hWnd); },
                 [&] {
                   // The same variable has been chosen twice by now. The second choice adds
                   // neither an entry nor a row, so both counts stay at 1.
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
  // This assertion and the next one guard pLine and its variable, which are dereferenced below.
  ASSERT_TRUE(m_pParent->GetFirstLine(pos, dwId, pLine));
  ASSERT_NE(pLine->GetVariable(), nullptr);
  EXPECT_EQ(pLine->GetVariable()->GetName(), CString(u"Level"));
  // After OK the row names the parent schedule as its own, so it has been handed over and is not
  // merely listed there.
  EXPECT_EQ(pLine->GetFahrplan(), m_pParent);
}

TEST_F(PeriodTest, SetValueAsksAtThePanelsTimeAndTheRowAndItsEntryTakeTheValue) {
  CZeitraumDlg dialog(nullptr, m_pParent, &m_schedules, CSchaltpunktListeDlg::kNumericTypes);
  dialog.SetStartTime(kStart);
  dialog.SetEndTime(kEnd);
  CSchaltpunktListeDlg& start = dialog.GetStartPanel();
  CString strTitle;
  double dRowValue = -1.0;
  std::u16string action;
  Script script({[&] { Command(start, IDC_FPMSER_ADD_VARIABLE); },
                 [&] { ChooseFirstLine(dialog.m_hWnd); },
                 [&] {
                   // Set value works on the selected entry, so the selection has to be made before
                   // the command.
                   SelectOnly(start, 0);
                   Command(start, IDC_FPMSER_SET_VALUE);
                 },
                 [&] {
                   HWND hValue = TopWindowWith(IDC_FPM_SET_VALUE_EDIT, dialog.m_hWnd);
                   ASSERT_NE(hValue, nullptr);
                   // The title is read before OK is sent, because the window is gone afterwards.
                   CWnd::FromHandle(hValue)->GetWindowText(strTitle);
                   ::SetWindowText(::GetDlgItem(hValue, IDC_FPM_SET_VALUE_EDIT), u"0");
                   ::SendMessage(hValue, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                 },
                 [&] {
                   // The row is reached through the entry's item data, so this has to happen
                   // before the dialog is cancelled. The start value -1.0 tells a value of 0 that
                   // was read from one that was not.
                   dRowValue = RowOfEntry(start, 0).GetDefaultValue();
                   action = Cell(start, 0, 1);
                   Command(dialog, IDCANCEL);
                 }});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // The start's time of day as the platform's clock gives it.
  EXPECT_EQ(strTitle, u"Setpoint input: " + kStart.Format(u"%H:%M:%S") + u"-Level");
  EXPECT_EQ(dRowValue, 0.0);
  // Just the presence of a text is checked; its wording for the value 0 is left open.
  EXPECT_FALSE(action.empty());
}

TEST_F(PeriodTest, AnEndNotAfterTheStartIsRefusedAndTheScheduleKeepsItsRows) {
  CZeitraumDlg dialog(nullptr, m_pParent, &m_schedules, CSchaltpunktListeDlg::kBinaryTypes);
  dialog.SetStartTime(kStart);
  dialog.SetEndTime(kEnd);
  std::u16string box;
  bool bStillOpen = false;
  Script script({[&] { Command(dialog.GetStartPanel(), IDC_FPMSER_ADD_VARIABLE); },
                 [&] { ChooseFirstLine(dialog.m_hWnd); },
                 [&] {
                   // The dialog opens with a valid period, and then the end's picker is set to the
                   // start's own moment. Equal times are refused here, while a dialog opened with
                   // equal times accepts OK.
                   SYSTEMTIME st{};
                   kStart.GetAsSystemTime(st);
                   DateTime_SetSystemtime(::GetDlgItem(dialog.GetEndPanel().m_hWnd, IDC_FPMSER_END_DATE), GDT_VALID, &st);
                   Command(dialog, IDOK);  // the box's loop runs the next step
                 },
                 [&] { box = AnswerBox(dialog.m_hWnd); },
                 [&] {
                   // The flag starts as false and is taken after the box has been answered, so it
                   // shows that the refusal left the dialog open for a correction.
                   bStillOpen = ::IsWindow(dialog.m_hWnd) != FALSE;
                   Command(dialog, IDCANCEL);
                 }});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_NE(box.find(u"End time must not be earlier than start time!"), std::u16string::npos);
  EXPECT_TRUE(bStillOpen);
  EXPECT_EQ(m_pParent->GetLineCount(), 0);
}

namespace {

// The period's rows as the dialog's working copy makes them: Lamp (binary) and Level at 42.
class SwitchingPointsTest : public PeriodTest {
 protected:
  // The rows come out in the order of the variables, Lamp and then Level, so the tail is Level and
  // gets 42, while Lamp keeps its default. A fatal failure in here keeps the test body from
  // running.
  void SetUp() override {
    PeriodTest::SetUp();
    CPtrList variables;
    variables.AddTail(m_projekt.GetVarVerw()->FindVariableRT(1));
    variables.AddTail(m_projekt.GetVarVerw()->FindVariableRT(2));
    ASSERT_TRUE(m_work.AddVariableLines(&variables, m_rows));
    static_cast<CFPZeile*>(m_rows.GetTail())->SetDefaultValue(42.0);
  }

  // "hh:mm=value" of each value of the day's own times, by time.
  std::vector<std::string> Values(const CFahrplan& day) const {
    // One text is built for each value, such as "07:00 Lamp=1". The date is left out, so times of
    // different days differ here only by their time of day.
    std::vector<std::string> texts;
    for (POSITION pos = day.GetFirstTimePosition(); pos != nullptr;) {
      const CFPUhrzeit* pTime = day.GetNextTime(pos);
      CPtrList values;
      day.GetValuesOfTime(pTime->Guid, values);
      for (POSITION v = values.GetHeadPosition(); v != nullptr;) {
        const auto* pValue = static_cast<const CFPObjekt*>(values.GetNext(v));
        // A value knows its line just by id. The line has to be in the same schedule, since the
        // result is used without a check.
        const CFPZeile* pLine = day.FindLineById(pValue->GetZeilenId());
        texts.push_back(vyn::Utf16ToUtf8(pTime->GetTime().Format(u"%H:%M").GetString()) + " " +
                        vyn::Utf16ToUtf8(pLine->GetVariable()->GetName().GetString()) + "=" +
                        std::to_string(static_cast<int>(pValue->GetRawValue().dblVal)));
      }
    }
    // With two-digit hours and minutes, sorting the texts sorts by time and then by name, so the
    // expected lists don't depend on the order in which the schedule stores its times.
    std::sort(texts.begin(), texts.end());
    return texts;
  }

  // The rows are made in a schedule of their own, apart from m_pParent, so the tests can see which
  // lines m_pParent gets from CreateSwitchingPoints.
  CFahrplan m_work{&m_projekt, u"G"};
  CPtrList m_rows;
};

}  // namespace

TEST_F(SwitchingPointsTest, APairNamesItsPartnersAndSwitchesTheBinaryOnAndOff) {
  ASSERT_TRUE(m_pParent->CreateSwitchingPoints(CLTime(2024, 6, 17, 7, 0, 0), CLTime(2024, 6, 17, 19, 0, 0), m_rows));
  ASSERT_EQ(m_pParent->GetRuntimeTimeCount(), 2);
  POSITION pos = m_pParent->GetFirstTimePosition();
  const CFPUhrzeit* pOn = m_pParent->GetNextTime(pos);
  const CFPUhrzeit* pOff = m_pParent->GetNextTime(pos);
  // The order of the two times in the schedule is not assumed: PairEnd is 0 for the on time and 1
  // for the off time, and the pointers are swapped if they came the other way round.
  if (pOn->PairEnd != 0) std::swap(pOn, pOff);
  EXPECT_EQ(pOn->PartnerGuid, pOff->Guid);
  EXPECT_EQ(pOff->PartnerGuid, pOn->Guid);
  EXPECT_EQ(pOn->PairEnd, 0);
  EXPECT_EQ(pOff->PairEnd, 1);
  // Two rows give three values, not four: Lamp is switched to 1 at 07:00 and to 0 at 19:00, while
  // Level is set to 42 at the start alone.
  EXPECT_EQ(Values(*m_pParent), (std::vector<std::string>{"07:00 Lamp=1", "07:00 Level=42", "19:00 Lamp=0"}));
  EXPECT_EQ(m_pParent->GetLineCount(), 2);
}

TEST_F(SwitchingPointsTest, OneTimeTakesTheRowsValuesAndReusesTheLinesItHas) {
  // The values are the schedule's whole content after the case, not just what the case added.
  struct Case {
    const char* pszName;
    CLTime time;
    BOOL bCreated;
    std::vector<std::string> values;
  };
  const std::vector<Case> cases = {
      {"a numeric point", CLTime(2024, 6, 17, 8, 0, 0), TRUE, {"08:00 Lamp=0", "08:00 Level=42"}},
      {"a second one on the same lines", CLTime(2024, 6, 18, 9, 30, 0), TRUE,
       {"08:00 Lamp=0", "08:00 Level=42", "09:30 Lamp=0", "09:30 Level=42"}},
      {"a time of day that is taken", CLTime(2024, 6, 19, 8, 0, 0), FALSE,
       {"08:00 Lamp=0", "08:00 Level=42", "09:30 Lamp=0", "09:30 Level=42"}},
  };
  // The cases build on each other in one schedule, so their order counts. The third falls on
  // another date, but 08:00 is already taken; it returns FALSE and changes nothing. The lines stay
  // at 2 throughout.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    // Passing the same time as start and end asks for a single point. Lamp then takes its row's
    // value, 0, instead of being switched on as in a pair.
    EXPECT_EQ(m_pParent->CreateSwitchingPoints(c.time, c.time, m_rows), c.bCreated);
    EXPECT_EQ(Values(*m_pParent), c.values);
    EXPECT_EQ(m_pParent->GetLineCount(), 2);
  }
}

TEST_F(SwitchingPointsTest, APairWhoseEndIsTakenMakesNothing) {
  // The single point at 19:00 occupies the time at which the pair below would end.
  ASSERT_TRUE(m_pParent->CreateSwitchingPoints(CLTime(2024, 6, 17, 19, 0, 0), CLTime(2024, 6, 17, 19, 0, 0), m_rows));
  EXPECT_FALSE(m_pParent->CreateSwitchingPoints(CLTime(2024, 6, 17, 7, 0, 0), CLTime(2024, 6, 17, 19, 0, 0), m_rows));
  // The count stays at 1, so the free start at 07:00 was not left behind as half a pair.
  EXPECT_EQ(m_pParent->GetRuntimeTimeCount(), 1);
}

namespace {

class PointCommandTest : public fahrplan_test::WeekTableTest {
 protected:
  // Selects the row's columns, runs the command, confirms the row's schedule in the object
  // selection and, in the period dialog, adds the first variable of the selection in the start
  // panel and ends with the button.
  void CreatePoints(int nRow, int nFirstCol, int nLastCol, UINT nCommand, int nButton) {
    m_table.Selection() = CCellRange(nRow, nFirstCol, nRow, nLastCol);
    // The handle is filled in by the second step and used by the two after it, which is why the
    // steps capture it by reference.
    HWND hPeriod = nullptr;
    // The script has to exist before the command is sent. Its steps follow the windows as they
    // come up: object selection, period dialog, variable selection, and the period dialog again.
    Script script({[&] {
                     auto* pSelection = fahrplan_test::OpenDialog<CObjektAuswahlDlg>();
                     ASSERT_NE(pSelection, nullptr);
                     pSelection->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                   },
                   [&] {
                     auto* pDialog = fahrplan_test::OpenDialog<CZeitraumDlg>();
                     ASSERT_NE(pDialog, nullptr);
                     hPeriod = pDialog->m_hWnd;
                     Command(pDialog->GetStartPanel(), IDC_FPMSER_ADD_VARIABLE);
                   },
                   [&] { ChooseFirstLine(hPeriod); },
                   [&] { ::SendMessage(hPeriod, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), 0); }});
    // This call runs the whole chain of dialogs and returns when the last one has closed, so
    // callers can check the schedule straight away.
    m_table.SendMessage(WM_COMMAND, MAKEWPARAM(nCommand, 0), 0);
  }
};

}  // namespace

TEST_F(PointCommandTest, TheSelectedDaysGetThePeriodsPointsOnOkOnly) {
  CFahrplan* pMonday = m_pWeek->FindSubSchedule(u"Monday", TRUE);
  ASSERT_NE(pMonday, nullptr);
  // The search for Monday's row begins at row 1, and the assertion in the loop ends the test if
  // the rows run out.
  int nRow = 1;
  while (m_table.GetRowSchedule(nRow) != pMonday) ASSERT_LE(++nRow, m_table.GetRowCount());
  // Columns 29 and 77: 07:00 and 19:00.
  CreatePoints(nRow, 29, 77, CDizLightTable::kCmdOnOffPoint, IDCANCEL);
  // The variable was added in the dialog before Cancel, yet Monday still has no times: nothing is
  // written until OK.
  EXPECT_EQ(pMonday->GetTimes()->GetCount(), 0);
  // A column stands for a quarter of an hour, with column 1 at 00:00: 1 + 7 * 4 = 29 for 07:00 and
  // 1 + 19 * 4 = 77 for 19:00.
  CreatePoints(nRow, 29, 77, CDizLightTable::kCmdOnOffPoint, IDOK);
  ASSERT_EQ(pMonday->GetTimes()->GetCount(), 2);
  EXPECT_NE(pMonday->GetTimes()->FindByTime(CLTime(7 * 3600, -1)), nullptr);
  EXPECT_NE(pMonday->GetTimes()->FindByTime(CLTime(19 * 3600, -1)), nullptr);
  // The two values are those of the one binary variable, on at the first time and off at the
  // second.
  EXPECT_EQ(pMonday->GetValueCount(), 2);
  // Just Monday's row was selected, so the next day must stay empty.
  EXPECT_EQ(m_pWeek->FindSubSchedule(u"Tuesday", TRUE)->GetTimes()->GetCount(), 0);
  // With -1 as the last column the selection gives a single time, taken from column 45: (45 - 1) /
  // 4 = 11. The numeric point brings one more value, from 2 to 3.
  CreatePoints(nRow, 45, -1, CDizLightTable::kCmdNumericPoint, IDOK);  // 11:00, Level
  EXPECT_NE(pMonday->GetTimes()->FindByTime(CLTime(11 * 3600, -1)), nullptr);
  EXPECT_EQ(pMonday->GetValueCount(), 3);
}
