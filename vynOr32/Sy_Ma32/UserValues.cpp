/*
 * Holds variant values in a map keyed by DWORD and moves that map to and from a file in a given
 * folder. After construction the shown methods take m_lock before they touch m_values, so a call
 * sees the map between two changes and not within one. Loading merges the file into what the store
 * already holds, while saving writes the whole map.
 */
#include "vynor/Sy_Ma32/UserValues.h"

#include "vynor/Sy_Ma32/RemanentFile.h"

namespace {
constexpr UINT kHashSize = 17;
constexpr INT_PTR kBlockSize = 10;
}  // namespace

CUserValueStore::CUserValueStore() : m_values(kBlockSize) { m_values.InitHashTable(kHashSize); }

bool CUserValueStore::SetUserValue(DWORD dwKey, const QV_CVariant& value) {
  CSingleLock guard(&m_lock, TRUE);
  m_values[dwKey] = value;
  return true;
}

bool CUserValueStore::GetUserValue(DWORD dwKey, QV_CVariant& value) const {
  CSingleLock guard(&m_lock, TRUE);
  return m_values.Lookup(dwKey, value) != FALSE;
}

INT_PTR CUserValueStore::GetCount() const {
  CSingleLock guard(&m_lock, TRUE);
  return m_values.GetCount();
}

bool CUserValueStore::ReplaceUserValue(DWORD dwKey, const QV_CVariant& value) {
  CSingleLock guard(&m_lock, TRUE);
  // PLookup does not insert, so an unknown key gives false and leaves the map as it was, whereas
  // SetUserValue would create the entry.
  auto* pPair = m_values.PLookup(dwKey);
  if (pPair == nullptr) return false;
  pPair->value = value;
  return true;
}

void CUserValueStore::CopyAll(ValueMap& out) const {
  CSingleLock guard(&m_lock, TRUE);
  for (POSITION pos = m_values.GetStartPosition(); pos != nullptr;) {
    DWORD dwKey = 0;
    QV_CVariant value;
    m_values.GetNextAssoc(pos, dwKey, value);
    // Keys already in out are overwritten and its other entries stay, since out is not cleared
    // first.
    out.SetAt(dwKey, value);
  }
}

void CUserValueStore::Serialize(CArchive& ar) {
  CSingleLock guard(&m_lock, TRUE);
  m_values.Serialize(ar);
}

bool CUserValueStore::LoadUserValues(const CString& strFolder) {
  // The file is read into a local map without the lock, so slow reading blocks no other caller and
  // a half-read file cannot reach m_values.
  ValueMap loaded(kBlockSize);
  loaded.InitHashTable(kHashSize);
  const RemanentLoad result = LoadRemanentFile(strFolder + kFileName, [&loaded](CArchive& ar) { loaded.Serialize(ar); });
  // A missing file leaves the store untouched, a damaged one empties it, and both return false, so
  // the result does not tell them apart.
  if (result == RemanentLoad::kMissing) return false;
  CSingleLock guard(&m_lock, TRUE);
  if (result == RemanentLoad::kDamaged) {
    m_values.RemoveAll();  // nothing of a damaged file is kept
    return false;
  }
  // Merges by key: a store with keys 1 and 2 and a file with keys 2 and 3 end as 1, 2 and 3, with
  // 2 taken from the file.
  for (POSITION pos = loaded.GetStartPosition(); pos != nullptr;) {
    DWORD dwKey = 0;
    QV_CVariant value;
    loaded.GetNextAssoc(pos, dwKey, value);
    m_values[dwKey] = value;
  }
  return true;
}

bool CUserValueStore::SaveUserValues(const CString& strFolder) const {
  // The lock is held over the whole write, so the file shows one moment of the map and other
  // callers wait until it is written.
  CSingleLock guard(&m_lock, TRUE);
  return SaveRemanentFile(strFolder + kFileName,
                          [this](CArchive& ar) { const_cast<ValueMap&>(m_values).Serialize(ar); }) != FALSE;
}
