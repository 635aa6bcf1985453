// The screen-switch parameters: their record at each version, the stored name-pattern rules,
// and the variable, function and line-colouring substitution.
#include <gtest/gtest.h>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "../../../platform/tests/framework_throws.h"
#include "BildFktTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/vynFunctions/QV_Bildumschaltung.h"

using bildfkt_test::Layout;

namespace {

// Checks the screen-switch block from two sides: its stored bytes against records laid out by
// hand, and its substitution calls against real variables of a project. Store and Load pass a
// block through an archive, so a test can go from setters to bytes, from bytes to getters, or both
// ways. The full record from CurrentRecord serves the round trip as well as the truncation test.
// The substitution tests register variables under fixed ids, ask for the replacement and compare
// pointers. Since they reuse those ids within one test, each round has to take its variables out
// again before the next.
class BildumschaltungTest : public dynele_test::LinkTest {
 protected:
  QV_CBildumschaltung block{plant.get(), nullptr};

  Bytes Store(QV_CBildumschaltung& b) { return Stored([&](CArchive& ar) { b.Serialize(ar); }); }
  void Load(QV_CBildumschaltung& b, const Bytes& bytes) {
    Loaded(bytes, [&](CArchive& ar) {
      // The context has to stand before Serialize reads from the archive. It is also where a block
      // built without a project gets one. Its 6500 stays the same for each record loaded here, so
      // the version gates can only follow the tag inside the record.
      QV_CSerialize context(&ar, plant.get(), projekt_test::kGuidA, 6500);
      b.Serialize(ar);
    });
  }

  void Drop(CVariableBase* pVariable) {
    if (pVariable == nullptr) return;
    // Unregister first and delete second, otherwise the variable manager would still hold a
    // pointer to freed memory.
    verw.RemoveVariable(pVariable);
    delete pVariable;
  }

  // Makes one rule comparable as "source|destination". The index n counts from 0 and must exist,
  // because the position found is used without a check.
  static CString RuleText(const QV_CObList* pList, INT_PTR n) {
    POSITION pos = pList->FindIndex(n);
    const auto* pRule = static_cast<const CIndexSubsti*>(pList->GetAt(pos));
    return pRule->GetSource() + u"|" + pRule->GetDestination();
  }

  // A block of the current layout: every list and option set.
  static Layout CurrentRecord() {
    Layout l;
    // The empty text is the project name. 0xFFFE is monitor -2 in 16 bits, and 3 is both option
    // flags together.
    l.Tag(6500, 7).Text(u"").Text(u"P1").Text(u"M").Word(0xFFFE).Word(3);
    l.NewClass("QV_CObList").Word(1).NewClass("CSubsti").TagDW(6500, 1).Dword(5).Dword(9);  // SubstiVar
    l.Null();                                                                                 // SubstiFkt
    l.Dword(8).Null().Null();  // WndType, further object, IndexVar
    // An index rule is stored as one text with a semicolon between source and destination, while a
    // line-colouring rule further down is an object with two separate texts.
    l.NewClass("CStringList").Word(1).Text(u"Motor;Pump");
    l.Dword(1).Byte(1);  // CaseSensitive, ALC flag
    l.Word(1).NewClass("CALCSubsti").TagDW(6500, 1).Text(u"A").Text(u"B").Tag(6500, 0);
    return l;
  }
};

}  // namespace

// Compares in both directions with the same handwritten bytes, so an error made alike in writing
// and reading cannot cancel itself out.
TEST_F(BildumschaltungTest, StoresTheCurrentRecordFieldByFieldAndReadsItBack) {
  block.SetProjectName(u"Plant");  // the own project is written as an empty name
  block.SetPicture(u"P1");
  block.SetMenuName(u"M");
  block.SetMonitor(-2);
  block.SetFlags(QV_CBildumschaltung::FLAG_FILTER_RT | QV_CBildumschaltung::FLAG_MON_SCROLL);
  block.AddSubstiVar(5, 9);
  block.SetWndType(8);
  block.AddIndexSubstitution(u"Motor", u"Pump");
  block.AddALCSubstitution(u"A", u"B");
  const Bytes expected = CurrentRecord();
  ASSERT_EQ(Store(block), expected);
  EXPECT_TRUE(block.GetProjectName().IsEmpty());

  // Built without a project on purpose: the plant found in it afterwards can only come from
  // loading.
  QV_CBildumschaltung loaded;
  Load(loaded, expected);
  EXPECT_EQ(loaded.GetProjekt(), plant.get());
  EXPECT_EQ(loaded.GetPicture(), u"P1");
  EXPECT_EQ(loaded.GetMenuName(), u"M");
  EXPECT_EQ(loaded.GetMonitor(), -2);
  EXPECT_TRUE(loaded.IsFilterRT());
  EXPECT_TRUE(loaded.IsMonScroll());
  EXPECT_EQ(loaded.GetWndType(), 8u);
  ASSERT_NE(loaded.GetSubstiVar(), nullptr);
  EXPECT_EQ(loaded.GetSubstiFkt(), nullptr);
  EXPECT_EQ(RuleText(loaded.GetIndexSubstitution(), 0), u"Motor|Pump");
  EXPECT_EQ(RuleText(loaded.GetALCSubstitution(), 0), u"A|B");
  // Storing again covers what no getter above looks at, such as the variable rule from 5 to 9.
  EXPECT_EQ(Store(loaded), expected);
}

// Each row lays out only the fields its version holds. A field read at the wrong version would
// shift all reads after it, so a misplaced gate shows up in the later values too.
TEST_F(BildumschaltungTest, ReadsTheFieldsEachVersionGateHolds) {
  struct Case {
    WORD wVersion, wSub;
    bool bMenu, bWndType, bObsolete, bFurther, bIndex, bALC;
  };
  // The rows sit on both sides of a gate. For example 6203.5 has no index rules and 6203.6 has
  // them, and the obsolete field ends at 6000.5, exactly where the menu name begins.
  const Case cases[] = {
      {0, 1, false, false, false, false, false, false},  // the oldest form: no optional field
      {0, 3, false, true, true, false, false, false},
      {0, 4, false, true, true, true, false, false},
      {6000, 4, false, true, true, true, false, false},
      {6000, 5, true, true, false, true, false, false},
      {6203, 5, true, true, false, true, false, false},
      {6203, 6, true, true, false, true, true, false},
      {6500, 6, true, true, false, true, true, false},
      {6500, 7, true, true, false, true, true, true},
  };
  for (const Case& c : cases) {
    Layout l;
    if (c.wVersion == 0)
      l.Word(c.wSub);  // a one-word tag
    else
      l.Tag(c.wVersion, c.wSub);
    l.Text(u"Other").Text(u"P1");
    if (c.bMenu) l.Text(u"M");
    // 0xFFFF must come back as monitor -1, and flag value 2 alone must switch monitor scrolling
    // on. The two nulls are the absent variable and function lists.
    l.Word(0xFFFF).Word(2).Null().Null();
    if (c.bWndType) l.Dword(8);
    // No getter returns this value. It has to be consumed all the same, or the further object
    // after it in 0.4 and 6000.4 would be read from the wrong place.
    if (c.bObsolete) l.Dword(0x12345678);
    if (c.bFurther) l.Null();
    // Of the three texts only "Motor;Pump" has both a source and a destination, so one rule
    // remains. The closing 0 turns case sensitivity off, which differs from the TRUE seen when the
    // field is absent.
    if (c.bIndex) l.Null().NewClass("CStringList").Word(3).Text(u"Motor;Pump").Text(u";Pump").Text(u"Motor").Dword(0);
    if (c.bALC) l.Byte(0);
    QV_CBildumschaltung loaded(plant.get(), nullptr);
    // A rule present before loading shows the difference between a record that replaces the rules
    // and an older one that leaves them untouched.
    loaded.AddIndexSubstitution(u"old", u"rule");
    Load(loaded, l);
    SCOPED_TRACE(testing::Message() << c.wVersion << "." << c.wSub);
    EXPECT_EQ(loaded.GetProjectName(), u"Other");
    EXPECT_EQ(loaded.GetMenuName(), c.bMenu ? u"M" : u"");
    EXPECT_EQ(loaded.GetMonitor(), -1);
    EXPECT_TRUE(loaded.IsMonScroll());
    EXPECT_EQ(loaded.GetWndType(), c.bWndType ? 8u : 0u);
    EXPECT_EQ(loaded.GetCaseSensitive(), c.bIndex ? FALSE : TRUE);
    // From 6203.6 the stored texts replace the rules; ";Pump" and "Motor" are dropped.
    ASSERT_NE(loaded.GetIndexSubstitution(), nullptr);
    EXPECT_EQ(loaded.GetIndexSubstitution()->GetCount(), 1);
    EXPECT_EQ(RuleText(loaded.GetIndexSubstitution(), 0), c.bIndex ? u"Motor|Pump" : u"old|rule");
    EXPECT_FALSE(loaded.HasSubstitution() && loaded.GetALCSubstitution() != nullptr);
  }
}

// Two sources of the written version are told apart here: a loaded block of the oldest form keeps
// its own tag, and a new block takes the version of its project.
TEST_F(BildumschaltungTest, WritesTheGatesOfItsProjectsVersionAndKeepsTheOldestTag) {
  // A tag of version 0 with sub-version 1 is written as it was read: the always-fields only.
  const Bytes oldest = Layout().Word(1).Text(u"").Text(u"P").Word(4).Word(0).Null().Null();
  QV_CBildumschaltung loaded;
  Load(loaded, oldest);
  EXPECT_EQ(Store(loaded), oldest);

  // Version 6202 lies below the 6203.6 gate. The tag still carries sub-version 7, yet the record
  // ends after the further object, without index rules or line colouring.
  auto line = root.Make("Line", projekt_test::kGuidTextB, 6202);
  QV_CBildumschaltung older(line.get(), nullptr);
  older.SetPicture(u"P");
  const Bytes expected =
      Layout().Tag(6202, 7).Text(u"").Text(u"P").Text(u"").Word(0).Word(0).Null().Null().Dword(0).Null();
  EXPECT_EQ(Store(older), expected);
}

TEST_F(BildumschaltungTest, EveryCutOfTheRecordRaisesTheArchiveException) {
  const Bytes full = CurrentRecord();
  // Runs from the empty record up to one byte short of the full one. The full length is left out
  // because it loads without an exception.
  for (std::size_t n = 0; n < full.size(); ++n) {
    const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    // A new block for each length, so nothing read from a shorter cut can influence the next.
    QV_CBildumschaltung loaded;
    EXPECT_TRUE(Throws<CArchiveException>([&] { Load(loaded, cut); })) << n;
  }
}

TEST_F(BildumschaltungTest, ACopyIsDeepAndTakesTheCopysProject) {
  block.SetPicture(u"P1");
  block.AddSubstiFkt(3, 4);
  block.AddIndexSubstitution(u"*_M1_*", u"_M2_");
  // The copy starts in another project than its source, which makes it visible that CopyFrom takes
  // over the values but not the project.
  QV_CBildumschaltung copy(other.get(), nullptr);
  copy.CopyFrom(block);
  EXPECT_EQ(copy.GetPicture(), u"P1");
  ASSERT_NE(copy.GetSubstiFkt(), nullptr);
  // Different list pointers prove the depth of the copy: with a shared list, a change in one block
  // would appear in the other.
  EXPECT_NE(copy.GetSubstiFkt(), block.GetSubstiFkt());
  EXPECT_EQ(copy.SubstituteFunction(3), 4u);
  EXPECT_EQ(copy.GetProjekt(), other.get());
  EXPECT_EQ(RuleText(copy.GetIndexSubstitution(), 0), u"*_M1_*|_M2_");
}

TEST_F(BildumschaltungTest, WithoutListsNothingIsReplacedAndAnEmptyListStillCounts) {
  CVariableRT& motor = Variable(1, u"Motor", u"Motor");
  EXPECT_FALSE(block.HasSubstitution());
  EXPECT_EQ(block.SubstituteVariable(&motor), &motor);
  EXPECT_EQ(block.SubstituteFunction(7), 7u);
  EXPECT_EQ(block.SubstituteALC(u"Line"), u"Line");

  // This record holds a variable list with no entries, and null for the other lists.
  Load(block, Layout().Tag(6500, 7).Text(u"").Text(u"").Text(u"").Word(0).Word(0).NewClass("QV_CObList").Word(0)
                  .Null().Dword(0).Null().Null().Null().Dword(1).Byte(0));
  // The answer depends on a list being there, not on its length. True therefore does not mean that
  // some rule will apply, as the next check shows.
  EXPECT_TRUE(block.HasSubstitution());
  EXPECT_EQ(block.SubstituteVariable(&motor), &motor);
}

TEST_F(BildumschaltungTest, VariableRulesDecideByTheFirstRuleOfTheId) {
  CVariableRT& motor = Variable(1, u"Motor1", u"Motor1");
  CVariableRT& second = Variable(2, u"Motor2", u"Motor2");
  Variable(3, u"Motor3", u"Motor3");
  // The pattern is added before the id rules and would lead to Motor3. That Motor2 comes out shows
  // that id rules go first whatever the order of adding, and that of the two rules for id 1 the
  // earlier one wins.
  block.AddIndexSubstitution(u"Motor1", u"Motor3");
  block.AddSubstiVar(1, 2);
  block.AddSubstiVar(1, 3);
  EXPECT_EQ(block.SubstituteVariable(&motor), &second);

  // An id rule whose destination is missing gives the variable back: no pattern is tried.
  QV_CBildumschaltung missing(plant.get(), nullptr);
  missing.AddSubstiVar(1, 99);
  missing.AddIndexSubstitution(u"Motor1", u"Motor3");
  EXPECT_EQ(missing.SubstituteVariable(&motor), &motor);
}

TEST_F(BildumschaltungTest, NamePatternsReplaceTheCorePartOfTheName) {
  struct Case {
    const char16_t *pszPattern, *pszDestination, *pszName;
    BOOL bCaseSensitive;
    const char16_t* pszResult;  // null: no match
  };
  const Case cases[] = {
      {u"*_M1_*", u"_M2_", u"Line3_M1_Speed", TRUE, u"Line3_M2_Speed"},
      {u"AB*", u"XY", u"XAB1", TRUE, nullptr},
      {u"??AB", u"XY", u"12AB3", TRUE, u"12XY3"},
      {u"??AB", u"XY", u"1AB", TRUE, nullptr},
      {u"??AB", u"XY", u"123AB", TRUE, nullptr},
      {u"AB??", u"XY", u"AB12", TRUE, u"XY12"},
      {u"AB??", u"XY", u"AB1", TRUE, nullptr},
      {u"AB??", u"XY", u"AB123", TRUE, nullptr},
      {u"*ab*", u"xy", u"MAB1", FALSE, u"Mxy1"},
      {u"*ab*", u"xy", u"MAB1", TRUE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << CStringA(c.pszPattern).GetString() << " " << CStringA(c.pszName).GetString());
    CVariableRT& source = Variable(1, c.pszName, c.pszName);
    // A target is registered only where a replacement is expected. In the other rows the source
    // itself has to come back.
    CVariableRT* pTarget = c.pszResult != nullptr ? &Variable(2, c.pszResult, c.pszResult) : nullptr;
    QV_CBildumschaltung rules(plant.get(), nullptr);
    rules.SetCaseSensitive(c.bCaseSensitive);
    rules.AddIndexSubstitution(u"", u"Never");  // an empty pattern matches nothing
    rules.AddIndexSubstitution(c.pszPattern, c.pszDestination);
    EXPECT_EQ(rules.SubstituteVariable(&source), pTarget != nullptr ? pTarget : &source);
    // The next row registers ids 1 and 2 again under other names, so both must be gone by then.
    Drop(&source);
    Drop(pTarget);
  }
}

// The substituted name is never read directly. Each row registers a variable under the expected
// name, and getting exactly that variable back proves how the placeholders were expanded.
TEST_F(BildumschaltungTest, IndexPlaceholdersTakeTheValuesOfTheIndexVariables) {
  struct Case {
    const char16_t *pszDestination, *pszResult;
  };
  const Case cases[] = {
      {u"Pump{X01}_State", u"Pump7_State"},   // 7.9 rounded down
      {u"Pump{X02}_State", u"Pump4294967295_State"},  // -1 as unsigned
      {u"Pump{X03}", u"PumpLine"},            // a text variable
      {u"Pump{X1}", u"Pump{X1}"},             // reads as 0: out of range
      {u"Pump{X05}", u"Pump{X05}"},           // four index variables only
      {u"Pump{X00}", u"Pump{X00}"},
      {u"Pu{mp{X04}", u"Pump"},               // a "{" without "X" is dropped; no value: nothing
  };
  CVariableRT& real = Variable(10, u"Real", u"Real", -10.0, 10.0, QV_TYPE_REAL);
  CVariableRT& dint = Variable(11, u"Dint", u"Dint", -10.0, 10.0, QV_TYPE_DINT);
  CVariableRT& text = Variable(12, u"Text", u"Text", 0.0, 0.0, QV_TYPE_STRING);
  Variable(13, u"NoValue", u"NoValue");
  W realValue(QV_TYPE_REAL, 7.9), dintValue(QV_TYPE_DINT, -1.0), textValue(QV_TYPE_STRING, u"Line");
  for (W* pValue : {&realValue, &dintValue, &textValue}) pValue->SetTimeSek(1000);
  real.SetValueW(&realValue);
  dint.SetValueW(&dintValue);
  text.SetValueW(&textValue);
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringA(c.pszDestination).GetString());
    QV_CBildumschaltung rules(plant.get(), nullptr);
    // Ids 10 to 13 go into slots 0 to 3, while the placeholders count from 1. {X01} therefore
    // reads slot 0, variable 10, whose value 7.9 gives "7".
    for (DWORD dwId = 10; dwId <= 13; ++dwId) {
      auto* pLink = new CProjektVariableProp(plant.get());
      pLink->SetId(dwId);
      rules.SetIndexVar(dwId - 10, pLink);
    }
    // Without wildcards the whole name "Source" is the core, so the expanded destination becomes
    // the complete new name.
    rules.AddIndexSubstitution(u"Source", c.pszDestination);
    CVariableRT& source = Variable(1, u"Source", u"Source");
    CVariableRT& target = Variable(2, c.pszResult, c.pszResult);
    EXPECT_EQ(rules.SubstituteVariable(&source), &target);
    Drop(&source);
    Drop(&target);
  }
}

// With two rules for source 3 the first one added wins, giving 30. An input without a rule is
// handed back unchanged, and since line-colouring names are compared with their case, "line" is
// such an input.
TEST_F(BildumschaltungTest, FunctionAndLineColouringRulesTakeTheFirstEqualSource) {
  block.AddSubstiFkt(3, 30);
  block.AddSubstiFkt(3, 31);
  EXPECT_EQ(block.SubstituteFunction(3), 30u);
  EXPECT_EQ(block.SubstituteFunction(4), 4u);
  block.AddALCSubstitution(u"Line", u"Pipe");
  EXPECT_EQ(block.SubstituteALC(u"Line"), u"Pipe");
  EXPECT_EQ(block.SubstituteALC(u"line"), u"line");
}
