// What a full reload keeps of the old driver object for the new one: its advised variables in
// their order, with their counts, and its name map. Both are looked up by variable id through an
// index, so that a reload's lists cost one step per variable rather than a search of them all.
#pragma once

#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "DrvKit32/DrvVariableRef.h"
#include "platform/framework.h"

class CDrvReloadKeep {
 public:
  // The variables as the driver object lists them, one per id.
  CDrvReloadKeep(std::vector<CDrvVariableRef> variables, std::map<CString, DWORD> names);

  // The kept variable of the id; none when it is not kept.
  CDrvVariableRef* FindVariable(DWORD dwPvID);
  void RemoveVariable(DWORD dwPvID);

  void RemoveName(const CString& strName);
  // The name enters the map for the id, in place of the id it held.
  void SetName(const CString& strName, DWORD dwPvID);
  // A variable renamed: the first name (in map order) that holds the id leaves when it is not
  // the new one; then the new name enters for the id.
  void Rename(const CString& strName, DWORD dwPvID);

  // The kept variables in their order, and the name map, handed over.
  std::vector<CDrvVariableRef> TakeVariables();
  std::map<CString, DWORD> TakeNames() { return std::move(m_names); }

 private:
  // The names of each id, made at the first rename and kept in step from then on.
  void IndexNames();
  void Unindex(const CString& strName, DWORD dwPvID);

  std::vector<CDrvVariableRef> m_variables;
  std::vector<bool> m_removed;
  std::unordered_map<DWORD, size_t> m_positions;
  std::map<CString, DWORD> m_names;
  std::unordered_map<DWORD, std::set<CString>> m_namesOf;
  bool m_bNamesIndexed = false;
};
