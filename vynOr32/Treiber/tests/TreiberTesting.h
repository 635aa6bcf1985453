// Helpers of the driver tests: the stored forms of a driver record laid out by hand, field by
// field, as the loader reads them.
#pragma once

#include <string>

#include "../../Variablen/tests/VariablenTesting.h"
#include "vynor/Treiber/DrvAdviseSink.h"

namespace treiber_test {

using variablen_test::Lay;

// A version tag of the current project version.
inline Lay& Tag(Lay& lay, WORD wSubVersion, WORD wVersion = 6500) { return lay.w(wVersion).w(wSubVersion); }

// The property holder: its tag (sub-version 1) and modification count.
inline Lay& Holder(Lay& lay, DWORD dwModCount) { return Tag(lay, 1).dw(dwModCount); }

// A CDrvPrimObj of the current schema.
inline Lay& DrvPrimObj(Lay& lay, const std::u16string& name, WORD wObjType, BYTE byDatatyp) {
  return lay.w(5).s(name).w(wObjType).w(6).w(2).w(1).b(byDatatyp).b(1).b(0).b(1).b(0).dw(1).dw(4).s(u"DB").s(u"INT");
}

// A CPrimPropObj record (without class record).
inline Lay& PrimPropObj(Lay& lay, const std::u16string& name, WORD wObjType, BYTE byDatatyp, DWORD dwModCount) {
  Tag(lay, 1);
  DrvPrimObj(lay, name, wObjType, byDatatyp);
  return Holder(lay, dwModCount);
}

// The window that the advise sinks' workers hand their calls to while the scope lives.
class SinkMainWindow {
 public:
  explicit SinkMainWindow(HWND hWnd) : m_hWnd(hWnd) { CDrvAdviseSink::SetMainWindow(hWnd); }
  ~SinkMainWindow() { CDrvAdviseSink::ForgetMainWindow(m_hWnd); }
  SinkMainWindow(const SinkMainWindow&) = delete;
  SinkMainWindow& operator=(const SinkMainWindow&) = delete;

 private:
  HWND m_hWnd;
};

}  // namespace treiber_test
