// The TwinCAT driver: values of object type 8 from TwinCAT controllers through ADS. Its
// variables are the entries of a symbol file (name, index group and offset, length, AMS
// address); the advised ones hang at stations (one per AMS address and kind), which are read
// symbol by symbol or in sum reads of up to 80 entries. With SIMUL set in section ADSDRV of
// VYNOR.INI it serves reads and writes from a memory image instead of the controllers.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "BeckhoffDrvCfg.h"
#include "DrvKit32/TreiberObj.h"
#include "adscommon/AdsAddress.h"

// {8F89F37C-0686-11D2-B68E-080009FBEAA3}
constexpr CLSID CLSID_AdsDriverServer = {0x8F89F37C, 0x0686, 0x11D2, {0xB6, 0x8E, 0x08, 0x00, 0x09, 0xFB, 0xEA, 0xA3}};

inline constexpr WORD BECKHOFF_OBJTYPE = 8;

// One controller variable of the symbol file.
class CBeckhoffSymbol {
 public:
  // The entry is read through a handle it does not hold yet.
  bool NeedsHandle() const { return m_dwIndexGroup != ADSIGRP_SYM_VALBYHND && !m_bDirect; }
  // Back to the file's group and offset, so that the next use asks for a handle again.
  void ForgetHandle();

  BOOL m_bDirect = FALSE;
  DWORD m_dwIndexGroup = 0;  // 0xF005 while a handle is held
  DWORD m_dwIndexOffset = 0;  // the handle while one is held
  DWORD m_dwFileGroup = 0;
  DWORD m_dwFileOffset = 0;
  AmsAddr m_Addr{};
  CString m_strName;
  DWORD m_dwLength = 0;
  std::vector<BYTE> m_Value;  // the last value read, m_dwLength bytes
  LONG m_lResult = 0;  // the ADS code of the last read
  BOOL m_bRemove = FALSE;
  BOOL m_bBlock = FALSE;
  WS* m_pValue = nullptr;
};

// The advised symbols of one AMS address, in the order they were added.
class CBeckhoffStation {
 public:
  bool Holds(const CBeckhoffSymbol* pSymbol) const;
  void Add(CBeckhoffSymbol* pSymbol) { m_Symbols.push_back(pSymbol); }
  void Remove(CBeckhoffSymbol* pSymbol);

  std::vector<CBeckhoffSymbol*> m_Symbols;
  AmsAddr m_Addr{};
  BOOL m_bSumRead = FALSE;
  BOOL m_bBlock = FALSE;
  DWORD m_dwKey = 0;  // the station's key in the framework's request tree
};

class CBeckhoffObj : public CTreiberObj {
  DECLARE_DYNAMIC(CBeckhoffObj)

 public:
  CBeckhoffObj();
  ~CBeckhoffObj() override;

  BOOL Init(CDrvInit* pCmd) override;
  CDrvCfg* CreateConfiguration() override { return new CBeckhoffDrvCfg; }
  void FillTrbInfo(CTrbInfo* pInfo) override;
  virtual CString GetTextFileName() const { return m_strTextFile; }

  // The configuration applied to the driver; a record never set takes the defaults first.
  void ApplyConfig(CDrvCfg* pCfg);
  // The plug-in's name and the topic, made a file name, with ".txt" or ".dat".
  CString MakeDefaultFileName(BOOL bText) const;

  // Opens ADS and loads the symbol file; false when the local address cannot be had.
  bool OpenAds();
  // Connected, or OpenAds once more; the callbacks and the advise call it.
  bool EnsureOpen();
  // The symbol's handle (-1 when it is read by its file address), 0 when it has none now.
  DWORD GetSymbolHandle(CBeckhoffSymbol& symbol);
  void ReleaseSymbolHandle(CBeckhoffSymbol& symbol);
  bool ProbeSumRead(CBeckhoffSymbol& symbol);
  void ReportAdsError(LPCTSTR pszTag, LONG lCode, DWORD dwNumber, int nArea);
  // The report's line: "%-5s ERROR: %s %d: %d " with tag, area text, number and code, then
  // the code's text when it has one.
  static CString FormatAdsError(LPCTSTR pszTag, LONG lCode, DWORD dwNumber, int nArea);
  // The symbol of a value: by its variable name in access mode 1, else by its symbol key.
  CBeckhoffSymbol* FindSymbol(DWORD dwChannel, DWORD dwNumber, DWORD dwNetAdr);

  // The callbacks.
  static BOOL ReadSetupCallback(CDrvNodePath* pPath, WS* pValue);
  static int BlockReadCallback(CDrvRequest* pRequest);
  static void DeliverCallback(CDrvArea* pArea, CDrvStation* pStation, CDrvRequest* pRequest, WS* pValue);
  static int WriteCallback(WP* pValue);

  // Simulation: a memory image per index group.
  LONG SimGetHandle(const CBeckhoffSymbol& symbol, DWORD& dwHandle);
  // The symbol's simulated handle; 0, which no record has, for a symbol that holds none.
  static DWORD SimHandleOf(const CBeckhoffSymbol& symbol) {
    return symbol.m_dwIndexGroup == ADSIGRP_SYM_VALBYHND ? symbol.m_dwIndexOffset : 0;
  }
  LONG SimRead(DWORD dwHandle, BYTE* pBuffer, DWORD dwLength);
  LONG SimWrite(DWORD dwHandle, const BYTE* pData, DWORD dwLength);

  // What a test looks at.
  BOOL IsConnected() const { return m_bConnected; }
  BOOL IsSimulation() const { return m_bSimul; }
  DWORD GetAmsPort() const { return m_dwAmsPort; }
  DWORD GetTimeout() const { return m_dwTimeout; }
  DWORD GetAccessMode() const { return m_dwAccessMode; }
  const CString& GetSymbolFile() const { return m_strSymbolFile; }
  CBeckhoffSymbol* FindSymbolByKey(DWORD dwKey);
  CBeckhoffSymbol* FindSymbolByName(const CString& strName);
  size_t SymbolCount();

 protected:
  void RegisterCallbacks() override;
  void Connect(CDrvCfg* pCfg, LONG lRT) override;
  void Disconnect() override;
  BOOL ActivateChannel(WS* pValue) override;
  BOOL DeactivateChannel(WS* pValue) override;

 private:
  struct SimRecord {
    DWORD dwOffset;
    DWORD dwGroup;
  };
  struct ReadEntry {
    CBeckhoffSymbol* pSymbol;
    DWORD dwGroup, dwOffset, dwLength;
  };
  static CBeckhoffObj* Driver();
  // The local address's port and the texts that entries without their own address take.
  void TakeLocalAddress();
  // Reads the symbol file into the tables, once: stations keep pointing at the entries.
  void LoadSymbolFile();
  // Codes after which the controller cannot be reached this cycle.
  static bool IsTransportFailure(LONG lCode);
  CBeckhoffStation* FindAdsStation(DWORD dwKey);
  CBeckhoffStation* StationOf(const CBeckhoffSymbol& symbol);
  int BlockRead(CDrvRequest* pRequest);
  // The batch read in one request (or one per entry); the request's own code.
  LONG ExecuteRead(const CBeckhoffStation& station, std::vector<ReadEntry>& batch, bool bCombined);
  // The reads of a station's symbols; false when the controller could not be reached.
  bool ReadStation(CBeckhoffStation& station);
  void StoreReadResult(CBeckhoffSymbol& symbol, LONG lCode, const BYTE* pBytes);
  void Deliver(WS* pValue);
  int Write(WP* pValue);
  LONG ReadByte(CBeckhoffSymbol& symbol, BYTE& byValue);
  // The image byte and bit of a record; false when the handle is none of the records.
  bool SimPlace(DWORD dwHandle, std::vector<BYTE>*& pImage, DWORD& dwByte, int& nBit);

  // Lock order: the framework's channel lock, then the connection lock, then the station lock.
  CCriticalSection m_csConnection;  // OpenAds, Connect, Disconnect, the station table, read setup, writes
  CCriticalSection m_csStations;    // the stations' symbol lists and the symbols' handles
  BOOL m_bSimul = FALSE;
  std::atomic<BOOL> m_bConnected{FALSE};
  DWORD m_dwAmsPort = BECKHOFF_DEFAULT_PORT;
  DWORD m_dwTimeout = BECKHOFF_DEFAULT_TIMEOUT;
  DWORD m_dwReserved = 0;
  DWORD m_dwAccessMode = 0;
  CString m_strSymbolFile;
  CString m_strTextFile;
  AmsAddr m_LocalAddr{};
  CString m_strLocalNetId;
  CString m_strPort;
  bool m_bConfigApplied = false;
  // Set once the tables are filled; they do not change after that, so lookups need no lock.
  std::atomic<bool> m_bSymbolsLoaded{false};
  // Every symbol loaded; the tables and stations point into it.
  std::vector<std::unique_ptr<CBeckhoffSymbol>> m_Symbols;
  std::map<DWORD, CBeckhoffSymbol*> m_ByKey;
  std::map<CString, CBeckhoffSymbol*> m_ByName;
  std::map<CString, std::unique_ptr<CBeckhoffStation>> m_Stations;
  std::map<DWORD, CBeckhoffStation*> m_StationsByKey;
  DWORD m_dwNextStationKey = 1;
  std::vector<SimRecord> m_SimRecords;  // handle n is record n − 1
  std::map<CString, DWORD> m_SimHandles;
  std::map<DWORD, std::vector<BYTE>> m_SimImages;
};
