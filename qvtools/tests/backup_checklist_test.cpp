// Backup entries and check lists: the archive layout by hand, a list written on one side and
// restored on the other, the confined restore of lists from elsewhere, and the clean-ups.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "ArchiveBytes.h"
#include "QvTempFolder.h"
#include "qvtools/QV_BackupFile.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Host.h"

namespace {

int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

void SetModifyTime(const char16_t* path, LONGLONG time) {
  CFileStatus status;
  ASSERT_TRUE(QV_FileSystem::GetStatus(path, status));
  status.m_mtime = CTime(time);
  status.m_atime = CTime(time);
  QV_FileSystem::SetStatus(path, status);
}

void DeleteAll(CObList& list) {
  while (!list.IsEmpty()) delete list.RemoveHead();
}

TEST(BackupChecklist, ArchiveLayoutByHand) {
  QvTempFolder root;
  root.write("S", "ab");
  SetModifyTime(u"\\S", 0x01020304);
  QV_CBackupFile entry;
  ASSERT_TRUE(entry.BackupFile(u"\\S", u"T", 1, 2, u"x", nullptr));
  entry.SetMody(true);
  const Bytes stored = Stored([&](CArchive& ar) { entry.Serialize(ar); });
  const BYTE c = static_cast<BYTE>(entry.GetCreationTime().GetTime());
  const Bytes expected = {
      0xFF, 0xFE, 0xFF, 0x02, '\\', 0, 'S', 0,           // source
      0xFF, 0xFE, 0xFF, 0x03, 'T', 0, '\\', 0, 'S', 0,   // target
      0xFF, 0xFE, 0xFF, 0x01, 'x', 0,                    // extra text
      0xFF, 0xFE, 0xFF, 0x01, '1', 0,                    // format marker
      0x01, 0x00,                                        // modified
      0x02, 0x00,                                        // kind
      0x02, 0x00, 0x00, 0x00,                            // size, 32 bits
  };
  ASSERT_GE(stored.size(), expected.size() + 12 + 1 + 4 + 2);
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + static_cast<long>(expected.size())), expected);
  const std::size_t t = expected.size();
  EXPECT_EQ(stored[t], c);                                              // creation time, low byte
  EXPECT_EQ(Bytes(stored.begin() + t + 4, stored.begin() + t + 12),     // modification, access
            (Bytes{0x04, 0x03, 0x02, 0x01, 0x04, 0x03, 0x02, 0x01}));
  EXPECT_EQ(Bytes(stored.begin() + t + 12, stored.end()),
            (Bytes{entry.GetAttributes(), 0x02, 0x00, 0x00, 0x00, 'a', 'b'}));
}

TEST(BackupChecklist, OlderFormWithoutMarkerHasA16BitSize) {
  const Bytes old = {
      0xFF, 0xFE, 0xFF, 0x01, 'a', 0,  0xFF, 0xFE, 0xFF, 0x01, 'b', 0, 0xFF, 0xFE, 0xFF, 0x00,
      0xFF, 0xFE, 0xFF, 0x00,                                  // empty format marker
      0x00, 0x00, 0x01, 0x00,                                  // not modified, kind 1
      0x34, 0x12,                                              // size, 16 bits
      0x10, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x30, 0x00, 0x00, 0x00,
      0x01,                                                    // read-only
      0x01, 0x00, 0x00, 0x00, 'z',                             // contents
  };
  QV_CBackupFile entry;
  Loaded(old, [&](CArchive& ar) { entry.Serialize(ar); });
  EXPECT_EQ(std::u16string(entry.GetSourcePath()), u"a");
  EXPECT_EQ(std::u16string(entry.GetTargetPath()), u"b");
  EXPECT_TRUE(entry.GetFormatMarker().IsEmpty());
  EXPECT_EQ(entry.GetKind(), 1);
  EXPECT_EQ(entry.GetSize(), 0x1234u);
  EXPECT_EQ(entry.GetCreationTime().GetTime(), 0x10);
  EXPECT_EQ(entry.GetModifyTime().GetTime(), 0x20);
  EXPECT_EQ(entry.GetAccessTime().GetTime(), 0x30);
  EXPECT_EQ(entry.GetAttributes(), 1);
  EXPECT_EQ(entry.GetContents().GetLength(), 1u);
  EXPECT_FALSE(entry.IsMody());

  QV_CBackupFile truncated;
  const Bytes cut(old.begin(), old.begin() + 25);
  try {
    Loaded(cut, [&](CArchive& ar) { truncated.Serialize(ar); });
    ADD_FAILURE() << "no exception";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
    e->Delete();
  }
}

TEST(BackupChecklist, TargetPathsAndFolderSources) {
  QvTempFolder root;
  root.write("A/B.TXT", "b");
  root.write("A/S.ZPP", "screen");
  root.write("A/S.BLD", "compiled");
  root.write("A/sub/C.TXT", "c");
  QV_CBackupFile entry;
  ASSERT_TRUE(entry.BackupFile(u"\\A\\B.TXT", u"X", 0, 0, nullptr, nullptr));
  EXPECT_EQ(std::u16string(entry.GetTargetPath()), u"X\\B.TXT");
  ASSERT_TRUE(entry.BackupFile(u"\\A\\B.TXT", u"X\\", 0, 0, nullptr, nullptr));
  EXPECT_EQ(std::u16string(entry.GetTargetPath()), u"X\\B.TXT");
  EXPECT_EQ(entry.GetContents().GetLength(), 0u);
  ASSERT_TRUE(entry.BackupFile(u"\\A\\B.TXT", nullptr, 0, 0, nullptr, nullptr));
  EXPECT_TRUE(entry.GetTargetPath().IsEmpty());
  EXPECT_FALSE(entry.BackupFile(u"\\A\\none", u"X", 0, 0, nullptr, nullptr));

  CObList list;
  EXPECT_TRUE(QV_CBackupFile::InsertDirInCheckList(nullptr, u"\\A\\*", u"X\\*", list, 0, 0, nullptr, u"*.*", nullptr,
                                                   false, nullptr));
  std::set<std::u16string> targets;
  for (POSITION pos = list.GetHeadPosition(); pos;)
    targets.insert(static_cast<QV_CBackupFile*>(list.GetNext(pos))->GetTargetPath().GetString());
  EXPECT_EQ(targets, (std::set<std::u16string>{u"X\\B.TXT", u"X\\S.ZPP", u"X\\sub\\C.TXT"}));
  DeleteAll(list);
  EXPECT_TRUE(QV_CBackupFile::InsertDirInCheckList(nullptr, u"\\A", u"X", list, 0, 0, nullptr, u"*.*", nullptr,
                                                   false, nullptr));
  EXPECT_EQ(list.GetCount(), 2);  // no recursion without "\*"
  DeleteAll(list);
  EXPECT_FALSE(QV_CBackupFile::InsertDirInCheckList(nullptr, u"\\none", u"X", list, 0, 0, nullptr, u"*.*", nullptr,
                                                    false, nullptr));
}

TEST(BackupChecklist, ListWrittenOnOneSideIsRestoredOnTheOther) {
  QvTempFolder root;
  root.write("src/one.txt", "first file");
  root.write("src/two.bin", std::string("\0\x01\x02\xFF", 4));
  root.write("src/sub/three.txt", std::string(100000, 'x'));
  root.write("src/sub/empty.dat", "");
  SetModifyTime(u"\\src\\one.txt", 1500000000);

  Bytes wire;
  {
    CObList list;
    ASSERT_TRUE(QV_CBackupFile::InsertDirInCheckList(nullptr, u"\\src\\*", u"proj", list, 1, 0, nullptr, u"*.*",
                                                     nullptr, false, nullptr));
    ASSERT_EQ(list.GetCount(), 4);
    wire = Stored([&](CArchive& ar) { list.Serialize(ar); });
    DeleteAll(list);
  }
  CObList received;
  Loaded(wire, [&](CArchive& ar) { received.Serialize(ar); });
  ASSERT_EQ(received.GetCount(), 4);
  for (POSITION pos = received.GetHeadPosition(); pos;) {
    auto* entry = static_cast<QV_CBackupFile*>(received.GetNext(pos));
    EXPECT_TRUE(entry->RestoreFileBelow(u"\\dst")) << CStringA(entry->GetTargetPath()).GetString();
  }
  EXPECT_EQ(Shell("diff -r " + root.at("src") + " " + root.at("dst/proj")), 0);
  LONGLONG modified = 0;
  ASSERT_TRUE(QV_FileSystem::GetFileModifyTime(u"\\dst\\proj\\one.txt", modified));
  EXPECT_EQ(modified, 1500000000);
  // Nothing but the files: no temporary file stays behind.
  EXPECT_EQ(Shell("test $(find " + root.at("dst") + " -type f | wc -l) -eq 4"), 0);

  // Every entry now matches its file.
  CObList check;
  ASSERT_TRUE(QV_CBackupFile::InsertDirInCheckList(nullptr, u"\\src\\*", u"\\dst\\proj\\*", check, 0, 0, nullptr,
                                                   u"*.*", nullptr, false, nullptr));
  EXPECT_TRUE(QV_CBackupFile::CheckCheckList(check, 6500));
  for (POSITION pos = check.GetHeadPosition(); pos;) EXPECT_FALSE(static_cast<QV_CBackupFile*>(check.GetNext(pos))->IsMody());
  DeleteAll(check);
  DeleteAll(received);
}

TEST(BackupChecklist, RestoresFromElsewhereStayBelowTheirFolder) {
  QvTempFolder root;
  root.write("secret.txt", "keep");
  root.write("src/f.txt", "payload");
  for (const char16_t* target : {u"..\\secret.txt", u"a\\..\\..\\secret.txt", u"a/../../secret.txt",
                                 u"\\secret.txt", u"/etc/x", u"C:\\secret.txt", u"a\\", u""}) {
    // An entry as a list from elsewhere carries it: the sender chose the target path.
    const Bytes bytes = Stored([&](CArchive& ar) {
      ar << CString(u"\\src\\f.txt") << CString(target) << CString() << CString(u"1") << WORD{0} << WORD{0}
         << DWORD{7} << DWORD{0} << DWORD{0} << DWORD{0} << BYTE{0} << DWORD{7};
      ar.Write("payload", 7);
    });
    QV_CBackupFile fromElsewhere;
    Loaded(bytes, [&](CArchive& ar) { fromElsewhere.Serialize(ar); });
    EXPECT_FALSE(fromElsewhere.RestoreFileBelow(u"\\dst")) << CStringA(target).GetString();
  }
  QV_CBackupFile inside;
  ASSERT_TRUE(inside.BackupFile(u"\\src\\f.txt", u"a", 1, 0, nullptr, nullptr));
  EXPECT_FALSE(inside.RestoreFileBelow(nullptr));
  EXPECT_EQ(root.read("secret.txt"), "keep");
  EXPECT_FALSE(root.exists("dst"));
  EXPECT_TRUE(inside.RestoreFileBelow(u"\\dst"));
  EXPECT_EQ(root.read("dst/a/f.txt"), "payload");
}

// A restore below a folder never writes through a link: not one on the way, not the target,
// not one named like the temporary file.
TEST(BackupChecklist, RestoresBelowAFolderNeverFollowALink) {
  QvTempFolder root;
  QvTempFolder outside;
  outside.write("folder/f.txt", "outside");
  outside.write("file.txt", "outside");
  vyn::SetDeviceRoot(root.root());
  root.write("src/f.txt", "payload");
  std::filesystem::create_directories(root.at("dst/c"));
  std::filesystem::create_directory_symlink(outside.at("folder"), root.at("dst/a"));
  std::filesystem::create_symlink(outside.at("file.txt"), root.at("dst/f.txt"));
  std::filesystem::create_symlink(outside.at("file.txt"), root.at("dst/c/f.txt.~restore"));
  for (const char16_t* folder : {u"a", u"."}) {  // a linked folder on the way, a linked target
    QV_CBackupFile entry;
    ASSERT_TRUE(entry.BackupFile(u"\\src\\f.txt", folder, 1, 0, nullptr, nullptr));
    EXPECT_FALSE(entry.RestoreFileBelow(u"\\dst")) << CStringA(folder).GetString();
  }
  QV_CBackupFile beside;
  ASSERT_TRUE(beside.BackupFile(u"\\src\\f.txt", u"c", 1, 0, nullptr, nullptr));
  EXPECT_TRUE(beside.RestoreFileBelow(u"\\dst"));
  EXPECT_EQ(root.read("dst/c/f.txt"), "payload");
  EXPECT_FALSE(std::filesystem::is_symlink(root.at("dst/c/f.txt.~restore")));
  EXPECT_EQ(outside.read("folder/f.txt"), "outside");
  EXPECT_EQ(outside.read("file.txt"), "outside");
}

TEST(BackupChecklist, ARestoreReplacesTheTargetWhole) {
  QvTempFolder root;
  root.write("src/f.txt", "new contents");
  root.write("dst/f.txt", "old");
  std::filesystem::create_directories(root.at("dst/dir.txt"));
  QV_CBackupFile entry;
  ASSERT_TRUE(entry.BackupFile(u"\\src\\f.txt", u"\\dst", 1, 0, nullptr, nullptr));
  const ino_t before = root.inode("dst/f.txt");
  ASSERT_TRUE(QV_FileSystem::SetFileAttribute(u"\\dst\\f.txt", CFile::readOnly, 0));
  EXPECT_TRUE(entry.RestoreFile(nullptr));
  EXPECT_EQ(root.read("dst/f.txt"), "new contents");
  EXPECT_NE(root.inode("dst/f.txt"), before);
  // The contents were given away: a second restore writes an empty file.
  EXPECT_TRUE(entry.RestoreFile(nullptr));
  EXPECT_EQ(root.read("dst/f.txt"), "");

  // A target that cannot be replaced (a folder) keeps what it was; nothing stays behind.
  QV_CBackupFile other;
  ASSERT_TRUE(other.BackupFile(u"\\src\\f.txt", nullptr, 1, 0, nullptr, nullptr));
  EXPECT_FALSE(other.RestoreFile(u"\\dst\\dir.txt"));
  EXPECT_TRUE(std::filesystem::is_directory(root.at("dst/dir.txt")));
  EXPECT_EQ(Shell("test $(ls -A " + root.at("dst") + " | wc -l) -eq 2"), 0);

  // Missing folders are made.
  QV_CBackupFile deep;
  ASSERT_TRUE(deep.BackupFile(u"\\src\\f.txt", nullptr, 1, 0, nullptr, nullptr));
  EXPECT_TRUE(deep.RestoreFile(u"\\x\\y\\z.txt"));
  EXPECT_EQ(root.read("x/y/z.txt"), "new contents");
  EXPECT_EQ(std::u16string(deep.GetTargetPath()), u"\\x\\y\\z.txt");
}

TEST(BackupChecklist, ScreensLoseTheirCompiledFormPlainFilesJustLand) {
  QvTempFolder root;
  root.write("src/MAIN.ZPP", "screen");
  root.write("src/RUN.EXE", "program");
  root.write("src/X.DLL", "library");
  root.write("dst/MAIN.BLD", "compiled");
  QV_CBackupFile screen;
  ASSERT_TRUE(screen.BackupFile(u"\\src\\MAIN.ZPP", u"\\dst", 1, 0, nullptr, nullptr));
  EXPECT_TRUE(screen.RestoreFile(nullptr));
  EXPECT_FALSE(root.exists("dst/MAIN.BLD"));
  EXPECT_EQ(root.read("dst/MAIN.ZPP"), "screen");

  QV_CBackupFile plain;
  ASSERT_TRUE(plain.BackupFile(u"\\src\\X.DLL", u"\\dst", 1, QV_CBackupFile::kindNone, nullptr, nullptr));
  EXPECT_TRUE(plain.RestoreFile(nullptr));
}

// The program folder of the test, where the build puts the test libraries.
std::string ProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

TEST(BackupChecklist, RestoreActionsRegisterInstallAndStart) {
  QvTempFolder root;
  root.write("src/RUN.EXE", "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/started.txt\"\n");
  std::filesystem::create_directories(root.at("dst"));
  std::filesystem::copy_file(ProgramFolder() + "/libcomtestserver.so", root.at("src/X.DLL"));
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", root.at("src/M.TTF"));
  root.write("src/BROKEN.TTF", "not a font");
  root.write("src/TEXT.DLL", "not a library");

  // A program is made runnable and started with the extra text as its argument.
  QV_CBackupFile program;
  ASSERT_TRUE(program.BackupFile(u"\\src\\RUN.EXE", u"\\dst", 1, QV_CBackupFile::kindStart, u"hello  ", nullptr));
  EXPECT_TRUE(program.RestoreFile(nullptr));
  for (int i = 0; i < 1000 && root.read("dst/started.txt") != "hello\n"; ++i) usleep(10000);
  EXPECT_EQ(root.read("dst/started.txt"), "hello\n");
  // A blank in the program's folder is part of its name.
  QV_CBackupFile spaced;
  ASSERT_TRUE(spaced.BackupFile(u"\\src\\RUN.EXE", u"\\my progs", 1, QV_CBackupFile::kindStart, u"there", nullptr));
  EXPECT_TRUE(spaced.RestoreFile(nullptr));
  for (int i = 0; i < 1000 && root.read("my progs/started.txt") != "there\n"; ++i) usleep(10000);
  EXPECT_EQ(root.read("my progs/started.txt"), "there\n");

  struct Case {
    const char16_t* source;
    bool restored;
  };
  for (const Case& c : {Case{u"\\src\\X.DLL", true}, Case{u"\\src\\M.TTF", true}, Case{u"\\src\\BROKEN.TTF", false},
                        Case{u"\\src\\TEXT.DLL", false}}) {
    QV_CBackupFile entry;
    ASSERT_TRUE(entry.BackupFile(c.source, u"\\dst", 1, QV_CBackupFile::kindRegister, nullptr, nullptr));
    EXPECT_EQ(entry.RestoreFile(nullptr), c.restored ? TRUE : FALSE) << CStringA(c.source).GetString();
  }
}

TEST(BackupChecklist, EntriesFromElsewhereRunNoCodeUnlessAllowed) {
  QvTempFolder root;
  root.write("src/RUN.EXE", "#!/bin/sh\ntouch \"$(dirname \"$0\")/started.txt\"\n");
  root.write("src/X.DLL", "library");
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", root.at("src/M.TTF"));
  struct Case {
    const char16_t* source;
    WORD kind;
    const char16_t* folder;
    bool restored;  // false: refused, nothing written
  };
  const Case cases[] = {
      {u"\\src\\RUN.EXE", QV_CBackupFile::kindStart, u"a", false},
      {u"\\src\\X.DLL", QV_CBackupFile::kindRegister, u"b", false},
      {u"\\src\\M.TTF", QV_CBackupFile::kindRegister, u"c", true},
      {u"\\src\\RUN.EXE", QV_CBackupFile::kindRegister, u"d", true},
      {u"\\src\\X.DLL", QV_CBackupFile::kindStart, u"e", true},
  };
  for (const Case& c : cases) {
    QV_CBackupFile entry;
    ASSERT_TRUE(entry.BackupFile(c.source, c.folder, 1, c.kind, nullptr, nullptr));
    EXPECT_EQ(entry.RestoreFileBelow(u"\\dst"), c.restored ? TRUE : FALSE) << CStringA(c.folder).GetString();
    EXPECT_EQ(std::filesystem::exists(root.at("dst/" + std::string(CStringA(c.folder).GetString()))), c.restored);
  }
  EXPECT_FALSE(root.exists("dst/a/started.txt"));
}

TEST(BackupChecklist, ModifiedByTimeAndSize) {
  QvTempFolder root;
  root.write("f.txt", "12345");
  SetModifyTime(u"\\f.txt", 1600000000);
  QV_CBackupFile entry;
  ASSERT_TRUE(entry.BackupFile(u"\\f.txt", u"\\", 0, 0, nullptr, nullptr));
  entry.CheckMody(6500);
  EXPECT_FALSE(entry.IsMody());
  SetModifyTime(u"\\f.txt", 1600000004);
  entry.CheckMody(6500);
  EXPECT_FALSE(entry.IsMody());
  SetModifyTime(u"\\f.txt", 1600000005);
  entry.CheckMody(6500);
  EXPECT_TRUE(entry.IsMody());

  SetModifyTime(u"\\f.txt", 1600000000);
  root.write("f.txt", "123456");
  SetModifyTime(u"\\f.txt", 1600000000);
  entry.CheckMody(5499);
  EXPECT_FALSE(entry.IsMody());
  entry.CheckMody(5500);
  EXPECT_TRUE(entry.IsMody());

  QV_CBackupFile missing;
  ASSERT_TRUE(missing.BackupFile(u"\\f.txt", u"\\nowhere", 0, 0, nullptr, nullptr));
  CObList list;
  list.AddTail(&missing);
  QV_CBackupFile::CheckCheckList(list, 6500);
  EXPECT_TRUE(missing.IsMody());
  list.RemoveAll();
}

TEST(BackupChecklist, UnlistedFilesAndScreensAreDeleted) {
  QvTempFolder root;
  root.write("p/A.ZPP", "a");
  root.write("p/A.BLD", "a");
  root.write("p/B.ZPP", "b");
  root.write("p/B.BLD", "b");
  root.write("p/keep.txt", "k");
  root.write("p/RGM_FB/old.txt", "o");
  root.write("p/RGM_FB/new.txt", "n");
  CObList list;
  auto* a = new QV_CBackupFile;
  ASSERT_TRUE(a->BackupFile(u"\\p\\A.ZPP", u"\\p", 0, 0, nullptr, nullptr));
  list.AddTail(a);
  auto* block = new QV_CBackupFile;
  ASSERT_TRUE(block->BackupFile(u"\\p\\RGM_FB\\new.txt", u"\\p\\RGM_FB", 0, 0, nullptr, nullptr));
  list.AddTail(block);
  EXPECT_FALSE(QV_CBackupFile::UpdateBilder(&list));
  EXPECT_TRUE(root.exists("p/A.ZPP"));
  EXPECT_TRUE(root.exists("p/A.BLD"));
  EXPECT_FALSE(root.exists("p/B.ZPP"));
  EXPECT_FALSE(root.exists("p/B.BLD"));
  EXPECT_TRUE(root.exists("p/keep.txt"));
  EXPECT_TRUE(root.exists("p/RGM_FB/new.txt"));
  EXPECT_FALSE(root.exists("p/RGM_FB/old.txt"));

  CObList screens;
  auto* first = new QV_CBackupFile;
  ASSERT_TRUE(first->BackupFile(u"\\p\\A.ZPP", u"\\p", 0, QV_CBackupFile::kindScreens, nullptr, nullptr));
  screens.AddTail(first);
  EXPECT_TRUE(QV_CBackupFile::UpdateBilder(&screens));
  EXPECT_FALSE(QV_CBackupFile::UpdateBilder(nullptr));
  CObList empty;
  EXPECT_FALSE(QV_CBackupFile::UpdateBilder(&empty));

  root.write("q/x.txt", "x");
  root.write("q/y.txt", "y");
  root.write("q/sub/z.txt", "z");
  CObList keep;
  auto* x = new QV_CBackupFile;
  ASSERT_TRUE(x->BackupFile(u"\\q\\x.txt", u"\\Q", 0, 0, nullptr, nullptr));
  keep.AddTail(x);
  QV_CBackupFile::Loeschen(keep, u"\\q", u"*.*", true);
  EXPECT_TRUE(root.exists("q/x.txt"));
  EXPECT_FALSE(root.exists("q/y.txt"));
  EXPECT_FALSE(root.exists("q/sub"));  // emptied, then removed

  DeleteAll(list);
  DeleteAll(screens);
  DeleteAll(keep);
}

// The placeholder names this computer as its run-time data folders do, not by its host name.
TEST(BackupChecklist, ComputerNameInPaths) {
  QvTempFolder root;
  const std::string host(CStringA(c_toolsGetComputername()).GetString());
  ASSERT_FALSE(host.empty());
  root.write(std::string("h/") + host + ".txt", "mine");
  QV_CBackupFile entry;
  ASSERT_TRUE(entry.BackupFile(u"\\h\\%COMPUTERNAME%.txt", u"\\out\\%COMPUTERNAME%", 1, 0, nullptr, nullptr));
  EXPECT_EQ(std::u16string(entry.GetSourcePath()), u"\\h\\%COMPUTERNAME%.txt");
  EXPECT_TRUE(entry.RestoreFile(nullptr));
  EXPECT_EQ(root.read(std::string("out/") + host + "/%COMPUTERNAME%.txt"), "mine");
}

}  // namespace
