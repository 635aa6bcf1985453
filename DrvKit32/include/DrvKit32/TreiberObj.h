// The driver object: the base class of every protocol's driver. A protocol plugs its address
// resolution, block reads, value extraction and writes into five callback tables; the driver
// object hangs advised values into the request tree (station, area, block, data type, value),
// reads the due values of every station block by block on its hardware thread, writes queued
// values between the reads, and serves the driver's own status variables (object type 35) and
// the 1-of-N object selections.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "DrvKit32/DrvNodes.h"
#include "DrvKit32/KanalObj.h"
#include "qvtools/DSelect_1_N.h"

class CTreiberObj;

// The protocol's callbacks (plain functions; they reach the driver through GetDrvKitApp).
typedef BOOL (*ResolveCallback)(CDrvNodePath* pPath, WS* pValue);
// 2 answered (the request went to OnReadAnswer, which owns it), 3 communication failure,
// 1 not handled, any other value failure.
typedef int (*BlockReadCallback)(CDrvRequest* pRequest);
typedef void (*ExtractCallback)(CDrvArea* pArea, CDrvStation* pStation, CDrvRequest* pRequest, WS* pValue);
// 2 written, 3 communication failure, any other value failure.
typedef int (*WriteCallback)(WP* pValue);
// The poke list, or null at the end of a pass: 1 nothing done, 2 written (and removed).
typedef int (*BlockWriteCallback)(CObListSync* pPokes);

// Result codes of reads and writes.
enum DRV_IO_RESULTs : int { DRV_IO_NONE = 1, DRV_IO_DONE = 2, DRV_IO_COMM_FAILED = 3 };

class CTreiberObj : public CKanalObj {
  DECLARE_DYNAMIC(CTreiberObj)

 public:
  CTreiberObj();
  ~CTreiberObj() override;

  BOOL Init(CDrvInit* pCmd) override;
  void CheckPrimObjects() override;
  void RegisterStatusVariableTypes() override;
  void ExecDrvCmd(CDrvCmd* pCmd) override;
  void StopDriver() override;
  // Ends every thread (the hardware thread too).
  void EndThreads();

  // Callback registration.
  void SetResolveCallback(WORD wType, ResolveCallback pfn) {
    m_Resolve.SetAt(Key(wType), reinterpret_cast<void*>(pfn));
    ++m_nCatalogueChanges;
  }
  void SetBlockReadCallback(WORD wType, BlockReadCallback pfn) {
    m_BlockRead.SetAt(Key(wType), reinterpret_cast<void*>(pfn));
  }
  void SetExtractCallback(WORD wType, ExtractCallback pfn) { m_Extract.SetAt(Key(wType), reinterpret_cast<void*>(pfn)); }
  void SetWriteCallback(WORD wType, WriteCallback pfn) { m_Write.SetAt(Key(wType), reinterpret_cast<void*>(pfn)); }
  void SetBlockWriteCallback(BlockWriteCallback pfn) { m_BlockWrite.SetAt(Key(1), reinterpret_cast<void*>(pfn)); }
  ResolveCallback GetResolveCallback(WORD wType) { return reinterpret_cast<ResolveCallback>(m_Resolve.Find(Key(wType))); }
  BlockReadCallback GetBlockReadCallback(WORD wType) {
    return reinterpret_cast<BlockReadCallback>(m_BlockRead.Find(Key(wType)));
  }
  ExtractCallback GetExtractCallback(WORD wType) { return reinterpret_cast<ExtractCallback>(m_Extract.Find(Key(wType))); }
  // Type 11 (outputs) only when the configuration makes outputs writeable.
  WriteCallback GetWriteCallback(WORD wType);
  BlockWriteCallback GetBlockWriteCallback() { return reinterpret_cast<BlockWriteCallback>(m_BlockWrite.Find(Key(1))); }

  // The request tree.
  virtual BOOL AdviseInTree(WS* pValue, BOOL bInsert);
  virtual void UnadviseInTree(WS* pValue);
  CDrvStation* FindStation(DWORD dwStationKey);
  CDrvArea* FindArea(DWORD dwStationKey, DWORD dwObjType);

  // The hardware cycle and the reads.
  virtual void UpdateCycle();
  virtual void ReadArea(DWORD dwAreaKey, CDrvArea* pArea, DWORD dwStationKey, CDrvStation* pStation);
  virtual void ReadBlocks(DWORD dwAreaKey, CDrvArea* pArea, DWORD dwStationKey, CDrvStation* pStation,
                          CDrvNode* pParent, DWORD dwSubAreaKey);
  virtual void ReadSubAreas(DWORD dwAreaKey, CDrvArea* pArea, DWORD dwStationKey, CDrvStation* pStation);
  virtual BOOL ExecuteRequest(CDrvStation* pStation, DWORD dwStationKey, DWORD dwAreaKey, DWORD dwStart,
                              DWORD dwLength, DWORD dwSubAreaKey, DWORD dwPart, const CString& strName);
  virtual int RunBlockRead(CDrvRequest* pRequest);
  // The answer of a block read; the driver owns the request from then on.
  virtual void OnReadAnswer(CDrvRequest* pRequest);
  virtual BOOL DistributeAnswer(CDrvRequest* pRequest);
  BOOL RetryRequest(CDrvStation* pStation, int nResult);
  CDrvRequest* AssembleParts(CDrvStation* pStation, CDrvRequest* pRequest);
  virtual void SetStationActive(DWORD dwStationKey, BOOL bActive);
  void TakeStationState(DWORD dwStationKey, DWORD& dwState);
  virtual BOOL IsUpdateDue(WS* pValue, double& dNow);
  // The value's size rounded up to the area's alignment, times the factor.
  DWORD RoundUpToBlock(const CDrvArea& area, const WS& value, DWORD dwFactor) const;
  DWORD RoundUpToBlock(const CDrvArea& area, WORD wType, DWORD dwCount) const;

  // The write path.
  void QueuePoke(WP* pValue, BOOL bOwned) override;
  void ProcessPokes() override;
  virtual int WriteBlock(CObListSync* pPokes);
  virtual int WriteValue(WP* pValue);

  // Status variables (object type 35).
  BOOL AdviseStatusVariable(WS* pValue, BOOL bInsert) override;
  BOOL UnadviseStatusVariable(WS* pValue);
  void UpdateStatusVariables() override;
  // 2 delivered (or nothing to deliver), 3 selector or data type not handled.
  virtual int ReadStatusVariable(WS* pValue, DWORD dwSelector, const _timeb& time);
  virtual BOOL WriteStatusVariable(WP* pValue, DWORD dwSelector);
  BOOL PokeStatusVariables();
  // Hooks of the status writes that a protocol may override. The command: called after a
  // non-zero write to selector 36, its answer is the write's result.
  virtual BOOL OnStatusCommand() { return FALSE; }
  virtual BOOL ValidateStatusString(const CString& strText, DWORD dwSelector, WP* pValue);
  // Baud rate (10), parity (11), stop bits (13) and byte size (14) take their ranges only.
  virtual BOOL ValidateStatusNumber(double& dValue, DWORD dwSelector, WP* pValue);
  // Whether a buffer of nLength characters holds the text.
  virtual BOOL ValidateWideLength(LPCWSTR pszText, UINT nLength);
  virtual BOOL ValidateNarrowLength(const char* pszText, UINT nLength);
  // The written value as a text: a string as it is, a number with "%f"; stored when valid.
  virtual BOOL SetStatusString(CString& strOut, DWORD dwSelector, WP* pValue);
  // The same into a buffer of nLength characters, cut to fit and always terminated.
  virtual BOOL SetStatusWideBuffer(LPWSTR pBuffer, UINT nLength, DWORD dwSelector, WP* pValue);
  virtual BOOL SetStatusNarrowBuffer(char* pBuffer, UINT nLength, DWORD dwSelector, WP* pValue);
  // The written value as a number: a string read with "%lf"; stored in dOut when valid.
  virtual BOOL SetStatusNumber(double& dOut, DWORD dwSelector, WP* pValue);
  // The record of the last failed request (selectors 42 to 48).
  virtual void SetLastErrorInfo(const CDrvErrorInfo& info);
  CDrvErrorInfo GetLastErrorInfo();

  // 1-of-N selections.
  CDSelect_1_N* SelectObject(CDSelect_1_N* pRecord);
  void ExpireSelections();

  // Communication error of the last protocol call.
  void SetCommError(BYTE byCode);
  BYTE GetCommError() const { return m_byCommError; }
  const _timeb& GetLastAnswerTime() const { return m_LastAnswer; }
  // The time stamp of the running hardware cycle.
  const _timeb& GetCycleTime() const { return m_CycleTime; }
  // The framework's monotonic millisecond clock.
  static double GetUpdateClock();
  CCriticalSection& CycleLock() { return m_csCycle; }

 protected:
  virtual void RegisterCallbacks() {}
  // The protocol's connection to its hardware; the hardware thread calls them.
  virtual void Connect(CDrvCfg*, LONG) {}
  virtual void Disconnect() {}
  void StartHardware() override;
  void StopHardware() override;
  BOOL ActivateChannel(WS* pValue) override;
  BOOL DeactivateChannel(WS* pValue) override;
  CObject* ReceiveRequest(DWORD dwReqCmd, QV_CMemFile& data) override;
  void MarkStationValues(DWORD dwStationKey, int nBit, BOOL bSet);

  CMapPtrToPtrSync m_StatusMap;  // channel → WS of the advised status variables

 private:
  static void* Key(DWORD dwKey) { return reinterpret_cast<void*>(static_cast<uintptr_t>(dwKey)); }
  // One protocol call with its bookkeeping: the duration of an answered call goes into the
  // counters; a failure (1 too when bNoneFails) sets the error state, the protocol's
  // communication error or else byError (0: none), and counts an error.
  int CallProtocol(const std::function<int()>& call, CKanalObj::IoCounters counters, BYTE byError, bool bNoneFails);
  static UINT UpdateHardware(LPVOID pThread);
  void HardwareLoop(QV_CThread& thread);
  void ExtractBlock(CDrvArea* pArea, CDrvStation* pStation, CDrvRequest* pRequest, CDrvNode* pBlock, DWORD dwBase);
  void ExtractValue(CDrvArea* pArea, CDrvStation* pStation, CDrvRequest* pRequest, WS* pValue);
  // Hands a read to the value block of a KDA channel; its next read follows at once when it asks.
  void NotifyKda(CDrvArea* pArea, CDrvRequest* pRequest, WS* pValue);
  DWORD BlockLength(CDrvArea* pArea, CDrvNode* pBlock);
  // The values under a block's data-type nodes.
  static std::vector<WS*> BlockValues(CDrvNode* pBlock);
  // With bCheck a value registered before is not registered again.
  void RegisterStationValue(DWORD dwStationKey, WS* pValue, bool bCheck);
  // The value's path in the tree, and the alignment and block size of its area; m_csTree held.
  BOOL ResolvePathHeld(CDrvNodePath& path, WS* pValue, DWORD& dwAlignment, DWORD& dwBlockSize);
  // The node of the last advised path at the level when it has the key there, else null; the
  // levels above must have matched already (m_csTree held).
  CDrvNode* CachedNode(int nLevel, DWORD dwKey) const;
  void CacheNode(int nLevel, DWORD dwKey, CDrvNode* pNode);
  // A value whose path cannot be built is registered with the path's stations so far; FALSE.
  BOOL FailPathHeld(WS* pValue);
  // A select, refresh or release on the table; what goes to the clients, or null.
  std::unique_ptr<CDSelect_1_N> UpdateSelections(CDSelect_1_N* pRecord);
  BOOL DeliverNumber(WS* pValue, DWORD dwNumber, const _timeb& time);
  BOOL DeliverText(WS* pValue, const CString& strText, const _timeb& time);
  int ErrorTimeStatus(WS* pValue, const _timeb& time);
  int LastErrorStatus(WS* pValue, DWORD dwSelector, const _timeb& time);

  QV_CThread m_HardwareThread;
  CMapPtrToPtrSync m_Resolve;
  CMapPtrToPtrSync m_BlockRead;
  CMapPtrToPtrSync m_Extract;
  CMapPtrToPtrSync m_Write;
  CMapPtrToPtrSync m_BlockWrite;
  CCriticalSection m_csStationValues;
  // The values of each station: a value is registered when its place in the tree is made.
  std::map<DWORD, std::vector<WS*>> m_StationValues;
  CCriticalSection m_csPendingStates;
  std::map<DWORD, DWORD> m_PendingStates;
  CCriticalSection m_csSelections;
  std::map<DWORD, std::unique_ptr<CDSelect_1_N>> m_Selections;
  DWORD m_dwTicket = 0;
  BYTE m_byCommError = 0;
  ULONGLONG m_ullCommErrorTime = 0;
  CMapPtrToPtrSync m_Root;  // station key → CDrvStation, owning
  // The tree changes only in AdviseInTree, one advise at a time under this lock: there its
  // lookups need no level's lock, which only guards an insertion against the reading threads.
  // Nodes stay until the driver object goes, so the last path's nodes are kept for the next.
  CCriticalSection m_csTree;
  std::vector<std::pair<DWORD, CDrvNode*>> m_LastPath;  // key and node per level, value level not
  std::vector<DWORD> m_PathStations;                    // the station keys of the path in hand
  // The path in hand; the nodes a resolve gave it that the tree did not take go with the next.
  CDrvNodePath m_Path;
  // What the last resolved value's kind found, for the next value of that kind while the
  // catalogue and the resolve callbacks stay as they were (m_csTree held).
  struct ResolvedKind {
    DWORD dwPrimKey = 0;  // data type and primary type
    int nChanges = -1;
    ResolveCallback pfnResolve = nullptr;
    const CDrvPrimObj* pObj = nullptr;
  } m_LastKind;
  _timeb m_LastAnswer{};
  _timeb m_CycleTime{};
  CCriticalSection m_csStop;
  CCriticalSection m_csCycle;
  std::atomic<BOOL> m_bStartFlag{FALSE};
  std::atomic<BOOL> m_bRefreshAll{FALSE};
  double m_dLastUpdate[4] = {};
  // Status-variable state.
  std::atomic<BOOL> m_bPokesProcessed{FALSE};
  DWORD m_dwCommandWord = 0;
  DWORD m_dwResetWord = 0;
  CCriticalSection m_csLastError;
  CDrvErrorInfo m_LastError;
};
