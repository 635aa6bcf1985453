// The property descriptions of the limit and of the variable's limit, entry by entry, and the
// rules of their accessors: enabled states, refusals, choices, own-value flags and the
// automation access by dispatch id.
#include <gtest/gtest.h>

#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "VariablenTesting.h"
#include "vynor/Prop/PropEntryColor.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/PropEntryVariable.h"
#include "vynor/Variablen/VarGrenze.h"
#include "vynor/Variablen/VariableBase.h"
#include "vynor/vynFunctions/PropEntryFunction.h"

namespace {

// One expected entry of a property description. ExpectDescription compares these fields with the
// entry at the same position in the holder's list. The mark field speaks of a variable's limit
// only; on a plain limit the mark must be absent.
struct Row {
  const char16_t* name;
  const char* kind;
  DWORD id;
  DWORD group;
  DWORD flags;
  LONG number;  // dispatch id, -1: none
  LONG maxLength;
  DWORD option;
  bool mark;  // offers an own-value flag in a variable's limit
};

// The group of entries that hang under no node. GrenzWertX itself carries it, its five GRP_ nodes
// carry its id 22090, and a setting such as Text carries the id of its node, 22118.
constexpr DWORD T = 0xFFFFFFFF;

// The order of the rows is part of the expectation, because the list is walked in step with this
// table. A new entry needs its row at the same position.
const std::vector<Row> kLimit = {
    {u"GrenzWertX", "KNOTEN", 22090, T, 0x200, -1, 0, 0, false},
    {u"GRP_Ranges", "KNOTEN", 22118, 22090, 0x1, -1, 0, 0, false},
    {u"GRP_AML_CEL", "KNOTEN", 22184, 22090, 0x1, -1, 0, 0, false},
    {u"GRP_Function", "KNOTEN", 22185, 22090, 0x1, -1, 0, 0, false},
    {u"GRP_AddAttrib", "KNOTEN", 22183, 22090, 0x1, -1, 0, 0, false},
    {u"GRP_Help", "KNOTEN", 22186, 22090, 0x1, -1, 0, 0, false},
    {u"ModifiedCnt", "UI4", 22034, T, 0x8, -1, 0, 0, false},
    {u"ID_Parent", "UI4", 22113, T, 0x8, 3, 0, 0, false},
    {u"Simple", "BOOL", 22114, T, 0x8, 4, 0, 0, false},
    {u"Active", "BOOL", 22091, T, 0xF, 2, 0, 0, true},
    {u"DelLimit", "BSTR", 24710, T, 0x1, -1, 0, 1, false},
    {u"Text", "BSTR", 22097, 22118, 0xF, 10, 128, 4, true},
    {u"LimitValue", "R8", 22094, 22118, 0xF, 7, 0, 0, true},
    {u"IsMax", "BOOL", 22092, 22118, 0xF, 5, 0, 1, true},
    {u"ThresholdValue", "R8", 22096, 22118, 0xF, 9, 0, 0, true},
    {u"Delay", "UI4", 22110, 22118, 0xF, 21, 0, 0, true},
    {u"IsVariable", "BOOL", 22093, 22118, 0xF, 6, 0, 0, true},
    {u"Variable", "VARIABLE", 22095, 22118, 0xF, 8, 0, 1, true},
    {u"Function", "FUNCTION", 22098, 22185, 0xF, -1, 0, 4, true},
    {u"AML_Call", "BOOL", 22099, 22185, 0xF, -1, 0, 0, true},
    {u"Color", "COLOR", 22100, 22183, 0xF, 11, 0, 0, true},
    {u"Invisible", "BOOL", 22101, 22183, 0xF, 12, 0, 0, true},
    {u"Blinking", "BOOL", 22102, 22183, 0xF, 13, 0, 0, true},
    {u"UserProperty1", "BSTR", 23338, 22183, 0xF, -1, 128, 4, true},
    {u"UserProperty2", "BSTR", 23339, 22183, 0xF, -1, 128, 4, true},
    {u"Alarm", "BOOL", 22103, 22184, 0xF, 14, 0, 0, true},
    {u"Cel", "BOOL", 22108, 22184, 0xF, 17, 0, 0, true},
    {u"AlarmAcknowledge", "BOOL", 22104, 22184, 0xF, 15, 0, 0, true},
    {u"AlarmDelete", "BOOL", 22105, 22184, 0xF, 16, 0, 0, true},
    {u"Print", "BOOL", 22109, 22184, 0xF, 18, 0, 0, true},
    {u"Group", "UI2", 22106, 22184, 0xB, 19, 0, 4, true},
    {u"GroupName", "BSTR_REF", 25146, T, 0x6, -1, 0, 0, false},
    {u"Class", "UI2", 22107, 22184, 0xB, 20, 0, 4, true},
    {u"ClassName", "BSTR_REF", 25147, T, 0x6, -1, 0, 0, false},
    {u"HelpFile", "FILE", 22116, 22186, 0xF, 22, 256, 4, true},
    {u"HelpCapture", "BSTR", 22117, 22186, 0xF, 23, 100, 4, true},
};

// Copies the 36 rows of kLimit and puts 24 flag rows behind them, so the flags have to come last
// in the description, in the order given here.
std::vector<Row> OwnerRows() {
  std::vector<Row> rows = kLimit;
  const std::vector<std::pair<const char16_t*, DWORD>> flags = {
      {u"FlagActiv", 22152},      {u"FlagAlarm", 22153},       {u"FlagDelay", 22154},
      {u"FlagAColor", 22155},     {u"FlagGroup", 22156},       {u"FlagClassID", 22157},
      {u"FlagMessage", 22158},    {u"FlagIsAlarm", 22159},     {u"FlagTreshold", 22160},
      {u"FlagToDelete", 22161},   {u"FlagToCEL", 22162},       {u"FlagInvisible", 22163},
      {u"FlagLimitIsMax", 22164}, {u"FlagLimitVar", 22165},    {u"FlagAQuit", 22166},
      {u"FlagBlinking", 22167},   {u"FlagAlarmPrt", 22168},    {u"FlagFunction", 22169},
      {u"FlagQuest", 22170},      {u"FlagLimitVariable", 22174}, {u"FlagHelpFile", 22179},
      {u"FlagHelpCapture", 22180}, {u"FlagUser1", 24886},      {u"FlagUser2", 24887},
  };
  for (const auto& [name, id] : flags) rows.push_back({name, "BOOL", id, T, 0x6, -1, 0, 0, false});
  return rows;
}

// bOwner: the marks stay; a plain limit has none.
void ExpectDescription(CPropBase& holder, const std::vector<Row>& rows, bool bOwner) {
  CPropEntryList* pList = holder.GetPropList();
  // A fatal assertion leaves only this helper, and the calling test goes on with its next
  // statement. The two checks here protect the walk: with fewer entries than rows, GetNext would
  // be called past the end of the list.
  ASSERT_NE(pList, nullptr);
  ASSERT_EQ(static_cast<size_t>(pList->GetCount()), rows.size());
  POSITION pos = pList->GetHeadPosition();
  for (const Row& row : rows) {
    CPropEntryBase* pEntry = pList->GetNext(pos);
    SCOPED_TRACE(CStringA(CString(row.name)).GetString());
    variablen_test::ExpectEntry(pEntry, row.name, row.kind, row.id, row.group, row.flags, row.maxLength);
    EXPECT_EQ(pEntry->GetSecondKey(), row.number);
    EXPECT_EQ(pEntry->GetOptionWord(), row.option);
    // For the plain limit bOwner is false, so even a marked row such as Active must show no mark;
    // for the variable's limit the row decides.
    EXPECT_EQ(pEntry->HasOwnValueMark(), bOwner && row.mark);
    EXPECT_EQ(pEntry->HasCallback(), row.name == CString(u"DelLimit"));
    // Rows without a dispatch id share the -1, so the lookup makes sense only for the others. It
    // must return the very same object, which shows that no other entry answers in its place.
    if (row.number != -1) {
      EXPECT_EQ(holder.FindPropByNumber(row.number), pEntry);
    }
  }
}

VARIANT Number(double d) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = d;
  return v;
}

VARIANT Flag(bool b) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

// Asks the entry for its present state, with the holder as argument. An entry that reports no
// enabled state counts as enabled, as Function and HelpFile show under the reaction matrix. The
// name must exist in the description, because the found entry is used at once.
bool IsEnabled(CPropBase& holder, const char16_t* pszName) {
  CPropParam state;
  holder.FindPropByName(pszName)->GetParam(&holder, &state);
  return state.IsEnabled();
}

// Tells whether the entry gave an enabled state at all, whatever that state is. IsEnabled cannot
// show this, since it also returns true for an entry that says nothing.
bool Reports(CPropBase& holder, const char16_t* pszName) {
  CPropParam state;
  holder.FindPropByName(pszName)->GetParam(&holder, &state);
  return (state.GetFlags() & CPropParam::FLAG_ENABLED) != 0;
}

class VarGrenzePropsTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
};

}  // namespace

TEST_F(VarGrenzePropsTest, ThePlainLimitDescribesItsSettingsWithoutOwnValueMarks) {
  CVarGrenze limit(plant.get(), 5, nullptr, 1);
  ExpectDescription(limit, kLimit, false);
  EXPECT_EQ(limit.GetCurrentEntry(), limit.FindPropByName(u"GrenzWertX"));
  EXPECT_EQ(limit.FindPropByName(u"GrenzWertX")->GetCommandTextId(), 3868);
  EXPECT_EQ(CVarGrenze::m_cStatic.GetClassName(), CString(u"CVarGrenze"));
  // Captions come from the language library; an id without a text there shows none.
  EXPECT_EQ(limit.FindPropByName(u"Active")->GetPropDisplayText(), CString(u"Limit active"));
  EXPECT_EQ(limit.FindPropByName(u"AML_Call")->GetPropDisplayText(),
            CString(u"Call via button in Alarm Message List"));
  EXPECT_EQ(limit.FindPropByName(u"ID_Parent")->GetPropDisplayText(), CString());
}

TEST_F(VarGrenzePropsTest, TheVariablesLimitAddsTheOwnValueFlagsAndKeepsTheMarks) {
  CVarGrenzeOwner limit(plant.get(), 5, nullptr);
  const std::vector<Row> rows = OwnerRows();
  // Checks the table itself, 36 + 24 rows, before it serves as the expectation.
  ASSERT_EQ(rows.size(), 60u);
  ExpectDescription(limit, rows, true);
  EXPECT_EQ(CVarGrenzeOwner::m_cStatic.GetClassName(), CString(u"CVarGrenzeOwner"));

  // The flag entries read and write the stored flag fields.
  auto* pFlag = dynamic_cast<CPropEntryVT_BOOL*>(limit.FindPropByName(u"FlagActiv"));
  ASSERT_NE(pFlag, nullptr);
  EXPECT_EQ(pFlag->CallSetter(&limit, false, 1), PROP_OK);
  // The flag is cleared on one limit and read from another that got it through Assign, so the
  // entry must write a field of the limit that Assign carries over. bFlag starts as true to show
  // that the getter really writes it.
  CVarGrenzeOwner loaded;
  loaded.Assign(limit);
  int nArg = 0;
  bool bFlag = true;
  pFlag->CallGetter(&loaded, bFlag, nullptr, nArg);
  EXPECT_FALSE(bFlag);
}

// The automation interface of a limit reaches its settings by their dispatch ids.
TEST_F(VarGrenzePropsTest, DispatchIdsReachTheSettings) {
  CVarGrenzeOwner limit(plant.get(), 5, nullptr);
  struct Case {
    DISPID id;
    VARIANT value;
    bool (*check)(const CVarGrenze&);
  };
  // The order matters, because all cases write to one limit and a disabled setting refuses its
  // write. Active comes first and opens the settings after it, 6 turns the dynamic limit off
  // before 7 writes the limit value, and 14 switches the alarm on before 15 and 16, the latter of
  // which also needs 15.
  const Case cases[] = {
      {2, Flag(true), [](const CVarGrenze& l) { return l.GetActive() != 0; }},
      {5, Flag(true), [](const CVarGrenze& l) { return l.GetIsMax() != 0; }},
      {6, Flag(false), [](const CVarGrenze& l) { return l.GetIsVariable() == 0; }},
      {7, Number(12.5), [](const CVarGrenze& l) { return l.GetLimitValue() == 12.5; }},
      {9, Number(0.5), [](const CVarGrenze& l) { return l.GetThresholdValue() == 0.5; }},
      {12, Flag(true), [](const CVarGrenze& l) { return l.GetInvisible() != 0; }},
      {13, Flag(true), [](const CVarGrenze& l) { return l.GetBlinking() != 0; }},
      {14, Flag(true), [](const CVarGrenze& l) { return l.GetAlarm() != 0; }},
      {15, Flag(true), [](const CVarGrenze& l) { return l.GetAlarmAcknowledge() != 0; }},
      {16, Flag(true), [](const CVarGrenze& l) { return l.GetAlarmDelete() != 0; }},
      {17, Flag(true), [](const CVarGrenze& l) { return l.GetCel() != 0; }},
      {18, Flag(true), [](const CVarGrenze& l) { return l.GetPrint() != 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(limit.SetPropertyByDispId(c.id, c.value), PROP_OK);
    EXPECT_TRUE(c.check(limit));
  }
  VARIANT text;
  VariantInit(&text);
  // The BSTR belongs to this test, which frees it before the text is read back, so the limit must
  // hold its own copy of "High".
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(u"High");
  EXPECT_EQ(limit.SetPropertyByDispId(10, text), PROP_OK);
  VariantClear(&text);
  EXPECT_EQ(limit.GetText(), CString(u"High"));

  VARIANT out;
  VariantInit(&out);
  // The variant is filled twice without a clear in between: the first answer is a VT_R8 and owns
  // nothing, the second is a BSTR that the caller has to free.
  ASSERT_EQ(limit.GetPropertyByDispId(7, &out), PROP_OK);
  EXPECT_EQ(out.vt, VT_R8);
  EXPECT_EQ(out.dblVal, 12.5);
  ASSERT_EQ(limit.GetPropertyByDispId(10, &out), PROP_OK);
  EXPECT_EQ(CString(out.bstrVal), CString(u"High"));
  VariantClear(&out);

  // A dynamic limit reports its limit value disabled: the write is refused.
  EXPECT_EQ(limit.SetPropertyByDispId(6, Flag(true)), PROP_OK);
  EXPECT_EQ(limit.SetPropertyByDispId(7, Number(3)), PROP_READONLY);
  EXPECT_EQ(limit.GetLimitValue(), 12.5);
  EXPECT_EQ(limit.GetPropertyByDispId(99, &out), PROP_UNKNOWNNAME);
}

// The cases together show what opens a setting. Active stays open and shuts the rest when it is
// off. LimitValue and Variable exclude each other through isVariable; AlarmAcknowledge and
// HelpCapture need the alarm, AlarmDelete the alarm and its acknowledgement, Print the alarm or
// cel, and AML_Call the alarm together with a function number other than 0.
TEST_F(VarGrenzePropsTest, EnabledStatesFollowActiveAlarmAndTheFunction) {
  CVarGrenze limit(plant.get(), 5, nullptr, 1);
  struct Case {
    bool active, alarm, acknowledge, cel, isVariable;
    DWORD fktNr;
    std::vector<const char16_t*> enabled;
  };
  const std::vector<const char16_t*> all = {u"Active",     u"LimitValue",   u"Variable", u"AlarmAcknowledge",
                                            u"HelpCapture", u"AlarmDelete", u"Print",    u"AML_Call",
                                            u"Text",       u"IsMax",        u"Color",    u"Group"};
  // The fourth case traced: isVariable swaps LimitValue for Variable, the alarm opens
  // AlarmAcknowledge, HelpCapture and Print, AlarmDelete stays shut because acknowledge is false,
  // and AML_Call because the function number is 0.
  const Case cases[] = {
      {false, true, true, true, false, 1, {u"Active"}},
      {true, false, false, false, false, 1, {u"Active", u"LimitValue", u"Text", u"IsMax", u"Color", u"Group"}},
      {true, false, false, true, false, 0, {u"Active", u"LimitValue", u"Print", u"Text", u"IsMax", u"Color", u"Group"}},
      {true, true, false, false, true, 0,
       {u"Active", u"Variable", u"AlarmAcknowledge", u"HelpCapture", u"Print", u"Text", u"IsMax", u"Color",
        u"Group"}},
      {true, true, true, false, false, 3,
       {u"Active", u"LimitValue", u"AlarmAcknowledge", u"HelpCapture", u"AlarmDelete", u"Print", u"AML_Call",
        u"Text", u"IsMax", u"Color", u"Group"}},
  };
  for (const Case& c : cases) {
    // All six inputs are set in every round, because the one limit keeps what the round before
    // left in it.
    limit.SetActive(c.active);
    limit.SetAlarm(c.alarm);
    limit.SetAlarmAcknowledge(c.acknowledge);
    limit.SetCel(c.cel);
    limit.SetIsVariable(c.isVariable);
    limit.SetFunction(CProjektFunktion(plant.get(), c.fktNr, nullptr));
    for (const char16_t* pszName : all) {
      SCOPED_TRACE(CStringA(CString(pszName)).GetString());
      const bool bExpected = std::find(c.enabled.begin(), c.enabled.end(), pszName) != c.enabled.end();
      EXPECT_EQ(IsEnabled(limit, pszName), bExpected);
    }
  }
  // These two give no enabled state, which is different from giving a disabled one.
  EXPECT_FALSE(Reports(limit, u"Function"));
  EXPECT_FALSE(Reports(limit, u"HelpFile"));
}

// The reaction-matrix option of the data type above the limit disables every setting but the
// function and the help file.
TEST_F(VarGrenzePropsTest, TheDataTypesReactionMatrixDisablesTheSettings) {
  CSimpleType type(plant.get(), 7, u"Valve", 1, FALSE);
  type.GetParam().SetFlag(VARPAR_IS_REMA_ACTIV, TRUE);
  CVarGrenze limit(plant.get(), 7, &type, 1);
  // An inactive limit would have its settings disabled anyway; being active, it leaves the matrix
  // as the only cause.
  limit.SetActive(TRUE);
  // The type given to the constructor is not enough: the option is looked up through the property
  // parent.
  EXPECT_FALSE(limit.IsDisabledByReactionMatrix());  // no property parent yet
  ASSERT_TRUE(type.AddPropChild(&limit, 0x10000));
  EXPECT_TRUE(limit.IsDisabledByReactionMatrix());
  for (const Row& row : kLimit) {
    // The marked rows are the settings; nodes, counters, name references and DelLimit are passed
    // over. Of the 24 left, 22 must be disabled, Function and HelpFile not.
    if (!row.mark) continue;
    SCOPED_TRACE(CStringA(CString(row.name)).GetString());
    const bool bAlways = row.name == CString(u"Function") || row.name == CString(u"HelpFile");
    EXPECT_EQ(IsEnabled(limit, row.name), bAlways);
  }
  // The option is read afresh with the query: clearing it frees Active at once, with no change to
  // the limit or its place under the type.
  type.GetParam().SetFlag(VARPAR_IS_REMA_ACTIV, FALSE);
  EXPECT_TRUE(IsEnabled(limit, u"Active"));
}

TEST_F(VarGrenzePropsTest, LimitValueRefusesBitTypeValuesOutsideZeroToOneAndReportsDigits) {
  CSimpleType bitType(plant.get(), 1, u"Switch", 8, FALSE);
  bitType.GetParam().SetDigits(4);
  CVarGrenze bitLimit(plant.get(), 1, &bitType, 1);
  auto* pValue = dynamic_cast<CPropEntryVT_R8*>(bitLimit.FindPropByName(u"LimitValue"));
  ASSERT_NE(pValue, nullptr);
  for (double d : {1.5, -0.5}) EXPECT_EQ(pValue->CallSetter(&bitLimit, d, 1), PROP_OUTOFLIMITS);
  EXPECT_EQ(bitLimit.GetLimitValue(), 0.0);
  for (double d : {0.0, 1.0}) {
    EXPECT_EQ(pValue->CallSetter(&bitLimit, d, 1), PROP_OK);
    EXPECT_EQ(bitLimit.GetLimitValue(), d);
  }

  CVariableBase variable;
  variable.SetProjekt(plant.get());
  variable.SetDataType(8);
  variable.SetDigits(3);
  // The variable has the same code 8, yet its limit takes 1.5: the zero-to-one rule holds for a
  // limit of a data type, not for one of a variable.
  CVarGrenzeOwner variableLimit(plant.get(), 2, &variable);
  EXPECT_EQ(pValue->CallSetter(&variableLimit, 1.5, 1), PROP_OK);
  EXPECT_EQ(variableLimit.GetLimitValue(), 1.5);

  CVarGrenze orphan;
  // The precision comes from whatever stands above the limit: 4 digits from the type, 3 from the
  // variable, and 2 when there is neither.
  const std::pair<CVarGrenze*, int> precisions[] = {{&bitLimit, 4}, {&variableLimit, 3}, {&orphan, 2}};
  for (const auto& [pLimit, nDigits] : precisions) {
    CPropParam state;
    pLimit->FindPropByName(u"LimitValue")->GetParam(pLimit, &state);
    EXPECT_TRUE(state.GetFlags() & CPropParam::FLAG_PRECISION);
    EXPECT_EQ(state.GetPrecision(), nDigits);
  }
}

TEST_F(VarGrenzePropsTest, AClearOwnValueFlagStoresTheFlagAndLeavesTheValue) {
  CVarGrenzeOwner limit(plant.get(), 2, nullptr);
  auto* pActive = dynamic_cast<CPropEntryVT_BOOL*>(limit.FindPropByName(u"Active"));
  auto* pFlag = dynamic_cast<CPropEntryVT_BOOL*>(limit.FindPropByName(u"FlagActiv"));
  ASSERT_TRUE(pActive && pFlag);
  // The last argument is the own-value flag. With 0 the setter still answers PROP_OK but stores
  // only the cleared flag, so Active stays false although true was passed; with 1 it writes both.
  EXPECT_EQ(pActive->CallSetter(&limit, true, 0), PROP_OK);
  int nArg = 0;
  bool bFlag = true;
  pFlag->CallGetter(&limit, bFlag, nullptr, nArg);
  EXPECT_FALSE(bFlag);
  EXPECT_FALSE(limit.GetActive());
  EXPECT_EQ(pActive->CallSetter(&limit, true, 1), PROP_OK);
  EXPECT_TRUE(limit.GetActive());
  pFlag->CallGetter(&limit, bFlag, nullptr, nArg);
  EXPECT_TRUE(bFlag);

  // In the runtime every setting answers its own value: the getter reports the flag set.
  int nOwn = 0;
  bool bActive = false;
  pActive->CallGetter(&limit, bActive, nullptr, nOwn);
  EXPECT_EQ(nOwn, TRUE);
}

TEST_F(VarGrenzePropsTest, ChoicesLinksAndTheDeleteAction) {
  CVarGrenze limit(plant.get(), 5, nullptr, 1);
  CPropParam maxChoices;
  limit.FindPropByName(u"IsMax")->GetParam(&limit, &maxChoices);
  ASSERT_EQ(maxChoices.GetChoices().GetCount(), 2);
  EXPECT_EQ(maxChoices.GetChoices().GetHead()->GetValue(), 0u);
  EXPECT_EQ(maxChoices.GetChoices().GetTail()->GetValue(), 1u);

  // Without alarm groups in the project only "no group" is offered, and a name finds none.
  limit.SetGroup(4);
  CPropParam groups;
  limit.FindPropByName(u"Group")->GetParam(&limit, &groups);
  ASSERT_EQ(groups.GetChoices().GetCount(), 1);
  EXPECT_EQ(groups.GetChoices().GetHead()->GetText(), CString(u"0 - "));
  EXPECT_EQ(groups.GetChoices().GetHead()->GetValue(), 0u);
  auto* pGroupName = dynamic_cast<CPropEntryZT_BSTR_REF*>(limit.FindPropByName(u"GroupName"));
  ASSERT_NE(pGroupName, nullptr);
  // Writing GroupName looks the name up and stores the number found in Group. "Pumps" is unknown,
  // so Group falls from 4 to 0, and the answer is still PROP_OK.
  EXPECT_EQ(pGroupName->CallSetter(&limit, u"Pumps", 1), PROP_OK);
  EXPECT_EQ(limit.GetGroup(), 0);

  // A link naming a variable is copied; one naming none clears the limit's link.
  auto* pVariable = dynamic_cast<CPropEntryZT_VARIABLE*>(limit.FindPropByName(u"Variable"));
  ASSERT_NE(pVariable, nullptr);
  // The link passed in is a temporary that ends with this statement, so the limit must keep its
  // own copy. The test adds no variable 17 to the project: the link stands on its id alone.
  EXPECT_EQ(pVariable->CallSetter(&limit, CProjektVariable(plant.get(), 17, nullptr), 1), PROP_OK);
  ASSERT_NE(limit.GetVariable(), nullptr);
  EXPECT_EQ(limit.GetVariable()->GetId(), 17u);
  CProjektVariable read(plant.get(), 99, nullptr);
  int nOwn = 0;
  pVariable->CallGetter(&limit, read, nullptr, nOwn);
  EXPECT_EQ(read.GetId(), 17u);
  // The setter takes the deleted id as no link and drops its copy. The getter then still fills the
  // caller's object, with VARIABLE_ID_NONE in place of the 17 it held.
  EXPECT_EQ(pVariable->CallSetter(&limit, CProjektVariable(plant.get(), VARIABLE_ID_DELETED, nullptr), 1), PROP_OK);
  EXPECT_EQ(limit.GetVariable(), nullptr);
  pVariable->CallGetter(&limit, read, nullptr, nOwn);
  EXPECT_EQ(read.GetId(), VARIABLE_ID_NONE);

  CPropEntryBase* pDelete = limit.FindPropByName(u"DelLimit");
  // With no data type above the limit, the delete action still has to answer PROP_CHANGED.
  EXPECT_EQ(pDelete->CallCallback(&limit, &limit), PROP_CHANGED);
}
