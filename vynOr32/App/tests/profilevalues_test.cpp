// Numbers out of settings texts: one integer, and a comma-separated list into typed cells.
#include "vynor/App/ProfileValues.h"

#include <gtest/gtest.h>

#include <cstring>

#include "QvTempFolder.h"
#include "platform/framework.h"
#include "platform/text.h"
#include "qvtools/QV_Profile.h"

TEST(ProfileValues, AnIntegerIsDecimalOrHexWithBlanksAndASign) {
  struct Fall {
    const char16_t* text;
    BOOL bValid;
    LONG lValue;
  } const faelle[] = {
      {u" -12 ", TRUE, -12}, {u"12a", FALSE, 12},  {u"0x1F", TRUE, 31},  {u"0x", TRUE, 0},
      {u"+ 7", TRUE, 7},     {u"\t-0xff\t", TRUE, -255}, {u"", FALSE, 0}, {u"x1", FALSE, 0},
      {u"4294967295", TRUE, -1},  // wraps around in 32 bits
  };
  for (const Fall& fall : faelle) {
    LONG lValue = 99;
    EXPECT_EQ(ParseLongValue(fall.text, lValue), fall.bValid) << vyn::Utf16ToUtf8(fall.text);
    EXPECT_EQ(lValue, fall.lValue) << vyn::Utf16ToUtf8(fall.text);
  }
}

TEST(ProfileValues, ItemsFillTheirCellsByFormatAndMissingOnesKeepTheDefaults) {
  QvTempFolder root;
  root.write("values.ini", "[Befehlsgabe]\r\nPosition=1.5,2\r\nMixed=0x10,,-3,text,7\r\n");
  const CString file(vyn::Utf8ToUtf16(root.at("values.ini")).c_str());
  auto bits = [](float f) {
    DWORD dw = 0;
    std::memcpy(&dw, &f, sizeof f);
    return dw;
  };

  DWORD position[4] = {bits(9.f), bits(9.f), bits(9.f), bits(9.f)};
  EXPECT_TRUE(GetProfileValueList(u"Befehlsgabe", u"Position", file, u"ffff", position));
  EXPECT_EQ(position[0], bits(1.5f));
  EXPECT_EQ(position[1], bits(2.f));
  EXPECT_EQ(position[2], bits(9.f));
  EXPECT_EQ(position[3], bits(9.f));

  // An empty item is passed over; a text cell and an unknown letter take their items and keep
  // their cells; the last letter finds no item left.
  DWORD mixed[5] = {1, 2, 3, 4, 5};
  EXPECT_TRUE(GetProfileValueList(u"Befehlsgabe", u"Mixed", file, u"lXsqL", mixed));
  EXPECT_EQ(mixed[0], 0x10u);
  EXPECT_EQ(mixed[1], static_cast<DWORD>(-3));
  EXPECT_EQ(mixed[2], 3u);
  EXPECT_EQ(mixed[3], 4u);
  EXPECT_EQ(mixed[4], 5u);

  DWORD missing[2] = {5, 6};
  EXPECT_TRUE(GetProfileValueList(u"Befehlsgabe", u"None", file, u"ll", missing));
  EXPECT_EQ(missing[0], 5u);
  EXPECT_EQ(missing[1], 6u);
}
