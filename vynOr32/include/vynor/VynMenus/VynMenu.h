// CVynMenu: one menu of a project, a main menu (menu bar, Pulldown set) or a context menu of
// screen elements: its item tree and the menu-wide settings (number, name, notes, colours,
// font, equipment groups). At run time it knows the element it was last opened for and the
// owner-drawn menu that shows it.
#pragma once

#include "platform/afx_gdi.h"
#include "platform/ui_display.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/VynMenus/VynMenuItemBase.h"

class CEleDyn;
class CMyMenu;
class CSchrift;

// A colour that stands for the system colour of that index.
inline constexpr DWORD MENU_SYSTEM_COLOR = 0x40000000;

class CVynMenu : public CVynMenuItems, public CPropBase {
  DECLARE_SERIAL(CVynMenu)

 public:
  CVynMenu();
  explicit CVynMenu(CProjekt* pProjekt);
  CVynMenu(CProjekt* pProjekt, DWORD dwID);
  ~CVynMenu() override;

  DWORD GetID() const { return m_dwID; }
  void SetID(DWORD dwID) { Set(m_dwID, dwID); }
  const CString& GetName() const { return m_strName; }
  // The field only; renaming in the storage goes through CVynMenuStorage::RenameMenu.
  void SetName(const CString& name) { Set(m_strName, name); }
  const CString& GetNotes() const { return m_strNotes; }
  void SetNotes(const CString& notes) { Set(m_strNotes, notes); }
  DWORD GetBackColor() const { return m_dwBackColor; }
  void SetBackColor(DWORD dwColor) { Set(m_dwBackColor, dwColor); }
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetTextColor(DWORD dwColor) { Set(m_dwTextColor, dwColor); }
  BOOL IsPulldown() const { return m_byPulldown; }
  void SetPulldown(BOOL b) { Set(m_byPulldown, static_cast<BYTE>(b ? 1 : 0)); }
  WORD GetFontNumber() const { return m_wFont; }
  void SetFontNumber(WORD wFont) { Set(m_wFont, wFont); }
  CSystemModelGroupLinkList& GetSystemModelGroupList() { return m_groups; }

  // The font of the menu's number from the project's font list; null without one.
  CSchrift* GetFont() const;
  // 8647 "Main menu" / 8648 "Main menus", or 8649 "Context menu" / 8650 "Context menus".
  virtual CString GetKindText(BOOL bPlural) const;
  void Assign(const CVynMenuItems& other) override;
  BOOL IsEqual(const CVynMenuItems&) const override { return FALSE; }

  // The run-time object the menu was last opened for, and the owner-drawn menu that shows it.
  CEleDyn* GetActionObject() const { return m_pActionObject; }
  void SetActionObject(CEleDyn* pElement) { m_pActionObject = pElement; }
  CMyMenu* GetOwnerDrawnMenu() const { return m_pMyMenu; }
  void SetOwnerDrawnMenu(CMyMenu* pMenu) { m_pMyMenu = pMenu; }
  // The rectangle the owner-drawn menu last recorded; FALSE and empty without one.
  BOOL GetOwnerMenuRect(CRect& rect) const;

  // A pop-up of the visible items, owner-drawn, kept in the menu (the previous one deleted);
  // null when the pop-up cannot be made.
  CMyMenu* BuildContextMenu();
  // The application's menu bar object shows the top-level items.
  void FillMainMenu(CMyMenu& bar);
  // Deletes the context menu this menu built (none for a menu bar it fills), then forgets it.
  void ReleaseOwnerDrawnMenu();
  void ConnectInterlockings();
  void DisconnectInterlockings();

  // The list part, sub-version word, tag from 6500/3, the fields, the property holder (from
  // sub-version 1) and the equipment groups from 6500/2.
  void Serialize(CArchive& ar) override;

  // ---- property holder ----
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetOwnerProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CVynMenu"); }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  static CPropStatic m_cStatic;
  // The equipment groups in the tools library's object form, for the project; the entry is
  // enabled while the application has a current project.
  void GetSystemModelGroups(QV_CMemFile& file, CPropParam* pParam, int&);
  tagPropError SetSystemModelGroups(QV_CMemFile& file, int);

  // ---- automation ("IVynMenu") ----
  // The menu storage.
  LPDISPATCH GetParentAuto();
  LONG GetIDAuto() { return static_cast<LONG>(m_dwID); }

 protected:
  CVynMenu* GetCreateMenu(DWORD& dwParentId) const override {
    dwParentId = MENU_ITEM_NONE;
    return const_cast<CVynMenu*>(this);
  }
  DECLARE_DISPATCH_MAP()

 private:
  template <class V, auto GET>
  void GetFieldProp(V& value, CPropParam*, int&) {
    value = static_cast<V>((this->*GET)());
  }
  template <class V, auto SET>
  tagPropError SetFieldProp(const V& value, int) {
    (this->*SET)(value);
    return PROP_OK;
  }
  tagPropError SetNameProp(const CString& value, int);

  template <class T>
  void Set(T& field, const T& value) {
    field = value;
    MarkModified();
  }
  void AppendItems(CMyMenu& menu, UINT nExtraFlags);

  CSystemModelGroupLinkList m_groups;
  DWORD m_dwID = 0;
  WORD m_wFont = 0;
  CString m_strName;
  CString m_strNotes;
  BYTE m_byPulldown = 0;
  DWORD m_dwBackColor = MENU_SYSTEM_COLOR | COLOR_MENU;
  DWORD m_dwTextColor = MENU_SYSTEM_COLOR | COLOR_MENUTEXT;
  CEleDyn* m_pActionObject = nullptr;
  CMyMenu* m_pMyMenu = nullptr;
  // Whether m_pMyMenu is a context menu this menu built and owns.
  bool m_bOwnsMyMenu = false;
};
