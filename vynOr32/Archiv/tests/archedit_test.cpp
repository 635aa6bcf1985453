// The revision screen on the headless display: loading an archive through its screen filter,
// the rows, counts and description, the criteria, deleting from the highest index, the title
// bar's colour, saving through the archive core, a file changed on disk, a backup archive,
// printing; and the row texts, colours and sort order of the value list.
#include "vynor/Archiv/ArchEditView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Sy_Ma32/tests/SysMathTesting.h"
#include "HourlyArchive.h"
#include "PdfPages.h"
#include "QvUiTesting.h"
#include "platform/afx_ctl.h"
#include "platform/ui.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchEditColumnDlg.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/ArchivFileHeader.h"
#include "vynor/Archiv/ArchivRecord.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/Filter.h"
#include "vynor/Archiv/KnlDat.h"
#include "vynor/Archiv/QV_ArchEditFilter.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Variablen/VariableRT.h"

namespace {


using archiv_test::kAt10;
using archiv_test::kHour;
using archiv_test::kMinute;

// A revision screen over a document made in code whose elements are window elements with the
// screen's ids; the operator's answers and the two dialogs are scripted.
class TestScreen : public CArchEditView {
 public:
  TestScreen(CWnd& frame, CProjekt* pProjekt) : CArchEditView(pProjekt) {
    m_pDoc = new CBildDoc(pProjekt, this, nullptr);
    m_pFrameWnd = &frame;
    EXPECT_TRUE(CWnd::Create(nullptr, u"Revision", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 780, 580), &frame, 0));
    int n = 0;
    for (UINT nId : {10001u, 10002u, 10003u, 10005u, 10006u, 10007u, 10008u, 10009u, 10010u, 10011u, 10012u, 10013u,
                     10014u, 10015u, 10016u}) {
      auto* pElement = new CEleFenst;
      pElement->m_dwControlId = nId;
      pElement->m_dwWordC = nId;
      const bool bText = nId == 10008 || nId == 10010 || nId == 10011 || nId == 10015;
      pElement->m_nShortF = nId == 10002 ? ELEFENST_LISTVIEW : nId == 10003 ? ELEFENST_LISTBOX
                                                                : bText       ? ELEFENST_STATIC
                                                                              : ELEFENST_BUTTON;
      pElement->m_dwWindowStyle = WS_VISIBLE | (nId == 10003 ? WS_VSCROLL | LBS_NOINTEGRALHEIGHT : 0);
      if (nId == 10002) {
        pElement->m_rect = CRect(10, 100, 770, 400);
      } else if (nId == 10003) {
        pElement->m_rect = CRect(10, 410, 770, 570);
      } else {
        const int x = 10 + (n % 7) * 105, y = 10 + (n / 7) * 40;
        pElement->m_rect = CRect(x, y, x + 100, y + 30);
        ++n;
      }
      pElement->SetDocument(m_pDoc);
      m_pDoc->m_EleList.AddTail(pElement);
      pElement->ConnectVariables();
    }
    SetUpList();
  }

  // The screen filter handed over as a screen switch hands it, then the posted load.
  void Apply(const QV_CArchEditFilter& filter) {
    const int nLoads = Loads();
    SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&filter));
    EXPECT_TRUE(qvui_test::PumpUntil([&] { return Loads() > nLoads; }));
  }
  // The loads that ended; kept outside the window, which a load may outlive.
  static int& Loads() {
    static int nLoads = 0;
    return nLoads;
  }
  static constexpr UINT kDestroy = WM_APP + 1;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kDestroy) {
      DestroyWindow();
      return 0;
    }
    const bool bLoad = message == WM_BILD_SET_FILTER && wParam == 1;
    const LRESULT result = CArchEditView::WindowProc(message, wParam, lParam);
    if (bLoad) ++Loads();
    return result;
  }
  CString Text(UINT nId) const {
    CString text;
    if (HWND hWnd = ::GetDlgItem(m_hWnd, static_cast<int>(nId))) {
      TCHAR buffer[256] = {};
      ::GetWindowText(hWnd, buffer, 256);
      text = buffer;
    }
    return text;
  }
  BOOL Enabled(UINT nId) const { return ::IsWindowEnabled(::GetDlgItem(m_hWnd, static_cast<int>(nId))); }
  std::vector<CString> Description() const {
    std::vector<CString> lines;
    const HWND hBox = ::GetDlgItem(m_hWnd, AE_ID_DESCRIPTION);
    const int nCount = static_cast<int>(::SendMessage(hBox, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < nCount; ++i) {
      TCHAR line[512] = {};
      ::SendMessage(hBox, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
      lines.emplace_back(line);
    }
    return lines;
  }
  // The records' times of the rows, in row order.
  std::vector<DWORD> RowTimes() const {
    std::vector<DWORD> times;
    for (int nRow = 0; nRow < GetList()->GetItemCount(); ++nRow) times.push_back(GetList()->GetRecord(nRow)->GetTime());
    return times;
  }
  void Select(std::initializer_list<int> rows) {
    for (int nRow : rows) GetList()->SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
  }
  void Command(UINT nId) { SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), 0); }

  std::vector<CString> m_questions;
  std::vector<int> m_answers;
  std::function<BOOL(CArchEditColumnDlg&)> m_columns;
  // The operator's choice on the filter page: the screen filter changed, and the clearing switch.
  std::function<void(QV_CArchEditFilter&)> m_valueFilter;
  BOOL m_bClearSelection = FALSE;
  // The archive chosen in the selection dialog: the screen filter changed; false cancels.
  std::function<bool(QV_CArchEditFilter&)> m_archiveChoice;

 protected:
  BOOL RunArchiveSelection() override { return m_archiveChoice && m_archiveChoice(*GetScreenFilter()); }
  BOOL RunColumnDialog(CArchEditColumnDlg& dialog) override { return m_columns ? m_columns(dialog) : FALSE; }
  BOOL RunValueFilter(BOOL& bClearSelection) override {
    if (!m_valueFilter) return FALSE;
    m_valueFilter(*GetScreenFilter());
    bClearSelection = m_bClearSelection;
    return TRUE;
  }
  int Ask(const CString& strText, UINT) override {
    m_questions.push_back(strText);
    if (m_answers.empty()) return IDNO;
    const int nAnswer = m_answers.front();
    m_answers.erase(m_answers.begin());
    return nAnswer;
  }
};

// The hourly archive SR with its three closed files from 10:00 (HourlyArchive.h), the record
// at half past 11 with status bit 18, and the revision screen in a frame.
class ArchEditTest : public archiv_test::HourlyArchiveTest {
 protected:
  explicit ArchEditTest(const std::string& ini = "[ARCHEDIT]\r\nMULTITASKING=10\r\n")
      : HourlyArchiveTest(ini, 0x40001) {
    m_pVariable->SetName(u"Ramp");
    EXPECT_TRUE(m_frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    m_pScreen = new TestScreen(m_frame, &m_plant.projekt());
  }
  ~ArchEditTest() override {
    if (m_pScreen != nullptr) m_pScreen->DestroyWindow();
    m_frame.DestroyWindow();
  }

  // The values of the file on disk.
  std::vector<double> OnDisk(DWORD dwStart) {
    CArchDat file(&m_plant.projekt(), 0);
    std::vector<double> values;
    if (file.ReadArchivFile(ClosedName(dwStart + kHour)) != CArchDat::kRead || file.GetChannelCount() == 0) return values;
    for (POSITION pos = file.GetChannel(0)->GetFirstValue(); pos != nullptr;)
      values.push_back(file.GetChannel(0)->GetNextValue(pos)->GetValue());
    return values;
  }
  // SR from 10:00 to 13:00, sorted by time.
  QV_CArchEditFilter Filter() {
    QV_CArchEditFilter filter(&m_plant.projekt());
    filter.m_strTitel = u"SR";
    filter.m_nFormat = 0;
    filter.m_TimeFilter.m_wTimeFormat = QV_CZeitFilter::kAbsolute;
    filter.m_TimeFilter.m_dwARVTime1 = kAt10;
    filter.m_TimeFilter.m_dwARVTime2 = kAt10 + 3 * kHour;
    return filter;
  }
  projekt_test::Display m_display;
  CWnd m_frame;
  TestScreen* m_pScreen = nullptr;
};

TEST_F(ArchEditTest, TheScreenFilterLoadsTheArchiveIntoSortedRowsWithItsCountsAndDescription) {
  EXPECT_FALSE(m_pScreen->GetList()->IsWindowEnabled());
  m_pScreen->Apply(Filter());
  EXPECT_EQ(m_pScreen->GetRowCount(), 9);
  EXPECT_EQ(m_pScreen->Text(AE_ID_ROW_COUNT), u"9");
  EXPECT_EQ(m_pScreen->Text(AE_ID_BIT18_COUNT), u"1");
  EXPECT_EQ(m_pScreen->Text(AE_ID_TITLE), u"SR");
  EXPECT_EQ(m_pScreen->Text(AE_ID_ACTIVE), u"inactive");
  const std::vector<DWORD> times = m_pScreen->RowTimes();
  ASSERT_EQ(times.size(), 9u);
  // Both ends of the period are listed; the rows go by time.
  EXPECT_EQ(times.front(), kAt10 + 15 * kMinute);
  EXPECT_EQ(times.back(), kAt10 + 3 * kHour);
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
  EXPECT_TRUE(m_pScreen->GetList()->IsWindowEnabled());
  const std::vector<CString> lines = m_pScreen->Description();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Find(u"Absolute period of time : "), 0) << CStringA(lines[0]).GetString();
  // Selecting and closing are offered; deleting needs a selection.
  EXPECT_TRUE(m_pScreen->Enabled(AE_ID_SELECT_VALUES));
  EXPECT_TRUE(m_pScreen->Enabled(AE_ID_CLOSE_ARCHIVE));
  EXPECT_FALSE(m_pScreen->Enabled(AE_ID_DELETE));
  EXPECT_FALSE(m_pScreen->Enabled(AE_ID_SAVE_MARK));
  m_pScreen->Select({0});
  EXPECT_TRUE(m_pScreen->Enabled(AE_ID_DELETE));
}

TEST_F(ArchEditTest, EachCriterionNarrowsTheRowsUnlessAllEntriesAreAskedFor) {
  struct Fall {
    const char* pszName;
    void (*pfnSetze)(QV_CArchEditFilter&, const CString&);
    int nRows;
  };
  const Fall faelle[] = {
      {"all entries", [](QV_CArchEditFilter& f, const CString&) { f.m_nValue = 1, f.m_dMaxValue = -1; }, 9},
      {"value range", [](QV_CArchEditFilter& f, const CString&) { f.m_nAllEntries = 0, f.m_nValue = 1, f.m_dMinValue = 10, f.m_dMaxValue = 100; }, 4},
      {"status mask", [](QV_CArchEditFilter& f, const CString&) { f.m_nAllEntries = 0, f.m_nStatus = 1, f.m_nSelStatCount = 1, f.m_SelStates[0] = 0x40000; }, 1},
      {"variable", [](QV_CArchEditFilter& f, const CString& s) { f.m_nAllEntries = 0, f.m_nVar = 1, f.GetSelVars().AddTail(s); }, 9},
      {"other variable", [](QV_CArchEditFilter& f, const CString&) { f.m_nAllEntries = 0, f.m_nVar = 1, f.GetSelVars().AddTail(u"X"); }, 0},
  };
  for (const Fall& fall : faelle) {
    QV_CArchEditFilter filter = Filter();
    fall.pfnSetze(filter, ChannelName());
    m_pScreen->Apply(filter);
    EXPECT_EQ(m_pScreen->GetRowCount(), fall.nRows) << fall.pszName;
    EXPECT_EQ(m_pScreen->GetList()->GetItemCount(), fall.nRows) << fall.pszName;
  }
}

TEST_F(ArchEditTest, DeletingGoesFromTheHighestRowTurnsTheBarRedAndSavingWritesTheFiles) {
  m_pScreen->Apply(Filter());
  // 10:30 (file 1) and 12:30 (file 3, bit 18 is at 11:30 in file 2).
  m_pScreen->Select({1, 7});
  m_pScreen->m_answers = {IDNO};
  m_pScreen->Command(AE_ID_DELETE);
  EXPECT_EQ(m_pScreen->GetList()->GetItemCount(), 9);
  m_pScreen->m_answers = {IDYES};
  m_pScreen->Command(AE_ID_DELETE);
  ASSERT_EQ(m_pScreen->m_questions.size(), 2u);
  EXPECT_EQ(m_pScreen->m_questions[1].Left(2), u"2 ");
  EXPECT_EQ(m_pScreen->GetList()->GetItemCount(), 7);
  EXPECT_EQ(m_pScreen->Text(AE_ID_ROW_COUNT), u"7");
  EXPECT_EQ(m_pScreen->GetList()->GetSelectedCount(), 0u);
  EXPECT_TRUE(m_pScreen->IsModified());
  EXPECT_TRUE(m_pScreen->Enabled(AE_ID_SAVE_MARK));
  m_pScreen->GetHeader()->UpdateWindow();
  EXPECT_TRUE(qvui_test::PumpUntil([&] { return m_pScreen->GetHeader()->GetColor() == RGB(255, 0, 0); }));
  // Nothing is written before the save.
  EXPECT_EQ(OnDisk(kAt10), (std::vector<double>{1.0, 10.0, 100.0}));
  ASSERT_TRUE(m_pScreen->SaveArchive());
  EXPECT_FALSE(m_pScreen->IsModified());
  EXPECT_EQ(OnDisk(kAt10), (std::vector<double>{1.0, 100.0}));
  EXPECT_EQ(OnDisk(kAt10 + kHour), (std::vector<double>{2.0, 11.0, 101.0}));
  EXPECT_EQ(OnDisk(kAt10 + 2 * kHour), (std::vector<double>{3.0, 102.0}));
  m_pScreen->GetHeader()->UpdateWindow();
  EXPECT_TRUE(qvui_test::PumpUntil([&] { return m_pScreen->GetHeader()->GetColor() == RGB(0, 255, 255); }));
}

TEST_F(ArchEditTest, TheBitEighteenCountFollowsADeletionAndCancelKeepsTheRevisionOnClose) {
  m_pScreen->Apply(Filter());
  m_pScreen->Select({4});  // 11:30, bit 18
  m_pScreen->m_answers = {IDYES};
  m_pScreen->Command(AE_ID_DELETE);
  EXPECT_EQ(m_pScreen->Text(AE_ID_BIT18_COUNT), u"0");
  m_pScreen->m_answers = {IDCANCEL};
  m_pScreen->Command(AE_ID_CLOSE_ARCHIVE);
  EXPECT_TRUE(m_pScreen->IsModified());
  EXPECT_EQ(m_pScreen->GetList()->GetItemCount(), 8);
  ASSERT_EQ(m_pScreen->m_questions.size(), 2u);
  EXPECT_NE(m_pScreen->m_questions[1].Find(u"SR"), -1);
  // No drops the revision; the files stay as they were.
  m_pScreen->m_answers = {IDNO};
  m_pScreen->Command(AE_ID_CLOSE_ARCHIVE);
  EXPECT_FALSE(m_pScreen->IsModified());
  EXPECT_EQ(m_pScreen->GetList()->GetItemCount(), 0);
  EXPECT_EQ(m_pScreen->GetArchivDaten(), nullptr);
  EXPECT_EQ(m_pScreen->Text(AE_ID_ROW_COUNT), u"");
  EXPECT_FALSE(m_pScreen->Enabled(AE_ID_CLOSE_ARCHIVE));
  EXPECT_EQ(OnDisk(kAt10 + kHour), (std::vector<double>{2.0, 11.0, 101.0}));
}

TEST_F(ArchEditTest, AFileChangedOnDiskKeepsItsRowsAndIsNamed) {
  m_pScreen->Apply(Filter());
  // The first file was written on disk since it was read.
  CArchDat* pFirst = m_pScreen->GetArchivDaten()->GetFile(0);
  pFirst->SetModificationTime(static_cast<DWORD>(pFirst->GetFileStatus().m_mtime.GetTime()) - 100);
  ASSERT_TRUE(pFirst->IsChangedOnDisk());
  m_pScreen->Select({0, 3});
  m_pScreen->m_answers = {IDYES};
  m_pScreen->Command(AE_ID_DELETE);
  EXPECT_EQ(m_pScreen->GetList()->GetItemCount(), 8);
  EXPECT_EQ(m_pScreen->RowTimes().front(), kAt10 + 15 * kMinute);
  const std::vector<CString> lines = m_pScreen->Description();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().Find(pFirst->GetName()), -1) << CStringA(lines.back()).GetString();
  EXPECT_TRUE(m_pScreen->IsModified());
  m_pScreen->m_answers = {IDNO};
  m_pScreen->Command(AE_ID_CLOSE_ARCHIVE);
}

TEST_F(ArchEditTest, ABackupArchiveCanBeViewedButNotEdited) {
  QV_CArchEditFilter filter = Filter();
  filter.m_nIsBackup = 1;
  // The backup folder is empty: the load finds nothing, and nothing can be edited or closed.
  m_pScreen->Apply(filter);
  EXPECT_EQ(m_pScreen->GetRowCount(), 0);
  for (UINT nId : {AE_ID_SELECT_VALUES, AE_ID_CLOSE_ARCHIVE, AE_ID_DELETE, AE_ID_SAVE_MARK, AE_ID_SINGLE_CMD})
    EXPECT_FALSE(m_pScreen->Enabled(nId)) << nId;
  EXPECT_TRUE(m_pScreen->Enabled(AE_ID_SELECT_ARCHIVE));
}

TEST_F(ArchEditTest, PrintingPrintsEveryRowIntoTheArchiveDocument) {
  setenv("VYN_PRINTER_FOLDER", m_plant.root().at("printer").c_str(), 1);
  m_pScreen->Apply(Filter());
  m_pScreen->Command(AE_ID_PRINT);
  EXPECT_GE(qvtest::PdfPageCount(m_plant.root().at("printer/Archiv.pdf")), 1);
  unsetenv("VYN_PRINTER_FOLDER");
}

// The column dialog starts from the project's settings; what it gives is written back, and a
// width of 0 takes its column out of the rows and the title bar.
TEST_F(ArchEditTest, TheColumnDialogWritesItsWidthsAndAZeroWidthRemovesTheColumn) {
  m_pScreen->Apply(Filter());
  ASSERT_TRUE(m_plant.projekt().WriteProfileInt(u"ARCHEDIT", u"VARIABLEBREITE", 7, 0));
  int nOffered = -1;
  m_pScreen->m_columns = [&](CArchEditColumnDlg& dialog) {
    nOffered = dialog.m_widths[kColVariable];
    dialog.m_widths[kColDate] = 0;
    return TRUE;
  };
  m_pScreen->Command(AE_ID_COLUMNS);
  EXPECT_EQ(nOffered, 7);
  EXPECT_EQ(m_pScreen->GetWidths()[kColDate], 0);
  EXPECT_EQ(m_pScreen->GetWidths()[kColVariable], 7);
  EXPECT_EQ(m_plant.projekt().GetProfileInt(u"ARCHEDIT", u"DATUMBREITE", 18, 0), 0);
  EXPECT_EQ(m_plant.projekt().GetProfileInt(u"ARCHEDIT", u"STATUSBREITE", 0, 0), 15);
  m_pScreen->GetList()->UpdateWindow();
  EXPECT_TRUE(qvui_test::PumpUntil([&] { return m_pScreen->GetHeader()->GetPixelWidth(kColDate) == 0; }));
  EXPECT_GT(m_pScreen->GetHeader()->GetPixelWidth(kColVariable), 0);
}

// Selecting by criteria marks the rows that meet them, leaves out the rows of a file changed on
// disk (naming it), and with "Delete selection" selects nothing.
TEST_F(ArchEditTest, SelectingValuesMarksTheRowsThatMeetTheCriteria) {
  m_pScreen->Apply(Filter());
  m_pScreen->m_valueFilter = [](QV_CArchEditFilter& filter) {
    filter.m_nAllEntries = 0;
    filter.m_nValue = 1;
    filter.m_dMinValue = 10;
    filter.m_dMaxValue = 100.5;
  };
  m_pScreen->Command(AE_ID_SELECT_VALUES);
  std::vector<double> selected;
  for (int nRow = m_pScreen->GetList()->GetNextItem(-1, LVNI_SELECTED); nRow >= 0;
       nRow = m_pScreen->GetList()->GetNextItem(nRow, LVNI_SELECTED))
    selected.push_back(m_pScreen->GetList()->GetRecord(nRow)->GetValue());
  EXPECT_EQ(selected, (std::vector<double>{10.0, 100.0, 11.0, 12.0}));
  EXPECT_TRUE(m_pScreen->Enabled(AE_ID_DELETE));

  CArchDat* pFirst = m_pScreen->GetArchivDaten()->GetFile(0);
  pFirst->SetModificationTime(static_cast<DWORD>(pFirst->GetFileStatus().m_mtime.GetTime()) - 100);
  m_pScreen->Command(AE_ID_SELECT_VALUES);
  EXPECT_EQ(m_pScreen->GetList()->GetSelectedCount(), 2u);
  EXPECT_NE(m_pScreen->Description().back().Find(pFirst->GetName()), -1);

  m_pScreen->m_bClearSelection = TRUE;
  m_pScreen->Command(AE_ID_SELECT_VALUES);
  EXPECT_EQ(m_pScreen->GetList()->GetSelectedCount(), 0u);
  EXPECT_FALSE(m_pScreen->Enabled(AE_ID_DELETE));
}

// The description lists the criteria before the period; a deleted-file notice for a loaded file
// of the archive goes on top, one for another archive adds nothing.
TEST_F(ArchEditTest, TheDescriptionNamesTheCriteriaAndDeletedFiles) {
  QV_CArchEditFilter filter = Filter();
  filter.m_nAllEntries = 0;
  filter.m_nVar = 1;
  filter.GetSelVars().AddTail(ChannelName());
  filter.m_nValue = 1;
  filter.m_dMinValue = 1.5;
  filter.m_dMaxValue = 250;
  m_pScreen->Apply(filter);
  std::vector<CString> lines = m_pScreen->Description();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].Find(u"\t:" + ChannelName()), -1) << CStringA(lines[0]).GetString();
  EXPECT_NE(lines[1].Find(u"1.50"), -1) << CStringA(lines[1]).GetString();
  EXPECT_NE(lines[2].Find(u"250.00"), -1) << CStringA(lines[2]).GetString();
  const CString strLoaded = m_pScreen->GetArchivDaten()->GetFile(1)->GetName();
  m_pScreen->SendMessage(WM_BILD_ARCHIVE_FILE_DELETED, 0, reinterpret_cast<LPARAM>(u"XY260701110000"));
  EXPECT_EQ(m_pScreen->Description().size(), 4u);
  const CString strNotice = strLoaded + u".ARX";
  m_pScreen->SendMessage(WM_BILD_ARCHIVE_FILE_DELETED, 0, reinterpret_cast<LPARAM>(strNotice.GetString()));
  lines = m_pScreen->Description();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_NE(lines[0].Find(u"[" + strNotice + u"]"), -1) << CStringA(lines[0]).GetString();
}

TEST_F(ArchEditTest, ARowWithoutVariableShowsQuestionMarksAndTheStatusTextLeavesHiddenBitsOut) {
  ASSERT_TRUE(m_plant.projekt().ReadStatusTexts());
  CArchDat file(&m_plant.projekt(), 0);
  CKnlDat ohne(&m_plant.projekt(), &file);
  const CWertDat wert(&m_plant.projekt(), &ohne, CArchivRecord(2.345, (1ULL << 0) | (1ULL << 21), kAt10, 250));
  const CArchEditRowTexts texts = m_pScreen->GetList()->RowTexts(wert);
  EXPECT_EQ(texts.columns[kColUnit], u"?");
  EXPECT_EQ(texts.columns[kColState], u"?");
  EXPECT_EQ(texts.columns[kColValue], u"2.35");
  EXPECT_EQ(texts.columns[kColDate].Right(4), u".250");
  TCHAR szBit0[10] = {};
  m_plant.projekt().GetStatusBitText(szBit0, 9, 0, FALSE);
  EXPECT_EQ(texts.columns[kColStatus], CString(szBit0) + u" ");
}

// By time, equal times by name (equal names and times: -1); by variable, equal names by time;
// unsorted: 1 for every pair.
TEST_F(ArchEditTest, RowsCompareByTheSortMode) {
  CArchDat file(&m_plant.projekt(), 0);
  file.InitFromArchive(*m_pArchiv);
  CKnlDat& kanal = *file.GetChannel(0);
  CKnlDat ohne(&m_plant.projekt(), &file);
  const CWertDat frueh(&m_plant.projekt(), &kanal, CArchivRecord(1.0, 0, kAt10, 0));
  const CWertDat spaet(&m_plant.projekt(), &kanal, CArchivRecord(1.0, 0, kAt10 + 1, 0));
  const CWertDat ohneName(&m_plant.projekt(), &ohne, CArchivRecord(1.0, 0, kAt10 + 1, 0));
  struct Fall {
    int nMode;
    const CWertDat* pA;
    const CWertDat* pB;
    int nResult;
  };
  const Fall faelle[] = {
      {0, &frueh, &spaet, -1}, {0, &spaet, &frueh, 1}, {0, &spaet, &spaet, -1}, {0, &spaet, &ohneName, 1},
      {0, &ohneName, &spaet, -1}, {1, &spaet, &ohneName, 1}, {1, &frueh, &spaet, -1}, {1, &spaet, &frueh, 1},
      {2, &frueh, &spaet, 1}, {2, &spaet, &frueh, 1}, {-1, &frueh, &spaet, 0},
  };
  CArchEditList* pList = m_pScreen->GetList();
  for (const Fall& fall : faelle) {
    pList->SetSortMode(fall.nMode);
    EXPECT_EQ(CArchEditList::CompareRows(reinterpret_cast<LPARAM>(fall.pA), reinterpret_cast<LPARAM>(fall.pB),
                                         reinterpret_cast<LPARAM>(pList)),
              fall.nResult)
        << fall.nMode;
  }
}

// Choosing an archive makes a default screen filter when the screen has none and loads what the
// selection dialog put into it; with an unsaved revision it asks first, and Cancel keeps it.
TEST_F(ArchEditTest, SelectingAnArchiveLoadsItAndAsksBeforeDroppingARevision) {
  QV_CArchEditFilter chosen = Filter();
  m_pScreen->m_archiveChoice = [&](QV_CArchEditFilter& filter) {
    filter.Assign(&chosen);
    return true;
  };
  ASSERT_EQ(m_pScreen->GetScreenFilter(), nullptr);
  m_pScreen->Command(AE_ID_SELECT_ARCHIVE);
  ASSERT_NE(m_pScreen->GetScreenFilter(), nullptr);
  EXPECT_EQ(m_pScreen->GetRowCount(), 9);
  EXPECT_EQ(m_pScreen->GetTitle(), u"SR");
  m_pScreen->Select({0});
  m_pScreen->m_answers = {IDYES, IDCANCEL};
  m_pScreen->Command(AE_ID_DELETE);
  m_pScreen->Command(AE_ID_SELECT_ARCHIVE);
  EXPECT_TRUE(m_pScreen->IsModified());
  EXPECT_EQ(m_pScreen->GetList()->GetItemCount(), 8);
  // No drops the revision and loads the archive anew.
  m_pScreen->m_answers = {IDNO};
  m_pScreen->Command(AE_ID_SELECT_ARCHIVE);
  EXPECT_FALSE(m_pScreen->IsModified());
  EXPECT_EQ(m_pScreen->GetList()->GetItemCount(), 9);
  EXPECT_EQ(m_pScreen->m_questions.size(), 3u);
}

// Without the revision right (action 5 needs a level the logged-in user lacks) the editing
// elements are off once the screen hears of the user change; choosing and printing stay.
TEST_F(ArchEditTest, WithoutTheRevisionRightTheEditingElementsAreDisabled) {
  m_pScreen->Apply(Filter());
  m_pScreen->Select({0});
  ASSERT_TRUE(m_pScreen->Enabled(AE_ID_DELETE));
  CUserListe users(&m_plant.projekt());
  users.SetActionLevel(CArchEditView::kRevisionAction, 5);
  m_plant.projekt().SetUserListe(&users);
  m_pScreen->SendMessage(WM_BILD_USER_CHANGED, 0, 0);
  EXPECT_FALSE(m_pScreen->HasRevisionRight());
  for (UINT nId : {AE_ID_SELECT_VALUES, AE_ID_SAVE_MARK, AE_ID_SELECTED_CMD, AE_ID_SINGLE_CMD, AE_ID_DELETE})
    EXPECT_FALSE(m_pScreen->Enabled(nId)) << nId;
  for (UINT nId : {AE_ID_SELECT_ARCHIVE, AE_ID_COLUMNS, AE_ID_PRINT, AE_ID_CLOSE_ARCHIVE})
    EXPECT_TRUE(m_pScreen->Enabled(nId)) << nId;
  m_plant.projekt().SetUserListe(nullptr);
  m_pScreen->SendMessage(WM_BILD_USER_CHANGED, 0, 0);
  EXPECT_TRUE(m_pScreen->Enabled(AE_ID_DELETE));
}

// With MULTITASKING 1 the message pump runs after every row; a screen closed meanwhile ends the
// filling at once and goes when the load returns, untouched after that.
class ArchEditPumpTest : public ArchEditTest {
 protected:
  ArchEditPumpTest() : ArchEditTest("[ARCHEDIT]\r\nMULTITASKING=1\r\n") {}
};

TEST_F(ArchEditPumpTest, AScreenClosedWhileItsRowsAreInsertedEndsTheFilling) {
  const HWND hScreen = m_pScreen->GetSafeHwnd();
  QV_CArchEditFilter filter = Filter();
  const int nLoads = TestScreen::Loads();
  m_pScreen->SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&filter));
  m_pScreen->PostMessage(TestScreen::kDestroy, 0, 0);
  m_pScreen = nullptr;
  EXPECT_TRUE(qvui_test::PumpUntil([&] { return TestScreen::Loads() > nLoads && !::IsWindow(hScreen); }));
}

TEST(ArchEditList, RowColoursFollowTheFirstStatusBitThatApplies) {
  struct Fall {
    DWORD dwStatus;
    COLORREF color;
  };
  const Fall faelle[] = {
      {(1u << 12) | (1u << 18), RGB(0, 0, 255)}, {1u << 18, RGB(255, 0, 0)}, {(1u << 27) | (1u << 16), RGB(0, 255, 0)},
      {1u << 17, RGB(0, 0, 0)},                  {1u << 20, RGB(128, 128, 128)}, {1u << 24, RGB(255, 0, 255)},
      {0x1, RGB(192, 192, 192)},
  };
  for (const Fall& fall : faelle) EXPECT_EQ(CArchEditList::RowTextColor(fall.dwStatus), fall.color) << fall.dwStatus;
}

}  // namespace
