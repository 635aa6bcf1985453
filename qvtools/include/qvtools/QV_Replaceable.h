// A service that a module installs in place of its default: the class derives from
// QV_Replaceable of itself, its own virtual operations being the default behaviour. Get answers
// the installed service; Set installs one, null restores the default.
#pragma once

template <class T>
class QV_Replaceable {
 public:
  static T& Get() { return *Slot(); }
  static void Set(T* pService) { Slot() = pService != nullptr ? pService : &Default(); }

 private:
  static T& Default() {
    static T service;
    return service;
  }
  static T*& Slot() {
    static T* pCurrent = &Default();
    return pCurrent;
  }
};
