// CVarVerw: the project's variable manager. It owns the project's drivers (by id, by name and
// in the order they came), the data types and the variables, finds them by id and by name,
// iterates them, and searches a simple type by data type code. It reads the project's
// variable list "variables.cmp" and starts and stops the drivers. Reading, writing and status
// texts go to the drivers through its virtual operations. As an automation object it holds
// the driver and the data-type collections.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <vector>

#include "platform/framework.h"
#include "qvtools/IndexedObArray.h"
#include "vynor/Projekt/DateiCompile.h"
#include "vynor/Projekt/ProjektListener.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/Treiber/VBADriverObj.h"
#include "vynor/Treiber/VBAVarTypesObj.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/TreiberMaps.h"
#include "vynor/Treiber/VarNameIndex.h"

// The class version of the variable list's tag.
inline constexpr WORD VARVERW_SUBVERSION = 3;

struct CReloadedVariables;
class CBaseType;
class CHDWerteMap;
class CComplexType;
class CMatrix;
class CProjekt;
class CProjektRT;
class CProjektListener;
class CReaMap;
class CReloadContext;
class CSimpleType;
class CUnitMgr;
class CVariableBase;
class CVariableRT;
class SL;
class W;

class CZWRemaMap;

class CVarVerw : public QV_VBABaseCmdTarget {
 public:
  // Creates the project's unit manager. A temporary manager holds a changed variable list
  // while a reload merges it.
  explicit CVarVerw(CProjekt* pProjekt, BOOL bTemporary = FALSE);
  CVarVerw(const CVarVerw&) = delete;
  CVarVerw& operator=(const CVarVerw&) = delete;
  ~CVarVerw() override;

  CProjekt* GetProjekt() const { return m_pProjekt; }

  // Drivers. AddTrb takes the driver over and makes it the current one; a taken id (or no
  // driver) refuses it (0xFFFFFFFF) and leaves it to the caller. 0xFFFFFFFF is also a driver id
  // a file may hold, so pbAdded says whether the driver was taken over.
  DWORD AddTrb(CTrb* pTrb, BOOL* pbAdded = nullptr);
  CTrb* GetTrb(DWORD dwId) const;
  // The driver of that name whose file name matches regardless of case.
  CTrb* FindTrb(LPCWSTR pszFileName, LPCWSTR pszName) const;
  DWORD FindTrbId(LPCWSTR pszFileName, LPCWSTR pszName) const;
  // The first driver in id order with exactly that name.
  CTrb* FindTrbByName(LPCWSTR pszName) const;
  // In the order they were added; null outside 0 .. count - 1.
  CTrb* GetTrbAt(int nIndex) const;
  int GetTrbCount() const { return static_cast<int>(m_trbs.GetSize()); }
  DWORD GetCurrentTrbId() const { return m_dwCurrentTrb; }

  // Reads the shared reaction matrices ("remas.cmp"), then "variables.cmp" (mode 0); FALSE
  // without variable list, or when it cannot be read.
  BOOL LoadFile(int nMode);
  // Loading reads the version tag, the drivers, the data types, the variables and (from
  // 6500 / 3) the measuring units, and keeps what the manager accepts; storing writes the tag.
  void Serialize(CArchive& ar) override;
  // The project start (restart after a reload): the variables join their connections, then,
  // unless restarting, the drivers start. Always TRUE.
  BOOL Start(BOOL bRestart);
  // Every variable that a reaction matrix refers to learns its dependants and is advised for
  // good.
  void LinkMatrixDependencies();
  // Starts every driver in id order, pausing after each; a server or standby of a redundant
  // pair then switches the drivers' set-value level for its role.
  BOOL StartDrivers();
  // Releases the variables, the types and the drivers, and what reloads parked.
  void Clear();
  // Whether "variables.cmp" or "remas.cmp" changed since they were loaded.
  BOOL IsChanged();
  // The variable list's own file, without the matrices of states.
  BOOL IsVariablesFileChanged();
  // Merges a changed variable list into the running project: new drivers start, removed ones
  // stop; unchanged variables keep their objects, values and connections, changed ones are
  // replaced, removed ones are switched off, unadvised and parked. bChanged tells whether any
  // variable changed. FALSE when the list cannot be read (nothing changes then). A changed
  // "remas.cmp" replaces the shared matrices first; they keep their states and the variables
  // attach to the new ones. The values taken before the merge are written back to variables
  // that lost them: within a project's reload (pContext) as a step after every list, else
  // right after the merge.
  BOOL Reload(BOOL& bChanged, CReloadContext* pContext = nullptr);
  // Takes the driver out of the table (its variables with it when nobody else holds them);
  // the current driver becomes the first one left.
  void RemoveTrb(CTrb* pTrb);
  BOOL RemoveTrbById(DWORD dwId);
  // The variables of the driver leave the manager.
  void RemoveAllVariablesOfTrb(CTrb* pTrb);
  // Takes the variable out of the tables without deleting it.
  void RemoveVariable(CVariableBase* pVariable);
  // Both null: the first driver added, or none.
  DWORD SetCurrentTrb(LPCWSTR pszFileName, LPCWSTR pszName);
  // Ends the counter groups' polling, then saves the image of and stops every connected external
  // driver, pausing after each.
  void StopAllDrivers();

  // Takes the variable over under its id, replacing (and deleting) one of the same id; its
  // driver, when it is here, lists it under its id.
  void AddVariable(CVariableBase* pVariable);
  CVariableBase* GetVariableById(DWORD dwId) const;
  // The running variable of that id (a value's channel number); null for none.
  CVariableRT* FindVariableRT(DWORD dwId) const {
    return dwId < m_variablesRTById.size() ? m_variablesRTById[dwId] : FindVariableRTInMap(dwId);
  }
  // FindVariableRT in the table by id alone: null for an id beyond it. It calls nothing, so that a
  // caller's loop may keep the table where it read it.
  CVariableRT* FindVariableRTInTable(DWORD dwId) const {
    return dwId < m_variablesRTById.size() ? m_variablesRTById[dwId] : nullptr;
  }
  // Asks the processor early for the memory that FindVariableRT will read for that id. Inlined by
  // force: a call that only prefetches may be dropped.
  [[gnu::always_inline]] void PrefetchVariableRT(DWORD dwId) const {
    if (dwId < m_variablesRTById.size()) __builtin_prefetch(&m_variablesRTById[dwId]);
  }
  // The running variables, null after the last; pos starts null.
  CVariableRT* GetFirstVariableRT(POSITION& pos) const;
  CVariableRT* GetNextVariableRT(POSITION& pos) const;
  // The variables with the option "Standby", in id order of the map.
  CVariableRT* GetFirstStandbyVariable(POSITION& pos) const;
  CVariableRT* GetNextStandbyVariable(POSITION& pos) const;
  // Null after the last; pos starts null.
  CVariableBase* GetFirstVariable(POSITION& pos) const;
  CVariableBase* GetNextVariable(POSITION& pos) const;
  // Fast: the name index, and for "name[i]" the base variable (not of a structure type) with
  // i in pnIndex (-1 otherwise). Slow: every name, regardless of case.
  CVariableBase* FindVariable(LPCWSTR pszName, int* pnIndex, BOOL bFast) const;
  // As FindVariable by the variables' tag names, searching every variable.
  CVariableBase* FindVariableByTagName(LPCWSTR pszTagName, int* pnIndex) const;

  // Takes the type over; a type whose id or name is taken is refused (FALSE) and left to the
  // caller.
  BOOL AddType(CBaseType* pType);
  CBaseType* GetType(DWORD dwId) const;
  CBaseType* FindTypeByName(LPCWSTR pszName) const;
  // In the order they were added; null outside 0 .. count - 1.
  CBaseType* GetTypeAt(int nIndex) const;
  int GetTypeCount() const { return static_cast<int>(m_typeOrder.GetSize()); }
  // The type or driver whose dispatch pointer that is; null for any other.
  CBaseType* FindTypeByDispatch(LPDISPATCH pDispatch) const;
  CTrb* FindTrbByDispatch(LPDISPATCH pDispatch) const;
  // A new structure type of the project, not yet in the table.
  CComplexType* CreateComplexType(DWORD dwId, LPCWSTR pszName) const;
  // The id for a type created at run time: the highest below 0xFFFFFFFF ("no type") that no
  // type holds.
  DWORD GetFreeTypeId() const;
  CBaseType* GetFirstType(POSITION& pos) const;
  CBaseType* GetNextType(POSITION& pos) const;
  // The first simple type of that code in map order; with bSystemOnly a visible system type.
  CSimpleType* FindSimpleType(BYTE byDataType, BOOL bSystemOnly) const;

  CUnitMgr& GetUnitMgr() const { return *m_pUnits; }
  // The counter groups; null when their module is absent.
  CZWRemaMap* GetCounterGroups() const { return m_pCounterGroups; }

  // Gives every run-time variable the selected conversion unit of the primary unit its unit
  // text names, or none.
  void ApplySecondaryUnits();

  // Automation: the project's automation object, which "Parent" answers, and the two
  // collections.
  void SetAutomationParent(CCmdTarget* pParent) { m_pAutomationParent = pParent; }
  CCmdTarget* GetAutomationParentObject() const { return m_pAutomationParent; }
  // Null once the manager's module has ended.
  CVBADriverObj* GetDriverCollection() const { return m_pVbaDrivers.get(); }
  CVBAVarTypesObj* GetTypeCollection() const { return m_pVbaTypes.get(); }

  // The variables' only road to the drivers.
  virtual BOOL ReadVariableValue(W& value, CVariableBase* pVariable);
  virtual BOOL WriteValueList(SL& values);
  virtual BOOL WriteVariableText(int nKind, LPCWSTR pszText, CVariableBase* pVariable, DWORD dwStatusLow,
                                 DWORD dwStatusHigh, DWORD dwSeconds, WORD wMilliseconds, BOOL bWithStatus,
                                 BOOL bWithTime);
  // The short texts of the status's set bits (FormatStatusBits, with "=1" when nWithValues is
  // not 0) of the given project, else the manager's; TRUE when the text names a bit.
  virtual BOOL GetStatusText(CProjekt* pProjekt, ULONGLONG ullStatus, CString& text, int nWithValues);
  // The project's shared reaction matrix of that id; none for an unknown id.
  virtual CMatrix* FindReactionMatrix(DWORD dwRema);
  // The project's shared reaction matrices ("remas.cmp").
  CReaMap& GetReaMap() const { return *m_pReaMap; }
  // Asks for the variable's history from one time to another (seconds) for the listener: TRUE
  // when the answer comes later, FALSE when it was given at once or there is none. A client or
  // the standby asks the server (network module 4) under the listener's registration with the
  // project; FALSE, unregistered, when the request cannot go out. Otherwise the local store
  // answers at once with the values of the range; without one the listener gets nothing. A
  // listener the registry owns is deleted after its answer.
  virtual BOOL QueryHistory(CProjektListener* pListener, CVariableBase* pVariable, DWORD dwFrom, DWORD dwTo);
  // The variable's history of the range from the local store; FALSE without one.
  BOOL GetHistoryValues(CVariableBase* pVariable, CHistoryValues& values, DWORD dwFrom, DWORD dwTo) const;
  // The value history store of a running project that reads its history files itself or is
  // the standby; null otherwise, and when no variable keeps a history.
  CHDWerteMap* GetHistory() const { return m_pHistory.get(); }
  // Saves every block and drops the store: the standby's server keeps none.
  void DeleteHistory();

 protected:
  // At the module's end the manager gives up its variables, drivers and types and leaves the
  // network; a script may still hold it (or a variable) as an object without module.
  void DetachModule() override;

 private:
  // FindVariableRT for an id beyond the table by id.
  CVariableRT* FindVariableRTInMap(DWORD dwId) const;

  // The compiled module file "variables.cmp".
  class CVariablesFile : public CDateiCompile {
   public:
    explicit CVariablesFile(CVarVerw& verw);
    BOOL Compile(BOOL bStore) override;
    BOOL PreCompile(BOOL) override { return TRUE; }
    BOOL SerializeDatei(CArchive& ar) override;

   private:
    CVarVerw& m_verw;
  };

  // The history request of a client or the standby to the server; TRUE once it is sent.
  BOOL AskServerForHistory(CProjektRT& projekt, CProjektListener& listener, CVariableBase& variable,
                           DWORD dwFrom, DWORD dwTo);
  // Each load skips the empty entries of its table; the number skipped.
  INT_PTR LoadTrbs(CArchive& ar);
  INT_PTR LoadTypes(CArchive& ar);
  INT_PTR LoadVariables(CArchive& ar);
  // The loader's test before AddVariable: at run time a known name, a missing driver or a
  // taken id refuses the variable. nNameHash: CVarNameIndex::HashOf(its name).
  BOOL AcceptsVariable(const CVariableBase* pVariable, UINT nNameHash) const;
  // AddVariable with the hash of the variable's name.
  void AddVariable(CVariableBase* pVariable, UINT nNameHash);
  // FindVariable's fast search; pnIndex is preset to -1.
  CVariableBase* FindVariableFast(LPCWSTR pszName, UINT nNameHash, int* pnIndex) const;
  void DeleteTrbs();
  // The merge steps of a reload, each with the temporary manager.
  BOOL MergeNewDrivers(CVarVerw& temp, std::set<DWORD>& newDrivers);
  // newTypes: the ids of the types that moved here; typeChanges: the drivers whose variables'
  // types changed.
  BOOL MergeNewTypes(CVarVerw& temp, std::set<DWORD>& newTypes, std::set<DWORD>& typeChanges);
  BOOL MergeVariables(CVarVerw& temp, CReloadedVariables& reloaded, BOOL& bChanged);
  BOOL MergeChangedTypes(CVarVerw& temp, const std::set<DWORD>& newTypes, std::set<DWORD>& typeChanges);
  BOOL MergeDrivers(CVarVerw& temp, const CReloadedVariables& reloaded, const std::set<DWORD>& newDrivers,
                    const std::set<DWORD>& typeChanges);
  // The type of the variable in the new list is another than its current one, or replaces it.
  static BOOL TypeReplaced(const CVarVerw& temp, const CVariableRT& current, const CVariableRT& fresh);
  // Takes the type out of the tables; the caller keeps the object.
  void RemoveType(CBaseType* pType);
  // Moves a type of the temporary manager here; FALSE (the type stays there) when refused.
  BOOL TakeType(CVarVerw& temp, CBaseType* pType);
  // Every variable refers to this manager's type of its type id, where there is one.
  void AdoptOwnTypes();
  void MergeVariable(CVarVerw& temp, CVariableRT& current, CVariableRT& fresh,
                     CMap<DWORD, DWORD, CVariableRT*, CVariableRT*>& removed, CReloadedVariables& reloaded,
                     BOOL& bChanged);
  // Moves a variable of the temporary manager here, its type the one of this manager of its
  // type id.
  void TakeVariable(CVarVerw& temp, CVariableRT& fresh);
  void Park(CVariableBase* pVariable);
  // The reload's pause between two short steps: the main thread answers what other threads sent
  // it meanwhile, the drivers' value lists among them, so that the values go on flowing.
  static void AnswerPendingSends();
  // Every this many variables a long step of the reload pauses.
  static constexpr int kVariablesPerStep = 102;
  // Swaps in the shared matrices of a changed "remas.cmp".
  void MergeRema();
  // Swaps in the groups of a changed "zaehlvw.cmp": those the temporary manager of a variable
  // reload loaded, else (null) groups loaded here; every variable joins its group again.
  void MergeCounters(CVarVerw* pTemp);
  // The allocations build their evaluation again on the merged variables.
  void RefreshAllocations();
  // The archives resolve their variables again.
  void RefreshArchives();
  class CVerbindungsListe* GetVerbindungsListe() const;
  std::vector<CTrb*> TrbsInIdOrder() const;
  // The running variables' map and its index by id change together.
  void SetVariableRT(DWORD dwId, CVariableRT* pVariable);
  // The ids the index may reach once nMore running variables joined.
  std::size_t IndexLimit(INT_PTR nMore) const;
  // The index reaches the ids below nSize and takes the map's variables in its new range.
  void GrowIndex(std::size_t nSize);
  // Makes the running variables' own map, the same as m_variables in content, table size and
  // walk order.
  void MakeOwnRTMap();
  INT_PTR GetVariableRTCount() const { return m_bOwnRTMap ? m_variablesRT.GetCount() : m_variables.GetCount(); }
  void RemoveVariableRT(DWORD dwId);

  CProjekt* m_pProjekt;
  BOOL m_bTemporary;
  // Whether the value history's network module is registered for this manager.
  bool m_bHistoryModule = false;
  CVariablesFile m_file{*this};
  // Objects a reload took out of use; others may still hold them until the project unloads.
  std::vector<CVariableBase*> m_parkedVariables;
  std::vector<CTrb*> m_parkedTrbs;
  std::vector<CBaseType*> m_parkedTypes;
  CIndexedObArray<DWORD, CString, CTrb> m_trbs{false};
  DWORD m_dwCurrentTrb = 0xFFFFFFFF;
  CIdMap<CVariableBase*> m_variables;
  // Running variables by id, the road of every delivered value. Ids from 0 to about twice
  // the count are found in the flat index (null where no variable has the id); the map
  // keeps the walk order and the ids beyond. As long as every variable is a running one and
  // none was replaced by another of its id, that map would hold what m_variables holds, in
  // the same order, so m_variables serves for it; the map of its own is made when that ends.
  CIdMap<CVariableRT*> m_variablesRT;
  bool m_bOwnRTMap = false;
  std::vector<CVariableRT*> m_variablesRTById;
  CIdMap<CVariableRT*> m_standby;
  CVarNameIndex m_names;
  CMap<DWORD, DWORD, CBaseType*, CBaseType*> m_types;
  CMap<CString, LPCTSTR, CBaseType*, CBaseType*> m_typeNames;
  CArray<CBaseType*, CBaseType*> m_typeOrder;
  std::unique_ptr<CUnitMgr> m_pUnits;
  ModuleObjectPtr<CReaMap> m_pReaMap;
  CCmdTarget* m_pAutomationParent = nullptr;
  // A script may hold them beyond the manager: the manager holds one reference of each.
  ModuleObjectPtr<CVBADriverObj> m_pVbaDrivers{new CVBADriverObj};
  ModuleObjectPtr<CVBAVarTypesObj> m_pVbaTypes{new CVBAVarTypesObj};
  CZWRemaMap* m_pCounterGroups = nullptr;
  std::unique_ptr<CHDWerteMap> m_pHistory;
};
