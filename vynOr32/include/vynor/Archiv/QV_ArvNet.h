// The archive network's messages (module 5) and their payloads: archive starts and stops,
// cycle values, file periods and deletions that the server tells its standby, and the
// standby's requests. Each message class reads and writes its own stream form; Execute is
// what the receiver does with it on its archive manager.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"
#include "vynor/Archiv/ArchivRecord.h"
#include "vynor/Archiv/KnlRecord.h"
#include "vynor/Netz/DateiStatus.h"
#include "vynor/Projekt/ProjektBase.h"

class CArchDat;
class CArchivDaten;
class CArchivVerw;
class CProjekt;
class QV_CBackupFile;
class QV_CArchiv;
class QV_CVarArv;
class QV_CVersion;

// The base: the project the message belongs to and whether it was received. Its own stream
// holds nothing; loading marks the message received and takes the context's project.
class QV_CArvNet : public CObject {
  DECLARE_SERIAL(QV_CArvNet)

 public:
  QV_CArvNet() = default;
  explicit QV_CArvNet(CProjekt* pProjekt) { m_projekt.SetProjekt(pProjekt); }
  ~QV_CArvNet() override = default;

  void Serialize(CArchive& ar) override;
  // The receiver's action; the base does nothing.
  virtual BOOL Execute(CArchivVerw& verw);
  // A message that must outlive its dispatch clears the dispatcher's delete flag.
  virtual void KeepHook(BOOL* /*pbDelete*/) {}

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  // The receiving module sets its own project before the message runs.
  void SetProjekt(CProjekt* pProjekt) { m_projekt.SetProjekt(pProjekt); }
  BOOL IsReceived() const { return m_bReceived; }

 protected:
  // A derived stream's head: the context's project (loading), the tag of the class's
  // sub-version and the project's version, then the base.
  QV_CVersion SerializeHead(CArchive& ar, WORD wSubVersion);
  // The archive of that name, or null after the diagnosis record "Archive don't exist".
  QV_CArchiv* FindArchiv(CArchivVerw& verw, const CString& strName, int nLine) const;

 private:
  void TakeContextProjekt(CArchive& ar);

  CProjektPtr m_projekt;
  BOOL m_bReceived = FALSE;
};

// One archived variable's current record and calculation state. The state stands in its old
// 120-byte form before 6500.2.
class QV_CVarDaten : public CObject {
  DECLARE_SERIAL(QV_CVarDaten)

 public:
  QV_CVarDaten() = default;
  explicit QV_CVarDaten(const QV_CVarArv& variable);
  void Serialize(CArchive& ar) override;

  CArchivRecord m_Record;
  CBerVar m_BerVar;
};

// The state of a running archive, with one QV_CVarDaten per archived variable.
class QV_CInitDaten : public CObject {
  DECLARE_SERIAL(QV_CInitDaten)

 public:
  QV_CInitDaten() { m_variables.SetElementClass(RUNTIME_CLASS(QV_CVarDaten)); }
  explicit QV_CInitDaten(QV_CArchiv& archiv);
  // The variable list, then name, running, started once, last cycle, begin, cycle, Modus.
  void Serialize(CArchive& ar) override;
  // Flags, times, Cycle and Modus into the archive, a write file made for a running one, the
  // records and states to its variables by position, and its entry in the active-archives
  // list.
  void ApplyTo(QV_CArchiv& archiv) const;

  CString m_strName;
  INT m_nRunning = 0;
  INT m_nStartedOnce = 0;
  DWORD m_dwLastCycleTime = 0;
  DWORD m_dwCycle = 0;
  DWORD m_dwBeginTime = 0;
  INT m_nModus = 0;
  QV_CObList m_variables;
};

// One value of an archive cycle: the variable's position, record and calculation state. The
// state stands in its current form from 6500.3, in its old form from 6202.2, else not at all.
class QV_CArchivWert : public CObject {
  DECLARE_SERIAL(QV_CArchivWert)

 public:
  static constexpr BYTE kFormatSent = 2;

  QV_CArchivWert() = default;
  QV_CArchivWert(const QV_CVarArv& variable, INT nIndex);
  void Serialize(CArchive& ar) override;

  // Not stored: kFormatSent when built, the tag's sub-version when read.
  BYTE m_nFormat = kFormatSent;
  INT m_nIndex = 0;
  CArchivRecord m_Record;
  CBerVar m_BerVar;
};

// Standby to server: send the state of the running archives.
class QV_CInitObjektAnfordern : public QV_CArvNet {
  DECLARE_SERIAL(QV_CInitObjektAnfordern)

 public:
  using QV_CArvNet::QV_CArvNet;
  // The answer, QV_CInitObjektSchicken, goes to the partner.
  BOOL Execute(CArchivVerw& verw) override;
};

// Server to standby: the running archives' states (sub-version 1).
class QV_CInitObjektSchicken : public QV_CArvNet {
  DECLARE_SERIAL(QV_CInitObjektSchicken)

 public:
  QV_CInitObjektSchicken() { m_archive.SetElementClass(RUNTIME_CLASS(QV_CInitDaten)); }
  // One QV_CInitDaten per running archive of the manager, in its map order.
  QV_CInitObjektSchicken(CProjekt* pProjekt, const CArchivVerw& verw);
  void Serialize(CArchive& ar) override;
  BOOL Execute(CArchivVerw& verw) override;

  QV_CObList m_archive;
};

// Server to standby: an archive started and took its open file up (sub-version 1).
class QV_CArvStartInit : public QV_CArvNet {
  DECLARE_SERIAL(QV_CArvStartInit)

 public:
  QV_CArvStartInit() = default;
  QV_CArvStartInit(CProjekt* pProjekt, QV_CArchiv& archiv);
  ~QV_CArvStartInit() override;
  void Serialize(CArchive& ar) override;
  BOOL Execute(CArchivVerw& verw) override;

  QV_CInitDaten* m_pInit = nullptr;
};

// Server to standby: an archive started with its open file in place (sub-version 2; the last
// cycle time from 6210.2 on).
class QV_CArvStart : public QV_CArvNet {
  DECLARE_SERIAL(QV_CArvStart)

 public:
  QV_CArvStart() = default;
  QV_CArvStart(CProjekt* pProjekt, const QV_CArchiv& archiv);
  void Serialize(CArchive& ar) override;
  BOOL Execute(CArchivVerw& verw) override;

  CString m_strName;
  DWORD m_dwBeginTime = 0;
  DWORD m_dwLastCycleTime = 0;
};

// Server to standby: an archive ended (sub-version 1).
class QV_CArvEnde : public QV_CArvNet {
  DECLARE_SERIAL(QV_CArvEnde)

 public:
  QV_CArvEnde() = default;
  QV_CArvEnde(CProjekt* pProjekt, const CString& strName);
  void Serialize(CArchive& ar) override;
  BOOL Execute(CArchivVerw& verw) override;

  CString m_strName;
};

// Server to standby: the values of one cycle, event or follow-up aggregation (sub-version 1).
class QV_CArchWerteSB : public QV_CArvNet {
  DECLARE_SERIAL(QV_CArchWerteSB)

 public:
  QV_CArchWerteSB() { m_werte.SetElementClass(RUNTIME_CLASS(QV_CArchivWert)); }
  QV_CArchWerteSB(CProjekt* pProjekt, const CString& strName, DWORD dwTime);
  void Add(const QV_CVarArv& variable, INT nIndex);
  // The values list, the archive name, the cycle time.
  void Serialize(CArchive& ar) override;
  BOOL Execute(CArchivVerw& verw) override;

  QV_CObList m_werte;
  CString m_strName;
  DWORD m_dwTime = 0;
};

// Server to standby: one value a spontaneous archive recorded (sub-version 1).
class QV_CArchWertSB : public QV_CArvNet {
  DECLARE_SERIAL(QV_CArchWertSB)

 public:
  QV_CArchWertSB() = default;
  QV_CArchWertSB(CProjekt* pProjekt, const CString& strName, INT nIndex, const CArchivRecord& record);
  void Serialize(CArchive& ar) override;
  BOOL Execute(CArchivVerw& verw) override;

  CString m_strName;
  INT m_nIndex = 0;
  CArchivRecord m_Record;
};

// An archive's batch text (sub-version 1); nothing sends it.
class QV_CArchChargeSB : public QV_CArvNet {
  DECLARE_SERIAL(QV_CArchChargeSB)

 public:
  using QV_CArvNet::QV_CArvNet;
  void Serialize(CArchive& ar) override;
  // TRUE only while the standby is ready and the archive is known.
  BOOL Execute(CArchivVerw& verw) override;

  CString m_strName;
  CString m_strCharge;
};

// Server to standby: an archive file pair was deleted (sub-version 1).
class QV_CArchivLoeschenSB : public QV_CArvNet {
  DECLARE_SERIAL(QV_CArchivLoeschenSB)

 public:
  QV_CArchivLoeschenSB() = default;
  QV_CArchivLoeschenSB(CProjekt* pProjekt, const CString& strFileName, BOOL bStringFile);
  void Serialize(CArchive& ar) override;
  // Deletes the same pair in the standby's archive folder.
  BOOL Execute(CArchivVerw& verw) override;

  CString m_strFileName;
  BOOL m_bStringFile = FALSE;
};

// Server to standby: an archive's open file pair moved to its closed name at the end time
// (sub-version 1).
class QV_CUmbenennenSB : public QV_CArvNet {
  DECLARE_SERIAL(QV_CUmbenennenSB)

 public:
  QV_CUmbenennenSB() = default;
  // The statuses of the files under the closed name (without extension) in the data folder.
  QV_CUmbenennenSB(CProjekt* pProjekt, const CString& strArchiv, DWORD dwEndTime, const CString& strNewName,
                   BOOL bStringFile);
  // The value file's status, the archive name, the end time, the string flag, then the
  // string file's status when there is one.
  void Serialize(CArchive& ar) override;
  // A ready standby closes its own pair under the same name and stamps both files; a
  // comparison running notes the renaming, so that the closed file is fetched again.
  BOOL Execute(CArchivVerw& verw) override;

  QV_CDateiStatus m_valueStatus;
  CString m_strName;
  DWORD m_dwEndTime = 0;
  BOOL m_bStringFile = FALSE;
  QV_CDateiStatus m_stringStatus;
};

// Server to standby: an archive's file pair was closed (sub-version 1).
class QV_CDateiStatusArchiv : public QV_CArvNet {
  DECLARE_SERIAL(QV_CDateiStatusArchiv)

 public:
  QV_CDateiStatusArchiv() = default;
  // Names in the data folder; an empty string name for a pair without string file.
  QV_CDateiStatusArchiv(CProjekt* pProjekt, const CString& strValueName, const CString& strStringName);
  // The value file's status, the string flag, the string file's status when there is one.
  void Serialize(CArchive& ar) override;
  // Closes every archive's pair; a ready standby then stamps the files. The last stamp's
  // result; FALSE when not ready.
  BOOL Execute(CArchivVerw& verw) override;

  QV_CDateiStatus m_valueStatus;
  BOOL m_bStringFile = FALSE;
  QV_CDateiStatus m_stringStatus;
};

// Server to standby: a whole archive file was written (sub-version 1).
class QV_CArchivSchreiben : public QV_CArvNet {
  DECLARE_SERIAL(QV_CArchivSchreiben)

 public:
  QV_CArchivSchreiben() = default;
  // The file's name in the data folder; the data stays the sender's.
  QV_CArchivSchreiben(CProjekt* pProjekt, const CString& strFileName, CArchDat* pDaten);
  ~QV_CArchivSchreiben() override;
  // The file's status, its name, the data as an object, then, when the data has a string
  // part, the string file's status.
  void Serialize(CArchive& ar) override;
  // Writes the data into the same file of the standby's data folder and stamps it; a name
  // with a folder part writes nothing (FALSE).
  BOOL Execute(CArchivVerw& verw) override;

  QV_CDateiStatus m_valueStatus;
  CString m_strFileName;
  CArchDat* m_pDaten = nullptr;
  QV_CDateiStatus m_stringStatus;

 private:
  BOOL m_bOwnsDaten = FALSE;
};

// Server to standby: an archive's new file period begins then (sub-version 1).
class QV_CArchivBegZeitSB : public QV_CArvNet {
  DECLARE_SERIAL(QV_CArchivBegZeitSB)

 public:
  QV_CArchivBegZeitSB() = default;
  QV_CArchivBegZeitSB(CProjekt* pProjekt, const CString& strName, DWORD dwTime);
  void Serialize(CArchive& ar) override;
  BOOL Execute(CArchivVerw& verw) override;

  CString m_strName;
  DWORD m_dwTime = 0;
};

// Standby to server: the priority of the archive messages to the partner (sub-version 1).
class QV_CDateiAbgleichArv : public QV_CArvNet {
  DECLARE_SERIAL(QV_CDateiAbgleichArv)

 public:
  QV_CDateiAbgleichArv() = default;
  QV_CDateiAbgleichArv(CProjekt* pProjekt, BYTE nPriority);
  void Serialize(CArchive& ar) override;
  BOOL Execute(CArchivVerw& verw) override;

  BYTE m_nPriority = 1;
};

// Server to standby: an archive file exported into the export folder, its contents and its
// name (sub-version 1).
class QV_CExportFileSB : public QV_CArvNet {
  DECLARE_SERIAL(QV_CExportFileSB)

 public:
  QV_CExportFileSB() = default;
  // The entry of the exported file at that path, named by its file name alone.
  QV_CExportFileSB(CProjekt* pProjekt, const CString& strPath);
  ~QV_CExportFileSB() override;
  void Serialize(CArchive& ar) override;
  // Writes the contents under the name into the standby's export folder ([PATH] EXPORTARV,
  // made when missing). A name that would lead out of that folder, or an entry that would
  // run code, writes nothing (FALSE).
  BOOL Execute(CArchivVerw& verw) override;

  QV_CBackupFile* m_pFile = nullptr;
};

// Client to server: save the archive data the client revised (sub-version 1).
class QV_CListeSpeichern : public QV_CArvNet {
  DECLARE_SERIAL(QV_CListeSpeichern)

 public:
  QV_CListeSpeichern() = default;
  // The data stays the sender's.
  QV_CListeSpeichern(CProjekt* pProjekt, WORD wListenerId, CArchivDaten* pDaten, const CString& strComputer);
  ~QV_CListeSpeichern() override;
  // The listener id, the archive data as an object, the requesting computer.
  void Serialize(CArchive& ar) override;
  // Saves the data here and answers the computer with the result and the files' new times.
  BOOL Execute(CArchivVerw& verw) override;

  WORD m_wListenerId = 0;
  CArchivDaten* m_pDaten = nullptr;
  CString m_strComputer;

 private:
  BOOL m_bOwnsDaten = FALSE;
};

// Server to client: the result of a save and the saved files' modification times
// (sub-version 2; the times from 6201.2 on).
class QV_CListeSpeichernAntwort : public QV_CArvNet {
  DECLARE_SERIAL(QV_CListeSpeichernAntwort)

 public:
  QV_CListeSpeichernAntwort() = default;
  QV_CListeSpeichernAntwort(CProjekt* pProjekt, WORD wListenerId, INT nResult);
  // The listener id, the result, then the times as a map without owner: WORD 1, BYTE 0, the
  // count, and per file its name and time.
  void Serialize(CArchive& ar) override;
  // A failed save is shown; the waiting archive data takes the new times and is released.
  BOOL Execute(CArchivVerw& verw) override;

  WORD m_wListenerId = 0;
  INT m_nResult = 0;
  CMap<CString, LPCTSTR, DWORD, DWORD> m_fileTimes;
};
