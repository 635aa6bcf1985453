// Helpers of the screen window tests: a frame window that records the screen's notices and
// answers its monitor, a screen window over a document made in code, and an element that
// paints its rectangle in one colour and counts its drawings.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/ui.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"

namespace screens_test {

// Records the screen notices that reach it and answers the monitor it lies on.
class NoticeFrame : public CWnd {
 public:
  std::vector<WPARAM> m_notices;
  SHORT m_nMonitor = 256;

  int Closings() const { return static_cast<int>(std::count(m_notices.begin(), m_notices.end(), FRAME_VIEW_CLOSING)); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_FRAME_VIEW_NOTIFY) m_notices.push_back(wParam);
    if (message == WM_FRAME_GET_MONITOR) return m_nMonitor;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// A screen window with a document of its own in a frame, made without a screen file; it
// reports its deletion.
class TestView : public CBildView {
 public:
  TestView(CWnd& frame, bool& bDeleted, const CRect& rect = CRect(0, 0, 200, 100), CProjekt* pProjekt = nullptr)
      : CBildView(pProjekt), m_bDeleted(bDeleted) {
    m_pDoc = new CBildDoc(pProjekt, this, nullptr);
    m_pFrameWnd = &frame;
    EXPECT_TRUE(Create(nullptr, u"Start", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, &frame, 0));
  }
  ~TestView() override { m_bDeleted = true; }

  void SetMonitor(SHORT nMonitor) { m_nMonitor = nMonitor; }
  void SetBlinkPhase(int nPhase) { m_nBlinkPhase = nPhase; }
  void SetZoomFactors(float fX, float fY) {
    m_fZoomX = fX;
    m_fZoomY = fY;
  }

 private:
  bool& m_bDeleted;
};

// Fills its rectangle in its colour; counts its drawings, those alone apart.
class PaintElement : public CEleObj {
 public:
  PaintElement(const CRect& rect, COLORREF color) : m_color(color) { m_rect = rect; }

  void Draw(CDC* pDC, BOOL bAlone) override {
    CBrush brush;
    brush.CreateSolidBrush(m_color);
    pDC->FillRect(&m_rect, &brush);
    ++m_nDraws;
    if (bAlone) ++m_nAlone;
  }

  COLORREF m_color;
  int m_nDraws = 0;
  int m_nAlone = 0;
};

// The composed display's pixel at the point, as RGB.
inline COLORREF Pixel(int x, int y) { return vyn::FramePixel(x, y); }

}  // namespace screens_test
