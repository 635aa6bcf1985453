// CFPUhrzeitListe: a list of switching times, owning them (a schedule's own times) or holding
// pointers only (a schedule's run-time times, which its ancestors own). Its record is the
// object list's (WORD version 0, the count, then each time with its class), then WORD 0.
#pragma once

#include <functional>

#include "vynor/Fahrplan/FPUhrzeit.h"
#include "vynor/Fahrplan/FpmSync.h"
#include "vynor/RiDira32/QV_VbaObList.h"

class CFPUhrzeitListe : public QV_VbaObList {
  DECLARE_SERIAL(CFPUhrzeitListe)

 public:
  enum Kind { kPointers = 0, kOwning = 1 };

  explicit CFPUhrzeitListe(int nKind = kOwning);
  ~CFPUhrzeitListe() override;
  CFPUhrzeitListe(const CFPUhrzeitListe&) = delete;
  CFPUhrzeitListe& operator=(const CFPUhrzeitListe&) = delete;

  // After loading every absolute time is reduced to its time of day on the reference day.
  void Serialize(CArchive& ar) override;

  int GetKind() const { return m_nKind; }
  POSITION Append(CFPUhrzeit* pTime) { return AddTail(pTime); }
  CFPUhrzeit* GetNextTime(POSITION& pos) const { return static_cast<CFPUhrzeit*>(GetNext(pos)); }
  CFPUhrzeit* FindById(DWORD dwId) const;
  // The first time whose time equals the given one exactly.
  CFPUhrzeit* FindByTime(const CLTime& time) const;
  // TRUE when no time but the one of the excepted identifier has the given time.
  BOOL IsTimeFree(const CLTime& time, DWORD dwExceptId) const;
  // Empties the list without deleting the times.
  void RemoveAllPointers();
  // Empties the list, deleting the times when it owns them.
  void Clear();
  void SetOwner(void* pOwner);
  // An owning list takes copies of the other's times (identifiers and GUIDs kept), a pointer
  // list the other's pointers.
  void CopyFrom(const CFPUhrzeitListe& other);
  // Absolute times keep only their time of day (daylight saving unknown); the others stay.
  void ReduceToTimeOfDay();
  // Stable, by time; descending when asked.
  void SortByTime(BOOL bDescending);
  // Kinds 2 and 3 by time; kind 1 by type, then absolute times by time and relative ones by the
  // text their event gives. Stable; descending reverses the order. Other kinds leave it.
  void Sort(int nKind, BOOL bDescending, const std::function<CString(const CFPUhrzeit&)>& eventText);

 private:
  struct CSortKey {
    CFPUhrzeit* pTime;
    CString strEvent;
  };
  using Less = std::function<bool(const CSortKey&, const CSortKey&)>;
  // Under the sort lock; the event texts are taken once, when a text is given.
  void SortBy(const Less& less, BOOL bDescending, const std::function<CString(const CFPUhrzeit&)>* pEventText);

  int m_nKind;
  CCriticalSection m_sortLock;
};
