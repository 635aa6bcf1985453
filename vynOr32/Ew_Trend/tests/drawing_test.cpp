// The diagram painted on the headless display: background, margins, the time axis, a value
// axis and two curves at the pixels their values and times give; polyline batches; the first
// time mark on a local multiple of the division.
#include <gtest/gtest.h>

#include <memory>

#include "TrendTesting.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/KnlDat.h"
#include "vynor/Ew_Trend/EW_DiagramWnd.h"
#include "vynor/Ew_Trend/KurvenZug.h"
#include "vynor/App/Schrift.h"
#include "../../ReaMa/tests/TestMatrix.h"

namespace {

using sysmath_test::ZoneScope;
using trend_test::AddCurve;
using trend_test::Block;
using trend_test::TrendPlant;

constexpr DWORD kStart = 1782892800;  // 2026-07-01 10:00 CEST
// A COLORREF holds blue in the high byte and red in the low one, so 0x0000FF is red.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kAxis = 0x00AA00;
constexpr COLORREF kWhite = 0xFFFFFF;

// A 640 × 480 window: the plot runs over columns 70..570 and rows 50..430; the time axis shows
// one hour from 10:00, both value axes 0..100.
class DiagramDrawing : public ::testing::Test {
 protected:
  DiagramDrawing() : zone("Europe/Berlin"), diagram(plant.projekt(), u"K"), wnd(plant.projekt()) {
    CZeitAchse& axis = *diagram.GetZeitAchse();
    axis.GetScala(0)->m_dScaleBotton = kStart;
    axis.GetScala(0)->m_dScaleTop = kStart + 3600;
    axis.m_dwColor = kAxis;
    pRed = AddCurve(diagram, 1, u"V1");
    pBlue = AddCurve(diagram, 2, u"V2");
    for (CKurve* pKurve : {pRed, pBlue}) {
      pKurve->GetYAchse()->GetScala(0)->m_dScaleBotton = 0;
      pKurve->GetYAchse()->GetScala(0)->m_dScaleTop = 100;
      // Lines one pixel wide let the tests check exact pixels, with no thick stroke covering the
      // neighbours.
      pKurve->m_nGraphWidth = 1;
    }
    pRed->m_dwColor = kRed;
    pRed->m_bHasYAxis = TRUE;
    pRed->GetYAchse()->m_dwColor = kAxis;
    pBlue->m_dwColor = kBlue;
    // Red holds 50 from 10:15 to 10:45; blue rises from 0 at 10:00 to 100 at 11:00.
    Block(*pRed, plant.projekt(), 1, {{kStart + 900, 50}, {kStart + 2700, 50}});
    Block(*pBlue, plant.projekt(), 2, {{kStart, 0}, {kStart + 3600, 100}});
  }
  // Paints the entire diagram again for a single pixel, so a change made since the last call
  // shows, as far as it needs no new layout.
  COLORREF Paint(int x, int y) {
    COLORREF pixel = 0;
    Painted([&](CDC& dc) { pixel = dc.GetPixel(x, y); });
    return pixel;
  }
  // How many pixels of the rectangle have that colour.
  int Count(const RECT& rc, COLORREF color) {
    int n = 0;
    Painted([&](CDC& dc) {
      for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) n += dc.GetPixel(x, y) == color ? 1 : 0;
    });
    return n;
  }
  template <class F>
  void Painted(F look) {
    // Painting goes to a bitmap in memory of the same size as the window, and the callback looks
    // at the pixels while that bitmap is still selected.
    HDC screen = GetDC(nullptr);
    CDC dc;
    dc.Attach(CreateCompatibleDC(screen));
    // The bitmap is made to match the screen and not the new memory context, which starts out
    // monochrome and would give a bitmap without colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 640, 480);
    HGDIOBJ old = SelectObject(dc.GetSafeHdc(), bitmap);
    wnd.DrawDiagram(dc);
    look(dc);
    // The old bitmap goes back first, because one that is still selected cannot be deleted.
    SelectObject(dc.GetSafeHdc(), old);
    DeleteObject(bitmap);
    // Detach takes the handle away from the CDC, so its destructor does not delete the context a
    // second time.
    DeleteDC(dc.Detach());
    ReleaseDC(nullptr, screen);
  }

  // Declared first, so the display exists before the window and outlives it.
  const projekt_test::Display display;
  ZoneScope zone;
  TrendPlant plant;
  CDiagram diagram;
  CEW_DiagramWnd wnd;
  CKurve* pRed = nullptr;
  CKurve* pBlue = nullptr;
};

TEST_F(DiagramDrawing, CurvesAxesAndMarginsLieWhereTheirValuesAndTimesSay) {
  ASSERT_EQ(wnd.LayoutDiagram(&diagram, RECT{0, 0, 640, 480}), 1);
  EXPECT_EQ(wnd.GetCurveRect().left, 70);
  EXPECT_EQ(wnd.GetCurveRect().bottom, 430);
  // The area rectangle lies one column to the right of the curve rectangle, which leaves column 70
  // to the value axis line.
  EXPECT_EQ(wnd.GetAreaRect().left, 71);
  EXPECT_EQ(wnd.GetAreaRect().right, 571);
  struct Fall {
    int x, y;
    COLORREF color;
    const char* pszWhat;
  };
  // One hour covers 500 columns and 100 units cover 380 rows. Column 400 is 330 / 500 of the hour,
  // or 2376 s, which is 10:39:36; the value 50 lies in row 430 - 190 = 240.
  const Fall faelle[] = {
      {400, 240, kRed, "red at 50 at 10:39:36"},
      {195, 240, kRed, "red's first point, 10:15"},
      {190, 240, kWhite, "before red's first point"},
      {320, 240, kBlue, "blue, drawn later, over red where they cross at 10:30"},
      {70 + 125, 430 - 95, kBlue, "blue at 25 at 10:15"},
      {400, 430, kAxis, "the time axis line"},
      {70, 300, kAxis, "red's value axis on the left edge"},
      {30, 240, kWhite, "the left margin"},
      {600, 100, kWhite, "the right margin"},
  };
  for (const Fall& fall : faelle) EXPECT_EQ(Paint(fall.x, fall.y), fall.color) << fall.pszWhat;
  // Hidden, a curve is neither drawn nor given its axis.
  pRed->m_bIsShow = FALSE;
  // Hiding a curve affects the layout too, so it is computed anew before painting.
  wnd.LayoutDiagram(&diagram, RECT{0, 0, 640, 480});
  EXPECT_EQ(Paint(400, 240), kWhite);
  EXPECT_EQ(Paint(70, 300), kWhite);
}

// A matrix whose state 1 (green) holds values from 50 up; below, no state.
class HalfMatrix : public reama_test::TestMatrix {
 public:
  HalfMatrix() : TestMatrix(2) { State(1).SetColorValue(kGreen); }
  // Returns 1 for values from 50 up and -1, no state, below that; the remaining arguments are
  // ignored.
  LONG FindState(CVariableRT&, const W& value, LONG, DWORD*, WORD*) override {
    return W(value).COleVariantToDouble(0) >= 50.0 ? 1 : -1;
  }
  static constexpr COLORREF kGreen = 0x00C000;
};

TEST_F(DiagramDrawing, AGanttBarTakesTheColourOfTheStateOfItsLeftValue) {
  // Blue as a Gantt curve of 8 rows right above the plot: 0 at 10:00, 60 at 10:30, 100 at 11:00.
  pBlue->GetYAchse()->ClearData();
  Block(*pBlue, plant.projekt(), 2, {{kStart, 0}, {kStart + 1800, 60}, {kStart + 3600, 100}});
  pBlue->m_bIsGantt = TRUE;
  pBlue->m_nGraphWidth = 8;
  ASSERT_EQ(wnd.LayoutDiagram(&diagram, RECT{0, 0, 640, 480}), 1);
  // Without a matrix every bar is in the curve's colour.
  EXPECT_EQ(Paint(200, 46), kBlue);
  // The value 60 at 10:30 lies at column 320, so column 200 falls in the first bar, which starts
  // with 0, and column 450 in the second.
  EXPECT_EQ(Paint(450, 46), kBlue);
  HalfMatrix matrix;
  // The matrix is a local object of this test while the state belongs to the plant's variable,
  // which lives longer. The state is therefore removed again at the end.
  plant.v2()->SetMatrixState(new CVarMatrixState(plant.v2(), &matrix));
  ASSERT_EQ(wnd.LayoutDiagram(&diagram, RECT{0, 0, 640, 480}), 1);
  EXPECT_EQ(Paint(200, 46), kBlue) << "0 at the left end: no state";
  EXPECT_EQ(Paint(450, 46), HalfMatrix::kGreen) << "60 at the left end: state 1";
  EXPECT_EQ(Paint(450, 41), kWhite) << "above the band";
  plant.v2()->SetMatrixState(nullptr);
}

TEST_F(DiagramDrawing, AnOverlappingArchiveAxisLabelsItsComparisonRangeInTwoFurtherRows) {
  constexpr COLORREF kMagenta = 0xFF00FF;
  diagram.m_dwGridColor = kMagenta;
  CZeitAchse& axis = *diagram.GetZeitAchse();
  axis.AddZeitFilter();
  // The second filter needs a scale of its own; after this call GetScala(1) can be set to the same
  // hour one day, 86400 s, earlier.
  axis.SyncScales();
  axis.GetScala(1)->m_dScaleBotton = kStart - 86400;
  axis.GetScala(1)->m_dScaleTop = kStart - 86400 + 3600;
  axis.m_nDivLen = 6;
  ASSERT_EQ(wnd.LayoutDiagram(&diagram, RECT{0, 0, 640, 480}), 1);
  // Painted once for its effect: the label band read below is set while drawing.
  Paint(0, 0);
  const int nOwn = wnd.GetLabelBand().bottom - 430;  // DivLen + 2 text heights
  // The band is the division mark of 6 plus two text rows, so the text height follows from it
  // whatever font is in use.
  const int h = (nOwn - 6) / 2;
  // The place of rows three and four, directly below the axis's own time and date. Magenta is used
  // as the grid colour so that these pixels can be told from the other labels.
  const RECT comparison{70, 430 + 6 + 2 * h, 571, 430 + 6 + 4 * h};
  EXPECT_EQ(Count(comparison, kMagenta), 0) << "without Overlap";
  axis.m_nOverlap = 1;
  Paint(0, 0);
  // Overlap adds two text rows to the band, making four in all.
  EXPECT_EQ(wnd.GetLabelBand().bottom - 430, 6 + 4 * h);
  EXPECT_GT(Count(comparison, kMagenta), 20) << "the comparison day's times and dates";
  // Only an archive diagram shows them.
  diagram.m_nDataSource = CDiagram::kHistory;
  EXPECT_EQ(Count(comparison, kMagenta), 0);
}

TEST_F(DiagramDrawing, AnXYDiagramDrawsItsXAxisInsteadOfTheTimeAxis) {
  diagram.m_bXAxis = TRUE;
  CXAchse& x = *diagram.GetXAchse();
  x.m_dwColor = kRed;
  // Four divisions of 0..100 put a main mark at each 25 units, or 125 columns, and two parts per
  // division put a sub mark halfway between.
  x.m_nMainDiv = 4;
  x.m_nDivCount = 2;
  x.m_nDivLen = 6;
  x.m_bIsTitelLeftBotton = TRUE;
  x.GetScala(0)->m_dScaleBotton = 0;
  x.GetScala(0)->m_dScaleTop = 100;
  pRed->m_bIsShow = FALSE;
  pBlue->m_bIsShow = FALSE;
  ASSERT_EQ(wnd.LayoutDiagram(&diagram, RECT{0, 0, 640, 480}), 1);
  EXPECT_EQ(Paint(300, 430), kRed) << "the axis line on the bottom edge";
  EXPECT_EQ(Paint(400, 430), kRed);
  EXPECT_EQ(Paint(195, 434), kRed) << "the main mark of 25 below the line";
  // The sub mark is 3 rows long, half of 6, so it reaches row 432 but not 435, where the next
  // check expects white.
  EXPECT_EQ(Paint(257, 432), kRed) << "a sub mark at 195 + 62.5, half as long";
  EXPECT_EQ(Paint(257, 435), kWhite);
  EXPECT_EQ(Paint(400, 400), kWhite) << "no time axis inside the plot";
  EXPECT_GT(Count(RECT{170, 436, 230, 452}, kRed), 5) << "the label under the mark of 25";
  // Logarithmic: one main mark a decade from 1 to 1000.
  x.m_bIsLog = TRUE;
  x.m_dLogBotton = 1;
  x.m_dLogTop = 1000;
  x.m_nLogMainDiv = 3;
  // Three decades share 500 columns, 166.7 each, which puts the marks at 70, 236, 403 and 570. The
  // linear divisions no longer count.
  for (int column : {70, 236, 403, 570}) EXPECT_EQ(Paint(column, 434), kRed) << column;
  EXPECT_EQ(Paint(300, 434), kWhite);
  // Moved to the top edge by its FirstOrd.
  x.m_nFirstOrd = 100;
  EXPECT_EQ(Paint(300, 50), kRed);
}

TEST_F(DiagramDrawing, TheLabelsAndTheLayoutTakeTheDiagramsProjectFont) {
  ASSERT_EQ(wnd.LayoutDiagram(&diagram, RECT{0, 0, 640, 480}), 1);
  // The height with the stock font is kept as the yardstick for both layouts below.
  const LONG nStock = diagram.m_rcLayout.bottom;  // two shown curves, a row each
  CProjekt projekt(u"FONTS", nullptr, FALSE);
  projekt.CreateModules();
  SCHRIFT_RECORD record;
  record.dwNumber = 3;
  // A negative height asks for characters of 30 pixels rather than a line of that height, so a row
  // comes out taller; the check below expects at least 31.
  record.logFont.lfHeight = -30;
  std::u16string face = u"DejaVu Sans";
  std::copy(face.begin(), face.end(), record.logFont.lfFaceName);
  projekt.GetSchriften()->AddFont(3, new CSchrift(&projekt, record, projekt.GetSchriften()));
  // This window belongs to the project that has font 3, while the diagram was made for another
  // one. The font number is looked up in the window's project.
  CEW_DiagramWnd large(&projekt);
  diagram.m_dwFont = 3;
  ASSERT_EQ(large.LayoutDiagram(&diagram, RECT{0, 0, 640, 480}), 1);
  EXPECT_GE(diagram.m_rcLayout.bottom, 2 * 31);
  EXPECT_GT(diagram.m_rcLayout.bottom, nStock);
  // A number the project has no font for keeps the stock font.
  diagram.m_dwFont = 4;
  ASSERT_EQ(large.LayoutDiagram(&diagram, RECT{0, 0, 640, 480}), 1);
  EXPECT_EQ(diagram.m_rcLayout.bottom, nStock);
}

TEST_F(DiagramDrawing, WithoutADiagramTheWindowIsLightGrey) {
  wnd.LayoutDiagram(nullptr, RECT{0, 0, 640, 480});
  EXPECT_EQ(Paint(320, 240), RGB(192, 192, 192));
}

TEST_F(DiagramDrawing, LongSegmentsAreDrawnInOverlappingBatches) {
  struct Fall {
    int nPoints;
    int nPolylines;
  };
  for (const Fall fall : {Fall{2500, 3}, Fall{1000, 1}, Fall{1001, 2}, Fall{1, 1}}) {
    // The layout comes first, and the segments are replaced afterwards by one of the wanted
    // length, which Paint then draws.
    wnd.LayoutDiagram(&diagram, RECT{0, 0, 640, 480});
    // With blue hidden, the count covers red's segment alone.
    pBlue->m_bIsShow = FALSE;
    QV_CObList& segments = pRed->GetYAchse()->GetSegments();
    segments.Freigeben();
    auto* pZug = new CKurvenZug;
    for (int i = 0; i < fall.nPoints; ++i) pZug->AddPoint(70 + i % 500, 100 + i % 7);
    segments.AddTail(pZug);
    Paint(0, 0);
    // A batch holds at most 1000 points and begins with the last point of the one before, so that
    // the line has no gap. Each further batch thus adds 999 points: 2500 needs three, since two
    // reach only 1999, and 1001 already needs two.
    EXPECT_EQ(wnd.GetPolylineCount(), fall.nPolylines) << fall.nPoints;
  }
}

TEST(TimeMarks, TheFirstMarkLiesOnALocalMultipleOfTheDivision) {
  const ZoneScope zone("Europe/Berlin");
  struct Fall {
    double dStart;
    double dDivision;
    bool bAlign;
    double dFirst;
    int nMarks;
  };
  // Without alignment the first mark is the start with its fraction cut off. With alignment it is
  // the next multiple at or after the start, and a start that lies on a mark gets one more, since
  // both ends then carry one.
  const Fall faelle[] = {
      {kStart + 450.0, 900, true, kStart + 900.0, 4},  // 10:07:30 → 10:15, four marks
      {kStart, 900, true, kStart, 5},                  // on a mark: one more
      {kStart + 450.5, 900, false, kStart + 450.0, 5},
      {kStart + 450.0, 2.5, true, kStart + 450.0, 5},
      // The autumn change repeats 02:00–03:00: 02:30 CEST (00:30 UTC) and 02:30 CET (01:30
      // UTC) both take the next full local hour.
      {1792888200.0, 3600, true, 1792890000.0, 4},
      {1792888200.0 + 3600, 3600, true, 1792893600.0, 4},
      // A day in winter: the hours of CET.
      {1797768309.0, 3600, true, 1797771600.0, 4},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.dStart);
    double dFirst = 0;
    // The count is both input and output: it goes in as 4 divisions and comes back as the number
    // of marks, so each case has to set it again.
    int nMarks = 4;
    CEW_DiagramWnd::FirstTimeMark(fall.dStart, fall.dDivision, fall.bAlign, dFirst, nMarks);
    EXPECT_EQ(dFirst, fall.dFirst);
    EXPECT_EQ(nMarks, fall.nMarks);
  }
}

TEST(ScaleLabels, DecimalsAndTexts) {
  // The smaller the range, the more decimals the labels need to differ: 0..1 gets 2, 0..0.05 gets
  // 4, and 0..100 none.
  EXPECT_EQ(CEW_DiagramWnd::GetScaleDecimals(0, 1, nullptr, 10), 2);
  EXPECT_EQ(CEW_DiagramWnd::GetScaleDecimals(0, 0.5, nullptr, 10), 3);
  EXPECT_EQ(CEW_DiagramWnd::GetScaleDecimals(0, 0.05, nullptr, 10), 4);
  EXPECT_EQ(CEW_DiagramWnd::GetScaleDecimals(0, 100, nullptr, 10), 0);
  EXPECT_EQ(CEW_DiagramWnd::GetScaleDecimals(0, 1000, nullptr, 4), 0);
  EXPECT_EQ(CEW_DiagramWnd::FormatScaleValue(1234.5, 2, FALSE), CString(u"1234.50"));
  // The exponent form keeps at least one decimal even when 0 are asked for, and its exponent has
  // three digits.
  EXPECT_EQ(CEW_DiagramWnd::FormatScaleValue(1234.5, 0, TRUE), CString(u"1.2e+003"));
  EXPECT_EQ(CEW_DiagramWnd::FormatScaleValue(1234.0, 3, TRUE), CString(u"1.234e+003"));
}

}  // namespace
