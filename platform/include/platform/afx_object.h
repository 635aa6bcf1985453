// The framework's object base: CObject, class records (CRuntimeClass) and their process-wide
// registry, the dynamic/serial macro family, diagnostics macros and CCmdTarget.
#pragma once

#include <atomic>

#include "platform/types.h"
#include "platform/unknwn.h"

class CArchive;
class CDumpContext;
class CObject;

// A class's schema with this bit set is versionable: objects stored under another schema
// number are still read, and GetObjectSchema tells Serialize which one it was.
#define VERSIONABLE_SCHEMA (0x80000000u)

// The class record: name, size, schema, creation function and base class.
struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // 0xFFFF: not serialisable
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* m_pBaseClass;

  // A new object of the class, or null when the class has no creation function.
  CObject* CreateObject() const;
  // True when this class is pBaseClass or derives from it.
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

  // The registered class of that name (exact, case-sensitive), or null.
  static CRuntimeClass* FromName(LPCSTR lpszClassName);
  static CRuntimeClass* FromName(LPCTSTR lpszClassName);

  // The archive's class record: WORD schema, WORD name length, the name in 8 bits.
  void Store(CArchive& ar) const;
  // Reads a class record; null when its name is not registered. *pwSchemaNum gets the stored schema.
  static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);
};

// Enters a class record into the process-wide registry for the lifetime of this object
// (static objects of a plug-in leave the registry when the plug-in is unloaded).
struct AFX_CLASSINIT {
  explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
  ~AFX_CLASSINIT();
  AFX_CLASSINIT(const AFX_CLASSINIT&) = delete;
  AFX_CLASSINIT& operator=(const AFX_CLASSINIT&) = delete;

 private:
  CRuntimeClass* m_pClass;
};

class CObject {
 public:
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = default;

  BOOL IsSerializable() const;
  BOOL IsKindOf(const CRuntimeClass* pClass) const;

  virtual void Serialize(CArchive& ar);
  // Diagnostics hooks; the release framework does nothing in them.
  virtual void AssertValid() const {}
  virtual void Dump(CDumpContext& dc) const;

  static CRuntimeClass classCObject;
  static CRuntimeClass* GetThisClass();

 protected:
  CObject() = default;

 public:
  // Objects are not copied by accident; a class that copies says how.
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)           \
 public:                                      \
  static CRuntimeClass class##class_name;     \
  static CRuntimeClass* GetThisClass();       \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name)    \
  friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                           \
  CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)),    \
                                                 static_cast<UINT>(wSchema), pfnNew,                   \
                                                 RUNTIME_CLASS(base_class_name)};                      \
  CRuntimeClass* class_name::GetThisClass() { return RUNTIME_CLASS(class_name); }                      \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }             \
  static const AFX_CLASSINIT vyn_classinit_##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                \
  CObject* class_name::CreateObject() { return new class_name; }        \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                    \
  CObject* class_name::CreateObject() { return new class_name; }                                  \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)          \
  CArchive& operator>>(CArchive& ar, class_name*& pOb) {                                          \
    pOb = static_cast<class_name*>(vyn::ReadObjectOfClass(ar, RUNTIME_CLASS(class_name)));        \
    return ar;                                                                                    \
  }

namespace vyn {
// CArchive::ReadObject, reachable from the macros without the archive's header.
CObject* ReadObjectOfClass(CArchive& ar, const CRuntimeClass* pClass);
// Reports a failed ASSERT/VERIFY on stderr and aborts.
[[noreturn]] void AssertFailed(const char* file, int line, const char* expression);
// Swallows TRACE arguments unevaluated (never defined; used only inside sizeof).
template <class... Args>
int TraceArgs(const Args&...);
}  // namespace vyn

// The object, or null when it is null or not of that class (or derived).
CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);
#define DYNAMIC_DOWNCAST(class_name, object) \
  (static_cast<class_name*>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), object)))
#define STATIC_DOWNCAST(class_name, object)                                                           \
  (ASSERT((object) == nullptr || (object)->IsKindOf(RUNTIME_CLASS(class_name))), static_cast<class_name*>(object))

// Diagnostics. Without NDEBUG a failed ASSERT reports and aborts, as a debug build does;
// with NDEBUG it costs nothing. VERIFY always evaluates its argument. TRACE prints nothing.
#ifdef NDEBUG
#define ASSERT(f) (static_cast<void>(0))
#define VERIFY(f) (static_cast<void>(f))
#define ASSERT_VALID(pOb) (static_cast<void>(0))
#else
#define ASSERT(f) ((f) ? static_cast<void>(0) : vyn::AssertFailed(__FILE__, __LINE__, #f))
#define VERIFY(f) ASSERT(f)
#define ASSERT_VALID(pOb) (ASSERT((pOb) != nullptr), (pOb)->AssertValid())
#endif
#define ASSERT_KINDOF(class_name, object) ASSERT((object)->IsKindOf(RUNTIME_CLASS(class_name)))
#define TRACE(...) (static_cast<void>(sizeof(vyn::TraceArgs(__VA_ARGS__))))
#define TRACE0(sz) TRACE(sz)
#define TRACE1(sz, p1) TRACE(sz, p1)
#define TRACE2(sz, p1, p2) TRACE(sz, p1, p2)
#define TRACE3(sz, p1, p2, p3) TRACE(sz, p1, p2, p3)

namespace vyn {
class DispInterface;
class DispatchMapTable;
}
class CCmdTarget;
struct ITypeInfo;

// One interface of a command target's interface map: its identifier and the object's part
// that implements it (BEGIN_INTERFACE_MAP/INTERFACE_PART, platform/com_cmdtarget.h).
struct AFX_INTERFACEMAP_ENTRY {
  const IID* piid;  // null ends the map
  IUnknown* (*pfnGetPart)(CCmdTarget* pThis);
};
struct AFX_INTERFACEMAP {
  const AFX_INTERFACEMAP* pBaseMap;
  const AFX_INTERFACEMAP_ENTRY* pEntry;
};

// The base of the framework's command-handling classes (windows, documents, automation
// objects). As a COM object it is reference-counted (one reference at construction; the
// last release calls OnFinalRelease, which deletes it), answers the interfaces of its
// interface maps, and after EnableAutomation an IDispatch served by its dispatch map.
// Its COM parts are built in platform/com (CmdTargetOle*.cpp).
class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  DWORD InternalAddRef();
  DWORD InternalRelease();
  // iid points at an IID. E_NOINTERFACE (with a null result) when no map answers it.
  DWORD InternalQueryInterface(const void* iid, LPVOID* ppvObj);
  // The same for calls made through the object's interfaces (objects are not aggregated).
  DWORD ExternalAddRef();
  DWORD ExternalRelease();
  DWORD ExternalQueryInterface(const void* iid, LPVOID* ppvObj);
  virtual void OnFinalRelease();
  // The part for the interface, without a new reference; null when there is none.
  // IUnknown is the first part of the most derived map (or the IDispatch part).
  LPUNKNOWN GetInterface(const void* iid);

  // Gives the object its IDispatch (call it in the constructor).
  void EnableAutomation();
  // The IDispatch part, with a reference when bAddRef; null when automation is not enabled.
  LPDISPATCH GetIDispatch(BOOL bAddRef);
  // The command target whose IDispatch part this is, or null for any other IDispatch.
  static CCmdTarget* FromIDispatch(LPDISPATCH lpDispatch);
  // The accessors that mark a dispatch property write-only or read-only (DISP_PROPERTY_EX);
  // called, they throw a COleException with DISP_E_MEMBERNOTFOUND.
  void GetNotSupported();
  void SetNotSupported();

  // The wait cursor for lengthy work (vyn::BeginWaitCursor): shown from Begin to the matching
  // End; Restore shows it again after something else set the cursor.
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

 protected:
  virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;
  virtual const vyn::DispInterface* GetDispatchMap() const;
  // What the IDispatch part's Invoke does, with the object kept alive: the dispatch map serves
  // the call. A class may serve some calls otherwise first.
  virtual HRESULT InvokeDispatch(DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                 EXCEPINFO* pExcepInfo, UINT* puArgErr);
  // The registered type library that describes the object: its identifier and version. FALSE
  // (the default) for an object without one; its IDispatch part then describes the dispatch
  // map itself.
  virtual BOOL GetTypeLibId(GUID* pLibId, WORD* pwMajor, WORD* pwMinor) const;
  // The type information of the GUID (an interface or a class) in that library, loaded from
  // the registry; an error without library, when it is not registered or does not list the GUID.
  HRESULT GetTypeInfoOfGuid(LCID lcid, REFGUID guid, ITypeInfo** ppTypeInfo) const;
  static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[];
  static const AFX_INTERFACEMAP interfaceMap;
  static const vyn::DispatchMapTable& GetThisDispatchMap();

  std::atomic<LONG> m_dwRef{1};

 private:
  // Beside the count, in what would be padding.
  bool m_bAutomation = false;

  // The IDispatch of an automation object: calls go to the dispatch map. It finds its object
  // from its own place in it, so it holds nothing but its interface.
  class XDispatch : public IDispatch {
   public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppvObject) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
    CCmdTarget* Owner();
  };
  XDispatch m_xDispatch;
};
