// The menus as scripts reach them: the storage's, a menu's and an item's members called by name
// through IDispatch, the entries served by the property tables, the rules that enable them,
// their choice lists and the set value held within the variable's limits.
#include <gtest/gtest.h>

#include "../../Treiber/tests/DispTesting.h"
#include "MenusTesting.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

using menus_test::MenuProjekt;
using treiber_test::CallByName;
using treiber_test::DispResult;

// Builds a boolean variant from the SHORT values of VARIANT_TRUE (-1) and VARIANT_FALSE (0). The
// type tag VT_BOOL matters: without it the same two bytes would read as an integer.
QV_CVariant Bool(bool b) { return QV_CVariant(static_cast<SHORT>(b ? VARIANT_TRUE : VARIANT_FALSE), VT_BOOL); }

// Test fixture whose helpers go through IDispatch, so a member is reached by the name a script
// would use. The tests compare those answers with what the C++ methods of the same objects say.
class MenuAutomationTest : public ::testing::Test {
 protected:
  // A main menu "Bar" with the items "File" (holding "Open") and "Help".
  CVynMenu& MakeMenu() {
    CVynMenu* pMenu = p.storage->NewMainMenu();
    pMenu->SetName(u"Bar");
    // EXPECT is used here and in the other helpers that return a value, because an ASSERT macro
    // returns from a void function and would not compile in them.
    EXPECT_TRUE(p.storage->AddMenu(pMenu, TRUE));
    for (const char16_t* pszName : {u"File", u"Help"}) {
      auto* pItem = new CVynMenuItemBase(p.get());
      pItem->SetName(pszName);
      // The first argument names the item to insert after; MENU_ITEM_NONE appends, so File gets
      // index 0 and Help index 1. The third argument is the parent, MENU_ITEM_NONE for an entry
      // lying directly in the menu.
      EXPECT_TRUE(pMenu->AddItem(MENU_ITEM_NONE, pMenu->GetID(), MENU_ITEM_NONE, pItem, TRUE));
    }
    CVynMenuItemBase* pFile = pMenu->FindItemByName(u"File");
    auto* pOpen = new CVynMenuItemBase(p.get());
    pOpen->SetName(u"Open");
    // Open goes into File's own list with File's number as parent, so File must have been added,
    // and so numbered, before this call.
    EXPECT_TRUE(pFile->AddItem(MENU_ITEM_NONE, pMenu->GetID(), pFile->GetID(), pOpen, TRUE));
    return *pMenu;
  }

  // The member's answer; the object stays the caller's.
  static void Get(CCmdTarget& target, const char16_t* pszName, DispResult& result,
                  const std::vector<QV_CVariant>& args = {}) {
    // The argument list picks the kind of call: without arguments the name is read as a property,
    // with arguments it is called as a method. GetIDispatch(FALSE) adds no reference, so nothing
    // has to be released here.
    CallByName(target.GetIDispatch(FALSE), pszName, args.empty() ? DISPATCH_PROPERTYGET : DISPATCH_METHOD, args,
               result);
  }
  static HRESULT Put(CCmdTarget& target, const char16_t* pszName, const QV_CVariant& value) {
    DispResult result;
    CallByName(target.GetIDispatch(FALSE), pszName, DISPATCH_PROPERTYPUT, {value}, result);
    return result.hr;
  }
  static LONG Number(CCmdTarget& target, const char16_t* pszName) {
    DispResult result;
    Get(target, pszName, result);
    EXPECT_EQ(result.hr, S_OK) << CStringA(pszName).GetString();
    VARIANT number;
    VariantInit(&number);
    // The members answer with differing numeric variant types; converting to VT_I4 lets the tests
    // compare one LONG whatever type came back.
    VariantChangeType(&number, &result.value, 0, VT_I4);
    return number.lVal;
  }
  // The object a method answers, or null.
  static IDispatch* Called(CCmdTarget& target, const char16_t* pszName, const std::vector<QV_CVariant>& args,
                           DispResult& result) {
    // The caller supplies the result because the returned pointer is only borrowed from it. The
    // object's reference lives in that variant, so the pointer is to be used while the result is
    // still in scope.
    Get(target, pszName, result, args);
    return result.Dispatch();
  }

  // The root has to stand before the project, which is constructed from it. Members are destroyed
  // in reverse order, so the project also goes before its root.
  projekt_test::ProjektRoot root;
  MenuProjekt p{root};
};

}  // namespace

TEST_F(MenuAutomationTest, TheStorageCountsFindsCreatesAndDeletesMenus) {
  MakeMenu();
  CVynMenuStorage& storage = *p.storage;
  for (const char16_t* pszName : {u"Ctx1", u"Ctx2"}) {
    DispResult made;
    ASSERT_NE(Called(storage, u"Create", {QV_CVariant(pszName)}, made), nullptr);
  }
  // MakeMenu's Bar and the two created context menus make three, at the indices 0, 1 and 2.
  EXPECT_EQ(Number(storage, u"Count"), 3);
  CVynMenu* pCtx1 = storage.FindMenuByName(u"Ctx1");
  ASSERT_NE(pCtx1, nullptr);
  EXPECT_FALSE(pCtx1->IsPulldown()) << "a context menu";
  struct Case {
    QV_CVariant index;
    CVynMenu* pExpected;
  };
  // An index counts from 0, so 1.0 is Ctx1, the second menu. With three menus 5.0 lies past the
  // end and answers null instead of an error, and a string is looked up as a name.
  const Case cases[] = {{QV_CVariant(1.0), pCtx1}, {QV_CVariant(5.0), nullptr}, {QV_CVariant(u"Bar"), storage.GetMenuAt(0)}};
  for (const Case& c : cases) {
    DispResult result;
    EXPECT_EQ(Called(storage, u"Item", {c.index}, result),
              c.pExpected != nullptr ? c.pExpected->GetIDispatch(FALSE) : nullptr);
  }
  DispResult taken;
  EXPECT_EQ(Called(storage, u"Create", {QV_CVariant(u"Bar")}, taken), nullptr) << "the name is taken";
  for (const char16_t* pszMember : {u"Export", u"Import"}) {
    DispResult result;
    Get(storage, pszMember, result, {QV_CVariant(u"menus.txt")});
    // The type is checked first because boolVal is one member of the variant's union and only
    // means something when the tag is VT_BOOL.
    EXPECT_EQ(result.value.vt, VT_BOOL);
    EXPECT_EQ(result.value.boolVal, VARIANT_FALSE) << CStringA(pszMember).GetString();
  }
  DispResult deleted;
  Get(storage, u"Delete", deleted, {QV_CVariant(u"Ctx2")});
  EXPECT_EQ(deleted.value.boolVal, VARIANT_TRUE);
  // Three menus less Ctx2 leave Bar and Ctx1.
  EXPECT_EQ(storage.GetMenuCount(), 2);
}

TEST_F(MenuAutomationTest, AMenuFindsItemsByNameOrIndexAndCreatesThemAtTheTail) {
  CVynMenu& menu = MakeMenu();
  struct Case {
    QV_CVariant index;
    const char16_t* pszExpected;  // null: nothing
  };
  // Open lies inside File and is still found from the menu, so a name is searched through the
  // tree. The index 1.9 is cut to 1 and gives Help; rounded to 2 it would miss, as the menu itself
  // has two entries.
  const Case cases[] = {{QV_CVariant(u"Open"), u"Open"}, {QV_CVariant(1.9), u"Help"}, {QV_CVariant(7.0), nullptr}};
  for (const Case& c : cases) {
    DispResult result;
    IDispatch* pFound = Called(menu, u"Item", {c.index}, result);
    EXPECT_EQ(pFound, c.pszExpected != nullptr ? menu.FindItemByName(c.pszExpected)->GetIDispatch(FALSE) : nullptr);
  }
  DispResult duplicate;
  // Open exists one level down, yet creating it at the top is refused. IDispatch reports the
  // failure as DISP_E_EXCEPTION, and the actual cause has to be read from the exception's scode.
  Get(menu, u"Create", duplicate, {QV_CVariant(u"Open"), Bool(false)});
  EXPECT_EQ(duplicate.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(duplicate.info.scode, E_INVALIDARG) << "a name anywhere in the menu";

  // The counter is read before the creation, which moves it on by two. MakeMenu's three adds bring
  // it from 0x8000 to 0x8003, so Exit ends up with 0x8005 and 0x8004 stays unused.
  const DWORD dwCounter = p.storage->GetItemCounter();
  {
    DispResult made;  // its reference goes before the item is deleted below
    ASSERT_NE(Called(menu, u"Create", {QV_CVariant(u"Exit"), Bool(false)}, made), nullptr);
  }
  CVynMenuItemBase* pExit = menu.GetItemAt(2);
  ASSERT_NE(pExit, nullptr);
  EXPECT_EQ(pExit->GetName(), CString(u"Exit"));
  EXPECT_EQ(pExit->GetID(), dwCounter + 2) << "a drawn number, then the one the add gives";
  EXPECT_EQ(pExit->GetParentID(), MENU_ITEM_NONE);
  // Count covers the menu's own list, File, Help and Exit. Open, inside File, is not counted.
  EXPECT_EQ(Number(menu, u"Count"), 3);

  DispResult parent;
  Get(menu, u"Parent", parent);
  EXPECT_EQ(parent.Dispatch(), p.storage->GetIDispatch(FALSE));
  EXPECT_EQ(Number(menu, u"ID"), static_cast<LONG>(menu.GetID()));
  EXPECT_EQ(Put(menu, u"Name", QV_CVariant(u"Top")), S_OK);
  EXPECT_EQ(p.storage->FindMenuByName(u"Top"), &menu) << "renamed through the storage";
  EXPECT_EQ(Put(menu, u"IsPulldown", Bool(false)), S_OK);
  EXPECT_FALSE(menu.IsPulldown());
  DispResult deleted;
  // Exit is deleted by name through the menu. pExit points to the deleted item from here on, so
  // the check below searches by name instead of using the pointer.
  Get(menu, u"Delete", deleted, {QV_CVariant(u"Exit")});
  EXPECT_EQ(deleted.value.boolVal, VARIANT_TRUE);
  EXPECT_EQ(menu.FindItemByName(u"Exit"), nullptr);
}

TEST_F(MenuAutomationTest, AnItemServesItsNumbersParentSubItemsAndActionId) {
  CVynMenu& menu = MakeMenu();
  CVynMenuItemBase& file = *menu.FindItemByName(u"File");
  CVynMenuItemBase& open = *menu.FindItemByName(u"Open");
  DispResult parent;
  // Parent depends on where the item lies: Open, inside File, answers the item File, while File,
  // lying in the menu itself, answers the menu.
  Get(open, u"Parent", parent);
  EXPECT_EQ(parent.Dispatch(), file.GetIDispatch(FALSE));
  DispResult menuParent;
  Get(file, u"Parent", menuParent);
  EXPECT_EQ(menuParent.Dispatch(), menu.GetIDispatch(FALSE));
  EXPECT_EQ(Number(open, u"ParentID"), static_cast<LONG>(file.GetID()));
  EXPECT_EQ(Number(open, u"MenuID"), static_cast<LONG>(menu.GetID()));

  DispResult sub;
  ASSERT_NE(Called(file, u"Create", {QV_CVariant(u"Save"), Bool(false)}, sub), nullptr);
  CVynMenuItemBase* pSave = file.FindOwnItem(u"Save");
  ASSERT_NE(pSave, nullptr);
  EXPECT_EQ(pSave->GetParentID(), file.GetID());
  EXPECT_EQ(Number(file, u"Count"), 2);

  struct Case {
    SHORT nType;
    LONG nSet;
    LONG nExpected;
  };
  // One property stands for a different number depending on the type: function, variable, macro or
  // help topic. With MENU_ACTION_NONE there is no target, so writing 9 still reports S_OK but
  // reading gives -1.
  const Case cases[] = {{MENU_ACTION_NONE, 9, -1},
                        {MENU_ACTION_FUNCTION, 17, 17},
                        {MENU_ACTION_SET_VALUE, 23, 23},
                        {MENU_ACTION_MACRO, 4, 4},
                        {MENU_ACTION_HELP, 5, 5}};
  for (const Case& c : cases) {
    open.SetType(c.nType);
    EXPECT_EQ(Put(open, u"ActionID", QV_CVariant(static_cast<int>(c.nSet))), S_OK);
    EXPECT_EQ(Number(open, u"ActionID"), c.nExpected) << c.nType;
  }
  // The help number is kept as text. Function 17 and variable 23 survive the later type changes
  // and writes, so each write reached the target of its own type and left the others alone.
  EXPECT_EQ(open.GetHelpTopic(), CString(u"5"));
  EXPECT_EQ(open.GetFunction().GetFktNr(), 17u);
  EXPECT_EQ(open.GetVariable().GetId(), 23u);
}

TEST_F(MenuAutomationTest, TheTypeEnablesItsEntries) {
  CVynMenu& menu = MakeMenu();
  CVynMenuItemBase& item = *menu.FindItemByName(u"Help");
  struct Case {
    SHORT nType;
    BOOL bPopup;
    const char16_t* pszProperty;
    bool bEnabled;
  };
  // Both the type and the pop-up flag decide. Function is enabled for a function item but not once
  // that item is a pop-up, whereas Caption stays enabled for a pop-up.
  const Case cases[] = {
      {MENU_ACTION_FUNCTION, FALSE, u"Function", true}, {MENU_ACTION_SET_VALUE, FALSE, u"Function", false},
      {MENU_ACTION_FUNCTION, TRUE, u"Function", false}, {MENU_ACTION_SET_VALUE, FALSE, u"Variable", true},
      {MENU_ACTION_HELP, FALSE, u"HelpCapture", true},  {MENU_ACTION_HELP, FALSE, u"Password", false},
      {MENU_ACTION_NONE, FALSE, u"Password", false},    {MENU_ACTION_MACRO, FALSE, u"Password", true},
      {MENU_ACTION_MACRO, FALSE, u"Signature", false},  {MENU_ACTION_ACK_ALARMS, FALSE, u"Signature", true},
      {MENU_ACTION_NONE, TRUE, u"Caption", true},       {MENU_ACTION_NONE, TRUE, u"Locking", false},
  };
  for (const Case& c : cases) {
    // One item serves all the cases, so type and pop-up flag are both set in each round; otherwise
    // a case would inherit the flag of the one before.
    item.SetType(c.nType);
    item.SetPopup(c.bPopup);
    CPropEntryBase* pEntry = item.FindPropByName(c.pszProperty);
    ASSERT_NE(pEntry, nullptr) << CStringA(c.pszProperty).GetString();
    CPropParam param;
    pEntry->GetParam(&item, &param);
    EXPECT_EQ(param.IsEnabled() != 0, c.bEnabled) << CStringA(c.pszProperty).GetString() << " type " << c.nType;
  }
}

TEST_F(MenuAutomationTest, ChoiceListsOfLevelsCommandNamesAndBitSetValues) {
  CVynMenu& menu = MakeMenu();
  CVynMenuItemBase& item = *menu.FindItemByName(u"Help");
  // Asks for the parameters afresh on each call, so the list reflects the item's type, variable
  // and flags at that moment. GetNext moves the position on, which is why the loop has no step of
  // its own.
  auto choices = [&](const char16_t* pszProperty) {
    CPropParam param;
    item.FindPropByName(pszProperty)->GetParam(&item, &param);
    std::vector<CString> texts;
    for (POSITION pos = param.GetChoices().GetHeadPosition(); pos != nullptr;)
      texts.push_back(param.GetChoices().GetNext(pos)->GetText());
    return texts;
  };
  EXPECT_EQ(choices(u"Password").size(), 128u);

  // A command item offers the predefined names no other item of the menu carries.
  ASSERT_TRUE(menu.FindItemByName(u"File")->RenameItem(u"Open", GetPredefinedCommand(0)));
  item.SetType(MENU_ACTION_COMMANDS);
  // Open now carries the first predefined name, so that one drops out of Help's list and
  // MENU_CMD_AUTO is added at the end: 26 - 1 would not reach the count, 27 - 1 + 1 does.
  const std::vector<CString> names = choices(u"Name");
  EXPECT_EQ(names.size(), static_cast<size_t>(PREDEFINED_COMMAND_COUNT));  // 26 names and "ID_CMD_AUTO"
  EXPECT_EQ(std::count(names.begin(), names.end(), CString(GetPredefinedCommand(0))), 0);
  EXPECT_EQ(names.back(), CString(MENU_CMD_AUTO));

  CVarVerw verw(p.get());
  // The project keeps a pointer to this local object. It has to be taken back before the test
  // ends, because the fixture's project outlives the local.
  p.projekt->SetVarVerw(&verw);
  auto* pBit = new CVariableRT(p.get(), 5, nullptr, 0, 0);
  pBit->SetDataType(8);
  verw.AddVariable(pBit);
  item.SetType(MENU_ACTION_SET_VALUE);
  item.GetVariable().SetId(5);
  EXPECT_EQ(choices(u"Sollwert"), (std::vector<CString>{u"0", u"1", u"TOGGLE"}));
  // The item still refers to variable 5, but with this flag set its data type no longer determines
  // the list, which becomes empty.
  item.SetVarFromElement(TRUE);
  EXPECT_TRUE(choices(u"Sollwert").empty()) << "the element's variable";
  // The reference is cleared while the variable administration still exists; the item belongs to
  // the fixture's project and lives on after the local is gone.
  item.GetVariable().SetId(0);
  p.projekt->SetVarVerw(nullptr);
}

TEST_F(MenuAutomationTest, TheEditorsSetValueIsHeldWithinTheVariablesLimitsUnlessTheCurrentValueIsProposed) {
  CVarVerw verw(p.get());
  p.projekt->SetVarVerw(&verw);
  auto* pVariable = new CVariableRT(p.get(), 6, nullptr, 0, 0);
  pVariable->SetDataType(QV_TYPE_REAL);
  pVariable->SetValueMin(0);
  pVariable->SetValueMax(100);
  verw.AddVariable(pVariable);
  CVynMenuItemBase item(p.get());
  item.SetType(MENU_ACTION_SET_VALUE);
  item.GetVariable().SetId(6);
  CPropEntryBase* pSetValue = item.FindPropByName(u"Sollwert");
  // The number 6 has to resolve through the project's variable administration first; without the
  // variable there would be no limits to hold the value against.
  ASSERT_EQ(item.GetVariable().GetVariable(), pVariable);
  {
    // The guard marks the item as being edited with limits for the length of this block. The same
    // property entry then cuts 150 to the maximum 100 and reports PROP_CHANGED, so the caller
    // learns that the stored value differs from the one given.
    CPropStateGuard editing(&item, CPropStateGuard::LIMITS);
    EXPECT_EQ(pSetValue->SetVariant(&item, QV_CVariant(150.0)), PROP_CHANGED);
    EXPECT_EQ(item.GetSetValue(), 100.0);
    item.SetUseCurValue(TRUE);
    // With the current value proposed, the limits do not apply: 150 is stored as given and the
    // answer is PROP_OK.
    EXPECT_EQ(pSetValue->SetVariant(&item, QV_CVariant(150.0)), PROP_OK);
    EXPECT_EQ(item.GetSetValue(), 150.0);
  }
  // Automation writes it unchanged.
  item.SetUseCurValue(FALSE);
  // The guard is gone by now, and -5 is below the minimum of 0 but is stored all the same.
  EXPECT_EQ(Put(item, u"SetValue", QV_CVariant(-5.0)), S_OK);
  EXPECT_EQ(item.GetSetValue(), -5.0);
  item.GetVariable().SetId(0);
  p.projekt->SetVarVerw(nullptr);
}
