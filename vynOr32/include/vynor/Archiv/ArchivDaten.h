// The archive files of one archive that a consumer holds in memory (views, revision, trends,
// exports): found for a filter's period, loaded up to a memory limit, filtered, revised and
// written back; and the file periods of archives: when the period that holds a moment ends.
#pragma once

#include "platform/framework.h"
#include "qvtools/DeleteWatch.h"
#include "qvtools/QV_ObList.h"
#include "vynor/Archiv/ArchivNet.h"
#include "vynor/Projekt/ProjektListener.h"

class CArchDat;
class CArchivRecord;
class CArchivVerw;
class CArvHdr;
class CFilter;
class CKnlDat;
class CProjektRT;
class CWertDat;
class QV_CArchiv;

class CArchivDaten : public CObject, public CProjektListener {
  DECLARE_SERIAL(CArchivDaten)

 public:
  // Period options of an archive's Modus.
  static constexpr DWORD kModusMonthly = 0x800;
  static constexpr DWORD kModusYearly = 0x1000;
  // What Save gives.
  static constexpr int kSaved = 1;
  static constexpr int kNotSaved = 0;
  static constexpr int kNotPossible = -1;

  CArchivDaten();
  explicit CArchivDaten(CProjektRT* pProjekt);
  CArchivDaten(const CArchivDaten&) = delete;
  CArchivDaten& operator=(const CArchivDaten&) = delete;
  ~CArchivDaten() override;

  // The archive name, then 1 and the list of loaded files as an object; loading takes the
  // project of the archive's context and replaces the files by those read.
  void Serialize(CArchive& ar) override;

  // The project, and the automatic-time option of its archive manager.
  void SetProjekt(CProjektRT* pProjekt);
  CProjektRT* GetProjekt() const { return m_pProjekt; }
  DWORD GetAutomaticTime() const { return m_dwAutomaticTime; }
  const CString& GetArchivName() const { return m_strArchivName; }
  // The archive whose files are added by hand (AddFile) rather than loaded, to be saved.
  void SetArchivName(const CString& strName) { m_strArchivName = strName.Left(2); }
  DWORD GetFrom() const { return m_dwFrom; }
  DWORD GetTo() const { return m_dwTo; }

  // The files of the filter's archive (its first two characters) that hold values of the
  // filter's period, each read whole and put at the head (so the oldest comes first); a
  // damaged file is left out. Stops with what it has (TRUE) once [ARCHIV] SPEICHER KB would
  // be exceeded, telling a stand-alone project's operator. FALSE without archive name, or
  // when the application ends or this object is deleted meanwhile. The client side asks the
  // server unless [ARCHIV] CLIENTS_LOAD_LOCAL is set.
  // With the batch filter on, a file is a batch: taken when the filter accepts the archive,
  // the file's batch text and its time span; a batch reaching over an edge of the period
  // may widen the filter's period. With LastCharge the period becomes 2000-01-01 to now and
  // the newest Count closed batches are taken (Count 0: FALSE).
  BOOL Load(CFilter& filter);
  BOOL LoadAndFilter(CFilter& filter);
  // The server loads the filter's files and sends them; this waits for them up to the network
  // module time-out, handling messages meanwhile. TRUE when they arrived. A request that cannot
  // go out loads the local files. FALSE while another wait runs and without archive manager.
  BOOL LoadFromServer(CFilter& filter);
  // Removes the records that fail the filter: outside [from, to), and unless all entries are
  // asked for, of a variable not selected, out of the value range or text mask, or without
  // one of the status masks. TRUE.
  BOOL Filter(const CFilter& filter);
  // Writes the modified files back: kSaved, kNotSaved, or kNotPossible without archive manager
  // or archive definition (logged). bMark keeps a save state that lets later saves go on past
  // a file changed on disk. The client side, unless silent, has the server save them and
  // waits for its answer (kSaved once it came, kNotSaved without); a request that cannot go
  // out saves here.
  int Save(BOOL bMark, BOOL bSilent);
  // The open file of a running archive is written with its pair held, so that no record
  // appended meanwhile is lost, and the archive's running calculation follows it. A file
  // changed on disk since it was read is not written: bSilent ends with kNotSaved, otherwise
  // the operator is told and the next file follows.
  int SaveModified(BOOL bSilent);

  // A copy of the record into the file that holds its time (loaded, read or made from the
  // archive), in the channel of that variable name (at the index when it names it); the
  // stored copy, or null when its time lies outside the load's period (the operator is told),
  // there is no such file or channel, or the file changed on disk.
  CWertDat* InsertRecord(const CString& strVariable, INT_PTR nIndex, const CArchivRecord& record);
  // The new record in place of the old one of the channel: at the same time the old record
  // takes its values, otherwise the new one is inserted and the old one deleted. The stored
  // record or null.
  CWertDat* ReplaceRecord(CKnlDat& channel, CWertDat& oldRecord, const CArchivRecord& newRecord);

  // The loaded files; a file taken goes to the head. The list owns them.
  void AddFile(CArchDat* pFile);
  // A file taken at the end (a buffer filled in time order); the removal and deletion of one.
  void AppendFile(CArchDat* pFile);
  void RemoveFileAt(INT_PTR nIndex);
  const QV_CObList& GetFiles() const { return m_files; }
  // The files delivered by the server in place of those held, in their order.
  void TakeList(QV_CObList& files);
  INT_PTR GetFileCount() const { return m_files.GetCount(); }
  CArchDat* GetFile(INT_PTR nIndex) const;
  void Reset();
  // The first file of that header name; the first whose period (start, end] holds the time.
  CArchDat* FindFileByName(const CString& strName) const;
  CArchDat* FindFileByTime(DWORD dwTime) const;

  // The end of the file period that holds t: monthly and yearly periods from the cycle
  // start's place in its month or year (local time); otherwise the raster of cycle seconds
  // laid from the cycle start, moved by an hour when the daylight-saving state of t differs
  // from the cycle start's. A time on the raster is its own end.
  static DWORD ComputeArchivFileEnd(DWORD t, DWORD dwCycle, DWORD dwCycleStart, DWORD dwModus);
  // The archive's Modus, Cycle and CycleStart; TRUE when it is configured with a cycle.
  static BOOL GetArchivCycle(CProjektRT* pProjekt, const CString& strArchiv, DWORD& dwCycle, DWORD& dwCycleStart,
                             DWORD& dwModus);
  static QV_CArchiv* FindArchiv(const CArchivVerw* pVerw, const CString& strName);

 private:
  struct CPeriodOptions {
    BOOL bCycle;
    DWORD dwCycle;
    DWORD dwCycleStart;
    DWORD dwModus;
  };

  BOOL LoadLocal(CFilter& filter);
  enum class Request { NotSent, Answered, NoAnswer, Deleted };
  // Registers with the project under the request's listener id, sends the request and waits
  // for the answer. Deleted: this object went meanwhile and must not be touched.
  Request AskServer(archiv_net::Message kind, const CObject& request, WORD& wListenerId);
  BOOL IsTaken(CArchDat& file, const CArvHdr& candidate, const CPeriodOptions& period, CFilter& filter);
  void TellMemoryLimit(const CString& strFile) const;
  BOOL IsStopped(const CDeleteBool& deleted) const;
  int SaveFile(CArchDat& file);
  CArchDat* FileForTime(DWORD t);

  CDeleteWatch m_deleteWatch;
  CProjektRT* m_pProjekt = nullptr;
  // A wait for the server runs.
  BOOL m_bWaiting = FALSE;
  DWORD m_dwAutomaticTime = 0;
  CString m_strArchivName;
  QV_CObList m_files;
  DWORD m_dwSaveState = 0;
  DWORD m_dwFrom = 0;
  DWORD m_dwTo = 0;
};
