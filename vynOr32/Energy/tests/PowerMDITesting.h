// The command-input screen fixture: a screen made in code whose elements are window elements with
// the screen's fixed ids, over the command group of "Breaker", on the headless display.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "PowerFlowTesting.h"
#include "platform/afx_ctl.h"
#include "platform/ui.h"
#include "qvtools/W.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Energy/LockEngine.h"
#include "vynor/Energy/PowerFilter.h"
#include "vynor/Energy/PowerMDI.h"
#include "vynor/Energy/PowerMDIReload.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Sy_Ma32/SysMathGlobal.h"
#include "vynor/Users/User.h"
#include "vynor/Users/UserListe.h"
#include "vynor/vynFunctions/FktBild.h"

namespace power_test {

// Element kinds written to m_nShortF; IsButton picks between them for each id.
inline constexpr SHORT kStatic = 0;
inline constexpr SHORT kButton = 1;

inline std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

// A command-input screen with elements of the ids; the window deletes itself when it goes.
class TestMDI : public CPowerMDI {
 public:
  TestMDI(CWnd& frame, CProjekt* pProjekt, CFktBase* pFunction, std::initializer_list<DWORD> ids, WORD wOptions = 0)
      : CPowerMDI(pProjekt) {
    // The value returned here has to be kept until FinishCreate takes it at the end, after the
    // window and its elements exist.
    const WORD wOwn = PrepareCreate(pFunction, wOptions);
    // The document and the frame pointer are set before Create, so they are already in place for
    // messages the window receives while it is being created.
    m_pDoc = new CBildDoc(pProjekt, this, nullptr);
    m_pDoc->m_nOptionWord = 0;
    m_pFrameWnd = &frame;
    EXPECT_TRUE(
        CWnd::Create(nullptr, u"Commands", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 780, 580), &frame, 0));
    // The screen is loaded whole before its element windows are made.
    int n = 0;
    for (DWORD dwId : ids) {
      auto* pElement = new CEleFenst;
      pElement->m_dwControlId = dwId;
      pElement->m_strWindowText.Empty();
      pElement->m_dwWordC = static_cast<WORD>(dwId);
      pElement->m_nShortF = IsButton(dwId) ? kButton : kStatic;
      pElement->m_dwWindowStyle = WS_VISIBLE | (IsButton(dwId) ? BS_PUSHBUTTON : 0);
      // Six columns 120 apart, rows 40 apart: the eighth element (n = 7) lands at x = 130, y = 50.
      const int x = 10 + (n % 6) * 120, y = 10 + (n / 6) * 40;
      // The slider is 100 high, so it reaches into the next two rows of its column.
      pElement->m_rect = dwId == PWRMDI_ID_SLIDER ? CRect(x, y, x + 20, y + 100) : CRect(x, y, x + 110, y + 30);
      pElement->SetDocument(m_pDoc);
      m_pDoc->m_EleList.AddTail(pElement);
      ++n;
    }
    // Connected as the screen's loading connects them, and found under the pointer.
    for (POSITION pos = m_pDoc->m_EleList.GetHeadPosition(); pos != nullptr;) {
      // GetNext moves pos on before the element is connected.
      CEleObj* pElement = m_pDoc->m_EleList.GetNext(pos);
      pElement->ConnectVariables();
      m_pDoc->m_DynEleList.AddTail(pElement);
    }
    FinishCreate(wOwn);
  }
  // Both ends of the button range count; the four named ids are added to it.
  static bool IsButton(DWORD dwId) {
    return (dwId >= PWRMDI_ID_FIRST_BUTTON && dwId <= PWRMDI_ID_LAST_BUTTON) || dwId == PWRMDI_ID_EXECUTE ||
           dwId == PWRMDI_ID_UNLOCK || dwId == PWRMDI_ID_CLOSE || dwId == PWRMDI_ID_APPLY;
  }
  // Null for an id that was not passed to the constructor; the helpers below follow the pointer
  // unchecked, so ask them for listed ids.
  CEleObj* Element(DWORD dwId) { return m_pDoc->FindElementById(dwId); }
  bool Shown(DWORD dwId) { return Element(dwId)->IsVisible() != FALSE; }
  bool Operable(DWORD dwId) { return Element(dwId)->IsOperable() != FALSE; }
  std::string Text(DWORD dwId) {
    CString text;
    Element(dwId)->GetWindowText(text);
    return Utf8(text);
  }
};

class PowerMDITest : public PowerFlowTest {
 protected:
  projekt_test::Display display;
  // Built from plant before SetUp runs, so the base fixture's constructor must already have made
  // it.
  CLockEngine engine{plant.get()};
  CWnd frame;
  CFktBild function{plant.get()};

  void SetUp() override {
    PowerFlowTest::SetUp();
    // The plant gets a plain pointer to a fixture member; TearDown takes it back before that
    // member goes.
    plant->SetLockEngine(&engine);
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
  }
  void TearDown() override {
    // Destroying the frame takes its child screens with it while the plant and the lock engine are
    // still connected.
    frame.DestroyWindow();
    plant->SetLockEngine(nullptr);
    PowerFlowTest::TearDown();
  }
  // The function's filter for "Breaker" in that mode.
  CPowerFilter& Open(DWORD dwMode, DWORD dwType = POWERFILTER_NO_COMMAND, ULONGLONG ullValue = 0) {
    EXPECT_TRUE(function.CreateFilter(plant.get(), RUNTIME_CLASS(CPowerFilter)));
    auto& filter = *static_cast<CPowerFilter*>(function.GetFilter());
    CPowerFilter wanted = Filter(dwType, ullValue);
    filter.Assign(&wanted);
    // Set after Assign, so that the mode of the copied filter cannot replace the requested one.
    filter.m_dwMode = dwMode;
    return filter;
  }
  TestMDI& Screen(std::initializer_list<DWORD> ids, WORD wOptions = 0) {
    // The reference ends with the window, at the latest in TearDown.
    return *new TestMDI(frame, plant.get(), &function, ids, wOptions);
  }
};

}  // namespace power_test
