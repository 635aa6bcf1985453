// CAlarmObjMap: the owning map of the alarm configuration's objects (groups, classes, areas and
// an area's per-class counters). Items are kept in insertion order under a 16-bit number and a
// second key: a name, or in an area the 32-bit class number.
//
// Two stored forms:
// - the map form: the owning block of CIndexedObArray keyed by the number (WORD) and the second
//   key: version, owner flag, class flag (and the class when the map has a static serial
//   class), the count, then per item its number, second key, position (LONG), the same-class
//   flag and the item (its bare record when of the static serial class, else the item as a
//   framework object with its class record);
// - the word-map form of older projects: the count, then per item the number (WORD) and the item
//   as a framework object (with its class record).
#pragma once

#include <memory>
#include <vector>

#include "platform/framework.h"
#include "qvtools/IndexedObArray.h"

template <class TYPE, class KEY2>
class CAlarmObjMap : public CObject {
 public:
  struct CZuordnung {
    WORD wNummer;
    KEY2 key2;
    TYPE* pItem;
  };

  // Items of exactly pStaticSerial are stored in the map form without class information.
  explicit CAlarmObjMap(CRuntimeClass* pStaticSerial = nullptr) : m_pStaticSerial(pStaticSerial) {}
  CAlarmObjMap(const CAlarmObjMap&) = delete;
  CAlarmObjMap& operator=(const CAlarmObjMap&) = delete;
  ~CAlarmObjMap() override { LoescheAlle(); }

  // Takes the item over; an item held under the same number before is deleted.
  void SetAt(WORD wNummer, const KEY2& key2, TYPE* pItem);
  BOOL Lookup(WORD wNummer, TYPE*& pItem) const;
  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_eintraege.size()); }
  BOOL IsEmpty() const { return m_eintraege.empty(); }
  const std::vector<CZuordnung>& GetEintraege() const { return m_eintraege; }
  // Deletes every item, then empties the map.
  void LoescheAlle();

  // A new empty item of the map's kind.
  virtual TYPE* NeuesItem() const = 0;

  void SerializeMap(CArchive& ar);
  void SerializeWordMap(CArchive& ar);
  // The map form when bMapForm is set, else the word-map form.
  void SerializeForm(CArchive& ar, BOOL bMapForm) {
    if (bMapForm)
      SerializeMap(ar);
    else
      SerializeWordMap(ar);
  }
  // Deletes every item, then enters a copy (NeuesItem, then the item's Assign) of each item of
  // the other map under the same keys.
  void KopiereItems(const CAlarmObjMap& other);

 protected:
  // The second key under which an item read in the word-map form is entered.
  virtual KEY2 KeyAusItem(WORD wNummer, const TYPE& item) const = 0;

 private:
  // The table through which the map form is stored and read. It owns the items for the
  // duration, so that it writes and reads its owning block, and gives them back at its end.
  class CTabelle : public CIndexedObArray<WORD, KEY2, TYPE> {
   public:
    explicit CTabelle(CRuntimeClass* pStaticSerial) : CIndexedObArray<WORD, KEY2, TYPE>(true, 10, pStaticSerial) {}
    ~CTabelle() override { this->SetOwner(false); }
  };
  // Enters the table's items in their stored order; the table's end leaves them alive.
  void Uebernimm(CTabelle& tabelle);

  std::vector<CZuordnung> m_eintraege;
  CRuntimeClass* m_pStaticSerial;
};

template <class TYPE, class KEY2>
void CAlarmObjMap<TYPE, KEY2>::SetAt(WORD wNummer, const KEY2& key2, TYPE* pItem) {
  for (CZuordnung& eintrag : m_eintraege) {
    if (eintrag.wNummer != wNummer) continue;
    if (eintrag.pItem != pItem) delete eintrag.pItem;
    eintrag.key2 = key2;
    eintrag.pItem = pItem;
    return;
  }
  m_eintraege.push_back(CZuordnung{wNummer, key2, pItem});
}

template <class TYPE, class KEY2>
BOOL CAlarmObjMap<TYPE, KEY2>::Lookup(WORD wNummer, TYPE*& pItem) const {
  for (const CZuordnung& eintrag : m_eintraege) {
    if (eintrag.wNummer != wNummer) continue;
    pItem = eintrag.pItem;
    return TRUE;
  }
  return FALSE;
}

template <class TYPE, class KEY2>
void CAlarmObjMap<TYPE, KEY2>::LoescheAlle() {
  for (CZuordnung& eintrag : m_eintraege) delete eintrag.pItem;
  m_eintraege.clear();
}

template <class TYPE, class KEY2>
void CAlarmObjMap<TYPE, KEY2>::SerializeMap(CArchive& ar) {
  CTabelle tabelle(m_pStaticSerial);
  if (ar.IsStoring()) {
    for (const CZuordnung& eintrag : m_eintraege) tabelle.Add(eintrag.wNummer, eintrag.key2, eintrag.pItem);
    tabelle.Serialize(ar);
    return;
  }
  // Items read before a damaged part stay in the map.
  try {
    tabelle.Serialize(ar);
  } catch (...) {
    Uebernimm(tabelle);
    throw;
  }
  Uebernimm(tabelle);
}

template <class TYPE, class KEY2>
void CAlarmObjMap<TYPE, KEY2>::Uebernimm(CTabelle& tabelle) {
  for (INT_PTR i = 0; i < tabelle.GetSize(); ++i) {
    TYPE* pItem = tabelle.GetAt(static_cast<int>(i));
    WORD wNummer = 0;
    KEY2 key2{};
    if (pItem == nullptr || !tabelle.FindFirstKey(pItem, wNummer)) continue;
    tabelle.FindSecondKey(pItem, key2);
    SetAt(wNummer, key2, pItem);
  }
}

template <class TYPE, class KEY2>
void CAlarmObjMap<TYPE, KEY2>::SerializeWordMap(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_eintraege.size()));
    for (const CZuordnung& eintrag : m_eintraege) {
      ar << eintrag.wNummer;
      ar.WriteObject(eintrag.pItem);
    }
    return;
  }
  for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
    WORD wNummer = 0;
    ar >> wNummer;
    std::unique_ptr<CObject> pObject(ar.ReadOwnedObject(TYPE::GetThisClass()));
    if (pObject == nullptr) continue;
    TYPE* pItem = static_cast<TYPE*>(pObject.get());
    SetAt(wNummer, KeyAusItem(wNummer, *pItem), pItem);
    pObject.release();
  }
}

template <class TYPE, class KEY2>
void CAlarmObjMap<TYPE, KEY2>::KopiereItems(const CAlarmObjMap& other) {
  if (&other == this) return;
  LoescheAlle();
  for (const CZuordnung& eintrag : other.m_eintraege) {
    TYPE* pKopie = NeuesItem();
    pKopie->Assign(*eintrag.pItem);
    m_eintraege.push_back(CZuordnung{eintrag.wNummer, eintrag.key2, pKopie});
  }
}
