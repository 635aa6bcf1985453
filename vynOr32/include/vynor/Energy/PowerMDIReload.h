// CPowerMDIReload: what the operator has entered on a command-input screen (the value, the
// ticked status bits and whether a status-bit list was shown) with the id of the screen's
// command group, kept while the screen is rebuilt.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Variant.h"

class CPowerMDIReload : public CObject {
  DECLARE_SERIAL(CPowerMDIReload)

 public:
  CPowerMDIReload() = default;
  CPowerMDIReload(const QV_CVariant& value, BOOL bStatusBits, ULONGLONG ullStatusBits, DWORD dwVerriegId);
  CPowerMDIReload(const CPowerMDIReload&) = delete;
  CPowerMDIReload& operator=(const CPowerMDIReload&) = delete;
  ~CPowerMDIReload() override = default;

  // A version tag (sub-version 2), the value, the status bits (8 bytes), the list flag (1
  // byte) and the command group's id (4 bytes, read from 6210.2 on).
  void Serialize(CArchive& ar) override;
  // Copies the four fields; nothing from itself.
  virtual void Assign(const CPowerMDIReload* pOther);

  QV_CVariant m_Value;
  ULONGLONG m_ulStatusBits = 0;
  bool m_bStatusBits = false;
  DWORD m_dwVerriegId = 0;
};
