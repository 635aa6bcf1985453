// Stored forms of the collections, against bytes laid out by hand, and reading them back.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <vector>

#include "fwcoll_test_util.h"

// A small stored class: its record is "CFwcollItem", schema 1; its data one DWORD.
class CFwcollItem : public CObject {
  DECLARE_SERIAL(CFwcollItem)
 public:
  // Reading an object back first makes an empty one through this constructor, then lets Serialize
  // fill it, so the class can't be loaded without it.
  CFwcollItem() = default;
  explicit CFwcollItem(DWORD n) : m_n(n) {}
  // Writes four bytes and nothing for the base class, so in the expected bytes the DWORD follows
  // the class name or class tag directly: 0x11 becomes 11 00 00 00.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_n;
    else
      ar >> m_n;
  }
  DWORD m_n = 0;
};
// The 1 goes into the stored class record as 01 00 after FF FF. Changing it changes the bytes
// expected in kTwoItems and in every ClassRecord("CFwcollItem", 1).
IMPLEMENT_SERIAL(CFwcollItem, CObject, 1)

// A list class of its own, derived from the object list: written with its own class record.
class CFwcollObListKind : public CObList {
  DECLARE_SERIAL(CFwcollObListKind)
};
// Schema 0 matches the default of ClassRecord. The class adds no Serialize of its own, so its
// contents are stored in the form inherited from CObList.
IMPLEMENT_SERIAL(CFwcollObListKind, CObList, 0)

namespace {

using fwcoll::WalkKeys;
using Bytes = std::vector<BYTE>;

// Runs the writer on a storing archive over a memory file and returns what arrived there. Each
// call opens a new archive, so class and object numbers start again and the expected bytes don't
// depend on earlier calls.
Bytes Store(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    // Closing flushes the archive's buffer into the file. Without it the length taken below could
    // miss bytes that are still buffered.
    ar.Close();
  }
  Bytes bytes(static_cast<std::size_t>(file.GetLength()));
  // Writing left the file position at the end, where a read would return nothing.
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// Reads through the archive and checks that every byte was consumed.
void Load(Bytes bytes, const std::function<void(CArchive&)>& read) {
  // The file works directly on the vector's memory. The vector is a by-value parameter, so the
  // memory is writable, outlives the file and leaves the caller's bytes unchanged.
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  read(ar);
  BYTE extra;
  // At the end of the data Read returns 0 instead of throwing. A reader that stops early leaves a
  // byte for this call to pick up, and the check fails.
  EXPECT_EQ(ar.Read(&extra, 1), 0u) << "bytes left over";
}

// Joins the parts in order with nothing between them, so a stored form can be put together from a
// count, class records, texts and raw data.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The archive's form of a wide text shorter than 255 units: FF FE FF, length, UTF-16LE units.
Bytes Text(std::u16string_view s) {
  // The length takes a single byte here, which is why the text must stay below 255 units. An empty
  // text still gives the four bytes FF FE FF 00.
  Bytes out{0xFF, 0xFE, 0xFF, static_cast<BYTE>(s.size())};
  for (char16_t c : s) {
    // Low byte first: "€" is 0x20AC and comes out as AC 20.
    out.push_back(static_cast<BYTE>(c & 0xFF));
    out.push_back(static_cast<BYTE>(c >> 8));
  }
  return out;
}

// The form is a WORD count followed by the elements, low byte first: three elements give 03 00,
// and 0x12345678 gives 78 56 34 12.
TEST(FwcollSerialize, DWordArray) {
  CDWordArray a;
  for (DWORD v : {0x00000001u, 0x12345678u, 0xFFFFFFFFu}) a.Add(v);
  const Bytes expected{0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(Store([&](CArchive& ar) { a.Serialize(ar); }), expected);

  CDWordArray b;
  b.Add(7);  // loading replaces what was there
  Load(expected, [&](CArchive& ar) { b.Serialize(ar); });
  ASSERT_EQ(b.GetSize(), 3);
  EXPECT_EQ(b[0], 1u);
  EXPECT_EQ(b[1], 0x12345678u);
  EXPECT_EQ(b[2], 0xFFFFFFFFu);
}

// Elements take their own width with no padding. 0x0102 is stored as 02 01, and one BYTE after its
// count makes three bytes in all.
TEST(FwcollSerialize, WordAndByteArrays) {
  CWordArray w;
  w.Add(0x0102);
  w.Add(0xFFFE);
  const Bytes words{0x02, 0x00, 0x02, 0x01, 0xFE, 0xFF};
  EXPECT_EQ(Store([&](CArchive& ar) { w.Serialize(ar); }), words);
  CWordArray w2;
  Load(words, [&](CArchive& ar) { w2.Serialize(ar); });
  ASSERT_EQ(w2.GetSize(), 2);
  EXPECT_EQ(w2[1], 0xFFFE);

  CByteArray b;
  b.Add(0xAB);
  EXPECT_EQ(Store([&](CArchive& ar) { b.Serialize(ar); }), (Bytes{0x01, 0x00, 0xAB}));
}

// Sizes just below, at and just above the limit. 0xFFFF can't be stored as a plain WORD count
// because that value announces the DWORD.
TEST(FwcollSerialize, CountsFrom0xFFFFTakeADWord) {
  // 0xFFFE elements still fit the WORD; 0xFFFF is written as FF FF and a DWORD.
  for (INT_PTR n : {0xFFFE, 0xFFFF, 0x10000}) {
    CByteArray a;
    // The new elements start as zero, which the check of back[0] relies on after the round trip.
    // The marker in the last element shows that the data reaches its full length.
    a.SetSize(n);
    a[n - 1] = 0x5A;
    const Bytes bytes = Store([&](CArchive& ar) { a.Serialize(ar); });
    // For 0xFFFF the head is FF FF FF FF 00 00, for 0x10000 it is FF FF 00 00 01 00. The data
    // therefore starts at offset 6 instead of 2.
    const Bytes head = n < 0xFFFF ? Bytes{0xFE, 0xFF}
                                  : Bytes{0xFF, 0xFF, static_cast<BYTE>(n & 0xFF), static_cast<BYTE>((n >> 8) & 0xFF),
                                          static_cast<BYTE>(n >> 16), 0x00};
    // This has to stop the test on a mismatch, since the next check forms an iterator head.size()
    // bytes into the vector.
    ASSERT_EQ(bytes.size(), head.size() + static_cast<std::size_t>(n)) << n;
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + head.size()), head) << n;
    EXPECT_EQ(bytes.back(), 0x5A);
    CByteArray back;
    Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.GetSize(), n);
    EXPECT_EQ(back[n - 1], 0x5A);
    EXPECT_EQ(back[0], 0x00);
  }
}

TEST(FwcollSerialize, StringArrayAndList) {
  CStringArray a;
  a.Add(u"ab");
  a.Add(u"€");
  a.Add(u"");
  const Bytes expected = Cat({{0x03, 0x00}, Text(u"ab"), Text(u"€"), Text(u"")});
  // Checks the Text helper itself against bytes written out in full, so the comparisons that use
  // it rest on a known form.
  EXPECT_EQ(expected, Cat({{0x03, 0x00, 0xFF, 0xFE, 0xFF, 0x02, 0x61, 0x00, 0x62, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 0xAC,
                            0x20, 0xFF, 0xFE, 0xFF, 0x00}}));
  EXPECT_EQ(Store([&](CArchive& ar) { a.Serialize(ar); }), expected);
  CStringArray back;
  Load(expected, [&](CArchive& ar) { back.Serialize(ar); });
  ASSERT_EQ(back.GetSize(), 3);
  EXPECT_EQ(back[0], u"ab");
  EXPECT_EQ(back[1], u"€");
  EXPECT_EQ(back[2], u"");

  // A list writes the same; loading appends at the tail of what it holds.
  CStringList list;
  for (LPCTSTR s : {u"ab", u"€", u""}) list.AddTail(s);
  EXPECT_EQ(Store([&](CArchive& ar) { list.Serialize(ar); }), expected);
  CStringList into;
  into.AddTail(u"old");
  Load(expected, [&](CArchive& ar) { into.Serialize(ar); });
  // One text held before plus three loaded: "old" stays at the head and the stored empty text ends
  // up at the tail.
  ASSERT_EQ(into.GetCount(), 4);
  EXPECT_EQ(into.GetHead(), u"old");
  EXPECT_EQ(into.GetTail(), u"");
}

// Two objects of one class, the first again, and a null:
//   count 4
//   new class: FF FF, schema 01 00, name length 0B 00, "CFwcollItem"  (the class is number 1)
//   the first object's data                                            (object number 2)
//   seen class: 0x8000 | 1 = 01 80, the second object's data           (object number 3)
//   seen object: 02 00
//   null: 00 00
const Bytes kTwoItems = Cat({{0x04, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0B, 0x00},
                             {'C', 'F', 'w', 'c', 'o', 'l', 'l', 'I', 't', 'e', 'm'},
                             {0x11, 0x00, 0x00, 0x00},
                             {0x01, 0x80, 0x22, 0x00, 0x00, 0x00},
                             {0x02, 0x00},
                             {0x00, 0x00}});

// An object is written in full once and by its number afterwards. Reading must rebuild that
// sharing, not make a second object for the repeated element.
TEST(FwcollSerialize, ObArrayWritesObjectReferences) {
  CFwcollItem first(0x11), second(0x22);
  CObArray a;
  a.Add(&first);
  a.Add(&second);
  a.Add(&first);
  a.Add(nullptr);
  EXPECT_EQ(Store([&](CArchive& ar) { a.Serialize(ar); }), kTwoItems);

  CObArray back;
  Load(kTwoItems, [&](CArchive& ar) { back.Serialize(ar); });
  ASSERT_EQ(back.GetSize(), 4);
  auto* p0 = dynamic_cast<CFwcollItem*>(back[0]);
  auto* p1 = dynamic_cast<CFwcollItem*>(back[1]);
  ASSERT_NE(p0, nullptr);
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(p0->m_n, 0x11u);
  EXPECT_EQ(p1->m_n, 0x22u);
  // The reference 02 00 leads back to the object already read, so both elements hold the same
  // pointer.
  EXPECT_EQ(back[2], p0);
  EXPECT_EQ(back[3], nullptr);
  // The array doesn't delete its elements. Four elements hold two distinct objects, so there are
  // exactly two deletes; deleting back[2] as well would free the first object twice.
  delete p0;
  delete p1;

  // The object list and the template of object pointers write the same bytes.
  CObList list;
  CList<CObject*, CObject*> templ;
  // The casts give all four entries the one type CObject*, which the braced list needs for its
  // element type to be deduced.
  for (CObject* p : {static_cast<CObject*>(&first), static_cast<CObject*>(&second), static_cast<CObject*>(&first),
                     static_cast<CObject*>(nullptr)}) {
    list.AddTail(p);
    templ.AddTail(p);
  }
  EXPECT_EQ(Store([&](CArchive& ar) { list.Serialize(ar); }), kTwoItems);
  EXPECT_EQ(Store([&](CArchive& ar) { templ.Serialize(ar); }), kTwoItems);
  CObList listBack;
  Load(kTwoItems, [&](CArchive& ar) { listBack.Serialize(ar); });
  ASSERT_EQ(listBack.GetCount(), 4);
  EXPECT_EQ(listBack.GetAt(listBack.FindIndex(2)), listBack.GetHead());
  // Index 2 is the same object as the head, so only the objects at index 0 and 1 are deleted.
  delete listBack.GetAt(listBack.FindIndex(0));
  delete listBack.GetAt(listBack.FindIndex(1));
}

// Written through the archive's object operator, a collection gets a class record in front: FF FF,
// schema 0, length 0x0B for the 11 letters of "CDWordArray", then the count and elements as
// Serialize writes them.
TEST(FwcollSerialize, CollectionsAsObjectsCarryTheirClassRecords) {
  CDWordArray a;
  a.Add(5);
  const Bytes expected = Cat({{0xFF, 0xFF, 0x00, 0x00, 0x0B, 0x00},
                              {'C', 'D', 'W', 'o', 'r', 'd', 'A', 'r', 'r', 'a', 'y'},
                              {0x01, 0x00, 0x05, 0x00, 0x00, 0x00}});
  EXPECT_EQ(Store([&](CArchive& ar) { ar << &a; }), expected);
  CObject* back = nullptr;
  Load(expected, [&](CArchive& ar) { ar >> back; });
  auto* array = dynamic_cast<CDWordArray*>(back);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->GetAt(0), 5u);
  // The archive created this object while reading, and the test owns it. Its destructor is reached
  // through the virtual one of CObject.
  delete back;
  for (CRuntimeClass* pClass : {RUNTIME_CLASS(CObArray), RUNTIME_CLASS(CStringArray), RUNTIME_CLASS(CObList),
                                RUNTIME_CLASS(CStringList), RUNTIME_CLASS(CMapStringToString),
                                RUNTIME_CLASS(CMapStringToOb), RUNTIME_CLASS(CMapWordToOb)}) {
    // Stored data names its class, so each of these must be found by that name and carry the
    // schema expected in the record.
    EXPECT_EQ(pClass->m_wSchema, 0u) << pClass->m_lpszClassName;
    EXPECT_EQ(CRuntimeClass::FromName(pClass->m_lpszClassName), pClass);
  }
  // 0xFFFF marks a class that has runtime information but can't be created from an archive.
  // Collections of plain pointers belong here.
  EXPECT_EQ(RUNTIME_CLASS(CMapPtrToPtr)->m_wSchema, 0xFFFFu);
  EXPECT_EQ(RUNTIME_CLASS(CPtrList)->m_wSchema, 0xFFFFu);
}

// A class met for the first time: FF FF, schema, name length, the name in 8 bits.
Bytes ClassRecord(std::string_view name, BYTE schema = 0) {
  // The high bytes of schema and name length are fixed at 0, so both must fit in one byte.
  // "CObList" gives FF FF 00 00 07 00 and then its seven letters.
  Bytes out{0xFF, 0xFF, schema, 0x00, static_cast<BYTE>(name.size()), 0x00};
  out.insert(out.end(), name.begin(), name.end());
  return out;
}

TEST(FwcollSerialize, TextListsGoIntoTheArchiveAsCStringListObjects) {
  CList<CString> templ;  // a list of texts without a class record of its own
  for (LPCTSTR s : {u"ab", u"€"}) templ.AddTail(s);
  CStringList empty;
  struct Case {
    const char* what;
    // The pointer is to the shared base, so one table can hold both a CStringList and a template
    // list that has no class record.
    const vyn::ListBase<CString, const CString&>* pList;
    Bytes bytes;
  } cases[] = {
      {"null", nullptr, {0x00, 0x00}},
      {"empty", &empty, Cat({ClassRecord("CStringList"), {0x00, 0x00}})},
      {"template", &templ, Cat({ClassRecord("CStringList"), {0x02, 0x00}, Text(u"ab"), Text(u"€")})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Store([&](CArchive& ar) { CStringList::InsertIntoArchive(ar, c.pList); }), c.bytes) << c.what;
    // pBack starts out pointing at a list on the stack. That shows whether extraction really sets
    // the pointer: to null for a stored null, otherwise to a new list and not to this one.
    CStringList before;
    CStringList* pBack = &before;
    Load(c.bytes, [&](CArchive& ar) { CStringList::ExtractFromArchive(ar, pBack); });
    if (c.pList == nullptr) {
      EXPECT_EQ(pBack, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(pBack, nullptr) << c.what;
    ASSERT_NE(pBack, &before) << c.what;
    EXPECT_EQ(pBack->GetCount(), c.pList->GetCount()) << c.what;
    // An empty list has no tail to ask for, so the element check applies to the filled case only.
    if (!c.pList->IsEmpty()) {
      EXPECT_EQ(pBack->GetTail(), u"€") << c.what;
    }
    delete pBack;
  }
  // The copy constructor copies any list of texts; null gives an empty list.
  const CStringList copy(&templ);
  EXPECT_EQ(copy.GetHead(), u"ab");
  EXPECT_EQ(copy.GetCount(), 2);
  EXPECT_TRUE(CStringList(nullptr).IsEmpty());
}

// The static type of the source doesn't decide the record: a class derived from CObList keeps its
// own name and is created again as that class, while a template list is stored under the name
// CObList.
TEST(FwcollSerialize, ObjectListsKeepTheirOwnClassRecordAndAPlainListBecomesACObList) {
  CFwcollItem item(0x11);
  CDWordArray other;
  other.Add(5);
  CList<CObject*, CObject*> templ;  // no class record of its own
  templ.AddTail(&item);
  templ.AddTail(&other);
  CFwcollObListKind kind;
  kind.AddTail(&item);
  CObList empty;
  // After the list's class record (class 1, the list object 2): the count, then each
  // element with its own class record.
  const Bytes itemBytes = Cat({ClassRecord("CFwcollItem", 1), {0x11, 0x00, 0x00, 0x00}});
  const Bytes arrayBytes = Cat({ClassRecord("CDWordArray"), {0x01, 0x00, 0x05, 0x00, 0x00, 0x00}});
  struct Case {
    const char* what;
    const vyn::ListBase<CObject*, CObject*>* pList;
    Bytes bytes;
    // Class expected after reading. Null stands for the case where a null pointer was stored and
    // no list comes back.
    const CRuntimeClass* pReadAs;
  } cases[] = {
      {"null", nullptr, {0x00, 0x00}, nullptr},
      {"empty", &empty, Cat({ClassRecord("CObList"), {0x00, 0x00}}), RUNTIME_CLASS(CObList)},
      {"template", &templ, Cat({ClassRecord("CObList"), {0x02, 0x00}, itemBytes, arrayBytes}), RUNTIME_CLASS(CObList)},
      {"own class", &kind, Cat({ClassRecord("CFwcollObListKind"), {0x01, 0x00}, itemBytes}),
       RUNTIME_CLASS(CFwcollObListKind)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Store([&](CArchive& ar) { CObList::InsertIntoArchive(ar, c.pList); }), c.bytes) << c.what;
    CObList* pBack = &empty;
    Load(c.bytes, [&](CArchive& ar) { CObList::ExtractFromArchive(ar, pBack); });
    if (c.pReadAs == nullptr) {
      EXPECT_EQ(pBack, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(pBack, nullptr) << c.what;
    EXPECT_EQ(pBack->GetRuntimeClass(), c.pReadAs) << c.what;
    ASSERT_EQ(pBack->GetCount(), c.pList->GetCount()) << c.what;
    // Walks both lists in step. The equal counts asserted above guarantee that src still has an
    // element whenever pos has one.
    for (POSITION pos = pBack->GetHeadPosition(), src = c.pList->GetHeadPosition(); pos != nullptr;) {
      CObject* pElement = pBack->GetNext(pos);
      EXPECT_EQ(pElement->GetRuntimeClass(), c.pList->GetNext(src)->GetRuntimeClass()) << c.what;
      // Loading created the elements and deleting the list doesn't delete them, so they go one by
      // one. GetNext has already moved pos on, and the class was compared while the object was
      // alive.
      delete pElement;
    }
    delete pBack;
  }
  // The copy shares the objects.
  const CObList copy(&templ);
  // Equal addresses show that the pointers were copied and not the objects. item and other live on
  // the stack and must not be deleted through either list.
  EXPECT_EQ(copy.GetHead(), &item);
  EXPECT_EQ(copy.GetTail(), &other);
  EXPECT_TRUE(CObList(nullptr).IsEmpty());
}

TEST(FwcollSerialize, ExtractingAListOfAnotherClassIsABadClass) {
  const Bytes texts = Cat({ClassRecord("CStringList"), {0x00, 0x00}});
  CObList* pList = nullptr;
  // CMemFile takes a writable buffer, hence the cast. The archive is opened for loading and only
  // reads from it.
  CMemFile file(const_cast<BYTE*>(texts.data()), static_cast<UINT>(texts.size()));
  CArchive ar(&file, CArchive::load);
  bool badClass = false;
  try {
    CObList::ExtractFromArchive(ar, pList);
  } catch (CArchiveException* e) {
    // The cause must be read before Delete, which frees the exception.
    badClass = e->m_cause == CArchiveException::badClass;
    e->Delete();
  }
  EXPECT_TRUE(badClass);
  // The failed extraction leaves the caller's pointer as it was, here null.
  EXPECT_EQ(pList, nullptr);
}

TEST(FwcollSerialize, MapStringToStringInWalkOrder) {
  // "A" 65 % 17 = 14, "€" 0x20AC % 17 = 0: "€" comes first.
  CMapStringToString map;
  map.SetAt(u"A", u"x");
  map.SetAt(u"€", u"yz");
  const Bytes expected = Cat({{0x02, 0x00}, Text(u"€"), Text(u"yz"), Text(u"A"), Text(u"x")});
  // "A" was entered first but "€" is stored first: the map writes its pairs in walk order, each
  // key followed by its value.
  EXPECT_EQ(Store([&](CArchive& ar) { map.Serialize(ar); }), expected);

  CMapStringToString back;
  back.SetAt(u"A", u"old");  // an equal key takes the stored value
  back.SetAt(u"B", u"kept");
  Load(expected, [&](CArchive& ar) { back.Serialize(ar); });
  // Loading merges into what the map holds: "A" is replaced, "B" is kept and "€" is added, which
  // makes 3.
  EXPECT_EQ(back.GetCount(), 3);
  CString value;
  EXPECT_TRUE(back.Lookup(u"A", value));
  EXPECT_EQ(value, u"x");
  EXPECT_TRUE(back.Lookup(u"€", value));
  EXPECT_EQ(value, u"yz");
  EXPECT_TRUE(back.Lookup(u"B", value));
  EXPECT_EQ(value, u"kept");
}

TEST(FwcollSerialize, WordToDWordMapTemplate) {
  // 0x0010 -> bucket 1, 0x0005 -> bucket 0, 0x0110 -> 17 % 17 = 0 (newer than 0x0005).
  CMap<WORD, WORD, DWORD, DWORD> map;
  map.SetAt(0x0010, 0xAABBCCDD);
  map.SetAt(0x0005, 1);
  map.SetAt(0x0110, 2);
  // Bucket 0 comes first with its newest key: 0x0110 with 2, then 0x0005 with 1, and last 0x0010
  // from bucket 1. Each pair takes 2 + 4 bytes, so with the count there are 20.
  const Bytes expected{0x03, 0x00, 0x10, 0x01, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00,
                       0x01, 0x00, 0x00, 0x00, 0x10, 0x00, 0xDD, 0xCC, 0xBB, 0xAA};
  EXPECT_EQ(Store([&](CArchive& ar) { map.Serialize(ar); }), expected);
  CMap<WORD, WORD, DWORD, DWORD> back;
  Load(expected, [&](CArchive& ar) { back.Serialize(ar); });
  // Loading enters the keys in stored order, so a bucket's chain comes back reversed.
  EXPECT_EQ(WalkKeys(back), (std::vector<WORD>{0x0005, 0x0110, 0x0010}));
  EXPECT_EQ(back[0x0010], 0xAABBCCDDu);

  CMap<WORD, WORD, DWORD, DWORD> empty;
  EXPECT_EQ(Store([&](CArchive& ar) { empty.Serialize(ar); }), (Bytes{0x00, 0x00}));
}

TEST(FwcollSerialize, ObjectValuedMaps) {
  CFwcollItem item(0x33);
  CMapWordToOb words;
  words.SetAt(0x0102, &item);
  // Count 1, the key 0x0102 as 02 01, then the value as an object reference with its class record,
  // since the class appears for the first time.
  const Bytes wordBytes = Cat({{0x01, 0x00, 0x02, 0x01, 0xFF, 0xFF, 0x01, 0x00, 0x0B, 0x00},
                               {'C', 'F', 'w', 'c', 'o', 'l', 'l', 'I', 't', 'e', 'm'},
                               {0x33, 0x00, 0x00, 0x00}});
  EXPECT_EQ(Store([&](CArchive& ar) { words.Serialize(ar); }), wordBytes);
  CMapWordToOb wordsBack;
  Load(wordBytes, [&](CArchive& ar) { wordsBack.Serialize(ar); });
  CObject* p = nullptr;
  ASSERT_TRUE(wordsBack.Lookup(0x0102, p));
  EXPECT_EQ(dynamic_cast<CFwcollItem*>(p)->m_n, 0x33u);
  delete p;

  CMapStringToOb texts;
  texts.SetAt(u"k", nullptr);
  // A null value still takes two bytes, 00 00, after its key.
  EXPECT_EQ(Store([&](CArchive& ar) { texts.Serialize(ar); }), Cat({{0x01, 0x00}, Text(u"k"), {0x00, 0x00}}));
}

TEST(FwcollSerialize, TemplateNumbersHaveTheirExactWidths) {
  // An enum is stored in the width of its underlying type, so 0x0201 takes two bytes, 01 02.
  enum class Mode : WORD { a = 0x0201 };
  CArray<double, double> d;
  d.Add(1.0);
  // 1.0 is 0x3FF0000000000000 as a 64-bit IEEE number. Low byte first, the six zero bytes come
  // before F0 3F.
  EXPECT_EQ(Store([&](CArchive& ar) { d.Serialize(ar); }),
            (Bytes{0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}));
  CList<SHORT, SHORT> s;
  s.AddTail(-2);
  s.AddTail(3);
  // -2 as a 16-bit number is 0xFFFE, stored as FE FF. Reading must restore the sign.
  const Bytes shorts{0x02, 0x00, 0xFE, 0xFF, 0x03, 0x00};
  EXPECT_EQ(Store([&](CArchive& ar) { s.Serialize(ar); }), shorts);
  CList<SHORT, SHORT> sBack;
  Load(shorts, [&](CArchive& ar) { sBack.Serialize(ar); });
  EXPECT_EQ(sBack.GetHead(), -2);
  CArray<Mode, Mode> m;
  m.Add(Mode::a);
  EXPECT_EQ(Store([&](CArchive& ar) { m.Serialize(ar); }), (Bytes{0x01, 0x00, 0x01, 0x02}));
  CArray<LONGLONG, LONGLONG> q;
  q.Add(-1);
  EXPECT_EQ(Store([&](CArchive& ar) { q.Serialize(ar); }),
            (Bytes{0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(FwcollSerialize, PointerElementsHaveNoStoredForm) {
  CArray<void*, void*> ptrs;
  ptrs.Add(&ptrs);
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  // An address means nothing once stored, so serializing a pointer element throws instead of
  // writing its bytes.
  EXPECT_TRUE(Throws<CNotSupportedException>([&] { ptrs.Serialize(ar); }));
}

TEST(FwcollSerialize, DamagedDataThrowsEndOfFile) {
  // Returns true only when Serialize throws an archive exception with the cause endOfFile. A
  // normal return or another cause gives false. The target outlives the call, so its partly loaded
  // state can be checked.
  auto endOfFile = [](const Bytes& bytes, CObject& target) {
    Bytes copy = bytes;
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    try {
      target.Serialize(ar);
    } catch (CArchiveException* e) {
      const int cause = e->m_cause;
      e->Delete();
      return cause == CArchiveException::endOfFile;
    }
    return false;
  };
  CDWordArray a;
  // The count promises three elements but the data holds two.
  EXPECT_TRUE(endOfFile({0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00}, a));
  // A count of 0xFFFFFFFF with nothing behind it claims no memory for the missing elements.
  CDWordArray huge;
  // FF FF leads to the DWORD count 0xFFFFFFFF, and just one element follows.
  EXPECT_TRUE(endOfFile({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00}, huge));
  EXPECT_LE(huge.GetSize(), 4096);
  CStringList list;
  EXPECT_TRUE(endOfFile({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, list));
  CMapStringToString map;
  EXPECT_TRUE(endOfFile(Cat({{0x02, 0x00}, Text(u"a"), Text(u"b"), Text(u"c")}), map));
  // "a" with its value "b" was complete and stays. "c" has no value behind it, so it must not be
  // entered.
  EXPECT_EQ(map.GetCount(), 1);
}

}  // namespace
