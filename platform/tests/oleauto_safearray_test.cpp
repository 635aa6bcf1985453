/*
 * Exercises the life of a SAFEARRAY: creation, element access, locking, resizing, copying and
 * destruction. The tests use the public calls but also look straight at the descriptor, the four
 * bytes before it and the element memory, so they pin the binary layout as well as the behaviour.
 * Ownership is the other thread: texts, variants and interfaces are copied or counted on the way
 * in and out, and the tests follow this through pointer comparisons, reference counts and the leak
 * checker.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "oleauto_fakes.h"
#include "platform/oleauto.h"
#include "platform/safearray_bytes.h"

namespace {

// Takes the length from the BSTR itself, so embedded nulls survive. A null BSTR has length 0 and
// gives the same result as an empty text.
std::u16string TextOf(BSTR b) { return std::u16string(b ? b : u"", SysStringLen(b)); }

// Returns a fresh copy that the caller must free, or null when the element holds no text.
BSTR GetText(SAFEARRAY* psa, LONG index) {
  BSTR text = nullptr;
  EXPECT_EQ(SafeArrayGetElement(psa, &index, &text), S_OK);
  return text;
}

// For a BSTR array the put takes the string itself, not its address, while the get in GetText
// takes the address of a BSTR to fill.
void PutText(SAFEARRAY* psa, LONG index, const char16_t* text) {
  BSTR b = SysAllocString(text);
  EXPECT_EQ(SafeArrayPutElement(psa, &index, b), S_OK);
  SysFreeString(b);  // the array keeps its own copy
}

}  // namespace

// The lower bound of 5 is there to show that the upper bound is inclusive and counted from it: 5 +
// 4 - 1 = 8. Dimensions are numbered from 1, so 0 and 2 are both refused.
TEST(OleautoSafeArray, VectorDescriptorAndBounds) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 5, 4);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(psa->cDims, 1);
  EXPECT_EQ(psa->fFeatures, FADF_HAVEVARTYPE);
  EXPECT_EQ(psa->cbElements, 1u);
  EXPECT_EQ(psa->cLocks, 0u);
  EXPECT_EQ(psa->rgsabound[0].cElements, 4u);
  EXPECT_EQ(psa->rgsabound[0].lLbound, 5);
  DWORD storedType;
  std::memcpy(&storedType, reinterpret_cast<BYTE*>(psa) - 4, 4);  // kept just before the descriptor
  EXPECT_EQ(storedType, static_cast<DWORD>(VT_UI1));
  VARTYPE vt = VT_EMPTY;
  EXPECT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
  EXPECT_EQ(vt, VT_UI1);
  EXPECT_EQ(SafeArrayGetDim(psa), 1u);
  EXPECT_EQ(SafeArrayGetElemsize(psa), 1u);
  LONG bound = 0;
  EXPECT_EQ(SafeArrayGetLBound(psa, 1, &bound), S_OK);
  EXPECT_EQ(bound, 5);
  EXPECT_EQ(SafeArrayGetUBound(psa, 1, &bound), S_OK);
  EXPECT_EQ(bound, 8);
  EXPECT_EQ(SafeArrayGetLBound(psa, 0, &bound), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetUBound(psa, 2, &bound), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

// Builds an ordinary VT_UI1 vector beside each bytes array and compares descriptor and stored
// type, then takes the bytes array through bounds, locking and resizing, so that callers need not
// know which function made it.
TEST(OleautoSafeArray, ABytesArrayHoldsItsBytesAndIsAVectorLikeAnyOther) {
  std::vector<BYTE> big(65536);
  // i * 7 alone repeats after 256 bytes; adding i >> 8 shifts the pattern in each block of 256, so
  // a block copied to the wrong place shows up.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<BYTE>(i * 7 + (i >> 8));
  const BYTE five[] = {0x00, 0xFF, 0x41, 0x80, 0x01};
  const BYTE one[] = {0xA5};
  struct Case {
    LONG lLbound;
    const BYTE* pBytes;
    ULONG cBytes;
  };
  // The two empty arrays have lower bound 7 and therefore upper bound 6, one below it. A null
  // source is accepted only with a count of 0, as the last check of this test shows, and pvData is
  // expected to be non-null even then.
  const Case cases[] = {{0, five, 5}, {-3, one, 1}, {7, nullptr, 0}, {7, five, 0}, {0, big.data(), 65536}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lbound " << c.lLbound << ", " << c.cBytes << " bytes");
    SAFEARRAY* psa = SafeArrayCreateBytes(c.lLbound, c.pBytes, c.cBytes);
    ASSERT_NE(psa, nullptr);
    SAFEARRAY* like = SafeArrayCreateVector(VT_UI1, c.lLbound, c.cBytes);
    EXPECT_EQ(psa->cDims, like->cDims);
    EXPECT_EQ(psa->fFeatures, like->fFeatures);
    EXPECT_EQ(psa->cbElements, 1u);
    EXPECT_EQ(psa->cLocks, 0u);
    EXPECT_EQ(psa->rgsabound[0].cElements, c.cBytes);
    EXPECT_EQ(psa->rgsabound[0].lLbound, c.lLbound);
    EXPECT_EQ(std::memcmp(reinterpret_cast<BYTE*>(psa) - 4, reinterpret_cast<BYTE*>(like) - 4, 4), 0);
    SafeArrayDestroy(like);
    ASSERT_NE(psa->pvData, nullptr);
    if (c.cBytes) {
      EXPECT_NE(psa->pvData, static_cast<const void*>(c.pBytes));  // a copy, owned by the array
      EXPECT_EQ(std::memcmp(psa->pvData, c.pBytes, c.cBytes), 0);
    }
    LONG bound = 0;
    EXPECT_EQ(SafeArrayGetLBound(psa, 1, &bound), S_OK);
    EXPECT_EQ(bound, c.lLbound);
    EXPECT_EQ(SafeArrayGetUBound(psa, 1, &bound), S_OK);
    EXPECT_EQ(bound, c.lLbound + static_cast<LONG>(c.cBytes) - 1);
    // The first index past the end; for an empty array this is the lower bound itself.
    LONG beyond = c.lLbound + static_cast<LONG>(c.cBytes);
    BYTE value = 0;
    EXPECT_EQ(SafeArrayGetElement(psa, &beyond, &value), DISP_E_BADINDEX);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
    EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
    // Two more elements than before: five bytes become seven, and index 6, the last of them, must
    // read as zero while the first five stay.
    SAFEARRAYBOUND grown{c.cBytes + 2, c.lLbound};
    ASSERT_EQ(SafeArrayRedim(psa, &grown), S_OK);  // the array's memory is its own heap block
    EXPECT_EQ(static_cast<BYTE*>(psa->pvData)[c.cBytes + 1], 0);
    if (c.cBytes) { EXPECT_EQ(std::memcmp(psa->pvData, c.pBytes, c.cBytes), 0); }
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
  }
  EXPECT_EQ(SafeArrayCreateBytes(0, nullptr, 3), nullptr);
}

// An element type must have a storable value, so VT_EMPTY, VT_NULL and references are refused, as
// is an array without dimensions.
TEST(OleautoSafeArray, CreateRefusesWhatAnArrayCannotHold) {
  SAFEARRAYBOUND bound{3, 0};
  EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, &bound), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_NULL, 1, &bound), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_I4 | VT_BYREF, 1, &bound), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_I4, 0, &bound), nullptr);
  const VARTYPE types[] = {VT_I2, VT_R8, VT_BSTR, VT_VARIANT, VT_DECIMAL, VT_DISPATCH};
  const ULONG sizes[] = {2, 8, sizeof(BSTR), 16, 16, sizeof(void*)};
  // Types whose elements own a resource or a reference carry a flag of their own; plain numbers,
  // VT_DECIMAL included, have only FADF_HAVEVARTYPE.
  const USHORT features[] = {0, 0, FADF_BSTR, FADF_VARIANT, 0, FADF_DISPATCH};
  for (int i = 0; i < 6; ++i) {
    SAFEARRAY* psa = SafeArrayCreate(types[i], 1, &bound);
    ASSERT_NE(psa, nullptr);
    EXPECT_EQ(psa->cbElements, sizes[i]) << types[i];
    EXPECT_EQ(psa->fFeatures, FADF_HAVEVARTYPE | features[i]) << types[i];
    SafeArrayDestroy(psa);
  }
}

// The caller lists bounds and indices from dimension 1, while the descriptor stores the bounds in
// reverse. In memory dimension 1 varies fastest, so element (i, j) lies at position i + 2 * (j -
// 10).
TEST(OleautoSafeArray, TwoDimensionsKeepBoundsReversedAndDimensionOneFastest) {
  SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 10}};  // dimension 1: 0..1, dimension 2: 10..12
  SAFEARRAY* psa = SafeArrayCreate(VT_I4, 2, bounds);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(psa->rgsabound[0].cElements, 3u);  // the rightmost dimension comes first
  EXPECT_EQ(psa->rgsabound[0].lLbound, 10);
  EXPECT_EQ(psa->rgsabound[1].cElements, 2u);
  LONG bound = 0;
  SafeArrayGetLBound(psa, 1, &bound);
  EXPECT_EQ(bound, 0);
  SafeArrayGetUBound(psa, 1, &bound);
  EXPECT_EQ(bound, 1);
  SafeArrayGetLBound(psa, 2, &bound);
  EXPECT_EQ(bound, 10);
  SafeArrayGetUBound(psa, 2, &bound);
  EXPECT_EQ(bound, 12);

  for (LONG j = 10; j <= 12; ++j)
    for (LONG i = 0; i <= 1; ++i) {
      LONG index[2] = {i, j};
      LONG value = i * 100 + j;
      ASSERT_EQ(SafeArrayPutElement(psa, index, &value), S_OK);
    }
  const LONG expected[6] = {10, 110, 11, 111, 12, 112};
  EXPECT_EQ(std::memcmp(psa->pvData, expected, sizeof expected), 0);

  // (1, 11) is at position 1 + 2 * (11 - 10) = 3, where the loop stored 1 * 100 + 11 = 111.
  LONG index[2] = {1, 11};
  void* element = nullptr;
  ASSERT_EQ(SafeArrayPtrOfIndex(psa, index, &element), S_OK);
  EXPECT_EQ(element, static_cast<LONG*>(psa->pvData) + 3);
  LONG value = 0;
  ASSERT_EQ(SafeArrayGetElement(psa, index, &value), S_OK);
  EXPECT_EQ(value, 111);

  // One step outside each end of each dimension, with the other index kept valid. (2, 10) matters
  // most: unchecked, it would land on the element of (0, 11).
  const LONG bad[][2] = {{2, 10}, {-1, 10}, {0, 9}, {0, 13}};
  for (const auto& b : bad) {
    LONG at[2] = {b[0], b[1]};
    EXPECT_EQ(SafeArrayGetElement(psa, at, &value), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayPutElement(psa, at, &value), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayPtrOfIndex(psa, at, &element), DISP_E_BADINDEX);
  }
  SafeArrayDestroy(psa);
}

// SafeArrayAccessData and SafeArrayLock raise the same counter, here to 2, and each needs its own
// matching call. Until the counter is back at 0, neither the data nor the descriptor may go away
// or move, because someone may hold a pointer into them.
TEST(OleautoSafeArray, LockedArraysCannotBeDestroyedOrResized) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 0, 3);
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
  EXPECT_EQ(data, psa->pvData);
  ASSERT_EQ(SafeArrayLock(psa), S_OK);
  EXPECT_EQ(psa->cLocks, 2u);
  SAFEARRAYBOUND bound{5, 0};
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayDestroyData(psa), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayDestroyDescriptor(psa), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayRedim(psa, &bound), DISP_E_ARRAYISLOCKED);
  LONG index = 1, value = 9;
  EXPECT_EQ(SafeArrayPutElement(psa, &index, &value), S_OK);  // elements still change while locked
  EXPECT_EQ(SafeArrayUnlock(psa), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
  // The counter is already 0, so one unlock too many is an error and must not wrap it round.
  EXPECT_EQ(SafeArrayUnlock(psa), E_UNEXPECTED);
  EXPECT_EQ(SafeArrayRedim(psa, &bound), S_OK);
  // No lock is held at this point, so the refusal below comes from the flag alone. It prevents
  // resizing only; the array can still be destroyed.
  psa->fFeatures |= FADF_FIXEDSIZE;
  EXPECT_EQ(SafeArrayRedim(psa, &bound), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

// Only the last dimension can change without moving elements, since it varies slowest. Shrinking
// it from 3 to 2 keeps the first 2 * 2 = 4 values and drops 5 and 6.
TEST(OleautoSafeArray, RedimChangesTheLastDimensionAndKeepsTheData) {
  SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 0}};
  SAFEARRAY* psa = SafeArrayCreate(VT_I4, 2, bounds);
  for (LONG k = 0; k < 6; ++k) static_cast<LONG*>(psa->pvData)[k] = k + 1;
  SAFEARRAYBOUND shrunk{2, 5};
  ASSERT_EQ(SafeArrayRedim(psa, &shrunk), S_OK);
  LONG bound = 0;
  SafeArrayGetLBound(psa, 2, &bound);
  EXPECT_EQ(bound, 5);
  SafeArrayGetUBound(psa, 2, &bound);
  EXPECT_EQ(bound, 6);
  SafeArrayGetUBound(psa, 1, &bound);
  EXPECT_EQ(bound, 1);
  // With the new lower bound of 5, (1, 6) is at position 1 + 2 * (6 - 5) = 3, which holds 4.
  LONG index[2] = {1, 6}, value = 0;
  ASSERT_EQ(SafeArrayGetElement(psa, index, &value), S_OK);
  EXPECT_EQ(value, 4);
  SAFEARRAYBOUND grown{4, 5};
  ASSERT_EQ(SafeArrayRedim(psa, &grown), S_OK);
  // The dropped 5 and 6 must not come back when the array grows: the added elements are zero.
  const LONG expected[8] = {1, 2, 3, 4, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(psa->pvData, expected, sizeof expected), 0);
  SafeArrayDestroy(psa);
}

TEST(OleautoSafeArray, RedimFreesDroppedTextsAndVariants) {
  SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 0, 3);
  for (LONG i = 0; i < 3; ++i) PutText(texts, i, u"element");
  SAFEARRAYBOUND one{1, 0};
  ASSERT_EQ(SafeArrayRedim(texts, &one), S_OK);  // the leak checker sees two freed texts
  BSTR kept = GetText(texts, 0);
  EXPECT_EQ(TextOf(kept), u"element");
  SysFreeString(kept);
  SafeArrayDestroy(texts);

  SAFEARRAY* variants = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(u"in a variant");
  LONG index = 1;
  ASSERT_EQ(SafeArrayPutElement(variants, &index, &v), S_OK);
  VariantClear(&v);
  ASSERT_EQ(SafeArrayRedim(variants, &one), S_OK);
  // Growing again brings back slot 1, which held the text before. It has to be VT_EMPTY, or
  // clearing the array would free that text twice.
  SAFEARRAYBOUND two{2, 0};
  ASSERT_EQ(SafeArrayRedim(variants, &two), S_OK);
  VARIANT back;
  ASSERT_EQ(SafeArrayGetElement(variants, &index, &back), S_OK);
  EXPECT_EQ(back.vt, VT_EMPTY);
  SafeArrayDestroy(variants);
}

// The text has a null in the middle, so a copy that stops at the first null would lose the last
// character and fail the length check of 3.
TEST(OleautoSafeArray, TextElementsAreCopiedInAndOut) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 1, 2);
  const char16_t withNull[] = {u'x', 0, u'y'};
  BSTR source = SysAllocStringLen(withNull, 3);
  LONG index = 1;
  ASSERT_EQ(SafeArrayPutElement(psa, &index, source), S_OK);
  // Reads the BSTR out of the element memory to compare pointers; SafeArrayGetElement would hand
  // back another copy.
  BSTR stored;
  std::memcpy(&stored, psa->pvData, sizeof stored);
  EXPECT_NE(stored, source);
  SysFreeString(source);
  BSTR out = GetText(psa, 1);
  EXPECT_NE(out, stored);
  EXPECT_EQ(SysStringLen(out), 3u);
  EXPECT_EQ(std::memcmp(out, withNull, 6), 0);
  SysFreeString(out);

  PutText(psa, 1, u"replaced");  // the old element is freed
  ASSERT_EQ(SafeArrayPutElement(psa, &index, nullptr), S_OK);
  EXPECT_EQ(GetText(psa, 1), nullptr);
  // The vector starts at 1 and has two elements, so its last valid index is 2.
  index = 3;
  EXPECT_EQ(SafeArrayPutElement(psa, &index, nullptr), DISP_E_BADINDEX);
  SafeArrayDestroy(psa);  // frees the remaining texts
}

TEST(OleautoSafeArray, VariantAndInterfaceElementsAreCopied) {
  SAFEARRAY* variants = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(u"deep");
  LONG index = 0;
  ASSERT_EQ(SafeArrayPutElement(variants, &index, &v), S_OK);
  VARIANT out;
  ASSERT_EQ(SafeArrayGetElement(variants, &index, &out), S_OK);
  EXPECT_EQ(out.vt, VT_BSTR);
  EXPECT_NE(out.bstrVal, v.bstrVal);
  EXPECT_EQ(TextOf(out.bstrVal), u"deep");
  VariantClear(&out);
  VariantClear(&v);
  SafeArrayDestroy(variants);

  // Interface elements are shared, not duplicated, so the reference counts are what shows
  // ownership. Each object starts at 1, the test's own reference, and must be back at 1 once the
  // arrays have let go of it.
  OleautoFakeObject first, second;
  SAFEARRAY* objects = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
  ASSERT_EQ(SafeArrayPutElement(objects, &index, static_cast<IUnknown*>(&first)), S_OK);
  EXPECT_EQ(first.refs(), 2u);
  IUnknown* got = nullptr;
  ASSERT_EQ(SafeArrayGetElement(objects, &index, &got), S_OK);
  EXPECT_EQ(got, static_cast<IUnknown*>(&first));
  EXPECT_EQ(first.refs(), 3u);
  got->Release();
  // Replacing an element releases the old object: first goes from 2 to 1 while second rises from 1
  // to 2.
  ASSERT_EQ(SafeArrayPutElement(objects, &index, static_cast<IUnknown*>(&second)), S_OK);
  EXPECT_EQ(first.refs(), 1u);
  EXPECT_EQ(second.refs(), 2u);
  // The copied array holds a reference of its own, which makes 3 for second; the two destroy calls
  // take it back to 1.
  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(objects, &copy), S_OK);
  EXPECT_EQ(second.refs(), 3u);
  SafeArrayDestroy(copy);
  SafeArrayDestroy(objects);
  EXPECT_EQ(second.refs(), 1u);
}

// The source is locked while it is copied. The lock must neither prevent the copy nor be carried
// into it, or the copy could not be destroyed.
TEST(OleautoSafeArray, CopyIsDeepAndUnlocked) {
  SAFEARRAYBOUND bounds[2] = {{2, 1}, {2, -1}};
  SAFEARRAY* psa = SafeArrayCreate(VT_BSTR, 2, bounds);
  // Dimension 1 runs 1..2 and dimension 2 runs -1..0, so (2, 0) is the last of four elements. The
  // other three stay null, and the copy has to cope with them.
  LONG index[2] = {2, 0};
  BSTR text = SysAllocString(u"copied");
  SafeArrayPutElement(psa, index, text);
  SysFreeString(text);
  SafeArrayLock(psa);
  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(psa, &copy), S_OK);
  SafeArrayUnlock(psa);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->cLocks, 0u);
  EXPECT_EQ(copy->fFeatures, psa->fFeatures);
  EXPECT_EQ(std::memcmp(copy->rgsabound, psa->rgsabound, 2 * sizeof(SAFEARRAYBOUND)), 0);
  VARTYPE vt;
  EXPECT_EQ(SafeArrayGetVartype(copy, &vt), S_OK);
  EXPECT_EQ(vt, VT_BSTR);
  BSTR original, duplicate;
  void* at;
  SafeArrayPtrOfIndex(psa, index, &at);
  std::memcpy(&original, at, sizeof original);
  SafeArrayPtrOfIndex(copy, index, &at);
  std::memcpy(&duplicate, at, sizeof duplicate);
  EXPECT_NE(original, duplicate);
  EXPECT_EQ(TextOf(duplicate), u"copied");
  SafeArrayDestroy(psa);
  SafeArrayDestroy(copy);

  SAFEARRAY* none = psa;
  EXPECT_EQ(SafeArrayCopy(nullptr, &none), S_OK);
  EXPECT_EQ(none, nullptr);
}

// The low-level route: allocate a descriptor, fill in element size and bounds by hand, then
// allocate the data. The order matters, because SafeArrayAllocData works out the memory it needs
// from those fields.
TEST(OleautoSafeArray, DescriptorAndDataAllocatedSeparately) {
  SAFEARRAY* psa = nullptr;
  EXPECT_EQ(SafeArrayAllocDescriptor(0, &psa), E_INVALIDARG);
  ASSERT_EQ(SafeArrayAllocDescriptor(2, &psa), S_OK);
  EXPECT_EQ(psa->cDims, 2);
  EXPECT_EQ(psa->pvData, nullptr);
  VARTYPE vt;
  EXPECT_EQ(SafeArrayGetVartype(psa, &vt), E_INVALIDARG);  // nothing tells the type
  EXPECT_EQ(SafeArrayAllocData(psa), E_INVALIDARG);        // no element size yet
  psa->cbElements = 4;
  // Written straight into the descriptor, the bounds are in stored order: dimension 2 has three
  // elements and dimension 1 has two. Index (1, 2) is thus position 1 + 2 * 2 = 5.
  psa->rgsabound[0] = {3, 0};
  psa->rgsabound[1] = {2, 0};
  ASSERT_EQ(SafeArrayAllocData(psa), S_OK);
  LONG index[2] = {1, 2}, value = 77;
  ASSERT_EQ(SafeArrayPutElement(psa, index, &value), S_OK);
  EXPECT_EQ(static_cast<LONG*>(psa->pvData)[5], 77);
  // Data goes first and the descriptor second, since the descriptor holds the only pointer to the
  // data.
  ASSERT_EQ(SafeArrayDestroyData(psa), S_OK);
  EXPECT_EQ(psa->pvData, nullptr);
  ASSERT_EQ(SafeArrayDestroyDescriptor(psa), S_OK);

  ASSERT_EQ(SafeArrayAllocDescriptorEx(VT_VARIANT, 1, &psa), S_OK);
  EXPECT_EQ(psa->cbElements, 16u);
  EXPECT_EQ(psa->fFeatures, FADF_HAVEVARTYPE | FADF_VARIANT);
  // SafeArrayDestroy must accept a descriptor whose data was never allocated, and also a null
  // array.
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}
