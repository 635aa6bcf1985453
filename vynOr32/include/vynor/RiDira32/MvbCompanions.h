// The engine companions of the macro host: the host-side objects that stand for a VBA engine
// project and its items. They hold the names, the number and the compound storage of a project,
// enter it into the host's project list and pass the engine's requests on. The macro project
// base classes own one companion each once an engine is attached; this runtime attaches none,
// so nothing creates a companion here and the engine-facing operations answer as a project
// without engine project (E_FAIL, nothing saved).
//
// The companions live on the user-interface thread and take no lock.
#pragma once

#include "platform/framework.h"
#include "platform/oaidl.h"
#include "platform/objidl.h"
#include "platform/ocidl.h"
#include "vynor/RiDira32/MvbHost.h"

class CMvbMfcProjectBase;
class CMvbMfcProjItemBase;
class CMvbConnectionPointContainer;
class CMvbGuidSet;
class CMvbHostItem;
class CMvbItemInfo;
class CMvbSelectionContainer;

// The engine's item, as a companion tells it its names.
class IMvbEngineItem {
 public:
  virtual ~IMvbEngineItem() = default;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT SetName(LPCWSTR pszName) = 0;
};

// The engine project's collection of components (the code modules of its items).
class IMvbEngineComponents {
 public:
  virtual ~IMvbEngineComponents() = default;
  virtual ULONG Release() = 0;
  virtual HRESULT Remove(DWORD dwComponent) = 0;
};

// The engine project's outward interface: what the companion asks of an attached engine project.
class IMvbEngineProject : public IMvbEngineItem {
 public:
  virtual HRESULT Close() = 0;
  // Saves the whole project into the storage.
  virtual HRESULT SaveInto(IStorage* pStorage) = 0;
  // Saves the project into the storage it was loaded from, with the caller's flag.
  virtual HRESULT SaveWithFlag(DWORD dwFlag) = 0;
  // Whether the engine project can save: TRUE when it reports itself ready.
  virtual BOOL IsReady() = 0;
  virtual HRESULT Reset(DWORD dwArgument) = 0;
  // The engine's item for a host item, described by its item information or, without one, by
  // the host object's dispatch interface.
  virtual HRESULT CreateItem(CMvbItemInfo* pItemInfo, IMvbEngineItem** ppItem) = 0;
  virtual HRESULT CreateItemOf(IDispatch* pDispatch, IMvbEngineItem** ppItem) = 0;
  // The component collection (counted).
  virtual HRESULT GetComponents(IMvbEngineComponents** ppComponents) = 0;
  // Forgets the engine object with the number, or every one for -1.
  virtual HRESULT RemoveObjects(LONG nNumber) = 0;
};

// The name of the macro project's sub-storage in a compound file.
inline constexpr LPCWSTR kMvbProjectStorageName = u"Vba_Project";
// The project number that asks for the next number of the process-wide counter.
inline constexpr DWORD kMvbNextProjectNumber = 0xFFFFFFFF;

class CMvbProject;

// The base of every companion: an item of a macro project.
class CMvbProjItem {
 public:
  CMvbProjItem();
  virtual ~CMvbProjItem();
  CMvbProjItem(const CMvbProjItem&) = delete;
  CMvbProjItem& operator=(const CMvbProjItem&) = delete;

  // The cookie of the host item's engine item; 0 without host item.
  virtual DWORD GetItemCookie();
  // The host item, made for the dispatch interface on first request; counted.
  virtual CMvbHostItem* GetHostItem(IDispatch* pDispatch);
  virtual CMvbHostItem* GetHostItemDefault() { return GetHostItem(nullptr); }
  // The selection container of the owning project, made on first request unless that project
  // is closing; none when it cannot show the project. Not counted: the item keeps it.
  virtual CMvbSelectionContainer* GetSelectionObject();
  virtual void SetCompanionFlag(BOOL bFlag) { m_bCompanionFlag = bFlag; }
  virtual BOOL GetCompanionFlag() const { return m_bCompanionFlag; }
  virtual DWORD Reserved7() { return 0; }

  // Each first tells the engine item, when asked to and one exists, and keeps the name only
  // when the engine takes it; an empty name clears it.
  HRESULT SetItemName(LPCWSTR pszName, BOOL bTellEngine);
  HRESULT SetSecondName(LPCWSTR pszName, BOOL bTellEngine);
  BSTR GetItemName() const { return m_bstrItemName; }
  BSTR GetSecondName() const { return m_bstrSecondName; }

  // The host of the owning project; none without one.
  CMvbMfcHostBase* GetHost() const;
  CMvbProject* GetOwningProject() const { return m_pOwningProject; }
  void SetParent(void* pParent) { m_pParent = pParent; }
  void* GetParent() const { return m_pParent; }

  // Takes the engine item (counted); the item releases it when it goes.
  void SetEngineItem(IMvbEngineItem* pEngineItem);
  IMvbEngineItem* GetEngineItem() const { return m_pEngineItem; }

  // The item fires the events of the dispatch interface; the points answer for pOuter.
  HRESULT InitEvents(IUnknown* pOuter, REFIID iidEvents);
  // A method call of the dispatch id on every advised sink, system-default locale, no named
  // arguments. E_FAIL before InitEvents; nothing, and S_OK, while the item's host item belongs
  // to a project.
  HRESULT FireEvent(DISPID dispId, VARIANT* pArgs, UINT nArgs, VARIANT* pResult);
  IConnectionPointContainer* GetEventPoints() const;

  // The host item, when one was made; not counted.
  CMvbHostItem* FindHostItem() const { return m_pHostItem; }
  // What the selection container shows for the item: its host item's dispatch interface.
  IUnknown* GetSelectable() const;
  BOOL IsSelected() const { return m_bSelected; }
  void Select(BOOL bSelected) { m_bSelected = bSelected; }
  // The site the selection container tells of selection changes; not counted.
  void SetSelectionSite(ITrackSelection* pSite) { m_pSelectionSite = pSite; }

  // The objects that point back to the item; the item clears their pointer when it goes.
  void AttachObject(CMvbProjItem** ppBackPointer);
  void DetachObject(CMvbProjItem** ppBackPointer);

 protected:
  void SetOwningProject(CMvbProject* pProject) { m_pOwningProject = pProject; }

 private:
  static HRESULT SetName(BSTR& bstrName, LPCWSTR pszName, IMvbEngineItem* pTell);

  void* m_pParent = nullptr;
  CMvbHostItem* m_pHostItem = nullptr;
  CMvbSelectionContainer* m_pSelection = nullptr;
  IMvbEngineItem* m_pEngineItem = nullptr;
  ITrackSelection* m_pSelectionSite = nullptr;
  CMvbProject* m_pOwningProject = nullptr;
  BOOL m_bCompanionFlag = FALSE;
  BSTR m_bstrItemName = nullptr;
  BSTR m_bstrSecondName = nullptr;
  IUnknown* m_pEventPoints = nullptr;
  IID m_iidEvents{};
  BOOL m_bHasEvents = FALSE;
  CPtrList m_attached;
  BOOL m_bSelected = FALSE;
};

class CMvbProjectEvents;

// A macro project as the host sees it: enters the host's project list for its lifetime.
class CMvbProject : public CMvbProjItem, public IMvbHostProject {
 public:
  // A name of null or "" leaves the project unnamed; kMvbNextProjectNumber takes the next
  // number of the process-wide counter.
  CMvbProject(CMvbMfcHostBase* pHost, LPCWSTR pszName, DWORD dwNumber);
  ~CMvbProject() override;

  virtual IStorage** GetStorageField() { return &m_pRootStorage; }
  virtual BOOL IsNewStorage() { return m_bNewStorage; }
  // Leaves the host's list, closes the engine project and releases the root storage.
  virtual HRESULT Close();
  // 1 (and the sub-storage) when an engine project's sub-storage opens; otherwise makes the
  // sub-storage, in a temporary compound file without root storage, and answers 0.
  virtual HRESULT PrepareStorage(IStorage** ppSubStorage);
  virtual void Reserved12() {}
  CString GetReportedName() const override { return CString(); }
  // Creates and attaches the event sink and the engine project on first need; the engine
  // project's outward interface (counted, none without engine).
  virtual HRESULT EnsureEngineProject(IMvbEngineProject** ppEngine);
  virtual HRESULT Reload();
  virtual HRESULT Save(IStorage* pStorage, DWORD dwFlag);
  virtual HRESULT SaveAs(IStorage* pStorage);
  virtual HRESULT LoadFromOwner() { return E_NOTIMPL; }
  virtual HRESULT Reserved19() { return E_NOTIMPL; }
  virtual HRESULT Reserved20(DWORD, DWORD) { return E_NOTIMPL; }
  // The project's event sink, attached with the storage; none when attaching fails.
  virtual CMvbProjectEvents* CreateEvents(IStorage* pStorage, BOOL bNewStorage);
  static HRESULT CreateSubStorage(IStorage* pStorage, IStorage** ppSubStorage);
  virtual HRESULT OpenSubStorage(IStorage* pStorage, IStorage** ppSubStorage);
  // A source without sub-storage copies nothing and succeeds.
  virtual HRESULT CopySubStorage(IStorage* pSource, IStorage* pDestination);
  // As OpenSubStorage; a storage that refuses access and is the one last opened hands out the
  // remembered sub-storage again.
  virtual HRESULT OpenSubStorageShared(IStorage* pStorage, IStorage** ppSubStorage);
  // Connects the host items made so far, the project's first, to the engine; the first failure
  // ends the walk.
  virtual HRESULT ConnectItems();

  DWORD GetNumber() const { return m_dwNumber; }
  BOOL HasEngineProject() const { return m_bEngineProjectFlag && m_pEngineProject != nullptr; }
  BOOL IsEngineProjectReady() const { return m_pEngineProject != nullptr && m_pEngineProject->IsReady(); }
  BOOL IsClosing() const { return m_bClosing; }
  HRESULT SetProjectName(LPCWSTR pszName, BOOL bTellEngine);
  BSTR GetProjectName() const { return m_bstrProjectName; }
  CMvbMfcHostBase* GetProjectHost() const { return m_pHost; }
  // State 1 makes the host's main window the active window; other states need nothing.
  void Activate(DWORD dwState);
  void LeaveHostList();
  // Created on first request; the project keeps its own reference.
  CMvbGuidSet* GetGuidSet();
  // The engine project an attaching engine hands over (counted).
  void SetEngineProject(IMvbEngineProject* pEngine);
  IMvbEngineProject* GetEngineProjectInterface() const { return m_pEngineProject; }
  BOOL GetEngineProjectFlag() const { return m_bEngineProjectFlag; }
  CPtrList& GetItems() { return m_items; }
  // The engine objects (CMvbObjectId) whose owner the project is; not owned.
  CPtrList& GetEngineObjects() { return m_engineObjects; }

  // The numbers the counter hands out: 1, 2, 3 …
  static DWORD TakeNextNumber();

  CMvbMfcProjectBase* GetOwner() const override { return nullptr; }
  IUnknown* GetEngineObject() const override { return nullptr; }

 protected:
  void SetClosing() { m_bClosing = TRUE; }
  void SetEngineProjectFlag(BOOL bFlag) { m_bEngineProjectFlag = bFlag; }
  void ResetEngineProject();

 private:
  HRESULT OpenSubStorageOf(IStorage* pStorage, IStorage** ppSubStorage);
  void ReleaseRemembered();

  CMvbMfcHostBase* m_pHost;
  DWORD m_dwNumber;
  IStorage* m_pRootStorage = nullptr;
  BOOL m_bNewStorage = TRUE;
  BOOL m_bClosing = FALSE;
  BOOL m_bEngineProjectFlag = FALSE;
  IMvbEngineProject* m_pEngineProject = nullptr;
  CPtrList m_items;
  CPtrList m_engineObjects;
  BSTR m_bstrProjectName = nullptr;
  BSTR m_bstrSecondProjectName = nullptr;
  IStorage* m_pLastStorage = nullptr;
  IStorage* m_pLastSubStorage = nullptr;
  CMvbGuidSet* m_pGuidSet = nullptr;
  BOOL m_bInHostList = FALSE;
};

// The runtime's project companion: named "Project", its root storage the owner's storage field.
class CMvbMfcProject : public CMvbProject {
 public:
  CMvbMfcProject(CMvbMfcHostBase* pHost, CMvbMfcProjectBase* pOwner);
  ~CMvbMfcProject() override;

  IStorage** GetStorageField() override;
  BOOL IsNewStorage() override { return FALSE; }
  // The owner's SaveToFile; E_FAIL without owner.
  HRESULT LoadFromOwner() override;
  // The engine project as the base makes it, then the pending reset.
  HRESULT EnsureEngineProject(IMvbEngineProject** ppEngine) override;
  // The runtime's companion has no event sink.
  CMvbProjectEvents* CreateEvents(IStorage*, BOOL) override { return nullptr; }
  void SetCompanionFlag(BOOL bFlag) override { CMvbProject::SetCompanionFlag(bFlag); }

  // The record: a 32-bit engine-project flag and, when it is 1, the item name as a 32-bit
  // character count and its 16-bit characters. FALSE, nothing written, when the engine project
  // cannot be made or refuses to save.
  virtual BOOL Serialize(CArchive& ar, DWORD dwSaveFlag);
  // The main window of the host; none without owner.
  virtual HWND GetMainWindow() const;
  // The host's switch of its accelerators.
  virtual void EnableAccelerators(BOOL bEnable);

  CMvbMfcProjectBase* GetOwner() const override { return m_pOwner; }
  BOOL IsResetPending() const { return m_bPendingReset; }

 private:
  void ResetOrMarkPending();

  CMvbMfcProjectBase* m_pOwner;
  IStorage* m_pOwnStorage = nullptr;
  BOOL m_bPendingReset = FALSE;
};

// An item with a component of its own in the project's engine project: the component goes with
// the item while the project has its engine project.
class CMvbComponentItem : public CMvbProjItem {
 public:
  // The project (not counted) whose engine project holds the component; may be none.
  explicit CMvbComponentItem(CMvbProject* pProject) : m_pComponentProject(pProject) {}
  ~CMvbComponentItem() override;

  // The engine's handle of the item's component; 0 while it has none.
  void SetComponent(DWORD dwComponent) { m_dwComponent = dwComponent; }
  DWORD GetComponent() const { return m_dwComponent; }

 private:
  CMvbProject* m_pComponentProject;
  DWORD m_dwComponent = 0;
};

// The runtime's item companion.
class CMvbMfcProjItem : public CMvbComponentItem {
 public:
  CMvbMfcProjItem(CMvbMfcProjItemBase* pOwner, LPCWSTR pszName, CMvbProject* pProject = nullptr);

  // The item name as a 32-bit character count and its 16-bit characters.
  virtual void Serialize(CArchive& ar);

  CMvbMfcProjItemBase* GetOwner() const { return m_pOwner; }

 private:
  CMvbMfcProjItemBase* m_pOwner;
};

// The event sink of a project: what the engine tells the host about its project.
class CMvbProjectEvents {
 public:
  CMvbProjectEvents(CMvbMfcHostBase* pHost, CMvbProject* pProject);
  CMvbProjectEvents(const CMvbProjectEvents&) = delete;
  CMvbProjectEvents& operator=(const CMvbProjectEvents&) = delete;

  // Success, and nothing handed out.
  virtual HRESULT QueryInterface(REFIID riid, void** ppv);
  virtual ULONG AddRef() { return ++m_nRefs; }
  // The last release deletes the sink.
  virtual ULONG Release();
  virtual HRESULT GetWindow(HWND* phWnd);
  virtual HRESULT Activate(DWORD dwState);
  virtual HRESULT Forward20(DWORD dw1, DWORD dw2);
  virtual HRESULT Forward18() { return m_pProject->LoadFromOwner(); }
  virtual HRESULT OnNameChanged() { return S_OK; }
  // Run mode (1) sets the application's macro-running flag; design mode clears it and the
  // sink's flag.
  virtual HRESULT OnModeChanged(DWORD dwMode);
  // The qualified name "part1.part2"; prepared, shown nowhere.
  virtual HRESULT OnQualifiedName(LPCWSTR pszPart1, LPCWSTR pszPart2);
  // Names an unnamed project "Project<number>".
  virtual HRESULT Attach(IStorage* pStorage, BOOL bNewStorage);
  virtual void Detach() {}
  // "Project" and the project's number become the project name; the engine is told.
  virtual HRESULT SetDefaultName();
  virtual void SetFlag(BOOL bFlag) { m_bFlag = bFlag; }
  BOOL GetFlag() const { return m_bFlag; }

 protected:
  virtual ~CMvbProjectEvents() = default;

 private:
  ULONG m_nRefs = 1;
  CMvbMfcHostBase* m_pHost;
  CMvbProject* m_pProject;
  BOOL m_bFlag = FALSE;
};
