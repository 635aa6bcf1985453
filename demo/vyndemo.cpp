// vyndemo <project folder> [<settings file>]: writes the demo project "DEMO" into the folder (its
// settings, its folders and the compiled module files of the modules this build holds) and,
// with a settings file, makes that file start it: [DEFAULT] DEFANWENDUNG30=DEMO and
// [VBF30] PATH=<folder>, the file's other entries kept.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "demo/ProjectFolderWriter.h"
#include "platform/text.h"
#include "qvtools/QV_Profile.h"

namespace {

int Fail(const char* pszWhat, const std::string& path) {
  std::fprintf(stderr, "vyndemo: %s: %s\n", pszWhat, path.c_str());
  return 1;
}

CString Wide(const std::string& text) { return CString(vyn::Utf8ToUtf16(text).c_str()); }

// The settings file's start entries; the file is made when it is missing.
bool WriteStartSettings(const std::string& settings, const std::string& folder) {
  if (!std::filesystem::exists(settings)) std::ofstream(settings, std::ios::binary) << "[DEFAULT]\r\n";
  const CString file = Wide(settings);
  return QV_WritePrivateProfileString(u"DEFAULT", u"DEFANWENDUNG30", u"DEMO", file) &&
         QV_WritePrivateProfileString(u"VBF30", u"PATH", Wide(folder), file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: vyndemo <project folder> [<settings file>]\n");
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  const std::filesystem::path absolute = std::filesystem::absolute(argv[1], error);
  if (error) return Fail("the folder cannot be made", argv[1]);
  const std::string folder = absolute.lexically_normal().string() + "/";

  CDemoProject demo;
  demo.name = u"DEMO";
  demo.directory = Wide(folder);
  demo.startScreen = u"Start";
  if (!WriteProjectFolder(demo)) return Fail("the project cannot be written", folder);
  if (argc == 3 && !WriteStartSettings(argv[2], folder)) return Fail("the settings cannot be written", argv[2]);
  std::printf("vyndemo: project DEMO in %s\n", folder.c_str());
  return 0;
}
