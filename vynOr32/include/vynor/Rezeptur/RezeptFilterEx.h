// CRezeptFilterEx: the parameters of the standard-recipe function: the action (send, read,
// duplicate, export, import), the source recipe, the target recipe or file, each given directly
// or taken from a variable's current value, and whether the operator sees them in a dialog first.
#pragma once

#include "vynor/Screens/BildFilter.h"
#include "vynor/Variablen/ProjektVariable.h"

// The actions.
enum REZEPT_FILTER_TYPEs : LONG {
  REZEPT_FILTER_SEND = 0,
  REZEPT_FILTER_READ = 1,
  REZEPT_FILTER_DUPLICATE = 2,
  REZEPT_FILTER_EXPORT = 3,
  REZEPT_FILTER_IMPORT = 4,
};
// A name taken from a variable (SourceRecipeType, TargetRecipeType 1; FileNameType 2).
inline constexpr LONG REZEPT_NAME_FROM_VARIABLE = 1;
inline constexpr LONG REZEPT_FILE_AUTOMATIC = 0;
inline constexpr LONG REZEPT_FILE_GIVEN = 1;
inline constexpr LONG REZEPT_FILE_FROM_VARIABLE = 2;

class CRezeptFilterEx : public CBildFilter {
  DECLARE_SERIAL(CRezeptFilterEx)

 public:
  explicit CRezeptFilterEx(CProjekt* pProjekt = nullptr);
  CRezeptFilterEx(const CRezeptFilterEx& other);
  CRezeptFilterEx& operator=(const CRezeptFilterEx& other) {
    Assign(&other);
    return *this;
  }
  ~CRezeptFilterEx() override = default;

  // The base's tag, a tag of its own (sub-version 2), the plain fields, the two flags, then the
  // three links.
  void Serialize(CArchive& ar) override;
  void Assign(const CBildFilter* pOther) override;

  // The current value of the linked variable as text; empty when it does not resolve or has
  // no value.
  static CString GetVariableValueText(const CProjektVariable& link);
  // The names as the function uses them at the moment of execution.
  CString GetSourceName() const;
  CString GetTargetName() const;
  // A name taken from a variable keeps only its file-name part, so that it stays in the export
  // folder.
  CString GetFileNameText() const;

  LONG GetType() const { return m_nType; }
  void SetType(LONG n) { m_nType = n; }
  LONG GetSourceRecipeType() const { return m_nSourceRecipeType; }
  void SetSourceRecipeType(LONG n) { m_nSourceRecipeType = n; }
  CProjektVariable& GetSourceRecipeVar() { return m_SourceRecipeVar; }
  void SetSourceRecipeVar(const CProjektVariable& link) { m_SourceRecipeVar = link; }
  CString& GetSourceRecipe() { return m_strSourceRecipe; }
  void SetSourceRecipe(const CString& s) { m_strSourceRecipe = s; }
  LONG GetTargetRecipeType() const { return m_nTargetRecipeType; }
  void SetTargetRecipeType(LONG n) { m_nTargetRecipeType = n; }
  CProjektVariable& GetTargetRecipeVar() { return m_TargetRecipeVar; }
  void SetTargetRecipeVar(const CProjektVariable& link) { m_TargetRecipeVar = link; }
  CString& GetTargetRecipe() { return m_strTargetRecipe; }
  void SetTargetRecipe(const CString& s) { m_strTargetRecipe = s; }
  BOOL GetGenerateRecipe() const { return m_bGenerateRecipe; }
  void SetGenerateRecipe(BOOL b) { m_bGenerateRecipe = b ? 1 : 0; }
  LONG GetFileNameType() const { return m_nFileNameType; }
  void SetFileNameType(LONG n) { m_nFileNameType = n; }
  CProjektVariable& GetFileNameVar() { return m_FileNameVar; }
  void SetFileNameVar(const CProjektVariable& link) { m_FileNameVar = link; }
  CString& GetFileName() { return m_strFileName; }
  void SetFileName(const CString& s) { m_strFileName = s; }
  BOOL GetRTDialog() const { return m_bRTDialog; }
  void SetRTDialog(BOOL b) { m_bRTDialog = b ? 1 : 0; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CRezeptFilterEx"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new CRezeptFilterEx; }
  static CPropStatic m_cStatic;

 private:
  template <class T, T CRezeptFilterEx::*pMember>
  void GetMemberProp(T& value, CPropParam*, int&) {
    value = this->*pMember;
  }
  template <class T, T CRezeptFilterEx::*pMember>
  tagPropError SetMemberProp(const T& value, int) {
    this->*pMember = value;
    return PROP_OK;
  }
  template <BYTE CRezeptFilterEx::*pMember>
  void GetFlagProp(bool& value, CPropParam*, int&) {
    value = this->*pMember != 0;
  }
  template <BYTE CRezeptFilterEx::*pMember>
  tagPropError SetFlagProp(const bool& value, int) {
    this->*pMember = value ? 1 : 0;
    return PROP_OK;
  }
  template <CProjektVariable CRezeptFilterEx::*pMember>
  void GetLinkProp(CString& value, CPropParam*, int&) {
    (this->*pMember).GetText(value);
  }
  template <CProjektVariable CRezeptFilterEx::*pMember>
  tagPropError SetLinkProp(const CString& value, int) {
    this->*pMember = CProjektVariable(GetProjekt(), value);
    return PROP_OK;
  }

  LONG m_nType = 0;
  LONG m_nSourceRecipeType = 0;
  CProjektVariable m_SourceRecipeVar;
  CString m_strSourceRecipe;
  LONG m_nTargetRecipeType = 0;
  CProjektVariable m_TargetRecipeVar;
  CString m_strTargetRecipe;
  BYTE m_bGenerateRecipe = 0;
  LONG m_nFileNameType = 0;
  CProjektVariable m_FileNameVar;
  CString m_strFileName;
  BYTE m_bRTDialog = 0;
};
