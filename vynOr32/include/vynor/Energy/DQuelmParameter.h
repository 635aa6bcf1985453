// CDQuelmParameter: the parameter set of the scripted command-input screen (screen type 20): the
// command type the screen runs, the 15 variables and 10 functions its command script works on,
// ten numeric parameters and a flag bit per variable.
#pragma once

#include "vynor/Screens/BildFilter.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/vynFunctions/ProjektFunktion.h"

inline constexpr WORD BILD_TYPE_BEFQUELM = 20;
inline constexpr int DQUELM_VARIABLES = 15;
inline constexpr int DQUELM_FUNCTIONS = 10;
inline constexpr int DQUELM_PARAMETERS = 10;
// The command type of a set that names none.
inline constexpr LONG DQUELM_NO_TYPE = -1;

class CDQuelmParameter : public CBildFilter {
  DECLARE_SERIAL(CDQuelmParameter)

 public:
  explicit CDQuelmParameter(CProjekt* pProjekt = nullptr);

  // A version tag (sub-version 3). From sub-version 3: the base record and the 15 variable and 10
  // function links; before: 15 variable ids and 10 function numbers. Then the ten parameters, the
  // command type and, from sub-version 2, the variable mask (older sets keep theirs).
  void Serialize(CArchive& ar) override;
  // The links follow the filter to its new project.
  void OnSetProjekt(CProjekt* pProjekt) override;
  // The base, then links, parameters, command type and mask.
  void Assign(const CBildFilter* pOther) override;
  // The set has no input dialog at run time.
  BOOL Input(CPropertySheet*, CFktBild*) override { return FALSE; }
  BOOL IsInputRT() override { return FALSE; }
  // " [v0, v1, … v9]" with the names of the first ten variables (" [???]" when the function
  // holds no filter), then the base's text.
  BOOL Parameter(CString& strText, CFktBild* pFkt) override;

  CProjektVariable m_variables[DQUELM_VARIABLES];
  CProjektFunktion m_functions[DQUELM_FUNCTIONS];
  DWORD m_params[DQUELM_PARAMETERS] = {};
  LONG m_nCommandType = 0;
  DWORD m_dwVariableMask = 0;
};
