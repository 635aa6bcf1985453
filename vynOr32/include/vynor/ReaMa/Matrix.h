// CZustand and CMatrix: the base of every reaction matrix and of its states. A matrix is an
// ordered list of states against which a variable's values are evaluated; a state says what a
// value that falls into it means (text, colour, alarm, event, blinking, function, delay).
// State ids: the low 16 bits index the state, the high 16 bits a sub-state of it (0: the state
// itself); MATRIX_STATE_NONE is no state. The project's shared matrices and the private
// limit-value matrix (GrenzWert.h) derive from these classes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/framework.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Prop/PropParam.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/vynFunctions/ProjektFunktion.h"

class CProjekt;
class CVarMatrixState;
class W;
class CVariableRT;
class CMatrix;

inline constexpr LONG MATRIX_STATE_NONE = -1;

// The bits of a state's status flags; a matrix's summary flags (its option word) combine them.
enum ZustandStatus : DWORD {
  ZUSTAND_ALARM = 1u << 0,
  ZUSTAND_MAX = 1u << 1,  // limit states: reached at or above the limit; summary: a blinking state
  ZUSTAND_PRINT = 1u << 2,
  ZUSTAND_BLINK = 1u << 3,
  ZUSTAND_FUNCTION = 1u << 4,
  ZUSTAND_FUNCTION_BY_ALARM = 1u << 5,
  ZUSTAND_VARIABLE_LIMIT = 1u << 6,
  ZUSTAND_NO_ACKNOWLEDGE = 1u << 7,
  ZUSTAND_ALARM_DELETE = 1u << 8,
  ZUSTAND_CEL = 1u << 9,
  ZUSTAND_FALLBACK = 1u << 10,
  ZUSTAND_INVISIBLE = 1u << 11,
  ZUSTAND_NOT_ON_SERVER = 1u << 12,
  ZUSTAND_ON_CLIENTS = 1u << 13,
};

// The bits of a matrix's option word that decide whether its variable must be advised.
enum MatrixOption : DWORD {
  MATRIX_OPTION_BIT0 = ZUSTAND_ALARM,
  MATRIX_OPTION_BIT4 = ZUSTAND_FUNCTION,
  MATRIX_OPTION_BIT9 = ZUSTAND_CEL,
  MATRIX_OPTION_BIT12 = ZUSTAND_NOT_ON_SERVER,
  MATRIX_OPTION_BIT13 = ZUSTAND_ON_CLIENTS,
};

// Bit of a state's flag word that clears the flag of the state look.
inline constexpr DWORD ZUSTAND_FLAG_HIDDEN = ZUSTAND_INVISIBLE;

// One record of CMatrix::GetStateArray: what screen elements read of a limit state.
struct MATRIX_STATE_RECORD {
  DWORD dwStatus;
  DWORD dwColor;
  double dRawLimit;              // fixed limits only
  CVariableRT* pLimitVariable;   // variable limits only, else null
  double dLimit;                 // in the measuring range; a variable limit's current value
};

// A state is configurable by name through the property model: text, status, colour, delay,
// function, user properties and help; its alarm group and class cannot be changed at run time.
// Scripts reach it as "IState"; the members about sub-states answer for states that have them.
class CZustand : public QV_VBABaseCmdTarget, public CPropBase {
  DECLARE_SERIAL(CZustand)

 public:
  CZustand();
  // Both links belong to the project; the fallback option sets ZUSTAND_FALLBACK.
  explicit CZustand(CProjekt* pProjekt, BOOL bFallback = FALSE);
  CZustand(const CZustand& other) = delete;
  CZustand& operator=(const CZustand&) = delete;
  ~CZustand() override = default;

  // A new state of the same class holding this one's configuration.
  virtual CZustand* Clone() const;
  // The variable a dynamic limit takes its value from, and its link; none for other states.
  virtual CVariableRT* GetLimitVariable() { return nullptr; }
  virtual const CProjektVariable* GetLimitVariableLink() const { return nullptr; }
  virtual void SetLimitVariableLink(const CProjektVariable& /*link*/) {}
  // Fills the record when the state is a limit; FALSE adds no record.
  virtual BOOL FillStateRecord(MATRIX_STATE_RECORD& /*record*/) { return FALSE; }
  // This state for index 0, else the empty state.
  virtual CZustand* GetSubState(WORD wSubState);
  // The next sub-state index; FALSE (index 0xFFFF) when there is none.
  virtual BOOL NextSubState(WORD& wSubState) const;
  // The number of entries of the state's sub-state list, itself included; 0 without one.
  virtual int GetSubStateCount() const { return 0; }
  // Every field, owner and record schema included.
  virtual void Assign(const CZustand& other);
  virtual void AssignRuntime(const CZustand& /*other*/) {}
  // Compatible: this state takes the other's configuration and keeps its run-time data;
  // otherwise the other takes this one's run-time data. TRUE when they were not compatible.
  virtual BOOL MergeFrom(CZustand& other);
  virtual BOOL IsCompatible(const CZustand& /*other*/) const { return TRUE; }

  // The record inside a matrix's record; loading reads the layout of the class tag's schema.
  void Serialize(CArchive& ar) override;

  // The help topic as a number when it is exactly that number's decimal form, else -1.
  LONG GetHelpTopicId() const;

  DWORD GetStatus() const { return m_dwStatus; }
  void SetStatus(DWORD dwStatus) { m_dwStatus = dwStatus; }
  BOOL HasStatus(DWORD dwBits) const { return (m_dwStatus & dwBits) != 0; }
  WORD GetGroupIndex() const { return m_wGroup; }
  void SetGroupIndex(WORD wGroup) { m_wGroup = wGroup; }
  WORD GetClassIndex() const { return m_wClass; }
  void SetClassIndex(WORD wClass) { m_wClass = wClass; }
  const CProjektFunktion& GetFunction() const { return m_function; }
  void SetFunction(const CProjektFunktion& function) { m_function = function; }
  DWORD GetColorValue() const { return m_dwColor; }
  void SetColorValue(DWORD dwColor) { m_dwColor = dwColor; }
  // The variable of the owning matrix.
  const CProjektVariable& GetVariableLink() const { return m_variableLink; }
  void SetVariableLink(const CProjektVariable& link) { m_variableLink = link; }
  const CString& GetText() const { return m_strText; }
  void SetText(const CString& text) { m_strText = text; }
  DWORD GetDelayTime() const { return m_dwDelay; }
  void SetDelayTime(DWORD dwSeconds) { m_dwDelay = dwSeconds; }
  CMatrix* GetOwner() const { return m_pOwner; }
  void SetOwner(CMatrix* pOwner) { m_pOwner = pOwner; }
  const CString& GetUserProperty1() const { return m_strUser1; }
  void SetUserProperty1(const CString& text) { m_strUser1 = text; }
  const CString& GetUserProperty2() const { return m_strUser2; }
  void SetUserProperty2(const CString& text) { m_strUser2 = text; }
  const CString& GetHelpFile() const { return m_strHelpFile; }
  void SetHelpFile(const CString& text) { m_strHelpFile = text; }
  const CString& GetHelpTopic() const { return m_strHelpTopic; }
  void SetHelpTopic(const CString& text) { m_strHelpTopic = text; }
  DWORD GetRecordSchema() const { return m_dwSchema; }

  // Property holder.
  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD) override { return true; }
  CProjekt* GetPropProject() const override { return m_function.IsMitProjekt() ? m_function.GetProjekt() : nullptr; }
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;

  // What the state tables of screens and connections read: the alarm group, the colour (an
  // RGB value or a negative palette index) and the status flags.
  virtual WORD GetAlarmGroup() const { return m_wGroup; }
  virtual LONG GetColor() const { return static_cast<LONG>(m_dwColor); }
  virtual DWORD GetFlags() const { return m_dwStatus; }

  // Automation ("IState").
  LPDISPATCH GetParentDispatch();
  double GetValueAuto() { return 0.0; }
  void SetValueAuto(double) {}
  LONG GetSubStateCountAuto() { return GetSubStateCount(); }
  // A new sub-state as automation object; none for a state without sub-states.
  virtual LPDISPATCH CreateSubState() { return nullptr; }
  virtual void DeleteSubState(const VARIANT& /*index*/) {}
  // The sub-state of the index as automation object; none for a state without sub-states.
  virtual LPDISPATCH SubStateItem(const VARIANT& /*index*/) { return nullptr; }
  virtual BOOL MoveSubState(const VARIANT& /*index*/, BOOL /*bUp*/) { return FALSE; }

 protected:
  // Tells the owning matrix that a setting changed.
  void NotifyOwner();
  // The state's matrix has let it go: it forgets its owner.
  void DetachModule() override { m_pOwner = nullptr; }
  DECLARE_DISPATCH_MAP()

 private:
  template <class T, T CZustand::*pMember>
  void GetFieldProp(T& value, CPropParam*, int&) {
    value = this->*pMember;
  }
  // Stores the value and tells the owning matrix.
  template <class T, T CZustand::*pMember>
  tagPropError SetFieldProp(const T& value, int) {
    this->*pMember = value;
    NotifyOwner();
    return PROP_OK;
  }
  // The alarm group and class as numbers; written at run time they stay as they are.
  template <WORD CZustand::*pMember>
  void GetIndexProp(DWORD& value, CPropParam*, int&) {
    value = this->*pMember;
  }
  tagPropError SetIndexProp(const DWORD&, int) { return PROP_OUTOFLIMITS; }
  void GetFunctionIdProp(DWORD& value, CPropParam*, int&) { value = m_function.GetFktNr(); }
  tagPropError SetFunctionIdProp(const DWORD& value, int);

  DWORD m_dwSchema = 0;
  DWORD m_dwStatus = 0;
  WORD m_wGroup = 0;
  WORD m_wClass = 0;
  CProjektFunktion m_function;
  DWORD m_dwColor = 0;
  CProjektVariable m_variableLink;
  CString m_strText;
  DWORD m_dwDelay = 0;
  CMatrix* m_pOwner = nullptr;
  CString m_strUser1;
  CString m_strUser2;
  CString m_strHelpFile;
  CString m_strHelpTopic;
};

class CMatrix : public QV_VBABaseCmdTarget {
  DECLARE_DYNAMIC(CMatrix)

 public:
  CMatrix();
  // A private matrix: the variable link names the variable.
  CMatrix(CProjekt* pProjekt, CVariableRT* pVariable);
  CMatrix(const CMatrix&) = delete;
  CMatrix& operator=(const CMatrix&) = delete;
  ~CMatrix() override;

  // The state every lookup of a missing id yields: no project, status ZUSTAND_FALLBACK alone.
  static CZustand& GetEmptyState();

  // The summary flags (AfterLoad).
  virtual DWORD GetOptions() const { return m_dwSummary; }
  const CProjektVariable& GetVariableLink() const { return m_variableLink; }

  int GetStateCount() const { return static_cast<int>(m_states.size()); }
  // The matrix has no state and gets none: the limit-value matrix that every variable without
  // an active limit value shares (CGrenzWert::NewWithoutLimits).
  bool IsEmptyForGood() const { return m_bEmptyForGood; }
  // Null outside 0 to count - 1.
  CZustand* GetStateAt(int nIndex) const;
  // The state or sub-state of an id; the empty state when the matrix has none.
  CZustand& GetState(LONG nStateId) const;
  BOOL HasState(LONG nStateId) const { return &GetState(nStateId) != &GetEmptyState(); }
  BOOL IsAlarmState(LONG nStateId) const { return GetState(nStateId).HasStatus(ZUSTAND_ALARM); }
  // Steps through every state and sub-state: start with MATRIX_STATE_NONE and loop while
  // TRUE; at the end the id is MATRIX_STATE_NONE again.
  BOOL NextStateId(LONG& nStateId) const;
  // The matrix owns the state from now on.
  void AddState(CZustand* pState);
  // Deletes every state, last first.
  void DeleteStates();
  // Deletes the state at the index; nothing outside the states.
  void DeleteStateAt(int nIndex);
  // The records of the states that are limits, in state order, allocated with malloc (the
  // caller frees them); null with count 0 when memory runs out.
  virtual MATRIX_STATE_RECORD* GetStateArray(int& nCount) const;
  // The distinct class indexes of the alarm states, ascending, at most nMax of them; a 0
  // follows the last when fewer were found. The number found.
  int GetAlarmClasses(int nMax, WORD* pClasses) const;

  // The version tag, the variable link and the states (SerializeStates). Loading deletes the
  // states first, refuses an object that is not a state and runs AfterLoad.
  void Serialize(CArchive& ar) override;
  // The states alone: the count and each state as an object.
  virtual void SerializeStates(CArchive& ar);
  // The other's variable link, summary and clones of its states.
  virtual void Assign(const CMatrix& other);
  // The run-time data of the other's states, index by index.
  virtual void AssignStates(const CMatrix& other);
  // The state a value of the variable selects, given the current one, and the time stamp of
  // the change (either output may be null).
  virtual LONG FindState(CVariableRT& variable, const W& value, LONG nCurrent, DWORD* pdwSeconds,
                         WORD* pwMilliseconds) = 0;
  // The state text (at most nSize - 1 characters, always terminated); empty and FALSE for an
  // id without state.
  virtual BOOL GetStateText(LONG nStateId, CVariableRT* pVariable, const W* pValue, char16_t* pszBuffer,
                            int nSize);
  // The whole state text, however long.
  virtual BOOL GetStateTextString(LONG nStateId, CVariableRT* pVariable, const W* pValue, CString& text);
  // TRUE when the state's text begins with "$".
  virtual BOOL IsVariableText(LONG nStateId) const;
  virtual int GetCounterIndex(LONG nStateId) const { return static_cast<signed char>(nStateId & 0xFF); }
  // The text and value that choosing the state as a set value writes.
  virtual BOOL GetSetValue(CString& text, double& dValue, LONG nStateId) = 0;
  // A property of one of the states was written.
  virtual void OnStateModified() {}
  // Compatible: this matrix takes the other's configuration and keeps its states' run-time
  // data; otherwise the other takes this one's run-time data. TRUE when they were not
  // compatible.
  virtual BOOL MergeFrom(CMatrix& other);
  // Same number of states, index by index of the same class and compatible.
  virtual BOOL IsCompatible(const CMatrix& other) const;
  // The holder's current state after a new value of its variable; 8 when it changed. A value
  // that acknowledges a write changes nothing. The time stamp of the change goes to the
  // outputs (either may be null); they stay as they are when the matrix finds none.
  virtual int Evaluate(CVarMatrixState& holder, const W& value, int nFlag, DWORD* pdwSeconds = nullptr,
                       WORD* pwMilliseconds = nullptr);
  // The follow-up evaluation that result bit 2 asks for, after the current state was passed
  // through once; nothing to report in the base.
  virtual int EvaluateValueAgain(CVarMatrixState& /*holder*/, const W& /*value*/, LONG /*nStateId*/,
                                 DWORD* /*pdwSeconds*/ = nullptr, WORD* /*pwMilliseconds*/ = nullptr) {
    return 0;
  }
  // The holder's status state for the value; 8 when it changed. The value becomes the
  // holder's last status value.
  virtual int EvaluateStatus(CVarMatrixState& holder, const W& value);
  virtual int EvaluateStatusAgain(CVarMatrixState& /*holder*/, const W& /*value*/, LONG /*nStateId*/) { return 0; }
  // Computes the summary flags.
  virtual void AfterLoad();
  virtual BOOL IsReady() { return TRUE; }

  // The matrix as state table. A state key's low word selects a state group, its high word
  // the state within the group: the groups are the states, the states in a group their
  // sub-states.
  virtual int GetGroupCount() const { return GetStateCount(); }
  // The state of a group; null when the group has no such state.
  virtual CZustand* GetGroupState(int nGroup, int nState) const;
  // The entry that answers for a key that selects no state; null when there is none.
  virtual const CZustand* GetNoStateEntry() const { return nullptr; }
  // Writes the text of the key's state for the variable and a value into text: the state's
  // own text.
  virtual void FormatStateText(DWORD dwKey, CVariableRT& variable, double dValue, CString& text) const;
  // The state key of a value of the variable, given the previous key.
  virtual DWORD EvaluateStateKey(CVariableRT& /*variable*/, double /*dValue*/, DWORD dwPreviousKey) const {
    return dwPreviousKey;
  }
  // The state a key selects; null when it selects none.
  CZustand* SelectState(DWORD dwKey) const {
    const int nGroup = static_cast<int>(dwKey & 0xFFFF);
    return nGroup < GetGroupCount() ? GetGroupState(nGroup, static_cast<int>(dwKey >> 16)) : nullptr;
  }

 protected:
  // The matrix's owner has let it go: its states go through ReleaseModule.
  void DetachModule() override { DeleteStates(); }
  void SetVariableLink(const CProjektVariable& link) { m_variableLink = link; }
  // Hands the state at the index to the function, which may delete it, and keeps the state
  // the function answers in its place.
  void TransformStateAt(int nIndex, const std::function<CZustand*(CZustand*)>& transform);
  // For a matrix without states that no one gives a state.
  void KeepEmptyForGood() { m_bEmptyForGood = true; }

 private:
  // A script may hold a state: it outlives its matrix as a state without module.
  std::vector<ModuleObjectPtr<CZustand>> m_states;
  DWORD m_dwSummary = 0;
  bool m_bEmptyForGood = false;
  CProjektVariable m_variableLink;
};

// Copies at most nSize - 1 characters and always terminates; null and nothing copied when
// nSize is below 1 or a pointer is null.
char16_t* SafeWcsCopy(char16_t* pszDest, const char16_t* pszSource, int nSize);

// The colour of the state the key selects; FALSE and nothing stored when it selects none.
inline BOOL GetStateColor(const CMatrix& table, DWORD dwKey, LONG& color) {
  const CZustand* pState = table.SelectState(dwKey);
  if (pState == nullptr) return FALSE;
  color = pState->GetColor();
  return TRUE;
}

// The flag word of the state the key selects, else that of the table's no-state entry.
inline DWORD GetStateFlags(const CMatrix& table, DWORD dwKey) {
  const CZustand* pState = table.SelectState(dwKey);
  if (pState == nullptr) pState = table.GetNoStateEntry();
  return pState != nullptr ? pState->GetFlags() : 0;
}
