// JPEG pictures: files written by libjpeg decode to the expected pixels on true-colour and
// palette displays; pictures of every depth encode their colours and stay as they were.
#include <gtest/gtest.h>

#include <cstring>

#include "../../../platform/tests/picture_files.h"
#include "BilderTestUtil.h"
#include "platform/afx_file.h"
#include "vynor/Bilder/QV_Dib.h"
#include "vynor/Bilder/QV_ImageJpg.h"

using namespace bilder_test;

namespace {

// A JPEG whose left half is red and right half blue (grey: dark and light).
Bytes MakeJpeg(int width, int height, bool grey) {
  // The callback ignores the row number, so all rows are alike. The border lies at width / 2
  // rounded down: with 5 columns, 0 and 1 are red and 2 to 4 are blue.
  return picture_files::Jpeg(width, height, grey ? 1 : 3, 95, [&](int, unsigned char* row) {
    for (int x = 0; x < width; ++x) {
      const bool left = x < width / 2;
      if (grey) {
        row[x] = left ? 40 : 220;
      } else {
        row[3 * x] = left ? 255 : 0;
        row[3 * x + 1] = 0;
        row[3 * x + 2] = left ? 0 : 255;
      }
    }
  });
}

// Blue, green, red of a stored pixel (x, y from the top) of a 24-bit picture.
Bytes Bgr(const QV_CImage& image, DWORD x, DWORD y) {
  // Rows are stored bottom first and padded to 4 bytes, so y counts back from the last row: in a
  // picture 8 high, y = 0 reads stored row 7.
  const DWORD stride = QV_CImage::GetRowStride(24, image.GetWidth());
  const BYTE* p = image.GetPixels() + (image.GetHeight() - 1 - y) * stride + 3 * x;
  return Bytes(p, p + 3);
}

// JPEG is lossy, so colours are compared channel by channel within a tolerance instead of exactly.
void ExpectNear(COLORREF actual, int r, int g, int b, int tolerance) {
  EXPECT_NEAR(GetRValue(actual), r, tolerance);
  EXPECT_NEAR(GetGValue(actual), g, tolerance);
  EXPECT_NEAR(GetBValue(actual), b, tolerance);
}

// A file object whose writes fail, as a full disk does.
class FailingFile : public CMemFile {
 public:
  // The exception leaves Write in the middle of an encoding, so the encoder has to turn it into a
  // FALSE result.
  void Write(const void*, UINT) override { AfxThrowFileException(CFileException::diskFull); }
};

}  // namespace

TEST(JpegRead, ColourOnATrueColourDisplay) {
  ScratchDir dir("jpegcolour");
  QV_CImageJpg jpeg;
  EXPECT_EQ(jpeg.GetQuality(), 75);
  EXPECT_FALSE(jpeg.QuantizesOnPaletteDisplays());
  ASSERT_TRUE(jpeg.Load(Wide(dir.Write("c.jpg", MakeJpeg(16, 8, false)))));
  EXPECT_EQ(jpeg.GetWidth(), 16u);
  EXPECT_EQ(jpeg.GetHeight(), 8u);
  EXPECT_EQ(jpeg.GetBitsPerPixel(), 24u);
  EXPECT_EQ(jpeg.GetPaletteColorCount(), 0);
  // Columns 1 and 14 keep away from the colour border at x = 8, where lossy coding may blend the
  // two halves.
  const Bytes left = Bgr(jpeg, 1, 0), right = Bgr(jpeg, 14, 7);
  EXPECT_NEAR(left[2], 255, 12);
  EXPECT_NEAR(left[0], 0, 12);
  EXPECT_NEAR(right[0], 255, 12);
  EXPECT_NEAR(right[2], 0, 12);

  // Five pixels wide: 15 decoded bytes a row, 16 stored.
  QV_CImageJpg narrow;
  ASSERT_TRUE(narrow.Load(Wide(dir.Write("n.jpg", MakeJpeg(5, 3, false)))));
  // Reading column 0 of the top and bottom rows checks the stride: the top row starts at byte 2 *
  // 16 = 32, and a step of 15 would put it at byte 30 and mix up the channels.
  EXPECT_TRUE(narrow.AreRowsPadded());
  EXPECT_EQ(QV_CImage::GetRowStride(24, narrow.GetWidth()), 16u);
  EXPECT_EQ(narrow.GetPixels()[15], 0);  // the pad byte of the bottom row
  EXPECT_NEAR(Bgr(narrow, 0, 0)[2], 255, 16);
  EXPECT_NEAR(Bgr(narrow, 0, 2)[2], 255, 16);

  // Drawing comes last, because a drawn picture has no pixels left for the checks above to read.
  Canvas canvas(16, 8);
  jpeg.Draw(canvas.Dc(), 0, 0, 16, 8, 0, SRCCOPY);
  ExpectNear(canvas.At(1, 0), 255, 0, 0, 12);
  ExpectNear(canvas.At(14, 7), 0, 0, 255, 12);
}

TEST(JpegRead, GreyBecomesEqualTriples) {
  ScratchDir dir("jpeggrey");
  QV_CImageJpg jpeg;
  ASSERT_TRUE(jpeg.Load(Wide(dir.Write("g.jpg", MakeJpeg(16, 8, true)))));
  EXPECT_EQ(jpeg.GetBitsPerPixel(), 24u);
  for (DWORD y = 0; y < 8; ++y) {
    for (DWORD x = 0; x < 16; ++x) {
      const Bytes p = Bgr(jpeg, x, y);
      // The level is only near the source value, but the three channels must match exactly, since
      // one grey sample fills them all.
      ASSERT_EQ(p[0], p[1]);
      ASSERT_EQ(p[1], p[2]);
      EXPECT_NEAR(p[0], x < 8 ? 40 : 220, 12) << x << "," << y;
    }
  }
}

TEST(JpegRead, PaletteDisplayGivesEightBitsWithTheCodecsColours) {
  ScratchDir dir("jpegpalette");
  QV_CImageJpg jpeg;
  // The display has to be set before Load, because it decides whether the file is decoded to 8
  // bits with a palette or to 24 bits.
  jpeg.InitDisplay(8, 1);
  EXPECT_TRUE(jpeg.QuantizesOnPaletteDisplays());
  ASSERT_TRUE(jpeg.Load(Wide(dir.Write("c.jpg", MakeJpeg(16, 8, false)))));
  EXPECT_EQ(jpeg.GetBitsPerPixel(), 8u);
  EXPECT_EQ(jpeg.GetPaletteColorCount(), 256);
  const DWORD stride = QV_CImage::GetRowStride(8, 16);
  // Each stored byte is an index into the palette. Rows are 16 bytes, so byte 7 * 16 + 1 lies in
  // the top row and byte 14 in the bottom one. The tolerance is wider here because reducing to 256
  // colours adds its own error.
  const RGBQUAD topLeft = jpeg.GetPalette()[jpeg.GetPixels()[7 * stride + 1]];
  const RGBQUAD bottomRight = jpeg.GetPalette()[jpeg.GetPixels()[14]];
  EXPECT_NEAR(topLeft.rgbRed, 255, 24);
  EXPECT_NEAR(topLeft.rgbBlue, 0, 24);
  EXPECT_NEAR(bottomRight.rgbBlue, 255, 24);
  EXPECT_NEAR(bottomRight.rgbRed, 0, 24);
}

TEST(JpegRead, DamagedHeadersFailAndKeepThePicture) {
  ScratchDir dir("jpegbad");
  const Bytes good = MakeJpeg(16, 8, false);
  // The frame header (SOF0) holds height and width after its length and precision.
  const size_t sof = [&] {
    // The search starts behind the two bytes of the start-of-image marker, so a hit is at least 2
    // and the 0 returned below can only mean that nothing was found.
    for (size_t i = 2; i + 1 < good.size(); ++i)
      if (good[i] == 0xFF && good[i + 1] == 0xC0) return i;
    return size_t{0};
  }();
  ASSERT_GT(sof, 0u);
  // Counted from the marker, bytes 2 and 3 are the length, 4 the precision, 5 and 6 the height, 7
  // and 8 the width, high byte first: 65000 is 0xFDE8 and is written as 0xFD, 0xE8.
  auto withSize = [&](int width, int height) {
    Bytes b = good;
    b[sof + 5] = static_cast<uint8_t>(height >> 8), b[sof + 6] = static_cast<uint8_t>(height);
    b[sof + 7] = static_cast<uint8_t>(width >> 8), b[sof + 8] = static_cast<uint8_t>(width);
    return b;
  };
  // The size cases leave the rest of the file intact, so only the size can cause the refusal.
  // 65000 fits the 16-bit fields and libjpeg's own limit of 65500, but 65000 * 65000 * 3 is about
  // 12.7 billion bytes, more than 32 bits can count.
  const std::pair<const char*, Bytes> cases[] = {
      {"empty", {}},
      {"no start of image", Bytes(good.begin() + 2, good.end())},
      {"only the start of image", Bytes(good.begin(), good.begin() + 2)},
      {"cut before the frame header", Bytes(good.begin(), good.begin() + static_cast<long>(sof))},
      {"width 0", withSize(0, 8)},
      {"beyond the layer's limit", withSize(65000, 65000)},
      {"a BMP file", BmpFile(InfoHeader(1, 1, 24), {0, 0, 0, 0})},
  };
  QV_CImageJpg jpeg;
  ASSERT_TRUE(jpeg.Load(Wide(dir.Write("good.jpg", good))));
  // One object goes through all the cases, so each failed Load must leave the first picture's size
  // and pixels in place for the next comparison.
  const Bytes before(jpeg.GetPixels(), jpeg.GetPixels() + jpeg.GetImageSize());
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(jpeg.Load(Wide(dir.Write("bad.jpg", bytes))));
    EXPECT_EQ(jpeg.GetWidth(), 16u);
    EXPECT_EQ(Bytes(jpeg.GetPixels(), jpeg.GetPixels() + jpeg.GetImageSize()), before);
  }
}

TEST(JpegRead, ACutFileShowsWhatItHolds) {
  ScratchDir dir("jpegcut");
  const Bytes good = MakeJpeg(16, 64, false);
  // Cut halfway into the scan data, after the start-of-scan marker.
  size_t scan = 0;
  for (size_t i = 2; i + 1 < good.size() && !scan; ++i)
    if (good[i] == 0xFF && good[i + 1] == 0xDA) scan = i;
  ASSERT_GT(scan, 0u);
  // With 64 rows, half of the scan data still holds complete rows at the top and leaves the bottom
  // ones without data. libjpeg treats the early end as a warning and fills the rest, so Load
  // succeeds.
  const long cut = static_cast<long>(scan + (good.size() - scan) / 2);
  QV_CImageJpg jpeg;
  ASSERT_TRUE(jpeg.Load(Wide(dir.Write("cut.jpg", Bytes(good.begin(), good.begin() + cut)))));
  EXPECT_EQ(jpeg.GetHeight(), 64u);
  EXPECT_NEAR(Bgr(jpeg, 1, 0)[2], 255, 16);  // the top rows are there
  const Bytes bottom = Bgr(jpeg, 1, 63);      // the rest is the codec's grey
  EXPECT_EQ(bottom[0], bottom[1]);
  EXPECT_EQ(bottom[1], bottom[2]);
  // Prefixes of 0, 37, 74 and more bytes end at many different places in headers, tables and scan
  // data. The result is not checked, as either is allowed; the loads only have to return.
  for (size_t n = 0; n < good.size(); n += 37) {
    QV_CImageJpg any;
    any.Load(Wide(dir.Write("any.jpg", Bytes(good.begin(), good.begin() + static_cast<long>(n)))));
  }
}

TEST(JpegWrite, EveryDepthEncodesItsColoursAndStaysAsItWas) {
  // Palette entries are stored as blue, green, red and a reserved byte, so 0, 0, 0xFF, 0 is red.
  const Bytes redBlue = {0, 0, 0xFF, 0, 0xFF, 0, 0, 0};  // palette: red, blue
  Bytes rows1, rows4, rows8, rows16, rows24, rows32;
  for (int y = 0; y < 16; ++y) {
    // Sixteen 1-bit pixels take 2 bytes, and the 16-bit zero pads the row to 4. All 16 rows are
    // equal, so this test does not depend on the row order.
    Le(rows1).U8(0x00).U8(0xFF).U16(0);  // left 8 pixels entry 0, right 8 entry 1
    for (int i = 0; i < 4; ++i) rows4.push_back(0x00);
    for (int i = 0; i < 4; ++i) rows4.push_back(0x11);
    for (int x = 0; x < 16; ++x) {
      const bool left = x < 8;
      rows8.push_back(left ? 0 : 1);
      // Red occupies bits 10 to 14 and blue bits 0 to 4, so 0x7C00 and 0x001F are both at full
      // strength, 31.
      Le(rows16).U16(left ? 0x7C00 : 0x001F);  // 5-5-5
      Le(rows24).U8(left ? 0 : 255).U8(0).U8(left ? 255 : 0);
      // The fourth byte is set to 0x80 so that an encoder which took it for a colour would miss
      // the expected values.
      Le(rows32).U8(left ? 0 : 255).U8(0).U8(left ? 255 : 0).U8(0x80);
    }
  }
  auto withPalette = [&](uint16_t bits) {
    Bytes h = InfoHeader(16, 16, bits, 0, 77);  // a size that the encoding must not touch
    h.insert(h.end(), redBlue.begin(), redBlue.end());
    return h;
  };
  const std::pair<uint16_t, Bytes> cases[] = {
      {1, BmpFile(withPalette(1), rows1)},          {4, BmpFile(withPalette(4), rows4)},
      {8, BmpFile(withPalette(8), rows8)},          {16, BmpFile(InfoHeader(16, 16, 16, 0, 77), rows16)},
      {24, BmpFile(InfoHeader(16, 16, 24, 0, 77), rows24)}, {32, BmpFile(InfoHeader(16, 16, 32, 0, 77), rows32)},
  };
  ScratchDir dir("jpegwrite");
  for (const auto& [bits, file] : cases) {
    SCOPED_TRACE(bits);
    QV_CDib dib;
    ASSERT_TRUE(dib.Load(Wide(dir.Write("in.bmp", file))));
    QV_CImageJpg jpeg;
    // TakeOver brings the bitmap read by QV_CDib into the JPEG object, which lets depths such as
    // 1, 4, 16 and 32 bits reach the encoder.
    ASSERT_TRUE(jpeg.TakeOver(&dib));
    const Bytes before(jpeg.GetPixels(), jpeg.GetPixels() + jpeg.GetImageSize());
    // The header is copied by value; through a pointer the later comparison would compare it with
    // itself.
    const BITMAPINFOHEADER header = *jpeg.GetHeader();
    const std::string out = (dir.Path() / "out.jpg").string();
    ASSERT_TRUE(jpeg.Save(Wide(out)));
    // Converting depth or channel order inside the stored rows, instead of in a separate buffer,
    // would show up here.
    EXPECT_EQ(Bytes(jpeg.GetPixels(), jpeg.GetPixels() + jpeg.GetImageSize()), before);
    EXPECT_EQ(std::memcmp(jpeg.GetHeader(), &header, sizeof header), 0);

    QV_CImageJpg back;
    ASSERT_TRUE(back.Load(Wide(out)));
    EXPECT_EQ(back.GetWidth(), 16u);
    const Bytes left = Bgr(back, 2, 2), right = Bgr(back, 13, 13);
    EXPECT_NEAR(left[2], 255, 16);
    EXPECT_NEAR(left[0], 0, 16);
    EXPECT_NEAR(right[0], 255, 16);
    EXPECT_NEAR(right[2], 0, 16);
  }
}

TEST(JpegWrite, OneBitTopRowStartsWithTheMostSignificantBit) {
  // 16 x 8 at 1 bit, palette black and white: only the top row's first byte is 0x80.
  Bytes header = InfoHeader(16, 8, 1);
  // Written low byte first, 0x00FFFFFF gives blue, green and red 255 and a reserved 0, so entry 0
  // is black and entry 1 white.
  Le(header).U32(0).U32(0x00FFFFFF);
  Bytes rows(8 * 4, 0);
  // Stored row 7 is the top row, and 0x80 sets only its leftmost pixel.
  rows[7 * 4] = 0x80;
  ScratchDir dir("jpegbit");
  QV_CDib dib;
  ASSERT_TRUE(dib.Load(Wide(dir.Write("in.bmp", BmpFile(header, rows)))));
  QV_CImageJpg jpeg;
  jpeg.TakeOver(&dib);
  const std::string out = (dir.Path() / "bit.jpg").string();
  ASSERT_TRUE(jpeg.Save(Wide(out)));
  EXPECT_EQ(Bytes(jpeg.GetPixels(), jpeg.GetPixels() + 32), rows);
  QV_CImageJpg back;
  ASSERT_TRUE(back.Load(Wide(out)));
  // A single white pixel loses brightness to its neighbours in the lossy coding, so the test
  // compares levels instead of expecting 255. Reading the bits from the low end would put the
  // bright spot at x = 7 and leave pixel 0 dark.
  const int first = Bgr(back, 0, 0)[1];
  EXPECT_GT(first, 96);
  for (DWORD x = 1; x < 8; ++x) EXPECT_LT(Bgr(back, x, 0)[1], first) << x;
  for (DWORD x = 3; x < 16; ++x) EXPECT_LT(Bgr(back, x, 0)[1], 64) << x;
}

TEST(JpegWrite, AFailingFileFailsTheEncodingAndKeepsThePicture) {
  ScratchDir dir("jpegfail");
  QV_CImageJpg jpeg;
  ASSERT_TRUE(jpeg.Load(Wide(dir.Write("c.jpg", MakeJpeg(64, 64, false)))));
  const Bytes before(jpeg.GetPixels(), jpeg.GetPixels() + jpeg.GetImageSize());
  FailingFile file;
  // An exception that escaped from Write would fail the test too; the caller is to see only FALSE.
  EXPECT_FALSE(jpeg.Write(&file));
  EXPECT_EQ(Bytes(jpeg.GetPixels(), jpeg.GetPixels() + jpeg.GetImageSize()), before);

  // Drawn: no pixels left to encode, and the file on disk stays.
  const std::string path = dir.Write("keep.jpg", {1, 2, 3});
  Canvas canvas(4, 4);
  jpeg.Draw(canvas.Dc(), 0, 0, 4, 4, 0, SRCCOPY);
  // Save has to notice the lack of pixels before it creates the target, since creating it would
  // cut the three bytes already there.
  EXPECT_FALSE(jpeg.Save(Wide(path)));
  EXPECT_EQ(ReadAll(path), (Bytes{1, 2, 3}));
}

TEST(JpegArchive, TheBmpFormOfTheBaseClass) {
  ScratchDir dir("jpegarchive");
  QV_CImageJpg jpeg;
  ASSERT_TRUE(jpeg.Load(Wide(dir.Write("c.jpg", MakeJpeg(8, 2, false)))));
  CMemFile file;
  {
    // The inner block ends the archive before the length is read, because its destructor flushes
    // the buffered bytes into the file.
    CArchive ar(&file, CArchive::store);
    jpeg.Serialize(ar);
  }
  // File header, 40-byte header, 8 * 2 * 3 = 48 pixel bytes.
  EXPECT_EQ(file.GetLength(), 14u + 40 + 48);
  file.SeekToBegin();
  QV_CImageJpg back;
  {
    CArchive ar(&file, CArchive::load);
    back.Serialize(ar);
  }
  EXPECT_EQ(back.GetWidth(), 8u);
  // The BMP form stores pixels without loss, so this comparison can be exact. Rows of 8 * 3 = 24
  // bytes need no padding.
  EXPECT_EQ(Bytes(back.GetPixels(), back.GetPixels() + 48), Bytes(jpeg.GetPixels(), jpeg.GetPixels() + 48));
}
