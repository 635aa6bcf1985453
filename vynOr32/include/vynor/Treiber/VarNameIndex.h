// CVarNameIndex: the variables of a manager by their names. A flat table holds each variable
// with the hash of the name it was entered under; a name is compared with the variable's own,
// so the index keeps no copy of any name and needs no node per variable. Names compare exactly
// (case matters) up to their first null character. Entering a name that is there replaces the
// variable under it.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/framework.h"

class CVariableBase;

class CVarNameIndex {
 public:
  // Room for that many names without growing.
  void Reserve(std::size_t nNames);
  // The hash a name is looked up and entered under: a caller that looks a name up and then
  // enters it hashes it once.
  static UINT HashOf(LPCWSTR pszName);
  CVariableBase* Find(LPCWSTR pszName) const { return Find(pszName, HashOf(pszName)); }
  // nHash: HashOf(pszName).
  CVariableBase* Find(LPCWSTR pszName, UINT nHash) const;
  // Enters the variable under its name, GetName().
  void Set(CVariableBase* pVariable);
  // nHash: HashOf(pVariable->GetName()).
  void Set(CVariableBase* pVariable, UINT nHash);
  // Takes out whichever variable is under the variable's name; a variable renamed since it
  // was entered is taken out wherever it is, so that the index never holds a variable that
  // left it.
  void Remove(const CVariableBase* pVariable);
  void Clear();
  std::size_t GetCount() const { return m_nCount; }

 private:
  // 12 bytes, not 16: a plant's table is some megabytes. The pointer lies on a 4-byte
  // boundary; x86 reads it at full speed except in the rare slot that spans two cache lines.
  struct __attribute__((packed, aligned(4))) Slot {
    CVariableBase* pVariable = nullptr;
    UINT nHash = 0;
  };
  static_assert(sizeof(Slot) == sizeof(CVariableBase*) + sizeof(UINT));

  static BOOL HasName(const Slot& slot, UINT nHash, LPCWSTR pszName);
  std::size_t Home(UINT nHash) const;
  std::size_t Next(std::size_t nSlot) const { return nSlot + 1 < m_slots.size() ? nSlot + 1 : 0; }
  // The slot holding the name, or the free slot where it would go; the table is never full.
  std::size_t Probe(UINT nHash, LPCWSTR pszName) const;
  // A table of nSlots with every entry moved over.
  void Rehash(std::size_t nSlots);
  // The slot of the variable, searched slot by slot; none: the table's size.
  std::size_t SlotOf(const CVariableBase* pVariable) const;
  // Closes the gap at nSlot by moving up the entries that probed past it.
  void CloseGap(std::size_t nSlot);

  std::vector<Slot> m_slots;
  std::size_t m_nCount = 0;
};
