// Writing settings files: replacing, appending, skipping, refusing and the file's replacement.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "QvTempFolder.h"
#include "platform/text.h"
#include "qvtools/QV_DirManager.h"
#include "qvtools/QV_Profile.h"

namespace {

// The leading "\" keeps the name from being completed into the program's folder, so it is found in
// the test's QvTempFolder.
constexpr char16_t kIni[] = u"\\VYNOR6.INI";

// One write and its outcome. The file texts are raw bytes while section, key and value are UTF-16,
// so a case can also pin down the conversion between them.
struct WriteCase {
  const char* name;
  std::string before;
  const char16_t* section;
  const char16_t* key;
  const char16_t* value;
  std::string after;
};

class SettingsWrite : public ::testing::TestWithParam<WriteCase> {
 protected:
  // Each case runs on a fixture of its own and so starts with an empty folder; the count of one
  // file below relies on that.
  QvTempFolder folder;
};

TEST_P(SettingsWrite, GivesTheseBytes) {
  const WriteCase& c = GetParam();
  folder.write("VYNOR6.INI", c.before);
  EXPECT_TRUE(QV_WritePrivateProfileString(c.section, c.key, c.value, kIni));
  EXPECT_EQ(folder.read("VYNOR6.INI"), c.after);
  EXPECT_EQ(folder.count(), 1u);  // no temporary file left behind
}

// A replaced value runs up to the line break or the next "[", so "A=1[T]" becomes "A=2[T]". A new
// key goes to the end of its section, behind blank lines, after a line break if the last line has
// none. A "[" inside a value ends the section too: with "A=x[y" the later B=2 is not found, and
// B=3 goes in front of "[y". A new section follows an empty line at the end of the file. U+00C4
// and U+FFC4 are both stored as byte C4, and a surrogate pair becomes a single "?".
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsWrite,
    ::testing::Values(
        WriteCase{"ReplacesValue", "[S]\r\nA=1\r\nB=2\r\n", u"S", u"A", u"77", "[S]\r\nA=77\r\nB=2\r\n"},
        WriteCase{"ReplacesInOtherCase", "[NETZ]\r\nNET_X=1\r\n", u"netz", u"net_x", u"2", "[NETZ]\r\nNET_X=2\r\n"},
        WriteCase{"ReplacesUpToEndOfSection", "[S]\r\nA=1[T]\r\n", u"S", u"A", u"2", "[S]\r\nA=2[T]\r\n"},
        WriteCase{"AppendsKeyBehindBlankLines", "[S]\r\nA=1\r\n\r\n[T]\r\nX=1\r\n", u"S", u"N", u"5",
                  "[S]\r\nA=1\r\n\r\nN=5\r\n[T]\r\nX=1\r\n"},
        WriteCase{"AppendsKeyToLastSection", "[S]\r\nA=1\r\n", u"S", u"N", u"5", "[S]\r\nA=1\r\nN=5\r\n"},
        WriteCase{"BreaksLineBeforeAppendedKey", "[S]\r\nA=1", u"S", u"N", u"5", "[S]\r\nA=1\r\nN=5\r\n"},
        WriteCase{"InsertsKeyInFrontOfBracketInValue", "[S]\r\nA=x[y\r\nB=2\r\n", u"S", u"B", u"3",
                  "[S]\r\nA=x\r\nB=3\r\n[y\r\nB=2\r\n"},
        WriteCase{"AppendsSection", "[S]\r\nA=1\r\n", u"Neu", u"K", u"v", "[S]\r\nA=1\r\n\r\n[Neu]\r\nK=v\r\n"},
        WriteCase{"NullValueWritesEmptyValue", "[S]\r\nA=1\r\n", u"S", u"A", nullptr, "[S]\r\nA=\r\n"},
        WriteCase{"SignExtendedBytesGoBackAsRead", "[S]\r\nA=1\r\nU=\xC4\x80\r\n", u"S", u"A", u"\uFFC4\uFFFF",
                  "[S]\r\nA=\xC4\xFF\r\nU=\xC4\x80\r\n"},
        WriteCase{"StoresWindows1252", "[S]\r\n", u"S", u"A", u"\u00C4\u00FF\u20AC\u0178\u0081\u00A0",
                  "[S]\r\nA=\xC4\xFF\x80\x9F\x81\xA0\r\n"},
        WriteCase{"OtherCharactersBecomeQuestionMarks", "[S]\r\n", u"S", u"\u010DK", u"\u010D\u010A\u015B\u015D\U0001F600.",
                  "[S]\r\n?K=?????.\r\n"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// Only what is written and read again as the same text reads back the same: ASCII and the
// sign-extended bytes; an umlaut comes back sign-extended and a character outside the code
// page as "?".
TEST(SettingsWrite, ReadsBackSameHoldsForTheTextsThatComeBackUnchanged) {
  QvTempFolder folder;
  folder.write("VYNOR6.INI", "[S]\r\n");
  const struct {
    const char16_t* value;
    BOOL bSame;
  } cases[] = {{u"", TRUE}, {u"\\LOG~1 x", TRUE}, {u"\uFFC4\uFF80", TRUE}, {u"gr\u00FCn", FALSE}, {u"\u20AC", FALSE},
               {u"\u010D", FALSE}, {u"\U0001F600", FALSE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(c.value));
    // The prediction is held against a real write and read of the same value, so a change to the
    // conversion on either side has to be matched in QV_ProfileReadsBackSame.
    EXPECT_EQ(QV_ProfileReadsBackSame(c.value), c.bSame);
    ASSERT_TRUE(QV_WritePrivateProfileString(u"S", u"A", c.value, kIni));
    char16_t buffer[32] = {};
    // The default has to be empty: an entry "A=" gives the default, and only so does the empty
    // value compare as unchanged.
    QV_GetPrivateProfileString(u"S", u"A", u"", buffer, 32, kIni);
    // The euro sign shows how a stored character can still differ: it is written as byte 80 and
    // read back as U+FF80.
    EXPECT_EQ(std::u16string_view(buffer) == c.value, c.bSame != FALSE);
  }
}

TEST(SettingsWrite, CaseOfSectionNeverMakesTwin) {
  QvTempFolder folder;
  folder.write("VYNOR6.INI", "[NETZ]\r\nA=1\r\n");
  // Section lookup ignores case, so the key lands under the existing header, which keeps its
  // spelling.
  EXPECT_TRUE(QV_WritePrivateProfileString(u"Netz", u"B", u"2", kIni));
  EXPECT_EQ(folder.read("VYNOR6.INI"), "[NETZ]\r\nA=1\r\nB=2\r\n");
  EXPECT_EQ(QV_GetPrivateProfileInt(u"netz", u"b", 0, kIni), 2);
}

TEST(SettingsWrite, IntegerAsSignedDecimal) {
  QvTempFolder folder;
  folder.write("VYNOR6.INI", "[S]\r\nA=1\r\n");
  EXPECT_TRUE(QV_WritePrivateProfileInt(u"S", u"A", -12, kIni));
  // INT_MIN has no positive counterpart in an INT, so a conversion that simply negates the number
  // would overflow here. M is also a missing key, which shows that this extreme, unlike
  // 2147483647, is written as an ordinary value.
  EXPECT_TRUE(QV_WritePrivateProfileInt(u"S", u"M", INT_MIN, kIni));
  EXPECT_EQ(folder.read("VYNOR6.INI"), "[S]\r\nA=-12\r\nM=-2147483648\r\n");
  EXPECT_EQ(QV_GetPrivateProfileInt(u"S", u"M", 0, kIni), INT_MIN);
}

// A write that finds the entry holding the new value, or a sentinel value on a missing key,
// reports TRUE and leaves the file as it is (the same file, not a rewritten copy).
TEST(SettingsWrite, SkipsWhenValueIsThereOrSentinel) {
  QvTempFolder folder;
  const std::string text = "[S]\r\nA=1\r\nB=text\r\n";
  folder.write("VYNOR6.INI", text);
  // Equal bytes alone could not tell a skipped write from one that put a new file with the same
  // text in place; the inode number can.
  const ino_t inode = folder.inode("VYNOR6.INI");
  EXPECT_TRUE(QV_WritePrivateProfileString(u"S", u"B", u"text", kIni));
  EXPECT_TRUE(QV_WritePrivateProfileInt(u"S", u"A", 1, kIni));
  // Each kind of write has its own sentinel, a text here and the largest INT below. Neither may
  // add the key New.
  EXPECT_TRUE(QV_WritePrivateProfileString(u"S", u"New", u"$NO_VALUE$", kIni));
  EXPECT_TRUE(QV_WritePrivateProfileInt(u"S", u"New", 2147483647, kIni));
  EXPECT_EQ(folder.read("VYNOR6.INI"), text);
  EXPECT_EQ(folder.inode("VYNOR6.INI"), inode);
  // Case matters for the value: this one is written.
  EXPECT_TRUE(QV_WritePrivateProfileString(u"S", u"B", u"TEXT", kIni));
  EXPECT_EQ(folder.read("VYNOR6.INI"), "[S]\r\nA=1\r\nB=TEXT\r\n");
}

// What would end a line, start a section or split a name is refused, and nothing is written.
TEST(SettingsWrite, RefusesWhatWouldStartEntriesOrSections) {
  QvTempFolder folder;
  const std::string text = "[S]\r\nA=1\r\n";
  folder.write("VYNOR6.INI", text);
  const struct {
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
  } cases[] = {
      {u"S", u"A", u"2\r\n[X]\r\nB=3"}, {u"S", u"A", u"2\rB=3"}, {u"S", u"A", u"2\nB=3"},
      {u"S", u"A", u"x[X]"},            {u"S", u"B\r\nA", u"2"},  {u"S", u"B\n", u"2"},
      {u"S", u"[X]", u"2"},             {u"S", u"B]", u"2"},      {u"S", u"A=B", u"2"},
      {u"S]\r\n[T", u"A", u"2"},        {u"S[", u"A", u"2"},      {u"S]", u"A", u"2"},
      {u"S=", u"A", u"2"},              {u"S\r", u"A", u"2"},
  };
  // A lone "\r" or "\n" is refused just like the pair, although reading separates lines at "\r\n"
  // only. A "[" is refused in a value because the section would end there for later reads.
  for (const auto& c : cases) {
    EXPECT_FALSE(QV_WritePrivateProfileString(c.section, c.key, c.value, kIni))
        << vyn::Utf16ToUtf8(c.section) << "/" << vyn::Utf16ToUtf8(c.key) << "=" << vyn::Utf16ToUtf8(c.value);
    // The cases of names, whose value is "2", are refused for numbers as well.
    if (std::u16string_view(c.value) == u"2") {
      EXPECT_FALSE(QV_WritePrivateProfileInt(c.section, c.key, 2, kIni));
    }
  }
  // One comparison covers all cases, since nothing in the loop restores the file after a write
  // that got through.
  EXPECT_EQ(folder.read("VYNOR6.INI"), text);
  // Beside them, "]" and "=" in a value are ordinary.
  EXPECT_TRUE(QV_WritePrivateProfileString(u"S", u"A", u"a]=b", kIni));
  EXPECT_EQ(folder.read("VYNOR6.INI"), "[S]\r\nA=a]=b\r\n");
}

TEST(SettingsWrite, NeverCreatesOrFillsFile) {
  QvTempFolder folder;
  folder.write("EMPTY.INI", "");
  // A missing file and an empty one are treated alike: a write needs existing text to change, so
  // it neither creates the first nor puts a section into the second.
  EXPECT_FALSE(QV_WritePrivateProfileString(u"S", u"A", u"1", u"\\MISSING.INI"));
  EXPECT_FALSE(QV_WritePrivateProfileInt(u"S", u"A", 1, u"\\MISSING.INI"));
  EXPECT_FALSE(QV_WritePrivateProfileString(u"S", u"A", u"1", u"\\EMPTY.INI"));
  EXPECT_FALSE(folder.exists("MISSING.INI"));
  EXPECT_EQ(folder.read("EMPTY.INI"), "");
  EXPECT_FALSE(QV_WritePrivateProfileString(nullptr, u"A", u"1", u"\\EMPTY.INI"));
}

TEST(SettingsWrite, ReadOnlyFileStaysUnchanged) {
  QvTempFolder folder;
  folder.write("VYNOR6.INI", "[S]\r\nA=1\r\n");
  std::filesystem::permissions(folder.at("VYNOR6.INI"), std::filesystem::perms::owner_read);
  // On Linux a rename over a read-only file succeeds if the folder is writable, so a write that
  // swaps in a new file is refused only if the file's own mode is looked at.
  EXPECT_FALSE(QV_WritePrivateProfileString(u"S", u"A", u"2", kIni));
  EXPECT_EQ(folder.read("VYNOR6.INI"), "[S]\r\nA=1\r\n");
  EXPECT_EQ(folder.count(), 1u);
}

TEST(SettingsWrite, ReplacementKeepsPermissions) {
  QvTempFolder folder;
  folder.write("VYNOR6.INI", "[S]\r\nA=1\r\n");
  // This is mode 0640, which differs from the usual modes of a newly created file, 0644 and 0600,
  // so permissions taken from the new file would show.
  const auto perms = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                     std::filesystem::perms::group_read;
  std::filesystem::permissions(folder.at("VYNOR6.INI"), perms);
  EXPECT_TRUE(QV_WritePrivateProfileString(u"S", u"A", u"2", kIni));
  EXPECT_EQ(std::filesystem::status(folder.at("VYNOR6.INI")).permissions(), perms);
}

TEST(SettingsWrite, ThreadsLoseNoEntry) {
  QvTempFolder folder;
  folder.write("VYNOR6.INI", "[S]\r\n");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // All threads write to one file. If two of them started from the same text, the later one
    // would put back a file without the other's entry, so reading, changing and replacing have to
    // happen as one step.
    threads.emplace_back([t] {
      for (int i = 0; i < 10; ++i) {
        const std::u16string key = vyn::Utf8ToUtf16("K" + std::to_string(t) + "_" + std::to_string(i));
        // The value encodes thread and step, so K2_7 holds 207 and an entry mixed up between
        // threads is noticed.
        QV_WritePrivateProfileInt(u"S", key.c_str(), t * 100 + i, kIni);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 10; ++i) {
      const std::u16string key = vyn::Utf8ToUtf16("K" + std::to_string(t) + "_" + std::to_string(i));
      // The written numbers run from 0 to 309, so the default of -1 can only mean a lost entry.
      EXPECT_EQ(QV_GetPrivateProfileInt(u"S", key.c_str(), -1, kIni), t * 100 + i);
    }
  }
}

// Bare names and names with "/" but no "\" lie in the settings directory, which is the
// program's folder; a name with "\" is taken as it is.
TEST(SettingsNames, CompletedIntoProgramFolder) {
  QvTempFolder folder;
  const std::string programFolder = vyn::Utf16ToUtf8(QV_DirManager::GetManager()->GetIniPath().View());
  // The program's folder is shared by test processes running at the same time; the process id
  // keeps their files apart.
  const std::string bare = "qvtools_settings_" + std::to_string(getpid()) + ".ini";
  const std::string nested = "qvtools_settings_" + std::to_string(getpid());
  ASSERT_EQ(programFolder.back(), '\\');
  // The settings path ends in "\", which is exchanged for "/" so that the standard library can
  // open files below it.
  const std::string linuxFolder = programFolder.substr(0, programFolder.size() - 1) + "/";
  std::filesystem::create_directories(linuxFolder + nested);
  std::ofstream(linuxFolder + bare, std::ios::binary) << "[S]\r\nA=1\r\n";
  std::ofstream(linuxFolder + nested + "/x.ini", std::ios::binary) << "[S]\r\nA=2\r\n";
  // The same bare name with a different value: a result of 1, 2 or 3 tells which of the three
  // files was read.
  folder.write(bare, "[S]\r\nA=3\r\n");

  const std::u16string bareName = vyn::Utf8ToUtf16(bare);
  const std::u16string slashName = vyn::Utf8ToUtf16(nested + "/x.ini");
  const std::u16string deviceName = u"\\" + bareName;
  EXPECT_EQ(QV_GetPrivateProfileInt(u"S", u"A", 0, bareName.c_str()), 1);
  EXPECT_EQ(QV_GetPrivateProfileInt(u"S", u"A", 0, slashName.c_str()), 2);
  EXPECT_EQ(QV_GetPrivateProfileInt(u"S", u"A", 0, deviceName.c_str()), 3);
  EXPECT_TRUE(QV_WritePrivateProfileInt(u"S", u"A", 4, bareName.c_str()));
  // The write to the bare name must not touch its namesake in the temporary folder.
  EXPECT_EQ(folder.read(bare), "[S]\r\nA=3\r\n");

  // Read directly from disk, because the engine could answer from its cached text.
  std::ifstream in(linuxFolder + bare, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[S]\r\nA=4\r\n");
  // These lie outside the temporary folder and have to be removed by hand. The checks since their
  // creation are EXPECT and not ASSERT, so a failed one still reaches this point.
  std::filesystem::remove(linuxFolder + bare);
  std::filesystem::remove_all(linuxFolder + nested);
}

}  // namespace
