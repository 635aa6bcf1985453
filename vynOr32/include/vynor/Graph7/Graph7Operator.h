// The condition tree of a transition or interlock: inputs are single operands (a criteria bit
// of the instance data block, possibly negated); operators combine their operands by OR or AND,
// or stand for a comparison whose result the controller keeps as one bit. States are read from
// the filter's instance data image at every call: 0 not fulfilled, 1 fulfilled, 2 undetermined.
#pragma once

#include <memory>
#include <vector>

#include "platform/framework.h"

class CDiagramEntity;
class CDiagramEntityInput;
class CGraph7Filter;

class CInput : public CObject {
  DECLARE_DYNAMIC(CInput)

 public:
  enum State : LONG { kNotFulfilled = 0, kFulfilled = 1, kUndetermined = 2 };

  explicit CInput(CGraph7Filter* pFilter) : m_pFilter(pFilter) {}

  virtual LONG GetState() const;
  // Ranks the branches of an OR for the missing-condition text.
  virtual float GetScore() const;
  // What is still missing for the condition to be fulfilled.
  virtual CString& GetMissingText(CString& strText) const;
  // Adds the input's entity, in its state and the filter's colours, to the parent entity.
  virtual void AddToDiagram(CDiagramEntity* pParent) const;
  // address → symbol of every operand that has a symbol.
  virtual void CollectSymbols(CMapStringToString& symbols) const;

  CString m_strAddress;
  CString m_strSymbol;
  CString m_strComment;
  WORD m_wByte = 0;  // 0: no position in the block
  WORD m_wBit = 0;   // 0..31, counted from bit 0 of that byte
  BOOL m_bNegated = FALSE;

 protected:
  CGraph7Filter* GetFilter() const { return m_pFilter; }
  // Attaches the new entity to the parent with the filter's font and colours; false (and the
  // entity deleted) when the parent does not take it.
  bool Attach(CDiagramEntityInput* pEntity, CDiagramEntity* pParent) const;

 private:
  CGraph7Filter* m_pFilter;
};

class COperator : public CInput {
  DECLARE_DYNAMIC(COperator)

 public:
  enum Kind : SHORT { kOr = 0, kAnd = 1, kComparison = 2 };

  explicit COperator(CGraph7Filter* pFilter) : CInput(pFilter) {}

  LONG GetState() const override;
  float GetScore() const override;
  CString& GetMissingText(CString& strText) const override;
  void AddToDiagram(CDiagramEntity* pParent) const override;
  void CollectSymbols(CMapStringToString& symbols) const override;

  // The operator owns its operands.
  void AddInput(CInput* pInput) { m_operands.emplace_back(pInput); }
  std::unique_ptr<CInput> RemoveLast();
  // Appends the operands, in their order, to the other operator and empties this one.
  void MoveOperandsTo(COperator& other);
  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_operands.size()); }
  CInput* GetAt(INT_PTR nIndex) const;

  SHORT m_nKind = kAnd;

 private:
  std::vector<std::unique_ptr<CInput>> m_operands;
};
