// The identity of a host object as the macro engine sees it, and the set of GUIDs a macro
// project collects. CMvbObjectId names an object by its class GUID, a flag and a number from a
// process-wide counter; its text form is what the engine stores for the object:
// 32 upper-case hexadecimal digits of the GUID, "T" or "F" for the flag and the number as nine
// decimal digits (42 characters and a terminating zero).
#pragma once

#include <vector>

#include "platform/framework.h"
#include "platform/com_interfaces.h"

class CMvbProject;

class CMvbObjectId {
 public:
  // The object takes the next number of the process-wide counter.
  explicit CMvbObjectId(const GUID* pClassId = nullptr, BOOL bFlag = FALSE);
  // Leaves its owner's object list and releases its interfaces.
  ~CMvbObjectId();
  CMvbObjectId(const CMvbObjectId&) = delete;
  CMvbObjectId& operator=(const CMvbObjectId&) = delete;

  // Characters of the text form, the terminating zero included.
  static constexpr UINT kTextLength = 43;
  static UINT GetTextLength() { return kTextLength; }
  // FALSE, and nothing written, for a buffer of fewer than 43 characters.
  BOOL ToText(LPWSTR pszText, UINT nSize) const;
  // FALSE, and the object unchanged, unless all thirteen fields are read. A number read moves
  // the process-wide counter up to it, so that later objects do not take it again.
  BOOL FromText(LPCWSTR pszText);

  DWORD GetNumber() const { return m_dwNumber; }
  BOOL GetFlag() const { return m_bFlag; }
  // The class GUID; after FromText the object's own copy. Null without one.
  const GUID* GetClassId() const { return m_pClassId; }

  // The three names of the object; a null argument clears one.
  void SetName(int nIndex, LPCWSTR pszName);
  BSTR GetName(int nIndex) const { return m_names[nIndex]; }
  void SetHostWord(DWORD dw) { m_dwHostWord = dw; }
  DWORD GetHostWord() const { return m_dwHostWord; }

  // The project through which the object reaches the engine (not counted): the object enters
  // its object list and leaves the previous owner's. Null leaves every list.
  void SetOwner(CMvbProject* pOwner);
  CMvbProject* GetOwner() const { return m_pOwner; }
  // The object it stands for (0), its dispatch interface (1) and engine-side interfaces (2 to 4),
  // each counted; a null pointer clears one.
  static constexpr int kInterfaces = 5;
  void SetInterface(int nIndex, IUnknown* pInterface);
  IUnknown* GetInterface(int nIndex) const { return m_interfaces[nIndex]; }
  void ConnectDispatch(IDispatch* pDispatch) { SetInterface(kDispatchInterface, pDispatch); }
  // What a project's selection container shows for the object: the object it stands for.
  IUnknown* GetSelectable() const { return m_interfaces[0]; }
  BOOL IsSelected() const { return m_bSelected; }
  void Select(BOOL bSelected) { m_bSelected = bSelected; }

  // The owner's engine project forgets the object's number, then the object lets go of its
  // interfaces and counts as removed. E_FAIL without owner or engine project.
  HRESULT MarkRemoved();
  BOOL IsRemoved() const { return m_bRemoved; }
  // Every object of the owner not yet removed lets go of its interfaces, then the engine project
  // forgets all objects. E_FAIL without owner or engine project.
  static HRESULT RemoveAll(CMvbProject* pOwner);

  // The numbers of the counter: 1 … 999998, then 0, 1, …
  static DWORD NextNumber();
  static constexpr DWORD kLastNumber = 999998;

 private:
  const GUID* m_pClassId;
  GUID m_ownClassId{};
  BOOL m_bFlag;
  DWORD m_dwNumber;
  BSTR m_names[3] = {};
  DWORD m_dwHostWord = 0;
  IUnknown* m_interfaces[kInterfaces] = {};
  CMvbProject* m_pOwner = nullptr;
  BOOL m_bRemoved = FALSE;
  BOOL m_bSelected = FALSE;

  static constexpr int kDispatchInterface = 1;
  // What the engine asks of the engine project for all objects of the owner.
  static constexpr LONG kAllObjects = -1;

  void ReleaseInterfaces();
};

// A reference-counted set of GUIDs, each held once, in the order they were first added.
class CMvbGuidSet {
 public:
  CMvbGuidSet() = default;
  CMvbGuidSet(const CMvbGuidSet&) = delete;
  CMvbGuidSet& operator=(const CMvbGuidSet&) = delete;

  ULONG AddRef() { return ++m_nRefs; }
  // The last release deletes the set.
  ULONG Release();

  void Add(const GUID& guid);
  // E_POINTER for a null output.
  HRESULT GetCount(DWORD* pnCount) const;
  // E_POINTER for a null output, E_INVALIDARG for an index at or beyond the count.
  HRESULT GetAt(DWORD nIndex, GUID* pGuid) const;

 private:
  ~CMvbGuidSet() = default;

  ULONG m_nRefs = 1;
  std::vector<GUID> m_guids;
};
