// The screen-type registry: per screen type its display name, the function that creates its
// screen window, the class of its screen filter and the module that holds its resources. The
// modules that bring a screen type register it at start-up.
#pragma once

#include <map>
#include <memory>

#include "platform/framework.h"

class CBildView;
class CFktBase;
class CProjekt;
class CWnd;
struct TemplateRecord;

// Creates, shows and returns the screen window of a screen of the type in the frame window,
// from the screen's header record, for the project and the screen-switch function (or none);
// null on failure.
typedef CBildView* (*BildTypCreateFunc)(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt,
                                        CFktBase* pFunction);

struct CBildTypInfo {
  CString m_strName;
  DWORD m_dwReserved1 = 0;
  DWORD m_dwReserved2 = 0;
  BildTypCreateFunc m_pfnCreate = nullptr;
  CRuntimeClass* m_pFilterClass = nullptr;
  HMODULE m_hResourceModule = nullptr;
  DWORD m_dwEnabled = 1;
};

class CBildTypMap {
 public:
  CBildTypMap() = default;
  CBildTypMap(const CBildTypMap&) = delete;
  CBildTypMap& operator=(const CBildTypMap&) = delete;

  // Takes the record over. An empty name becomes text 20760 + type; a record still without a
  // name, or without a creation function, is deleted and the type stays unregistered. A record
  // already registered under the type is replaced.
  void Register(WORD wType, CBildTypInfo* pInfo);
  CBildTypInfo* Lookup(WORD wType) const;

  // The record's fields; 0 for an unregistered type.
  DWORD GetReserved1(WORD wType) const;
  DWORD GetReserved2(WORD wType) const;
  BildTypCreateFunc GetCreateFunc(WORD wType) const;
  CRuntimeClass* GetFilterClass(WORD wType) const;
  HMODULE GetResourceModule(WORD wType) const;

  std::size_t GetCount() const { return m_types.size(); }

 private:
  std::map<WORD, std::unique_ptr<CBildTypInfo>> m_types;
};

// The application's registry, which its start-up makes; null before and after.
CBildTypMap* GetAppBildTypMap();
void SetAppBildTypMap(CBildTypMap* pMap);
