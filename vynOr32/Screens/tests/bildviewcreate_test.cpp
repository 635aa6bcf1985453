// A screen window created from a screen file of the demo project: the image written and used,
// the connection named after the monitor, the border allowance of the frame's style, the
// drawing thread that paints only after the first WM_PAINT, and what closing takes away.
#include <gtest/gtest.h>

#include "BildTesting.h"
#include "BildViewTesting.h"
#include "ProjektTesting.h"
#include "vynor/Screens/BildBinaer.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/Screens/TemplateList.h"
#include "vynor/Treiber/Verbindung.h"

using namespace projekt_test;
using namespace screens_test;

namespace {

constexpr COLORREF kScreen = RGB(0, 128, 0);

// Pumps this thread's messages until the condition holds or ten seconds have passed.
bool PumpUntil(const std::function<bool()>& condition) {
  // Tests the condition before each round of messages, so one that already holds costs no waiting.
  // On a timeout it returns false, and the caller's expectation reports it.
  const DWORD dwStart = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - dwStart > 10000) return false;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    Sleep(5);
  }
  return true;
}

class BildViewCreate : public ::testing::Test {
 protected:
  // The earlier fit setting is saved before the body overwrites it, because it belongs to the
  // shared monitor administration and would otherwise leak into other tests.
  BildViewCreate() : m_bFit(GetMonitorAdmin().m_bFitToDevice), m_projekt(MakeProject(m_root)) {
    GetMonitorAdmin().m_bFitToDevice = 1;
    m_frames.Compile(FALSE);
    m_projekt->SetTemplateList(&m_frames);
    m_projekt->SetVerbindungsListe(m_pListe);
    EXPECT_TRUE(m_frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 480, nullptr, nullptr));
    WriteScreen(u"S1");
  }
  // Takes things down against the order of setup: the frame first, then each list is detached from
  // the project before it is deleted or destroyed, so the project holds no dangling pointer. The
  // saved fit setting goes back last.
  ~BildViewCreate() override {
    m_frame.DestroyWindow();
    m_projekt->SetVerbindungsListe(nullptr);
    delete m_pListe;
    m_projekt->SetTemplateList(nullptr);
    GetMonitorAdmin().m_bFitToDevice = m_bFit;
  }

  // Writes a screen file of 800 x 480 with one element at 100 to 200. The document is local, so
  // what the tests open later comes from disk and not from this object.
  void WriteScreen(const std::u16string& name) {
    CBildDoc doc(m_projekt.get(), nullptr, nullptr);
    doc.SetFileName(CString(name.c_str()) + u".ZPP");
    doc.m_ScreenRecord = ScreenRecordBytes{name, u"_Main", CRect(0, 0, 800, 480), 0}.Record();
    doc.m_ScreenRecord.backgroundColor = kScreen;
    doc.m_EleList.AddTail(new TestElement(1));
    doc.m_EleList.GetHead()->m_rect = CRect(100, 100, 200, 200);
    ASSERT_TRUE(doc.Compile(TRUE));
  }

  // The screen's header as the opening code reads it.
  TemplateRecord Header(const char16_t* name) {
    // A temporary document reads the file, and its record is returned by value, so the result
    // stays valid after the document has gone.
    CBildDoc header(m_projekt.get(), nullptr, nullptr);
    header.SetFileName(CString(name) + u".ZPP");
    EXPECT_TRUE(header.LoadBild(TRUE));
    return header.m_ScreenRecord;
  }

  bool ImageExists(const char16_t* name) {
    return GetFileAttributes(CBildBinaer::ImagePath(m_projekt.get(), name)) != INVALID_FILE_ATTRIBUTES;
  }

  Display m_display;
  MainSizeScope m_size;
  SHORT m_bFit;
  RTRoot m_root;
  RTRoot::ProjektRT m_projekt;
  // Built with the project pointer, so it has to stay below m_projekt; members are constructed in
  // the order of their declaration.
  CTemplateList m_frames{m_projekt.get()};
  CVerbindungsListe* m_pListe = new CVerbindungsListe(m_projekt.get());
  NoticeFrame m_frame;
};

}  // namespace

TEST_F(BildViewCreate, OpensFromTheFileWritesTheImageConnectsAndPaintsAfterTheFirstPaint) {
  // Writing the screen file alone makes no image; the check after CreateBild shows that the
  // opening did.
  EXPECT_FALSE(ImageExists(u"S1"));
  auto* pView = new CBildView(m_projekt.get());
  ASSERT_TRUE(pView->CreateBild(&m_frame, Header(u"S1"), nullptr));
  const HWND hwnd = pView->GetSafeHwnd();
  ASSERT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(GetParent(hwnd), m_frame.GetSafeHwnd());
  EXPECT_TRUE(ImageExists(u"S1"));
  EXPECT_EQ(pView->GetMonitor(), 256);
  ASSERT_NE(pView->GetDoc()->m_pConnection, nullptr);
  // The connection's name is the screen name S1 followed by the monitor 256 in four digits, 0256.
  EXPECT_EQ(m_pListe->FindVerbindung(1, u"S10256"), pView->GetDoc()->m_pConnection);
  EXPECT_EQ(pView->GetDoc()->m_ScreenRecord.wWordC, 0);
  EXPECT_TRUE(pView->IsDrawingThreadRunning());

  // The thread has painted nothing while no WM_PAINT came; a repaint request does not change that.
  pView->SendMessage(WM_BILD_REPAINT);
  EXPECT_NE(Pixel(50, 50), kScreen);
  EXPECT_TRUE(PumpUntil([] { return Pixel(50, 50) == kScreen; }));

  pView->DestroyWindow();
  EXPECT_FALSE(IsWindow(hwnd));
  // The connection must vanish from the list together with the window, even though the list itself
  // lives on.
  EXPECT_EQ(m_pListe->FindVerbindung(1, u"S10256"), nullptr);
}

TEST_F(BildViewCreate, ASecondOpeningReadsTheImageInsteadOfTheFile) {
  auto* pFirst = new CBildView(m_projekt.get());
  ASSERT_TRUE(pFirst->CreateBild(&m_frame, Header(u"S1"), nullptr));
  // This first opening leaves the image behind, and the rest of the test depends on it.
  pFirst->DestroyWindow();
  // The screen file goes; the image still opens the screen.
  const TemplateRecord header = Header(u"S1");
  // The header was read while the file still existed; asking for it after the deletion would fail.
  CString file;
  m_projekt->MakeFilePath(file, BILD_PICTURES_DIR, u"S1.ZPP");
  ASSERT_TRUE(DeleteFile(file));
  auto* pSecond = new CBildView(m_projekt.get());
  ASSERT_TRUE(pSecond->CreateBild(&m_frame, header, nullptr));
  // The element count shows that the image carries the contents too, not just the header.
  EXPECT_EQ(pSecond->GetDoc()->m_EleList.GetCount(), 1);
  pSecond->DestroyWindow();
}

TEST_F(BildViewCreate, TheWindowLeavesRoomForTheFramesBorderByStyle) {
  const int nDlgX = GetSystemMetrics(SM_CXDLGFRAME);
  const int nDlgY = GetSystemMetrics(SM_CYDLGFRAME);
  const int nCaption = GetSystemMetrics(SM_CYCAPTION);
  // A border takes room on both sides, hence the factor 2, while the caption counts once and in
  // the height only. The amounts come from the system metrics, so no fixed pixel sizes are
  // assumed. The thick frame decides before the plain caption, and the caption before the single
  // border.
  const struct {
    DWORD dwStyle;
    int nLessX, nLessY;
  } cases[] = {
      {0, 0, 0},
      {WS_DLGFRAME, 0, 0},  // a title without border takes nothing
      {WS_BORDER | WS_DLGFRAME | WS_THICKFRAME, 2 * nDlgX, nCaption + 2 * nDlgY},
      {WS_BORDER | WS_DLGFRAME, 2 * GetSystemMetrics(SM_CXEDGE), nCaption + 2 * GetSystemMetrics(SM_CYEDGE)},
      {WS_BORDER, 2 * GetSystemMetrics(SM_CXBORDER), 2 * GetSystemMetrics(SM_CYBORDER)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dwStyle);
    TemplateRecord header = Header(u"S1");
    // The style is changed in the header copy handed to CreateBild; the screen file stays the same
    // for all cases.
    header.dwStyle = c.dwStyle;
    auto* pView = new CBildView(m_projekt.get());
    ASSERT_TRUE(pView->CreateBild(&m_frame, header, nullptr));
    const CRect screen(pView->GetDoc()->m_ScreenRecord.rcFrame);
    CRect window;
    pView->GetClientRect(&window);
    EXPECT_EQ(window.Width(), screen.Width() - c.nLessX);
    EXPECT_EQ(window.Height(), screen.Height() - c.nLessY);
    pView->DestroyWindow();
  }
}

TEST_F(BildViewCreate, AScreenThatCannotBeLoadedMakesNoWindow) {
  TemplateRecord header = Header(u"S1");
  // No screen file bears this name, so loading fails although the rest of the header is valid.
  SetRecordText(header.szName, u"Missing");
  auto* pView = new CBildView(m_projekt.get());
  EXPECT_FALSE(pView->CreateBild(&m_frame, header, nullptr));
  EXPECT_EQ(pView->GetSafeHwnd(), nullptr);
  EXPECT_FALSE(pView->IsDrawingThreadRunning());
  EXPECT_FALSE(pView->m_bInModal);
  // The document stays with the window object, which deletes it while the application runs.
  CBildDoc* pDoc = pView->GetDoc();
  EXPECT_NE(pDoc, nullptr);
  // There is no window to destroy, so the object is deleted directly. The document's address had
  // to be taken before that, because without an application object the test deletes the document
  // itself.
  delete pView;
  if (AfxGetApp() == nullptr) delete pDoc;
}

// The allowed offsets run from 800 - 1200 = -400 to 0 across and from 600 - 800 = -200 to 0 down,
// so no strip of the frame is left uncovered.
TEST_F(BildViewCreate, PanningKeepsTheScreenOverItsFrame) {
  // A screen of 1200 x 800 in a frame of 800 x 600, dragged with the middle button.
  NoticeFrame frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"pan", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
  bool bDeleted = false;
  auto* pView = new TestView(frame, bDeleted, CRect(0, 0, 1200, 800));
  const auto position = [&] {
    CRect rect;
    pView->GetWindowRect(&rect);
    frame.ScreenToClient(&rect);
    return rect.TopLeft();
  };
  // One complete drag from a fixed starting point. Targets can be negative, as 600 - 1000 = -400,
  // so the packed coordinates have to be read as signed 16-bit values.
  const auto drag = [&](int dx, int dy) {
    pView->SendMessage(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(600, 400));
    pView->SendMessage(WM_MOUSEMOVE, MK_MBUTTON, MAKELPARAM(600 + dx, 400 + dy));
    pView->SendMessage(WM_MBUTTONUP, 0, MAKELPARAM(600 + dx, 400 + dy));
  };
  drag(-100, -50);
  EXPECT_EQ(position(), CPoint(-100, -50));
  // Starting from (-100, -50), this would reach (-1100, -1050) and is held at (-400, -200); the
  // next drag overshoots the other way and stops at (0, 0).
  drag(-1000, -1000);
  EXPECT_EQ(position(), CPoint(-400, -200));
  drag(2000, 2000);
  EXPECT_EQ(position(), CPoint(0, 0));
  pView->DestroyWindow();
  frame.DestroyWindow();
}
