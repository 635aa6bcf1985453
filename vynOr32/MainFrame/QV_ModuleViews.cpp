#include "vynor/MainFrame/QV_ModuleViews.h"

#include <memory>
#include <type_traits>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"

IMPLEMENT_DYNCREATE(QV_CModuleView, CCmdTarget)
IMPLEMENT_SERIAL(QV_CViewList, CObject, 0)
IMPLEMENT_SERIAL(QV_CModuleViews, CObject, 0)

CPropStatic QV_CModuleView::m_cStatic(u"QV_CModuleView");
CPropStatic QV_CViewList::m_cStatic(u"QV_CViewList");
CPropStatic QV_CModuleViews::m_cStatic(u"QV_CModuleViews");

namespace {

constexpr WORD kViewListSubVersion = 0;
constexpr WORD kModuleViewsSubVersion = 0;
constexpr DWORD kPropFlags = 6;
constexpr char16_t kStandardList[] = u"Standard";

WORD VersionOf(CProjekt* pProjekt) { return pProjekt != nullptr ? pProjekt->GetVersion() : 0; }

CProjekt* ContextProjekt(const CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  return pContext != nullptr ? pContext->GetProjekt() : nullptr;
}

// The element at the index, or null past the end.
template <class LIST>
auto ElementAt(LIST& list, LONG nIndex) -> std::remove_reference_t<decltype(list.GetHead())> {
  POSITION pos = list.FindIndex(nIndex);
  return pos != nullptr ? list.GetAt(pos) : nullptr;
}

// An element list's read: the count for a negative index, else the element or none.
template <class LIST>
void ReadNode(LIST& list, LONG nIndex, DWORD& dwCount, CPropBase*& pChild) {
  dwCount = 0;
  pChild = nullptr;
  if (nIndex < 0)
    dwCount = static_cast<DWORD>(list.GetCount());
  else if (auto* pElement = ElementAt(list, nIndex))
    pChild = pElement;
}

// An element list's write into the index: the element there, else a new one appended.
template <class LIST, class MAKE>
CPropBase* ElementOrNew(LIST& list, LONG nIndex, MAKE make) {
  if (nIndex >= 0)
    if (auto* pElement = ElementAt(list, nIndex)) return pElement;
  auto* pNew = make();
  list.AddTail(pNew);
  return pNew;
}

// View lists the property model makes get their key, the name, only afterwards: they wait here
// until the collection's property information is cleared.
struct CPendingViewLists : CTypedPtrList<CObList, QV_CViewList*> {
  ~CPendingViewLists() {
    while (!IsEmpty()) delete RemoveHead();
  }
};

CPendingViewLists& PendingViewLists() {
  static CPendingViewLists s_pending;
  return s_pending;
}

}  // namespace

// ---- QV_CModuleView ----

QV_CModuleView::~QV_CModuleView() { RemoveAllColumns(); }

std::unique_ptr<QV_CViewColumn> QV_CModuleView::NewColumn(const CString& name, SHORT nAlignment, SHORT nWidth,
                                                          SHORT nCellFormat) {
  auto pColumn = std::make_unique<QV_CViewColumn>(GetProjekt());
  pColumn->SetId(m_nId++);
  pColumn->SetName(name);
  pColumn->SetVisible(TRUE);
  pColumn->SetAlignment(nAlignment);
  pColumn->SetWidth(nWidth);
  pColumn->SetCellFormat(nCellFormat);
  return pColumn;
}

bool QV_CModuleView::AddNewColumn(std::unique_ptr<QV_CViewColumn> pColumn) {
  CString caption;
  pColumn->GetColumnText(caption);
  QV_CViewColumn* pExisting = nullptr;
  if (FindColumnByText(caption, pExisting)) return false;
  m_columns.AddTail(pColumn.release());
  return true;
}

CString QV_CModuleView::TextOf(UINT nTextId) const {
  CString text;
  text.LoadString(nTextId);
  if (CProjekt* pProjekt = GetProjekt()) text = pProjekt->Translate(text);
  return text;
}

bool QV_CModuleView::AddColumn(const CString& name, SHORT nAlignment, SHORT nWidth, SHORT nCellFormat,
                               SHORT nCellType) {
  auto pColumn = NewColumn(name, nAlignment, nWidth, nCellFormat);
  pColumn->SetCellType(nCellType);
  return AddNewColumn(std::move(pColumn));
}

bool QV_CModuleView::AddColumn(const CString& name, SHORT nAlignment, SHORT nWidth, SHORT nCellFormat,
                               const CString& dropList) {
  auto pColumn = NewColumn(name, nAlignment, nWidth, nCellFormat);
  pColumn->SetDropList(dropList);
  return AddNewColumn(std::move(pColumn));
}

bool QV_CModuleView::AddColumn(UINT nTextId, SHORT nAlignment, SHORT nWidth, SHORT nCellFormat, SHORT nCellType) {
  return AddColumn(TextOf(nTextId), nAlignment, nWidth, nCellFormat, nCellType);
}

bool QV_CModuleView::AddColumn(UINT nTextId, SHORT nAlignment, SHORT nWidth, SHORT nCellFormat,
                               const CString& dropList) {
  return AddColumn(TextOf(nTextId), nAlignment, nWidth, nCellFormat, dropList);
}

bool QV_CModuleView::FindColumnByText(const CString& text, QV_CViewColumn*& pColumn) {
  for (POSITION pos = m_columns.GetHeadPosition(); pos != nullptr;) {
    QV_CViewColumn* pCandidate = m_columns.GetNext(pos);
    CString caption;
    if (pCandidate->GetColumnText(caption) == text) {
      pColumn = pCandidate;
      return true;
    }
  }
  return false;
}

POSITION QV_CModuleView::FindColumnPosById(SHORT nId) {
  for (POSITION pos = m_columns.GetHeadPosition(); pos != nullptr; m_columns.GetNext(pos))
    if (m_columns.GetAt(pos)->GetId() == nId) return pos;
  return nullptr;
}

bool QV_CModuleView::FindColumnById(SHORT nId, QV_CViewColumn*& pColumn) {
  POSITION pos = FindColumnPosById(nId);
  if (pos == nullptr) return false;
  pColumn = m_columns.GetAt(pos);
  return true;
}

void QV_CModuleView::RemoveAllColumns() {
  while (!m_columns.IsEmpty()) delete m_columns.RemoveHead();
}

void QV_CModuleView::Copy(const QV_CModuleView& source) {
  m_projekt = source.m_projekt;
  m_strName = source.m_strName;
  m_nId = source.m_nId;
  m_bVisible = source.m_bVisible;
  RemoveAllColumns();
  for (POSITION pos = source.m_columns.GetHeadPosition(); pos != nullptr;)
    m_columns.AddTail(CloneColumn(*source.m_columns.GetNext(pos)));
}

bool QV_CModuleView::MoveColumn(int nIndex, QV_CViewColumn* pColumn) {
  POSITION posColumn = m_columns.Find(pColumn);
  POSITION posAt = m_columns.FindIndex(nIndex);
  if (posColumn == nullptr || posAt == nullptr) return false;
  if (posColumn == posAt) return true;
  m_columns.RemoveAt(posColumn);
  m_columns.InsertAfter(posAt, pColumn);
  return true;
}

bool QV_CModuleView::MoveColumnById(int nIndex, SHORT nId) {
  QV_CViewColumn* pColumn = nullptr;
  return FindColumnById(nId, pColumn) && MoveColumn(nIndex, pColumn);
}

void QV_CModuleView::SerializeView(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strName << m_nId;
    ar.WriteCount(static_cast<DWORD_PTR>(m_columns.GetCount()));
    for (POSITION pos = m_columns.GetHeadPosition(); pos != nullptr;) ar.WriteObject(m_columns.GetNext(pos));
    return;
  }
  SetProjekt(ContextProjekt(ar));
  RemoveAllColumns();
  ar >> m_strName >> m_nId;
  const DWORD_PTR nCount = ar.ReadCount();
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * 2);
  for (DWORD_PTR i = 0; i < nCount; ++i) {
    std::unique_ptr<CObject> pColumn(ar.ReadOwnedObject(RUNTIME_CLASS(QV_CViewColumn)));
    if (pColumn != nullptr) m_columns.AddTail(static_cast<QV_CViewColumn*>(pColumn.release()));
  }
}

void QV_CModuleView::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef QV_CModuleView C;
  pInfo->AddEntry(new CPropEntryVT_BSTR(&C::GetNameProp, &C::SetNameProp, u"Name", 23911, PROP_NO_GROUP, kPropFlags));
  pInfo->AddEntry(new CPropEntryVT_I2(&C::GetIdProp, &C::SetIdProp, u"ID", 23912, PROP_NO_GROUP, kPropFlags));
  pInfo->AddEntry(
      new CPropEntryVT_BOOL(&C::GetVisibleProp, &C::SetVisibleProp, u"IsVisible", 23913, PROP_NO_GROUP, kPropFlags));
  pInfo->AddEntry(
      new CPropEntryZT_KNOTEN(&C::GetColumnNode, &C::SetColumnNode, u"Column", 23927, PROP_NO_GROUP, kPropFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}

tagPropError QV_CModuleView::SetNameProp(const CString& value, int) {
  m_strName = value;
  return PROP_OK;
}

tagPropError QV_CModuleView::SetIdProp(const SHORT& value, int) {
  m_nId = value;
  return PROP_OK;
}

tagPropError QV_CModuleView::SetVisibleProp(const bool& value, int) {
  m_bVisible = value ? TRUE : FALSE;
  return PROP_OK;
}

void QV_CModuleView::GetColumnNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam*) {
  ReadNode(m_columns, nIndex, dwCount, pChild);
}

tagPropError QV_CModuleView::SetColumnNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild) {
  pChild = ElementOrNew(m_columns, nIndex, [this] { return new QV_CViewColumn(GetProjekt()); });
  dwCount = 0;
  return PROP_OK;
}

// ---- QV_CViewList ----

QV_CViewList::~QV_CViewList() { RemoveAll(); }

void QV_CViewList::RemoveAll() {
  while (!m_views.IsEmpty()) delete m_views.RemoveHead();
}

bool QV_CViewList::Add(QV_CModuleView* pView) {
  QV_CModuleView* pExisting = nullptr;
  if (FindByName(pView->GetName(), pExisting)) return false;
  pView->CreateDefaultColumns();
  pView->OnSetProjekt(GetProjekt());
  m_views.AddTail(pView);
  return true;
}

bool QV_CViewList::Remove(const CString& name) {
  for (POSITION pos = m_views.GetHeadPosition(); pos != nullptr; m_views.GetNext(pos)) {
    QV_CModuleView* pView = m_views.GetAt(pos);
    if (pView->GetName() != name) continue;
    m_views.RemoveAt(pos);
    delete pView;
    return true;
  }
  return false;
}

POSITION QV_CViewList::GetFirst(QV_CModuleView*& pView) {
  POSITION pos = m_views.GetHeadPosition();
  pView = pos != nullptr ? m_views.GetAt(pos) : nullptr;
  return pos;
}

bool QV_CViewList::GetNext(POSITION& pos, QV_CModuleView*& pView) {
  if (pos == nullptr) return false;
  m_views.GetNext(pos);
  pView = pos != nullptr ? m_views.GetAt(pos) : nullptr;
  return pos != nullptr;
}

bool QV_CViewList::FindByClass(CRuntimeClass* pClass, QV_CModuleView*& pView) {
  for (POSITION pos = m_views.GetHeadPosition(); pos != nullptr;) {
    QV_CModuleView* pCandidate = m_views.GetNext(pos);
    if (pCandidate->GetRuntimeClass() != pClass) continue;
    pView = pCandidate;
    return true;
  }
  return false;
}

bool QV_CViewList::FindByName(const CString& name, QV_CModuleView*& pView) {
  for (POSITION pos = m_views.GetHeadPosition(); pos != nullptr;) {
    QV_CModuleView* pCandidate = m_views.GetNext(pos);
    if (pCandidate->GetName() != name) continue;
    pView = pCandidate;
    return true;
  }
  return false;
}

void QV_CViewList::Copy(const QV_CViewList& source) {
  m_projekt = source.m_projekt;
  m_strName = source.m_strName;
  m_dwValue = source.m_dwValue;
  RemoveAll();
  for (POSITION pos = source.m_views.GetHeadPosition(); pos != nullptr;)
    m_views.AddTail(CloneModuleView(*source.m_views.GetNext(pos)));
}

// A view of a derived kind is copied into a new object of its own kind.
QV_CModuleView* QV_CViewList::CloneModuleView(const QV_CModuleView& view) {
  QV_CModuleView* pCopy = const_cast<QV_CModuleView&>(view).CreateNew();
  pCopy->Copy(view);
  return pCopy;
}

void QV_CViewList::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    m_projekt.SetProjekt(ContextProjekt(ar));
    RemoveAll();
  }
  QV_CVersion version(kViewListSubVersion, VersionOf(GetProjekt()));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_strName;
    ar.WriteCount(static_cast<DWORD_PTR>(m_views.GetCount()));
    for (POSITION pos = m_views.GetHeadPosition(); pos != nullptr;) ar.WriteObject(m_views.GetNext(pos));
    return;
  }
  ar >> m_strName;
  const DWORD_PTR nCount = ar.ReadCount();
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * 2);
  for (DWORD_PTR i = 0; i < nCount; ++i) {
    std::unique_ptr<CObject> pView(ar.ReadOwnedObject(RUNTIME_CLASS(QV_CModuleView)));
    if (pView != nullptr) m_views.AddTail(static_cast<QV_CModuleView*>(pView.release()));
  }
}

void QV_CViewList::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef QV_CViewList C;
  pInfo->AddEntry(new CPropEntryVT_BSTR(&C::GetNameProp, &C::SetNameProp, u"Name", 23910, PROP_NO_GROUP, kPropFlags));
  pInfo->AddEntry(
      new CPropEntryZT_KNOTEN(&C::GetViewNode, &C::SetViewNode, u"ModuleView", 23926, PROP_NO_GROUP, kPropFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}

tagPropError QV_CViewList::SetNameProp(const CString& value, int) {
  m_strName = value;
  return PROP_OK;
}

void QV_CViewList::GetViewNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam*) {
  ReadNode(m_views, nIndex, dwCount, pChild);
}

tagPropError QV_CViewList::SetViewNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild) {
  pChild = ElementOrNew(m_views, nIndex, [this] { return new QV_CModuleView(GetProjekt()); });
  dwCount = 0;
  return PROP_OK;
}

// ---- QV_CModuleViews ----

QV_CModuleViews::QV_CModuleViews(CProjekt* pProjekt, const CString& name, BOOL bStandard)
    : m_projekt(pProjekt), m_strName(name) {
  if (bStandard) AddViewList(new QV_CViewList(pProjekt, kStandardList));
}

QV_CModuleViews::~QV_CModuleViews() { RemoveAll(); }

bool QV_CModuleViews::Lookup(const CString& name, QV_CViewList*& pList) const {
  return m_lists.Lookup(name, pList) != FALSE;
}

void QV_CModuleViews::RemoveAll() {
  for (POSITION pos = m_lists.GetStartPosition(); pos != nullptr;) {
    CString name;
    QV_CViewList* pList = nullptr;
    m_lists.GetNextAssoc(pos, name, pList);
    delete pList;
  }
  m_lists.RemoveAll();
}

void QV_CModuleViews::Copy(const QV_CModuleViews& source) {
  m_projekt = source.m_projekt;
  m_strName = source.m_strName;
  RemoveAll();
  for (POSITION pos = source.m_lists.GetStartPosition(); pos != nullptr;) {
    CString name;
    QV_CViewList* pList = nullptr;
    source.m_lists.GetNextAssoc(pos, name, pList);
    m_lists.SetAt(name, CloneViewList(*pList));
  }
}

bool QV_CModuleViews::AddViewList(QV_CViewList* pList) {
  QV_CViewList* pExisting = nullptr;
  if (Lookup(pList->GetName(), pExisting)) return false;
  m_lists.SetAt(pList->GetName(), pList);
  return true;
}

bool QV_CModuleViews::RemoveViewList(const CString& name) {
  QV_CViewList* pList = nullptr;
  if (!Lookup(name, pList)) return false;
  m_lists.RemoveKey(name);
  delete pList;
  return true;
}

POSITION QV_CModuleViews::GetFirstViewList(QV_CViewList*& pList) const {
  POSITION pos = m_lists.GetStartPosition();
  pList = nullptr;
  if (pos == nullptr) return nullptr;
  POSITION next = pos;
  CString name;
  m_lists.GetNextAssoc(next, name, pList);
  return pos;
}

bool QV_CModuleViews::GetNextViewList(POSITION& pos, QV_CViewList*& pList) const {
  if (pos == nullptr) return false;
  CString name;
  m_lists.GetNextAssoc(pos, name, pList);
  if (pos == nullptr) return false;
  POSITION next = pos;
  m_lists.GetNextAssoc(next, name, pList);
  return true;
}

bool QV_CModuleViews::AddModuleView(QV_CModuleView* pView, LPCTSTR pszList) {
  QV_CViewList* pList = nullptr;
  return Lookup(pszList != nullptr ? pszList : kStandardList, pList) && pList->Add(pView);
}

bool QV_CModuleViews::RemoveModuleView(const CString& view, const CString& list) {
  QV_CViewList* pList = nullptr;
  return Lookup(list, pList) && pList->Remove(view);
}

POSITION QV_CModuleViews::GetFirstModuleView(const CString& list, QV_CModuleView*& pView) {
  QV_CViewList* pList = nullptr;
  return Lookup(list, pList) ? pList->GetFirst(pView) : nullptr;
}

bool QV_CModuleViews::GetNextModuleView(POSITION& pos, const CString& list, QV_CModuleView*& pView) {
  QV_CViewList* pList = nullptr;
  return Lookup(list, pList) && pList->GetNext(pos, pView);
}

void QV_CModuleViews::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    m_projekt.SetProjekt(ContextProjekt(ar));
    RemoveAll();
  }
  QV_CVersion version(kModuleViewsSubVersion, VersionOf(GetProjekt()));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_strName;
    ar.WriteCount(static_cast<DWORD_PTR>(m_lists.GetCount()));
    for (POSITION pos = m_lists.GetStartPosition(); pos != nullptr;) {
      CString name;
      QV_CViewList* pList = nullptr;
      m_lists.GetNextAssoc(pos, name, pList);
      ar << name;
      ar.WriteObject(pList);
    }
    return;
  }
  ar >> m_strName;
  const DWORD_PTR nCount = ar.ReadCount();
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * 3);
  for (DWORD_PTR i = 0; i < nCount; ++i) {
    CString name;
    ar >> name;
    std::unique_ptr<CObject> pList(ar.ReadOwnedObject(RUNTIME_CLASS(QV_CViewList)));
    QV_CViewList* pExisting = nullptr;
    // A name met twice keeps its first list.
    if (pList == nullptr || m_lists.Lookup(name, pExisting)) continue;
    m_lists.SetAt(name, static_cast<QV_CViewList*>(pList.release()));
  }
}

void QV_CModuleViews::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef QV_CModuleViews C;
  pInfo->AddEntry(new CPropEntryVT_BSTR(&C::GetNameProp, &C::SetNameProp, u"Name", 23909, PROP_NO_GROUP, kPropFlags));
  pInfo->AddEntry(
      new CPropEntryZT_KNOTEN(&C::GetListNode, &C::SetListNode, u"ViewList", 23925, PROP_NO_GROUP, kPropFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}

tagPropError QV_CModuleViews::SetNameProp(const CString& value, int) {
  m_strName = value;
  return PROP_OK;
}

void QV_CModuleViews::GetListNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam*) {
  dwCount = 0;
  pChild = nullptr;
  if (nIndex < 0) {
    dwCount = static_cast<DWORD>(m_lists.GetCount());
    return;
  }
  LONG i = 0;
  for (POSITION pos = m_lists.GetStartPosition(); pos != nullptr; ++i) {
    CString name;
    QV_CViewList* pList = nullptr;
    m_lists.GetNextAssoc(pos, name, pList);
    if (i == nIndex) {
      pChild = pList;
      return;
    }
  }
}

tagPropError QV_CModuleViews::SetListNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild) {
  pChild = ElementOrNew(PendingViewLists(), nIndex, [this] { return new QV_CViewList(GetProjekt(), CString()); });
  dwCount = 0;
  return PROP_OK;
}

void QV_CModuleViews::ClearPropInfo() {
  CPropBase::ClearPropInfo();
  auto& pending = PendingViewLists();
  while (!pending.IsEmpty()) {
    std::unique_ptr<QV_CViewList> pList(pending.RemoveHead());
    if (AddViewList(pList.get())) pList.release();
  }
}
