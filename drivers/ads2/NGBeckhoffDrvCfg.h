// The next-generation TwinCAT driver's configuration record (AMS port, ADS time-out, the
// tag-number-as-name option) behind the framework's record, and the driver data of its
// variables' addresses (index group and size in bits). A record whose layout mark is not 6 has
// never been set and takes the driver's defaults when it is applied.
#pragma once

#include "qvtools/AddressInfo.h"
#include "qvtools/DrvCfg.h"

inline constexpr DWORD NGBECKHOFF_LAYOUT_MARK = 6;
inline constexpr DWORD NGBECKHOFF_DEFAULT_PORT = 801;
inline constexpr LONG NGBECKHOFF_DEFAULT_TIMEOUT = 2000;
// The format date from which the record carries its tag-number-as-name field.
inline constexpr DWORD NGBECKHOFF_DATE_TAGNAME = 20090114;

class CNGBeckhoffDrvCfg : public CDrvCfg {
  DECLARE_SERIAL(CNGBeckhoffDrvCfg)

 public:
  CNGBeckhoffDrvCfg() = default;
  CNGBeckhoffDrvCfg(const CNGBeckhoffDrvCfg& source);
  CNGBeckhoffDrvCfg& operator=(const CNGBeckhoffDrvCfg& source);
  ~CNGBeckhoffDrvCfg() override = default;

  void Serialize(CArchive& ar) override;
  void Assign(const CDrvCfg& source) override;
  // The old fixed record: as many bytes as the archive still holds, at most 1312.
  void SerializeOld(CArchive& ar) override;
  // A record never set takes the defaults: layout mark 6, port 801, time-out 2000.
  void ApplyDefaultsIfUnset();

  DWORD m_dwLayoutMark = 0;
  DWORD m_dwAmsPort = NGBECKHOFF_DEFAULT_PORT;
  LONG m_lTimeout = NGBECKHOFF_DEFAULT_TIMEOUT;
  LONG m_lTagNrAsName = 0;
  LONG m_lReserved = 0;
};

class CAdsdrv2AddressInfo : public CAddressInfo {
  DECLARE_SERIAL(CAdsdrv2AddressInfo)

 public:
  CAdsdrv2AddressInfo() = default;
  CAdsdrv2AddressInfo(const CAdsdrv2AddressInfo& source);
  CAdsdrv2AddressInfo& operator=(const CAdsdrv2AddressInfo& source);
  ~CAdsdrv2AddressInfo() override = default;

  void Assign(const CAddressInfo* pSource) override;
  bool IsEqual(const CAddressInfo* pOther) const override;
  // The driver data: a value not used, the size in bits, the index group (32 bits each).
  void Load(CArchive& ar) override;
  // The size in bits as bytes, at least 1.
  DWORD GetByteSize() const;
  // The address's own part; an address without it reads as index group 0 and one byte.
  static const CAdsdrv2AddressInfo& Of(const CAddressInfo* pAddress);

  DWORD m_dwIndexGroup = 0;
  DWORD m_dwSizeInBits = 0;
};
