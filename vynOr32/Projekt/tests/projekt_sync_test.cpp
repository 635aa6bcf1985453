// The synchronisation list of a project with its linked projects, cycles of links included, and
// the paths that files from the server may be written to.
#include <gtest/gtest.h>

#include <filesystem>

#include "ProjektRTTesting.h"

using namespace projekt_test;

namespace {

using Entries = std::vector<std::string>;

// "source > target" of each entry, and "[kind comment]" when set; the list is emptied.
Entries Take(CObList& list) {
  // The list holds bare pointers, so each removed entry passes to a unique_ptr, which deletes it
  // through CObject's virtual destructor. Without this the entries would leak, as CObList does not
  // delete its objects.
  Entries entries;
  while (!list.IsEmpty()) {
    std::unique_ptr<CObject> object(list.RemoveHead());
    auto* pEntry = dynamic_cast<CProjektSyncEntry*>(object.get());
    EXPECT_NE(pEntry, nullptr);
    std::string text = Utf8(pEntry->GetSourcePath()) + " > " + Utf8(pEntry->GetTargetPath());
    // An entry with kind 2 and the comment "Data" ends in " [2 Data]"; with kind 0 and no comment
    // the suffix is left out, which keeps the expected lists short.
    if (pEntry->GetKind() || !pEntry->GetExtraText().IsEmpty())
      text += " [" + std::to_string(pEntry->GetKind()) + " " + Utf8(pEntry->GetExtraText()) + "]";
    entries.push_back(text);
  }
  return entries;
}

// Name and folder are separate arguments because the tests on server targets need a project
// "Plant" that lives in \P1\.
CDemoProject Project(const char16_t* name, const char16_t* folder,
                     std::vector<std::tuple<CString, CString, CString>> settings = {}) {
  CDemoProject demo = RTRoot::Demo(std::move(settings));
  demo.name = name;
  demo.directory = CString(u"\\") + folder + u"\\";
  return demo;
}

// Checks that the build reports success and hands back the entries as text. bMustExist is on by
// default, so sources missing on the disk are left out unless a test passes FALSE.
Entries Build(CProjekt& projekt, BOOL bCE, LPCWSTR pszTarget, BOOL bMustExist = TRUE) {
  CObList list;
  EXPECT_TRUE(projekt.BuildSyncList(list, FALSE, bCE, pszTarget, bMustExist));
  return Take(list);
}

// The source side of the system folders for a project in the folder P1; the expected entries
// append their subfolders to it.
const std::string kSys = "\\P1\\RT\\FILES\\vynor\\system";

}  // namespace

TEST(ProjektSync, TheSystemFoldersComeFirst) {
  RTRoot root;
  // With COUNT 1 only the first position, the system folders, is built.
  auto projekt = root.Make(Project(u"P1", u"P1", {{u"DIRLIST", u"COUNT", u"1"}}));
  root.write("P1/RT/FILES/vynor/system/pce/Project.pce", "p");
  root.write("P1/RT/FILES/vynor/system/pce/a.vbs", "a");
  root.write("P1/RT/FILES/vynor/system/pce/b.js", "b");
  root.write("P1/RT/FILES/vynor/system/rt_profiles/op/x.prf", "x");
  // A folder entry names the same folder on both sides, while a file entry from pce has only the
  // folder as its target. rt_profiles\op is listed because x.prf created it. Project.pce stands
  // before a.vbs, as upper-case letters sort before lower-case ones.
  EXPECT_EQ(Build(*projekt, FALSE, u"\\T\\"),
            (Entries{kSys + " > \\T\\RT\\FILES\\vynor\\system",
                     kSys + "\\pictures > \\T\\RT\\FILES\\vynor\\system\\pictures",
                     kSys + "\\rt_profiles > \\T\\RT\\FILES\\vynor\\system\\rt_profiles",
                     kSys + "\\rt_profiles\\op > \\T\\RT\\FILES\\vynor\\system\\rt_profiles\\op",
                     "\\P1\\RT\\FILES\\vynor\\custom\\languages > \\T\\RT\\FILES\\vynor\\custom\\languages",
                     kSys + "\\general > \\T\\RT\\FILES\\vynor\\system\\general",
                     kSys + "\\pce\\Project.pce > \\T\\RT\\FILES\\vynor\\system\\pce",
                     kSys + "\\pce\\a.vbs > \\T\\RT\\FILES\\vynor\\system\\pce",
                     kSys + "\\pce\\b.js > \\T\\RT\\FILES\\vynor\\system\\pce"}));
  // Without the must-exist flag the missing \P1\P1 counts as a folder; its target "\P1" lies
  // below the target base as every relative target does.
  const Entries all = Build(*projekt, FALSE, u"\\T\\", FALSE);
  EXPECT_NE(std::find(all.begin(), all.end(), "\\P1\\P1 > \\T\\P1"), all.end()) << ::testing::PrintToString(all);
}

TEST(ProjektSync, TheCountLimitsThePositions) {
  struct Case {
    const char16_t* count;
    size_t entries;
  } cases[] = {{u"0", 0}, {u"2", 6}, {u"5", 10}};
  // COUNT counts positions, not entries. With 2 the system position gives 5 folders and graphics
  // one more, 6 in all; with 5 there follow lists, its subfolder de, media and reports, which
  // makes 10. With 0 not even the system folders are listed.
  for (const Case& c : cases) {
    RTRoot root;
    auto projekt = root.Make(Project(u"P1", u"P1", {{u"DIRLIST", u"COUNT", c.count}}));
    // Creates the subfolder de; without it the last case would give 9 entries.
    root.write("P1/RT/FILES/vynor/custom/lists/de/l.txt", "l");
    // 5 system folders, graphics; lists and lists\de, media, reports.
    EXPECT_EQ(Build(*projekt, FALSE, u"\\T\\").size(), c.entries) << vyn::Utf16ToUtf8(c.count);
  }
}

TEST(ProjektSync, ConfiguredEntriesAndCETargets) {
  RTRoot root;
  // The four entries with AKTIV set to 0 switch standard folders off. Of the configured sources
  // only number 0 remains: number 1 is active but its file is missing, and number 2 has an
  // existing file but no AKTIV_2.
  auto projekt = root.Make(Project(u"P1", u"P1",
                                   {{u"DIRLIST", u"COUNT", u"12"},
                                    {u"DIRLIST", u"BITMAP_AKTIV", u"0"},
                                    {u"DIRLIST", u"LISTEN_AKTIV", u"0"},
                                    {u"DIRLIST", u"VIDEO_AKTIV", u"0"},
                                    {u"DIRLIST", u"REPORTS_AKTIV", u"0"},
                                    {u"DIRLIST", u"SOURCE_0", u"extra\\data.csv"},
                                    {u"DIRLIST", u"TARGET_0", u"%APP%\\x"},
                                    {u"DIRLIST", u"AKTIV_0", u"1"},
                                    {u"DIRLIST", u"TYPE_0", u"2"},
                                    {u"DIRLIST", u"COMMENT_0", u"Data"},
                                    {u"DIRLIST", u"SOURCE_1", u"\\missing.txt"},
                                    {u"DIRLIST", u"AKTIV_1", u"1"},
                                    {u"DIRLIST", u"SOURCE_2", u"extra\\data.csv"}}));
  root.write("P1/extra/data.csv", "d");
  const Entries entries = Build(*projekt, TRUE, nullptr);
  // Stops the test on a wrong size, because the elements 0 and 9 are read next.
  ASSERT_EQ(entries.size(), 10u);
  // With the CE flag and no target base given, the targets lie below \Storage Card\Data.
  EXPECT_EQ(entries[0], kSys + " > \\Storage Card\\Data\\RT\\FILES\\vynor\\system");
  // The relative source is completed with the project's folder, whereas %APP% in the target stays
  // unexpanded. The suffix comes from TYPE_0 and COMMENT_0.
  EXPECT_EQ(entries[9], "\\P1\\extra\\data.csv > %APP%\\x [2 Data]");
  // No entry may carry the drive of the device paths.
  for (const std::string& entry : entries) EXPECT_EQ(entry.find("C:"), std::string::npos) << entry;

  // Without a given target base the configured one is taken.
  auto second = root.Make(Project(u"P2", u"P2", {{u"DIRLIST", u"COUNT", u"1"}, {u"DIRLIST", u"PROJECTBASE", u"\\B"}}));
  EXPECT_EQ(Build(*second, FALSE, u"")[0], "\\P2\\RT\\FILES\\vynor\\system > \\B\\RT\\FILES\\vynor\\system");
}

TEST(ProjektSync, LinkedProjectsGiveTheirSettingsOnceEachAlsoInACycle) {
  RTRoot root;
  // COUNT 0 keeps the project's own folders out, so only entries of linked projects remain. LINK2
  // is left out on purpose: L3 stands behind the gap and is not in the expected list, although its
  // folder is written below.
  auto projekt = root.Make(Project(u"P1", u"P1",
                                   {{u"DIRLIST", u"COUNT", u"0"},
                                    {u"PROJEKTLINKS", u"LINK1", u"L1"},
                                    {u"PROJEKTLINKS", u"LINKPATH1", u"..\\L1"},
                                    {u"PROJEKTLINKS", u"LINK3", u"L3"},
                                    {u"PROJEKTLINKS", u"LINKPATH3", u"..\\L3"}}));
  // L1 links back to P1 and on to L2, and L2 links back to L1. A walk that did not remember the
  // projects it had visited would never end here.
  ASSERT_TRUE(WriteProjectFolder(Project(u"L1", u"L1",
                                         {{u"PROJEKTLINKS", u"LINK1", u"P1"},
                                          {u"PROJEKTLINKS", u"LINKPATH1", u"..\\P1"},
                                          {u"PROJEKTLINKS", u"LINK2", u"L2"},
                                          {u"PROJEKTLINKS", u"LINKPATH2", u"..\\L2"}})));
  ASSERT_TRUE(WriteProjectFolder(
      Project(u"L2", u"L2", {{u"PROJEKTLINKS", u"LINK1", u"L1"}, {u"PROJEKTLINKS", u"LINKPATH1", u"..\\L1"}})));
  ASSERT_TRUE(WriteProjectFolder(Project(u"L3", u"L3")));
  // L2 is reached only through L1. P1 does not appear although L1 links to it, and the targets
  // stay in the linked projects' own folders instead of moving below \T\.
  EXPECT_EQ(Build(*projekt, FALSE, u"\\T\\"),
            (Entries{"\\L1\\RT\\FILES\\vynor\\system\\project.ini > \\L1\\RT\\FILES\\vynor\\system",
                     "\\L2\\RT\\FILES\\vynor\\system\\project.ini > \\L2\\RT\\FILES\\vynor\\system"}));
}

TEST(ProjektSync, OnlyTheProjectsOwnPlacesTakeFilesFromTheServer) {
  RTRoot root;
  // The name differs from the folder, so the cases can tell the two allowed places apart: \P1\RT
  // for the folder and \Plant for the name.
  auto projekt = root.Make(Project(u"Plant", u"P1",
                                   {{u"PROJEKTLINKS", u"LINK1", u"L1"}, {u"PROJEKTLINKS", u"LINKPATH1", u"..\\L1"}}));
  // L2 is known only through the link in L1 and its folder is not written, yet its project.ini is
  // an allowed target.
  ASSERT_TRUE(WriteProjectFolder(Project(
      u"L1", u"L1", {{u"PROJEKTLINKS", u"LINK1", u"L2"}, {u"PROJEKTLINKS", u"LINKPATH1", u"..\\L2"}})));
  // Dots are resolved before the comparison: \P1\RT\..\..\P2\x becomes \P2\x and is refused, while
  // \P1\.\RT\a stays inside. The drive C: and the case of letters do not matter.
  struct Case {
    const char16_t* path;
    BOOL allowed;
  } cases[] = {
      {u"\\P1\\RT\\FILES\\vynor\\system\\variables.cmp", TRUE},
      {u"C:\\P1\\RT\\FILES\\x.txt", TRUE},
      {u"RT\\FILES\\vynor\\system\\a.cmp", TRUE},
      {u"\\p1\\rt\\files\\X", TRUE},
      {u"\\P1\\.\\RT\\a", TRUE},
      {u"\\P1\\RT\\..\\..\\P2\\x", FALSE},
      {u"\\P1\\..\\etc\\passwd", FALSE},
      {u"..\\x", FALSE},
      {u"\\..\\x", FALSE},
      {u"\\P1", FALSE},
      {u"\\Plant\\x.bmp", TRUE},
      {u"\\Plant", TRUE},
      {u"\\Plantx\\y", FALSE},
      {u"\\demo.PROJEKT", TRUE},
      {u"\\demo.projekt", TRUE},
      {u"\\sub\\demo.PROJEKT", FALSE},
      {u"\\.PROJEKT", FALSE},
      {u"%TEMP%\\x", FALSE},
      {u"", FALSE},
      {u"\\L1\\RT\\FILES\\vynor\\system\\project.ini", TRUE},
      {u"\\L1\\RT\\FILES\\vynor\\system\\variables.cmp", FALSE},
      {u"\\L2\\RT\\FILES\\vynor\\system\\PROJECT.INI", TRUE},
      {u"\\L3\\RT\\FILES\\vynor\\system\\project.ini", FALSE},
  };
  // Whole path parts are compared, so \Plantx is not \Plant. A .PROJEKT file needs a name and must
  // lie directly in the root. Of a linked project only project.ini may be written, not
  // variables.cmp beside it.
  for (const Case& c : cases)
    EXPECT_EQ(projekt->IsServerTargetAllowed(c.path), c.allowed) << vyn::Utf16ToUtf8(c.path);
}

// A target is allowed where it really leads: a Linux path with the project's names, or a link
// of the project's folder, leads outside the device root or the project.
TEST(ProjektSync, AServersTargetIsCheckedWhereItReallyLeads) {
  RTRoot root;
  auto projekt = root.Make(Project(u"Plant", u"P1"));
  // Gives the link p2 below an existing folder to lead to.
  root.write("P2/x", "other project");
  // The system's temporary folder holds the device root: a folder outside it.
  std::filesystem::create_directory_symlink(std::filesystem::temp_directory_path(), root.at("P1/RT/out"));
  // This target lies inside the device root but in another project, so a check against the root
  // alone would let it pass.
  std::filesystem::create_directory_symlink(root.at("P2"), root.at("P1/RT/p2"));
  // Leads back into the project's own RT folder; its case shows that a link is judged by its
  // destination and not refused for being a link.
  std::filesystem::create_directory_symlink(root.at("P1/RT"), root.at("P1/RT/self"));
  // The root's real Linux path. A forward-slash path such as /P1/RT/FILES/x.txt starts at the
  // computer's own root and is refused; the same path with this prefix lies in the project and is
  // allowed.
  const std::u16string wide = vyn::Utf8ToUtf16(root.root());
  // The path is a string object, not a pointer as in the test above, because the last one is put
  // together at run time.
  const struct Case {
    std::u16string path;
    BOOL allowed;
  } cases[] = {
      {u"/P1/RT/FILES/x.txt", FALSE},
      {u"/Plant/x.bmp", FALSE},
      {u"/demo.PROJEKT", FALSE},
      {u"\\P1\\RT\\out\\new\\x.txt", FALSE},
      {u"\\P1\\RT\\p2\\x", FALSE},
      {u"\\P1\\RT\\self\\x.txt", TRUE},
      {wide + u"/P1/RT/FILES/x.txt", TRUE},
  };
  // In \P1\RT\out\new\x.txt the folder new does not have to exist: the link before it already
  // decides the answer.
  for (const Case& c : cases)
    EXPECT_EQ(projekt->IsServerTargetAllowed(c.path.c_str()), c.allowed) << vyn::Utf16ToUtf8(c.path);
}
