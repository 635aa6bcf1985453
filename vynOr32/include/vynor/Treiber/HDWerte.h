// The value history: for every variable configured for it, a ring of its values sampled at a
// fixed cycle, one block of it in memory and the whole ring in the file "%08x.HDD" of the
// variable's id in the project's run-time data folder.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Map.h"
#include "vynor/Projekt/ProjektListener.h"

class CHDWerteMap;
class CObList;
class CProjektRT;
class CVariableRT;
class CVerbindung;
class SL;

// The option bit of the variable record (bit 4 of its flag word) that the history sets when it
// gives the variable an entry.
constexpr DWORD HD_VARIABLE_FLAG = 1u << 4;

// The file of the variable's history: the data folder and "%08x.HDD" of its id.
void GetHDFileName(const CVariableRT* pVariable, CString& strName);

// The recording state of one variable: the time of its last recorded entry.
class CHDWerte : public CObject {
  DECLARE_SERIAL(CHDWerte)

 public:
  static constexpr DWORD kHeaderSize = 256;
  static constexpr DWORD kRecordSize = 24;
  // The largest block in memory.
  static constexpr DWORD kMaxBlock = 84;

  CHDWerte() = default;
  explicit CHDWerte(CVariableRT* pVariable) : m_pVariable(pVariable) {}
  CHDWerte(const CHDWerte& other) : CObject() { Assign(other); }
  CHDWerte& operator=(const CHDWerte& other) {
    Assign(other);
    return *this;
  }
  ~CHDWerte() override = default;

  // Tag (sub-version 0), last seconds, last milliseconds, the variable's id (0 without one);
  // loading finds the variable in the context project's variable manager.
  void Serialize(CArchive& ar) override;
  virtual void Assign(const CHDWerte& other);

  // The largest divisor of the ring's capacity that is at most 84.
  static WORD BlockSize(DWORD dwCapacity);
  // Gives the variable a zero block and takes the ring position from its file; the block of
  // that position is read when bLoadBlock is set.
  void InitBlock(BOOL bLoadBlock);
  // Writes the entries due from the last recorded one up to the moment, stamped on the cycle's
  // grid (with the fill option) or with the moment itself; the number written.
  int RecordUpTo(const CHDWerteMap& store, DWORD dwSek, WORD wMs);
  // The variable's current value, stamped with the last recorded time, as the next entry; a
  // completed block goes to the file and the next block of the ring comes into memory. FALSE
  // when the file can be neither opened nor made (the ring position still wraps).
  BOOL WriteValue();
  // The block in memory and the ring position to the file.
  BOOL SaveBlock();
  // Values of the variable in time order: recording steps back before the first that an
  // entry precedes and records again with each value in force from its time on, up to now.
  void InsertValues(const CHDWerteMap& store, const CObList& values, DWORD dwSek, WORD wMs);
  // Steps back to the newest entry earlier than the moment; recording goes on behind it.
  // FALSE after a whole ring without one.
  BOOL RewindTo(DWORD dwSek, WORD wMs);
  // The ring from its file, oldest first, followed by the block's entries newer than the file's
  // last; FALSE (and only the block's entries) when the file cannot be read.
  BOOL ReadAll(CHistoryValues& values) const;

  CVariableRT* GetVariable() const { return m_pVariable; }
  DWORD GetLastSek() const { return m_dwLastSek; }
  WORD GetLastMs() const { return m_wLastMs; }
  void SetLast(DWORD dwSek, WORD wMs) {
    m_dwLastSek = dwSek;
    m_wLastMs = wMs;
  }

 private:
  DWORD Capacity() const;
  WORD Block() const;
  BOOL OpenRing(CFile& file, BYTE* pHeader) const;
  void ReadBlock(CFile& file, DWORD dwFirst) const;

  DWORD m_dwLastSek = 0;
  WORD m_wLastMs = 0;
  CVariableRT* m_pVariable = nullptr;
};

// The history store of a running project: the recording state of each variable by its id.
class CHDWerteMap : public QV_CSyncMap<DWORD, DWORD, CHDWerte*, CHDWerte*, CHDWerte> {
 public:
  explicit CHDWerteMap(CProjektRT* pProjekt);
  CHDWerteMap(const CHDWerteMap&) = delete;
  CHDWerteMap& operator=(const CHDWerteMap&) = delete;
  // Saves every block first.
  ~CHDWerteMap() override;

  // The project reads its history files itself: it has no network, is the server, or has the
  // network's local flag set.
  static BOOL LoadsLocally(CProjektRT& projekt);

  // An entry for every variable that keeps a history (not a text, a cycle of at least 1 ms,
  // a capacity, no channel archive), advised on the connection; the number of entries. A
  // standby does nothing and answers 1.
  INT_PTR Init(CVerbindung* pConnection);
  // The entries due up to now of every variable that has a value.
  void Record();
  // Time-stamped values (WS) that a standby buffered before it took over, for each variable
  // inserted at their own times. The list is left as it is.
  void InsertValueList(const SL& values);
  // Recording on or off; on starts every entry at now, on its cycle's grid in seconds.
  void SetActive(BOOL bOn);
  BOOL IsActive() const { return m_bActive; }
  // The flag alone, without the settings and the entries' times: a standby takes the server's.
  void SetActiveFlag(BOOL bOn) { m_bActive = bOn ? TRUE : FALSE; }
  void SaveAll();
  void SetEntry(DWORD dwId, CHDWerte* pEntry);
  void RemoveEntry(DWORD dwId);
  // The variable's history whose seconds lie in [from, to], oldest first; FALSE, with an empty
  // list, when it keeps none or none lies there.
  BOOL GetValues(const CVariableRT* pVariable, CHistoryValues& values, DWORD dwFrom, DWORD dwTo) const;

  CProjektRT* GetProjekt() const { return m_pProjekt; }
  BOOL IsFilling() const { return m_bFill; }

 private:
  template <class F>
  void ForEachEntry(F&& f);

  CProjektRT* m_pProjekt;
  BOOL m_bFill = TRUE;
  BOOL m_bActive = FALSE;
};
