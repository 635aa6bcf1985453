// The math driver's cache of one source variable (its last value, status and time stamp, the
// math variables that read it, and how many registrations need the source advised), the map
// of these caches by source link, and the value record in which a variable's value travels
// through the math driver's queues.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "platform/framework.h"
#include "vynor/Sy_Ma32/VarLinkMap.h"
#include "vynor/Variablen/ProjektVariable.h"

class CVariableRT;
class SQDATMap;

// A variable's value as the math driver queues it; the record is itself the link to its
// variable.
class CMatheWert : public CProjektVariable {
 public:
  CMatheWert() = default;
  // Linked to the variable (owner: the project), with the telegram number, the low half of
  // the status, the time stamp and the converted value of the variable's current value, and
  // the state number of its reaction-matrix state: the counter byte of its current state less
  // 1, -1 without matrix.
  CMatheWert(CProjekt* pProjekt, CVariableRT* pVariable);
  CMatheWert(const CMatheWert& other) : CProjektVariable(other) { CopyValue(other); }
  CMatheWert& operator=(const CMatheWert& other);

  // Everything but the link.
  void CopyValue(const CMatheWert& other);

  double m_dWert = 0.0;
  CString m_str1;
  CString m_str2;
  DWORD m_dwStatus = 0;
  DWORD m_dwZeit = 0;  // seconds
  WORD m_wMsec = 0;
  WORD m_wTelNr = 0;
  LONG m_lZustand = -1;
};

// A queue of value records that deletes the records it still holds.
class CMatheWertListe {
 public:
  CMatheWertListe() = default;
  CMatheWertListe(const CMatheWertListe&) = delete;
  CMatheWertListe& operator=(const CMatheWertListe&) = delete;
  ~CMatheWertListe() = default;

  void AddTail(std::unique_ptr<CMatheWert> pWert) { m_records.push_back(std::move(pWert)); }
  // The head record, or null when the queue is empty.
  std::unique_ptr<CMatheWert> RemoveHead();
  bool IsEmpty() const { return m_records.empty(); }
  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_records.size()); }

 private:
  std::deque<std::unique_ptr<CMatheWert>> m_records;
};

class SQDAT : public CObject {
  DECLARE_SERIAL(SQDAT)

 public:
  enum { IMAGE_SIZE = 72 };
  using CAbhaengige = std::vector<std::unique_ptr<CProjektVariable>>;

  SQDAT() = default;
  SQDAT(const SQDAT& other);
  SQDAT& operator=(const SQDAT&) = delete;

  // The cache stores nothing of its own in an archive.
  void Serialize(CArchive& ar) override;

  // The cache's 72-byte image in the grouped map of math records: value at 8, status at 16,
  // seconds at 20, milliseconds at 24, telegram number at 26, received flag at 28, state
  // number at 60, use count at 64; every other byte is 0 (no address is ever stored, and the
  // bytes read there are not used).
  void StoreImage(CArchive& ar) const;
  void LoadImage(CArchive& ar);

  // The value and status; TRUE when the cache holds a time stamp (it received a value).
  BOOL GetWert(double& dWert, DWORD& dwStatus) const;
  BOOL GetWertZeit(double& dWert, DWORD& dwStatus, DWORD& dwZeit, WORD& wMsec) const;
  BOOL HasZeit() const { return m_dwZeit != 0; }

  // Enters the dependant under the key (a new cache when the key has none); a dependant is
  // listed once. With the count flag the registration counts as a user. FALSE without memory.
  static BOOL RegisterDependent(SQDATMap& map, const CProjektVariable& key, const CProjektVariable& dependent,
                                BOOL bCount);
  // Stores the record's value in the cache of its variable; the math variables that read
  // it, or null when the map has no cache for it.
  static const CAbhaengige* UpdateSource(SQDATMap& map, const CMatheWert& record);

  const CAbhaengige& GetAbhaengige() const { return m_abhaengige; }

  double m_dWert = 0.0;
  DWORD m_dwStatus = 0;      // the low half of the source's status
  DWORD m_dwZeit = 0;        // seconds; 0 while the cache holds no value
  WORD m_wMsec = 0;
  WORD m_wTelNr = 0;         // telegram number
  DWORD m_dwEmpfangen = 0;   // set to 1 whenever a value is stored
  LONG m_lZustand = -1;      // the source's state number, -1 until a value is stored
  DWORD m_dwUseCount = 0;    // registrations that need the source advised

 private:
  CAbhaengige m_abhaengige;  // links of the math variables that read the source
};

// The caches by source link. Owning maps delete their caches; non-owning ones serve as plain
// sets of links (items may be null).
class SQDATMap : public CObject, public CVarLinkMap<SQDAT> {
 public:
  explicit SQDATMap(bool bOwner = true) : CVarLinkMap<SQDAT>(bOwner) {}

  // The grouped block: version 1 (WORD), the owner flag (BYTE), when owning the class flag
  // (no class: 0); the group count; per group its entry count and per entry the key's own
  // record followed, when owning, by the same-class flag and the cache's object reference,
  // when not owning, by the cache's 72-byte image. Loading empties the map first; the caches
  // a non-owning map reads are kept beside it until the next load or its end.
  void Serialize(CArchive& ar) override;

 private:
  std::vector<std::unique_ptr<SQDAT>> m_loaded;
};
