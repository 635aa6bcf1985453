// BMP pictures: reading and writing files and archives byte by byte, damaged input, drawing,
// the display bitmap and copies.
#include <gtest/gtest.h>

#include <cstring>

#include "BilderTestUtil.h"
#include "platform/afx_file.h"
#include "vynor/Bilder/QV_Dib.h"

using namespace bilder_test;

namespace {

// Checks QV_CDib by building BMP files and archive records byte by byte, loading them and
// comparing the pixels, palette and saved bytes with hand-written ones. Most tests write a file
// into a ScratchDir, load it, inspect the stored rows and then draw on a Canvas to see the
// colours. The order inside a test matters: after Draw the picture has a display bitmap and
// GetPixels returns null, so pixel comparisons come first. Failed loads are run on a picture that
// already holds one, which must survive them.
Bytes PixelsOf(const QV_CImage& image, size_t count) {
  return Bytes(image.GetPixels(), image.GetPixels() + count);
}

// Entries are four bytes each and are read straight from the picture's memory, so the picture must
// hold at least that many. The bit-field test also uses this with 3 to read the colour masks,
// which lie where a palette would.
Bytes PaletteBytes(const QV_CImage& image, size_t entries) {
  const BYTE* p = reinterpret_cast<const BYTE*>(image.GetPalette());
  return Bytes(p, p + entries * 4);
}

// A 24-bit picture of 5 x 3 whose pixel (x, y from the top) is RGB(40x, 80y, 7).
Bytes Picture5x3() {
  // BMP rows are stored bottom first and each pixel as blue, green, red, hence y counting down and
  // 7 written first. A row is 5 * 3 = 15 bytes plus one pad byte, so the pixels take 3 * 16 = 48
  // bytes, the count used by the tests below.
  Bytes rows;
  for (int y = 2; y >= 0; --y) {
    for (int x = 0; x < 5; ++x) Le(rows).U8(7).U8(80 * y).U8(40 * x);
    Le(rows).U8(0xEE);  // the pad byte of the 15-byte row
  }
  return BmpFile(InfoHeader(5, 3, 24), rows);
}
COLORREF Colour5x3(int x, int y) { return RGB(40 * x, 80 * y, 7); }

// A 10 x 10 picture whose left half is red and right half blue.
Bytes Picture10x10() {
  // At 32 bits a row is 40 bytes and needs no padding. All rows are alike, so their order does not
  // matter; the split at x = 5 shows where a tile starts and where it is cut.
  Bytes rows;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) Le(rows).U8(x < 5 ? 0 : 255).U8(0).U8(x < 5 ? 255 : 0).U8(0);
  return BmpFile(InfoHeader(10, 10, 32), rows);
}

// The image cannot be const because the same Serialize call serves storing and loading, depending
// on the archive it is given.
Bytes Serialized(QV_CImage& image) {
  return Stored([&](CArchive& ar) { image.Serialize(ar); });
}

void Deserialize(QV_CImage& image, const Bytes& bytes) {
  Loaded(bytes, [&](CArchive& ar) { image.Serialize(ar); });
}

// One row of the table below: the bytes that go into the file and what the loaded picture must
// then report. An empty palette skips the palette comparison.
struct ReadCase {
  const char* name;
  Bytes header;  // info header and palette as the file has them
  Bytes pixels;
  DWORD width, height, bits;
  WORD paletteColors;
  Bytes palette;  // the first entries of the picture's palette
};

}  // namespace

TEST(DibRead, DepthsKeepTheirRowsPaletteAndPadBytes) {
  // Palette entries are blue, green, red and a zero byte, so this is black followed by white.
  const Bytes bw = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
  Bytes shortPalette;  // three entries where sixteen could be
  Le(shortPalette).U32(0x000000FF).U32(0x0000FF00).U32(0x00FF0000);
  // The last argument is the number of colours used. Saying 3 at 4 bits makes the pixels start
  // after 12 palette bytes, not after the 64 bytes of a full table.
  Bytes info4 = InfoHeader(3, 1, 4, 0, 0, 3);
  info4.insert(info4.end(), shortPalette.begin(), shortPalette.end());
  Bytes info1 = InfoHeader(3, 2, 1);
  info1.insert(info1.end(), bw.begin(), bw.end());
  Bytes info8 = InfoHeader(2, 2, 8, 0, 8, 2);
  info8.insert(info8.end(), bw.begin(), bw.end());
  // Pad bytes carry values other than zero so that a reader that clears or skips them is noticed.
  // In the 4-bit case three pixels fill 12 bits, 0x01 0x20 being the indices 0, 1, 2, and 0x77
  // 0x88 pad the row to four bytes. The expected colour count is the full table for the depth, 16
  // or 256, however few entries the file has.
  const ReadCase cases[] = {
      {"1 bit", info1, {0xA0, 0x11, 0x22, 0x33, 0x40, 0x44, 0x55, 0x66}, 3, 2, 1, 2, bw},
      {"4 bits, short palette", info4, {0x01, 0x20, 0x77, 0x88}, 3, 1, 4, 16,
       [&] {
         Bytes p = shortPalette;
         p.resize(16, 0);  // the entries the file did not have are black
         return p;
       }()},
      {"8 bits", info8, {1, 0, 0xAB, 0xCD, 0, 1, 0xEF, 0x12}, 2, 2, 8, 256, bw},
      {"24 bits", InfoHeader(2, 1, 24), {0xFF, 0, 0, 0, 0, 0xFF, 0xAA, 0xBB}, 2, 1, 24, 0, {}},
      {"32 bits", InfoHeader(1, 2, 32), {1, 2, 3, 4, 5, 6, 7, 8}, 1, 2, 32, 0, {}},
  };
  ScratchDir dir("dibread");
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    QV_CDib dib;
    ASSERT_TRUE(dib.Load(Wide(dir.Write("p.bmp", BmpFile(c.header, c.pixels)))));
    EXPECT_EQ(dib.GetWidth(), c.width);
    EXPECT_EQ(dib.GetHeight(), c.height);
    EXPECT_EQ(dib.GetBitsPerPixel(), c.bits);
    EXPECT_EQ(dib.GetPaletteColorCount(), c.paletteColors);
    EXPECT_TRUE(dib.AreRowsPadded());
    EXPECT_TRUE(dib.GetLastLoadResult());
    // Compares whole rows, pad bytes included, in the order the file has them.
    EXPECT_EQ(PixelsOf(dib, c.pixels.size()), c.pixels);
    ASSERT_NE(dib.GetHeader(), nullptr);
    EXPECT_EQ(dib.GetHeader()->biSize, 40u);
    if (!c.palette.empty()) {
      EXPECT_EQ(PaletteBytes(dib, c.palette.size() / 4), c.palette);
    }
  }
}

// A negative height marks a file whose first row is the top one. The loaded picture has a positive
// height and the rows swapped, so later code meets just one row order.
TEST(DibRead, TopDownFileIsTurnedBottomUp) {
  ScratchDir dir("dibtopdown");
  // Two rows of 1 x 1 at 24 bits, top row (red) first.
  const Bytes file = BmpFile(InfoHeader(1, -2, 24), {0, 0, 0xFF, 0, 0xFF, 0, 0, 0});
  QV_CDib dib;
  ASSERT_TRUE(dib.Load(Wide(dir.Write("t.bmp", file))));
  EXPECT_EQ(dib.GetHeight(), 2u);
  EXPECT_EQ(dib.GetHeader()->biHeight, 2);
  // Blue, the lower row, now comes first. Drawing then has to put red at the top again, which
  // shows that the swap and the header's sign agree.
  EXPECT_EQ(PixelsOf(dib, 8), (Bytes{0xFF, 0, 0, 0, 0, 0, 0xFF, 0}));
  Canvas canvas(1, 2);
  dib.Draw(canvas.Dc(), 0, 0, 1, 2, 0, SRCCOPY);
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(0, 1), RGB(0, 0, 255));
}

TEST(DibRead, LargerHeaderIsKeptAsFortyBytesWithMasksAndPalette) {
  ScratchDir dir("dibv4");
  // A 108-byte header at 16 bits with 5-6-5 masks inside it.
  Bytes v4 = InfoHeader(1, 1, 16, BI_BITFIELDS);
  // Only the low byte of the size field needs changing, since 108 fits in it. The four masks
  // written next end at byte 56, and the filler 0x5A up to 108 must not turn up in the saved file.
  v4[0] = 108;
  Le(v4).U32(0xF800).U32(0x07E0).U32(0x001F).U32(0);
  v4.resize(108, 0x5A);
  QV_CDib dib;
  ASSERT_TRUE(dib.Load(Wide(dir.Write("v4.bmp", BmpFile(v4, {0x00, 0xF8, 0, 0})))));
  Bytes masks;
  Le(masks).U32(0xF800).U32(0x07E0).U32(0x001F);
  // The masks were inside the large header and are now found directly after the 40 bytes kept,
  // where the drawing code and Save expect them.
  EXPECT_EQ(PaletteBytes(dib, 3), masks);

  // Written back: 40 bytes of header, the masks right after it, the pixels at 66.
  const std::string out = (dir.Path() / "out.bmp").string();
  ASSERT_TRUE(dib.Save(Wide(out)));
  Bytes expected;
  // The pixel offset is 14 + 40 + 12 = 66, and one padded row of four bytes brings the file size
  // to 70.
  Le(expected).U16(0x4D42).U32(70).U32(0).U32(66);
  Bytes header = InfoHeader(1, 1, 16, BI_BITFIELDS);
  Le(expected).Raw(header).Raw(masks).Raw({0x00, 0xF8, 0, 0});
  EXPECT_EQ(ReadAll(out), expected);
  Canvas canvas(1, 1);
  dib.Draw(canvas.Dc(), 0, 0, 1, 1, 0, SRCCOPY);
  // The pixel bytes 0x00 0xF8 read as 0xF800, which fills the red mask completely and leaves green
  // and blue at zero.
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));

  // A 124-byte header at 8 bits: the palette follows the 40 bytes.
  Bytes v5 = InfoHeader(1, 1, 8, 0, 0, 1);
  v5[0] = 124;
  v5.resize(124, 0x5A);
  // In the file the palette comes after all 124 header bytes. Reading it at byte 40 would give the
  // filler 0x5A instead of this colour.
  Le(v5).U32(0x00112233);
  QV_CDib eight;
  ASSERT_TRUE(eight.Load(Wide(dir.Write("v5.bmp", BmpFile(v5, {0, 0, 0, 0})))));
  EXPECT_EQ(PaletteBytes(eight, 1), (Bytes{0x33, 0x22, 0x11, 0}));
  ASSERT_TRUE(eight.Save(Wide(out)));
  const Bytes written = ReadAll(out);
  ASSERT_EQ(written.size(), 14u + 40 + 1024 + 4);
  // Bytes 10 to 13 of a BMP hold the pixel offset: 14 + 40 + 256 * 4 = 1078 = 0x436, low byte
  // first.
  EXPECT_EQ(Bytes(written.begin() + 10, written.begin() + 14), (Bytes{0x36, 0x04, 0, 0}));  // 1078
}

// The input states an image size of 4 and two colours. The saved file has image size 0 and still
// says two colours, yet it contains all 256 palette entries.
TEST(DibWrite, FileHeaderZeroSizeImageAndFullPalette) {
  ScratchDir dir("dibwrite");
  Bytes info = InfoHeader(2, 1, 8, 0, 4, 2);
  Le(info).U32(0x00102030).U32(0x00405060);
  QV_CDib dib;
  ASSERT_TRUE(dib.Load(Wide(dir.Write("in.bmp", BmpFile(info, {1, 0, 0x99, 0x98})))));
  const std::string out = (dir.Path() / "out.bmp").string();
  ASSERT_TRUE(dib.Save(Wide(out)));

  Bytes expected;
  Le(expected).U16(0x4D42).U32(14 + 40 + 1024 + 4).U32(0).U32(14 + 40 + 1024);
  Le(expected).U32(40).U32(2).U32(1).U16(1).U16(8).U32(0).U32(0).U32(0).U32(0).U32(2).U32(0);
  Le(expected).U32(0x00102030).U32(0x00405060);
  // The 254 entries the file did not supply are written as zeros, 1016 bytes, which is what moves
  // the pixels to offset 1078.
  expected.resize(expected.size() + 254 * 4, 0);
  Le(expected).U8(1).U8(0).U8(0x99).U8(0x98);
  EXPECT_EQ(ReadAll(out), expected);

  QV_CDib back;
  // The saved header still says two colours, so a reader placing the pixels right after two
  // entries would look at offset 62 and get zeros. The reload has to go by the stored offset.
  ASSERT_TRUE(back.Load(Wide(out)));
  EXPECT_EQ(PixelsOf(back, 4), PixelsOf(dib, 4));
}

// An archive holds row length * height * bits / 8 pixel bytes, here 8 * 1 * 24 / 8 = 24, although
// the row itself takes 16. The count is part of the format: writing or reading another number
// would shift whatever follows in the same archive.
TEST(DibArchive, StoresTheRowLengthCountAndReadsItBack) {
  ScratchDir dir("dibarchive");
  // 5 x 1 at 24 bits: 16 bytes a row in the file, row length 8, so 24 bytes in the archive.
  Bytes row;
  for (int i = 0; i < 15; ++i) row.push_back(static_cast<uint8_t>(i + 1));
  row.push_back(0);
  QV_CDib dib;
  ASSERT_TRUE(dib.Load(Wide(dir.Write("a.bmp", BmpFile(InfoHeader(5, 1, 24, 0, 16), row)))));
  Bytes expected;
  // The size field counts the 16 real bytes only, giving 70, while the record is 78 bytes long.
  // The image size of 16 from the source file is stored as 0.
  Le(expected).U16(0x4D42).U32(14 + 40 + 16).U32(0).U32(54).Raw(InfoHeader(5, 1, 24)).Raw(row);
  expected.resize(expected.size() + 8, 0);
  const Bytes stored = Serialized(dib);
  EXPECT_EQ(stored, expected);

  QV_CDib back;
  Deserialize(back, stored);
  EXPECT_EQ(back.GetWidth(), 5u);
  EXPECT_EQ(back.GetBitsPerPixel(), 24u);
  EXPECT_EQ(PixelsOf(back, 16), row);
  EXPECT_EQ(Serialized(back), expected);
}

// The opposite case to the one above: the two rows need 8 bytes but the archive supplies one. The
// buffer must still be sized for the rows and zeroed past the byte read, or drawing the upper row
// would use undefined memory.
TEST(DibArchive, OneBitCountIsSmallerThanTheRowsAndTheRestIsZero) {
  // 1 x 2 at 1 bit: row length 4, so 4 * 2 * 1 / 8 = 1 pixel byte in the archive.
  Bytes info = InfoHeader(1, 2, 1);
  Le(info).U32(0).U32(0x00FFFFFF);
  Bytes archive;
  Le(archive).U16(0x4D42).U32(14 + 48 + 8).U32(0).U32(62).Raw(info).U8(0x80);
  QV_CDib dib;
  Deserialize(dib, archive);
  ASSERT_GE(dib.GetPixelBufferSize(), 8u);
  EXPECT_EQ(PixelsOf(dib, 8), (Bytes{0x80, 0, 0, 0, 0, 0, 0, 0}));
  Canvas canvas(1, 2);
  dib.Draw(canvas.Dc(), 0, 0, 1, 2, 0, SRCCOPY);
  EXPECT_EQ(canvas.At(0, 1), RGB(255, 255, 255));  // the bottom row
  EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 0));
}

TEST(DibArchive, DamagedOrCutRecordsRaiseArchiveExceptions) {
  // An offset of 1163 is one byte more than the 14-byte file header, the largest header (124) and
  // a full palette of 1024 bytes together.
  Bytes tooLong;
  Le(tooLong).U16(0x4D42).U32(0).U32(0).U32(14 + 124 + 1024 + 1).Raw(InfoHeader(1, 1, 24));
  // 1 x 1 at 24 bits: row length 4, so 12 pixel bytes in the archive.
  Bytes good;
  Le(good).U16(0x4D42).U32(58).U32(0).U32(54).Raw(InfoHeader(1, 1, 24)).U32(0x00332211).U32(0).U32(0);
  std::vector<Bytes> bad = {tooLong, Bytes{'B', 'X', 0, 0}};
  // Adds each proper prefix of the valid record, from the empty one to 65 of its 66 bytes. Those
  // of 58 bytes and more already contain the complete row, and must fail all the same because the
  // archive count is 12.
  for (size_t n = 0; n < good.size(); ++n) bad.emplace_back(good.begin(), good.begin() + static_cast<long>(n));
  for (size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(i);
    QV_CDib dib;
    bool thrown = false;
    try {
      Deserialize(dib, bad[i]);
    } catch (CArchiveException* e) {
      thrown = true;
      // MFC exceptions are thrown as pointers, and the handler that ends them has to delete them.
      e->Delete();
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(dib.GetPixels(), nullptr);
  }
  QV_CDib dib;
  Deserialize(dib, good);
  EXPECT_EQ(PixelsOf(dib, 4), (Bytes{0x11, 0x22, 0x33, 0}));
}

TEST(DibRead, DamagedHeadersAreRefusedAndThePictureKept) {
  // The file is taken by value, so the change goes into a copy. Byte 10 is where the pixel offset
  // starts.
  auto withOffBits = [](Bytes file, uint32_t off) {
    std::memcpy(file.data() + 10, &off, 4);
    return file;
  };
  const Bytes px(8, 0x42);
  Bytes core;
  Le(core).U32(12).U16(1).U16(1).U16(1).U16(24);
  // Each case breaks a single thing where possible. The offset 40 lies inside the headers, which
  // end at 54, and 1000 lies past the 62 bytes of the file. A 2 x 4 picture at 24 bits needs 4 * 8
  // = 32 bytes but gets 8. INT32_MIN cannot be negated in 32 bits, so turning it into a row count
  // needs its own check.
  const std::pair<const char*, Bytes> cases[] = {
      {"not BM", [&] {
         Bytes f = BmpFile(InfoHeader(1, 1, 24), px);
         f[1] = 'X';
         return f;
       }()},
      {"core header", BmpFile(core, px)},
      {"pixels before the header's end", withOffBits(BmpFile(InfoHeader(1, 1, 24), px), 40)},
      {"pixels after the end", withOffBits(BmpFile(InfoHeader(1, 1, 24), px), 1000)},
      {"2 bits", BmpFile(InfoHeader(1, 1, 2), px)},
      {"bit fields at 24 bits", BmpFile(InfoHeader(1, 1, 24, BI_BITFIELDS), Bytes(20, 0))},
      {"RLE", BmpFile(InfoHeader(1, 1, 8, BI_RLE8), px)},
      {"bit fields without masks", BmpFile(InfoHeader(1, 1, 16, BI_BITFIELDS), Bytes(4, 0))},
      {"width 0", BmpFile(InfoHeader(0, 1, 24), px)},
      {"negative width", BmpFile(InfoHeader(-1, 1, 24), px)},
      {"height 0", BmpFile(InfoHeader(1, 0, 24), px)},
      {"beyond the layer's limit", BmpFile(InfoHeader(70000, 1, 8), px)},
      {"more rows than bytes", BmpFile(InfoHeader(2, 4, 24), px)},
      {"INT_MIN height", BmpFile(InfoHeader(1, INT32_MIN, 24), px)},
  };
  ScratchDir dir("dibbad");
  QV_CDib dib;
  ASSERT_TRUE(dib.Load(Wide(dir.Write("good.bmp", Picture5x3()))));
  // Taken before the loop, because a refused load must leave both the size and all 48 bytes alone.
  const Bytes before = PixelsOf(dib, 48);
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(dib.Load(Wide(dir.Write("bad.bmp", file))));
    EXPECT_FALSE(dib.GetLastLoadResult());
    EXPECT_EQ(dib.GetWidth(), 5u);
    EXPECT_EQ(PixelsOf(dib, 48), before);
  }
  EXPECT_FALSE(dib.Load(Wide((dir.Path() / "missing.bmp").string())));
  // Drawn after the comparisons, since drawing takes the pixels out of reach of GetPixels.
  Canvas canvas(5, 3);
  dib.Draw(canvas.Dc(), 0, 0, 5, 3, 0, SRCCOPY);
  EXPECT_EQ(canvas.At(4, 2), Colour5x3(4, 2));
}

TEST(DibRead, EveryCutOfAValidFileFailsAndKeepsThePicture) {
  Bytes info = InfoHeader(3, 2, 8, 0, 0, 2);
  Le(info).U32(0x00FF0000).U32(0x0000FF00);
  // Sizes are 102 and 70 bytes. The second file has a palette, so its cuts also fall inside the
  // colour entries.
  const Bytes files[] = {Picture5x3(), BmpFile(info, {0, 1, 0, 9, 1, 0, 1, 9})};
  ScratchDir dir("dibcut");
  for (const Bytes& file : files) {
    QV_CDib dib;
    ASSERT_TRUE(dib.Load(Wide(dir.Write("whole.bmp", file))));
    const Bytes before = PixelsOf(dib, dib.GetPixelBufferSize());
    for (size_t n = 0; n < file.size(); ++n) {
      SCOPED_TRACE(n);
      // ASSERT rather than EXPECT: a load that wrongly succeeds replaces the picture, and the
      // remaining lengths would then be compared with the wrong one.
      ASSERT_FALSE(dib.Load(Wide(dir.Write("cut.bmp", Bytes(file.begin(), file.begin() + static_cast<long>(n))))));
      ASSERT_EQ(PixelsOf(dib, dib.GetPixelBufferSize()), before);
    }
  }
}

TEST(DibDraw, OwnSizeStretchedAndTiled) {
  ScratchDir dir("dibdraw");
  QV_CDib dib;
  ASSERT_TRUE(dib.Load(Wide(dir.Write("p.bmp", Picture5x3()))));
  // The row length is in pixels, not bytes: width 5 gives 8, while the stored row takes 16 bytes.
  // The archive count is based on this number.
  EXPECT_EQ(dib.GetRowLength(), 8u);
  Canvas own(7, 5);
  // The right and bottom edges are exclusive, so 1..6 by 1..4 is exactly 5 x 3 and leaves a
  // one-pixel border in the canvas's starting colour RGB(1, 2, 3).
  dib.Draw(own.Dc(), CRect(1, 1, 6, 4), 0, SRCCOPY);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(own.At(x + 1, y + 1), Colour5x3(x, y)) << x << "," << y;
  EXPECT_EQ(own.At(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(own.At(6, 4), RGB(1, 2, 3));

  Canvas stretched(10, 6);
  dib.Draw(stretched.Dc(), 0, 0, 10, 6, 0, SRCCOPY);
  // At twice the size each source pixel covers a 2 x 2 block, so (9, 5) shows source pixel (4, 2).
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(stretched.At(x, y), Colour5x3(x / 2, y / 2)) << x << "," << y;

  QV_CDib tile;
  ASSERT_TRUE(tile.Load(Wide(dir.Write("t.bmp", Picture10x10()))));
  Canvas tiled(30, 20);
  tile.DrawTiled(tiled.Dc(), CRect(0, 0, 25, 15), 0, SRCCOPY);
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), none = RGB(1, 2, 3);
  // The rectangle ends at 25 x 15, so the third column of tiles is cut after its red half: (24,
  // 14) is red and (25, 0) untouched. The second row is cut at y = 15 in the same way.
  const struct {
    int x, y;
    COLORREF c;
  } probes[] = {{0, 0, red},   {9, 9, blue},   {10, 0, red},  {19, 14, blue}, {20, 0, red},
                {24, 14, red}, {25, 0, none},  {0, 15, none}, {24, 15, none}, {29, 19, none}};
  for (const auto& p : probes) EXPECT_EQ(tiled.At(p.x, p.y), p.c) << p.x << "," << p.y;
}

TEST(DibDraw, AfterTheFirstDrawingThePixelsLiveInTheDisplayBitmap) {
  ScratchDir dir("dibdrawn");
  const std::string path = dir.Write("p.bmp", Picture5x3());
  QV_CDib dib;
  ASSERT_TRUE(dib.Load(Wide(path)));
  Canvas canvas(5, 3);
  dib.Draw(canvas.Dc(), 0, 0, 5, 3, 0, SRCCOPY);
  EXPECT_TRUE(dib.HasDisplayBitmap());
  EXPECT_EQ(dib.GetPixels(), nullptr);
  EXPECT_EQ(dib.GetHeader(), nullptr);
  EXPECT_EQ(dib.GetWidth(), 5u);

  // Saving onto the source path would destroy the file if Save opened it for writing before
  // finding that there are no pixels.
  EXPECT_FALSE(dib.Save(Wide(path)));
  EXPECT_EQ(ReadAll(path), Picture5x3());  // the file is left as it was
  EXPECT_FALSE(dib.FlipVertical());
  EXPECT_FALSE(dib.MirrorHorizontal());
  EXPECT_FALSE(dib.Rotate90(TRUE));
  EXPECT_FALSE(dib.Crop(0, 0, 2, 2));
  EXPECT_FALSE(dib.AdjustContrast(1));
  QV_CDib copy;
  // Copying and editing need the pixels in memory, so each reports failure and the picture keeps
  // its 5 x 3 size.
  EXPECT_FALSE(copy.Assign(dib));
  EXPECT_EQ(dib.GetWidth(), 5u);
  EXPECT_EQ(dib.GetHeight(), 3u);

  // A failed load of a drawn picture leaves it drawable.
  EXPECT_FALSE(dib.Load(Wide((dir.Path() / "missing.bmp").string())));
  Canvas again(5, 3);
  dib.Draw(again.Dc(), 0, 0, 5, 3, 0, SRCCOPY);
  EXPECT_EQ(again.At(2, 1), Colour5x3(2, 1));

  // Free: nothing to draw until the next load.
  dib.Free();
  EXPECT_FALSE(dib.HasDisplayBitmap());
  Canvas empty(5, 3);
  dib.Draw(empty.Dc(), 0, 0, 5, 3, 0, SRCCOPY);
  EXPECT_EQ(empty.At(2, 1), RGB(1, 2, 3));
  // The same canvas is used again, so the colour change comes from the reload alone.
  ASSERT_TRUE(dib.Load(Wide(path)));
  dib.Draw(empty.Dc(), 0, 0, 5, 3, 0, SRCCOPY);
  EXPECT_EQ(empty.At(2, 1), Colour5x3(2, 1));
}

TEST(DibDisplay, ColourCountsOfTheDisplay) {
  // The colour count is 2 to the power bits * planes: one bit on four planes gives 16, though the
  // bits per pixel stay 1. At 16 and 32 bits both answers are 0, meaning a display without a
  // palette.
  const struct {
    int bits, planes;
    WORD colours;
    DWORD displayBits;
  } cases[] = {{1, 1, 2, 1}, {1, 4, 16, 1}, {2, 1, 4, 2}, {4, 1, 16, 4}, {8, 1, 256, 8}, {16, 1, 0, 0}, {32, 1, 0, 0}};
  QV_CDib dib;
  EXPECT_EQ(dib.GetDisplayColorCount(), 0);  // the screen answers 32 bits per pixel
  for (const auto& c : cases) {
    dib.InitDisplay(c.bits, c.planes);
    EXPECT_EQ(dib.GetDisplayColorCount(), c.colours) << c.bits;
    EXPECT_EQ(dib.GetDisplayBitsPixel(), c.displayBits) << c.bits;
  }
  // A palette display whose depth differs from the picture's.
  ScratchDir dir("dibdisplay");
  dib.InitDisplay(8, 1);
  ASSERT_TRUE(dib.Load(Wide(dir.Write("p.bmp", Picture5x3()))));
  EXPECT_TRUE(dib.DepthDiffers());
}

TEST(DibBitmaps, CreateFromBitmapAndLoadAsDeviceBitmapGiveThePictureAsDrawn) {
  Canvas source(3, 2);
  ::SetPixel(source.Hdc(), 0, 0, RGB(10, 20, 30));
  ::SetPixel(source.Hdc(), 2, 1, RGB(200, 100, 50));
  // The bitmap belongs to the canvas and is still selected into its DC, so the test does not
  // delete it.
  CBitmap* bitmap = source.Dc()->GetCurrentBitmap();
  QV_CDib dib;
  ASSERT_TRUE(dib.CreateFromBitmap(bitmap));
  EXPECT_EQ(dib.GetBitsPerPixel(), 24u);
  EXPECT_TRUE(dib.AreRowsPadded());
  // Bottom row first: (2, 1) is the third pixel of the first stored row.
  EXPECT_EQ(PixelsOf(dib, 12), (Bytes{3, 2, 1, 3, 2, 1, 50, 100, 200, 0, 0, 0}));
  EXPECT_EQ(Bytes(dib.GetPixels() + 12, dib.GetPixels() + 15), (Bytes{30, 20, 10}));

  // CreateBitmap takes rows of whole 16-bit words, hence the second byte. 0xA0 is 101 in its top
  // three bits: white, black, white.
  const BYTE mono[2] = {0xA0, 0};  // set bits are white
  CBitmap monochrome;
  ASSERT_TRUE(monochrome.CreateBitmap(3, 1, 1, 1, mono));
  QV_CDib one;
  ASSERT_TRUE(one.CreateFromBitmap(&monochrome));
  EXPECT_EQ(one.GetBitsPerPixel(), 1u);
  EXPECT_EQ(one.GetPixels()[0], 0xA0);
  EXPECT_EQ(PaletteBytes(one, 2), (Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}));

  ScratchDir dir("dibdevice");
  // The returned bitmap is the caller's to delete, which the unique_ptr does.
  std::unique_ptr<CBitmap> device(dib.LoadAsDeviceBitmap(Wide(dir.Write("p.bmp", Picture5x3()))));
  ASSERT_NE(device, nullptr);
  Canvas canvas(5, 3);
  CDC memory;
  memory.CreateCompatibleDC(canvas.Dc());
  CBitmap* old = memory.SelectObject(device.get());
  EXPECT_EQ(memory.GetPixel(0, 0), Colour5x3(0, 0));
  EXPECT_EQ(memory.GetPixel(4, 2), Colour5x3(4, 2));
  // GDI does not delete a bitmap that is selected into a DC, so the old one goes back before the
  // unique_ptr runs.
  memory.SelectObject(old);
  EXPECT_NE(dib.GetPixels(), nullptr);  // the picture keeps its pixels
}

TEST(DibCopies, AssignCopiesAndTakeOverMoves) {
  ScratchDir dir("dibcopy");
  QV_CDib dib;
  ASSERT_TRUE(dib.Load(Wide(dir.Write("p.bmp", Picture5x3()))));
  QV_CDib copy;
  ASSERT_TRUE(copy.Assign(dib));
  EXPECT_NE(copy.GetPixels(), dib.GetPixels());
  EXPECT_EQ(PixelsOf(copy, 48), PixelsOf(dib, 48));
  // The palette pointer leads into the header block. Copying the source's pointer would leave it
  // dangling once the source is freed, so it must be 40 bytes into the copy's own block.
  EXPECT_EQ(reinterpret_cast<BYTE*>(copy.GetPalette()), reinterpret_cast<BYTE*>(copy.GetHeader()) + 40);

  QV_CDib moved;
  const BYTE* pixels = dib.GetPixels();
  ASSERT_TRUE(moved.TakeOver(&dib));
  // The same address shows that the buffer changed owner without a copy; the source must then drop
  // its pointers, or both pictures would free it.
  EXPECT_EQ(moved.GetPixels(), pixels);
  EXPECT_EQ(moved.GetWidth(), 5u);
  EXPECT_EQ(dib.GetPixels(), nullptr);
  EXPECT_EQ(dib.GetHeader(), nullptr);
  EXPECT_EQ(dib.GetPalette(), nullptr);
}

TEST(DibIoBuffer, BuffersReadsAndWritesOverTheCurrentFile) {
  CMemFile file;
  Bytes data(23);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
  file.Write(data.data(), static_cast<UINT>(data.size()));
  // Writing left the position at the end; reading has to start at byte 0.
  file.SeekToBegin();
  QV_CDib dib;
  EXPECT_FALSE(dib.SetIoBuffer(5, 1));  // no current file yet
  dib.Write(&file);                      // makes it the current file (nothing to write)
  file.SeekToBegin();
  ASSERT_TRUE(dib.SetIoBuffer(5, 1));
  Bytes got(30);
  EXPECT_EQ(dib.ReadBuffered(got.data(), 3), 3u);
  // Asks for 27 bytes when 20 remain. The data spans four full buffers of 5 and a last one of 3,
  // so this covers refilling, a partly filled buffer and a short count at the end of the file.
  EXPECT_EQ(dib.ReadBuffered(got.data() + 3, 27), 20u);
  got.resize(23);
  EXPECT_EQ(got, data);

  CMemFile out;
  dib.Write(&out);
  ASSERT_TRUE(dib.SetIoBuffer(4, 0));
  EXPECT_EQ(dib.WriteBuffered(data.data(), 10), 10u);
  // Ten bytes through a buffer of 4 leave two waiting in memory. They reach the file only through
  // FlushIoBuffer, and with the buffer freed later writes go straight through.
  EXPECT_EQ(out.GetLength(), 8u);  // two full buffers
  dib.FlushIoBuffer();
  EXPECT_EQ(out.GetLength(), 10u);
  dib.FreeIoBuffer();
  EXPECT_EQ(dib.WriteBuffered(data.data(), 2), 2u);
  EXPECT_EQ(out.GetLength(), 12u);
}

TEST(DibFiles, LoadReusesOnlyTheFileObjectThePictureMade) {
  ScratchDir dir("dibfiles");
  const std::string path = dir.Write("p.bmp", Picture5x3());
  QV_CDib dib;
  {
    // The inner scope destroys the caller's file while the picture still has it recorded as the
    // current one. Using that pointer in the next Load would touch a dead object.
    CFile caller(Wide(path), CFile::modeRead);
    ASSERT_TRUE(dib.Read(&caller));
    EXPECT_EQ(dib.GetCurrentFile(), &caller);
  }
  // The caller's file object is gone: the next load opens one of the picture's own.
  ASSERT_TRUE(dib.Load(Wide(path)));
  EXPECT_NE(dib.GetCurrentFile(), nullptr);
  ASSERT_TRUE(dib.Save(Wide((dir.Path() / "copy.bmp").string())));
  EXPECT_EQ(ReadAll((dir.Path() / "copy.bmp").string()).size(), 14u + 40 + 48);
}

TEST(DibDraw, AnEmptyPictureDrawsAndTilesNothing) {
  QV_CDib empty;
  Canvas canvas(4, 4);
  // Having nothing to draw counts as success, and an empty picture must not divide by its zero
  // size while tiling.
  EXPECT_TRUE(empty.DrawTiled(canvas.Dc(), CRect(0, 0, 4, 4), 0, SRCCOPY));
  EXPECT_TRUE(empty.Draw(canvas.Dc(), 0, 0, 4, 4, 0, SRCCOPY));
  EXPECT_EQ(canvas.At(2, 2), RGB(1, 2, 3));
  EXPECT_EQ(empty.GetBitmap(), nullptr);
}
