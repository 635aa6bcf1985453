// CDQuelmParameter: the parameter set of the scripted command-input screen (screen type 20): the
// command type the screen runs, the 15 variables and 10 functions its command script works on,
// ten numeric parameters and a flag bit per variable. Its CDQuelmTypedParameter publishes the
// variables, functions and parameters that the command type names, under "TypedFilter".
#pragma once

#include <array>
#include <memory>
#include <utility>

#include "vynor/Screens/BildFilter.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/vynFunctions/ProjektFunktion.h"

inline constexpr WORD BILD_TYPE_BEFQUELM = 20;
inline constexpr int DQUELM_VARIABLES = 15;
inline constexpr int DQUELM_FUNCTIONS = 10;
inline constexpr int DQUELM_PARAMETERS = 10;
// The command type of a set that names none.
inline constexpr LONG DQUELM_NO_TYPE = -1;
// The command types that have a definition, 0 to 9.
inline constexpr LONG DQUELM_TYPE_COUNT = 10;

class CBefSkriptTyp;
class CDQuelmParameter;

// The per-type properties of a parameter set: "VARIABLE_%i", "FUNCTION_%i" and "PARAMETER_%i"
// for each variable, function and parameter that a command type gives a name. A holder serves
// one command type for its life, with that type's property description, built once; a type
// without definition has none of these entries. The properties read and write the owner's
// fields.
class CDQuelmTypedParameter : public CObject, public CPropBase {
  DECLARE_DYNAMIC(CDQuelmTypedParameter)

 public:
  // A type outside 0..9 is held as DQUELM_NO_TYPE. Without an owner the holder has no per-type
  // entries.
  explicit CDQuelmTypedParameter(CDQuelmParameter* pOwner = nullptr, LONG nType = DQUELM_NO_TYPE);
  CDQuelmTypedParameter(const CDQuelmTypedParameter&) = delete;
  CDQuelmTypedParameter& operator=(const CDQuelmTypedParameter&) = delete;

  LONG GetType() const { return m_nType; }
  CDQuelmParameter* GetOwner() const { return m_pOwner; }

  CObject* GetThis() override { return this; }
  // The owner's project.
  CProjekt* GetPropProject() const override;
  // The description of the type held (0..9), or the one without per-type entries.
  CPropStatic* GetPropStatic() override;
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CDQuelmTypedParameter"); }
  static CPropBase* CreatePropBase() { return new CDQuelmTypedParameter; }

 private:
  template <int N>
  void GetVariableProp(CProjektVariable& value, CPropParam*, int&);
  template <int N>
  tagPropError SetVariableProp(const CProjektVariable& value, int);
  template <int N>
  void GetFunctionProp(CProjektFunktion& value, CPropParam*, int&);
  template <int N>
  tagPropError SetFunctionProp(const CProjektFunktion& value, int);
  template <int N>
  void GetParameterProp(DWORD& value, CPropParam*, int&);
  template <int N>
  tagPropError SetParameterProp(const DWORD& value, int);
  // The entries of the variables, functions and parameters that the type's definition names,
  // in this order.
  template <int... N>
  static void AddTypedEntries(CPropStatic* pInfo, const CBefSkriptTyp& type, std::integer_sequence<int, N...>);

  CDQuelmParameter* const m_pOwner;
  const LONG m_nType;
};

class CDQuelmParameter : public CBildFilter {
  DECLARE_SERIAL(CDQuelmParameter)

 public:
  explicit CDQuelmParameter(CProjekt* pProjekt = nullptr);
  // A new set of the source's project with everything Assign copies.
  CDQuelmParameter(const CDQuelmParameter& other);
  CDQuelmParameter& operator=(const CDQuelmParameter& other);

  // A version tag (sub-version 3). From sub-version 3: the base record and the 15 variable and 10
  // function links; before: 15 variable ids and 10 function numbers. Then the ten parameters, the
  // command type and, from sub-version 2, the variable mask (older sets keep theirs).
  void Serialize(CArchive& ar) override;
  // The links follow the filter to its new project.
  void OnSetProjekt(CProjekt* pProjekt) override;
  // The base, then links, parameters, command type and mask.
  void Assign(const CBildFilter* pOther) override;
  // Each variable link that resolves takes the variable the rules put in its place (a rule
  // naming a missing variable leaves it); each function link takes the number the rules give
  // for it. Answers TRUE.
  BOOL RemapIdentifiers(CScreenSubstitution& rules) override;
  // The set has no input dialog at run time.
  BOOL Input(CPropertySheet*, CFktBild*) override { return FALSE; }
  BOOL IsInputRT() override { return FALSE; }
  // " [v0, v1, … v9]" with the names of the first ten variables (" [???]" when the function
  // holds no filter), then the base's text.
  BOOL Parameter(CString& strText, CFktBild* pFkt) override;

  // The base entries and the node "TypedFilter": one sub-object, the typed properties of the
  // current type, whose value is the command type + 1; writing the value sets the command type.
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CDQuelmParameter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new CDQuelmParameter; }
  static CPropStatic m_cStatic;

  // The typed properties of the current command type: that type's holder, made when first
  // asked for and kept with the set; the types outside 0..9 share one holder without entries.
  CDQuelmTypedParameter& GetTyped();

  CProjektVariable m_variables[DQUELM_VARIABLES];
  CProjektFunktion m_functions[DQUELM_FUNCTIONS];
  DWORD m_params[DQUELM_PARAMETERS] = {};
  LONG m_nCommandType = 0;
  DWORD m_dwVariableMask = 0;

 private:
  void GetTypedFilterNode(LONG nIndex, DWORD& dwValue, CPropBase*& pSub, CPropParam*);
  tagPropError SetTypedFilterNode(LONG nIndex, DWORD& dwValue, CPropBase*& pSub);

  std::array<std::unique_ptr<CDQuelmTypedParameter>, DQUELM_TYPE_COUNT + 1> m_typed;
};
