// The function "Command activate": its record, its copy, the mode property's range and the
// message its execution sends to the main window.
#include <gtest/gtest.h>

#include <vector>

#include "../../Projekt/tests/TestMainWindow.h"
#include "../../vynFunctions/tests/FktRecordTesting.h"
#include "vynor/Energy/FktQOXBefAktivierung.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Prop/PropEntryBase.h"

namespace {

using archive_bytes::Lay;
using fkt_test::RecordTest;

// The function base's record at 6500 for number 5 named "Act": tag, number, flags, name,
// reserve, property block and an empty equipment-group list.
Lay BaseRecord() { return Lay().w(6500).w(4).dw(5).b(1).s(u"Act").dw(0).w(6500).w(1).dw(0).w(0); }

struct Sent {
  UINT nMsg;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Sent> g_sent;

LRESULT CALLBACK MainProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg == WM_BEF_AKTIVIERUNG) {
    g_sent.push_back({nMsg, wParam, lParam});
    return 0;
  }
  return DefWindowProc(hWnd, nMsg, wParam, lParam);
}

class BefAktivierungTest : public RecordTest {
 protected:
  CWinApp app{u"befaktivierungtest"};
};

}  // namespace

TEST_F(BefAktivierungTest, TheRecordIsTheBaseThenATagAndTheModeWord) {
  for (const SHORT nMode : {SHORT{0}, SHORT{-2}, SHORT{8}, SHORT{0x1234}}) {
    SCOPED_TRACE(nMode);
    const Bytes bytes = Lay().bytes(BaseRecord()).w(6500).w(1).w(static_cast<WORD>(nMode));
    CFktQOXBefAktivierung function(plant.get());
    function.SetFktNr(5);
    function.SetName(u"Act");
    function.SetMode(nMode);
    EXPECT_EQ(StoredFor(function), bytes);
    CFktQOXBefAktivierung loaded;
    LoadFor(bytes, loaded);
    EXPECT_EQ(loaded.GetMode(), nMode);
    EXPECT_EQ(loaded.GetFktNr(), 5u);
    EXPECT_EQ(StoredFor(loaded), bytes);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      CFktQOXBefAktivierung partial;
      ExpectArchiveException([&] { LoadFor(Bytes(bytes.begin(), bytes.begin() + cut), partial); });
    }
  }
}

TEST_F(BefAktivierungTest, TheFactoryMakesTypeSixtyAndACopyTakesTheMode) {
  std::unique_ptr<CFktBase> made(XCFktBase::Create(plant.get(), FKT_TYPE_BEF_AKTIVIERUNG, FALSE));
  ASSERT_NE(dynamic_cast<CFktQOXBefAktivierung*>(made.get()), nullptr);
  EXPECT_EQ(made->GetFktType(), 60u);
  CFktQOXBefAktivierung source(plant.get());
  source.SetMode(-1);
  made->Assign(&source);
  EXPECT_EQ(static_cast<CFktQOXBefAktivierung*>(made.get())->GetMode(), -1);
  source.Assign(&source);
  EXPECT_EQ(source.GetMode(), -1);
  CString text;
  EXPECT_FALSE(source.GetParamText(text));
}

TEST_F(BefAktivierungTest, TheModePropertyTakesMinusTwoToEight) {
  struct Case {
    SHORT nValue;
    tagPropError result;
    SHORT nAfter;
  };
  const Case cases[] = {{-3, PROP_OUTOFLIMITS, 4}, {-2, PROP_OK, -2}, {0, PROP_OK, 0},
                        {8, PROP_OK, 8},           {9, PROP_OUTOFLIMITS, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nValue);
    CFktQOXBefAktivierung function(plant.get());
    function.SetMode(4);
    COleVariant value(static_cast<SHORT>(c.nValue));
    CPropEntryBase* pEntry = function.FindPropByName(u"Mode");
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(pEntry->GetId(), 24838u);
    EXPECT_EQ(PropSetEntry(&function, pEntry, value), c.result);
    EXPECT_EQ(function.GetMode(), c.nAfter);
  }
}

TEST_F(BefAktivierungTest, ExecutionSendsTheSignExtendedModeOrNothingOutsideTheRange) {
  projekt_test::TestMainWindow main(u"BefAktMain", MainProc);
  app.m_pMainWnd = &main.wnd();
  struct Case {
    SHORT nMode;
    BOOL bResult;
    bool bSent;
  };
  const Case cases[] = {{0, TRUE, true}, {-2, TRUE, true}, {8, TRUE, true}, {9, FALSE, false}, {-3, FALSE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nMode);
    g_sent.clear();
    CFktQOXBefAktivierung function(plant.get());
    function.SetMode(c.nMode);
    EXPECT_EQ(function.Execute(nullptr, nullptr), c.bResult);
    ASSERT_EQ(g_sent.size(), c.bSent ? 1u : 0u);
    if (c.bSent) {
      EXPECT_EQ(static_cast<INT_PTR>(g_sent[0].wParam), c.nMode);
      EXPECT_EQ(g_sent[0].lParam, 0);
    }
  }
  app.m_pMainWnd = nullptr;
}
