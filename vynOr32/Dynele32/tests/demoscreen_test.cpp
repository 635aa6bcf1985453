// The demo project's start screen with its process elements, loaded from the generator's file
// into a screen of the running project and connected: new values of SimRamp and SimBit, handed
// on as the driver sink does, change the bar's and the multi-binary element's pixels, and with a
// state table given to SimBit's binding the binary element colours its symbol. The screen
// "Values" loads every element kind it shows; its status element follows SimBit, its numeric
// value SimRamp, and its trend draws SimRamp's steps.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "DynEleVarTesting.h"
#include "PictureTesting.h"
#include "ScreensTesting.h"
#include "demo/DemoProject.h"
#include "demo/ValuesScreen.h"
#include "vynor/Dynele32/EleBar.h"
#include "vynor/Dynele32/EleStatus.h"
#include "vynor/Dynele32/EleTrend.h"
#include "vynor/Dynele32/EleZahl.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

using namespace projekt_test;
using namespace screens_test;

namespace {

constexpr COLORREF kBarGreen = RGB(0, 160, 80);
constexpr COLORREF kOffRed = RGB(200, 0, 0);
constexpr COLORREF kOnGreen = RGB(0, 200, 0);

class DemoScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    CDemoProject demo = MakeDemoProject(u"\\DEMO\\");
    projekt = root.Make(demo);
    ASSERT_TRUE(LoadAsApplication(*projekt));
    pRamp = projekt->GetVarVerw()->FindVariableRT(1);
    pBit = projekt->GetVarVerw()->FindVariableRT(3);
    ASSERT_NE(pRamp, nullptr);
    ASSERT_NE(pBit, nullptr);
    pDoc = std::make_unique<CBildDoc>(projekt.get(), nullptr, nullptr);
    pDoc->SetFileName(pszScreenFile);
    ASSERT_TRUE(pDoc->LoadBild(FALSE));
    pDoc->InitAfterCreate();
  }
  void TearDown() override {
    if (pDoc) pDoc->DeleteContents();
  }

  // A new value, as the driver sink hands it on to the variable's elements.
  static void Deliver(CVariableRT& variable, double dValue) {
    W value(1);
    value.SetWert(dValue, false, 0);
    value.SetTimeSek(1000);
    ASSERT_TRUE(variable.SetValueW(&value));
    variable.CallConnectedObjectsOp20();
  }
  void Paint() {
    canvas.dc()->FillSolidRect(0, 0, 800, 480, RGB(255, 255, 255));
    for (POSITION pos = pDoc->m_EleList.GetHeadPosition(); pos != nullptr;)
      pDoc->m_EleList.GetNext(pos)->DoDraw(canvas.dc(), FALSE, 0);
  }
  // The bar's filled height in its middle column.
  int BarHeight() {
    int n = 0;
    for (int y = DEMO_BAR_RECT.top; y < DEMO_BAR_RECT.bottom; ++y)
      n += canvas.dc()->GetPixel(DEMO_BAR_RECT.CenterPoint().x, y) == kBarGreen;
    return n;
  }
  COLORREF MultiGround() { return canvas.dc()->GetPixel(DEMO_MULTI_RECT.right - 4, DEMO_MULTI_RECT.top + 3); }
  COLORREF SymbolFill() { return canvas.dc()->GetPixel(DEMO_SYMBOL_RECT.CenterPoint().x, DEMO_SYMBOL_RECT.CenterPoint().y); }

  const char16_t* pszScreenFile = u"Start.ZPP";
  MainSizeScope size;
  RTRoot root;
  RTRoot::ProjektRT projekt;
  std::unique_ptr<CBildDoc> pDoc;
  dynele_test::Picture canvas{800, 480};
  CVariableRT* pRamp = nullptr;
  CVariableRT* pBit = nullptr;
};

}  // namespace

TEST_F(DemoScreen, TheBarFollowsSimRampAndTheTextFollowsSimBit) {
  int nLast = -1;
  for (double dRamp : {10.0, 50.0, 90.0}) {
    Deliver(*pRamp, dRamp);
    Paint();
    const int nHeight = BarHeight();
    EXPECT_GT(nHeight, nLast) << dRamp;
    EXPECT_NEAR(nHeight, dRamp * DEMO_BAR_RECT.Height() / 100, 2) << dRamp;
    nLast = nHeight;
  }
  Deliver(*pBit, 0);
  Paint();
  EXPECT_EQ(MultiGround(), kOffRed);
  Deliver(*pBit, 1);
  Paint();
  EXPECT_EQ(MultiGround(), kOnGreen);
}

TEST_F(DemoScreen, TheSymbolShowsItsOwnColoursUntilSimBitsBindingHasStates) {
  Deliver(*pBit, 1);
  Paint();
  EXPECT_EQ(SymbolFill(), RGB(160, 160, 160));
  dynele_test::BitStates states;
  pBit->SetMatrixState(new CVarMatrixState(pBit, &states));
  pBit->SetFlag(VARPAR_IS_REMA_ACTIV, TRUE);
  for (const auto& [nKey, color] : {std::pair{0x00010000, states.on.color}, std::pair{0, states.off.color}}) {
    VarMatrixStateAccess::SetKeys(*pBit->GetMatrixState(), nKey, 0);
    Deliver(*pBit, nKey != 0 ? 1 : 0);
    Paint();
    EXPECT_EQ(SymbolFill(), static_cast<COLORREF>(color)) << nKey;
  }
  pBit->SetMatrixState(nullptr);
}

namespace {

class DemoValuesScreen : public DemoScreen {
 protected:
  DemoValuesScreen() { pszScreenFile = u"Values.ZPP"; }
  template <class T>
  T* Find(int nSkip = 0) {
    for (POSITION pos = pDoc->m_EleList.GetHeadPosition(); pos != nullptr;)
      if (auto* pElement = dynamic_cast<T*>(pDoc->m_EleList.GetNext(pos)); pElement != nullptr && nSkip-- == 0)
        return pElement;
    return nullptr;
  }
};

}  // namespace

TEST_F(DemoValuesScreen, EveryElementLoadsAndTheStatusAndNumericValuesFollowTheSimulation) {
  EXPECT_EQ(pDoc->m_EleList.GetCount(), 9);
  CEle_Status* pStatus = Find<CEle_Status>();
  CEleZahl* pRampValue = Find<CEleZahl>();
  ASSERT_NE(pStatus, nullptr);
  ASSERT_NE(pRampValue, nullptr);
  const CPoint corner = pStatus->m_rect.TopLeft() + CPoint(2, 2);
  for (const auto& [dBit, back] : {std::pair{0.0, DEMO_STATUS_OFF_BACK}, std::pair{1.0, DEMO_STATUS_ON_BACK},
                                   std::pair{0.0, DEMO_STATUS_OFF_BACK}}) {
    Deliver(*pBit, dBit);
    Paint();
    EXPECT_EQ(canvas.dc()->GetPixel(corner.x, corner.y), back) << dBit;
    EXPECT_EQ(pStatus->GetCurrentText(), CString(dBit != 0 ? u"On" : u"Off"));
  }
  Deliver(*pRamp, 12);
  EXPECT_EQ(pRampValue->GetValueText(), CString(u"12"));
  Deliver(*pRamp, 13);
  EXPECT_EQ(pRampValue->GetValueText(), CString(u"13"));
  EXPECT_EQ(pRamp->GetUnit(), CString(DEMO_RAMP_UNIT));

  // The trend of SimRamp: its scale beside the plot, and the steps it samples as a curve.
  CEleTrend* pTrend = Find<CEleTrend>();
  ASSERT_NE(pTrend, nullptr);
  ASSERT_TRUE(pTrend->IsInitialised());
  const CRect plot = pTrend->GetCurveArea();
  EXPECT_EQ(canvas.dc()->GetPixel(plot.left - 3, plot.bottom), RGB(0, 0, 0));
  Deliver(*pRamp, 50);
  const int nFrom = static_cast<int>(pTrend->GetWritePosition());
  pTrend->SetLastTime(pTrend->GetLastTime() - 3);  // three steps due
  Paint();
  int nCurve = 0;
  for (int y = plot.top + 1; y < plot.bottom - 1; ++y)
    for (int x = nFrom; x < nFrom + 8; ++x) nCurve += canvas.dc()->GetPixel(x, y) != RGB(255, 255, 255);
  EXPECT_GE(nCurve, 2);
}
