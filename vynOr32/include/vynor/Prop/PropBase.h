// The property holder, second base of every configurable class, and the per-class property
// description it attaches on first use. Automation reads and writes properties by name
// through PropGetByName and PropSetByName.
#pragma once

#include <memory>
#include <optional>

#include "platform/framework.h"
#include "platform/variant.h"
#include "vynor/Prop/PropEntryBase.h"

class CDC;
class CGuid;
class CProjekt;

typedef CList<CPropEntryBase*, CPropEntryBase*> CPropEntryList;
typedef CMap<DWORD, DWORD, CPropEntryBase*, CPropEntryBase*> CPropIdMap;
typedef CMap<CString, LPCTSTR, CPropEntryBase*, CPropEntryBase*> CPropNameMap;
typedef CList<DWORD, DWORD> CPropIdList;

// The property description of one class (its static m_cStatic): the declared entries in
// declaration order, base-class entries first, the entries added at run time, and the
// lookup maps. Owns its entries.
class CPropStatic {
 public:
  explicit CPropStatic(const CString& strClassName) : m_strClassName(strClassName) {}
  CPropStatic(const CPropStatic&) = delete;
  CPropStatic& operator=(const CPropStatic&) = delete;
  virtual ~CPropStatic();

  const CString& GetClassName() const { return m_strClassName; }
  void SetClassName(const CString& strName) { m_strClassName = strName; }

  // A description function appends its entries with AddEntry and ends with CompleteEntries,
  // which makes the first entry the current one when none is, and enters every entry into
  // the id, name and second-key maps.
  CPropEntryBase* AddEntry(CPropEntryBase* pEntry);
  void CompleteEntries();

  CPropEntryList& GetEntries() { return m_entries; }
  CPropEntryList& GetDynEntries() { return m_dynEntries; }
  CPropIdMap& GetIdMap() { return m_idMap; }
  CPropIdMap& GetDynIdMap() { return m_dynIdMap; }
  CPropNameMap& GetNameMap() { return m_nameMap; }
  CPropNameMap& GetDynNameMap() { return m_dynNameMap; }
  CPropIdMap& GetSecondKeyMap() { return m_secondKeyMap; }
  CPropEntryBase* GetCurrentEntry() const { return m_pCurrentEntry; }
  void SetCurrentEntry(CPropEntryBase* pEntry) { m_pCurrentEntry = pEntry; }

  // Unlinks the declared entry from the list and the maps and deletes it.
  void DeleteEntry(CPropEntryBase* pEntry);
  void DeleteDynEntries();

 private:
  CString m_strClassName;
  CPropEntryList m_entries;
  CPropEntryList m_dynEntries;
  CPropIdMap m_idMap;
  CPropIdMap m_dynIdMap;
  CPropNameMap m_nameMap;
  CPropNameMap m_dynNameMap;
  CPropIdMap m_secondKeyMap;
  CPropEntryBase* m_pCurrentEntry = nullptr;
};

class CPropBase {
 public:
  explicit CPropBase(void* pOwner = nullptr) {
    if (pOwner != nullptr) MakeLinks().pOwner = pOwner;
  }
  // A copy is an empty holder with the source's modification count.
  CPropBase(const CPropBase& other) : m_dwModCount(other.m_dwModCount) {}
  CPropBase& operator=(const CPropBase& other) {
    Assign(&other);
    return *this;
  }
  virtual ~CPropBase();

  virtual bool IsSameAs(const CPropBase*) const { return false; }
  // The object that carries this holder.
  virtual CObject* GetThis() { return nullptr; }
  virtual void Assign(const CPropBase* pOther);
  virtual void FormatModCount(CString& strText) const;
  virtual bool DelProperty(DWORD) { return false; }
  // The class's description function: the base class's first (with flag 0), then the
  // class's entries through AddEntry, then CompleteEntries.
  virtual void InitPropEntries(CPropStatic*, int) {}
  virtual void InitFastAccess(CPropStatic*) {}
  virtual bool IsModified() const { return m_bModified; }
  virtual LONG QueryPropFlag(DWORD) { return 0; }
  virtual LONG OnPropsChanged() { return 0; }
  virtual LONG DrawPropPreview(CDC*, const RECT&) { return 0; }
  // Whether the object belongs to the equipment group: by default true when the holder's own
  // "SystemModelGroup" property is an equipment-group entry whose links hold the GUID.
  virtual bool IsInSystemModelGroup(const CGuid* pGuid);
  virtual void SetModified(bool bModified);
  bool IsChangedSince(const CPropBase* pOther) const { return IsChangedSinceCount(pOther->m_dwModCount); }
  bool IsChangedSinceCount(DWORD dwCount) const { return m_dwModCount != dwCount; }
  virtual CProjekt* GetPropProject() const { return nullptr; }
  virtual void CreateDynamicProps() {}
  virtual void ClearPropInfo() { ClearDynamicProps(); }
  virtual void OnPropWritten(DWORD) {}
  virtual CString GetPropDisplayName();
  virtual CString GetPropModuleName() { return CString(); }
  virtual CPropStatic* GetPropStatic() { return nullptr; }
  virtual bool GetEntriesByFlags(CPropEntryList& entries, DWORD dwMask, bool bDeclaredOnly);
  virtual bool GetEntryMapByFlags(CPropIdMap& entries, DWORD dwMask);
  virtual INT_PTR GetGroupIds(CPropIdList& ids);
  virtual INT_PTR GetGroupMemberIds(DWORD dwGroup, CPropIdList& ids);
  virtual INT_PTR GetFlaggedIds(CPropIdList& ids);
  // A version tag (sub-version 1, the context's project version) and the modification count.
  virtual void Serialize(CArchive& ar);

  // Attaches pInfo when none is; true when the attached info has entries.
  bool EnsurePropInfo(CPropStatic* pInfo);
  // The lazy accessors: attach and fill the class's info first. Null without an info.
  CPropIdMap* GetPropMapA();
  CPropNameMap* GetPropMapB();
  CPropIdMap* GetPropMapC();
  CPropIdMap* EnsureFilledPropInfo();
  CPropNameMap* GetDynPropMapB();
  CPropEntryList* GetPropList();
  CPropEntryList* GetDynPropList();
  CPropEntryBase* GetCurrentEntry();
  void SetCurrentEntry(CPropEntryBase* pEntry);

  CPropEntryBase* FindPropById(DWORD dwId);
  // The declared, then the dynamic entry of that name; null when neither exists.
  CPropEntryBase* FindPropByName(const CString& strName);
  // The declared entry with that property number; null for -1 or when none has it.
  CPropEntryBase* FindPropByNumber(LONG nNumber);
  // This holder for an id with high half 0, else the child at (high half - 1) or null.
  CPropBase* GetPropChild(DWORD dwId);
  bool FindChildProp(DWORD dwId, CPropBase*& pHolder, CPropEntryBase*& pEntry);
  // Replaces entry and holder by the entry and holder the entry's id addresses from pHolder.
  bool ResolvePropEntry(CPropEntryBase*& pEntry, CPropBase*& pHolder);

  bool RemoveProp(DWORD dwId);
  bool AddDynamicProp(CPropEntryBase* pEntry);
  void ClearDynamicProps();
  bool AddPropChild(CPropBase* pChild, DWORD dwId);
  bool AddDynamicNode(CPropBase*, int, UINT, DWORD) { return true; }
  // Takes ownership of pExtension, deleting the one held before.
  void SetPropExtension(CPropBase* pExtension);
  CPropBase* GetPropExtension() const { return Links().pExtension; }
  void SetPropStateRecursive(DWORD dwState);

  DWORD GetPropState() const { return m_dwState; }
  DWORD GetModCount() const { return m_dwModCount; }
  void SetModCount(DWORD dwCount) { m_dwModCount = dwCount; }
  DWORD GetCurrentId() const { return m_dwCurrentId; }
  CPropBase* GetPropParent() const { return Links().pParent; }
  void* GetPropOwner() const { return Links().pOwner; }
  INT_PTR GetPropChildCount() const { return Links().nChildCount; }

 private:
  // The attached info, filled; null when the class has none.
  CPropStatic* FilledInfo();

  DWORD m_dwState = 0;
  DWORD m_dwModCount = 0;
  DWORD m_dwCurrentId = 0;
  bool m_bModified = false;
  CPropStatic* m_pInfo = nullptr;
  // The holder's links to other holders: its children by their id's high word, its
  // extension (owned), its parent and its owner. Most holders (every variable among them)
  // have none, so the links lie in a block made when one is first set; without the block
  // they read as none.
  struct CLinks {
    std::unique_ptr<CArray<CPropBase*, CPropBase*>> pChildren;
    CPropBase* pExtension = nullptr;
    CPropBase* pParent = nullptr;
    void* pOwner = nullptr;
    INT_PTR nChildCount = 0;
  };
  static const CLinks kNoLinks;
  const CLinks& Links() const { return m_pLinks ? *m_pLinks : kNoLinks; }
  CLinks& MakeLinks();
  std::unique_ptr<CLinks> m_pLinks;
};

// Sets a holder's access state, and its children's, for one operation.
class CPropStateGuard {
 public:
  // The access states that entries and getters test.
  enum : DWORD { PLAIN = 0, LIMITS = 1, AUTOMATION = 2, RAW = 4, DRAWING = 16 };

  CPropStateGuard(CPropBase* pHolder, DWORD dwState);
  CPropStateGuard(const CPropStateGuard&) = delete;
  CPropStateGuard& operator=(const CPropStateGuard&) = delete;
  ~CPropStateGuard();

 private:
  CPropBase* m_pHolder;
  DWORD m_dwOldState = 0;
};

// The holder's dynamic entries for one access: created when the holder has none, and cleared
// again when the scope ends if it created them.
class CPropDynamicScope {
 public:
  explicit CPropDynamicScope(CPropBase* pHolder);
  CPropDynamicScope(const CPropDynamicScope&) = delete;
  CPropDynamicScope& operator=(const CPropDynamicScope&) = delete;
  ~CPropDynamicScope();

  // The holder's dynamic names; null without a description.
  CPropNameMap* Names() const { return m_pNames; }

 private:
  CPropBase* m_pHolder;
  CPropNameMap* m_pNames = nullptr;
  bool m_bCreated = false;
};

// The entry of that name for one access: the declared one, else a dynamic one, the holder's
// dynamic entries being made available for the access (CPropDynamicScope). Null when neither.
class CPropNameAccess {
 public:
  CPropNameAccess(CPropBase* pHolder, const CString& strName);
  CPropNameAccess(const CPropNameAccess&) = delete;
  CPropNameAccess& operator=(const CPropNameAccess&) = delete;

  CPropEntryBase* Entry() const { return m_pEntry; }

 private:
  std::optional<CPropDynamicScope> m_dynamic;
  CPropEntryBase* m_pEntry = nullptr;
};

// The read and the write of one found entry of the holder, as the access by name below does
// them (a null entry answers PROP_UNKNOWNNAME; the variant is not emptied first).
tagPropError PropGetEntry(CPropBase* pHolder, CPropEntryBase* pEntry, VARIANT* pVar);
tagPropError PropSetEntry(CPropBase* pHolder, CPropEntryBase* pEntry, const VARIANT& var);

// Automation access by name, in access state 2. A node property reads as the number of its
// sub-objects (VT_I4). A write is refused when the property reports itself disabled; an
// accepted write is followed by OnPropWritten, SetModified(true) and OnPropsChanged. A
// VARIANT that does not coerce to the value type throws _com_error.
tagPropError PropGetByName(CPropBase* pHolder, const CString& strName, VARIANT* pVar);
tagPropError PropSetByName(CPropBase* pHolder, const CString& strName, const VARIANT& var);
// The same by property number (the entry's second key, a member's dispatch id); only
// declared entries carry numbers, and -1 names none.
tagPropError PropGetByNumber(CPropBase* pHolder, LONG nNumber, VARIANT* pVar);
tagPropError PropSetByNumber(CPropBase* pHolder, LONG nNumber, const VARIANT& var);
