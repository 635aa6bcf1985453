// The step-chain diagrams drawn by the diagram window on the headless display: the overview's
// step boxes in the fills of their states, the detail's contacts in the colours of their
// states, zoom limits, scroll bars and the wheel.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Graph7Testing.h"
#include "QvTempFolder.h"
#include "platform/ui.h"
#include "vynor/Graph7/DiagramEditWnd.h"
#include "vynor/Graph7/DiagramEntityInput.h"
#include "vynor/Graph7/DiagramEntityLayouter.h"
#include "vynor/Graph7/DiagramEntityStep.h"
#include "vynor/Graph7/Graph7Chain.h"
#include "vynor/Graph7/Graph7Filter.h"
#include "vynor/Graph7/Graph7InstanceDB.h"

namespace {

using graph7_test::BlockValue;
using graph7_test::ChainBlock;
using graph7_test::Wide;

constexpr char kSource[] =
    "FUNCTION_BLOCK \"Mixer\"\n"
    "STEP S1 (*$_NUM 1*)\nEND_STEP\nSTEP S2 (*$_NUM 2*)\nEND_STEP\nSTEP S3 (*$_NUM 3*)\nEND_STEP\n"
    "TRANSITION T1 (*$_NUM 1*)\nFROM S1\nTO S2\nCONDITION := E1.0 AND NOT E1.1\nEND_TRANSITION\n"
    "TRANSITION T2 (*$_NUM 2*)\nFROM S2\nTO S3\nCONDITION := E1.2\nEND_TRANSITION\n"
    "TRANSITION T3 (*$_NUM 3*)\nFROM S3\nTO S1 (*$JUMP*)\nCONDITION := E1.3\nEND_TRANSITION\n";

// The condition entity of that title below the entity, through layout entities and operators.
CDiagramEntityInput* FindInput(CDiagramEntity* pEntity, const CString& strTitle) {
  if (auto* pInput = dynamic_cast<CDiagramEntityInput*>(pEntity); pInput != nullptr && pInput->GetTitle() == strTitle)
    return pInput;
  if (auto* pLayouter = dynamic_cast<CDiagramEntityLayouter*>(pEntity)) {
    for (INT_PTR i = 0; i < pLayouter->GetChildCount(); ++i)
      if (CDiagramEntityInput* pFound = FindInput(pLayouter->GetChild(i), strTitle)) return pFound;
  }
  if (auto* pOperator = dynamic_cast<CDiagramEntityOperator*>(pEntity)) {
    for (INT_PTR i = 0; i < pOperator->GetOperandCount(); ++i)
      if (CDiagramEntityInput* pFound = FindInput(pOperator->GetOperand(i), strTitle)) return pFound;
  }
  return nullptr;
}

void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

class Graph7Display : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 640, 480));
    folder.write("chain.gr7", kSource);
    filter.m_strG7File = Wide(folder.at("chain.gr7"));
    // Step 2 active, step 3 waiting; transition 2's first criteria bit set.
    graph7_test::Block block = ChainBlock({1, 2, 3}, {{1, 0}, {2, 1}, {3, 4}});
    block.byte(54 + 2 * 16 + 4, 0x01);
    ASSERT_TRUE(filter.GetInstanceDB()->SetData(BlockValue(block).get()));
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"Graph7", WS_POPUP | WS_VISIBLE, 0, 0, 600, 460, nullptr, nullptr));
    ASSERT_TRUE(window.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 440), &parent, 10002, nullptr));
    ASSERT_TRUE(chain.Update());
  }
  void TearDown() override {
    window.DestroyWindow();
    parent.DestroyWindow();
    Pump();
    vyn::CloseDisplay();
  }
  void Paint() {
    window.Invalidate();
    window.UpdateWindow();
    Pump();
  }
  // The colours found in the rectangle, every second column (the contacts' lines run across
  // the whole entity).
  static std::set<COLORREF> Colours(const CRect& rect) {
    std::set<COLORREF> colours;
    for (LONG y = rect.top; y < rect.bottom; ++y)
      for (LONG x = rect.left; x < rect.right; x += 2) colours.insert(vyn::FramePixel(x, y));
    return colours;
  }
  QvTempFolder folder;
  CGraph7Filter filter;
  CWnd parent;
  CDiagramEditWnd window;
  CGraph7Chain chain{nullptr, &filter};
};

TEST_F(Graph7Display, TheOverviewShowsEachStepAsABoxInTheFillOfItsState) {
  ASSERT_TRUE(chain.Display(&window, FALSE, -1));
  Paint();
  CDiagramEntityStore* pStore = window.GetStore();
  ASSERT_NE(pStore, nullptr);
  const struct {
    LONG nStep;
    COLORREF fill;
  } cases[] = {{1, RGB(255, 255, 255)}, {2, filter.m_colorDone}, {3, filter.m_colorWait}};
  for (const auto& c : cases) {
    const CRect box = *pStore->LookupStepEntity(c.nStep)->GetStoredRect();
    EXPECT_EQ(box.Size(), CSize(96, 48)) << c.nStep;
    EXPECT_EQ(vyn::FramePixel(box.left + 5, box.top + 24), c.fill) << c.nStep;
    // The frame is drawn in black; outside the box lies the paper.
    EXPECT_EQ(vyn::FramePixel(box.left, box.top + 24), RGB(0, 0, 0)) << c.nStep;
    EXPECT_EQ(vyn::FramePixel(box.left - 3, box.top + 24), ::GetSysColor(COLOR_WINDOW)) << c.nStep;
  }
  // Each transition's link runs down the middle of its bar, in the symbol colour (black).
  const CRect bar = *pStore->LookupTransitionEntity(1)->GetStoredRect();
  EXPECT_EQ(vyn::FramePixel((bar.left + bar.right) / 2, bar.top + 1), RGB(0, 0, 0));
  // The virtual size is the diagram's extent and 16 more.
  EXPECT_EQ(window.GetVirtualSize().cx, pStore->GetExtent().cx + 16);
}

TEST_F(Graph7Display, TheDetailDrawsTheActiveStepsContactsInTheColoursOfTheirStates) {
  filter.m_wDisplayFUP = 0;
  ASSERT_TRUE(chain.Display(&window, TRUE, -1));
  Paint();
  auto* pLayouter = dynamic_cast<CDiagramEntityLayouter*>(window.GetStore()->GetAt(0));
  ASSERT_NE(pLayouter, nullptr);
  // Step 2's transition T2: the input E1.2 is fulfilled.
  CDiagramEntity* pInput = FindInput(pLayouter, u"E1.2");
  ASSERT_NE(pInput, nullptr);
  const std::set<COLORREF> fulfilled = Colours(pInput->GetRect());
  EXPECT_EQ(fulfilled.count(filter.m_colorDone), 1u);
  EXPECT_EQ(fulfilled.count(filter.m_colorWait), 0u);
  EXPECT_EQ(FindInput(pLayouter, u"E1.0"), nullptr);

  // Step 1's detail: E1.0 not fulfilled, NOT E1.1 not fulfilled either (no bit set).
  ASSERT_TRUE(chain.Display(&window, TRUE, 1));
  Paint();
  pLayouter = dynamic_cast<CDiagramEntityLayouter*>(window.GetStore()->GetAt(0));
  CDiagramEntity* pE10 = FindInput(pLayouter, u"E1.0");
  ASSERT_NE(pE10, nullptr);
  const std::set<COLORREF> open = Colours(pE10->GetRect());
  EXPECT_EQ(open.count(filter.m_colorWait), 1u);
  EXPECT_EQ(open.count(filter.m_colorDone), 0u);
  EXPECT_TRUE(FindInput(pLayouter, u"E1.1")->IsNegated());

  // A step number without step object: an empty layout entity of its initial size.
  ASSERT_TRUE(chain.Display(&window, TRUE, 9));
  EXPECT_EQ(*window.GetStore()->GetAt(0)->GetStoredRect(), CRect(8, 8, 40, 40));
}

TEST_F(Graph7Display, ZoomIsHeldWithinItsLimitsAndScrollBarsFollowTheZoomedPaper) {
  ASSERT_TRUE(chain.Display(&window, FALSE, -1));
  window.GetStore()->SetPaperSize(CSize(300, 200));
  const struct {
    double dAsked;
    double dZoom;
  } cases[] = {{20.0, 10.0}, {-1.0, 0.0}, {2.0, 2.0}};
  for (const auto& c : cases) {
    window.SetZoom(c.dAsked);
    EXPECT_EQ(window.GetZoom(), c.dZoom) << c.dAsked;
  }
  EXPECT_TRUE(window.SetZoomMax(-3.0));
  EXPECT_EQ(window.GetZoomMax(), 0.0);
  window.SetZoomMax(10.0);
  window.SetZoomMin(0.5);
  window.SetZoom(0.2);
  EXPECT_EQ(window.GetZoom(), 0.5);

  // Zoom 2: 600 × 400 in a 400 × 440 window needs the horizontal bar only.
  window.SetZoom(2.0);
  EXPECT_NE(window.GetStyle() & WS_HSCROLL, 0u);
  EXPECT_EQ(window.GetStyle() & WS_VSCROLL, 0u);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ASSERT_TRUE(::GetScrollInfo(window.GetSafeHwnd(), SB_HORZ, &info));
  EXPECT_EQ(info.nMax, 600);
  EXPECT_EQ(info.nPage, 400u);
  EXPECT_EQ(window.ClientToVirtual(CPoint(100, 40)), CPoint(50, 20));
  // Programmed scrolling compares the unzoomed paper with the window: 300 fits into 400.
  EXPECT_EQ(window.ScrollHorizontally(10), 0);
  window.SetZoom(1.0);
  EXPECT_EQ(window.GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);

  // The wheel zooms in wheel mode 1: a turn toward the user zooms in.
  window.SetZoomMin(0.0);
  window.SetWheelMode(1);
  window.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_DOUBLE_EQ(window.GetZoom(), 1.1);
  window.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_DOUBLE_EQ(window.GetZoom(), 1.0);
  // The numeric-pad keys zoom only with the key flag.
  window.SendMessage(WM_KEYDOWN, VK_ADD, 0);
  EXPECT_DOUBLE_EQ(window.GetZoom(), 1.1);
  window.SetKeyFlags(0);
  window.SendMessage(WM_KEYDOWN, VK_ADD, 0);
  EXPECT_DOUBLE_EQ(window.GetZoom(), 1.1);
}

}  // namespace
