// CReaZustand and CReaUnterZustand: the states of the project's shared reaction matrices. A
// state adds to its base the conditions that select it (numeric comparison, value bits under a
// mask, 64-bit status pattern, edges, hysteresis, text value) and a counter number. A state
// with sub-states is a CReaUnterZustand, whose entry 0 is the state itself and entries 1 to n
// its sub-states, addressed by the high half of a state id.
#pragma once

#include <memory>
#include <vector>

#include "platform/framework.h"
#include "vynor/ReaMa/Matrix.h"

class CReaUnterZustand;

// Numeric comparison kinds (CheckArt); any other value tests no value.
enum ReaCheckArt : DWORD { REA_CHECK_ABOVE = 1, REA_CHECK_BELOW = 2, REA_CHECK_EQUAL = 3, REA_CHECK_RANGE = 4 };

// The size of a state record of the oldest matrix files.
inline constexpr UINT REA_LEGACY_RECORD_SIZE = 272;

// The automation error of a state or sub-state that could not be created.
inline constexpr WORD REA_ERR_CREATE_OBJECT = 1003;

class CReaZustand : public CZustand {
  DECLARE_SERIAL(CReaZustand)

 public:
  CReaZustand() = default;
  explicit CReaZustand(CProjekt* pProjekt, BOOL bFallback = FALSE) : CZustand(pProjekt, bFallback) {}
  // Every field of a legacy record (REA_LEGACY_RECORD_SIZE bytes); text value, case, wildcards
  // and delay stay clear.
  CReaZustand(CProjekt* pProjekt, const BYTE* pRecord);
  ~CReaZustand() override = default;

  void Assign(const CZustand& other) override;
  // The record after the base state's record.
  void Serialize(CArchive& ar) override;

  // A state with sub-states holding a copy of this one and the sub-state; this object goes
  // through ReleaseModule. The caller puts the result in this state's place.
  virtual CReaZustand* AddSubState(CReaZustand* pSubState);
  // Deletes the sub-state of the id's low half (0: none); the result replaces this state.
  virtual CReaZustand* RemoveSubState(LONG /*nSubId*/) { return this; }
  // Unlinks the sub-state of the id's low half without deleting it.
  virtual void RemoveSubStateAt(LONG /*nSubId*/) {}
  // Swaps the sub-state with its neighbour above (bUp) or below; FALSE when there is none.
  virtual BOOL MoveSubStateAt(LONG /*nSubId*/, BOOL /*bUp*/) { return FALSE; }
  // "States" for the plural, else "Status".
  virtual void GetDisplayName(CString& text, BOOL bPlural) const;

  // Property holder: the base state's entries, then the conditions.
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;

  // The 64-bit wanted status, status mask and status edge.
  ULONGLONG WantedStatus() const { return Join(m_dwReaStatusStd, m_dwReaStatusExt); }
  ULONGLONG StatusMask() const { return Join(m_dwReaStatusMaskeStd, m_dwReaStatusMaskeExt); }
  ULONGLONG StatusEdge() const { return Join(m_dwReaStatusFlankeStd, m_dwReaStatusFlankeExt); }
  // (status AND mask) equals (wanted AND mask) on all 64 bits.
  BOOL MatchesStatus(ULONGLONG ullStatus) const { return ((ullStatus ^ WantedStatus()) & StatusMask()) == 0; }
  // A value edge or a status edge is configured.
  BOOL HasEdgeCondition() const { return m_dwReaWertFlanke != 0 || StatusEdge() != 0; }
  // The value bits under the mask are the state's.
  BOOL MatchesValue(DWORD dwValue) const { return ((dwValue ^ m_dwReaWert) & m_dwReaWertMaske) == 0; }
  BOOL ReportsAllValues() const { return (m_wAllValues & 1) != 0; }

  // The holder that last handed this state out as its sub-state.
  CReaUnterZustand* GetHolder() const { return m_pHolder; }
  void SetHolder(CReaUnterZustand* pHolder) { m_pHolder = pHolder; }

  DWORD m_dwCheckArt = 0;
  double m_dReaAlarm = 0.0;
  double m_dReaAlarmBis = 0.0;
  double m_dHysterese = 0.0;
  DWORD m_dwReaWert = 0;
  DWORD m_dwReaWertMaske = 0;
  DWORD m_dwReaWertFlanke = 0;
  DWORD m_dwReaStatusStd = 0;
  DWORD m_dwReaStatusExt = 0;
  DWORD m_dwReaStatusMaskeStd = 0;
  DWORD m_dwReaStatusMaskeExt = 0;
  DWORD m_dwReaStatusFlankeStd = 0;
  DWORD m_dwReaStatusFlankeExt = 0;
  WORD m_wAllValues = 0;
  BYTE m_byCounter = 0;
  CString m_strReaStringValue;
  BOOL m_bCaseSensitive = FALSE;
  BOOL m_bWildcards = FALSE;

 protected:
  // Forgets the holder too.
  void DetachModule() override;

 private:
  static ULONGLONG Join(DWORD dwLow, DWORD dwHigh) { return static_cast<ULONGLONG>(dwHigh) << 32 | dwLow; }
  template <class T, T CReaZustand::*pMember>
  void GetConditionProp(T& value, CPropParam*, int&) {
    value = this->*pMember;
  }
  template <class T, T CReaZustand::*pMember>
  tagPropError SetConditionProp(const T& value, int) {
    this->*pMember = value;
    NotifyOwner();
    return PROP_OK;
  }
  // The BOOL fields as the entries' bool.
  template <BOOL CReaZustand::*pMember>
  void GetFlagProp(bool& value, CPropParam*, int&) {
    value = this->*pMember != FALSE;
  }
  template <BOOL CReaZustand::*pMember>
  tagPropError SetFlagProp(const bool& value, int) {
    this->*pMember = value ? TRUE : FALSE;
    NotifyOwner();
    return PROP_OK;
  }

  CReaUnterZustand* m_pHolder = nullptr;
};

// A new plain state of the project for a script; the automation error REA_ERR_CREATE_OBJECT
// when it cannot be made.
CReaZustand* NewAutomationState(CProjekt* pProjekt);

class CReaUnterZustand : public CReaZustand {
  DECLARE_SERIAL(CReaUnterZustand)

 public:
  CReaUnterZustand() = default;
  explicit CReaUnterZustand(CProjekt* pProjekt) : CReaZustand(pProjekt) {}
  // A state with sub-states of the plain state's fields and no sub-state yet.
  explicit CReaUnterZustand(const CReaZustand& state) { CReaZustand::Assign(state); }
  // Deletes the sub-states, the last first.
  ~CReaUnterZustand() override;

  // Itself for 0, the sub-state for 1 to n, the empty state beyond.
  CZustand* GetSubState(WORD wSubState) override;
  BOOL NextSubState(WORD& wSubState) const override;
  int GetSubStateCount() const override { return static_cast<int>(m_subStates.size()) + 1; }
  // Inserts the states before entry nIndex (1 to count); the list owns them.
  void InsertSubStates(int nIndex, const std::vector<CReaZustand*>& states);
  // As the plain state, then clones of the other's sub-states.
  void Assign(const CZustand& other) override;
  // The state's record, the count and the sub-states, each a plain CReaZustand.
  void Serialize(CArchive& ar) override;

  CReaZustand* AddSubState(CReaZustand* pSubState) override;
  // With the last sub-state gone the result is a plain state of the same fields.
  CReaZustand* RemoveSubState(LONG nSubId) override;
  void RemoveSubStateAt(LONG nSubId) override;
  BOOL MoveSubStateAt(LONG nSubId, BOOL bUp) override;

  // Automation: a new plain sub-state of the state's project; the sub-state of the number's
  // low 16 bits (the empty state beyond them); a move of sub-state 1 to n.
  LPDISPATCH CreateSubState() override;
  LPDISPATCH SubStateItem(const VARIANT& index) override;
  BOOL MoveSubState(const VARIANT& index, BOOL bUp) override;

  // Property holder: the entries of a state, then the node "SubState" of the sub-states.
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;

 protected:
  // Lets the sub-states go as well.
  void DetachModule() override;

 private:
  void DeleteSubStates();
  // Negative index: the number of sub-states; else sub-state nIndex + 1 (raises the
  // invalid-argument error beyond them).
  void GetSubStateNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam* pParam);
  // Index 0 first deletes every sub-state; each write appends a new plain sub-state.
  tagPropError SetSubStateNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild);

  // Entries 1 to n; entry 0 is the object itself.
  std::vector<ModuleObjectPtr<CReaZustand>> m_subStates;
};
