// A screen that its drawing thread draws while the main thread hands its elements new values
// and states and fetches its background picture again: the two threads meet only under the
// screen's draw lock (the ThreadSanitizer build checks that), and the drawn screen shows the
// last value and the picture.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "PictureTesting.h"
#include "ProcessTesting.h"
#include "vynor/Dynele32/EleBar.h"
#include "vynor/Screens/BildView.h"

using dynele_test::Picture;
using dynele_test::ProcessTest;
using namespace dynele_test;

namespace {

// A screen window of the plant in a frame on the headless display.
class PlantView : public CBildView {
 public:
  PlantView(CWnd& frame, CProjekt* pProjekt) : CBildView(pProjekt) {
    EXPECT_TRUE(Create(nullptr, u"Screen", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 40), &frame, 0));
  }
};

class ScreenDrawThread : public ProcessTest {
 protected:
  void TearDown() override {
    StopDrawing();
    ProcessTest::TearDown();
  }

  // Passes of the full path into a picture, with the blink step and the cyclic tick, on a
  // thread of their own until StopDrawing.
  void StartDrawing() {
    m_drawer = std::thread([this] {
      Picture picture(40, 40);
      const CRect all(0, 0, 40, 40);
      while (!m_bStop) {
        doc.DrawAll(nullptr, picture.dc(), &all);
        doc.OnBlinkPhase(nullptr);
        doc.OnCycle();
        ++m_nPasses;
      }
    });
  }
  // Goes on until the drawing thread has made some passes beside the main thread's changes.
  void StopDrawing() {
    if (!m_drawer.joinable()) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (m_nPasses < 3 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_bStop = true;
    m_drawer.join();
    EXPECT_GE(m_nPasses, 3);
  }

  std::atomic<bool> m_bStop{false};
  std::atomic<int> m_nPasses{0};
  std::thread m_drawer;
};

}  // namespace

TEST_F(ScreenDrawThread, ValuesReachTheElementsWhileTheScreenDraws) {
  CVariableRT& level = Scaled(2, u"Level", QV_TYPE_REAL);
  auto* pBar = MakeElement<CEleBar>(&level, CRect(2, 2, 22, 22));
  pBar->m_dRawMax = 100.0;
  pBar->SetForeColor(kRed);
  pBar->SetBackColor(kBlue);
  ASSERT_TRUE(pBar->ConnectVariables());
  SetValue(level, 0);
  StartDrawing();
  // As the value path delivers: the value, the connected elements, the screen's connection.
  for (int i = 1; i <= 2000; ++i) {
    SetValue(level, i % 2 == 0 ? 50 : 100);
    level.CallConnectedObjectsOp20();
    doc.OnNewValue(&level);
    level.NotifyConnectedObjects();
  }
  StopDrawing();
  Picture picture;
  doc.DrawAll(nullptr, picture.dc(), nullptr);
  // 50: the lower half of the bar.
  EXPECT_EQ(picture.dc()->GetPixel(12, 11), kBlue);
  EXPECT_EQ(picture.dc()->GetPixel(12, 12), kRed);
  EXPECT_EQ(picture.dc()->GetPixel(12, 21), kRed);
}

TEST_F(ScreenDrawThread, TheBackgroundPictureIsFetchedAgainWhileTheScreenDraws) {
  PictureFile("back.bmp", 40, 40, kRed);
  projekt_test::Display display;
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
  doc.m_pView = new PlantView(frame, plant.get());
  doc.m_strPicture = u"back.bmp";
  doc.ReloadBackgroundPicture();
  ASSERT_NE(doc.m_pBackImage, nullptr);
  StartDrawing();
  // As a language switch does it, over and over.
  for (int i = 0; i < 300; ++i) doc.ReloadBackgroundPicture();
  StopDrawing();
  Picture picture(40, 40);
  doc.DrawAll(nullptr, picture.dc(), nullptr);
  EXPECT_EQ(picture.dc()->GetPixel(30, 30), kRed);
  doc.m_strPicture.Empty();
  doc.ReloadBackgroundPicture();
  EXPECT_EQ(doc.m_pBackImage, nullptr);
  doc.m_pView = nullptr;
}
