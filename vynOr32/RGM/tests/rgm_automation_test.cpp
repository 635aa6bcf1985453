// The automation objects "IRGMRecipeGroups" and "IRGMRecipeGroup" called through IDispatch as
// scripts call them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Treiber/tests/DispTesting.h"
#include "RgmTesting.h"
#include "qvtools/QV_MemFile.h"
#include "vynor/Prop/PropEntryBase.h"
#include "vynor/Prop/PropParam.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegVerw.h"
#include "vynor/RGM/ObRezepturenBase.h"

namespace {

using namespace rgm_test;
using rezeptur_test::Number;
using rezeptur_test::Text;
using variablen_test::Call;

// The result of a call: kept until the next call, then cleared.
class Dispatcher {
 public:
  // GetIDispatch(FALSE) adds no reference, so the destructor releases none and the target has to
  // outlive the Dispatcher. VariantInit has to run here because the first Invoke already clears
  // m_result.
  explicit Dispatcher(CCmdTarget& target) : m_pDispatch(target.GetIDispatch(FALSE)) { VariantInit(&m_result); }
  ~Dispatcher() { VariantClear(&m_result); }
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // Clearing first releases the string or object of the previous call, so anything read from
  // m_result must be used before the next call on the same Dispatcher. The HRESULT goes back
  // unchecked, which lets a test look at a refused call.
  HRESULT Invoke(DISPID id, WORD wFlags, std::vector<VARIANT> args = {}) {
    VariantClear(&m_result);
    return Call(m_pDispatch, id, wFlags, std::move(args), &m_result);
  }
  // A failed call is recorded but does not stop the test. The returned reference is m_result
  // itself, so the next call changes what it shows.
  VARIANT& Method(DISPID id, std::vector<VARIANT> args = {}) {
    EXPECT_EQ(Invoke(id, DISPATCH_METHOD, std::move(args)), S_OK);
    return m_result;
  }
  // Reads lVal without looking at the variant type, so it suits only properties that answer a
  // LONG, such as the counts.
  LONG Get(DISPID id) {
    EXPECT_EQ(Invoke(id, DISPATCH_PROPERTYGET), S_OK);
    return m_result.lVal;
  }
  // The object that the last call handed out, or none.
  template <class T>
  T* Object() const {
    // A null result covers three cases: no object in the variant, a null pointer, or an object of
    // another class than T. The pointer is borrowed from m_result.
    return m_result.vt == VT_DISPATCH && m_result.pdispVal != nullptr
               ? dynamic_cast<T*>(CCmdTarget::FromIDispatch(m_result.pdispVal))
               : nullptr;
  }
  // An empty or non-boolean result also reads as false, so EXPECT_FALSE(True()) alone does not
  // prove that a VT_BOOL came back.
  bool True() const { return m_result.vt == VT_BOOL && m_result.boolVal != VARIANT_FALSE; }
  std::u16string Text() const {
    // A null BSTR is a valid empty string in COM and must not reach the std::u16string
    // constructor.
    return m_result.vt == VT_BSTR && m_result.bstrVal != nullptr ? std::u16string(m_result.bstrVal) : u"";
  }

 private:
  // Borrowed from the target, without a reference of its own.
  IDispatch* m_pDispatch;
  VARIANT m_result;
};

// DynProperties as a script calls them: a put's result, and a get's result.
HRESULT PutProperty(CCmdTarget& target, const char16_t* pszName, const QV_CVariant& value) {
  // The arguments go in as a script writes them, the property name as the index and then the new
  // value. Only the HRESULT leaves this function, so a refused put can be checked just like an
  // accepted one.
  treiber_test::DispResult result;
  treiber_test::CallByName(target.GetIDispatch(FALSE), u"DynProperties", DISPATCH_PROPERTYPUT,
                           {QV_CVariant(pszName), value}, result);
  return result.hr;
}
void GetProperty(CCmdTarget& target, const char16_t* pszName, treiber_test::DispResult& result) {
  // Script engines cannot tell a method call from a property with an argument and set both flags,
  // so the get does the same. The result belongs to the caller because its string has to live
  // until it is compared.
  treiber_test::CallByName(target.GetIDispatch(FALSE), u"DynProperties", DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                           {QV_CVariant(pszName)}, result);
}

// Each test starts with two project variables and the project's own group collection. The members
// are initialised in the order written, so plant has to stay first: the others are made from it.
class RgmAutomationTest : public RgmTest {
 protected:
  CProjektRT& plant = Projekt();
  CVariableRT& level = Variable(plant, 1, u"Level");
  CVariableRT& speed = Variable(plant, 2, u"Speed");
  CObRezepturenBase& base = *plant.GetObRezepturenBase();
};

// Goes through the collection's methods in a row on one set of groups, so the later counts depend
// on the earlier creates and deletes.
TEST_F(RgmAutomationTest, TheCollectionCountsFindsCreatesRenamesAndDeletesGroups) {
  // The group named "3" is there to tell a name made of digits from a position.
  for (const char16_t* pszName : {u"A", u"B", u"3", u"D"}) ASSERT_TRUE(base.CreateGroup(pszName, FALSE));
  CStringList names;
  ASSERT_TRUE(base.GetGroupNames(names, FALSE));
  // Taken from the collection's own name list, so the test does not assume in which order the
  // groups are listed.
  const CString fourth = names.GetAt(names.FindIndex(3));
  Dispatcher groups(base);
  EXPECT_EQ(groups.Get(CObRezepturenBase::DISPID_RGMGROUPS_COUNT), 4);

  struct Case {
    VARIANT posOrName;
    CString expected;  // empty: none
  };
  Text three(u"3"), missing(u"Missing");
  // With four groups the valid positions are 0 to 3. The text "3" selects the group of that name,
  // while the number 3.9 is cut to position 3 and selects the fourth group. -1 and 4 lie just
  // outside the range, and an unknown name finds nothing.
  const Case cases[] = {{three.v, u"3"},     {Number(3.9), fourth}, {Number(-1), u""},
                        {Number(4), u""},    {missing.v, u""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(c.expected.View()));
    groups.Method(CObRezepturenBase::DISPID_RGMGROUPS_ITEM, {c.posOrName});
    const auto* pGroup = groups.Object<CObRezepturen>();
    // A missing group is turned into an empty name, so one comparison serves both the hits and the
    // cases that expect none.
    EXPECT_EQ(pGroup != nullptr ? pGroup->GetName() : CString(), c.expected);
  }

  Text a(u"A"), e(u"E"), f(u"F");
  // "A" is already taken: the call itself succeeds but hands out no object. Only the free name "E"
  // gives a group.
  groups.Method(CObRezepturenBase::DISPID_RGMGROUPS_CREATEGROUP, {a.v});
  EXPECT_EQ(groups.Object<CObRezepturen>(), nullptr);
  groups.Method(CObRezepturenBase::DISPID_RGMGROUPS_CREATEGROUP, {e.v});
  ASSERT_NE(groups.Object<CObRezepturen>(), nullptr);
  EXPECT_EQ(groups.Object<CObRezepturen>()->GetName(), CString(u"E"));
  // After the rename "E" no longer exists, so deleting it answers false and deleting "F" answers
  // true. One group was added and one removed, which brings the count back to 4.
  groups.Method(CObRezepturenBase::DISPID_RGMGROUPS_RENAMEGROUP, {e.v, f.v});
  EXPECT_TRUE(groups.True());
  groups.Method(CObRezepturenBase::DISPID_RGMGROUPS_DELETEGROUP, {e.v});
  EXPECT_FALSE(groups.True());
  groups.Method(CObRezepturenBase::DISPID_RGMGROUPS_DELETEGROUP, {f.v});
  EXPECT_TRUE(groups.True());
  EXPECT_EQ(groups.Get(CObRezepturenBase::DISPID_RGMGROUPS_COUNT), 4);

  // Both calls are accepted by the dispatch interface and answer 0 for the existing group "A".
  EXPECT_EQ(groups.Method(CObRezepturenBase::DISPID_RGMGROUPS_EXPORT, {a.v}).lVal, 0);
  EXPECT_EQ(groups.Method(CObRezepturenBase::DISPID_RGMGROUPS_IMPORT, {a.v}).lVal, 0);
  // Uses Invoke because Method would expect S_OK: an id that the collection does not have must
  // come back as an error code.
  EXPECT_EQ(groups.Invoke(257, DISPATCH_METHOD), DISP_E_MEMBERNOTFOUND);
}

// Works on one group throughout. The live object is checked through dispatch, and what reached the
// store is checked by loading "G" again.
TEST_F(RgmAutomationTest, TheGroupHandsOutItsRecipesAndVariablesAndRunsTheRecipeOperations) {
  CObRezepturenPtr group = base.CreateGroup(u"G", FALSE);
  ASSERT_TRUE(group);
  ASSERT_TRUE(group->AddChannel(Kanal(plant, level)));
  ASSERT_TRUE(group->AddChannel(Kanal(plant, speed)));
  // Stores both variables before anything loads "G" again. The parent lookup and the reloads
  // further down read this stored state.
  ASSERT_TRUE(group->SaveVariables(group->GetVariables(), FALSE));
  Dispatcher dispatch(*group);
  EXPECT_EQ(dispatch.Get(CObRezepturen::DISPID_RGMGROUP_VARIABLECOUNT), 2);
  EXPECT_EQ(dispatch.Get(CObRezepturen::DISPID_RGMGROUP_RECIPECOUNT), 0);
  EXPECT_EQ(dispatch.Invoke(CObRezepturen::DISPID_RGMGROUP_PARENT, DISPATCH_PROPERTYGET), S_OK);
  // The group's parent is the very collection that created it, compared by address.
  EXPECT_EQ(dispatch.Object<CObRezepturenBase>(), &base);

  Text r(u"R"), empty(u""), renamed(u"S");
  dispatch.Method(CObRezepturen::DISPID_RGMGROUP_CREATERECIPE, {r.v});
  ASSERT_NE(dispatch.Object<CObRezept>(), nullptr);
  // The name "R" is taken by now, so the second create hands out nothing and adds nothing.
  dispatch.Method(CObRezepturen::DISPID_RGMGROUP_CREATERECIPE, {r.v});
  EXPECT_EQ(dispatch.Object<CObRezept>(), nullptr);
  // An empty name is accepted, and the group makes one up. The name is kept in made because this
  // recipe is the one left over at the end of the recipe operations.
  dispatch.Method(CObRezepturen::DISPID_RGMGROUP_CREATERECIPE, {empty.v});
  ASSERT_NE(dispatch.Object<CObRezept>(), nullptr);
  const CString made = dispatch.Object<CObRezept>()->GetName();
  EXPECT_FALSE(made.IsEmpty());
  // "R" and the recipe with the made-up name; the refused duplicate does not count.
  EXPECT_EQ(dispatch.Get(CObRezepturen::DISPID_RGMGROUP_RECIPECOUNT), 2);

  dispatch.Method(CObRezepturen::DISPID_RGMGROUP_RECIPEITEM, {r.v});
  ASSERT_NE(dispatch.Object<CObRezept>(), nullptr);
  EXPECT_TRUE(dispatch.Object<CObRezept>()->IsLoaded());
  // Two recipes hold positions 0 and 1, so 2 is the first position past the end.
  dispatch.Method(CObRezepturen::DISPID_RGMGROUP_RECIPEITEM, {Number(2)});
  EXPECT_EQ(dispatch.Object<CObRezept>(), nullptr);
  // 1.5 is cut to position 1, the second variable added, which is Speed.
  dispatch.Method(CObRezepturen::DISPID_RGMGROUP_VARIABLEITEM, {Number(1.5)});
  ASSERT_NE(dispatch.Object<CObKanal>(), nullptr);
  {
    // This Dispatcher borrows the variable that dispatch holds in its result. The block ends its
    // use before the next call on dispatch clears that result.
    Dispatcher variable(*dispatch.Object<CObKanal>());
    EXPECT_EQ(variable.Invoke(CObKanal::DISPID_RGMVAR_NAME, DISPATCH_PROPERTYGET), S_OK);
    EXPECT_EQ(variable.Text(), u"Speed");
    // The parent is looked up among the stored groups: a group of its own for the caller.
    EXPECT_EQ(variable.Invoke(CObKanal::DISPID_RGMVAR_PARENT, DISPATCH_PROPERTYGET), S_OK);
    ASSERT_NE(variable.Object<CObRezepturen>(), nullptr);
    EXPECT_NE(variable.Object<CObRezepturen>(), group.get());
    EXPECT_EQ(variable.Object<CObRezepturen>()->GetName(), CString(u"G"));
  }
  // A variable object made directly and added to no group: asking for its parent still succeeds,
  // but yields no object.
  CObKanal unused(&plant, CProjektVariable(&plant, &Variable(plant, 3, u"Unused")), -1);
  Dispatcher outside(unused);
  EXPECT_EQ(outside.Invoke(CObKanal::DISPID_RGMVAR_PARENT, DISPATCH_PROPERTYGET), S_OK);
  EXPECT_EQ(outside.Object<CObRezepturen>(), nullptr);

  // From here "R" is called "S", so deleting "R" fails and deleting "S" succeeds. Only the recipe
  // with the made-up name remains.
  dispatch.Method(CObRezepturen::DISPID_RGMGROUP_RENAMERECIPE, {r.v, renamed.v});
  EXPECT_TRUE(dispatch.True());
  dispatch.Method(CObRezepturen::DISPID_RGMGROUP_DELETERECIPE, {r.v});
  EXPECT_FALSE(dispatch.True());
  dispatch.Method(CObRezepturen::DISPID_RGMGROUP_DELETERECIPE, {renamed.v});
  EXPECT_TRUE(dispatch.True());
  dispatch.Method(CObRezepturen::DISPID_RGMGROUP_SAVE);
  EXPECT_TRUE(dispatch.True());
  // Loads a fresh copy, so the check sees what the save wrote and not the group in memory.
  CObRezepturenPtr stored = base.LoadGroup(u"G", FALSE);
  ASSERT_TRUE(stored);
  CStringList names;
  stored->GetRecipeNames(names);
  ASSERT_EQ(names.GetCount(), 1);
  EXPECT_EQ(names.GetHead(), made);

  Text gone(u"Level");
  // Removing Level by name leaves Speed alone at position 0, so position 1 in the next call no
  // longer exists and the delete answers false.
  dispatch.Method(CObRezepturen::DISPID_RGMGROUP_DELETEVARIABLE, {gone.v});
  EXPECT_TRUE(dispatch.True());
  dispatch.Method(CObRezepturen::DISPID_RGMGROUP_DELETEVARIABLE, {Number(1)});
  EXPECT_FALSE(dispatch.True());
  EXPECT_EQ(dispatch.Get(CObRezepturen::DISPID_RGMGROUP_VARIABLECOUNT), 1);
  // No save was called after the delete, so this shows that deleting a variable also updates the
  // stored group.
  EXPECT_EQ(base.LoadGroup(u"G", FALSE)->GetVariableCount(), 1);

  // A variable of the project joins the group once; an object that is no variable does not.
  VARIANT added;
  added.vt = VT_DISPATCH;
  // The pointer is borrowed without a reference, which is why the variant is never cleared here.
  added.pdispVal = Variable(plant, 4, u"Added").GetIDispatch(FALSE);
  dispatch.Method(CObRezepturen::DISPID_RGMGROUP_ADDVARIABLE, {added});
  EXPECT_TRUE(dispatch.True());
  EXPECT_NE(group->FindChannelByName(u"Added"), nullptr);
  EXPECT_EQ(dispatch.Get(CObRezepturen::DISPID_RGMGROUP_VARIABLECOUNT), 2);
  // The same variable a second time: the call answers false and the count stays at 2.
  dispatch.Method(CObRezepturen::DISPID_RGMGROUP_ADDVARIABLE, {added});
  EXPECT_FALSE(dispatch.True());
  VARIANT other;
  other.vt = VT_DISPATCH;
  // The collection has a dispatch interface too, but it is not a project variable, so the group
  // must refuse it and keep its count.
  other.pdispVal = base.GetIDispatch(FALSE);
  dispatch.Method(CObRezepturen::DISPID_RGMGROUP_ADDVARIABLE, {other});
  EXPECT_FALSE(dispatch.True());
  EXPECT_EQ(dispatch.Get(CObRezepturen::DISPID_RGMGROUP_VARIABLECOUNT), 2);
  EXPECT_EQ(base.LoadGroup(u"G", FALSE)->GetVariableCount(), 2);

  // Built without a collection, so the group has nowhere to be stored and its save answers false
  // while the call itself succeeds.
  CObRezepturen orphan(&plant, u"Orphan");
  Dispatcher alone(orphan);
  alone.Method(CObRezepturen::DISPID_RGMGROUP_SAVE);
  EXPECT_FALSE(alone.True());
}

// Here the recipe comes from a reloaded group, so the test covers the recipe both before and after
// its values are loaded.
TEST_F(RgmAutomationTest, ARecipeHandsOutTheValuesOfItsGroupsVariablesAndSavesThroughItsGroup) {
  {
    // The block lets go of the creating group, so what follows works on a group read back from the
    // store.
    CObRezepturenPtr group = base.CreateGroup(u"G", FALSE);
    ASSERT_TRUE(group);
    ASSERT_TRUE(group->AddChannel(Kanal(plant, level)));
    ASSERT_TRUE(group->AddChannel(Kanal(plant, speed)));
    ASSERT_TRUE(group->SaveVariables(group->GetVariables(), FALSE));
    ASSERT_NE(group->CreateRecipe(u"R", -1, FALSE, FALSE, nullptr), nullptr);
  }
  CObRezepturenPtr group = base.LoadGroup(u"G", FALSE);
  ASSERT_TRUE(group);
  // The reference points into the group, so group has to stay alive for as long as recipe and its
  // Dispatcher are used.
  CObRezept& recipe = *group->FindRecipeByName(u"R");
  ASSERT_FALSE(recipe.IsLoaded());
  Dispatcher dispatch(recipe);
  // Two values are counted although the recipe is not loaded yet; the group has two variables.
  EXPECT_EQ(dispatch.Get(CObRezept::DISPID_RGMRECIPE_VALUECOUNT), 2);
  EXPECT_EQ(dispatch.Invoke(CObRezept::DISPID_RGMRECIPE_PARENT, DISPATCH_PROPERTYGET), S_OK);
  // Unlike the parent of a variable, which is a newly loaded group, the parent of a recipe is the
  // group object that holds it.
  EXPECT_EQ(dispatch.Object<CObRezepturen>(), group.get());
  ASSERT_TRUE(group->LoadRecipeValues(u"R", FALSE));

  Text speedName(u"Speed"), missing(u"Missing");
  struct Case {
    VARIANT posOrName;
    const char16_t* pszVariable;  // none: no value
  };
  // Positions count from 0 in the order of the group's variables, and 1.7 is cut to 1. The last
  // three are a position below the range, one just past the two values, and an unknown name.
  const Case cases[] = {{Number(0), u"Level"}, {Number(1.7), u"Speed"}, {speedName.v, u"Speed"},
                        {Number(-1), nullptr},  {Number(2), nullptr},     {missing.v, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszVariable != nullptr ? vyn::Utf16ToUtf8(c.pszVariable) : "none");
    dispatch.Method(CObRezept::DISPID_RGMRECIPE_VALUEITEM, {c.posOrName});
    const auto* pWert = dispatch.Object<CObWert>();
    if (c.pszVariable == nullptr) {
      EXPECT_EQ(pWert, nullptr);
    } else {
      ASSERT_NE(pWert, nullptr);
      // The same address shows that scripts get the recipe's own value, not a copy, so a change
      // made through automation reaches the recipe.
      EXPECT_EQ(pWert, recipe.FindValue(c.pszVariable));
      Dispatcher value(*const_cast<CObWert*>(pWert));
      EXPECT_EQ(value.Invoke(CObWert::DISPID_RGMVALUE_VARNAME, DISPATCH_PROPERTYGET), S_OK);
      EXPECT_EQ(value.Text(), c.pszVariable);
      EXPECT_EQ(value.Invoke(CObWert::DISPID_RGMVALUE_PARENT, DISPATCH_PROPERTYGET), S_OK);
      EXPECT_EQ(value.Object<CObRezept>(), &recipe);
    }
  }

  // The value is set directly and the recipe marked as modified by hand. The save then runs
  // through automation, and the group is loaded afresh to show that 7.0 was stored.
  recipe.FindValue(u"Speed")->SetValue(7.0, FALSE);
  recipe.SetModified(TRUE);
  dispatch.Method(CObRezept::DISPID_RGMRECIPE_SAVE);
  EXPECT_TRUE(dispatch.True());
  CObRezepturenPtr stored = base.LoadGroup(u"G", FALSE);
  ASSERT_TRUE(stored);
  ASSERT_TRUE(stored->LoadRecipeValues(u"R", FALSE));
  EXPECT_EQ(stored->FindRecipeByName(u"R")->FindValue(u"Speed")->GetValue(), 7.0);

  // A recipe without a group has no variables to take values from and no store: the count is 0,
  // execute and save answer false, and no value is found.
  CObRezept free(&plant, u"Free");
  Dispatcher alone(free);
  EXPECT_EQ(alone.Get(CObRezept::DISPID_RGMRECIPE_VALUECOUNT), 0);
  for (const DISPID id : {CObRezept::DISPID_RGMRECIPE_EXECUTE, CObRezept::DISPID_RGMRECIPE_SAVE}) {
    alone.Method(id);
    EXPECT_FALSE(alone.True()) << id;
  }
  alone.Method(CObRezept::DISPID_RGMRECIPE_VALUEITEM, {Number(0)});
  EXPECT_EQ(alone.Object<CObWert>(), nullptr);
}

TEST_F(RgmAutomationTest, AValuesPropertiesAreReachedThroughDynPropertiesAndTrackTheirChanges) {
  CObWert value(&plant, nullptr, level.GetId(), -1, CObWert::kModify);
  // With FALSE, 10.0 becomes the committed value as well. The put below changes only the current
  // value to 42.5, and the difference is what marks the change.
  value.SetValue(10.0, FALSE);
  const auto put = [&value](const char16_t* pszName, const QV_CVariant& v) { return PutProperty(value, pszName, v); };
  EXPECT_EQ(put(u"Value", QV_CVariant(42.5)), S_OK);
  EXPECT_EQ(value.GetValue(), 42.5);
  EXPECT_EQ(value.GetCommittedValue(), 10.0);
  // The action is an unsigned entry: set through its text (a property page), as every such
  // entry, not through automation.
  EXPECT_NE(put(u"Type", QV_CVariant(static_cast<DWORD>(5))), S_OK);
  EXPECT_EQ(value.GetType(), CObWert::kModify);
  CPropEntryBase* pType = value.FindPropByName(u"Type");
  ASSERT_NE(pType, nullptr);
  pType->SetText(&value, u"5");
  EXPECT_EQ(value.GetType(), 5);
  EXPECT_EQ(value.GetPreviousType(), CObWert::kModify);
  // No string was set before, so the committed string stays empty while the current one becomes
  // "abc".
  EXPECT_EQ(put(u"StringValue", QV_CVariant(u"abc")), S_OK);
  EXPECT_EQ(value.GetStringValue(), CString(u"abc"));
  EXPECT_EQ(value.GetCommittedString(), CString());
  // SourceOffset reaches the offset of the source side only. The target offset keeps the -1 given
  // to the constructor, as the refused put below shows.
  EXPECT_EQ(put(u"SourceOffset", QV_CVariant(3)), S_OK);
  EXPECT_EQ(value.GetOffset(CObWert::kSource), 3);
  // The target variable and its element belong to the group's variable.
  EXPECT_NE(put(u"Offset", QV_CVariant(4)), S_OK);
  EXPECT_EQ(value.GetOffset(), -1);

  treiber_test::DispResult number;
  GetProperty(value, u"Value", number);
  ASSERT_EQ(number.hr, S_OK);
  // The type is checked before dblVal is read, since reading the wrong union member would give a
  // meaningless number.
  ASSERT_EQ(number.value.vt, VT_R8);
  EXPECT_EQ(number.value.dblVal, 42.5);
}

TEST_F(RgmAutomationTest, ARecipesPropertiesAreReachedThroughDynProperties) {
  CObRezept recipe(&plant, u"R");
  // Set without tracking, so 7 is the number that GetPreviousNumber still reports after the change
  // to 9 at the end.
  recipe.SetRecipeNumber(7, FALSE);
  EXPECT_EQ(PutProperty(recipe, u"Comment1", QV_CVariant(u"first")), S_OK);
  EXPECT_EQ(recipe.m_strComment1, CString(u"first"));
  EXPECT_EQ(PutProperty(recipe, u"WriteSync", QV_CVariant(static_cast<LONG>(1), VT_BOOL)), S_OK);
  EXPECT_TRUE(recipe.GetWriteSync());
  EXPECT_EQ(PutProperty(recipe, u"PWLevel", QV_CVariant(static_cast<BYTE>(5))), S_OK);
  EXPECT_EQ(recipe.GetPWLevel(), 5);
  // Dates as OLE dates; one outside the calendar is refused.
  EXPECT_EQ(PutProperty(recipe, u"TimeSent", QV_CVariant(45292.5)), S_OK);
  EXPECT_EQ(static_cast<DATE>(recipe.m_timeSent), 45292.5);
  // OLE dates count days, and 1e9 days lies far beyond the year 9999 where they end. The refused
  // put must leave the earlier date untouched; its .5 stands for noon.
  EXPECT_NE(PutProperty(recipe, u"TimeSent", QV_CVariant(1e9)), S_OK);
  EXPECT_EQ(static_cast<DATE>(recipe.m_timeSent), 45292.5);
  // The values' load state is only read: the store relies on it.
  EXPECT_NE(PutProperty(recipe, u"Load", QV_CVariant(static_cast<LONG>(1), VT_BOOL)), S_OK);
  EXPECT_FALSE(recipe.IsLoaded());
  // The group renames its recipes.
  EXPECT_NE(PutProperty(recipe, u"RecipeName", QV_CVariant(u"S")), S_OK);
  treiber_test::DispResult name;
  GetProperty(recipe, u"RecipeName", name);
  ASSERT_EQ(name.hr, S_OK);
  EXPECT_EQ(CString(name.value.bstrVal), CString(u"R"));
  // The number, an unsigned entry, through its text; the stored number is kept for the report.
  CPropEntryBase* pNumber = recipe.FindPropByName(u"RecipeNumber");
  ASSERT_NE(pNumber, nullptr);
  pNumber->SetText(&recipe, u"9");
  EXPECT_EQ(recipe.GetRecipeNumber(), 9);
  EXPECT_EQ(recipe.GetPreviousNumber(), 7);
}

TEST_F(RgmAutomationTest, AGroupsPropertiesAreReachedThroughDynPropertiesAndItsNameOnlyRead) {
  CObRezepturen group(&plant, u"G");
  EXPECT_EQ(group.GetPropDisplayName(), CString(u"G"));
  // The unsigned entries take no value through automation (the platform's rule): their texts.
  CPropEntryBase* pType = group.FindPropByName(u"Type");
  ASSERT_NE(pType, nullptr);
  pType->SetText(&group, u"3");
  EXPECT_EQ(group.GetType(), 3);
  // The collection renames groups: their name is their folder.
  EXPECT_NE(PutProperty(group, u"Name", QV_CVariant(u"H")), S_OK);
  treiber_test::DispResult name;
  GetProperty(group, u"Name", name);
  ASSERT_EQ(name.hr, S_OK);
  EXPECT_EQ(CString(name.value.bstrVal), CString(u"G"));
  struct Case {
    const char16_t* pszName;
    DWORD (CObRezepturen::*pfnGet)() const;
  } cases[] = {{u"Version", &CObRezepturen::GetVersion},
               {u"Res2", &CObRezepturen::GetRes2},
               {u"Res3", &CObRezepturen::GetRes3}};
  // Each entry is written through its text and read back through its own getter, which ties the
  // property name to the right field.
  for (const Case& c : cases) {
    CPropEntryBase* pEntry = group.FindPropByName(c.pszName);
    ASSERT_NE(pEntry, nullptr) << vyn::Utf16ToUtf8(c.pszName);
    pEntry->SetText(&group, u"41");
    EXPECT_EQ((group.*c.pfnGet)(), 41u) << vyn::Utf16ToUtf8(c.pszName);
  }
}

TEST_F(RgmAutomationTest, AGroupsEquipmentGroupsTravelInTheirStoredForm) {
  CObRezepturen from(&plant, u"From");
  CGuid identity;
  ASSERT_TRUE(identity.CreateNew());
  from.GetSystemModelGroups().AddTail(new CSystemModelGroupLink(identity));
  QV_CMemFile file;
  CPropParam param;
  // Switched on beforehand, so the check after the write proves that WriteSystemModelGroups itself
  // turned it off.
  param.SetEnabled(TRUE);
  int nArg = 0;
  from.WriteSystemModelGroups(file, &param, nArg);
  EXPECT_FALSE(param.IsEnabled()) << "no global project";

  CObRezepturen to(&plant, u"To");
  // The target starts with a link of its own. One link with the identity from the source
  // afterwards shows that reading replaces the list instead of adding to it.
  to.GetSystemModelGroups().AddTail(new CSystemModelGroupLink(CGuid()));
  EXPECT_EQ(to.ReadSystemModelGroups(file, 0), PROP_OK);
  ASSERT_EQ(to.GetSystemModelGroups().GetCount(), 1);
  POSITION pos = to.GetSystemModelGroups().GetHeadPosition();
  EXPECT_EQ(to.GetSystemModelGroups().GetNext(pos)->GetIdentity().GetText(), identity.GetText());
}

// A project whose interlocking list is given.
class InterlockedProjekt : public CProjekt {
 public:
  InterlockedProjekt() : CProjekt(u"Locks", u"\\Locks\\", FALSE) {}
  // Lets a test decide whether the project has an interlocking list: pList starts as null and is
  // set when the list is wanted.
  CVerriegVerw* GetInterlockingModule() override { return pList; }
  CVerriegVerw* pList = nullptr;
};

TEST_F(RgmAutomationTest, AGroupVariablesPropertiesNameItsInterlockingAndHoldItsLimitsAndFilter) {
  InterlockedProjekt projekt;
  // An id with a null variable pointer is enough here, since the properties under test belong to
  // the group variable itself.
  CObKanal kanal(&projekt, CProjektVariable(&projekt, 1, nullptr), -1);
  treiber_test::DispResult none;
  GetProperty(kanal, u"Interlocking", none);
  ASSERT_EQ(none.hr, S_OK);
  EXPECT_EQ(CString(none.value.bstrVal), CString());
  // Without the project's interlocking list no name is taken.
  EXPECT_NE(PutProperty(kanal, u"Interlocking", QV_CVariant(u"Door")), S_OK);

  CVerriegVerw list(&projekt);
  projekt.pList = &list;
  auto* pDoor = new CVerrieg(&projekt, TRUE);
  pDoor->SetName(u"Door");
  ASSERT_TRUE(list.Add(pDoor));
  // A command group that is given no name here. It stands in the list beside "Door", so the empty
  // name in the table has an entry it could wrongly match.
  ASSERT_TRUE(list.AddCommandGroup(7, new CVerrieg(&projekt, FALSE)));
  struct Case {
    const char16_t* pszName;
    bool bTaken;
  } cases[] = {{u"Door", true}, {u"door", false}, {u"Gate", false}, {u"", false}};
  for (const Case& c : cases) {
    // Reset before each put, so an id left by the accepted "Door" cannot hide a refusal. Names are
    // compared with case: "door" is refused and the id stays 0.
    kanal.SetInterlockingId(0);
    EXPECT_EQ(PutProperty(kanal, u"Interlocking", QV_CVariant(c.pszName)) == S_OK, c.bTaken)
        << vyn::Utf16ToUtf8(c.pszName);
    EXPECT_EQ(kanal.GetInterlockingId(), c.bTaken ? pDoor->GetId() : 0u) << vyn::Utf16ToUtf8(c.pszName);
  }
  kanal.SetInterlockingId(pDoor->GetId());
  treiber_test::DispResult door;
  // The variable holds only the id. The name is looked up in the list when it is read.
  GetProperty(kanal, u"Interlocking", door);
  ASSERT_EQ(door.hr, S_OK);
  EXPECT_EQ(CString(door.value.bstrVal), CString(u"Door"));

  // The limits are the raw numbers; the variable and its element are only read.
  EXPECT_EQ(PutProperty(kanal, u"Max", QV_CVariant(250.0)), S_OK);
  EXPECT_EQ(kanal.GetMaxRaw(), 250.0);
  EXPECT_EQ(PutProperty(kanal, u"Filter", QV_CVariant(u"A")), S_OK);
  EXPECT_EQ(kanal.GetFilter(), CString(u"A"));
  EXPECT_NE(PutProperty(kanal, u"Offset", QV_CVariant(2)), S_OK);
  EXPECT_EQ(kanal.GetOffset(), -1);
}

}  // namespace
