// What the ADS drivers share: Net ID texts, keys, runtime-system entries, file names, error
// texts and the bytes of value writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adscommon/AdsAddress.h"
#include "adscommon/AdsValue.h"

namespace {

using Bytes = std::vector<BYTE>;
using vyn::ads::WriteRule;

// Copies the six bytes into a vector, so that an expectation compares contents and prints them on
// failure.
Bytes NetIdBytes(const AmsNetId& netId) { return Bytes(netId.b, netId.b + 6); }

TEST(AdsAddress, NetIdTextsTakeSixNumbersAndAShortTextGivesZerosBeforeItsLast) {
  struct Case {
    const char16_t* pszText;
    Bytes bytes;
  };
  // 300 is cut to 44 (300 - 256) and "x" reads as 0. In the seven-part text the sixth number is
  // given "1.9" and stops at the point, so the 9 is lost.
  for (const Case& c : {Case{u"1.2.3.4.1.1", {1, 2, 3, 4, 1, 1}}, Case{u"5.1.2.3", {5, 1, 2, 0, 0, 3}},
                        Case{u"300.x.2.3.4.5", {44, 0, 2, 3, 4, 5}}, Case{u"", {0, 0, 0, 0, 0, 0}},
                        Case{u"192.168.0.10.1.1.9", {192, 168, 0, 10, 1, 1}}}) {
    EXPECT_EQ(NetIdBytes(CAdsAddress::ParseNetId(c.pszText)), c.bytes) << std::u16string(c.pszText).size();
  }
  EXPECT_EQ(CAdsAddress::FormatNetId({{192, 168, 0, 10, 1, 1}}), u"192.168.0.10.1.1");
}

TEST(AdsAddress, StationKeysAndRuntimeSystemsGiveTheirAddressesBack) {
  const AmsAddr addr{{{5, 1, 2, 3, 1, 1}}, 851};
  EXPECT_EQ(CAdsAddress::MakeStationKey(addr, FALSE), u"5.1.2.3.1.1/851");
  EXPECT_EQ(CAdsAddress::MakeStationKey(addr, TRUE), u"K 5.1.2.3.1.1/851");
  // Both forms of the key lead to the same address; whether it was a block station does not come
  // back.
  for (const char16_t* pszKey : {u"5.1.2.3.1.1/851", u"K 5.1.2.3.1.1/851"}) {
    const AmsAddr back = CAdsAddress::ParseStationKey(pszKey);
    EXPECT_EQ(NetIdBytes(back.netId), NetIdBytes(addr.netId));
    EXPECT_EQ(back.port, 851);
  }
  const AmsAddr runtime = CAdsAddress::ParseRuntimeSystem(u"801\\1.2.3.4.1.1");
  EXPECT_EQ(NetIdBytes(runtime.netId), (Bytes{1, 2, 3, 4, 1, 1}));
  EXPECT_EQ(runtime.port, 801);
  // Without a backslash there is no port to read, so the whole text must serve as the Net ID.
  const AmsAddr bare = CAdsAddress::ParseRuntimeSystem(u"1.2.3.4.1.1");
  EXPECT_EQ(NetIdBytes(bare.netId), (Bytes{1, 2, 3, 4, 1, 1}));
  EXPECT_EQ(bare.port, 0);
}

TEST(AdsAddress, SymbolKeysAndAreaCodes) {
  // Group 0x4020 has code 4, and the number 7 lands in the upper half: 0x00070000 | 4.
  EXPECT_EQ(CAdsAddress::MakeSymbolKey(7, CAdsAddress::GetAreaCode(0x4020)), 0x70004u);
  // 0x123456 is split: its low 16 bits 0x3456 go to the top, 0x12 to bits 8–15, and area 11 is the
  // low byte 0x0B.
  EXPECT_EQ(CAdsAddress::MakeSymbolKey(0x123456, 11), 0x3456120Bu);
  // The position in this list is the expected code, so the order of the groups matters.
  const DWORD groups[] = {0x4000, 0x4001, 0x4010, 0x4011, 0x4020, 0x4021,
                          0x4030, 0x4031, 0xF020, 0xF021, 0xF030, 0xF031};
  for (DWORD i = 0; i < 12; ++i) EXPECT_EQ(CAdsAddress::GetAreaCode(groups[i]), i);
  // An unknown group gives 0 too, so code 0 alone does not prove group 0x4000.
  EXPECT_EQ(CAdsAddress::GetAreaCode(0xF005), 0u);
}

TEST(AdsAddress, FileNamesAndErrorTexts) {
  // Each forbidden character gets an underscore of its own, so the six after "b" become six and
  // the length stays the same.
  EXPECT_EQ(CAdsAddress::SanitizeFileName(u"adsdrv_PLC.Line:1/a\\b*?\"<>|"), u"adsdrv_PLC_Line_1_a_b______");
  EXPECT_EQ(CString(CAdsAddress::GetDeviceErrorText(0x710)), u"Symbol not found");
  EXPECT_EQ(CString(CAdsAddress::GetDeviceErrorText(0x749)), u"Key not found in hash");
  // 0x71A and 0x74A lie just past the ends of the two ranges that have texts.
  EXPECT_EQ(CAdsAddress::GetDeviceErrorText(0x71A), nullptr);
  EXPECT_EQ(CAdsAddress::GetDeviceErrorText(0x74A), nullptr);
  // 0x274D is 10061, the Winsock code for a refused connection, so socket errors have texts here
  // as well.
  EXPECT_EQ(CAdsAddress::GetAdsErrorText(0x274D), u"No connection could be made because the target machine actively refused it");
  EXPECT_EQ(CAdsAddress::GetAdsErrorText(0x9999), u"ADS Return Code [39321]");
}

// Encodes one value and returns just the bytes that would be sent; an empty vector stands for a
// type the rule refuses.
Bytes Encoded(BYTE byType, double dValue, WriteRule rule, WORD wBit = 0) {
  CAddressInfo address(0, 0, 0, wBit, nullptr);
  const WP value(byType, 1, &address, 8, 0, 1, dValue, 0, 1);
  vyn::ads::WriteBytes out;
  if (!vyn::ads::EncodeWrite(value, rule, out)) return {};
  return Bytes(out.data, out.data + out.nSize);
}


TEST(AdsValue, WritesClampToTheirTypeAndTheCouplerSwapsTheHalvesOfAFloat) {
  struct Case {
    BYTE byType;
    double dValue;
    WriteRule rule;
    Bytes bytes;
  };
  // Bytes are listed low byte first. UINT -1.9 is cut to -1 and held at 0, INT 40000 stops at
  // 32767 (0x7FFF), and UDINT 1e12 stops at the largest DWORD. Under NextGen, UDINT -1.9 keeps the
  // low 32 bits of -1 instead of becoming 0. The empty entries expect a refusal.
  const Case cases[] = {
      {QV_TYPE_UINT, -1.9, WriteRule::TwinCat, {0x00, 0x00}},
      {QV_TYPE_UINT, 70000, WriteRule::TwinCat, {0xFF, 0xFF}},
      {QV_TYPE_INT, -300, WriteRule::TwinCat, {0xD4, 0xFE}},
      {QV_TYPE_INT, 40000, WriteRule::TwinCat, {0xFF, 0x7F}},
      {QV_TYPE_UDINT, 1e12, WriteRule::TwinCat, {0xFF, 0xFF, 0xFF, 0xFF}},
      {QV_TYPE_USINT, 300, WriteRule::TwinCat, {0xFF}},
      {QV_TYPE_SINT, -1, WriteRule::TwinCat, {0xFF}},
      {QV_TYPE_REAL, 1.0, WriteRule::TwinCat, {0x00, 0x00, 0x80, 0x3F}},
      {QV_TYPE_REAL, 1.0, WriteRule::Coupler, {0x80, 0x3F, 0x00, 0x00}},
      {QV_TYPE_LREAL, 1.0, WriteRule::Coupler, {}},
      {QV_TYPE_LREAL, 1.0, WriteRule::TwinCat, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {QV_TYPE_UDINT, -1.9, WriteRule::NextGen, {0xFF, 0xFF, 0xFF, 0xFF}},
      {QV_TYPE_LONGDOUBLE, 1.0, WriteRule::TwinCat, {}},
      {QV_TYPE_IEEE, 1.0, WriteRule::TwinCat, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Encoded(c.byType, c.dValue, c.rule), c.bytes) << int(c.byType) << " " << c.dValue;
  EXPECT_EQ(vyn::ads::SwapHalves(0x3F800000), 0x00003F80u);
}

TEST(AdsValue, BitsAndTexts) {
  EXPECT_EQ(vyn::ads::ReplaceBit(0x81, 3, 1), 0x89);
  // Only bit 0 of the new value counts, so 2 writes a 0 into bit 3.
  EXPECT_EQ(vyn::ads::ReplaceBit(0x81, 3, 2), 0x81);
  EXPECT_EQ(vyn::ads::ReplaceBit(0x81, 8, 1), 0x81);
  // As a 16-bit or 32-bit word this is 0x8000, with bit 15 set in the second byte. A length of 1
  // sees just the first byte, which is 0.
  const BYTE word[] = {0x00, 0x80, 0x00, 0x00};
  EXPECT_EQ(vyn::ads::BitOf(word, 2, 15), 1);
  EXPECT_EQ(vyn::ads::BitOf(word, 4, 15), 1);
  EXPECT_EQ(vyn::ads::BitOf(word, 1, 7), 0);
  EXPECT_EQ(vyn::ads::BitOf(word, 4, 32), 0);
  // The "x" behind the zero must not show up, and a length of 2 must end the text although no zero
  // has been reached.
  const BYTE text[] = {'P', 'u', 'm', 'p', 0, 'x'};
  EXPECT_EQ(vyn::ads::TextOf(text, 6), u"Pump");
  EXPECT_EQ(vyn::ads::TextOf(text, 2), u"Pu");

  struct Case {
    const char16_t* pszText;
    UINT nMax;
    UINT nSize;
  };
  // A zero is sent only where the text is shorter than its field: "abc" in 10 gives 4 bytes, in 3
  // gives 3, and an empty text still sends its zero.
  for (const Case& c : {Case{u"abc", 10, 4}, Case{u"abc", 3, 3}, Case{u"abcde", 5, 5}, Case{u"", 4, 1}}) {
    vyn::ads::WriteBytes out;
    vyn::ads::EncodeText(c.pszText, c.nMax, out);
    EXPECT_EQ(out.nSize, c.nSize) << c.nMax;
    // The last byte sent is the zero when the size exceeds the text length, otherwise the text's
    // last character.
    EXPECT_EQ(out.data[out.nSize - 1], c.nSize > std::u16string(c.pszText).size() ? 0 : c.pszText[c.nSize - 1]);
  }
  // Longer than the buffer: 127 characters and the zero.
  vyn::ads::WriteBytes out;
  // The field of 300 would hold the whole text, so it is the buffer that cuts it here.
  vyn::ads::EncodeText(CString(std::u16string(300, u'x').c_str()), 300, out);
  EXPECT_EQ(out.nSize, 128u);
  EXPECT_EQ(out.data[126], 'x');
  EXPECT_EQ(out.data[127], 0);
}

}  // namespace
