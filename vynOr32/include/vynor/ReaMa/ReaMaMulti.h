// The multi kinds of shared reaction matrices. Before a value is evaluated, configured bits of
// the value or of its status are copied into status bits (bit mapping); a "switched off"
// status pattern can freeze the evaluation; the event text of a state is built from parts:
// state text, value with unit, and the chain text, which the chain states (patterns of value
// and status, each with a text) contribute to. CReaMaMultiBin finds states by status and value
// patterns and, after the first value, by edges; CReaMaMultiAna by numeric comparisons.
#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/framework.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/ReaMa/ReaMa.h"

// A chain state; its patterns and text are configurable by name through the property model.
class QV_MultiRemaKettZustand : public CObject, public CPropBase {
  DECLARE_SERIAL(QV_MultiRemaKettZustand)

 public:
  QV_MultiRemaKettZustand() = default;
  QV_MultiRemaKettZustand(const QV_MultiRemaKettZustand& other) : CObject(), CPropBase() { Assign(&other); }
  QV_MultiRemaKettZustand& operator=(const QV_MultiRemaKettZustand& other) {
    Assign(&other);
    return *this;
  }

  // All five fields; a null source changes nothing.
  void Assign(const QV_MultiRemaKettZustand* pOther);
  using CPropBase::Assign;
  void Serialize(CArchive& ar) override;
  // The value and the status match the record's patterns.
  BOOL Matches(ULONGLONG ullStatus, DWORD dwValue) const;

  DWORD m_dwChainValue = 0;
  DWORD m_dwChainValueMask = 0;
  ULONGLONG m_ullChainState = 0;
  ULONGLONG m_ullChainStateMask = 0;
  CString m_strChainText;

  // Property holder.
  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;

 private:
  template <class T, T QV_MultiRemaKettZustand::*pMember>
  void GetFieldProp(T& value, CPropParam*, int&) {
    value = this->*pMember;
  }
  template <class T, T QV_MultiRemaKettZustand::*pMember>
  tagPropError SetFieldProp(const T& value, int) {
    this->*pMember = value;
    return PROP_OK;
  }
  // One 32-bit half of a 64-bit pattern; writing it keeps the other half.
  template <ULONGLONG QV_MultiRemaKettZustand::*pMember, int SHIFT>
  void GetHalfProp(DWORD& value, CPropParam*, int&) {
    value = static_cast<DWORD>(this->*pMember >> SHIFT);
  }
  template <ULONGLONG QV_MultiRemaKettZustand::*pMember, int SHIFT>
  tagPropError SetHalfProp(const DWORD& value, int) {
    this->*pMember = (this->*pMember & ~(0xFFFFFFFFull << SHIFT)) | static_cast<ULONGLONG>(value) << SHIFT;
    return PROP_OK;
  }
};

// The chain states of a multi matrix, held by value.
class CMultiRemaKettListe {
 public:
  void Add(const QV_MultiRemaKettZustand& state) { m_states.push_back(state); }
  void RemoveAll() { m_states.clear(); }
  // Raises the invalid-argument error outside the list.
  QV_MultiRemaKettZustand& GetAt(int nIndex);
  int GetCount() const { return static_cast<int>(m_states.size()); }
  const std::vector<QV_MultiRemaKettZustand>& States() const { return m_states; }
  // The count in the framework's count form, then each record.
  void Serialize(CArchive& ar);

 private:
  std::vector<QV_MultiRemaKettZustand> m_states;
};

// The texts of the matching chain states joined; with a length other than 0 cut or padded
// with blanks to exactly that length.
CString BuildChainText(const CMultiRemaKettListe& list, ULONGLONG ullStatus, DWORD dwValue, int nLength);

// The kinds of the parts of an event text.
enum MultiTextPart : BYTE { MULTI_PART_STATE_TEXT = 0, MULTI_PART_VALUE = 1, MULTI_PART_CHAIN = 2 };

inline constexpr int MULTI_MAX_BITS = 32;
inline constexpr int MULTI_MAX_PARTS = 6;
inline constexpr int MULTI_MAX_PART_LENGTH = 79;

class CReaMaMultiBin : public CReaMa {
  DECLARE_SERIAL(CReaMaMultiBin)

 public:
  CReaMaMultiBin() { SetDefaults(); }
  explicit CReaMaMultiBin(CProjekt* pProjekt) : CReaMa(pProjekt) { SetDefaults(); }

  // The CReaMa part; of another multi matrix also the own fields and chain states.
  void Assign(const CMatrix& other) override;
  // The CReaMa record, then the mapping, the text layout, the switched-off pattern and the
  // chain states.
  void Serialize(CArchive& ar) override;
  // Types 5 (configuration) and 7 (chain state) of a legacy record are the matrix's own; 6
  // is ignored; others are states.
  void AddStateFromRecord(const BYTE* pRecord) override;
  int GetType() const override { return REAMA_TYPE_MULTIBIN; }

  // The mapped bits copied into the value's status, in order.
  void MapBits(W& value) const;
  // While switched off: TRUE when the ignore bits did not change (the value is not
  // evaluated); otherwise the value takes the previous number and a status of the previous
  // one with the new ignore bits, and FALSE.
  BOOL IsSwitchedOff(W& value, const W& previous) const;

  LONG FindState(CVariableRT& variable, const W& value, LONG nCurrent, DWORD* pdwSeconds, WORD* pwMilliseconds) override;
  // As FindState with the edges against the previous value; no state is skipped.
  virtual LONG FindEdgeState(CVariableRT& variable, const W& value, const W& previous, DWORD* pdwSeconds,
                             WORD* pwMilliseconds);
  int Evaluate(CVarMatrixState& holder, const W& value, int nFlag, DWORD* pdwSeconds, WORD* pwMilliseconds) override;
  int EvaluateValueAgain(CVarMatrixState& holder, const W& value, LONG nStateId, DWORD* pdwSeconds,
                         WORD* pwMilliseconds) override;
  int EvaluateStatus(CVarMatrixState& holder, const W& value) override;
  int EvaluateStatusAgain(CVarMatrixState& holder, const W& value, LONG nStateId) override;
  // The state text, or with a layout of parts the event text built from them.
  BOOL GetStateText(LONG nStateId, CVariableRT* pVariable, const W* pValue, char16_t* pszBuffer, int nSize) override;

  // Property holder: the entries of a matrix, then the mapping, the text layout, the
  // switched-off pattern and the node "Chain" of the chain states.
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;

  BYTE m_byBitCount = 0;
  std::array<BYTE, MULTI_MAX_BITS> m_valueBits{};
  std::array<BYTE, MULTI_MAX_BITS> m_statusBits{};
  std::array<BYTE, 7> m_layout{};
  std::array<BYTE, 7> m_lengths{};
  DWORD m_dwSwitchedOff = 0;
  DWORD m_dwSwitchedOffStatus = 0;
  DWORD m_dwSwitchedOffMask = 0;
  DWORD m_dwSwitchedOffIgnore = 0;
  DWORD m_dwNoOldNewCompare = 0;
  DWORD m_dwNoOldNewCompareValue = 0;
  CMultiRemaKettListe m_chain;

 protected:
  // The change result of a state change from nPrevious to nNew.
  int ChangeResult(LONG nPrevious, LONG nNew) const;
  // The result of a follow-up evaluation that moved from nPrevious to nNew after nPassed.
  static int AgainResult(LONG nPrevious, LONG nNew, LONG nPassed);

 private:
  template <class A, A CReaMaMultiBin::*pArray, std::size_t I>
  void GetByteProp(BYTE& value, CPropParam*, int&) {
    value = (this->*pArray)[I];
  }
  template <class A, A CReaMaMultiBin::*pArray, std::size_t I>
  tagPropError SetByteProp(const BYTE& value, int) {
    (this->*pArray)[I] = value;
    return PROP_OK;
  }
  template <class T, T CReaMaMultiBin::*pMember>
  void GetFieldProp(T& value, CPropParam*, int&) {
    value = this->*pMember;
  }
  template <class T, T CReaMaMultiBin::*pMember>
  tagPropError SetFieldProp(const T& value, int) {
    this->*pMember = value;
    return PROP_OK;
  }
  // A bit count above MULTI_MAX_BITS is refused.
  tagPropError SetBitCountProp(const BYTE& value, int);
  // Entries "<name>0" to "<name>n-1" of the array's bytes, with consecutive texts from
  // nFirstText and the property number that nNumber gives each index.
  template <class A, A CReaMaMultiBin::*pArray, std::size_t... I>
  static void AddByteEntries(CPropStatic* pInfo, const char16_t* pszName, UINT nFirstText, LONG (*nNumber)(int),
                             std::index_sequence<I...>);
  // Negative index: the number of chain states; else the chain state at the index.
  void GetChainNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam* pParam);
  // Index 0 first empties the list; each write appends a default chain state and yields the
  // one at the index.
  tagPropError SetChainNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild);

  void SetDefaults();
  // The first matching state (and its first matching sub-state), edges tested against the
  // previous value when one is given.
  LONG Search(const W& value, const W* pPrevious) const;
  BOOL Matches(const CReaZustand& state, ULONGLONG ullStatus, DWORD dwValue, const W* pPrevious) const;
};

class CReaMaMultiAna : public CReaMaMultiBin {
  DECLARE_SERIAL(CReaMaMultiAna)

 public:
  using CReaMaMultiBin::CReaMaMultiBin;
  CReaMaMultiAna() = default;
  LONG FindState(CVariableRT& variable, const W& value, LONG nCurrent, DWORD* pdwSeconds, WORD* pwMilliseconds) override;
  int Evaluate(CVarMatrixState& holder, const W& value, int nFlag, DWORD* pdwSeconds, WORD* pwMilliseconds) override;
  int EvaluateStatus(CVarMatrixState& holder, const W& value) override;
  void AfterLoad() override;
  int GetType() const override { return REAMA_TYPE_MULTIANA; }
};
