/*
 * Checks that AddFontResource reports one added face for a font copied into a temporary folder and
 * zero for a text file, a missing file and an empty path.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "kfiles_temp.h"
#include "platform/ui.h"
#include "platform/winerror.h"

namespace {

TEST(FontFile, AddsTheFacesOfAFontFileAndRefusesOtherFiles) {
  KFilesTemp temp;
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", temp.at("Mono.ttf"));
  temp.write("notafont.ttf", "this is text, not a font");

  EXPECT_EQ(AddFontResource(temp.wide("Mono.ttf").c_str()), 1);
  EXPECT_EQ(AddFontResource(temp.wide("notafont.ttf").c_str()), 0);
  EXPECT_EQ(AddFontResource(temp.wide("missing.ttf").c_str()), 0);
  // Read before the next call, which could replace the thread's last error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(AddFontResource(u""), 0);
}

}  // namespace
