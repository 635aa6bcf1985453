// The fixture of the variable-link tests: a running project "Plant" whose variable manager
// answers test matrices and history requests, a second project "Other" with a variable manager
// of its own, and variables made in either.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../ReaMa/tests/TestMatrix.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/VariableRT.h"

// Sets a binding's state keys as an evaluation would.
class VarMatrixStateAccess {
 public:
  static void SetKeys(CVarMatrixState& holder, LONG nCurrent, LONG nPrevious) {
    holder.m_nCurrent = nCurrent;
    holder.m_nPrevious = nPrevious;
  }
};

namespace dynele_test {

// The simulation's bit's states for the start screen's tests: 0 blue, 1 yellow, chosen by each
// value as an evaluation does.
class BitStates : public reama_test::TestMatrix {
 public:
  BitStates() : TestMatrix(0) {}
  class State : public reama_test::TestState {
   public:
    explicit State(COLORREF c) : color(c) {}
    LONG GetColor() const override { return static_cast<LONG>(color); }
    COLORREF color;
  };
  int GetGroupCount() const override { return 1; }
  CZustand* GetGroupState(int, int nState) const override {
    return nState == 0 ? const_cast<State*>(&off) : nState == 1 ? const_cast<State*>(&on) : nullptr;
  }
  int Evaluate(CVarMatrixState& holder, const W& value, int, DWORD*, WORD*) override {
    VarMatrixStateAccess::SetKeys(holder, value.COleVariantToDouble() != 0 ? 0x00010000 : 0, 0);
    return 0;
  }
  State off{RGB(0, 0, 255)}, on{RGB(255, 255, 0)};
};


// History values of the time stamps (seconds, milliseconds), each the real 1.5.
inline CHistoryValues HistoryValues(const std::vector<std::pair<DWORD, WORD>>& stamps) {
  CHistoryValues values(true);
  for (const auto& [seconds, ms] : stamps) {
    W* pValue = new W(QV_TYPE_REAL, 1.5);
    pValue->SetTimeSek(seconds);
    pValue->SetTimeMilliSek(ms);
    values.Add(pValue);
  }
  return values;
}

// A variable manager that answers test matrices and history requests: at once with the
// values given (as the local history does), later (as a server does), or not at all.
class LinkVarVerw : public reama_test::MatrixVarVerw {
 public:
  using MatrixVarVerw::MatrixVarVerw;
  enum class History { None, AtOnce, Later } history = History::None;
  struct Request {
    CProjektListener* pListener;
    CVariableBase* pVariable;
    DWORD dwFrom, dwTo;
  };
  std::vector<Request> requests;
  std::vector<std::pair<DWORD, WORD>> stamps;  // the values answered at once

  BOOL QueryHistory(CProjektListener* pListener, CVariableBase* pVariable, DWORD dwFrom, DWORD dwTo) override {
    requests.push_back({pListener, pVariable, dwFrom, dwTo});
    if (history == History::AtOnce) {
      CHistoryValues values = HistoryValues(stamps);
      pListener->OnHistoryValues(values, pVariable->GetId());
    }
    return history == History::Later;
  }
};

class LinkTest : public ::testing::Test {
 protected:
  struct Entered {
    void operator()(CProjekt* p) const {
      CProjektListe::Get().RemoveProjekt(p);
      delete p;
    }
  };
  using RunningProjekt = std::unique_ptr<CProjektRT, Entered>;

  projekt_test::ProjektRoot root;
  RunningProjekt plant = MakeRunning("Plant", projekt_test::kGuidTextA);
  projekt_test::ProjektRoot::Projekt other = root.Make("Other", projekt_test::kGuidTextB, 6500);
  LinkVarVerw verw{plant.get()};
  CVarVerw otherVerw{other.get()};

  void SetUp() override {
    plant->SetVarVerw(&verw);
    other->SetVarVerw(&otherVerw);
    // The managers refuse a second type of the same name.
    const std::pair<BYTE, const char16_t*> types[] = {
        {QV_TYPE_DINT, u"DINT"}, {QV_TYPE_BOOL, u"BOOL"}, {QV_TYPE_STRING, u"STRING"}, {QV_TYPE_REAL, u"REAL"}};
    for (const auto& [byType, pszName] : types) {
      EXPECT_TRUE(verw.AddType(new CSimpleType(plant.get(), byType, pszName, byType, TRUE)));
      EXPECT_TRUE(otherVerw.AddType(new CSimpleType(other.get(), byType, pszName, byType, TRUE)));
    }
  }
  void TearDown() override {
    plant->SetVarVerw(nullptr);
    other->SetVarVerw(nullptr);
  }

  // A variable of the project (the plant by default), kept by its manager, with its value
  // limits.
  CVariableRT& Variable(DWORD dwId, const char16_t* pszName, const char16_t* pszTag, double dMin = 0.0,
                        double dMax = 100.0, BYTE byType = QV_TYPE_DINT, CProjekt* pProjekt = nullptr) {
    CProjekt* pOwner = pProjekt != nullptr ? pProjekt : plant.get();
    CVarVerw* pVerw = pOwner->GetVarVerw();
    auto* pVariable = new CVariableRT(pOwner, dwId, static_cast<CSimpleType*>(pVerw->GetType(byType)), 0, 0);
    pVariable->SetDataType(byType);
    pVariable->SetName(pszName);
    pVariable->SetTagname(pszTag);
    pVariable->SetValueMin(dMin);
    pVariable->SetValueMax(dMax);
    pVerw->AddVariable(pVariable);
    return *pVariable;
  }

 private:
  RunningProjekt MakeRunning(const std::string& name, const std::string& guid) {
    root.write(projekt_test::IniPathOf(name), projekt_test::ProjectIni(guid, 6500));
    const std::u16string wideName = vyn::Utf8ToUtf16(name), path = u"\\" + wideName + u"\\";
    RunningProjekt projekt(new CProjektRT(wideName.c_str(), path.c_str(), FALSE));
    BOOL out = FALSE;
    EXPECT_TRUE(projekt->CheckVersion(FALSE, out));
    CProjektListe::Get().AddProjekt(projekt.get());
    return projekt;
  }
};

}  // namespace dynele_test
