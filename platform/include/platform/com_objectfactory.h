// COleObjectFactory: the framework's class factory of an automation class. Each factory enters
// itself into the process's list of factories when it is constructed (usually as a static
// object) and leaves it when destroyed; UpdateRegistryAll writes (or removes) the registry
// entries of every factory in the list. Its IClassFactory creates the class's object through
// OnCreateObject, which a derived factory replaces to hand out an existing object.
#pragma once

#include <atomic>
#include <string>

#include "platform/com_cmdtarget.h"
#include "platform/framework.h"
#include "platform/objbase.h"

class COleObjectFactory : public CCmdTarget {
  DECLARE_DYNAMIC(COleObjectFactory)

 public:
  // pRuntimeClass: a class derived from CCmdTarget that can be created by name, or null when
  // OnCreateObject is replaced. lpszProgID may be null.
  COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance, LPCTSTR lpszProgID);
  ~COleObjectFactory() override;
  COleObjectFactory(const COleObjectFactory&) = delete;
  COleObjectFactory& operator=(const COleObjectFactory&) = delete;

  REFCLSID GetClassID() const { return m_clsid; }
  LPCTSTR GetProgID() const { return m_strProgID.empty() ? nullptr : m_strProgID.c_str(); }
  BOOL IsMultiInstance() const { return m_bMultiInstance; }
  // The locks that clients hold through IClassFactory::LockServer.
  LONG GetLockCount() const { return m_nLocks; }

  // The list of factories, the latest constructed first.
  static COleObjectFactory* GetFirstFactory();
  COleObjectFactory* GetNextFactory() const { return m_pNextFactory; }

  // Writes HKEY_CLASSES_ROOT\<ProgID> (\CLSID = the class identifier) and CLSID\{clsid} with
  // ProgID and LocalServer32 (the program's path); FALSE removes both keys. TRUE on success.
  virtual BOOL UpdateRegistry(BOOL bRegister);
  // UpdateRegistry of every factory in the list; FALSE when one of them failed.
  static BOOL UpdateRegistryAll(BOOL bRegister = TRUE);

  // A new object of the runtime class with one reference; null when there is none.
  virtual CCmdTarget* OnCreateObject();

 protected:
  DECLARE_INTERFACE_MAP()

  // The factory stands for another class from now on (lpszProgID may be null).
  void SetIdentity(REFCLSID clsid, LPCTSTR lpszProgID) {
    m_clsid = clsid;
    m_strProgID = lpszProgID != nullptr ? lpszProgID : u"";
  }

  // CreateInstance: CLASS_E_NOAGGREGATION with an outer object, E_OUTOFMEMORY when
  // OnCreateObject gives none, else the object's answer to riid (the factory's reference
  // released). LockServer counts on the factory.
  BEGIN_INTERFACE_PART(ClassFactory, IClassFactory)
  STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
  STDMETHOD(LockServer)(BOOL fLock) override;
  END_INTERFACE_PART(ClassFactory)

 private:
  CLSID m_clsid;
  CRuntimeClass* m_pRuntimeClass;
  BOOL m_bMultiInstance;
  std::u16string m_strProgID;
  COleObjectFactory* m_pNextFactory = nullptr;
  std::atomic<LONG> m_nLocks{0};
};
