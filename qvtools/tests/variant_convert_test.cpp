/*
 * Runs variants of many types through the conversions to a double and to a text and compares the
 * results with tables, one row per type or edge case. The rows hold plain VARIANT structures that
 * own nothing, so the texts, arrays and locals they point into must outlive the loops. Types
 * without a supported number give zero instead of an error, and so does a null variant pointer.
 */
#include <gtest/gtest.h>

#include "VariantTesting.h"
#include "qvtools/QV_NumberParse.h"
#include "qvtools/QV_Variant.h"

TEST(VariantConvert, ToDouble) {
  QV_CVariant text(u"12,5e1x");
  const QV_CVariant nullText(static_cast<LPCTSTR>(nullptr));
  QV_CVariant bytes(CArray<BYTE, BYTE>{});
  LONG referredLong = -70000;
  // Larger than a signed 32-bit value can hold, so reading it as signed would give a negative
  // number.
  ULONG referredUnsigned = 4000000000u;
  CY referredCurrency{};
  // A currency is a 64-bit integer scaled by 10000, so -15000 stands for -1.5, as 123456 in the
  // table stands for 12.3456.
  referredCurrency.int64 = -15000;
  SCODE referredError = 5;
  // This variant is itself a reference, so the VT_VARIANT row must follow two levels, first to
  // this variant and then to the long.
  VARIANT referredVariant = Raw(VT_BYREF | VT_I4, &VARIANT::plVal, &referredLong);
  struct {
    VARIANT var;
    double expected;
  } const cases[] = {
      {Raw(VT_I2, &VARIANT::iVal, -3), -3.0},
      {Raw(VT_BOOL, &VARIANT::boolVal, VARIANT_TRUE), -1.0},
      {Raw(VT_I4, &VARIANT::lVal, -70000), -70000.0},
      {Raw(VT_INT, &VARIANT::intVal, -70000), -70000.0},
      {Raw(VT_R4, &VARIANT::fltVal, 0.25f), 0.25},
      {Raw(VT_R8, &VARIANT::dblVal, 12.5), 12.5},
      {Raw(VT_I1, &VARIANT::cVal, -5), -5.0},
      {Raw(VT_UI1, &VARIANT::bVal, 200), 200.0},
      {Raw(VT_UI2, &VARIANT::uiVal, 65535), 65535.0},
      {Raw(VT_UI4, &VARIANT::ulVal, 4000000000u), 4000000000.0},
      {Raw(VT_UINT, &VARIANT::uintVal, 4000000000u), 4000000000.0},
      {Raw(VT_CY, &VARIANT::llVal, 123456), 12.3456},
      {text, QV_strtod(u"12,5e1x", nullptr)},
      {nullText, 0.0},
      {Raw(VT_EMPTY, &VARIANT::lVal, 7), 0.0},
      {Raw(VT_NULL, &VARIANT::lVal, 7), 0.0},
      {Raw(VT_DATE, &VARIANT::date, 2.5), 0.0},
      {Raw(VT_ERROR, &VARIANT::scode, 7), 0.0},
      {Raw(VT_HRESULT, &VARIANT::scode, 7), 0.0},
      {Raw(VT_I8, &VARIANT::llVal, 7), 0.0},
      {Raw(VT_UNKNOWN, &VARIANT::punkVal, nullptr), 0.0},
      {bytes, 0.0},
      {Raw(VT_BYREF | VT_I4, &VARIANT::plVal, &referredLong), -70000.0},
      {Raw(VT_BYREF | VT_UI4, &VARIANT::pulVal, &referredUnsigned), 4000000000.0},
      {Raw(VT_BYREF | VT_CY, &VARIANT::pcyVal, &referredCurrency), -1.5},
      {Raw(VT_BYREF | VT_BSTR, &VARIANT::pbstrVal, &text.bstrVal), QV_strtod(u"12,5e1x", nullptr)},
      {Raw(VT_BYREF | VT_VARIANT, &VARIANT::pvarVal, &referredVariant), -70000.0},
      {Raw(VT_BYREF | VT_ERROR, &VARIANT::pscode, &referredError), 0.0},
      {Raw(VT_BYREF | VT_I4, &VARIANT::plVal, nullptr), 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.var.vt);
    EXPECT_EQ(c_funktionVariantToDouble(&c.var), c.expected);
  }
  // The text rows above compare with this same parser, so its result is pinned here: the comma is
  // the decimal sign, 12.5 times 10 is 125, and parsing stops at the x.
  EXPECT_EQ(QV_strtod(u"12,5e1x", nullptr), 125.0);
  EXPECT_EQ(c_funktionVariantToDouble(nullptr), 0.0);
}

TEST(VariantConvert, ToText) {
  const QV_CVariant text(u"A\u00C4");
  // Borrows the string pointer; text remains the owner and frees it.
  BSTR referred = text.bstrVal;
  struct {
    VARIANT var;
    LPCTSTR expected;
  } const cases[] = {
      {text, u"A\u00C4"},
      {Raw(VT_BSTR, &VARIANT::bstrVal, nullptr), u""},
      {Raw(VT_BYREF | VT_BSTR, &VARIANT::pbstrVal, &referred), u"A\u00C4"},
      {Raw(VT_I2, &VARIANT::iVal, -3), u"-3.000000"},
      {Raw(VT_R8, &VARIANT::dblVal, 12.5), u"12.500000"},
      {Raw(VT_UI4, &VARIANT::ulVal, 4000000000u), u"4000000000.000000"},
      {Raw(VT_DATE, &VARIANT::date, 2.5), u"0.000000"},
      {Raw(VT_EMPTY), u"0.000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.var.vt);
    EXPECT_EQ(c_funktionVariantToCString(&c.var), CString(c.expected));
  }
  // A null variant pointer gives the text of the number zero, whereas a VT_BSTR holding a null
  // string gives an empty text.
  EXPECT_EQ(c_funktionVariantToCString(nullptr), CString(u"0.000000"));
}
