// A screen of 1,000 instruments (bars on a straight scale) and pointer instruments (dials), half
// each, every one on a variable of its own, against 1,000 static rectangles in the same run, in
// a 1,000 x 1,440 memory context. "BM_InstrumentsFullRepaint" paints every element once per
// iteration and reports the frames per second of both screens and their ratio.
// "BM_InstrumentsValueCycle" stands for 100 ms of the runtime: all 1,000 variables receive a
// value, a tenth of them a changed one, as the driver sink hands them on; then the drawing
// thread repaints what the elements asked for. Its baseline delivers the same values to
// variables without elements and repaints the rectangles at the changed places. "core_share" is
// the CPU time of a cycle divided by 100 ms, for both, with their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "BenchCanvas.h"
#include "BenchScreen.h"
#include "platform/afx_gdi.h"
#include "platform/ui.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleInst.h"
#include "vynor/Dynele32/EleVect.h"
#include "vynor/Dynele32/VectPaint.h"
#include "vynor/Dynele32/EleZeiger.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr int kElements = 1000;
constexpr int kColumns = 25;
constexpr int kWidth = 1000;
constexpr int kHeight = 1440;
constexpr double kCycleSeconds = 0.1;

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

CRect Cell(int i) {
  const int x = (i % kColumns) * 40, y = (i / kColumns) * 36;
  return CRect(x + 2, y + 2, x + 38, y + 34);
}

// The project with two sets of variables: those of the instruments and those of the baseline.
class Screen {
 public:
  Screen() {
    m_verw.AddType(new CSimpleType(&m_projekt, QV_TYPE_DINT, u"DINT", QV_TYPE_DINT, TRUE));
    m_projekt.SetVarVerw(&m_verw);
    for (int i = 0; i < 2 * kElements; ++i) m_variables.push_back(AddVariable(static_cast<DWORD>(i + 1)));
    for (int i = 0; i < kElements; ++i) {
      CEleDyn* pElement = MakeInstrument(i, m_variables[static_cast<size_t>(i)]);
      m_doc.m_EleList.AddTail(pElement);
      m_elements.emplace_back(pElement);
      auto* pRect = new CEleVect;
      pRect->m_attr.SetKind(VECT_KIND_RECTANGLE);
      pRect->m_attr.SetForeColor(RGB(0, 0, 0));
      pRect->m_attr.SetBackColor(RGB(0, 120, 215));
      pRect->m_attr.SetFillStyle(VECT_FILL_SOLID);
      pRect->m_attr.SetLineWidth(1);
      pRect->m_rect = Cell(i);
      m_rects.emplace_back(pRect);
    }
    for (auto& pElement : m_elements) pElement->ConnectVariables();
  }
  ~Screen() {
    m_doc.m_EleList.RemoveAll();
    for (auto& pElement : m_elements) pElement->GetLinks().Freigeben();
    m_elements.clear();
    m_projekt.SetVarVerw(nullptr);
  }

  // Every variable of the set gets a value; those of every tenth element a changed one. The
  // indexes of the changed ones.
  std::vector<int> DeliverValues(int nCycle, int nSet) {
    std::vector<int> changed;
    for (int i = 0; i < kElements; ++i) {
      const bool bChanged = i % 10 == nCycle % 10;
      if (bChanged) changed.push_back(i);
      W value(1);
      value.SetWert(bChanged ? static_cast<double>((nCycle * 7 + i) % 100) : Last(i), false, 0);
      value.SetTimeSek(1000 + static_cast<DWORD>(nCycle));
      CVariableRT* pVariable = m_variables[static_cast<size_t>(nSet * kElements + i)];
      pVariable->SetValueW(&value);
      pVariable->CallConnectedObjectsOp20();
    }
    return changed;
  }
  // The drawing thread's part: the elements that asked to be redrawn.
  void RepaintChanged(CDC* pDC) {
    DrawChangedElements(m_doc, pDC);
    while (CRect* pArea = m_doc.m_UpdateRects.RemoveHeadRect()) delete pArea;
  }
  void RepaintAll(CDC* pDC) {
    for (auto& pElement : m_elements) pElement->DoDraw(pDC, FALSE, 0);
    m_doc.m_ChangedEle.RemoveAll();
    while (CRect* pArea = m_doc.m_UpdateRects.RemoveHeadRect()) delete pArea;
  }
  void RepaintRects(CDC* pDC, const std::vector<int>* pOnly = nullptr) {
    if (pOnly == nullptr) {
      for (auto& pRect : m_rects) pRect->DoDraw(pDC, FALSE, 0);
      return;
    }
    for (const int i : *pOnly) m_rects[static_cast<size_t>(i)]->DoDraw(pDC, FALSE, 0);
  }

 private:
  CVariableRT* AddVariable(DWORD dwId) {
    auto* pVariable = new CVariableRT(&m_projekt, dwId, static_cast<CSimpleType*>(m_verw.GetType(QV_TYPE_DINT)), 0, 0);
    pVariable->SetDataType(QV_TYPE_DINT);
    for (auto setter : {&CVariableRT::SetSignalMin, &CVariableRT::SetRangeMin}) (pVariable->*setter)(0);
    for (auto setter : {&CVariableRT::SetSignalMax, &CVariableRT::SetRangeMax}) (pVariable->*setter)(100);
    pVariable->SetValueMax(100);
    m_verw.AddVariable(pVariable);
    return pVariable;
  }
  double Last(int i) {
    double dValue = 0.0;
    m_variables[static_cast<size_t>(i)]->GetValue(dValue, 0);
    return dValue;
  }
  CEleDyn* MakeInstrument(int i, CVariableRT* pVariable) {
    CEleDyn* pElement = nullptr;
    if (i % 2 == 0) {
      auto* pInst = new CEleInst;
      pInst->m_nInstrumentKind = 1;
      pInst->m_bShowValueText = 0;
      pInst->m_bUseStateColor = FALSE;
      pElement = pInst;
    } else {
      auto* pZeiger = new CEleZeiger;
      pZeiger->m_nShortF = 270;
      pZeiger->m_wStartAngle = 45;
      pZeiger->m_bUseStateColor = FALSE;
      pElement = pZeiger;
    }
    pElement->SetDocument(&m_doc);
    pElement->m_rect = Cell(i);
    pElement->m_dRawMax = 100;
    pElement->SetForeColor(RGB(0, 0, 0));
    pElement->SetBackColor(RGB(255, 255, 255));
    AddVariableLink(*pElement, new CDynEleVar, m_projekt, pVariable);
    return pElement;
  }

  CProjektRT m_projekt{u"Bench", u"\\bench\\", FALSE};
  CVarVerw m_verw{&m_projekt};
  CBildDoc m_doc{&m_projekt, nullptr, nullptr};
  std::vector<CVariableRT*> m_variables;
  std::vector<std::unique_ptr<CEleDyn>> m_elements;
  std::vector<std::unique_ptr<CEleVect>> m_rects;
};

void BM_InstrumentsFullRepaint(benchmark::State& state) {
  Screen screen;
  BenchCanvas canvas(kWidth, kHeight);
  screen.DeliverValues(1, 0);
  double dElements = 0, dRects = 0;
  for (auto _ : state) {
    const double dStart = WallSeconds();
    screen.RepaintAll(canvas.dc());
    const double dMiddle = WallSeconds();
    screen.RepaintRects(canvas.dc());
    dElements += dMiddle - dStart;
    dRects += WallSeconds() - dMiddle;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["fps_instruments"] = n / dElements;
  state.counters["fps_rectangles"] = n / dRects;
  state.counters["fps_ratio"] = dRects / dElements;
}

void BM_InstrumentsValueCycle(benchmark::State& state) {
  Screen screen;
  BenchCanvas canvas(kWidth, kHeight);
  screen.RepaintAll(canvas.dc());
  int nCycle = 0;
  double dElements = 0, dRects = 0;
  for (auto _ : state) {
    ++nCycle;
    const double dStart = CpuSeconds();
    screen.DeliverValues(nCycle, 0);
    screen.RepaintChanged(canvas.dc());
    const double dMiddle = CpuSeconds();
    const std::vector<int> changed = screen.DeliverValues(nCycle, 1);
    screen.RepaintRects(canvas.dc(), &changed);
    dElements += dMiddle - dStart;
    dRects += CpuSeconds() - dMiddle;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["core_share_instruments"] = dElements / n / kCycleSeconds;
  state.counters["core_share_rectangles"] = dRects / n / kCycleSeconds;
  state.counters["core_share_ratio"] = dElements / dRects;
}

}  // namespace

BENCHMARK(BM_InstrumentsFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstrumentsValueCycle)->Unit(benchmark::kMillisecond);
