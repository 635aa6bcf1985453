// ShellExecuteEx: programs start, other files and folders go to the device's opener.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "kfiles_temp.h"
#include "platform/kernel.h"
#include "platform/text.h"
#include "platform/ui_shell.h"

namespace {

// A file that is missing or cannot be opened reads as an empty string.
std::string Slurp(const std::string& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of its statement, so the text is written before the file
// is made executable and run.
void Script(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  chmod(path.c_str(), 0755);
}

// The mask makes ShellExecuteEx hand back a process handle, which is waited on and closed here. On
// failure exitCode keeps its old value, and GetLastError is left for the caller to read.
BOOL Open(const std::string& file, DWORD& exitCode, const char16_t* verb = u"open") {
  const std::u16string wide = vyn::Utf8ToUtf16(file);
  SHELLEXECUTEINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = verb;
  info.lpFile = wide.c_str();
  info.nShow = SW_SHOW;
  if (!ShellExecuteEx(&info)) return FALSE;
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 20000), WAIT_OBJECT_0);
  GetExitCodeProcess(info.hProcess, &exitCode);
  CloseHandle(info.hProcess);
  return TRUE;
}

}  // namespace

TEST(UiShellExecute, ProgramsStartOtherFilesGoToTheOpener) {
  KFilesTemp temp;
  const std::string root = temp.root();
  // Both scripts overwrite this one file, so its content tells which of them ran last and, for the
  // opener, with what argument.
  const std::string record = root + "/opened";
  Script(root + "/prog.sh", "echo started > " + record + "\nexit 7\n");
  Script(root + "/opener.sh", "echo \"$1\" > " + record + "\n");
  std::ofstream(root + "/notes.txt") << "x";
  DWORD code = 0;

  // Cleared so that a setting of the surrounding environment cannot decide the result.
  unsetenv("VYN_SHELL_OPEN");
  ASSERT_TRUE(Open(root + "/prog.sh", code));
  EXPECT_EQ(code, 7u);
  EXPECT_EQ(Slurp(record), "started\n");

  EXPECT_FALSE(Open(root + "/notes.txt", code));  // no opener on this device
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_ASSOCIATION));

  setenv("VYN_SHELL_OPEN", (root + "/opener.sh").c_str(), 1);
  for (const std::string& file : {root + "/notes.txt", root}) {  // a folder too
    ASSERT_TRUE(Open(file, code));
    EXPECT_EQ(Slurp(record), file + "\n");
  }
  // The opener is set by now, yet the print verb must still be refused.
  EXPECT_FALSE(Open(root + "/notes.txt", code, u"print"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_ASSOCIATION));
  EXPECT_FALSE(Open(root + "/missing.txt", code));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  unsetenv("VYN_SHELL_OPEN");
}
