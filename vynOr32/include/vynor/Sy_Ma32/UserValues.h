// The system driver's user-value store: the last value of every user-defined system-variable
// type (1000 and above), kept across reloads and restarts in USERVAR.BIN of the project's
// run-time data folder. USERVAR.BIN is the archive form of the map: its count (2 bytes, from
// 65535 on 0xFFFF and 4 bytes), then per entry the type as 4 bytes and the value as a variant.
#pragma once

#include "platform/framework.h"
#include "platform/framework_threads.h"
#include "qvtools/QV_Variant.h"

class CUserValueStore {
 public:
  CUserValueStore();
  CUserValueStore(const CUserValueStore&) = delete;
  CUserValueStore& operator=(const CUserValueStore&) = delete;

  // Stores a copy under the key, replacing an earlier value; always true.
  bool SetUserValue(DWORD dwKey, const QV_CVariant& value);
  // Copies the key's value out; false, leaving it unchanged, when there is none.
  bool GetUserValue(DWORD dwKey, QV_CVariant& value) const;
  INT_PTR GetCount() const;
  // Replaces the key's value only when the store holds the key.
  bool ReplaceUserValue(DWORD dwKey, const QV_CVariant& value);
  // Every key with a copy of its value, taken under the lock and handed out after it.
  void CopyAll(CMap<DWORD, DWORD, QV_CVariant, const QV_CVariant&>& out) const;

  // The folder ends with a path separator. Loading a missing file keeps the store; a damaged
  // file is discarded whole and leaves it empty. Saving replaces the file in one step.
  bool LoadUserValues(const CString& strFolder);
  bool SaveUserValues(const CString& strFolder) const;

  void Serialize(CArchive& ar);

  static constexpr const char16_t* kFileName = u"USERVAR.BIN";

 private:
  using ValueMap = CMap<DWORD, DWORD, QV_CVariant, const QV_CVariant&>;

  // Users write from several threads; the lock is the store's own.
  mutable CCriticalSection m_lock;
  ValueMap m_values;
};
