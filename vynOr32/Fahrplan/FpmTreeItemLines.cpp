// The variable and function items: a schedule's two link folders and the nodes of its lines.
#include <memory>

#include "platform/afx_menu.h"
#include "platform/ui.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Fahrplan/FahrplanAuswahl.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/FpmTreeItems.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/Variablen/VariableBase.h"
#include "vynor/vynFunctions/FktBase.h"

// Keeps the tree nodes that show which variables and functions a schedule uses, one class for each
// of the two kinds. Either class acts as a folder when m_bCategory is set and otherwise as the
// node of a single schedule line. A folder collects the schedule's entries, finds the line for
// each and inserts child items captioned with its own caption, a dot and the entry's text. A line
// node also holds its line's GUID, so an archived item stores caption and key, and RelinkLine
// finds schedule and line again after loading. Changes go through NotifyModified, which needs
// m_pFahrplan for a line node, so Delete clears that pointer last.
IMPLEMENT_SERIAL(CFPVariableItem, CFPMBaseItem, 0)
IMPLEMENT_SERIAL(CFPFunctionItem, CFPMBaseItem, 0)

namespace {

// Written ahead of the data. On reading, 0 means that a bare DWORD id follows the caption, and
// other values mean a serialized variable.
constexpr WORD kVariableVersion = 1;
// Read back but not evaluated: a changed layout needs a new number and a branch in Serialize.
constexpr WORD kFunctionVersion = 0;
// Identifies a function line together with the function number. FindLine takes the kind first,
// RemoveLineByKey takes the number first.
constexpr LONG kFunctionLineKind = 33;
constexpr UINT kCmdAddFunction = 5161;
constexpr DWORD kActiveUser = ~0u;

// CArchive::Read reports a short read only through its byte count, so a truncated key is turned
// into an exception here instead of leaving a half-filled GUID.
void ReadKey(CArchive& ar, GUID& key) {
  if (ar.Read(&key, sizeof key) != sizeof key) AfxThrowArchiveException(CArchiveException::endOfFile);
}

// The schedule a line node's caption names: the caption up to its last ".".
CFahrplan* ScheduleOfCaption(CFpmBaseStorage& storage, const CString& strCaption) {
  // For "A.B.x" the last dot is at index 3 and Left(3) gives "A.B". A caption without a dot gives
  // -1 and the lookup runs with an empty name.
  const int nDot = strCaption.ReverseFind(u'.');
  return storage.FindSchedule(nDot < 0 ? CString() : strCaption.Left(nDot), TRUE);
}

CString FunctionText(CFktBase& function) {
  CString strText;
  function.GetDisplayText(strText);
  return strText;
}

}  // namespace

// --- CFPVariableItem ---

CFPVariableItem::CFPVariableItem() : m_pVariable(new CProjektVariable) {
  // Used when an archive creates the item, before caption, project and line are known. m_pVariable
  // is already allocated, so Serialize can read into it without a null test.
  m_wKind = kFpmItemVariable;
  m_bObjectLoaded = TRUE;
  m_nClipboardFormat = ClipboardFormatOf(kFpmItemVariable);
}

// pLine may be null or of another type: the cast then gives null, and variable and key keep their
// initial values. The base is constructed first, so m_pProjekt can be passed to the variable.
CFPVariableItem::CFPVariableItem(const CString& strCaption, CObject* pLine, CFahrplan* pFahrplan,
                                 CFpmTreeSelection* pTree, BOOL bCategory)
    : CFPMBaseItem(kFpmItemVariable, strCaption, pTree, bCategory),
      m_pFahrplan(pFahrplan),
      m_pLine(dynamic_cast<CFPZeileVar*>(pLine)),
      m_pVariable(new CProjektVariable(m_pProjekt)) {
  m_bObjectLoaded = TRUE;
  // The item takes its own copy of the link and the key, so storing it or finding the line again
  // does not depend on m_pLine.
  if (m_pLine != nullptr) {
    *m_pVariable = m_pLine->GetLink();
    m_lineKey = m_pLine->GetGuid();
  }
  m_nClipboardFormat = ClipboardFormatOf(kFpmItemVariable);
}

// Only the variable copy is owned; line and schedule are merely referenced.
CFPVariableItem::~CFPVariableItem() { delete m_pVariable; }

// The order is version, caption, variable, line GUID. Schedule and line pointers are not stored
// but looked up again at the end of loading.
void CFPVariableItem::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kVariableVersion << m_strCaption;
    m_pVariable->Serialize(ar);
    ar.Write(&m_lineKey, sizeof m_lineKey);
    return;
  }
  // The project must be set before the variable is read and before RelinkLine, which gets its
  // storage from m_pProjekt.
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) {
    m_pProjekt = pContext->GetProjekt();
    m_pVariable->SetProjekt(m_pProjekt);
  }
  WORD wVersion = 0;
  ar >> wVersion >> m_strCaption;
  if (wVersion == 0) {
    DWORD dwId = 0;
    ar >> dwId;
    m_pVariable->SetId(dwId);
  } else {
    m_pVariable->Serialize(ar);
  }
  ReadKey(ar, m_lineKey);
  RelinkLine();
}

// Needs project, caption and key in place. Serialize ignores the result, so a loaded item can have
// a null m_pLine, for instance when the line has since been removed from the schedule.
BOOL CFPVariableItem::RelinkLine() {
  CFpmBaseStorage* pStorage = FpmStorageOf(m_pProjekt);
  if (pStorage == nullptr) return FALSE;
  m_pFahrplan = ScheduleOfCaption(*pStorage, m_strCaption);
  if (m_pFahrplan == nullptr) return FALSE;
  m_pLine = dynamic_cast<CFPZeileVar*>(m_pFahrplan->FindLineByGuid(m_lineKey));
  return m_pLine != nullptr;
}

// Fills a folder once; later calls return FALSE. Without a schedule the flag stays unset, so a
// later call can still fill the node.
BOOL CFPVariableItem::FillChildren(HTREEITEM hNode) {
  if (m_bChildrenFilled) return FALSE;
  if (m_pFahrplan == nullptr) {
    Beep();
    return FALSE;
  }
  // The 10 is the block size in which the list allocates its nodes, not a limit on entries.
  CPtrList variables(10);
  m_pFahrplan->CollectVariables(variables, TRUE);
  InsertEntries(variables, hNode);
  m_bChildrenFilled = TRUE;
  return TRUE;
}

// Returns TRUE even if entries were skipped; FALSE means only that there is no schedule.
BOOL CFPVariableItem::InsertEntries(CPtrList& variables, HTREEITEM hParent) {
  if (m_pFahrplan == nullptr) {
    Beep();
    return FALSE;
  }
  for (POSITION pos = variables.GetHeadPosition(); pos != nullptr;) {
    auto* pVariable = static_cast<CVariableBase*>(variables.GetNext(pos));
    // The list holds variables, not lines, so each is wrapped with the project to search for its
    // line. Null entries and variables without a line get no node.
    CFPZeileVar* pLine = pVariable != nullptr ? m_pFahrplan->FindVariableLine(CProjektVariable(m_pProjekt, pVariable)) : nullptr;
    if (pLine == nullptr) continue;
    const CString strName = pVariable->GetName();
    // With the caption "Nord.Plan1" and the variable "Temp" the child becomes "Nord.Plan1.Temp",
    // from which ScheduleOfCaption recovers "Nord.Plan1".
    auto* pChild = new CFPVariableItem(m_strCaption + u"." + strName, pLine, m_pFahrplan, m_pTree, FALSE);
    // An item that got no node belongs to nobody and must be deleted here; after a successful
    // insert it must stay alive for its node.
    if (pChild->InsertIntoTree(strName, kFpmPictureVariable, hParent, FALSE) == nullptr) delete pChild;
  }
  return TRUE;
}

// Returns null on failure, and the item is then still the caller's. The bulk inserts pass FALSE
// for bShow so that the selection does not jump from node to node.
HTREEITEM CFPVariableItem::InsertIntoTree(CString strText, int nPicture, HTREEITEM hParent, BOOL bShow) {
  const HTREEITEM hNode = InsertOwnNode(strText, nPicture, hParent, m_bCategory);
  if (hNode != nullptr && bShow) {
    m_pTree->SelectNode(hNode);
    m_pTree->Expand(hNode, TVE_EXPAND);
  }
  return hNode;
}

// Works in two passes: first it adds a node for each given line that has a variable, then it
// compares all children of the folder with the schedule, including those that were there before.
BOOL CFPVariableItem::AddVariableNodes(const CPtrList& lines, HTREEITEM hCategory) {
  for (POSITION pos = lines.GetHeadPosition(); pos != nullptr;) {
    auto* pLine = static_cast<CFPZeileVar*>(lines.GetNext(pos));
    CVariableBase* pVariable = pLine != nullptr ? pLine->GetVariable() : nullptr;
    if (pVariable == nullptr) continue;
    const CString strName = pVariable->GetName();
    auto* pChild = new CFPVariableItem(m_strCaption + u"." + strName, pLine, m_pFahrplan, m_pTree, FALSE);
    if (pChild->InsertIntoTree(strName, kFpmPictureVariable, hCategory, FALSE) == nullptr) {
      delete pChild;
      continue;
    }
    // The child is no folder, so this marks the schedule as changed, not the settings.
    pChild->NotifyModified(kFpmChanged);
  }
  for (HTREEITEM hChild = m_pTree->GetChildItem(hCategory); hChild != nullptr;) {
    // The next sibling is fetched first because hChild may be deleted below and could then no
    // longer lead to it.
    const HTREEITEM hNext = m_pTree->GetNextSiblingItem(hChild);
    auto* pChild = dynamic_cast<CFPVariableItem*>(ItemOf(*m_pTree, hChild));
    if (pChild != nullptr && m_pFahrplan != nullptr) {
      // Searching by GUID still finds the line when its text has changed, so the node is
      // relabelled rather than removed.
      const CFPZeile* pLine = m_pFahrplan->FindLineByGuid(pChild->GetLineKey());
      if (pLine == nullptr) {
        m_pTree->DeleteItem(hChild);
      } else {
        CString strText;
        pLine->GetText(strText);
        if (strText != m_pTree->GetItemText(hChild)) m_pTree->SetItemText(hChild, strText);
      }
    }
    hChild = hNext;
  }
  return TRUE;
}

BOOL CFPVariableItem::ShowAsNormal(HTREEITEM hNode) {
  // Normal and selected picture are the same, so selecting the node does not change its icon.
  m_pTree->SetItemImage(hNode, kFpmPictureVariable, kFpmPictureVariable);
  return FALSE;
}

// Looks up the schedule and line pointers anew. FALSE means the node has nothing valid to show:
// the schedule is missing or marked deleted, or a line node's variable has no line any more.
BOOL CFPVariableItem::Refresh(HTREEITEM hNode) {
  CFPMBaseItem::Refresh(hNode);
  m_pFahrplan = m_pStorage != nullptr ? m_pStorage->FindSchedule(m_strCaption, TRUE) : nullptr;
  if (m_pFahrplan == nullptr || m_pFahrplan->Deleted != 0) return FALSE;
  // A folder stands for the schedule as a whole and needs no line.
  if (m_bCategory) return TRUE;
  m_pLine = m_pFahrplan->FindVariableLine(*m_pVariable);
  return m_pLine != nullptr;
}

BOOL CFPVariableItem::OnSelected(HTREEITEM hNode) {
  if (!CFPMBaseItem::OnSelected(hNode)) return FALSE;
  CFahrplanListe* pSchedules = m_pStorage->GetSchedules();
  if (pSchedules == nullptr) return FALSE;
  // A view record is created only while there is none; an existing one is kept.
  if (m_pViewRecord != nullptr) return TRUE;
  SetViewRecord(new CFpmViewRecord(pSchedules, m_pFahrplan));
  ShowRecord(kFpmItemVariable, kFpmItemVariable);
  return TRUE;
}

// A folder reports a settings change, except for kFpmLinesAdded, which alters the schedule itself.
// Line nodes always report the schedule, and nothing happens if they have none.
void CFPVariableItem::NotifyModified(WORD wReason) {
  if (m_bCategory && wReason != kFpmLinesAdded) {
    MarkSettingsModified();
  } else if (m_pFahrplan != nullptr) {
    // The reason is kFpmChanged even when Delete passes kFpmDeleted, because the schedule that
    // lost a line is itself only changed.
    MarkObjectModified(kFpmChanged, OwningGroup());
  }
}

// Removes the line from the schedule, not the variable itself. Folders refuse, and the right to
// change is asked of the schedule, not of the line.
BOOL CFPVariableItem::Delete() {
  if (m_bCategory || m_pFahrplan == nullptr) return FALSE;
  if (!m_pFahrplan->GetRights().CanChange(kActiveUser, kActiveUser, kActiveUser, kActiveUser)) return FALSE;
  if (!m_pFahrplan->RemoveVariableLine(*m_pVariable)) return FALSE;
  // The line has left the schedule, so its pointer is dropped at once. m_pFahrplan must survive
  // until NotifyModified has run, which would otherwise mark nothing.
  m_pLine = nullptr;
  NotifyModified(kFpmDeleted);
  m_pFahrplan = nullptr;
  return TRUE;
}

// Expects a schedule; an object of another type sets m_pFahrplan to null. m_pLine is left as it
// was.
void CFPVariableItem::SetObject(CObject* pObject) {
  m_pFahrplan = dynamic_cast<CFahrplan*>(pObject);
  m_bObjectLoaded = TRUE;
}

// The item's object is the schedule, for line nodes too; the line itself comes from GetLinkTarget.
CObject* CFPVariableItem::GetObject() { return m_pFahrplan; }
CObject* CFPVariableItem::GetLinkTarget() { return m_pLine; }

// Can return null for a line node whose line was not found, so callers must test the result.
CBaseRights* CFPVariableItem::GetRights() {
  if (m_bCategory) return CFPMBaseItem::GetRights();
  return m_pLine != nullptr ? &m_pLine->GetRights() : nullptr;
}

BOOL CFPVariableItem::ShowContextMenu(CPoint point, CMenu* pMenu) { return TrackPopup(pMenu, m_bCategory ? 6 : 7, point); }


// --- CFPFunctionItem ---

CFPFunctionItem::CFPFunctionItem() {
  m_wKind = kFpmItemFunction;
  m_bObjectLoaded = TRUE;
  m_nClipboardFormat = ClipboardFormatOf(kFpmItemFunction);
}

// Unlike a variable item, this one keeps just the function number and the key, so there is nothing
// to free.
CFPFunctionItem::CFPFunctionItem(const CString& strCaption, CObject* pLine, CFahrplan* pFahrplan,
                                 CFpmTreeSelection* pTree, BOOL bCategory)
    : CFPMBaseItem(kFpmItemFunction, strCaption, pTree, bCategory),
      m_pFahrplan(pFahrplan),
      m_pLine(dynamic_cast<CFPZeileFkt*>(pLine)) {
  m_bObjectLoaded = TRUE;
  if (m_pLine != nullptr) {
    m_dwFktNr = m_pLine->GetFktNr();
    m_lineKey = m_pLine->GetGuid();
  }
  m_nClipboardFormat = ClipboardFormatOf(kFpmItemFunction);
}

// The order is version, caption, function number, line GUID, and it is read the same way whatever
// the version.
void CFPFunctionItem::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kFunctionVersion << m_strCaption << m_dwFktNr;
    ar.Write(&m_lineKey, sizeof m_lineKey);
    return;
  }
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_pProjekt = pContext->GetProjekt();
  WORD wVersion = 0;
  ar >> wVersion >> m_strCaption >> m_dwFktNr;
  ReadKey(ar, m_lineKey);
  RelinkLine();
}

BOOL CFPFunctionItem::RelinkLine() {
  CFpmBaseStorage* pStorage = FpmStorageOf(m_pProjekt);
  if (pStorage == nullptr) return FALSE;
  m_pFahrplan = ScheduleOfCaption(*pStorage, m_strCaption);
  if (m_pFahrplan == nullptr) return FALSE;
  // A line found under the key but of another type counts as not found.
  m_pLine = dynamic_cast<CFPZeileFkt*>(m_pFahrplan->FindLineByGuid(m_lineKey));
  return m_pLine != nullptr;
}

BOOL CFPFunctionItem::FillChildren(HTREEITEM hNode) {
  if (m_bChildrenFilled) return FALSE;
  if (m_pFahrplan == nullptr) {
    Beep();
    return FALSE;
  }
  CPtrList functions(10);
  m_pFahrplan->CollectFunctions(functions, TRUE);
  InsertEntries(functions, hNode);
  m_bChildrenFilled = TRUE;
  return TRUE;
}

BOOL CFPFunctionItem::InsertEntries(CPtrList& functions, HTREEITEM hParent) {
  if (m_pFahrplan == nullptr) {
    Beep();
    return FALSE;
  }
  for (POSITION pos = functions.GetHeadPosition(); pos != nullptr;) {
    auto* pFunction = static_cast<CFktBase*>(functions.GetNext(pos));
    if (pFunction == nullptr) continue;
    // The function number serves as the key within the function lines; functions without such a
    // line are skipped.
    CFPZeile* pLine = m_pFahrplan->FindLine(kFunctionLineKind, pFunction->GetFktNr());
    if (pLine == nullptr) continue;
    const CString strText = FunctionText(*pFunction);
    auto* pChild = new CFPFunctionItem(m_strCaption + u"." + strText, pLine, m_pFahrplan, m_pTree, FALSE);
    if (pChild->InsertIntoTree(strText, kFpmPictureFunction, hParent, FALSE) == nullptr) delete pChild;
  }
  return TRUE;
}

HTREEITEM CFPFunctionItem::InsertIntoTree(CString strText, int nPicture, HTREEITEM hParent, BOOL bShow) {
  const HTREEITEM hNode = InsertOwnNode(strText, nPicture, hParent, m_bCategory);
  if (hNode != nullptr && bShow) {
    m_pTree->SelectNode(hNode);
    m_pTree->Expand(hNode, TVE_EXPAND);
  }
  return hNode;
}

// Adds nodes for the given lines, then removes children whose line is gone from the schedule.
// Remaining nodes keep their text.
BOOL CFPFunctionItem::AddFunctionNodes(const CPtrList& lines, HTREEITEM hCategory) {
  for (POSITION pos = lines.GetHeadPosition(); pos != nullptr;) {
    auto* pLine = static_cast<CFPZeileFkt*>(lines.GetNext(pos));
    CFktBase* pFunction = pLine != nullptr ? pLine->GetFunktion() : nullptr;
    if (pFunction == nullptr) continue;
    const CString strText = FunctionText(*pFunction);
    auto* pChild = new CFPFunctionItem(m_strCaption + u"." + strText, pLine, m_pFahrplan, m_pTree, FALSE);
    if (pChild->InsertIntoTree(strText, kFpmPictureFunction, hCategory, FALSE) == nullptr) {
      delete pChild;
      continue;
    }
    pChild->NotifyModified(kFpmChanged);
  }
  for (HTREEITEM hChild = m_pTree->GetChildItem(hCategory); hChild != nullptr;) {
    const HTREEITEM hNext = m_pTree->GetNextSiblingItem(hChild);
    auto* pChild = dynamic_cast<CFPFunctionItem*>(ItemOf(*m_pTree, hChild));
    if (pChild != nullptr && m_pFahrplan != nullptr && m_pFahrplan->FindLineByGuid(pChild->GetLineKey()) == nullptr) {
      m_pTree->DeleteItem(hChild);
    }
    hChild = hNext;
  }
  return TRUE;
}

BOOL CFPFunctionItem::ShowAsNormal(HTREEITEM hNode) {
  m_pTree->SetItemImage(hNode, kFpmPictureFunction, kFpmPictureFunction);
  return FALSE;
}

// Finds the line again by function number, not by GUID.
BOOL CFPFunctionItem::Refresh(HTREEITEM hNode) {
  CFPMBaseItem::Refresh(hNode);
  m_pFahrplan = m_pStorage != nullptr ? m_pStorage->FindSchedule(m_strCaption, TRUE) : nullptr;
  if (m_pFahrplan == nullptr || m_pFahrplan->Deleted != 0) return FALSE;
  if (m_bCategory) return TRUE;
  m_pLine = dynamic_cast<CFPZeileFkt*>(m_pFahrplan->FindLine(kFunctionLineKind, m_dwFktNr));
  return m_pLine != nullptr;
}

BOOL CFPFunctionItem::OnSelected(HTREEITEM hNode) {
  if (!CFPMBaseItem::OnSelected(hNode)) return TRUE;
  if (m_pFahrplan == nullptr) {
    Beep();
    return FALSE;
  }
  CFahrplanListe* pSchedules = m_pStorage->GetSchedules();
  if (pSchedules == nullptr || m_pViewRecord != nullptr) return TRUE;
  SetViewRecord(new CFpmViewRecord(pSchedules, m_pFahrplan));
  ShowRecord(kFpmItemFunction, kFpmItemFunction);
  return TRUE;
}

void CFPFunctionItem::NotifyModified(WORD wReason) {
  if (m_bCategory && wReason != kFpmLinesAdded) {
    MarkSettingsModified();
  } else if (m_pFahrplan != nullptr) {
    MarkObjectModified(kFpmChanged, OwningGroup());
  }
}

// Same order as for variables: remove the line, drop its pointer, notify, and only then release
// the schedule.
BOOL CFPFunctionItem::Delete() {
  if (m_bCategory || m_pFahrplan == nullptr) return FALSE;
  if (!m_pFahrplan->GetRights().CanChange(kActiveUser, kActiveUser, kActiveUser, kActiveUser)) return FALSE;
  if (!m_pFahrplan->RemoveLineByKey(m_dwFktNr, kFunctionLineKind)) return FALSE;
  m_pLine = nullptr;
  NotifyModified(kFpmDeleted);
  m_pFahrplan = nullptr;
  return TRUE;
}

void CFPFunctionItem::SetObject(CObject* pObject) {
  m_pFahrplan = dynamic_cast<CFahrplan*>(pObject);
  m_bObjectLoaded = TRUE;
}

CObject* CFPFunctionItem::GetObject() { return m_pFahrplan; }
CObject* CFPFunctionItem::GetLinkTarget() { return m_pLine; }

CBaseRights* CFPFunctionItem::GetRights() {
  if (m_bCategory) return CFPMBaseItem::GetRights();
  return m_pLine != nullptr ? &m_pLine->GetRights() : nullptr;
}

BOOL CFPFunctionItem::ShowContextMenu(CPoint point, CMenu* pMenu) {
  // The menu is used directly below, so null has to be turned away first.
  if (pMenu == nullptr) return FALSE;
  if (m_bCategory) {
    // MF_BYCOMMAND makes the number count as a command id, not as a position in the popup. The
    // item is greyed before the same submenu, 8, is shown for the folder.
    if (CMenu* pPopup = pMenu->GetSubMenu(8)) pPopup->EnableMenuItem(kCmdAddFunction, MF_BYCOMMAND | MF_GRAYED);
  }
  return TrackPopup(pMenu, m_bCategory ? 8 : 9, point);
}

