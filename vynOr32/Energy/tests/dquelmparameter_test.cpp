// The scripted command-input screen's parameter set: its record in the current form and in the
// two old forms, its copy, the project of its links, its parameter text, its typed properties
// under "TypedFilter" and the replacements of a screen's substitution rules.
#include "vynor/Energy/DQuelmParameter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Dynele32/tests/ProcessTesting.h"
#include "../../Screens/tests/SubstitutionTesting.h"
#include "qvtools/QV_Variant.h"
#include "vynor/Energy/BefSkript.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/vynFunctions/FktBild.h"

using namespace dynele_test;
using archive_bytes::Lay;

namespace {

// Builds records by hand from their parts and compares them with what the set reads and writes.
// All the helpers use the same serialisation context, plant and 6500, as bytes written under
// differing contexts could not be compared.
class DQuelmParameterTest : public LinkTest {
 protected:
  // A record of a link as the link writes itself in the plant's context.
  template <class T>
  Bytes LinkRecord(T link) {
    // The context object has to live while the link is written, so both stand in the same
    // function. The link is taken by value, which lets callers pass a temporary.
    return Stored([&](CArchive& ar) {
      QV_CSerialize context(&ar, plant.get(), QV_CSerialize::NilUuid, 6500, nullptr, nullptr);
      link.Serialize(ar);
    });
  }
  Bytes StoredFor(CDQuelmParameter& set) {
    return Stored([&](CArchive& ar) {
      QV_CSerialize context(&ar, plant.get(), QV_CSerialize::NilUuid, 6500, nullptr, nullptr);
      set.Serialize(ar);
    });
  }
  void LoadFor(const Bytes& bytes, CDQuelmParameter& set) {
    Loaded(bytes, [&](CArchive& ar) {
      QV_CSerialize context(&ar, plant.get(), QV_CSerialize::NilUuid, 6500, nullptr, nullptr);
      set.Serialize(ar);
      // Nothing may be left over: a reader that skips a field at the end would otherwise pass
      // unnoticed.
      EXPECT_EQ(ar.GetBytesLeft(), 0u);
    });
  }
  // The parameters 1 to 10, command type 2 and the mask.
  static Lay Tail(bool bMask) {
    // The numbers differ from place to place, so parameter i holds i + 1 and a shifted read shows
    // up. Without the mask the record ends after the command type.
    Lay lay;
    for (DWORD i = 1; i <= 10; ++i) lay.dw(i);
    lay.dw(2);
    if (bMask) lay.dw(0x4001);
    return lay;
  }
};

}  // namespace

TEST_F(DQuelmParameterTest, TheCurrentRecordHoldsTheBaseTheLinksAndTheNumbers) {
  Variable(41, u"Breaker", u"");
  // The current form opens with 6500 and 3, where the old forms open with just their own number, 1
  // or 2.
  Lay lay = Lay().w(6500).w(3).w(6500).w(1);
  for (int i = 0; i < DQUELM_VARIABLES; ++i)
    lay.bytes(LinkRecord(i == 3 ? CProjektVariable(plant.get(), 41, static_cast<const GUID*>(nullptr))
                                : CProjektVariable(plant.get())));
  // Only the last link gets a number, so a loop that stops early or is off by one cannot pass.
  for (int i = 0; i < DQUELM_FUNCTIONS; ++i) {
    CProjektFunktion link(plant.get());
    link.SetFktNr(i == 9 ? 12 : 0);
    lay.bytes(LinkRecord(link));
  }
  const Bytes bytes = lay.bytes(Tail(true));
  CDQuelmParameter loaded;
  LoadFor(bytes, loaded);
  // The set was made without a project and takes it from the serialisation context.
  EXPECT_EQ(loaded.GetProjekt(), plant.get());
  EXPECT_EQ(loaded.m_variables[3].GetId(), 41u);
  EXPECT_TRUE(loaded.m_variables[4].IsEmpty());
  EXPECT_EQ(loaded.m_functions[9].GetFktNr(), 12u);
  EXPECT_EQ(loaded.m_params[0], 1u);
  EXPECT_EQ(loaded.m_params[9], 10u);
  EXPECT_EQ(loaded.m_nCommandType, 2);
  EXPECT_EQ(loaded.m_dwVariableMask, 0x4001u);
  EXPECT_EQ(StoredFor(loaded), bytes);
  // Cuts the record at every length short of the full one. Each cut has to end in an archive
  // exception, whichever field it falls into, and a new set is used each time so that no earlier
  // read helps.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    CDQuelmParameter partial;
    ExpectArchiveException([&] { LoadFor(Bytes(bytes.begin(), bytes.begin() + cut), partial); });
  }
}

TEST_F(DQuelmParameterTest, OldRecordsHoldIdsAndNumbersAndTheFirstKeepsItsMask) {
  struct Case {
    WORD wSub;
    bool bMask;
    DWORD dwMaskAfter;
  };
  for (const Case& c : {Case{1, false, 0x77u}, Case{2, true, 0x4001u}}) {
    SCOPED_TRACE(c.wSub);
    Lay lay = Lay().w(c.wSub);
    // An id of 0 has to become an empty link. The others are 100 plus the index, so index 14 reads
    // back as 114.
    for (DWORD i = 0; i < DQUELM_VARIABLES; ++i) lay.dw(i == 0 ? 0 : 100 + i);
    for (DWORD i = 0; i < DQUELM_FUNCTIONS; ++i) lay.dw(200 + i);
    const Bytes bytes = lay.bytes(Tail(c.bMask));
    CDQuelmParameter loaded;
    // Set beforehand to tell keeping from overwriting: form 1 has no mask and leaves 0x77, form 2
    // replaces it by 0x4001.
    loaded.m_dwVariableMask = 0x77;
    LoadFor(bytes, loaded);
    // The old forms carry bare ids, and reading them gives the set no project, although the
    // context has one.
    EXPECT_EQ(loaded.GetProjekt(), nullptr);
    EXPECT_TRUE(loaded.m_variables[0].IsEmpty());
    EXPECT_EQ(loaded.m_variables[14].GetId(), 114u);
    EXPECT_EQ(loaded.m_functions[0].GetFktNr(), 200u);
    EXPECT_EQ(loaded.m_functions[9].GetFktNr(), 209u);
    EXPECT_EQ(loaded.m_params[4], 5u);
    EXPECT_EQ(loaded.m_nCommandType, 2);
    EXPECT_EQ(loaded.m_dwVariableMask, c.dwMaskAfter);
  }
}

TEST_F(DQuelmParameterTest, ACopyTakesEverythingAndTheLinksFollowTheProject) {
  CDQuelmParameter source(plant.get());
  source.m_variables[14] = CProjektVariable(plant.get(), 9, static_cast<const GUID*>(nullptr));
  source.m_functions[2].SetFktNr(4);
  source.m_params[7] = 70;
  source.m_nCommandType = DQUELM_NO_TYPE;
  source.m_dwVariableMask = 3;
  // Starts in another project on purpose, so that the check below proves that Assign takes over
  // the source's project too.
  CDQuelmParameter copy(other.get());
  copy.Assign(&source);
  EXPECT_EQ(copy.GetProjekt(), plant.get());
  EXPECT_EQ(copy.m_variables[14].GetId(), 9u);
  EXPECT_EQ(copy.m_functions[2].GetFktNr(), 4u);
  EXPECT_EQ(copy.m_params[7], 70u);
  EXPECT_EQ(copy.m_nCommandType, DQUELM_NO_TYPE);
  EXPECT_EQ(copy.m_dwVariableMask, 3u);
  copy.SetProjekt(other.get());
  // The links at these places are empty and still have to follow, because a variable or function
  // chosen later is looked up in the link's project.
  EXPECT_EQ(copy.m_variables[0].GetProjekt(), other.get());
  EXPECT_EQ(copy.m_functions[9].GetProjekt(), other.get());
}

TEST_F(DQuelmParameterTest, TheParameterTextListsTheFirstTenVariables) {
  for (DWORD i = 0; i < DQUELM_VARIABLES; ++i) {
    CString name;
    name.Format(u"V%u", i);
    Variable(300 + i, name.GetString(), u"");
  }
  CDQuelmParameter set(plant.get());
  // Place 1 stays empty to show that the text keeps its position as ", ," instead of closing the
  // gap. The places from 10 on are filled too, but must not appear.
  for (int i = 0; i < DQUELM_VARIABLES; ++i)
    if (i != 1) set.m_variables[i] = CProjektVariable(plant.get(), 300 + i, static_cast<const GUID*>(nullptr));
  CFktBild withFilter(plant.get(), 3);
  withFilter.CreateFilter(plant.get(), RUNTIME_CLASS(CDQuelmParameter));
  CString text;
  EXPECT_TRUE(set.Parameter(text, &withFilter));
  EXPECT_EQ(text, CString(u" [V0, , V2, V3, V4, V5, V6, V7, V8, V9]"));
  CFktBild withoutFilter(plant.get(), 3);
  // Emptied so that the second comparison sees only what the second call puts in.
  text.Empty();
  EXPECT_TRUE(set.Parameter(text, &withoutFilter));
  EXPECT_EQ(text, CString(u" [???]"));
}

namespace {

std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

// "Name:id" of each declared entry of the holder, in order.
std::vector<std::string> Entries(CPropBase& holder) {
  std::vector<std::string> names;
  CPropEntryList* pList = holder.GetPropList();
  if (pList == nullptr) return names;
  for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
    const CPropEntryBase* pEntry = pList->GetNext(pos);
    EXPECT_EQ(pEntry->GetGroup(), PROP_NO_GROUP);
    std::string text = Utf8(pEntry->GetName()) + ":" + std::to_string(pEntry->GetId());
    if (pEntry->GetFlags() != 6) text += "/" + std::to_string(pEntry->GetFlags());
    names.push_back(text);
  }
  return names;
}

CPropEntryZT_KNOTEN& TypedFilter(CDQuelmParameter& set) {
  auto* pNode = dynamic_cast<CPropEntryZT_KNOTEN*>(set.FindPropByName(u"TypedFilter"));
  EXPECT_NE(pNode, nullptr);
  return *pNode;
}

// The typed entries of the built-in command type: variables 0..13, no functions, parameters 0, 1.
std::vector<std::string> BuiltInTypeEntries() {
  std::vector<std::string> names;
  // The ids run on from 24798, so VARIABLE_13 has 24811. The parameters start at 24828 and do not
  // follow directly.
  for (int i = 0; i < 14; ++i) names.push_back("VARIABLE_" + std::to_string(i) + ":" + std::to_string(24798 + i));
  names.push_back("PARAMETER_0:24828");
  names.push_back("PARAMETER_1:24829");
  return names;
}

}  // namespace

TEST_F(DQuelmParameterTest, TheSetPublishesItsTypedPropertiesAsOneSubObject) {
  DefineOskoBefehl();
  CDQuelmParameter set(plant.get());
  EXPECT_EQ(Entries(set), (std::vector<std::string>{"Dummy:23982/0", "TypedFilter:24797"}));
  CPropEntryZT_KNOTEN& node = TypedFilter(set);
  // The 99 and the pointer to the set are wrong on purpose: the getter has to overwrite both, and
  // for index -1 it has to clear the pointer.
  DWORD dwValue = 99;
  CPropBase* pSub = &set;
  ASSERT_TRUE(node.CallNodeGetter(&set, -1, dwValue, pSub, nullptr));
  EXPECT_EQ(dwValue, 1u);
  EXPECT_EQ(pSub, nullptr);
  // Type 0 has no definition, so its typed holder has no entries.
  ASSERT_TRUE(node.CallNodeGetter(&set, 0, dwValue, pSub, nullptr));
  // The value read for index 0 is the command type plus one, so type 0 reads as 1, and 0 is left
  // for no type.
  EXPECT_EQ(dwValue, 1u);
  ASSERT_EQ(pSub, &set.GetTyped());
  EXPECT_TRUE(Entries(*pSub).empty());
  struct Case {
    DWORD dwWritten;
    LONG nType;
    bool bBuiltIn;
  };
  // The type is the written value less one: 3 gives type 2 and 0 gives DQUELM_NO_TYPE. 11 gives
  // 10, which lies beyond the table; the set keeps it, but its typed holder falls back to no type
  // and has no entries. Writing 3 again shows that the entries come back.
  for (const Case& c : {Case{3, 2, true}, Case{0, DQUELM_NO_TYPE, false}, Case{11, 10, false}, Case{3, 2, true}}) {
    SCOPED_TRACE(c.dwWritten);
    DWORD dwWritten = c.dwWritten;
    CPropBase* pTyped = nullptr;
    ASSERT_EQ(node.CallNodeSetter(&set, 0, dwWritten, pTyped), PROP_OK);
    EXPECT_EQ(set.m_nCommandType, c.nType);
    ASSERT_EQ(pTyped, &set.GetTyped());
    EXPECT_EQ(set.GetTyped().GetType(), c.bBuiltIn ? c.nType : DQUELM_NO_TYPE);
    EXPECT_EQ(set.GetTyped().GetOwner(), &set);
    EXPECT_EQ(Entries(*pTyped), c.bBuiltIn ? BuiltInTypeEntries() : std::vector<std::string>{});
    ASSERT_TRUE(node.CallNodeGetter(&set, 0, dwValue, pSub, nullptr));
    EXPECT_EQ(dwValue, static_cast<DWORD>(c.nType + 1));
  }
  // A type changed on the set itself is taken when the node is read; the holder of a type stays
  // the same one.
  CPropBase* pBuiltIn = pSub;
  // Goes around the node's setter, so the typed holder has to notice the new type by itself at the
  // next read.
  set.m_nCommandType = DQUELM_NO_TYPE;
  ASSERT_TRUE(node.CallNodeGetter(&set, 0, dwValue, pSub, nullptr));
  EXPECT_EQ(dwValue, 0u);
  EXPECT_TRUE(Entries(*pSub).empty());
  set.m_nCommandType = BEFSKRIPT_TYPE_OSKO;
  ASSERT_TRUE(node.CallNodeGetter(&set, 0, dwValue, pSub, nullptr));
  // The same holder as before the change to no type, so it was kept and not built anew.
  EXPECT_EQ(pSub, pBuiltIn);
  set.m_nCommandType = DQUELM_NO_TYPE;
  // Only one sub object exists, so index 1 is refused, and a refused write has to leave both the
  // pointer and the command type as they were.
  DWORD dwWritten = 3;
  CPropBase* pTyped = nullptr;
  EXPECT_EQ(node.CallNodeSetter(&set, 1, dwWritten, pTyped), PROP_OUTOFLIMITS);
  EXPECT_EQ(pTyped, nullptr);
  EXPECT_EQ(set.m_nCommandType, DQUELM_NO_TYPE);
}

TEST_F(DQuelmParameterTest, TheTypedPropertiesReadAndWriteTheOwnersLinksAndParameters) {
  DefineOskoBefehl();
  CVariableRT& feedback = Variable(51, u"Feedback", u"");
  CDQuelmParameter set(plant.get());
  set.m_nCommandType = BEFSKRIPT_TYPE_OSKO;
  set.m_params[1] = 1;
  // The typed holder keeps no values of its own: what is written through it lands in the links and
  // parameters of the set, and reads come from there.
  CDQuelmTypedParameter& typed = set.GetTyped();
  EXPECT_EQ(typed.GetPropProject(), plant.get());
  // Written by name, the variable is looked up in the project the holder gets from its owner.
  // Place 13 is the last one the built-in type publishes.
  EXPECT_EQ(PropSetByName(&typed, u"VARIABLE_13", COleVariant(u"Feedback")), PROP_OK);
  EXPECT_EQ(set.m_variables[13].GetVariable(), &feedback);
  COleVariant read;
  ASSERT_EQ(PropGetByName(&typed, u"PARAMETER_1", &read), PROP_OK);
  EXPECT_EQ(c_funktionVariantToDouble(&read), 1.0);
  // Numbers are written as the property sheets write them, as text.
  CPropEntryBase* pFirst = typed.FindPropByName(u"PARAMETER_0");
  ASSERT_NE(pFirst, nullptr);
  pFirst->SetText(&typed, u"30");
  EXPECT_EQ(set.m_params[0], 30u);
  // Names the type does not give are not published.
  EXPECT_NE(PropGetByName(&typed, u"VARIABLE_14", &read), PROP_OK);
  EXPECT_NE(PropGetByName(&typed, u"FUNCTION_0", &read), PROP_OK);
  EXPECT_NE(PropGetByName(&typed, u"PARAMETER_2", &read), PROP_OK);
  // A copy has its own typed holder, on itself.
  CDQuelmParameter copy(set);
  // If a copy's holder still pointed to the original, writing a property of the copy would change
  // the original instead.
  EXPECT_EQ(copy.GetTyped().GetOwner(), &copy);
  EXPECT_EQ(copy.m_params[0], 30u);
  // A holder made by the property model has no owner and no entries.
  std::unique_ptr<CPropBase> pMade(CDQuelmTypedParameter::CreatePropBase());
  auto* pOwnerless = dynamic_cast<CDQuelmTypedParameter*>(pMade.get());
  ASSERT_NE(pOwnerless, nullptr);
  EXPECT_EQ(pOwnerless->GetOwner(), nullptr);
  EXPECT_EQ(pOwnerless->GetType(), DQUELM_NO_TYPE);
  // The project comes from the owner, so without one the answer has to be null.
  EXPECT_EQ(pOwnerless->GetPropProject(), nullptr);
  EXPECT_TRUE(Entries(*pOwnerless).empty());
  // Its class record makes no objects and is not serialisable.
  EXPECT_EQ(std::string(pOwnerless->GetRuntimeClass()->m_lpszClassName), "CDQuelmTypedParameter");
  EXPECT_EQ(pOwnerless->GetRuntimeClass()->m_wSchema, 0xFFFFu);
  EXPECT_EQ(pOwnerless->GetRuntimeClass()->m_pfnCreateObject, nullptr);
  std::unique_ptr<CPropBase> pSet(CDQuelmParameter::CreatePropBase());
  EXPECT_NE(dynamic_cast<CDQuelmParameter*>(pSet.get()), nullptr);
}

// The rules of a screen opened with replacements: a variable named by a rule is replaced, one
// whose rule names a missing variable and one no rule names stay; each function link is asked
// for with its index and takes the answer.
TEST_F(DQuelmParameterTest, TheLinksTakeTheReplacementsOfTheScreensRules) {
  CVariableRT& a = Variable(61, u"A1", u"");
  CVariableRT& b = Variable(62, u"B1", u"");
  CVariableRT& kept = Variable(63, u"C1", u"");
  CVariableRT& missing = Variable(64, u"D1", u"");
  CDQuelmParameter set(plant.get());
  set.m_variables[0] = CProjektVariable(plant.get(), &a);
  set.m_variables[5] = CProjektVariable(plant.get(), &kept);
  set.m_variables[14] = CProjektVariable(plant.get(), &missing);
  // No variable has the id 999, so this link cannot be resolved and there is nothing to look up in
  // the rules.
  set.m_variables[7] = CProjektVariable(plant.get(), 999, static_cast<const GUID*>(nullptr));
  for (int i = 0; i < DQUELM_FUNCTIONS; ++i) set.m_functions[i].SetFktNr(static_cast<DWORD>(i == 4 ? 7 : 0));
  screens_test::TableRules rules;
  // A1 is replaced by B1. D1 has a rule whose target is null, which must leave the link alone
  // rather than empty it. C1 has no rule.
  rules.variables = {{&a, &b}, {&missing, nullptr}};
  rules.functions = {{7, 70}};
  EXPECT_TRUE(set.RemapIdentifiers(rules));
  EXPECT_EQ(set.m_variables[0].GetVariable(), &b);
  EXPECT_EQ(set.m_variables[5].GetVariable(), &kept);
  EXPECT_EQ(set.m_variables[14].GetVariable(), &missing);
  EXPECT_EQ(set.m_variables[7].GetId(), 999u) << "an unresolved link stays as it is";
  EXPECT_EQ(set.m_functions[4].GetFktNr(), 70u);
  EXPECT_EQ(set.m_functions[0].GetFktNr(), 0u);
  // The rules are asked for every function place, empty ones included, with the number and the
  // index. So place 4 appears as 7 and 4, and place 9 as 0 and 9.
  ASSERT_EQ(rules.asked.size(), static_cast<std::size_t>(DQUELM_FUNCTIONS));
  EXPECT_EQ(rules.asked[4], (std::pair<DWORD, int>{7, 4}));
  EXPECT_EQ(rules.asked[9], (std::pair<DWORD, int>{0, 9}));
  // A filter without links remaps nothing.
  CBildFilter plain(plant.get());
  // The base filter has no links and answers false, while the set above answered true.
  EXPECT_FALSE(plain.RemapIdentifiers(rules));
}
