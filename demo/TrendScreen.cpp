/*
 * Adds a screen with a time diagram of two variables to a demo project, plus the function that
 * opens it and a button on the first screen. AddTrendScreen only stores callbacks: the elements,
 * the function and the diagram's settings are made when those callbacks run. Button and function
 * meet through DEMO_FKT_OPEN_TREND. The project must already hold its first screen, because the
 * button goes to screens.front().
 */
#include "demo/TrendScreen.h"

#include <memory>

#include "demo/DemoButtons.h"
#include "demo/DemoFunctions.h"
#include "demo/DemoProject.h"
#include "demo/ListsScreens.h"
#include "platform/ui.h"
#include "vynor/Dynele32/EleBut.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Ew_Trend/EW_TrendWnd.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/vynFunctions/FktBild.h"

namespace {

constexpr DWORD kTrendScreenNumber = 9;
constexpr DWORD kRampVariable = 1;
constexpr DWORD kCounterVariable = 2;

// The window element whose place the drawing window takes.
void AddDiagramElement(CBildDoc& doc) {
  auto* pElement = new CEleFenst;
  pElement->m_rect = CRect(0, 0, 420, 112);
  pElement->m_dwControlId = CEW_TrendWnd::kDiagramElement;
  pElement->m_nShortF = ELEFENST_STATIC;
  pElement->m_dwWindowStyle = WS_VISIBLE;
  pElement->m_strWindowText = u"";
  doc.m_EleList.AddTail(pElement);
}

// Builds a curve with its channel and hands both to the diagram. The axis is set up before
// AddKurve, since the move leaves pKurve empty.
void AddCurve(CDiagram& diagram, DWORD dwVariable, DWORD dwColor, double dTop) {
  auto pKurve = std::make_unique<CKurve>(&diagram);
  auto pKanal = std::make_unique<CKanal>(diagram.GetProjekt());
  pKanal->m_ArchKanal.m_Variable = CProjektVariable(diagram.GetProjekt(), dwVariable, nullptr);
  pKurve->SetKanal(std::move(pKanal));
  pKurve->m_dwColor = dwColor;
  pKurve->m_nGraphWidth = 1;
  // True for variable 1, false for variable 2; the counter's axis still gets its scale of 0 to
  // 1000.
  pKurve->m_bHasYAxis = dwVariable == kRampVariable;
  CYAchse& axis = *pKurve->GetYAchse();
  axis.GetScala(0)->m_dScaleBotton = 0;
  axis.GetScala(0)->m_dScaleTop = dTop;
  axis.m_nMainDiv = 4;
  axis.m_nDivCount = 2;
  axis.m_dwColor = dwColor;
  diagram.AddKurve(std::move(pKurve));
}

// Present values of SimRamp (0..1000) and SimCounter, the last minute, every second; the time
// labels without dates.
void FillDiagram(CDiagram& diagram) {
  diagram.m_strName = DEMO_TREND_SCREEN;
  diagram.m_nDataSource = CDiagram::kHistory;
  diagram.m_fRefreshRate = 1.0f;
  diagram.m_nBordLeft = 48;
  diagram.m_nBordTop = 18;
  diagram.m_nBordRight = 12;
  diagram.m_nBordBottom = 36;
  CZeitAchse& axis = *diagram.GetZeitAchse();
  axis.GetZeitFilter(0)->m_dwARVTime1 = 60;
  axis.m_bIsYear = FALSE;
  axis.m_bIsMonth = FALSE;
  axis.m_bIsDay = FALSE;
  AddCurve(diagram, kRampVariable, RGB(255, 0, 0), 1000);
  AddCurve(diagram, kCounterVariable, RGB(0, 0, 255), 1000);
}

}  // namespace

void AddTrendScreen(CDemoProject& demo) {
  CDemoScreen screen{DEMO_TREND_SCREEN, DEMO_TREND_SCREEN, u"", kTrendScreenNumber, DEMO_LISTS_FRAME};
  screen.wType = CEW_TrendWnd::kScreenType;
  screen.content = AddDiagramElement;
  demo.screens.push_back(screen);
  // The lambda holds a copy of the former callback and runs it first, so functions registered
  // earlier stay in the list.
  demo.functions = [functions = demo.functions](CFktListe& list) {
    if (functions) functions(list);
    auto* pOpen = AddDemoFunction<CFktBild>(list, FKT_TYPE_PICTURE, DEMO_FKT_OPEN_TREND, u"OpenTrend");
    // Null also when the number is taken; the earlier functions remain.
    if (pOpen == nullptr) return;
    pOpen->GetBildumschaltung().SetPicture(DEMO_TREND_SCREEN);
    pOpen->GetBildumschaltung().SetWndType(CEW_TrendWnd::kScreenType);
    if (pOpen->CreateFilter(list.GetProjekt(), RUNTIME_CLASS(CDiagram)))
      if (auto* pDiagram = dynamic_cast<CDiagram*>(pOpen->GetFilter())) FillDiagram(*pDiagram);
  };
  // Chained the same way: the screen's own elements come before the button.
  demo.screens.front().content = [content = demo.screens.front().content](CBildDoc& doc) {
    if (content) content(doc);
    AddDemoButton<CEleBut>(doc, DEMO_TREND_BUTTON_RECT, u"Trend", DEMO_FKT_OPEN_TREND);
  };
}
