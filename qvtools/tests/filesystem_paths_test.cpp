// Path and name operations of the file-system class.
#include <gtest/gtest.h>

#include <string>

#include "qvtools/QV_DirManager.h"
#include "qvtools/QV_FileSystem.h"

namespace {

std::u16string S(const CString& s) { return s.GetString(); }

// One path and the parts expected from it; base is the name without its extension, and an empty
// string means that the part is absent.
struct NameCase {
  const char16_t* path;
  const char16_t* folderNoDrive;
  const char16_t* folderWithDrive;
  const char16_t* name;
  const char16_t* base;
  const char16_t* extension;
  const char16_t* drive;
};

TEST(FileSystemPaths, TakesPathsApart) {
  // The last point of the name starts the extension: "report.old.txt" gives "report.old" and
  // "txt". A leading point, as in ".profile", starts none, a point in a folder name is ignored,
  // and the closing point of "name." belongs to neither part.
  const NameCase cases[] = {
      {u"C:\\a\\b.txt", u"\\a\\", u"C:\\a\\", u"b.txt", u"b", u"txt", u"C:\\"},
      {u"\\Storage Card\\report.old.txt", u"\\Storage Card\\", u"\\Storage Card\\", u"report.old.txt", u"report.old",
       u"txt", u""},
      {u"name.txt", u"", u"", u"name.txt", u"name", u"txt", u""},
      {u"\\d\\.profile", u"\\d\\", u"\\d\\", u".profile", u".profile", u"", u""},
      {u"\\dir.x\\file", u"\\dir.x\\", u"\\dir.x\\", u"file", u"file", u"", u""},
      {u"name.", u"", u"", u"name.", u"name", u"", u""},
      {u"a.b.c", u"", u"", u"a.b.c", u"a.b", u"c", u""},
      {u"\\a\\noext", u"\\a\\", u"\\a\\", u"noext", u"noext", u"", u""},
      {u"A:x", u"", u"", u"A:x", u"A:x", u"", u"A:"},
      {u"\\folder\\", u"\\folder\\", u"\\folder\\", u"", u"", u"", u""},
  };
  for (const NameCase& c : cases) {
    // Names the path in the output of a failed check, since all rows share the same lines.
    SCOPED_TRACE(std::string(CStringA(c.path).GetString()));
    // The second argument decides whether the drive is put in front of the folder: "\a\" with 0
    // and "C:\a\" with 1.
    EXPECT_EQ(S(QV_FileSystem::GetPath(c.path, 0)), c.folderNoDrive);
    EXPECT_EQ(S(QV_FileSystem::GetPath(c.path, 1)), c.folderWithDrive);
    EXPECT_EQ(S(QV_FileSystem::GetFileName(c.path)), c.name);
    EXPECT_EQ(S(QV_FileSystem::GetBaseFileName(c.path)), c.base);
    EXPECT_EQ(S(QV_FileSystem::GetExtension(c.path)), c.extension);
    // The separator belongs to the drive where there is one, so "C:\a\b.txt" gives "C:\" but "A:x"
    // gives "A:".
    EXPECT_EQ(S(QV_FileSystem::GetFileSystem(c.path)), c.drive);
  }
}

TEST(FileSystemPaths, AppendWildcardPutsOneSeparatorAtTheSeam) {
  // The rows cover a separator on both sides, on one side and on neither. An empty folder gets
  // none, so the name stays relative, while an empty name still leaves the folder with its closing
  // separator.
  const struct {
    const char16_t *path, *name, *joined;
  } cases[] = {
      {u"", u"a.txt", u"a.txt"},           {u"\\d\\", u"\\a.txt", u"\\d\\a.txt"}, {u"\\d\\", u"a.txt", u"\\d\\a.txt"},
      {u"\\d", u"\\a.txt", u"\\d\\a.txt"}, {u"\\d", u"a.txt", u"\\d\\a.txt"},     {u"\\d", u"", u"\\d\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(S(QV_FileSystem::AppendWildcard(c.path, c.name)), c.joined) << S(c.path).size();
}

TEST(FileSystemPaths, AbsolutePathsResolveAgainstTheBase) {
  // A leading ".." takes one level off the base, so "..\..\x" on "\a\b" gives "\x". A leading
  // separator alone does not make a path absolute: "\x" is joined to the base. Paths with a drive,
  // on a storage card or already below the base come back unchanged, and an empty base gives an
  // empty result.
  const struct {
    const char16_t *base, *path, *result;
  } cases[] = {
      {u"\\a\\b", u"..\\x", u"\\a\\x"},
      {u"\\a\\b", u".\\x", u"\\a\\b\\x"},
      {u"\\a\\b", u"..", u"\\a\\"},
      {u"\\a\\b\\", u"..", u"\\a\\"},
      {u"\\a\\b", u"\\x", u"\\a\\b\\x"},
      {u"\\a\\b", u"x\\..\\y", u"\\a\\x\\y"},
      {u"\\a\\b", u"x.txt", u"\\a\\b\\x.txt"},
      {u"\\a\\b", u"..\\..\\x", u"\\x"},
      {u"\\a\\b", u"", u"\\a\\b\\"},
      {u"\\a\\b", u"\\a\\b\\c", u"\\a\\b\\c"},
      {u"\\a\\b", u"C:\\x", u"C:\\x"},
      {u"\\a\\b", u"\\Storage Card\\x", u"\\Storage Card\\x"},
      {u"", u"x", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(S(QV_FileSystem::GetAbsolutPath(c.base, c.path)), c.result) << CStringA(c.path).GetString();
  EXPECT_EQ(S(QV_FileSystem::GetAbsolutPath(nullptr, u"x")), u"");
}

TEST(FileSystemPaths, RelativePathsCountTheLevelsUp) {
  // Each base level that is not shared becomes one "..": from "\a\b\c" to "\x\y" that is three.
  // Paths below the base keep their leading separator, as in "\c\d", and case is ignored in the
  // comparison. If the base or the path does not start with a separator, the path comes back as it
  // is.
  const struct {
    const char16_t *base, *path, *result;
  } cases[] = {
      {u"\\a\\b", u"\\a\\b\\c\\d", u"\\c\\d"},
      {u"\\a\\b\\", u"\\a\\b\\c\\d\\", u"\\c\\d"},
      {u"\\a\\b", u"\\a\\x", u"..\\x"},
      {u"\\a\\b", u"\\A\\B\\c", u"\\c"},
      {u"\\a\\b", u"\\a\\b", u"\\"},
      {u"\\a\\b\\c", u"\\x\\y", u"..\\..\\..\\x\\y"},
      {u"\\a\\b", u"x\\y", u"x\\y"},
      {u"a\\b", u"\\a\\b\\c", u"\\a\\b\\c"},
      {u"", u"\\x", u"\\x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(S(QV_FileSystem::GetRelativPath(c.base, c.path)), c.result) << CStringA(c.path).GetString();
}

TEST(FileSystemPaths, AbsolutePathTestKnowsStorageCardsAndTheProgramFolder) {
  EXPECT_TRUE(QV_FileSystem::IsAbsolutPath(u"\\Storage Card\\x"));
  EXPECT_TRUE(QV_FileSystem::IsAbsolutPath(u"\\SPEICHERKARTE\\x"));
  // A leading separator is not enough, which is why GetAbsolutPath joins such paths to its base.
  EXPECT_FALSE(QV_FileSystem::IsAbsolutPath(u"\\Windows\\x"));
  EXPECT_FALSE(QV_FileSystem::IsAbsolutPath(u"x"));
  EXPECT_FALSE(QV_FileSystem::IsAbsolutPath(nullptr));
  // The program folder is asked for at run time, because it depends on where the tests run.
  const CString inProgram = QV_DirManager::GetManager()->GetIniPath() + u"x.ini";
  EXPECT_TRUE(QV_FileSystem::IsAbsolutPath(inProgram));
  EXPECT_TRUE(QV_FileSystem::IsAbsolutPathEx(inProgram));
  EXPECT_EQ(S(QV_FileSystem::GetAbsolutPath(u"\\a", inProgram)), S(inProgram));
}

TEST(FileSystemPaths, ValidFileNamesFollowTheDeviceRules) {
  // The limit of 256 characters is inclusive.
  EXPECT_TRUE(QV_FileSystem::IsValidFName(std::u16string(256, u'a').c_str()));
  EXPECT_FALSE(QV_FileSystem::IsValidFName(std::u16string(257, u'a').c_str()));
  EXPECT_TRUE(QV_FileSystem::IsValidFName(u"Ab9$%-_@{}~!#()\u00e4"));
  // Points and spaces are refused, so a name has to be tested without its extension.
  for (const char16_t* bad : {u"my file", u"a.txt", u"a\\b", u"a*", u""}) EXPECT_FALSE(QV_FileSystem::IsValidFName(bad));
  EXPECT_FALSE(QV_FileSystem::IsValidFName(nullptr));
}

TEST(FileSystemPaths, DrivesAndVolumesGiveFixedAnswers) {
  QV_FileSystem fs;
  EXPECT_EQ(QV_FileSystem::GetTotalSpace(u"\\x"), 0u);
  EXPECT_EQ(QV_FileSystem::GetFreeDiskSpace(u"\\x"), 0u);
  EXPECT_EQ(fs.GetFileSystemType(u"\\x"), 0);
  EXPECT_EQ(S(fs.GetVolumeLabel(u"\\x")), u"");
  // Changing the file system reports success but has no effect: the current one is still "\"
  // afterwards.
  EXPECT_EQ(fs.ChangeFileSystem(CString(u"\\x")), TRUE);
  EXPECT_EQ(S(fs.GetCurrentFileSystem()), u"\\");
  EXPECT_TRUE(QV_FileSystem::IsFAT(u"\\x"));
  EXPECT_EQ(fs.FileSystemExists(u"\\"), FALSE);
  // The list belongs to the caller even when it is empty, so it has to be deleted here.
  CStringList* list = fs.GetFileSystemList();
  EXPECT_EQ(list->GetCount(), 0);
  delete list;

  EXPECT_EQ(fs.ChangeDirectory(u"\\Projekt\\"), TRUE);
  // The object remembers the folder set above and returns it without the trailing separator.
  EXPECT_EQ(S(fs.GetCurrentDirectory(u"")), u"\\Projekt");
}

}  // namespace
