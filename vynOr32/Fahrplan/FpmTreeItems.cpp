// The tree items the scheduler screens get from the equipment groups and the schedules, and
// their filtering by existence, the active user's rights and the screen filter.
#include "vynor/Fahrplan/DizTreeItem.h"
#include "vynor/Fahrplan/FPMFilter.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Projekt/ProjektListe.h"

namespace {

// Four masks of all bits stand for the active user's rights.
bool ActiveUserMayDisplay(const CFPMBaseOb& object) { return object.GetRights().CanDisplay(~0u, ~0u, ~0u, ~0u); }

// The caller owns the new item, which carries the schedule's GUID and Structure flag besides its
// name.
QV_CDizTreeItem* ScheduleItem(const CFahrplan& fahrplan) {
  return new QV_CDizTreeItem(fahrplan.GetName(), QV_CDizTreeItem::kSchedule, fahrplan.GetGuid(), fahrplan.Structure);
}

// The given filter, else the storage's; none without a storage.
const CFPMFilter* FilterOf(const CFPMFilter* pFilter, const CProjekt* pProjekt) {
  // The result is only borrowed. Null does not end the filtering: existence and rights are still
  // tested, just no names.
  if (pFilter != nullptr) return pFilter;
  CFpmBaseStorage* pStorage = FpmStorageOf(pProjekt);
  return pStorage != nullptr ? &pStorage->GetDefaultFilter() : nullptr;
}

// Removes and deletes every tree item the test drops; other objects stay.
template <class Drop>
void DropItems(CObList& items, Drop drop) {
  for (POSITION pos = items.GetHeadPosition(); pos != nullptr;) {
    // GetNext moves pos on before the removal, so taking out the element at the saved position
    // does not disturb the loop.
    const POSITION at = pos;
    auto* pItem = dynamic_cast<QV_CDizTreeItem*>(items.GetNext(pos));
    if (pItem == nullptr || !drop(*pItem)) continue;
    items.RemoveAt(at);
    delete pItem;
  }
}

// CObList does not free its objects, so each must be deleted as it is taken out.
void DeleteItems(CObList& items) {
  while (!items.IsEmpty()) delete items.RemoveHead();
}

}  // namespace

BOOL CFahrplan::AppendSubScheduleItems(CObList& items, BOOL bRights) const {
  // Here rights count only in the runtime application; elsewhere bRights has no effect on this
  // step.
  const bool bCheck = bRights && CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_RUNTIME;
  m_pSubSchedules->ForEach([&](CFahrplan& child) {
    if (!bCheck || ActiveUserMayDisplay(child)) items.AddTail(ScheduleItem(child));
  });
  return TRUE;
}

BOOL CTechGroup::AppendTimeModelItems(CObList& items, const CFPMFilter* pFilter, BOOL bRights) const {
  ForEachModel([&](CTimeModel& model) {
    // Rights are tested here as well as in the filter, because an inactive filter returns before
    // its own rights test.
    if (!bRights || ActiveUserMayDisplay(model)) {
      items.AddTail(new QV_CDizTreeItem(model.GetName(), QV_CDizTreeItem::kTimeModel, model.GetGuid(), FALSE));
    }
  });
  return FilterTimeModelItems(items, pFilter, bRights);
}

BOOL CTechGroup::FilterTimeModelItems(CObList& items, const CFPMFilter* pFilter, BOOL bRights) const {
  const CFPMFilter* pUsed = FilterOf(pFilter, m_pProjekt);
  // An inactive filter leaves the list untouched, skipping the existence and rights tests too.
  // With no filter at all those tests still run.
  if (pUsed != nullptr && pUsed->IsActive == 0) return TRUE;
  DropItems(items, [&](const QV_CDizTreeItem& item) {
    const CTimeModel* pModel = FindTimeModel(item.GetName());
    if (pModel == nullptr || (bRights && !ActiveUserMayDisplay(*pModel))) return true;
    return pUsed != nullptr && !pUsed->MatchTimeModel(item.GetName());
  });
  return TRUE;
}

// An empty path adds the group's top schedules, any other path the sub-schedules of that schedule.
// An unknown path adds nothing, but items already in the list are still filtered.
BOOL CTechGroup::AppendFahrplanItems(const CString& strParentPath, CObList& items, const CFPMFilter* pFilter,
                                     BOOL bRights) const {
  if (strParentPath.IsEmpty()) {
    m_pSchedules->ForEach([&](CFahrplan& fahrplan) {
      if (!bRights || ActiveUserMayDisplay(fahrplan)) items.AddTail(ScheduleItem(fahrplan));
    });
  } else if (const CFahrplan* pParent = FindFahrplan(strParentPath)) {
    pParent->AppendSubScheduleItems(items, bRights);
  }
  return FilterFahrplanItems(strParentPath, items, pFilter, bRights);
}

BOOL CTechGroup::FilterFahrplanItems(const CString& strParentPath, CObList& items, const CFPMFilter* pFilter,
                                     BOOL bRights) const {
  const CFPMFilter* pUsed = FilterOf(pFilter, m_pProjekt);
  if (pUsed != nullptr && pUsed->IsActive == 0) return TRUE;
  // A schedule whose name does not match stays while one of its sub-schedules is shown.
  const auto showsSubSchedule = [&](const CString& strPath) {
    CObList subItems;
    // This leads back into FilterFahrplanItems one level deeper, so a match at any depth keeps its
    // parents. Passing pUsed makes every level use the same filter.
    AppendFahrplanItems(strPath, subItems, pUsed, bRights);
    const bool bAny = !subItems.IsEmpty();
    DeleteItems(subItems);
    return bAny;
  };
  DropItems(items, [&](const QV_CDizTreeItem& item) {
    // The item "Kalt" under "Nord" is looked up as "Nord.Kalt", whereas the filter is matched
    // against the schedule's own name.
    const CString strPath = strParentPath.IsEmpty() ? item.GetName() : strParentPath + u"." + item.GetName();
    const CFahrplan* pFahrplan = FindFahrplan(strPath);
    if (pFahrplan == nullptr || (bRights && !ActiveUserMayDisplay(*pFahrplan))) return true;
    // Tested before the sub-schedules, so the costly descent runs only when the name fails. If
    // "Nord" does not match but "Nord.Kalt" does, "Nord" stays.
    if (pUsed == nullptr || CFPMBaseOb::MatchName(pUsed->Schedule, pFahrplan->GetName())) return false;
    return !showsSubSchedule(strPath);
  });
  return TRUE;
}
