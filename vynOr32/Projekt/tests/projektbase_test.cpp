// The project base: identity and GUID from project.ini, file paths, finding files in the global
// project, the version check and the settings with VYNOR6.INI as the fallback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ProjektTesting.h"
#include "vynor/Projekt/ProjektBase.h"

using namespace projekt_test;

namespace {

std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.View()); }
std::string Utf8(LPCWSTR text) { return text != nullptr ? vyn::Utf16ToUtf8(text) : "(null)"; }

}  // namespace

TEST(ProjektBase, IdentityAndTheGuidOfProjectIni) {
  QvTempFolder root;
  root.write(IniPathOf("P1"), "[VERSION]\r\nVERSION1=6\r\n");
  CProjektBase base(u"Plant", u"\\P1");
  EXPECT_EQ(Utf8(base.GetPath()), "\\P1\\");
  EXPECT_EQ(Utf8(base.GetName()), "Plant");
  EXPECT_EQ(base.GetVersion(), 5212);
  EXPECT_EQ(Utf8(base.GetIniFile(FALSE)), "\\P1\\RT\\FILES\\vynor\\system\\project.ini");
  EXPECT_EQ(Utf8(base.GetIniFile(TRUE)), "VYNOR6.INI");

  // A project.ini without a GUID gets a new one, which the next project base reads back.
  const std::string guid = Utf8(base.GetGuidString());
  ASSERT_EQ(guid.size(), 36u);
  EXPECT_FALSE(base.GetGuidHolder().IsNil());
  EXPECT_EQ(root.read(IniPathOf("P1")), "[VERSION]\r\nVERSION1=6\r\nGUID=" + guid + "\r\n");
  CProjektBase again(u"Plant", u"\\P1\\");
  EXPECT_EQ(Utf8(again.GetGuidString()), guid);
  EXPECT_EQ(again.GetGuid(), base.GetGuid());

  // A GUID as project.ini spells it; an invalid one is replaced.
  root.write(IniPathOf("P2"), "[VERSION]\r\nGUID=11223344-5566-7788-99AA-BBCCDDEEF001\r\n");
  CProjektBase upper(u"P2", u"\\P2");
  EXPECT_EQ(Utf8(upper.GetGuidString()), "11223344-5566-7788-99AA-BBCCDDEEF001");
  EXPECT_EQ(upper.GetGuid(), kGuidA);
  root.write(IniPathOf("P3"), "[VERSION]\r\nGUID=not a guid\r\n");
  CProjektBase invalid(u"P3", u"\\P3");
  EXPECT_EQ(invalid.GetGuidString().GetLength(), 36);
  EXPECT_EQ(root.read(IniPathOf("P3")), "[VERSION]\r\nGUID=" + Utf8(invalid.GetGuidString()) + "\r\n");

  // Without a name or a directory there is no settings file and no GUID.
  for (const auto& [name, path] : {std::pair<LPCWSTR, LPCWSTR>{u"", u"\\P1"}, {u"Plant", u""}, {nullptr, nullptr}}) {
    CProjektBase partial(name, path);
    EXPECT_TRUE(partial.GetIniFile(FALSE).IsEmpty());
    EXPECT_TRUE(partial.GetGuidHolder().IsNil());
    EXPECT_TRUE(partial.GetGuidString().IsEmpty());
  }
  CProjektBase empty(u"", u"");
  EXPECT_EQ(empty.GetPath(), nullptr);
  EXPECT_EQ(empty.GetName(), nullptr);

  // A project without project.ini keeps a GUID of its own, written nowhere.
  CProjektBase noIni(u"P4", u"\\P4");
  EXPECT_FALSE(noIni.GetGuidHolder().IsNil());
  EXPECT_FALSE(root.exists(IniPathOf("P4")));
}

TEST(ProjektBase, FilePaths) {
  QvTempFolder root;
  root.write("Storage Card/P1/x", "");
  CProjektBase base(u"P1", u"\\Storage Card\\P1\\");
  struct Case {
    BOOL projectDir;
    LPCWSTR subDir;
    LPCWSTR file;
    const char* path;
  } cases[] = {
      {FALSE, u"\\vynor\\system", u"project.ini", "\\Storage Card\\P1\\RT\\FILES\\vynor\\system\\project.ini"},
      {TRUE, u"\\vynor\\system", u"project.ini", "\\Storage Card\\P1\\vynor\\system\\project.ini"},
      {FALSE, u"vynor\\system\\", u"\\scripts.cmp", "\\Storage Card\\P1\\RT\\FILES\\vynor\\system\\scripts.cmp"},
      {FALSE, u"\\vynor\\system", nullptr, "\\Storage Card\\P1\\RT\\FILES\\vynor\\system"},
      {FALSE, nullptr, u"a.txt", "\\Storage Card\\P1\\RT\\FILES\\a.txt"},
      {FALSE, nullptr, nullptr, "\\Storage Card\\P1\\RT\\FILES"},
      {TRUE, nullptr, nullptr, "\\Storage Card\\P1\\"},
      {FALSE, u"\\sub", u"C:\\a.txt", "C:\\a.txt"},
      {TRUE, u"\\sub", u"\\\\server\\share\\a.txt", "\\\\server\\share\\a.txt"},
      {FALSE, u"\\sub", u"\\Storage Card\\a.txt", "\\Storage Card\\a.txt"},  // the folder exists
      {FALSE, u"\\sub", u"\\Nowhere\\a.txt", "\\Storage Card\\P1\\RT\\FILES\\sub\\Nowhere\\a.txt"},
      {FALSE, u"\\sub", u"\\\\", "\\Storage Card\\P1\\RT\\FILES\\sub\\\\"},
      {FALSE, u"\\sub", u"C:", "\\Storage Card\\P1\\RT\\FILES\\sub\\C:"},
      {FALSE, u"D:\\data", u"a.txt", "D:\\data\\a.txt"},
      {TRUE, u"\\\\server\\d", u"a.txt", "\\\\server\\d\\a.txt"},
      {FALSE, u"\\\\server\\d", nullptr, "\\\\server\\d"},
  };
  for (const auto& c : cases) {
    CString path;
    base.BuildFilePath(path, c.projectDir, c.subDir, c.file);
    EXPECT_EQ(Utf8(path), c.path) << Utf8(c.subDir) << " " << Utf8(c.file);
  }

  CString rt, noRT, plain, dir;
  EXPECT_EQ(&base.MakeFilePathRT(rt, u"\\vynor\\system", u"scripts.cmp"), &rt);
  base.MakeFilePathNoRT(noRT, u"\\vynor\\system", u"scripts.cmp");
  base.MakeFilePath(plain, u"\\vynor\\system", u"scripts.cmp");
  base.MakeProjectDirPath(dir, u"\\vynor\\system", u"scripts.cmp");
  EXPECT_EQ(Utf8(rt), "\\Storage Card\\P1\\RT\\FILES\\vynor\\system\\scripts.cmp");
  EXPECT_EQ(noRT, rt);
  EXPECT_EQ(plain, rt);
  EXPECT_EQ(Utf8(dir), "\\Storage Card\\P1\\vynor\\system\\scripts.cmp");
}

TEST(ProjektBase, FindProjectFileLooksInTheGlobalProject) {
  ProjektRoot root;
  auto projekt = root.Make("P1", kGuidTextA, 6500);
  auto global = root.Make("G", kGuidTextB, 6500);
  root.write("P1/RT/FILES/own.txt", "x");
  root.write("G/RT/FILES/shared.txt", "x");
  CString result = u"old";

  // Without a global project a missing file is the project's path all the same.
  EXPECT_TRUE(projekt->FindProjectFile(nullptr, u"shared.txt", result, TRUE));
  EXPECT_EQ(Utf8(result), "\\P1\\RT\\FILES\\shared.txt");
  EXPECT_TRUE(projekt->FindProjectFile(nullptr, u"own.txt", result, FALSE));
  EXPECT_EQ(Utf8(result), "\\P1\\RT\\FILES\\own.txt");

  CProjektListe::Get().SetGlobalProjekt(global.get());
  struct Case {
    LPCWSTR file;
    BOOL global;
    BOOL found;
    const char* path;
  } cases[] = {
      {u"own.txt", FALSE, TRUE, "\\P1\\RT\\FILES\\own.txt"},
      {u"shared.txt", FALSE, FALSE, ""},
      {u"shared.txt", TRUE, TRUE, "\\G\\RT\\FILES\\shared.txt"},
      {u"none.txt", TRUE, FALSE, ""},
  };
  for (const auto& c : cases) {
    result = u"old";
    EXPECT_EQ(projekt->FindProjectFile(nullptr, c.file, result, c.global), c.found) << Utf8(c.file);
    EXPECT_EQ(Utf8(result), c.path);
  }
  CProjektListe::Get().RemoveProjekt(global.get());  // also ends its part as the global project
  EXPECT_EQ(CProjektListe::Get().GetGlobalProjekt(), nullptr);
}

// The version that project.ini's [VERSION] VERSION1, VERSION2 and SP give, or a refusal.
TEST(ProjektBase, CheckVersion) {
  Display display;
  QvTempFolder root;
  struct Case {
    const char* settings;
    bool accepted;
    WORD version;
  } cases[] = {
      {"VERSION1=6\r\nVERSION2=50\r\nSP=0", true, 6500},
      {"VERSION1=5\r\nVERSION2=21\r\nSP=2", true, 5212},
      {"VERSION1=6\r\nVERSION2=0\r\nSP=0", true, 6000},
      {"VERSION1=0\r\nVERSION2=0\r\nSP=0", true, 0},
      {"VERSION1=6\r\nVERSION2=50\r\nSP=-1", true, 6499},
      {"VERSION1=-1\r\nVERSION2=99\r\nSP=9", true, 5212},  // -1 counts as missing
      {"VERSION1=6\r\nVERSION2=50\r\nSP=1", false, 5212},  // a refusal keeps the version
      {"VERSION1=6\r\nVERSION2=51\r\nSP=0", false, 5212},
      {"VERSION1=7\r\nVERSION2=0\r\nSP=0", false, 5212},
      {"VERSION1=5\r\nVERSION2=150\r\nSP=1", false, 5212},   // 6501
      {"VERSION1=5\r\nVERSION2=6600\r\nSP=0", false, 5212},  // 71000, which 16 bits would wrap to 5464
      {"VERSION1=0\r\nVERSION2=-5\r\nSP=0", false, 5212},
  };
  for (const auto& c : cases) {
    root.write(IniPathOf("P1"), std::string("[VERSION]\r\nGUID=") + kGuidTextA + "\r\n" + c.settings + "\r\n");
    CProjektBase base(u"Plant", u"\\P1\\");
    BOOL bOut = TRUE;
    NoBoxWatch watch;
    EXPECT_EQ(base.CheckVersion(FALSE, bOut), c.accepted) << c.settings;
    EXPECT_FALSE(watch.seen()) << c.settings;
    EXPECT_EQ(base.GetVersion(), c.version) << c.settings;
    EXPECT_FALSE(bOut);
  }

  QvTempFolder noIni;
  CProjektBase base(u"Plant", u"\\P9\\");
  BOOL bOut = TRUE;
  EXPECT_TRUE(base.CheckVersion(TRUE, bOut));
  EXPECT_EQ(base.GetVersion(), 5212);
  EXPECT_FALSE(bOut);
}

TEST(ProjektBase, ARefusedVersionIsShownWithItsNumbers) {
  Display display;
  QvTempFolder root;
  root.write(IniPathOf("P1"), "[VERSION]\r\nVERSION1=6\r\nVERSION2=50\r\nSP=1\r\n");
  CProjektBase base(u"Plant", u"\\P1\\");
  msgbox_test::Operator op(u"The project 'Plant' has been modified with Version (6.50 sp1) and cannot be loaded here!",
                           nullptr, msgbox_test::PressKey(VK_RETURN));
  BOOL bOut = TRUE;
  EXPECT_FALSE(base.CheckVersion(TRUE, bOut));
  EXPECT_TRUE(op.found());
}

TEST(ProjektBase, SettingsOfProjectIni) {
  QvTempFolder root;
  root.write(IniPathOf("P1"), "[VERSION]\r\nGUID=" + std::string(kGuidTextA) + "\r\n[DEFAULT]\r\nBLINK=250\r\nNAME=Tank\r\n");
  CProjektBase base(u"Plant", u"\\P1\\");
  CString text;
  base.GetProfileString(text, u"DEFAULT", u"NAME", u"x", FALSE);
  EXPECT_EQ(Utf8(text), "Tank");
  EXPECT_EQ(base.GetProfileInt(u"DEFAULT", u"BLINK", 500, FALSE), 250);
  EXPECT_TRUE(base.WriteProfileInt(u"DEFAULT", u"BLINK", -20, FALSE));
  EXPECT_TRUE(base.WriteProfileString(u"DEFAULT", u"NEW", u"value", FALSE));
  EXPECT_EQ(base.GetProfileInt(u"DEFAULT", u"BLINK", 500, FALSE), -20);
  base.GetProfileString(text, u"DEFAULT", u"NEW", u"", FALSE);
  EXPECT_EQ(Utf8(text), "value");

  base.SetIniFile(u"\\Other\\project.ini");  // reads then go there
  root.write("Other/project.ini", "[DEFAULT]\r\nBLINK=300\r\n");
  EXPECT_EQ(base.GetProfileInt(u"DEFAULT", u"BLINK", 500, FALSE), 300);
}

// ---- both settings files, through a program beside a VYNOR6.INI of the test's making ------------

namespace {

// Runs the settings program beside VYNOR6.INI with the requests and returns its answers.
std::vector<std::string> Probe(QvTempFolder& root, const std::string& globalIni, const std::string& projectIni,
                               const std::vector<std::string>& requests, const std::string& name = "Plant") {
  root.write("VYNOR6.INI", globalIni);
  std::filesystem::remove(root.at(IniPathOf("P1")));
  if (!projectIni.empty()) root.write(IniPathOf("P1"), projectIni);
  std::string arguments = "'" + name + "' '\\P1\\'";
  for (const std::string& request : requests) arguments += " '" + request + "'";
  return RunSettingsProbe(root, "vynor_settings_probe", arguments);
}

}  // namespace

TEST(ProjektSettings, VynorIniIsTheFallback) {
  QvTempFolder root;
  const std::string global = "[VERSION]\r\nVERSION1=6\r\nVERSION2=0\r\nSP=0\r\n[DEFAULT]\r\nNAME=global\r\nBLINK=400\r\n"
                             "ONLYG=7\r\nEMPTY=9\r\n";
  const std::string project = std::string("[VERSION]\r\nGUID=") + kGuidTextA +
                              "\r\n[DEFAULT]\r\nNAME=project\r\nEMPTY=\r\nBLINK=250\r\nONLYP=3\r\n";
  struct Case {
    std::string request;
    std::string answer;
  } cases[] = {
      {"str|DEFAULT|NAME||0", "project"},
      {"str|DEFAULT|ONLYG||0", "7"},           // missing in project.ini
      {"str|DEFAULT|ONLYG|dflt|0", "dflt"},    // a default ends the search in project.ini
      {"str|DEFAULT|EMPTY||0", "9"},           // empty counts as missing
      {"str|DEFAULT|EMPTY|dflt|0", "dflt"},
      {"str|DEFAULT|NAME||1", "global"},       // the global file alone
      {"str|DEFAULT|ONLYP|none|1", "none"},
      {"str|DEFAULT|MISSING|none|0", "none"},
      {"int|DEFAULT|BLINK|500|0", "250"},
      {"int|DEFAULT|ONLYG|500|0", "7"},
      {"int|DEFAULT|EMPTY|500|0", "9"},
      {"int|DEFAULT|BLINK|500|1", "400"},
      {"int|DEFAULT|MISSING|500|0", "500"},
      {"check", "1 6000 0"},                   // VERSION1 from VYNOR6.INI
  };
  std::vector<std::string> requests, expected;
  for (const auto& c : cases) {
    requests.push_back(c.request);
    expected.push_back(c.answer);
  }
  EXPECT_EQ(Probe(root, global, project, requests), expected);

  // No VERSION1 anywhere: accepted with the version of a new project.
  EXPECT_EQ(Probe(root, "[DEFAULT]\r\nX=1\r\n", project, {"check"}), std::vector<std::string>{"1 5212 0"});
  // Writes go into the one file named, never into the other.
  EXPECT_EQ(Probe(root, global, project, {"put|DEFAULT|W|g|1", "put|DEFAULT|W|p|0", "str|DEFAULT|W||0",
                                          "str|DEFAULT|W||1"}),
            (std::vector<std::string>{"1", "1", "p", "g"}));
  // A project without a name has no project.ini: every read goes to VYNOR6.INI.
  EXPECT_EQ(Probe(root, global, project, {"str|DEFAULT|NAME||0", "int|DEFAULT|BLINK|500|0"}, ""),
            (std::vector<std::string>{"global", "400"}));
}
