// Err, the script's error object: the last run-time error (Number, Description, Source,
// HelpFile, HelpContext), Raise and Clear. Number is its default member.
#pragma once

#include <string>

#include "VbsErrors.h"
#include "platform/com_dispatch.h"

namespace vbscript {

class ErrObject : public vyn::ComObject<ErrObject, vyn::DispatchImpl<ErrObject>> {
 public:
  static const vyn::DispInterface& DispatchTable();

  // Takes over an error that On Error Resume Next passed over.
  void Set(const RuntimeError& error);
  void Clear();
  LONG Number() const { return m_number; }

  // Raise reports its error with the source it was given.
  STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

 private:
  HRESULT NumberProperty(vyn::DispCall& call);
  HRESULT DescriptionProperty(vyn::DispCall& call);
  HRESULT SourceProperty(vyn::DispCall& call);
  HRESULT HelpFileProperty(vyn::DispCall& call);
  HRESULT HelpContextProperty(vyn::DispCall& call);
  HRESULT RaiseMethod(vyn::DispCall& call);
  HRESULT ClearMethod(vyn::DispCall& call);
  static HRESULT TextProperty(vyn::DispCall& call, std::u16string& text);

  LONG m_number = 0;
  std::u16string m_description;
  std::u16string m_source;
  std::u16string m_helpFile;
  LONG m_helpContext = 0;
  bool m_raising = false;
};

}  // namespace vbscript
