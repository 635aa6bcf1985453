#include <gtest/gtest.h>
#include "vynor/Sy_Ma32/MatheOb.h"
TEST(Formel, Smoke) { CMatheOb ob; EXPECT_EQ(0u, ob.ScanFormel(u"1+2")); }
