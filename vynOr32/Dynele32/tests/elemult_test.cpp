// The multi-binary element and its states: the state's fourteen fields in its record and by
// name, the element's record, the state evaluation, the symbol colours, the text mode and the
// pictures in pixels and sizes, and the operator's momentary and toggle writes.
#include "vynor/Dynele32/EleMult.h"

#include <gtest/gtest.h>

#include "ErrorLogCapture.h"
#include "PictureTesting.h"
#include "ProcessTesting.h"
#include "vynor/Prop/PropEntryBase.h"

using namespace dynele_test;
using namespace screens_test;

namespace {

constexpr COLORREF kGreen = RGB(0, 255, 0);

// A plain link's record at 6500, which the tests put in front of the state's own fields. It is
// serialized once and kept in a static, so later calls return a reference to the same bytes.
const Bytes& StateBase() {
  static const Bytes base = Stored([](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, nullptr, nullptr);
    CDynEleVar().Serialize(ar);
  });
  return base;
}

// The state's own part behind the base record, with a tag version chosen by the caller. Each field
// gets a different value, so two fields read in the wrong order show up in the comparisons.
Bytes StateFields(WORD wTagVersion) {
  Bytes bytes = Word(wTagVersion) + Word(1) + Dword(0x10002) + Wide(u"1010") + Word(0xFFF0) + Word(7);
  bytes = bytes + Dword(0x0000FF) + Dword(0x00FF00) + Dword(11) + Dword(12) + Dword(0x112233) + Dword(0x445566);
  return bytes + Wide(u"Low") + Wide(u"High") + Wide(u"L.BMP") + Wide(u"H.BMP");
}

class EleMultTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    pMode = &Scaled(1, u"Mode");
    pAlarm = &Scaled(2, u"Alarm");
    pElement = MakeElement<CEleMult>(nullptr, CRect(2, 2, 22, 22));
    pElement->GetLinks().Freigeben();  // the states come with each test
  }
  // CopyFrom with a plain link resets the value to 1 and the colours to their defaults, so
  // m_dwValue has to be assigned after it, and tests set colours and texts through the returned
  // reference. The order of the calls gives the state's index, which decides when several states
  // match.
  CDynEleVarMulti& State(CVariableRT* pVariable, DWORD dwValue) {
    auto* pState = new CDynEleVarMulti;
    pState->CopyFrom(CDynEleVar(plant.get(), pVariable));
    pState->m_dwValue = dwValue;
    Link(*pElement, pVariable, pState);
    return *pState;
  }

  CEleMult* pElement = nullptr;
  CVariableRT* pMode = nullptr;
  CVariableRT* pAlarm = nullptr;
  const CPoint inside{5, 5};
};

}  // namespace

TEST(DynEleVarMultiRecord, KeepsItsFourteenFieldsWhateverTheTagSays) {
  for (WORD wTag : {6500, 6000}) {
    const Bytes record = StateBase() + StateFields(wTag);
    CDynEleVarMulti state;
    // The archive context stays at 6500 in both rounds and just the tag inside the record changes,
    // so a reader that gated fields on the tag would fail at 6000.
    LoadRecord(state, record, 6500);
    EXPECT_EQ(state.m_dwValue, 0x10002u);
    EXPECT_EQ(state.m_strBits, CString(u"1010"));
    // The stored word 0xFFF0 is 65520 unsigned; read as a signed 16-bit number it is 65520 - 65536
    // = -16.
    EXPECT_EQ(state.m_nKeyFlags3, -16);
    EXPECT_EQ(state.m_wSymbol, 7);
    EXPECT_EQ(state.m_colorHigh, 0x00FF00u);
    EXPECT_EQ(state.m_dwKeyFlags2, 12u);
    EXPECT_EQ(state.m_bkColorHigh, 0x445566u);
    EXPECT_EQ(state.m_strStateTextHigh, CString(u"High"));
    EXPECT_EQ(state.m_strBitmapHigh, CString(u"H.BMP"));
    // Storing is done for 6500, so the byte comparison is made for the record that carries that
    // tag itself.
    if (wTag == 6500) {
      EXPECT_EQ(StoreRecord(state, 6500), record);
      ExpectEveryCutOf<CDynEleVarMulti>(record, 6500);
    }
  }
}

TEST(DynEleVarMultiRecord, EveryFieldIsAPropertyByNameAndACopyFromAPlainLinkResets) {
  CDynEleVarMulti state;
  state.m_dwValue = 0x42;
  state.m_strStateTextLow = u"Off";
  state.m_wSymbol = 9;
  const char16_t* names[] = {u"Symbol",       u"ColorLow",      u"ColorHigh", u"BkColorLow", u"BkColorHigh",
                             u"BitmapLow",    u"BitmapHigh",    u"StateTextLow", u"StateTextHigh", u"KeyFlags1",
                             u"KeyFlags2",    u"KeyFlags3",     u"Value",     u"Bits"};
  for (const char16_t* pszName : names) EXPECT_NE(state.FindPropByName(pszName), nullptr) << vyn::Utf16ToUtf8(pszName);
  CString text;
  state.FindPropByName(u"Value")->GetText(&state, text);
  // Property text is decimal: 0x42 is 4 * 16 + 2 = 66.
  EXPECT_EQ(text, CString(u"66"));
  state.FindPropByName(u"StateTextLow")->GetText(&state, text);
  EXPECT_EQ(text, CString(u"Off"));
  EXPECT_EQ(state.FindPropByName(u"Symbol")->GetGroup(), 6u);

  // The source is a plain link without state fields, so value, colours and symbol fall back to
  // their defaults. The second copy below has a full state as its source and takes over the texts
  // too.
  state.CopyFrom(CDynEleVar());
  EXPECT_EQ(state.m_dwValue, 1u);
  EXPECT_EQ(state.m_colorHigh, 0x00FF00u);
  EXPECT_EQ(state.m_wSymbol, ELE_NO_SYMBOL);
  EXPECT_EQ(state.m_strStateTextLow, CString(u"Off"));  // texts keep their values
  CDynEleVarMulti copy;
  copy.CopyFrom(state);
  EXPECT_EQ(copy.m_strStateTextLow, CString(u"Off"));
  EXPECT_EQ(copy.m_dwValue, 1u);
}

TEST(EleMultRecord, TheModesFollowTheBaseRecord) {
  // The element's own tag stands before the base record here, and its two mode words follow after
  // it. A switch writes its tag behind the base record instead.
  const Bytes record = Word(6500) + Word(6) + DynBaseRecord(6500) + Word(1) + Word(3);
  CEleMult element;
  LoadRecord(element, record, 6500);
  EXPECT_EQ(element.m_wBlinkMode, 1);
  EXPECT_EQ(element.m_wOperationMode, 3);
  EXPECT_EQ(StoreRecord(element, 6500), record);
  ExpectEveryCutOf<CEleMult>(record, 6500);
}

TEST_F(EleMultTest, TheFirstStateWhoseValueMatchesInTheLow16BitsIsShown) {
  // Three states over two variables. Blue is set just as the low colour of state 0 and green as
  // the high colour of state 1, so the symbol's fill tells which state and which of its two
  // colours was used. 0x10001 has the low word 1, so the alarm matches at 1.
  State(pMode, 1).m_colorLow = kBlue;
  State(pMode, 2).m_colorHigh = kGreen;
  State(pAlarm, 0x10001);
  RecordingSymbol symbol{7};
  // The symbol number must be set and the symbol entered before ConnectVariables, which looks the
  // symbol up.
  pElement->GetState(0)->m_wSymbol = 7;
  Enter(symbol);
  ASSERT_TRUE(pElement->ConnectVariables());
  EXPECT_EQ(pElement->GetSymbolElement(), &symbol);
  SetValue(*pMode, 2);
  pElement->OnNewValue(pMode);
  EXPECT_FALSE(pElement->AreValuesReady());  // the alarm has no value yet
  SetValue(*pAlarm, 0);
  pElement->OnNewValue(pAlarm);
  EXPECT_TRUE(pElement->AreValuesReady());
  struct Case {
    double dMode, dAlarm;
    int nState;
    LONG fill;
  } cases[] = {
      {0x10002, 0, 1, static_cast<LONG>(kGreen)},
      {3, 0, -1, static_cast<LONG>(kBlue)},
      {3, 1, 2, static_cast<LONG>(kGreen)},  // the reset colour of a state
      {1, 1, 0, static_cast<LONG>(kGreen)},
      {-5, 0, -1, static_cast<LONG>(kBlue)},  // negative values count as 0
  };
  // 0x10002 has the low word 2 and matches state 1. With mode 3 and alarm 0 nothing matches: the
  // index is -1 and the low colour of state 0 is shown. With both at 1, states 0 and 2 match and
  // the lower index wins.
  for (const Case& c : cases) {
    SetValue(*pMode, c.dMode);
    SetValue(*pAlarm, c.dAlarm);
    // Just pMode is announced, although between the second and third case the alarm alone changes.
    // The evaluation therefore has to go through the links of all variables, not only those of the
    // one passed in.
    pElement->OnNewValue(pMode);
    EXPECT_EQ(pElement->GetStateIndex(), c.nState) << c.dMode << " " << c.dAlarm;
    EXPECT_EQ(symbol.fill, c.fill) << c.dMode << " " << c.dAlarm;
  }
  // The symbol is a local object and ends before the fixture's document does, so the list is
  // emptied while the symbol still exists.
  doc.m_EleList.RemoveAll();
}

TEST_F(EleMultTest, TextModeDrawsTheStateTextOnItsBackground) {
  CDynEleVarMulti& first = State(pMode, 1);
  first.m_strStateTextLow = u"Idle";
  first.m_strStateTextHigh = u"Run";
  first.m_bkColorLow = kBlue;
  first.m_bkColorHigh = kGreen;
  first.m_colorHigh = kRed;
  pElement->m_wFlags = ELEMULT_TEXT_MODE | ELEMULT_STATE_BACKGROUND;
  ASSERT_TRUE(pElement->ConnectVariables());
  Picture none;
  pElement->Draw(none.dc(), FALSE);
  EXPECT_EQ(none.dc()->GetPixel(20, 4), kWhite);  // no value yet: nothing but markers
  // Value 0 matches no state and gives the low background, value 1 matches and gives the high one.
  // The pixel (20, 4) lies near the top right corner of the rectangle, where the background shows.
  for (const auto& [dValue, background] : {std::pair{0.0, kBlue}, std::pair{1.0, kGreen}}) {
    SetValue(*pMode, dValue);
    pElement->OnNewValue(pMode);
    Picture picture;
    pElement->Draw(picture.dc(), FALSE);
    EXPECT_EQ(picture.dc()->GetPixel(20, 4), background) << dValue;
  }
}

TEST_F(EleMultTest, PictureModeFitsTheRectangleToThePictureAndLogsAMissingOne) {
  PictureFile("LOW.BMP", 40, 30, kBlue);
  PictureFile("HIGH.BMP", 10, 10, kRed);
  CDynEleVarMulti& first = State(pMode, 1);
  // The names differ from the created files in case, so the picture lookup has to ignore case.
  first.m_strBitmapLow = u"low.bmp";
  first.m_strBitmapHigh = u"high.bmp";
  pElement->m_rect = CRect(0, 0, 100, 100);
  pElement->m_wFlags = ELEMULT_PICTURE_MODE;
  ASSERT_TRUE(pElement->ConnectVariables());
  // Without a value the low picture counts: the rectangle shrinks from 100 by 100 to 40 by 30 with
  // its top left corner fixed. Value 1 then brings the high picture's 10 by 10.
  EXPECT_EQ(pElement->m_rect, CRect(0, 0, 40, 30));
  SetValue(*pMode, 1);
  pElement->OnNewValue(pMode);
  EXPECT_EQ(pElement->m_rect, CRect(0, 0, 10, 10));
  Picture picture;
  pElement->Draw(picture.dc(), FALSE);
  EXPECT_EQ(picture.dc()->GetPixel(5, 5), kRed);

  qvtest::ErrorLogCapture log;
  CEleMult missing;
  missing.SetDocument(&doc);
  auto* pState = new CDynEleVarMulti;
  pState->CopyFrom(CDynEleVar(plant.get(), pMode));
  pState->m_strBitmapLow = u"GONE.BMP";
  missing.GetLinks().Add(pState);
  missing.m_wFlags = ELEMULT_PICTURE_MODE;
  missing.m_rect = CRect(5, 5, 50, 50);
  // A picture that cannot be loaded does not make connecting fail. The rectangle collapses to zero
  // size at its top left corner, and the log gets exactly one entry.
  EXPECT_TRUE(missing.ConnectVariables());
  EXPECT_EQ(missing.m_rect, CRect(5, 5, 5, 5));
  EXPECT_EQ(log.Field(4), std::vector<std::string>{"187"});
  EXPECT_EQ(log.Field(49), std::vector<std::string>{"Bitmap-Datei konnte nicht geladen werden"});
  missing.GetLinks().Freigeben();
}

TEST_F(EleMultTest, AMomentaryModeWritesAfterTheMinimumPressTimeAndAToggleByTheLowByte) {
  State(pMode, 1);
  pElement->m_wOperationMode = 2;
  pElement->m_nShortF = 70;
  // Taken before the press, so the measured span can only be longer than the real one and the
  // check does not fail by chance. The unsigned difference also survives a wrap of the tick
  // counter.
  const DWORD dwPressed = GetTickCount();
  EXPECT_TRUE(pElement->OnLButtonDown(0, inside));
  EXPECT_TRUE(pElement->OnLButtonUp(0, inside));
  ASSERT_EQ(input.Values(), (std::vector<double>{1, 0}));
  EXPECT_GE(input.writes[1].dwTick - dwPressed, 70u);

  input.writes.clear();
  pElement->m_wOperationMode = 1;
  pElement->m_nShortF = 0;
  // 256 is 0x100, whose low byte is 0, so it counts as off and the toggle writes 1; at 1 it writes
  // 0. No OnNewValue call is made in between, so the toggle has to use the variable's current
  // value.
  for (const auto& [dValue, dWritten] : {std::pair{256.0, 1.0}, std::pair{1.0, 0.0}}) {
    SetValue(*pMode, dValue);
    EXPECT_TRUE(pElement->OnLButtonDown(0, inside));
    EXPECT_TRUE(pElement->OnLButtonUp(0, inside));
    EXPECT_EQ(input.Values().back(), dWritten) << dValue;
  }
  // Without the right a momentary press writes nothing.
  pElement->m_wOperationMode = 3;
  pElement->m_wPasswordLevel = 4;
  input.writes.clear();
  EXPECT_FALSE(pElement->OnLButtonDown(0, inside));
  EXPECT_TRUE(input.writes.empty());
}
