// The status element: its rows' record with 64-bit and 32-bit status, and the element's record
// at every gate, including the store for projects below 6220.
#include "vynor/Dynele32/EleStatus.h"

#include <gtest/gtest.h>

#include "PictureTesting.h"
#include "ProcessTesting.h"
#include "vynor/App/Taste.h"
#include "vynor/App/Vynor.h"
#include "vynor/vynFunctions/InterlockSwitch.h"

using namespace dynele_test;
using namespace screens_test;

namespace {

// The low half goes first, so kHighStatus becomes Dword(0x21) followed by Dword(0x100), bit 40
// having moved to bit 8 of the upper half.
Bytes Qword(ULONGLONG qwValue) {
  return Dword(static_cast<DWORD>(qwValue)) + Dword(static_cast<DWORD>(qwValue >> 32));
}

// One bit above the 32-bit limit plus 0x21 below it. Cut to 32 bits it leaves 0x21, the value the
// narrow records hold, so a reader that loses the upper half is noticed.
const ULONGLONG kHighStatus = (1ull << 40) | 0x21;

// The row's fields after its tag, stored in that version's context: patterns, colours, flags, texts, no symbol,
// the formula, the further texts and numbers, and the property holder's record.
Bytes RowFields(WORD wVersion, bool bWide, bool bExtras) {
  // The formula's bytes come from storing a default formula, so this layout fixes where the
  // formula stands in the row but not how it is built inside.
  CCombiFormel formula;
  // Status and mask change width together. The narrow mask 0xFFFFFFFF must load as
  // 0x00000000FFFFFFFF, without its top bit spreading into the upper half.
  const Bytes status = bWide ? Qword(kHighStatus) + Qword(~0ull) : Dword(0x21) + Dword(0xFFFFFFFF);
  Bytes bytes = Dword(3) + Dword(0xFF) + status + Dword(0x0000FF) + Dword(0x00FF00) + Bytes{0x09} + Dword(1) +
                Dword(1) + Wide(u"Running") + Wide(u"Pressed") + Bytes{0} + Wide(u"") + Wide(u"") +
                StoreRecord(formula, wVersion);
  if (bExtras) bytes = bytes + Wide(u"a") + Wide(u"b") + Dword(1) + Dword(1) + Dword(0);
  return bytes + Word(wVersion) + Word(1) + Dword(0);
}

// A row without project: its tag holds 6500; its property record the context's version.
Bytes Row6500(WORD wContext = 6500) { return Dword(6500) + Word(7) + RowFields(wContext, true, true); }

}  // namespace

// Both records are loaded in a 6500 context, so it is the row's own tag that decides the width of
// the status and whether the extra fields follow.
TEST(StatusRowRecord, AtSevenTheStatusIsSixtyFourBitsAndBefore6210ThirtyTwo) {
  struct Case {
    const char* what;
    Bytes bytes;
    ULONGLONG qwStatus;
    const char16_t* pszExtra;
  } cases[] = {
      {"6500/7", Row6500(), kHighStatus, u"a"},
      {"6200/5", Dword(6200) + Word(5) + RowFields(6200, false, false), 0x21, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CStatusElemZustand row;
    LoadRecord(row, c.bytes, 6500);
    EXPECT_EQ(row.m_dwValue, 3u);
    EXPECT_EQ(row.m_qwStatus, c.qwStatus);
    EXPECT_EQ(row.m_qwStatusMask, c.qwStatus == kHighStatus ? ~0ull : 0xFFFFFFFFull);
    EXPECT_EQ(row.m_byFlags, 0x09);
    EXPECT_EQ(row.m_strDownText, CString(u"Pressed"));
    EXPECT_EQ(row.m_strExtra1, CString(c.pszExtra));
  }
  CStatusElemZustand row;
  LoadRecord(row, Row6500(), 6500);
  // Storing must reproduce the loaded bytes exactly, which also covers the fields not compared one
  // by one above, such as the two colours and the further numbers.
  EXPECT_EQ(StoreRecord(row, 6500), Row6500());
  ExpectEveryCutOf<CStatusElemZustand>(Row6500(), 6500);
}

namespace {

// The element's fields after its tag, up to the gate of the sub-version at that version.
Bytes StatusFields(WORD wVersion, WORD wSub, DWORD dwEntryVersion) {
  // The version is compared first, and the sub-version counts only when the versions are equal. So
  // 6500/10 passes the 6220/10 and 6203/9 gates through its version alone, while 6200/8 fails
  // 6203/9.
  const auto at = [&](WORD v, WORD s) { return wVersion > v || (wVersion == v && wSub >= s); };
  CProjektFunktion function;
  function.SetFktNr(7);
  CDynEleVar link;
  const Bytes linkBytes = StoreRecord(link, wVersion);
  // An entry of version 2 holds a 64-bit status mask, an older one 32 bits. 0x21 is what remains
  // of the kHighStatus set by FillStatus when the upper half is dropped.
  const Bytes mask = dwEntryVersion >= 2 ? Qword(kHighStatus) : Dword(0x21);
  // In order: display mode, options, the single row with its count, the single snapshot with its
  // count, entry version, value mask, status mask and flags. The row keeps its own tag 6500/7 in
  // an older project too; just its property record takes the project's version.
  Bytes bytes = Word(2) + Word(0x0011) + Word(1) + Row6500(wVersion) + Word(1) + Dword(dwEntryVersion) + Dword(0xF) + mask +
                Dword(3);
  // The non-zero numbers are those FillStatus sets, from the write mode to the hotkey modifiers;
  // the zeros belong to fields it leaves alone. A number changed here has to change there as well.
  if (at(6200, 7))
    bytes = bytes + Dword(1) + Dword(1) + Dword(0) + Word(250) + Dword(1) + Dword(0) + Word(0x70) + Dword(9) +
            Dword(5) + StoreRecord(function, wVersion);
  if (at(6200, 8)) bytes = bytes + Dword(0x123456);
  if (at(6203, 9)) bytes = bytes + Word(3) + Word(4);
  if (at(6220, 10)) bytes = bytes + Bytes{1};
  if (at(6500, 11)) bytes = bytes + Bytes{1} + Wide(u"Line");
  if (at(6500, 12)) bytes = bytes + Word(5);
  // Six default links at this gate and two more at the next. Their bytes were stored in the same
  // version as the surrounding record, because a link's layout may depend on it.
  if (at(6500, 13)) bytes = bytes + Word(6) + Word(7) + linkBytes + linkBytes + linkBytes + linkBytes + linkBytes + linkBytes;
  if (at(6500, 14)) bytes = bytes + Bytes{1} + linkBytes + linkBytes;
  return bytes;
}

// A status element with the fields StatusFields lays out.
void FillStatus(CEle_Status& element) {
  element.m_wDisplayMode = 2;
  element.m_wOptions = 0x0011;
  CStatusElemZustand row;
  // Emptied first so that the element ends up with exactly one row, as StatusFields writes it.
  element.GetRows().SetSize(0);
  // The row is loaded from the same bytes that StatusFields embeds, so the two cannot drift apart
  // when a row field is added.
  LoadRecord(row, Row6500(), 6500);
  element.GetRows().Add(row);
  element.GetSnapshots().SetSize(1);
  // Taken after SetSize, since resizing the array can move its entries and leave an earlier
  // reference dangling.
  CVarWert& entry = element.GetSnapshots().ElementAt(0);
  entry.m_dwValueMask = 0xF, entry.m_qwStatusMask = kHighStatus, entry.m_dwFlags = 3;
  element.m_dwWriteMode = 1, element.m_bImmediateLook = TRUE, element.m_nShortF = 250, element.m_bHeldLook = TRUE;
  element.m_wHotkeyCode = 0x70, element.m_dwReserved = 9, element.m_dwHotkeyModifiers = 5;
  element.m_function.SetFktNr(7);
  element.m_ownBackColor = 0x123456, element.m_wTopologyLink = 3, element.m_wTopologyWord2 = 4;
  element.m_bReleaseOnLeave = TRUE, element.m_bSubstituteTopologyName = TRUE, element.m_strTopologyName = u"Line";
  element.m_wFurther[0] = 5, element.m_wFurther[1] = 6, element.m_wFurther[2] = 7, element.m_bFurther = TRUE;
}

}  // namespace

// Walks down the gates one at a time. A field behind a closed gate must keep its default and must
// not swallow bytes of what follows, so both sides of each gate are checked.
TEST(EleStatusRecord, TheBaseRecordComesFirstAndEachGateReadsItsFields) {
  struct Case {
    WORD wVersion, wSub;
  } cases[] = {{6500, 14}, {6500, 13}, {6500, 12}, {6500, 11}, {6500, 10}, {6220, 10},
               {6203, 9},  {6200, 8},  {6200, 7},  {6200, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wVersion << "/" << c.wSub);
    CEle_Status element;
    element.m_wFlags = 0;
    LoadRecord(element, DynBaseRecord(c.wVersion) + Word(c.wVersion) + Word(c.wSub) + StatusFields(c.wVersion, c.wSub, 2),
               c.wVersion);
    // The same ordering rule as in StatusFields, here choosing between loaded value and default.
    // For 6203/9 the topology link is 3, but the release flag of 6220/10 stays FALSE.
    const auto at = [&](WORD v, WORD s) { return c.wVersion > v || (c.wVersion == v && c.wSub >= s); };
    ASSERT_EQ(element.GetRows().GetSize(), 1);
    EXPECT_EQ(element.GetRows().ElementAt(0).m_strTextOrBitmap, CString(u"Running"));
    EXPECT_EQ(element.GetSnapshots().ElementAt(0).m_qwStatusMask, kHighStatus);
    EXPECT_EQ(element.m_dwWriteMode, at(6200, 7) ? 1u : 0u);
    EXPECT_EQ(element.m_function.GetFktNr(), at(6200, 7) ? 7u : 0u);
    EXPECT_EQ(element.m_ownBackColor, at(6200, 8) ? 0x123456u : 0u);
    // Before 6200/8 the own background option stays only in text and character mode (2 here).
    EXPECT_EQ(element.m_wOptions, 0x0011);
    EXPECT_EQ(element.m_wTopologyLink, at(6203, 9) ? 3 : 0);
    EXPECT_EQ(element.m_bReleaseOnLeave, at(6220, 10) ? TRUE : FALSE);
    // Before 6220/10 an element executing its function is locked and loses extra flag B.
    EXPECT_EQ(element.m_nLockWord, !at(6220, 10) && !at(6200, 7) ? 1 : 0);
    EXPECT_EQ(element.m_byExtraB, at(6220, 10) ? 1 : 0);
    EXPECT_EQ(element.m_strTopologyName, CString(at(6500, 11) ? u"Line" : u""));
    // The array fills in two steps: its first number at sub-version 12, the other two at 13.
    // 6500/12 therefore gives 5 here and 0 for the last one.
    EXPECT_EQ(element.m_wFurther[0], at(6500, 12) ? 5 : 0);
    EXPECT_EQ(element.m_wFurther[2], at(6500, 13) ? 7 : 0);
    EXPECT_EQ(element.m_bFurther, at(6500, 14) ? TRUE : FALSE);
  }
}

// Two limits apply independently: the entry becomes 64-bit from 6210 on, while the old input bits
// are written below 6220. 6210 is the case between them, with wide entries and old bits.
TEST(EleStatusRecord, StoringForAnOlderProjectWritesItsLayoutAndBelow6220TheOldInputBits) {
  struct Case {
    WORD wVersion;
    DWORD dwEntryVersion;
    bool bOldBits;
  } cases[] = {{6500, 2, false}, {6220, 2, false}, {6210, 2, true}, {6203, 1, true}, {6200, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wVersion);
    CEle_Status element;
    FillStatus(element);
    element.m_wFlags = 0x0001, element.m_nLockWord = 1, element.m_byCommandMode = 0x0F;
    // The expected base record is built from the translated input state. Below 6220 flags 0x0001
    // become 0x0901, the lock word 1 becomes 0 and command mode 0x0F becomes 0x08. m_nShortF is a
    // field of the base too, so it needs the 250 from FillStatus.
    const Bytes base = DynBaseRecord(c.wVersion, [&](CEleDyn& e) {
      e.m_wFlags = c.bOldBits ? 0x0901 : 0x0001;
      e.m_nLockWord = c.bOldBits ? 0 : 1;
      e.m_byCommandMode = c.bOldBits ? 0x08 : 0x0F;
      e.m_nShortF = 250;
    });
    // The tag pairs the project's version with the current sub-version, even for an old project.
    // Which fields follow is then settled by the version: for 6200 the gates from 6203 upwards
    // stay closed whatever the sub-version is.
    const Bytes expected = base + Word(c.wVersion) + Word(ELE_STATUS_SUBVERSION) +
                           StatusFields(c.wVersion, ELE_STATUS_SUBVERSION, c.dwEntryVersion);
    EXPECT_EQ(StoreRecord(element, c.wVersion), expected);
    // The translation may touch the written bytes but not the element, which has to go on working
    // with its present state after a save.
    EXPECT_EQ(element.m_wFlags, 0x0001);
    EXPECT_EQ(element.m_nLockWord, 1);
    EXPECT_EQ(element.m_byCommandMode, 0x0F);
    if (c.wVersion == 6500) ExpectEveryCutOf<CEle_Status>(expected, 6500);
  }
}

namespace {

// A mask of 0 puts no condition on its part of the match, so Row(1, 0x1, 0, 0, ...) looks at value
// bit 0 and accepts any status.
CStatusElemZustand Row(DWORD dwValue, DWORD dwValueMask, ULONGLONG qwStatus, ULONGLONG qwStatusMask, const char16_t* pszText,
                       COLORREF color = 0) {
  CStatusElemZustand row;
  row.m_dwValue = dwValue, row.m_dwValueMask = dwValueMask;
  row.m_qwStatus = qwStatus, row.m_qwStatusMask = qwStatusMask;
  row.m_strTextOrBitmap = pszText;
  row.m_color = color;
  return row;
}

}  // namespace

TEST(EleStatusRows, TheFirstRowMatchingValueStatusAndAdditiveMasksWinsElseRowZero) {
  CEle_Status element;
  // With all masks 0 this row would match everything. It must therefore be the fallback and not
  // take part in the search, or no later row could win.
  element.GetRows().Add(Row(0, 0, 0, 0, u"default"));
  element.GetRows().Add(Row(1, 0x1, 0, 0, u"on"));
  element.GetRows().Add(Row(0, 0, 1ull << 40, 1ull << 40, u"high status"));
  CStatusElemZustand additive = Row(0, 0, 0, 0, u"option");
  // The masked additive is 0xFF & 0x01 = 1, so the row matches an additive state of 0xFF and not
  // one of 0.
  additive.m_dwAdditive = 0xFF, additive.m_dwAdditiveMask = 0x01;
  element.GetRows().Add(additive);
  element.GetSnapshots().SetSize(1);
  CVarWert& s = element.GetSnapshots().ElementAt(0);
  // The limits are chosen so that a plain conversion shows up. -1 as an unsigned number would have
  // bit 0 set and pick row 1, and 1e12 cut to 32 bits has bit 0 clear and would pick row 0. Status
  // bit 8 is where bit 40 would land if the upper half were read as the lower.
  struct Case {
    double dValue;
    ULONGLONG qwStatus;
    BYTE byAdditive;
    int nRow;
  } cases[] = {
      {0, 0, 0, 0},        {1, 0, 0, 1},   {3, 0, 0, 1},         {2, 0, 0, 0},
      {2, 1ull << 40, 0, 2}, {2, 1ull << 8, 0, 0}, {2, 0, 0xFF, 3}, {-1, 0, 0, 0},  // negative: 0
      {1e12, 0, 0, 1},     // too large: the maximum, whose low bit is set
  };
  for (const Case& c : cases) {
    s.m_dValue = c.dValue;
    s.m_qwStatus = c.qwStatus;
    element.SetSnapshotState(0, c.byAdditive, true);
    EXPECT_EQ(element.FindRow(), c.nRow) << c.dValue << " " << c.qwStatus;
  }
}

// Value 7 has bits 0 to 2 set, so rows 1 to 3 all match. Without the option the first match
// supplies text, colour and background by itself.
TEST(EleStatusRows, TextModeAppendsTheFurtherMatchingRowsWithTheFirstOnesColour) {
  CEle_Status element;
  element.m_wDisplayMode = 2;
  element.GetRows().Add(Row(0, 0, 0, 0, u"none"));
  element.GetRows().Add(Row(1, 0x1, 0, 0, u"run", 0x10));
  element.GetRows().Add(Row(2, 0x2, 0, 0, u" fault", 0x20));
  element.GetRows().Add(Row(4, 0x4, 0, 0, u" alarm", 0x30));
  element.GetRows().ElementAt(1).m_bkColor = 0x55;
  element.GetSnapshots().SetSize(1);
  element.GetSnapshots().ElementAt(0).m_dValue = 7;
  element.SetSnapshotState(0, 0, true);
  CRect update;
  element.EvaluateStates(update);
  EXPECT_EQ(element.GetCurrentText(), CString(u"run"));
  EXPECT_EQ(element.GetCurrentColor(), 0x10u);
  EXPECT_EQ(element.GetCurrentBackColor(), 0x55u);
  element.m_wOptions = ELESTATUS_APPEND_TEXTS;
  element.EvaluateStates(update);
  EXPECT_EQ(element.GetCurrentText(), CString(u"run fault alarm"));
  // The colour is that of the first appended row, 0x20, and neither the winner's 0x10 nor the last
  // row's 0x30.
  EXPECT_EQ(element.GetCurrentColor(), 0x20u);
  // No row matches 0, so row 0 shows and there is nothing to append, although the option is still
  // set.
  element.GetSnapshots().ElementAt(0).m_dValue = 0;
  element.EvaluateStates(update);
  EXPECT_EQ(element.GetCurrentText(), CString(u"none"));
}

namespace {

class EleStatusTest : public ProcessTest {};

}  // namespace

TEST_F(EleStatusTest, TextModeFollowsTheVariableWithEachRowsBackground) {
  CVariableRT& bit = Scaled(1, u"Bit");
  CEle_Status* pElement = MakeElement<CEle_Status>(&bit, CRect(0, 0, 40, 16));
  pElement->m_wDisplayMode = 2;
  pElement->m_wOptions = ELESTATUS_OWN_BACKGROUND;
  // Each row's text colour is the other row's background, so text pixels always stand out and a
  // background left from the previous state is recognised.
  pElement->GetRows().Add(Row(0, 0, 0, 0, u"Off", kBlue));
  pElement->GetRows().ElementAt(0).m_bkColor = kRed;
  pElement->GetRows().Add(Row(1, 0x1, 0, 0, u"On", kRed));
  pElement->GetRows().ElementAt(1).m_bkColor = kBlue;
  pElement->GetSnapshots().SetSize(1);
  // A value change counts only in the bits of this mask, so bit 0 has to be in it for the switch
  // between 0 and 1 to be seen.
  pElement->GetSnapshots().ElementAt(0).m_dwValueMask = 0x1;
  ASSERT_TRUE(pElement->ConnectVariables());
  // The return to 0 shows that the background follows the value both ways and is not merely set
  // once.
  for (const auto& [dValue, back] : {std::pair{0.0, kRed}, std::pair{1.0, kBlue}, std::pair{0.0, kRed}}) {
    SetValue(bit, dValue);
    pElement->OnNewValue(&bit);
    // A fresh picture for each value, so that pixels of the previous drawing cannot be counted.
    Picture picture(40, 16);
    pElement->Draw(picture.dc(), FALSE);
    EXPECT_EQ(picture.dc()->GetPixel(1, 1), back) << dValue;
    // Counts whatever differs from the background, including smoothed edges, and asks for more
    // than five pixels, so the check does not depend on the exact shape of the font.
    int nText = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 40; ++x) nText += picture.dc()->GetPixel(x, y) != back;
    EXPECT_GT(nText, 5) << dValue;
  }
}

namespace {

// A variable value with a status, as the driver sink delivers it.
void SetValueStatus(CVariableRT& variable, double dValue, ULONGLONG qwStatus) {
  W value(1);
  value.SetWert(dValue, false, 0);
  value.SetStatus(qwStatus);
  value.SetTimeSek(1000);
  // A failed ASSERT leaves this helper only; the calling test carries on.
  ASSERT_TRUE(variable.SetValueW(&value));
}

// A status element whose blink phase the test sets.
class PhasedStatus : public CEle_Status {
 public:
  // The phase is read when the element asks for it. After changing bBlinkOn a test has to call
  // OnBlinkPhase for the element to take it over.
  BOOL IsBlinkOn() override { return bBlinkOn; }
  BOOL bBlinkOn = TRUE;
};

// A status element of "Bit" in text mode with rows "Off" (row 0) and "On" (value bit 0).
class StatusElementTest : public EleStatusTest {
 protected:
  // Leaves the element unconnected, so that a test can still change mode, rows or function before
  // it calls ConnectVariables itself.
  void SetUp() override {
    EleStatusTest::SetUp();
    pBit = &Scaled(1, u"Bit");
    pElement = MakeElement<PhasedStatus>(pBit, CRect(0, 0, 40, 16));
    pElement->m_wDisplayMode = ELESTATUS_MODE_TEXT;
    pElement->GetRows().Add(Row(0, 0, 0, 0, u"Off", kBlue));
    pElement->GetRows().Add(Row(1, 0x1, 0, 0, u"On", kRed));
    pElement->GetSnapshots().SetSize(1);
    pElement->GetSnapshots().ElementAt(0).m_dwValueMask = 0x1;
  }
  // The variable must hold the new value before OnNewValue is called, because the element is
  // handed the variable and not the value.
  void Show(double dValue) {
    SetValue(*pBit, dValue);
    pElement->OnNewValue(pBit);
  }

  CVariableRT* pBit = nullptr;
  PhasedStatus* pElement = nullptr;
  const CPoint inside{5, 5};
  const CPoint outside{80, 80};
};

}  // namespace

TEST_F(StatusElementTest, ASnapshotChangesOnlyUnderItsMasksAndWithoutAValueNothingIsEvaluated) {
  ASSERT_TRUE(pElement->ConnectVariables());
  CVarWert& snapshot = pElement->GetSnapshots().ElementAt(0);
  snapshot.m_qwStatusMask = 1ull << 40;
  EXPECT_FALSE(pElement->CheckChange(pBit));  // no value yet, and none before
  // The cases build on one another: each is compared with the snapshot the previous one left, so
  // their order matters. 2.2 and 2.7 both count as 2, 3.0 flips bit 0, and under the full mask
  // even 3.0 to 3.5 is a change.
  struct Case {
    DWORD dwValueMask;
    double dValue;
    ULONGLONG qwStatus;
    BOOL bChanged;
  } cases[] = {
      {0x1, 2.2, 0, TRUE},           // the first value
      {0x1, 2.7, 0, FALSE},          // 2 under the mask either way
      {0x1, 3.0, 0, TRUE},           // bit 0 changed
      {0xFFFFFFFF, 3.5, 0, TRUE},    // the full mask compares the value itself
      {0x1, 3.5, 1ull << 8, FALSE},  // a status bit outside the mask
      {0x1, 3.5, 1ull << 40, TRUE},  // one in the upper half of the mask
  };
  for (const Case& c : cases) {
    snapshot.m_dwValueMask = c.dwValueMask;
    SetValueStatus(*pBit, c.dValue, c.qwStatus);
    EXPECT_EQ(pElement->CheckChange(pBit), c.bChanged) << c.dValue << " " << c.qwStatus;
  }
  // A function-less element that writes counts every value of its first variable as a change.
  pElement->m_dwWriteMode = 1;
  EXPECT_TRUE(pElement->CheckChange(pBit));
  // Switched back, since otherwise the second CheckChange below would report a change again.
  pElement->m_dwWriteMode = 0;

  // A variable that loses its value reports the change once and keeps the element's look.
  Show(1);
  ASSERT_EQ(pElement->GetCurrentText(), CString(u"On"));
  W none(1);
  // Unlike SetValueStatus this sets neither status nor time, which leaves the variable without a
  // value.
  none.SetWert(0.0, false, 0);
  ASSERT_TRUE(pBit->SetValueW(&none));
  EXPECT_TRUE(pElement->CheckChange(pBit));
  EXPECT_FALSE(pElement->CheckChange(pBit));
  // The row's text is altered so that an evaluation would become visible: if the row were looked
  // up again, the element would show "Changed".
  pElement->GetRows().ElementAt(1).m_strTextOrBitmap = u"Changed";
  CRect update;
  pElement->EvaluateStates(update);
  EXPECT_EQ(pElement->GetCurrentText(), CString(u"On"));
}

TEST_F(StatusElementTest, AnElementHiddenByBlinkingDrawsOnlyItsBackColour) {
  pElement->m_wOptions = ELESTATUS_OWN_BACKGROUND;
  // The row's background is white like the empty picture, so in the visible phase only the text
  // differs, while blue can come only from the element's own back colour.
  pElement->GetRows().ElementAt(1).m_bkColor = kWhite;
  pElement->m_backColor = kBlue;
  ASSERT_TRUE(pElement->ConnectVariables());
  Show(1);
  pBit->SetBlinking(TRUE);
  struct Case {
    BOOL bBlinkOn;
    WORD wOptions;
    BOOL bAlone;
    COLORREF back;  // white: nothing filled
    bool bText;
  } cases[] = {
      {TRUE, 0, FALSE, kWhite, true},
      {FALSE, 0, FALSE, kBlue, false},
      {FALSE, ELESTATUS_HIDDEN_NO_BACK, FALSE, kWhite, false},  // 0x0080: no back colour
  };
  for (const Case& c : cases) {
    pElement->bBlinkOn = c.bBlinkOn;
    pElement->m_wOptions = static_cast<WORD>(ELESTATUS_OWN_BACKGROUND | c.wOptions);
    pElement->OnBlinkPhase();
    EXPECT_EQ(pElement->IsHidden(), !c.bBlinkOn);
    Picture picture(40, 16);
    pElement->Draw(picture.dc(), c.bAlone);
    // When hidden, the whole picture must have one colour: blue where the back colour is filled,
    // white where option 0x0080 suppresses it.
    int nOther = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 40; ++x) nOther += picture.dc()->GetPixel(x, y) != c.back;
    EXPECT_EQ(nOther > 5, c.bText) << c.bBlinkOn << " " << c.wOptions;
  }
  // Once the variable stops blinking the element shows again.
  pBit->SetBlinking(FALSE);
  // bBlinkOn is still FALSE from the last case, so the element reappears because the variable no
  // longer blinks and not because the phase changed.
  pElement->OnBlink();
  EXPECT_FALSE(pElement->IsHidden());
}

// With value 1, rows 1 to 3 match and row 4 does not. Row 2 has no character and adds no entry,
// which leaves the two blocks, in row order.
TEST_F(StatusElementTest, CharacterModeDrawsEveryFurtherMatchingRowsCharacterInItsColour) {
  pElement->m_wDisplayMode = ELESTATUS_MODE_CHARACTERS;
  pElement->m_wOptions = ELESTATUS_SEVERAL_ENTRIES | ELESTATUS_OWN_ENTRY_COLORS;
  pElement->GetRows().SetSize(0);
  pElement->GetRows().Add(Row(0, 0, 0, 0, u"", kBlue));
  pElement->GetRows().Add(Row(1, 0x1, 0, 0, u"\x2588", kRed));   // full block, red
  pElement->GetRows().Add(Row(1, 0x1, 0, 0, u""));                // matches, no character
  pElement->GetRows().Add(Row(1, 0x1, 0, 0, u"\x2584", kBlue));  // lower half block, blue
  pElement->GetRows().Add(Row(2, 0x2, 0, 0, u"X", kBlue));       // does not match
  ASSERT_TRUE(pElement->ConnectVariables());
  Show(1);
  const std::vector<CStatusEntry>& entries = pElement->GetEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].ch, u'\x2588');
  EXPECT_EQ(entries[1].ch, u'\x2584');
  Picture picture(40, 16);
  // Entries are drawn in their order, later ones on top. Reversed, the full red block would cover
  // the blue half and no blue would be left.
  pElement->Draw(picture.dc(), FALSE);
  int nRed = 0, nBlue = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 40; ++x) {
      nRed += picture.dc()->GetPixel(x, y) == kRed;
      nBlue += picture.dc()->GetPixel(x, y) == kBlue;
    }
  // The blue lower half lies over the red block: both colours show.
  EXPECT_GT(nRed, 5);
  EXPECT_GT(nBlue, 5);
  // Without option 0x0002 only the winning row's character is shown.
  pElement->m_wOptions = 0;
  // The detour over 0 is needed: the value is already 1, and repeating it is no change under mask
  // 0x1, so the entries would not be rebuilt with the new options.
  Show(0);
  Show(1);
  EXPECT_EQ(pElement->GetEntries().size(), 1u);
}

TEST_F(StatusElementTest, TheButtonLookIsSunkenWhileHeldAndRaisedOtherwise) {
  pElement->m_wFlags = ELESTATUS_BUTTON_LOOK;
  pElement->m_wOptions = ELESTATUS_OWN_BACKGROUND;
  pElement->GetRows().ElementAt(0).m_bkColor = kBlue;
  // A function number is needed for the press to hold the element; with number 0 it would be
  // ignored and the sunken look never appear.
  pElement->m_function.SetFktNr(9);
  ASSERT_TRUE(pElement->ConnectVariables());
  Show(0);
  // Yields two pixels: (2,2), which lies in the raised border but inside the sunken one, and the
  // corner (0,0), which belongs to both borders and differs in colour.
  const auto drawn = [&] {
    Picture picture(40, 16);
    pElement->Draw(picture.dc(), FALSE);
    return std::pair{picture.dc()->GetPixel(2, 2), picture.dc()->GetPixel(0, 0)};
  };
  const auto raised = drawn();
  EXPECT_NE(raised.first, kBlue);  // inside the three-pixel border
  EXPECT_TRUE(pElement->OnLButtonDown(0, inside));
  ASSERT_TRUE(pElement->IsHeld());
  const auto sunken = drawn();
  EXPECT_TRUE(pElement->IsPressedLook());
  EXPECT_EQ(sunken.first, kBlue);  // the sunken border is one pixel wide
  EXPECT_NE(sunken.second, raised.second);
}

// The press writes 1 at once. The release then waits until 300 ms have gone by since the press and
// writes 0, pumping messages meanwhile.
TEST_F(StatusElementTest, APushButtonWritesOnPressAndItsReleaseValueAfterThePulseTime) {
  pElement->m_dwWriteMode = 1;
  pElement->m_wFlags = ELESTATUS_PUSH_BUTTON | ELESTATUS_PRESS_WRITES_ONE;
  pElement->m_nShortF = 300;
  ASSERT_TRUE(pElement->ConnectVariables());
  Show(0);
  int nPumped = 0;
  SetElePump([&] {
    ++nPumped;
    return TRUE;
  });
  // Read before the press, so the measured span can only come out longer than the real one and a
  // correct wait cannot fail the check. The unsigned difference also survives a wrap of the tick
  // counter.
  const DWORD dwPress = GetTickCount();
  EXPECT_TRUE(pElement->OnLButtonDown(0, inside));
  EXPECT_TRUE(pElement->OnLButtonUp(0, inside));
  ASSERT_EQ(input.Values(), (std::vector<double>{1, 0}));
  EXPECT_TRUE(input.writes[0].bWithPoint);
  EXPECT_FALSE(input.writes[1].bWithPoint);
  EXPECT_GE(input.writes[1].dwTick - dwPress, 300u);
  EXPECT_GT(nPumped, 0);  // the screen kept processing messages
  EXPECT_FALSE(pElement->IsHeld());

  // Deleted while it waits: the release is abandoned without writing.
  input.writes.clear();
  // A pulse far longer than the five-second limit below, so that giving up early can be told from
  // waiting to the end.
  pElement->m_nShortF = 10000;
  ASSERT_TRUE(pElement->OnLButtonDown(0, inside));
  CEle_Status* pGone = pElement;
  // The pump deletes the element while its own OnLButtonUp is still running. On return that method
  // must notice this, touch no member and answer FALSE. Neither pointer may be used afterwards.
  SetElePump([&] {
    DeleteOwned();
    return TRUE;
  });
  const DWORD dwStart = GetTickCount();
  EXPECT_FALSE(pGone->OnLButtonUp(0, inside));
  EXPECT_LT(GetTickCount() - dwStart, 5000u);
  EXPECT_EQ(input.Values(), std::vector<double>{1});
}

// The new value depends on the whole old one being zero or not: 2 toggles to 0 although its bit 0
// is clear.
TEST_F(StatusElementTest, AToggleWritesTheInverseOverTheElementAndNothingWhenRefused) {
  pElement->m_dwWriteMode = 1;
  ASSERT_TRUE(pElement->ConnectVariables());
  struct Case {
    double dValue;
    CPoint release;
    BYTE byInterlock;
    BOOL bAnswer;
    std::vector<double> writes;
  } cases[] = {
      {0, inside, 1, TRUE, {1}},
      {2, inside, 1, TRUE, {0}},
      {0, outside, 1, TRUE, {}},   // released outside: only a repaint
      {0, inside, 0, FALSE, {}},   // the interlock switch is off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dValue);
    input.writes.clear();
    Show(c.dValue);
    GetInterlockSwitch() = c.byInterlock;
    EXPECT_EQ(pElement->OnLButtonDown(0, inside), c.bAnswer);
    EXPECT_EQ(pElement->OnLButtonUp(0, c.release), c.bAnswer);
    // The switch is shared by the whole process, so it is turned on again before the next case and
    // for later tests.
    GetInterlockSwitch() = 1;
    EXPECT_EQ(input.Values(), c.writes);
    if (!c.bAnswer) pElement->OnLButtonUp(0, c.release);
    EXPECT_FALSE(pElement->IsHeld());
  }
}

TEST_F(StatusElementTest, InFunctionModeTheAuthorisedReleaseOverTheElementRunsTheFunction) {
  pElement->m_function.SetFktNr(9);
  pElement->m_dwControlId = 4711;
  ASSERT_TRUE(pElement->ConnectVariables());
  Show(0);
  // By default the release asks for authorisation, and only over the element. With bOnPress the
  // press has already asked, so the release adds no second call and its position no longer
  // matters.
  struct Case {
    BOOL bOnPress;
    CPoint release;
    int nAuthorized;
  } cases[] = {{FALSE, inside, 1}, {FALSE, outside, 0}, {TRUE, outside, 1}};
  for (const Case& c : cases) {
    rights.nAuthorizeCalls = 0;
    pElement->m_bFunctionOnPress = c.bOnPress;
    EXPECT_TRUE(pElement->OnLButtonDown(0, inside));
    EXPECT_EQ(rights.nAuthorizeCalls, c.bOnPress ? 1 : 0);
    pElement->OnLButtonUp(0, c.release);
    EXPECT_EQ(rights.nAuthorizeCalls, c.nAuthorized) << c.bOnPress;
    EXPECT_FALSE(pElement->IsHeld());
  }
  // Without function number the press is ignored and nothing is held.
  pElement->m_function.SetFktNr(0);
  EXPECT_TRUE(pElement->OnLButtonDown(0, inside));
  EXPECT_FALSE(pElement->IsHeld());
  EXPECT_FALSE(pElement->CanOperate(4));
}

TEST_F(StatusElementTest, TheLinkedSymbolTakesTheStateColourAndHidesWhileBlinkingWithOption0080) {
  pElement->m_wDisplayMode = ELESTATUS_MODE_SYMBOL;
  pElement->m_wSymbolId = 7;
  RecordingSymbol symbol(7);
  // The symbol must be in the document before ConnectVariables, which finds it by the id 7 in
  // m_wSymbolId.
  Enter(symbol);
  ASSERT_TRUE(pElement->ConnectVariables());
  EXPECT_EQ(pElement->GetLinkedSymbol(), &symbol);
  EXPECT_TRUE(symbol.bDirty);
  Show(1);
  EXPECT_EQ(symbol.fill, static_cast<LONG>(kRed));
  EXPECT_EQ(symbol.line, static_cast<LONG>(kRed));
  EXPECT_TRUE(symbol.bShown);
  // Row colours of its own: the symbol's colours come back.
  pElement->GetRows().ElementAt(0).m_byFlags = STATUSZ_SYMBOL_COLOR;
  Show(0);
  // -1 stands for no imposed colour, so the red of the previous state must not remain on the
  // symbol.
  EXPECT_EQ(symbol.fill, -1);
  pElement->m_wOptions = ELESTATUS_HIDDEN_NO_BACK;
  pBit->SetBlinking(TRUE);
  pElement->bBlinkOn = FALSE;
  pElement->OnBlinkPhase();
  EXPECT_FALSE(symbol.m_bVisible);
  // The symbol is a local object, so the document's list has to let go of it before it is
  // destroyed.
  doc.m_EleList.RemoveAll();
}

TEST_F(StatusElementTest, TheHotKeyIsRegisteredWithItsThreeModifierBits) {
  class Registry : public CTastenListe {
   public:
    POSITION AddElementHotkey(UINT nCode, DWORD dwModifiers, CEleObj*) override {
      added.push_back({static_cast<WORD>(nCode), dwModifiers});
      // Any non-null position will do as a token for a successful registration; nothing here
      // follows the pointer.
      return reinterpret_cast<POSITION>(&added);
    }
    BOOL Remove(POSITION) override { return TRUE; }
    std::vector<std::pair<WORD, DWORD>> added;
  } registry;
  // Installed before ConnectVariables, because the element registers its key while connecting.
  CVynor::SetHotkeyList(&registry);
  pElement->m_wHotkeyCode = 0x70;
  pElement->m_dwHotkeyModifiers = 0xFF;
  EXPECT_TRUE(pElement->ConnectVariables());
  // The element goes while the registry still exists, so that giving back its key cannot reach a
  // list that is gone.
  DeleteOwned();
  CVynor::SetHotkeyList(nullptr);
  // Of the modifiers 0xFF the lowest three bits arrive, 0xFF & 0x7 = 0x7, and the key is
  // registered exactly once.
  EXPECT_EQ(registry.added, (std::vector<std::pair<WORD, DWORD>>{{0x70, 0x7}}));
}

// The rectangle follows a loaded picture: on.bmp shrinks it from 40x16 to 12x9. The .wmf name
// loads nothing, so the first state leaves the rectangle as it was.
TEST_F(StatusElementTest, PictureModeLoadsTheRowsPictureAndTakesItsSizeButNoWmfFile) {
  PictureFile("on.bmp", 12, 9, kRed);
  pElement->m_wDisplayMode = ELESTATUS_MODE_PICTURE;
  pElement->GetRows().ElementAt(0).m_strTextOrBitmap = u"drawing.wmf";
  pElement->GetRows().ElementAt(1).m_strTextOrBitmap = u"on.bmp";
  ASSERT_TRUE(pElement->ConnectVariables());
  Show(0);
  EXPECT_EQ(pElement->m_rect, CRect(0, 0, 40, 16));
  Show(1);
  EXPECT_EQ(pElement->m_rect, CRect(0, 0, 12, 9));
  Picture picture(40, 16);
  pElement->Draw(picture.dc(), FALSE);
  EXPECT_EQ(picture.dc()->GetPixel(5, 5), kRed);
  Show(0);
  // After going back to the .wmf row the earlier bitmap must not be drawn again, so the point that
  // was red stays white.
  Picture blank(40, 16);
  pElement->Draw(blank.dc(), FALSE);
  EXPECT_EQ(blank.dc()->GetPixel(5, 5), kWhite);
}

TEST(StatusRowProperties, EveryFieldIsAPropertyAndTheFormulaReadsAndWritesAsText) {
  CStatusElemZustand row;
  const struct {
    const char16_t* pszName;
    DWORD dwTextId;
  } entries[] = {{u"Value", 24052},          {u"ValueMask", 24053},         {u"Status", 24054},
                 {u"StatusMask", 24055},     {u"Color", 24056},             {u"BkColor", 24057},
                 {u"Blinking", 24058},       {u"BkTransparent", 24059},     {u"LayerTransparent", 24060},
                 {u"IsSymbolColor", 24061},  {u"IsTopologyColor", 24062},   {u"IsTopologyBkColor", 24063},
                 {u"Additive", 24064},       {u"AdditiveMask", 24065},      {u"TextOrBitmap", 24066},
                 {u"SymbolName", 24067},     {u"SymbolPath", 24068},        {u"Formula", 24407},
                 {u"DownText", 24701}};
  for (const auto& entry : entries) {
    CPropEntryBase* pEntry = row.FindPropByName(entry.pszName);
    ASSERT_NE(pEntry, nullptr) << vyn::Utf16ToUtf8(entry.pszName);
    EXPECT_EQ(pEntry->GetId(), entry.dwTextId);
  }
  row.m_byFlags = STATUSZ_BLINKING | STATUSZ_SYMBOL_COLOR;
  // The flag properties share m_byFlags, so setting one may change its own bit only: one bit is
  // added, one removed, and the symbol colour bit stays untouched.
  row.FindPropByName(u"BkTransparent")->SetText(&row, u"TRUE");
  row.FindPropByName(u"Blinking")->SetText(&row, u"FALSE");
  EXPECT_EQ(row.m_byFlags, STATUSZ_BK_TRANSPARENT | STATUSZ_SYMBOL_COLOR);
  // The text is 2 to the power of 40, which a 32-bit conversion would lose.
  row.FindPropByName(u"Status")->SetText(&row, u"1099511627776");
  EXPECT_EQ(row.m_qwStatus, 1ull << 40);

  row.FindPropByName(u"Formula")->SetText(&row, u"X01.00 AND X02.03");
  // Two elements for two operands: the AND between them is not counted as one of its own.
  EXPECT_EQ(row.m_formula.GetElements().GetSize(), 2);
  CString text;
  row.FindPropByName(u"Formula")->GetText(&row, text);
  EXPECT_EQ(text, CString(u"X01.00 AND X02.03 "));  // the printer ends each operand with a blank
  // An empty text is valid input and clears the formula instead of leaving the old operands in
  // place.
  row.FindPropByName(u"Formula")->SetText(&row, u"");
  EXPECT_EQ(row.m_formula.GetElements().GetSize(), 0);
}
