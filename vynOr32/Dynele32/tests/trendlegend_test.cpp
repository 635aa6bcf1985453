// The value texts of a trend's channels in its legend: the slot rectangles, the value limited
// to the channel's limits with "**", the measuring range and decimals, the state's colour, and
// the stock font of the time axis selected nested.
#include <gtest/gtest.h>

#include <memory>

#include "DynEleVarTesting.h"
#include "TrendTesting.h"
#include "vynor/App/SharedRoutines.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleTrend.h"
#include "vynor/Dynele32/TrendText.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/ReaMa/VarMatrixState.h"

using trend_test::Canvas;

namespace {

// Draws channel values and a time axis into memory canvases and judges them by their pixels. The
// fixture gives a trend a white drawing area and the value flag; Channel() then builds a variable,
// wraps it in a link and hands both to the trend, so it has to run before a draw that should
// produce text. Expected text is drawn a second time by LooksLike on a canvas of its own and
// compared pixel by pixel, while colour questions are settled by counting pixels. The slot
// rectangles are worked out by hand from the font's metrics.
constexpr COLORREF kBack = RGB(255, 255, 255);
// Channel colour, state colour and background differ from one another, so a count of one colour
// tells which of them the text was drawn in.
constexpr COLORREF kChannel = RGB(200, 0, 0);
constexpr COLORREF kState = RGB(0, 0, 200);

// One group whose only state has the state colour: a bound variable's current state 0 selects it.
class StateColourMatrix : public reama_test::TestMatrix {
 public:
  StateColourMatrix() : TestMatrix(0) {}
  class State : public reama_test::TestState {
   public:
    LONG GetColor() const override { return static_cast<LONG>(kState); }
  } state;
  int GetGroupCount() const override { return 1; }
  // The state is a member of the matrix, so the pointer handed out lives as long as the matrix
  // does. The cast is needed because a const method returns a pointer to a non-const state.
  CZustand* GetGroupState(int, int nState) const override {
    return nState == 0 ? const_cast<State*>(&state) : nullptr;
  }
};

class LegendTest : public dynele_test::LinkTest {
 protected:
  CEleTrend trend;
  Canvas canvas{300, 120, kBack};
  // Owned here, while the trend only gets the bare pointer, so the link has to outlive each draw
  // that uses the channel.
  std::unique_ptr<CDynEleVar> link;

  void SetUp() override {
    LinkTest::SetUp();
    // Without the legend flag the value row is not pushed down by the legend's five text lines.
    trend.SetFlags(TREND_FLAG_VALUES);
    trend.SetDrawRect(CRect(0, 0, 300, 120));
    trend.SetBkColor(kBack);
  }
  // The channel's variable (limits 0 .. 100, one decimal, measuring range twice the raw one).
  CVariableRT& Channel(BYTE byType = QV_TYPE_DINT) {
    CVariableRT& variable = Variable(1, u"Level", u"LT", 0.0, 100.0, byType);
    variable.SetDigits(1);
    variable.SetRangeMax(2.0);
    // A second call, as in the loop over the variable types, frees the previous link at this
    // point. SetChannels has to follow before the next draw, because the trend still holds the old
    // pointer until then.
    link = std::make_unique<CDynEleVar>(plant.get(), &variable);
    trend.SetChannels({{link.get(), kChannel}});
    return variable;
  }
  // The text drawn as DrawChannelValue must draw it, into a canvas of its own.
  static bool LooksLike(const Canvas& actual, const char16_t* pszText, COLORREF colour, CRect rect) {
    Canvas expected(300, 120, kBack);
    expected.Dc()->SetTextColor(colour);
    expected.Dc()->SetBkColor(kBack);
    // The text ends two pixels inside the slot: a rectangle from 150 to 280 gets its last
    // character up against 278.
    rect.right -= 2;
    expected.Dc()->DrawText(pszText, rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    // The whole canvas is compared and not just the slot, so a stray pixel elsewhere fails as
    // well.
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 300; ++x)
        if (actual.At(x, y) != expected.At(x, y)) return false;
    return true;
  }
  static int Pixels(const Canvas& c, COLORREF colour) { return trend_test::Count(c, 300, 120, colour); }
};

}  // namespace

TEST_F(LegendTest, SlotRectanglesFollowTheFontAndTheLegend) {
  TEXTMETRIC tm{};
  canvas.Dc()->GetTextMetrics(&tm);
  // A slot is 20 average characters wide and the next one starts w + 4 further on. With an average
  // width of 8, w is 160 and slot 2 runs from 10 + 6 + 328 + 2 = 346 to 346 + 157 = 503, beyond
  // the legend's right edge at 400: slots are not clipped to it.
  const LONG h = tm.tmHeight, w = 20 * tm.tmAveCharWidth;
  // The corner is away from the origin, so an offset that ignored the rectangle would show up.
  const RECT legend{10, 20, 400, 300};
  struct Case {
    WORD wFlags;
    int nSlot;
    LONG left, top;
  } cases[] = {
      {0, 0, 10 + 6 + 2, 20 + 4 + 6},
      {0, 2, 10 + 6 + 2 * (w + 4) + 2, 20 + 4 + 6},
      {TREND_FLAG_LEGEND, 1, 10 + 6 + (w + 4) + 2, 20 + 4 + 5 * h + 6},
  };
  for (const Case& c : cases) {
    RECT rect{};
    GetChannelValueRect(canvas.Dc(), c.wFlags, legend, rect, c.nSlot);
    EXPECT_EQ(CRect(rect), CRect(c.left, c.top, c.left + w - 3, c.top + h)) << c.wFlags << " " << c.nSlot;
  }
}

TEST_F(LegendTest, AValueBeyondTheLimitsShowsTheLimitWithStars) {
  Channel();
  RECT slot{};
  GetChannelValueRect(canvas.Dc(), trend.GetFlags(), trend.GetDrawRect(), slot, 0);
  struct Case {
    double dRaw;
    double dShown;  // the value afterwards
    const char16_t* text;
  } cases[] = {
      {30.0, 30.0, u"60.0"},  // raw 30 is 60 in the measuring range
      {150.0, 100.0, u"200.0**"},
      {-5.0, 0.0, u"0.0**"},
  };
  for (const Case& c : cases) {
    Canvas drawn(300, 120, kBack);
    W value(QV_TYPE_LREAL, c.dRaw);
    EXPECT_TRUE(DrawChannelValue(drawn.Dc(), &trend, 0, value, nullptr, 0));
    // The caller's value is changed too. The limit applies to the raw value and the scaling comes
    // afterwards: 150 is cut to 100, which then prints as 200.0 with the stars.
    EXPECT_EQ(value.COleVariantToDouble(), c.dShown);
    EXPECT_TRUE(LooksLike(drawn, c.text, kChannel, slot)) << vyn::Utf16ToUtf8(c.text);
  }
}

TEST_F(LegendTest, TheRectangleIsTheGivenOneOrTheSlotsWrittenBack) {
  Channel();
  W value(QV_TYPE_LREAL, 10.0);
  RECT given{150, 60, 280, 90};
  // The rectangle is not empty, so it wins over slot 3 and comes back unchanged.
  EXPECT_TRUE(DrawChannelValue(canvas.Dc(), &trend, 0, value, &given, 3));
  EXPECT_EQ(CRect(given), CRect(150, 60, 280, 90));
  EXPECT_TRUE(LooksLike(canvas, u"20.0", kChannel, CRect(150, 60, 280, 90)));

  Canvas second(300, 120, kBack);
  RECT empty{};
  // An all-zero rectangle asks for the slot's own place and receives it, so the caller learns
  // where the text went.
  EXPECT_TRUE(DrawChannelValue(second.Dc(), &trend, 0, value, &empty, 1));
  RECT slot{};
  GetChannelValueRect(second.Dc(), trend.GetFlags(), trend.GetDrawRect(), slot, 1);
  EXPECT_EQ(CRect(empty), CRect(slot));
}

TEST_F(LegendTest, TheTextTakesTheStateColourExceptForBits) {
  auto matrix = std::make_unique<StateColourMatrix>();
  // The index is the matrix id that SetRema(3) refers to below; the move hands the ownership over.
  verw.matrices[3] = std::move(matrix);
  for (BYTE byType : {QV_TYPE_DINT, QV_TYPE_BOOL}) {
    CVariableRT& variable = Channel(byType);
    variable.SetRema(3);
    variable.SetFlag(VARPAR_IS_REMA_ACTIV, TRUE);
    variable.GetMatrixState()->AttachMatrix(&variable);
    // Key 0 selects state 0 of group 0, the only state this matrix has.
    VarMatrixStateAccess::SetKeys(*variable.GetMatrixState(), 0, 0);
    Canvas drawn(300, 120, kBack);
    W value(QV_TYPE_LREAL, 1.0);
    ASSERT_TRUE(DrawChannelValue(drawn.Dc(), &trend, 0, value, nullptr, 0));
    const bool bBit = byType == QV_TYPE_BOOL;
    // The two checks exclude each other: a DINT must show state pixels and no channel pixels, a
    // BOOL the reverse.
    EXPECT_EQ(Pixels(drawn, kState) > 0, !bBit) << int{byType};
    EXPECT_EQ(Pixels(drawn, kChannel) > 0, bBit) << int{byType};
  }
}

TEST_F(LegendTest, NothingIsDrawnWithoutTheValueFlagOrAVariable) {
  Channel();
  // The value lies beyond the upper limit of 100 on purpose. If a refused call limited it all the
  // same, the check for 150.0 at the end would fail.
  W value(QV_TYPE_LREAL, 150.0);
  trend.SetFlags(0);
  EXPECT_FALSE(DrawChannelValue(canvas.Dc(), &trend, 0, value, nullptr, 0));
  // The flag is set again so that the two refusals below can only come from the channel.
  trend.SetFlags(TREND_FLAG_VALUES);
  EXPECT_FALSE(DrawChannelValue(canvas.Dc(), &trend, 1, value, nullptr, 0));  // no such channel
  CDynEleVar unlinked(plant.get());
  trend.SetChannels({{&unlinked, kChannel}});
  EXPECT_FALSE(DrawChannelValue(canvas.Dc(), &trend, 0, value, nullptr, 0));
  EXPECT_EQ(value.COleVariantToDouble(), 150.0);
  EXPECT_EQ(Pixels(canvas, kBack), 300 * 120);
}

TEST_F(LegendTest, TheTimeAxisSelectsTheStockFontNested) {
  // The caller's font stays selected after the axis, and the axis measures with the stock font.
  HFONT hOwn = ::CreateFont(30, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"DejaVu Sans");
  // Kept so that the original font can be selected again before hOwn is deleted; a font must not
  // be deleted while a context still has it selected.
  HGDIOBJ hBefore = ::SelectObject(canvas.Hdc(), hOwn);
  trend.SetFlags(TREND_FLAG_TIMEAXIS);
  trend.SetOrientation(1);
  // 100 points of 10 tenths each make a span of 100 seconds.
  trend.SetPoints(100);
  trend.SetAxisCycle(10);
  trend.SetMarkerPercent(0);
  // Nested inside a selection of the caller's: the caller's release gives its font back.
  SelectSystemFontNested(canvas.Hdc(), TRUE);
  DrawTimeAxis(canvas.Dc(), &trend, 86400 * 200);
  // The axis makes and releases a selection of its own inside the caller's. That inner release
  // must leave the stock font in place; only the caller's release below brings hOwn back.
  EXPECT_EQ(::GetCurrentObject(canvas.Hdc(), OBJ_FONT), ::GetStockObject(SYSTEM_FONT));
  SelectSystemFontNested(canvas.Hdc(), FALSE);
  EXPECT_EQ(::GetCurrentObject(canvas.Hdc(), OBJ_FONT), hOwn);
  DrawTimeAxis(canvas.Dc(), &trend, 86400 * 200);
  EXPECT_EQ(::GetCurrentObject(canvas.Hdc(), OBJ_FONT), hOwn);
  ::SelectObject(canvas.Hdc(), hBefore);
  ::DeleteObject(hOwn);
}
