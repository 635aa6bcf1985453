// The time model and its shift list: records at the current and older versions.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "vynor/Fahrplan/TimeModel.h"

using archive_bytes::Lay;

namespace {

const GUID kGuid = {0x10203040, 0x5060, 0x7080, {8, 7, 6, 5, 4, 3, 2, 1}};

// The base part of the record, which varies here only in the name. The outer record puts its own
// version word in front of it.
Lay BaseBytes(const std::u16string& name) { return Lay().w(3).s(name).dw(5).dw(0).w(0).w(0).w(0).w(0).w(0).w(0); }

// A shift list holding one shift "Early" without a break list.
Lay ShiftListBytes() {
  const GUID nil{};
  return Lay().w(0).w(1).newClass("CSchicht")
      .w(2).b(0).b(0).dw(21600).dw(1).w(0).raw(&nil, sizeof nil)
      .w(5).w(6500).w(5).b(0).b(0).dw(50400).s(u"").s(u"Early").w(0)
      .w(2).w(0).dw(0)
      .w(1);
}

TEST(FpmTimeModel, NewModelIsNamedForTheGroup) {
  CTimeModel model(nullptr, u"Line1");
  EXPECT_EQ(model.GetName(), CString(u"Time model"));
  CString full;
  model.GetFullName(full);
  EXPECT_EQ(full, CString(u"Line1.Time model"));
  ASSERT_NE(model.GetShifts(), nullptr);
  EXPECT_TRUE(model.GetShifts()->IsEmpty());
}

TEST(FpmTimeModel, CurrentRecordWritesAndReadsBack) {
  // After the base part come the value 7, the parent's name, the GUID and the shift list, in this
  // order.
  const Bytes bytes = Lay().w(3).bytes(BaseBytes(u"Week")).w(7).s(u"Line1").raw(&kGuid, sizeof kGuid)
                          .bytes(ShiftListBytes());
  CTimeModel read;
  Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetName(), CString(u"Week"));
  EXPECT_EQ(read.ModelValue, 7);
  EXPECT_EQ(read.GetParentName(), CString(u"Line1"));
  ASSERT_EQ(read.GetShifts()->GetCount(), 1);
  CSchicht* pShift = read.GetShifts()->FindByName(u"Early");
  ASSERT_NE(pShift, nullptr);
  // The link from shift to model is not part of the bytes, so the model has to set it while
  // loading.
  EXPECT_EQ(pShift->GetTimeModel(), &read);
  EXPECT_EQ(read.GetShifts()->FindById(1), pShift);
  EXPECT_EQ(Stored([&](CArchive& ar) { read.Serialize(ar); }), bytes);
}

TEST(FpmTimeModel, VersionZeroHasOnlyANameAndGetsANewGuid) {
  CTimeModel read;
  // This oldest form has a plain name in place of the base part and neither parent nor GUID. The
  // parent therefore stays empty and a new GUID is made, while the shift list has the same layout
  // as today.
  Loaded(Lay().w(0).s(u"Old").w(1).bytes(ShiftListBytes()), [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetName(), CString(u"Old"));
  EXPECT_TRUE(read.GetParentName().IsEmpty());
  GUID nil{};
  EXPECT_NE(memcmp(&read.GetGuid(), &nil, sizeof nil), 0);
  EXPECT_EQ(read.GetShifts()->GetCount(), 1);
}

TEST(FpmTimeModel, ReadingAShiftListReplacesItsShifts) {
  // The list starts with two shifts and reads a record with none. An empty result shows that
  // reading clears the list first instead of appending.
  CSchichtList list;
  list.AddTail(new CSchicht(nullptr));
  list.AddTail(new CSchicht(nullptr));
  Loaded(Lay().w(0).w(0).w(1), [&](CArchive& ar) { list.Serialize(ar); });
  EXPECT_TRUE(list.IsEmpty());
}

}  // namespace
