#include <gtest/gtest.h>

#include "vynor/Projekt/Guid.h"

TEST(Guid, StartsNil) {
  CGuid guid;
  EXPECT_TRUE(guid.IsNil());
  EXPECT_TRUE(guid.GetText().IsEmpty());
}
