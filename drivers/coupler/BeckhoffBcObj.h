// The bus-coupler driver: values of the memory, input and output areas of bus couplers reached
// through ADS. A value's network address is a station number; the station file maps it to the
// coupler's AMS Net ID (port 800). Each read request of the framework is one range of one area
// and is read with one ADS read.
#pragma once

#include <atomic>

#include "BeckhoffBcDrvCfg.h"
#include "DrvKit32/TreiberObj.h"
#include "adscommon/AdsAddress.h"

// {1DDDCD36-93D1-4018-BF09-CD998C2B602B}
constexpr CLSID CLSID_CouplerDriverServer = {0x1DDDCD36, 0x93D1, 0x4018, {0xBF, 0x09, 0xCD, 0x99, 0x8C, 0x2B, 0x60, 0x2B}};

inline constexpr USHORT BECKHOFF_BC_AMS_PORT = 800;

// The areas by object type: memory (8), inputs (10) and outputs (11).
struct CBeckhoffBcArea {
  WORD wObjType;
  DWORD dwGroup;
  DWORD dwBitGroup;
  LPCTSTR pszText;
};

using CBcStationList = CMap<DWORD, DWORD, CString, LPCTSTR>;

class CBeckhoffBcObj : public CTreiberObj {
  DECLARE_DYNAMIC(CBeckhoffBcObj)

 public:
  CBeckhoffBcObj() = default;
  ~CBeckhoffBcObj() override;

  BOOL Init(CDrvInit* pCmd) override;
  CDrvCfg* CreateConfiguration() override { return new CBeckhoffBcDrvCfg; }
  void FillTrbInfo(CTrbInfo* pInfo) override;

  // The configuration applied to the driver; a record never set takes the default first.
  void ApplyConfig(CDrvCfg* pCfg);
  // The plug-in's name and the topic, made a file name, with ".cfg".
  CString GetStationFileName() const;
  CString GetStationFilePath(const CString& strName) const;
  // Empties the station list and reads the station file (text or archive form).
  int LoadStationList();
  // Writes the station list in text form.
  bool SaveStationList();
  // How many station numbers from 0 upwards are present without a gap.
  int CountStations() const;
  CBcStationList& Stations() { return m_Stations; }

  // Opens ADS; false when the local address cannot be had.
  bool OpenAds();
  // Connected, or OpenAds once more; the read and write callbacks call it.
  bool EnsureOpen();
  static AmsAddr MakeStationAddress(const CString& strName);
  // The report's line: "%-5s ERROR: %s %s / %d: %d " with tag, area text, station name,
  // number and code, then the code's text when it has one.
  static CString FormatAdsError(LPCTSTR pszTag, LONG lCode, const CString& strStation, DWORD dwNumber, int nArea);
  void ReportAdsError(LPCTSTR pszTag, LONG lCode, const CString& strStation, DWORD dwNumber, int nArea);
  // The area of an object type, or null.
  static const CBeckhoffBcArea* AreaOf(DWORD dwObjType, int* pnArea = nullptr);

  // The callbacks.
  static BOOL ReadSetupCallback(CDrvNodePath* pPath, WS* pValue);
  static int BlockReadCallback(CDrvRequest* pRequest);
  static void DeliverCallback(CDrvArea* pArea, CDrvStation* pStation, CDrvRequest* pRequest, WS* pValue);
  static int WriteCallback(WP* pValue);

  // What a test looks at.
  BOOL IsConnected() const { return m_bConnected; }
  DWORD GetTimeout() const { return m_dwTimeout; }

 protected:
  void RegisterCallbacks() override;
  void Connect(CDrvCfg* pCfg, LONG lRT) override;
  void Disconnect() override;

 private:
  static CBeckhoffBcObj* Driver();
  CString StationName(DWORD dwNumber) const;
  void ReadTextForm(CFile& file);
  int BlockRead(CDrvRequest* pRequest);
  void Deliver(CDrvRequest* pRequest, WS* pValue);
  int Write(WP* pValue);

  // Connect, Disconnect and the callbacks' opening, so that two threads never open twice.
  CCriticalSection m_csConnection;
  std::atomic<BOOL> m_bConnected{FALSE};
  DWORD m_dwTimeout = BECKHOFF_BC_DEFAULT_TIMEOUT;
  AmsAddr m_LocalAddr{};
  CBcStationList m_Stations{10};
};
