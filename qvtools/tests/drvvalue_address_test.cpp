// Address descriptions: the raw address forms by primary type, copies and comparison, the
// archive record with and without driver data, and a derived class's own fields in the
// driver data.
#include <gtest/gtest.h>

#include <memory>

#include "ArchiveBytes.h"
#include "VariantTesting.h"
#include "qvtools/AddressInfo.h"

// A driver's address with its own field kept in the driver data.
class AddressTestDrv : public CAddressInfo {
  // Run-time class information lets GetDuplicate be checked for returning this class rather than
  // the base class.
  DECLARE_DYNCREATE(AddressTestDrv)

 public:
  // Starts at 0, so a load that fails or finds no data can be recognised by the unchanged value.
  DWORD m_dwSlot = 0;
  // StoreMem and LoadMem reach the derived fields through these two overrides. They must handle
  // the same fields in the same order and width, here four bytes.
  void Store(CArchive& ar) override { ar << m_dwSlot; }
  void Load(CArchive& ar) override { ar >> m_dwSlot; }
};
IMPLEMENT_DYNCREATE(AddressTestDrv, CAddressInfo)

namespace {

// GetXXXInfo writes into the caller's buffer without being told its size. Six bytes suffice for
// the forms read here; a driver type holding eight raw bytes needs the larger buffer used further
// down.
Bytes Raw6(const CAddressInfo& a, WORD wPrimType) {
  Bytes raw(6);
  a.GetXXXInfo(wPrimType, raw.data());
  return raw;
}

// The caller gets a heap object and passes it on to an address description, which takes it over;
// the tests never delete it themselves.
CAddressDump* Dump(const Bytes& bytes) {
  auto* pDump = new CAddressDump;
  pDump->Write(bytes.data(), static_cast<UINT>(bytes.size()));
  return pDump;
}

TEST(AddressInfo, RawFormsByPrimaryType) {
  struct Case {
    WORD wPrimType;
    DWORD net, db, offset;
    WORD bit;
    Bytes raw;
    // The data block number expected after reading back. It differs from db where the form has no
    // room for it: type 3 drops 77 and returns 0.
    DWORD dbBack;
  };
  // In the second row 0x0102 shifted left by 10 is 0x00040800, and net address 1 makes it
  // 0x00040801, with the offset 9 in the last word. In the third, bit 31 shifted left by 26 is
  // 0x7C000000, to which offset 0x30000 and a fixed 0x00080000 are added, giving 0x7C0B0000.
  const Case cases[] = {
      {15, 0x1234, 5, 7, 2, {0x07, 0x05, 0xD0, 0x08, 0x34, 0x12}, 5},      // DWORD 0x08D00507, WORD 0x1234
      {34, 1, 0x0102, 9, 0, {0x01, 0x08, 0x04, 0x00, 0x09, 0x00}, 0x0102}, // DWORD 0x00040801, WORD 9
      {3, 2, 77, 0x30000, 31, {0x00, 0x00, 0x0B, 0x7C, 0x02, 0x00}, 0},    // DWORD 0x7C0B0000, WORD 2
  };
  for (const Case& c : cases) {
    const CAddressInfo a(c.net, c.db, c.offset, c.bit, nullptr);
    EXPECT_EQ(Raw6(a, c.wPrimType), c.raw) << c.wPrimType;
    const CAddressInfo back(c.wPrimType, c.raw.data());
    EXPECT_EQ(back.GetNetAddr(), c.net);
    EXPECT_EQ(back.GetDb(), c.dbBack);
    EXPECT_EQ(back.GetOffset(), c.offset);
    EXPECT_EQ(back.GetBit(), c.bit);
    CAddressInfo set;
    set.SetXXXInfo(c.wPrimType, c.raw.data());
    EXPECT_TRUE(set == back);
  }
}

TEST(AddressInfo, RawWordsAreSignExtendedWhereTheFormSaysSo) {
  // The last word is 0x8000 in little-endian order. Read as a signed 16-bit number it is -32768,
  // which widens to 0xFFFF8000; without the sign it stays 0x8000. Types 15 and 3 keep the net
  // address there, type 34 the offset.
  const Bytes net = {0, 0, 0, 0, 0x00, 0x80};
  EXPECT_EQ(CAddressInfo(15, net.data()).GetNetAddr(), 0xFFFF8000u);
  EXPECT_EQ(CAddressInfo(3, net.data()).GetNetAddr(), 0xFFFF8000u);
  // Type 34's offset: zero-extended by the constructor, sign-extended by SetXXXInfo.
  EXPECT_EQ(CAddressInfo(34, net.data()).GetOffset(), 0x8000u);
  CAddressInfo set;
  set.SetXXXInfo(34, net.data());
  EXPECT_EQ(set.GetOffset(), 0xFFFF8000u);
}

TEST(AddressInfo, DriverTypesKeepTheirEightRawBytes) {
  const Bytes raw = {1, 2, 3, 4, 5, 6, 7, 8};
  CAddressInfo a;
  // For this type the eight bytes are kept unchanged as driver data instead of being split into
  // fields, and GetXXXInfo copies them out again. The receiving buffer therefore needs eight
  // bytes.
  a.SetXXXInfo(80, raw.data());
  ASSERT_NE(a.GetTrbDaten(), nullptr);
  EXPECT_EQ(a.GetTrbDaten()->GetLength(), 8u);
  Bytes out(8);
  a.GetXXXInfo(80, out.data());
  EXPECT_EQ(out, raw);
  // Without 8 bytes of driver data the generic form is written.
  const CAddressInfo plain(2, 0, 0x30000, 31, nullptr);
  // These are the same six bytes that type 3 yields for net address 2, offset 0x30000 and bit 31.
  EXPECT_EQ(Raw6(plain, 100), (Bytes{0x00, 0x00, 0x0B, 0x7C, 0x02, 0x00}));
}

TEST(AddressInfo, CopiesOwnTheirDriverDataAndCompareByContent) {
  CAddressInfo a(1, 2, 3, 4, Dump({9, 8, 7}));
  const std::unique_ptr<CAddressInfo> pDup(a.GetDuplicate());
  EXPECT_EQ(pDup->GetRuntimeClass(), RUNTIME_CLASS(CAddressInfo));
  ASSERT_NE(pDup->GetTrbDaten(), nullptr);
  EXPECT_NE(pDup->GetTrbDaten(), a.GetTrbDaten());
  EXPECT_TRUE(*pDup == a);
  EXPECT_TRUE(a.IsEqual(pDup.get()));
  EXPECT_FALSE(a.IsEqual(nullptr));

  // Both hold zero bytes of driver data, yet one has no block and the other an empty one, and
  // comparison keeps them apart. Assigning the first to the second must remove the block, not just
  // empty it.
  CAddressInfo noData(1, 2, 3, 4, nullptr), emptyData(1, 2, 3, 4, new CAddressDump);
  EXPECT_FALSE(noData == emptyData);
  emptyData = noData;
  EXPECT_EQ(emptyData.GetTrbDaten(), nullptr);
  EXPECT_TRUE(noData == emptyData);
  CAddressInfo other(1, 2, 3, 5, nullptr);
  EXPECT_FALSE(noData == other);
  CAddressDump* pHeld = a.GetTrbDaten();
  // Replacing the data normally releases the old block, so passing in the very block already held
  // must be recognised, or the description would keep a dangling pointer.
  a.SetTrbDaten(pHeld);  // the data already held stays alive
  EXPECT_EQ(a.GetTrbDaten()->GetLength(), 3u);
}

TEST(AddressInfo, RecordWithAndWithoutDriverData) {
  const CAddressInfo plain(0x01020304, 5, 6, 7, nullptr);
  // The record is 19 bytes: the words 6500 and 1, three DWORDs for net address, data block and
  // offset, a word for the bit, and a flag byte that is 0 when no driver data follows.
  const Bytes plainBytes = {0x64, 0x19, 0x01, 0x00, 0x04, 0x03, 0x02, 0x01, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0};
  EXPECT_EQ(Stored([&](CArchive& ar) { const_cast<CAddressInfo&>(plain).Serialize(ar); }), plainBytes);

  CAddressInfo withData(1, 0, 0, 0, Dump({0xAA, 0xBB}));
  // Flag 1 is followed by a four-byte length and the data itself, so two bytes of driver data make
  // the record 19 + 4 + 2 = 25 bytes long.
  const Bytes dataBytes = {0x64, 0x19, 0x01, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0xAA, 0xBB};
  EXPECT_EQ(Stored([&](CArchive& ar) { withData.Serialize(ar); }), dataBytes);

  // Filled with nines and a data block first, so that a field the load skipped would break the
  // comparison.
  CAddressInfo back(9, 9, 9, 9, Dump({1}));
  Loaded(plainBytes, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_TRUE(back == plain);
  EXPECT_EQ(back.GetTrbDaten(), nullptr);  // flag 0 removes the driver data
  Loaded(dataBytes, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_TRUE(back == withData);

  // Covers cuts inside the fixed fields as well as in the length and the data: with 24 of the 25
  // bytes the load must still report the end of the file.
  for (std::size_t n = 0; n < dataBytes.size(); ++n) {
    const Bytes prefix(dataBytes.begin(), dataBytes.begin() + static_cast<std::ptrdiff_t>(n));
    CAddressInfo damaged;
    EXPECT_EQ(ArchiveErrorOf([&] { Loaded(prefix, [&](CArchive& ar) { damaged.Serialize(ar); }); }),
              CArchiveException::endOfFile)
        << n;
  }
}


TEST(AddressInfo, DerivedFieldsTravelInTheDriverData) {
  AddressTestDrv a;
  a.m_dwSlot = 0x11223344;
  // StoreMem replaces the driver data with what Store writes. Without this call the field would
  // not be in the data that the duplicate and the archive record carry.
  a.StoreMem();
  ASSERT_NE(a.GetTrbDaten(), nullptr);
  EXPECT_EQ(FileBytes(*a.GetTrbDaten()), (Bytes{0x44, 0x33, 0x22, 0x11}));
  const std::unique_ptr<CAddressInfo> pDup(a.GetDuplicate());
  ASSERT_EQ(pDup->GetRuntimeClass(), RUNTIME_CLASS(AddressTestDrv));
  auto* pCopy = static_cast<AddressTestDrv*>(pDup.get());
  // The field is filled from the duplicated driver data here, the counterpart of StoreMem on the
  // source.
  pCopy->LoadMem();
  EXPECT_EQ(pCopy->m_dwSlot, 0x11223344u);

  // Nothing written: the driver data stays as it was; a short block ends the read quietly.
  CAddressInfo plain(0, 0, 0, 0, Dump({1, 2}));
  plain.StoreMem();
  EXPECT_EQ(plain.GetTrbDaten()->GetLength(), 2u);
  AddressTestDrv shortData;
  // Two bytes cannot fill a DWORD. LoadMem absorbs the archive's end-of-file error, and the field
  // keeps its 0.
  shortData.SetTrbDaten(Dump({1, 2}));
  shortData.LoadMem();
  EXPECT_EQ(shortData.m_dwSlot, 0u);
  // Without driver data LoadMem does nothing, and in particular creates no empty block.
  AddressTestDrv none;
  none.LoadMem();
  EXPECT_EQ(none.GetTrbDaten(), nullptr);
}

}  // namespace
