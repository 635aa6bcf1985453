// The records of the scheduler's tree: the name entry in its two versions and the view record.
#include <gtest/gtest.h>

#include <memory>

#include "FahrplanTesting.h"
#include "vynor/Fahrplan/DizTreeItem.h"

namespace {

using archive_bytes::Lay;

const GUID kKey = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
const GUID kOtherKey = {0xA1A2A3A4, 0xB1B2, 0xC1C2, {9, 9, 9, 9, 9, 9, 9, 9}};

bool SameKey(const GUID& a, const GUID& b) { return memcmp(&a, &b, sizeof a) == 0; }

TEST(DizTreeItemRecord, VersionOneCarriesNamePictureStateAndKey) {
  const Bytes expected = Lay().w(1).s(u"Lamp").w(3).dw(0x01020304).raw(&kKey, sizeof kKey);
  QV_CDizTreeItem item(u"Lamp", QV_CDizTreeItem::kSchedule, kKey, 0x01020304);
  EXPECT_EQ(Stored([&](CArchive& ar) { item.Serialize(ar); }), expected);

  QV_CDizTreeItem read;
  Loaded(expected, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetName(), CString(u"Lamp"));
  EXPECT_EQ(read.GetPicture(), 3u);
  EXPECT_EQ(read.GetState(), 0x01020304u);
  EXPECT_TRUE(SameKey(read.GetKey(), kKey));
}

TEST(DizTreeItemRecord, VersionZeroHasNoKeyAndKeepsTheOneHeld) {
  // A second record follows, so that reading key bytes of the first would show as a wrong name.
  const Bytes bytes = Lay().w(0).s(u"M1").w(0).dw(7).w(0).s(u"M2").w(0).dw(8);
  QV_CDizTreeItem first(u"", 0, kOtherKey, 0);
  QV_CDizTreeItem second;
  Loaded(bytes, [&](CArchive& ar) {
    first.Serialize(ar);
    second.Serialize(ar);
  });
  EXPECT_EQ(first.GetName(), CString(u"M1"));
  EXPECT_EQ(first.GetState(), 7u);
  EXPECT_TRUE(SameKey(first.GetKey(), kOtherKey));
  EXPECT_EQ(second.GetName(), CString(u"M2"));
  EXPECT_EQ(second.GetState(), 8u);
}

TEST(DizTreeItemRecord, ArchivesCreateTheEntryByItsClassName) {
  const Bytes bytes = Lay().newClass("QV_CDizTreeItem").w(1).s(u"G").w(3).dw(0).raw(&kKey, sizeof kKey);
  QV_CDizTreeItem* pRead = nullptr;
  Loaded(bytes, [&](CArchive& ar) { ar >> pRead; });
  std::unique_ptr<QV_CDizTreeItem> owned(pRead);
  ASSERT_NE(pRead, nullptr);
  EXPECT_EQ(pRead->GetName(), CString(u"G"));
  EXPECT_TRUE(SameKey(pRead->GetKey(), kKey));
}

TEST(DizTreeItemRecord, AKeyCutShortRaisesTheArchiveException) {
  const Bytes bytes = Lay().w(1).s(u"G").w(3).dw(0).raw(&kKey, 10);
  QV_CDizTreeItem item;
  ExpectArchiveException([&] { Loaded(bytes, [&](CArchive& ar) { item.Serialize(ar); }); });
}

TEST(FpmViewRecord, TheFormsFillContextObjectTimeAndModeAndOwnNothing) {
  auto object = std::make_unique<CObList>();
  auto context = std::make_unique<CObList>();
  const CLTime day(2024, 6, 17, 0, 0, 0);
  auto pBoth = std::make_unique<CFpmViewRecord>(context.get(), object.get());
  EXPECT_EQ(pBoth->GetContext(), context.get());
  EXPECT_EQ(pBoth->GetObject(), object.get());
  EXPECT_EQ(pBoth->GetMode(), 1);
  const CFpmViewRecord objectOnly(object.get(), 1);
  EXPECT_EQ(objectOnly.GetContext(), nullptr);
  EXPECT_EQ(objectOnly.GetObject(), object.get());
  CFpmViewRecord calendar(day, 1);
  EXPECT_EQ(calendar.GetObject(), nullptr);
  EXPECT_TRUE(calendar.GetTime() == day);
  calendar.SetTime(CLTime(2024, 6, 18, 0, 0, 0));
  EXPECT_TRUE(calendar.GetTime() == CLTime(2024, 6, 18, 0, 0, 0));
  pBoth.reset();  // ASan reports a freed or double-freed object here
  EXPECT_TRUE(object->IsEmpty());
}

}  // namespace
