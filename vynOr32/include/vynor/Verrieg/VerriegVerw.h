// The project's interlocking list, loaded from "verriegel.cmp": general interlockings by id (and
// by name and insertion order for those added by name) and command groups by the id of their
// variable. At run time the command groups are given to their variables.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/framework.h"
#include "vynor/Projekt/DateiCompile.h"
#include "vynor/Verrieg/Verrieg.h"

class CVerriegVerw : public CDateiCompile {
 public:
  explicit CVerriegVerw(CProjekt* pProjekt);
  CVerriegVerw(const CVerriegVerw&) = delete;
  CVerriegVerw& operator=(const CVerriegVerw&) = delete;
  ~CVerriegVerw() override { RemoveAll(); }

  // Loads (FALSE) or saves (TRUE) "verriegel.cmp". A file that cannot be opened leaves the list
  // as it was; a damaged one leaves it empty, and both answer FALSE.
  BOOL SerializeFile(BOOL bStore);
  BOOL Compile(BOOL bStore) override { return SerializeFile(bStore); }
  // The file's content after its header: the general interlockings (count, then id and object
  // each) and the command groups (count, then variable id and object each).
  void SerializeContent(CArchive& ar);
  // Reads a changed file at run time; existing interlockings keep their identity and take the
  // new configuration, removed ones go from every map. FALSE when the file could not be read.
  BOOL Reload();

  // Gives each command group to the variable with its id, when that exists.
  void ConnectVariables();
  // A value writer for each general interlocking whose value variable this computer writes.
  void StartValueWriters();
  // One record of the load, then each command group's log under "key: <id>(<variable>)".
  void LogAll() const;
  void RemoveAll();
  // The list becomes a copy of the other.
  void Assign(const CVerriegVerw& other);
  using CDateiCompile::Assign;

  CVerrieg* LookupValueInMemberMap(DWORD dwId) const;
  CVerrieg* FindByVariable(DWORD dwVariableId) const;
  // By the name map when it holds entries, else by scanning the general interlockings.
  CVerrieg* FindByName(const CString& name) const;
  CVerrieg* GetAt(INT_PTR nIndex) const;
  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_index.size()); }

  // Takes the interlocking with the next id; FALSE (not taken) for null or a name in use.
  BOOL Add(CVerrieg* pVerrieg);
  // A new interlocking under a unique name made from the given one; null when it fails.
  CVerrieg* Create(BOOL bGeneral, CString& name);
  CString MakeUniqueName(BOOL bGeneral, const CString& proposal) const;
  BOOL Remove(const CString& name);
  BOOL Rename(CVerrieg* pVerrieg, const CString& newName);
  // Takes a command group under the id of its variable; FALSE (not taken) when the id has one.
  BOOL AddCommandGroup(DWORD dwVariableId, CVerrieg* pGroup);

  // Calls the function for every general interlocking, in id order.
  template <class F>
  void ForEachGeneral(F&& f) const {
    for (const auto& [dwId, pVerrieg] : m_ids) f(dwId, *pVerrieg);
  }
  // Calls the function for every command group, in variable id order.
  template <class F>
  void ForEachCommandGroup(F&& f) const {
    for (const auto& [dwId, pGroup] : m_groups) f(dwId, *pGroup);
  }
  INT_PTR GetCommandGroupCount() const { return static_cast<INT_PTR>(m_groups.size()); }
  INT_PTR GetGeneralCount() const { return static_cast<INT_PTR>(m_ids.size()); }

  DWORD GetHighestId() const { return m_dwHighestId; }
  void SetSuppressConnect(BOOL bSuppress) { m_dwSuppressConnect = bSuppress ? 1 : 0; }

  // The general interlocking of that id, whose state locks the screen elements that name it.
  CVerrieg* FindLockObject(DWORD dwId) const { return dwId != 0 ? LookupValueInMemberMap(dwId) : nullptr; }
  // The same in the project's interlockings; null without project or interlockings.
  static CVerrieg* FindLockObject(CProjekt* pProjekt, DWORD dwId);

 private:
  void RemoveAllCommandGroups();
  void ReloadCommandGroups(CVerriegVerw& fresh);
  void ReloadGenerals(CVerriegVerw& fresh);
  // Takes the interlocking out of the name map and the index array.
  void ForgetName(const CVerrieg* pVerrieg);
  void SetVariableInterlock(DWORD dwVariableId, CVerrieg* pGroup) const;
  void ReleaseVariableInterlock(DWORD dwVariableId, const CVerrieg* pGroup) const;

  std::map<CString, CVerrieg*> m_names;
  std::map<DWORD, std::unique_ptr<CVerrieg>> m_ids;
  std::vector<CVerrieg*> m_index;
  std::map<DWORD, std::unique_ptr<CVerrieg>> m_groups;
  DWORD m_dwSuppressConnect = 0;
  DWORD m_dwHighestId = 0;
};
