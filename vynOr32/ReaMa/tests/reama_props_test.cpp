// The property descriptions of the shared matrices, their states and chain states, and the
// automation objects "IRemas", "IRema" and "IState", called by name as scripts call them.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../../Treiber/tests/DispTesting.h"
#include "ReaMaTesting.h"
#include "qvtools/QV_MemFile.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Projekt/Guid.h"

namespace {

using namespace reama_test;
using treiber_test::CallByName;
using treiber_test::DispResult;

// Streamed messages and compared texts are narrow, so that a failed check prints readable
// characters instead of 16-bit values.
std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }
QV_CVariant Text(const char16_t* pszText) { return QV_CVariant(CString(pszText)); }

// The number a property reads as, whatever its type; a bool as 0 or 1.
double ReadNumber(CPropBase& holder, const char16_t* pszName) {
  VARIANT value;
  // The variant starts out empty so that VariantClear below is valid even when the getter fails
  // and stores nothing. A failed read is recorded and the function still returns a number.
  VariantInit(&value);
  EXPECT_EQ(PropGetByName(&holder, pszName, &value), PROP_OK) << Utf8(CString(pszName));
  // A true VARIANT_BOOL is -1. The mapping to 1 lets a table row compare the value read with the 1
  // it wrote; the script queries further down skip this step and therefore expect -1.
  const double d = value.vt == VT_BOOL ? (value.boolVal != VARIANT_FALSE ? 1.0 : 0.0) : c_funktionVariantToDouble(&value);
  VariantClear(&value);
  return d;
}

// Writes the number as a property sheet writes its text.
void Write(CPropBase& holder, const char16_t* pszName, double dValue) {
  CPropEntryBase* pEntry = holder.FindPropByName(pszName);
  // A failed assertion leaves just this helper; the calling test goes on and then also reports the
  // field that was not written.
  ASSERT_NE(pEntry, nullptr) << Utf8(CString(pszName));
  CString text;
  // The entry's own type picks the text. A bool takes the words TRUE and FALSE, other types a
  // decimal number without trailing zeros: 2.5 becomes "2.5" and 0x11 becomes "17".
  if (pEntry->GetVarType() == VT_BOOL)
    text = dValue != 0.0 ? u"TRUE" : u"FALSE";
  else
    text.Format(u"%.15g", dValue);
  // The result is not looked at here; the callers find out whether the write was taken by
  // comparing the field or reading it back.
  pEntry->SetText(&holder, text);
}

// The call raises the framework's invalid-argument error.
void ExpectInvalidArgument(const std::function<void()>& call) {
  try {
    call();
    // Reached when the call returns normally. An exception of another type is not caught here and
    // fails the test through the test framework.
    ADD_FAILURE() << "no invalid-argument error";
  } catch (CInvalidArgException* e) {
    // The framework throws its exceptions as pointers, so whoever catches one has to release it
    // with Delete.
    e->Delete();
  }
}

// The node entry's getter and setter, as a property sheet calls them.
struct Node {
  // Kept by reference: the holder has to outlive the Node.
  CPropBase& holder;
  CPropEntryZT_KNOTEN* pEntry;
  // The cast gives null for an unknown name as well as for an entry of another type, so one check
  // covers both. The ASSERT macros return from their function and cannot stand in a constructor,
  // hence EXPECT.
  Node(CPropBase& h, const char16_t* pszName) : holder(h), pEntry(dynamic_cast<CPropEntryZT_KNOTEN*>(h.FindPropByName(pszName))) {
    EXPECT_NE(pEntry, nullptr);
  }
  // The index -1 asks the getter for the number of children, which comes back in dwCount; no child
  // is handed out.
  DWORD Count() {
    DWORD dwCount = 0;
    CPropBase* pChild = nullptr;
    pEntry->CallNodeGetter(&holder, -1, dwCount, pChild, nullptr);
    return dwCount;
  }
  // For an index from 0 on, the getter uses the same out-parameter for the child's flag instead of
  // the count, which is why dwCount is passed on as the flag. What an index past the end does
  // depends on the node: "SubState" and "Chain" raise an error, "State" gives the fallback state.
  CPropBase* Get(LONG nIndex, DWORD* pdwFlag = nullptr) {
    DWORD dwCount = 0;
    CPropBase* pChild = nullptr;
    pEntry->CallNodeGetter(&holder, nIndex, dwCount, pChild, nullptr);
    if (pdwFlag != nullptr) *pdwFlag = dwCount;
    return pChild;
  }
  // The setter makes the child itself and hands back a pointer to it; the child belongs to the
  // holder. Writing at index 0 first empties the list, so children have to be written in ascending
  // order from 0. The flag chooses the kind of child where a node has more than one.
  CPropBase* Set(LONG nIndex, DWORD dwFlag = 0) {
    CPropBase* pChild = nullptr;
    EXPECT_EQ(pEntry->CallNodeSetter(&holder, nIndex, dwFlag, pChild), PROP_OK);
    return pChild;
  }
};

class ReaMaPropsTest : public ReaMaTest {
 protected:
  // Each test runs on a fresh fixture and so starts with an empty manager.
  CReaMap map{p6500.get()};

  // A matrix of the manager with plain states 1 to nStates - 1 of colours 10, 20, ...
  template <class T = CReaMaBin>
  T& Matrix(const char16_t* pszName, int nStates = 1) {
    // The manager takes the matrix over in AddWithNewId. The tests work with the returned
    // reference and do not delete it.
    auto* pMatrix = new T(p6500.get());
    pMatrix->SetName(pszName);
    // State 0, the default state, exists from construction and counts in nStates: with 3, two
    // states of the colours 10 and 20 are added, with 1 none.
    for (int i = 1; i < nStates; ++i) {
      auto* pState = MakeState(p6500.get(), ZUSTAND_ALARM, u"S");
      pState->SetColorValue(static_cast<DWORD>(10 * i));
      pMatrix->AddState(pState);
    }
    EXPECT_TRUE(map.AddWithNewId(pMatrix));
    // Both flags are cleared last, after naming and adding, so that a flag found set later comes
    // from what the test did.
    pMatrix->SetModified(false);
    map.SetModified(FALSE);
    return *pMatrix;
  }
};

}  // namespace

// Each row is checked twice over: first the fixed data of the entry, then a write by name that
// must reach the field, read back the same and mark the matrix as changed. For "ReaWert" the text
// "5" has to arrive as 5 in m_dwReaWert.
TEST_F(ReaMaPropsTest, AStatesConditionsAreWrittenByNameUnderTheirNumbersAndTellTheMatrix) {
  CReaMaAna& matrix = Matrix<CReaMaAna>(u"A", 2);
  // GetStateAt returns the base type, while the condition fields belong to CReaZustand.
  auto& state = *static_cast<CReaZustand*>(matrix.GetStateAt(1));
  using Field = std::function<double(const CReaZustand&)>;
  // The field is reached through a function and not through a member pointer because the fields
  // have different types; as double they all fit one table.
  struct Row {
    const char16_t* name;
    DWORD dwText;
    LONG nNumber;
    double dValue;
    Field field;
  } rows[] = {
      {u"CheckArt", 23320, 10, 4, [](const CReaZustand& z) { return z.m_dwCheckArt; }},
      {u"ReaAlarm", 23321, 11, 2.5, [](const CReaZustand& z) { return z.m_dReaAlarm; }},
      {u"ReaWert", 23322, 12, 5, [](const CReaZustand& z) { return z.m_dwReaWert; }},
      {u"ReaWertMaske", 23323, 13, 7, [](const CReaZustand& z) { return z.m_dwReaWertMaske; }},
      {u"ReaWertFlanke", 23324, 14, 2, [](const CReaZustand& z) { return z.m_dwReaWertFlanke; }},
      {u"ReaStatusStd", 23325, 15, 0x11, [](const CReaZustand& z) { return z.m_dwReaStatusStd; }},
      {u"ReaStatusExt", 23326, 16, 0x22, [](const CReaZustand& z) { return z.m_dwReaStatusExt; }},
      {u"ReaStatusMaskeStd", 23327, 17, 0x33, [](const CReaZustand& z) { return z.m_dwReaStatusMaskeStd; }},
      {u"ReaStatusMaskeExt", 23328, 18, 0x44, [](const CReaZustand& z) { return z.m_dwReaStatusMaskeExt; }},
      {u"ReaStatusFlankeStd", 23329, 19, 0x55, [](const CReaZustand& z) { return z.m_dwReaStatusFlankeStd; }},
      {u"ReaStatusFlankeExt", 23330, 20, 0x66, [](const CReaZustand& z) { return z.m_dwReaStatusFlankeExt; }},
      {u"ReaAlarmBis", 23331, 21, 9.5, [](const CReaZustand& z) { return z.m_dReaAlarmBis; }},
      {u"AllValues", 23332, 22, 1, [](const CReaZustand& z) { return z.m_wAllValues; }},
      {u"Counter", 23333, 23, 3, [](const CReaZustand& z) { return z.m_byCounter; }},
      {u"Hysterese", 23334, 24, 0.5, [](const CReaZustand& z) { return z.m_dHysterese; }},
      {u"Wildcards", 23335, 30, 1, [](const CReaZustand& z) { return z.m_bWildcards ? 1 : 0; }},
      {u"CaseSensitive", 23336, 31, 1, [](const CReaZustand& z) { return z.m_bCaseSensitive ? 1 : 0; }},
  };
  for (const Row& row : rows) {
    const std::string name = Utf8(CString(row.name));
    CPropEntryBase* pEntry = state.FindPropByName(row.name);
    ASSERT_NE(pEntry, nullptr) << name;
    EXPECT_EQ(pEntry->GetId(), row.dwText) << name;
    // The number does not follow from the text id: the ids run from 23320 to 23336 without a gap,
    // whereas the numbers run from 10 to 24 and then jump to 30 and 31.
    EXPECT_EQ(pEntry->GetSecondKey(), row.nNumber) << name;
    EXPECT_EQ(pEntry->GetGroup(), PROP_NO_GROUP) << name;
    EXPECT_EQ(pEntry->GetFlags(), 0x6u) << name;
    // Cleared before every write; otherwise the first row's change would satisfy the check for all
    // later rows.
    matrix.SetModified(false);
    Write(state, row.name, row.dValue);
    EXPECT_EQ(row.field(state), row.dValue) << name;
    EXPECT_EQ(ReadNumber(state, row.name), row.dValue) << name;
    EXPECT_TRUE(matrix.IsModified()) << name;
  }
  // The one condition that is a text stays outside the table, whose rows carry numbers.
  EXPECT_EQ(PropSetByName(&state, u"ReaStringValue", Text(u"DE*")), PROP_OK);
  EXPECT_EQ(state.m_strReaStringValue, CString(u"DE*"));
  // The conditions follow the entries of every state.
  EXPECT_EQ(state.GetPropList()->GetHead()->GetName(), CString(u"Text"));
  EXPECT_EQ(state.GetPropList()->GetTail()->GetName(), CString(u"ReaStringValue"));
  EXPECT_EQ(state.GetPropStatic()->GetClassName(), CString(u"CReaZustand"));
}

// Node indexes and sub-state numbers differ by one. GetSubState(0) is the state itself and
// GetSubStateCount includes it, while the node counts and numbers the real sub-states from 0.
// Three sub-states thus give a node count of 3, and node index 2 is sub-state 3.
TEST_F(ReaMaPropsTest, TheSubStateNodeCountsReachesAndReplacesTheSubStates) {
  auto* pHolder = new CReaUnterZustand(p6500.get());
  // AddSubState can return a different object when it is called on a plain state. This one is a
  // holder from the start, so pHolder stays valid and the return value is not needed.
  for (int i = 0; i < 3; ++i) pHolder->AddSubState(MakeState(p6500.get(), 0, u"Sub"));
  std::unique_ptr<CReaUnterZustand> holder(pHolder);
  Node node(*pHolder, u"SubState");
  EXPECT_EQ(node.pEntry->GetId(), 23342u);
  EXPECT_EQ(node.Count(), 3u);
  EXPECT_EQ(node.Get(0), pHolder->GetSubState(1));
  EXPECT_EQ(node.Get(2), pHolder->GetSubState(3));
  // With three children index 2 is the last one; 3 is the first to raise the error.
  ExpectInvalidArgument([&] { node.Get(3); });

  CPropBase* pNew = node.Set(0);
  // The write at 0 dropped all three sub-states and made one: the state itself plus one gives 2.
  EXPECT_EQ(pHolder->GetSubStateCount(), 2);
  EXPECT_EQ(pNew, pHolder->GetSubState(1));
  // The child made by the setter must know its project, because its function link refers to a
  // function by number within that project.
  EXPECT_EQ(static_cast<CReaZustand*>(pHolder->GetSubState(1))->GetFunction().GetProjekt(), p6500.get());
  // An index equal to the present count appends; the child made at 0 stays.
  node.Set(1);
  EXPECT_EQ(node.Count(), 2u);
  EXPECT_EQ(pHolder->GetPropStatic()->GetClassName(), CString(u"CReaUnterZustand"));

  CString text;
  // TRUE asks for the name of the whole group, FALSE for that of a single object.
  pHolder->GetDisplayName(text, TRUE);
  EXPECT_EQ(Utf8(text), "States");
  pHolder->GetDisplayName(text, FALSE);
  EXPECT_EQ(Utf8(text), "Status");
}

TEST_F(ReaMaPropsTest, ScriptsReachAStatesSubStatesThroughIState) {
  CReaMaMultiBin& matrix = Matrix<CReaMaMultiBin>(u"M", 3);
  // FALSE leaves the reference count alone, so the pointer needs no Release and is good for as
  // long as the state lives. It also makes identity checks simple: the same object gives the same
  // pointer.
  IDispatch* pPlain = matrix.GetStateAt(1)->GetIDispatch(FALSE);
  {
    DispResult parent;
    CallByName(pPlain, u"Parent", DISPATCH_PROPERTYGET, {}, parent);
    EXPECT_EQ(parent.Dispatch(), matrix.GetIDispatch(FALSE));
    DispResult created;
    CallByName(pPlain, u"CreateSubState", DISPATCH_METHOD, {}, created);
    EXPECT_EQ(created.hr, S_OK);
    // On a plain state the call succeeds but hands out no object, in contrast to the holder below.
    EXPECT_EQ(created.Dispatch(), nullptr);
    DispResult value;
    CallByName(pPlain, u"Value", DISPATCH_PROPERTYGET, {}, value);
    EXPECT_EQ(value.value.dblVal, 0.0);
  }
  // A state with sub-states: two made by script, moved and counted.
  auto* pHolder = new CReaUnterZustand(*static_cast<CReaZustand*>(matrix.GetStateAt(2)));
  // The holder was copied from state 2 before that state is deleted. State 2 was the last, so the
  // holder added next takes the same index.
  matrix.DeleteStateAt(2);
  // From here on the matrix owns the holder.
  matrix.AddState(pHolder);
  IDispatch* pDispatch = pHolder->GetIDispatch(FALSE);
  for (int i = 0; i < 2; ++i) {
    DispResult created;
    CallByName(pDispatch, u"CreateSubState", DISPATCH_METHOD, {}, created);
    ASSERT_NE(created.Dispatch(), nullptr);
    // Script and C++ must see the same object. The first sub-state made has number 1, since 0
    // stands for the state itself.
    EXPECT_EQ(created.Dispatch(), pHolder->GetSubState(static_cast<WORD>(i + 1))->GetIDispatch(FALSE));
  }
  EXPECT_TRUE(matrix.IsModified());
  DispResult count;
  CallByName(pDispatch, u"SubStateCount", DISPATCH_PROPERTYGET, {}, count);
  // Two sub-states plus the state itself.
  EXPECT_EQ(count.value.lVal, 3);
  // Remembered by pointer, so that the move can be proved by identity.
  CZustand* pSecond = pHolder->GetSubState(2);
  // Number 0 is the state itself and cannot move, 1 has no sub-state above it, and 2 has none
  // below. The one possible move stands last, so that the refused ones meet the original order.
  struct Move {
    int nIndex;
    bool bUp;
    bool bMoved;
  } moves[] = {{0, true, false}, {1, true, false}, {2, false, false}, {2, true, true}};
  for (const Move& move : moves) {
    DispResult moved;
    CallByName(pDispatch, u"MoveSubState", DISPATCH_METHOD, {QV_CVariant(move.nIndex), QV_CVariant(move.bUp)}, moved);
    EXPECT_EQ(moved.value.boolVal != VARIANT_FALSE, move.bMoved) << move.nIndex << move.bUp;
  }
  EXPECT_EQ(pHolder->GetSubState(1), pSecond);
  // Number 0 leads back to the state. 0x10001 finds the same sub-state as 1, as if cut to its low
  // 16 bits. Number 3 lies behind the last one and gives the shared empty state, not a null
  // object.
  struct Item {
    double dIndex;
    IDispatch* pExpected;
  } items[] = {{1, pSecond->GetIDispatch(FALSE)},
               {0, pDispatch},
               {0x10000 + 1, pSecond->GetIDispatch(FALSE)},
               {3, CMatrix::GetEmptyState().GetIDispatch(FALSE)}};
  for (const Item& item : items) {
    DispResult found;
    CallByName(pDispatch, u"SubStateItem", DISPATCH_METHOD, {QV_CVariant(item.dIndex)}, found);
    EXPECT_EQ(found.Dispatch(), item.pExpected) << item.dIndex;
  }
}

TEST_F(ReaMaPropsTest, AMatrixsDescriptionRenamesThroughItsManagerAndReadsItsSummary) {
  CReaMaBin& first = Matrix(u"First", 3);
  // Needed so that the rename further down meets a name that is already taken.
  Matrix(u"Second");
  // The rows stand in the order of the description, because the list is walked in step with them.
  // An entry put in between shifts everything behind it.
  struct Entry {
    const char16_t* name;
    DWORD dwText;
    DWORD dwGroup;
    DWORD dwFlags;
    LONG nNumber;
  } entries[] = {{u"GRP_General", 23291, PROP_NO_GROUP, 0x1, -1}, {u"State", 23312, PROP_NO_GROUP, 0x6, -1},
                 {u"Name", 23292, 23291, 0x117, 2},             {u"Type", 23293, 23291, 0x117, 25},
                 {u"StateCount", 23305, 23291, 0x112, 24},       {u"Status", 23298, 23291, 0x2, 3},
                 {u"IsAlarm", 23299, 23291, 0x112, 4},           {u"IsBTB", 23300, 23291, 0x112, 5},
                 {u"IsFunction", 23301, 23291, 0x112, 6},        {u"IsStateBlinking", 23304, 23291, 0x112, 9},
                 {u"States", 24719, 23291, 0x1, -1},             {u"ID", 23340, 23291, 0x2, -1},
                 {u"SystemModelGroup", 25521, 23291, 0x17, -1}};
  CPropEntryList* pList = first.GetPropList();
  // The count has to match before the walk: GetNext must not be called with a position that has
  // run off the end.
  ASSERT_EQ(pList->GetCount(), static_cast<INT_PTR>(std::size(entries)));
  POSITION pos = pList->GetHeadPosition();
  for (const Entry& entry : entries) {
    CPropEntryBase* pEntry = pList->GetNext(pos);
    const std::string name = Utf8(CString(entry.name));
    EXPECT_EQ(pEntry->GetName(), CString(entry.name));
    EXPECT_EQ(pEntry->GetId(), entry.dwText) << name;
    EXPECT_EQ(pEntry->GetGroup(), entry.dwGroup) << name;
    EXPECT_EQ(pEntry->GetFlags(), entry.dwFlags) << name;
    EXPECT_EQ(pEntry->GetSecondKey(), entry.nNumber) << name;
  }
  EXPECT_EQ(first.GetCurrentEntry()->GetName(), CString(u"Name"));
  EXPECT_EQ(first.GetPropDisplayName(), CString(u"First"));

  // The summary and the counts read; none of them is written.
  first.AfterLoad();
  // AfterLoad has gathered the summary from the states. Both added states are alarms, so the
  // status is ZUSTAND_ALARM and "IsBTB" reads 0. "StateCount" gives 3 because the default state
  // counts.
  EXPECT_EQ(ReadNumber(first, u"IsAlarm"), 1.0);
  EXPECT_EQ(ReadNumber(first, u"IsBTB"), 0.0);
  EXPECT_EQ(ReadNumber(first, u"Status"), static_cast<double>(ZUSTAND_ALARM));
  EXPECT_EQ(ReadNumber(first, u"StateCount"), 3.0);
  EXPECT_EQ(ReadNumber(first, u"Type"), 1.0);
  EXPECT_EQ(ReadNumber(first, u"ID"), static_cast<double>(first.GetId()));
  // Which error comes back is left open; the write just must not be taken.
  for (const char16_t* pszName : {u"Type", u"StateCount", u"Status", u"IsAlarm", u"ID"})
    EXPECT_NE(PropSetByName(&first, pszName, QV_CVariant(2.0)), PROP_OK) << Utf8(CString(pszName));
  CPropParam choices;
  first.FindPropByName(u"Type")->GetParam(&first, &choices);
  EXPECT_EQ(choices.GetChoices().GetCount(), 5);

  // A name another matrix holds is refused; the same name is taken without change.
  EXPECT_NE(PropSetByName(&first, u"Name", Text(u"Second")), PROP_OK);
  EXPECT_EQ(Utf8(first.GetName()), "First");
  EXPECT_EQ(PropSetByName(&first, u"Name", Text(u"First")), PROP_OK);
  EXPECT_EQ(PropSetByName(&first, u"Name", Text(u"Third")), PROP_OK);
  // A rename has to reach the manager's lookup as well: the new name finds the matrix and the old
  // one finds nothing.
  EXPECT_EQ(map.GetByName(u"Third"), &first);
  EXPECT_EQ(map.GetByName(u"First"), nullptr);
  EXPECT_TRUE(map.IsModified());
  // A translated text is not a name while the holder validates input.
  {
    // The guard holds until the end of this block, which is what the braces are for. While it is
    // held, the leading @ puts the name out of limits.
    CPropStateGuard validating(&first, CPropStateGuard::LIMITS);
    CPropEntryBase* pName = first.FindPropByName(u"Name");
    EXPECT_EQ(static_cast<CPropEntryVT_BSTR*>(pName)->CallSetter(&first, CString(u"@Text"), 1), PROP_OUTOFLIMITS);
  }
  EXPECT_EQ(Utf8(first.GetName()), "Third");
  // "States" reads its text and takes any write without change.
  CString states;
  first.FindPropByName(u"States")->GetText(&first, states);
  EXPECT_EQ(Utf8(states), "(States)");

  // The equipment groups go out and back as one block.
  CGuid guid;
  ASSERT_EQ(guid.SetFromString(u"11223344-5566-7788-99aa-bbccddeef0aa"), 0);
  // One link is enough to tell a transferred block from an empty list.
  first.GetSystemModelGroups().AddTail(new CSystemModelGroupLink(guid));
  QV_CMemFile block;
  // No seek stands between this write and the read below, so positioning in the block is left to
  // the two methods.
  first.WriteSystemModelGroups(block, nullptr);
  CReaMaBin other(p6500.get());
  EXPECT_EQ(other.ReadSystemModelGroups(block), 0);
  // The two matrices hold separate lists; IsEqual compares what is in them.
  EXPECT_TRUE(other.GetSystemModelGroups().IsEqual(first.GetSystemModelGroups()));

  CString text;
  first.GetDisplayName(text, TRUE);
  EXPECT_EQ(Utf8(text), "Reaction matrices");
  first.GetDisplayName(text, FALSE);
  EXPECT_EQ(Utf8(text), "Reaction matrix");
}

TEST_F(ReaMaPropsTest, TheStateNodeReportsEachStatesKindAndAWriteAtZeroReplacesAllStates) {
  CReaMaBin& matrix = Matrix(u"M", 3);
  // The 1 at offset 228 makes the record a sub-state of the last state. State 2 becomes a holder
  // and the number of states stays 3.
  static_cast<CReaMa&>(matrix).AddStateFromRecord(LegacyRecord().Put<WORD>(228, 1).bytes);
  Node node(matrix, u"State");
  EXPECT_EQ(node.Count(), 3u);
  // Starts at a value the getter does not deliver, so that the 0 expected for state 1 proves it
  // was written.
  DWORD dwFlag = 9;
  EXPECT_EQ(node.Get(1, &dwFlag), matrix.GetStateAt(1));
  EXPECT_EQ(dwFlag, 0u);
  EXPECT_EQ(node.Get(2, &dwFlag), matrix.GetStateAt(2));
  // The flag is 1 for a state with sub-states and 0 for a plain one.
  EXPECT_EQ(dwFlag, 1u);
  // An index beyond the states raises no error here; the shared fallback state comes back.
  EXPECT_EQ(node.Get(7), &CReaMa::GetFallbackState());

  // Written back: index 0 first takes every state, the default state too.
  CPropBase* pFirst = node.Set(0);
  // Three states went and one was made. The assertion protects the access to state 0 that follows.
  ASSERT_EQ(matrix.GetStateCount(), 1);
  EXPECT_EQ(pFirst, matrix.GetStateAt(0));
  // The flag 1 asks for a state with sub-states. It is the value the getter reported, so reading
  // and writing back rebuilds states of the same kind.
  CPropBase* pSecond = node.Set(1, 1);
  ASSERT_EQ(matrix.GetStateCount(), 2);
  EXPECT_NE(dynamic_cast<CReaUnterZustand*>(pSecond), nullptr);
  EXPECT_EQ(static_cast<CReaZustand*>(matrix.GetStateAt(1))->GetFunction().GetProjekt(), p6500.get());
}

TEST_F(ReaMaPropsTest, ScriptsQueryCreateAndDeleteStatesThroughIRema) {
  CReaMaBin& matrix = Matrix(u"M", 3);
  // Valid until DeleteState(2) near the end of the test, and not used after it.
  auto& second = *matrix.GetStateAt(2);
  // Together these flags give the 0x3218 expected from "StateStatus". ZUSTAND_ALARM is left out,
  // so that states 1 and 2 differ in every query.
  second.SetStatus(ZUSTAND_CEL | ZUSTAND_BLINK | ZUSTAND_FUNCTION | ZUSTAND_ON_CLIENTS | ZUSTAND_NOT_ON_SERVER);
  second.SetDelayTime(12);
  second.SetText(u"Second");
  IDispatch* pDispatch = matrix.GetIDispatch(FALSE);
  // Converts without the bool mapping of ReadNumber, so a true answer arrives as -1.
  auto query = [&](const char16_t* pszMember, LONG nStateId) {
    DispResult result;
    CallByName(pDispatch, pszMember, DISPATCH_METHOD, {QV_CVariant(static_cast<int>(nStateId))}, result);
    EXPECT_EQ(result.hr, S_OK);
    return c_funktionVariantToDouble(&result.value);
  };
  // State 1 has just ZUSTAND_ALARM, colour 10 and no delay. "StateIsFunctionServer" is the reverse
  // of ZUSTAND_NOT_ON_SERVER: state 1 lacks that flag and answers -1, state 2 has it and answers
  // 0. The client query follows ZUSTAND_ON_CLIENTS directly.
  struct Query {
    const char16_t* member;
    double dSecond;  // of state 2
    double dOther;   // of state 1
  } queries[] = {{u"StateColor", 20, 10},          {u"StateStatus", 0x3218, ZUSTAND_ALARM},
                 {u"StateDelayZeit", 12, 0},        {u"StateIsAlarm", 0, -1},
                 {u"StateIsBTB", -1, 0},            {u"StateIsFunction", -1, 0},
                 {u"StateIsFunctionServer", 0, -1}, {u"StateIsFunctionClient", -1, 0},
                 {u"StateIsStateBlinking", -1, 0}};
  for (const Query& q : queries) {
    const std::string name = Utf8(CString(q.member));
    EXPECT_EQ(query(q.member, 2), q.dSecond) << name;
    EXPECT_EQ(query(q.member, 1), q.dOther) << name;
    // The call still succeeds. "StateIsFunctionServer" gives 0 here too, although an existing
    // state without the flag answers -1.
    EXPECT_EQ(query(q.member, 9), 0.0) << name;  // no such state
  }
  DispResult text;
  CallByName(pDispatch, u"StateText", DISPATCH_METHOD, {QV_CVariant(2)}, text);
  EXPECT_EQ(Utf8(CString(text.value.bstrVal)), "Second");
  DispResult name;
  CallByName(pDispatch, u"Name", DISPATCH_PROPERTYGET, {}, name);
  EXPECT_EQ(Utf8(CString(name.value.bstrVal)), "M");
  DispResult parent;
  CallByName(pDispatch, u"Parent", DISPATCH_PROPERTYGET, {}, parent);
  EXPECT_EQ(parent.Dispatch(), map.GetIDispatch(FALSE));
  DispResult item;
  CallByName(pDispatch, u"StateItem", DISPATCH_METHOD, {QV_CVariant(9.0)}, item);
  // An unknown number gives the fallback state's object, so a script can go on reading from the
  // result.
  EXPECT_EQ(item.Dispatch(), CReaMa::GetFallbackState().GetIDispatch(FALSE));

  DispResult created;
  CallByName(pDispatch, u"CreateState", DISPATCH_METHOD, {}, created);
  // The new state goes to the end, at index 3, which is read next.
  ASSERT_EQ(matrix.GetStateCount(), 4);
  EXPECT_EQ(created.Dispatch(), matrix.GetStateAt(3)->GetIDispatch(FALSE));
  EXPECT_TRUE(matrix.IsModified());
  // Index 0 stays (a negative number counts as 0); an index beyond the states is an invalid
  // argument and changes nothing.
  for (double dIndex : {0.0, -1.0}) {
    DispResult keep;
    CallByName(pDispatch, u"DeleteState", DISPATCH_METHOD, {QV_CVariant(dIndex)}, keep);
    // The call reports success although the default state stays; the count checked below covers
    // both of these calls.
    EXPECT_EQ(keep.hr, S_OK);
  }
  DispResult beyond;
  CallByName(pDispatch, u"DeleteState", DISPATCH_METHOD, {QV_CVariant(4.0)}, beyond);
  // An exception inside the call reaches the script as DISP_E_EXCEPTION, with the actual error in
  // the exception information. With four states, 4 is the first invalid index.
  EXPECT_EQ(beyond.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(beyond.info.scode, E_INVALIDARG);
  EXPECT_EQ(matrix.GetStateCount(), 4);
  DispResult deleted;
  CallByName(pDispatch, u"DeleteState", DISPATCH_METHOD, {QV_CVariant(2.0)}, deleted);
  ASSERT_EQ(matrix.GetStateCount(), 3);
  // The states behind a deleted one move up: the state made by script goes from index 3 to 2 and
  // remains the same object.
  EXPECT_EQ(matrix.GetStateAt(2)->GetIDispatch(FALSE), created.Dispatch());
}

TEST_F(ReaMaPropsTest, ScriptsFindMatricesThroughIRemasByNameIndexAndId) {
  CReaMaBin& first = Matrix(u"First");
  CReaMaBin& second = Matrix(u"Second");
  IDispatch* pDispatch = map.GetIDispatch(FALSE);
  DispResult count;
  CallByName(pDispatch, u"Count", DISPATCH_PROPERTYGET, {}, count);
  EXPECT_EQ(count.value.lVal, 2);
  // "Item" takes a name or a position from 0, "ItemById" an id or a name. A position out of range
  // is an error; a name or id that nobody has gives no object and still succeeds.
  struct Find {
    const char16_t* member;
    QV_CVariant key;
    IDispatch* pExpected;
    HRESULT hr;
  } finds[] = {{u"Item", Text(u"Second"), second.GetIDispatch(FALSE), S_OK},
               {u"Item", QV_CVariant(1.0), second.GetIDispatch(FALSE), S_OK},
               {u"Item", QV_CVariant(2.0), nullptr, DISP_E_EXCEPTION},
               {u"Item", QV_CVariant(-1.0), nullptr, DISP_E_EXCEPTION},
               {u"Item", Text(u"None"), nullptr, S_OK},
               {u"ItemById", QV_CVariant(static_cast<double>(first.GetId())), first.GetIDispatch(FALSE), S_OK},
               {u"ItemById", Text(u"First"), first.GetIDispatch(FALSE), S_OK},
               {u"ItemById", QV_CVariant(99.0), nullptr, S_OK}};
  for (const Find& find : finds) {
    DispResult result;
    CallByName(pDispatch, find.member, DISPATCH_METHOD, {find.key}, result);
    EXPECT_EQ(result.hr, find.hr) << Utf8(CString(find.member));
    EXPECT_EQ(result.Dispatch(), find.pExpected) << Utf8(CString(find.member));
  }

  // The walk goes in id order and ends with none.
  std::vector<CReaMa*> walked;
  // GetNext returns the current matrix and moves the position on; the position becomes null after
  // the last one.
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) walked.push_back(map.GetNext(pos));
  EXPECT_EQ(walked, (std::vector<CReaMa*>{&first, &second}));
  POSITION ended = nullptr;
  // A null position is allowed here and yields null.
  EXPECT_EQ(map.GetNext(ended), nullptr);
  // A manager without a project or matrices has no start position, so the loop above would not run
  // at all.
  EXPECT_EQ(CReaMap().GetStartPosition(), nullptr);
}

TEST_F(ReaMaPropsTest, AMultiMatrixsSettingsAreNumberedAndTheBitCountStopsAt32) {
  CReaMaMultiBin& matrix = Matrix<CReaMaMultiBin>(u"M");
  // The rows take the ends of each run. Text ids go on without a gap, for example 24453 to 24484
  // for the 32 value bits. The numbers do not: "StatusBit0" and "StatusBit1" have 116 and 117,
  // while 2 to 31 run from 59 to 88.
  struct Entry {
    const char16_t* name;
    DWORD dwText;
    LONG nNumber;
  } entries[] = {{u"Anzahl", 24452, 26},      {u"WertBit0", 24453, 27},    {u"WertBit31", 24484, 58},
                 {u"StatusBit0", 24485, 116}, {u"StatusBit1", 24486, 117}, {u"StatusBit2", 24487, 59},
                 {u"StatusBit31", 24516, 88}, {u"CELAnsicht0", 24517, 89}, {u"CELAnsicht6", 24523, 95},
                 {u"CELLaenge0", 24524, 96},  {u"CELLaenge6", 24530, 102}, {u"Abgeschaltet", 24531, 103},
                 {u"AbgeschaltetStatusIgnore", 24534, 106}, {u"KeinAltNeuVergleich_NEZ", 24536, 108}};
  for (const Entry& entry : entries) {
    CPropEntryBase* pEntry = matrix.FindPropByName(entry.name);
    ASSERT_NE(pEntry, nullptr) << Utf8(CString(entry.name));
    EXPECT_EQ(pEntry->GetId(), entry.dwText) << Utf8(CString(entry.name));
    EXPECT_EQ(pEntry->GetSecondKey(), entry.nNumber) << Utf8(CString(entry.name));
    EXPECT_EQ(pEntry->GetGroup(), 24451u) << Utf8(CString(entry.name));
  }
  EXPECT_EQ(matrix.GetPropStatic()->GetClassName(), CString(u"CReaMaMultiBin"));
  // Each entry reads and writes its field alone.
  Write(matrix, u"WertBit3", 0x41);
  Write(matrix, u"StatusBit3", 50);
  Write(matrix, u"CELLaenge6", 33);
  Write(matrix, u"AbgeschaltetStatusMaske", 0x30);
  EXPECT_EQ(matrix.m_valueBits[3], 0x41);
  EXPECT_EQ(matrix.m_statusBits[3], 50);
  // The neighbour keeps its 0, so the write to index 3 hit that element alone.
  EXPECT_EQ(matrix.m_statusBits[2], 0);
  EXPECT_EQ(matrix.m_lengths[6], 33);
  EXPECT_EQ(matrix.m_dwSwitchedOffMask, 0x30u);
  // Nothing has been written to these two settings; 511 and 79 are what a new matrix starts with.
  EXPECT_EQ(ReadNumber(matrix, u"AbgeschaltetStatusIgnore"), 511.0);
  EXPECT_EQ(ReadNumber(matrix, u"CELLaenge0"), 79.0);
  // More than 32 mapped bits are refused and the count stays.
  Write(matrix, u"Anzahl", 32);
  auto* pCount = static_cast<CPropEntryVT_UI1*>(matrix.FindPropByName(u"Anzahl"));
  // Called directly, because Write does not return the result. 32 is the highest count taken and
  // 33 the first one refused.
  EXPECT_EQ(pCount->CallSetter(&matrix, BYTE{33}, 1), PROP_OUTOFLIMITS);
  EXPECT_EQ(matrix.m_byBitCount, 32);
  // The multi-numeric kind has the same description.
  CReaMaMultiAna ana(p6500.get());
  EXPECT_NE(ana.FindPropByName(u"KeinAltNeuVergleich"), nullptr);
}

TEST_F(ReaMaPropsTest, TheChainNodeAppendsChainStatesAndAHalfOfAPatternKeepsTheOther) {
  CReaMaMultiBin& matrix = Matrix<CReaMaMultiBin>(u"M");
  // Chain indexes are not shifted, unlike those of sub-states: node index n is element n of
  // m_chain.
  Node node(matrix, u"Chain");
  EXPECT_EQ(node.pEntry->GetId(), 24882u);
  EXPECT_EQ(node.Count(), 0u);
  // An engineering tool writes the chain states in index order.
  for (LONG n = 0; n < 2; ++n) {
    CPropBase* pChain = node.Set(n);
    // The address is compared, so the text set next goes into the stored element and not into a
    // copy.
    ASSERT_EQ(pChain, &matrix.m_chain.GetAt(n));
    EXPECT_EQ(PropSetByName(pChain, u"ChainText", Text(n == 0 ? u"Open" : u"Shut")), PROP_OK);
  }
  EXPECT_EQ(node.Count(), 2u);
  EXPECT_EQ(Utf8(matrix.m_chain.GetAt(1).m_strChainText), "Shut");
  ExpectInvalidArgument([&] { node.Get(2); });

  // Taken after both elements exist and not used once the list is started again at the end.
  QV_MultiRemaKettZustand& chain = matrix.m_chain.GetAt(0);
  chain.m_ullChainState = 0x1111111122222222ull;
  chain.m_ullChainStateMask = 0x3333333344444444ull;
  // The rows build on each other. The low half of 0x1111111122222222 is written first and gives
  // 0x11111111000000AA; the high half then gives 0x000000AA000000AA. The pattern's halves differ
  // at the start, so a write to the wrong one shows.
  struct Half {
    const char16_t* name;
    DWORD dwText;
    ULONGLONG QV_MultiRemaKettZustand::*pField;
    ULONGLONG ullAfter;
  } halves[] = {{u"ChainStateLO", 23345, &QV_MultiRemaKettZustand::m_ullChainState, 0x11111111000000AAull},
                {u"ChainStateHI", 23346, &QV_MultiRemaKettZustand::m_ullChainState, 0x000000AA000000AAull},
                {u"ChainStateMaskLO", 23347, &QV_MultiRemaKettZustand::m_ullChainStateMask, 0x33333333000000AAull},
                {u"ChainStateMaskHI", 23348, &QV_MultiRemaKettZustand::m_ullChainStateMask, 0x000000AA000000AAull}};
  for (const Half& half : halves) {
    EXPECT_EQ(chain.FindPropByName(half.name)->GetId(), half.dwText);
    Write(chain, half.name, 0xAA);
    EXPECT_EQ(chain.*half.pField, half.ullAfter) << Utf8(CString(half.name));
    // Reading gives the one half, 0xAA as 170, and not the whole 64-bit pattern.
    EXPECT_EQ(ReadNumber(chain, half.name), 170.0);
  }
  Write(chain, u"ChainValue", 5);
  Write(chain, u"ChainValueMask", 7);
  EXPECT_EQ(chain.m_dwChainValue, 5u);
  EXPECT_EQ(chain.m_dwChainValueMask, 7u);

  // A write at index 0 starts the list again.
  node.Set(0);
  // Both elements went and one new one came. Its empty text shows that it is not the old "Open".
  EXPECT_EQ(node.Count(), 1u);
  EXPECT_TRUE(matrix.m_chain.GetAt(0).m_strChainText.IsEmpty());
}
