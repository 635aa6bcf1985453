// CVynMenuItems: the item list of a menu and the sub-item list of every menu item. It owns its
// items in display order and finds them by name through a map that holds each item exactly once
// under its current name; names are unique within one list. Searches marked recursive descend
// into every item's own list, depth first, in list order.
#pragma once

#include <functional>
#include <map>

#include "platform/framework.h"
#include "qvtools/QV_List.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class CProjekt;
class CVynMenu;
class CVynMenuItemBase;
class CVynMenuStorage;

// Item numbers that name no item, and the parent number of an item directly under its menu.
inline constexpr DWORD MENU_ITEM_NONE = 0xFFFFFFFF;

// Item trees deeper than this are refused when read.
inline constexpr int MENU_ITEM_MAX_DEPTH = 64;

class CVynMenuItems : public QV_VBABaseCmdTarget {
  DECLARE_SERIAL(CVynMenuItems)

 public:
  using ItemList = QV_CList<CVynMenuItemBase*, CVynMenuItemBase*, CVynMenuItemBase>;

  explicit CVynMenuItems(CProjekt* pProjekt = nullptr);
  CVynMenuItems(const CVynMenuItems&) = delete;
  CVynMenuItems& operator=(const CVynMenuItems&) = delete;
  ~CVynMenuItems() override;

  // The held project, else the application's current one.
  CProjekt* GetOwnerProjekt() const;
  void SetProjekt(CProjekt* pProjekt) { m_pProjekt = pProjekt; }
  // The owner project's menu storage; null without one.
  CVynMenuStorage* GetStorage() const;
  // Marks the owner project's menu storage modified.
  void MarkModified() const;

  // Copies the project and the items (deep); the map is rebuilt over the copies.
  virtual void Assign(const CVynMenuItems& other);
  // Menus and items never answer equal; two bare lists compare their item counts only.
  virtual BOOL IsEqual(const CVynMenuItems& other) const;

  // A new item for the owner project, not yet added.
  CVynMenuItemBase* NewItem(DWORD dwMenuId, DWORD dwItemId) const;
  CVynMenuItemBase* NewItemNoId(DWORD dwMenuId) const;
  // Names the item uniquely in this list (its name, else "ID_MENUITEM", then with 0, 1, ...),
  // numbers it when asked, sets its menu and parent and inserts it after the item numbered
  // dwAfterId (at the tail when none is). FALSE, and the item not taken, without item or
  // storage, or when no number is free.
  BOOL AddItem(DWORD dwAfterId, DWORD dwMenuId, DWORD dwParentId, CVynMenuItemBase* pItem, BOOL bNewId);
  // The same in the list of the item numbered dwParentId (recursive), with a new number.
  BOOL AddSubItem(DWORD dwAfterId, DWORD dwMenuId, DWORD dwParentId, CVynMenuItemBase* pItem);
  BOOL RenameItem(const CString& oldName, const CString& newName);
  // Takes the item out of its list (recursive); freed exactly when bDelete is set.
  BOOL RemoveItemById(DWORD dwId, BOOL bDelete);
  BOOL RemoveItemByName(const CString& name);
  BOOL DeleteItemById(DWORD dwId);
  BOOL DeleteItemByName(const CString& name);
  CVynMenuItemBase* FindItemById(DWORD dwId) const;
  CVynMenuItemBase* FindItemByName(const CString& name) const;
  // Only this list, by name.
  CVynMenuItemBase* FindOwnItem(const CString& name) const;
  CVynMenuItemBase* GetItemAt(INT_PTR nIndex) const;
  INT_PTR GetItemCount() const { return m_items.GetCount(); }
  POSITION GetHeadPosition() const { return m_items.GetHeadPosition(); }
  CVynMenuItemBase* GetNext(POSITION& pos) const { return m_items.GetNext(pos); }
  // Whether an item of the tree carries the number.
  BOOL HoldsItemNumber(DWORD dwId) const { return FindItemById(dwId) != nullptr; }
  // Calls the function with the number of every item of the tree.
  void CollectItemNumbers(const std::function<void(DWORD)>& take) const;

  // WORD 0, then the items in the owning-list form, each with its class. Reading takes the
  // project from the archive's context and rebuilds the name map in list order.
  void Serialize(CArchive& ar) override;

 protected:
  // The automation members of an item list (Count 1, Item 2, Create 3, Delete 4), which the
  // menu serves for its items and every item for its sub-items.
  LONG AutoCount() { return static_cast<LONG>(GetItemCount()); }
  // A text names an item of the tree; anything else is truncated to a 0-based index into this
  // list. With a reference for the caller; null when there is none.
  LPDISPATCH AutoItem(const VARIANT& index);
  // A new item of that name at the tail of this list: E_INVALIDARG when the menu holds the
  // name already, E_FAIL when the item cannot be added.
  LPDISPATCH AutoCreate(LPCTSTR pszName, BOOL bNoId);
  BOOL AutoDelete(LPCTSTR pszName);
  // The menu that items created in this list belong to, with their parent number; null for a
  // bare list, in which nothing is created.
  virtual CVynMenu* GetCreateMenu(DWORD& /*dwParentId*/) const { return nullptr; }
  DECLARE_DISPATCH_MAP()

  // Takes the item out of this list and the map without freeing it; FALSE when absent.
  BOOL Unlink(CVynMenuItemBase* pItem);
  void RebuildNameMap();

  CProjekt* m_pProjekt = nullptr;
  ItemList m_items{true, 10, nullptr};
  std::map<CString, CVynMenuItemBase*> m_names;
};

// The owning list stores, loads and deletes its items: every user of the list needs the item
// class complete.
#include "vynor/VynMenus/VynMenuItemBase.h"
