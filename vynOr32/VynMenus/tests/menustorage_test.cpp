// The records of menus.cmp laid out by hand: items at each read gate, menus before and from
// 6500, the storage with its counters; cut files, deep trees and the item numbers.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "MenusTesting.h"

namespace {

using menus_test::ItemFields;
using menus_test::ItemHead;
using menus_test::ItemListHead;
using menus_test::Lay;
using menus_test::MenuProjekt;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

// Holds only the root. Each test builds its own project on it, since one of them needs project
// version 6000 instead of the default.
class MenuStorageTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
};

// The fields after the action number of an item stored at 6500: no dynamic properties.
Lay& ItemTail6500(Lay& lay, DWORD dwVariable, DWORD dwFunction) {
  menus_test::VariableRef(lay, dwVariable);
  menus_test::FunctionRef(lay, dwFunction);
  // Order is the whole point here, as the record has no field names. After the set value 42.0 come
  // three flags, of which the middle one belongs to the set value dialog and is 0; then picture
  // and alignment, signature and its text, locking and second password.
  return lay.w(0).dw(11).dw(12).w(0).d(42.0).b(1).b(0).b(1).s(u"back.bmp").w(1).b(1).s(u"Sign").dw(9).w(3);
}

// Gives an item the values that Item6500 lays out as bytes. The two belong together: a value
// changed here must also be changed in ItemTail6500 or in the head fields, or the byte comparison
// fails.
void Fill(CVynMenuItemBase& item) {
  item.SetMenuID(1);
  item.SetID(0x8001);
  item.SetName(u"Open");
  item.SetCaption(u"&Open");
  item.SetType(MENU_ACTION_FUNCTION);
  item.GetVariable().SetId(5);
  item.GetFunction().SetFktNr(6);
  item.SetKeyData1(11);
  item.SetKeyData2(12);
  item.SetSetValue(42.0);
  item.SetVarFromElement(TRUE);
  item.SetUseCurValue(TRUE);
  item.SetBackgroundPicture(u"back.bmp");
  item.SetBackgroundAlignment(1);
  item.SetSignature(TRUE);
  item.SetSignatureText(u"Sign");
  item.SetLocking(9);
  item.SetSecondPassword(3);
}

Bytes Item6500() {
  Lay lay;
  // The two words after the list head are the tag of the record, version 6500 and gate 5, the
  // newest one among the read gates tested below.
  ItemListHead(lay, 0).w(6500).w(5);
  ItemFields(lay, ItemHead{});
  return ItemTail6500(lay, 5, 6);
}

TEST_F(MenuStorageTest, AnItemRecordAt6500HoldsEveryFieldAndANullDynamicPropertyObject) {
  MenuProjekt p(root);
  CVynMenuItemBase item(p.get());
  Fill(item);
  // Storing is compared with hand-laid bytes, and loading below starts from those same bytes
  // rather than from the stored ones. A mistake made alike in writing and reading therefore cannot
  // cancel itself out.
  EXPECT_EQ(StoredFor(p.get(), item), Item6500());

  CVynMenuItemBase back(p.get());
  LoadFor(p.get(), back, Item6500());
  EXPECT_EQ(back.GetID(), 0x8001u);
  EXPECT_EQ(back.GetParentID(), MENU_ITEM_NONE);
  EXPECT_EQ(back.GetCaption(), CString(u"&Open"));
  EXPECT_EQ(back.GetVariable().GetId(), 5u);
  EXPECT_EQ(back.GetFunction().GetFktNr(), 6u);
  EXPECT_EQ(back.GetSetValue(), 42.0);
  EXPECT_TRUE(back.IsVarFromElement());
  EXPECT_FALSE(back.IsShowSetValueDlg());
  EXPECT_EQ(back.GetBackgroundPicture(), CString(u"back.bmp"));
  EXPECT_EQ(back.GetSignatureText(), CString(u"Sign"));
  EXPECT_EQ(back.GetLocking(), 9u);
  EXPECT_EQ(back.GetSecondPassword(), 3u);
}

// Each gate of the item record: the tag, and what it adds after the three set-value flags.
TEST_F(MenuStorageTest, EachReadGateOfTheItemRecordAddsItsFields) {
  MenuProjekt p(root);
  struct Fall {
    const char* what;
    Bytes tag;
    bool bReferences;
    Bytes rest;
    bool bBackground, bSignature, bLocking, bSecond, bAutoName;
  };
  // The oldest record has 16 more bytes behind the flags. The filler 0xAB is unlike any expected
  // value, so it would show up if it reached the picture, signature, locking or second password.
  const Bytes gap(16, 0xAB);
  // The tag is one word for the old gates and two, version and gate, from 6020. The rows (6020,4)
  // and (6220,4) carry the same data after the tag and differ only in the version, which decides
  // whether a command item's name is replaced by MENU_CMD_AUTO.
  const Fall faelle[] = {
      {"before (0,1)", Lay().w(0), false, Lay().bytes(gap), false, false, false, false, true},
      {"(0,1)", Lay().w(1), true, Lay(), false, false, false, false, true},
      {"(0,2)", Lay().w(2), true, Lay().s(u"b.bmp").w(1), true, false, false, false, true},
      {"(6020,3)", Lay().w(6020).w(3), true, Lay().s(u"b.bmp").w(1).b(1).s(u"S"), true, true, false, false, true},
      {"(6020,4)", Lay().w(6020).w(4), true, Lay().s(u"b.bmp").w(1).b(1).s(u"S").dw(9), true, true, true, false, true},
      {"(6220,4)", Lay().w(6220).w(4), true, Lay().s(u"b.bmp").w(1).b(1).s(u"S").dw(9), true, true, true, false, false},
      {"(6500,5)", Lay().w(6500).w(5), true, Lay().s(u"b.bmp").w(1).b(1).s(u"S").dw(9).w(3), true, true, true, true,
       false},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.what);
    Lay lay;
    ItemListHead(lay, 0).bytes(fall.tag);
    ItemHead head;
    head.name = u"Cmd";
    head.wType = MENU_ACTION_COMMANDS;
    // Before gate (0,1) this single action number serves as both variable and function, so both
    // read 77. Later records bring references of their own, 5 and 6, which take precedence over
    // it.
    head.dwAction = 77;
    ItemFields(lay, head);
    if (fall.bReferences) {
      menus_test::VariableRef(lay, 5);
      menus_test::FunctionRef(lay, 6);
    }
    // Of the three flags only the middle one is set, the one for the set value dialog, so a shift
    // by one byte would be noticed.
    lay.w(0).dw(11).dw(12).w(0).d(1.5).b(0).b(1).b(0);
    lay.bytes(fall.rest);
    CVynMenuItemBase item(p.get());
    LoadFor(p.get(), item, lay);
    EXPECT_EQ(item.GetVariable().GetId(), fall.bReferences ? 5u : 77u);
    EXPECT_EQ(item.GetFunction().GetFktNr(), fall.bReferences ? 6u : 77u);
    EXPECT_EQ(item.GetSetValue(), 1.5);
    EXPECT_TRUE(item.IsShowSetValueDlg());
    // A field the gate does not carry must come out as empty, FALSE or 0.
    EXPECT_EQ(item.GetBackgroundPicture(), CString(fall.bBackground ? u"b.bmp" : u""));
    EXPECT_EQ(item.GetSignature(), fall.bSignature ? TRUE : FALSE);
    EXPECT_EQ(item.GetLocking(), fall.bLocking ? 9u : 0u);
    EXPECT_EQ(item.GetSecondPassword(), fall.bSecond ? 3u : 0u);
    EXPECT_EQ(item.GetName(), CString(fall.bAutoName ? MENU_CMD_AUTO : u"Cmd"));
  }
}

// A menu's record at 6500 with the item tree: the classes and objects numbered from 1.
Bytes Menu6500(DWORD dwModCount) {
  Lay lay;
  // The last word is the number of items, two here. In the record of an empty menu below the same
  // place holds 0.
  lay.w(0).w(1).b(1).b(0).w(2);
  lay.b(0).newClass("CVynMenuItemBase");
  ItemListHead(lay, 0).w(6500).w(5);
  ItemHead first;
  ItemFields(lay, first);
  ItemTail6500(lay, 5, 6);
  // This is an archive class tag, not the item number of the same value: MFC sets bit 0x8000 and
  // adds the index of a class already written. CVynMenu is class 1 and CVynMenuItemBase class 2,
  // which gives 0x8002.
  lay.b(0).w(0x8002);
  ItemListHead(lay, 0).w(6500).w(5);
  ItemHead second;
  // Number and name differ from the first item because adding it to the menu changed both; Fill
  // gives the two items identical values.
  second.dwId = 0x8002;
  second.name = u"Open0";
  ItemFields(lay, second);
  ItemTail6500(lay, 5, 6);
  return lay.w(3).w(6500).w(3).dw(1).s(u"Main").s(u"").dw(0x40000004).dw(0x40000007).b(1).dw(0).w(6500).w(1).dw(
      dwModCount).w(0);
}

TEST_F(MenuStorageTest, MenusCmpHoldsTheCountersAndEachMenuWithItsTreeByteForByte) {
  MenuProjekt p(root);
  CVynMenuStorage& storage = *p.storage;
  CVynMenu* pMenu = storage.NewMainMenu();
  pMenu->SetName(u"Main");
  ASSERT_TRUE(storage.AddMenu(pMenu, TRUE));
  for (int n = 0; n < 2; ++n) {
    auto* pItem = new CVynMenuItemBase(p.get());
    Fill(*pItem);
    // Both items arrive as number 0x8001 and name "Open". The add assigns the numbers 0x8001 and
    // 0x8002 and turns the second name, already taken, into "Open0".
    ASSERT_TRUE(storage.AddItemToMenu(MENU_ITEM_NONE, 1, pItem));
  }
  Lay expected;
  // First come the counters, menu number 1 and item number 0x8002, the last ones given out. The
  // word after the class is the number of menus, followed by the record of the one menu.
  expected.w(0).dw(1).dw(0x8002).w(1).b(1).b(1).newClass("CVynMenu").w(1).b(1).bytes(Menu6500(0));
  const Bytes bytes = Stored([&](CArchive& ar) {
    // Serialize relies on this context for the project, its GUID and its version, so it is set up
    // on the archive first and stays alive until the call has returned.
    QV_CSerialize context(&ar, p.get(), p.get()->GetGuid(), p.get()->GetVersion());
    storage.Serialize(ar);
  });
  EXPECT_EQ(bytes, Bytes(expected));

  CVynMenuStorage back(p.get());
  Loaded(bytes, [&](CArchive& ar) {
    QV_CSerialize context(&ar, p.get(), p.get()->GetGuid(), p.get()->GetVersion());
    back.Serialize(ar);
  });
  EXPECT_EQ(back.GetItemCounter(), 0x8002u);
  ASSERT_NE(back.FindMenuByName(u"Main"), nullptr);
  EXPECT_EQ(back.FindItemByCommand(0x8002)->GetName(), CString(u"Open0"));
  EXPECT_EQ(back.FindMenuById(1)->GetSystemModelGroupList().GetCount(), 0);

  // Tries all the lengths from 0 up to one byte short of the whole. A file cut at any of them must
  // end in an archive exception, and a new storage per round keeps half-read menus out of the next
  // one.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    CVynMenuStorage cut(p.get());
    ExpectArchiveException([&] {
      Loaded(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)), [&](CArchive& ar) {
        QV_CSerialize context(&ar, p.get(), p.get()->GetGuid(), p.get()->GetVersion());
        cut.Serialize(ar);
      });
    });
  }
}

TEST_F(MenuStorageTest, AMenuOfVersion6000HasNoTagAndNoGroupsButItsHolderRecord) {
  MenuProjekt p(root, 6000);
  CVynMenu menu(p.get(), 4);
  menu.SetName(u"Ctx");
  // Unlike the 6500 record there is no version and gate before the menu's number, and nothing
  // follows the holder record's last count, where 6500 adds one more word.
  const Bytes expected = Lay().w(0).w(1).b(1).b(0).w(0).w(1).dw(4).s(u"Ctx").s(u"").dw(0x40000004).dw(0x40000007).b(0).dw(
      0).w(6000).w(1).dw(0);
  EXPECT_EQ(StoredFor(p.get(), menu), expected);
  // This menu is created without a number, so the 4 found below can only come from the record.
  CVynMenu back(p.get());
  LoadFor(p.get(), back, expected);
  EXPECT_EQ(back.GetID(), 4u);
  EXPECT_EQ(back.GetName(), CString(u"Ctx"));
  EXPECT_EQ(back.GetSystemModelGroupList().GetCount(), 0);
}

TEST_F(MenuStorageTest, ANewProjectsMenusCmpIsTheEmptyStorage) {
  const Bytes bytes = Stored([](CArchive& ar) { WriteNewMenuStorage(ar); });
  // The item counter starts at 32768, that is 0x8000, so the first number drawn is 0x8001. The
  // class is written even though the menu count after it is 0.
  EXPECT_EQ(bytes, Bytes(Lay().w(0).dw(0).dw(32768).w(1).b(1).b(1).newClass("CVynMenu").w(0)));
}

TEST_F(MenuStorageTest, ItemTreesDeeperThan64LevelsAreRefused) {
  MenuProjekt p(root);
  for (int nDepth : {63, 65}) {
    SCOPED_TRACE(nDepth);
    CVynMenu menu(p.get(), 1);
    // The menu is itself an item list, so the chain starts with it. Each new item then becomes the
    // list for the next, one item per level, until nDepth is reached.
    CVynMenuItems* pList = &menu;
    for (int n = 0; n < nDepth; ++n) {
      auto* pItem = new CVynMenuItemBase(p.get());
      ASSERT_TRUE(pList->AddItem(MENU_ITEM_NONE, 1, MENU_ITEM_NONE, pItem, FALSE));
      pList = pItem;
    }
    // Storing stands outside the exception check: a tree of 65 levels can still be written, and
    // the limit applies when it is read back.
    const Bytes bytes = StoredFor(p.get(), menu);
    CVynMenu back(p.get());
    if (nDepth < MENU_ITEM_MAX_DEPTH)
      LoadFor(p.get(), back, bytes);
    else
      ExpectArchiveException([&] { LoadFor(p.get(), back, bytes); });
  }
}

TEST_F(MenuStorageTest, ItemNumbersStayWindowCommands) {
  MenuProjekt p(root);
  CVynMenuStorage& storage = *p.storage;
  EXPECT_EQ(storage.NextItemNumber(), 0x8001u);
  EXPECT_EQ(storage.NextItemNumber(), 0x8002u);
  CVynMenu* pMenu = storage.NewContextMenu();
  ASSERT_TRUE(storage.AddMenu(pMenu, TRUE));
  // Menus count separately: two item numbers have already been drawn, and the first menu still
  // gets 1.
  EXPECT_EQ(pMenu->GetID(), 1u);
  // Counter at the end of the range: the lowest number no item carries.
  while (storage.GetItemCounter() < MENU_COMMAND_LAST) storage.NextItemNumber();
  auto* pFirst = new CVynMenuItemBase(p.get());
  ASSERT_TRUE(pMenu->AddItem(MENU_ITEM_NONE, 1, MENU_ITEM_NONE, pFirst, TRUE));
  // 0x8001 and 0x8002 were drawn at the start but never given to an item. With the counter at its
  // end the search goes by the numbers items really carry, so these two are free.
  EXPECT_EQ(pFirst->GetID(), 0x8001u);
  auto* pSecond = new CVynMenuItemBase(p.get());
  ASSERT_TRUE(pMenu->AddItem(MENU_ITEM_NONE, 1, MENU_ITEM_NONE, pSecond, TRUE));
  EXPECT_EQ(pSecond->GetID(), 0x8002u);
  for (DWORD dwId = 0x8003; dwId <= MENU_COMMAND_LAST; ++dwId) {
    auto* pItem = new CVynMenuItemBase(p.get());
    CString name;
    name.Format(u"N%u", dwId);
    pItem->SetName(name);
    ASSERT_TRUE(pMenu->AddItem(MENU_ITEM_NONE, 1, MENU_ITEM_NONE, pItem, TRUE));
  }
  // With an item on each number from 0x8001 to MENU_COMMAND_LAST there is none left, and 0 says
  // so. Callers must treat 0 as a failure, as the add below does.
  EXPECT_EQ(storage.NextItemNumber(), 0u);
  // This item may live on the stack because the add is refused, so the menu never takes it over.
  CVynMenuItemBase refused(p.get());
  EXPECT_FALSE(pMenu->AddItem(MENU_ITEM_NONE, 1, MENU_ITEM_NONE, &refused, TRUE));
}

TEST_F(MenuStorageTest, ListOperationsNameInsertFindAndDelete) {
  MenuProjekt p(root);
  CVynMenu* pMenu = new CVynMenu(p.get());
  ASSERT_TRUE(p.storage->AddMenu(pMenu, TRUE));
  // An unnamed item gets the base name; once that is taken a number is appended, counted from 0.
  // The second item is therefore ID_MENUITEM0, not ID_MENUITEM1.
  const char16_t* expected[] = {u"ID_MENUITEM", u"ID_MENUITEM0", u"ID_MENUITEM1"};
  for (const char16_t* pszName : expected) {
    auto* pItem = new CVynMenuItemBase(p.get());
    ASSERT_TRUE(pMenu->AddItem(MENU_ITEM_NONE, 1, MENU_ITEM_NONE, pItem, TRUE));
    EXPECT_EQ(pItem->GetName(), CString(pszName));
  }
  auto* pAfterFirst = new CVynMenuItemBase(p.get());
  // Inserting after number 0x8001, the first item, puts the new one at index 1 and moves
  // ID_MENUITEM0 to index 2.
  ASSERT_TRUE(pMenu->AddItem(0x8001, 1, MENU_ITEM_NONE, pAfterFirst, TRUE));
  EXPECT_EQ(pMenu->GetItemAt(1), pAfterFirst);
  auto* pSub = new CVynMenuItemBase(p.get());
  pSub->SetName(u"Deep");
  ASSERT_TRUE(pMenu->AddSubItem(MENU_ITEM_NONE, 1, 0x8001, pSub));
  EXPECT_EQ(pMenu->FindItemByName(u"Deep"), pSub);
  EXPECT_EQ(pSub->GetParentItem(), pMenu->GetItemAt(0));
  EXPECT_EQ(pSub->GetFullName(), CString(u"ID_MENUITEM.Deep"));
  EXPECT_EQ(p.storage->FindItemByCommand(pSub->GetID()), pSub);
  EXPECT_TRUE(pMenu->RemoveItemById(pSub->GetID(), TRUE));
  EXPECT_EQ(pMenu->FindItemByName(u"Deep"), nullptr);
  EXPECT_TRUE(pMenu->DeleteItemByName(u"ID_MENUITEM0"));
  EXPECT_EQ(pMenu->FindOwnItem(u"ID_MENUITEM0"), nullptr);
  // Three items plus the inserted one made four, and ID_MENUITEM0 is gone. Deep lay in a sub-list
  // and never counted here.
  EXPECT_EQ(pMenu->GetItemCount(), 3);
  EXPECT_EQ(pMenu->GetItemAt(7), nullptr);
}

TEST_F(MenuStorageTest, StorageNamesRenamesAndFindsMenus) {
  MenuProjekt p(root);
  CVynMenuStorage& storage = *p.storage;
  CVynMenu* pFirst = storage.NewMainMenu();
  const CString firstName = pFirst->GetName();
  ASSERT_TRUE(storage.AddMenu(pFirst, TRUE));
  // Creating a menu picks an unused name but does not enter it in the storage, so the test has to
  // own this one. pFirst, in contrast, was handed over by AddMenu.
  std::unique_ptr<CVynMenu> pSecond(storage.NewMainMenu());
  EXPECT_NE(pSecond->GetName(), firstName);
  EXPECT_EQ(storage.FindMenuByName(pSecond->GetName()), nullptr);
  // Renaming a menu to the name it already has counts as success, although that name is taken, by
  // the menu itself.
  EXPECT_TRUE(storage.RenameMenu(firstName, firstName));
  EXPECT_TRUE(storage.RenameMenu(1, u"Bar"));
  EXPECT_EQ(storage.FindMenuByName(u"Bar"), pFirst);
  EXPECT_EQ(storage.FindMenuByName(firstName), nullptr);
  EXPECT_FALSE(storage.AddMenu(nullptr, TRUE));
  EXPECT_TRUE(storage.DeleteMenuByName(u"Bar"));
  EXPECT_EQ(storage.GetMenuCount(), 0);
  EXPECT_TRUE(storage.IsEqual(storage));
}

TEST_F(MenuStorageTest, HelpTopicsCaptionsAndPropertyRules) {
  MenuProjekt p(root);
  CVynMenuItemBase item(p.get());
  // Only a topic made up entirely of digits has a number. A trailing letter, a leading blank or an
  // empty text gives -1 rather than a partly read value.
  const std::pair<const char16_t*, int> topics[] = {{u"12", 12}, {u"12a", -1}, {u"", -1}, {u" 12", -1}};
  for (const auto& [pszTopic, nNumber] : topics) {
    item.SetHelpTopic(pszTopic);
    EXPECT_EQ(item.GetHelpTopicNumber(), nNumber) << CStringA(pszTopic).GetString();
  }
  item.SetCaption(u"Open\tCtrl+O");
  EXPECT_EQ(item.GetDisplayText(), CString(u"Open"));
  item.SetType(MENU_ACTION_FUNCTION);
  // The answer depends on the change: from function to commands gives 7, while repeating the same
  // type, or going from function to set value, gives 0. SetType is used in between to put the
  // starting type back.
  EXPECT_EQ(item.PutType(MENU_ACTION_COMMANDS), 7);
  EXPECT_EQ(item.GetActionNumber(), -1);
  EXPECT_EQ(item.PutType(MENU_ACTION_COMMANDS), 0);
  item.SetType(MENU_ACTION_FUNCTION);
  EXPECT_EQ(item.PutType(MENU_ACTION_SET_VALUE), 0);
}

TEST_F(MenuStorageTest, ACopiedItemTakesANewNumberWhichItsSubItemsTakeAsParent) {
  MenuProjekt p(root);
  CVynMenuItemBase source(p.get());
  source.SetID(p.storage->NextItemNumber());
  for (int n = 0; n < 2; ++n)
    ASSERT_TRUE(source.AddItem(MENU_ITEM_NONE, 0, source.GetID(), new CVynMenuItemBase(p.get()), TRUE));
  CVynMenuItemBase copy(p.get());
  // Assign does not copy the number but gives the copy one of its own. The sub-items must then be
  // given that number as parent, or they would still point to the source.
  copy.Assign(source);
  EXPECT_NE(copy.GetID(), source.GetID());
  ASSERT_EQ(copy.GetItemCount(), 2);
  EXPECT_EQ(copy.GetItemAt(0)->GetParentID(), copy.GetID());
  EXPECT_EQ(copy.GetItemAt(1)->GetParentID(), copy.GetID());
  EXPECT_NE(copy.FindOwnItem(u"ID_MENUITEM0"), nullptr);
}

}  // namespace
