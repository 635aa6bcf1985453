// Frame windows on the headless display: reuse for the next screen of a frame, the strips in the
// frame colour, z order of foreground frames, resizing, modal and pop-up frames, closing and
// finding frames and screens, the focus frame and the listeners.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ErrorLogCapture.h"
#include "FrameTesting.h"
#include "vynor/vynFunctions/FindOpenScreens.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/QV_Bildumschaltung.h"

using namespace frame_test;

namespace {

// The z order of the frame parent's children, top first.
std::vector<HWND> ZOrder(CWnd& parent) {
  // GW_CHILD yields the topmost child and GW_HWNDNEXT the one below it. Only direct children are
  // visited, so the screens inside the frames do not appear.
  std::vector<HWND> order;
  for (HWND h = ::GetWindow(parent.GetSafeHwnd(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) order.push_back(h);
  return order;
}

// Records the frame notices that reach it.
class Listener : public CWnd {
 public:
  std::vector<std::pair<WPARAM, std::string>> m_notices;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The name is copied into a string of its own at once, because the pointer in lParam belongs
    // to the sender and need not outlive the call.
    if (message == WM_SCHABLONEN_NOTIFY) m_notices.emplace_back(wParam, Utf8(reinterpret_cast<LPCWSTR>(lParam)));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(FrameWindows, TheNextScreenOfAFrameReplacesTheFirstInTheSameFrameWindow) {
  AddFrame(u"_Main", CRect(0, 0, 400, 240));
  CSchablonenWnd* pFirst = Open(u"A", u"_Main");
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(pFirst->GetFrameName(), u"_Main");
  EXPECT_EQ(pFirst->GetMonitorId(), 256);
  EXPECT_EQ(pFirst->SendMessage(WM_SCHABLONEN_MONITOR), 256);
  EXPECT_TRUE(pFirst->IsWindowVisible());
  CSchablonenWnd* pSecond = Open(u"B", u"_Main");
  EXPECT_EQ(pSecond, pFirst);
  // The old screen is closed before the new one opens, so the two are never open together in one
  // frame.
  EXPECT_EQ(Events(), (std::vector<std::string>{"+A", "-A", "+B"}));
  CMonitorRT* pMonitor = m_map.GetMonitor(256);
  // Reuse must not enter the frame window a second time in the monitor's list.
  EXPECT_EQ(pMonitor->GetFrames(), std::vector<CSchablonenWnd*>{pFirst});
  EXPECT_EQ(pMonitor->FindBildFrame(u"A"), nullptr);
  EXPECT_EQ(pMonitor->FindBildFrame(u"B"), pFirst);
  EXPECT_EQ(pMonitor->FindView(m_projekt.get(), u"B"), nullptr);  // the test screens have no project
  EXPECT_EQ(pMonitor->FindView(nullptr, u"B"), pFirst->GetView());
  // The same frame on the other monitor is a frame window of its own.
  CSchablonenWnd* pOther = Open(u"A", u"_Main", 257);
  ASSERT_NE(pOther, nullptr);
  // Reuse goes by frame name and monitor together; the name alone is not enough.
  EXPECT_NE(pOther, pFirst);
  EXPECT_EQ(pOther->GetMonitorId(), 257);
}

TEST_F(FrameWindows, ScreensThatCannotOpenOpenNothing) {
  AddFrame(u"_Main", CRect(0, 0, 400, 240));
  CBildDoc header;
  MakeHeader(header, u"A", u"_Main");
  // The header is changed by hand and passed to OpenInMonitor directly, because the Open helper
  // offers no way to alter it.
  header.m_ScreenRecord.wOptions = 0;  // the option bit the opening reads is clear
  EXPECT_EQ(m_map.GetMonitor(256)->OpenInMonitor(header, m_projekt.get(), nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(Open(u"A", u"_Unknown"), nullptr);  // no frame of that name
  // Builds the header anew, which brings back the option cleared above. Otherwise the opening
  // would stop there and not reach the screen type.
  MakeHeader(header, u"A", u"_Main");
  header.m_ScreenRecord.dwWordE = 77;  // no screen type 77: the frame window goes again
  EXPECT_EQ(m_map.GetMonitor(256)->OpenInMonitor(header, m_projekt.get(), nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_TRUE(m_map.GetMonitor(256)->GetFrames().empty());
  // Checks the window tree as well as the monitor's list: a frame window created for the failed
  // opening must be gone from both.
  EXPECT_EQ(::GetWindow(m_parent.GetSafeHwnd(), GW_CHILD), nullptr);
  EXPECT_TRUE(Events().empty());
}

TEST_F(FrameWindows, TheFrameFillsWhatTheScreenLeavesInItsBackgroundColour) {
  AddFrame(u"_Main", CRect(0, 0, 400, 240), RGB(0, 0, 255));
  // The screen covers 200 by 100 of the 400 by 240 frame, which leaves a strip of 200 pixels on
  // the right and one of 140 pixels below.
  CSchablonenWnd* pFrame = Open(u"A", u"_Main", 256, CRect(0, 0, 200, 100));
  ASSERT_NE(pFrame, nullptr);
  CRect frame;
  pFrame->GetWindowRect(&frame);
  // Painting comes after the opening as messages of its own, so these are worked off before pixels
  // are read.
  Drain();
  EXPECT_EQ(vyn::FramePixel(frame.left + 300, frame.top + 50), RGB(0, 0, 255));   // right of the screen
  EXPECT_EQ(vyn::FramePixel(frame.left + 50, frame.top + 200), RGB(0, 0, 255));   // below it
}

TEST_F(FrameWindows, AnOrdinaryFrameOpensBehindTheForegroundFrames) {
  AddFrame(u"_Top", CRect(0, 0, 100, 100)).SetShowForeground(TRUE);
  AddFrame(u"_A", CRect(0, 0, 100, 100));
  AddFrame(u"_B", CRect(0, 0, 100, 100));
  CSchablonenWnd* pA = Open(u"A", u"_A");
  CSchablonenWnd* pTop = Open(u"T", u"_Top");
  CSchablonenWnd* pB = Open(u"B", u"_B");
  ASSERT_TRUE(pA && pTop && pB);
  // B was opened last, yet it goes in below the foreground frame and above A, which was opened
  // before it.
  EXPECT_EQ(ZOrder(m_parent), (std::vector<HWND>{pTop->GetSafeHwnd(), pB->GetSafeHwnd(), pA->GetSafeHwnd()}));
}

TEST_F(FrameWindows, ResizingAFrameResizesItsScreenUnlessTheScreenKeepsItsPosition) {
  AddFrame(u"_Main", CRect(0, 0, 400, 240));
  CSchablonenWnd* pFrame = Open(u"A", u"_Main", 256, CRect(0, 0, 300, 200));
  ASSERT_NE(pFrame, nullptr);
  pFrame->MoveWindow(0, 0, 250, 150);
  CRect view;
  pFrame->GetView()->GetWindowRect(&view);
  // Without m_bKeepPosition the screen takes the frame's new size, even where that makes it
  // smaller than the 300 by 200 it was opened with.
  EXPECT_EQ(view.Size(), CSize(250, 150));

  // A scrolled screen that keeps its rectangle is pulled back to leave no gap right and below.
  pFrame->GetView()->GetDoc()->m_bKeepPosition = TRUE;
  pFrame->GetView()->MoveWindow(-150, -100, 300, 200);
  // The screen now reaches only to (150, 100) in a frame of 200 by 120. The gap of 50 and 20 is
  // closed by shifting it, not by resizing: (-150, -100) becomes (-100, -80).
  pFrame->MoveWindow(0, 0, 200, 120);
  pFrame->GetView()->GetWindowRect(&view);
  pFrame->ScreenToClient(&view);
  EXPECT_EQ(view, CRect(-100, -80, 200, 120));
  // A smaller frame than the client: the screen goes back to the left and top.
  pFrame->MoveWindow(0, 0, 400, 300);
  pFrame->GetView()->GetWindowRect(&view);
  pFrame->ScreenToClient(&view);
  EXPECT_EQ(view.TopLeft(), CPoint(0, 0));
}

TEST_F(FrameWindows, ModalFramesDisableTheOthersUntilTheLastModalOneEnds) {
  AddFrame(u"_A", CRect(0, 0, 100, 100));
  AddFrame(u"_M1", CRect(0, 0, 100, 100));
  AddFrame(u"_M2", CRect(0, 0, 100, 100));
  CSchablonenWnd* pA = Open(u"A", u"_A");
  CSchablonenWnd* pM1 = Open(u"M1", u"_M1");
  CSchablonenWnd* pM2 = Open(u"M2", u"_M2");
  ASSERT_TRUE(pA && pM1 && pM2);
  // A wParam of 1 begins the modal state of the receiving frame and 0 ends it.
  pM1->SendMessage(WM_SCHABLONEN_MODAL, 1);
  EXPECT_FALSE(pA->IsWindowEnabled());
  EXPECT_TRUE(pM1->IsWindowEnabled());
  EXPECT_FALSE(pM2->IsWindowEnabled());
  // The message is sent to a frame that is disabled at this moment. Being disabled blocks mouse
  // and keyboard input, not messages, so the frame can still become modal and is enabled for it.
  pM2->SendMessage(WM_SCHABLONEN_MODAL, 1);
  EXPECT_TRUE(pM2->IsWindowEnabled());
  pM1->SendMessage(WM_SCHABLONEN_MODAL, 0);  // the first ends: the others stay disabled
  EXPECT_FALSE(pA->IsWindowEnabled());
  // Once its own modal state is over, the first frame counts as an ordinary one and is disabled
  // for the second.
  EXPECT_FALSE(pM1->IsWindowEnabled());
  // Destroying a modal frame ends its modal state without the message with 0. If it did not, the
  // remaining frames would stay disabled with nothing left to release them.
  pM2->DestroyWindow();  // the second goes: every frame is enabled again
  EXPECT_TRUE(pA->IsWindowEnabled());
  EXPECT_TRUE(pM1->IsWindowEnabled());
}

TEST_F(FrameWindows, AClickOutsideAPopupClosesItUnlessItLandsOnAFrameThatIgnoresSuchClicks) {
  // The two flags work on different frames: this one makes a frame close on outside clicks, the
  // next one keeps clicks on its own frame from closing others.
  AddFrame(u"_Popup", CRect(0, 0, 100, 100)).m_bCloseOnClickOutside = TRUE;
  AddFrame(u"_Keys", CRect(200, 200, 300, 300)).m_bIgnoreCloseOnClick = TRUE;
  AddFrame(u"_Plain", CRect(400, 0, 500, 100));
  CSchablonenWnd* pPopup = Open(u"P", u"_Popup");
  ASSERT_TRUE(Open(u"K", u"_Keys") && Open(u"X", u"_Plain"));
  CRect popup, keys, plain;
  pPopup->GetWindowRect(&popup);
  m_map.FindWindowOf(256, u"Keys", FIND_FRAME)->GetWindowRect(&keys);
  m_map.FindWindowOf(256, u"Plain", FIND_FRAME)->GetWindowRect(&plain);
  // The result tells whether a frame was closed, not whether the point hit one.
  EXPECT_FALSE(m_map.ClosePopupFramesOnClick(popup.CenterPoint()));  // inside the pop-up
  EXPECT_FALSE(m_map.ClosePopupFramesOnClick(keys.CenterPoint()));   // onto the keyboard frame
  EXPECT_NE(m_map.FindWindowOf(256, u"Popup", FIND_FRAME), nullptr);
  EXPECT_TRUE(m_map.ClosePopupFramesOnClick(CPoint(700, 500)));      // onto the empty desktop
  EXPECT_EQ(m_map.FindWindowOf(256, u"Popup", FIND_FRAME), nullptr);

  // The pop-up was closed by the click before, so it has to be opened again for the next case.
  Open(u"P", u"_Popup");
  EXPECT_TRUE(m_map.ClosePopupFramesOnClick(plain.CenterPoint()));   // onto an ordinary frame
  EXPECT_FALSE(m_map.ClosePopupFramesOnClick(CPoint(700, 500)));     // nothing left to close
}

TEST_F(FrameWindows, FramesAreClosedAndFoundByTheirNameWithOrWithoutTheUnderscore) {
  AddFrame(u"_Main", CRect(0, 0, 100, 100));
  AddFrame(u"_Side", CRect(0, 0, 100, 100));
  CSchablonenWnd* pMain = Open(u"Overview", u"_Main");
  ASSERT_NE(pMain, nullptr);
  ASSERT_NE(Open(u"Side", u"_Side", 257), nullptr);
  const struct {
    LPCWSTR pszName;
    int nKind;
    CWnd* pExpected;
  } cases[] = {
      {u"Main", FIND_FRAME, pMain},
      {u"_Main", FIND_FRAME, pMain},
      {u"Main\tmore", FIND_FRAME_VIEW, pMain->GetView()},
      {u"Overview\tDetails", FIND_BILD_FRAME, pMain},
      {u"Overview", FIND_BILD_VIEW, pMain->GetView()},
      {u"Overview", 42, pMain},  // any other kind finds the frame window by screen name
      {u"Main", FIND_BILD_FRAME, nullptr},
      {u"Side", FIND_BILD_FRAME, nullptr},  // on the other monitor
  };
  for (const auto& c : cases) EXPECT_EQ(m_map.FindWindowOf(256, c.pszName, c.nKind), c.pExpected) << Utf8(c.pszName);
  EXPECT_EQ(m_map.FindWindowOf(-1, u"Main", FIND_FRAME), nullptr);  // a negative number addresses no monitor

  // Closing is limited to the monitor given, so the frame on 257 is still found afterwards.
  m_map.CloseFrameByName(256, u"Main");
  EXPECT_EQ(m_map.FindWindowOf(256, u"Main", FIND_FRAME), nullptr);
  EXPECT_NE(m_map.FindWindowOf(257, u"_Side", FIND_FRAME), nullptr);
  // This closes by screen name, and MONITOR_ALL reaches the screen on 257. The frame goes together
  // with its screen.
  m_map.CloseBild(MONITOR_ALL, u"Side");
  EXPECT_EQ(m_map.FindWindowOf(257, u"_Side", FIND_FRAME), nullptr);
  EXPECT_EQ(Events(), (std::vector<std::string>{"+Overview", "+Side", "-Overview", "-Side"}));
}

TEST_F(FrameWindows, CloseAllFramesGoesOnPastAFrameThatRefusesAndEnds) {
  AddFrame(u"_A", CRect(0, 0, 100, 100));
  AddFrame(u"_B", CRect(0, 0, 100, 100));
  AddFrame(u"_C", CRect(0, 0, 100, 100));
  CSchablonenWnd* pA = Open(u"A", u"_A");
  ASSERT_TRUE(pA && Open(u"B", u"_B") && Open(u"C", u"_C", 257));
  // A frame in use refuses to close. It was opened first, so a loop that stopped at a refusal, or
  // kept trying the same frame, would show here.
  pA->m_UseCounter.AddUse();
  m_map.CloseAllFrames();
  // B and C are gone although they are on different monitors; only the frame in use remains.
  EXPECT_EQ(m_map.AllFrames(), std::vector<CSchablonenWnd*>{pA});
  pA->m_UseCounter.ReleaseOne();
  // With this monitor value the name may be empty, and the remaining frame is closed regardless of
  // what it is called.
  m_map.CloseFrameByName(MONITOR_ALL_FRAMES, u"");
  EXPECT_TRUE(m_map.AllFrames().empty());
}

TEST_F(FrameWindows, TheFocusFrameIsToldWhenItGainsAndLosesTheFocus) {
  AddFrame(u"_A", CRect(0, 0, 100, 100));
  AddFrame(u"_B", CRect(0, 0, 100, 100));
  CSchablonenWnd* pA = Open(u"A", u"_A");
  CSchablonenWnd* pB = Open(u"B", u"_B");
  ASSERT_TRUE(pA && pB);
  m_map.SetFocusFrame(pA);
  // Setting the same frame again is not skipped: the frame is told of the loss and then of the
  // gain, which accounts for the -1 and the second 4 below.
  m_map.SetFocusFrame(pA);
  m_map.MoveFocus(1);
  m_map.FocusRequest(9);
  m_map.OperateFocus();
  m_map.SetFocusFrame(pB);
  using R = std::vector<std::pair<UINT, LPARAM>>;
  // Each pair is a message and its lParam. A move of 4 announces the gain of the focus and -1 its
  // loss; the 1, 9 and 0 between them are the three calls passed on to the focus frame. The last
  // -1 comes from handing the focus to the other frame.
  EXPECT_EQ(ViewOf(pA)->m_received, (R{{WM_BILD_FOCUS_MOVE, 4},
                                       {WM_BILD_FOCUS_MOVE, -1},
                                       {WM_BILD_FOCUS_MOVE, 4},
                                       {WM_BILD_FOCUS_MOVE, 1},
                                       {WM_BILD_FOCUS_REQUEST, 9},
                                       {WM_BILD_FOCUS_OPERATE, 0},
                                       {WM_BILD_FOCUS_MOVE, -1}}));
  EXPECT_EQ(m_map.GetFocusFrame(), pB);
  // The map must drop a destroyed focus frame, or later focus calls would go through a dangling
  // pointer.
  pB->DestroyWindow();
  EXPECT_EQ(m_map.GetFocusFrame(), nullptr);
}

TEST_F(FrameWindows, BroadcastsReachEveryScreenOrStopAtTheFirstAnswer) {
  AddFrame(u"_A", CRect(0, 0, 100, 100));
  AddFrame(u"_B", CRect(0, 0, 100, 100));
  CSchablonenWnd* pA = Open(u"A", u"_A");
  CSchablonenWnd* pB = Open(u"B", u"_B", 257);
  ASSERT_TRUE(pA && pB);
  // With FALSE no answer ends the round, so both screens receive the message and the result is 0.
  EXPECT_EQ(m_map.BroadcastToScreens(WM_USER + 114, 0, 7, FALSE), 0);
  // With TRUE the first non-zero answer ends the round and becomes the result. The screen on 256
  // is asked before the one on 257.
  EXPECT_EQ(m_map.BroadcastToScreens(WM_USER + 236, 0, 5, TRUE), 5);
  EXPECT_EQ(ViewOf(pA)->m_received.size(), 2u);
  EXPECT_EQ(ViewOf(pB)->m_received.size(), 1u);  // the first answer ended the second broadcast
}

TEST_F(FrameWindows, ListenersHearFramesOpenMoveAndClose) {
  AddFrame(u"_Main", CRect(0, 0, 100, 100));
  Listener listener;
  ASSERT_TRUE(listener.CreateEx(0, nullptr, u"listener", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  CSchablonenWnd* pFrame = Open(u"A", u"_Main");
  ASSERT_NE(pFrame, nullptr);
  // The listener registers through any frame, passing its window handle in lParam. The frame is
  // already open at this point, so its opening is not among the notices.
  pFrame->SendMessage(WM_SCHABLONEN_NOTIFY, SCHABLONEN_ADD_LISTENER, reinterpret_cast<LPARAM>(listener.GetSafeHwnd()));
  pFrame->SendMessage(WM_SCHABLONEN_NOTIFY, 7, 0);  // codes other than 3 to 5 are not passed on
  // The move is passed on as code 4, the closing of the view as 5 and the destruction as 3.
  pFrame->MoveWindow(10, 10, 100, 100);
  pFrame->SendMessage(WM_SCHABLONEN_NOTIFY, FRAME_VIEW_CLOSING, 0);
  pFrame->DestroyWindow();
  // Moved, the screen closing; then, among the notices of the destruction, the frame closed.
  using N = std::vector<std::pair<WPARAM, std::string>>;
  ASSERT_GE(listener.m_notices.size(), 3u);
  // Only the first two notices are compared by position, because the destruction may add others of
  // its own around the closing notice.
  EXPECT_EQ(N(listener.m_notices.begin(), listener.m_notices.begin() + 2), (N{{4, "_Main"}, {5, "_Main"}}));
  // The closing is reported exactly once, however many notices the destruction brings.
  EXPECT_EQ(std::count(listener.m_notices.begin(), listener.m_notices.end(), std::make_pair(WPARAM{3}, std::string("_Main"))), 1);
  // Taken off the list before its window is destroyed, so that no stale handle stays behind.
  m_map.RemoveFrameListener(listener.GetSafeHwnd());
  listener.DestroyWindow();
}

TEST_F(FrameWindows, FramesOpeningClosingAndMovingRepaintTheWindowsToRepaint) {
  AddFrame(u"_Main", CRect(0, 0, 100, 100));
  CWnd overview;
  ASSERT_TRUE(overview.CreateEx(0, nullptr, u"overview", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr));
  m_map.AddRepaintWindow(overview.GetSafeHwnd());
  auto invalidAfter = [&](const std::function<void()>& change) {
    // Empties the update region first, so that only what the change itself invalidates is counted.
    overview.ValidateRect(nullptr);
    change();
    RECT update;
    // GetUpdateRect returns non-zero as long as something is waiting to be painted. FALSE keeps it
    // from erasing the background, and the region stays untouched.
    return ::GetUpdateRect(overview.GetSafeHwnd(), &update, FALSE) != FALSE;
  };
  CSchablonenWnd* pFrame = nullptr;
  EXPECT_TRUE(invalidAfter([&] { pFrame = Open(u"A", u"_Main"); }));
  ASSERT_NE(pFrame, nullptr);
  EXPECT_TRUE(invalidAfter([&] { pFrame->MoveWindow(10, 10, 100, 100); }));
  // The notice that a view is closing goes to the listeners but alters no frame's place, so
  // nothing is repainted.
  EXPECT_FALSE(invalidAfter([&] { pFrame->SendMessage(WM_SCHABLONEN_NOTIFY, FRAME_VIEW_CLOSING, 0); }));
  EXPECT_TRUE(invalidAfter([&] { pFrame->DestroyWindow(); }));
  m_map.RemoveRepaintWindow(overview.GetSafeHwnd());
  // Opening a frame is the change that repainted the window at the start; after the removal it no
  // longer does.
  EXPECT_FALSE(invalidAfter([&] { Open(u"A", u"_Main"); }));
  overview.DestroyWindow();
}

// A frame with free forming takes the outline of its stored shapes: a rectangle with rounded
// corners, or a polygon; a frame without keeps its rectangle.
TEST_F(FrameWindows, AFrameWithFreeFormingTakesTheOutlineOfItsShapes) {
  auto addShaped = [&](LPCWSTR pszName, CTemplateShape* pShape) {
    CSchablonenPrototyp& frame = AddFrame(pszName, CRect(0, 0, 200, 100), RGB(0, 0, 255));
    frame.SetUseFreeForming(TRUE);
    // The shape is handed over to the frame's list, and the test does not delete it.
    frame.GetStoredShapes().AddTail(pShape);
  };
  auto* pRound = new CTemplateShape;
  pRound->m_rect = CRect(0, 0, 200, 100);
  pRound->m_defaultCorner = CPoint(20, 0);  // a fifth of the shorter side: radius 20
  // A value of -1 takes the default corner, so these two get the radius 20. The other two keep the
  // values of a new shape, which has no round corners.
  pRound->m_corners[0] = pRound->m_corners[2] = CPoint(-1, -1);  // corners 1 and 3 round
  addShaped(u"_Round", pRound);
  auto* pTriangle = new CTemplateShape;
  pTriangle->m_points = {CPoint(0, 0), CPoint(200, 0), CPoint(0, 100)};
  addShaped(u"_Triangle", pTriangle);
  AddFrame(u"_Plain", CRect(0, 0, 200, 100));
  // A black frame parent, told apart from the white screens.
  CWnd parent;
  const CString strClass = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  ASSERT_TRUE(parent.CreateEx(0, strClass, u"black", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800, 600, nullptr,
                              nullptr));
  // Must be set before the frames are opened, since a frame window becomes a child of the parent
  // valid at that time.
  m_map.SetFrameParent(&parent);

  struct Case {
    LPCWSTR pszFrame;
    POINT inside, outside;
  };
  // For the round frame, (2, 2) is about 25 from the arc's centre (20, 20) and (197, 97) about 24
  // from (180, 80), both beyond the radius of 20, while the square corner still holds (198, 2).
  // For the triangle x / 200 + y / 100 must stay below 1: (20, 20) gives 0.3 and (180, 80) gives
  // 1.7.
  for (const Case& c : {Case{u"_Round", {100, 50}, {2, 2}}, Case{u"_Round", {198, 2}, {197, 97}},
                        Case{u"_Triangle", {20, 20}, {180, 80}}}) {
    SCOPED_TRACE(Utf8(c.pszFrame));
    CSchablonenWnd* pFrame = Open(u"A", c.pszFrame);
    ASSERT_NE(pFrame, nullptr);
    Drain();
    CRect rect;
    pFrame->GetWindowRect(&rect);
    const POINT inside{rect.left + c.inside.x, rect.top + c.inside.y};
    const POINT outside{rect.left + c.outside.x, rect.top + c.outside.y};
    // The hit window is the screen, a child of the frame, hence the step up to its parent.
    EXPECT_EQ(::GetParent(::WindowFromPoint(inside)), pFrame->GetSafeHwnd());  // its screen
    // Outside the outline the frame is not merely unpainted: the mouse also reaches the window
    // behind it.
    EXPECT_EQ(::WindowFromPoint(outside), parent.GetSafeHwnd());
    EXPECT_EQ(vyn::FramePixel(inside.x, inside.y), RGB(255, 255, 255));
    EXPECT_EQ(vyn::FramePixel(outside.x, outside.y), RGB(0, 0, 0));
    // Closed in each round so that the next opening creates the frame window and its outline
    // afresh instead of reusing this one.
    pFrame->DestroyWindow();
  }
  CSchablonenWnd* pPlain = Open(u"A", u"_Plain");
  ASSERT_NE(pPlain, nullptr);
  CRgn region;
  // GetWindowRgn copies into an existing region, so an empty one is created first.
  region.CreateRectRgn(0, 0, 0, 0);
  // ERROR is the answer for a window that has no region set, which is what a rectangular frame
  // should have.
  EXPECT_EQ(pPlain->GetWindowRgn(region), ERROR);
  pPlain->DestroyWindow();
  // The fixture's parent is put back before the local one is destroyed, so the map does not keep a
  // pointer to a window that is gone.
  m_map.SetFrameParent(&m_parent);
  parent.DestroyWindow();
}

TEST_F(FrameWindows, ADestroyRequestWhileTheFrameIsUsedIsRefused) {
  AddFrame(u"_Main", CRect(0, 0, 100, 100));
  CSchablonenWnd* pFrame = Open(u"A", u"_Main");
  ASSERT_NE(pFrame, nullptr);
  pFrame->m_UseCounter.AddUse();
  // Both ways of closing, the direct call and WM_CLOSE, respect the use counter, and the direct
  // call reports the refusal by FALSE.
  EXPECT_FALSE(pFrame->DestroyWindow());
  pFrame->SendMessage(WM_CLOSE);
  EXPECT_EQ(m_map.FindWindowOf(256, u"Main", FIND_FRAME), pFrame);
  pFrame->m_UseCounter.ReleaseOne();
  // The refused request is not remembered: releasing the frame does not close it, a new request is
  // needed.
  pFrame->SendMessage(WM_CLOSE);
  EXPECT_EQ(m_map.FindWindowOf(256, u"Main", FIND_FRAME), nullptr);
}

// A screen switch of the test project to the screen on the monitor, started from monitor 257.
std::unique_ptr<CFktBild> Switch(CProjekt* pProjekt, LPCWSTR pszBild, SHORT nMonitor, LPCWSTR pszProjekt = u"") {
  auto pFunction = std::make_unique<CFktBild>(pProjekt);
  pFunction->GetBildumschaltung().SetPicture(pszBild);
  pFunction->GetBildumschaltung().SetMonitor(nMonitor);
  // The default empty name leaves the switch with the project it was created for.
  pFunction->GetBildumschaltung().SetProjectName(pszProjekt);
  // The caller's monitor counts only for a switch to MONITOR_CALLER; the other monitor values are
  // used as given.
  pFunction->SetCallerMonitor(257);
  return pFunction;
}

TEST_F(FrameWindows, AScreenSwitchOpensTheScreenFileOnItsMonitorTheCallersForMinusTwo) {
  AddFrame(u"_Main", CRect(0, 0, 400, 240));
  // The test project's screen "B1" shows in "_Main".
  auto pFunction = Switch(m_projekt.get(), u"B1", MONITOR_CALLER);
  CSchablonenWnd* pFrame = m_map.OpenBildFromCommand(pFunction.get());
  ASSERT_NE(pFrame, nullptr);
  EXPECT_EQ(pFrame->GetMonitorId(), 257);
  // The opened screen was handed the function's filter (none).
  EXPECT_EQ(ViewOf(pFrame)->m_received, (std::vector<std::pair<UINT, LPARAM>>{{WM_BILD_SET_FILTER, 0}}));
  // The same function object that opened the screen also finds it again, the caller's monitor
  // being resolved in the same way.
  EXPECT_EQ(m_map.FindWindowFromCommand(pFunction.get(), FIND_BILD_VIEW), pFrame->GetView());

  // Closing it on every monitor; a project name that no loaded project has opens nothing.
  m_map.CloseBildFromCommand(Switch(m_projekt.get(), u"B1", MONITOR_ALL).get());
  EXPECT_TRUE(m_map.AllFrames().empty());
  EXPECT_EQ(m_map.OpenBildFromCommand(Switch(m_projekt.get(), u"B1", 256, u"NOSUCH").get()), nullptr);

  // Frames close by the picture name turned into a frame name.
  ASSERT_NE(m_map.OpenBildFromCommand(Switch(m_projekt.get(), u"B1", 256).get()), nullptr);
  // The picture "Main" is not the open screen, which is B1. It is turned into the frame name
  // "_Main", and the frame goes with the screen in it.
  m_map.CloseFrameFromCommand(Switch(m_projekt.get(), u"Main", 256).get());
  EXPECT_TRUE(m_map.AllFrames().empty());
}

TEST_F(FrameWindows, AScreenSwitchThatOpensNothingWritesTheDiagnosisRecord) {
  AddFrame(u"_Main", CRect(0, 0, 400, 240));
  const struct {
    LPCWSTR pszBild;
    SHORT nMonitor;
  } cases[] = {
      {u"NoSuchScreen", 256},
      {u"B1", -1},  // a virtual screen of every monitor does not open a screen
      {u"B1", -3},
  };
  for (const auto& c : cases) {
    // A new capture for each case, so that the fields hold the records of this attempt alone.
    qvtest::ErrorLogCapture log;
    EXPECT_EQ(m_map.OpenBildFromCommand(Switch(m_projekt.get(), c.pszBild, c.nMonitor).get()), nullptr);
    // Comparing with a list of one element also proves that a failed switch writes a single
    // record, not one for each monitor tried.
    EXPECT_EQ(log.Field(39), std::vector<std::string>{"Screen does not exist, screen switch not possible!"});
    // The record names the screen that was asked for, even where the monitor was the reason for
    // the failure.
    EXPECT_EQ(log.Field(1038), std::vector<std::string>{Utf8(c.pszBild)});
    EXPECT_EQ(log.Field(4), std::vector<std::string>{"334"});
  }
  EXPECT_TRUE(m_map.AllFrames().empty());
}

TEST_F(FrameWindows, OpenScreensAreCollectedAndHeldBusy) {
  AddFrame(u"_A", CRect(0, 0, 100, 100));
  AddFrame(u"_B", CRect(0, 0, 100, 100));
  CSchablonenWnd* pA = Open(u"S", u"_A", 256);
  CSchablonenWnd* pB = Open(u"S", u"_B", 257);
  ASSERT_TRUE(pA && pB);
  {
    // Here -1 stands for all monitors, unlike in FindWindowOf, where a negative number addresses
    // none.
    CFindOpenScreens all(u"S", -1, nullptr);
    EXPECT_TRUE(m_map.CollectOpenScreens(all));
    EXPECT_EQ(all.GetCount(), 2);
    EXPECT_TRUE(pA->GetView()->IsBusy());
    // The second collection takes in a screen that the first one already holds; being busy does
    // not exclude it.
    CFindOpenScreens one(u"S", 257, nullptr);
    EXPECT_TRUE(m_map.CollectOpenScreens(one));
    EXPECT_EQ(one.First(), pB->GetView());
    CFindOpenScreens none(u"T", 256, nullptr);
    // FALSE means that no open screen matched the name.
    EXPECT_FALSE(m_map.CollectOpenScreens(none));
  }
  // The screens are held busy only as long as the collecting objects live, and leaving the block
  // above has released them.
  EXPECT_FALSE(pA->GetView()->IsBusy());
}

}  // namespace
