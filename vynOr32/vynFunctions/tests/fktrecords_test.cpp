// The parameter records of the reload, focus, token, alarm-group and time functions: their
// 32-bit version tags, their fields in every stored form, and their copies.
#include <gtest/gtest.h>

#include "FktRecordTesting.h"
#include "platform/variant.h"
#include "vynor/vynFunctions/FktRecords.h"

namespace {

using namespace fkt_test;
using FktRecordsTest = RecordTest;

// The tag of the current project version with the sub-version, in its 32-bit form.
Bytes Tag(WORD wSubVersion) { return Dword(6500) + Bytes{BYTE(wSubVersion), 0x00}; }

// The words follow each other without a count in front, so the number of spares is a fixed part of
// the layout.
Bytes SpareBytes(const CFktRecordSpares& spares) {
  Bytes bytes;
  for (DWORD dw : spares) bytes = bytes + Dword(dw);
  return bytes;
}

CFktRecordSpares Spares() {
  CFktRecordSpares spares{};
  // Each word gets a different value, from 0x01010101 for the first to 0x0A0A0A0A for the tenth,
  // so a missing or exchanged word changes the bytes.
  for (int i = 0; i < FKT_RECORD_SPARE_WORDS; ++i) spares[i] = 0x01010101u * static_cast<DWORD>(i + 1);
  return spares;
}

// Every shorter form of the bytes raises the archive exception.
template <class T>
void ExpectEveryCutRaises(RecordTest& test, const Bytes& bytes) {
  // The cuts run from no bytes at all to one byte less than the whole, so each field is broken off
  // at its start and inside. The full length is left out because it must load.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    T partial;
    ExpectArchiveException([&] { test.LoadFor(Bytes(bytes.begin(), bytes.begin() + cut), partial); });
  }
}

}  // namespace

TEST_F(FktRecordsTest, TheReloadAndTokenRecordsKeepTheirTenFurtherWords) {
  QV_CNachladen reload;
  reload.SetAll(TRUE);
  reload.GetSpares() = Spares();
  // That makes 50 bytes: six for the tag, four for the flag and forty for the spares.
  const Bytes reloadBytes = Tag(1) + Dword(1) + SpareBytes(Spares());
  EXPECT_EQ(StoredFor(reload), reloadBytes);
  QV_CNachladen reloaded;
  LoadFor(reloadBytes, reloaded);
  QV_CNachladen reloadCopy;
  // The copy is taken from the loaded record, so a field lost in reading shows here as well as one
  // lost in Assign.
  reloadCopy.Assign(&reloaded);
  EXPECT_TRUE(reloadCopy.IsAll());
  EXPECT_EQ(reloadCopy.GetSpares(), Spares());
  ExpectEveryCutRaises<QV_CNachladen>(*this, reloadBytes);

  QV_CFktToken token;
  token.SetToken(-2);
  token.GetSpares() = Spares();
  // The token is signed and stored as a 32-bit word, so -2 becomes 0xFFFFFFFE.
  const Bytes tokenBytes = Tag(1) + Dword(0xFFFFFFFE) + SpareBytes(Spares());
  EXPECT_EQ(StoredFor(token), tokenBytes);
  QV_CFktToken loadedToken;
  LoadFor(tokenBytes, loadedToken);
  QV_CFktToken tokenCopy;
  tokenCopy.Assign(&loadedToken);
  EXPECT_EQ(tokenCopy.GetToken(), -2);
  EXPECT_EQ(tokenCopy.GetSpares(), Spares());
  ExpectEveryCutRaises<QV_CFktToken>(*this, tokenBytes);
}

TEST_F(FktRecordsTest, TheFocusRecordStoresItsDirectionIn32BitsAndShowsItIn16) {
  QV_CSetFocus focus;
  focus.SetDirection(-1);
  focus.SetOnElement(TRUE);
  focus.SetElementName(u"Btn");
  // In the record the name stands between the direction and the element flag.
  const Bytes bytes = Tag(1) + Dword(0xFFFFFFFF) + Wide(u"Btn") + Dword(1);
  EXPECT_EQ(StoredFor(focus), bytes);
  QV_CSetFocus loaded;
  LoadFor(bytes, loaded);
  VARIANT direction;
  VariantInit(&direction);
  ASSERT_EQ(PropGetByName(&loaded, u"Direction", &direction), PROP_OK);
  // The property is narrower than the stored word; the sign must survive, so 0xFFFFFFFF is still
  // -1.
  EXPECT_EQ(direction.vt, VT_I2);
  EXPECT_EQ(direction.iVal, -1);
  QV_CSetFocus copy;
  copy.Assign(&loaded);
  EXPECT_TRUE(copy.IsOnElement());
  EXPECT_EQ(copy.GetElementName(), CString(u"Btn"));
  ExpectEveryCutRaises<QV_CSetFocus>(*this, bytes);
}

TEST_F(FktRecordsTest, TheAlarmGroupRecordReadsItsNameFromSubVersion2) {
  QV_CAlarmgruppe group;
  group.SetAdvise(TRUE);
  group.SetGroupNr(7);
  group.SetGroupName(u"G");
  const Bytes current = Tag(2) + Dword(1) + Dword(7) + Wide(u"G");
  EXPECT_EQ(StoredFor(group), current);
  ExpectEveryCutRaises<QV_CAlarmgruppe>(*this, current);
  struct Case {
    Bytes bytes;
    const char16_t* pszName;
  };
  // All three records carry advise 1 and group 7. The second has sub-version 1 and ends there, so
  // its name must come out empty.
  const Case cases[] = {
      {current, u"G"},
      // Tags older than the two-word ones hold the sub-version alone.
      {Dword(1) + Dword(1) + Dword(7), u""},
      {Dword(2) + Dword(1) + Dword(7) + Wide(u"G"), u"G"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    QV_CAlarmgruppe loaded;
    // The name is filled beforehand, so a record without a name has to clear it and not just leave
    // it alone.
    loaded.SetGroupName(u"before");
    LoadFor(c.bytes, loaded);
    EXPECT_TRUE(loaded.IsAdvise());
    EXPECT_EQ(loaded.GetGroupNr(), 7u);
    EXPECT_EQ(loaded.GetGroupName(), CString(c.pszName));
  }
}

TEST_F(FktRecordsTest, TheTimeRecordHoldsItsVariableLinkOrAnOldNumber) {
  CVariableRT& variable = Variable(7, u"Clock", u"C");
  CUhrzeit time(plant.get());
  ASSERT_TRUE(time.GetVariableLink().SetVariable(&variable));
  // The link writes its own bytes, so the test fixes what surrounds it: the tag with sub-version 3
  // and nothing after the link.
  const Bytes link = Stored([&](CArchive& ar) { time.GetVariableLink().Serialize(ar); });
  const Bytes current = Tag(3) + link;
  EXPECT_EQ(StoredFor(time), current);
  ExpectEveryCutRaises<CUhrzeit>(*this, current);
  struct Case {
    const char* pszWhat;
    Bytes bytes;
    DWORD dwId;
  };
  // Three stored forms lead to the same variable: the link itself, or its number 7 behind a
  // two-word or an old one-word tag. The last record ends after its tag and gives the id 0.
  const Case cases[] = {
      {"current", current, 7},
      {"a number from sub-version 2", Dword(6000) + Bytes{0x02, 0x00} + Dword(7), 7},
      {"an old tag with a number", Dword(2) + Dword(7), 7},
      {"an old tag without one", Dword(1), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    // The object is made without a project. Loading has to supply it, because the number 7 can
    // only be turned into the variable through the project.
    CUhrzeit loaded;
    LoadFor(c.bytes, loaded);
    EXPECT_EQ(loaded.GetProjekt(), plant.get());
    EXPECT_EQ(loaded.GetVariableLink().GetId(), c.dwId);
    // The id 0 stands for no variable, so the link must answer null there.
    EXPECT_EQ(loaded.GetVariableLink().GetVariable(), c.dwId != 0 ? &variable : nullptr);
  }
  // This one has no project either; Assign has to bring it along with the link.
  CUhrzeit copy;
  copy.Assign(&time);
  EXPECT_EQ(copy.GetProjekt(), plant.get());
  EXPECT_EQ(copy.GetVariableLink().GetVariable(), &variable);
}
