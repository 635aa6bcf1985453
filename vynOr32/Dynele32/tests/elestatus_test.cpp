// The status element: its rows' record with 64-bit and 32-bit status, and the element's record
// at every gate, including the store for projects below 6220.
#include "vynor/Dynele32/EleStatus.h"

#include <gtest/gtest.h>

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
