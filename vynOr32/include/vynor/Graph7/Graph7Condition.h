// CGraph7Condition: a transition condition or step interlock as its text from the S7-GRAPH
// source and the network of operators and inputs built from it. Quoted symbols are replaced by
// their addresses from the symbol allocation list; the criteria bits are numbered in the order
// of the operands in the text. Brackets nest at most 64 deep: deeper text is left out.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "vynor/Graph7/Graph7Operator.h"

class CGraph7Filter;

class CGraph7Condition : public CObject {
 public:
  CGraph7Condition() = default;
  CGraph7Condition(CGraph7Filter* pFilter, const CString& strCondition)
      : m_pFilter(pFilter), m_strCondition(strCondition) {}
  ~CGraph7Condition() override;

  // Rewrites the text for reading it token by token: trimmed, an enclosing pair of brackets
  // dropped, brackets made tokens of their own, quoted symbols replaced. FALSE when empty.
  BOOL PrepareText();
  // Builds the network with its criteria bits counted from byte wByte, reading from position
  // nPos (0: the whole text, prepared first) into pParent (null: as the root). The position
  // after the part read, -1 at the end of the text; 0 when no network was built.
  int BuildNetwork(WORD wByte, int nPos, COperator* pParent);
  CString& GetMissingText(CString& strText) const;
  void CollectSymbols(CMapStringToString& symbols) const;

  const CString& GetName() const { return m_strName; }
  void SetName(const CString& strName) { m_strName = strName; }
  const CString& GetConditionText() const { return m_strCondition; }
  COperator* GetRoot() const { return m_pRoot.get(); }
  CGraph7Filter* GetFilter() const { return m_pFilter; }

  static constexpr int kDeepestBracket = 64;

 private:
  int BuildLevel(WORD wByte, int nPos, COperator* pParent, int nDepth);
  // An operand token: a new input of the level, or the second operand of the comparison.
  void AddOperand(const CString& strToken, WORD wByte, COperator& level, COperator*& pComparison, BOOL& bNegate);
  // A comparison token: the comparison takes the level's last operand, or is the level.
  COperator* AddComparison(const CString& strToken, WORD wByte, COperator& level);
  // Hands the finished level to its parent, or makes it the root.
  void CloseLevel(std::unique_ptr<COperator> pLevel, COperator* pParent);
  // The position after the ")" that closes the bracket just opened, -1 at the end.
  int SkipBracket(int nPos) const;
  CString NextToken(int& nPos) const;

  CString m_strName;
  CGraph7Filter* m_pFilter = nullptr;
  std::unique_ptr<COperator> m_pRoot;
  CString m_strCondition;
  WORD m_wCriteria = 0;
};
