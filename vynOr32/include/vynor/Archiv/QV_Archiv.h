// An archive definition of a project as "archiv.cmp" holds it: names, recording kind and
// cycle, file period, batch and event variables, start and end functions, status selection,
// file options and the ordered list of its archived variables (QV_CVarArv), which it owns.
#pragma once

#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/RiDira32/QV_VbaObList.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/vynFunctions/ProjektFunktion.h"

class CArchDat;
class CArchivVerw;
class CArchivWriteFile;
class CProjekt;
class CProjektRT;
class CVariableRT;
class CVerbindung;
class QV_CVarArv;
class QV_CVersion;

class QV_CArchiv : public QV_VbaObList, public CPropBase {
  DECLARE_SERIAL(QV_CArchiv)

 public:
  static constexpr ULONGLONG kDefaultStateMask = 0x31000;

  QV_CArchiv();
  explicit QV_CArchiv(CProjekt* pProjekt);
  ~QV_CArchiv() override;

  // The list of archived variables, then the tag (sub-version 11) and the fields.
  void Serialize(CArchive& ar) override;

  // The property holder: the settings by name; the path is the short name.
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return m_pProjekt; }
  CString GetPropDisplayName() override { return m_strShortName; }
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"QV_CArchiv"); }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  // "%s - %s" over short and long name.
  CString GetDisplayText() const;

  CProjekt* GetProjekt() const { return m_pProjekt; }
  CProjektRT* GetProjektRT() const;
  QV_CVarArv* GetVariable(INT_PTR nIndex) const;
  // Some archived variable's running variable holds text: the archive has a string file.
  BOOL HasStringVariables() const;
  // The batch, the event or an archived variable is linked through the own project's GUID.
  BOOL UsesOwnProjektGuid() const;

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
  BOOL IsPeriodEndQueued() const { return m_bPeriodEndQueued; }
  void SetPeriodEndQueued(BOOL bQueued) { m_bPeriodEndQueued = bQueued ? TRUE : FALSE; }
  // The project's archive manager; null without one.
  CArchivVerw* GetVerw() const;

  // Recording. The variable connection hands each new value to OnNewValue; the archive
  // thread calls CyclicTick. Records are written only while the archive runs, on the computer
  // that archives, and the pair is closed after each batch.
  void ConnectVariables();
  void DisconnectVariables();
  // The map from each running variable to the positions that record it.
  void BuildVariableMap();
  BOOL OnNewValue(CVariableRT* pVariable, BOOL bSubstitute, BOOL bSnapshot, const double* pdTime);
  // On the main thread, which stores the variables' values: the variable's value into each of
  // its archived variables, for a calculation that another thread resets.
  void RememberValue(CVariableRT* pVariable);
  void CyclicTick(DWORD dwNow, BOOL bClose);
  // The due cycle points of a cyclic archive up to now (less Offset, within the period).
  BOOL WriteCycles(DWORD dwNow);
  void CloseFile();
  BOOL WriteEventRecords();
  // Tells the standby of a redundant project the records just written at that time: those of
  // the variables recorded from strSource (empty: recorded here), from position nFirst on.
  void SendValuesToStandby(DWORD dwTime, const CString& strSource, WORD nFirst);
  // Every raw-value variable once, just after the newest record (spontaneous archives).
  BOOL WriteSnapshot(double dTime);
  // The calculations start again from the variables' values; another thread than the main
  // thread takes the values last remembered.
  void ResetVariables();
  void ResetEventVariable();
  void ClearValuesArrived();
  // The step of the cycle point after t: TimeGap, or the month's seconds for a monthly cycle.
  DWORD GetCycleStep(DWORD t) const;
  // Buffered driver values (WS, channel number = variable id), not owned: a cyclic archive
  // takes those up to now and writes its due points, an event archive writes on the event
  // variable's rising values, others write each value after the first.
  void ProcessValueList(const CObList& values, DWORD dwNow);
  // The first archived variable of that link and its position; null (and the count) for none.
  QV_CVarArv* FindArchivedVariable(const CProjektVariable& link, int& nPosition) const;
  // A period archive whose period ended before now closes it.
  void CheckPeriodEnd(DWORD dwNow);

  // Start and file periods.
  BOOL PrepareRun(BOOL bAdvise);
  void StartRecording();
  void FirstStart();
  // The open file taken up anew (with recovery, replacement files and gap filling).
  BOOL Restart();
  void OpenArchiveFile(DWORD dwNow);
  BOOL RunArchivFunction(BOOL bStart);
  // Closes the open file at the end of its period under its closed name, then applies the
  // file limit when FileFormat bit 0 is set.
  BOOL EndPeriod(DWORD dwEnd);
  // After a switch to a new file that begins then: the file limit with FileFormat bit 0.
  int AfterFileSwitch(DWORD dwBegin);
  // Moves the closed pair of that name (with extension, at least 15 characters) into the
  // export folder ([PATH] EXPORTARV, made when missing); FALSE when it cannot be read or the
  // copy cannot be stored, and the pair then stays.
  BOOL ExportArchivFile(const CString& strName);
  void ReinitVariables();
  // With follow-up archives and Flags bit 4: each queued replacement file's period is passed
  // to the follow-up archives; the queue is emptied. TRUE.
  BOOL PassReplacementFiles();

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

 protected:
  DECLARE_DISPATCH_MAP()
  // The archives' own collection is not built: the archive has no parent object.
  LPDISPATCH GetParent() { return nullptr; }
  // The archived variable at a 0-based position, or the first that links the named variable.
  LPDISPATCH Item(const VARIANT& index);
  LONG DispCount() { return static_cast<LONG>(GetCount()); }

 private:
  template <class V, class M, M QV_CArchiv::*pMember>
  void GetMemberProp(V& value, CPropParam*, int&) {
    value = static_cast<V>(this->*pMember);
  }
  template <class V, class M, M QV_CArchiv::*pMember>
  tagPropError SetMemberProp(const V& value, int) {
    this->*pMember = static_cast<M>(value);
    return PROP_OK;
  }
  void GetFlagsProp(DWORD& value, CPropParam*, int&) { value = m_dwFlags; }
  tagPropError SetFlagsProp(const DWORD& value, int);
  void GetStateFProp(ULONGLONG& value, CPropParam*, int&) { value = m_nStateF; }
  tagPropError SetStateFProp(const ULONGLONG& value, int);
  void GetStateActiveFProp(ULONGLONG& value, CPropParam*, int&) { value = m_nStateActiveF; }
  tagPropError SetStateActiveFProp(const ULONGLONG& value, int);
  void GetFktStartProp(DWORD& value, CPropParam*, int&) { value = m_FktStart.GetFktNr(); }
  tagPropError SetFktStartProp(const DWORD& value, int);
  void GetFktEndProp(DWORD& value, CPropParam*, int&) { value = m_FktEnd.GetFktNr(); }
  tagPropError SetFktEndProp(const DWORD& value, int);
  void GetChargeVarProp(CProjektVariable& value, CPropParam*, int&) { value = m_ChargeVar; }
  tagPropError SetChargeVarProp(const CProjektVariable& value, int);
  void GetEventVarProp(CProjektVariable& value, CPropParam*, int&) { value = m_EventVar; }
  tagPropError SetEventVarProp(const CProjektVariable& value, int);

  struct CArvMapping {
    int nPosition;
    QV_CVarArv* pVariable;
    int nCalculation;
  };

  void WriteCyclePoint(DWORD t);
  BOOL WritesOnArrival(const QV_CVarArv& variable, double dOldValue, const CString& strOldText, double dOldTime,
                       ULONGLONG nOldStatus) const;
  BOOL AlignFirstStart(DWORD dwNow);
  BOOL PrepareArchiveData(DWORD dwNow);
  DWORD RecoverLastPeriod(CArchDat& data, const CString& strName);
  void CreateReplacementArchives(CArchDat& data, DWORD dwLastEnd, DWORD dwBegin);
  void FillCycleGaps(CArchDat& data, DWORD dwNow);
  void SerializeVariables(CArchive& ar);
  void StoreFields(CArchive& ar, const QV_CVersion& version);
  void LoadFields(CArchive& ar, const QV_CVersion& version);
  void LoadLegacyFlags();
  void DeriveStateMasks();
  void DeriveFlags();
  void TakeProjekt(CProjekt* pProjekt);

  CProjekt* m_pProjekt = nullptr;
  // Started and stopped under the project's archive lock; read unlocked by the archive thread,
  // the value deliveries and the network.
  std::atomic<BOOL> m_bRunning{FALSE};
  BOOL m_bStartedOnce = FALSE;
  BOOL m_bPeriodEndQueued = FALSE;
  std::unique_ptr<CArchivWriteFile> m_pWriteFile;
  CCriticalSection m_lock;
  CVerbindung* m_pConnection = nullptr;
  CCriticalSection m_mapLock;
  std::unordered_map<CVariableRT*, std::vector<CArvMapping>> m_variableMap;
  DWORD m_dwFlags = 0;
  ULONGLONG m_nStateF = kDefaultStateMask;
  ULONGLONG m_nStateActiveF = kDefaultStateMask;
};
