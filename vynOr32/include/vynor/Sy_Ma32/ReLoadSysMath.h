// CReLoadSysMath: what a variable reload carries from the old system and math driver to the
// new one. The old system driver and internal variable manager hand it clones of their objects
// (values, statuses, time stamps, telegram numbers and open advises) and the user values; the
// new ones take them back once they are set up from the reloaded variables. The container owns
// the clones it holds and unadvises and deletes those that nobody took when it ends.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Variant.h"
#include "vynor/Sy_Ma32/InternVarVerw.h"

class CSysVar;

class CReLoadSysMath : public CObject {
 public:
  using SysVarCloneMap = CMap<DWORD, DWORD, CSysVar*, CSysVar*>;
  using UserValueMap = CMap<DWORD, DWORD, QV_CVariant, const QV_CVariant&>;

  CReLoadSysMath();
  CReLoadSysMath(const CReLoadSysMath&) = delete;
  CReLoadSysMath& operator=(const CReLoadSysMath&) = delete;
  ~CReLoadSysMath() override;

  void Serialize(CArchive&) override {}

  // Keeps a system-variable clone under its variable id; advised remembers the id as advised.
  void AddSysVar(CSysVar* pClone, bool bAdvised);
  // Unadvises and deletes the clone of the id and forgets the id; whether one was held.
  bool RemoveSysVar(DWORD dwKey);
  void AddUserValue(DWORD dwKey, const QV_CVariant& value);
  bool RemoveUserValue(DWORD dwKey);
  void AddInternVar(CInternVarOb* pClone, bool bAdvised);
  void RemoveInternVar(DWORD dwVarId);
  // Whether the variable was advised when its clone was taken.
  bool WarAdvised(DWORD dwId) const;
  // Unadvises and deletes every clone and forgets every advised id.
  void Leeren();

  SysVarCloneMap& GetSysVars() { return m_sysVars; }
  UserValueMap& GetUserValues() { return m_userValues; }
  CInternVarMap& GetInternVars() { return m_internVars; }

 private:
  static void UnadviseAndDelete(CSysVar* pClone);

  SysVarCloneMap m_sysVars;
  UserValueMap m_userValues;
  CInternVarMap m_internVars;
  CMap<DWORD, DWORD, BOOL, BOOL> m_advised;
};
