// The equipment-group, time-model, calendar and event items and the items of the light tree.
#include <memory>

#include "platform/afx_menu.h"
#include "platform/ui.h"
#include "vynor/Fahrplan/FahrplanAuswahl.h"
#include "vynor/Fahrplan/FpmCalendarData.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/FpmQueryName.h"
#include "vynor/Fahrplan/FpmScreenTexts.h"
#include "vynor/Fahrplan/FpmTreeItems.h"
#include "vynor/Fahrplan/FPUserEvent.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Fahrplan/TimeModel.h"
#include "vynor/Projekt/Projekt.h"

// The group and time-model items, the calendar and the event items keep the framework's own
// base in their class records.
IMPLEMENT_DYNCREATE(CScheduleGroups, CObject)
IMPLEMENT_DYNCREATE(CTimeModelItem, CObject)
IMPLEMENT_DYNCREATE(CDizCalendarItem, CObject)
IMPLEMENT_DYNCREATE(CFpmEventItem, CObject)
IMPLEMENT_DYNAMIC(CDizLightRoot, CFPMBaseItem)

const char16_t CDizLightRoot::kGroupName[] = u"Diz_Light";

namespace {

constexpr char16_t kAll[] = u"*";
constexpr int kPictureSchedules = 26;
constexpr int kPictureSchedulesFiltered = 27;
constexpr int kPictureTimeModels = 1;
constexpr int kPictureTimeModelsFiltered = 21;

CString Text(UINT nId) {
  CString strText;
  strText.LoadString(nId);
  return strText;
}

bool Restricts(const CFPMFilter* pFilter, const CString& strPattern) {
  return pFilter != nullptr && pFilter->IsActive && strPattern != kAll;
}

void DeleteEntries(CObList& entries) {
  while (!entries.IsEmpty()) delete entries.RemoveHead();
}

}  // namespace

// --- CScheduleGroups ---

CScheduleGroups::CScheduleGroups(const CString& strCaption, CFpmTreeSelection* pTree, BOOL bCategory)
    : CFPMBaseItem(kFpmItemGroup, strCaption, pTree, bCategory) {
  m_nClipboardFormat = ClipboardFormatOf(kFpmItemGroup);
}

BOOL CScheduleGroups::UpdateImage(HTREEITEM hNode, BOOL bExpanded) {
  int nPicture = 0;
  int nSelected = 0;
  if (!m_pTree->GetItemImage(hNode, nPicture, nSelected) || nPicture < 3 || nPicture > 6) return FALSE;
  const bool bFirstVariant = nPicture == 3 || nPicture == 5;
  nPicture = bExpanded ? (bFirstVariant ? 5 : 6) : (bFirstVariant ? 3 : 4);
  m_pTree->SetItemImage(hNode, nPicture, nPicture);
  return TRUE;
}

BOOL CScheduleGroups::FillChildren(HTREEITEM hNode) {
  if (m_bCategory) {
    if (m_bChildrenFilled || m_pStorage == nullptr) return FALSE;
    CObList entries(10);
    const BOOL bListed = m_pStorage->QueryGroupNames(entries, nullptr, TRUE);
    if (bListed) {
      InsertEntries(entries, hNode);
      m_bChildrenFilled = TRUE;
    }
    DeleteEntries(entries);
    return bListed;
  }
  if (m_bChildrenFilled) return TRUE;
  const CFPMFilter* pFilter = ScreenFilter();
  const WORD wMask = m_pTree->GetKindMask();
  if ((wMask & 0x2) != 0 && MayUserSee(kFpmItemSchedule)) {
    const int nPicture = pFilter != nullptr && Restricts(pFilter, pFilter->Schedule) ? kPictureSchedulesFiltered : kPictureSchedules;
    auto* pItem = new CFahrplanItem(m_strCaption, m_pTree, TRUE);
    m_hSchedules = pItem->InsertCategoryNode(Text(IDS_FPM_SCHEDULES), nPicture, hNode);
    m_bChildrenFilled = TRUE;
  }
  if ((wMask & 0x8) != 0 && MayUserSee(kFpmItemTimeModel)) {
    const int nPicture =
        pFilter != nullptr && Restricts(pFilter, pFilter->TimeModel) ? kPictureTimeModelsFiltered : kPictureTimeModels;
    CString strText = Text(IDS_FPM_TIME_MODELS);
    if (m_pProjekt != nullptr) strText = m_pProjekt->Translate(strText);
    auto* pItem = new CTimeModelItem(m_strCaption, m_pTree, TRUE);
    m_hTimeModels = pItem->InsertCategoryNode(strText, nPicture, hNode);
    m_bChildrenFilled = TRUE;
  }
  return TRUE;
}

BOOL CScheduleGroups::InsertEntries(CObList& entries, HTREEITEM hParent) {
  while (!entries.IsEmpty()) {
    std::unique_ptr<CObject> pEntry(entries.RemoveHead());
    auto* pName = dynamic_cast<QV_CDizTreeItem*>(pEntry.get());
    if (pName == nullptr) continue;
    auto* pChild = new CScheduleGroups(pName->GetName(), m_pTree, FALSE);
    if (pChild->InsertEntry(*pName, hParent, FALSE) == nullptr) delete pChild;
  }
  return TRUE;
}

HTREEITEM CScheduleGroups::InsertEntry(const QV_CDizTreeItem& entry, HTREEITEM hParent, BOOL bShow) {
  return InsertIntoTree(entry.GetName(), static_cast<int>(entry.GetPicture()), hParent, bShow);
}

HTREEITEM CScheduleGroups::InsertIntoTree(CString strText, int nPicture, HTREEITEM hParent, BOOL bShow) {
  const HTREEITEM hNode = InsertOwnNode(strText, nPicture, hParent, TRUE);
  if (hNode != nullptr && bShow) {
    m_pTree->SelectNode(hNode);
    m_pTree->Expand(hNode, TVE_EXPAND);
  }
  return hNode;
}

BOOL CScheduleGroups::Rename(const CString& strOld, const CString& strNew) {
  if (m_pGroup == nullptr) {
    Beep();
    return FALSE;
  }
  if (!m_pStorage->RenameTechGroup(m_strCaption, strNew)) {
    ShowNameClash();
    return FALSE;
  }
  SetCaptionTail(strNew);
  RenameChildren(m_pTree->GetSelectedItem(), strOld, strNew, 0);
  return TRUE;
}

BOOL CScheduleGroups::EditProperties() {
  if (m_pGroup == nullptr && !LoadObject()) return FALSE;
  return m_pGroup->EditProperties(m_pTree);
}

BOOL CScheduleGroups::Refresh(HTREEITEM hNode) {
  CFPMBaseItem::Refresh(hNode);
  if (!m_bObjectLoaded) return TRUE;
  return LoadObject() && m_pGroup->Deleted == 0;
}

BOOL CScheduleGroups::LoadObject() {
  if (m_bCategory) return TRUE;
  m_pGroup = m_pStorage != nullptr && !m_strCaption.IsEmpty() ? m_pStorage->GetTechGroup(m_strCaption, TRUE) : nullptr;
  if (m_pGroup == nullptr) Beep();
  m_bObjectLoaded = m_pGroup != nullptr;
  return m_bObjectLoaded;
}

void CScheduleGroups::CreateChild() {
  if (m_bCategory) SendTreeCommand(CFPMTreeAuswahl::kCmdCreateGroup);
}

BOOL CScheduleGroups::OnSelected(HTREEITEM hNode) {
  if (!CFPMBaseItem::OnSelected(hNode) || m_pViewRecord != nullptr) return FALSE;
  SetViewRecord(new CFpmViewRecord(static_cast<CObject*>(nullptr), 1));
  ShowRecord(kFpmItemGroup, 0);
  return TRUE;
}

void CScheduleGroups::NotifyModified(WORD wReason) {
  if (m_bCategory) {
    MarkSettingsModified();
  } else {
    MarkObjectModified(wReason, m_pGroup);
  }
}

BOOL CScheduleGroups::Delete() {
  if (!m_bObjectLoaded) LoadObject();
  if (m_bCategory || m_pGroup == nullptr || m_pStorage == nullptr) return FALSE;
  // The node goes only with the group: a refusal leaves both.
  if (!m_pStorage->DeleteTechGroup(m_strCaption)) return FALSE;
  NotifyModified(kFpmDeleted);
  m_pGroup = nullptr;
  return TRUE;
}

void CScheduleGroups::SetObject(CObject* pObject) {
  m_pGroup = dynamic_cast<CTechGroup*>(pObject);
  m_bObjectLoaded = TRUE;
}

CObject* CScheduleGroups::GetObject() { return m_pGroup; }

BOOL CScheduleGroups::ShowContextMenu(CPoint point, CMenu* pMenu) { return TrackPopup(pMenu, m_bCategory ? 23 : 24, point); }

// --- CTimeModelItem ---

CTimeModelItem::CTimeModelItem(const CString& strCaption, CFpmTreeSelection* pTree, BOOL bCategory)
    : CFPMBaseItem(kFpmItemTimeModel, strCaption, pTree, bCategory) {
  m_nClipboardFormat = ClipboardFormatOf(kFpmItemTimeModel);
}

BOOL CTimeModelItem::FillChildren(HTREEITEM hNode) {
  if (!m_bCategory || m_bChildrenFilled || m_pStorage == nullptr) return FALSE;
  CObList entries(10);
  if (m_pStorage->ListTimeModelsOfGroup(m_strCaption, entries, nullptr, TRUE, TRUE)) {
    InsertEntries(entries, hNode);
    m_bChildrenFilled = TRUE;
  }
  DeleteEntries(entries);
  return TRUE;
}

BOOL CTimeModelItem::InsertEntries(CObList& entries, HTREEITEM hParent) {
  while (!entries.IsEmpty()) {
    std::unique_ptr<CObject> pEntry(entries.RemoveHead());
    auto* pName = dynamic_cast<QV_CDizTreeItem*>(pEntry.get());
    if (pName == nullptr) continue;
    auto* pChild = new CTimeModelItem(ChildCaption(pName->GetName()), m_pTree, FALSE);
    if (pChild->InsertIntoTree(pName->GetName(), kFpmPictureTimeModel, hParent, FALSE) == nullptr) delete pChild;
  }
  return TRUE;
}

HTREEITEM CTimeModelItem::InsertIntoTree(CString strText, int nPicture, HTREEITEM hParent, BOOL bShow) {
  const HTREEITEM hNode = InsertOwnNode(strText, nPicture, hParent, m_bCategory);
  if (hNode != nullptr && bShow) m_pTree->SelectNode(hNode);
  return hNode;
}

BOOL CTimeModelItem::Rename(const CString&, const CString& strNew) {
  if (m_pModel == nullptr) {
    Beep();
    return FALSE;
  }
  if (!m_pStorage->RenameTimeModel(m_strCaption, strNew)) {
    ShowNameClash();
    return FALSE;
  }
  SetCaptionTail(strNew);
  return TRUE;
}

BOOL CTimeModelItem::ShowAsNormal(HTREEITEM hNode) {
  m_pTree->SetItemImage(hNode, kFpmPictureTimeModel, kFpmPictureTimeModel);
  return FALSE;
}

BOOL CTimeModelItem::Refresh(HTREEITEM hNode) {
  CFPMBaseItem::Refresh(hNode);
  if (!m_bObjectLoaded) return TRUE;
  return LoadObject() && m_pModel->Deleted == 0;
}

BOOL CTimeModelItem::LoadObject() {
  if (m_bCategory) return TRUE;
  m_pModel = m_pStorage != nullptr ? m_pStorage->FindTimeModel(m_strCaption, TRUE) : nullptr;
  m_bObjectLoaded = m_pModel != nullptr;
  return m_bObjectLoaded;
}

void CTimeModelItem::CreateChild() {
  if (m_bCategory) SendTreeCommand(CFPMTreeAuswahl::kCmdCreateTimeModel);
}

BOOL CTimeModelItem::OnSelected(HTREEITEM hNode) {
  if (!CFPMBaseItem::OnSelected(hNode)) return FALSE;
  if (m_pViewRecord == nullptr) {
    CObject* pObject = m_bCategory ? static_cast<CObject*>(m_pStorage->GetTechGroup(m_strCaption, TRUE)) : m_pModel;
    if (pObject != nullptr) SetViewRecord(new CFpmViewRecord(pObject, 1));
  }
  ShowRecord(kFpmItemTimeModel, GetViewMode());
  return TRUE;
}

void CTimeModelItem::NotifyModified(WORD) {
  if (m_bCategory) {
    MarkSettingsModified();
  } else if (m_pModel != nullptr) {
    MarkObjectModified(kFpmChanged, OwningGroup());
  }
}

BOOL CTimeModelItem::Delete() {
  if (!m_bObjectLoaded) LoadObject();
  if (m_bCategory || m_pModel == nullptr || m_pStorage == nullptr) return FALSE;
  // The node goes only with the time model: a refusal leaves both.
  if (!m_pStorage->DeleteTimeModel(m_strCaption)) return FALSE;
  m_pModel = nullptr;
  MarkObjectModified(kFpmChanged, OwningGroup());
  return TRUE;
}

void CTimeModelItem::SetObject(CObject* pObject) {
  m_pModel = dynamic_cast<CTimeModel*>(pObject);
  m_bObjectLoaded = TRUE;
}

CObject* CTimeModelItem::GetObject() { return m_pModel; }

BOOL CTimeModelItem::ShowContextMenu(CPoint point, CMenu* pMenu) { return TrackPopup(pMenu, m_bCategory ? 25 : 26, point); }

// --- CDizCalendarItem ---

HTREEITEM CDizCalendarItem::InsertIntoTree(CString strText, int nPicture, HTREEITEM hParent, BOOL bShow) {
  const HTREEITEM hNode = InsertOwnNode(strText, nPicture, hParent, m_bCategory);
  if (hNode != nullptr && bShow) m_pTree->SelectNode(hNode);
  return hNode;
}

BOOL CDizCalendarItem::OnSelected(HTREEITEM hNode) {
  if (!CFPMBaseItem::OnSelected(hNode)) return TRUE;
  const CLTime now = CLTime::GetCurrentTime();
  const CFpmCalendarData* pCalendar = m_pStorage->GetCalendar();
  const WORD wMode = pCalendar != nullptr ? static_cast<WORD>(pCalendar->Value) : 0;
  if (m_pViewRecord == nullptr) {
    SetViewRecord(new CFpmViewRecord(now, 1));
  } else {
    m_pViewRecord->SetTime(now);
  }
  ShowRecord(kFpmItemCalendar, wMode);
  return TRUE;
}

// --- CFpmEventItem ---

CFpmEventItem::CFpmEventItem(const CString& strCaption, WORD wEvent, CFpmTreeSelection* pTree, BOOL bCategory)
    : CFPMBaseItem(kFpmItemEvent, strCaption, pTree, bCategory), m_dwEvent(wEvent) {
  m_nClipboardFormat = ClipboardFormatOf(kFpmItemEvent);
}

BOOL CFpmEventItem::FillChildren(HTREEITEM hNode) {
  if (!m_bCategory || m_bChildrenFilled || m_pStorage == nullptr) return FALSE;
  m_bChildrenFilled = TRUE;
  CQueryNameMap names;
  if (!m_pStorage->QueryUserEventNames(names, nullptr, TRUE)) return FALSE;
  for (const auto& [wEvent, name] : names) {
    if (name.Name.IsEmpty()) continue;
    auto* pChild = new CFpmEventItem(name.Name, wEvent, m_pTree, FALSE);
    if (pChild->InsertIntoTree(name.Name, kFpmPicturePlaceholder, hNode, FALSE) == nullptr) delete pChild;
  }
  return TRUE;
}

HTREEITEM CFpmEventItem::InsertIntoTree(CString strText, int nPicture, HTREEITEM hParent, BOOL bShow) {
  const HTREEITEM hNode = InsertOwnNode(strText, nPicture, hParent, m_bCategory);
  if (hNode != nullptr && bShow) {
    m_bChildrenFilled = TRUE;
    m_pTree->SelectNode(hNode);
  }
  return hNode;
}

BOOL CFpmEventItem::Rename(const CString& strOld, const CString& strNew) {
  if (m_pEvent == nullptr) {
    Beep();
    return FALSE;
  }
  if (!m_pStorage->RenameUserEvent(GetEventNumber(), strNew)) {
    ShowNameClash();
    return FALSE;
  }
  SetCaptionTail(strNew);
  RenameChildren(m_pTree->GetSelectedItem(), strOld, strNew, 0);
  return TRUE;
}

BOOL CFpmEventItem::Refresh(HTREEITEM hNode) {
  CFPMBaseItem::Refresh(hNode);
  if (!m_bObjectLoaded) return TRUE;
  if (!LoadObject()) return FALSE;
  m_dwEvent = m_pEvent->GetEventId();
  return m_pEvent->Deleted == 0;
}

BOOL CFpmEventItem::LoadObject() {
  if (m_bCategory) return TRUE;
  m_pEvent = m_pStorage != nullptr ? m_pStorage->GetUserEventByName(m_strCaption, TRUE) : nullptr;
  if (m_pEvent == nullptr) {
    Beep();
    return FALSE;
  }
  m_bObjectLoaded = TRUE;
  return TRUE;
}

void CFpmEventItem::CreateChild() {
  if (m_bCategory) SendTreeCommand(CFPMTreeAuswahl::kCmdCreateEvent);
}

BOOL CFpmEventItem::OnSelected(HTREEITEM hNode) {
  if (!CFPMBaseItem::OnSelected(hNode)) return FALSE;
  SetViewRecord(new CFpmViewRecord(static_cast<CObject*>(nullptr), 1));
  ShowRecord(kFpmItemEvent, 0);
  return TRUE;
}

void CFpmEventItem::NotifyModified(WORD wReason) {
  if (m_bCategory) {
    MarkSettingsModified();
  } else if (m_pEvent != nullptr) {
    MarkObjectModified(wReason, m_pEvent);
  }
}

BOOL CFpmEventItem::Delete() {
  if (!m_bObjectLoaded) LoadObject();
  if (m_bCategory || m_pEvent == nullptr || !m_pStorage->DeleteUserEvent(GetEventNumber())) return FALSE;
  NotifyModified(kFpmDeleted);
  m_pEvent = nullptr;
  return TRUE;
}

CObject* CFpmEventItem::GetObject() { return m_pEvent; }

BOOL CFpmEventItem::ShowContextMenu(CPoint point, CMenu* pMenu) { return TrackPopup(pMenu, m_bCategory ? 2 : 22, point); }

void CFpmEventItem::SetEvent(CFPUserEvent* pEvent) {
  m_pEvent = pEvent;
  m_bObjectLoaded = TRUE;
}

// --- CDizLightRoot ---

CDizLightRoot::CDizLightRoot(CFpmTreeSelection* pTree) : CFPMBaseItem(kFpmItemRoot, kGroupName, pTree, TRUE) {
  m_nClipboardFormat = ClipboardFormatOf(kFpmItemSchedule);
  if (m_pStorage != nullptr) m_pGroup = m_pStorage->GetTechGroup(kGroupName, TRUE);
}

void CDizLightRoot::CreateChild() { SendTreeCommand(CFPMTreeAuswahl::kCmdCreateSchedule); }

BOOL CDizLightRoot::FillChildren(HTREEITEM hNode) {
  if (m_pGroup == nullptr || m_bChildrenFilled) return FALSE;
  CObList entries(10);
  if (m_pStorage->ListSchedulesOfPath(m_strCaption, entries, nullptr, TRUE, TRUE)) {
    while (!entries.IsEmpty()) {
      std::unique_ptr<CObject> pEntry(entries.RemoveHead());
      auto* pName = dynamic_cast<QV_CDizTreeItem*>(pEntry.get());
      if (pName == nullptr) continue;
      auto* pChild = new CDizLightScheduleItem(ChildCaption(pName->GetName()), m_pTree);
      if (pChild->InsertEntry(*pName, hNode, FALSE) == nullptr) delete pChild;
    }
  }
  DeleteEntries(entries);
  m_bChildrenFilled = TRUE;
  return TRUE;
}
