#include "DrvKit32/DrvKitSync.h"

#include <algorithm>
#include <cstdint>

IMPLEMENT_SERIAL(CMapPtrToPtrSync, CMapPtrToPtr, 0)
IMPLEMENT_SERIAL(CObListSync, CObList, 0)

namespace {

DWORD KeyWord(void* key) { return static_cast<DWORD>(reinterpret_cast<uintptr_t>(key)); }
void* WordKey(DWORD dwKey) { return reinterpret_cast<void*>(static_cast<uintptr_t>(dwKey)); }

}  // namespace

void CMapPtrToPtrSync::SetAt(void* key, void* newValue) {
  CSingleLock lock(&m_cs, TRUE);
  SetAtHeld(key, newValue);
}

CMapPtrToPtrSync::Indexes& CMapPtrToPtrSync::MadeIndexes() {
  if (m_pIndexes == nullptr) m_pIndexes = std::make_unique<Indexes>();
  return *m_pIndexes;
}

void CMapPtrToPtrSync::SetAtHeld(void* key, void* newValue) {
  CMapPtrToPtr::SetAt(key, newValue);
  m_bChanged = TRUE;
  if (HasLookupIndex()) {
    (*m_pLookup)[key] = newValue;
  } else if (GetCount() >= kIndexFrom) {
    auto pLookup = std::make_unique<std::unordered_map<void*, void*>>();
    pLookup->reserve(static_cast<size_t>(2 * GetCount()));
    for (const auto& entry : Snapshot()) pLookup->emplace(entry.first, entry.second);
    m_pLookup = std::move(pLookup);
  }
}

BOOL CMapPtrToPtrSync::RemoveKey(void* key) {
  CSingleLock lock(&m_cs, TRUE);
  if (HasLookupIndex()) m_pLookup->erase(key);
  return CMapPtrToPtr::RemoveKey(key);
}

void CMapPtrToPtrSync::RemoveAll() {
  CSingleLock lock(&m_cs, TRUE);
  m_pLookup.reset();
  CMapPtrToPtr::RemoveAll();
}

void CMapPtrToPtrSync::SortKeys() {
  if (!m_bChanged) return;
  CSingleLock lock(&m_cs, TRUE);
  m_bChanged = FALSE;
  std::vector<DWORD> keys;
  keys.reserve(static_cast<size_t>(GetCount()));
  for (const auto& entry : Snapshot()) keys.push_back(KeyWord(entry.first));
  std::sort(keys.begin(), keys.end());
  CMemFile& index = MadeIndexes().keys;
  index.SetLength(0);
  for (DWORD dwKey : keys) {
    BYTE bytes[4] = {static_cast<BYTE>(dwKey), static_cast<BYTE>(dwKey >> 8), static_cast<BYTE>(dwKey >> 16),
                     static_cast<BYTE>(dwKey >> 24)};
    index.Write(bytes, 4);
  }
}

LONG CMapPtrToPtrSync::FirstKeyPosition() {
  CSingleLock lock(&m_cs, TRUE);
  return m_pIndexes != nullptr && m_pIndexes->keys.GetLength() >= 4 ? 0 : -1;
}

void CMapPtrToPtrSync::ReadKeyAt(LONG& lPosition, DWORD& dwKey) {
  CSingleLock lock(&m_cs, TRUE);
  BYTE bytes[4] = {};
  if (m_pIndexes == nullptr) {
    lPosition = -1;
    return;
  }
  CMemFile& index = m_pIndexes->keys;
  index.Seek(lPosition, CFile::begin);
  if (index.Read(bytes, 4) < 4) {
    lPosition = -1;
    return;
  }
  dwKey = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<DWORD>(bytes[3]) << 24;
  lPosition += 4;
  if (static_cast<ULONGLONG>(lPosition) + 4 > index.GetLength()) lPosition = -1;
}

std::vector<std::pair<void*, void*>> CMapPtrToPtrSync::Snapshot() {
  CSingleLock lock(&m_cs, TRUE);
  std::vector<std::pair<void*, void*>> entries;
  entries.reserve(static_cast<size_t>(GetCount()));
  POSITION pos = GetStartPosition();
  while (pos) {
    void* key = nullptr;
    void* value = nullptr;
    GetNextAssoc(pos, key, value);
    entries.emplace_back(key, value);
  }
  return entries;
}

std::pair<void*, void*> CMapPtrToPtrSync::First() {
  CSingleLock lock(&m_cs, TRUE);
  std::pair<void*, void*> entry{nullptr, nullptr};
  POSITION pos = GetStartPosition();
  if (pos) GetNextAssoc(pos, entry.first, entry.second);
  return entry;
}

void* CMapPtrToPtrSync::Find(void* key) {
  CSingleLock lock(&m_cs, TRUE);
  return FindHeld(key);
}

void* CMapPtrToPtrSync::FindHeld(void* key) {
  if (HasLookupIndex()) {
    const auto it = m_pLookup->find(key);
    return it != m_pLookup->end() ? it->second : nullptr;
  }
  void* value = nullptr;
  return Lookup(key, value) ? value : nullptr;
}

void CMapPtrToPtrSync::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    const auto entries = Snapshot();
    ar.WriteCount(entries.size());
    for (const auto& entry : entries) ar << KeyWord(entry.first) << KeyWord(entry.second);
    return;
  }
  const DWORD_PTR count = ar.ReadCount();
  for (DWORD_PTR i = 0; i < count; ++i) {
    DWORD dwKey = 0;
    DWORD dwValue = 0;
    ar >> dwKey >> dwValue;
    SetAt(WordKey(dwKey), WordKey(dwValue));
  }
}

void CObListSync::Serialize(CArchive& ar) {
  CSingleLock lock(&m_cs, TRUE);
  CObList::Serialize(ar);
}
