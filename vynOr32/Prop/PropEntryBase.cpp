#include "vynor/Prop/PropEntryBase.h"

#include "vynor/Prop/PropBase.h"

IMPLEMENT_DYNCREATE(CPropEntryBase, CObject)

CPropEntryBase::CPropEntryBase(const CString& strName, DWORD dwId, DWORD dwGroup, DWORD dwFlags)
    : m_strName(strName), m_dwId(dwId), m_dwFlags(dwFlags), m_dwGroup(dwGroup) {}

void CPropEntryBase::Assign(const CPropEntryBase* pOther) {
  if (pOther == this || pOther == nullptr) return;
  m_strName = pOther->m_strName;
  m_strDisplayText = pOther->m_strDisplayText;
  m_bDisplayTextFixed = pOther->m_bDisplayTextFixed;
  m_dwId = pOther->m_dwId;
  m_nSecondKey = pOther->m_nSecondKey;
  m_dwFlags = pOther->m_dwFlags;
  m_nMaxLength = pOther->m_nMaxLength;
  m_dwGroup = pOther->m_dwGroup;
  m_wHelpTextId = pOther->m_wHelpTextId;
  m_dwExtraFlags = pOther->m_dwExtraFlags;
  m_dwEditKind = pOther->m_dwEditKind;
  m_nDisplayWidth = pOther->m_nDisplayWidth;
  m_wCommandTextId = pOther->m_wCommandTextId;
  m_dwOptionWord = pOther->m_dwOptionWord;
  m_bOwnValueMark = pOther->m_bOwnValueMark;
  m_bHasDefault = pOther->m_bHasDefault;
  m_dDefault = pOther->m_dDefault;
  m_callback = pOther->m_callback;
  m_state.Reset();
  m_state.CopyFrom(pOther->m_state);
}

void CPropEntryBase::GetParam(CPropBase*, CPropParam*) {}

tagPropError CPropEntryBase::CallCallback(CPropBase* pHolder, CPropBase* pArg) {
  if (!m_callback || pHolder == nullptr) return PROP_NOTAVAILABLE;
  return m_callback(pHolder->GetThis(), pArg);
}

void CPropEntryBase::GetText(CPropBase*, CString& strText) { strText.Empty(); }

void CPropEntryBase::SetText(CPropBase*, const CString&) {}

void CPropEntryBase::GetDisplayText(CPropBase* pHolder, CString& strText) { GetText(pHolder, strText); }

bool CPropEntryBase::GetVariant(CPropBase*, VARIANT*) { return false; }

tagPropError CPropEntryBase::SetVariant(CPropBase*, const VARIANT&) { return PROP_NOTAVAILABLE; }

bool CPropEntryBase::IsEqual(CPropBase*, CPropBase*) { return true; }

bool CPropEntryBase::IsLinkEmpty(CPropBase*) { return false; }

tagPropError CPropEntryBase::CopyValue(CPropBase*, CPropBase*) { return PROP_OUTOFLIMITS; }

tagPropError CPropEntryBase::Reapply(CPropBase*, int) { return PROP_OUTOFLIMITS; }

int CPropEntryBase::Compare(CPropBase*, CPropBase*) { return 0; }

const CString& CPropEntryBase::GetPropDisplayText(bool bReload) {
  if (m_strDisplayText.IsEmpty() || (bReload && !m_bDisplayTextFixed)) {
    m_strDisplayText.LoadString(GetTextId());
    if (GetVarType() == PROPTYPE_KNOTEN && IsChildId()) m_strDisplayText.AppendFormat(u"[%d]", HIWORD(m_dwId));
  }
  return m_strDisplayText;
}

void CPropEntryBase::SetPropDisplayText(const CString& strText) {
  m_strDisplayText = strText;
  if (!strText.IsEmpty()) m_bDisplayTextFixed = true;
}
