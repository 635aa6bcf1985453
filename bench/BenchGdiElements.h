// The screen of the drawing benchmarks: 1,000 screen elements on an 800 x 600 memory context,
// each a filled rectangle with a frame, a line and a short text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui_gdi.h"

namespace bench_gdi {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kElements = 1000;

struct Element {
  RECT box;
  COLORREF color;
  std::u16string label;
};

inline std::vector<Element> makeElements() {
  std::vector<Element> elements;
  uint32_t seed = 12345;
  auto next = [&](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<LONG>((seed >> 8) % range);
  };
  for (int i = 0; i < kElements; ++i) {
    const LONG x = next(kWidth - 60), y = next(kHeight - 20);
    std::u16string label = u"P";
    label += static_cast<char16_t>(u'0' + i % 10);
    label += u" 42.5";
    elements.push_back({{x, y, x + 20 + next(40), y + 8 + next(12)}, RGB(next(256), next(256), next(256)), label});
  }
  return elements;
}

class Screen {
 public:
  Screen() : dc(CreateCompatibleDC(nullptr)), bitmap(CreateBitmap(kWidth, kHeight, 1, 32, nullptr)) {
    SelectObject(dc, bitmap);
    LOGFONT lf{};
    lf.lfHeight = -11;
    font = CreateFontIndirect(&lf);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
  }
  ~Screen() {
    DeleteDC(dc);
    DeleteObject(bitmap);
    DeleteObject(font);
  }
  void Clear() {
    const RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  }
  HDC dc;
  HBITMAP bitmap;
  HFONT font;
};

inline void drawRectangles(HDC dc, const std::vector<Element>& elements, const std::vector<HBRUSH>& brushes) {
  for (size_t i = 0; i < elements.size(); ++i) {
    SelectObject(dc, brushes[i]);
    const RECT& r = elements[i].box;
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
  }
}

inline void drawLines(HDC dc, const std::vector<Element>& elements) {
  for (const Element& e : elements) {
    MoveToEx(dc, e.box.left, e.box.bottom, nullptr);
    LineTo(dc, e.box.right + 30, e.box.top + 5);
  }
}

inline void drawTexts(HDC dc, const std::vector<Element>& elements) {
  for (const Element& e : elements)
    TextOut(dc, e.box.left + 2, e.box.top, e.label.c_str(), static_cast<int>(e.label.size()));
}

inline std::vector<HBRUSH> makeBrushes(const std::vector<Element>& elements) {
  std::vector<HBRUSH> brushes;
  for (const Element& e : elements) brushes.push_back(CreateSolidBrush(e.color));
  return brushes;
}

inline void freeBrushes(HDC dc, const std::vector<HBRUSH>& brushes) {
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  for (HBRUSH b : brushes) DeleteObject(b);
}

// One full-screen redraw of all elements.
inline void drawAll(Screen& screen, const std::vector<Element>& elements, const std::vector<HBRUSH>& brushes) {
  screen.Clear();
  drawRectangles(screen.dc, elements, brushes);
  drawLines(screen.dc, elements);
  drawTexts(screen.dc, elements);
}

}  // namespace bench_gdi
