/*
 * Builds owner-drawn pop-up menus from a tree of menu items and paints them. CreatePopupMenu walks
 * the sub-items, recursing for nested pop-ups, and AppendItem stores the item pointer as the
 * entry's item data. MeasureItem, DrawItem and FindMnemonic read this pointer back, so the items
 * must live as long as the menu. Each pop-up handle has a CMyMenu object behind it, which the
 * parent finds through the handle and deletes when it is destroyed itself.
 */
#include "vynor/VynMenus/MyMenu.h"

#include <algorithm>
#include <cstdlib>

#include "GeneratedEntries.h"
#include "vynor/App/Schrift.h"
#include "vynor/Bilder/GrafikCache.h"
#include "vynor/Bilder/QV_Image.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Users/UserRights.h"
#include "vynor/VynMenus/VynMenu.h"
#include "vynor/VynMenus/VynMenuItemBase.h"

IMPLEMENT_DYNAMIC(CMyMenu, CMenu)

namespace {

// The high word 2 is MNC_EXECUTE in the reply to WM_MENUCHAR; the low word takes the position of
// the entry to run.
constexpr LRESULT kMenuCharExecute = 0x20000;
constexpr int kPictureMax = 16;

// The owner menu's font, or null.
HFONT OwnerFont(const CVynMenu& owner) {
  CProjekt* pProjekt = owner.GetOwnerProjekt();
  CSchriften* pFonts = pProjekt != nullptr ? pProjekt->GetSchriften() : nullptr;
  return pFonts != nullptr ? pFonts->GetFontHandle(owner.GetFontNumber()) : nullptr;
}

// Returns null for an empty name or a missing project. A picture obtained here has to be given
// back to the cache with the same project.
QV_CImage* CachedImage(CProjekt* pProjekt, const CString& name) {
  return name.IsEmpty() || pProjekt == nullptr ? nullptr : GetGrafikCache().GetImage(pProjekt, name);
}

// Sets the caller's pointer to null, so a second call does nothing.
void ReleaseImage(CProjekt* pProjekt, QV_CImage*& pImage) {
  if (pImage != nullptr) GetGrafikCache().ReleaseImage(pProjekt, pImage);
  pImage = nullptr;
}

// The picture stretched into the box, its size held at 16 x 16.
void DrawLockPicture(CDC& dc, QV_CImage& picture, const CRect& ref) {
  const int w = std::min<int>(static_cast<int>(picture.GetWidth()), kPictureMax);
  const int h = std::min<int>(static_cast<int>(picture.GetHeight()), kPictureMax);
  picture.Draw(&dc, CRect(ref.right - 2 - w, ref.top + 1, ref.right - 2, ref.top + h), 0, SRCCOPY);
}

// Needs at least one point. LineTo leaves out the final pixel, so the end point of the last
// segment is not painted.
void Polyline(CDC& dc, std::initializer_list<POINT> points) {
  const POINT* p = points.begin();
  dc.MoveTo(p->x, p->y);
  for (++p; p != points.end(); ++p) dc.LineTo(p->x, p->y);
}

// The padlock in the box from (right - 14, top + 1) to (right - 2, top + 15).
void DrawPadlock(CDC& dc, const CRect& ref, COLORREF fill, COLORREF line) {
  const CRect box(ref.right - 14, ref.top + 1, ref.right - 2, ref.top + 15);
  CPen fillPen(PS_SOLID, 1, fill);
  CPen linePen(PS_SOLID, 1, line);
  CBrush brush(fill);
  CPen* pOldPen = dc.SelectObject(&fillPen);
  CBrush* pOldBrush = dc.SelectObject(&brush);
  const int l = box.left, t = box.top, r = box.right, b = box.bottom;
  // Two lines in the fill colour form the inside of the shackle; its outline follows with the
  // other pen, after the body has been drawn.
  Polyline(dc, {{l + 2, t + 6}, {l + 2, t + 1}, {r - 3, t + 1}, {r - 3, t + 6}});
  Polyline(dc, {{l + 3, t + 6}, {l + 3, t + 2}, {r - 4, t + 2}, {r - 4, t + 6}});
  dc.SelectObject(&linePen);
  dc.Rectangle(l, t + 6, r, b);
  Polyline(dc, {{l + 1, t + 6}, {l + 1, t}, {r - 2, t}, {r - 2, t + 6}});
  Polyline(dc, {{l + 6, t + 9}, {l + 6, t + 12}});
  // The pens and the brush are destroyed at the end of the function and must not be selected in
  // the device context by then.
  dc.SelectObject(pOldPen);
  dc.SelectObject(pOldBrush);
}

}  // namespace

// With the flag set, the low byte is an index for GetSysColor, so the flag combined with 5 gives
// the window colour. Without it the value is already a colour.
COLORREF ResolveMenuColor(DWORD dwColor) {
  return (dwColor & MENU_SYSTEM_COLOR) != 0 ? GetSysColor(static_cast<int>(dwColor & 0xFF)) : dwColor;
}

// The lock pictures are fetched only if the project displays locks. They are held until the
// destructor, so drawing an entry need not fetch them again.
CMyMenu::CMyMenu(CVynMenu* pOwner) : m_pOwner(pOwner) {
  CProjekt* pProjekt = pOwner != nullptr ? pOwner->GetOwnerProjekt() : nullptr;
  if (pProjekt == nullptr || pProjekt->GetLockDisplayState() == 0) return;
  m_pLockPicture = CachedImage(pProjekt, pProjekt->GetLockBitmapLocking());
  m_pUserPicture = CachedImage(pProjekt, pProjekt->GetLockBitmapUser());
}

CMyMenu::~CMyMenu() {
  if (m_pOwner != nullptr) {
    m_pOwner->DisconnectInterlockings();
    CProjekt* pProjekt = m_pOwner->GetOwnerProjekt();
    ReleaseImage(pProjekt, m_pLockPicture);
    ReleaseImage(pProjekt, m_pUserPicture);
  }
  // Has to run while the handle is still valid. DestroyMenu destroys nested menu handles along
  // with its own, and their CMyMenu objects could then no longer be found and deleted.
  if (m_hMenu != nullptr) DeleteSubMenus();
  DestroyMenu();
}

// Looks only in the permanent handle map, so it creates no temporary object and gives null for a
// menu that is not a CMyMenu.
CMyMenu* CMyMenu::FromPopupHandle(HMENU hMenu) {
  return hMenu != nullptr ? dynamic_cast<CMyMenu*>(CMenu::FromHandlePermanent(hMenu)) : nullptr;
}

void CMyMenu::DeleteSubMenus() {
  // GetMenuItemCount reports failure as -1, which as an unsigned number would also be greater than
  // 0 and keep the loop running.
  while (GetMenuItemCount() > 0 && static_cast<int>(GetMenuItemCount()) != -1) {
    CMyMenu* pPopup = FromPopupHandle(::GetSubMenu(m_hMenu, 0));
    // The entry goes first, so that the pop-up's destruction finds it no longer used.
    RemoveMenu(0, MF_BYPOSITION);
    delete pPopup;
  }
}

// AppendMenu with MF_OWNERDRAW stores its text argument as item data. This replaces it with the
// item pointer and therefore has to follow the append before the entry is measured or drawn.
void CMyMenu::SetItemData(UINT nPosition, CVynMenuItemBase* pItem) {
  MENUITEMINFO info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA;
  if (!GetMenuItemInfo(nPosition, &info, TRUE)) return;
  info.dwItemData = reinterpret_cast<ULONG_PTR>(pItem);
  SetMenuItemInfo(nPosition, &info, TRUE);
}

// Appends what one configured item stands for and moves nPosition on by the number of entries
// added. Topology and command items may add several or none.
void CMyMenu::AppendItem(CVynMenuItemBase* pItem, UINT& nPosition, UINT nFlags, UINT_PTR nCommand) {
  switch (pItem->GetType()) {
    case MENU_ACTION_TOPOLOGY:
      AppendTopologyEntries(*this, ContextObject(m_pOwner), *pItem, nFlags, nPosition);
      return;
    case MENU_ACTION_COMMANDS:
      AppendCommandEntries(*this, ContextObject(m_pOwner), *pItem, nFlags, nPosition);
      return;
    case MENU_ACTION_GENERATED_COMMAND:
    // Generated items sit in the owner menu's list, but they are appended through the item that
    // stands for them; adding them here would show them twice.
    case MENU_ACTION_GENERATED_TOPOLOGY:
      return;
    default:
      break;
  }
  AppendMenu(nFlags, nCommand, pItem->GetDisplayText());
  SetItemData(nPosition++, pItem);
}

// Windows does not match mnemonics of owner-drawn entries itself. The first entry whose marked
// letter fits wins: for "&Open" at position 2, both o and O return 0x20002. The result is 0 if
// none fits.
LRESULT CMyMenu::FindMnemonic(WCHAR ch) {
  if (m_pOwner == nullptr) return 0;
  const int nCount = static_cast<int>(GetMenuItemCount());
  for (int nPos = 0; nPos < nCount; ++nPos) {
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    if (!GetMenuItemInfo(static_cast<UINT>(nPos), &info, TRUE) || info.dwItemData == 0) continue;
    const CString text = reinterpret_cast<CVynMenuItemBase*>(info.dwItemData)->GetDisplayText();
    // The typed character is compared with an upper-case and a lower-case copy, so the case of the
    // caption does not matter.
    for (CString copy : {CString(text).MakeUpper(), CString(text).MakeLower()}) {
      const int nAmp = copy.Find(u'&');
      if (nAmp >= 0 && nAmp + 1 < copy.GetLength() && copy[nAmp + 1] == ch)
        return (static_cast<LRESULT>(nPos) & 0xFFFF) | kMenuCharExecute;
    }
  }
  return 0;
}

void CMyMenu::SetPopupsEnabled(BOOL bEnable) {
  const int nCount = static_cast<int>(GetMenuItemCount());
  // Stops at the first entry without a pop-up; pop-ups behind it keep their state.
  for (int nPos = 0; nPos < nCount && ::GetSubMenu(m_hMenu, nPos) != nullptr; ++nPos)
    EnableMenuItem(static_cast<UINT>(nPos), MF_BYPOSITION | (bEnable ? MF_ENABLED : MF_GRAYED));
}

void CMyMenu::EnablePopups() { SetPopupsEnabled(TRUE); }
void CMyMenu::DisablePopups() { SetPopupsEnabled(FALSE); }

void CMyMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMeasure) {
  auto* pItem = reinterpret_cast<CVynMenuItemBase*>(lpMeasure->itemData);
  if (pItem == nullptr) return;
  const int nCaption = GetSystemMetrics(SM_CYCAPTION);
  int nWidth = 0, nHeight = nCaption;
  if (m_pOwner != nullptr) {
    CString text = pItem->GetDisplayText();
    // An empty caption is measured as a dot so that it still gets the height of a text line.
    if (text.IsEmpty()) text = u".";
    CWindowDC dc(nullptr);
    const HFONT hFont = OwnerFont(*m_pOwner);
    const HGDIOBJ hOld = hFont != nullptr ? ::SelectObject(dc.GetSafeHdc(), hFont) : nullptr;
    const CSize size = dc.GetTextExtent(text);
    if (hOld != nullptr) ::SelectObject(dc.GetSafeHdc(), hOld);
    nHeight = std::max<int>(nCaption, size.cy + 2);
    // Leaves room for the text and two squares of caption height. With a caption height of 23 and
    // a text of 100 x 16, the width is 100 + 4 + 46 = 150, reported as 138 below, and the height
    // is 23.
    nWidth = size.cx + 4 + 2 * nCaption;
    CProjekt* pProjekt = m_pOwner->GetOwnerProjekt();
    // Only alignment 0 shows the picture at its own size, so only then may it enlarge the entry;
    // otherwise it is stretched to fit.
    if (pItem->GetBackgroundAlignment() == 0) {
      if (QV_CImage* pBack = CachedImage(pProjekt, pItem->GetBackgroundPicture())) {
        nHeight = std::max<int>(nHeight, static_cast<int>(pBack->GetHeight()));
        nWidth = std::max<int>(nWidth, static_cast<int>(pBack->GetWidth()));
        GetGrafikCache().ReleaseImage(pProjekt, pBack);
      }
    }
  }
  lpMeasure->itemWidth = static_cast<UINT>(std::max(0, nWidth - 12));
  lpMeasure->itemHeight = static_cast<UINT>(nHeight);
}

void CMyMenu::DrawItem(LPDRAWITEMSTRUCT lpDraw) {
  MENUITEMINFO info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STATE | MIIM_CHECKMARKS | MIIM_FTYPE;
  ::GetMenuItemInfo(reinterpret_cast<HMENU>(lpDraw->hwndItem), lpDraw->itemID, FALSE, &info);
  auto* pItem = reinterpret_cast<CVynMenuItemBase*>(lpDraw->itemData);
  if (pItem == nullptr || m_pOwner == nullptr) return;
  CDC* pDC = CDC::FromHandle(lpDraw->hDC);
  CRect rect(lpDraw->rcItem);
  CProjekt* pProjekt = m_pOwner->GetOwnerProjekt();
  const int nBox = GetSystemMetrics(SM_CYCAPTION);
  QV_CImage* pBack = CachedImage(pProjekt, pItem->GetBackgroundPicture());

  // Declared at this level because a loaded check mark has to exist until it has been copied
  // further down.
  CBitmap checkBitmap;
  HBITMAP hCheck = nullptr;
  QV_CImage* pPicture = nullptr;
  if (info.fState & MFS_CHECKED) {
    hCheck = info.hbmpChecked;
    if (hCheck == nullptr && checkBitmap.LoadBitmap(u"BMP_CHECK")) hCheck = checkBitmap;
  } else {
    hCheck = info.hbmpUnchecked;
    // The item's own picture is used only for an unchecked entry that has no bitmap set in the
    // menu.
    if (hCheck == nullptr) pPicture = CachedImage(pProjekt, pItem->GetPicture());
  }

  const BOOL bSelected = (lpDraw->itemState & ODS_SELECTED) && (info.fState & MFS_HILITE) &&
                         !(lpDraw->itemState & ODS_DISABLED);
  const COLORREF back = bSelected ? GetSysColor(COLOR_HIGHLIGHT) : ResolveMenuColor(m_pOwner->GetBackColor());
  COLORREF textColor = ResolveMenuColor(m_pOwner->GetTextColor());
  // Gray comes before the highlight colour, so a blocked item looks unavailable even while it is
  // selected.
  if ((lpDraw->itemState & ODS_GRAYED) || pItem->GetInterlockState() == 1)
    textColor = GetSysColor(COLOR_GRAYTEXT);
  else if (bSelected)
    textColor = GetSysColor(COLOR_HIGHLIGHTTEXT);
  pDC->FillSolidRect(&rect, back);

  if ((m_rectLastItem.left < rect.left && m_rectLastItem.right < rect.right) || m_rectLastItem.top < rect.top)
    m_rectLastItem = rect;

  if (pBack != nullptr) {
    CRect target = rect;
    if (pItem->GetBackgroundAlignment() == 0) {
      // Centres the picture: a 100 x 20 picture in a 200 x 30 entry gives margins of 50 and 5,
      // which leaves exactly its own size.
      const int dx = std::abs(rect.Width() - static_cast<int>(pBack->GetWidth())) / 2;
      const int dy = std::abs(rect.Height() - static_cast<int>(pBack->GetHeight())) / 2;
      target.DeflateRect(dx, dy);
    }
    pBack->Draw(pDC, target, 0, SRCCOPY);
  }

  const CRect box(0, rect.top + (rect.Height() - nBox) / 2, nBox, rect.top + (rect.Height() - nBox) / 2 + nBox);
  if (hCheck != nullptr) {
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    const HGDIOBJ hOld = ::SelectObject(memDC.GetSafeHdc(), hCheck);
    pDC->BitBlt(box.left, box.top, nBox, nBox, &memDC, 0, 0, SRCCOPY);
    ::SelectObject(memDC.GetSafeHdc(), hOld);
  } else if (pPicture != nullptr) {
    pPicture->Draw(pDC, box, 0, SRCCOPY);
  }

  const HFONT hFont = OwnerFont(*m_pOwner);
  const HGDIOBJ hOldFont = hFont != nullptr ? ::SelectObject(pDC->GetSafeHdc(), hFont) : nullptr;
  const CString text = pItem->GetDisplayText();
  CRect textRect = rect;
  textRect.left += nBox + 2;
  // The vertical centring is worked out here because DT_VCENTER takes effect only together with
  // DT_SINGLELINE. The shifted rectangle also sets the top edge of the lock symbol.
  textRect.top += (rect.Height() - pDC->GetTextExtent(text.IsEmpty() ? CString(u".") : text).cy) / 2;
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(textColor);
  pDC->DrawText(text, &textRect, DT_VCENTER);
  if (hOldFont != nullptr) ::SelectObject(pDC->GetSafeHdc(), hOldFont);

  if (pProjekt != nullptr && pProjekt->GetLockDisplayState() != 0) DrawLockSymbol(*pDC, textRect, *pItem);
  ReleaseImage(pProjekt, pBack);
  ReleaseImage(pProjekt, pPicture);
}

// Marks an item that is interlocked or whose first or second level the user lacks. A refused right
// takes the user picture first; if the matching picture is missing, the padlock is drawn. The
// project must not be null, which DrawItem checks before the call.
void CMyMenu::DrawLockSymbol(CDC& dc, const CRect& ref, CVynMenuItemBase& item) {
  CProjekt* pProjekt = m_pOwner->GetOwnerProjekt();
  const BOOL bBlocked = item.GetInterlockState() == 1;
  CUserRights& rights = CUserRights::Get();
  const BOOL bRefused = !rights.CheckAuthorization(pProjekt, item.GetPassword(), FALSE) ||
                        !rights.CheckAuthorization(pProjekt, item.GetSecondPassword(), FALSE);
  if (!bBlocked && !bRefused) return;
  if (bRefused && m_pUserPicture != nullptr)
    DrawLockPicture(dc, *m_pUserPicture, ref);
  else if (bBlocked && m_pLockPicture != nullptr)
    DrawLockPicture(dc, *m_pLockPicture, ref);
  else
    DrawPadlock(dc, ref, pProjekt->GetLockFillColor(), pProjekt->GetLockLineColor());
}

// ---- the pop-up of an item ----

HMENU CVynMenuItemBase::CreatePopupMenu() {
  auto pMenu = std::make_unique<CMyMenu>(GetOwnerMenu());
  if (!pMenu->CMenu::CreatePopupMenu()) return nullptr;
  UINT nPosition = 0;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CVynMenuItemBase* pSub = GetNext(pos);
    // Hidden items are left out before nPosition is touched, so positions count only real entries.
    if (!pSub->IsVisible()) continue;
    UINT_PTR nCommand = pSub->GetID();
    UINT nFlags = MF_SEPARATOR;
    if (!pSub->IsSeparator()) {
      nFlags = MF_OWNERDRAW;
      if (pSub->IsChecked()) nFlags |= MF_CHECKED;
      if (!pSub->IsEnabled()) nFlags |= MF_GRAYED;
      if (pSub->IsPopup()) {
        nFlags |= MF_POPUP;
        // With MF_POPUP the command argument carries the handle of the nested menu instead of an
        // identifier.
        nCommand = reinterpret_cast<UINT_PTR>(pSub->CreatePopupMenu());
      }
    }
    pMenu->AppendItem(pSub, nPosition, nFlags, nCommand);
  }
  // The object has to outlive this call, since it measures and draws the menu. A parent menu
  // deletes it through its handle in DeleteSubMenus; for the outermost pop-up this falls to the
  // caller.
  return pMenu.release()->GetSafeHmenu();
}
