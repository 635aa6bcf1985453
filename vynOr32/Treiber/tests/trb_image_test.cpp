// Driver images through the recording test plug-in: the image file's name and bytes, the empty
// image, the safe save that keeps the old file, the load at start and the kinds without images.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "RecDrvTesting.h"
#include "qvtools/QV_MemFile.h"
#include "vynor/Treiber/Trb.h"

namespace {

class TrbImageTest : public treiber_test::RecDrvProjectTest {
 protected:
  std::unique_ptr<CTrb> driver = Started();

  std::unique_ptr<CTrb> Started() {
    auto pDriver = std::make_unique<CTrb>(projekt.get(), u"recdrv", u"Line 1");
    pDriver->SetDriverId(42);
    EXPECT_TRUE(pDriver->StartDriver(CCmdDrv::RUN_STATE_DEFAULT));
    return pDriver;
  }

  // The image file's bytes as the device path names it; empty when there is none.
  std::string ImageFile() {
    CString name;
    driver->GetImageFileName(name);
    CFile file;
    if (!file.Open(name, CFile::modeRead)) return {};
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
  }
  bool Exists(const CString& name) { return GetFileAttributes(name) != INVALID_FILE_ATTRIBUTES; }
};

}  // namespace

TEST_F(TrbImageTest, TheFileIsNamedByTheDriverIdAndHoldsLengthAndBytes) {
  CString name, folder;
  driver->GetImageFileName(name);
  CProjektRT::GetDataPath(projekt.get(), FALSE, folder, FALSE);
  EXPECT_EQ(name, folder + u"DRV0000002A.BIN");

  for (DWORD id : {7u, 9u}) driver->AddVariable(id, nullptr);
  plugin.record().image = {0x10, 0x20, 0x30};
  ASSERT_TRUE(driver->SaveImage());
  EXPECT_EQ(ImageFile(), std::string("\x03\x00\x00\x00\x10\x20\x30", 7));
  EXPECT_EQ(plugin.record().imageCause, 0u);
  std::vector<DWORD> ids = plugin.record().imageIds;
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<DWORD>{7, 9}));
  EXPECT_FALSE(Exists(name + u"_tmp"));

  plugin.record().image.clear();
  ASSERT_TRUE(driver->SaveImage());
  EXPECT_EQ(ImageFile(), std::string(4, '\0'));  // an empty image
}

TEST_F(TrbImageTest, TheLoadHandsTheFileBackToThePlugin) {
  plugin.record().image = {1, 2, 3, 4, 5};
  ASSERT_TRUE(driver->SaveImage());
  plugin.record().image.clear();
  plugin.record().codes.clear();
  ASSERT_TRUE(driver->LoadImage());
  EXPECT_EQ(plugin.record().codes, (treiber_test::Codes{CCmdDrv::CMD_REM_IMG_SET}));
  EXPECT_EQ(plugin.record().image, (std::vector<BYTE>{1, 2, 3, 4, 5}));

  plugin.record().failing = {CCmdDrv::CMD_REM_IMG_SET};
  EXPECT_FALSE(driver->LoadImage());  // refused by the plug-in
}

TEST_F(TrbImageTest, AFailedReadKeepsTheOldImageFile) {
  plugin.record().image = {0xAA};
  ASSERT_TRUE(driver->SaveImage());
  const std::string saved = ImageFile();
  plugin.record().failing = {CCmdDrv::CMD_REM_IMG_GET};
  EXPECT_FALSE(driver->SaveImage());
  EXPECT_EQ(ImageFile(), saved);
}

TEST_F(TrbImageTest, ABrokenOrMissingFileIsNotWrittenIntoThePlugin) {
  CString name;
  driver->GetImageFileName(name);
  plugin.record().codes.clear();
  EXPECT_FALSE(driver->LoadImage());  // no file yet
  {
    CFile file(name, CFile::modeCreate | CFile::modeWrite);
    file.Write("\x09\x00\x00\x00\x01", 5);  // promises 9 bytes, holds 1
  }
  EXPECT_FALSE(driver->LoadImage());
  EXPECT_TRUE(plugin.record().codes.empty());
}

TEST_F(TrbImageTest, OnlyExternalDriversHaveImageFiles) {
  for (LPCWSTR pszFileName : {u"MATHDR32", u"SYSDRV", u"INTERN"}) {
    CTrb internal(projekt.get(), pszFileName, u"d");
    EXPECT_FALSE(internal.SaveImage());
    EXPECT_FALSE(internal.LoadImage());
  }
}
