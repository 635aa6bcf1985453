// The demo project's screen "Instruments", loaded from the generator's file into a screen of the
// running project and connected: new values of SimRamp, handed on as the driver sink does, grow
// the instrument's bar and turn the pointer instrument's needle; SimBit shows the message
// element's text from the generator's list file.
#include <gtest/gtest.h>

#include <cmath>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "PictureTesting.h"
#include "ScreensTesting.h"
#include "demo/DemoProject.h"
#include "demo/InstrumentsScreen.h"
#include "vynor/Dynele32/EleInst.h"
#include "vynor/Dynele32/EleMeld.h"
#include "vynor/Dynele32/EleZeiger.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

using namespace projekt_test;
using namespace screens_test;

namespace {

constexpr double kDegree = 3.14159265359 / 180;

class InstrumentsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    projekt = root.Make(MakeDemoProject(u"\\DEMO\\"));
    ASSERT_TRUE(LoadAsApplication(*projekt));
    pRamp = projekt->GetVarVerw()->FindVariableRT(1);
    ASSERT_NE(pRamp, nullptr);
    pDoc = std::make_unique<CBildDoc>(projekt.get(), nullptr, nullptr);
    pDoc->SetFileName(CString(DEMO_INSTRUMENTS_SCREEN) + u".ZPP");
    ASSERT_TRUE(pDoc->LoadBild(FALSE));
    pDoc->InitAfterCreate();
    for (POSITION pos = pDoc->m_EleList.GetHeadPosition(); pos != nullptr;)
      if (auto* pZeiger = dynamic_cast<CEleZeiger*>(pDoc->m_EleList.GetNext(pos))) pPointer = pZeiger;
    ASSERT_NE(pPointer, nullptr);
  }
  void TearDown() override {
    if (pDoc) pDoc->DeleteContents();
  }

  void Deliver(double dValue) { Deliver(*pRamp, dValue); }
  static void Deliver(CVariableRT& variable, double dValue) {
    W value(1);
    value.SetWert(dValue, false, 0);
    value.SetTimeSek(1000);
    ASSERT_TRUE(variable.SetValueW(&value));
    variable.CallConnectedObjectsOp20();
  }
  template <class T>
  T* Find() {
    for (POSITION pos = pDoc->m_EleList.GetHeadPosition(); pos != nullptr;)
      if (auto* pElement = dynamic_cast<T*>(pDoc->m_EleList.GetNext(pos))) return pElement;
    return nullptr;
  }
  void Paint() {
    for (POSITION pos = pDoc->m_EleList.GetHeadPosition(); pos != nullptr;)
      pDoc->m_EleList.GetNext(pos)->DoDraw(canvas.dc(), FALSE, 0);
  }
  // The bar's length along the middle of the instrument's track, as the last paint laid it out.
  int BarLength() {
    const CRect track = Find<CEleInst>()->GetTrackRect();
    int n = 0;
    for (int x = track.left; x < track.right; ++x)
      n += canvas.dc()->GetPixel(x, track.CenterPoint().y) == DEMO_INSTRUMENT_COLOR;
    return n;
  }
  // The needle's pixel halfway out at its angle.
  COLORREF NeedleMiddle() {
    const ZeigerData& data = pPointer->m_data;
    const double dHalf = data.dNeedleLength / 2, a = data.dNeedleAngle;
    return canvas.dc()->GetPixel(data.center.x - static_cast<int>(dHalf * std::sin(a)),
                                 data.center.y + static_cast<int>(dHalf * std::cos(a)));
  }

  MainSizeScope size;
  RTRoot root;
  RTRoot::ProjektRT projekt;
  std::unique_ptr<CBildDoc> pDoc;
  dynele_test::Picture canvas{800, 480};
  CVariableRT* pRamp = nullptr;
  CEleZeiger* pPointer = nullptr;
};

}  // namespace

TEST_F(InstrumentsScreen, TheBarAndTheNeedleFollowSimRamp) {
  int nLast = -1;
  for (double dRamp : {100.0, 500.0, 900.0}) {
    Deliver(dRamp);
    Paint();
    const int nLength = BarLength();
    EXPECT_GT(nLength, nLast) << dRamp;
    nLast = nLength;
    const double dDegrees = DEMO_POINTER_START_ANGLE + DEMO_POINTER_SWEEP * dRamp / DEMO_INSTRUMENT_RANGE;
    EXPECT_NEAR(pPointer->m_data.dNeedleAngle, dDegrees * kDegree, 1e-9) << dRamp;
    EXPECT_EQ(NeedleMiddle(), DEMO_INSTRUMENT_COLOR) << dRamp;
  }
  // At 90 % of the range the bar covers most of its track.
  EXPECT_GT(nLast, Find<CEleInst>()->GetTrackRect().Width() * 8 / 10);
}

TEST_F(InstrumentsScreen, TheMessageElementShowsItsTextWhileSimBitIsOn) {
  auto* pMessage = Find<CEleMeld>();
  ASSERT_NE(pMessage, nullptr);
  CVariableRT* pControl = projekt->GetVarVerw()->FindVariableRT(DEMO_MESSAGE_CONTROL_VARIABLE_ID);
  CVariableRT* pBit = projekt->GetVarVerw()->FindVariableRT(3);
  ASSERT_NE(pControl, nullptr);
  ASSERT_NE(pBit, nullptr);
  Deliver(*pControl, 0);  // the HARDDISK cell's 0: display on, column 0
  EXPECT_EQ(pMessage->GetMessageText(0), CString(DEMO_MESSAGE_TEXT));
  const auto ink = [&] {
    int n = 0;
    const COLORREF back = canvas.dc()->GetPixel(DEMO_MESSAGE_RECT.left + 2, DEMO_MESSAGE_RECT.top + 2);
    for (int y = DEMO_MESSAGE_RECT.top + 2; y < DEMO_MESSAGE_RECT.bottom - 2; ++y)
      for (int x = DEMO_MESSAGE_RECT.left + 2; x < DEMO_MESSAGE_RECT.right - 2; ++x) n += canvas.dc()->GetPixel(x, y) != back;
    return n;
  };
  Deliver(*pBit, 1);
  EXPECT_EQ(pMessage->GetCurrentMessage(), 0u);
  Paint();
  EXPECT_GT(ink(), 20);
  Deliver(*pBit, 0);
  EXPECT_EQ(pMessage->GetCurrentMessage(), ELE_MELD_NONE);
  canvas.dc()->FillSolidRect(0, 0, 800, 480, RGB(255, 255, 255));
  Paint();
  EXPECT_EQ(ink(), 0);
}
