/*
 * Keeps a list of picture names, each held by an item object that has its own archive record and
 * property entry. Loading takes the project from the archive's context, and storing takes the
 * version in each tag from that project. Names come in through AddRelatedPicture, which works at
 * the head of the list, or through the property node, which appends at the tail. Walking the list
 * ends on a null item, so callers need no separate test for an empty list.
 */
#include "vynor/PicFilter/RelatedPictures.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"

IMPLEMENT_SERIAL(CRelPicItem, CObject, 0)
IMPLEMENT_SERIAL(CRelatedPictures, CObject, 0)

CPropStatic CRelPicItem::m_cStatic(u"CRelPicItem");
CPropStatic CRelatedPictures::m_cStatic(u"CRelatedPictures");

namespace {

constexpr WORD kItemSubVersion = 1;
constexpr WORD kListSubVersion = 2;
constexpr DWORD kEntryFlags = 6;

// Without a project the version is 0.
WORD VersionOf(const CProjekt* pProjekt) { return pProjekt != nullptr ? pProjekt->GetVersion() : 0; }

CProjekt* ContextProjekt(CArchive& ar) {
  QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  return pContext != nullptr ? pContext->GetProjekt() : nullptr;
}

}  // namespace

// ---- CRelPicItem ----

CRelPicItem::CRelPicItem(CProjekt* pProjekt, const CString& strName, void* pOwner)
    : CPropBase(pOwner), m_pProjekt(pProjekt), m_strName(strName) {}

void CRelPicItem::Serialize(CArchive& ar) {
  // The project has to be known before the tag is built, since the tag takes its version from it.
  if (ar.IsLoading()) m_pProjekt = ContextProjekt(ar);
  QV_CVersion version(kItemSubVersion, VersionOf(m_pProjekt));
  version.Serialize(ar);
  if (ar.IsStoring())
    ar << m_strName;
  else
    ar >> m_strName;
  CPropBase::Serialize(ar);
}

void CRelPicItem::Assign(const CRelPicItem* pOther) {
  if (pOther == nullptr || pOther == this) return;
  m_pProjekt = pOther->m_pProjekt;
  CPropBase::Assign(pOther);
  m_strName = pOther->m_strName;
}

void CRelPicItem::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef CRelPicItem F;
  pInfo->AddEntry(
      new CPropEntryZT_PICTURE(&F::GetNameProp, &F::SetNameProp, u"RelatedPicture", 25333, PROP_NO_GROUP, kEntryFlags));
  // Passing 0 leaves the table open, so that a derived class can add its entries first.
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CRelatedPictures ----

void CRelatedPictures::Serialize(CArchive& ar) {
  // The items read further down are not in the list yet; each fetches its project itself in
  // CRelPicItem::Serialize.
  if (ar.IsLoading()) SetProjekt(ContextProjekt(ar));
  QV_CVersion version(kListSubVersion, VersionOf(m_pProjekt));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(m_bCallerDefined ? 1 : 0) << static_cast<BYTE>(m_bOnAllMonitors ? 1 : 0);
  } else {
    BYTE by;
    ar >> by;
    m_bCallerDefined = by != 0;
    // If the tag fails this test, no second byte is read and the flag keeps the value it had
    // before the load.
    if (version.IstVersion(6500, 2)) {
      ar >> by;
      m_bOnAllMonitors = by != 0;
    }
  }
  m_items.Serialize(ar);
}

void CRelatedPictures::SetProjekt(CProjekt* pProjekt) {
  if (pProjekt == m_pProjekt) return;
  m_pProjekt = pProjekt;
  OnSetProjekt(pProjekt);
}

void CRelatedPictures::OnSetProjekt(CProjekt* pProjekt) {
  for (POSITION pos = m_items.GetHeadPosition(); pos != nullptr;) m_items.GetNext(pos)->SetProjekt(pProjekt);
}

// m_pProjekt is not among the fields copied here, so a holder that wants the source's project has
// to set it itself.
void CRelatedPictures::Assign(const CRelatedPictures* pOther) {
  if (pOther == nullptr || pOther == this) return;
  CPropBase::Assign(pOther);
  m_bCallerDefined = pOther->m_bCallerDefined;
  m_items = pOther->m_items;
  m_bOnAllMonitors = pOther->m_bOnAllMonitors;
}

CRelPicItem* CRelatedPictures::GetFirst(POSITION& pos) const {
  pos = m_items.GetHeadPosition();
  return GetNext(pos);
}

// A null position gives a null item. GetFirst relies on this for an empty list, and a loop ends on
// it after the last item.
CRelPicItem* CRelatedPictures::GetNext(POSITION& pos) const {
  return pos != nullptr ? m_items.GetNext(pos) : nullptr;
}

POSITION CRelatedPictures::Find(const CString& strName) const {
  for (POSITION pos = m_items.GetHeadPosition(); pos != nullptr;) {
    // GetNext moves pos on to the following item, so the position of the item under test is kept
    // first.
    const POSITION here = pos;
    if (m_items.GetNext(pos)->GetName() == strName) return here;
  }
  return nullptr;
}

// The newest name stands at the head and no name is entered twice. With A, B, C in the list,
// adding C gives C, A, B, while adding D gives D, A, B, C.
void CRelatedPictures::AddRelatedPicture(const CString& strName) {
  if (POSITION pos = Find(strName); pos != nullptr) {
    CRelPicItem* pItem = m_items.GetAt(pos);
    m_items.CList<CRelPicItem*, CRelPicItem*>::RemoveAt(pos);  // keeps the item
    m_items.AddHead(pItem);
    return;
  }
  m_items.AddHead(new CRelPicItem(m_pProjekt, strName));
}

// A negative index asks for the count and leaves pHolder alone; other indexes ask for an item.
// With three items, -1 sets dwCount to 3, 2 gives the last item and 3 gives null.
void CRelatedPictures::GetItemsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*) {
  if (nIndex < 0) {
    dwCount = static_cast<DWORD>(m_items.GetCount());
    return;
  }
  const POSITION pos = nIndex < m_items.GetCount() ? m_items.FindIndex(nIndex) : nullptr;
  pHolder = pos != nullptr ? m_items.GetAt(pos) : nullptr;
}

// The index is ignored: each call appends a new item with an empty name, which is filled in
// afterwards through the item's RelatedPicture property. Appending at the tail keeps items in the
// order in which they are written.
tagPropError CRelatedPictures::SetItemsNode(LONG, DWORD& dwCount, CPropBase*& pHolder) {
  // The owner is passed as a void pointer, so the cast decides which base address is stored.
  auto* pItem = new CRelPicItem(m_pProjekt, CString(), static_cast<CPropBase*>(this));
  m_items.AddTail(pItem);
  dwCount = static_cast<DWORD>(m_items.GetCount());
  pHolder = pItem;
  return PROP_OK;
}

void CRelatedPictures::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef CRelatedPictures F;
  pInfo->AddEntry(
      new CPropEntryZT_KNOTEN(&F::GetItemsNode, &F::SetItemsNode, u"RelatedPictures", 25341, PROP_NO_GROUP, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&F::GetSwitchProp<&F::m_bCallerDefined>,
                                        &F::SetSwitchProp<&F::m_bCallerDefined>, u"CallerDefined", 25345,
                                        PROP_NO_GROUP, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&F::GetSwitchProp<&F::m_bOnAllMonitors>,
                                        &F::SetSwitchProp<&F::m_bOnAllMonitors>, u"OnAllMonitor", 25344,
                                        PROP_NO_GROUP, kEntryFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}
