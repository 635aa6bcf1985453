// The command element: its record in the current and the old form, activation by the command
// activation's modes, availability and cursor, operating it with its rights and settings, its
// destruction while its command runs, and its frame rings in pixels.
#include "vynor/Energy/EleBefehl.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../Dynele32/tests/PictureTesting.h"
#include "../../Dynele32/tests/ProcessTesting.h"
#include "../../Projekt/tests/TestMainWindow.h"
#include "../../Screens/tests/SubstitutionTesting.h"
#include "vynor/Energy/Befehlsgabe.h"
#include "vynor/Energy/DQuelmParameter.h"
#include "vynor/Energy/FktQOXBefAktivierung.h"
#include "vynor/Screens/BildFilter.h"
#include "vynor/vynFunctions/FktBild.h"

using namespace dynele_test;
using archive_bytes::Lay;

namespace {

// The records of the entries' parts that come with their own classes, as they write themselves.
Bytes FunktionRecord(DWORD dwNumber, WORD wVersion) {
  CProjektFunktion link;
  link.SetFktNr(dwNumber);
  return StoreRecord(link, wVersion);
}
Bytes BildRecord(WORD wVersion) {
  CFktBild bild(nullptr, 3);
  return StoreRecord(bild, wVersion);
}

// An entry of the current form: kind, function link, level, key, switch flag (and switch).
Lay Entry(WORD wKind, DWORD dwNumber, WORD wLevel, WORD wKey, bool bBild) {
  Lay lay = Lay().w(wKind).bytes(FunktionRecord(dwNumber, 6500)).w(wLevel).w(wKey).dw(bBild ? 1 : 0);
  if (bBild) lay.bytes(BildRecord(6500));
  return lay;
}

struct Call {
  UINT nMsg;
  WPARAM wParam;
  LPARAM lParam;
  bool bWithPoint;
};
std::vector<Call> g_calls;
CEle_Befehl* g_pDeleteOnCommand = nullptr;

LRESULT CALLBACK MainProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg == WM_COMMAND || nMsg == WM_USER || nMsg == WM_BEF_AKTIVIERUNG) {
    bool bWithPoint = false;
    if (nMsg == WM_COMMAND && wParam == ID_FKT_OPEN_PICTURE && lParam != 0) {
      bWithPoint = reinterpret_cast<CFktBild*>(lParam)->GetPopupPoint() != nullptr;
      if (g_pDeleteOnCommand != nullptr) {
        delete g_pDeleteOnCommand;
        g_pDeleteOnCommand = nullptr;
      }
    }
    g_calls.push_back({nMsg, wParam, lParam, bWithPoint});
    return 1;
  }
  return DefWindowProc(hWnd, nMsg, wParam, lParam);
}

class EleBefehlTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    saved = GetBefehlsgabeSettings();
    g_calls.clear();
    rights.nLevel = 5;
  }
  void TearDown() override {
    GetBefehlsgabeSettings() = saved;
    app.m_pMainWnd = nullptr;
    doc.m_EleList.RemoveAll();
    ProcessTest::TearDown();
  }

  // An element of the screen with commands of the keys given; kind 1 opens a screen.
  std::unique_ptr<CEle_Befehl> Element(std::vector<std::pair<SHORT, SHORT>> kindsAndKeys, bool bAlways = false) {
    auto element = std::make_unique<CEle_Befehl>();
    for (const auto& [nKind, nKey] : kindsAndKeys) {
      auto entry = std::make_unique<CBefEintrag>();
      entry->nKind = nKind;
      entry->nKey = nKey;
      entry->nLevel = 3;
      entry->function.SetProjekt(plant.get());
      if (nKind == BEF_KIND_BILD) {
        entry->pBild = std::make_unique<CFktBild>(plant.get(), 3);
        entry->pBild->CreateFilter(plant.get(), RUNTIME_CLASS(CBildFilter));
      }
      element->m_entries.push_back(std::move(entry));
    }
    element->m_bAlwaysActive = bAlways ? 1 : 0;
    element->m_rect = CRect(10, 10, 50, 30);
    Enter(*element);
    return element;
  }
  std::vector<UINT> Messages() const {
    std::vector<UINT> messages;
    for (const Call& call : g_calls) messages.push_back(call.nMsg);
    return messages;
  }

  CWinApp app{u"elebefehltest"};
  CBefehlsgabeSettings saved;
};

}  // namespace

TEST_F(EleBefehlTest, TheRecordHoldsTheFlagTheCountAndEachEntryAndReadsBack) {
  const Bytes bytes = Lay()
                          .bytes(DynBaseRecord(6500))
                          .w(6500)
                          .w(2)
                          .b(1)
                          .dw(2)
                          .bytes(Entry(1, 0, 3, 4, true))
                          .bytes(Entry(2, 17, 0, 0xFFFE, false));
  CEle_Befehl loaded;
  LoadRecord(loaded, bytes, 6500);
  EXPECT_EQ(loaded.m_bAlwaysActive, 1);
  ASSERT_EQ(loaded.m_entries.size(), 2u);
  EXPECT_EQ(loaded.m_entries[0]->nKind, 1);
  EXPECT_EQ(loaded.m_entries[0]->nLevel, 3);
  EXPECT_EQ(loaded.m_entries[0]->nKey, 4);
  ASSERT_NE(loaded.m_entries[0]->pBild, nullptr);
  EXPECT_EQ(loaded.m_entries[0]->pBild->GetFktType(), 3u);
  EXPECT_EQ(loaded.m_entries[1]->function.GetFktNr(), 17u);
  EXPECT_EQ(loaded.m_entries[1]->nKey, -2);
  EXPECT_EQ(loaded.m_entries[1]->pBild, nullptr);
  EXPECT_EQ(StoreRecord(loaded, 6500), bytes);
  ExpectEveryCutOf<CEle_Befehl>(bytes, 6500);
}

TEST_F(EleBefehlTest, AnOldRecordHoldsBareFunctionNumbersAndIsWrittenBackInTheNewForm) {
  const Bytes old = Lay()
                        .bytes(DynBaseRecord(6200))
                        .w(6200)
                        .w(1)
                        .b(0)
                        .dw(1)
                        .w(2)
                        .dw(23)
                        .w(1)
                        .w(5)
                        .dw(0);
  CEle_Befehl loaded;
  LoadRecord(loaded, old, 6200);
  ASSERT_EQ(loaded.m_entries.size(), 1u);
  EXPECT_EQ(loaded.m_entries[0]->function.GetFktNr(), 23u);
  EXPECT_EQ(loaded.m_entries[0]->nLevel, 1);
  EXPECT_EQ(loaded.m_entries[0]->nKey, 5);
  const Bytes current =
      Lay().bytes(DynBaseRecord(6500)).w(6500).w(2).b(0).dw(1).bytes(Entry(2, 23, 1, 5, false));
  EXPECT_EQ(StoreRecord(loaded, 6500), current);
}

TEST_F(EleBefehlTest, ACountBeyondTheBytesLeftOrBelowZeroIsRefused) {
  for (const DWORD dwCount : {0x10000000u, 0xFFFFFFFFu, 2u}) {
    SCOPED_TRACE(dwCount);
    const Bytes bytes = Lay().bytes(DynBaseRecord(6500)).w(6500).w(2).b(0).dw(dwCount).bytes(Entry(2, 1, 0, 1, false));
    CEle_Befehl element;
    ExpectArchiveException([&] { LoadRecord(element, bytes, 6500); });
    EXPECT_TRUE(element.m_entries.empty());
  }
}

TEST_F(EleBefehlTest, EachModeActivatesTheFirstCommandWithItsKey) {
  struct Case {
    SHORT nMode;
    int nActive;
  };
  const Case cases[] = {{3, 0}, {5, 1}, {-2, 3}, {0, -1}, {7, -1}, {8, -1}};
  auto element = Element({{2, 3}, {2, 5}, {2, 3}, {2, -2}});
  ASSERT_TRUE(element->ConnectVariables());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nMode);
    element->OnNotify(WM_BEF_AKTIVIERUNG, 3, 0);
    doc.NotifyElements(WM_BEF_AKTIVIERUNG, static_cast<LPARAM>(static_cast<INT_PTR>(c.nMode)), 0);
    EXPECT_EQ(element->GetActiveIndex(), c.nActive);
    EXPECT_EQ(element->GetActivity(), c.nActive >= 0 ? 1u : 0u);
    EXPECT_EQ(element->CanOperate(1), c.nActive >= 0);
  }
  // Other notifications change nothing.
  element->OnNotify(WM_BEF_AKTIVIERUNG, 5, 0);
  element->OnNotify(0x473, 0, 0);
  EXPECT_EQ(element->GetActiveIndex(), 1);
}

TEST_F(EleBefehlTest, LosingTheActivationWithTheFocusMarkTellsTheMainWindow) {
  projekt_test::TestMainWindow main(u"BefFocusMain", MainProc);
  app.m_pMainWnd = &main.wnd();
  auto element = Element({{2, 3}});
  element->SetElementFocus(1);
  element->OnNotify(WM_BEF_AKTIVIERUNG, 3, 0);
  EXPECT_TRUE(g_calls.empty());
  element->OnNotify(WM_BEF_AKTIVIERUNG, 0, 0);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].nMsg, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(g_calls[0].wParam, BEF_MAIN_COMMAND);
  EXPECT_EQ(g_calls[0].lParam, 0);
}

TEST_F(EleBefehlTest, OneAlwaysActiveCommandIsAvailableWithoutActivationAndShowsTheCursor) {
  struct Case {
    int nCommands;
    BOOL bConnected;
    BYTE bAlwaysAfter;
  };
  const Case cases[] = {{0, FALSE, 1}, {1, TRUE, 1}, {2, TRUE, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nCommands);
    auto element = Element(std::vector<std::pair<SHORT, SHORT>>(static_cast<std::size_t>(c.nCommands), {2, 1}), true);
    EXPECT_EQ(element->ConnectVariables(), c.bConnected);
    if (!c.bConnected) continue;
    EXPECT_EQ(element->m_bAlwaysActive, c.bAlwaysAfter);
    EXPECT_EQ(element->IsAvailable(), c.bAlwaysAfter != 0);
    EXPECT_EQ(element->GetCursor() != nullptr, c.bAlwaysAfter != 0);
    EXPECT_EQ(element->GetActivity(), 0u);
    // An always-active element ignores the broadcasts.
    element->OnNotify(WM_BEF_AKTIVIERUNG, 1, 0);
    EXPECT_EQ(element->GetActiveIndex(), c.bAlwaysAfter != 0 ? -1 : 0);
    doc.m_EleList.RemoveAll();
  }
}

// On a screen opened with substitution rules each screen command's parameter set takes the
// replacements, and each function command the number the rules give for it with its index; on
// a screen without rules nothing changes.
TEST_F(EleBefehlTest, OnAScreenWithSubstitutionRulesTheCommandsTakeTheReplacements) {
  CVariableRT& from = Variable(71, u"From", u"");
  CVariableRT& to = Variable(72, u"To", u"");
  for (bool bRules : {false, true}) {
    SCOPED_TRACE(bRules);
    auto element = Element({{BEF_KIND_BILD, 1}, {BEF_KIND_FUNKTION, 2}, {BEF_KIND_FUNKTION, 3}});
    ASSERT_TRUE(element->m_entries[0]->pBild->CreateFilter(plant.get(), RUNTIME_CLASS(CDQuelmParameter)));
    auto* pSet = dynamic_cast<CDQuelmParameter*>(element->m_entries[0]->pBild->GetFilter());
    ASSERT_NE(pSet, nullptr);
    pSet->m_variables[2] = CProjektVariable(plant.get(), &from);
    pSet->m_functions[1].SetFktNr(5);
    element->m_entries[1]->function.SetFktNr(5);
    element->m_entries[2]->function.SetFktNr(6);
    screens_test::TableRules rules;
    rules.variables = {{&from, &to}};
    rules.functions = {{5, 50}};
    doc.SetSubstitution(bRules ? &rules : nullptr);
    EXPECT_TRUE(element->ConnectVariables());
    doc.SetSubstitution(nullptr);
    EXPECT_EQ(pSet->m_variables[2].GetVariable(), bRules ? &to : &from);
    EXPECT_EQ(pSet->m_functions[1].GetFktNr(), bRules ? 50u : 5u);
    EXPECT_EQ(element->m_entries[1]->function.GetFktNr(), bRules ? 50u : 5u);
    EXPECT_EQ(element->m_entries[2]->function.GetFktNr(), 6u);
    if (bRules) {
      // The parameter set's ten links first, then the two function commands.
      ASSERT_EQ(rules.asked.size(), 12u);
      EXPECT_EQ(rules.asked[1], (std::pair<DWORD, int>{5, 1}));
      EXPECT_EQ(rules.asked[10], (std::pair<DWORD, int>{5, 1}));
      EXPECT_EQ(rules.asked[11], (std::pair<DWORD, int>{6, 2}));
    }
    doc.m_EleList.RemoveAll();
  }
}

TEST_F(EleBefehlTest, OnlyKindOneIsAskedForAndKindsTwoAndThreeAreRefused) {
  auto element = Element({{2, 1}});
  ASSERT_TRUE(element->ConnectVariables());
  const std::pair<int, BOOL> kinds[] = {{1, FALSE}, {2, FALSE}, {3, FALSE}, {4, TRUE}, {-1, TRUE}};
  for (const auto& [nKind, bAnswer] : kinds) EXPECT_EQ(element->CanOperate(nKind), bAnswer) << nKind;
  EXPECT_FALSE(element->OnLButtonDown(0, CPoint(20, 20)));
  EXPECT_FALSE(element->IsPressed());
  EXPECT_EQ(element->GetElementType(), 15);
}

TEST_F(EleBefehlTest, AScreenCommandRunsAfterTheRightsAndTheSettingDecidesWhatFollows) {
  projekt_test::TestMainWindow main(u"BefRunMain", MainProc);
  app.m_pMainWnd = &main.wnd();
  struct Case {
    const char* name;
    INT nAutoSelectOff;
    int nUserLevel;
    std::vector<UINT> messages;
    int nActiveAfter;
  };
  const Case cases[] = {
      {"deactivated after the command", 1, 5, {WM_BEF_AKTIVIERUNG, WM_COMMAND}, -1},
      {"kept active and redrawn", 0, 5, {WM_COMMAND, WM_USER}, 0},
      {"refused by the rights", 1, 2, {WM_BEF_AKTIVIERUNG}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    GetBefehlsgabeSettings().nAutoSelectOff = c.nAutoSelectOff;
    rights.nLevel = c.nUserLevel;
    auto element = Element({{1, 4}});
    ASSERT_TRUE(element->ConnectVariables());
    element->OnNotify(WM_BEF_AKTIVIERUNG, 4, 0);
    ASSERT_TRUE(element->OnLButtonDown(0, CPoint(20, 20)));
    EXPECT_TRUE(element->OnLButtonUp(0, CPoint(20, 20)));
    EXPECT_EQ(Messages(), c.messages);
    for (const Call& call : g_calls) {
      if (call.nMsg == WM_BEF_AKTIVIERUNG) {
        EXPECT_EQ(call.wParam, 0u);
      }
      if (call.nMsg == WM_COMMAND) {
        EXPECT_EQ(call.wParam, static_cast<WPARAM>(ID_FKT_OPEN_PICTURE));
      }
      if (call.nMsg == WM_COMMAND) {
        EXPECT_TRUE(call.bWithPoint);
      }
      if (call.nMsg == WM_USER) {
        EXPECT_EQ(call.wParam, BEF_MAIN_COMMAND);
      }
    }
    EXPECT_EQ(element->GetActiveIndex(), c.nActiveAfter);
    EXPECT_FALSE(element->IsExecuting());
    EXPECT_FALSE(element->IsPressed());
    doc.m_EleList.RemoveAll();
  }
}

TEST_F(EleBefehlTest, AReleaseOutsideTheElementGivesNoCommand) {
  projekt_test::TestMainWindow main(u"BefOutMain", MainProc);
  app.m_pMainWnd = &main.wnd();
  auto element = Element({{1, 4}}, true);
  ASSERT_TRUE(element->ConnectVariables());
  ASSERT_TRUE(element->OnLButtonDown(0, CPoint(20, 20)));
  EXPECT_FALSE(element->OnLButtonUp(0, CPoint(200, 200)));
  EXPECT_FALSE(element->IsPressed());
  EXPECT_TRUE(g_calls.empty());
  // A release without a press does nothing either.
  EXPECT_FALSE(element->OnLButtonUp(0, CPoint(20, 20)));
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(EleBefehlTest, AFunctionCommandAsksForTheRightsWithoutTheToken) {
  const std::pair<int, int> levels[] = {{5, 1}, {1, 1}};
  for (const auto& [nUser, nCalls] : levels) {
    rights.nAuthorizeCalls = 0;
    rights.nLevel = nUser;
    auto element = Element({{2, 4}}, true);
    ASSERT_TRUE(element->ConnectVariables());
    ASSERT_TRUE(element->OnLButtonDown(0, CPoint(20, 20)));
    EXPECT_TRUE(element->OnLButtonUp(0, CPoint(20, 20)));
    EXPECT_EQ(rights.nAuthorizeCalls, nCalls);
    doc.m_EleList.RemoveAll();
  }
}

TEST_F(EleBefehlTest, AnElementDestroyedByItsOwnCommandIsNotTouchedAfterwards) {
  projekt_test::TestMainWindow main(u"BefGoneMain", MainProc);
  app.m_pMainWnd = &main.wnd();
  auto element = Element({{1, 4}}, true);
  ASSERT_TRUE(element->ConnectVariables());
  doc.m_EleList.RemoveAll();
  ASSERT_TRUE(element->OnLButtonDown(0, CPoint(20, 20)));
  g_pDeleteOnCommand = element.release();
  EXPECT_TRUE(g_pDeleteOnCommand->OnLButtonUp(0, CPoint(20, 20)));
  EXPECT_EQ(g_pDeleteOnCommand, nullptr);
  EXPECT_EQ(Messages(), std::vector<UINT>{WM_COMMAND});
}

TEST_F(EleBefehlTest, AnActiveCommandDrawsTwoRingsAndTheFocusMarkAloneOne) {
  GetBefehlsgabeSettings().nFrameNormal = static_cast<INT>(kBlue);
  GetBefehlsgabeSettings().nFrameFocus = static_cast<INT>(kRed);
  struct Case {
    const char* name;
    bool bActive, bFocus;
    std::string row1, row2, row4;
  };
  const Case cases[] = {
      {"active", true, false, ".bbbbbbbbbbbbbbbbbb.", ".bb..............bb.", ".bb..............bb."},
      {"active with focus", true, true, ".rrrrrrrrrrrrrrrrrr.", ".rr..............rr.", ".rr..............rr."},
      {"focus only", false, true, "....................", "....................", "....rrrrrrrrrrrr...."},
      {"neither", false, false, "....................", "....................", "...................."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto element = Element({{2, 4}});
    element->m_rect = CRect(0, 0, 20, 20);
    element->m_wFlags |= ELEDYN_NO_BACKGROUND;
    element->SetElementFocus(c.bFocus ? 1 : 2);
    if (c.bActive) element->OnNotify(WM_BEF_AKTIVIERUNG, 4, 0);
    Picture picture(20, 20);
    element->Draw(picture.dc(), FALSE);
    EXPECT_EQ(picture.Row(1, 20), c.row1);
    EXPECT_EQ(picture.Row(3, 20), c.row2);
    EXPECT_EQ(picture.Row(4, 20), c.row4);
    doc.m_EleList.RemoveAll();
  }
}
