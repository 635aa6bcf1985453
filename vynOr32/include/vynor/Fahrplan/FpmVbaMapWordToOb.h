// CFpmVbaMapWordToOb: the scheduler's scriptable map from a 16-bit number to an object, with the
// owning project and a critical section of its own. It stands where the automation model's
// word-to-object map goes and keeps its record: WORD version 0, then the count and per entry the
// WORD key and the object with its class. It owns its objects.
#pragma once

#include "platform/framework.h"

class CProjekt;

class CFpmVbaMapWordToOb : public CObject {
 public:
  explicit CFpmVbaMapWordToOb(CProjekt* pProjekt = nullptr) : m_pProjekt(pProjekt) {}
  // Deletes every object.
  ~CFpmVbaMapWordToOb() override;
  CFpmVbaMapWordToOb(const CFpmVbaMapWordToOb&) = delete;
  CFpmVbaMapWordToOb& operator=(const CFpmVbaMapWordToOb&) = delete;

  // Each under the map's lock.
  BOOL Lookup(WORD wKey, CObject*& rValue);
  void SetAt(WORD wKey, CObject* pValue);
  BOOL RemoveKey(WORD wKey);
  POSITION GetStartPosition();
  void GetNextAssoc(POSITION& rPosition, WORD& rKey, CObject*& rValue);
  INT_PTR GetCount();
  BOOL IsEmpty() { return GetCount() == 0; }

  CProjekt* GetProjekt() const { return m_pProjekt; }
  void SetProjekt(CProjekt* pProjekt) { m_pProjekt = pProjekt; }
  CCriticalSection& GetLock() { return m_lock; }

 protected:
  // Loading reads only objects of the element class; an object read replaces the one held
  // under its key, which is deleted. The map is not emptied first.
  void SerializeMap(CArchive& ar, const CRuntimeClass* pElementClass);
  // Deletes every object and empties the map, under the lock.
  void DeleteObjects();

 private:
  CProjekt* m_pProjekt;
  CMapWordToOb m_map;
  CCriticalSection m_lock;
};
