// The next-generation TwinCAT driver: values of object type 8 from TwinCAT runtime systems
// through ADS. A value's net address is a station number, which the settings file's table of
// runtime systems maps to an AMS address; its name (after the first underscore) is the
// controller's symbol, read by handle, or by index group and offset where the controller has
// no symbol service. A station's advised symbols are read in sum reads of up to 80 entries
// when the station accepts them, else one by one. Advises and unadvises wait in a queue that
// the next read or write applies, so that an advise never waits for an ADS exchange.
#pragma once

#include <atomic>
#include <map>
#include <memory>

#include "DrvKit32/TreiberObj.h"
#include "NGBeckhoffDrvCfg.h"
#include "NGBeckhoffStation.h"
#include "qvtools/QV_ObList.h"

// {C98C0909-59D1-479E-85B0-880A1D053488}
constexpr CLSID CLSID_Ads2DriverServer = {0xC98C0909, 0x59D1, 0x479E, {0x85, 0xB0, 0x88, 0x0A, 0x1D, 0x05, 0x34, 0x88}};

inline constexpr WORD NGBECKHOFF_OBJTYPE = 8;
// Bit 31 of a station key: the station of a value's channel data block.
inline constexpr DWORD NGBECKHOFF_KDA_KEY = 0x80000000;

// One entry of a sum read: where the bytes lie and how many.
struct CAdsReadEntry {
  DWORD dwGroup = 0;
  DWORD dwOffset = 0;
  DWORD dwLength = 0;
};

class CNGBeckhoffObj : public CTreiberObj {
  DECLARE_DYNAMIC(CNGBeckhoffObj)

 public:
  CNGBeckhoffObj() = default;
  ~CNGBeckhoffObj() override;

  BOOL Init(CDrvInit* pCmd) override;
  CDrvCfg* CreateConfiguration() override { return new CNGBeckhoffDrvCfg; }
  CAddressInfo* CloneAddressInfo(const CAddressInfo* pAddress) override;
  // A taken address description becomes the driver's own class, as a clone does.
  CAddressInfo* AdoptAddressInfo(CAddressInfo* pAddress) override { return CloneAddressInfo(pAddress); }
  void FillTrbInfo(CTrbInfo* pInfo) override;
  // The topic made a file name, with ".ini": the settings file with the runtime systems.
  virtual CString GetSettingsFileName() const;

  // The record applied to the driver; a record never set takes the defaults first.
  void ApplyConfig(CDrvCfg* pCfg);
  // Opens the ADS port and loads the runtime systems; false when either fails.
  bool OpenAds();
  bool LoadRuntimeSystems();
  // The station of a net address and kind, made when missing.
  CPrivateStationInfo* GetStation(DWORD dwNetAddr, BOOL bKda);
  // Applies the queued advises and unadvises in their order.
  void ProcessAdviseQueue();
  void ReleaseVarHandle(WS* pValue);
  void ReleaseAllVarHandles();

  // 0 when the symbol can be read now, 1 without station, symbol or name, else the ADS code.
  LONG GetVarHandle(DWORD dwNetAddr, DWORD dwChannel, BOOL bKda);
  // Decides once per station whether it accepts sum reads; false while undecided.
  bool CanReadOptimized(WS* pValue);
  // The entry of a value at index i (always 0 in single mode); the new answer size, 0 when
  // the value has no symbol.
  DWORD AddReadEntry(WS* pValue, int nIndex, CAdsReadEntry* pTable, DWORD dwSize, bool bCombined);
  LONG ExecuteRead(const AmsAddr& addr, std::vector<CPrivateSymbolInfo*>& batch, const CAdsReadEntry* pTable,
                   DWORD dwSize, bool bCombined);
  void StoreReadResults(const std::vector<CPrivateSymbolInfo*>& batch, const BYTE* pValues, const BYTE* pCodes,
                        DWORD dwSize, bool bCombined);

  // The shared rules of the ADS drivers: Net ID texts and the texts of ADS return codes.
  static AmsNetId ParseNetId(const CString& strText) { return CAdsAddress::ParseNetId(strText); }
  static CString GetAdsErrorText(DWORD dwCode) { return CAdsAddress::GetAdsErrorText(dwCode); }
  // The reports of failed exchanges and the read path's own records.
  static CString FormatErrorByOffset(LONG lCode, DWORD dwOffset, BOOL bWrite);
  static CString FormatErrorByName(LONG lCode, const CString& strName, BOOL bWrite);
  int ReportErrorByOffset(LONG lCode, DWORD dwOffset, BOOL bWrite);
  int ReportErrorByName(LONG lCode, const CString& strName, BOOL bWrite);
  static void LogDriverRecord(const char* pszText, int nLine);

  // The callbacks.
  static BOOL ReadSetupCallback(CDrvNodePath* pPath, WS* pValue);
  static int BlockReadCallback(CDrvRequest* pRequest);
  static void DeliverCallback(CDrvArea* pArea, CDrvStation* pStation, CDrvRequest* pRequest, WS* pValue);
  static int WriteCallback(WP* pValue);

  // What a test looks at.
  BOOL IsConnected() const { return m_bConnected; }
  DWORD GetAmsPort() const { return m_dwAmsPort; }
  DWORD GetTimeout() const { return m_dwTimeout; }
  const AmsAddr& GetLocalAddress() const { return m_LocalAddr; }
  size_t QueuedRequests();

 protected:
  void RegisterCallbacks() override;
  void Connect(CDrvCfg* pCfg, LONG lRT) override;
  void Disconnect() override;
  BOOL ActivateChannel(WS* pValue) override;
  BOOL DeactivateChannel(WS* pValue) override;

 private:
  static CNGBeckhoffObj* Driver();
  // Opens ADS when unconnected; false when that fails.
  bool EnsureOpen();
  void QueueRequest(BOOL bAdvise, WS* pValue);
  void ApplyRequest(const CPrivateAdviseRequest& request);
  // Releases a valid handle at the controller and forgets it.
  void ReleaseHandle(CPrivateSymbolInfo& symbol);
  // Group and offset of a symbol's reads and writes: its handle or its address.
  static void PlaceOf(const CPrivateSymbolInfo& symbol, const CAddressInfo* pAddress, DWORD& dwGroup, DWORD& dwOffset);
  int BlockRead(CDrvRequest* pRequest);
  // Reads the station's attached symbols in batches; false when a batch failed as a whole.
  bool ReadStation(CPrivateStationInfo& station, DWORD dwNetAddr);
  // Hands a channel data block's bytes to the framework at the value's place in the answer.
  static void PlaceBlock(CDrvRequest* pRequest, const CPrivateSymbolInfo& symbol);
  void Deliver(WS* pValue);
  int Write(WP* pValue);

  QV_CObList m_AdviseQueue;  // CPrivateAdviseRequest, owned; guarded by m_csQueue
  std::atomic<BOOL> m_bConnected{FALSE};
  DWORD m_dwAmsPort = NGBECKHOFF_DEFAULT_PORT;
  DWORD m_dwTimeout = static_cast<DWORD>(NGBECKHOFF_DEFAULT_TIMEOUT);
  AmsAddr m_LocalAddr{};
  // Lock order: the framework's cycle lock, then the ADS lock, then the queue lock.
  CCriticalSection m_csAds;
  CCriticalSection m_csQueue;
  std::map<DWORD, std::unique_ptr<CPrivateStationInfo>> m_Stations;
  std::map<DWORD, std::unique_ptr<CPrivateStationInfo>> m_KdaStations;
};
