// A full repaint of 1,000 static shapes (rectangles, ellipses, rounded rectangles, lines and
// polygons) through the elements' DoDraw into an 800 x 600 memory context, against the same
// primitives drawn by plain GDI calls in the same run; the ratio of the two is the elements'
// overhead.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchCanvas.h"
#include "platform/afx_gdi.h"
#include "platform/ui.h"
#include "vynor/Dynele32/EleShapes.h"

namespace {

// Draws one scene in two ways and times each. ShapeRect gives shape i its place and i % 5 its
// kind, in MakeShapes for the elements and again in the switch of BM_PlainGdi, so both loops cover
// the same picture. The two switches, and the colours and line width in SetLook and in the plain
// pen and brush, must be changed together, or the ratio compares different work.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kShapes = 1000;

// A memory context of the bench's size.
class Canvas : public BenchCanvas {
 public:
  Canvas() : BenchCanvas(kWidth, kHeight) {}
};

// Spreads the 60 x 40 boxes without leaving the canvas: x is at most 739 and y at most 559, so
// right and bottom end at 799 and 599. Shape 22 has x = 814 % 740 = 74 and y = 1166 % 560 = 46.
CRect ShapeRect(int i) {
  const int x = (i * 37) % (kWidth - 60), y = (i * 53) % (kHeight - 40);
  return CRect(x, y, x + 60, y + 40);
}

void SetLook(CEleVect& shape, BYTE byKind, const CRect& rect) {
  shape.m_attr.SetKind(byKind);
  shape.m_attr.SetForeColor(RGB(0, 0, 0));
  shape.m_attr.SetBackColor(RGB(0, 120, 215));
  shape.m_attr.SetFillStyle(6);
  shape.m_attr.SetLineWidth(1);
  shape.m_rect = rect;
}

std::vector<std::unique_ptr<CEleObj>> MakeShapes() {
  std::vector<std::unique_ptr<CEleObj>> shapes;
  for (int i = 0; i < kShapes; ++i) {
    const CRect r = ShapeRect(i);
    switch (i % 5) {
      case 0:
      case 1: {
        auto shape = std::make_unique<CEleVect>();
        // Rectangle and ellipse share one class; the kind tells them apart, 102 matching the plain
        // Rectangle call and 103 the Ellipse call.
        SetLook(*shape, i % 5 == 0 ? 102 : 103, r);
        shapes.push_back(std::move(shape));
        break;
      }
      case 2: {
        auto shape = std::make_unique<CEleRndRect>();
        SetLook(*shape, 127, r);
        shape->m_cornerSize = CPoint(10, 10);
        shapes.push_back(std::move(shape));
        break;
      }
      case 3: {
        auto shape = std::make_unique<CEleLinie>();
        SetLook(*shape, 101, r);
        shape->m_startPoint = r.TopLeft();
        shape->m_endPoint = r.BottomRight();
        shapes.push_back(std::move(shape));
        break;
      }
      default: {
        auto shape = std::make_unique<CElePoly>();
        SetLook(*shape, 128, r);
        shape->m_points = {{r.left, r.bottom}, {(r.left + r.right) / 2, r.top}, {r.right, r.bottom}};
        // The points are assigned directly, so the count and capacity are set by hand to match the
        // three corners.
        shape->m_nPointCount = shape->m_nPointCapacity = 3;
        shapes.push_back(std::move(shape));
        break;
      }
    }
  }
  return shapes;
}

void BM_ElementsDoDraw(benchmark::State& state) {
  Canvas canvas;
  // The elements are built before the loop, so their construction is not timed.
  const auto shapes = MakeShapes();
  for (auto _ : state) {
    for (const auto& shape : shapes) shape->DoDraw(canvas.dc(), FALSE, 0);
  }
  state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_ElementsDoDraw)->Unit(benchmark::kMillisecond);

void BM_PlainGdi(benchmark::State& state) {
  Canvas canvas;
  CDC* pDC = canvas.dc();
  for (auto _ : state) {
    for (int i = 0; i < kShapes; ++i) {
      const CRect r = ShapeRect(i);
      // Pen and brush are made anew for each shape, inside the timed loop, even for a line, which
      // needs no brush.
      CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
      CBrush brush(RGB(0, 120, 215));
      CPen* pOldPen = pDC->SelectObject(&pen);
      CBrush* pOldBrush = pDC->SelectObject(&brush);
      switch (i % 5) {
        case 0:
          // GDI leaves out the right and bottom edge of the box it is given, so 1 is added: for
          // shape 0, passing 61 and 41 draws up to pixel 60 and 40.
          pDC->Rectangle(r.left, r.top, r.right + 1, r.bottom + 1);
          break;
        case 1:
          pDC->Ellipse(r.left, r.top, r.right + 1, r.bottom + 1);
          break;
        case 2:
          pDC->RoundRect(r.left, r.top, r.right + 1, r.bottom + 1, 10, 10);
          break;
        case 3:
          pDC->MoveTo(r.TopLeft());
          pDC->LineTo(r.BottomRight());
          break;
        default: {
          const POINT points[] = {{r.left, r.bottom}, {(r.left + r.right) / 2, r.top}, {r.right, r.bottom}};
          ::Polygon(pDC->m_hDC, points, 3);
          break;
        }
      }
      // The old objects go back before pen and brush are destroyed at the end of this pass, since
      // GDI must not delete an object that is still selected.
      pDC->SelectObject(pOldPen);
      pDC->SelectObject(pOldBrush);
    }
  }
  state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_PlainGdi)->Unit(benchmark::kMillisecond);

}  // namespace
