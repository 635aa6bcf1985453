// 1,000 value elements (numeric values, texts, durations and status elements in text mode, a
// quarter each), each on a variable of its own, against 1,000 static rectangles of the same
// size in the same run, in a 1,000 x 720 memory context. "fps" counts full repaints per second
// and "fps_ratio" divides it by the rectangles' rate. A cycle stands for 100 ms of the runtime:
// every variable gets a value, a tenth of them a changed one, as the driver sink hands them on,
// then the redraw queue is drawn; "cycle_share" is its CPU time over 100 ms and "cycle_ratio"
// divides that by the CPU time of one full repaint of the rectangles.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

#include "BenchCanvas.h"
#include "BenchScreen.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleShapes.h"
#include "vynor/Dynele32/EleStatus.h"
#include "vynor/Dynele32/EleText.h"
#include "vynor/Dynele32/EleUhr.h"
#include "vynor/Dynele32/EleZahl.h"
#include "vynor/Dynele32/VectPaint.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr int kElements = 1000;
constexpr int kColumns = 25;
constexpr double kCycleSeconds = 0.1;

CRect Cell(int i) {
  const int x = (i % kColumns) * 40, y = (i / kColumns) * 18;
  return CRect(x + 2, y + 2, x + 38, y + 16);
}

CStatusElemZustand StatusRow(DWORD dwValue, const char16_t* pszText, COLORREF back) {
  CStatusElemZustand row;
  row.m_dwValue = dwValue;
  row.m_dwValueMask = dwValue != 0 ? 0x1 : 0;
  row.m_strTextOrBitmap = pszText;
  row.m_bkColor = back;
  return row;
}

class Screen {
 public:
  Screen() {
    m_verw.AddType(new CSimpleType(&m_projekt, QV_TYPE_DINT, u"DINT", QV_TYPE_DINT, TRUE));
    m_projekt.SetVarVerw(&m_verw);
    for (int i = 0; i < kElements; ++i) {
      auto* pVariable = new CVariableRT(&m_projekt, static_cast<DWORD>(i + 1),
                                        static_cast<CSimpleType*>(m_verw.GetType(QV_TYPE_DINT)), 0, 0);
      pVariable->SetDataType(QV_TYPE_DINT);
      pVariable->SetSignalMax(1000);
      pVariable->SetRangeMax(1000);
      m_verw.AddVariable(pVariable);
      m_variables.push_back(pVariable);
      m_elements.emplace_back(MakeElement(i, pVariable));
      m_rectangles.emplace_back(MakeRectangle(i));
    }
    for (auto& pElement : m_elements) pElement->ConnectVariables();
    DeliverValues(0);
  }
  ~Screen() {
    for (auto& pElement : m_elements) pElement->GetLinks().Freigeben();
    m_elements.clear();
    m_projekt.SetVarVerw(nullptr);
  }

  // Every variable gets a value; those of every tenth element a changed one.
  void DeliverValues(int nCycle) {
    for (int i = 0; i < kElements; ++i) {
      int& nValue = m_values[static_cast<std::size_t>(i)];
      if (i % 10 == nCycle % 10) nValue ^= 1;
      W value(1);
      value.SetWert(static_cast<double>(nValue), false, 0);
      value.SetTimeSek(1000 + static_cast<DWORD>(nCycle));
      m_variables[static_cast<std::size_t>(i)]->SetValueW(&value);
      m_variables[static_cast<std::size_t>(i)]->CallConnectedObjectsOp20();
    }
  }
  // The redraw queue; the update areas are dropped (the elements here repaint alone).
  void RepaintChanged(CDC* pDC) {
    DrawChangedElements(m_doc, pDC);
    while (CRect* pArea = m_doc.m_UpdateRects.RemoveHeadRect()) delete pArea;
  }
  void RepaintElements(CDC* pDC) {
    for (auto& pElement : m_elements) pElement->DoDraw(pDC, FALSE, 0);
  }
  void RepaintRectangles(CDC* pDC) {
    for (auto& pRectangle : m_rectangles) pRectangle->DoDraw(pDC, FALSE, 0);
  }

 private:
  CEleDyn* MakeElement(int i, CVariableRT* pVariable) {
    CEleDyn* pElement = nullptr;
    switch (i % 4) {
      case 0:
        pElement = new CEleZahl;
        break;
      case 1:
        pElement = new CEleText;
        break;
      case 2: {
        auto* pClock = new CEleUhr;
        pClock->m_wFlags = ELEUHR_CONVERTED;
        pClock->m_wParts = ELEUHR_SECONDS | ELEUHR_MINUTES;
        pElement = pClock;
        break;
      }
      default: {
        auto* pStatus = new CEle_Status;
        pStatus->m_wDisplayMode = ELESTATUS_MODE_TEXT;
        pStatus->m_wOptions = ELESTATUS_OWN_BACKGROUND;
        pStatus->GetRows().Add(StatusRow(0, u"Off", RGB(200, 0, 0)));
        pStatus->GetRows().Add(StatusRow(1, u"On", RGB(0, 200, 0)));
        pStatus->GetSnapshots().SetSize(1);
        pStatus->GetSnapshots().ElementAt(0).m_dwValueMask = 0xFFFFFFFF;
        pElement = pStatus;
        break;
      }
    }
    pElement->SetDocument(&m_doc);
    pElement->m_rect = Cell(i);
    pElement->SetForeColor(RGB(0, 0, 0));
    pElement->SetBackColor(RGB(255, 255, 255));
    AddVariableLink(*pElement, new CDynEleVar, m_projekt, pVariable);
    return pElement;
  }
  std::unique_ptr<CEleVect> MakeRectangle(int i) {
    auto pRectangle = std::make_unique<CEleVect>();
    pRectangle->m_attr.SetKind(VECT_KIND_RECTANGLE);
    pRectangle->m_attr.SetForeColor(RGB(0, 0, 0));
    pRectangle->m_attr.SetBackColor(RGB(255, 255, 255));
    pRectangle->m_attr.SetFillStyle(VECT_FILL_SOLID);
    pRectangle->m_attr.SetLineWidth(1);
    pRectangle->m_rect = Cell(i);
    pRectangle->SetDocument(&m_doc);
    return pRectangle;
  }

  CProjektRT m_projekt{u"Bench", u"\\bench\\", FALSE};
  CVarVerw m_verw{&m_projekt};
  CBildDoc m_doc{&m_projekt, nullptr, nullptr};
  std::vector<CVariableRT*> m_variables;
  std::vector<int> m_values = std::vector<int>(kElements, 0);
  std::vector<std::unique_ptr<CEleDyn>> m_elements;
  std::vector<std::unique_ptr<CEleVect>> m_rectangles;
};

void BM_ValueElements(benchmark::State& state) {
  Screen screen;
  BenchCanvas canvas(1000, 720);
  double dElements = 0, dRectangles = 0, dCycles = 0;
  int nCycle = 0;
  for (auto _ : state) {
    double dStart = CpuSeconds();
    screen.RepaintElements(canvas.dc());
    dElements += CpuSeconds() - dStart;
    dStart = CpuSeconds();
    screen.RepaintRectangles(canvas.dc());
    dRectangles += CpuSeconds() - dStart;
    dStart = CpuSeconds();
    screen.DeliverValues(++nCycle);
    screen.RepaintChanged(canvas.dc());
    dCycles += CpuSeconds() - dStart;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["fps"] = n / dElements;
  state.counters["fps_rectangles"] = n / dRectangles;
  state.counters["fps_ratio"] = dRectangles / dElements;
  state.counters["cycle_share"] = dCycles / n / kCycleSeconds;
  state.counters["cycle_ratio"] = dCycles / dRectangles;
}

}  // namespace

BENCHMARK(BM_ValueElements)->Unit(benchmark::kMillisecond);
