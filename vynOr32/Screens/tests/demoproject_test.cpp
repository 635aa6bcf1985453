// The demo project's folder: written through the screen classes, it loads with its frames and
// its monitor profile.
#include <gtest/gtest.h>

#include <memory>

#include "ScreensTesting.h"
#include "platform/afx_gdi.h"
#include "platform/ui.h"
#include "vynor/Screens/BildBinaer.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/Screens/TemplateList.h"

using namespace projekt_test;
using namespace screens_test;

TEST(DemoProject, TheWrittenFolderLoadsWithFramesAndMonitors) {
  MainSizeScope size;
  RTRoot root;
  auto projekt = root.Make(RTRoot::Demo());
  EXPECT_EQ(ReadFile(root.File(RTRoot::Demo(), "Monitor.mon")),
            Word(1) + Word(1) + Word(1) + Word(1) + Word(4) + Wide(u"Standard") + Rect(0, 0, 800, 480) + Word(1) +
                Word(0) + Word(10) + Word(1) + Wide(u"CANCEL = %") + Word(1) + Word(1) + Word(3) + Field("M_00", 16) +
                Word(0xFFFF) + Rect(0, 0, 800, 480) + Word(1) + Field("V_00", 16) + Word(256));
  ASSERT_TRUE(LoadAsApplication(*projekt));

  const CMonitorAdmin& monitors = GetMonitorAdmin();
  EXPECT_EQ(Utf8(monitors.m_strName), "Standard");
  EXPECT_EQ(monitors.m_aMonitors.size(), 1u);
  EXPECT_TRUE(monitors.m_bNoCaptionShift);  // the frames' captions stay where their rectangles put them
  EXPECT_EQ(monitors.m_rcVirtualArea, CRect(0, 0, 800, 480));

  CTemplateList* pFrames = projekt->GetTemplateList();
  ASSERT_NE(pFrames, nullptr);
  ASSERT_EQ(pFrames->GetCount(), 2);
  CSchablonenPrototyp* pMain = nullptr;
  CSchablonenPrototyp* pPopup = nullptr;
  ASSERT_TRUE(pFrames->Lookup(u"_Main", pMain));
  ASSERT_TRUE(pFrames->Lookup(u"_Popup", pPopup));
  EXPECT_EQ(pMain->GetFrameRect(), CRect(0, 0, 800, 480));
  EXPECT_TRUE(pMain->GetShowTitle());
  EXPECT_FALSE(pMain->m_bCloseOnClickOutside);
  EXPECT_EQ(pPopup->GetFrameRect(), CRect(200, 120, 600, 360));
  EXPECT_TRUE(pPopup->m_bCloseOnClickOutside);
  EXPECT_EQ(pPopup->GetProjekt(), projekt.get());
}

// The start screen shows one of each static shape, a symbol with its member, three process
// elements, three state-text rows (a lamp symbol, its member and a binary element each) and the
// set value button.
TEST(DemoProject, EveryScreenLoadsHeaderOnlyAndFully) {
  MainSizeScope size;
  RTRoot root;
  CDemoProject demo = RTRoot::Demo();
  demo.screens = CDemoProject().screens;
  auto projekt = root.Make(demo);
  ASSERT_TRUE(LoadAsApplication(*projekt));
  struct Expected {
    const char16_t* name;
    const char* frame;
    CRect rect;
    INT_PTR nShapes;
  };
  for (const Expected& e : {Expected{u"Start", "_Main", CRect(0, 0, 800, 480), 26},
                            Expected{u"Info", "_Popup", CRect(200, 120, 600, 360), 0}}) {
    SCOPED_TRACE(Utf8(e.name));
    for (BOOL bHeaderOnly : {TRUE, FALSE}) {
      CBildDoc doc(projekt.get(), nullptr, nullptr);
      doc.SetFileName(CString(e.name) + u".ZPP");
      ASSERT_TRUE(doc.LoadBild(bHeaderOnly));
      EXPECT_EQ(doc.GetBildName(), e.name);
      EXPECT_EQ(Utf8(RecordText(doc.m_ScreenRecord.szFourthName)), e.frame);
      EXPECT_NE(doc.m_ScreenRecord.wOptions & BILD_OPTION_OLD_FILE, 0);
      EXPECT_EQ(CRect(doc.m_ScreenRecord.rcFrame), e.rect);
      EXPECT_EQ(doc.m_EleList.GetCount(), bHeaderOnly ? 0 : e.nShapes);
    }
  }
  EXPECT_EQ(Utf8(projekt->GetStartScreen()), "Start");

  // The start screen's shapes paint into a picture of the screen.
  CBildDoc start(projekt.get(), nullptr, nullptr);
  start.SetFileName(u"Start.ZPP");
  ASSERT_TRUE(start.LoadBild(FALSE));
  CDC screen;
  screen.Attach(GetDC(nullptr));
  CDC dc;
  dc.CreateCompatibleDC(&screen);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&screen, 800, 480);
  ReleaseDC(nullptr, screen.Detach());
  CBitmap* pOld = dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, 800, 480, RGB(255, 255, 255));
  for (POSITION pos = start.m_EleList.GetHeadPosition(); pos != nullptr;) start.m_EleList.GetNext(pos)->DoDraw(&dc, FALSE, 0);
  EXPECT_EQ(dc.GetPixel(80, 100), RGB(0, 120, 215));   // the rectangle's fill
  EXPECT_EQ(dc.GetPixel(560, 100), RGB(200, 60, 60));  // the rounded rectangle's fill
  EXPECT_EQ(dc.GetPixel(140, 180), RGB(0, 0, 0));      // the line
  EXPECT_EQ(dc.GetPixel(380, 220), RGB(150, 90, 200)); // the polygon's fill
  int nArcRows = 0;  // the arc crosses the column once, above its chord
  for (int y = 310; y < 430; ++y) nArcRows += dc.GetPixel(100, y) == RGB(0, 90, 0) ? 1 : 0;
  EXPECT_GT(nArcRows, 0);
  EXPECT_EQ(dc.GetPixel(100, 419), RGB(255, 255, 255));
  dc.SelectObject(pOld);
}

// A screen file that the writer rewrites counts one more save, so the binary image that the
// runtime kept of its former state is not taken for it.
TEST(DemoProject, ARewrittenScreenIsReadFromItsFileNotFromTheImageOfItsFormerState) {
  MainSizeScope size;
  RTRoot root;
  CDemoProject demo = RTRoot::Demo();
  demo.screens = {{u"Start", u"Start", u"", 1}};
  auto projekt = root.Make(demo);
  ASSERT_TRUE(LoadAsApplication(*projekt));
  auto load = [&]() -> std::unique_ptr<CBildDoc> {
    TemplateRecord header{};
    SetRecordText(header.szName, u"Start", TEMPLATE_NAME_MAX);
    return std::unique_ptr<CBildDoc>(CBildBinaer::LoadDocBinaer(projekt.get(), header, nullptr));
  };
  CBildDoc empty(projekt.get(), nullptr, nullptr);
  empty.SetFileName(u"Start.ZPP");
  ASSERT_TRUE(empty.LoadBild(FALSE));
  ASSERT_EQ(empty.m_EleList.GetCount(), 0);
  CBildBinaer::SaveDocBinaer(projekt.get(), empty);
  ASSERT_NE(load(), nullptr);  // the image stands for the file as written

  demo.screens.front().bStaticShapes = true;
  ASSERT_TRUE(WriteProjectFolder(demo));
  EXPECT_EQ(load(), nullptr);
  CBildDoc rewritten(projekt.get(), nullptr, nullptr);
  rewritten.SetFileName(u"Start.ZPP");
  ASSERT_TRUE(rewritten.LoadBild(FALSE));
  EXPECT_GT(rewritten.m_EleList.GetCount(), 0);
}
