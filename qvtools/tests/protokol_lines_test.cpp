// Protocol files: the stream names, the line layout and the 8-bit form of each line.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "QvTempFolder.h"
#include "platform/kernel_time.h"
#include "qvtools/QV_Protokol.h"

namespace {

std::string DatePrefix() {
  SYSTEMTIME now;
  GetSystemTime(&now);
  char text[32];
  snprintf(text, sizeof text, "%2d.%2d.%d", now.wDay, now.wMonth, now.wYear);
  return text;
}

TEST(ProtokolLines, LinesCarryDateTickAndDelta) {
  QvTempFolder root;
  const std::string date = DatePrefix();
  {
    QV_CProtokol protokol(u"\\trace");
    protokol.ZeileSpeichern(u"Schritt \u00e41\u0141");  // U+0141 is cut to its low byte 0x41
  }
  const std::string content = root.read("trace.pcl");
  const std::regex layout("(.{8,10}), \\[ *(-?[0-9]+)\\]\\( *(-?[0-9]+)\\): __INIT__\r\n"
                          "(.{8,10}), \\[ *(-?[0-9]+)\\]\\( *(-?[0-9]+)\\): Schritt \xE4" "1A\r\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(content, m, layout)) << content;
  // The date may have moved on between the two reads of the clock only around midnight.
  EXPECT_TRUE(m[1] == date || m[4] == date) << content;
  EXPECT_EQ(m[1], m[4]);
  EXPECT_LE(std::stoll(m[3]), 1000);  // the first line follows the opening at once
  EXPECT_GE(std::stoll(m[3]), 0);
  // The columns are padded to eight and six places: the lines laid out again from their numbers.
  char lines[200];
  snprintf(lines, sizeof lines, "%s, [%8lld](%6lld): __INIT__\r\n%s, [%8lld](%6lld): Schritt \xE4" "1A\r\n",
           m[1].str().c_str(), std::stoll(m[2]), std::stoll(m[3]), m[4].str().c_str(), std::stoll(m[5]),
           std::stoll(m[6]));
  EXPECT_EQ(content, lines);
}

TEST(ProtokolLines, UnnamedStreamsAreNumbered) {
  QvTempFolder root;
  // The streams without a name lie in the current directory, which the test points at the root.
  const std::string previous = std::filesystem::current_path().string();
  std::filesystem::current_path(root.root());
  {
    QV_CProtokol first;
    QV_CProtokol second;
    QV_CProtokol copy(second);
    copy.ZeileSpeichern(u"copy");
  }
  std::filesystem::current_path(previous);
  // No other test of this process builds an unnamed stream.
  EXPECT_TRUE(root.exists("_Strom_0.pcl"));
  EXPECT_TRUE(root.exists("_Strom_1.pcl"));
  EXPECT_NE(root.read("_Strom_1.pcl").find("): copy\r\n"), std::string::npos);
  EXPECT_EQ(root.read("_Strom_0.pcl").find("copy"), std::string::npos);
}

TEST(ProtokolLines, AFileThatCannotBeCreatedThrows) {
  QvTempFolder root;
  try {
    QV_CProtokol protokol(u"\\missing\\trace");
    ADD_FAILURE() << "no exception";
  } catch (CFileException* e) {
    e->Delete();
  }
}

}  // namespace
