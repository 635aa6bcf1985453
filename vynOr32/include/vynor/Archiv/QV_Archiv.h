// An archive definition of a project as "archiv.cmp" holds it: names, recording kind and
// cycle, file period, batch and event variables, start and end functions, status selection,
// file options and the ordered list of its archived variables (QV_CVarArv), which it owns.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/RiDira32/QV_VbaObList.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/vynFunctions/ProjektFunktion.h"

class CArchivWriteFile;
class CProjekt;
class CProjektRT;
class QV_CVarArv;
class QV_CVersion;

class QV_CArchiv : public QV_VbaObList {
  DECLARE_SERIAL(QV_CArchiv)

 public:
  static constexpr ULONGLONG kDefaultStateMask = 0x31000;

  QV_CArchiv();
  explicit QV_CArchiv(CProjekt* pProjekt);
  ~QV_CArchiv() override;

  // The list of archived variables, then the tag (sub-version 11) and the fields.
  void Serialize(CArchive& ar) override;

  CProjekt* GetProjekt() const { return m_pProjekt; }
  CProjektRT* GetProjektRT() const;
  QV_CVarArv* GetVariable(INT_PTR nIndex) const;
  // Some archived variable's running variable holds text: the archive has a string file.
  BOOL HasStringVariables() const;

  // Cyclic bits 1, 0: 01 cyclic, 10 spontaneous, 11 event; bit 2 a monthly cycle.
  BOOL IsCyclic() const { return (m_nCyclic & 0x03) == 0x01; }
  BOOL IsSpontaneous() const { return (m_nCyclic & 0x03) == 0x02; }
  BOOL IsEvent() const { return (m_nCyclic & 0x03) == 0x03; }
  BOOL IsMonthlyCycle() const { return (m_nCyclic & 0x04) != 0; }
  // Modus bit 0: starts by itself and closes its file at each period end; bit 1: periods
  // aligned on CycleStart; bit 11 monthly, bit 12 yearly periods.
  BOOL IsPeriodArchive() const { return (m_nModus & 0x01) != 0; }
  BOOL IsAlignedPeriod() const { return (m_nModus & 0x02) != 0; }

  // Run time, not stored: the running and started-once flags, the open file pair (made on
  // demand, owned) and the lock the cyclic writer holds.
  BOOL IsRunning() const { return m_bRunning; }
  void SetRunning(BOOL bRunning) { m_bRunning = bRunning ? TRUE : FALSE; }
  BOOL IsStartedOnce() const { return m_bStartedOnce; }
  void SetStartedOnce(BOOL bStarted) { m_bStartedOnce = bStarted ? TRUE : FALSE; }
  CArchivWriteFile* GetWriteFile() const { return m_pWriteFile.get(); }
  CArchivWriteFile& CreateWriteFile();
  void DeleteWriteFile();
  CCriticalSection& GetLock() { return m_lock; }
  DWORD m_dwLastCycleTime = 0;

  // Setting the option bits derives the status masks; setting a mask derives the option bits.
  void SetFlags(DWORD dwFlags);
  DWORD GetFlags() const { return m_dwFlags; }
  void SetStateF(ULONGLONG nState);
  void SetStateActiveF(ULONGLONG nState);
  ULONGLONG GetStateF() const { return m_nStateF; }
  ULONGLONG GetStateActiveF() const { return m_nStateActiveF; }
  // Flags bit 0 switches the status selection on.
  BOOL IsStatusFilterActive() const { return (m_dwFlags & 0x01) != 0; }
  // TRUE when some bit of StateActiveF has in the status the value StateF gives it; bits 16
  // and 17 count as one.
  BOOL IsStatusTriggered(ULONGLONG nStatus) const;
  BOOL IsStatusAccepted(ULONGLONG nStatus) const { return IsStatusTriggered(nStatus); }

  CString m_strShortName;
  CString m_strLongName;
  CProjektVariable m_ChargeVar;
  BOOL m_bIsChargeIdx = FALSE;
  CString m_strFormat;
  DWORD m_dwLastIndex = 0;
  CProjektFunktion m_FktStart;
  CProjektFunktion m_FktEnd;
  INT m_nModus = 0;
  DWORD m_dwCycleStart = 0;
  DWORD m_dwCycle = 7200;
  CString m_strDataSource;
  CString m_strSourceShortName;
  CProjektVariable m_EventVar;
  BOOL m_bUnicode = FALSE;
  DWORD m_dwTimeGap = 0;
  DWORD m_dwOffset = 0;
  BYTE m_nCyclic = 0;
  DWORD m_dwBeginTime = 0;
  DWORD m_dwFileFormat = 0x09;
  WORD m_wCount = 0;
  BOOL m_bAuslUnicode = FALSE;
  CStringList m_LinkedArchives;
  CStringList m_FollowUpArchives;
  // Replacement-file headers waiting for the follow-up archives; stored, normally empty.
  QV_CObList m_ReplacementHeaders;
  CSystemModelGroupLinkList m_SystemModelGroups;

 private:
  void SerializeVariables(CArchive& ar);
  void StoreFields(CArchive& ar, const QV_CVersion& version);
  void LoadFields(CArchive& ar, const QV_CVersion& version);
  void LoadLegacyFlags();
  void DeriveStateMasks();
  void DeriveFlags();
  void TakeProjekt(CProjekt* pProjekt);

  CProjekt* m_pProjekt = nullptr;
  BOOL m_bRunning = FALSE;
  BOOL m_bStartedOnce = FALSE;
  std::unique_ptr<CArchivWriteFile> m_pWriteFile;
  CCriticalSection m_lock;
  DWORD m_dwFlags = 0;
  ULONGLONG m_nStateF = kDefaultStateMask;
  ULONGLONG m_nStateActiveF = kDefaultStateMask;
};
