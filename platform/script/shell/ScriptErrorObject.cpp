#include "shell/ScriptErrorObject.h"

#include "platform/bstr.h"

namespace vyn::script {

STDMETHODIMP ScriptErrorObject::GetExceptionInfo(EXCEPINFO* pexcepinfo) {
  if (pexcepinfo == nullptr) return E_POINTER;
  *pexcepinfo = EXCEPINFO{};
  pexcepinfo->bstrSource = SysAllocString(m_error.source.c_str());
  pexcepinfo->bstrDescription = SysAllocString(m_error.description.c_str());
  pexcepinfo->scode = m_error.scode;
  return S_OK;
}

STDMETHODIMP ScriptErrorObject::GetSourcePosition(DWORD* pdwSourceContext, ULONG* pulLineNumber,
                                                  LONG* plCharacterPosition) {
  if (pdwSourceContext != nullptr) *pdwSourceContext = 0;
  if (pulLineNumber != nullptr) *pulLineNumber = m_error.line;
  if (plCharacterPosition != nullptr) *plCharacterPosition = m_error.column;
  return S_OK;
}

STDMETHODIMP ScriptErrorObject::GetSourceLineText(BSTR* pbstrSourceLine) {
  if (pbstrSourceLine == nullptr) return E_POINTER;
  *pbstrSourceLine = SysAllocString(m_error.lineText.c_str());
  return S_OK;
}

}  // namespace vyn::script
