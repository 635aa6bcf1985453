/*
 * Models structure data types as an ordered array of members plus a name index that points at the
 * same member objects. The array is the master: position, type and ID searches walk it, and the
 * index serves the search by name. Code that fills the array must therefore bring the index up to
 * date, one entry at a time in AddItem or as a whole after assigning and loading. Comparison has
 * two levels, the form of the members and the modification counters, and IsReplacedBy joins them.
 */
#include "vynor/Variablen/ComplexType.h"

#include "VariablenSerialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"

// Archives hold these class names, so renaming a class makes stored objects unreadable. The macro
// also supplies CreateObject, which CreateType depends on.
IMPLEMENT_SERIAL(CComplexItem, CProjektType, 0)
IMPLEMENT_SERIAL(CComplexItemEmbed, CComplexItem, 0)
IMPLEMENT_SERIAL(CComplexType, CBaseType, 0)

BEGIN_DISPATCH_MAP(CComplexItem, QV_VBABaseCmdTarget)
DISP_PROPERTY_EX_ID(CComplexItem, "Parent", 1, DispGetParent, SetNotSupported, VT_DISPATCH)
END_DISPATCH_MAP()

namespace {
constexpr WORD kItemSubVersion = 6;
constexpr WORD kComplexSubVersion = 5;
}  // namespace

LPDISPATCH CComplexItem::DispGetParent() {
  // The parent is held as an ID and looked up on each call, so a missing project or a deleted
  // structure gives null instead of a dangling pointer.
  const CVarVerw* pVarVerw = GetProjekt() != nullptr ? GetProjekt()->GetVarVerw() : nullptr;
  CBaseType* pStructure = pVarVerw != nullptr ? pVarVerw->GetType(m_dwIdParent) : nullptr;
  return pStructure != nullptr ? pStructure->GetIDispatch(TRUE) : nullptr;
}

void CComplexItem::Assign(const CProjektType& other) {
  if (&other == this) return;
  CProjektType::Assign(other);
  // A source that is no structure member hands over its base part and nothing else.
  const auto* pItem = dynamic_cast<const CComplexItem*>(&other);
  if (pItem == nullptr) return;
  std::copy(std::begin(pItem->m_dwDim), std::end(pItem->m_dwDim), std::begin(m_dwDim));
  m_byLinked = pItem->m_byLinked;
  m_byLBound = pItem->m_byLBound;
  AssignItemData(*pItem);
}

// Takes identity, placement and description. Dimensions, link flag and start index are not part of
// it; Assign copies them itself.
void CComplexItem::AssignItemData(const CComplexItem& other) {
  m_dwItemId = other.m_dwItemId;
  m_dwIdParent = other.m_dwIdParent;
  m_strName = other.m_strName;
  m_dwOffset = other.m_dwOffset;
  m_wBitOffset = other.m_wBitOffset;
  m_dwItemIndex = other.m_dwItemIndex;
  m_strDescription = other.m_strDescription;
}

// Compares what shapes the data: type, name, offsets and all dimensions. Item ID, description and
// start index do not count, so two members that differ just in their description are the same.
BOOL CComplexItem::IsSameItem(const CComplexItem& other) const {
  return GetTypeId() == other.GetTypeId() && m_strName == other.m_strName && m_dwOffset == other.m_dwOffset &&
         m_wBitOffset == other.m_wBitOffset && std::equal(std::begin(m_dwDim), std::end(m_dwDim), other.m_dwDim);
}

// A member whose type does not resolve shows an empty type name and clear flags.
void CComplexItem::Info(CString& text) {
  // The base text is collected apart because it belongs in the middle of the line, behind the type
  // name.
  CString reference;
  CProjektType::Info(reference);
  const CBaseType* pType = GetType();
  text.AppendFormat(u"Name:%s ID:%u ref:%u used type:%s %s invisible:%u hidden:%u", m_strName.GetString(), m_dwItemId,
                    static_cast<UINT>(m_byLinked), pType != nullptr ? pType->GetName().GetString() : u"",
                    reference.GetString(), pType != nullptr ? static_cast<UINT>(pType->GetInvisible()) : 0u,
                    pType != nullptr ? static_cast<UINT>(pType->GetHidden()) : 0u);
}

void CComplexItem::Serialize(CArchive& ar) {
  // While loading, the project has to be set first, since the version object on the next line is
  // built from it.
  if (CProjekt* pProjekt = ar.IsStoring() ? nullptr : variablen::ContextProjekt(ar)) SetProjekt(pProjekt);
  QV_CVersion version(kItemSubVersion, variablen::VersionOf(GetProjekt()));
  version.Serialize(ar);
  const bool bOld = !version.IstVersion(6203, 6);
  if (bOld) CProjektType::Serialize(ar);
  variablen::Exchange(ar, m_strName);
  variablen::Exchange(ar, m_dwOffset);
  variablen::Exchange(ar, m_wBitOffset);
  for (DWORD& dwDim : m_dwDim) variablen::Exchange(ar, dwDim);
  variablen::Exchange(ar, m_byLinked);
  variablen::Exchange(ar, m_dwItemIndex);
  // Every record of a project version above 5 holds the start index.
  if (version.IstVersion(5, 6203)) variablen::Exchange(ar, m_byLBound);
  if (bOld) CPropBase::Serialize(ar);
  CProjektType::Serialize(ar);
}

CComplexItem* CComplexItemArray::CreateType(const CComplexItem* pSource) {
  if (pSource == nullptr) return nullptr;
  // Creating through the runtime class keeps the dynamic class: a CComplexItemEmbed is copied as
  // one and not cut down to a CComplexItem.
  auto* pCopy = static_cast<CComplexItem*>(pSource->GetRuntimeClass()->CreateObject());
  pCopy->Assign(*pSource);
  return pCopy;
}

void CComplexItemArray::DeleteItem(CComplexItem* pItem) {
  // Members are given back through ReleaseModule, not deleted directly.
  if (pItem != nullptr) pItem->ReleaseModule();
}

void CComplexType::DetachModule() {
  // The index holds bare pointers to the members, so it is emptied before the array lets go of
  // them.
  m_index.RemoveAll();
  m_items.RemoveAll();
}

void CComplexType::LeaveModule() {
  CBaseType::LeaveModule();
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) m_items.GetAt(i)->LeaveModule();
}

void CComplexType::OnSetProjekt(CProjekt* pProjekt) {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) m_items.GetAt(i)->SetProjekt(pProjekt);
}

void CComplexType::Info(CString& text) {
  CString base;
  CBaseType::Info(base);
  text.AppendFormat(u"complex type %s items:%u ", base.GetString(), static_cast<UINT>(m_items.GetSize()));
  CString mod;
  FormatModCount(mod);
  text += mod;
}

void CComplexType::Assign(const CBaseType& other) {
  if (&other == this) return;
  CBaseType::Assign(other);
  const auto* pComplex = dynamic_cast<const CComplexType*>(&other);
  if (pComplex == nullptr) return;
  CPropBase::Assign(pComplex);
  SetDescription(pComplex->GetDescription());
  m_items = pComplex->m_items;
  // Until this call the index still points at the members held before the assignment.
  RebuildIndex();
  m_groups.CopyFrom(pComplex->m_groups);
}

// Members are compared in pairs by position, so the same members in another order make a different
// type.
BOOL CComplexType::IsSameType(const CBaseType* pOther) const {
  const auto* pComplex = dynamic_cast<const CComplexType*>(pOther);
  if (!CBaseType::IsSameType(pOther) || pComplex == nullptr || pComplex->m_items.GetSize() != m_items.GetSize())
    return FALSE;
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
    if (!m_items.GetAt(i)->IsSameItem(*pComplex->m_items.GetAt(i))) return FALSE;
  return TRUE;
}

// Equal form is not enough: with identical members, a modification count of 3 against 4 still
// returns TRUE.
BOOL CComplexType::IsReplacedBy(const CBaseType& fresh) const {
  return !IsSameType(&fresh) || DiffersFrom(dynamic_cast<const CComplexType*>(&fresh));
}

// Looks at modification counters alone. Extra members of pOther go unnoticed here; IsReplacedBy
// has compared the member counts through IsSameType before.
BOOL CComplexType::DiffersFrom(const CComplexType* pOther) const {
  if (pOther == nullptr || pOther->GetModCount() != GetModCount()) return TRUE;
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
    const CComplexItem* pCounterpart = pOther->GetItem(i);
    if (pCounterpart == nullptr || pCounterpart->GetModCount() != m_items.GetAt(i)->GetModCount()) return TRUE;
  }
  return FALSE;
}

// Stores the pointer itself, which must not be null as its name is read at once. With a duplicate
// name both members stay in the array, while the index finds the later one.
void CComplexType::AddItem(CComplexItem* pItem) {
  m_items.Add(pItem);
  m_index.SetAt(pItem->GetName(), pItem);
}

// One member that is not allowed, or whose type does not resolve, rules out the whole structure. A
// structure without members is allowed.
BOOL CComplexType::IsAllowedForDriver(const CTrb* pTrb, WORD wObjType) const {
  for (INT_PTR n = 0; n < m_items.GetSize(); ++n) {
    const CComplexItem* pItem = m_items.GetAt(n);
    const CBaseType* pType = pItem != nullptr ? pItem->GetType() : nullptr;
    if (pType == nullptr || !pType->IsAllowedForDriver(pTrb, wObjType)) return FALSE;
  }
  return TRUE;
}

LPDISPATCH CComplexType::GetSubItem(LONG nIndex) {
  CComplexItem* pItem = GetItem(nIndex);
  return pItem != nullptr ? pItem->GetIDispatch(TRUE) : nullptr;
}

// The range check lets callers pass any index; null for one outside the array is what ends the
// iteration below.
CComplexItem* CComplexType::GetItem(INT_PTR nIndex) const {
  return nIndex >= 0 && nIndex < m_items.GetSize() ? m_items.GetAt(nIndex) : nullptr;
}

CComplexItem* CComplexType::GetFirstItem(INT_PTR& pos) const {
  pos = 0;
  return GetNextItem(pos);
}

// The position is that of the next member. With two members, GetFirstItem returns member 0 and
// leaves 1, the next call returns member 1 and leaves 2, and the one after returns null.
CComplexItem* CComplexType::GetNextItem(INT_PTR& pos) const { return GetItem(pos++); }

CComplexItem* CComplexType::FindItemByName(const CString& name) const {
  CComplexItem* pItem = nullptr;
  return m_index.Lookup(name, pItem) ? pItem : nullptr;
}

// The search includes nStart, so to go on after a hit pass its position plus one. A negative start
// counts as 0.
CComplexItem* CComplexType::FindItemByType(const CBaseType* pType, INT_PTR nStart) const {
  for (INT_PTR i = std::max<INT_PTR>(nStart, 0); i < m_items.GetSize(); ++i)
    if (m_items.GetAt(i)->GetType() == pType) return m_items.GetAt(i);
  return nullptr;
}

CComplexItem* CComplexType::FindItemById(DWORD dwId) const {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
    if (m_items.GetAt(i)->GetItemId() == dwId) return m_items.GetAt(i);
  return nullptr;
}

// An invisible structure with exactly one member stands for that member's type; in other cases
// there is no single type and the result is null.
CBaseType* CComplexType::GetSingleItemType() const {
  return GetInvisible() && m_items.GetSize() == 1 ? m_items.GetAt(0)->GetType() : nullptr;
}

// Searches members of structure type at any depth. If A has a member of type B and B one of type
// C, asking A for C's ID descends into B, finds it and returns FALSE. The ID of pStructure itself
// is not compared, and the recursion relies on structures that do not contain themselves.
BOOL CComplexType::ContainsNot(const CComplexType* pStructure, DWORD dwId) {
  if (pStructure == nullptr) return TRUE;
  for (INT_PTR i = 0; i < pStructure->m_items.GetSize(); ++i) {
    const CComplexItem* pItem = pStructure->m_items.GetAt(i);
    const auto* pMemberType = dynamic_cast<const CComplexType*>(pItem->GetType());
    if (pMemberType == nullptr) continue;
    if (pItem->GetTypeId() == dwId || !ContainsNot(pMemberType, dwId)) return FALSE;
  }
  return TRUE;
}

// A later member of the same name replaces an earlier one in the index.
void CComplexType::RebuildIndex() {
  m_index.RemoveAll();
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) m_index.SetAt(m_items.GetAt(i)->GetName(), m_items.GetAt(i));
}

void CComplexType::Serialize(CArchive& ar) {
  if (CProjekt* pProjekt = ar.IsStoring() ? nullptr : variablen::ContextProjekt(ar)) SetProjekt(pProjekt);
  QV_CVersion version(kComplexSubVersion, variablen::VersionOf(GetProjekt()));
  version.Serialize(ar);
  CBaseType::Serialize(ar);
  m_items.Serialize(ar);
  // The index is not part of the record; it is derived from the loaded member names.
  if (!ar.IsStoring()) RebuildIndex();
  CPropBase::Serialize(ar);
  // Older records end before the groups, so reading them without this test would run into the next
  // object's data.
  if (version.IstVersion(6500, 5)) m_groups.Serialize(ar);
}
