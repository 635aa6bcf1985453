/*
 * Pins down how an HXVal is laid out, stored, converted, compared, copied and shown as text. A
 * value carries a type word that decides which part of its data counts: numbers, dates, integers
 * and truth values share one double, while texts, formulas and arrays hold memory that must be
 * released. Value does that for values on the stack, whereas results of HXValCreate and
 * HXValFromData go to HXValFree and those of HXValToData to XTFree. Many cases also check that a
 * refused call leaves its target unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "XtWinLibTesting.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/hxval.h"

namespace {

using namespace xtwinlib_test;

// An owning value for the tests.
struct Value {
  // Zeroed, which makes a default Value an HXV_EMPTY one with null data.
  HXVal v{};
  Value() = default;
  // Writes the double directly, without rounding, so an HXV_INTEGER can hold 3.9 and an HXV_BOOL
  // 5.0. Several tests depend on such values.
  explicit Value(double number, SHORT type = HXV_NUMBER) {
    v.type = type;
    v.data.number = number;
  }
  explicit Value(LPCWSTR text) { HXValSetText(&v, text); }
  // A plain copy would share the text or array, and both destructors would release it.
  Value(const Value&) = delete;
  ~Value() { HXValEmpty(&v); }
};

// Gives a null text a name of its own, so it does not pass for an empty one. Valid only while the
// type is one that keeps a text in data.
std::u16string TextOf(const HXVal& v) { return v.data.text ? std::u16string(v.data.text) : std::u16string(u"(null)"); }

// The fields add up to 2 + 2 + 8 + 2 + 2 + 2 = 18 bytes. This needs a packed struct: with natural
// alignment the double would move from offset 4 to 8 and the size would grow to 24.
TEST(HXVal, IsAnEighteenByteImage) {
  HXVal v{};
  v.type = HXV_NUMBER;
  v.param = 2;
  v.data.number = 1.5;
  v.col = 3;
  v.row = 4;
  v.extra = 5;
  const Bytes image(reinterpret_cast<const BYTE*>(&v), reinterpret_cast<const BYTE*>(&v) + sizeof v);
  EXPECT_EQ(image, Bytes(Lay().w(4).w(2).d(1.5).w(3).w(4).w(5)));
}

// type decides which expectation counts: text for texts and formulas, number for the rest, neither
// for the empty value.
struct StreamCase {
  const char* name;
  Bytes bytes;
  SHORT type;
  double number;
  SHORT param;
  std::u16string text;
};

// Each form starts with the type word. Only the number stores param after it, hence the 2 there
// and 0 elsewhere; integer and bool take 32 bits in the stream but come back as doubles.
TEST(HXVal, StreamFormOfEveryStoredTypeReadsAndWritesBack) {
  Lay text, formula;
  WideString(text.w(3), u"ab");
  WideString(formula.w(11), u"=A1");
  const StreamCase cases[] = {
      {"empty", Lay().w(0), HXV_EMPTY, 0, 0, u""},
      {"text", text, HXV_TEXT, 0, 0, u"ab"},
      {"number", Lay().w(4).w(2).d(3.25), HXV_NUMBER, 3.25, 2, u""},
      {"date", Lay().w(5).d(45000.5), HXV_DATE, 45000.5, 0, u""},
      {"integer", Lay().w(6).dw(static_cast<DWORD>(-7)), HXV_INTEGER, -7, 0, u""},
      {"bool", Lay().w(7).dw(1), HXV_BOOL, 1, 0, u""},
      {"formula", formula, HXV_FORMULA, 0, 0, u"=A1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto stream = StreamOf(c.bytes);
    HXVal v{};
    ASSERT_EQ(HXValRead(stream.get(), &v), 0);
    EXPECT_EQ(v.type, c.type);
    EXPECT_EQ(v.param, c.param);
    if (c.type == HXV_TEXT || c.type == HXV_FORMULA) {
      EXPECT_EQ(TextOf(v), c.text);
    } else if (c.type != HXV_EMPTY) {
      // The braces make a copy. EXPECT_EQ takes its arguments by reference, and number sits at
      // offset 4, where a reference to a double would be misaligned.
      EXPECT_EQ(double{v.data.number}, c.number);
    }
    StreamPtr out(SNewMem(0, 64));
    ASSERT_EQ(HXValWrite(out.get(), &v), 0);
    EXPECT_EQ(BytesOf(out.get()), c.bytes);
    HXValEmpty(&v);
  }
}

TEST(HXVal, WritesTheErrorWordsAndARangeAsItsTypeAlone) {
  HXVal error{};
  HXValSetError(&error, -4, 7, 9);
  StreamPtr out(SNewMem(0, 64));
  HXValWrite(out.get(), &error);
  EXPECT_EQ(BytesOf(out.get()), Bytes(Lay().w(1).w(static_cast<WORD>(-4)).w(7).w(9)));

  const HXCellRef first{1, 2, 1, 0}, last{3, 4, 0, 1};
  HXVal range{};
  HXValSetRange(&range, &first, &last);
  // The third member of a reference counts 2 and the fourth 1; the first corner goes to the low
  // byte, the last to the high one. So {1, 0} gives 0x02, {0, 1} gives 0x01, and together they
  // make 0x0102.
  EXPECT_EQ(range.param, 0x0102);
  StreamPtr ranged(SNewMem(0, 64));
  HXValWrite(ranged.get(), &range);
  EXPECT_EQ(BytesOf(ranged.get()), Bytes(Lay().w(9)));
  // Reading starts at the stream's position, so it must go back to the type word. The corners were
  // not written, which is why they return as 0.
  SSeek(ranged.get(), 0);
  HXVal back{};
  ASSERT_EQ(HXValRead(ranged.get(), &back), 0);
  EXPECT_EQ(back.type, HXV_RANGE);
  EXPECT_EQ(back.data.ref[2], 0);
  // An integer is stored truncated, a boolean as 1 or 0.
  Value integer(3.9, HXV_INTEGER), truth(-2.0, HXV_BOOL);
  StreamPtr numbers(SNewMem(0, 64));
  HXValWrite(numbers.get(), &integer.v);
  HXValWrite(numbers.get(), &truth.v);
  EXPECT_EQ(BytesOf(numbers.get()), Bytes(Lay().w(6).dw(3).w(7).dw(1)));
}

// HXV_UNSUPPORTED answers a complete type word that has no stream form, even if data follows as
// for the cell. HXV_INVALID answers bytes that end too early, such as the text that announces 3
// characters and brings one.
TEST(HXVal, ReadRefusesUnknownTypesAndCutRecordsLeavingTheTargetAlone) {
  const struct {
    const char* name;
    Bytes bytes;
    int result;
  } cases[] = {
      {"any", Lay().w(2), HXV_UNSUPPORTED},
      {"array", Lay().w(8), HXV_UNSUPPORTED},
      {"cell", Lay().w(10).w(1).w(2), HXV_UNSUPPORTED},
      {"beyond 11", Lay().w(12), HXV_UNSUPPORTED},
      {"no type", Lay().b(4), HXV_INVALID},
      {"cut number", Lay().w(4).w(2).dw(0), HXV_INVALID},
      {"cut integer", Lay().w(6).w(1), HXV_INVALID},
      {"cut error", Lay().w(1).w(1), HXV_INVALID},
      {"cut text", Lay().w(3).w(0xFFFE).w(3).w('a'), HXV_INVALID},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto stream = StreamOf(c.bytes);
    // A known value set beforehand, so that a partly read record would show in it.
    Value target(42.0);
    EXPECT_EQ(HXValRead(stream.get(), &target.v), c.result);
    EXPECT_EQ(target.v.type, HXV_NUMBER);
    EXPECT_EQ(double{target.v.data.number}, 42.0);
  }
}

// Integers round down rather than toward zero: 12.7 gives 12, but -2.5 gives -3. For truth values
// only the length matters, so even the word FALSE becomes 1 and just the empty text becomes 0.
TEST(HXVal, ConvertsTextToNumbersIntegersAndTruthValues) {
  const struct {
    std::u16string text;
    SHORT type;
    double expected;
  } cases[] = {
      {u"12.7", HXV_INTEGER, 12.0}, {u"-2.5", HXV_INTEGER, -3.0}, {u"12.7", HXV_BOOL, 1.0},
      {u"-2.5", HXV_BOOL, 1.0},     {u"FALSE", HXV_BOOL, 1.0},    {u"", HXV_BOOL, 0.0},
      {u"2.5", HXV_NUMBER, 2.5},
  };
  for (const auto& c : cases) {
    // Narrowing character by character works because these texts are plain ASCII.
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    Value v(c.text.c_str());
    ASSERT_EQ(HXValConvert(nullptr, &v.v, c.type), 0);
    EXPECT_EQ(v.v.type, c.type);
    EXPECT_EQ(double{v.v.data.number}, c.expected);
  }
}

TEST(HXVal, ConversionEdgeCases) {
  Value empty;
  ASSERT_EQ(HXValConvert(nullptr, &empty.v, HXV_TEXT), 0);
  EXPECT_EQ(TextOf(empty.v), u"");
  Value emptyNumber;
  ASSERT_EQ(HXValConvert(nullptr, &emptyNumber.v, HXV_NUMBER), 0);
  EXPECT_EQ(double{emptyNumber.v.data.number}, 0.0);

  Value error;
  HXValSetError(&error.v, -8, 0, 0);
  // An error answers these conversions with its own code, here -8, and stays an error. Only the
  // conversion to HXV_ERROR itself succeeds.
  for (SHORT type : {HXV_EMPTY, HXV_TEXT, HXV_NUMBER, HXV_ARRAY}) EXPECT_EQ(HXValConvert(nullptr, &error.v, type), -8);
  EXPECT_EQ(error.v.type, HXV_ERROR);
  EXPECT_EQ(HXValConvert(nullptr, &error.v, HXV_ERROR), 0);

  Value array;
  ASSERT_EQ(HXValMakeArray(&array.v, 2), 0);
  EXPECT_EQ(HXValConvert(nullptr, &array.v, HXV_ARRAY), 0);
  // An array converts to its own type and is otherwise refused here with its elements kept.
  EXPECT_EQ(HXValConvert(nullptr, &array.v, HXV_TEXT), HXV_INVALID);
  EXPECT_EQ(HXValConvert(nullptr, &array.v, HXV_NUMBER), HXV_INVALID);
  EXPECT_EQ(array.v.type, HXV_ARRAY);

  Value formula;
  HXValSetFormula(&formula.v, u"=1+1");
  for (SHORT type : {HXV_NUMBER, HXV_DATE, HXV_INTEGER, HXV_BOOL}) EXPECT_EQ(HXValConvert(nullptr, &formula.v, type), HXV_INVALID);
  EXPECT_EQ(TextOf(formula.v), u"=1+1");

  // None of these can be a target, and 12 lies just past the last type, the formula's 11.
  for (SHORT type : {HXV_ERROR, HXV_RANGE, HXV_CELL, SHORT{12}}) {
    Value number(1.0);
    EXPECT_EQ(HXValConvert(nullptr, &number.v, type), HXV_INVALID);
    EXPECT_EQ(number.v.type, HXV_NUMBER);
  }

  // The former value becomes the array's only element, its text included.
  Value text(u"kept");
  ASSERT_EQ(HXValConvert(nullptr, &text.v, HXV_ARRAY), 0);
  // For an array, param is the number of elements.
  ASSERT_EQ(text.v.param, 1);
  EXPECT_EQ(TextOf(text.v.data.values[0]), u"kept");
}

// A count of 0 is reported as HXV_NO_MEMORY, and the old value must not be emptied before that is
// known.
TEST(HXVal, MakeArrayOfNoElementsLeavesTheValue) {
  Value v(5.0);
  EXPECT_EQ(HXValMakeArray(&v.v, 0), HXV_NO_MEMORY);
  EXPECT_EQ(v.v.type, HXV_NUMBER);
  EXPECT_EQ(double{v.v.data.number}, 5.0);
}

TEST(HXVal, CopyIsDeepForTextsAndArrays) {
  Value array;
  HXValMakeArray(&array.v, 2);
  HXValSetText(&array.v.data.values[0], u"one");
  array.v.data.values[1].type = HXV_NUMBER;
  array.v.data.values[1].data.number = 2;
  array.v.extra = 77;
  Value copy;
  HXValCopy(&copy.v, &array.v);
  EXPECT_EQ(copy.v.extra, 77);
  // Both the element block and the text inside it need new addresses. With either one shared, the
  // destructors of copy and array would release it twice.
  ASSERT_NE(static_cast<HXVal*>(copy.v.data.values), static_cast<HXVal*>(array.v.data.values));
  EXPECT_NE(LPCWSTR{copy.v.data.values[0].data.text}, LPCWSTR{array.v.data.values[0].data.text});
  EXPECT_EQ(TextOf(copy.v.data.values[0]), u"one");
  EXPECT_EQ(double{copy.v.data.values[1].data.number}, 2.0);
}

// 0 means equal. A third argument of 1 makes the numbers 1.0 and 2.0 equal, so the type alone
// decides then. Integers compare truncated, 3.2 and 3.9 both as 3, and truth values only as zero
// or not zero.
TEST(HXVal, CompareFollowsTheTypeRules) {
  Value noText1, noText2;
  // Only the type is set, so both texts are null, and two null texts do not count as equal.
  noText1.v.type = noText2.v.type = HXV_TEXT;
  EXPECT_EQ(HXValCompare(&noText1.v, &noText2.v, 0), 1);
  Value a(1.0), b(2.0);
  EXPECT_NE(HXValCompare(&a.v, &b.v, 0), 0);
  EXPECT_EQ(HXValCompare(&a.v, &b.v, 1), 0);
  Value i1(3.2, HXV_INTEGER), i2(3.9, HXV_INTEGER);
  EXPECT_EQ(HXValCompare(&i1.v, &i2.v, 0), 0);
  Value t1(2.0, HXV_BOOL), t2(5.0, HXV_BOOL);
  EXPECT_EQ(HXValCompare(&t1.v, &t2.v, 0), 0);
  Value arr1, arr2;
  HXValMakeArray(&arr1.v, 1);
  HXValMakeArray(&arr2.v, 3);
  // Arrays of 1 and 3 elements are equal: the length plays no part.
  EXPECT_EQ(HXValCompare(&arr1.v, &arr2.v, 0), 0);
  Value x(u"x"), y(u"y");
  EXPECT_NE(HXValCompare(&x.v, &y.v, 0), 0);
}

// A 0 does not mean that the types are interchangeable: text to number gives 0, although
// HXValConvert has to parse the text.
TEST(HXVal, NeedsConversionTable) {
  EXPECT_EQ(HXValNeedsConversion(HXV_TEXT, HXV_NUMBER), 0);
  EXPECT_EQ(HXValNeedsConversion(HXV_NUMBER, HXV_INTEGER), 0);
  EXPECT_EQ(HXValNeedsConversion(HXV_INTEGER, HXV_DATE), 1);
  EXPECT_EQ(HXValNeedsConversion(HXV_DATE, HXV_DATE), 0);
  EXPECT_EQ(HXValNeedsConversion(HXV_BOOL, HXV_INTEGER), 1);
}

// A date above 0 and up to 1 is shown as a time of day, so 0.5 and 1.0 get hh:mm:ss. 1.5, 0 and
// negative dates get the calendar form.
TEST(HXVal, DefaultFormats) {
  const struct {
    SHORT type;
    double number;
    const char16_t* format;
  } cases[] = {
      {HXV_DATE, 0.5, u"hh:mm:ss"},    {HXV_DATE, 1.0, u"hh:mm:ss"},   {HXV_DATE, 1.5, u"dd/mm/yyyy"},
      {HXV_DATE, 0.0, u"dd/mm/yyyy"},  {HXV_DATE, -3, u"dd/mm/yyyy"},  {HXV_NUMBER, 1, u"*0.######"},
      {HXV_INTEGER, 1, u"*0.######"},  {HXV_BOOL, 1, u"True;False"},
  };
  for (const auto& c : cases) {
    Value v(c.number, c.type);
    EXPECT_EQ(std::u16string(HXValDefaultFormat(&v.v)), c.format);
  }
  Value text(u"t");
  EXPECT_EQ(HXValDefaultFormat(&text.v), nullptr);
}

TEST(HXVal, FormatGivesTheOwnTextAndAnEmptyTextForErrors) {
  WCHAR buffer[64];
  Value text(u"own");
  // Compares addresses: a text is returned as its own string and not copied into buffer, so the
  // result lasts only as long as the value.
  EXPECT_EQ(HXValFormat(&text.v, u"", 0, buffer, 64), LPCWSTR{text.v.data.text});
  Value error;
  HXValSetError(&error.v, -1, 0, 0);
  EXPECT_EQ(std::u16string(HXValFormat(&error.v, u"", 0, buffer, 64)), u"");
  Value truth(1.0, HXV_BOOL);
  EXPECT_EQ(std::u16string(HXValFormat(&truth.v, u"Yes;No", 0, buffer, 64)), u"Yes");
  Value range;
  range.v.type = HXV_RANGE;
  // Null marks a type that cannot be formatted, unlike the error above, which gives an empty text.
  EXPECT_EQ(HXValFormat(&range.v, u"", 0, buffer, 64), nullptr);
}

TEST(HXVal, WriteTextQuotesTextsAndNamesTruthValues) {
  StreamPtr out(SNewMem(0, 64));
  Value text(u"a"), truth(1.0, HXV_BOOL), none;
  HXValWriteText(&text.v, out.get());
  HXValWriteText(&truth.v, out.get());
  // The empty value adds nothing, and no separator is written between values, so the stream holds
  // "a"TRUE with the quotes.
  HXValWriteText(&none.v, out.get());
  EXPECT_EQ(BytesOf(out.get()), Bytes(Lay().w('"').w('a').w('"').w('T').w('R').w('U').w('E')));
}

TEST(HXVal, DataItemsOfTheEditControls) {
  WCHAR kind = 0, storage = 0;
  Value truth(1.0, HXV_BOOL);
  // kind and storage tell the caller how to read the block: b with w is a WORD, n with l an INT.
  // The caller releases it with XTFree.
  void* datum = HXValToData(&truth.v, &kind, &storage);
  ASSERT_NE(datum, nullptr);
  EXPECT_EQ(kind, u'b');
  EXPECT_EQ(storage, u'w');
  EXPECT_EQ(*static_cast<WORD*>(datum), 1);
  XTFree(datum);

  Value integer(3.9, HXV_INTEGER);
  datum = HXValToData(&integer.v, &kind, &storage);
  EXPECT_EQ(kind, u'n');
  EXPECT_EQ(storage, u'l');
  EXPECT_EQ(*static_cast<INT*>(datum), 3);
  XTFree(datum);

  // Marks both outputs, so the check can see that a refused call leaves kind alone.
  kind = storage = u'?';
  Value range;
  range.v.type = HXV_RANGE;
  EXPECT_EQ(HXValToData(&range.v, &kind, &storage), nullptr);
  EXPECT_EQ(kind, u'?');

  const double x = 1.0;
  // With kind n, an unknown storage still gives a value, though an empty one; kind c with storage
  // s gives null.
  HXVal* empty = HXValFromData(u'n', u'x', &x);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->type, HXV_EMPTY);
  HXValFree(empty);
  EXPECT_EQ(HXValFromData(u'c', u's', &x), nullptr);
  const INT seven = 7;
  HXVal* number = HXValFromData(u'n', u'l', &seven);
  EXPECT_EQ(number->type, HXV_INTEGER);
  EXPECT_EQ(double{number->data.number}, 7.0);
  HXValFree(number);
}

TEST(HXVal, CreateFromTypedData) {
  // The pointer has no type of its own, so the datum must match the type asked for: an INT for
  // HXV_INTEGER, a WORD for HXV_BOOL.
  const INT minusTwo = -2;
  const WORD on = 1;
  HXVal* integer = HXValCreate(HXV_INTEGER, &minusTwo);
  HXVal* truth = HXValCreate(HXV_BOOL, &on);
  EXPECT_EQ(double{integer->data.number}, -2.0);
  EXPECT_EQ(double{truth->data.number}, 1.0);
  EXPECT_EQ(HXValCreate(HXV_RANGE, &on), nullptr);
  HXValFree(integer);
  HXValFree(truth);
}

TEST(HXVal, CellAndRangeReferencesWithoutATableResolveToNothing) {
  const HXCellRef cell{1, 2, 0, 1};
  Value ref;
  HXValSetCell(&ref.v, &cell);
  EXPECT_EQ(ref.v.param, 1);
  // Without a table the reference cannot be followed, yet the conversion succeeds and gives 0, as
  // it does for an empty value.
  EXPECT_EQ(HXValConvert(nullptr, &ref.v, HXV_NUMBER), 0);
  EXPECT_EQ(double{ref.v.data.number}, 0.0);
}

}  // namespace
