// Helpers of the frame-window tests: a project with frames, a frame parent on the headless
// display, a monitor table of its own, and a screen type whose screen windows the tests make
// from the header without a screen file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProjektTesting.h"
#include "ScreensTesting.h"
#include "platform/ui.h"
#include "vynor/MainFrame/BildTypMap.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Screens/SchablonenWnd.h"
#include "vynor/Screens/TemplateList.h"

namespace frame_test {

using projekt_test::Utf8;

// Dispatches everything queued now (paints among it).
inline void Drain() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
}

// The screen windows made and deleted, in that order ("+A", "-A").
inline std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// A screen window with a copy of the header as its document, sized to the header's frame
// rectangle, white; it answers the messages it receives with their lParam.
class TestView : public CBildView {
 public:
  TestView(CWnd* pFrame, const TemplateRecord& header) : CBildView(nullptr), m_strName(RecordText(header.szName)) {
    m_pDoc = new CBildDoc();
    m_pDoc->m_ScreenRecord = header;
    m_pFrameWnd = pFrame;
    Events().push_back("+" + Utf8(m_strName));
    CRect rect(header.rcFrame);
    rect.MoveToXY(0, 0);
    Create(nullptr, m_strName, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, pFrame, 0);
  }
  ~TestView() override { Events().push_back("-" + Utf8(m_strName)); }

  std::vector<std::pair<UINT, LPARAM>> m_received;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_ERASEBKGND) {
      RECT client;
      GetClientRect(&client);
      ::FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
      return TRUE;
    }
    if (message >= WM_USER && message < WM_USER + 0x400) {
      m_received.emplace_back(message, lParam);
      return lParam;
    }
    return CBildView::WindowProc(message, wParam, lParam);
  }

 private:
  CString m_strName;
};

inline CBildView* CreateTestView(CWnd* pFrame, const TemplateRecord& header, CProjekt*, CFktBase*) {
  return new TestView(pFrame, header);
}

// A header of a screen of type 0 in the frame, with the option bit that lets it open.
inline void MakeHeader(CBildDoc& doc, LPCWSTR pszBild, LPCWSTR pszFrame, const RECT& rect = {0, 0, 200, 100}) {
  SetRecordText(doc.m_ScreenRecord.szName, pszBild, TEMPLATE_NAME_MAX);
  SetRecordText(doc.m_ScreenRecord.szFourthName, pszFrame, TEMPLATE_FOURTH_NAME_MAX);
  doc.m_ScreenRecord.wOptions = BILD_OPTION_OLD_FILE;
  doc.m_ScreenRecord.rcFrame = rect;
}

// The project "P1" with frames, a frame parent covering the display, and monitors 256 (the
// display) and 257.
class FrameWindows : public ::testing::Test {
 protected:
  FrameWindows() : m_projekt(screens_test::MakeProject(m_root)), m_list(m_projekt.get()) {
    m_bFit = GetMonitorAdmin().m_bFitToDevice;
    GetMonitorAdmin().m_bFitToDevice = 1;
    m_projekt->SetTemplateList(&m_list);
    EXPECT_TRUE(m_parent.CreateEx(0, nullptr, u"parent", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800, 600,
                                  nullptr, nullptr));
    auto* pType = new CBildTypInfo;
    pType->m_strName = u"Test";
    pType->m_pfnCreate = &CreateTestView;
    m_types.Register(0, pType);
    CMonitorAdmin admin;
    MonitorDef first, second;
    first.nId = 256;
    first.nSharesWith = -1;
    first.rc = CRect(0, 0, 800, 600);
    second = first;
    second.nId = 257;
    second.rc = CRect(0, 0, 400, 300);
    admin.m_aMonitors = {first, second};
    m_map.Init(admin);
    m_map.SetFrameParent(&m_parent);
    m_map.SetBildTypMap(&m_types);
    Events().clear();
  }
  ~FrameWindows() override {
    m_map.CloseAllFrames();
    m_parent.DestroyWindow();
    m_projekt->SetTemplateList(nullptr);
    GetMonitorAdmin().m_bFitToDevice = m_bFit;
  }

  // A frame of the project with the stored name and its rectangle in pixels (with a reference
  // size of 8192 x 8192 the stored units are pixels).
  CSchablonenPrototyp& AddFrame(LPCWSTR pszName, const CRect& pixels, COLORREF color = RGB(0, 0, 255)) {
    auto* pFrame = new CSchablonenPrototyp(m_projekt.get());
    pFrame->SetName(pszName, TRUE);
    pFrame->SetDesignRect(pixels);
    pFrame->SetStyle(0);
    pFrame->SetBackgroundColor(color);
    return *pFrame;
  }

  CSchablonenWnd* Open(LPCWSTR pszBild, LPCWSTR pszFrame, SHORT nMonitor = 256, const RECT& rect = {0, 0, 200, 100}) {
    CBildDoc header;
    MakeHeader(header, pszBild, pszFrame, rect);
    CMonitorRT* pMonitor = m_map.GetMonitor(nMonitor);
    return pMonitor ? pMonitor->OpenInMonitor(header, m_projekt.get(), nullptr, nullptr, nullptr, nullptr) : nullptr;
  }

  static TestView* ViewOf(CSchablonenWnd* pFrame) { return pFrame ? static_cast<TestView*>(pFrame->GetView()) : nullptr; }

  projekt_test::Display m_display;
  screens_test::MainSizeScope m_size{8192, 8192};
  screens_test::RTRoot m_root;
  screens_test::RTRoot::ProjektRT m_projekt;
  CTemplateList m_list;
  CWnd m_parent;
  CBildTypMap m_types;
  CMonitorRTMap m_map;
  SHORT m_bFit;
};

}  // namespace frame_test
