/*
 * Checks CPropParam by itself: how its setters raise flags, what Reset takes back, and that a copy
 * of the choices outlives its source.
 */
#include <gtest/gtest.h>

#include "vynor/Prop/PropParam.h"

TEST(PropParam, EnabledFollowsTheFlagAndReset) {
  CPropParam state;
  EXPECT_TRUE(state.IsEnabled());
  state.SetEnabled(FALSE);
  EXPECT_FALSE(state.IsEnabled());
  // SetEnabled(FALSE) raises FLAG_ENABLED: the bit reports a departure from the default, so flags
  // 0 still mean enabled.
  EXPECT_EQ(state.GetFlags(), CPropParam::FLAG_ENABLED);
  state.Reset();
  EXPECT_TRUE(state.IsEnabled());
  EXPECT_EQ(state.GetFlags(), 0u);
  EXPECT_EQ(state.GetPrecision(), -1);
}

TEST(PropParam, ChoicesKeepTheirOrderAndCopiesOwnTheirItems) {
  CPropParam source;
  source.AddChoice(u"Off", 0);
  source.AddChoice(u"On", 1);
  EXPECT_EQ(source.GetFlags(), CPropParam::FLAG_CHOICES);
  ASSERT_EQ(source.GetChoices().GetCount(), 2);
  EXPECT_EQ(source.GetChoices().GetHead()->GetText(), CString(u"Off"));
  EXPECT_EQ(source.GetChoices().GetTail()->GetValue(), 1u);

  CPropParam copy;
  copy.CopyFrom(source);
  // Resetting the source before the lookups shows that the copy does not share its items.
  source.Reset();
  EXPECT_TRUE(source.GetChoices().IsEmpty());
  CString text;
  EXPECT_TRUE(copy.FindChoiceText(1, text));
  EXPECT_EQ(text, CString(u"On"));
  // A failed lookup must leave the caller's text alone, here the "On" found before.
  EXPECT_FALSE(copy.FindChoiceText(2, text));
  EXPECT_EQ(text, CString(u"On"));
}

TEST(PropParam, LimitsSurviveResetButLoseTheirFlags) {
  CPropParam state;
  VARIANT lower;
  lower.vt = VT_I4;
  lower.lVal = 5;
  state.SetLowerLimit(lower);
  state.SetPrecision(2);
  EXPECT_EQ(state.GetFlags(), CPropParam::FLAG_LOWER | CPropParam::FLAG_PRECISION);
  state.Reset();
  EXPECT_EQ(state.GetFlags(), 0u);
  // The 5 stays readable after Reset, so a limit counts only while its flag is set.
  EXPECT_EQ(state.GetLowerLimit().lVal, 5);
}
