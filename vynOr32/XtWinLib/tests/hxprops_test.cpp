/*
 * Checks property sacks, their persisted form and the stack that merges them. A sack is a handle
 * whose mask tells which properties it holds, with the fields following in id order; several small
 * properties share one carrier word. The tests set, read and drop properties, or load literal
 * bytes and compare what is saved again. Pushing sacks on a stack builds merged sets in which a
 * later sack overrides an earlier one. Calls that can create or clear a sack take the handle's
 * address.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "XtWinLibTesting.h"
#include "vynor/XtWinLib/hxlist.h"
#include "vynor/XtWinLib/hxprops.h"
#include "vynor/XtWinLib/hxprpmgr.h"

namespace {

using namespace xtwinlib_test;

// An owning sack for the tests.
struct Sack {
  HXSack s = SackNew();
  Sack() = default;
  explicit Sack(HXSack loaded) : s(loaded) {}
  Sack(const Sack&) = delete;
  ~Sack() { SackDestroy(&s); }
  WORD Word(int id) const {
    // Starts with a value no test expects, so a read that stores nothing shows up in the
    // comparison.
    WORD value = 0xEEEE;
    SackGet(s, id, &value);
    return value;
  }
};

Bytes Saved(const HXTable* table, HXSack sack, int col = 0, int row = 0) {
  // The column and row matter to the save rules: 0, 0 stands for an ordinary cell, while column -2
  // stands for a default.
  StreamPtr out(SNewMem(0, 64));
  EXPECT_EQ(SackSave(table, sack, out.get(), nullptr, col, row), 0);
  return BytesOf(out.get());
}

HXSack Loaded(const Bytes& bytes) {
  auto stream = StreamOf(bytes);
  return SackLoad(nullptr, stream.get(), nullptr);
}

TEST(HXSack, SubPropertyCreatesItsCarrierAndDroppingTheLastLeavesNoSack) {
  Sack sack;
  const WORD colour = 5;
  ASSERT_EQ(SackSet(&sack.s, kHXPropPatternColour, &colour), 0);
  // Bit 17 is the pattern colour and bit 7 its carrier. The size is 4 bytes of mask plus the
  // 2-byte carrier; the sub-property adds no field of its own.
  EXPECT_EQ(SackMask(sack.s), (1u << 7) | (1u << 17));
  EXPECT_EQ(SackSize(SackMask(sack.s)), 6u);
  EXPECT_EQ(sack.Word(kHXPropPatternColour), 5);
  // The pattern colour sits in the second nibble of the carrier: 5 shifted left by 4 is 0x0050.
  EXPECT_EQ(sack.Word(kHXPropColours), 0x0050);
  ASSERT_EQ(SackDrop(&sack.s, kHXPropPatternColour), 0);
  EXPECT_EQ(sack.s, nullptr);
}

TEST(HXSack, DroppingOneSubPropertyKeepsTheCarrierForTheOther) {
  Sack sack;
  const WORD background = 3, text = 9;
  SackSet(&sack.s, kHXPropBackground, &background);
  SackSet(&sack.s, kHXPropTextColour, &text);
  ASSERT_EQ(SackDrop(&sack.s, kHXPropBackground), 0);
  // The carrier bit 7 must stay as long as the text colour, bit 19, still lives in that word.
  EXPECT_EQ(SackMask(sack.s), (1u << 7) | (1u << 19));
  EXPECT_EQ(sack.Word(kHXPropTextColour), 9);
  WORD absent = 0;
  EXPECT_EQ(SackGet(sack.s, kHXPropBackground, &absent), kHXPropAbsent);
}

TEST(HXSack, FieldsStayInIdOrderAcrossAddsAndDrops) {
  Sack sack;
  const WORD height = 20, width = 80, font = 2;
  SackSet(&sack.s, kHXPropHeight, &height);
  SackSet(&sack.s, kHXPropWidth, &width);
  SackSet(&sack.s, kHXPropText, u"abc");
  SackSet(&sack.s, kHXPropFont, &font);
  EXPECT_EQ(sack.Word(kHXPropWidth), 80);
  EXPECT_EQ(sack.Word(kHXPropHeight), 20);
  SackDrop(&sack.s, kHXPropWidth);
  EXPECT_EQ(sack.Word(kHXPropHeight), 20);
  EXPECT_EQ(sack.Word(kHXPropFont), 2);
  LPWSTR text = nullptr;
  SackGet(sack.s, kHXPropText, &text);
  EXPECT_EQ(std::u16string(text), u"abc");
  // The font follows the 4-byte mask and the text pointer. The height has a higher id and lies
  // behind it, so it does not move the offset.
  EXPECT_EQ(SackOffset(SackMask(sack.s), kHXPropFont), 4u + sizeof(LPWSTR));
  // With an empty mask there is no field to point at, and the result is 65535 instead of an
  // offset.
  EXPECT_EQ(SackOffset(0, 14), 65535u);
}

TEST(HXSack, PersistedFormReadsAndWritesBackByteForByte) {
  // Mask: value 1, text 2, format 3, carrier 7, font 11, background 16.
  Lay lay;
  lay.dw(0x0001088E);
  // The value is its type 4, a further word 1 and the number 2.5. After the two strings, the
  // carrier 0x0003 holds background 3 in its lowest nibble, and the last word is the font.
  lay.w(4).w(1).d(2.5);
  WideString(lay, u"2.5");
  WideString(lay, u"*0.0");
  lay.w(0x0003);
  lay.w(3);
  Sack sack(Loaded(lay));
  ASSERT_NE(sack.s, nullptr);
  HXVal value{};
  ASSERT_EQ(SackGet(sack.s, kHXPropValue, &value), 0);
  EXPECT_EQ(double{value.data.number}, 2.5);
  EXPECT_EQ(sack.Word(kHXPropBackground), 3);
  EXPECT_EQ(sack.Word(kHXPropFont), 3);
  EXPECT_EQ(Saved(nullptr, sack.s), Bytes(lay));
}

TEST(HXSack, SaveMaskRules) {
  Sack sack;
  HXVal result{};
  result.type = HXV_NUMBER;
  result.data.number = 4;
  SackSet(&sack.s, kHXPropValue, &result);
  SackSet(&sack.s, kHXPropText, u"4");
  SackSet(&sack.s, kHXPropFormula, nullptr);
  SackSetFlag(sack.s, kHXFlagFormulaResult, TRUE);
  const WORD marked = 1;
  SackSet(&sack.s, kHXPropChanged, &marked);
  SackSetFlag(sack.s, 31, TRUE);

  // Without the option the formula result is left out; the changed mark and bit 31 never go.
  Lay plain;
  // 0x414 is text (bit 2), formula (bit 4) and carrier 10. The null formula adds no bytes, and the
  // carrier is 0 because the changed mark was its only bit.
  WideString(plain.dw(0x414), u"4").w(0);
  EXPECT_EQ(Saved(nullptr, sack.s), Bytes(plain));

  // With the save-values option a cell stores its result instead of its formula.
  HXTable table{};
  table.dwFlags = kHXTSaveValues;
  Lay values;
  // 0x406 has the value's bit 1 in place of the formula's bit 4, so the number's type, a zero word
  // and the number 4 come before the text.
  WideString(values.dw(0x406).w(4).w(0).d(4), u"4").w(0);
  EXPECT_EQ(Saved(&table, sack.s), Bytes(values));
  // A default keeps the plain form.
  EXPECT_EQ(Saved(&table, sack.s, -2, 5), Bytes(plain));

  // A derived display text is not saved.
  Sack derived;
  SackSet(&derived.s, kHXPropText, u"x");
  SackSetFlag(derived.s, kHXFlagDerivedText, TRUE);
  EXPECT_EQ(Saved(nullptr, derived.s), Bytes(Lay().dw(0)));
}

TEST(HXSack, LoadClearsTheFlagsAndTheChangedMark) {
  // Flags 14, 15 and 24 in the mask; carrier 10 with the changed mark's bit.
  Sack sack(Loaded(Lay().dw(0x0100C400 | (1u << 25)).w(0x0003)));
  ASSERT_NE(sack.s, nullptr);
  // Only carrier 10 and the sub-property bit 25 remain. The carrier 0x0003 loses the changed mark
  // in bit 0 and keeps 0x0002, which is why locked still reads 1.
  EXPECT_EQ(SackMask(sack.s), 0x0400u | (1u << 25));
  EXPECT_EQ(sack.Word(kHXPropAttributes), 0x0002);
  EXPECT_EQ(sack.Word(kHXPropLocked), 1);
}

TEST(HXSack, LoadRefusesCutAndUnsoundSacks) {
  Lay cutText;
  // The text announces 5 characters but only one follows.
  cutText.dw(0x4).w(0xFFFE).w(5).w('a');
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"cut mask", Lay().w(0)},
      {"cut text", cutText},
      {"cut carrier", Lay().dw(0x80).b(1)},
      {"refused value", Lay().dw(0x2).w(10)},
      {"sub-property without its carrier", Lay().dw(1u << 17)},
      {"unknown control kind", Lay().dw(0x20).w(999).w(0)},
      {"cut drop data", Lay().dw(0x20).w(kHXKindDrop).w(0).w(1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Loaded(c.bytes), nullptr);
  }
}

TEST(HXSack, ControlReferencesCarryTheirKindsData) {
  // Kind 100: list 2, drop height 120, drop width 0, mode 1; the standard kind has no data.
  const Bytes drop = Lay().dw(0x20).w(kHXKindDrop).w(0).w(2).w(120).w(0).w(1);
  Sack sack(Loaded(drop));
  ASSERT_NE(sack.s, nullptr);
  // Ids 62, 60, 61 and 63 address the four data words 2, 120, 0 and 1 in that order. Id 61 counts
  // as present although its value is 0; id 64 belongs to the entry kind and is absent here.
  EXPECT_EQ(sack.Word(62), 2);
  EXPECT_EQ(sack.Word(60), 120);
  EXPECT_EQ(sack.Word(63), 1);
  EXPECT_EQ(SackHas(sack.s, 61), 1);
  EXPECT_EQ(SackHas(sack.s, 64), 0);
  const WORD wide = 200;
  EXPECT_EQ(SackSet(&sack.s, 61, &wide), 0);
  EXPECT_EQ(Saved(nullptr, sack.s), Bytes(Lay().dw(0x20).w(kHXKindDrop).w(0).w(2).w(120).w(200).w(1)));

  const Bytes standard = Lay().dw(0x20).w(kHXKindStandard).w(0);
  Sack plain(Loaded(standard));
  ASSERT_NE(plain.s, nullptr);
  EXPECT_EQ(Saved(nullptr, plain.s), standard);

  const Bytes entry = Lay().dw(0x20).w(kHXKindEntry).w(0).w(12);
  Sack edit(Loaded(entry));
  EXPECT_EQ(edit.Word(64), 12);
  EXPECT_EQ(Saved(nullptr, edit.s), entry);
}

TEST(HXSack, CopiedControlReferencesOwnTheirData) {
  Sack sack;
  const HXCtlRef fresh{kHXKindDrop, 0, nullptr};
  ASSERT_EQ(SackSet(&sack.s, kHXPropControl, &fresh), 0);
  // The reference was set without data, so the sack has to supply the drop kind's defaults, among
  // them the height 100.
  EXPECT_EQ(sack.Word(60), 100);
  HXCtlRef stored{};
  SackGet(sack.s, kHXPropControl, &stored);
  ASSERT_NE(static_cast<void*>(stored.data), nullptr);
  Sack copy;
  SackSet(&copy.s, kHXPropControl, &stored);
  HXCtlRef copied{};
  SackGet(copy.s, kHXPropControl, &copied);
  // Both sacks are destroyed separately, so the copy needs a block of its own. PropCompare still
  // finds the two equal because it compares beyond the pointers.
  EXPECT_NE(static_cast<void*>(copied.data), static_cast<void*>(stored.data));
  EXPECT_EQ(PropCompare(kHXPropControl, &stored, &copied, 0), 0);
}

TEST(HXSack, ControlPropertiesWithoutAControlAreAbsent) {
  Sack sack;
  const WORD value = 1;
  // Setting needs a control to hold the value and reports the property absent; dropping what is
  // not there counts as success.
  EXPECT_EQ(SackSet(&sack.s, 60, &value), kHXPropAbsent);
  EXPECT_EQ(SackDrop(&sack.s, 60), 0);
}

TEST(HXPropStack, PushInheritsAndAFullStackRefuses) {
  Sack tableDefault, row, cell;
  const WORD eight = 8, three = 3, width = 40;
  SackSet(&tableDefault.s, kHXPropBackground, &eight);
  SackSet(&row.s, kHXPropBackground, &three);
  SackSet(&cell.s, kHXPropWidth, &width);
  HXPropStack* stack = HXStackCreate();
  ASSERT_NE(stack, nullptr);
  HXStackPush(stack, tableDefault.s);
  HXStackPush(stack, row.s);
  HXSet* top = HXStackPush(stack, cell.s);
  EXPECT_EQ(SetSubProp(top, kHXPropBackground), 3);
  EXPECT_EQ(top->width, 40);
  // A null sack still takes a level. It is the fourth and fills the stack, so the next push is
  // refused and the depth stays 4.
  HXStackPush(stack, nullptr);
  EXPECT_EQ(HXStackPush(stack, row.s), nullptr);
  EXPECT_EQ(stack->depth, 4);
  HXStackPop(stack);
  HXStackPop(stack);
  // A pop returns the new top. Two pops leave the row's level on top, this third one returns the
  // table default with 8, and the fourth empties the stack and returns null.
  EXPECT_EQ(SetSubProp(HXStackPop(stack), kHXPropBackground), 8);
  EXPECT_EQ(HXStackPop(stack), nullptr);
  EXPECT_EQ(stack->depth, 0);
  StackDestroy(stack);
}

TEST(HXPropStack, MergeSkipsFlagsAndCopiesPointersShallow) {
  Sack sack;
  SackSet(&sack.s, kHXPropText, u"t");
  SackSetFlag(sack.s, kHXFlagDerivedText, TRUE);
  HXSet* set = SetCreate();
  SetMerge(set, sack.s);
  LPWSTR stored = nullptr;
  SackGet(sack.s, kHXPropText, &stored);
  // The set borrows the sack's own text pointer, so the sack must outlive any use of the text
  // through the set.
  EXPECT_EQ(LPWSTR{set->text}, stored);
  // The mask takes over the flag bit 14 along with the text's bit 2.
  EXPECT_EQ(set->mask, (1u << 2) | (1u << 14));
  SetDestroy(set);
  EXPECT_EQ(SackPrecedence(sack.s), 0);
  const WORD on = 1;
  SackSet(&sack.s, kHXPropPrecedence, &on);
  EXPECT_EQ(SackPrecedence(sack.s), 1);
}

}  // namespace
