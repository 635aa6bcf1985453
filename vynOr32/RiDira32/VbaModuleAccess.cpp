/*
 * Reaches one VBA code module of a project by its name, to list, show, add and call the procedures
 * in it. The methods that need the module get it from GetModule on each call, so none of them
 * holds on to a module pointer. New code runs from AddProcedure through TryAdd, which checks the
 * name, to ImportCodeText, which passes the text to the engine in a temporary file. The macro
 * calls pack their arguments as VARIANTs and meet in Invoke, which throws when the call fails;
 * they turn that exception into FALSE.
 */
#include "vynor/RiDira32/VbaModuleAccess.h"

#include <vector>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_StdioFile.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/RiDira32/MvbHost.h"
#include "vynor/RiDira32/MvbMfcProjectBase.h"
#include "vynor/RiDira32/VbaEngine.h"
#include "vynor/RiDira32/VbaMacroFilter.h"

namespace {

constexpr char16_t kCodeFile[] = u"VYNVBA.txt";
constexpr int kNumberedTries = 2000;
// The first position at which the "(" of a declaration ends a procedure name.
constexpr int kFirstParenthesis = 5;
constexpr UINT kReportChars = 1024;

// The declaration with the text put just before its last "(", when that "(" ends a name.
CString InsertBeforeParenthesis(const CString& strDeclaration, const CString& strInsert) {
  const int nParenthesis = strDeclaration.ReverseFind(u'(');
  // The shortest declaration with a name, "Sub A()", has its "(" at 5. A text without "(" gives -1
  // and is returned unchanged as well.
  if (nParenthesis < kFirstParenthesis) return strDeclaration;
  // "Sub Click()" has its "(" at 9, so inserting "7" gives "Sub Click7()".
  return strDeclaration.Left(nParenthesis) + strInsert + strDeclaration.Mid(nParenthesis);
}

CString EndingOf(const CString& strDeclaration, LPCTSTR pszKeyword) {
  return strDeclaration.Find(pszKeyword) >= 0 ? u"\n\nEnd Function" : u"\n\nEnd Sub";
}

// A macro's failure with the engine's message, in the error log.
void ReportCallFailure(const CException* pException) {
  WCHAR szMessage[kReportChars] = {};
  pException->GetErrorMessage(szMessage, kReportChars);
  CString strContext;
  strContext.Format(u"Error while executing a VBA-Function with Dynamic Parameters: '%s'", szMessage);
  qv_ReportException(pException, strContext, FALSE);
}

// Adds no reference: the VARIANT borrows the caller's pointer for the length of the call and must
// not be passed to VariantClear.
VARIANT DispatchArgument(LPDISPATCH pObject) {
  VARIANT var{};
  var.vt = VT_DISPATCH;
  var.pdispVal = pObject;
  return var;
}

}  // namespace

// A missing module is added here, so even a mere query such as ProcedureExists can create it. Null
// means that the name, the project or its engine project is missing, or that adding failed.
// Callers do not release the pointer.
IVbaCodeModule* CVbaModuleAccess::GetModule() const {
  if (m_strModuleName.IsEmpty() || m_pProjekt == nullptr) return nullptr;
  const CMvbMfcProjectBase* pObject = m_pProjekt->GetScriptProject();
  IVbaEngineProject* pEngine = pObject != nullptr ? pObject->GetEngineProject() : nullptr;
  if (pEngine == nullptr) return nullptr;
  IVbaCodeModule* pModule = pEngine->FindModule(m_strModuleName);
  return pModule != nullptr ? pModule : pEngine->AddModule(m_strModuleName);
}

// Appends to target without emptying it. The filter matches anywhere in a name, case-sensitively,
// and null takes every name; TRUE says only that the module was reached, not that a name matched.
BOOL CVbaModuleAccess::ListProcedures(CStringList& target, LPCTSTR pszFilter) const {
  IVbaCodeModule* pModule = GetModule();
  if (pModule == nullptr) return FALSE;
  CStringList names;
  pModule->ListMembers(names);
  for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) {
    const CString& strName = names.GetNext(pos);
    if (pszFilter == nullptr || strName.Find(pszFilter) >= 0) target.AddTail(strName);
  }
  return TRUE;
}

// A non-null result carries a reference that the caller must release, as ProcedureExists and
// Invoke do.
IDispatch* CVbaModuleAccess::FindProcedure(LPCTSTR pszName, DISPID& dispId) const {
  IVbaCodeModule* pModule = GetModule();
  return pModule != nullptr ? pModule->FindMember(pszName, dispId) : nullptr;
}

BOOL CVbaModuleAccess::ProcedureExists(LPCTSTR pszName) const {
  DISPID dispId = DISPID_UNKNOWN;
  IDispatch* pDispatch = FindProcedure(pszName, dispId);
  if (pDispatch == nullptr) return FALSE;
  pDispatch->Release();
  return TRUE;
}

BOOL CVbaModuleAccess::ShowProcedure(LPCTSTR pszName) const {
  IVbaCodeModule* pModule = GetModule();
  if (pModule == nullptr) return FALSE;
  pModule->SelectProcedure(pszName);
  return TRUE;
}

// Takes the text between the keyword and the last "(": in "Function Sum(a)" the keyword is at 0
// with length 9 and the "(" at 12, which leaves "Sum". Without keyword, usable "(" or name the
// result is empty.
CString CVbaModuleAccess::GetProcedureName(const CString& strDeclaration) {
  int nKeyword = strDeclaration.Find(u"Sub ");
  int nKeywordLength = 4;
  if (nKeyword < 0) {
    nKeyword = strDeclaration.Find(u"Function ");
    nKeywordLength = 9;
  }
  const int nParenthesis = strDeclaration.ReverseFind(u'(');
  if (nKeyword < 0 || nParenthesis < kFirstParenthesis) return CString();
  const int nStart = nKeyword + nKeywordLength;
  return nParenthesis > nStart ? strDeclaration.Mid(nStart, nParenthesis - nStart) : CString();
}

BOOL CVbaModuleAccess::ImportCodeText(const CString& strText) const {
  WCHAR szFolder[MAX_PATH] = {};
  if (GetTempPath(MAX_PATH, szFolder) == 0) return FALSE;
  // The module first, so that no file is left behind when it cannot be reached.
  IVbaCodeModule* pModule = GetModule();
  if (pModule == nullptr) return FALSE;
  const CString strPath = CString(szFolder) + kCodeFile;
  QV_CStdioFile file;
  if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, QV_CStdioFile::translateAnsi,
                 nullptr))
    return FALSE;
  file.WriteString(strText);
  // The file is open with shareExclusive, so it must be closed before the engine can read it.
  file.Close();
  const BOOL bAdded = pModule->AddFromFile(strPath);
  // Deleted whether or not the engine took the code.
  DeleteFile(strPath);
  return bAdded;
}

// strName is written only on success. A name already taken and a failed import both give FALSE, so
// AddProcedure goes on to its next candidate in either case.
BOOL CVbaModuleAccess::TryAdd(const CString& strDeclaration, const CString& strEnding, CString& strName) const {
  const CString strCandidate = GetProcedureName(strDeclaration);
  if (ProcedureExists(strCandidate) || !ImportCodeText(strDeclaration + strEnding)) return FALSE;
  strName = strCandidate;
  ShowProcedure(strCandidate);
  return TRUE;
}

// Without bUnique there is a single attempt. With it, "Sub Click()" and the suffix "_A" are tried
// as "Sub Click_A()", then "Sub Click_A0()" up to "Sub Click_A1999()"; without a suffix the
// numbers start at once with "Sub Click0()".
BOOL CVbaModuleAccess::AddProcedure(const CString& strDeclaration, CString& strName, BOOL bUnique,
                                    LPCTSTR pszSuffix) const {
  if (!bUnique) return TryAdd(strDeclaration, u"\n\nEnd Sub", strName);
  CString strBase = strDeclaration;
  if (pszSuffix != nullptr) {
    strBase = InsertBeforeParenthesis(strDeclaration, pszSuffix);
    if (TryAdd(strBase, EndingOf(strBase, u"Function"), strName)) return TRUE;
  }
  // A declaration whose "(" ends no name stays as it is, without ending: it names no new procedure.
  const bool bNamed = strBase.ReverseFind(u'(') >= kFirstParenthesis;
  const CString strEnding = bNamed ? EndingOf(strBase, u"Function ") : CString();
  for (int n = 0; n < kNumberedTries; ++n) {
    CString strNumber;
    strNumber.Format(u"%d", n);
    if (TryAdd(InsertBeforeParenthesis(strBase, strNumber), strEnding, strName)) return TRUE;
  }
  return FALSE;
}

// FALSE means only that the procedure was not found; a failed call leaves as an OLE exception. The
// two lock counters last for the whole call and end with the scope, also when it throws.
BOOL CVbaModuleAccess::Invoke(LPCTSTR pszName, std::vector<VARIANT>& args, VARIANT* pResult) const {
  QV_CGlobalLockCounter global;
  QV_CVBALockCounter macro;
  DISPID dispId = DISPID_UNKNOWN;
  IDispatch* pProcedure = FindProcedure(pszName, dispId);
  if (pProcedure == nullptr) return FALSE;
  // IDispatch expects the arguments last first. The copies are shallow, so whatever the VARIANTs
  // own still belongs to args and is freed there, once.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  EXCEPINFO excep{};
  HRESULT hr =
      pProcedure->Invoke(dispId, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params, pResult, &excep, nullptr);
  pProcedure->Release();
  // With DISP_E_EXCEPTION the real cause is in scode, which replaces the general code if it is
  // set.
  if (hr == DISP_E_EXCEPTION) hr = excep.scode != S_OK ? excep.scode : hr;
  // The caller of Invoke owns these three strings; SysFreeString accepts null for those not filled
  // in.
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrHelpFile);
  if (hr == kMvbEngineErrorCode && CMvbMfcHostBase::GetCurrent() != nullptr) CMvbMfcHostBase::GetCurrent()->TellEngineError();
  if (FAILED(hr)) AfxThrowOleException(hr);
  return TRUE;
}

BOOL CVbaModuleAccess::CallMacro(LPCTSTR pszName, LPDISPATCH pObject) const {
  std::vector<VARIANT> args = {DispatchArgument(pObject)};
  try {
    return Invoke(pszName, args, nullptr);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}

// The type that result has on entry is the type the answer is converted to, so result must be an
// initialized VARIANT. It keeps its value when the macro is missing or fails.
BOOL CVbaModuleAccess::CallMacro(LPCTSTR pszName, VARIANT& result, LPDISPATCH pObject) const {
  std::vector<VARIANT> args = {DispatchArgument(pObject)};
  const VARTYPE vtWanted = result.vt;
  VARIANT answer{};
  try {
    if (!Invoke(pszName, args, &answer)) return FALSE;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  // Clearing resets the type to VT_EMPTY, which is why vtWanted was read before the call.
  VariantClear(&result);
  const HRESULT hr = VariantChangeType(&result, &answer, 0, vtWanted);
  VariantClear(&answer);
  return SUCCEEDED(hr);
}

BOOL CVbaModuleAccess::CallMacro(LPCTSTR pszName, LPDISPATCH pObject, LONG nValue) const {
  VARIANT number{};
  number.vt = VT_I4;
  number.lVal = nValue;
  std::vector<VARIANT> args = {DispatchArgument(pObject), number};
  try {
    return Invoke(pszName, args, nullptr);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}

// Passes each parameter as a string. Unlike the CallMacro overloads it logs a failed call before
// returning FALSE.
BOOL CVbaModuleAccess::CallMacroDynamic(LPCTSTR pszName, const QV_CObList& parameters) const {
  if (CMvbMfcAppHost::GetAppHost() == nullptr) return FALSE;
  std::vector<VARIANT> args;
  for (POSITION pos = parameters.GetHeadPosition(); pos != nullptr;) {
    const auto* pParam = dynamic_cast<const CFunctionParam*>(parameters.GetNext(pos));
    VARIANT text{};
    text.vt = VT_BSTR;
    // An entry that is no CFunctionParam still takes up an argument, so that those after it keep
    // their positions.
    text.bstrVal = SysAllocString(pParam != nullptr ? pParam->GetParamValue().GetString() : u"");
    args.push_back(text);
  }
  BOOL bCalled = FALSE;
  try {
    bCalled = Invoke(pszName, args, nullptr);
  } catch (CException* e) {
    ReportCallFailure(e);
    e->Delete();
  }
  // Reached after a failed call too, because the exception is caught above; this frees the strings
  // allocated for the arguments.
  for (VARIANT& arg : args) VariantClear(&arg);
  return bCalled;
}
