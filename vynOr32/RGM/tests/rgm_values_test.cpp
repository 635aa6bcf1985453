// The recipe-group variables and values as the table, the change log and the recipe screen use
// them: limits and numbers in the measuring range and the secondary unit, the variable texts,
// the value as display text, and the links' projects and ids.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "RgmTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Projekt/Guid.h"
#include "vynor/RGM/XTableRezept.h"
#include "vynor/Variablen/Units.h"

namespace {

using namespace rgm_test;
using KanalPtr = std::unique_ptr<CObKanal, rgm::CRelease>;

class ValuesTest : public RgmTest {
 protected:
  // A unit of factor 2 and offset 0 becomes the variable's secondary unit.
  void GiveSecondaryUnit(CVariableRT& variable) {
    // With these numbers a measured 50 is shown as 100 in the secondary unit.
    m_unit.SetFactor(2.0);
    m_unit.SetOffset(0.0);
    variable.SetSecondaryUnit(&m_unit);
  }
  // A second loaded project with a GUID of its own.
  CProjektRT& OtherProjekt() {
    // The project name matters: it is the prefix in texts such as "Other#Flow".
    CProjektRT& other = Projekt("Other");
    other.SetGuidText(kOtherGuid);
    return other;
  }
  // The tests compare this text exactly with what the links return, so its lower case and lack of
  // braces count.
  static constexpr const char16_t* kOtherGuid = u"7f0c2b8e-1d1a-4c55-9a0e-52b3c2f1a001";
  // Variables are given this unit's address, so it is a fixture member and not a local of
  // GiveSecondaryUnit.
  CSecondaryUnit m_unit;
};

TEST_F(ValuesTest, AVariablesLimitsAreKeptRawAndReadInTheMeasuringRangeOrTheSecondaryUnit) {
  CProjektRT& p = Projekt();
  CVariableRT& count = Variable(p, 1, u"Count", 0.0, 100.0, QV_TYPE_DINT, 0);
  CVariableRT& level = Variable(p, 2, u"Level", 0.0, 1000.0);
  level.SetSignalMin(0.0);
  level.SetSignalMax(100.0);  // raw = measured / 10
  GiveSecondaryUnit(level);
  KanalPtr whole(Kanal(p, count));
  // An integer variable keeps whole raw limits.
  whole->SetMin(10.5, FALSE);
  // A number equal to its own rounding is whole; the test leaves open whether 10.5 goes up or
  // down.
  EXPECT_EQ(whole->GetMinRaw(), std::round(whole->GetMinRaw()));
  EXPECT_NE(whole->GetMin(FALSE), 10.5);
  EXPECT_DOUBLE_EQ(whole->GetMin(FALSE), whole->GetMinRaw());

  KanalPtr scaled(Kanal(p, level));
  struct Case {
    double dValue;
    BOOL bUnit;
    double dRaw, dMeasured, dShown;
  };
  // The flag tells in which scale the value is given. 100 in the unit is 100 / 2 = 50 measured and
  // 50 / 10 = 5 raw; 100 measured is 10 raw and reads as 200 in the unit.
  const Case cases[] = {
      {100.0, TRUE, 5.0, 50.0, 100.0},
      {100.0, FALSE, 10.0, 100.0, 200.0},
  };
  for (const Case& c : cases) {
    scaled->SetMax(c.dValue, c.bUnit);
    EXPECT_DOUBLE_EQ(scaled->GetMaxRaw(), c.dRaw) << c.bUnit;
    EXPECT_DOUBLE_EQ(scaled->GetMax(FALSE), c.dMeasured) << c.bUnit;
    EXPECT_DOUBLE_EQ(scaled->GetMax(TRUE), c.dShown) << c.bUnit;
  }

  // Without its variable a channel reads 0 and keeps what it has.
  KanalPtr gone(new CObKanal(&p, CProjektVariable(&p, 99, nullptr), -1));
  // A raw limit needs no conversion, so it is kept even though variable 99 does not exist. SetMax
  // would have to convert through the variable, and therefore leaves the 7 unchanged.
  gone->SetMaxRaw(7.0);
  gone->SetMax(50.0, FALSE);
  EXPECT_DOUBLE_EQ(gone->GetMaxRaw(), 7.0);
  EXPECT_DOUBLE_EQ(gone->GetMax(FALSE), 0.0);
}

TEST_F(ValuesTest, AVariableMadeForAProcessVariableKeepsTheLimitsGivenInItsMeasuringRangeRaw) {
  CProjektRT& p = Projekt();
  CVariableRT& level = Variable(p, 2, u"Level", 0.0, 1000.0);
  level.SetSignalMax(100.0);  // raw = measured / 10
  GiveSecondaryUnit(level);   // not used by the construction
  Variable(p, 3, u"Count", 0.0, 100.0, QV_TYPE_DINT, 0);
  CProjektRT& other = OtherProjekt();
  // Three elements make offset 1 in the table below a valid one.
  Variable(other, 7, u"Flow", 0.0, 50.0).SetArraySizeOld(3);
  struct Case {
    const GUID* pGuid;
    DWORD dwId;
    LONG nOffset;
    double dMin, dMax;
    const char16_t* pszText;
    bool bOwnLink;
    double dRawMin, dRawMax;
  };
  // The cases store the addresses of these copies, so they must live as long as the table.
  const GUID own = p.GetGuid(), others = other.GetGuid();
  // For Level, 100 and 900 become 10 and 90 raw. Had the secondary unit been applied too, they
  // would be 5 and 45.
  const Case cases[] = {
      {nullptr, 2, -1, 100.0, 900.0, u"Level", true, 10.0, 90.0},
      {&own, 3, -1, 10.0, 20.0, u"Count", true, 10.0, 20.0},  // the own GUID names the own project
      {&others, 7, 1, 5.0, 45.0, u"Other#Flow[1]", false, 5.0, 45.0},
      {nullptr, 99, -1, 5.0, 45.0, u"", true, 0.0, 0.0},  // no such variable: the limits stay 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(c.pszText));
    KanalPtr kanal(new CObKanal(&p, c.pGuid, c.dwId, c.nOffset, c.dMin, c.dMax));
    EXPECT_EQ(kanal->GetProjekt(), &p);
    EXPECT_EQ(kanal->VariableText(), CString(c.pszText));
    // A null GUID stands for the own project, even where the own GUID was passed in explicitly.
    EXPECT_EQ(kanal->GetVariableProjectGuid() == nullptr, c.bOwnLink);
    // The id and offset stay as given even when no variable is found, as with 99.
    EXPECT_EQ(kanal->GetVariableId(), c.dwId);
    EXPECT_EQ(kanal->GetOffset(), c.nOffset);
    EXPECT_DOUBLE_EQ(kanal->GetMinRaw(), c.dRawMin);
    EXPECT_DOUBLE_EQ(kanal->GetMaxRaw(), c.dRawMax);
    EXPECT_EQ(kanal->GetOrderIndex(), 0);
    EXPECT_EQ(kanal->GetInterlockingId(), 0u);
    EXPECT_EQ(kanal->GetGroup(), nullptr);
  }
}

TEST_F(ValuesTest, AVariablesRowIsShownByTheTablesFilterTextAndItsVisibilityVariable) {
  CProjektRT& p = Projekt();
  CVariableRT& level = Variable(p, 1, u"Level");
  CVariableRT& gate = Variable(p, 2, u"Gate");
  // Marks the cases in which the table is never told a state for the gate; it differs from the
  // states 0, 1 and 2 used below.
  constexpr int kNoState = -2;
  struct Case {
    const char16_t* pszTableFilter;
    const char16_t* pszFilter;
    bool bGate;
    int nGateState;
    bool bVisible;
  };
  // Two conditions must both hold. An empty table filter admits every row, while any other must
  // match the row's filter exactly, so "A" does not admit "a". A row with a visibility variable
  // also needs state 1; 0, 2 and no state at all hide it.
  const Case cases[] = {
      {u"", u"a", false, kNoState, true},  {u"", u"", false, kNoState, true},
      {u"A", u"a", false, kNoState, false}, {u"A", u"A", false, kNoState, true},
      {u"A", u"", false, kNoState, false},  {u"", u"", true, kNoState, false},
      {u"", u"", true, 1, true},            {u"", u"", true, 0, false},
      {u"", u"", true, 2, false},           {u"A", u"A", true, 1, true},
      {u"B", u"A", true, 1, false},
  };
  for (const Case& c : cases) {
    KanalPtr kanal(Kanal(p, level));
    kanal->SetFilter(c.pszFilter);
    if (c.bGate) kanal->SetVisibilityLink(CProjektVariable(&p, &gate));
    CXTableRezept table(&p);
    table.SetFilterText(c.pszTableFilter);
    // The state is set under the variable's name, which has to match the variable linked to the
    // row.
    if (c.nGateState != kNoState) table.SetVisibilityState(u"Gate", c.nGateState);
    EXPECT_EQ(kanal->IsVisible(&table) != FALSE, c.bVisible)
        << vyn::Utf16ToUtf8(c.pszTableFilter) << "/" << vyn::Utf16ToUtf8(c.pszFilter) << " " << c.nGateState;
    // This holds even for rows whose filter or gate hid them just before.
    EXPECT_TRUE(kanal->IsVisible(nullptr)) << "without a table every row is shown";
  }
}

TEST_F(ValuesTest, AValuesNumberIsReadAndSetInTheMeasuringRangeOrTheSecondaryUnit) {
  CProjektRT& p = Projekt();
  CVariableRT& level = Variable(p, 2, u"Level", 0.0, 1000.0);
  level.SetSignalMax(100.0);
  GiveSecondaryUnit(level);
  CObWert value(&p, nullptr, 2, -1, CObWert::kModify);
  // 100 in the unit is 50 measured, which is stored as 5 raw.
  value.SetMeasuredValue(100.0, TRUE);
  EXPECT_DOUBLE_EQ(value.GetValue(), 5.0);
  EXPECT_DOUBLE_EQ(value.GetMeasuredValue(), 50.0);
  EXPECT_DOUBLE_EQ(value.GetMeasuredValue(TRUE), 100.0);
  EXPECT_DOUBLE_EQ(value.GetCommittedValue(), 0.0) << "a change kept for the store";

  CObWert gone(&p, nullptr, 99, -1, CObWert::kModify);
  // Without a variable there is no scale to convert with, so the value stays 0.
  gone.SetMeasuredValue(10.0, TRUE);
  EXPECT_DOUBLE_EQ(gone.GetValue(), 0.0);
  EXPECT_DOUBLE_EQ(gone.GetMeasuredValue(TRUE), 0.0);
}

TEST_F(ValuesTest, TheVariableTextsNameTheElementAndAnotherProject) {
  CProjektRT& p = Projekt();
  CVariableRT& array = Variable(p, 1, u"Temps");
  // Five elements allow offsets 0 to 4, which makes 4 the last valid case and 5 the first refused
  // one.
  array.SetArraySizeOld(5);
  array.SetTagname(u"TT-100");
  CProjektRT& other = OtherProjekt();
  CVariableRT& remote = Variable(other, 7, u"Flow");
  remote.SetTagname(u"FT-7");
  struct Case {
    const CVariableRT* pVariable;
    LONG nOffset;
    const char16_t* pszText;
    const char16_t* pszTagname;
  };
  // Offset -1 means the variable itself, without an index. An offset that does not fit the
  // variable gives an empty text, not the bare name. The project prefix appears in the name but
  // not in the tagname.
  const Case cases[] = {
      {&array, 4, u"Temps[4]", u"TT-100[4]"},
      {&array, -1, u"Temps", u"TT-100"},
      {&array, 5, u"", u""},  // beyond the last element
      {&remote, -1, u"Other#Flow", u"FT-7"},
      {&remote, 0, u"", u""},  // no array
  };
  for (const Case& c : cases) {
    CObWert value(&p, nullptr, 0, c.nOffset, CObWert::kModify);
    // The value is built with id 0 and gets its variable only here; the offset from the
    // constructor still applies.
    value.SetVariable(c.pVariable);
    EXPECT_EQ(value.VariableText(), CString(c.pszText)) << vyn::Utf16ToUtf8(c.pszText);
    EXPECT_EQ(value.VariableTagnameText(), CString(c.pszTagname)) << vyn::Utf16ToUtf8(c.pszText);
    KanalPtr kanal(Kanal(p, *c.pVariable, c.nOffset));
    EXPECT_EQ(kanal->VariableText(), CString(c.pszText)) << vyn::Utf16ToUtf8(c.pszText);
  }
  CObWert linked(&p, nullptr, 1, 0, CObWert::kLinkToVariable);
  linked.SetSourceVariable(&remote);
  // Flow is no array, and as the table above shows, offset 0 on it would give an empty text; -1
  // names the variable itself.
  linked.SetOffset(CObWert::kSource, -1);
  EXPECT_EQ(linked.SourceVariableText(), CString(u"Other#Flow"));
  CObWert unresolved(&p, nullptr, 99, -1, CObWert::kModify);
  EXPECT_EQ(unresolved.VariableText(), CString());
  EXPECT_EQ(unresolved.SourceVariableText(), CString());
}

TEST_F(ValuesTest, AValueIsShownAsItsVariableShowsARawValue) {
  CProjektRT& p = Projekt();
  Variable(p, 1, u"Level", 0.0, 1000.0, QV_TYPE_REAL, 1).SetSignalMax(100.0);
  Variable(p, 2, u"Name", 0.0, 100.0, QV_TYPE_STRING);
  CObWert number(&p, nullptr, 1, -1, CObWert::kModify);
  // The value is set raw: 12.34 of 0..100 is 123.4 of 0..1000, the measured number passed to
  // FormatValue below.
  number.SetValue(12.34, FALSE);
  CString expected;
  p.GetVarVerw()->GetVariableById(1)->FormatValue(expected, 123.4);
  EXPECT_EQ(number.FormatValueText(), expected);
  // Without this, two empty texts would count as a match.
  EXPECT_FALSE(expected.IsEmpty());
  CObWert text(&p, nullptr, 2, -1, CObWert::kModify);
  text.SetStringValue(u"Batch 7", FALSE);
  EXPECT_EQ(text.FormatValueText(), CString(u"Batch 7"));
  EXPECT_EQ(CObWert(&p, nullptr, 99, -1, CObWert::kModify).FormatValueText(), CString());
}

// Brings a GUID into the text form of CGuid, so that it can be compared with the texts the links
// return.
CString GuidText(const GUID& guid) {
  CGuid holder;
  holder.SetGuid(guid);
  return holder.GetText();
}

TEST_F(ValuesTest, TheLinksHoldAProjectGuidOnlyForAnotherProject) {
  CProjektRT& p = Projekt();
  CVariableRT& own = Variable(p, 1, u"Level");
  CProjektRT& other = OtherProjekt();
  CVariableRT& remote = Variable(other, 7, u"Flow");
  const CString nil = GuidText(QV_CSerialize::NilUuid), ownGuid = GuidText(p.GetGuid());
  // If both texts were equal, the checks below could not tell an own-project link from an empty
  // one.
  ASSERT_NE(nil, ownGuid);

  CObWert value(&p, nullptr, 0, -1, CObWert::kLinkToVariable);
  CString text;
  // With TRUE, a link into the own project gives that project's GUID where FALSE gives the nil
  // one. A link without a variable stays nil even with TRUE.
  value.GetVariableProjectGuidText(text, TRUE);
  EXPECT_EQ(text, nil) << "an empty link names no project";
  value.SetVariable(&own);
  value.SetSourceVariable(&remote);
  EXPECT_EQ(value.GetVariableProjectGuid(), nullptr);
  EXPECT_EQ(value.GetVariableId(), 1u);
  // The project is still found although the link stores no GUID for it.
  EXPECT_EQ(value.GetVariableProject(), &p);
  value.GetVariableProjectGuidText(text, FALSE);
  EXPECT_EQ(text, nil);
  value.GetVariableProjectGuidText(text, TRUE);
  EXPECT_EQ(text, ownGuid);
  ASSERT_NE(value.GetSourceProjectGuid(), nullptr);
  value.GetSourceProjectGuidText(text, TRUE);
  EXPECT_EQ(text, CString(kOtherGuid));
  EXPECT_EQ(value.GetSourceVariableProject(), &other);
  EXPECT_EQ(value.GetSourceVariableId(), 7u);
  EXPECT_TRUE(value.IsVariable(&own));
  EXPECT_FALSE(value.IsVariable(&remote));
  EXPECT_TRUE(value.IsSourceVariable(&remote));
  // The own project's GUID makes an own-project link again.
  const GUID ownId = p.GetGuid();
  // Passing the own GUID resets the stored one to null, so id 1 is then looked up in the own
  // project and finds Level.
  value.SetSourceProjectGuid(&ownId);
  value.SetSourceVariableId(1);
  EXPECT_EQ(value.GetSourceProjectGuid(), nullptr);
  EXPECT_EQ(value.GetSourceVariable(), &own);

  KanalPtr kanal(Kanal(p, own));
  kanal->GetVariableProjectGuidText(text);
  EXPECT_EQ(text, nil);
  // This overload takes the id and the project's GUID as text; an empty text, as used further
  // down, means the own project.
  kanal->SetVariable(7, kOtherGuid);
  EXPECT_EQ(kanal->GetVariable(), &remote);
  EXPECT_EQ(kanal->GetVariableProject(), &other);
  kanal->GetVariableProjectGuidText(text);
  EXPECT_EQ(text, CString(kOtherGuid));
  EXPECT_TRUE(kanal->IsVariable(&remote));
  kanal->SetVariable(1, CString());
  EXPECT_EQ(kanal->GetVariableProjectGuid(), nullptr);
  EXPECT_EQ(kanal->GetVariable(), &own);
  // The own project has no variable 2 in this test, and the id is kept all the same.
  kanal->SetVariableId(2);
  EXPECT_EQ(kanal->GetVariableId(), 2u);
  const GUID otherId = other.GetGuid();
  kanal->SetVariableProjectGuid(&otherId);
  // Setting the variable replaces the whole link, so the id 2 left from before gives way to 7.
  kanal->SetVariable(&remote);
  EXPECT_EQ(kanal->GetVariable(), &remote);
}

// A project whose screens are known by their GUID texts: "Keys" is the one screen.
class ScreensProjekt : public CProjekt {
 public:
  // The two overrides translate in opposite directions, GUID text to name and name to GUID text,
  // and give an empty result for anything unknown.
  ScreensProjekt() : CProjekt(u"Screens", u"\\Screens\\", FALSE) {}
  void GetPictureSecondName(CString& result, LPCWSTR pszName) override {
    result = CString(pszName) == kKeysGuid ? CString(u"Keys") : CString();
  }
  void GetPictureFirstName(CString& result, LPCWSTR pszName) override {
    result = CString(pszName) == u"Keys" ? CString(kKeysGuid) : CString();
  }
  static constexpr const char16_t* kKeysGuid = u"6b29fc40-ca47-1067-b31d-00dd010662da";
};

TEST_F(ValuesTest, AVariablesKeyboardScreenIsNamedThroughTheProjectsScreens) {
  ScreensProjekt projekt;
  // The channel holds a pointer to the project, so the project is declared first and outlives it.
  // No variable is needed for the keyboard screen.
  CObKanal kanal(&projekt, CProjektVariable(&projekt, 1, nullptr), -1);
  // Starting from a filled text shows that the call clears it when no keyboard is set.
  CString name = u"old";
  kanal.GetKeyboardScreenName(name);
  EXPECT_EQ(name, CString());
  EXPECT_EQ(kanal.SetKeyboardScreen(u"Keys"), 0);
  // The channel stores the screen's GUID, not its name, and the name is looked up through the
  // project on each request.
  EXPECT_EQ(kanal.GetKeyboard().GetText(), CString(ScreensProjekt::kKeysGuid));
  kanal.GetKeyboardScreenName(name);
  EXPECT_EQ(name, CString(u"Keys"));
  // An unknown name returns a nonzero result and also clears the screen set before, instead of
  // keeping it.
  EXPECT_NE(kanal.SetKeyboardScreen(u"Nowhere"), 0);
  EXPECT_TRUE(kanal.GetKeyboard().IsNil());
  kanal.GetKeyboardScreenName(name);
  EXPECT_EQ(name, CString());
}

}  // namespace
