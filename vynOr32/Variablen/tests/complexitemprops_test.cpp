// The property descriptions of the structure members, entry by entry, the members' own
// accessors and the locked accessors through which a simple type's member reads and writes
// its type's settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "VariablenTesting.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryPlain.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Treiber/PrimPropObj.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Variablen/ComplexType.h"
#include "vynor/Variablen/PropEntryVariable.h"
#include "vynor/Variablen/VarGrenze.h"

namespace {

// Second column of a row for an entry that stands under no group. Other rows carry there the
// fourth-column number of an earlier KNOTEN row, as Name's 22057 is the number of GRP_Title.
constexpr DWORD T = 0xFFFFFFFF;
constexpr DWORD F = 0x11;  // a forwarded setting

// A KNOTEN row has to come before the rows that name its number, since the rows are listed in the
// order of the description.
const std::vector<variablen_test::TypeRow> kItem = {
    {u"TypeID", T, "UI4", 22176, 0x6, 0, 0, 0},
    {u"GRP_Title", T, "KNOTEN", 22057, 0x1, 0, 0, 0},
    {u"GRP_Address", T, "KNOTEN", 23250, 0x1, 0, 0, 0},
    {u"GRP_Driver", 23250, "KNOTEN", 23258, 0x1, 0, 0, 0},
    {u"GRP_Structure", T, "KNOTEN", 23259, 0x1, 0, 0, 0},
    {u"GRP_StructureOpts", T, "KNOTEN", 25470, 0x1, 0, 0, 0},
    {u"ID_Parent", T, "UI4", 22113, 0x8, 0, 0, 0},
    {u"ModifiedCnt", T, "UI4", 22034, 0x8, 0, 0, 0},
    {u"Name", 22057, "BSTR", 22187, 0x51f, 128, 4, 0},
    {u"Description", 22057, "BSTR", 22036, 0x11f, 256, 4, 150},
    {u"Offset", 23250, "UI4", 24360, 0x1f, 0, 0, 0},
    {u"BitOffset", 23250, "UI2", 24361, 0x1f, 0, 0, 0},
    {u"ID_DataTyp", 23258, "UI4", 22035, 0x51f, 0, 0, 95},
    {u"LBound", 23259, "UI2", 24883, 0x41f, 0, 0, 0},
    {u"Dim1", 23259, "UI4", 22015, 0x41f, 0, 0, 0},
    {u"Dim2", 23259, "UI4", 22016, 0x41f, 0, 0, 0},
    {u"Dim3", 23259, "UI4", 22017, 0x41f, 0, 0, 0},
    {u"ItemIndex", 25470, "UI4", 24366, 0x1f, 0, 0, 0},
    {u"HasRef", 25470, "BOOL", 24359, 0x41f, 0, 1, 0},
};

// Repeats the rows of kItem except TypeID, with two flag values changed: ID_DataTyp has 0x41f
// instead of 0x51f and HasRef 0x1f instead of 0x41f. The rows marked F belong to the simple type
// behind the member.
const std::vector<variablen_test::TypeRow> kEmbed = {
    {u"GRP_Title", T, "KNOTEN", 22057, 0x1, 0, 0, 0},
    {u"GRP_ValueAttrib", 22057, "KNOTEN", 22053, 0x1, 0, 0, 0},
    {u"GRP_Address", T, "KNOTEN", 23250, 0x1, 0, 0, 0},
    {u"GRP_Driver", 23250, "KNOTEN", 23258, 0x1, 0, 0, 0},
    {u"GRP_Structure", T, "KNOTEN", 23259, 0x1, 0, 0, 0},
    {u"GRP_StructureOpts", T, "KNOTEN", 25470, 0x1, 0, 0, 0},
    {u"GRP_Value", T, "KNOTEN", 22020, 0x1, 0, 0, 0},
    {u"GRP_SignalRange", 22020, "KNOTEN", 22055, 0x1, 0, 0, 0},
    {u"GRP_LinAdjust", 22020, "KNOTEN", 22054, 0x1, 0, 0, 0},
    {u"GRP_NonlinAdjust", 22020, "KNOTEN", 22038, 0x1, 0, 0, 0},
    {u"GRP_Hysteresis", 22020, "KNOTEN", 22056, 0x1, 0, 0, 0},
    {u"GRP_SetValue", T, "KNOTEN", 22712, 0x1, 0, 0, 0},
    {u"GRP_SetValueProtocol", 22712, "KNOTEN", 22192, 0x1, 0, 0, 0},
    {u"Limits", T, "KNOTEN", 22070, 0x403, 0, 0, 0},
    {u"GRP_Rema", 22070, "KNOTEN", 22073, 0x1, 0, 0, 0},
    {u"GRP_Alarmhandling", T, "KNOTEN", 22193, 0x1, 0, 0, 0},
    {u"GRP_HardDisk", T, "KNOTEN", 22060, 0x1, 0, 0, 0},
    {u"GRP_Extended", T, "KNOTEN", 22040, 0x1, 0, 0, 0},
    {u"GRP_PictureAlarm", 22040, "KNOTEN", 22194, 0x1, 0, 0, 0},
    {u"GRP_NormalState", 22040, "KNOTEN", 22195, 0x1, 0, 0, 0},
    {u"GRP_External", T, "KNOTEN", 22052, 0x1, 0, 0, 0},
    {u"ID_Parent", T, "UI4", 22113, 0x8, 0, 0, 0},
    {u"ModifiedCnt", T, "UI4", 22034, 0x8, 0, 0, 0},
    {u"Offset", 23250, "UI4", 24360, 0x1f, 0, 0, 0},
    {u"BitOffset", 23250, "UI2", 24361, 0x1f, 0, 0, 0},
    {u"MaxStringLen", 23250, "UI2", 25319, F, 0, 0, 0},
    {u"ID_DataTyp", 23258, "UI4", 22035, 0x41f, 0, 0, 95},
    {u"UpdatePriority", 23258, "UI1", 22041, F, 0, 0, 0},
    {u"Standby", 23258, "BOOL", 22048, F, 0, 0, 0},
    {u"LBound", 23259, "UI2", 24883, 0x41f, 0, 0, 0},
    {u"Dim1", 23259, "UI4", 22015, 0x41f, 0, 0, 0},
    {u"Dim2", 23259, "UI4", 22016, 0x41f, 0, 0, 0},
    {u"Dim3", 23259, "UI4", 22017, 0x41f, 0, 0, 0},
    {u"ItemIndex", 25470, "UI4", 24366, 0x1f, 0, 0, 0},
    {u"HasRef", 25470, "BOOL", 24359, 0x1f, 0, 1, 0},
    {u"Name", 22057, "BSTR", 22187, 0x51f, 128, 4, 0},
    {u"Tagname", 22057, "BSTR", 22002, F, 128, 4, 0},
    {u"Description", 22057, "BSTR", 22036, 0x11f, 256, 4, 150},
    {u"Unit", 22057, "BSTR", 22029, F, 50, 0, 0},
    {u"AlternateValue", 22053, "R8", 22028, F, 0, 0, 0},
    {u"AlternateValueString", 22053, "BSTR", 24673, F, 128, 4, 0},
    {u"Recourceslabel", 22053, "BSTR", 22003, F, 255, 4, 0},
    {u"Digits", 22020, "UI2", 22030, F, 0, 0, 0},
    {u"HystNeg", 22056, "R8", 22044, F, 0, 0, 0},
    {u"HystPos", 22056, "R8", 22045, F, 0, 0, 0},
    {u"SignalMin", 22055, "R8", 22021, F, 0, 0, 0},
    {u"SignalMax", 22055, "R8", 22022, F, 0, 0, 0},
    {u"RangeMin", 22054, "R8", 22026, F, 0, 0, 0},
    {u"RangeMax", 22054, "R8", 22027, F, 0, 0, 0},
    {u"UseMacro", 22038, "BOOL", 22023, F, 0, 0, 0},
    {u"AdjustHardware", 22038, "VBAMAKRO", 22024, F, 0, 0, 0},
    {u"AdjustVynor", 22038, "VBAMAKRO", 22025, F, 0, 0, 0},
    {u"DDEActive", 22040, "BOOL", 22047, F, 0, 0, 0},
    {u"ArraySizeOld", 22040, "UI4", 22013, F, 0, 1, 0},
    {u"CounterGroup", 22040, "UI4", 22049, F, 0, 4, 0},
    {u"MaxGradient", 22040, "UI4", 22050, F, 0, 0, 0},
    {u"NormalStateActive", 22195, "BOOL", 24709, F, 0, 0, 0},
    {u"NormalState", 22195, "BOOL", 22066, F, 0, 1, 0},
    {u"AlarmPV0", 22194, "VARIABLE", 22087, F, 0, 4, 0},
    {u"AlarmPV1", 22194, "VARIABLE", 22088, F, 0, 4, 0},
    {u"AlarmPV2", 22194, "VARIABLE", 22089, F, 0, 4, 0},
    {u"HDActive", 22060, "BOOL", 22061, F, 0, 0, 0},
    {u"HDUpdate", 22060, "R4", 22063, F, 0, 0, 0},
    {u"HDSize", 22060, "UI4", 22064, F, 0, 0, 0},
    {u"IsKDAActiv", 22060, "BOOL", 22062, F, 0, 4, 0},
    {u"InOut", 22712, "BOOL", 22006, F, 0, 0, 0},
    {u"SBO", 22712, "BOOL", 22059, F, 0, 0, 0},
    {u"ValueMin", 22712, "R8", 22042, F, 0, 0, 0},
    {u"ValueMax", 22712, "R8", 22043, F, 0, 0, 0},
    {u"Locking", 22712, "UI4", 22065, F, 0, 4, 0},
    {u"SetValueProtocol", 22192, "UI1", 24702, F, 0, 4, 0},
    {u"SV_Act", 22192, "BOOL", 24703, F, 0, 0, 0},
    {u"SV_VBA", 22192, "BOOL", 24704, F, 0, 0, 0},
    {u"NewLimit", 22070, "BSTR", 24730, 0x1, 0, 0, 0},
    {u"IsRemaActiv", 22073, "BOOL", 22071, F, 0, 0, 0},
    {u"Rema", 22073, "UI4", 22072, F, 0, 4, 0},
    {u"AlarmQuitPV", 22193, "VARIABLE", 24699, F, 0, 4, 0},
    {u"AlarmQuitPVValue", 22193, "UI4", 24700, F, 0, 0, 0},
    {u"VarInASM", 22193, "BOOL", 24681, F, 0, 1, 0},
    {u"AlarmDomain", 22193, "UI2", 24889, F, 0, 4, 0},
};

// A data type that records the access mode its accessor sees and can be made to throw.
class ProbeType : public CSimpleType {
 public:
  using CSimpleType::CSimpleType;
  // The state is recorded before the throw, so a test can see the mode even for a call that fails.
  // Without a throw the base class delivers the value as usual.
  void GetSignalMinProp(double& value, CPropParam* pParam, int& nArg) override {
    dwSeenState = GetPropState();
    if (bThrow) throw std::runtime_error("accessor failed");
    CSimpleType::GetSignalMinProp(value, pParam, nArg);
  }
  // Keeps the starting value until the getter has run once, then holds the state of the latest
  // call.
  DWORD dwSeenState = 0xFFFF;
  bool bThrow = false;
};

// The members are initialized in the order of declaration, and each needs the ones above it: plant
// comes from root, vars from plant, and pType is built on plant and registered in vars. Reordering
// them would use an object before it is constructed.
class ComplexItemPropsTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  variablen_test::Installed vars{plant.get()};
  // Id 10 recurs as a plain number in the tests, as the type id of members and in the lists of
  // data type choices.
  ProbeType* pType = Add(new ProbeType(plant.get(), 10, u"Level", 1, FALSE));

  // Registers a type and returns it under its concrete class, so a caller can create, register and
  // keep a ProbeType or CComplexType pointer in one expression. The tests never delete the type
  // themselves.
  template <class Type>
  Type* Add(Type* pNew) {
    vars.verw.AddType(pNew);
    return pNew;
  }
  // Each call yields a separate member, but all of them refer to the one pType. That is what lets
  // a test write through one member and read through another.
  CComplexItemEmbed Member(const CString& name) { return CComplexItemEmbed(pType, name); }

  // Reads a setting the way a property view would: look up the entry by name, cast it to its entry
  // class, call its getter on the holder. V appears only as the return type, so callers must name
  // it. The name must exist and Entry must match its class, because the cast result is used
  // directly. A getter that leaves the value alone yields a value-initialized V.
  template <class Entry, class V>
  static V Get(CPropBase& holder, const char16_t* pszName, CPropParam* pParam = nullptr) {
    V value{};
    int nArg = 0;
    dynamic_cast<Entry*>(holder.FindPropByName(pszName))->CallGetter(&holder, value, pParam, nArg);
    return value;
  }
  // Counterpart of Get that hands back the setter's verdict. Callers spell out V as well, since a
  // literal such as u"B" would otherwise be deduced as a character array and not as CString.
  template <class Entry, class V>
  static tagPropError Set(CPropBase& holder, const char16_t* pszName, const V& value) {
    return dynamic_cast<Entry*>(holder.FindPropByName(pszName))->CallSetter(&holder, value, 1);
  }
  // Fills the caller's object and returns that same object, so a call can be chained with
  // IsEnabled() while the caller still has the full state for further checks.
  static CPropParam& State(CPropBase& holder, const char16_t* pszName, CPropParam& state) {
    holder.FindPropByName(pszName)->GetParam(&holder, &state);
    return state;
  }
};

}  // namespace

// The last argument is empty here, whereas the embedded member's test passes NewLimit, the entry
// that is invoked through CallCallback further down.
TEST_F(ComplexItemPropsTest, TheLinkedMemberDescribesItsStructuralSettings) {
  CComplexItem item(pType, u"Level");
  variablen_test::ExpectTypeDescription(item, kItem, u"");
  EXPECT_EQ(CComplexItem::m_cStatic.GetClassName(), CString(u"CComplexItem"));
  // The member took the id from the type it was built on, without a SetTypeId call. The extra
  // parentheses keep the comma of the template arguments from splitting the macro's arguments.
  EXPECT_EQ((Get<CPropEntryVT_UI4, DWORD>(item, u"TypeID")), 10u);
}

TEST_F(ComplexItemPropsTest, TheSimpleTypesMemberAddsTheForwardedSettings) {
  CComplexItemEmbed member = Member(u"Level");
  variablen_test::ExpectTypeDescription(member, kEmbed, u"NewLimit");
  // The lookup of a name that the class does not describe gives null, which is how the missing
  // TypeID row shows.
  EXPECT_EQ(member.FindPropByName(u"TypeID"), nullptr);
  EXPECT_EQ(CComplexItemEmbed::m_cStatic.GetClassName(), CString(u"CComplexItemEmbed"));
}

// A plain TEST is enough, because the helper gets only the class and two numbers and needs neither
// the project nor the type of the fixture.
TEST(ComplexItemPropsOem, TheScreenAlarmingEntriesDependOnTheModuleFile) {
  variablen_test::ExpectOemRule<CComplexItemEmbed>(0x00000000u, 0x01111111u);
}

TEST_F(ComplexItemPropsTest, TheMembersOwnSettingsAndTheirStates) {
  // Both pointers are cast to the base class because the braced list needs a single element type.
  // The same expectations then run once for each kind of member.
  for (CComplexItem* pItem : {static_cast<CComplexItem*>(new CComplexItem(pType, u"A")),
                              static_cast<CComplexItem*>(new CComplexItemEmbed(pType, u"A"))}) {
    // Each pass takes over its member and deletes it at the end of the pass.
    std::unique_ptr<CComplexItem> item(pItem);
    const bool bEmbed = dynamic_cast<CComplexItemEmbed*>(pItem) != nullptr;
    SCOPED_TRACE(bEmbed ? "embedded member" : "linked member");
    // No description was set, so the entry and the plain accessor both have to supply the same
    // default text.
    EXPECT_EQ((Get<CPropEntryVT_BSTR, CString>(*pItem, u"Description")), CString(u"Structure element"));
    EXPECT_EQ(pItem->GetDescription(), CString(u"Structure element"));

    // The starting values are chosen to differ from what the entries are asked to write below, 0
    // and false. Otherwise an ignored write could not be told from one that took effect.
    pItem->SetLBound(1);
    pItem->SetHasRef(TRUE);
    // Four writes in a row are answered with PROP_OK although they change nothing: afterwards the
    // name is still A, the type 10, the link TRUE and the start index 1. A caller can't conclude
    // from PROP_OK that the value was stored.
    EXPECT_EQ((Set<CPropEntryVT_BSTR, CString>(*pItem, u"Name", u"B")), PROP_OK);
    EXPECT_EQ((Set<CPropEntryVT_UI4, DWORD>(*pItem, u"ID_DataTyp", 99)), PROP_OK);
    EXPECT_EQ((Set<CPropEntryVT_BOOL, bool>(*pItem, u"HasRef", false)), PROP_OK);
    EXPECT_EQ((Set<CPropEntryVT_UI2, WORD>(*pItem, u"LBound", 0)), PROP_OK);
    EXPECT_EQ(pItem->GetName(), CString(u"A"));
    EXPECT_EQ(pItem->GetTypeId(), 10u);
    EXPECT_TRUE(pItem->GetHasRef());
    EXPECT_EQ(pItem->GetLBound(), 1);
    // Dim2 is the contrast to the four writes above: same answer, but the value 4 does arrive in
    // the member.
    EXPECT_EQ((Set<CPropEntryVT_UI4, DWORD>(*pItem, u"Dim2", 4)), PROP_OK);
    EXPECT_EQ(pItem->GetDim2(), 4u);

    // One state object per entry, so that flags or choices filled in for one entry can't show up
    // in the check of another.
    CPropParam index, linked, bound, dataType;
    EXPECT_FALSE(State(*pItem, u"ItemIndex", index).IsEnabled());
    EXPECT_FALSE(State(*pItem, u"HasRef", linked).IsEnabled());
    EXPECT_TRUE(State(*pItem, u"LBound", bound).IsEnabled());
    EXPECT_EQ(bound.GetChoices().GetCount(), 2);
    State(*pItem, u"ID_DataTyp", dataType);
    EXPECT_TRUE(dataType.HasChoices());
    // Both kinds of member offer a list of data types, but only the embedded one has the entry
    // enabled. The flag is compared with bEmbed so that one line covers both passes.
    EXPECT_EQ((dataType.GetFlags() & CPropParam::FLAG_ENABLED) != 0, bEmbed);
  }
}

// A member may use visible simple types (an invisible one only when it is its own), structure
// types only while linked, and never the structure it belongs to.
TEST_F(ComplexItemPropsTest, TheDataTypeChoicesOfAMember) {
  // An invisible type must stay out of the choices until it becomes the member's own type, which
  // happens further down with SetTypeId(11).
  auto* pHidden = Add(new CSimpleType(plant.get(), 11, u"Hidden", 1, FALSE));
  pHidden->SetInvisible(TRUE);
  Add(new CComplexType(plant.get(), 20, u"Motor"));
  Add(new CComplexType(plant.get(), 21, u"Valve"));
  // Collects the ids behind the choices. They are sorted because the test is about which types are
  // offered, not about the order in which the list holds them.
  auto choices = [](CComplexItem& item) {
    CPropParam state;
    item.FindPropByName(u"ID_DataTyp")->GetParam(&item, &state);
    std::vector<DWORD> values;
    // GetNext returns the current element and moves pos on, so the loop has no step of its own and
    // ends when pos becomes null after the last choice.
    for (POSITION pos = state.GetChoices().GetHeadPosition(); pos != nullptr;)
      values.push_back(state.GetChoices().GetNext(pos)->GetValue());
    std::sort(values.begin(), values.end());
    return values;
  };
  CComplexItem item(pType, u"A");
  // Makes Motor, id 20, the structure this member belongs to, so 20 must not turn up in a list
  // even while the member is linked.
  item.SetIdParent(20);
  // Unlinked, the member may use simple types only: 20 and 21 are structures and 11 is invisible,
  // which leaves 10.
  item.SetHasRef(FALSE);
  EXPECT_EQ(choices(item), (std::vector<DWORD>{10}));
  // Linking adds structures. Of the two, 21 appears and 20 does not, being the member's parent.
  item.SetHasRef(TRUE);
  EXPECT_EQ(choices(item), (std::vector<DWORD>{10, 21}));
  // Type 11 is now the member's own type and is therefore listed despite being invisible, so that
  // the current value is among the choices.
  item.SetTypeId(11);
  EXPECT_EQ(choices(item), (std::vector<DWORD>{10, 11, 21}));
  item.SetTypeId(77);  // no such type: an empty list
  EXPECT_TRUE(choices(item).empty());
}

// Two members on the same type show where a forwarded value lives: what is written through the
// first must be found in the type, in the type's own entry and through the second.
TEST_F(ComplexItemPropsTest, ForwardedSettingsLiveInTheDataType) {
  CComplexItemEmbed first = Member(u"Level1");
  CComplexItemEmbed second = Member(u"Level2");
  EXPECT_EQ((Set<CPropEntryVT_BSTR, CString>(first, u"Unit", u"bar")), PROP_OK);
  EXPECT_EQ(pType->GetParam().GetUnit(), CString(u"bar"));
  EXPECT_EQ((Get<CPropEntryVT_BSTR, CString>(*pType, u"Unit")), CString(u"bar"));
  EXPECT_EQ((Get<CPropEntryVT_BSTR, CString>(second, u"Unit")), CString(u"bar"));

  // Only slot 1 is filled. AlarmPV1 has to report 44 while AlarmPV0 still reports no variable,
  // which would fail if the two entries addressed the same slot.
  pType->GetParam().SetAlarmPV(1, new CProjektVariable(plant.get(), 44, nullptr));
  EXPECT_EQ((Get<CPropEntryZT_VARIABLE, CProjektVariable>(first, u"AlarmPV1")).GetId(), 44u);
  EXPECT_EQ((Get<CPropEntryZT_VARIABLE, CProjektVariable>(first, u"AlarmPV0")).GetId(), VARIABLE_ID_NONE);

  // Limits through the member are the type's.
  EXPECT_EQ(first.FindPropByName(u"NewLimit")->CallCallback(&first, nullptr), PROP_CREATED);
  // The callback on the member created the limit in the type's list, not in a list of the member.
  EXPECT_EQ(pType->GetParam().GetLimitList().GetCount(), 1);
  // The limit was created through the first member and is counted through the second, which shares
  // the type.
  auto* pNode = dynamic_cast<CPropEntryZT_KNOTEN*>(second.FindPropByName(u"Limits"));
  DWORD dwCount = 0;
  CPropBase* pChild = nullptr;
  // Index -1 asks for the number of children, delivered in dwCount. Indexes from 0 up ask for a
  // single child.
  ASSERT_TRUE(pNode->CallNodeGetter(&second, -1, dwCount, pChild, nullptr));
  EXPECT_EQ(dwCount, 1u);

  // Marking a member modified marks its type; the member counts its own modifications.
  const DWORD dwTypeCount = pType->GetModCount();
  // The type's count was read just before because earlier steps may have changed it. One
  // SetModified(true) on the member has to raise it by exactly one.
  first.SetModified(true);
  EXPECT_TRUE(pType->IsModified());
  EXPECT_EQ(pType->GetModCount(), dwTypeCount + 1);
  // Although most entries reach through to the type, ModifiedCnt is answered by the member itself.
  EXPECT_EQ((Get<CPropEntryVT_UI4, DWORD>(first, u"ModifiedCnt")), first.GetModCount());
}

// The type's holder carries the member's access mode only during the call, also when the
// accessor throws; the type's mode-1 checks apply exactly when the member is in mode 1.
TEST_F(ComplexItemPropsTest, TheTypeBorrowsTheMembersModeForOneCall) {
  CComplexItemEmbed member = Member(u"Level");
  // Keeps the member in LIMITS mode for the reads and writes that follow, until the PLAIN guard
  // further down takes over.
  CPropStateGuard memberMode(&member, CPropStateGuard::LIMITS);
  {
    // The type is given a mode different from the member's. Only then can the test tell the
    // borrowed mode, LIMITS, from the restored one, DRAWING.
    CPropStateGuard typeMode(pType, CPropStateGuard::DRAWING);
    (void)Get<CPropEntryVT_R8, double>(member, u"SignalMin");
    EXPECT_EQ(pType->dwSeenState, static_cast<DWORD>(CPropStateGuard::LIMITS));
    EXPECT_EQ(pType->GetPropState(), static_cast<DWORD>(CPropStateGuard::DRAWING));
    pType->bThrow = true;
    EXPECT_THROW((Get<CPropEntryVT_R8, double>(member, u"SignalMin")), std::runtime_error);
    // The mode must be put back while the exception unwinds. If the restore were an ordinary
    // statement after the accessor call, the type would stay in LIMITS here.
    EXPECT_EQ(pType->GetPropState(), static_cast<DWORD>(CPropStateGuard::DRAWING));
    pType->bThrow = false;
    // The value 6 is refused although the type itself stands in DRAWING, so the check has to
    // follow the member's mode. The next check shows that a refused write gives the mode back too.
    EXPECT_EQ((Set<CPropEntryVT_UI2, WORD>(member, u"Digits", 6)), PROP_OUTOFLIMITS);
    EXPECT_EQ(pType->GetPropState(), static_cast<DWORD>(CPropStateGuard::DRAWING));
  }
  // The same 6 that was refused through the member is accepted when written to the type directly,
  // even though the member is still in LIMITS.
  EXPECT_EQ((Set<CPropEntryVT_UI2, WORD>(*pType, u"Digits", 6)), PROP_OK);  // the type's own mode
  // Declared after memberMode and so destroyed before it, which unwinds the two guards on the same
  // member in reverse order.
  CPropStateGuard plain(&member, CPropStateGuard::PLAIN);
  EXPECT_EQ((Set<CPropEntryVT_UI2, WORD>(member, u"Digits", 7)), PROP_OK);
  EXPECT_EQ(pType->GetParam().GetDigits(), 7);
}

TEST_F(ComplexItemPropsTest, AMemberWithoutItsTypeLeavesValuesAndRefusesWrites) {
  // Built from the project instead of a type and then pointed at id 77, which no registered type
  // has. Forwarded entries exist, but there is nothing to forward to.
  CComplexItemEmbed member(plant.get(), u"Orphan");
  member.SetTypeId(77);
  // The variable is filled beforehand and the getter called directly. The Get helper starts from
  // an empty string, so with it an untouched value would look the same as an emptied one.
  CString unit = u"kept";
  int nArg = 0;
  dynamic_cast<CPropEntryVT_BSTR*>(member.FindPropByName(u"Unit"))->CallGetter(&member, unit, nullptr, nArg);
  EXPECT_EQ(unit, CString(u"kept"));
  // A write and a callback have no type to work on and both report PROP_OUTOFLIMITS, while the
  // read above simply leaves its output as it was.
  EXPECT_EQ((Set<CPropEntryVT_BSTR, CString>(member, u"Unit", u"bar")), PROP_OUTOFLIMITS);
  EXPECT_EQ(member.FindPropByName(u"NewLimit")->CallCallback(&member, nullptr), PROP_OUTOFLIMITS);
  member.SetModified(true);  // no type to mark
  EXPECT_TRUE(member.IsModified());
}

TEST_F(ComplexItemPropsTest, TheStructureTypeDescribesItsMembersAndItsOwnSettings) {
  auto* pStructure = Add(new CComplexType(plant.get(), 20, u"Motor"));
  auto* pLinked = new CComplexItemEmbed(pType, u"Speed");
  auto* pUnlinked = new CComplexItemEmbed(pType, u"Spare");
  // Only Spare is unlinked. Speed keeps the linked state from its constructor, so the child counts
  // below differ between the two members.
  pUnlinked->SetHasRef(FALSE);
  pStructure->AddItem(pLinked);
  pStructure->AddItem(pUnlinked);
  const std::vector<variablen_test::TypeRow> rows = {
      {u"Items", T, "KNOTEN", 22175, 0x6, 0, 0, 0},
      {u"GRP_Title", T, "KNOTEN", 22057, 0x1, 0, 0, 0},
      {u"Name", 22057, "BSTR", 22187, 0x11f, 128, 0, 0},
      {u"Description", 22057, "BSTR", 22036, 0x11f, 256, 0, 150},
      {u"SystemModelGroup", 22057, "AKZ", 25521, 0x1f, 0, 0, 250},
      {u"ModifiedCnt", T, "UI4", 22034, 0x8, 0, 0, 0},
      {u"Invisible", T, "BOOL", 24363, 0xe, 0, 0, 0},
      {u"Hidden", T, "BOOL", 25340, 0xe, 0, 0, 0},
      {u"ComplexTyp", T, "BOOL", 24365, 0xc, 0, 0, 0},
  };
  variablen_test::ExpectTypeDescription(*pStructure, rows, u"");

  auto* pItems = dynamic_cast<CPropEntryZT_KNOTEN*>(pStructure->FindPropByName(u"Items"));
  DWORD dwCount = 0;
  CPropBase* pChild = nullptr;
  // When just the number is requested, the child pointer stays null.
  ASSERT_TRUE(pItems->CallNodeGetter(pStructure, -1, dwCount, pChild, nullptr));
  EXPECT_EQ(dwCount, 2u);
  EXPECT_EQ(pChild, nullptr);
  // Pairs of child index and expected dwCount. For a single child dwCount is 1 for an unlinked
  // member and 0 for a linked one, so Speed gives 0 and Spare 1. Index 2 lies past the end and
  // gives 0.
  const std::pair<LONG, DWORD> children[] = {{0, 0}, {1, 1}, {2, 0}};
  for (const auto& [nIndex, dwUnlinked] : children) {
    ASSERT_TRUE(pItems->CallNodeGetter(pStructure, nIndex, dwCount, pChild, nullptr));
    // For index 2 both sides are null: the node getter still returns true and reports the missing
    // child through the pointer alone. A caller must therefore check pChild, not just the result.
    EXPECT_EQ(pChild, static_cast<CPropBase*>(pStructure->GetItem(nIndex)));
    EXPECT_EQ(dwCount, dwUnlinked);
  }
  // Writing a child at the free index 2 is answered with PROP_OK but adds nothing, as the count of
  // 2 shows.
  EXPECT_EQ(pItems->CallNodeSetter(pStructure, 2, dwCount, pChild), PROP_OK);
  EXPECT_EQ(pStructure->GetSubItemCount(), 2u);

  EXPECT_EQ((Get<CPropEntryVT_BSTR, CString>(*pStructure, u"Description")), CString(u"Structure datatype"));
  EXPECT_EQ(pStructure->GetDescription(), CString(u"Structure datatype"));
  // A structure refuses a new name openly with PROP_OUTOFLIMITS, unlike its members, whose Name
  // entry answers PROP_OK and ignores the value.
  EXPECT_EQ((Set<CPropEntryVT_BSTR, CString>(*pStructure, u"Name", u"Pump")), PROP_OUTOFLIMITS);
  EXPECT_EQ(pStructure->GetName(), CString(u"Motor"));
  EXPECT_TRUE((Get<CPropEntryVT_BOOL, bool>(*pStructure, u"ComplexTyp")));
  EXPECT_EQ((Set<CPropEntryVT_BOOL, bool>(*pStructure, u"ComplexTyp", false)), PROP_OK);
  EXPECT_EQ((Set<CPropEntryVT_BOOL, bool>(*pStructure, u"Hidden", true)), PROP_OK);
  EXPECT_TRUE(pStructure->GetHidden());
}

namespace {

// Runs one call and hands the raw result to the caller, who has to clear it when it holds a string
// or an interface. The check is an EXPECT because ASSERT macros return without a value and can't
// be used in a function with a result.
VARIANT Invoke(IDispatch* pDispatch, DISPID id, WORD wFlags, std::vector<VARIANT> args = {}) {
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(variablen_test::Call(pDispatch, id, wFlags, std::move(args), &result), S_OK);
  return result;
}

VARIANT Long(LONG n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

}  // namespace

// Data types and members answer their automation interfaces by dispatch id.
TEST_F(ComplexItemPropsTest, TypesAndMembersAnswerTheirAutomationInterfaces) {
  // FALSE asks for the interface without an added reference, so the pointer is borrowed and must
  // not be released here.
  IDispatch* pSimple = pType->GetIDispatch(FALSE);
  ASSERT_NE(pSimple, nullptr);
  // The string in the result belongs to the test. It is compared first and freed with VariantClear
  // afterwards.
  VARIANT name = Invoke(pSimple, 2, DISPATCH_PROPERTYGET);
  EXPECT_EQ(CString(name.bstrVal), CString(u"Level"));
  VariantClear(&name);
  EXPECT_EQ(Invoke(pSimple, 3, DISPATCH_PROPERTYGET).lVal, 10);
  // Ids 5, 6 and 7 give TRUE, 1 and 0 for the simple type. For the structure with one member the
  // same ids give FALSE, 0 and 1 further down.
  EXPECT_EQ(Invoke(pSimple, 5, DISPATCH_METHOD).boolVal, VARIANT_TRUE);
  EXPECT_EQ(Invoke(pSimple, 6, DISPATCH_METHOD).lVal, 1);
  EXPECT_EQ(Invoke(pSimple, 7, DISPATCH_METHOD).lVal, 0);
  EXPECT_EQ(Invoke(pSimple, 8, DISPATCH_METHOD, {Long(0)}).pdispVal, nullptr);
  EXPECT_EQ(Invoke(pSimple, 1, DISPATCH_PROPERTYGET).pdispVal, nullptr);  // the project has no automation object

  auto* pStructure = Add(new CComplexType(plant.get(), 20, u"Motor"));
  auto* pMember = new CComplexItemEmbed(pType, u"Speed");
  // Gives the member the id of Motor as its parent, which property 1 of the member's interface is
  // expected to lead back to.
  pMember->SetIdParent(20);
  pStructure->AddItem(pMember);
  IDispatch* pComplex = pStructure->GetIDispatch(FALSE);
  EXPECT_EQ(Invoke(pComplex, 5, DISPATCH_METHOD).boolVal, VARIANT_FALSE);
  EXPECT_EQ(Invoke(pComplex, 6, DISPATCH_METHOD).lVal, 0);
  EXPECT_EQ(Invoke(pComplex, 7, DISPATCH_METHOD).lVal, 1);
  VARIANT item = Invoke(pComplex, 8, DISPATCH_METHOD, {Long(0)});
  // An ASSERT, since the following lines call through the pointer and would be meaningless with
  // any other result type.
  ASSERT_EQ(item.vt, VT_DISPATCH);
  // The result is the member's own interface pointer, not a separate wrapper object.
  EXPECT_EQ(item.pdispVal, pMember->GetIDispatch(FALSE));
  VARIANT parent = Invoke(item.pdispVal, 1, DISPATCH_PROPERTYGET);
  EXPECT_EQ(parent.pdispVal, pComplex);
  // Both results hold references that have to be given back. The item is cleared last because the
  // parent was fetched through it.
  VariantClear(&parent);
  VariantClear(&item);
  EXPECT_EQ(Invoke(pComplex, 8, DISPATCH_METHOD, {Long(1)}).pdispVal, nullptr);
}

// A driver holds a simple type's variables in objects it has a primary object for; a structure
// needs that for every member, however deep.
TEST_F(ComplexItemPropsTest, ADriverHoldsATypeWhenItHasItsPrimaryObjects) {
  // This driver is handed over directly as an object, so it doesn't need to be registered in the
  // manager.
  CTrb driver(plant.get(), u"PlantSimul2", u"Line 1");
  auto* pPrim = new CPrimPropObj;
  pPrim->GetPrimObj().SetObjType(3);
  pPrim->GetPrimObj().SetDatatyp(1);
  // The key is taken only after object type 3 and data type 1 are set. Level was created with data
  // type 1, so it is accepted for object type 3. Object type 4, or REAL with data type 5, finds no
  // match.
  driver.GetPrimObjs().SetAt(pPrim->GetKey(), pPrim);
  EXPECT_TRUE(pType->IsAllowedForDriver(&driver, 3));
  EXPECT_FALSE(pType->IsAllowedForDriver(&driver, 4));
  auto* pReal = Add(new CSimpleType(plant.get(), 12, u"REAL", 5, FALSE));
  EXPECT_FALSE(pReal->IsAllowedForDriver(&driver, 3));

  auto* pInner = Add(new CComplexType(plant.get(), 20, u"Inner"));
  EXPECT_TRUE(pInner->IsAllowedForDriver(&driver, 3));  // no members
  pInner->AddItem(new CComplexItemEmbed(pType, u"A"));
  auto* pOuter = Add(new CComplexType(plant.get(), 21, u"Outer"));
  pOuter->AddItem(new CComplexItem(pInner, u"Inner"));
  // Outer has no simple member of its own. The answer comes from one level down, where Inner holds
  // only A of type Level.
  EXPECT_TRUE(pOuter->IsAllowedForDriver(&driver, 3));
  // Adding a REAL member to Inner turns the answer for Outer around although Outer itself isn't
  // touched, so the result can't be kept from an earlier call.
  pInner->AddItem(new CComplexItemEmbed(pReal, u"B"));
  EXPECT_FALSE(pOuter->IsAllowedForDriver(&driver, 3));
  // A member whose type 99 doesn't exist makes the structure refuse, while a structure with no
  // members at all is accepted above.
  auto* pMissing = new CComplexItemEmbed(plant.get(), u"C");
  pMissing->SetTypeId(99);
  auto* pBroken = Add(new CComplexType(plant.get(), 22, u"Broken"));
  pBroken->AddItem(pMissing);
  EXPECT_FALSE(pBroken->IsAllowedForDriver(&driver, 3));
  EXPECT_FALSE(CBaseType().IsAllowedForDriver(&driver, 3));
}

// Through automation the driver is the manager's driver whose own interface is given.
TEST_F(ComplexItemPropsTest, IsAllowedTakesTheDriverOfTheManagersAutomationObject) {
  auto* pDriver = new CTrb(plant.get(), u"PlantSimul2", u"Line 1");
  auto* pPrim = new CPrimPropObj;
  pPrim->GetPrimObj().SetObjType(3);
  pPrim->GetPrimObj().SetDatatyp(1);
  pDriver->GetPrimObjs().SetAt(pPrim->GetKey(), pPrim);
  CTrb stranger(plant.get(), u"PlantSimul2", u"Line 2");  // not in the manager
  // The stranger gets a copy of the same primary object under the same key. Its refusal can then
  // only come from its not being one of the manager's drivers.
  stranger.GetPrimObjs().SetAt(pPrim->GetKey(), new CPrimPropObj(*pPrim));
  pDriver->SetDriverId(7);
  // The id is set before adding and must come back unchanged. This is an ASSERT because the first
  // case relies on the driver being registered.
  ASSERT_EQ(vars.verw.AddTrb(pDriver), 7u);
  IDispatch* pType1 = pType->GetIDispatch(FALSE);
  // Just the first case is allowed. The others each change one thing: an object type without a
  // primary object, an unregistered driver, an interface that belongs to a data type, and a null
  // pointer.
  struct Case {
    IDispatch* pDriver;
    SHORT nObjType;
    VARIANT_BOOL expected;
  } cases[] = {{pDriver->GetIDispatch(FALSE), 3, VARIANT_TRUE},
               {pDriver->GetIDispatch(FALSE), 4, VARIANT_FALSE},
               {stranger.GetIDispatch(FALSE), 3, VARIANT_FALSE},
               {pType1, 3, VARIANT_FALSE},
               {nullptr, 3, VARIANT_FALSE}};
  for (const Case& c : cases) {
    VARIANT driver, objType;
    VariantInit(&driver);
    driver.vt = VT_DISPATCH;
    // The pointer is only lent to the argument: the test adds no reference and doesn't clear this
    // VARIANT.
    driver.pdispVal = c.pDriver;
    VariantInit(&objType);
    objType.vt = VT_I2;
    objType.iVal = c.nObjType;
    EXPECT_EQ(Invoke(pType1, 4, DISPATCH_METHOD, {driver, objType}).boolVal, c.expected) << c.nObjType;
  }
}
