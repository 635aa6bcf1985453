#include "vynor/Prop/PropEntryNode.h"

IMPLEMENT_DYNCREATE(CPropEntryZT_KNOTEN, CPropEntryBase)
IMPLEMENT_DYNCREATE(CPropEntryVT_VARIANT, CPropEntryBase)

void CPropEntryZT_KNOTEN::Assign(const CPropEntryBase* pOther) {
  CPropEntryBase::Assign(pOther);
  if (auto* pNode = dynamic_cast<const CPropEntryZT_KNOTEN*>(pOther); pNode != nullptr && pNode != this) {
    m_get = pNode->m_get;
    m_set = pNode->m_set;
  }
}

void CPropEntryZT_KNOTEN::GetParam(CPropBase* pHolder, CPropParam* pParam) {
  CPropEntryBase* pEntry = this;
  if (pHolder == nullptr || !pHolder->ResolvePropEntry(pEntry, pHolder)) return;
  auto* pNode = dynamic_cast<CPropEntryZT_KNOTEN*>(pEntry);
  if (pNode == nullptr) return;
  DWORD dwCount = 0;
  CPropBase* pSub = nullptr;
  pNode->CallNodeGetter(pHolder, static_cast<LONG>(GetId() >> 16), dwCount, pSub, pParam);
}

bool CPropEntryZT_KNOTEN::GetVariant(CPropBase*, VARIANT* pVar) {
  VariantInit(pVar);
  pVar->vt = VT_I4;
  pVar->lVal = -1;
  return true;
}

bool CPropEntryZT_KNOTEN::CallNodeGetter(CPropBase* pHolder, LONG nIndex, DWORD& dwCount, CPropBase*& pSub,
                                         CPropParam* pParam) {
  CObject* pObject = pHolder ? pHolder->GetThis() : nullptr;
  return pObject != nullptr && m_get && m_get(pObject, nIndex, dwCount, pSub, pParam);
}

tagPropError CPropEntryZT_KNOTEN::CallNodeSetter(CPropBase* pHolder, LONG nIndex, DWORD& dwCount, CPropBase*& pSub) {
  CObject* pObject = pHolder ? pHolder->GetThis() : nullptr;
  if (pObject == nullptr) return PROP_UNRESOLVED;
  return m_set ? m_set(pObject, nIndex, dwCount, pSub) : PROP_NOTAVAILABLE;
}

void CPropEntryVT_VARIANT::GetText(CPropBase* pHolder, CString& strText) {
  const QV_CVariant value = ReadValue(pHolder, 1);
  COleVariant text;
  strText = SUCCEEDED(VariantChangeType(&text, &value, 0, VT_BSTR)) ? CString(text.bstrVal) : CString();
}

bool CPropEntryVT_VARIANT::IsEqual(CPropBase* pHolderA, CPropBase* pHolderB) {
  return ReadValue(pHolderA, 0) == ReadValue(pHolderB, 0);
}
