// The properties of users and user groups: their descriptions, the setters in and out of the
// checking state with the messages they show, the edit sheets, the equipment groups, and the
// administration sheets of the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Alarme/tests/EintragTesting.h"
#include "UsersTesting.h"
#include "qvtools/QV_MemFile.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Users/UserDialogs.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Users/UsersTexts.h"

namespace {

using users_test::BoxesOf;
using users_test::ExpectBox;

// A list that counts its saves and whose refresh succeeds without a file.
class CountingListe : public CUserListe {
 public:
  using CUserListe::CUserListe;
  // Counts the call in place of a real save and answers TRUE, so the caller carries on as after a
  // successful one. A test can then tell a setter that saved from one that only stored its value.
  BOOL SaveAndDistribute() override {
    ++nSaves;
    return TRUE;
  }
  // The answer is scripted through bCurrent. Set to FALSE, it plays a list that cannot be brought
  // up to date, and the list's sheets must then stay closed.
  BOOL LoadOrRequest() override { return bCurrent; }

  // Runs on until a test sets it back to 0. Table tests reset it for each row, while the sheet
  // tests compare the running total.
  int nSaves = 0;
  BOOL bCurrent = TRUE;
};

// The sheets as a script: each answers OK with the scripted entries, or cancels.
class ScriptedSheets : public CUserDialogs {
 public:
  // Constructing the object makes it the sheets that the code under test opens. The destructor
  // takes it out again, because it lives on the test's stack and a later call would otherwise
  // reach a dead object.
  ScriptedSheets() { CUserDialogs::Set(this); }
  ~ScriptedSheets() override { CUserDialogs::Set(nullptr); }

  // Fills in the new password even when the answer is a cancel. A caller that took the entry over
  // without looking at the result would therefore be caught by the password check.
  BOOL SetPassword(CUserListe&, CWnd*, CUser&, CString& newPassword) override {
    sheets.push_back(u"password");
    newPassword = u"secret";
    return bOk;
  }
  // Users and groups share this sheet, and only the caption id tells them apart. The incoming
  // masks are kept before they are overwritten, so a test can check what the sheet was opened
  // with.
  BOOL SelectLevels(CUserListe&, CWnd*, UINT nCaption, CUserRightsMasks& masks) override {
    sheets.push_back(nCaption == IDS_USER_SHEET_USER_LEVELS ? u"user levels" : u"group levels");
    presetMasks = masks;
    masks = {7, 6, 5, 4};
    return bOk;
  }
  // Notes how many groups came in before emptying the list. The answer replaces the membership
  // with Eng instead of adding to it.
  BOOL SelectGroups(CUserListe&, CWnd*, CStringList& groups) override {
    sheets.push_back(u"groups");
    presetGroups = static_cast<int>(groups.GetCount());
    groups.RemoveAll();
    groups.AddTail(u"Eng");
    return bOk;
  }
  BOOL Administer(CUserListe&, CWnd*) override {
    sheets.push_back(u"administration");
    return bOk;
  }
  // Keeps the preset rights, then fills each entry with a value of its own, so that an entry lost
  // or mixed up on the way into the new user shows. Lock and activity are not set here.
  BOOL CreateUser(CUserListe&, CWnd*, CNewUserEntries& entries) override {
    sheets.push_back(u"new user");
    presetMasks = entries.rights;
    entries.name = u"Nora";
    entries.identification = u"0007";
    entries.password = u"pw7";
    entries.lockCode = u"7777";
    entries.bAdmin = TRUE;
    entries.nLoginRTP = 2;
    entries.rights = {0x11, 0, 0, 1};
    entries.groups.AddTail(u"Ops");
    return bOk;
  }
  BOOL CreateUserGroup(CUserListe&, CWnd*, CNewUserGroupEntries& entries) override {
    sheets.push_back(u"new group");
    entries.name = u"Night";
    entries.rights = {3, 0, 0, 0};
    return bOk;
  }

  // One answer for all sheets: TRUE is OK, FALSE is cancel.
  BOOL bOk = TRUE;
  // The sheets in the order they were opened, which also proves that one was not opened at all.
  std::vector<std::u16string> sheets;
  CUserRightsMasks presetMasks{};
  // Starts at -1, so a sheet that was never opened differs from one opened with an empty list,
  // which gives 0.
  int presetGroups = -1;
};

QV_CVariant Value(const char16_t* pszText) { return QV_CVariant(pszText); }

// A project with a list of three users and two groups. The list is attached to the project because
// the property setters find it there: even a user that the list does not hold adds to nSaves.
class UserPropsTest : public testing::Test {
 protected:
  // Adam stays active and Ina is made inactive. The identification cases rely on this difference:
  // 0002 is refused as used, while 0003 may be taken.
  void SetUp() override {
    m_projekt->SetUserListe(&m_liste);
    m_pOlga = &Add(u"0001", u"Olga");
    Add(u"0002", u"Adam");
    Add(u"0003", u"Ina").SetActive(FALSE);
    m_pOlga->SetLockCode(u"1234");
    for (const char16_t* pszName : {u"Ops", u"Eng"}) {
      // The name is set before the group moves into the list, since pGroup is empty afterwards.
      // The group is then fetched by that name for m_pOps.
      auto pGroup = NewUserGroup(m_projekt.get());
      pGroup->SetName(pszName);
      m_liste.AddUserGroup(std::move(pGroup));
    }
    m_pOps = m_liste.FindUserGroup(u"Ops");
  }
  // m_liste is declared after m_projekt and so is destroyed first. Detaching it here keeps the
  // project from holding a pointer to a list that is gone.
  void TearDown() override { m_projekt->SetUserListe(nullptr); }

  // The reference is taken before the move, because pUser is null after it. The list owns the user
  // from then on, so the reference holds only as long as the user stays in the list.
  CUser& Add(LPCWSTR pszId, LPCWSTR pszName) {
    auto pUser = NewUser(m_projekt.get());
    pUser->SetIdentification(pszId);
    pUser->SetName(pszName);
    pUser->SetPassword(u"pw", TRUE);
    CUser& user = *pUser;
    m_liste.AddUser(std::move(pUser));
    return user;
  }
  // Writes the property through its entry, in the checking state or in the plain one.
  static tagPropError Set(CPropBase& holder, const char16_t* pszName, const QV_CVariant& value, bool bChecking) {
    CPropStateGuard guard(&holder, bChecking ? CPropStateGuard::LIMITS : CPropStateGuard::PLAIN);
    CPropEntryBase* pEntry = holder.FindPropByName(pszName);
    EXPECT_NE(pEntry, nullptr) << vyn::Utf16ToUtf8(pszName);
    return pEntry != nullptr ? pEntry->SetVariant(&holder, value) : PROP_UNKNOWNNAME;
  }
  // For entries that are written as text, always in the checking state. The result of the lookup
  // is used unchecked, so the name must exist.
  static void SetText(CPropBase& holder, const char16_t* pszName, const char16_t* pszText) {
    CPropStateGuard guard(&holder, CPropStateGuard::LIMITS);
    holder.FindPropByName(pszName)->SetText(&holder, pszText);
  }
  // Reads through the entry and not through the getter, so the test sees the text that the
  // property itself would show.
  static CString Text(CPropBase& holder, const char16_t* pszName) {
    CString text;
    holder.FindPropByName(pszName)->GetText(&holder, text);
    return text;
  }

  // The order of these members matters: the project is made in m_temp, and the list takes the
  // project's pointer. Moving one above what it uses would hand over something not yet
  // constructed.
  CWinApp m_app{u"userprops"};
  QvTempFolder m_temp;
  std::unique_ptr<CProjektRT> m_projekt = eintrag_test::MacheProjekt<CProjektRT>(m_temp, 50);
  CountingListe m_liste{m_projekt.get()};
  CUser* m_pOlga = nullptr;
  CUserGroup* m_pOps = nullptr;
  projekt_test::Display m_display;
};

}  // namespace

// Compares both descriptions entry by entry and in sequence. A new property needs its row at the
// same place in the table; a row at the end would shift all comparisons between.
TEST_F(UserPropsTest, TheDescriptionsHoldTheirEntriesInOrderWithIdsGroupsFlagsAndDispatchIds) {
  // One expected entry. dispId is compared with the entry's second key, and -1 marks a property
  // without a dispatch id.
  struct Entry {
    const char16_t* name;
    DWORD id, group, flags;
    LONG dispId;
  };
  // The dispatch ids do not follow the order of the rows: the four masks answer to 4, 12, 13 and
  // 14. Automation clients address properties by these numbers, so they must stay as they are when
  // rows move.
  const std::vector<Entry> user = {
      {u"GRP_General", 24110, PROP_NO_GROUP, 0x001, -1}, {u"UserActive", 24113, 24110, 0x117, 7},
      {u"UserIdentification", 24107, 24110, 0x115, -1},  {u"UserName", 24099, 24110, 0x117, 3},
      {u"UserPassword", 24106, 24110, 0x111, -1},        {u"UserLevel", 24112, 24110, 0x111, -1},
      {u"UserGroups", 25687, 24110, 0x111, -1},          {u"UserGroupsImExpo", 25688, 24110, 0x006, -1},
      {u"UserPasswordImExpo", 24587, 24110, 0x004, -1},  {u"Admin", 24108, 24110, 0x117, 9},
      {u"UserLocked", 24114, 24110, 0x117, 8},           {u"LockCode", 25416, 24110, 0x117, -1},
      {u"UserLevel0", 24586, 24110, 0x006, 4},           {u"UserLevel1", 24790, 24110, 0x006, 12},
      {u"UserLevel2", 24791, 24110, 0x006, 13},          {u"UserLevel3", 24792, 24110, 0x006, 14},
      {u"LoginRTP", 25155, 24110, 0x117, -1},            {u"SystemModelGroup", 25521, 24110, 0x017, -1}};
  const std::vector<Entry> group = {
      {u"GRP_General", 25550, PROP_NO_GROUP, 0x001, -1}, {u"UserGroupName", 25552, 25550, 0x117, -1},
      {u"UserGroupLevel", 25553, 25550, 0x011, -1},      {u"UserGroupLevel0", 25554, 24110, 0x006, -1},
      {u"UserGroupLevel1", 25555, 24110, 0x006, -1},     {u"UserGroupLevel2", 25556, 24110, 0x006, -1},
      {u"UserGroupLevel3", 25557, 24110, 0x006, -1}};
  // A failed ASSERT leaves only this lambda, so the group table is still compared after a failure
  // in the user table. The lambda must return nothing for ASSERT to compile.
  auto expectEntries = [](CPropBase& holder, const std::vector<Entry>& expected) {
    CPropEntryList* pEntries = holder.GetPropList();
    ASSERT_NE(pEntries, nullptr);
    // The equal count is what lets the loop call GetNext once for each row without running past
    // the end.
    ASSERT_EQ(pEntries->GetCount(), static_cast<INT_PTR>(expected.size()));
    POSITION pos = pEntries->GetHeadPosition();
    for (const Entry& e : expected) {
      const CPropEntryBase* pEntry = pEntries->GetNext(pos);
      SCOPED_TRACE(vyn::Utf16ToUtf8(e.name));
      EXPECT_EQ(pEntry->GetName(), CString(e.name));
      EXPECT_EQ(pEntry->GetId(), e.id);
      EXPECT_EQ(pEntry->GetGroup(), e.group);
      EXPECT_EQ(pEntry->GetFlags(), e.flags);
      EXPECT_EQ(pEntry->GetSecondKey(), e.dispId);
    }
  };
  expectEntries(*m_pOlga, user);
  expectEntries(*m_pOps, group);
  // The current entry is the identification and not the first entry, which is the heading
  // GRP_General.
  EXPECT_EQ(m_pOlga->GetCurrentEntry()->GetName(), CString(u"UserIdentification"));
  EXPECT_EQ(m_pOlga->FindPropByName(u"UserIdentification")->GetMaxLength(), USER_ID_MAX);
  EXPECT_EQ(m_pOps->GetCurrentEntry()->GetName(), CString(u"UserGroupName"));

  // The sheet entries carry no value and open their sheet.
  for (const char16_t* pszName : {u"UserPassword", u"UserLevel", u"UserGroups"}) {
    EXPECT_EQ(Text(*m_pOlga, pszName), CString()) << vyn::Utf16ToUtf8(pszName);
    EXPECT_TRUE(m_pOlga->FindPropByName(pszName)->HasCallback());
    // Writing to a sheet entry is accepted without effect: it answers PROP_OK, and the count of
    // saves is still 0 after the loop.
    EXPECT_EQ(Set(*m_pOlga, pszName, Value(u"00ff"), false), PROP_OK);
  }
  EXPECT_EQ(Text(*m_pOps, u"UserGroupLevel"), CString());
  EXPECT_TRUE(m_pOps->FindPropByName(u"UserGroupLevel")->HasCallback());
  EXPECT_EQ(m_liste.nSaves, 0);

  CPropParam password;
  m_pOlga->FindPropByName(u"UserPassword")->GetParam(m_pOlga, &password);
  EXPECT_EQ(password.GetStyle(), 0x400u);
  CPropParam profile;
  m_pOlga->FindPropByName(u"LoginRTP")->GetParam(m_pOlga, &profile);
  EXPECT_EQ(profile.GetStyle(), 3u);
  // The value behind each choice is the number that LoginRTP stores, so LAST stands for 2 and not
  // for its text.
  std::vector<std::pair<CString, DWORD>> choices;
  for (POSITION pos = profile.GetChoices().GetHeadPosition(); pos != nullptr;) {
    const CPropChoice* pChoice = profile.GetChoices().GetNext(pos);
    choices.emplace_back(pChoice->GetText(), pChoice->GetValue());
  }
  EXPECT_EQ(choices, (std::vector<std::pair<CString, DWORD>>{{u"None", 0}, {u"DEFAULT", 1}, {u"LAST", 2}}));
}

// Runs the same writes with and without the checking state. In the checking state a bad value is
// refused and the old one stays; in the plain state it is stored and saved as given.
TEST_F(UserPropsTest, UserSettersTestTheirValuesOnlyInTheCheckingState) {
  // One write and its outcome. stored is what the property reads afterwards, so a refused row
  // names the old value there.
  struct Fall {
    const char16_t* property;
    const char16_t* value;
    bool checking;
    tagPropError result;
    const char16_t* box;  // a text of the message box, or none
    const char16_t* stored;
    int saves;
  };
  // Writing the value already held answers PROP_OK without a save, as 0042 and Olga show.
  // Identifications must be free but names need not be: Adam is accepted as a second name, while
  // Adam's 0002 is refused. An empty text is refused silently, and blanks bring up a message.
  const std::vector<Fall> faelle = {
      {u"UserIdentification", u"", true, PROP_OUTOFLIMITS, nullptr, u"0042", 0},
      {u"UserIdentification", u"   ", true, PROP_OUTOFLIMITS,
       u"Name or identification must not consist of blanks only!", u"0042", 0},
      {u"UserIdentification", u"@x", true, PROP_OUTOFLIMITS, nullptr, u"0042", 0},
      {u"UserIdentification", u"0002", true, PROP_OUTOFLIMITS, u"The identification is already used by another user!",
       u"0042", 0},
      {u"UserIdentification", u"0042", true, PROP_OK, nullptr, u"0042", 0},
      {u"UserIdentification", u"0003", true, PROP_OK, nullptr, u"0003", 1},
      {u"UserIdentification", u"0002", false, PROP_OK, nullptr, u"0002", 1},
      {u"UserIdentification", u"@x", false, PROP_OK, nullptr, u"@x", 1},
      {u"UserName", u"   ", true, PROP_OUTOFLIMITS, u"Name or identification must not consist of blanks only!",
       u"Olga", 0},
      {u"UserName", u"", true, PROP_OUTOFLIMITS, nullptr, u"Olga", 0},
      {u"UserName", u"Olga", true, PROP_OK, nullptr, u"Olga", 0},
      {u"UserName", u"Adam", true, PROP_OK, nullptr, u"Adam", 1},
      {u"UserName", u"   ", false, PROP_OK, nullptr, u"   ", 1},
      {u"LockCode", u"123", true, PROP_OUTOFLIMITS, u"The lock code must have 4 digits!", u"1234", 0},
      {u"LockCode", u"4321", true, PROP_OK, nullptr, u"4321", 1},
      {u"LockCode", u"123", false, PROP_OK, nullptr, u"123", 1},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(fall.property) + " '" + vyn::Utf16ToUtf8(fall.value) + "'" +
                 (fall.checking ? " checking" : ""));
    // A user of the project that the list does not hold yet, as the administration edits it.
    auto pUser = NewUser(m_projekt.get());
    // A fresh user for each row keeps the rows independent of their order. pUser keeps ownership,
    // so the user goes away at the end of the pass and never enters the list.
    CUser& user = *pUser;
    user.SetIdentification(u"0042");
    user.SetName(u"Olga");
    user.SetLockCode(u"1234");
    // Reset after the user is set up, so only the write under test is counted.
    m_liste.nSaves = 0;
    tagPropError result = PROP_OK;
    const std::vector<std::u16string> boxes =
        BoxesOf([&] { result = Set(user, fall.property, Value(fall.value), fall.checking); });
    EXPECT_EQ(result, fall.result);
    ExpectBox(boxes, fall.box);
    EXPECT_EQ(Text(user, fall.property), CString(fall.stored));
    EXPECT_EQ(m_liste.nSaves, fall.saves);
  }
}

// The rows run one after the other on the same user, so their order counts. A new user is active:
// writing true first changes nothing and saves nothing, and the false after it is the change that
// saves.
TEST_F(UserPropsTest, FlagsLevelsAndTheRuntimeProfileSaveWhenTheyChange) {
  struct Fall {
    const char16_t* property;
    QV_CVariant value;
    int saves;
    // A plain function pointer suffices because the lambdas in the table capture nothing.
    bool (*check)(const CUser&);
  };
  const std::vector<Fall> faelle = {
      {u"UserActive", QV_CVariant(true), 0, [](const CUser& u) { return u.IsActive() != FALSE; }},
      {u"UserActive", QV_CVariant(false), 1, [](const CUser& u) { return u.IsActive() == FALSE; }},
      {u"UserLocked", QV_CVariant(true), 1, [](const CUser& u) { return u.IsLocked() != FALSE; }},
      {u"Admin", QV_CVariant(true), 1, [](const CUser& u) { return u.IsAdmin() != FALSE; }},
      {u"LoginRTP", QV_CVariant(static_cast<LONG>(2)), 1, [](const CUser& u) { return u.GetLoginRTP() == 2; }},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(fall.property));
    m_liste.nSaves = 0;
    EXPECT_EQ(Set(*m_pOlga, fall.property, fall.value, true), PROP_OK);
    EXPECT_TRUE(fall.check(*m_pOlga));
    EXPECT_EQ(m_liste.nSaves, fall.saves);
  }
  // The masks, written as text (their entries take no VARIANT), are part of the checked record.
  m_liste.nSaves = 0;
  // Taken before the masks change, as the value the check word must move away from.
  const WORD wCheck = m_pOlga->GetCheckWord();
  SetText(*m_pOlga, u"UserLevel0", u"1");
  // A new user already holds mask 1 for the first 32 levels, so writing 1 is no change and must
  // not save.
  EXPECT_EQ(m_liste.nSaves, 0);
  // The text is decimal: 64 sets bit 6, which reads back as 0x40. This is the first of the two
  // saves counted below.
  SetText(*m_pOlga, u"UserLevel2", u"64");
  EXPECT_EQ(m_pOlga->GetRights(), (CUserRightsMasks{1, 0, 0x40, 0}));
  EXPECT_NE(m_pOlga->GetCheckWord(), wCheck);
  SetText(*m_pOps, u"UserGroupLevel3", u"9");
  // The second, equal write must not save again. The user's mask and the group's mask make one
  // save each, hence the total of 2.
  SetText(*m_pOps, u"UserGroupLevel3", u"9");
  EXPECT_EQ(m_pOps->GetRights(3), 9u);
  EXPECT_EQ(m_liste.nSaves, 2);
  // The import texts touch neither the check word nor the file.
  const WORD wImported = m_pOlga->GetCheckWord();
  EXPECT_EQ(Set(*m_pOlga, u"UserGroupsImExpo", Value(u";A;;B"), false), PROP_OK);
  EXPECT_EQ(Text(*m_pOlga, u"UserGroupsImExpo"), CString(u";A;;B;"));
  // zz is no hexadecimal text. The property still answers PROP_OK, and the old password keeps
  // working.
  EXPECT_EQ(Set(*m_pOlga, u"UserPasswordImExpo", Value(u"zz"), false), PROP_OK);
  EXPECT_TRUE(m_pOlga->CheckPassword(u"pw"));
  EXPECT_EQ(m_pOlga->GetCheckWord(), wImported);
  EXPECT_EQ(m_liste.nSaves, 2);
}

// Group names must be unique within the list. The first row shows that the check does not spare
// the group's own name: writing Ops to Ops is refused, unlike a user's name, where the same value
// passes.
TEST_F(UserPropsTest, AGroupNameThatTheListHoldsIsRefusedInTheCheckingState) {
  struct Fall {
    const char16_t* value;
    bool checking;
    tagPropError result;
    const char16_t* box;
    const char16_t* stored;
  };
  const std::vector<Fall> faelle = {
      {u"Ops", true, PROP_OUTOFLIMITS, u"The name 'Ops' is already used!", u"Ops"},
      {u"Eng", true, PROP_OUTOFLIMITS, u"The name 'Eng' is already used!", u"Ops"},
      {u"", true, PROP_OUTOFLIMITS, nullptr, u"Ops"},
      {u"A@B", true, PROP_OUTOFLIMITS, nullptr, u"Ops"},
      {u"Night", true, PROP_OK, nullptr, u"Night"},
      {u"Eng", false, PROP_OK, nullptr, u"Eng"},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(fall.value) + (fall.checking ? " checking" : ""));
    // An accepted row leaves another name behind, so each pass starts from Ops again. This happens
    // before the counter is reset, so it cannot count as a save.
    m_pOps->SetName(u"Ops");
    m_liste.nSaves = 0;
    tagPropError result = PROP_OK;
    const auto boxes = BoxesOf([&] { result = Set(*m_pOps, u"UserGroupName", Value(fall.value), fall.checking); });
    EXPECT_EQ(result, fall.result);
    ExpectBox(boxes, fall.box);
    EXPECT_EQ(m_pOps->GetName(), CString(fall.stored));
    // Each accepted row changes the name and so saves exactly once; each refused row saves
    // nothing.
    EXPECT_EQ(m_liste.nSaves, fall.result == PROP_OK ? 1 : 0);
  }
}

// Opens each sheet twice, first cancelled and then confirmed. The scripted sheets fill their
// entries both times, so the first half proves that the answer, and not the content, decides.
TEST_F(UserPropsTest, TheEditSheetsChangeAndSaveOnlyWithOK) {
  ScriptedSheets sheets;
  CStringList groups;
  groups.AddTail(u"Ops");
  m_pOlga->SetGroups(groups);
  m_pOlga->SetRights({1, 2, 0, 0});
  // Calls the entry's callback, which is the way an edit sheet is opened from a property. It
  // answers PROP_OK after a cancel too, so the result does not tell whether something changed.
  auto edit = [](CPropBase& holder, const char16_t* pszName) {
    return holder.FindPropByName(pszName)->CallCallback(&holder, nullptr);
  };
  sheets.bOk = FALSE;
  for (const char16_t* pszName : {u"UserPassword", u"UserLevel", u"UserGroups"})
    EXPECT_EQ(edit(*m_pOlga, pszName), PROP_OK);
  EXPECT_EQ(edit(*m_pOps, u"UserGroupLevel"), PROP_OK);
  EXPECT_EQ(sheets.sheets, (std::vector<std::u16string>{u"password", u"user levels", u"groups", u"group levels"}));
  EXPECT_TRUE(m_pOlga->CheckPassword(u"pw"));
  EXPECT_EQ(m_pOlga->GetRights(), (CUserRightsMasks{1, 2, 0, 0}));
  EXPECT_EQ(m_pOlga->GetGroupsImExpo(), CString(u"Ops;"));
  // Still 0, which also shows that SetGroups and SetRights, called directly above, do not save.
  // Only the edit through a sheet does.
  EXPECT_EQ(m_liste.nSaves, 0);

  sheets.bOk = TRUE;
  EXPECT_EQ(edit(*m_pOlga, u"UserPassword"), PROP_OK);
  EXPECT_TRUE(m_pOlga->CheckPassword(u"secret"));
  EXPECT_EQ(edit(*m_pOlga, u"UserLevel"), PROP_OK);
  // The sheet was opened with the user's present masks. They are compared before the group's sheet
  // below overwrites the record.
  EXPECT_EQ(sheets.presetMasks, (CUserRightsMasks{1, 2, 0, 0}));
  EXPECT_EQ(m_pOlga->GetRights(), (CUserRightsMasks{7, 6, 5, 4}));
  EXPECT_EQ(edit(*m_pOlga, u"UserGroups"), PROP_OK);
  EXPECT_EQ(sheets.presetGroups, 1);
  // Eng replaces Ops and does not join it, so the sheet's list is taken over as a whole.
  EXPECT_EQ(m_pOlga->GetGroupsImExpo(), CString(u"Eng;"));
  EXPECT_EQ(edit(*m_pOps, u"UserGroupLevel"), PROP_OK);
  EXPECT_EQ(m_pOps->GetAllRights(), (CUserRightsMasks{7, 6, 5, 4}));
  // One save for each confirmed sheet: password, user levels, groups and group levels.
  EXPECT_EQ(m_liste.nSaves, 4);
}

// Passes the links from Olga to Adam by way of a memory file, as the property carries them, and
// then gives Adam a value that cannot be read.
TEST_F(UserPropsTest, TheEquipmentGroupsTravelThroughTheirPropertyAndADamagedValueLeavesNone) {
  CGuid guid;
  guid.SetGuid(projekt_test::kGuidB);
  m_pOlga->GetAnlagen().AddTail(new CSystemModelGroupLink(guid));
  CPropEntryBase* pEntry = m_pOlga->FindPropByName(u"SystemModelGroup");
  ASSERT_NE(pEntry, nullptr);
  EXPECT_EQ(pEntry->GetVarType(), PROPTYPE_AKZ);
  // Without the plant's equipment model the property is disabled.
  CPropParam state;
  pEntry->GetParam(m_pOlga, &state);
  EXPECT_FALSE(state.IsEnabled());
  QV_CMemFile file;
  int nArg = 0;
  m_pOlga->GetSystemModelGroupValue(file, nullptr, nArg);
  CUser& adam = *m_liste.FindUser(u"0002", FALSE);
  EXPECT_EQ(adam.SetSystemModelGroupValue(file, 0), PROP_OK);
  // An ASSERT, because the lines below fetch the first element and need it to exist.
  ASSERT_EQ(adam.GetAnlagen().GetCount(), 1);
  POSITION pos = adam.GetAnlagen().GetHeadPosition();
  EXPECT_EQ(adam.GetAnlagen().GetNext(pos)->GetIdentity().GetGuid(), projekt_test::kGuidB);

  QV_CMemFile damaged;
  const BYTE bytes[] = {5, 0, 0xFF};
  damaged.Write(bytes, sizeof bytes);
  // The refusal does not bring back the old state. Adam held one link from the first half, and
  // after the damaged value the list is empty.
  EXPECT_EQ(adam.SetSystemModelGroupValue(damaged, 0), PROP_OUTOFLIMITS);
  EXPECT_EQ(adam.GetAnlagen().GetCount(), 0);
}

// Both forms of the kind's text are the same word, so the flag makes no difference for a user.
TEST_F(UserPropsTest, AUserNamesItsKindAndShowsItsName) {
  CString singular, other;
  m_pOlga->GetTypeText(singular, TRUE);
  m_pOlga->GetTypeText(other, FALSE);
  EXPECT_EQ(singular, CString(u"User"));
  EXPECT_EQ(other, CString(u"User"));
  EXPECT_EQ(m_pOlga->GetPropDisplayName(), CString(u"Olga"));
  EXPECT_EQ(m_pOlga->GetPropProject(), m_projekt.get());
}

TEST_F(UserPropsTest, AGroupAnswersItsInterfaceAndItsPropertiesByName) {
  // By the MFC convention FALSE takes no extra reference, so this pointer is not released. The one
  // from QueryInterface below carries its own reference and is.
  IDispatch* pDispatch = m_pOps->GetIDispatch(FALSE);
  ASSERT_NE(pDispatch, nullptr);
  void* pGroupInterface = nullptr;
  ASSERT_EQ(pDispatch->QueryInterface(IID_IUserGroup, &pGroupInterface), S_OK);
  static_cast<IDispatch*>(pGroupInterface)->Release();
  // The automation base reaches the group's properties, outside the checking state.
  EXPECT_EQ(m_pOps->SetPropertyByName(u"UserGroupName", Value(u"Eng")), PROP_OK);
  EXPECT_EQ(m_pOps->GetName(), CString(u"Eng"));
  SetText(*m_pOps, u"UserGroupLevel1", u"5");
  VARIANT value;
  // The variant must be initialised before it is handed out to be filled. It comes back as a plain
  // number, which owns nothing that would need clearing.
  VariantInit(&value);
  ASSERT_EQ(m_pOps->GetPropertyByName(u"UserGroupLevel1", &value), PROP_OK);
  EXPECT_EQ(value.vt, VT_UI4);
  EXPECT_EQ(value.ulVal, 5u);
}

// Takes the list's sheets through cancel, a list that is not current, and OK. The counter is never
// reset here, so each expected number includes the saves before it.
TEST_F(UserPropsTest, TheAdministrationSheetsOfTheList) {
  ScriptedSheets sheets;
  sheets.bOk = FALSE;
  m_liste.Administer(nullptr);
  // A cancelled sheet gives a null pointer, and the counts below show that no half-made user or
  // group stays in the list.
  EXPECT_EQ(m_liste.CreateUserDialog(TRUE, nullptr), nullptr);
  EXPECT_EQ(m_liste.CreateUserGroupDialog(u"", TRUE, nullptr), nullptr);
  EXPECT_EQ(m_liste.GetUsers().size(), 3u);
  EXPECT_EQ(m_liste.GetGroups().size(), 2u);
  EXPECT_EQ(m_liste.nSaves, 0);
  // A list that cannot be refreshed opens no sheet.
  m_liste.bCurrent = FALSE;
  sheets.bOk = TRUE;
  m_liste.Administer(nullptr);
  // These are the three sheets of the cancelled round. Though bOk is TRUE again, the call just
  // above added none.
  EXPECT_EQ(sheets.sheets, (std::vector<std::u16string>{u"administration", u"new user", u"new group"}));
  m_liste.bCurrent = TRUE;
  m_liste.Administer(nullptr);
  EXPECT_EQ(m_liste.nSaves, 1);

  CUser* pNora = m_liste.CreateUserDialog(TRUE, nullptr);
  ASSERT_NE(pNora, nullptr);
  // The sheet for a new user is preset with level 0 alone, which is bit 0 of the first mask.
  EXPECT_EQ(sheets.presetMasks, (CUserRightsMasks{1, 0, 0, 0}));
  // The returned pointer is the user inside the list, not a copy, so the list remains its owner.
  EXPECT_EQ(m_liste.FindUser(u"0007", FALSE), pNora);
  EXPECT_EQ(pNora->GetName(), CString(u"Nora"));
  EXPECT_TRUE(pNora->CheckPassword(u"pw7"));
  EXPECT_NE(pNora->GetLastPasswordChange(), 0);
  EXPECT_TRUE(pNora->IsAdmin());
  // The sheet sets neither of these two: a new user starts active and unlocked.
  EXPECT_TRUE(pNora->IsActive());
  EXPECT_FALSE(pNora->IsLocked());
  EXPECT_EQ(pNora->GetLockCode(), CString(u"7777"));
  EXPECT_EQ(pNora->GetLoginRTP(), 2);
  EXPECT_EQ(pNora->GetRights(), (CUserRightsMasks{0x11, 0, 0, 1}));
  EXPECT_EQ(pNora->GetGroupsImExpo(), CString(u"Ops;"));
  EXPECT_EQ(m_liste.nSaves, 2);
  // The first argument decides about saving. With FALSE the user is created just the same, but the
  // count stays at 2.
  EXPECT_NE(m_liste.CreateUserDialog(FALSE, nullptr), nullptr);
  EXPECT_EQ(m_liste.nSaves, 2);

  // A given name needs no sheet and gives level 0.
  sheets.sheets.clear();
  CUserGroup* pNamed = m_liste.CreateUserGroupDialog(u"Day", TRUE, nullptr);
  ASSERT_NE(pNamed, nullptr);
  EXPECT_TRUE(sheets.sheets.empty());
  EXPECT_EQ(pNamed->GetAllRights(), (CUserRightsMasks{1, 0, 0, 0}));
  CUserGroup* pNight = m_liste.CreateUserGroupDialog(u"", FALSE, nullptr);
  ASSERT_NE(pNight, nullptr);
  EXPECT_EQ(pNight->GetName(), CString(u"Night"));
  EXPECT_EQ(pNight->GetAllRights(), (CUserRightsMasks{3, 0, 0, 0}));
  EXPECT_EQ(m_liste.FindUserGroup(u"Night"), pNight);
  // Only the group Day was created with TRUE, which makes the third save. Night came from its
  // sheet with FALSE and added none.
  EXPECT_EQ(m_liste.nSaves, 3);
}
