#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "kfiles_temp.h"
#include "platform/kernel_paths.h"
#include "platform/text.h"

namespace {

class KPathMapping : public ::testing::Test {
 protected:
  KPathMapping() : m_device(m_temp.root()) {
    m_temp.write("Proj/Bilder/a.BMP", "x");
    m_temp.mkdir("Proj/data");
    m_temp.write("Proj/\xC3\x84rger.txt", "x");
    m_temp.write("Proj/DUP", "x");
    m_temp.write("Proj/dup", "x");
  }
  KFilesTemp m_temp;
  KFilesDeviceRoot m_device;
};

TEST_F(KPathMapping, MapsDeviceAndLinuxPathsOnATableOfCases) {
  const std::string t = m_temp.root();
  const std::u16string wt = m_temp.wide();
  struct Case {
    std::u16string path;
    std::string expected;
  };
  const Case cases[] = {
      {u"\\", t},
      {u"\\Proj\\Bilder\\a.BMP", t + "/Proj/Bilder/a.BMP"},
      {u"\\proj\\BILDER\\A.bmp", t + "/Proj/Bilder/a.BMP"},
      {u"\\proj/bilder/A.Bmp", t + "/Proj/Bilder/a.BMP"},
      {u"\\\\Proj\\\\data\\\\", t + "/Proj/data"},
      {u"\\Proj\\..\\proj\\.\\DATA", t + "/Proj/data"},
      {u"\\PROJ\\New Folder\\File.TXT", t + "/Proj/New Folder/File.TXT"},
      {u"\\proj\\data\\Neu.txt", t + "/Proj/data/Neu.txt"},
      {u"\\proj\\\u00E4RGER.TXT", t + "/Proj/\xC3\x84rger.txt"},
      {u"\\proj\\Dup", t + "/Proj/DUP"},  // several matches: the first in byte order
      {u"\\proj\\dup", t + "/Proj/dup"},  // the exact name wins
      {wt + u"\\proj\\Bilder", t + "/Proj/Bilder"},
      {wt + u"/Proj/../proj//data/../Bilder/./A.BMP", t + "/Proj/Bilder/a.BMP"},
      {u"/../../tmp/..", "/"},
      {u"\\..", ""},
      {u"\\Proj\\..\\..\\Proj", ""},
      {u"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(vyn::MapPath(c.path), c.expected) << vyn::Utf16ToUtf8(c.path);
}

TEST_F(KPathMapping, RelativePathsStartAtTheCurrentDirectory) {
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(m_temp.at("Proj/data").c_str()), 0);
  const std::string t = m_temp.root();
  EXPECT_EQ(vyn::MapPath(u"x.txt"), t + "/Proj/data/x.txt");
  EXPECT_EQ(vyn::MapPath(u"..\\bilder\\A.BMP"), t + "/Proj/Bilder/a.BMP");
  EXPECT_EQ(vyn::MapPath(u".\\..\\..\\PROJ"), t + "/Proj");
  EXPECT_EQ(vyn::MapPath(u"."), t + "/Proj/data");
  ASSERT_EQ(chdir(saved), 0);
}

TEST(KPathDeviceRoot, ComesFromTheSetterTheEnvironmentOrTheProgramFolder) {
  const std::string program = vyn::ProgramPath();
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(program[0], '/');
  EXPECT_EQ(vyn::ProgramFolder(), program.substr(0, program.rfind('/')));
  EXPECT_EQ(access(program.c_str(), X_OK), 0);

  unsetenv("VYN_DEVICE_ROOT");
  EXPECT_EQ(vyn::DeviceRoot(), vyn::ProgramFolder());
  setenv("VYN_DEVICE_ROOT", "/srv/device/", 1);
  EXPECT_EQ(vyn::DeviceRoot(), "/srv/device");
  EXPECT_EQ(vyn::MapPath(u"\\Storage Card\\x"), "/srv/device/Storage Card/x");
  vyn::SetDeviceRoot("/other");
  EXPECT_EQ(vyn::DeviceRoot(), "/other");
  vyn::SetDeviceRoot("");
  EXPECT_EQ(vyn::DeviceRoot(), "/srv/device");
  unsetenv("VYN_DEVICE_ROOT");
}

}  // namespace
