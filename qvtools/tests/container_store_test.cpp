/*
 * Checks the exact bytes that the pointer containers store and what comes back when those bytes
 * are loaded. StoreCases lists one row per stored form, and Runner turns a row's two lambdas into
 * a function that builds a container, fills or loads it and returns its stored bytes. The single
 * test calls that function twice for a row, first filled and then loaded from the expected bytes,
 * each time with a new container. It also compares the count of live items before and after, so
 * ownership is tested along with the format.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ContainerItems.h"
#include "qvtools/IndexedObArray.h"
#include "qvtools/QV_Array.h"
#include "qvtools/QV_List.h"
#include "qvtools/QV_Map.h"

// CArchive creates an object from the class name it reads in the stream, which works only for
// classes registered here. CContDerived needs its own entry because one case stores such an item
// under its own name.
IMPLEMENT_SERIAL(CContItem, CObject, 1)
IMPLEMENT_SERIAL(CContDerived, CContItem, 1)

namespace {

using Item = CContItem;
using WordMap = QV_CMap<WORD, WORD, Item*, Item*, Item>;
using DWordMap = QV_CMap<DWORD, DWORD, Item*, Item*, Item>;
using TextMap = QV_CMap<CString, LPCTSTR, Item*, Item*, Item>;
using ItemList = QV_CList<Item*, Item*, Item>;
using ItemArray = QV_CArray<Item*, Item*, Item>;
using SyncMap = QV_CSyncMap<WORD, WORD, Item*, Item*, Item>;
using ArrayMap = QV_CMap<WORD, WORD, ItemArray*, ItemArray*, ItemArray>;
using ListArray = QV_CArray<ItemList*, ItemList*, ItemList>;
using Indexed = CIndexedObArray<WORD, CString, Item>;

// Handed to a constructor as the static class of the items. The expected bytes then have 0x01 and
// the class record after the owning flag, and items of exactly this class follow without a class
// of their own.
CRuntimeClass* const kItemClass = RUNTIME_CLASS(CContItem);
// Stands where CContItem first appears in a stream. A later object of the same class has only a
// tag: in the {3, 4} array the second item starts with 0x01, 0x80, which is 0x8000 plus class
// index 1.
const Bytes kItemRecord = NewClass("CContItem");
// Non-owning forms load empty.
const Bytes kEmptyPlain = Lay(0x01, 0x00, 0x00, 0x00, 0x00);
// Static storage, so non-owning containers can hold its address and must not delete it. It is
// alive before and after each case and therefore does not disturb the live count.
Item g_unowned(1);

// A stored form: how to build the container (filled, or empty for loading), the bytes it
// stores, and whether loading them and storing again gives the same bytes.
struct StoreCase {
  const char* name;
  // The test passes either fill or load, never both, so what is stored after a load comes from the
  // bytes alone.
  std::function<Bytes(bool fill, const Bytes* load)> run;
  Bytes expected;
  Bytes reloaded;  // stored again after loading expected; empty: expected itself
};

// Builds C with make, fills it when asked, and either stores it or loads bytes into it and
// stores it again.
template <class C>
std::function<Bytes(bool, const Bytes*)> Runner(std::function<C*()> make, std::function<void(C&)> fill) {
  // Captures both functions by value, since the closure is kept in a StoreCase and runs long after
  // Runner has returned.
  return [make, fill](bool bFill, const Bytes* pLoad) {
    std::unique_ptr<C> container(make());
    if (bFill) fill(*container);
    if (pLoad) {
      Loaded(*pLoad, [&](CArchive& ar) {
        container->Serialize(ar);
        // A loader that stopped early could still store the right bytes again; only the remaining
        // byte count shows that it left data unread.
        EXPECT_EQ(ar.GetBytesLeft(), 0u);
      });
    }
    // The container is destroyed after the result is built, so owned items are gone before the
    // test looks at the live count.
    return Stored([&](CArchive& ar) { container->Serialize(ar); });
  };
}

// The items are created here and handed over to the container, so it must be an owning one;
// otherwise the live count would not return to its start.
template <class C>
void FillItems(C& c, std::initializer_list<DWORD> values) {
  for (DWORD v : values) c.Add(new Item(v));
}

// The expected bytes are written out by hand, with numbers low byte first: the item value
// 0xAABBCCDD appears as 0xDD, 0xCC, 0xBB, 0xAA.
std::vector<StoreCase> StoreCases() {
  return {
      {"owning empty map", Runner<WordMap>([] { return new WordMap(true); }, [](WordMap&) {}),
       Lay(0x01, 0x00, 0x01, 0x00, 0x00, 0x00), {}},
      {"non-owning empty map", Runner<WordMap>([] { return new WordMap(false); }, [](WordMap&) {}),
       Lay(0x01, 0x00, 0x00, 0x00, 0x00), {}},
      {"WORD keys, items of the static class",
       Runner<WordMap>([] { return new WordMap(true, 10, kItemClass); },
                       [](WordMap& m) {
                         // The larger key goes in first on purpose. The entries are stored in
                         // bucket order and not in order of insertion, so 0x10 comes first in the
                         // expected bytes.
                         m.SetAt(0x20, new Item(1));  // bucket 2
                         m.SetAt(0x10, new Item(0xAABBCCDD));  // bucket 1: walked first
                       }),
       Lay(0x01, 0x00, 0x01, 0x01, kItemRecord, 0x02, 0x00, 0x10, 0x00, 0x01, 0xDD, 0xCC, 0xBB, 0xAA, 0x20, 0x00,
           0x01, 0x01, 0x00, 0x00, 0x00),
       {}},
      {"DWORD keys",
       Runner<DWordMap>([] { return new DWordMap(true, 10, kItemClass); },
                        [](DWordMap& m) { m.SetAt(0x12345678, new Item(2)); }),
       Lay(0x01, 0x00, 0x01, 0x01, kItemRecord, 0x01, 0x00, 0x78, 0x56, 0x34, 0x12, 0x01, 0x02, 0x00, 0x00, 0x00),
       {}},
      {"text keys, items of the static class",
       Runner<TextMap>([] { return new TextMap(true, 10, kItemClass); },
                       [](TextMap& m) {
                         // The bucket numbers fit a table of 17: 66 % 17 = 15 and 65 % 17 = 14. In
                         // the bytes, a text key is the CArchive mark for UTF-16 text (0xFF, 0xFE,
                         // 0xFF), the length 0x01 and two bytes per character.
                         m.SetAt(u"B", new Item(2));  // hash 66: bucket 15
                         m.SetAt(u"A", new Item(1));  // hash 65: bucket 14
                       }),
       Lay(0x01, 0x00, 0x01, 0x01, kItemRecord, 0x02, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'A', 0x00, 0x01, 0x01, 0x00, 0x00,
           0x00, 0xFF, 0xFE, 0xFF, 0x01, 'B', 0x00, 0x01, 0x02, 0x00, 0x00, 0x00),
       {}},
      {"derived item as object reference",
       Runner<WordMap>([] { return new WordMap(true, 10, kItemClass); },
                       [](WordMap& m) { m.SetAt(0x10, new CContDerived(5, 7)); }),
       Lay(0x01, 0x00, 0x01, 0x01, kItemRecord, 0x01, 0x00, 0x10, 0x00, 0x00, NewClass("CContDerived"), 0x05, 0x00,
           0x00, 0x00, 0x07, 0x00),
       {}},
      {"no static class: every item a reference, the class once",
       Runner<ItemArray>([] { return new ItemArray(true); }, [](ItemArray& a) { FillItems(a, {3, 4}); }),
       Lay(0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, kItemRecord, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0x80, 0x04, 0x00,
           0x00, 0x00),
       {}},
      {"owning list",
       Runner<ItemList>([] { return new ItemList(true, 10, kItemClass); },
                        [](ItemList& l) {
                          // A list has no keys and is stored from head to tail, so the items 1 and
                          // 2 appear in the order they were added.
                          l.AddTail(new Item(1));
                          l.AddTail(new Item(2));
                        }),
       Lay(0x01, 0x00, 0x01, 0x01, kItemRecord, 0x02, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00),
       {}},
      {"owning array",
       Runner<ItemArray>([] { return new ItemArray(true, kItemClass); }, [](ItemArray& a) { FillItems(a, {9}); }),
       Lay(0x01, 0x00, 0x01, 0x01, kItemRecord, 0x01, 0x00, 0x01, 0x09, 0x00, 0x00, 0x00), {}},
      {"synchronised map",
       Runner<SyncMap>([] { return new SyncMap(true, 10, kItemClass); },
                       [](SyncMap& m) { m.SetAt(0x10, new Item(6)); }),
       Lay(0x01, 0x00, 0x01, 0x01, kItemRecord, 0x01, 0x00, 0x10, 0x00, 0x01, 0x06, 0x00, 0x00, 0x00), {}},
      {"nested container item: its own block, no tag",
       Runner<ArrayMap>([] { return new ArrayMap(true); },
                        [](ArrayMap& m) {
                          // The outer map owns the inner array, which owns its item. Deleting the
                          // map must free both levels, or the live count stays one too high.
                          auto* inner = new ItemArray(true, kItemClass);
                          FillItems(*inner, {8});
                          m.SetAt(0x10, inner);
                        }),
       Lay(0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x10, 0x00, 0x00,                        // outer entry, flag 0
           0x01, 0x00, 0x01, 0x01, kItemRecord, 0x01, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00),  // inner block
       // A loaded inner container has no static serial class: its item becomes a reference.
       Lay(0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x10, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,
           kItemRecord, 0x08, 0x00, 0x00, 0x00)},
      {"non-owning map: keys and null pointers",
       Runner<WordMap>([] { return new WordMap(false); },
                       [](WordMap& m) {
                         // The address itself is not stored: four zero bytes follow the key. The
                         // loader still has to read the entry to its end, though the container
                         // stays empty, because Runner expects no bytes left over.
                         m.SetAt(0x10, &g_unowned);
                       }),
       Lay(0x01, 0x00, 0x00, 0x01, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00), kEmptyPlain},
      {"non-owning text map",
       Runner<TextMap>([] { return new TextMap(false); },
                       [](TextMap& m) {
                         m.SetAt(u"A", &g_unowned);
                       }),
       Lay(0x01, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'A', 0x00, 0x00, 0x00, 0x00, 0x00), kEmptyPlain},
      {"non-owning list",
       Runner<ItemList>([] { return new ItemList(false); },
                        [](ItemList& l) {
                          // The same pointer is added twice and counted twice: the count is 2 and
                          // eight zero bytes follow.
                          l.AddTail(&g_unowned);
                          l.AddTail(&g_unowned);
                        }),
       Lay(0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00), kEmptyPlain},
      {"indexed array: keys, index, item",
       Runner<Indexed>([] { return new Indexed(true, 10, kItemClass); },
                       [](Indexed& x) {
                         // Position and key order differ here: "b" is at index 0 but its key 0x20
                         // is stored second. The index is stored after the two keys (1 for "a", 0
                         // for "b"), so loading can restore the positions.
                         x.InsertAt(0x20, u"b", 0, new Item(2));
                         x.InsertAt(0x10, u"a", 1, new Item(1));
                       }),
       Lay(0x01, 0x00, 0x01, 0x01, kItemRecord, 0x02, 0x00,                                                      //
           0x10, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'a', 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00,  //
           0x20, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'b', 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00),
       {}},
      {"indexed array, not owning", Runner<Indexed>([] { return new Indexed(false); },
                                                    [](Indexed& x) {
                                                      // The array holds an entry, yet the expected form
                                                      // ends after the owning flag, with neither a count
                                                      // nor keys.
                                                      x.Add(1, u"one", &g_unowned);
                                                    }),
       Lay(0x01, 0x00, 0x00), {}},
  };
}

TEST(ContainerStore, StoredFormsAreExactAndReloadTheSame) {
  for (const StoreCase& c : StoreCases()) {
    SCOPED_TRACE(c.name);
    // Taken anew for each case, so a leak in one row is not reported again in the rows after it.
    const int nAlive = CContItem::s_nAlive;
    EXPECT_EQ(c.run(true, nullptr), c.expected);
    // Loaded into a fresh container: owning forms come back whole, non-owning ones empty.
    EXPECT_EQ(c.run(false, &c.expected), c.reloaded.empty() ? c.expected : c.reloaded);
    // Both containers are gone by now. A higher count means a leaked item, a lower one that
    // something was deleted that the container did not own.
    EXPECT_EQ(CContItem::s_nAlive, nAlive);
  }
}

}  // namespace
