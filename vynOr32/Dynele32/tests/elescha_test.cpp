// The switch: its record after the base record at every gate, the state from the value, the
// pictures and their sizes, the push button's pulse time, the toggle, the hold look and an
// element deleted while its release waits.
#include "vynor/Dynele32/EleScha.h"

#include <gtest/gtest.h>

#include "PictureTesting.h"
#include "ProcessTesting.h"

using namespace dynele_test;
using namespace screens_test;

namespace {

class EleSchaTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    pPump = &Scaled(1, u"Pump");
    pElement = MakeElement<CEleScha>(pPump, CRect(2, 2, 22, 22));
  }

  CEleScha* pElement = nullptr;
  CVariableRT* pPump = nullptr;
  const CPoint inside{5, 5};
  const CPoint outside{50, 50};
};

// The fields that every tested version contains, ending with the hotkey word 0x70. What depends on
// the version follows them as the case's tail.
Bytes OwnFields() {
  return Dword(1) + Wide(u"ON.BMP") + Wide(u"OFF.BMP") + Dword(9) + Dword(5) + Dword(1) + Word(0x70);
}

}  // namespace

// Each case drops the newest field from the tail: first the animation, then the hold look, then
// the release on leave. A field that is absent must stay at 0 or FALSE. The 6210 case has
// sub-version 3 and still lacks all three, so the main version decides before the sub-version
// does.
TEST(EleSchaRecord, TheBaseRecordComesFirstAndEachGateReadsItsFields) {
  struct Case {
    const char* what;
    WORD wVersion, wSub;
    Bytes tail;
    BOOL bLeave, bHold;
    DWORD dwAnimation;
  } cases[] = {
      {"current", 6500, 3, Bytes{1, 1} + Dword(1), TRUE, TRUE, 1},
      {"before 6500/3", 6500, 2, Bytes{1, 1}, TRUE, TRUE, 0},
      {"before 6500/2", 6500, 1, Bytes{1}, TRUE, FALSE, 0},
      {"before 6220/1", 6210, 3, Bytes{}, FALSE, FALSE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes record = DynBaseRecord(c.wVersion) + Word(c.wVersion) + Word(c.wSub) + OwnFields() + c.tail;
    CEleScha element;
    LoadRecord(element, record, c.wVersion);
    EXPECT_EQ(element.m_strOffPicture, CString(u"OFF.BMP"));
    EXPECT_EQ(element.m_wHotkeyCode, 0x70);
    EXPECT_EQ(element.m_bReleaseOnLeave, c.bLeave);
    EXPECT_EQ(element.m_bHoldLook, c.bHold);
    EXPECT_EQ(element.m_dwAnimation, c.dwAnimation);
    // An element is stored in the newest layout, so only the current record can come back byte for
    // byte.
    if (c.wSub == 3 && c.wVersion == 6500) {
      EXPECT_EQ(StoreRecord(element, 6500), record);
      ExpectEveryCutOf<CEleScha>(record, 6500);
    }
  }
}

TEST_F(EleSchaTest, TheStateFollowsTheValueWithinTheMachineEpsilon) {
  ASSERT_TRUE(pElement->ConnectVariables());
  // Fractions such as 1e-17 need a floating-point type; a whole-number variable could not hold
  // them.
  pPump->SetDataType(QV_TYPE_REAL);
  // The double epsilon is about 2.2e-16: 1e-17 lies below it and counts as off, 1e-10 lies above
  // it and counts as on. -3 is on as well, so the distance from zero matters and not the sign.
  for (const auto& [dValue, nState] : {std::pair{1.0, 1}, {1e-17, 0}, {1e-10, 1}, {0.0, 0}, {-3.0, 1}}) {
    SetValue(*pPump, dValue);
    pElement->OnNewValue(pPump);
    EXPECT_EQ(pElement->GetState(), nState) << dValue;
  }
}

TEST_F(EleSchaTest, PicturesOfDifferentSizesGiveEachStateItsRectangleAndAreDrawn) {
  PictureFile("OFF.BMP", 10, 8, kRed);
  PictureFile("ON.BMP", 16, 12, kBlue);
  pElement->m_strOffPicture = u"off.bmp";
  pElement->m_strOnPicture = u"On.Bmp";
  ASSERT_TRUE(pElement->ConnectVariables());
  ASSERT_NE(pElement->GetImage(0), nullptr);
  ASSERT_NE(pElement->GetImage(1), nullptr);
  EXPECT_TRUE(pElement->GetStateRects().HasStates());
  // The rectangle is one larger than the picture in each direction: 10 by 8 gives 11 by 9, and 16
  // by 12 gives 17 by 13 below. The multi-binary element takes the exact picture size instead.
  EXPECT_EQ(pElement->m_rect, CRect(2, 2, 13, 11));
  SetValue(*pPump, 1);
  pElement->OnNewValue(pPump);
  EXPECT_EQ(pElement->m_rect, CRect(2, 2, 19, 15));
  // (18, 14) is the last point inside the larger rectangle (2, 2, 19, 15), so the union has to
  // cover the bigger state.
  CRect united = pElement->GetStateRects().GetUnion();
  EXPECT_TRUE(united.PtInRect(CPoint(18, 14)));
  Picture picture;
  pElement->Draw(picture.dc(), FALSE);
  EXPECT_EQ(picture.dc()->GetPixel(10, 8), kBlue);
  SetValue(*pPump, 0);
  pElement->OnNewValue(pPump);
  Picture off;
  pElement->Draw(off.dc(), FALSE);
  EXPECT_EQ(off.dc()->GetPixel(5, 5), kRed);
  // This point belongs to the larger on rectangle but lies outside (2, 2, 13, 11), so the off
  // state must leave it unpainted.
  EXPECT_EQ(off.dc()->GetPixel(16, 12), kWhite);
  pElement->PrepareClose();
  EXPECT_EQ(pElement->GetImage(0), nullptr);
}

TEST_F(EleSchaTest, APushButtonWritesItsReleaseValueAfterThePulseTime) {
  pElement->m_wFlags = ELESCHA_PUSH_BUTTON | ELESCHA_PRESS_WRITES_ONE;
  pElement->m_nShortF = 80;
  const DWORD dwPressed = GetTickCount();
  // The press writes 1 at once. The release comes straight after it, so OnLButtonUp has to wait
  // out the rest of the 80 ms before it writes 0; both writes are there when it returns.
  ASSERT_TRUE(pElement->OnLButtonDown(0, inside));
  EXPECT_TRUE(pElement->IsHeld());
  EXPECT_TRUE(pElement->OnLButtonUp(0, inside));
  EXPECT_FALSE(pElement->IsHeld());
  ASSERT_EQ(input.Values(), (std::vector<double>{1, 0}));
  EXPECT_GE(input.writes[1].dwTick - dwPressed, 80u);
  EXPECT_EQ(pElement->m_dwWrittenValue, 0u);
  // Without the right the press writes nothing.
  pElement->m_wPasswordLevel = 1;
  input.writes.clear();
  EXPECT_FALSE(pElement->OnLButtonDown(0, inside));
  EXPECT_FALSE(pElement->IsHeld());
  EXPECT_TRUE(input.writes.empty());
}

TEST_F(EleSchaTest, AToggleWritesTheOppositeOnlyWhenReleasedOnTheElement) {
  // A toggle writes on release, not on press. Letting go outside still returns TRUE, because the
  // press is finished, but it writes nothing.
  SetValue(*pPump, 0);
  ASSERT_TRUE(pElement->OnLButtonDown(0, inside));
  EXPECT_TRUE(pElement->OnLButtonUp(0, outside));
  EXPECT_TRUE(input.writes.empty());
  ASSERT_TRUE(pElement->OnLButtonDown(0, inside));
  EXPECT_TRUE(pElement->OnLButtonUp(0, inside));
  EXPECT_EQ(input.Values(), std::vector<double>{1});
  // With the immediate look the state turns to 0 right after the write, with no further OnNewValue
  // call.
  pElement->m_bImmediateLook = 1;
  SetValue(*pPump, 1);
  pElement->OnNewValue(pPump);
  ASSERT_TRUE(pElement->OnLButtonDown(0, inside));
  EXPECT_TRUE(pElement->OnLButtonUp(0, inside));
  EXPECT_EQ(input.Values(), (std::vector<double>{1, 0}));
  EXPECT_EQ(pElement->GetState(), 0);  // the immediate look shows the written state
}

TEST_F(EleSchaTest, TheHoldLookIgnoresValuesWhileHeldAndADeletedElementIsNotTouched) {
  pElement->m_wFlags = ELESCHA_PUSH_BUTTON;
  pElement->m_bHoldLook = TRUE;
  // The long pulse time guarantees that the release is still waiting when the pump callback runs.
  pElement->m_nShortF = 10000;
  ASSERT_TRUE(pElement->OnLButtonDown(0, inside));
  SetValue(*pPump, 1);
  pElement->OnNewValue(pPump);
  EXPECT_EQ(pElement->GetState(), 0);
  CEleScha* pGone = pElement;
  // The callback runs inside the wait of OnLButtonUp and deletes the element there. After the wait
  // the method must not touch its members again, and it reports this with FALSE.
  SetElePump([&] {
    DeleteOwned();
    return TRUE;
  });
  // Drops the write of the press, so the count below covers what happens from the release on.
  input.writes.clear();
  EXPECT_FALSE(pGone->OnLButtonUp(0, inside));
  // Only the destroyed push button's own release write; the waiting release wrote nothing after.
  EXPECT_EQ(input.writes.size(), 1u);
}
