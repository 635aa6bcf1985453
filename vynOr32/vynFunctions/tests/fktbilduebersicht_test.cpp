// The overview window function: its record and the COverviewInfo record, the defaults, the
// parameter texts and what it hands to the main frame.
#include <gtest/gtest.h>

#include "FktTypeTesting.h"
#include "vynor/MainFrame/DesktopOverviewWnd.h"
#include "vynor/vynFunctions/FktBildUebersicht.h"

namespace {

using namespace fkt_test;

class FktBildUebersichtTest : public FunctionTest {
 protected:
  // Supplies the place where Execute looks for the main window. It stays empty until the recording
  // window is made.
  CWinApp app{u"overviewtest"};
};

}  // namespace

TEST_F(FktBildUebersichtTest, TheRecordHoldsTheInfoWithItsOwnTagAndTheSignExtendedShorts) {
  CFktBildUebersicht function(plant.get());
  COverviewInfo& info = function.GetOverviewInfo();
  // The style, colours and rectangle checked here are defaults, and the colours and style return
  // unchanged in the expected record.
  EXPECT_EQ(info.GetStyle(), 0x00CC0000u);
  EXPECT_EQ(info.GetColor(3), 0x000000FFu);
  EXPECT_EQ(info.GetRect().right, 100);
  // Negative values test the widening: the short -1 is stored as 0xFFFFFFFF and the left edge -5
  // as 0xFFFFFFFB. Filling the upper half with zeros would give 0x0000FFFF instead.
  info.SetType(-1);
  info.SetAction(COverviewInfo::TOGGLE);
  info.SetRect({-5, 2, 300, 200});
  // Two equal tags in a row: the first belongs to the function, the second to the info inside it.
  const Bytes expected = BasePart(0, 1, u"")
                             .Tag(6500, 1)
                             .Tag(6500, 1)
                             .Dword(0xFFFFFFFF)
                             .Dword(1)
                             .Dword(0x00CC0000)
                             .Dword(0x00FFFFFF)
                             .Dword(0x00C0C0C0)
                             .Dword(0)
                             .Dword(0xFF)
                             .Dword(0xFFFFFFFB)
                             .Dword(2)
                             .Dword(300)
                             .Dword(200);
  auto pLoaded = ExpectRecord(function, expected);
  EXPECT_EQ(pLoaded->GetOverviewInfo().GetType(), -1);
  EXPECT_EQ(pLoaded->GetOverviewInfo().GetRect().left, -5);
  CFktBildUebersicht copy(*pLoaded);
  EXPECT_EQ(copy.GetOverviewInfo().GetAction(), COverviewInfo::TOGGLE);
  // The factory makes no function for this type and returns null, so this class is built directly.
  EXPECT_EQ(XCFktBase::Create(plant.get(), FKT_TYPE_OVERVIEW_WINDOW, FALSE), nullptr);
}

TEST_F(FktBildUebersichtTest, TheTextNamesTheAction) {
  // Action 3 is accepted but has no text.
  const std::pair<SHORT, const char16_t*> cases[] = {{0, u"ON"}, {1, u"Toggle"}, {2, u"OFF"}, {3, u""}};
  for (const auto& [nAction, pszText] : cases) {
    CFktBildUebersicht function(plant.get());
    function.GetOverviewInfo().SetAction(nAction);
    EXPECT_EQ(ParamText(function), pszText) << nAction;
  }
}

TEST_F(FktBildUebersichtTest, TheMainFrameGetsTheParametersAsCommand4024) {
  CFktBildUebersicht function(plant.get());
  // No main window exists yet, so there is nobody to send to.
  EXPECT_FALSE(function.Execute(nullptr, nullptr));
  // The structure behind lParam is copied during the call, since the sender need not keep it
  // afterwards.
  DESKTOP_OVERVIEW_PARAMS seen;
  // Captured by reference, so the later change to 0 reaches the handler already installed and
  // makes Execute fail.
  LRESULT answer = 1;
  RecordingMainWindow main(app, [&](UINT nMsg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (nMsg != WM_COMMAND || wParam != ID_MAINFRM_DESKTOP_OVERVIEW) return 0;
    seen = *reinterpret_cast<const DESKTOP_OVERVIEW_PARAMS*>(lParam);
    return answer;
  });
  // The action goes out as the mode unchanged, even 3, which has no text.
  function.GetOverviewInfo().SetAction(3);
  function.GetOverviewInfo().SetType(2);
  EXPECT_TRUE(function.Execute(nullptr, nullptr));
  EXPECT_EQ(seen.dwMode, 3u);
  EXPECT_EQ(seen.dwStoredRects, 1u);
  EXPECT_EQ(seen.dwStyle, 0x00CC0000u);
  EXPECT_EQ(seen.highlight, 0x000000FFu);
  EXPECT_EQ(seen.rect.bottom, 100);
  answer = 0;
  EXPECT_FALSE(function.Execute(nullptr, nullptr));
}
