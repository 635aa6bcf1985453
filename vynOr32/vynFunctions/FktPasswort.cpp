#include "vynor/vynFunctions/FktPasswort.h"

#include "platform/afx_wnd.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Variablen/PropEntryVariable.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CFktPasswort, CFktBase, 0)
IMPLEMENT_SERIAL(CFktPwdLoginOhnePasswort, CFktBase, 0)

CPropStatic CFktPasswort::m_cStatic(u"CFktPasswort");
CPropStatic CFktPwdLoginOhnePasswort::m_cStatic(u"CFktPwdLoginOhnePasswort");

namespace {

constexpr WORD kPasswortSubVersion = 1;
constexpr WORD kLoginSubVersion = 2;

const CFktFactoryRows kPasswortRows({FKT_TYPE_LOGIN, FKT_TYPE_LOGOUT, FKT_TYPE_CHANGE_PASSWORD, FKT_TYPE_USER_EDIT},
                                    [](CProjekt* pProjekt, SHORT nType) -> CFktBase* {
                                      return new CFktPasswort(pProjekt, static_cast<BYTE>(nType));
                                    });
const CFktFactoryRows kLoginRows({FKT_TYPE_LOGIN_NO_PASSWORD}, [](CProjekt* pProjekt, SHORT) -> CFktBase* {
  return new CFktPwdLoginOhnePasswort(pProjekt);
});

WORD ProjectVersion(const CFktBase& function) {
  return function.GetProjekt() != nullptr ? function.GetProjekt()->GetVersion() : 0;
}

CUserListe* UserListeOf(const CFktBase& function) {
  return function.GetProjekt() != nullptr ? function.GetProjekt()->GetUserListe() : nullptr;
}

}  // namespace

// ---- CFktPasswort ----

void CFktPasswort::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version(kPasswortSubVersion, ProjectVersion(*this));
  version.Serialize(ar);
  if (ar.IsStoring())
    ar << m_nTyp;
  else
    ar >> m_nTyp;
}

void CFktPasswort::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktPasswort*>(pSource)) m_nTyp = pOther->m_nTyp;
}

BOOL CFktPasswort::Execute(HWND hParent, FKT_QUEUE_ENTRY*) {
  CUserListe* pListe = UserListeOf(*this);
  if (pListe == nullptr) return m_nTyp != FKT_TYPE_CHANGE_PASSWORD;
  CWnd* pParent = hParent != nullptr ? CWnd::FromHandle(hParent) : nullptr;
  switch (m_nTyp) {
    case FKT_TYPE_CHANGE_PASSWORD: return pListe->EnsureCurrent() && pListe->ChangePassword(pParent, nullptr);
    case FKT_TYPE_LOGIN: pListe->ShowLoginDialog(pParent); break;
    case FKT_TYPE_LOGOUT: pListe->Logoff(); break;
    case FKT_TYPE_USER_EDIT: pListe->Administer(pParent); break;
    default: break;
  }
  return TRUE;
}

// ---- CFktPwdLoginOhnePasswort ----

void CFktPwdLoginOhnePasswort::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version(kLoginSubVersion, ProjectVersion(*this));
  version.Serialize(ar);
  if (ar.IsStoring())
    ar << m_strAlias;
  else
    ar >> m_strAlias;
  if (!version.IstVersion(6500, 2)) return;
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(m_bUserflag ? 1 : 0);
  } else {
    BYTE byUserflag = 0;
    ar >> byUserflag;
    m_bUserflag = byUserflag;
  }
  m_Variable.Serialize(ar);
}

void CFktPwdLoginOhnePasswort::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktPwdLoginOhnePasswort*>(pSource)) {
    m_strAlias = pOther->m_strAlias;
    m_bUserflag = pOther->m_bUserflag;
    m_Variable.CopyFrom(pOther->m_Variable);
  }
}

CString CFktPwdLoginOhnePasswort::UserName() const {
  if (m_bUserflag) return m_strAlias;
  CString text;
  auto* pVariable = dynamic_cast<CVariableRT*>(m_Variable.GetVariable());
  if (pVariable == nullptr || !pVariable->GetValueText(text, 0)) text.Empty();
  return text;
}

BOOL CFktPwdLoginOhnePasswort::Execute(HWND, FKT_QUEUE_ENTRY*) {
  // The name is the identification the list logs in; it refuses the built-in administrator
  // without his password.
  if (CUserListe* pListe = UserListeOf(*this)) pListe->Login(UserName(), CString(), FALSE, FALSE);
  return TRUE;
}

BOOL CFktPwdLoginOhnePasswort::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    const CVariableBase* pVariable = m_Variable.GetVariable();
    if (m_bUserflag && !m_strAlias.IsEmpty())
      cache = m_strAlias;
    else if (!m_bUserflag && pVariable != nullptr && !CString(pVariable->GetName()).IsEmpty())
      cache = CString(u"[") + pVariable->GetName() + u"]";
    if (cache.IsEmpty()) cache = u"???";
  }
  strText = cache;
  return TRUE;
}

void CFktPwdLoginOhnePasswort::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktPwdLoginOhnePasswort F;
  pInfo->AddEntry(new CPropEntryVT_BSTR(&F::GetAliasProp, &F::SetAliasProp, u"Alias", 23513, PROP_NO_GROUP, 6));
  pInfo->AddEntry(
      new CPropEntryVT_BOOL(&F::GetUserflagProp, &F::SetUserflagProp, u"Userflag", 25854, PROP_NO_GROUP, 6));
  pInfo->AddEntry(
      new CPropEntryZT_VARIABLE(&F::GetVariableProp, &F::SetVariableProp, u"Variable", 25855, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}
