// CDrvCfgPropEntry: one configuration property of a running driver plug-in, as the plug-in
// reported it. The entry stores no value: every read and write asks the plug-in.
#pragma once

#include "platform/variant.h"
#include "vynor/Prop/PropEntryBase.h"

class CTrb;

// The group of the driver object's general properties.
inline constexpr DWORD TRB_GROUP_GENERAL = 24708;
// The id of the plug-in's n-th configuration property is TRB_CFG_PROP_FIRST_ID - n.
inline constexpr DWORD TRB_CFG_PROP_FIRST_ID = 65535;

class CDrvCfgPropEntry : public CPropEntryBase {
 public:
  // Id and text id 65535 - n for the n-th property, the general group, flags 2.
  CDrvCfgPropEntry(CTrb* pDriver, const CString& strName, VARTYPE vt, DWORD dwId);

  WORD GetVarType() const override { return m_vt; }
  CTrb* GetDriver() const { return m_pDriver; }
  // The plug-in's current value; FALSE, and the variant untouched, when it gives none.
  BOOL GetValue(VARIANT* pVar);
  // 0 when the plug-in took the value, 1 when not.
  tagPropError SetValue(const VARIANT& var);

  bool GetVariant(CPropBase*, VARIANT* pVar) override { return GetValue(pVar) != FALSE; }
  tagPropError SetVariant(CPropBase*, const VARIANT& var) override { return SetValue(var); }

 private:
  CTrb* m_pDriver;
  VARTYPE m_vt;
};
