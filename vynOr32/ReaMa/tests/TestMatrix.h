// A matrix of the tests: a number of states with variable links, counting the copies made
// into it, and a variable manager that answers such matrices by id.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "vynor/ReaMa/Matrix.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/ProjektVariable.h"

namespace reama_test {

class TestState : public CZustand {
 public:
  TestState() { InitAutomation(0, nullptr); }
  const CProjektVariable* GetVariableLink() const override { return link ? &*link : nullptr; }
  void SetVariableLink(const CProjektVariable& newLink) override {
    link.emplace(newLink);
    ++nLinksSet;
  }
  std::optional<CProjektVariable> link;
  int nLinksSet = 0;
};

class TestMatrix : public CMatrix {
 public:
  explicit TestMatrix(int nStates, DWORD dwOptions = 0) : dwOptions(dwOptions) {
    for (int i = 0; i < nStates; ++i) states.push_back(std::make_unique<TestState>());
  }
  DWORD GetOptions() const override { return dwOptions; }
  int GetStateCount() const override { return static_cast<int>(states.size()); }
  CZustand* GetStateAt(int nIndex) const override {
    return nIndex >= 0 && nIndex < GetStateCount() ? states[nIndex].get() : nullptr;
  }
  // The low word of an id is the index; sub-states are not used here.
  CZustand* FindState(LONG nStateId) const override { return (nStateId >> 16) == 0 ? GetStateAt(nStateId) : nullptr; }
  void Assign(const CMatrix&) override { ++nAssign; }
  void AssignStates(const CMatrix&) override { ++nAssignStates; }
  BOOL IsCompatible(const CMatrix& other) const override {
    return bCompatible && other.GetStateCount() == GetStateCount();
  }
  TestState& State(int nIndex) { return *states[nIndex]; }

  DWORD dwOptions;
  std::vector<std::unique_ptr<TestState>> states;
  int nAssign = 0;
  int nAssignStates = 0;
  BOOL bCompatible = TRUE;
};

class MatrixVarVerw : public CVarVerw {
 public:
  using CVarVerw::CVarVerw;
  TestMatrix* Add(DWORD dwRema, int nStates, DWORD dwOptions = 0) {
    auto& pMatrix = matrices[dwRema];
    pMatrix = std::make_unique<TestMatrix>(nStates, dwOptions);
    return pMatrix.get();
  }
  CMatrix* FindReactionMatrix(DWORD dwRema) override {
    auto it = matrices.find(dwRema);
    return it != matrices.end() ? it->second.get() : nullptr;
  }
  std::map<DWORD, std::unique_ptr<TestMatrix>> matrices;
};

}  // namespace reama_test
