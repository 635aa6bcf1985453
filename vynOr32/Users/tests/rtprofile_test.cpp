// The runtime profiles: the ".rtp" file byte by byte, the names a profile operation accepts, the
// user folders each user sees, the file operations and the switching when the user changes.
#include "vynor/Users/RTProfileManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ArchiveBytes.h"
#include "UserDialogTesting.h"
#include "UsersTesting.h"
#include "qvtools/QV_FileSearchRecord.h"
#include "qvtools/QV_Serialize.h"

namespace {

using users_test::Lay;

// Works on profile files in a temporary project. Record and Block build the screens and their
// expected bytes, while FileOf, FileBytes and WriteFile reach the stored file past the manager, so
// the format is checked against the disk and not only against the manager's own reader.
class RTProfileTest : public users_test::UserDialogTest {
 protected:
  void SetUp() override {
    UserDialogTest::SetUp();
    // The reference size for the stored rectangles: 8192 units span the 800 pixels across and also
    // the 600 down, so one pixel is 10.24 units wide and about 13.65 units high.
    m_projekt->SetScreenRect(CRect(0, 0, 800, 600));
    Add(u"1234", u"Last", u"pw4", FALSE).SetLoginRTP(2);
  }
  // The profile's file on this machine.
  std::string FileOf(const char16_t* pszUser, const char16_t* pszName) {
    // The manager's path is in the program's own form and must be mapped before the standard
    // library can open it.
    return vyn::MapPath(m_profiles.ProfilePath(pszUser, pszName).GetString());
  }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
  // A file that cannot be opened reads as no bytes, not as an error.
  Bytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  void WriteFile(const std::string& host, const Bytes& bytes) {
    // The parent folder may not exist yet, and opening the stream would not create it.
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::ofstream(host, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  // A record that reopens the screen, standing on the rectangle.
  std::unique_ptr<CPictureData> Record(const char16_t* pszScreen, const CRect& rect) {
    auto pRecord = std::make_unique<CPictureData>();
    pRecord->GetFunction().SetProjekt(m_projekt.get());
    pRecord->GetFunction().GetBildumschaltung().SetPicture(pszScreen);
    pRecord->SetRect(rect);
    return pRecord;
  }
  // The function's block: its own archive under the project's context.
  Bytes Block(CFktBild& function) {
    return Stored([&](CArchive& ar) {
      // The context must stay alive while the function is written, hence a named local: a
      // temporary would be gone before the next statement.
      QV_CSerialize context(&ar, m_projekt.get(), m_projekt->GetGuid(), m_projekt->GetVersion());
      function.Serialize(ar);
    });
  }

  // Made together with the fixture, before SetUp runs, so the base must already hold the project
  // once it is constructed. It is separate from the project's own manager, which the last test
  // uses.
  CRTProfileManager m_profiles{m_projekt.get()};
};

TEST_F(RTProfileTest, TheProfileFileHoldsEachScreenInUnitsOfTheReferenceSize) {
  CPictureDataList list;
  list.push_back(Record(u"Pumps", CRect(0, 0, 400, 300)));
  list.push_back(Record(u"Tanks", CRect(98, 60, 1000, 599)));
  // The blocks are taken now because saving empties the list. In the file each one follows its own
  // length, and after the count of 2 only the first record names its class; the second refers back
  // to it with 0x8001.
  const Bytes pumps = Block(list[0]->GetFunction());
  const Bytes tanks = Block(list[1]->GetFunction());
  // 98 of 800 is 1003.52 units: 1004; 599 of 600 is 8178.35: 8178.
  const Bytes expected = Lay()
                             .w(2)
                             .newClass("CPictureData")
                             .w(6500).w(1)
                             .dw(0).dw(0).dw(4096).dw(4096)
                             .s(u"")
                             .dw(static_cast<DWORD>(pumps.size())).bytes(pumps)
                             .w(0x8001)
                             .w(6500).w(1)
                             .dw(1004).dw(819).dw(10240).dw(8178)
                             .s(u"")
                             .dw(static_cast<DWORD>(tanks.size())).bytes(tanks);
  ASSERT_TRUE(m_profiles.SaveProfile(u"0001", u"Shift", &list, TRUE));
  // A successful save takes the records out of the caller's list, so the list cannot be used for a
  // second save.
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(FileBytes(FileOf(u"0001", u"Shift")), expected);

  CPictureDataList read;
  ASSERT_TRUE(m_profiles.ReadProfile(u"0001", u"Shift", read));
  ASSERT_EQ(read.size(), 2u);
  // The way back must round as well: 819 units are 59.98 pixels and 8178 are 598.97, which cutting
  // off would turn into 59 and 598. The right edge of 1000 lies beyond the 800 pixel screen and is
  // kept, not clipped.
  EXPECT_EQ(read[0]->GetRect(), CRect(0, 0, 400, 300));
  // Back to pixels: 1004 units are 98.05 pixels: 98.
  EXPECT_EQ(read[1]->GetRect(), CRect(98, 60, 1000, 599));
  EXPECT_EQ(read[1]->GetFunction().GetBildumschaltung().GetPicture(), CString(u"Tanks"));
  EXPECT_EQ(read[1]->GetFunction().GetProjekt(), m_projekt.get());
  // Written back, the same bytes.
  ASSERT_TRUE(m_profiles.SaveProfile(u"0001", u"Again", &read, TRUE));
  // The pixels that were read give the same units again, 98 becoming 1003.52 and so 1004. Repeated
  // reading and saving therefore does not make a rectangle drift.
  EXPECT_EQ(FileBytes(FileOf(u"0001", u"Again")), expected);
}

TEST_F(RTProfileTest, ADamagedFileIsRefusedAndTheListStaysAsItWas) {
  CPictureDataList list;
  list.push_back(Record(u"Pumps", CRect(0, 0, 400, 300)));
  ASSERT_TRUE(m_profiles.SaveProfile(u"0001", u"Shift", &list, TRUE));
  const Bytes good = FileBytes(FileOf(u"0001", u"Shift"));
  // The block's length is the last DWORD before the block.
  const size_t nLengthAt = good.size() - Block(*std::make_unique<CFktBild>(m_projekt.get())).size() - 4;
  Bytes huge = good;
  huge[nLengthAt + 3] = 0x7F;  // a block far beyond the file
  // Two of the cases are the good file cut after 10 bytes and cut by its last byte. The last case
  // uses the MFC form for large counts, 0xFFFF followed by a DWORD: it claims 268,435,456 records
  // in a file of six bytes.
  const Bytes cases[] = {Bytes(good.begin(), good.begin() + 10), Bytes(good.begin(), good.end() - 1), huge,
                         Lay().w(0xFFFF).dw(0x10000000)};
  for (const Bytes& bytes : cases) {
    WriteFile(FileOf(u"0001", u"Broken"), bytes);
    CPictureDataList read;
    // The list starts with a record of its own, which shows whether a failed read cleared it or
    // added to it.
    read.push_back(Record(u"Kept", CRect(1, 2, 3, 4)));
    // Made anew for each case, so the count below is that of one read: a damaged file is reported
    // exactly once.
    projekt_test::ErrorLogCapture log;
    EXPECT_FALSE(m_profiles.ReadProfile(u"0001", u"Broken", read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->GetFunction().GetBildumschaltung().GetPicture(), CString(u"Kept"));
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  EXPECT_FALSE(m_profiles.LoadProfile(u"0001", u"Missing"));
}

TEST_F(RTProfileTest, ANameThatIsNotOnePlainFileNameIsRefused) {
  // The list covers an empty name, the two dot names, both separators, a drive colon, a control
  // character and a path that climbs out of the folder.
  const char16_t* const names[] = {u"", u".", u"..", u"a\\b", u"a/b", u"C:x", u"a\tb", u"..\\0002"};
  for (const char16_t* pszName : names) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(pszName));
    projekt_test::ErrorLogCapture log;
    CPictureDataList list;
    // An empty list is a valid profile, as the next test shows by saving some, so the refusal here
    // is due to the name.
    EXPECT_FALSE(m_profiles.SaveProfile(u"0001", pszName, &list, TRUE));
    // The user is part of the path too, as the name of the folder, so it has to pass the same
    // check.
    EXPECT_FALSE(m_profiles.SaveProfile(pszName, u"Shift", &list, TRUE));
    EXPECT_FALSE(m_profiles.ReadProfile(pszName, u"Shift", list));
    EXPECT_FALSE(m_profiles.DeleteProfile(u"0001", pszName, TRUE));
    EXPECT_FALSE(m_profiles.RenameProfile(u"0001", u"Shift", pszName, TRUE));
    EXPECT_FALSE(m_profiles.CopyProfileToSystem(u"0001", u"Shift", pszName, TRUE));
    // Six calls were refused, and each must leave at least one line in the log.
    EXPECT_GE(log.Lines().size(), 6u);
  }
  EXPECT_FALSE(Exists(vyn::MapPath((m_profiles.RootFolder() + u"\\0002").GetString())));
}

TEST_F(RTProfileTest, EachUserSeesHisOwnFolderAndTheSystemsAndAnAdministratorAll) {
  // Saving an empty profile is enough to give each of the four users a folder.
  for (const char16_t* pszUser : {u"0000", u"0001", u"0002", u"1234"}) {
    CPictureDataList none;
    ASSERT_TRUE(m_profiles.SaveProfile(pszUser, u"P", &none, TRUE));
  }
  // Done after his folder was made. The folder stays on disk, so the administrator still sees
  // 1234, while the user himself gets level -1 and no folders.
  User(u"1234").SetActive(FALSE);
  struct Fall {
    const char16_t* user;
    // 0 is the system user, 1 an ordinary user, 2 an administrator, and -1 stands for no access.
    int nLevel;
    std::vector<std::u16string> folders;
  } const faelle[] = {
      {u"0000", 0, {u"0000"}},
      {u"0001", 1, {u"0000", u"0001"}},
      {u"0002", 2, {u"0000", u"0001", u"0002", u"1234"}},
      {u"1234", -1, {}},  // not active
      {u"0404", -1, {}},  // not in the list
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(fall.user));
    CStringList users;
    // 99 is no level of any row, so an output that was left unset would show.
    int nLevel = 99;
    m_profiles.GetProfileUsers(fall.user, users, nLevel);
    EXPECT_EQ(nLevel, fall.nLevel);
    EXPECT_EQ(m_profiles.GetAccessLevel(fall.user), fall.nLevel);
    std::vector<std::u16string> folders;
    for (POSITION pos = users.GetHeadPosition(); pos != nullptr;) folders.emplace_back(users.GetNext(pos).GetString());
    // The order in which folders are found does not matter here; sorting makes the comparison
    // independent of it.
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, fall.folders);
  }
}

TEST_F(RTProfileTest, ProfilesAreRenamedDeletedAndCopiedToTheSystemUser) {
  CPictureDataList list;
  list.push_back(Record(u"Pumps", CRect(0, 0, 400, 300)));
  ASSERT_TRUE(m_profiles.SaveProfile(u"0001", u"Shift", &list, TRUE));
  // Kept as the reference: renaming and copying must both leave the content as it is, byte for
  // byte.
  const Bytes saved = FileBytes(FileOf(u"0001", u"Shift"));
  EXPECT_TRUE(m_profiles.RenameProfile(u"0001", u"Shift", u"Night", TRUE));
  EXPECT_EQ(FileBytes(FileOf(u"0001", u"Night")), saved);
  EXPECT_TRUE(m_profiles.CopyProfileToSystem(u"0001", u"Night", u"Common", TRUE));
  EXPECT_EQ(FileBytes(FileOf(u"0000", u"Common")), saved);
  CLstFileStatus files;
  m_profiles.GetProfiles(u"0001", files);
  // One file proves two things: the rename left no "Shift" behind, and copying to the system user
  // did not take "Night" away.
  ASSERT_EQ(files.GetCount(), 1);
  EXPECT_NE(CString(static_cast<CFileStatus*>(files.GetHead())->m_szFullName).Find(u"Night.rtp"), -1);
  EXPECT_TRUE(m_profiles.DeleteProfile(u"0001", u"Night", TRUE));
  EXPECT_FALSE(Exists((FileOf(u"0001", u"Night"))));
  // The file is gone, so a second deletion fails instead of passing as done.
  EXPECT_FALSE(m_profiles.DeleteProfile(u"0001", u"Night", TRUE));
}

TEST_F(RTProfileTest, LoggingOffKeepsTheUsersLastLayoutAndTheSystemUserNeverGetsOne) {
  // The project's own manager follows the user list.
  CRTProfileManager& profiles = *m_projekt->GetProfileManager();
  ASSERT_EQ(m_liste.Login(u"1234", u"pw4", TRUE, FALSE), USER_LOGIN_OK);
  EXPECT_EQ(profiles.GetActiveUser(), CString(u"1234"));
  // Logging in writes no layout for the user. It is the logoff that stores "LAST", in the folder
  // of the user who leaves.
  EXPECT_FALSE(Exists((FileOf(u"1234", u"LAST"))));
  m_liste.Logoff();
  EXPECT_EQ(profiles.GetActiveUser(), CString(u"0000"));
  EXPECT_TRUE(Exists((FileOf(u"1234", u"LAST"))));
  ASSERT_EQ(m_liste.Login(u"0001", u"pw1", TRUE, FALSE), USER_LOGIN_OK);
  m_liste.Logoff();
  EXPECT_TRUE(Exists((FileOf(u"0001", u"LAST"))));
  // The system user was active before each of the two logins, so the switch away from him happened
  // twice without a file being written.
  EXPECT_FALSE(Exists((FileOf(u"0000", u"LAST"))));
}

}  // namespace
