// The program directory and the completion of project-relative paths.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel_paths.h"
#include "platform/text.h"
#include "qvtools/QV_DirManager.h"
#include "qvtools/QV_FileSystem.h"

namespace {

TEST(PathsDirManager, FoldersOfTheRunningProgram) {
  // Both calls must give the same object, since the manager is shared by the whole program.
  const QV_DirManager* manager = QV_DirManager::GetManager();
  EXPECT_EQ(manager, QV_DirManager::GetManager());
  const CString expected = CString(vyn::Utf8ToUtf16(vyn::ProgramFolder()).c_str()) + u"\\";
  EXPECT_EQ(manager->GetExePath(), expected);
  EXPECT_EQ(manager->GetAppPath(), expected);
  EXPECT_EQ(manager->GetIniPath(), expected);
  EXPECT_EQ(manager->GetUsrPath(), CString(u"\\"));

  // Running InitPaths again on filled paths must give the same result and not append to them. The
  // copy keeps the shared manager out of this.
  QV_DirManager copy(*manager);
  copy.InitPaths();
  EXPECT_EQ(copy.GetIniPath(), expected);
  EXPECT_EQ(copy.GetUsrPath(), CString(u"\\"));
}

// One call of the completion. size counts characters, or bytes if sizeInBytes is set; expected is
// the buffer's text afterwards, also when the call fails.
struct ProjPathCase {
  std::u16string path;
  WORD size;
  BOOL sizeInBytes;
  BOOL result;
  std::u16string expected;
};

// Relative paths get the project folder in front and are put into upper case, while complete paths
// and web addresses stay as they are. "AB:\x" counts as relative because a drive has a single
// letter. A size of 260 characters or 520 bytes cuts the result to 259 characters and a
// terminator.
TEST(PathsProjPathToAbsolut, CompletesRelativePaths) {
  const std::u16string project = u"\\Storage Card\\Proj\\";
  const std::u16string longRelative(300, u'a');
  const ProjPathCase cases[] = {
      {u"pictures\\a.bmp", 260, FALSE, TRUE, project + u"PICTURES\\A.BMP"},
      {u"c:\\x\\y.bmp", 260, FALSE, TRUE, u"c:\\x\\y.bmp"},
      {u"\\Storage Card\\b.bmp", 260, FALSE, TRUE, u"\\Storage Card\\b.bmp"},
      {u"\\\\server\\share", 260, FALSE, TRUE, u"\\\\server\\share"},
      {u"hTtP://host/x", 260, FALSE, TRUE, u"hTtP://host/x"},
      {u"AB:\\x", 260, FALSE, TRUE, project + u"AB:\\X"},
      {u"x", 0, FALSE, FALSE, u"x"},
      {longRelative, 260, FALSE, FALSE, (project + std::u16string(300, u'A')).substr(0, 259)},
      {longRelative, 520, TRUE, FALSE, (project + std::u16string(300, u'A')).substr(0, 259)},
      // The relative part fits while the whole does not: only the relative part is judged.
      {std::u16string(250, u'b'), 260, FALSE, TRUE, (project + std::u16string(250, u'B')).substr(0, 259)},
  };
  for (const ProjPathCase& c : cases) {
    // The buffer is larger than each stated size and filled with '#', so a missing terminator or a
    // write past the limit appears in the compared text.
    std::u16string buffer(600, u'#');
    c.path.copy(buffer.data(), c.path.size());
    buffer[c.path.size()] = 0;
    EXPECT_EQ(c_funktionProjPathToAbsolut(project.c_str(), buffer.data(), c.size, c.sizeInBytes), c.result)
        << vyn::Utf16ToUtf8(c.path);
    EXPECT_EQ(std::u16string(buffer.c_str()), c.expected) << vyn::Utf16ToUtf8(c.path);
  }
}

// Completed paths from a project file are opened through the file functions: one that climbs
// out of the program folder (the device root) is refused, whatever separators it uses.
TEST(PathsProjPathToAbsolut, CompletedPathsNeverLeaveTheDeviceRoot) {
  const CString project = QV_DirManager::GetManager()->GetExePath() + u"PROJ\\";
  for (const char16_t* relative : {u"..\\..\\..\\..\\..\\..\\..\\..\\etc\\passwd", u"../../../../../../../../etc/passwd"}) {
    // The zero fill and the copy limit of MAX_PATH - 1 keep the text terminated.
    std::u16string completed(MAX_PATH, 0);
    std::u16string(relative).copy(completed.data(), MAX_PATH - 1);
    // Completion itself accepts the climbing path; the refusal comes only when the path is mapped
    // and opened.
    ASSERT_TRUE(c_funktionProjPathToAbsolut(project.GetString(), completed.data(), MAX_PATH, FALSE));
    const CString absolute = QV_FileSystem::GetAbsolutPath(project.GetString(), relative);
    // Both ways of building the full path, completion in the buffer and GetAbsolutPath, must meet
    // the same limit.
    for (LPCWSTR path : {static_cast<LPCWSTR>(completed.c_str()), absolute.GetString()}) {
      const std::string mapped = vyn::MapPath(path);
      // An empty result means the path was refused. The slash after the root keeps a neighbouring
      // folder whose name merely begins like the root from matching.
      EXPECT_TRUE(mapped.empty() || mapped.starts_with(vyn::DeviceRoot() + "/")) << mapped;
      EXPECT_EQ(CreateFile(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    }
  }
}

}  // namespace
