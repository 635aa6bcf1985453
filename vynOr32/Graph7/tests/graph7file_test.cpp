// The S7-GRAPH source reader on written files: steps, transitions, declarations, block name and
// the "(*$_CMPSET" block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graph7Testing.h"
#include "QvTempFolder.h"
#include "vynor/Graph7/Graph7File.h"

namespace {

using graph7_test::Wide;

// Parses the source and owns the steps read.
class Parsed {
 public:
  Parsed(const QvTempFolder& folder, const std::string& source) : m_reader(Wide(folder.at("chain.gr7"))) {
    folder.write("chain.gr7", source);
    m_bParsed = m_reader.ParseChain(m_steps);
  }
  ~Parsed() {
    for (INT_PTR i = 0; i < m_steps.GetSize(); ++i) delete m_steps[i];
  }
  BOOL parsed() const { return m_bParsed; }
  INT_PTR size() const { return m_steps.GetSize(); }
  const CGraph7Step* step(INT_PTR n) const { return n < m_steps.GetSize() ? m_steps[n] : nullptr; }
  // The transitions of step n as "number:name>targets" (with "!" for a jump).
  std::vector<std::string> transitions(INT_PTR n) const {
    std::vector<std::string> out;
    const CGraph7TransitionArray& array = step(n)->GetTransitions();
    for (INT_PTR i = 0; i < array.GetSize(); ++i) {
      const CGraph7Transition* p = array[i];
      std::string text = std::to_string(p->nNumber) + ":" + CStringA(p->strName).GetString() + ">";
      for (INT_PTR k = 0; k < p->targets.GetSize(); ++k) text += (k ? "," : "") + std::to_string(p->targets[k]);
      if (p->byJump) text += "!";
      out.push_back(text);
    }
    return out;
  }
  CGraph7File& reader() { return m_reader; }

 private:
  CGraph7File m_reader;
  CGraph7StepArray m_steps;
  BOOL m_bParsed = FALSE;
};

std::string Step(const std::string& keyword, const std::string& name, int number, const std::string& body = "") {
  return keyword + " " + name + " (*$_NUM " + std::to_string(number) + "*)\n" + body + "END_STEP\n";
}

TEST(Graph7File, StepLinesGiveNumberedStepsAndLinesOfOtherFormsAreSkipped) {
  QvTempFolder folder;
  struct Case {
    const char* what;
    std::string source;
    INT_PTR nSize;
    LONG nNumber;  // of the step at index nSize - 1
    const char16_t* name;
  } cases[] = {
      {"empty file", "", 1, 0, u"Graph7-Initialisierung"},
      {"STEP", Step("STEP", "S1", 1), 2, 1, u"S1"},
      {"INITIAL_STEP with leading blanks", "   " + Step("INITIAL_STEP", "S1", 1), 2, 1, u"S1"},
      {"no number pragma", "STEP S1\nN Motor;\nEND_STEP\n", 1, 0, u"Graph7-Initialisierung"},
      {"pragma without its end", "STEP S1 (*$_NUM 4\nEND_STEP\n", 1, 0, u"Graph7-Initialisierung"},
      {"pragma without digits replaces entry 0", "STEP S9 (*$_NUM x*)\nEND_STEP\n", 1, 0, u"S9"},
      {"number 12", "STEP S12 (*$_NUM 12*)\n\n\nEND_STEP\n", 13, 12, u"S12"},
      {"a number beyond 16 bits is no step", "STEP Big (*$_NUM 2000000000*)\nEND_STEP\n", 1, 0,
       u"Graph7-Initialisierung"},
  };
  for (const Case& c : cases) {
    Parsed chain(folder, c.source);
    EXPECT_TRUE(chain.parsed()) << c.what;
    ASSERT_EQ(chain.size(), c.nSize) << c.what;
    ASSERT_NE(chain.step(c.nSize - 1), nullptr) << c.what;
    EXPECT_EQ(chain.step(c.nSize - 1)->GetNumber(), c.nNumber) << c.what;
    EXPECT_EQ(chain.step(c.nSize - 1)->GetName(), c.name) << c.what;
  }
}

TEST(Graph7File, InterlockAndSupervisionTakeTheConditionsOfTheirPartOfTheStep) {
  QvTempFolder folder;
  Parsed chain(folder, Step("STEP", "S1", 1,
                            "CONDITION := ignored\n"
                            "INTERLOCK\n"
                            "CONDITION := \"Door\" AND E1.0\n"
                            "SUPERVISION\n"
                            "CONDITION := first\n"
                            "  CONDITION:=  M2.0  \n"));
  ASSERT_EQ(chain.size(), 2);
  EXPECT_EQ(chain.step(1)->GetInterlock(), u"\"Door\" AND E1.0");
  EXPECT_EQ(chain.step(1)->GetSupervision(), u"M2.0");
}

TEST(Graph7File, TransitionsJoinTheirPredecessorsAndNameTheirSuccessors) {
  QvTempFolder folder;
  const std::string steps = Step("INITIAL_STEP", "S1", 1) + Step("STEP", "S2", 2) + Step("STEP", "S3", 3) +
                            Step("STEP", "S5", 5) + Step("STEP", "S6", 6);
  auto transition = [](const std::string& name, int number, const std::string& from, const std::string& to,
                       const std::string& condition = "") {
    return "TRANSITION " + name + " (*$_NUM " + std::to_string(number) + "*)\n" + from + "\n" + to + "\n" +
           (condition.empty() ? "" : "CONDITION := " + condition + "\n") + "END_TRANSITION\n";
  };
  struct Case {
    const char* what;
    std::string transitions;
    std::vector<std::vector<std::string>> byStep;  // transitions of steps 1, 2, 3, 5
  } cases[] = {
      {"FROM S1 / TO S2", transition("T1", 1, "FROM S1", "TO S2"), {{"1:T1>2"}, {}, {}, {}}},
      {"FROM (S1) / TO (S2)", transition("T1", 1, "FROM (S1)", "TO (S2)"), {{"1:T1>2"}, {}, {}, {}}},
      {"a jump", transition("T4", 4, "FROM S2", "TO S1 (*$JUMP*)"), {{}, {"4:T4>1!"}, {}, {}}},
      {"a jump to an unknown step keeps the transition", transition("T4", 4, "FROM S2", "TO S9 (*$JUMP*)"),
       {{}, {"4:T4>"}, {}, {}}},
      {"an unknown successor drops it", transition("T4", 4, "FROM S2", "TO S9"), {{}, {}, {}, {}}},
      {"an unknown predecessor drops it", transition("T4", 4, "FROM S9", "TO S1"), {{}, {}, {}, {}}},
      {"no FROM line drops it", transition("T4", 4, "S2", "TO S1"), {{}, {}, {}, {}}},
      {"a branch", transition("T2", 2, "FROM S1", "TO (S3, S5)"), {{"2:T2>3,5"}, {}, {}, {}}},
      {"a branch with an unknown name", transition("T2", 2, "FROM S1", "TO (S3,S9 S5)"), {{"2:T2>3,5"}, {}, {}, {}}},
      {"the join copies the transition to each predecessor", transition("T3", 3, "FROM (S3, S9, S5)", "TO S6"),
       {{}, {}, {"3:T3>6"}, {"3:T3>6"}}},
      {"a transition without number", "TRANSITION T7\nFROM S1\nTO S2\nEND_TRANSITION\n", {{}, {}, {}, {}}},
  };
  for (const Case& c : cases) {
    Parsed chain(folder, "FUNCTION_BLOCK FB1\n" + steps + c.transitions + "END_FUNCTION_BLOCK\n");
    ASSERT_EQ(chain.size(), 7) << c.what;
    const INT_PTR numbers[] = {1, 2, 3, 5};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(chain.transitions(numbers[i]), c.byStep[i]) << c.what << " step " << numbers[i];
  }
  Parsed chain(folder, steps + transition("T3", 3, "FROM (S3, S5)", "TO S6", "E1.0 AND\tM2.0") +
                           transition("T1", 1, "FROM S1", "TO S2", "\"Start\""));
  EXPECT_EQ(chain.step(3)->GetTransitions()[0]->strCondition, u"E1.0 AND\tM2.0");
  EXPECT_EQ(chain.step(5)->GetTransitions()[0]->strCondition, u"E1.0 AND\tM2.0");
  EXPECT_EQ(chain.step(1)->GetTransitions()[0]->strCondition, u"\"Start\"");
}

TEST(Graph7File, DeclarationsGiveByteAndBitOfEachParameterAndTheirSize) {
  QvTempFolder folder;
  struct Case {
    const char* what;
    std::string declarations;
    std::vector<std::pair<const char16_t*, CGraph7Address>> addresses;
    LONG nSize;
  } cases[] = {
      {"mixed",
       "VAR_INPUT\na : Bool;\nb : Bool := FALSE;\nc : INT;\nEND_VAR\nVAR_OUTPUT\nd : Bool;\ne:DWORD;\nEND_VAR\n",
       {{u"a", {0, 0}}, {u"b", {0, 1}}, {u"c", {2, 0}}, {u"d", {4, 0}}, {u"e", {6, 0}}},
       10},
      {"nine booleans",
       "VAR_INPUT\nb0:Bool;\nb1:Bool;\nb2:Bool;\nb3:Bool;\nb4:Bool;\nb5:Bool;\nb6:Bool;\nb7:Bool;\nb8:Bool;\nEND_VAR\n",
       {{u"b7", {0, 7}}, {u"b8", {1, 0}}},
       2},
      {"unknown types take no room", "VAR_INPUT\nx : REAL;\ny : BOOL;\nz : TIME;\nEND_VAR\n",
       {{u"x", {0, 0}}, {u"y", {0, 0}}, {u"z", {0, 0}}},
       4},
      {"other sections are skipped", "VAR\nq : INT;\nEND_VAR\nVAR_INPUT\nw : WORD;\nEND_VAR\n", {{u"w", {0, 0}}}, 2},
  };
  for (const Case& c : cases) {
    folder.write("chain.gr7", c.declarations);
    CGraph7File reader(Wide(folder.at("chain.gr7")));
    CMapStringToPtr addresses;
    EXPECT_EQ(reader.ReadDeclarations(&addresses), c.nSize) << c.what;
    for (const auto& [name, address] : c.addresses) {
      void* p = nullptr;
      ASSERT_TRUE(addresses.Lookup(name, p)) << c.what;
      EXPECT_EQ(static_cast<CGraph7Address*>(p)->nByte, address.nByte) << c.what;
      EXPECT_EQ(static_cast<CGraph7Address*>(p)->nBit, address.nBit) << c.what;
    }
    void* p = nullptr;
    EXPECT_FALSE(addresses.Lookup(u"q", p)) << c.what;
    CString key;
    for (POSITION pos = addresses.GetStartPosition(); pos != nullptr;) {
      addresses.GetNextAssoc(pos, key, p);
      delete static_cast<CGraph7Address*>(p);
    }
  }
  EXPECT_EQ(CGraph7File(Wide(folder.at("chain.gr7"))).ReadDeclarations(nullptr), 0);
}

TEST(Graph7File, BlockNameAndCmpSetAndAMissingFile) {
  QvTempFolder folder;
  folder.write("chain.gr7",
               "  FUNCTION_BLOCK \"Mixer\"\n(*$_CMPSET\nSKIPSTEP : TRUE\nno pair here\n ACKREQ:FALSE \n*)\n"
               "(*$_CMPSET\nLATE:1\n*)\n");
  CGraph7File reader(Wide(folder.at("chain.gr7")));
  CString strName;
  EXPECT_TRUE(reader.ReadBlockName(strName));
  EXPECT_EQ(strName, u"Mixer");
  CMapStringToString settings;
  EXPECT_EQ(reader.ReadCmpSet(&settings), 2);
  CString value;
  EXPECT_TRUE(settings.Lookup(u"ACKREQ", value));
  EXPECT_EQ(value, u"FALSE");
  EXPECT_FALSE(settings.Lookup(u"LATE", value));

  CGraph7File missing(Wide(folder.at("missing.gr7")));
  CGraph7StepArray steps;
  EXPECT_FALSE(missing.ParseChain(steps));
  ASSERT_EQ(steps.GetSize(), 1);
  EXPECT_EQ(steps[0]->GetName(), u"Graph7-Initialisierung");
  delete steps[0];
  EXPECT_FALSE(missing.ReadBlockName(strName));
  EXPECT_EQ(missing.ReadCmpSet(&settings), 0);
  CMapStringToPtr addresses;
  EXPECT_EQ(missing.ReadDeclarations(&addresses), 0);
}

}  // namespace
