#include "vynor/Treiber/DrvCfgPropEntry.h"

#include "qvtools/DrvCmdCtl.h"
#include "vynor/Treiber/Trb.h"

namespace {
constexpr DWORD kCfgPropFlags = 0x2;
}  // namespace

CDrvCfgPropEntry::CDrvCfgPropEntry(CTrb* pDriver, const CString& strName, VARTYPE vt, DWORD dwId)
    : CPropEntryBase(strName, dwId, TRB_GROUP_GENERAL, kCfgPropFlags), m_pDriver(pDriver), m_vt(vt) {}

BOOL CDrvCfgPropEntry::GetValue(VARIANT* pVar) {
  CDrvCmdCfgProp cmd(CCmdDrv::CMD_CFG_PROP_GET);
  cmd.SetName(GetName());
  if (pVar == nullptr || !m_pDriver->ExecCmd(cmd)) return FALSE;
  VariantClear(pVar);
  return SUCCEEDED(VariantCopy(pVar, &cmd.GetValue()));
}

tagPropError CDrvCfgPropEntry::SetValue(const VARIANT& var) {
  CDrvCmdCfgProp cmd(CCmdDrv::CMD_CFG_PROP_SET);
  cmd.SetName(GetName());
  cmd.GetValue() = var;
  return m_pDriver->ExecCmd(cmd) ? PROP_OK : PROP_OUTOFLIMITS;
}
