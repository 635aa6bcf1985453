// The getter and setter that every typed entry holds: member functions of the holder's
// class, called on the object the holder carries (CPropBase::GetThis).
#pragma once

#include <functional>
#include <type_traits>

#include "platform/framework.h"
#include "vynor/Prop/PropBase.h"

class QV_CMemFile;

// The value argument of a setter: a constant reference, a memory file by reference (the
// setter reads it from its beginning).
template <class T>
struct PropSetterArg {
  typedef const T& type;
};
template <>
struct PropSetterArg<QV_CMemFile> {
  typedef QV_CMemFile& type;
};

template <class T>
class CPropEntryValue : public CPropEntryBase {
 public:
  typedef typename PropSetterArg<T>::type SetArg;
  // False when the object is not of the getter's class.
  typedef std::function<bool(CObject*, T&, CPropParam*, int&)> Getter;
  typedef std::function<tagPropError(CObject*, SetArg, int)> Setter;

  CPropEntryValue() = default;
  template <class C>
  CPropEntryValue(void (C::*pGet)(T&, CPropParam*, int&), std::type_identity_t<tagPropError (C::*)(SetArg, int)> pSet,
                  const CString& strName, DWORD dwId, DWORD dwGroup, DWORD dwFlags)
      : CPropEntryBase(strName, dwId, dwGroup, dwFlags), m_get(MakeGetter(pGet)), m_set(MakeSetter(pSet)) {}

  void Assign(const CPropEntryBase* pOther) override {
    CPropEntryBase::Assign(pOther);
    if (auto* pTyped = dynamic_cast<const CPropEntryValue*>(pOther); pTyped != nullptr && pTyped != this) {
      m_get = pTyped->m_get;
      m_set = pTyped->m_set;
    }
  }

  // Resolves entry and holder and calls the resolved entry's getter on the holder's object;
  // false when that is not possible.
  bool CallGetter(CPropBase* pHolder, T& value, CPropParam* pParam, int& nArg) {
    CPropEntryValue* pEntry = nullptr;
    CObject* pObject = Resolve(pHolder, pEntry);
    return pObject != nullptr && pEntry->m_get && pEntry->m_get(pObject, value, pParam, nArg);
  }
  // 2 when entry or holder cannot be resolved, 6 without a setter, else the setter's result.
  tagPropError CallSetter(CPropBase* pHolder, SetArg value, int nFlag) {
    CPropEntryValue* pEntry = nullptr;
    CObject* pObject = Resolve(pHolder, pEntry);
    if (pObject == nullptr) return PROP_UNRESOLVED;
    if (!pEntry->m_set) return PROP_NOTAVAILABLE;
    return pEntry->m_set(pObject, value, nFlag);
  }

  void GetParam(CPropBase* pHolder, CPropParam* pParam) override {
    T value{};
    int nArg = 0;
    CallGetter(pHolder, value, pParam, nArg);
  }

 protected:
  // The value the getter gives, or T's initial value when it cannot be called.
  T ReadValue(CPropBase* pHolder, int nArg, CPropParam* pParam = nullptr) {
    T value{};
    CallGetter(pHolder, value, pParam, nArg);
    return value;
  }

 private:
  template <class C>
  static Getter MakeGetter(void (C::*pGet)(T&, CPropParam*, int&)) {
    if (pGet == nullptr) return Getter();
    return [pGet](CObject* pObject, T& value, CPropParam* pParam, int& nArg) {
      C* pThis = dynamic_cast<C*>(pObject);
      if (pThis == nullptr) return false;
      (pThis->*pGet)(value, pParam, nArg);
      return true;
    };
  }
  template <class C>
  static Setter MakeSetter(tagPropError (C::*pSet)(SetArg, int)) {
    if (pSet == nullptr) return Setter();
    return [pSet](CObject* pObject, SetArg value, int nFlag) {
      C* pThis = dynamic_cast<C*>(pObject);
      return pThis == nullptr ? PROP_UNRESOLVED : (pThis->*pSet)(value, nFlag);
    };
  }

  CObject* Resolve(CPropBase*& pHolder, CPropEntryValue*& pEntry) {
    CPropEntryBase* pResolved = this;
    if (pHolder == nullptr || !pHolder->ResolvePropEntry(pResolved, pHolder)) return nullptr;
    // Mostly the holder's class describes the entry with this very object: no cast then.
    pEntry = pResolved == this ? this : dynamic_cast<CPropEntryValue*>(pResolved);
    return pEntry != nullptr ? pHolder->GetThis() : nullptr;
  }

  Getter m_get;
  Setter m_set;
};

// The constructors of a named entry class: the creation function's (no getter or setter)
// and the typed one (the setter may be null: a read-only property); both then give the base fields the class's own values (__VA_ARGS__:
// statements such as SetEditKind(1); SetDisplayWidth(80);).
#define PROP_ENTRY_CONSTRUCTORS(Class, Base, T, ...)                                                    \
 public:                                                                                                \
  Class() { __VA_ARGS__ }                                                                              \
  template <class C>                                                                                    \
  Class(void (C::*pGet)(T&, CPropParam*, int&),                                                       \
        std::type_identity_t<tagPropError (C::*)(PropSetterArg<T>::type, int)> pSet,                 \
        const CString& strName, DWORD dwId, DWORD dwGroup, DWORD dwFlags)                              \
      : Base(pGet, pSet, strName, dwId, dwGroup, dwFlags) {                                             \
    __VA_ARGS__                                                                                         \
  }
