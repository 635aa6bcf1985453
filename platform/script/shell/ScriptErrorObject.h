// The error object an engine hands its site's OnScriptError.
#pragma once

#include "platform/activscp.h"
#include "platform/com_object.h"
#include "shell/ScriptLanguage.h"

namespace vyn::script {

class ScriptErrorObject : public ComObject<ScriptErrorObject, IActiveScriptError> {
 public:
  explicit ScriptErrorObject(ScriptError error) : m_error(std::move(error)) {}

  // The texts are new BSTRs for the caller; wCode stays 0, scode is the error's.
  STDMETHODIMP GetExceptionInfo(EXCEPINFO* pexcepinfo) override;
  // The source context is always 0 (the engine keeps no contexts).
  STDMETHODIMP GetSourcePosition(DWORD* pdwSourceContext, ULONG* pulLineNumber, LONG* plCharacterPosition) override;
  STDMETHODIMP GetSourceLineText(BSTR* pbstrSourceLine) override;

 private:
  ScriptError m_error;
};

}  // namespace vyn::script
