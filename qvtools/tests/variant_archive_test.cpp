#include <gtest/gtest.h>

#include <vector>

#include "ArchiveBytes.h"
#include "VariantTesting.h"
#include "qvtools/QV_SafeArray.h"
#include "qvtools/QV_Variant.h"

namespace {

CY Currency(ULONG lo, LONG hi) {
  CY cy{};
  cy.Lo = lo;
  cy.Hi = hi;
  return cy;
}

// What operator<< writes for a variant that owns nothing.
Bytes StoredVariant(VARIANT raw) {
  QV_CVariant var;
  var.Attach(raw);
  return Stored([&](CArchive& ar) { ar << var; });
}

void ExpectSameValue(const VARIANT& read, const VARIANT& expected) {
  EXPECT_EQ(read.vt, expected.vt);
  EXPECT_EQ(read.llVal, expected.llVal);
  EXPECT_EQ(read.wReserved1 | read.wReserved2 | read.wReserved3, 0);
}

struct NumberCase {
  VARIANT value;
  Bytes bytes;
};

const std::vector<NumberCase> kNumbers = {
    {Raw(VT_EMPTY), {0x00, 0x00}},
    {Raw(VT_NULL), {0x01, 0x00}},
    {Raw(VT_I2, &VARIANT::iVal, -2), {0x02, 0x00, 0xFE, 0xFF}},
    {Raw(VT_I4, &VARIANT::lVal, 300), {0x03, 0x00, 0x2C, 0x01, 0x00, 0x00}},
    {Raw(VT_R4, &VARIANT::fltVal, 1.5f), {0x04, 0x00, 0x00, 0x00, 0xC0, 0x3F}},
    {Raw(VT_R8, &VARIANT::dblVal, 1.0), {0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}},
    {Raw(VT_CY, &VARIANT::cyVal, Currency(0x89ABCDEF, -2)),
     {0x06, 0x00, 0xEF, 0xCD, 0xAB, 0x89, 0xFE, 0xFF, 0xFF, 0xFF}},
    {Raw(VT_DATE, &VARIANT::date, 2.5), {0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x40}},
    {Raw(VT_ERROR, &VARIANT::scode, 0x80004005u), {0x0A, 0x00, 0x05, 0x40, 0x00, 0x80}},
    {Raw(VT_BOOL, &VARIANT::boolVal, VARIANT_TRUE), {0x0B, 0x00, 0xFF, 0xFF}},
    {Raw(VT_I1, &VARIANT::cVal, -1), {0x10, 0x00, 0xFF}},
    {Raw(VT_UI1, &VARIANT::bVal, 7), {0x11, 0x00, 0x07}},
    {Raw(VT_UI2, &VARIANT::uiVal, 0xBEEF), {0x12, 0x00, 0xEF, 0xBE}},
    {Raw(VT_UI4, &VARIANT::ulVal, 4000000000u), {0x13, 0x00, 0x00, 0x28, 0x6B, 0xEE}},
};

}  // namespace

TEST(VariantArchive, NumbersHaveFixedForms) {
  for (const NumberCase& c : kNumbers) {
    SCOPED_TRACE(c.value.vt);
    EXPECT_EQ(StoredVariant(c.value), c.bytes);
    QV_CVariant read(u"replaced");  // reading clears the old value first
    Loaded(c.bytes, [&](CArchive& ar) {
      ar >> read;
      EXPECT_EQ(ar.GetBytesLeft(), 0u);
    });
    ExpectSameValue(read, c.value);
  }
}

TEST(VariantArchive, TextIsByteLengthThenUnits) {
  struct {
    LPCTSTR text;
    Bytes bytes;
  } const cases[] = {
      {u"AB", {0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 0x41, 0x00, 0x42, 0x00}},
      {u"\u00C4\u20AC", {0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 0xC4, 0x00, 0xAC, 0x20}},
      {u"", {0x08, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {nullptr, {0x08, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    const QV_CVariant text(c.text);
    EXPECT_EQ(Stored([&](CArchive& ar) { ar << text; }), c.bytes);
    QV_CVariant read;
    Loaded(c.bytes, [&](CArchive& ar) { ar >> read; });
    ASSERT_EQ(read.vt, VT_BSTR);
    const CString expected(c.text ? c.text : u"");
    if (expected.IsEmpty())
      EXPECT_EQ(read.bstrVal, nullptr);  // an empty text reads back as a null text
    else
      EXPECT_EQ(CString(read.bstrVal), expected);
  }
}

TEST(VariantArchive, TypesWithoutStoredValueWriteOnlyTheirCodeAndReadAsEmpty) {
  LONG referred = 300;
  const VARIANT cases[] = {
      Raw(VT_VARIANT, &VARIANT::llVal, 0x1122334455667788),
      Raw(VT_DECIMAL, &VARIANT::llVal, 0x1122334455667788),
      Raw(15, &VARIANT::llVal, 1),
      Raw(VT_I8, &VARIANT::llVal, 5),
      Raw(VT_UI8, &VARIANT::llVal, 5),
      Raw(VT_INT, &VARIANT::intVal, 5),
      Raw(VT_UINT, &VARIANT::uintVal, 5),
      Raw(VT_HRESULT, &VARIANT::scode, 5),
      Raw(VT_ARRAY | VT_UI1, &VARIANT::parray, nullptr),
      Raw(VT_ARRAY | VT_VARIANT, &VARIANT::parray, nullptr),
      Raw(VT_BYREF | VT_I4, &VARIANT::plVal, &referred),
      Raw(VT_BYREF | VT_VARIANT, &VARIANT::pvarVal, nullptr),
  };
  for (const VARIANT& c : cases) {
    SCOPED_TRACE(c.vt);
    const Bytes code = {static_cast<BYTE>(c.vt & 0xFF), static_cast<BYTE>(c.vt >> 8)};
    EXPECT_EQ(StoredVariant(c), code);
    // The code is followed by the next variant: nothing of it is taken as a value.
    Bytes stream = code;
    stream.insert(stream.end(), {0x03, 0x00, 0x2C, 0x01, 0x00, 0x00});
    QV_CVariant first(u"replaced");
    QV_CVariant second;
    Loaded(stream, [&](CArchive& ar) { ar >> first >> second; });
    ExpectSameValue(first, Raw(VT_EMPTY));
    ExpectSameValue(second, Raw(VT_I4, &VARIANT::lVal, 300));
  }
}

TEST(VariantArchive, TextLengthBeyondTheDataIsADamagedStream) {
  const Bytes damaged[] = {
      {0x08, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x41, 0x00},
      {0x08, 0x00, 0x05, 0x00, 0x00, 0x00, 0x41, 0x00, 0x42, 0x00},
      {0x08, 0x00, 0x04, 0x00},
  };
  for (const Bytes& bytes : damaged) {
    QV_CVariant read(u"old");
    Loaded(bytes, [&](CArchive& ar) {
      EXPECT_EQ(ArchiveErrorOf([&] { ar >> read; }), CArchiveException::endOfFile);
    });
    EXPECT_EQ(read.vt, VT_EMPTY);
  }
}

TEST(VariantArchive, EveryCutOfAStreamIsAnArchiveError) {
  const Bytes stream = {
      0x03, 0x00, 0x2C, 0x01, 0x00, 0x00,                          // VT_I4 300
      0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 0x41, 0x00, 0x42, 0x00,  // VT_BSTR "AB"
      0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,  // VT_R8 1.0
      0x06, 0x00, 0x10, 0x27, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // VT_CY 1.0000
      0x11, 0x20,                                                  // a safe array of bytes
      0x0B, 0x00, 0xFF, 0xFF,                                      // VT_BOOL true
  };
  QV_CSafeArray bytes;
  const BYTE data[] = {1, 2, 3};
  bytes.CreateOneDim(VT_UI1, 3, data);
  EXPECT_EQ(Stored([&](CArchive& ar) {
              ar << QV_CVariant(300) << QV_CVariant(u"AB") << QV_CVariant(1.0)
                 << QV_CVariant(Raw(VT_CY, &VARIANT::cyVal, Currency(10000, 0))) << QV_CVariant(bytes)
                 << QV_CVariant(LONG(1), VT_BOOL);
            }),
            stream);

  const auto readAll = [](const Bytes& bytes) {
    QV_CVariant vars[6];
    Loaded(bytes, [&](CArchive& ar) {
      for (QV_CVariant& var : vars) ar >> var;
    });
    EXPECT_EQ(vars[1], QV_CVariant(u"AB"));
    EXPECT_EQ(vars[4].vt, VT_EMPTY);
  };
  readAll(stream);
  for (std::size_t n = 0; n < stream.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(ArchiveErrorOf([&] { readAll(Bytes(stream.begin(), stream.begin() + n)); }),
              CArchiveException::endOfFile);
  }
}

TEST(VariantArchive, CollectionsOfVariantsStoreEachInTheVariantForm) {
  CArray<QV_CVariant, const QV_CVariant&> values;
  values.Add(QV_CVariant(300));
  values.Add(QV_CVariant(LONG(1), VT_BOOL));
  const Bytes bytes = {0x02, 0x00, 0x03, 0x00, 0x2C, 0x01, 0x00, 0x00, 0x0B, 0x00, 0xFF, 0xFF};
  EXPECT_EQ(Stored([&](CArchive& ar) { values.Serialize(ar); }), bytes);

  CArray<QV_CVariant, const QV_CVariant&> read;
  read.Add(QV_CVariant(u"dropped"));
  Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  ASSERT_EQ(read.GetSize(), 2);
  ExpectSameValue(read[0], values[0]);
  ExpectSameValue(read[1], values[1]);

  QV_CVariant copies[2];
  CopyElements(copies, values.GetData(), 2);
  EXPECT_EQ(copies[1], values[1]);
}
