// The identity of a host object as the macro engine sees it, and the set of GUIDs a macro
// project collects. CMvbObjectId names an object by its class GUID, a flag and a number from a
// process-wide counter; its text form is what the engine stores for the object:
// 32 upper-case hexadecimal digits of the GUID, "T" or "F" for the flag and the number as nine
// decimal digits (42 characters and a terminating zero).
#pragma once

#include <vector>

#include "platform/framework.h"

class CMvbObjectId {
 public:
  // The object takes the next number of the process-wide counter.
  explicit CMvbObjectId(const GUID* pClassId = nullptr, BOOL bFlag = FALSE);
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
