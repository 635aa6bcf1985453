// The element screen of the screen benchmarks: a headless screen window over 1,000 bench
// elements (a filled rectangle with a frame and a short text) in a frame of the display's size,
// with a thread object whose run flag stays set. Other benchmarks measure against its full
// redraw.
#pragma once

#include "platform/afx_gdi.h"
#include "platform/ui.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"

namespace bench_screen {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kElements = 1000;

class BenchElement : public CEleObj {
 public:
  explicit BenchElement(const CRect& rect) { m_rect = rect; }
  void Draw(CDC* pDC, BOOL) override {
    CBrush fill;
    fill.CreateSolidBrush(RGB(200, 220, 240));
    pDC->FillRect(&m_rect, &fill);
    CBrush frame;
    frame.CreateSolidBrush(RGB(0, 0, 0));
    pDC->FrameRect(&m_rect, &frame);
    pDC->TextOut(m_rect.left + 2, m_rect.top + 2, u"42", 2);
  }
};

// A screen window over a document of kElements elements in a frame of the display's size, and
// a thread object whose run flag stays set.
class BenchScreen : public CBildView {
 public:
  BenchScreen(CWnd& frame) : CBildView(nullptr) {
    m_pDoc = new CBildDoc(nullptr, this, nullptr);
    m_pDoc->m_ScreenRecord.backgroundColor = RGB(255, 255, 255);
    for (int i = 0; i < kElements; ++i) {
      const int x = (i % 40) * 20;
      const int y = (i / 40) * 24;
      auto* pElement = new BenchElement(CRect(x, y, x + 18, y + 22));
      pElement->SetDocument(m_pDoc);
      m_pDoc->m_EleList.AddTail(pElement);
    }
    Create(nullptr, u"bench", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &frame, 0);
    m_thread.BeginThread(
        [](LPVOID pParam) -> UINT {
          auto* pThread = static_cast<QV_CThread*>(pParam);
          while (pThread->GetThreadAutoDelete()) pThread->WaitEvent(1000);
          return 0;
        },
        1, nullptr);
  }
  ~BenchScreen() override { m_thread.EndThread(INFINITE); }
  QV_CThread* Thread() { return &m_thread; }
  CEleObj* Middle() const { return m_pDoc->m_EleList.GetAt(m_pDoc->m_EleList.FindIndex(kElements / 2)); }

 protected:
  void PostNcDestroy() override {}

 private:
  QV_CThread m_thread;
};

// The display, the frame and the screen window, for one benchmark.
class Fixture {
 public:
  Fixture() {
    vyn::OpenDisplayBackend("headless", kWidth, kHeight);
    m_frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
    m_pScreen = new BenchScreen(m_frame);
  }
  ~Fixture() {
    m_pScreen->DestroyWindow();
    delete m_pScreen;
    m_frame.DestroyWindow();
    vyn::CloseDisplay();
  }
  BenchScreen& Screen() { return *m_pScreen; }

 private:
  CWnd m_frame;
  BenchScreen* m_pScreen = nullptr;
};

// One full redraw of the element screen, as its drawing thread does it.
inline void FullRedraw(BenchScreen& screen) {
  CClientDC dc(&screen);
  screen.GetDoc()->DrawAll(screen.Thread(), &dc, nullptr);
}

}  // namespace bench_screen
