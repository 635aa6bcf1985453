/*
 * Runs the list views for alarms and events. The shared base creates the window, builds the
 * columns, sorts, and answers notifications from the list and its header; the two derived lists
 * choose the settings section and the row object that supplies titles, texts and comparisons. Each
 * row carries its entry pointer as item data, which lookup, sorting, selection and painting rely
 * on. Derived constructors load the settings before a window exists, so that Create finds the
 * finished style and row object; loading again with a live window rebuilds the columns and empties
 * the list.
 */
#include "vynor/Listen/AmlCelListCtrl.h"

#include <algorithm>

#include "platform/ui.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Bilder/GrafikCache.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Listen/QV_AmlCelListInfo.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropServices.h"

namespace {

// Child, clip siblings and tab stop added to an own list view style; the style of any other
// element: child, visible, clip siblings, border, tab stop, owner-drawn fixed rows, selection
// shown always, report view.
constexpr DWORD kEigenerStil = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP;
constexpr DWORD kListenStil = 0x54810409;
constexpr UINT kAuswahl = LVIS_SELECTED | LVIS_FOCUSED;

}  // namespace

// ---- CAmlCelListCtrl ----

CAmlCelListCtrl::CAmlCelListCtrl(IListenFenster* pView, CEleFenst* pElement) : m_pView(pView), m_pElement(pElement) {
  CProjekt* pProjekt = GetProjekt();
  // Without a project, or without the setting, selected rows use the system highlight. A value of
  // 0 switches to a frame around the row, for which MeasureItem makes rows taller.
  m_bSelectionNormal = pProjekt == nullptr || pProjekt->GetProfileInt(u"RT", u"SELECTION_NORMAL", 1, FALSE) != 0;
  if (m_pElement == nullptr) return;
  // A reference, so the style is changed in the element itself; LoadSectionSettings adds header
  // bits to the same field and Create reads it from there.
  DWORD& dwStil = m_pElement->m_dwWindowStyle;
  dwStil = m_pElement->GetWindowClass() == ELEFENST_LISTVIEW ? dwStil | kEigenerStil : kListenStil;
  // Several rows may be selected at once, which is why GetSelectedEntry and MoveSelection check
  // for a count of exactly one.
  dwStil &= ~static_cast<DWORD>(LVS_SINGLESEL);
}

// The header is a child of the list window and goes down with it, so m_header is detached first
// and no longer receives its messages during DestroyWindow.
CAmlCelListCtrl::~CAmlCelListCtrl() {
  m_pZeile.reset();
  if (m_header.GetSafeHwnd() != nullptr) m_header.UnsubclassWindow();
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

CProjekt* CAmlCelListCtrl::GetProjekt() const { return m_pView != nullptr ? m_pView->GetListProjekt() : nullptr; }

const QV_CAmlCelListInfo* CAmlCelListCtrl::GetListInfo() const {
  return m_pView != nullptr ? m_pView->GetListInfo() : nullptr;
}

BOOL CAmlCelListCtrl::IsRelationTime() const { return m_pView != nullptr && m_pView->IsRelationTime(); }

// Accepts the -1 that GetNextItem returns when nothing is found and turns it into nullptr.
CEintrag* CAmlCelListCtrl::EntryOf(int nItem) const {
  return nItem >= 0 ? reinterpret_cast<CEintrag*>(GetItemData(nItem)) : nullptr;
}

BOOL CAmlCelListCtrl::Create(const RECT& rect, CWnd* pParentWnd) {
  const DWORD dwStil = m_pElement != nullptr ? m_pElement->m_dwWindowStyle : kListenStil & ~static_cast<DWORD>(LVS_SINGLESEL);
  const UINT nId = m_pElement != nullptr ? m_pElement->GetId() : 0;
  if (!CListCtrl::Create(dwStil, rect, pParentWnd, nId)) return FALSE;
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CHeaderCtrl* pHeader = GetHeaderCtrl();
  if (pHeader != nullptr && pHeader->GetSafeHwnd() != nullptr) {
    const HWND hHeader = pHeader->GetSafeHwnd();
    if (!m_bHeaderEnable) ::EnableWindow(hHeader, FALSE);
    if (m_header.SubclassWindow(hHeader)) {
      const QV_CAmlCelListInfo* pInfo = GetListInfo();
      // The second argument is true for ascending; a view without list info counts as ascending,
      // as in InsertEntry and OnColumnClick.
      m_header.SetSortBitmap(m_nSortSpalte, pInfo == nullptr || !pInfo->m_bSortDescending);
    }
  }
  if (m_pElement != nullptr) {
    SetTextColor(GetRGBValue(GetProjekt(), m_pElement->GetForeColor()));
    SetBkColor(GetRGBValue(GetProjekt(), m_pElement->GetBackColor()));
  }
  BuildColumns();
  return TRUE;
}

int CAmlCelListCtrl::AverageCharWidth() {
  CClientDC dc(this);
  TEXTMETRIC metrics{};
  dc.GetTextMetrics(&metrics);
  return metrics.tmAveCharWidth;
}

void CAmlCelListCtrl::BuildColumns() {
  if (m_pZeile == nullptr) return;
  const int nZeichen = AverageCharWidth();
  for (int i = 0; i < m_pZeile->GetColumnCount(); ++i) {
    CString title;
    m_pZeile->GetTitle(i, title);
    // Widths are kept in characters, with two added as margin: a width of 10 at an average of 7
    // pixels gives (10 + 2) * 7 = 84 pixels.
    InsertColumn(i, title, LVCFMT_LEFT, (m_pZeile->GetColumnWidth(i) + 2) * nZeichen, i);
  }
}

// Takes ownership of pZeile, which must not be null because its columns are searched at once.
// Header bits go into the element's style, so they count for the window only if this runs before
// Create.
void CAmlCelListCtrl::LoadSectionSettings(LPCWSTR pszSection, std::unique_ptr<CZeile> pZeile) {
  m_pZeile = std::move(pZeile);
  // The list starts out sorted by the column with code '3'; a negative search result falls back to
  // column 0.
  m_nSortSpalte = std::max(0, m_pZeile->FindColumn(u'3'));
  CProjekt* pProjekt = GetProjekt();
  const auto wert = [&](LPCWSTR pszKey, INT nDefault) {
    return pProjekt != nullptr ? pProjekt->GetProfileInt(pszSection, pszKey, nDefault, FALSE) : nDefault;
  };
  DWORD dwZusatz = 0;
  // HEADER decides first: at 0 the header is left out and HEADER_ENABLE is not read. A header that
  // is shown but disabled also loses its clickable buttons.
  if (wert(u"HEADER", 1) != 0) {
    m_bHeaderEnable = wert(u"HEADER_ENABLE", 1) != 0;
    if (!m_bHeaderEnable) dwZusatz = LVS_NOSORTHEADER;
  } else {
    dwZusatz = LVS_NOCOLUMNHEADER;
  }
  if (m_pElement != nullptr) m_pElement->m_dwWindowStyle |= dwZusatz;
  // Both settings are needed, and COLOR_BACKGROUND defaults to 0, so rows get class backgrounds
  // only on request.
  m_bKlassenHintergrund = wert(u"COLOR_CLASS", 1) != 0 && wert(u"COLOR_BACKGROUND", 0) != 0;
}

// Drops the rows and does not refill them. Deleting column 0 moves the others up, so the loop
// repeats index 0 until the call fails.
void CAmlCelListCtrl::RebuildRowsAndColumns() {
  DeleteAllItems();
  while (DeleteColumn(0)) {
  }
  BuildColumns();
}

// Places the entry by direction alone, at the top when descending and at the end otherwise,
// without comparing it. The order therefore holds only if entries arrive in ascending order of the
// sort column. The text stays empty until DrawRowContent fills it in. Returns -1 for a null entry.
int CAmlCelListCtrl::InsertEntry(CEintrag* pEntry) {
  if (pEntry == nullptr) return -1;
  const QV_CAmlCelListInfo* pInfo = GetListInfo();
  const int nZeile = pInfo != nullptr && pInfo->m_bSortDescending ? 0 : GetItemCount();
  return InsertItem(LVIF_TEXT | LVIF_PARAM, nZeile, u"", 0, 0, 0, reinterpret_cast<LPARAM>(pEntry));
}

// Matches the pointer stored as item data, not the content, so an equal copy of an entry is not
// found; the result is then -1.
int CAmlCelListCtrl::FindEntry(CEintrag* pEntry) const {
  LVFINDINFO info{};
  info.flags = LVFI_PARAM;
  info.lParam = reinterpret_cast<LPARAM>(pEntry);
  return FindItem(&info, -1);
}

CEintrag* CAmlCelListCtrl::GetSelectedEntry() const {
  if (GetSafeHwnd() == nullptr || GetSelectedCount() != 1) return nullptr;
  return EntryOf(GetNextItem(-1, LVNI_SELECTED));
}

void CAmlCelListCtrl::MoveSelection(int nSchritt) {
  const int nAnzahl = GetItemCount();
  if (nAnzahl == 0 || GetSelectedCount() != 1) return;
  const int nAktuell = GetNextItem(-1, LVNI_SELECTED);
  // The target stays inside the list: from row 7 of 10, a step of 5 would reach 12 and ends at row
  // 9. On the last row the target equals the current row and nothing is sent.
  const int nZiel = std::clamp(nAktuell + nSchritt, 0, nAnzahl - 1);
  if (nZiel == nAktuell) return;
  // The old row is cleared first because SetItemState notifies at once: when OnItemChanged reports
  // the new row, it is the only one selected.
  SetItemState(nAktuell, 0, kAuswahl);
  SetItemState(nZiel, kAuswahl, kAuswahl);
  EnsureVisible(nZiel, FALSE);
}

void CAmlCelListCtrl::SelectPreviousRow() { MoveSelection(-1); }
void CAmlCelListCtrl::SelectNextRow() { MoveSelection(1); }
void CAmlCelListCtrl::SelectPreviousPage() { MoveSelection(-(GetCountPerPage() - 1)); }
void CAmlCelListCtrl::SelectNextPage() { MoveSelection(GetCountPerPage() - 1); }

int CAmlCelListCtrl::SelectLastRow() {
  const int nAnzahl = GetItemCount();
  if (nAnzahl == 0) {
    // An empty list has no row whose change could raise a notification, so the view is told
    // directly that nothing is selected.
    if (m_pView != nullptr) m_pView->OnSelectionChanged(nullptr);
    return 0;
  }
  for (int n = GetNextItem(-1, LVNI_SELECTED); n >= 0; n = GetNextItem(n, LVNI_SELECTED)) SetItemState(n, 0, kAuswahl);
  SetItemState(nAnzahl - 1, kAuswahl, kAuswahl);
  EnsureVisible(nAnzahl - 1, FALSE);
  return 0;
}

void CAmlCelListCtrl::UpdateColumnTitles() {
  if (m_pZeile == nullptr) return;
  for (int i = 0; i < m_pZeile->GetColumnCount(); ++i) {
    CString title;
    m_pZeile->GetTitle(i, title);
    // pszText is not const, so the title is copied into a writable buffer that lives until
    // SetColumn returns.
    std::u16string puffer(title.View());
    LVCOLUMN column{};
    column.mask = LVCF_TEXT;
    column.pszText = puffer.data();
    SetColumn(i, &column);
  }
}

WORD CAmlCelListCtrl::GetFontNumber() const {
  return m_pElement != nullptr ? static_cast<WORD>(m_pElement->GetFontNumber()) : 0;
}

// SortItems passes the item data of two rows, not their indexes, and the control as third value. A
// missing entry or row object compares as equal.
int CALLBACK CAmlCelListCtrl::CompareEntries(LPARAM lEntry1, LPARAM lEntry2, LPARAM lControl) {
  const auto* pControl = reinterpret_cast<const CAmlCelListCtrl*>(lControl);
  auto* pEntry1 = reinterpret_cast<CEintrag*>(lEntry1);
  auto* pEntry2 = reinterpret_cast<CEintrag*>(lEntry2);
  if (pControl == nullptr || pControl->m_pZeile == nullptr || pEntry1 == nullptr || pEntry2 == nullptr) return 0;
  return pControl->m_pZeile->CompareAt(*pEntry1, *pEntry2, pControl->m_nSortSpalte);
}

// MFC hands the parent's notifications back to the control here. Returning TRUE marks them as
// handled, so the parent does not process them further; codes not listed go to the base class.
BOOL CAmlCelListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT result = 0;
  if (message == WM_MEASUREITEM) {
    MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    result = TRUE;
  } else if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    result = TRUE;
  } else if (message == WM_NOTIFY) {
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    switch (pHeader->code) {
      case LVN_ITEMCHANGED:
        OnItemChanged(*reinterpret_cast<const NMLISTVIEW*>(lParam));
        result = 1;
        break;
      case NM_KILLFOCUS:
        OnKillFocus();
        break;
      case LVN_COLUMNCLICK:
        OnColumnClick(*reinterpret_cast<const NMLISTVIEW*>(lParam));
        break;
      case NM_DBLCLK:
      case NM_RDBLCLK:
        OnDblClk();
        break;
      default:
        return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
    }
  } else {
    return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
  }
  if (pResult != nullptr) *pResult = result;
  return TRUE;
}

// The header's parent is the list, so its notifications arrive here and not in OnChildNotify.
BOOL CAmlCelListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
  if (pHeader != nullptr && pHeader->code == HDN_ENDTRACKW) {
    OnHeaderEndTrack(*reinterpret_cast<const NMHEADER*>(lParam));
    if (pResult != nullptr) *pResult = 0;
    return TRUE;
  }
  return CListCtrl::OnNotify(wParam, lParam, pResult);
}

void CAmlCelListCtrl::OnItemChanged(const NMLISTVIEW& change) {
  // Passes only the change from unselected to selected. Moving from row 2 to row 3 thus reports
  // row 3 once; clearing row 2 and pure focus changes report nothing.
  if ((change.uNewState & LVIS_SELECTED) == 0 || (change.uOldState & LVIS_SELECTED) != 0) return;
  CEintrag* pEntry = EntryOf(change.iItem);
  if (m_pView != nullptr) m_pView->OnSelectionChanged(pEntry);
  if (pEntry != nullptr && m_pView != nullptr) {
    const BOOL bAlarm = m_pView->IsAlarmFenster();
    // In an alarm window, entries that are not a CAlarm still reach the view but do not fire the
    // module's selection event.
    if (!bAlarm || dynamic_cast<CAlarm*>(pEntry) != nullptr) {
      if (CDlgAllg* pModul = CDlgAllg::ModulFuer(pEntry->GetProjekt(), bAlarm)) pModul->FeuereAuswahl(*pEntry);
    }
  }
  if (IsRelationTime()) Invalidate(FALSE);
}

// Only the focus mark is removed; the row stays selected.
void CAmlCelListCtrl::OnKillFocus() {
  const int nFokus = GetNextItem(-1, LVNI_FOCUSED);
  if (nFokus >= 0) SetItemState(nFokus, 0, LVIS_FOCUSED);
}

void CAmlCelListCtrl::OnColumnClick(const NMLISTVIEW& click) {
  BOOL bAbsteigend = FALSE;
  if (QV_CAmlCelListInfo* pInfo = m_pView != nullptr ? m_pView->GetListInfo() : nullptr) {
    // Only a second click on the same column turns the direction. Sorted ascending by column 2, a
    // click on column 4 sorts that one ascending, and another click makes it descending.
    if (click.iSubItem == m_nSortSpalte) pInfo->m_bSortDescending = !pInfo->m_bSortDescending;
    bAbsteigend = pInfo->m_bSortDescending;
  }
  // Must be set before SortItems, because CompareEntries reads the column from the control.
  m_nSortSpalte = click.iSubItem;
  SortItems(&CAmlCelListCtrl::CompareEntries, reinterpret_cast<DWORD_PTR>(this));
  if (m_header.GetSafeHwnd() != nullptr) m_header.SetSortBitmap(m_nSortSpalte, !bAbsteigend);
}

void CAmlCelListCtrl::OnHeaderEndTrack(const NMHEADER& track) {
  if (track.hdr.hwndFrom == nullptr || ::GetParent(track.hdr.hwndFrom) != GetSafeHwnd()) return;
  QV_CAmlCelListInfo* pInfo = m_pView != nullptr ? m_pView->GetListInfo() : nullptr;
  if (m_pZeile == nullptr || pInfo == nullptr || track.pitem == nullptr) return;
  // A font without width gives no width in characters: the column keeps its stored one.
  const int nZeichen = AverageCharWidth();
  if (nZeichen <= 0) return;
  // The width is filed under the column's code, so it does not depend on the column's position.
  // The division rounds down: 90 pixels at 7 per character give 12.
  pInfo->SetColumnWidth(track.pitem->cxy / nZeichen, m_pZeile->GetColumnCode(track.iItem));
}

// ---- CAmlListCtrl ----

CAmlListCtrl::CAmlListCtrl(IListenFenster* pView, CEleFenst* pElement) : CAmlCelListCtrl(pView, pElement) {
  // Called from the derived constructor because the section and the row object differ per list. No
  // window exists yet, so LoadSettings returns before images and columns; Create builds the
  // columns.
  LoadSettings();
}

// Giving the images back needs the project, which is fetched through the view, so the view must
// still exist at this point.
CAmlListCtrl::~CAmlListCtrl() { ReleaseImages(); }

// The cast is valid because LoadSettings gives this class a CAlaZeile; a different row object here
// would break it.
CAlaZeile* CAmlListCtrl::GetAlaZeile() const { return static_cast<CAlaZeile*>(m_pZeile.get()); }

void CAmlListCtrl::LoadSettings() {
  LoadSectionSettings(u"ALARM", std::make_unique<CAlaZeile>(GetProjekt(), this));
  CProjekt* pProjekt = GetProjekt();
  // -1 means no marker, and DrawRowMarker then returns at once.
  m_nMarkerFarbe = pProjekt != nullptr ? pProjekt->GetProfileInt(u"ALARM", u"COLOR_ACKN_MARKER", -1, FALSE) : -1;
  if (GetSafeHwnd() == nullptr) return;
  OnSettingsLoaded();
  LoadImages();
  RebuildRowsAndColumns();
}

void CAmlListCtrl::LoadImages() {
  CProjekt* pProjekt = GetProjekt();
  if (pProjekt == nullptr) return;
  const std::pair<LPCWSTR, QV_CImage**> bilder[] = {
      {u"IMAGE_KOMMT", &m_pBildKommt},       {u"IMAGE_QUIT", &m_pBildQuit},         {u"IMAGE_GEHT", &m_pBildGeht},
      {u"IMAGE_DEL", &m_pBildDel},           {u"PREF_IMAGE_COMES", &m_pPrefixKommt}, {u"PREF_IMAGE_GOES", &m_pPrefixGeht},
      {u"PREF_IMAGE_QUIT", &m_pPrefixQuit},
  };
  for (const auto& [pszKey, ppBild] : bilder) {
    CString name;
    pProjekt->GetProfileString(name, u"ALARM", pszKey, u"", FALSE);
    // An empty name leaves the picture loaded earlier in place.
    if (name.IsEmpty()) continue;
    // The new picture is fetched before the old one is given back, so an unchanged name does not
    // leave the picture without a user in between.
    QV_CImage* pNeu = GetGrafikCache().GetImage(pProjekt, name);
    if (*ppBild != nullptr) GetGrafikCache().ReleaseImage(pProjekt, *ppBild);
    *ppBild = pNeu;
  }
}

// Each pointer is cleared after its release, so a second call does nothing.
void CAmlListCtrl::ReleaseImages() {
  for (QV_CImage** ppBild :
       {&m_pBildKommt, &m_pBildQuit, &m_pBildGeht, &m_pBildDel, &m_pPrefixKommt, &m_pPrefixGeht, &m_pPrefixQuit}) {
    if (*ppBild != nullptr) GetGrafikCache().ReleaseImage(GetProjekt(), *ppBild);
    *ppBild = nullptr;
  }
}

void CAmlListCtrl::OnDblClk() {
  CWnd* pFenster = m_pView != nullptr ? m_pView->GetListWnd() : nullptr;
  if (pFenster == nullptr || pFenster->GetSafeHwnd() == nullptr) return;
  const HWND hKnopf = ::GetDlgItem(pFenster->GetSafeHwnd(), LIST_CMD_QUITTIEREN);
  // Has the effect of a click on that button: the high word of the command is 0, which is
  // BN_CLICKED. If the button is missing, the command still goes out with a null handle.
  // SendMessage returns only after the command has been handled.
  pFenster->SendMessage(WM_COMMAND, LIST_CMD_QUITTIEREN, reinterpret_cast<LPARAM>(hKnopf));
}

// ---- CCelListCtrl ----

CCelListCtrl::CCelListCtrl(IListenFenster* pView, CEleFenst* pElement) : CAmlCelListCtrl(pView, pElement) {
  LoadSettings();
}

void CCelListCtrl::LoadSettings() {
  // Follows the same course as the alarm list, but without pictures or marker colour.
  LoadSectionSettings(u"BTB", std::make_unique<CCelZeile>(GetProjekt(), this));
  if (GetSafeHwnd() == nullptr) return;
  OnSettingsLoaded();
  RebuildRowsAndColumns();
}
