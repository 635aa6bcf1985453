/*
 * Checks that a table finds a cell's picture through the project in its window's user object, and
 * that two requests for one name count as a single use in the shared picture cache. A bitmap built
 * in memory goes to a temporary folder, where the stub project points for whatever name is asked.
 * Destroying the table must bring the use count back to zero.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "QvTempFolder.h"
#include "XtWinLibTesting.h"
#include "vynor/Bilder/GrafikCache.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/XtWinLib/hxprpmgr.h"

namespace {

using namespace xtwinlib_test;

// A project whose graphics folder holds one picture, the file at the path.
class PictureProject : public CProjekt {
 public:
  explicit PictureProject(std::string path) : CProjekt(u"Pictures", u"\\pictures\\", FALSE), m_path(std::move(path)) {}
  // The name is ignored, so every lookup succeeds with the same file; a null pResult still gets
  // the answer TRUE.
  BOOL FindCustomFile(LPCWSTR, LPCWSTR, CString* pResult) override {
    // Each byte becomes one UTF-16 unit, which holds only for ASCII paths.
    if (pResult) *pResult = CString(std::u16string(m_path.begin(), m_path.end()).c_str());
    return TRUE;
  }

 private:
  std::string m_path;
};

// A 1 × 1 picture of 24 bits.
Bytes OnePixelBitmap() {
  Lay lay;
  // 58 bytes are 54 of headers plus one row of 4: three colour bytes and one of padding.
  lay.b('B').b('M').dw(58).dw(0).dw(54);
  lay.dw(40).dw(1).dw(1).w(1).w(24).dw(0).dw(4).dw(0).dw(0).dw(0).dw(0);
  lay.b(0x10).b(0x20).b(0x30).b(0);
  return lay;
}

TEST(HXCellImage, APictureIsAskedOncePerNameAndGivenBackWithTheTable) {
  QvTempFolder root;
  const Bytes bitmap = OnePixelBitmap();
  root.write("cell.bmp", std::string(bitmap.begin(), bitmap.end()));
  PictureProject project(root.at("cell.bmp"));
  HXTblInfo instance{};
  instance.lpUserData = &project;
  HXTable* table = HXTCreate(kHXTVersion, &instance, nullptr, u"", kHXTNewFlags, 5, 5, 0, 0, FALSE);
  ASSERT_NE(table, nullptr);
  QV_CImage* image = HXGetCellImage(table, u"cell.bmp");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(HXGetCellImage(table, u"cell.bmp"), image);
  // Requested in small letters and counted under capitals, so the lookup must not depend on case.
  EXPECT_EQ(GetGrafikCache().GetUseCount(u"CELL.BMP"), 1u);
  HXTDestroy(table);
  EXPECT_EQ(GetGrafikCache().GetUseCount(u"CELL.BMP"), 0u);
}

TEST(HXCellImage, WithoutTheWindowsUserObjectThereIsNoPicture) {
  HXTable* table = HXTCreate(kHXTVersion, nullptr, nullptr, u"", kHXTNewFlags, 5, 5, 0, 0, FALSE);
  EXPECT_EQ(HXGetCellImage(table, u"cell.bmp"), nullptr);
  EXPECT_EQ(HXGetCellImage(nullptr, u"cell.bmp"), nullptr);
  HXTDestroy(table);
}

}  // namespace
