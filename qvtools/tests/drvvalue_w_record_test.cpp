// The archive record of a process value, from bytes laid out by hand: every data type, the
// variant record forms, arrays, and damaged records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ArchiveBytes.h"
#include "VariantTesting.h"
#include "platform/safearray.h"
#include "qvtools/W.h"

namespace {

// Status 0x8000000000000105, seconds 0x11223344, milliseconds 999, telegram number 7.
Bytes Header(WORD wType) {
  // The 18 bytes in front of each variant record: type word, status low byte first, seconds,
  // milliseconds 999 as E7 03, and telegram number.
  return {static_cast<BYTE>(wType), static_cast<BYTE>(wType >> 8), 0x05, 0x01, 0, 0, 0, 0, 0, 0x80,
          0x44, 0x33, 0x22, 0x11, 0xE7, 0x03, 0x07, 0x00};
}

// Sets the same numbers that Header lays out. The two must be changed together, or the comparisons
// of whole records fail.
void Stamp(W& w) {
  w.SetStatus(0x8000000000000105ull);
  w.SetTimeSek(0x11223344);
  w.SetTimeMilliSek(999);
  w.SetTelegrNr(7);
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The caller owns the returned text and frees it with VariantClear. A null pointer gives a null
// text that still has the type VT_BSTR.
VARIANT Text(const char16_t* psz) {
  VARIANT var{};
  var.vt = VT_BSTR;
  var.bstrVal = SysAllocString(psz);
  return var;
}

// A plain VARIANT frees nothing when it goes out of scope, so the texts need an explicit clear.
struct TypeCase {
  WORD wType;
  VARIANT value;  // owned by the case while it runs (texts are freed after the test)
  Bytes payload;  // the variant record
};

// The parameter is an index into Cases(), so each run builds its own values and frees them itself.
class WRecordTypes : public ::testing::TestWithParam<int> {};

std::vector<TypeCase> Cases() {
  CY cy{};
  cy.int64 = 0x0004000300020001ll;
  // The variant type alone decides the payload, not the data type in the header: the DWORD case
  // holds a VT_I1 and writes a single byte. Numbers go low byte first, such as 86400000, which is
  // 0x05265C00 and is laid down as 00 5C 26 05. A text gives its length in bytes, so "abc" counts
  // 6. VT_EMPTY, VT_NULL and VT_ERROR consist of the type word only.
  return {
      {QV_TYPE_INT, Raw(VT_I4, &VARIANT::lVal, -2), {0x03, 0x00, 0xFE, 0xFF, 0xFF, 0xFF}},
      {QV_TYPE_UINT, Raw(VT_I4, &VARIANT::lVal, 65535), {0x03, 0x00, 0xFF, 0xFF, 0x00, 0x00}},
      {QV_TYPE_DINT, Raw(VT_I4, &VARIANT::lVal, 0x12345678), {0x03, 0x00, 0x78, 0x56, 0x34, 0x12}},
      {QV_TYPE_UDINT, Raw(VT_UI4, &VARIANT::ulVal, 0xFFFFFFFFu), {0x13, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
      {QV_TYPE_REAL, Raw(VT_R4, &VARIANT::fltVal, 1.5f), {0x04, 0x00, 0x00, 0x00, 0xC0, 0x3F}},
      {QV_TYPE_LREAL, Raw(VT_R8, &VARIANT::dblVal, 1.5), {0x05, 0x00, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {QV_TYPE_LONGDOUBLE, Raw(VT_R4, &VARIANT::fltVal, -2.0f), {0x04, 0x00, 0x00, 0x00, 0x00, 0xC0}},
      {QV_TYPE_BOOL, Raw(VT_BOOL, &VARIANT::boolVal, VARIANT_TRUE), {0x0B, 0x00, 0xFF, 0xFF}},
      {QV_TYPE_USINT, Raw(VT_I2, &VARIANT::iVal, 200), {0x02, 0x00, 0xC8, 0x00}},
      {QV_TYPE_SINT, Raw(VT_I4, &VARIANT::lVal, -128), {0x03, 0x00, 0x80, 0xFF, 0xFF, 0xFF}},
      {QV_TYPE_IEEE, Raw(VT_R4, &VARIANT::fltVal, 0.25f), {0x04, 0x00, 0x00, 0x00, 0x80, 0x3E}},
      {QV_TYPE_STRING, Text(u"abc"), {0x08, 0x00, 0x06, 0x00, 0x00, 0x00, 'a', 0, 'b', 0, 'c', 0}},
      {QV_TYPE_ARCHIVDATENART, Raw(VT_EMPTY), {0x00, 0x00}},
      {QV_TYPE_VOIDARRAY, Raw(VT_NULL), {0x01, 0x00}},
      {QV_TYPE_TOPWORT, Raw(VT_CY, &VARIANT::cyVal, cy), {0x06, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00}},
      {QV_TYPE_STRANGWORT4, Raw(VT_CY, &VARIANT::llVal, -1), {0x06, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {QV_TYPE_TIME, Raw(VT_I4, &VARIANT::lVal, 86400000), {0x03, 0x00, 0x00, 0x5C, 0x26, 0x05}},
      {QV_TYPE_DATE, Raw(VT_I4, &VARIANT::lVal, 1), {0x03, 0x00, 0x01, 0x00, 0x00, 0x00}},
      {QV_TYPE_TOD, Raw(VT_UI4, &VARIANT::ulVal, 0x80000000u), {0x13, 0x00, 0x00, 0x00, 0x00, 0x80}},
      // A date travels with its 8 bytes.
      {QV_TYPE_DATE_AND_TIME, Raw(VT_DATE, &VARIANT::date, 2.5), {0x07, 0x00, 0, 0, 0, 0, 0, 0, 0x04, 0x40}},
      {QV_TYPE_WSTRING, Text(u"\u00E9\u20AC"), {0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 0xE9, 0x00, 0xAC, 0x20}},
      {QV_TYPE_BYTE, Raw(VT_UI1, &VARIANT::bVal, 0xAB), {0x11, 0x00, 0xAB}},
      {QV_TYPE_WORD, Raw(VT_UI2, &VARIANT::uiVal, 0xBEEF), {0x12, 0x00, 0xEF, 0xBE}},
      {QV_TYPE_DWORD, Raw(VT_I1, &VARIANT::cVal, -3), {0x10, 0x00, 0xFD}},
      // The 64-bit integers travel with their 8 bytes.
      {QV_TYPE_LWORD, Raw(VT_UI8, &VARIANT::ullVal, 0x0102030405060708ull),
       {0x15, 0x00, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
      {QV_TYPE_LINT, Raw(VT_I8, &VARIANT::llVal, -2), {0x14, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {QV_TYPE_ULINT, Raw(VT_UI8, &VARIANT::ullVal, 0xFFFFFFFFFFFFFFFFull),
       {0x15, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {QV_TYPE_NONE, Raw(VT_ERROR, &VARIANT::scode, 5), {0x0A, 0x00}},
  };
}

TEST_P(WRecordTypes, WritesAndReadsEachDataType) {
  std::vector<TypeCase> cases = Cases();
  TypeCase& c = cases[static_cast<std::size_t>(GetParam())];
  W w(c.wType);
  w.GetSetWert() = c.value;
  Stamp(w);
  const Bytes expected = Concat(Header(c.wType), c.payload);
  EXPECT_EQ(Stored([&](CArchive& ar) { w.Serialize(ar); }), expected);

  W back;
  Loaded(expected, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(back.GetDataType(), c.wType);
  EXPECT_EQ(back.GetStatus(), 0x8000000000000105ull);
  EXPECT_EQ(back.GetTimeSek(), 0x11223344u);
  EXPECT_EQ(back.GetTimeMilliSek(), 999);
  EXPECT_EQ(back.GetTelegrNr(), 7);
  // Has to hold before the payload is looked at, since the type tells which member of the union is
  // valid.
  ASSERT_EQ(back.GetWert().vt, c.value.vt);
  // Texts are compared through the values, because the payload is a pointer that differs between
  // the two objects.
  if (c.value.vt == VT_BSTR)
    EXPECT_TRUE(back == w);
  else if (c.value.vt == VT_ERROR)
    EXPECT_EQ(back.GetWert().ullVal, 0u);  // a type without payload: its value does not travel
  else
    EXPECT_EQ(back.GetWert().ullVal, c.value.ullVal);  // the whole payload, 64-bit types too
  // Building the list allocated the texts of all cases, so all of them are cleared, not just the
  // one under test.
  for (TypeCase& each : cases) VariantClear(&each.value);
}

// The range covers the indexes 0 to 27 and has to match the number of entries in Cases(). A case
// added there is not run until the upper end is raised.
INSTANTIATE_TEST_SUITE_P(AllTypes, WRecordTypes, ::testing::Range(0, 28));

TEST(WRecord, EmptyAndNullTextsWriteLengthZeroAndReadAsNullText) {
  // An empty text is an allocated string of length 0, the other is a null pointer. Both give the
  // same six bytes, so the difference is lost in the record.
  for (const char16_t* psz : {u"", static_cast<const char16_t*>(nullptr)}) {
    W w(QV_TYPE_STRING);
    VARIANT var = Text(psz);
    w.GetSetWert() = var;
    VariantClear(&var);
    const Bytes expected = Concat(Header(0), {0x08, 0x00, 0x00, 0x00, 0x00, 0x00});
    // Set to 0 to agree with the type word in Header(0).
    w.SetDataType(0);
    Stamp(w);
    EXPECT_EQ(Stored([&](CArchive& ar) { w.Serialize(ar); }), expected);
    W back;
    Loaded(expected, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.GetWert().vt, VT_BSTR);
    EXPECT_EQ(back.GetWert().bstrVal, nullptr);
  }
}

TEST(WRecord, ArrayWritesBoundsAndElementRecords) {
  W w(QV_TYPE_VOIDARRAY);
  ASSERT_TRUE(w.bCreateArray(3));
  EXPECT_TRUE(w.SetWert(1, false, 0));
  EXPECT_TRUE(w.SetWert(_T("x"), 1));
  Stamp(w);
  // The type word 0x200C is VT_ARRAY with VT_VARIANT. The lower and upper bound follow, and then
  // one complete variant record for each element. Element 2 was never set, so it contributes only
  // the type word of an empty value.
  const Bytes expected = Concat(Header(QV_TYPE_VOIDARRAY), {0x0C, 0x20, 0, 0, 0, 0, 2, 0, 0, 0,  // bounds 0..2
                                                            0x03, 0x00, 0x01, 0x00, 0x00, 0x00,  // VT_I4 1
                                                            0x08, 0x00, 0x02, 0x00, 0x00, 0x00, 'x', 0x00,
                                                            0x00, 0x00});  // VT_EMPTY
  EXPECT_EQ(Stored([&](CArchive& ar) { w.Serialize(ar); }), expected);

  W back;
  Loaded(expected, [&](CArchive& ar) { back.Serialize(ar); });
  ASSERT_EQ(back.GetWert().vt, VT_ARRAY | VT_VARIANT);
  // The record has no field for the number of dimensions; what is read back has one.
  EXPECT_EQ(SafeArrayGetDim(back.GetWert().parray), 1u);
  EXPECT_EQ(back.COleVariantToDouble(0), 1.0);
  CString text;
  back.COleVariantToCString(text, 1);
  EXPECT_EQ(text, CString(u"x"));
  EXPECT_TRUE(back.IsEmpty(2));
}

TEST(WRecord, ArrayKeepsItsLowerBoundAndNonVariantElementsTravelAsVariants) {
  // Bounds 2..3 of two VT_I2 elements read back with lower bound 2.
  const Bytes record = {0x0C, 0x20, 2, 0, 0, 0, 3, 0, 0, 0, 0x02, 0x00, 0x05, 0x00, 0x02, 0x00, 0x06, 0x00};
  // SerializeVariant works on the bare variant record, so there is no header in front of these
  // bytes.
  QV_CVariant var;
  Loaded(record, [&](CArchive& ar) { W::SerializeVariant(ar, &var); });
  ASSERT_EQ(var.vt, VT_ARRAY | VT_VARIANT);
  // Starts at a value that differs from the expected bound, so a failed query cannot pass
  // unnoticed.
  LONG lower = -1;
  SafeArrayGetLBound(var.parray, 1, &lower);
  EXPECT_EQ(lower, 2);

  // A one-dimensional VT_UI1 array is written element by element as VT_UI1 variant records.
  CArray<BYTE, BYTE> bytes;
  bytes.Add(0x10);
  bytes.Add(0x20);
  const QV_CVariant byteArray(bytes);
  // The outer type word 0x2011 keeps the byte array's own element type, and each element repeats
  // the type word 11 00 before its single byte.
  const Bytes expected = {0x11, 0x20, 0, 0, 0, 0, 1, 0, 0, 0, 0x11, 0x00, 0x10, 0x11, 0x00, 0x20};
  EXPECT_EQ(Stored([&](CArchive& ar) { W::SerializeVariant(ar, const_cast<QV_CVariant*>(&byteArray)); }), expected);
}

TEST(WRecord, TypeWordsOfNoByValueTypeReadAsEmpty) {
  // By-reference, vector and unknown type words cannot carry their referents.
  for (WORD wType : {0x4003, 0x1003, 0x0024, 0x000C, 0x000F, 0x00FF}) {
    // The record ends after the type word. A reader that looked for a payload would run into the
    // end of the archive.
    const Bytes record = {static_cast<BYTE>(wType), static_cast<BYTE>(wType >> 8)};
    // The old number has to be gone afterwards: an unreadable type leaves the variant empty rather
    // than unchanged.
    QV_CVariant var(1.0);
    Loaded(record, [&](CArchive& ar) { W::SerializeVariant(ar, &var); });
    EXPECT_EQ(var.vt, VT_EMPTY) << wType;
  }
}

TEST(WRecord, EveryPrefixOfARecordRaisesTheArchiveException) {
  W w(QV_TYPE_VOIDARRAY);
  // Of the four elements one is a text, one a double, one a 64-bit integer and the last stays
  // empty, so the cuts fall inside the bounds, a text and payloads of fixed size.
  ASSERT_TRUE(w.bCreateArray(4));
  w.SetWert(_T("text"), 0);
  w.SetWert(2.5, false, 1);
  QV_CVariant ui8 = Raw(VT_UI8, &VARIANT::ullVal, 9);
  w.SetWert(&ui8, 2);
  const Bytes full = Stored([&](CArchive& ar) { w.Serialize(ar); });
  for (std::size_t n = 0; n < full.size(); ++n) {
    const Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    // The target already holds a text, so a read that breaks off must leave it in a state that can
    // still be destroyed.
    W back(QV_TYPE_STRING, _T("old"));
    EXPECT_EQ(ArchiveErrorOf([&] { Loaded(prefix, [&](CArchive& ar) { back.Serialize(ar); }); }),
              CArchiveException::endOfFile)
        << n;
  }
}

TEST(WRecord, DamagedCountsAndDeepNestingRaiseTheArchiveException) {
  // An upper bound below lower - 1, and a huge count the bytes cannot hold.
  const Bytes negative = {0x0C, 0x20, 5, 0, 0, 0, 1, 0, 0, 0};
  // Bounds 0 to 0x7FFFFFFF announce 2147483648 elements, but the bytes hold a single empty one.
  const Bytes huge = {0x0C, 0x20, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00};
  // The text claims 0xFFFFFFFF bytes and has two.
  const Bytes longText = {0x08, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 0};
  for (const Bytes& record : {negative, huge, longText}) {
    QV_CVariant var;
    // Any archive exception will do here, because the three records are damaged in different ways.
    EXPECT_NE(ArchiveErrorOf([&] { Loaded(record, [&](CArchive& ar) { W::SerializeVariant(ar, &var); }); }),
              CArchiveException::none);
  }
  Bytes nested;
  // Each round adds ten bytes: an array with bounds 0 to 0, whose only element is the next array.
  // This makes 100 levels.
  for (int i = 0; i < 100; ++i) nested.insert(nested.end(), {0x0C, 0x20, 0, 0, 0, 0, 0, 0, 0, 0});
  // An empty value completes the innermost array. The bytes are therefore not cut short, and the
  // expected cause is badIndex, raised for the depth, instead of the end of the file.
  nested.insert(nested.end(), {0x00, 0x00});
  QV_CVariant var;
  EXPECT_EQ(ArchiveErrorOf([&] { Loaded(nested, [&](CArchive& ar) { W::SerializeVariant(ar, &var); }); }),
            CArchiveException::badIndex);
}

// A variant read over one that held a number, a text, an array or nothing holds the read value
// alone (the sanitizer sees the old text and array freed); one of no known type is refused as
// before.
TEST(WRecord, AVariantReadOverAnyOldValueHoldsTheReadValue) {
  const Bytes integer = {0x03, 0x00, 0xFE, 0xFF, 0xFF, 0xFF};
  const Bytes textRecord = {0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 'o', 0, 'k', 0};
  // Kinds 0 to 3 give a double, an integer, a text and an array; any other number, such as the 4
  // used below, gives an empty variant.
  const auto old = [](int nKind) {
    QV_CVariant var;
    switch (nKind) {
      case 0: var = 2.5; break;
      case 1: var = 3; break;
      case 2: var = QV_CVariant(u"old text"); break;
      case 3: {
        SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 0, 2);
        // The type and the pointer are set by hand, so from here on var is responsible for the
        // array and no separate destroy call follows.
        var.vt = VT_ARRAY | VT_VARIANT;
        var.parray = psa;
        break;
      }
      default: break;
    }
    return var;
  };
  for (int nKind = 0; nKind < 5; ++nKind) {
    QV_CVariant var = old(nKind);
    Loaded(integer, [&](CArchive& ar) { W::SerializeVariant(ar, &var); });
    EXPECT_EQ(var.vt, VT_I4) << nKind;
    EXPECT_EQ(var.lVal, -2) << nKind;
    // A second old value is built for the text record, because the first one has already been
    // replaced by the integer.
    QV_CVariant other = old(nKind);
    Loaded(textRecord, [&](CArchive& ar) { W::SerializeVariant(ar, &other); });
    ASSERT_EQ(other.vt, VT_BSTR) << nKind;
    EXPECT_EQ(std::u16string(other.bstrVal), u"ok") << nKind;
  }
  QV_CVariant unknown;
  // The old value has to be cleared before the new one is stored, and clearing a type that is not
  // known fails with DISP_E_BADVARTYPE. The error arises although the record itself is valid.
  unknown.vt = 0x00FF;
  EXPECT_EQ(OleErrorOf([&] { Loaded(integer, [&](CArchive& ar) { W::SerializeVariant(ar, &unknown); }); }),
            DISP_E_BADVARTYPE);
  // Puts a known type back, so that the destructor does not meet the type that cannot be cleared.
  unknown.vt = VT_EMPTY;
}

}  // namespace
