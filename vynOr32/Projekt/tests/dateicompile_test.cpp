// Compiled module files: the header a load takes and a save writes, the save counter, the
// change test, the version rule with its messages, failures inside the content and the safe save.
#include <gtest/gtest.h>

#include <filesystem>

#include "DateiCompileTesting.h"
#include "qvtools/QV_Serialize.h"

using namespace projekt_test;
using msgbox_test::Operator;
using msgbox_test::PressKey;

namespace {

// Paths count from the temporary device root. A TestModule in DATEI_COMPILE_SYSTEM_DIR loads and
// saves this file, so the bytes put here by hand are the ones Compile meets.
constexpr char kFile[] = "P1/RT/FILES/vynor/system/scripts.cmp";
// A save writes here first and replaces the real file when it is done, so a leftover one after a
// save means that the clean-up did not run.
constexpr char kTempFile[] = "P1/RT/FILES/vynor/system/scripts.cmp.tmp";

// The member order matters: p1 is made through root, so root must come first. On destruction the
// project leaves the application's list before its folder goes.
class DateiCompile : public ::testing::Test {
 protected:
  ProjektRoot root;
  // ProjectIni splits 6500 into VERSION1=6 (6500 / 1000), VERSION2=50 (500 / 10) and SP=0, which
  // CheckVersion reads back as the project's version.
  ProjektRoot::Projekt p1 = root.Make("P1", kGuidTextA, 6500);

  void WriteFile(const Bytes& bytes) { root.write(kFile, AsText(bytes)); }
  Bytes FileBytes() { return AsBytes(root.read(kFile)); }
};

}  // namespace

// The header goes round through one object: the load takes its words and the reserved block. The
// save keeps version, stamp word and reserved block, raises the counter from 41 to 42 and writes
// the flag word as 0 although the file had 1.
TEST_F(DateiCompile, ALoadTakesTheHeaderAndASaveWritesOverIt) {
  WriteFile(Header(6500, 0x0A0B0C0D, 41, 1, 7) + Content());
  TestModule module(p1.get());
  // Set beforehand so that the 0 expected after the load proves that a successful load resets it.
  module.SetModified(1);
  ASSERT_TRUE(module.Compile(FALSE));
  EXPECT_EQ(module.GetDateiVersion(), 6500u);
  EXPECT_EQ(module.GetStampWord(), 0x0A0B0C0Du);
  EXPECT_EQ(module.GetSaveCounter(), 41u);
  // With seed 7 the last reserved byte is 7 + 3 * 47 = 148, so the whole block up to offset 63 was
  // taken.
  EXPECT_EQ(module.GetReserved()[47], static_cast<BYTE>(7 + 3 * 47));
  EXPECT_EQ(module.m_dwContent, 0xDEADBEEFu);
  EXPECT_EQ(module.m_strContent, u"Motor");
  EXPECT_EQ(module.GetModified(), 0u);
  EXPECT_EQ(module.m_nPostCompiles, 1);
  EXPECT_FALSE(module.IsFileChanged(DATEI_COMPILE_SYSTEM_DIR));

  module.m_dwContent = 0x01020304;
  module.SetModified(1);
  ASSERT_TRUE(module.Compile(TRUE));
  EXPECT_EQ(FileBytes(), Header(6500, 0x0A0B0C0D, 42, 0, 7) + Content(0x01020304));
  EXPECT_EQ(module.GetSaveCounter(), 42u);
  EXPECT_EQ(module.GetModified(), 0u);
  EXPECT_FALSE(module.IsFileChanged(DATEI_COMPILE_SYSTEM_DIR));
  EXPECT_FALSE(root.exists(kTempFile));
}

TEST_F(DateiCompile, TheArchiveTellsWhetherTheFlagWordWasExactlyOne) {
  // The values 2 and 0xFFFFFFFF catch a test for non-zero or for the lowest bit; the flag counts
  // as set for 1 alone.
  for (DWORD flag : {0u, 1u, 2u, 0xFFFFFFFFu}) {
    WriteFile(Header(6500, 0, 1, flag));
    TestModule module(p1.get());
    QV_CSerialize context(p1.get(), kGuidA, 6500);
    // The file is declared before the archive so that it outlives it: the archive still refers to
    // the file when the auto pointer deletes it.
    CFile file;
    CFileAutoPtr archive(module.OpenArchive(&file, &context, FALSE, DATEI_COMPILE_SYSTEM_DIR, FALSE));
    ASSERT_NE(archive.Get(), nullptr);
    EXPECT_EQ(archive.Get()->IsHeaderFlag(), flag == 1) << flag;
    EXPECT_EQ(archive.Get()->m_pDocument, &context);
    EXPECT_TRUE(archive.Get()->IsLoading());
  }
}

// The counter comes from the file on disk, not from the object: without a file the first save
// writes 1, the next one 2.
TEST_F(DateiCompile, SavesCountOnFromTheFileTheyReplace) {
  TestModule module(p1.get());
  module.m_dwContent = 5;
  module.m_strContent = u"Motor";
  ASSERT_TRUE(module.Compile(TRUE));
  EXPECT_EQ(FileBytes(), Header(6500, 0, 1, 0) + Content(5));
  ASSERT_TRUE(module.Compile(TRUE));
  EXPECT_EQ(FileBytes(), Header(6500, 0, 2, 0) + Content(5));

  // A new object carries its own stamp word over the file's and the file's counter on.
  WriteFile(Header(6500, 7, 41, 1, 1) + Content());
  TestModule fresh(p1.get());
  fresh.m_dwContent = 5;
  fresh.m_strContent = u"Motor";
  ASSERT_TRUE(fresh.Compile(TRUE));
  // The fresh object never loaded the file, yet the save carries on its counter (41 becomes 42)
  // and its reserved block (seed 1). The stamp word is the object's own 0, not the file's 7.
  EXPECT_EQ(FileBytes(), Header(6500, 0, 42, 0, 1) + Content(5));
}

// Unlike a load, a save is not refused by the version check: the message shows, then the file is
// written with version 6500 and the counter goes on from 9 to 10.
TEST_F(DateiCompile, ASaveWritesTheProjectVersionOverAFileOfAnotherOne) {
  Display display;
  WriteFile(Header(6000, 0, 9, 0) + Content());
  TestModule module(p1.get());
  module.m_dwContent = 5;
  module.m_strContent = u"Motor";
  // Must stand before the Compile call, which does not return until the message box has been
  // answered.
  Operator op(u"P1\r\nERROR: The file 'scripts.cmp' has version 6.00 SP0 - but the project has version 6.50 SP0!",
              nullptr, PressKey(VK_RETURN));
  ASSERT_TRUE(module.Compile(TRUE));
  EXPECT_TRUE(op.found());
  EXPECT_EQ(FileBytes(), Header(6500, 0, 10, 0) + Content(5));
}

// PreCompile returning FALSE skips SerializeDatei and PostCompile, but Compile still succeeds. The
// save therefore leaves a file of just the 64 header bytes, and the former content is gone.
TEST_F(DateiCompile, WithoutPreCompileOnlyTheHeaderIsHandled) {
  WriteFile(Header(6500, 3, 41, 0) + Content());
  TestModule module(p1.get());
  module.m_bSerializes = false;
  ASSERT_TRUE(module.Compile(FALSE));
  EXPECT_EQ(module.m_dwContent, 0u);
  EXPECT_EQ(module.GetSaveCounter(), 41u);
  EXPECT_EQ(module.m_nPostCompiles, 0);
  ASSERT_TRUE(module.Compile(TRUE));
  EXPECT_EQ(FileBytes(), Header(6500, 3, 42, 0));
}

// The object's version, stamp word and counter are held against those in the file. A file that is
// missing or too short for a header counts as unchanged, so nobody reloads a half-written one.
TEST_F(DateiCompile, IsFileChangedComparesTheStampOnDisk) {
  TestModule module(p1.get()), other(p1.get());
  EXPECT_FALSE(module.IsFileChanged(DATEI_COMPILE_SYSTEM_DIR));  // no file
  ASSERT_TRUE(module.Compile(TRUE));
  EXPECT_FALSE(module.IsFileChanged(DATEI_COMPILE_SYSTEM_DIR));
  // Loading first gives the second object counter 1; its save then writes 2, while the first
  // object still holds 1 and so sees a change.
  ASSERT_TRUE(other.Compile(FALSE));
  ASSERT_TRUE(other.Compile(TRUE));
  EXPECT_TRUE(module.IsFileChanged(DATEI_COMPILE_SYSTEM_DIR));
  EXPECT_FALSE(other.IsFileChanged(DATEI_COMPILE_SYSTEM_DIR));
  ASSERT_TRUE(module.Compile(FALSE));  // the reload
  EXPECT_FALSE(module.IsFileChanged(DATEI_COMPILE_SYSTEM_DIR));

  // Its counter 3 differs from the object's 2, so the 63-byte cut below would count as changed if
  // its length were not checked.
  const Bytes header = Header(6500, 0, 3, 0);
  struct Case {
    Bytes bytes;
    bool changed;
  } cases[] = {
      {Header(6500, 0, 2, 1, 9) + Content(), false},  // flag word and reserved block do not count
      {Header(6500, 0, 3, 0), true},                  // another program saved it
      {Header(6500, 1, 2, 0), true},
      {Header(6000, 0, 2, 0), true},
      {{}, false},  // being written: shorter than its header
      {Bytes(10, 0xAB), false},
      {Bytes(header.begin(), header.begin() + 63), false},
  };
  for (const auto& c : cases) {
    WriteFile(c.bytes);
    EXPECT_EQ(module.IsFileChanged(DATEI_COMPILE_SYSTEM_DIR), c.changed) << c.bytes.size();
    EXPECT_EQ(module.GetSaveCounter(), 2u);  // the object's stamp is left alone
  }
  std::filesystem::remove(root.at(kFile));
  EXPECT_FALSE(module.IsFileChanged(DATEI_COMPILE_SYSTEM_DIR));
}

// A load of a missing file clears the content and logs nothing. A missing project fails earlier:
// it logs and does not call ClearDatei.
TEST_F(DateiCompile, MissingFilesFoldersAndProjects) {
  ErrorLogCapture log;
  TestModule pictures(p1.get(), u"\\vynor\\system\\pictures");
  pictures.m_dwContent = 9;
  EXPECT_FALSE(pictures.Compile(FALSE));
  EXPECT_EQ(pictures.m_nClears, 1);
  EXPECT_EQ(pictures.m_dwContent, 0u);
  EXPECT_FALSE(root.exists("P1/RT/FILES/vynor/system/pictures"));  // tested for the file first

  QV_CSerialize context(p1.get(), kGuidA, 6500);
  CFile file;
  // The TRUE at the end asks for the folder to be made, even for a load. There is still no file to
  // open, so the result is null.
  EXPECT_EQ(pictures.OpenArchive(&file, &context, FALSE, u"\\vynor\\system\\pictures", TRUE), nullptr);
  EXPECT_TRUE(root.exists("P1/RT/FILES/vynor/system/pictures"));  // the load made the folder

  TestModule noProject(nullptr);
  EXPECT_EQ(noProject.GetDateiVersion(), 1u);
  EXPECT_FALSE(noProject.Compile(FALSE));
  EXPECT_FALSE(noProject.Compile(TRUE));
  EXPECT_EQ(noProject.m_nClears, 0);
  EXPECT_FALSE(noProject.IsFileChanged(DATEI_COMPILE_SYSTEM_DIR));
  // Two equal lines, one for each Compile without a project; IsFileChanged returns FALSE there
  // without logging.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>(2, "projektinfo: CDateiCompileBasis::CompileDatei: "
                                                      "Ung\xFCltiger Projekt-Pointer")));
}

TEST_F(DateiCompile, AFailureInTheContentIsLoggedAndTheOldFileStays) {
  ErrorLogCapture log;
  // The header is whole, but two bytes are too few for the DWORD that SerializeDatei reads first,
  // so the failure comes from inside the content.
  const Bytes cut = Header(6500, 0, 41, 0) + Bytes{0x01, 0x02};
  WriteFile(cut);
  TestModule module(p1.get());
  module.SetModified(1);
  EXPECT_FALSE(module.Compile(FALSE));
  // A failure inside the content does not call ClearDatei and leaves the modified mark, in
  // contrast to a missing or refused file.
  EXPECT_EQ(module.m_nClears, 0);
  EXPECT_EQ(module.GetModified(), 1u);

  const Bytes old = Header(6500, 0, 41, 0) + Content();
  WriteFile(old);
  // SerializeDatei now throws after writing the number, so the new file is already begun when the
  // save fails.
  module.m_bFailWhileStoring = true;
  EXPECT_FALSE(module.Compile(TRUE));
  EXPECT_EQ(FileBytes(), old);
  EXPECT_FALSE(root.exists(kTempFile));
  std::filesystem::remove(root.at(kFile));
  EXPECT_FALSE(module.Compile(TRUE));  // a first save that fails leaves no file
  EXPECT_FALSE(root.exists(kFile));
  EXPECT_FALSE(root.exists(kTempFile));

  const std::vector<std::string> lines = log.Lines();
  // One line for each of the three failed Compile calls: a load, a save over a file and a first
  // save.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("projektinfo: Fehler beim Laden der compilierten Datei scripts.cmp. Fehler: ", 0), 0u)
      << lines[0];
  // Something must follow the prefix, that is, the text of the exception.
  EXPECT_GT(lines[0].size(), std::string("projektinfo: Fehler beim Laden der compilierten Datei scripts.cmp. Fehler: ").size());
  EXPECT_EQ(lines[1].rfind("projektinfo: Fehler beim Speichern der compilierten Datei scripts.cmp. Fehler: ", 0), 0u)
      << lines[1];
}

// Every cut of a valid file loads as FALSE and never crashes (nor does the change test).
TEST_F(DateiCompile, EveryCutOfAValidFileLoadsAsFalse) {
  const Bytes full = Header(6500, 1, 2, 1, 5) + Content();
  // The full file has 64 header bytes and 18 of content (4 for the number, 4 before the text, 10
  // for "Motor" in UTF-16), so the sizes run from 0 to 81.
  for (std::size_t size = 0; size < full.size(); ++size) {
    WriteFile(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size)));
    TestModule module(p1.get());
    EXPECT_FALSE(module.Compile(FALSE)) << size;
    // Below 64 bytes there is no header and the content is cleared; from 64 on the failure lies in
    // the content, which is not cleared.
    EXPECT_EQ(module.m_nClears, size < 64 ? 1 : 0) << size;
    // The result does not matter here; the call just has to return for every length.
    module.IsFileChanged(DATEI_COMPILE_SYSTEM_DIR);
  }
  WriteFile(full);
  TestModule module(p1.get());
  EXPECT_TRUE(module.Compile(FALSE));
}

// File version F in a project of version P, with the message a refusal shows (empty: accepted).
TEST_F(DateiCompile, TheVersionRule) {
  Display display;
  // File version 1 stands for anything before 5.21 SP2 and is accepted in projects 5212 and 5499,
  // but not in 5211 or 6000. The other cases need equal versions, and both a newer and an older
  // file are refused.
  struct Case {
    DWORD file;
    WORD project;
    const char16_t* fileText;
    const char16_t* projectText;
  } cases[] = {
      {1, 5211, u"< 5.21 SP2", u"5.21 SP1"}, {1, 5212, nullptr, nullptr},       {1, 5499, nullptr, nullptr},
      {1, 6000, u"< 5.21 SP2", u"6.00 SP0"}, {6500, 6000, u"6.50 SP0", u"6.00 SP0"}, {6500, 6500, nullptr, nullptr},
      {6000, 6500, u"6.00 SP0", u"6.50 SP0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.file) + " in " + std::to_string(c.project));
    // A folder per project version keeps the settings files apart, while the name stays "Plant"
    // because the message begins with it.
    const std::string folder = "v" + std::to_string(c.project);
    auto projekt = root.Make("Plant", folder, ProjectIni(kGuidTextB, c.project));
    ASSERT_EQ(projekt->GetVersion(), c.project);
    root.write(folder + "/RT/FILES/vynor/system/scripts.cmp", AsText(Header(c.file, 0, 1, 0) + Content()));
    TestModule module(projekt.get());
    if (c.fileText == nullptr) {
      NoBoxWatch watch;
      EXPECT_TRUE(module.Compile(FALSE));
      // seen() first stops and joins the watching thread, so it must come after the load it
      // watches.
      EXPECT_FALSE(watch.seen());
      EXPECT_EQ(module.m_dwContent, 0xDEADBEEFu);
      continue;
    }
    const std::u16string text = std::u16string(u"Plant\r\nERROR: The file 'scripts.cmp' has version ") + c.fileText +
                                u" - but the project has version " + c.projectText + u"!";
    Operator op(text, nullptr, PressKey(VK_RETURN));
    EXPECT_FALSE(module.Compile(FALSE));
    EXPECT_TRUE(op.found());
    EXPECT_EQ(module.m_nClears, 1);
  }
}

namespace {

// In a process of its own: the message about a file of version 1 in a project of 5.50 shows at
// the first such load only. The exit code has a bit for each check that failed.
[[noreturn]] void ExitAfterTwoLoadsOfVersionOneFiles() {
  // For example, exit code 10 (2 + 8) would mean that the message was missing at the first load
  // and came at the second.
  int failed = 0;
  {
    // The inner block ends before std::exit, which does not run the destructors of local objects;
    // otherwise the temporary folder and the display would be left behind.
    ProjektRoot root;
    Display display;
    auto projekt = root.Make("Old", "old", ProjectIni(kGuidTextA, 5500));
    root.write("old/RT/FILES/vynor/system/scripts.cmp", AsText(Header(1, 0, 1, 0) + Content()));
    TestModule first(projekt.get());
    Operator op(u"The project 'Old' has been modified with Version (5.50 sp0) and cannot be loaded here!", nullptr,
                PressKey(VK_RETURN));
    if (first.Compile(FALSE)) failed |= 1;
    if (!op.found()) failed |= 2;
    TestModule second(projekt.get());
    NoBoxWatch watch;
    // Only the message is held back the second time; the load is refused as before.
    if (second.Compile(FALSE)) failed |= 4;
    if (watch.seen()) failed |= 8;
  }
  std::exit(failed);
}

}  // namespace

TEST(DateiCompileDeathTest, TheVersion550MessageShowsOncePerProcess) {
  // This style starts the test program anew for the child, so a message already shown by another
  // test in this process cannot spoil the count.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitAfterTwoLoadsOfVersionOneFiles(), ::testing::ExitedWithCode(0), "");
}

// ---- the safe save ------------------------------------------------------------------------------

namespace {

// A file whose writes fail, as on a full disk.
class FullDiskFile : public CFile {
 public:
  // Small writes stay in the archive's buffer, so this throws when the archive is flushed, not
  // when it is filled.
  void Write(const void*, UINT) override { AfxThrowFileException(CFileException::diskFull); }
};

}  // namespace

// Each failing case must leave the old file byte for byte and no temporary file, whichever way the
// archive ends.
TEST_F(DateiCompile, OnlyAnArchiveFinishedWithoutFailureReplacesTheFile) {
  const Bytes old = Header(6500, 0, 41, 0) + Content();
  QV_CSerialize context(p1.get(), kGuidA, 6500);
  auto open = [&](TestModule& module, CFile& file) {
    return module.OpenArchive(&file, &context, TRUE, DATEI_COMPILE_SYSTEM_DIR, FALSE);
  };
  const struct {
    const char* what;
    std::function<void(TestModule&)> save;
  } failures[] = {
      {"deleted while the failure unwinds",
       [&](TestModule& module) {
         try {
           CFile file;
           // Leaving the try block destroys the archive while the exception is still in flight,
           // and before the file it writes to.
           CFileAutoPtr archive(open(module, file));
           *archive.Get() << static_cast<DWORD>(1);
           AfxThrowArchiveException(CArchiveException::genericException);
         } catch (CArchiveException* e) {
           e->Delete();
         }
       }},
      {"deleted in the handler of the failure",
       [&](TestModule& module) {
         CFile file;
         CDateiCompileArchive* pArchive = open(module, file);
         try {
           *pArchive << static_cast<DWORD>(1);
           AfxThrowArchiveException(CArchiveException::genericException);
         } catch (CArchiveException* e) {
           // In the handler the exception already counts as caught, so std::uncaught_exceptions()
           // is back to 0 and cannot tell the deletion that the save failed.
           delete pArchive;
           e->Delete();
         }
       }},
      {"whose flush fails on deletion",
       [&](TestModule& module) {
         FullDiskFile file;
         // Nothing here catches an exception, so the failed flush must not escape from the delete.
         delete open(module, file);
       }},
      {"whose flush fails when finished",
       [&](TestModule& module) {
         FullDiskFile file;
         CFileAutoPtr archive(open(module, file));
         // Finish, unlike a deletion, reports the failed flush to its caller, and the pointer is
         // empty afterwards, so the archive is not deleted twice.
         EXPECT_TRUE(Throws<CFileException>([&] { archive.Finish(); }));
         EXPECT_EQ(archive.Get(), nullptr);
       }},
  };
  for (const auto& failure : failures) {
    WriteFile(old);
    TestModule module(p1.get());
    failure.save(module);
    EXPECT_EQ(FileBytes(), old) << failure.what;
    EXPECT_FALSE(root.exists(kTempFile)) << failure.what;
  }

  WriteFile(old);
  TestModule module(p1.get());
  {
    CFile file;
    CDateiCompileArchive* pArchive = open(module, file);
    ASSERT_NE(pArchive, nullptr);
    *pArchive << static_cast<DWORD>(0xDEADBEEF) << CString(u"Motor");
    // Pushes the buffer out to the temporary file; a flush alone must not count as the end of the
    // save.
    pArchive->Flush();
    EXPECT_EQ(FileBytes(), old);  // the old file stays until the archive is done
    EXPECT_TRUE(root.exists(kTempFile));
    delete pArchive;
  }
  // The content equals the old one, so the counter 42 is what shows that the file was replaced.
  EXPECT_EQ(FileBytes(), Header(6500, 0, 42, 0) + Content());
  EXPECT_FALSE(root.exists(kTempFile));
}

namespace {

// Does no file work in Compile, so that stamps can be tested on objects alone.
struct PlainModule : CDateiCompile {
  using CDateiCompile::CDateiCompile;
  BOOL Compile(BOOL) override { return FALSE; }
};

}  // namespace

TEST(DateiCompileBasis, StampsCopyAndCompare) {
  ProjektRoot root;
  auto projekt = root.Make("P1", kGuidTextA, 6000);
  CDateiCompileBasis none;
  EXPECT_EQ(none.GetDateiVersion(), 1u);
  EXPECT_EQ(none.GetProjekt(), nullptr);
  EXPECT_TRUE(none.GetFileName().IsEmpty());

  PlainModule flagged(projekt.get(), u"templates.cmp", 1, 1);
  EXPECT_EQ(flagged.GetDateiVersion(), 6000u);
  EXPECT_EQ(flagged.GetFlag(), 1);
  flagged.SetModified(1);
  // Here the versions already differ: 6000 from the project against 1 without one.
  EXPECT_TRUE(flagged.StampDiffers(none));
  CDateiCompileBasis copy;
  // Assignment takes everything over: stamp, project, file name and modified mark. CopyStamp
  // further down takes the stamp and leaves the file name empty.
  copy = flagged;
  EXPECT_FALSE(copy.StampDiffers(flagged));
  EXPECT_EQ(copy.GetProjekt(), projekt.get());
  EXPECT_EQ(copy.GetFileName(), u"templates.cmp");
  EXPECT_EQ(copy.GetModified(), 1u);

  TestModule module(nullptr);
  module.Assign(flagged);
  EXPECT_EQ(module.GetFlag(), 1);
  EXPECT_EQ(module.GetProjekt(), projekt.get());

  CDateiCompileBasis stamp;
  stamp.CopyStamp(flagged);
  EXPECT_FALSE(stamp.StampDiffers(flagged));
  EXPECT_TRUE(stamp.GetFileName().IsEmpty());

  // 5212 splits into 5, 21 (212 / 10) and 2. The 6011 below shows that the middle part keeps two
  // digits: 01.
  EXPECT_EQ(DateiCompileVersionText(5212), u"5.21 SP2");
  EXPECT_EQ(DateiCompileVersionText(6500), u"6.50 SP0");
  EXPECT_EQ(DateiCompileVersionText(6011), u"6.01 SP1");
}
