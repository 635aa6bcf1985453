// The property description of the structure type: its members as sub-objects, its name,
// description, equipment groups and flags.
#include "VarParProps.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Variablen/ComplexType.h"

namespace {

// Serves twice: as the number of the title node and as the group of the entries placed under it.
constexpr DWORD GRP_TITLE = 22057;
constexpr UINT IDS_STRUCTURE_DATATYPE = 5552;

}  // namespace

CPropStatic CComplexType::m_cStatic(u"CComplexType");

void CComplexType::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  // The base gets 0 as flag, so that completing the list is left to the call with a nonzero flag,
  // after the last entry has been added.
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CComplexType C;
  typedef CBaseType B;
  // Returns the entry so that length limits and display width can be set on it.
  auto add = [pInfo](CPropEntryBase* pEntry) { return pInfo->AddEntry(pEntry); };
  add(new CPropEntryZT_KNOTEN(&C::GetItemsNode, &C::SetItemsNode, u"Items", 22175, PROP_NO_GROUP, 0x6));
  add(new CPropEntryZT_KNOTEN(u"GRP_Title", GRP_TITLE, PROP_NO_GROUP, 0x1));
  CPropEntryBase* pName =
      add(new CPropEntryVT_BSTR(&B::GetNameProp, &B::SetNameProp, u"Name", 22187, GRP_TITLE, 0x11f));
  pName->SetMaxLength(128);
  pInfo->SetCurrentEntry(pName);
  CPropEntryBase* pDescription = add(
      new CPropEntryVT_BSTR(&C::GetDescriptionProp, &B::SetDescriptionProp, u"Description", 22036, GRP_TITLE, 0x11f));
  pDescription->SetMaxLength(256);
  pDescription->SetDisplayWidth(150);
  add(new CPropEntryZT_AKZ(&C::GetSystemModelGroupProp, &C::SetSystemModelGroupProp, u"SystemModelGroup", 25521,
                           GRP_TITLE, 0x1f))
      ->SetDisplayWidth(250);
  add(new CPropEntryVT_UI4(&C::GetModifiedCntProp, &C::SetModifiedCntProp, u"ModifiedCnt", 22034, PROP_NO_GROUP, 0x8));
  add(new CPropEntryVT_BOOL(&B::GetInvisibleProp, &B::SetInvisibleProp, u"Invisible", 24363, PROP_NO_GROUP, 0xe));
  add(new CPropEntryVT_BOOL(&B::GetHiddenProp, &B::SetHiddenProp, u"Hidden", 25340, PROP_NO_GROUP, 0xe));
  add(new CPropEntryVT_BOOL(&B::GetComplexTypProp, &B::SetComplexTypProp, u"ComplexTyp", 24365, PROP_NO_GROUP, 0xc));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// Answers two questions: a negative index asks for the number of members, an index from 0 on asks
// for that member.
void CComplexType::GetItemsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam*) {
  pChild = nullptr;
  if (nIndex < 0) {
    dwCount = GetSubItemCount();
    return;
  }
  CComplexItem* pItem = GetItem(nIndex);
  // For a single member the count tells whether it is to be descended into: 0 for a member with a
  // reference, although its pointer is still handed out, and 0 with a null child for an index out
  // of range.
  dwCount = pItem != nullptr && !pItem->GetHasRef() ? 1 : 0;
  pChild = pItem;
}

void CComplexType::GetDescriptionProp(CString& value, CPropParam*, int&) {
  value = GetDescriptionOrDefault(IDS_STRUCTURE_DATATYPE);
}

void CComplexType::GetSystemModelGroupProp(QV_CMemFile& file, CPropParam*, int&) {
  varpar_props::WriteGroups(m_groups, GetProjekt(), file);
}

tagPropError CComplexType::SetSystemModelGroupProp(QV_CMemFile& file, int) {
  varpar_props::ReadGroups(m_groups, GetProjekt(), file);
  return PROP_OK;
}

// Takes the counter as given instead of counting up. DiffersFrom compares these counters, so a
// changed value makes the type count as different.
tagPropError CComplexType::SetModifiedCntProp(const DWORD& value, int) {
  SetModCount(value);
  return PROP_OK;
}
