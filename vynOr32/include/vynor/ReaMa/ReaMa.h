// CReaMa: a named, project-wide reaction matrix that many variables refer to by its id, and its
// bit (CReaMaBin), numeric (CReaMaAna) and string (CReaMaString) kinds. A new matrix holds one
// state, state 0, the default state that no value selects by test. Ids of states that a matrix
// does not hold resolve to the shared fallback state (status ZUSTAND_FALLBACK alone). A matrix
// is configurable by name through the property model and scriptable as "IRema".
#pragma once

#include "platform/framework.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/ReaMa/ReaZustand.h"

class CReaMap;

// The kinds of shared matrices (GetType).
enum ReaMaType : int {
  REAMA_TYPE_FRAME = 0,
  REAMA_TYPE_BIN = 1,
  REAMA_TYPE_ANA = 2,
  REAMA_TYPE_MULTIBIN = 3,
  REAMA_TYPE_MULTIANA = 4,
  REAMA_TYPE_STRING = 5,
};

// The state every FindState of a shared matrix answers when no state matches: 0 (the default
// state), or MATRIX_STATE_NONE when the settings ask for it. Process-wide; set by each load of
// a matrix file.
LONG GetReaMaDefaultIndex();
void SetReaMaDefaultIndex(LONG nIndex);

class QV_CMemFile;

class CReaMa : public CMatrix, public CPropBase {
  DECLARE_DYNAMIC(CReaMa)

 public:
  CReaMa();
  explicit CReaMa(CProjekt* pProjekt);
  CReaMa(const CReaMa&) = delete;
  CReaMa& operator=(const CReaMa&) = delete;
  ~CReaMa() override = default;

  // The shared fallback state: no project, all fields 0, status ZUSTAND_FALLBACK.
  static CReaZustand& GetFallbackState();

  // The matrix record: the states, the name and the equipment groups; loading reads the
  // legacy form of schema 0 too.
  void Serialize(CArchive& ar) override;
  // The CMatrix part, id, name and project; no equipment groups.
  void Assign(const CMatrix& other) override;
  using CPropBase::Assign;
  void OnStateModified() override { SetModified(true); }
  // State 0; the kinds decide.
  LONG FindState(CVariableRT&, const W&, LONG, DWORD*, WORD*) override { return 0; }
  // The counter number of the state minus 1; -1 for none.
  int GetCounterIndex(LONG nStateId) const override;
  // The value (ReaWert under its mask) and text that choosing the state writes; FALSE for
  // state 0, for states with an edge and for ids without state.
  BOOL GetSetValue(CString& text, double& dValue, LONG nStateId) override;
  BOOL IsReady() override { return TRUE; }

  // As state table: the state a value of the variable selects (with its current status) and
  // the state's text for it, which the multi kinds compose.
  DWORD EvaluateStateKey(CVariableRT& variable, double dValue, DWORD dwPreviousKey) const override;
  void FormatStateText(DWORD dwKey, CVariableRT& variable, double dValue, CString& text) const override;

  virtual int GetType() const { return REAMA_TYPE_FRAME; }
  WORD GetTypeCode() const { return static_cast<WORD>(GetType()); }
  // Adds a state from a legacy 272-byte record: marker 0 appends it, marker 1 makes it a
  // sub-state of the last state, any other marker does nothing.
  virtual void AddStateFromRecord(const BYTE* pRecord);

  // The state or sub-state of an id; the fallback state for an index beyond the states.
  CReaZustand& StateById(LONG nStateId) const;
  // A state or its sub-state of the id has a value or status edge; FALSE for none.
  BOOL HasEdge(LONG nStateId) const;

  DWORD GetId() const { return m_dwId; }
  void SetId(DWORD dwId) { m_dwId = dwId; }
  const CString& GetName() const { return m_strName; }
  void SetName(const CString& name) { m_strName = name; }
  // Renames; with bUpdateManager the manager re-keys the matrix and a taken name fails.
  BOOL RenameTo(const CString& name, BOOL bUpdateManager);
  CProjekt* GetProjekt() const;
  void SetProjekt(CProjekt* pProjekt) { m_projekt.SetProjekt(pProjekt); }
  CReaMap* GetManager() const { return m_pManager; }
  void SetManager(CReaMap* pManager) { m_pManager = pManager; }
  CSystemModelGroupLinkList& GetSystemModelGroups() { return m_groups; }
  // The equipment groups as one block from the file's beginning, in the project's context;
  // with pParam the entry is enabled while a project is loaded.
  virtual void WriteSystemModelGroups(QV_CMemFile& file, CPropParam* pParam);
  // Replaces the equipment groups by the file's block; 0.
  virtual int ReadSystemModelGroups(QV_CMemFile& file);
  // "Reaction matrices" for the plural, else "Reaction matrix".
  virtual void GetDisplayName(CString& text, BOOL bPlural) const;
  // Sets the holder's flag; a modification marks the manager modified too.
  void SetModified(bool bModified) override;
  // The schema of the record last read; (UINT)-1 when it was not read as an object.
  UINT GetStoredSchema() const { return m_nStoredSchema; }

  // Property holder.
  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CString GetPropDisplayName() override { return m_strName; }
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;

  // Automation ("IRema"): the state queries answer 0, an empty text or FALSE for an id
  // without state.
  LPDISPATCH GetParentDispatch();
  LONG StateColor(LONG nStateId);
  LONG StateStatus(LONG nStateId);
  LONG StateDelayZeit(LONG nStateId);
  BSTR StateText(LONG nStateId);
  BOOL StateIsAlarm(LONG nStateId) { return StateHasFlag(nStateId, ZUSTAND_ALARM); }
  BOOL StateIsBTB(LONG nStateId) { return StateHasFlag(nStateId, ZUSTAND_CEL); }
  BOOL StateIsFunction(LONG nStateId) { return StateHasFlag(nStateId, ZUSTAND_FUNCTION); }
  BOOL StateIsFunctionServer(LONG nStateId);
  BOOL StateIsFunctionClient(LONG nStateId) { return StateHasFlag(nStateId, ZUSTAND_ON_CLIENTS); }
  BOOL StateIsStateBlinking(LONG nStateId) { return StateHasFlag(nStateId, ZUSTAND_BLINK); }
  // The state or sub-state of the id; the fallback state beyond the states.
  LPDISPATCH StateItem(const VARIANT& stateId);
  // Appends a new plain state; the automation error REA_ERR_CREATE_OBJECT when it cannot be
  // made.
  LPDISPATCH CreateState();
  // Index 0 stays; beyond the states the invalid-argument error.
  void DeleteState(const VARIANT& index);

 protected:
  DECLARE_DISPATCH_MAP()
  // The manager has let the matrix go: its states go, and it forgets the manager, the
  // project and its equipment groups.
  void DetachModule() override;

 private:
  void LoadLegacy(CArchive& ar);
  // The state of the id; null when the matrix has none.
  const CZustand* QueriedState(LONG nStateId) const { return HasState(nStateId) ? &GetState(nStateId) : nullptr; }
  BOOL StateHasFlag(LONG nStateId, DWORD dwBit) const;

  // Property getters and setters.
  void GetNameProp(CString& value, CPropParam*, int&) { value = m_strName; }
  tagPropError SetNameProp(const CString& value, int);
  void GetIdProp(DWORD& value, CPropParam*, int&) { value = m_dwId; }
  void GetStateCountProp(LONG& value, CPropParam*, int&) { value = GetStateCount(); }
  void GetStatusProp(DWORD& value, CPropParam*, int&) { value = GetOptions(); }
  void GetTypeProp(LONG& value, CPropParam* pParam, int&);
  template <DWORD BIT>
  void GetSummaryBitProp(bool& value, CPropParam*, int&) {
    value = (GetOptions() & BIT) != 0;
  }
  void GetStatesTextProp(CString& value, CPropParam*, int&);
  tagPropError SetStatesTextProp(const CString&, int) { return PROP_OK; }
  void GetGroupsProp(QV_CMemFile& file, CPropParam* pParam, int&) { WriteSystemModelGroups(file, pParam); }
  tagPropError SetGroupsProp(QV_CMemFile& file, int) {
    ReadSystemModelGroups(file);
    return PROP_OK;
  }
  // Negative index: the number of states; else the state's holder and 1 when it has
  // sub-states.
  void GetStateNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam* pParam);
  // Index 0 first deletes every state; each write appends a new state, one with sub-states
  // when dwCount is not 0.
  tagPropError SetStateNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild);

  CProjektPtr m_projekt;
  CSystemModelGroupLinkList m_groups;
  DWORD m_dwId = 0;
  CString m_strName;
  UINT m_nStoredSchema = static_cast<UINT>(-1);
  CReaMap* m_pManager = nullptr;
};

// The bit kind: value bits under a mask and the low 32 status bits.
class CReaMaBin : public CReaMa {
  DECLARE_SERIAL(CReaMaBin)

 public:
  using CReaMa::CReaMa;
  CReaMaBin() = default;
  LONG FindState(CVariableRT& variable, const W& value, LONG nCurrent, DWORD* pdwSeconds, WORD* pwMilliseconds) override;
  int GetType() const override { return REAMA_TYPE_BIN; }
};

// The numeric kind: comparisons of the value in the measuring range, with hysteresis around
// the current state, and the 64-bit status.
class CReaMaAna : public CReaMa {
  DECLARE_SERIAL(CReaMaAna)

 public:
  using CReaMa::CReaMa;
  CReaMaAna() = default;
  LONG FindState(CVariableRT& variable, const W& value, LONG nCurrent, DWORD* pdwSeconds, WORD* pwMilliseconds) override;
  // Every value, a write acknowledgement too; a state that reports all values reports a
  // changed value again.
  int Evaluate(CVarMatrixState& holder, const W& value, int nFlag, DWORD* pdwSeconds, WORD* pwMilliseconds) override;
  int EvaluateStatus(CVarMatrixState& holder, const W& value) override;
  // The summary, then ranges put in order: swapped bounds are exchanged, equal ones become an
  // equality.
  void AfterLoad() override;
  int GetType() const override { return REAMA_TYPE_ANA; }
};

// The string kind: the value's text against the states' text values, greater, less or equal,
// with or without case, with wildcards.
class CReaMaString : public CReaMa {
  DECLARE_SERIAL(CReaMaString)

 public:
  using CReaMa::CReaMa;
  CReaMaString() = default;
  // Negative, 0 or positive as the text is below, equal to or above the state's text value.
  static int CompareText(const CString& text, const CReaZustand& state);
  LONG FindState(CVariableRT& variable, const W& value, LONG nCurrent, DWORD* pdwSeconds, WORD* pwMilliseconds) override;
  int Evaluate(CVarMatrixState& holder, const W& value, int nFlag, DWORD* pdwSeconds, WORD* pwMilliseconds) override;
  int EvaluateStatus(CVarMatrixState& holder, const W& value) override;
  int GetType() const override { return REAMA_TYPE_STRING; }
};

// The time stamp of the value into the outputs, when both are given.
void StoreValueTime(const W& value, DWORD* pdwSeconds, WORD* pwMilliseconds);
// The value as an unsigned 32-bit number: truncated, saturated, negative and NaN as 0.
DWORD ValueAsUnsigned(const W& value);
// Puts the ranges of the states from index 1 in order (AfterLoad of the numeric kinds).
void OrderRanges(CMatrix& matrix);
// The numeric comparison of a state, with hysteresis when the state is the current one.
BOOL MatchesNumber(const CReaZustand& state, double x, BOOL bCurrent);
// The value in the measuring range of the variable.
double MeasuredValue(CVariableRT& variable, const W& value);
// The first state from index 1 whose status mask and number test take the value in the
// measuring range (the current one with hysteresis), else the default index; the value's time
// goes into the outputs.
LONG FindNumberState(const CMatrix& matrix, CVariableRT& variable, const W& value, LONG nCurrent, DWORD* pdwSeconds,
                     WORD* pwMilliseconds);
