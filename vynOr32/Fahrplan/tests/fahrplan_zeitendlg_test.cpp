// The scheduler's set value, selection and times dialogs driven through their templates on the
// headless display, and the times dialog's preview table with its edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "../../Sollwert/tests/DialogScript.h"
#include "MsgBoxTesting.h"
#include "ProjektTesting.h"
#include "platform/ui.h"
#include "vynor/Fahrplan/DizLight.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/FPObjekt.h"
#include "vynor/Fahrplan/FpmTreeItems.h"
#include "vynor/Fahrplan/FPUhrzeit.h"
#include "vynor/Fahrplan/FPZeile.h"
#include "vynor/Fahrplan/ObjektAuswahlDlg.h"
#include "vynor/Fahrplan/SollwertDlg.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Fahrplan/ZeitenDlg.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/Units.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktScript.h"

using sollwert_test::Script;

namespace {

// Opens the scheduler's dialogs modally on a headless display while a Script runs the test's steps
// inside their message loop, sending clicks and reading controls. SchedulerDialogs supplies a
// small project, and the two fixtures derived from it add switching times or the week table.
// Nested dialogs are either overridden with prepared answers or caught by a step that waits for
// them. The times dialog edits a working copy, so while it is open the tests look for schedules
// and times in the copy, and after it has closed they look in the original.
HWND Item(const CWnd& dialog, UINT nId) { return ::GetDlgItem(dialog.m_hWnd, static_cast<int>(nId)); }

// The command goes straight to the dialog and not through the button, so it also arrives when the
// button is disabled. SendMessage returns after the handler has finished, so results can be read
// at once.
void Click(CWnd& dialog, UINT nId) {
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(Item(dialog, nId)));
}

CString TextOf(HWND hWnd) {
  CString strText;
  // The length excludes the terminator, hence the one character more in the buffer and the plain
  // length in ReleaseBuffer.
  const int nLength = ::GetWindowTextLength(hWnd);
  ::GetWindowText(hWnd, strText.GetBuffer(nLength + 1), nLength + 1);
  strText.ReleaseBuffer(nLength);
  return strText;
}

// The control's own visibility, whether the dialog is shown yet or not.
bool Visible(const CWnd& dialog, UINT nId) { return (::GetWindowLong(Item(dialog, nId), GWL_STYLE) & WS_VISIBLE) != 0; }
bool Enabled(const CWnd& dialog, UINT nId) { return ::IsWindowEnabled(Item(dialog, nId)) != FALSE; }

// The group "G" with the schedule "Lamp" and its sub-schedules, a binary and a REAL variable
// and two functions.
class SchedulerDialogs : public testing::Test {
 protected:
  // The order matters: the types come before the variables that look them up, and the group comes
  // before the schedules that are added to it.
  void SetUp() override {
    m_projekt.SetScheduler(&m_storage);
    m_verw.AddType(new CSimpleType(&m_projekt, QV_TYPE_BOOL, u"BOOL", QV_TYPE_BOOL, TRUE));
    m_verw.AddType(new CSimpleType(&m_projekt, QV_TYPE_REAL, u"REAL", QV_TYPE_REAL, TRUE));
    m_projekt.SetVarVerw(&m_verw);
    for (DWORD dwNr : {5u, 6u}) {
      auto* pFunction = new CFktScript(&m_projekt, FKT_TYPE_SCRIPT_EXECUTE);
      pFunction->SetFktNr(dwNr);
      m_functions.AddFkt(dwNr, pFunction);
    }
    m_projekt.SetFktListe(&m_functions);
    m_pLamp = Variable(1, QV_TYPE_BOOL, u"Lamp");
    m_pTemp = Variable(2, QV_TYPE_REAL, u"Temp");
    m_pTemp->SetValueMin(0.0);
    m_pTemp->SetValueMax(100.0);
    m_pTemp->SetRangeMin(0.0);
    m_pTemp->SetRangeMax(100.0);
    m_pTemp->SetDigits(1);
    // Factor 10 and offset 1 show a value v as v * 10 + 1. The offset makes sure that a conversion
    // that forgets it, or applies it in the wrong order, gives a different number.
    m_unit.SetFactor(10.0);
    m_unit.SetOffset(1.0);
    m_pTemp->SetSecondaryUnit(&m_unit);

    m_pGroup = new CTechGroup(&m_projekt);
    m_pGroup->SetName(u"G");
    ASSERT_TRUE(m_storage.AddTechGroup(m_pGroup));
    m_pSchedule = Schedule(u"Lamp", CString());
    for (const char16_t* pszName : {u"Monday", u"Tuesday", u"Special-1_2"}) Schedule(pszName, u"Lamp");
  }
  void TearDown() override {
    // Members are destroyed in reverse order, so the unit goes while the variable still exists,
    // and the lists go before the project. Everything that points to them is taken back first.
    m_pTemp->SetSecondaryUnit(nullptr);
    m_projekt.SetFktListe(nullptr);
    m_projekt.SetVarVerw(nullptr);
    m_projekt.SetScheduler(nullptr);
  }

  CVariableRT* Variable(DWORD dwId, BYTE byType, const char16_t* pszName) {
    auto* pVariable = new CVariableRT(&m_projekt, dwId, static_cast<CSimpleType*>(m_verw.GetType(byType)), 0, 0);
    pVariable->SetDataType(byType);
    pVariable->SetName(pszName);
    m_verw.AddVariable(pVariable);
    return pVariable;
  }
  CFahrplan* Schedule(const char16_t* pszName, const CString& strParentPath) {
    // The path holds the parents without the schedule's own name: "G" for the top schedule and
    // "G.Lamp" for its sub-schedules.
    auto* pFahrplan = new CFahrplan(&m_projekt, strParentPath.IsEmpty() ? CString(u"G") : u"G." + strParentPath);
    pFahrplan->SetName(pszName, FALSE);
    EXPECT_TRUE(m_pGroup->AddFahrplan(pFahrplan, strParentPath));
    return pFahrplan;
  }
  CFahrplan* Child(const CFahrplan& parent, const char16_t* pszName) const { return parent.FindSubSchedule(pszName, TRUE); }
  CFPZeile* Line(CFahrplan& fahrplan, CVariableBase* pVariable) {
    // A variable has one line per schedule, so an existing line is used again before a new one is
    // asked for.
    CFPZeile* pLine = fahrplan.FindVariableLine(CProjektVariable(&m_projekt, pVariable));
    if (pLine != nullptr) return pLine;
    CPtrList one, added;
    one.AddTail(pVariable);
    fahrplan.AddVariableLines(&one, added);
    // One variable went in, so the head of the added lines is the line for it.
    return static_cast<CFPZeile*>(added.GetHead());
  }
  CFPUhrzeit* AddTime(CFahrplan& fahrplan, LONGLONG dayTime) {
    auto* pTime = new CFPUhrzeit(&m_projekt, 0, CLTime(dayTime, -1));
    EXPECT_TRUE(fahrplan.AddTime(pTime));
    return pTime;
  }
  CFPObjekt* AddValue(CFahrplan& fahrplan, const CFPUhrzeit& time, CVariableBase* pVariable, double dValue) {
    CFPZeile* pLine = Line(fahrplan, pVariable);
    // The new value starts from the default of its line, so the default has to be set before
    // CreateValue. The same line can serve for 1.0 at one time and 0.0 at the next.
    pLine->SetDefaultValue(dValue);
    return fahrplan.CreateValue(time, *pLine);
  }
  // The variables switched at the time, once per value.
  std::vector<CVariableBase*> SwitchedAt(const CFahrplan& fahrplan, const CFPUhrzeit& time) const {
    CPtrList values;
    // Values belong to a time by its GUID, so this also works with a time object from another copy
    // of the schedule.
    fahrplan.GetValuesOfTime(time.Guid, values);
    std::vector<CVariableBase*> switched;
    for (POSITION pos = values.GetHeadPosition(); pos != nullptr;)
      switched.push_back(static_cast<CFPObjekt*>(values.GetNext(pos))->GetVariable());
    return switched;
  }

  // Declared first and so destroyed last, after everything that might still have a window on it.
  projekt_test::Display m_display;
  CProjektRT m_projekt{u"P1", u"\\P1\\", FALSE};
  CVarVerw m_verw{&m_projekt};
  CFktListe m_functions{&m_projekt};
  CFpmBaseStorage m_storage{&m_projekt};
  CSecondaryUnit m_unit{&m_projekt, nullptr};
  CTechGroup* m_pGroup = nullptr;
  CFahrplan* m_pSchedule = nullptr;
  CVariableRT* m_pLamp = nullptr;
  CVariableRT* m_pTemp = nullptr;
};

// --- Set value ---

TEST_F(SchedulerDialogs, TheSetValueDialogShowsTheSecondaryUnitAndTakesItsLimitsInclusive) {
  // Temp 0..100 shows as 1..1001 (factor 10, offset 1).
  const struct {
    const char16_t* pszEntered;
    INT_PTR nResult;
    // Compared after OK. The refused rows end with Cancel and leave it out.
    double dValue;
  } cases[] = {{u"1", IDOK, 0.0},         {u"1001", IDOK, 100.0},  {u"501", IDOK, 50.0},
               {u"0.9", IDCANCEL, 42.0}, {u"1001.5", IDCANCEL, 42.0}};
  for (const auto& fall : cases) {
    SCOPED_TRACE(CStringA(fall.pszEntered).GetString());
    CFpmSollwertDlg dialog(nullptr, u"08:00:00", m_pTemp);
    // Shown as 42 * 10 + 1 = 421.
    dialog.m_dValue = 42.0;
    CString strShown, strTitle, strMin, strMax;
    bool bStayed = false;
    Script script({[&] {
                     strTitle = TextOf(dialog.m_hWnd);
                     strShown = TextOf(Item(dialog, IDC_FPM_SET_VALUE_EDIT));
                     strMin = TextOf(Item(dialog, IDC_FPM_SET_VALUE_MIN));
                     strMax = TextOf(Item(dialog, IDC_FPM_SET_VALUE_MAX));
                     ::SetWindowText(Item(dialog, IDC_FPM_SET_VALUE_EDIT), fall.pszEntered);
                     Click(dialog, IDOK);
                   },
                   [&] {
                     // Reached while the dialog is still open, that is after a refused entry. It
                     // then has to be closed here, or DoModal would not return.
                     bStayed = ::IsWindowVisible(dialog.m_hWnd) != FALSE;
                     Click(dialog, IDCANCEL);
                   }},
                  true);
    EXPECT_EQ(dialog.DoModal(), fall.nResult);
    EXPECT_EQ(strTitle, CString(u"Setpoint input: 08:00:00-Temp"));
    EXPECT_EQ(strShown, CString(u"421"));
    EXPECT_EQ(strMin, CString(u"1.0"));
    EXPECT_EQ(strMax, CString(u"1001.0"));
    if (fall.nResult == IDCANCEL) {
      EXPECT_TRUE(bStayed);
    } else {
      EXPECT_DOUBLE_EQ(dialog.m_dValue, fall.dValue);
    }
  }
}

// --- Selection ---

std::vector<CString> Entries(const CWnd& dialog, UINT nId) {
  // Reads the texts back from the list control itself, so the order is the one the user sees after
  // sorting.
  std::vector<CString> entries;
  HWND hList = Item(dialog, nId);
  const int nCount = static_cast<int>(::SendMessage(hList, LVM_GETITEMCOUNT, 0, 0));
  for (int n = 0; n < nCount; ++n) {
    // The control copies the text into this buffer, and cchTextMax keeps it within the 128
    // characters.
    char16_t text[128] = {};
    LVITEM item{};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = 128;
    ::SendMessage(hList, LVM_GETITEMTEXTW, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&item));
    entries.emplace_back(text);
  }
  return entries;
}

std::vector<int> SelectedEntries(const CWnd& dialog, UINT nId) {
  std::vector<int> selected;
  HWND hList = Item(dialog, nId);
  // The search starts behind the given item, so -1 includes the first one. The control answers -1
  // when there are no more, which ends the loop.
  for (int n = static_cast<int>(::SendMessage(hList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)); n >= 0;
       n = static_cast<int>(::SendMessage(hList, LVM_GETNEXTITEM, static_cast<WPARAM>(n), LVNI_SELECTED)))
    selected.push_back(n);
  return selected;
}

void SelectEntry(const CWnd& dialog, UINT nId, int nItem, bool bOn = true) {
  LVITEM item{};
  // The mask limits the change to the selection bit, so focus and other states of the entry stay
  // as they are.
  item.stateMask = LVIS_SELECTED;
  item.state = bOn ? LVIS_SELECTED : 0;
  ::SendMessage(Item(dialog, nId), LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item));
}

TEST_F(SchedulerDialogs, TheTwoListSelectionAddsOnceRemovesTheSelectedAndKeepsTheInitialEntriesOnOk) {
  CFahrplan* pMonday = Child(*m_pSchedule, u"Monday");
  CFahrplan* pTuesday = Child(*m_pSchedule, u"Tuesday");
  CFahrplan* pSpecial = Child(*m_pSchedule, u"Special-1_2");
  CObList result;
  result.AddTail(pTuesday);
  CObjektAuswahlDlg dialog(nullptr, m_pSchedule, &result, FALSE, TRUE);
  Script script({[&] {
    // The upper list shows "Special-1_2" in its display form, "Special - 1.2", and sorts by that
    // text.
    EXPECT_EQ(Entries(dialog, IDC_FPM_SEL_EXISTING), (std::vector<CString>{u"Monday", u"Special - 1.2", u"Tuesday"}));
    EXPECT_EQ(Entries(dialog, IDC_FPM_SEL_CHOSEN), (std::vector<CString>{u"Tuesday"}));
    EXPECT_TRUE(Visible(dialog, IDC_FPM_SEL_CHOSEN));
    // Single selection: a second selected entry deselects the first.
    SelectEntry(dialog, IDC_FPM_SEL_EXISTING, 0);
    SelectEntry(dialog, IDC_FPM_SEL_EXISTING, 1);
    EXPECT_EQ(SelectedEntries(dialog, IDC_FPM_SEL_EXISTING), (std::vector<int>{1}));
    Click(dialog, IDC_FPM_SEL_ADD);
    // The second click tries to add the same entry again; the lower list must still hold it once.
    Click(dialog, IDC_FPM_SEL_ADD);
    SelectEntry(dialog, IDC_FPM_SEL_EXISTING, 0);
    Click(dialog, IDC_FPM_SEL_ADD);
    // Entries added carry the name; sorted by their text.
    EXPECT_EQ(Entries(dialog, IDC_FPM_SEL_CHOSEN), (std::vector<CString>{u"Monday", u"Special-1_2", u"Tuesday"}));
    // "v" on the last entry stays there.
    Click(dialog, IDC_FPM_SEL_CHOSEN_DOWN);
    Click(dialog, IDC_FPM_SEL_CHOSEN_DOWN);
    EXPECT_EQ(SelectedEntries(dialog, IDC_FPM_SEL_CHOSEN), (std::vector<int>{2}));
    // Tuesday is still selected from the step before and this adds Monday, as the lower list
    // allows several selected entries. Remove then takes both and leaves the special schedule.
    SelectEntry(dialog, IDC_FPM_SEL_CHOSEN, 0);
    Click(dialog, IDC_FPM_SEL_REMOVE);
    EXPECT_EQ(Entries(dialog, IDC_FPM_SEL_CHOSEN), (std::vector<CString>{u"Special-1_2"}));
    Click(dialog, IDOK);
  }});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // Tuesday was there at the start and stays; the special schedule joins; Monday was removed.
  ASSERT_EQ(result.GetCount(), 2);
  // The schedule passed in at the start comes back first although it was removed from the lower
  // list, and the added one follows it.
  EXPECT_EQ(result.GetHead(), pTuesday);
  EXPECT_EQ(result.GetTail(), pSpecial);
  EXPECT_EQ(result.Find(pMonday), nullptr);
}

TEST_F(SchedulerDialogs, ThePickOnlySelectionHidesTheLowerListAndTakesTheSelectedEntries) {
  CFahrplan* pTuesday = Child(*m_pSchedule, u"Tuesday");
  const struct {
    std::vector<int> selected;
    // OK with nothing selected is a valid answer and gives an empty result. Entry 2 is Tuesday,
    // third in the sorted list.
    std::vector<CFahrplan*> result;
  } cases[] = {{{}, {}}, {{2}, {pTuesday}}};
  for (const auto& fall : cases) {
    CObList result;
    CObjektAuswahlDlg dialog(nullptr, m_pSchedule, &result, TRUE, FALSE);
    Script script({[&] {
      for (UINT nId : {IDC_FPM_SEL_ADD, IDC_FPM_SEL_REMOVE, IDC_FPM_SEL_CHOSEN_UP, IDC_FPM_SEL_CHOSEN_DOWN,
                       IDC_FPM_SEL_CHOSEN_LABEL, IDC_FPM_SEL_CHOSEN})
        EXPECT_FALSE(Visible(dialog, nId)) << nId;
      CRect list, frame;
      ::GetWindowRect(Item(dialog, IDC_FPM_SEL_EXISTING), &list);
      dialog.GetWindowRect(&frame);
      // With the lower part hidden, the dialog is cut off 10 pixels below the upper list.
      EXPECT_EQ(frame.bottom, list.bottom + 10);
      for (int nItem : fall.selected) SelectEntry(dialog, IDC_FPM_SEL_EXISTING, nItem);
      Click(dialog, IDOK);
    }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    std::vector<CFahrplan*> got;
    for (POSITION pos = result.GetHeadPosition(); pos != nullptr;) got.push_back(static_cast<CFahrplan*>(result.GetNext(pos)));
    EXPECT_EQ(got, fall.result);
  }
}

// --- Times ---

// The period and selection dialogs answer as the test says.
class ScriptedTimesDlg : public CZeitenDlg {
 public:
  using CZeitenDlg::CZeitenDlg;
  using CZeitenDlg::OnCreateNumeric;
  using CZeitenDlg::OnCreateOnOff;
  using CZeitenDlg::OnFunctions;
  using CZeitenDlg::OnVariables;

  // What the period dialog was opened with.
  struct Opened {
    // Copied when the dialog is asked for, before the override puts its rows into the period.
    CLTime start;
    CLTime end;
    DWORD dwTypeMask;
  };
  std::vector<Opened> periods;
  // The rows to hand back. They have to be lines of the working copy, as that is where the
  // switching points are created.
  CPtrList periodRows;
  DWORD dwVariableMask = 0;
  CPtrList chosen;

  // Focuses the time cell and tells the dialog, as a click in the table does.
  void FocusCell(int nRow, int nCol) {
    // Setting the focus cell does not tell the dialog by itself. The notification that follows is
    // what makes it enable or disable its buttons.
    GetTable()->SetFocusCell(nRow, nCol);
    GetTable()->SendMessageToParent(nRow, nCol, GVN_SELCHANGED);
  }

 protected:
  BOOL RunPeriodDialog(CObList& schedules, Period& period) override {
    EXPECT_EQ(schedules.GetCount(), 1);
    periods.push_back({period.start, period.end, period.dwTypeMask});
    // This overload of AddTail appends the elements of the other list, not the list as one entry.
    period.rows.AddTail(&periodRows);
    return TRUE;
  }
  BOOL SelectVariables(CPtrList& list, DWORD dwTypeMask) override {
    // The variables already switched at the time are not offered as a preset; the dialog sorts out
    // duplicates afterwards.
    EXPECT_TRUE(list.IsEmpty());
    dwVariableMask = dwTypeMask;
    list.AddTail(&chosen);
    return TRUE;
  }
  BOOL SelectFunctions(CPtrList& list) override {
    EXPECT_TRUE(list.IsEmpty());
    list.AddTail(&chosen);
    return TRUE;
  }
};

TEST_F(SchedulerDialogs, CreatedSwitchingPointsReachTheScheduleOnlyOnOk) {
  CFahrplan* pMonday = Child(*m_pSchedule, u"Monday");
  // Cancel runs first on an untouched schedule, so the count of 0 proves that nothing leaked out
  // of the copy. The OK run then starts from the same state.
  for (const INT_PTR nClose : {IDCANCEL, IDOK}) {
    ScriptedTimesDlg dialog(nullptr, m_pSchedule, pMonday);
    CFahrplan* pCopyMonday = Child(*dialog.GetWorkingCopy(), u"Monday");
    dialog.periodRows.AddTail(Line(*pCopyMonday, m_pLamp));
    Script script({[&] {
      EXPECT_EQ(dialog.GetSelectedSchedule(), pCopyMonday);
      // No time cell has the focus yet, and these three buttons act on a focused time.
      for (UINT nId : {IDC_FPM_TIMES_VARIABLES, IDC_FPM_TIMES_FUNCTIONS, IDC_FPM_TIMES_DELETE}) EXPECT_FALSE(Enabled(dialog, nId));
      dialog.OnCreateOnOff();
      Click(dialog, static_cast<UINT>(nClose));
    }});
    EXPECT_EQ(dialog.DoModal(), nClose);
    ASSERT_EQ(dialog.periods.size(), 1u);
    // The bit 4 stands for binary variables; the numeric case below asks for the complement.
    EXPECT_EQ(dialog.periods[0].dwTypeMask, 4u);
    EXPECT_EQ((dialog.periods[0].end - dialog.periods[0].start).GetTotalSeconds(), 1800);
    // The copy has the pair after either button. What differs is whether it reaches the schedule.
    EXPECT_EQ(pCopyMonday->GetTimes()->GetCount(), 2);
    // The sub-schedule takes the copy's times in place.
    EXPECT_EQ(Child(*m_pSchedule, u"Monday"), pMonday);
    EXPECT_EQ(pMonday->GetTimes()->GetCount(), nClose == IDOK ? 2 : 0);
  }
  // The pair: the end names the start and carries the end flag; the lamp goes on and off.
  CFahrplan* pMondayNow = Child(*m_pSchedule, u"Monday");
  POSITION pos = pMondayNow->GetFirstTimePosition();
  const CFPUhrzeit* pStart = pMondayNow->GetNextTime(pos);
  const CFPUhrzeit* pEnd = pMondayNow->GetNextTime(pos);
  ASSERT_NE(pEnd, nullptr);
  // The order of the two times in the list is not taken for granted. The end flag decides which is
  // which.
  if (pStart->PairEnd != 0) std::swap(pStart, pEnd);
  EXPECT_EQ(pEnd->PairEnd, 1);
  EXPECT_EQ(pStart->PartnerGuid, pEnd->Guid);
  EXPECT_EQ(pEnd->PartnerGuid, pStart->Guid);
  CPtrList on, off;
  pMondayNow->GetValuesOfTime(pStart->Guid, on);
  pMondayNow->GetValuesOfTime(pEnd->Guid, off);
  ASSERT_EQ(on.GetCount(), 1);
  ASSERT_EQ(off.GetCount(), 1);
  EXPECT_EQ(static_cast<CFPObjekt*>(on.GetHead())->GetValue(), 1.0);
  EXPECT_EQ(static_cast<CFPObjekt*>(off.GetHead())->GetValue(), 0.0);
}

TEST_F(SchedulerDialogs, ANumericSwitchingPointHasEqualTimesAndAllButBinaryVariables) {
  CFahrplan* pMonday = Child(*m_pSchedule, u"Monday");
  ScriptedTimesDlg dialog(nullptr, m_pSchedule, pMonday);
  CFahrplan* pCopyMonday = Child(*dialog.GetWorkingCopy(), u"Monday");
  CFPZeile* pRow = Line(*pCopyMonday, m_pTemp);
  // The row's default becomes the value of the new switching point, 21.5 below.
  pRow->SetDefaultValue(21.5);
  dialog.periodRows.AddTail(pRow);
  Script script({[&] {
    dialog.OnCreateNumeric();
    Click(dialog, IDOK);
  }});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ASSERT_EQ(dialog.periods.size(), 1u);
  EXPECT_EQ(dialog.periods[0].dwTypeMask, 0xFFFFFFFBu);
  // Equal start and end ask for a single time without a partner, where the on/off case gets a pair
  // half an hour apart.
  EXPECT_EQ(dialog.periods[0].end.GetTime(), dialog.periods[0].start.GetTime());
  CFahrplan* pShown = Child(*m_pSchedule, u"Monday");
  ASSERT_EQ(pShown->GetTimes()->GetCount(), 1);
  const CFPUhrzeit* pTime = static_cast<CFPUhrzeit*>(pShown->GetTimes()->GetHead());
  EXPECT_EQ(pTime->PartnerGuid, GUID_NULL);
  // Compared by time of day, since an absolute switching time does not depend on the date it was
  // created with.
  EXPECT_EQ(pTime->Time.GetDayTime(), dialog.periods[0].start.GetDayTime());
  CPtrList values;
  pShown->GetValuesOfTime(pTime->Guid, values);
  ASSERT_EQ(values.GetCount(), 1);
  EXPECT_EQ(static_cast<CFPObjekt*>(values.GetHead())->GetValue(), 21.5);
}

// Monday's times in the working copy: 06:00 alone with Temp, the pair 18:00-20:00 with Lamp.
class TimesTable : public SchedulerDialogs {
 protected:
  // All of this goes into the original schedule before a dialog exists, because the dialog takes
  // its working copy when it is constructed.
  void SetUp() override {
    SchedulerDialogs::SetUp();
    CFahrplan* pMonday = Child(*m_pSchedule, u"Monday");
    CFPUhrzeit* pMorning = AddTime(*pMonday, 6 * 3600);
    AddValue(*pMonday, *pMorning, m_pTemp, 20.0);
    CFPObjekt* pFunctionValue = pMonday->CreateValue(pMorning);
    // A function value without a variable, which gives the 06:00 block its second row.
    pFunctionValue->SetTyp(CFPObjekt::kFunction);
    CFPUhrzeit* pOn = AddTime(*pMonday, 18 * 3600);
    CFPUhrzeit* pOff = AddTime(*pMonday, 20 * 3600);
    // A pair needs both references and the end flag. The table then shows the two times side by
    // side in one block.
    pOn->PartnerGuid = pOff->Guid;
    pOff->PartnerGuid = pOn->Guid;
    pOff->PairEnd = 1;
    AddValue(*pMonday, *pOn, m_pLamp, 1.0);
    AddValue(*pMonday, *pOff, m_pLamp, 0.0);
  }
  // The dialog on Monday; the step sees the dialog, its Monday and the table.
  INT_PTR Run(const std::function<void(ScriptedTimesDlg&, CFahrplan&, CDizLScheduleTable&)>& step, INT_PTR nClose = IDOK) {
    ScriptedTimesDlg dialog(nullptr, m_pSchedule, Child(*m_pSchedule, u"Monday"));
    Script script({[&] {
      // The step gets the objects of the working copy. Pointers taken from the original schedule
      // would not show the edits made in the dialog.
      step(dialog, *dialog.GetSelectedSchedule(), *dialog.GetTable());
      Click(dialog, static_cast<UINT>(nClose));
    }});
    return dialog.DoModal();
  }
  static CFPUhrzeit* TimeAt(const CFahrplan& fahrplan, LONGLONG dayTime) {
    // Finds by the present time of day, so a time has to be fetched before an edit moves it.
    return fahrplan.GetTimes()->FindByTime(CLTime(dayTime, -1));
  }
};

TEST_F(TimesTable, BlocksShowTimeCellsOnlyInTheirFirstRowAndADashForFunctions) {
  Run([&](ScriptedTimesDlg&, CFahrplan& monday, CDizLScheduleTable& table) {
    // A block has a row for each value: 1 for the heading, 2 for 06:00 and 1 for the pair, whose
    // start and end values share a row.
    ASSERT_EQ(table.GetRowCount(), 4);  // heading, 06:00 with two values, 18:00 with one
    ASSERT_EQ(table.GetColumnCount(), 9);
    const std::vector<CString> headings = {u"Starting time", u"Active", u"Links", u"Action",
                                           u"Ending time",   u"Active", u"Links", u"Action"};
    for (int nCol = 1; nCol <= 8; ++nCol) EXPECT_EQ(table.GetItemText(0, nCol), headings[nCol - 1]) << nCol;
    const CFPUhrzeit* pMorning = TimeAt(monday, 6 * 3600);
    const CFPUhrzeit* pOn = TimeAt(monday, 18 * 3600);
    const struct {
      int nRow, nCol;
      // Row 1 has no time in column 5 because 06:00 has no end, and row 2 has none in column 1
      // because the time stands in the first row of its block. Both are read-only.
      const CFPUhrzeit* pTime;  // a time cell of it, or none
      bool bReadOnly;
    } cells[] = {{1, 1, pMorning, false}, {1, 5, nullptr, true}, {2, 1, nullptr, true},  {2, 5, nullptr, true},
                 {3, 1, pOn, false},      {3, 5, TimeAt(monday, 20 * 3600), false}, {1, 3, nullptr, true}};
    for (const auto& cell : cells) {
      SCOPED_TRACE(testing::Message() << cell.nRow << "," << cell.nCol);
      EXPECT_EQ(table.GetCellTime(cell.nRow, cell.nCol), cell.pTime);
      EXPECT_EQ((table.GetItemState(cell.nRow, cell.nCol) & GVIS_READONLY) != 0, cell.bReadOnly);
    }
    // The values of 06:00 in the order of the value map; the function shows "-", read-only.
    int nFunctionRow = table.GetItemText(1, 4) == u"-" ? 1 : 2;
    EXPECT_EQ(table.GetItemText(nFunctionRow, 4), CString(u"-"));
    EXPECT_NE(table.GetItemState(nFunctionRow, 4) & GVIS_READONLY, 0u);
    // 3 minus the function's row gives the other of rows 1 and 2. The value 20 shows as 20 * 10 +
    // 1 with one decimal.
    EXPECT_EQ(table.GetItemText(3 - nFunctionRow, 4), CString(u"201.0"));  // 20 in the secondary unit
    EXPECT_NE(dynamic_cast<CGridCellCheck*>(table.GetCell(3, 2)), nullptr);
    EXPECT_NE(dynamic_cast<CGridCellCheck*>(table.GetCell(3, 6)), nullptr);
  });
}

TEST_F(TimesTable, EditsGoIntoTheScheduleAndAnEndBeforeItsStartAsksForTheNextDay) {
  Run([&](ScriptedTimesDlg&, CFahrplan& monday, CDizLScheduleTable& table) {
    // Fetched before the edit: afterwards a search for 06:00 would find nothing.
    CFPUhrzeit* pMorning = TimeAt(monday, 6 * 3600);
    ASSERT_TRUE(table.OnEndEditCell(1, 1, u"06:30:00"));
    EXPECT_EQ(pMorning->Time.GetDayTime(), 6 * 3600 + 1800);
    // The value back from the secondary unit.
    const int nTempRow = table.GetItemText(1, 4) == u"-" ? 2 : 1;
    // The entered 301 is in the secondary unit and is stored as (301 - 1) / 10 = 30.
    ASSERT_TRUE(table.OnEndEditCell(nTempRow, 4, u"301"));
    auto* pTempValue = reinterpret_cast<CFPObjekt*>(table.GetItemData(nTempRow, 4));
    EXPECT_DOUBLE_EQ(pTempValue->GetValue(), 30.0);
    // The end within the day.
    CFPUhrzeit* pOff = TimeAt(monday, 20 * 3600);
    ASSERT_TRUE(table.OnEndEditCell(3, 5, u"21:00:00"));
    EXPECT_EQ(pOff->Time.GetDayTime(), 21 * 3600);
    // Before its start: "No" keeps the stored end, and the cell shows it again.
    msgbox_test::Operator no(u"Switching off time is on the next day. Do you want to continue?", nullptr,
                             msgbox_test::ClickButton(IDNO));
    // 02:00 lies before the start at 18:00, so the message box opens inside this call. The
    // operator that answers it has to exist beforehand.
    table.OnEndEditCell(3, 5, u"02:00:00");
    EXPECT_TRUE(no.found());
    EXPECT_EQ(pOff->Time.GetDayTime(), 21 * 3600);
    // The cell is fetched anew and must show hour 21, not the refused 2.
    auto* pEndCell = dynamic_cast<CGridCellDateTime*>(table.GetCell(3, 5));
    ASSERT_NE(pEndCell, nullptr);
    EXPECT_EQ(pEndCell->GetTime()->GetHour(), 21);
    EXPECT_EQ(monday.FindTimeByGuid(pOff->Guid), pOff);
  });
}

TEST_F(TimesTable, YesMovesTheEndWithItsNewTimeIntoTheNextDaysSchedule) {
  CFahrplan* pTuesday = Child(*m_pSchedule, u"Tuesday");
  // Tuesday stands for the day after today, a holiday or not.
  const CLTime tomorrow = CLTime::GetCurrentTime() + CTimeSpan(1, 0, 0, 0);
  // GetDayOfWeek counts from 1 for Sunday and the array from 0, hence the minus one.
  pTuesday->WeekdayDefaults[tomorrow.GetDayOfWeek() - 1] = TRUE;
  pTuesday->HolidayDefault = TRUE;
  Run([&](ScriptedTimesDlg& dialog, CFahrplan& monday, CDizLScheduleTable& table) {
    CFPUhrzeit* pOff = TimeAt(monday, 20 * 3600);
    msgbox_test::Operator yes(u"Switching off time is on the next day. Do you want to continue?", nullptr,
                              msgbox_test::ClickButton(IDYES));
    table.OnEndEditCell(3, 5, u"02:00:00");
    EXPECT_TRUE(yes.found());
    CFahrplan* pNext = Child(*dialog.GetWorkingCopy(), u"Tuesday");
    // The same object changes schedules. Its GUID and with it the link to its partner survive the
    // move.
    EXPECT_EQ(pNext->FindTimeByGuid(pOff->Guid), pOff);
    EXPECT_EQ(monday.FindTimeByGuid(pOff->Guid), nullptr);
    // Stored as the time of day in the new schedule, 7200, without the 24 hours on top.
    EXPECT_EQ(pOff->Time.GetDayTime(), 2 * 3600);
  });
}

TEST_F(TimesTable, AnUnknownPreselectionShowsTheFirstEntryAndTheArrowsMoveTheFocusBelowTheHeading) {
  // Not among the sub-schedules of the one shown, so the preselection finds no match.
  CFahrplan stranger(&m_projekt, u"G.Lamp");
  stranger.SetName(u"Sunday", FALSE);
  ScriptedTimesDlg dialog(nullptr, m_pSchedule, &stranger);
  std::vector<int> rows;
  Script script({[&] {
    // Sorted by text: "Monday", "Special - 1.2", "Tuesday".
    EXPECT_EQ(TextOf(Item(dialog, IDC_FPM_TIMES_SCHEDULE)), CString(u"Monday"));
    CDizLScheduleTable& table = *dialog.GetTable();
    for (UINT nButton : {IDC_FPM_TIMES_DOWN, IDC_FPM_TIMES_DOWN, IDC_FPM_TIMES_UP, IDC_FPM_TIMES_UP,
                         IDC_FPM_TIMES_UP, IDC_FPM_TIMES_UP}) {
      Click(dialog, nButton);
      rows.push_back(table.GetFocusCell().row);
      // The focus and the visible selection have to move together.
      EXPECT_TRUE(table.IsCellSelected(table.GetFocusCell().row, table.GetFocusCell().col));
    }
    Click(dialog, IDCANCEL);
  }});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // Two clicks down stop at the last row, 3. Four clicks up give 2 and 1, and then stay at 1,
  // because row 0 is the heading.
  EXPECT_EQ(rows, (std::vector<int>{3, 3, 2, 1, 1, 1}));
}

TEST_F(TimesTable, TheTimeButtonsFollowTheFocusedCell) {
  Run([&](ScriptedTimesDlg& dialog, CFahrplan&, CDizLScheduleTable&) {
    const struct {
      int nRow, nCol;
      // The variables button needs a start or single time. The end of a pair at 3,5 still allows
      // functions and deleting, while cells without a time allow nothing.
      bool bVariables, bOthers;
    } cases[] = {{1, 1, true, true}, {1, 3, false, false}, {3, 5, false, true}, {2, 1, false, false}, {3, 1, true, true}};
    for (const auto& fall : cases) {
      SCOPED_TRACE(testing::Message() << fall.nRow << "," << fall.nCol);
      dialog.FocusCell(fall.nRow, fall.nCol);
      EXPECT_EQ(Enabled(dialog, IDC_FPM_TIMES_VARIABLES), fall.bVariables);
      EXPECT_EQ(Enabled(dialog, IDC_FPM_TIMES_FUNCTIONS), fall.bOthers);
      EXPECT_EQ(Enabled(dialog, IDC_FPM_TIMES_DELETE), fall.bOthers);
    }
  });
}

TEST_F(TimesTable, VariablesAreAddedToTheFocusedTimeOnceWithTheMaskOfItsKind) {
  const struct {
    int nRow, nCol;
    // A pair takes binary variables, the single bit 4, at its start and at its end. A single time
    // takes everything except the bits 4 and 0x40.
    DWORD dwMask;
  } cases[] = {{1, 1, 0xFFFFFFBB}, {3, 1, 4}, {3, 5, 4}};
  for (const auto& fall : cases) {
    SCOPED_TRACE(testing::Message() << fall.nRow << "," << fall.nCol);
    // Each case ends with Cancel, so the next one finds the schedule as it was. The handler is
    // called directly and therefore also runs at 3,5, where its button is disabled.
    Run(
        [&](ScriptedTimesDlg& dialog, CFahrplan&, CDizLScheduleTable& table) {
          dialog.FocusCell(fall.nRow, fall.nCol);
          dialog.chosen.AddTail(m_pLamp);
          dialog.chosen.AddTail(m_pTemp);
          dialog.OnVariables();
          EXPECT_EQ(dialog.dwVariableMask, fall.dwMask);
          (void)table;
        },
        IDCANCEL);
  }
  // Lamp and Temp chosen for 06:00, where Temp is switched already: Lamp joins, Temp stays one.
  Run([&](ScriptedTimesDlg& dialog, CFahrplan& monday, CDizLScheduleTable& table) {
    CFPUhrzeit* pMorning = TimeAt(monday, 6 * 3600);
    CFPUhrzeit* pOn = TimeAt(monday, 18 * 3600);
    dialog.FocusCell(1, 1);
    dialog.chosen.AddTail(m_pLamp);
    dialog.chosen.AddTail(m_pTemp);
    dialog.OnVariables();
    std::vector<CVariableBase*> morning = SwitchedAt(monday, *pMorning);
    EXPECT_EQ(std::count(morning.begin(), morning.end(), m_pTemp), 1);
    EXPECT_EQ(std::count(morning.begin(), morning.end(), m_pLamp), 1);
    // The added lamp gives the 06:00 block a third row, and the pair moves down from row 3 to row
    // 4.
    EXPECT_EQ(table.GetRowCount(), 5);
    // Lamp again at the pair's start: nothing new, nothing removed.
    dialog.FocusCell(table.GetRowCount() - 1, 1);
    ASSERT_EQ(table.GetCellTime(table.GetRowCount() - 1, 1), pOn);
    // The list still holds the two variables of the first round and would add Temp to the pair.
    dialog.chosen.RemoveAll();
    dialog.chosen.AddTail(m_pLamp);
    dialog.OnVariables();
    EXPECT_EQ(SwitchedAt(monday, *pOn), (std::vector<CVariableBase*>{m_pLamp}));
    EXPECT_EQ(SwitchedAt(monday, *TimeAt(monday, 20 * 3600)), (std::vector<CVariableBase*>{m_pLamp}));
  });
}

TEST_F(TimesTable, ANewBinaryVariableAtAPairsStartIsOnThereAndOffAtItsEnd) {
  CVariableRT* pFan = Variable(3, QV_TYPE_BOOL, u"Fan");
  Run([&](ScriptedTimesDlg& dialog, CFahrplan& monday, CDizLScheduleTable&) {
    // The start of the pair is focused, but the variable has to get a value at both ends, or it
    // would be switched on and never off by this pair.
    dialog.FocusCell(3, 1);
    dialog.chosen.AddTail(pFan);
    dialog.OnVariables();
    const struct {
      LONGLONG dayTime;
      double dFan;
    } cases[] = {{18 * 3600, 1.0}, {20 * 3600, 0.0}};
    for (const auto& fall : cases) {
      CPtrList values;
      monday.GetValuesOfTime(TimeAt(monday, fall.dayTime)->Guid, values);
      int nFan = 0;
      for (POSITION pos = values.GetHeadPosition(); pos != nullptr;) {
        const auto* pValue = static_cast<CFPObjekt*>(values.GetNext(pos));
        // The lamp is switched at the same times and does not count here.
        if (pValue->GetVariable() != pFan) continue;
        ++nFan;
        EXPECT_EQ(pValue->GetValue(), fall.dFan);
      }
      EXPECT_EQ(nFan, 1) << fall.dayTime;
    }
  });
}

TEST_F(TimesTable, FunctionsAreAddedToTheFocusedTimeOnce) {
  Run([&](ScriptedTimesDlg& dialog, CFahrplan& monday, CDizLScheduleTable&) {
    CFPUhrzeit* pOn = TimeAt(monday, 18 * 3600);
    for (int n = 0; n < 2; ++n) {
      // Both rounds set the focus and the choice afresh, so the second makes exactly the same
      // request as the first.
      dialog.FocusCell(3, 1);
      dialog.chosen.RemoveAll();
      dialog.chosen.AddTail(m_functions.GetFkt(5));
      dialog.OnFunctions();
    }
    CPtrList values;
    monday.GetValuesOfTime(pOn->Guid, values);
    int nFunctions = 0;
    for (POSITION pos = values.GetHeadPosition(); pos != nullptr;)
      nFunctions += static_cast<CFPObjekt*>(values.GetNext(pos))->GetFunktion() == m_functions.GetFkt(5) ? 1 : 0;
    EXPECT_EQ(nFunctions, 1);
    EXPECT_EQ(monday.GetLines()->FindFunctionLine(5)->StartSelector, 1);
  });
}

TEST_F(TimesTable, DeleteTakesTheFocusedTimeAndCancelLeavesTheSchedule) {
  const INT_PTR nResult = Run(
      [&](ScriptedTimesDlg& dialog, CFahrplan& monday, CDizLScheduleTable& table) {
        dialog.FocusCell(1, 1);
        Click(dialog, IDC_FPM_TIMES_DELETE);
        EXPECT_EQ(TimeAt(monday, 6 * 3600), nullptr);
        // The whole block of two rows goes with its time, leaving the heading and the pair.
        EXPECT_EQ(table.GetRowCount(), 2);
        EXPECT_FALSE(Enabled(dialog, IDC_FPM_TIMES_DELETE));
      },
      IDCANCEL);
  EXPECT_EQ(nResult, IDCANCEL);
  // Looked up in the original, which the cancelled dialog did not touch.
  EXPECT_NE(TimeAt(*Child(*m_pSchedule, u"Monday"), 6 * 3600), nullptr);
}

// --- The scheduler screen's week table ---

// The week table whose period dialog hands back the rows the test gives.
class ScriptedLightTable : public CDizLightTable {
 public:
  // Stands in for the choice a user would make in the period dialog.
  CPtrList periodRows;
  std::vector<DWORD> masks;
  CLTime start;
  CLTime end;

 protected:
  BOOL RunPeriodDialog(CObList&, CFpmPeriod& period) override {
    masks.push_back(period.dwTypeMask);
    start = period.start;
    end = period.end;
    period.rows.AddTail(&periodRows);
    return TRUE;
  }
};

// The week table on a frame, showing "Lamp" of the group "Diz_Light" with Monday (a weekday
// default, on 07:00 to 19:00) and a special-date schedule.
class ScreenDialogs : public SchedulerDialogs {
 protected:
  void SetUp() override {
    SchedulerDialogs::SetUp();
    ASSERT_TRUE(m_frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    // The table is a child window, so the frame has to be there first.
    ASSERT_TRUE(m_table.Create(CRect(0, 0, 790, 580), &m_frame, 101));
    auto* pLight = new CTechGroup(&m_projekt);
    pLight->SetName(CDizLightRoot::kGroupName);
    ASSERT_TRUE(m_storage.AddTechGroup(pLight));
    m_pWeek = new CFahrplan(&m_projekt, CDizLightRoot::kGroupName);
    m_pWeek->SetName(u"Lamp", FALSE);
    ASSERT_TRUE(pLight->AddFahrplan(m_pWeek, CString()));
    for (const char16_t* pszDay : {u"Monday", u"24_12_2026"}) {
      auto* pDay = new CFahrplan(&m_projekt, CString(CDizLightRoot::kGroupName) + u".Lamp");
      pDay->SetName(pszDay, FALSE);
      ASSERT_TRUE(m_pWeek->AddSubSchedule(pDay));
    }
    m_pMonday = m_pWeek->FindSubSchedule(u"Monday", TRUE);
    // Index 1 is Monday, as the array starts with Sunday.
    m_pMonday->WeekdayDefaults[1] = TRUE;
    CFPUhrzeit* pOn = AddTime(*m_pMonday, 7 * 3600);
    CFPUhrzeit* pOff = AddTime(*m_pMonday, 19 * 3600);
    pOn->PartnerGuid = pOff->Guid;
    pOff->PartnerGuid = pOn->Guid;
    pOff->PairEnd = 1;
    AddValue(*m_pMonday, *pOn, m_pLamp, 1.0);
    AddValue(*m_pMonday, *pOff, m_pLamp, 0.0);
    // Comes last, so that the table is shown with the times and values already in place.
    ASSERT_TRUE(m_table.ShowSchedule(m_pWeek, kFpmItemSchedule, 1));
  }
  void TearDown() override {
    // The child window goes before its parent, and both go before the project data that the table
    // shows.
    m_table.DestroyWindow();
    m_frame.DestroyWindow();
    SchedulerDialogs::TearDown();
  }
  // A script step that waits, a tick at a time, for the dialog that shows the text and then
  // acts on it; after ten seconds without it every dialog is closed.
  static std::function<void()> OnDialogWith(Script& script, const char16_t* pszText, std::function<void(CWnd&)> act) {
    // The script is captured by reference, so it has to outlive the step. The counter lives in the
    // lambda, which is why it is mutable.
    return [&script, pszText, act, nTicks = 0]() mutable {
      CWnd* pDialog = CWnd::FromHandlePermanent(msgbox_test::VisibleDialogWith(pszText));
      if (pDialog != nullptr) return act(*pDialog);
      if (++nTicks < 2000) {
        // Setting the script one step back makes the same step run again on the next tick.
        --script.next;
        return;
      }
      ADD_FAILURE() << "no dialog";
      // Without this the modal loop would go on for good; closing the dialogs turns a missing one
      // into a failed test.
      msgbox_test::CloseEveryDialog();
    };
  }

  CWnd m_frame;
  ScriptedLightTable m_table;
  CFahrplan* m_pWeek = nullptr;
  CFahrplan* m_pMonday = nullptr;
};

TEST_F(ScreenDialogs, TheDaysPropertiesOpenItsTimesAndOkTakesTheirChangesIntoTheTable) {
  // A column covers a quarter hour and the first begins at midnight: 07:00 is 25200 / 900 + 1 =
  // 29.
  m_table.Selection().Set(1, 29, 1, 29);
  ASSERT_EQ(m_table.GetRowSchedule(1), m_pMonday);
  CString strShown;
  Script script({}, true);
  // The step needs a reference to its own script, so the script is created empty and filled
  // afterwards.
  script.steps.push_back(OnDialogWith(script, u"Defined times:", [&](CWnd& dialog) {
    auto* pDialog = dynamic_cast<CZeitenDlg*>(&dialog);
    ASSERT_NE(pDialog, nullptr);
    strShown = TextOf(Item(*pDialog, IDC_FPM_TIMES_SCHEDULE));
    pDialog->GetTable()->SetFocusCell(1, 1);
    Click(*pDialog, IDC_FPM_TIMES_DELETE);
    Click(*pDialog, IDOK);
  }));
  // Returns when the dialog has been closed, by which time the step has run and strShown is set.
  m_table.SendMessage(WM_COMMAND, CDizLightTable::kCmdDayProperties);
  EXPECT_EQ(strShown, CString(u"Monday"));
  // The 07:00 start went; its end is left alone.
  EXPECT_EQ(m_pMonday->GetTimes()->GetCount(), 1);
  EXPECT_EQ(dynamic_cast<CGridCellDiz*>(m_table.GetCell(1, 29))->GetCellSwitchingTime(),
            static_cast<CFPUhrzeit*>(nullptr));
  EXPECT_TRUE(m_storage.m_bModified);
}

TEST_F(ScreenDialogs, DeletingSchedulesRemovesThePickedSpecialDatesAndKeepsTheWeekdays) {
  Script script({}, true);
  script.steps.push_back(OnDialogWith(script, u"Existing objects:", [&](CWnd& dialog) {
    EXPECT_EQ(Entries(dialog, IDC_FPM_SEL_EXISTING), (std::vector<CString>{u"24.12.2026", u"Monday"}));
    SelectEntry(dialog, IDC_FPM_SEL_EXISTING, 0);
    // Monday is picked as well, to show that deleting passes over a weekday schedule even when the
    // user selects it.
    SelectEntry(dialog, IDC_FPM_SEL_EXISTING, 1);
    Click(dialog, IDOK);
  }));
  m_table.SendMessage(WM_COMMAND, CDizLightTable::kCmdDeleteSchedule);
  EXPECT_EQ(m_pWeek->GetSubScheduleCount(), 1);
  EXPECT_EQ(m_pWeek->FindSubSchedule(u"Monday", TRUE), m_pMonday);
  // The heading and Monday are left, so the row of the deleted date is gone from the table too.
  EXPECT_EQ(m_table.GetRowCount(), 2);
  EXPECT_TRUE(m_storage.m_bModified);
}

TEST_F(ScreenDialogs, OnOffOffersTheSelectedRowsSubSchedulesAndCancelCreatesNothing) {
  // Rows 1 and 2 are Monday and the special date, and columns 33 to 40 begin at 08:00 to 09:45,
  // away from the times that exist.
  m_table.Selection().Set(1, 33, 2, 40);
  ASSERT_TRUE(m_table.IsCommandEnabled(CDizLightTable::kCmdOnOffPoint));
  std::vector<CString> offered;
  Script script({}, true);
  script.steps.push_back(OnDialogWith(script, u"Existing objects:", [&](CWnd& dialog) {
    // The schedules of the selected rows are already in the lower list, so OK alone would confirm
    // them.
    offered = Entries(dialog, IDC_FPM_SEL_CHOSEN);
    Click(dialog, IDCANCEL);
  }));
  EXPECT_FALSE(m_table.CreatePoints(TRUE));
  EXPECT_EQ(offered, (std::vector<CString>{u"24.12.2026", u"Monday"}));
  EXPECT_EQ(m_pMonday->GetTimes()->GetCount(), 2);
  EXPECT_EQ(m_pWeek->FindSubSchedule(u"24_12_2026", TRUE)->GetTimes()->GetCount(), 0);
}

TEST_F(ScreenDialogs, SwitchingPointsGoToEveryConfirmedSubScheduleAtTheSelectedColumnsTimes) {
  CFahrplan* pSpecial = m_pWeek->FindSubSchedule(u"24_12_2026", TRUE);
  m_table.periodRows.AddTail(Line(*m_pWeek, m_pLamp));
  const struct {
    UINT nCommand;
    DWORD dwMask;
    LONGLONG start, end;
    // The count runs on from case to case: the pair makes 2 and the single numeric time makes 3.
    int nTimes;  // of the special schedule afterwards
  } cases[] = {{CDizLightTable::kCmdOnOffPoint, 4, 21 * 3600, 21 * 3600 + 7 * 900, 2},
               {CDizLightTable::kCmdNumericPoint, 0xFFFFFFBB, 22 * 3600, 22 * 3600, 3}};
  for (const auto& fall : cases) {
    SCOPED_TRACE(fall.nCommand);
    const int nStartColumn = static_cast<int>(fall.start / 900) + 1;
    // Eight columns are selected. The on/off pair ends where the last of them begins, 7 * 900
    // seconds after its start, so 21:00 gives 22:45. The numeric point takes the first column and
    // ignores the rest.
    m_table.Selection().Set(2, nStartColumn, 2, nStartColumn + 7);
    Script script({}, true);
    script.steps.push_back(OnDialogWith(script, u"Existing objects:", [&](CWnd& dialog) {
      EXPECT_EQ(Entries(dialog, IDC_FPM_SEL_CHOSEN), (std::vector<CString>{u"24.12.2026"}));
      Click(dialog, IDOK);
    }));
    m_table.SendMessage(WM_COMMAND, fall.nCommand);
    EXPECT_EQ(m_table.masks.back(), fall.dwMask);
    EXPECT_EQ(m_table.start.GetDayTime(), fall.start);
    EXPECT_EQ(m_table.end.GetDayTime(), fall.end);
    EXPECT_EQ(pSpecial->GetTimes()->GetCount(), fall.nTimes);
    // Monday was neither selected nor confirmed and keeps its own pair.
    EXPECT_EQ(m_pMonday->GetTimes()->GetCount(), 2);
    EXPECT_EQ(dynamic_cast<CGridCellDiz*>(m_table.GetCell(2, nStartColumn))->GetCellSchedule(), pSpecial);
  }
  EXPECT_TRUE(m_storage.m_bModified);
}

TEST_F(SchedulerDialogs, SwitchingPointsAtATakenTimeOfDayAreRefusedWhole) {
  CFahrplan* pMonday = Child(*m_pSchedule, u"Monday");
  AddTime(*pMonday, 8 * 3600);
  CPtrList rows;
  rows.AddTail(Line(*pMonday, m_pLamp));
  const struct {
    LONGLONG start, end;
    BOOL bCreated;
    // With 08:00 taken, 07:00 to 08:00 is refused because of its end, and the free 07:00 is not
    // created either. The pair at 10:00 then brings the count to 3 and the single time at 12:00 to
    // 4.
    int nTimes;
  } cases[] = {{8 * 3600, 9 * 3600, FALSE, 1}, {7 * 3600, 8 * 3600, FALSE, 1}, {10 * 3600, 11 * 3600, TRUE, 3},
               {12 * 3600, 12 * 3600, TRUE, 4}};
  for (const auto& fall : cases) {
    SCOPED_TRACE(fall.start);
    // The times carry a date while the existing one is a plain time of day, so a clash has to be
    // found by time of day.
    EXPECT_EQ(pMonday->CreateSwitchingPoints(CLTime(2027, 1, 4, 0, 0, 0) + CTimeSpan(fall.start),
                                             CLTime(2027, 1, 4, 0, 0, 0) + CTimeSpan(fall.end), rows),
              fall.bCreated);
    EXPECT_EQ(pMonday->GetTimes()->GetCount(), fall.nTimes);
  }
  CPtrList none;
  // Both times are free here; the call fails because there is no row to switch.
  EXPECT_FALSE(pMonday->CreateSwitchingPoints(CLTime(13 * 3600, -1), CLTime(14 * 3600, -1), none));
}

}  // namespace
