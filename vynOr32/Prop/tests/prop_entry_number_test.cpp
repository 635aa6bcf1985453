/*
 * Pins down how numeric and boolean entries convert, limit, name and compare values, and how
 * entries get their display texts. The table-driven tests give each row a fresh holder, write
 * through the entry as text or VARIANT, and then check the result code, the member or the text
 * read back. Entries belong to the class and not to one holder, so a test that leaves something in
 * an entry's state has to reset it.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>

#include "prop_test_support.h"
#include "vynor/Prop/PropEntryNode.h"

using namespace proptest;

namespace {

// Wraps the value as VT_R8, so writes made with it have to convert from double to the member's
// type. It owns no memory and needs no VariantClear.
VARIANT Number(double d) {
  VARIANT var;
  var.vt = VT_R8;
  var.dblVal = d;
  return var;
}

}  // namespace

TEST(PropEntryNumber, TextWritesParseAsTheMemberReadsThem) {
  struct Case {
    DWORD dwId;
    const char16_t* pszIn;
    const char16_t* pszOut;
  };
  // Narrow integers wrap: 300 - 256 = 44, 200 - 256 = -56, 70000 - 65536 = 4464. ID_UI4 clamps
  // instead, -5 to 0 and 1e20 to 4294967295, and understands exponents. Signed integers take the
  // leading number and ignore the rest, so "abc" gives 0. The boolean accepts "TRUE" only in
  // capitals, and a comma works as decimal separator.
  const Case cases[] = {
      {ID_BOOL, u"TRUE", u"TRUE"},   {ID_BOOL, u"true", u"FALSE"},       {ID_UI1, u"300", u"44"},
      {ID_I1, u"-3", u"-3"},         {ID_I1, u"200", u"-56"},            {ID_UI2, u"70000", u"4464"},
      {ID_I2, u" -12x", u"-12"},     {ID_UI4, u"1e3", u"1000"},          {ID_UI4, u"7.9", u"7"},
      {ID_UI4, u"-5", u"0"},         {ID_UI4, u"1e20", u"4294967295"},   {ID_I4, u"7.9", u"7"},
      {ID_I4, u"12abc", u"12"},      {ID_I4, u"abc", u"0"},              {ID_R8, u"3,5", u"3.500000"},
      {ID_R4, u"0.25", u"0.250000"}, {ID_UI8, u"123", u""},
  };
  for (const Case& c : cases) {
    CTestHolder holder;
    Entry(holder, c.dwId)->SetText(&holder, c.pszIn);
    EXPECT_EQ(Text(holder, c.dwId), CString(c.pszOut)) << c.dwId << " " << CStringA(c.pszIn).GetString();
  }
  // The 64-bit entries give an empty text when read, so their writes are checked on the members.
  // 12345678901 does not fit into 32 bits and would expose a narrowing.
  CTestHolder holder;
  Entry(holder, ID_UI8)->SetText(&holder, u"12345678901");
  EXPECT_EQ(holder.m_ui8, 12345678901ULL);
  Entry(holder, ID_I8)->SetText(&holder, u"-9");
  EXPECT_EQ(holder.m_i8, -9);
}

TEST(PropEntryNumber, VariantsCarryTheMembersTypes) {
  struct Case {
    DWORD dwId;
    VARTYPE vtRead;  // VT_EMPTY: no VARIANT read
    tagPropError writeResult;
  };
  const Case cases[] = {
      {ID_BOOL, VT_BOOL, PROP_OK}, {ID_UI1, VT_UI1, PROP_OK},          {ID_I1, VT_I1, PROP_NOTAVAILABLE},
      {ID_UI2, VT_UI2, PROP_NOTAVAILABLE}, {ID_I2, VT_I2, PROP_OK},    {ID_UI4, VT_UI4, PROP_NOTAVAILABLE},
      {ID_I4, VT_I4, PROP_OK},     {ID_R4, VT_R4, PROP_OK},            {ID_R8, VT_R8, PROP_OK},
      {ID_UI8, VT_EMPTY, PROP_NOTAVAILABLE}, {ID_I8, VT_EMPTY, PROP_NOTAVAILABLE},
  };
  for (const Case& c : cases) {
    CTestHolder holder;
    CPropEntryBase* pEntry = Entry(holder, c.dwId);
    // The 64-bit entries still name their type here, although they deliver no VARIANT.
    EXPECT_EQ(pEntry->GetVarType(), c.vtRead == VT_EMPTY ? VARTYPE(c.dwId == ID_UI8 ? VT_UI8 : VT_I8) : c.vtRead);
    VARIANT var;
    EXPECT_EQ(pEntry->GetVariant(&holder, &var), c.vtRead != VT_EMPTY) << c.dwId;
    EXPECT_EQ(var.vt, c.vtRead) << c.dwId;
    EXPECT_EQ(pEntry->SetVariant(&holder, Number(1)), c.writeResult) << c.dwId;
    // A refused type must not reach the setter at all, so the count stays at 0.
    EXPECT_EQ(holder.m_nSets, c.writeResult == PROP_OK ? 1 : 0) << c.dwId;
    EXPECT_EQ(pEntry->SetVariant(nullptr, Number(1)), PROP_NOTAVAILABLE);
  }
  CTestHolder holder;
  holder.m_bool = true;
  VARIANT var;
  Entry(holder, ID_BOOL)->GetVariant(&holder, &var);
  EXPECT_EQ(var.boolVal, VARIANT_TRUE);
  VARIANT zero;
  zero.vt = VT_I4;
  zero.lVal = 0;
  Entry(holder, ID_BOOL)->SetVariant(&holder, zero);
  EXPECT_FALSE(holder.m_bool);
  VARIANT yes;
  yes.vt = VT_BOOL;
  // VARIANT_TRUE is -1; the 1 shows that any nonzero value is meant to count as true.
  yes.boolVal = 1;
  Entry(holder, ID_BOOL)->SetVariant(&holder, yes);
  EXPECT_TRUE(holder.m_bool);
}

TEST(PropEntryNumber, LimitsAreCheckedOnlyInAccessStateOneAndWithBoth) {
  struct Case {
    DWORD dwState;
    bool bBothLimits;
    double dValue;
    tagPropError expected;
  };
  // Both ends belong to the range, so 0 and 100 pass while -1 and 101 fail. With the upper limit
  // alone even 1000 passes, and in states 0 and 2 the limits are ignored.
  const Case cases[] = {
      {1, true, 101, PROP_OUTOFLIMITS}, {1, true, 100, PROP_OK}, {1, true, 0, PROP_OK},
      {1, true, -1, PROP_OUTOFLIMITS},  {1, false, 1000, PROP_OK}, {0, true, 101, PROP_OK},
      {2, true, 101, PROP_OK},
  };
  for (const Case& c : cases) {
    CTestHolder holder;
    if (c.bBothLimits)
      holder.SetLimits(0, 100);
    else {
      // Sets the upper limit only and leaves the lower one unset, which is the case without both
      // limits.
      holder.m_bLimits = true;
      holder.m_upper = COleVariant(100.0);
    }
    holder.SetPropStateRecursive(c.dwState);
    EXPECT_EQ(Entry(holder, ID_I4)->SetVariant(&holder, Number(c.dValue)), c.expected) << c.dValue;
    // SetText returns no code, so a refusal shows in the member not having taken the value.
    Entry(holder, ID_I2)->SetText(&holder, CString(std::to_string(static_cast<int>(c.dValue)).c_str()));
    EXPECT_EQ(holder.m_i2 == static_cast<SHORT>(c.dValue), c.expected == PROP_OK) << c.dValue;
  }

  CTestHolder holder;
  holder.SetLimits(0, 100.0);
  holder.SetPropStateRecursive(1);
  CPropEntryBase* pR8 = Entry(holder, ID_R8);
  // The comparison has a small tolerance: the next double above 100 still passes, whereas 100.001
  // does not.
  EXPECT_EQ(pR8->SetVariant(&holder, Number(std::nextafter(100.0, 200.0))), PROP_OK);
  EXPECT_EQ(pR8->SetVariant(&holder, Number(100.001)), PROP_OUTOFLIMITS);

  // A limit that is no number refuses the write, even for 5, which was in range before.
  holder.m_upper = COleVariant(u"not a number");
  EXPECT_EQ(pR8->SetVariant(&holder, Number(5)), PROP_OUTOFLIMITS);

  CTestHolder source, target;
  // The source has no limits, so the refusal of 150 comes from the target's range of 0 to 100.
  source.m_i4 = 150;
  target.SetLimits(0, 100);
  target.SetPropStateRecursive(1);
  EXPECT_EQ(Entry(source, ID_I4)->CopyValue(&source, &target), PROP_OUTOFLIMITS);
  source.m_i4 = 50;
  EXPECT_EQ(Entry(source, ID_I4)->CopyValue(&source, &target), PROP_OK);
  EXPECT_EQ(target.m_i4, 50);
  EXPECT_EQ(Entry(source, ID_UI8)->Reapply(&source, 1), PROP_OUTOFLIMITS);
  EXPECT_EQ(Entry(source, ID_I4)->Reapply(&source, 1), PROP_OK);
}

TEST(PropEntryNumber, ChoicesNameValuesAndOrderThem) {
  CTestHolder holder;
  holder.m_choices = {{1, u"zeta"}, {2, u"Alpha"}, {5, u""}};
  // An empty choice name makes ID_UI4 fall back to the number, whereas ID_I4 shows the empty name.
  // A value without a choice, such as 3, appears as its number.
  holder.m_ui4 = 2;
  EXPECT_EQ(DisplayText(holder, ID_UI4), CString(u"Alpha"));
  holder.m_ui4 = 5;
  EXPECT_EQ(DisplayText(holder, ID_UI4), CString(u"5"));
  holder.m_i4 = 5;
  EXPECT_EQ(DisplayText(holder, ID_I4), CString(u""));
  holder.m_i4 = 3;
  EXPECT_EQ(DisplayText(holder, ID_I4), CString(u"3"));
  // 1.7 is cut to 1 and finds "zeta"; rounding would give 2 and "Alpha".
  holder.m_r8 = 1.7;
  EXPECT_EQ(DisplayText(holder, ID_R8), CString(u"zeta"));

  CTestHolder one, two;
  one.m_i4 = 1;
  two.m_i4 = 2;
  CPropEntryBase* pEntry = Entry(one, ID_I4);
  EXPECT_EQ(pEntry->Compare(&one, &two), -1);
  // Loads the choices into the entry's state, after which the names decide the order: 1 is "zeta"
  // and sorts behind 2, "Alpha".
  pEntry->GetParam(&holder, &pEntry->GetState());
  EXPECT_GT(pEntry->Compare(&one, &two), 0);
  // The entry is shared, so choices left in its state would change later comparisons.
  pEntry->GetState().Reset();
}

TEST(PropEntryNumber, ComparisonsAndEquality) {
  CTestHolder a, b;
  a.m_bool = true;
  EXPECT_EQ(Entry(a, ID_BOOL)->Compare(&a, &b), 1);
  EXPECT_EQ(Entry(a, ID_BOOL)->Compare(&b, &a), -1);
  EXPECT_EQ(Entry(a, ID_BOOL)->Compare(&b, &b), 0);
  // Read as signed this would be -1 and sort below 1, so the test proves an unsigned comparison.
  a.m_ui4 = 0xFFFFFFFF;
  b.m_ui4 = 1;
  EXPECT_EQ(Entry(a, ID_UI4)->Compare(&a, &b), 1);
  a.m_i4 = -1;
  b.m_i4 = 1;
  EXPECT_EQ(Entry(a, ID_I4)->Compare(&a, &b), -1);
  EXPECT_FALSE(Entry(a, ID_I4)->IsEqual(&a, &b));
  EXPECT_TRUE(Entry(a, ID_I4)->IsEqual(&a, &a));
  // A plain CPropBase lacks the members that the getter reads. The entry then yields 0, and two
  // such reads count as equal.
  CPropBase orphan;
  EXPECT_EQ(Text(a, ID_I4), CString(u"-1"));
  CString text;
  Entry(a, ID_I4)->GetText(&orphan, text);
  EXPECT_EQ(text, CString(u"0"));
  EXPECT_TRUE(Entry(a, ID_I4)->IsEqual(&orphan, &orphan));
}

TEST(PropEntryNumber, EntriesStartWithTheirLayoutAndAssignCopiesTheDescription) {
  CTestHolder holder;
  CPropEntryBase* pI4 = Entry(holder, ID_I4);
  EXPECT_EQ(pI4->GetEditKind(), 1u);
  EXPECT_EQ(pI4->GetDisplayWidth(), 80);
  EXPECT_EQ(Entry(holder, ID_UI1)->GetDisplayWidth(), 50);
  EXPECT_EQ(pI4->GetMaxLength(), 0);
  EXPECT_EQ(pI4->GetSecondKey(), -1);
  CPropEntryVT_I4 copy;
  copy.Assign(pI4);
  // Assigning an entry to itself must leave its description intact.
  copy.Assign(&copy);
  EXPECT_EQ(copy.GetName(), CString(u"I4"));
  EXPECT_EQ(copy.GetFlags(), 0x106u);
  holder.m_i4 = 9;
  // The copy reads the holder's member, so Assign carries over the getter along with the name and
  // flags.
  CString text;
  copy.GetText(&holder, text);
  EXPECT_EQ(text, CString(u"9"));
  CRuntimeClass* pClass = RUNTIME_CLASS(CPropEntryVT_I4);
  std::unique_ptr<CObject> pCreated(pClass->CreateObject());
  EXPECT_EQ(static_cast<CPropEntryBase*>(pCreated.get())->GetId(), 0u);
  // 0xFFFF is the schema MFC gives to classes that can be created dynamically but not serialized.
  EXPECT_EQ(pClass->m_wSchema, 0xFFFFu);
}

TEST(PropEntryNumber, DisplayTextsComeFromTheLanguageTexts) {
  ScopedTexts texts;
  // The low half, 0x5DC0, is 24000 and selects the text; the high half, 2, becomes the index in
  // "Pumps[2]".
  CPropEntryZT_KNOTEN node(u"Node", 0x00025DC0, PROP_NO_GROUP, 1);
  EXPECT_EQ(node.GetPropDisplayText(), CString(u"Pumps[2]"));
  CPropEntryZT_KNOTEN plain(u"Node", 24000, PROP_NO_GROUP, 1);
  EXPECT_EQ(plain.GetPropDisplayText(), CString(u"Pumps"));
  CPropEntryVT_I4 fixed;
  fixed.SetPropDisplayText(u"Mine");
  EXPECT_EQ(fixed.GetPropDisplayText(true), CString(u"Mine"));
  CPropEntryBase base(u"Base", 24000, PROP_NO_GROUP, 0);
  // An empty text does not count as set, so the language text is used again.
  base.SetPropDisplayText(u"");
  EXPECT_EQ(base.GetPropDisplayText(true), CString(u"Pumps"));
  CPropBase holder;
  // Filled beforehand to show that the base entry clears the text instead of leaving it untouched.
  CString text = u"x";
  base.GetDisplayText(&holder, text);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(base.Compare(&holder, &holder), 0);
  VARIANT var;
  VariantInit(&var);
  EXPECT_EQ(base.SetVariant(&holder, var), PROP_NOTAVAILABLE);
}
