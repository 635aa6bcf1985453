// A downcast for objects that are mostly of exactly the target class.
#pragma once

#include <typeinfo>

namespace vyn {

// pObject as a T, a class derived from B: an object of exactly class T is answered by comparing
// its type, without the general cast's walk through the class tree; any other object goes
// through dynamic_cast.
template <class T, class B>
T* ExactOrDynamicCast(B* pObject) {
  if (pObject != nullptr && typeid(*pObject) == typeid(T)) return static_cast<T*>(pObject);
  return dynamic_cast<T*>(pObject);
}

}  // namespace vyn
