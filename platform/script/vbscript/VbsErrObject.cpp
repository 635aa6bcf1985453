#include "VbsErrObject.h"

namespace vbscript {

namespace {

// {3F4DACD4-0B4F-4C8E-9A51-2D2A5F3B8E10}: the Err object's dispatch interface.
const IID DIID_VbsErr = {0x3f4dacd4, 0x0b4f, 0x4c8e, {0x9a, 0x51, 0x2d, 0x2a, 0x5f, 0x3b, 0x8e, 0x10}};

constexpr WORD kProperty = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT;

std::u16string TextOf(const VARIANT& value) {
  return V_VT(&value) == VT_BSTR && value.bstrVal ? std::u16string(value.bstrVal, SysStringLen(value.bstrVal))
                                                  : std::u16string();
}

}  // namespace

const vyn::DispInterface& ErrObject::DispatchTable() {
  static const vyn::DispInterface table(
      DIID_VbsErr, u"ErrObject",
      {
          {DISPID_VALUE, u"Number", kProperty, VT_I4, {}, vyn::DispBind(&ErrObject::NumberProperty)},
          {1, u"Description", kProperty, VT_BSTR, {}, vyn::DispBind(&ErrObject::DescriptionProperty)},
          {2, u"Source", kProperty, VT_BSTR, {}, vyn::DispBind(&ErrObject::SourceProperty)},
          {3, u"HelpFile", kProperty, VT_BSTR, {}, vyn::DispBind(&ErrObject::HelpFileProperty)},
          {4, u"HelpContext", kProperty, VT_I4, {}, vyn::DispBind(&ErrObject::HelpContextProperty)},
          {5,
           u"Raise",
           DISPATCH_METHOD,
           VT_EMPTY,
           {{u"Number", VT_I4, true},
            {u"Source", VT_BSTR, true},
            {u"Description", VT_BSTR, true},
            {u"HelpFile", VT_BSTR, true},
            {u"HelpContext", VT_I4, true}},
           vyn::DispBind(&ErrObject::RaiseMethod)},
          {6, u"Clear", DISPATCH_METHOD, VT_EMPTY, {}, vyn::DispBind(&ErrObject::ClearMethod)},
      });
  return table;
}

void ErrObject::Set(const RuntimeError& error) {
  m_number = error.number;
  m_description = error.description;
  m_source = error.source;
  m_helpFile = error.helpFile;
  m_helpContext = error.helpContext;
}

void ErrObject::Clear() { Set(RuntimeError{0, {}, {}}); }

STDMETHODIMP ErrObject::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                               VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  m_raising = false;
  HRESULT hr = DispatchImpl::Invoke(dispIdMember, riid, lcid, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
  if (hr == DISP_E_EXCEPTION && m_raising && pExcepInfo) {
    SysFreeString(pExcepInfo->bstrSource);
    pExcepInfo->bstrSource = SysAllocStringLen(m_source.data(), static_cast<UINT>(m_source.size()));
    SysFreeString(pExcepInfo->bstrHelpFile);
    pExcepInfo->bstrHelpFile = SysAllocStringLen(m_helpFile.data(), static_cast<UINT>(m_helpFile.size()));
    pExcepInfo->dwHelpContext = static_cast<DWORD>(m_helpContext);
  }
  return hr;
}

HRESULT ErrObject::NumberProperty(vyn::DispCall& call) {
  if (call.Kind() == DISPATCH_PROPERTYGET) {
    V_VT(&call.Result()) = VT_I4;
    V_I4(&call.Result()) = m_number;
  } else {
    m_number = V_I4(&call.Arg(call.ArgCount() - 1));
  }
  return S_OK;
}

HRESULT ErrObject::TextProperty(vyn::DispCall& call, std::u16string& text) {
  if (call.Kind() == DISPATCH_PROPERTYGET) {
    V_VT(&call.Result()) = VT_BSTR;
    V_BSTR(&call.Result()) = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  } else {
    text = TextOf(call.Arg(call.ArgCount() - 1));
  }
  return S_OK;
}

HRESULT ErrObject::DescriptionProperty(vyn::DispCall& call) { return TextProperty(call, m_description); }
HRESULT ErrObject::SourceProperty(vyn::DispCall& call) { return TextProperty(call, m_source); }
HRESULT ErrObject::HelpFileProperty(vyn::DispCall& call) { return TextProperty(call, m_helpFile); }

HRESULT ErrObject::HelpContextProperty(vyn::DispCall& call) {
  if (call.Kind() == DISPATCH_PROPERTYGET) {
    V_VT(&call.Result()) = VT_I4;
    V_I4(&call.Result()) = m_helpContext;
  } else {
    m_helpContext = V_I4(&call.Arg(call.ArgCount() - 1));
  }
  return S_OK;
}

// Raise number [, source [, description [, helpfile [, helpcontext]]]]: without a number it is
// error 450; 0 and numbers above 65535 are error 5, and an automation result stands for its
// error (&h8007000E& for 7). What is left out stays as it is, an empty source and description
// becoming the engine's and the number's standard text.
HRESULT ErrObject::RaiseMethod(vyn::DispCall& call) {
  if (call.IsMissing(0)) return call.Fail(ResultOf(kWrongArgumentCount), ErrorText(kWrongArgumentCount).c_str());
  const LONG given = V_I4(&call.Arg(0));
  if (given == 0 || given > 0xFFFF) return call.Fail(ResultOf(kInvalidCall), ErrorText(kInvalidCall).c_str());
  const LONG number = ErrorNumberOf(given);
  m_number = number;
  if (!call.IsMissing(1))
    m_source = TextOf(call.Arg(1));
  else if (m_source.empty())
    m_source = kRuntimeErrorSource;
  if (!call.IsMissing(2))
    m_description = TextOf(call.Arg(2));
  else if (m_description.empty())
    m_description = ErrorText(number);
  if (!call.IsMissing(3)) m_helpFile = TextOf(call.Arg(3));
  if (!call.IsMissing(4)) m_helpContext = V_I4(&call.Arg(4));
  m_raising = true;
  return call.Fail(ResultOf(number), m_description.c_str());
}

HRESULT ErrObject::ClearMethod(vyn::DispCall&) {
  Clear();
  return S_OK;
}

}  // namespace vbscript
