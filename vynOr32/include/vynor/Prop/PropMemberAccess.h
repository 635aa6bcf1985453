// Property getters and setters that mirror one member of the holder's object, for classes
// whose properties are mostly plain fields. A class derives from CPropMemberAccess<itself>
// and names the accessors in its entries:
//   new CPropEntryVT_I2(&C::GetMemberProp<SHORT, &C::m_nDiv>, &C::SetMemberProp<SHORT, &C::m_nDiv>, ...)
// or, shorter, through PropMemberEntry<CPropEntryVT_I2, &C::m_nDiv>(name, id, group, flags).
// The getter converts the member to the property's type (a non-zero member reads as true, a
// 32-bit member as a 16-bit property by its low bits); the setter converts back (true is
// stored as 1, a 16-bit value widened with its sign) and reports success.
#pragma once

#include <type_traits>

#include "vynor/Prop/PropEntryValue.h"
#include "vynor/Prop/PropParam.h"

template <class C>
class CPropMemberAccess {
 public:
  template <class T, auto pMember>
  void GetMemberProp(T& value, CPropParam*, int&) {
    value = static_cast<T>(Self().*pMember);
  }
  template <class T, auto pMember>
  tagPropError SetMemberProp(const T& value, int) {
    using M = std::remove_reference_t<decltype(Self().*pMember)>;
    Self().*pMember = static_cast<M>(value);
    return PROP_OK;
  }
  // Element nIndex of an array member.
  template <class T, auto pArray, int nIndex>
  void GetElementProp(T& value, CPropParam*, int&) {
    value = static_cast<T>((Self().*pArray)[nIndex]);
  }
  template <class T, auto pArray, int nIndex>
  tagPropError SetElementProp(const T& value, int) {
    using M = std::remove_reference_t<decltype((Self().*pArray)[nIndex])>;
    (Self().*pArray)[nIndex] = static_cast<M>(value);
    return PROP_OK;
  }
  // A property kept for the stored settings' sake only: it reads as zero or empty, and a
  // write is accepted and changes nothing.
  template <class T>
  void GetNoneProp(T& value, CPropParam*, int&) {
    value = T{};
  }
  template <class T>
  tagPropError SetNoneProp(const T&, int) {
    return PROP_OK;
  }

 private:
  C& Self() { return static_cast<C&>(*this); }
};

namespace prop_member_detail {
template <class M, class C>
C ClassOf(M C::*);
template <class T>
T ValueOf(CPropEntryValue<T>*);
template <class E>
using ValueType = decltype(ValueOf(static_cast<E*>(nullptr)));
}  // namespace prop_member_detail

// A new entry of type E over a member of a class derived from CPropMemberAccess<itself>.
template <class E, auto pMember>
E* PropMemberEntry(const CString& strName, DWORD dwId, DWORD dwGroup, DWORD dwFlags) {
  using A = CPropMemberAccess<decltype(prop_member_detail::ClassOf(pMember))>;
  using T = prop_member_detail::ValueType<E>;
  return new E(&A::template GetMemberProp<T, pMember>, &A::template SetMemberProp<T, pMember>, strName, dwId, dwGroup,
               dwFlags);
}
// The same over element nIndex of an array member.
template <class E, auto pArray, int nIndex>
E* PropElementEntry(const CString& strName, DWORD dwId, DWORD dwGroup, DWORD dwFlags) {
  using A = CPropMemberAccess<decltype(prop_member_detail::ClassOf(pArray))>;
  using T = prop_member_detail::ValueType<E>;
  return new E(&A::template GetElementProp<T, pArray, nIndex>, &A::template SetElementProp<T, pArray, nIndex>, strName,
               dwId, dwGroup, dwFlags);
}
