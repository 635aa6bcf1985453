// The compiled resource file reader, against images laid out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "platform/ui_resource.h"
#include "resource_bytes.h"

namespace {

// The empty entry that starts every compiled resource file.
LaidBytes FormatMarker() {
  LaidBytes b;
  b.Dword(0).Dword(32).Ordinal(0).Ordinal(0).Dword(0).Word(0).Word(0).Dword(0).Dword(0);
  return b;
}

// An image with three resources: string-table block 7 (ordinal type and name), a dialog with
// a text name that leaves its header unaligned, and data of 3 bytes followed by an
// entry whose type is a text.
LaidBytes SampleImage() {
  LaidBytes b = FormatMarker();
  // Entry 1: RT_STRING, name 7, language 0x0409, 6 bytes of data, padded to 8.
  b.Dword(6).Dword(32).Ordinal(6).Ordinal(7).Dword(0).Word(0x1030).Word(0x0409).Dword(0).Dword(0);
  b.Word(1).Word(u'A').Word(0);
  b.Align();
  // Entry 2: RT_DIALOG, name "DLG1" (header 8 + 4 + 10 = 22, padded to 24, +16 = 40), 3 bytes.
  b.Dword(3).Dword(40).Ordinal(5).Text(u"DLG1").Align().Dword(1).Word(0x0010).Word(0x0407).Dword(2).Dword(3);
  b.Byte(0xAA).Byte(0xBB).Byte(0xCC).Align();
  // Entry 3: type "PNG", name 1, no data; the last entry of the file.
  b.Dword(0).Dword(36).Text(u"PNG").Align().Ordinal(1).Dword(0).Word(0).Word(0).Dword(0).Dword(0);
  return b;
}

TEST(ResourceFormat, ReadsEveryHeaderFieldAndTheData) {
  const LaidBytes image = SampleImage();
  std::vector<vyn::ResourceEntry> entries;
  ASSERT_TRUE(vyn::ParseResourceImage(image.bytes().data(), image.size(), entries));
  ASSERT_EQ(entries.size(), 3u);

  const vyn::ResourceEntry& strings = entries[0];
  EXPECT_TRUE(strings.type.isOrdinal);
  EXPECT_EQ(strings.type.ordinal, 6);
  EXPECT_TRUE(strings.name.isOrdinal);
  EXPECT_EQ(strings.name.ordinal, 7);
  EXPECT_EQ(strings.memoryFlags, 0x1030);
  EXPECT_EQ(strings.languageId, 0x0409);
  EXPECT_EQ(strings.size, 6u);
  EXPECT_EQ(strings.data, image.bytes().data() + 32 + 32);
  EXPECT_EQ(strings.data[2], u'A');

  const vyn::ResourceEntry& dialog = entries[1];
  EXPECT_EQ(dialog.type.ordinal, 5);
  EXPECT_FALSE(dialog.name.isOrdinal);
  EXPECT_EQ(dialog.name.text, u"DLG1");
  EXPECT_EQ(dialog.dataVersion, 1u);
  EXPECT_EQ(dialog.memoryFlags, 0x0010);
  EXPECT_EQ(dialog.languageId, 0x0407);
  EXPECT_EQ(dialog.version, 2u);
  EXPECT_EQ(dialog.characteristics, 3u);
  ASSERT_EQ(dialog.size, 3u);
  EXPECT_EQ(dialog.data, image.bytes().data() + 72 + 40);
  EXPECT_EQ(dialog.data[0], 0xAA);
  EXPECT_EQ(dialog.data[2], 0xCC);

  const vyn::ResourceEntry& png = entries[2];
  EXPECT_FALSE(png.type.isOrdinal);
  EXPECT_EQ(png.type.text, u"PNG");
  EXPECT_EQ(png.name.ordinal, 1);
  EXPECT_EQ(png.size, 0u);
}

TEST(ResourceFormat, AnEmptyImageHasNoResources) {
  std::vector<vyn::ResourceEntry> entries;
  EXPECT_TRUE(vyn::ParseResourceImage(nullptr, 0, entries));
  EXPECT_TRUE(entries.empty());
  const LaidBytes marker = FormatMarker();
  EXPECT_TRUE(vyn::ParseResourceImage(marker.bytes().data(), marker.size(), entries));
  EXPECT_TRUE(entries.empty());
}

TEST(ResourceFormat, EveryTruncationIsRefusedAtTheDamagedEntry) {
  const LaidBytes image = SampleImage();
  // A cut at the start of an entry, or after an entry's data where only padding is missing,
  // leaves a whole image; any other cut damages the entry it falls into.
  const std::size_t entryStarts[] = {0, 32, 72, 116};
  const std::size_t wholeCuts[] = {32, 70, 71, 72, 115, 116};
  for (std::size_t cut = 1; cut < image.size(); ++cut) {
    if (std::find(std::begin(wholeCuts), std::end(wholeCuts), cut) != std::end(wholeCuts)) continue;
    std::vector<BYTE> shortImage(image.bytes().begin(), image.bytes().begin() + cut);
    std::vector<vyn::ResourceEntry> entries;
    std::size_t damagedAt = 9999;
    EXPECT_FALSE(vyn::ParseResourceImage(shortImage.data(), shortImage.size(), entries, &damagedAt)) << cut;
    EXPECT_TRUE(entries.empty());
    std::size_t expected = 0;
    for (std::size_t start : entryStarts)
      if (start < cut) expected = start;
    EXPECT_EQ(damagedAt, expected) << cut;
  }
}

TEST(ResourceFormat, DamagedHeadersAreRefused) {
  struct Case {
    const char* what;
    LaidBytes entry;
  };
  LaidBytes tooSmall;  // the header size leaves no room for the fields after the name
  tooSmall.Dword(0).Dword(16).Ordinal(6).Ordinal(1).Dword(0).Word(0).Word(0).Dword(0).Dword(0);
  LaidBytes dataTooLong;  // the data reach past the end
  dataTooLong.Dword(100).Dword(32).Ordinal(6).Ordinal(1).Dword(0).Word(0).Word(0).Dword(0).Dword(0);
  LaidBytes headerTooLong;  // the header reaches past the end
  headerTooLong.Dword(0).Dword(0xFFFFFFF0).Ordinal(6).Ordinal(1).Dword(0).Word(0).Word(0).Dword(0).Dword(0);
  LaidBytes unterminatedName;  // the name's text runs to the end of the header
  unterminatedName.Dword(0).Dword(16).Ordinal(6).Word(u'A').Word(u'B').Word(u'C').Word(u'D');
  unterminatedName.Dword(0).Dword(0).Dword(0).Dword(0);
  Case cases[] = {{"header too small", tooSmall},
                  {"data too long", dataTooLong},
                  {"header too long", headerTooLong},
                  {"unterminated name", unterminatedName}};
  for (const Case& c : cases) {
    LaidBytes image = FormatMarker();
    image.Append(c.entry);
    std::vector<vyn::ResourceEntry> entries;
    std::size_t damagedAt = 0;
    EXPECT_FALSE(vyn::ParseResourceImage(image.bytes().data(), image.size(), entries, &damagedAt)) << c.what;
    EXPECT_EQ(damagedAt, 32u) << c.what;
  }
}

}  // namespace
