// The process value's operations: construction, the change test with hysteresis, arrays,
// integer conversion, parts of 8-byte values, time stamps, normal state, reload, comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "VariantTesting.h"
#include "qvtools/W.h"

namespace {

// A value with a hysteresis band, as a driver's read value has one.
class Banded : public W {
 public:
  Banded(double dMinus, double dPlus) : m_dMinus(dMinus), m_dPlus(dPlus) {}
  // The bands are private to this class, so the overridden getters are the one way the change test
  // in W can reach them. The constructor takes the minus band first.
  double GetHystereseMinus() const override { return m_dMinus; }
  double GetHysteresePlus() const override { return m_dPlus; }

 private:
  double m_dMinus, m_dPlus;
};

TEST(WValue, ConstructionByDataType) {
  const W empty;
  EXPECT_EQ(empty.GetDataType(), 0);
  EXPECT_EQ(empty.GetWert().vt, VT_EMPTY);
  EXPECT_EQ(empty.GetStatus(), 0u);
  // An initial value that does not fit the data type is dropped, not converted: a text type given
  // 3.5 starts as an empty BSTR, and a number type given "12" starts at 0.0.
  const W text(QV_TYPE_STRING, 3.5);
  EXPECT_EQ(text.GetWert().vt, VT_BSTR);
  EXPECT_EQ(SysStringLen(text.GetWert().bstrVal), 0u);
  const W number(QV_TYPE_LREAL, _T("12"));
  EXPECT_EQ(number.GetWert().vt, VT_R8);
  EXPECT_EQ(number.GetWert().dblVal, 0.0);
  CString str(u"abc");
  const W wide(QV_TYPE_WSTRING, str);
  CString out;
  wide.GetValue(out);
  EXPECT_EQ(out, str);
  const W copy(wide);
  EXPECT_TRUE(copy == wide);
  EXPECT_EQ(copy.GetDataType(), QV_TYPE_WSTRING);
}

TEST(WValue, ClassificationOfCodes) {
  // Codes 0 to 29 are all tried, so the neighbours of each accepted code are shown to be refused
  // too, for example 24 and 28 around the 64-bit codes 25 to 27.
  for (WORD t = 0; t < 30; ++t) {
    EXPECT_EQ(W::IsString(t), t == 12 || t == 21) << t;
    EXPECT_EQ(W::IsBit(t), t == 8) << t;
    EXPECT_EQ(W::Is64Bit(static_cast<QV_TYPES>(t)), t >= 25 && t <= 27) << t;
  }
}

TEST(WValue, DoubleHysteresis) {
  W plain;
  // The first set on an empty value is stored even with hysteresis asked for, since there is no
  // old value to lie close to.
  EXPECT_TRUE(plain.SetWert(5.0, true));
  EXPECT_EQ(plain.GetWert().vt, VT_R8);
  EXPECT_FALSE(plain.SetWert(5.0, true));
  EXPECT_FALSE(plain.SetWert(5.0 + 1e-16, false));  // within the tolerance

  struct Case {
    double value;
    bool bHyst;
    bool stored;
  };
  // From 10.0 the bands 2.0 and 1.0 give a quiet range of 8 to 11. 10.9 and 8.5 fall inside it and
  // are refused, 11.5 and 7.5 fall outside. Without hysteresis the same four values are all
  // stored, because each differs from 10.0.
  const Case cases[] = {{10.9, true, false}, {8.5, true, false}, {11.5, true, true}, {7.5, true, true},
                        {10.9, false, true}, {8.5, false, true}, {11.5, false, true}, {7.5, false, true}};
  for (const Case& c : cases) {
    // Each case gets a new value, as a stored one would move the centre from which the next case
    // is measured.
    Banded w(2.0, 1.0);
    w.SetWert(10.0);
    EXPECT_EQ(w.SetWert(c.value, c.bHyst), c.stored) << c.value << " " << c.bHyst;
    EXPECT_EQ(w.COleVariantToDouble(), c.stored ? c.value : 10.0);
  }
  // The float setter obeys the same bands: 10.9 is 0.9 above the old value and stays within the
  // plus band of 1.0, while 11.5 exceeds it.
  Banded f(2.0, 1.0);
  f.SetWert(10.0f);
  EXPECT_FALSE(f.SetWert(10.9f, true));
  EXPECT_TRUE(f.SetWert(11.5f, true));
  EXPECT_EQ(f.GetWert().vt, VT_R4);
}

TEST(WValue, IntegerHysteresis) {
  Banded w(0.0, 2.0);
  w.SetWert(10);
  EXPECT_FALSE(w.SetWert(12, true));  // the difference equals the band
  // Only a difference greater than the band is stored: 12 - 10 = 2 is refused and 13 - 10 = 3 is
  // taken. The repeated 13 below is refused as unchanged even with hysteresis off.
  EXPECT_TRUE(w.SetWert(13, true));
  EXPECT_FALSE(w.SetWert(13, false));

  // A jump across the whole range of a signed type is always stored.
  Banded wide(100.0, 100.0);
  // From -32768 to 32767 the distance is 65535. Computed in 16 bits it would wrap to -1 and seem
  // to lie inside the band of 100, so the difference needs a wider type.
  wide.SetWert(std::numeric_limits<SHORT>::min());
  EXPECT_TRUE(wide.SetWert(std::numeric_limits<SHORT>::max(), true));
  EXPECT_TRUE(wide.SetWert(std::numeric_limits<SHORT>::min(), true));
  Banded c(100.0, 100.0);
  // The same trap in 8 bits: 127 - (-128) is 255, which would wrap to -1.
  c.SetWert(static_cast<char>(-128));
  EXPECT_TRUE(c.SetWert(static_cast<char>(127), true));
  // The whole int range is 4294967295 wide, which is less than 1e12, and yet the jump must be
  // stored. The band must therefore not be applied to an int at its full size.
  Banded i(1e12, 1e12);
  i.SetWert(std::numeric_limits<int>::min());
  EXPECT_TRUE(i.SetWert(std::numeric_limits<int>::max(), true));

  Banded u(3.9, 3.9);  // truncated to 3
  u.SetWert(static_cast<DWORD>(10));
  // A step down from 10 to 7 has to count as 3. A plain unsigned 7 - 10 would wrap to 4294967293
  // and look far outside the band.
  EXPECT_FALSE(u.SetWert(static_cast<DWORD>(7), true));
  EXPECT_TRUE(u.SetWert(static_cast<DWORD>(6), true));
}

TEST(WValue, StoredVariantTypesOfTheNumericSetters) {
  struct Case {
    std::function<bool(W&)> set;
    VARTYPE vt;
    double value;
  };
  // The stored variant type follows the setter's argument, except that a char is widened to VT_I4.
  // True reads back as -1 because VARIANT_TRUE is -1, and the text "3" is converted to the number
  // when it is read.
  const Case cases[] = {
      {[](W& w) { return w.SetWert(static_cast<char>(-3)); }, VT_I4, -3},
      {[](W& w) { return w.SetWert(static_cast<BYTE>(3)); }, VT_UI1, 3},
      {[](W& w) { return w.SetWert(static_cast<SHORT>(-3)); }, VT_I2, -3},
      {[](W& w) { return w.SetWert(static_cast<WORD>(3)); }, VT_UI2, 3},
      {[](W& w) { return w.SetWert(3); }, VT_I4, 3},
      {[](W& w) { return w.SetWert(static_cast<DWORD>(3)); }, VT_UI4, 3},
      {[](W& w) { return w.SetWert(3.0f); }, VT_R4, 3},
      {[](W& w) { return w.SetWert(3.0); }, VT_R8, 3},
      {[](W& w) { return w.SetWert(true); }, VT_BOOL, -1},
      {[](W& w) { return w.SetWert(_T("3")); }, VT_BSTR, 3},
  };
  for (const Case& c : cases) {
    // The data type stays DINT in each case, which shows that it does not decide the variant type
    // these setters store.
    W w(QV_TYPE_DINT);
    EXPECT_TRUE(c.set(w));
    EXPECT_EQ(w.GetWert().vt, c.vt);
    EXPECT_EQ(w.COleVariantToDouble(), c.value);
  }
  // A boolean value stays boolean under the int setter.
  W b;
  b.SetWert(true);
  // The int setter reports a change here although the value was already true, and it stores 5 as
  // VARIANT_TRUE, not as the number 5.
  EXPECT_TRUE(b.SetWert(5));
  EXPECT_EQ(b.GetWert().vt, VT_BOOL);
  EXPECT_EQ(b.GetWert().boolVal, VARIANT_TRUE);
  EXPECT_TRUE(b.SetWert(0));
  EXPECT_EQ(b.GetWert().boolVal, VARIANT_FALSE);
}

// A setter finding a value of its own type compares and overwrites that value; one finding
// another type compares by the general conversion and stores its own type.
TEST(WValue, NumericSettersCompareTheOldValueOfTheirOwnOrAnotherType) {
  struct Case {
    std::function<bool(W&, int)> set;  // sets the number n of the setter's type
    VARTYPE vt;
  };
  const Case cases[] = {
      {[](W& w, int n) { return w.SetWert(static_cast<char>(n)); }, VT_I4},
      {[](W& w, int n) { return w.SetWert(static_cast<BYTE>(n)); }, VT_UI1},
      {[](W& w, int n) { return w.SetWert(static_cast<SHORT>(n)); }, VT_I2},
      {[](W& w, int n) { return w.SetWert(static_cast<WORD>(n)); }, VT_UI2},
      {[](W& w, int n) { return w.SetWert(n); }, VT_I4},
      {[](W& w, int n) { return w.SetWert(static_cast<DWORD>(n)); }, VT_UI4},
      {[](W& w, int n) { return w.SetWert(static_cast<float>(n)); }, VT_R4},
      {[](W& w, int n) { return w.SetWert(static_cast<double>(n)); }, VT_R8},
  };
  for (const Case& c : cases) {
    W own(QV_TYPE_DINT);
    EXPECT_TRUE(c.set(own, 7));
    EXPECT_FALSE(c.set(own, 7));
    EXPECT_TRUE(c.set(own, 9));
    EXPECT_EQ(own.GetWert().vt, c.vt);
    EXPECT_EQ(own.COleVariantToDouble(), 9);

    W other(QV_TYPE_DINT);
    // The old value must be of a type other than the setter's, so the double setter starts from a
    // float and the others start from a double.
    if (c.vt == VT_R8)
      other.SetWert(9.0f);
    else
      other.SetWert(9.0);
    // An equal number is refused across types, and the refusal leaves the old type in place. Only
    // the differing 8 replaces both the value and its type.
    EXPECT_FALSE(c.set(other, 9));
    EXPECT_NE(other.GetWert().vt, c.vt);
    EXPECT_TRUE(c.set(other, 8));
    EXPECT_EQ(other.GetWert().vt, c.vt);
    EXPECT_EQ(other.COleVariantToDouble(), 8);
  }
  // The old value is read as the setter's type: 300 held as an int is 44 as a char.
  W narrowed;
  // 300 is 0x12C and its low byte 0x2C is 44, so setting the char 44 counts as unchanged and the
  // full 300 stays. 45 differs and is stored as VT_I4, so lVal holds 45 with nothing left of the
  // old upper bytes.
  narrowed.SetWert(300);
  EXPECT_FALSE(narrowed.SetWert(static_cast<char>(44)));
  EXPECT_EQ(narrowed.GetWert().lVal, 300);
  EXPECT_TRUE(narrowed.SetWert(static_cast<char>(45)));
  EXPECT_EQ(narrowed.GetWert().lVal, 45);
  // An old float as a double: 2.9 reads as the integer 2.
  W truncated;
  truncated.SetWert(2.9);
  EXPECT_FALSE(truncated.SetWert(static_cast<WORD>(2)));
  // The type is still VT_R8, so the refused set has not replaced 2.9 with 2.
  EXPECT_EQ(truncated.GetWert().vt, VT_R8);
}

TEST(WValue, BoolAndTextSettersCompareTheOldValue) {
  W w;
  w.SetWert(2.0);
  EXPECT_FALSE(w.SetWert(true));  // 2 counts as true
  EXPECT_TRUE(w.SetWert(false));
  EXPECT_EQ(w.GetWert().vt, VT_BOOL);
  W t;
  EXPECT_TRUE(t.SetWert(_T("Abc")));
  // The text comparison is by content and respects case: "Abc" from a CString is unchanged,
  // whereas "abc" is a change.
  EXPECT_FALSE(t.SetWert(CString(u"Abc")));
  EXPECT_TRUE(t.SetWert(_T("abc")));
}

TEST(WValue, VariantSetterChecksTheTypeAgainstTheDataType) {
  struct Case {
    WORD wType;
    VARTYPE vt;
    bool valid;
  };
  // A number type accepts a variant of another number type, as INT does with VT_R8, but no text. A
  // string type wants VT_BSTR, and types without a single plain value, such as NONE and VOIDARRAY,
  // refuse even a number.
  const Case cases[] = {{QV_TYPE_INT, VT_R8, true},     {QV_TYPE_INT, VT_BSTR, false},    {QV_TYPE_STRING, VT_BSTR, true},
                        {QV_TYPE_STRING, VT_I4, false}, {QV_TYPE_TOPWORT, VT_CY, true},   {QV_TYPE_TOPWORT, VT_I4, false},
                        {QV_TYPE_LINT, VT_I8, true},    {QV_TYPE_ULINT, VT_UI8, true},    {QV_TYPE_DATE_AND_TIME, VT_DATE, false},
                        {QV_TYPE_NONE, VT_I4, false},   {QV_TYPE_VOIDARRAY, VT_I4, false}, {QV_TYPE_DWORD, VT_EMPTY, false}};
  for (const Case& c : cases) {
    W w(c.wType);
    const VARIANT var = Raw(c.vt);
    EXPECT_EQ(w.SetWert(&var), c.valid) << c.wType << " " << c.vt;
    // A refused variant leaves the value empty as it was. An accepted one keeps its own variant
    // type and is not converted to the data type.
    EXPECT_EQ(w.GetWert().vt, c.valid ? c.vt : static_cast<VARTYPE>(VT_EMPTY));
    if (c.valid) {
      EXPECT_TRUE(w.SetWert(&var));  // never unchanged
    }
  }
}

TEST(WValue, IntegerRuleByVariantType) {
  struct Case {
    VARIANT var;
    LONG value;
  };
  // Floating values are cut toward zero, so -2.9 gives -2. VT_I8 and VT_DATE yield 0 although they
  // hold 5, and the unsigned 0xFFFFFFFF keeps its bits and reads as -1.
  const Case cases[] = {{Raw(VT_R8, &VARIANT::dblVal, -2.9), -2},  {Raw(VT_R4, &VARIANT::fltVal, 7.9f), 7},
                        {Raw(VT_I8, &VARIANT::llVal, 5), 0},       {Raw(VT_DATE, &VARIANT::date, 5.0), 0},
                        {Raw(VT_UI4, &VARIANT::ulVal, 0xFFFFFFFFu), -1}, {Raw(VT_NULL), 0}};
  for (const Case& c : cases) EXPECT_EQ(vyn::VariantToInteger<LONG>(&c.var), c.value);
  // Index 4 is the VT_UI4 entry of the table above, so inserting a case before it would change
  // what this line tests.
  EXPECT_EQ(vyn::VariantToInteger<BYTE>(&cases[4].var), 0xFF);
  EXPECT_EQ(vyn::VariantToInteger<WORD>(nullptr), 0);
  LONG referenced = 42;
  // References are followed through both levels: the nested variant points to byRef, which points
  // to the LONG.
  VARIANT byRef = Raw(VT_I4 | VT_BYREF, &VARIANT::plVal, &referenced);
  EXPECT_EQ(vyn::VariantToInteger<LONG>(&byRef), 42);
  VARIANT nested = Raw(VT_VARIANT | VT_BYREF, &VARIANT::pvarVal, &byRef);
  EXPECT_EQ(vyn::VariantToInteger<LONG>(&nested), 42);
  const QV_CVariant text(u"123,7");
  EXPECT_EQ(vyn::VariantToInteger<SHORT>(&text), 123);

  W w;
  w.SetWert(300.7);
  BYTE by;
  w.GetValue(by);
  EXPECT_EQ(by, 44);  // 300 narrowed to 8 bits
  float f;
  w.GetValue(f);
  EXPECT_FLOAT_EQ(f, 300.7f);
  bool b;
  w.GetValue(b);
  EXPECT_TRUE(b);
}

TEST(WValue, Arrays) {
  W w(QV_TYPE_DINT);
  w.SetWert(9);
  // A size of 1 does not make an array. The call returns false and the scalar 9 stays in place.
  EXPECT_FALSE(w.bCreateArray(1));
  EXPECT_EQ(w.GetWert().vt, VT_I4);
  ASSERT_TRUE(w.bCreateArray(4));
  EXPECT_TRUE(w.bIsArray());
  for (LONG i = 0; i < 4; ++i) EXPECT_TRUE(w.IsEmpty(i));
  EXPECT_TRUE(w.IsEmpty(4));  // cannot be fetched
  EXPECT_TRUE(w.SetWert(7, false, 2));
  EXPECT_FALSE(w.SetWert(7, false, 2));
  // An index out of range returns false, just as an unchanged value does, so a caller cannot tell
  // the two apart from the result. Reading such an index gives 0.0, or a null pointer from
  // GetArrayValue.
  EXPECT_FALSE(w.SetWert(7, false, 9));
  EXPECT_EQ(w.COleVariantToDouble(2), 7.0);
  EXPECT_EQ(w.COleVariantToDouble(9), 0.0);
  ASSERT_NE(w.GetArrayValue(2), nullptr);
  EXPECT_EQ(w.GetArrayValue(2)->lVal, 7);
  EXPECT_EQ(w.GetArrayValue(4), nullptr);
  ASSERT_TRUE(w.bCreateArray(2));  // replaces the old array
  EXPECT_TRUE(w.IsEmpty(0));
  // Destroying releases the elements, but the value still reports itself as an array. A second
  // destroy and a set both return false, so bIsArray alone does not prove that elements exist.
  EXPECT_TRUE(w.bDestroyArray());
  EXPECT_FALSE(w.bDestroyArray());
  EXPECT_TRUE(w.bIsArray());
  EXPECT_FALSE(w.SetWert(1, false, 0));

  W text(QV_TYPE_STRING, _T("old text"));
  ASSERT_TRUE(text.bCreateArray(3));  // the text is released, not reinterpreted
  EXPECT_TRUE(text.IsEmpty(0));
}

TEST(WValue, PartsOfEightByteValues) {
  W w(QV_TYPE_TOPWORT);
  // Parts count from the least significant word: part 0 puts 0x1000 into the lowest 16 bits and
  // part 3 puts 0x1003 at the top of the eight bytes.
  for (char part = 0; part < 4; ++part) w.SetTeilWert(part, static_cast<WORD>(0x1000 + part));
  EXPECT_EQ(w.GetWert().vt, VT_CY);
  EXPECT_EQ(w.GetWert().cyVal.int64, 0x1003100210011000ll);
  EXPECT_EQ(w.GetTeilWert(1), 0x1001);
  W i4;
  i4.SetWert(0x12345678);
  EXPECT_EQ(i4.GetTeilWert(0), 0x5678);  // the payload becomes the parts
  EXPECT_EQ(i4.GetTeilWert(1), 0x1234);
  W text(QV_TYPE_TOPWORT);
  // The text is placed straight into the variant, past the setters, to get a BSTR under a data
  // type made of four words.
  text.GetSetWert() = _T("abc");
  EXPECT_EQ(text.GetTeilWert(0), 0);  // an address does not become parts
}

TEST(WValue, DriverTimeStamp) {
  W w;
  // A third member of 0 sets the no-DST bit. The next stamp has 1 there and must clear the bit
  // again, not merely leave it alone.
  w.SetDrvTime(_timeb{1000, 250, 0});
  EXPECT_EQ(w.GetTimeSek(), 1000u);
  EXPECT_EQ(w.GetTimeMilliSek(), 250);
  EXPECT_NE(w.GetStatus() & QV_STATUS_NO_DST, 0u);
  w.SetDrvTime(_timeb{2000, 1, 1});
  EXPECT_EQ(w.GetStatus() & QV_STATUS_NO_DST, 0u);
  _timeb before{};
  dos_Zeit_ftime(&before);
  // Zero seconds count as no driver time, and the current time is stamped instead. The clock read
  // beforehand gives the lower bound of the check.
  w.SetDrvTime(_timeb{0, 5, 1});
  EXPECT_GE(w.GetTimeSek(), before.time);
  EXPECT_LE(w.GetTimeSek(), before.time + 3600);
}

TEST(WValue, NormalState) {
  W w(QV_TYPE_BOOL);
  w.SetWert(1);
  w.SetStatus(QV_STATUS_NORMAL | QV_STATUS_NOT_NORMAL);
  // The value 1 matches the normal state given by QV_STATUS_NORMAL, so the stale not-normal bit
  // goes. The result says whether the status changed, hence false on the second call.
  EXPECT_TRUE(w.CheckNormalZustand());
  EXPECT_EQ(w.GetStatus(), QV_STATUS_NORMAL);
  EXPECT_FALSE(w.CheckNormalZustand());
  w.SetWert(0);
  EXPECT_TRUE(w.CheckNormalZustand());
  EXPECT_EQ(w.GetStatus(), QV_STATUS_NORMAL | QV_STATUS_NOT_NORMAL);
  // For a type other than BOOL the check leaves the status untouched and returns false.
  W real(QV_TYPE_REAL, 1.0);
  real.SetStatus(QV_STATUS_NORMAL);
  EXPECT_FALSE(real.CheckNormalZustand());
  EXPECT_EQ(real.GetStatus(), QV_STATUS_NORMAL);
}

TEST(WValue, ReLoadAndEmpty) {
  W old(QV_TYPE_DINT, 5.0);
  old.SetStatus(0xFF);
  old.SetTimeSek(9);
  W same(QV_TYPE_DINT);
  // With equal data types the old value is taken over together with its status and time, and the
  // result false says that nothing was dropped.
  EXPECT_FALSE(same.ReLoad(&old));
  EXPECT_TRUE(same == old);
  EXPECT_EQ(same.GetStatus(), 0xFFu);

  W changed(QV_TYPE_REAL, 2.0);
  changed.SetStatus(QV_STATUS_RELOAD | 1);
  changed.SetTimeSek(4);
  changed.SetTelegrNr(3);
  // A differing data type makes the reload return true. The new type is taken and the old value
  // and time are dropped; of the status only the reload bit goes, leaving 1, and the telegram
  // number 3 stays.
  EXPECT_TRUE(changed.ReLoad(&old));
  EXPECT_EQ(changed.GetDataType(), QV_TYPE_DINT);
  EXPECT_EQ(changed.GetWert().vt, VT_EMPTY);
  EXPECT_EQ(changed.GetStatus(), 1u);
  EXPECT_EQ(changed.GetTimeSek(), 0u);
  EXPECT_EQ(changed.GetTelegrNr(), 3);

  changed.Empty();
  EXPECT_EQ(changed.GetDataType(), 0);
  EXPECT_EQ(changed.GetStatus(), 0u);
  EXPECT_EQ(changed.GetTelegrNr(), 0);
}

TEST(WValue, ComparisonTakesTheValueAlone) {
  W a(QV_TYPE_DINT, 5.0), b(QV_TYPE_LREAL, 5.0);
  b.SetTimeSek(99);
  b.SetStatus(1);
  EXPECT_TRUE(a == b);
  W c;
  c.SetWert(5.0f);
  EXPECT_TRUE(a != c);  // another VARIANT type
  W arr1, arr2;
  arr1.bCreateArray(2);
  arr2.bCreateArray(2);
  // Arrays compare by their elements, so two arrays of two empty elements are equal until one
  // element is set.
  EXPECT_TRUE(arr1 == arr2);
  arr2.SetWert(1, false, 1);
  EXPECT_FALSE(arr1 == arr2);
  W self(QV_TYPE_INT, 1.0);
  const W& alias = self;
  // Self-assignment must not release the own value before copying from it.
  self = alias;
  EXPECT_EQ(self.COleVariantToDouble(), 1.0);
  EXPECT_TRUE(W(QV_TYPE_INT).IsEmpty());
  EXPECT_TRUE(W::IsEmpty(&a.GetWert()) == FALSE);
}

TEST(WValue, PokeAckAndStatusHalves) {
  W w;
  w.SetStatusHi(0x100);
  EXPECT_TRUE(w.IsPokeAck());
  w.SetStatusLo(0xABCD);
  // The high half 0x100 lands 32 bits up, at bit 40 of the 64-bit status, and writing the low half
  // must leave it there.
  EXPECT_EQ(w.GetStatus(), 0x000001000000ABCDull);
  w.SetStatusHi(0);
  EXPECT_FALSE(w.IsPokeAck());
}

// A value holding a double reads as that double, bit for bit, as the general conversion reads
// it: signed zero, infinities, a NaN and the smallest denormal included.
TEST(WValue, ADoubleReadsAsItsOwnBits) {
  for (double d : {1.5, -0.0, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min(), -1e308}) {
    W w(QV_TYPE_LREAL, d);
    ASSERT_EQ(w.GetWert().vt, VT_R8);
    const double dRead = w.COleVariantToDouble(0);
    const double dGeneral = c_funktionVariantToDouble(&w.GetWert());
    // The bytes are compared because == would fail for the NaN, which never equals itself, and
    // would let -0.0 pass as 0.0.
    EXPECT_EQ(std::memcmp(&dRead, &d, sizeof d), 0) << d;
    EXPECT_EQ(std::memcmp(&dRead, &dGeneral, sizeof d), 0) << d;
  }
}

// The numbers, VT_CY, VT_DATE, VT_ERROR, VT_INT and VT_UINT hold their value in the payload
// bytes; no other type word does, by reference or as an array neither.
TEST(WValue, TypesWithAPlainPayload) {
  const std::vector<VARTYPE> plain = {VT_I2,  VT_I4,  VT_R4,  VT_R8,  VT_CY,  VT_DATE, VT_ERROR, VT_BOOL,
                                      VT_I1,  VT_UI1, VT_UI2, VT_UI4, VT_I8,  VT_UI8,  VT_INT,   VT_UINT};
  // The counter is wider than 16 bits, since a VARTYPE counter would wrap from 0xFFFF to 0 and the
  // loop would never end.
  for (unsigned n = 0; n <= 0xFFFF; ++n) {
    const auto vt = static_cast<VARTYPE>(n);
    const bool bExpected = std::find(plain.begin(), plain.end(), vt) != plain.end();
    ASSERT_EQ(vyn::HoldsPlainPayload(vt), bExpected) << n;
  }
}

// An assigned value takes the other's variant whatever its own held before: a number over a
// number of another type, a text or an array, and a text or an array over a number. The copy
// owns its text and array (the sanitizer sees every one freed once).
TEST(WValue, AssignmentTakesTheOthersVariantWhateverTheOwnHeld) {
  const auto number = [](double d) { return W(QV_TYPE_LREAL, d); };
  const auto integer = [] {
    W w(QV_TYPE_DINT);
    w.SetWert(-7);
    return w;
  };
  const auto text = [] { return W(QV_TYPE_STRING, _T("text")); };
  const auto array = [] {
    W w(QV_TYPE_DINT);
    w.bCreateArray(2);
    w.SetWert(5, false, 1);
    return w;
  };
  const auto empty = [] { return W(); };
  const std::vector<std::function<W()>> kinds = {[&] { return number(2.5); }, integer, text, array, empty};
  // All 25 pairs are run, equal kinds included, and both sides are built anew because the source
  // array is changed further down.
  for (std::size_t nOwn = 0; nOwn < kinds.size(); ++nOwn)
    for (std::size_t nOther = 0; nOther < kinds.size(); ++nOther) {
      W target = kinds[nOwn]();
      W source = kinds[nOther]();
      source.SetTimeSek(77);
      target = source;
      EXPECT_TRUE(target == source) << nOwn << " <- " << nOther;
      EXPECT_EQ(target.GetWert().vt, source.GetWert().vt) << nOwn << " <- " << nOther;
      EXPECT_EQ(target.GetDataType(), source.GetDataType());
      EXPECT_EQ(target.GetTimeSek(), 77u);
      if (source.GetWert().vt == VT_BSTR) {
        // Both values free their own text, so a shared pointer would be freed twice.
        EXPECT_NE(target.GetWert().bstrVal, source.GetWert().bstrVal);
      }
      if (source.bIsArray()) {
        EXPECT_NE(target.GetWert().parray, source.GetWert().parray);
        // Writing to the source after the assignment must not show in the target, which keeps the
        // 5 it copied.
        source.SetWert(9, false, 1);
        EXPECT_EQ(target.COleVariantToDouble(1), 5.0);
      }
    }
}

}  // namespace
