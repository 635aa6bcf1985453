/*
 * Lets the operator edit the switching times of a schedule's sub-schedules in a grid. The dialog
 * works on its own copy of the schedule: the combo box picks a sub-schedule of that copy, and the
 * table shows each start time with its values beside the partner end time and its values. Cells
 * carry pointers to the row views and value objects, so an edit goes straight into the copy, and
 * the table must be rebuilt after times or values are added or removed. Only OK writes the copy
 * back to the real schedule; otherwise the edits vanish with it.
 */
#include "vynor/Fahrplan/ZeitenDlg.h"

#include <algorithm>
#include <mutex>

#include "FpmDialogHelpers.h"
#include "FpmLog.h"
#include "platform/ui.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_Variant.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FahrplanTexts.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/FPObjekt.h"
#include "vynor/Fahrplan/FPUhrzeit.h"
#include "vynor/Fahrplan/FPZeile.h"
#include "vynor/Fahrplan/ZeitenTexts.h"
#include "vynor/Fahrplan/Zeitraum.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Variablen/FktAuswahlDlg.h"
#include "vynor/Variablen/VarAuswahlDlg.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktBase.h"

IMPLEMENT_DYNCREATE(CDizLScheduleTable, CGridCtrl)

namespace {

constexpr DWORD kTableStyle = 0x50810000;
constexpr DWORD kOnOffMask = CSchaltpunktListeDlg::kBinaryTypes;
constexpr DWORD kNumericMask = CSchaltpunktListeDlg::kNumericTypes;
constexpr DWORD kNotBinaryMask = CSchaltpunktListeDlg::kNumberTypes;
// Seconds from the proposed start to the proposed end of an on/off period, half an hour.
constexpr LONGLONG kOnOffLength = 1800;
constexpr BYTE kBitDataType = 8;

// Puts a time of day on today's date, because the cell needs a full CTime. Expects 0 to 86399;
// 52330, for example, gives 14:32:10.
CTime TodayAt(LONGLONG seconds) {
  const CTime now = CTime::GetCurrentTime();
  const int nSeconds = static_cast<int>(seconds);
  return CTime(now.GetYear(), now.GetMonth(), now.GetDay(), nSeconds / 3600, nSeconds / 60 % 60, nSeconds % 60);
}

// Reverse of TodayAt: the date is dropped, and 14:32:10 gives 50400 + 1920 + 10 = 52330.
LONGLONG SecondsOfDay(const CTime& time) {
  return static_cast<LONGLONG>(time.GetHour()) * 3600 + time.GetMinute() * 60 + time.GetSecond();
}

CString Heading(CProjekt* pProjekt, UINT nId) {
  CString strText;
  strText.LoadString(nId);
  if (pProjekt != nullptr) return pProjekt->Translate(strText);
  // Without a project there is no translation, so a leading "@" is cut off and the rest is shown.
  return strText.Left(1) == u"@" ? strText.Mid(1) : strText;
}

bool IsBit(const CVariableBase* pVariable) {
  return pVariable != nullptr && pVariable->GetDataTyp() != nullptr &&
         pVariable->GetDataTyp()->GetDataType() == kBitDataType;
}

// The schedule's parent times, as a schedule attaches to them.
CFPUhrzeitListe* ParentTimesOf(const CFahrplan& fahrplan) {
  // Only a parent name with a dot in it is looked up as a schedule; in other cases there are no
  // parent times and the result is null.
  const CFahrplan* pParent = fahrplan.GetParentName().Find(u'.') >= 0 ? fahrplan.GetParentSchedule(1) : nullptr;
  return pParent != nullptr ? pParent->GetRuntimeTimes() : nullptr;
}

}  // namespace

// --- CDizLScheduleTable ---

BEGIN_MESSAGE_MAP(CDizLScheduleTable, CGridCtrl)
  ON_WM_CREATE()
  ON_NOTIFY_REFLECT(GVN_SELCHANGING, OnSelChanging)
  ON_NOTIFY_REFLECT(GVN_BEGINLABELEDIT, OnBeginLabelEdit)
  ON_NOTIFY_REFLECT(GVN_ENDLABELEDIT, OnEndLabelEdit)
END_MESSAGE_MAP()

CDizLScheduleTable::CDizLScheduleTable() = default;

CDizLScheduleTable::~CDizLScheduleTable() {
  // The cells hold pointers to the views in m_rows, so they go before the views are deleted.
  DeleteAllItems();
  m_rows.DeleteAll();
}

int CDizLScheduleTable::OnCreate(LPCREATESTRUCT pCreate) {
  if (CGridCtrl::OnCreate(pCreate) == -1) return -1;
  EnableTitleTips(TRUE);
  EnableSelection(TRUE);
  EnableHiddenColUnhide(TRUE);
  EnableHiddenRowUnhide(TRUE);
  SetFixedColumnSelection(FALSE);
  SetFixedRowSelection(TRUE);
  SetEditable(TRUE);
  SetRowResize(TRUE);
  SetColumnResize(TRUE);
  // The values of one time fill several rows and the time stands only in the first, so sorting by
  // a column would tear these blocks apart.
  SetHeaderSort(FALSE);
  SetListMode(FALSE);
  SetSingleRowSelection(FALSE);
  SetSingleColSelection(TRUE);
  SetTrackFocusCell(FALSE);
  SetFrameFocusCell(FALSE);
  SetGridLines(GVL_BOTH);
  if (CFont* pFont = GetFont()) {
    LOGFONT font{};
    pFont->GetLogFont(&font);
    // The change is made in a copy of the font description, so just the default cell of the fixed
    // column turns italic. AutoSize follows because the new font alters the text widths.
    font.lfItalic = TRUE;
    GetDefaultCell(FALSE, TRUE)->SetFont(&font);
    Invalidate();
    AutoSize(GVS_HEADER);
  }
  return 0;
}

int CDizLScheduleTable::ShowSchedule(CFahrplan* pFahrplan) {
  // The cells are cleared first, since they point to views that Rebuild is about to replace. With
  // a null schedule the grid simply stays empty.
  DeleteAllItems();
  if (pFahrplan == nullptr) return 0;
  m_pFahrplan = pFahrplan;
  Rebuild();
  return 0;
}

CFPUhrzeit* CDizLScheduleTable::GetCellTime(int nRow, int nCol) const {
  // Only date-time cells carry a CFPUhrzeitView; value cells carry a CFPObjekt. The cell type must
  // therefore be tested before the cast, and a value cell gives null.
  if (dynamic_cast<const CGridCellDateTime*>(GetCell(nRow, nCol)) == nullptr) return nullptr;
  auto* pRow = reinterpret_cast<CFPUhrzeitView*>(GetItemData(nRow, nCol));
  return pRow != nullptr ? pRow->GetTime() : nullptr;
}

CFPUhrzeitView* CDizLScheduleTable::FindRow(const GUID& timeGuid) const {
  // A null GUID stands for a time without a partner and must not match any row.
  if (timeGuid == GUID_NULL) return nullptr;
  for (POSITION pos = m_rows.GetHeadPosition(); pos != nullptr;) {
    auto* pRow = static_cast<CFPUhrzeitView*>(m_rows.GetNext(pos));
    if (pRow->GetTime() != nullptr && pRow->GetTime()->Guid == timeGuid) return pRow;
  }
  return nullptr;
}

// pRow and its time must not be null. The view is stored in the cell so that GetCellTime and
// OnEndLabelEdit can get back to the time.
void CDizLScheduleTable::SetTimeCell(int nRow, int nCol, CFPUhrzeitView* pRow) {
  if (!SetCellType(nRow, nCol, RUNTIME_CLASS(CGridCellDateTime))) return;
  auto* pCell = static_cast<CGridCellDateTime*>(GetCell(nRow, nCol));
  pCell->Init(DTS_TIMEFORMAT);
  pCell->SetTime(TodayAt(pRow->GetTime()->Time.GetDayTime()));
  pCell->SetData(reinterpret_cast<LPARAM>(pRow));
}

void CDizLScheduleTable::SetReadOnly(int nRow, int nCol) {
  // Adds the flag to the state the cell already has, so its other state bits are kept.
  if (GetCell(nRow, nCol) != nullptr) SetItemState(nRow, nCol, GetItemState(nRow, nCol) | GVIS_READONLY);
}

void CDizLScheduleTable::SetReadOnlyText(int nRow, int nCol, LPCTSTR pszText, CObject* pData) {
  if (!SetCellType(nRow, nCol, RUNTIME_CLASS(CGridCell))) return;
  SetItemText(nRow, nCol, pszText);
  SetItemData(nRow, nCol, reinterpret_cast<LPARAM>(pData));
  SetReadOnly(nRow, nCol);
}

// Writes one row per value into three columns from nColumn on: check box, name and action. nRow is
// moved along and ends behind the last row used; three values from row 1 leave it at 4.
void CDizLScheduleTable::FillValues(const CFPUhrzeitView& row, int nColumn, int nFirstRow, int& nRow) {
  for (POSITION pos = row.GetHeadPosition(); pos != nullptr;) {
    DWORD dwIdPair = 0;
    CFPObjekt* pValue = nullptr;
    // An entry without a value object is passed over and takes up no row.
    if (!row.GetNext(pos, dwIdPair, pValue) || pValue == nullptr) continue;
    // The time stands in the first row of a block, so the time cells of the rows below are locked.
    if (nRow > nFirstRow) {
      SetReadOnly(nRow, kStartTime);
      SetReadOnly(nRow, kEndTime);
    }
    if (SetCellType(nRow, nColumn, RUNTIME_CLASS(CGridCellCheck))) {
      static_cast<CGridCellCheck*>(GetCell(nRow, nColumn))->SetCheck(pValue->IsEnabled());
      SetItemData(nRow, nColumn, reinterpret_cast<LPARAM>(pValue));
    }
    CString strName;
    pValue->GetZeilenText(strName);
    SetReadOnlyText(nRow, nColumn + 1, strName, pValue);
    // Anything but a variable has no number to edit and gets a locked dash.
    if (pValue->GetTyp() != CFPObjekt::kVariable) {
      SetReadOnlyText(nRow, nColumn + 2, u"-", pValue);
    } else if (const CVariableBase* pVariable = pValue->GetVariable()) {
      if (SetCellType(nRow, nColumn + 2, RUNTIME_CLASS(CGridCellNumeric))) {
        CString strValue;
        pVariable->FormatValue(strValue, pValue->GetValue());
        SetItemText(nRow, nColumn + 2, strValue);
        SetItemData(nRow, nColumn + 2, reinterpret_cast<LPARAM>(pValue));
      }
    }
    ++nRow;
  }
}

void CDizLScheduleTable::Rebuild() {
  if (m_pFahrplan == nullptr) return;
  m_pProjekt = m_pFahrplan->GetProjekt();
  SetEditable(TRUE);
  SetAutoSizeStyle(GVS_BOTH);
  m_pFahrplan->BuildTimeValueList(m_rows, nullptr);
  int nRows = 1;
  for (POSITION pos = m_rows.GetHeadPosition(); pos != nullptr;) {
    const auto* pRow = static_cast<const CFPUhrzeitView*>(m_rows.GetNext(pos));
    // One heading row plus one row per value of each start time. Start times with two and three
    // values give 1 + 2 + 3 = 6 rows; end times are left out because they share the rows of their
    // start.
    if (pRow->GetTime() != nullptr && pRow->GetTime()->PairEnd == 0) nRows += static_cast<int>(pRow->GetCount());
  }
  SetColumnCount(kColumns);
  SetFixedColumnCount(1);
  SetRowCount(nRows);
  SetFixedRowCount(1);
  const UINT kHeadings[] = {IDS_FPM_STARTING_TIME, IDS_FPM_ENABLED, IDS_FPM_LINKS, IDS_FPM_ACTION,
                            IDS_FPM_ENDING_TIME,   IDS_FPM_ENABLED, IDS_FPM_LINKS, IDS_FPM_ACTION};
  // The headings are indexed by column minus one, so kStartTime has to be 1 and the array must
  // keep the order of the columns.
  for (int nCol = kStartTime; nCol <= kEndAction; ++nCol) SetItemText(0, nCol, Heading(m_pProjekt, kHeadings[nCol - 1]));

  int nRow = 1;
  for (POSITION pos = m_rows.GetHeadPosition(); pos != nullptr;) {
    auto* pRow = static_cast<CFPUhrzeitView*>(m_rows.GetNext(pos));
    // End times are placed through their start by FindRow and get no block of their own.
    if (pRow->GetTime() == nullptr || pRow->GetTime()->PairEnd != 0) continue;
    SetTimeCell(nRow, kStartTime, pRow);
    CFPUhrzeitView* pPartner = FindRow(pRow->GetTime()->PartnerGuid);
    if (pPartner == nullptr) {
      SetReadOnlyText(nRow, kEndTime, u"", nullptr);
    } else {
      SetTimeCell(nRow, kEndTime, pPartner);
    }
    // Remembered because FillValues moves nRow past the block, and the end columns have to begin
    // at the same row.
    const int nFirst = nRow;
    FillValues(*pRow, kStartActive, nFirst, nRow);
    if (pPartner == nullptr) {
      // Without an end time the end half of the whole block is locked.
      for (int nBlockRow = nFirst; nBlockRow < nRow; ++nBlockRow)
        for (int nCol = kEndTime; nCol <= kEndAction; ++nCol) SetReadOnly(nBlockRow, nCol);
    } else {
      // The end values use a counter of their own, so they stand beside the start values without
      // moving the row at which the next block begins.
      int nPartnerRow = nFirst;
      FillValues(*pPartner, kEndActive, nFirst, nPartnerRow);
    }
  }
  AutoSize(GVS_BOTH);
  Invalidate();
}

void CDizLScheduleTable::OnEndLabelEdit(NMHDR* pNotify, LRESULT* pResult) {
  const auto* pGrid = reinterpret_cast<const NM_GRIDVIEW*>(pNotify);
  const int nRow = pGrid->iRow;
  // The column decides what the cell's data points to: a row view in the time columns, a value
  // object in the check and action columns. Any case added here must keep to that pairing, as the
  // casts are not checked.
  const int nCol = pGrid->iColumn;
  CGridCellBase* pCell = GetCell(nRow, nCol);
  *pResult = pCell != nullptr ? 0 : -1;
  if (pCell == nullptr) return;
  switch (nCol) {
    case kStartTime:
      // The start column of a block's further rows holds no date-time cell, hence the cast test.
      if (auto* pTimeCell = dynamic_cast<CGridCellDateTime*>(pCell)) {
        auto* pRow = reinterpret_cast<CFPUhrzeitView*>(pCell->GetData());
        if (pRow != nullptr && pRow->GetTime() != nullptr) pRow->GetTime()->SetTime(CLTime(SecondsOfDay(*pTimeCell->GetTime()), -1));
      }
      break;
    case kStartActive:
    case kEndActive:
      if (auto* pCheck = dynamic_cast<CGridCellCheck*>(pCell)) {
        if (auto* pValue = reinterpret_cast<CFPObjekt*>(pCell->GetData())) pValue->SetEnabled(pCheck->GetCheck());
      }
      break;
    case kStartAction:
    case kEndAction:
      if (auto* pValue = reinterpret_cast<CFPObjekt*>(pCell->GetData())) TakeNumber(nRow, nCol, *pValue);
      break;
    case kEndTime:
      if (auto* pRow = reinterpret_cast<CFPUhrzeitView*>(pCell->GetData())) TakeEndTime(nRow, nCol, *pRow);
      break;
    default:
      break;
  }
}

void CDizLScheduleTable::TakeNumber(int nRow, int nCol, CFPObjekt& value) {
  double dNumber = 0.0;
  // Text that is no number leaves the stored value as it is.
  if (!CGridCellNumeric::ParseNumber(GetItemText(nRow, nCol), dNumber)) return;
  // The operator types in the unit shown, so the number is converted back before it is stored.
  if (const auto* pVariable = dynamic_cast<const CVariableRT*>(value.GetVariable())) dNumber = pVariable->FromSecondaryUnit(dNumber);
  value.SetRawValue(QV_CVariant(dNumber));
}

// An end before its start's time of day lies on the next day: on the operator's yes the end
// takes the new time and moves into the schedule of the next day; on no the cell shows the
// stored end again.
void CDizLScheduleTable::TakeEndTime(int nRow, int nCol, CFPUhrzeitView& endRow) {
  auto* pCell = dynamic_cast<CGridCellDateTime*>(GetCell(nRow, nCol));
  CFPUhrzeit* pEnd = endRow.GetTime();
  const CFPUhrzeitView* pStartRow = pEnd != nullptr ? FindRow(pEnd->PartnerGuid) : nullptr;
  if (pCell == nullptr || pStartRow == nullptr || pStartRow->GetTime() == nullptr) return;
  const LONGLONG newEnd = SecondsOfDay(*pCell->GetTime());
  // An end equal to the start counts as the same day. With a start at 22:00 (79200), 23:00 (82800)
  // is stored at once, while 06:00 (21600) leads to the question.
  if (pStartRow->GetTime()->Time.GetDayTime() <= newEnd) {
    pEnd->SetTime(CLTime(newEnd, -1));
    return;
  }
  CString strQuestion;
  strQuestion.LoadString(IDS_FPM_OFF_NEXT_DAY);
  if (QV_MessageBox(m_pProjekt, strQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) {
    pCell->SetTime(TodayAt(pEnd->Time.GetDayTime()));
    RedrawCell(nRow, nCol);
    return;
  }
  const CLTime nextDay = CLTime::GetCurrentTime() + CTimeSpan(1, 0, 0, 0);
  // If the next day is a holiday, the holiday schedule takes precedence over the one for the
  // weekday. Without an owner schedule there is no target.
  CFahrplan* pNext = m_pOwner == nullptr ? nullptr
                     : IsHolidayOf(m_pProjekt, nextDay) ? m_pOwner->FindHolidaySchedule()
                                                       : m_pOwner->FindDefaultDaySchedule(nextDay.GetDayOfWeek());
  // With no target, or with the shown schedule itself as target, the stored end is left unchanged.
  if (pNext == nullptr || pNext == m_pFahrplan) return;
  const CLTime oldEnd = pEnd->Time;
  // The time is set before the move, so it arrives in the other schedule with its new value. If
  // the move is refused, the old end is put back.
  pEnd->SetTime(CLTime(newEnd, -1));
  if (!m_pFahrplan->MoveTimeToSchedule(pEnd, pNext)) pEnd->SetTime(oldEnd);
}

// --- CZeitenDlg ---

BEGIN_MESSAGE_MAP(CZeitenDlg, CVynDlg)
  ON_CBN_SELCHANGE(IDC_FPM_TIMES_SCHEDULE, OnScheduleChanged)
  ON_NOTIFY(GVN_SELCHANGED, IDC_FPM_TIMES_TABLE, OnGridSelChanged)
  ON_BN_CLICKED(IDC_FPM_TIMES_ON_OFF, OnCreateOnOff)
  ON_BN_CLICKED(IDC_FPM_TIMES_NUMERIC, OnCreateNumeric)
  ON_BN_CLICKED(IDC_FPM_TIMES_VARIABLES, OnVariables)
  ON_BN_CLICKED(IDC_FPM_TIMES_FUNCTIONS, OnFunctions)
  ON_BN_CLICKED(IDC_FPM_TIMES_DELETE, OnDelete)
  ON_BN_CLICKED(IDC_FPM_TIMES_UP, OnUp)
  ON_BN_CLICKED(IDC_FPM_TIMES_DOWN, OnDown)
END_MESSAGE_MAP()

CZeitenDlg::CZeitenDlg(CWnd* pParentWnd, CFahrplan* pFahrplan, CFahrplan* pPreselected)
    : CVynDlg(pFahrplan != nullptr ? pFahrplan->GetProjekt() : nullptr, IDD_FPM_TIMES, pParentWnd),
      m_pFahrplan(pFahrplan),
      m_pPreselected(pPreselected) {
  if (m_pFahrplan == nullptr) return;
  // Everything the dialog edits lives in this copy until CopyBack. It is attached to the same
  // parent times as the original.
  m_pCopy = new CFahrplan(m_pFahrplan->GetProjekt(), CString());
  m_pCopy->Assign(*m_pFahrplan, ParentTimesOf(*m_pFahrplan));
}

CZeitenDlg::~CZeitenDlg() {
  // The table goes first, as its rows and cells point into the copy. The schedules handed to the
  // constructor are not owned.
  delete m_pTable;
  delete m_pCopy;
}

void CZeitenDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FPM_TIMES_SCHEDULE, m_scheduleBox);
}

BOOL CZeitenDlg::OnInitDialog() {
  // Has to run first: the base class carries out the data exchange that attaches m_scheduleBox,
  // which FillScheduleBox needs.
  CVynDlg::OnInitDialog();
  if (CWnd* pPlaceholder = GetDlgItem(IDC_FPM_TIMES_TABLE)) {
    CRect rect;
    pPlaceholder->GetWindowRect(&rect);
    ScreenToClient(&rect);
    // The placeholder only marks the place in the dialog template. It is destroyed before the grid
    // is created under the same ID, so that the notification entries for that ID reach the grid
    // alone.
    pPlaceholder->DestroyWindow();
    m_pTable = new CDizLScheduleTable;
    // The owner is the copy, so an end time moved to the next day lands in the copy too and is
    // subject to OK like the other edits.
    m_pTable->SetOwnerSchedule(m_pCopy);
    m_pTable->Create(rect, this, IDC_FPM_TIMES_TABLE, kTableStyle);
  }
  if (m_pCopy != nullptr) {
    FillScheduleBox();
    // Setting the selection from code sends no change message, so the table is filled by a direct
    // call.
    OnScheduleChanged();
  }
  EnableTimeButtons(nullptr);
  fpm_dialogs::HideHelpAtRuntime(*this);
  return TRUE;
}

void CZeitenDlg::FillScheduleBox() {
  CComboBox* pBox = &m_scheduleBox;
  POSITION pos = m_pCopy->GetFirstSubSchedulePosition();
  while (CFahrplan* pChild = m_pCopy->GetNextSubSchedule(pos)) {
    const int nItem = pBox->AddString(fpm_dialogs::ScheduleNameText(pChild->GetName()));
    // The pointer is tied to the index AddString returned, so it stays with its text even if the
    // box sorts its entries.
    if (nItem >= 0) pBox->SetItemDataPtr(nItem, pChild);
  }
  int nSelected = 0;
  for (int nItem = 0; m_pPreselected != nullptr && nItem < pBox->GetCount(); ++nItem) {
    const auto* pChild = static_cast<const CFahrplan*>(pBox->GetItemDataPtr(nItem));
    // The preselected schedule need not be an object of the copy, so it is matched by name and not
    // by pointer. Without a match the first entry is chosen.
    if (pChild->GetName() == m_pPreselected->GetName()) nSelected = nItem;
  }
  pBox->SetCurSel(nSelected);
}

CFahrplan* CZeitenDlg::GetSelectedSchedule() const {
  if (m_scheduleBox.GetSafeHwnd() == nullptr) return nullptr;
  const int nSelected = m_scheduleBox.GetCurSel();
  return nSelected == CB_ERR ? nullptr : static_cast<CFahrplan*>(m_scheduleBox.GetItemDataPtr(nSelected));
}

void CZeitenDlg::OnScheduleChanged() {
  if (m_pTable != nullptr) m_pTable->ShowSchedule(GetSelectedSchedule());
  EnableTimeButtons(nullptr);
}

// Null means that no time is focused and turns all three buttons off. Variables can be added from
// a start time only; for a bit variable AddVariableValues then also supplies the value at the
// partner.
void CZeitenDlg::EnableTimeButtons(CFPUhrzeit* pTime) {
  auto enable = [this](UINT nId, bool bOn) {
    if (CWnd* pButton = GetDlgItem(nId)) pButton->EnableWindow(bOn);
  };
  enable(IDC_FPM_TIMES_FUNCTIONS, pTime != nullptr);
  enable(IDC_FPM_TIMES_DELETE, pTime != nullptr);
  enable(IDC_FPM_TIMES_VARIABLES, pTime != nullptr && pTime->PairEnd == 0);
}

void CZeitenDlg::OnGridSelChanged(NMHDR* pNotify, LRESULT* pResult) {
  const auto* pGrid = reinterpret_cast<const NM_GRIDVIEW*>(pNotify);
  EnableTimeButtons(m_pTable != nullptr ? m_pTable->GetCellTime(pGrid->iRow, pGrid->iColumn) : nullptr);
  *pResult = 0;
}

// Gives null unless the focus is on a start or end time cell, since GetCellTime tests the cell
// type.
CFPUhrzeit* CZeitenDlg::FocusedTime() const {
  if (m_pTable == nullptr) return nullptr;
  const CCellID focus = m_pTable->GetFocusCell();
  return m_pTable->GetCellTime(focus.row, focus.col);
}

BOOL RunFpmPeriodDialog(CWnd* pParent, CFahrplan* pFahrplan, CObList& schedules, CFpmPeriod& period) {
  if (pFahrplan == nullptr) return FALSE;
  CZeitraumDlg dialog(pParent, pFahrplan, &schedules, period.dwTypeMask);
  dialog.SetStartTime(period.start.GetCTime());
  dialog.SetEndTime(period.end.GetCTime());
  // Period is written only after OK, so a cancelled dialog leaves the caller's values untouched.
  if (dialog.DoModal() != IDOK) return FALSE;
  period.start = CLTime(dialog.GetStartTime());
  period.end = CLTime(dialog.GetEndTime());
  // The collected rows belong to the dialog's working copy; on OK the schedule took copies of
  // them under the same identities, which outlive the dialog.
  period.rows.RemoveAll();
  const CPtrList& added = dialog.GetAddedObjects();
  for (POSITION pos = added.GetHeadPosition(); pos != nullptr;) {
    if (CFPZeile* pLine = pFahrplan->FindLineByGuid(static_cast<const CFPZeile*>(added.GetNext(pos))->GetGuid()))
      period.rows.AddTail(pLine);
  }
  return TRUE;
}

BOOL CZeitenDlg::RunPeriodDialog(CObList& schedules, Period& period) {
  return RunFpmPeriodDialog(this, m_pCopy, schedules, period);
}

BOOL CZeitenDlg::SelectVariables(CPtrList& chosen, DWORD dwTypeMask) {
  CVarAuswahlDlg dialog(this, GetProjekt(), &chosen, dwTypeMask);
  return dialog.DoModal() == IDOK;
}

BOOL CZeitenDlg::SelectFunctions(CPtrList& chosen) {
  CFktAuswahlDlg dialog(this, GetProjekt(), &chosen);
  return dialog.DoModal() == IDOK;
}

void CZeitenDlg::CreatePoints(BOOL bOnOff) {
  CFahrplan* pChild = GetSelectedSchedule();
  if (pChild == nullptr) return;
  Period period;
  period.start = CLTime::GetCurrentTime();
  // An on/off period is proposed from now to half an hour later, such as 14:00 to 14:30; a numeric
  // point has the same start and end.
  period.end = bOnOff ? period.start + CTimeSpan(kOnOffLength) : period.start;
  period.dwTypeMask = bOnOff ? kOnOffMask : kNumericMask;
  CObList schedules;
  schedules.AddTail(pChild);
  if (!RunPeriodDialog(schedules, period) || period.rows.IsEmpty()) return;
  // For a numeric point the end is taken from the start again, whatever end came back from the
  // dialog.
  const CLTime end = bOnOff ? period.end : period.start;
  if (pChild->CreateSwitchingPoints(period.start, end, period.rows)) m_pTable->ShowSchedule(pChild);
}

BOOL CZeitenDlg::IsPaired(const CFahrplan& fahrplan, const CFPUhrzeit& time) const {
  // An end belongs to a pair by definition. A start counts as paired when another time of the
  // schedule names it as partner, which takes a search through all times.
  if (time.PairEnd != 0) return TRUE;
  POSITION pos = fahrplan.GetFirstTimePosition();
  while (const CFPUhrzeit* pOther = fahrplan.GetNextTime(pos)) {
    if (pOther != &time && pOther->PartnerGuid == time.Guid) return TRUE;
  }
  return FALSE;
}

void CZeitenDlg::OnVariables() {
  CFahrplan* pChild = GetSelectedSchedule();
  const CFPUhrzeit* pTime = FocusedTime();
  if (pChild == nullptr || pTime == nullptr) return;
  CPtrList chosen;
  // A paired time is offered the on/off types, a single time the types that are not binary.
  if (!SelectVariables(chosen, IsPaired(*pChild, *pTime) ? kOnOffMask : kNotBinaryMask)) return;
  AddVariableValues(*pChild, *pTime, chosen);
  m_pTable->ShowSchedule(pChild);
}

void CZeitenDlg::OnFunctions() {
  CFahrplan* pChild = GetSelectedSchedule();
  const CFPUhrzeit* pTime = FocusedTime();
  if (pChild == nullptr || pTime == nullptr) return;
  CPtrList chosen;
  if (!SelectFunctions(chosen)) return;
  AddFunctionValues(*pChild, *pTime, chosen);
  m_pTable->ShowSchedule(pChild);
}

// The selection dialogs show nothing chosen: what they hand back is added, and a variable
// the time switches already keeps its one value.
void CZeitenDlg::AddVariableValues(CFahrplan& fahrplan, const CFPUhrzeit& time, const CPtrList& variables) {
  CPtrList values;
  // The values this time already has are fetched once, before the loop, and the lambda compares
  // their variables by pointer.
  fahrplan.GetValuesOfTime(time.Guid, values);
  auto switched = [&values](const CVariableBase* pVariable) {
    for (POSITION pos = values.GetHeadPosition(); pos != nullptr;) {
      const auto* pValue = static_cast<const CFPObjekt*>(values.GetNext(pos));
      if (pValue->IsVariable() && pValue->GetVariable() == pVariable) return true;
    }
    return false;
  };
  const CFPUhrzeit* pPartner = time.PartnerGuid != GUID_NULL ? fahrplan.FindTimeByGuid(time.PartnerGuid) : nullptr;
  for (POSITION pos = variables.GetHeadPosition(); pos != nullptr;) {
    auto* pVariable = static_cast<CVariableBase*>(variables.GetNext(pos));
    if (pVariable == nullptr || switched(pVariable)) continue;
    CFPZeile* pLine = fahrplan.FindVariableLine(CProjektVariable(GetProjekt(), pVariable));
    // The schedule has no line for this variable yet, so one is added through a list with a single
    // entry. If that yields no line, the variable is skipped.
    if (pLine == nullptr) {
      CPtrList one;
      CPtrList added;
      one.AddTail(pVariable);
      fahrplan.AddVariableLines(&one, added);
      pLine = added.IsEmpty() ? nullptr : static_cast<CFPZeile*>(added.GetHead());
    }
    if (pLine == nullptr) continue;
    const bool bBit = IsBit(pVariable);
    // The line's default is 1 while the value for this time is created and 0 while the partner's
    // is created, so the order of these steps matters. The default remains 0 afterwards.
    if (bBit) pLine->SetDefaultValue(1.0);
    fahrplan.CreateValue(time, *pLine);
    if (!bBit) continue;
    pLine->SetDefaultValue(0.0);
    // A partner that already has a value on this line keeps it.
    if (pPartner != nullptr && !fahrplan.ValueExists(pPartner->Id, pLine->GetZeilenId())) fahrplan.CreateValue(*pPartner, *pLine);
  }
}

void CZeitenDlg::AddFunctionValues(CFahrplan& fahrplan, const CFPUhrzeit& time, const CPtrList& functions) {
  for (POSITION pos = functions.GetHeadPosition(); pos != nullptr;) {
    auto* pFunction = static_cast<CFktBase*>(functions.GetNext(pos));
    if (pFunction == nullptr) continue;
    // Lines are found by function number, so a function already in the schedule gets its value on
    // the existing line.
    CFPZeile* pLine = fahrplan.FindLine(CFPZeile::kFunction, pFunction->GetFktNr());
    if (pLine == nullptr) {
      CPtrList added;
      fahrplan.InsertFunctionLine(pFunction, added, 1);
      pLine = added.IsEmpty() ? nullptr : static_cast<CFPZeile*>(added.GetHead());
    }
    // A function already switched at this time is not entered a second time.
    if (pLine != nullptr && !fahrplan.ValueExists(time.Id, pLine->GetZeilenId())) fahrplan.CreateValue(time, *pLine);
  }
}

void CZeitenDlg::OnDelete() {
  CFahrplan* pChild = GetSelectedSchedule();
  const CFPUhrzeit* pTime = FocusedTime();
  if (pChild == nullptr || pTime == nullptr) return;
  // pTime must not be used after this call. The table still holds views of the removed time, so it
  // is rebuilt straight away.
  pChild->DeleteTime(pTime->Id);
  m_pTable->ShowSchedule(pChild);
  EnableTimeButtons(nullptr);
}

// The focus stays among the rows below the heading; without a focus it starts in the first
// column after the fixed one.
void CZeitenDlg::MoveFocus(int nStep) {
  if (m_pTable == nullptr) return;
  const int nFirst = m_pTable->GetFixedRowCount();
  const int nLast = m_pTable->GetRowCount() - 1;
  // With the heading alone there is no row to go to, and std::clamp needs a lower bound not above
  // the upper one.
  if (nLast < nFirst) return;
  const CCellID focus = m_pTable->GetFocusCell();
  // Without a focus, a step up starts at the first row and a step down at the last. With rows 1 to
  // 4, a step down from row 4 stays at 4.
  int nRow = nStep < 0 ? nFirst : nLast;
  if (focus.IsValid()) nRow = std::clamp(focus.row + nStep, nFirst, nLast);
  const int nCol = focus.IsValid() ? focus.col : m_pTable->GetFixedColumnCount();
  m_pTable->SetFocusCell(nRow, nCol);
  // The selection is set along with the focus, so both mark the same single cell.
  m_pTable->SetSelectedRange(nRow, nCol, nRow, nCol, TRUE);
}

// Each sub-schedule takes its copy's data in place, so that the screen's and the tree's
// pointers to the sub-schedules stay valid; the schedule gains the lines the copy gained.
void CZeitenDlg::CopyBack() {
  POSITION pos = m_pCopy->GetFirstSubSchedulePosition();
  while (const CFahrplan* pEdited = m_pCopy->GetNextSubSchedule(pos)) {
    // Sub-schedules are paired by name, and one with no counterpart is passed over. They are
    // attached to the real schedule's times, because those of the copy are gone once the dialog is
    // destroyed.
    if (CFahrplan* pChild = m_pFahrplan->FindSubSchedule(pEdited->GetName(), TRUE))
      pChild->Assign(*pEdited, m_pFahrplan->GetRuntimeTimes());
  }
  m_pFahrplan->AddLinesOf(*m_pCopy);
}

void CZeitenDlg::OnOK() {
  // If the data exchange fails, the dialog stays open and nothing is written back.
  if (!UpdateData(TRUE)) return;
  if (m_pFahrplan != nullptr && m_pCopy != nullptr) CopyBack();
  EndDialog(IDOK);
}
