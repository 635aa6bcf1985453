// QV_VBABaseCmdTarget: the automation base of the configurable objects: InitAutomation gives
// the object its IDispatch. Invoke serves a DISPID that a property entry of the object's
// property holder carries from that entry, every other one from the dispatch maps of its
// classes. Every object inherits the base's members DynPropertiesEnum, DynProperties and
// CreateDynProperty, which list, read, write and create the holder's properties by name. An
// object with events embeds a QV_VBAConnectionPoints, answers IConnectionPointContainer with it
// through its interface map, and fires its events through the automation base.
//
// With the application's thread switch, a call through IDispatch from another thread than the
// main thread runs on the main thread while the caller waits; a call that cannot be handed over
// runs nothing and answers RPC_E_CALL_REJECTED.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/com_cmdtarget.h"
#include "platform/com_connection.h"
#include "platform/framework.h"
#include "vynor/Prop/PropParam.h"

class CPropBase;
class CPropEntryBase;
class QV_CThread;
class QV_CThreadSwitch;

// One event of a class's event table: its kind (0: a custom event), DISPID, name and the types
// of its parameters in the dispatch maps' VTS_ notation. The entries end with DISPID -1 and a
// null name.
class QV_VBABaseCmdTargetEx;

struct QV_VBAEventMapEntry {
  DWORD dwFlags;
  DISPID dispId;
  LPCTSTR pszName;
  const char* pszParams;
};
// A class's event table: the table of its base class (null for none) and its entries.
struct QV_VBAEventMap {
  const QV_VBAEventMap* pBaseMap;
  const QV_VBAEventMapEntry* pEntries;
  WORD wCount;
};

class QV_VBABaseCmdTarget : public CCmdTarget {
  DECLARE_DYNAMIC(QV_VBABaseCmdTarget)

 public:
  QV_VBABaseCmdTarget() = default;
  ~QV_VBABaseCmdTarget() override;

  // Stores the object kind (the objects of this runtime pass 0), gives the object its
  // IDispatch (InstallDispatch) and stores the thread switch through which events fired on
  // other threads reach the main thread (null: delivered on the firing thread); answers what
  // SetThreadSwitch answers.
  virtual BOOL InitAutomation(int nKind, QV_CThreadSwitch* pThreadSwitch);
  // TRUE.
  virtual BOOL SetThreadSwitch(QV_CThreadSwitch* pThreadSwitch);
  // Makes the object's IDispatch the one of this class (served as the class comment says).
  virtual void InstallDispatch();
  // E_FAIL: no request beyond the members is served.
  virtual HRESULT UnsupportedRequest(LPVOID pRequest);
  // The class's event table; the base's has no entries and no base.
  virtual const QV_VBAEventMap* GetEventMap() const;
  // The runtime's type library "vynOr" 1.0: the IDispatch part describes the object's interface
  // from it once it is registered.
  BOOL GetTypeLibId(GUID* pLibId, WORD* pwMajor, WORD* pwMinor) const override;

  int GetObjectKind() const { return HasLinks() ? Links().nKind : 0; }
  QV_CThreadSwitch* GetThreadSwitch() const { return HasLinks() ? Links().pThreadSwitch : nullptr; }
  // The object above this one in the automation tree, for objects that keep it; none by default.
  QV_VBABaseCmdTarget* GetAutomationParent() const { return HasLinks() ? Links().pParent : nullptr; }
  void SetAutomationParent(QV_VBABaseCmdTarget* pParent);

  // While set, the object's events are not delivered.
  BOOL AreEventsSuppressed() const { return HasLinks() && Links().bSuppressEvents; }
  void SuppressEvents(BOOL bSuppress);

  // The end of a module object that is handed to scripts with a reference: the module empties
  // it (DetachModule) and drops the owner's reference. A script that still holds it finds an
  // object without module, which answers every member as none, 0, FALSE or an empty text and
  // does nothing; its last release deletes it.
  void ReleaseModule();
  // The part of ReleaseModule for an object its module took out of use but keeps until it ends
  // (a reload parks it for those that refer to it): a script that holds it (or what it handed
  // out) finds an object without module from now on.
  virtual void LeaveModule();
  BOOL IsModuleGone() const { return HasLinks() && Links().bModuleGone; }

  CPropBase* GetPropHolder() const {
    return HasLinks() ? Links().pPropHolder : reinterpret_cast<CPropBase*>(m_link);
  }
  void SetPropHolder(CPropBase* pHolder);

  // Automation access to the holder's properties by name and by dispatch id (the entry's
  // property number). A disabled property is refused (PROP_READONLY); without a holder every
  // access answers PROP_UNKNOWNNAME.
  tagPropError GetPropertyByName(const CString& strName, VARIANT* pVar) const;
  tagPropError SetPropertyByName(const CString& strName, const VARIANT& var) const;
  tagPropError GetPropertyByDispId(DISPID dispId, VARIANT* pVar) const;
  tagPropError SetPropertyByDispId(DISPID dispId, const VARIANT& var) const;
  // The automation members that the property entry with that dispatch id serves: a property
  // that cannot be read is DISP_E_MEMBERNOTFOUND, a refused write E_ACCESSDENIED (the object
  // keeps its state).
  VARIANT GetEntryByDispId(DISPID dispId) const;
  void SetEntryByDispId(DISPID dispId, const VARIANT& var) const;
  template <DISPID ID>
  VARIANT GetEntryAuto() {
    return GetEntryByDispId(ID);
  }
  template <DISPID ID>
  void SetEntryAuto(const VARIANT& value) {
    SetEntryByDispId(ID, value);
  }

  // The object's event connection point; none: the object fires nothing.
  vyn::ConnectionPoint* GetConnectionPoint() const { return HasLinks() ? Links().pConnectionPoint : nullptr; }
  void SetConnectionPoint(vyn::ConnectionPoint* pPoint);
  // Calls the event of the dispatch id, with the arguments in their declared order, as a
  // method on every sink advised on the connection point. Nothing is delivered while events
  // are suppressed, or while an application exists whose macro-running flag is clear. With a
  // thread switch, an event fired on another thread than the main thread is delivered on the
  // main thread while the caller waits, up to kEventHandOffWait ms (a hand-off not taken in
  // time delivers nothing). A sink that disconnected during an earlier sink's call is skipped;
  // a framework exception of a sink is caught and the next sink follows.
  void FireEvent(DISPID dispId, std::initializer_list<VARIANT> args) const;
  // The same for a caller on a worker thread: a hand-off waits as long as that worker runs.
  void FireEventInThread(QV_CThread* pWorker, DISPID dispId, std::initializer_list<VARIANT> args) const;
  // The delivery itself, on the calling thread; rgvarg holds the arguments last first.
  void DeliverEvent(DISPID dispId, std::vector<VARIANT>& rgvarg) const;
  static constexpr UINT kEventHandOffWait = 5000;

  // The codes of the automation errors of the base's members.
  enum DynPropertyError : WORD {
    DYNPROP_WRONG_TYPE = 1004,       // an element was to be created under a plain property
    DYNPROP_UNKNOWN_NAME = 1005,     // no property of the name, or no element to list
    DYNPROP_NO_DESCRIPTION = 1006,   // the holder has no property description
    DYNPROP_READ_ONLY = 1010,        // the property is disabled, or takes no new element
  };

 protected:
  DECLARE_DISPATCH_MAP()

  // What ReleaseModule empties before the owner's reference goes: whatever ties the object to
  // its module and project. Nothing by default.
  virtual void DetachModule() {}

  // The property entry of the DISPID first, then the dispatch maps (see the class comment).
  HRESULT InvokeDispatch(DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                         EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

  // The base's members. A name is a property name, or a path of them separated by "." in which
  // a node property takes an element index in brackets ("Items[2].Name"); a node's own value
  // is its element count. Without a holder a read and a listing give VT_EMPTY, a write does
  // nothing and a create answers FALSE.
  // DynPropertiesEnum: one line "name,type,text,group" per property listed for automation
  // (flag 2) of the holder, or of the element the path names, as an array of texts; VT_EMPTY
  // when none is listed.
  VARIANT DispDynPropertiesEnum(LPCTSTR pszPath);
  VARIANT DispGetDynProperty(LPCTSTR pszName);
  // A value the property refuses is an automation error (E_INVALIDARG), as a disabled
  // property is (1010).
  void DispSetDynProperty(LPCTSTR pszName, const VARIANT& value);
  // Appends an element to the node property the name or path ends in; FALSE when the node's
  // creator refuses. A single node that is disabled or takes no elements answers TRUE and
  // creates nothing; at the end of a path such a node is an error (1010).
  BOOL DispCreateDynProperty(LPCTSTR pszName);

 private:
  struct HandedInvoke;
  static int RunHandedInvoke(void* pCall, void*, void*, void*);
  HRESULT InvokeHere(DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                     EXCEPINFO* pExcepInfo, UINT* puArgErr);
  // The answer of an object without module: the member's result type with no value.
  HRESULT AnswerWithoutModule(DISPID dispIdMember, WORD wFlags, VARIANT* pVarResult);
  // A property entry's read or write through Invoke; every refusal is E_FAIL.
  HRESULT InvokeEntry(CPropBase* pHolder, CPropEntryBase* pEntry, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult);
  void FireEventV(QV_CThread* pWorker, DISPID dispId, std::vector<VARIANT>& rgvarg) const;
  static int RunHandedEvent(void* pObject, void* pDispId, void* pArgs, void*);

  // The parent, the kind, the thread switch, the suppression and the connection point, which
  // few objects have, with the property holder beside them: an object keeps one word, most of
  // them no more than their holder.
  struct RareLinks {
    QV_VBABaseCmdTarget* pParent = nullptr;
    CPropBase* pPropHolder = nullptr;
    vyn::ConnectionPoint* pConnectionPoint = nullptr;
    QV_CThreadSwitch* pThreadSwitch = nullptr;
    int nKind = 0;
    BOOL bSuppressEvents = FALSE;
    BOOL bModuleGone = FALSE;
  };
  static constexpr std::uintptr_t kLinksBit = 1;
  bool HasLinks() const { return (m_link & kLinksBit) != 0; }
  const RareLinks& Links() const { return *reinterpret_cast<const RareLinks*>(m_link & ~kLinksBit); }
  RareLinks& MakeLinks();

  // The property holder, or (low bit set) the object's RareLinks.
  std::uintptr_t m_link = 0;
};

// The owner's pointer to a module object that scripts may hold: its end is ReleaseModule, so a
// script's reference outlives the owner.
struct ReleaseModuleDeleter {
  template <class T>
  void operator()(T* pObject) const {
    pObject->ReleaseModule();
  }
};
template <class T>
using ModuleObjectPtr = std::unique_ptr<T, ReleaseModuleDeleter>;

// The connection points of an automation object with one event interface, embedded in the
// object: its references count on the object, its QueryInterface is the object's, and it
// makes its point the object's event connection point.
class QV_VBAConnectionPoints : public IConnectionPointContainer {
 public:
  QV_VBAConnectionPoints(QV_VBABaseCmdTarget* pOwner, const IID& iidEvents);
  QV_VBAConnectionPoints(QV_VBABaseCmdTargetEx* pOwner, const IID& iidEvents);
  QV_VBAConnectionPoints(const QV_VBAConnectionPoints&) = delete;
  QV_VBAConnectionPoints& operator=(const QV_VBAConnectionPoints&) = delete;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
  // CONNECT_E_NOCONNECTION for any other interface than the events'.
  STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

  vyn::ConnectionPoint& GetPoint() { return m_point; }

 private:
  CCmdTarget* m_pOwner;
  vyn::ConnectionPoints m_points;
  vyn::ConnectionPoint& m_point;
};
