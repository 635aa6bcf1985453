// Test helper: whether a call throws the framework exception E (thrown as a pointer; the
// exception is deleted here).
#pragma once

template <class E, class F>
bool Throws(F&& f) {
  try {
    f();
  } catch (E* e) {
    e->Delete();
    return true;
  }
  return false;
}
