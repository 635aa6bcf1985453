// A map keyed by variable links, grouped as the math driver keeps its records: one group per
// linked project (by its GUID), in it the entries by variable id. Two links name the same
// entry when they have the same effective GUID and the same id. The map keeps its own copy of
// each key; with the owner flag it deletes its items too. Iteration runs group by group.
#pragma once

#include <cstring>
#include <map>
#include <memory>

#include "platform/framework.h"
#include "vynor/Variablen/ProjektVariable.h"

template <class TYPE>
class CVarLinkMap {
 public:
  explicit CVarLinkMap(bool bOwner = true) : m_bOwner(bOwner) {}
  CVarLinkMap(const CVarLinkMap&) = delete;
  CVarLinkMap& operator=(const CVarLinkMap&) = delete;
  virtual ~CVarLinkMap() { RemoveAll(); }

  bool IsOwner() const { return m_bOwner; }
  INT_PTR GetCount() const {
    INT_PTR n = 0;
    for (const auto& [guid, group] : m_groups) n += static_cast<INT_PTR>(group.size());
    return n;
  }
  bool IsEmpty() const { return m_groups.empty(); }

  BOOL Lookup(const CProjektVariable& key, TYPE*& pItem) const {
    const Entry* pEntry = Find(key);
    if (pEntry == nullptr) return FALSE;
    pItem = pEntry->pItem;
    return TRUE;
  }
  BOOL Contains(const CProjektVariable& key) const { return Find(key) != nullptr; }
  // Stores the item under a copy of the key; an item already there is replaced (and deleted
  // when the map owns it).
  void SetAt(const CProjektVariable& key, TYPE* pItem) {
    Entry& entry = m_groups[GroupOf(key)][key.GetId()];
    if (entry.pKey == nullptr) entry.pKey.reset(key.Clone());
    if (m_bOwner && entry.pItem != pItem) delete entry.pItem;
    entry.pItem = pItem;
  }
  BOOL RemoveKey(const CProjektVariable& key) {
    auto group = m_groups.find(GroupOf(key));
    if (group == m_groups.end()) return FALSE;
    auto entry = group->second.find(key.GetId());
    if (entry == group->second.end()) return FALSE;
    if (m_bOwner) delete entry->second.pItem;
    group->second.erase(entry);
    if (group->second.empty()) m_groups.erase(group);
    return TRUE;
  }
  void RemoveAll() {
    if (m_bOwner)
      for (auto& [guid, group] : m_groups)
        for (auto& [id, entry] : group) delete entry.pItem;
    m_groups.clear();
  }

  // f(const CProjektVariable& key, TYPE* item) for every entry in map order.
  template <class F>
  void ForEach(F&& f) const {
    for (const auto& [guid, group] : m_groups)
      for (const auto& [id, entry] : group) f(*entry.pKey, entry.pItem);
  }

 protected:
  struct GuidKey {
    BYTE bytes[16];
    bool operator<(const GuidKey& other) const { return std::memcmp(bytes, other.bytes, 16) < 0; }
  };
  struct Entry {
    std::unique_ptr<CProjektVariable> pKey;
    TYPE* pItem = nullptr;
  };
  using Group = std::map<DWORD, Entry>;

  static GuidKey GroupOf(const CProjektVariable& key) {
    const GUID guid = key.GetGuid();
    GuidKey group{};
    std::memcpy(group.bytes, &guid, sizeof(group.bytes));
    return group;
  }
  const Entry* Find(const CProjektVariable& key) const {
    auto group = m_groups.find(GroupOf(key));
    if (group == m_groups.end()) return nullptr;
    auto entry = group->second.find(key.GetId());
    return entry == group->second.end() ? nullptr : &entry->second;
  }

  std::map<GuidKey, Group> m_groups;
  bool m_bOwner;
};
