/*
 * Checks how device paths become Linux paths and that they cannot lead out of the device root. The
 * fixture builds a small tree in a temporary folder and makes that folder the root. MapPath works
 * on the names and gives an empty string for a path that climbs out, IsInDeviceRoot and
 * IsMappedPathWithin also follow links, and the file functions report a refused path as
 * ERROR_ACCESS_DENIED. The root, the environment and the current directory belong to the whole
 * process, so tests that change them put them back or clear them.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "kfiles_temp.h"
#include "platform/kernel_files.h"
#include "platform/kernel_paths.h"
#include "platform/text.h"

namespace {

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes above 0x7F are where char is signed.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class KPathMapping : public ::testing::Test {
 protected:
  // The folder must exist before it can become the root, so m_temp is declared before m_device;
  // destruction runs the other way round. DUP and dup side by side need a file system that tells
  // case apart.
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

// Names that exist are matched without regard to case and come back as spelled on disk. Names that
// do not exist keep the caller's spelling, so a file about to be created gets the name asked for:
// \PROJ\New Folder\File.TXT becomes Proj/New Folder/File.TXT under the root.
TEST_F(KPathMapping, MapsDeviceAndLinuxPathsOnATableOfCases) {
  const std::string t = m_temp.root();
  const std::u16string wt = m_temp.wide();
  // The root's path with a "." before its last name.
  const std::u16string dotted = wt.substr(0, wt.rfind(u'/')) + u"/." + wt.substr(wt.rfind(u'/'));
  struct Case {
    std::u16string path;
    std::string expected;
  };
  // A leading backslash starts at the device root and a leading slash at the Linux root. Climbing
  // above the device root is refused even when the path comes back, as in \Proj\..\..\Proj, while
  // ".." at the Linux root stays there, so /../../tmp/.. is "/". For "Dup" the match is DUP
  // because 'U' (0x55) sorts before 'u' (0x75).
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
      {u"/etc/passwd", "/etc/passwd"},  // an explicit Linux path outside the device
      {u"\\..", ""},
      {u"\\Proj\\..\\..\\Proj", ""},
      {u"", ""},
      // No drives: the letter is dropped.
      {u"C:\\proj\\bilder\\a.bmp", t + "/Proj/Bilder/a.BMP"},
      {u"c:/Proj", t + "/Proj"},
      {u"C:", t},
      {u"C:\\..\\..\\..\\etc\\passwd", ""},
      // No current directory: relative paths start at the device root.
      {u"proj\\data", t + "/Proj/data"},
      {u"x:proj", t + "/Proj"},
      {u".", t},
      {u"..\\..\\outside.txt", ""},
      {u"Proj\\..\\..", ""},
      // A Linux path that starts inside the device stays inside it.
      {wt + u"\\PROJ\\..\\..\\..\\etc\\passwd", ""},
      {vyn::Utf8ToUtf16(Upper(t)) + u"/Proj/../..", ""},
      {wt + u"/..", ""},
      {wt + u"/Proj/..", t},
      {u"/tmp/.." + wt + u"/proj", t + "/Proj"},  // reaches the device from outside
      {dotted + u"/proj", t + "/Proj"},
      {dotted + u"/Proj/../..", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(vyn::MapPath(c.path), c.expected) << vyn::Utf16ToUtf8(c.path);
}

// A path is checked where it really leads: a Linux path outside the device, or a link out of
// it, is outside however its names read; a link to a folder of the device is that folder.
TEST_F(KPathMapping, RealPathsAreCheckedAgainstTheDeviceRootAndFoldersWithTheirLinksResolved) {
  KFilesTemp outside;
  std::filesystem::create_directory_symlink(outside.root(), m_temp.at("Proj/out"));
  std::filesystem::create_directory_symlink(m_temp.at("Proj/data"), m_temp.at("Proj/in"));
  // The link's target does not exist, yet the link still counts as leading outside.
  std::filesystem::create_symlink(outside.at("none"), m_temp.at("Proj/dangling"));
  const std::u16string wt = m_temp.wide();
  struct Case {
    std::u16string path;
    bool bInRoot;
  };
  // A path need not exist to be inside. /Proj/Bilder/a.BMP is outside because its slash starts at
  // the Linux root, while the same names after a backslash are inside.
  const Case cases[] = {
      {u"\\Proj\\Bilder\\a.BMP", true}, {u"\\proj\\New\\x.txt", true}, {u"\\", true},
      {wt + u"/Proj/x", true},           {u"\\Proj\\in\\x", true},        {u"/etc/passwd", false},
      {u"/Proj/Bilder/a.BMP", false},    {u"\\Proj\\out", false},           {u"\\Proj\\out\\New\\x", false},
      {u"\\Proj\\dangling", false},     {u"\\..\\x", false},                {u"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(vyn::IsInDeviceRoot(c.path), c.bInRoot) << vyn::Utf16ToUtf8(c.path);

  // bOrEqual says whether the folder itself counts as within it; bWithin is the expected answer.
  struct Within {
    std::u16string path, folder;
    bool bOrEqual, bWithin;
  };
  // Proj\in is a link to Proj\data, so a file below the link is within data. An empty folder
  // contains nothing, even with bOrEqual set.
  const Within within[] = {
      {u"\\Proj\\in\\x", u"\\Proj\\data", false, true},
      {u"\\proj\\BILDER\\a.bmp", u"\\Proj\\Bilder", false, true},
      {u"\\Proj\\Bilder", u"\\PROJ\\bilder", false, false},
      {u"\\Proj\\Bilder", u"\\PROJ\\bilder", true, true},
      {u"\\Proj\\data\\..\\Bilder", u"\\Proj\\data", true, false},
      {u"/Proj/Bilder/a.BMP", u"\\Proj", true, false},
      {u"\\Proj\\out\\x", u"\\Proj", true, false},
      {u"\\Proj\\x", u"", true, false},
  };
  for (const Within& w : within)
    EXPECT_EQ(vyn::IsMappedPathWithin(w.path, w.folder, w.bOrEqual), w.bWithin)
        << vyn::Utf16ToUtf8(w.path) << " in " << vyn::Utf16ToUtf8(w.folder);
}

// The file functions take relative paths at the device root, whatever the process's current
// directory, and refuse a path that leaves the root.
TEST_F(KPathMapping, FileFunctionsIgnoreTheCurrentDirectory) {
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  // This folder gets a here.txt of its own. If the search below used the current directory, it
  // would find that file and not top.txt.
  ASSERT_EQ(chdir(m_temp.at("Proj/data").c_str()), 0);
  m_temp.write("Proj/data/here.txt", "cwd");
  m_temp.write("top.txt", "root");

  HANDLE file = CreateFile(u"top.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  WIN32_FIND_DATA found;
  HANDLE search = FindFirstFile(u"*.txt", &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(found.cFileName), u"top.txt");
  EXPECT_FALSE(FindNextFile(search, &found));
  FindClose(search);

  // CREATE_ALWAYS would make the file if a path got through, so the disk is checked afterwards as
  // well as the error.
  for (const char16_t* outside : {u"..\\..\\outside.txt", u"C:\\..\\outside.txt", u"\\..\\outside.txt"}) {
    EXPECT_EQ(CreateFile(outside, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << vyn::Utf16ToUtf8(outside);
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(m_temp.root()).parent_path() / "outside.txt"));
  ASSERT_EQ(chdir(saved), 0);
}

// The setter comes before the environment variable, and the variable before the program's folder.
// The steps build on each other: the first check needs both the variable and the setter's root to
// be unset.
TEST(KPathDeviceRoot, ComesFromTheSetterTheEnvironmentOrTheProgramFolder) {
  const std::string program = vyn::ProgramPath();
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(program[0], '/');
  EXPECT_EQ(vyn::ProgramFolder(), program.substr(0, program.rfind('/')));
  EXPECT_EQ(access(program.c_str(), X_OK), 0);

  unsetenv("VYN_DEVICE_ROOT");
  EXPECT_EQ(vyn::DeviceRoot(), vyn::ProgramFolder());
  // The trailing slash is dropped, otherwise mapped paths would hold a double slash. The folder
  // need not exist for mapping.
  setenv("VYN_DEVICE_ROOT", "/srv/device/", 1);
  EXPECT_EQ(vyn::DeviceRoot(), "/srv/device");
  EXPECT_EQ(vyn::MapPath(u"\\Storage Card\\x"), "/srv/device/Storage Card/x");
  vyn::SetDeviceRoot("/other");
  EXPECT_EQ(vyn::DeviceRoot(), "/other");
  // An empty root removes the setter's choice, and the variable counts again.
  vyn::SetDeviceRoot("");
  EXPECT_EQ(vyn::DeviceRoot(), "/srv/device");
  unsetenv("VYN_DEVICE_ROOT");
}

}  // namespace
