// vyndemo <project folder> [<settings file>]: writes the demo project "DEMO" into the folder (its
// settings, its folders and the compiled module files of the modules this build holds, with the
// simulation driver "SIM" and its variables) and, with a settings file, makes that file start
// it: [DEFAULT] DEFANWENDUNG30=DEMO, [VBF30] PATH=<folder>, the driver's ramps and the online
// alarm printer on LPT1:, the file's other entries kept.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "demo/DemoProject.h"
#include "platform/text.h"

namespace {

int Fail(const char* pszWhat, const std::string& path) {
  std::fprintf(stderr, "vyndemo: %s: %s\n", pszWhat, path.c_str());
  return 1;
}

CString Wide(const std::string& text) { return CString(vyn::Utf8ToUtf16(text).c_str()); }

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

  if (!WriteProjectFolder(MakeDemoProject(Wide(folder)))) return Fail("the project cannot be written", folder);
  if (argc == 3 && !WriteDemoSettings(argv[2], Wide(folder))) return Fail("the settings cannot be written", argv[2]);
  std::printf("vyndemo: project DEMO in %s\n", folder.c_str());
  return 0;
}
