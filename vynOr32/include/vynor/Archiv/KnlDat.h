// One channel of a loaded archive file: its channel-table entry and its value records in time
// order, and the value area of the value file that all channels of a file share.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"
#include "vynor/Archiv/ArchivRecord.h"
#include "vynor/Archiv/KnlRecord.h"

class CArchDat;
class QV_CArchiv;
class QV_CVarArv;
class CVariableBase;

class CKnlDat : public CKnlRecord {
  DECLARE_SERIAL(CKnlDat)

 public:
  CKnlDat();
  CKnlDat(CProjekt* pProjekt, CArchDat* pArchDat);
  CKnlDat(CArchDat* pArchDat, const CKnlRecord& record);
  // The channel of an archived variable: its link, names and calculations, no records.
  CKnlDat(CArchDat* pArchDat, const QV_CVarArv& variable);
  CKnlDat(const CKnlDat& other);
  CKnlDat& operator=(const CKnlRecord& other) override;
  CKnlDat& operator=(const CKnlDat& other);
  ~CKnlDat() override;

  // Tag, the value list, the change marks, then the entry's stream form.
  void Serialize(CArchive& ar) override;

  CArchDat* GetArchDat() const { return m_pArchDat; }
  void SetArchDat(CArchDat* pArchDat) { m_pArchDat = pArchDat; }
  CVariableBase* GetVariable() const { return m_Variable.GetVariable(); }
  INT GetChanged() const { return m_bChanged; }
  BOOL IsChanged() const { return m_bChanged != 0; }
  // A flag of 0 clears the mark. The first mark after a clear keeps the end of the owner's
  // period (one second less with [ARCHIV] ZEIT_AUTOMATISCH) as end time, and as the times of
  // minimum and maximum, or with [ARCHIV] MIN_MAX_ENDE_ZEIT their records' own times. TRUE.
  BOOL SetChanged(INT nFlag);
  DWORD GetEndTime() const { return m_nEndTime; }
  DWORD GetMinTime() const { return m_nMinTime; }
  DWORD GetMaxTime() const { return m_nMaxTime; }

  // Over the records that the owning archive's status filter accepts: the sum with the OR of
  // their statuses; the first smallest and the first largest record with its status and
  // time. Without records 0 with status 0x40000 (and the period's end as time).
  void CalcSum(CArchivRecord& result) const;
  void CalcMin(CArchivRecord& result) const;
  void CalcMax(CArchivRecord& result) const;
  // The period of these records, ending then, as a calculation state: every record the
  // status filter accepts is added, then the period is closed.
  void CalcPeriod(CBerVar& state, DWORD dwEnd) const;

  // The entry with the number of records held as its record count.
  BOOL WriteHeader(CFile& file);

  // The records of a loaded file become objects on the first call that hands out a position
  // or a record or changes the list; counting, the calculations and writing take them as read.
  INT_PTR GetValueCount() const;
  POSITION GetFirstValue() const;
  CWertDat* GetNextValue(POSITION& pos) const { return static_cast<CWertDat*>(m_Values.GetNext(pos)); }
  CWertDat* GetValue(INT_PTR nIndex) const;
  // Calls visit(CArchivRecord&) with every record in list order, without making objects of the
  // records read; what the visit changes of a read record's fields (not its text) stays. The
  // visit must not call the channel.
  template <class Visit>
  void VisitRecords(Visit visit) const;
  // A copy of the record at the end of the list.
  BOOL AddValue(const CArchivRecord& record);
  // A copy of the record before the position; FALSE for a null position.
  BOOL InsertValueBefore(const CArchivRecord& record, POSITION pos);
  // Takes the record over, before the first one that is later or at the same time.
  void InsertSorted(CWertDat* pRecord);
  // Overwrites the record of the same time, or inserts a copy in time order.
  BOOL MergeValue(const CArchivRecord& record);
  BOOL RemoveValueAt(INT_PTR nIndex);
  // Removes and deletes that record of the list; FALSE when the list does not hold it.
  BOOL RemoveValue(CWertDat* pRecord);
  void RemoveAllValues();

  // Every record of the list with the channel's index; TRUE only when every write succeeded.
  BOOL WriteValues(BYTE nTrailer, WORD nIndex, CFile& valueFile, CFile* pStringFile, BOOL bAppend,
                   DWORD* pdwTextEnd = nullptr);

  // What reading a value area met besides whole, valid records.
  struct CReadResult {
    BOOL bValid = TRUE;       // no record was refused and nothing but a torn last record is left
    BOOL bTorn = FALSE;       // the area ended in a record cut short, which was dropped
    BOOL bTextLost = FALSE;   // a text the string file could not give was read empty
  };
  // Reads records from the value file's position to its end behind the records of the channels
  // their indices name. A record with an index beyond the channels or with time 0 ends the reading as
  // invalid; a record cut short at the end is dropped.
  static CReadResult ReadValues(CProjekt* pProjekt, const CArray<CKnlDat*, CKnlDat*>& channels, CFile& valueFile,
                                CFile* pStringFile);

  // "SU", "MW", "MI", "MA" for the codes '1' to '4', else empty; " [abbreviation]" or empty;
  // the code of an abbreviation, 0 for any other text.
  static CString GetCalcAbbrev(int nCalculation);
  static CString GetCalcSuffix(int nCalculation);
  static int GetCalcCode(const CString& strAbbrev);
  // "MI(AB,SU(X,V))": the calculations around the link's display text.
  void GetLongName(CString& strName) const;
  // The link's text and the calculation suffix; empty while the link does not resolve.
  void GetName(CString& strName) const;

 private:
  // The records read from a file and not yet made into objects, with the project their objects get.
  struct CReadRecords {
    CProjekt* pProjekt = nullptr;
    std::vector<CArchivRecord::CFields> fields;
  };
  // Guards the records read into every channel while they are visited or become objects (once
  // per channel): a loaded file may be read from more than one thread.
  static std::mutex& ReadRecordsLock();

  CWertDat* NewCopy(const CArchivRecord& record);
  static CReadResult ParseValues(CProjekt* pProjekt, const CArray<CKnlDat*, CKnlDat*>& channels, CFile& valueFile,
                                 CFile* pStringFile);
  // While the list holds no objects, the records read, with room for as many more as the channel
  // table counts, at most nRoom, which loses them; else null.
  std::vector<CArchivRecord::CFields>* ReserveRead(CProjekt* pProjekt, ULONGLONG& nRoom);
  void DropEmptyRead();
  // The record at pBytes, which then stand behind it, as an object with its text behind the others.
  void TakeObject(CProjekt* pProjekt, const BYTE*& pBytes, const BYTE* pEnd, CFile* pStringFile, BOOL* pbTextLost,
                  CWertDat::CBatch& batch);
  // The records read and not yet made into objects become objects at the list's end.
  void MakeRecords() const;
  // The owner's archive definition when its status filter is on.
  const QV_CArchiv* GetStatusFilter() const;
  BOOL TakesPart(const CArchivRecord& record, const QV_CArchiv* pFilter) const;
  void CalcExtreme(CArchivRecord& result, bool bMinimum) const;
  void ClearKdaStatus(CArchivRecord& result) const;

  INT m_bChanged = 0;
  INT m_nReserved = 0;
  QV_CObList m_Values;
  // The records read behind those of the list and not yet asked for as objects (a loaded day
  // file holds about a million records; an object with its list node takes three times their bytes).
  // The flag tells without the lock whether there are any.
  mutable std::atomic<bool> m_bRead{false};
  mutable std::unique_ptr<CReadRecords> m_pRead;
  CArchDat* m_pArchDat = nullptr;
  DWORD m_nEndTime = 0;
  DWORD m_nMinTime = 0;
  DWORD m_nMaxTime = 0;
};

template <class Visit>
void CKnlDat::VisitRecords(Visit visit) const {
  std::unique_lock<std::mutex> hold(ReadRecordsLock(), std::defer_lock);
  if (m_bRead.load(std::memory_order_acquire)) hold.lock();
  for (POSITION pos = m_Values.GetHeadPosition(); pos != nullptr;) visit(static_cast<CArchivRecord&>(*GetNextValue(pos)));
  if (!m_pRead) return;
  CArchivRecord record;
  for (CArchivRecord::CFields& fields : m_pRead->fields) {
    record.SetFields(fields);
    visit(record);
    fields = record.GetFields();
  }
}
