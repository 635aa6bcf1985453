// The bus-coupler driver's configuration record: the time-out behind the framework's record. A
// record whose settings mark is not 6 has never been set and takes the driver's default.
#pragma once

#include "qvtools/DrvCfg.h"

inline constexpr LONG BECKHOFF_BC_SETTINGS_MARK = 6;
inline constexpr DWORD BECKHOFF_BC_DEFAULT_TIMEOUT = 60000;

class CBeckhoffBcDrvCfg : public CDrvCfg {
  DECLARE_SERIAL(CBeckhoffBcDrvCfg)

 public:
  CBeckhoffBcDrvCfg() = default;
  CBeckhoffBcDrvCfg(const CBeckhoffBcDrvCfg& source);
  CBeckhoffBcDrvCfg& operator=(const CBeckhoffBcDrvCfg& source);
  ~CBeckhoffBcDrvCfg() override = default;

  void Serialize(CArchive& ar) override;
  void Assign(const CDrvCfg& source) override;

  LONG m_lSettingsMark = 0;
  DWORD m_dwTimeout = BECKHOFF_BC_DEFAULT_TIMEOUT;
};
