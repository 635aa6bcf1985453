// The user functions: CFktPasswort logs in with the dialog (70), logs out (71), changes the
// password (72) and opens the user administration (97); CFktPwdLoginOhnePasswort (78) logs a
// user in without a password, the user named in the function or by a variable's value.
#pragma once

#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/vynFunctions/FktBase.h"

inline constexpr BYTE FKT_TYPE_LOGIN = 70;
inline constexpr BYTE FKT_TYPE_LOGOUT = 71;
inline constexpr BYTE FKT_TYPE_CHANGE_PASSWORD = 72;
inline constexpr BYTE FKT_TYPE_LOGIN_NO_PASSWORD = 78;
inline constexpr BYTE FKT_TYPE_USER_EDIT = 97;

class CFktPasswort : public CFktBase {
  DECLARE_SERIAL(CFktPasswort)

 public:
  explicit CFktPasswort(CProjekt* pProjekt = nullptr, BYTE byType = FKT_TYPE_LOGIN)
      : CFktBase(pProjekt), m_nTyp(byType) {}

  // The base record, a version tag (sub-version 1) and the type byte.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return m_nTyp; }
  // The user administration runs in the third queue list, the others in the second.
  int GetPriority() const override { return m_nTyp == FKT_TYPE_USER_EDIT ? 3 : 2; }
  // Calls the user list of the project; only the password change answers its own result.
  BOOL Execute(HWND hParent, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  BOOL HasParameters() const override { return FALSE; }
  BOOL GetParamText(CString& strText) override {
    strText.Empty();
    return TRUE;
  }
  BOOL CheckExecToken(LPARAM) override { return TRUE; }

  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktPasswort"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 private:
  BYTE m_nTyp;
};

class CFktPwdLoginOhnePasswort : public CFktBase {
  DECLARE_SERIAL(CFktPwdLoginOhnePasswort)

 public:
  explicit CFktPwdLoginOhnePasswort(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt), m_Variable(pProjekt) {}

  // The base record, a version tag (sub-version 2), the alias, then from (6500, 2) the user flag
  // and the variable link; an older record keeps the flag and the link as they were.
  void Serialize(CArchive& ar) override;
  void OnSetProjekt(CProjekt* pProjekt) override { m_Variable.SetProjekt(pProjekt); }
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_LOGIN_NO_PASSWORD; }
  int GetPriority() const override { return 2; }
  // Logs in the alias, or the user whose name the variable's value gives; TRUE whatever the
  // user list decides.
  BOOL Execute(HWND hParent, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return FALSE; }
  // The alias, "[variable]", or "???" when the chosen one is missing.
  BOOL GetParamText(CString& strText) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }

  const CString& GetAlias() const { return m_strAlias; }
  void SetAlias(const CString& alias) { m_strAlias = alias; }
  BOOL GetUserflag() const { return m_bUserflag; }
  void SetUserflag(BOOL bUserflag) { m_bUserflag = bUserflag ? TRUE : FALSE; }
  CProjektVariableProp& GetVariableLink() { return m_Variable; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktPwdLoginOhnePasswort"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetAliasProp(CString& value, CPropParam*, int&) { value = m_strAlias; }
  tagPropError SetAliasProp(const CString& value, int) {
    m_strAlias = value;
    return PROP_OK;
  }
  void GetUserflagProp(bool& value, CPropParam*, int&) { value = m_bUserflag != FALSE; }
  tagPropError SetUserflagProp(const bool& value, int) {
    m_bUserflag = value ? TRUE : FALSE;
    return PROP_OK;
  }
  void GetVariableProp(CProjektVariable& value, CPropParam*, int&) { value = m_Variable; }
  tagPropError SetVariableProp(const CProjektVariable& value, int) {
    m_Variable.CopyFrom(value);
    return PROP_OK;
  }

 private:
  // The user name the login takes: the alias, or the variable's value as text.
  CString UserName() const;

  BOOL m_bUserflag = TRUE;
  CString m_strAlias;
  CProjektVariableProp m_Variable;
};
