// One archive file pair in memory: the value file's header, one channel per archived variable
// with its records, the string file's header, and the value file's status when it was read.
#pragma once

#include <memory>
#include <optional>

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"
#include "vynor/Archiv/ArchivFileHeader.h"
#include "vynor/Archiv/ArchivString.h"
#include "vynor/Archiv/KnlDat.h"

class CCelSystem;
class CProjektRT;
class CProjektVariable;
class QV_CArchiv;

class CArchDat : public CArchivFileHeader {
  DECLARE_SERIAL(CArchDat)

 public:
  // What ReadArchivFile gives.
  static constexpr int kRead = 0;
  static constexpr int kMissing = 1;
  static constexpr int kDamaged = 3;

  CArchDat();
  CArchDat(CProjektRT* pProjekt, int nArchivIndex);
  CArchDat(const CArchDat& other);
  CArchDat& operator=(const CArchDat& other);
  ~CArchDat() override;

  void Serialize(CArchive& ar) override;

  // The header's name and the string header's.
  void SetName(const CString& strName);
  virtual std::unique_ptr<CArchivStringHeader> CreateStringHeader() const;

  // The header and one empty channel per archived variable; a string header when a channel
  // holds texts. TRUE.
  BOOL InitFromArchive(const QV_CArchiv& archiv);
  // Keeps the channels that still fit an archived variable (same sources, calculations,
  // running variable and text kind) in the archive's order, adds new ones and deletes the
  // rest; a changed time gap or recording kind starts over from the archive. TRUE.
  BOOL AdaptToArchive(QV_CArchiv& archiv);

  // A save of the pair stopped between its renames is finished first (see WriteArchivFile).
  // 0 read; 1 the value file cannot be opened; 3 its header, entries or records cannot be
  // read. A record cut short at the end is dropped and a text the string file cannot give is
  // read empty, each with one log line; the file still loads.
  int ReadArchivFile(const CString& strName);
  // 0 written, 1 not. Both files are built in memory, written to temporary files, brought to
  // the disk and renamed over the pair, the string file first and the value file last; a save
  // stopped between the renames is finished when the pair is next opened or read.
  int WriteArchivFile(const CString& strName);
  // The reading's second half over files already in memory: 0 read, 3 damaged (logged once).
  int ParseArchivFile(CFile& valueFile, CFile* pStringFile);
  void DeleteArchivFile(const CString& strName);
  // The value file's length; 0 when the pair cannot be opened.
  DWORD GetArchivFileLength(const CString& strName);
  // The value file on disk was written since it was read here: its identity, size or write time
  // (to the nanosecond) changed since the status taken before the read or after the last write.
  // A status from another computer carries whole seconds and the size only, which are compared.
  // FALSE on the client side and for a data set that never read a file.
  BOOL IsChangedOnDisk() const;
  // The file of the archive that holds t (the open one while the archive runs and its period
  // is not over), read, or made empty from the archive when it does not exist. FALSE only for
  // a damaged file.
  BOOL LoadOrCreate(const CString& strArchiv, DWORD t, BOOL bRunning);
  // Begin and end of a file whose header lacks them, from its name's stem or the period of now.
  void SetPeriodTimes(DWORD dwCycle, DWORD dwModus, DWORD dwCycleStart);
  // The bytes of a file with that many records per variable.
  double EstimateSize(double dRecords) const;
  // A cyclic archive's points after from up to to, with every variable's current value and
  // status 0x40000. TRUE.
  BOOL FillGaps(QV_CArchiv& archiv, DWORD dwFrom, DWORD dwTo);
  // Appends one line per record to the text file (made when missing; FALSE when another holds
  // it): the columns of the format's letters D date, Z time, W value, S status texts, V
  // channel, I tag name, U unit, each followed by the separator but the last.
  BOOL ExportText(const CString& strFile, const CString& strFormat, BOOL bUnicode);
  // One export line of a record of the channel, without the line end.
  CString ExportLine(const CKnlDat& channel, const CArchivRecord& record, const CString& strFormat) const;
  // The first channel of that link and calculation.
  CKnlDat* FindChannel(const CProjektVariable& link, int nCalculation) const;
  // The channel at the index when its name (CKnlDat::GetName) is that name, else the first
  // channel of that name; null for none.
  CKnlDat* FindChannelByName(const CString& strName, INT_PTR nIndex) const;
  INT_PTR FindChannelIndex(const CKnlDat* pChannel) const;

  // A revised open file of a running archive hands the sums and extremes of its channels'
  // records, and their number, to the running calculation of the archived variables.
  void UpdateRunningArchive();

  // With the project's revision events on, an event for the record of a channel that has a
  // running variable, collected until the file is written (or posted).
  void LogRecordDeleted(const CWertDat& record);
  void LogRecordChanged(const CWertDat& oldRecord, const CWertDat& newRecord);
  void LogRecordRemoved(const CWertDat& record);
  void PostRevisionEvents();
  INT_PTR GetRevisionEventCount() const { return m_revisionEvents.GetCount(); }
  const CCelSystem* GetRevisionEvent(INT_PTR nIndex) const;

  // The channels in the archive's variable order; the data set owns them.
  INT_PTR GetChannelCount() const { return m_channels.GetCount(); }
  CKnlDat* GetChannel(INT_PTR nIndex) const;
  // Takes the channel over at the end of the list.
  void AddChannel(CKnlDat* pChannel);
  void RemoveAllChannels();
  // Removes and deletes the channel at the index.
  void RemoveChannelAt(INT_PTR nIndex);
  void ClearRecords();

  CProjektRT* GetProjekt() const { return m_pProjekt; }
  const CFileStatus& GetFileStatus() const { return m_fileStatus; }
  CArchivStringHeader* GetStringHeader() const { return m_pStringHeader.get(); }
  BOOL IsModified() const { return m_bModified != 0; }
  // The value file's status on disk becomes the one it is compared with.
  void TakeDiskStatus();
  // The value file's modification time as another computer saved it.
  void SetModificationTime(DWORD dwTime) {
    m_fileStatus.m_mtime = CTime(static_cast<LONGLONG>(dwTime));
    m_diskStamp.reset();
  }
  void SetModified(BOOL bModified) { m_bModified = bModified ? 1 : 0; }

 private:
  // One version of a file on disk: a write, an append or a replacement by rename changes it.
  struct CDiskStamp {
    ULONGLONG nDevice = 0;
    ULONGLONG nInode = 0;
    ULONGLONG nSize = 0;
    LONGLONG nSeconds = 0;
    LONGLONG nNanoseconds = 0;
    bool operator==(const CDiskStamp&) const = default;
  };
  static std::optional<CDiskStamp> StampOf(const CString& strPath);

  BOOL ParseFile(CFile& valueFile, CFile* pStringFile);
  BOOL BuildFile(CFile& valueFile, CFile* pStringFile);
  void TakeFileStatus(const CString& strPath);
  void SerializeFileStatus(CArchive& ar);
  void LogRevision(const CWertDat& record, const CString& strText);
  static CString RevisionTime(const CWertDat& record);
  static CString RevisionValue(const CWertDat& record);

  CProjektRT* m_pProjekt = nullptr;
  CFileStatus m_fileStatus{};
  // The value file's version when its status was taken here; none for a status from a stream.
  std::optional<CDiskStamp> m_diskStamp;
  QV_CObList m_channels;
  INT m_bModified = 0;
  INT m_nArchivIndex = 0;
  std::unique_ptr<CArchivStringHeader> m_pStringHeader;
  QV_CObList m_revisionEvents;
  BOOL m_bRevisionLogging = FALSE;
  // The length of the string file as read: a whole-file write places new texts behind it,
  // clear of the kept texts of later channels.
  DWORD m_dwStringFileEnd = 0;
};
