// Picture transforms on hand-laid pictures: quarter turns, mirroring, cropping, contrast.
#include <gtest/gtest.h>

#include "BilderTestUtil.h"
#include "vynor/Bilder/QV_Dib.h"

using namespace bilder_test;

namespace {

class Transform : public ::testing::Test {
 protected:
  // A picture of the given depth from rows laid out bottom row first.
  void Make(int width, int height, uint16_t bits, const Bytes& rows, const Bytes& palette = {}) {
    Bytes header = InfoHeader(width, height, bits);
    header.insert(header.end(), palette.begin(), palette.end());
    ASSERT_TRUE(dib.Load(Wide(dir.Write("p.bmp", BmpFile(header, rows)))));
  }
  Bytes Pixels() const { return Bytes(dib.GetPixels(), dib.GetPixels() + dib.GetImageSize()); }

  ScratchDir dir{"transform"};
  QV_CDib dib;
};

// Bytes of a 24-bit row of the given pixel values (one byte each, repeated thrice), padded.
Bytes Row24(std::initializer_list<uint8_t> values) {
  Bytes row;
  for (uint8_t v : values) row.insert(row.end(), {v, v, v});
  while (row.size() % 4) row.push_back(0);
  return row;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace

TEST_F(Transform, QuarterTurnsAndBack) {
  // 3 x 2, stored bottom row first: bottom 1 2 3, top 4 5 6.
  Make(3, 2, 24, Concat({Row24({1, 2, 3}), Row24({4, 5, 6})}));
  const Bytes original = Pixels();
  ASSERT_TRUE(dib.Rotate90(TRUE));
  EXPECT_EQ(dib.GetWidth(), 2u);
  EXPECT_EQ(dib.GetHeight(), 3u);
  EXPECT_EQ(dib.GetHeader()->biWidth, 2);
  EXPECT_EQ(dib.GetHeader()->biHeight, 3);
  // Display rows from the top: 1 4 / 2 5 / 3 6; stored bottom first.
  EXPECT_EQ(Pixels(), Concat({Row24({3, 6}), Row24({2, 5}), Row24({1, 4})}));
  ASSERT_TRUE(dib.Rotate90(FALSE));
  EXPECT_EQ(Pixels(), original);

  // Counter-clockwise: the right edge comes to the top.
  ASSERT_TRUE(dib.Rotate90(FALSE));
  EXPECT_EQ(Pixels(), Concat({Row24({4, 1}), Row24({5, 2}), Row24({6, 3})}));
}

TEST_F(Transform, QuarterTurnsOfIndexedPictures) {
  // 1 bit, 10 x 2: bottom row pixels 0 and 9, top row pixel 1.
  Make(10, 2, 1, {0x80, 0x40, 0, 0, 0x40, 0x00, 0, 0}, {0, 0, 0, 0, 255, 255, 255, 0});
  const Bytes original = Pixels();
  ASSERT_TRUE(dib.Rotate90(TRUE));
  EXPECT_EQ(dib.GetWidth(), 2u);
  EXPECT_EQ(dib.GetHeight(), 10u);
  // Old column c becomes stored row 9 - c; old bottom row is the new left column.
  EXPECT_EQ(dib.GetPixels()[9 * 4], 0x80);  // c = 0
  EXPECT_EQ(dib.GetPixels()[8 * 4], 0x40);  // c = 1, top row
  EXPECT_EQ(dib.GetPixels()[0], 0x80);      // c = 9
  ASSERT_TRUE(dib.Rotate90(FALSE));
  EXPECT_EQ(Pixels(), original);

  Make(3, 1, 4, {0x12, 0x30, 0, 0});
  ASSERT_TRUE(dib.Rotate90(TRUE));
  EXPECT_EQ(Pixels(), (Bytes{0x30, 0, 0, 0, 0x20, 0, 0, 0, 0x10, 0, 0, 0}));
}

TEST_F(Transform, MirrorByDepth) {
  const struct {
    const char* name;
    int width;
    uint16_t bits;
    Bytes row, mirrored;
  } cases[] = {
      {"1 bit, ends set", 10, 1, {0x80, 0x40, 0, 0}, {0x80, 0x40, 0, 0}},
      {"1 bit, first two", 10, 1, {0xC0, 0x00, 0, 0}, {0x00, 0xC0, 0, 0}},
      {"4 bits", 3, 4, {0x12, 0x30, 0, 0}, {0x32, 0x10, 0, 0}},
      {"8 bits", 3, 8, {1, 2, 3, 0}, {3, 2, 1, 0}},
      {"16 bits", 2, 16, {1, 2, 3, 4}, {3, 4, 1, 2}},
      {"24 bits", 2, 24, {1, 2, 3, 4, 5, 6, 0, 0}, {4, 5, 6, 1, 2, 3, 0, 0}},
      {"32 bits", 2, 32, {1, 2, 3, 4, 5, 6, 7, 8}, {5, 6, 7, 8, 1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.width, 1, c.bits, c.row);
    ASSERT_TRUE(dib.MirrorHorizontal());
    EXPECT_EQ(Pixels(), c.mirrored);
  }
}

TEST_F(Transform, CropCountsFromTheTopLeft) {
  // 4 bits, 4 x 2: top row 0x12 0x34, bottom row 0x56 0x78.
  Make(4, 2, 4, {0x56, 0x78, 0, 0, 0x12, 0x34, 0, 0});
  ASSERT_TRUE(dib.Crop(1, 0, 2, 1));
  EXPECT_EQ(dib.GetWidth(), 2u);
  EXPECT_EQ(dib.GetHeight(), 1u);
  EXPECT_EQ(dib.GetHeader()->biWidth, 2);
  EXPECT_EQ(dib.GetHeader()->biHeight, 1);
  EXPECT_EQ(Pixels(), (Bytes{0x23, 0, 0, 0}));

  // 24 bits, 3 x 3; the middle column of the lower two rows; a rectangle passing the edges
  // is limited to the picture.
  Make(3, 3, 24, Concat({Row24({7, 8, 9}), Row24({4, 5, 6}), Row24({1, 2, 3})}));
  ASSERT_TRUE(dib.Crop(1, 1, 1, 5));
  EXPECT_EQ(dib.GetHeight(), 2u);
  EXPECT_EQ(Pixels(), Concat({Row24({8}), Row24({5})}));
}

TEST_F(Transform, CropOfNothingInsideThePictureChangesNothing) {
  Make(3, 2, 24, Concat({Row24({1, 2, 3}), Row24({4, 5, 6})}));
  const Bytes original = Pixels();
  const int rects[][4] = {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, -1, 2}, {3, 0, 1, 1}, {0, 2, 1, 1}, {-5, 0, 5, 1},
                          {0, -3, 1, 3}};
  for (const auto& r : rects) {
    EXPECT_FALSE(dib.Crop(r[0], r[1], r[2], r[3])) << r[0] << "," << r[1] << "," << r[2] << "," << r[3];
    EXPECT_EQ(dib.GetWidth(), 3u);
    EXPECT_EQ(dib.GetHeight(), 2u);
    EXPECT_EQ(Pixels(), original);
  }
}

TEST(Contrast, OneStepOnPixels) {
  const struct {
    int step;
    BYTE in[3], out[3];
  } cases[] = {
      {+1, {64, 64, 64}, {51, 51, 51}},    {-1, {64, 64, 64}, {77, 77, 77}},
      {+1, {192, 192, 192}, {205, 205, 205}}, {+1, {128, 128, 128}, {128, 128, 128}},
      {+1, {0, 0, 200}, {0, 0, 213}},      {-1, {0, 0, 200}, {0, 0, 187}},
      {+1, {0, 0, 0}, {0, 0, 0}},          {-1, {255, 255, 255}, {255, 255, 255}},
  };
  for (const auto& c : cases) {
    BYTE pixel[3] = {c.in[0], c.in[1], c.in[2]};
    QV_CImage::AdjustPixelContrast(c.step, pixel);
    EXPECT_EQ(Bytes(pixel, pixel + 3), Bytes(c.out, c.out + 3)) << c.step << " " << int(c.in[0]);
  }
}

TEST_F(Transform, ContrastOfPicturesAndPalettes) {
  Make(2, 1, 24, {64, 64, 64, 0, 0, 200, 0xAA, 0xBB});
  ASSERT_TRUE(dib.AdjustContrast(1));
  EXPECT_TRUE(dib.AreRowsPadded());
  EXPECT_EQ(Pixels(), (Bytes{51, 51, 51, 0, 0, 213, 0, 0}));  // padded again with zeros

  Make(1, 1, 8, {0, 0, 0, 0}, {64, 64, 64, 0, 192, 192, 192, 0});
  ASSERT_TRUE(dib.AdjustContrast(-3));
  const BYTE* palette = reinterpret_cast<const BYTE*>(dib.GetPalette());
  EXPECT_EQ(Bytes(palette, palette + 8), (Bytes{77, 77, 77, 0, 179, 179, 179, 0}));
}
