// The colour conversions of the palettes and the screen elements: the text form of a colour,
// RGB to hue/luminance/saturation and back on the scale 0..240 and a lighter shade. (The
// comparison of doubles with a relative tolerance, IsDblEqual, is qvtools/W.h's; GetRGBValue,
// which resolves a palette colour, is the property model's, vynor/Prop/PropServices.h.)
#pragma once

#include "platform/framework.h"

// "#" and six upper-case hexadecimal digits, red first.
CString ColorToText(DWORD dwColor);
// The hexadecimal digits after the first "#" (all of them without one), red first.
DWORD ColorFromText(LPCWSTR pszText);

void RGBtoHLS(DWORD dwColor, WORD& wHue, WORD& wLuminance, WORD& wSaturation);
DWORD HLStoRGB(WORD wHue, WORD wLuminance, WORD wSaturation);
// The colour with its luminance raised to a third of it plus 160.
DWORD LightenColor(DWORD dwColor);
