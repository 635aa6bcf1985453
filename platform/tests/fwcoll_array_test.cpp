// Growable arrays: sizing, insertion and removal, range checks, copies.
#include <gtest/gtest.h>

#include <vector>

#include "fwcoll_test_util.h"

namespace {


// Copies the elements into a vector so that a whole array can be compared at once. An empty array
// may have null data; with size 0 the range is then empty and nothing is read.
template <class ARRAY>
auto Elements(const ARRAY& a) {
  return std::vector<typename ARRAY::BASE_TYPE>(a.GetData(), a.GetData() + a.GetSize());
}

// Appends, so it sets the exact contents only on an array that was empty before.
void Fill(CDWordArray& a, const std::vector<DWORD>& values) {
  for (DWORD v : values) a.Add(v);
}

TEST(FwcollArray, SetSizeGrowsWithZerosAndShrinksKeepingTheFront) {
  CDWordArray a;
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.GetUpperBound(), -1);
  EXPECT_EQ(a.GetData(), nullptr);
  a.SetSize(3);
  EXPECT_EQ(Elements(a), (std::vector<DWORD>{0, 0, 0}));
  a[0] = 1;
  a.SetAt(2, 3);
  a.ElementAt(1) = 2;
  a.SetSize(40, 0);  // well past the first allocation
  EXPECT_EQ(a.GetSize(), 40);
  EXPECT_EQ(a.GetCount(), 40);
  EXPECT_EQ(a.GetUpperBound(), 39);
  EXPECT_EQ(a[2], 3u);
  EXPECT_EQ(a[39], 0u);
  a.SetSize(2);
  EXPECT_EQ(Elements(a), (std::vector<DWORD>{1, 2}));
  a.SetSize(4);  // the dropped elements come back as 0, not as their old values
  EXPECT_EQ(Elements(a), (std::vector<DWORD>{1, 2, 0, 0}));
  // Giving back spare room may move the storage, but the elements must stay the same.
  a.FreeExtra();
  EXPECT_EQ(Elements(a), (std::vector<DWORD>{1, 2, 0, 0}));
  a.SetSize(0);
  EXPECT_TRUE(a.IsEmpty());
  // Size 0 releases the storage as well, so the array is back in its initial state with null data.
  EXPECT_EQ(a.GetData(), nullptr);
  // A growth step reserves room: growing within it keeps the storage where it is.
  a.SetSize(1, 100);
  const DWORD* pData = a.GetData();
  // One element is there already, so 99 more fill the reserved 100 exactly; a pointer from GetData
  // stays valid up to that point.
  for (DWORD i = 0; i < 99; ++i) a.Add(i);
  EXPECT_EQ(a.GetData(), pData);
  EXPECT_EQ(a.GetSize(), 100);
  // Element 0 is the zero from SetSize, so the added values sit one place further on: index 99
  // holds 98.
  EXPECT_EQ(a.GetAt(99), 98u);
}

TEST(FwcollArray, InsertAtShiftsOrGrows) {
  struct Case {
    INT_PTR index;
    INT_PTR count;
    std::vector<DWORD> expected;
  };
  const Case cases[] = {
      {0, 1, {9, 1, 2, 3}},
      {1, 2, {1, 9, 9, 2, 3}},
      {3, 1, {1, 2, 3, 9}},        // at the end
      {5, 2, {1, 2, 3, 0, 0, 9, 9}},  // beyond the end: the gap is zero
  };
  for (const Case& c : cases) {
    CDWordArray a;
    Fill(a, {1, 2, 3});
    a.InsertAt(c.index, 9, c.count);
    EXPECT_EQ(Elements(a), c.expected) << "index " << c.index;
  }
  CDWordArray a;
    Fill(a, {1, 2, 3});
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { a.InsertAt(-1, 9); }));
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { a.InsertAt(0, 9, 0); }));
  // Arguments are checked before anything moves, so a refused insertion leaves the array as it
  // was.
  EXPECT_EQ(Elements(a), (std::vector<DWORD>{1, 2, 3}));
}

TEST(FwcollArray, InsertAtTakesAnotherArrayOrItself) {
  CDWordArray a;
    Fill(a, {1, 2, 3});
  CDWordArray b;
    Fill(b, {7, 8});
  a.InsertAt(1, &b);
  EXPECT_EQ(Elements(a), (std::vector<DWORD>{1, 7, 8, 2, 3}));
  // The source must be taken as it was before the gap is opened: 7, then the inserted 7 and 8,
  // then the old 8.
  b.InsertAt(1, &b);
  EXPECT_EQ(Elements(b), (std::vector<DWORD>{7, 7, 8, 8}));
  CDWordArray empty;
  // An empty source is accepted and changes nothing, although an element count of 0 is refused in
  // InsertAt's other form.
  a.InsertAt(0, &empty);
  EXPECT_EQ(a.GetSize(), 5);
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { a.InsertAt(0, static_cast<CDWordArray*>(nullptr)); }));

  // For object arrays an array argument means its elements, not the array as an object.
  CObArray obs, more;
  more.Add(&b);
  more.Add(&empty);
  obs.Add(&a);
  obs.InsertAt(0, &more);
  EXPECT_EQ(Elements(obs), (std::vector<CObject*>{&b, &empty, &a}));
}

TEST(FwcollArray, RemoveAtWithinTheArrayOnly) {
  struct Case {
    INT_PTR index;
    INT_PTR count;
    std::vector<DWORD> expected;
  };
  const Case cases[] = {
      {0, 1, {2, 3, 4}}, {1, 2, {1, 4}}, {3, 1, {1, 2, 3}}, {0, 4, {}}, {2, 0, {1, 2, 3, 4}}, {4, 0, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    CDWordArray a;
    Fill(a, {1, 2, 3, 4});
    a.RemoveAt(c.index, c.count);
    EXPECT_EQ(Elements(a), c.expected) << "index " << c.index << " count " << c.count;
  }
  // The last pair guards the range check itself: 1 + INTPTR_MAX overflows, so the count can't be
  // checked by adding it to the index. An index of 4 is refused with a count of 1, but the table
  // above accepts it with a count of 0.
  const std::pair<INT_PTR, INT_PTR> bad[] = {{-1, 1}, {4, 1}, {2, 3}, {0, -1}, {1, INTPTR_MAX}};
  for (auto [index, count] : bad) {
    CDWordArray a;
    Fill(a, {1, 2, 3, 4});
    EXPECT_TRUE(Throws<CInvalidArgException>([&] { a.RemoveAt(index, count); })) << index << " " << count;
    EXPECT_EQ(Elements(a), (std::vector<DWORD>{1, 2, 3, 4}));
  }
}

TEST(FwcollArray, IndicesOutsideTheArrayThrow) {
  CDWordArray a;
    Fill(a, {1, 2});
  // The const reference selects the const overloads, which need the same range checks.
  const CDWordArray& c = a;
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { a.GetAt(2); }));
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { c.GetAt(-1); }));
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { a.SetAt(2, 5); }));
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { a.ElementAt(5); }));
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { a[2]; }));
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { c[-1]; }));
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { a.SetAtGrow(-1, 5); }));
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { a.SetSize(-1); }));
  // This many four-byte elements exceed what a size in bytes can express, so the request must fail
  // before a wrapped product leads to a small allocation.
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { a.SetSize(INTPTR_MAX); }));
  EXPECT_EQ(Elements(a), (std::vector<DWORD>{1, 2}));
  // Unlike SetAt, an index past the end grows the array: size 2 becomes 5, and the skipped
  // elements 2 and 3 are zero.
  a.SetAtGrow(4, 5);
  EXPECT_EQ(Elements(a), (std::vector<DWORD>{1, 2, 0, 0, 5}));
  CDWordArray empty;
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { empty[0]; }));
}

TEST(FwcollArray, AppendAndCopy) {
  CDWordArray a;
    Fill(a, {1, 2});
  CDWordArray b;
    Fill(b, {3});
  // Append returns the index of the first element added, which is the old size.
  EXPECT_EQ(a.Append(b), 2);
  EXPECT_EQ(Elements(a), (std::vector<DWORD>{1, 2, 3}));
  // Appending an array to itself is refused, while copying it onto itself below is allowed and
  // must not empty it first.
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { a.Append(a); }));
  b.Copy(a);
  EXPECT_EQ(Elements(b), (std::vector<DWORD>{1, 2, 3}));
  b.Copy(b);
  EXPECT_EQ(Elements(b), (std::vector<DWORD>{1, 2, 3}));
  CDWordArray empty;
  b.Copy(empty);
  EXPECT_TRUE(b.IsEmpty());
}

TEST(FwcollArray, StringElementsMayBeAddedFromTheArrayItself) {
  // The argument refers into the array while the array moves to larger storage.
  CStringArray a;
  a.Add(u"first text, long enough to live on the heap");
  for (int i = 0; i < 40; ++i) a.Add(a[0]);
  // The argument is again a reference into the array, and making room shifts the very element it
  // refers to. The size goes from 41 to 46.
  a.InsertAt(0, a[3], 5);
  a.SetAtGrow(100, a[1]);
  EXPECT_EQ(a.GetSize(), 101);
  EXPECT_EQ(a[100], u"first text, long enough to live on the heap");
  // Growing from 46 to 101 leaves indices 46 to 99 as constructed empty strings, not as raw
  // memory.
  EXPECT_EQ(a[50], CString());
  // Removes 90 of 101 strings, so old index 100 becomes 10 and the next Add lands at 11.
  a.RemoveAt(0, 90);
  EXPECT_EQ(a.GetSize(), 11);
  a.Add(u"x");
  a.SetAt(0, u"y");
  EXPECT_EQ(a[0], u"y");
  EXPECT_EQ(a[11], u"x");
  a.RemoveAll();
  EXPECT_TRUE(a.IsEmpty());
}

TEST(FwcollArray, TemplateAndTypedPointerArrays) {
  // The second parameter is the type that arguments are passed as: texts come in as pointers and
  // are stored as CString objects.
  CArray<CString, LPCTSTR> texts;
  texts.Add(u"b");
  texts.InsertAt(0, u"a");
  EXPECT_EQ(texts[0], u"a");
  EXPECT_EQ(texts[1], u"b");

  struct Item : CObject {};
  Item x, y;
  CTypedPtrArray<CObArray, Item*> items;
  items.Add(&x);
  // Index 1 is skipped, so it has to read as a null pointer below.
  items.SetAtGrow(2, &y);
  EXPECT_EQ(items.GetSize(), 3);
  EXPECT_EQ(items[0], &x);
  EXPECT_EQ(items.GetAt(1), nullptr);
  // The typed subscript yields something assignable, so writing through it must reach the slot in
  // the underlying array.
  items[1] = &y;
  Item* p = items.ElementAt(1);
  EXPECT_EQ(p, &y);
  CTypedPtrArray<CPtrArray, Item*> ptrs;
  ptrs.Add(&y);
  EXPECT_EQ(ptrs[0], &y);
  // The typed wrapper keeps the range check of the array beneath it.
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { ptrs.GetAt(1); }));
}

}  // namespace
