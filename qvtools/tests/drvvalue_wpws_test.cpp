// Values to write (WP) and values read (WS): construction, copies, reload, and their
// archive records laid out by hand.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "ArchiveBytes.h"
#include "qvtools/QV_Array.h"
#include "VariantTesting.h"
#include "qvtools/PlainValueRecord.h"
#include "qvtools/WP_WS.h"

// A driver's address class with a field of its own.
class WsTestDriverAddress : public CAddressInfo {
  // The macro pair gives the class MFC runtime information and dynamic creation, so an object of
  // this very class can be made from an existing one's runtime class.
  DECLARE_DYNCREATE(WsTestDriverAddress)

 public:
  void Assign(const CAddressInfo* pSource) override {
    // The base fields are taken from any source, but the slot only from one of this class. After
    // an assignment from a plain description the slot keeps its old number.
    CAddressInfo::Assign(pSource);
    if (const auto* p = dynamic_cast<const WsTestDriverAddress*>(pSource)) m_dwSlot = p->m_dwSlot;
  }
  DWORD m_dwSlot = 0;
};
IMPLEMENT_DYNCREATE(WsTestDriverAddress, CAddressInfo)

namespace {

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  // The parts are joined in the order given, with no padding or length between them, so the order
  // of the arguments is the record's layout.
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The W record of data type 3 holding the double 1.5, status 0, seconds 0x10, ms 2, telegram 0.
const Bytes kWRecord = {0x03, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 0x02, 0x00, 0x00, 0x00,
                        0x05, 0x00, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
// The address description: net 1, data block 2, offset 3, bit 4, no driver data.
const Bytes kAddressRecord = {0x64, 0x19, 0x01, 0x00, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0};
// The WS fields of channel 0x20: array size 1, primary type 34, hysteresis 0.5 and 2.0, priority 9.
const Bytes kWSFields = {0x20, 0, 0, 0, 0x01, 0, 0, 0, 0x22, 0x00, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F,
                         0, 0, 0, 0, 0, 0, 0x00, 0x40, 0x09};

TEST(WP, DefaultsAndConstruction) {
  _timeb before{};
  // The clock is read before the construction to give a lower bound, as a default WP is stamped
  // with the current time. A default WS starts at 0 seconds.
  dos_Zeit_ftime(&before);
  const WP wp;
  EXPECT_EQ(wp.dwGetArrSize(), 1u);
  EXPECT_EQ(wp.GetQOC(), 100);
  EXPECT_EQ(wp.bGetPrioritaet(), 0);
  ASSERT_NE(wp.GetAddressInfo(), nullptr);
  EXPECT_TRUE(*wp.GetAddressInfo() == CAddressInfo());
  EXPECT_GE(wp.GetTimeSek(), before.time);

  const CAddressInfo address(1, 2, 3, 4, nullptr);
  const WP full(CString(u"Var"), QV_TYPE_DINT, 0x10, &address, 15, 0x100, 2, 1.5, 3, 1);
  EXPECT_EQ(full.GetVarName(), CString(u"Var"));
  EXPECT_EQ(full.GetKanalNummer(), 0x10u);
  // The description is copied, so the caller's local object may go out of scope without harm to
  // the value.
  EXPECT_NE(full.GetAddressInfo(), &address);
  EXPECT_EQ(full.GetNetAdr(), 1u);
  EXPECT_EQ(full.GetBausteinNr(), 2u);
  EXPECT_EQ(full.GetMerkerWort(), 3u);
  EXPECT_EQ(full.GetBitNr(), 4);
  EXPECT_EQ(full.GetPrimType(), 15);
  EXPECT_EQ(full.GetStatusMaske(), 0x100u);
  EXPECT_EQ(full.COleVariantToDouble(), 1.5);

  WP copy(full);
  EXPECT_EQ(copy.GetVarName(), CString(u"Var"));
  EXPECT_NE(copy.GetAddressInfo(), full.GetAddressInfo());
  EXPECT_TRUE(*copy.GetAddressInfo() == *full.GetAddressInfo());
  CAddressInfo* pHeld = copy.GetAddressInfo();
  // SetAddressInfo takes over the pointer it is given and releases the one it held. Handed its own
  // pointer, it must not delete it first.
  copy.SetAddressInfo(pHeld);  // the same pointer: kept alive
  EXPECT_EQ(copy.GetNetAdr(), 1u);
  copy.SetAddressInfo(nullptr);  // never without a description
  ASSERT_NE(copy.GetAddressInfo(), nullptr);
  EXPECT_EQ(copy.GetNetAdr(), 0u);
}

TEST(WP, RecordLaidOutByHand) {
  const CAddressInfo address(1, 2, 3, 4, nullptr);
  WP wp(CString(u"Var"), QV_TYPE_DINT, 0x10, &address, 15, 0x100, 2, 1.5, 3, 1);
  // Time and status are fixed by hand, since the constructor stamps the current time and the
  // expected bytes would otherwise differ on each run.
  wp.SetTimeSek(0x10);
  wp.SetTimeMilliSek(2);
  wp.SetStatus(0);  // the time stamp of the constructor set the DST bit
  // Behind the W record come a version byte, the channel 0x10 in four bytes, the status mask 0x100
  // in eight, the command 2 in four, the primary type 15 in two, the array size 1 in four and the
  // priority 3. The name follows as MFC stores a Unicode CString: FF FE FF, the length 3, then two
  // bytes a character. The last byte, 0x64, is the quality 100.
  const Bytes expected = Concat({kWRecord,
                                 {0x01, 0x10, 0, 0, 0, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0x02, 0, 0, 0, 0x0F, 0x00,
                                  0x01, 0, 0, 0, 0x03, 0xFF, 0xFE, 0xFF, 0x03, 'V', 0, 'a', 0, 'r', 0, 0x64},
                                 kAddressRecord});
  EXPECT_EQ(Stored([&](CArchive& ar) { wp.Serialize(ar); }), expected);

  Bytes anyVersion = expected;
  // The version byte stands directly behind the W record. Loading with 0x7E in it must give the
  // same result, so the reader does not choose by it.
  anyVersion[kWRecord.size()] = 0x7E;
  WP back;
  Loaded(anyVersion, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(back.GetKanalNummer(), 0x10u);
  EXPECT_EQ(back.GetStatusMaske(), 0x100u);
  EXPECT_EQ(back.GetSetCommand(), 2u);
  EXPECT_EQ(back.GetPrimType(), 15);
  EXPECT_EQ(back.dwGetArrSize(), 1u);
  EXPECT_EQ(back.bGetPrioritaet(), 3);
  EXPECT_EQ(back.GetVarName(), CString(u"Var"));
  EXPECT_EQ(back.GetQOC(), 100);
  EXPECT_TRUE(*back.GetAddressInfo() == address);
  // The comparison covers the value alone, which is why the fields of WP are checked one by one
  // above.
  EXPECT_TRUE(back == wp);

  // The record is cut at each length from 0 to one byte short of whole, and each cut must raise
  // the end-of-file error. A new WP is used each time because a failed load may leave one half
  // filled.
  for (std::size_t n = 0; n < expected.size(); ++n) {
    const Bytes prefix(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(n));
    WP damaged;
    EXPECT_EQ(ArchiveErrorOf([&] { Loaded(prefix, [&](CArchive& ar) { damaged.Serialize(ar); }); }),
              CArchiveException::endOfFile)
        << n;
  }
}

TEST(WS, DefaultsAndRecordLaidOutByHand) {
  const WS empty;
  EXPECT_EQ(empty.dwGetArrSize(), 1u);
  EXPECT_EQ(empty.GetKDAObject(), nullptr);
  EXPECT_EQ(empty.GetTimeSek(), 0u);

  const CAddressInfo address(1, 2, 3, 4, nullptr);
  // The arguments after the address are the primary type 34, the value 1.5 and the array size 1.
  WS ws(QV_TYPE_DINT, 0x20, &address, 34, 1.5, 1);
  ws.SetTimeSek(0x10);
  ws.SetTimeMilliSek(2);
  ws.SetHystereseMinus(0.5);
  ws.SetHysteresePlus(2.0);
  ws.GetSetPrioritaet() = 9;
  // The advise count belongs to the running program only, so it must not alter the bytes and reads
  // back as 0 below.
  ws.IncAdviseCnt();  // not in the record
  // Unlike WP, a WS record has no version byte: the channel number follows the W record at once.
  const Bytes expected = Concat({kWRecord, kWSFields, kAddressRecord});
  EXPECT_EQ(Stored([&](CArchive& ar) { ws.Serialize(ar); }), expected);

  WS back;
  Loaded(expected, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(back.GetKanalNummer(), 0x20u);
  EXPECT_EQ(back.GetPrimType(), 34);
  EXPECT_EQ(back.GetHystereseMinus(), 0.5);
  EXPECT_EQ(back.GetHysteresePlus(), 2.0);
  EXPECT_EQ(back.GetSetPrioritaet(), 9);
  EXPECT_EQ(back.GetAdviseCnt(), 0);
  EXPECT_EQ(back.wGetNetAdr(), 1);
  EXPECT_EQ(back.bGetBitNr(), 4);
  EXPECT_TRUE(back == ws);
}

// The byte form reads a record from exactly its bytes, as Serialize reads it, and stands behind
// it; a record of another form is refused where it stands.
TEST(WS, ARecordReadFromItsBytesEqualsTheArchivesRead) {
  const Bytes record = Concat({kWRecord, kWSFields, kAddressRecord});
  WS fromArchive;
  Loaded(record, [&](CArchive& ar) { fromArchive.Serialize(ar); });
  // The heap block is exactly as long as the record, so that a memory checker can catch a read of
  // even one byte past its end.
  const std::unique_ptr<BYTE[]> exact(new BYTE[record.size()]);  // nothing behind the record
  std::copy(record.begin(), record.end(), exact.get());
  const BYTE* p = exact.get();
  WS fromBytes;
  // The reader moves the pointer past what it consumed, so after success it must stand exactly at
  // the end of the record.
  ASSERT_TRUE(fromBytes.ReadPlainRecord(p));
  EXPECT_EQ(p, exact.get() + record.size());
  EXPECT_TRUE(fromBytes == fromArchive);
  EXPECT_EQ(fromBytes.GetKanalNummer(), 0x20u);
  EXPECT_EQ(fromBytes.GetPrimType(), 34);
  EXPECT_EQ(fromBytes.GetHystereseMinus(), 0.5);
  EXPECT_EQ(fromBytes.GetHysteresePlus(), 2.0);
  EXPECT_EQ(fromBytes.GetSetPrioritaet(), 9);
  EXPECT_EQ(fromBytes.GetTimeMilliSek(), 2);

  const CAddressInfo address(1, 2, 3, 4, nullptr);
  WS text(QV_TYPE_STRING, 0x20, &address, 34, _T("text"), 1);
  const Bytes textRecord = Stored([&](CArchive& ar) { text.Serialize(ar); });
  const BYTE* q = textRecord.data();
  WS refused;
  // A text value has no fixed payload size and is refused. The pointer must not have moved, so
  // that a caller can still read the same record another way.
  EXPECT_FALSE(refused.ReadPlainRecord(q));
  EXPECT_EQ(q, textRecord.data());
}

// Equality of two values ignores channel, time and status, so each field is compared here. ullVal
// takes in all eight payload bytes, so for a shorter type the bytes beyond its payload must also
// agree between the two readers.
void ExpectSameRecord(WS& actual, WS& expected) {
  EXPECT_EQ(actual.GetDataType(), expected.GetDataType());
  EXPECT_EQ(actual.GetWert().vt, expected.GetWert().vt);
  EXPECT_EQ(actual.GetWert().ullVal, expected.GetWert().ullVal);
  EXPECT_EQ(actual.GetStatus(), expected.GetStatus());
  EXPECT_EQ(actual.GetTimeSek(), expected.GetTimeSek());
  EXPECT_EQ(actual.GetTimeMilliSek(), expected.GetTimeMilliSek());
  EXPECT_EQ(actual.GetTelegrNr(), expected.GetTelegrNr());
  EXPECT_EQ(actual.GetKanalNummer(), expected.GetKanalNummer());
  EXPECT_EQ(actual.dwGetArrSize(), expected.dwGetArrSize());
  EXPECT_EQ(actual.GetPrimType(), expected.GetPrimType());
  EXPECT_EQ(actual.GetHystereseMinus(), expected.GetHystereseMinus());
  EXPECT_EQ(actual.GetHysteresePlus(), expected.GetHysteresePlus());
  EXPECT_EQ(actual.GetSetPrioritaet(), expected.GetSetPrioritaet());
  EXPECT_TRUE(*actual.GetAddressInfo() == *expected.GetAddressInfo());
}

// Every number type and every type without payload reads from its bytes, checked or not, as the
// archive reads it: the payload's own bytes and nothing of the channel behind them.
TEST(WS, EveryPlainValueTypeReadsFromItsBytesAsTheArchiveReadsIt) {
  const VARTYPE types[] = {VT_I1, VT_UI1, VT_I2,  VT_UI2, VT_BOOL,  VT_I4,    VT_UI4, VT_R4,  VT_R8,
                           VT_DATE, VT_I8, VT_UI8, VT_CY, VT_EMPTY, VT_NULL, VT_ERROR, VT_INT, VT_UINT};
  // The numbers are built from differing bytes, so a swapped or shifted byte shows up as a wrong
  // field; equal or zero bytes would hide it.
  const CAddressInfo address(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E, nullptr);
  for (const VARTYPE vt : types) {
    WS source(QV_TYPE_LWORD, 0xA1B2C3D4, &address, 34, 7);
    // The variant is written directly because the setters would choose the type themselves. All
    // eight bytes are filled, but only the type's own may reach the record: on a little-endian
    // machine VT_I2 stores 0x9788, and VT_EMPTY stores nothing.
    source.GetSetWert().vt = vt;
    source.GetSetWert().ullVal = 0xF1E2D3C4B5A69788ull;
    source.SetStatus(0x1122334455667788ull);
    source.SetTimeSek(0x99AABBCC);
    source.SetTimeMilliSek(0x0DEF);
    source.SetTelegrNr(0x7531);
    source.SetHystereseMinus(-0.25);
    source.SetHysteresePlus(4.0);
    source.GetSetPrioritaet() = 0xEE;
    const Bytes record = Stored([&](CArchive& ar) { source.Serialize(ar); });
    WS fromArchive;
    Loaded(record, [&](CArchive& ar) { fromArchive.Serialize(ar); });
    const std::unique_ptr<BYTE[]> exact(new BYTE[record.size()]);  // nothing behind the record
    std::copy(record.begin(), record.end(), exact.get());

    const BYTE* p = exact.get();
    WS fromBytes;
    ASSERT_TRUE(fromBytes.ReadPlainRecord(p)) << vt;
    EXPECT_EQ(p, exact.get() + record.size()) << vt;
    ExpectSameRecord(fromBytes, fromArchive);

    // The record without the list's WS flag, which the head's size counts.
    using namespace vyn::plain_value_record;
    // The 1 taken off is the flag byte counted in kValueHeadBytes, which this record lacks. The
    // payload size depends on the type, so the sum is formed anew in each round.
    const std::size_t nUntagged = kValueHeadBytes - 1 + static_cast<std::size_t>(W::NumberPayloadSize(vt)) +
                                  kChannelFieldBytes + kAddressFieldBytes;
    // This check must come before the subtraction below, as both sides are unsigned and a shorter
    // record would wrap to a huge count.
    ASSERT_GT(record.size(), nUntagged) << vt;
    const BYTE* q = exact.get();
    WS checked;
    // The second argument is the number of bytes the record has beyond the fields counted above.
    // No result is tested here; the end position and the fields show that the read was right.
    checked.TakePlainRecord(q, static_cast<UINT>(record.size() - nUntagged));
    EXPECT_EQ(q, exact.get() + record.size()) << vt;
    ExpectSameRecord(checked, fromArchive);
  }
}

TEST(WS, EveryPrefixOfARecordRaisesTheArchiveException) {
  const CAddressInfo address(1, 2, 3, 4, nullptr);
  // A text value makes the cuts fall inside a string of variable length as well, both in its
  // length and in its characters.
  WS ws(QV_TYPE_STRING, 0x20, &address, 34, _T("text"), 1);
  const Bytes full = Stored([&](CArchive& ar) { ws.Serialize(ar); });
  for (std::size_t n = 0; n < full.size(); ++n) {
    const Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    WS damaged;
    EXPECT_EQ(ArchiveErrorOf([&] { Loaded(prefix, [&](CArchive& ar) { damaged.Serialize(ar); }); }),
              CArchiveException::endOfFile)
        << n;
  }
}

// The poke command's owning array of values to write with item class WP.
TEST(WP, OwningArrayOfValuesToWrite) {
  using Array = QV_CArray<WP*, WP*, WP>;
  const CAddressInfo address(1, 2, 3, 4, nullptr);
  // The array owns its elements and deletes them, so the WP objects created below are not deleted
  // by the test.
  Array values(true, RUNTIME_CLASS(WP));
  values.Add(new WP(CString(u"Var"), QV_TYPE_DINT, 0x10, &address, 15, 0x100, 2, 1.5, 3, 1));
  values[0]->SetTimeSek(0x10);
  values[0]->SetTimeMilliSek(2);
  values[0]->SetStatus(0);
  // A null entry must survive storing and loading and keep its place, so that the indexes of the
  // others do not shift.
  values.Add(nullptr);  // an entry taken over by a caller
  const Bytes wpRecord = Stored([&](CArchive& ar) { values[0]->Serialize(ar); });
  // FF FF 00 00 is MFC's mark of a new class with schema 0, followed by the name length 2 and the
  // name. Then come the count 2 and a 01 before the entry that is present; the null entry has 00
  // and no record.
  const Bytes expected = Concat({{0x01, 0x00, 0x01, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0x02, 0x00, 'W', 'P', 0x02, 0x00, 0x01},
                                 wpRecord,
                                 {0x00, 0x00, 0x00}});
  EXPECT_EQ(Stored([&](CArchive& ar) { values.Serialize(ar); }), expected);

  Array back(true);
  Loaded(expected, [&](CArchive& ar) { back.Serialize(ar); });
  ASSERT_EQ(back.GetSize(), 2);
  ASSERT_NE(back[0], nullptr);
  EXPECT_EQ(back[0]->GetVarName(), CString(u"Var"));
  EXPECT_EQ(back[0]->GetNetAdr(), 1u);
  EXPECT_EQ(back[1], nullptr);
  const Array copy(back);  // element copies are WP copies
  // An owning array must copy its elements, since two arrays holding the same pointer would both
  // delete it.
  EXPECT_NE(copy[0], back[0]);
  EXPECT_EQ(copy[0]->GetKanalNummer(), 0x10u);
}

TEST(WS, AssignLeavesHysteresisPriorityAndKdaObject) {
  WS source(QV_TYPE_REAL, 3.0, 1);
  source.SetHysteresePlus(2.0);
  source.GetSetPrioritaet() = 5;
  source.GetSetKanalNummer() = 7;
  source.IncAdviseCnt();
  WS target;
  target.SetHysteresePlus(0.25);
  // The value takes over the new object, and Empty at the end of the test releases it and leaves a
  // null pointer.
  target.SetKDAObject(new CAddressInfo);
  target = source;
  // Assignment keeps the target's own band of 0.25, its priority 0 and its object, but takes the
  // channel, the value and the advise count, which a stored record does not carry.
  EXPECT_EQ(target.GetHysteresePlus(), 0.25);
  EXPECT_EQ(target.GetSetPrioritaet(), 0);
  EXPECT_NE(target.GetKDAObject(), nullptr);
  EXPECT_EQ(target.GetKanalNummer(), 7u);
  EXPECT_EQ(target.GetAdviseCnt(), 1);
  EXPECT_EQ(target.COleVariantToDouble(), 3.0);
  target.Empty();
  EXPECT_EQ(target.GetKDAObject(), nullptr);
}

TEST(WS, ACopysDescriptionIsOfItsSourcesClassWithItsFieldsAndDriverData) {
  // The description is returned as a raw pointer that passes to the value set up with it, and the
  // optional three bytes of driver data go along inside it.
  auto plain = [](DWORD dwOffset, bool bDump) {
    CAddressDump* pDump = nullptr;
    if (bDump) {
      pDump = new CAddressDump;
      pDump->Write("xyz", 3);
    }
    return new CAddressInfo(1, 2, dwOffset, 4, pDump);
  };
  auto driver = [](DWORD dwSlot) {
    auto* pAddress = new WsTestDriverAddress;
    pAddress->SetOffset(9);
    pAddress->m_dwSlot = dwSlot;
    return pAddress;
  };
  struct Case {
    const char* pszWhat;
    CAddressInfo* pHeld;
    CAddressInfo* pSource;
  };
  // Held and source descriptions carry differing offsets or slots, so a copy that left the
  // target's old fields in place would not compare equal. The pairs cover the same class and a
  // change of class in both directions.
  const Case cases[] = {
      {"plain onto plain, driver data taken", plain(5, false), plain(6, true)},
      {"plain onto plain, driver data dropped", plain(5, true), plain(6, false)},
      {"driver's onto plain", plain(5, true), driver(3)},
      {"plain onto driver's", driver(3), plain(6, true)},
      {"driver's onto driver's", driver(3), driver(8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    WS source(QV_TYPE_UINT, 1.0, 1);
    // Each value takes over its pointer here, so the pointers of a case can be used just once.
    source.SetAddressInfo(c.pSource);
    WS target(QV_TYPE_UINT, 2.0, 1);
    target.SetAddressInfo(c.pHeld);
    target = source;
    const CAddressInfo* pCopy = target.GetAddressInfo();
    ASSERT_NE(pCopy, nullptr);
    EXPECT_NE(pCopy, source.GetAddressInfo());
    // typeid is applied to the objects, not the pointers, to get the class they really have. A
    // plain description held before must therefore give way to one of the driver's class, and the
    // other way round.
    EXPECT_EQ(typeid(*pCopy), typeid(*source.GetAddressInfo()));
    EXPECT_TRUE(*pCopy == *source.GetAddressInfo());
    if (const auto* pDriver = dynamic_cast<const WsTestDriverAddress*>(source.GetAddressInfo())) {
      EXPECT_EQ(static_cast<const WsTestDriverAddress*>(pCopy)->m_dwSlot, pDriver->m_dwSlot);
    }
    // Driver data as the source's, and the copy's own.
    const CAddressDump* pSourceData = source.GetAddressInfo()->GetTrbDaten();
    // Driver data the target held before must vanish when the source has none, as in the second
    // case.
    EXPECT_EQ(pCopy->GetTrbDaten() != nullptr, pSourceData != nullptr);
    if (pSourceData != nullptr) {
      EXPECT_NE(pCopy->GetTrbDaten(), pSourceData);
    }
  }
}

TEST(WS, ReLoad) {
  const CAddressInfo address(1, 2, 3, 4, nullptr);
  WS old(QV_TYPE_DINT, 0x20, &address, 15, 42.0, 1);
  old.SetTimeSek(100);

  WS onlyType(QV_TYPE_REAL, 0x20, &address, 15, 1);
  onlyType.SetHysteresePlus(3.0);
  // False means that the channel is still the same one and its value, time and data type were
  // carried over.
  EXPECT_FALSE(onlyType.ReLoad(&old));  // the data type takes no part: the value is copied
  EXPECT_EQ(onlyType.COleVariantToDouble(), 42.0);
  EXPECT_EQ(onlyType.GetDataType(), QV_TYPE_DINT);
  EXPECT_EQ(onlyType.GetTimeSek(), 100u);
  // The band of 3.0 is replaced here, whereas a plain assignment leaves the target's band alone.
  EXPECT_EQ(onlyType.GetHysteresePlus(), 0.0);  // taken from the other

  WS arrays(QV_TYPE_DINT, 0x20, &address, 15, 42.0, 1);
  WS bigger(QV_TYPE_DINT, 0x20, &address, 15, 4);
  arrays.SetArrIndex(3);
  // A differing array size, 1 against 4, drops the value 42. Four empty elements take its place,
  // and the index 3 goes back to 0 so that it does not refer to the old layout.
  EXPECT_TRUE(arrays.ReLoad(&bigger));
  EXPECT_EQ(arrays.dwGetArrSize(), 4u);
  EXPECT_TRUE(arrays.bIsArray());
  EXPECT_TRUE(arrays.IsEmpty(3));
  EXPECT_EQ(arrays.dwGetArrIndex(), 0u);

  // Only the bit number differs, 5 instead of 4, and that is enough to make it another channel
  // whose old value must not be kept.
  const CAddressInfo moved(1, 2, 3, 5, nullptr);
  WS elsewhere(QV_TYPE_DINT, 0x20, &moved, 15, 1);
  WS stale(QV_TYPE_DINT, 0x20, &address, 15, 7.0, 1);
  stale.SetStatus(QV_STATUS_RELOAD | 1);
  EXPECT_TRUE(stale.ReLoad(&elsewhere));
  EXPECT_EQ(stale.GetWert().vt, VT_EMPTY);
  // Only the reload bit is cleared; the other status bit stays.
  EXPECT_EQ(stale.GetStatus(), 1u);
  EXPECT_EQ(stale.GetBitNr(), 5);  // the new address is taken
}

}  // namespace
