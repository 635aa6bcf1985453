// A headless screen of 1,000 bench elements (a filled rectangle with a frame and a short text)
// in its screen window: full redraws through DrawAll, and one changed element through
// DrawChanged, drawn alone and as an update area, each against the full redraw of the same run.
#include <benchmark/benchmark.h>

#include "platform/afx_gdi.h"
#include "platform/ui.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"

namespace {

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

void BM_FullRedraw(benchmark::State& state) {
  Fixture fixture;
  BenchScreen& screen = fixture.Screen();
  for (auto _ : state) {
    CClientDC dc(&screen);
    screen.GetDoc()->DrawAll(screen.Thread(), &dc, nullptr);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ChangedElementAlone(benchmark::State& state) {
  Fixture fixture;
  BenchScreen& screen = fixture.Screen();
  CEleObj* pElement = screen.Middle();
  for (auto _ : state) {
    screen.GetDoc()->AddChangedElement(pElement);
    CClientDC dc(&screen);
    screen.GetDoc()->DrawChanged(screen.Thread(), &dc);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ChangedElementAsUpdateArea(benchmark::State& state) {
  Fixture fixture;
  BenchScreen& screen = fixture.Screen();
  CEleObj* pElement = screen.Middle();
  for (auto _ : state) {
    pElement->Invalidate(FALSE);
    CClientDC dc(&screen);
    screen.GetDoc()->DrawChanged(screen.Thread(), &dc);
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangedElementAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangedElementAsUpdateArea)->Unit(benchmark::kMicrosecond);
