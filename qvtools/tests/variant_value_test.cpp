/*
 * Checks how a variant object takes, keeps, compares and releases values: construction,
 * assignment, attach and detach, type change, comparison and byte arrays. Expected values are
 * mostly plain VARIANT structures, which own nothing, while the variant objects free their strings
 * and arrays, so the tests watch who owns a pointer at each handover. Array tests get their input
 * from a helper that fills a new array with a known byte pattern and passes it to a variant.
 * Failures are expected as OLE error codes, some followed by a check that the old value is still
 * there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "VariantTesting.h"
#include "qvtools/QV_Variant.h"

namespace {

// Compares the whole eight-byte value through llVal, whatever the type, so bytes outside the
// member in use must match as well. For example, when a 4-byte 5 replaces the double 1.0, a
// leftover upper half of 0x3FF00000 would show up here.
void ExpectValue(const VARIANT& var, const VARIANT& expected) {
  EXPECT_EQ(var.vt, expected.vt);
  EXPECT_EQ(var.llVal, expected.llVal);
}

// Takes the length from the BSTR itself instead of looking for a terminator, so a text with an
// embedded null, such as A, null, B, comes back with its 3 characters.
CString TextOf(const VARIANT& var) {
  EXPECT_EQ(var.vt, VT_BSTR);
  return CString(var.bstrVal, static_cast<int>(SysStringLen(var.bstrVal)));
}

void Fill(CArray<BYTE, BYTE>& array, std::initializer_list<BYTE> bytes) {
  // Drops earlier contents, so the array ends up with exactly the given bytes.
  array.RemoveAll();
  for (BYTE b : bytes) array.Add(b);
}

std::vector<BYTE> Contents(const CArray<BYTE, BYTE>& array) {
  return std::vector<BYTE>(array.GetData(), array.GetData() + array.GetSize());
}

// A variant holding a new array of the element type with the given bounds, its data
// filled with 0, 1, 2... in each byte.
void HoldArray(QV_CVariant& var, VARTYPE vtElement, std::vector<SAFEARRAYBOUND> bounds) {
  // A bound is the element count followed by the lower index: {3, 5} means three elements at
  // indexes 5 to 7, and {2, -1} two elements at -1 and 0.
  VARIANT raw = Raw(vtElement | VT_ARRAY, &VARIANT::parray,
                    SafeArrayCreate(vtElement, static_cast<UINT>(bounds.size()), bounds.data()));
  ASSERT_NE(raw.parray, nullptr);
  BYTE* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(raw.parray, reinterpret_cast<void**>(&data)), S_OK);
  // The cell count is the product over the dimensions. A 2 by 3 array of VT_I4 has 6 cells of 4
  // bytes, so bytes 0 to 23 are written.
  ULONG cells = 1;
  for (const SAFEARRAYBOUND& bound : bounds) cells *= bound.cElements;
  for (ULONG i = 0; i < cells * raw.parray->cbElements; ++i) data[i] = static_cast<BYTE>(i);
  // Accessing the data locks the array. The lock must go before the variant takes over, because a
  // locked array can be neither resized nor destroyed.
  SafeArrayUnaccessData(raw.parray);
  // Hands the array over without copying; from here on the variant frees it.
  var.Attach(raw);
}

}  // namespace

TEST(VariantValue, ConstructorsGiveTheirTypes) {
  // A requested type is used when the constructor supports it for that argument; otherwise the
  // argument's natural type stays, so a LONG with VT_R8 becomes VT_I4 and a SHORT with VT_I4
  // becomes VT_I2. For VT_BOOL a nonzero number is normalised to VARIANT_TRUE, so 5 and -3 are
  // both stored as -1.
  struct {
    QV_CVariant var;
    VARIANT expected;
  } const cases[] = {
      {QV_CVariant(), Raw(VT_EMPTY)},
      {QV_CVariant(2.5), Raw(VT_R8, &VARIANT::dblVal, 2.5)},
      {QV_CVariant(1.5f), Raw(VT_R4, &VARIANT::fltVal, 1.5f)},
      {QV_CVariant(DWORD(4000000000u)), Raw(VT_UI4, &VARIANT::ulVal, 4000000000u)},
      {QV_CVariant(WORD(7)), Raw(VT_UI2, &VARIANT::uiVal, 7)},
      {QV_CVariant(-7), Raw(VT_I4, &VARIANT::lVal, -7)},
      {QV_CVariant(BYTE(7)), Raw(VT_UI1, &VARIANT::bVal, 7)},
      {QV_CVariant(LONG(5), VT_ERROR), Raw(VT_ERROR, &VARIANT::scode, 5)},
      {QV_CVariant(LONG(5), VT_BOOL), Raw(VT_BOOL, &VARIANT::boolVal, VARIANT_TRUE)},
      {QV_CVariant(LONG(0), VT_BOOL), Raw(VT_BOOL, &VARIANT::boolVal, VARIANT_FALSE)},
      {QV_CVariant(LONG(-5), VT_INT), Raw(VT_INT, &VARIANT::lVal, -5)},
      {QV_CVariant(LONG(-5), VT_UINT), Raw(VT_UINT, &VARIANT::lVal, -5)},
      {QV_CVariant(LONG(-5), VT_UI4), Raw(VT_UI4, &VARIANT::lVal, -5)},
      {QV_CVariant(LONG(5), VT_HRESULT), Raw(VT_HRESULT, &VARIANT::lVal, 5)},
      {QV_CVariant(LONG(5), VT_R8), Raw(VT_I4, &VARIANT::lVal, 5)},
      {QV_CVariant(SHORT(-3), VT_BOOL), Raw(VT_BOOL, &VARIANT::boolVal, VARIANT_TRUE)},
      {QV_CVariant(SHORT(-3), VT_I4), Raw(VT_I2, &VARIANT::iVal, -3)},
      {QV_CVariant(static_cast<const VARIANT*>(QV_CVariant(-7))), Raw(VT_I4, &VARIANT::lVal, -7)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.vt);
    ExpectValue(c.var, c.expected);
  }

  EXPECT_EQ(TextOf(QV_CVariant(u"AB")), CString(u"AB"));
  EXPECT_EQ(TextOf(QV_CVariant(u"AB", VT_I4)), CString(u"AB"));
  // The length is given explicitly because the embedded null would otherwise end the text after
  // the A.
  EXPECT_EQ(TextOf(QV_CVariant(CString(u"A\0B", 3))), CString(u"A\0B", 3));
  // A null pointer still gives a text variant, but one with a null string instead of an allocated
  // empty one.
  const QV_CVariant nullText(static_cast<LPCTSTR>(nullptr));
  EXPECT_EQ(nullText.vt, VT_BSTR);
  EXPECT_EQ(nullText.bstrVal, nullptr);

  const QV_CVariant copy(QV_CVariant(u"copied"));
  EXPECT_EQ(TextOf(QV_CVariant(copy)), CString(u"copied"));
  // Type code 15 cannot be copied, and the constructor has to report that as an OLE error.
  VARIANT bad = Raw(15);
  EXPECT_EQ(OleErrorOf([&] { QV_CVariant failed(bad); }), DISP_E_BADVARTYPE);
}

TEST(VariantValue, NumberAssignmentsKeepOrReplaceTheType) {
  // VT_BOOL survives assignment of an int or a SHORT and reduces the number to true or false.
  // VT_ERROR survives an int but gives way to VT_I2 when a SHORT is assigned. The other rows end
  // with the type of the assigned number, whatever was there before.
  struct {
    VARIANT before;
    std::function<void(QV_CVariant&)> assign;
    VARIANT after;
  } const cases[] = {
      {Raw(VT_BOOL), [](QV_CVariant& v) { v = 5; }, Raw(VT_BOOL, &VARIANT::boolVal, VARIANT_TRUE)},
      {Raw(VT_BOOL, &VARIANT::boolVal, VARIANT_TRUE), [](QV_CVariant& v) { v = 0; }, Raw(VT_BOOL)},
      {Raw(VT_R8, &VARIANT::dblVal, 1.0), [](QV_CVariant& v) { v = 5; }, Raw(VT_I4, &VARIANT::lVal, 5)},
      {Raw(VT_ERROR), [](QV_CVariant& v) { v = 5; }, Raw(VT_ERROR, &VARIANT::scode, 5)},
      {Raw(VT_I4, &VARIANT::lVal, 1), [](QV_CVariant& v) { v = -5; }, Raw(VT_I4, &VARIANT::lVal, -5)},
      {Raw(VT_BOOL), [](QV_CVariant& v) { v = SHORT(2); }, Raw(VT_BOOL, &VARIANT::boolVal, VARIANT_TRUE)},
      {Raw(VT_I2, &VARIANT::iVal, 1), [](QV_CVariant& v) { v = SHORT(-2); }, Raw(VT_I2, &VARIANT::iVal, -2)},
      {Raw(VT_ERROR), [](QV_CVariant& v) { v = SHORT(-2); }, Raw(VT_I2, &VARIANT::iVal, -2)},
      {Raw(VT_I4), [](QV_CVariant& v) { v = 2.5; }, Raw(VT_R8, &VARIANT::dblVal, 2.5)},
      {Raw(VT_I4), [](QV_CVariant& v) { v = 2.5f; }, Raw(VT_R4, &VARIANT::fltVal, 2.5f)},
      {Raw(VT_I4), [](QV_CVariant& v) { v = WORD(9); }, Raw(VT_UI2, &VARIANT::uiVal, 9)},
      {Raw(VT_I4), [](QV_CVariant& v) { v = DWORD(9); }, Raw(VT_UI4, &VARIANT::ulVal, 9)},
      {Raw(VT_I4), [](QV_CVariant& v) { v = BYTE(9); }, Raw(VT_UI1, &VARIANT::bVal, 9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after.vt);
    QV_CVariant var(c.before);
    c.assign(var);
    ExpectValue(var, c.after);
  }

  QV_CVariant text(u"released");  // a text is released when a number replaces it
  text = 2.5;
  ExpectValue(text, Raw(VT_R8, &VARIANT::dblVal, 2.5));
}

TEST(VariantValue, TextAssignmentsReplaceTheValue) {
  QV_CVariant var(u"old");
  var = CString(u"new");
  EXPECT_EQ(TextOf(var), CString(u"new"));
  var = u"AB";
  EXPECT_EQ(TextOf(var), CString(u"AB"));
  // The type argument does not turn the text into a number; the result is still a VT_BSTR.
  var.SetString(u"set", VT_I4);
  EXPECT_EQ(TextOf(var), CString(u"set"));
  var = static_cast<LPCTSTR>(nullptr);
  EXPECT_EQ(var.vt, VT_BSTR);
  EXPECT_EQ(var.bstrVal, nullptr);
  var = QV_CVariant(3);
  ExpectValue(var, Raw(VT_I4, &VARIANT::lVal, 3));
  // Detach leaves this plain structure as the owner of the string. The assignment below makes a
  // copy, so the string has to be freed separately by the VariantClear at the end.
  const VARIANT text = QV_CVariant(u"x").Detach();
  var = &text;
  EXPECT_EQ(TextOf(var), CString(u"x"));
  VariantClear(const_cast<VARIANT*>(&text));
}

TEST(VariantValue, AttachDetachAndChangeType) {
  QV_CVariant var(u"dropped");
  VARIANT source = QV_CVariant(u"moved").Detach();
  // Keeping the pointer lets the test prove that attaching and detaching move the same string and
  // do not copy it.
  const BSTR text = source.bstrVal;
  var.Attach(source);
  EXPECT_EQ(source.vt, VT_EMPTY);
  EXPECT_EQ(var.bstrVal, text);
  VARIANT out = var.Detach();
  EXPECT_EQ(var.vt, VT_EMPTY);
  EXPECT_EQ(out.bstrVal, text);
  // After Detach the variant no longer frees the string, so the receiver must.
  VariantClear(&out);

  QV_CVariant number(300);
  number.ChangeType(VT_BSTR);
  EXPECT_EQ(TextOf(number), CString(u"300"));
  number.ChangeType(VT_BSTR);  // already that type: nothing happens
  EXPECT_EQ(TextOf(number), CString(u"300"));
  // With a source given, the value comes from there and the old text "300" is discarded: 2.0
  // becomes the short 2.
  const QV_CVariant source2(2.0);
  number.ChangeType(VT_I2, &source2);
  EXPECT_EQ(number.vt, VT_I2);
  EXPECT_EQ(number.iVal, 2);
  QV_CVariant letters(u"abc");
  // A failed conversion throws and must leave both the type and the text as they were.
  EXPECT_EQ(OleErrorOf([&] { letters.ChangeType(VT_I4); }), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(TextOf(letters), CString(u"abc"));
}

TEST(VariantValue, ComparisonByTypeAndValue) {
  QV_CVariant bytes0to2, bytes5to7, otherBytes, longer, signedBytes, grid, shiftedGrid, nullArray, words;
  HoldArray(bytes0to2, VT_UI1, {{3, 0}});
  // Same bytes 0, 1, 2 as the array above, but at indexes 5 to 7; the two must compare equal
  // because lower bounds do not count.
  HoldArray(bytes5to7, VT_UI1, {{3, 5}});
  HoldArray(otherBytes, VT_UI1, {{3, 0}});
  // Changes the last of three bytes from 2 to 9, so type and size still match and the contents
  // alone decide.
  static_cast<BYTE*>(otherBytes.parray->pvData)[2] = 9;
  HoldArray(longer, VT_UI1, {{4, 0}});
  HoldArray(signedBytes, VT_I1, {{3, 0}});
  HoldArray(grid, VT_I4, {{2, 0}, {3, 0}});
  HoldArray(shiftedGrid, VT_I4, {{2, -1}, {3, 7}});
  HoldArray(words, VT_UI2, {{3, 0}});
  // An array type with a null array pointer: equal to another such variant, but not to a real
  // array.
  VARIANT noArray = Raw(VT_ARRAY | VT_UI1);
  nullArray.Attach(noArray);

  const VARIANT i8 = Raw(VT_I8, &VARIANT::llVal, 1);
  // Different types are unequal even for the same number, such as 1 as VT_I4 and as VT_I2.
  // Floating-point rows compare values and not bits, so 0.0 equals -0.0, and VT_EMPTY ignores
  // leftover data. The currency pair 1<<32 and 1<<33 has identical low halves, so a comparison of
  // 32 bits would wrongly find them equal.
  struct {
    VARIANT left;
    VARIANT right;
    bool equal;
  } const cases[] = {
      {Raw(VT_I4, &VARIANT::lVal, 1), Raw(VT_I2, &VARIANT::iVal, 1), false},
      {Raw(VT_I4, &VARIANT::lVal, 1), Raw(VT_I4, &VARIANT::lVal, 1), true},
      {Raw(VT_I4, &VARIANT::lVal, 1), Raw(VT_I4, &VARIANT::lVal, 2), false},
      {Raw(VT_EMPTY), Raw(VT_EMPTY, &VARIANT::lVal, 3), true},
      {Raw(VT_NULL), Raw(VT_NULL), true},
      {Raw(VT_BOOL, &VARIANT::boolVal, -1), Raw(VT_BOOL, &VARIANT::boolVal, -1), true},
      {Raw(VT_UI2, &VARIANT::uiVal, 1), Raw(VT_UI2, &VARIANT::uiVal, 2), false},
      {Raw(VT_R8, &VARIANT::dblVal, 0.0), Raw(VT_R8, &VARIANT::dblVal, -0.0), true},
      {Raw(VT_R4, &VARIANT::fltVal, 1.5f), Raw(VT_R4, &VARIANT::fltVal, 2.5f), false},
      {Raw(VT_DATE, &VARIANT::date, 2.5), Raw(VT_DATE, &VARIANT::date, 2.5), true},
      {Raw(VT_CY, &VARIANT::llVal, 1LL << 32), Raw(VT_CY, &VARIANT::llVal, 1LL << 33), false},
      {Raw(VT_UI1, &VARIANT::bVal, 7), Raw(VT_UI1, &VARIANT::bVal, 7), true},
      {Raw(VT_UNKNOWN, &VARIANT::punkVal, nullptr), Raw(VT_UNKNOWN, &VARIANT::punkVal, nullptr), true},
      {i8, i8, false},
      {bytes0to2, bytes5to7, true},
      {bytes0to2, otherBytes, false},
      {bytes0to2, longer, false},
      {bytes0to2, signedBytes, false},
      {bytes0to2, nullArray, false},
      {nullArray, nullArray, true},
      {bytes0to2, words, false},
      {grid, shiftedGrid, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left.vt << " " << c.right.vt);
    QV_CVariant left;
    // Attach empties its source, so it gets a copy and the row stays intact. Using a separate left
    // object also keeps the test for the very same variant from deciding the result: VT_I8 against
    // an identical VT_I8 must come out unequal here.
    VARIANT view = c.left;
    left.Attach(view);
    EXPECT_EQ(left == c.right, c.equal);
    EXPECT_EQ(left != &c.right, !c.equal);
    left.Detach();  // the case owns nothing of its own
  }

  const QV_CVariant same(Raw(VT_I8, &VARIANT::llVal, 1));
  EXPECT_TRUE(same == same);  // the very same variant, even of a type never equal otherwise
  EXPECT_TRUE(QV_CVariant(u"AB") == QV_CVariant(u"AB"));
  EXPECT_FALSE(QV_CVariant(u"AB") == QV_CVariant(u"AC"));
  EXPECT_FALSE(QV_CVariant(u"A") == QV_CVariant(u"AB"));
  // A null string counts as an empty text when compared, although the constructor keeps the two
  // apart.
  EXPECT_TRUE(QV_CVariant(u"") == QV_CVariant(static_cast<LPCTSTR>(nullptr)));
  EXPECT_FALSE(QV_CVariant(1) == static_cast<const VARIANT*>(nullptr));
}

TEST(VariantValue, ByteArrayAssignment) {
  CArray<BYTE, BYTE> five;
  Fill(five, {1, 2, 3, 4, 5});

  QV_CVariant fresh(five);  // a new array from 0
  ASSERT_EQ(fresh.vt, VT_ARRAY | VT_UI1);
  EXPECT_EQ(SafeArrayGetDim(fresh.parray), 1u);
  LONG lower = -1, upper = -1;
  SafeArrayGetLBound(fresh.parray, 1, &lower);
  SafeArrayGetUBound(fresh.parray, 1, &upper);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 4);

  QV_CVariant kept;  // an array of 6 bytes from 1 keeps its lower bound
  HoldArray(kept, VT_UI1, {{6, 1}});
  // The remembered address shows that the existing byte array is resized in place. Going from 6 to
  // 5 elements with lower bound 1 moves the upper bound from 6 to 5.
  const SAFEARRAY* array = kept.parray;
  kept = five;
  EXPECT_EQ(kept.parray, array);
  SafeArrayGetLBound(kept.parray, 1, &lower);
  SafeArrayGetUBound(kept.parray, 1, &upper);
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(upper, 5);

  QV_CVariant words;  // an array of another type is replaced
  HoldArray(words, VT_UI2, {{2, 3}});
  words = five;
  EXPECT_EQ(words.vt, VT_ARRAY | VT_UI1);
  SafeArrayGetLBound(words.parray, 1, &lower);
  EXPECT_EQ(lower, 0);

  for (const QV_CVariant* var : {&fresh, &kept, &words}) {
    CArray<BYTE, BYTE> read;
    var->GetByteArrayFromVariantArray(read);
    EXPECT_EQ(Contents(read), (std::vector<BYTE>{1, 2, 3, 4, 5}));
  }

  // An empty source is valid: the variant keeps an array with no elements, and reading it gives an
  // empty result, not an error.
  CArray<BYTE, BYTE> none;
  kept = none;
  CArray<BYTE, BYTE> read;
  kept.GetByteArrayFromVariantArray(read);
  EXPECT_EQ(read.GetSize(), 0);

  SafeArrayLock(kept.parray);  // a locked array cannot be resized
  EXPECT_EQ(OleErrorOf([&] { kept = five; }), DISP_E_ARRAYISLOCKED);
  // Without this the variant could not free its array on destruction.
  SafeArrayUnlock(kept.parray);
}

TEST(VariantValue, ByteArrayOfAnyOneDimensionalArray) {
  QV_CVariant longs, grid;
  HoldArray(longs, VT_I4, {{3, 4}});
  HoldArray(grid, VT_UI1, {{2, 0}, {2, 0}});
  CArray<BYTE, BYTE> bytes;
  // Copies the raw memory without converting elements: three 4-byte longs give 12 bytes, and the
  // lower bound 4 plays no part.
  longs.GetByteArrayFromVariantArray(bytes);
  EXPECT_EQ(Contents(bytes), (std::vector<BYTE>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  // Two dimensions are not an error, but the result is emptied; the 12 bytes from the previous
  // call must not remain.
  grid.GetByteArrayFromVariantArray(bytes);
  EXPECT_EQ(bytes.GetSize(), 0);
  EXPECT_EQ(OleErrorOf([&] { QV_CVariant(5).GetByteArrayFromVariantArray(bytes); }), DISP_E_TYPEMISMATCH);
  // The type says array but the pointer is null, which is reported differently from a variant that
  // is no array at all.
  EXPECT_EQ(OleErrorOf([&] { QV_CVariant(Raw(VT_ARRAY | VT_UI1)).GetByteArrayFromVariantArray(bytes); }),
            E_INVALIDARG);

  SafeArrayLock(longs.parray);  // clearing a locked array fails and keeps it
  EXPECT_EQ(OleErrorOf([&] { longs.Clear(); }), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(longs.vt, VT_ARRAY | VT_I4);
  SafeArrayUnlock(longs.parray);
}
