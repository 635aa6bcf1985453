// The scheduler screen's panes: the light tree's new schedules and the week table's rows,
// columns, covered cells, tips, snapping and deleting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProjektTesting.h"
#include "platform/afx_menu.h"
#include "platform/ui.h"
#include "vynor/Fahrplan/DizLight.h"
#include "vynor/Fahrplan/Einstellungen.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/FpmTreeItems.h"
#include "vynor/Fahrplan/FPUhrzeit.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Users/UserListe.h"

namespace {

// Drives the light scheduler's tree and week table through real windows and checks what they show
// and change. The fixture ties a project, a storage, a frame window, a tree and a table together.
// Tests build schedules through the tree's group, add switching times to the days, and then call
// ShowSchedule, which turns those times into cells; selections and commands work on the cells
// afterwards. A column stands for 15 minutes counted from column 1, so a time lies in column
// seconds / 900 + 1: 07:00 is 25200 / 900 + 1 = 29. Expected column numbers throughout follow from
// that formula.
std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

CLTime At(int nHour, int nMinute, int nSecond = 0) { return CLTime(1970, 1, 1, nHour, nMinute, nSecond); }

class DizLight : public testing::Test {
 protected:
  // The storage and user list are attached to the project before the windows are created, and the
  // frame comes before the tree and table because it is their parent. SetTable comes last, once
  // both panes have windows.
  void SetUp() override {
    m_projekt.SetScheduler(&m_storage);
    m_projekt.SetUserListe(&m_users);
    m_storage.GetSettings(FALSE)->InitRootRights();
    ASSERT_TRUE(m_frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    ASSERT_TRUE(m_tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 580), &m_frame, 100));
    ASSERT_TRUE(m_table.Create(CRect(200, 0, 790, 580), &m_frame, 101));
    m_tree.SetTable(&m_table);
  }
  // Child windows go before their parent. The project's pointers are cleared because m_storage and
  // m_users are declared after m_projekt and so are destroyed before it; without this the project
  // would hold dangling pointers during its own destruction.
  void TearDown() override {
    m_table.DestroyWindow();
    m_tree.DestroyWindow();
    m_frame.DestroyWindow();
    m_projekt.SetUserListe(nullptr);
    m_projekt.SetScheduler(nullptr);
  }

  // The schedule "Diz_Light.W" with the given sub-schedules.
  CFahrplan* Week(std::initializer_list<const char16_t*> days) {
    // The tree has to be filled first, since GetGroup is used right after it to hang the schedule
    // in.
    EXPECT_TRUE(m_tree.FillFromStorage(&m_storage));
    auto* pWeek = new CFahrplan(&m_projekt, CDizLightRoot::kGroupName);
    pWeek->SetName(u"W", FALSE);
    EXPECT_TRUE(m_tree.GetGroup()->AddFahrplan(pWeek, CString()));
    for (const char16_t* pszDay : days) {
      // The second argument is the path of the parent, group name and schedule name joined by a
      // dot, so it has to match the name "W" given above.
      auto* pDay = new CFahrplan(&m_projekt, u"Diz_Light.W");
      pDay->SetName(pszDay, FALSE);
      EXPECT_TRUE(pWeek->AddSubSchedule(pDay));
    }
    return pWeek;
  }
  CFahrplan* Day(CFahrplan& week, const char16_t* pszName) { return week.FindSubSchedule(pszName, TRUE); }
  // The time is handed over to the day once AddTime accepts it; the returned pointer is for
  // further setup such as pairing and must not be deleted by the test.
  CFPUhrzeit* Point(CFahrplan& day, const CLTime& time) {
    auto* pTime = new CFPUhrzeit(&m_projekt, 0, time);
    EXPECT_TRUE(day.AddTime(pTime));
    return pTime;
  }
  // An on/off pair: the start names the end as its partner and the end the start.
  void Pair(CFahrplan& day, const CLTime& on, const CLTime& off) {
    // Both points are added before they are linked, because the link is made through the Guid of
    // the other one. The end alone carries PairEnd, which tells the two halves apart.
    CFPUhrzeit* pOn = Point(day, on);
    CFPUhrzeit* pOff = Point(day, off);
    pOn->PartnerGuid = pOff->Guid;
    pOff->PartnerGuid = pOn->Guid;
    pOff->PairEnd = 1;
  }
  // The columns of the row whose cells are tied to a switching time.
  std::vector<int> Covered(int nRow) const {
    std::vector<int> columns;
    // Column 0 holds the row's name, so the scan starts at 1. A cell of another class or without a
    // switching time counts as not covered.
    for (int nCol = 1; nCol < m_table.GetColumnCount(); ++nCol) {
      const auto* pCell = dynamic_cast<const CGridCellDiz*>(m_table.GetCell(nRow, nCol));
      if (pCell != nullptr && pCell->GetCellSwitchingTime() != nullptr) columns.push_back(nCol);
    }
    return columns;
  }
  static std::vector<int> Range(int nFirst, int nLast) {
    std::vector<int> columns;
    for (int n = nFirst; n <= nLast; ++n) columns.push_back(n);
    return columns;
  }
  // The reference is taken without a null check, so row and column must name an existing time cell
  // of a shown schedule.
  CGridCellDiz& Cell(int nRow, int nCol) { return *dynamic_cast<CGridCellDiz*>(m_table.GetCell(nRow, nCol)); }

  // Declared first, so the display exists before any window member is constructed and outlives
  // them all.
  projekt_test::Display m_display;
  CProjektRT m_projekt{u"P1", u"\\P1\\", FALSE};
  CUserListe m_users{&m_projekt};
  CFpmBaseStorage m_storage{&m_projekt};
  CWnd m_frame;
  CDizLightTree m_tree;
  CDizLightTable m_table;
};

// With numbers 1 and 3 taken, the new schedule must fill the gap and become 2, not continue with
// 4. Filling the tree a second time must return the same group object, and a null storage is
// refused.
TEST_F(DizLight, TheGroupIsMadeOnceAndANewScheduleTakesTheFirstFreeNumber) {
  ASSERT_TRUE(m_tree.FillFromStorage(&m_storage));
  CTechGroup* pGroup = m_tree.GetGroup();
  ASSERT_NE(pGroup, nullptr);
  ASSERT_TRUE(m_tree.FillFromStorage(&m_storage));
  EXPECT_EQ(m_tree.GetGroup(), pGroup);
  EXPECT_FALSE(m_tree.FillFromStorage(nullptr));
  for (const char16_t* pszName : {u"New schedule1", u"New schedule3"}) {
    auto* pFahrplan = new CFahrplan(&m_projekt, CDizLightRoot::kGroupName);
    pFahrplan->SetName(pszName, FALSE);
    ASSERT_TRUE(pGroup->AddFahrplan(pFahrplan, CString()));
  }
  CFahrplan* pNew = m_tree.CreateLightSchedule();
  ASSERT_NE(pNew, nullptr);
  EXPECT_EQ(Utf8(pNew->GetName()), "New schedule2");
  EXPECT_TRUE(pNew->Structure);
  EXPECT_TRUE(m_storage.m_bModified);
  // The new node is selected and its label is already being edited when CreateLightSchedule
  // returns.
  const HTREEITEM hNode = m_tree.GetSelectedItem();
  EXPECT_EQ(m_tree.GetItemText(hNode), CString(u"New schedule2"));
  EXPECT_NE(m_tree.GetEditControl(), nullptr);  // the operator types the name
}

// Weekdays are numbered from Sunday = 1 to Saturday = 7. The inner loop asks a day about all seven
// numbers, so a day that is the default for a second weekday fails too.
TEST_F(DizLight, ANewScheduleHasTheSevenWeekdaysAndTheSpecialDay) {
  ASSERT_TRUE(m_tree.FillFromStorage(&m_storage));
  CFahrplan* pNew = m_tree.CreateLightSchedule();
  ASSERT_NE(pNew, nullptr);
  const struct {
    const char16_t* pszName;
    int nWeekday;
  } days[] = {{u"Monday", 2},   {u"Tuesday", 3},  {u"Wednesday", 4}, {u"Thursday", 5},
              {u"Friday", 6},   {u"Saturday", 7}, {u"Sunday", 1}};
  for (const auto& d : days) {
    const CFahrplan* pDay = pNew->FindSubSchedule(d.pszName, TRUE);
    ASSERT_NE(pDay, nullptr) << Utf8(d.pszName);
    for (int nWeekday = 1; nWeekday <= 7; ++nWeekday) {
      EXPECT_EQ(pDay->IsDefaultDay(nWeekday) != FALSE, nWeekday == d.nWeekday) << Utf8(d.pszName) << nWeekday;
    }
  }
  const CFahrplan* pSpecial = pNew->FindSubSchedule(u"Special day", TRUE);
  ASSERT_NE(pSpecial, nullptr);
  EXPECT_TRUE(pSpecial->HolidayDefault);
  // Seven weekdays plus the special day; a higher count would mean an extra sub-schedule was made.
  EXPECT_EQ(pNew->GetSubSchedules()->GetCount(), 8);
}

TEST_F(DizLight, TheTableHasAColumnPerQuarterHourWithHeadingsEveryThreeHours) {
  CFahrplan* pWeek = Week({u"Monday", u"24_12_2009", u"24_12_2009-26_12_2009"});
  ASSERT_TRUE(m_table.ShowSchedule(pWeek, kFpmItemSchedule, 1));
  // One name column plus 100 time columns. 24 hours need 96 of them, so columns 97 to 100 lie past
  // midnight, with the heading 24:00 at 97.
  EXPECT_EQ(m_table.GetColumnCount(), 101);
  // The heading row plus one row for each of the three sub-schedules.
  EXPECT_EQ(m_table.GetRowCount(), 4);
  std::vector<std::string> headings;
  for (int nCol = 1; nCol < m_table.GetColumnCount(); ++nCol) {
    const CString strText = m_table.GetItemText(0, nCol);
    if (!strText.IsEmpty()) headings.push_back(std::to_string(nCol) + " " + Utf8(strText));
  }
  // Three hours are 12 columns, so the headings sit at 1, 13, 25 and so on; 12:00 is 12 * 4 + 1 =
  // 49.
  EXPECT_EQ(headings, (std::vector<std::string>{"1 00:00", "13 03:00", "25 06:00", "37 09:00", "49 12:00", "61 15:00",
                                                "73 18:00", "85 21:00", "97 24:00"}));
  EXPECT_EQ(Utf8(m_table.GetItemText(1, 0)), "Monday");
  // Date names are stored with underscores and shown with dots; the hyphen of a date range gets
  // spaces around it. The stored name stays the key for FindSubSchedule.
  EXPECT_EQ(Utf8(m_table.GetItemText(2, 0)), "24.12.2009");
  EXPECT_EQ(Utf8(m_table.GetItemText(3, 0)), "24.12.2009 - 26.12.2009");
  EXPECT_EQ(m_table.GetRowSchedule(2), Day(*pWeek, u"24_12_2009"));
}

TEST_F(DizLight, SpecialSchedulesAreNamedFromTheirDates) {
  const CLTime first(2009, 12, 24, 0, 0, 0);
  // Equal first and last dates give a single date instead of a range from a day to itself.
  EXPECT_EQ(Utf8(CDizLightTable::SpecialScheduleName(first, first)), "24_12_2009");
  EXPECT_EQ(Utf8(CDizLightTable::SpecialScheduleName(first, CLTime(2009, 12, 26, 0, 0, 0))), "24_12_2009-26_12_2009");
}

TEST_F(DizLight, SwitchingTimesCoverTheColumnsOfTheirIntervals) {
  CFahrplan* pWeek = Week({u"Single", u"Pair", u"Night"});
  Point(*Day(*pWeek, u"Single"), At(23, 50));
  Pair(*Day(*pWeek, u"Pair"), At(7, 0), At(19, 0));
  Pair(*Day(*pWeek, u"Night"), At(22, 0), At(2, 0));
  ASSERT_TRUE(m_table.ShowSchedule(pWeek, kFpmItemSchedule, 1));
  // 23:50 is 85800 s, and 85800 / 900 = 95.3 is cut to 95, plus 1 gives column 96.
  EXPECT_EQ(Covered(1), (std::vector<int>{96}));
  EXPECT_EQ(Covered(2), Range(29, 77));  // 07:00 to 19:00, the end's column included
  // 22:00 starts at 88 + 1 = 89. The end at 02:00 lies before the start, so the bar runs on to the
  // last column and does not reappear at the row's beginning.
  EXPECT_EQ(Covered(3), Range(89, 100));  // across midnight: to the row's last column
}

// Single times are filtered by the cell's quarter hour, whereas pairs are listed for the whole
// day, begins first and then ends. The 08:00 cell therefore names the pairs at 10:00 and 12:00
// although it lies in neither, and leaves out 08:15:00, which belongs to column 34.
TEST_F(DizLight, ACellTipListsTheSingleTimesOfItsQuarterHourAndEveryPair) {
  CFahrplan* pWeek = Week({u"Day"});
  CFahrplan& day = *Day(*pWeek, u"Day");
  Point(day, At(8, 14, 59));  // 899 s after 08:00
  Point(day, At(8, 15, 0));   // 900 s: the next column's
  Pair(day, At(10, 0), At(11, 0));
  Pair(day, At(12, 0), At(13, 0));
  ASSERT_TRUE(m_table.ShowSchedule(pWeek, kFpmItemSchedule, 1));
  const CString strTip = Cell(1, 33).GetTipText();  // 08:00
  EXPECT_EQ(Utf8(strTip),
            "Day\n\n08:14:59\n\n\nTime of the begin  10:00:00\n\nTime of the begin    12:00:00\n\n"
            "Time of the end  11:00:00\n\nTime of the end    13:00:00\n\n");
  EXPECT_TRUE(CString(Cell(1, 2).GetTipText()).IsEmpty());  // untied cells have none
}

// The background colour is read after Draw, since drawing is what picks it from the time's kind.
// Column 5 is the single time at 01:00 and column 9 the pair's begin at 02:00. The rectangle of
// column 5 serves both draws because the test looks at the colour and not at the pixels.
TEST_F(DizLight, ACellShowsTheColourOfItsTimesKindAndState) {
  CFahrplan* pWeek = Week({u"Day"});
  Point(*Day(*pWeek, u"Day"), At(1, 0));
  Pair(*Day(*pWeek, u"Day"), At(2, 0), At(3, 0));
  ASSERT_TRUE(m_table.ShowSchedule(pWeek, kFpmItemSchedule, 1));
  CRect rect;
  ASSERT_TRUE(m_table.GetCellRect(1, 5, &rect));
  CClientDC dc(&m_table);
  Cell(1, 5).Draw(&dc, 1, 5, rect);
  EXPECT_EQ(Cell(1, 5).GetBackClr(), m_table.GetIntervalColour(1));
  Cell(1, 9).Draw(&dc, 1, 9, rect);
  EXPECT_EQ(Cell(1, 9).GetBackClr(), m_table.GetIntervalColour(3));
  EXPECT_EQ(m_table.GetIntervalColour(1), CDizLightTable::PaletteColour(2));
  EXPECT_EQ(m_table.GetIntervalColour(4), CDizLightTable::PaletteColour(12));
  // A pair's begin reports the partner's time as its interval end, 10800 s here, while a single
  // time ends where it starts.
  EXPECT_EQ(Cell(1, 9).GetIntervalEnd().GetDayTime(), 3 * 3600);
  EXPECT_EQ(Cell(1, 5).GetIntervalEnd().GetDayTime(), Cell(1, 5).GetCellTime().GetDayTime());
}

TEST_F(DizLight, ShiftClickSnapsTheSelectionToTheIntervals) {
  CFahrplan* pWeek = Week({u"Day"});
  Pair(*Day(*pWeek, u"Day"), At(7, 0), At(19, 0));
  ASSERT_TRUE(m_table.ShowSchedule(pWeek, kFpmItemSchedule, 1));
  // Column 40 is 09:45, in the middle of the pair from 07:00 to 19:00. Snapping has to widen this
  // one cell to both ends of the pair.
  m_table.Selection().Set(1, 40, 1, 40);
  m_table.SnapSelectionToIntervals();
  const CCellRange range = m_table.GetSelectedCellRange();
  EXPECT_EQ(range.GetMinCol(), 29);
  EXPECT_EQ(range.GetMaxCol(), 77);
}

TEST_F(DizLight, DeletingTakesOnePointPerSelectedRowWithItsPartner) {
  CFahrplan* pWeek = Week({u"A", u"B"});
  Pair(*Day(*pWeek, u"A"), At(7, 0), At(19, 0));
  Point(*Day(*pWeek, u"B"), At(7, 0));
  Point(*Day(*pWeek, u"B"), At(20, 0));
  ASSERT_TRUE(m_table.ShowSchedule(pWeek, kFpmItemSchedule, 1));
  // Column 29 is 07:00 in both rows. In row A that removes the begin and, through the partner
  // link, the end at 19:00; in row B the unpaired 20:00 in column 81 has to stay.
  m_table.Selection().Set(1, 29, 2, 29);
  EXPECT_TRUE(m_table.IsCommandEnabled(CDizLightTable::kCmdDeletePoint));
  // An on/off point needs a begin and an end, and a selection one column wide offers no span.
  EXPECT_FALSE(m_table.IsCommandEnabled(CDizLightTable::kCmdOnOffPoint));
  EXPECT_TRUE(m_table.DeleteSelectedPoints());
  EXPECT_TRUE(Covered(1).empty());
  EXPECT_EQ(Covered(2), (std::vector<int>{81}));
  EXPECT_TRUE(m_storage.m_bModified);
}

// Records where the table's popup would be shown.
class PopupTable : public CDizLightTable {
 public:
  std::vector<CPoint> shown;

 protected:
  void TrackTablePopup(CMenu& popup, CPoint point) override {
    // GetMenuState returns -1 for an id the menu lacks, so this proves that the popup handed over
    // is the one with the point commands.
    EXPECT_NE(popup.GetMenuState(kCmdOnOffPoint, MF_BYCOMMAND), static_cast<UINT>(-1));
    shown.push_back(point);
  }
};

// The result of PreTranslateMessage and the recorded points are separate facts: with Shift held
// the key is swallowed even where no popup appears, that is without a schedule or with the cursor
// off the table.
TEST_F(DizLight, ShiftF10ShowsTheTablesPopupAtTheCursorInsideTheTable) {
  PopupTable table;
  ASSERT_TRUE(table.Create(CRect(200, 0, 790, 580), &m_frame, 102));
  MSG key{table.m_hWnd, WM_KEYDOWN, VK_F10, 0, 0, {}};
  CPoint inside(300, 100);
  m_frame.ClientToScreen(&inside);
  ::SetCursorPos(inside.x, inside.y);
  // Shift stays down until it is released further on, so the key messages in between all count as
  // Shift+F10.
  vyn::InjectKey(VK_SHIFT, true);
  EXPECT_TRUE(table.PreTranslateMessage(&key));
  EXPECT_TRUE(table.shown.empty()) << "no schedule shown";
  EXPECT_TRUE(table.ShowSchedule(Week({u"A"}), kFpmItemSchedule, 1));
  EXPECT_TRUE(table.PreTranslateMessage(&key));
  // Windows normally delivers F10 as WM_SYSKEYDOWN, so both message kinds must open the popup,
  // once each.
  key.message = WM_SYSKEYDOWN;
  EXPECT_TRUE(table.PreTranslateMessage(&key));
  EXPECT_EQ(table.shown, (std::vector<CPoint>{inside, inside}));
  ::SetCursorPos(inside.x - 200, inside.y);  // over the tree
  EXPECT_TRUE(table.PreTranslateMessage(&key));
  EXPECT_EQ(table.shown.size(), 2u);
  vyn::InjectKey(VK_SHIFT, false);
  ::SetCursorPos(inside.x, inside.y);
  key.message = WM_KEYDOWN;
  EXPECT_FALSE(table.PreTranslateMessage(&key)) << "F10 alone is not the popup's";
  EXPECT_EQ(table.shown.size(), 2u);
  // This table has its own window under m_frame, so it is closed before the local object goes out
  // of scope.
  table.DestroyWindow();
}

TEST_F(DizLight, ARightClickOutsideTheSelectionSelectsItsCellAndEscapeDropsTheSelection) {
  CFahrplan* pWeek = Week({u"A", u"B"});
  ASSERT_TRUE(m_table.ShowSchedule(pWeek, kFpmItemSchedule, 1));
  // Both selections are set: the cells marked in the grid and the range behind Selection(), which
  // alone is enough to enable the commands in the deleting test.
  m_table.SetSelectedRange(1, 10, 2, 12);
  m_table.Selection().Set(1, 10, 2, 12);
  CRect cell;
  ASSERT_TRUE(m_table.GetCellRect(2, 11, &cell));
  m_table.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y));
  // Two rows by three columns; a right click that replaced the selection would leave 1.
  EXPECT_EQ(m_table.GetSelectedCellRange().Count(), 6);  // inside: kept
  ASSERT_TRUE(m_table.GetCellRect(1, 40, &cell));
  m_table.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y));
  const CCellRange range = m_table.GetSelectedCellRange();
  EXPECT_EQ(range.Count(), 1);
  EXPECT_EQ(range.GetMinCol(), 40);
  EXPECT_FALSE(m_table.IsCommandEnabled(CDizLightTable::kCmdOnOffPoint));  // one column

  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(u"IDR_POPUP_FAHRPLAN"));
  CMenu* pPopup = menu.GetSubMenu(CDizLightTable::kTablePopup);
  ASSERT_NE(pPopup, nullptr);
  // The menu's items are enabled or greyed when the table handles this message, so it has to be
  // sent before their states are read. The numeric point stays usable with a single cell, unlike
  // the on/off point.
  m_table.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pPopup->GetSafeHmenu()), CDizLightTable::kTablePopup);
  EXPECT_TRUE(pPopup->GetMenuState(CDizLightTable::kCmdOnOffPoint, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(pPopup->GetMenuState(CDizLightTable::kCmdNumericPoint, MF_BYCOMMAND) & MF_GRAYED);
  menu.DestroyMenu();

  m_table.SendMessage(WM_CHAR, VK_ESCAPE, 0);
  EXPECT_FALSE(m_table.GetSelectedCellRange().IsValid());
  EXPECT_FALSE(m_table.IsCommandEnabled(CDizLightTable::kCmdDeletePoint));
}

TEST_F(DizLight, ASelectionOfMoreThanOneCellIsFramedFromItsFirstCellToItsLast) {
  CFahrplan* pWeek = Week({u"A", u"B"});
  ASSERT_TRUE(m_table.ShowSchedule(pWeek, kFpmItemSchedule, 1));
  const auto framed = [this](int nRow, int nCol, bool bLeftTop) {
    // Invalidate followed by UpdateWindow paints at once; otherwise the pixel read below could
    // still show the previous selection.
    m_table.Invalidate();
    m_table.UpdateWindow();
    CRect cell;
    EXPECT_TRUE(m_table.GetCellRect(nRow, nCol, &cell));
    // A rectangle's right and bottom edges lie just outside it, so the last pixel of the cell is
    // one less in both directions.
    CPoint corner = bLeftTop ? cell.TopLeft() : CPoint(cell.right - 1, cell.bottom - 1);
    m_table.ClientToScreen(&corner);
    return vyn::FramePixel(corner.x, corner.y) == CDizLightTable::kSelectionFrameColour;
  };
  m_table.SetSelectedRange(1, 10, 2, 12);
  EXPECT_TRUE(framed(1, 10, true));
  EXPECT_TRUE(framed(2, 12, false));
  m_table.SetSelectedRange(1, 10, 1, 10);
  // The same corner that was framed a moment ago must lose the frame when the selection shrinks to
  // one cell.
  EXPECT_FALSE(framed(1, 10, true));
}

}  // namespace
