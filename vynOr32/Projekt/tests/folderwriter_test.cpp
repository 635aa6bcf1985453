// The project folder writer: the files it writes, byte by byte where the runtime reads them.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "ProjektRTTesting.h"

using namespace projekt_test;

namespace {

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Wide(const std::string& text) {
  Bytes bytes = {0xFF, 0xFE, 0xFF, static_cast<BYTE>(text.size())};
  for (char c : text) bytes.insert(bytes.end(), {static_cast<BYTE>(c), 0x00});
  return bytes;
}

Bytes Dword(DWORD value) {
  return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
          static_cast<BYTE>(value >> 24)};
}

// The header: version, stamp word, save counter 1, flag word 0, 48 zero bytes.
Bytes Header(DWORD version, DWORD stamp) {
  return Dword(version) + Dword(stamp) + Dword(1) + Dword(0) + Bytes(48, 0x00);
}

Bytes FileOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(ProjectFolderWriter, TheProjectFileHoldsTheRecordsLaidOutByTheLoader) {
  RTRoot root;
  CDemoProject demo = RTRoot::Demo();
  demo.colors = {};
  demo.colors[1] = 0x00C0FFEE;
  demo.texts = {u"a", u"", u""};
  demo.numbers = {7, 300};
  demo.screens = {{u"B1", u"Overview", u"", 2}};
  demo.dwStampWord = 3;
  ASSERT_TRUE(WriteProjectFolder(demo));

  Bytes colors;
  for (int i = 0; i < 16; ++i) colors = colors + Dword(i == 1 ? 0x00C0FFEE : 0);
  const Bytes infoClass = {0xFF, 0xFF, 0x00, 0x00, 0x0C, 0x00, 'C', 'P', 'i', 'c', 't',
                           'u',  'r',  'e',  'I',  'n',  'f',  'o'};
  // The records of a new font list (tag, name, no fonts) and of an empty palette collection
  // (tag, the palette list's version word, no palettes, no colour names), an empty time-function
  // list, then the project's own.
  const Bytes fonts = Bytes{0x64, 0x19, 0x01, 0x00} + Wide("Font list 1") + Bytes{0x00, 0x00};
  const Bytes palettes = {0x64, 0x19, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  const Bytes timeFunctions = {0x00, 0x00};
  const Bytes expected = Header(6500, 3) + fonts + palettes + timeFunctions + Bytes{0x64, 0x19, 0x04, 0x00} + Wide("Start") + colors + Wide("a") +
                         Wide("") + Wide("") + Bytes{0x02, 0x00, 0x07, 0x00, 0x2C, 0x01} +
                         Bytes{0x64, 0x19, 0x01, 0x00, 0x01, 0x00, 0x01, 0x01} + infoClass + Bytes{0x01, 0x00} +
                         Wide("B1") + Bytes{0x01} + Wide("B1") + Wide("Overview") + Wide("") + Dword(2);
  EXPECT_EQ(FileOf(root.File(demo, "project.cmp")), expected);
  // The variable list of a new project: its tag, no drivers, then the owning tables of types,
  // variables and units, each with its item class and no entries.
  const auto owning = [](const std::string& className) {
    return Bytes{0x01, 0x00, 0x01, 0x01, 0xFF, 0xFF, 0x00, 0x00, static_cast<BYTE>(className.size()), 0x00} +
           Bytes(className.begin(), className.end()) + Bytes{0x00, 0x00};
  };
  const Bytes tag = {0x64, 0x19, 0x03, 0x00}, noDrivers = {0x01, 0x00, 0x01, 0x00, 0x00, 0x00};
  const Bytes unitsTag = {0x64, 0x19, 0x01, 0x00};
  const Bytes variables = Header(6500, 0) + tag + noDrivers + owning("CSimpleType") + owning("CVariableRT") +
                          unitsTag + owning("CPrimaryUnit");
  EXPECT_EQ(FileOf(root.File(demo, "variables.cmp")), variables);
  // The function list of a new project: its tag and no functions.
  const Bytes functions = Header(6500, 0) + Bytes{0x64, 0x19, 0x02, 0x00} + Dword(0);
  EXPECT_EQ(FileOf(root.File(demo, "functions.cmp")), functions);
  // The alarm configuration of a new project: no classes, no groups, the zero block of 1024
  // bytes, the alarm module's part (settings 6, three empty status line limits, 100 entries),
  // the event module's part (100 entries), no areas. Each container is its tag and an empty
  // owning table; the areas' table names its item class.
  const Bytes noItems = {0x64, 0x19, 0x02, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00};
  const Bytes noAreas = Bytes{0x64, 0x19, 0x02, 0x00} + owning("CBereich");
  Bytes alarms = Header(6500, 0) + noItems + noItems + Dword(1024) + Bytes(1024, 0) + Bytes{0x00, 0x00} + Dword(6);
  for (int i = 0; i < 3; ++i) alarms = alarms + Dword(0) + Wide("");
  alarms = alarms + Bytes{0x64, 0x00, 0x00, 0x00} + Dword(0) + Bytes{0x64, 0x00} + noAreas;
  EXPECT_EQ(FileOf(root.File(demo, "amlcel.cmp")), alarms);
  // The shared reaction matrices of a new project: tag 6500/3, none.
  EXPECT_EQ(FileOf(root.File(demo, "remas.cmp")), (Header(6500, 0) + Bytes{0x64, 0x19, 0x03, 0x00} + Dword(0)));
  // The user list of a new project: no users, no action levels, its tag, not locked, no groups.
  const Bytes users = Header(6500, 0) + Bytes{0x00, 0x00, 0x00, 0x00, 0x64, 0x19, 0x04, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(FileOf(root.File(demo, "password.cmp")), users);
  // The allocations of a new project: none, then the list's version word.
  EXPECT_EQ(FileOf(root.File(demo, "zuweisung.cmp")), (Header(6500, 0) + Bytes{0x00, 0x00, 0x02, 0x00}));
  // The standard recipes of a new project: none, then the manager's version word.
  EXPECT_EQ(FileOf(root.File(demo, "rezepturen.cmp")), (Header(6500, 0) + Bytes{0x00, 0x00, 0x01, 0x00}));
  // The interlockings of a new project: no general interlockings, no command groups.
  EXPECT_EQ(FileOf(root.File(demo, "verriegel.cmp")), (Header(6500, 0) + Dword(0) + Dword(0)));
  // The scripts of a new project: none, then the list's version tag.
  EXPECT_EQ(FileOf(root.File(demo, "scripts.cmp")), (Header(6500, 0) + Bytes{0x00, 0x00, 0x64, 0x19, 0x01, 0x00}));
  // "templates.cmp" and "symbols.cmp" hold the screens' content; the screen tests read them.
  for (const char16_t* file : kDemoModuleFiles) {
    const std::u16string_view name(file);
    if (name == u"templates.cmp" || name == u"symbols.cmp" || name == u"variables.cmp" || name == u"functions.cmp" ||
        name == u"amlcel.cmp" || name == u"remas.cmp" || name == u"password.cmp" ||
        name == u"zuweisung.cmp" || name == u"rezepturen.cmp" || name == u"verriegel.cmp" || name == u"scripts.cmp")
      continue;
    EXPECT_EQ(FileOf(root.File(demo, vyn::Utf16ToUtf8(file).c_str())), Header(6500, 0)) << vyn::Utf16ToUtf8(file);
  }
}

TEST(ProjectFolderWriter, SettingsAndFoldersAreWritten) {
  RTRoot root;
  const CDemoProject demo = RTRoot::Demo({{u"DEFAULT", u"BLINK", u"300"}, {u"RT", u"WIN_CE", u"1"},
                                          {u"DEFAULT", u"CURSOR", u"0"}, {u"VERSION", u"TEXT352", u"1"}});
  ASSERT_TRUE(WriteProjectFolder(demo));
  EXPECT_EQ(root.read("P1/RT/FILES/vynor/system/project.ini"),
            std::string("[VERSION]\r\nVERSION1=6\r\nVERSION2=50\r\nSP=0\r\nGUID=") + kGuidTextA +
                "\r\nTEXT352=1\r\n[DEFAULT]\r\nBLINK=300\r\nCURSOR=0\r\n[RT]\r\nWIN_CE=1\r\n");
  for (const char* folder : {"vynor/system/pictures", "vynor/system/rgm_fb", "vynor/system/rt_profiles",
                             "vynor/system/general", "vynor/system/pce", "vynor/system/videos",
                             "vynor/custom/languages", "vynor/custom/graphics", "vynor/custom/lists",
                             "vynor/custom/media", "vynor/custom/reports", "vynor/custom/help",
                             "vynor/custom/drivers", "vynor/custom/log", "vynor/custom/additional", "kestrin"})
    EXPECT_TRUE(std::filesystem::is_directory(root.at(std::string("P1/RT/FILES/") + folder))) << folder;
}

namespace {

constexpr char kFonts[] = "fonts", kScripts[] = "scripts";
DWORD g_fontMarkRead = 0;

}  // namespace

TEST(ProjectFolderWriter, TheModulesOfTheBuildWriteTheirContentAndTheLoaderReadsIt) {
  RegistryScope registry;
  CProjektModules& m = GetProjektModules();
  // A fonts module of the test's and no palettes, users or time functions: the project's record
  // follows the fonts mark.
  m.fonts = {};
  m.palettes = {};
  m.users = {};
  m.timeFunctions = {};
  Record<CSchriften, CProjekt, kFonts>(m.fonts);
  m.fonts.pfnWriteNewRecord = [](CArchive& ar) { ar << static_cast<DWORD>(0xF0F0F0F0); };
  m.fonts.pfnSerialize = [](CSchriften&, CArchive& ar) { ar >> g_fontMarkRead; };
  Record<CScriptList, CProjekt, kScripts>(m.scripts);
  m.scripts.pfnRunScript = nullptr;
  m.scripts.pfnWriteNewContent = [](CArchive& ar) { ar << static_cast<WORD>(0xABCD); };
  RTRoot root;
  const CDemoProject demo = RTRoot::Demo();
  ASSERT_TRUE(WriteProjectFolder(demo));
  EXPECT_EQ(FileOf(root.File(demo, "scripts.cmp")), (Header(6500, 0) + Bytes{0xCD, 0xAB}));
  const Bytes project = FileOf(root.File(demo, "project.cmp"));
  ASSERT_GT(project.size(), 72u);
  const Bytes fontsThenTag = {0xF0, 0xF0, 0xF0, 0xF0, 0x64, 0x19, 0x04, 0x00};
  EXPECT_EQ(Bytes(project.begin() + 64, project.begin() + 72), fontsThenTag);

  auto projekt = root.Make(demo, false);
  g_fontMarkRead = 0;
  ASSERT_TRUE(LoadAsApplication(*projekt));
  EXPECT_EQ(g_fontMarkRead, 0xF0F0F0F0u);
  EXPECT_EQ(Utf8(projekt->GetStartScreen()), "Start");
}
