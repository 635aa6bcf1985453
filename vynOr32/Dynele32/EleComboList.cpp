#include "vynor/Dynele32/EleComboList.h"

#include "platform/ui_display.h"
#include "qvtools/QV_NumberParse.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Variablen/VariableRT.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

IMPLEMENT_SERIAL(CComboListEntryNew, CObject, 0)
IMPLEMENT_SERIAL(CComboListEntry, CObject, 0)
IMPLEMENT_SERIAL(CEleComboList, CEleDyn, 0)

CComboListEntryNew::CComboListEntryNew(CProjekt* pProjekt, const CComboListEntry& older)
    : CComboListEntryNew(pProjekt) {
  m_strText = older.m_strText;
  m_strValue = older.m_strValue;
}

CComboListEntryNew& CComboListEntryNew::operator=(const CComboListEntryNew& other) {
  if (&other == this) return *this;
  m_projekt = other.m_projekt;
  m_Function = other.m_Function;
  m_strText = other.m_strText;
  m_strValue = other.m_strValue;
  m_bSetValue = other.m_bSetValue;
  return *this;
}

void CComboListEntryNew::Serialize(CArchive& ar) {
  m_Function.Serialize(ar);
  if (ar.IsLoading()) {
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_projekt.SetProjekt(pContext->GetProjekt());
  }
  vyn::SerializeValue(ar, m_strText);
  vyn::SerializeValue(ar, m_strValue);
  SerializeFlagByte(ar, m_bSetValue);
}

void CComboListEntry::Serialize(CArchive& ar) {
  vyn::SerializeValue(ar, m_strText);
  vyn::SerializeValue(ar, m_strValue);
}

CEleComboList::CEleComboList()
    : m_selTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT)), m_selBackColor(GetSysColor(COLOR_HIGHLIGHT)) {
  m_entries.SetElementClass(RUNTIME_CLASS(CComboListEntryNew));
}

CComboListEntryNew* CEleComboList::GetEntry(INT_PTR nIndex) const {
  const POSITION pos = nIndex >= 0 && nIndex < m_entries.GetCount() ? m_entries.FindIndex(nIndex) : nullptr;
  return pos != nullptr ? static_cast<CComboListEntryNew*>(m_entries.GetAt(pos)) : nullptr;
}

int CEleComboList::FindEntryFor(CVariableRT* pVariable) const {
  if (pVariable == nullptr) return -1;
  const BOOL bString = pVariable->IsStringValue();
  CString text;
  double dValue = 0.0;
  if (bString) {
    pVariable->GetValueText(text, 0);
  } else {
    pVariable->GetScaledValue(dValue, 0);
  }
  const double dTolerance = DBL_EPSILON * std::max(1.0, std::fabs(dValue));
  int nIndex = 0;
  for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr; ++nIndex) {
    const auto* pEntry = static_cast<const CComboListEntryNew*>(m_entries.GetNext(pos));
    if (bString ? pEntry->m_strValue == text : std::fabs(QV_strtod(pEntry->m_strValue, nullptr) - dValue) <= dTolerance)
      return nIndex;
  }
  return -1;
}

void CEleComboList::Serialize(CArchive& ar) {
  const QV_CVersion version = SerializeEleVersion(ar, *this, ELE_COMBOLIST_SUBVERSION);
  CEleDyn::Serialize(ar);
  vyn::SerializeValue(ar, m_nControlKind);
  if (version.IstVersion(6220, 4)) {
    if (ar.IsLoading()) m_entries.Freigeben();
    m_entries.Serialize(ar);
  } else {
    SerializeOlderEntries(ar);
  }
  if (version.IstVersion(6200, 2)) vyn::SerializeValue(ar, m_strPendingValueText);
  if (version.IstVersion(6210, 3)) vyn::SerializeValue(ar, m_bKeepSelection);
  if (version.IstVersion(6500, 5)) {
    vyn::SerializeValue(ar, m_selTextColor);
    vyn::SerializeValue(ar, m_selBackColor);
  } else if (ar.IsLoading()) {
    m_selTextColor = m_foreColor;
    m_selBackColor = GetSysColor(COLOR_HIGHLIGHT);
  }
}

void CEleComboList::SerializeOlderEntries(CArchive& ar) {
  QV_CObList older{10};
  older.SetElementClass(RUNTIME_CLASS(CComboListEntry));
  if (ar.IsStoring()) {
    for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr;)
      older.AddTail(new CComboListEntry(*static_cast<CComboListEntryNew*>(m_entries.GetNext(pos))));
    older.Serialize(ar);
    while (!older.IsEmpty()) m_storedOlderEntries.AddTail(older.RemoveHead());
    return;
  }
  older.Serialize(ar);
  m_entries.Freigeben();
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  CProjekt* pProjekt = pContext != nullptr ? pContext->GetProjekt() : nullptr;
  for (POSITION pos = older.GetHeadPosition(); pos != nullptr;)
    m_entries.AddTail(new CComboListEntryNew(pProjekt, *static_cast<CComboListEntry*>(older.GetNext(pos))));
}
