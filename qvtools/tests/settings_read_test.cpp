// Reading settings files: entries, case, buffers, integers and the text cache.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "QvTempFolder.h"
#include "platform/text.h"
#include "qvtools/QV_Profile.h"

namespace {

constexpr char16_t kIni[] = u"\\VYNOR6.INI";

const std::string kSettings =
    "First=1\r\n"
    "[NETZ]\r\n"
    "NET_TIMEOUT_MSEC=1000\r\n"
    "Spaced = 1\r\n"
    "Pad=  5  \r\n"
    "Empty=\r\n"
    "Blanks=   \r\n"
    "Four=abcd\r\n"
    "Neg=-42\r\n"
    "Plus=+17\r\n"
    "Hex=0x1F\r\n"
    "Unit=250ms\r\n"
    "Lead=  12\r\n"
    "Big=99999999999\r\n"
    "Long=1234567890123456789012345678901234567890\r\n"
    "Uml=\xC4\x80\xFF\r\n"
    "[Other]\r\n"
    "Br=a[b\r\n"
    "After=2\r\n"
    "[Tail]K=1\r\n"
    "J=2";

struct ReadCase {
  const char* name;
  const char16_t* section;
  const char16_t* key;
  const char16_t* defaultValue;
  DWORD size;
  std::u16string expected;
  DWORD result;
};

class SettingsRead : public ::testing::TestWithParam<ReadCase> {
 protected:
  QvTempFolder folder;
};

TEST_P(SettingsRead, GivesValueOrDefault) {
  const ReadCase& c = GetParam();
  folder.write("VYNOR6.INI", kSettings);
  WCHAR buffer[64];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(QV_GetPrivateProfileString(c.section, c.key, c.defaultValue, buffer, c.size, kIni), c.result);
  EXPECT_EQ(std::u16string(buffer), c.expected);
}

// The value with two blanks on either side of the 5 counts 5 characters: the result is the
// length of the value before its trailing blanks are trimmed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRead,
    ::testing::Values(
        ReadCase{"SectionAndKeyInOtherCase", u"netz", u"net_timeout_msec", u"d", 64, u"1000", 4},
        ReadCase{"BlanksAroundEquals", u"NETZ", u"Spaced", u"d", 64, u"d", 1},
        ReadCase{"LeadingBlanksStay", u"NETZ", u"Pad", u"d", 64, u"  5", 5},
        ReadCase{"EmptyValue", u"NETZ", u"Empty", u"dflt", 64, u"dflt", 4},
        ReadCase{"OnlyBlanks", u"NETZ", u"Blanks", u"d", 64, u"", 3},
        ReadCase{"ValueOfSizeIsCut", u"NETZ", u"Four", u"dd", 4, u"abc", 3},
        ReadCase{"ValueCutToOneCharacter", u"NETZ", u"Four", u"dd", 2, u"a", 1},
        ReadCase{"ValueIntoNoRoom", u"NETZ", u"Four", u"dd", 1, u"", 0},
        ReadCase{"ValueBelowSizeFits", u"NETZ", u"Four", u"dd", 5, u"abcd", 4},
        ReadCase{"DefaultIsCut", u"NETZ", u"Missing", u"long", 4, u"lon", 3},
        ReadCase{"NullDefault", u"NETZ", u"Missing", nullptr, 64, u"", 0},
        ReadCase{"MissingSection", u"NONE", u"Four", u"d", 64, u"d", 1},
        ReadCase{"KeyBeforeAnySection", u"NETZ", u"First", u"d", 64, u"d", 1},
        ReadCase{"KeyOnHeaderLine", u"Tail", u"K", u"d", 64, u"d", 1},
        ReadCase{"LastLineWithoutBreak", u"Tail", u"J", u"d", 64, u"2", 1},
        ReadCase{"BracketEndsSection", u"Other", u"Br", u"d", 64, u"a", 1},
        ReadCase{"KeyBehindBracketUnseen", u"Other", u"After", u"d", 64, u"d", 1},
        ReadCase{"HighBytesSignExtended", u"NETZ", u"Uml", u"d", 64, u"\uFFC4\uFF80\uFFFF", 3}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

struct IntCase {
  const char16_t* key;
  INT expected;
};

TEST(SettingsReadInt, ConvertsSignedDecimal) {
  QvTempFolder folder;
  folder.write("VYNOR6.INI", kSettings);
  const IntCase cases[] = {{u"NET_TIMEOUT_MSEC", 1000}, {u"Neg", -42},       {u"Plus", 17},      {u"Hex", 0},
                           {u"Unit", 250},              {u"Lead", 12},       {u"Blanks", 0},     {u"Empty", -7},
                           {u"Missing", -7},            {u"Long", -7},       {u"Big", INT_MAX}};
  for (const IntCase& c : cases) {
    EXPECT_EQ(QV_GetPrivateProfileInt(u"Netz", c.key, -7, kIni), c.expected) << vyn::Utf16ToUtf8(c.key);
  }
}

// A value longer than the caller's buffer is cut there; the file keeps it whole.
TEST(SettingsRead, ALongValueIsCutAndStaysWhole) {
  QvTempFolder folder;
  const std::string value(300, 'p');
  folder.write("VYNOR6.INI", "[S]\r\nA=" + value + "\r\n");
  WCHAR buffer[50];
  EXPECT_EQ(QV_GetPrivateProfileString(u"S", u"A", u"", buffer, 50, kIni), 49u);
  EXPECT_EQ(std::u16string(buffer), std::u16string(49, u'p'));
  WCHAR whole[301];
  EXPECT_EQ(QV_GetPrivateProfileString(u"S", u"A", u"", whole, 301, kIni), 300u);
  EXPECT_EQ(folder.read("VYNOR6.INI"), "[S]\r\nA=" + value + "\r\n");
}

// The first "[NAME]" counts wherever it stands, also inside a value, and the first line
// "KEY=" of the section; names holding brackets, "=" or line breaks are found in the text.
TEST(SettingsRead, HeadersAndKeysAreFoundWhereTheFormatPutsThem) {
  QvTempFolder folder;
  folder.write("VYNOR6.INI",
               "[A]\r\nX=[B]\r\nK=1\r\n[B]\r\nK=2\r\n[C]\r\nK=3\r\nk=4\r\nA=B=5\r\nL\r\nM=6\r\n[D[E]\r\nK=7\r\n"
               "[F]]\r\nK=8\r\n[]\r\nK=9\r\n[C]\r\nN=10\r\n");
  const struct {
    const char16_t* section;
    const char16_t* key;
    const char16_t* expected;
  } cases[] = {
      {u"B", u"K", u"1"},      {u"c", u"K", u"3"},        {u"C", u"A=B", u"5"}, {u"C", u"A", u"B=5"},
      {u"C", u"L\r\nM", u"6"}, {u"C", u"M", u"6"},        {u"D[E", u"K", u"7"}, {u"E", u"K", u"7"},
      {u"F", u"K", u"8"},      {u"F]", u"K", u"8"},       {u"", u"K", u"9"},    {u"C", u"N", u"d"},
      {u"A", u"X", u"d"},      {u"A", u"K", u"d"},
  };
  for (const auto& c : cases) {
    WCHAR buffer[16];
    QV_GetPrivateProfileString(c.section, c.key, u"d", buffer, 16, kIni);
    EXPECT_EQ(std::u16string(buffer), c.expected) << vyn::Utf16ToUtf8(c.section) << "/" << vyn::Utf16ToUtf8(c.key);
  }
}

TEST(SettingsRead, LineFeedOnlyFileHasNoKeys) {
  QvTempFolder folder;
  folder.write("VYNOR6.INI", "[NETZ]\nA=1\nB=2\n");
  WCHAR buffer[16];
  EXPECT_EQ(QV_GetPrivateProfileString(u"NETZ", u"A", u"d", buffer, 16, kIni), 1u);
  EXPECT_EQ(std::u16string(buffer), u"d");
  EXPECT_EQ(QV_GetPrivateProfileInt(u"NETZ", u"B", 9, kIni), 9);
}

TEST(SettingsRead, MissingOrEmptyFileGivesDefaultWithResultZero) {
  QvTempFolder folder;
  folder.write("EMPTY.INI", "");
  WCHAR buffer[16];
  EXPECT_EQ(QV_GetPrivateProfileString(u"NETZ", u"A", u"dflt", buffer, 16, u"\\MISSING.INI"), 0u);
  EXPECT_EQ(std::u16string(buffer), u"dflt");
  EXPECT_EQ(QV_GetPrivateProfileString(u"NETZ", u"A", u"dflt", buffer, 16, u"\\EMPTY.INI"), 0u);
  EXPECT_EQ(std::u16string(buffer), u"dflt");
  EXPECT_EQ(QV_GetPrivateProfileInt(u"NETZ", u"A", 5, u"\\MISSING.INI"), 5);
  EXPECT_FALSE(folder.exists("MISSING.INI"));
}

TEST(SettingsRead, TextEndsAtZeroByte) {
  QvTempFolder folder;
  folder.write("VYNOR6.INI", std::string("[S]\r\nA=1\r\n\0B=2\r\n", 16));
  EXPECT_EQ(QV_GetPrivateProfileInt(u"S", u"A", 0, kIni), 1);
  EXPECT_EQ(QV_GetPrivateProfileInt(u"S", u"B", 0, kIni), 0);
}

// Sets the file's modification time to whole seconds so that a rewrite can keep it.
void SetModificationTime(const std::string& path, time_t seconds) {
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(SettingsRead, UnchangedFileIsServedFromCache) {
  QvTempFolder folder;
  folder.write("CACHE.INI", "[S]\r\nA=1\r\n");
  SetModificationTime(folder.at("CACHE.INI"), 1700000000);
  EXPECT_EQ(QV_GetPrivateProfileInt(u"S", u"A", 0, u"\\CACHE.INI"), 1);

  // Changed behind the engine's back, with the same time: the cached text still counts.
  folder.write("CACHE.INI", "[S]\r\nA=2\r\n");
  SetModificationTime(folder.at("CACHE.INI"), 1700000000);
  EXPECT_EQ(QV_GetPrivateProfileInt(u"S", u"A", 0, u"\\cache.ini"), 1);

  // A new time makes the next read load the file.
  SetModificationTime(folder.at("CACHE.INI"), 1700000001);
  EXPECT_EQ(QV_GetPrivateProfileInt(u"S", u"A", 0, u"\\CACHE.INI"), 2);

  // So does a new size, or a new file put in its place, at the same time.
  folder.write("CACHE.INI", "[S]\r\nA=33\r\n");
  SetModificationTime(folder.at("CACHE.INI"), 1700000001);
  EXPECT_EQ(QV_GetPrivateProfileInt(u"S", u"A", 0, u"\\CACHE.INI"), 33);
  folder.write("NEW.INI", "[S]\r\nA=44\r\n");
  SetModificationTime(folder.at("NEW.INI"), 1700000001);
  std::filesystem::rename(folder.at("NEW.INI"), folder.at("CACHE.INI"));
  EXPECT_EQ(QV_GetPrivateProfileInt(u"S", u"A", 0, u"\\CACHE.INI"), 44);
}

// A write keeps the text it wrote: the next read finds it without the file being read, and
// a change behind the engine's back that keeps the file's stamp stays unseen.
TEST(SettingsRead, AWriteKeepsItsText) {
  QvTempFolder folder;
  folder.write("KEEP.INI", "[S]\r\nA=1\r\n");
  ASSERT_TRUE(QV_WritePrivateProfileInt(u"S", u"A", 2, u"\\KEEP.INI"));
  struct stat st;
  ASSERT_EQ(::stat(folder.at("KEEP.INI").c_str(), &st), 0);
  {
    std::ofstream file(folder.at("KEEP.INI"), std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(7);
    file << '9';
  }
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, folder.at("KEEP.INI").c_str(), times, 0), 0);
  EXPECT_EQ(QV_GetPrivateProfileInt(u"S", u"A", 0, u"\\KEEP.INI"), 2);
}

}  // namespace
