#include "vynor/Variablen/VarWertArray.h"

#include "vynor/Variablen/VariableRT.h"

namespace {
// Bytes of a stored entry: three data, value, status, changed flag.
constexpr ULONGLONG kEntrySize = 4 + 8 + 4 + 8 + 8 + 1;
}  // namespace

void CVarWertArray::UpdateVariable(const CVariableRT* pVariable) {
  if (pVariable == nullptr) return;
  const W& value = pVariable->GetStoredValue();
  for (auto& pEntry : m_entries) {
    if (pEntry->m_pVar != pVariable) continue;
    pEntry->m_dValue = value.COleVariantToDouble(0);
    pEntry->m_qwStatus = value.GetStatus();
    pEntry->m_bChanged = 1;
  }
}

void CVarWertArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(m_entries.size());
    for (const auto& pEntry : m_entries)
      ar << pEntry->m_dwValueMask << pEntry->m_qwStatusMask << pEntry->m_dwFlags << pEntry->m_dValue
         << pEntry->m_qwStatus << pEntry->m_bChanged;
    return;
  }
  const DWORD_PTR nCount = ar.ReadCount();
  if (nCount > ar.GetBytesLeft() / kEntrySize) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  SetSize(0);
  SetSize(static_cast<INT_PTR>(nCount));
  for (auto& pEntry : m_entries)
    ar >> pEntry->m_dwValueMask >> pEntry->m_qwStatusMask >> pEntry->m_dwFlags >> pEntry->m_dValue >>
        pEntry->m_qwStatus >> pEntry->m_bChanged;
}
