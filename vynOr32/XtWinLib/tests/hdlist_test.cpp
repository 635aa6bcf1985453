/*
 * Exercises HDList records, which hold one list or two parallel ones whose entries with the same
 * index belong together. SortedPairs builds a record in memory and SortedPairBytes spells out its
 * saved form by hand, so saving the first must give the second, and loading the second must give
 * the same entries. Records from HDLCreate are owned by DListPtr. Records loaded into a local
 * variable are released with HDLDestroy alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "XtWinLibTesting.h"
#include "vynor/XtWinLib/HDList.h"
#include "vynor/XtWinLib/HMem.h"

namespace {

using namespace xtwinlib_test;

// HDLDestroy releases what the record holds but not the record itself, so HFree has to follow it,
// in that order.
struct DListFree {
  void operator()(HDList* record) const {
    HDLDestroy(record);
    HFree(record);
  }
};
using DListPtr = std::unique_ptr<HDList, DListFree>;

// A character is saved as the marker byte 0xFE and a 16-bit value. A text has the marker word
// 0xFFFE, its length in characters and then the characters, with no terminator.
Lay& Char(Lay& lay, char16_t c) { return lay.b(0xFE).w(c); }
Lay& Text(Lay& lay, const std::u16string& text) {
  lay.w(0xFFFE).w(static_cast<WORD>(text.size()));
  for (char16_t c : text) lay.w(c);
  return lay;
}

// Sort mode 1 (flags 0003), no format, first list (s, s) "Alpha", "beta", second list (n, l) 1, 2.
Bytes SortedPairBytes() {
  // The order is flags, format, then for each list its class, subtype, count and items. Bit 0 of
  // the flags says that a second list follows, and the sort mode sits above it. The entries stand
  // in sorted order, not in the order they were added.
  Lay lay;
  lay.w(0x0003);
  lay.w(0xFFFE).w(0);
  Char(Char(lay, 's'), 's').w(2);
  Text(Text(lay, u"Alpha"), u"beta");
  Char(Char(lay, 'n'), 'l').w(2);
  lay.dw(1).dw(2);
  return lay;
}

DListPtr SortedPairs() {
  DListPtr record(HDLCreate(kHDListByFirst, 's', 's', 'n', 'l', nullptr));
  const std::int32_t two = 2, one = 1;
  // Beta goes in first on purpose. Both adds return 0, as Alpha is then sorted in front of it.
  EXPECT_EQ(HDLAdd(record.get(), 0, u"beta", &two), 0);
  EXPECT_EQ(HDLAdd(record.get(), 0, u"Alpha", &one), 0);
  return record;
}

TEST(HDList, SortingByTheFirstListCarriesTheSecondAlong) {
  DListPtr record = SortedPairs();
  EXPECT_EQ(std::u16string(static_cast<LPCWSTR>(HDLGetPtr1(record.get(), 0))), u"Alpha");
  EXPECT_EQ(*static_cast<std::int32_t*>(HDLGetPtr2(record.get(), 0)), 1);
  EXPECT_EQ(*static_cast<std::int32_t*>(HDLGetPtr2(record.get(), 1)), 2);
  // The search ignores case, as BETA finds beta.
  EXPECT_EQ(HDLFind1(record.get(), 0, u"BETA"), 1);
  const std::int32_t two = 2, three = 3;
  EXPECT_EQ(HDLFind2(record.get(), 0, &two), 1);
  EXPECT_EQ(HDLFind2(record.get(), 0, &three), -1);
  // The size is in bytes without the terminator: five characters make 10. An index past the end
  // gives 0.
  EXPECT_EQ(HDLGetSize1(record.get(), 0), 10);
  EXPECT_EQ(HDLGetSize1(record.get(), 5), 0);
  EXPECT_EQ(HDLGetSize2(record.get(), 0), 4);
  std::int32_t out = 0;
  // Index -1 stands for the last entry.
  EXPECT_EQ(HDLGetValue2(record.get(), -1, &out), 1);
  EXPECT_EQ(out, 2);
  // The second list can be changed here because the order depends on the first alone.
  EXPECT_EQ(HDLSetValue2(record.get(), 1, &three), 1);
  EXPECT_EQ(HDLGetData(record.get(), 1, &out), 1);
  EXPECT_EQ(out, 3);
  EXPECT_EQ(HDLSetFormat(record.get(), u"0.0"), 0);  // string items take no format
  // A delete removes the entry from both lists, so index 1 no longer exists for the second delete.
  EXPECT_EQ(HDLDelete(record.get(), 0), 1);
  EXPECT_EQ(record->list2->count, 1);
  EXPECT_EQ(HDLDelete(record.get(), 1), 0);
}

TEST(HDList, SavesTheStreamFormByteForByteAndLoadsItBack) {
  DListPtr record = SortedPairs();
  StreamPtr stream(SNewMem(0, 32));
  EXPECT_EQ(HDLSave(record.get(), stream.get()), 0);
  EXPECT_EQ(BytesOf(stream.get()), SortedPairBytes());

  StreamPtr in = StreamOf(SortedPairBytes());
  HDList loaded{};
  ASSERT_EQ(HDLLoad(&loaded, in.get()), 0);
  // An empty format in the stream is loaded as a null pointer.
  EXPECT_EQ(loaded.format, nullptr);
  EXPECT_EQ(loaded.flags, 3);
  EXPECT_EQ((std::u16string{loaded.class1, loaded.sub1, loaded.class2, loaded.sub2}), u"ssnl");
  EXPECT_EQ(std::u16string(static_cast<LPCWSTR>(HDLGetPtr1(&loaded, 1))), u"beta");
  EXPECT_EQ(*static_cast<std::int32_t*>(HDLGetPtr2(&loaded, 1)), 2);
  HDLDestroy(&loaded);
}

TEST(HDList, FormatsAndCharactersAndOldRecordsLoad) {
  DListPtr record(HDLCreate(kHDListUnsorted, 'n', 'd', 'h', 'h', u"0.00"));
  const double half = 0.5;
  const WCHAR euro = 0x20AC;
  HDLAdd(record.get(), -1, &half, &euro);
  WCHAR text[16];
  int negative = -1;
  EXPECT_EQ(HDLGetText(record.get(), 0, text, 16, &negative, FALSE), 4);
  EXPECT_EQ(std::u16string(text), u"0.50");
  // An index past the end returns 0 and also clears the text left by the previous call.
  EXPECT_EQ(HDLGetText(record.get(), 3, text, 16, &negative, FALSE), 0);
  EXPECT_EQ(text[0], 0);
  StreamPtr stream(SNewMem(0, 32));
  HDLSave(record.get(), stream.get());
  Lay expected;
  expected.w(0x0001);
  Text(expected, u"0.00");
  Char(Char(expected, 'n'), 'd').w(1).d(0.5);
  Char(Char(expected, 'h'), 'h').w(1);
  Char(expected, 0x20AC);
  EXPECT_EQ(BytesOf(stream.get()), Bytes(expected));

  // One-byte class characters and an 8-bit format.
  const Bytes old = Lay().w(0x0000).w(3).b('0').b('.').b('0').b('n').b('l').w(1).dw(7);
  // This record has no marker bytes, so the loader must tell the two forms apart by the markers.
  // Flags of 0 mean that no second list follows.
  StreamPtr in = StreamOf(old);
  HDList loaded{};
  ASSERT_EQ(HDLLoad(&loaded, in.get()), 0);
  EXPECT_EQ(std::u16string(loaded.format), u"0.0");
  EXPECT_EQ(HDLGetText(&loaded, 0, text, 16, nullptr, FALSE), 3);
  EXPECT_EQ(std::u16string(text), u"7.0");
  HDLDestroy(&loaded);
}

// Every cut of the stream, a count past the data and an invalid type are failed loads.
TEST(HDList, ACutOrInvalidStreamIsAFailedLoadThatLeavesAZeroedRecord) {
  const Bytes whole = SortedPairBytes();
  // The loop stops before the full length, so each cut lacks at least one byte. A failed load
  // leaves nothing to release, which is why there is no HDLDestroy here.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    StreamPtr in = StreamOf(Bytes(whole.begin(), whole.begin() + cut));
    HDList loaded{};
    EXPECT_EQ(HDLLoad(&loaded, in.get()), -1) << cut;
    EXPECT_EQ(loaded.list1, nullptr);
    EXPECT_EQ(loaded.format, nullptr);
  }
  Lay invalid;
  invalid.w(0).w(0xFFFE).w(0);
  Char(Char(invalid, 'z'), 'i').w(0);
  Lay tooMany;
  tooMany.w(0).w(0xFFFE).w(0);
  // The count claims 32767 items but data for one follows.
  Char(Char(tooMany, 'n'), 'l').w(0x7FFF).dw(1);
  Lay unequal;
  unequal.w(1).w(0xFFFE).w(0);
  Char(Char(unequal, 'n'), 'l').w(1).dw(1);
  // Two lists with different counts cannot form pairs, so the load fails.
  Char(Char(unequal, 'n'), 'l').w(0);
  for (const Bytes& bytes : {Bytes(invalid), Bytes(tooMany), Bytes(unequal)}) {
    StreamPtr in = StreamOf(bytes);
    HDList loaded{};
    EXPECT_EQ(HDLLoad(&loaded, in.get()), -1);
  }
  EXPECT_EQ(HDLLoad(nullptr, nullptr), -1);
  EXPECT_EQ(HDLSave(nullptr, nullptr), -1);
}

TEST(HDList, SortByTheSecondListRefusesSettingIt) {
  DListPtr record(HDLCreate(kHDListBySecond, 's', 's', 'n', 'l', nullptr));
  const std::int32_t five = 5, one = 1;
  // The requested position 9 is ignored, because the sort order decides: 1 goes in front of 5.
  EXPECT_EQ(HDLAdd(record.get(), 9, u"five", &five), 0);
  EXPECT_EQ(HDLAdd(record.get(), 9, u"one", &one), 0);
  EXPECT_EQ(std::u16string(static_cast<LPCWSTR>(HDLGetPtr1(record.get(), 0))), u"one");
  // A new value could break the sort order, so the call returns 0 and the old value stays.
  EXPECT_EQ(HDLSetValue2(record.get(), 0, &five), 0);
  EXPECT_EQ(*static_cast<std::int32_t*>(HDLGetPtr2(record.get(), 0)), 1);

  DListPtr alone(HDLCreate(kHDListBySecond, 's', 's', 0, 0, nullptr));
  // Sorting by a second list that does not exist stores nothing, yet the add gives back the
  // requested index 4.
  EXPECT_EQ(HDLAdd(alone.get(), 4, u"x", nullptr), 4);
  EXPECT_EQ(alone->list1->count, 0);
  EXPECT_EQ(HDLCreate(0, 'z', 'i', 0, 0, nullptr), nullptr);
}

TEST(HDList, AStringInTheSecondListIsReplacedWhole) {
  DListPtr record(HDLCreate(kHDListUnsorted, 'n', 'l', 's', 's', nullptr));
  const std::int32_t one = 1;
  HDLAdd(record.get(), 0, &one, u"ab");
  // The new text is longer than the old one, so the entry must grow. Its 18 characters take 36
  // bytes, again without the terminator.
  EXPECT_EQ(HDLSetValue2(record.get(), 0, u"a much longer text"), 1);
  EXPECT_EQ(std::u16string(static_cast<LPCWSTR>(HDLGetPtr2(record.get(), 0))), u"a much longer text");
  EXPECT_EQ(HDLDataSize(record.get(), 0), 36);
}

}  // namespace
