// The records of a recipe value, a recipe variable and a recipe, laid out by hand at each
// version gate, stored and read back; the change tracking of values and recipe numbers.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "ArchiveBytes.h"
#include "vynor/RGM/ObKanal.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObWert.h"

namespace {

using archive_bytes::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

class RecordTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  // The version goes into the project name, so 6500 gives P6500, and the versions a test loops
  // over get separate names under the one root.
  projekt_test::ProjektRoot::Projekt Projekt(WORD wVersion) {
    return root.Make("P" + std::to_string(wVersion), projekt_test::kGuidTextA, wVersion);
  }
};

// A link to a variable of the own project: its tag, no GUID, the id.
Lay& Link(Lay& lay, WORD wVersion, DWORD dwId) { return lay.w(wVersion).w(3).b(0).dw(dwId); }

// The first three pairs commit a value and then track a change, so both copies differ: type 2 over
// 5, 99.0 over 12.5, "neu" over "alt". A record that swapped the copies would not match.
void Fill(CObWert& wert) {
  wert.SetType(5, FALSE);
  wert.SetType(2, TRUE);
  wert.SetValue(12.5, FALSE);
  wert.SetValue(99.0, TRUE);
  wert.SetStringValue(u"alt", FALSE);
  wert.SetStringValue(u"neu", TRUE);
  wert.SetOffset(CObWert::kTarget, 3);
  wert.SetOffset(CObWert::kSource, 1);
}

// The tag and the committed copies have separate flags because a record tagged 6221.0 has the one
// without the other. The constants repeat what Fill and the constructor arguments in the tests
// set, so a change there must be made here too.
Bytes WertRecord(WORD wVersion, WORD wSub, bool bTag, bool bCommitted) {
  Lay lay;
  if (bTag) lay.w(wVersion).w(wSub);
  lay.dw(0).dw(0).dw(2);
  // The committed copies stand together between the current type and the two offsets, while the
  // current value and string come after the offsets.
  if (bCommitted) lay.dw(5).d(12.5).s(u"alt");
  lay.dw(3).dw(1).d(99.0).s(u"neu");
  Link(lay, wVersion, 17);
  Link(lay, wVersion, 18);
  return lay;
}

TEST_F(RecordTest, AValueRecordCarriesItsTagFrom6221AndTheCommittedCopiesFrom6221Point1) {
  struct Case {
    WORD wVersion;
    bool bTag;
  };
  // 6220 and 6221 lie on either side of the gate. The one bTag flag drives both the tag and the
  // copies, since a project at 6221 already stores sub-version 1.
  for (const Case& c : {Case{6500, true}, Case{6221, true}, Case{6220, false}}) {
    auto p = Projekt(c.wVersion);
    CObWert wert(p.get(), nullptr, 17, 3, 0);
    wert.SetLink(CObWert::kSource, CProjektVariable(p.get(), 18, nullptr));
    Fill(wert);
    const Bytes expected = WertRecord(c.wVersion, 1, c.bTag, c.bTag);
    EXPECT_EQ(StoredFor(p.get(), wert), expected) << c.wVersion;

    CObWert gelesen;
    LoadFor(p.get(), gelesen, expected);
    EXPECT_EQ(gelesen.GetProjekt(), p.get());
    EXPECT_EQ(gelesen.GetType(), 2);
    // Without the copies in the record the defaults remain: -1 for no previous type, 0.0 and an
    // empty string.
    EXPECT_EQ(gelesen.GetPreviousType(), c.bTag ? 5 : -1) << c.wVersion;
    EXPECT_EQ(gelesen.GetCommittedValue(), c.bTag ? 12.5 : 0.0) << c.wVersion;
    EXPECT_EQ(gelesen.GetCommittedString(), CString(c.bTag ? u"alt" : u"")) << c.wVersion;
    EXPECT_EQ(gelesen.GetOffset(CObWert::kTarget), 3);
    EXPECT_EQ(gelesen.GetOffset(CObWert::kSource), 1);
    EXPECT_EQ(gelesen.GetValue(), 99.0);
    EXPECT_EQ(gelesen.GetStringValue(), CString(u"neu"));
    EXPECT_EQ(gelesen.GetLink(CObWert::kTarget).GetId(), 17u);
    EXPECT_EQ(gelesen.GetLink(CObWert::kSource).GetId(), 18u);
  }
  // A record tagged 6221.0 has no committed copies.
  auto p = Projekt(6500);
  CObWert alt;
  // The project is at 6500 but the record says 6221.0, so the reader must go by the record's tag.
  // Going by the project, it would take the offsets for a committed type and value.
  LoadFor(p.get(), alt, WertRecord(6221, 0, true, false));
  EXPECT_EQ(alt.GetPreviousType(), -1);
  EXPECT_EQ(alt.GetValue(), 99.0);
}

TEST_F(RecordTest, ChangeTrackingKeepsTheFirstPreviousActionAndTheCommittedCopies) {
  CObWert wert;
  wert.SetType(2, FALSE);
  EXPECT_TRUE(wert.SetType(5, TRUE));
  EXPECT_TRUE(wert.SetType(7, TRUE));
  EXPECT_EQ(wert.GetPreviousType(), 2);
  // Setting the same type with FALSE reports no change, yet still clears the previous type.
  // Returning early on an equal value would leave the 2 standing.
  EXPECT_FALSE(wert.SetType(7, FALSE));
  EXPECT_EQ(wert.GetPreviousType(), -1);

  EXPECT_TRUE(wert.SetValue(1.0, TRUE));
  EXPECT_TRUE(wert.SetValue(2.0, TRUE));
  EXPECT_EQ(wert.GetCommittedValue(), 0.0);
  // The value is already 2.0, so the result is FALSE, but the call still moves the committed copy
  // from 0.0 to 2.0.
  EXPECT_FALSE(wert.SetValue(2.0, FALSE));
  EXPECT_EQ(wert.GetCommittedValue(), 2.0);
  EXPECT_TRUE(wert.SetStringValue(u"a", TRUE));
  EXPECT_EQ(wert.GetCommittedString(), CString());
  EXPECT_FALSE(wert.SetStringValue(u"a", FALSE));
  EXPECT_EQ(wert.GetCommittedString(), CString(u"a"));
}

TEST_F(RecordTest, RecipeNumbersRecordThePreviousOneOnce) {
  struct Step {
    LONG nNumber;
    BOOL bRecord;
    BOOL bResult;
    LONG nPrevious;
  };
  CObRezept rezept;
  rezept.SetRecipeNumber(3, FALSE);
  // The steps run on one recipe, so their order matters: 3 to 5 records 3, 5 to 6 keeps that 3, 6
  // again with FALSE changes nothing but drops the record to -1, and 8 with FALSE changes the
  // number without recording the 6.
  const Step steps[] = {{5, TRUE, TRUE, 3}, {6, TRUE, TRUE, 3}, {6, FALSE, FALSE, -1}, {8, FALSE, TRUE, -1}};
  for (const Step& s : steps) {
    EXPECT_EQ(rezept.SetRecipeNumber(s.nNumber, s.bRecord), s.bResult) << s.nNumber;
    EXPECT_EQ(rezept.GetRecipeNumber(), s.nNumber);
    EXPECT_EQ(rezept.GetPreviousNumber(), s.nPrevious) << s.nNumber;
  }
}

// Newer fields are appended behind the first link, so the flags switch whole blocks on at the end
// and leave the order of the older fields alone.
Bytes KanalRecord(WORD wVersion, bool bTag, bool bOrder, bool bDisplay) {
  Lay lay;
  if (bTag) lay.w(wVersion).w(0);
  lay.dw(0).dw(2).d(-5.0).d(250.0);
  Link(lay, wVersion, 40);
  if (bOrder) lay.dw(4);
  if (bDisplay) {
    lay.dw(9);
    Link(lay, wVersion, 41);
    lay.s(u"F1").raw(&projekt_test::kGuidB, 16);
  }
  return lay;
}

TEST_F(RecordTest, AVariableRecordGainsTheOrderAt6220AndTheDisplayFieldsAt6221) {
  struct Case {
    WORD wVersion;
    bool bTag, bOrder, bDisplay;
  };
  // The variable record is tagged one version earlier than the value record: 6220 has a tag here
  // and none there.
  for (const Case& c : {Case{6500, true, true, true}, Case{6221, true, true, true}, Case{6220, true, true, false},
                        Case{6219, false, false, false}}) {
    auto p = Projekt(c.wVersion);
    CObKanal kanal(p.get(), CProjektVariable(p.get(), 40, nullptr), 2);
    kanal.SetMinRaw(-5.0);
    kanal.SetMaxRaw(250.0);
    // The newer fields are set at every version in the table, so storing for an older project has
    // to leave them out of the record.
    kanal.SetOrderIndex(4);
    kanal.SetInterlockingId(9);
    kanal.SetVisibilityLink(CProjektVariable(p.get(), 41, nullptr));
    kanal.SetFilter(u"F1");
    kanal.GetKeyboard().SetGuid(projekt_test::kGuidB);
    const Bytes expected = KanalRecord(c.wVersion, c.bTag, c.bOrder, c.bDisplay);
    EXPECT_EQ(StoredFor(p.get(), kanal), expected) << c.wVersion;

    CObKanal gelesen;
    LoadFor(p.get(), gelesen, expected);
    EXPECT_EQ(gelesen.GetProjekt(), p.get());
    EXPECT_EQ(gelesen.GetOffset(), 2);
    EXPECT_EQ(gelesen.GetMaxRaw(), 250.0);
    EXPECT_EQ(gelesen.GetLink().GetId(), 40u);
    // The 4 set above is not stored at 6219, so the loaded variable shows the default 0.
    EXPECT_EQ(gelesen.GetOrderIndex(), c.bOrder ? 4 : 0) << c.wVersion;
    EXPECT_EQ(gelesen.GetInterlockingId(), c.bDisplay ? 9u : 0u) << c.wVersion;
    EXPECT_EQ(gelesen.GetFilter(), CString(c.bDisplay ? u"F1" : u"")) << c.wVersion;
    EXPECT_EQ(gelesen.GetKeyboard().IsNil(), !c.bDisplay) << c.wVersion;
  }
}

// The recipe record with two values of the one class: its name once, then its index.
Bytes RezeptRecord(WORD wVersion, WORD wSub, bool bPrevious) {
  Lay lay;
  lay.w(wVersion).w(wSub).dw(1).dw(0).dw(0x77).s(u"Low").dw(12);
  if (bPrevious) lay.dw(11);
  lay.s(u"c1").s(u"c2").s(u"anna").dw(0).d(46000.5).s(u"bert").dw(2).d(0.0);
  lay.w(2).newClass("CObWert", 2);
  // Both values use these bytes. Their tag stays at sub-version 1 even inside a recipe tagged with
  // 0, as nested records are versioned on their own.
  const Bytes wert = WertRecord(wVersion, 1, true, true);
  // 0x8001 is the MFC class tag: the bit 0x8000 plus index 1, the class entered by the first
  // value. The second value therefore has no class name.
  lay.bytes(wert).w(0x8001).bytes(wert);
  lay.dw(1).dw(3000).w(7);
  return lay;
}

TEST_F(RecordTest, ARecipeRecordHoldsItsHeaderTheValuesOfOneClassAndTheWriteOptions) {
  auto p = Projekt(6500);
  CObRezept rezept(p.get(), u"Low");
  rezept.SetLoaded(TRUE);
  rezept.SetReserved(0x77);
  rezept.SetRecipeNumber(11, FALSE);
  // The 11 was set without recording, so this tracked change makes it the previous number.
  rezept.SetRecipeNumber(12, TRUE);
  rezept.m_strComment1 = u"c1";
  rezept.m_strComment2 = u"c2";
  rezept.m_strUserChange = u"anna";
  rezept.m_timeChange = COleDateTime(46000.5);
  rezept.m_strUserSent = u"bert";
  // Only the status changes; the date stays 0.0, which gives the 2 and the 0.0 behind "bert" in
  // the expected record.
  rezept.m_timeSent.SetStatus(COleDateTime::null);
  rezept.SetWriteSync(TRUE);
  rezept.SetWriteTimeout(3000);
  rezept.SetPWLevel(7);
  for (int i = 0; i < 2; ++i) {
    auto* pWert = new CObWert(p.get(), nullptr, 17, 3, 0);
    pWert->SetLink(CObWert::kSource, CProjektVariable(p.get(), 18, nullptr));
    Fill(*pWert);
    rezept.AppendValue(pWert);
  }
  const Bytes expected = RezeptRecord(6500, 1, true);
  EXPECT_EQ(StoredFor(p.get(), rezept), expected);

  CObRezept gelesen;
  LoadFor(p.get(), gelesen, expected);
  EXPECT_EQ(gelesen.GetName(), CString(u"Low"));
  EXPECT_EQ(gelesen.GetRecipeNumber(), 12);
  EXPECT_EQ(gelesen.GetPreviousNumber(), 11);
  EXPECT_EQ(gelesen.m_strUserSent, CString(u"bert"));
  EXPECT_EQ(gelesen.m_timeChange.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(static_cast<DATE>(gelesen.m_timeChange), 46000.5);
  EXPECT_EQ(gelesen.m_timeSent.GetStatus(), COleDateTime::null);
  EXPECT_TRUE(gelesen.GetWriteSync());
  EXPECT_EQ(gelesen.GetWriteTimeout(), 3000u);
  EXPECT_EQ(gelesen.GetPWLevel(), 7);
  // This has to stop the test on a wrong count, because GetHead below must not be called on an
  // empty list.
  ASSERT_EQ(gelesen.GetValueCount(), 2);
  const auto* pErster = static_cast<const CObWert*>(gelesen.GetValues().GetHead());
  // The expected bytes hold no reference from a value to its recipe, so loading has to set it.
  EXPECT_EQ(pErster->GetRezept(), &gelesen);
  // Storing the loaded recipe again covers what is not compared above, such as the comments, the
  // reserved 0x77 and the second value.
  EXPECT_EQ(StoredFor(p.get(), gelesen), expected);

  // Tagged 6221.0: no previous number.
  CObRezept alt;
  LoadFor(p.get(), alt, RezeptRecord(6221, 0, false));
  EXPECT_EQ(alt.GetRecipeNumber(), 12);
  EXPECT_EQ(alt.GetPreviousNumber(), -1);
}

TEST_F(RecordTest, EveryCutOfARecipeRecordRaisesTheArchiveExceptionAndLeaksNothing) {
  auto p = Projekt(6500);
  const Bytes whole = RezeptRecord(6500, 1, true);
  // The cuts run from the empty input to one byte short of the whole record, each into a fresh
  // recipe so that nothing carries over from the cut before.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    CObRezept rezept;
    ExpectArchiveException([&] { LoadFor(p.get(), rezept, Bytes(whole.begin(), whole.begin() + n)); });
  }
  // A date status outside valid, invalid and null, and a value of another class.
  Bytes badDate = whole;
  // 16 bytes precede the name, "Low" takes 4 + 6, the two numbers 8, and "c1", "c2" and "anna" 8 +
  // 8 + 12, which makes 62. This is the low byte, so the status reads as 7.
  badDate[62] = 7;  // the status of TimeChange
  CObRezept rezept;
  ExpectArchiveException([&] { LoadFor(p.get(), rezept, badDate); });
  Lay otherClass;
  otherClass.w(6500).w(1).dw(1).dw(0).dw(0).s(u"x").dw(1).dw(0).s(u"").s(u"").s(u"").dw(0).d(0).s(u"").dw(0).d(0);
  // The variable record is complete and the count matches, which leaves the class as the reason
  // for the exception.
  otherClass.w(1).newClass("CObKanal", 2).bytes(KanalRecord(6500, true, true, true)).dw(0).dw(0).w(0);
  ExpectArchiveException([&] { LoadFor(p.get(), rezept, otherClass); });
}

}  // namespace
