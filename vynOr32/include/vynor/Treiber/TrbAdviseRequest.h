// CTrbAdviseRequest: the advise command of a connection to an external driver, written straight
// from the runtime's variables. Each variable's driver description is made in one reused object
// as it is written, so the command never holds a description object per variable; its bytes are
// those of a CDrvCmdAdviseVar whose list holds the drivers' descriptions of the same variables.
#pragma once

#include <vector>

#include "qvtools/DrvCmdInit.h"

class CTrb;
class CVariableRT;

class CTrbAdviseRequest : public CDrvCmdAdviseVar {
 public:
  // The variables are described as this driver describes them; without a driver none may be
  // added.
  explicit CTrbAdviseRequest(const CTrb* pTrb) : m_pTrb(pTrb) {}

  // Room for that many variables without growing.
  void Reserve(std::size_t nVariables) { m_variables.reserve(nVariables); }
  // The variable is described when the command is written; it must live until then.
  void AddVariable(const CVariableRT& variable) { m_variables.push_back(&variable); }
  BOOL HasVariables() const { return !m_variables.empty(); }

  // Storing writes the variables' descriptions in the list's form; loading is the base's.
  void Serialize(CArchive& ar) override;
  void ReleaseRequest() override;

 private:
  void StoreDescriptions(CArchive& ar) const;

  const CTrb* m_pTrb;
  std::vector<const CVariableRT*> m_variables;
};
