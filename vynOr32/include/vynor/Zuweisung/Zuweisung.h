// Allocations: CZuweisSW copies a source variable's value into a target variable whenever the
// source changes or a trigger variable says so. The project's CZuweisListe holds them by name,
// ID and index, reads them from "zuweisung.cmp" and is the automation collection
// "VarAssignments"; at run time its evaluation table CZuweisRT advises the sources and
// triggers and writes the copies.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/framework.h"
#include "qvtools/DeleteWatch.h"
#include "qvtools/QV_ObList.h"
#include "vynor/Projekt/DateiCompile.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/Variablen/ProjektVariable.h"

class CProjektRT;
class CVariableRT;
class CVerbindung;
class CZuweisListe;
class QV_CMemFile;
class WP;

// Trigger types: 0 copies once when the trigger leaves 0, 1 copies while it is not 0.
enum : WORD { ZUWEIS_TRIGGER_EDGE = 0, ZUWEIS_TRIGGER_LEVEL = 1 };

class CZuweisSW : public QV_VBABaseCmdTarget, public CPropBase {
  DECLARE_SERIAL(CZuweisSW)

 public:
  // The default constructor (the class record) binds no project.
  CZuweisSW();
  explicit CZuweisSW(CProjekt* pProjekt);
  CZuweisSW(const CZuweisSW&) = delete;
  CZuweisSW& operator=(const CZuweisSW&) = delete;
  ~CZuweisSW() override = default;

  // Version 5: a version word, the present flags and links of source and target (bare ids
  // for versions 0 and 1), name and ID from 3, trigger and trigger type from 4, the
  // equipment groups from 5.
  void Serialize(CArchive& ar) override;
  // Project, name, ID, trigger type, the three links and a copy of the equipment groups.
  void Assign(const CZuweisSW& other);
  using CPropBase::Assign;
  // "Name: ...; ID: ...; Source: project-variable (id); Target_Var: project-variable (id);"
  CString GetDumpText() const;
  // "Allocations" or "Allocation".
  static CString GetTypeName(BOOL bPlural);

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  void SetProjekt(CProjekt* pProjekt);
  const CString& GetName() const { return m_strName; }
  // TRUE when the text differs from the current name and was stored.
  BOOL SetName(const CString& strName);
  DWORD GetID() const { return m_dwID; }
  // Through the project's list, which re-keys the entry; FALSE when the ID is the same, taken
  // or there is no list.
  BOOL SetID(DWORD dwID);
  WORD GetTriggerType() const { return m_wTriggerType; }
  void SetTriggerType(WORD wType) { m_wTriggerType = wType; }
  const CProjektVariable& GetSource() const { return m_source; }
  const CProjektVariable& GetTarget() const { return m_target; }
  const CProjektVariable& GetTrigger() const { return m_trigger; }
  // Copy a non-null link; FALSE for null.
  BOOL SetSource(const CProjektVariable* pLink);
  BOOL SetTarget(const CProjektVariable* pLink);
  BOOL SetTrigger(const CProjektVariable* pLink);
  CSystemModelGroupLinkList& GetSystemModelGroups() { return m_groups; }
  // Sets the ID field alone (the list's file reading and its re-keying use it).
  void StoreID(DWORD dwID) { m_dwID = dwID; }
  void StoreName(const CString& strName) { m_strName = strName; }

  // ---- property holder ----
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CZuweisSW"); }
  static CPropStatic m_cStatic;

  // ---- automation ("VarAssignment") ----
  LPDISPATCH GetParent();
  LONG GetIDAuto() { return static_cast<LONG>(m_dwID); }
  VARIANT GetNameAuto();
  void SetNameAuto(const VARIANT& value);
  LPDISPATCH ItemSourceVariable() { return VariableDispatch(m_source); }
  LPDISPATCH ItemTargetVariable() { return VariableDispatch(m_target); }
  BOOL ChangeSourceVariable(BSTR bstrProject, LONG nVarId) { return ChangeVariable(m_source, bstrProject, nVarId); }
  BOOL ChangeTargetVariable(BSTR bstrProject, LONG nVarId) { return ChangeVariable(m_target, bstrProject, nVarId); }

 protected:
  DECLARE_DISPATCH_MAP()

 private:
  static LPDISPATCH VariableDispatch(const CProjektVariable& link);
  BOOL ChangeVariable(CProjektVariable& link, BSTR bstrProject, LONG nVarId);
  CZuweisListe* GetList() const;
  static void SerializePresentLink(CArchive& ar, CProjektVariable& link);

  void GetNameProp(CString& value, CPropParam*, int&) { value = m_strName; }
  tagPropError SetNameProp(const CString& value, int);
  void GetSourceProp(CProjektVariable& value, CPropParam* pParam, int&);
  tagPropError SetSourceProp(const CProjektVariable& value, int) { return SetSource(&value) ? PROP_OK : PROP_OUTOFLIMITS; }
  void GetTargetProp(CProjektVariable& value, CPropParam* pParam, int&);
  tagPropError SetTargetProp(const CProjektVariable& value, int) { return SetTarget(&value) ? PROP_OK : PROP_OUTOFLIMITS; }
  void GetTriggerProp(CProjektVariable& value, CPropParam* pParam, int&);
  tagPropError SetTriggerProp(const CProjektVariable& value, int) {
    return SetTrigger(&value) ? PROP_OK : PROP_OUTOFLIMITS;
  }
  void GetTriggerTypeProp(WORD& value, CPropParam* pParam, int&);
  tagPropError SetTriggerTypeProp(const WORD& value, int);
  void GetGroupsProp(QV_CMemFile& file, CPropParam* pParam, int&);
  tagPropError SetGroupsProp(QV_CMemFile& file, int);

  CProjektPtr m_projekt;
  CSystemModelGroupLinkList m_groups;
  DWORD m_dwID = 0;
  CString m_strName;
  WORD m_wTriggerType = ZUWEIS_TRIGGER_EDGE;
  CProjektVariable m_source;
  CProjektVariable m_target;
  CProjektVariable m_trigger;
};

// A named list of allocations handed to the list at once; it releases what it still holds.
class CZuweisng : public QV_CObList {
  DECLARE_SERIAL(CZuweisng)

 public:
  explicit CZuweisng(CProjekt* pProjekt = nullptr) : m_projekt(pProjekt) {}
  ~CZuweisng() override { Freigeben(); }
  void Freigeben() override;
  // The list form, then (when loading) a version word and the name.
  void Serialize(CArchive& ar) override;
  const CString& GetName() const { return m_strName; }
  void SetName(const CString& strName) { m_strName = strName; }

 private:
  CProjektPtr m_projekt;
  CString m_strName;
};

// One allocation at run time.
struct CZuweisRTItem {
  virtual ~CZuweisRTItem() = default;
  CVariableRT* pTarget = nullptr;
  CVariableRT* pSource = nullptr;
  CVariableRT* pTrigger = nullptr;
  WORD wTriggerType = ZUWEIS_TRIGGER_EDGE;
  LONG nArmed = 0;
  LONG nLastTrigger = 0;
};

// The evaluation table: for every advised source and trigger the items that depend on it.
class CZuweisRT {
 public:
  explicit CZuweisRT(CProjektRT* pProjekt);
  CZuweisRT(const CZuweisRT&) = delete;
  CZuweisRT& operator=(const CZuweisRT&) = delete;
  // Deletes the connection (unadvising every variable), then the items.
  virtual ~CZuweisRT();

  // The item joins the lists of its source and trigger; a variable gets its list, and is
  // added to the connection, the first time.
  void AddItem(std::unique_ptr<CZuweisRTItem> pItem);
  // Advises every variable added; Stop unadvises them all, so no value reaches the table.
  void Start();
  void Stop();
  // The connection's callback: evaluates when the project evaluates locally.
  BOOL OnValueChanged(CVariableRT* pVariable);
  void Evaluate(CVariableRT* pVariable);
  // Evaluates every variable of the table whose value has a time stamp.
  void EvaluateAll();
  std::vector<CVariableRT*>& GetDeferred() { return m_deferred; }
  CProjektRT* GetProjekt() const { return m_pProjekt; }
  size_t GetItemCount() const { return m_items.size(); }
  BOOL IsAdvised(CVariableRT* pVariable) const { return m_lists.count(pVariable) != 0; }

  // Writes the source's value, status and time into the target through the variable
  // connections of the target's project.
  virtual void Copy(CVariableRT* pTarget, CVariableRT* pSource);
  // The value to write: the source's value converted from its signal range to its measuring
  // range and on into the target's signal range (its text for a string target), with the
  // source's status and time. None when the source has no time stamp, the target is the
  // source or the interlocking switch is off.
  static std::unique_ptr<WP> MakeCopy(CVariableRT* pTarget, CVariableRT* pSource);

 private:
  void Join(CVariableRT* pVariable, CZuweisRTItem* pItem);
  // The table's connection; none once the project's connection list deleted it.
  CVerbindung* Connection() const { return m_pConnection != nullptr && !*m_pConnectionGone ? m_pConnection : nullptr; }

  CProjektRT* m_pProjekt;
  std::vector<CVariableRT*> m_deferred;
  CVerbindung* m_pConnection = nullptr;
  std::unique_ptr<CDeleteBool> m_pConnectionGone;
  std::unordered_map<CVariableRT*, std::vector<CZuweisRTItem*>> m_lists;
  std::vector<CVariableRT*> m_order;
  std::vector<std::unique_ptr<CZuweisRTItem>> m_items;
};

class CZuweisListe : public QV_VBABaseCmdTarget, public CDateiCompile {
  DECLARE_DYNAMIC(CZuweisListe)

 public:
  explicit CZuweisListe(CProjekt* pProjekt = nullptr);
  CZuweisListe(const CZuweisListe&) = delete;
  CZuweisListe& operator=(const CZuweisListe&) = delete;
  ~CZuweisListe() override;

  // ---- the list ----
  // A new entry named after text 5562 with the first free number and the lowest free ID from 1.
  CZuweisSW* Create();
  BOOL Add(CZuweisSW* pEntry);
  BOOL AddList(CZuweisng* pList);
  CZuweisSW* FindByName(const CString& strName) const;
  CZuweisSW* FindById(DWORD dwID) const;
  CZuweisSW* GetAt(INT_PTR nIndex) const;
  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_index.size()); }
  BOOL Delete(const CString& strName);
  BOOL Rename(CZuweisSW* pEntry, const CString& strNewName);
  BOOL ChangeId(CZuweisSW* pEntry, DWORD dwNewId);
  // Stops and deletes the evaluation table, then releases every entry.
  void RemoveAll();
  void Assign(const CZuweisListe& other);
  using CDateiCompile::Assign;
  // One line per entry in name order.
  void Dump(CStringList& lines) const;

  // ---- the file ----
  // The name map (count, then name and object per entry) and a version word; reading
  // rebuilds the index and the ID map.
  void Serialize(CArchive& ar) override;
  // Loads "zuweisung.cmp"; a file that is damaged is discarded whole and logged (FALSE).
  BOOL Load();
  BOOL Compile(BOOL bStore) override;

  // ---- evaluation (the run-time program only) ----
  BOOL CreateEvaluation();
  void StartEvaluation();
  void StopEvaluation();
  BOOL ProcessDeferred();
  BOOL ReevaluateAll();
  BOOL Reload();
  CZuweisRT* GetEvaluation() const { return m_pEvaluation.get(); }

  // Automation ("VarAssignments").
  LPDISPATCH GetParent() { return nullptr; }
  LONG GetCountAuto() { return static_cast<LONG>(m_index.size()); }
  LPDISPATCH Item(const VARIANT& index);
  LPDISPATCH CreateAuto(BSTR bstrName, BSTR bstrSource, BSTR bstrTarget);
  LPDISPATCH CreateByID(BSTR bstrName, LONG nSourceId, LONG nTargetId);
  BOOL DeleteAuto(BSTR bstrName);
  BOOL Export(BSTR) { return FALSE; }
  BOOL Import(BSTR) { return FALSE; }

 protected:
  DECLARE_DISPATCH_MAP()

 private:
  // Empties the maps and the index and releases the entries; the table stays.
  void ReleaseEntries();
  void RebuildIndex();
  DWORD LowestFreeId(DWORD dwFrom) const;
  // The new entry under the name, or null (it then keeps its default name).
  CZuweisSW* CreateNamed(const CString& strName);

  CMap<CString, LPCTSTR, CZuweisSW*, CZuweisSW*> m_byName{10};
  CMap<DWORD, DWORD, CZuweisSW*, CZuweisSW*> m_byId{10};
  std::vector<CZuweisSW*> m_index;
  std::unique_ptr<CZuweisRT> m_pEvaluation;
};
