// The status element: its rows' record with 64-bit and 32-bit status, and the element's record
// at every gate, including the store for projects below 6220.
#include "vynor/Dynele32/EleStatus.h"

#include <gtest/gtest.h>

#include "PictureTesting.h"
#include "ProcessTesting.h"

using namespace dynele_test;
using namespace screens_test;

namespace {

Bytes Qword(ULONGLONG qwValue) {
  return Dword(static_cast<DWORD>(qwValue)) + Dword(static_cast<DWORD>(qwValue >> 32));
}

const ULONGLONG kHighStatus = (1ull << 40) | 0x21;

// The row's fields after its tag, stored in that version's context: patterns, colours, flags, texts, no symbol,
// the formula, the further texts and numbers, and the property holder's record.
Bytes RowFields(WORD wVersion, bool bWide, bool bExtras) {
  CCombiFormel formula;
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
  EXPECT_EQ(StoreRecord(row, 6500), Row6500());
  ExpectEveryCutOf<CStatusElemZustand>(Row6500(), 6500);
}

namespace {

// The element's fields after its tag, up to the gate of the sub-version at that version.
Bytes StatusFields(WORD wVersion, WORD wSub, DWORD dwEntryVersion) {
  const auto at = [&](WORD v, WORD s) { return wVersion > v || (wVersion == v && wSub >= s); };
  CProjektFunktion function;
  function.SetFktNr(7);
  CDynEleVar link;
  const Bytes linkBytes = StoreRecord(link, wVersion);
  const Bytes mask = dwEntryVersion >= 2 ? Qword(kHighStatus) : Dword(0x21);
  Bytes bytes = Word(2) + Word(0x0011) + Word(1) + Row6500(wVersion) + Word(1) + Dword(dwEntryVersion) + Dword(0xF) + mask +
                Dword(3);
  if (at(6200, 7))
    bytes = bytes + Dword(1) + Dword(1) + Dword(0) + Word(250) + Dword(1) + Dword(0) + Word(0x70) + Dword(9) +
            Dword(5) + StoreRecord(function, wVersion);
  if (at(6200, 8)) bytes = bytes + Dword(0x123456);
  if (at(6203, 9)) bytes = bytes + Word(3) + Word(4);
  if (at(6220, 10)) bytes = bytes + Bytes{1};
  if (at(6500, 11)) bytes = bytes + Bytes{1} + Wide(u"Line");
  if (at(6500, 12)) bytes = bytes + Word(5);
  if (at(6500, 13)) bytes = bytes + Word(6) + Word(7) + linkBytes + linkBytes + linkBytes + linkBytes + linkBytes + linkBytes;
  if (at(6500, 14)) bytes = bytes + Bytes{1} + linkBytes + linkBytes;
  return bytes;
}

// A status element with the fields StatusFields lays out.
void FillStatus(CEle_Status& element) {
  element.m_wDisplayMode = 2;
  element.m_wOptions = 0x0011;
  CStatusElemZustand row;
  element.GetRows().SetSize(0);
  LoadRecord(row, Row6500(), 6500);
  element.GetRows().Add(row);
  element.GetSnapshots().SetSize(1);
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
    EXPECT_EQ(element.m_wFurther[0], at(6500, 12) ? 5 : 0);
    EXPECT_EQ(element.m_wFurther[2], at(6500, 13) ? 7 : 0);
    EXPECT_EQ(element.m_bFurther, at(6500, 14) ? TRUE : FALSE);
  }
}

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
    const Bytes base = DynBaseRecord(c.wVersion, [&](CEleDyn& e) {
      e.m_wFlags = c.bOldBits ? 0x0901 : 0x0001;
      e.m_nLockWord = c.bOldBits ? 0 : 1;
      e.m_byCommandMode = c.bOldBits ? 0x08 : 0x0F;
      e.m_nShortF = 250;
    });
    const Bytes expected = base + Word(c.wVersion) + Word(ELE_STATUS_SUBVERSION) +
                           StatusFields(c.wVersion, ELE_STATUS_SUBVERSION, c.dwEntryVersion);
    EXPECT_EQ(StoreRecord(element, c.wVersion), expected);
    EXPECT_EQ(element.m_wFlags, 0x0001);
    EXPECT_EQ(element.m_nLockWord, 1);
    EXPECT_EQ(element.m_byCommandMode, 0x0F);
    if (c.wVersion == 6500) ExpectEveryCutOf<CEle_Status>(expected, 6500);
  }
}

namespace {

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
  element.GetRows().Add(Row(0, 0, 0, 0, u"default"));
  element.GetRows().Add(Row(1, 0x1, 0, 0, u"on"));
  element.GetRows().Add(Row(0, 0, 1ull << 40, 1ull << 40, u"high status"));
  CStatusElemZustand additive = Row(0, 0, 0, 0, u"option");
  additive.m_dwAdditive = 0xFF, additive.m_dwAdditiveMask = 0x01;
  element.GetRows().Add(additive);
  element.GetSnapshots().SetSize(1);
  CVarWert& s = element.GetSnapshots().ElementAt(0);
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
    element.SetAdditiveFlag(0, c.byAdditive);
    EXPECT_EQ(element.FindRow(), c.nRow) << c.dValue << " " << c.qwStatus;
  }
}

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
  element.EvaluateTexts();
  EXPECT_EQ(element.GetCurrentText(), CString(u"run"));
  EXPECT_EQ(element.GetCurrentColor(), 0x10u);
  EXPECT_EQ(element.GetCurrentBackColor(), 0x55u);
  element.m_wOptions = ELESTATUS_APPEND_TEXTS;
  element.EvaluateTexts();
  EXPECT_EQ(element.GetCurrentText(), CString(u"run fault alarm"));
  EXPECT_EQ(element.GetCurrentColor(), 0x20u);
  element.GetSnapshots().ElementAt(0).m_dValue = 0;
  element.EvaluateTexts();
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
  pElement->GetRows().Add(Row(0, 0, 0, 0, u"Off", kBlue));
  pElement->GetRows().ElementAt(0).m_bkColor = kRed;
  pElement->GetRows().Add(Row(1, 0x1, 0, 0, u"On", kRed));
  pElement->GetRows().ElementAt(1).m_bkColor = kBlue;
  pElement->GetSnapshots().SetSize(1);
  ASSERT_TRUE(pElement->ConnectVariables());
  for (const auto& [dValue, back] : {std::pair{0.0, kRed}, std::pair{1.0, kBlue}, std::pair{0.0, kRed}}) {
    SetValue(bit, dValue);
    pElement->OnNewValue(&bit);
    Picture picture(40, 16);
    pElement->Draw(picture.dc(), FALSE);
    EXPECT_EQ(picture.dc()->GetPixel(1, 1), back) << dValue;
    int nText = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 40; ++x) nText += picture.dc()->GetPixel(x, y) != back;
    EXPECT_GT(nText, 5) << dValue;
  }
}
