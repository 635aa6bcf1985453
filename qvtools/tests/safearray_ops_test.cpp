/*
 * Exercises QV_CSafeArray, a variant that owns an OLE array: creating it, reaching its data,
 * copying, comparing, handing it over and failing. The object keeps the dimension count and
 * element size beside vt and parray, so the tests check that these agree after the array is
 * created or copied. Helpers turn the contents into plain byte vectors for comparison, and failing
 * calls run inside OleErrorOf, which yields the error code of the exception. Access and lock calls
 * must be paired, since a locked array can be neither resized nor released.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ArchiveBytes.h"
#include "VariantTesting.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_SafeArray.h"

namespace {

// The bytes are copied before UnaccessData because the pointer is good only until then. The size
// comes from one dimension, so this suits one-dimensional arrays only.
std::vector<BYTE> DataOf(QV_CSafeArray& sa) {
  void* data = nullptr;
  sa.AccessData(&data);
  const std::size_t size = static_cast<std::size_t>(sa.GetOneDimSize()) * sa.GetElemSize();
  std::vector<BYTE> bytes(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
  sa.UnaccessData();
  return bytes;
}

std::vector<BYTE> Contents(const CArray<BYTE, BYTE>& array) {
  return std::vector<BYTE>(array.GetData(), array.GetData() + array.GetSize());
}

// Dimensions are counted from 1, as in the OLE functions.
void ExpectBounds(const QV_CSafeArray& sa, DWORD dim, LONG lower, LONG upper) {
  LONG l = 0, u = 0;
  sa.GetLBound(dim, &l);
  sa.GetUBound(dim, &u);
  EXPECT_EQ(l, lower);
  EXPECT_EQ(u, upper);
}

}  // namespace

TEST(SafeArray, InitSetsEverythingToZero) {
  QV_CSafeArray sa;
  EXPECT_EQ(sa.vt, VT_EMPTY);
  EXPECT_EQ(sa.parray, nullptr);
  EXPECT_EQ(sa.m_dwDims | sa.m_dwElementSize, 0u);
  sa.m_dwDims = 3;
  sa.lVal = 7;
  QV_AfxSafeArrayInit(&sa);
  // llVal spans all eight bytes of the variant's value, so this also shows that lVal is gone.
  EXPECT_EQ(sa.llVal | sa.m_dwDims, 0);
  QV_AfxSafeArrayInit(nullptr);
  EXPECT_EQ(sa.GetDim(), 0u);  // holding no array: the queries see none
}

TEST(SafeArray, OneDimensionalArraysFromBytes) {
  // The driver exchange: the bytes of a memory file become a byte array of that length.
  QV_CMemFile file;
  const BYTE payload[] = {0x03, 0x00, 0x2C, 0x01};
  file.Write(payload, sizeof payload);
  const Bytes content = FileBytes(file);

  QV_CSafeArray bytes;
  bytes.CreateOneDim(VT_UI1, static_cast<DWORD>(content.size()), content.data());
  // 0x2011 is VT_ARRAY (0x2000) together with VT_UI1 (0x11).
  EXPECT_EQ(bytes.vt, 0x2011);
  ExpectBounds(bytes, 1, 0, 3);
  EXPECT_EQ(bytes.GetElemSize(), 1u);
  EXPECT_EQ(bytes.m_dwElementSize, 1u);
  EXPECT_EQ(bytes.GetDim(), 1u);
  EXPECT_EQ(bytes.m_dwDims, 1u);
  EXPECT_EQ(DataOf(bytes), content);
  // In an archive an array variant is only its type code; the bytes travel in the array.
  EXPECT_EQ(Stored([&](CArchive& ar) { ar << QV_CVariant(bytes); }), (Bytes{0x11, 0x20}));

  const LONG longs[] = {1, -2, 0x01020304};
  QV_CSafeArray numbers;
  // The last argument is the lower bound, so three elements run from 1 to 3.
  numbers.CreateOneDim(VT_I4, 3, longs, 1);
  ExpectBounds(numbers, 1, 1, 3);
  EXPECT_EQ(numbers.GetOneDimSize(), 3u);
  EXPECT_EQ(DataOf(numbers),
            (std::vector<BYTE>{1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1}));
  CArray<BYTE, BYTE> raw;
  numbers.GetByteArray(raw);
  EXPECT_EQ(Contents(raw), DataOf(numbers));

  QV_CSafeArray empty;
  empty.CreateOneDim(VT_UI1, 0);
  EXPECT_EQ(empty.GetOneDimSize(), 0u);
  // raw still holds the twelve bytes from before, and an empty array must clear them.
  empty.GetByteArray(raw);
  EXPECT_EQ(raw.GetSize(), 0);

  numbers.CreateOneDim(VT_UI2, 2);  // replaces the old array, zero-filled
  EXPECT_EQ(DataOf(numbers), (std::vector<BYTE>{0, 0, 0, 0}));
  // The argument is a count, not an upper bound: 3 gives the bounds 0 to 2.
  numbers.ResizeOneDim(3);
  ExpectBounds(numbers, 1, 0, 2);
}

TEST(SafeArray, CreateFromBoundsOrCounts) {
  // A bound holds the count first and then the lower bound, so {5, -2} runs from -2 to 2.
  SAFEARRAYBOUND bounds[] = {{2, 1}, {5, -2}};
  QV_CSafeArray grid;
  grid.Create(VT_R8, 2, bounds);
  EXPECT_EQ(grid.vt, VT_ARRAY | VT_R8);
  EXPECT_EQ(grid.m_dwDims, 2u);
  EXPECT_EQ(grid.m_dwElementSize, 8u);
  ExpectBounds(grid, 1, 1, 2);
  ExpectBounds(grid, 2, -2, 2);
  // Only the first dimension is counted: 2, not the 10 elements of the whole grid.
  EXPECT_EQ(grid.GetOneDimSize(), 2u);
  CArray<BYTE, BYTE> raw;
  raw.Add(1);
  grid.GetByteArray(raw);  // more than one dimension: no bytes
  EXPECT_EQ(raw.GetSize(), 0);

  const DWORD counts[] = {3, 4, 2};
  QV_CSafeArray cube;
  cube.Create(VT_I2, 3, counts);
  EXPECT_EQ(cube.GetDim(), 3u);
  ExpectBounds(cube, 3, 0, 1);

  LONG index[] = {1, 3, 1};
  SHORT value = -9;
  cube.PutElement(index, &value);
  SHORT back = 0;
  cube.GetElement(index, &back);
  EXPECT_EQ(back, -9);
  void* cell = nullptr;
  // The pointer leads into the array's own data, so it is read here but not freed.
  cube.PtrOfIndex(index, &cell);
  EXPECT_EQ(*static_cast<SHORT*>(cell), -9);

  QV_CSafeArray failed;
  failed.CreateOneDim(VT_UI1, 1);
  bool memory = false;
  try {
    failed.Create(VT_UI1, 0, counts);  // no dimensions: no array
  } catch (CMemoryException* e) {
    memory = true;
    e->Delete();
  }
  EXPECT_TRUE(memory);
  // The array held before is gone too: a failed Create leaves the object empty, not with its old
  // content.
  EXPECT_EQ(failed.vt, VT_EMPTY);
}

TEST(SafeArray, CopiesAndComparisons) {
  const BYTE data[] = {1, 2, 3};
  QV_CSafeArray bytes;
  bytes.CreateOneDim(VT_UI1, 3, data);
  QV_CSafeArray signedBytes;
  signedBytes.CreateOneDim(VT_I1, 3, data, 5);

  const QV_CSafeArray copy(bytes);
  // The copy has an array of its own; with a shared one, both destructors would release the same
  // memory.
  EXPECT_NE(copy.parray, bytes.parray);
  EXPECT_EQ(copy.m_dwDims, 1u);
  EXPECT_EQ(copy.m_dwElementSize, 1u);
  EXPECT_TRUE(copy == bytes);
  EXPECT_FALSE(bytes == signedBytes);  // the types differ
  // The lower bounds do not count either: 0 to 2 equals 5 to 7, as both hold three equal bytes.
  EXPECT_TRUE(bytes == signedBytes.parray);  // a bare array: shape and data only
  EXPECT_TRUE(bytes == *signedBytes.parray);

  // A bare array is passed with its element type, and the constructor adds VT_ARRAY to it.
  const QV_CSafeArray fromArray(signedBytes.parray, VT_I1);
  EXPECT_EQ(fromArray.vt, VT_ARRAY | VT_I1);
  EXPECT_TRUE(fromArray == signedBytes);
  // The temporary variant ends with this statement, so the object needs its own copy for the
  // checks that follow.
  const QV_CSafeArray fromVariant(static_cast<const VARIANT*>(QV_CVariant(fromArray)));
  EXPECT_EQ(fromVariant.m_dwElementSize, 1u);
  EXPECT_TRUE(fromVariant == QV_CVariant(signedBytes));

  QV_CSafeArray assigned;
  assigned = bytes;
  EXPECT_TRUE(assigned == bytes);
  assigned = QV_CVariant(7);  // not an array: dimension and size queries see none
  EXPECT_EQ(assigned.GetDim(), 0u);
  EXPECT_FALSE(assigned == bytes);
  EXPECT_TRUE(assigned == QV_CVariant(7));
  EXPECT_EQ(OleErrorOf([&] { assigned.Lock(); }), E_INVALIDARG);

  LPSAFEARRAY out = nullptr;
  bytes.Copy(&out);
  EXPECT_TRUE(bytes == out);
  // Copy hands the caller a separate array, which the caller must destroy.
  SafeArrayDestroy(out);
}

TEST(SafeArray, OwnershipAttachDetachAndDestroy) {
  VARIANT held;
  {
    QV_CSafeArray sa;
    sa.CreateOneDim(VT_UI1, 4);
    held = sa.Detach();
    EXPECT_EQ(sa.vt, VT_EMPTY);
  }
  EXPECT_EQ(SafeArrayGetDim(held.parray), 1u);  // the detached array outlives the object

  QV_CSafeArray other;
  other.CreateOneDim(VT_I4, 2);
  // Ownership moves from held to other, and held is emptied so that one owner remains. The element
  // size changes from 4 to 1 with it.
  other.Attach(held);
  EXPECT_EQ(held.vt, VT_EMPTY);
  EXPECT_EQ(other.GetElemSize(), 1u);

  // After these the object neither names nor releases what was destroyed.
  other.Destroy();
  other.Clear();
  QV_CSafeArray descriptorOnly;
  descriptorOnly.CreateOneDim(VT_UI1, 4);
  descriptorOnly.DestroyData();
  // The data has to go first, because destroying the descriptor does not release it.
  descriptorOnly.DestroyDescriptor();
  QV_CSafeArray dataless;
  dataless.CreateOneDim(VT_UI2, 4);
  dataless.DestroyData();  // the descriptor stays and is released with the object
  EXPECT_EQ(dataless.GetDim(), 1u);

  QV_CSafeArray built;
  EXPECT_EQ(OleErrorOf([&] { built.AllocDescriptor(1); }), DISP_E_BADVARTYPE);  // no array type
  // Gives the object an array type, which AllocDescriptor needs and still finds after the array
  // itself is destroyed.
  built.CreateOneDim(VT_UI1, 2);
  built.AllocDescriptor(1);  // the old array is destroyed first
  // Element size and bounds must be filled in before AllocData, which works out the memory from
  // them: 3 elements of 4 bytes make 12.
  built.parray->cbElements = 4;
  built.parray->rgsabound[0] = SAFEARRAYBOUND{3, 0};
  built.AllocData();
  EXPECT_EQ(built.GetOneDimSize(), 3u);
}

TEST(SafeArray, FailuresRaiseTheOleException) {
  QV_CSafeArray sa;
  sa.CreateOneDim(VT_UI1, 2);
  LONG bound = 0;
  EXPECT_EQ(OleErrorOf([&] { sa.GetLBound(2, &bound); }), DISP_E_BADINDEX);
  // Nothing was accessed before, so there is no lock to give back.
  EXPECT_EQ(OleErrorOf([&] { sa.UnaccessData(); }), E_UNEXPECTED);
  LONG index[] = {2};
  BYTE value = 0;
  EXPECT_EQ(OleErrorOf([&] { sa.GetElement(index, &value); }), DISP_E_BADINDEX);
  sa.Lock();
  EXPECT_EQ(OleErrorOf([&] { sa.ResizeOneDim(4); }), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(OleErrorOf([&] { sa.Clear(); }), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(OleErrorOf([&] { sa.Destroy(); }), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(sa.GetOneDimSize(), 2u);  // all of it stays as it was
  // Balances the one Lock above, so that the array can be released with the object; a further
  // Unlock has nothing left to undo and fails.
  sa.Unlock();
  EXPECT_EQ(OleErrorOf([&] { sa.Unlock(); }), E_UNEXPECTED);
}
