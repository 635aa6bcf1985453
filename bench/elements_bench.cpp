// A screen of 1,000 process elements (bar graphs, binary elements, multi-binary elements in text
// mode, buttons and switches), each on a variable of its own, in a 1,000 x 720 memory context.
// One cycle stands for 100 ms of the runtime: new values reach the variables and their elements
// as the driver sink hands them on (CallConnectedObjectsOp20), then the drawing thread's part
// repaints what the elements asked for: the redraw queue alone, the update areas by every
// element they meet. The counter "core_share" is the CPU time of a cycle divided by 100 ms;
// "full_repaint" draws every element each cycle, the ratio of the two is printed by both.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

#include "BenchCanvas.h"
#include "BenchScreen.h"
#include "platform/afx_gdi.h"
#include "platform/ui.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleBar.h"
#include "vynor/Dynele32/EleBin.h"
#include "vynor/Dynele32/EleBut.h"
#include "vynor/Dynele32/EleMult.h"
#include "vynor/Dynele32/EleScha.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr int kElements = 1000;
constexpr int kColumns = 25;
constexpr int kWidth = 1000;
constexpr int kHeight = 720;
constexpr double kCycleSeconds = 0.1;

// A memory context of the bench's size.
class Canvas : public BenchCanvas {
 public:
  Canvas() : BenchCanvas(kWidth, kHeight) {}
};

// The project, its variables and the screen with its elements.
class Screen {
 public:
  Screen() {
    m_verw.AddType(new CSimpleType(&m_projekt, QV_TYPE_DINT, u"DINT", QV_TYPE_DINT, TRUE));
    m_projekt.SetVarVerw(&m_verw);
    for (int i = 0; i < kElements; ++i) {
      auto* pVariable = new CVariableRT(&m_projekt, static_cast<DWORD>(i + 1),
                                        static_cast<CSimpleType*>(m_verw.GetType(QV_TYPE_DINT)), 0, 0);
      pVariable->SetDataType(QV_TYPE_DINT);
      for (auto setter : {&CVariableRT::SetSignalMin, &CVariableRT::SetRangeMin}) (pVariable->*setter)(0);
      for (auto setter : {&CVariableRT::SetSignalMax, &CVariableRT::SetRangeMax}) (pVariable->*setter)(100);
      pVariable->SetValueMax(100);
      m_verw.AddVariable(pVariable);
      m_variables.push_back(pVariable);
      CEleDyn* pElement = MakeElement(i, pVariable);
      m_doc.m_EleList.AddTail(pElement);
      m_elements.emplace_back(pElement);
    }
    for (auto& pElement : m_elements) pElement->ConnectVariables();
  }
  ~Screen() {
    m_doc.m_EleList.RemoveAll();
    for (auto& pElement : m_elements) pElement->GetLinks().Freigeben();
    m_elements.clear();
    m_projekt.SetVarVerw(nullptr);
  }

  // New values for every nth variable, as the driver sink delivers them.
  void DeliverValues(int nCycle, int nEvery) {
    for (int i = nCycle % nEvery; i < kElements; i += nEvery) {
      W value(1);
      value.SetWert(static_cast<double>((nCycle * 7 + i) % 100), false, 0);
      value.SetTimeSek(1000 + static_cast<DWORD>(nCycle));
      m_variables[static_cast<std::size_t>(i)]->SetValueW(&value);
      m_variables[static_cast<std::size_t>(i)]->CallConnectedObjectsOp20();
    }
  }
  // The drawing thread's part: the redraw queue, then every element that an update area meets.
  void RepaintChanged(CDC* pDC) {
    DrawChangedElements(m_doc, pDC);
    std::vector<CRect> areas;
    while (CRect* pArea = m_doc.m_UpdateRects.RemoveHeadRect()) {
      areas.push_back(*pArea);
      delete pArea;
    }
    if (areas.empty()) return;
    for (auto& pElement : m_elements) {
      CRect rect, common;
      pElement->GetRect(rect, FALSE, TRUE, TRUE);
      rect.InflateRect(pElement->GetFrameExtent(), pElement->GetFrameExtent());
      for (const CRect& area : areas)
        if (common.IntersectRect(rect, area)) {
          pElement->DoDraw(pDC, FALSE, 0);
          break;
        }
    }
  }
  void RepaintAll(CDC* pDC) {
    m_doc.m_ChangedEle.RemoveAll();
    while (CRect* pArea = m_doc.m_UpdateRects.RemoveHeadRect()) delete pArea;
    for (auto& pElement : m_elements) pElement->DoDraw(pDC, FALSE, 0);
  }

 private:
  CEleDyn* MakeElement(int i, CVariableRT* pVariable) {
    const int x = (i % kColumns) * 40, y = (i / kColumns) * 18;
    const CRect rect(x + 2, y + 2, x + 38, y + 16);
    CEleDyn* pElement = nullptr;
    switch (i % 5) {
      case 0: {
        auto* pBar = new CEleBar;
        pBar->m_dRawMax = 100;
        pBar->m_nShortF = static_cast<SHORT>(i % 4);
        pElement = pBar;
        break;
      }
      case 1:
        pElement = new CEleBin;
        pElement->m_wFlags = ELEBIN_STATE_TEXT;
        break;
      case 2: {
        auto* pMult = new CEleMult;
        pMult->m_wFlags = ELEMULT_TEXT_MODE;
        pElement = pMult;
        break;
      }
      case 3: {
        auto* pButton = new CEleBut;
        pButton->m_dwVariableMode = 1;
        pButton->m_strLabel1 = u"Start";
        pElement = pButton;
        break;
      }
      default:
        pElement = new CEleScha;
        pElement->m_wFlags = ELEDYN_FRAME_3D;
        break;
    }
    pElement->SetDocument(&m_doc);
    pElement->m_rect = rect;
    pElement->SetForeColor(RGB(0, 0, 0));
    pElement->SetBackColor(RGB(0, 120, 215));
    CDynEleVar* pLink =
        AddVariableLink(*pElement, i % 5 == 2 ? new CDynEleVarMulti : new CDynEleVar, m_projekt, pVariable);
    if (auto* pState = dynamic_cast<CDynEleVarMulti*>(pLink)) {
      pState->m_dwValue = 50;
      pState->m_strStateTextLow = u"Off";
      pState->m_strStateTextHigh = u"On";
    }
    return pElement;
  }

  CProjektRT m_projekt{u"Bench", u"\\bench\\", FALSE};
  CVarVerw m_verw{&m_projekt};
  CBildDoc m_doc{&m_projekt, nullptr, nullptr};
  std::vector<CVariableRT*> m_variables;
  std::vector<std::unique_ptr<CEleDyn>> m_elements;
};

void RunCycles(benchmark::State& state, bool bFullRepaint) {
  const int nEvery = static_cast<int>(state.range(0));
  Screen screen;
  Canvas canvas;
  int nCycle = 0;
  double dCpu = 0;
  for (auto _ : state) {
    const double dStart = CpuSeconds();
    screen.DeliverValues(++nCycle, nEvery);
    if (bFullRepaint) {
      screen.RepaintAll(canvas.dc());
    } else {
      screen.RepaintChanged(canvas.dc());
    }
    dCpu += CpuSeconds() - dStart;
  }
  state.counters["core_share"] = dCpu / static_cast<double>(state.iterations()) / kCycleSeconds;
}

// Arguments: every variable changes (1) or a tenth of them (10).
void BM_ElementsCycle(benchmark::State& state) { RunCycles(state, false); }
void BM_ElementsFullRepaint(benchmark::State& state) { RunCycles(state, true); }

}  // namespace

BENCHMARK(BM_ElementsCycle)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElementsFullRepaint)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
