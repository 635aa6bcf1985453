// COleVariant: construction by type, assignment that keeps VT_BOOL/VT_ERROR/VT_DATE,
// comparison, conversion, byte arrays, attach and detach.
#include "platform/com_olevariant.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/afx_exception.h"

namespace {

// Checks the variant wrapper and the date class by setting raw fields such as vt, boolVal, bstrVal
// and m_dt against what the methods return. Each test builds its own values on the stack and
// shares nothing with the others. The two classes report trouble differently: a failed variant
// conversion throws a COleException pointer that the catcher has to Delete, while a bad date is
// only marked in its status.
TEST(ComOleVariant, ConstructorsChooseTheType) {
  struct Case {
    COleVariant value;
    VARTYPE vt;
  };
  const Case cases[] = {
      {COleVariant(), VT_EMPTY},
      {COleVariant(u"text"), VT_BSTR},
      {COleVariant(CString(u"cs")), VT_BSTR},
      {COleVariant(static_cast<BYTE>(7)), VT_UI1},
      {COleVariant(static_cast<short>(-2)), VT_I2},
      {COleVariant(static_cast<short>(5), VT_BOOL), VT_BOOL},
      {COleVariant(static_cast<LONG>(9)), VT_I4},
      {COleVariant(static_cast<LONG>(E_FAIL), VT_ERROR), VT_ERROR},
      {COleVariant(static_cast<LONGLONG>(1) << 40), VT_I8},
      {COleVariant(1.5f), VT_R4},
      {COleVariant(2.5), VT_R8},
      {COleVariant(45000.5, VT_DATE), VT_DATE},
      {COleVariant(COleDateTime(2026, 12, 21, 12, 0, 0)), VT_DATE},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.vt, c.vt);
  // The indices follow the order of the table, so a case inserted higher up shifts 1, 5 and 12.
  // Entry 5 was built from the short 5 and must hold VARIANT_TRUE, which is -1, not the number
  // passed in.
  EXPECT_EQ(cases[5].value.boolVal, VARIANT_TRUE);
  EXPECT_EQ(std::u16string(cases[1].value.bstrVal), u"text");
  EXPECT_EQ(cases[12].value.date, COleDateTime(2026, 12, 21, 12, 0, 0).m_dt);
}

TEST(ComOleVariant, AssignmentKeepsTheFlavourOfTheValue) {
  COleVariant flag(static_cast<LONG>(0), VT_BOOL);
  // The variant is already VT_BOOL, so the LONG 3 is stored as VARIANT_TRUE instead of turning the
  // value into VT_I4.
  flag = static_cast<LONG>(3);
  EXPECT_EQ(flag.vt, VT_BOOL);
  EXPECT_EQ(flag.boolVal, VARIANT_TRUE);
  COleVariant date(1.0, VT_DATE);
  date = 2.25;
  EXPECT_EQ(date.vt, VT_DATE);
  EXPECT_EQ(date.date, 2.25);
  COleVariant text(u"abc");
  text = static_cast<LONG>(4);  // a text becomes a number
  EXPECT_EQ(text.vt, VT_I4);
  text = u"again";
  COleVariant copy(text);
  EXPECT_TRUE(copy == text);
  EXPECT_NE(copy.bstrVal, text.bstrVal);  // a deep copy
  copy = u"other";
  EXPECT_TRUE(copy != text);
  EXPECT_FALSE(COleVariant(static_cast<LONG>(1)) == COleVariant(static_cast<short>(1)));  // types differ
}

TEST(ComOleVariant, ChangesTypeOrThrows) {
  COleVariant value(u"42");
  value.ChangeType(VT_I4);
  EXPECT_EQ(value.vt, VT_I4);
  EXPECT_EQ(value.lVal, 42);
  COleVariant target;
  COleVariant source(2.5);
  // With a second argument the value is read from source and the converted result lands in target,
  // which was empty until now.
  target.ChangeType(VT_BSTR, &source);
  EXPECT_EQ(std::u16string(target.bstrVal), u"2.5");
  COleVariant bad(u"abc");
  try {
    bad.ChangeType(VT_I4);
    // Reached only if ChangeType returns normally; without it a missing exception would pass
    // unnoticed.
    ADD_FAILURE() << "no exception";
  } catch (COleException* e) {
    EXPECT_EQ(e->m_sc, DISP_E_TYPEMISMATCH);
    e->Delete();
  }
  EXPECT_EQ(bad.vt, VT_BSTR);  // unchanged
}

TEST(ComOleVariant, ByteArraysAttachAndDetach) {
  CByteArray bytes;
  bytes.Add(1);
  bytes.Add(2);
  bytes.Add(255);
  COleVariant array(bytes);
  EXPECT_EQ(array.vt, VT_ARRAY | VT_UI1);
  CByteArray back;
  array.GetByteArrayFromVariantArray(back);
  ASSERT_EQ(back.GetSize(), 3);
  EXPECT_EQ(back[2], 255);
  COleVariant same(bytes);
  EXPECT_TRUE(same == array);
  // The variant took its own copy of the bytes, so the comparison below sets 9, 2, 255 against 1,
  // 2, 255.
  bytes[0] = 9;
  EXPECT_FALSE(COleVariant(bytes) == array);

  // Detach moves the array out with its ownership and leaves VT_EMPTY behind; Attach then empties
  // raw as well. At each step just one variant owns the array, so it is freed once.
  VARIANT raw = array.Detach();
  EXPECT_EQ(array.vt, VT_EMPTY);
  COleVariant owner;
  owner.Attach(raw);
  EXPECT_EQ(raw.vt, VT_EMPTY);
  EXPECT_EQ(owner.vt, VT_ARRAY | VT_UI1);
  try {
    COleVariant(u"no array").GetByteArrayFromVariantArray(back);
    ADD_FAILURE() << "no exception";
  } catch (COleException* e) {
    EXPECT_EQ(e->m_sc, DISP_E_TYPEMISMATCH);
    e->Delete();
  }
}

TEST(ComOleDateTime, FieldsStatusAndArithmetic) {
  COleDateTime date(2026, 12, 21, 14, 5, 6);
  EXPECT_EQ(date.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(date.GetYear(), 2026);
  EXPECT_EQ(date.GetMonth(), 12);
  EXPECT_EQ(date.GetDay(), 21);
  EXPECT_EQ(date.GetHour(), 14);
  EXPECT_EQ(date.GetMinute(), 5);
  EXPECT_EQ(date.GetSecond(), 6);
  // Days of the week count from Sunday as 1.
  EXPECT_EQ(date.GetDayOfWeek(), 2);  // a Monday
  EXPECT_EQ(date.GetDayOfYear(), 355);
  EXPECT_EQ(COleDateTime(1899, 12, 30, 0, 0, 0).m_dt, 0.0);
  // Two whole days after 1899-12-30, plus 6 of 24 hours: 2 + 0.25.
  EXPECT_EQ(COleDateTime(1900, 1, 1, 6, 0, 0).m_dt, 2.25);

  COleDateTime bad(2026, 2, 30, 0, 0, 0);
  EXPECT_EQ(bad.GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(bad.GetYear(), AFX_OLE_DATETIME_ERROR);
  EXPECT_EQ(date.SetDateTime(2026, 13, 1, 0, 0, 0), 1);
  EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
  // A valid date clears the invalid status left by month 13; 29 February exists because 2024 is a
  // leap year.
  EXPECT_EQ(date.SetDate(2024, 2, 29), 0);
  EXPECT_EQ(date.GetStatus(), COleDateTime::valid);

  // Before day 0 the fraction counts forward: -1.25 is 1899-12-29 06:00.
  COleDateTime early(1899, 12, 29, 6, 0, 0);
  EXPECT_EQ(early.m_dt, -1.25);
  // On a straight time line -1.25 lies at -1 + 0.25 = -0.75 days, and 18 hours add 0.75, giving 0.
  // Adding to the raw number would give -0.5.
  COleDateTime later = early + COleDateTimeSpan(0, 18, 0, 0);
  EXPECT_EQ(later.m_dt, 0.0);
  EXPECT_TRUE(early < later);
  COleDateTimeSpan span = COleDateTime(2026, 1, 2, 12, 0, 0) - COleDateTime(2026, 1, 1, 0, 0, 0);
  // The span is 1.5 days: the total counts all of it as hours, while GetDays and GetHours split it
  // into 1 day and the remaining 12 hours.
  EXPECT_EQ(span.GetTotalHours(), 36.0);
  EXPECT_EQ(span.GetDays(), 1);
  EXPECT_EQ(span.GetHours(), 12);
  // One invalid operand is enough to make the difference invalid.
  EXPECT_EQ((bad - date).GetStatus(), COleDateTimeSpan::invalid);

  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(COleDateTime(2026, 12, 21, 14, 5, 6).Format())),
            u"12/21/2026 2:05:06 PM");
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(bad.Format())), u"Invalid DateTime");
  COleDateTime parsed;
  EXPECT_TRUE(parsed.ParseDateTime(u"2026-12-21 14:05"));
  EXPECT_EQ(parsed.GetMinute(), 5);
  EXPECT_FALSE(parsed.ParseDateTime(u"not a date"));
  EXPECT_EQ(parsed.GetStatus(), COleDateTime::invalid);

  COleVariant text(u"1/2/2000");
  COleDateTime fromVariant(static_cast<const VARIANT&>(text));
  EXPECT_EQ(fromVariant.GetMonth(), 1);
  EXPECT_EQ(COleDateTime(static_cast<DATE>(3e6)).GetStatus(), COleDateTime::invalid);  // beyond 9999
  SYSTEMTIME st{};
  EXPECT_TRUE(COleDateTime(2000, 1, 2, 3, 4, 5).GetAsSystemTime(st));
  EXPECT_EQ(st.wSecond, 5);
  // The DOS date packs the year since 1980, the month and the day: 0x5C35 is 46, 1, 21. The hour
  // is in the top five bits of the time, and 0x7000 >> 11 is 14.
  EXPECT_EQ(COleDateTime(0x5C35 /* 2026-01-21 */, 0x7000 /* 14:00:00 */).GetHour(), 14);
}

}  // namespace
