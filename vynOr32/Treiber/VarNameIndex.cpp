#include "vynor/Treiber/VarNameIndex.h"

#include <algorithm>
#include <string_view>

#include "vynor/Variablen/VariableBase.h"

namespace {

constexpr std::size_t kMinSlots = 16;

// The table is kept at most three quarters full.
bool HasRoom(std::size_t nSlots, std::size_t nNames) { return nNames <= nSlots / 4 * 3; }

// The smallest table with room: a list loaded at once takes no more than it needs (not the
// next power of two, which would leave a 100,000-name table 38 % full).
std::size_t SlotsFor(std::size_t nNames) { return std::max(kMinSlots, (nNames + 2) / 3 * 4); }

std::u16string_view Text(LPCWSTR pszText) { return pszText != nullptr ? std::u16string_view(pszText) : u""; }

}  // namespace

BOOL CVarNameIndex::HasName(const Slot& slot, UINT nHash, LPCWSTR pszName) {
  return slot.nHash == nHash && Text(slot.pVariable->GetName()) == Text(pszName);
}

std::size_t CVarNameIndex::Home(UINT nHash) const {
  // The remainder: names that run on ("Var000001", "Var000002", ...) have hashes that run on
  // too, so a load that enters them in that order walks the table instead of jumping.
  return nHash % static_cast<UINT>(m_slots.size());
}

std::size_t CVarNameIndex::Probe(UINT nHash, LPCWSTR pszName) const {
  std::size_t nSlot = Home(nHash);
  while (m_slots[nSlot].pVariable != nullptr && !HasName(m_slots[nSlot], nHash, pszName)) nSlot = Next(nSlot);
  return nSlot;
}

void CVarNameIndex::Reserve(std::size_t nNames) {
  if (SlotsFor(nNames) > m_slots.size()) Rehash(SlotsFor(nNames));
}

UINT CVarNameIndex::HashOf(LPCWSTR pszName) { return vyn::HashText(Text(pszName).data()); }

CVariableBase* CVarNameIndex::Find(LPCWSTR pszName, UINT nHash) const {
  if (m_nCount == 0) return nullptr;
  return m_slots[Probe(nHash, pszName)].pVariable;
}

void CVarNameIndex::Set(CVariableBase* pVariable) { Set(pVariable, HashOf(pVariable->GetName())); }

void CVarNameIndex::Set(CVariableBase* pVariable, UINT nHash) {
  // One by one the table doubles, so that entering names one at a time stays cheap.
  if (m_slots.empty() || !HasRoom(m_slots.size(), m_nCount + 1))
    Rehash(std::max(SlotsFor(m_nCount + 1), 2 * m_slots.size()));
  const LPCWSTR pszName = pVariable->GetName();
  Slot& slot = m_slots[Probe(nHash, pszName)];
  if (slot.pVariable == nullptr) ++m_nCount;
  slot.pVariable = pVariable;
  slot.nHash = nHash;
}

void CVarNameIndex::Remove(const CVariableBase* pVariable) {
  if (m_nCount == 0) return;
  const LPCWSTR pszName = pVariable->GetName();
  std::size_t nSlot = Probe(HashOf(pszName), pszName);
  if (m_slots[nSlot].pVariable == nullptr) nSlot = SlotOf(pVariable);
  if (nSlot == m_slots.size()) return;
  CloseGap(nSlot);
  --m_nCount;
}

std::size_t CVarNameIndex::SlotOf(const CVariableBase* pVariable) const {
  for (std::size_t nSlot = 0; nSlot < m_slots.size(); ++nSlot)
    if (m_slots[nSlot].pVariable == pVariable) return nSlot;
  return m_slots.size();
}

void CVarNameIndex::CloseGap(std::size_t nSlot) {
  m_slots[nSlot] = Slot{};
  for (std::size_t nNext = Next(nSlot); m_slots[nNext].pVariable != nullptr; nNext = Next(nNext)) {
    // An entry may fill the gap when its home does not lie cyclically between the gap and it.
    const std::size_t nHome = Home(m_slots[nNext].nHash);
    const bool bHomeAfterGap = nSlot < nNext ? nHome > nSlot && nHome <= nNext : nHome > nSlot || nHome <= nNext;
    if (bHomeAfterGap) continue;
    m_slots[nSlot] = m_slots[nNext];
    m_slots[nNext] = Slot{};
    nSlot = nNext;
  }
}

void CVarNameIndex::Rehash(std::size_t nSlots) {
  std::vector<Slot> old(nSlots);
  old.swap(m_slots);
  for (const Slot& entry : old) {
    if (entry.pVariable == nullptr) continue;
    std::size_t nSlot = Home(entry.nHash);
    while (m_slots[nSlot].pVariable != nullptr) nSlot = Next(nSlot);
    m_slots[nSlot] = entry;
  }
}

void CVarNameIndex::Clear() {
  m_slots.clear();
  m_slots.shrink_to_fit();
  m_nCount = 0;
}
