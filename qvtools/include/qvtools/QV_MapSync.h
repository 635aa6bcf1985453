// Maps between texts and 32-bit numbers whose every operation runs under the map's own
// critical section. Stored form: DWORD schema 1 (any value is accepted when reading), then
// the framework map's: the count, and per association the key and the value (texts in the
// archive's string form, numbers as 4 bytes), in the map's walk order. Loading adds to what
// the map holds.
#pragma once

#include "platform/framework.h"

class QV_CMapStringToDWordSync : public CMap<CString, LPCTSTR, DWORD, DWORD> {
  DECLARE_SERIAL(QV_CMapStringToDWordSync)

 public:
  explicit QV_CMapStringToDWordSync(int nBlockSize = 10) : CMap(nBlockSize) {}

  int GetCount() const;
  BOOL IsEmpty() const;
  BOOL Lookup(LPCTSTR key, DWORD& rValue) const;
  void SetAt(LPCTSTR key, DWORD newValue);
  BOOL RemoveKey(LPCTSTR key);
  void Serialize(CArchive& ar) override;

  operator CSyncObject*() const { return &m_cs; }

 private:
  mutable CCriticalSection m_cs;
};

class QV_CMapDWordToStringSync : public CMap<DWORD, DWORD, CString, LPCTSTR> {
  DECLARE_SERIAL(QV_CMapDWordToStringSync)

 public:
  explicit QV_CMapDWordToStringSync(int nBlockSize = 10) : CMap(nBlockSize) {}

  int GetCount() const;
  BOOL IsEmpty() const;
  BOOL Lookup(DWORD key, CString& rValue) const;
  void SetAt(DWORD key, LPCTSTR newValue);
  BOOL RemoveKey(DWORD key);
  void Serialize(CArchive& ar) override;

  operator CSyncObject*() const { return &m_cs; }

 private:
  mutable CCriticalSection m_cs;
};
