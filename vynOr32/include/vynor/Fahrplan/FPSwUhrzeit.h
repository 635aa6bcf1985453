// Resolved switching points: a switching time copied with the local date and time at which it
// falls due and its own copy of the switching value, and the lists a schedule keeps them in,
// ordered by due time.
#pragma once

#include <map>

#include "vynor/Fahrplan/FPObjekt.h"
#include "vynor/Fahrplan/FpmSync.h"
#include "vynor/Fahrplan/FPUhrzeit.h"
#include "vynor/RiDira32/QV_VbaObList.h"

class CFPSwUhrzeit : public CFPUhrzeit {
  DECLARE_SERIAL(CFPSwUhrzeit)

 public:
  CFPSwUhrzeit() = default;
  // A copy of the time (with a fresh GUID) holding a copy of the value.
  CFPSwUhrzeit(const CFPUhrzeit& time, const CFPObjekt& value);
  ~CFPSwUhrzeit() override { delete m_pValue; }
  CFPSwUhrzeit(const CFPSwUhrzeit&) = delete;
  CFPSwUhrzeit& operator=(const CFPSwUhrzeit&) = delete;

  // The switching time's record, WORD version 1, the event time and the value as an object.
  void Serialize(CArchive& ar) override;

  // The switching time's text, then the event time and the value's address.
  void GetInfoText(CString& strText) const override;
  const CLTime& GetDueTime() const { return Time; }
  CFPObjekt* GetValue() const { return m_pValue; }
  // Low 16 bits: the time's identifier; high 16 bits: the value's line identifier.
  DWORD GetCellKey() const;

  // For a point of a user event: the trigger time that produced it.
  CLTime EvTime;

 private:
  CFPObjekt* m_pValue = nullptr;
};

// A locked list of points with a sorted flag; every operation takes the list's own critical
// section. The flat list of a schedule owns its points; its cell lists do not. Record: WORD
// version 1, then the object list's; the sorted flag is not part of it.
class CFPSwUhrzeitL : public QV_VbaObList {
  DECLARE_SERIAL(CFPSwUhrzeitL)

 public:
  explicit CFPSwUhrzeitL(bool bOwning = true) : m_bOwning(bOwning) { SetElementClass(RUNTIME_CLASS(CFPSwUhrzeit)); }
  ~CFPSwUhrzeitL() override;
  CFPSwUhrzeitL(const CFPSwUhrzeitL&) = delete;
  CFPSwUhrzeitL& operator=(const CFPSwUhrzeitL&) = delete;

  void Serialize(CArchive& ar) override;
  // Appends and clears the sorted flag.
  void Append(CFPSwUhrzeit* pPoint);
  // Adds at the head and clears the sorted flag.
  void Prepend(CFPSwUhrzeit* pPoint);
  CFPSwUhrzeit* GetNextPoint(POSITION& pos) const { return static_cast<CFPSwUhrzeit*>(GetNext(pos)); }
  // The first point due exactly then; a sorted list stops at the first later one.
  CFPSwUhrzeit* FindByTime(const CLTime& time);
  // Removes every point; deletes them when the list owns them.
  void RemoveAllPoints();
  // Removes the point without deleting it.
  bool RemovePoint(CFPSwUhrzeit* pPoint);
  // Ascending by due time, stable: a point moves before its predecessor only while the
  // predecessor is due strictly later.
  void Sort();
  bool IsSorted() const { return m_bSorted; }
  // At level 0x40 of the scheduler's diagnosis: a record of the list's identity, count and
  // sorted flag, then one per point with its description.
  void Dump(const CProjekt* pProjekt);
  CCriticalSection& GetLock() { return m_lock; }

 private:
  bool m_bOwning;
  bool m_bSorted = true;
  CCriticalSection m_lock;
};

// A schedule's resolved points: the flat list, which owns them, and one list per cell. Record:
// WORD version 1, the flat list, the 32-bit count of cells, then per cell its 32-bit key and
// its 32-bit sorted flag. Loading rebuilds the cells from the flat list (each in the reverse of
// its order there) and sorts those that were stored sorted.
class CFPSwUhrzeitList : public CObject {
  DECLARE_SERIAL(CFPSwUhrzeitList)

 public:
  CFPSwUhrzeitList() = default;
  ~CFPSwUhrzeitList() override { RemoveAll(); }
  CFPSwUhrzeitList(const CFPSwUhrzeitList&) = delete;
  CFPSwUhrzeitList& operator=(const CFPSwUhrzeitList&) = delete;

  void Serialize(CArchive& ar) override;
  void Add(CFPSwUhrzeit* pPoint);
  // Takes over every point of the other in its order; the other is left empty.
  void MergeFrom(CFPSwUhrzeitList& other);
  // Deletes every point and the cell lists.
  void RemoveAll();
  void Sort();
  // Removes the points due from start to end, both included; FALSE when start is later than
  // end; TRUE when any was removed.
  BOOL RemoveRange(const CLTime& start, const CLTime& end, BOOL bDelete);
  // The same for the points of one user event.
  BOOL RemoveUserEventRange(const CLTime& start, const CLTime& end, WORD wUserEventId, BOOL bDelete);
  CFPSwUhrzeit* GetHead();
  // Removes the head from the flat list and its cell; the caller takes it over.
  CFPSwUhrzeit* RemoveHead();
  BOOL IsEmpty();
  void Dump(const CProjekt* pProjekt) { m_flat.Dump(pProjekt); }

  CFPSwUhrzeitL& GetFlatList() { return m_flat; }
  // The cell's list, or none.
  CFPSwUhrzeitL* GetCell(DWORD dwKey);

 private:
  template <class Test>
  BOOL RemoveIf(const CLTime& start, const CLTime& end, BOOL bDelete, Test test);
  void RemoveFromCell(CFPSwUhrzeit* pPoint);
  void ClearCells();

  CFPSwUhrzeitL m_flat;
  std::map<DWORD, CFPSwUhrzeitL*> m_cells;
};
