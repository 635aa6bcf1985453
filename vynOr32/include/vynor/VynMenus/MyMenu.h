// CMyMenu: the owner-drawn platform menu (bar or pop-up) that shows the items of a project menu
// in the menu's colours and font, with a picture or check bitmap in front, a background
// picture, and a padlock or lock picture when the user may not choose an entry or an
// interlocking blocks it. Every entry carries its item as item data; pop-ups are owned through
// their parents.
#pragma once

#include "platform/afx_gdi.h"
#include "platform/afx_menu.h"
#include "platform/ui_display.h"

class CVynMenu;
class CVynMenuItemBase;
class QV_CImage;

class CMyMenu : public CMenu {
  DECLARE_DYNAMIC(CMyMenu)

 public:
  explicit CMyMenu(CVynMenu* pOwner);
  ~CMyMenu() override;

  CVynMenu* GetOwner() const { return m_pOwner; }
  // The menu bar of the application shows whichever main menu is installed.
  void SetOwner(CVynMenu* pOwner) { m_pOwner = pOwner; }
  const CRect& GetLastItemRect() const { return m_rectLastItem; }

  // Removes every entry and deletes the pop-up objects behind them.
  void DeleteSubMenus();
  void SetItemData(UINT nPosition, CVynMenuItemBase* pItem);
  // Appends the item (generated entries expanded) and advances the position counter.
  void AppendItem(CVynMenuItemBase* pItem, UINT& nPosition, UINT nFlags, UINT_PTR nCommand);
  // The entry whose "&" letter is the character: its position with 0x20000; 0 when none.
  LRESULT FindMnemonic(WCHAR ch);
  // The leading pop-up entries of a bar, enabled or grayed up to the first entry without one.
  virtual void EnablePopups();
  virtual void DisablePopups();

  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasure) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDraw) override;

  // The pop-up object of a handle made by CreatePopupMenu of an item; null for another.
  static CMyMenu* FromPopupHandle(HMENU hMenu);

 private:
  void DrawLockSymbol(CDC& dc, const CRect& rect, CVynMenuItemBase& item);
  void SetPopupsEnabled(BOOL bEnable);

  CVynMenu* m_pOwner;
  CRect m_rectLastItem{0, 0, 0, 0};
  QV_CImage* m_pLockPicture = nullptr;
  QV_CImage* m_pUserPicture = nullptr;
};

// A colour value of a menu: a system colour for values with MENU_SYSTEM_COLOR.
COLORREF ResolveMenuColor(DWORD dwColor);
