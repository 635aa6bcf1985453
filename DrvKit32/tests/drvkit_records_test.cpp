// The framework's stored records, byte by byte: the locked map and the variable reference;
// the key index that the block planners walk in unsigned order; and the advise list as the
// driver reads it; and the heap of the pooled records' derived classes.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "DrvKit32/DrvKitSync.h"
#include "DrvKit32/DrvVariableRef.h"
#include "DrvTestRuntime.h"
#include "qvtools/AddressInfo.h"
#include "qvtools/cmddrv.h"

namespace {

using drvtest::Bytes;

void* Key(DWORD dw) { return reinterpret_cast<void*>(static_cast<uintptr_t>(dw)); }

Bytes Stored(CObject& object) {
  CMemFile file(1024);
  {
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
  }
  return drvtest::FileBytes(file);
}

void Load(CObject& object, const Bytes& bytes) {
  CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  object.Serialize(ar);
}

TEST(DrvKitRecords, LockedMapStoresCountThenKeyValueWords) {
  CMapPtrToPtrSync empty;
  EXPECT_EQ(Stored(empty), (Bytes{0x00, 0x00}));
  CMapPtrToPtrSync map;
  map.SetAt(Key(0x01020304), Key(7));
  EXPECT_EQ(Stored(map), (Bytes{0x01, 0x00, 0x04, 0x03, 0x02, 0x01, 0x07, 0x00, 0x00, 0x00}));
  CMapPtrToPtrSync loaded;
  Load(loaded, Stored(map));
  EXPECT_EQ(loaded.Find(Key(0x01020304)), Key(7));
}

TEST(DrvKitRecords, KeyIndexWalksInUnsignedOrderAfterAChange) {
  CMapPtrToPtrSync map;
  EXPECT_EQ(map.FirstKeyPosition(), -1);
  map.SetAt(Key(0x80000000u), Key(1));
  map.SetAt(Key(1), Key(2));
  map.SetAt(Key(1), Key(3));  // replaces, marks changed again
  EXPECT_TRUE(map.IsChanged());
  EXPECT_EQ(map.GetCount(), 2);
  map.SortKeys();
  EXPECT_FALSE(map.IsChanged());
  std::vector<DWORD> keys;
  for (LONG lPos = map.FirstKeyPosition(); lPos >= 0;) {
    DWORD dwKey = 0;
    map.ReadKeyAt(lPos, dwKey);
    keys.push_back(dwKey);
  }
  EXPECT_EQ(keys, (std::vector<DWORD>{1, 0x80000000u}));
}

// A big map finds its entries through an index beside its table; walks still meet the
// entries in the table's own order, as in a plain map with the same changes.
TEST(DrvKitRecords, BigLockedMapFindsThroughItsIndexAndWalksInTheTablesOrder) {
  CMapPtrToPtrSync map;
  CMapPtrToPtr plain(10);
  auto set = [&](DWORD dwKey, DWORD dwValue) {
    map.SetAt(Key(dwKey), Key(dwValue));
    plain.SetAt(Key(dwKey), Key(dwValue));
  };
  auto same = [&](const char* pszStep) {
    std::vector<std::pair<void*, void*>> walked;
    for (POSITION pos = plain.GetStartPosition(); pos != nullptr;) {
      void* key = nullptr;
      void* value = nullptr;
      plain.GetNextAssoc(pos, key, value);
      walked.emplace_back(key, value);
    }
    EXPECT_EQ(map.Snapshot(), walked) << pszStep;
    EXPECT_EQ(map.First(), walked.front()) << pszStep;
    for (const auto& [key, value] : walked) EXPECT_EQ(map.Find(key), value) << pszStep;
  };
  for (DWORD dwKey = 0; dwKey < 500; ++dwKey) set(3 * dwKey, dwKey + 1);
  same("filled");
  set(30, 7777);  // replaced
  EXPECT_TRUE(map.RemoveKey(Key(33)));
  plain.RemoveKey(Key(33));
  EXPECT_FALSE(map.RemoveKey(Key(33)));
  EXPECT_EQ(map.Find(Key(33)), nullptr);
  EXPECT_EQ(map.Find(Key(31)), nullptr);
  same("changed");
  map.RemoveAll();
  EXPECT_EQ(map.Find(Key(30)), nullptr);
  EXPECT_EQ(map.First(), (std::pair<void*, void*>{nullptr, nullptr}));
  map.SetAt(Key(30), Key(1));
  EXPECT_EQ(map.Find(Key(30)), Key(1));
}

TEST(DrvKitRecords, VariableReferenceIsAByteOneBeforeTheVariableAndKeepsNoCount) {
  CDrvVariable variable;
  variable.SetPvID(42);
  variable.SetName(u"Tank");
  CDrvVariableRef ref(variable);
  for (int i = 0; i < 5; ++i) ref.IncRefCount();
  Bytes expected{0x01};
  const Bytes base = Stored(variable);
  expected.insert(expected.end(), base.begin(), base.end());
  EXPECT_EQ(Stored(ref), expected);
  CDrvVariableRef loaded;
  Load(loaded, Stored(ref));
  EXPECT_EQ(loaded.GetPvID(), 42u);
  EXPECT_EQ(loaded.GetName(), u"Tank");
  EXPECT_EQ(loaded.GetRefCount(), 0);
}

// A driver's class derived from a class whose objects are pooled, with a field of its own.
template <class Base>
struct WithOwnField : Base {
  ULONGLONG m_ullOwn = 0x0123456789ABCDEF;
};

// The derived object lives on the general heap: many objects of the base class made after it
// never overwrite its own field.
template <class Base>
void ExpectDerivedFieldKept() {
  auto pDerived = std::make_unique<WithOwnField<Base>>();
  std::vector<std::unique_ptr<Base>> many;
  for (int i = 0; i < 3000; ++i) many.push_back(std::make_unique<Base>());
  EXPECT_EQ(pDerived->m_ullOwn, 0x0123456789ABCDEFull);
}

TEST(DrvKitRecords, DerivedClassesOfThePooledRecordsKeepTheirOwnFields) {
  ExpectDerivedFieldKept<CDrvVariableRef>();
  ExpectDerivedFieldKept<CAddressInfo>();
}

template <class T>
std::unique_ptr<T> ReadCommand(const Bytes& bytes, size_t nLength) {
  CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(nLength));
  return std::unique_ptr<T>(vyn::ReadCmdDrv<T>(file, 6500, __LINE__));
}

TEST(DrvKitRecords, AdviseListIsReadIntoMirrorsHoldingWhatTheCommandsOwnReaderReads) {
  CDrvCmdAdviseVar sent;
  sent.SetVerbName(u"Line 4");
  for (DWORD dwId : {5u, 0x01020304u}) {
    auto* pVar = new CDrvVariable;
    const bool bFirst = dwId == 5;
    pVar->SetPvID(dwId);
    pVar->SetName(bFirst ? CString(u"Boiler.Temperature.Actual") : CString(u"P"));
    pVar->SetKanalTyp(bFirst ? 2 : 70);
    pVar->SetDatenart(bFirst ? QV_TYPE_UINT : QV_TYPE_LREAL);
    pVar->SetRHystMinus(bFirst ? 0.5 : -1.25);
    pVar->SetRHystPlus(2.0);
    pVar->SetUpdatePrioritaet(bFirst ? 0 : 3);
    pVar->SetArrSize(bFirst ? 1 : 12);
    pVar->SetKdaAktiv(!bFirst);
    pVar->SetNormalZustand(bFirst ? 0 : 1);
    pVar->SetRErsatzWert(bFirst ? 0.0 : 17.5);
    pVar->SetErsatzwertString(bFirst ? CString() : CString(u"off"));
    auto* pDump = bFirst ? nullptr : new CAddressDump;
    if (pDump) pDump->Write("ab", 2);
    pVar->SetAddressInfo(new CAddressInfo(bFirst ? 4 : 1, 9, dwId * 2, bFirst ? 0 : 7, pDump));
    sent.Add(pVar);
  }
  // An entry of another class goes as an object of its class.
  auto* pOther = new CDrvVariableRef;
  pOther->SetPvID(9);
  pOther->SetRefCount(3);
  sent.Add(pOther);
  const Bytes bytes = drvtest::CommandBytes(sent);

  const auto pMirrors = ReadCommand<CDrvCmdAdviseRefs>(bytes, bytes.size());
  const auto pOwn = ReadCommand<CDrvCmdAdviseVar>(bytes, bytes.size());
  ASSERT_NE(pMirrors, nullptr);
  ASSERT_NE(pOwn, nullptr);
  EXPECT_EQ(pMirrors->GetVerbName(), CString(u"Line 4"));
  EXPECT_TRUE(pMirrors->GetArrDefVar().IsOwner());
  ASSERT_EQ(pMirrors->GetArrDefVar().GetSize(), 3);
  ASSERT_EQ(pOwn->GetArrDefVar().GetSize(), 3);
  for (INT_PTR i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    CDrvVariable& mirror = *pMirrors->GetArrDefVar()[i];
    EXPECT_EQ(drvtest::VariableRecord(mirror), drvtest::VariableRecord(*pOwn->GetArrDefVar()[i]));
    EXPECT_EQ(drvtest::VariableRecord(mirror), drvtest::VariableRecord(*sent.GetArrDefVar()[i]));
    EXPECT_EQ(mirror.GetRuntimeClass(), RUNTIME_CLASS(CDrvVariableRef));
    EXPECT_EQ(static_cast<CDrvVariableRef&>(mirror).GetRefCount(), 0);
    EXPECT_EQ(pOwn->GetArrDefVar()[i]->GetRuntimeClass(), i < 2 ? RUNTIME_CLASS(CDrvVariable) : RUNTIME_CLASS(CDrvVariableRef));
  }

  // Cut short anywhere, the bytes give a command exactly when the command's own reader makes one.
  drvtest::LogCapture log;
  for (size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(ReadCommand<CDrvCmdAdviseRefs>(bytes, n) == nullptr, ReadCommand<CDrvCmdAdviseVar>(bytes, n) == nullptr);
  }
}

TEST(DrvKitRecords, AdviseConnectionNameIsReadWholeWithANulInside) {
  CDrvCmdAdviseVar sent;
  sent.SetVerbName(u"AxB");
  Bytes bytes = drvtest::CommandBytes(sent);
  // Schema, then the name: text marker, length 3, "AxB" with the x made a NUL.
  ASSERT_GE(bytes.size(), 11u);
  ASSERT_EQ(Bytes(bytes.begin(), bytes.begin() + 11), (Bytes{0x01, 0xFF, 0xFE, 0xFF, 0x03, 0x41, 0x00, 0x78, 0x00, 0x42, 0x00}));
  bytes[7] = 0x00;
  const auto pRead = ReadCommand<CDrvCmdAdviseRefs>(bytes, bytes.size());
  ASSERT_NE(pRead, nullptr);
  EXPECT_EQ(pRead->GetVerbName().GetLength(), 3);
  EXPECT_EQ(pRead->GetVerbName(), ReadCommand<CDrvCmdAdviseVar>(bytes, bytes.size())->GetVerbName());
}

}  // namespace
