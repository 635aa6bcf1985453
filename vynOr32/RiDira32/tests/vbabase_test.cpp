// The automation base: InitAutomation gives the object its IDispatch, once.
#include <gtest/gtest.h>

#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

TEST(VBABaseCmdTarget, InitAutomationGivesTheObjectItsDispatch) {
  QV_VBABaseCmdTarget parent, object;
  EXPECT_EQ(object.GetIDispatch(FALSE), nullptr);
  object.InitAutomation(3, &parent);
  LPDISPATCH pDispatch = object.GetIDispatch(FALSE);
  ASSERT_NE(pDispatch, nullptr);
  EXPECT_EQ(CCmdTarget::FromIDispatch(pDispatch), &object);
  object.InitAutomation(0, nullptr);
  EXPECT_EQ(object.GetIDispatch(FALSE), pDispatch);
  EXPECT_EQ(object.GetObjectKind(), 0);
  EXPECT_EQ(object.GetAutomationParent(), nullptr);
}
