// The drawing helpers, their output read back as pixels of a memory context.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <ostream>

#include "QvUiTesting.h"
#include "qvtools/QV_DrawHelp.h"

// Rectangles in failure messages.
inline void PrintTo(const CRect& r, std::ostream* os) {
  *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace {

constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 0);

// A white memory context of 200 x 100 pixels drawing black text. Its pixels are read from the
// DIB section's bits, because GetPixel answers CLR_INVALID outside the context's clip region.
class DrawHelpTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 100;

  void SetUp() override {
    ASSERT_TRUE(m_dc.CreateCompatibleDC(nullptr));
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    ASSERT_TRUE(m_bitmap.Attach(::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0)));
    m_bits = static_cast<const BYTE*>(bits);
    m_old = m_dc.SelectObject(&m_bitmap);
    m_dc.FillSolidRect(0, 0, kWidth, kHeight, kPaper);
    m_dc.SetTextColor(kInk);
    m_dc.SetBkMode(TRANSPARENT);
    m_lineHeight = m_dc.GetTextExtent(u"Ag", 2).cy;
  }
  void TearDown() override { m_dc.SelectObject(m_old); }

  COLORREF At(int x, int y) const {
    const BYTE* p = m_bits + (static_cast<size_t>(y) * kWidth + x) * 4;
    return RGB(p[2], p[1], p[0]);
  }
  // The ink's bounding box in the area; empty when there is none.
  CRect Ink(CRect area = CRect(0, 0, kWidth, kHeight)) const {
    CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        if (At(x, y) == kPaper) continue;
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
    }
    return box.left == INT_MAX ? CRect(0, 0, 0, 0) : box;
  }
  bool InkInRows(int top, int bottom) const { return !Ink(CRect(0, top, kWidth, bottom)).IsRectEmpty(); }
  // The box of the context's clip region; none when it has no clip region.
  std::optional<CRect> ClipRegionBox() {
    CRgn now;
    now.CreateRectRgn(0, 0, 0, 0);
    if (::GetClipRgn(m_dc, now) != 1) return std::nullopt;
    CRect box;
    now.GetRgnBox(&box);
    return box;
  }

  CDC m_dc;
  CBitmap m_bitmap;
  CBitmap* m_old = nullptr;
  const BYTE* m_bits = nullptr;
  int m_lineHeight = 0;
};

TEST_F(DrawHelpTest, BackslashNStartsASecondLine) {
  DrawTextLinebreak(&m_dc, u"Alpha\\nBeta", CRect(0, 0, 200, 100), DT_LEFT, 0, 0);
  EXPECT_TRUE(InkInRows(0, m_lineHeight));
  EXPECT_TRUE(InkInRows(m_lineHeight, 2 * m_lineHeight));
  EXPECT_FALSE(InkInRows(2 * m_lineHeight, 100));
  // Without the replacement the backslash would show on one line with both words.
  const CRect ink = Ink();
  EXPECT_LT(ink.Width(), m_dc.GetTextExtent(u"Alpha\\nBeta", 11).cx);
}

TEST_F(DrawHelpTest, AWordWiderThanTheRectangleIsSplitInside) {
  const CRect rect(0, 0, 40, 100);
  DrawTextLinebreak(&m_dc, u"WWWWWWWWWW", rect, DT_LEFT, 0, 1);
  const CRect ink = Ink();
  EXPECT_LE(ink.right, 40);
  EXPECT_TRUE(InkInRows(m_lineHeight, 2 * m_lineHeight));
}

TEST_F(DrawHelpTest, VerticalAlignment) {
  struct Case {
    UINT align;
    int top;
  } cases[] = {{0, 10}, {DT_VCENTER, 10 + (60 - m_lineHeight) / 2}, {DT_BOTTOM, 70 - m_lineHeight}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    m_dc.FillSolidRect(0, 0, 200, 100, kPaper);
    DrawTextLinebreak(&m_dc, u"Eg", CRect(10, 10, 190, 70), DT_LEFT, c.align, 0);
    const CRect ink = Ink();
    EXPECT_GE(ink.top, c.top);
    EXPECT_LE(ink.bottom, c.top + m_lineHeight);
  }
}

TEST_F(DrawHelpTest, ATallTextIsClippedAndTheContextsClipRegionStays) {
  CRgn outer;
  outer.CreateRectRgn(0, 0, 150, 100);
  m_dc.SelectClipRgn(&outer);
  // Five lines into a rectangle two lines high, the last one reaching past the outer region.
  DrawTextLinebreak(&m_dc, u"one\\ntwo\\nthree\\nfour\\nWWWWWWWWWWWWWWWWWWWW", CRect(10, 10, 190, 30), DT_LEFT,
                    DT_BOTTOM, 0);
  const CRect ink = Ink();
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.bottom, 30);
  EXPECT_GT(ink.right, 140) << "the last line sits on the bottom";
  EXPECT_LE(ink.right, 150);
  EXPECT_EQ(ClipRegionBox(), CRect(0, 0, 150, 100));
}

TEST_F(DrawHelpTest, ClipStateSetsAndRestoresTheContextsClipRegion) {
  const CRect narrow(50, 0, 180, 30);
  struct Case {
    std::optional<CRect> outer;  // the context's clip region before, if any
    CRect filled;                // what a fill reaches while the state is set
  } cases[] = {{std::nullopt, narrow}, {CRect(0, 10, 100, 100), CRect(50, 10, 100, 30)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outer.has_value());
    CRgn outer;
    if (c.outer) outer.CreateRectRgnIndirect(&*c.outer);
    m_dc.SelectClipRgn(c.outer ? &outer : nullptr);
    {
      CRgn rgn;
      rgn.CreateRectRgnIndirect(&narrow);
      CClipState state(&m_dc, &rgn);
      m_dc.FillSolidRect(0, 0, kWidth, kHeight, kInk);
      EXPECT_EQ(Ink(), c.filled);
      state.Restore();
      EXPECT_EQ(ClipRegionBox(), c.outer);
      state.Restore();  // a second Restore changes nothing
      EXPECT_EQ(ClipRegionBox(), c.outer);
      rgn.SetRectRgn(0, 0, 1, 1);
      state.Set(&rgn);
      EXPECT_TRUE(ClipRegionBox().has_value());
    }
    EXPECT_EQ(ClipRegionBox(), c.outer) << "the destructor undid the second Set";
    m_dc.SelectClipRgn(nullptr);
    m_dc.FillSolidRect(0, 0, kWidth, kHeight, kPaper);
  }
}

TEST_F(DrawHelpTest, LogicalToDeviceFollowsTheViewportOrigin) {
  m_dc.SetViewportOrg(5, 7);
  RECT r{1, 2, 3, 4};
  QV_LPtoDP(&m_dc, &r);
  EXPECT_EQ(CRect(r), CRect(6, 9, 8, 11));
  POINT pts[2] = {{0, 0}, {-5, 10}};
  QV_LPtoDP(&m_dc, pts, 2);
  EXPECT_EQ(pts[1].x, 0);
  EXPECT_EQ(pts[1].y, 17);
  EXPECT_EQ(m_dc.GetViewportOrg(), CPoint(5, 7));
  CRgn rgn;
  rgn.Attach(QV_CreateRectClipRgn(&m_dc, 10, 10, 20, 30));
  CRect box;
  rgn.GetRgnBox(&box);
  EXPECT_EQ(box, CRect(15, 17, 25, 37));
}

TEST_F(DrawHelpTest, RotatedTextIsCentredInTheRectangle) {
  // The font's escapement turns the text; the helper centres it whatever the angle. Along the
  // text the ink is centred closely, across it within the cell's leading and descent.
  const int across = m_lineHeight / 2;
  struct Case {
    int angle;
    int slackX, slackY;
    bool upright;  // taller than wide
  } cases[] = {{0, 3, across, false}, {90, across, 3, true}, {180, 3, across, false}, {270, across, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    LOGFONT lf{};
    lf.lfHeight = -14;
    lf.lfEscapement = c.angle * 10;
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CFont* old = m_dc.SelectObject(&font);
    m_dc.FillSolidRect(0, 0, kWidth, kHeight, kPaper);
    CRect rect(20, 0, 180, 100);
    DrawRotatedText(&m_dc, u"HHHHHH", rect, c.angle, 0);
    m_dc.SelectObject(old);
    const CRect ink = Ink();
    EXPECT_NEAR(ink.CenterPoint().x, 100, c.slackX) << testing::PrintToString(ink);
    EXPECT_NEAR(ink.CenterPoint().y, 50, c.slackY) << testing::PrintToString(ink);
    EXPECT_EQ(ink.Height() > ink.Width(), c.upright);
    EXPECT_EQ(m_dc.GetBkMode(), TRANSPARENT);
  }
}

TEST_F(DrawHelpTest, RotatedTextIsClippedToTheRectangle) {
  CRect rect(90, 40, 110, 60);
  DrawRotatedText(&m_dc, u"A long line of text", rect, 0, ETO_CLIPPED);
  const CRect ink = Ink();
  EXPECT_FALSE(ink.IsRectEmpty());
  EXPECT_EQ(ink & rect, ink);
}

TEST_F(DrawHelpTest, FrameRingsInTheirPens) {
  RECT r{10, 10, 50, 40};
  const COLORREF grey = RGB(0x81, 0x81, 0x81);
  m_dc.FillSolidRect(0, 0, 200, 100, RGB(0, 0, 255));
  EXPECT_TRUE(c_GrafikRand(nullptr, m_dc, &r, 0, 2));
  struct Case {
    int x, y;
    COLORREF colour;
  } raised[] = {{10, 25, kPaper}, {11, 25, kPaper}, {30, 10, kPaper}, {30, 11, kPaper}, {12, 25, RGB(0, 0, 255)},
                {30, 40, grey},   {30, 39, grey},   {50, 25, grey},   {49, 25, grey},   {30, 25, RGB(0, 0, 255)}};
  for (const Case& c : raised) EXPECT_EQ(m_dc.GetPixel(c.x, c.y), c.colour) << c.x << "," << c.y;
  EXPECT_TRUE(c_GrafikRand(nullptr, m_dc, &r, 1, 1));
  EXPECT_EQ(m_dc.GetPixel(10, 25), grey);
  EXPECT_EQ(m_dc.GetPixel(50, 25), kPaper);
}

TEST_F(DrawHelpTest, Brushes) {
  HBRUSH solid = MyBrush(RGB(1, 2, 3), 0, 0);
  LOGBRUSH lb{};
  ASSERT_EQ(::GetObject(solid, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID));
  EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
  ::DeleteObject(solid);
  EXPECT_EQ(MyBrush(RGB(1, 2, 3), 11, 0), ::GetStockObject(NULL_BRUSH));
  HBRUSH pattern = MyBrush(0, reinterpret_cast<UINT_PTR>(static_cast<HBITMAP>(m_bitmap)), 1);
  ASSERT_NE(pattern, nullptr);
  ASSERT_EQ(::GetObject(pattern, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_PATTERN));
  ::DeleteObject(pattern);
}

TEST(DrawHelpRect, SixteenBitRectanglesByteExact) {
  // left 10, top -2, right 300, bottom -32768, little-endian 16-bit each.
  BYTE buffer[16] = {0x0A, 0x00, 0xFE, 0xFF, 0x2C, 0x01, 0x00, 0x80, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  c_rechneSmallToRect(buffer);
  RECT wide;
  std::memcpy(&wide, buffer, sizeof wide);
  EXPECT_EQ(CRect(wide), CRect(10, -2, 300, -32768));

  RECT r{10, -2, 70000, -32768};  // 70000 keeps its low 16 bits: 0x1170
  c_rechneRectToSmall(&r);
  const BYTE expected[8] = {0x0A, 0x00, 0xFE, 0xFF, 0x70, 0x11, 0x00, 0x80};
  EXPECT_EQ(std::memcmp(&r, expected, 8), 0);

  RECT round{-100, 200, 32767, -32768};
  RECT original = round;
  BYTE trip[16] = {};
  std::memcpy(trip, &round, sizeof round);
  c_rechneRectToSmall(reinterpret_cast<RECT*>(trip));
  c_rechneSmallToRect(trip);
  std::memcpy(&round, trip, sizeof round);
  EXPECT_EQ(CRect(round), CRect(original));
}

TEST(DrawHelpWorld, ClientAndWorldCoordinates) {
  QV_ViewWorld view;
  view.dXFrom = 100;
  view.dXTo = 300;
  view.dYFrom = -50;
  view.dYTo = 50;
  view.rcClient = RECT{10, 20, 410, 220};  // 400 x 200 pixels
  struct Case {
    POINT client;
    POINT world;
  } cases[] = {{{0, 0}, {100, -50}}, {{400, 200}, {300, 50}}, {{1, 1}, {101, -49}}, {{3, 3}, {102, -48}}};
  for (const Case& c : cases) {
    POINT p = c.client;
    c_funktionToGlobal(&view, 1, &p);
    EXPECT_EQ(p.x, c.world.x) << c.client.x;
    EXPECT_EQ(p.y, c.world.y) << c.client.y;
  }
  POINT w = {200, 0};
  c_funktionToClient(&view, 1, &w);
  EXPECT_EQ(w.x, 200);
  EXPECT_EQ(w.y, 100);
  POINT kept = {7, 8};
  c_funktionToGlobal(nullptr, 1, &kept);
  view.rcClient = RECT{0, 0, 0, 0};
  c_funktionToGlobal(&view, 1, &kept);
  EXPECT_EQ(kept.x, 7);
  EXPECT_EQ(kept.y, 8);
}

TEST(DrawHelpScreen, ScreenshotOfTheHelpers) {
  ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 320, 200));
  CWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"draw", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr, nullptr));
  qvui_test::Drain();
  {
    CClientDC dc(&wnd);
    dc.FillSolidRect(0, 0, 320, 200, GetSysColor(COLOR_BTNFACE));
    RECT frame{10, 10, 150, 90};
    c_GrafikRand(nullptr, dc, &frame, 0, 2);
    dc.SetBkMode(TRANSPARENT);
    DrawTextLinebreak(&dc, u"Drawn with a line\\nbreak, clipped to the frame and too long", CRect(14, 14, 146, 60),
                      DT_CENTER, DT_VCENTER, 1);
    RECT sunken{170, 10, 310, 190};
    c_GrafikRand(nullptr, dc, &sunken, 1, 2);
    LOGFONT lf{};
    lf.lfHeight = -16;
    lf.lfEscapement = 900;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    CRect turned(172, 12, 308, 188);
    DrawRotatedText(&dc, u"Rotated 90", turned, 90, ETO_CLIPPED);
    dc.SelectObject(old);
  }
  EXPECT_EQ(vyn::FramePixel(10, 50), RGB(255, 255, 255));
  EXPECT_EQ(vyn::FramePixel(170, 50), RGB(0x81, 0x81, 0x81));
  EXPECT_TRUE(vyn::SaveFramePng(qvui_test::ScreenshotPath("drawing_helpers.png").c_str()));
  wnd.DestroyWindow();
  vyn::CloseDisplay();
}

}  // namespace
