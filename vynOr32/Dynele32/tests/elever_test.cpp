// The combined element and the pieces the operable elements share: saturating conversions,
// tick deadlines across the wrap, the record at every gate, function and variable mode, toggle
// and momentary presses with the minimum press time, release on leave, and an element deleted
// or destroyed while it is held.
#include "vynor/Dynele32/EleVer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ProcessTesting.h"
#include "vynor/Dynele32/EleBar.h"
#include "vynor/Dynele32/EleBeweg.h"
#include "vynor/Dynele32/EleBin.h"
#include "vynor/Dynele32/EleBit.h"
#include "vynor/Dynele32/EleBut.h"
#include "vynor/Dynele32/EleMult.h"
#include "vynor/Dynele32/EleScha.h"
#include "vynor/Dynele32/EleTypeTable.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktQueue.h"
#include "vynor/vynFunctions/QV_Bildumschaltung.h"

// Named, so that the serial class's generated functions need not be used.
namespace elever_test {

// The entries the test functions ran with.
std::vector<FKT_QUEUE_ENTRY> g_runs;
// Whether the test functions' operating token lets them run.
BOOL g_bTokenAllows = TRUE;

class CRecordingFkt : public CFktBase {
  DECLARE_SERIAL(CRecordingFkt)

 public:
  explicit CRecordingFkt(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}
  BOOL CheckExecToken(LPARAM) override { return g_bTokenAllows; }
  BOOL Execute(HWND, FKT_QUEUE_ENTRY* pEntry) override {
    if (pEntry != nullptr) g_runs.push_back(*pEntry);
    return TRUE;
  }
};

IMPLEMENT_SERIAL(CRecordingFkt, CFktBase, 0)

}  // namespace elever_test

using namespace dynele_test;
using namespace elever_test;
using namespace screens_test;

namespace {

class EleVerTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    pValve = &Scaled(1, u"Valve");
    pElement = MakeElement<CEleVer>(pValve, CRect(0, 0, 20, 20));
    pElement->m_dwVariableMode = 1;
  }

  CEleVer* pElement = nullptr;
  CVariableRT* pValve = nullptr;
  const CPoint inside{5, 5};
  const CPoint outside{50, 50};
};

// A function-mode element of screen "Pumps" linked to function 1 of the plant, whose functions
// 1 and 2 record their runs through the plant's queue.
class EleVerFunctionTest : public EleVerTest {
 protected:
  void SetUp() override {
    EleVerTest::SetUp();
    plant->SetFktListe(&functions);
    plant->SetFktQueue(&queue);
    for (DWORD dwFktNr : {1, 2}) {
      auto* pFunction = new CRecordingFkt(plant.get());
      pFunction->SetFktNr(dwFktNr);
      functions.AddFkt(dwFktNr, pFunction);
    }
    SetRecordText(doc.m_ScreenRecord.szName, u"Pumps");
    pElement->m_dwVariableMode = 0;
    pElement->m_function.SetProjekt(plant.get());
    pElement->m_function.SetFktNr(1);
    g_runs.clear();
    g_bTokenAllows = TRUE;
  }
  void TearDown() override {
    plant->SetFktQueue(nullptr);
    plant->SetFktListe(nullptr);
    EleVerTest::TearDown();
  }
  // Presses and releases the element, then lets the queue run what the release triggered.
  std::vector<DWORD> Click() {
    g_runs.clear();
    EXPECT_TRUE(pElement->OnLButtonDown(0, inside));
    EXPECT_TRUE(pElement->OnLButtonUp(0, inside));
    for (int i = 0; i < 3; ++i) queue.RunQueue();
    std::vector<DWORD> ids;
    for (const FKT_QUEUE_ENTRY& entry : g_runs) ids.push_back(entry.ID);
    return ids;
  }

  CFktListe functions{plant.get()};
  CFktQueue queue{plant.get()};
};

// The own fields from the release time on: function 7 in the number form.
Bytes OwnFields(bool bFunctionRecord) {
  Bytes bytes = Dword(1) + Dword(1) + Dword(0) + Word(0xFFFE) + Dword(99);
  bytes = bytes + (bFunctionRecord ? Stored([](CArchive& ar) {
                    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, nullptr, nullptr);
                    CProjektFunktion function;
                    function.SetFktNr(7);
                    function.Serialize(ar);
                  })
                                   : Dword(7));
  return bytes + Dword(5) + Dword(4) + Wide(u"Go");
}

}  // namespace

TEST(EleProcessValues, WholeNumbersSaturateAndDeadlinesSurviveTheWrap) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double dValue;
    DWORD dwExpected;
  } values[] = {{-1, 0}, {nan, 0}, {0.5, 0}, {1.9, 1}, {4294967295.0, 0xFFFFFFFF}, {1e20, 0xFFFFFFFF}, {65536, 65536}};
  for (const auto& v : values) EXPECT_EQ(EleToDword(v.dValue), v.dwExpected) << v.dValue;
  const struct {
    DWORD dwNow, dwDeadline;
    BOOL bReached;
  } ticks[] = {{100, 100, TRUE},         {99, 100, FALSE},      {0xFFFFFFF0, 0x10, FALSE},
               {0x10, 0xFFFFFFF0, TRUE}, {0x5, 0xFFFFFFFF, TRUE}, {0xFFFFFFFF, 0x5, FALSE}};
  for (const auto& t : ticks) EXPECT_EQ(EleTickReached(t.dwNow, t.dwDeadline), t.bReached) << t.dwNow << " " << t.dwDeadline;
}

TEST(EleVerRecord, EachGateReadsItsFields) {
  struct Case {
    const char* what;
    WORD wVersion, wSub;
    bool bFunctionRecord;
    Bytes tail;
    BOOL bLeave, bLook;
  } cases[] = {
      {"current", 6500, 9, true, Bytes{1, 1}, TRUE, TRUE},
      {"before 6500/9", 6500, 8, true, Bytes{1}, TRUE, FALSE},
      {"before 6220/8", 6220, 7, true, Bytes{}, FALSE, FALSE},
      {"before 6200/7: the function's number", 6200, 6, false, Bytes{}, FALSE, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes record = Word(c.wVersion) + Word(c.wSub) + DynBaseRecord(c.wVersion) + OwnFields(c.bFunctionRecord) + c.tail;
    CEleVer element;
    LoadRecord(element, record, c.wVersion);
    EXPECT_EQ(element.m_function.GetFktNr(), 7u);
    EXPECT_EQ(element.m_nKeyCode, -2);
    EXPECT_EQ(element.m_strText, CString(u"Go"));
    EXPECT_EQ(element.m_bReleaseOnLeave, c.bLeave);
    EXPECT_EQ(element.m_bPressedLook, c.bLook);
    if (c.wSub == 9) {
      EXPECT_EQ(StoreRecord(element, 6500), record);
      ExpectEveryCutOf<CEleVer>(record, 6500);
    }
  }
}

TEST_F(EleVerTest, AMomentaryPressWritesByPolarityAndTheReleaseWaitsTheMinimumTime) {
  ASSERT_TRUE(pElement->ConnectVariables());
  EXPECT_NE(pElement->m_wFlags & ELEVER_NO_TEXT_INPUT, 0);
  pElement->m_wFlags |= ELEVER_MOMENTARY;
  pElement->m_nShortF = 60;
  for (const auto& [wPolarity, first, second] : {std::tuple<WORD, double, double>{0, 0.0, 1.0}, {ELEVER_PRESS_WRITES_ONE, 1.0, 0.0}}) {
    input.writes.clear();
    pElement->m_wFlags = static_cast<WORD>((pElement->m_wFlags & ~ELEVER_PRESS_WRITES_ONE) | wPolarity);
    const DWORD dwPressed = GetTickCount();
    EXPECT_TRUE(pElement->OnLButtonDown(0, inside));
    EXPECT_TRUE(pElement->m_bPressed);
    EXPECT_TRUE(pElement->OnLButtonDown(0, inside));  // a second press changes nothing
    EXPECT_TRUE(pElement->OnLButtonUp(0, inside));
    EXPECT_FALSE(pElement->m_bPressed);
    ASSERT_EQ(input.Values(), (std::vector<double>{first, second}));
    EXPECT_TRUE(input.writes[0].bWithPoint);
    EXPECT_FALSE(input.writes[1].bWithPoint);
    EXPECT_GE(input.writes[1].dwTick - dwPressed, 60u);
  }
}

TEST_F(EleVerTest, AMomentaryPressNeedsTheRightAndARefusedWriteLeavesItUnpressed) {
  pElement->m_wFlags |= ELEVER_MOMENTARY;
  pElement->m_wPasswordLevel = 2;
  EXPECT_FALSE(pElement->OnLButtonDown(0, inside));
  EXPECT_FALSE(pElement->m_bPressed);
  EXPECT_TRUE(input.writes.empty());
  rights.nLevel = 2;
  input.bAnswer = FALSE;
  EXPECT_FALSE(pElement->OnLButtonDown(0, inside));
  EXPECT_FALSE(pElement->m_bPressed);
  pValve->SetFlag(VARPAR_IN_OUT, FALSE);
  input.bAnswer = TRUE;
  input.writes.clear();
  EXPECT_FALSE(pElement->OnLButtonDown(0, inside));
  EXPECT_TRUE(input.writes.empty());
}

TEST_F(EleVerTest, AToggleWritesTheInverseOnAReleaseOverTheElement) {
  struct Case {
    double dValue;
    CPoint release;
    std::vector<double> writes;
  } cases[] = {{0, inside, {1}}, {0.5, inside, {1}}, {3, inside, {0}}, {-2, inside, {1}}, {0, outside, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dValue);
    input.writes.clear();
    SetValue(*pValve, c.dValue);
    EXPECT_TRUE(pElement->OnLButtonDown(0, inside));
    EXPECT_TRUE(input.writes.empty());  // the press writes nothing
    EXPECT_TRUE(pElement->OnLButtonUp(0, c.release));
    EXPECT_FALSE(pElement->m_bPressed);
    EXPECT_EQ(input.Values(), c.writes);
  }
}

TEST_F(EleVerTest, TheShownPressedLookFollowsModeAndValue) {
  pElement->OnNewValue(pValve);
  EXPECT_FALSE(pElement->IsShownPressed());
  SetValue(*pValve, 1);
  pElement->OnNewValue(pValve);
  EXPECT_TRUE(pElement->IsShownPressed());
  pElement->m_dwOwnState = 1;
  pElement->m_bPressedLook = TRUE;
  pElement->m_wFlags |= ELEVER_MOMENTARY;
  EXPECT_FALSE(pElement->IsShownPressed());  // now the pressed flag
  pElement->m_dwVariableMode = 0;
  pElement->m_bPressed = TRUE;
  EXPECT_TRUE(pElement->IsShownPressed());
}

TEST_F(EleVerTest, LeavingAHeldMomentaryElementReleasesIt) {
  pElement->m_wFlags |= ELEVER_MOMENTARY;
  pElement->m_bReleaseOnLeave = TRUE;
  ASSERT_TRUE(pElement->OnLButtonDown(0, inside));
  pElement->OnMouseMove(0, inside);
  EXPECT_TRUE(pElement->m_bPressed);
  pElement->OnMouseMove(0, outside);
  EXPECT_FALSE(pElement->m_bPressed);
  EXPECT_EQ(input.Values(), (std::vector<double>{0, 1}));
}

TEST_F(EleVerTest, AnElementDeletedDuringTheWaitIsNotTouchedAndADestroyedOneWritesItsRelease) {
  pElement->m_wFlags |= ELEVER_MOMENTARY;
  pElement->m_nShortF = 10000;
  ASSERT_TRUE(pElement->OnLButtonDown(0, inside));
  CEleVer* pGone = pElement;
  SetElePump([&] {
    DeleteOwned();
    return TRUE;
  });
  const DWORD dwStart = GetTickCount();
  EXPECT_FALSE(pGone->OnLButtonUp(0, inside));
  EXPECT_LT(GetTickCount() - dwStart, 5000u);  // it did not wait out the 10 seconds
  SetElePump(nullptr);

  // Destroying a held momentary element in the runtime writes its release value.
  input.writes.clear();
  auto* pHeld = new CEleVer;
  Link(*pHeld, pValve);
  pHeld->m_dwVariableMode = 1;
  pHeld->m_wFlags = ELEVER_MOMENTARY;
  ASSERT_TRUE(pHeld->OnLButtonDown(0, inside));
  delete pHeld;
  EXPECT_EQ(input.Values(), (std::vector<double>{0, 1}));
}

TEST_F(EleVerTest, AFunctionRunWhoseAuthorisationIsRefusedLetsThePointerTrackingGoOn) {
  pElement->m_dwVariableMode = 0;
  pElement->m_dwControlId = 4711;
  pElement->m_wPasswordLevel = 3;
  ASSERT_TRUE(pElement->OnLButtonDown(0, inside));
  EXPECT_TRUE(pElement->m_bPressed);
  EXPECT_TRUE(pElement->OnLButtonUp(0, inside));
  EXPECT_EQ(rights.nAuthorizeCalls, 1);
  EXPECT_FALSE(pElement->m_bAuthorizing);
  EXPECT_FALSE(pElement->m_bPressed);
  // With the run-at-press flag the function runs on the press and no pressed state is kept.
  pElement->m_dwRunAtPress = 1;
  EXPECT_TRUE(pElement->OnLButtonDown(0, inside));
  EXPECT_EQ(rights.nAuthorizeCalls, 2);
  EXPECT_FALSE(pElement->OnLButtonUp(0, inside));
  // Without a function and an element id there is nothing to operate.
  pElement->m_dwControlId = 0;
  EXPECT_FALSE(pElement->CanOperate(1));
  EXPECT_FALSE(pElement->OnLButtonDown(0, inside));
}

TEST_F(EleVerFunctionTest, AClickRunsTheLinkedFunctionWithTheScreensNameUnlessItsTokenRefuses) {
  EXPECT_EQ(Click(), std::vector<DWORD>{1});
  const FKT_QUEUE_ENTRY& entry = g_runs.front();
  EXPECT_EQ(CString(entry.Text), CString(u"Pumps"));
  EXPECT_EQ(entry.HasPosition, 1);
  EXPECT_EQ(entry.Extra1, 0u);
  EXPECT_EQ(entry.Extra2, 0u);
  EXPECT_FALSE(pElement->m_bPressed);

  g_bTokenAllows = FALSE;
  EXPECT_EQ(Click(), std::vector<DWORD>{});
  g_bTokenAllows = TRUE;
  pElement->m_wPasswordLevel = 3;  // a refused authorisation runs nothing either
  EXPECT_EQ(Click(), std::vector<DWORD>{});
}

TEST_F(EleVerFunctionTest, AScreenOpenedBySwitchParametersRunsTheSubstitute) {
  QV_CBildumschaltung params(plant.get());
  params.AddSubstiFkt(1, 2);
  doc.ApplySwitchParams(&params);
  ASSERT_TRUE(pElement->ConnectVariables());
  EXPECT_EQ(pElement->m_function.GetFktNr(), 2u);
  EXPECT_EQ(Click(), std::vector<DWORD>{2});
}

TEST(EleProcessKinds, AreRegisteredWithTheirClassesByTypeNumber) {
  CEleTypeTable table;
  RegisterElementTypes(table);
  const struct {
    DWORD dwType;
    const CRuntimeClass* pClass;
  } kinds[] = {{0, RUNTIME_CLASS(CEleBar)},  {6, RUNTIME_CLASS(CEleBeweg)}, {7, RUNTIME_CLASS(CEleBin)},
               {8, RUNTIME_CLASS(CEleBit)},  {9, RUNTIME_CLASS(CEleVer)},   {10, RUNTIME_CLASS(CEleBut)},
               {11, RUNTIME_CLASS(CEleScha)}, {12, RUNTIME_CLASS(CEleMult)}};
  for (const auto& kind : kinds) {
    EXPECT_EQ(table.GetTypeClass(kind.dwType), kind.pClass) << kind.dwType;
    CObject* pObject = kind.pClass->CreateObject();
    auto* pElement = dynamic_cast<CEleDyn*>(pObject);
    ASSERT_NE(pElement, nullptr);
    EXPECT_EQ(static_cast<DWORD>(pElement->GetElementType()), kind.dwType);
    delete pObject;
  }
}
