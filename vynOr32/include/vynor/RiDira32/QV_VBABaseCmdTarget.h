// QV_VBABaseCmdTarget: the automation base of the configurable objects: InitAutomation gives
// the object its IDispatch, served by the dispatch maps of its classes, and the object names
// its property holder, through which automation reaches its properties by name.
#pragma once

#include "platform/com_cmdtarget.h"
#include "platform/framework.h"
#include "vynor/Prop/PropParam.h"

class CPropBase;

class QV_VBABaseCmdTarget : public CCmdTarget {
  DECLARE_DYNAMIC(QV_VBABaseCmdTarget)

 public:
  QV_VBABaseCmdTarget() = default;
  ~QV_VBABaseCmdTarget() override = default;

  // The object kind and the parent are kept; the objects of this runtime pass 0 and none.
  void InitAutomation(int nKind, QV_VBABaseCmdTarget* pParent);
  int GetObjectKind() const { return m_nKind; }
  QV_VBABaseCmdTarget* GetAutomationParent() const { return m_pParent; }

  CPropBase* GetPropHolder() const { return m_pPropHolder; }
  void SetPropHolder(CPropBase* pHolder) { m_pPropHolder = pHolder; }

  // Automation access to the holder's properties by name and by dispatch id (the entry's
  // property number). A disabled property is refused (PROP_READONLY); without a holder every
  // access answers PROP_UNKNOWNNAME.
  tagPropError GetPropertyByName(const CString& strName, VARIANT* pVar) const;
  tagPropError SetPropertyByName(const CString& strName, const VARIANT& var) const;
  tagPropError GetPropertyByDispId(DISPID dispId, VARIANT* pVar) const;
  tagPropError SetPropertyByDispId(DISPID dispId, const VARIANT& var) const;

 private:
  int m_nKind = 0;
  QV_VBABaseCmdTarget* m_pParent = nullptr;
  CPropBase* m_pPropHolder = nullptr;
};
