// The value lists written straight from the channels: the bytes the list's own storing gives, for
// every plain value type, tag form and count form, and no list at all for any other record.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DrvKit32/DrvValueListWriter.h"
#include "DrvKit32/KanalObj.h"
#include "DrvTestRuntime.h"
#include "TestDriver.h"
#include "qvtools/AddressInfo.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/SL.h"

namespace {

using drvtest::Bytes;

using Values = std::vector<std::unique_ptr<WS>>;

std::vector<WS*> Pointers(const Values& values) {
  std::vector<WS*> pointers;
  for (const auto& pValue : values) pointers.push_back(pValue.get());
  return pointers;
}

// The list's own stored form of the values.
Bytes StoredList(const Values& values, WORD wVersion) {
  SL list;
  for (const auto& pValue : values) list.AddTail(pValue.get());
  QV_CMemFile file(1024);
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, wVersion);
  EXPECT_TRUE(c_funktionSerializeObjectInFile(&file, &list, &context));
  list.RemoveAll();
  return drvtest::FileBytes(file);
}

std::unique_ptr<WS> Channel(DWORD dwChannel, VARTYPE vt, ULONGLONG payload, CAddressDump* pDump = nullptr) {
  CAddressInfo address(0x01020304, 0x0A0B0C0D, 2 * dwChannel, 0x8001, pDump);
  auto pValue = std::make_unique<WS>(QV_TYPE_UDINT, dwChannel, &address, drvtest::kArea, 1);
  VARIANT& var = pValue->GetSetWert();
  var.vt = vt;
  var.ullVal = payload;
  pValue->SetStatus(DrvBit(DRV_BIT_SPONT) | 0x8000000000000001ull);
  pValue->SetTimeSek(1700000000 + dwChannel);
  pValue->SetTimeMilliSek(static_cast<WORD>(dwChannel % 1000));
  pValue->SetTelegrNr(static_cast<WORD>(0xFF00 + dwChannel));
  pValue->SetHystereseMinus(-0.25);
  pValue->SetHysteresePlus(1.5);
  pValue->GetSetPrioritaet() = 3;
  return pValue;
}

// A channel of every value type whose record holds a number or nothing.
Values PlainChannels() {
  const VARTYPE types[] = {VT_I1, VT_UI1, VT_I2, VT_UI2, VT_BOOL, VT_I4,   VT_UI4,   VT_R4,  VT_R8,
                           VT_DATE, VT_I8, VT_UI8, VT_CY, VT_EMPTY, VT_NULL, VT_ERROR, VT_INT, VT_UINT};
  Values values;
  DWORD dwChannel = 1;
  for (VARTYPE vt : types) values.push_back(Channel(dwChannel++, vt, 0xF1E2D3C4B5A69788ull));
  return values;
}

TEST(DrvKitValueList, PlainChannelsGiveTheListsOwnBytesInEveryTagForm) {
  const Values values = PlainChannels();
  // Two-word tags, the first of them, and the older one-word tag.
  for (WORD wVersion : {WORD{6500}, WORD{5600}, WORD{5000}}) {
    const CPlainValueListWriter writer(wVersion);
    Bytes written{0xEE};  // a used buffer is overwritten
    size_t nRecords = 0;
    ASSERT_TRUE(writer.Write(Pointers(values), written, nRecords)) << wVersion;
    EXPECT_EQ(written, StoredList(values, wVersion)) << wVersion;
    EXPECT_EQ(nRecords, EmptyListFrame().head.size() + 2) << wVersion;
  }
}

TEST(DrvKitValueList, ARecordIsItsFieldsInOrder) {
  Values values;
  values.push_back(Channel(7, VT_UI2, 0x1234));
  const CPlainValueListWriter writer(6500);
  Bytes written;
  size_t nRecords = 0;
  ASSERT_TRUE(writer.Write(Pointers(values), written, nRecords));
  const ListFrame& frame = EmptyListFrame();
  Bytes expected = frame.head;
  const Bytes record = {
      0x01, 0x00,                                      // count
      0x01,                                            // a WS record follows
      0x04, 0x00,                                      // data type (UDINT)
      0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x80,  // status
      0x07, 0xF1, 0x53, 0x65,                          // seconds
      0x07, 0x00,                                      // milliseconds
      0x07, 0xFF,                                      // telegram number
      0x12, 0x00, 0x34, 0x12,                          // VT_UI2 and its value
      0x07, 0x00, 0x00, 0x00,                          // channel
      0x01, 0x00, 0x00, 0x00,                          // array size
      0x08, 0x00,                                      // primary type
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0xBF,  // hysteresis minus -0.25
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F,  // hysteresis plus 1.5
      0x03,                                            // priority
      0x64, 0x19, 0x01, 0x00,                          // address tag: version 6500, 1
      0x04, 0x03, 0x02, 0x01,                          // net address
      0x0D, 0x0C, 0x0B, 0x0A,                          // block
      0x0E, 0x00, 0x00, 0x00,                          // offset
      0x01, 0x80,                                      // bit
      0x00,                                            // no driver data
  };
  expected.insert(expected.end(), record.begin(), record.end());
  expected.insert(expected.end(), frame.word.begin(), frame.word.end());
  EXPECT_EQ(written, expected);
}

TEST(DrvKitValueList, ALongListCountsInTheLongForm) {
  Values values;
  for (DWORD i = 0; i < 0x10000; ++i) values.push_back(Channel(i + 1, VT_R8, i));
  const CPlainValueListWriter writer(6500);
  Bytes written;
  size_t nRecords = 0;
  ASSERT_TRUE(writer.Write(Pointers(values), written, nRecords));
  EXPECT_EQ(written, StoredList(values, 6500));
  EXPECT_EQ(nRecords, EmptyListFrame().head.size() + 6);
}

// A record the list stores another way: a text, an array, driver data in the address, an
// address description of a driver's own class, a class of its own.
TEST(DrvKitValueList, AnyOtherRecordLeavesTheListToTheListsOwnStoring) {
  class DriverAddress : public CAddressInfo {};
  class DriverChannel : public WS {};
  const auto text = [] {
    auto pValue = Channel(1, VT_EMPTY, 0);
    pValue->SetWert(u"Kessel");
    return pValue;
  };
  const auto array = [] {
    auto pValue = Channel(1, VT_EMPTY, 0);
    pValue->SetArrSize(3);
    pValue->bCreateArray();
    return pValue;
  };
  const auto driverData = [] {
    auto* pDump = new CAddressDump;
    pDump->Write("\x01\x02", 2);
    return Channel(1, VT_R8, 0, pDump);
  };
  const auto ownAddress = [] {
    auto pValue = Channel(1, VT_R8, 0);
    pValue->SetAddressInfo(new DriverAddress);
    return pValue;
  };
  const auto ownClass = [] {
    auto pValue = std::make_unique<DriverChannel>();
    pValue->DupAddressInfo(Channel(1, VT_R8, 0)->GetAddressInfo());
    return std::unique_ptr<WS>(std::move(pValue));
  };
  const CPlainValueListWriter writer(6500);
  for (const auto& make : {+text, +array, +driverData, +ownAddress, +ownClass}) {
    Values values = PlainChannels();
    values.insert(values.begin() + 3, make());
    EXPECT_FALSE(CPlainValueListWriter::IsPlain(*values[3]));
    Bytes written;
    size_t nRecords = 0;
    EXPECT_FALSE(writer.Write(Pointers(values), written, nRecords));
  }
}

}  // namespace
