// GIF and PNG pictures through the platform decoder, the GIF class of old archives, and the
// class records of the picture family.
#include <gtest/gtest.h>

#include <cstring>

#include "../../../platform/tests/picture_files.h"
#include "BilderTestUtil.h"
#include "platform/afx_file.h"
#include "vynor/Bilder/QV_Dib.h"
#include "vynor/Bilder/QV_ImageGif.h"
#include "vynor/Bilder/QV_ImageJpg.h"

using namespace bilder_test;

namespace {

// Checks the picture classes whose files the platform decodes, using small PNG and GIF files built
// in memory. The tests load them through QV_CImagePng or QV_CImageGif and judge the result by
// drawing over a known background, because these pictures offer no pixels, header or bitmap to
// inspect. QV_CGif is the contrast: it refuses to load, read or write but can hold a picture
// assigned from a QV_CDib. The last test checks the runtime class records, which archives use to
// create objects by name.
const COLORREF kBack = RGB(10, 20, 30);

// A PNG of 3 x 1: opaque red, green at alpha 128, fully transparent blue.
Bytes MakePng() { return picture_files::Png(3, 1, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0}); }

// A GIF of width x height in colour 1 (yellow), the top-left pixel in the transparent colour 0.
Bytes MakeGif(int width, int height) {
  // Index 1 is yellow. Only pixel 0 uses the transparent index, so a single corner shows whether
  // transparency worked and where each copy of the picture begins.
  std::vector<GifPixelType> pixels(static_cast<size_t>(width) * height, 1);
  pixels[0] = 0;
  picture_files::Gif gif(width, height, {{0, 0, 0}, {255, 255, 0}});
  gif.Transparent(0).Frame(0, 0, width, height, false, pixels);
  return gif.Finish();
}

}  // namespace

TEST(PngPicture, DrawsWithItsAlpha) {
  ScratchDir dir("png");
  QV_CImagePng png(Wide(dir.Write("a.png", MakePng())));
  ASSERT_TRUE(png.GetLastLoadResult());
  EXPECT_TRUE(png.IsPlatformDecoded());
  EXPECT_FALSE(png.QueryReserved());
  EXPECT_EQ(png.GetWidth(), 3u);
  EXPECT_EQ(png.GetHeight(), 1u);
  EXPECT_EQ(png.GetPixels(), nullptr);
  EXPECT_EQ(png.GetHeader(), nullptr);
  EXPECT_EQ(png.GetBitmap(), nullptr);
  Canvas canvas(3, 1, kBack);
  png.Draw(canvas.Dc(), CRect(0, 0, 3, 1), 0, SRCCOPY);
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
  // Alpha 128 is about one half, so green mixes 255 with the background's 20 to about 137, and red
  // falls from 10 to about 5. The tolerance of 2 allows for different rounding in the blend.
  EXPECT_NEAR(GetGValue(canvas.At(1, 0)), (255 + 20) / 2, 2);
  EXPECT_NEAR(GetRValue(canvas.At(1, 0)), 10 / 2, 2);
  EXPECT_EQ(canvas.At(2, 0), kBack);
}

TEST(GifPicture, TransparentIndexKeepsWhatLiesUnder) {
  ScratchDir dir("gif");
  QV_CImageGif gif;
  ASSERT_TRUE(gif.Load(Wide(dir.Write("a.gif", MakeGif(4, 2)))));
  EXPECT_EQ(gif.GetWidth(), 4u);
  EXPECT_EQ(gif.GetBitmap(), nullptr);
  EXPECT_FALSE(gif.UsesLockedDrawing());
  // Both calls must accept null here; the drawing below shows that the picture is still usable
  // afterwards.
  gif.AttachElement(nullptr);
  gif.DetachElement(nullptr);
  Canvas canvas(8, 4, kBack);
  // DrawLocked has to work like a plain draw even though UsesLockedDrawing is false.
  gif.DrawLocked(canvas.Dc(), 0, 0, 4, 2, 0, SRCCOPY, 7);
  EXPECT_EQ(canvas.At(0, 0), kBack);
  EXPECT_EQ(canvas.At(1, 0), RGB(255, 255, 0));
  EXPECT_EQ(canvas.At(3, 1), RGB(255, 255, 0));
  // Stretched to twice the size.
  Canvas stretched(8, 4, kBack);
  gif.Draw(stretched.Dc(), 0, 0, 8, 4, 0, SRCCOPY);
  EXPECT_EQ(stretched.At(7, 3), RGB(255, 255, 0));
  // At twice the size the transparent corner covers (0, 0) to (1, 1), so (1, 1) keeps the
  // background and (2, 1) is the first yellow pixel beside it.
  EXPECT_EQ(stretched.At(1, 1), kBack);
  EXPECT_EQ(stretched.At(2, 1), RGB(255, 255, 0));
}

TEST(GifPicture, TilesAreDrawnWholeAndFreeEmptiesThePicture) {
  ScratchDir dir("giftile");
  const std::string path = dir.Write("t.gif", MakeGif(10, 10));
  QV_CImageGif gif(Wide(path));
  Canvas canvas(40, 30, kBack);
  // Unlike QV_CDib, which cuts tiles at the rectangle, this draws every tile that starts inside
  // it. A 25 x 15 area therefore fills 30 x 20.
  gif.DrawTiled(canvas.Dc(), CRect(0, 0, 25, 15), 0, SRCCOPY);
  // Six whole tiles: columns at 0, 10, 20 and rows at 0, 10, passing the rectangle.
  for (int tx : {0, 10, 20})
    for (int ty : {0, 10}) {
      EXPECT_EQ(canvas.At(tx, ty), kBack) << tx << "," << ty;  // each tile's transparent corner
      EXPECT_EQ(canvas.At(tx + 9, ty + 9), RGB(255, 255, 0)) << tx << "," << ty;
    }
  // The first pixels past the whole tiles, to the right and below, must be untouched.
  EXPECT_EQ(canvas.At(30, 5), kBack);
  EXPECT_EQ(canvas.At(5, 20), kBack);

  gif.Free();
  EXPECT_FALSE(gif.HasRenderObject());
  // Free also resets the load result, so an emptied picture does not go on reporting its earlier
  // success.
  EXPECT_FALSE(gif.GetLastLoadResult());
  Canvas empty(10, 10, kBack);
  gif.Draw(empty.Dc(), 0, 0, 10, 10, 0, SRCCOPY);
  EXPECT_EQ(empty.At(5, 5), kBack);
  ASSERT_TRUE(gif.Load(Wide(path)));
  gif.Draw(empty.Dc(), 0, 0, 10, 10, 0, SRCCOPY);
  EXPECT_EQ(empty.At(5, 5), RGB(255, 255, 0));
}

TEST(PlatformPictures, ReadAndWriteThroughFileObjects) {
  ScratchDir dir("gifio");
  QV_CImageGif gif(Wide(dir.Write("a.gif", MakeGif(4, 2))));
  CMemFile file;
  // Success here does not mean that data moved: the file stays empty and the picture keeps its
  // size and render object.
  EXPECT_TRUE(gif.Read(&file));
  EXPECT_TRUE(gif.Write(&file));
  EXPECT_EQ(file.GetLength(), 0u);
  EXPECT_EQ(gif.GetWidth(), 4u);
  EXPECT_TRUE(gif.HasRenderObject());

  // The archive class reads and writes nothing and fails.
  QV_CGif old;
  EXPECT_FALSE(old.Read(&file));
  EXPECT_FALSE(old.Write(&file));
  EXPECT_FALSE(old.Load(Wide(dir.Write("b.gif", MakeGif(4, 2)))));
  QV_CDib dib;
  ASSERT_TRUE(dib.Load(Wide(dir.Write("p.bmp", BmpFile(InfoHeader(1, 1, 24), {1, 2, 3, 0})))));
  // Since QV_CGif loads nothing itself, a one-pixel BMP is assigned to give it contents that the
  // failed load must leave alone.
  ASSERT_TRUE(old.Assign(dib));
  EXPECT_FALSE(old.Load(Wide(dir.Write("c.gif", MakeGif(4, 2)))));
  EXPECT_EQ(old.GetWidth(), 1u);
  EXPECT_EQ(old.GetPixels()[0], 1);
  EXPECT_FALSE(old.Save(Wide((dir.Path() / "d.gif").string())));
  // A refused Save must not leave an empty file behind either.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "d.gif"));
}

TEST(PlatformPictures, EveryCutAndDamagedHeaderFailsAndKeepsThePicture) {
  ScratchDir dir("gifcut");
  const Bytes png = MakePng(), gif = MakeGif(4, 2);
  // Works on a copy, so the good bytes stay usable for the other cases.
  auto changed = [](Bytes b, size_t at, uint8_t v) {
    b[at] = v;
    return b;
  };
  // Damaged: signature, PNG image header (checksum), GIF screen width 0.
  const std::vector<std::pair<Bytes, Bytes>> files = {
      {png, changed(png, 1, 'X')}, {png, changed(png, 17, 0xFF)}, {gif, changed(gif, 0, 'J')},
      {gif, changed(changed(gif, 6, 0), 7, 0)}};
  for (const auto& [good, bad] : files) {
    // The PNG class is given GIF data too, and the GIF class below PNG data: the decoder goes by
    // the contents, not by the class or the file name.
    QV_CImagePng picture;
    ASSERT_TRUE(picture.Load(Wide(dir.Write("good", good))));
    EXPECT_FALSE(picture.Load(Wide(dir.Write("bad", bad))));
    EXPECT_TRUE(picture.HasRenderObject());
  }
  for (const Bytes* file : {&png, &gif}) {
    QV_CImageGif picture;
    ASSERT_TRUE(picture.Load(Wide(dir.Write("whole", *file))));
    const DWORD width = picture.GetWidth();
    for (size_t n = 0; n < file->size(); ++n) {
      SCOPED_TRACE(n);
      // A cut either fails and leaves the picture as it was, or lacks only closing bytes and
      // loads. Any other outcome is an error.
      if (!picture.Load(Wide(dir.Write("cut", Bytes(file->begin(), file->begin() + static_cast<long>(n)))))) {
        ASSERT_TRUE(picture.HasRenderObject());
        ASSERT_EQ(picture.GetWidth(), width);
        continue;
      }
      // Only what follows the pixel data may be missing (the PNG's 12-byte end chunk, the
      // GIF's end of frame data and trailer): the picture is then complete all the same.
      ASSERT_GE(n, file->size() - (file == &png ? 12 : 2));
      Canvas canvas(4, 2, kBack);
      picture.Draw(canvas.Dc(), 0, 0, static_cast<int>(width), static_cast<int>(picture.GetHeight()), 0, SRCCOPY);
      // The top-left pixel tells the two apart: opaque red in the PNG, transparent in the GIF, so
      // there the background shows.
      EXPECT_EQ(canvas.At(0, 0), file == &png ? RGB(255, 0, 0) : kBack);
    }
  }
}

TEST(PictureClasses, RecordsNamesSchemasAndBases) {
  // The expected bases are those in the records, not the C++ ones: QV_CDib can be passed as a
  // QV_CImage, yet its record leads straight to CObject. Code that walks the records therefore
  // does not meet QV_CImage on the way. Names and schemas identify classes in stored archives, so
  // changing one affects reading old data.
  const struct {
    CRuntimeClass* record;
    const char* name;
    UINT schema;
    CRuntimeClass* base;
  } cases[] = {
      {RUNTIME_CLASS(QV_CImage), "QV_CImage", 0xFFFF, RUNTIME_CLASS(CObject)},
      {RUNTIME_CLASS(QV_CDib), "QV_CDib", 1, RUNTIME_CLASS(CObject)},
      {RUNTIME_CLASS(QV_CImageJpg), "QV_CImageJpg", 1, RUNTIME_CLASS(CObject)},
      {RUNTIME_CLASS(QV_CImageGif), "QV_CImageGif", 1, RUNTIME_CLASS(CObject)},
      {RUNTIME_CLASS(QV_CImagePng), "QV_CImagePng", 0, RUNTIME_CLASS(QV_CImage)},
      {RUNTIME_CLASS(QV_CGif), "QV_CGif", 1, RUNTIME_CLASS(CObject)},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(c.record->m_lpszClassName, c.name);
    EXPECT_EQ(c.record->m_wSchema, c.schema) << c.name;
    EXPECT_EQ(c.record->m_pBaseClass, c.base) << c.name;
    // Schema 0xFFFF goes with a class that cannot be created by name, so only QV_CImage may lack a
    // create function.
    EXPECT_EQ(c.record->m_pfnCreateObject == nullptr, c.schema == 0xFFFF) << c.name;
  }
  // An archive that names the GIF class creates it.
  std::unique_ptr<CObject> created(RUNTIME_CLASS(QV_CGif)->CreateObject());
  // The cast checks the real C++ type of the object, which the record alone would not prove.
  EXPECT_NE(dynamic_cast<QV_CGif*>(created.get()), nullptr);
}
