// The user list's file "password.cmp": its body laid out by hand, the action levels both ways,
// the merge of "passwordrt.cmp" and loads that fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Screens/ModuleFile.h"
#include "../../Screens/tests/ScreensTesting.h"
#include "UsersTesting.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Users/UserListe.h"

namespace {

using variablen_test::LoadFor;
using variablen_test::StoredFor;
using namespace users_test;

// MFC's archive stores a class by name only once and later as 0x8000 plus its index. CUser is the
// first class in these bodies, so its index is 1 and the word is 0x8001.
constexpr WORD kUserClassRef = 0x8001;

// An action-level entry of a project of version 6500: only the two legacy words carry.
Lay EntryRecord(WORD wLevel, WORD wKind) {
  // The chain must follow the order in which a user record is stored, since the tests compare or
  // load it byte for byte. An action level is kept in the same record as a user, so
  // identification, name and password bytes stay empty here.
  Lay lay;
  lay.w(6500).w(10).dw(0).w(wLevel).w(wKind).dw(0).w(0).s(u"").s(u"");
  for (int i = 0; i < USER_PASSWORD_BYTES; ++i) lay.b(0);
  lay.dw(0).b(0).dw(0).dw(0).b(1).b(0).b(0).b(0).dw(0).dw(0).dw(0).dw(0).dw(0xFFFFFFFF).s(u"").dw(0).w(0).w(0);
  return lay;
}

// The name and the first of the four rights masks vary; a mask of 0xE stands for the rights bits 1
// to 3.
Lay GroupRecord(const std::u16string& name, DWORD dwMask0) {
  return Lay().w(6500).w(0).s(name).dw(dwMask0).dw(0).dw(0).dw(0).b(0);
}

class UserListeFileTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  // Made from root, so it must be declared after it; members are built from top to bottom and
  // destroyed the other way round.
  projekt_test::ProjektRoot::Projekt p = root.Make("P", projekt_test::kGuidTextA, 6500);

  CUserPtr User(LPCWSTR pszId, LPCWSTR pszName) {
    auto pUser = NewUser(p.get());
    pUser->SetIdentification(pszId);
    pUser->SetName(pszName);
    return pUser;
  }
  // Asks a throwaway list for the path, so the tests touch the same file that LoadStore reads and
  // writes.
  CString Path(LPCWSTR pszFile) {
    CUserListe liste(p.get());
    liste.SetFileName(pszFile);
    return liste.GetFilePath(DATEI_COMPILE_SYSTEM_DIR, TRUE);
  }
  BOOL Exists(LPCWSTR pszFile) { return GetFileAttributes(Path(pszFile)) != INVALID_FILE_ATTRIBUTES; }
  // Keeps the order of the list, so a comparison with the result checks the order as well as the
  // members.
  std::vector<CString> Ids(const CUserListe& liste) {
    std::vector<CString> ids;
    for (const auto& pUser : liste.GetUsers()) ids.push_back(pUser->GetIdentification());
    return ids;
  }
  // Writes "passwordrt.cmp" with the users.
  void WriteRuntimeFile(std::vector<CUserPtr> users) {
    // Only the given users form the body; the writer itself stays empty and lends its file name.
    // The helper returns void because ASSERT_TRUE leaves the function without a value.
    CUserListe writer(p.get());
    writer.SetFileName(u"passwordrt.cmp");
    ASSERT_TRUE(SerializeModuleFile(writer, TRUE, u"test", [] {}, [&](CArchive& ar) { SerializeUserObjects(ar, users); }));
  }
};

}  // namespace

TEST_F(UserListeFileTest, TheBodyHoldsUsersActionLevelsTagLockedAndGroups) {
  CUserListe liste(p.get());
  auto pUser = NewUser(p.get());
  Fill(*pUser);
  liste.AddUser(std::move(pUser));
  // Kinds 10 and 11 get the levels 3 and 5, so the body must carry a third entry, kind 1, with
  // max(3, 5) = 5.
  liste.SetActionLevel(USER_ACTION_ACK_STATUSLINE, 3);
  liste.SetActionLevel(USER_ACTION_ACK_LIST, 5);
  auto pGroup = NewUserGroup(p.get());
  pGroup->SetName(u"Ops");
  pGroup->SetRights(0, 0xE);
  liste.AddUserGroup(std::move(pGroup));
  liste.SetLocked(TRUE);
  // Kind 1 is written with the highest of kinds 10 to 12.
  const Bytes bytes = Lay()
                          .w(1)
                          .newClass("CUser")
                          .bytes(UserRecord(6500, 10))
                          .w(3)
                          .w(kUserClassRef)
                          .bytes(EntryRecord(3, 10))
                          .w(kUserClassRef)
                          .bytes(EntryRecord(5, 11))
                          .w(kUserClassRef)
                          .bytes(EntryRecord(5, 1))
                          .w(6500)
                          .w(4)
                          .b(1)
                          .w(1)
                          .newClass("CUserGroup")
                          .bytes(GroupRecord(u"Ops", 0xE));
  // The comparison covers the whole body, so a field that moves, grows or goes missing fails here
  // even if the list could still read its own output.
  EXPECT_EQ(StoredFor(p.get(), liste), bytes);

  CUserListe gelesen(p.get());
  LoadFor(p.get(), gelesen, bytes);
  EXPECT_TRUE(gelesen.IsLoaded());
  EXPECT_TRUE(gelesen.IsLocked());
  ASSERT_EQ(gelesen.GetUsers().size(), 1u);
  EXPECT_EQ(gelesen.GetUsers()[0]->GetPasswordBytes(), PasswordPattern());
  EXPECT_EQ(gelesen.GetUsers()[0]->GetCheckWord(), 0xBEEF);
  EXPECT_EQ(gelesen.GetActionLevel(USER_ACTION_ACK_OLD), 5);
  EXPECT_EQ(gelesen.GetActionLevel(USER_ACTION_ACK_STATUSLINE), 3);
  // Kind 12 was not set and has no entry in the body, so its level reads as 0.
  EXPECT_EQ(gelesen.GetActionLevel(USER_ACTION_ACK_FUNCTION), 0);
  ASSERT_NE(gelesen.FindUserGroup(u"Ops"), nullptr);
  EXPECT_EQ(gelesen.FindUserGroup(u"Ops")->GetRights(0), 0xEu);
  // Storing the loaded list must give the same bytes again: the entry of kind 1 that came from the
  // file is not added a second time.
  EXPECT_EQ(StoredFor(p.get(), gelesen), bytes);

  // Every cut raises and leaves the list as it was.
  screens_test::ExpectEveryCutRaises(bytes, [&](CArchive& ar) {
    QV_CSerialize context(&ar, p.get(), p->GetGuid(), p->GetVersion());
    gelesen.Serialize(ar);
  });
  EXPECT_EQ(gelesen.GetUsers().size(), 1u);
  // The three are the kinds 10, 11 and 1 from the complete load above; a cut load that had
  // replaced part of the list would change one of the two counts.
  EXPECT_EQ(gelesen.GetActionLevels().size(), 3u);
}

TEST_F(UserListeFileTest, AnOlderFileGivesKind1sLevelToTheThreeAcknowledgements) {
  struct Fall {
    WORD wVersion, wSub;
    int nExpected;
  };
  // The border lies between 6220.2 and 6220.3: up to it the level 7 of kind 1 is handed on, after
  // it the three kinds stay at 0. Version 5212 is old whatever its second number says.
  for (const Fall& fall : std::vector<Fall>{{6220, 2, 7}, {5212, 4, 7}, {6220, 3, 0}}) {
    SCOPED_TRACE(fall.wVersion * 10 + fall.wSub);
    Lay lay;
    // No users and one action level. The body ends after the locked byte, without a group list.
    lay.w(0).w(1).newClass("CUser").bytes(EntryRecord(7, 1)).w(fall.wVersion);
    // Files below 5600 hold no second version word, so the 4 of the case 5212 is not written.
    if (fall.wVersion >= 5600) lay.w(fall.wSub);
    lay.b(0);
    CUserListe gelesen(p.get());
    LoadFor(p.get(), gelesen, lay);
    for (int nKind : {USER_ACTION_ACK_STATUSLINE, USER_ACTION_ACK_LIST, USER_ACTION_ACK_FUNCTION})
      EXPECT_EQ(gelesen.GetActionLevel(nKind), fall.nExpected) << nKind;
    EXPECT_EQ(gelesen.GetActionLevel(USER_ACTION_ACK_OLD), 7);
  }
}

TEST_F(UserListeFileTest, ActionLevelsOutsideTheLevelsAreIgnoredOrReadAs31) {
  CUserListeContent content;
  // Four masks of 32 bits give the levels 0 to 127, so 128 is the first value outside and creates
  // no entry.
  content.SetActionLevel(2, 128);
  EXPECT_TRUE(content.actionLevels.empty());
  content.SetActionLevel(2, 9);
  // A level outside the range must not overwrite the valid 9 set before.
  content.SetActionLevel(2, 200);
  EXPECT_EQ(content.GetActionLevel(2), 9);
  // Goes past SetActionLevel, which would refuse 200, to imitate an entry read from a file.
  content.actionLevels[0]->GetData().m_wLegacy1 = 200;
  EXPECT_EQ(content.GetActionLevel(2), 31);
}

TEST_F(UserListeFileTest, ANewProjectsRecordIsAnEmptyList) {
  const CUsersEntry& users = GetProjektModules().users;
  ASSERT_NE(users.pfnWriteNewRecord, nullptr);
  // No users, no action levels, version 6500 with 4, not locked, no groups.
  const Bytes empty = Lay().w(0).w(0).w(6500).w(4).b(0).w(0);
  const Bytes written = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, p.get(), p->GetGuid(), p->GetVersion());
    users.pfnWriteNewRecord(ar);
  });
  EXPECT_EQ(written, empty);
  // The users in "project.cmp" are read through the list's own record.
  CUserListe liste(p.get());
  const Bytes one = Lay().w(1).newClass("CUser").bytes(UserRecord(6500, 10)).w(0).w(6500).w(4).b(0).w(0);
  Loaded(one, [&](CArchive& ar) {
    QV_CSerialize context(&ar, p.get(), p->GetGuid(), p->GetVersion());
    // The list is emptied before the record is read into it, the order in which the two functions
    // are meant to work together here.
    users.pfnEmpty(liste);
    users.pfnSerialize(liste, ar);
  });
  EXPECT_EQ(Ids(liste), std::vector<CString>{u"0042"});
}

TEST_F(UserListeFileTest, AFailedLoadLeavesTheListAsItWas) {
  CUserListe liste(p.get());
  liste.AddUser(User(u"0001", u"One"));
  // Nothing has been stored in the project's folder yet.
  EXPECT_FALSE(liste.LoadStore(FALSE));  // missing
  EXPECT_EQ(Ids(liste), std::vector<CString>{u"0001"});

  ASSERT_TRUE(liste.LoadStore(TRUE));
  CUserListe zweite(p.get());
  // Two users unlike the stored "0001" make any trace of a half-done load visible in the
  // identifications.
  zweite.AddUser(User(u"0002", u"Two"));
  zweite.AddUser(User(u"0003", u"Three"));
  CFile file;
  ASSERT_TRUE(file.Open(Path(u"password.cmp"), CFile::modeReadWrite));
  file.SetLength(file.GetLength() - 3);  // damaged
  file.Close();
  EXPECT_FALSE(zweite.LoadStore(FALSE));
  EXPECT_EQ(Ids(zweite), (std::vector<CString>{u"0002", u"0003"}));
  EXPECT_FALSE(zweite.IsLoaded());
}

TEST_F(UserListeFileTest, TheRuntimeFileReplacesEqualIdentificationsAtTheEndAndIsDeletedAfterTheSave) {
  CUserListe liste(p.get());
  liste.AddUser(User(u"0042", u"Old"));
  liste.AddUser(User(u"0001", u"One"));
  // Stores the main file first, since the runtime file is merged into what that one holds.
  ASSERT_TRUE(liste.LoadStore(TRUE));
  std::vector<CUserPtr> rt;
  rt.push_back(User(u"0042", u"New"));
  rt.push_back(User(u"0077", u"Seven"));
  WriteRuntimeFile(std::move(rt));

  CUserListe gelesen(p.get());
  ASSERT_TRUE(gelesen.LoadStore(FALSE));
  // The old "0042" leaves its first place and the new one is appended, then "0077": {0042, 0001}
  // with {0042, 0077} gives {0001, 0042, 0077}.
  EXPECT_EQ(Ids(gelesen), (std::vector<CString>{u"0001", u"0042", u"0077"}));
  EXPECT_EQ(gelesen.GetUsers()[1]->GetName(), CString(u"New"));
  EXPECT_FALSE(Exists(u"passwordrt.cmp"));
  CUserListe danach(p.get());
  // The runtime file is gone by now, so this load can show the merged users only if the merge was
  // saved to "password.cmp".
  ASSERT_TRUE(danach.LoadStore(FALSE));
  EXPECT_EQ(Ids(danach), Ids(gelesen));
}

TEST_F(UserListeFileTest, ADamagedRuntimeFileIsNotMergedAndStays) {
  CUserListe liste(p.get());
  liste.AddUser(User(u"0001", u"One"));
  ASSERT_TRUE(liste.LoadStore(TRUE));
  std::vector<CUserPtr> rt;
  rt.push_back(User(u"0077", u"Seven"));
  WriteRuntimeFile(std::move(rt));
  CFile file;
  ASSERT_TRUE(file.Open(Path(u"passwordrt.cmp"), CFile::modeReadWrite));
  file.SetLength(file.GetLength() - 2);
  file.Close();
  CUserListe gelesen(p.get());
  // Damage in the runtime file does not fail the load; the main file's users count alone.
  ASSERT_TRUE(gelesen.LoadStore(FALSE));
  EXPECT_EQ(Ids(gelesen), std::vector<CString>{u"0001"});
  EXPECT_TRUE(Exists(u"passwordrt.cmp"));
  // The list must carry the main file's name again after trying the runtime file, because the name
  // decides which file a later save writes.
  EXPECT_EQ(gelesen.GetFileName(), CString(u"password.cmp"));
}
