// BMP pictures: reading and writing files and archives byte by byte, damaged input, drawing.
#include <gtest/gtest.h>

#include "BilderTestUtil.h"
#include "vynor/Bilder/QV_Dib.h"

using namespace bilder_test;

TEST(DibRead, TwentyFourBits) {
  ScratchDir dir("dib");
  // 2 x 1: blue, red; row padded to 8 bytes with pad bytes 0xAA 0xBB.
  const Bytes file = BmpFile(InfoHeader(2, 1, 24), {0xFF, 0, 0, 0, 0, 0xFF, 0xAA, 0xBB});
  QV_CDib dib;
  ASSERT_TRUE(dib.Load(Wide(dir.Write("a.bmp", file))));
  EXPECT_EQ(dib.GetWidth(), 2u);
}
