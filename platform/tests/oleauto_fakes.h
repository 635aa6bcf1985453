// A counted COM object for the automation tests: reference count, interfaces, and a default
// property whose value the test sets.
#pragma once

#include "platform/oleauto.h"

// The count starts at 1 for the test that declares the object, and Release only counts down, so
// the object can live on the stack and refs() can still be read after the last release.
class OleautoFakeObject : public IDispatch {
 public:
  OleautoFakeObject() { VariantInit(&value_); }
  ~OleautoFakeObject() { VariantClear(&value_); }

  // Both interfaces share one pointer; with dispatch_ off the object admits only to IUnknown.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || (riid == IID_IDispatch && dispatch_)) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override { return --refs_; }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  // Answers only a read of the default property. VariantCopy clears result first, so the caller
  // must have initialised it; refused calls do not count in invokes_.
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET) || !result) return DISP_E_MEMBERNOTFOUND;
    ++invokes_;
    return VariantCopy(result, &value_);
  }

  ULONG refs() const { return refs_; }
  int invokes() const { return invokes_; }
  VARIANT& value() { return value_; }
  void set_dispatch(bool dispatch) { dispatch_ = dispatch; }

 private:
  ULONG refs_ = 1;
  int invokes_ = 0;
  bool dispatch_ = true;
  VARIANT value_;
};
