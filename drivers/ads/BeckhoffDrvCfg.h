// The TwinCAT driver's configuration record: AMS port, time-out, the symbol and text files and
// the access mode, behind the framework's record. A record whose settings mark is not 6 has
// never been set and takes the driver's defaults when it is applied.
#pragma once

#include "qvtools/DrvCfg.h"

inline constexpr DWORD BECKHOFF_SETTINGS_MARK = 6;
inline constexpr DWORD BECKHOFF_DEFAULT_PORT = 801;
inline constexpr DWORD BECKHOFF_DEFAULT_TIMEOUT = 60000;
inline constexpr UINT BECKHOFF_OLD_RECORD_SIZE = 1312;

class CBeckhoffDrvCfg : public CDrvCfg {
  DECLARE_SERIAL(CBeckhoffDrvCfg)

 public:
  CBeckhoffDrvCfg() = default;
  CBeckhoffDrvCfg(const CBeckhoffDrvCfg& source);
  CBeckhoffDrvCfg& operator=(const CBeckhoffDrvCfg& source);
  ~CBeckhoffDrvCfg() override = default;

  void Serialize(CArchive& ar) override;
  void Assign(const CDrvCfg& source) override;
  // The old fixed record: as many bytes as the archive still holds, at most 1312.
  void SerializeOld(CArchive& ar) override;

  DWORD m_dwSettingsMark = 0;
  DWORD m_dwAmsPort = BECKHOFF_DEFAULT_PORT;
  DWORD m_dwTimeout = BECKHOFF_DEFAULT_TIMEOUT;
  DWORD m_dwReserved = 0;
  CString m_strSymbolFile;
  DWORD m_dwAccessMode = 0;
  CString m_strTextFile;
};
