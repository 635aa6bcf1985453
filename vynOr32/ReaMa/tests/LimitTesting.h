// Variables with limit values for the limit-value matrix tests: measuring and signal range
// 0..1000 (so raw and measured values agree), values with a time stamp.
#pragma once

#include "TestMatrix.h"
#include "qvtools/W.h"
#include "vynor/ReaMa/GrenzWert.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Variablen/VarGrenze.h"

namespace reama_test {

inline constexpr BYTE kReal = 5;
inline constexpr BYTE kBit = 8;

// A variable whose limits compare in the measuring range.
class RangeComparing : public CVariableRT {
 public:
  using CVariableRT::CVariableRT;
  BOOL IsRangeCompare() const override { return TRUE; }
};

inline W Value(double dValue, DWORD dwSeconds = 100, WORD wMilliseconds = 5) {
  W value(kReal, dValue);
  value.SetTimeSek(dwSeconds);
  value.SetTimeMilliSek(wMilliseconds);
  return value;
}

class LimitTest : public MatrixTest {
 protected:
  CSimpleType* pReal = nullptr;
  CSimpleType* pBit = nullptr;

  void SetUp() override {
    MatrixTest::SetUp();
    verw.AddType(pReal = new CSimpleType(plant.get(), 2, u"REAL", kReal, FALSE));
    verw.AddType(pBit = new CSimpleType(plant.get(), 3, u"BIT", kBit, FALSE));
  }

  // A variable of the plant kept by its manager; pVariable replaces the default object.
  CVariableRT& Measured(DWORD dwId, CSimpleType* pType = nullptr, CVariableRT* pVariable = nullptr) {
    if (pVariable == nullptr) pVariable = new CVariableRT(plant.get(), dwId, pType != nullptr ? pType : pReal, 0, 0);
    pVariable->SetName(u"M" + CString(std::to_string(dwId).c_str()));
    pVariable->SetRangeMin(0);
    pVariable->SetRangeMax(1000);
    pVariable->SetSignalMin(0);
    pVariable->SetSignalMax(1000);
    verw.AddVariable(pVariable);
    return *pVariable;
  }

  // An active limit of the variable; a limit variable makes it a variable limit.
  CVarGrenze& AddLimit(CVariableRT& variable, double dLimit, double dThreshold, BOOL bMax,
                       CVariableRT* pLimitVariable = nullptr) {
    auto* pLimit = new CVarGrenze(plant.get(), variable.GetId(), &variable, 0);
    pLimit->SetActive(TRUE);
    pLimit->SetLimitValue(dLimit);
    pLimit->SetThresholdValue(dThreshold);
    pLimit->SetIsMax(bMax);
    if (pLimitVariable != nullptr) {
      pLimit->SetIsVariable(TRUE);
      pLimit->SetVariable(new CProjektVariable(plant.get(), pLimitVariable));
    }
    variable.AddLimit(pLimit);
    return *pLimit;
  }

  // A new holder whose private matrix holds the variable's limits as they are now.
  static CVarMatrixState& Rebind(CVariableRT& variable) {
    variable.SetMatrixState(new CVarMatrixState(&variable));
    return *variable.GetMatrixState();
  }

  static void Deliver(CVariableRT& variable, double dValue, DWORD dwSeconds, WORD wMilliseconds = 0) {
    const W value = Value(dValue, dwSeconds, wMilliseconds);
    variable.SetValueW(&value);
  }
};

}  // namespace reama_test
