// Writing COM objects without boilerplate: a class lists the interfaces it implements and
// gets QueryInterface, AddRef and Release from vyn::ComObject.
//
//   VYN_INTERFACE_IID(IDriverServer, IDispatch, IID_IDriverServer)   // once per interface
//   class CDriverServer : public vyn::ComObject<CDriverServer, IDriverServer> { ... };
//
// QueryInterface answers IUnknown (always through the first listed interface, so the object
// has one identity), each listed interface and every interface it extends; anything else is
// E_NOINTERFACE with a null result. An object starts with one reference, held by whoever
// created it with new, and deletes itself when the last reference goes. Every live object
// counts in its library's ModuleLockCount, which DllCanUnloadNow consults.
#pragma once

#include <atomic>
#include <type_traits>

#include "platform/objbase.h"
#include "platform/unknwn.h"

namespace vyn {

// The identifier of an interface and the interface it extends (void for IUnknown).
template <class I>
struct InterfaceTraits;

#define VYN_INTERFACE_IID(Interface, BaseInterface, iid) \
  template <>                                            \
  struct vyn::InterfaceTraits<Interface> {               \
    static const IID& Iid() { return iid; }              \
    using Base = BaseInterface;                          \
  };

// The number of live objects and server locks of the library that includes this header.
// Hidden, so that every library has its own count.
__attribute__((visibility("hidden"))) inline std::atomic<LONG>& ModuleLockCount() {
  static std::atomic<LONG> count{0};
  return count;
}

// An implementation class (one that implements an interface's methods for a family of
// objects) names the interface it stands for as `using VynInterface = I;`.
template <class I>
struct ExposedInterface {
  using type = I;
};
template <class I>
requires requires { typename I::VynInterface; }
struct ExposedInterface<I> {
  using type = typename I::VynInterface;
};

namespace detail {

template <class I>
bool FindInChain(I* itf, REFIID riid, void** ppv) {
  if constexpr (std::is_void_v<I>) {
    return false;
  } else {
    if (riid == InterfaceTraits<I>::Iid()) {
      *ppv = itf;
      return true;
    }
    using Base = typename InterfaceTraits<I>::Base;
    if constexpr (std::is_void_v<Base>)
      return false;
    else
      return FindInChain<Base>(itf, riid, ppv);
  }
}

}  // namespace detail

template <class Derived, class First, class... Rest>
class ComObject : public First, public Rest... {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown) {
      *ppv = GetUnknown();
    } else if (!(Find<First>(riid, ppv) || (Find<Rest>(riid, ppv) || ...))) {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --m_refs;
    if (left == 0) delete static_cast<Derived*>(this);
    return left;
  }

  // The object's identity, without a new reference.
  IUnknown* GetUnknown() { return static_cast<typename ExposedInterface<First>::type*>(static_cast<First*>(this)); }

  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

 protected:
  ComObject() { ++ModuleLockCount(); }
  virtual ~ComObject() { --ModuleLockCount(); }

 private:
  template <class I>
  bool Find(REFIID riid, void** ppv) {
    using Exposed = typename ExposedInterface<I>::type;
    return detail::FindInChain<Exposed>(static_cast<Exposed*>(static_cast<I*>(this)), riid, ppv);
  }

  std::atomic<ULONG> m_refs{1};
};

// Releases an interface pointer and clears it.
template <class I>
void SafeRelease(I*& itf) {
  if (itf != nullptr) {
    I* old = itf;
    itf = nullptr;
    old->Release();
  }
}

}  // namespace vyn

VYN_INTERFACE_IID(IUnknown, void, IID_IUnknown)
VYN_INTERFACE_IID(IDispatch, IUnknown, IID_IDispatch)
VYN_INTERFACE_IID(IClassFactory, IUnknown, IID_IClassFactory)
