// Value snapshots of a condition's variables: one entry per variable, indexed from 0, that
// bit formulas read (value, status, has-value flag) and mark (the bits they read).
#pragma once

#include <memory>
#include <vector>

#include "platform/framework.h"

class CVariableRT;

class CVarWert : public CObject {
 public:
  CVariableRT* m_pVar = nullptr;  // not owned; null for an entry without a variable
  DWORD m_dwValueMask = 0;        // value bits that the owner's conditions read
  ULONGLONG m_qwStatusMask = 0;   // status bits that they read
  DWORD m_dwFlags = 0;            // bit 0: they read the variable's option
  double m_dValue = 0.0;          // the variable's value at the last update
  ULONGLONG m_qwStatus = 0;       // its status at the last update
  BYTE m_bChanged = 0;            // set by an update, which gives the entry a value
};

// Owns its entries, never the variables.
class CVarWertArray : public CObject {
 public:
  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_entries.size()); }
  // New entries have every field 0; entries beyond the size are freed.
  void SetSize(INT_PTR nNewSize) {
    if (nNewSize < 0) AfxThrowInvalidArgException();
    const std::size_t nOld = m_entries.size();
    m_entries.resize(static_cast<std::size_t>(nNewSize));
    for (std::size_t i = nOld; i < m_entries.size(); ++i) m_entries[i] = std::make_unique<CVarWert>();
  }
  // An index outside 0 .. size - 1 raises the invalid-argument exception.
  CVarWert& ElementAt(INT_PTR nIndex) { return *m_entries[CheckedIndex(nIndex)]; }
  const CVarWert& ElementAt(INT_PTR nIndex) const { return *m_entries[CheckedIndex(nIndex)]; }

  // Every entry of the variable takes its current value and status and is marked changed.
  void UpdateVariable(const CVariableRT* pVariable);
  void ClearChanged() {
    for (auto& pEntry : m_entries) pEntry->m_bChanged = 0;
  }
  // Whether the owner's conditions read anything of the entry.
  BOOL IsEntryInUse(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= GetSize()) return FALSE;
    const CVarWert& e = ElementAt(nIndex);
    return e.m_dwValueMask != 0 || e.m_qwStatusMask != 0 || e.m_dwFlags != 0;
  }

  // The count, then per entry its three data, value, status and changed flag, little-endian;
  // the variable is not stored (read entries have none).
  void Serialize(CArchive& ar) override;

 private:
  std::size_t CheckedIndex(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= GetSize()) AfxThrowInvalidArgException();
    return static_cast<std::size_t>(nIndex);
  }

  std::vector<std::unique_ptr<CVarWert>> m_entries;
};
