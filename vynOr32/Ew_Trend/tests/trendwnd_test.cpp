// The trend window without a screen: its export lines and file, the export's folder check,
// loading a value-history diagram and its 100 ms refresh, and the refresh periods.
#include <gtest/gtest.h>

#include <string>

#include "MsgBoxTesting.h"
#include "TrendTesting.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/KnlDat.h"
#include "vynor/Ew_Trend/EW_TrendWnd.h"
#include "vynor/Ew_Trend/KurvenZug.h"
#include "vynor/PicFilter/PicAmlCelFilter.h"
#include "vynor/PicFilter/PicTimeFilter.h"
#include "vynor/App/Schrift.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Treiber/Verbindung.h"

namespace {

using trend_test::AddCurve;
using trend_test::TrendPlant;

// The value is printed with eight decimals, the status as sixteen zero-padded hex digits, and the
// milliseconds without padding. The cases reach the limits of the types: the status needs all 64
// bits, and 4294967295 seconds must come out unsigned, not as -1. The line ends in a lone \n here,
// while the export file below holds \r\n.
TEST(TrendExport, LinesHoldSevenTabSeparatedFields) {
  struct Fall {
    const char16_t* pszVariable;
    const char16_t* pszIdent;
    double dValue;
    const char16_t* pszUnit;
    ULONGLONG nStatus;
    DWORD dwSeconds;
    UINT nMs;
    const char16_t* pszLine;
  };
  const Fall faelle[] = {
      {u"Tank1", u"LT1", 2.5, u"m", 8, 86400, 250, u"Tank1\tLT1\t2.50000000\tm\t0000000000000008\t86400\t250\n"},
      {u"Tank1", u"-", -0.125, u"-", 0x1234567800000001ull, 1, 0,
       u"Tank1\t-\t-0.12500000\t-\t1234567800000001\t1\t0\n"},
      {u"T [MW]", u"-", 3, u"-", 0, 4294967295u, 999, u"T [MW]\t-\t3.00000000\t-\t0000000000000000\t4294967295\t999\n"},
  };
  for (const Fall& fall : faelle)
    EXPECT_EQ(CEW_TrendWnd::FormatExportLine(fall.pszVariable, fall.pszIdent, fall.dValue, fall.pszUnit, fall.nStatus,
                                             fall.dwSeconds, fall.nMs),
              CString(fall.pszLine));
}

// Accepted is a plain file name directly behind the folder, whose letters may differ in case. A
// subfolder, a step up through "..", another folder, an empty name and a name without its folder
// are refused.
TEST(TrendExport, TheNameMustStayInTheExportFolder) {
  struct Fall {
    const char16_t* pszPath;
    BOOL bAccepted;
  };
  const Fall faelle[] = {
      {u"\\P\\EXPORT\\export.txt", TRUE},   {u"\\p\\export\\Werte.txt", TRUE},
      {u"\\P\\EXPORT\\sub\\export.txt", FALSE}, {u"\\P\\EXPORT\\..\\export.txt", FALSE},
      {u"\\P\\export.txt", FALSE},           {u"\\P\\EXPORT\\", FALSE},
      {u"export.txt", FALSE},
  };
  for (const Fall& fall : faelle)
    EXPECT_EQ(CEW_TrendWnd::IsExportName(u"\\P\\EXPORT\\", fall.pszPath), fall.bAccepted)
        << std::u16string(fall.pszPath).size();
}

TEST(TrendRefresh, PeriodsOfASecondOrMoreAlignToTheirMultiples) {
  // 1000000030 lies between two multiples of 60, and the next one is 1000000080 = 60 × 16666668.
  // The quarter-second period in the next case is below one second, so the time comes back
  // unchanged.
  EXPECT_EQ(CEW_TrendWnd::NextRefreshTime(1000000030, 60.0f), 1000000080u);
  EXPECT_EQ(CEW_TrendWnd::NextRefreshTime(1000000030, 0.25f), 1000000030u);
  // The next multiple of 60 would be 4294967340, which no DWORD can hold. The result stops at the
  // largest DWORD instead of wrapping round to 44.
  EXPECT_EQ(CEW_TrendWnd::NextRefreshTime(4294967290u, 60.0f), 4294967295u);
}

// A window whose drawing object lays the diagram over 640 × 480, without a screen.
// The screen's diagram "Kessel" with one value-history curve of V1, taken by the window.
void TakeKessel(TrendPlant& plant, CEW_TrendWnd& wnd) {
  // This diagram dies when the function returns, yet the tests go on using wnd.GetDiagram(). The
  // window therefore has to work on a diagram of its own, and changes to it do not go through this
  // one.
  CDiagram screen(plant.projekt(), u"Kessel");
  screen.m_nDataSource = CDiagram::kHistory;
  AddCurve(screen, 1, u"V1");
  wnd.SetDrawingWnd(std::make_unique<CEW_DiagramWnd>(plant.projekt(), &wnd));
  // A null diagram is enough to give the drawing object its rectangle before the window has a
  // diagram.
  wnd.GetDrawingWnd()->LayoutDiagram(nullptr, RECT{0, 0, 640, 480});
  wnd.TakeDiagram(&screen);
  // The tag name and unit are set after the diagram was taken, and the export test still finds LT1
  // and m in its line. They are read from the variable when needed, not kept from the moment of
  // taking.
  plant.v1()->SetTagname(u"LT1");
  plant.v1()->SetUnit(u"m");
}

class TrendWindow : public ::testing::Test {
 protected:
  // Nothing is loaded yet. A test that needs the time range of the filter calls LoadTrend itself,
  // while others fill the archive data or the scales by hand.
  TrendWindow() : wnd(plant.projekt()) { TakeKessel(plant, wnd); }

  // The plant must stay ahead of the window: members are built in this order and destroyed in
  // reverse, and the window is built on the plant's project.
  TrendPlant plant;
  CEW_TrendWnd wnd;
};

TEST_F(TrendWindow, ADiagramWithoutNameLoadsNothing) {
  // An empty name makes the load return 0 for nothing to do, which differs from the 1 of a
  // finished load.
  wnd.GetDiagram()->m_strName.Empty();
  EXPECT_EQ(wnd.LoadTrend(), 0);
}

TEST_F(TrendWindow, AValueHistoryDiagramAppendsPresentValuesOnItsRefresh) {
  ASSERT_EQ(wnd.LoadTrend(), 1);
  CDiagram& diagram = *wnd.GetDiagram();
  const CAchsenScala& s0 = *diagram.GetZeitAchse()->GetScala(0);
  // The load gives the time scale at least an hour, and it makes the loaded range the home range
  // as well.
  EXPECT_GE(s0.GetDiff(), 3600.0);
  EXPECT_EQ(s0.m_dHomeTop, s0.m_dScaleTop);
  EXPECT_EQ(s0.m_dHomeBottom, s0.m_dScaleBotton);
  diagram.m_fRefreshRate = 1.0f;
  diagram.GetKurve(0)->GetYAchse()->GetScala(0)->m_dScaleBotton = -5.0;
  diagram.GetKurve(0)->GetYAchse()->GetScala(0)->m_dScaleTop = 95.0;
  // Ten seconds before the top of the loaded range, so both refreshes fall inside the visible
  // window.
  const DWORD now = static_cast<DWORD>(s0.m_dScaleTop) - 10;
  EXPECT_EQ(wnd.RefreshCurves(now, 0), 1);
  EXPECT_EQ(wnd.RefreshCurves(now + 1, 0), 1);
  CYAchse& axis = *diagram.GetKurve(0)->GetYAchse();
  // Each refresh appended one record, so the second one, at now + 1, has index 1.
  ASSERT_NE(axis.GetRecord(1), nullptr);
  EXPECT_EQ(axis.GetRecord(1)->GetTime(), now + 1);
  // The online point lies at the present value's row (-5..95 over rows 50..430).
  CArchivRecord present;
  diagram.GetKurve(0)->GetKanal()->GetAktWert(now + 1, present);
  // Both refreshes extend the same segment. A new segment for each value would leave single points
  // without a line between them.
  ASSERT_EQ(axis.GetSegments().GetCount(), 1);
  const auto* pZug = static_cast<const CKurvenZug*>(axis.GetSegments().GetTail());
  // The range of 100 units covers 380 rows, counted upwards from row 430. A value of 45, for
  // example, gives 430 - 380 × 50 / 100 = row 240. The cast cuts off the fraction.
  EXPECT_EQ(pZug->GetLastPoint().y, static_cast<int>(430 - 380 * (present.GetValue() + 5) / 100));
  EXPECT_FALSE(wnd.IsBusy());
}

TEST_F(TrendWindow, TheTitleNamesTheLoadedArchiveFilesInPlaceOfItsPlaceholder) {
  CKurve& kurve = *wnd.GetDiagram()->GetKurve(0);
  CArchivDaten& daten = *kurve.GetYAchse()->GetArchivDaten();
  // With no archive file loaded the placeholder becomes empty text, and the spaces on both sides
  // of it stay.
  EXPECT_EQ(wnd.ExpandTitle(u"Kessel %C% heute"), CString(u"Kessel  heute"));
  auto* pFirst = new CArchDat(plant.projekt(), 0);
  pFirst->SetName(u"SR260701100000");
  daten.AppendFile(pFirst);
  // The placeholder is found in lower case too.
  EXPECT_EQ(wnd.ExpandTitle(u"Kessel %c% heute"), CString(u"Kessel SR260701100000 heute"));
  auto* pSecond = new CArchDat(plant.projekt(), 0);
  pSecond->SetName(u"SR260701110000");
  daten.AppendFile(pSecond);
  // A second block with the name of the first one: a name used twice must appear once in the
  // title.
  auto* pAgain = new CArchDat(plant.projekt(), 0);
  pAgain->SetName(u"SR260701100000");
  daten.AppendFile(pAgain);
  const CString both = wnd.ExpandTitle(u"%C%");
  // The names are joined by "; ", and the test leaves their order open.
  EXPECT_TRUE(both == u"SR260701100000; SR260701110000" || both == u"SR260701110000; SR260701100000");
  EXPECT_EQ(wnd.ExpandTitle(u"no placeholder"), CString(u"no placeholder"));
  // A hidden curve contributes no file names, although its blocks are still in the archive data.
  kurve.m_bIsShow = FALSE;
  EXPECT_EQ(wnd.ExpandTitle(u"[%C%]"), CString(u"[]"));
}

TEST_F(TrendWindow, TheCommandsPageZoomStopAndResume) {
  ASSERT_EQ(wnd.LoadTrend(), 1);
  // The reference stays in use through all the commands, so they must change this scale in place
  // and not replace it.
  const CAchsenScala& s0 = *wnd.GetDiagram()->GetZeitAchse()->GetScala(0);
  const double dBottom = s0.m_dScaleBotton, dSpan = s0.GetDiff();
  wnd.OnStop();
  EXPECT_TRUE(wnd.IsStopped());
  wnd.OnPageBack();
  // For a span of 3600 seconds, a page back moves the lower end by -3600 and the quarter page
  // forward by +900, which leaves it 2700 below the start.
  EXPECT_EQ(s0.m_dScaleBotton, dBottom - dSpan);
  wnd.OnQuarterPageForward();
  EXPECT_EQ(s0.m_dScaleBotton, dBottom - dSpan * 0.75);
  wnd.OnZoomIn();
  // Zooming in halves the span and zooming out doubles it, so the pair restores the span. Only the
  // span is checked, not which end moved.
  EXPECT_EQ(s0.GetDiff(), dSpan / 2);
  wnd.OnZoomOut();
  EXPECT_EQ(s0.GetDiff(), dSpan);
  wnd.OnResume();
  EXPECT_FALSE(wnd.IsStopped());
  EXPECT_FALSE(wnd.IsBusy());
}

TEST_F(TrendWindow, TheExportWritesTheShownRecordsOfTheWindow) {
  CDiagram& diagram = *wnd.GetDiagram();
  CAchsenScala& s0 = *diagram.GetZeitAchse()->GetScala(0);
  // The window 86000..87000 takes in the record at 86400.250 and leaves out the one at 99999, so a
  // single line is expected.
  s0.m_dScaleBotton = 86000;
  s0.m_dScaleTop = 87000;
  CKurve& kurve = *diagram.GetKurve(0);
  auto* pBlock = new CArchDat(plant.projekt(), 0);
  CKnlRecord entry(plant.projekt());
  // Variable number 1 is the one the curve shows. The channel needs the same number for its
  // records to count as the curve's.
  entry.m_Variable = CProjektVariable(plant.projekt(), 1, nullptr);
  auto* pChannel = new CKnlDat(pBlock, entry);
  pChannel->AddValue(CArchivRecord(2.5, 8, 86400, 250));
  pChannel->AddValue(CArchivRecord(1.0, 0, 99999, 0));
  pBlock->AddChannel(pChannel);
  pBlock->SetStartTime(86400);
  pBlock->SetEndTime(99999);
  kurve.GetYAchse()->GetArchivDaten()->AppendFile(pBlock);
  ASSERT_TRUE(wnd.WriteExport(u"\\P\\export.txt"));
  const std::u16string line = u"V1\tLT1\t2.50000000\tm\t0000000000000008\t86400\t250\r\n";
  // The file starts with the byte order mark of little-endian UTF-16. The loop then appends each
  // character's low byte before its high byte, so V becomes 56 00. The two-element braces keep the
  // zero bytes, which a C string would end at.
  std::string expected = "\xFF\xFE";
  for (char16_t c : line) expected += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  EXPECT_EQ(plant.root().read("P/export.txt"), expected);
  // A file that cannot be made is reported and fails.
  const projekt_test::Display display;
  projekt_test::NoBoxWatch watch;
  // The folder does not exist and the export does not create it.
  EXPECT_FALSE(wnd.WriteExport(u"\\P\\missing\\export.txt"));
  EXPECT_TRUE(watch.seen());
}

TEST_F(TrendWindow, AResetTakesTheConfiguredRangeAndTheValueAxesHomeAgain) {
  ASSERT_EQ(wnd.LoadTrend(), 1);
  CDiagram& diagram = *wnd.GetDiagram();
  CAchsenScala& s0 = *diagram.GetZeitAchse()->GetScala(0);
  CYAchse& values = *diagram.GetKurve(0)->GetYAchse();
  const double dSpan = s0.GetDiff();
  const double dHomeTop = values.GetScala(0)->m_dScaleTop;
  wnd.OnStop();
  wnd.OnPageBack();
  wnd.OnPageBack();
  // The value axis is moved away from home and its divisions are changed, so the reset has
  // something to undo there as well as on the time axis.
  values.GetScala(0)->m_dScaleTop = dHomeTop + 50;
  values.m_nMainDiv = 3;
  // The reset takes the number of main divisions back from this field, so 3 must become 10.
  values.m_nOldMainDiv = 10;
  // Read before the reset, so the new upper end cannot lie earlier, apart from the one second of
  // tolerance allowed below.
  const double now = static_cast<double>(CTime::GetCurrentTime().GetTime());
  wnd.OnResetRange();
  EXPECT_FALSE(wnd.IsBusy());
  // The filter's last hour up to now again, and that range is the new home.
  EXPECT_EQ(s0.GetDiff(), dSpan);
  EXPECT_GE(s0.m_dScaleTop, now - 1);
  EXPECT_EQ(s0.m_dHomeTop, s0.m_dScaleTop);
  EXPECT_EQ(values.GetScala(0)->m_dScaleTop, dHomeTop);
  EXPECT_EQ(values.m_nMainDiv, 10);
}

TEST_F(TrendWindow, AValueHistoryDiagramAdvisesItsCurvesVariablesThroughAConnectionOfItsOwn) {
  // A second curve with another variable, so that the connection has two variables to advise.
  AddCurve(*wnd.GetDiagram(), 2, u"V2");
  // The project's connection list for this test, given back before the project goes.
  struct OwnList {
    explicit OwnList(CProjektRT& p) : projekt(p), pListe(new CVerbindungsListe(&p)) { p.SetVerbindungsListe(pListe); }
    ~OwnList() {
      // The project must let go of the list before it is deleted, or it would keep a dangling
      // pointer.
      projekt.SetVerbindungsListe(nullptr);
      delete pListe;
    }
    CProjektRT& projekt;
    CVerbindungsListe* pListe;
  } own(*plant.projekt());
  ASSERT_EQ(wnd.ConnectVariables(), 1);
  CVerbindung* pConnection = wnd.GetVerbindung();
  ASSERT_NE(pConnection, nullptr);
  EXPECT_EQ(pConnection->GetKind(), VERB_KIND_GENERAL);
  EXPECT_TRUE(pConnection->GetName().Left(4) == u"ETM_");
  CVerbindungsListe& list = *own.pListe;
  EXPECT_EQ(list.FindVerbindung(VERB_KIND_GENERAL, pConnection->GetName()), pConnection);
  // The map collects what the connection has advised: one entry for V1 and one for V2.
  CVarRTMap advised;
  pConnection->CollectAdvisedMap(advised);
  EXPECT_EQ(advised.GetCount(), 2);
  // A second load keeps the one connection.
  ASSERT_EQ(wnd.ConnectVariables(), 1);
  EXPECT_EQ(wnd.GetVerbindung(), pConnection);
  // The name is copied first, because the connection must not be used through its pointer once the
  // window has given it up. The copy is then used to show that the list no longer knows it.
  const CString strName = pConnection->GetName();
  wnd.DisconnectVariables();
  EXPECT_EQ(wnd.GetVerbindung(), nullptr);
  EXPECT_EQ(list.FindVerbindung(VERB_KIND_GENERAL, strName), nullptr);
}

// The window as a window of the headless display, with a legend list and a drawing object;
// destroying the window deletes it.
class TrendWindowShown : public ::testing::Test {
 protected:
  // The window has to come from new because it deletes itself when destroyed. A window held as a
  // member would be destroyed twice.
  TrendWindowShown() : pWnd(new CEW_TrendWnd(plant.projekt())), wnd(*pWnd) {
    TakeKessel(plant, wnd);
    EXPECT_TRUE(frame.CreateEx(0, nullptr, u"trend", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    EXPECT_TRUE(wnd.CreateEx(0, nullptr, u"view", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, frame.GetSafeHwnd(), nullptr));
    auto pLegend = std::make_unique<CKurvenListCtrl>(plant.projekt(), nullptr);
    // The legend gets its control window as a child of the trend window before the trend window
    // takes it over.
    EXPECT_TRUE(pLegend->Create(CRect(0, 480, 800, 600), &wnd));
    wnd.SetLegend(std::move(pLegend));
    // The curve is added after the legend was set, so the rows appear with the LoadTrend of a
    // test.
    AddCurve(*wnd.GetDiagram(), 2, u"V2");
  }
  ~TrendWindowShown() override {
    // The child goes before its frame. Destroying the frame first would destroy and delete the
    // trend window with it, and this call would then use a deleted object.
    wnd.DestroyWindow();
    frame.DestroyWindow();
  }
  // Posted messages wait in the queue until they are dispatched here. The loop ends when the queue
  // is empty and does not wait for more.
  static void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  CKurvenListCtrl& Legend() { return *wnd.GetLegend(); }

  // Declared first, so the display exists before any window is made and outlasts them all.
  const projekt_test::Display display;
  TrendPlant plant;
  CWnd frame;
  CEW_TrendWnd* pWnd;
  CEW_TrendWnd& wnd;
};

TEST_F(TrendWindowShown, TheLegendListsTheDrawnCurvesAndItsSwitchesActOnTheSelectedOne) {
  CDiagram& diagram = *wnd.GetDiagram();
  // The template is the third curve of the diagram, but the legend must still show two rows.
  AddCurve(diagram, 1, u"Template")->SetTemplate();
  ASSERT_EQ(wnd.LoadTrend(), 1);
  // Rows are inserted at the top: the last drawn curve comes first; templates have no row.
  ASSERT_EQ(Legend().GetItemCount(), 2);
  EXPECT_EQ(Legend().GetCurve(0), diagram.GetKurve(1));
  EXPECT_EQ(Legend().GetCurve(1), diagram.GetKurve(0));
  EXPECT_EQ(Legend().GetSelectedRow(), 0);
  // Row 0 is selected after the load and shows the curve with index 1, so this is the curve the
  // switches act on.
  CKurve& selected = *diagram.GetKurve(1);
  wnd.OnToggleCurve();
  EXPECT_FALSE(selected.m_bIsShow);
  EXPECT_FALSE(wnd.IsBusy());
  wnd.OnToggleCurve();
  EXPECT_TRUE(selected.m_bIsShow);
  EXPECT_FALSE(wnd.IsBusy());
  wnd.OnToggleAxis();
  EXPECT_TRUE(selected.m_bHasYAxis);
  EXPECT_TRUE(diagram.GetKurve(0)->m_bIsShow);
  // One row at a time is selected.
  Legend().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(Legend().GetSelectedCount(), 1u);
  EXPECT_EQ(Legend().GetSelectedRow(), 1);
  Legend().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  // Without a selected row neither switch changes anything.
  Legend().SetItemState(0, 0, LVIS_SELECTED);
  wnd.OnToggleCurve();
  wnd.OnToggleAxis();
  EXPECT_TRUE(selected.m_bIsShow);
  EXPECT_TRUE(selected.m_bHasYAxis);
  EXPECT_FALSE(wnd.IsBusy());
}

TEST_F(TrendWindowShown, TheLegendRowsAreAsHighAsTheElementsProjectFontAndThreePixels) {
  SCHRIFT_RECORD record;
  record.dwNumber = 3;
  // A negative height asks for the height of the characters without the internal leading. The cell
  // height measured below can therefore be larger than 30 but not smaller.
  record.logFont.lfHeight = -30;
  std::u16string face = u"DejaVu Sans";
  std::copy(face.begin(), face.end(), record.logFont.lfFaceName);
  CProjekt projekt(u"FONTS", nullptr, FALSE);
  projekt.CreateModules();
  CSchriften& fonts = *projekt.GetSchriften();
  fonts.AddFont(3, new CSchrift(&projekt, record, &fonts));
  CEleFenst element;
  element.m_wFontNumber = 3;
  CKurvenListCtrl legend(&projekt, &element);
  ASSERT_TRUE(legend.Create(CRect(0, 300, 800, 480), &wnd, 10003));
  MEASUREITEMSTRUCT measure{};
  // A start value that shows whether MeasureItem wrote a height: it is replaced with the project
  // font and left alone without one.
  measure.itemHeight = 7;
  legend.MeasureItem(&measure);
  TEXTMETRIC tm{};
  {
    CClientDC dc(&legend);
    // The expected height is measured with the same font handle. The former font is selected again
    // before the device context goes.
    const HGDIOBJ hOld = ::SelectObject(dc.GetSafeHdc(), fonts.GetFontHandle(3));
    dc.GetTextMetrics(&tm);
    ::SelectObject(dc.GetSafeHdc(), hOld);
  }
  EXPECT_GE(tm.tmHeight, 30);
  EXPECT_EQ(measure.itemHeight, static_cast<UINT>(tm.tmHeight + 3));
  // Without a project font the list keeps its own height.
  element.m_wFontNumber = 0;
  measure.itemHeight = 7;
  legend.MeasureItem(&measure);
  EXPECT_EQ(measure.itemHeight, 7u);
  legend.DestroyWindow();
}

TEST_F(TrendWindowShown, AScreenTimeFilterBecomesTheWindowOfACopyThatIsLoaded) {
  CPicTimeFilter time;
  ASSERT_TRUE(CPicTimeFilter::WriteZeitFilter(time.GetZeitFilter(), QV_CZeitFilter::kRelative, 0, 7200));
  const CDiagram* pBefore = wnd.GetDiagram();
  ASSERT_TRUE(wnd.SetFilter(&time));
  // The filter leads to another diagram object, so references into the former one must not be used
  // any more. The curves and the name have to arrive in the new one.
  ASSERT_NE(wnd.GetDiagram(), pBefore);
  // Waiting messages are dispatched before the scale and the busy state are looked at.
  Pump();
  CDiagram& diagram = *wnd.GetDiagram();
  EXPECT_EQ(diagram.GetKurvenAnzahl(), 2);
  EXPECT_EQ(diagram.m_strName, CString(u"Kessel"));
  WORD wKind = 0;
  LONGLONG from = 0, to = 0;
  CPicTimeFilter::ReadZeitFilter(*diagram.GetZeitAchse()->GetZeitFilter(0), wKind, from, to);
  EXPECT_EQ(wKind, QV_CZeitFilter::kRelative);
  EXPECT_EQ(to - from, 7200);
  EXPECT_GE(diagram.GetZeitAchse()->GetScala(0)->GetDiff(), 7200.0);
  EXPECT_FALSE(wnd.IsBusy());
  // And back into a list filter of another screen.
  CPicAmlFilter list(plant.projekt());
  // The other direction: the window's time filter is written into the list filter, and the two
  // hours must survive the way there.
  ASSERT_TRUE(wnd.GetFilterInto(&list));
  CPicTimeFilter::ReadZeitFilter(list.GetTimeFilter(), wKind, from, to);
  EXPECT_EQ(wKind, QV_CZeitFilter::kRelative);
  EXPECT_EQ(to - from, 7200);
  // Other filters are not taken.
  CBildFilter other;
  EXPECT_FALSE(wnd.SetFilter(&other));
  EXPECT_FALSE(wnd.GetFilterInto(&other));
}

TEST_F(TrendWindowShown, TheReloadMessageLoadsTheDiagramAgain) {
  ASSERT_EQ(wnd.LoadTrend(), 1);
  CAchsenScala& s0 = *wnd.GetDiagram()->GetZeitAchse()->GetScala(0);
  // A range no load would give and, below, an emptied legend: if both are right again afterwards,
  // the message ran a full load.
  s0.m_dScaleBotton = 1000;
  s0.m_dScaleTop = 2000;
  Legend().DeleteAllItems();
  // Posting only queues the message, so nothing is reloaded before Pump.
  wnd.PostMessage(CEW_TrendWnd::kReloadMessage, 0, 0);
  Pump();
  EXPECT_GE(s0.GetDiff(), 3600.0);
  EXPECT_GT(s0.m_dScaleTop, 2000.0);
  EXPECT_EQ(Legend().GetItemCount(), 2);
}

TEST_F(TrendWindowShown, TheLegendsBackgroundIsTheDiagramsBackgroundColour) {
  wnd.GetDiagram()->m_dwHGColor = RGB(10, 20, 30);
  ASSERT_EQ(wnd.LoadTrend(), 1);
  // The list paints no background over what its erase message filled.
  EXPECT_EQ(Legend().GetBkColor(), CLR_NONE);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made compatible with the screen, not with the memory context: a new memory context holds a
  // monochrome bitmap, and the colours would be lost.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 800, 120);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  // The erase message carries the device context to paint on, so the background can be drawn into
  // the bitmap and read back. A result other than zero means that the list erased it itself.
  EXPECT_TRUE(Legend().SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)));
  CRect client;
  Legend().GetClientRect(&client);
  EXPECT_EQ(GetPixel(dc, client.right - 1, client.bottom - 1), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(10, 20, 30));
  // A bitmap cannot be deleted properly while it is selected, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

TEST_F(TrendWindowShown, ABandStopsTheRefreshOnTheZoomedRangeAndAClickLetsItGoOn) {
  CEW_DiagramWnd& drawing = *wnd.GetDrawingWnd();
  ASSERT_TRUE(drawing.Create(CRect(0, 0, 640, 480), &wnd, 10012, 0));
  drawing.EnableWindow(TRUE);
  ASSERT_EQ(wnd.LoadTrend(), 1);
  ASSERT_EQ(drawing.LayoutDiagram(wnd.GetDiagram(), RECT{0, 0, 640, 480}), 1);
  const CAchsenScala& s0 = *wnd.GetDiagram()->GetZeitAchse()->GetScala(0);
  const double dSpan = s0.GetDiff();
  const auto band = [&](POINT from, POINT to) {
    // The zoom mode ends when the button is released, so each band has to switch it on again.
    wnd.OnZoomMode();
    drawing.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    drawing.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    drawing.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
  };
  // A click draws an empty band: nothing zooms and the refresh goes on.
  band(POINT{300, 200}, POINT{300, 200});
  EXPECT_FALSE(drawing.IsZoomMode());
  EXPECT_FALSE(wnd.IsStopped());
  EXPECT_FALSE(wnd.IsZoomed());
  EXPECT_EQ(s0.GetDiff(), dSpan);
  const RECT& plot = drawing.GetCurveRect();
  // The band leaves out a quarter on either side and covers half of the columns. A span of 3600
  // seconds becomes about 1800, and the check allows 36 for the rounding to whole pixels.
  const LONG quarter = (plot.right - plot.left) / 4;
  band(POINT{plot.left + quarter, plot.top + 10}, POINT{plot.right - quarter, plot.bottom - 10});
  EXPECT_FALSE(drawing.IsZoomMode());
  EXPECT_TRUE(wnd.IsStopped());
  EXPECT_TRUE(wnd.IsZoomed());
  EXPECT_FALSE(wnd.IsBusy());
  EXPECT_NEAR(s0.GetDiff(), dSpan / 2, dSpan / 100);
  EXPECT_EQ(drawing.GetOwnCursor(), LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(TrendWindowShown, WhileBusyTheWaitCursorShowsAndAfterwardsTheCursorTheWindowKept) {
  const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW), wait = LoadCursor(nullptr, IDC_WAIT);
  const HCURSOR hand = LoadCursor(nullptr, IDC_HAND), sizens = LoadCursor(nullptr, IDC_SIZENS);
  // Sends what Windows sends before a cursor is shown: the window, the hit-test code and the mouse
  // message. TRUE means that the receiver settled the cursor itself.
  const auto ask = [&](CWnd& target) {
    return target.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(target.GetSafeHwnd()),
                              MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  };
  // The controls' update shows the arrow and keeps the cursor it replaced.
  ::SetCursor(hand);
  wnd.OnStop();
  EXPECT_EQ(::GetCursor(), arrow);
  EXPECT_EQ(wnd.GetKeptCursor(), hand);
  // The window puts the kept cursor back and still answers FALSE. It answers TRUE only while the
  // busy count is above zero.
  EXPECT_EQ(ask(wnd), FALSE);
  EXPECT_EQ(::GetCursor(), hand);
  {
    CEW_TrendWnd::CBusyMark outer(&wnd);
    // Busy marks nest: each one raises the count, and the wait cursor goes when the last one is
    // gone.
    CEW_TrendWnd::CBusyMark inner(&wnd);
    EXPECT_EQ(wnd.GetBusyCount(), 2);
    EXPECT_EQ(ask(wnd), TRUE);
    EXPECT_EQ(::GetCursor(), wait);
    // The wait cursor is never kept: the window would show it for good.
    wnd.OnStop();
    EXPECT_EQ(wnd.GetKeptCursor(), hand);
  }
  EXPECT_EQ(wnd.GetBusyCount(), 0);
  EXPECT_EQ(ask(wnd), FALSE);
  EXPECT_EQ(::GetCursor(), hand);

  // The drawing object shows the cursor its mouse handling chose, unless the window is busy.
  CEW_DiagramWnd& drawing = *wnd.GetDrawingWnd();
  ASSERT_TRUE(drawing.Create(CRect(0, 0, 640, 480), &wnd, 10012, 0));
  drawing.EnableWindow(TRUE);
  wnd.GetDiagram()->GetZeitAchse()->m_nFirstOrd = 0;
  ASSERT_EQ(drawing.LayoutDiagram(wnd.GetDiagram(), RECT{0, 0, 640, 480}), 1);
  EXPECT_EQ(drawing.GetOwnCursor(), arrow);
  drawing.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(300, drawing.GetCurveRect().bottom));
  EXPECT_EQ(drawing.GetOwnCursor(), sizens);
  ::SetCursor(arrow);
  // The arrow was set just before, so the sizing cursor can only come from the answer to this
  // message and not from the mouse move.
  EXPECT_EQ(ask(drawing), TRUE);
  EXPECT_EQ(::GetCursor(), sizens);
  {
    CEW_TrendWnd::CBusyMark mark(&wnd);
    // The drawing object looks at the window's busy state first, and the wait cursor wins over its
    // own.
    EXPECT_EQ(ask(drawing), TRUE);
    EXPECT_EQ(::GetCursor(), wait);
  }
}

TEST_F(TrendWindowShown, ARestoredOrMaximisedWindowFillsItsParentFromTheTopLeftCorner) {
  // The window's rectangle in the frame's client coordinates, since GetWindowRect gives screen
  // coordinates.
  const auto at = [&] {
    CRect rect;
    wnd.GetWindowRect(&rect);
    frame.ScreenToClient(&rect);
    return rect;
  };
  // The change of size sends a size message, and its handling moves the window from (20, 30) to
  // the corner.
  wnd.MoveWindow(20, 30, 400, 300);
  EXPECT_EQ(at(), CRect(0, 0, 400, 300));
  // Without a change of size no size message follows, so the window stays off the corner for the
  // next steps.
  wnd.SetWindowPos(nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ASSERT_EQ(at().TopLeft(), CPoint(20, 30));
  // Minimising must leave the position alone.
  wnd.SendMessage(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(400, 300));
  EXPECT_EQ(at().TopLeft(), CPoint(20, 30));
  // The size comes from the message itself: the window was 400 × 300 and takes the 500 × 400 sent
  // here.
  wnd.SendMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(500, 400));
  EXPECT_EQ(at(), CRect(0, 0, 500, 400));
}

}  // namespace
