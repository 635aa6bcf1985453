// Pictures: BMP files laid out by hand, PNG, GIF and JPEG files made with their libraries,
// decoded to the expected pixels; damaged files refused; BMP and PNG written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/ui_gdi.h"
#include "platform/ui_picture.h"
#include "picture_files.h"
#include "uigdi_util.h"

namespace {

using Bytes = std::vector<BYTE>;

void put16(Bytes& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A BMP file: file header, a 40-byte info header, then `extra` (masks or palette) and rows.
Bytes bmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression, const Bytes& extra, const Bytes& rows,
          uint32_t colorsUsed = 0) {
  Bytes b{'B', 'M'};
  const uint32_t off = 14 + 40 + static_cast<uint32_t>(extra.size());
  put32(b, off + static_cast<uint32_t>(rows.size()));
  put32(b, 0);
  put32(b, off);
  put32(b, 40);
  put32(b, static_cast<uint32_t>(width));
  put32(b, static_cast<uint32_t>(height));
  put16(b, 1);
  put16(b, bits);
  put32(b, compression);
  put32(b, static_cast<uint32_t>(rows.size()));
  put32(b, 0);
  put32(b, 0);
  put32(b, colorsUsed);
  put32(b, 0);
  b.insert(b.end(), extra.begin(), extra.end());
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

const uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF, K = 0xFF000000;

struct BmpCase {
  const char* name;
  Bytes file;
  int width, height;
  std::vector<uint32_t> expected;  // top-down
};

std::vector<BmpCase> bmpCases() {
  const Bytes palette{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};  // red, green, blue, white
  std::vector<BmpCase> cases;
  // 24 bits, bottom-up: the last row in the file is the top row; rows padded to 4 bytes.
  cases.push_back({"24-bit bottom-up",
                   bmp(2, 2, 24, BI_RGB, {}, {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0}),
                   2, 2, {R, G, B, W}});
  // 32 bits, top-down; the fourth byte of BI_RGB pixels is not alpha.
  cases.push_back({"32-bit top-down", bmp(2, -1, 32, BI_RGB, {}, {0, 0, 255, 0, 255, 255, 255, 7}), 2, 1, {R, W}});
  // 8 bits with a palette of four colours.
  cases.push_back({"8-bit palette", bmp(3, 1, 8, BI_RGB, palette, {2, 1, 0, 0}, 4), 3, 1, {B, G, R}});
  // 4 bits: two pixels a byte, high nibble first.
  cases.push_back({"4-bit palette", bmp(3, 1, 4, BI_RGB, palette, {0x31, 0x20, 0, 0}, 4), 3, 1, {W, G, B}});
  // 1 bit: eight pixels a byte, high bit first.
  cases.push_back({"1-bit palette", bmp(3, 1, 1, BI_RGB, {0, 0, 0, 0, 255, 255, 255, 0}, {0xA0, 0, 0, 0}), 3, 1,
                   {W, K, W}});
  // 16 bits, 5-5-5.
  cases.push_back({"16-bit 555", bmp(2, 1, 16, BI_RGB, {}, {0x00, 0x7C, 0x1F, 0x00}), 2, 1, {R, B}});
  // 16 bits, 5-6-5 bit fields.
  Bytes masks565;
  put32(masks565, 0xF800);
  put32(masks565, 0x07E0);
  put32(masks565, 0x001F);
  cases.push_back({"16-bit 565 bit fields", bmp(2, 1, 16, BI_BITFIELDS, masks565, {0xE0, 0x07, 0x00, 0xF8}), 2, 1,
                   {G, R}});
  // A core header (12 bytes): 16-bit width and height, three-byte palette entries.
  Bytes core{'B', 'M'};
  put32(core, 14 + 12 + 6 + 4);
  put32(core, 0);
  put32(core, 14 + 12 + 6);
  put32(core, 12);
  put16(core, 2);
  put16(core, 1);
  put16(core, 1);
  put16(core, 1);
  core.insert(core.end(), {0, 255, 0, 255, 0, 0, 0x40, 0, 0, 0});  // green, blue; pixels 0, 1
  cases.push_back({"core header", core, 2, 1, {G, B}});
  return cases;
}

TEST(UiGdiPicture, BmpLayoutsDecodeToTheirPixels) {
  for (const BmpCase& c : bmpCases()) {
    vyn::Picture p;
    ASSERT_TRUE(vyn::DecodeBmp(c.file.data(), c.file.size(), p)) << c.name;
    EXPECT_EQ(vyn::DetectPictureFormat(c.file.data(), c.file.size()), vyn::PictureFormat::Bmp);
    EXPECT_EQ(p.width, c.width) << c.name;
    EXPECT_EQ(p.height, c.height) << c.name;
    EXPECT_EQ(p.pixels, c.expected) << c.name;
  }
}

TEST(UiGdiPicture, DamagedBmpFilesAreRefused) {
  for (const BmpCase& c : bmpCases())
    for (size_t n = 0; n < c.file.size(); ++n) {
      vyn::Picture p;
      // Every truncation fails; copies keep ASan watching the exact end.
      const Bytes cut(c.file.begin(), c.file.begin() + static_cast<ptrdiff_t>(n));
      EXPECT_FALSE(vyn::DecodeBmp(cut.data(), cut.size(), p)) << c.name << " cut at " << n;
      EXPECT_TRUE(p.pixels.empty());
    }
  const Bytes palette(16, 0);
  struct Bad {
    const char* name;
    Bytes file;
  };
  const Bad bad[] = {
      {"two planes", [] {
         Bytes b = bmp(1, 1, 24, BI_RGB, {}, {0, 0, 0, 0});
         b[26] = 2;
         return b;
       }()},
      {"palette larger than the depth allows", bmp(1, 1, 1, BI_RGB, palette, {0, 0, 0, 0}, 4)},
      {"run-length compression", bmp(1, 1, 8, BI_RLE8, palette, {0, 0, 0, 0}, 4)},
      {"zero width", bmp(0, 1, 24, BI_RGB, {}, {0, 0, 0, 0})},
      {"huge size", bmp(0x7FFFFFFF, 0x7FFFFFFF, 24, BI_RGB, {}, {0, 0, 0, 0})},
      {"lowest height", bmp(1, INT32_MIN, 24, BI_RGB, {}, {0, 0, 0, 0})},
      {"12 bits", bmp(1, 1, 12, BI_RGB, {}, {0, 0, 0, 0})},
      {"bit fields without masks", bmp(1, 1, 32, BI_BITFIELDS, {}, {})},
      {"offset past the end", [] {
         Bytes b = bmp(1, 1, 24, BI_RGB, {}, {0, 0, 0, 0});
         b[10] = 0xF0;
         return b;
       }()},
  };
  for (const Bad& b : bad) {
    vyn::Picture p;
    EXPECT_FALSE(vyn::DecodeBmp(b.file.data(), b.file.size(), p)) << b.name;
  }
}

TEST(UiGdiPicture, WrittenBmpIsByteExact) {
  vyn::Picture p{2, 1, {0xFF102030, 0xFFA0B0C0}};
  const Bytes expected{'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,       // file header
                       40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,    // size, width, height, planes, bits
                       0, 0, 0, 0, 8, 0, 0, 0, 0xC4, 0x0E, 0, 0, 0xC4, 0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                       0x30, 0x20, 0x10, 0xC0, 0xB0, 0xA0, 0, 0};  // B, G, R per pixel, padded to 8
  EXPECT_EQ(vyn::EncodeBmp(p), expected);
  vyn::Picture back;
  ASSERT_TRUE(vyn::DecodeBmp(expected.data(), expected.size(), back));
  EXPECT_EQ(back.pixels, p.pixels);
}

Bytes makePng(int width, int height, const std::vector<BYTE>& rgba) {
  const Bytes out = picture_files::Png(width, height, rgba);
  EXPECT_FALSE(out.empty());
  return out;
}

TEST(UiGdiPicture, PngDecodesWithPremultipliedAlpha) {
  const Bytes png = makePng(3, 1, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0});
  EXPECT_EQ(vyn::DetectPictureFormat(png.data(), png.size()), vyn::PictureFormat::Png);
  vyn::Picture p;
  ASSERT_TRUE(vyn::DecodePicture(png.data(), png.size(), p));
  ASSERT_EQ(p.width, 3);
  ASSERT_EQ(p.height, 1);
  EXPECT_EQ(p.pixels[0], 0xFFFF0000u);
  EXPECT_EQ(p.pixels[1], 0x80008000u);  // green 255 at alpha 128: 128
  EXPECT_EQ(p.pixels[2], 0x00000000u);
  // Written and read again.
  vyn::Picture again;
  const Bytes written = vyn::EncodePng(p);
  ASSERT_TRUE(vyn::DecodePng(written.data(), written.size(), again));
  EXPECT_EQ(again.pixels, p.pixels);
  // Damaged: cut short, or a changed byte inside the image data (its checksum fails).
  for (size_t n : {size_t{0}, size_t{8}, png.size() / 2, png.size() - 13}) {
    vyn::Picture q;
    const Bytes cut(png.begin(), png.begin() + static_cast<ptrdiff_t>(n));
    EXPECT_FALSE(vyn::DecodePng(cut.data(), cut.size(), q)) << n;
  }
  Bytes flipped = png;
  flipped[png.size() - 20] ^= 0x55;
  EXPECT_FALSE(vyn::DecodePng(flipped.data(), flipped.size(), p));
}

// A GIF of a 4 x 3 screen whose first frame (2 x 2 at 1, 1) uses colour 3 as transparent,
// followed by a second frame that must not show.
Bytes makeGif(bool interlace) {
  picture_files::Gif gif(4, 3, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}});
  gif.Transparent(3).Frame(1, 1, 2, 2, interlace, {0, 1, 3, 2});
  gif.Frame(0, 0, 4, 3, false, std::vector<GifPixelType>(12, 2));
  return gif.Finish();
}

TEST(UiGdiPicture, GifFirstFrameWithTransparency) {
  for (bool interlace : {false, true}) {
    const Bytes gif = makeGif(interlace);
    EXPECT_EQ(vyn::DetectPictureFormat(gif.data(), gif.size()), vyn::PictureFormat::Gif);
    vyn::Picture p;
    ASSERT_TRUE(vyn::DecodePicture(gif.data(), gif.size(), p)) << interlace;
    ASSERT_EQ(p.width, 4);
    ASSERT_EQ(p.height, 3);
    const std::vector<uint32_t> expected{0, 0, 0, 0,  //
                                         0, R, G, 0,  //
                                         0, 0, B, 0};
    EXPECT_EQ(p.pixels, expected) << interlace;
    for (size_t n = 0; n + 1 < gif.size(); n += 3) {
      const Bytes cut(gif.begin(), gif.begin() + static_cast<ptrdiff_t>(n));
      vyn::Picture q;
      // Cuts after the first frame may still decode it; none may crash, and the frame's own
      // data must be complete.
      const bool decoded = vyn::DecodeGif(cut.data(), cut.size(), q);
      if (decoded) {
        EXPECT_EQ(q.pixels, expected) << n;
      }
      if (n < 40) {
        EXPECT_FALSE(decoded) << n;
      }
    }
  }
}

// Left half red (grey: dark), right half blue (grey: light).
Bytes makeJpeg(int width, int height, bool grey) {
  return picture_files::Jpeg(width, height, grey ? 1 : 3, 95, [&](int, unsigned char* row) {
    for (int x = 0; x < width; ++x) {
      const bool left = x < width / 2;
      if (grey) {
        row[x] = left ? 40 : 220;
        continue;
      }
      row[3 * x] = left ? 255 : 0;
      row[3 * x + 1] = 0;
      row[3 * x + 2] = left ? 0 : 255;
    }
  });
}

void expectNear(uint32_t pixel, int r, int g, int b, int tolerance, const char* what) {
  EXPECT_EQ(pixel >> 24, 0xFFu) << what;
  EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), r, tolerance) << what;
  EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), g, tolerance) << what;
  EXPECT_NEAR(static_cast<int>(pixel & 0xFF), b, tolerance) << what;
}

TEST(UiGdiPicture, JpegDecodesWithinTolerance) {
  const Bytes colour = makeJpeg(32, 16, false);
  EXPECT_EQ(vyn::DetectPictureFormat(colour.data(), colour.size()), vyn::PictureFormat::Jpeg);
  vyn::Picture p;
  ASSERT_TRUE(vyn::DecodePicture(colour.data(), colour.size(), p));
  ASSERT_EQ(p.width, 32);
  ASSERT_EQ(p.height, 16);
  expectNear(p.pixels[8 * 32 + 4], 255, 0, 0, 12, "red half");
  expectNear(p.pixels[8 * 32 + 28], 0, 0, 255, 12, "blue half");
  const Bytes grey = makeJpeg(16, 8, true);
  ASSERT_TRUE(vyn::DecodeJpeg(grey.data(), grey.size(), p));
  expectNear(p.pixels[2], 40, 40, 40, 6, "dark");
  expectNear(p.pixels[14], 220, 220, 220, 6, "light");
  for (size_t n : {size_t{0}, size_t{3}, size_t{100}, colour.size() / 2, colour.size() - 2}) {
    const Bytes cut(colour.begin(), colour.begin() + static_cast<ptrdiff_t>(n));
    vyn::Picture q;
    EXPECT_FALSE(vyn::DecodeJpeg(cut.data(), cut.size(), q)) << n;
    EXPECT_TRUE(q.pixels.empty());
  }
}

TEST(UiGdiPicture, BitmapsFromPicturesDrawAndFilesRoundTrip) {
  vyn::Picture p{2, 2, {R, G, B, W}};
  HBITMAP bitmap = vyn::CreateBitmapFromPicture(p);
  ASSERT_NE(bitmap, nullptr);
  uigdi::MemDc dc(2, 2);
  HDC src = CreateCompatibleDC(nullptr);
  SelectObject(src, bitmap);
  BitBlt(dc, 0, 0, 2, 2, src, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 255));
  DeleteDC(src);

  char folder[] = "/tmp/uigdi_pictureXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  for (vyn::PictureFormat format : {vyn::PictureFormat::Bmp, vyn::PictureFormat::Png}) {
    const std::u16string path =
        vyn::Utf8ToUtf16(std::string(folder) + (format == vyn::PictureFormat::Bmp ? "/a.bmp" : "/a.png"));
    ASSERT_TRUE(vyn::SaveBitmapFile(bitmap, path.c_str(), format));
    HBITMAP loaded = vyn::LoadPictureFile(path.c_str());
    ASSERT_NE(loaded, nullptr);
    vyn::Picture back;
    ASSERT_TRUE(vyn::PictureFromBitmap(loaded, back));
    EXPECT_EQ(back.pixels, p.pixels);
    DeleteObject(loaded);
    std::remove(vyn::Utf16ToUtf8(path).c_str());
  }
  const std::u16string missing = vyn::Utf8ToUtf16(std::string(folder) + "/missing.png");
  EXPECT_EQ(vyn::LoadPictureFile(missing.c_str()), nullptr);
  std::remove(folder);
  DeleteObject(bitmap);
}

}  // namespace
