// The application's table of the process-linked element types: per type number (the element
// type numbering of the automation layer) a record with the type's display name, its element
// class, the module of its resources and the cursor shown over an operable element of the type.
#pragma once

#include <map>
#include <memory>

#include "platform/framework.h"
#include "platform/ui.h"

// The language library's display names: this number plus the type number.
inline constexpr UINT ELE_TYPE_NAME_BASE = 20831;

struct CEleTypInfo {
  CString m_strName;
  const CRuntimeClass* m_pClass = nullptr;
  HMODULE m_hModule = nullptr;
  DWORD m_dwWord3 = 0;
  DWORD m_dwWord4 = 0;
  HCURSOR m_hCursor = nullptr;
  DWORD m_dwFlag = 0;
};

class CEleTypeTable : public CObject {
 public:
  CEleTypeTable() = default;
  CEleTypeTable(const CEleTypeTable&) = delete;
  CEleTypeTable& operator=(const CEleTypeTable&) = delete;

  // Takes the record over. An empty name becomes the type's display name; a record whose name
  // stays empty is deleted and the table is unchanged. A record stored before for the number
  // is deleted.
  void SetType(DWORD dwType, CEleTypInfo* pInfo);
  CEleTypInfo* GetType(DWORD dwType) const;
  // The record's fields after the name; 0 (null) for a number not in the table.
  const CRuntimeClass* GetTypeClass(DWORD dwType) const;
  HMODULE GetTypeModule(DWORD dwType) const;
  DWORD GetTypeWord3(DWORD dwType) const;
  DWORD GetTypeWord4(DWORD dwType) const;
  HCURSOR GetTypeCursor(DWORD dwType) const;
  // The record after the position (from the start with null), in type order; null and the
  // number -1 when none follows.
  CEleTypInfo* GetNextType(POSITION& pos, LONG& nType) const;
  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_types.size()); }

 private:
  std::map<DWORD, std::unique_ptr<CEleTypInfo>> m_types;
};

// The application's table.
CEleTypeTable& GetEleTypeTable();

// Registers the process-linked element kinds of the element module, then loads their classes
// and cursors unless the application is the configuration side.
void RegisterElementTypes(CEleTypeTable& table);
// Run-time mode (bEditing FALSE): every registered kind of the module gets its element class,
// when that class exists, and its cursor from the module of its resources. Editing changes
// nothing.
void LoadElementCursors(CEleTypeTable& table, BOOL bEditing);
