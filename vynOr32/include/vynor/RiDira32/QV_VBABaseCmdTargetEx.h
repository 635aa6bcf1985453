// QV_VBABaseCmdTargetEx: the light automation base of objects without a property model (the
// script host's objects). Its IDispatch is the framework's, it fires its events on the calling
// thread, and it tells scripting engines through IProvideClassInfo which class it is and which
// event interface it fires.
#pragma once

#include <initializer_list>

#include "platform/com_cmdtarget.h"
#include "platform/com_connection.h"
#include "platform/framework.h"
#include "platform/ocidl.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class QV_VBABaseCmdTargetEx : public CCmdTarget {
  DECLARE_DYNAMIC(QV_VBABaseCmdTargetEx)

 public:
  QV_VBABaseCmdTargetEx() = default;

  // Stores the identifier of the event interface (kept, not copied) and gives the object its
  // IDispatch; TRUE.
  virtual BOOL InitAutomation(const IID* piidEvents);
  // The class identifier of the object's class; the base writes the null GUID.
  virtual HRESULT GetClassId(GUID* pClsid);
  // The class's event table; the base's has no entries.
  virtual const QV_VBAEventMap* GetEventMap() const;

  BOOL AreEventsSuppressed() const { return m_bSuppressEvents; }
  void SuppressEvents(BOOL bSuppress) { m_bSuppressEvents = bSuppress; }
  vyn::ConnectionPoint* GetConnectionPoint() const { return m_pConnectionPoint; }
  void SetConnectionPoint(vyn::ConnectionPoint* pPoint) { m_pConnectionPoint = pPoint; }

  // Calls the event on every sink still connected, on the calling thread, with the arguments
  // in their declared order; nothing while suppressed.
  void FireEvent(DISPID dispId, std::initializer_list<VARIANT> args) const;

 protected:
  DECLARE_INTERFACE_MAP()

  // The runtime's type library "vynOr" 1.0: the IDispatch part describes the object's interface
  // from it once it is registered.
  BOOL GetTypeLibId(GUID* pLibId, WORD* pwMajor, WORD* pwMinor) const override;

  // GetClassInfo: the type information of GetClassId's class in the runtime's registered type
  // library, else in its built-in description.
  // GetGUID: for GUIDKIND_DEFAULT_SOURCE_DISP_IID the event interface's identifier (E_FAIL
  // with the null GUID before InitAutomation stored one); any other kind E_INVALIDARG with
  // the null GUID.
  BEGIN_INTERFACE_PART(ClassInfo, IProvideClassInfo2)
  STDMETHOD(GetClassInfo)(ITypeInfo** ppTI) override;
  STDMETHOD(GetGUID)(DWORD dwGuidKind, GUID* pGUID) override;
  END_INTERFACE_PART(ClassInfo)

 private:
  BOOL m_bSuppressEvents = FALSE;
  vyn::ConnectionPoint* m_pConnectionPoint = nullptr;
  const IID* m_piidEvents = nullptr;
};
