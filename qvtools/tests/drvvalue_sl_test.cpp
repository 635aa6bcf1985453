// Value lists and the select-before-operate value: records laid out by hand, item classes
// kept across a record, damaged records.
#include <gtest/gtest.h>

#include <bit>
#include <memory>

#include "ArchiveBytes.h"
#include "VariantTesting.h"
#include "qvtools/DSelect_1_N.h"
#include "qvtools/SL.h"

// A class derived from WS: written as a framework object, it keeps its class.
class SLTestWS : public WS {
  // The macro pair gives the class its run-time class and a way to be created by name, which the
  // archive needs to rebuild the object from a record.
  DECLARE_SERIAL(SLTestWS)
};
// The schema number 0 given here is the word 00 00 that stands between the new-class tag and the
// name length in the stored list.
IMPLEMENT_SERIAL(SLTestWS, WS, 0)

namespace {

// The tag takes four bytes, followed by three 4-byte numbers, one word and one closing byte, 19
// bytes altogether.
const Bytes kEmptyAddress = {0x64, 0x19, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The W record of data type 2 holding VT_I4 n, everything else 0.
Bytes WRecord(BYTE n) { return {0x02, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x00, n, 0, 0, 0}; }

// The WS fields of a default WS (channel 0, array size 1, primary type 0, bands 0, priority 0).
const Bytes kWSFields = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TEST(SL, EmptyListRecord) {
  SL list;
  // The list word is stored last, behind the items, with its low byte first: 0xBEEF becomes EF BE
  // after the version byte and the count 0.
  list.SetListWord(0xBEEF);
  const Bytes expected = {0x01, 0x00, 0x00, 0xEF, 0xBE};
  EXPECT_EQ(Stored([&](CArchive& ar) { list.Serialize(ar); }), expected);
  SL back;
  Loaded(expected, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(back.GetCount(), 0);
  EXPECT_EQ(back.GetListWord(), 0xBEEF);
}

TEST(SL, WSItemsAreCompactAndOthersKeepTheirClass) {
  SL list;
  for (BYTE n : {1, 2}) {
    auto* pWS = new WS(QV_TYPE_UINT, 1);
    pWS->GetSetWert() = static_cast<int>(n);
    list.AddTail(pWS);
  }
  auto* pW = new W(QV_TYPE_UINT);
  pW->GetSetWert() = 3;
  list.AddTail(pW);
  // An SLTestWS is also a WS, but it must not take the compact form: that form names no class, so
  // the item would come back as a plain WS.
  auto* pDerived = new SLTestWS;
  pDerived->SetDataType(QV_TYPE_UINT);
  pDerived->GetSetWert() = 4;
  list.AddTail(pDerived);

  // After the byte 01 and the count 4, each item opens with a marker. Marker 01 means a compact
  // WS, with its fields following directly. Marker 00 means a framework object: new-class tag FF
  // FF, schema 0, name length, name and then the fields. The W item ends after its W record, while
  // the SLTestWS item also carries the WS fields and the address. The list word 0 closes the
  // record.
  const Bytes expected = Concat({{0x01, 0x04, 0x00},
                                 {0x01}, WRecord(1), kWSFields, kEmptyAddress,
                                 {0x01}, WRecord(2), kWSFields, kEmptyAddress,
                                 {0x00, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00, 'W'}, WRecord(3),
                                 {0x00, 0xFF, 0xFF, 0x00, 0x00, 0x08, 0x00, 'S', 'L', 'T', 'e', 's', 't', 'W', 'S'},
                                 WRecord(4), kWSFields, kEmptyAddress,
                                 {0x00, 0x00}});
  EXPECT_EQ(Stored([&](CArchive& ar) { list.Serialize(ar); }), expected);

  SL back;
  back.AddTail(new W);  // reading adds to what the list holds
  Loaded(expected, [&](CArchive& ar) { back.Serialize(ar); });
  // One item held before the read plus four from the record.
  ASSERT_EQ(back.GetCount(), 5);
  POSITION pos = back.GetHeadPosition();
  // Steps over the item added by hand, so the loop starts at the first item read.
  back.GetNext(pos);
  // Exact run-time classes in list order. Comparing the class pointers, rather than asking for a
  // kind of WS, is what tells SLTestWS from its base.
  const CRuntimeClass* classes[] = {RUNTIME_CLASS(WS), RUNTIME_CLASS(WS), RUNTIME_CLASS(W), RUNTIME_CLASS(SLTestWS)};
  for (int i = 0; i < 4; ++i) {
    const W* pItem = static_cast<const W*>(back.GetNext(pos));
    EXPECT_EQ(pItem->GetRuntimeClass(), classes[i]);
    EXPECT_EQ(pItem->COleVariantToDouble(), i + 1.0);
  }
}

TEST(SL, DamagedRecordKeepsTheItemsReadSoFar) {
  SL list;
  list.AddTail(new WS(QV_TYPE_UINT, 1));
  list.AddTail(new W(QV_TYPE_STRING, _T("abc")));
  const Bytes full = Stored([&](CArchive& ar) { list.Serialize(ar); });
  // The cuts fall in the count, the markers, the class names, the text and the closing list word.
  // The partly filled list is destroyed at the end of each pass, so its items have to be in a
  // state that can be deleted.
  for (std::size_t n = 0; n < full.size(); ++n) {
    const Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    SL back;
    EXPECT_EQ(ArchiveErrorOf([&] { Loaded(prefix, [&](CArchive& ar) { back.Serialize(ar); }); }),
              CArchiveException::endOfFile)
        << n;
  }
  // A count word of FF FF announces a 32-bit count, here 0x7FFFFFFF. Only one item marker follows,
  // so the read has to stop at the missing first item and must not depend on room for 2147483647
  // of them.
  const Bytes hugeCount = {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x01};
  SL back;
  EXPECT_EQ(ArchiveErrorOf([&] { Loaded(hugeCount, [&](CArchive& ar) { back.Serialize(ar); }); }),
            CArchiveException::endOfFile);
}

// A list read through a stock of kept records is the list read from new records: the fields
// that the record does not carry are those of a new WS, whatever the kept record held.
TEST(SL, ListReadThroughTheRecordStockEqualsAFreshRead) {
  SL source;
  const CAddressInfo address(1, 2, 3, 4, nullptr);
  source.AddTail(new WS(QV_TYPE_STRING, 7, &address, 11, _T("text"), 1));
  // The two values differ in type, address and text, so a reused record has to take over a
  // different form from the one it held.
  source.AddTail(new WS(QV_TYPE_UINT, 9, nullptr, 2, 42.0, 1));
  const Bytes record = Stored([&](CArchive& ar) { source.Serialize(ar); });

  SL::CRecordStock stock;
  SL delivered;
  // This record is filled with settings that the stored form does not carry, such as the KDA
  // object, the advise count, the last update and the array index. Any of them that survives reuse
  // shows up in the comparison below.
  auto* pUsed = new WS(QV_TYPE_REAL, 3, &address, 5, 1.5, 4);
  pUsed->SetKDAObject(new W);
  pUsed->GetSetAktiv() = 1;
  pUsed->IncAdviseCnt();
  pUsed->SetLastUpdate(5.0);
  pUsed->SetArrIndex(2);
  pUsed->SetArrSenden(TRUE);
  pUsed->SetNormalZustandAkt(TRUE);
  delivered.AddTail(pUsed);
  delivered.AddTail(new SLTestWS);
  delivered.AddTail(new W);
  // Keep empties the list it is given. Of the three items handed over, the SLTestWS and the W are
  // not retained, as the count of 1 shows.
  stock.Keep(delivered);
  EXPECT_TRUE(delivered.IsEmpty());
  EXPECT_EQ(stock.GetCount(), 1u);  // only an exact WS is kept

  SL fresh, reused;
  Loaded(record, [&](CArchive& ar) { fresh.Serialize(ar); });
  {
    // Reads draw on the stock while the scope object lives. The inner block ends it before the
    // stock is counted, and the fresh list was read before it began.
    SL::CRecordStock::CScope scope(stock);
    Loaded(record, [&](CArchive& ar) { reused.Serialize(ar); });
  }
  // The stock held one record and the list needs two values, so the stock runs out and the read
  // has to go on with a new record.
  EXPECT_EQ(stock.GetCount(), 0u);
  ASSERT_EQ(reused.GetCount(), fresh.GetCount());
  // Covers the fields that are stored; the loop below compares those that the record leaves out.
  EXPECT_EQ(Stored([&](CArchive& ar) { reused.Serialize(ar); }), record);
  // Only posFresh ends the loop. Both lists can be walked in step because their counts were
  // asserted equal.
  for (POSITION posFresh = fresh.GetHeadPosition(), posReused = reused.GetHeadPosition(); posFresh != nullptr;) {
    const auto* pFresh = static_cast<WS*>(fresh.GetNext(posFresh));
    auto* pReused = static_cast<WS*>(reused.GetNext(posReused));
    EXPECT_EQ(pReused->GetKDAObject(), nullptr);
    EXPECT_EQ(pReused->GetSetAktiv(), 0);
    EXPECT_EQ(pReused->GetAdviseCnt(), pFresh->GetAdviseCnt());
    EXPECT_EQ(pReused->dfGetLastUpdate(), pFresh->dfGetLastUpdate());
    EXPECT_EQ(pReused->dwGetArrIndex(), pFresh->dwGetArrIndex());
    EXPECT_EQ(pReused->bGetArrSenden(), pFresh->bGetArrSenden());
    EXPECT_EQ(pReused->GetNormalZustandAkt(), pFresh->GetNormalZustandAkt());
    EXPECT_TRUE(pReused->GetAddressInfo()->IsEqual(pFresh->GetAddressInfo()));
  }
}

// Each WS record of the list reads into the fields it carries, whatever the form of its value
// and address record, and the reading goes on exactly behind it.
TEST(SL, EveryFormOfAValueRecordReadsIntoItsFields) {
  using archive_bytes::Lay;
  struct Case {
    const char* name;
    Bytes value;  // the variant record
    Bytes tag;    // the address description's version tag
    VARTYPE vt;
    // Compared with all 64 bits of the value, so the bytes above a narrow type must be 0: the
    // short 0xFFFE is expected as 0xFFFE, not extended by its sign.
    ULONGLONG payload;
  };
  const Bytes kTag = {0x64, 0x19, 0x01, 0x00};
  // The currency is laid down low half first, so 0x11223344 and 0x55667788 join to
  // 0x5566778811223344. The unknown type word 0x0048 has no payload behind it and reads as empty.
  // The array has bounds 0 to 1 and two integer elements. The last case shortens the address tag
  // to a single word.
  const Case cases[] = {
      {"double", Lay().w(VT_R8).d(-2.5), kTag, VT_R8, std::bit_cast<ULONGLONG>(-2.5)},
      {"short", Lay().w(VT_I2).w(0xFFFE), kTag, VT_I2, 0xFFFE},
      {"byte", Lay().w(VT_UI1).b(0x81), kTag, VT_UI1, 0x81},
      {"float", Lay().w(VT_R4).f(1.5f), kTag, VT_R4, std::bit_cast<DWORD>(1.5f)},
      {"currency", Lay().w(VT_CY).dw(0x11223344).dw(0x55667788), kTag, VT_CY, 0x5566778811223344ull},
      {"empty", Lay().w(VT_EMPTY), kTag, VT_EMPTY, 0},
      {"unknown type", Lay().w(0x0048), kTag, VT_EMPTY, 0},
      {"text", Lay().w(VT_BSTR).dw(4).w('o').w('k'), kTag, VT_BSTR, 0},
      {"array", Lay().w(VT_ARRAY | VT_VARIANT).dw(0).dw(1).w(VT_I4).dw(7).w(VT_I4).dw(8), kTag,
       VT_ARRAY | VT_VARIANT, 0},
      {"one-word tag", Lay().w(VT_R8).d(3.0), {0x01, 0x00}, VT_R8, std::bit_cast<ULONGLONG>(3.0)},
  };
  for (const Case& c : cases) {
    // The first item carries a distinct number in each field, so that swapped or shifted fields
    // are noticed. The second is a plain value of 5, followed by the list word; both serve to show
    // where the reading of the first item ended.
    const Bytes record = Lay()
                             .b(0x01).w(2)
                             .b(0x01).w(QV_TYPE_LREAL).dw(0x89ABCDEF).dw(0x01234567).dw(1000).w(250).w(17)
                             .bytes(c.value)
                             .dw(4711).dw(1).w(3).d(0.25).d(0.5).b(9)
                             .bytes(c.tag).dw(10).dw(20).dw(30).w(4).b(0)
                             .b(0x01).bytes(WRecord(5)).bytes(kWSFields).bytes(kEmptyAddress)
                             .w(0xBEEF);
    SL back;
    Loaded(record, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetCount(), 2) << c.name;
    const auto* pValue = static_cast<const WS*>(back.GetHead());
    EXPECT_EQ(pValue->GetDataType(), QV_TYPE_LREAL) << c.name;
    // The status travels as two halves, low one first: 0x89ABCDEF and then 0x01234567.
    EXPECT_EQ(pValue->GetStatus(), 0x0123456789ABCDEFull) << c.name;
    EXPECT_EQ(pValue->GetTimeSek(), 1000u) << c.name;
    EXPECT_EQ(pValue->GetTimeMilliSek(), 250) << c.name;
    EXPECT_EQ(pValue->GetTelegrNr(), 17) << c.name;
    EXPECT_EQ(pValue->GetWert().vt, c.vt) << c.name;
    // A text or an array holds a pointer in its payload, which differs on each read. The text is
    // therefore compared by content, and for the array only the type is checked.
    if (c.vt == VT_BSTR) {
      EXPECT_EQ(CString(pValue->GetWert().bstrVal), CString(u"ok")) << c.name;
    } else if ((c.vt & VT_ARRAY) == 0) {
      EXPECT_EQ(pValue->GetWert().ullVal, c.payload) << c.name;
    }
    EXPECT_EQ(pValue->GetKanalNummer(), 4711u) << c.name;
    EXPECT_EQ(pValue->dwGetArrSize(), 1u) << c.name;
    EXPECT_EQ(pValue->GetPrimType(), 3) << c.name;
    EXPECT_EQ(pValue->GetHystereseMinus(), 0.25) << c.name;
    EXPECT_EQ(pValue->GetHysteresePlus(), 0.5) << c.name;
    EXPECT_EQ(const_cast<WS*>(pValue)->GetSetPrioritaet(), 9) << c.name;
    const CAddressInfo expected(10, 20, 30, 4, nullptr);
    EXPECT_TRUE(pValue->GetAddressInfo()->IsEqual(&expected)) << c.name;
    // If the first item took one byte too many or too few, the second value would not be 5 or the
    // list word would not be 0xBEEF.
    EXPECT_EQ(static_cast<const W*>(back.GetTail())->COleVariantToDouble(), 5.0) << c.name;
    EXPECT_EQ(back.GetListWord(), 0xBEEF) << c.name;
  }
}

// A long list, read through kept records that held texts, driver data and numbers, gives the
// records it was stored from, across the refills of the archive's buffer.
TEST(SL, LongListThroughKeptRecordsGivesItsRecordsBack) {
  // The round number shifts the pattern. In round 0 the texts sit at n = 7, 14 and so on, in round
  // 1 at 6, 13 and so on, so the same place in the list changes between text and number from round
  // to round.
  auto fill = [](SL& list, int nRound) {
    for (DWORD n = 1; n <= 300; ++n) {
      WS* pValue = nullptr;
      if ((n + nRound) % 7 == 0) {
        pValue = new WS(QV_TYPE_STRING, n, nullptr, 2, _T("text"), 1);
      } else {
        pValue = new WS(QV_TYPE_LREAL, n, nullptr, 2, n * 0.5 + nRound, 1);
      }
      // Driver data follows a step of 11, independent of the texts: in round 0 it falls on n = 11
      // and 22, and at n = 77 a value has both a text and driver data.
      if ((n + nRound) % 11 == 0) {
        auto* pDump = new CAddressDump;
        pDump->Write("ab", 2);
        pValue->SetAddressInfo(new CAddressInfo(n, 2, 3, 4, pDump));
      }
      pValue->SetTimeSek(n);
      list.AddTail(pValue);
    }
  };
  SL::CRecordStock stock;
  // Round 0 starts with an empty stock. The later rounds read with the values that earlier rounds
  // handed to Keep.
  for (int nRound = 0; nRound < 3; ++nRound) {
    SL source;
    fill(source, nRound);
    const Bytes record = Stored([&](CArchive& ar) { source.Serialize(ar); });
    SL back;
    {
      SL::CRecordStock::CScope scope(stock);
      Loaded(record, [&](CArchive& ar) { back.Serialize(ar); });
    }
    // Storing the list again compares all carried fields at once, without a check for each value.
    EXPECT_EQ(Stored([&](CArchive& ar) { back.Serialize(ar); }), record) << nRound;
    stock.Keep(back);
  }
}

// A borrowed list leaves its values to their owner: they outlive it, under the sanitizer too.
TEST(SL, ABorrowedListDeletesNoneOfItsValues) {
  WS value(QV_TYPE_UINT, 9, nullptr, 2, 42.0, 1);
  {
    CBorrowedSL values;
    values.AddTail(&value);
    // The same address goes in twice, and it belongs to a local variable. A list that deleted its
    // items would free memory that never came from new, and would do so twice.
    values.AddTail(&value);
  }
  EXPECT_EQ(value.GetKanalNummer(), 9u);
}

TEST(DSelect, ConstructionDefaults) {
  const CAddressInfo address(1, 2, 3, 4, nullptr);
  const CDSelect_1_N select(QV_TYPE_BOOL, 0x33, &address, 15, 2, 0);
  // A timeout of 0 in the constructor selects the default of 10000; the 500 passed further down is
  // kept as it is.
  EXPECT_EQ(select.GetTimeout(), 10000u);
  EXPECT_EQ(select.GetSelectState(), 0u);
  EXPECT_EQ(select.GetStatus(), 0x100u);
  EXPECT_EQ(select.GetStatusMaske(), 0x100u);
  WP& asWP = const_cast<CDSelect_1_N&>(select);
  EXPECT_EQ(asWP.GetSetCommand(), 2u);
  EXPECT_EQ(select.GetWert().vt, VT_I4);
  EXPECT_EQ(select.GetKanalNummer(), 0x33u);
  EXPECT_EQ(CDSelect_1_N(QV_TYPE_BOOL, 0, &address, 15, 2, 500).GetTimeout(), 500u);

  // The path by which an archive creates the object has to give the same default timeout as the
  // full constructor.
  const std::unique_ptr<CObject> pCreated(RUNTIME_CLASS(CDSelect_1_N)->CreateObject());
  const auto* pSelect = static_cast<const CDSelect_1_N*>(pCreated.get());
  EXPECT_EQ(pSelect->GetTimeout(), 10000u);
  EXPECT_EQ(pSelect->GetTimeSek(), 0u);

  CDSelect_1_N copy(select);
  copy.SetSelectNr(7);
  // Built from a pointer to the copy, not from the original, so the select number 7 can only have
  // come through this constructor.
  CDSelect_1_N assigned(&copy);
  EXPECT_EQ(assigned.GetSelectNr(), 7u);
  EXPECT_EQ(assigned.GetKanalNummer(), 0x33u);
}

TEST(DSelect, RecordOfAnAnswerCarriesTheChannelOnly) {
  const CAddressInfo address(1, 2, 3, 4, nullptr);
  CDSelect_1_N select(QV_TYPE_BOOL, 0x33, &address, 15, 2, 0);
  select.SetSelectState(3);
  select.SetExpiry(99);
  // State 3, then the timeout 10000, which is 0x2710 and so 10 27, then four zero bytes and the
  // channel 0x33. The expiry of 99 appears nowhere. With a state other than 0 here, the channel
  // stands in place of the whole WP record.
  const Bytes expected = {3, 0, 0, 0, 0x10, 0x27, 0, 0, 0, 0, 0, 0, 0x33, 0, 0, 0};
  EXPECT_EQ(Stored([&](CArchive& ar) { select.Serialize(ar); }), expected);

  // Channel, priority and expiry all differ from the stored object, which separates the fields the
  // read replaces from those it leaves alone. The expiry is among those it resets.
  CDSelect_1_N back(QV_TYPE_BOOL, 0x44, &address, 15, 5, 0);
  back.SetExpiry(12);
  Loaded(expected, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(back.GetSelectState(), 3u);
  EXPECT_EQ(back.GetKanalNummer(), 0x33u);
  EXPECT_EQ(back.bGetPrioritaet(), 5);  // the other WP fields stay
  EXPECT_EQ(back.GetExpiry(), 0u);
}

TEST(DSelect, SelectRecordCarriesTheWholeValue) {
  const CAddressInfo address(1, 2, 3, 4, nullptr);
  CDSelect_1_N select(QV_TYPE_BOOL, 0x33, &address, 15, 2, 250);
  select.SetVarName(CString(u"S"));
  // The select state is still 0 here, and in that state the full WP record follows the 12 leading
  // bytes.
  const Bytes record = Stored([&](CArchive& ar) { select.Serialize(ar); });
  const WP& asWP = select;
  // The qualified call runs the WP version itself. A plain virtual call would end in the derived
  // Serialize and put the leading bytes in front again.
  const Bytes wpRecord = Stored([&](CArchive& ar) { const_cast<WP&>(asWP).WP::Serialize(ar); });
  // The leading bytes are state 0, timeout 250 as FA, and four zero bytes.
  EXPECT_EQ(record, Concat({{0, 0, 0, 0, 0xFA, 0, 0, 0, 0, 0, 0, 0}, wpRecord}));
  CDSelect_1_N back;
  Loaded(record, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(back.GetTimeout(), 250u);
  EXPECT_EQ(back.GetVarName(), CString(u"S"));
  EXPECT_EQ(back.GetNetAdr(), 1u);
}

}  // namespace
