// Colour texts, the HLS conversions on their 0..240 scale, lighter shades and the comparison
// of doubles.
#include <gtest/gtest.h>

#include <cfloat>

#include "platform/ui.h"
#include "qvtools/W.h"
#include "vynor/MainFrame/QV_Palette.h"

namespace {

TEST(Palette, ColourTextsReadRedFirstBothWays) {
  // A colour value holds red in its lowest byte, so RGB(0x12, 0x34, 0x56) is the number 0x563412,
  // while the text puts red first: "#123456".
  const struct {
    DWORD dwColor;
    const char16_t* pszText;
  } cases[] = {{RGB(255, 0, 0), u"#FF0000"}, {RGB(0, 0, 255), u"#0000FF"}, {RGB(0x12, 0x34, 0x56), u"#123456"},
               {0, u"#000000"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ColorToText(c.dwColor), CString(c.pszText));
    EXPECT_EQ(ColorFromText(c.pszText), c.dwColor);
  }
  // The "#" may be missing, and text ahead of it is skipped.
  EXPECT_EQ(ColorFromText(u"FF0000"), RGB(255, 0, 0));
  EXPECT_EQ(ColorFromText(u"colour #00FF00"), RGB(0, 255, 0));
}

TEST(Palette, ColoursConvertToHlsOnTheScaleTo240AndBack) {
  // Red, green and blue lie a third of the scale apart, at 0, 80 and 160, with yellow halfway at
  // 40. Greys have no hue and report 160. Grey 128 comes back as 127, since luminance 120 gives
  // 120 * 255 / 240 = 127.5 and the fraction is dropped.
  const struct {
    DWORD dwColor;
    WORD wHue, wLuminance, wSaturation;
    DWORD dwBack;
  } cases[] = {
      {RGB(255, 0, 0), 0, 120, 240, RGB(255, 0, 0)},     {RGB(0, 255, 0), 80, 120, 240, RGB(0, 255, 0)},
      {RGB(0, 0, 255), 160, 120, 240, RGB(0, 0, 255)},   {RGB(255, 255, 255), 160, 240, 0, RGB(255, 255, 255)},
      {RGB(0, 0, 0), 160, 0, 0, RGB(0, 0, 0)},           {RGB(128, 128, 128), 160, 120, 0, RGB(127, 127, 127)},
      {RGB(255, 255, 0), 40, 120, 240, RGB(255, 255, 0)}, {RGB(128, 0, 0), 0, 60, 240, RGB(128, 0, 0)},
  };
  for (const auto& c : cases) {
    WORD h = 0, l = 0, s = 0;
    RGBtoHLS(c.dwColor, h, l, s);
    EXPECT_EQ(h, c.wHue) << std::hex << c.dwColor;
    EXPECT_EQ(l, c.wLuminance) << std::hex << c.dwColor;
    EXPECT_EQ(s, c.wSaturation) << std::hex << c.dwColor;
    // Converts the values just computed, not those of the table, so this checks the round trip.
    EXPECT_EQ(HLStoRGB(h, l, s), c.dwBack) << std::hex << c.dwColor;
  }
}

TEST(Palette, ALighterShadeRaisesTheLuminance) {
  // The results fit a luminance moved two thirds of the way to 240: black goes from 0 to 160,
  // which is 170 of 255, red from 120 to 200, and white stays.
  EXPECT_EQ(LightenColor(RGB(0, 0, 0)), RGB(170, 170, 170));
  EXPECT_EQ(LightenColor(RGB(255, 0, 0)), RGB(255, 170, 170));
  EXPECT_EQ(LightenColor(RGB(255, 255, 255)), RGB(255, 255, 255));
}

TEST(Palette, DoublesAreEqualWithinTheirMagnitudeTimesEpsilon) {
  // DBL_EPSILON is about 2.2e-16, so at 1e10 the tolerance is about 2.2e-6: a difference near 1e-6
  // passes and 1e-5 does not. Close to zero the tolerance does not shrink away, so 1e-16 still
  // equals 0.
  const struct {
    double a, b;
    bool bEqual;
  } cases[] = {
      {1.0, 1.0, true},         {1.0 + DBL_EPSILON, 1.0, true}, {1.0 + 4 * DBL_EPSILON, 1.0, false},
      {1e-16, 0.0, true},       {1e-15, 0.0, false},            {1e10 + 1e-6, 1e10, true},
      {1e10 + 1e-5, 1e10, false}, {-1e10 - 1e-6, -1e10, true},  {0.5, 0.5 + 1e-16, true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDblEqual(c.a, c.b) != FALSE, c.bEqual) << c.a << " " << c.b;
}

}  // namespace
