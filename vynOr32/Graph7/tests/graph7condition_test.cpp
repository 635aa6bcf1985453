// Condition texts to networks, and the states, scores, missing texts and symbols of the
// networks.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Graph7Testing.h"
#include "QvTempFolder.h"
#include "vynor/Graph7/Graph7Condition.h"
#include "vynor/Graph7/Graph7Filter.h"
#include "vynor/Graph7/Graph7InstanceDB.h"

namespace {

using graph7_test::Block;
using graph7_test::BlockValue;
using graph7_test::Wide;

constexpr WORD kCriteria = 4;

// The network as text: an input as address:bit ("-" for no position of its own, "~" before a
// negated one), an operator as AND(...), OR(...) or the comparison token with its bit.
std::string Describe(const CInput* p) {
  std::string text = p->m_bNegated ? "~" : "";
  const auto* pOperator = dynamic_cast<const COperator*>(p);
  const std::string position = p->m_wByte == 0 ? "-" : std::to_string(p->m_wBit);
  if (pOperator == nullptr) return text + CStringA(p->m_strAddress).GetString() + ":" + position;
  if (pOperator->m_nKind == COperator::kComparison)
    text += std::string(CStringA(p->m_strAddress).GetString()) + ":" + position;
  else
    text += pOperator->m_nKind == COperator::kOr ? "OR" : "AND";
  text += "(";
  for (INT_PTR i = 0; i < pOperator->GetCount(); ++i) text += (i ? "," : "") + Describe(pOperator->GetAt(i));
  return text + ")";
}

class Graph7Condition : public ::testing::Test {
 protected:
  Graph7Condition() {
    folder.write("demo.zul", "\tE 1.0\tStart button\tStarts the mixer\n\tM2.0\tLevel\tTank full\n");
    filter.m_strZuliFile = Wide(folder.at("demo.zul"));
  }
  std::string Network(const std::string& text) {
    CGraph7Condition condition(&filter, CString(text.c_str()));
    if (condition.BuildNetwork(kCriteria, 0, nullptr) == 0) return "none";
    return condition.GetRoot() != nullptr ? Describe(condition.GetRoot()) : "no root";
  }
  QvTempFolder folder;
  CGraph7Filter filter;
};

TEST_F(Graph7Condition, TextsBuildNetworksWithTheirBitsInTextOrder) {
  const struct {
    const char* text;
    const char* network;
  } cases[] = {
      {"A AND B", "AND(A:0,B:1)"},
      {"A OR B", "OR(A:0,B:1)"},
      {"A AND B OR C", "OR(AND(A:0,B:1),C:2)"},
      {"A AND (B OR C) AND D", "AND(A:0,OR(B:1,C:2),D:3)"},
      {"(A AND B) AND C", "AND(A:0,B:1,C:2)"},
      {"(A OR B) AND (C OR D)", "AND(OR(A:0,B:1),OR(C:2,D:3))"},
      {"(A OR B)", "OR(A:0,B:1)"},
      {"((A))", "AND(A:0)"},
      {"NOT A AND B", "AND(~A:0,B:1)"},
      {"X AND A >= B", "AND(X:0,>=:1(A:-,B:-))"},
      {"A >= B", ">=:0(A:-,B:-)"},
      {"  ", "none"},
      {"", "none"},
      {"A AND (B OR C", "AND(A:0,OR(B:1,C:2))"},
      {"A AND B) OR C", "AND(A:0,B:1)"},
      {"ANDY OR NOTE", "OR()"},
      {"A\tAND\tB", "AND(A:0,B:1)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Network(c.text), c.network) << c.text;
}

TEST_F(Graph7Condition, QuotedSymbolsBecomeTheirAddressesAndInputsTakeSymbolAndComment) {
  const struct {
    const char* text;
    const char* prepared;
  } cases[] = {
      {"\"Start button\" AND \"Level\"", "E1.0 AND M2.0"},
      {"\"Door open\" OR x", "Door_open OR x"},
      {"\"\"A", "A"},
      {"A AND \"open", "A AND \"open"},
      {"\"a\" \"b", "a \"b"},
      {"(A)", "A"},
      {"(A) AND (B)", " ( A )  AND  ( B ) "},
  };
  for (const auto& c : cases) {
    CGraph7Condition condition(&filter, CString(c.text));
    condition.PrepareText();
    EXPECT_EQ(condition.GetConditionText(), CString(c.prepared)) << c.text;
  }
  CGraph7Condition condition(&filter, u"\"Start button\" AND M2.0 AND Q1");
  ASSERT_NE(condition.BuildNetwork(kCriteria, 0, nullptr), 0);
  const CInput* pStart = condition.GetRoot()->GetAt(0);
  EXPECT_EQ(pStart->m_strAddress, u"E1.0");
  EXPECT_EQ(pStart->m_strSymbol, u"Start button");
  EXPECT_EQ(pStart->m_strComment, u"Starts the mixer");
  EXPECT_EQ(condition.GetRoot()->GetAt(1)->m_strSymbol, u"Level");
  EXPECT_EQ(condition.GetRoot()->GetAt(2)->m_strSymbol, u"");
  CMapStringToString symbols;
  condition.CollectSymbols(symbols);
  EXPECT_EQ(symbols.GetCount(), 2);
  CString strSymbol;
  EXPECT_TRUE(symbols.Lookup(u"M2.0", strSymbol));
  EXPECT_EQ(strSymbol, u"Level");
}

TEST_F(Graph7Condition, BracketsDeeperThanSixtyFourLevelsAreLeftOut) {
  const auto nested = [](int nDepth, const std::string& inner) {
    return std::string(static_cast<std::size_t>(nDepth), '(') + inner + std::string(static_cast<std::size_t>(nDepth), ')');
  };
  // The outer pair is dropped by the preparation; the others open levels of their own.
  EXPECT_EQ(Network("A AND " + nested(64, "B OR C") + " AND D"), "AND(A:0,OR(B:1,C:2),D:3)");
  EXPECT_EQ(Network("A AND " + nested(65, "B OR C") + " AND D"), "AND(A:0,D:1)");
  // A hostile depth neither exhausts the stack nor loses the text after it.
  EXPECT_EQ(Network("A AND " + nested(100000, "B") + " AND D"), "AND(A:0,D:1)");
  EXPECT_EQ(Network("A AND " + std::string(100000, '(') + "B"), "AND(A:0)");
}

TEST_F(Graph7Condition, StatesScoresAndMissingTextsFollowTheCriteriaBits) {
  // Criteria byte 4: bits 0 and 3 set.
  ASSERT_TRUE(filter.GetInstanceDB()->SetData(BlockValue(Block(8).byte(kCriteria, 0x09)).get()));
  const auto input = [&](const char16_t* address, WORD wBit, const char16_t* symbol = u"", BOOL bNegated = FALSE) {
    auto p = std::make_unique<CInput>(&filter);
    p->m_strAddress = address;
    p->m_strSymbol = symbol;
    p->m_wByte = kCriteria;
    p->m_wBit = wBit;
    p->m_bNegated = bNegated;
    return p;
  };
  const auto op = [&](SHORT nKind, std::initializer_list<CInput*> operands) {
    auto p = std::make_unique<COperator>(&filter);
    p->m_nKind = nKind;
    for (CInput* pOperand : operands) p->AddInput(pOperand);
    return p;
  };
  CString strText;
  // AND of states 1, 0, 0.
  auto pAnd = op(COperator::kAnd, {input(u"A", 0).release(), input(u"B", 1, u"Pump").release(),
                                   input(u"C", 2).release()});
  EXPECT_EQ(pAnd->GetState(), CInput::kNotFulfilled);
  EXPECT_FLOAT_EQ(pAnd->GetScore(), 1.0f / 3.0f);
  EXPECT_EQ(pAnd->GetMissingText(strText), u"'Pump' (B) and C");

  // OR of an AND scoring 0.5 and an input in state 0: the AND's text.
  auto pOr = op(COperator::kOr, {op(COperator::kAnd, {input(u"A", 0).release(), input(u"B", 1).release()}).release(),
                                 input(u"C", 2).release()});
  EXPECT_EQ(pOr->GetMissingText(strText), u"B");
  // Equal scores: the first operand wins.
  auto pTie = op(COperator::kOr, {op(COperator::kAnd, {input(u"B", 1).release()}).release(), input(u"C", 2).release()});
  EXPECT_EQ(pTie->GetMissingText(strText), u"B");

  // Undetermined operands: left out of the state, but they win the branch choice.
  auto pNoData = std::make_unique<CInput>(&filter);
  pNoData->m_strAddress = u"X";
  EXPECT_EQ(pNoData->GetState(), CInput::kUndetermined);
  EXPECT_FLOAT_EQ(pNoData->GetScore(), 2.0f);
  auto pAllOpen = op(COperator::kOr, {pNoData.release(), input(u"C", 2).release()});
  EXPECT_EQ(pAllOpen->GetState(), CInput::kNotFulfilled);
  EXPECT_EQ(pAllOpen->GetMissingText(strText), u"");
  EXPECT_EQ(op(COperator::kAnd, {})->GetState(), CInput::kFulfilled);
  EXPECT_EQ(op(COperator::kOr, {})->GetState(), CInput::kNotFulfilled);

  // A negated input whose bit is set.
  EXPECT_EQ(input(u"D", 3, u"Door", TRUE)->GetMissingText(strText), u"'Door' (D)");
  EXPECT_EQ(input(u"D", 3, u"", TRUE)->GetMissingText(strText), u"D");
  EXPECT_EQ(input(u"D", 3)->GetMissingText(strText), u"");

  // A comparison answers its own bit, whatever its operands.
  auto pCompare = op(COperator::kComparison, {input(u"C", 2).release()});
  pCompare->m_wByte = kCriteria;
  pCompare->m_wBit = 3;
  EXPECT_EQ(pCompare->GetState(), CInput::kFulfilled);
  pCompare->m_wBit = 2;
  EXPECT_EQ(pCompare->GetMissingText(strText), u"");

  EXPECT_EQ(pAnd->GetAt(3), nullptr);
  EXPECT_EQ(pAnd->GetAt(-1), nullptr);
  EXPECT_EQ(op(COperator::kAnd, {})->RemoveLast(), nullptr);
  // Without data every input is undetermined.
  CGraph7Filter empty;
  CInput alone(&empty);
  alone.m_wByte = kCriteria;
  EXPECT_EQ(alone.GetState(), CInput::kUndetermined);
  EXPECT_EQ(CInput(nullptr).GetState(), CInput::kUndetermined);
}

}  // namespace
