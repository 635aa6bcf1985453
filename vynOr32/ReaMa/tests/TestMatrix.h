// A matrix of the tests: a number of states with variable links, counting the copies made
// into it; a variable manager that answers such matrices by id; the fixture of their tests.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/Variablen/VariableRT.h"

namespace reama_test {

// A state whose limit-variable link the tests set and watch.
class TestState : public CZustand {
 public:
  const CProjektVariable* GetLimitVariableLink() const override { return link ? &*link : nullptr; }
  void SetLimitVariableLink(const CProjektVariable& newLink) override {
    link.emplace(newLink);
    ++nLinksSet;
  }
  WORD GetAlarmGroup() const override { return wAlarmGroup; }
  std::optional<CProjektVariable> link;
  int nLinksSet = 0;
  WORD wAlarmGroup = 0;
};

class TestMatrix : public CMatrix {
 public:
  explicit TestMatrix(int nStates, DWORD dwOptions = 0) : dwOptions(dwOptions) {
    for (int i = 0; i < nStates; ++i) AddState(new TestState);
  }
  DWORD GetOptions() const override { return dwOptions; }
  LONG FindState(CVariableRT&, const W&, LONG nCurrent, DWORD*, WORD*) override { return nCurrent; }
  BOOL GetSetValue(CString&, double&, LONG) override { return FALSE; }
  void Assign(const CMatrix&) override { ++nAssign; }
  void AssignStates(const CMatrix&) override { ++nAssignStates; }
  BOOL IsCompatible(const CMatrix& other) const override {
    return bCompatible && other.GetStateCount() == GetStateCount();
  }
  // Records the flag of every evaluation and answers nResult.
  int Evaluate(CVarMatrixState&, const W&, int nFlag, DWORD*, WORD*) override {
    evaluations.push_back(nFlag);
    return nResult;
  }
  TestState& State(int nIndex) { return static_cast<TestState&>(*GetStateAt(nIndex)); }

  DWORD dwOptions;
  int nAssign = 0;
  int nAssignStates = 0;
  BOOL bCompatible = TRUE;
  std::vector<int> evaluations;
  int nResult = 0;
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

// Variables of a project whose manager answers test matrices.
class MatrixTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  MatrixVarVerw verw{plant.get()};
  CSimpleType* pInt = nullptr;

  void SetUp() override {
    plant->SetVarVerw(&verw);
    pInt = new CSimpleType(plant.get(), 1, u"INT", 1, TRUE);
    verw.AddType(pInt);
  }
  void TearDown() override { plant->SetVarVerw(nullptr); }

  // A variable of the plant (kept by its manager) or of another project (kept by the caller),
  // with the reaction-matrix option when it names a matrix, its holder bound as the list
  // loader binds it.
  CVariableRT& Variable(DWORD dwId, DWORD dwRema, CProjekt* pProjekt = nullptr) {
    auto* pVariable = new CVariableRT(pProjekt != nullptr ? pProjekt : plant.get(), dwId, pInt, 0, 0);
    pVariable->SetName(u"V" + CString(std::to_string(dwId).c_str()));
    pVariable->SetRema(dwRema);
    pVariable->SetFlag(VARPAR_IS_REMA_ACTIV, dwRema != 0);
    pVariable->GetMatrixState()->AttachMatrix(pVariable);
    if (pProjekt == nullptr) verw.AddVariable(pVariable);
    return *pVariable;
  }
};

}  // namespace reama_test
