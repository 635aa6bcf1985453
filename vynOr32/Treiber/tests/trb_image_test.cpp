// Driver images through the recording test plug-in: the image file's name and bytes, the empty
// image, the safe save that keeps the old file, the load at start, the kinds without images and
// the remanent-data function saving every connected driver's image.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "ErrorLogCapture.h"
#include "RecDrvTesting.h"
#include "qvtools/QV_MemFile.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/vynFunctions/FktSaveRemData.h"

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

TEST_F(TrbImageTest, TheRemanentFunctionLogsEveryDriverWhoseImageFailsAndGoesOn) {
  // The manager owns its drivers: the fixture's driver and a second one on the same plug-in.
  CVarVerw verw(projekt.get());
  projekt->SetVarVerw(&verw);
  struct Detach {
    CProjekt* pProjekt;
    ~Detach() { pProjekt->SetVarVerw(nullptr); }
  } detach{projekt.get()};
  CTrb* pFirst = driver.release();
  auto pSecond = std::make_unique<CTrb>(projekt.get(), u"recdrv", u"Line 2");
  pSecond->SetDriverId(43);
  ASSERT_TRUE(pSecond->StartDriver(CCmdDrv::RUN_STATE_DEFAULT));
  verw.AddTrb(pFirst);
  verw.AddTrb(pSecond.release());
  ASSERT_TRUE(pFirst->IsConnected());

  CFktSaveRemData function(projekt.get());
  for (int n = 0; n < CFktSaveRemData::PARTS; ++n)
    function.Set(static_cast<CFktSaveRemData::Part>(n), n == CFktSaveRemData::DRIVERS);
  EXPECT_TRUE(function.Execute(nullptr, nullptr));

  plugin.record().failing = {CCmdDrv::CMD_REM_IMG_GET};  // both drivers share the plug-in's record
  qvtest::ErrorLogCapture log;
  EXPECT_FALSE(function.Execute(nullptr, nullptr));
  const std::vector<std::string> texts = log.Field(49);
  ASSERT_EQ(texts.size(), 2u);
  for (std::size_t n = 0; n < texts.size(); ++n) {
    const std::string name = n == 0 ? "Line 1" : "Line 2";
    EXPECT_NE(texts[n].find("Remanent data saving ERROR : Process driver: " + name), std::string::npos) << texts[n];
  }
}
