// The scheduler screen's tree of light schedules and its week table with the table's cells.
#include "vynor/Fahrplan/DizLight.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "FpmDialogHelpers.h"
#include "FpmMenuUpdate.h"
#include "platform/ui.h"
#include "vynor/Fahrplan/Einstellungen.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FahrplanTexts.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/FPObjekt.h"
#include "vynor/Fahrplan/Zeitraum.h"
#include "vynor/Fahrplan/FpmScreenTexts.h"
#include "vynor/Fahrplan/FahrplanWnd.h"
#include "vynor/Fahrplan/FpmTreeItems.h"
#include "vynor/Fahrplan/FPUhrzeit.h"
#include "vynor/Fahrplan/FPUhrzeitListe.h"
#include "vynor/Fahrplan/ObjektAuswahlDlg.h"
#include "vynor/Fahrplan/ZeitenDlg.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Variablen/VariableBase.h"

// The grid creates its cells through the runtime class handed to SetDefaultCellType, so
// CGridCellDiz has to be dynamically creatable.
IMPLEMENT_DYNCREATE(CDizLightTree, CFPMTreeAuswahl)
IMPLEMENT_DYNCREATE(CGridCellDiz, CGridCell)
IMPLEMENT_DYNCREATE(CDizLightTable, CGridCtrl)

using fpm_dialogs::Translated;

namespace {

constexpr DWORD kLightTreeStyle = 0x5000003F;
constexpr DWORD kTableStyle = 0x50000003;
constexpr int kSecondsPerColumn = 3600 / CDizLightTable::kColumnsPerHour;
// The last second that still belongs to a column: with 900 s per column this is 899, and second
// 900 is the start of the next one.
constexpr int kLastTipSecond = kSecondsPerColumn - 1;
constexpr int kRowHeight = 25;
constexpr int kPictureWidth = 16;
constexpr COLORREF kPictureMask = RGB(0, 255, 255);
constexpr COLORREF kCellBackground = 0x00E0FFFF;
constexpr BYTE kWeekdays = 7;

CString Text(UINT nId) {
  CString strText;
  strText.LoadString(nId);
  return strText;
}

// Splits seconds of the day into clock fields on today's date: 45000 gives 12, 750 % 60 = 30 and
// 0, so 12:30:00.
CLTime TodayAt(LONGLONG seconds) {
  const CLTime now = CLTime::GetCurrentTime();
  const int nSeconds = static_cast<int>(seconds);
  return CLTime(now.GetYear(), now.GetMonth(), now.GetDay(), nSeconds / 3600, nSeconds / 60 % 60, nSeconds % 60);
}

bool SameGuid(const GUID& a, const GUID& b) { return memcmp(&a, &b, sizeof a) == 0; }

// Null has two causes, a time without a partner (nil id) and a partner id that the schedule does
// not know. Callers treat both as a single time.
CFPUhrzeit* PartnerOf(const CFahrplan& fahrplan, const CFPUhrzeit& time, const GUID& nilId) {
  return SameGuid(time.PartnerGuid, nilId) ? nullptr : fahrplan.FindTimeByGuid(time.PartnerGuid);
}

// A time is on when one of its values at the sub-schedule is not 0.
BYTE TimeState(const CFahrplan& fahrplan, const GUID& timeGuid) {
  CPtrList values;
  // The list holds plain pointers; its destructor frees the nodes and leaves the values alone.
  fahrplan.GetValuesOfTime(timeGuid, values);
  for (POSITION pos = values.GetHeadPosition(); pos != nullptr;) {
    if (static_cast<const CFPObjekt*>(values.GetNext(pos))->GetValue() != 0.0) return 1;
  }
  return 0;
}

// The switched objects of a time, a line each: name, tab, the variable's text of the value.
CString ValuesText(const CFahrplan& fahrplan, const CFPUhrzeit& time) {
  CString strText;
  CPtrList values;
  fahrplan.GetValuesOfTime(time.Guid, values);
  for (POSITION pos = values.GetHeadPosition(); pos != nullptr;) {
    const auto* pValue = static_cast<const CFPObjekt*>(values.GetNext(pos));
    CString strName;
    pValue->GetZeilenText(strName);
    strText += strName + u"\t";
    // Without a variable the line keeps its name and tab and the value stays blank.
    if (const CVariableBase* pVariable = pValue->GetVariable()) {
      CString strValue;
      pVariable->FormatValue(strValue, pValue->GetValue());
      strText += strValue;
    }
    strText += u"\n";
  }
  return strText;
}

// Example with one object: "06:00:00", then the line "Lamp", tab, "On", then an empty line that
// sets it off from the next time.
CString TimeLine(const CFahrplan& fahrplan, const CFPUhrzeit& time) {
  return time.GetTime().Format(u"%H:%M:%S") + u"\n" + ValuesText(fahrplan, time) + u"\n";
}

}  // namespace

// --- CDizLightTree ---

BEGIN_MESSAGE_MAP(CDizLightTree, CFPMTreeAuswahl)
  ON_COMMAND(CDizLightTree::kCmdCreate, OnCreateCommand)
END_MESSAGE_MAP()

BOOL CDizLightTree::PreCreateWindow(CREATESTRUCT& cs) {
  // Replaces whatever style the caller asked for, unlike the table below, which adds its bits to
  // the given ones.
  cs.style = kLightTreeStyle;
  return CFpmTreeSelection::PreCreateWindow(cs);
}

// Finds the light group or creates it on first use. Null means that the storage refused the new
// group, which is then still owned here and deleted.
CTechGroup* CDizLightTree::LightGroup() {
  CTechGroup* pGroup = m_pStorage->GetTechGroup(CDizLightRoot::kGroupName, TRUE);
  if (pGroup != nullptr) return pGroup;
  auto* pNew = new CTechGroup(m_pProjekt);
  pNew->SetName(CDizLightRoot::kGroupName);
  if (!m_pStorage->AddTechGroup(pNew)) {
    delete pNew;
    return nullptr;
  }
  // Asks the storage again, so that callers get the group as the storage knows it under this name.
  return m_pStorage->GetTechGroup(CDizLightRoot::kGroupName, TRUE);
}

// The storage has to be set before LightGroup runs, because that method looks the group up in
// m_pStorage. A null storage leaves the tree as it was.
BOOL CDizLightTree::FillFromStorage(CFpmBaseStorage* pStorage) {
  if (pStorage == nullptr) return FALSE;
  SetStorage(pStorage);
  DeleteAllItems();
  // DeleteAllItems has made the old item handles invalid.
  m_hGroups = m_hCalendar = m_hEvents = nullptr;
  m_pGroup = LightGroup();
  m_hRoot = InsertItem(Text(IDS_FPM_SCHEDULER), 0, 0, TVI_ROOT, TVI_LAST);
  if (m_hRoot != nullptr) {
    SetItemData(m_hRoot, reinterpret_cast<DWORD_PTR>(new CDizLightRoot(this)));
    // A tree item can be expanded only if it has a child, and this placeholder provides one.
    InsertItem(CFPMBaseItem::kPlaceholder, kFpmPicturePlaceholder, kFpmPicturePlaceholder, m_hRoot, TVI_LAST);
  }
  // The table may still show a schedule of the previous storage, to which its cells and rows hold
  // raw pointers.
  if (m_pTable != nullptr) m_pTable->ClearTable();
  return TRUE;
}

// A record without an object empties the table and returns FALSE, so the last schedule does not
// stay visible beside a different tree item.
BOOL CDizLightTree::ShowInView(CFpmViewRecord* pRecord, WORD wKind, WORD wMode) {
  if (m_pTable == nullptr) return FALSE;
  if (pRecord == nullptr || pRecord->GetObject() == nullptr) {
    m_pTable->ClearTable();
    return FALSE;
  }
  return m_pTable->ShowSchedule(pRecord->GetObject(), wKind, wMode);
}

// Builds a schedule with eight sub-schedules, Monday to Sunday and one special day, and then its
// tree item. Null is returned when there is no storage, root or group, or when the group refuses
// the schedule.
CFahrplan* CDizLightTree::CreateLightSchedule() {
  if (m_pStorage == nullptr || m_hRoot == nullptr) return nullptr;
  // The root is expanded before the schedule is in the group, so the expansion cannot list it in
  // addition to the item inserted at the end.
  Expand(m_hRoot, TVE_EXPAND);
  m_pGroup = LightGroup();
  if (m_pGroup == nullptr) return nullptr;
  auto* pFahrplan = new CFahrplan(m_pProjekt, m_pGroup->GetName());
  CString strName;
  // Takes the lowest free number: with New schedule1 and New schedule3 present, the result is New
  // schedule2.
  for (int n = 1;; ++n) {
    strName.Format(u"New schedule%i", n);
    if (m_pGroup->GetSchedules().FindByName(strName, TRUE) == nullptr) break;
  }
  pFahrplan->SetName(strName, FALSE);
  pFahrplan->Structure = TRUE;
  // From here on the group holds the schedule; only a refused one has to be deleted here.
  if (!m_pGroup->AddFahrplan(pFahrplan, CString())) {
    delete pFahrplan;
    return nullptr;
  }
  // The dotted path names the new schedule as parent of its day schedules and also identifies the
  // tree item.
  const CString strPath = m_pGroup->GetName() + u"." + strName;
  BYTE byWeekday = 1;
  for (UINT nDay = 0; nDay < kWeekdays; ++nDay) {
    byWeekday = byWeekday % 7 + 1;  // Monday 2 ... Saturday 7, Sunday 1
    auto* pDay = new CFahrplan(m_pProjekt, strPath);
    // The text ids of the seven days must be consecutive from Monday on, in step with byWeekday:
    // nDay 0 goes with 2, nDay 6 with 7 % 7 + 1 = 1.
    pDay->SetName(Translated(m_pProjekt, Text(IDS_FPM_MONDAY + nDay)), FALSE);
    pDay->SetDefaultDay(byWeekday, TRUE, TRUE, CLTime());
    if (!pFahrplan->AddSubSchedule(pDay)) delete pDay;
  }
  auto* pSpecial = new CFahrplan(m_pProjekt, strPath);
  pSpecial->SetName(Translated(m_pProjekt, Text(IDS_FPM_SPECIAL_DAY)), FALSE);
  pSpecial->SetHolidayDefault();
  if (!pFahrplan->AddSubSchedule(pSpecial)) delete pSpecial;

  auto* pItem = new CDizLightScheduleItem(strPath, this);
  pItem->SetObject(pFahrplan);
  // A failed insertion costs the tree item alone; the schedule stays in the group and is still
  // returned.
  if (pItem->InsertIntoTree(strName, kFpmPictureSchedule, m_hRoot, TRUE) == nullptr) delete pItem;
  m_pStorage->MarkTechGroupChanged(m_pGroup);
  return pFahrplan;
}

// --- CGridCellDiz ---

CDizLightTable* CGridCellDiz::Table() const { return dynamic_cast<CDizLightTable*>(GetGrid()); }

// The on/off state is worked out here, once, from the schedule and switching time already in the
// cell. Both setters must therefore run before this one, and a value changed later shows after the
// next call.
void CGridCellDiz::SetCellTime(const CLTime& time) {
  m_time = time;
  m_byState = m_pFahrplan != nullptr && m_pTime != nullptr ? TimeState(*m_pFahrplan, m_pTime->Guid) : 0;
}

// For a single time this is the start of the cell's own column, so SnapSelectionToIntervals gets
// the same column for both ends.
CLTime CGridCellDiz::GetIntervalEnd() const {
  const CDizLightTable* pTable = Table();
  if (m_pFahrplan == nullptr || m_pTime == nullptr || pTable == nullptr) return m_time;
  const CFPUhrzeit* pPartner = PartnerOf(*m_pFahrplan, *m_pTime, pTable->GetNilId());
  return pPartner != nullptr ? pPartner->GetTime() : m_time;
}

BOOL CGridCellDiz::Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd) {
  const CDizLightTable* pTable = Table();
  if (m_pFahrplan != nullptr && m_pTime != nullptr && pTable != nullptr) {
    const bool bSingle = SameGuid(m_pTime->PartnerGuid, pTable->GetNilId());
    // Colour numbers are 1 single off, 2 single on, 3 pair off and 4 pair on. The colour is
    // fetched at drawing time, so a changed colour needs a repaint and no rebuild.
    SetBackClr(pTable->GetIntervalColour((bSingle ? 1 : 3) + (m_byState != 0 ? 1 : 0)));
  }
  return CGridCell::Draw(pDC, nRow, nCol, rect, bEraseBkgnd);
}

// The text is kept in m_strTip because the returned pointer must outlive the call; the next call
// overwrites it. A cell without a switching time yields an empty text.
LPCTSTR CGridCellDiz::GetTipText() {
  m_strTip.Empty();
  const CDizLightTable* pTable = Table();
  if (m_pFahrplan == nullptr || m_pTime == nullptr) return m_strTip;
  const GUID nilId = pTable != nullptr ? pTable->GetNilId() : GUID{};
  CString strName = m_pFahrplan->GetName();
  // Special days are named like 24_12_2026; this turns the name into 24.12.2026 before it is
  // translated.
  strName.Replace(u"_", u".");
  m_strTip = Translated(m_pFahrplan->GetProjekt(), strName) + u"\n\n";
  const CFPUhrzeitListe* pTimes = m_pFahrplan->GetRuntimeTimes();
  if (pTimes == nullptr) return m_strTip;
  // Single times from the cell's start up to the last second of its quarter hour.
  const LONGLONG start = m_time.GetDayTime();
  for (POSITION pos = pTimes->GetHeadPosition(); pos != nullptr;) {
    const CFPUhrzeit* pTime = pTimes->GetNextTime(pos);
    const LONGLONG at = pTime->GetTime().GetDayTime();
    // For the 06:00 column with 900 s this accepts 21600 to 22499. Several single times can share
    // a cell that stores just one of them, hence the search through the whole list.
    if (SameGuid(pTime->PartnerGuid, nilId) && at >= start && at <= start + kLastTipSecond) {
      m_strTip += TimeLine(*m_pFahrplan, *pTime);
    }
  }
  m_strTip += u"\n";
  std::vector<GUID> partners;
  CString strHeading = Translated(m_pFahrplan->GetProjekt(), Text(IDS_FPM_TIME_OF_BEGIN));
  for (POSITION pos = pTimes->GetHeadPosition(); pos != nullptr;) {
    const CFPUhrzeit* pTime = pTimes->GetNextTime(pos);
    // End times are skipped here and reached through their partner ids below. The beginnings are
    // not limited to the cell's quarter hour, so the tip names the pairs of the whole schedule.
    if (pTime->PairEnd != 0 || SameGuid(pTime->PartnerGuid, nilId)) continue;
    // The heading grows by two spaces per pair, and the loop over the partners does the same, so
    // the beginning and end of one pair share the same indent.
    strHeading += u"  ";
    m_strTip += strHeading + TimeLine(*m_pFahrplan, *pTime);
    partners.push_back(pTime->PartnerGuid);
  }
  strHeading = Translated(m_pFahrplan->GetProjekt(), Text(IDS_FPM_TIME_OF_END));
  for (const GUID& partner : partners) {
    strHeading += u"  ";
    m_strTip += strHeading;
    // An end that is not found leaves its heading without a time, which keeps the indents of the
    // following pairs in step.
    if (const CFPUhrzeit* pEnd = m_pFahrplan->FindTimeByGuid(partner)) m_strTip += TimeLine(*m_pFahrplan, *pEnd);
  }
  return m_strTip;
}

// Moves the rectangle below the cell so that the tip does not cover it: top 100 and bottom 125
// become 126 and 150.
BOOL CGridCellDiz::GetTipTextRect(LPRECT pRect) {
  const LONG lHeight = pRect->bottom - pRect->top;
  pRect->top += lHeight + 1;
  pRect->bottom += lHeight;
  return TRUE;
}

// --- CDizLightTable ---

BEGIN_MESSAGE_MAP(CDizLightTable, CGridCtrl)
  ON_WM_CREATE()
  ON_NOTIFY_REFLECT(GVN_SELCHANGING, OnGridSelChanging)
  ON_NOTIFY_REFLECT(GVN_SELCHANGED, OnGridSelChanged)
  ON_NOTIFY_REFLECT(NM_CLICK, OnGridClick)
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_CHAR()
  ON_WM_INITMENUPOPUP()
  ON_COMMAND(CDizLightTable::kCmdDeletePoint, OnDeletePoint)
  ON_COMMAND(CDizLightTable::kCmdSpecialSchedule, OnSpecialSchedule)
  ON_COMMAND(CDizLightTable::kCmdOnOffPoint, OnOnOffPoint)
  ON_COMMAND(CDizLightTable::kCmdNumericPoint, OnNumericPoint)
  ON_COMMAND(CDizLightTable::kCmdDayProperties, OnDayProperties)
  ON_NOTIFY_REFLECT(NM_DBLCLK, OnGridDoubleClick)
  ON_COMMAND(CDizLightTable::kCmdDeleteSchedule, OnDeleteSpecialSchedules)
END_MESSAGE_MAP()

BOOL CDizLightTable::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= kTableStyle;
  cs.dwExStyle |= 0x20;
  return CGridCtrl::PreCreateWindow(cs);
}

int CDizLightTable::OnCreate(LPCREATESTRUCT pCreate) {
  // Returning -1 makes the window creation fail; the grid settings below need a grid that was
  // created.
  if (CGridCtrl::OnCreate(pCreate) == -1) return -1;
  m_images.Create(IDB_FPM_TREE, kPictureWidth, 0, kPictureMask, 1);
  EnableDragAndDrop(TRUE);
  EnableTitleTips(TRUE);
  EnableSelection(TRUE);
  EnableHiddenColUnhide(TRUE);
  SetFixedColumnSelection(FALSE);
  SetFixedRowSelection(TRUE);
  SetEditable(FALSE);
  SetRowResize(FALSE);
  SetColumnResize(FALSE);
  SetHeaderSort(FALSE);
  SetListMode(FALSE);
  SetSingleRowSelection(TRUE);
  SetSingleColSelection(FALSE);
  SetTrackFocusCell(FALSE);
  SetFrameFocusCell(FALSE);
  SetGridLines(GVL_BOTH);
  // Must come before Rebuild creates the cells: the code reaches schedule and time through
  // dynamic_cast to CGridCellDiz and skips cells of another class.
  SetDefaultCellType(RUNTIME_CLASS(CGridCellDiz));
  // Sets the colour of the default cell for the non-fixed area, seen wherever a row has no
  // switching time.
  GetDefaultCell(FALSE, FALSE)->SetBackClr(kCellBackground);
  return 0;
}

COLORREF CDizLightTable::PaletteColour(int nIndex) {
  static constexpr COLORREF kPalette[] = {RGB(127, 0, 0),     RGB(0, 127, 0),   RGB(127, 127, 0), RGB(0, 0, 127),
                                          RGB(127, 0, 127),   RGB(0, 127, 127), RGB(127, 127, 127),
                                          RGB(192, 192, 192), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                                          RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
  // The index counts from 1; 0 and anything above 15 give black.
  return nIndex >= 1 && nIndex <= 15 ? kPalette[nIndex - 1] : RGB(0, 0, 0);
}

// Column 0 holds the names, hence the + 1. With four columns an hour, 06:10 is minute 370, and 370
// / 15 = 24 gives column 25.
int CDizLightTable::ColumnOfTime(const CLTime& time) {
  return static_cast<int>(time.GetDayTime() / 60 / (60 / kColumnsPerHour)) + 1;
}

// Fails for the name column and for an unset selection: -1 turns into a huge key that the map does
// not hold. The time is left untouched then.
BOOL CDizLightTable::GetColumnTime(int nCol, CLTime& time) const {
  DWORD dwSeconds = 0;
  if (!m_columnTimes.Lookup(static_cast<DWORD>(nCol), dwSeconds)) return FALSE;
  time = TodayAt(dwSeconds);
  return TRUE;
}

// Row 0 is the heading, so row 1 is entry 0. The pointer is borrowed from the shown schedule, and
// the list is renewed by Rebuild.
CFahrplan* CDizLightTable::GetRowSchedule(int nRow) const {
  if (nRow < 1 || nRow > m_rowSchedules.GetSize()) return nullptr;
  return static_cast<CFahrplan*>(m_rowSchedules.GetAt(nRow - 1));
}

CString CDizLightTable::DisplayName(const CString& strName) const {
  return Translated(m_pProjekt, fpm_dialogs::ScheduleNameText(strName));
}

// One day gives 24_12_2026, a period 24_12_2026-26_12_2026. Underscores keep dots out of the name,
// since schedule paths are joined with dots. Whole moments are compared, so a one-day name needs
// equal times of day too.
CString CDizLightTable::SpecialScheduleName(const CLTime& first, const CLTime& last) {
  CString strName = first.Format(u"%d_%m_%Y");
  if (last.GetTime() != first.GetTime()) strName += u"-" + last.Format(u"%d_%m_%Y");
  return strName;
}

BOOL CDizLightTable::ShowSchedule(CObject* pObject, WORD, WORD) {
  if (pObject == nullptr) return FALSE;
  // An object of another class becomes null here, and Rebuild then leaves the table empty.
  m_pFahrplan = dynamic_cast<CFahrplan*>(pObject);
  Rebuild();
  CFpmBaseStorage* pStorage = m_pFahrplan != nullptr ? FpmStorageOf(m_pFahrplan->GetProjekt()) : nullptr;
  if (pStorage != nullptr && pStorage->GetSettings(TRUE) != nullptr) {
    const int kIndexes[] = {2, 14, 3, 12};
    // Fills the four slots with dark green, cyan, olive and blue. Doing so after Rebuild is early
    // enough, because cells ask for their colour when they are drawn. Without settings the slots
    // keep what they had.
    for (int n = 0; n < 4; ++n) m_colours[n] = PaletteColour(kIndexes[n]);
  }
  return TRUE;
}

// Drops the pointers into the schedule along with the cells. With m_pFahrplan null, the popup, the
// point dialogs and the deletion of special schedules do nothing.
LRESULT CDizLightTable::ClearTable() {
  m_columnTimes.RemoveAll();
  m_rowSchedules.RemoveAll();
  m_pFahrplan = nullptr;
  DeleteAllItems();
  return 0;
}

// Cells and row list point straight into the schedule and its times, so this has to run after
// changes to them. m_selection is not touched.
void CDizLightTable::Rebuild() {
  DeleteAllItems();
  m_columnTimes.RemoveAll();
  m_rowSchedules.RemoveAll();
  if (m_pFahrplan == nullptr) return;
  m_pProjekt = m_pFahrplan->GetProjekt();
  SetAutoSizeStyle(GVS_BOTH);
  CFahrplanListe& children = *m_pFahrplan->GetSubSchedules();
  SetColumnCount(kTimeColumns + 1);
  SetFixedColumnCount(1);
  SetRowCount(static_cast<int>(children.GetCount()) + 1);
  SetFixedRowCount(1);
  for (int nCol = 1, nHour = 0; nCol <= kTimeColumns; nCol += kColumnsPerHour, ++nHour) {
    // Writes a heading every third hour: with four columns an hour, 00:00 stands at column 1,
    // 03:00 at column 13 and 06:00 at column 25.
    if (nHour % 3 != 0) continue;
    CString strHeading;
    strHeading.Format(u"%0.2d:00", nHour);
    SetItemText(0, nCol, strHeading);
  }
  for (int nCol = 1; nCol <= kTimeColumns; ++nCol) {
    // Has to be complete before the rows are filled, as FillRowCells skips columns without a time.
    // Column 25 with 900 s per column maps to 21600, which is 06:00.
    m_columnTimes.SetAt(static_cast<DWORD>(nCol), static_cast<DWORD>((nCol - 1) * kSecondsPerColumn));
  }
  int nRow = 1;
  children.ForEach([&](CFahrplan& child) {
    SetItemText(nRow, 0, DisplayName(child.GetName()));
    // The list grows in step with nRow, and GetRowSchedule relies on entry nRow - 1 being this
    // child.
    m_rowSchedules.Add(&child);
    FillRowCells(nRow, child);
    ++nRow;
  });
  for (int n = 1; n < GetRowCount(); ++n) SetRowHeight(n, kRowHeight);
  AutoSize(GVS_BOTH);
  Invalidate();
}

// The end column is included in the interval. A pair from 06:00 to 08:00 starts at column 25 and
// lasts 120 minutes; 120 / 15 = 8 makes 33 the last column. Without a partner the interval is the
// start column alone.
int CDizLightTable::IntervalEndColumn(int nStartColumn, const CFPUhrzeit& start, const CFPUhrzeit* pPartner) const {
  if (pPartner == nullptr) return nStartColumn;
  const LONGLONG minutes = (pPartner->GetTime().GetDayTime() - start.GetTime().GetDayTime()) / 60;
  // A pair across midnight covers the rest of the row.
  if (minutes < 0) return kTimeColumns;
  return std::min(nStartColumn + static_cast<int>(minutes / (60 / m_nColumnsPerHour)), kTimeColumns);
}

// Copies the schedule's times into the cells of its row. When two times cover the same cell, the
// one later in the list wins.
void CDizLightTable::FillRowCells(int nRow, CFahrplan& fahrplan) {
  const CFPUhrzeitListe* pTimes = fahrplan.GetRuntimeTimes();
  if (pTimes == nullptr) return;
  for (POSITION pos = pTimes->GetHeadPosition(); pos != nullptr;) {
    CFPUhrzeit* pTime = pTimes->GetNextTime(pos);
    // The end of a pair is drawn as part of its beginning's interval and must not start one of its
    // own.
    if (pTime->PairEnd != 0) continue;
    const int nStart = ColumnOfTime(pTime->GetTime());
    const int nEnd = IntervalEndColumn(nStart, *pTime, PartnerOf(fahrplan, *pTime, m_nilId));
    for (int nCol = nStart; nCol <= nEnd; ++nCol) {
      auto* pCell = dynamic_cast<CGridCellDiz*>(GetCell(nRow, nCol));
      CLTime columnTime;
      if (pCell == nullptr || !GetColumnTime(nCol, columnTime)) continue;
      pCell->SetCellSchedule(&fahrplan);
      pCell->SetCellSwitchingTime(pTime);
      // Comes last because it derives the on/off state from the schedule and the time set just
      // before.
      pCell->SetCellTime(columnTime);
    }
  }
}

// Changes to sub-schedules are reported for the light group as a whole. The project comes from the
// last Rebuild that had a schedule.
void CDizLightTable::MarkGroupChanged() {
  CFpmBaseStorage* pStorage = FpmStorageOf(m_pProjekt);
  if (pStorage != nullptr) pStorage->MarkTechGroupChanged(pStorage->GetTechGroup(CDizLightRoot::kGroupName, TRUE));
}

// Looks at the first selected column of each selected row and deletes the time found there,
// together with its partner if it has one.
BOOL CDizLightTable::DeleteSelectedPoints() {
  SetRedraw(FALSE);
  // A maximum below 0 means that only the first corner has been recorded, so the selection is a
  // single row.
  const int nLast = m_selection.GetMaxRow() < 0 ? m_selection.GetMinRow() : m_selection.GetMaxRow();
  bool bDeleted = false;
  for (int nRow = m_selection.GetMinRow(); nRow >= 1 && nRow <= nLast; ++nRow) {
    CFahrplan* pRow = GetRowSchedule(nRow);
    auto* pCell = dynamic_cast<CGridCellDiz*>(GetCell(nRow, m_selection.GetMinCol()));
    if (pRow == nullptr || pCell == nullptr || pCell->GetCellSwitchingTime() == nullptr) continue;
    const CFPUhrzeit* pTime = pCell->GetCellSwitchingTime();
    // The id is copied first so that pTime is not read again once the schedule has started to
    // delete times.
    const DWORD dwId = pTime->Id;
    if (const CFPUhrzeit* pPartner = PartnerOf(*pRow, *pTime, m_nilId)) bDeleted |= pRow->DeleteTime(pPartner->Id) != FALSE;
    bDeleted |= pRow->DeleteTime(dwId) != FALSE;
  }
  if (bDeleted) {
    MarkGroupChanged();
    // The cells still point to the deleted times, so they must be made anew before drawing is
    // switched on again.
    Rebuild();
  }
  SetRedraw(TRUE);
  Invalidate();
  return bDeleted;
}

// Widens the selection to the whole interval under its first column. With several rows, the last
// row that has a switching time there decides the columns.
void CDizLightTable::SnapSelectionToIntervals() {
  CCellRange range(m_selection.GetMinRow(), m_selection.GetMinCol(),
                   m_selection.GetMaxRow() < 0 ? m_selection.GetMinRow() : m_selection.GetMaxRow(),
                   m_selection.GetMaxCol() < 0 ? m_selection.GetMinCol() : m_selection.GetMaxCol());
  for (int nRow = range.GetMinRow(); nRow >= 1 && nRow <= range.GetMaxRow(); ++nRow) {
    // Reads the column from m_selection, since the one in range may already have been moved by an
    // earlier row.
    const auto* pCell = dynamic_cast<const CGridCellDiz*>(GetCell(nRow, m_selection.GetMinCol()));
    if (pCell == nullptr || pCell->GetCellSwitchingTime() == nullptr) continue;
    const int nStart = ColumnOfTime(pCell->GetCellSwitchingTime()->GetTime());
    const int nEnd = ColumnOfTime(pCell->GetIntervalEnd());
    if (nStart > 0) range.SetMinCol(nStart);
    // A pair across midnight ends in a column before its start; std::max then keeps the start
    // column, so the range is not turned round.
    if (nEnd > 0) range.SetMaxCol(std::max(nEnd, nStart));
  }
  if (range.IsValid()) SetSelectedRange(range, TRUE);
}

// On/off points need a span of columns and numerical points a single one: 25..33 allows the first,
// 25..25 the second. While the last column is unset (-1) both are allowed, but deleting needs both
// ends.
BOOL CDizLightTable::IsCommandEnabled(UINT nId) const {
  const bool bHasLast = m_selection.GetMaxCol() != -1;
  switch (nId) {
    case kCmdOnOffPoint: return !(bHasLast && m_selection.GetMaxCol() == m_selection.GetMinCol());
    case kCmdNumericPoint: return !(bHasLast && m_selection.GetMaxCol() != m_selection.GetMinCol());
    case kCmdDeletePoint: return bHasLast && m_selection.GetMinCol() != -1;
    default: return TRUE;
  }
}

// Records the first corner of m_selection; OnGridSelChanged records the last. The commands work
// from this pair and not from the grid's own range.
void CDizLightTable::OnGridSelChanging(NMHDR* pNotify, LRESULT* pResult) {
  const auto* pGrid = reinterpret_cast<const NM_GRIDVIEW*>(pNotify);
  m_selection.SetMinRow(pGrid->iRow);
  m_selection.SetMinCol(pGrid->iColumn);
  *pResult = 0;
}

void CDizLightTable::OnGridSelChanged(NMHDR* pNotify, LRESULT* pResult) {
  const auto* pGrid = reinterpret_cast<const NM_GRIDVIEW*>(pNotify);
  m_selection.SetMaxRow(pGrid->iRow);
  m_selection.SetMaxCol(pGrid->iColumn);
  *pResult = 0;
}

void CDizLightTable::OnGridClick(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  // The high bit of GetKeyState tells that the key is down; the low bit is merely its toggle
  // state.
  const bool bShift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
  const bool bControl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  if (bShift || bControl) SnapSelectionToIntervals();
}

BOOL CDizLightTable::RunPeriodDialog(CObList& schedules, CFpmPeriod& period) {
  return RunFpmPeriodDialog(this, m_pFahrplan, schedules, period);
}

// Runs two dialogs, first the choice of sub-schedules and then the period with its variables.
// Cancelling either one, or leaving the rows empty, changes nothing.
BOOL CDizLightTable::CreatePoints(BOOL bOnOff) {
  CScreenCloseGuard guard(this);
  CLTime start;
  if (m_pFahrplan == nullptr || !GetColumnTime(m_selection.GetMinCol(), start)) return FALSE;
  CLTime end = start;
  // The end is the start time of the last column: columns 25 to 33 give 06:00 to 08:00, which
  // IntervalEndColumn maps back to column 33. If the lookup fails, end stays equal to start.
  if (bOnOff && m_selection.GetMaxCol() != -1) GetColumnTime(m_selection.GetMaxCol(), end);
  CObList schedules;
  CollectSelectedSchedules(schedules);
  CObjektAuswahlDlg selection(this, m_pFahrplan, &schedules, FALSE, FALSE);
  if (selection.DoModal() != IDOK) return FALSE;
  CFpmPeriod period;
  period.start = start;
  period.end = end;
  // The period dialog offers binary variables for on/off, all but binary and strings for
  // numerical points.
  period.dwTypeMask = bOnOff ? CSchaltpunktListeDlg::kBinaryTypes : CSchaltpunktListeDlg::kNumberTypes;
  if (!RunPeriodDialog(schedules, period) || period.rows.IsEmpty()) return FALSE;
  for (POSITION pos = schedules.GetHeadPosition(); pos != nullptr;) {
    if (auto* pChild = dynamic_cast<CFahrplan*>(schedules.GetNext(pos)))
      pChild->CreateSwitchingPoints(period.start, bOnOff ? period.end : period.start, period.rows);
  }
  // Shows the new times, which the existing cells know nothing of.
  Rebuild();
  MarkGroupChanged();
  Invalidate();
  return TRUE;
}

BOOL CDizLightTable::EditDayTimes() {
  CScreenCloseGuard guard(this);
  SetRedraw(FALSE);
  CLTime columnTime;
  CFahrplan* pRow = GetRowSchedule(m_selection.GetMinRow());
  BOOL bChanged = FALSE;
  // The column time itself is not used; the lookup keeps the dialog from opening for the name
  // column, as the row lookup does for the heading.
  if (m_pFahrplan != nullptr && pRow != nullptr && GetColumnTime(m_selection.GetMinCol(), columnTime)) {
    CZeitenDlg dialog(this, m_pFahrplan, pRow);
    bChanged = dialog.DoModal() == IDOK;
    if (bChanged) {
      Rebuild();
      MarkGroupChanged();
    }
  }
  // Reached on each path, since drawing was switched off before the checks.
  SetRedraw(TRUE);
  Invalidate();
  return bChanged;
}

void CDizLightTable::OnGridDoubleClick(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  EditDayTimes();
}

// Weekday and holiday schedules stay; the special days of a removed one are no longer skipped
// by them.
BOOL CDizLightTable::DeleteSpecialSchedules() {
  if (m_pFahrplan == nullptr) return FALSE;
  CScreenCloseGuard guard(this);
  CObList chosen;
  CObjektAuswahlDlg dialog(this, m_pFahrplan, &chosen, TRUE, FALSE);
  BOOL bDeleted = FALSE;
  if (dialog.DoModal() == IDOK) {
    for (POSITION pos = chosen.GetHeadPosition(); pos != nullptr;) {
      auto* pChild = dynamic_cast<CFahrplan*>(chosen.GetNext(pos));
      if (pChild == nullptr || pChild->HasDefaultDays()) continue;
      // The removed schedule now belongs to this pointer and stays alive until its days have been
      // cleared from the default schedules below; it is freed at the end of the pass.
      std::unique_ptr<CFahrplan> pRemoved(m_pFahrplan->RemoveSubSchedule(pChild->GetName()));
      if (pRemoved == nullptr) continue;
      m_pFahrplan->ClearSkippedDaysOfDefaultSchedules(pRemoved.get());
      MarkGroupChanged();
      bDeleted = TRUE;
    }
  }
  // The rows still point to the schedules freed above, so the table is rebuilt before anything
  // reads them. This also runs after a cancelled dialog.
  Rebuild();
  return bDeleted;
}

// A right click outside the selection selects the cell under it alone.
void CDizLightTable::OnRButtonDown(UINT nFlags, POINT point) {
  const CCellID cell = GetCellFromPt(point);
  // A click inside the selection keeps it, so that the popup's commands apply to the whole range.
  if (cell.IsValid() && !GetSelectedCellRange().InRange(cell)) {
    SetSelectedRange(cell.row, cell.col, cell.row, cell.col);
    // The commands read m_selection, so it is set along with the grid's own range.
    m_selection.Set(cell.row, cell.col, cell.row, cell.col);
  }
  CGridCtrl::OnRButtonDown(nFlags, point);
}

void CDizLightTable::OnRButtonUp(UINT nFlags, POINT point) {
  CGridCtrl::OnRButtonUp(nFlags, point);
  ShowTablePopup(point);
}

BOOL CDizLightTable::PreTranslateMessage(MSG* pMsg) {
  // Windows reports F10 as WM_SYSKEYDOWN, so testing WM_KEYDOWN alone would miss it.
  const bool bKey = pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN;
  if (bKey && pMsg->wParam == VK_F10 && (::GetKeyState(VK_SHIFT) & 0x8000) != 0) {
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    ShowTablePopup(point);
    // The key counts as handled even when the pointer is outside the table and no popup opens.
    return TRUE;
  }
  return CGridCtrl::PreTranslateMessage(pMsg);
}

void CDizLightTable::ShowTablePopup(CPoint point) {
  CRect client;
  GetClientRect(&client);
  if (m_pFahrplan == nullptr || !client.PtInRect(point)) return;
  CMenu menu;
  if (!menu.LoadMenu(u"IDR_POPUP_FAHRPLAN")) return;
  if (CMenu* pPopup = menu.GetSubMenu(kTablePopup)) {
    // The test against the client area needs client coordinates, while TrackPopupMenu expects
    // screen coordinates, so the conversion comes in between.
    ClientToScreen(&point);
    TrackTablePopup(*pPopup, point);
  }
  // Destroys the submenu as well, which belongs to this menu.
  menu.DestroyMenu();
}

void CDizLightTable::TrackTablePopup(CMenu& popup, CPoint point) {
  // The table is the owner window, so the popup's commands and WM_INITMENUPOPUP arrive in its own
  // message map.
  popup.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

// Escape drops the selection.
void CDizLightTable::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CGridCtrl::OnChar(nChar, nRepCnt, nFlags);
  if (nChar != VK_ESCAPE || !GetSelectedCellRange().IsValid()) return;
  ResetSelectedRange();
  // Back to -1 in each corner, which disables deleting in IsCommandEnabled and makes the column
  // lookups fail.
  m_selection = CCellRange();
  Invalidate();
}

void CDizLightTable::OnInitMenuPopup(CMenu* pPopup, UINT, BOOL bSysMenu) {
  // The system menu is left out because its items are not commands of the table.
  if (pPopup != nullptr && !bSysMenu) fpm_menu::UpdatePopup(*pPopup, [this](UINT nId) { return IsCommandEnabled(nId); });
}

// A selection of more than one cell is outlined from its first cell to its last.
void CDizLightTable::OnDraw(CDC* pDC) {
  // The base class draws first; otherwise the cells would paint over the frame.
  CGridCtrl::OnDraw(pDC);
  const CCellRange range = GetSelectedCellRange();
  CRect first;
  CRect last;
  // Nothing is outlined if either corner cell has no rectangle, as the frame is spanned between
  // the two.
  if (range.Count() <= 1 || !GetCellRect(range.GetMinRow(), range.GetMinCol(), &first) ||
      !GetCellRect(range.GetMaxRow(), range.GetMaxCol(), &last)) {
    return;
  }
  CBrush frame(kSelectionFrameColour);
  pDC->FrameRect(CRect(first.left, first.top, last.right, last.bottom), &frame);
}

