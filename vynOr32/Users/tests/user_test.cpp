// Users and user groups: the password scramble, the check word, and the records at each
// version gate laid out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Screens/tests/ScreensTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "UsersTesting.h"
#include "vynor/Users/User.h"

namespace {

using variablen_test::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;
using namespace users_test;

// Makes projects of chosen versions, since the version decides which fields a user record has.
// Each version gets a folder of its own, such as P6500, so one test can use several side by side.
class UserTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;

  projekt_test::ProjektRoot::Projekt Projekt(WORD wVersion) {
    return root.Make("P" + std::to_string(wVersion), projekt_test::kGuidTextA, wVersion);
  }
};

}  // namespace

// The third password has 25 characters and comes back with its first 21, a to u. The last
// identification has 20 characters, the longest that a user accepts.
TEST(UserScramble, RoundTripsCutsAt21AndDependsOnTheIdentification) {
  struct Fall {
    std::u16string password, identification, expected;
  };
  const std::vector<Fall> faelle = {
      {u"secret", u"0042", u"secret"},
      {u"", u"0042", u""},
      {u"abcdefghijklmnopqrstuvwxy", u"0042", u"abcdefghijklmnopqrstu"},
      {u"pw", u"", u"pw"},
      {u"pw", u"abcdefghijklmnopqrst", u"pw"},
  };
  for (const Fall& fall : faelle) {
    const CUserPassword units = ScrambleUserPassword(fall.password.c_str(), fall.identification.c_str());
    EXPECT_EQ(UnscrambleUserPassword(units, fall.identification.c_str()), CString(fall.expected.c_str()))
        << vyn::Utf16ToUtf8(fall.password);
  }
  // The identification is part of the scramble, so the same password gives different units for two
  // users.
  EXPECT_NE(ScrambleUserPassword(u"pw", u"0042"), ScrambleUserPassword(u"pw", u"0043"));
  // Without identification only the chaining step scrambles: the first unit stays as typed.
  const CUserPassword plain = ScrambleUserPassword(u"pw", u"");
  EXPECT_EQ(plain[0], u'p');
  EXPECT_NE(plain[1], u'w');
}

TEST(UserScramble, ThePasswordSurvivesAnIdentificationChange) {
  CUser user(nullptr);
  user.SetIdentification(u"0042");
  user.SetPassword(u"secret", FALSE);
  const auto before = user.GetPasswordBytes();
  // The stored bytes depend on the identification. Changing it therefore has to scramble the
  // password anew, or it could no longer be read back: the bytes change while the password stays.
  user.SetIdentification(u"0777");
  EXPECT_EQ(user.GetPassword(), CString(u"secret"));
  EXPECT_NE(user.GetPasswordBytes(), before);
  user.SetIdentification(u"012345678901234567890");  // 21 characters: ignored
  EXPECT_EQ(user.GetIdentification(), CString(u"0777"));
  EXPECT_TRUE(user.CheckPassword(u"secret"));
  EXPECT_FALSE(user.CheckPassword(u"Secret"));
}

TEST(UserCheckWord, IsTheCcittFalseCrcOfTheRecordImageWithItsBytesExchanged) {
  const std::string text = "123456789";
  // The well-known check value of this CRC for the digits 1 to 9. The next line shows the start
  // value 0xFFFF, which remains when there is no input; the null pointer is not read.
  EXPECT_EQ(UserCrc16(reinterpret_cast<const BYTE*>(text.data()), text.size()), 0x29B1);
  EXPECT_EQ(UserCrc16(nullptr, 0), 0xFFFF);
  const BYTE a = 'A';
  EXPECT_EQ(UserCrc16(&a, 1), 0xB915);

  CUserData data;
  data.m_strName = u"A";
  data.m_strIdentification = u"B";
  data.m_rights = {1, 0, 0, 0};
  // Name, 44 password bytes, identification, reserved A, legacy words, reserved B, rights.
  Lay image;
  // The texts go into the image as bare UTF-16 units, with neither length nor terminator, so A
  // takes just two bytes.
  image.w(u'A');
  for (int i = 0; i < USER_PASSWORD_BYTES; ++i) image.b(0);
  image.w(u'B').dw(0).w(1).w(0).dw(0).dw(1).dw(0).dw(0).dw(0);
  EXPECT_EQ(data.CheckImage(), image.get());
  const WORD crc = UserCrc16(image.get().data(), image.get().size());
  // The stored word has its two bytes exchanged: a CRC of 0x29B1 would be kept as 0xB129.
  EXPECT_EQ(data.ComputeCheckWord(), static_cast<WORD>((crc >> 8) | (crc << 8)));

  CUser user(nullptr);
  user.SetName(u"A");
  // The setter brings the check word up to date by itself, so no separate call is needed after a
  // change.
  EXPECT_EQ(user.GetCheckWord(), user.GetData().ComputeCheckWord());
}

// The same user is written at three project versions and compared with records laid out by hand.
// The lock code comes with 6210, the runtime profile and the groups with 6500; below these,
// reading leaves them empty or 0.
TEST_F(UserTest, AUserRecordHoldsTheFieldsItsVersionAllows) {
  struct Fall {
    WORD wProjekt;
    WORD wSub;
  };
  for (const Fall& fall : std::vector<Fall>{{6200, 10}, {6210, 10}, {6500, 10}}) {
    SCOPED_TRACE(fall.wProjekt);
    auto p = Projekt(fall.wProjekt);
    CUser user(p.get());
    Fill(user);
    const Bytes bytes = UserRecord(fall.wProjekt, fall.wSub);
    EXPECT_EQ(StoredFor(p.get(), user), bytes);

    // Built without a project, so the project found after loading must have come from the load.
    CUser gelesen;
    LoadFor(p.get(), gelesen, bytes);
    EXPECT_EQ(gelesen.GetProjekt(), p.get());
    EXPECT_EQ(gelesen.GetName(), CString(u"Ann"));
    EXPECT_EQ(gelesen.GetIdentification(), CString(u"0042"));
    EXPECT_EQ(gelesen.GetPasswordBytes(), PasswordPattern());
    // The pattern's check word does not belong to the data. It comes back as stored, so reading
    // neither recomputes nor corrects it.
    EXPECT_EQ(gelesen.GetCheckWord(), 0xBEEF);
    EXPECT_TRUE(gelesen.IsAdmin());
    EXPECT_EQ(gelesen.GetLastPasswordChange(), 0x0102030405060708LL);
    EXPECT_FALSE(gelesen.IsActive());
    EXPECT_TRUE(gelesen.IsLocked());
    EXPECT_TRUE(gelesen.IsPasswordExpired());
    EXPECT_TRUE(gelesen.IsDeleted());
    EXPECT_EQ(gelesen.GetRights(), (CUserRightsMasks{0x201, 2, 3, 4}));
    EXPECT_EQ(gelesen.GetPasswordTries(), 2);
    EXPECT_EQ(gelesen.GetLockCode(), CString(fall.wProjekt >= 6210 ? u"1234" : u""));
    EXPECT_EQ(gelesen.GetLoginRTP(), fall.wProjekt >= 6500 ? 2 : 0);
    EXPECT_EQ(gelesen.IsInGroup(u"Ops"), fall.wProjekt >= 6500);
    StoredFor(p.get(), gelesen);
    // Each shortened record must raise instead of giving a half-filled user. Every attempt starts
    // with a fresh user and needs the context object alive while it reads.
    screens_test::ExpectEveryCutRaises(bytes, [&](CArchive& ar) {
      QV_CSerialize context(&ar, p.get(), p->GetGuid(), p->GetVersion());
      CUser().Serialize(ar);
    });
  }
}

// Within 6500 the second number in the record decides. The runtime profile is read from 8 on, and
// the groups are still absent at 9; they appear with the 10 of the test above.
TEST_F(UserTest, RecordsTaggedAtTheLaterGatesOf6500ReadTheirFieldsOnly) {
  auto p = Projekt(6500);
  for (WORD wSub : {7, 8, 9}) {
    SCOPED_TRACE(wSub);
    CUser gelesen;
    LoadFor(p.get(), gelesen, UserRecord(6500, wSub));
    EXPECT_EQ(gelesen.GetLoginRTP(), wSub >= 8 ? 2 : 0);
    EXPECT_EQ(gelesen.GetLockCode(), CString(u"1234"));
    EXPECT_EQ(gelesen.GetRights(), (CUserRightsMasks{0x201, 2, 3, 4}));
    EXPECT_FALSE(gelesen.IsInGroup(u"Ops"));
  }
  // Before the four masks the rights come from the legacy words alone.
  CUser alt;
  LoadFor(Projekt(6200).get(), alt, UserRecord(6200, 4));
  // The legacy words 4 and 1 are the low and high half of one mask, 0x10004. Level 0 is added to
  // it, which gives 0x10005.
  EXPECT_EQ(alt.GetRights(), (CUserRightsMasks{0x10005, 0, 0, 0}));
}

TEST_F(UserTest, TheOldestLayoutTakesRightsFromTheLegacyWordsAndTheSecondIdentification) {
  auto p = Projekt(6500);
  struct Fall {
    std::u16string second;
    WORD wSub;
    std::u16string expected;
  };
  // The second identification wins if it can be used. An empty one, or one of 21 characters,
  // leaves the first, 0042, in place.
  for (const Fall& fall : std::vector<Fall>{{u"0099", 2, u"0099"}, {u"", 1, u"0042"},
                                            {u"012345678901234567890", 2, u"0042"}}) {
    Lay lay;
    // Laid out field by field in the old order. The text dropped is read only to get past it.
    lay.w(fall.wSub).dw(0x11).w(4).w(1).dw(0x22).w(0xBEEF).s(u"Ann").s(u"0042").s(u"dropped").s(fall.second);
    for (BYTE b : PasswordPattern()) lay.b(b);
    // This field exists from 2 on. A record tagged 1 ends before it, and the value is then 0.
    if (fall.wSub >= 2) lay.dw(7);
    CUser gelesen(p.get());
    // Set beforehand to show that loading resets it: the old record has no such flag, and a value
    // left from before must not survive.
    gelesen.SetAdmin(TRUE);
    LoadFor(p.get(), gelesen, lay);
    EXPECT_EQ(gelesen.GetRights(), (CUserRightsMasks{0x10005, 0, 0, 0}));
    EXPECT_FALSE(gelesen.IsAdmin());
    EXPECT_EQ(gelesen.GetIdentification(), CString(fall.expected.c_str()));
    EXPECT_EQ(gelesen.GetReservedC(), fall.wSub >= 2 ? 7 : 0);
    EXPECT_EQ(gelesen.GetPasswordBytes(), PasswordPattern());
  }
}

TEST_F(UserTest, AnIdentificationOf21CharactersIsDroppedWhenRead) {
  auto p = Projekt(6500);
  CUser user(p.get());
  Fill(user);
  // Written straight into the data, because SetIdentification ignores a text of 21 characters and
  // the record would not contain it.
  user.GetData().m_strIdentification = u"012345678901234567890";
  const Bytes bytes = StoredFor(p.get(), user);
  CUser gelesen;
  LoadFor(p.get(), gelesen, bytes);
  EXPECT_EQ(gelesen.GetIdentification(), CString(u""));
}

TEST_F(UserTest, AGroupRecordHoldsNameMasksAndDeleted) {
  auto p = Projekt(6500);
  CUserGroup group(p.get());
  group.SetName(u"Operators");
  // Gives 0x10, 0x20, 0x40 and 0x80, so masks stored in the wrong order would show in the bytes.
  for (int i = 0; i < 4; ++i) group.SetRights(i, 0x10u << i);
  group.SetDeleted(TRUE);
  const Bytes bytes = Lay().w(6500).w(0).s(u"Operators").dw(0x10).dw(0x20).dw(0x40).dw(0x80).b(1);
  EXPECT_EQ(StoredFor(p.get(), group), bytes);
  CUserGroup gelesen;
  LoadFor(p.get(), gelesen, bytes);
  EXPECT_EQ(gelesen.GetProjekt(), p.get());
  EXPECT_EQ(gelesen.GetName(), CString(u"Operators"));
  EXPECT_TRUE(gelesen.IsDeleted());
  // Indexes outside 0 to 3, the fifth included, answer every bit.
  const std::vector<std::pair<int, DWORD>> masks = {{0, 0x10}, {3, 0x80}, {4, ~0u}, {-1, ~0u}, {5, ~0u}};
  for (const auto& [i, mask] : masks) EXPECT_EQ(gelesen.GetRights(i), mask) << i;
  screens_test::ExpectEveryCutRaises(bytes, [&](CArchive& ar) {
    QV_CSerialize context(&ar, p.get(), p->GetGuid(), p->GetVersion());
    CUserGroup().Serialize(ar);
  });
}

// Each mask holds 32 levels, so level 32 is bit 0 of the second mask. The levels 127, the last
// one, and 128 and -1, both outside, are refused alike.
TEST(UserRights, LevelsMasksLocksAndTheRightsText) {
  CUser user(nullptr);
  CUserData data;
  data.m_rights = {1, 1, 0, 0};
  CUser listed(nullptr, data, FALSE);
  // HasRight works on the effective rights, so they are built before the first question.
  listed.BuildEffectiveRights();
  struct Fall {
    int nLevel;
    bool bExpected;
  };
  for (const Fall& fall : std::vector<Fall>{{0, true}, {32, true}, {1, false}, {127, false}, {128, false}, {-1, false}})
    EXPECT_EQ(listed.HasRight(fall.nLevel, FALSE, {}), fall.bExpected) << fall.nLevel;
  EXPECT_TRUE(listed.HasRight(0, TRUE, {}));
  // With TRUE the given masks are asked for, and all their bits must be held. In the next line the
  // 3 also asks for level 33, which is missing. Empty masks ask for nothing more and pass.
  EXPECT_TRUE(listed.HasRight(0, TRUE, {1, 1, 0, 0}));
  EXPECT_FALSE(listed.HasRight(0, TRUE, {1, 3, 0, 0}));
  // A lock goes before all rights, so even level 0 and the empty masks are refused now.
  listed.SetLocked(TRUE);
  EXPECT_FALSE(listed.HasRight(0, FALSE, {}));
  EXPECT_FALSE(listed.HasRight(0, TRUE, {}));

  CUserData levels;
  levels.m_strName = u"N";
  levels.m_strIdentification = u"7";
  levels.m_rights = {0x200, 0, 0, 0};
  CUser nine(nullptr, levels, FALSE);
  nine.BuildEffectiveRights();
  // The text shows the lowest level first. 0x200 is bit 9, the second digit of the second block,
  // and the leading 1 is level 0, which the effective rights add. With the 14 blocks below there
  // are 16 of 8 digits, for 128 levels.
  std::u16string expected = u"7\tN\t10000000 01000000 ";
  for (int i = 0; i < 14; ++i) expected += u"00000000 ";
  EXPECT_EQ(nine.GetRightsText(), CString(expected.c_str()));
}

// Only flags and masks count as a difference: another name alone leaves the two users equal.
TEST(UserRights, IsDifferentComparesFlagsAndOwnMasks) {
  CUser a(nullptr), b(nullptr);
  EXPECT_FALSE(a.IsDifferent(b));
  b.SetName(u"other");
  EXPECT_FALSE(a.IsDifferent(b));
  b.SetRights({1, 0, 0, 8});
  EXPECT_TRUE(a.IsDifferent(b));
  CUser c(nullptr);
  c.SetAdmin(TRUE);
  EXPECT_TRUE(a.IsDifferent(c));
}

TEST(UserImExpo, GroupNamesEndInSemicolonsAndThePasswordTextIsTheStoredBytes) {
  CUser user(nullptr);
  user.SetGroupsImExpo(u";A;;B");
  std::vector<CString> names;
  for (POSITION pos = user.GetGroups().GetHeadPosition(); pos != nullptr;) names.push_back(user.GetGroups().GetNext(pos));
  // Each semicolon ends a name, so the leading one and the double one give empty names, which are
  // kept. The B at the end counts without its semicolon and gets one when written.
  EXPECT_EQ(names, (std::vector<CString>{u"", u"A", u"", u"B"}));
  EXPECT_EQ(user.GetGroupsImExpo(), CString(u";A;;B;"));
  user.SetGroupsImExpo(u"A;B;");
  EXPECT_EQ(user.GetGroupsImExpo(), CString(u"A;B;"));

  user.SetPasswordBytes(PasswordPattern());
  const WORD wCheck = user.GetCheckWord();
  std::string hex;
  for (BYTE b : PasswordPattern()) {
    // Two digits and the terminator that snprintf writes.
    char digits[3];
    snprintf(digits, sizeof digits, "%02x", b);
    hex += digits;
  }
  const CString text(vyn::Utf8ToUtf16(hex).c_str());
  EXPECT_EQ(user.GetPasswordImExpo(), text);
  CUser other(nullptr);
  EXPECT_TRUE(other.SetPasswordImExpo(text));
  EXPECT_EQ(other.GetPasswordBytes(), PasswordPattern());
  // The import takes over the bytes but computes no check word, so it still has its initial 0.
  EXPECT_EQ(other.GetCheckWord(), 0);
  EXPECT_EQ(user.GetCheckWord(), wCheck);
  // Anything but 88 hexadecimal digits changes nothing.
  for (const CString& bad : {CString(text.Left(87)), CString(text + u"0"), CString(u"zz" + text.Mid(2))}) {
    CUser kept(nullptr);
    EXPECT_FALSE(kept.SetPasswordImExpo(bad));
    EXPECT_EQ(kept.GetPasswordBytes(), (std::array<BYTE, USER_PASSWORD_BYTES>{}));
  }
}
