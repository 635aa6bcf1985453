// The objects through which the macro engine sees the host's objects: the host item that stands
// for one host object (its dispatch interface, the engine's item made for it and the cookie the
// engine registered it under), the item's name map and item information, and the selection
// container of a macro project. Only an attached engine uses them; this runtime attaches none,
// so they stay idle there.
//
// They live on the user-interface thread and take no lock.
#pragma once

#include <memory>
#include <vector>

#include "platform/com_interfaces.h"
#include "platform/framework.h"
#include "platform/oaidl.h"
#include "platform/ocidl.h"

class CMvbHostItem;
class CMvbProject;
class CMvbProjItem;
class IMvbEngineItem;

// The names of the members of an item's type and the engine's ids for them.
class CMvbItemNameMap {
 public:
  explicit CMvbItemNameMap(CMvbHostItem* pHostItem) : m_pHostItem(pHostItem) {}

  // The pair is found by its name (GetIdOfMember) or by its id (GetNameOfId).
  void AddByName(LPCWSTR pszName, LONG nId) { m_byName.push_back({pszName, nId}); }
  void AddById(LONG nId, LPCWSTR pszName) { m_byId.push_back({pszName, nId}); }
  // The id paired with the exact (case-sensitive) name of the item's member of the dispatch id;
  // kUnknownMember when no pair has that name. A failure to read the name is handed back.
  HRESULT GetIdOfMember(DISPID dispId, LONG* pnId) const;
  // A copy of the name of the first pair with the id; E_FAIL when none has it.
  HRESULT GetNameOfId(LONG nId, BSTR* pbstrName) const;

  static constexpr LONG kUnknownMember = -2;

 private:
  struct Pair {
    CString strName;
    LONG nId;
  };

  CMvbHostItem* m_pHostItem;
  std::vector<Pair> m_byName;
  std::vector<Pair> m_byId;
};

// What the engine learns about the host item: its dispatch interface and type information.
// Counted through its host item, which owns it.
class CMvbItemInfo {
 public:
  explicit CMvbItemInfo(CMvbHostItem* pHostItem) : m_pHostItem(pHostItem) {}
  // Releases the site.
  ~CMvbItemInfo();
  CMvbItemInfo(const CMvbItemInfo&) = delete;
  CMvbItemInfo& operator=(const CMvbItemInfo&) = delete;

  ULONG AddRef();
  ULONG Release();
  // The engine's site for the item, held (counted) while the item information lives.
  void SetSite(IUnknown* pSite);
  // The dispatch interface and its type information, each counted. E_POINTER for a null
  // output, E_FAIL for an id that is not the item's or an item without dispatch interface.
  HRESULT GetItemInfo(LONG nId, IDispatch** ppDispatch, ITypeInfo** ppTypeInfo);
  // E_FAIL for an id that is not the item's.
  HRESULT SetItemDispatch(LONG nId, IDispatch* pDispatch);

 private:
  CMvbHostItem* m_pHostItem;
  IUnknown* m_pSite = nullptr;
};

// A host object as the engine sees it. Starts with one reference; the last release lets go of
// the engine item and the dispatch interface and deletes the host item.
class CMvbHostItem {
 public:
  // The item of the project (not counted) for the dispatch interface (counted; may come later).
  CMvbHostItem(CMvbProject* pProject, IDispatch* pDispatch);
  CMvbHostItem(const CMvbHostItem&) = delete;
  CMvbHostItem& operator=(const CMvbHostItem&) = delete;

  ULONG AddRef() { return ++m_nRefs; }
  ULONG Release();

  // Replaces the dispatch interface; the item information is made with the first one attached
  // while the project has its engine project.
  void AttachDispatch(IDispatch* pDispatch);
  // Makes the engine item through the project's engine project and registers it with the
  // host's engine. Nothing to do when the engine item exists; E_FAIL while the host is modal or
  // has no engine, E_POINTER without engine project.
  HRESULT ConnectToEngine();
  // The host object's owner has gone: the host item forgets the project and connects no more.
  void Mark();

  // The project whose item the host item stands for; none once marked.
  CMvbProject* GetProject() const { return m_pProject; }
  LONG GetId() const { return m_nId; }
  // The cookie the engine registered the engine item under; 0 before.
  DWORD GetCookie() const { return m_dwCookie; }
  IDispatch* GetDispatch() const { return m_pDispatch; }
  IMvbEngineItem* GetEngineItem() const { return m_pEngineItem; }
  // None until made (see AttachDispatch).
  CMvbItemInfo* GetItemInfo() const { return m_pItemInfo.get(); }
  CMvbItemNameMap& GetNameMap() { return m_nameMap; }
  BOOL IsMarked() const { return m_bMarked; }

 private:
  ~CMvbHostItem();

  ULONG m_nRefs = 1;
  CMvbProject* m_pProject;
  IDispatch* m_pDispatch = nullptr;
  IMvbEngineItem* m_pEngineItem = nullptr;
  BOOL m_bAlive = TRUE;
  LONG m_nId;
  BOOL m_bMarked = FALSE;
  std::unique_ptr<CMvbItemInfo> m_pItemInfo;
  CMvbItemNameMap m_nameMap{this};
  DWORD m_dwCookie = 0;
};

// The selection of a macro project as the engine's property browser sees it: the project
// itself and its items, each by the dispatch interface of its host item, and the project's
// engine objects, each by the object it stands for.
class CMvbSelectionContainer
    : public vyn::ComObject<CMvbSelectionContainer, ISelectionContainer, IProvideClassInfo> {
 public:
  CMvbSelectionContainer() = default;

  // Shows the project's selection and tells the site (counted; may be none) of changes.
  // E_POINTER without project.
  HRESULT Init(CMvbProject* pProject, ITrackSelection* pSite);
  // The project has gone: the container answers as one without project.
  void ForgetProject() { m_pProject = nullptr; }
  // The dispatch interface of the project's host item (counted); E_FAIL without one.
  HRESULT GetProjectDispatch(IDispatch** ppDispatch) const;
  // Tells the site, when there is one, that the selection changed.
  void NotifySelectionChanged();

  // The class type information of the project's engine object; E_FAIL without one.
  STDMETHODIMP GetClassInfo(ITypeInfo** ppTypeInfo) override;
  // GETOBJS_ALL: the project, every item and every engine object. GETOBJS_SELECTED: the selected
  // items and objects, or 1 (the project) when none is selected. E_FAIL for other kinds.
  STDMETHODIMP CountObjects(DWORD dwFlags, ULONG* pnCount) override;
  // Up to nCount of the objects CountObjects counts, each counted, the project first for
  // GETOBJS_ALL and after the selected items, when room is left, for GETOBJS_SELECTED.
  STDMETHODIMP GetObjects(DWORD dwFlags, ULONG nCount, IUnknown** ppObjects) override;
  // Selects exactly the project, items and objects among the given interfaces and tells the site;
  // SELOBJS_ACTIVATE_WINDOW first activates the host's main window.
  STDMETHODIMP SelectObjects(ULONG nCount, IUnknown** ppObjects, DWORD dwFlags) override;

 private:
  friend class vyn::ComObject<CMvbSelectionContainer, ISelectionContainer, IProvideClassInfo>;
  // Tells the site that the selection is empty.
  ~CMvbSelectionContainer() override;

  // Visits every item, then every engine object of the project.
  template <class F>
  void ForEachEntry(F visit) const;

  CMvbProject* m_pProject = nullptr;
  ITrackSelection* m_pSite = nullptr;
};
