// The project folder writer: a project directory as the runtime loads it, with project.ini,
// the folders of the run-time file folder, the module files that a project needs (each with its
// header, and the content of the modules this build holds) and "project.cmp" with the records of
// the modules this build holds and the project's own record.
#pragma once

#include <array>
#include <tuple>
#include <vector>

#include "platform/framework.h"

struct CDemoScreen {
  CString name;
  CString displayName;
  CString thirdName;
  DWORD dwNumber = 0;
};

struct CDemoProject {
  CString name = u"DEMO";
  // The project directory on the device, ending with "\".
  CString directory = u"\\DEMO\\";
  // [VERSION] VERSION1, VERSION2, SP; the project version is their major * 1000 + minor * 10 + sp.
  int nMajor = 6;
  int nMinor = 50;
  int nServicePack = 0;
  // [VERSION] GUID; none when empty.
  CString guid;
  // Further entries of project.ini: section, key, value.
  std::vector<std::tuple<CString, CString, CString>> settings;
  // The header stamp word of "project.cmp".
  DWORD dwStampWord = 0;
  // A project of type 2 has no time functions.
  bool bTyp2 = false;
  // The project record.
  WORD wRecordSubVersion = 4;
  CString startScreen;
  std::array<COLORREF, 16> colors{};
  std::array<CString, 3> texts;
  std::vector<WORD> numbers;
  std::vector<CDemoScreen> screens;

  WORD GetVersion() const { return static_cast<WORD>(nMajor * 1000 + nMinor * 10 + nServicePack); }
};

// The module files a project needs besides "project.cmp".
extern const char16_t* const kDemoModuleFiles[9];

// Writes the project folder; FALSE when a folder or file cannot be written.
BOOL WriteProjectFolder(const CDemoProject& project);
// The device path of a file in the project's "\vynor\system".
CString DemoSystemFile(const CDemoProject& project, LPCWSTR pszFile);
