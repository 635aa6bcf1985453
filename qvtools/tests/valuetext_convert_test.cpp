// Value text conversion: values to texts and back by data type and format, checked against
// the C library where the two must agree; fixed-decimal writers and decimal-text helpers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/text.h"
#include "qvtools/QV_ValueText.h"
#include "qvtools/W.h"

namespace {

CString Text(double value, BYTE type, WORD format, BOOL suffix, bool pad, WORD decimals) {
  CString out(u"unchanged");
  ValueToString(value, type, format, out, suffix, pad, decimals);
  return out;
}

std::string Utf8(const CString& s) { return vyn::Utf16ToUtf8(std::u16string(static_cast<LPCTSTR>(s))); }

TEST(ValueText, ValueToStringTable) {
  struct Case {
    double value;
    BYTE type;
    WORD format;
    BOOL suffix;
    bool pad;
    WORD decimals;
    const char16_t* expected;
  };
  const Case cases[] = {
      {255.0, QV_TYPE_BYTE, 1, TRUE, true, 0, u"FF h"},
      {10.0, QV_TYPE_UINT, 2, FALSE, true, 0, u"0000000000001010"},
      {10.0, QV_TYPE_UINT, 2, FALSE, false, 0, u"1010"},
      {-5.0, QV_TYPE_INT, 0, FALSE, true, 2, u"-00005.00"},
      {0.0, QV_TYPE_BOOL, 1, TRUE, true, 3, u"0"},
      {1e-17, QV_TYPE_BOOL, 0, FALSE, false, 0, u"0"},
      {0.5, QV_TYPE_BOOL, 0, FALSE, false, 0, u"1"},
      {1.5, QV_TYPE_REAL, 0, FALSE, false, 3, u"1.500"},
      {1234.5678, QV_TYPE_LREAL, 4, FALSE, true, 2, u"1.23E+003"},
      {-1.0, QV_TYPE_UINT, 1, FALSE, false, 0, u"FFFF"},
      {2.5, QV_TYPE_DINT, 3, TRUE, true, 0, u"00000000003 o"},
      {300.0, QV_TYPE_USINT, 1, FALSE, false, 0, u"2C"},
      {299.6, QV_TYPE_SINT, 1, FALSE, true, 0, u"2C"},
      {65535.4, QV_TYPE_WORD, 1, FALSE, true, 0, u"FFFF"},
      {4294967295.0, QV_TYPE_DWORD, 1, TRUE, true, 0, u"FFFFFFFF h"},
      {17.0, QV_TYPE_TIME, 3, FALSE, false, 0, u"21"},
      {7.9, QV_TYPE_REAL, 1, FALSE, false, 0, u"7"},
      {-2.0, QV_TYPE_LINT, 5, FALSE, true, 0, u"-2"},
      {1099511627776.0, QV_TYPE_LWORD, 1, TRUE, true, 0, u"10000000000 h"},
      {5.0, QV_TYPE_ULINT, 2, TRUE, false, 0, u"101 b"},
      {8.0, QV_TYPE_ULINT, 3, FALSE, false, 0, u"10"},
      {2.75, QV_TYPE_LINT, 0, FALSE, true, 1, u"2.8"},
      {10.0, QV_TYPE_UINT, 5, FALSE, true, 0, u"0000000000000010"},
      {3.14159, QV_TYPE_DATE_AND_TIME, 0, FALSE, true, 2, u"00000000000000000003.14"},
      {3.0, QV_TYPE_STRING, 0, FALSE, true, 0, u"3"},
      {100.0, QV_TYPE_NONE, 2, FALSE, true, 0, u"1100100"},
      {0.0, QV_TYPE_DINT, 2, TRUE, false, 0, u"0 b"},
      {123456.0, QV_TYPE_DINT, 0, FALSE, true, 0, u"0000123456"},
      {12345678901.0, QV_TYPE_DINT, 0, FALSE, true, 0, u"12345678901"},  // already wider
      {-0.5, QV_TYPE_INT, 0, FALSE, false, 3, u"-0.500"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(c.value, c.type, c.format, c.suffix, c.pad, c.decimals), CString(c.expected))
        << c.value << " type " << int(c.type) << " format " << c.format;
}

TEST(ValueText, DecimalTextAgreesWithTheCLibrary) {
  const double values[] = {3.14159, -271.828, 1e6 / 3, 0.0623, 42.0, -0.001};
  for (BYTE type = 0; type <= 27; ++type) {
    if (type == QV_TYPE_BOOL) continue;
    for (double value : values) {
      for (int decimals = 0; decimals <= 4; ++decimals) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
        EXPECT_EQ(Utf8(Text(value, type, 0, FALSE, false, static_cast<WORD>(decimals))), expected)
            << value << " type " << int(type);
      }
    }
  }
}

TEST(ValueText, StringToValueTable) {
  struct Case {
    BYTE type;
    WORD format;
    const char16_t* text;
    double value;
    BOOL fits;
  };
  const Case cases[] = {
      {QV_TYPE_UINT, 1, u"FFFF h", 65535.0, TRUE},
      {QV_TYPE_UINT, 1, u"10000", 0.0, FALSE},
      {QV_TYPE_SINT, 1, u"FF", -1.0, FALSE},
      {QV_TYPE_SINT, 1, u"7f", 127.0, TRUE},
      {QV_TYPE_INT, 1, u"8000", -32768.0, FALSE},
      {QV_TYPE_INT, 1, u"7FFF", 32767.0, TRUE},
      {QV_TYPE_WORD, 2, u"1010 b", 10.0, TRUE},
      {QV_TYPE_DINT, 3, u"17777777777", 2147483647.0, TRUE},
      {QV_TYPE_DINT, 1, u"80000000", -2147483648.0, FALSE},
      {QV_TYPE_UDINT, 2, u"100000000000000000000000000000000", 0.0, FALSE},
      {QV_TYPE_DWORD, 1, u"FFFFFFFF", 4294967295.0, TRUE},
      {QV_TYPE_REAL, 1, u"10", 16.0, TRUE},
      {QV_TYPE_BYTE, 5, u"255", 255.0, TRUE},
      {QV_TYPE_USINT, 5, u"256", 0.0, FALSE},
      {QV_TYPE_BOOL, 2, u"10", 1.0, TRUE},
      {QV_TYPE_BOOL, 1, u"0", 0.0, TRUE},
      {QV_TYPE_LINT, 5, u"123", 123.0, TRUE},
      {QV_TYPE_ULINT, 1, u"FFFFFFFFFFFFFFFF", -1.0, TRUE},
  };
  for (const Case& c : cases) {
    double value = 99.0;
    EXPECT_EQ(StringToValue(&value, c.type, c.format, CString(c.text)), c.fits) << Utf8(CString(c.text));
    EXPECT_EQ(value, c.value) << Utf8(CString(c.text));
  }
}

TEST(ValueText, DecimalParsingAgreesWithTheCLibrary) {
  const char* texts[] = {"2.5", "1.5e3", "-0.001", "12abc", "  7", "1e-5", "0", "-123456.789"};
  for (BYTE type : {QV_TYPE_INT, QV_TYPE_REAL, QV_TYPE_STRING, QV_TYPE_ULINT}) {
    for (WORD format : {WORD{0}, WORD{4}}) {
      for (const char* text : texts) {
        double value = 0;
        EXPECT_TRUE(StringToValue(&value, type, format, CString(vyn::Utf8ToUtf16(text).c_str())));
        EXPECT_EQ(value, std::strtod(text, nullptr)) << text;
      }
    }
  }
  double value = 0;
  EXPECT_TRUE(StringToValue(&value, QV_TYPE_DINT, 0, CString(u"2,5")));
  EXPECT_EQ(value, 2.5);
}

TEST(ValueText, FixedDecimalWriters) {
  TCHAR buffer[QV_FlotostrChars(4)];
  EXPECT_TRUE(FunktionFlotostr(2.375, buffer, 2));
  EXPECT_EQ(CString(buffer), CString(u"2.38"));
  EXPECT_TRUE(FunktionFlotostr(2.375, buffer, 0));
  EXPECT_EQ(CString(buffer), CString(u"2"));
  EXPECT_TRUE(FunktionFlotostr(-0.5, buffer, 4));
  EXPECT_EQ(CString(buffer), CString(u"-0.5000"));
  EXPECT_TRUE(FunktionFlotostr(1e21, buffer, 2));
  CString g;
  g.Format(_T("%.15g"), 1e21);
  EXPECT_EQ(CString(buffer), g);
  EXPECT_FALSE(FunktionFlotostr(1.0, nullptr, 2));

  TCHAR full[QV_WGCVT_CHARS];
  const struct {
    double value;
    const char16_t* text;
  } exact[] = {{-0.25, u"-0.25"}, {3.0, u"3"}, {0.1, u"0.1"}, {-12.5, u"-12.5"}, {0.0, u"0"}, {1e15 + 0.5, u"1000000000000000.5"}};
  for (const auto& c : exact) {
    EXPECT_TRUE(c_wgcvtUnb(c.value, full));
    EXPECT_EQ(CString(full), CString(c.text)) << c.value;
  }
  EXPECT_TRUE(c_wgcvtUnb(1e-300, full));
  const CString tiny(full);
  EXPECT_GT(tiny.GetLength(), 300);
  EXPECT_EQ(tiny.Left(8), CString(u"0.000000"));
  EXPECT_TRUE(c_wgcvtUnb(-1e300, full));
  EXPECT_EQ(CString(full).Left(2), CString(u"-1"));
  EXPECT_TRUE(c_wgcvtUnb(5e-324, full));  // the smallest double: the longest fraction
  EXPECT_LT(wcslen(full), QV_WGCVT_CHARS);
}

TEST(ValueText, DecimalTextHelpers) {
  TCHAR text[16] = u"2.3";
  EXPECT_TRUE(FunktionStringab(text, 3));
  EXPECT_EQ(CString(text), CString(u"2.300"));
  TCHAR comma[16] = u"1,2345";
  EXPECT_TRUE(FunktionStringab(comma, 2));
  EXPECT_EQ(CString(comma), CString(u"1,23"));
  EXPECT_TRUE(FunktionStringab(comma, 0));
  EXPECT_EQ(CString(comma), CString(u"1"));
  TCHAR none[16] = u"12";
  EXPECT_FALSE(FunktionStringab(none, 2));
  EXPECT_EQ(CString(none), CString(u"12"));

  EXPECT_EQ(c_FktAnzstellen(u"1.234"), 3);
  EXPECT_EQ(c_FktAnzstellen(u"1,5"), 1);
  EXPECT_EQ(c_FktAnzstellen(u"12"), 0);
  EXPECT_EQ(c_FktAnzstellen(u"3."), 0);
}

}  // namespace
