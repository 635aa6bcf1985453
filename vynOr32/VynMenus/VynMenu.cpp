#include "vynor/VynMenus/VynMenu.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/App/Schrift.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/VynMenus/MenuTexts.h"
#include "vynor/VynMenus/MyMenu.h"
#include "vynor/VynMenus/VynMenuItemBase.h"

IMPLEMENT_SERIAL(CVynMenu, CVynMenuItems, 0)

namespace {

constexpr WORD kMenuSubVersion = 3;
constexpr WORD kTagVersion = 6500;

CString LoadText(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

}  // namespace

CVynMenu::CVynMenu() : CPropBase(this) { SetPropHolder(this); }

CVynMenu::CVynMenu(CProjekt* pProjekt) : CVynMenuItems(pProjekt), CPropBase(this) { SetPropHolder(this); }

CVynMenu::CVynMenu(CProjekt* pProjekt, DWORD dwID) : CVynMenu(pProjekt) { m_dwID = dwID; }

CVynMenu::~CVynMenu() {
  ReleaseOwnerDrawnMenu();
  DisconnectInterlockings();
}

CSchrift* CVynMenu::GetFont() const {
  CProjekt* pProjekt = GetOwnerProjekt();
  CSchriften* pFonts = pProjekt != nullptr ? pProjekt->GetSchriften() : nullptr;
  return pFonts != nullptr ? CSchriften::FindFont(pFonts, m_wFont, TRUE) : nullptr;
}

CString CVynMenu::GetKindText(BOOL bPlural) const {
  if (m_byPulldown) return LoadText(bPlural ? IDS_MENU_MAIN_KINDS : IDS_MENU_MAIN_KIND);
  return LoadText(bPlural ? IDS_MENU_CONTEXT_KINDS : IDS_MENU_CONTEXT_KIND);
}

void CVynMenu::Assign(const CVynMenuItems& other) {
  CVynMenuItems::Assign(other);
  const auto* pMenu = dynamic_cast<const CVynMenu*>(&other);
  if (pMenu == nullptr || pMenu == this) return;
  m_dwID = pMenu->m_dwID;
  m_strName = pMenu->m_strName;
  m_strNotes = pMenu->m_strNotes;
  m_dwBackColor = pMenu->m_dwBackColor;
  m_dwTextColor = pMenu->m_dwTextColor;
  m_byPulldown = pMenu->m_byPulldown;
  m_wFont = pMenu->m_wFont;
  CPropBase::Assign(pMenu);
  m_groups.CopyFrom(pMenu->m_groups);
}

BOOL CVynMenu::GetOwnerMenuRect(CRect& rect) const {
  if (m_pMyMenu == nullptr) {
    rect.SetRectEmpty();
    return FALSE;
  }
  rect = m_pMyMenu->GetLastItemRect();
  return TRUE;
}

void CVynMenu::AppendItems(CMyMenu& menu, UINT nExtraFlags) {
  UINT nPosition = 0;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CVynMenuItemBase* pItem = GetNext(pos);
    if (!pItem->IsVisible()) continue;
    UINT_PTR nCommand = pItem->GetID();
    UINT nFlags = MF_SEPARATOR;
    if (!pItem->IsSeparator()) {
      nFlags = nExtraFlags;
      if (pItem->IsChecked()) nFlags |= MF_CHECKED;
      if (!pItem->IsEnabled()) nFlags |= MF_GRAYED;
      if (pItem->IsPopup()) {
        nFlags |= MF_POPUP;
        nCommand = reinterpret_cast<UINT_PTR>(pItem->CreatePopupMenu());
      }
    }
    menu.AppendItem(pItem, nPosition, nFlags, nCommand);
  }
  ConnectInterlockings();
}

CMyMenu* CVynMenu::BuildContextMenu() {
  ReleaseOwnerDrawnMenu();
  auto pMenu = std::make_unique<CMyMenu>(this);
  if (!pMenu->CreatePopupMenu()) return nullptr;
  m_pMyMenu = pMenu.release();
  m_bOwnsMyMenu = true;
  AppendItems(*m_pMyMenu, MF_OWNERDRAW);
  return m_pMyMenu;
}

void CVynMenu::FillMainMenu(CMyMenu& bar) {
  ReleaseOwnerDrawnMenu();
  bar.DeleteSubMenus();
  bar.SetOwner(this);
  m_pMyMenu = &bar;
  m_bOwnsMyMenu = false;
  AppendItems(bar, 0);
}

void CVynMenu::ReleaseOwnerDrawnMenu() {
  CMyMenu* pMenu = m_pMyMenu;
  const bool bOwned = m_bOwnsMyMenu;
  m_pMyMenu = nullptr;
  m_bOwnsMyMenu = false;
  DisconnectInterlockings();
  if (bOwned) delete pMenu;
}

void CVynMenu::ConnectInterlockings() {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) GetNext(pos)->ConnectInterlockings(FALSE);
}

void CVynMenu::DisconnectInterlockings() {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) GetNext(pos)->DisconnectInterlockings();
}

void CVynMenu::Serialize(CArchive& ar) {
  CVynMenuItems::Serialize(ar);
  QV_CVersion version(kMenuSubVersion, QV_CSerialize::ProjektVersion(ar));
  if (ar.IsStoring()) {
    const WORD wSub = version.IstVersion(kTagVersion, kMenuSubVersion) ? kMenuSubVersion : 1;
    ar << wSub;
    if (wSub >= kMenuSubVersion) version.Serialize(ar);
    ar << m_dwID << m_strName << m_strNotes << m_dwBackColor << m_dwTextColor << m_byPulldown
       << static_cast<DWORD>(m_wFont);
    CPropBase::Serialize(ar);
    if (version.IstVersion(kTagVersion, 2)) m_groups.Serialize(ar);
    return;
  }
  WORD wSub;
  ar >> wSub;
  if (wSub >= kMenuSubVersion)
    version.Serialize(ar);
  else
    version.SetVersion(kTagVersion, wSub);
  DWORD dwFont;
  ar >> m_dwID >> m_strName >> m_strNotes >> m_dwBackColor >> m_dwTextColor >> m_byPulldown >> dwFont;
  m_wFont = static_cast<WORD>(dwFont);
  if (wSub != 0) CPropBase::Serialize(ar);
  m_groups.DeleteAll();
  if (version.IstVersion(kTagVersion, 2)) m_groups.Serialize(ar);
}
