/*
 * Pins the memory layout of VARIANT and the ownership rules of VariantClear, VariantCopy and
 * VariantCopyInd. A variant owns the text, object reference or array it holds by value, but not
 * what a VT_BYREF variant points to. The tests therefore compare pointers and reference counts
 * after each clear or copy, and free by hand whatever a variant merely borrowed.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "oleauto_fakes.h"
#include "platform/oleauto.h"

TEST(OleautoVariant, IsSixteenBytesWithTheValueAtOffsetEight) {
  static_assert(sizeof(VARIANT) == 16);
  static_assert(sizeof(DECIMAL) == 16 && sizeof(CY) == 8);
  VARIANT v;
  std::memset(&v, 0, sizeof v);
  v.vt = VT_I4;
  // 300 is 0x012C, stored low byte first, so 0x2C is at offset 8 and 0x01 at offset 9.
  v.lVal = 300;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&v);
  EXPECT_EQ(bytes[0], 0x03);
  EXPECT_EQ(bytes[8], 0x2C);
  EXPECT_EQ(bytes[9], 0x01);
  EXPECT_EQ(reinterpret_cast<const BYTE*>(&v.bstrVal) - bytes, 8);
  EXPECT_EQ(reinterpret_cast<const BYTE*>(&v.decVal) - bytes, 0);
  // The decimal's reserved word is the variant's type code.
  v.decVal.Lo64 = 5;
  // decVal begins at offset 0 and covers the type code, so storing a whole DECIMAL overwrites vt.
  // Code that does so must set vt afterwards.
  v.vt = VT_DECIMAL;
  EXPECT_EQ(v.decVal.wReserved, VT_DECIMAL);
  EXPECT_EQ(V_DECIMAL(&v).Lo64, 5u);
  CY cy;
  // -2 is 0xFFFFFFFFFFFFFFFE in 64 bits: the low half is unsigned, and the high half carries the
  // sign.
  cy.int64 = -2;
  EXPECT_EQ(cy.Lo, 0xFFFFFFFEu);
  EXPECT_EQ(cy.Hi, -1);
  EXPECT_EQ(V_VT(&v), VT_DECIMAL);
}

TEST(OleautoVariant, ClearFreesTextsReleasesObjectsAndSkipsReferences) {
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(v.vt, VT_EMPTY);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(u"text");  // freed by VariantClear, or the leak checker reports it
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);

  OleautoFakeObject object;
  // Gives the variant a reference to release: the count goes to 2 here and back to 1 on the clear.
  object.AddRef();
  v.vt = VT_DISPATCH;
  v.pdispVal = &object;
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(object.refs(), 1u);

  BSTR owned = SysAllocString(u"kept");
  // By reference the variant only points at the caller's BSTR, so clearing resets the variant and
  // leaves the text to its owner.
  v.vt = VT_BSTR | VT_BYREF;
  v.pbstrVal = &owned;
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(std::u16string(owned), u"kept");
  SysFreeString(owned);

  v.vt = VT_VARIANT;  // a variant cannot hold a bare VT_VARIANT
  EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
  EXPECT_EQ(v.vt, VT_VARIANT);
}

// A failed clear must leave both type and pointer in place, so the caller can unlock the array and
// clear again; resetting vt would lose the array.
TEST(OleautoVariant, ClearOfALockedArrayFailsAndKeepsIt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_I4;
  v.parray = SafeArrayCreateVector(VT_I4, 0, 3);
  ASSERT_EQ(SafeArrayLock(v.parray), S_OK);
  EXPECT_EQ(VariantClear(&v), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(v.vt, VT_ARRAY | VT_I4);
  ASSERT_EQ(SafeArrayUnlock(v.parray), S_OK);
  EXPECT_EQ(VariantClear(&v), S_OK);
}

TEST(OleautoVariant, CopyIsDeep) {
  const char16_t text[] = {u'a', 0, u'b'};
  VARIANT src, dst;
  VariantInit(&src);
  VariantInit(&dst);
  src.vt = VT_BSTR;
  src.bstrVal = SysAllocStringLen(text, 3);
  ASSERT_EQ(VariantCopy(&dst, &src), S_OK);
  EXPECT_NE(dst.bstrVal, src.bstrVal);
  EXPECT_EQ(SysStringByteLen(dst.bstrVal), 6u);
  EXPECT_EQ(std::memcmp(dst.bstrVal, text, 6), 0);

  // Copying over a destination frees what it held; copying onto itself changes nothing.
  ASSERT_EQ(VariantCopy(&dst, &src), S_OK);
  ASSERT_EQ(VariantCopy(&src, &src), S_OK);
  EXPECT_EQ(SysStringLen(src.bstrVal), 3u);
  VariantClear(&src);
  VariantClear(&dst);

  OleautoFakeObject object;
  // src borrows the pointer without a counted reference. That is why it is overwritten below and
  // not cleared: a clear would release a reference it never took.
  src.vt = VT_UNKNOWN;
  src.punkVal = &object;
  ASSERT_EQ(VariantCopy(&dst, &src), S_OK);
  EXPECT_EQ(object.refs(), 2u);
  VariantClear(&dst);
  EXPECT_EQ(object.refs(), 1u);

  src.vt = VT_ARRAY | VT_BSTR;
  src.parray = SafeArrayCreateVector(VT_BSTR, 0, 1);
  LONG index = 0;
  BSTR element = SysAllocString(u"elem");
  SafeArrayPutElement(src.parray, &index, element);
  SysFreeString(element);
  ASSERT_EQ(VariantCopy(&dst, &src), S_OK);
  ASSERT_NE(dst.parray, src.parray);
  BSTR copied = nullptr;
  ASSERT_EQ(SafeArrayGetElement(dst.parray, &index, &copied), S_OK);
  EXPECT_EQ(std::u16string(copied), u"elem");
  SysFreeString(copied);
  VariantClear(&src);
  VariantClear(&dst);
}

TEST(OleautoVariant, CopyKeepsReferencesAndCopyIndFollowsThem) {
  LONG number = 42;
  VARIANT ref, dst;
  VariantInit(&ref);
  VariantInit(&dst);
  ref.vt = VT_I4 | VT_BYREF;
  ref.plVal = &number;
  ASSERT_EQ(VariantCopy(&dst, &ref), S_OK);
  EXPECT_EQ(dst.vt, VT_I4 | VT_BYREF);
  EXPECT_EQ(dst.plVal, &number);

  // dst still holds a reference from the copy above. VariantCopyInd replaces it with the number
  // itself, so later changes to number no longer reach dst.
  ASSERT_EQ(VariantCopyInd(&dst, &ref), S_OK);
  EXPECT_EQ(dst.vt, VT_I4);
  EXPECT_EQ(dst.lVal, 42);

  BSTR text = SysAllocString(u"abc");
  ref.vt = VT_BSTR | VT_BYREF;
  ref.pbstrVal = &text;
  ASSERT_EQ(VariantCopyInd(&dst, &ref), S_OK);
  EXPECT_EQ(dst.vt, VT_BSTR);
  EXPECT_NE(dst.bstrVal, text);
  EXPECT_EQ(std::u16string(dst.bstrVal), u"abc");
  VariantClear(&dst);

  // inner borrows text and is never cleared, as text is freed once at the end. The copy goes
  // through the variant reference to the value inside and gives dst a text of its own.
  VARIANT inner;
  VariantInit(&inner);
  inner.vt = VT_BSTR;
  inner.bstrVal = text;
  ref.vt = VT_VARIANT | VT_BYREF;
  ref.pvarVal = &inner;
  ASSERT_EQ(VariantCopyInd(&dst, &ref), S_OK);
  EXPECT_EQ(dst.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(dst.bstrVal), u"abc");
  VariantClear(&dst);

  // In place: the reference becomes the value.
  ASSERT_EQ(VariantCopyInd(&ref, &ref), S_OK);
  EXPECT_EQ(ref.vt, VT_BSTR);
  EXPECT_NE(ref.bstrVal, text);
  // Frees the copy that ref now owns; text is a separate allocation and still needs its own free.
  VariantClear(&ref);
  SysFreeString(text);
}

// Callers compare these ids bit by bit, so a single wrong field would make QueryInterface fail for
// a correct request.
TEST(OleautoInterfaces, HaveTheirIds) {
  const BYTE tail[8] = {0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  EXPECT_EQ(IID_IUnknown.Data1, 0u);
  EXPECT_EQ(IID_IDispatch.Data1, 0x00020400u);
  EXPECT_EQ(std::memcmp(IID_IUnknown.Data4, tail, 8), 0);
  EXPECT_EQ(std::memcmp(IID_IDispatch.Data4, tail, 8), 0);
  EXPECT_EQ(IID_IDispatch.Data2, 0);
  EXPECT_EQ(IID_IDispatch.Data3, 0);
}
