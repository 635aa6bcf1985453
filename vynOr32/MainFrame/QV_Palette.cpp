#include "vynor/MainFrame/QV_Palette.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/ui.h"
#include "vynor/Prop/PropServices.h"

namespace {

constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;
// The hue of a grey.
constexpr int kHueUndefined = kHlsMax * 2 / 3;

int HueToChannel(int n1, int n2, int hue) {
  if (hue < 0) hue += kHlsMax;
  if (hue > kHlsMax) hue -= kHlsMax;
  if (hue < kHlsMax / 6) return n1 + ((n2 - n1) * hue + kHlsMax / 12) / (kHlsMax / 6);
  if (hue < kHlsMax / 2) return n2;
  if (hue < kHlsMax * 2 / 3) return n1 + ((n2 - n1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
  return n1;
}

BYTE Channel(int value) { return static_cast<BYTE>(std::clamp((value * kRgbMax + kHlsMax / 2) / kHlsMax, 0, 255)); }

}  // namespace

CString ColorToText(DWORD dwColor) {
  CString text;
  text.Format(u"#%.6X", PropSwapRedBlue(dwColor) & 0xFFFFFF);
  return text;
}

DWORD ColorFromText(LPCWSTR pszText) {
  const CString text(pszText ? pszText : u"");
  const int nHash = text.Find(u'#');
  const CString digits = nHash >= 0 ? text.Mid(nHash + 1) : text;
  return PropSwapRedBlue(static_cast<DWORD>(wcstoul(digits.GetString(), nullptr, 16)));
}

void RGBtoHLS(DWORD dwColor, WORD& wHue, WORD& wLuminance, WORD& wSaturation) {
  const int r = GetRValue(dwColor), g = GetGValue(dwColor), b = GetBValue(dwColor);
  const int cMax = std::max({r, g, b}), cMin = std::min({r, g, b});
  const int l = ((cMax + cMin) * kHlsMax + kRgbMax) / (2 * kRgbMax);
  wLuminance = static_cast<WORD>(l);
  if (cMax == cMin) {
    wSaturation = 0;
    wHue = kHueUndefined;
    return;
  }
  const int sum = cMax + cMin, delta = cMax - cMin;
  if (l <= kHlsMax / 2)
    wSaturation = static_cast<WORD>((delta * kHlsMax + sum / 2) / sum);
  else
    wSaturation = static_cast<WORD>((delta * kHlsMax + (2 * kRgbMax - sum) / 2) / (2 * kRgbMax - sum));
  const int rDelta = ((cMax - r) * (kHlsMax / 6) + delta / 2) / delta;
  const int gDelta = ((cMax - g) * (kHlsMax / 6) + delta / 2) / delta;
  const int bDelta = ((cMax - b) * (kHlsMax / 6) + delta / 2) / delta;
  int h;
  if (r == cMax)
    h = bDelta - gDelta;
  else if (g == cMax)
    h = kHlsMax / 3 + rDelta - bDelta;
  else
    h = kHlsMax * 2 / 3 + gDelta - rDelta;
  if (h < 0) h += kHlsMax;
  if (h > kHlsMax) h -= kHlsMax;
  wHue = static_cast<WORD>(h);
}

DWORD HLStoRGB(WORD wHue, WORD wLuminance, WORD wSaturation) {
  const int hue = wHue, lum = wLuminance, sat = wSaturation;
  if (sat == 0) {
    const BYTE grey = static_cast<BYTE>(std::min(lum * kRgbMax / kHlsMax, 255));
    return RGB(grey, grey, grey);
  }
  const int magic2 = lum <= kHlsMax / 2 ? (lum * (kHlsMax + sat) + kHlsMax / 2) / kHlsMax
                                        : lum + sat - (lum * sat + kHlsMax / 2) / kHlsMax;
  const int magic1 = 2 * lum - magic2;
  return RGB(Channel(HueToChannel(magic1, magic2, hue + kHlsMax / 3)), Channel(HueToChannel(magic1, magic2, hue)),
             Channel(HueToChannel(magic1, magic2, hue - kHlsMax / 3)));
}

DWORD LightenColor(DWORD dwColor) {
  WORD wHue = 0, wLuminance = 0, wSaturation = 0;
  RGBtoHLS(dwColor, wHue, wLuminance, wSaturation);
  return HLStoRGB(wHue, static_cast<WORD>(wLuminance / 3 + 160), wSaturation);
}
