// The scheduler's tree control: root, fixed folders and the notifications it hands to the items.
#include "vynor/Fahrplan/FahrplanAuswahl.h"

#include "platform/ui.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/FpmScreenTexts.h"
#include "vynor/Fahrplan/FpmTreeItems.h"
#include "vynor/Projekt/Projekt.h"

IMPLEMENT_DYNCREATE(CFpmTreeSelection, CTreeCtrl)
IMPLEMENT_DYNCREATE(CFPMTreeAuswahl, CFpmTreeSelection)

namespace {

constexpr DWORD kDefaultStyle = 0x50000027;  // child, visible, buttons, lines, lines at root, selection kept
constexpr int kPictureWidth = 16;
constexpr COLORREF kMaskColour = 0x00FFFF00;

// Pictures of the root and the folders, without and with a filter criterion.
constexpr int kPictureRoot = 0;
constexpr int kPictureRootFiltered = 20;
constexpr int kPictureGroups = 19;
constexpr int kPictureGroupsFiltered = 23;
constexpr int kPictureCalendar = 17;
constexpr int kPictureCalendarFiltered = 24;
constexpr int kPictureEvents = 9;
constexpr int kPictureEventsFiltered = 25;

constexpr char16_t kAll[] = u"*";

CString Text(UINT nId) {
  CString strText;
  strText.LoadString(nId);
  return strText;
}

bool Restricts(const CFPMFilter* pFilter, const CString CFPMFilter::*pPattern) {
  return pFilter != nullptr && pFilter->IsActive && pFilter->*pPattern != kAll;
}

}  // namespace

BEGIN_MESSAGE_MAP(CFpmTreeSelection, CTreeCtrl)
  ON_WM_CREATE()
  ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemExpanding)
  ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
  ON_NOTIFY_REFLECT(TVN_DELETEITEM, OnDeleteItem)
END_MESSAGE_MAP()

BOOL CFpmTreeSelection::PreCreateWindow(CREATESTRUCT& cs) {
  cs.lpszClass = WC_TREEVIEW;
  if ((cs.style & TVS_EDITLABELS) == 0) cs.style = kDefaultStyle;
  return CTreeCtrl::PreCreateWindow(cs);
}

int CFpmTreeSelection::OnCreate(LPCREATESTRUCT pCreate) {
  if (CTreeCtrl::OnCreate(pCreate) == -1) return -1;
  if (m_images.Create(IDB_FPM_TREE, kPictureWidth, 0, kMaskColour, 1)) {
    m_images.SetBkColor(::GetSysColor(COLOR_WINDOW));
    SetImageList(&m_images, TVSIL_NORMAL);
  }
  return 0;
}

void CFpmTreeSelection::SetStorage(CFpmBaseStorage* pStorage) {
  m_pStorage = pStorage;
  m_pProjekt = pStorage != nullptr ? pStorage->GetProjekt() : nullptr;
}

BOOL CFpmTreeSelection::FilterHasCriteria() const {
  return m_pStorage != nullptr && m_pStorage->GetDefaultFilter().IsFiltering();
}

BOOL CFpmTreeSelection::FillFromStorage(CFpmBaseStorage* pStorage) {
  m_hGroups = m_hCalendar = m_hEvents = nullptr;
  if (pStorage == nullptr) return FALSE;
  SetStorage(pStorage);
  DeleteAllItems();
  const CString strRoot = Text(IDS_FPM_SCHEDULER);
  const int nPicture = FilterHasCriteria() ? kPictureRootFiltered : kPictureRoot;
  m_hRoot = InsertItem(strRoot, nPicture, nPicture, TVI_ROOT, TVI_LAST);
  if (m_hRoot == nullptr) return TRUE;
  SetItemData(m_hRoot, reinterpret_cast<DWORD_PTR>(new CFPMBaseItem(kFpmItemRoot, strRoot, this, TRUE)));
  InsertItem(CFPMBaseItem::kPlaceholder, kFpmPicturePlaceholder, kFpmPicturePlaceholder, m_hRoot, TVI_LAST);
  return TRUE;
}

HTREEITEM CFpmTreeSelection::InsertFolder(const CString& strText, int nPicture, CFPMBaseItem* pItem, BOOL bExpand) {
  const HTREEITEM hFolder = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, strText, nPicture,
                                       nPicture, 0, 0, reinterpret_cast<LPARAM>(pItem), m_hRoot, nullptr);
  if (hFolder == nullptr) {
    delete pItem;
    return nullptr;
  }
  InsertItem(CFPMBaseItem::kPlaceholder, kFpmPicturePlaceholder, kFpmPicturePlaceholder, hFolder, TVI_LAST);
  if (bExpand) Expand(hFolder, TVE_EXPAND);
  return hFolder;
}

BOOL CFpmTreeSelection::InsertTimeModelGroupsFolder(BOOL bExpand) {
  const CFPMFilter* pFilter = m_pStorage != nullptr ? &m_pStorage->GetDefaultFilter() : nullptr;
  CString strText = Text(IDS_FPM_GROUPS);
  if (m_pProjekt != nullptr) strText = m_pProjekt->Translate(strText);
  const int nPicture = Restricts(pFilter, &CFPMFilter::TechGroup) ? kPictureGroupsFiltered : kPictureGroups;
  m_hGroups = InsertFolder(strText, nPicture, new CScheduleGroups(CString(), this, TRUE), bExpand);
  return m_hGroups != nullptr;
}

BOOL CFpmTreeSelection::InsertCalendarFolder(BOOL bExpand) {
  if ((m_wKindMask & 0x5) != 0x5) return FALSE;
  const CFPMFilter* pFilter = m_pStorage != nullptr ? &m_pStorage->GetDefaultFilter() : nullptr;
  const bool bFiltered = Restricts(pFilter, &CFPMFilter::TechGroup) || Restricts(pFilter, &CFPMFilter::Schedule) ||
                         Restricts(pFilter, &CFPMFilter::TimeModel);
  const CString strText = Text(IDS_FPM_CALENDAR);
  m_hCalendar = InsertFolder(strText, bFiltered ? kPictureCalendarFiltered : kPictureCalendar,
                             new CDizCalendarItem(strText, this, TRUE), bExpand);
  return m_hCalendar != nullptr;
}

BOOL CFpmTreeSelection::InsertEventsFolder(BOOL bExpand) {
  if ((m_wKindMask & 0x6) != 0x6) return FALSE;
  const CFPMFilter* pFilter = m_pStorage != nullptr ? &m_pStorage->GetDefaultFilter() : nullptr;
  const int nPicture = Restricts(pFilter, &CFPMFilter::Event) ? kPictureEventsFiltered : kPictureEvents;
  const CString strText = Text(IDS_FPM_EVENTS);
  m_hEvents = InsertFolder(strText, nPicture, new CFpmEventItem(strText, 0, this, TRUE), bExpand);
  return m_hEvents != nullptr;
}

BOOL CFpmTreeSelection::ShowInView(CFpmViewRecord*, WORD, WORD) { return FALSE; }

void CFpmTreeSelection::OnItemExpanding(NMHDR* pNotify, LRESULT* pResult) {
  *pResult = 0;
  const auto* pTree = reinterpret_cast<const NMTREEVIEW*>(pNotify);
  const HTREEITEM hNode = pTree->itemNew.hItem;
  CFPMBaseItem* pItem = CFPMBaseItem::ItemOf(*this, hNode);
  if (pItem == nullptr) return;
  pItem->OnItemExpanding(*pTree);
  if (hNode != m_hRoot && (m_wSorting & 0xFF) != 0) SortExpandedChildren(hNode);
}

namespace {

// Below a schedule: the link folders (the functions' before the variables') first, then the
// sub-schedules by their case-sensitive names.
int CompareBelowSchedule(LPARAM lFirst, LPARAM lSecond, LPARAM) {
  const auto* pFirst = reinterpret_cast<const CFPMBaseItem*>(lFirst);
  const auto* pSecond = reinterpret_cast<const CFPMBaseItem*>(lSecond);
  if (pFirst == nullptr || pSecond == nullptr) return 0;
  const bool bFirstSchedule = pFirst->GetKind() == kFpmItemSchedule;
  const bool bSecondSchedule = pSecond->GetKind() == kFpmItemSchedule;
  if (bFirstSchedule != bSecondSchedule) return bFirstSchedule ? 1 : -1;
  if (bFirstSchedule) return pFirst->GetCaption().Compare(pSecond->GetCaption());
  if (pFirst->GetKind() == pSecond->GetKind()) return 0;
  if (pFirst->GetKind() == kFpmItemVariable && pSecond->GetKind() == kFpmItemFunction) return 1;
  return pFirst->GetKind() == kFpmItemFunction && pSecond->GetKind() == kFpmItemVariable ? -1 : 0;
}

}  // namespace

void CFpmTreeSelection::SortExpandedChildren(HTREEITEM hNode) {
  const CFPMBaseItem* pItem = CFPMBaseItem::ItemOf(*this, hNode);
  if (pItem == nullptr || pItem->GetKind() != kFpmItemSchedule) {
    SortChildren(hNode);
    return;
  }
  TVSORTCB sort{hNode, CompareBelowSchedule, 0};
  SortChildrenCB(&sort);
}

void CFpmTreeSelection::OnSelChanged(NMHDR* pNotify, LRESULT* pResult) {
  *pResult = 0;
  const auto* pTree = reinterpret_cast<const NMTREEVIEW*>(pNotify);
  if (CFPMBaseItem* pItem = CFPMBaseItem::ItemOf(*this, pTree->itemNew.hItem)) pItem->OnSelected(pTree->itemNew.hItem);
}

void CFpmTreeSelection::OnDeleteItem(NMHDR* pNotify, LRESULT* pResult) {
  const auto* pTree = reinterpret_cast<const NMTREEVIEW*>(pNotify);
  delete reinterpret_cast<CFPMBaseItem*>(pTree->itemOld.lParam);
  *pResult = 1;
}
