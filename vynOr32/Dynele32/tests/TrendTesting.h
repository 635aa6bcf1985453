// Helpers of the trend tests: the picture tests' memory canvas, and moments of a local
// reading in the pinned zone.
#pragma once

#include <string>

#include "../../Bilder/tests/BilderTestUtil.h"
#include "TimeZoneScope.h"
#include "qvtools/QV_TimeFunctions.h"

namespace trend_test {

using bilder_test::Canvas;

// Pixels of the colour in the canvas's top-left width x height.
inline int Count(const Canvas& canvas, int width, int height, COLORREF colour) {
  int n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) n += canvas.At(x, y) == colour;
  return n;
}

// The moment of a local reading in the current zone.
inline DWORD Local(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<DWORD>(c_timeGet_Date_Time(nullptr, year, month, day, hour, minute, second));
}

inline std::u16string Text(const TCHAR* text) { return std::u16string(text); }

}  // namespace trend_test
